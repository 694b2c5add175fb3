#include "platform/forms/forms.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPalette>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/core/weakref.h"
#include "platform/data/statements.h"
#include "platform/forms/designmode.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/onscreen.h"
#include "platform/forms/keys_p.h"
#include "platform/forms/menus.h"
#include "platform/graphics/canvas_p.h"

// ---------------------------------------------------------------- Qt application

namespace {
// A key held down repeats into the window that took its first press, not into one that came to
// the keyboard meanwhile: the Enter that confirmed a dialog, held a moment, would go on in the
// window the dialog uncovers (opening an element's dialog there, which its next repeat confirms).
// The X server sends each repeat as a release and a press at the same time, which the toolkit
// does not always mark as a repeat.
class TKeyRepeats {
public:
  // True for the repeat of a key whose first press went to another window.
  bool DropPress(QObject* receiver, const QKeyEvent* key) {
    QWindow* window = windowOf(receiver);
    const bool repeat =
        key->isAutoRepeat() || (key->key() == releasedKey_ && key->timestamp() == releasedAt_ && releasedAt_ != 0);
    if (!repeat) {
      pressedIn_ = window;
      pressedKey_ = key->key();
      return false;
    }
    // Delivered to the window first, then to its focused widget: counted once.
    if (qobject_cast<QWindow*>(receiver)) ++Seen;
    return key->key() != pressedKey_ || !window || window != pressedIn_;
  }
  void NoteRelease(const QKeyEvent* key) {
    releasedKey_ = key->key();
    releasedAt_ = key->timestamp();
  }
  uint64_t Seen = 0;

private:
  static QWindow* windowOf(QObject* o) {
    if (auto* w = qobject_cast<QWindow*>(o)) return w;
    auto* w = qobject_cast<QWidget*>(o);
    return w ? w->window()->windowHandle() : nullptr;
  }
  QPointer<QWindow> pressedIn_;
  int pressedKey_ = 0;
  int releasedKey_ = 0;
  quint64 releasedAt_ = 0;
};
TKeyRepeats keyRepeats;

// A window message handled in the middle of a work that reads (a report run pumping messages,
// a statement's wait) is not part of that work: its statements do not honour the work's Cancel.
class TQmApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->spontaneous()) {
      if (event->type() == QEvent::KeyPress && keyRepeats.DropPress(receiver, static_cast<QKeyEvent*>(event)))
        return true;
      if (event->type() == QEvent::KeyRelease) keyRepeats.NoteRelease(static_cast<QKeyEvent*>(event));
    }
    TStatementCancelScope notPartOfTheWork(nullptr);
    return QApplication::notify(receiver, event);
  }
};
}  // namespace

uint64_t KeyRepeatsDelivered() { return keyRepeats.Seen; }

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "quillmere";
  static char* argv[] = {name, nullptr};
  auto* app = new TQmApplication(argc, argv);
  // A write past the file-size limit then fails as any write does and is reported; by default
  // the signal would end the program with the edits unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  // Qt sets the C library to the user's locale; numbers the C library prints or reads (our
  // formatting, SQLite text) must keep the "." whatever the user's decimal separator.
  setlocale(LC_NUMERIC, "C");
  app->setQuitOnLastWindowClosed(false);
  // The style's greyed text is all but the button face's own grey: a disabled check box would
  // show no caption on a dialog. Greyed text is the system's grey text colour.
  QPalette pal = QApplication::palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, ToQColor(clGrayText));
  QApplication::setPalette(pal);
  // Calls that worker threads hand to this thread wake the event loop, which runs them.
  SetSynchronizeHandler([] {
    if (QCoreApplication* a = QCoreApplication::instance())
      QMetaObject::invokeMethod(a, [] { CheckSynchronize(); }, Qt::QueuedConnection);
  });
  // Calls handed over before the loop existed had no one to wake.
  QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

// Graphics used before any control must still bring up the widget application.
static const bool widgetAppFactory = (SetGuiApplicationFactory(&EnsureQtApplication), true);

void HandleEventException() {
  if (Application) Application->HandleException(std::current_exception());
}

void HandlePaintException() {
  QTimer::singleShot(0, [ep = std::current_exception()] {
    if (Application) Application->HandleException(ep);
  });
}

String ExceptionMessageText(const String& message) {
  if (message.empty()) return message;
  unsigned char last = static_cast<unsigned char>(message.back());
  return last > '.' ? message + "." : message;
}

// ---------------------------------------------------------------- enumerations

