#include "report/dialogs/shapedialog.h"

#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"

QM_DEFINE_CLASS(TShapePropertyForm) {
  d.Field("ShapeComboBox", &TShapePropertyForm::ShapeComboBox);
  d.Field("FactorLabel", &TShapePropertyForm::FactorLabel);
  d.Field("FactorEdit", &TShapePropertyForm::FactorEdit);
  d.Field("BrushStyleComboBox", &TShapePropertyForm::BrushStyleComboBox);
  d.Field("BitBtn3", &TShapePropertyForm::BitBtn3);
  d.Field("PenWidthSpinEdit", &TShapePropertyForm::PenWidthSpinEdit);
  d.Field("PenWidthSpinEditUpDown", &TShapePropertyForm::PenWidthSpinEditUpDown);
  d.Field("PenStyleComboBox", &TShapePropertyForm::PenStyleComboBox);
  d.Field("BitBtn4", &TShapePropertyForm::BitBtn4);
  d.Field("PenModeComboBox", &TShapePropertyForm::PenModeComboBox);
}

namespace {

// List order of the shape kinds, with their message keys.
const std::pair<const char*, TQRShapeType> shapeItems[6] = {
    {"ShapeCircle", qrsCircle},          {"ShapeHorizontalLine", qrsHorLine}, {"ShapeRectangle", qrsRectangle},
    {"ShapeLeftRightLines", qrsRightAndLeft}, {"ShapeTopBottomLines", qrsTopAndBottom}, {"ShapeVerticalLine", qrsVertLine}};

String messageText(const TStrings* Messages, const char* Key) {
  String text;
  if (!Messages || !FindRuntimeMessage(Messages, Key, text)) text.clear();
  return text;
}

}  // namespace

TShapePropertyForm::TShapePropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "ShapePropertyForm", "Shape", 90035, 377, 273) {
  AddLabel(this, "Label1", "&Type", 12, 14);
  FactorLabel = AddLabel(this, "FactorLabel", "Round edges factor", 200, 14);
  FactorEdit = Add<TComboBox>(this, "FactorEdit", 300, 10, 65, 21);
  for (const char* f : {"0", "0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9"}) FactorEdit->Items()->Add(f);
  FactorEdit->SetEnabled(false);
  // Wide enough to cover the factor controls, which do nothing.
  ShapeComboBox = Add<TComboBox>(this, "ShapeComboBox", 12, 30, 353, 21);
  ShapeComboBox->SetStyle(csDropDownList);
  ShapeComboBox->BringToFront();

  auto* brush = Add<TGroupBox>(this, "GroupBox1", 8, 60, 361, 55);
  brush->SetCaption("Brush");
  AddLabel(brush, "Label2", "&Style", 10, 24);
  BrushStyleComboBox = Add<TComboBox>(brush, "BrushStyleComboBox", 60, 20, 193, 21);
  BrushStyleComboBox->SetStyle(csDropDownList);
  BitBtn3 = Add<TButton>(brush, "BitBtn3", 270, 18, 80, 25);
  BitBtn3->SetCaption("&Color...");
  BitBtn3->OnClick = [this](TObject*) {
    WorkingColor = BrushColor;
    ColorButtonClick(this);
    BrushColor = WorkingColor;
  };

  auto* pen = Add<TGroupBox>(this, "GroupBox2", 8, 120, 361, 105);
  pen->SetCaption("Pen");
  AddLabel(pen, "Label3", "&Width", 10, 24);
  AddPenWidthEdit(pen, 60, 20, PenWidthSpinEdit, PenWidthSpinEditUpDown);
  AddLabel(pen, "Label4", "St&yle", 10, 50);
  PenStyleComboBox = Add<TComboBox>(pen, "PenStyleComboBox", 60, 46, 193, 21);
  PenStyleComboBox->SetStyle(csDropDownList);
  BitBtn4 = Add<TButton>(pen, "BitBtn4", 270, 18, 80, 25);
  BitBtn4->SetCaption("C&olor...");
  BitBtn4->OnClick = [this](TObject*) {
    WorkingColor = PenColor;
    ColorButtonClick(this);
    PenColor = WorkingColor;
  };
  AddLabel(pen, "Label5", "&Mode", 10, 76);
  PenModeComboBox = Add<TComboBox>(pen, "PenModeComboBox", 60, 72, 193, 21);
  PenModeComboBox->SetStyle(csDropDownList);
}

void TShapePropertyForm::Fill(TQRepDesigner* Designer, TQRDesignShape* Shape) {
  BrushColor = Shape->Brush()->Color();
  PenColor = Shape->Pen()->Color();
  const TStrings* messages = Designer ? Designer->RuntimeMessages() : nullptr;
  ShapeComboBox->Items()->Clear();
  for (int i = 0; i < 6; ++i) {
    ShapeComboBox->Items()->Add(messageText(messages, shapeItems[i].first));
    if (shapeItems[i].second == Shape->Shape()) ShapeComboBox->SetItemIndex(i);
  }
  ShapeComboBox->SetEnabled(!ElementFlag(Designer, Shape, "BlockChange"));
  FillBrushStyleCombo(Shape->Brush(), BrushStyleComboBox, Designer);
  FillPenModeCombo(Shape->Pen(), PenModeComboBox, Designer);
  FillPenStyleCombo(Shape->Pen(), PenStyleComboBox, Designer);
  PenWidthSpinEditUpDown->SetPosition(Shape->Pen()->Width());
}

void TShapePropertyForm::Apply(TQRDesignShape* Shape) {
  Shape->Brush()->SetColor(BrushColor);
  Shape->Pen()->SetColor(PenColor);
  Shape->Pen()->SetWidth(std::max(1, PenWidthSpinEditUpDown->Position()));
  const int i = ShapeComboBox->ItemIndex();
  if (i >= 0 && i < 6) Shape->SetShape(shapeItems[i].second);
  Shape->Brush()->SetStyle(BrushStyleFromCombo(BrushStyleComboBox));
  Shape->Pen()->SetMode(PenModeFromCombo(PenModeComboBox));
  Shape->Pen()->SetStyle(PenStyleFromCombo(PenStyleComboBox));
  Shape->Invalidate();
}

bool EditShapeProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* shape = DynamicAs<TQRDesignShape>(Element);
  if (!shape) return false;
  auto* form = new TShapePropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, shape); },
      [&] { form->Apply(shape); });
}

void PlugShapeDialog() {
  DesignerDialogs().Shape = EditShapeProperties;
}
