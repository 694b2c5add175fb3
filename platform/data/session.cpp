#include "platform/data/session.h"

#include "platform/core/scopeguard.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/data/dbtables.h"

namespace {

constexpr int kBusyTimeoutMs = 5000;  // how long a write waits for another process's lock
// The write-ahead journal is cut back to this once it has been copied into the file.
constexpr int64_t kJournalSizeLimit = 4 << 20;
// How long the end of a view waits, at most, for a writer between two commits, another
// checkpoint or a reader to let the journal be copied into the file and cut back.
constexpr int kJournalWaitMs = 100;

// The first column of a pragma's answer; empty when it fails.
String pragmaAnswer(sqlite3* db, const String& sql) {
  TStatement st;
  String answer;
  if (st.Prepare(db, sql.c_str(), int(sql.size())) == SQLITE_OK && st && st.Step() == SQLITE_ROW)
    if (const unsigned char* t = sqlite3_column_text(st.Handle(), 0)) answer = reinterpret_cast<const char*>(t);
  return answer;
}

String stripQuotes(std::string_view s) {
  String t = Trim(s);
  if (t.size() >= 2 && ((t.front() == '\'' && t.back() == '\'') || (t.front() == '"' && t.back() == '"') ||
                        (t.front() == '[' && t.back() == ']')))
    t = t.substr(1, t.size() - 2);
  return t;
}

String stripTableExt(std::string_view s) {
  String t = ExtractFileName(stripQuotes(s));
  if (EndsText(".db", t)) t.resize(t.size() - 3);
  return t;
}

bool looksLikeFolder(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
         DirectoryExists(NativePath(name));
}

std::vector<TSession*>& sessionList() {
  static std::vector<TSession*> list;
  return list;
}

struct TSQLFunctionEntry {
  String Name;
  int ArgCount;
  TSQLNumberFunction Fn;
};

// A deque: open connections keep pointers to the entries.
std::deque<TSQLFunctionEntry>& sqlFunctions() {
  static std::deque<TSQLFunctionEntry> list;
  return list;
}

void callSQLFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* entry = static_cast<const TSQLFunctionEntry*>(sqlite3_user_data(ctx));
  std::vector<double> args;
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
    args.push_back(sqlite3_value_double(argv[i]));
  }
  try {
    sqlite3_result_double(ctx, entry->Fn(args));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

}  // namespace

void RegisterSQLFunction(const String& name, int argCount, TSQLNumberFunction fn) {
  sqlFunctions().push_back({name, argCount, std::move(fn)});
}

// ---------------------------------------------------------------- TDatabase

QM_DEFINE_CLASS(TDatabase) {
  d.Str("AliasName", &TDatabase::AliasName, &TDatabase::SetAliasName);
  d.Bool("Connected", &TDatabase::Connected, &TDatabase::SetConnected, false);
  d.Str("DatabaseName", &TDatabase::DatabaseName, &TDatabase::SetDatabaseName);
  d.Bool("KeepConnection", &TDatabase::KeepConnection, true);
  d.Bool("LoginPrompt", &TDatabase::LoginPrompt, false);
  d.Obj<TStrings>("Params", &TDatabase::Params, &TDatabase::SetParams);
  d.Str("SessionName", &TDatabase::SessionName, &TDatabase::SetSessionName);
}
static TClassRegistration regDatabase{TDatabase::StaticClass()};

TDatabase::TDatabase(TComponent* owner) : TComponent(owner), params_(std::make_unique<TStringList>()) {}

TDatabase::~TDatabase() = default;

void TDatabase::BeforeDestruction() {
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) {
    try {
      ds->Close();
    } catch (...) {
    }
  }
  try {
    SetConnected(false);
  } catch (...) {
  }
  if (TSession* s = Session()) s->UnregisterDatabase(this);
  TComponent::BeforeDestruction();
}

void TDatabase::SetDatabaseName(const String& v) {
  if (v == databaseName_) return;
  if (Connected()) throw EDatabaseError("Cannot perform this operation on an open database");
  TSession* s = Session();
  if (s && !temporary_) s->UnregisterDatabase(this);
  databaseName_ = v;
  if (s && !temporary_ && !v.empty()) s->RegisterDatabase(this);
}

void TDatabase::SetAliasName(const String& v) {
  if (Connected()) throw EDatabaseError("Cannot perform this operation on an open database");
  aliasName_ = v;
}

