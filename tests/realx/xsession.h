#pragma once
// A private X display for the tests that need a window manager (modality, stacking, focus):
// Xvfb and openbox started for the test program and stopped with it, and input sent through
// the X server as a person's hand would (xdotool's test extension), not through the toolkit.

#include <functional>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/graphics/graphics.h"

class TControl;

class TXSession {
public:
  // Starts Xvfb and the window manager and points DISPLAY and the toolkit at them. Started()
  // is false (with the reason in Error()) when Xvfb could not start.
  TXSession();
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  bool Started() const { return started_; }
  bool WindowManagerUp() const { return wmUp_; }
  const std::string& Error() const { return error_; }

private:
  void stop(pid_t& pid);
  pid_t xvfb_ = 0;
  pid_t wm_ = 0;
  bool started_ = false;
  bool wmUp_ = false;
  std::string error_;
};

// The program's session, started before the first test (nullptr before that).
TXSession* RealX();

// Lets window messages run until done() holds or ms pass; true when it held. The condition is
// looked at every few milliseconds: tests wait for what they can see, never for a fixed time.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000);
// The same for a thread other than the program's: looks without running window messages.
bool PollUntil(const std::function<bool()>& done, int ms);

// The window that shows c as the program and the X server both have it: the X server has it
// mapped, the program has been told it is exposed, and the program has it where the X server
// does (the window manager's placement taken), so the program's screen points of its controls
// are where a click lands. False after ms.
bool WaitXPlaced(const TControl* c, int ms = 10000);
// Placed as above, and the active window with the keyboard for the window manager, the X server
// and the program alike, so keys sent now reach it. False after ms.
bool WaitXActive(const TControl* c, int ms = 10000);
// Placed, and the window manager has made one of these windows active (raised, with the X
// server's input focus); the program's own view of the keyboard is not asked. False after ms.
bool WaitXManagerActive(std::initializer_list<const TControl*> any, int ms = 10000);
// Lets window messages run until no shown window's title contains name; false after ms.
bool WaitXGone(const std::string& name, int ms = 10000);

// Moves the real pointer onto a point of c (its client coordinates) and lets window messages run
// until the program has taken the move there, at c or a control inside it: the window is where
// the program thinks, nothing covers the point and c's window takes input. False after ms.
bool XHover(TControl* c, TPoint at, int ms = 10000);
// A left click of the real pointer at a point of c (client coordinates), once XHover holds there;
// a failed hover is a test failure, and the click is sent anyway so the test shows its effect.
void XClickAt(TControl* c, TPoint at);
// A left double click at a point of c, as XClickAt.
void XDoubleClickAt(TControl* c, TPoint at);
// A left click in the middle of a control (through its parent for graphic controls).
void XClick(TControl* c);
// A left click at a point of the screen with no wait for the program: for a window that must
// not take it.
void XClickBlind(TPoint screen);
// Turns the wheel at the middle of c: notches > 0 scroll down, < 0 up.
void XWheel(TControl* c, int notches);
// Presses and releases a key by its X name ("Escape", "Next", "Prior", "ctrl+End").
void XKey(const std::string& name);
// Types text into the window that has the keyboard.
void XType(const std::string& text);
// Drags with the left button held from one point of c to another (client coordinates), in steps
// a hand would take, each sent once the program has taken the one before; false when a step
// was not taken within the deadline.
bool XDrag(TControl* c, TPoint from, TPoint to);
// Whether a top-level window whose title contains name is on the screen (X's own list).
bool XWindowShown(const std::string& name);
// Gives the keyboard to the shown window whose title contains name; false when there is none.
bool XActivate(const std::string& name);
// The width in pixels of the shown window whose title contains name (0 when there is none).
int XWindowWidth(const std::string& name);
// Clicks the window manager's close button in the title bar of the shown window whose title
// contains name, with no wait for the program; false when there is no such window.
bool XClickCloseButton(const std::string& name);

// Runs script from a timer once show() runs its modal loop (show returns when its windows
// close); when the windows stop responding, a watchdog fails the test and calls rescue, which
// must end show's loop. False when the script did not run to its end.
bool ScriptWhileModal(const std::function<void()>& show, const std::function<void()>& script,
                      const std::function<void()>& rescue, int watchdogMs = 60000);

// A person's hand acting on its own while the program runs (through a modal loop, say): runs
// xdotool with each step's arguments (commands chained, "sleep" between them) in the background,
// one step after the other. Keys go in a step of their own: chained after a window search they
// are sent to that window, and a release sent to a window that closed on the press never reaches
// the server, which then repeats the key without end.
class TXHand {
public:
  explicit TXHand(const std::string& xdotoolArgs) : TXHand(std::vector<std::string>{xdotoolArgs}) {}
  explicit TXHand(const std::vector<std::string>& steps);
  ~TXHand();
  // Lets window messages run until the hand is done; false when it took longer than ms.
  bool Finish(int ms = 10000);

private:
  pid_t pid_ = 0;
};

// The title of the window the window manager has made active ("" when none).
std::string XActiveWindowName();
// The titles of the managed windows, bottom to top.
std::vector<std::string> XStackingNames();
