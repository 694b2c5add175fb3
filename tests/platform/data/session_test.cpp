// Engine configuration, database names, transactions, locks and the setup command's schema.
#include <stdlib.h>
#include <unistd.h>

#include "tests/platform/data/fixture.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/core/weakref.h"

namespace {

class ConfigTest : public ::testing::Test {
protected:
  void TearDown() override {
    unsetenv("QUILLMERE_DBENGINE_INI");
    Session()->ReloadConfig();
  }
  TempDir dir;
};

TEST_F(ConfigTest, AliasesComeFromTheIniFileAndFoldersStandForTheirDatabaseFile) {
  String ini = dir.file("dbengine.ini");
  TStringList lines;
  ForceDirectories(dir.file("books"));
  lines.SetText("[Other]\nShop=/nowhere\n[Aliases]\nShop = " + dir.file("shop.sqlite") + "\n; comment\nQuillmere=" +
                dir.file("q.sqlite") + "\nBooks=" + dir.file("books") + "\n");
  lines.SaveToFile(ini);
  setenv("QUILLMERE_DBENGINE_INI", ini.c_str(), 1);
  Session()->ReloadConfig();
  EXPECT_EQ(TSession::ConfigPath(), ini);
  EXPECT_EQ(Session()->ResolveDatabaseFile("shop"), dir.file("shop.sqlite"));
  EXPECT_EQ(Session()->ResolveDatabaseFile("Quillmere"), dir.file("q.sqlite"));
  EXPECT_EQ(Session()->ResolveDatabaseFile(dir.path()), dir.path() + "/quillmere.sqlite");
  EXPECT_EQ(Session()->ResolveDatabaseFile("Books"), dir.file("books") + "/quillmere.sqlite");
  TStringList names;
  Session()->GetAliasNames(&names);
  EXPECT_GE(names.IndexOf("Shop"), 0);
  EXPECT_LT(names.IndexOf("Other"), 0);
  try {
    Session()->ResolveDatabaseFile("Nowhere");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Nowhere"), String::npos);
  }
  unsetenv("QUILLMERE_DBENGINE_INI");
  Session()->ReloadConfig();
  EXPECT_EQ(Session()->ResolveDatabaseFile("Quillmere"), NativePath(UserDataDir() + "/quillmere.sqlite"));
}

// An alias file that cannot be read as one stops every use of a database with a message that
// names it; the default database is never taken in its place.
TEST_F(ConfigTest, AnUnreadableAliasFileIsReportedNotIgnored) {
  String ini = dir.file("dbengine.ini");
  String utf16("\xFF\xFE", 2);
  for (char c : String("[Aliases]\r\nQuillmere=/tmp/q.sqlite\r\n")) utf16 += String(1, c) + String(1, '\0');
  struct Case {
    const char* what;
    String bytes;  // "" with folder set: a folder of that name
    bool folder;
    const char* why;
  } cases[] = {
      {"UTF-16", utf16, false, "not a text file in UTF-8"},
      {"random bytes", String("\x8F\x01\xC3\x28\xFF\x9A\x10[Aliases]", 16), false, "not a text file in UTF-8"},
      {"a folder", "", true, "it is a folder"},
      {"no [Aliases] section", "[Other]\nQuillmere=/tmp/q.sqlite\n", false, "no [Aliases] section"},
      {"a stray line", "[Aliases]\nQuillmere /tmp/q.sqlite\n", false, "line 2 of the [Aliases] section"},
  };
  setenv("QUILLMERE_DBENGINE_INI", ini.c_str(), 1);
  for (const Case& c : cases) {
    DeleteFile(ini);
    rmdir(ini.c_str());
    if (c.folder) {
      ForceDirectories(ini);
    } else {
      TFileStream f(ini, fmCreate);
      f.WriteBuffer(c.bytes.data(), int64_t(c.bytes.size()));
    }
    for (int attempt = 0; attempt < 2; ++attempt) {  // and again: the refusal does not wear off
      try {
        if (attempt == 0) Session()->ReloadConfig();
        Session()->ResolveDatabaseFile("Quillmere");
        ADD_FAILURE() << c.what << ": the default database was used";
      } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("'" + ini + "' could not be read"), String::npos) << c.what << ": " << e.Message();
        EXPECT_NE(e.Message().find(c.why), String::npos) << c.what << ": " << e.Message();
      }
    }
  }
  rmdir(ini.c_str());
  // A UTF-8 file with a byte-order mark and comments reads.
  {
    TFileStream f(ini, fmCreate);
    String text = "\xEF\xBB\xBF; aliases\n[Aliases]\nQuillmere=" + dir.file("q.sqlite") + "\n";
    f.WriteBuffer(text.data(), int64_t(text.size()));
  }
  Session()->ReloadConfig();
  EXPECT_EQ(Session()->ResolveDatabaseFile("Quillmere"), dir.file("q.sqlite"));
}

