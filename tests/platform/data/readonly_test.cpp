// Datasets that only read: writing statements of every kind are refused before they run, and a
// database they name that is not the program's own is opened read-only.
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "tests/platform/data/fixture.h"

namespace {

String fileBytes(const String& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReadOnlyTest : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    exec("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (1, 'Anna'), (2, 'Bongani')");
    exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (10, 1, '2024-03-01'), (11, 2, '2024-03-02')");
  }
  TQuery* reading(const String& sql) {
    TQuery* q = query(sql);
    q->SetName("qryReport" + IntToStr(++made));
    q->SetReadOnlyStatements(true);
    return q;
  }
  int made = 0;
  String scalar(const String& sql) {
    std::unique_ptr<TQuery> q(new TQuery(nullptr));
    q->SetDatabaseName("QMTest");
    q->SQL()->SetText(sql);
    q->Open();
    return q->Fields()[0]->AsString();
  }
  // Everything a writing statement could have changed.
  String state() {
    return scalar("SELECT count(*) FROM Invoice") + "|" + scalar("SELECT count(*) FROM Customer") + "|" +
           scalar("SELECT Inv_Start_No FROM Company") + "|" + scalar("SELECT count(*) FROM sqlite_master") + "|" +
           scalar("PRAGMA user_version") + "|" + scalar("PRAGMA journal_mode") + "|" +
           scalar("SELECT count(*) FROM pragma_database_list");
  }
};

TEST_F(ReadOnlyTest, WritingStatementsAreRefusedBeforeTheyRunAndNameTheQuery) {
  const String before = state();
  EXPECT_NE(before.find("|wal|"), String::npos);
  const String other = dir.file("other.sqlite");
  struct Case {
    const char* sql;
    const char* reason;
  } cases[] = {
      {"DELETE FROM Invoice RETURNING Inv_Number", "would change the database"},
      {"UPDATE Company SET Inv_Start_No = 1 RETURNING Inv_Start_No", "would change the database"},
      {"WITH gone AS (SELECT 1) DELETE FROM Invoice RETURNING *", "would change the database"},
      {"INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (9, 'X') RETURNING Cus_Code", "would change the database"},
      {"REPLACE INTO Customer (Cus_Code, Cus_Name) SELECT 1, 'Y' RETURNING Cus_Code", "would change the database"},
      {"DELETE FROM Line.DB", "would change the database"},
      {"CREATE TABLE Stolen AS SELECT * FROM Customer", "would change the database"},
      {"CREATE TEMP TABLE Scratch AS SELECT 1 AS x", "would change the database"},
      {"DROP TABLE Invoice", "would change the database"},
      {"CREATE TRIGGER t AFTER INSERT ON Line BEGIN DELETE FROM Invoice; END", "would change the database"},
      {"VACUUM", "would change the database"},
      {"ANALYZE", "would change the database"},
      {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode"},
      {"PRAGMA user_version=7", "PRAGMA user_version"},
      {"PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA wal_checkpoint"},
      {"PRAGMA writable_schema=ON", "PRAGMA writable_schema"},
      {"BEGIN", "transaction"},
      {"SAVEPOINT s", "transaction"},
      {"SELECT 1; DELETE FROM Invoice", "Only one SQL statement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    TQuery* q = reading(c.sql);
    try {
      q->Open();
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(String(e.what()).find(c.reason), String::npos) << e.what();
      if (String(c.reason) != "Only one SQL statement") {
        EXPECT_NE(String(e.what()).find("Query 'qryReport" + IntToStr(made) + "' was not run"), String::npos) << e.what();
      }
    }
    EXPECT_FALSE(q->Active());
    EXPECT_THROW(q->ExecSQL(), EDatabaseError);
    EXPECT_EQ(state(), before);
  }
  // An attached database is refused too, and its file is never created.
  TQuery* attach = reading("ATTACH '" + other + "' AS x");
  EXPECT_THROW(attach->ExecSQL(), EDatabaseError);
  EXPECT_FALSE(FileExists(other));
  EXPECT_EQ(state(), before);
}

TEST_F(ReadOnlyTest, ReadingStatementsRunAndTheProgramsOwnQueriesStillWrite) {
  for (const char* sql : {"SELECT Cus_Name FROM Customer.DB ORDER BY Cus_Code",
                          "WITH c AS (SELECT * FROM Customer) SELECT Cus_Name FROM c ORDER BY Cus_Code",
                          "PRAGMA table_info(Customer)"}) {
    SCOPED_TRACE(sql);
    TQuery* q = reading(sql);
    ASSERT_NO_THROW(q->Open());
    EXPECT_FALSE(q->IsEmpty());
    q->Close();
  }
  // The rule belongs to the marked dataset, not to the connection it shares.
  TQuery* own = query("DELETE FROM Invoice WHERE Inv_Number = 11");
  own->ExecSQL();
  EXPECT_EQ(scalar("SELECT count(*) FROM Invoice"), "1");
}

TEST_F(ReadOnlyTest, AMarkedTablePostsAndDeletesNothing) {
  TTable* t = table("tblReport", "Customer.DB");
  t->SetReadOnlyStatements(true);
  t->Open();
  EXPECT_FALSE(t->CanModify());
  EXPECT_THROW(t->Delete(), EDatabaseError);
  EXPECT_THROW(t->EmptyTable(), EDatabaseError);
  EXPECT_EQ(scalar("SELECT count(*) FROM Customer"), "2");
}

TEST_F(ReadOnlyTest, AForeignFileIsOpenedReadOnlyAndLeftByteForByte) {
  TempDir foreign;
  const String file = foreign.file("quillmere.sqlite");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE Secrets (x TEXT); INSERT INTO Secrets VALUES ('a'), ('b');", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
  }
  const String bytes = fileBytes(file);
  Session()->AddAlias("Foreign", file);
  for (const String& name : {String("Foreign"), foreign.path()}) {
    SCOPED_TRACE(name);
    TQuery* q = reading("SELECT x FROM Secrets");
    q->SetDatabaseName(name);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
    ASSERT_TRUE(q->Database());
    EXPECT_TRUE(q->Database()->ReadOnly());
    q->Close();
    TQuery* w = reading("DELETE FROM Secrets RETURNING x");
    w->SetDatabaseName(name);
    EXPECT_THROW(w->Open(), EDatabaseError);
  }
  Session()->DeleteAlias("Foreign");
  owner.reset();
  EXPECT_EQ(fileBytes(file), bytes);
  EXPECT_FALSE(FileExists(file + "-wal"));
}

// A report's datasets read through a connection of their own, which opens the program's file as
// the program does: its journal mode stays.
TEST_F(ReadOnlyTest, TheProgramsOwnFileIsOpenedAsTheProgramOpensIt) {
  TQuery* app = query("SELECT 1");
  app->Open();
  TDatabase* usual = app->Database();
  // Named by its folder rather than its alias: still the same file.
  TQuery* q = reading("SELECT count(*) FROM Invoice");
  q->SetDatabaseName(dir.path());
  q->Open();
  ASSERT_TRUE(q->Database());
  EXPECT_NE(q->Database(), usual);
  EXPECT_TRUE(q->Database()->Reader());
  EXPECT_FALSE(q->Database()->ReadOnly());
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
}

}  // namespace
