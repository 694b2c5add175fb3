#include "report/engine/qrlabeleditor.h"

#include <cmath>

namespace {

template <class C>
C* add(TWinControl* parent, TComponent* owner, const char* name, int l, int t, int w, int h) {
  auto* c = new C(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

}  // namespace

QM_DEFINE_CLASS(TQRLabelEditorForm) {
  d.Field("GroupBox1", &TQRLabelEditorForm::GroupBox1);
  d.Field("Label1", &TQRLabelEditorForm::Label1);
  d.Field("Label2", &TQRLabelEditorForm::Label2);
  d.Field("Label3", &TQRLabelEditorForm::Label3);
  d.Field("Value", &TQRLabelEditorForm::Value);
  d.Field("Width", &TQRLabelEditorForm::WidthEdit);
  d.Field("Height", &TQRLabelEditorForm::HeightEdit);
  d.Field("AutoSize", &TQRLabelEditorForm::AutoSize);
  d.Field("Stretch", &TQRLabelEditorForm::Stretch);
  d.Field("Transparent", &TQRLabelEditorForm::Transparent);
  d.Field("OKBtn", &TQRLabelEditorForm::OKBtn);
  d.Field("Button4", &TQRLabelEditorForm::Button4);
  d.Field("FontDialog1", &TQRLabelEditorForm::FontDialog1);
  d.Method("OKBtnClick", &TQRLabelEditorForm::OKBtnClick);
}

TQRLabelEditorForm::TQRLabelEditorForm(TComponent* owner) : TForm(owner) {
  SetName("QRLabelEditorForm");
  SetCaption("Text Settings");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(329);
  SetClientHeight(181);

  GroupBox1 = add<TGroupBox>(this, this, "GroupBox1", 6, 6, 311, 123);
  GroupBox1->SetCaption("Properties");
  Label1 = add<TLabel>(GroupBox1, this, "Label1", 10, 28, 24, 13);
  Label1->SetCaption("Text");
  Label2 = add<TLabel>(GroupBox1, this, "Label2", 10, 58, 28, 13);
  Label2->SetCaption("Width");
  Label3 = add<TLabel>(GroupBox1, this, "Label3", 10, 86, 31, 13);
  Label3->SetCaption("Height");
  Value = add<TEdit>(GroupBox1, this, "Value", 54, 26, 227, 21);
  Value->SetTabOrder(0);
  // Sizes are typed in the report's units, decimals included.
  WidthEdit = add<TMaskEdit>(GroupBox1, this, "Width", 54, 54, 51, 21);
  WidthEdit->SetMaxLength(12);
  WidthEdit->SetTabOrder(1);
  HeightEdit = add<TMaskEdit>(GroupBox1, this, "Height", 54, 82, 51, 21);
  HeightEdit->SetMaxLength(12);
  HeightEdit->SetTabOrder(2);
  AutoSize = add<TCheckBox>(GroupBox1, this, "AutoSize", 182, 52, 95, 17);
  AutoSize->SetCaption("Autosize");
  Stretch = add<TCheckBox>(GroupBox1, this, "Stretch", 182, 72, 97, 17);
  Stretch->SetCaption("Stretch");
  Transparent = add<TCheckBox>(GroupBox1, this, "Transparent", 182, 92, 97, 17);
  Transparent->SetCaption("Transparent");

  OKBtn = add<TButton>(this, this, "OKBtn", 152, 144, 75, 25);
  OKBtn->SetCaption("OK");
  OKBtn->SetDefault(true);
  OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };
  Button4 = add<TButton>(this, this, "Button4", 240, 144, 75, 25);
  Button4->SetCaption("Cancel");
  Button4->Cancel = true;
  Button4->ModalResult = mrCancel;
  FontDialog1 = new TFontDialog(this);
  FontDialog1->SetName("FontDialog1");
}

bool TQRLabelEditorForm::ReadSizes(double& width, double& height) {
  struct Box {
    TMaskEdit* edit;
    const char* what;
    double* value;
  } boxes[] = {{WidthEdit, "width", &width}, {HeightEdit, "height", &height}};
  for (const Box& b : boxes) {
    String text = Trim(b.edit->Text());
    double v = 0;
    if (!TryStrToFloat(text, v) || !std::isfinite(v) || v < 0) {
      MessageDlg("'" + text + "' is not a valid " + b.what + ". Enter a number of 0 or more in the report's units.",
                 mtWarning, {mbOK});
      if (b.edit->CanFocus()) b.edit->SetFocus();
      return false;
    }
    *b.value = v;
  }
  return true;
}

void TQRLabelEditorForm::OKBtnClick(TObject*) {
  double w = 0, h = 0;
  // Bad input keeps the dialog open and changes nothing.
  if (ReadSizes(w, h)) SetModalResult(mrOk);
}

// ---------------------------------------------------------------- TQRLabelEditor

TColor TQRLabelEditor::GetColor() { return Label()->Color(); }
TFont* TQRLabelEditor::GetFont() { return Label()->Font(); }
TClass TQRLabelEditor::ControlClass() { return TQRLabel::StaticClass(); }
void TQRLabelEditor::GetText(String& text) { text = Label()->GetText(); }
void TQRLabelEditor::GetControlName(String& name) { name = "QRLABEL"; }
void TQRLabelEditor::GetDescription(String& text) { text = "Text Control"; }
void TQRLabelEditor::SetColor(TColor value) { Label()->SetColor(value); }
void TQRLabelEditor::SetFont(TFont* value) { Label()->SetFont(value); }
void TQRLabelEditor::SetText(const String& value) { Label()->SetText(value); }

bool TQRLabelEditor::Edit() {
  auto* form = new TQRLabelEditorForm(Application);
  struct FreeForm {
    TQRLabelEditorForm* f;
    ~FreeForm() { f->Free(); }
  } freeForm{form};
  TQRLabel* l = Label();
  String text;
  GetText(text);
  form->Value->SetText(text);
  form->WidthEdit->SetText(FloatToStr(l->Size()->Width()));
  form->HeightEdit->SetText(FloatToStr(l->Size()->Height()));
  form->AutoSize->SetChecked(l->AutoSize());
  form->Stretch->SetChecked(l->AutoStretch());
  form->Transparent->SetChecked(l->Transparent());
  bool ok = form->ShowModal() == mrOk;
  double w = 0, h = 0;
  if (ok && form->ReadSizes(w, h)) {
    SetText(form->Value->Text());
    l->Size()->SetWidth(w);
    l->Size()->SetHeight(h);
    l->SetAutoSizeQuiet(form->AutoSize->Checked());
    l->SetAutoStretch(form->Stretch->Checked());
    l->SetTransparent(form->Transparent->Checked());
    return true;
  }
  return false;
}

TQRPrintableEditorFactory TQRLabel::GetEditorClass() {
  return [](TQRPrintable* p) -> TQRPrintableEditor* { return new TQRLabelEditor(p); };
}
