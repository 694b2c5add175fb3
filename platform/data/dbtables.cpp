#include "platform/data/dbtables.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

String quoteIdent(std::string_view s) {
  String r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::vector<String> splitFields(std::string_view s) {
  std::vector<String> out;
  for (String& p : SplitString(s, ';')) {
    String t = Trim(p);
    if (!t.empty()) out.push_back(t);
  }
  return out;
}


// The field type a declared column type stands for.
TFieldType declToFieldType(const String& declIn, bool integerKey, int& size) {
  String decl = UpperCase(Trim(declIn));
  size = 0;
  size_t paren = decl.find('(');
  String base = Trim(paren == String::npos ? decl : decl.substr(0, paren));
  if (paren != String::npos) size = StrToIntDef(Trim(decl.substr(paren + 1, decl.find(')') - paren - 1)), 0);
  if (integerKey) return ftAutoInc;
  auto has = [&](const char* w) { return base.find(w) != String::npos; };
  if (has("GRAPHIC")) return ftGraphic;
  if (has("MEMO")) return ftMemo;
  if (has("MONEY") || has("CURRENCY")) return ftCurrency;
  if (has("BOOL") || has("LOGICAL")) return ftBoolean;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("SMALLINT")) return ftSmallint;
  if (has("WORD")) return ftWord;
  if (has("BIGINT") || has("LARGEINT")) return ftLargeint;
  if (has("INT")) return ftInteger;
  if (has("CHAR") || has("TEXT") || has("CLOB") || has("STRING")) {
    if (size <= 0) size = 255;
    return ftString;
  }
  if (has("BLOB") || has("BINARY")) return ftBlob;
  if (has("BYTES")) return ftBytes;
  if (has("BCD") || has("DECIMAL") || has("NUMERIC")) return ftFloat;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  return ftUnknown;
}

struct ColumnInfo {
  String name;
  TFieldType type = ftUnknown;
  int size = 0;
  bool required = false;
  String dflt;
};

std::vector<ColumnInfo> tableColumns(TDatabase* db, const String& table) {
  std::vector<ColumnInfo> cols;
  TStatement stmt(db);
  String q = "PRAGMA table_info(" + quoteIdent(table) + ")";
  db->CheckResult(stmt.Prepare(db->Handle(), q.c_str()), "Reading table " + table);
  sqlite3_stmt* st = stmt.Handle();
  struct Raw { String name, decl, dflt; bool notnull; int pk; };
  std::vector<Raw> raw;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    auto text = [&](int i) {
      const unsigned char* p = sqlite3_column_text(st, i);
      return p ? String(reinterpret_cast<const char*>(p)) : String();
    };
    raw.push_back({text(1), text(2), text(4), sqlite3_column_int(st, 3) != 0, sqlite3_column_int(st, 5)});
  }
  stmt.Finalize();
  db->CheckResult(rc, "Reading table " + table);
  int pkCount = 0;
  for (auto& r : raw) pkCount += r.pk > 0;
  for (auto& r : raw) {
    ColumnInfo c;
    c.name = r.name;
    bool integerKey = pkCount == 1 && r.pk == 1 && SameText(Trim(r.decl), "INTEGER");
    c.type = declToFieldType(r.decl, integerKey, c.size);
    if (c.type == ftUnknown) c.type = ftString, c.size = 255;
    c.required = r.notnull && !integerKey;
    c.dflt = r.dflt;
    cols.push_back(c);
  }
  return cols;
}

TDataCell defaultCell(const String& dflt, TFieldType type) {
  String d = Trim(dflt);
  if (d.empty() || SameText(d, "NULL")) return {};
  if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'') {
    String body;
    for (size_t i = 1; i + 1 < d.size(); ++i) {
      body += d[i];
      if (d[i] == '\'' && d[i + 1] == '\'') ++i;
    }
    return TDataCell::FromText(body);
  }
  int64_t n;
  if (TryStrToInt64(d, n)) {
    if (type == ftFloat || type == ftCurrency) return TDataCell::FromReal(double(n));
    return TDataCell::FromInt(n);
  }
  double f;
  if (TryStrToFloat(d, f, InvariantFormatSettings(), false)) return TDataCell::FromReal(f);
  return {};
}

// Hands a column's value to sink by its stored kind; in a real column a whole number stays a real
// (a SUM of whole amounts, say). One value read per cell: the connections are opened without
// mutexes, so the column's value object may be read directly (three column calls per cell cost
// more than the copy).
template <class Sink>
[[gnu::always_inline]] inline void readColumn(sqlite3_stmt* st, int col, Sink& sink, bool real = false) {
  sqlite3_value* v = sqlite3_column_value(st, col);
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      if (real) sink.Real(double(sqlite3_value_int64(v)));
      else sink.Int(sqlite3_value_int64(v));
      break;
    case SQLITE_FLOAT: sink.Real(sqlite3_value_double(v)); break;
    case SQLITE_TEXT: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      sink.Text(p ? p : "", size_t(sqlite3_value_bytes(v)));
      break;
    }
    case SQLITE_BLOB: {
      const char* p = static_cast<const char*>(sqlite3_value_blob(v));
      sink.Blob(p ? p : "", size_t(sqlite3_value_bytes(v)));
      break;
    }
    default: sink.Null(); break;
  }
}

// Takes a column's value into one cell (a fetched row takes it straight into a TRowWriter).
struct CellSink {
  TDataCell& c;
  void Int(int64_t v) { c.kind = TDataCell::Int; c.i = v; }
  void Real(double v) { c.kind = TDataCell::Real; c.d = v; }
  void Text(const char* p, size_t n) { c.kind = TDataCell::Text; c.s.assign(p, n); }
  void Blob(const char* p, size_t n) { c.kind = TDataCell::Blob; c.s.assign(p, n); }
  void Null() { c.kind = TDataCell::Null; c.s.clear(); }
};

void bindRaw(sqlite3_stmt* st, int i, const TDataCell& c) {
  switch (c.kind) {
    case TDataCell::Null: sqlite3_bind_null(st, i); break;
    case TDataCell::Int: sqlite3_bind_int64(st, i, c.i); break;
    case TDataCell::Real: sqlite3_bind_double(st, i, c.d); break;
    case TDataCell::Text: sqlite3_bind_text(st, i, c.s.data(), int(c.s.size()), SQLITE_TRANSIENT); break;
    case TDataCell::Blob: sqlite3_bind_blob(st, i, c.s.data(), int(c.s.size()), SQLITE_TRANSIENT); break;
  }
}

