#include "report/dialogs/labeldialog.h"

#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"

QM_DEFINE_CLASS(TLabelPropertyForm) {
  d.Field("GroupBox1", &TLabelPropertyForm::GroupBox1);
  d.Field("LabelCaptionEdit", &TLabelPropertyForm::LabelCaptionEdit);
  d.Field("DegreeEdit", &TLabelPropertyForm::DegreeEdit);
  d.Field("DegreeEditUpDown", &TLabelPropertyForm::DegreeEditUpDown);
  d.Field("Button2", &TLabelPropertyForm::Button2);
  d.Field("Button1", &TLabelPropertyForm::Button1);
  d.Field("AlignmentComboBox", &TLabelPropertyForm::AlignmentComboBox);
  d.Field("AutoSizeCheckbox", &TLabelPropertyForm::AutoSizeCheckbox);
  d.Field("WordWrapCheckBox", &TLabelPropertyForm::WordWrapCheckBox);
  d.Field("TransparentCheckBox", &TLabelPropertyForm::TransparentCheckBox);
  d.Field("AutoStretchCheckbox", &TLabelPropertyForm::AutoStretchCheckbox);
}

TLabelPropertyForm::TLabelPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "LabelPropertyForm", "Label", 90029, 353, 241) {
  GroupBox1 = Add<TGroupBox>(this, "GroupBox1", 8, 8, 337, 49);
  LabelCaptionEdit = Add<TEdit>(GroupBox1, "LabelCaptionEdit", 10, 18, 317, 21);

  AddLabel(this, "Label1", "Rotation", 12, 70);
  DegreeEdit = Add<TEdit>(this, "DegreeEdit", 72, 66, 49, 21);
  DegreeEdit->OnKeyPress = [](TObject*, char32_t& key) { FilterDegreeKey(key); };
  DegreeEditUpDown = Add<TUpDown>(this, "DegreeEditUpDown", 121, 66, 16, 21);
  DegreeEditUpDown->OnClick = [this](TObject*, TUDBtnType b) { StepDegreeEdit(DegreeEdit, b); };
  AddLabel(this, "Label2", "Degrees", 142, 70);
  Button2 = Add<TButton>(this, "Button2", 190, 64, 75, 25);
  Button2->SetCaption("&Font...");
  Button2->OnClick = [this](TObject* s) { FontButtonClick(s); };
  Button1 = Add<TButton>(this, "Button1", 270, 64, 75, 25);
  Button1->SetCaption("&Color...");
  Button1->OnClick = [this](TObject* s) { ColorButtonClick(s); };

  AddLabel(this, "Label3", "&Alignment", 12, 102);
  AlignmentComboBox = Add<TComboBox>(this, "AlignmentComboBox", 72, 98, 113, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
  for (const char* item : {"Left", "Right", "Centered"}) AlignmentComboBox->Items()->Add(item);

  AutoSizeCheckbox = Add<TCheckBox>(this, "AutoSizeCheckbox", 12, 130, 160, 17);
  AutoSizeCheckbox->SetCaption("Autosize width");
  WordWrapCheckBox = Add<TCheckBox>(this, "WordWrapCheckBox", 12, 150, 160, 17);
  WordWrapCheckBox->SetCaption("Automatic word-wrap");
  TransparentCheckBox = Add<TCheckBox>(this, "TransparentCheckBox", 180, 130, 160, 17);
  TransparentCheckBox->SetCaption("Transparent");
  AutoStretchCheckbox = Add<TCheckBox>(this, "AutoStretchCheckbox", 180, 150, 160, 17);
  AutoStretchCheckbox->SetCaption("Autostretch height");
  // The author opens it to type the caption: the first keys go there and replace the old one.
  SetActiveControl(LabelCaptionEdit);
  OnShow = [this](TObject*) { LabelCaptionEdit->SelectAll(); };
}

void TLabelPropertyForm::Fill(TQRDesignLabel* Label) {
  LabelCaptionEdit->SetText(Label->GetText());
  AutoSizeCheckbox->SetChecked(Label->AutoSize());
  TransparentCheckBox->SetChecked(Label->Transparent());
  WordWrapCheckBox->SetChecked(Label->WordWrap());
  AutoStretchCheckbox->SetChecked(Label->AutoStretch());
  FillAlignmentCombo(AlignmentComboBox, Label->Alignment());
  WorkingFont()->Assign(Label->Font());
  WorkingColor = Label->Color();
  DegreeEdit->SetText(FormatDegree(Label->Degree()));
}

void TLabelPropertyForm::Apply(TQRDesignLabel* Label) {
  Label->SetAutoSize(AutoSizeCheckbox->Checked());
  Label->SetAutoStretch(AutoStretchCheckbox->Checked());
  Label->SetWordWrap(WordWrapCheckBox->Checked());
  Label->SetText(LabelCaptionEdit->Text());
  Label->SetTransparent(TransparentCheckBox->Checked());
  TAlignment alignment;
  if (ReadAlignment(AlignmentComboBox, alignment)) Label->SetAlignment(alignment);
  ApplyWorkingFont(Label);
  Label->SetColor(WorkingColor);
  // After AutoSize: a rotated label does not size itself.
  ApplyDegree(DegreeEdit, Label);
  Label->Invalidate();
}

bool EditLabelProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* label = DynamicAs<TQRDesignLabel>(Element);
  if (!label) return false;
  auto* form = new TLabelPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(label); },
      [&] { form->Apply(label); });
}

void PlugLabelDialog() {
  DesignerDialogs().Label = EditLabelProperties;
}
