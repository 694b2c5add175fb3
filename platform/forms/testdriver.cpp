#include "platform/forms/testdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleHints>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include "platform/core/streaming.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/keys_p.h"
#include "platform/forms/menus.h"
#include "platform/forms/printers.h"
#include "platform/forms/stdctrls.h"
#include "platform/graphics/canvas_p.h"

// The toolkit's entry for a mouse event from the window system (what its own test library uses).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

TUiScript::TUiScript() : registration_(AddDialogHook([this](TDialogRequest& r) { handle(r); })) {}
// The registration goes with the script, so an outer script answers again.
TUiScript::~TUiScript() = default;

TUiScript& TUiScript::AnswerMessage(int result, const String& containing) {
  answers_.push_back({dkMessage, result, "", containing, {}, {}});
  return *this;
}
TUiScript& TUiScript::AnswerInput(const String& value) {
  answers_.push_back({dkInput, mrOk, value, "", {}, {}});
  return *this;
}
TUiScript& TUiScript::CancelInput() {
  answers_.push_back({dkInput, mrCancel, "", "", {}, {}});
  return *this;
}
TUiScript& TUiScript::AnswerModal(const String& formName, std::function<void(TCustomForm&)> act) {
  answers_.push_back({dkModalForm, mrNone, "", formName, std::move(act), {}});
  return *this;
}
TUiScript& TUiScript::AnswerFile(const String& path, int filterIndex) {
  answers_.push_back({dkOpenFile, mrOk, path, "", {}, {}, filterIndex});
  return *this;
}
TUiScript& TUiScript::CancelFile() {
  answers_.push_back({dkOpenFile, mrCancel, "", "", {}, {}});
  return *this;
}
TUiScript& TUiScript::AnswerColor(TColor c) {
  answers_.push_back({dkColor, mrOk, IntToStr(c), "", {}, {}});
  return *this;
}
TUiScript& TUiScript::AnswerFont(const String& name, int size) {
  answers_.push_back({dkFont, mrOk, name + "," + IntToStr(size), "", {}, {}});
  return *this;
}
TUiScript& TUiScript::AnswerPopup(const String& item) {
  answers_.push_back({dkPopupMenu, mrOk, item, "", {}, {}});
  return *this;
}

TUiScript& TUiScript::AnswerPrint(std::function<void(TPrintDialogData&)> act) {
  Answer a{dkPrint, mrOk, "", "", {}, {}};
  a.PrintAct = std::move(act);
  answers_.push_back(std::move(a));
  return *this;
}
TUiScript& TUiScript::CancelPrint() {
  answers_.push_back({dkPrint, mrCancel, "", "", {}, {}});
  return *this;
}

void TUiScript::handle(TDialogRequest& r) {
  TShownDialog s;
  s.Kind = r.Kind;
  s.Caption = r.Caption;
  s.Text = r.Text;
  s.Type = r.Type;
  s.Buttons = r.Buttons;
  if (r.Form) s.FormName = r.Form->Name();
  s.Filter = r.Filter;
  s.InitialDir = r.InitialDir;
  s.FilterIndex = r.FilterIndex;
  TDialogKind kind = r.Kind == dkSaveFile ? dkOpenFile : r.Kind;
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    if (it->Kind != kind) continue;
    if (kind == dkMessage && !it->Match.empty() && r.Text.find(it->Match) == String::npos) continue;
    if (kind == dkModalForm && r.Form && !SameText(it->Match, r.Form->Name()) && !SameText(it->Match, r.Form->ClassName()))
      continue;
    Answer a = std::move(*it);
    answers_.erase(it);
    r.Answered = true;
    if (kind == dkModalForm) {
      size_t index = shown_.size();
      shown_.push_back(s);
      if (a.Act) a.Act(*r.Form);
      shown_[index].Result = r.Form->ModalResult();
      shown_[index].Answered = true;
      return;
    }
    r.Result = a.Result;
    if (a.Result == mrOk) r.Value = a.Value;
    if (a.Result == mrOk && a.FilterIndex > 0) r.FilterIndex = a.FilterIndex;
    if (a.Result == mrOk && a.PrintAct && r.Print) a.PrintAct(*r.Print);
    s.Result = r.Result;
    s.Answered = true;
    shown_.push_back(s);
    return;
  }
  // Unanswered: a box with only OK is fine; anything else is recorded as a miss.
  if (r.Kind == dkMessage && r.Buttons == TMsgDlgButtons{mbOK}) {
    r.Answered = true;
    r.Result = mrOk;
    s.Answered = true;
  }
  s.Result = r.Answered ? r.Result : mrCancel;
  shown_.push_back(s);
}

