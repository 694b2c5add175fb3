#include "report/dialogs/optionsdialog.h"

#include <cmath>

#include "platform/core/sysutils.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrprintable.h"

QM_DEFINE_CLASS(TBlockForm) {
  d.Field("NameEdit", &TBlockForm::NameEdit);
  d.Field("HintLabel", &TBlockForm::HintLabel);
  d.Field("HintEdit", &TBlockForm::HintEdit);
  d.Field("Edit1", &TBlockForm::Edit1);
  d.Field("Edit2", &TBlockForm::Edit2);
  d.Field("Edit3", &TBlockForm::Edit3);
  d.Field("Edit4", &TBlockForm::Edit4);
  d.Field("ChangeCheckBox", &TBlockForm::ChangeCheckBox);
  d.Field("EditCheckBox", &TBlockForm::EditCheckBox);
  d.Field("MoveCheckBox", &TBlockForm::MoveCheckBox);
  d.Field("ResizeCheckBox", &TBlockForm::ResizeCheckBox);
  d.Field("DeleteCheckBox", &TBlockForm::DeleteCheckBox);
  d.Field("GroupBox3", &TBlockForm::GroupBox3);
  d.Field("FixBottomPosCheckBox", &TBlockForm::FixBottomPosCheckBox);
  d.Field("StretchHeightCheckBox", &TBlockForm::StretchHeightCheckBox);
}

