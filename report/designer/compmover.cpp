#include "report/designer/compmover.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "platform/core/scopeguard.h"
#include "platform/forms/designmode.h"
#include "platform/forms/richedit.h"
#include "report/runtime/properties.h"
#include "report/runtime/propertyaddon.h"
#include "report/designer/runtimeeditor.h"
#include "report/engine/qrprintable.h"

QM_DEFINE_CLASS(TRuntimeComponentMover) {
  using M = TRuntimeComponentMover;
  d.Bool("Locked", &M::Locked, false);
  d.Bool("ForwardMouseEvents", &M::ForwardMouseEvents, false);
  d.Int("KeyboardMoveX", &M::KeyboardMoveX, 5);
  d.Int("KeyboardMoveY", &M::KeyboardMoveY, 5);
  d.Int("MinElementWidth", &M::MinElementWidth, 10);
  d.Int("MinElementHeight", &M::MinElementHeight, 10);
  d.Int("GridSizeX", &M::GridSizeX, 5);
  d.Int("GridSizeY", &M::GridSizeY, 5);
  d.Event("OnSelectionChanged", &M::OnSelectionChanged);
  d.Event("OnControlDoubleClicked", &M::OnControlDoubleClicked);
  d.Event("OnControlRightClicked", &M::OnControlRightClicked);
  d.Event("BeforeResize", &M::BeforeResize);
}
static TClassRegistration reg{TRuntimeComponentMover::StaticClass()};

// ---------------------------------------------------------------- geometry

