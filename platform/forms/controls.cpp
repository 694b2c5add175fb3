#include "platform/forms/controls.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "platform/core/scopeguard.h"
#include "platform/forms/actions.h"
#include "platform/forms/forms.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/keys_p.h"
#include "platform/forms/menus.h"
#include "platform/graphics/canvas_p.h"

// ---------------------------------------------------------------- enumerations

const TEnumInfo& AlignEnum() {
  static const TEnumInfo e{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}, 0};
  return e;
}
const TEnumInfo& AnchorKindEnum() {
  static const TEnumInfo e{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}, 0};
  return e;
}
const TEnumInfo& AlignmentEnum() {
  static const TEnumInfo e{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, 0};
  return e;
}
const TEnumInfo& BiDiModeEnum() {
  static const TEnumInfo e{"TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"}, 0};
  return e;
}
const TEnumInfo& DragModeEnum() {
  static const TEnumInfo e{"TDragMode", {"dmManual", "dmAutomatic"}, 0};
  return e;
}
const TEnumInfo& DragKindEnum() {
  static const TEnumInfo e{"TDragKind", {"dkDrag", "dkDock"}, 0};
  return e;
}
const TEnumInfo& HelpTypeEnum() {
  static const TEnumInfo e{"THelpType", {"htKeyword", "htContext"}, 0};
  return e;
}
const TEnumInfo& ModalResultEnum() {
  static const TEnumInfo e{"TModalResult", {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo", "mrAll", "mrNoToAll", "mrYesToAll"}, 0};
  return e;
}

namespace {
struct CursorName {
  int value;
  const char* name;
};
const CursorName kCursors[] = {
    {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
    {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSize, "crSize"}};
}  // namespace

bool IdentToCursor(std::string_view ident, int64_t& cursor) {
  for (const auto& c : kCursors)
    if (SameText(ident, c.name)) {
      cursor = c.value;
      return true;
    }
  return false;
}
bool CursorToIdent(int64_t cursor, String& ident) {
  for (const auto& c : kCursors)
    if (c.value == cursor) {
      ident = c.name;
      return true;
    }
  return false;
}

static void makeCursorProp(TPropInfo& p) {
  p.IdentToInt = [](std::string_view s, int64_t& v) { return IdentToCursor(s, v); };
  p.IntToIdent = [](int64_t v, String& s) { return CursorToIdent(v, s); };
}

// ---------------------------------------------------------------- shortcuts and accelerators

TShortCut ShortCut(uint16_t key, TShiftState shift) {
  TShortCut r = key & 0xFF;
  if (shift.Contains(ssShift)) r |= scShift;
  if (shift.Contains(ssCtrl)) r |= scCtrl;
  if (shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

namespace {
String keyName(uint16_t k) {
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return String(1, char(k));
  if (k >= VK_F1 && k <= VK_F1 + 11) return "F" + IntToStr(k - VK_F1 + 1);
  switch (k) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    default: return "";
  }
}
}  // namespace

String ShortCutToText(TShortCut sc) {
  String name = keyName(sc & 0xFF);
  if (name.empty()) return "";
  String r;
  if (sc & scShift) r += "Shift+";
  if (sc & scCtrl) r += "Ctrl+";
  if (sc & scAlt) r += "Alt+";
  return r + name;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut mods = 0;
  String t(text);
  for (;;) {
    if (StartsText("Shift+", t)) { mods |= scShift; t = t.substr(6); }
    else if (StartsText("Ctrl+", t)) { mods |= scCtrl; t = t.substr(5); }
    else if (StartsText("Alt+", t)) { mods |= scAlt; t = t.substr(4); }
    else break;
  }
  for (int k = 1; k < 256; ++k) {
    String n = keyName(uint16_t(k));
    if (!n.empty() && SameText(n, t)) return TShortCut(mods | k);
  }
  return 0;
}

bool IsAccel(uint32_t key, std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') { ++i; continue; }
    char c = caption[i + 1];
    return key < 128 && std::toupper(static_cast<unsigned char>(c)) == std::toupper(int(key));
  }
  return false;
}

String StripHotkey(std::string_view caption) {
  String r;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') { r += '&'; ++i; }
      continue;
    }
    r += caption[i];
  }
  return r;
}

// ---------------------------------------------------------------- capture and focus

namespace {
TControl* captureControl = nullptr;
TControl* dragSource = nullptr;
TControl* dragOver = nullptr;
TDragObject* dragObject = nullptr;  // given by the source's OnStartDrag; not ours to free
TCursor dragCursor = crDefault;
}  // namespace

namespace {
// Watches mouse presses while a drop-down shows.
class TPopupWatcher : public QObject {
public:
  TPopupWatcher(TWinControl* popup, std::function<void(TControl*)> outside)
      : QObject(WidgetOf(popup)), popup_(popup), outside_(std::move(outside)) {
    setObjectName("qmPopupWatcher");
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
    if (!o->isWidgetType()) return false;
    QWidget* pw = WidgetOf(popup_);
    auto* w = static_cast<QWidget*>(o);
    if (!pw->isVisible() || w == pw || pw->isAncestorOf(w)) return false;
    TControl* pressed = nullptr;
    for (QWidget* x = w; x && !pressed; x = x->parentWidget()) pressed = ControlOfWidget(x);
    if (outside_) SafeCall([&] { outside_(pressed); });
    else pw->close();
    return false;
  }

private:
  TWinControl* popup_;
  std::function<void(TControl*)> outside_;
};

// Not a Q_OBJECT class: found by its name, never by its type.
void removeWatcher(QWidget* w) {
  if (auto* old = w->findChild<QObject*>("qmPopupWatcher", Qt::FindDirectChildrenOnly)) {
    qApp->removeEventFilter(old);
    delete old;
  }
}

void noFocus(QWidget* w) {
  w->setFocusPolicy(Qt::NoFocus);
  for (QWidget* child : w->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}
}  // namespace

void ShowPopupControl(TWinControl* c, TPoint screen, std::function<void(TControl* pressed)> outsidePress) {
  if (!c || c->Parent()) throw EInvalidOperation("A drop-down window has no parent control");
  QWidget* w = WidgetOf(c);
  if (!w->property("qmPopup").toBool()) {
    w->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setProperty("qmPopup", true);
  }
  noFocus(w);
  removeWatcher(w);
  auto* watcher = new TPopupWatcher(c, std::move(outsidePress));
  qApp->installEventFilter(watcher);
  c->SetBounds(screen.X, screen.Y, c->Width(), c->Height());
  w->setGeometry(screen.X, screen.Y, c->Width(), c->Height());
  w->show();
}

void ClosePopupControl(TWinControl* c) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  removeWatcher(w);
  if (w->isVisible()) w->close();
}

namespace {
int beeps = 0;
}  // namespace

void MessageBeep(unsigned) {
  ++beeps;
  if (QGuiApplication::platformName() != "offscreen") QApplication::beep();
}

int BeepCount() { return beeps; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXVSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYBORDER: return 1;
    default: return 0;
  }
}

