#pragma once
// Private glue between the control classes and Qt Widgets. Only .cpp files of this folder
// include it.

#include <QObject>
#include <QString>
#include <QWidget>

#include <string_view>

#include "platform/core/sysutils.h"

class TControl;
class QEvent;

inline QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline String FromQ(const QString& s) {
  QByteArray b = s.toUtf8();
  return String(b.constData(), size_t(b.size()));
}

// Creates the Qt application object on first use (offscreen when there is no display).
void EnsureQtApplication();
class TCustomForm;
// The window system has activated f's window: the active form changes as by SetActiveForm,
// without asking the window system again. Asking would race the requests still under way, and
// two windows could take turns without end.
void NoteWindowActivated(TCustomForm* f);
// Called after each change of the modal stack: windows that stay on top step down into the
// ordinary layer while a modal window or box is up (below it, not over its controls) and go
// back on top once none is.
void KeepStayOnTopBelowModals();

// Shows an escaped exception through the application; call only inside a catch block.
void HandleEventException();
// The same for a paint event, where no box may open: shown once the paint is over.
void HandlePaintException();

// Runs f and routes any exception to the application's handler: nothing crosses Qt's loop.
template <class F>
bool SafeCall(F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    HandleEventException();
    return false;
  }
}

// Everything a control keeps on the Qt side.
struct TControlImpl {
  QWidget* widget = nullptr;   // the control's own widget
  QObject* router = nullptr;   // event filter that feeds Qt events to the control
  QWidget* viewport = nullptr; // scroll areas: the widget that gets mouse and paint events
  QWidget* client = nullptr;   // where child controls go, when not the widget itself
  // What the widget's font was last built from: an unchanged font is not built and set again
  // (a report tree re-applies its parent's font to every element while it loads).
  struct AppliedFont {
    bool valid = false;
    String name;
    int height = 0, ppi = 0;
    uint32_t style = 0;
    bool operator==(const AppliedFont&) const = default;
  } font;
  // The widget shows that font because its parent's widget does (it has none of its own set).
  bool fontInherited = false;
  // The control's dying parent owns it: its widget stays in the parent's, freed with it.
  bool leftToParent = false;
};

// Routes the Qt events of w (and of a scroll area's viewport) to control c.
class TEventRouter : public QObject {
public:
  explicit TEventRouter(TControl* c) : control(c) {}
  TControl* control;
  bool eventFilter(QObject* o, QEvent* e) override;
};

// The capture left lost (nullptr when none was held): ends the mouse confinement and tells the
// capture hooks (designmode.h).
void NotifyCaptureLost(TControl* lost);

// Access to a control's widget for the other classes of this folder.
QWidget* WidgetOf(const TControl* c);
// The widget into which c's child controls are placed.
QWidget* ClientWidgetOf(const TControl* c);
// Gives c the widget w (deleting the one it had), keeping bounds, visibility and parent.
void SetControlWidget(TControl* c, QWidget* w, QWidget* viewport = nullptr);
// The control a widget belongs to (walking up the parent chain), or nullptr.
TControl* ControlOfWidget(QWidget* w);
// The auto-repeated key presses the window system has delivered, those dropped included.
uint64_t KeyRepeatsDelivered();