TEST_F(ConfigTest, SetupCreatesADatabaseTheTablesOpenAndRerunningKeepsRows) {
  String file = dir.file("sub/quillmere.sqlite");
  TDatabaseSetupResult r = SetupQuillmereDatabase(file);
  EXPECT_TRUE(r.Created);
  EXPECT_TRUE(r.Warnings.empty());
  Session()->AddAlias("QMSetup", dir.file("sub"));
  Session()->DeleteAlias("QMSetup");
  auto t = std::make_unique<TTable>(nullptr);
  t->SetDatabaseName(dir.file("sub"));  // a folder names its quillmere.sqlite
  TStringList tables;
  Session()->GetTableNames(dir.file("sub"), "", true, false, &tables);
  EXPECT_EQ(tables.CommaText(), "Company.DB,Customer.DB,Invoice.DB,Line.DB,Product.DB,Quote.DB,QuoteLine.DB,VAT.DB");
  t->SetTableName("VAT.db");
  t->Open();
  EXPECT_EQ(t->RecordCount(), 1);
  EXPECT_EQ(t->FieldByName("VAT_Percentage")->AsFloat(), 0.0);
  t->Edit();
  t->FieldByName("VAT_Percentage")->SetAsFloat(15);
  t->Post();
  t->Close();
  r = SetupQuillmereDatabase(file);
  EXPECT_FALSE(r.Created);
  EXPECT_TRUE(r.Added.empty());
  t->Open();
  EXPECT_EQ(t->RecordCount(), 1);
  EXPECT_EQ(t->FieldByName("VAT_Percentage")->AsFloat(), 15.0);
}

// Each column as name:type[size][!] (A autoincrement, S text, I integer, D date, F number,
// C money, G graphic; "!" required), then the named indexes as name(fields) with "u" when unique.
String DescribeTable(TTable& t) {
  t.FieldDefs().Update();
  t.IndexDefs().Update();
  String out;
  for (int i = 0; i < t.FieldDefs().Count(); ++i) {
    TFieldDef* d = t.FieldDefs().Items(i);
    const char* code = d->DataType == ftAutoInc   ? "A"
                       : d->DataType == ftString  ? "S"
                       : d->DataType == ftInteger ? "I"
                       : d->DataType == ftDate    ? "D"
                       : d->DataType == ftFloat   ? "F"
                       : d->DataType == ftCurrency ? "C"
                       : d->DataType == ftGraphic ? "G"
                                                  : "?";
    out += (i ? " " : "") + d->Name + ":" + code + (d->Size ? IntToStr(d->Size) : String()) + (d->Required ? "!" : "");
  }
  out += " |";
  for (int i = 0; i < t.IndexDefs().Count(); ++i) {
    TIndexDef* x = t.IndexDefs().Items(i);
    if (x->Name.empty()) continue;
    out += " " + x->Name + "(" + x->Fields + ")" + (x->Options.Contains(ixUnique) ? "u" : "");
  }
  return out;
}

