// The dataset layer against raw SQLite: a 100,000-row table walked through TTable and TQuery,
// and the same rows stepped through the SQLite C API in the same run (target: within 2x).
// Also times Locate on the name order and a master/detail scroll across 1,000 customers, and
// gives the memory a row window keeps while a run steps back and forth through every row.
//
//   bench_dataset [rows]
#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/data/datasource.h"
#include "platform/data/dbsetup.h"
#include "platform/data/dbtables.h"

#include "bench/benchsupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The SQLite C API, bound at run time (the benchmark links only the program's libraries).
struct RawApi {
  decltype(&sqlite3_open_v2) open;
  decltype(&sqlite3_close) close;
  decltype(&sqlite3_prepare_v2) prepare;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_column_int64) columnInt64;
  decltype(&sqlite3_column_text) columnText;
  decltype(&sqlite3_column_bytes) columnBytes;
  bool Load() {
    void* lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return false;
    open = reinterpret_cast<decltype(open)>(dlsym(lib, "sqlite3_open_v2"));
    close = reinterpret_cast<decltype(close)>(dlsym(lib, "sqlite3_close"));
    prepare = reinterpret_cast<decltype(prepare)>(dlsym(lib, "sqlite3_prepare_v2"));
    step = reinterpret_cast<decltype(step)>(dlsym(lib, "sqlite3_step"));
    finalize = reinterpret_cast<decltype(finalize)>(dlsym(lib, "sqlite3_finalize"));
    columnInt64 = reinterpret_cast<decltype(columnInt64)>(dlsym(lib, "sqlite3_column_int64"));
    columnText = reinterpret_cast<decltype(columnText)>(dlsym(lib, "sqlite3_column_text"));
    columnBytes = reinterpret_cast<decltype(columnBytes)>(dlsym(lib, "sqlite3_column_bytes"));
    return open && close && prepare && step && finalize && columnInt64 && columnText && columnBytes;
  }
};

struct Timing {
  double seconds = 0;
  int64_t check = 0;  // keeps the work observable and compares the walks
};

const char* const kColumns =
    "Cus_Code, Cus_Name, Cus_Address1, Cus_Address2, Cus_Address3, Cus_Web_Address, Cus_Email, Cus_Phone, "
    "Cus_Contact, Cus_VAT_No";

