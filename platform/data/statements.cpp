#include "platform/data/statements.h"

#include <sqlite3.h>

#include "platform/core/freehold.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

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

// The objects connections belong to, for the holds of a step watched (looked up only then).
std::mutex& ownersLock() {
  static std::mutex m;
  return m;
}
std::unordered_map<sqlite3*, TObject*>& connectionOwners() {
  static auto* owners = new std::unordered_map<sqlite3*, TObject*>;
  return *owners;
}
TObject* connectionOwner(sqlite3* db) {
  std::lock_guard<std::mutex> lock(ownersLock());
  auto it = connectionOwners().find(db);
  return it == connectionOwners().end() ? nullptr : it->second;
}

// The steps running on this thread, innermost first (steps nest when a watcher handles window
// messages). A step's clock starts at its first progress call, so a quick step reads none.
struct TRunningStep {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  TObject* user = nullptr;
  TRunningStep* outer = nullptr;
  TStatementCancelScope* scope = nullptr;
  TStatementCancelRef own;  // a step outside any work's scope, once it runs long
  uint64_t id = 0;
  uint32_t start = 0;
  bool started = false;
  bool watched = false;
  bool stop = false;  // its statement or the object it works for went meanwhile
  // Statements of the connection that went while it stepped, finalized once it has ended.
  std::vector<sqlite3_stmt*> orphans;
  // While window messages may be handled inside it: the statement's user and the connection's
  // owner are freed only once the step has ended.
  std::optional<TFreeHold> userHold, ownerHold;

  const TStatementCancelRef& cancel() const { return scope && scope->Cancel() ? scope->Cancel() : own; }
  void hold() {
    if (userHold) return;
    userHold.emplace(user, [this] { stop = true; });
    ownerHold.emplace(connectionOwner(db), [this] { stop = true; });
  }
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
  if (step->stop) return 1;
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
    step->hold();
    // Nothing may unwind through the database engine; a watcher that fails stops the statement.
    try {
      watcher(TLongStatement{step->id, now - step->start, false, step->cancel()});
    } catch (...) {
      return 1;
    }
  }
  return step->stop || step->cancel()->Cancelled() ? 1 : 0;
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

namespace {

TRunningStep* stepOf(const TThreadSteps& steps, sqlite3* db) {
  for (TRunningStep* s = steps.step; s; s = s->outer)
    if (s->db == db) return s;
  return nullptr;
}

int stepStatement(sqlite3_stmt* st, TObject* user) {
  TThreadSteps& steps = thisThreadSteps();
  TRunningStep step;
  step.db = sqlite3_db_handle(st);
  checkConnectionFree(steps, step.db);
  step.st = st;
  step.user = user;
  step.scope = steps.scope;
  // A cancelled work starts no step.
  if (const TStatementCancelRef& c = step.cancel(); c && c->Cancelled()) return SQLITE_INTERRUPT;
  step.outer = steps.step;
  steps.step = &step;
  int rc = sqlite3_step(st);
  steps.step = step.outer;
  for (sqlite3_stmt* o : step.orphans) sqlite3_finalize(o);
  if (step.watched)
    if (TStatementWatcher watcher = newestWatcher()) {
      try {
        watcher(TLongStatement{step.id, GetTickCount() - step.start, true, step.cancel()});
      } catch (...) {
      }
    }
  return rc;
}

}  // namespace

int TStatement::Prepare(sqlite3* db, const char* sql, int bytes, const char** tail) {
  CheckConnectionFree(db);
  Finalize();
  return sqlite3_prepare_v2(db, sql, bytes, &st_, tail);
}

int TStatement::Step() { return stepStatement(st_, user_); }

void TStatement::Reset(bool clearBindings) {
  if (!st_) return;
  CheckConnectionFree(sqlite3_db_handle(st_));
  sqlite3_reset(st_);
  if (clearBindings) sqlite3_clear_bindings(st_);
}

void TStatement::Finalize() {
  if (!st_) return;
  CheckConnectionFree(sqlite3_db_handle(st_));
  sqlite3_finalize(st_);
  st_ = nullptr;
}

void TStatement::Discard() noexcept {
  if (!st_) return;
  sqlite3_stmt* st = st_;
  st_ = nullptr;
  if (TRunningStep* running = stepOf(threadSteps, sqlite3_db_handle(st))) {
    if (running->st == st) running->stop = true;
    running->orphans.push_back(st);
    return;
  }
  sqlite3_finalize(st);
}

int ExecuteOnConnection(sqlite3* db, const char* sql) {
  while (sql && *sql) {
    TStatement st;
    const char* tail = nullptr;
    int rc = st.Prepare(db, sql, -1, &tail);
    if (rc != SQLITE_OK) return rc;
    if (st) {
      while ((rc = st.Step()) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) return rc;
    }
    sql = tail;
  }
  return SQLITE_OK;
}

void ResetConnectionStatements(sqlite3* db) {
  CheckConnectionFree(db);
  for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
    if (sqlite3_stmt_busy(st)) sqlite3_reset(st);
}

void CloseConnection(sqlite3* db) {
  if (!db) return;
  CheckConnectionFree(db);
  {
    std::lock_guard<std::mutex> lock(ownersLock());
    connectionOwners().erase(db);
  }
  sqlite3_close_v2(db);
}

void WatchConnection(sqlite3* db, TObject* owner) {
  sqlite3_progress_handler(db, kProgressInstructions, onStatementProgress, db);
  if (!owner) return;
  std::lock_guard<std::mutex> lock(ownersLock());
  connectionOwners()[db] = owner;
}
