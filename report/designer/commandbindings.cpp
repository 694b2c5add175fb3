#include "report/designer/commandbindings.h"

#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/dialogs.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/designer/qrepdesigner.h"

namespace {
struct Entry {
  const char* name;
  const char* handler;
};

const Entry kMenu[] = {
    {"HideBands", "OnHideBands"}, {"ResetBands", "OnResetBands"}, {"RotateBands", "OnRotateBands"},
    {"Undo", "OnUndo"}, {"CopyToClipboard", "OnCopyToClipboard"}, {"CutToClipboard", "OnCutToClipboard"},
    {"PasteFromClipboard", "OnPasteFromClipboard"}, {"Delete", "OnDelete"}, {"SendToBack", "OnSendToBack"},
    {"BringToFront", "OnBringToFront"}, {"AlignLeft", "OnLeftAlign"}, {"AlignRight", "OnRightAlign"},
    {"AlignTop", "OnTopAlign"}, {"AlignBottom", "OnBottomAlign"}, {"CenterHorizontal", "OnHorizontalCenter"},
    {"CenterVertical", "OnVerticalCenter"}, {"ParentCenterHorizontal", "OnHorizontalParentCenter"},
    {"ParentCenterVertical", "OnVerticalParentCenter"}, {"EqualSpaceHorizontal", "OnHorizontalSpaceEqual"},
    {"EqualSpaceVertical", "OnVerticalSpaceEqual"}, {"ShowDatafieldsBox", "OnShowDatafieldsBox"},
    {"ZoomIn", "OnZoomIn"}, {"ZoomOut", "OnZoomOut"}};
static_assert(std::size(kMenu) == TQRMenuItems::Count);

struct ButtonEntry {
  const char* name;
  const char* handler;
  int mode;
};
const ButtonEntry kButtons[] = {
    {"FontColor", "OnFontColor", -1}, {"TextLeftAlign", "OnTextLeftAlign", -1},
    {"TextRightAlign", "OnTextRightAlign", -1}, {"TextCenter", "OnTextCenter", -1},
    {"CopyToClipboard", "OnCopyToClipboard", -1}, {"CutToClipboard", "OnCutToClipboard", -1},
    {"PasteFromClipboard", "OnPasteFromClipboard", -1}, {"Delete", "OnDelete", -1},
    {"SendToBack", "OnSendToBack", -1}, {"BringToFront", "OnBringToFront", -1}, {"AlignLeft", "OnLeftAlign", -1},
    {"AlignRight", "OnRightAlign", -1}, {"AlignTop", "OnTopAlign", -1}, {"AlignBottom", "OnBottomAlign", -1},
    {"AlignCenterHorizontal", "OnHorizontalCenter", -1}, {"AlignCenterVertical", "OnVerticalCenter", -1},
    {"AlignParentCenterHorizontal", "OnHorizontalParentCenter", -1},
    {"AlignParentCenterVertical", "OnVerticalParentCenter", -1},
    {"AlignEqualSpaceHorizontal", "OnHorizontalSpaceEqual", -1},
    {"AlignEqualSpaceVertical", "OnVerticalSpaceEqual", -1}, {"FontBold", "OnBold", -1},
    {"FontItalic", "OnItalic", -1}, {"Ruler", nullptr, -1}, {"FontUnderline", "OnUnderline", -1},
    {"NormalDesign", "OnNormalDesign", imNormal}, {"NewLabel", "OnNewLabel", imLabel},
    {"NewShape", "OnNewShape", imShape}, {"NewSubdetail", "OnNewSubdetail", imSubdetail},
    {"NewChart", "OnNewChart", 16}, {"NewImage", "OnNewImage", imImage},
    {"NewDBRichtext", "OnNewDBRichtext", imDBRichtext}, {"NewGrid", "OnNewGrid", 18},
    {"NewDBText", "OnNewDBText", imDBText}, {"NewBarcode", "OnNewBarcode", 20},
    {"NewDBBarcode", "OnNewDBBarcode", 19}, {"NewRichtext", "OnNewRichtext", imRichtext},
    {"NewMemo", "OnNewMemo", imMemo}, {"NewExpression", "OnNewExpression", imExpression},
    {"NewCheckbox", "OnNewCheckbox", 17}, {"NewGroup", "OnNewGroup", imGroup},
    {"NewSysData", "OnNewSysData", imSysData}, {"NewBand", "OnNewBand", imBand},
    {"NewChildBand", "OnNewChildBand", imChildBand}, {"NewDBImage", "OnNewDBImage", imDBImage}};
static_assert(std::size(kButtons) == TQRSpeedButtons::Count);

void setEnabled(TComponent* c, bool on) {
  if (c && HasProperty(c, "Enabled")) SetBoolProperty(c, "Enabled", on);
}
}  // namespace

