// A list report run by the engine over a SQLite table of N rows (id, name, city out of 25,
// amount with two decimals, date), ordered by city and id, on A4: a page header with the title,
// a column header on every page, a group on city with a header and a footer giving the group's
// row count and sum, a detail band with the five fields, a page footer with the page number and
// a summary with the grand total. For 1,000, 10,000 and 100,000 rows it runs into the page store
// (plain and compressed) and to PDF through the file printer, and prints pages, seconds, pages
// per second and peak memory. The rows, group sums and grand total that the run printed are
// checked against SQL. Each case runs in a child process of its own so its peak memory is its own.
//   bench_report [rows ...]

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/data/dbtables.h"
#include "platform/data/session.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrprintable.h"
#include "report/engine/quillrep.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

long peakKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// What the run printed, for the check against SQL.
struct Printed {
  long long rows = 0;
  std::vector<std::pair<long long, long long>> groups;  // count, sum in cents
  long long grandCents = -1;
} printed;

long long cents(double v) { return std::llround(v * 100); }

// A text printable: an expression evaluated for each print and written at its place.
class TBenchField : public TQRPrintable {
public:
  explicit TBenchField(TComponent* owner) : TQRPrintable(owner) {}
  void BeforePrint() override {
    TQRPrintable::BeforePrint();
    if (!Expression.empty()) {
      ev_.SetDataSets(ParentReport->AllDataSets);
      ev_.Environment = ParentReport->Functions();
      ev_.Prepare(Expression);
    }
  }
  void AfterPrint() override {
    if (ev_.Prepared()) ev_.Unprepare();
    TQRPrintable::AfterPrint();
  }
  virtual String Text() {
    if (Expression.empty()) return Caption;
    TQREvResult r = ev_.Value();
    switch (r.Kind) {
      case resInt: return IntToStr(r.IntResult);
      case resDouble: return FormatFloat("#,##0.00", r.DblResult);
      default: return r.StrResult;
    }
  }
  void Print(int ofsX, int ofsY) override {
    TCanvas* c = QRPrinter->Canvas();
    if (c->Font()->Size() != Font()->Size() || c->Font()->Style() != Font()->Style()) c->SetFont(Font());
    c->TextOut(QRPrinter->XPos(ofsX + Size()->NativeLeft()), QRPrinter->YPos(ofsY + Size()->NativeTop()), Text());
  }
  String Expression;
  String Caption;

protected:
  TQREvaluator ev_;
};

// Running count and sum of the amount over the records its controller reports.
class TBenchTotal : public TBenchField {
public:
  TBenchTotal(TComponent* owner, bool group, bool count) : TBenchField(owner), group_(group), count_(count) {}
  void BeforePrint() override {
    Expression = "amount";
    TBenchField::BeforePrint();
    ParentReport->AddNotifyClient(this);
    n_ = 0;
    sum_ = 0;
  }
  void ReportNotify(TObject* sender, int code) override {
    TBenchField::ReportNotify(sender, code);
    if (code != 0) return;
    ++n_;
    sum_ += cents(ev_.Value().DblResult);
  }
  String Text() override {
    return count_ ? IntToStr(n_) : FormatFloat("#,##0.00", sum_ / 100.0);
  }
  void Print(int ofsX, int ofsY) override {
    TBenchField::Print(ofsX, ofsY);
    if (group_ && !count_) {
      printed.groups.push_back({n_, sum_});
      printed.rows += n_;
    }
    if (!group_ && !count_) printed.grandCents = sum_;
    if (group_ && count_) return;
  }
  // The group footer's totals start again after the footer printed both.
  void Reset() {
    n_ = 0;
    sum_ = 0;
  }

private:
  bool group_, count_;
  long long n_ = 0, sum_ = 0;
};

TBenchField* field(TQRCustomBand* band, double left, double width, const String& expr, const String& caption = "") {
  auto* f = new TBenchField(band->Owner());
  f->SetParent(band);
  f->Size()->SetUnits(TQRUnit::Native);
  f->Size()->SetLeft(left);
  f->Size()->SetTop(5);
  f->Size()->SetWidth(width);
  f->Size()->SetHeight(40);
  f->Expression = expr;
  f->Caption = caption;
  f->Font()->SetName("Arial");
  f->Font()->SetSize(8);
  return f;
}

TQRBand* band(TQuillRep* r, TQRBandType type, double height) {
  auto* b = new TQRBand(r);
  b->SetBandType(type);
  b->SetParent(r);
  b->Size()->SetUnits(TQRUnit::Native);
  b->Size()->SetHeight(height);
  return b;
}

void exec(const String& sql) {
  TQuery q(nullptr);
  q.SetDatabaseName("Bench");
  q.SQL()->SetText(sql);
  q.ExecSQL();
}

void fillTable(int rows) {
  exec("DROP TABLE IF EXISTS Sales");
  exec("CREATE TABLE Sales (id INTEGER, name VARCHAR(30), city VARCHAR(20), amount FLOAT, sold DATE)");
  const int chunk = 500;
  for (int from = 1; from <= rows; from += chunk) {
    String sql = "INSERT INTO Sales VALUES ";
    for (int i = from; i < from + chunk && i <= rows; ++i) {
      unsigned h = unsigned(i) * 2654435761u;
      sql += String(i > from ? ", " : "") + "(" + IntToStr(i) + ", 'Customer " + IntToStr(h % 100000) + "', 'City " +
             IntToStr(h % 25 + 1) + "', " + IntToStr(h % 100000) + "." + (h % 100 < 10 ? "0" : "") +
             IntToStr(h % 100) + ", '2026-" + (h % 12 < 9 ? "0" : "") + IntToStr(h % 12 + 1) + "-15')";
    }
    exec(sql);
  }
}

