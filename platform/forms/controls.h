#pragma once
// Controls: the visual component tree. A control has an owner that frees it and, apart from
// that, a parent control that shows it; bounds are pixels relative to the parent's client area.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/weakref.h"
#include "platform/data/dataset.h"  // TAlignment
#include "platform/forms/messages.h"
#include "platform/graphics/graphics.h"

class TControl;
class TWinControl;
class TCustomForm;
class TForm;
class TPopupMenu;
class TBasicAction;
class TDragObject;
class TDragDockObject;
struct TControlImpl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
const TEnumInfo& AlignEnum();
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
const TEnumInfo& AnchorKindEnum();
const TEnumInfo& AlignmentEnum();
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
const TEnumInfo& BiDiModeEnum();
enum TDragMode { dmManual, dmAutomatic };
const TEnumInfo& DragModeEnum();
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragKind { dkDrag, dkDock };
const TEnumInfo& DragKindEnum();
enum THelpType { htKeyword, htContext };
const TEnumInfo& HelpTypeEnum();
enum TControlStyleFlag {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleFlag>;
enum TControlStateFlag { csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy, csCustomPaint };
using TControlState = TSet<TControlStateFlag>;

using TCursor = int;
enum : int {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
  crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
  crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22
};
bool IdentToCursor(std::string_view ident, int64_t& cursor);
// Registers a screen cursor by number from a monochrome picture: rows of '#' (black), 'o' (white)
// and '.' (transparent), with its hot spot; controls and the screen then show it by that number.
void RegisterScreenCursor(TCursor id, const std::vector<std::string>& rows, TPoint hotSpot);
bool ScreenCursorRegistered(TCursor id);
bool CursorToIdent(int64_t cursor, String& ident);

// Modal results.
using TModalResult = int;
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };
constexpr int mrOK = mrOk;
const TEnumInfo& ModalResultEnum();

// Virtual key codes.
enum : uint16_t {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
  VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45,
  VK_DELETE = 46, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109,
  VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115,
  VK_F5 = 116, VK_F10 = 121, VK_F12 = 123
};
// Shortcuts: key code plus scShift/scCtrl/scAlt.
using TShortCut = uint16_t;
enum : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(uint16_t key, TShiftState shift);
String ShortCutToText(TShortCut sc);
TShortCut TextToShortCut(std::string_view text);
// Whether "&x" in caption marks key (a character code) as its accelerator.
bool IsAccel(uint32_t key, std::string_view caption);
String StripHotkey(std::string_view caption);

using TNotifyEvent = TEvent<TObject*>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, uint16_t&, TShiftState>;
// The typed character (a code point); set it to 0 to drop it, or to another to replace it.
using TKeyPressEvent = TEvent<TObject*, char32_t&>;
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;
using TStartDragEvent = TEvent<TObject*, TDragObject*&>;
// Docking events are stored with a window; no window docks here, so they are never raised.
using TStartDockEvent = TEvent<TObject*, TDragDockObject*&>;
using TDockDropEvent = TEvent<TObject*, TDragDockObject*, int, int>;
using TDockOverEvent = TEvent<TObject*, TDragDockObject*, int, int, TDragState, bool&>;
using TGetSiteInfoEvent = TEvent<TObject*, TControl*, TRect&, TPoint, bool&>;
using TUnDockEvent = TEvent<TObject*, TControl*, TWinControl*, bool&>;
using TContextPopupEvent = TEvent<TObject*, TPoint, bool&>;
// The wheel turned by WheelDelta (120 a notch, up positive) with the pointer at MousePos (screen
// coordinates); a handler that sets Handled stops the control's own scrolling.
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;
// One notch of the wheel down or up, offered when OnMouseWheel left the turn unhandled.
using TMouseWheelUpDownEvent = TEvent<TObject*, TShiftState, TPoint, bool&>;
using TCanResizeEvent = TEvent<TObject*, int&, int&, bool&>;
using TConstrainedResizeEvent = TEvent<TObject*, int&, int&, int&, int&>;

