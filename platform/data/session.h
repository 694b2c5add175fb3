#pragma once
// Sessions, databases and the engine configuration.
//
// A database name is an alias of the configuration (section [Aliases] of dbengine.ini, whose
// path comes from QUILLMERE_DBENGINE_INI, else the user's configuration folder) or a folder,
// which stands for the file quillmere.sqlite in it. The alias "Quillmere" defaults to
// quillmere.sqlite in the user's data folder.

#include <functional>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/hooks.h"
#include "platform/data/statements.h"

class TDBDataSet;
class TSession;
struct sqlite3;
struct sqlite3_stmt;

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

// A function of numbers that the SQL of every database opened afterwards may call by name; a
// null argument gives null without calling it. Registered once, at start-up.
using TSQLNumberFunction = std::function<double(const std::vector<double>& args)>;
void RegisterSQLFunction(const String& name, int argCount, TSQLNumberFunction fn);


class TDatabase : public TComponent {
  QM_CLASS(TDatabase, TComponent)
public:
  explicit TDatabase(TComponent* owner);
  ~TDatabase() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  String DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const String& v);
  String AliasName() const { return aliasName_; }
  void SetAliasName(const String& v);
  String SessionName() const { return sessionName_; }
  void SetSessionName(const String& v);
  TStrings* Params() const { return params_.get(); }
  void SetParams(TStrings* v) { params_->Assign(v); }
  bool LoginPrompt = false;
  bool KeepConnection = true;
  TTransIsolation TransIsolation = tiReadCommitted;
  bool Temporary() const { return temporary_; }
  // Opened read-only, its journal mode left alone: a file a report names that is not the
  // program's own. Set before connecting; never stored, so no file can turn it off.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);

  bool Connected() const { return db_ != nullptr; }
  void SetConnected(bool v);
  void Loaded() override;  // connects when the stored layout said so
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  // The SQLite file this database stands for (EDatabaseError for an unknown alias).
  String FileName() const;
  TSession* Session() const;

  // Several writes as one unit. Waits a bounded time for another process's lock.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return inTransaction_; }
  // Runs a statement without a result (table names are mapped as in queries); returns the
  // rows it changed.
  int Execute(const String& sql);

  // The tables of the database, with their file names ("Customer.DB") when extensions is set.
  void GetTableNames(TStrings* list, bool systemTables = false, bool extensions = true);
  // The stored name of a table named with or without ".DB"/".db", quoted or not, in any case;
  // "" when there is none.
  String ResolveTableName(std::string_view name);

  // The datasets that use this database.
  int DataSetCount() const { return int(dataSets_.size()); }
  TDBDataSet* DataSets(int i) const { return dataSets_.at(size_t(i)); }

  // Prepares one statement that may only read: SQLite's read-only test must pass, and it may not
  // attach databases, begin transactions or set pragmas. Otherwise EDatabaseError naming what
  // and the reason, and nothing ran. The statement is prepared into `into`; tail as for Prepare.
  void PrepareReading(TStatement& into, const String& sql, const String& what, const char** tail = nullptr);

  // For the dataset layer.
  sqlite3* Handle() const { return db_; }
  void AttachDataSet(TDBDataSet* ds);
  void DetachDataSet(TDBDataSet* ds);
  [[noreturn]] void RaiseError(int rc, const String& context) const;
  void CheckResult(int rc, const String& context) const;
  void SetTemporary(bool v) { temporary_ = v; }
  // Table names as stored, refreshed after a schema change.
  const std::vector<String>& TableList();
  void InvalidateTableList() { tablesLoaded_ = false; }
  // Reads the remaining rows of every open dataset of this database, so no statement keeps an
  // old snapshot open when this connection writes (a write from an old snapshot cannot commit
  // once another program has written).
  void FinishPendingReads();

  // A connection the session made for the datasets of one reader alone (a report's data module,
  // TSession::OpenDatabaseForReading): no name finds it, and it goes with its last dataset.
  bool Reader() const { return reader_; }
  // One view of the books for whoever reads through this connection (a report run): from
  // BeginView until EndView every statement on it reads the database as committed when the
  // view began, however often it runs again. An open dataset whose rows or statement are older
  // than that, or bound to other parameter values, reads again from its first row, keeping its
  // fields; one that already reads the books as they are now keeps its rows and its statement.
  // A view holds a read transaction, so it needs the write-ahead journal, where readers never
  // hold up writers: on a file in another journal mode the datasets only read again where they
  // must, and each statement reads the books as committed when it starts. BeginView during a
  // view begins anew.
  void BeginView();
  void EndView();
  bool InView() const { return inView_; }
  // Whether the file took the write-ahead journal this connection asked for (or, opened only
  // for reading, has it).
  bool WriteAheadJournal() const { return wal_; }
  // For the dataset layer: a dataset's statement is about to take its first step. Gives the
  // number of the read its rows come from (a new one when no statement on the connection holds
  // a snapshot), which BeginView compares.
  uint64_t ReadStarting();