void TDatabase::SetSessionName(const String& v) {
  if (Connected()) throw EDatabaseError("Cannot perform this operation on an open database");
  if (TSession* s = Session()) s->UnregisterDatabase(this);
  sessionName_ = v;
  if (!databaseName_.empty() && !temporary_)
    if (TSession* s = Session()) s->RegisterDatabase(this);
}

TSession* TDatabase::Session() const { return FindSession(sessionName_); }

String TDatabase::FileName() const {
  if (reader_) return readerFile_;
  TSession* s = Session();
  if (!s) throw EDatabaseError(Format("Session '%s' not found", {sessionName_}));
  String path = params_->Values("PATH");
  if (!path.empty()) return s->ResolveDatabaseFile(path);
  return s->ResolveDatabaseFile(aliasName_.empty() ? databaseName_ : aliasName_);
}

void TDatabase::SetConnected(bool v) {
  if (v == Connected()) return;
  if (v) {
    if (Loading()) {
      streamedConnected_ = true;
      return;
    }
    String file = FileName();
    if (!FileExists(file))
      throw EDatabaseError(Format("Database '%s' not found: the file '%s' does not exist", {databaseName_, file}));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      String msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      CloseConnection(db);
      throw EDatabaseError(Format("Cannot open database '%s' (%s): %s", {databaseName_, file, msg}));
    }
    sqlite3_busy_timeout(db, Session() ? Session()->LockWaitMs : kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    WatchConnection(db, this);
    for (const TSQLFunctionEntry& f : sqlFunctions())
      sqlite3_create_function_v2(db, f.Name.c_str(), f.ArgCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                 const_cast<TSQLFunctionEntry*>(&f), callSQLFunction, nullptr, nullptr, nullptr);
    db_ = db;
    wal_ = false;
    // A file that is not a database fails on its first read; find out now.
    try {
      tablesLoaded_ = false;
      TableList();
      // Write-ahead journal: a program that is only reading never holds up another's writes.
      // The mode stays with the file. The answer says whether the file took it: one that cannot
      // (it cannot be written, or another program holds it open in another mode) keeps its own
      // mode, and a view on it only reads again (BeginView).
      String mode = readOnly_ ? String() : pragmaAnswer(db_, "PRAGMA journal_mode=WAL");
      if (mode.empty()) mode = pragmaAnswer(db_, "PRAGMA journal_mode");
      wal_ = SameText(mode, "wal");
      // A journal a long view let grow is cut back once copied into the file, by whichever
      // connection of the program starts it again.
      if (wal_ && !readOnly_) pragmaAnswer(db_, "PRAGMA journal_size_limit=" + IntToStr(kJournalSizeLimit));
    } catch (...) {
      CloseConnection(db_);
      db_ = nullptr;
      throw;
    }
  } else {
    // Not from inside a step of this connection: the statement running would lose it.
    CheckConnectionFree(db_);
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->Close();
    if (inTransaction_) {
      ExecuteOnConnection(db_, "ROLLBACK");
      inTransaction_ = false;
    }
    CloseConnection(db_);
    db_ = nullptr;
    tablesLoaded_ = false;
    inView_ = false;
    CloseConnection(probe_);
    probe_ = nullptr;
  }
}

void TDatabase::SetReadOnly(bool v) {
  if (Connected() && v != readOnly_) throw EDatabaseError("Cannot perform this operation on an open database");
  readOnly_ = v;
}

namespace {

// Pragmas a reading statement may use: those that only report, in their reporting form.
bool pragmaOnlyReports(std::string_view name, bool hasArgument) {
  static const char* const withObject[] = {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                                           "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check",
                                           "table_list"};
  static const char* const plain[] = {"database_list", "collation_list", "function_list", "module_list",
                                      "pragma_list", "user_version", "application_id", "schema_version",
                                      "data_version", "encoding", "page_size", "page_count", "freelist_count",
                                      "journal_mode", "foreign_keys", "compile_options"};
  for (const char* p : withObject)
    if (SameText(name, p)) return true;
  if (hasArgument) return false;
  for (const char* p : plain)
    if (SameText(name, p)) return true;
  return false;
}

// Refuses what changes the connection rather than the file, which SQLite's read-only test lets
// through; the first reason is kept for the message.
int authorizeReading(void* ctx, int action, const char* a1, const char* a2, const char*, const char*) {
  auto* why = static_cast<String*>(ctx);
  auto deny = [why](const String& reason) {
    if (why->empty()) *why = reason;
    return SQLITE_DENY;
  };
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return deny("it attaches or detaches a database");
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return deny("it begins or ends a transaction");
    case SQLITE_PRAGMA:
      if (!pragmaOnlyReports(a1 ? a1 : "", a2 != nullptr))
        return deny(Format("PRAGMA %s changes the database's settings", {String(a1 ? a1 : "")}));
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      if (a2 && SameText(a2, "load_extension")) return deny("it loads an extension");
      return SQLITE_OK;
    default: return SQLITE_OK;
  }
}

}  // namespace

