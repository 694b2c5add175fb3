#include "app/frmmaininvoice.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frminvdetail.h"
#include "app/frmnewinvoice.h"
#include "app/invwindows.h"
#include "app/printseam.h"

TfrmMainInvoice* frmMainInvoice = nullptr;

QM_DEFINE_CLASS(TfrmMainInvoice) {
  d.Field("Label1", &TfrmMainInvoice::Label1);
  d.Field("Label2", &TfrmMainInvoice::Label2);
  d.Field("edtSearch", &TfrmMainInvoice::edtSearch);
  d.Field("btnSearch", &TfrmMainInvoice::btnSearch);
  d.Field("DBGrid1", &TfrmMainInvoice::DBGrid1);
  d.Field("PopupMenu1", &TfrmMainInvoice::PopupMenu1);
  d.Field("New1", &TfrmMainInvoice::New1);
  d.Field("Edit1", &TfrmMainInvoice::Edit1);
  d.Field("Delete1", &TfrmMainInvoice::Delete1);
  d.Field("DBGrid2", &TfrmMainInvoice::DBGrid2);
  d.Field("btnNewInv", &TfrmMainInvoice::btnNewInv);
  d.Field("btnViewInv", &TfrmMainInvoice::btnViewInv);
  d.Field("btnDetail", &TfrmMainInvoice::btnDetail);
  d.Field("btnClose", &TfrmMainInvoice::btnClose);
  d.Method("FormActivate", &TfrmMainInvoice::FormActivate);
  d.Method("FormResize", &TfrmMainInvoice::FormResize);
  d.Method("btnSearchClick", &TfrmMainInvoice::btnSearchClick);
  d.Method("edtSearchKeyPress", &TfrmMainInvoice::edtSearchKeyPress);
  d.Method("btnNewInvClick", &TfrmMainInvoice::btnNewInvClick);
  d.Method("btnViewInvClick", &TfrmMainInvoice::btnViewInvClick);
  d.Method("btnDetailClick", &TfrmMainInvoice::btnDetailClick);
  d.Method("DBGrid2DblClick", &TfrmMainInvoice::DBGrid2DblClick);
  d.Method("New1Click", &TfrmMainInvoice::New1Click);
  d.Method("Edit1Click", &TfrmMainInvoice::Edit1Click);
  d.Method("Delete1Click", &TfrmMainInvoice::Delete1Click);
  d.Method("btnCloseClick", &TfrmMainInvoice::btnCloseClick);
}

static TClassRegistration registration{TfrmMainInvoice::StaticClass()};

TfrmMainInvoice::TfrmMainInvoice(TComponent* owner) : TForm(owner) { frmMainInvoice = this; }

TfrmMainInvoice::~TfrmMainInvoice() {
  if (frmMainInvoice == this) frmMainInvoice = nullptr;
}

void TfrmMainInvoice::FormActivate(TObject*) {
  edtSearch->SetText("");
  FocusIfPossible(edtSearch);
}

void TfrmMainInvoice::FormResize(TObject*) { btnClose->SetLeft(Width() - 105); }

void TfrmMainInvoice::btnSearchClick(TObject*) { SearchCustomer(edtSearch); }

void TfrmMainInvoice::edtSearchKeyPress(TObject*, char32_t& key) {
  if (key != '\r') return;
  key = 0;
  btnSearchClick(this);
}

void TfrmMainInvoice::btnNewInvClick(TObject*) {
  DataModule1->qryInvDetail->Close();
  frmNewInvoice->ShowModal();
}

void TfrmMainInvoice::btnViewInvClick(TObject*) {
  RunGuarded([] { PrintInvoice(int(DataModule1->tblInvoiceInv_Number->AsInteger())); });
}

void TfrmMainInvoice::btnDetailClick(TObject*) {
  Hide();
  try {
    frmInvDetail->ShowModal();
  } catch (...) {
    Show();
    throw;
  }
  Show();
}

void TfrmMainInvoice::DBGrid2DblClick(TObject* sender) { btnDetailClick(sender); }

void TfrmMainInvoice::New1Click(TObject*) { RunCustomerCommand("btnNewCusClick"); }
void TfrmMainInvoice::Edit1Click(TObject*) { RunCustomerCommand("btnEditCusClick"); }
void TfrmMainInvoice::Delete1Click(TObject*) { RunCustomerCommand("btnDeleteCusClick"); }

void TfrmMainInvoice::btnCloseClick(TObject*) {
  DataModule1->tblCustomer->Refresh();
  DataModule1->tblCustomer->First();
  Close();
}
