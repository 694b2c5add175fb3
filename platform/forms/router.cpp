// Feeds Qt's input, paint and window events to the controls as the class library's messages.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QToolTip>
#include <QHelpEvent>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/forms/designmode.h"
#include "platform/forms/forms.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/keys_p.h"
#include "platform/forms/menus.h"
#include "platform/graphics/canvas_p.h"

// ---------------------------------------------------------------- keys

namespace {
TShiftState currentShift;
bool replaying = false;
}  // namespace

TShiftState KeysToShiftState(uint32_t k) {
  TShiftState s;
  if (k & MK_SHIFT) s.Include(ssShift);
  if (k & MK_CONTROL) s.Include(ssCtrl);
  if (k & MK_ALT) s.Include(ssAlt);
  if (k & MK_LBUTTON) s.Include(ssLeft);
  if (k & MK_RBUTTON) s.Include(ssRight);
  if (k & MK_MBUTTON) s.Include(ssMiddle);
  if (k & MK_DOUBLE) s.Include(ssDouble);
  return s;
}

uint32_t ShiftStateToKeys(TShiftState s) {
  uint32_t k = 0;
  if (s.Contains(ssShift)) k |= MK_SHIFT;
  if (s.Contains(ssCtrl)) k |= MK_CONTROL;
  if (s.Contains(ssAlt)) k |= MK_ALT;
  if (s.Contains(ssLeft)) k |= MK_LBUTTON;
  if (s.Contains(ssRight)) k |= MK_RBUTTON;
  if (s.Contains(ssMiddle)) k |= MK_MBUTTON;
  if (s.Contains(ssDouble)) k |= MK_DOUBLE;
  return k;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ssShift);
  if (m & Qt::ControlModifier) s.Include(ssCtrl);
  if (m & Qt::AltModifier) s.Include(ssAlt);
  if (b & Qt::LeftButton) s.Include(ssLeft);
  if (b & Qt::RightButton) s.Include(ssRight);
  if (b & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

TShiftState KeyboardShiftState() { return currentShift; }
void SetKeyboardShiftState(TShiftState s) { currentShift = s; }

namespace {
struct KeyPair {
  int qt;
  uint16_t vk;
};
const KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}};
}  // namespace

