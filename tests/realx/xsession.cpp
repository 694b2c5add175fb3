#include "tests/realx/xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/designmode.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/messages.h"
#include "platform/forms/testdriver.h"


#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Reports from inside the X libraries are not ours (the file says which).
extern "C" const char* __asan_default_options() { return "suppressions=" QM_REALX_ASAN_SUPP; }
#endif
#endif

namespace {

// The child is told to stop when the test program ends, however it ends (a crash, a time limit's
// kill), so no Xvfb or window manager outlives the test that started it.
pid_t spawn(const std::vector<std::string>& args, int keepFd = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    // The helpers' chatter stays out of the test's output.
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    if (keepFd >= 0) {
      if (keepFd == 3)
        fcntl(3, F_SETFD, 0);
      else
        dup2(keepFd, 3);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Runs a helper to its end; its exit code (-1 when it could not run).
int run(const std::vector<std::string>& args) {
  pid_t pid = spawn(args);
  if (!pid) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

// A helper's output, its last line break dropped.
std::string output(const std::string& command) {
  std::string text;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) text += buf;
    pclose(p);
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TXSession* session = nullptr;

class XEnvironment : public ::testing::Environment {
public:
  void SetUp() override { session = new TXSession(); }
  void TearDown() override {
    delete session;
    session = nullptr;
  }
};
// Registered before main runs, so the common test main starts the session.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new XEnvironment);

}  // namespace

TXSession* RealX() { return session; }

TXSession::TXSession() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // Xvfb picks a free display and writes its number once it accepts connections.
  xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1]);
  close(fds[1]);
  std::string display;
  if (xvfb_) {
    pollfd p{fds[0], POLLIN, 0};
    char buf[32];
    while (display.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      display.append(buf, size_t(n));
    }
  }
  close(fds[0]);
  if (!xvfb_ || display.find('\n') == std::string::npos) {
    error_ = xvfb_ ? "Xvfb did not report a display" : "Xvfb could not be run";
    stop(xvfb_);
    return;
  }
  display = ":" + display.substr(0, display.find('\n'));
  setenv("DISPLAY", display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  started_ = true;

  wm_ = spawn({"openbox", "--sm-disable"});
  // The manager is up once it names itself on the root window.
  for (int i = 0; i < 600 && alive(wm_); ++i) {
    if (run({"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"}) == 0) {
      wmUp_ = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!wmUp_) error_ = "the window manager (openbox) did not start";
}

TXSession::~TXSession() {
  stop(wm_);
  stop(xvfb_);
}

void TXSession::stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (alive(pid)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = 0;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool PollUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

namespace {

// The X server's view of a top-level window: mapped and viewable, and where the window itself
// (inside the manager's frame) is on the screen.
struct XWindowState {
  bool viewable = false;
  TRect bounds;
};

int field(const std::string& text, const char* name) {
  size_t at = text.find(name);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(name));
}

XWindowState xWindowState(uint64_t id) {
  XWindowState s;
  std::string info = output("xwininfo -id " + std::to_string(id) + " 2>/dev/null");
  s.viewable = info.find("Map State: IsViewable") != std::string::npos;
  int x = field(info, "Absolute upper-left X:"), y = field(info, "Absolute upper-left Y:");
  s.bounds = Rect(x, y, x + field(info, "Width:"), y + field(info, "Height:"));
  return s;
}

uint64_t number(const std::string& text) { return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 10); }

bool placed(const TControl* c) {
  TNativeWindowView v = NativeWindowView(c);
  if (!v.Id || !v.Exposed) return false;
  XWindowState x = xWindowState(v.Id);
  return x.viewable && x.bounds == v.Bounds;
}

// The point of the screen at a point of c's client area (through the parent for graphic
// controls, whose client area is their parent's).
TPoint screenPoint(const TControl* c, TPoint at) {
  if (c->Is<TWinControl>() || !c->Parent()) return c->ClientToScreen(at);
  return c->Parent()->ClientToScreen({c->Left() + at.X, c->Top() + at.Y});
}

bool within(TComponent* target, const TControl* c) {
  for (auto* t = DynamicAs<TControl>(target); t; t = t->Parent())
    if (t == c) return true;
  return false;
}

// Where the program took the last mouse message, and whether at the control watched (or one
// inside it), while it lives. Read when the message comes, since the control may go after it.
class MouseWatch {
public:
  explicit MouseWatch(const TControl* watched)
      : hook_(AddMessageHook([this, watched](TMsg& m, bool&) {
          if (m.Message < WM_MOUSEMOVE || m.Message > WM_MBUTTONUP) return;
          auto* c = DynamicAs<TControl>(m.Target);
          message = m.Message;
          atWatched = within(c, watched);
          point = c ? c->ClientToScreen(MessagePoint(m)) : TPoint{-1, -1};
        })) {}
  void Reset() {
    message = 0;
    atWatched = false;
    point = {-1, -1};
  }
  uint32_t message = 0;
  bool atWatched = false;
  TPoint point{-1, -1};

private:
  THookRegistration hook_;
};

void moveTo(TPoint p) { run({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)}); }

}  // namespace