namespace {

int snap(int v, int grid) { return grid > 0 ? v / grid * grid : v; }

int roundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

TMoverBounds MoverDragBounds(const TMoverDragInput& in) {
  const TMoverBounds& f = in.Frame;
  const int L = f.Left, T = f.Top, W = f.Width, H = f.Height;
  int gx = in.Shift ? 1 : in.GridX, gy = in.Shift ? 1 : in.GridY;
  int dx = in.DX, dy = in.DY;
  TMoverBounds r = f;
  auto snapLeft = [&] { return snap(L - 2 + dx, gx) + 2; };
  auto snapTop = [&] { return snap(T - 2 + dy, gy) + 2; };
  auto snapWidth = [&] { return snap(W + 3 + dx, gx) - 3; };
  auto snapHeight = [&] { return snap(H + 3 + dy, gy) - 3; };
  switch (in.Mode) {
    case dmMove:
      r.Left = snapLeft();
      r.Top = snapTop();
      break;
    case dmTopLeft:
      r.Left = snapLeft();
      r.Top = snapTop();
      r.Width = W - (in.Alt ? 2 : 1) * (r.Left - L);
      r.Height = H - (in.Alt ? 2 : 1) * (r.Top - T);
      break;
    case dmTopRight:
      r.Top = snapTop();
      r.Height = H - (in.Alt ? 2 : 1) * (r.Top - T);
      if (in.Alt) {
        r.Left = L - dx;
        r.Width = W + 2 * dx;
      } else {
        r.Width = snapWidth();
      }
      break;
    case dmBottomLeft:
      r.Left = snapLeft();
      r.Width = W - (in.Alt ? 2 : 1) * (r.Left - L);
      if (in.Alt) {
        r.Top = T - dy;
        r.Height = H + 2 * dy;
      } else {
        r.Height = snapHeight();
      }
      break;
    case dmBottomRight: {
      if (in.Shift) {
        // The aspect ratio of the first element; a side of 0 (possible in a stored report)
        // would make it infinite, so such an element counts as square.
        double q = in.RefWidth > 0 && in.RefHeight > 0 ? double(in.RefWidth) / in.RefHeight : 1.0;
        int mx = std::max(dx, roundEven(dy * q));
        int my = std::max(dy, roundEven(dx / q));
        dx = mx;
        dy = my;
      }
      if (in.Alt) {
        r.Left = L - dx;
        r.Top = T - dy;
        r.Width = W + 2 * dx;
        r.Height = H + 2 * dy;
      } else if (in.Shift) {
        r.Width = W + dx;
        r.Height = H + dy;
      } else {
        r.Width = snapWidth();
        r.Height = snapHeight();
      }
      break;
    }
    case dmTopEdge:
      if (in.Alt) {
        r.Top = T + dy;
        r.Height = H - 2 * dy;
      } else {
        r.Top = snapTop();
        r.Height = H - (r.Top - T);
      }
      break;
    case dmLeftEdge:
      if (in.Alt) {
        r.Left = L + dx;
        r.Width = W - 2 * dx;
      } else {
        r.Left = snapLeft();
        r.Width = W - (r.Left - L);
      }
      break;
    case dmBottomEdge:
      if (in.Alt) {
        r.Top = T - dy;
        r.Height = H + 2 * dy;
      } else {
        r.Height = snapHeight();
      }
      break;
    case dmRightEdge:
      if (in.Alt) {
        r.Left = L - dx;
        r.Width = W + 2 * dx;
      } else {
        r.Width = snapWidth();
      }
      break;
    default:
      break;
  }
  r.Width = std::max(r.Width, in.MinWidth);
  r.Height = std::max(r.Height, in.MinHeight);
  return r;
}

bool HoldsElements(const TControl* c) { return c && c->Is<TWinControl>() && !c->Is<TQRPrintable>(); }

TMoverBounds FrameAround(const std::vector<TMoverBounds>& elements) {
  if (elements.empty()) return {};
  int l = elements[0].Left, t = elements[0].Top, r = l + elements[0].Width, b = t + elements[0].Height;
  for (const TMoverBounds& e : elements) {
    l = std::min(l, e.Left);
    t = std::min(t, e.Top);
    r = std::max(r, e.Left + e.Width);
    b = std::max(b, e.Top + e.Height);
  }
  return {l - 2, t - 2, r - (l - 2) + 3, b - (t - 2) + 3};
}

// ---------------------------------------------------------------- the frame

TRuntimeComponentMover::TRuntimeComponentMover(TComponent* owner)
    : TCustomControl(owner), outline_(std::make_unique<TFocusOutline>()) {
  // Only the handles are drawn: the elements show through the rest of the frame.
  SetColor(clNone);
  ControlStyle.Exclude(csOpaque);
  TCustomControl::SetBounds(0, 0, 1, 1);
  TCustomControl::SetEnabled(false);
  SetVisible(false);
  SetTabStop(true);
}

TRuntimeComponentMover::~TRuntimeComponentMover() = default;

void TRuntimeComponentMover::BeforeDestruction() {
  hideOutline();
  selection_.clear();
  SetParentControl(nullptr);
  TCustomControl::BeforeDestruction();
}

void TRuntimeComponentMover::prune() const {
  size_t before = selection_.size();
  selection_.erase(std::remove_if(selection_.begin(), selection_.end(), [](const TWeakRef<TControl>& r) { return !r; }),
                   selection_.end());
  if (selection_.size() == before || Destroying()) return;
  auto* self = const_cast<TRuntimeComponentMover*>(this);
  if (selection_.empty()) self->ClearSilently();
  else if (Parent()) self->UpdateBounds();
}

int TRuntimeComponentMover::Count() const {
  prune();
  return int(selection_.size());
}

TControl* TRuntimeComponentMover::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return selection_[size_t(Index)];
}

std::vector<TControl*> TRuntimeComponentMover::Selection() const {
  prune();
  return std::vector<TControl*>(selection_.begin(), selection_.end());
}

bool TRuntimeComponentMover::Selected(const TControl* c) const {
  return c && std::any_of(selection_.begin(), selection_.end(), [c](const TWeakRef<TControl>& r) { return r.Get() == c; });
}

TPropertyAddons* TRuntimeComponentMover::flags() const {
  auto* editor = DynamicAs<TRuntimeComponentLoader>(Owner());
  return editor ? editor->PropertyAddons() : nullptr;
}

TRuntimeComponentMover::Steps TRuntimeComponentMover::steps() const {
  if (auto* e = DynamicAs<TRuntimeComponentEditor>(Owner()))
    return {e->KeyboardMoveX, e->KeyboardMoveY, e->MinElementWidth, e->MinElementHeight, e->GridSizeX, e->GridSizeY};
  return {KeyboardMoveX, KeyboardMoveY, MinElementWidth, MinElementHeight, GridSizeX, GridSizeY};
}

bool TRuntimeComponentMover::anyFlag(const char* name) const {
  TPropertyAddons* f = flags();
  if (!f) return false;
  return std::any_of(selection_.begin(), selection_.end(), [&](const TWeakRef<TControl>& c) { return c && f->GetBool(c, name); });
}

