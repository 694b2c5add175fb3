#pragma once
// The designer's command bindings: the window's menu entries and buttons, one per command. Once
// hooked, each bound component's "OnClick" runs the command's handler, found by name among the
// binding object's published methods, and the designer keeps "Enabled", "Checked" and "Down" in
// step with the selection. Components are driven by property name only, so any component with
// those properties can serve; a property a component lacks is skipped, an empty binding costs
// nothing, and a freed component leaves an empty binding behind.

#include <array>

#include "platform/core/weakref.h"

class TQRepDesigner;

// Sets "Down" when the component has it, else "Checked"; reading works the same way.
void SetDownOrChecked(TComponent* Sender, bool State);
bool GetDownOrChecked(TComponent* Sender);

// The commands that menu entries and buttons of the same names share.
class TQRDesignerCommands : public TPersistent {
  QM_CLASS(TQRDesignerCommands, TPersistent)
public:
  explicit TQRDesignerCommands(TQRepDesigner* designer) : FDesigner(designer) {}
  TQRepDesigner* Designer() const { return FDesigner; }

  void OnCopyToClipboard(TObject* Sender);
  void OnCutToClipboard(TObject* Sender);
  void OnPasteFromClipboard(TObject* Sender);
  void OnDelete(TObject* Sender);
  void OnSendToBack(TObject* Sender);
  void OnBringToFront(TObject* Sender);
  void OnLeftAlign(TObject* Sender);
  void OnRightAlign(TObject* Sender);
  void OnTopAlign(TObject* Sender);
  void OnBottomAlign(TObject* Sender);
  void OnHorizontalCenter(TObject* Sender);
  void OnVerticalCenter(TObject* Sender);
  void OnHorizontalParentCenter(TObject* Sender);
  void OnVerticalParentCenter(TObject* Sender);
  void OnHorizontalSpaceEqual(TObject* Sender);
  void OnVerticalSpaceEqual(TObject* Sender);

protected:
  // Sets the component's "OnClick" to the published handler of that name.
  void hook(TComponent* c, const char* Handler);
  // Whether the clipboard holds text or a picture (what paste can take).
  static bool canPaste();
  TQRepDesigner* FDesigner;
};

class TQRMenuItems : public TQRDesignerCommands {
  QM_CLASS(TQRMenuItems, TQRDesignerCommands)
public:
  enum Binding {
    HideBands, ResetBands, RotateBands, Undo, CopyToClipboard, CutToClipboard, PasteFromClipboard, Delete,
    SendToBack, BringToFront, AlignLeft, AlignRight, AlignTop, AlignBottom, CenterHorizontal, CenterVertical,
    ParentCenterHorizontal, ParentCenterVertical, EqualSpaceHorizontal, EqualSpaceVertical, ShowDatafieldsBox,
    ZoomIn, ZoomOut, Count
  };
  explicit TQRMenuItems(TQRepDesigner* designer = nullptr) : TQRDesignerCommands(designer) {}

  TComponent* Get(Binding b) const { return FItems[b].Get(); }
  void Set(Binding b, TComponent* c) { FItems[b] = c; }
  // The binding's name ("ZoomIn") and its handler's ("OnZoomIn").
  static const char* Name(Binding b);
  static const char* HandlerName(Binding b);

  void HookControls();
  // 1 or more selected: the selection group; 2 or more: alignment; 3 or more: equal spacing.
  void EnableGroups(int SelectedCount);

  void OnHideBands(TObject* Sender);
  void OnResetBands(TObject* Sender);
  void OnRotateBands(TObject* Sender);
  void OnUndo(TObject* Sender);
  void OnShowDatafieldsBox(TObject* Sender);
  void OnZoomIn(TObject* Sender);
  void OnZoomOut(TObject* Sender);

private:
  std::array<TWeakRef<TComponent>, Count> FItems;
};

class TQRSpeedButtons : public TQRDesignerCommands {
  QM_CLASS(TQRSpeedButtons, TQRDesignerCommands)
public:
  enum Binding {
    FontColor, TextLeftAlign, TextRightAlign, TextCenter, CopyToClipboard, CutToClipboard, PasteFromClipboard,
    Delete, SendToBack, BringToFront, AlignLeft, AlignRight, AlignTop, AlignBottom, AlignCenterHorizontal,
    AlignCenterVertical, AlignParentCenterHorizontal, AlignParentCenterVertical, AlignEqualSpaceHorizontal,
    AlignEqualSpaceVertical, FontBold, FontItalic, Ruler, FontUnderline, NormalDesign, NewLabel, NewShape,
    NewSubdetail, NewChart, NewImage, NewDBRichtext, NewGrid, NewDBText, NewBarcode, NewDBBarcode, NewRichtext,
    NewMemo, NewExpression, NewCheckbox, NewGroup, NewSysData, NewBand, NewChildBand, NewDBImage, Count
  };
  explicit TQRSpeedButtons(TQRepDesigner* designer = nullptr) : TQRDesignerCommands(designer) {}

  TComponent* Get(Binding b) const { return FButtons[b].Get(); }
  void Set(Binding b, TComponent* c) { FButtons[b] = c; }
  static const char* Name(Binding b);
  static const char* HandlerName(Binding b);
  // The insert mode a New... or NormalDesign button sets; -1 for other buttons.
  static int InsertModeOf(Binding b);

  void HookControls();
  void EnableGroups(int SelectedCount);
  // Raises the three text-alignment buttons.
  void ReleaseTextAlignment();

  void OnFontColor(TObject* Sender);
  void OnTextLeftAlign(TObject* Sender);
  void OnTextRightAlign(TObject* Sender);
  void OnTextCenter(TObject* Sender);
  void OnBold(TObject* Sender);
  void OnItalic(TObject* Sender);
  void OnUnderline(TObject* Sender);
  void OnNormalDesign(TObject* Sender);
  void OnNewBand(TObject* Sender);
  void OnNewLabel(TObject* Sender);
  void OnNewDBText(TObject* Sender);
  void OnNewExpression(TObject* Sender);
  void OnNewSysData(TObject* Sender);
  void OnNewShape(TObject* Sender);
  void OnNewImage(TObject* Sender);
  void OnNewDBImage(TObject* Sender);
  void OnNewMemo(TObject* Sender);
  void OnNewRichtext(TObject* Sender);
  void OnNewDBRichtext(TObject* Sender);
  void OnNewSubdetail(TObject* Sender);
  void OnNewGroup(TObject* Sender);
  void OnNewChildBand(TObject* Sender);
  void OnNewChart(TObject* Sender);
  void OnNewCheckbox(TObject* Sender);
  void OnNewGrid(TObject* Sender);
  void OnNewDBBarcode(TObject* Sender);
  void OnNewBarcode(TObject* Sender);

private:
  void newElement(TObject* Sender, uint16_t Mode);
  void fontStyle(TObject* Sender, int Which);
  std::array<TWeakRef<TComponent>, Count> FButtons;
};
