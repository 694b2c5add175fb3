#include "report/runtime/reportfileloader.h"

#include "report/runtime/qrdloader.h"
#include "report/runtime/qrdutils.h"

QM_DEFINE_CLASS(TReportFileLoader) {}

void TReportFileLoader::ReadReportFile(TStream* Stream, const std::function<void()>& Refused,
                                       const std::function<void()>& Read) {
  TDesignQuillReport* report = QReport();
  const bool prepareAutomatically = report && report->PrepareAutomatically;
  TQuillRepPrinterSettings kept;
  int printerIndex = -1;
  const bool keep = report && !SaveLoadPrinterSetup;
  if (keep) {
    printerIndex = report->PrinterSettings()->PrinterIndex;
    AssignPrinterSettings(report->PrinterSettings(), &kept);
  }
  if (IsOlderReportFormat(Stream)) {
    if (Refused) Refused();
    throw EQRDOlderFormat(QRDOlderFormatText);
  }
  Read();
  report = QReport();
  if (!report) return;
  report->PrepareAutomatically = prepareAutomatically;
  if (keep) {
    AssignPrinterSettings(&kept, report->PrinterSettings());
    report->PrinterSettings()->PrinterIndex = printerIndex;
  }
}