QM_DEFINE_CLASS(TQRDesignerCommands) {
  using C = TQRDesignerCommands;
  d.Method("OnCopyToClipboard", &C::OnCopyToClipboard);
  d.Method("OnCutToClipboard", &C::OnCutToClipboard);
  d.Method("OnPasteFromClipboard", &C::OnPasteFromClipboard);
  d.Method("OnDelete", &C::OnDelete);
  d.Method("OnSendToBack", &C::OnSendToBack);
  d.Method("OnBringToFront", &C::OnBringToFront);
  d.Method("OnLeftAlign", &C::OnLeftAlign);
  d.Method("OnRightAlign", &C::OnRightAlign);
  d.Method("OnTopAlign", &C::OnTopAlign);
  d.Method("OnBottomAlign", &C::OnBottomAlign);
  d.Method("OnHorizontalCenter", &C::OnHorizontalCenter);
  d.Method("OnVerticalCenter", &C::OnVerticalCenter);
  d.Method("OnHorizontalParentCenter", &C::OnHorizontalParentCenter);
  d.Method("OnVerticalParentCenter", &C::OnVerticalParentCenter);
  d.Method("OnHorizontalSpaceEqual", &C::OnHorizontalSpaceEqual);
  d.Method("OnVerticalSpaceEqual", &C::OnVerticalSpaceEqual);
}

QM_DEFINE_CLASS(TQRMenuItems) {
  using C = TQRMenuItems;
  d.Method("OnHideBands", &C::OnHideBands);
  d.Method("OnResetBands", &C::OnResetBands);
  d.Method("OnRotateBands", &C::OnRotateBands);
  d.Method("OnUndo", &C::OnUndo);
  d.Method("OnShowDatafieldsBox", &C::OnShowDatafieldsBox);
  d.Method("OnZoomIn", &C::OnZoomIn);
  d.Method("OnZoomOut", &C::OnZoomOut);
}

QM_DEFINE_CLASS(TQRSpeedButtons) {
  using C = TQRSpeedButtons;
  d.Method("OnFontColor", &C::OnFontColor);
  d.Method("OnTextLeftAlign", &C::OnTextLeftAlign);
  d.Method("OnTextRightAlign", &C::OnTextRightAlign);
  d.Method("OnTextCenter", &C::OnTextCenter);
  d.Method("OnBold", &C::OnBold);
  d.Method("OnItalic", &C::OnItalic);
  d.Method("OnUnderline", &C::OnUnderline);
  d.Method("OnNormalDesign", &C::OnNormalDesign);
  d.Method("OnNewBand", &C::OnNewBand);
  d.Method("OnNewLabel", &C::OnNewLabel);
  d.Method("OnNewDBText", &C::OnNewDBText);
  d.Method("OnNewExpression", &C::OnNewExpression);
  d.Method("OnNewSysData", &C::OnNewSysData);
  d.Method("OnNewShape", &C::OnNewShape);
  d.Method("OnNewImage", &C::OnNewImage);
  d.Method("OnNewDBImage", &C::OnNewDBImage);
  d.Method("OnNewMemo", &C::OnNewMemo);
  d.Method("OnNewRichtext", &C::OnNewRichtext);
  d.Method("OnNewDBRichtext", &C::OnNewDBRichtext);
  d.Method("OnNewSubdetail", &C::OnNewSubdetail);
  d.Method("OnNewGroup", &C::OnNewGroup);
  d.Method("OnNewChildBand", &C::OnNewChildBand);
  d.Method("OnNewChart", &C::OnNewChart);
  d.Method("OnNewCheckbox", &C::OnNewCheckbox);
  d.Method("OnNewGrid", &C::OnNewGrid);
  d.Method("OnNewDBBarcode", &C::OnNewDBBarcode);
  d.Method("OnNewBarcode", &C::OnNewBarcode);
}

