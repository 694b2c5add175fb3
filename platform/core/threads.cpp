#include "platform/core/threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// One lock and one condition for all thread state: state changes are rare, and a single
// condition lets the main thread wait for "finished or a call to run" at once.
struct TSyncEntry {
  std::function<void()> method;
  TThread* owner;
  bool done = false;
  bool dropped = false;
  std::exception_ptr error;
  bool queued = false;  // nobody waits: the runner frees it
};

struct TThreadGlobals {
  std::mutex m;
  std::condition_variable cv;
  std::deque<TSyncEntry*> pending;
  std::function<void()> wake;
  std::thread::id mainThread = std::this_thread::get_id();
};

// Never destroyed: a worker still sleeping while the program exits must find its lock intact.
TThreadGlobals& G() {
  static TThreadGlobals* g = new TThreadGlobals;
  return *g;
}

// Captured while the library loads, on the thread that loads it.
const bool kMainThreadCaptured = (G(), true);

void dropSyncsOf(TThread* t) {
  auto& q = G().pending;
  for (auto it = q.begin(); it != q.end();) {
    if ((*it)->owner == t) {
      (*it)->done = (*it)->dropped = true;
      it = q.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

QM_DEFINE_CLASS(TThread) {}

struct TThread::Impl {
  std::thread thread;
  std::thread::id id;
  bool started = false;
  bool finished = false;
  bool suspended = true;
  bool suspendRequested = false;
  bool dropSyncs = false;
  std::atomic<bool> terminated{false};
  std::exception_ptr fatal;

  bool onOwnThread() const { return started && std::this_thread::get_id() == id; }

  // Parks the worker while a suspension is asked for; the caller holds the lock.
  void parkIfAsked(std::unique_lock<std::mutex>& lk) {
    if (suspendRequested) {
      suspendRequested = false;
      suspended = true;
    }
    G().cv.wait(lk, [&] { return !suspended; });
  }
};

struct TThreadRunner {
  static void Run(TThread* t) {
    { std::lock_guard<std::mutex> lk(G().m); }  // Resume has recorded this thread's id
    try {
      t->Execute();
    } catch (...) {
      t->d_->fatal = std::current_exception();
    }
    bool dying;
    {
      std::lock_guard<std::mutex> lk(G().m);
      dying = t->d_->dropSyncs;
    }
    // Once a plain delete has begun, the subclass is gone: no more virtual calls.
    if (!dying) {
      try {
        t->DoTerminate();
      } catch (...) {
      }
    }
    bool freeIt;
    {
      std::lock_guard<std::mutex> lk(G().m);
      t->d_->finished = true;
      freeIt = t->FreeOnTerminate;
      G().cv.notify_all();
    }
    if (freeIt) {
      t->d_->thread.detach();
      delete t;
    }
  }
};

TThread::TThread() : d_(new Impl) { (void)kMainThreadCaptured; }

TThread::~TThread() { stop(true); }

void TThread::BeforeDestruction() { stop(false); }

void TThread::stop(bool dropSyncs) {
  if (d_->onOwnThread()) return;  // freeing itself after Execute
  std::unique_lock<std::mutex> lk(G().m);
  if (d_->started && !d_->finished) {
    d_->terminated = true;
    d_->suspended = d_->suspendRequested = false;
    if (dropSyncs) {
      d_->dropSyncs = true;
      dropSyncsOf(this);
    }
    G().cv.notify_all();
    bool pump = !dropSyncs && IsMainThread();
    while (!d_->finished) {
      if (pump && !G().pending.empty()) {
        lk.unlock();
        CheckSynchronize();
        lk.lock();
        continue;
      }
      G().cv.wait(lk);
    }
  }
  lk.unlock();
  if (d_->thread.joinable()) d_->thread.join();
}

void TThread::Resume() {
  std::lock_guard<std::mutex> lk(G().m);
  if (!d_->started) {
    d_->started = true;
    d_->suspended = false;
    d_->thread = std::thread([this] { TThreadRunner::Run(this); });
    d_->id = d_->thread.get_id();
    return;
  }
  d_->suspended = d_->suspendRequested = false;
  G().cv.notify_all();
}

void TThread::Suspend() {
  std::unique_lock<std::mutex> lk(G().m);
  if (!d_->started || d_->finished) return;
  d_->suspendRequested = true;
  if (d_->onOwnThread()) d_->parkIfAsked(lk);
}

bool TThread::Suspended() const {
  std::unique_lock<std::mutex> lk(G().m);
  if (d_->onOwnThread()) {
    // The worker asking about itself parks here when a suspension is pending, and once it runs
    // again it is not suspended.
    if (d_->suspendRequested) d_->parkIfAsked(lk);
    return false;
  }
  return !d_->started || d_->suspended || d_->suspendRequested;
}

void TThread::Terminate() { d_->terminated = true; }

bool TThread::Terminated() const {
  if (d_->onOwnThread()) {
    std::unique_lock<std::mutex> lk(G().m);
    if (d_->suspendRequested) d_->parkIfAsked(lk);
  }
  return d_->terminated;
}

bool TThread::Finished() const {
  std::lock_guard<std::mutex> lk(G().m);
  return d_->finished;
}

std::exception_ptr TThread::FatalException() const { return d_->fatal; }

int TThread::WaitFor() {
  if (d_->onOwnThread()) throw EThread("A thread cannot wait for itself");
  std::unique_lock<std::mutex> lk(G().m);
  if (!d_->started) throw EThread("Cannot wait for a thread that was never started");
  bool pump = IsMainThread();
  while (!d_->finished) {
    if (pump && !G().pending.empty()) {
      lk.unlock();
      CheckSynchronize();
      lk.lock();
      continue;
    }
    G().cv.wait(lk);
  }
  lk.unlock();
  if (d_->thread.joinable()) d_->thread.join();
  return ReturnValue;
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

void TThread::Synchronize(const std::function<void()>& method) { Synchronize(this, method); }

void TThread::Synchronize(TThread* thread, const std::function<void()>& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  TSyncEntry entry{method, thread, false, false, nullptr};
  std::function<void()> wake;
  {
    std::unique_lock<std::mutex> lk(G().m);
    if (thread && thread->d_->onOwnThread() && thread->d_->suspendRequested) thread->d_->parkIfAsked(lk);
    if (thread && thread->d_->dropSyncs) throw EAbort("Operation aborted");
    G().pending.push_back(&entry);
    wake = G().wake;
    G().cv.notify_all();
  }
  if (wake) wake();
  std::unique_lock<std::mutex> lk(G().m);
  G().cv.wait(lk, [&] { return entry.done; });
  if (entry.dropped) throw EAbort("Operation aborted");
  if (entry.error) std::rethrow_exception(entry.error);
}

void TThread::Queue(const std::function<void()>& method) {
  if (IsMainThread()) {
    try {
      method();
    } catch (...) {
    }
    return;
  }
  ForceQueue(method);
}

void TThread::ForceQueue(const std::function<void()>& method) {
  auto* entry = new TSyncEntry{method, nullptr, false, false, nullptr, true};
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lk(G().m);
    G().pending.push_back(entry);
    wake = G().wake;
    G().cv.notify_all();
  }
  if (wake) wake();
}

bool CheckSynchronize() {
  if (!IsMainThread()) return false;
  bool any = false;
  for (;;) {
    TSyncEntry* e;
    {
      std::lock_guard<std::mutex> lk(G().m);
      if (G().pending.empty()) break;
      e = G().pending.front();
      G().pending.pop_front();
    }
    any = true;
    if (e->queued) {
      try {
        e->method();
      } catch (...) {
      }
      delete e;
      continue;
    }
    std::exception_ptr error;
    try {
      e->method();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lk(G().m);
    e->error = std::move(error);
    e->done = true;
    G().cv.notify_all();
  }
  return any;
}

void SetSynchronizeHandler(std::function<void()> wake) {
  std::lock_guard<std::mutex> lk(G().m);
  G().wake = std::move(wake);
}

bool IsMainThread() { return std::this_thread::get_id() == G().mainThread; }

void SetMainThread() {
  std::lock_guard<std::mutex> lk(G().m);
  G().mainThread = std::this_thread::get_id();
}

uint64_t CurrentThreadID() { return uint64_t(std::hash<std::thread::id>()(std::this_thread::get_id())); }

struct TCriticalSection::Impl {
  std::recursive_mutex m;
};

TCriticalSection::TCriticalSection() : d_(new Impl) {}
TCriticalSection::~TCriticalSection() = default;
void TCriticalSection::Enter() { d_->m.lock(); }
void TCriticalSection::Leave() { d_->m.unlock(); }
bool TCriticalSection::TryEnter() { return d_->m.try_lock(); }