// Per row: the code, the name's length and the phone's length. The connection is opened the
// way the dataset layer opens its own (no mutexes), so the two pay the same per call.
Timing WalkRaw(RawApi& api, const String& file) {
  sqlite3* db = nullptr;
  api.open(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Timing t;
  auto start = Clock::now();
  String sql = String("SELECT rowid, ") + kColumns + " FROM Customer ORDER BY Cus_Code, rowid";
  sqlite3_stmt* st = nullptr;
  api.prepare(db, sql.c_str(), -1, &st, nullptr);
  while (api.step(st) == SQLITE_ROW) {
    t.check += api.columnInt64(st, 1);
    api.columnText(st, 2);
    t.check += api.columnBytes(st, 2);
    api.columnText(st, 8);
    t.check += api.columnBytes(st, 8);
  }
  api.finalize(st);
  t.seconds = Seconds(start, Clock::now());
  api.close(db);
  return t;
}

// Every column read, as the dataset layer must do for each row it hands out.
Timing WalkRawAll(RawApi& api, const String& file) {
  sqlite3* db = nullptr;
  api.open(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Timing t;
  auto start = Clock::now();
  String sql = String("SELECT rowid, ") + kColumns + " FROM Customer ORDER BY Cus_Code, rowid";
  sqlite3_stmt* st = nullptr;
  api.prepare(db, sql.c_str(), -1, &st, nullptr);
  while (api.step(st) == SQLITE_ROW) {
    t.check += api.columnInt64(st, 1);
    for (int i = 2; i <= 10; ++i) {
      api.columnText(st, i);
      t.check += api.columnBytes(st, i);
    }
  }
  api.finalize(st);
  t.seconds = Seconds(start, Clock::now());
  api.close(db);
  return t;
}

// Exposes how many rows a dataset keeps.
struct KeptQuery : TQuery {
  using TQuery::TQuery;
  int Kept() const { return CachedRowCount(); }
};

Timing WalkDataSet(TDataSet& ds) {
  Timing t;
  auto start = Clock::now();
  ds.Open();
  TField* code = ds.FieldByName("Cus_Code");
  TField* name = ds.FieldByName("Cus_Name");
  TField* phone = ds.FieldByName("Cus_Phone");
  for (ds.First(); !ds.Eof(); ds.Next()) {
    t.check += code->AsInteger();
    t.check += int64_t(name->AsString().size());
    t.check += int64_t(phone->AsString().size());
  }
  ds.Close();
  t.seconds = Seconds(start, Clock::now());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (rows < 1000) rows = 1000;
  RawApi api;
  if (!api.Load()) {
    std::fprintf(stderr, "bench_dataset: cannot load libsqlite3\n");
    return 1;
  }
  char tmpl[] = "/tmp/qmbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  String dir = tmpl;
  String file = dir + "/quillmere.sqlite";
  SetupQuillmereDatabase(file);
  Session()->AddAlias("QMBench", file);
  TDatabase* db = Session()->OpenDatabase("QMBench");
  db->StartTransaction();
  db->Execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + IntToStr(rows) +
              ") INSERT INTO Customer (Cus_Name, Cus_Address1, Cus_Address2, Cus_Address3, Cus_Email, Cus_Phone, Cus_Contact)"
              " SELECT printf('Customer %06d', (x * 7919) % " + IntToStr(rows) +
              "), printf('%d Long Street', x), 'Cape Town', '8001', printf('c%d@example.com', x), printf('021 555 %04d', x % 10000),"
              " 'Accounts' FROM n");
  // 1,000 customers with five invoices each for the master/detail scroll.
  db->Execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000)"
              " INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) SELECT x, (x - 1) / 5 + 1, '2024-03-01', 14 FROM n");
  db->Commit();
  Session()->CloseDatabase(db);

  // Rounds alternate the three walks, so that a busy machine slows them alike; best of each.
  const int kRounds = 7;
  std::printf("dataset layer against raw SQLite, %d rows (best of %d alternating rounds)\n", rows, kRounds);
  Timing raw, rawAll, table, query;
  auto keepBest = [](Timing& best, const Timing& t, int round) {
    if (round == 0 || t.seconds < best.seconds) best = t;
  };
  // One table and one query opened and closed again each round, as the program's are.
  auto t = std::make_unique<TTable>(nullptr);
  t->SetDatabaseName("QMBench");
  t->SetTableName("Customer.DB");
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("QMBench");
  q->SQL()->SetText(String("SELECT ") + kColumns + " FROM Customer ORDER BY Cus_Code");
  for (int round = 0; round < kRounds; ++round) {
    keepBest(raw, WalkRaw(api, file), round);
    keepBest(rawAll, WalkRawAll(api, file), round);
    keepBest(table, WalkDataSet(*t), round);
    keepBest(query, WalkDataSet(*q), round);
  }
  bool same = raw.check == table.check && raw.check == query.check;
  double rt = table.seconds / raw.seconds, rq = query.seconds / raw.seconds;
  std::printf("  %-28s %9.1f ms\n", "raw SQLite C API", raw.seconds * 1e3);
  std::printf("  %-28s %9.1f ms  %5.2fx  (every column of the row read)\n", "raw, all columns", rawAll.seconds * 1e3,
              rawAll.seconds / raw.seconds);
  std::printf("  %-28s %9.1f ms  %5.2fx  %s\n", "TTable", table.seconds * 1e3, rt, rt <= 2.0 ? "within 2x" : "SLOWER than 2x");
  std::printf("  %-28s %9.1f ms  %5.2fx  %s\n", "TQuery", query.seconds * 1e3, rq, rq <= 2.0 ? "within 2x" : "SLOWER than 2x");
  if (!same) std::printf("  the walks read different values!\n");

  {
    auto t = std::make_unique<TTable>(nullptr);
    t->SetDatabaseName("QMBench");
    t->SetTableName("Customer.DB");
    t->SetIndexFieldNames("Cus_Name");
    auto start = Clock::now();
    t->Open();
    t->Last();
    double load = Seconds(start, Clock::now());
    const int kLocates = 50;
    int found = 0;
    start = Clock::now();
    for (int i = 0; i < kLocates; ++i) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%06d", (i * 1999) % rows);
      String key = "customer " + String(digits).substr(0, 4);  // a prefix, in another case
      found += t->Locate("Cus_Name", key, {loCaseInsensitive, loPartialKey});
    }
    double each = Seconds(start, Clock::now()) / kLocates;
    std::printf("  %-28s %9.1f ms  (open and fetch in name order)\n", "name order, all rows", load * 1e3);
    std::printf("  %-28s %9.3f ms  per Locate, %d of %d found\n", "Locate, partial, any case", each * 1e3, found, kLocates);
  }
  {
    auto customers = std::make_unique<TTable>(nullptr);
    auto invoices = std::make_unique<TTable>(nullptr);
    auto src = std::make_unique<TDataSource>(nullptr);
    customers->SetDatabaseName("QMBench");
    customers->SetTableName("Customer.DB");
    customers->SetFilter("Cus_Code <= 1000");
    customers->SetFiltered(true);
    src->SetDataSet(customers.get());
    invoices->SetDatabaseName("QMBench");
    invoices->SetTableName("Invoice.DB");
    invoices->SetIndexName("Cus_Code");
    invoices->SetMasterSource(src.get());
    invoices->SetMasterFields("Cus_Code");
    customers->Open();
    invoices->Open();
    int64_t details = 0;
    int masters = 0;
    auto start = Clock::now();
    for (customers->First(); !customers->Eof(); customers->Next()) {
      ++masters;
      for (invoices->First(); !invoices->Eof(); invoices->Next()) details += invoices->FieldByName("Inv_Number")->AsInteger() > 0;
    }
    double secs = Seconds(start, Clock::now());
    std::printf("  %-28s %9.1f ms  (%d customers, %lld invoices, %.3f ms per customer)\n", "master/detail scroll",
                secs * 1e3, masters, static_cast<long long>(details), secs * 1e3 / masters);
    invoices->Close();
    customers->Close();
  }
  {
    // As a run reads (a thousand rows behind, 1 MB): forward through every row, and every 10,000
    // rows a step back past the window and forward again, as a bookmark or a group does.
    auto q = std::make_unique<KeptQuery>(nullptr);
    q->SetDatabaseName("QMBench");
    q->SQL()->SetText(String("SELECT ") + kColumns + " FROM Customer ORDER BY Cus_Code");
    q->SetRowWindow(1000, 1 << 20);
    const long before = ProcStatusKiB("VmRSS:");
    long peak = before;
    int most = 0, steps = 0;
    auto start = Clock::now();
    q->Open();
    for (int row = 1; !q->Eof(); ++row) {
      if (row % 10000 == 0) {
        TBookmark mark = q->GetBookmark();
        q->MoveBy(-5000);
        most = std::max(most, q->Kept());
        q->GotoBookmark(mark);
        ++steps;
      }
      most = std::max(most, q->Kept());
      if (row % 1000 == 0) peak = std::max(peak, ProcStatusKiB("VmRSS:"));
      q->Next();
    }
    double secs = Seconds(start, Clock::now());
    std::printf("  %-28s %9.1f ms  %d steps back, at most %d rows kept, %ld KiB more resident at most\n",
                "window, back and forth", secs * 1e3, steps, most, peak - before);
    q->Close();
  }
  Session()->DeleteAlias("QMBench");
  DeleteFile(file);
  std::remove(dir.c_str());
  return same ? 0 : 1;
}
