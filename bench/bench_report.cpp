// A list report run by the engine over a SQLite table of N rows (id, name, city out of 25,
// amount with two decimals, date), ordered by city and id, on A4, built from the engine's
// printable controls: a page header with the title, a column header on every page, a group on
// city with a header and a footer giving the group's row count and sum (expression controls),
// a detail band with the five fields (data fields; a currency mask on the amount, a date mask
// on the date), a page footer with the page number (system data) and a summary with the grand
// total. For 1,000, 10,000 and 100,000 rows it runs into the page store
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
#include "bench/benchsupport.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrctrls.h"
#include "report/engine/quillrep.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }


// What the run printed, for the check against SQL.
struct Printed {
  long long rows = 0;
  std::vector<std::pair<long long, long long>> groups;  // count, sum in cents
  long long grandCents = -1;
} printed;

long long cents(double v) { return std::llround(v * 100); }

// The printed totals, read back from the texts the expression controls print.
long long parseCents(const String& text) {
  String digits;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
  return cents(StrToFloatDef(digits, -1));
}


TQRLabel* label(TQRCustomBand* band, double left, double width, const String& caption) {
  auto* l = PlaceElement<TQRLabel>(band->Owner(), band, left, width);
  l->SetCaption(caption);
  return l;
}

TQRDBText* dbText(TQRCustomBand* band, TDataSet* ds, double left, double width, const String& field,
                  const String& mask = "") {
  auto* t = PlaceElement<TQRDBText>(band->Owner(), band, left, width);
  t->SetDataSet(ds);
  t->SetDataField(field);
  t->SetMask(mask);
  return t;
}

TQRExpr* expr(TQRCustomBand* band, double left, double width, const String& expression, const String& mask = "") {
  auto* e = PlaceElement<TQRExpr>(band->Owner(), band, left, width);
  e->SetExpression(expression);
  e->SetMask(mask);
  return e;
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
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Bench");
  q->SQL()->SetText(sql);
  q->ExecSQL();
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

// Builds the list report from the engine's printable controls: data fields with a currency
// mask on the amount and a date mask on the date, expression controls with COUNT and SUM in
// the group footer (reset after they print) and the grand total in the summary.
TQuillRep* buildReport(TQuery* q) {
  auto* r = new TQuillRep(nullptr);
  r->SetName("ListReport");
  r->SetUnits(TQRUnit::Native);
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->SetDataSet(q);
  r->ReportTitle = "Sales by city";
  TQRBand* header = band(r, rbPageHeader, 80);
  label(header, 0, 1000, "Sales by city")->Font()->SetSize(14);
  TQRBand* columns = band(r, rbColumnHeader, 50);
  const char* titles[] = {"No.", "Name", "City", "Amount", "Date"};
  const double lefts[] = {0, 150, 800, 1200, 1600};
  for (int i = 0; i < 5; ++i) label(columns, lefts[i], 350, titles[i]);
  auto* group = new TQRGroup(r);
  group->SetParent(r);
  group->Size()->SetUnits(TQRUnit::Native);
  group->Size()->SetHeight(50);
  group->SetExpression("city");
  dbText(group, q, 0, 800, "city");
  TQRBand* detail = band(r, rbDetail, 45);
  dbText(detail, q, lefts[0], 140, "id");
  dbText(detail, q, lefts[1], 640, "name");
  dbText(detail, q, lefts[2], 390, "city");
  dbText(detail, q, lefts[3], 350, "amount", "$#,##0.00")->SetAlignment(taRightJustify);
  dbText(detail, q, lefts[4], 300, "sold", "dd/mm/yyyy");
  TQRBand* footer = band(r, rbGroupFooter, 50);
  group->SetFooterBand(footer);
  auto* count = expr(footer, 800, 350, "COUNT");
  count->ResetAfterPrint = true;
  auto* sum = expr(footer, 1200, 350, "SUM(amount)", "#,##0.00");
  sum->ResetAfterPrint = true;
  sum->SetAlignment(taRightJustify);
  // The footer prints the count first, so each sum closes the group the count opened.
  count->OnPrint = [](TObject*, String& v) {
    printed.groups.push_back({StrToInt(v), 0});
    printed.rows += StrToInt(v);
  };
  sum->OnPrint = [](TObject*, String& v) { printed.groups.back().second = parseCents(v); };
  TQRBand* pageFooter = band(r, rbPageFooter, 50);
  auto* page = PlaceElement<TQRSysData>(pageFooter->Owner(), pageFooter, 1600, 300);
  page->SetTextPrefix("Page ");
  page->SetData(qrsPageNumber);
  TQRBand* summary = band(r, rbSummary, 60);
  auto* grand = expr(summary, 1200, 350, "SUM(amount)", "#,##0.00");
  grand->SetAlignment(taRightJustify);
  grand->OnPrint = [](TObject*, String& v) { printed.grandCents = parseCents(v); };
  return r;
}

bool checkAgainstSql() {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Bench");
  q->SQL()->SetText(
      "SELECT city, COUNT(*) AS n, SUM(CAST(ROUND(amount * 100) AS INTEGER)) AS c FROM Sales GROUP BY city ORDER BY city");
  q->Open();
  size_t i = 0;
  long long rows = 0, total = 0;
  bool ok = true;
  for (; !q->Eof(); q->Next(), ++i) {
    long long n = q->FieldByName("n")->AsInteger(), c = q->FieldByName("c")->AsInteger();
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
              s, pages / s, ProcStatusKiB("VmHWM:") / 1024.0, ok ? "ok" : "FAILED");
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