void TDatabase::PrepareReading(TStatement& st, const String& sql, const String& what, const char** tail) {
  Open();
  CheckConnectionFree(db_);
  String why;
  sqlite3_set_authorizer(db_, authorizeReading, &why);
  int rc;
  try {
    rc = st.Prepare(db_, sql.c_str(), int(sql.size()), tail);
  } catch (...) {
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    throw;
  }
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  auto refuse = [&](const String& reason) {
    st.Finalize();
    throw EDatabaseError(Format("%s was not run: %s; a report may only read the database", {what, reason}));
  };
  if (rc != SQLITE_OK) {
    if (!why.empty()) refuse(why);
    st.Finalize();
    RaiseError(rc, what);
  }
  // Rows, schema, temporary tables and settings stored in the file all count as writing.
  if (st && !sqlite3_stmt_readonly(st.Handle())) refuse("the statement would change the database");
}

void TDatabase::Loaded() {
  TComponent::Loaded();
  if (streamedConnected_) {
    streamedConnected_ = false;
    SetConnected(true);
  }
}

void TDatabase::RaiseError(int rc, const String& context) const {
  String msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    throw EDatabaseError(Format("The database '%s' is locked by another user or process; try again later (%s)",
                                {databaseName_, context}));
  if (primary == SQLITE_READONLY)
    throw EDatabaseError(Format("The database '%s' cannot be written: %s", {databaseName_, msg}));
  String where = context.empty() ? String() : " (" + context + ")";
  if (primary == SQLITE_INTERRUPT) throw EDatabaseCancelled("The query was cancelled before it finished" + where);
  if (primary == SQLITE_FULL)
    throw EDatabaseError(Format("The database '%s' cannot be written because the disk is full%s; nothing of it "
                                "was stored. Free some space on the disk and try again.",
                                {databaseName_, where}));
  if (primary == SQLITE_IOERR)
    throw EDatabaseError(Format("The database '%s' cannot be written: the disk reported an error%s: %s",
                                {databaseName_, where, msg}));
  if (primary == SQLITE_CONSTRAINT) {
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
      throw EDatabaseError("Key violation: " + msg);
    if (rc == SQLITE_CONSTRAINT_NOTNULL) {
      String field = msg;
      size_t dot = field.rfind('.');
      if (dot != String::npos) field = field.substr(dot + 1);
      throw EDatabaseError(Format("Field '%s' must have a value", {field}));
    }
  }
  if (context.empty()) throw EDatabaseError(msg);
  throw EDatabaseError(context + ": " + msg);
}

void TDatabase::CheckResult(int rc, const String& context) const {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) RaiseError(rc, context);
}

void TDatabase::FinishPendingReads() {
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_))
    if (ds->Active() && ds->Fetching()) ds->FetchAll();
}

uint64_t TDatabase::ReadStarting() {
  if (reader_ && db_ && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_NONE) {
    ++readNumber_;
    // Taken before the snapshot is: a commit in between only makes the read look older.
    readStamp_ = commitStamp();
  }
  return readNumber_;
}