const TEnumInfo& FormBorderStyleEnum() {
  static const TEnumInfo e{"TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}, 0};
  return e;
}
const TEnumInfo& PositionEnum() {
  static const TEnumInfo e{"TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}, 0};
  return e;
}
const TEnumInfo& WindowStateEnum() {
  static const TEnumInfo e{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}, 0};
  return e;
}
const TEnumInfo& BorderIconEnum() {
  static const TEnumInfo e{"TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}, 0};
  return e;
}
const TEnumInfo& FormStyleEnum() {
  static const TEnumInfo e{"TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}, 0};
  return e;
}

// ---------------------------------------------------------------- TCustomForm

namespace {
// A window without a caption shows an empty title bar: the toolkit puts the program's file name
// into an empty title, which names no window of the program.
QString windowTitle(const String& caption) { return caption.empty() ? QStringLiteral(" ") : ToQ(caption); }
}  // namespace

namespace {
// The non-client metrics of a 96-dpi desktop: border and caption heights by style.
int frameOf(TFormBorderStyle b) {
  switch (b) {
    case bsNone: return 0;
    case bsSizeable: case bsSizeToolWin: return 4;
    default: return 3;
  }
}
int captionOf(TFormBorderStyle b) {
  switch (b) {
    case bsNone: return 0;
    case bsToolWindow: case bsSizeToolWin: return 15;
    default: return 19;
  }
}
constexpr int kMenuHeight = 20;
}  // namespace

QM_DEFINE_CLASS(TForm) {}

QM_DEFINE_CLASS(TCustomForm) {
  // A window class is a root whose making reads its layout: no instance is made to compare with.
  d.Info().ChecksConstructed = TClassInfo::ccNo;
  d.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, false);
  d.Int("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored = [](const TObject*) { return false; };
  d.Int("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored = [](const TObject*) { return false; };
  d.Bool("AutoScroll", &TCustomForm::AutoScroll, true);
  d.Set("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons, BorderIconEnum(), TBorderIcons{biSystemMenu, biMinimize, biMaximize}.ToInt());
  d.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, FormBorderStyleEnum(), bsSizeable);
  d.Enum("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, FormStyleEnum(), fsNormal);
  d.Bool("KeyPreview", &TCustomForm::KeyPreview, false);
  d.Obj<TMainMenu>("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  d.Obj<TWinControl>("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  d.Bool("OldCreateOrder", &TCustomForm::OldCreateOrder, false);
  d.Int("PixelsPerInch", &TCustomForm::PixelsPerInch);
  d.Enum("Position", &TCustomForm::Position, PositionEnum(), poDesigned);
  d.Bool("Scaled", &TCustomForm::Scaled, true);
  d.Int("TextHeight", &TCustomForm::TextHeight);
  d.Enum("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState, WindowStateEnum(), wsNormal);
  d.Event("OnActivate", &TCustomForm::OnActivate);
  d.Event("OnClose", &TCustomForm::OnClose);
  d.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  d.Event("OnCreate", &TCustomForm::OnCreate);
  d.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  d.Event("OnDestroy", &TCustomForm::OnDestroy);
  d.Event("OnHide", &TCustomForm::OnHide);
  d.Event("OnPaint", &TCustomForm::OnPaint);
  d.Event("OnShow", &TCustomForm::OnShow);
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  ControlState.Include(csCustomPaint);
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  QWidget* w = WidgetOf(this);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setWindowFlags(Qt::Window);
  auto* client = new QWidget(w);
  client->setProperty("qmControl", QVariant::fromValue<void*>(this));
  client->installEventFilter(Impl()->router);
  client->setFocusPolicy(Qt::NoFocus);
  client->show();
  Impl()->client = client;
  TControl::SetVisible(false);
  SetParentFont(false);
  SetBounds(0, 0, 320 + 8, 240 + 27);
  ApplyColor();
}

TCustomForm::~TCustomForm() = default;

TCustomForm* TCustomForm::CreateNew(TComponent* owner) {
  auto* f = new TForm(owner);
  f->createNew_ = true;
  f->AfterConstruction();
  return f;
}

void TCustomForm::AfterConstruction() {
  formState_.Include(fsCreating);
  try {
    if (!createNew_) {
      for (TClass c = ClassType(); c && c != TForm::StaticClass() && c != TCustomForm::StaticClass(); c = c->Parent)
        if (LoadRootLayout(this, c)) break;
    }
    RegisterGlobalRoot(this);
    DoCreate();
  } catch (...) {
    formState_.Exclude(fsCreating);
    throw;
  }
  formState_.Exclude(fsCreating);
  createdDone_ = true;
  if (formState_.Contains(fsVisible)) {
    formState_.Exclude(fsVisible);
    Show();
  }
}

void TCustomForm::BeforeDestruction() {
  // OnDestroy only for a form whose creation finished.
  if (createdDone_) {
    createdDone_ = false;
    SafeCall([&] { DoDestroy(); });
  }
  if (modalLoop_) {
    modalResult_ = mrCancel;
    static_cast<QEventLoop*>(modalLoop_)->exit();
  }
  if (Screen) Screen->formGone(this);
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (shownOver_ && Visible()) {
    // Freed while it showed: the tool windows it covered take their layer back.
    shownOver_ = nullptr;
    KeepStayOnTopBelowModals();
  }
  UnregisterGlobalRoot(this);
  // A widget with an event still queued searches the whole queue when it is freed, and every
  // widget made since the last event loop has its polish request queued (a layout form read and
  // freed unseen has thousands). Polish is redone before any widget is first shown, so dropping
  // the requests in one pass loses nothing.
  QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() { OnCreate(this); }
void TCustomForm::DoDestroy() { OnDestroy(this); }
void TCustomForm::DoShow() { OnShow(this); }
void TCustomForm::DoHide() { OnHide(this); }
void TCustomForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TCustomForm::Activate() {
  formState_.Include(fsActivated);
  Perform(CM_ACTIVATE);
  OnActivate(this);
}

void TCustomForm::Deactivate() {
  Perform(CM_DEACTIVATE);
  OnDeactivate(this);
}

bool TCustomForm::Active() const { return Screen && Screen->ActiveForm() == this; }

void TCustomForm::Show() {
  if (!Visible()) {
    SetVisible(true);
  } else if (Screen && Screen->ActiveForm() != this && Screen->Usable(this)) {
    Screen->SetActiveForm(this);
  }
}

namespace {
// A maximised window takes the screen's work area before it shows, so OnResize and every size
// read while it opens are the maximised ones, the first time too, not the stored ones.
void fillWorkArea(TCustomForm* f) {
  EnsureQtApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return;
  QRect g = s->availableGeometry();
  f->SetBounds(g.x(), g.y(), g.width(), g.height());
}
}  // namespace

void TCustomForm::SetVisible(bool v) {
  if (Loading() || formState_.Contains(fsCreating)) {
    if (v) formState_.Include(fsVisible);
    else formState_.Exclude(fsVisible);
    if (!v) TControl::SetVisible(false);
    return;
  }
  if (v == Visible()) {
    if (v) Show();
    return;
  }
  if (v) {
    formState_.Include(fsShowing);
    try {
      DoShow();
    } catch (...) {
      formState_.Exclude(fsShowing);
      throw;
    }
    formState_.Exclude(fsShowing);
    placeWindow();
    if (windowState_ == wsMaximized) fillWorkArea(this);
    keepAboveModal();
    TControl::SetVisible(true);
    if (shownOver_) {
      // Over the modal window's tool windows, which have just left their layer.
      KeepStayOnTopBelowModals();
      if (QWidget* w = WidgetOf(this); w && QGuiApplication::platformName() != "offscreen") w->raise();
    }
    if (Screen && Screen->Usable(this)) Screen->SetActiveForm(this);
    if (activeControl_ && activeControl_->CanFocus()) {
      if (QWidget* w = WidgetOf(activeControl_)) w->setFocus(Qt::OtherFocusReason);
    } else if (!activeControl_) {
      SelectNext(nullptr, true, true);
    }
  } else {
    SafeCall([&] { DoHide(); });
    TControl::SetVisible(false);
    if (shownOver_) KeepStayOnTopBelowModals();
    if (Screen && Screen->ActiveForm() == this) Screen->SetActiveForm(Screen->NextActiveCandidate(this));
  }
}

void KeepStayOnTopBelowModals() {
  if (!Screen || QGuiApplication::platformName() == "offscreen") return;
  const auto& modals = Screen->ModalStack();
  TCustomForm* top = modals.empty() ? nullptr : modals.back();
  auto ownedByTop = [top](const TComponent* c) {
    for (; c; c = c->Owner())
      if (c == top) return true;
    return false;
  };
  // A window opened over the modal one that it does not own (the preview of the designer's
  // report) covers that window's tool windows while it shows.
  bool covered = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* g = DynamicAs<TCustomForm>(ControlOfWidget(w));
    if (top && g && WidgetOf(g) == w && g != top && g->Visible() && g->shownOver_ == top && !ownedByTop(g->Owner()))
      covered = true;
  }
  // Every window, owned forms too (the designer owns its data-field list).
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = DynamicAs<TCustomForm>(ControlOfWidget(w));
    if (!f || WidgetOf(f) != w || f->FormStyle() != fsStayOnTop ||
        std::find(modals.begin(), modals.end(), f) != modals.end())
      continue;
    // A window the modal one on top owns belongs above it, though it showed before that window
    // went modal or over a dialog of it that has closed since.
    if (top && f->shownOver_ != top && f->Visible() && ownedByTop(f->Owner())) f->keepAboveModal();
    QWindow* win = w->windowHandle();
    if (!win) continue;
    // Only the window's flag changes: the widget keeps its own, so showing it again restores them.
    bool onTop = modals.empty() || (Screen->Usable(f) && !(covered && ownedByTop(f->Owner())));
    if (win->flags().testFlag(Qt::WindowStaysOnTopHint) != onTop) win->setFlag(Qt::WindowStaysOnTopHint, onTop);
  }
}

void TCustomForm::keepAboveModal() {
  // A window opened while a modal one is up (a preview started from a modal list) would be
  // blocked by it: as the window of that modal one it stays usable, above it.
  TCustomForm* top = nullptr;
  if (Screen && !formState_.Contains(fsModal) && !Screen->ModalStack().empty()) top = Screen->ModalStack().back();
  shownOver_ = top;
  QWidget* w = WidgetOf(this);
  if (!w || QGuiApplication::platformName() == "offscreen") return;
  QWindow* parent = nullptr;
  if (top)
    if (QWidget* tw = WidgetOf(top)) {
      tw->winId();
      parent = tw->windowHandle();
    }
  w->winId();
  if (QWindow* win = w->windowHandle()) win->setTransientParent(parent);
}

void TCustomForm::adoptOwnedWindows() {
  // Windows this one owns that are already showing (the designer fills its data-field list while
  // it loads, before it goes modal) belong to it: usable and above it, not blocked by it.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = DynamicAs<TCustomForm>(ControlOfWidget(w));
    if (!f || f == this || WidgetOf(f) != w || !f->Visible()) continue;
    for (TComponent* o = f->Owner(); o; o = o->Owner())
      if (o == this) {
        f->keepAboveModal();
        break;
      }
  }
}

void TCustomForm::placeWindow() {
  if (placed_) return;
  placed_ = true;
  int sw = Screen ? Screen->Width() : 1024, sh = Screen ? Screen->Height() : 768;
  switch (Position) {
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* ref = Position == poOwnerFormCenter ? DynamicAs<TCustomForm>(Owner()) : nullptr;
      if (!ref && Application) ref = Application->MainForm();
      if (ref && ref != this && ref->Visible())
        SetBounds(ref->Left() + (ref->Width() - Width()) / 2, ref->Top() + (ref->Height() - Height()) / 2, Width(), Height());
      else
        SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
      break;
    }
    default:
      break;
  }
}

void TCustomForm::ApplyVisible() {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  if (!Visible()) {
    w->hide();
    return;
  }
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    case bsToolWindow: case bsSizeToolWin: flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    default:
      flags |= Qt::WindowTitleHint;
      if (borderIcons_.Contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (borderIcons_.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
      if (borderIcons_.Contains(biMaximize) && borderStyle_ == bsSizeable) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (w->windowFlags() != flags) w->setWindowFlags(flags);
  w->setWindowModality(formState_.Contains(fsModal) ? Qt::ApplicationModal : Qt::NonModal);
  w->setWindowTitle(windowTitle(GetText()));
  ApplyBounds();
  if (windowState_ == wsMaximized) w->showMaximized();
  else if (windowState_ == wsMinimized) w->showMinimized();
  else w->show();
}

TRect TCustomForm::ClientRect() const {
  int f = frameOf(borderStyle_), cap = captionOf(borderStyle_), menu = menu_ ? kMenuHeight : 0;
  return Rect(0, 0, std::max(0, Width() - 2 * f), std::max(0, Height() - 2 * f - cap - menu));
}

void TCustomForm::SetClientWidth(int v) { SetWidth(v + 2 * frameOf(borderStyle_)); }
void TCustomForm::SetClientHeight(int v) {
  SetHeight(v + 2 * frameOf(borderStyle_) + captionOf(borderStyle_) + (menu_ ? kMenuHeight : 0));
}

void TCustomForm::ApplyBounds() {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  int cw = ClientWidth(), ch = ClientHeight(), menu = menu_ ? kMenuHeight : 0;
  if (w->pos() != QPoint(Left(), Top())) w->move(Left(), Top());
  if (w->size() != QSize(cw, ch + menu)) w->resize(cw, ch + menu);
  if (borderStyle_ == bsDialog || borderStyle_ == bsSingle || borderStyle_ == bsToolWindow) w->setFixedSize(cw, ch + menu);
  else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  Impl()->client->setGeometry(0, menu, cw, ch);
  if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) bar->setGeometry(0, 0, cw, menu);
}

void TCustomForm::WidgetResized(int w, int h) {
  int menu = menu_ ? kMenuHeight : 0;
  if (w == ClientWidth() && h - menu == ClientHeight()) return;
  int f = frameOf(borderStyle_), cap = captionOf(borderStyle_);
  SetBounds(Left(), Top(), w + 2 * f, h + 2 * f + cap);
}

void TCustomForm::WidgetMoved(int x, int y) {
  if (x != Left() || y != Top()) TControl::SetBounds(x, y, Width(), Height());
}

void WhenOnScreen(TCustomForm* form, std::function<void()> action) {
  QWidget* w = form ? WidgetOf(form) : nullptr;
  if (!w || !action) return;
  auto onScreen = [w] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); };
  if (onScreen()) {
    action();
    return;
  }
  // The toolkit tells a window's exposure to the window, not to the widget: looked at briefly.
  auto* timer = new QTimer(w);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, w, onScreen, action = std::move(action)] {
    const bool shown = onScreen();
    if (!shown && w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (shown) SafeCall(action);
  });
  timer->start();
}

void TCustomForm::SetText(const String& s) {
  TControl::SetText(s);
  if (QWidget* w = WidgetOf(this)) w->setWindowTitle(windowTitle(s));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  int cw = ClientWidth(), ch = ClientHeight();
  borderStyle_ = v;
  SetBounds(Left(), Top(), cw + 2 * frameOf(v), ch + 2 * frameOf(v) + captionOf(v) + (menu_ ? kMenuHeight : 0));
  if (Visible()) ApplyVisible();
}

void TCustomForm::SetBorderIcons(TBorderIcons v) { borderIcons_ = v; }
void TCustomForm::SetFormStyle(TFormStyle v) { formStyle_ = v; }

void TCustomForm::SetWindowState(TWindowState v) {
  if (v == windowState_) return;
  windowState_ = v;
  if (QWidget* w = WidgetOf(this); w && Visible()) {
    if (v == wsMaximized) w->showMaximized();
    else if (v == wsMinimized) w->showMinimized();
    else w->showNormal();
  }
}

void TCustomForm::SetMenu(TMainMenu* m) {
  if (m == menu_) return;
  int ch = ClientHeight();
  if (menu_) {
    menu_->RemoveFreeNotification(this);
    menu_->DetachFromForm();
  }
  menu_ = m;
  if (m) {
    m->FreeNotification(this);
    m->AttachToForm(this);
  }
  SetClientHeight(ch);
  ApplyBounds();
}

void TCustomForm::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op == opRemove) {
    if (c == menu_) {
      menu_ = nullptr;
      ApplyBounds();
    }
    if (c == activeControl_) activeControl_ = nullptr;
  }
}