TEST_F(ConfigTest, SetupCreatesEveryTableWithItsColumnsKeysAndFirstRows) {
  String file = dir.file("quillmere.sqlite");
  SetupQuillmereDatabase(file);
  Session()->AddAlias("QMSchema", file);
  struct Case {
    const char* table;
    const char* want;
  } cases[] = {
      {"Customer.DB",
       "Cus_Code:A Cus_Name:S50! Cus_Address1:S50 Cus_Address2:S50 Cus_Address3:S10 Cus_Web_Address:S50 Cus_Email:S50"
       " Cus_Phone:S15 Cus_Contact:S20 Cus_VAT_No:S50 | Cus_Name(Cus_Name)"},
      {"Invoice.DB",
       "Inv_Number:I! Cus_Code:I! Inv_Date:D! Inv_PayDate:D Inv_Order_No:S25 Inv_VAT:F Inv_Paid:S3 Inv_Days:S10"
       " Inv_Cancelled:S3 | Inv_Number(Inv_Number)u Cus_Code(Cus_Code;Inv_Number)"},
      {"Line.DB",
       "Inv_Number:I! Prod_Code:S20! Line_Number:A Line_Units:I Line_Price:C Line_Discount:I Line_Discount_Price:C"
       " | Inv_Number(Inv_Number)"},
      {"Product.db",
       "Prod_Code:S20! Prod_Description:S100! Prod_Price:C! | Prod_Code(Prod_Code)u Prod_Description(Prod_Description)"},
      {"Company.db",
       "Com_Name:S75 Com_VAT_No:S50 Com_Reg_No:S50 Com_Tel:S15 Com_Fax:S15 Com_Cell:S15 Com_Address1:S50"
       " Com_Address2:S50 Com_Address3:S10 Com_Members:S100 Com_Logo:G Inv_Start_No:I Quote_Start_No:I"
       " Com_Bank_Name:S25 Com_Bank_Account_No:S25 Com_Branch_Code:S25 Com_Quote_Terms:S255 |"},
      {"VAT.db", "VAT_Percentage:F! |"},
      {"Quote.DB", "Quote_Number:I Cus_Code:I Quote_Date:D Quote_VAT:F | Quote_Number(Quote_Number)u Cus_Code(Cus_Code;Quote_Number)"},
      {"QuoteLine.DB",
       "Quote_Number:I Prod_Code:S20 QLine_Number:A QLine_Units:I QLine_Price:C | Quote_Number(Quote_Number)"},
  };
  for (const Case& c : cases) {
    auto t = std::make_unique<TTable>(nullptr);
    t->SetDatabaseName("QMSchema");
    t->SetTableName(c.table);
    EXPECT_EQ(DescribeTable(*t), c.want) << c.table;
  }
  // One company row with both counters at 1 and nothing else, one VAT row of 0.
  auto company = std::make_unique<TTable>(nullptr);
  company->SetDatabaseName("QMSchema");
  company->SetTableName("Company.db");
  company->Open();
  EXPECT_EQ(company->RecordCount(), 1);
  for (TField* f : company->Fields()) {
    bool counter = f->FieldName() == "Inv_Start_No" || f->FieldName() == "Quote_Start_No";
    EXPECT_EQ(f->IsNull(), !counter) << f->FieldName();
    if (counter) {
      EXPECT_EQ(f->AsInteger(), 1);
    }
  }
  company->Close();
  auto vat = std::make_unique<TQuery>(nullptr);
  vat->SetDatabaseName("QMSchema");
  vat->SQL()->SetText("SELECT COUNT(*) AS N, SUM(VAT_Percentage) AS V FROM VAT");
  vat->Open();
  EXPECT_EQ(vat->FieldByName("N")->AsInteger(), 1);
  EXPECT_EQ(vat->FieldByName("V")->AsFloat(), 0.0);
  vat->Close();
  Session()->DeleteAlias("QMSchema");
}

TEST_F(ConfigTest, SetupAddsMissingKeysToAnOlderDatabaseWithoutTouchingRows) {
  String file = dir.file("old.sqlite");
  { TFileStream empty(file, fmCreate); }  // an empty file is an empty database
  Session()->AddAlias("QMOld", file);
  TDatabase* db = Session()->OpenDatabase("QMOld");
  db->Execute("CREATE TABLE Product (Prod_Code VARCHAR(20) NOT NULL, Prod_Description VARCHAR(100) NOT NULL, Prod_Price FLOAT NOT NULL)");
  db->Execute("INSERT INTO Product VALUES ('A', 'x', 1), ('A', 'y', 2)");
  db->Execute("CREATE TABLE Invoice (Inv_Number INTEGER NOT NULL, Cus_Code INTEGER NOT NULL, Inv_Date DATE NOT NULL)");
  db->Execute("INSERT INTO Invoice VALUES (1, 1, '2024-01-01')");
  Session()->CloseDatabase(db);
  TDatabaseSetupResult r = SetupQuillmereDatabase(file);
  EXPECT_FALSE(r.Created);
  ASSERT_EQ(r.Warnings.size(), 1u);  // duplicate product codes keep the key out
  EXPECT_NE(r.Warnings[0].find("Product.Prod_Code"), String::npos);
  auto inv = std::make_unique<TTable>(nullptr);
  inv->SetDatabaseName("QMOld");
  inv->SetTableName("Invoice");
  inv->Open();
  EXPECT_EQ(inv->RecordCount(), 1);
  // Old invoices read the new columns' defaults (unpaid, current, not cancelled).
  EXPECT_EQ(inv->FieldByName("Inv_Paid")->AsString(), "NO");
  EXPECT_EQ(inv->FieldByName("Inv_Number")->AsInteger(), 1);
  inv->IndexDefs().Update();
  EXPECT_GE(inv->IndexDefs().IndexOf("Cus_Code"), 0);
  inv->Close();
  auto prod = std::make_unique<TTable>(nullptr);
  prod->SetDatabaseName("QMOld");
  prod->SetTableName("Product");
  prod->Open();
  EXPECT_EQ(prod->RecordCount(), 2);
  prod->Close();
  Session()->DeleteAlias("QMOld");
}