int64_t TDatabase::commitStamp() {
  if (!reader_) return -1;
  if (!probe_ && sqlite3_open_v2(readerFile_.c_str(), &probe_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
                     SQLITE_OK) {
    CloseConnection(probe_);
    probe_ = nullptr;
    return -1;
  }
  sqlite3_busy_timeout(probe_, Session() ? Session()->LockWaitMs : kBusyTimeoutMs);
  // The number changes with every commit by a connection other than the one asking, and the
  // probe never writes.
  int64_t v = -1;
  TStatement st;
  if (st.Prepare(probe_, "PRAGMA data_version") == SQLITE_OK && st.Step() == SQLITE_ROW) v = sqlite3_column_int64(st.Handle(), 0);
  return v;
}

void TDatabase::BeginView() {
  Open();
  CheckConnectionFree(db_);
  EndView();
  // The snapshot a statement still stepping holds is the books as they are when nobody has
  // committed since the read it belongs to began.
  const bool pinned = sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_NONE;
  const bool current = reader_ && pinned && readStamp_ >= 0 && readStamp_ == commitStamp();
  std::vector<TDBDataSet*> again;
  for (TDBDataSet* ds : dataSets_)
    if (ds->Active() && !(current && ds->RowsRead() == readNumber_ && ds->StatementCurrent())) again.push_back(ds);
  // Their statements let go of the old snapshot before the view takes its own.
  for (TDBDataSet* ds : again) ds->LetStatementGo();
  try {
    if (reader_ && wal_) {
      if (!current) {
        // Only datasets step on a reader connection, and theirs are gone: nothing holds a read.
        ResetConnectionStatements(db_);
      }
      CheckResult(ExecuteOnConnection(db_, "BEGIN"), "Reading the books");
      inView_ = true;
      if (!current) {
        ReadStarting();
        // The first read takes the snapshot the view keeps.
        CheckResult(ExecuteOnConnection(db_, "PRAGMA schema_version"), "Reading the books");
      }
    }
  } catch (...) {
    EndView();
    for (TDBDataSet* ds : again) ds->Close();
    throw;
  }
  for (size_t i = 0; i < again.size(); ++i) {
    try {
      again[i]->ReadAgain();
    } catch (...) {
      for (size_t k = i; k < again.size(); ++k) again[k]->Close();
      throw;
    }
  }
}

void TDatabase::EndView() {
  if (!inView_) return;
  if (db_) CheckConnectionFree(db_);
  inView_ = false;
  // Only read: nothing to keep or lose. A statement still stepping keeps its snapshot until it
  // is read to its end.
  if (db_ && ExecuteOnConnection(db_, "COMMIT") != SQLITE_OK && !sqlite3_get_autocommit(db_))
    ExecuteOnConnection(db_, "ROLLBACK");
  cutBackJournal();
}

// While the view held its snapshot nothing committed after it could be copied into the file,
// so beside a program writing all the time the journal only grew, and it keeps its size once
// grown. Now it is copied and cut back to nothing; a writer in the middle of a commit or another
// reader is waited for a moment only, and what is left then goes at the next checkpoint.
void TDatabase::cutBackJournal() {
  if (!db_ || !wal_ || readOnly_ || !sqlite3_get_autocommit(db_)) return;
  sqlite3_busy_timeout(db_, kJournalWaitMs / 5);
  auto restore = ScopeExit([this] { sqlite3_busy_timeout(db_, Session() ? Session()->LockWaitMs : kBusyTimeoutMs); });
  // Another connection's checkpoint under way is not waited for by the library; it is here.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kJournalWaitMs);
  while (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TDatabase::StartTransaction() {
  Open();
  if (inTransaction_) throw EDatabaseError("A transaction is already active");
  CheckConnectionFree(db_);
  FinishPendingReads();
  // IMMEDIATE takes the write lock now, so a locked database is reported before any change.
  CheckResult(ExecuteOnConnection(db_, "BEGIN IMMEDIATE"), "Start transaction");
  inTransaction_ = true;
}

void TDatabase::Commit() {
  if (!inTransaction_) throw EDatabaseError("No transaction is active");
  CheckConnectionFree(db_);
  CheckResult(ExecuteOnConnection(db_, "COMMIT"), "Commit");
  inTransaction_ = false;
}

void TDatabase::Rollback() {
  if (!inTransaction_) throw EDatabaseError("No transaction is active");
  CheckConnectionFree(db_);
  inTransaction_ = false;
  // A failed write (a full disk, a trigger's ROLLBACK) may have ended the transaction already;
  // then there is nothing left to roll back.
  int rc = sqlite3_get_autocommit(db_) ? SQLITE_OK : ExecuteOnConnection(db_, "ROLLBACK");
  // Open datasets drop what they were editing and show what the database holds again.
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) {
    if (!ds->Active()) continue;
    ds->Cancel();
    ds->Refresh();
  }
  CheckResult(rc, "Rollback");
}

int TDatabase::Execute(const String& sql) {
  Open();
  FinishPendingReads();
  String mapped = MapTableNamesInSQL(sql, this);
  TStatement st(this);
  const char* tail = nullptr;
  CheckResult(st.Prepare(db_, mapped.c_str(), int(mapped.size()), &tail), "");
  // Only the first statement would run; refuse the text rather than skip the rest unseen.
  if (!st || (tail && !Trim(tail).empty() && Trim(tail) != ";"))
    throw EDatabaseError(st ? "Only one SQL statement can be run at a time" : "No SQL statement available");
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
  }
  st.Finalize();
  CheckResult(rc, "");
  tablesLoaded_ = false;
  return sqlite3_changes(db_);
}

const std::vector<String>& TDatabase::TableList() {
  if (tablesLoaded_) return tables_;
  Open();
  tables_.clear();
  TStatement st(this);
  const char* q = "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
  CheckResult(st.Prepare(db_, q), "Reading the table list");
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW)
    tables_.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
  st.Finalize();
  CheckResult(rc, "Reading the table list");
  tablesLoaded_ = true;
  return tables_;
}