// The stored rule of ShowHint, for classes that publish it with another default: a control that
// takes its parent's setting (ParentShowHint) does not store its own.
bool ShowHintStored(const TObject* o);

// Size limits of a control in pixels; 0 sets no limit. A minimum above the maximum moves the other.
class TSizeConstraints : public TPersistent {
  QM_CLASS(TSizeConstraints, TPersistent)
public:
  TSizeConstraints() = default;
  explicit TSizeConstraints(TControl* control) : control_(control) {}
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  int MaxWidth() const { return maxWidth_; }
  int MaxHeight() const { return maxHeight_; }
  void SetMinWidth(int v);
  void SetMinHeight(int v);
  void SetMaxWidth(int v);
  void SetMaxHeight(int v);
  void Assign(TPersistent* src) override;

private:
  void changed();
  TControl* control_ = nullptr;
  int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};

// ---------------------------------------------------------------- TControl

class TControl : public TComponent, public TMessageTarget {
  QM_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  void BeforeDestruction() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* p);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int l, int t, int w, int h);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { TRect r = ClientRect(); return r.Right - r.Left; }
  int ClientHeight() const { TRect r = ClientRect(); return r.Bottom - r.Top; }
  virtual void SetClientWidth(int v);
  virtual void SetClientHeight(int v);
  TPoint ClientOrigin() const;  // the client area's top-left on the screen
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors a) { anchors_ = a; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent up to a shown form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  String Caption() const { return GetText(); }
  void SetCaption(const String& s) { SetText(s); }
  String Text() const { return GetText(); }
  void SetTextProp(const String& s) { SetText(s); }
  virtual String GetText() const { return text_; }
  virtual void SetText(const String& s);

  String Hint;
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; parentShowHint_ = false; }
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v) { parentShowHint_ = v; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);

  TFont* Font() const { return font_; }
  void SetFont(TFont* f) { font_->Assign(f); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);

  TPopupMenu* PopupMenu() const { return popupMenu_.Get(); }
  void SetPopupMenu(TPopupMenu* m);
  // The action the control follows (caption, enabled state, hint) and runs on a click.
  TBasicAction* Action() const { return action_.Get(); }
  void SetAction(TBasicAction* a);
  // The linked action changed: the control takes its caption, enabled state and hint.
  // checkDefaults: the link is being made while the action is read from a stored window.
  virtual void ActionChanged(TBasicAction* a, bool checkDefaults);
  TSizeConstraints* Constraints() const { return constraints_; }
  void SetConstraints(TSizeConstraints* c) { constraints_->Assign(c); }
  // The limits changed: the present size is brought within them.
  virtual void ConstraintsChanged();
  TControlStyle ControlStyle;
  TControlState ControlState;
  TDragMode DragMode = dmManual;
  TDragKind DragKind = dkDrag;
  TCursor DragCursor = crDrag;
  THelpType HelpType = htContext;
  String HelpKeyword;
  TBiDiMode BiDiMode = bdLeftToRight;
  bool ParentBiDiMode = true;
  int HelpContext = 0;

  void Invalidate();
  void Repaint();
  void Refresh() { Repaint(); }
  virtual void Update();
  void BringToFront();
  void SendToBack();
  bool MouseCapture() const;
  void SetMouseCapture(bool v);
  // Starts dragging this control as a drag source (the target is found under the mouse):
  // OnStartDrag runs first and may give the drag an object of its own.
  void BeginDrag(bool immediate);
  bool Dragging() const;

  // Messages: Perform runs WindowProc (WndProc unless replaced), which dispatches by number.
  intptr_t Perform(uint32_t msg, intptr_t wparam = 0, intptr_t lparam = 0);
  std::function<void(TMessage&)> WindowProc;
  virtual void WndProc(TMessage& m);
  void DefaultHandler(TMessage& m) override;

  virtual void Click();
  virtual void DblClick();

  // The form that holds this control (nullptr when it has none).
  TCustomForm* ParentForm() const;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* p) override;
  void Loaded() override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;
  TContextPopupEvent OnContextPopup;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;

  TControlImpl* Impl() const { return impl_.get(); }
  // Paints the control now through the widget (for controls drawn by the class library).
  virtual void PaintTo(TCanvas* canvas, int x, int y);

  // Called by the widget glue.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TObject* source, int x, int y);
  // A turn of the wheel (WM_MOUSEWHEEL): OnMouseWheel, then for each whole notch turned so far
  // DoMouseWheelDown or DoMouseWheelUp. True when handled, so the control does not scroll itself.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  // Painting through a canvas (controls with csCustomPaint in ControlState).
  virtual void PaintControl(TCanvas* canvas) {}
  // Qt resized the widget (user resizing a window); brings the bounds in line.
  virtual void WidgetResized(int w, int h);
  virtual void WidgetMoved(int x, int y);

