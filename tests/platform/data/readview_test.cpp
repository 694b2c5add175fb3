// A report's datasets read through a connection of their report's own, which holds one view of
// the books for a run: what others commit meanwhile is not read until the view ends, however
// often a statement runs again; what already reads the books as they are is kept; and the
// program's own connection and lists are left alone.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sqlite3.h>

#include "platform/core/scopeguard.h"
#include "tests/platform/data/fixture.h"

namespace {

// Rows stepped through QMSTEP(x): a query that runs again steps its first row again.
int steps = 0;

class ReadViewTest : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    static const bool registered = [] {
      RegisterSQLFunction("QMSTEP", 1, [](const std::vector<double>& a) {
        ++steps;
        return a[0];
      });
      return true;
    }();
    (void)registered;
    exec("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (1, 'Anna'), (2, 'Bongani')");
    exec("INSERT INTO Product VALUES ('P1', 'Widget', 1), ('P2', 'Bolt', 2), ('P3', 'Nut', 3)");
  }
  // A query of a report's data module (module): it only reads.
  TQuery* reading(TComponent* module, const String& sql) {
    auto* q = new TQuery(module);
    q->SetDatabaseName("QMTest");
    q->SetReadOnlyStatements(true);
    q->SQL()->SetText(sql);
    return q;
  }
  static String column(TDataSet* ds, const char* field) {
    String s;
    for (ds->First(); !ds->Eof(); ds->Next()) s += (s.empty() ? "" : ",") + ds->FieldByName(field)->AsString();
    return s;
  }
};

TEST_F(ReadViewTest, AViewReadsTheBooksAsCommittedWhenItBeganHoweverOftenItReadsAgain) {
  auto* module = new TComponent(owner.get());
  TQuery* customers = reading(module, "SELECT Cus_Code, Cus_Name FROM Customer ORDER BY Cus_Code");
  TQuery* invoices = reading(module, "SELECT COUNT(*) AS n FROM Invoice WHERE Cus_Code = :Cus_Code");
  invoices->SetDataSource(source(customers));
  customers->Open();
  invoices->Open();
  TDatabase* db = customers->Database();
  ASSERT_TRUE(db && db->Reader());
  EXPECT_EQ(invoices->Database(), db);
  // The program's own queries and another report's read through other connections.
  TQuery* program = query("SELECT Cus_Name FROM Customer ORDER BY Cus_Code");
  program->Open();
  TQuery* other = reading(new TComponent(owner.get()), "SELECT Cus_Name FROM Customer ORDER BY Cus_Code");
  other->Open();
  EXPECT_NE(program->Database(), db);
  EXPECT_NE(other->Database(), db);

  OtherCopy shell(file);
  ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
  ASSERT_TRUE(shell.Run("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (3, 'Chen');"
                        "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (10, 1, '2026-01-05');"));
  // The view begins with what was committed before it.
  db->BeginView();
  EXPECT_TRUE(db->InView());
  EXPECT_EQ(column(customers, "Cus_Name"), "Anna,Bongani,Chen");
  customers->First();
  EXPECT_EQ(invoices->FieldByName("n")->AsString(), "1");

  ASSERT_TRUE(shell.Run("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (4, 'Dawit');"
                        "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (11, 1, '2026-01-06');"));
  // Read again from the first row, through a row window that let its rows go, and a detail run
  // again for each master row: the same books.
  customers->ReadAgain();
  EXPECT_EQ(column(customers, "Cus_Name"), "Anna,Bongani,Chen");
  customers->SetRowWindow(1, 0);
  column(customers, "Cus_Name");
  EXPECT_EQ(column(customers, "Cus_Name"), "Anna,Bongani,Chen");
  customers->SetRowWindow(0);
  customers->Next();
  customers->First();
  EXPECT_EQ(invoices->FieldByName("n")->AsString(), "1");
  // Outside the view the new rows are there at once.
  program->Refresh();
  EXPECT_EQ(column(program, "Cus_Name"), "Anna,Bongani,Chen,Dawit");
  other->ReadAgain();
  EXPECT_EQ(column(other, "Cus_Name"), "Anna,Bongani,Chen,Dawit");

  db->EndView();
  EXPECT_FALSE(db->InView());
  customers->ReadAgain();
  EXPECT_EQ(column(customers, "Cus_Name"), "Anna,Bongani,Chen,Dawit");
  customers->First();
  EXPECT_EQ(invoices->FieldByName("n")->AsString(), "2");
}

