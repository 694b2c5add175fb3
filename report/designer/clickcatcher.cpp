#include "report/designer/clickcatcher.h"

#include <algorithm>

#include "platform/forms/designmode.h"
#include "platform/forms/forms.h"
#include "report/designer/compmover.h"
#include "report/runtime/componentstorage.h"

QM_DEFINE_CLASS(TMouseClickCatcher) {
  using C = TMouseClickCatcher;
  d.Bool("Enabled", &C::Enabled, &C::SetEnabled, false);
  d.Event("OnClick", &C::OnClick);
  d.Event("OnMultiSelect", &C::OnMultiSelect);
  d.Obj<TWinControl>("ParentControl", &C::ParentControl, &C::SetParentControl);
  d.Obj<TWinControl>("BoundsRectControl", &C::BoundsRectControl, &C::SetBoundsRectControl);
  d.Bool("ForwardMouseEvents", &C::ForwardMouseEvents, false);
}
static TClassRegistration reg{TMouseClickCatcher::StaticClass()};

namespace {


TRect screenRect(const TControl* c) {
  TPoint o = c->ClientToScreen({0, 0});
  return Rect(o.X, o.Y, o.X + c->Width(), o.Y + c->Height());
}

// Edges count, so a rubber band of no size (a Ctrl+click) touches the element under it.
bool touches(const TRect& a, const TRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

bool containsRect(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top && inner.Bottom <= outer.Bottom;
}

}  // namespace

TMouseClickCatcher::TMouseClickCatcher(TComponent* owner) : TComponent(owner) {}

TMouseClickCatcher::~TMouseClickCatcher() = default;

void TMouseClickCatcher::BeforeDestruction() {
  SetEnabled(false);
  SetParentControl(nullptr);
  SetBoundsRectControl(nullptr);
  TComponent::BeforeDestruction();
}

void TMouseClickCatcher::SetEnabled(bool Value) {
  if (!parentControl_) enabled_ = false, registration_.Reset();
  if (Value == enabled_) return;
  if (!Value) {
    if (RubberBanding()) endRubberBand(false);
    registration_.Reset();
    enabled_ = false;
    return;
  }
  if (!parentControl_) return;
  registration_ = AddMessageHook([this](TMsg& m, bool& handled) { hook(m, handled); });
  enabled_ = true;
}

void TMouseClickCatcher::SetParentControl(TWinControl* c) {
  if (c == parentControl_.Get()) return;
  if (RubberBanding()) endRubberBand(false);
  parentControl_ = c;
  if (!c) SetEnabled(false);
}

void TMouseClickCatcher::SetBoundsRectControl(TWinControl* c) { boundsRectControl_ = c; }

bool TMouseClickCatcher::Catchable(const TControl* c) const {
  if (!c || !parentControl_ || c->Is<TCustomForm>() || IsSelectionFrame(c)) return false;
  if (c->Owner() != parentControl_->Owner()) return false;
  for (const TControl* p = c->Parent(); p; p = p->Parent())
    if (p == parentControl_) return true;
  return false;
}

TControl* TMouseClickCatcher::elementAt(TWinControl* container, TPoint p) const {
  const auto& children = container->ControlList();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TControl* c = *it;
    if (c->Owner() != parentControl_->Owner()) continue;
    if (ForwardMouseEvents && IsSelectionFrame(c)) continue;
    if (p.X < c->Left() - 2 || p.X >= c->Left() + c->Width() + 2 || p.Y < c->Top() - 2 ||
        p.Y >= c->Top() + c->Height() + 2)
      continue;
    if (auto* w = DynamicAs<TWinControl>(c))
      if (TControl* deeper = elementAt(w, {p.X - c->Left(), p.Y - c->Top()})) return deeper;
    return c;
  }
  return nullptr;
}

TControl* TMouseClickCatcher::ElementAt(TPoint p) const {
  TWinControl* parent = parentControl_;
  return parent ? elementAt(parent, p) : nullptr;
}