void SetDownOrChecked(TComponent* Sender, bool State) {
  if (!Sender) return;
  if (HasProperty(Sender, "Down")) SetBoolProperty(Sender, "Down", State);
  else if (HasProperty(Sender, "Checked")) SetBoolProperty(Sender, "Checked", State);
}

bool GetDownOrChecked(TComponent* Sender) {
  if (!Sender) return false;
  if (HasProperty(Sender, "Down")) return GetBoolProperty(Sender, "Down");
  return HasProperty(Sender, "Checked") && GetBoolProperty(Sender, "Checked");
}

// ---------------------------------------------------------------- shared commands

void TQRDesignerCommands::hook(TComponent* c, const char* Handler) {
  if (c && Handler && HasProperty(c, "OnClick")) SetMethodProperty(c, "OnClick", TMethod{this, Handler});
}

bool TQRDesignerCommands::canPaste() { return !Clipboard()->AsText().empty() || Clipboard()->HasPicture(); }

void TQRDesignerCommands::OnCopyToClipboard(TObject*) { FDesigner->CopyToClipboard(); }
void TQRDesignerCommands::OnCutToClipboard(TObject*) { FDesigner->CutToClipboard(); }
void TQRDesignerCommands::OnPasteFromClipboard(TObject*) { FDesigner->PasteFromClipboard(); }
void TQRDesignerCommands::OnDelete(TObject*) { FDesigner->DeleteSelection(); }
void TQRDesignerCommands::OnSendToBack(TObject*) {
  FDesigner->SendSelectionToBack();
  FDesigner->UpdateMoverFrame();
}
void TQRDesignerCommands::OnBringToFront(TObject*) {
  FDesigner->BringSelectionToFront();
  FDesigner->UpdateMoverFrame();
}
void TQRDesignerCommands::OnLeftAlign(TObject*) { FDesigner->AlignLefts(); }
void TQRDesignerCommands::OnRightAlign(TObject*) { FDesigner->AlignRights(); }
void TQRDesignerCommands::OnTopAlign(TObject*) { FDesigner->AlignTops(); }
void TQRDesignerCommands::OnBottomAlign(TObject*) { FDesigner->AlignBottoms(); }
void TQRDesignerCommands::OnHorizontalCenter(TObject*) { FDesigner->AlignHorizontalCenters(); }
void TQRDesignerCommands::OnVerticalCenter(TObject*) { FDesigner->AlignVerticalCenters(); }
void TQRDesignerCommands::OnHorizontalParentCenter(TObject*) { FDesigner->CenterHorizontallyInParent(); }
void TQRDesignerCommands::OnVerticalParentCenter(TObject*) { FDesigner->CenterVerticallyInParent(); }
void TQRDesignerCommands::OnHorizontalSpaceEqual(TObject*) { FDesigner->SpaceHorizontally(); }
void TQRDesignerCommands::OnVerticalSpaceEqual(TObject*) { FDesigner->SpaceVertically(); }

// ---------------------------------------------------------------- menu entries

const char* TQRMenuItems::Name(Binding b) { return kMenu[b].name; }
const char* TQRMenuItems::HandlerName(Binding b) { return kMenu[b].handler; }

void TQRMenuItems::HookControls() {
  for (Binding b : {ZoomIn, ZoomOut, Undo, CopyToClipboard, CutToClipboard, PasteFromClipboard}) hook(Get(b), HandlerName(b));
  setEnabled(Get(PasteFromClipboard), canPaste());
  for (Binding b : {Delete, SendToBack, BringToFront, AlignLeft, AlignRight, AlignTop, AlignBottom, CenterHorizontal,
                    CenterVertical, ParentCenterHorizontal, ParentCenterVertical, EqualSpaceHorizontal,
                    EqualSpaceVertical, ShowDatafieldsBox, HideBands, RotateBands, ResetBands})
    hook(Get(b), HandlerName(b));
}

void TQRMenuItems::EnableGroups(int n) {
  for (Binding b : {CopyToClipboard, CutToClipboard, Delete, SendToBack, BringToFront, ParentCenterHorizontal,
                    ParentCenterVertical})
    setEnabled(Get(b), n >= 1);
  for (Binding b : {AlignLeft, AlignRight, AlignTop, AlignBottom, CenterHorizontal, CenterVertical})
    setEnabled(Get(b), n >= 2);
  for (Binding b : {EqualSpaceHorizontal, EqualSpaceVertical}) setEnabled(Get(b), n >= 3);
}