class TransactionTest : public DbFixture {};

TEST_F(TransactionTest, RollbackUndoesEveryRowOfTheUnit) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->Open();
  TDatabase* db = t->Database();
  db->StartTransaction();
  EXPECT_TRUE(db->InTransaction());
  t->AppendRecord({"", "One"});
  t->AppendRecord({"", "Two"});
  EXPECT_EQ(t->RecordCount(), 2);
  t->Edit();
  t->FieldByName("Cus_Name")->SetAsString("pending");
  db->Rollback();  // a pending edit is dropped, not posted
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(t->RecordCount(), 0);
  db->StartTransaction();
  t->AppendRecord({"", "Three"});
  db->Commit();
  EXPECT_FALSE(db->InTransaction());
  EXPECT_THROW(db->Commit(), EDatabaseError);
  t->Refresh();
  EXPECT_EQ(t->RecordCount(), 1);
}

// Closing a database that open tables still use keeps it for them; the last one closes it.
TEST_F(TransactionTest, ClosingADatabaseInUseLeavesItToItsDatasets) {
  TTable* t = table("tblProduct", "Product.db");
  t->Open();
  TDatabase* db = Session()->OpenDatabase("QMTest");
  EXPECT_EQ(db, t->Database());
  db->Execute("INSERT INTO Product VALUES ('P1', 'Widget', 1)");
  Session()->CloseDatabase(db);
  t->Refresh();
  EXPECT_EQ(t->RecordCount(), 1);
  t->Close();
  EXPECT_EQ(Session()->FindDatabase("QMTest"), nullptr);
}

TEST_F(TransactionTest, ALockHeldByAnotherProcessGivesAClearErrorAfterABoundedWait) {
  Session()->LockWaitMs = 100;
  // Another connection (as another process would) holds the write lock.
  TDatabase* other = OpenSession("Other")->OpenDatabase("QMTest");
  other->StartTransaction();
  TTable* t = table("tblProduct", "Product.db");
  bool raised = false;
  try {
    t->Open();
    t->AppendRecord({"P", "D", "1"});
  } catch (const EDatabaseError& e) {
    raised = true;
    EXPECT_NE(e.Message().find("locked"), String::npos) << e.Message();
  }
  EXPECT_TRUE(raised);
  other->Rollback();
  OpenSession("Other")->Free();
  t->Close();
  t->Open();
  EXPECT_EQ(t->RecordCount(), 0);
  t->AppendRecord({"P", "D", "1"});
  EXPECT_EQ(t->RecordCount(), 1);
  Session()->LockWaitMs = 5000;
}

}  // namespace

namespace {

TEST_F(TransactionTest, ANamedDatabaseComponentServesItsDatasets) {
  auto* db = new TDatabase(owner.get());
  db->SetDatabaseName("Books");
  db->SetAliasName("QMTest");
  TTable* t = table("tblVAT", "VAT.db");
  t->SetDatabaseName("Books");
  t->Open();
  EXPECT_EQ(t->Database(), db);
  EXPECT_EQ(db->DataSetCount(), 1);
  TStringList names;
  Session()->GetDatabaseNames(&names);
  EXPECT_GE(names.IndexOf("Books"), 0);
  db->Close();  // closing the database closes its datasets
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(db->DataSetCount(), 0);
}

}  // namespace

