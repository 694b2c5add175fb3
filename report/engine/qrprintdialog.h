#pragma once
// The engine's print dialog: printer, copies, collation, print-to-file and page range for a
// printer object, shown through the platform's print dialog.

#include "platform/core/classes.h"
#include "platform/forms/printers.h"
#include "platform/graphics/graphics.h"

enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TSet<TPrintDialogOption>;
const TEnumInfo& PrintDialogOptionEnum();

// A modal platform dialog with help, show and close events.
class TQRCommonDialog : public TComponent {
  QM_CLASS(TQRCommonDialog, TComponent)
public:
  explicit TQRCommonDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute() { return false; }

  bool Ctl3D = true;
  int HelpContext = 0;
  TNotifyEvent OnClose;
  TNotifyEvent OnShow;

protected:
  virtual void DoClose() { OnClose(this); }
  virtual void DoShow() { OnShow(this); }
};

// Adds the printer the dialog works on.
class TQRBasePrintDialog : public TQRCommonDialog {
  QM_CLASS(TQRBasePrintDialog, TQRCommonDialog)
public:
  // Starts on the program's printer object.
  explicit TQRBasePrintDialog(TComponent* owner);
  TPrinter* Printer = nullptr;
};

class TQRPrintDialog : public TQRBasePrintDialog {
  QM_CLASS(TQRPrintDialog, TQRBasePrintDialog)
public:
  explicit TQRPrintDialog(TComponent* owner) : TQRBasePrintDialog(owner) {}
  // True when the user confirmed; the choice is then in the properties and the printer.
  bool Execute() override;

  bool Collate = false;
  int Copies() const { return copies_; }
  // Sets the printer's copies too.
  void SetCopies(int value);
  int FromPage = 0;
  int ToPage = 0;
  int MinPage = 0;
  int MaxPage = 0;
  TPrintDialogOptions Options;
  bool PrintToFile = false;
  TPrintRange PrintRange = prAllPages;
  // The file chosen when printing to a file.
  String FileName;

private:
  int copies_ = 0;
};

// What the dialog offers for the dialog's properties.
TPrintDialogData QRPrintDialogOffer(const TQRPrintDialog& dialog);
// Takes a confirmed choice into the properties; a choice of 1 copy means the printer's copies.
void QRPrintDialogTakeChoice(TQRPrintDialog& dialog, const TPrintDialogData& choice);
