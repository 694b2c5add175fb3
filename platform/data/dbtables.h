#pragma once
// Tables and queries on a database of the session.

#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/session.h"

struct sqlite3_stmt;

// A dataset on a database named by alias or folder.
class TDBDataSet : public TDataSet {
  QM_CLASS(TDBDataSet, TDataSet)
public:
  explicit TDBDataSet(TComponent* owner);
  ~TDBDataSet() override;
  String DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const String& v);
  String SessionName() const { return sessionName_; }
  void SetSessionName(const String& v);
  // The open database (opened on demand).
  TDatabase* Database() const { return database_; }
  TDatabase* OpenDatabase();
  void CloseDatabase();
  TSession* DBSession() const;
  // A dataset that only reads, as a report's are: each statement it prepares must pass the
  // database's read-only test (TDatabase::PrepareReading), it posts and deletes nothing, and a
  // database it names that is not the program's own is opened read-only. Not a stored
  // property, so no file can turn it off.
  bool ReadOnlyStatements() const { return readOnlyStatements_; }
  void SetReadOnlyStatements(bool v);

  // For TDatabase::BeginView: which read of the connection the rows came from, whether the
  // statement would be bound to the same values again, and letting go of the statement (the
  // dataset reads again right after).
  uint64_t RowsRead() const { return rowsRead_; }
  virtual bool StatementCurrent() { return true; }
  void LetStatementGo() { InternalClose(); }

protected:
  // What refusals call the dataset: "Query 'Query1'".
  String StatementOwnerName() const;
  bool readOnlyStatements_ = false;
  void ReleaseResources() override;
  // A connection inside a step of its own cannot close, prepare or run a statement (EDatabaseBusy).
  void CheckStatementFree() override;
  String databaseName_, sessionName_;
  TDatabase* database_ = nullptr;
  // The last row count taken in the database, and what it was taken over.
  String countMemo_;
  int countMemoRows_ = -1;
  uint64_t rowsRead_ = 0;
};

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

class TTable : public TDBDataSet {
  QM_CLASS(TTable, TDBDataSet)
public:
  explicit TTable(TComponent* owner);
  ~TTable() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  String TableName() const { return tableName_; }
  void SetTableName(const String& v);
  // The stored table name (after opening or resolving).
  String StoredTableName();
  TTableType TableType = ttDefault;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool Exclusive = false;
  bool Exists();

  // Order: a named index ("" = the primary key) or the fields of one (";"-separated).
  String IndexName() const { return indexName_; }
  void SetIndexName(const String& v);
  String IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const String& v);
  TIndexDefs& IndexDefs() { return *indexDefs_; }
  void GetIndexNames(TStrings* list);
  int IndexFieldCount();
  TField* IndexFields(int i);

  // Master/detail: only rows whose link fields (the order's leading fields) equal the master
  // fields of the master's current row; a new row takes those values.
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* s);
  String MasterFields() const { return masterFields_; }
  void SetMasterFields(const String& v);

  bool CanModify() const override;
  TDataSource* DataSource() const override { return MasterSource(); }
  void EmptyTable();
  // Finds the row whose order fields equal values (in order); false leaves the cursor.
  bool FindKey(const std::vector<String>& values);
  void FindNearest(const std::vector<String>& values);

  void Notification(TComponent* c, TOperation op) override;

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool FetchRow(TRowWriter& row, int64_t& key) override;
  void InternalPost(std::vector<TDataCell>& cells, int64_t& key, bool inserting) override;
  void InternalDelete(int64_t key) override;
  void InternalInitRecord(std::vector<TDataCell>& cells) override;
  void MasterChanged() override;
  void FilterChanged() override;
  void UpdateIndexDefs() override;
  void PlacePostedRow(int64_t key) override;
  int CountRows() override;

private:
  class MasterLink;
  std::vector<String> whereClauses();
  std::vector<TDataCell> masterCells();
  String orderFieldsList();
  String buildSelect(bool rowidOnly);
  void loadDefs();
  std::vector<String> linkFields();
  void readRow(sqlite3_stmt* st, std::vector<TDataCell>& cells, int first);
  String tableName_, storedName_, indexName_, indexFieldNames_, masterFields_;
  bool readOnly_ = false;
  std::unique_ptr<TIndexDefs> indexDefs_;
  std::unique_ptr<MasterLink> masterLink_;
  TStatement stmt_{this};
  std::vector<String> columnNames_;
  std::vector<TFieldType> columnTypes_;
  std::vector<String> defaults_;
  std::vector<String> masterValues_;
};

class TQuery : public TDBDataSet {
  QM_CLASS(TQuery, TDBDataSet)
public:
  explicit TQuery(TComponent* owner);
  ~TQuery() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  // Changing the text re-derives Params from its ":name" markers, keeping values by name.
  TStrings* SQL() const { return sql_.get(); }
  void SetSQL(TStrings* v) { sql_->Assign(v); }
  String Text() const;
  TParams* Params() const { return params_.get(); }
  void SetParams(TParams* v);
  TParam* ParamByName(std::string_view name) const { return params_->ParamByName(name); }
  int ParamCount() const { return params_->Count(); }
  bool ParamCheck = true;
  // The master source: parameters without a value take the master's same-named fields.
  TDataSource* DataSource() const override;
  void SetDataSource(TDataSource* s);
  bool RequestLive = false;
  bool UniDirectional = false;
  bool Constrained = false;

  void Prepare();
  void UnPrepare();
  bool Prepared() const { return bool(stmt_); }
  // Runs a statement without a result set.
  void ExecSQL();
  int RowsAffected() const { return rowsAffected_; }

  void Notification(TComponent* c, TOperation op) override;

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool FetchRow(TRowWriter& row, int64_t& key) override;
  void MasterChanged() override;
  void FilterChanged() override;
  int CountRows() override;

public:
  bool StatementCurrent() override;

private:
  class MasterLink;
  // What a placeholder of the statement is bound to: a parameter's or the master field's value,
  // typed as it is converted when bound.
  struct TBinding {
    TFieldType Type;
    TDataCell Value;
    String Name;
  };
  std::vector<TBinding> bindings(sqlite3_stmt* st);
  void sqlChanged();
  String statementText(TDatabase* db, bool filtered, bool unordered = false);
  void bindParams(sqlite3_stmt* st);
  void prepareStatement(bool forOpen);
  std::unique_ptr<TStringList> sql_;
  std::unique_ptr<TParams> params_;
  std::unique_ptr<MasterLink> masterLink_;
  TStatement stmt_{this};
  int rowsAffected_ = -1;
  int64_t rowNo_ = 0;
  bool havePending_ = false;
  bool exhausted_ = false;  // every row read and the statement reset
  std::vector<TFieldType> columnTypes_;
  std::vector<TBinding> bound_;  // what the open statement was bound to
};
