#include "app/frmquote.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmnewquote.h"
#include "app/frmquotedetail.h"
#include "app/invwindows.h"
#include "app/printseam.h"

TfrmQuote* frmQuote = nullptr;

QM_DEFINE_CLASS(TfrmQuote) {
  d.Field("Label1", &TfrmQuote::Label1);
  d.Field("Label2", &TfrmQuote::Label2);
  d.Field("edtSearch", &TfrmQuote::edtSearch);
  d.Field("btnSearch", &TfrmQuote::btnSearch);
  d.Field("DBGrid1", &TfrmQuote::DBGrid1);
  d.Field("PopupMenu1", &TfrmQuote::PopupMenu1);
  d.Field("New1", &TfrmQuote::New1);
  d.Field("Edit1", &TfrmQuote::Edit1);
  d.Field("Delete1", &TfrmQuote::Delete1);
  d.Field("DBGrid2", &TfrmQuote::DBGrid2);
  d.Field("btnNewInv", &TfrmQuote::btnNewInv);
  d.Field("btnViewInv", &TfrmQuote::btnViewInv);
  d.Field("btnDetail", &TfrmQuote::btnDetail);
  d.Field("btnClose", &TfrmQuote::btnClose);
  d.Method("FormShow", &TfrmQuote::FormShow);
  d.Method("FormActivate", &TfrmQuote::FormActivate);
  d.Method("DBGrid1CellClick", &TfrmQuote::DBGrid1CellClick);
  d.Method("btnSearchClick", &TfrmQuote::btnSearchClick);
  d.Method("edtSearchKeyPress", &TfrmQuote::edtSearchKeyPress);
  d.Method("btnNewInvClick", &TfrmQuote::btnNewInvClick);
  d.Method("btnViewInvClick", &TfrmQuote::btnViewInvClick);
  d.Method("btnDetailClick", &TfrmQuote::btnDetailClick);
  d.Method("DBGrid2DblClick", &TfrmQuote::DBGrid2DblClick);
  d.Method("New1Click", &TfrmQuote::New1Click);
  d.Method("Edit1Click", &TfrmQuote::Edit1Click);
  d.Method("Delete1Click", &TfrmQuote::Delete1Click);
  d.Method("btnCloseClick", &TfrmQuote::btnCloseClick);
}

static TClassRegistration registration{TfrmQuote::StaticClass()};

TfrmQuote::TfrmQuote(TComponent* owner) : TForm(owner) { frmQuote = this; }

TfrmQuote::~TfrmQuote() {
  if (frmQuote == this) frmQuote = nullptr;
}

void TfrmQuote::LoadQuotes() {
  RunGuarded([] {
    TQuery* quotes = DataModule1->qryQuoteTotal;
    quotes->Close();
    quotes->Params()->Items(0)->SetAsInteger(DataModule1->tblCustomerCus_Code->AsInteger());
    quotes->Open();
  });
}

void TfrmQuote::FormShow(TObject*) { LoadQuotes(); }

void TfrmQuote::DBGrid1CellClick(TColumn*) { LoadQuotes(); }

void TfrmQuote::FormActivate(TObject*) {
  edtSearch->SetText("");
  FocusIfPossible(edtSearch);
}

void TfrmQuote::btnSearchClick(TObject*) { SearchCustomer(edtSearch); }

void TfrmQuote::edtSearchKeyPress(TObject*, char32_t& key) {
  if (key != '\r') return;
  key = 0;
  btnSearchClick(this);
}

void TfrmQuote::btnNewInvClick(TObject*) {
  DataModule1->qryQuoteDetail->Close();
  frmNewQuote->ShowModal();
  LoadQuotes();
}

void TfrmQuote::btnViewInvClick(TObject*) {
  RunGuarded([] {
    TQuery* quotes = DataModule1->qryQuoteTotal;
    PrintQuote(quotes->Active() ? int(DataModule1->qryQuoteTotalQuote_Number->AsInteger()) : 0);
  });
}

void TfrmQuote::btnDetailClick(TObject*) { frmQuoteDetail->ShowModal(); }

void TfrmQuote::DBGrid2DblClick(TObject* sender) { btnDetailClick(sender); }

void TfrmQuote::New1Click(TObject*) { RunCustomerCommand("btnNewCusClick"); }
void TfrmQuote::Edit1Click(TObject*) { RunCustomerCommand("btnEditCusClick"); }
void TfrmQuote::Delete1Click(TObject*) { RunCustomerCommand("btnDeleteCusClick"); }

void TfrmQuote::btnCloseClick(TObject*) { Close(); }
