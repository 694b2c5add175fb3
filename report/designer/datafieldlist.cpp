#include "report/designer/datafieldlist.h"

QM_DEFINE_CLASS(TDatafieldListform) { d.Field("DatafieldListbox", &TDatafieldListform::DatafieldListbox); }

TDatafieldListform::TDatafieldListform(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsSizeToolWin);
  SetBorderIcons({biSystemMenu});
  SetFormStyle(fsStayOnTop);
  SetBounds(587, 0, 160, 427);
  DatafieldListbox = new TTreeView(this);
  DatafieldListbox->SetName("DatafieldListbox");
  DatafieldListbox->SetParent(this);
  DatafieldListbox->SetAlign(alClient);
  DatafieldListbox->DragMode = dmAutomatic;
  DatafieldListbox->SetIndent(19);
  // A click on the window or its list, or its activation, brings it in front of the designer.
  OnClick = [this](TObject*) { BringToFront(); };
  OnActivate = [this](TObject*) { BringToFront(); };
  DatafieldListbox->OnClick = [this](TObject*) { BringToFront(); };
}
