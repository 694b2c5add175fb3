#include "report/dialogs/memodialog.h"

#include "platform/forms/clipbrd.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexprbuilder.h"

QM_DEFINE_CLASS(TMemoPropertyForm) {
  d.Field("LinesMemo", &TMemoPropertyForm::LinesMemo);
  d.Field("ExpressionButton", &TMemoPropertyForm::ExpressionButton);
  d.Field("RemoveEmptyLineButton", &TMemoPropertyForm::RemoveEmptyLineButton);
  d.Field("AlignmentComboBox", &TMemoPropertyForm::AlignmentComboBox);
  d.Field("ColorBitBtn", &TMemoPropertyForm::ColorBitBtn);
  d.Field("FontButton", &TMemoPropertyForm::FontButton);
  d.Field("WordWrapCheckBox", &TMemoPropertyForm::WordWrapCheckBox);
  d.Field("AutosizeCheckBox", &TMemoPropertyForm::AutosizeCheckBox);
  d.Field("AutoStretchCheckBox", &TMemoPropertyForm::AutoStretchCheckBox);
}

String ToggleRemoveEmptyLine(const String& Line) {
  return Line.starts_with("%DEL") ? Line.substr(4) : "%DEL" + Line;
}

TMemoPropertyForm::TMemoPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "MemoPropertyForm", "Memo", 90030, 473, 321) {
  SetBorderStyle(bsSizeable);
  LinesMemo = Add<TMemo>(this, "LinesMemo", 8, 8, 457, 177);
  LinesMemo->SetScrollBars(ssHorizontal);
  LinesMemo->SetWordWrap(false);
  ExpressionButton = Add<TButton>(this, "ExpressionButton", 8, 192, 121, 25);
  ExpressionButton->SetCaption("&Expression...");
  ExpressionButton->OnClick = [this](TObject* s) { ExpressionButtonClick(s); };
  RemoveEmptyLineButton = Add<TButton>(this, "RemoveEmptyLineButton", 136, 192, 153, 25);
  RemoveEmptyLineButton->SetCaption("&Remove line if empty");
  RemoveEmptyLineButton->OnClick = [this](TObject* s) { RemoveEmptyLineButtonClick(s); };

  AddLabel(this, "Label1", "&Alignment", 8, 230);
  AlignmentComboBox = Add<TComboBox>(this, "AlignmentComboBox", 80, 226, 113, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
  for (const char* item : {"Left", "Right", "Centered"}) AlignmentComboBox->Items()->Add(item);
  ColorBitBtn = Add<TButton>(this, "ColorBitBtn", 304, 224, 75, 25);
  ColorBitBtn->SetCaption("Color...");
  ColorBitBtn->OnClick = [this](TObject* s) {
    ColorButtonClick(s);
    LinesMemo->SetColor(WorkingColor);
  };
  FontButton = Add<TButton>(this, "FontButton", 388, 224, 75, 25);
  FontButton->SetCaption("&Font...");
  FontButton->OnClick = [this](TObject* s) {
    FontButtonClick(s);
    LinesMemo->SetFont(WorkingFont());
  };
  WordWrapCheckBox = Add<TCheckBox>(this, "WordWrapCheckBox", 8, 258, 150, 17);
  WordWrapCheckBox->SetCaption("Automatic word-wrap");
  AutosizeCheckBox = Add<TCheckBox>(this, "AutosizeCheckBox", 160, 258, 130, 17);
  AutosizeCheckBox->SetCaption("Autosize width");
  AutoStretchCheckBox = Add<TCheckBox>(this, "AutoStretchCheckBox", 296, 258, 150, 17);
  AutoStretchCheckBox->SetCaption("Autostretch height");
}

void TMemoPropertyForm::Fill(TQRepDesigner* D, TQRDesignMemo* Memo) {
  Designer = D;
  LinesMemo->Lines()->Assign(Memo->Lines());
  WordWrapCheckBox->SetChecked(Memo->WordWrap());
  FillAlignmentCombo(AlignmentComboBox, Memo->Alignment());
  WorkingFont()->Assign(Memo->Font());
  WorkingColor = Memo->Color();
  AutosizeCheckBox->SetChecked(Memo->AutoSize());
  if (Memo->Parent() && Memo->Parent()->Is<TQRCustomBand>()) {
    AutoStretchCheckBox->SetChecked(Memo->AutoStretch());
    return;
  }
  // Only a band stretches; a memo on the report itself loses the setting at once.
  if (Memo->AutoStretch())
    KeptElementWrite(Designer, Memo, [](TControl* c) {
      if (auto* m = DynamicAs<TQRDesignMemo>(c)) m->SetAutoStretch(false);
    });
  AutoStretchCheckBox->SetChecked(false);
  AutoStretchCheckBox->SetEnabled(false);
}

void TMemoPropertyForm::Apply(TQRDesignMemo* Memo) {
  Memo->SetText("");
  Memo->SetAutoSize(false);
  Memo->SetLines(LinesMemo->Lines());
  Memo->SetWordWrap(WordWrapCheckBox->Checked());
  TAlignment alignment;
  if (ReadAlignment(AlignmentComboBox, alignment)) Memo->SetAlignment(alignment);
  ApplyWorkingFont(Memo);
  Memo->SetColor(WorkingColor);
  Memo->SetAutoSize(AutosizeCheckBox->Checked());
  Memo->SetAutoStretch(AutoStretchCheckBox->Checked());
  Memo->SetText("");
  Memo->Invalidate();
}

void TMemoPropertyForm::ExpressionButtonClick(TObject*) {
  // The selection reaches the builder through the clipboard, and the result comes back that way,
  // replacing the selection as a paste does.
  Clipboard()->SetAsText("");
  LinesMemo->CopyToClipboard();
  String expression = Clipboard()->AsText();
  if (!ExecuteExpressionBuilder("", expression, Designer, nullptr, nullptr) || expression.empty()) return;
  if (IsNonStringExpression(expression, Designer ? Designer->QReport() : nullptr))
    expression = "STR(" + expression + ")";
  Clipboard()->SetAsText("%%" + expression + "%%");
  LinesMemo->PasteFromClipboard();
}

void TMemoPropertyForm::RemoveEmptyLineButtonClick(TObject*) {
  // The line that holds the start of the selection.
  LinesMemo->SetSelStart(LinesMemo->SelStart());
  const int line = LinesMemo->CaretLine();
  TStrings* lines = LinesMemo->Lines();
  if (line >= 0 && line < lines->Count()) lines->Put(line, ToggleRemoveEmptyLine((*lines)[line]));
  if (LinesMemo->CanFocus()) LinesMemo->SetFocus();
}

bool EditMemoProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* memo = DynamicAs<TQRDesignMemo>(Element);
  if (!memo) return false;
  auto* form = new TMemoPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, memo); },
      [&] { form->Apply(memo); });
}

void PlugMemoDialog() {
  DesignerDialogs().Memo = EditMemoProperties;
}