void TQRMenuItems::OnHideBands(TObject* Sender) {
  auto* c = DynamicAs<TComponent>(Sender);
  const bool on = !(c && HasProperty(c, "Checked") && GetBoolProperty(c, "Checked"));
  if (c && HasProperty(c, "Checked")) SetBoolProperty(c, "Checked", on);
  if (TDesignQuillReport* r = FDesigner->QReport()) r->SetBandPlacement(on);
}

void TQRMenuItems::OnResetBands(TObject*) {
  if (TDesignQuillReport* r = FDesigner->QReport()) {
    r->SetBandRotation(0);
    r->SetBandPlacement(false);
  }
  if (TComponent* hide = Get(HideBands); hide && HasProperty(hide, "Checked")) SetBoolProperty(hide, "Checked", false);
}

void TQRMenuItems::OnRotateBands(TObject*) {
  if (TDesignQuillReport* r = FDesigner->QReport()) r->SetBandRotation(r->BandRotation + 1);
}

void TQRMenuItems::OnUndo(TObject*) { FDesigner->Undo(); }

void TQRMenuItems::OnShowDatafieldsBox(TObject* Sender) {
  auto* c = DynamicAs<TComponent>(Sender);
  const bool on = !(c && HasProperty(c, "Checked") && GetBoolProperty(c, "Checked"));
  if (c && HasProperty(c, "Checked")) SetBoolProperty(c, "Checked", on);
  FDesigner->SetShowDatafieldListbox(on);
}

void TQRMenuItems::OnZoomIn(TObject*) { FDesigner->SetZoom(FDesigner->Zoom() * 2); }

// Halves round to the even neighbour: 25 gives 12.
void TQRMenuItems::OnZoomOut(TObject*) { FDesigner->SetZoom(int(std::nearbyint(FDesigner->Zoom() / 2.0))); }

// ---------------------------------------------------------------- buttons

const char* TQRSpeedButtons::Name(Binding b) { return kButtons[b].name; }
const char* TQRSpeedButtons::HandlerName(Binding b) { return kButtons[b].handler; }
int TQRSpeedButtons::InsertModeOf(Binding b) { return kButtons[b].mode; }

void TQRSpeedButtons::HookControls() {
  for (Binding b : {FontColor, TextLeftAlign, TextRightAlign, TextCenter, CopyToClipboard, CutToClipboard,
                    PasteFromClipboard})
    hook(Get(b), HandlerName(b));
  setEnabled(Get(PasteFromClipboard), canPaste());
  // Each style button is a toggle of a group of its own unless the window grouped it.
  const std::pair<Binding, int> styles[] = {{FontBold, 29998}, {FontItalic, 29999}, {FontUnderline, 29997}};
  for (auto [b, group] : styles) {
    TComponent* c = Get(b);
    if (!c) continue;
    hook(c, HandlerName(b));
    if (HasProperty(c, "GroupIndex") && GetOrdProperty(c, "GroupIndex") == 0) SetOrdProperty(c, "GroupIndex", group);
    if (HasProperty(c, "AllowAllUp")) SetBoolProperty(c, "AllowAllUp", true);
  }
  hook(Get(NormalDesign), HandlerName(NormalDesign));
  for (Binding b : {Delete, SendToBack, BringToFront, AlignLeft, AlignRight, AlignTop, AlignBottom,
                    AlignCenterHorizontal, AlignCenterVertical, AlignParentCenterHorizontal,
                    AlignParentCenterVertical, AlignEqualSpaceHorizontal, AlignEqualSpaceVertical})
    hook(Get(b), HandlerName(b));
  for (int b = NewLabel; b < Count; ++b) hook(Get(Binding(b)), HandlerName(Binding(b)));
}