std::vector<String> TUiScript::Messages() const {
  std::vector<String> r;
  for (const auto& s : shown_)
    if (s.Kind == dkMessage) r.push_back(s.Text);
  return r;
}

const TShownDialog& TUiScript::LastShown() const {
  if (shown_.empty()) throw EInvalidOperation("No dialog or message was shown");
  return shown_.back();
}

String TUiScript::LastMessage() const {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (it->Kind == dkMessage) return it->Text;
  return "";
}

int TUiScript::UnansweredCount() const {
  int n = 0;
  for (const auto& s : shown_)
    if (!s.Answered) ++n;
  return n;
}

// ---------------------------------------------------------------- actions

namespace {
// Check boxes and radio buttons take clicks on their indicator and caption only.
QPoint clickPoint(QWidget* w) {
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return QPoint(std::min(8, w->width() / 2), w->height() / 2);
  return QPoint(w->width() / 2, w->height() / 2);
}

void checkUsable(TControl* c) {
  if (!c) throw EInvalidOperation("No control");
  if (!c->Showing()) throw EInvalidOperation(Format("Control %s is not showing", {c->Name()}));
  for (TControl* p = c; p; p = p->Parent())
    if (!p->Enabled()) throw EInvalidOperation(Format("Control %s is disabled", {c->Name()}));
}

QWidget* mouseTarget(TControl* c) {
  if (c->Impl()->viewport) return c->Impl()->viewport;
  if (c->Impl()->client) return c->Impl()->client;
  return WidgetOf(c);
}

// The driver's own clock for the mouse events it makes up. Each click or double click starts
// past the double-click time of whatever came before (handlers may click inside it), so
// separate clicks never make a double click, as a person's would not.
quint64 mouseClock = 0;
void startGesture() { mouseClock += quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1; }

void sendMouse(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButtons buttons) {
  // Made-up events are not the window system's own, so the driver counts the user's actions.
  if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) BeginUserAction();
  QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
  e.setTimestamp(++mouseClock);
  QApplication::sendEvent(w, &e);
}
}  // namespace

