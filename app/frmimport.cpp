#include "app/frmimport.h"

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

void TfrmImport::FormShow(TObject*) {}
void TfrmImport::btnOpenClick(TObject*) {}
void TfrmImport::btnImportClick(TObject*) {}
void TfrmImport::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmImportClass{TfrmImport::StaticClass()};
