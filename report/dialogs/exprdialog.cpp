#include "report/dialogs/exprdialog.h"

#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/engine/qrbands.h"

QM_DEFINE_CLASS(TExpressionPropertyForm) {
  d.Field("ExpressionEdit", &TExpressionPropertyForm::ExpressionEdit);
  d.Field("Button5", &TExpressionPropertyForm::Button5);
  d.Field("FormatEdit", &TExpressionPropertyForm::FormatEdit);
  d.Field("MasterComboBox", &TExpressionPropertyForm::MasterComboBox);
  d.Field("ResetCheckBox", &TExpressionPropertyForm::ResetCheckBox);
  d.Field("AutoSizeCheckbox", &TExpressionPropertyForm::AutoSizeCheckbox);
  d.Field("TransparentCheckBox", &TExpressionPropertyForm::TransparentCheckBox);
  d.Field("WordWrapCheckBox", &TExpressionPropertyForm::WordWrapCheckBox);
  d.Field("StretchCheckBox", &TExpressionPropertyForm::StretchCheckBox);
  d.Field("AlignmentComboBox", &TExpressionPropertyForm::AlignmentComboBox);
  d.Field("Button1", &TExpressionPropertyForm::Button1);
  d.Field("Button2", &TExpressionPropertyForm::Button2);
  d.Field("DegreeEdit", &TExpressionPropertyForm::DegreeEdit);
  d.Field("DegreeEditUpDown", &TExpressionPropertyForm::DegreeEditUpDown);
}

