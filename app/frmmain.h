#pragma once
// The main window: the four business windows, the map, the company logo, and the numbers the
// print commands share.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbctrls.h"

class TfrmMain : public TForm {
  QM_CLASS(TfrmMain, TForm)
public:
  explicit TfrmMain(TComponent* owner);
  ~TfrmMain() override;

  // The program's directory with its trailing separator; report files are named by appending
  // a path such as "\Reports\Invoice.qr2".
  String AppPath;
  int32_t CurrentInvNumber = 0;
  int32_t CurrentQuoteNumber = 0;

  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void btnAdminClick(TObject* sender);
  void btnInvoicingClick(TObject* sender);
  void btnQuotesClick(TObject* sender);
  void btnReportsClick(TObject* sender);
  void btnMapClick(TObject* sender);
  void btnExitClick(TObject* sender);
  void btnAdminMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnInvoicingMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnReportsMouseMove(TObject* sender, TShiftState shift, int x, int y);

  TLabel* Label1 = nullptr;
  TImage* imgAdmin = nullptr;
  TImage* imgInv = nullptr;
  TImage* imgReports = nullptr;
  TDBImage* DBImage1 = nullptr;
  TXiButton* btnAdmin = nullptr;
  TXiButton* btnInvoicing = nullptr;
  TXiButton* btnQuotes = nullptr;
  TXiButton* btnReports = nullptr;
  TXiButton* btnMap = nullptr;
  TXiButton* btnExit = nullptr;

private:
  // Hides this window while the named window is up modally.
  void showOver(const String& name);
  void showPicture(TImage* img);
};

extern TfrmMain* frmMain;
