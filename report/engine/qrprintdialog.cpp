#include "report/engine/qrprintdialog.h"

#include "report/engine/quillrep.h"

const TEnumInfo& PrintDialogOptionEnum() {
  static const TEnumInfo e{"TPrintDialogOption",
                           {"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp", "poDisablePrintToFile"}};
  return e;
}

QM_DEFINE_CLASS(TQRCommonDialog) {
  d.Bool("Ctl3D", &TQRCommonDialog::Ctl3D, true);
  d.Int("HelpContext", &TQRCommonDialog::HelpContext, 0);
  d.Event("OnClose", &TQRCommonDialog::OnClose);
  d.Event("OnShow", &TQRCommonDialog::OnShow);
}

QM_DEFINE_CLASS(TQRBasePrintDialog) {}

TQRBasePrintDialog::TQRBasePrintDialog(TComponent* owner) : TQRCommonDialog(owner), Printer(::Printer()) {}

QM_DEFINE_CLASS(TQRPrintDialog) {
  d.Bool("Collate", &TQRPrintDialog::Collate, false);
  d.Int("Copies", &TQRPrintDialog::Copies, &TQRPrintDialog::SetCopies, 0);
  d.Int("FromPage", &TQRPrintDialog::FromPage, 0);
  d.Int("MinPage", &TQRPrintDialog::MinPage, 0);
  d.Int("MaxPage", &TQRPrintDialog::MaxPage, 0);
  d.Set("Options", &TQRPrintDialog::Options, PrintDialogOptionEnum(), 0);
  d.Bool("PrintToFile", &TQRPrintDialog::PrintToFile, false);
  d.Enum("PrintRange", &TQRPrintDialog::PrintRange, PrintRangeEnum(), prAllPages);
  d.Int("ToPage", &TQRPrintDialog::ToPage, 0);
}

void TQRPrintDialog::SetCopies(int value) {
  copies_ = value;
  if (Printer && value > 0 && !Printer->Printing()) Printer->SetCopies(value);
}

namespace {
// The dialog's page boxes hold 16 bits.
int Page16(int v) { return int(uint32_t(v) & 0xFFFF); }
}  // namespace

TPrintDialogData QRPrintDialogOffer(const TQRPrintDialog& dialog) {
  TPrintDialogData d;
  d.Printer = dialog.Printer;
  if (dialog.Printer) d.PrinterName = dialog.Printer->PrinterName();
  d.OfferPrintToFile = dialog.Options.Contains(poPrintToFile);
  d.PrintToFileDisabled = dialog.Options.Contains(poDisablePrintToFile);
  d.OfferPageNums = dialog.Options.Contains(poPageNums);
  d.OfferSelection = dialog.Options.Contains(poSelection);
  d.ShowHelp = dialog.Options.Contains(poHelp);
  d.MinPage = Page16(dialog.MinPage);
  d.MaxPage = Page16(dialog.MaxPage);
  d.FromPage = Page16(dialog.FromPage);
  d.ToPage = Page16(dialog.ToPage);
  d.Range = dialog.PrintRange;
  d.Collate = dialog.Collate;
  d.PrintToFile = dialog.PrintToFile;
  d.FileName = dialog.FileName;
  d.Copies = 0;
  return d;
}

void QRPrintDialogTakeChoice(TQRPrintDialog& dialog, const TPrintDialogData& choice) {
  dialog.Collate = choice.Collate;
  dialog.PrintToFile = choice.PrintToFile;
  dialog.FileName = choice.PrintToFile ? choice.FileName : String();
  dialog.PrintRange = choice.Range;
  dialog.FromPage = Page16(choice.FromPage);
  dialog.ToPage = Page16(choice.ToPage);
  if (choice.Copies == 1 && dialog.Printer) dialog.SetCopies(dialog.Printer->Copies());
  else dialog.SetCopies(choice.Copies);
}

bool TQRPrintDialog::Execute() {
  TPrintDialogData d = QRPrintDialogOffer(*this);
  DoShow();
  bool ok;
  try {
    ok = ExecutePrintDialog(d);
  } catch (...) {
    DoClose();
    throw;
  }
  DoClose();
  if (!ok) return false;
  if (Printer) Printer->FileName = d.PrintToFile ? d.FileName : String();
  QRPrintDialogTakeChoice(*this, d);
  return true;
}

// ---------------------------------------------------------------- the report's printer set-up

namespace {

// The report's print set-up: this dialog on the program's printer object.
bool RunReportPrintSetup(TQRPrintSetupResult& r) {
  TPrinter* printer = ::Printer();
  if (printer->Printing()) return false;
  printer->Refresh();
  if (r.PrinterIndex >= -1 && r.PrinterIndex < printer->Printers()->Count()) printer->SetPrinterIndex(r.PrinterIndex);
  auto dialog = std::make_unique<TQRPrintDialog>(nullptr);
  dialog->Printer = printer;
  dialog->MinPage = r.MinPage;
  dialog->MaxPage = r.MaxPage;
  dialog->FromPage = r.FromPage;
  dialog->ToPage = r.ToPage;
  dialog->Options = {poPageNums, poWarning};
  printer->SetOrientation(r.Orientation);
  if (r.CarryBinAndDuplex) {
    TPrinterDeviceSettings s;
    s.Fields = DM_DEFAULTSOURCE | DM_DUPLEX;
    s.Bin = QRBinCode(r.OutputBin);
    s.Duplex = r.Duplex ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
    printer->SetDeviceSettings(s);
  }
  dialog->SetCopies(r.Copies);
  if (!dialog->Execute()) return false;
  r.Copies = dialog->Copies();
  r.PrinterIndex = printer->PrinterIndex();
  r.Orientation = printer->Orientation();
  if (r.CarryBinAndDuplex) {
    TPrinterDeviceSettings s = printer->DeviceSettings();
    uint32_t takes = printer->Capabilities().Fields;
    if ((takes & DM_DEFAULTSOURCE) && !QRBinFromCode(s.Bin, r.OutputBin)) r.OutputBin = TQRBin::Auto;
    // Either side of binding is duplex; the engine prints it the one way it knows.
    if (takes & DM_DUPLEX) r.Duplex = s.Duplex != DMDUP_SIMPLEX;
  }
  r.PageNumbers = dialog->PrintRange == prPageNums;
  r.FromPage = dialog->FromPage;
  r.ToPage = dialog->ToPage;
  return true;
}

const bool setupInstalled = (SetQRPrintSetupHook(RunReportPrintSetup), true);

}  // namespace
