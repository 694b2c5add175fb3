#include "controls/qxtimer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"

const TEnumInfo& ThreadPriorityEnum() {
  static const TEnumInfo e{"TThreadPriority", {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"}, 0};
  return e;
}

namespace {
std::atomic<int> liveThreads{0};
}  // namespace

// What the timer and its worker share. The worker never touches the timer once `timer` is
// cleared; the timer clears it holding `tick`, so an unsynchronised tick in progress ends first.
struct TQxTimerShared {
  std::mutex m;
  std::condition_variable cv;
  bool running = false;   // ticks wanted
  bool terminate = false;
  unsigned interval = 1000;
  uint64_t generation = 0;  // bumped to cut a sleep short
  TQxTimer* timer = nullptr;
  std::recursive_mutex tick;
};

class TTimerThread : public TThread {
public:
  explicit TTimerThread(std::shared_ptr<TQxTimerShared> s) : shared_(std::move(s)) {
    FreeOnTerminate = true;
    ++liveThreads;
  }
  ~TTimerThread() override { --liveThreads; }

protected:
  void Execute() override {
    auto st = shared_;
    std::unique_lock<std::mutex> lk(st->m);
    while (!st->terminate) {
      if (!st->running || !st->timer) {
        st->cv.wait(lk);
        continue;
      }
      uint64_t gen = st->generation;
      auto wake = [&] { return st->terminate || st->generation != gen; };
      // A sleep cut short (new settings, stop, end) starts the loop again.
      if (st->cv.wait_for(lk, std::chrono::milliseconds(st->interval), wake)) continue;
      TQxTimer* t = st->timer;
      if (!t || !t->enabled_) continue;
      bool sync = t->syncEvent_;
      lk.unlock();
      if (sync) tickOnUiThread(st);
      else tickHere(st);
      lk.lock();
    }
  }

private:
  void tickOnUiThread(const std::shared_ptr<TQxTimerShared>& st) {
    try {
      // The timer is cleared on the UI thread, so the check and the call cannot be split by it.
      Synchronize([st] {
        TQxTimer* t = st->timer;
        {
          // A tick handed over before the timer stopped is dropped.
          std::lock_guard<std::mutex> lk(st->m);
          if (!st->running) return;
        }
        if (!t || (Application && Application->Terminated())) return;
        try {
          t->Timer();
        } catch (...) {
          if (Application) Application->HandleException(std::current_exception());
        }
      });
    } catch (...) {
      // The call was dropped: the program is closing.
    }
  }

  void tickHere(const std::shared_ptr<TQxTimerShared>& st) {
    std::exception_ptr error;
    {
      std::lock_guard<std::recursive_mutex> tk(st->tick);
      TQxTimer* t;
      {
        std::lock_guard<std::mutex> lk(st->m);
        t = st->running ? st->timer : nullptr;
      }
      if (!t) return;
      try {
        t->Timer();
      } catch (const EAbort&) {
      } catch (...) {
        error = std::current_exception();
      }
    }
    // No box may open on this thread: the UI thread shows it.
    if (error) {
      try {
        Synchronize([error] {
          if (Application) Application->HandleException(error);
        });
      } catch (...) {
      }
    }
  }

  std::shared_ptr<TQxTimerShared> shared_;
};

QM_DEFINE_CLASS(TQxTimer) {
  d.Bool("Enabled", &TQxTimer::Enabled, &TQxTimer::SetEnabled);
  d.Int("Interval", &TQxTimer::Interval, &TQxTimer::SetInterval);
  d.Bool("SyncEvent", &TQxTimer::SyncEvent, &TQxTimer::SetSyncEvent);
  d.Bool("Threaded", &TQxTimer::Threaded, &TQxTimer::SetThreaded);
  d.Enum("ThreadPriority", &TQxTimer::ThreadPriority, &TQxTimer::SetThreadPriority, ThreadPriorityEnum());
  d.Event("OnTimer", &TQxTimer::OnTimer);
}

TQxTimer::TQxTimer(TComponent* owner) : TComponent(owner), shared_(std::make_shared<TQxTimerShared>()) {
  shared_->timer = this;
  thread_ = new TTimerThread(shared_);
  thread_->Priority = priority_;
}

TQxTimer::~TQxTimer() {
  destroying_ = true;
  enabled_ = false;
  // Wait for an unsynchronised tick in progress, running the calls it hands to this thread.
  std::unique_lock<std::recursive_mutex> tk(shared_->tick, std::defer_lock);
  while (!tk.try_lock()) {
    if (!CheckSynchronize()) std::this_thread::yield();
  }
  OnTimer = {};
  {
    std::lock_guard<std::mutex> lk(shared_->m);
    shared_->timer = nullptr;
    shared_->running = false;
    shared_->terminate = true;
    shared_->cv.notify_all();
  }
  tk.unlock();
  // A started worker frees itself when its loop ends; one never started goes now.
  if (!threadStarted_) delete thread_;
  thread_ = nullptr;
  delete windowTimer_;
}

void TQxTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}

void TQxTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  UpdateTimer();
}

