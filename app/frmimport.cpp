#include "app/frmimport.h"

#include "app/apputils.h"
#include "app/csvimport.h"
#include "app/datamodule.h"
#include "app/importui.h"

TfrmImport* frmImport = nullptr;

QM_DEFINE_CLASS(TfrmImport) {
  d.Method("FormShow", &TfrmImport::FormShow);
  d.Method("FormCloseQuery", &TfrmImport::FormCloseQuery);
  d.Method("btnOpenClick", &TfrmImport::btnOpenClick);
  d.Method("btnImportClick", &TfrmImport::btnImportClick);
  d.Method("btnCancelClick", &TfrmImport::btnCancelClick);
  d.Field("Label1", &TfrmImport::Label1);
  d.Field("Label2", &TfrmImport::Label2);
  d.Field("btnOpen", &TfrmImport::btnOpen);
  d.Field("ComboBox1", &TfrmImport::ComboBox1);
  d.Field("ComboBox2", &TfrmImport::ComboBox2);
  d.Field("ComboBox3", &TfrmImport::ComboBox3);
  d.Field("ComboBox4", &TfrmImport::ComboBox4);
  d.Field("ComboBox5", &TfrmImport::ComboBox5);
  d.Field("ComboBox6", &TfrmImport::ComboBox6);
  d.Field("ComboBox7", &TfrmImport::ComboBox7);
  d.Field("ComboBox8", &TfrmImport::ComboBox8);
  d.Field("ComboBox9", &TfrmImport::ComboBox9);
  d.Field("btnImport", &TfrmImport::btnImport);
  d.Field("btnCancel", &TfrmImport::btnCancel);
  d.Field("OpenDialog1", &TfrmImport::OpenDialog1);
}

TfrmImport::TfrmImport(TComponent* owner) : TForm(owner) { frmImport = this; }

TfrmImport::~TfrmImport() {
  if (frmImport == this) frmImport = nullptr;
}

void TfrmImport::FormShow(TObject*) {
  ResetImportLists({ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9},
                   btnImport);
}

void TfrmImport::btnOpenClick(TObject*) {
  String file = OpenImportFile(
      OpenDialog1, {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9},
      btnImport);
  if (!file.empty()) fileName_ = file;
}

void TfrmImport::btnImportClick(TObject*) {
  if (!HasColumn(ComboBox1)) {
    MessageDlg("Please select Customer Name Field.", mtInformation, TMsgDlgButtons{mbOK});
    FocusIfPossible(ComboBox1);
    return;
  }
  struct Row {
    TComboBox* list;
    const char* field;
    const char* label;
  };
  const Row rows[] = {
      {ComboBox1, "Cus_Name", "Name"},           {ComboBox2, "Cus_Address1", "Address 1"},
      {ComboBox3, "Cus_Address2", "Address 2"},  {ComboBox4, "Cus_Address3", "Address 3"},
      {ComboBox5, "Cus_Web_Address", "Web Address"}, {ComboBox6, "Cus_Email", "Email"},
      {ComboBox7, "Cus_Phone", "Phone Number"},  {ComboBox8, "Cus_Contact", "Contact Name"},
      {ComboBox9, "Cus_VAT_No", "VAT / Tax Number"},
  };
  std::vector<TImportColumn> columns;
  for (const Row& r : rows) {
    if (HasColumn(r.list)) {
      columns.push_back({r.field, r.list->Text()});
    } else if (!r.list->Text().empty()) {
      // A typed name is no column of the file: say so rather than leave the field empty.
      MessageDlg("Please select " + String(r.label) + " Field from the list, or leave it empty.", mtInformation,
                 TMsgDlgButtons{mbOK});
      FocusIfPossible(r.list);
      return;
    }
  }
  bool done = RunImport({btnOpen, btnImport, btnCancel, ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5,
                         ComboBox6, ComboBox7, ComboBox8, ComboBox9},
                        "Remember: Name is a required field.", [&](const std::function<void(int, int)>& progress) {
                          ImportCustomers(DataModule1->tblCustomer, fileName_, columns, progress);
                        });
  if (done) Close();
}

void TfrmImport::FormCloseQuery(TObject*, bool& canClose) { canClose = !ImportRunning(); }

void TfrmImport::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmImportClass{TfrmImport::StaticClass()};
