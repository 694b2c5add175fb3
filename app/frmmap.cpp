#include "app/frmmap.h"

TfrmMap* frmMap = nullptr;

QM_DEFINE_CLASS(TfrmMap) {
  d.Method("XiButton1Click", &TfrmMap::XiButton1Click);
  d.Field("XiButton1", &TfrmMap::XiButton1);
}

TfrmMap::TfrmMap(TComponent* owner) : TForm(owner) { frmMap = this; }

TfrmMap::~TfrmMap() {
  if (frmMap == this) frmMap = nullptr;
}

void TfrmMap::XiButton1Click(TObject*) { Close(); }

static TClassRegistration mapClass{TfrmMap::StaticClass()};