TBlockForm::TBlockForm(TComponent* owner) : TElementPropertyForm(owner, "BlockForm", "Options", 90001, 361, 297) {
  AddLabel(this, "Label1", "Name:", 12, 14);
  NameEdit = Add<TEdit>(this, "NameEdit", 60, 10, 289, 21);
  HintLabel = AddLabel(this, "HintLabel", "Hint", 12, 42);
  HintEdit = Add<TEdit>(this, "HintEdit", 60, 38, 289, 21);

  PositionGroupBox = Add<TGroupBox>(this, "PositionGroupBox", 8, 68, 169, 129);
  PositionGroupBox->SetCaption("Position");
  TEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
  const char* names[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
  const char* captions[] = {"Left", "Top", "Width", "Height"};
  for (int i = 0; i < 4; ++i) {
    AddLabel(PositionGroupBox, (String("PositionLabel") + char('1' + i)).c_str(), captions[i], 10, 22 + 26 * i);
    *edits[i] = Add<TEdit>(PositionGroupBox, names[i], 64, 18 + 26 * i, 93, 21);
    (*edits[i])->OnKeyPress = [this](TObject* s, char32_t& k) { PositionKeyPress(s, k); };
  }

  ActionsGroupBox = Add<TGroupBox>(this, "ActionsGroupBox", 184, 68, 169, 129);
  ActionsGroupBox->SetCaption("Actions");
  TCheckBox** boxes[] = {&ChangeCheckBox, &EditCheckBox, &MoveCheckBox, &ResizeCheckBox, &DeleteCheckBox};
  const char* boxNames[] = {"ChangeCheckBox", "EditCheckBox", "MoveCheckBox", "ResizeCheckBox", "DeleteCheckBox"};
  const char* boxCaptions[] = {"no &changing", "no &editing", "no &moving", "no &resizing", "no &deletion"};
  for (int i = 0; i < 5; ++i) {
    *boxes[i] = Add<TCheckBox>(ActionsGroupBox, boxNames[i], 10, 18 + 21 * i, 150, 17);
    (*boxes[i])->SetCaption(boxCaptions[i]);
  }
  MoveCheckBox->OnClick = [this](TObject* s) { MoveCheckBoxClick(s); };
  ResizeCheckBox->OnClick = [this](TObject* s) { ResizeCheckBoxClick(s); };

  GroupBox3 = Add<TGroupBox>(this, "GroupBox3", 8, 202, 345, 55);
  GroupBox3->SetCaption("In design mode:");
  FixBottomPosCheckBox = Add<TCheckBox>(GroupBox3, "FixBottomPosCheckBox", 10, 12, 320, 17);
  FixBottomPosCheckBox->SetCaption("keep position relative to band bottom");
  StretchHeightCheckBox = Add<TCheckBox>(GroupBox3, "StretchHeightCheckBox", 10, 32, 320, 17);
  StretchHeightCheckBox->SetCaption("autostretch height with band");
  // The two switches exclude each other.
  FixBottomPosCheckBox->OnClick = [this](TObject*) {
    if (FixBottomPosCheckBox->State() == cbChecked) StretchHeightCheckBox->SetState(cbUnchecked);
  };
  StretchHeightCheckBox->OnClick = [this](TObject*) {
    if (StretchHeightCheckBox->State() == cbChecked) FixBottomPosCheckBox->SetState(cbUnchecked);
  };
}

void TBlockForm::MoveCheckBoxClick(TObject*) {
  Edit1->SetEnabled(MoveCheckBox->State() != cbChecked);
  Edit2->SetEnabled(MoveCheckBox->State() != cbChecked);
}

void TBlockForm::ResizeCheckBoxClick(TObject*) {
  Edit3->SetEnabled(ResizeCheckBox->State() != cbChecked);
  Edit4->SetEnabled(ResizeCheckBox->State() != cbChecked);
}

void TBlockForm::PositionKeyPress(TObject*, char32_t& Key) {
  if (Key <= 32) return;
  if ((Key >= U'0' && Key <= U'9') || Key == LocaleDecimalSeparator()) return;
  Key = 0;
}

namespace {

const char* const flagNames[5] = {"BlockDelete", "BlockChange", "BlockEdit", "BlockMove", "BlockResize"};

// Every "[Old." of the script becomes "[New.", also after the start of a line: a reference left
// behind would no longer find the renamed element.
void renameScriptReferences(TStrings* Lines, const String& OldName, const String& NewName) {
  const String from = "[" + OldName + ".", to = "[" + NewName + ".";
  for (int i = 0; i < Lines->Count(); ++i) {
    String line = (*Lines)[i];
    bool changed = false;
    for (size_t at = line.find(from); at != String::npos; at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
      changed = true;
    }
    if (changed) Lines->Put(i, line);
  }
}

String formatPosition(double v) { return FloatToStrF(v, ffFixed, 15, 2); }

// One position value: absent (edit empty or unchanged), or the number typed.
struct PositionValue {
  bool given = false;
  double value = 0;
};

}  // namespace

bool EditElementOptionsDialog(TQRepDesigner* Designer, TControl* Element) {
  if (!Designer || !Element) return false;
  const std::vector<TControl*> selection = Designer->GetSelectionList();
  const bool single = selection.size() <= 1;
  auto* form = new TBlockForm(Designer);
  TCheckBox* flagBoxes[5] = {form->DeleteCheckBox, form->ChangeCheckBox, form->EditCheckBox, form->MoveCheckBox,
                             form->ResizeCheckBox};
  TEdit* edits[4] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4};
  String shown[4];

  auto fill = [&] {
    form->GroupBox3->SetCaption("");
    const bool hasHint = HasProperty(Element, "Hint");
    if (hasHint) {
      String hint;
      GetStringProperty(Element, "Hint", hint);
      form->HintEdit->SetText(hint);
    }
    form->HintEdit->SetEnabled(hasHint);
    form->HintLabel->SetEnabled(hasHint);
    const bool band = Element->Is<TQRCustomBand>();
    if (band) {
      form->FixBottomPosCheckBox->SetEnabled(false);
      form->StretchHeightCheckBox->SetEnabled(false);
    }
    if (!Designer->AllowBlockEdit) {
      form->NameEdit->SetEnabled(false);
      for (TCheckBox* b : flagBoxes) b->SetEnabled(false);
    }
    for (TEdit* e : edits) e->SetText("");
    if (ElementFlag(Designer, Element, "BlockMove")) {
      form->Edit1->SetEnabled(false);
      form->Edit2->SetEnabled(false);
    }
    if (ElementFlag(Designer, Element, "BlockResize")) {
      form->Edit3->SetEnabled(false);
      form->Edit4->SetEnabled(false);
    }
    if (!single) {
      form->NameEdit->SetText("");
      form->NameEdit->SetEnabled(false);
      // Undecided until the user ticks or clears a box: only those are written.
      for (TCheckBox* b : flagBoxes) {
        b->AllowGrayed = true;
        b->SetState(cbGrayed);
      }
      for (TCheckBox* b : {form->FixBottomPosCheckBox, form->StretchHeightCheckBox}) {
        b->AllowGrayed = true;
        b->SetState(cbGrayed);
      }
      return;
    }
    form->NameEdit->SetText(Element->Name());
    for (int i = 0; i < 5; ++i) flagBoxes[i]->SetChecked(ElementFlag(Designer, Element, flagNames[i]));
    const bool hasFix = HasProperty(Element, "FixBottomPosition");
    const bool hasStretch = HasProperty(Element, "StretchHeightWithBand");
    form->FixBottomPosCheckBox->SetChecked(GetBoolProperty(Element, "FixBottomPosition"));
    form->StretchHeightCheckBox->SetChecked(GetBoolProperty(Element, "StretchHeightWithBand"));
    form->FixBottomPosCheckBox->SetEnabled(hasFix);
    form->StretchHeightCheckBox->SetEnabled(hasStretch);
    if (auto* p = DynamicAs<TQRPrintable>(Element)) {
      const double values[4] = {p->Size()->Left(), p->Size()->Top(), p->Size()->Width(), p->Size()->Height()};
      for (int i = 0; i < 4; ++i) edits[i]->SetText(shown[i] = formatPosition(values[i]));
    } else if (auto* b = DynamicAs<TQRCustomBand>(Element)) {
      for (int i = 0; i < 3; ++i) edits[i]->SetEnabled(false);
      edits[3]->SetText(shown[3] = formatPosition(b->Size()->Height()));
    }
  };

  const bool mayRename = single && !SameText(Element->Name(), "RowSpace") && !SameText(Element->Name(), "LabelBand");
  // Every typed number is read before anything moves, so a bad one moves nothing. An edit left
  // as the fill showed it is not written back (its two decimals would shift the element).
  PositionValue position[4];
  form->OnValidate = [&] {
    const String name = form->NameEdit->Text();
    if (mayRename && name != Element->Name()) {
      TComponent* held = Element->Owner() ? Element->Owner()->FindComponent(name) : nullptr;
      if ((!name.empty() && !IsValidIdent(name)) || (held && held != Element))
        return form->Refuse(form->NameEdit, GetRuntimeMessage(Designer->RuntimeMessages(), "Invalid componentname"));
    }
    const char* captions[4] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
      position[i] = {};
      const String text = Trim(edits[i]->Text());
      if (text.empty() || text == shown[i]) continue;
      double v = 0;
      if (!TryStrToFloat(text, v) || !std::isfinite(v) || v < 0)
        return form->Refuse(edits[i],
                            "\"" + String(captions[i]) + "\": Invalid top, left, width or height value!");
      position[i] = {true, v};
    }
    return true;
  };

  auto apply = [&] {
    SetStringProperty(Element, "Hint", form->HintEdit->Text());
    if (mayRename && form->NameEdit->Text() != Element->Name()) {
      const String oldName = Element->Name();
      Element->SetName(form->NameEdit->Text());
      if (Designer->QReport()) renameScriptReferences(Designer->QReport()->Script(), oldName, Element->Name());
    }

    const std::vector<TControl*> targets = single ? std::vector<TControl*>{Element} : selection;
    for (TControl* c : targets) {
      for (auto [box, prop] : {std::pair{form->FixBottomPosCheckBox, "FixBottomPosition"},
                               {form->StretchHeightCheckBox, "StretchHeightWithBand"}})
        if (box->State() != cbGrayed) SetBoolProperty(c, prop, box->State() == cbChecked);
      if (Designer->AllowBlockEdit || single)
        for (int i = 0; i < 5; ++i)
          if (flagBoxes[i]->State() != cbGrayed) SetElementFlag(Designer, c, flagNames[i], flagBoxes[i]->Checked());
      // Elements that may not move or be resized keep their place or size.
      const bool mayMove = !ElementFlag(Designer, c, "BlockMove");
      const bool mayResize = !ElementFlag(Designer, c, "BlockResize");
      if (auto* p = DynamicAs<TQRPrintable>(c)) {
        TQRPrintableSize* s = p->Size();
        if (mayMove && position[0].given) s->SetLeft(position[0].value);
        if (mayMove && position[1].given) s->SetTop(position[1].value);
        if (mayResize && position[2].given) s->SetWidth(position[2].value);
        if (mayResize && position[3].given) s->SetHeight(position[3].value);
      } else if (auto* b = DynamicAs<TQRCustomBand>(c)) {
        if (mayResize && position[3].given) b->Size()->SetHeight(position[3].value);
      }
      if (c->Is<TQRCustomBand>()) c->Invalidate();
    }

    if (single) {
      Designer->ClearSelectionSilently();
      Designer->AddToSelection(Element);
    } else {
      Designer->UpdateSelectionState();
    }
  };
  return RunPropertyForm(Designer, form, fill, apply);
}

void PlugOptionsDialog() {
  DesignerDialogs().ElementOptions = EditElementOptionsDialog;
}
