#include "app/frminvoicing.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmcancelledinv.h"
#include "app/frminvnumber.h"
#include "app/frmmaininvoice.h"
#include "app/frmunpaidinv.h"

TfrmInvoicing* frmInvoicing = nullptr;

QM_DEFINE_CLASS(TfrmInvoicing) {
  d.Field("Panel1", &TfrmInvoicing::Panel1);
  d.Field("Label1", &TfrmInvoicing::Label1);
  d.Field("btnNewInvoice", &TfrmInvoicing::btnNewInvoice);
  d.Field("btnPayInvoice", &TfrmInvoicing::btnPayInvoice);
  d.Field("btnCancelInvoice", &TfrmInvoicing::btnCancelInvoice);
  d.Field("btnViewInvoice", &TfrmInvoicing::btnViewInvoice);
  d.Field("Label2", &TfrmInvoicing::Label2);
  d.Field("Panel2", &TfrmInvoicing::Panel2);
  d.Field("btnClose", &TfrmInvoicing::btnClose);
  d.Method("btnNewInvoiceClick", &TfrmInvoicing::btnNewInvoiceClick);
  d.Method("btnPayInvoiceClick", &TfrmInvoicing::btnPayInvoiceClick);
  d.Method("btnCancelInvoiceClick", &TfrmInvoicing::btnCancelInvoiceClick);
  d.Method("btnViewInvoiceClick", &TfrmInvoicing::btnViewInvoiceClick);
  d.Method("btnCloseClick", &TfrmInvoicing::btnCloseClick);
  d.Method("btnNewInvoiceMouseMove", &TfrmInvoicing::btnNewInvoiceMouseMove);
  d.Method("btnPayInvoiceMouseMove", &TfrmInvoicing::btnPayInvoiceMouseMove);
  d.Method("btnCancelInvoiceMouseMove", &TfrmInvoicing::btnCancelInvoiceMouseMove);
  d.Method("btnViewInvoiceMouseMove", &TfrmInvoicing::btnViewInvoiceMouseMove);
  d.Method("Panel1MouseMove", &TfrmInvoicing::Panel1MouseMove);
}

static TClassRegistration registration{TfrmInvoicing::StaticClass()};

TfrmInvoicing::TfrmInvoicing(TComponent* owner) : TForm(owner) { frmInvoicing = this; }

TfrmInvoicing::~TfrmInvoicing() {
  if (frmInvoicing == this) frmInvoicing = nullptr;
}

void TfrmInvoicing::showOver(TCustomForm* form, TQuery* reopen) {
  Hide();
  if (reopen) {
    RunGuarded([&] {
      reopen->Close();
      reopen->Open();
      form->ShowModal();
    });
  } else {
    try {
      form->ShowModal();
    } catch (...) {
      Show();
      throw;
    }
  }
  Show();
}

void TfrmInvoicing::btnNewInvoiceClick(TObject*) { showOver(frmMainInvoice, nullptr); }

void TfrmInvoicing::btnPayInvoiceClick(TObject*) { showOver(frmUnpaidInv, DataModule1->qryUnpaidInv); }

void TfrmInvoicing::btnCancelInvoiceClick(TObject*) {
  showOver(frmCancelledInv, DataModule1->qryCancelledInv);
}

void TfrmInvoicing::btnViewInvoiceClick(TObject*) { frmInvNumber->ShowModal(); }

void TfrmInvoicing::btnCloseClick(TObject*) { Close(); }

void TfrmInvoicing::btnNewInvoiceMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("Create a New Invoice.");
}

void TfrmInvoicing::btnPayInvoiceMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("View Unpaid Invoices.");
}

void TfrmInvoicing::btnCancelInvoiceMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("View Cancelled Invoices.");
}

void TfrmInvoicing::btnViewInvoiceMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("View an Invoice.");
}

void TfrmInvoicing::Panel1MouseMove(TObject*, TShiftState, int, int) { Label2->SetCaption(""); }