uint16_t VirtualKeyFromQt(const QKeyEvent* e) {
  int k = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return uint16_t(VK_NUMPAD0 + (k - Qt::Key_0));
    if (k == Qt::Key_Plus) return VK_ADD;
    if (k == Qt::Key_Minus) return VK_SUBTRACT;
    if (k == Qt::Key_Asterisk) return VK_MULTIPLY;
    if (k == Qt::Key_Slash) return VK_DIVIDE;
    if (k == Qt::Key_Period || k == Qt::Key_Comma) return VK_DECIMAL;
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return uint16_t('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return uint16_t('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return uint16_t(VK_F1 + (k - Qt::Key_F1));
  for (const auto& p : kKeys)
    if (p.qt == k) return p.vk;
  if (k == Qt::Key_Plus) return 0xBB;
  if (k == Qt::Key_Minus) return 0xBD;
  return 0;
}

int QtKeyFromVirtualKey(uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  if (vk == VK_ADD) return Qt::Key_Plus;
  if (vk == VK_SUBTRACT) return Qt::Key_Minus;
  for (const auto& p : kKeys)
    if (p.vk == vk) return p.qt;
  return Qt::Key_unknown;
}

namespace {
struct TRegisteredCursor {
  std::vector<std::string> rows;
  TPoint hotSpot;
  std::optional<QCursor> made;  // built on first use, once the toolkit runs
};
std::map<TCursor, TRegisteredCursor>& registeredCursors() {
  static std::map<TCursor, TRegisteredCursor> m;
  return m;
}
}  // namespace

void RegisterScreenCursor(TCursor id, const std::vector<std::string>& rows, TPoint hotSpot) {
  registeredCursors()[id] = {rows, hotSpot, std::nullopt};
}

bool ScreenCursorRegistered(TCursor id) { return registeredCursors().count(id) != 0; }

QCursor ToQtCursor(TCursor c) {
  if (auto it = registeredCursors().find(c); it != registeredCursors().end()) {
    TRegisteredCursor& r = it->second;
    if (!r.made) {
      int h = int(r.rows.size()), w = 0;
      for (const auto& row : r.rows) w = std::max(w, int(row.size()));
      QImage shape(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
      shape.fill(Qt::transparent);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < int(r.rows[y].size()); ++x) {
          if (r.rows[y][x] == '#') shape.setPixel(x, y, qRgba(0, 0, 0, 255));
          else if (r.rows[y][x] == 'o') shape.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
      r.made = QCursor(QPixmap::fromImage(shape), r.hotSpot.X, r.hotSpot.Y);
    }
    return *r.made;
  }
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// ---------------------------------------------------------------- routing

namespace {

intptr_t pointParam(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

bool routeMouse(TControl* c, QWidget* w, QMouseEvent* me) {
  QPoint pos = me->position().toPoint();
  if (w != WidgetOf(c)) pos = w->mapTo(WidgetOf(c), pos);
  if (c->Impl()->client && w == c->Impl()->client) pos = me->position().toPoint();
  if (MouseConfined()) {
    QPoint global = me->globalPosition().toPoint();
    TPoint kept = ConfinedPoint({global.x(), global.y()});
    pos += QPoint(kept.X - global.x(), kept.Y - global.y());
  }
  TShiftState shift = ShiftStateFromQt(me->modifiers(), me->buttons());
  SetKeyboardShiftState(ShiftStateFromQt(me->modifiers()));
  uint32_t msg = 0;
  Qt::MouseButton b = me->button();
  switch (me->type()) {
    case QEvent::MouseButtonPress:
      msg = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
      break;
    case QEvent::MouseButtonDblClick:
      msg = b == Qt::LeftButton ? WM_LBUTTONDBLCLK : b == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN;
      break;
    case QEvent::MouseButtonRelease:
      msg = b == Qt::LeftButton ? WM_LBUTTONUP : b == Qt::RightButton ? WM_RBUTTONUP : WM_MBUTTONUP;
      break;
    default:
      msg = WM_MOUSEMOVE;
  }
  TMsg m{c, msg, intptr_t(ShiftStateToKeys(shift)), pointParam(pos.x(), pos.y())};
  if (Application && Application->FilterMessage(m)) return true;
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
    // A click in an inactive window activates it (no modal window being up).
    TCustomForm* f = GetParentForm(c);
    if (f && Screen && Screen->ActiveForm() != f && Screen->Usable(f) && f->Visible())
      Screen->SetActiveForm(f);
    if (auto* wc = DynamicAs<TWinControl>(c); wc && wc->TabStop() && wc->CanFocus() && !wc->Is<TCustomForm>() && !wc->Focused())
      wc->SetFocus();
  }
  if (msg == WM_LBUTTONDOWN && c->DragMode == dmAutomatic) c->BeginDrag(true);
  c->Perform(m.Message, m.WParam, m.LParam);
  if (DragSourceControl() == c && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP)) {
    QPoint gp = me->globalPosition().toPoint();
    QWidget* under = QApplication::widgetAt(gp);
    TControl* target = under ? ControlOfWidget(under) : nullptr;
    TPoint local = target ? target->ScreenToClient({gp.x(), gp.y()}) : TPoint{0, 0};
    if (msg == WM_MOUSEMOVE) DragMoveTo(target, local);
    else EndDragAt(target, local);
  }
  return false;
}

bool isDialogKey(uint16_t k) {
  return k == VK_TAB || k == VK_RETURN || k == VK_ESCAPE || (k >= VK_LEFT && k <= VK_DOWN);
}

// F1 that nothing else took shows the help of the focused control, or of the nearest container
// or form that names its help: by HelpKeyword when its HelpType is htKeyword, else by HelpContext.
bool showContextHelp(TControl* c) {
  for (TControl* p = c; p; p = p->Parent()) {
    if (p->HelpType == htKeyword) {
      if (p->HelpKeyword.empty()) continue;
      Application->HelpKeyword(p->HelpKeyword);
      return true;
    }
    if (p->HelpContext) {
      Application->HelpContext(p->HelpContext);
      return true;
    }
  }
  return false;
}

bool routeKeyPress(TWinControl* c, QWidget* w, QKeyEvent* ke) {
  uint16_t key = VirtualKeyFromQt(ke);
  TShiftState shift = ShiftStateFromQt(ke->modifiers());
  SetKeyboardShiftState(shift);
  TMsg m{c, WM_KEYDOWN, key, 0};
  if (Application && Application->FilterMessage(m)) return true;
  TCustomForm* form = GetParentForm(c);
  if (key) {
    if (form && IsFormShortCut(form, ShortCut(key, shift))) return true;
    if (isDialogKey(key) && !c->WantsKey(key, shift) && form && form->DialogKey(key, shift)) return true;
    uint16_t k = key;
    if (form && form != c && form->KeyPreview) {
      form->KeyDown(k, shift);
      if (k == 0) return true;
    }
    TMessage km{WM_KEYDOWN, k, 0, 0};
    c->WindowProc(km);
    k = uint16_t(km.WParam);
    if (k == 0) return true;
    if (k == VK_F1 && shift.Empty() && showContextHelp(c)) return true;
  }
  QString text = ke->text();
  if (text.isEmpty()) return false;
  char32_t ch = text.toUcs4().value(0);
  if (ch == 0) return false;
  char32_t orig = ch;
  // Alt and a character is a shortcut of the window, offered to every control in it; it is
  // never typed, taken or not. Ctrl and Alt together stand for AltGr on some keyboards.
  if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && ch >= 32) {
    if (form && ch < 128) {
      TMessage dm{CM_DIALOGCHAR, intptr_t(ch), 0, 0};
      form->Broadcast(dm);
    }
    return true;
  }
  if (form && form != c && form->KeyPreview) {
    form->KeyPress(ch);
    if (ch == 0) return true;
  }
  TMessage cm{WM_CHAR, intptr_t(ch), 0, 0};
  c->WindowProc(cm);
  ch = char32_t(cm.WParam);
  if (ch == 0) return true;
  if (ch != orig) {
    QString nt = QString::fromUcs4(&ch, 1);
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, ke->modifiers(), nt);
    replaying = true;
    QApplication::sendEvent(w, &replaced);
    replaying = false;
    return true;
  }
  return false;
}

void paintControl(TControl* c, QWidget* w) {
  QPainter painter(w);
  if (c->Impl()->client && w == c->Impl()->widget) return;  // forms paint their client
  TCanvas canvas;
  AttachPainter(canvas, &painter, true);
  try {
    c->PaintControl(&canvas);
  } catch (...) {
    DetachPainter(canvas);
    throw;
  }
  DetachPainter(canvas);
}

// A key or mouse button the window system delivers starts a new user action. Qt hands an
// event a widget leaves on to its parents: mouse copies are no longer spontaneous, a key event
// goes on as the same object, so neither counts twice.
void noteUserAction(QEvent* e) {
  static const QEvent* last = nullptr;
  static quint64 lastTime = 0;
  static QEvent::Type lastType = QEvent::None;
  if (!e->spontaneous()) return;
  quint64 time = static_cast<QInputEvent*>(e)->timestamp();
  if (e == last && time == lastTime && e->type() == lastType) return;
  last = e;
  lastTime = time;
  lastType = e->type();
  BeginUserAction();
}

// The second click of a double click belongs where the first went. When the first click
// opened a window, the second finds it under the same spot; there it is dropped (its press or
// double click, and its release) rather than acting on a control the user never aimed at. A
// window that was showing at the first click (the one a closing window uncovers, say) takes the
// click at once, and a double click within one window is untouched.
struct TPressMark {
  QPointer<QWidget> window;
  std::vector<QPointer<QWidget>> shown;  // the windows showing at that press
  QPoint global;
  quint64 time = 0;
  Qt::MouseButton button = Qt::NoButton;
  QEvent::Type type = QEvent::None;
  bool valid = false;
};
TPressMark lastPress;
QPointer<QWidget> droppingIn;  // the window whose release of a dropped click goes too
bool dropping = false;

bool dropSecondClick(QWidget* w, QMouseEvent* me) {
  QWidget* window = w->window();
  if (me->type() == QEvent::MouseButtonRelease) {
    if (!dropping) return false;
    dropping = false;
    return droppingIn == window;
  }
  QPoint global = me->globalPosition().toPoint();
  quint64 time = me->timestamp();
  // Qt hands a press a widget leaves on to its parents as a copy: that is the same press.
  if (lastPress.valid && lastPress.type == me->type() && lastPress.time == time && lastPress.global == global &&
      lastPress.button == me->button() && lastPress.window == window)
    return false;
  // Sent as press and then double click, a dropped second click takes both.
  if (dropping && droppingIn == window && me->type() == QEvent::MouseButtonDblClick) return true;
  dropping = false;
  const QStyleHints* hints = QGuiApplication::styleHints();
  bool second = lastPress.valid && me->button() == lastPress.button && time >= lastPress.time &&
                time - lastPress.time < quint64(hints->mouseDoubleClickInterval()) &&
                (global - lastPress.global).manhattanLength() <= hints->mouseDoubleClickDistance();
  auto wasShowing = [&] {
    return std::any_of(lastPress.shown.begin(), lastPress.shown.end(), [&](const QPointer<QWidget>& p) { return p == window; });
  };
  if (second && lastPress.window != window && !wasShowing()) {
    dropping = true;
    droppingIn = window;
    return true;
  }
  std::vector<QPointer<QWidget>> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) shown.emplace_back(top);
  lastPress = {window, std::move(shown), global, time, me->button(), me->type(), true};
  return false;
}

}  // namespace