void TMouseClickCatcher::hook(TMsg& m, bool& handled) {
  TWinControl* parentControl = parentControl_;
  if (!parentControl || !m.Target) return;
  auto* target = DynamicAs<TControl>(m.Target);
  if (!target) return;
  TPoint screen = target->ClientToScreen(MessagePoint(m));
  switch (m.Message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TControl* under = FindDragTarget(screen, true);
      if (!under || (under != parentControl_ && !parentControl_->ContainsControl(under))) return;
      if (boundsRectControl_) {
        TRect r = screenRect(boundsRectControl_);
        TRect client = boundsRectControl_->ClientRect();
        r.Right = r.Left + client.Width();
        r.Bottom = r.Top + client.Height();
        if (!r.Contains(screen)) return;
      }
      TShiftState shift = MessageShiftState(m);
      if (m.Message == WM_LBUTTONDBLCLK) shift.Include(ssDouble);
      if (OnMultiSelect && m.Message == WM_LBUTTONDOWN && shift.Contains(ssCtrl)) {
        RubberStart = RubberEnd = screen;
        parentControl_->SetMouseCapture(true);
        TRect client = screenRect(parentControl_);
        ConfineMouse(client);
        captureWatch_ = AddCaptureLostHook([this](TControl*) {
          if (RubberBanding()) endRubberBand(false);
        });
        handled = true;
        return;
      }
      if (!OnClick) return;
      TPoint inParent = parentControl_->ScreenToClient(screen);
      TControl* element = ElementAt(inParent);
      if (!element && PtInRect(parentControl_->ClientRect(), inParent)) element = parentControl_;
      if (!element || (element != parentControl_ && !Catchable(element))) return;
      SetCaptureControl(nullptr);
      TPoint local = element->ScreenToClient(screen);
      OnClick(element, m.Message == WM_RBUTTONDOWN ? mbRight : mbLeft, shift, local.X, local.Y, handled);
      return;
    }
    case WM_LBUTTONUP:
      if (!RubberBanding()) return;
      RubberEnd = screen;
      endRubberBand(true);
      handled = true;
      return;
    case WM_MOUSEMOVE:
      if (!RubberBanding()) return;
      RubberEnd = screen;
      if (!outline_) outline_ = std::make_unique<TFocusOutline>();
      outline_->Show(parentControl_, Rect(std::min(RubberStart.X, RubberEnd.X), std::min(RubberStart.Y, RubberEnd.Y),
                                          std::max(RubberStart.X, RubberEnd.X), std::max(RubberStart.Y, RubberEnd.Y)));
      handled = true;
      return;
    default:
      return;
  }
}

void TMouseClickCatcher::collect(TWinControl* container, const TRect& r, std::vector<TControl*>& out) const {
  for (TControl* c : container->ControlList()) {
    TRect cr = screenRect(c);
    bool band = HoldsElements(c);
    if (Catchable(c) && touches(cr, r) && !(band && containsRect(cr, r))) out.push_back(c);
    if (band && out.empty()) collect(static_cast<TWinControl*>(c), r, out);
  }
}

std::vector<TControl*> TMouseClickCatcher::ElementsIn(const TRect& r) const {
  std::vector<TControl*> out;
  if (!parentControl_) return out;
  collect(parentControl_, r, out);
  // By top, then left; of two at the same place only the first in child order is kept.
  std::stable_sort(out.begin(), out.end(), [](const TControl* a, const TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const TControl* a, const TControl* b) { return a->Top() == b->Top() && a->Left() == b->Left(); }),
            out.end());
  return out;
}

void TMouseClickCatcher::endRubberBand(bool report) {
  captureWatch_.Reset();
  TPoint a = RubberStart, b = RubberEnd;
  RubberStart = RubberEnd = {-10000, 0};
  if (parentControl_ && parentControl_->MouseCapture()) parentControl_->SetMouseCapture(false);
  ReleaseMouseConfinement();
  if (outline_) outline_->Hide();
  if (!report) return;
  TRect r = Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
  std::vector<TControl*> found = ElementsIn(r);
  TList list;
  for (TControl* c : found) list.Add(c);
  OnMultiSelect(&list);
}
