#pragma once
// A watchdog for tests of statements that may hang: a hang fails the test instead of hanging the
// suite. The program that includes this links SQLite.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// Fails the test when the code under it has not finished after ms, and then keeps interrupting
// the connections from its own thread, so that a statement hanging there ends and the test
// ends with it; ms later still, it ends the test program.
class TStatementWatchdog {
public:
  explicit TStatementWatchdog(sqlite3* db, int ms = 20000) : TStatementWatchdog(std::vector<sqlite3*>{db}, ms) {}
  explicit TStatementWatchdog(std::vector<sqlite3*> dbs, int ms = 20000) {
    thread_ = std::thread([this, dbs, ms] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!done_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (done_) return;
      fired_ = true;
      ADD_FAILURE() << "watchdog: still waiting after " << ms << " ms; the statement is interrupted";
      // A statement that the interrupts cannot reach still must not hang the suite.
      const auto last = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!done_) {
        for (sqlite3* db : dbs)
          if (db) sqlite3_interrupt(db);
        if (std::chrono::steady_clock::now() > last) {
          std::fprintf(stderr, "watchdog: nothing ended after the statement was interrupted\n");
          std::_Exit(3);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~TStatementWatchdog() {
    done_ = true;
    thread_.join();
  }
  TStatementWatchdog(const TStatementWatchdog&) = delete;
  TStatementWatchdog& operator=(const TStatementWatchdog&) = delete;
  bool Fired() const { return fired_; }

private:
  std::atomic<bool> done_{false};
  std::atomic<bool> fired_{false};
  std::thread thread_;
};