bool WaitXPlaced(const TControl* c, int ms) { return WaitUntil([c] { return placed(c); }, ms); }

namespace {

uint64_t activeId() { return number(output("xdotool getactivewindow 2>/dev/null")); }
uint64_t focusId() { return number(output("xdotool getwindowfocus 2>/dev/null")); }

bool managerActive(const TControl* c) {
  const uint64_t id = NativeWindowView(c).Id;
  return placed(c) && activeId() == id && focusId() == id;
}

// A failed wait says what each side had.
void reportActive(std::initializer_list<const TControl*> any) {
  ::testing::Message views;
  for (const TControl* c : any) {
    TNativeWindowView v = NativeWindowView(c);
    views << " '" << c->Caption() << "' " << v.Id << (v.Focused ? " focused" : "") << (placed(c) ? " placed;" : ";");
  }
  ADD_FAILURE() << "the windows:" << views << " the window manager's active " << activeId() << ", the X server's focus "
                << focusId();
}

}  // namespace

bool WaitXActive(const TControl* c, int ms) {
  if (WaitUntil([c] { return NativeWindowView(c).Focused && managerActive(c); }, ms)) return true;
  reportActive({c});
  return false;
}

bool WaitXManagerActive(std::initializer_list<const TControl*> any, int ms) {
  auto one = [any] { return std::any_of(any.begin(), any.end(), managerActive); };
  if (WaitUntil(one, ms)) return true;
  reportActive(any);
  return false;
}

bool WaitXGone(const std::string& name, int ms) {
  return WaitUntil([&] { return !XWindowShown(name); }, ms);
}

bool XHover(TControl* c, TPoint at, int ms) {
  MouseWatch watch(c);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  TPoint p{-1, -1};
  auto takenAt = [&](TPoint q, int wait) {
    return WaitUntil([&] { return watch.message == WM_MOUSEMOVE && watch.point == q; }, wait);
  };
  // The point is worked out again each round: a window the manager places late moves it.
  while (std::chrono::steady_clock::now() < end) {
    p = screenPoint(c, at);
    // The toolkit drops a move to where it last saw the pointer, and folds moves queued together
    // into the last: the pointer steps off by one pixel first, taken on its own where it can be.
    watch.Reset();
    moveTo({p.X + 1, p.Y});
    takenAt({p.X + 1, p.Y}, 100);
    watch.Reset();
    moveTo(p);
    if (takenAt(p, 300) && watch.atWatched) return true;
  }
  ADD_FAILURE() << "the program took no move of the pointer to " << p.X << "," << p.Y << " at " << c->ClassName()
                << " " << c->Name() << "; last at " << watch.point.X << "," << watch.point.Y;
  return false;
}

void XClickAt(TControl* c, TPoint at) {
  XHover(c, at);
  run({"xdotool", "click", "1"});
}

void XDoubleClickAt(TControl* c, TPoint at) {
  XHover(c, at);
  run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
}

void XClick(TControl* c) { XClickAt(c, {c->Width() / 2, c->Height() / 2}); }

void XClickBlind(TPoint screen) {
  run({"xdotool", "mousemove", "--sync", std::to_string(screen.X), std::to_string(screen.Y), "click", "1"});
}

void XWheel(TControl* c, int notches) {
  XHover(c, {c->Width() / 2, c->Height() / 2});
  run({"xdotool", "click", "--repeat", std::to_string(notches < 0 ? -notches : notches), "--delay", "30",
       notches < 0 ? "4" : "5"});
}

void XKey(const std::string& name) { run({"xdotool", "key", name}); }

void XType(const std::string& text) { run({"xdotool", "type", "--delay", "20", text}); }

