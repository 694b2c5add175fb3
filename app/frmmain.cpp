#include "app/frmmain.h"

#include "app/apputils.h"
#include "app/datamodule.h"

TfrmMain* frmMain = nullptr;

QM_DEFINE_CLASS(TfrmMain) {
  d.Method("FormActivate", &TfrmMain::FormActivate);
  d.Method("FormClose", &TfrmMain::FormClose);
  d.Method("btnAdminClick", &TfrmMain::btnAdminClick);
  d.Method("btnInvoicingClick", &TfrmMain::btnInvoicingClick);
  d.Method("btnQuotesClick", &TfrmMain::btnQuotesClick);
  d.Method("btnReportsClick", &TfrmMain::btnReportsClick);
  d.Method("btnMapClick", &TfrmMain::btnMapClick);
  d.Method("btnExitClick", &TfrmMain::btnExitClick);
  d.Method("btnAdminMouseMove", &TfrmMain::btnAdminMouseMove);
  d.Method("btnInvoicingMouseMove", &TfrmMain::btnInvoicingMouseMove);
  d.Method("btnReportsMouseMove", &TfrmMain::btnReportsMouseMove);
  d.Field("Label1", &TfrmMain::Label1);
  d.Field("imgAdmin", &TfrmMain::imgAdmin);
  d.Field("imgInv", &TfrmMain::imgInv);
  d.Field("imgReports", &TfrmMain::imgReports);
  d.Field("DBImage1", &TfrmMain::DBImage1);
  d.Field("btnAdmin", &TfrmMain::btnAdmin);
  d.Field("btnInvoicing", &TfrmMain::btnInvoicing);
  d.Field("btnQuotes", &TfrmMain::btnQuotes);
  d.Field("btnReports", &TfrmMain::btnReports);
  d.Field("btnMap", &TfrmMain::btnMap);
  d.Field("btnExit", &TfrmMain::btnExit);
}

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner) { frmMain = this; }

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormActivate(TObject*) {
  AppPath = ExtractFilePath(Application->ExeName());
  if (!DataModule1) return;
  CurrentInvNumber = int32_t(DataModule1->tblInvoice->FieldByName("Inv_Number")->AsInteger());
  CurrentQuoteNumber = int32_t(DataModule1->tblQuote->FieldByName("Quote_Number")->AsInteger());
}

void TfrmMain::FormClose(TObject*, TCloseAction& action) {
  action = caFree;
  Application->Terminate();
}

void TfrmMain::showOver(const String& name) {
  Hide();
  try {
    ShowAppFormModal(name);
  } catch (...) {
    Show();
    throw;
  }
  Show();
}

void TfrmMain::btnAdminClick(TObject*) { showOver("frmAdmin"); }
void TfrmMain::btnInvoicingClick(TObject*) { showOver("frmInvoicing"); }
void TfrmMain::btnQuotesClick(TObject*) { showOver("frmQuote"); }
void TfrmMain::btnReportsClick(TObject*) { showOver("frmFinReports"); }
void TfrmMain::btnMapClick(TObject*) { ShowAppFormModal("frmMap"); }
void TfrmMain::btnExitClick(TObject*) { Close(); }

void TfrmMain::showPicture(TImage* img) {
  for (TImage* i : {imgAdmin, imgInv, imgReports}) i->SetVisible(i == img);
}

void TfrmMain::btnAdminMouseMove(TObject*, TShiftState, int, int) { showPicture(imgAdmin); }
void TfrmMain::btnInvoicingMouseMove(TObject*, TShiftState, int, int) { showPicture(imgInv); }
void TfrmMain::btnReportsMouseMove(TObject*, TShiftState, int, int) { showPicture(imgReports); }

static TClassRegistration mainClass{TfrmMain::StaticClass()};