// What a view begins with: datasets already reading the books as they are keep their rows and
// statement (the query does not run again, what was set on the fields stays); a changed
// parameter or a commit by anyone makes them read again, keeping their fields all the same.
// The program's list with rows left to read is not read to its end.
TEST_F(ReadViewTest, AViewKeepsWhatAlreadyReadsTheBooksAsTheyAre) {
  auto* module = new TComponent(owner.get());
  TQuery* q = reading(module, "SELECT Cus_Code, QMSTEP(Cus_Code) AS s, Cus_Name FROM Customer "
                              "WHERE Cus_Code >= :MinCode ORDER BY Cus_Code");
  q->ParamByName("MinCode")->SetAsInteger(1);
  q->Open();
  TField* name = q->FieldByName("Cus_Name");
  name->SetDisplayLabel("Client");
  TQuery* list = query("SELECT * FROM Product ORDER BY Prod_Code");
  list->Open();
  ASSERT_TRUE(list->Fetching());
  TDatabase* db = q->Database();

  int before = steps;
  db->BeginView();
  EXPECT_EQ(steps, before);  // not run again
  EXPECT_TRUE(list->Fetching());
  db->EndView();

  q->ParamByName("MinCode")->SetAsInteger(2);
  db->BeginView();
  EXPECT_GT(steps, before);
  EXPECT_EQ(column(q, "Cus_Name"), "Bongani");
  db->EndView();

  before = steps;
  OtherCopy shell(file);
  ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
  ASSERT_TRUE(shell.Run("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (3, 'Chen');"));
  db->BeginView();
  EXPECT_GT(steps, before);
  EXPECT_EQ(column(q, "Cus_Name"), "Bongani,Chen");
  db->EndView();
  EXPECT_EQ(q->FieldByName("Cus_Name"), name);
  EXPECT_EQ(name->DisplayLabel(), "Client");
  EXPECT_TRUE(list->Fetching());
}

// A file in another journal mode would keep its writers waiting while a view holds it (a preview
// may stay open for hours): there the datasets only read again, and the file stays free.
TEST_F(ReadViewTest, AFileInAnotherJournalModeIsNotHeldByAView) {
  TempDir foreign;
  const String other = foreign.file("books.sqlite");
  {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &h), SQLITE_OK);
    sqlite3_exec(h, "CREATE TABLE Notes (x TEXT); INSERT INTO Notes VALUES ('a');", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
  Session()->AddAlias("Foreign", other);
  TQuery* q = reading(new TComponent(owner.get()), "SELECT x FROM Notes ORDER BY x");
  q->SetDatabaseName("Foreign");
  q->Open();
  q->Last();
  TDatabase* db = q->Database();
  OtherCopy shell(other);
  ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
  ASSERT_TRUE(shell.Run("INSERT INTO Notes VALUES ('b');"));
  db->BeginView();
  EXPECT_FALSE(db->InView());
  EXPECT_EQ(column(q, "x"), "a,b");
  EXPECT_TRUE(shell.Run("INSERT INTO Notes VALUES ('c');"));
  db->EndView();
  q->Close();
  Session()->DeleteAlias("Foreign");
}

}  // namespace

