// The print dialog: Qt's dialog on a display, the scripted-answer hook in tests.

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/forms/dialogs.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/printers.h"
#include "platform/forms/printers_p.h"

const TEnumInfo& PrintRangeEnum() {
  static const TEnumInfo e{"TPrintRange", {"prAllPages", "prSelection", "prPageNums"}};
  return e;
}

namespace {

// Qt's dialog for the request; the choice is read back into d on OK.
bool RunQtPrintDialog(TPrintDialogData& d) {
  QPrinter qp(QPrinter::HighResolution);
  if (!d.PrinterName.empty()) qp.setPrinterName(ToQ(d.PrinterName));
  if (d.Printer) {
    qp.setCopyCount(d.Printer->Copies());
    qp.setPageOrientation(d.Printer->Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  qp.setCollateCopies(d.Collate);
  qp.setDuplex(QtDuplexMode(d.Duplex));
  qp.setPaperSource(QtPaperSource(d.Bin));
  if (d.PrintToFile) {
    qp.setOutputFormat(QPrinter::PdfFormat);
    qp.setOutputFileName(ToQ(d.FileName));
  }
  QPrintDialog dlg(&qp);
  QAbstractPrintDialog::PrintDialogOptions o = QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
  if (d.OfferPrintToFile && !d.PrintToFileDisabled) o |= QAbstractPrintDialog::PrintToFile;
  if (d.OfferSelection) o |= QAbstractPrintDialog::PrintSelection;
  if (d.OfferPageNums) o |= QAbstractPrintDialog::PrintPageRange;
  dlg.setOptions(o);
  if (d.MinPage > 0 || d.MaxPage > 0) dlg.setMinMax(d.MinPage, std::max(d.MinPage, d.MaxPage));
  if (d.OfferPageNums && d.FromPage > 0) qp.setFromTo(d.FromPage, std::max(d.FromPage, d.ToPage));
  dlg.setPrintRange(d.Range == prSelection   ? QAbstractPrintDialog::Selection
                    : d.Range == prPageNums ? QAbstractPrintDialog::PageRange
                                            : QAbstractPrintDialog::AllPages);
  if (dlg.exec() != QDialog::Accepted) return false;
  d.PrintToFile = qp.outputFormat() == QPrinter::PdfFormat;
  d.FileName = d.PrintToFile ? FromQ(qp.outputFileName()) : String();
  if (!d.PrintToFile) d.PrinterName = FromQ(qp.printerName());
  d.Collate = qp.collateCopies();
  d.Duplex = DuplexCodeOf(qp.duplex());
  d.Bin = BinCodeOf(qp.paperSource());
  switch (dlg.printRange()) {
    case QAbstractPrintDialog::Selection: d.Range = prSelection; break;
    case QAbstractPrintDialog::PageRange: d.Range = prPageNums; break;
    default: d.Range = prAllPages; break;
  }
  d.FromPage = qp.fromPage();
  d.ToPage = qp.toPage();
  d.Copies = qp.copyCount();
  if (d.Printer)
    d.Printer->SetOrientation(qp.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
  // A printer that takes copies keeps them in its own settings; the dialog then answers 1.
  if (d.Printer && (d.Printer->Capabilities().Fields & DM_COPIES)) {
    d.Printer->SetCopies(d.Copies);
    d.Copies = 1;
  }
  return true;
}

}  // namespace

bool ExecutePrintDialog(TPrintDialogData& d) {
  EnsureQtApplication();
  if (d.Printer && d.PrinterName.empty()) d.PrinterName = d.Printer->PrinterName();
  if (d.Printer) {
    TPrinterDeviceSettings s = d.Printer->DeviceSettings();
    d.Bin = s.Bin;
    d.Duplex = s.Duplex;
  }
  TDialogRequest r;
  r.Kind = dkPrint;
  r.Caption = "Print";
  r.Print = &d;
  TPrintDialogData before = d;
  bool ok;
  if (DialogHookInstalled() || QGuiApplication::platformName() == "offscreen") {
    ok = RunDialogRequest(r) == mrOk;
  } else if (d.Printer && PrintServerUnanswered()) {
    // Qt's dialog asks the print server itself and would hang on one that does not answer: the
    // file printer, the only one listed then, is taken, and its own file dialog follows.
    TStrings* listed = d.Printer->Printers();
    d.PrinterName = listed->Count() > 0 ? listed->Strings(listed->Count() - 1) : String();
    d.PrintToFile = false;
    d.Range = prAllPages;
    ok = !d.PrinterName.empty();
  } else {
    ok = RunQtPrintDialog(d);
  }
  if (!ok) {
    d = before;
    return false;
  }
  if (d.Printer && !d.PrintToFile && !d.PrinterName.empty() && !SameText(d.PrinterName, d.Printer->PrinterName()))
    d.Printer->SelectPrinter(d.PrinterName);
  if (d.Printer) {
    // After the selection, which starts from the chosen printer's own defaults.
    TPrinterDeviceSettings s;
    s.Fields = DM_DEFAULTSOURCE | DM_DUPLEX;
    s.Bin = d.Bin;
    s.Duplex = d.Duplex;
    d.Printer->SetDeviceSettings(s);
  }
  return true;
}