bool PopupControlShowing(const TWinControl* c) {
  QWidget* w = WidgetOf(c);
  return w && w->property("qmPopup").toBool() && w->isVisible();
}

bool SetTimer(TControl* c, uintptr_t id, unsigned ms) {
  QWidget* w = WidgetOf(c);
  if (!w || ms == 0) return false;
  QString name = QString("qmtimer-%1").arg(qulonglong(id));
  auto* t = w->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly);
  if (!t) {
    t = new QTimer(w);
    t->setObjectName(name);
    QObject::connect(t, &QTimer::timeout, [c, id] { SafeCall([&] { c->Perform(WM_TIMER, intptr_t(id), 0); }); });
  }
  t->start(int(ms));
  return true;
}

bool KillTimer(TControl* c, uintptr_t id) {
  QWidget* w = WidgetOf(c);
  if (!w) return false;
  auto* t = w->findChild<QTimer*>(QString("qmtimer-%1").arg(qulonglong(id)), Qt::FindDirectChildrenOnly);
  if (!t) return false;
  delete t;
  return true;
}

TControl* GetCaptureControl() { return captureControl; }
void SetCaptureControl(TControl* c) {
  if (captureControl == c) return;
  TControl* old = captureControl;
  if (captureControl && WidgetOf(captureControl)) WidgetOf(captureControl)->releaseMouse();
  captureControl = c;
  if (c && WidgetOf(c) && WidgetOf(c)->isVisible()) WidgetOf(c)->grabMouse();
  NotifyCaptureLost(old);
}

TWinControl* FindFocusedControl() {
  TCustomForm* f = Screen ? Screen->ActiveForm() : nullptr;
  return f ? f->ActiveControl() : nullptr;
}

TCustomForm* GetParentForm(const TControl* c) {
  while (c && c->Parent()) c = c->Parent();
  return DynamicAs<TCustomForm>(const_cast<TControl*>(c));
}

// ---------------------------------------------------------------- widget glue

QWidget* WidgetOf(const TControl* c) { return c && c->Impl() ? c->Impl()->widget : nullptr; }

QWidget* ClientWidgetOf(const TControl* c) {
  if (!c || !c->Impl()) return nullptr;
  return c->Impl()->client ? c->Impl()->client : c->Impl()->widget;
}

TControl* ControlOfWidget(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QVariant v = w->property("qmControl");
    if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
  }
  return nullptr;
}

void SetControlWidget(TControl* c, QWidget* w, QWidget* viewport) {
  TControlImpl* impl = c->Impl();
  QWidget* old = impl->widget;
  QWidget* parentWidget = old ? old->parentWidget() : nullptr;
  impl->widget = w;
  impl->viewport = viewport;
  impl->font.valid = false;
  // A window not yet on screen otherwise looks its screen up by position for every font it
  // resolves, its children's included; the position still decides where it opens.
  if (w->isWindow() && !w->windowHandle()) w->setScreen(QGuiApplication::primaryScreen());
  w->setProperty("qmControl", QVariant::fromValue<void*>(c));
  w->installEventFilter(impl->router);
  if (viewport) viewport->installEventFilter(impl->router);
  // Controls hear the mouse move with no button held (hints, hover pictures), as on the platform.
  w->setMouseTracking(true);
  if (viewport) viewport->setMouseTracking(true);
  // The mouse belongs to the control under it: what it leaves unhandled is not handed on to the
  // controls it sits on, so a panel's move handler does not undo a button's hover hint.
  w->setAttribute(Qt::WA_NoMousePropagation);
  if (parentWidget) w->setParent(parentWidget);
  w->setGeometry(c->Left(), c->Top(), c->Width(), c->Height());
  if (old) {
    // Children placed in the old widget move over.
    for (QObject* o : old->children()) {
      if (auto* cw = qobject_cast<QWidget*>(o); cw && cw->property("qmControl").isValid()) cw->setParent(w);
    }
    old->removeEventFilter(impl->router);
    delete old;
  }
}

// ---------------------------------------------------------------- TSizeConstraints