void TRuntimeComponentMover::SetParentControl(TWinControl* c) {
  if (parentControl_.Get() == c) return;
  parentControl_ = c;
  if (!c && Enabled()) SetEnabled(false);
}

void TRuntimeComponentMover::SetHandleColor(TColor c) {
  handleColor_ = c;
  Invalidate();
}

void TRuntimeComponentMover::SetSecondaryColor(TColor c) {
  secondaryColor_ = c;
  Invalidate();
}

void TRuntimeComponentMover::SetEnabled(bool v) {
  if (v && !parentControl_) return;
  bool was = Enabled();
  TCustomControl::SetEnabled(v);
  if (was && !v) ClearSilently();
}

void TRuntimeComponentMover::setFrameBounds(int l, int t, int w, int h) { TCustomControl::SetBounds(l, t, w, h); }

void TRuntimeComponentMover::UpdateBounds() {
  if (Count() == 0) return;
  std::vector<TMoverBounds> b;
  b.reserve(selection_.size());
  for (TControl* c : selection_) b.push_back({c->Left(), c->Top(), c->Width(), c->Height()});
  TMoverBounds f = FrameAround(b);
  setFrameBounds(f.Left, f.Top, f.Width, f.Height);
}

void TRuntimeComponentMover::focusFrame() {
  if (CanFocus() && !Focused()) SetFocus();
}

void TRuntimeComponentMover::addOne(TControl* c) {
  if (Count() > 0 && c->Parent() != Parent()) ClearSilently();
  if (!selection_.empty()) {
    int l = std::min(Left(), c->Left() - 2);
    int t = std::min(Top(), c->Top() - 2);
    int w = std::max(Left() + Width() - 3, c->Left() + c->Width()) - l + 3;
    int h = std::max(Top() + Height() - 3, c->Top() + c->Height()) - t + 3;
    setFrameBounds(l, t, w, h);
  } else {
    SetParent(c->Parent());
    dragRect_ = {};
    setFrameBounds(c->Left() - 2, c->Top() - 2, c->Width() + 5, c->Height() + 5);
    TCustomControl::SetEnabled(true);
    SetVisible(true);
  }
  selection_.emplace_back(c);
  Hint = selection_.size() == 1 ? c->Hint : String();
  dragMode_ = dmMove;
  BringToFront();
  focusFrame();
}

void TRuntimeComponentMover::Add(TControl* Control) {
  if (!Control || Selected(Control) || Control == this) return;
  addOne(Control);
  TPropertyAddons* f = flags();
  int group = f ? f->GetIntDef(Control, "GroupID") : 0;
  if (group != 0 && Control->Parent()) {
    for (TControl* sibling : std::vector<TControl*>(Control->Parent()->ControlList()))
      if (sibling != Control && sibling != this && !Selected(sibling) && f->GetIntDef(sibling, "GroupID") == group)
        addOne(sibling);
  }
  Invalidate();
  OnSelectionChanged(Control);
}

void TRuntimeComponentMover::AddAll(const std::vector<TControl*>& Controls) {
  // Added one by one, every control would search the selection and raise the frame past all
  // its siblings: a paste of many elements would grow with the square of their count.
  std::unordered_set<const TControl*> in;
  for (const TWeakRef<TControl>& r : selection_) in.insert(r.Get());
  TPropertyAddons* f = flags();
  TControl* last = nullptr;
  std::unordered_set<int> groups;
  auto take = [&](TControl* c) {
    if (!selection_.empty() && c->Parent() != Parent()) {
      ClearSilently();
      in.clear();
      groups.clear();
    }
    if (selection_.empty()) {
      SetParent(c->Parent());
      dragRect_ = {};
      TCustomControl::SetEnabled(true);
      SetVisible(true);
    }
    selection_.emplace_back(c);
    in.insert(c);
  };
  for (TControl* c : Controls) {
    if (!c || c == this || in.count(c)) continue;
    take(c);
    last = c;
    int group = f ? f->GetIntDef(c, "GroupID") : 0;
    if (group != 0 && c->Parent() && groups.insert(group).second)
      for (TControl* sibling : std::vector<TControl*>(c->Parent()->ControlList()))
        if (sibling != this && !in.count(sibling) && f->GetIntDef(sibling, "GroupID") == group) take(sibling);
  }
  if (!last) return;
  UpdateBounds();
  Hint = selection_.size() == 1 ? last->Hint : String();
  dragMode_ = dmMove;
  BringToFront();
  focusFrame();
  Invalidate();
  OnSelectionChanged(last);
}