protected:
  virtual void Resize();
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void TextChanged() {}
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  // Pushes the bounds to the widget.
  virtual void ApplyBounds();
  // Pushes visibility to the widget.
  virtual void ApplyVisible();
  // Font and palette to the widget.
  virtual void ApplyFont();
  virtual void ApplyColor();
  // The widget's font is to be set again, not taken from a parent's widget.
  void ForgetInheritedFont();
  void ParentFontChanged();
  void ParentColorChanged();
  // The colour the widget paints its background with (clNone: transparent).
  virtual bool FillsBackground() const { return false; }
  String text_;
  std::unique_ptr<TControlImpl> impl_;

private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int wheelRest_ = 0;  // the part of a notch turned and not yet offered
  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  TFont* font_ = nullptr;
  bool parentFont_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  // The menu may go first (its owner frees it before the control).
  TWeakRef<TPopupMenu> popupMenu_;
  void constrainSize(int& w, int& h);
  TWeakRef<TBasicAction> action_;
  TSizeConstraints* constraints_ = nullptr;
  bool fontFromParent_ = false;
};

// ---------------------------------------------------------------- TWinControl

class TWinControl : public TControl {
  QM_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  void BeforeDestruction() override;

  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int i) const;
  const std::vector<TControl*>& ControlList() const { return controls_; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  bool ContainsControl(const TControl* c) const;
  TControl* FindChildControl(std::string_view name) const;
  // Sends m to every child control.
  void Broadcast(TMessage& m);
  // The child under a client point (disabled ones too when allowDisabled).
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = true) const;

  int TabOrder() const;
  void SetTabOrder(int v);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  bool CanFocus() const;
  virtual void SetFocus();
  bool Focused() const;
  // Moves the focus to the next (or previous) tab stop among this control's descendants.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  bool DoubleBuffered = false;
  bool ParentCtl3D = true;
  bool Ctl3D = true;

  // Lays the aligned children out in the client area.
  void Realign();
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();
  // The rectangle aligned children fill (client rect less borders and captions).
  virtual TRect AdjustClientRect() const { return ClientRect(); }

  void SetBounds(int l, int t, int w, int h) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  bool IsWindowedControl() const override { return true; }
  void GetChildControls(std::vector<TComponent*>& controls) const override;
  void Loaded() override;
  void WndProc(TMessage& m) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  // Docking is stored, not done: no window docks here.
  bool DockSite = false;
  bool UseDockManager = false;
  TDockDropEvent OnDockDrop;
  TDockOverEvent OnDockOver;
  TGetSiteInfoEvent OnGetSiteInfo;
  TUnDockEvent OnUnDock;

  // Keyboard path, called by the widget glue. Each returns true when the key was eaten.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  // Whether the control takes a dialog key (Tab, arrows, Enter, Escape) itself.
  virtual bool WantsKey(uint16_t key, TShiftState shift) const { return false; }
  virtual void DoEnter();
  virtual void DoExit();

