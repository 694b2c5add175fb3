#include "controls/qxtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/forms/forms.h"

namespace {

// Runs the event loop until done() or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Pump(int ms) {
  PumpUntil([] { return false; }, ms);
}

// Catches what the application would show.
struct CaughtErrors {
  CaughtErrors() {
    Application->OnException = [this](TObject*, const Exception& e) {
      texts.push_back(e.what());
      onUiThread = onUiThread && IsMainThread();
    };
  }
  ~CaughtErrors() { Application->OnException = {}; }
  std::vector<String> texts;
  bool onUiThread = true;
};

}  // namespace

TEST(QxTimer, TicksOnlyWithIntervalEnabledAndHandler) {
  auto t = std::make_unique<TQxTimer>(nullptr);
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(t->Interval(), 1000u);
  EXPECT_TRUE(t->SyncEvent());
  EXPECT_TRUE(t->Threaded());
  EXPECT_EQ(t->ThreadPriority(), tpNormal);
  EXPECT_FALSE(t->Running());  // no handler yet
  t->SetInterval(5);
  EXPECT_FALSE(t->Running());
  std::atomic<int> ticks{0};
  bool mainThread = true;
  t->SetOnTimer([&](TObject* s) {
    EXPECT_EQ(s, t.get());
    mainThread = mainThread && IsMainThread();
    ++ticks;
  });
  EXPECT_TRUE(t->Running());
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(mainThread);  // handed to the UI thread
  t->SetInterval(0);
  EXPECT_FALSE(t->Running());
  Pump(30);
  int stopped = ticks;
  Pump(40);
  EXPECT_EQ(ticks, stopped);
  t->SetInterval(5);
  t->SetEnabled(false);
  EXPECT_FALSE(t->Running());
  t->SetEnabled(false);  // the same value changes nothing
  EXPECT_FALSE(t->Running());
  t->SetEnabled(true);
  EXPECT_TRUE(t->Running());
  t->SetOnTimer(TNotifyEvent{});
  EXPECT_FALSE(t->Running());
}

TEST(QxTimer, UnthreadedTicksComeFromTheWindowTimer) {
  auto t = std::make_unique<TQxTimer>(nullptr);
  std::atomic<int> ticks{0};
  bool mainThread = true;
  t->SetInterval(5);
  t->SetOnTimer([&](TObject*) {
    mainThread = mainThread && IsMainThread();
    ++ticks;
  });
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
  t->SetThreaded(false);
  EXPECT_TRUE(t->Running());
  int before = ticks;
  ASSERT_TRUE(PumpUntil([&] { return ticks >= before + 3; }));
  EXPECT_TRUE(mainThread);
  t->SetInterval(0);
  EXPECT_FALSE(t->Running());
  Pump(20);
  int stopped = ticks;
  Pump(30);
  EXPECT_EQ(ticks, stopped);
}

TEST(QxTimer, WithoutSyncEventTheHandlerRunsOnTheWorker) {
  // Declared before the timer: its destructor still runs the calls the worker queued.
  std::atomic<int> ticks{0}, onMain{0}, synced{0};
  auto t = std::make_unique<TQxTimer>(nullptr);
  t->SetSyncEvent(false);
  t->SetInterval(2);
  t->SetOnTimer([&](TObject*) {
    if (IsMainThread()) ++onMain;
    t->RunSynchronized([&] {
      if (IsMainThread()) ++synced;
    });
    ++ticks;
  });
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(onMain, 0);
  EXPECT_GE(synced, 3);
  t->RunSynchronized([&] { ++synced; });  // from the UI thread: at once
}

TEST(QxTimer, AnErrorInTheHandlerIsShownOnTheUiThreadAndTicksGoOn) {
  for (bool sync : {true, false}) {
    CaughtErrors errors;
    auto t = std::make_unique<TQxTimer>(nullptr);
    t->SetSyncEvent(sync);
    t->SetInterval(2);
    std::atomic<int> ticks{0};
    t->SetOnTimer([&](TObject*) {
      ++ticks;
      throw Exception("tick failed");
    });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3 && errors.texts.size() >= 2; })) << sync;
    EXPECT_EQ(errors.texts[0], "tick failed");
    EXPECT_TRUE(errors.onUiThread) << sync;
  }
}

TEST(QxTimer, IntervalChangeTakesEffectAtTheNextSleep) {
  auto t = std::make_unique<TQxTimer>(nullptr);
  t->SetInterval(100000);
  std::atomic<int> ticks{0};
  t->SetOnTimer([&](TObject*) { ++ticks; });
  Pump(20);
  EXPECT_EQ(ticks, 0);
  t->SetInterval(2);  // cuts the long sleep short
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
}

TEST(QxTimer, ThousandCreateStartDestroyCyclesEndWithoutDeadlock) {
  std::atomic<int> ticks{0};
  for (int i = 0; i < 1000; ++i) {
    auto* t = new TQxTimer(nullptr);
    t->SetSyncEvent(i % 3 != 0);
    t->SetInterval(1);
    t->SetOnTimer([&ticks, t](TObject*) {
      ++ticks;
      // A worker tick that waits for the UI thread while the timer is being destroyed.
      t->RunSynchronized([] {});
    });
    // Let some ticks be handed over (and left pending) before the timer goes.
    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (i % 11 == 0) Application->ProcessMessages();
    delete t;
  }
  // Pending synchronised ticks reach no freed timer; every worker ends and frees itself.
  EXPECT_TRUE(PumpUntil([] { return TQxTimer::LiveThreadCount() == 0; }, 10000)) << TQxTimer::LiveThreadCount();
}

TEST(QxTimer, DestroyedFromItsOwnSynchronisedTick) {
  auto* t = new TQxTimer(nullptr);
  t->SetInterval(1);
  bool destroyed = false;
  t->SetOnTimer([&](TObject*) {
    if (destroyed) return;
    destroyed = true;
    delete t;
  });
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_TRUE(PumpUntil([] { return TQxTimer::LiveThreadCount() == 0; }));
}
