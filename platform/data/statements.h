#pragma once
// Who may step a statement, and who can stop it.
//
// Every step of the dataset layer goes through StepStatement, every prepare through
// PrepareStatement. A piece of work that reads (a report run, the load of a report file) owns one
// TStatementCancel. While a TStatementCancelScope holds it on a thread, every statement stepped
// there for the work honours it, on whichever thread that is (the UI thread, a report thread):
// once it is cancelled, from any thread, the step under way stops at its next progress call and
// no later step of the work starts; both fail with SQLITE_INTERRUPT, raised as
// EDatabaseCancelled. A step outside any scope has a Cancel of its own, made when it runs long.
//
// A connection runs one step at a time: nothing is prepared, stepped or executed on a connection
// from inside a step of that same connection (a window message handled while a statement is
// watched); that is refused with EDatabaseBusy and never reaches the database engine.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/hooks.h"
#include "platform/core/sysutils.h"

struct sqlite3;
struct sqlite3_stmt;

// A statement stopped while it ran because its work was cancelled (the user's Cancel).
QM_EXCEPTION(EDatabaseCancelled, EDatabaseError)
// A statement refused because its connection is inside a step of its own.
QM_EXCEPTION(EDatabaseBusy, EDatabaseError)

// The Cancel of one piece of work. Cancel and Cancelled may be called from any thread; once
// cancelled it stays so.
class TStatementCancel {
public:
  void Cancel() { cancelled_.store(true, std::memory_order_release); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }

private:
  std::atomic<bool> cancelled_{false};
};
using TStatementCancelRef = std::shared_ptr<TStatementCancel>;
inline TStatementCancelRef NewStatementCancel() { return std::make_shared<TStatementCancel>(); }

// While it lives, the statements stepped on this thread honour cancel (none: a scope without a
// Cancel, such as a window message handled in the middle of a work that is not part of it).
// Scopes nest; the innermost one holds.
class TStatementCancelScope {
public:
  explicit TStatementCancelScope(TStatementCancelRef cancel);
  ~TStatementCancelScope();
  TStatementCancelScope(const TStatementCancelScope&) = delete;
  TStatementCancelScope& operator=(const TStatementCancelScope&) = delete;
  const TStatementCancelRef& Cancel() const { return cancel_; }

private:
  TStatementCancelRef cancel_;
  TStatementCancelScope* outer_;
};
// The Cancel the statements stepped on this thread now honour; null outside any scope.
TStatementCancelRef CurrentStatementCancel();

// A statement that has run long. Once a step has run for kStatementWatchMs, the newest watcher
// is called now and then, on the thread that steps (the UI thread or another: a watcher must be
// safe on any thread), and once more with Finished set when the step has ended. Cancelling
// Cancel stops the step, and with it the rest of the work the step belongs to. The report
// engine shows a window with Cancel here.
struct TLongStatement {
  uint64_t Id = 0;  // the same on every call for one step
  uint32_t ElapsedMs = 0;
  bool Finished = false;
  TStatementCancelRef Cancel;
};
constexpr uint32_t kStatementWatchMs = 100;
using TStatementWatcher = std::function<void(const TLongStatement&)>;
THookRegistration WatchStatements(TStatementWatcher watcher);

// One step of a statement under the watch and its Cancel (SQLITE_INTERRUPT once cancelled).
// EDatabaseBusy when its connection is inside a step of its own on this thread.
int StepStatement(sqlite3_stmt* st);
// sqlite3_prepare_v2, refused (EDatabaseBusy) when the connection is inside a step of its own.
int PrepareStatement(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** st, const char** tail = nullptr);
// Raises EDatabaseBusy when db is inside a step of its own on this thread: for the calls that
// run statements by other ways (transactions, closing the connection).
void CheckConnectionFree(sqlite3* db);
// Watches the statements of a connection (its progress handler); called once it is open.
void WatchConnection(sqlite3* db);