// Builds the list report; the group footer's totals restart after each footer.
TQuillRep* buildReport(TQuery* q) {
  auto* r = new TQuillRep(nullptr);
  r->SetName("ListReport");
  r->SetUnits(TQRUnit::Native);
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->SetDataSet(q);
  r->ReportTitle = "Sales by city";
  TQRBand* header = band(r, rbPageHeader, 80);
  field(header, 0, 1000, "", "Sales by city")->Font()->SetSize(14);
  TQRBand* columns = band(r, rbColumnHeader, 50);
  const char* titles[] = {"No.", "Name", "City", "Amount", "Date"};
  const double lefts[] = {0, 150, 800, 1200, 1600};
  for (int i = 0; i < 5; ++i) field(columns, lefts[i], 350, "", titles[i]);
  auto* group = new TQRGroup(r);
  group->SetParent(r);
  group->Size()->SetUnits(TQRUnit::Native);
  group->Size()->SetHeight(50);
  group->SetExpression("city");
  field(group, 0, 800, "city");
  TQRBand* detail = band(r, rbDetail, 45);
  const char* exprs[] = {"id", "name", "city", "amount", "sold"};
  for (int i = 0; i < 5; ++i) field(detail, lefts[i], 350, exprs[i]);
  TQRBand* footer = band(r, rbGroupFooter, 50);
  group->SetFooterBand(footer);
  auto* count = new TBenchTotal(r, true, true);
  auto* sum = new TBenchTotal(r, true, false);
  for (TBenchField* f : {static_cast<TBenchField*>(count), static_cast<TBenchField*>(sum)}) {
    f->SetParent(footer);
    f->Size()->SetUnits(TQRUnit::Native);
    f->Size()->SetTop(5);
    f->Size()->SetHeight(40);
    f->Size()->SetWidth(350);
  }
  count->Size()->SetLeft(800);
  sum->Size()->SetLeft(1200);
  footer->AfterPrint = [count, sum](TQRCustomBand*, bool) {
    count->Reset();
    sum->Reset();
  };
  TQRBand* pageFooter = band(r, rbPageFooter, 50);
  field(pageFooter, 1600, 300, "'Page ' + STR(PAGENUMBER)");
  TQRBand* summary = band(r, rbSummary, 60);
  auto* grand = new TBenchTotal(r, false, false);
  grand->SetParent(summary);
  grand->Size()->SetUnits(TQRUnit::Native);
  grand->Size()->SetLeft(1200);
  grand->Size()->SetWidth(350);
  grand->Size()->SetHeight(40);
  return r;
}

bool checkAgainstSql() {
  TQuery q(nullptr);
  q.SetDatabaseName("Bench");
  q.SQL()->SetText(
      "SELECT city, COUNT(*) AS n, SUM(CAST(ROUND(amount * 100) AS INTEGER)) AS c FROM Sales GROUP BY city ORDER BY city");
  q.Open();
  size_t i = 0;
  long long rows = 0, total = 0;
  bool ok = true;
  for (; !q.Eof(); q.Next(), ++i) {
    long long n = q.FieldByName("n")->AsInteger(), c = q.FieldByName("c")->AsInteger();
    rows += n;
    total += c;
    if (i >= printed.groups.size() || printed.groups[i].first != n || printed.groups[i].second != c) ok = false;
  }
  if (i != printed.groups.size()) ok = false;
  if (rows != printed.rows || total != printed.grandCents) ok = false;
  return ok;
}

// One case in this process: prints "rows mode pages seconds pages/s peakMB check".
int runCase(int rows, const std::string& mode, const std::string& dir) {
  Application->Initialize();
  SetQRUSMeasurement(false);
  Session()->AddAlias("Bench", dir + "/bench.db");
  auto* q = new TQuery(nullptr);
  q->SetDatabaseName("Bench");
  q->SQL()->SetText("SELECT * FROM Sales ORDER BY city, id");
  q->Open();
  TQuillRep* r = buildReport(q);
  if (mode == "compressed") r->Options.Include(Compression);
  auto start = Clock::now();
  int pages = 0;
  if (mode == "pdf") {
    String pdf = dir + "/bench-" + std::to_string(rows) + ".pdf";
    TScopedPrinterDevices devices({NewFilePrinter("File", pdf)});
    int pagesSeen = 0;
    r->OnEndPage = [&pagesSeen](TCustomQuillRep*) { ++pagesSeen; };
    r->Print();
    pages = pagesSeen;
  } else {
    r->Prepare();
    pages = r->QRPrinter->PageCount();
  }
  double s = seconds(start);
  bool ok = checkAgainstSql();
  std::printf("%7d  %-10s  %6d pages  %8.2f s  %8.1f pages/s  %7.1f MB peak  check %s\n", rows, mode.c_str(), pages,
              s, pages / s, peakKiB() / 1024.0, ok ? "ok" : "FAILED");
  std::fflush(stdout);
  r->Free();
  delete q;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  char tmpl[] = "/tmp/bench_reportXXXXXX";
  std::string dir = mkdtemp(tmpl);
  SafeWriteFile(dir + "/bench.db", "");
  int failures = 0;
  std::printf("   rows  mode         pages        time        speed          memory\n");
  for (int rows : sizes) {
    Session()->AddAlias("Bench", dir + "/bench.db");
    fillTable(rows);
    Session()->Close();
    for (const char* mode : {"plain", "compressed", "pdf"}) {
      std::fflush(stdout);
      pid_t pid = fork();
      if (pid == 0) _exit(runCase(rows, mode, dir));
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
  }
  std::system(("rm -rf " + dir).c_str());
  return failures ? 1 : 0;
}