void TRuntimeComponentMover::Remove(TControl* Control) {
  auto it = std::find_if(selection_.begin(), selection_.end(), [&](const TWeakRef<TControl>& r) { return r.Get() == Control; });
  if (!Control || it == selection_.end()) return;
  selection_.erase(it);
  if (Count() == 0) ClearSilently();
  else {
    UpdateBounds();
    Invalidate();
  }
  OnSelectionChanged(Control);
}

void TRuntimeComponentMover::ClearSilently() {
  SetVisible(false);
  selection_.clear();
  Locked = false;
  mouseIsDown_ = false;
  hideOutline();
  SetMouseCapture(false);
  setFrameBounds(Left(), Top(), 1, 1);
  if (Parent()) SetParent(nullptr);
  dragRect_ = {};
  SetCursor(crDefault);
}

void TRuntimeComponentMover::Clear() {
  if (!Parent()) return;
  ClearSilently();
  if (!Destroying()) OnSelectionChanged(nullptr);
}

void TRuntimeComponentMover::BringSelectionToFront() {
  if (Count() == 0 || Locked) return;
  for (TControl* c : Selection()) c->BringToFront();
  BringToFront();
  focusFrame();
}

void TRuntimeComponentMover::SendSelectionToBack() {
  if (Count() == 0 || Locked) return;
  for (TControl* c : Selection()) c->SendToBack();
  BringToFront();
  focusFrame();
}

void TRuntimeComponentMover::SelectParent() {
  if (!parentControl_ || Count() == 0) return;
  TWinControl* p = selection_.front()->Parent();
  if (p == parentControl_ || !p) {
    Clear();
    return;
  }
  ClearSilently();
  Add(p);
}

void TRuntimeComponentMover::SetBounds(int l, int t, int w, int h) {
  if (Count() == 0) {
    setFrameBounds(l, t, w, h);
    return;
  }
  bool moving = l != Left() || t != Top();
  bool sizing = w != Width() || h != Height();
  // The same bounds again come from a layout pass of the frame's parent (a band resized by the
  // zoom), not from the user: no edit.
  if (!moving && !sizing) return;
  if ((moving && anyFlag("BlockMove")) || (sizing && anyFlag("BlockResize"))) return;
  if (RunEdit) RunEdit([&] { moveSelection(l, t, w, h); });
  else moveSelection(l, t, w, h);
  Locked = false;
  UpdateBounds();
  Invalidate();
  if (Count() > 0) OnResize(this);
}

void TRuntimeComponentMover::moveSelection(int l, int t, int w, int h) {
  BeforeResize(this);
  int fl = Left(), ft = Top(), fw = Width(), fh = Height();
  const Steps st = steps();
  for (TControl* e : Selection()) {
    int oldH = e->Height();
    int nl = e->Left() - fl + l, nt = e->Top() - ft + t;
    int nw = std::max(st.minW, e->Width() - fw + w);
    int nh = std::max(st.minH, e->Height() - fh + h);
    if (nw != e->Width() || nh != e->Height()) SetBoolProperty(e, "AutoSize", false);
    SetBoolProperty(e, "CompMoverMoving", true);
    {
      auto moved = ScopeExit([e] { SetBoolProperty(e, "CompMoverMoving", false); });
      e->SetBounds(nl, nt, nw, nh);
    }
    if (auto* band = DynamicAs<TWinControl>(e))
      FollowBandHeight(band, e->Height() - oldH, st.minH, [this](const TControl* c) { return c == this; });
  }
}

void FollowBandHeight(TWinControl* Band, int Grown, int MinHeight, const std::function<bool(const TControl*)>& Skip) {
  if (Grown == 0) return;
  for (TControl* child : std::vector<TControl*>(Band->ControlList())) {
    if (Skip(child)) continue;
    if (GetBoolProperty(child, "FixBottomPosition"))
      child->SetBounds(child->Left(), std::max(0, child->Top() + Grown), child->Width(), child->Height());
    if (GetBoolProperty(child, "StretchHeightWithBand"))
      child->SetBounds(child->Left(), child->Top(), child->Width(), std::max(MinHeight, child->Height() + Grown));
  }
}

// ---------------------------------------------------------------- finding elements

