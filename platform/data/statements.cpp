#include "platform/data/statements.h"

#include <sqlite3.h>

#include <mutex>

namespace {

struct TRunningStep;

// What this thread is stepping and for which work, kept together: every step reads both, and
// each thread-local costs a lookup in a shared library.
struct TThreadSteps {
  TStatementCancelScope* scope = nullptr;
  TRunningStep* step = nullptr;
};
thread_local TThreadSteps threadSteps;
// The compiler looks a thread-local up again at every use; a step takes its address once.
[[gnu::noinline]] TThreadSteps& thisThreadSteps() { return threadSteps; }

// Watchers are called on every thread that steps, so the chain is looked at under a lock.
std::mutex& watchersLock() {
  static std::mutex m;
  return m;
}

THookChain<void(const TLongStatement&)>& statementWatchers() {
  static THookChain<void(const TLongStatement&)> chain;
  return chain;
}

TStatementWatcher newestWatcher() {
  std::lock_guard<std::mutex> lock(watchersLock());
  return statementWatchers().Newest();
}

std::atomic<uint64_t> lastLongStatement{0};

// The steps running on this thread, innermost first (steps nest when a watcher handles window
// messages). A step's clock starts at its first progress call, so a quick step reads none.
struct TRunningStep {
  sqlite3* db = nullptr;
  TRunningStep* outer = nullptr;
  TStatementCancelScope* scope = nullptr;
  TStatementCancelRef own;  // a step outside any work's scope, once it runs long
  uint64_t id = 0;
  uint32_t start = 0;
  bool started = false;
  bool watched = false;

  const TStatementCancelRef& cancel() const { return scope && scope->Cancel() ? scope->Cancel() : own; }
};

constexpr int kProgressInstructions = 1000;  // virtual machine steps between progress calls

void busy() {
  throw EDatabaseBusy(
      "The database is still running a query; this can be done once that query has finished or has been cancelled");
}

int onStatementProgress(void* connection) {
  TRunningStep* step = threadSteps.step;
  // Only the step this thread is in; anything else on the connection is not watched here.
  if (!step || step->db != connection) return 0;
  if (const TStatementCancelRef& c = step->cancel(); c && c->Cancelled()) return 1;
  const uint32_t now = GetTickCount();
  if (!step->started) {
    step->started = true;
    step->start = now;
    return 0;
  }
  if (uint32_t(now - step->start) < kStatementWatchMs) return 0;
  if (!step->watched) {
    step->watched = true;
    step->id = ++lastLongStatement;
    if (!step->cancel()) step->own = NewStatementCancel();
  }
  if (TStatementWatcher watcher = newestWatcher()) {
    // Nothing may unwind through the database engine; a watcher that fails stops the statement.
    try {
      watcher(TLongStatement{step->id, now - step->start, false, step->cancel()});
    } catch (...) {
      return 1;
    }
  }
  return step->cancel()->Cancelled() ? 1 : 0;
}

}  // namespace

TStatementCancelScope::TStatementCancelScope(TStatementCancelRef cancel)
    : cancel_(std::move(cancel)), outer_(threadSteps.scope) {
  threadSteps.scope = this;
}

TStatementCancelScope::~TStatementCancelScope() { threadSteps.scope = outer_; }

TStatementCancelRef CurrentStatementCancel() {
  TStatementCancelScope* scope = threadSteps.scope;
  return scope ? scope->Cancel() : nullptr;
}

THookRegistration WatchStatements(TStatementWatcher watcher) {
  std::lock_guard<std::mutex> lock(watchersLock());
  THookId id = statementWatchers().Add(std::move(watcher));
  return THookRegistration([id] {
    std::lock_guard<std::mutex> lock(watchersLock());
    statementWatchers().Remove(id);
  });
}

namespace {
void checkConnectionFree(const TThreadSteps& steps, sqlite3* db) {
  for (TRunningStep* s = steps.step; s; s = s->outer)
    if (s->db == db) busy();
}
}  // namespace

void CheckConnectionFree(sqlite3* db) { checkConnectionFree(threadSteps, db); }

int StepStatement(sqlite3_stmt* st) {
  TThreadSteps& steps = thisThreadSteps();
  TRunningStep step;
  step.db = sqlite3_db_handle(st);
  checkConnectionFree(steps, step.db);
  step.scope = steps.scope;
  // A cancelled work starts no step.
  if (const TStatementCancelRef& c = step.cancel(); c && c->Cancelled()) return SQLITE_INTERRUPT;
  step.outer = steps.step;
  steps.step = &step;
  int rc = sqlite3_step(st);
  steps.step = step.outer;
  if (step.watched)
    if (TStatementWatcher watcher = newestWatcher()) {
      try {
        watcher(TLongStatement{step.id, GetTickCount() - step.start, true, step.cancel()});
      } catch (...) {
      }
    }
  return rc;
}

int PrepareStatement(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** st, const char** tail) {
  CheckConnectionFree(db);
  return sqlite3_prepare_v2(db, sql, bytes, st, tail);
}

void WatchConnection(sqlite3* db) { sqlite3_progress_handler(db, kProgressInstructions, onStatementProgress, db); }
