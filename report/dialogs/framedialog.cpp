#include "report/dialogs/framedialog.h"

#include "report/designer/qrepdesigner.h"
#include "report/dialogs/dialogplugs.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrframe.h"
#include "report/engine/qrprintable.h"

QM_DEFINE_CLASS(TFramePropertyForm) {
  d.Field("FrameGroupBox", &TFramePropertyForm::FrameGroupBox);
  d.Field("TopCheckBox", &TFramePropertyForm::TopCheckBox);
  d.Field("BottomCheckBox", &TFramePropertyForm::BottomCheckBox);
  d.Field("LeftCheckBox", &TFramePropertyForm::LeftCheckBox);
  d.Field("RightCheckBox", &TFramePropertyForm::RightCheckBox);
  d.Field("PenWidthSpinEdit", &TFramePropertyForm::PenWidthSpinEdit);
  d.Field("PenWidthSpinEditUpDown", &TFramePropertyForm::PenWidthSpinEditUpDown);
  d.Field("PenStyleComboBox", &TFramePropertyForm::PenStyleComboBox);
  d.Field("BitBtn7", &TFramePropertyForm::BitBtn7);
}

TFramePropertyForm::TFramePropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "FramePropertyForm", "Frame", 90001, 297, 205) {
  // The frame dialog may be sized.
  SetBorderStyle(bsSizeable);
  FrameGroupBox = Add<TGroupBox>(this, "FrameGroupBox", 8, 8, 281, 153);
  FrameGroupBox->SetCaption("");
  AddLabel(FrameGroupBox, "Label1", "Lines", 12, 20);
  TopCheckBox = Add<TCheckBox>(FrameGroupBox, "TopCheckBox", 60, 18, 90, 17);
  TopCheckBox->SetCaption("&Top");
  BottomCheckBox = Add<TCheckBox>(FrameGroupBox, "BottomCheckBox", 60, 38, 90, 17);
  BottomCheckBox->SetCaption("&Bottom");
  LeftCheckBox = Add<TCheckBox>(FrameGroupBox, "LeftCheckBox", 160, 18, 90, 17);
  LeftCheckBox->SetCaption("&Left");
  RightCheckBox = Add<TCheckBox>(FrameGroupBox, "RightCheckBox", 160, 38, 90, 17);
  RightCheckBox->SetCaption("&Right");
  AddLabel(FrameGroupBox, "Label2", "&Width", 12, 72);
  AddPenWidthEdit(FrameGroupBox, 60, 68, PenWidthSpinEdit, PenWidthSpinEditUpDown);
  AddLabel(FrameGroupBox, "Label3", "Style", 12, 102);
  PenStyleComboBox = Add<TComboBox>(FrameGroupBox, "PenStyleComboBox", 60, 98, 129, 21);
  PenStyleComboBox->SetStyle(csDropDownList);
  BitBtn7 = Add<TButton>(FrameGroupBox, "BitBtn7", 196, 96, 75, 25);
  BitBtn7->SetCaption("&Color...");
  BitBtn7->OnClick = [this](TObject* s) { ColorButtonClick(s); };
}

void TFramePropertyForm::Fill(TQRFrame* Frame, const TStrings* Messages) {
  TopCheckBox->SetChecked(Frame->DrawTop());
  BottomCheckBox->SetChecked(Frame->DrawBottom());
  LeftCheckBox->SetChecked(Frame->DrawLeft());
  RightCheckBox->SetChecked(Frame->DrawRight());
  PenWidthSpinEditUpDown->SetPosition(Frame->Width());
  WorkingColor = Frame->Color();
  FillPenStyleCombo(PenStyleComboBox, Messages, Frame->Style());
}

void TFramePropertyForm::Apply(TQRFrame* Frame) {
  Frame->SetDrawTop(TopCheckBox->Checked());
  Frame->SetDrawBottom(BottomCheckBox->Checked());
  Frame->SetDrawLeft(LeftCheckBox->Checked());
  Frame->SetDrawRight(RightCheckBox->Checked());
  // The up-down keeps a typed "0" at its lower limit, so no frame gets a width of 0.
  Frame->SetWidth(std::max(1, PenWidthSpinEditUpDown->Position()));
  Frame->SetColor(WorkingColor);
  TPenStyle style;
  if (ReadPenStyle(PenStyleComboBox, style)) Frame->SetStyle(style);
}

TQRFrame* ElementFrame(TControl* Element) {
  if (auto* panel = DynamicAs<TQRBasePanel>(Element)) return panel->Frame();
  if (auto* printable = DynamicAs<TQRPrintable>(Element)) return printable->Frame();
  return nullptr;
}

void EditFrameProperties(TQRepDesigner* Designer) {
  if (!Designer) return;
  const std::vector<TControl*> selection = Designer->GetSelectionList();
  TQRFrame* shown = selection.empty() ? ElementFrame(Designer->QReport()) : ElementFrame(selection.front());
  if (!shown) return;
  auto* form = new TFramePropertyForm(Designer->Owner());
  RunPropertyForm(
      Designer, form, [&] { form->Fill(shown, Designer->RuntimeMessages()); },
      [&] {
        if (selection.size() < 2) {
          form->Apply(shown);
          return;
        }
        for (TControl* c : selection)
          if (TQRFrame* f = ElementFrame(c)) form->Apply(f);
      });
}

void PlugFrameDialog() {
  DesignerDialogs().Frame = [](TQRepDesigner* Designer) { EditFrameProperties(Designer); };
}