TExpressionPropertyForm::TExpressionPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "ExpressionPropertyForm", "Expression field", 90033, 433, 257) {
  AddLabel(this, "Label1", "Expression", 8, 14);
  ExpressionEdit = Add<TEdit>(this, "ExpressionEdit", 80, 10, 313, 21);
  Button5 = Add<TButton>(this, "Button5", 400, 8, 25, 25);
  Button5->SetCaption("...");
  Button5->OnClick = [this](TObject* s) { Button5Click(s); };
  AddLabel(this, "Label2", "Format", 8, 42);
  FormatEdit = Add<TEdit>(this, "FormatEdit", 80, 38, 145, 21);
  AddLabel(this, "Label3", "Master", 232, 42);
  MasterComboBox = Add<TComboBox>(this, "MasterComboBox", 280, 38, 145, 21);
  MasterComboBox->SetStyle(csDropDownList);

  ResetCheckBox = Add<TCheckBox>(this, "ResetCheckBox", 8, 70, 200, 17);
  ResetCheckBox->SetCaption("Reset after print");
  AutoSizeCheckbox = Add<TCheckBox>(this, "AutoSizeCheckbox", 8, 90, 200, 17);
  AutoSizeCheckbox->SetCaption("Autosize width");
  TransparentCheckBox = Add<TCheckBox>(this, "TransparentCheckBox", 8, 110, 200, 17);
  TransparentCheckBox->SetCaption("Transparent");
  WordWrapCheckBox = Add<TCheckBox>(this, "WordWrapCheckBox", 232, 70, 190, 17);
  WordWrapCheckBox->SetCaption("Automatic word-wrap");
  StretchCheckBox = Add<TCheckBox>(this, "StretchCheckBox", 232, 90, 190, 17);
  StretchCheckBox->SetCaption("Autostretch height");

  AddLabel(this, "Label4", "&Alignment", 8, 142);
  AlignmentComboBox = Add<TComboBox>(this, "AlignmentComboBox", 80, 138, 113, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
  for (const char* item : {"Left", "Right", "Centered"}) AlignmentComboBox->Items()->Add(item);
  Button1 = Add<TButton>(this, "Button1", 266, 136, 75, 25);
  Button1->SetCaption("&Color...");
  Button1->OnClick = [this](TObject* s) { ColorButtonClick(s); };
  Button2 = Add<TButton>(this, "Button2", 350, 136, 75, 25);
  Button2->SetCaption("&Font...");
  Button2->OnClick = [this](TObject* s) { FontButtonClick(s); };

  AddLabel(this, "Label5", "Rotation", 8, 178);
  DegreeEdit = Add<TEdit>(this, "DegreeEdit", 80, 174, 49, 21);
  DegreeEdit->SetMaxLength(4);
  DegreeEdit->OnKeyPress = [](TObject*, char32_t& key) { FilterDegreeKey(key); };
  DegreeEditUpDown = Add<TUpDown>(this, "DegreeEditUpDown", 129, 174, 16, 21);
  DegreeEditUpDown->OnClick = [this](TObject*, TUDBtnType b) { StepDegreeEdit(DegreeEdit, b); };
  AddLabel(this, "Label6", "Degrees", 150, 178);
}

void TExpressionPropertyForm::Fill(TQRepDesigner* D, TQRDesignExpr* Element) {
  Designer = D;
  ExpressionEdit->SetText(Element->Expression());
  AutoSizeCheckbox->SetChecked(Element->AutoSize());
  StretchCheckBox->SetChecked(Element->AutoStretch());
  TransparentCheckBox->SetChecked(Element->Transparent());
  WordWrapCheckBox->SetChecked(Element->WordWrap());
  ResetCheckBox->SetChecked(Element->ResetAfterPrint);
  FillAlignmentCombo(AlignmentComboBox, Element->Alignment());
  WorkingFont()->Assign(Element->Font());
  WorkingColor = Element->Color();

  TStrings* items = MasterComboBox->Items();
  items->Clear();
  Masters.clear();
  String none;
  if (!Designer || !FindRuntimeMessage(Designer->RuntimeMessages(), "None", none)) none = "(NONE)";
  items->Add(none);
  Masters.push_back(nullptr);
  MasterComboBox->SetItemIndex(0);
  if (TDesignQuillReport* report = Designer ? Designer->QReport() : nullptr) {
    items->Add(report->DataSet() ? report->DataSet()->Name() : String("Report"));
    Masters.push_back(report);
    if (Element->Master() == report) MasterComboBox->SetItemIndex(1);
    for (int i = 0; i < report->ControlCount(); ++i)
      if (auto* band = DynamicAs<TQRSubDetail>(report->Controls(i))) {
        items->Add(band->Name());
        Masters.push_back(band);
        if (Element->Master() == band) MasterComboBox->SetItemIndex(items->Count() - 1);
      }
  }
  FormatEdit->SetText(Element->Mask());
  DegreeEdit->SetText(FormatDegree(Element->Degree()));
}

void TExpressionPropertyForm::Apply(TQRDesignExpr* Element) {
  Element->SetMask(FormatEdit->Text());
  const int i = MasterComboBox->ItemIndex();
  Element->SetMaster(i > 0 && i < int(Masters.size()) ? Masters[size_t(i)] : nullptr);
  Element->SetExpression(ExpressionEdit->Text());
  Element->ShowExpressionAsCaption();
  Element->SetAutoStretch(StretchCheckBox->Checked());
  Element->ResetAfterPrint = ResetCheckBox->Checked();
  Element->SetWordWrap(WordWrapCheckBox->Checked());
  Element->SetAutoSize(AutoSizeCheckbox->Checked());
  Element->SetTransparent(TransparentCheckBox->Checked());
  TAlignment alignment;
  if (ReadAlignment(AlignmentComboBox, alignment)) Element->SetAlignment(alignment);
  ApplyWorkingFont(Element);
  Element->SetColor(WorkingColor);
  // Last: a rotated element does not size itself.
  ApplyDegree(DegreeEdit, Element);
  Element->Invalidate();
}

void TExpressionPropertyForm::Button5Click(TObject*) {
  String expression = ExpressionEdit->Text();
  if (ExecuteExpressionBuilder("", expression, Designer, nullptr, nullptr)) ExpressionEdit->SetText(expression);
}

bool EditExpressionProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* expr = DynamicAs<TQRDesignExpr>(Element);
  if (!expr) return false;
  auto* form = new TExpressionPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, expr); },
      [&] { form->Apply(expr); });
}

void PlugExpressionDialog() {
  DesignerDialogs().Expression = EditExpressionProperties;
}