String TDatabase::ResolveTableName(std::string_view name) {
  String want = stripTableExt(name);
  for (const String& t : TableList())
    if (SameText(t, want)) return t;
  return {};
}

void TDatabase::GetTableNames(TStrings* list, bool systemTables, bool extensions) {
  list->BeginUpdate();
  list->Clear();
  for (const String& t : TableList()) {
    if (!systemTables && StartsText("qm_", t)) continue;
    list->Add(extensions ? t + ".DB" : t);
  }
  list->EndUpdate();
}

void TDatabase::AttachDataSet(TDBDataSet* ds) {
  if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void TDatabase::DetachDataSet(TDBDataSet* ds) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
  if (temporary_ && dataSets_.empty() && !inTransaction_ && !Destroying()) {
    if (TSession* s = Session()) s->CloseDatabase(this);
  }
}

// ---------------------------------------------------------------- TSession

QM_DEFINE_CLASS(TSession) {
  d.Bool("Active", &TSession::Active, true);
  d.Bool("KeepConnections", &TSession::KeepConnections, true);
  d.Str("SessionName", &TSession::SessionName, &TSession::SetSessionName);
}
static TClassRegistration regSession{TSession::StaticClass()};

TSession::TSession(TComponent* owner) : TComponent(owner) { sessionList().push_back(this); }

TSession::~TSession() = default;

void TSession::BeforeDestruction() {
  Close();
  auto& l = sessionList();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  TComponent::BeforeDestruction();
}

String TSession::ConfigPath() {
  if (const char* env = std::getenv("QUILLMERE_DBENGINE_INI"); env && *env) return env;
  return IncludeTrailingBackslash(UserConfigDir()) + "dbengine.ini";
}

namespace {

// The text of the alias file, or why it is not one: a database chosen by a file that was only
// half understood could take invoices the user meant for another.
bool readConfigText(const String& path, String& text, String& why) {
  String native = NativePath(path);
  if (DirectoryExists(native)) {
    why = "it is a folder, not a file";
    return false;
  }
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    why = "the file cannot be opened";
    return false;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    why = "the file cannot be read";
    return false;
  }
  text = buf.str();
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (text.find('\0') != String::npos || !Utf8Valid(text)) {
    why = "it is not a text file in UTF-8";
    return false;
  }
  return true;
}

}  // namespace

void TSession::loadConfig() {
  if (configLoaded_) {
    if (!configError_.empty()) throw EDatabaseError(configError_);
    return;
  }
  configLoaded_ = true;
  configError_.clear();
  aliases_.clear();
  String path = ConfigPath();
  if (!FileExists(path) && !DirectoryExists(NativePath(path))) return;
  auto refuse = [&](const String& why) {
    aliases_.clear();
    configError_ = Format("The database configuration '%s' could not be read: %s", {path, why});
    throw EDatabaseError(configError_);
  };
  String text, why;
  if (!readConfigText(path, text, why)) refuse(why);
  TStringList lines;
  lines.SetText(text);
  bool inAliases = false, sawAliases = false;
  for (int i = 0; i < lines.Count(); ++i) {
    String line = Trim(lines[i]);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      inAliases = SameText(line, "[Aliases]");
      sawAliases = sawAliases || inAliases;
      continue;
    }
    if (!inAliases) continue;
    size_t eq = line.find('=');
    if (eq == String::npos) refuse("line " + IntToStr(i + 1) + " of the [Aliases] section is not name=file");
    String name = Trim(line.substr(0, eq));
    String file = stripQuotes(line.substr(eq + 1));
    if (name.empty()) continue;
    if (!file.empty() && file[0] == '~')
      if (const char* home = std::getenv("HOME")) file = String(home) + file.substr(1);
    aliases_.emplace_back(name, file);
  }
  if (!sawAliases) refuse("it has no [Aliases] section");
}

void TSession::ReloadConfig() {
  configLoaded_ = false;
  loadConfig();
}

