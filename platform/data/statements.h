#pragma once
// Who may step a statement, and who can stop it.
//
// Every statement of the dataset layer lives in a TStatement, which alone prepares, steps, resets
// and finalizes it. A piece of work that reads (a report run, the load of a report file) owns one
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
#include "platform/core/object.h"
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

// The owner of one statement handle's whole life: it is prepared, stepped, reset and finalized
// here and nowhere else, so none of these reaches the database engine from inside a step of its
// own connection on this thread (a window message handled while a statement is watched): there
// each raises EDatabaseBusy. Only the handle's going with its owner cannot be refused: a
// statement destroyed inside a step of its connection is finalized once that step has ended.
class TStatement {
public:
  // user: the object whose statement this is (a dataset); freed inside a step of this statement,
  // its free waits for the step, which stops (TFreeHold).
  explicit TStatement(TObject* user = nullptr) : user_(user) {}
  ~TStatement() { Discard(); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // sqlite3_prepare_v2 of sql (bytes -1: up to its nul), the statement held before finalized first.
  int Prepare(sqlite3* db, const char* sql, int bytes = -1, const char** tail = nullptr);
  // One step under the watch and its Cancel (SQLITE_INTERRUPT once cancelled).
  int Step();
  // Back to its start (and its parameters unbound when clearBindings), ending its read.
  void Reset(bool clearBindings = false);
  void Finalize();
  // Finalizes now, or once the step under way on its connection has ended; never raises.
  void Discard() noexcept;

  sqlite3_stmt* Handle() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }

private:
  sqlite3_stmt* st_ = nullptr;
  TObject* user_;
};

// Runs every statement of sql on db through TStatement, stopping at the first failure; the
// result code of that one, or SQLITE_OK.
int ExecuteOnConnection(sqlite3* db, const char* sql);
// Resets every statement of db that is under way (ends the connection's read). EDatabaseBusy as
// above.
void ResetConnectionStatements(sqlite3* db);
// Closes db (null: nothing). EDatabaseBusy when db is inside a step of its own on this thread.
void CloseConnection(sqlite3* db);
// Raises EDatabaseBusy when db is inside a step of its own on this thread: for the calls that
// use a connection's state between statements (transactions, the authorizer).
void CheckConnectionFree(sqlite3* db);
// Watches the statements of a connection (its progress handler); called once it is open. owner:
// the object the connection belongs to, whose free waits for a step of the connection as a
// statement's user does.
void WatchConnection(sqlite3* db, TObject* owner = nullptr);
