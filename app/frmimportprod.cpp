#include "app/frmimportprod.h"

TfrmImportProd* frmImportProd = nullptr;

QM_DEFINE_CLASS(TfrmImportProd) {
  d.Method("FormShow", &TfrmImportProd::FormShow);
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

void TfrmImportProd::FormShow(TObject*) {}
void TfrmImportProd::btnOpenClick(TObject*) {}
void TfrmImportProd::btnImportClick(TObject*) {}
void TfrmImportProd::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmImportProdClass{TfrmImportProd::StaticClass()};