void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
  TWinControl::GetChildren(proc, root);
  if (root == this)
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) proc(Components(i));
}

void TCustomForm::Loaded() { TWinControl::Loaded(); }

TCanvas* TCustomForm::Canvas() const {
  static TCanvas measure;
  return canvas_ ? canvas_ : &measure;
}

void TCustomForm::PaintControl(TCanvas* canvas) {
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

void TCustomForm::Paint() { OnPaint(this); }

bool TCustomForm::SaveImage(const String& path) {
  QWidget* w = WidgetOf(this);
  if (!w) return false;
  bool wasVisible = w->isVisible();
  if (!wasVisible) {
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
  }
  QApplication::processEvents();
  QPixmap pm = w->grab();
  if (!wasVisible) {
    w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  return pm.save(ToQ(path), "PNG");
}

void TCustomForm::SetActiveControl(TWinControl* c) {
  if (c == activeControl_) return;
  if (c && (c == this || !ContainsControl(c))) throw EInvalidOperation("Invalid control to activate");
  TWinControl* old = activeControl_;
  activeControl_ = c;
  if (Loading() || !Visible()) return;
  if (old && !old->Destroying()) {
    // A control that refuses to be left (invalid input) keeps the focus; its error is shown.
    bool left = SafeCall([&] {
      old->Perform(WM_KILLFOCUS);
      old->Perform(CM_EXIT);
    });
    if (!left) {
      activeControl_ = old;
      if (QWidget* w = WidgetOf(old); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  if (c && activeControl_ == c) {
    SafeCall([&] {
      c->Perform(WM_SETFOCUS);
      c->Perform(CM_ENTER);
    });
    if (activeControl_ == c) {
      if (QWidget* w = WidgetOf(c); w && w->isVisible() && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    }
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(c));
}

void TCustomForm::SelectNextControl(bool forward) { SelectNext(activeControl_, forward, true); }

void TCustomForm::SetModalResult(int v) {
  modalResult_ = v;
  if (v != mrNone && modalLoop_) static_cast<QEventLoop*>(modalLoop_)->exit();
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  if (formState_.Contains(fsModal)) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (action == caHide) Hide();
  else if (action == caMinimize) SetWindowState(wsMinimized);
  else if (action == caFree) Release();
}

void TCustomForm::Release() {
  // A weak reference, not the address: a form freed meanwhile (by its owner) and another made
  // at the same address must not be freed in its place.
  QTimer::singleShot(0, [self = TWeakRef<TCustomForm>(this)] {
    if (TCustomForm* f = self.Get()) SafeCall([&] { f->Free(); });
  });
}

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || formState_.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  TCustomForm* previous = Screen ? Screen->ActiveForm() : nullptr;
  modalResult_ = mrNone;
  formState_.Include(fsModal);
  if (Screen) Screen->PushModal(this);
  adoptOwnedWindows();
  KeepStayOnTopBelowModals();
  auto finish = [&] {
    formState_.Exclude(fsModal);
    if (Screen) Screen->PopModal();
    KeepStayOnTopBelowModals();
    if (Visible()) {
      SafeCall([&] { DoHide(); });
      TControl::SetVisible(false);
    }
    if (QWidget* w = WidgetOf(this)) w->setWindowModality(Qt::NonModal);
    if (Screen) {
      bool prevAlive = false;
      for (TComponent* r : GlobalRoots())
        if (r == previous) prevAlive = true;
      TCustomForm* next = prevAlive && previous && previous->Visible() ? previous : Screen->NextActiveCandidate(this);
      if (Screen->ActiveForm() == this || Screen->ActiveForm() == nullptr || Screen->ActiveForm() != next)
        Screen->SetActiveForm(next);
    }
  };
  try {
    SetVisible(true);
    // Showing may have made this window's native window anew (its flags changed): again.
    adoptOwnedWindows();
    if (DialogHookInstalled() || QGuiApplication::platformName() == "offscreen") {
      TDialogRequest r;
      r.Kind = dkModalForm;
      r.Form = this;
      r.Caption = GetText();
      if (DialogHookInstalled()) RunDialogRequest(r);
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      // The hook may leave the form unwilling to close; it closes all the same (no one to ask).
      TCloseAction action = caHide;
      if (CloseQuery()) DoClose(action);
    } else {
      QEventLoop loop;
      modalLoop_ = &loop;
      for (;;) {
        if (modalResult_ == mrNone && !(Application && Application->Terminated())) loop.exec();
        if (Application && Application->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
        if (!Visible() && modalResult_ == mrNone) modalResult_ = mrCancel;
        // A result set and taken back before the loop saw it (a button's OnClick refusing after
        // a message box) leaves the window open.
        if (modalResult_ == mrNone) continue;
        TCloseAction action = caHide;
        if (!CloseQuery()) action = caNone;
        else DoClose(action);
        if (action == caNone && !(Application && Application->Terminated())) {
          modalResult_ = mrNone;
          continue;
        }
        if (action == caFree) Release();
        break;
      }
      modalLoop_ = nullptr;
    }
  } catch (...) {
    modalLoop_ = nullptr;
    finish();
    throw;
  }
  finish();
  return modalResult_;
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_DIALOGKEY:
      m.Result = DialogKey(uint16_t(m.WParam), KeysToShiftState(uint32_t(m.LParam))) ? 1 : 0;
      return;
    default:
      TWinControl::WndProc(m);
  }
}

void TCustomForm::KeyDown(uint16_t& key, TShiftState shift) { TWinControl::KeyDown(key, shift); }

bool TCustomForm::DialogKey(uint16_t key, TShiftState shift) {
  switch (key) {
    case VK_TAB:
      if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
      SelectNext(activeControl_, !shift.Contains(ssShift), true);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (!activeControl_ || !shift.Empty()) return false;
      // Arrows move between the controls of one container (radio buttons, buttons).
      TWinControl* container = activeControl_->Parent() ? activeControl_->Parent() : this;
      container->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
      return true;
    }
    case VK_RETURN:
    case VK_ESCAPE: {
      if (!shift.Empty()) return false;
      TMessage m{CM_DIALOGKEY, key, 0, 0};
      // The focused control first, then every other control.
      if (activeControl_) {
        activeControl_->WindowProc(m);
        if (m.Result) return true;
      }
      std::vector<TWinControl*> list;
      GetTabOrderList(list);
      for (TWinControl* c : list) {
        if (c == activeControl_) continue;
        c->WindowProc(m);
        if (m.Result) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- TScreen

QM_DEFINE_CLASS(TScreen) {}

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

int TScreen::FormCount() const {
  int n = 0;
  for (TComponent* r : GlobalRoots())
    if (r->Is<TCustomForm>()) ++n;
  return n;
}

TCustomForm* TScreen::Forms(int i) const {
  int n = 0;
  for (TComponent* r : GlobalRoots())
    if (r->Is<TCustomForm>() && n++ == i) return static_cast<TCustomForm*>(r);
  throw EListError(Format("List index out of bounds (%d)", {i}));
}

int TScreen::DataModuleCount() const {
  int n = 0;
  for (TComponent* r : GlobalRoots())
    if (r->Is<TDataModule>()) ++n;
  return n;
}

TDataModule* TScreen::DataModules(int i) const {
  int n = 0;
  for (TComponent* r : GlobalRoots())
    if (r->Is<TDataModule>() && n++ == i) return static_cast<TDataModule*>(r);
  throw EListError(Format("List index out of bounds (%d)", {i}));
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

namespace {
// Off while the window system's own activation is noted.
bool askWindowSystem = true;
}  // namespace

void NoteWindowActivated(TCustomForm* f) {
  if (!Screen) return;
  TValueRollback<bool> quiet(askWindowSystem, false);
  Screen->SetActiveForm(f);
}

void TScreen::SetActiveForm(TCustomForm* f) {
  const bool ask = askWindowSystem;
  if (f == activeForm_) return;
  TCustomForm* old = activeForm_;
  activeForm_ = f;
  // A control of another form keeps no capture: the user has turned to another window.
  if (TControl* cap = GetCaptureControl(); cap && GetParentForm(cap) != f) SetCaptureControl(nullptr);
  if (f) {
    history_.erase(std::remove(history_.begin(), history_.end(), f), history_.end());
    history_.push_back(f);
  }
  if (old) SafeCall([&] { old->Deactivate(); });
  if (f && activeForm_ == f) {
    if (QWidget* w = WidgetOf(f); ask && w && w->isVisible() && QGuiApplication::platformName() != "offscreen") {
      w->raise();
      w->activateWindow();
    }
    SafeCall([&] { f->Activate(); });
  }
}

bool TScreen::Usable(const TCustomForm* f) const {
  if (modalStack_.empty()) return true;
  const TCustomForm* top = modalStack_.back();
  return top && (f == top || f->shownOver_ == top);
}

TCustomForm* TScreen::NextActiveCandidate(TCustomForm* except) const {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it)
    if (*it != except && (*it)->Visible() && (*it)->Enabled()) return *it;
  for (TComponent* r : GlobalRoots())
    if (auto* f = DynamicAs<TCustomForm>(r); f && f != except && f->Visible()) return f;
  return nullptr;
}

void TScreen::formGone(TCustomForm* f) {
  history_.erase(std::remove(history_.begin(), history_.end(), f), history_.end());
  modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), f), modalStack_.end());
  if (activeForm_ == f) activeForm_ = nullptr;
}

void TScreen::Notification(TComponent* c, TOperation op) { TComponent::Notification(c, op); }

void TScreen::SetCursor(TCursor c) {
  if (c == cursor_) return;
  if (cursor_ != crDefault && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  cursor_ = c;
  if (c != crDefault) QGuiApplication::setOverrideCursor(QCursor(ToQtCursor(c)));
}

int TScreen::Width() const {
  EnsureQtApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
  EnsureQtApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}

TStrings* TScreen::Fonts() {
  if (!fonts_) {
    EnsureQtApplication();
    fonts_ = new TStringList();
    fonts_->SetSorted(true);
    for (const QString& f : QFontDatabase::families()) fonts_->Add(FromQ(f));
  }
  return fonts_;
}

TCursorGuard::TCursorGuard(TCursor c) : old_(Screen->Cursor()) { Screen->SetCursor(c); }
TCursorGuard::~TCursorGuard() { Screen->SetCursor(old_); }

// ---------------------------------------------------------------- TApplication

QM_DEFINE_CLASS(TApplication) {}

TApplication::TApplication(TComponent* owner)
    : TComponent(owner),
      teardownExceptions_(AddTeardownExceptionHook([this](std::exception_ptr e) { HandleException(e); })) {}
TApplication::~TApplication() = default;

void TApplication::Initialize() { EnsureQtApplication(); }

String TApplication::Title() const { return GetApplicationTitle(); }
void TApplication::SetTitle(const String& t) {
  // Only the program's own title: a display name would be appended to every window's caption,
  // and small dialogs would show their captions cut ("Enter Invo...e Creator").
  SetApplicationTitle(t);
}

String TApplication::ExeName() const { return ProgramPath(); }

TComponent* TApplication::CreateFormOf(TClass cls, const std::function<void(TComponent*)>& assign) {
  EnsureQtApplication();
  if (!cls || !cls->Create) throw EInvalidOperation("Cannot create an abstract class");
  TObject* o = cls->Create(this);
  auto* c = DynamicAs<TComponent>(o);
  if (!c) {
    delete o;
    throw EInvalidCast("Invalid class typecast");
  }
  if (assign) assign(c);
  try {
    c->AfterConstruction();
  } catch (...) {
    if (assign) assign(nullptr);
    c->Free();
    throw;
  }
  if (!mainForm_)
    if (auto* f = DynamicAs<TCustomForm>(c)) mainForm_ = f;
  return c;
}

void TApplication::Run() {
  EnsureQtApplication();
  // Without a main window there is nothing to run (and nothing that could end the loop).
  if (!mainForm_) return;
  if (ShowMainForm && !mainForm_->Visible()) mainForm_->Show();
  running_ = true;
  while (!terminated_) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    if (!terminated_ && OnIdle) SafeCall([&] { OnIdle(this); });
  }
  running_ = false;
}

void TApplication::ProcessMessages() {
  EnsureQtApplication();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  EnsureQtApplication();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

void TApplication::Terminate() {
  terminated_ = true;
  // Every modal loop ends (as Cancel) so the main loop can see the flag.
  if (Screen)
    for (TCustomForm* f : Screen->ModalStack())
      if (f) f->SetModalResult(f->ModalResult() ? f->ModalResult() : mrCancel);
  if (QCoreApplication::instance()) QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::None));
}

bool TApplication::FilterMessage(TMsg& m) {
  if (CallMessageHooks(m)) return true;
  if (!OnMessage) return false;
  bool handled = false;
  OnMessage(m, handled);
  return handled;
}

void TApplication::ShowException(const Exception& e) {
  MessageBox(ExceptionMessageText(e.Message()), Title(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(std::exception_ptr ep) {
  if (!ep) return;
  static int depth = 0;
  if (depth > 2) return;  // a failing exception box must not recurse for ever
  ++depth;
  try {
    try {
      std::rethrow_exception(ep);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
      if (e.FirstShowing()) {
        if (OnException) OnException(this, e);
        else ShowException(e);
      }
    } catch (const std::exception& e) {
      Exception wrapped(e.what());
      if (OnException) OnException(this, wrapped);
      else ShowException(wrapped);
    } catch (...) {
      Exception wrapped("Unknown exception");
      if (OnException) OnException(this, wrapped);
      else ShowException(wrapped);
    }
  } catch (...) {
    // An exception raised while showing one is dropped: nothing may reach Qt's loop.
  }
  --depth;
}

int TApplication::MessageBox(const String& text, const String& caption, int flags) {
  TDialogRequest r;
  r.Kind = dkMessage;
  r.Text = text;
  r.Caption = caption;
  switch (flags & 0xF0) {
    case MB_ICONSTOP: r.Type = mtError; break;
    case MB_ICONQUESTION: r.Type = mtConfirmation; break;
    case MB_ICONWARNING: r.Type = mtWarning; break;
    case MB_ICONINFORMATION: r.Type = mtInformation; break;
    default: r.Type = mtCustom;
  }
  switch (flags & 0xF) {
    case MB_OKCANCEL: r.Buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: r.Buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: r.Buttons = mbYesNoCancel; break;
    case MB_YESNO: r.Buttons = mbYesNo; break;
    case MB_RETRYCANCEL: r.Buttons = TMsgDlgButtons{mbRetry, mbCancel}; break;
    default: r.Buttons = TMsgDlgButtons{mbOK};
  }
  return RunDialogRequest(r);
}

// ---------------------------------------------------------------- help

namespace {
THookChain<bool(const String&)>& helpViewers() {
  static THookChain<bool(const String&)> chain;
  return chain;
}

bool OpenInBrowser(const String& url) {
  if (ScreenIsOffscreen()) return false;  // nobody could read it
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}
}  // namespace

THookRegistration AddHelpViewer(THelpViewer viewer) { return AddHook(helpViewers(), std::move(viewer)); }

String HelpFileUrl(const String& file, int context) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(ExpandFileName(file)));
  if (context) url.setFragment("context-" + QString::number(context));
  return url.toString(QUrl::FullyEncoded).toStdString();
}

THookRegistration TApplication::UseHelpFile(const String& file) {
  return AddHook(helpFiles_, [file] { return file; });
}

String TApplication::CurrentHelpFile() const {
  auto newest = helpFiles_.Newest();
  return newest ? newest() : HelpFile;
}

String HelpFileUrl(const String& file, const String& keyword) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(ExpandFileName(file)));
  if (!keyword.empty()) url.setFragment(QString::fromStdString(keyword));
  return url.toString(QUrl::FullyEncoded).toStdString();
}

bool TApplication::HelpContext(int context) {
  return showHelp([context](const String& file) { return HelpFileUrl(file, context); });
}

bool TApplication::HelpKeyword(const String& keyword) {
  return showHelp([&keyword](const String& file) { return HelpFileUrl(file, keyword); });
}

bool TApplication::showHelp(const std::function<String(const String& file)>& urlOf) {
  String file = CurrentHelpFile();
  String problem;
  if (file.empty()) {
    problem = "No help file is set.";
  } else if (!FileExists(file)) {
    problem = Format("The help file %s was not found.", {file});
  } else {
    String url = urlOf(file);
    auto viewer = helpViewers().Newest();
    if (viewer ? viewer(url) : OpenInBrowser(url)) return true;
    problem = Format("No web browser could be started to show the help. The manual is the file %s", {file});
  }
  MessageBox(problem, Title(), MB_OK | MB_ICONINFORMATION);
  return false;
}

void TApplication::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == opRemove && c == mainForm_) mainForm_ = nullptr;
}

TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);
static TClassRegistration formClasses{TForm::StaticClass()};

bool ScreenIsOffscreen() {
  EnsureQtApplication();
  return QGuiApplication::platformName() == "offscreen";
}