protected:
  virtual void AlignControls(TRect& rect);
  void FontChanged() override;
  void ColorChanged() override;
  void EnabledChanged() override;
  // Called when a child control is added or removed, or moved or resized.
  virtual void ControlsChanged() {}
  virtual void ChildBoundsChanged(TControl* child) {}
  // Places a child's widget into this control's client widget.
  virtual void AttachChildWidget(TControl* child);
  virtual void DetachChildWidget(TControl* child);

private:
  friend class TControl;
  void anchorChildren(int dw, int dh);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  int alignDisabled_ = 0;
  bool aligning_ = false;
};

// A windowless control: never takes the focus; drawn through Paint.
class TGraphicControl : public TControl {
  QM_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  // The canvas of the paint in progress (a measuring canvas outside painting).
  TCanvas* Canvas() const;
  void PaintControl(TCanvas* canvas) override;

protected:
  virtual void Paint() {}

private:
  TCanvas* canvas_ = nullptr;
  std::unique_ptr<TCanvas> measure_;
};

// A windowed control drawn by its own Paint.
class TCustomControl : public TWinControl {
  QM_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() const;
  void PaintControl(TCanvas* canvas) override;

protected:
  virtual void Paint() {}

private:
  TCanvas* canvas_ = nullptr;
  std::unique_ptr<TCanvas> measure_;
};

// What a drag carries when the source's OnStartDrag gives one: the targets are told it as the
// drag's source, and it names the cursor. Whoever made it frees it (after OnEndDrag, say).
class TDragObject : public TObject {
  QM_CLASS(TDragObject, TObject)
public:
  TDragObject() = default;
  // The cursor over a target that accepts the drop or not (by default crDrag and crNoDrop).
  virtual TCursor GetDragCursor(bool accepted, int x, int y) const;
};

// Dragging: the control being dragged (nullptr when none), a move over target (client
// coordinates; false when target does not accept) and the drop, which also ends the drag.
// While a control drags itself, it shows its DragCursor over a target that accepts and crNoDrop
// elsewhere; a drag object of its OnStartDrag chooses instead.
TControl* DragSourceControl();
// The cursor the drag in progress shows (crDefault when there is none).
TCursor DragCursorShown();
bool DragMoveTo(TControl* target, TPoint p);
void EndDragAt(TControl* target, TPoint p);
// Drop-down windows (calendars, lists): shows a parentless control at a screen point above
// everything without taking the activation or the keyboard focus from the form (its controls
// never take the focus). While it shows, a mouse press anywhere outside it goes to
// outsidePress (with the pressed control, nullptr outside the program's controls) and is
// still delivered; without outsidePress such a press closes it. Hiding it sends it
// CM_CANCELMODE.
void ShowPopupControl(TWinControl* c, TPoint screen, std::function<void(TControl* pressed)> outsidePress = {});
void ClosePopupControl(TWinControl* c);
bool PopupControlShowing(const TWinControl* c);
// Window timers of a control: WM_TIMER with the id in WParam every ms milliseconds, on the UI
// thread, until KillTimer (or the control goes). Setting an id again restarts it.
bool SetTimer(TControl* c, uintptr_t id, unsigned ms);
bool KillTimer(TControl* c, uintptr_t id);
// The system's sounds and metrics.
void MessageBeep(unsigned type);
int BeepCount();  // beeps so far (tests read it)
enum : int { SM_CXVSCROLL = 2, SM_CYBORDER = 6 };
int GetSystemMetrics(int index);
// The control under the mouse capture, nullptr when none.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* c);
// The control that holds the keyboard focus.
TWinControl* FindFocusedControl();
// The form of a control, nullptr when none.
TCustomForm* GetParentForm(const TControl* c);
