#pragma once
// What editing controls at run time needs from the window layer: seeing mouse and key messages
// before any control does, drawing the outline of a drag or a rubber band over the controls,
// keeping the mouse inside a rectangle while it is captured, and the double-click time.

#include <functional>
#include <memory>

#include "platform/core/hooks.h"
#include "platform/forms/controls.h"

// Every mouse and key message the window system delivers, and every posted message, is offered
// to the hooks newest first before it reaches its control; a hook that sets handled ends the
// offer (the older hooks and the application's OnMessage do not see it). Mouse messages carry
// the key flags in WParam and the point in the target's client coordinates in LParam.
using TMessageHook = std::function<void(TMsg& message, bool& handled)>;
THookRegistration AddMessageHook(TMessageHook hook);
// Offers m to the hooks; true when one handled it.
bool CallMessageHooks(TMsg& m);

// The point of a mouse message (client coordinates of its target) and the message made from one.
TPoint MessagePoint(const TMsg& m);
intptr_t PointToParam(TPoint p);
// The key flags of a mouse message (Shift, Ctrl, Alt, the buttons, ssDouble) and back.
TShiftState MessageShiftState(const TMsg& m);
intptr_t ShiftStateToParam(TShiftState s);
// The control shown at a point of the screen (disabled ones too when allowDisabled), nullptr when
// none of the program's controls is there. Outlines and other input-transparent overlays are
// looked through.
TControl* FindDragTarget(TPoint screen, bool allowDisabled);

// Told when a control loses the mouse capture: released, taken by another control, or dropped
// because another form became active or the control went.
using TCaptureLostHook = std::function<void(TControl* lost)>;
THookRegistration AddCaptureLostHook(TCaptureLostHook hook);

// While the capture is held, mouse points are clamped into this screen rectangle (right and
// bottom exclusive) before any control or hook sees them; the window system's cursor is left
// alone. Any change of the capture ends the confinement.
void ConfineMouse(const TRect& screen);
void ReleaseMouseConfinement();
bool MouseConfined(TRect* screen = nullptr);
// Clamps a screen point into the confinement (unchanged when there is none).
TPoint ConfinedPoint(TPoint screen);

// The time two presses may lie apart to make a double click (milliseconds). Setting it changes
// the toolkit's own double-click detection too.
unsigned GetDoubleClickTime();
void SetDoubleClickTime(unsigned ms);

// The dotted outline of a drag or rubber band drawn over the controls of one window, without
// touching them; it takes no mouse input. Hidden when the object goes.
class TFocusOutline {
public:
  TFocusOutline();
  ~TFocusOutline();
  TFocusOutline(const TFocusOutline&) = delete;
  TFocusOutline& operator=(const TFocusOutline&) = delete;
  // Shows the rectangle (screen coordinates) over the window that holds within.
  void Show(TControl* within, const TRect& screen);
  void Hide();
  bool Showing() const;
  // The rectangle last shown (empty when hidden).
  TRect ScreenRect() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
