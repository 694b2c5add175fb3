#include "app/frmcopyemail.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "platform/forms/clipbrd.h"

TfrmCopyEmail* frmCopyEmail = nullptr;

QM_DEFINE_CLASS(TfrmCopyEmail) {
  d.Method("FormShow", &TfrmCopyEmail::FormShow);
  d.Method("btnCopyClick", &TfrmCopyEmail::btnCopyClick);
  d.Method("btnSelectAllClick", &TfrmCopyEmail::btnSelectAllClick);
  d.Method("btnDeselectAllClick", &TfrmCopyEmail::btnDeselectAllClick);
  d.Method("btnCloseClick", &TfrmCopyEmail::btnCloseClick);
  d.Field("Label10", &TfrmCopyEmail::Label10);
  d.Field("ListView1", &TfrmCopyEmail::ListView1);
  d.Field("btnCopy", &TfrmCopyEmail::btnCopy);
  d.Field("btnSelectAll", &TfrmCopyEmail::btnSelectAll);
  d.Field("btnDeselectAll", &TfrmCopyEmail::btnDeselectAll);
  d.Field("btnClose", &TfrmCopyEmail::btnClose);
}

TfrmCopyEmail::TfrmCopyEmail(TComponent* owner) : TForm(owner) { frmCopyEmail = this; }

TfrmCopyEmail::~TfrmCopyEmail() {
  if (frmCopyEmail == this) frmCopyEmail = nullptr;
}

void CheckAllItems(TListView* list, bool checked) {
  for (int i = 0; i < list->Items()->Count(); ++i) list->Items()->Item(i)->SetChecked(checked);
}

void TfrmCopyEmail::FormShow(TObject*) {
  RunGuarded([this] {
    TTable* t = DataModule1->tblCustomer;
    FillListFromTable(ListView1, t, [t](TListItem* item) {
      item->SetCaption(t->FieldByName("Cus_Name")->AsString());
      item->SubItems()->Add(t->FieldByName("Cus_Email")->AsString());
    });
  });
}

void TfrmCopyEmail::btnCopyClick(TObject*) {
  RunGuarded([this] {
    String text;
    for (int i = 0; i < ListView1->Items()->Count(); ++i) {
      TListItem* item = ListView1->Items()->Item(i);
      if (item->Checked()) text += item->SubItems()->Get(0) + ";";
    }
    if (!text.empty()) text.pop_back();
    Clipboard()->SetAsText(text);
    MessageDlg("Email list copied to Clipboard.", mtInformation, TMsgDlgButtons{mbOK});
  });
}

void TfrmCopyEmail::btnSelectAllClick(TObject*) { CheckAllItems(ListView1, true); }
void TfrmCopyEmail::btnDeselectAllClick(TObject*) { CheckAllItems(ListView1, false); }
void TfrmCopyEmail::btnCloseClick(TObject*) { Close(); }

static TClassRegistration copyEmailClass{TfrmCopyEmail::StaticClass()};
