#include "platform/data/statements.h"

#include <sqlite3.h>

#include <mutex>

namespace {

thread_local TStatementCancelScope* currentScope = nullptr;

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
thread_local TRunningStep* runningStep = nullptr;

constexpr int kProgressInstructions = 1000;  // virtual machine steps between progress calls

void busy() {
  throw EDatabaseBusy(
      "The database is still running a query; this can be done once that query has finished or has been cancelled");
}

int onStatementProgress(void* connection) {
  TRunningStep* step = runningStep;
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
    : cancel_(std::move(cancel)), outer_(currentScope) {
  currentScope = this;
}

TStatementCancelScope::~TStatementCancelScope() { currentScope = outer_; }

TStatementCancelRef CurrentStatementCancel() { return currentScope ? currentScope->Cancel() : nullptr; }

THookRegistration WatchStatements(TStatementWatcher watcher) {
  std::lock_guard<std::mutex> lock(watchersLock());
  THookId id = statementWatchers().Add(std::move(watcher));
  return THookRegistration([id] {
    std::lock_guard<std::mutex> lock(watchersLock());
    statementWatchers().Remove(id);
  });
}

void CheckConnectionFree(sqlite3* db) {
  for (TRunningStep* s = runningStep; s; s = s->outer)
    if (s->db == db) busy();
}

int StepStatement(sqlite3_stmt* st) {
  TRunningStep step;
  step.db = sqlite3_db_handle(st);
  CheckConnectionFree(step.db);
  step.scope = currentScope;
  // A cancelled work starts no step.
  if (const TStatementCancelRef& c = step.cancel(); c && c->Cancelled()) return SQLITE_INTERRUPT;
  step.outer = runningStep;
  runningStep = &step;
  int rc = sqlite3_step(st);
  runningStep = step.outer;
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
