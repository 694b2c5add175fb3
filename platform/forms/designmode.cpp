#include "platform/forms/designmode.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>

#include "platform/forms/forms_p.h"
#include "platform/forms/keys_p.h"

namespace {
THookChain<bool(TMsg&)>& messageHooks() {
  static THookChain<bool(TMsg&)> c;
  return c;
}
THookChain<void(TControl*)>& captureHooks() {
  static THookChain<void(TControl*)> c;
  return c;
}
bool confined = false;
TRect confinement;
}  // namespace

THookRegistration AddMessageHook(TMessageHook hook) {
  return AddHook(messageHooks(), [hook = std::move(hook)](TMsg& m) {
    bool handled = false;
    hook(m, handled);
    return handled;
  });
}

// Newest first; a hook that takes the message ends the offer.
bool CallMessageHooks(TMsg& m) { return messageHooks().CallUntil(m); }

TPoint MessagePoint(const TMsg& m) {
  return {int(int16_t(m.LParam & 0xFFFF)), int(int16_t((m.LParam >> 16) & 0xFFFF))};
}

intptr_t PointToParam(TPoint p) { return intptr_t((uint32_t(uint16_t(p.Y)) << 16) | uint16_t(p.X)); }

TShiftState MessageShiftState(const TMsg& m) { return KeysToShiftState(uint32_t(m.WParam)); }

intptr_t ShiftStateToParam(TShiftState s) { return intptr_t(ShiftStateToKeys(s)); }

TControl* FindDragTarget(TPoint screen, bool allowDisabled) {
  EnsureQtApplication();
  QWidget* w = QApplication::widgetAt(QPoint(screen.X, screen.Y));
  TControl* c = w ? ControlOfWidget(w) : nullptr;
  if (!allowDisabled)
    while (c && !c->Enabled()) c = c->Parent();
  return c;
}

THookRegistration AddCaptureLostHook(TCaptureLostHook hook) { return AddHook(captureHooks(), std::move(hook)); }

void NotifyCaptureLost(TControl* lost) {
  confined = false;
  if (lost) captureHooks().CallAll(lost);
}

void ConfineMouse(const TRect& screen) {
  confined = true;
  confinement = screen;
}

void ReleaseMouseConfinement() { confined = false; }

bool MouseConfined(TRect* screen) {
  if (confined && screen) *screen = confinement;
  return confined;
}

TPoint ConfinedPoint(TPoint p) {
  if (!confined) return p;
  p.X = std::clamp(p.X, confinement.Left, std::max(confinement.Left, confinement.Right - 1));
  p.Y = std::clamp(p.Y, confinement.Top, std::max(confinement.Top, confinement.Bottom - 1));
  return p;
}

unsigned GetDoubleClickTime() {
  EnsureQtApplication();
  return unsigned(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void SetDoubleClickTime(unsigned ms) {
  EnsureQtApplication();
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(int(ms));
}

// ---------------------------------------------------------------- outline

namespace {
class TOutlineWidget : public QWidget {
public:
  explicit TOutlineWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // Dots of both colours, so the outline shows over light and dark elements alike.
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(r);
    QPen white(Qt::white, 1, Qt::DotLine);
    white.setDashOffset(1);
    p.setPen(white);
    p.drawRect(r);
  }
};
}  // namespace

struct TFocusOutline::Impl {
  QPointer<TOutlineWidget> widget;
  TRect rect;
  bool showing = false;
};

TFocusOutline::TFocusOutline() : impl_(std::make_unique<Impl>()) {}

TFocusOutline::~TFocusOutline() {
  if (impl_->widget) delete impl_->widget.data();
}

void TFocusOutline::Show(TControl* within, const TRect& screen) {
  QWidget* host = within ? WidgetOf(within) : nullptr;
  if (!host) return;
  QWidget* top = host->window();
  if (impl_->widget && impl_->widget->parentWidget() != top) delete impl_->widget.data();
  if (!impl_->widget) impl_->widget = new TOutlineWidget(top);
  QPoint origin = top->mapFromGlobal(QPoint(screen.Left, screen.Top));
  impl_->widget->setGeometry(origin.x(), origin.y(), std::max(1, screen.Right - screen.Left),
                             std::max(1, screen.Bottom - screen.Top));
  impl_->widget->raise();
  impl_->widget->show();
  impl_->widget->update();
  impl_->rect = screen;
  impl_->showing = true;
}

void TFocusOutline::Hide() {
  if (impl_->widget) impl_->widget->hide();
  impl_->rect = TRect{};
  impl_->showing = false;
}

bool TFocusOutline::Showing() const { return impl_->showing; }

TRect TFocusOutline::ScreenRect() const { return impl_->rect; }