namespace {

// Another program writing all the time beside this one: a connection of its own with the
// library's settings (no limit on its journal), committing a 4 KB row at a time.
class BusyWriter {
public:
  explicit BusyWriter(const String& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "PRAGMA synchronous=OFF; CREATE TABLE IF NOT EXISTS Scratch (b BLOB)", nullptr, nullptr, nullptr);
    thread_ = std::thread([this] {
      while (!stop_) {
        if (sqlite3_exec(db_, "INSERT INTO Scratch VALUES (randomblob(4000))", nullptr, nullptr, nullptr) == SQLITE_OK)
          written_ += 4096;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~BusyWriter() {
    stop_ = true;
    thread_.join();
    sqlite3_close(db_);
  }
  int64_t Written() const { return written_; }

private:
  sqlite3* db_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> written_{0};
  std::thread thread_;
};

int64_t fileSize(const String& f) {
  std::error_code ec;
  auto n = std::filesystem::file_size(std::filesystem::path(f), ec);
  return ec ? 0 : int64_t(n);
}

}  // namespace

// Twenty runs back to back, each holding its view while another program commits 1 MB: the
// journal cannot be copied into the file past a view's snapshot, so it grows during each, but
// once a view ends it is cut back instead of growing run after run and staying so.
TEST_F(ReadViewTest, TheJournalIsBoundedOnceAViewEndsBesideAWriter) {
  TQuery* q = reading(new TComponent(owner.get()), "SELECT Cus_Name FROM Customer ORDER BY Cus_Code");
  q->Open();
  TDatabase* db = q->Database();
  BusyWriter writer(file);
  int64_t largest = 0;
  for (int run = 0; run < 20; ++run) {
    db->BeginView();
    ASSERT_TRUE(db->InView());
    column(q, "Cus_Name");
    const int64_t from = writer.Written();
    while (writer.Written() - from < (1 << 20)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    db->EndView();
    largest = std::max(largest, fileSize(file + "-wal"));
  }
  // Left as it grew, it is 3 MB more after each run beside this writer.
  EXPECT_LT(largest, 8 << 20);
}

// A file that cannot take the write-ahead journal when the program opens it (another program
// holds it open in its own journal mode) is used in the mode it has: it is read and written,
// and a report's run holds no view of it. Opened again once free, it takes the journal.
TEST_F(ReadViewTest, AFileThatCannotTakeTheJournalKeepsItsOwnMode) {
  TempDir other;
  const String books = other.file("books.sqlite");
  {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(books.c_str(), &h), SQLITE_OK);
    sqlite3_exec(h, "CREATE TABLE Notes (x TEXT); INSERT INTO Notes VALUES ('a');", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
  Session()->AddAlias("Books", books);
  TValueRollback<int> wait(Session()->LockWaitMs, 100);
  auto* db = new TDatabase(owner.get());
  db->SetDatabaseName("Books");
  TQuery* q = reading(new TComponent(owner.get()), "SELECT x FROM Notes ORDER BY x");
  q->SetDatabaseName("Books");
  {
    OtherCopy shell(books);
    ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
    ASSERT_TRUE(shell.Run("BEGIN; SELECT count(*) FROM Notes;"));
    db->Open();
    EXPECT_FALSE(db->WriteAheadJournal());
    q->Open();
    ASSERT_NE(q->Database(), db);
    EXPECT_FALSE(q->Database()->WriteAheadJournal());
    q->Database()->BeginView();
    EXPECT_FALSE(q->Database()->InView());
    EXPECT_EQ(column(q, "x"), "a");
    ASSERT_TRUE(shell.Run("COMMIT;"));
  }
  db->Execute("INSERT INTO Notes VALUES ('b')");
  q->ReadAgain();
  EXPECT_EQ(column(q, "x"), "a,b");
  q->Database()->EndView();
  q->Close();
  db->Close();
  db->Open();
  EXPECT_TRUE(db->WriteAheadJournal());
  db->Close();
  Session()->DeleteAlias("Books");
}