String TSession::AliasFile(std::string_view alias) {
  // Aliases belong to the engine: every session sees those added to the default one.
  TSession* def = Session();
  if (def != this)
    for (auto& [n, f] : def->runtimeAliases_)
      if (SameText(n, alias)) return f;
  for (auto& [n, f] : runtimeAliases_)
    if (SameText(n, alias)) return f;
  loadConfig();
  for (auto& [n, f] : aliases_)
    if (SameText(n, alias)) return f;
  if (SameText(alias, "Quillmere")) return IncludeTrailingBackslash(UserDataDir()) + "quillmere.sqlite";
  return {};
}

bool TSession::IsAlias(std::string_view name) { return !AliasFile(name).empty(); }

void TSession::GetAliasNames(TStrings* list) {
  loadConfig();
  list->BeginUpdate();
  list->Clear();
  auto add = [&](const String& n) {
    if (list->IndexOf(n) < 0) list->Add(n);
  };
  for (auto& a : runtimeAliases_) add(a.first);
  for (auto& a : aliases_) add(a.first);
  add("Quillmere");
  list->EndUpdate();
}

void TSession::GetDatabaseNames(TStrings* list) {
  GetAliasNames(list);
  for (TDatabase* db : databases_)
    if (!db->DatabaseName().empty() && list->IndexOf(db->DatabaseName()) < 0) list->Add(db->DatabaseName());
}

void TSession::AddAlias(const String& name, const String& file) {
  DeleteAlias(name);
  runtimeAliases_.emplace_back(name, file);
}

void TSession::DeleteAlias(const String& name) {
  std::erase_if(runtimeAliases_, [&](auto& a) { return SameText(a.first, name); });
  // A connection kept for the old meaning of the name must not serve the new one.
  if (TDatabase* db = FindDatabase(name))
    if (db->Temporary() && db->DataSetCount() == 0 && !db->InTransaction()) CloseDatabase(db);
}

String TSession::ResolveDatabaseFile(std::string_view databaseName) {
  String name = stripQuotes(databaseName);
  if (name.empty()) throw EDatabaseError("No database name given");
  String file = AliasFile(name);
  if (!file.empty()) {
    // An alias written as a folder, as the old engine's aliases were, names the file in it.
    String native = NativePath(file);
    if (DirectoryExists(native)) return IncludeTrailingBackslash(native) + "quillmere.sqlite";
    return native;
  }
  if (looksLikeFolder(name)) {
    String native = NativePath(name);
    if (EndsText(".sqlite", native) || EndsText(".db", native) || EndsText(".sqlite3", native)) return native;
    return IncludeTrailingBackslash(native) + "quillmere.sqlite";
  }
  throw EDatabaseError(Format("Unknown database alias: '%s'", {name}));
}

TDatabase* TSession::FindDatabase(std::string_view name) const {
  for (TDatabase* db : databases_)
    if (SameText(db->DatabaseName(), name)) return db;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(const String& name) {
  TDatabase* db = FindDatabase(name);
  if (!db) return openTemporary(name, false);
  db->Open();
  return db;
}

TDatabase* TSession::openTemporary(const String& name, bool readOnly) {
  auto* db = new TDatabase(nullptr);
  db->SetTemporary(true);
  db->SetReadOnly(readOnly);
  db->SetSessionName(sessionName_);
  db->SetDatabaseName(name);
  databases_.push_back(db);
  auto forget = ScopeFail([&] {
    UnregisterDatabase(db);
    db->Free();
  });
  db->Open();
  return db;
}

namespace {

bool sameFile(const String& a, const String& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), ec);
}

}  // namespace

bool TSession::programFile(const String& file) {
  for (TDatabase* db : databases_) {
    if (!db->Connected() || db->ReadOnly()) continue;
    try {
      if (sameFile(file, db->FileName())) return true;
    } catch (const Exception&) {
    }
  }
  try {
    return sameFile(file, ResolveDatabaseFile("Quillmere"));
  } catch (const Exception&) {
    return false;
  }
}

TDatabase* TSession::OpenDatabaseForReading(const String& name, const void* reader) {
  // A database component of that name only says which file, and whether only for reading.
  TDatabase* named = FindDatabase(name);
  const String file = named ? named->FileName() : ResolveDatabaseFile(name);
  const bool readOnly = (named && named->ReadOnly()) || !programFile(file);
  for (TDatabase* db : readers_)
    if (db->readerKey_ == reader && db->ReadOnly() == readOnly && sameFile(db->readerFile_, file)) {
      db->Open();
      return db;
    }
  auto* db = new TDatabase(nullptr);
  db->SetTemporary(true);
  db->reader_ = true;
  db->readerKey_ = reader;
  db->readerFile_ = file;
  db->SetReadOnly(readOnly);
  db->SetSessionName(sessionName_);
  db->SetDatabaseName(name);
  readers_.push_back(db);
  auto forget = ScopeFail([&] {
    UnregisterDatabase(db);
    db->Free();
  });
  db->Open();
  return db;
}

