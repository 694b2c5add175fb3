#include "app/frmcusadmin.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmadmin.h"

TfrmCusAdmin* frmCusAdmin = nullptr;

QM_DEFINE_CLASS(TfrmCusAdmin) {
  d.Method("FormActivate", &TfrmCusAdmin::FormActivate);
  d.Method("edtSearchKeyPress", &TfrmCusAdmin::edtSearchKeyPress);
  d.Method("btnSearchClick", &TfrmCusAdmin::btnSearchClick);
  d.Method("btnNewCusClick", &TfrmCusAdmin::btnNewCusClick);
  d.Method("btnEditCusClick", &TfrmCusAdmin::btnEditCusClick);
  d.Method("btnDeleteCusClick", &TfrmCusAdmin::btnDeleteCusClick);
  d.Method("btnEmailClick", &TfrmCusAdmin::btnEmailClick);
  d.Method("btnImportClick", &TfrmCusAdmin::btnImportClick);
  d.Method("btnExportClick", &TfrmCusAdmin::btnExportClick);
  d.Method("btnCloseClick", &TfrmCusAdmin::btnCloseClick);
  d.Field("Label1", &TfrmCusAdmin::Label1);
  d.Field("edtSearch", &TfrmCusAdmin::edtSearch);
  d.Field("btnSearch", &TfrmCusAdmin::btnSearch);
  d.Field("DBGrid1", &TfrmCusAdmin::DBGrid1);
  d.Field("btnImport", &TfrmCusAdmin::btnImport);
  d.Field("btnExport", &TfrmCusAdmin::btnExport);
  d.Field("btnNewCus", &TfrmCusAdmin::btnNewCus);
  d.Field("btnEditCus", &TfrmCusAdmin::btnEditCus);
  d.Field("btnDeleteCus", &TfrmCusAdmin::btnDeleteCus);
  d.Field("btnEmail", &TfrmCusAdmin::btnEmail);
  d.Field("btnClose", &TfrmCusAdmin::btnClose);
  d.Field("SaveDialog2", &TfrmCusAdmin::SaveDialog2);
}

TfrmCusAdmin::TfrmCusAdmin(TComponent* owner) : TForm(owner) { frmCusAdmin = this; }

TfrmCusAdmin::~TfrmCusAdmin() {
  if (frmCusAdmin == this) frmCusAdmin = nullptr;
}

void TfrmCusAdmin::FormActivate(TObject*) {
  edtSearch->Clear();
  FocusIfPossible(edtSearch);
}

void TfrmCusAdmin::edtSearchKeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  btnSearchClick(btnSearch);
}

void TfrmCusAdmin::btnSearchClick(TObject*) {
  SearchTable(edtSearch, DataModule1->tblCustomer, "CUS_NAME", "Please enter a valid Customer Name.",
              "Customer Name not found.");
}

void TfrmCusAdmin::btnNewCusClick(TObject*) {
  RunGuarded([] {
    DataModule1->tblCustomer->Insert();
    ShowAppFormModal("frmNewCustomer");
  });
}

void TfrmCusAdmin::btnEditCusClick(TObject*) {
  RunGuarded([] {
    DataModule1->tblCustomer->Edit();
    ShowAppFormModal("frmNewCustomer");
  });
}

bool CustomerHasDocuments(int64_t cusCode) {
  auto q = QueryOnDatabaseOf(
      DataModule1->tblCustomer,
      "SELECT (SELECT COUNT(*) FROM Invoice WHERE Cus_Code = :a) + (SELECT COUNT(*) FROM Quote WHERE Cus_Code = :b)");
  q->ParamByName("a")->SetAsInteger(cusCode);
  q->ParamByName("b")->SetAsInteger(cusCode);
  q->Open();
  return q->Fields()[0]->AsInteger() > 0;
}

void TfrmCusAdmin::btnDeleteCusClick(TObject*) {
  if (MessageDlg("Delete selected record?", mtConfirmation, mbYesNo) != mrYes) return;
  RunGuarded([] {
    TTable* t = DataModule1->tblCustomer;
    if (t->IsEmpty()) return;
    // Every list and report joins invoices and quotes with their customer, so deleting one
    // who still has them would make them vanish.
    if (CustomerHasDocuments(t->FieldByName("Cus_Code")->AsInteger())) {
      MessageDlg("This customer has invoices or quotes and cannot be deleted.", mtInformation, TMsgDlgButtons{mbOK});
      return;
    }
    t->Delete();
  });
}

void TfrmCusAdmin::btnEmailClick(TObject*) { ShowAppFormModal("frmCopyEmail"); }

void TfrmCusAdmin::btnImportClick(TObject*) { ShowAppFormModal("frmImport"); }

void TfrmCusAdmin::btnExportClick(TObject*) { ExportGridAsChosen(SaveDialog2, DBGrid1); }

void TfrmCusAdmin::btnCloseClick(TObject*) {
  DataModule1->tblCustomer->Refresh();
  DataModule1->tblCustomer->First();
  Close();
}

static TClassRegistration cusAdminClass{TfrmCusAdmin::StaticClass()};
