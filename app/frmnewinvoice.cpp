#include "app/frmnewinvoice.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/invwindows.h"
#include "app/money.h"
#include "platform/forms/dialogs.h"

TfrmNewInvoice* frmNewInvoice = nullptr;

QM_DEFINE_CLASS(TfrmNewInvoice) {
  d.Field("Label1", &TfrmNewInvoice::Label1);
  d.Field("edtOrderNo", &TfrmNewInvoice::edtOrderNo);
  d.Field("Label2", &TfrmNewInvoice::Label2);
  d.Field("DateEdit1", &TfrmNewInvoice::DateEdit1);
  d.Field("btnCreateInv", &TfrmNewInvoice::btnCreateInv);
  d.Field("Label3", &TfrmNewInvoice::Label3);
  d.Field("DBLookupComboBox1", &TfrmNewInvoice::DBLookupComboBox1);
  d.Field("Label4", &TfrmNewInvoice::Label4);
  d.Field("spnUnitCount", &TfrmNewInvoice::spnUnitCount);
  d.Field("Label5", &TfrmNewInvoice::Label5);
  d.Field("edtDiscount", &TfrmNewInvoice::edtDiscount);
  d.Field("Label6", &TfrmNewInvoice::Label6);
  d.Field("Label7", &TfrmNewInvoice::Label7);
  d.Field("btnSubmit", &TfrmNewInvoice::btnSubmit);
  d.Field("DBGrid1", &TfrmNewInvoice::DBGrid1);
  d.Field("btnClose", &TfrmNewInvoice::btnClose);
  d.Field("btnDelLine", &TfrmNewInvoice::btnDelLine);
  d.Method("FormShow", &TfrmNewInvoice::FormShow);
  d.Method("FormActivate", &TfrmNewInvoice::FormActivate);
  d.Method("FormClose", &TfrmNewInvoice::FormClose);
  d.Method("btnCreateInvClick", &TfrmNewInvoice::btnCreateInvClick);
  d.Method("btnSubmitClick", &TfrmNewInvoice::btnSubmitClick);
  d.Method("btnSubmitMouseDown", &TfrmNewInvoice::btnSubmitMouseDown);
  d.Method("spnUnitCountChange", &TfrmNewInvoice::spnUnitCountChange);
  d.Method("spnUnitCountExit", &TfrmNewInvoice::spnUnitCountExit);
  d.Method("btnDelLineClick", &TfrmNewInvoice::btnDelLineClick);
  d.Method("btnCloseClick", &TfrmNewInvoice::btnCloseClick);
}

static TClassRegistration registration{TfrmNewInvoice::StaticClass()};

TfrmNewInvoice::TfrmNewInvoice(TComponent* owner) : TForm(owner) { frmNewInvoice = this; }

TfrmNewInvoice::~TfrmNewInvoice() {
  if (frmNewInvoice == this) frmNewInvoice = nullptr;
}

int TfrmNewInvoice::InvoiceNumber() const { return StrToIntDef(Label7->Caption(), 0); }

void TfrmNewInvoice::FormShow(TObject*) { freshOpen_ = true; }

// Only a fresh opening starts from today with an empty order number: the window is activated
// again whenever a notice over it closes, and what the user typed must survive that.
void TfrmNewInvoice::FormActivate(TObject*) {
  if (!freshOpen_) return;
  freshOpen_ = false;
  DateEdit1->SetDate(Now());
  edtOrderNo->SetText("");
  FocusIfPossible(edtOrderNo);
  btnDelLine->SetEnabled(false);
}

void TfrmNewInvoice::btnCreateInvClick(TObject*) {
  TDateTime date = 0;
  if (!ReadDateField(DateEdit1, date)) return;
  String orderNo = edtOrderNo->Text();
  TDataModule1* dm = DataModule1;
  int number = 0;
  bool created = RunGuarded([&] {
    number = CreateNumberedRow(dm->tblInvoice, dm->tblInvoiceInv_Number, dm->tblCompanyInv_Start_No, kInvoiceNumberTaken, [&] {
      dm->tblInvoiceInv_Order_No->SetAsString(orderNo);
      dm->tblInvoiceInv_Date->SetAsDateTime(date);
      dm->tblInvoiceInv_VAT->SetAsFloat(dm->tblVATVAT_Percentage->AsFloat());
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

void TfrmNewInvoice::spnUnitCountChange(TObject*) { units_.Changed(spnUnitCount); }
void TfrmNewInvoice::spnUnitCountExit(TObject*) { units_.Left(spnUnitCount); }

void TfrmNewInvoice::btnSubmitMouseDown(TObject*, TMouseButton, TShiftState shift, int, int) {
  submitClicks_.Pressed(shift);
}

void TfrmNewInvoice::btnSubmitClick(TObject*) {
  // A double click adds one line, not two.
  if (submitClicks_.SecondClick()) return;
  int discount = StrToInt(edtDiscount->Text());
  if (discount > 100 || discount < 0) {
    MessageDlg("Discount out of range. 0 - 100 %", mtError, {mbOK}, 0);
    FocusIfPossible(edtDiscount);
    return;
  }
  int units = units_.ToStore(spnUnitCount);
  if (units == 0) return;
  TDataModule1* dm = DataModule1;
  if (!LocateShownProduct(DBLookupComboBox1)) return;
  try {
    Currency price = ReadMoney(dm->tblProductProd_Price);
    dm->tblLine->Insert();
    dm->tblLineInv_Number->SetAsInteger(InvoiceNumber());
    dm->tblLineProd_Code->SetAsString(dm->tblProductProd_Code->AsString());
    dm->tblLineLine_Units->SetAsInteger(units);
    dm->tblLineLine_Discount->SetAsInteger(discount);
    WriteMoney(dm->tblLineLine_Price, price);
    WriteMoney(dm->tblLineLine_Discount_Price, DiscountedPrice(price, discount));
    dm->tblLine->Post();
    reloadLines();
    btnDelLine->SetEnabled(true);
  } catch (const Exception& e) {
    if (dm->tblLine->State() == dsInsert) dm->tblLine->Cancel();
    ShowErrorDialog(e);
  }
}

void TfrmNewInvoice::btnDelLineClick(TObject*) {
  RunGuarded([&] {
    if (DeleteCurrentLine(DataModule1->qryInvDetail, DataModule1->qryDelLine, DataModule1->qryInvDetailLine_Number)) reloadLines();
  });
}

void TfrmNewInvoice::btnCloseClick(TObject*) { Close(); }

// Every way out of the window (the button, the title bar, a failed Create) leaves it ready for
// the next invoice.
void TfrmNewInvoice::FormClose(TObject*, TCloseAction&) { reset(); }

void TfrmNewInvoice::reset() {
  btnCreateInv->SetEnabled(true);
  btnSubmit->SetEnabled(false);
  Label7->SetCaption("");
  spnUnitCount->SetValue(1);
  edtDiscount->SetText("0");
  edtOrderNo->SetText("");
  DataModule1->qryInvDetail->Close();
  DataModule1->tblProduct->First();
  DBLookupComboBox1->SetKeyValue("");
}

void TfrmNewInvoice::reloadLines() {
  TQuery* lines = DataModule1->qryInvDetail;
  lines->Close();
  lines->Params()->Items(0)->SetAsInteger(InvoiceNumber());
  lines->Open();
}