TControl* TRuntimeComponentMover::FindControlAt(TWinControl* Container, TPoint P) const {
  if (!Container) return nullptr;
  const auto& children = Container->ControlList();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TControl* c = *it;
    if (c == this || c->Owner() != Container->Owner() || c->Is<TCustomRichEdit>()) continue;
    if (P.X < c->Left() - 2 || P.X >= c->Left() + c->Width() + 2 || P.Y < c->Top() - 2 ||
        P.Y >= c->Top() + c->Height() + 2)
      continue;
    if (auto* w = DynamicAs<TWinControl>(c))
      if (TControl* deeper = FindControlAt(w, {P.X - c->Left(), P.Y - c->Top()})) return deeper;
    return c;
  }
  return nullptr;
}

namespace {
void collectReadingOrder(TWinControl* p, const TRuntimeComponentMover* frame, TComponent* owner,
                         std::vector<TControl*>& out) {
  for (TControl* c : p->ControlList()) {
    if (c == frame || c->Is<TCustomRichEdit>()) continue;
    if (c->Owner() == owner) out.push_back(c);
    if (auto* w = DynamicAs<TWinControl>(c)) collectReadingOrder(w, frame, owner, out);
  }
}
bool before(TPoint a, TPoint b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; }
}  // namespace

TControl* TRuntimeComponentMover::NextInReadingOrder(bool Forward) const {
  if (!parentControl_ || Count() == 0) return nullptr;
  std::vector<TControl*> all;
  collectReadingOrder(parentControl_, this, parentControl_->Owner(), all);
  TPoint ref = selection_.front()->ClientToScreen({0, 0});
  TControl* found = nullptr;
  TPoint foundAt;
  TControl* extreme = nullptr;
  TPoint extremeAt;
  for (TControl* c : all) {
    TPoint at = c->ClientToScreen({0, 0});
    if (Forward) {
      if (before(ref, at) && (!found || before(at, foundAt))) found = c, foundAt = at;
      if (!extreme || before(at, extremeAt)) extreme = c, extremeAt = at;
    } else {
      if (before(at, ref) && (!found || before(foundAt, at))) found = c, foundAt = at;
      if (!extreme || before(extremeAt, at)) extreme = c, extremeAt = at;
    }
  }
  return found ? found : extreme;
}

// ---------------------------------------------------------------- mouse

bool TRuntimeComponentMover::isDoubleClick(TShiftState shift, uint32_t now) const {
  if (shift.Contains(ssDouble)) return true;
  return Count() > 0 && lastClickControl_ && lastClickControl_.Get() == selection_.front().Get() &&
         now - lastClickTick_ < GetDoubleClickTime();
}

void TRuntimeComponentMover::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  focusFrame();
  uint32_t now = GetTickCount();
  if (ForwardMouseEvents) {
    SetCursor(crDefault);
    TWinControl* p = Parent();
    TControl* under = FindControlAt(p, {x + Left(), y + Top()});
    if (!under) under = parentControl_;
    OnMouseDown(under, button, shift, x, y);
    return;
  }
  bool startDrag = button == mbLeft;
  bool handle = dragMode_ != dmMove;
  if (!handle && (button == mbLeft || button == mbRight)) {
    TWinControl* p = Parent();
    TPoint inParent{x + Left(), y + Top()};
    TControl* e = FindControlAt(p, inParent);
    bool isShift = shift.Contains(ssShift);
    bool dbl = button == mbLeft && !isShift && isDoubleClick(shift, now);
    auto remember = [&] {
      lastClickTick_ = now;
      lastClickControl_ = Count() == 0 ? nullptr : selection_.front().Get();
    };
    if (!e) {
      if (p != parentControl_) {
        SelectParent();
        if (Count() > 0) {
          TControl* first = selection_.front();
          if (button == mbRight) OnControlRightClicked(first, button, shift, x, y);
          else if (dbl) OnControlDoubleClicked(first);
        }
      }
    } else if (!Selected(e)) {
      if (!isShift) ClearSilently();
      Add(e);
      Invalidate();
      if (button == mbRight) {
        TPoint q{inParent.X - Left(), inParent.Y - Top()};
        OnControlRightClicked(e, button, shift, q.X, q.Y);
      } else if (dbl) {
        OnControlDoubleClicked(e);
      }
      remember();
      return;
    } else if (isShift) {
      Remove(e);
      Invalidate();
      e->Invalidate();
      if (button == mbRight) OnControlRightClicked(nullptr, button, shift, x, y);
      return;
    } else if (button == mbRight) {
      OnControlRightClicked(e, button, shift, inParent.X - e->Left(), inParent.Y - e->Top());
      return;
    } else if (dbl) {
      remember();
      OnControlDoubleClicked(e);
      return;
    }
    remember();
  }
  if (startDrag) {
    dragStart_ = {x, y};
    mouseIsDown_ = true;
    downTick_ = now;
    // Only a press held takes the mouse: a selection made otherwise (a new element after its
    // dialog) would take the user's next click away from where it is aimed.
    SetMouseCapture(true);
  }
}

