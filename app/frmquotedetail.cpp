#include "app/frmquotedetail.h"

#include "app/apputils.h"
#include "app/datamodule.h"

TfrmQuoteDetail* frmQuoteDetail = nullptr;

QM_DEFINE_CLASS(TfrmQuoteDetail) {
  d.Field("Label1", &TfrmQuoteDetail::Label1);
  d.Field("DBGrid1", &TfrmQuoteDetail::DBGrid1);
  d.Field("DBGrid2", &TfrmQuoteDetail::DBGrid2);
  d.Field("btnClose", &TfrmQuoteDetail::btnClose);
  d.Method("FormShow", &TfrmQuoteDetail::FormShow);
  d.Method("DBGrid1CellClick", &TfrmQuoteDetail::DBGrid1CellClick);
  d.Method("btnCloseClick", &TfrmQuoteDetail::btnCloseClick);
}

static TClassRegistration registration{TfrmQuoteDetail::StaticClass()};

TfrmQuoteDetail::TfrmQuoteDetail(TComponent* owner) : TForm(owner) { frmQuoteDetail = this; }

TfrmQuoteDetail::~TfrmQuoteDetail() {
  if (frmQuoteDetail == this) frmQuoteDetail = nullptr;
}

void TfrmQuoteDetail::FormShow(TObject*) {
  RunGuarded([] {
    TQuery* lines = DataModule1->qryQuoteDetail;
    lines->Close();
    lines->Params()->Items(0)->SetAsInteger(DataModule1->qryQuoteTotalQuote_Number->AsInteger());
    lines->Open();
  });
}

void TfrmQuoteDetail::DBGrid1CellClick(TColumn*) { FormShow(this); }

void TfrmQuoteDetail::btnCloseClick(TObject*) { Close(); }
