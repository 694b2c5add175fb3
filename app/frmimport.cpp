#include "app/frmimport.h"

#include "app/apputils.h"
#include "app/csvimport.h"
#include "app/datamodule.h"
#include "app/importui.h"

TfrmImport* frmImport = nullptr;

QM_DEFINE_CLASS(TfrmImport) {
  d.Method("FormShow", &TfrmImport::FormShow);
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
  const std::pair<TComboBox*, const char*> rows[] = {
      {ComboBox1, "Cus_Name"},  {ComboBox2, "Cus_Address1"}, {ComboBox3, "Cus_Address2"},
      {ComboBox4, "Cus_Address3"}, {ComboBox5, "Cus_Web_Address"}, {ComboBox6, "Cus_Email"},
      {ComboBox7, "Cus_Phone"}, {ComboBox8, "Cus_Contact"},  {ComboBox9, "Cus_VAT_No"},
  };
  std::vector<TImportColumn> columns;
  for (auto& [list, field] : rows)
    if (HasColumn(list)) columns.push_back({field, list->Text()});
  try {
    ImportCustomers(DataModule1->tblCustomer, fileName_, columns);
  } catch (const EAbort&) {
    return;
  } catch (const std::exception&) {
    ShowImportFormatError("Remember: Name is a required field.");
    return;
  }
  Close();
}

void TfrmImport::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmImportClass{TfrmImport::StaticClass()};