TPoint TRuntimeComponentMover::clampToParent(TPoint p) const {
  TWinControl* par = Parent();
  int pw = par ? par->ClientWidth() : 0, ph = par ? par->ClientHeight() : 0;
  p.X = std::clamp(Left() + p.X, 0, std::max(0, pw)) - Left();
  p.Y = std::clamp(Top() + p.Y, 0, std::max(0, ph)) - Top();
  return p;
}

TMoverBounds TRuntimeComponentMover::dragBounds(TPoint p, TShiftState shift) const {
  TMoverDragInput in;
  in.Frame = {Left(), Top(), Width(), Height()};
  in.Mode = dragMode_;
  in.DX = p.X - dragStart_.X;
  in.DY = p.Y - dragStart_.Y;
  in.Alt = shift.Contains(ssAlt);
  in.Shift = shift.Contains(ssShift);
  const Steps st = steps();
  in.GridX = st.gridX;
  in.GridY = st.gridY;
  in.MinWidth = st.minW;
  in.MinHeight = st.minH;
  if (Count() > 0) {
    in.RefWidth = selection_.front()->Width();
    in.RefHeight = selection_.front()->Height();
  }
  return MoverDragBounds(in);
}

void TRuntimeComponentMover::showOutline(const TMoverBounds& b) {
  TWinControl* p = Parent();
  if (!p) return;
  TPoint a = p->ClientToScreen({b.Left + 2, b.Top + 2});
  TPoint z = p->ClientToScreen({b.Left + b.Width - 3, b.Top + b.Height - 3});
  outline_->Show(p, Rect(a.X, a.Y, z.X, z.Y));
  dragRect_ = b;
}

void TRuntimeComponentMover::hideOutline() {
  if (outline_) outline_->Hide();
  dragRect_ = {};
}

void TRuntimeComponentMover::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (mouseIsDown_) {
    TPoint p = clampToParent({x, y});
    if (dragMode_ == dmMove) SetCursor(DragCursor);
    showOutline(dragBounds(p, shift));
    return;
  }
  if (Count() == 1) {
    TRect r = ClientRect();
    auto near = [](int a, int b) { return std::abs(a - b) < 6; };
    int midX = r.Width() / 2, midY = r.Height() / 2;
    struct Test {
      bool hit;
      int mode;
      TCursor cursor;
    } tests[] = {
        {near(x, r.Left) && near(y, r.Top), dmTopLeft, crSizeNWSE},
        {near(x, r.Right) && near(y, r.Bottom), dmBottomRight, crSizeNWSE},
        {near(x, r.Right) && near(y, r.Top), dmTopRight, crSizeNESW},
        {near(x, r.Left) && near(y, r.Bottom), dmBottomLeft, crSizeNESW},
        {near(x, midX) && near(y, r.Top), dmTopEdge, crSizeNS},
        {near(x, midX) && near(y, r.Bottom), dmBottomEdge, crSizeNS},
        {near(y, midY) && near(x, r.Left), dmLeftEdge, crSizeWE},
        {near(y, midY) && near(x, r.Right), dmRightEdge, crSizeWE},
    };
    dragMode_ = dmMove;
    TCursor cursor = crDefault;
    for (const Test& t : tests)
      if (t.hit) {
        dragMode_ = t.mode;
        cursor = t.cursor;
        break;
      }
    SetCursor(Locked ? crNoDrop : cursor);
  } else if (Locked) {
    SetCursor(crNoDrop);
  }
  if (!shift.Contains(ssLeft)) {
    SetMouseCapture(false);
  } else if (!Locked) {
    dragStart_ = {x, y};
    mouseIsDown_ = true;
    downTick_ = GetTickCount();
  }
}

