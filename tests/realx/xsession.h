#pragma once
// A private X display for the tests that need a window manager (modality, stacking, focus):
// Xvfb and openbox started for the test program and stopped with it, and input sent through
// the X server as a person's hand would (xdotool's test extension), not through the toolkit.

#include <functional>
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

// Lets window messages run until done() holds or ms pass; true when it held.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000);
// Lets window messages run for ms.
void Settle(int ms);

// A left click of the real pointer at a point of the screen (moves the pointer there first).
void XClickAt(TPoint p);
// A left double click of the real pointer at a point of the screen.
void XDoubleClickAt(TPoint p);
// A left click in the middle of a control (through its parent for graphic controls).
void XClick(TControl* c);
// Turns the wheel at the middle of c: notches > 0 scroll down, < 0 up.
void XWheel(TControl* c, int notches);
// Presses and releases a key by its X name ("Escape", "Next", "Prior", "ctrl+End").
void XKey(const std::string& name);
// Types text into the window that has the keyboard.
void XType(const std::string& text);
// Drags with the left button held from one point of the screen to another, in steps a hand
// would take, letting window messages run between them.
void XDrag(TPoint from, TPoint to);
// Whether a top-level window whose title contains name is on the screen (X's own list).
bool XWindowShown(const std::string& name);
// Gives the keyboard to the shown window whose title contains name; false when there is none.
bool XActivate(const std::string& name);
// The width in pixels of the shown window whose title contains name (0 when there is none).
int XWindowWidth(const std::string& name);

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