QM_DEFINE_CLASS(TSizeConstraints) {
  d.Int("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0);
  d.Int("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0);
  d.Int("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0);
  d.Int("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0);
}

namespace {
// Sets a limit (0: none); the other limit of the same length moves along rather than cross it.
bool setLimit(int& limit, int v, int& other, bool minimum) {
  v = std::max(v, 0);
  if (v == limit) return false;
  limit = v;
  if (minimum ? other > 0 && other < v : v > 0 && other > v) other = v;
  return true;
}
}  // namespace

void TSizeConstraints::SetMinWidth(int v) {
  if (setLimit(minWidth_, v, maxWidth_, true)) changed();
}
void TSizeConstraints::SetMinHeight(int v) {
  if (setLimit(minHeight_, v, maxHeight_, true)) changed();
}
void TSizeConstraints::SetMaxWidth(int v) {
  if (setLimit(maxWidth_, v, minWidth_, false)) changed();
}
void TSizeConstraints::SetMaxHeight(int v) {
  if (setLimit(maxHeight_, v, minHeight_, false)) changed();
}

void TSizeConstraints::Assign(TPersistent* src) {
  auto* c = DynamicAs<TSizeConstraints>(src);
  if (!c) return TPersistent::Assign(src);
  minWidth_ = c->minWidth_;
  minHeight_ = c->minHeight_;
  maxWidth_ = c->maxWidth_;
  maxHeight_ = c->maxHeight_;
  changed();
}

void TSizeConstraints::changed() {
  if (control_) control_->ConstraintsChanged();
}

// ---------------------------------------------------------------- TControl

QM_DEFINE_CLASS(TControl) {
  // Constructors of controls set other values than the defaults declared here.
  d.Info().ChecksConstructed = TClassInfo::ccYes;
  d.Int("Left", &TControl::Left, &TControl::SetLeft);
  d.Int("Top", &TControl::Top, &TControl::SetTop);
  d.Int("Width", &TControl::Width, &TControl::SetWidth);
  d.Int("Height", &TControl::Height, &TControl::SetHeight);
  d.Enum("Align", &TControl::Align, &TControl::SetAlign, AlignEnum(), alNone);
  d.Set("Anchors", &TControl::Anchors, &TControl::SetAnchors, AnchorKindEnum(), TAnchors{akLeft, akTop}.ToInt());
  d.Enum("BiDiMode", &TControl::BiDiMode, BiDiModeEnum(), bdLeftToRight);
  d.Str("Caption", &TControl::GetText, &TControl::SetText).Stored = [](const TObject* o) {
    return static_cast<const TControl*>(o)->ControlStyle.Contains(csSetCaption);
  };
  d.Str("Text", &TControl::GetText, &TControl::SetText).Stored = [](const TObject* o) {
    return !static_cast<const TControl*>(o)->ControlStyle.Contains(csSetCaption);
  };
  TPropInfo& color = d.Int("Color", &TControl::Color, &TControl::SetColor);
  MakeColorProp(color);
  color.Stored = [](const TObject* o) { return !static_cast<const TControl*>(o)->ParentColor(); };
  d.Obj<TFont>("Font", &TControl::Font, &TControl::SetFont).Stored = [](const TObject* o) {
    return !static_cast<const TControl*>(o)->ParentFont();
  };
  makeCursorProp(d.Int("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault));
  d.Enum("DragMode", &TControl::DragMode, DragModeEnum(), dmManual);
  d.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
  d.Int("HelpContext", &TControl::HelpContext, 0);
  d.Str("Hint", &TControl::Hint);
  d.Bool("ParentBiDiMode", &TControl::ParentBiDiMode, true);
  d.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
  d.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
  d.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true);
  d.Obj<TPopupMenu>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  d.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false).Stored = ShowHintStored;
  // Forms start hidden, controls visible: each stores only the other state.
  d.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Stored = [](const TObject* o) {
    auto* c = static_cast<const TControl*>(o);
    return c->Is<TCustomForm>() ? c->Visible() : !c->Visible();
  };
  d.Event("OnClick", &TControl::OnClick);
  d.Event("OnDblClick", &TControl::OnDblClick);
  d.Event("OnMouseDown", &TControl::OnMouseDown);
  d.Event("OnMouseMove", &TControl::OnMouseMove);
  d.Event("OnMouseUp", &TControl::OnMouseUp);
  d.Event("OnMouseEnter", &TControl::OnMouseEnter);
  d.Event("OnMouseLeave", &TControl::OnMouseLeave);
  d.Event("OnResize", &TControl::OnResize);
  d.Event("OnDragOver", &TControl::OnDragOver);
  d.Event("OnDragDrop", &TControl::OnDragDrop);
  d.Event("OnEndDrag", &TControl::OnEndDrag);
  d.Obj<TBasicAction>("Action", &TControl::Action, &TControl::SetAction);
  d.Obj<TSizeConstraints>("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  d.Enum("DragKind", &TControl::DragKind, DragKindEnum(), dkDrag);
  makeCursorProp(d.Int("DragCursor", &TControl::DragCursor, crDrag));
  d.Str("HelpKeyword", &TControl::HelpKeyword);
  d.Enum("HelpType", &TControl::HelpType, HelpTypeEnum(), htContext);
  d.Event("OnStartDrag", &TControl::OnStartDrag);
  d.Event("OnStartDock", &TControl::OnStartDock);
  d.Event("OnEndDock", &TControl::OnEndDock);
  d.Event("OnContextPopup", &TControl::OnContextPopup);
  d.Event("OnMouseWheel", &TControl::OnMouseWheel);
  d.Event("OnMouseWheelDown", &TControl::OnMouseWheelDown);
  d.Event("OnMouseWheelUp", &TControl::OnMouseWheelUp);
  d.Event("OnCanResize", &TControl::OnCanResize);
  d.Event("OnConstrainedResize", &TControl::OnConstrainedResize);
}

bool ShowHintStored(const TObject* o) {
  auto* c = static_cast<const TControl*>(o);
  // Written with ParentShowHint on, it would switch that off again when read.
  return !c->ParentShowHint() || c->Is<TCustomForm>();
}

TControl::TControl(TComponent* owner) : TComponent(owner), impl_(std::make_unique<TControlImpl>()) {
  EnsureQtApplication();
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  impl_->router = new TEventRouter(this);
  auto* w = new QWidget();
  w->hide();
  SetControlWidget(this, w);
  constraints_ = new TSizeConstraints(this);
  font_ = new TFont();
  font_->OnChange = [this](TObject*) {
    if (!fontFromParent_) parentFont_ = false;
    FontChanged();
  };
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

namespace {
// A widget taken out of its parent widget is looked for in the parent's list from the front,
// and a window frees its controls newest (last) first: freeing N sibling controls one by one
// would take time growing with N squared. Within a window that is being freed, a control's
// widget is instead cut off from the control (no lookup, event or signal reaches it) and left
// to the window's widget, which frees all it holds in one pass when the window goes.
bool leftToDyingWindow(QWidget* w, const TControl* self) {
  if (!w || !w->parentWidget()) return false;
  QWidget* top = w->window();
  if (top == w) return false;
  TControl* window = ControlOfWidget(top);
  return window && window != self && window->Destroying();
}
}  // namespace

TControl::~TControl() {
  if (impl_) {
    QWidget* w = impl_->widget;
    if (impl_->leftToParent || leftToDyingWindow(w, this)) {
      w->hide();
      w->setProperty("qmControl", QVariant());
      for (QObject* o : w->findChildren<QObject*>()) QObject::disconnect(o, nullptr, nullptr, nullptr);
      QObject::disconnect(w, nullptr, nullptr, nullptr);
    } else {
      delete w;
    }
    delete impl_->router;
  }
  delete font_;
  delete constraints_;
}

void TControl::BeforeDestruction() {
  // Freed by its owner, a component is not always told to its free notifications; queued
  // messages must not outlive it either way.
  DiscardMessages(this);
  if (captureControl == this) {
    captureControl = nullptr;
    NotifyCaptureLost(this);
  }
  if (dragSource == this) {
    dragSource = nullptr;
    dragObject = nullptr;
  }
  if (dragOver == this) dragOver = nullptr;
  if (TBasicAction* a = action_.Get()) a->RemoveClient(this);
  if (parent_) parent_->RemoveControl(this);
  TComponent::BeforeDestruction();
}

TComponent* TControl::GetParentComponent() const { return parent_; }
void TControl::SetParentComponent(TComponent* p) {
  if (auto* w = DynamicAs<TWinControl>(p)) SetParent(w);
}

void TControl::SetParent(TWinControl* p) {
  if (p == parent_) return;
  if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (p) p->InsertControl(this);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_) {
    if (parentFont_) ParentFontChanged();
    if (parentColor_) ParentColorChanged();
  }
  ApplyBounds();
  ApplyVisible();
}

void TControl::SetBounds(int l, int t, int w, int h) {
  // The window system's own limit: a stored layout or report file may hold anything, and
  // position plus size must never overflow.
  constexpr int kMaxCoord = (1 << 24) - 1;
  l = std::clamp(l, -kMaxCoord, kMaxCoord);
  t = std::clamp(t, -kMaxCoord, kMaxCoord);
  w = std::clamp(w, 0, kMaxCoord);
  h = std::clamp(h, 0, kMaxCoord);
  if (w != width_ || h != height_) constrainSize(w, h);
  if (l == left_ && t == top_ && w == width_ && h == height_) return;
  bool resized = w != width_ || h != height_;
  left_ = l;
  top_ = t;
  width_ = w;
  height_ = h;
  ApplyBounds();
  if (parent_ && align_ != alNone && align_ != alCustom) parent_->Realign();
  if (parent_) parent_->ChildBoundsChanged(this);
  if (resized && !Loading()) Resize();
}

void TControl::constrainSize(int& w, int& h) {
  if (OnCanResize) {
    bool resize = true;
    OnCanResize(this, w, h, resize);
    if (!resize) {
      w = width_;
      h = height_;
      return;
    }
  }
  int minW = constraints_->MinWidth(), minH = constraints_->MinHeight();
  int maxW = constraints_->MaxWidth(), maxH = constraints_->MaxHeight();
  OnConstrainedResize(this, minW, minH, maxW, maxH);
  if (maxW > 0) w = std::min(w, maxW);
  if (maxH > 0) h = std::min(h, maxH);
  w = std::max(w, minW);
  h = std::max(h, minH);
}

void TControl::ConstraintsChanged() {
  if (QWidget* w = impl_->widget; w && w->isWindow()) {
    // A window the user resizes stays within them too.
    w->setMinimumSize(constraints_->MinWidth(), constraints_->MinHeight());
    w->setMaximumSize(constraints_->MaxWidth() > 0 ? constraints_->MaxWidth() : QWIDGETSIZE_MAX,
                      constraints_->MaxHeight() > 0 ? constraints_->MaxHeight() : QWIDGETSIZE_MAX);
  }
  int w = width_, h = height_;
  constrainSize(w, h);
  if (w != width_ || h != height_) SetBounds(left_, top_, w, h);
}

void TControl::SetAction(TBasicAction* a) {
  TBasicAction* old = action_.Get();
  if (a == old) return;
  if (old) old->RemoveClient(this);
  action_ = a;
  if (a) {
    a->AddClient(this);
    ActionChanged(a, a->Loading());
  }
}

void TControl::ActionChanged(TBasicAction* a, bool) {
  auto* action = DynamicAs<TAction>(a);
  if (!action) return;
  SetCaption(action->Caption());
  SetEnabled(action->Enabled());
  Hint = action->Hint();
}

void TControl::ApplyBounds() {
  if (QWidget* w = impl_->widget) w->setGeometry(left_, top_, width_, height_);
}

void TControl::Resize() {
  TMessage m{WM_SIZE, 0, (intptr_t(height_) << 16) | (width_ & 0xFFFF), 0};
  Perform(m.Msg, m.WParam, m.LParam);
  OnResize(this);
}

void TControl::SetClientWidth(int v) { SetWidth(v + (width_ - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(v + (height_ - ClientHeight())); }

TPoint TControl::ClientOrigin() const {
  QWidget* w = ClientWidgetOf(this);
  if (!w) return {0, 0};
  QPoint p = w->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}
TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}
TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::WidgetResized(int w, int h) {
  if (w != width_ || h != height_) SetBounds(left_, top_, w, h);
}
void TControl::WidgetMoved(int x, int y) {}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  ApplyVisible();
  VisibleChanged();
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::ApplyVisible() {
  if (QWidget* w = impl_->widget) w->setVisible(visible_ && parent_ != nullptr);
}

void TControl::VisibleChanged() { Perform(CM_VISIBLECHANGED, visible_ ? 1 : 0); }

bool TControl::Showing() const {
  const TControl* c = this;
  for (; c; c = c->Parent()) {
    if (!c->Visible()) return false;
    if (!c->Parent()) return c->Is<TCustomForm>();
  }
  return false;
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  EnabledChanged();
}

void TControl::EnabledChanged() {
  if (QWidget* w = impl_->widget) w->setEnabled(enabled_);
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const String& s) {
  if (s == GetText()) return;
  text_ = s;
  TextChanged();
  Perform(CM_TEXTCHANGED);
  Invalidate();
}

void TControl::SetCursor(TCursor c) {
  cursor_ = c;
  if (QWidget* w = impl_->widget) {
    if (c == crDefault) w->unsetCursor();
    else w->setCursor(ToQtCursor(c));
  }
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v && parent_) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // Already the parent's font, and on the widget: nothing changes, nothing to tell (a loaded
  // report tree would otherwise pass the same font down to every element again).
  if (impl_->font.valid && font_->SameAs(*parent_->Font())) return;
  fontFromParent_ = true;
  font_->Assign(parent_->Font());
  fontFromParent_ = false;
  parentFont_ = true;
}

void TControl::FontChanged() {
  ApplyFont();
  Perform(CM_FONTCHANGED);
  Invalidate();
}

void TControl::ApplyFont() {
  QWidget* w = impl_->widget;
  if (!w) return;
  TControlImpl::AppliedFont key{true, font_->Name(), font_->Height(), font_->PixelsPerInch(), font_->Style().ToInt()};
  if (impl_->font == key) return;
  // Inside a parent whose widget shows this very font, the widget takes it from there: setting
  // it as well would only resolve the same font again (a loading report tree has thousands).
  if (parent_ && !w->testAttribute(Qt::WA_SetFont) && w->parentWidget() == ClientWidgetOf(parent_) &&
      parent_->impl_->font == key) {
    impl_->font = key;
    impl_->fontInherited = true;
    return;
  }
  // Controls mostly share one font: the last one built serves the next widget too.
  static auto* lastKey = new TControlImpl::AppliedFont;  // kept past exit: fonts go with the application
  static auto* last = new QFont;
  if (!(*lastKey == key)) {
    *last = ToQFont(*font_, true);
    *lastKey = key;
  }
  w->setFont(*last);
  impl_->font = key;
  impl_->fontInherited = false;
}

void TControl::ForgetInheritedFont() {
  if (!impl_->fontInherited) return;
  impl_->fontInherited = false;
  impl_->font.valid = false;
}

void TControl::SetColor(TColor c) {
  parentColor_ = false;
  if (c == color_) return;
  color_ = c;
  ColorChanged();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  if (color_ != parent_->Color()) {
    color_ = parent_->Color();
    ColorChanged();
  }
  Perform(CM_PARENTCOLORCHANGED);
}

void TControl::ColorChanged() {
  ApplyColor();
  Perform(CM_COLORCHANGED);
  Invalidate();
}

void TControl::ApplyColor() {
  QWidget* w = impl_->widget;
  if (!w || !FillsBackground()) return;
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(color_));
  w->setPalette(pal);
  w->setAutoFillBackground(color_ != clNone);
}

void TControl::SetPopupMenu(TPopupMenu* m) {
  popupMenu_ = m;
}

void TControl::Invalidate() {
  if (QWidget* w = impl_->widget) w->update();
  if (impl_->client) impl_->client->update();
  if (impl_->viewport) impl_->viewport->update();
}

void TControl::Repaint() {
  if (QWidget* w = impl_->widget) w->repaint();
}

void TControl::Update() {
  if (QWidget* w = impl_->widget) w->repaint();
}

void TControl::BringToFront() {
  if (QWidget* w = impl_->widget) w->raise();
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
  }
}

void TControl::SendToBack() {
  if (QWidget* w = impl_->widget) w->lower();
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.insert(v.begin(), this);
  }
}

bool TControl::MouseCapture() const { return captureControl == this; }
void TControl::SetMouseCapture(bool v) {
  if (v) SetCaptureControl(this);
  else if (captureControl == this) SetCaptureControl(nullptr);
}

QM_DEFINE_CLASS(TDragObject) {}

TCursor TDragObject::GetDragCursor(bool accepted, int, int) const { return accepted ? crDrag : crNoDrop; }

void TControl::BeginDrag(bool) {
  dragSource = this;
  dragOver = nullptr;
  dragObject = nullptr;
  dragCursor = crDefault;
  TDragObject* given = nullptr;
  auto unless = ScopeFail([this] {
    if (dragSource == this) dragSource = nullptr;
  });
  if (DragKind == dkDrag) OnStartDrag(this, given);  // docking is stored only
  // The handler may have ended the drag (or freed this control's drag some other way).
  if (dragSource == this) dragObject = given;
}

TControl* DragSourceControl() { return dragSource; }
TCursor DragCursorShown() { return dragSource ? dragCursor : crDefault; }

bool DragMoveTo(TControl* target, TPoint p) {
  TControl* source = dragSource;
  if (!source) return false;
  // The targets are told the drag object the source gave, else the source itself.
  TObject* told = dragObject ? static_cast<TObject*>(dragObject) : source;
  bool entering = target != dragOver;
  if (entering) {
    if (TControl* old = dragOver) {
      bool ignored = false;
      old->DragOver(told, p.X, p.Y, dsDragLeave, ignored);
    }
    dragOver = target;
  }
  bool accept = false;
  if (target) target->DragOver(told, p.X, p.Y, entering ? dsDragEnter : dsDragMove, accept);
  if (dragSource != source) return false;  // a handler ended the drag
  dragCursor = dragObject ? dragObject->GetDragCursor(accept, p.X, p.Y) : accept ? source->DragCursor : crNoDrop;
  if (QWidget* w = WidgetOf(source)) w->setCursor(ToQtCursor(dragCursor));
  return accept;
}

void EndDragAt(TControl* target, TPoint p) {
  TControl* source = dragSource;
  if (!source) return;
  bool accept = DragMoveTo(target, p);
  TObject* told = dragObject ? static_cast<TObject*>(dragObject) : source;
  dragSource = nullptr;
  dragOver = nullptr;
  dragObject = nullptr;
  dragCursor = crDefault;
  if (QWidget* w = WidgetOf(source)) {
    if (source->Cursor() == crDefault) w->unsetCursor();
    else w->setCursor(ToQtCursor(source->Cursor()));
  }
  if (accept && target) target->DragDrop(told, p.X, p.Y);
  source->OnEndDrag(source, accept ? target : nullptr, p.X, p.Y);
}
bool TControl::Dragging() const { return dragSource == this; }

intptr_t TControl::Perform(uint32_t msg, intptr_t wparam, intptr_t lparam) {
  TMessage m{msg, wparam, lparam, 0};
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  auto x = [&] { return int(int16_t(m.LParam & 0xFFFF)); };
  auto y = [&] { return int(int16_t((m.LParam >> 16) & 0xFFFF)); };
  TShiftState shift = KeysToShiftState(uint32_t(m.WParam));
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (m.Msg == WM_LBUTTONDBLCLK) {
        shift.Include(ssDouble);
        if (ControlStyle.Contains(csClickEvents)) DblClick();
      } else if (ControlStyle.Contains(csClickEvents)) {
        ControlState.Include(csClicked);
      }
      ControlState.Include(csLButtonDown);
      MouseDown(mbLeft, shift, x(), y());
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (m.Msg == WM_RBUTTONDBLCLK) shift.Include(ssDouble);
      MouseDown(mbRight, shift, x(), y());
      return;
    case WM_MBUTTONDOWN:
      MouseDown(mbMiddle, shift, x(), y());
      return;
    case WM_LBUTTONUP: {
      bool clicked = ControlState.Contains(csClicked);
      ControlState.Exclude(csClicked);
      ControlState.Exclude(csLButtonDown);
      // The click comes before the release, as on the platform: a button's release paints it up
      // after its click handler has run.
      if (clicked && PtInRect(ClientRect(), Point(x(), y())) && !Destroying() && dragSource != this) Click();
      if (!Destroying()) MouseUp(mbLeft, shift, x(), y());
      return;
    }
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x(), y());
      return;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x(), y());
      return;
    case WM_MOUSEMOVE:
      MouseMove(shift, x(), y());
      return;
    case WM_MOUSEWHEEL: {
      int delta = int(int16_t(uint16_t(uint32_t(m.WParam) >> 16)));
      m.Result = DoMouseWheel(KeysToShiftState(uint32_t(m.WParam) & 0xFFFF), delta, ClientToScreen(Point(x(), y()))) ? 1 : 0;
      return;
    }
    case CM_MOUSEENTER:
      OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      OnMouseLeave(this);
      return;
    case CM_PARENTFONTCHANGED:
      ParentFontChanged();
      return;
    case CM_PARENTCOLORCHANGED:
      return;
    default:
      Dispatch(m);
  }
}

