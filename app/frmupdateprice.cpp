#include "app/frmupdateprice.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmcopyemail.h"
#include "app/money.h"

TfrmUpdatePrice* frmUpdatePrice = nullptr;

QM_DEFINE_CLASS(TfrmUpdatePrice) {
  d.Method("FormShow", &TfrmUpdatePrice::FormShow);
  d.Method("rdbPercentageClick", &TfrmUpdatePrice::rdbPercentageClick);
  d.Method("rdbAmountClick", &TfrmUpdatePrice::rdbAmountClick);
  d.Method("btnUpdateClick", &TfrmUpdatePrice::btnUpdateClick);
  d.Method("btnSelectAllClick", &TfrmUpdatePrice::btnSelectAllClick);
  d.Method("btnDeselectAllClick", &TfrmUpdatePrice::btnDeselectAllClick);
  d.Method("btnCloseClick", &TfrmUpdatePrice::btnCloseClick);
  d.Field("Label10", &TfrmUpdatePrice::Label10);
  d.Field("rdbPercentage", &TfrmUpdatePrice::rdbPercentage);
  d.Field("rdbAmount", &TfrmUpdatePrice::rdbAmount);
  d.Field("Label1", &TfrmUpdatePrice::Label1);
  d.Field("edtPercentage", &TfrmUpdatePrice::edtPercentage);
  d.Field("Label2", &TfrmUpdatePrice::Label2);
  d.Field("edtAmount", &TfrmUpdatePrice::edtAmount);
  d.Field("ListView1", &TfrmUpdatePrice::ListView1);
  d.Field("btnUpdate", &TfrmUpdatePrice::btnUpdate);
  d.Field("btnSelectAll", &TfrmUpdatePrice::btnSelectAll);
  d.Field("btnDeselectAll", &TfrmUpdatePrice::btnDeselectAll);
  d.Field("btnClose", &TfrmUpdatePrice::btnClose);
}

TfrmUpdatePrice::TfrmUpdatePrice(TComponent* owner) : TForm(owner) { frmUpdatePrice = this; }

TfrmUpdatePrice::~TfrmUpdatePrice() {
  if (frmUpdatePrice == this) frmUpdatePrice = nullptr;
}

String PriceListText(double price) {
  // Two decimals at least; a price stored with more shows them, as everywhere else.
  return FormatSettings().CurrencyString + " " + FormatFloat("#0,000.00##", price);
}

namespace {
// Zero as the user writes numbers ("0.00", "0,00" in German), so the start text is one "&Update"
// takes.
String zeroText() { return FloatToStrF(0, ffFixed, 15, 2); }
}  // namespace

void TfrmUpdatePrice::FormShow(TObject*) {
  edtPercentage->SetText(zeroText());
  edtAmount->SetText(zeroText());
  FillList();
}

void TfrmUpdatePrice::FillList() {
  RunGuarded([this] {
    TTable* t = DataModule1->tblProduct;
    FillListFromTable(ListView1, t, [t](TListItem* item) {
      item->SetCaption(t->FieldByName("Prod_Code")->AsString());
      item->SubItems()->Add(t->FieldByName("Prod_Description")->AsString());
      item->SubItems()->Add(PriceListText(t->FieldByName("Prod_Price")->AsCurrencyValue().ToDouble()));
    });
  });
}

void TfrmUpdatePrice::rdbPercentageClick(TObject*) {
  edtAmount->SetText(zeroText());
  FocusIfPossible(edtPercentage);
}

void TfrmUpdatePrice::rdbAmountClick(TObject*) {
  edtPercentage->SetText(zeroText());
  FocusIfPossible(edtAmount);
}

void TfrmUpdatePrice::btnUpdateClick(TObject*) {
  TQuery* q = nullptr;
  TEdit* edit = nullptr;
  if (rdbPercentage->Checked()) q = DataModule1->qryUpdatePricePercentage, edit = edtPercentage;
  else if (rdbAmount->Checked()) q = DataModule1->qryUpdatePriceAmount, edit = edtAmount;
  if (!q) {
    MessageDlg("Please select Percentage Update or Amount Update", mtInformation, TMsgDlgButtons{mbOK});
    return;
  }
  RunGuarded([&] {
    // An amount may be typed as the list shows prices, with the currency symbol.
    double v = 0;
    if (edit != edtAmount || !TryTextToPrice(edit->Text(), v)) v = StrToFloat(edit->Text());
    for (int i = 0; i < ListView1->Items()->Count(); ++i) {
      TListItem* item = ListView1->Items()->Item(i);
      if (!item->Checked()) continue;
      q->Close();
      q->Params()->Items(0)->SetAsFloat(v);
      q->Params()->Items(1)->SetAsString(item->Caption());
      q->ExecSQL();
    }
    // The table shows the new prices too, not only the list.
    DataModule1->tblProduct->Refresh();
    FillList();
  });
}

void TfrmUpdatePrice::btnSelectAllClick(TObject*) { CheckAllItems(ListView1, true); }
void TfrmUpdatePrice::btnDeselectAllClick(TObject*) { CheckAllItems(ListView1, false); }

void TfrmUpdatePrice::btnCloseClick(TObject*) {
  rdbPercentage->SetChecked(false);
  rdbAmount->SetChecked(false);
  Close();
}

static TClassRegistration updatePriceClass{TfrmUpdatePrice::StaticClass()};