void TQRSpeedButtons::EnableGroups(int n) {
  for (Binding b : {TextLeftAlign, TextRightAlign, TextCenter, CutToClipboard, CopyToClipboard, Delete, SendToBack,
                    BringToFront, AlignParentCenterHorizontal, AlignParentCenterVertical})
    setEnabled(Get(b), n >= 1);
  for (Binding b : {AlignLeft, AlignRight, AlignTop, AlignBottom, AlignCenterHorizontal, AlignCenterVertical})
    setEnabled(Get(b), n >= 2);
  for (Binding b : {AlignEqualSpaceHorizontal, AlignEqualSpaceVertical}) setEnabled(Get(b), n >= 3);
}

void TQRSpeedButtons::ReleaseTextAlignment() {
  for (Binding b : {TextLeftAlign, TextRightAlign, TextCenter}) SetDownOrChecked(Get(b), false);
}

void TQRSpeedButtons::OnFontColor(TObject*) {
  auto* dialog = new TColorDialog(FDesigner->Owner());
  auto release = ScopeExit([dialog] { dialog->Free(); });
  if (dialog->Execute()) FDesigner->SetFontColor(dialog->Color);
}

void TQRSpeedButtons::OnTextLeftAlign(TObject*) { FDesigner->AlignTextLeft(); }
void TQRSpeedButtons::OnTextRightAlign(TObject*) { FDesigner->AlignTextRight(); }
void TQRSpeedButtons::OnTextCenter(TObject*) { FDesigner->AlignTextCenter(); }

void TQRSpeedButtons::fontStyle(TObject* Sender, int Which) {
  const int change = GetDownOrChecked(DynamicAs<TComponent>(Sender)) ? 1 : -1;
  FDesigner->SetFontStyle(Which == 0 ? change : 0, Which == 2 ? change : 0, Which == 1 ? change : 0);
}
void TQRSpeedButtons::OnBold(TObject* Sender) { fontStyle(Sender, 0); }
void TQRSpeedButtons::OnItalic(TObject* Sender) { fontStyle(Sender, 1); }
void TQRSpeedButtons::OnUnderline(TObject* Sender) { fontStyle(Sender, 2); }

void TQRSpeedButtons::newElement(TObject* Sender, uint16_t Mode) {
  SetDownOrChecked(DynamicAs<TComponent>(Sender), true);
  FDesigner->SetInsertMode(Mode);
}
void TQRSpeedButtons::OnNormalDesign(TObject* Sender) { newElement(Sender, imNormal); }
void TQRSpeedButtons::OnNewBand(TObject* Sender) { newElement(Sender, imBand); }
void TQRSpeedButtons::OnNewLabel(TObject* Sender) { newElement(Sender, imLabel); }
void TQRSpeedButtons::OnNewDBText(TObject* Sender) { newElement(Sender, imDBText); }
void TQRSpeedButtons::OnNewExpression(TObject* Sender) { newElement(Sender, imExpression); }
void TQRSpeedButtons::OnNewSysData(TObject* Sender) { newElement(Sender, imSysData); }
void TQRSpeedButtons::OnNewShape(TObject* Sender) { newElement(Sender, imShape); }
void TQRSpeedButtons::OnNewImage(TObject* Sender) { newElement(Sender, imImage); }
void TQRSpeedButtons::OnNewDBImage(TObject* Sender) { newElement(Sender, imDBImage); }
void TQRSpeedButtons::OnNewMemo(TObject* Sender) { newElement(Sender, imMemo); }
void TQRSpeedButtons::OnNewRichtext(TObject* Sender) { newElement(Sender, imRichtext); }
void TQRSpeedButtons::OnNewDBRichtext(TObject* Sender) { newElement(Sender, imDBRichtext); }
void TQRSpeedButtons::OnNewSubdetail(TObject* Sender) { newElement(Sender, imSubdetail); }
void TQRSpeedButtons::OnNewGroup(TObject* Sender) { newElement(Sender, imGroup); }
void TQRSpeedButtons::OnNewChildBand(TObject* Sender) { newElement(Sender, imChildBand); }
void TQRSpeedButtons::OnNewChart(TObject* Sender) { newElement(Sender, 16); }
void TQRSpeedButtons::OnNewCheckbox(TObject* Sender) { newElement(Sender, 17); }
void TQRSpeedButtons::OnNewGrid(TObject* Sender) { newElement(Sender, 18); }
void TQRSpeedButtons::OnNewDBBarcode(TObject* Sender) { newElement(Sender, 19); }
void TQRSpeedButtons::OnNewBarcode(TObject* Sender) { newElement(Sender, 20); }