// ---------------------------------------------------------------- two copies on one database

namespace {

String productCount() {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("QMTest");
  q->SQL()->SetText("SELECT COUNT(*) FROM Product");
  q->Open();
  return q->Fields()[0]->AsString();
}

// An idle copy with lists open (rows still unread) holds up no other copy's writes, and then
// writes itself although the other has written since it began reading.
TEST_F(TransactionTest, AnIdleCopyDoesNotBlockAnotherCopysWrites) {
  for (int i = 0; i < 40; ++i) exec("INSERT INTO Product VALUES ('P" + IntToStr(i) + "', 'Item', 1)");
  Session()->LockWaitMs = 100;
  TTable* t = table("tblProduct", "Product.db");
  t->Open();
  TQuery* q = query("SELECT * FROM Product ORDER BY Prod_Code");
  q->Open();
  ASSERT_TRUE(t->Fetching());
  ASSERT_TRUE(q->Fetching());

  OtherCopy other(file);
  ASSERT_TRUE(other.Started()) << "the sqlite3 shell is needed";
  EXPECT_TRUE(other.Run("INSERT INTO Product VALUES ('X1', 'Other desk', 5);"));

  t->AppendRecord({"Y1", "This desk", "2"});
  EXPECT_EQ(productCount(), "42");
  EXPECT_TRUE(other.Run("INSERT INTO Product VALUES ('X2', 'Other desk', 5);"));
  exec("UPDATE Product SET Prod_Price = 3 WHERE Prod_Code = 'X2'");
  EXPECT_EQ(productCount(), "43");
  Session()->LockWaitMs = 5000;
}

// A real conflict: the other copy is in the middle of its own write. The post fails with a clear
// message, the typed row stays in the edit, and posting again after the other finished stores it.
TEST_F(TransactionTest, AWriteConflictIsReportedAndLosesNothing) {
  Session()->LockWaitMs = 100;
  TTable* t = table("tblProduct", "Product.db");
  t->Open();
  OtherCopy other(file);
  ASSERT_TRUE(other.Started()) << "the sqlite3 shell is needed";
  ASSERT_TRUE(other.Run("BEGIN IMMEDIATE; INSERT INTO Product VALUES ('X1', 'Other desk', 5);"));

  t->Append();
  t->FieldByName("Prod_Code")->SetAsString("Y1");
  t->FieldByName("Prod_Description")->SetAsString("This desk");
  t->FieldByName("Prod_Price")->SetAsString("2");
  try {
    t->Post();
    ADD_FAILURE() << "posted while another copy held the write lock";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("locked by another user or process"), String::npos) << e.Message();
  }
  EXPECT_EQ(t->State(), dsInsert);
  EXPECT_EQ(t->FieldByName("Prod_Description")->AsString(), "This desk");

  ASSERT_TRUE(other.Run("COMMIT;"));
  t->Post();
  EXPECT_EQ(productCount(), "2");
  Session()->LockWaitMs = 5000;
}

}  // namespace

namespace {

const char* const kNoRowEver = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n WHERE i < 0";
// A query that gives its first row at once and then never the next.
const char* const kFirstRowThenNothing =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n WHERE i = 1 OR i < 0";

// A statement that gives no row for ever (an endless recursive WITH) is watched once it runs long
// and stops when its Cancel is cancelled; quick statements never reach the watcher.
TEST_F(TransactionTest, AStatementRunningLongIsWatchedAndStopsWhenCancelled) {
  std::vector<TLongStatement> calls;
  THookRegistration watch = WatchStatements([&](const TLongStatement& s) {
    calls.push_back(s);
    if (s.ElapsedMs >= 2 * kStatementWatchMs) s.Cancel->Cancel();
  });
  TQuery* quick = query("SELECT * FROM Customer");
  quick->Open();
  EXPECT_TRUE(calls.empty());
  TQuery* endless = query(kNoRowEver);
  EXPECT_THROW(endless->Open(), EDatabaseCancelled);
  EXPECT_FALSE(endless->Active());
  ASSERT_GE(calls.size(), 2u);
  EXPECT_GE(calls.front().ElapsedMs, kStatementWatchMs);
  EXPECT_FALSE(calls.front().Finished);
  EXPECT_TRUE(calls.back().Finished);  // told once it has ended
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.Finished; }), 1);
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [&](const auto& c) {
    return c.Id == calls.front().Id && c.Cancel == calls.front().Cancel;
  }));
  // The connection goes on serving, and the step's Cancel was its own: the next one runs.
  quick->Close();
  quick->Open();
  EXPECT_TRUE(quick->Active());
  // The same statement executed is stopped as well, with the error naming the cancel.
  try {
    Session()->OpenDatabase("QMTest")->Execute(endless->SQL()->Text());
    ADD_FAILURE() << "not stopped";
  } catch (const EDatabaseCancelled& e) {
    EXPECT_NE(e.Message().find("cancelled"), String::npos) << e.Message();
  }
}


