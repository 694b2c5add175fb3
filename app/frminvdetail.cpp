#include "app/frminvdetail.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "platform/forms/dialogs.h"

TfrmInvDetail* frmInvDetail = nullptr;

QM_DEFINE_CLASS(TfrmInvDetail) {
  d.Field("Label1", &TfrmInvDetail::Label1);
  d.Field("DBGrid1", &TfrmInvDetail::DBGrid1);
  d.Field("btnPayInvoice", &TfrmInvDetail::btnPayInvoice);
  d.Field("btnCancelInvoice", &TfrmInvDetail::btnCancelInvoice);
  d.Field("DBGrid2", &TfrmInvDetail::DBGrid2);
  d.Field("btnClose", &TfrmInvDetail::btnClose);
  d.Method("FormActivate", &TfrmInvDetail::FormActivate);
  d.Method("FormResize", &TfrmInvDetail::FormResize);
  d.Method("DBGrid1CellClick", &TfrmInvDetail::DBGrid1CellClick);
  d.Method("btnPayInvoiceClick", &TfrmInvDetail::btnPayInvoiceClick);
  d.Method("btnCancelInvoiceClick", &TfrmInvDetail::btnCancelInvoiceClick);
  d.Method("btnCloseClick", &TfrmInvDetail::btnCloseClick);
}

static TClassRegistration registration{TfrmInvDetail::StaticClass()};

TfrmInvDetail::TfrmInvDetail(TComponent* owner) : TForm(owner) { frmInvDetail = this; }

TfrmInvDetail::~TfrmInvDetail() {
  if (frmInvDetail == this) frmInvDetail = nullptr;
}

void TfrmInvDetail::FormActivate(TObject*) {
  RunGuarded([] {
    TQuery* lines = DataModule1->qryInvDetail;
    lines->Close();
    lines->Params()->Items(0)->SetAsInteger(DataModule1->tblInvoiceInv_Number->AsInteger());
    lines->Open();
  });
}

void TfrmInvDetail::FormResize(TObject*) { btnClose->SetLeft(Width() - 105); }

void TfrmInvDetail::DBGrid1CellClick(TColumn*) { FormActivate(this); }

void TfrmInvDetail::btnPayInvoiceClick(TObject*) {
  TDataModule1* dm = DataModule1;
  if (dm->tblInvoice->IsEmpty() || !dm->tblInvoiceInv_PayDate->IsNull()) return;
  if (dm->tblInvoiceInv_Cancelled->AsString() != "NO") {
    MessageDlg("Cannot pay a cancelled Invoice.", mtInformation, {mbOK}, 0);
    return;
  }
  if (MessageDlg("Pay selected Invoice?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  RunGuarded([dm] {
    dm->qryPayInv->Close();
    dm->qryPayInv->Params()->Items(0)->SetAsDate(Date());
    dm->qryPayInv->Params()->Items(1)->SetAsInteger(dm->tblInvoiceInv_Number->AsInteger());
    dm->qryPayInv->ExecSQL();
    dm->tblInvoice->Refresh();
  });
}

void TfrmInvDetail::btnCancelInvoiceClick(TObject*) {
  TDataModule1* dm = DataModule1;
  if (dm->tblInvoice->IsEmpty() || dm->tblInvoiceInv_Cancelled->AsString() != "NO") return;
  if (!dm->tblInvoiceInv_PayDate->IsNull()) {
    MessageDlg("Cannot cancel a paid Invoice.", mtInformation, {mbOK}, 0);
    return;
  }
  if (MessageDlg("Cancel selected Invoice?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  RunGuarded([dm] {
    dm->qryCancelInv->Close();
    dm->qryCancelInv->Params()->Items(0)->SetAsInteger(dm->tblInvoiceInv_Number->AsInteger());
    dm->qryCancelInv->ExecSQL();
    dm->tblInvoice->Refresh();
  });
}

void TfrmInvDetail::btnCloseClick(TObject*) {
  DataModule1->qryInvDetail->Close();
  Close();
}