void TControl::DefaultHandler(TMessage& m) {}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  if (handled) return true;
  // A fine-grained wheel turns in parts of a notch: each whole notch is offered once.
  wheelRest_ += wheelDelta;
  while (std::abs(wheelRest_) >= WHEEL_DELTA) {
    bool down = wheelRest_ < 0;
    wheelRest_ += down ? WHEEL_DELTA : -WHEEL_DELTA;
    if (down ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos)) handled = true;
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  OnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  OnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
  else if (TBasicAction* a = action_.Get()) a->Execute();
}
void TControl::DblClick() { OnDblClick(this); }

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) { OnMouseDown(this, b, s, x, y); }
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) { OnMouseUp(this, b, s, x, y); }
void TControl::MouseMove(TShiftState s, int x, int y) { OnMouseMove(this, s, x, y); }
void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  accept = false;
  if (OnDragOver) {
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
  }
}
void TControl::DragDrop(TObject* source, int x, int y) { OnDragDrop(this, source, x, y); }

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

void TControl::PaintTo(TCanvas* canvas, int x, int y) {
  auto* backend = canvas ? dynamic_cast<TPainterBackend*>(canvas->Backend()) : nullptr;
  QPainter* painter = backend ? backend->Painter() : nullptr;
  if (!painter || !impl_->widget) return;
  backend->DrawnPast();
  impl_->widget->render(painter, QPoint(x, y));
}