// The Cancel of a work is honoured by every thread stepping for it: a statement waiting on a
// worker thread stops when another thread cancels, the watcher hears of it on the worker with
// the work's Cancel, and the work starts no step after that; a step outside the work runs.
TEST_F(TransactionTest, AWorksCancelStopsItsStatementOnAnyThread) {
  TStatementCancelRef work = NewStatementCancel();
  std::mutex lock;
  std::vector<std::pair<uint64_t, TStatementCancelRef>> watched;  // thread, Cancel
  THookRegistration watch = WatchStatements([&](const TLongStatement& s) {
    std::lock_guard<std::mutex> g(lock);
    watched.emplace_back(CurrentThreadID(), s.Cancel);
  });
  TQuery* waiting = query(kFirstRowThenNothing);
  TQuery* after = query("SELECT * FROM Customer");
  std::atomic<bool> done{false};
  String first, stopped, later;
  uint64_t worker = 0;
  std::thread t([&] {
    worker = CurrentThreadID();
    TStatementCancelScope scope(work);
    try {
      waiting->Open();
      first = waiting->FieldByName("i")->AsString();
      waiting->Next();
    } catch (const EDatabaseCancelled& e) {
      stopped = e.Message();
    }
    try {
      after->Open();
    } catch (const EDatabaseCancelled& e) {
      later = e.Message();
    }
    done = true;
  });
  auto watching = [&] {
    std::lock_guard<std::mutex> g(lock);
    return !watched.empty();
  };
  const uint32_t start = GetTickCount();
  while (!watching() && GetTickCount() - start < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  work->Cancel();
  while (!done && GetTickCount() - start < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A test that fails must not hang the suite: the connection is interrupted from here.
  if (!done) sqlite3_interrupt(Session()->OpenDatabase("QMTest")->Handle());
  t.join();
  ASSERT_TRUE(done) << "the cancelled statement went on";
  EXPECT_EQ(first, "1");
  EXPECT_NE(stopped.find("cancelled"), String::npos) << stopped;
  EXPECT_NE(later.find("cancelled"), String::npos) << later;
  EXPECT_FALSE(after->Active());
  {
    std::lock_guard<std::mutex> g(lock);
    ASSERT_FALSE(watched.empty());
    EXPECT_EQ(watched.front().first, worker);
    EXPECT_EQ(watched.front().second, work);
  }
  after->Open();
  EXPECT_TRUE(after->Active());
}

// Nothing is prepared, stepped or executed on a connection from inside a step of its own (a
// window message handled while a statement is watched): each is refused with a clear error and
// the statement under way goes on; another connection serves meanwhile.
TEST_F(TransactionTest, NothingRunsOnAConnectionFromInsideItsOwnStep) {
  const String otherFile = dir.file("other.sqlite");
  SetupQuillmereDatabase(otherFile);
  Session()->AddAlias("QMOther", otherFile);
  auto dropAlias = ScopeExit([] { Session()->DeleteAlias("QMOther"); });
  TTable* open = table("tblCustomer", "Customer.DB");
  open->Open();
  TDatabase* db = open->Database();
  TQuery* other = query("SELECT count(*) FROM Customer");
  other->SetDatabaseName("QMOther");
  const std::vector<std::pair<const char*, std::function<void()>>> nested = {
      {"a query opened", [&] { query("SELECT 1")->Open(); }},
      {"a table read again", [&] { open->Refresh(); }},
      {"a statement executed", [&] { db->Execute("UPDATE Customer SET Cus_Name = 'x'"); }},
      {"a transaction", [&] { db->StartTransaction(); }},
      {"the connection closed", [&] { db->Close(); }},
  };
  std::vector<String> refused;
  bool otherServed = false;
  bool tried = false;
  THookRegistration watch = WatchStatements([&](const TLongStatement& s) {
    if (s.Finished) return;
    if (!tried) {
      tried = true;
      for (const auto& [what, run] : nested) {
        try {
          run();
          refused.push_back(String(what) + ": ran");
        } catch (const EDatabaseBusy& e) {
          refused.push_back(e.Message());
        }
      }
      other->Open();
      otherServed = other->Active() && other->Fields().Fields(0)->AsInteger() == 0;
    }
    s.Cancel->Cancel();
  });
  EXPECT_THROW(query(kNoRowEver)->Open(), EDatabaseCancelled);
  ASSERT_EQ(refused.size(), nested.size());
  for (size_t i = 0; i < refused.size(); ++i)
    EXPECT_NE(refused[i].find("still running a query"), String::npos) << nested[i].first << ": " << refused[i];
  EXPECT_TRUE(otherServed);
  EXPECT_TRUE(db->Connected());
  EXPECT_FALSE(db->InTransaction());
  // Once the step has ended, the connection serves again.
  open->Refresh();
  EXPECT_TRUE(open->Active());
  EXPECT_EQ(db->Execute("UPDATE Customer SET Cus_Name = 'x'"), 0);
}

// The dataset whose statement is stepping keeps its statement and connection until the step has
// ended: closing, reading again, changing its SQL or closing its connection from inside the step
// is refused and leaves it as it was; freeing it waits until the step has ended, and the step
// stops.
TEST_F(TransactionTest, TheSteppingDatasetOutlivesItsStep) {
  const std::vector<std::pair<const char*, std::function<void(TQuery*)>>> refused = {
      {"closed", [](TQuery* q) { q->Close(); }},
      {"read again", [](TQuery* q) { q->Refresh(); }},
      {"closed and opened", [](TQuery* q) { q->Close(), q->Open(); }},
      {"SQL changed", [](TQuery* q) { q->SQL()->SetText("SELECT 1 AS i"); }},
      {"SQL set", [](TQuery* q) {
         TStringList other;
         other.Add("SELECT 2 AS i");
         q->SetSQL(&other);
       }},
      {"prepared again", [](TQuery* q) { q->UnPrepare(); }},
      {"its connection closed", [](TQuery* q) { q->Database()->Close(); }},
  };
  for (const auto& [what, run] : refused) {
    SCOPED_TRACE(what);
    TQuery* q = query(kFirstRowThenNothing);
    q->Open();
    String error;
    THookRegistration watch = WatchStatements([&, run = run](const TLongStatement& s) {
      if (s.Finished) return;
      if (error.empty()) {
        try {
          run(q);
          error = "ran";
        } catch (const EDatabaseBusy& e) {
          error = e.Message();
        }
      }
      s.Cancel->Cancel();
    });
    EXPECT_THROW(q->Next(), EDatabaseCancelled);
    EXPECT_NE(error.find("still running a query"), String::npos) << error;
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(Trim(q->SQL()->Text()), kFirstRowThenNothing);
    EXPECT_EQ(q->FieldByName("i")->AsInteger(), 1);
    // Once the step has ended, all of it works.
    q->Refresh();
    q->Close();
    q->SQL()->SetText("SELECT 3 AS i");
    q->Open();
    EXPECT_EQ(q->FieldByName("i")->AsInteger(), 3);
  }

  TWeakRef<TQuery> freed = query(kFirstRowThenNothing);
  freed->Open();
  TDatabase* db = freed->Database();
  const int datasets = db->DataSetCount();
  bool tried = false;
  THookRegistration watch = WatchStatements([&](const TLongStatement& s) {
    if (s.Finished || tried) return;
    tried = true;
    freed->Free();
  });
  // The step stops by itself: the dataset it reads for has gone.
  EXPECT_THROW(freed->Next(), EDatabaseCancelled);
  ASSERT_TRUE(tried);
  EXPECT_TRUE(freed);  // still whole while its frames unwind
  CheckSynchronize();
  EXPECT_FALSE(freed);
  EXPECT_EQ(db->DataSetCount(), datasets - 1);
  TQuery* after = query("SELECT count(*) FROM Customer");
  after->Open();
  EXPECT_TRUE(after->Active());
}

}  // namespace
