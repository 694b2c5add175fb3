#pragma once
// What the print-time loader and the designer share as the loaders of a design-time report: the
// report run's events and the printer-settings flag, which the report asks its loader for, and
// the steps around reading a report file into it.

#include <functional>

#include "report/runtime/designctrls.h"
#include "report/runtime/runtimeloader.h"

using TQRDBeforeGetQueryParams = TEvent<TDataSet*, bool&>;

class TReportFileLoader : public TRuntimeComponentLoader {
  QM_CLASS(TReportFileLoader, TRuntimeComponentLoader)
public:
  explicit TReportFileLoader(TComponent* owner) : TRuntimeComponentLoader(owner) {}

  TDesignQuillReport* QReport() const { return DynamicAs<TDesignQuillReport>(ParentControl()); }
  void SetQReport(TDesignQuillReport* r) { SetParentControl(r); }

  // A file's printer settings replace the report's (otherwise the report keeps its own).
  bool SaveLoadPrinterSetup = false;
  // The report's run events while it runs from this loader.
  TQRDBeforeGetQueryParams BeforeGetQueryParams;
  TQRBandBeforePrintEvent BandBeforePrint;
  TQRDDBImageBeforePrintEvent DBImageBeforePrint;

protected:
  // Reads a report file through Read, keeping the report's PrepareAutomatically and, unless
  // SaveLoadPrinterSetup, its printer settings. A file of an older format is refused with
  // EQRDOlderFormat after Refused (which may show why) and nothing is read.
  void ReadReportFile(TStream* Stream, const std::function<void()>& Refused, const std::function<void()>& Read);
};
