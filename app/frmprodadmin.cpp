#include "app/frmprodadmin.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmadmin.h"
#include "app/frmnewcustomer.h"
#include "app/frmnewprod.h"

TfrmProdAdmin* frmProdAdmin = nullptr;

QM_DEFINE_CLASS(TfrmProdAdmin) {
  d.Method("FormActivate", &TfrmProdAdmin::FormActivate);
  d.Method("FormClose", &TfrmProdAdmin::FormClose);
  d.Method("FormKeyDown", &TfrmProdAdmin::FormKeyDown);
  d.Method("edtSearchKeyPress", &TfrmProdAdmin::edtSearchKeyPress);
  d.Method("btnSearchClick", &TfrmProdAdmin::btnSearchClick);
  d.Method("btnNewClick", &TfrmProdAdmin::btnNewClick);
  d.Method("btnEditClick", &TfrmProdAdmin::btnEditClick);
  d.Method("btnDeleteClick", &TfrmProdAdmin::btnDeleteClick);
  d.Method("btnUpdateClick", &TfrmProdAdmin::btnUpdateClick);
  d.Method("btnImportClick", &TfrmProdAdmin::btnImportClick);
  d.Method("btnExportClick", &TfrmProdAdmin::btnExportClick);
  d.Method("btnCloseClick", &TfrmProdAdmin::btnCloseClick);
  d.Field("Label1", &TfrmProdAdmin::Label1);
  d.Field("edtSearch", &TfrmProdAdmin::edtSearch);
  d.Field("btnSearch", &TfrmProdAdmin::btnSearch);
  d.Field("DBGrid1", &TfrmProdAdmin::DBGrid1);
  d.Field("btnImport", &TfrmProdAdmin::btnImport);
  d.Field("btnExport", &TfrmProdAdmin::btnExport);
  d.Field("btnNew", &TfrmProdAdmin::btnNew);
  d.Field("btnEdit", &TfrmProdAdmin::btnEdit);
  d.Field("btnDelete", &TfrmProdAdmin::btnDelete);
  d.Field("btnUpdate", &TfrmProdAdmin::btnUpdate);
  d.Field("btnClose", &TfrmProdAdmin::btnClose);
  d.Field("SaveDialog2", &TfrmProdAdmin::SaveDialog2);
}

TfrmProdAdmin::TfrmProdAdmin(TComponent* owner) : TForm(owner) { frmProdAdmin = this; }

TfrmProdAdmin::~TfrmProdAdmin() {
  if (frmProdAdmin == this) frmProdAdmin = nullptr;
}

void TfrmProdAdmin::FormActivate(TObject*) {
  edtSearch->Clear();
  FocusIfPossible(edtSearch);
}

void TfrmProdAdmin::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  if (key != VK_INSERT || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
  TWinControl* c = ActiveControl();
  if (!c || (c != DBGrid1 && c->Parent() != DBGrid1)) return;
  key = 0;
  btnNewClick(btnNew);
}

void TfrmProdAdmin::edtSearchKeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  btnSearchClick(btnSearch);
}

void TfrmProdAdmin::btnSearchClick(TObject*) {
  SearchTable(edtSearch, DataModule1->tblProduct, "PROD_DESCRIPTION", "Please enter a valid Product Description.",
              "Product Description not found.");
}

void TfrmProdAdmin::btnNewClick(TObject*) {
  RunGuarded([] {
    DataModule1->tblProduct->Insert();
    ShowAppFormModal("frmNewProd");
  });
}

void TfrmProdAdmin::btnEditClick(TObject*) {
  RunGuarded([] {
    TDBEdit* code = frmNewProd ? frmNewProd->DBEdit1 : nullptr;
    if (code) code->SetDBReadOnly(true);
    try {
      DataModule1->tblProduct->Edit();
      ShowAppFormModal("frmNewProd");
    } catch (...) {
      if (code) code->SetDBReadOnly(false);
      throw;
    }
    if (code) code->SetDBReadOnly(false);
  });
}

bool ProductIsUsed(const String& prodCode) {
  auto q = QueryOnDatabaseOf(
      DataModule1->tblProduct,
      "SELECT (SELECT COUNT(*) FROM Line WHERE Prod_Code = :a) + (SELECT COUNT(*) FROM QuoteLine WHERE Prod_Code = :b)");
  q->ParamByName("a")->SetAsString(prodCode);
  q->ParamByName("b")->SetAsString(prodCode);
  q->Open();
  return q->Fields()[0]->AsInteger() > 0;
}

void TfrmProdAdmin::btnDeleteClick(TObject*) {
  if (MessageDlg("Delete selected record?", mtConfirmation, mbYesNo) != mrYes) return;
  RunGuarded([] {
    TTable* t = DataModule1->tblProduct;
    if (t->IsEmpty()) return;
    // Invoice and quote lines join with their product; without it they would drop out of
    // every invoice, quote and total.
    if (ProductIsUsed(t->FieldByName("Prod_Code")->AsString())) {
      MessageDlg("This product is used on invoice or quote lines and cannot be deleted.", mtInformation,
                 TMsgDlgButtons{mbOK});
      return;
    }
    t->Delete();
  });
}

void TfrmProdAdmin::btnUpdateClick(TObject*) { ShowAppFormModal("frmUpdatePrice"); }

void TfrmProdAdmin::btnImportClick(TObject*) { ShowAppFormModal("frmImportProd"); }

void TfrmProdAdmin::btnExportClick(TObject*) { ExportGridAsChosen(SaveDialog2, DBGrid1); }

void TfrmProdAdmin::btnCloseClick(TObject*) {
  DataModule1->tblProduct->Refresh();
  DataModule1->tblProduct->First();
  Close();
}

// Closed any other way (the title bar, Escape), a price typed into the grid and not yet
// posted is abandoned, as in the other edit windows.
void TfrmProdAdmin::FormClose(TObject*, TCloseAction&) {
  RunGuarded([] { CancelPending(DataModule1->tblProduct); });
}

static TClassRegistration prodAdminClass{TfrmProdAdmin::StaticClass()};