private:
  friend class TSession;
  // A number that changes whenever anyone commits to the file (-1 when it cannot be read),
  // read on a second connection that never holds a snapshot.
  int64_t commitStamp();
  void cutBackJournal();
  String databaseName_, aliasName_, sessionName_;
  std::unique_ptr<TStringList> params_;
  sqlite3* db_ = nullptr;
  bool temporary_ = false;
  bool readOnly_ = false;
  bool inTransaction_ = false;
  bool tablesLoaded_ = false;
  bool streamedConnected_ = false;
  std::vector<String> tables_;
  std::vector<TDBDataSet*> dataSets_;
  // A reader connection: whose datasets it serves and which file it opened.
  bool reader_ = false;
  const void* readerKey_ = nullptr;
  String readerFile_;
  bool wal_ = false;
  bool inView_ = false;
  sqlite3* probe_ = nullptr;
  uint64_t readNumber_ = 0;
  int64_t readStamp_ = -1;  // commitStamp() when the current read began
};

class TSession : public TComponent {
  QM_CLASS(TSession, TComponent)
public:
  explicit TSession(TComponent* owner);
  ~TSession() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  String SessionName() const { return sessionName_; }
  void SetSessionName(const String& v) { sessionName_ = v; }
  bool Active = true;
  bool KeepConnections = true;
  // How long a statement waits for another process's lock before it fails.
  int LockWaitMs = 5000;

  // Aliases: those of the configuration file plus those added at run time.
  void GetAliasNames(TStrings* list);
  void GetDatabaseNames(TStrings* list);  // aliases and open databases
  bool IsAlias(std::string_view name);
  void AddAlias(const String& name, const String& file);  // for this run only
  void DeleteAlias(const String& name);
  String AliasFile(std::string_view alias);  // "" when unknown
  // Re-reads the configuration file (its path is read again too).
  void ReloadConfig();
  static String ConfigPath();
  // The file a database name stands for; EDatabaseError naming it when unknown.
  String ResolveDatabaseFile(std::string_view databaseName);

  void GetTableNames(const String& databaseName, const String& pattern, bool extensions,
                     bool systemTables, TStrings* list);
  void GetFieldNames(const String& databaseName, const String& tableName, TStrings* list);
  void GetIndexNames(const String& databaseName, const String& tableName, TStrings* list);

  // Databases: a named TDatabase component, or one made for the name and freed when its last
  // dataset closes.
  int DatabaseCount() const { return int(databases_.size()); }
  TDatabase* Databases(int i) const { return databases_.at(size_t(i)); }
  TDatabase* FindDatabase(std::string_view name) const;
  // The connections made for readers alone (OpenDatabaseForReading).
  int ReaderCount() const { return int(readers_.size()); }
  TDatabase* Readers(int i) const { return readers_.at(size_t(i)); }
  TDatabase* OpenDatabase(const String& name);
  // For a dataset that only reads (a report's): a connection of its reader's own (the dataset's
  // owner) to the file the name stands for, shared by that reader's datasets only, so a view of
  // the books can be held for them (TDatabase::BeginView) and none of their statements keeps the
  // program's lists in an old snapshot. The program's own file is opened as the program opens it
  // (its journal mode kept), any other file read-only.
  TDatabase* OpenDatabaseForReading(const String& name, const void* reader = nullptr);
  void CloseDatabase(TDatabase* db);
  void DropConnections();
  void Close();

  void RegisterDatabase(TDatabase* db);
  void UnregisterDatabase(TDatabase* db);

private:
  void loadConfig();
  // A database of this session's own, opened at once; forgotten again when it cannot open.
  TDatabase* openTemporary(const String& name, bool readOnly);
  // Whether the file is the one the program writes (a connection open for writing, or the
  // alias "Quillmere").
  bool programFile(const String& file);
  String sessionName_;
  bool configLoaded_ = false;
  String configError_;  // why the configuration could not be read; raised on every use
  std::vector<std::pair<String, String>> aliases_;
  std::vector<std::pair<String, String>> runtimeAliases_;
  std::vector<TDatabase*> databases_;
  std::vector<TDatabase*> readers_;
};

// The default session ("Default").
TSession* Session();
// A session by name ("" and "Default" give the default); nullptr when there is none.
TSession* FindSession(std::string_view name);
// The named session, created when absent.
TSession* OpenSession(const String& name);
void GetSessionNames(TStrings* list);

// SQL as SQLite takes it: table names written as files ("Customer.DB", 'Product.db') become
// the stored table names. Unknown names are left as written.
String MapTableNamesInSQL(const String& sql, TDatabase* db);
// The statement without the ORDER BY that ends it at its top level, which does not change how
// many rows it gives (so counting them need not sort); kept whole when a LIMIT or OFFSET
// follows it or the text is anything but plainly one statement.
String WithoutFinalOrderBy(const String& sql);
