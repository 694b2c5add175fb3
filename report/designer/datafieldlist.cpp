#include "report/designer/datafieldlist.h"

#include <algorithm>

#include "platform/graphics/graphics.h"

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

namespace {
// Room for a window manager's icon and three buttons beside the title, and for its frame, at
// this screen's 96 pixels per inch; a manager's title font may be a quarter wider than the one
// measured here.
constexpr int kTitleBarRoom = 128;
constexpr int kDefaultWidth = 160;
}  // namespace

int TDatafieldListform::TitleWidth(const String& Title) {
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  return measure.Canvas()->TextWidth(Title) * 5 / 4 + kTitleBarRoom;
}

void TDatafieldListform::SetText(const String& s) {
  TForm::SetText(s);
  const int width = std::max(kDefaultWidth, TitleWidth(s));
  Constraints()->SetMinWidth(width);
}