void TQxTimer::SetThreaded(bool v) {
  if (v == threaded_) return;
  threaded_ = v;
  UpdateTimer();
}

void TQxTimer::SetThreadPriority(TThreadPriority p) {
  if (p == priority_) return;
  priority_ = p;
  if (threaded_) UpdateTimer();
}

void TQxTimer::SetOnTimer(const TNotifyEvent& handler) {
  bool was = bool(OnTimer);
  {
    std::lock_guard<std::recursive_mutex> tk(shared_->tick);
    OnTimer = handler;
  }
  if (was != bool(OnTimer)) UpdateTimer();
}

void TQxTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TQxTimer::Timer() {
  if (enabled_ && !destroying_ && OnTimer) OnTimer(this);
}

void TQxTimer::windowTick(TObject*) {
  try {
    Timer();
  } catch (...) {
    if (Application) Application->HandleException(std::current_exception());
  }
}

void TQxTimer::UpdateTimer() {
  if (destroying_) return;
  bool wanted = interval_ != 0 && enabled_ && bool(OnTimer);
  if (threaded_) {
    delete windowTimer_;
    windowTimer_ = nullptr;
    std::lock_guard<std::mutex> lk(shared_->m);
    shared_->interval = interval_;
    shared_->running = wanted;
    ++shared_->generation;
    shared_->cv.notify_all();
    if (wanted) {
      thread_->Priority = priority_;
      if (!threadStarted_) {
        threadStarted_ = true;
        thread_->Resume();
      }
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lk(shared_->m);
    shared_->running = false;
    ++shared_->generation;
    shared_->cv.notify_all();
  }
  if (!windowTimer_) {
    windowTimer_ = new TTimer(nullptr);
    windowTimer_->OnTimer = [this](TObject* s) { windowTick(s); };
  }
  windowTimer_->SetEnabled(false);
  if (wanted) {
    windowTimer_->SetInterval(interval_);
    windowTimer_->SetEnabled(true);
  }
}

void TQxTimer::RunSynchronized(const std::function<void()>& method) {
  bool workerRuns = false;
  if (threaded_ && thread_ && threadStarted_) {
    std::lock_guard<std::mutex> lk(shared_->m);
    workerRuns = shared_->running && !shared_->terminate;
  }
  if (workerRuns) TThread::Synchronize(thread_, method);
  else method();
}

bool TQxTimer::Running() const {
  if (threaded_) {
    std::lock_guard<std::mutex> lk(shared_->m);
    return shared_->running && threadStarted_;
  }
  return windowTimer_ && windowTimer_->Enabled();
}

int TQxTimer::LiveThreadCount() { return liveThreads.load(); }

static TClassRegistration qxTimerClasses{TQxTimer::StaticClass()};