// ---------------------------------------------------------------- TWinControl

QM_DEFINE_CLASS(TWinControl) {
  d.Bool("DockSite", &TWinControl::DockSite, false);
  d.Bool("UseDockManager", &TWinControl::UseDockManager, false);
  d.Event("OnDockDrop", &TWinControl::OnDockDrop);
  d.Event("OnDockOver", &TWinControl::OnDockOver);
  d.Event("OnGetSiteInfo", &TWinControl::OnGetSiteInfo);
  d.Event("OnUnDock", &TWinControl::OnUnDock);
  d.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Stored = [](const TObject* o) {
    return static_cast<const TWinControl*>(o)->Parent() != nullptr;
  };
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
  d.Bool("Ctl3D", &TWinControl::Ctl3D, true);
  d.Bool("ParentCtl3D", &TWinControl::ParentCtl3D, true);
  d.Bool("DoubleBuffered", &TWinControl::DoubleBuffered, false);
  d.Event("OnEnter", &TWinControl::OnEnter);
  d.Event("OnExit", &TWinControl::OnExit);
  d.Event("OnKeyDown", &TWinControl::OnKeyDown);
  d.Event("OnKeyPress", &TWinControl::OnKeyPress);
  d.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

namespace {
// Tab orders asked for before the control had a parent.
std::unordered_map<const TWinControl*, int>& pendingTabOrders() {
  static std::unordered_map<const TWinControl*, int> m;
  return m;
}
}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TWinControl::~TWinControl() {
  pendingTabOrders().erase(this);
  // Destroyed without delete (a misuse): the children's widgets must not go down with ours.
  for (TControl* c : controls_) {
    DetachChildWidget(c);
    c->parent_ = nullptr;
  }
  controls_.clear();
}

void TWinControl::BeforeDestruction() {
  // The children this control owns it frees right after, before its widget goes: they leave it
  // all at once and their widgets go with its widget in one pass. Taken out one by one, each
  // would walk the window's whole focus chain.
  auto owned = [this](const TControl* c) { return c->Owner() == this; };
  if (std::any_of(controls_.begin(), controls_.end(), owned)) {
    if (TCustomForm* f = GetParentForm(this))
      if (TWinControl* a = f->ActiveControl(); a && a != this && ContainsControl(a)) f->SetActiveControl(nullptr);
    for (TControl* c : controls_)
      if (owned(c)) {
        c->parent_ = nullptr;
        if (c->impl_ && c->impl_->widget) c->impl_->leftToParent = true;
      }
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(), owned), controls_.end());
    tabList_.erase(std::remove_if(tabList_.begin(), tabList_.end(), owned), tabList_.end());
  }
  // Children not freed by their owner go with their parent.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    if (!c->Owner() || (c->Owner() != this && !c->Owner()->Destroying())) {
      // Freed now: it leaves this parent on its way out, its widget with it in one step.
      c->Free();
      if (!controls_.empty() && controls_.back() == c) RemoveControl(c);  // already being freed
      continue;
    }
    RemoveControl(c);
  }
  if (Screen) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f != this && f->ActiveControl() == this) f->SetActiveControl(nullptr);
    }
  }
  TControl::BeforeDestruction();
}

