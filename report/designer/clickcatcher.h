#pragma once
// The click catcher: sees the mouse messages of every control on the editing surface before the
// control does and reports clicks on elements to the editor instead; a left drag with Ctrl held
// draws a rubber band and reports every element it touches.

#include <memory>
#include <vector>

#include "platform/core/hooks.h"
#include "platform/core/weakref.h"
#include "platform/forms/controls.h"

class TFocusOutline;

// X and Y in the element's client coordinates; setting Handled keeps the click from the element.
using TMouseCatcherOnClickEvent = TEvent<TControl*, TMouseButton, TShiftState, int, int, bool&>;
// The touched elements, by top and then left.
using TMouseCatcherOnMultiSelect = TEvent<TList*>;

class TMouseClickCatcher : public TComponent {
  QM_CLASS(TMouseClickCatcher, TComponent)
public:
  explicit TMouseClickCatcher(TComponent* owner);
  ~TMouseClickCatcher() override;
  void BeforeDestruction() override;

  // Also off once the parent control went.
  bool Enabled() const { return enabled_ && parentControl_; }
  // Enabling hooks into the window layer's message chain once (not without a parent control);
  // disabling takes the hook out, so whatever was hooked before sees the messages again.
  void SetEnabled(bool Value);

  TMouseCatcherOnClickEvent OnClick;
  TMouseCatcherOnMultiSelect OnMultiSelect;

  // The editing surface; nil disables the catcher.
  TWinControl* ParentControl() const { return parentControl_.Get(); }
  void SetParentControl(TWinControl* c);
  // When set, only clicks inside its client area are caught (the visible part of a scrolled surface).
  TWinControl* BoundsRectControl() const { return boundsRectControl_.Get(); }
  void SetBoundsRectControl(TWinControl* c);
  bool ForwardMouseEvents = false;

  // The rubber band's corners on the screen; no band while RubberStart.X is -10000.
  TPoint RubberStart{-10000, 0};
  TPoint RubberEnd{-10000, 0};
  bool RubberBanding() const { return RubberStart.X != -10000; }

  // An element the catcher reports: inside the parent control, of its owner, no form, no frame.
  bool Catchable(const TControl* c) const;
  // The element under a point of the parent control (its client coordinates): topmost first,
  // 2 pixels of tolerance, the deepest hit inside a band; nil when none.
  TControl* ElementAt(TPoint p) const;
  // The elements a rubber band over this screen rectangle selects, in their reported order.
  std::vector<TControl*> ElementsIn(const TRect& screen) const;

private:
  void hook(TMsg& m, bool& handled);
  void endRubberBand(bool report);
  TControl* elementAt(TWinControl* container, TPoint p) const;
  void collect(TWinControl* container, const TRect& r, std::vector<TControl*>& out) const;

  bool enabled_ = false;
  THookRegistration registration_;
  THookRegistration captureWatch_;
  TWeakRef<TWinControl> parentControl_;
  TWeakRef<TWinControl> boundsRectControl_;
  std::unique_ptr<TFocusOutline> outline_;
};