void ClickControl(TControl* c) {
  checkUsable(c);
  QWidget* w = mouseTarget(c);
  QPoint p = clickPoint(w);
  startGesture();
  sendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
  sendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

void HoverControl(TControl* c, int x, int y) {
  checkUsable(c);
  QWidget* w = mouseTarget(c);
  QWidget* top = w->window();
  QWindow* win = top->windowHandle();
  if (!win) throw EInvalidOperation("The control's window is not showing");
  // Through the window, as the window system delivers it, so the widget's tracking decides.
  QPointF inTop = QPointF(w->mapTo(top, QPoint(x, y)));
  QMouseEvent e(QEvent::MouseMove, inTop, inTop, QPointF(top->mapToGlobal(inTop.toPoint())), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
  QGuiApplication::sendEvent(win, &e);
}

void MouseButtonAt(TPoint screen, bool down, unsigned afterMs) {
  QPoint g(screen.X, screen.Y);
  // The window system gives the event to the window showing at the point: the active one
  // when it covers it, else the top-level window Qt finds there.
  QWindow* win = nullptr;
  if (TCustomForm* f = Screen ? Screen->ActiveForm() : nullptr)
    if (QWidget* top = WidgetOf(f) ? WidgetOf(f)->window() : nullptr; top && top->isVisible() && top->geometry().contains(g))
      win = top->windowHandle();
  if (!win) win = QGuiApplication::topLevelAt(g);
  if (!win) throw EInvalidOperation("No window at that point");
  mouseClock += afterMs;
  QPointF local = QPointF(win->mapFromGlobal(g));
  qt_handleMouseEvent(win, local, QPointF(g), down ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                      down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, int(mouseClock));
}

namespace {
Qt::MouseButtons heldButtons;
QPoint lastMousePoint;
Qt::MouseButton qtButton(TMouseButton b) {
  return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}
}  // namespace

// The test harness calls this after each test: a button one test left held would turn the next
// test's mouse moves into drags of a window it never saw.
extern "C" bool QmReleaseHeldMouseButtons() {
  if (!heldButtons) return false;
  QWindow* win = nullptr;
  if (QWidget* grabber = QWidget::mouseGrabber()) win = grabber->window()->windowHandle();
  if (!win) win = QGuiApplication::topLevelAt(lastMousePoint);
  const Qt::MouseButtons held = heldButtons;
  heldButtons = Qt::NoButton;
  if (win)
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held & b) {
        mouseClock += 1;
        QPointF local = QPointF(win->mapFromGlobal(lastMousePoint));
        qt_handleMouseEvent(win, local, QPointF(lastMousePoint), Qt::NoButton, b, QEvent::MouseButtonRelease, {},
                            int(mouseClock));
      }
  return true;
}

void MouseAt(TPoint screen, TMouseAction action, TMouseButton button, TShiftState shift, unsigned afterMs) {
  QPoint g(screen.X, screen.Y);
  lastMousePoint = g;
  // A press held goes on to the window that got it, wherever the mouse is now.
  QWindow* win = nullptr;
  if (QWidget* grabber = QWidget::mouseGrabber()) win = grabber->window()->windowHandle();
  if (!win)
    if (TCustomForm* f = Screen ? Screen->ActiveForm() : nullptr)
      if (QWidget* top = WidgetOf(f) ? WidgetOf(f)->window() : nullptr; top && top->isVisible() && top->geometry().contains(g))
        win = top->windowHandle();
  if (!win) win = QGuiApplication::topLevelAt(g);
  if (!win) throw EInvalidOperation("No window at that point");
  Qt::KeyboardModifiers mods;
  if (shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  Qt::MouseButton b = qtButton(button);
  QEvent::Type type = QEvent::MouseMove;
  if (action == maDown) {
    heldButtons |= b;
    type = QEvent::MouseButtonPress;
    BeginUserAction();
  } else if (action == maUp) {
    heldButtons &= ~b;
    type = QEvent::MouseButtonRelease;
  } else {
    b = Qt::NoButton;
  }
  mouseClock += afterMs;
  QPointF local = QPointF(win->mapFromGlobal(g));
  qt_handleMouseEvent(win, local, QPointF(g), heldButtons, b, type, mods, int(mouseClock));
}

void DoubleClickControl(TControl* c) {
  checkUsable(c);
  QWidget* w = mouseTarget(c);
  QPoint p = clickPoint(w);
  startGesture();
  sendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
  sendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
  sendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
  sendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

void ScrollWheel(TControl* c, int notches) {
  checkUsable(c);
  QWidget* w = mouseTarget(c);
  QPointF p(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

void TypeText(TWinControl* c, const String& text, bool replace) {
  checkUsable(c);
  if (c->CanFocus() && !c->Focused()) c->SetFocus();
  if (replace) {
    if (auto* e = DynamicAs<TCustomEdit>(c)) e->SelectAll();
    else if (auto* m = DynamicAs<TCustomMemo>(c)) m->SelectAll();
  }
  QWidget* w = WidgetOf(c);
  if (auto* combo = DynamicAs<TCustomComboBox>(c)) {
    (void)combo;
    if (QWidget* fp = w->focusProxy()) w = fp;
  }
  QString q = ToQ(text);
  TCustomForm* form = GetParentForm(c);
  for (char32_t ch : q.toUcs4()) {
    // Keys go where the focus is now (a grid hands typing on to its editor).
    if (form && form->ActiveControl() && form->ActiveControl() != c && c->ContainsControl(form->ActiveControl()))
      w = WidgetOf(form->ActiveControl());
    QString t = QString::fromUcs4(&ch, 1);
    int key = Qt::Key_unknown;
    if (ch >= 'a' && ch <= 'z') key = Qt::Key_A + int(ch - 'a');
    else if (ch >= 'A' && ch <= 'Z') key = Qt::Key_A + int(ch - 'A');
    else if (ch >= '0' && ch <= '9') key = Qt::Key_0 + int(ch - '0');
    else if (ch == ' ') key = Qt::Key_Space;
    else if (ch == '\n' || ch == '\r') {
      key = Qt::Key_Return;
      t = "\r";
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    BeginUserAction();
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QApplication::sendEvent(w, &release);
  }
}

void PressKey(TWinControl* c, uint16_t key, TShiftState shift) {
  if (!c) {
    TCustomForm* f = Screen->ActiveForm();
    if (!f) throw EInvalidOperation("No active form");
    c = f->ActiveControl() ? f->ActiveControl() : f;
  }
  Qt::KeyboardModifiers mods;
  if (shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  QString text;
  if (key == VK_RETURN) text = "\r";
  else if (key == VK_ESCAPE) text = QString(QChar(27));
  else if (key == VK_TAB) text = "\t";
  else if (key == VK_BACK) text = QString(QChar(8));
  else if (key == VK_SPACE) text = " ";
  else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    text = QString(QChar(shift.Contains(ssShift) || key < 'A' ? key : key + 32));
  if (shift.Contains(ssCtrl) && key >= 'A' && key <= 'Z') text = QString(QChar(key - 'A' + 1));
  int qk = QtKeyFromVirtualKey(key);
  if (key == VK_TAB && shift.Contains(ssShift)) qk = Qt::Key_Backtab;
  // The numeric pad's keys (its plus and minus among them) come with the keypad flag.
  if ((key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) || key == VK_ADD || key == VK_SUBTRACT) {
    mods |= Qt::KeypadModifier;
    if (key == VK_ADD) text = "+";
    else if (key == VK_SUBTRACT) text = "-";
    else text = QString(QChar('0' + (key - VK_NUMPAD0)));
  }
  QWidget* w = WidgetOf(c);
  QKeyEvent press(QEvent::KeyPress, qk, mods, text);
  BeginUserAction();
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qk, mods, text);
  QApplication::sendEvent(w, &release);
}

void PickIndex(TControl* list, int index) {
  checkUsable(list);
  BeginUserAction();
  if (auto* lb = DynamicAs<TCustomListBox>(list)) {
    if (index < 0 || index >= lb->Items()->Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    if (lb->CanFocus()) lb->SetFocus();
    lb->SetItemIndex(index);
    lb->Click();
  } else if (auto* cb = DynamicAs<TCustomComboBox>(list)) {
    if (index < 0 || index >= cb->Items()->Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    if (cb->CanFocus()) cb->SetFocus();
    cb->Pick(index);
  } else if (auto* rg = DynamicAs<TCustomRadioGroup>(list)) {
    ClickControl(rg->Buttons(index));
  } else {
    throw EInvalidOperation(Format("%s has no entries to pick", {list->ClassName()}));
  }
}

void PickItem(TControl* list, const String& text) {
  TStrings* items = nullptr;
  if (auto* lb = DynamicAs<TCustomListBox>(list)) items = lb->Items();
  else if (auto* cb = DynamicAs<TCustomComboBox>(list)) items = cb->Items();
  else if (auto* rg = DynamicAs<TCustomRadioGroup>(list)) items = rg->Items();
  if (!items) throw EInvalidOperation(Format("%s has no entries to pick", {list ? list->ClassName() : String("nil")}));
  for (int i = 0; i < items->Count(); ++i)
    if (items->Get(i) == text || StripHotkey(items->Get(i)) == text) return PickIndex(list, i);
  throw EInvalidOperation(Format("No entry \"%s\" in %s", {text, list->Name()}));
}

void DragControl(TControl* source, TControl* target, int x, int y) {
  checkUsable(source);
  BeginUserAction();
  source->BeginDrag(true);
  DragMoveTo(target, Point(x, y));
  EndDragAt(target, Point(x, y));
}

void ClickMenuItem(TMenuItem* item) {
  if (!item) throw EInvalidOperation("No menu item");
  BeginUserAction();
  for (TMenuItem* i = item; i; i = i->Parent())
    if ((!i->Enabled() || !i->Visible()) && i->Parent()) throw EInvalidOperation(Format("Menu item %s is not available", {item->Name()}));
  item->Click();
}

bool SaveFormImage(TCustomForm* form, const String& path) { return form && form->SaveImage(path); }

bool WidgetShowsOwnFont(TControl* c) {
  QWidget* w = WidgetOf(c);
  return w && w->font() == ToQFont(*c->Font(), true);
}

// ---------------------------------------------------------------- layout checks

std::vector<String> CheckLayoutText(const String& name, const String& text, bool requireRootClass) {
  std::vector<String> problems;
  // Every "object|inherited|inline Name: TClass" line names a class that must exist.
  TStringList lines;
  lines.SetText(text);
  String rootClass;
  for (int i = 0; i < lines.Count(); ++i) {
    String l = Trim(lines.Get(i));
    if (!(StartsText("object ", l) || StartsText("inherited ", l) || StartsText("inline ", l))) continue;
    size_t colon = l.find(':');
    String cls = Trim(colon == String::npos ? l.substr(l.find(' ') + 1) : l.substr(colon + 1));
    if (size_t sp = cls.find(' '); sp != String::npos) cls = cls.substr(0, sp);
    if (rootClass.empty()) {
      rootClass = cls;
      if (!GetClass(cls) && requireRootClass) problems.push_back(name + ": class " + cls + " not registered");
      continue;
    }
    if (!GetClass(cls)) problems.push_back(name + ": class " + cls + " not registered");
  }
  TClass root = rootClass.empty() ? nullptr : GetClass(rootClass);
  if (!problems.empty() || !root || !root->Create) return problems;
  // Read into a bare instance of the root class: properties and event names must all bind.
  TObject* o = root->Create(nullptr);
  auto* c = DynamicAs<TComponent>(o);
  if (!c) {
    delete o;
    return problems;
  }
  try {
    TextToComponent(text, c);
    for (const String& p : LastReadSkippedProperties()) problems.push_back(name + ": " + p);
  } catch (const std::exception& e) {
    problems.push_back(name + ": " + e.what());
  }
  c->Free();
  return problems;
}

std::vector<String> CheckLayoutResources(bool requireRootClasses) {
  std::vector<String> problems;
  String dir = ResourceDir() + "layouts/";
  TSearchRec rec;
  std::vector<String> names;
  if (FindFirst(dir + "*.dfm", faAnyFile, rec) == 0) {
    do names.push_back(rec.Name);
    while (FindNext(rec) == 0);
    FindClose(rec);
  }
  for (const String& n : names) {
    auto more = CheckLayoutText(n, LoadResourceBytes("layouts/" + n), requireRootClasses);
    problems.insert(problems.end(), more.begin(), more.end());
  }
  return problems;
}

uint64_t KeyRepeatsReceived() { return KeyRepeatsDelivered(); }

TNativeWindowView NativeWindowView(const TControl* c) {
  TNativeWindowView v;
  QWidget* w = c ? WidgetOf(c) : nullptr;
  QWindow* h = w ? w->window()->windowHandle() : nullptr;
  if (!h || !h->handle()) return v;
  v.Id = uint64_t(h->winId());
  v.Exposed = h->isExposed();
  v.Focused = QGuiApplication::focusWindow() == h;
  const QRect g = h->geometry();
  v.Bounds = Rect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
  return v;
}