TControl* TWinControl::Controls(int i) const {
  if (i < 0 || i >= ControlCount()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return controls_[size_t(i)];
}

void TWinControl::InsertControl(TControl* c) {
  if (!c || c->parent_ == this) return;
  if (c == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (c->parent_) c->parent_->RemoveControl(c);
  controls_.push_back(c);
  c->parent_ = this;
  if (auto* w = DynamicAs<TWinControl>(c)) {
    auto it = pendingTabOrders().find(w);
    if (it != pendingTabOrders().end()) {
      int pos = std::clamp(it->second, 0, int(tabList_.size()));
      tabList_.insert(tabList_.begin() + pos, w);
      pendingTabOrders().erase(it);
    } else {
      tabList_.push_back(w);
    }
  }
  AttachChildWidget(c);
  if (c->parentFont_) c->ParentFontChanged();
  if (c->parentColor_) c->ParentColorChanged();
  c->ApplyBounds();
  c->ApplyVisible();
  if (c->Align() != alNone) Realign();
  ControlsChanged();
}

void TWinControl::RemoveControl(TControl* c) {
  // Children mostly leave from the end (an owner frees its newest first): looked for from
  // there, freeing a parent of N children stays linear.
  auto it = std::find(controls_.rbegin(), controls_.rend(), c);
  if (it == controls_.rend()) return;
  if (TCustomForm* f = GetParentForm(this)) {
    if (auto* w = DynamicAs<TWinControl>(c)) {
      TWinControl* a = f->ActiveControl();
      if (a && (a == w || w->ContainsControl(a))) f->SetActiveControl(nullptr);
    }
  }
  controls_.erase(std::next(it).base());
  if (auto* w = DynamicAs<TWinControl>(c)) {
    auto t = std::find(tabList_.rbegin(), tabList_.rend(), w);
    if (t != tabList_.rend()) tabList_.erase(std::next(t).base());
  }
  DetachChildWidget(c);
  c->parent_ = nullptr;
  c->ApplyVisible();
  if (c->Align() != alNone && !Destroying()) Realign();
  if (!Destroying()) ControlsChanged();
}

void TWinControl::AttachChildWidget(TControl* c) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  c->impl_->leftToParent = false;
  w->setParent(ClientWidgetOf(this));
  // A font taken from the old parent's widget is not necessarily this one's.
  if (c->impl_->fontInherited) {
    c->ForgetInheritedFont();
    c->ApplyFont();
  }
}

void TWinControl::DetachChildWidget(TControl* c) {
  QWidget* w = WidgetOf(c);
  if (w) {
    w->hide();
    // A control on its way out frees its widget right after: taking the widget out of the
    // window first would walk the window's whole focus chain for every control freed.
    if (TObject::BeingDestroyed(c)) return;
    w->setParent(nullptr);
    // A font taken from the parent goes with it; it is given back when the widget is placed
    // again (a hidden widget on its own shows nothing).
  }
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(std::string_view name) const {
  for (TControl* c : controls_)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& m) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->WindowProc(m);
    if (m.Result != 0) return;
  }
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && c->Is<TWinControl>()) continue;
    if (c->Visible() && (allowDisabled || c->Enabled()) && PtInRect(c->BoundsRect(), p)) return c;
  }
  return nullptr;
}

