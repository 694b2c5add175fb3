#pragma once
// A timer component that ticks from a worker thread of its own (by default) or from a window
// timer on the UI thread. In threaded mode each tick is handed to the UI thread unless SyncEvent
// is off, when OnTimer runs on the worker.

#include <atomic>
#include <functional>
#include <memory>

#include "platform/core/classes.h"
#include "platform/core/threads.h"
#include "platform/graphics/graphics.h"

class TTimer;
class TTimerThread;
struct TQxTimerShared;

const TEnumInfo& ThreadPriorityEnum();

class TQxTimer : public TComponent {
  QM_CLASS(TQxTimer, TComponent)
public:
  explicit TQxTimer(TComponent* owner);
  ~TQxTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  // Read at each tick, from the worker too.
  bool SyncEvent() const { return syncEvent_; }
  void SetSyncEvent(bool v) { syncEvent_ = v; }
  bool Threaded() const { return threaded_; }
  void SetThreaded(bool v);
  TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(TThreadPriority p);
  // Assigning or clearing the handler starts or stops the ticks.
  const TNotifyEvent& GetOnTimer() const { return OnTimer; }
  void SetOnTimer(const TNotifyEvent& handler);
  void SetOnTimer(std::function<void(TObject*)> handler) { SetOnTimer(TNotifyEvent(std::move(handler))); }
  TNotifyEvent OnTimer;

  // Runs method on the UI thread when called from the running worker, else directly.
  void RunSynchronized(const std::function<void()>& method);
  // Whether ticks are being delivered now (worker running or window timer set).
  bool Running() const;
  void Loaded() override;

  // Timer threads still alive in the process (they free themselves after their timer went).
  static int LiveThreadCount();

protected:
  // One tick: OnTimer when enabled, assigned and not being destroyed.
  virtual void Timer();

private:
  friend class TTimerThread;
  void UpdateTimer();
  void windowTick(TObject*);
  std::atomic<bool> enabled_{true};
  unsigned interval_ = 1000;
  std::atomic<bool> syncEvent_{true};
  bool threaded_ = true;
  TThreadPriority priority_ = tpNormal;
  std::atomic<bool> destroying_{false};
  TTimer* windowTimer_ = nullptr;
  TTimerThread* thread_ = nullptr;
  bool threadStarted_ = false;
  std::shared_ptr<TQxTimerShared> shared_;
};
