#include "app/frmnewquote.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/invwindows.h"
#include "app/money.h"
#include "platform/forms/dialogs.h"

TfrmNewQuote* frmNewQuote = nullptr;

QM_DEFINE_CLASS(TfrmNewQuote) {
  d.Field("Label2", &TfrmNewQuote::Label2);
  d.Field("DateEdit1", &TfrmNewQuote::DateEdit1);
  d.Field("btnCreateInv", &TfrmNewQuote::btnCreateInv);
  d.Field("Label3", &TfrmNewQuote::Label3);
  d.Field("DBLookupComboBox1", &TfrmNewQuote::DBLookupComboBox1);
  d.Field("Label4", &TfrmNewQuote::Label4);
  d.Field("spnUnitCount", &TfrmNewQuote::spnUnitCount);
  d.Field("Label6", &TfrmNewQuote::Label6);
  d.Field("Label7", &TfrmNewQuote::Label7);
  d.Field("btnSubmit", &TfrmNewQuote::btnSubmit);
  d.Field("DBGrid1", &TfrmNewQuote::DBGrid1);
  d.Field("btnClose", &TfrmNewQuote::btnClose);
  d.Field("btnDelLine", &TfrmNewQuote::btnDelLine);
  d.Method("FormShow", &TfrmNewQuote::FormShow);
  d.Method("FormActivate", &TfrmNewQuote::FormActivate);
  d.Method("FormClose", &TfrmNewQuote::FormClose);
  d.Method("btnCreateInvClick", &TfrmNewQuote::btnCreateInvClick);
  d.Method("btnSubmitClick", &TfrmNewQuote::btnSubmitClick);
  d.Method("btnSubmitMouseDown", &TfrmNewQuote::btnSubmitMouseDown);
  d.Method("spnUnitCountChange", &TfrmNewQuote::spnUnitCountChange);
  d.Method("spnUnitCountExit", &TfrmNewQuote::spnUnitCountExit);
  d.Method("btnDelLineClick", &TfrmNewQuote::btnDelLineClick);
  d.Method("btnCloseClick", &TfrmNewQuote::btnCloseClick);
}

static TClassRegistration registration{TfrmNewQuote::StaticClass()};

TfrmNewQuote::TfrmNewQuote(TComponent* owner) : TForm(owner) { frmNewQuote = this; }

TfrmNewQuote::~TfrmNewQuote() {
  if (frmNewQuote == this) frmNewQuote = nullptr;
}

int TfrmNewQuote::QuoteNumber() const { return StrToIntDef(Label7->Caption(), 0); }

void TfrmNewQuote::FormShow(TObject*) { freshOpen_ = true; }

// Only a fresh opening starts from today: the window is activated again whenever a notice over
// it closes, and what the user typed must survive that.
void TfrmNewQuote::FormActivate(TObject*) {
  if (!freshOpen_) return;
  freshOpen_ = false;
  DateEdit1->SetDate(Now());
  btnDelLine->SetEnabled(false);
}

void TfrmNewQuote::btnCreateInvClick(TObject*) {
  TDateTime date = 0;
  if (!ReadDateField(DateEdit1, date)) return;
  TDataModule1* dm = DataModule1;
  int number = 0;
  bool created = RunGuarded([&] {
    number = CreateNumberedRow(dm->tblQuote, dm->tblQuoteQuote_Number, dm->tblCompanyQuote_Start_No, kQuoteNumberTaken, [&] {
      dm->tblQuoteQuote_Date->SetAsDateTime(date);
      dm->tblQuoteQuote_VAT->SetAsFloat(dm->tblVATVAT_Percentage->AsFloat());
    });
  });
  if (!created) {
    btnCloseClick(nullptr);
    return;
  }
  btnCreateInv->SetEnabled(false);
  btnSubmit->SetEnabled(true);
  Label7->SetCaption(IntToStr(number));
}

void TfrmNewQuote::spnUnitCountChange(TObject*) { units_.Changed(spnUnitCount); }
void TfrmNewQuote::spnUnitCountExit(TObject*) { units_.Left(spnUnitCount); }

void TfrmNewQuote::btnSubmitMouseDown(TObject*, TMouseButton, TShiftState shift, int, int) {
  submitClicks_.Pressed(shift);
}

void TfrmNewQuote::btnSubmitClick(TObject*) {
  // A double click adds one line, not two.
  if (submitClicks_.SecondClick()) return;
  int units = units_.ToStore(spnUnitCount);
  if (units == 0) return;
  TDataModule1* dm = DataModule1;
  if (!LocateShownProduct(DBLookupComboBox1)) return;
  try {
    Currency price = ReadMoney(dm->tblProductProd_Price);
    dm->tblQuoteLine->Insert();
    dm->tblQuoteLineQuote_Number->SetAsInteger(QuoteNumber());
    dm->tblQuoteLineProd_Code->SetAsString(dm->tblProductProd_Code->AsString());
    dm->tblQuoteLineQLine_Units->SetAsInteger(units);
    WriteMoney(dm->tblQuoteLineQLine_Price, price);
    dm->tblQuoteLine->Post();
    reloadLines();
    btnDelLine->SetEnabled(true);
  } catch (const Exception& e) {
    if (dm->tblQuoteLine->State() == dsInsert) dm->tblQuoteLine->Cancel();
    ShowErrorDialog(e);
  }
}

void TfrmNewQuote::btnDelLineClick(TObject*) {
  RunGuarded([&] {
    if (DeleteCurrentLine(DataModule1->qryQuoteDetail, DataModule1->qryDelQline, DataModule1->qryQuoteDetailQLine_Number)) reloadLines();
  });
}

void TfrmNewQuote::btnCloseClick(TObject*) { Close(); }

// Every way out of the window leaves it ready for the next quote.
void TfrmNewQuote::FormClose(TObject*, TCloseAction&) { reset(); }

void TfrmNewQuote::reset() {
  btnCreateInv->SetEnabled(true);
  btnSubmit->SetEnabled(false);
  Label7->SetCaption("");
  spnUnitCount->SetValue(1);
  DataModule1->qryQuoteDetail->Close();
  DataModule1->tblProduct->First();
}

void TfrmNewQuote::reloadLines() {
  TQuery* lines = DataModule1->qryQuoteDetail;
  lines->Close();
  lines->Params()->Items(0)->SetAsInteger(QuoteNumber());
  lines->Open();
}