bool TEventRouter::eventFilter(QObject* o, QEvent* e) {
  TControl* c = control;
  if (!c || replaying || !o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::KeyPress)
    noteUserAction(e);
  bool eaten = false;
  SafeCall([&] {
    switch (e->type()) {
      case QEvent::Paint:
        if (c->ControlState.Contains(csCustomPaint) && (w == c->Impl()->widget || w == c->Impl()->client || w == c->Impl()->viewport)) {
          if (w == c->Impl()->client || !c->Impl()->client) {
            eaten = true;
            try {
              paintControl(c, w);
            } catch (...) {
              HandlePaintException();
            }
          }
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        if (e->type() != QEvent::MouseMove && dropSecondClick(w, static_cast<QMouseEvent*>(e))) {
          eaten = true;
          break;
        }
        // A window disabled meanwhile (behind the window of a statement running long) takes no
        // click, though its controls are enabled: the filter sees the event before Qt drops it.
        if (!c->Enabled() || !w->isEnabled()) break;
        eaten = routeMouse(c, w, static_cast<QMouseEvent*>(e));
        break;
      case QEvent::Wheel: {
        // Offered to the control as WM_MOUSEWHEEL first; what it leaves scrolls as Qt does.
        auto* we = static_cast<QWheelEvent*>(e);
        int delta = we->angleDelta().y();
        if (delta == 0 || !c->Enabled() || !w->isEnabled()) break;
        QPoint pos = we->position().toPoint();
        uint32_t keys = ShiftStateToKeys(ShiftStateFromQt(we->modifiers(), we->buttons()));
        TMsg m{c, WM_MOUSEWHEEL, intptr_t((uint32_t(uint16_t(int16_t(std::clamp(delta, -32768, 32767)))) << 16) | keys),
               pointParam(pos.x(), pos.y())};
        if (Application && Application->FilterMessage(m)) {
          eaten = true;
          break;
        }
        eaten = c->Perform(m.Message, m.WParam, m.LParam) != 0;
        break;
      }
      case QEvent::KeyPress:
        if (!w->isEnabled()) break;
        if (auto* wc = DynamicAs<TWinControl>(c)) eaten = routeKeyPress(wc, w, static_cast<QKeyEvent*>(e));
        break;
      case QEvent::KeyRelease:
        if (auto* wc = DynamicAs<TWinControl>(c)) {
          auto* ke = static_cast<QKeyEvent*>(e);
          uint16_t k = VirtualKeyFromQt(ke);
          if (k) {
            TMessage km{WM_KEYUP, k, 0, 0};
            wc->WindowProc(km);
            eaten = km.WParam == 0;
          }
        }
        break;
      case QEvent::FocusIn:
        if (auto* wc = DynamicAs<TWinControl>(c); wc && !wc->Is<TCustomForm>()) {
          TCustomForm* f = GetParentForm(wc);
          if (f && f->ActiveControl() != wc && static_cast<QFocusEvent*>(e)->reason() != Qt::OtherFocusReason)
            f->SetActiveControl(wc);
        }
        break;
      case QEvent::Enter:
        c->Perform(CM_MOUSEENTER);
        break;
      case QEvent::Leave:
        c->Perform(CM_MOUSELEAVE);
        break;
      case QEvent::ToolTip: {
        // The hint's short part (before "|") shows when the control or its parents allow it.
        bool show = false;
        for (const TControl* p = c; p; p = p->Parent()) {
          if (!p->ParentShowHint() || !p->Parent()) {
            show = p->ShowHint();
            break;
          }
        }
        String hint = c->Hint.substr(0, c->Hint.find('|'));
        auto* he = static_cast<QHelpEvent*>(e);
        if (show && !hint.empty() && (!Application || Application->ShowHint)) QToolTip::showText(he->globalPos(), ToQ(hint), w);
        else QToolTip::hideText();
        eaten = true;
        break;
      }
      case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        bool handled = false;
        c->OnContextPopup(c, TPoint{ce->pos().x(), ce->pos().y()}, handled);
        if (handled) {
          eaten = true;
          break;
        }
        if (TPopupMenu* pm = c->PopupMenu(); pm && pm->AutoPopup) {
          pm->PopupComponent = c;
          pm->Popup(ce->globalPos().x(), ce->globalPos().y());
          eaten = true;
        }
        break;
      }
      case QEvent::Resize:
        if (w == c->Impl()->widget && w->isWindow()) {
          QSize s = static_cast<QResizeEvent*>(e)->size();
          c->WidgetResized(s.width(), s.height());
        }
        break;
      case QEvent::Move:
        if (w == c->Impl()->widget && w->isWindow()) c->WidgetMoved(w->frameGeometry().x(), w->frameGeometry().y());
        break;
      case QEvent::Hide:
        if (w == c->Impl()->widget && w->property("qmPopup").toBool()) c->Perform(CM_CANCELMODE);
        break;
      case QEvent::Close:
        if (auto* f = DynamicAs<TCustomForm>(c); f && w == c->Impl()->widget) {
          e->ignore();
          // A disabled window waits (for a statement running long, say): the window manager's
          // close does not reach it, as a modal window's owner's does not.
          if (w->isEnabled()) f->Close();
          eaten = true;
        }
        break;
      case QEvent::WindowActivate:
        if (auto* f = DynamicAs<TCustomForm>(c); f && w == c->Impl()->widget && Screen &&
                                                  QGuiApplication::platformName() != "offscreen" &&
                                                  Screen->Usable(f) && f->Visible() && f->Enabled())
          NoteWindowActivated(f);
        break;
      default:
        break;
    }
  });
  return eaten;
}
