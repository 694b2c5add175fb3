#include "report/designer/qrdoptionsform.h"

#include <memory>

#include "platform/forms/comctrls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/quillrep.h"

QM_DEFINE_CLASS(TQRDOptionsForm) {
  d.Method("BandnameFontButtonClick", &TQRDOptionsForm::BandnameFontButtonClick);
  d.Method("BitBtn7Click", &TQRDOptionsForm::BitBtn7Click);
  d.Method("NumberEditKeyPress", &TQRDOptionsForm::NumberEditKeyPress);
  d.Field("RulerCheckBox", &TQRDOptionsForm::RulerCheckBox);
  d.Field("UnitsComboBox", &TQRDOptionsForm::UnitsComboBox);
  d.Field("BandnameCheckBox", &TQRDOptionsForm::BandnameCheckBox);
  d.Field("BandnameFontButton", &TQRDOptionsForm::BandnameFontButton);
  d.Field("GridXEdit", &TQRDOptionsForm::GridXEdit);
  d.Field("GridYEdit", &TQRDOptionsForm::GridYEdit);
  d.Field("KeyXEdit", &TQRDOptionsForm::KeyXEdit);
  d.Field("KeyYEdit", &TQRDOptionsForm::KeyYEdit);
  d.Field("GridXUpDown", &TQRDOptionsForm::GridXUpDown);
  d.Field("GridYUpDown", &TQRDOptionsForm::GridYUpDown);
  d.Field("KeyXUpDown", &TQRDOptionsForm::KeyXUpDown);
  d.Field("KeyYUpDown", &TQRDOptionsForm::KeyYUpDown);
  d.Field("FrameCheckBox", &TQRDOptionsForm::FrameCheckBox);
  d.Field("StyleRadioGroup", &TQRDOptionsForm::StyleRadioGroup);
  d.Field("BitBtn7", &TQRDOptionsForm::BitBtn7);
  d.Field("FontDialog1", &TQRDOptionsForm::FontDialog1);
  d.Field("ColorDialog1", &TQRDOptionsForm::ColorDialog1);
}

static TClassRegistration reg{TQRDOptionsForm::StaticClass()};

namespace {

// The units and line styles the lists offer, by position.
const TQRUnit ListedUnits[] = {TQRUnit::MM, TQRUnit::Inches, TQRUnit::Characters};
const TPenStyle ListedStyles[] = {psSolid, psDash, psDot};

template <class T, size_t N>
int indexIn(const T (&list)[N], T value) {
  for (size_t i = 0; i < N; ++i)
    if (list[i] == value) return int(i);
  return -1;
}

}  // namespace

void TQRDOptionsForm::AfterConstruction() {
  TForm::AfterConstruction();
  TranslateForm(this, "OptionsForm");
}

void TQRDOptionsForm::Fill(TQuillRep* Report, TQRepDesigner* Designer) {
  BandnameCheckBox->SetChecked(Designer->ShowBandNames());
  FontDialog1->SetFont(Designer->BandNameFont());
  FrameCheckBox->SetChecked(Designer->ShowComponentFrames);
  GridXUpDown->SetPosition(Designer->GridSizeX);
  GridYUpDown->SetPosition(Designer->GridSizeY);
  KeyXUpDown->SetPosition(Designer->KeyboardMoveX);
  KeyYUpDown->SetPosition(Designer->KeyboardMoveY);
  StyleRadioGroup->SetItemIndex(indexIn(ListedStyles, Designer->ComponentFrameStyle));
  RulerCheckBox->SetChecked(Report->Page()->Ruler());
  UnitsComboBox->SetItemIndex(indexIn(ListedUnits, Report->Units()));
  FrameColor = Designer->ComponentFrameColor;
}

void TQRDOptionsForm::Apply(TQuillRep* Report, TQRepDesigner* Designer) {
  Report->Page()->SetRuler(RulerCheckBox->Checked());
  // Units and a line style the lists do not offer stay as they are unless one is chosen.
  int unit = UnitsComboBox->ItemIndex();
  if (unit >= 0 && unit < int(std::size(ListedUnits))) Report->SetUnits(ListedUnits[unit]);
  Designer->SetBandNameFont(FontDialog1->Font());
  Designer->GridSizeX = GridXUpDown->Position();
  Designer->GridSizeY = GridYUpDown->Position();
  Designer->KeyboardMoveX = KeyXUpDown->Position();
  Designer->KeyboardMoveY = KeyYUpDown->Position();
  Designer->ComponentFrameColor = FrameColor;
  Designer->SetShowBandNames(BandnameCheckBox->Checked());
  Designer->ShowComponentFrames = FrameCheckBox->Checked();
  int style = StyleRadioGroup->ItemIndex();
  if (style >= 0 && style < int(std::size(ListedStyles))) Designer->ComponentFrameStyle = ListedStyles[style];
}

void TQRDOptionsForm::BandnameFontButtonClick(TObject*) { FontDialog1->Execute(); }

void TQRDOptionsForm::BitBtn7Click(TObject*) {
  ColorDialog1->Color = FrameColor;
  if (ColorDialog1->Execute()) FrameColor = ColorDialog1->Color;
}

void TQRDOptionsForm::NumberEditKeyPress(TObject*, char32_t& Key) {
  // Digits, and the editing keys (Backspace) so a digit can be taken back.
  if ((Key < U'0' || Key > U'9') && Key >= U' ') Key = 0;
}

void EditDesignerOptions(TQuillRep* Report, TQRepDesigner* Designer) {
  if (!Report || !Designer) return;
  std::unique_ptr<TQRDOptionsForm> form(new TQRDOptionsForm(Report->Owner()));
  form->AfterConstruction();
  form->Fill(Report, Designer);
  if (form->ShowModal() != mrOk) return;
  form->Apply(Report, Designer);
  if (auto* owner = DynamicAs<TCustomForm>(Designer->Owner()))
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* c = DynamicAs<TControl>(owner->Components(i))) c->Invalidate();
}
