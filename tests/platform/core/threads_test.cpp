#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/threads.h"

namespace {

// Runs a function as its Execute.
class TFnThread : public TThread {
public:
  explicit TFnThread(std::function<void(TFnThread*)> fn) : fn_(std::move(fn)) {}
  using TThread::Synchronize;
  bool IsTerminated() const { return Terminated(); }

protected:
  void Execute() override { fn_(this); }

private:
  std::function<void(TFnThread*)> fn_;
};

// Waits (bounded) for a condition another thread makes true.
bool Eventually(const std::function<bool()>& cond) {
  for (int i = 0; i < 2000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

TEST(Thread, CreatedSuspendedRunsOnResumeAndStopsOnTerminate) {
  std::atomic<int> loops{0};
  auto* t = new TFnThread([&](TFnThread* self) {
    while (!self->IsTerminated()) {
      ++loops;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    self->ReturnValue = 7;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(loops, 0);
  EXPECT_TRUE(t->Suspended());
  EXPECT_THROW(t->WaitFor(), EThread);
  t->Resume();
  ASSERT_TRUE(Eventually([&] { return loops > 0; }));
  t->Terminate();
  EXPECT_EQ(t->WaitFor(), 7);
  EXPECT_TRUE(t->Finished());
  t->Free();
}

TEST(Thread, SuspendParksTheWorkerUntilResume) {
  std::atomic<int> loops{0};
  TFnThread t([&](TFnThread* self) {
    while (!self->IsTerminated()) ++loops;
  });
  t.Resume();
  ASSERT_TRUE(Eventually([&] { return loops > 0; }));
  t.Suspend();
  // The worker parks at its next check, which a loaded machine may reach late.
  int parked = -1;
  ASSERT_TRUE(Eventually([&] {
    int before = loops;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    parked = loops;
    return parked == before;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(loops, parked);
  t.Resume();
  ASSERT_TRUE(Eventually([&] { return loops > parked; }));
  t.Terminate();
  t.WaitFor();

  // A worker that asks whether it is suspended parks there, and sees "no" once resumed.
  std::atomic<bool> asked{false}, answer{true};
  TFnThread self([&](TFnThread* th) {
    while (!asked) std::this_thread::yield();
    answer = th->Suspended();
  });
  self.Resume();
  self.Suspend();
  EXPECT_TRUE(self.Suspended());
  asked = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(self.Finished());
  self.Resume();
  self.WaitFor();
  EXPECT_FALSE(answer);
}

TEST(Thread, SynchronizeRunsOnTheMainThreadAndCarriesExceptionsBack) {
  ASSERT_TRUE(IsMainThread());
  std::atomic<int> wakes{0};
  SetSynchronizeHandler([&] { ++wakes; });
  bool ranOnMain = false, terminateOnMain = false;
  String caught;
  TFnThread t([&](TFnThread* self) {
    self->Synchronize([&] { ranOnMain = IsMainThread(); });
    try {
      self->Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
    throw EInOutError("escaped");
  });
  t.OnTerminate = [&](TThread*) { terminateOnMain = IsMainThread(); };
  t.Resume();
  t.WaitFor();  // runs the queued calls meanwhile
  SetSynchronizeHandler(nullptr);
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(terminateOnMain);
  EXPECT_EQ(caught, "bad value");
  EXPECT_EQ(wakes, 3);
  EXPECT_THROW(std::rethrow_exception(t.FatalException()), EInOutError);
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Thread, AnEventLoopDrainsTheQueue) {
  std::atomic<bool> done{false};
  int value = 0;
  TFnThread t([&](TFnThread* self) {
    for (int i = 0; i < 100; ++i) self->Synchronize([&] { ++value; });
    done = true;
  });
  t.Resume();
  while (!done) CheckSynchronize();  // what the forms layer does when woken
  t.WaitFor();
  EXPECT_EQ(value, 100);
}

TEST(Thread, FreeOnTerminateDeletesItself) {
  static std::atomic<bool> destroyed{false};
  struct TSelfFreeing : TFnThread {
    using TFnThread::TFnThread;
    ~TSelfFreeing() override { destroyed = true; }
  };
  destroyed = false;
  auto* t = new TSelfFreeing([](TFnThread*) {});
  t->FreeOnTerminate = true;
  t->Resume();
  EXPECT_TRUE(Eventually([] { return destroyed.load(); }));
}

TEST(Thread, DestroyingWithASynchronizeCallPendingDoesNotDeadlock) {
  // Free(): the pending call still runs, since the object is whole.
  std::atomic<bool> queued{false};
  bool ran = false;
  auto* t = new TFnThread([&](TFnThread* self) {
    queued = true;
    self->Synchronize([&] { ran = true; });
  });
  t->Resume();
  ASSERT_TRUE(Eventually([&] { return queued.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  t->Free();
  EXPECT_TRUE(ran);

  // delete is Free.
  ran = false;
  queued = false;
  t = new TFnThread([&](TFnThread* self) {
    queued = true;
    self->Synchronize([&] { ran = true; });
  });
  t->Resume();
  ASSERT_TRUE(Eventually([&] { return queued.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  delete t;
  EXPECT_TRUE(ran);

  // Destroyed without delete (on the stack), the subclass is already gone: the call is dropped
  // and raises EAbort in the worker.
  static std::atomic<bool> aborted{false}, entered{false};
  class TBare : public TThread {
  protected:
    void Execute() override {
      entered = true;
      try {
        Synchronize([] {});
      } catch (const EAbort&) {
        aborted = true;
      }
    }
  };
  aborted = entered = false;
  {
    TBare bare;
    bare.Resume();
    ASSERT_TRUE(Eventually([] { return entered.load(); }));  // destroying a thread still starting is a bug
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(CheckSynchronize());

  delete new TFnThread([](TFnThread*) {});  // never started
}

TEST(CriticalSection, ExcludesOtherThreadsAndNests) {
  TCriticalSection cs;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      cs.Enter();
      cs.Enter();  // re-entered by the owner
      ++counter;
      cs.Leave();
      cs.Leave();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
  cs.Enter();
  bool other = true;
  std::thread([&] { other = cs.TryEnter(); }).join();
  EXPECT_FALSE(other);
  cs.Leave();
}

}  // namespace