bool looksIsoDate(const String& s) {
  return s.size() >= 10 && s[4] == '-' && s[7] == '-' && std::isdigit(static_cast<unsigned char>(s[0]));
}

// Binds a parameter value converted to its declared type: numbers of F and C parameters as
// doubles (so that "x / 100" divides as reals), dates as stored dates.
void bindTyped(sqlite3_stmt* st, int i, TFieldType type, const TDataCell& c, const String& name) {
  if (c.IsNull()) {
    sqlite3_bind_null(st, i);
    return;
  }
  auto badValue = [&]() {
    throw EDatabaseError(Format("Invalid value '%s' for parameter '%s'", {c.s, name}));
  };
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftBoolean: {
      if (c.kind == TDataCell::Int) sqlite3_bind_int64(st, i, c.i);
      else if (c.kind == TDataCell::Real) sqlite3_bind_int64(st, i, Round(c.d));
      else {
        int64_t n;
        double f;
        if (TryStrToInt64(Trim(c.s), n)) sqlite3_bind_int64(st, i, n);
        else if (TryStrToFloat(Trim(c.s), f, FormatSettings(), false)) sqlite3_bind_int64(st, i, Round(f));
        else badValue();
      }
      return;
    }
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
      if (c.kind == TDataCell::Int) sqlite3_bind_double(st, i, double(c.i));
      else if (c.kind == TDataCell::Real) sqlite3_bind_double(st, i, c.d);
      else {
        double f;
        if (TryStrToFloat(Trim(c.s), f, FormatSettings(), false) ||
            TryStrToFloat(Trim(c.s), f, InvariantFormatSettings(), false))
          sqlite3_bind_double(st, i, f);
        else badValue();
      }
      return;
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: {
      TFieldType t = type == ftTimeStamp ? ftDateTime : type;
      TDateTime d = 0;
      if (c.kind == TDataCell::Int) d = double(c.i);
      else if (c.kind == TDataCell::Real) d = c.d;
      else if (looksIsoDate(c.s)) d = StoreTextToDate(c.s);
      else if (!TryStrToDateTime(c.s, d)) badValue();
      String text = DateToStoreText(t == ftDate ? std::trunc(d) : d, t);
      sqlite3_bind_text(st, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
      return;
    }
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftGuid: {
      if (c.kind == TDataCell::Int) {
        String t = IntToStr(c.i);
        sqlite3_bind_text(st, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
      } else if (c.kind == TDataCell::Real) {
        String t = FloatToStr(c.d, InvariantFormatSettings());
        sqlite3_bind_text(st, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_text(st, i, c.s.data(), int(c.s.size()), SQLITE_TRANSIENT);
      }
      return;
    }
    default: bindRaw(st, i, c);
  }
}

// A statement's text without the semicolons and blanks at its end.
String withoutEnd(String sql) {
  while (!sql.empty() && (sql.back() == ';' || std::isspace(static_cast<unsigned char>(sql.back())))) sql.pop_back();
  return sql;
}

int64_t dataVersion(sqlite3* h) {
  TStatement st;
  int64_t v = -1;
  if (st.Prepare(h, "PRAGMA data_version") == SQLITE_OK && st.Step() == SQLITE_ROW) v = sqlite3_column_int64(st.Handle(), 0);
  return v;
}

// The single number a counting statement gives; -1 when it cannot run or would write (the
// caller then reads the rows instead). While the dataset stays open, the same statement with
// the same values over an unchanged database (no change by this connection, no commit by
// another that it has seen) gives the count it gave last time without counting again: a run
// that reads its rows twice counts once.
int countInDatabase(TDatabase* db, const String& sql, const std::function<void(sqlite3_stmt*)>& bind, String& memo,
                    int& memoCount) {
  sqlite3* h = db->Handle();
  TStatement stmt(db);
  int n = -1;
  if (stmt.Prepare(h, sql.c_str(), int(sql.size())) == SQLITE_OK && stmt && sqlite3_stmt_readonly(stmt.Handle())) {
    sqlite3_stmt* st = stmt.Handle();
    try {
      bind(st);
      String key;
      if (char* ex = sqlite3_expanded_sql(st)) {
        key = String(ex) + '\x01' + IntToStr(sqlite3_total_changes64(h)) + '\x01' + IntToStr(dataVersion(h));
        sqlite3_free(ex);
      }
      if (!key.empty() && key == memo) {
        n = memoCount;
      } else if (int rc = stmt.Step(); rc == SQLITE_ROW) {
        n = int(sqlite3_column_int64(st, 0));
        memo = key;
        memoCount = n;
      } else if ((rc & 0xff) == SQLITE_INTERRUPT) {
        // Cancelled: reading the rows instead would only make the user cancel again.
        stmt.Finalize();
        db->RaiseError(rc, "Counting rows");
      }
    } catch (const EDatabaseCancelled&) {
      throw;
    } catch (const Exception&) {
      n = -1;
    }
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------------- TDBDataSet

QM_DEFINE_CLASS(TDBDataSet) {
  d.Str("DatabaseName", &TDBDataSet::DatabaseName, &TDBDataSet::SetDatabaseName);
  d.Str("SessionName", &TDBDataSet::SessionName, &TDBDataSet::SetSessionName);
}

TDBDataSet::TDBDataSet(TComponent* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() = default;

void TDBDataSet::SetDatabaseName(const String& v) {
  if (v == databaseName_) return;
  CheckInactive();
  databaseName_ = v;
  FieldDefs().Clear();
  FieldDefs().Updated = false;
}

void TDBDataSet::SetSessionName(const String& v) {
  CheckInactive();
  sessionName_ = v;
}

TSession* TDBDataSet::DBSession() const {
  TSession* s = FindSession(sessionName_);
  if (!s) throw EDatabaseError(Format("Session '%s' not found", {sessionName_}));
  return s;
}

void TDBDataSet::SetReadOnlyStatements(bool v) {
  if (v == readOnlyStatements_) return;
  CheckInactive();
  // The connection was chosen for the old rule.
  CloseDatabase();
  readOnlyStatements_ = v;
}

String TDBDataSet::StatementOwnerName() const {
  String kind = InheritsFrom(TTable::StaticClass()) ? "Table" : "Query";
  return Name().empty() ? kind : kind + " '" + Name() + "'";
}

TDatabase* TDBDataSet::OpenDatabase() {
  if (database_ && database_->Connected()) return database_;
  if (database_) CloseDatabase();
  if (Trim(databaseName_).empty()) DatabaseError("No database name given");
  // A report's datasets read through a connection of their report's own.
  TDatabase* db = readOnlyStatements_ ? DBSession()->OpenDatabaseForReading(databaseName_, Owner())
                                      : DBSession()->OpenDatabase(databaseName_);
  db->AttachDataSet(this);
  database_ = db;
  return db;
}

void TDBDataSet::CloseDatabase() {
  if (!database_) return;
  TDatabase* db = database_;
  database_ = nullptr;
  db->DetachDataSet(this);
}

void TDBDataSet::ReleaseResources() {
  // A count is remembered while the dataset stays open.
  countMemo_.clear();
  CloseDatabase();
}

void TDBDataSet::CheckStatementFree() {
  if (database_ && database_->Connected()) CheckConnectionFree(database_->Handle());
}

// ---------------------------------------------------------------- TTable

// Follows the master's cursor.
class TTable::MasterLink : public TDataLink {
public:
  explicit MasterLink(TTable* t) : table_(t) {}

protected:
  void ActiveChanged() override { table_->MasterChanged(); }
  void DataSetChanged() override { table_->MasterChanged(); }
  void DataSetScrolled(int) override { table_->MasterChanged(); }
  void RecordChanged(TField*) override { table_->MasterChanged(); }

private:
  TTable* table_;
};

static const TEnumInfo& tableTypeEnum() {
  static const TEnumInfo e{"TTableType", {"ttDefault", "ttParadox", "ttDBase", "ttFoxPro", "ttASCII"}, 0};
  return e;
}

QM_DEFINE_CLASS(TTable) {
  d.Bool("Exclusive", &TTable::Exclusive, false);
  d.Str("IndexFieldNames", &TTable::IndexFieldNames, &TTable::SetIndexFieldNames);
  d.Str("IndexName", &TTable::IndexName, &TTable::SetIndexName);
  d.Str("MasterFields", &TTable::MasterFields, &TTable::SetMasterFields);
  d.Obj<TDataSource>("MasterSource", &TTable::MasterSource, &TTable::SetMasterSource);
  d.Bool("ReadOnly", &TTable::ReadOnly, &TTable::SetReadOnly, false);
  d.Str("TableName", &TTable::TableName, &TTable::SetTableName);
  d.Enum("TableType", &TTable::TableType, tableTypeEnum(), 0);
}

TTable::TTable(TComponent* owner)
    : TDBDataSet(owner), indexDefs_(std::make_unique<TIndexDefs>(this)), masterLink_(std::make_unique<MasterLink>(this)) {}

TTable::~TTable() = default;

void TTable::BeforeDestruction() {
  masterLink_->SetDataSource(nullptr);
  TDBDataSet::BeforeDestruction();
  stmt_.Discard();
  CloseDatabase();
}

void TTable::SetTableName(const String& v) {
  if (v == tableName_) return;
  CheckInactive();
  tableName_ = v;
  storedName_.clear();
  FieldDefs().Clear();
  FieldDefs().Updated = false;
  indexDefs_->Clear();
  indexDefs_->Updated = false;
}

String TTable::StoredTableName() {
  if (!storedName_.empty()) return storedName_;
  bool opened = !database_;
  TDatabase* db = OpenDatabase();
  String t = db->ResolveTableName(tableName_);
  if (opened && !Active()) CloseDatabase();
  if (t.empty())
    DatabaseError(Format("Table '%s' does not exist in database '%s'", {tableName_, databaseName_}));
  storedName_ = t;
  return t;
}

bool TTable::Exists() {
  try {
    storedName_.clear();
    StoredTableName();
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

void TTable::SetReadOnly(bool v) {
  CheckInactive();
  readOnly_ = v;
}

bool TTable::CanModify() const { return !readOnly_ && !readOnlyStatements_ && Active(); }

void TTable::SetIndexName(const String& v) {
  if (v == indexName_ && indexFieldNames_.empty()) return;
  indexName_ = v;
  indexFieldNames_.clear();
  if (Active()) Refresh();
}

void TTable::SetIndexFieldNames(const String& v) {
  if (v == indexFieldNames_ && indexName_.empty()) return;
  indexFieldNames_ = v;
  indexName_.clear();
  if (Active()) Refresh();
}

TDataSource* TTable::MasterSource() const { return masterLink_->DataSource(); }

void TTable::SetMasterSource(TDataSource* s) {
  if (s == MasterSource()) return;
  if (s && s->IsLinkedTo(this)) DatabaseError("Circular datalinks are not allowed");
  if (TDataSource* old = MasterSource()) old->RemoveFreeNotification(this);
  masterLink_->SetDataSource(s);
  if (s) s->FreeNotification(this);
  if (Active()) MasterChanged();
}

void TTable::SetMasterFields(const String& v) {
  masterFields_ = v;
  if (Active()) MasterChanged();
}

void TTable::Notification(TComponent* c, TOperation op) {
  TDBDataSet::Notification(c, op);
  if (op == opRemove && masterLink_ && c == masterLink_->DataSource()) masterLink_->SetDataSource(nullptr);
}

void TTable::loadDefs() {
  TDatabase* db = OpenDatabase();
  if (storedName_.empty()) {
    storedName_ = db->ResolveTableName(tableName_);
    if (storedName_.empty()) {
      if (Trim(tableName_).empty()) DatabaseError("No table name given");
      DatabaseError(Format("Table '%s' does not exist in database '%s'", {tableName_, databaseName_}));
    }
  }
  std::vector<ColumnInfo> cols = tableColumns(db, storedName_);
  FieldDefs().BeginUpdate();
  FieldDefs().Clear();
  columnNames_.clear();
  columnTypes_.clear();
  defaults_.clear();
  for (auto& c : cols) {
    TFieldDef* d = FieldDefs().Add(c.name, c.type, IsTextFieldType(c.type) && c.type != ftMemo ? c.size : 0, c.required);
    d->ReadOnly = c.type == ftAutoInc;
    columnNames_.push_back(c.name);
    columnTypes_.push_back(c.type);
    defaults_.push_back(c.dflt);
  }
  FieldDefs().EndUpdate();
  FieldDefs().Updated = true;
}

void TTable::UpdateIndexDefs() {
  bool opened = !database_;
  TDatabase* db = OpenDatabase();
  try {
    StoredTableName();
    if (columnNames_.empty()) loadDefs();
    indexDefs_->BeginUpdate();
    indexDefs_->Clear();
    for (size_t i = 0; i < columnTypes_.size(); ++i)
      if (columnTypes_[i] == ftAutoInc) indexDefs_->Add("", columnNames_[i], {ixPrimary, ixUnique});
    TStatement stmt(this);
    String q = "PRAGMA index_list(" + quoteIdent(storedName_) + ")";
    db->CheckResult(stmt.Prepare(db->Handle(), q.c_str()), "Reading indexes");
    sqlite3_stmt* st = stmt.Handle();
    struct Idx { String name; bool unique; String origin; };
    std::vector<Idx> list;
    while (stmt.Step() == SQLITE_ROW) {
      auto text = [&](int i) {
        const unsigned char* p = sqlite3_column_text(st, i);
        return p ? String(reinterpret_cast<const char*>(p)) : String();
      };
      list.push_back({text(1), sqlite3_column_int(st, 2) != 0, text(3)});
    }
    stmt.Finalize();
    std::reverse(list.begin(), list.end());
    for (auto& ix : list) {
      String q2 = "PRAGMA index_xinfo(" + quoteIdent(ix.name) + ")";
      db->CheckResult(stmt.Prepare(db->Handle(), q2.c_str()), "Reading indexes");
      st = stmt.Handle();
      String fields;
      bool nocase = true, desc = false, anyText = false;
      while (stmt.Step() == SQLITE_ROW) {
        if (sqlite3_column_int(st, 5) == 0) continue;  // not a key column
        const unsigned char* n = sqlite3_column_text(st, 2);
        if (!n) continue;
        if (!fields.empty()) fields += ';';
        fields += reinterpret_cast<const char*>(n);
        const unsigned char* coll = sqlite3_column_text(st, 4);
        bool text = false;
        for (size_t i = 0; i < columnNames_.size(); ++i)
          if (SameText(columnNames_[i], reinterpret_cast<const char*>(n))) text = IsTextFieldType(columnTypes_[i]);
        if (text) {
          anyText = true;
          if (!coll || !SameText(reinterpret_cast<const char*>(coll), "NOCASE")) nocase = false;
        }
        if (sqlite3_column_int(st, 3)) desc = true;
      }
      stmt.Finalize();
      TIndexOptions opts;
      if (ix.unique) opts.Include(ixUnique);
      if (ix.origin == "pk") opts.Include(ixPrimary);
      if (anyText && nocase) opts.Include(ixCaseInsensitive);
      if (desc) opts.Include(ixDescending);
      // Index names are per database in SQLite; ours are stored as "Table.Name".
      String name = ix.name;
      if (StartsText(storedName_ + ".", name)) name = name.substr(storedName_.size() + 1);
      indexDefs_->Add(ix.origin == "pk" ? String() : name, fields, opts);
    }
    indexDefs_->EndUpdate();
  } catch (...) {
    indexDefs_->EndUpdate();
    if (opened && !Active()) CloseDatabase();
    throw;
  }
  if (opened && !Active()) CloseDatabase();
}

void TTable::GetIndexNames(TStrings* list) {
  indexDefs_->Update();
  list->BeginUpdate();
  list->Clear();
  for (int i = 0; i < indexDefs_->Count(); ++i)
    if (!indexDefs_->Items(i)->Name.empty()) list->Add(indexDefs_->Items(i)->Name);
  list->EndUpdate();
}

// The order's fields: IndexFieldNames, the named index's fields or the primary key.
String TTable::orderFieldsList() {
  if (!indexFieldNames_.empty()) return indexFieldNames_;
  if (!indexName_.empty()) {
    if (!indexDefs_->Updated) indexDefs_->Update();
    int i = indexDefs_->IndexOf(indexName_);
    if (i < 0) DatabaseError(Format("Index '%s' not found on table '%s'", {indexName_, tableName_}));
    return indexDefs_->Items(i)->Fields;
  }
  for (size_t i = 0; i < columnTypes_.size(); ++i)
    if (columnTypes_[i] == ftAutoInc) return columnNames_[i];
  return {};
}

int TTable::IndexFieldCount() { return int(splitFields(orderFieldsList()).size()); }

TField* TTable::IndexFields(int i) {
  auto f = splitFields(orderFieldsList());
  if (i < 0 || i >= int(f.size())) return nullptr;
  return FindField(f[size_t(i)]);
}

std::vector<String> TTable::linkFields() {
  std::vector<String> master = splitFields(masterFields_);
  std::vector<String> order = splitFields(orderFieldsList());
  if (order.size() >= master.size()) order.resize(master.size());
  else order = master;
  return order;
}

// The master link's conditions (one "?" each, bound to masterCells) and the filter's.
std::vector<String> TTable::whereClauses() {
  std::vector<String> where;
  if (MasterSource() && MasterSource()->DataSet() && MasterSource()->DataSet()->Active() && !masterFields_.empty())
    for (auto& f : linkFields()) {
      bool known = false;
      for (auto& c : columnNames_) known = known || SameText(c, f);
      if (!known) DatabaseError(Format("Field '%s' not found", {f}));
      where.push_back(quoteIdent(f) + " = ?");
    }
  String filter = FilterSQL();
  if (!filter.empty()) where.push_back("(" + filter + ")");
  return where;
}

std::vector<TDataCell> TTable::masterCells() {
  std::vector<TDataCell> cells;
  TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
  if (master && master->Active() && !masterFields_.empty())
    for (auto& mf : splitFields(masterFields_)) {
      TField* f = master->FieldByName(mf);
      cells.push_back(master->State() == dsInsert || master->IsEmpty() ? TDataCell{} : f->Cell());
    }
  return cells;
}

String TTable::buildSelect(bool rowidOnly) {
  String sql = "SELECT rowid";
  if (!rowidOnly)
    for (auto& c : columnNames_) sql += ", " + quoteIdent(c);
  sql += " FROM " + quoteIdent(storedName_);
  std::vector<String> where = whereClauses();
  for (size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
  String order;
  bool desc = false;
  if (indexFieldNames_.empty() && !indexName_.empty()) {
    int i = indexDefs_->IndexOf(indexName_);
    desc = i >= 0 && indexDefs_->Items(i)->Options.Contains(ixDescending);
  }
  for (auto& f : splitFields(orderFieldsList())) {
    int col = -1;
    for (size_t i = 0; i < columnNames_.size(); ++i)
      if (SameText(columnNames_[i], f)) col = int(i);
    if (col < 0) DatabaseError(Format("Field '%s' not found", {f}));
    if (!order.empty()) order += ", ";
    order += quoteIdent(columnNames_[size_t(col)]);
    // Names and descriptions sort ignoring case.
    if (IsTextFieldType(columnTypes_[size_t(col)])) order += " COLLATE NOCASE";
    if (desc) order += " DESC";
  }
  if (!order.empty()) order += ", ";
  order += desc ? "rowid DESC" : "rowid";
  // The rowids alone are for counting, which needs no order.
  return rowidOnly ? sql : sql + " ORDER BY " + order;
}

void TTable::InternalOpen() {
  if (Trim(tableName_).empty()) DatabaseError("No table name given");
  loadDefs();
  if (defsOnly_) return;
  if (!indexName_.empty() && !indexDefs_->Updated) indexDefs_->Update();
  masterValues_.clear();
  std::vector<TDataCell> masterCells;
  TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
  if (master && master->Active() && !masterFields_.empty()) {
    for (auto& mf : splitFields(masterFields_)) {
      TField* f = master->FieldByName(mf);
      TDataCell c = master->State() == dsInsert || master->IsEmpty() ? TDataCell{} : f->Cell();
      masterCells.push_back(c);
      masterValues_.push_back(c.IsNull() ? String("\x01null") : IntToStr(c.kind) + ":" + c.s + IntToStr(c.i) + FloatToStr(c.d));
    }
  }
  String sql = buildSelect(false);
  TDatabase* db = database_;
  stmt_.Finalize();
  if (readOnlyStatements_) {
    // The filter is the file's text inside our statement.
    db->PrepareReading(stmt_, sql, StatementOwnerName());
  } else {
    int rc = stmt_.Prepare(db->Handle(), sql.c_str(), int(sql.size()));
    if (rc != SQLITE_OK) {
      stmt_.Finalize();
      db->RaiseError(rc, "Opening table " + tableName_);
    }
  }
  for (size_t i = 0; i < masterCells.size(); ++i) bindRaw(stmt_.Handle(), int(i) + 1, masterCells[i]);
  // Its first step follows at once.
  rowsRead_ = db->ReadStarting();
}

int TTable::CountRows() {
  if (!stmt_ || !database_) return -1;
  std::vector<TDataCell> master = masterCells();
  return countInDatabase(
      database_, "SELECT COUNT(*) FROM (" + buildSelect(true) + ")",
      [&](sqlite3_stmt* st) {
        for (size_t i = 0; i < master.size(); ++i) bindRaw(st, int(i) + 1, master[i]);
      },
      countMemo_, countMemoRows_);
}

void TTable::InternalClose() { stmt_.Finalize(); }

bool TTable::FetchRow(TRowWriter& row, int64_t& key) {
  if (!stmt_) return false;
  int rc = stmt_.Step();
  if (rc == SQLITE_DONE) {
    // Every row is read: the statement goes, and with it this connection's read snapshot.
    stmt_.Finalize();
    return false;
  }
  if (rc != SQLITE_ROW) database_->RaiseError(rc, "Reading table " + tableName_);
  sqlite3_stmt* st = stmt_.Handle();
  key = sqlite3_column_int64(st, 0);
  size_t n = columnNames_.size();
  row.Begin(int(n));
  for (size_t i = 0; i < n; ++i) readColumn(st, int(i) + 1, row);
  return true;
}

void TTable::InternalInitRecord(std::vector<TDataCell>& cells) {
  cells.assign(columnNames_.size(), TDataCell{});
  for (size_t i = 0; i < columnNames_.size(); ++i) cells[i] = defaultCell(defaults_[i], columnTypes_[i]);
  TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
  if (master && master->Active() && !masterFields_.empty() && !master->IsEmpty() && master->State() != dsInsert) {
    auto mf = splitFields(masterFields_);
    auto lf = linkFields();
    for (size_t k = 0; k < mf.size() && k < lf.size(); ++k)
      for (size_t i = 0; i < columnNames_.size(); ++i)
        if (SameText(columnNames_[i], lf[k])) cells[i] = master->FieldByName(mf[k])->Cell();
  }
}

void TTable::InternalPost(std::vector<TDataCell>& cells, int64_t& key, bool inserting) {
  if (readOnly_ || readOnlyStatements_) DatabaseError("Cannot modify a read-only dataset");
  TDatabase* db = database_;
  db->FinishPendingReads();
  String sql;
  std::vector<size_t> cols;
  for (size_t i = 0; i < columnNames_.size(); ++i) {
    if (columnTypes_[i] == ftAutoInc) continue;
    cols.push_back(i);
  }
  if (inserting) {
    if (cols.empty()) {
      sql = "INSERT INTO " + quoteIdent(storedName_) + " DEFAULT VALUES";
    } else {
      String names, marks;
      for (size_t k = 0; k < cols.size(); ++k) {
        if (k) names += ", ", marks += ", ";
        names += quoteIdent(columnNames_[cols[k]]);
        marks += "?";
      }
      sql = "INSERT INTO " + quoteIdent(storedName_) + " (" + names + ") VALUES (" + marks + ")";
    }
  } else {
    if (cols.empty()) return;
    String sets;
    for (size_t k = 0; k < cols.size(); ++k) {
      if (k) sets += ", ";
      sets += quoteIdent(columnNames_[cols[k]]) + " = ?";
    }
    sql = "UPDATE " + quoteIdent(storedName_) + " SET " + sets + " WHERE rowid = ?";
  }
  TStatement stmt(this);
  int rc = stmt.Prepare(db->Handle(), sql.c_str(), int(sql.size()));
  if (rc != SQLITE_OK) db->RaiseError(rc, "Posting to " + tableName_);
  for (size_t k = 0; k < cols.size(); ++k) bindRaw(stmt.Handle(), int(k) + 1, cells[cols[k]]);
  if (!inserting) sqlite3_bind_int64(stmt.Handle(), int(cols.size()) + 1, key);
  rc = stmt.Step();
  stmt.Finalize();
  if (rc != SQLITE_DONE) db->RaiseError(rc, "Posting to " + tableName_);
  if (inserting) key = sqlite3_last_insert_rowid(db->Handle());
  else if (sqlite3_changes(db->Handle()) == 0) DatabaseError("The record was deleted by another user");
}

void TTable::InternalDelete(int64_t key) {
  if (readOnly_ || readOnlyStatements_) DatabaseError("Cannot modify a read-only dataset");
  TDatabase* db = database_;
  db->FinishPendingReads();
  String sql = "DELETE FROM " + quoteIdent(storedName_) + " WHERE rowid = ?";
  TStatement stmt(this);
  db->CheckResult(stmt.Prepare(db->Handle(), sql.c_str()), "Deleting from " + tableName_);
  sqlite3_bind_int64(stmt.Handle(), 1, key);
  int rc = stmt.Step();
  stmt.Finalize();
  if (rc != SQLITE_DONE) db->RaiseError(rc, "Deleting from " + tableName_);
}

namespace {

// SQLite's order of values: NULL, numbers, text, BLOBs; text of a NOCASE order folds ASCII.
int compareForOrder(const TDataCell& a, const TDataCell& b, bool nocase) {
  auto rank = [](const TDataCell& c) {
    switch (c.kind) {
      case TDataCell::Null: return 0;
      case TDataCell::Int:
      case TDataCell::Real: return 1;
      case TDataCell::Text: return 2;
      default: return 3;
    }
  };
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  if (ra == 1) {
    if (a.kind == TDataCell::Int && b.kind == TDataCell::Int) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    double x = a.kind == TDataCell::Int ? double(a.i) : a.d, y = b.kind == TDataCell::Int ? double(b.i) : b.d;
    return x < y ? -1 : x > y ? 1 : 0;
  }
  size_t n = std::min(a.s.size(), b.s.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a.s[i]), y = static_cast<unsigned char>(b.s[i]);
    if (nocase && ra == 2) {
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.s.size() < b.s.size() ? -1 : a.s.size() > b.s.size() ? 1 : 0;
}

}  // namespace

// Reads the posted row back and puts it in its place among the rows already read, so that a
// post costs a look-up rather than reading the table again. Falls back to a requery while
// rows remain unread or an event filter decides which rows show.
void TTable::PlacePostedRow(int64_t key) {
  if (!AllRowsFetched() || (Filtered() && OnFilterRecord)) {
    ReopenKeeping(key);
    return;
  }
  TDatabase* db = database_;
  std::vector<String> where = whereClauses();
  where.push_back("rowid = ?");
  String sql = buildSelect(false);
  sql = sql.substr(0, sql.find(" FROM ")) + " FROM " + quoteIdent(storedName_);
  for (size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
  TStatement stmt(this);
  if (stmt.Prepare(db->Handle(), sql.c_str(), int(sql.size())) != SQLITE_OK) {
    stmt.Finalize();
    ReopenKeeping(key);
    return;
  }
  sqlite3_stmt* st = stmt.Handle();
  std::vector<TDataCell> master = masterCells();
  int p = 1;
  for (auto& c : master) bindRaw(st, p++, c);
  sqlite3_bind_int64(st, p, key);
  std::vector<TDataCell> cells(columnNames_.size());
  bool visible = stmt.Step() == SQLITE_ROW;
  if (visible)
    for (size_t i = 0; i < cells.size(); ++i) {
      CellSink sink{cells[i]};
      readColumn(st, int(i) + 1, sink);
    }
  stmt.Finalize();

  int old = -1;
  for (int i = 0; i < CachedRowCount(); ++i)
    if (CachedKey(i) == key) {
      old = i;
      break;
    }
  if (old >= 0) DropCachedRow(old);
  if (!visible) return;

  struct OrderCol {
    size_t col;
    bool nocase;
  };
  std::vector<OrderCol> order;
  for (auto& f : splitFields(orderFieldsList()))
    for (size_t i = 0; i < columnNames_.size(); ++i)
      if (SameText(columnNames_[i], f)) order.push_back({i, IsTextFieldType(columnTypes_[i])});
  bool desc = false;
  if (indexFieldNames_.empty() && !indexName_.empty()) {
    int i = indexDefs_->IndexOf(indexName_);
    desc = i >= 0 && indexDefs_->Items(i)->Options.Contains(ixDescending);
  }
  auto before = [&](int row) {  // whether cached row sorts before the posted one
    for (const OrderCol& o : order) {
      int c = compareForOrder(CachedCell(row, int(o.col)), cells[o.col], o.nocase);
      if (c != 0) return desc ? c > 0 : c < 0;
    }
    return desc ? CachedKey(row) > key : CachedKey(row) < key;
  };
  int lo = 0, hi = CachedRowCount();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (before(mid)) lo = mid + 1;
    else hi = mid;
  }
  InsertCachedRow(cells, key, lo);
}

void TTable::MasterChanged() {
  if (!Active() || !MasterSource()) return;
  TDataSet* master = MasterSource()->DataSet();
  std::vector<String> values;
  if (master && master->Active() && !masterFields_.empty()) {
    for (auto& mf : splitFields(masterFields_)) {
      TField* f = master->FindField(mf);
      TDataCell c = (!f || master->State() == dsInsert || master->IsEmpty()) ? TDataCell{} : f->Cell();
      values.push_back(c.IsNull() ? String("\x01null") : IntToStr(c.kind) + ":" + c.s + IntToStr(c.i) + FloatToStr(c.d));
    }
  }
  if (values == masterValues_) return;
  TDataSet::FilterChanged();
}

void TTable::FilterChanged() { TDataSet::FilterChanged(); }

void TTable::EmptyTable() {
  if (readOnly_ || readOnlyStatements_) DatabaseError("Cannot modify a read-only dataset");
  bool opened = !database_;
  TDatabase* db = OpenDatabase();
  StoredTableName();
  try {
    db->Execute("DELETE FROM " + quoteIdent(storedName_));
  } catch (...) {
    if (opened && !Active()) CloseDatabase();
    throw;
  }
  if (opened && !Active()) CloseDatabase();
  if (Active()) Refresh();
}

bool TTable::FindKey(const std::vector<String>& values) {
  auto f = splitFields(orderFieldsList());
  if (f.size() < values.size()) DatabaseError("Too many key values");
  f.resize(values.size());
  String fields;
  for (auto& x : f) fields += (fields.empty() ? "" : ";") + x;
  return Locate(fields, values, {loCaseInsensitive});
}

void TTable::FindNearest(const std::vector<String>& values) {
  if (values.empty()) return;
  auto f = splitFields(orderFieldsList());
  if (f.empty()) return;
  if (Locate(f[0], values[0], {loCaseInsensitive, loPartialKey})) return;
  // The first row that sorts after the key.
  TField* kf = FieldByName(f[0]);
  DisableControls();
  try {
    First();
    while (!Eof() && AnsiCompareText(kf->AsString(), values[0]) < 0) Next();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

// ---------------------------------------------------------------- TQuery

// Re-runs the query when the master's row changes (parameters take the master's fields).
class TQuery::MasterLink : public TDataLink {
public:
  explicit MasterLink(TQuery* q) : query_(q) {}

protected:
  void ActiveChanged() override { query_->MasterChanged(); }
  void DataSetChanged() override { query_->MasterChanged(); }
  void DataSetScrolled(int) override { query_->MasterChanged(); }

private:
  TQuery* query_;
};

QM_DEFINE_CLASS(TQuery) {
  d.Obj<TDataSource>("DataSource", &TQuery::DataSource, &TQuery::SetDataSource);
  d.Bool("ParamCheck", &TQuery::ParamCheck, true);
  d.Obj<TParams>("Params", &TQuery::Params, &TQuery::SetParams);
  d.Bool("RequestLive", &TQuery::RequestLive, false);
  d.Obj<TStrings>("SQL", &TQuery::SQL, &TQuery::SetSQL);
  d.Bool("UniDirectional", &TQuery::UniDirectional, false);
  d.Bool("Constrained", &TQuery::Constrained, false);
}

TQuery::TQuery(TComponent* owner)
    : TDBDataSet(owner), sql_(std::make_unique<TStringList>()), params_(std::make_unique<TParams>(this)),
      masterLink_(std::make_unique<MasterLink>(this)) {
  sql_->OnChange = [this](TObject*) { sqlChanged(); };
  sql_->OnChanging = [this](TObject*) { CheckStatementFree(); };
}

TQuery::~TQuery() = default;

void TQuery::BeforeDestruction() {
  masterLink_->SetDataSource(nullptr);
  sql_->OnChange = nullptr;
  sql_->OnChanging = nullptr;
  TDBDataSet::BeforeDestruction();
  stmt_.Discard();
  CloseDatabase();
}

String TQuery::Text() const { return sql_->Text(); }

void TQuery::sqlChanged() {
  if (Active()) Close();
  UnPrepare();
  FieldDefs().Clear();
  FieldDefs().Updated = false;
  if (ParamCheck) params_->ParseSQL(Text(), true);
}

void TQuery::SetParams(TParams* v) {
  if (v && v != params_.get()) params_->Assign(v);
}

TDataSource* TQuery::DataSource() const { return masterLink_->DataSource(); }

void TQuery::SetDataSource(TDataSource* s) {
  if (s == DataSource()) return;
  if (s && s->IsLinkedTo(this)) DatabaseError("Circular datalinks are not allowed");
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  masterLink_->SetDataSource(s);
  if (s) s->FreeNotification(this);
}

void TQuery::Notification(TComponent* c, TOperation op) {
  TDBDataSet::Notification(c, op);
  if (op == opRemove && masterLink_ && c == masterLink_->DataSource()) masterLink_->SetDataSource(nullptr);
}

void TQuery::prepareStatement(bool forOpen) {
  TDatabase* db = OpenDatabase();
  if (stmt_) {
    stmt_.Reset(true);
    return;
  }
  String sql = statementText(db, forOpen && !defsOnly_);
  const char* tail = nullptr;
  if (readOnlyStatements_) {
    db->PrepareReading(stmt_, sql, StatementOwnerName(), &tail);
  } else {
    int rc = stmt_.Prepare(db->Handle(), sql.c_str(), int(sql.size()), &tail);
    if (rc != SQLITE_OK) {
      stmt_.Finalize();
      db->RaiseError(rc, Name().empty() ? String("SQL") : Name());
    }
  }
  if (!stmt_) DatabaseError("No SQL statement available");
  if (tail && !Trim(tail).empty() && Trim(tail) != ";") {
    stmt_.Finalize();
    DatabaseError("Only one SQL statement can be run at a time");
  }
}

// The statement as it runs: table names mapped, and the filter when filtered (describing the
// columns needs no filter, and the filter needs the columns described); unordered for counting.
String TQuery::statementText(TDatabase* db, bool filtered, bool unordered) {
  String text = Trim(Text());
  if (text.empty()) DatabaseError("No SQL statement available");
  String sql = MapTableNamesInSQL(text, db);
  if (unordered) sql = WithoutFinalOrderBy(sql);
  String filter = filtered ? FilterSQL() : String();
  if (!filter.empty()) sql = "SELECT * FROM (" + withoutEnd(sql) + ") WHERE " + filter;
  return sql;
}

int TQuery::CountRows() {
  if (!stmt_ || !database_) return -1;
  return countInDatabase(database_, "SELECT COUNT(*) FROM (\n" + withoutEnd(statementText(database_, true, true)) + "\n)",
                         [this](sqlite3_stmt* st) { bindParams(st); }, countMemo_, countMemoRows_);
}

void TQuery::Prepare() { prepareStatement(false); }

void TQuery::UnPrepare() { stmt_.Finalize(); }

std::vector<TQuery::TBinding> TQuery::bindings(sqlite3_stmt* st) {
  std::vector<TBinding> out;
  int n = sqlite3_bind_parameter_count(st);
  TDataSet* master = DataSource() ? DataSource()->DataSet() : nullptr;
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    TParam* p = nullptr;
    String name;
    if (raw && raw[0]) {
      name = raw + 1;
      p = params_->FindParam(name);
    } else if (i - 1 < params_->Count()) {
      p = params_->Items(i - 1);
      name = p->Name;
    }
    if (!p) DatabaseError(Format("Parameter '%s' not found", {name}));
    if (!p->Bound && p->IsNull()) {
      TField* mf = master && master->Active() ? master->FindField(p->Name) : nullptr;
      if (mf) {
        TDataCell c = master->IsEmpty() || master->State() == dsInsert ? TDataCell{} : mf->Cell();
        TFieldType t = p->DataType != ftUnknown ? p->DataType : mf->DataType();
        if (c.kind == TDataCell::Text && (t == ftDate || t == ftTime || t == ftDateTime))
          c = TDataCell::FromReal(StoreTextToDate(c.s));
        out.push_back({t, std::move(c), p->Name});
        continue;
      }
      if (p->ParamType != ptUnknown || !master)
        DatabaseError(Format("No value for parameter '%s'", {p->Name}));
    }
    out.push_back({p->DataType, p->Cell(), p->Name});
  }
  return out;
}

void TQuery::bindParams(sqlite3_stmt* st) {
  std::vector<TBinding> values = bindings(st);
  for (size_t i = 0; i < values.size(); ++i) bindTyped(st, int(i) + 1, values[i].Type, values[i].Value, values[i].Name);
  if (st == stmt_.Handle()) bound_ = std::move(values);
}

bool TQuery::StatementCurrent() {
  if (!stmt_) return false;
  std::vector<TBinding> now;
  try {
    now = bindings(stmt_.Handle());
  } catch (const Exception&) {
    return false;
  }
  auto same = [](const TBinding& a, const TBinding& b) {
    const TDataCell &x = a.Value, &y = b.Value;
    return a.Type == b.Type && x.kind == y.kind && x.i == y.i && (x.d == y.d || (x.d != x.d && y.d != y.d)) && x.s == y.s;
  };
  return std::equal(now.begin(), now.end(), bound_.begin(), bound_.end(), same);
}

void TQuery::InternalOpen() {
  prepareStatement(true);
  TDatabase* db = database_;
  sqlite3_stmt* st = stmt_.Handle();
  int ncol = sqlite3_column_count(st);
  if (ncol == 0) {
    UnPrepare();
    DatabaseError("The statement returns no result set; run it with ExecSQL");
  }
  // Result columns take the type and size of the table column they come from.
  FieldDefs().BeginUpdate();
  FieldDefs().Clear();
  columnTypes_.assign(size_t(ncol), ftUnknown);
  std::map<String, std::vector<ColumnInfo>> tables;
  for (int i = 0; i < ncol; ++i) {
    String name = sqlite3_column_name(st, i);
    String base = name;
    for (int k = 1; FieldDefs().IndexOf(name) >= 0; ++k) name = base + "_" + IntToStr(k);
    TFieldType type = ftUnknown;
    int size = 0;
    const char* tab = sqlite3_column_table_name(st, i);
    const char* col = sqlite3_column_origin_name(st, i);
    if (tab && col) {
      auto it = tables.find(tab);
      if (it == tables.end()) it = tables.emplace(tab, tableColumns(db, tab)).first;
      for (auto& c : it->second)
        if (SameText(c.name, col)) {
          type = c.type == ftAutoInc ? ftAutoInc : c.type;
          size = c.size;
        }
    } else if (const char* decl = sqlite3_column_decltype(st, i)) {
      type = declToFieldType(decl, false, size);
    }
    columnTypes_[size_t(i)] = type;
    FieldDefs().Add(name, type == ftUnknown ? ftFloat : type, IsTextFieldType(type) ? size : 0, false);
  }
  if (defsOnly_) {
    FieldDefs().EndUpdate();
    FieldDefs().Updated = true;
    UnPrepare();
    return;
  }
  try {
    bindParams(st);
  } catch (...) {
    FieldDefs().EndUpdate();
    throw;
  }
  rowNo_ = 0;
  exhausted_ = false;
  rowsRead_ = db->ReadStarting();
  int rc = stmt_.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    FieldDefs().EndUpdate();
    stmt_.Reset();
    db->RaiseError(rc, Name().empty() ? String("SQL") : Name());
  }
  havePending_ = rc == SQLITE_ROW;
  // Computed columns take the type of their first value.
  for (int i = 0; i < ncol; ++i) {
    if (columnTypes_[size_t(i)] != ftUnknown) continue;
    TFieldType t = ftFloat;
    if (havePending_) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: t = ftInteger; break;
        case SQLITE_TEXT: t = ftString; break;
        case SQLITE_BLOB: t = ftBlob; break;
        default: t = ftFloat;
      }
    }
    TFieldDef* d = FieldDefs().Items(i);
    d->DataType = t;
    if (t == ftString) d->Size = 255;
    columnTypes_[size_t(i)] = t;
  }
  FieldDefs().EndUpdate();
  FieldDefs().Updated = true;
}

void TQuery::InternalClose() {
  UnPrepare();
  havePending_ = false;
}

bool TQuery::FetchRow(TRowWriter& row, int64_t& key) {
  if (!stmt_ || exhausted_) return false;
  if (!havePending_) {
    int rc = stmt_.Step();
    if (rc == SQLITE_DONE) {
      // Every row is read: reset ends this connection's read snapshot; the statement stays prepared.
      stmt_.Reset();
      exhausted_ = true;
      return false;
    }
    if (rc != SQLITE_ROW) database_->RaiseError(rc, Name().empty() ? String("SQL") : Name());
  }
  havePending_ = false;
  size_t n = columnTypes_.size();
  row.Begin(int(n));
  for (size_t i = 0; i < n; ++i)
    readColumn(stmt_.Handle(), int(i), row, columnTypes_[i] == ftFloat || columnTypes_[i] == ftCurrency);
  key = ++rowNo_;
  return true;
}

void TQuery::ExecSQL() {
  if (Active()) Close();
  try {
    prepareStatement(false);
    TDatabase* db = database_;
    db->FinishPendingReads();
    bindParams(stmt_.Handle());
    int rc;
    while ((rc = stmt_.Step()) == SQLITE_ROW) {
    }
    int changes = sqlite3_changes(db->Handle());
    UnPrepare();
    if (rc != SQLITE_DONE) db->RaiseError(rc, Name().empty() ? String("SQL") : Name());
    rowsAffected_ = changes;
    db->InvalidateTableList();
  } catch (...) {
    stmt_.Discard();
    CloseDatabase();
    throw;
  }
  CloseDatabase();
}

void TQuery::MasterChanged() {
  if (!Active() || !DataSource()) return;
  bool usesMaster = false;
  for (int i = 0; i < params_->Count(); ++i)
    usesMaster = usesMaster || (!params_->Items(i)->Bound && params_->Items(i)->IsNull());
  if (!usesMaster) return;
  TDataSet::FilterChanged();
}

void TQuery::FilterChanged() { TDataSet::FilterChanged(); }

static TClassRegistration regTables{TTable::StaticClass(), TQuery::StaticClass()};