void TSession::CloseDatabase(TDatabase* db) {
  if (!db) return;
  if (db->Temporary()) {
    // Datasets still on it keep it open; the last one to leave closes it.
    if (db->DataSetCount() > 0) return;
    UnregisterDatabase(db);
    db->Free();
  } else {
    db->Close();
  }
}

void TSession::DropConnections() {
  for (const std::vector<TDatabase*>* list : {&databases_, &readers_})
    for (TDatabase* db : std::vector<TDatabase*>(*list))
      if (db->Temporary() && db->DataSetCount() == 0) CloseDatabase(db);
}

void TSession::Close() {
  for (TDatabase* db : std::vector<TDatabase*>(readers_)) {
    for (int i = db->DataSetCount() - 1; i >= 0; --i) db->DataSets(i)->Close();
    if (std::find(readers_.begin(), readers_.end(), db) != readers_.end()) CloseDatabase(db);
  }
  for (TDatabase* db : std::vector<TDatabase*>(databases_)) {
    if (db->Temporary()) {
      for (int i = db->DataSetCount() - 1; i >= 0; --i) db->DataSets(i)->Close();
      if (std::find(databases_.begin(), databases_.end(), db) != databases_.end()) CloseDatabase(db);
    } else {
      db->Close();
    }
  }
}

void TSession::RegisterDatabase(TDatabase* db) {
  if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
}

void TSession::UnregisterDatabase(TDatabase* db) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
  readers_.erase(std::remove(readers_.begin(), readers_.end(), db), readers_.end());
}

void TSession::GetTableNames(const String& databaseName, const String& pattern, bool extensions,
                             bool systemTables, TStrings* list) {
  TDatabase* db = OpenDatabase(databaseName);
  TStringList all;
  try {
    db->GetTableNames(&all, systemTables, extensions);
  } catch (...) {
    if (db->Temporary() && db->DataSetCount() == 0) CloseDatabase(db);
    throw;
  }
  if (db->Temporary() && db->DataSetCount() == 0) CloseDatabase(db);
  list->BeginUpdate();
  list->Clear();
  for (int i = 0; i < all.Count(); ++i)
    if (pattern.empty() || MatchesMask(all[i], pattern) || MatchesMask(stripTableExt(all[i]), pattern)) list->Add(all[i]);
  list->EndUpdate();
}

void TSession::GetFieldNames(const String& databaseName, const String& tableName, TStrings* list) {
  auto t = std::make_unique<TTable>(nullptr);
  t->SetDatabaseName(databaseName);
  t->SetSessionName(sessionName_);
  t->SetTableName(tableName);
  t->FieldDefs().Update();
  list->BeginUpdate();
  list->Clear();
  for (int i = 0; i < t->FieldDefs().Count(); ++i) list->Add(t->FieldDefs().Items(i)->Name);
  list->EndUpdate();
}

void TSession::GetIndexNames(const String& databaseName, const String& tableName, TStrings* list) {
  auto t = std::make_unique<TTable>(nullptr);
  t->SetDatabaseName(databaseName);
  t->SetSessionName(sessionName_);
  t->SetTableName(tableName);
  t->GetIndexNames(list);
}

TSession* Session() {
  static TSession* s = [] {
    auto* d = new TSession(nullptr);
    d->SetSessionName("Default");
    return d;
  }();
  return s;
}

TSession* FindSession(std::string_view name) {
  if (name.empty() || SameText(name, "Default")) return Session();
  for (TSession* s : sessionList())
    if (SameText(s->SessionName(), name)) return s;
  return nullptr;
}

TSession* OpenSession(const String& name) {
  if (TSession* s = FindSession(name)) return s;
  auto* s = new TSession(nullptr);
  s->SetSessionName(name);
  return s;
}

void GetSessionNames(TStrings* list) {
  Session();
  list->BeginUpdate();
  list->Clear();
  for (TSession* s : sessionList()) list->Add(s->SessionName());
  list->EndUpdate();
}

// ---------------------------------------------------------------- table names in SQL

namespace {

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); }

String quoteIdent(const String& s) {
  String r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

}  // namespace

