#include "app/frmunpaidinv.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/printseam.h"
#include "platform/forms/dialogs.h"

TfrmUnpaidInv* frmUnpaidInv = nullptr;

namespace {
// The "Invoice Days" column among the sub-items (after the caption, the invoice number).
constexpr int kDaysColumn = 5;
}  // namespace

String NextAgeingClass(const String& current) {
  static const char* const classes[] = {"CURRENT", "30", "60", "90", "120", "120+"};
  for (int i = 0; i < 6; ++i)
    if (current == classes[i]) return classes[i < 5 ? i + 1 : 5];
  return "";
}

QM_DEFINE_CLASS(TfrmUnpaidInv) {
  d.Field("Label1", &TfrmUnpaidInv::Label1);
  d.Field("ListView1", &TfrmUnpaidInv::ListView1);
  d.Field("btnPay", &TfrmUnpaidInv::btnPay);
  d.Field("btnPayPeriod", &TfrmUnpaidInv::btnPayPeriod);
  d.Field("btnSelectAll", &TfrmUnpaidInv::btnSelectAll);
  d.Field("btnDeselectAll", &TfrmUnpaidInv::btnDeselectAll);
  d.Field("btnClose", &TfrmUnpaidInv::btnClose);
  d.Method("FormShow", &TfrmUnpaidInv::FormShow);
  d.Method("btnPayClick", &TfrmUnpaidInv::btnPayClick);
  d.Method("btnPayPeriodClick", &TfrmUnpaidInv::btnPayPeriodClick);
  d.Method("btnSelectAllClick", &TfrmUnpaidInv::btnSelectAllClick);
  d.Method("btnDeselectAllClick", &TfrmUnpaidInv::btnDeselectAllClick);
  d.Method("ListView1DblClick", &TfrmUnpaidInv::ListView1DblClick);
  d.Method("btnCloseClick", &TfrmUnpaidInv::btnCloseClick);
}

static TClassRegistration registration{TfrmUnpaidInv::StaticClass()};

TfrmUnpaidInv::TfrmUnpaidInv(TComponent* owner) : TForm(owner) { frmUnpaidInv = this; }

TfrmUnpaidInv::~TfrmUnpaidInv() {
  if (frmUnpaidInv == this) frmUnpaidInv = nullptr;
}

void TfrmUnpaidInv::FormShow(TObject*) { FillList(); }

void TfrmUnpaidInv::FillList() {
  RunGuarded([this] {
    TDataModule1* dm = DataModule1;
    TQuery* q = dm->qryUnpaidInv;
    q->Close();
    q->Open();
    q->First();
    TListItems* items = ListView1->Items();
    items->BeginUpdate();
    try {
      items->Clear();
      for (; !q->Eof(); q->Next()) {
        TListItem* item = items->Add();
        item->SetCaption(dm->qryUnpaidInvInv_Number->AsString());
        TStrings* sub = item->SubItems();
        sub->Add(dm->qryUnpaidInvInv_Order_No->AsString());
        sub->Add(dm->qryUnpaidInvInv_Date->AsString());
        sub->Add(dm->qryUnpaidInvCus_Name->AsString());
        sub->Add(dm->qryUnpaidInvCus_Contact->AsString());
        sub->Add(dm->qryUnpaidInvCus_Phone->AsString());
        sub->Add(dm->qryUnpaidInvInv_Days->AsString());
      }
    } catch (...) {
      items->EndUpdate();
      throw;
    }
    items->EndUpdate();
  });
}

void TfrmUnpaidInv::tickAll(bool ticked) {
  for (int i = 0; i < ListView1->Items()->Count(); ++i) ListView1->Items()->Item(i)->SetChecked(ticked);
}

void TfrmUnpaidInv::btnSelectAllClick(TObject*) { tickAll(true); }

void TfrmUnpaidInv::btnDeselectAllClick(TObject*) { tickAll(false); }

void TfrmUnpaidInv::btnPayClick(TObject*) {
  if (MessageDlg("Pay selected Invoices?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  RunGuarded([this] {
    TQuery* pay = DataModule1->qryPayInv;
    TListItems* items = ListView1->Items();
    for (int i = 0; i < items->Count(); ++i) {
      if (!items->Item(i)->Checked()) continue;
      pay->Close();
      pay->Params()->Items(0)->SetAsDate(Date());
      pay->Params()->Items(1)->SetAsInteger(StrToInt(items->Item(i)->Caption()));
      pay->ExecSQL();
    }
    FillList();
  });
  // The invoice lists read the table; let them see the new state.
  RunGuarded([] { DataModule1->tblInvoice->Refresh(); });
}

void TfrmUnpaidInv::btnPayPeriodClick(TObject*) {
  if (MessageDlg("This action will add 30 days to selected unpaid invoices. Continue?", mtConfirmation, mbYesNo, 0) !=
      mrYes)
    return;
  RunGuarded([this] {
    TQuery* advance = DataModule1->qryAdvancePeriod;
    TListItems* items = ListView1->Items();
    for (int i = 0; i < items->Count(); ++i) {
      TListItem* item = items->Item(i);
      if (!item->Checked()) continue;
      int number = StrToInt(item->Caption());
      String current = item->SubItems()->Count() > kDaysColumn ? item->SubItems()->Strings(kDaysColumn) : String();
      // A class outside the six is left as it is rather than given another row's class.
      String next = NextAgeingClass(current);
      if (next.empty()) continue;
      advance->Close();
      advance->Params()->Items(1)->SetAsInteger(number);
      advance->Params()->Items(0)->SetAsString(next);
      advance->ExecSQL();
    }
    FillList();
  });
  RunGuarded([] { DataModule1->tblInvoice->Refresh(); });
}

void TfrmUnpaidInv::ListView1DblClick(TObject*) {
  TListItem* item = ListView1->Selected();
  if (!item) return;
  RunGuarded([item] { PrintInvoice(StrToInt(item->Caption())); });
}

void TfrmUnpaidInv::btnCloseClick(TObject*) { Close(); }