void TRuntimeComponentMover::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (mouseIsDown_ && button == mbLeft) {
    TPoint p = clampToParent({x, y});
    if (p != dragStart_) {
      hideOutline();
      Repaint();
      TMoverBounds b = dragBounds(p, shift);
      if (GetTickCount() - downTick_ >= DragMinTime) SetBounds(b.Left, b.Top, b.Width, b.Height);
      UpdateBounds();
      Invalidate();
    }
    focusFrame();
    mouseIsDown_ = false;
    SetCursor(crDefault);
    SetMouseCapture(false);
    OnMouseUp(this, button, shift, x, y);
    return;
  }
  // A release that ends no drag belongs to the element under it (a click the frame stood over).
  TWinControl* par = Parent();
  if (!par) return;
  TPoint inParent{x + Left(), y + Top()};
  TControl* under = FindControlAt(par, inParent);
  TWinControl* target = DynamicAs<TWinControl>(under);
  TPoint local = target ? TPoint{inParent.X - target->Left(), inParent.Y - target->Top()} : inParent;
  if (!target) target = par;
  local.X = std::max(0, local.X);
  local.Y = std::max(0, local.Y);
  uint32_t msg = button == mbLeft ? WM_LBUTTONUP : button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
  uint32_t keys = shift.Contains(ssShift) ? 0x0004 : 0;
  PostMessage(target, msg, intptr_t(keys), PointToParam(local));
}

// ---------------------------------------------------------------- keyboard

bool TRuntimeComponentMover::WantsKey(uint16_t key, TShiftState) const {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN);
}

void TRuntimeComponentMover::keyMove(int dl, int dt, int dw, int dh) {
  Invalidate();
  SetBounds(Left() + dl, Top() + dt, Width() + dw, Height() + dh);
}

void TRuntimeComponentMover::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  bool sh = shift.Contains(ssShift), ctrl = shift.Contains(ssCtrl);
  // Ctrl alone counts as no modifier.
  bool resize = sh && !ctrl, grid = sh && ctrl;
  const Steps st = steps();
  int stepX = grid ? st.gridX : st.keyX, stepY = grid ? st.gridY : st.keyY;
  switch (key) {
    case VK_TAB:
      if (TControl* next = NextInReadingOrder(!sh)) {
        ClearSilently();
        Add(next);
      }
      break;
    case VK_RETURN:
      if (Count() == 1 && !mouseIsDown_) OnControlDoubleClicked(selection_.front());
      break;
    case VK_ESCAPE:
      SelectParent();
      break;
    case VK_LEFT:
      if (resize) keyMove(0, 0, -stepX, 0);
      else keyMove(-stepX, 0, 0, 0);
      break;
    case VK_RIGHT:
      if (resize) keyMove(0, 0, stepX, 0);
      else keyMove(stepX, 0, 0, 0);
      break;
    case VK_UP:
      if (resize) keyMove(0, 0, 0, -stepY);
      else keyMove(0, -stepY, 0, 0);
      break;
    case VK_DOWN:
      if (resize) keyMove(0, 0, 0, stepY);
      else keyMove(0, stepY, 0, 0);
      break;
    default:
      return;
  }
  key = 0;
}

// ---------------------------------------------------------------- painting

void TRuntimeComponentMover::Paint() {
  TCanvas* c = Canvas();
  std::vector<TControl*> selection = Selection();
  bool single = selection.size() == 1;
  c->Brush()->SetColor(single ? handleColor_ : secondaryColor_);
  auto square = [&](int l, int t) { c->FillRect(Rect(l, t, l + 5, t + 5)); };
  for (TControl* e : selection) {
    TRect r = Rect(e->Left() - Left() - 2, e->Top() - Top() - 2, e->Left() - Left() + e->Width() + 2,
                   e->Top() - Top() + e->Height() + 2);
    square(r.Left, r.Top);
    square(r.Right - 5, r.Top);
    square(r.Left, r.Bottom - 5);
    square(r.Right - 5, r.Bottom - 5);
    if (single) {
      int mx = r.Left + roundEven(r.Width() / 2.0), my = r.Top + roundEven(r.Height() / 2.0);
      c->FillRect(Rect(mx - 2, r.Top, mx + 3, r.Top + 5));
      c->FillRect(Rect(mx - 2, r.Bottom - 5, mx + 3, r.Bottom));
      c->FillRect(Rect(r.Left, my - 2, r.Left + 5, my + 3));
      c->FillRect(Rect(r.Right - 5, my - 2, r.Right, my + 3));
    }
  }
}
