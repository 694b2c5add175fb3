#include "platform/data/dbsetup.h"

#include <sqlite3.h>

#include "platform/data/statements.h"

#include <cstring>
#include <memory>

namespace {

struct Column {
  const char* name;
  const char* decl;  // declared type and constraints
};

struct Index {
  const char* name;  // stored as "Table.Name" (index names are per database)
  const char* columns;
  bool unique;
};

struct Table {
  const char* name;
  std::vector<Column> columns;
  std::vector<Index> indexes;
};

// Money and VAT columns are REAL (so "x / 100" divides as reals); dates are ISO text without
// time; names and descriptions are indexed ignoring case.
const std::vector<Table>& schema() {
  static const std::vector<Table> tables = {
      {"Customer",
       {{"Cus_Code", "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"Cus_Name", "VARCHAR(50) NOT NULL"},
        {"Cus_Address1", "VARCHAR(50)"},
        {"Cus_Address2", "VARCHAR(50)"},
        {"Cus_Address3", "VARCHAR(10)"},
        {"Cus_Web_Address", "VARCHAR(50)"},
        {"Cus_Email", "VARCHAR(50)"},
        {"Cus_Phone", "VARCHAR(15)"},
        {"Cus_Contact", "VARCHAR(20)"},
        {"Cus_VAT_No", "VARCHAR(50)"}},
       {{"Cus_Name", "\"Cus_Name\" COLLATE NOCASE", false}}},
      {"Invoice",
       {{"Inv_Number", "INTEGER NOT NULL"},
        {"Cus_Code", "INTEGER NOT NULL"},
        {"Inv_Date", "DATE NOT NULL"},
        {"Inv_PayDate", "DATE"},
        {"Inv_Order_No", "VARCHAR(25)"},
        {"Inv_VAT", "FLOAT"},
        {"Inv_Paid", "VARCHAR(3) DEFAULT 'NO'"},
        {"Inv_Days", "VARCHAR(10) DEFAULT 'CURRENT'"},
        {"Inv_Cancelled", "VARCHAR(3) DEFAULT 'NO'"}},
       {{"Inv_Number", "\"Inv_Number\"", true}, {"Cus_Code", "\"Cus_Code\", \"Inv_Number\"", false}}},
      {"Line",
       {{"Inv_Number", "INTEGER NOT NULL"},
        {"Prod_Code", "VARCHAR(20) NOT NULL"},
        {"Line_Number", "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"Line_Units", "INTEGER"},
        {"Line_Price", "MONEY REAL"},
        {"Line_Discount", "INTEGER"},
        {"Line_Discount_Price", "MONEY REAL"}},
       {{"Inv_Number", "\"Inv_Number\"", false}}},
      {"Product",
       {{"Prod_Code", "VARCHAR(20) NOT NULL"},
        {"Prod_Description", "VARCHAR(100) NOT NULL"},
        {"Prod_Price", "MONEY REAL NOT NULL"}},
       {{"Prod_Code", "\"Prod_Code\"", true}, {"Prod_Description", "\"Prod_Description\" COLLATE NOCASE", false}}},
      {"Company",
       {{"Com_Name", "VARCHAR(75)"},
        {"Com_VAT_No", "VARCHAR(50)"},
        {"Com_Reg_No", "VARCHAR(50)"},
        {"Com_Tel", "VARCHAR(15)"},
        {"Com_Fax", "VARCHAR(15)"},
        {"Com_Cell", "VARCHAR(15)"},
        {"Com_Address1", "VARCHAR(50)"},
        {"Com_Address2", "VARCHAR(50)"},
        {"Com_Address3", "VARCHAR(10)"},
        {"Com_Members", "VARCHAR(100)"},
        {"Com_Logo", "GRAPHIC BLOB"},
        {"Inv_Start_No", "INTEGER"},
        {"Quote_Start_No", "INTEGER"},
        {"Com_Bank_Name", "VARCHAR(25)"},
        {"Com_Bank_Account_No", "VARCHAR(25)"},
        {"Com_Branch_Code", "VARCHAR(25)"},
        {"Com_Quote_Terms", "VARCHAR(255)"}},
       {}},
      {"VAT", {{"VAT_Percentage", "FLOAT NOT NULL"}}, {}},
      {"Quote",
       {{"Quote_Number", "INTEGER"}, {"Cus_Code", "INTEGER"}, {"Quote_Date", "DATE"}, {"Quote_VAT", "FLOAT"}},
       {{"Quote_Number", "\"Quote_Number\"", true}, {"Cus_Code", "\"Cus_Code\", \"Quote_Number\"", false}}},
      {"QuoteLine",
       {{"Quote_Number", "INTEGER"},
        {"Prod_Code", "VARCHAR(20)"},
        {"QLine_Number", "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"QLine_Units", "INTEGER"},
        {"QLine_Price", "MONEY REAL"}},
       {{"Quote_Number", "\"Quote_Number\"", false}}},
  };
  return tables;
}

String q(std::string_view s) {
  String r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

class Db {
public:
  explicit Db(sqlite3* db, String file) : db_(db), file_(std::move(file)) {}
  void exec(const String& sql) {
    int rc = ExecuteOnConnection(db_, sql.c_str());
    if (rc != SQLITE_OK) {
      String msg = sqlite3_errmsg(db_);
      if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw EDatabaseError(Format("The database '%s' is locked by another process; try again later", {file_}));
      throw EDatabaseError(Format("Setting up the database '%s' failed: %s", {file_, msg}));
    }
  }
  // Runs sql and returns the text of the first column of every row.
  std::vector<String> column(const String& sql) {
    TStatement st;
    std::vector<String> out;
    if (st.Prepare(db_, sql.c_str()) != SQLITE_OK)
      throw EDatabaseError(Format("Reading the database '%s' failed: %s", {file_, String(sqlite3_errmsg(db_))}));
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
      const unsigned char* p = sqlite3_column_text(st.Handle(), 0);
      out.emplace_back(p ? reinterpret_cast<const char*>(p) : "");
    }
    st.Finalize();
    if (rc != SQLITE_DONE) throw EDatabaseError(Format("Reading the database '%s' failed: %s", {file_, String(sqlite3_errstr(rc))}));
    return out;
  }
  bool tryExec(const String& sql, String& error) {
    if (ExecuteOnConnection(db_, sql.c_str()) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
  }

private:
  sqlite3* db_;
  String file_;
};

bool contains(const std::vector<String>& v, std::string_view s) {
  for (auto& x : v)
    if (SameText(x, s)) return true;
  return false;
}

}  // namespace

TDatabaseSetupResult SetupQuillmereDatabase(const String& fileIn) {
  TDatabaseSetupResult result;
  String file = NativePath(fileIn);
  if (Trim(file).empty()) throw EDatabaseError("No database file given");
  String dir = ExtractFileDir(file);
  if (!dir.empty() && !DirectoryExists(dir) && !ForceDirectories(dir))
    throw EDatabaseError(Format("Cannot create the folder '%s'", {dir}));
  result.Created = !FileExists(file);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    String msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    CloseConnection(raw);
    throw EDatabaseError(Format("Cannot open or create the database '%s': %s", {file, msg}));
  }
  sqlite3_busy_timeout(raw, 5000);
  std::unique_ptr<sqlite3, void (*)(sqlite3*)> guard(raw, CloseConnection);
  Db db(raw, file);
  try {
    db.exec("BEGIN IMMEDIATE");
    std::vector<String> tables = db.column("SELECT name FROM sqlite_master WHERE type='table'");
    std::vector<String> indexes = db.column("SELECT name FROM sqlite_master WHERE type='index'");
    for (const Table& t : schema()) {
      if (!contains(tables, t.name)) {
        String sql = "CREATE TABLE " + q(t.name) + " (";
        for (size_t i = 0; i < t.columns.size(); ++i) {
          if (i) sql += ", ";
          sql += q(t.columns[i].name) + " " + t.columns[i].decl;
        }
        db.exec(sql + ")");
        result.Added.push_back(String("table ") + t.name);
      } else {
        std::vector<String> cols = db.column("SELECT name FROM pragma_table_info(" + QuotedStr(t.name) + ")");
        for (const Column& c : t.columns) {
          if (contains(cols, c.name)) continue;
          // Added columns take no NOT NULL and no key: existing rows have no value for them.
          String decl = c.decl;
          for (const char* drop : {" NOT NULL", " PRIMARY KEY AUTOINCREMENT"}) {
            size_t p = decl.find(drop);
            if (p != String::npos) decl.erase(p, strlen(drop));
          }
          db.exec("ALTER TABLE " + q(t.name) + " ADD COLUMN " + q(c.name) + " " + decl);
          result.Added.push_back(String("column ") + t.name + "." + c.name);
        }
      }
      for (const Index& ix : t.indexes) {
        String name = String(t.name) + "." + ix.name;
        if (contains(indexes, name)) continue;
        String sql = String(ix.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + q(name) + " ON " + q(t.name) + " (" +
                     ix.columns + ")";
        String err;
        if (db.tryExec(sql, err)) {
          result.Added.push_back((ix.unique ? "unique key " : "index ") + name);
        } else {
          result.Warnings.push_back(Format("The key %s was not added: %s (rows with the same value must be changed first)",
                                           {name, err}));
        }
      }
    }
    if (db.column("SELECT COUNT(*) FROM \"Company\"").at(0) == "0") {
      db.exec("INSERT INTO \"Company\" (\"Inv_Start_No\", \"Quote_Start_No\") VALUES (1, 1)");
      result.Added.push_back("company row");
    }
    if (db.column("SELECT COUNT(*) FROM \"VAT\"").at(0) == "0") {
      db.exec("INSERT INTO \"VAT\" (\"VAT_Percentage\") VALUES (0.0)");
      result.Added.push_back("VAT row");
    }
    db.exec("PRAGMA user_version = 1");
    db.exec("COMMIT");
  } catch (...) {
    String ignored;
    db.tryExec("ROLLBACK", ignored);
    guard.reset();
    if (result.Created) DeleteFile(file);
    throw;
  }
  // Two copies of the program on one file: readers never hold up a writer.
  String ignored;
  db.tryExec("PRAGMA journal_mode=WAL", ignored);
  return result;
}