bool XDrag(TControl* c, TPoint from, TPoint to) {
  if (!XHover(c, from)) return false;
  // Each step waits until the program has taken the X server's event for it; while the button is
  // held the control that took the press gets them wherever the pointer is.
  MouseWatch watch(c);
  bool taken = true;
  auto step = [&](const std::vector<std::string>& args, const std::function<bool()>& done) {
    watch.Reset();
    run(args);
    taken = WaitUntil(done, 2000) && taken;
  };
  const TPoint start = screenPoint(c, from), goal = screenPoint(c, to);
  step({"xdotool", "mousedown", "1"}, [&] { return watch.message == WM_LBUTTONDOWN; });
  for (int i = 1; i <= 8; ++i) {
    TPoint p{start.X + (goal.X - start.X) * i / 8, start.Y + (goal.Y - start.Y) * i / 8};
    step({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)},
         [&] { return watch.message == WM_MOUSEMOVE && watch.point == p; });
  }
  step({"xdotool", "mouseup", "1"}, [&] { return watch.message == WM_LBUTTONUP; });
  return taken;
}

bool XWindowShown(const std::string& name) {
  return run({"xdotool", "search", "--onlyvisible", "--name", name}) == 0;
}

bool XActivate(const std::string& name) {
  return run({"xdotool", "search", "--onlyvisible", "--name", name, "windowactivate", "--sync"}) == 0;
}

int XWindowWidth(const std::string& name) {
  std::string g = output("xdotool search --onlyvisible --name '" + name + "' getwindowgeometry 2>/dev/null");
  size_t at = g.find("Geometry: ");
  return at == std::string::npos ? 0 : std::atoi(g.c_str() + at + 10);
}

bool XClickCloseButton(const std::string& name) {
  uint64_t id = number(output("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1"));
  if (!id) return false;
  XWindowState w = xWindowState(id);
  // The frame around the window: left, right, top (the title bar) and bottom.
  std::string extents = output("xprop -id " + std::to_string(id) + " _NET_FRAME_EXTENTS");
  size_t eq = extents.find('=');
  int left = 0, right = 0, top = 0, bottom = 0;
  if (eq == std::string::npos ||
      std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4 || top <= 0)
    return false;
  // The close button is the title bar's last, a title bar's height square at its right end.
  XClickBlind({w.bounds.Right + right - top / 2 - 1, w.bounds.Top - top / 2});
  return true;
}

bool ScriptWhileModal(const std::function<void()>& show, const std::function<void()>& script,
                      const std::function<void()>& rescue, int watchdogMs) {
  bool ran = false;
  auto* start = new TTimer(nullptr);
  start->SetInterval(1);
  start->OnTimer = [&, start](TObject*) {
    start->SetEnabled(false);
    script();
    ran = !::testing::Test::HasFatalFailure();
  };
  auto* watchdog = new TTimer(nullptr);
  watchdog->SetInterval(watchdogMs);
  watchdog->OnTimer = [&, watchdog](TObject*) {
    watchdog->SetEnabled(false);
    ADD_FAILURE() << "watchdog: the windows did not respond";
    rescue();
  };
  show();
  watchdog->Free();
  start->Free();
  return ran;
}

TXHand::TXHand(const std::vector<std::string>& steps) {
  std::string script;
  for (const auto& step : steps) script += (script.empty() ? "xdotool " : " && xdotool ") + step;
  pid_ = spawn({"sh", "-c", steps.size() == 1 ? "exec " + script : script});
}

TXHand::~TXHand() {
  if (!Finish(0) && pid_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool TXHand::Finish(int ms) {
  if (pid_ && WaitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, ms)) pid_ = 0;
  return pid_ == 0;
}

std::string XActiveWindowName() { return output("xdotool getactivewindow getwindowname 2>/dev/null"); }

std::vector<std::string> XStackingNames() {
  std::vector<std::string> names;
  std::string ids = output("xprop -root _NET_CLIENT_LIST_STACKING");
  size_t at = 0;
  while ((at = ids.find("0x", at)) != std::string::npos) {
    size_t end = ids.find_first_of(", ", at);
    std::string id = ids.substr(at, end == std::string::npos ? std::string::npos : end - at);
    names.push_back(output("xdotool getwindowname " + std::to_string(std::stoul(id, nullptr, 16)) + " 2>/dev/null"));
    at += id.size();
  }
  return names;
}
