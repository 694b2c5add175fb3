#pragma once
// The selection frame of the report editor: a transparent windowed control laid over the selected
// elements, in their parent, that holds the selection, draws grab handles and moves and resizes
// the selected elements with the mouse and the keyboard. Every change of its bounds is applied as
// a delta to all selected elements, unless one of them forbids it through its flags
// ("BlockMove", "BlockResize").

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/weakref.h"
#include "platform/forms/controls.h"

class TFocusOutline;
class TPropertyAddons;

// What a drag does: move, or which corner or edge it pulls.
enum TMoverDragMode : uint8_t {
  dmMove = 0, dmTopLeft, dmTopRight, dmBottomLeft, dmBottomRight, dmTopEdge, dmLeftEdge, dmBottomEdge, dmRightEdge
};

struct TMoverBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TMoverBounds&) const = default;
};

struct TMoverDragInput {
  TMoverBounds Frame;        // the frame's bounds when the drag is applied
  int Mode = dmMove;         // TMoverDragMode
  int DX = 0, DY = 0;        // the mouse's way from where the drag began
  bool Alt = false;          // resize about the centre
  bool Shift = false;        // no grid; the bottom-right corner keeps the aspect ratio
  int GridX = 5, GridY = 5;
  int MinWidth = 10, MinHeight = 10;
  int RefWidth = 0, RefHeight = 0;  // the first selected element, for the aspect ratio
};

// The frame's new bounds for a drag. Element edges (2 pixels inside the frame's left and top,
// 3 inside its right and bottom) land on the grid, snapped toward zero.
TMoverBounds MoverDragBounds(const TMoverDragInput& in);

// Whether c holds elements (the report, a band), as against an element, which may be a
// windowed control too.
bool HoldsElements(const TControl* c);

// A band's elements that follow its height once it changed by Grown: those with
// "FixBottomPosition" keep their distance to its bottom, those with "StretchHeightWithBand"
// stretch, to no less than MinHeight. What Skip names stays as it is.
void FollowBandHeight(TWinControl* Band, int Grown, int MinHeight, const std::function<bool(const TControl*)>& Skip);

// The frame's bounds around elements' bounds: 2 pixels of margin left and top, 3 right and bottom.
TMoverBounds FrameAround(const std::vector<TMoverBounds>& elements);

class TRuntimeComponentMover : public TCustomControl {
  QM_CLASS(TRuntimeComponentMover, TCustomControl)
public:
  explicit TRuntimeComponentMover(TComponent* owner);
  ~TRuntimeComponentMover() override;
  void BeforeDestruction() override;

  // The selection, in the order the elements were selected; all share one parent. An element
  // that goes leaves it (the frame refits at the next use).
  int Count() const;
  TControl* Items(int Index) const;
  bool Selected(const TControl* c) const;
  std::vector<TControl*> Selection() const;

  // Adds the control and the members of its group ("GroupID") and fires OnSelectionChanged with
  // it. A control of another parent replaces the selection. Nil or selected: nothing.
  void Add(TControl* Control);
  // Adds each control as Add does, fitting and raising the frame once and firing
  // OnSelectionChanged once, with the last control added.
  void AddAll(const std::vector<TControl*>& Controls);
  void Remove(TControl* Control);
  void ClearSilently();
  void Clear();
  // Fits the frame around the selection without moving elements.
  void UpdateBounds();
  void BringSelectionToFront();
  void SendSelectionToBack();
  // Esc: the selection becomes the first element's parent, or empty when that is the report.
  void SelectParent();
  // Moves and resizes the selection by the change of the frame's bounds.
  void SetBounds(int l, int t, int w, int h) override;
  void SetEnabled(bool v) override;

  // The element under a point of container (its client coordinates), with 2 pixels of tolerance,
  // topmost first and the deepest hit in a windowed element; the frame itself, elements of
  // another owner and rich-text edits are skipped.
  TControl* FindControlAt(TWinControl* Container, TPoint P) const;
  // The next (or previous) element in reading order after the first selected one, wrapping.
  TControl* NextInReadingOrder(bool Forward) const;

  TWinControl* ParentControl() const { return parentControl_.Get(); }
  void SetParentControl(TWinControl* c);
  bool Locked = false;
  TColor HandleColor() const { return handleColor_; }
  void SetHandleColor(TColor c);
  TColor SecondaryColor() const { return secondaryColor_; }
  void SetSecondaryColor(TColor c);
  bool ForwardMouseEvents = false;
  // The steps and smallest sizes; a frame owned by an editor uses the editor's instead.
  int KeyboardMoveX = 5, KeyboardMoveY = 5;
  int MinElementWidth = 10, MinElementHeight = 10;
  int GridSizeX = 5, GridSizeY = 5;
  uint16_t DragMinTime = 150;
  TCursor DragCursor = crDrag;

  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnControlDoubleClicked;
  TMouseEvent OnControlRightClicked;
  TNotifyEvent BeforeResize;
  // Runs a move or resize of the selection as one edit of the report (the editor's entry point).
  std::function<void(const std::function<void()>&)> RunEdit;

  // Drag state, for the editor and for tests.
  int DragMode() const { return dragMode_; }
  bool MouseIsDown() const { return mouseIsDown_; }
  TPoint DragStart() const { return dragStart_; }
  // The outline of the drag in progress (frame bounds in the parent; all zero when none).
  TMoverBounds DragRect() const { return dragRect_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;

protected:
  using TCustomControl::Remove;  // the owner list's, beside the selection's own
  void Paint() override;

private:
  void moveSelection(int l, int t, int w, int h);
  TPropertyAddons* flags() const;
  struct Steps {
    int keyX, keyY, minW, minH, gridX, gridY;
  };
  Steps steps() const;
  bool anyFlag(const char* name) const;
  void addOne(TControl* c);
  void setFrameBounds(int l, int t, int w, int h);
  // Drops elements that went; refits the frame, or clears it when none is left.
  void prune() const;
  TMoverBounds dragBounds(TPoint p, TShiftState shift) const;
  TPoint clampToParent(TPoint p) const;
  void showOutline(const TMoverBounds& b);
  void hideOutline();
  void focusFrame();
  void keyMove(int dl, int dt, int dw, int dh);
  bool isDoubleClick(TShiftState shift, uint32_t now) const;

  mutable std::vector<TWeakRef<TControl>> selection_;
  TWeakRef<TWinControl> parentControl_;
  TColor handleColor_ = clBlack;
  TColor secondaryColor_ = TColor(0x808080);
  int dragMode_ = dmMove;
  bool mouseIsDown_ = false;
  TPoint dragStart_;
  uint32_t downTick_ = 0;
  uint32_t lastClickTick_ = 0;
  TWeakRef<TControl> lastClickControl_;
  TMoverBounds dragRect_;
  std::unique_ptr<TFocusOutline> outline_;
};