int TWinControl::TabOrder() const {
  if (!Parent()) {
    auto it = pendingTabOrders().find(this);
    return it == pendingTabOrders().end() ? -1 : it->second;
  }
  const auto& l = Parent()->tabList_;
  return int(std::find(l.begin(), l.end(), this) - l.begin());
}

void TWinControl::SetTabOrder(int v) {
  if (!Parent()) {
    pendingTabOrders()[this] = v;
    return;
  }
  auto& l = Parent()->tabList_;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  int pos = std::clamp(v, 0, int(l.size()));
  l.insert(l.begin() + pos, this);
}

void TWinControl::SetTabStop(bool v) {
  tabStop_ = v;
  if (QWidget* w = WidgetOf(this)) {
    if (!Is<TCustomForm>()) w->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool TWinControl::CanFocus() const {
  TCustomForm* f = GetParentForm(this);
  if (!f || !f->Visible() || !f->Enabled()) return false;
  for (const TControl* c = this; c && c != f; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  TCustomForm* f = GetParentForm(this);
  if (f && f != this) {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    f->SetActiveControl(this);
  }
  if (QWidget* w = WidgetOf(this); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  TCustomForm* f = GetParentForm(this);
  if (!f) return false;
  return f->ActiveControl() == this && Screen && Screen->ActiveForm() == f;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return;
  int n = int(list.size());
  int start = int(std::find(list.begin(), list.end(), current) - list.begin());
  if (start == n) start = forward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    int i = forward ? (start + step) % n : (start - step + n * 2) % n;
    TWinControl* c = list[size_t(i)];
    if ((!checkTabStop || c->TabStop()) && c->CanFocus() && c->Is<TWinControl>()) {
      // A container only takes the focus when nothing inside it can.
      if (c->ControlStyle.Contains(csAcceptsControls) && !c->TabStop()) continue;
      c->SetFocus();
      return;
    }
  }
}

void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0 || aligning_ || Loading()) return;
  aligning_ = true;
  try {
    TRect r = AdjustClientRect();
    AlignControls(r);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::AlignControls(TRect& rect) {
  auto collect = [&](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == a && c->Visible()) list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case alTop: return x->Top() < y->Top();
        case alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
        case alLeft: return x->Left() < y->Left();
        case alRight: return x->Left() + x->Width() > y->Left() + y->Width();
        default: return false;
      }
    });
    return list;
  };
  for (TControl* c : collect(alTop)) {
    c->SetBounds(rect.Left, rect.Top, rect.Right - rect.Left, c->Height());
    rect.Top += c->Height();
  }
  for (TControl* c : collect(alBottom)) {
    c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Right - rect.Left, c->Height());
    rect.Bottom -= c->Height();
  }
  for (TControl* c : collect(alLeft)) {
    c->SetBounds(rect.Left, rect.Top, c->Width(), std::max(0, rect.Bottom - rect.Top));
    rect.Left += c->Width();
  }
  for (TControl* c : collect(alRight)) {
    c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), std::max(0, rect.Bottom - rect.Top));
    rect.Right -= c->Width();
  }
  for (TControl* c : collect(alClient))
    c->SetBounds(rect.Left, rect.Top, std::max(0, rect.Right - rect.Left), std::max(0, rect.Bottom - rect.Top));
}