String WithoutFinalOrderBy(const String& sql) {
  const size_t n = sql.size();
  int depth = 0;
  size_t order = String::npos;  // where the last top-level ORDER BY starts
  size_t pendingOrder = String::npos;  // a top-level ORDER waiting for its BY
  bool limited = false;
  size_t i = 0;
  while (i < n) {
    char c = sql[i];
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t e = sql.find('\n', i);
      i = e == String::npos ? n : e;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      if (e == String::npos) return sql;
      i = e + 2;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // A doubled quote inside reads as two quoted runs side by side, which skips the same.
      size_t e = sql.find(c == '[' ? ']' : c, i + 1);
      if (e == String::npos) return sql;
      i = e + 1;
      pendingOrder = String::npos;
      continue;
    }
    if (identChar(c)) {
      size_t j = i;
      while (j < n && identChar(sql[j])) ++j;
      std::string_view word(sql.data() + i, j - i);
      if (depth == 0) {
        if (SameText(word, "BY") && pendingOrder != String::npos) order = pendingOrder;
        else if (SameText(word, "LIMIT") || SameText(word, "OFFSET")) limited = true;
        pendingOrder = SameText(word, "ORDER") ? i : String::npos;
      }
      i = j;
      continue;
    }
    pendingOrder = String::npos;
    if (c == '(') ++depth;
    else if (c == ')' && --depth < 0) return sql;
    else if (c == ';' && depth == 0) {
      // Only semicolons and blanks may end the one statement.
      if (sql.find_first_not_of("; \t\r\n", i) != String::npos) return sql;
      break;
    }
    ++i;
  }
  if (depth != 0 || limited || order == String::npos) return sql;
  String out = sql.substr(0, order);
  while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
  return out;
}

String MapTableNamesInSQL(const String& sql, TDatabase* db) {
  String out;
  out.reserve(sql.size() + 16);
  size_t i = 0, n = sql.size();
  bool fromList = false;   // inside a FROM list: a name after "," is a table
  bool tablePos = false;   // the next token names a table
  auto resolve = [&](std::string_view name) -> String { return db ? db->ResolveTableName(name) : String(); };
  while (i < n) {
    char c = sql[i];
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t e = sql.find('\n', i);
      e = e == String::npos ? n : e;
      out.append(sql, i, e - i);
      i = e;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      e = e == String::npos ? n : e + 2;
      out.append(sql, i, e - i);
      i = e;
      continue;
    }
    if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t j = i + 1;
      String body;
      while (j < n) {
        if (sql[j] == close) {
          if (close != ']' && j + 1 < n && sql[j + 1] == close) {
            body += close;
            j += 2;
            continue;
          }
          break;
        }
        body += sql[j++];
      }
      size_t e = j < n ? j + 1 : n;
      bool mapped = false;
      if (tablePos || c != '\'') {
        String t = (tablePos || EndsText(".db", body)) ? resolve(body) : String();
        if (!t.empty() && (tablePos || c != '\'')) {
          out += quoteIdent(t);
          mapped = true;
        }
      }
      if (!mapped) out.append(sql, i, e - i);
      i = e;
      tablePos = false;
      continue;
    }
    if (identStart(c)) {
      size_t j = i;
      while (j < n && identChar(sql[j])) ++j;
      String word = sql.substr(i, j - i);
      // Name.DB written as a file name.
      if (j < n && sql[j] == '.' && j + 3 <= n && SameText(sql.substr(j + 1, 2), "db") &&
          (j + 3 == n || !identChar(sql[j + 3]))) {
        String t = resolve(word);
        if (!t.empty()) {
          out += quoteIdent(t);
          i = j + 3;
          tablePos = false;
          continue;
        }
      }
      out += word;
      i = j;
      String up = UpperCase(word);
      if (up == "FROM") {
        fromList = true;
        tablePos = true;
      } else if (up == "JOIN" || up == "UPDATE" || up == "INTO" || up == "TABLE") {
        tablePos = true;
      } else if (up == "WHERE" || up == "GROUP" || up == "ORDER" || up == "HAVING" || up == "UNION" ||
                 up == "LIMIT" || up == "ON" || up == "SET" || up == "VALUES" || up == "SELECT") {
        fromList = false;
        tablePos = false;
      } else {
        tablePos = false;
      }
      continue;
    }
    if (c == ',' && fromList) tablePos = true;
    else if (!std::isspace(static_cast<unsigned char>(c))) tablePos = false;
    out += c;
    ++i;
  }
  return out;
}
