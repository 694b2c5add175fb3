#include "app/frmimportprod.h"

#include "app/apputils.h"
#include "app/csvimport.h"
#include "app/datamodule.h"
#include "app/importui.h"

TfrmImportProd* frmImportProd = nullptr;

QM_DEFINE_CLASS(TfrmImportProd) {
  d.Method("FormShow", &TfrmImportProd::FormShow);
  d.Method("FormCloseQuery", &TfrmImportProd::FormCloseQuery);
  d.Method("btnOpenClick", &TfrmImportProd::btnOpenClick);
  d.Method("btnImportClick", &TfrmImportProd::btnImportClick);
  d.Method("btnCancelClick", &TfrmImportProd::btnCancelClick);
  d.Field("Label1", &TfrmImportProd::Label1);
  d.Field("Label2", &TfrmImportProd::Label2);
  d.Field("btnOpen", &TfrmImportProd::btnOpen);
  d.Field("ComboBox1", &TfrmImportProd::ComboBox1);
  d.Field("ComboBox2", &TfrmImportProd::ComboBox2);
  d.Field("ComboBox3", &TfrmImportProd::ComboBox3);
  d.Field("btnImport", &TfrmImportProd::btnImport);
  d.Field("btnCancel", &TfrmImportProd::btnCancel);
  d.Field("OpenDialog1", &TfrmImportProd::OpenDialog1);
}

TfrmImportProd::TfrmImportProd(TComponent* owner) : TForm(owner) { frmImportProd = this; }

TfrmImportProd::~TfrmImportProd() {
  if (frmImportProd == this) frmImportProd = nullptr;
}

void TfrmImportProd::FormShow(TObject*) { ResetImportLists({ComboBox1, ComboBox2, ComboBox3}, btnImport); }

void TfrmImportProd::btnOpenClick(TObject*) {
  String file = OpenImportFile(OpenDialog1, {ComboBox1, ComboBox2, ComboBox3}, btnImport);
  if (!file.empty()) fileName_ = file;
}

void TfrmImportProd::btnImportClick(TObject*) {
  const std::pair<TComboBox*, const char*> required[] = {
      {ComboBox1, "Please select Product Code Field."},
      {ComboBox2, "Please select Product Description Field."},
      {ComboBox3, "Please select Product Price Field."},
  };
  for (auto& [list, notice] : required)
    if (!HasColumn(list)) {
      MessageDlg(notice, mtInformation, TMsgDlgButtons{mbOK});
      FocusIfPossible(list);
      return;
    }
  bool done = RunImport({btnOpen, btnImport, btnCancel, ComboBox1, ComboBox2, ComboBox3},
                        "Remember: All fields are required.", [&](const std::function<void(int, int)>& progress) {
                          ImportProducts(DataModule1->tblProduct, fileName_, ComboBox1->Text(), ComboBox2->Text(),
                                         ComboBox3->Text(), progress);
                        });
  if (done) Close();
}

void TfrmImportProd::FormCloseQuery(TObject*, bool& canClose) { canClose = !ImportRunning(); }

void TfrmImportProd::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmImportProdClass{TfrmImportProd::StaticClass()};