void TWinControl::anchorChildren(int dw, int dh) {
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (c->Align() != alNone) continue;
    TAnchors a = c->Anchors();
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft)) w += dw;
      else l += dw;
    } else if (!a.Contains(akLeft)) {
      l += dw / 2;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h += dh;
      else t += dh;
    } else if (!a.Contains(akTop)) {
      t += dh / 2;
    }
    c->SetBounds(l, t, w, h);
  }
}

void TWinControl::SetBounds(int l, int t, int w, int h) {
  int oldW = ClientWidth(), oldH = ClientHeight();
  TControl::SetBounds(l, t, w, h);
  int dw = ClientWidth() - oldW, dh = ClientHeight() - oldH;
  if ((dw || dh) && !Loading()) anchorChildren(dw, dh);
  if (dw || dh) Realign();
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TControl* c : std::vector<TControl*>(controls_))
    if (c->Owner() == root) proc(c);
}

void TWinControl::GetChildControls(std::vector<TComponent*>& controls) const {
  for (TControl* c : controls_) controls.push_back(c);
}

void TWinControl::SetChildOrder(TComponent* child, int order) {
  auto* c = DynamicAs<TControl>(child);
  if (!c || c->Parent() != this) return;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  controls_.insert(controls_.begin() + std::clamp(order, 0, int(controls_.size())), c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Children that took the old font from this widget now show the new one: give each its own
  // font back (those that follow this font get it again through the message below).
  for (TControl* c : controls_)
    if (c->impl_->fontInherited && !(c->impl_->font == impl_->font)) {
      c->ForgetInheritedFont();
      c->ApplyFont();
    }
  for (TControl* c : controls_) c->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::EnabledChanged() { TControl::EnabledChanged(); }

void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN: {
      uint16_t key = uint16_t(m.WParam);
      KeyDown(key, KeyboardShiftState());
      m.WParam = key;
      return;
    }
    case WM_KEYUP: {
      uint16_t key = uint16_t(m.WParam);
      KeyUp(key, KeyboardShiftState());
      m.WParam = key;
      return;
    }
    case WM_CHAR: {
      char32_t ch = char32_t(m.WParam);
      KeyPress(ch);
      m.WParam = intptr_t(ch);
      return;
    }
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_DIALOGCHAR:
      // A shortcut reaches the controls of containers at any depth; a hidden container's
      // controls cannot be seen and take none.
      if (Showing()) Broadcast(m);
      return;
    default:
      TControl::WndProc(m);
  }
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { OnKeyUp(this, key, shift); }
void TWinControl::KeyPress(char32_t& key) { OnKeyPress(this, key); }
void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

// ---------------------------------------------------------------- painted controls

QM_DEFINE_CLASS(TGraphicControl) {}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
  ControlState.Include(csCustomPaint);
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  WidgetOf(this)->setFocusPolicy(Qt::NoFocus);
}
TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const {
  if (canvas_) return canvas_;
  if (!measure_) const_cast<TGraphicControl*>(this)->measure_ = std::make_unique<TCanvas>();
  measure_->SetFont(Font());
  return measure_.get();
}

void TGraphicControl::PaintControl(TCanvas* canvas) {
  canvas_ = canvas;
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  try {
    Paint();
  } catch (...) {
    canvas_ = nullptr;
    throw;
  }
  canvas_ = nullptr;
}

QM_DEFINE_CLASS(TCustomControl) {}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) { ControlState.Include(csCustomPaint); }
TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const {
  if (canvas_) return canvas_;
  if (!measure_) const_cast<TCustomControl*>(this)->measure_ = std::make_unique<TCanvas>();
  measure_->SetFont(Font());
  return measure_.get();
}

void TCustomControl::PaintControl(TCanvas* canvas) {
  canvas_ = canvas;
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  try {
    Paint();
  } catch (...) {
    canvas_ = nullptr;
    throw;
  }
  canvas_ = nullptr;
}
