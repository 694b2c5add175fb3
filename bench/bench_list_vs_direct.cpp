// The report engine against drawing the same pages directly, side by side in one process.
//
// The workload: a list report loaded from a report file (".QR2") over a SQLite table of N rows
// (id, name, city out of 25, amount, date) ordered by city and id, on A4: a page header with the
// title, column headers, a group on city with a header and a footer giving the group's count
// and sum, a detail band with the five fields, a summary with the grand total and a page footer
// "Page N of M" (PAGENUMBER and PAGECOUNT, the report preparing itself automatically).
//
// Two modes:
//   preview - the engine runs into its page store (the preview's pages); the direct driver
//             records the same texts as pages of the same store through the canvas, the
//             platform's recorder;
//   print   - the engine prints to the file printer (PDF); the direct driver draws the same
//             pages with QPainter onto QPdfWriter at the file printer's resolution.
// The direct driver draws only what the page shows (the report's backgrounds are the paper's
// white), reads the rows straight from SQLite and knows the page count from one grouped count
// query, as a hand-written program would.
//
// Every run is a process of its own, the engine's and the direct driver's in turn (which goes
// first alternates by round), so neither inherits the other's caches, allocator or fonts. Each
// reports the processor and wall time of the run alone and its peak memory; the parent adds the
// whole process's processor time. One line per size and mode: medians with their spread
// (lowest-highest) over the rounds, and the ratios of the medians, of the run and of the whole
// process; then the print of 1,000 pages.
// Last, the fills: the engine's print of 100,000 rows of the report with a rule under each detail
// line, whose white band backgrounds are then painted, as it stands (white fields on them) and with
// every field set transparent, which paints the same pages: processor time and PDF size of each;
// then the same of the report with its detail texts low in their line, their white backgrounds
// and the line's on blank paper or on the line's own white.
// Targets: at most 1.3 x direct in both modes at every size; 1,000 pages printed in under 10 s;
// under 100 MB at 1,000,000 rows; the print with white fields within a few per cent of the
// transparent one in time and size.
//   bench_list_vs_direct [rounds] [rows ...]     (defaults: 5 rounds; 10000 100000 1000000)
//   bench_list_vs_direct --one engine|direct preview|print DIR [REPORT]
//       one run alone over the files a comparison left in DIR (BENCH_KEEP=DIR), for measuring
//       a whole process from outside (/usr/bin/time or valgrind --tool=callgrind); REPORT is
//       list.QR2 (the default), ruled.QR2, ruled-transparent.QR2, low.QR2 or low-transparent.QR2.
// On a shared machine pin it to one processor and compare medians, e.g.
//   QT_QPA_PLATFORM=offscreen taskset -c 3 build/bench/bench_list_vs_direct 5 10000 100000 1000000
// BENCH_MODE=preview|print runs one mode; BENCH_NO_THOUSAND=1 and BENCH_NO_FILLS=1 leave out the
// last two parts; BENCH_FILL_ROWS=N prints the fills comparison over N rows.

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bench/directpdf.h"
#include "bench/benchsupport.h"
#include "platform/core/sysutils.h"
#include "platform/data/dbtables.h"
#include "platform/data/datasource.h"
#include "platform/data/session.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdloader.h"
#include "report/runtime/reportdialog.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
// The processor time of the process (all threads): on a shared, busy machine the wall clock
// mostly says how long the run waited for a processor.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The high-water mark of the resident set, reset before each measured run.
void resetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}
double peakMB() { return ProcStatusKiB("VmHWM:") / 1024.0; }

// ---------------------------------------------------------------- data

const double kLefts[] = {0, 150, 800, 1200, 1600};  // tenths of a millimetre from the margin
const double kWidths[] = {140, 640, 390, 350, 300};
const char* kTitles[] = {"No.", "Name", "City", "Amount", "Date"};
constexpr double kMargin = 100, kHeader = 80, kColumns = 50, kGroupHead = 50, kDetail = 45, kGroupFoot = 50,
                 kFooter = 50, kSummary = 60;

void fillTable(const std::string& db, int rows) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, "DROP TABLE IF EXISTS Sales; CREATE TABLE Sales (id INTEGER, name VARCHAR(30), city VARCHAR(20), "
                  "amount FLOAT, sold DATE); BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO Sales VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
  for (int i = 1; i <= rows; ++i) {
    unsigned x = unsigned(i) * 2654435761u;
    std::string name = "Customer " + std::to_string(x % 100000), city = "City " + std::to_string(x % 25 + 1);
    char date[16];
    std::snprintf(date, sizeof date, "2026-%02u-15", x % 12 + 1);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, city.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 4, (x % 10000000) / 100.0);
    sqlite3_bind_text(st, 5, date, -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

// ---------------------------------------------------------------- the report file

template <class B> B* addBand(TForm* f, TDesignQuillReport* r, TQRBandType type, double height, const String& name) {
  auto* b = new B(f);
  b->SetName(name);
  b->SetParent(r);
  if constexpr (std::is_base_of_v<TQRBand, B>) b->SetBandType(type);
  b->Size()->SetUnits(TQRUnit::Native);
  b->Size()->SetHeight(height);
  return b;
}

template <class C> C* addElement(TForm* f, TQRCustomBand* band, const String& name, double left, double width) {
  auto* c = PlaceElement<C>(f, band, left, width);
  c->SetName(name);
  return c;
}

// ruled: a rule under each detail line; transparent: every text element of the report leaves its
// background alone; low: the detail line's texts in boxes of their own size (not sized to the
// text) 0.2 mm lower, reaching a little past the line's bottom, the name wrapped onto a second
// line that stretches the line, and the date field's right edge a fraction past the band's (as
// a drag on the screen leaves it).
void writeReportFile(const String& path, bool ruled = false, bool transparent = false, bool low = false) {
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetName("ReportWindow");
  auto* r = new TDesignQuillReport(form);
  r->SetName("QuillReport");
  r->SetParent(form);
  r->SetUnits(TQRUnit::Native);
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->Page()->SetTopMargin(kMargin);
  r->Page()->SetBottomMargin(kMargin);
  r->Page()->SetLeftMargin(kMargin);
  r->Page()->SetRightMargin(kMargin);
  r->ShowProgress = false;
  r->ReportTitle = "Sales by city";
  auto* loader = new TQRDLoader(form);
  loader->SetName("Loader");
  loader->SetParentControl(r);
  TRuntimeDatamodule* m = loader->GetDatamodule(0);
  auto* q = new TQuery(m);
  q->SetName("Sales");
  q->SetDatabaseName("Bench");
  q->SQL()->SetText("SELECT * FROM Sales ORDER BY city, id");
  auto* src = new TDataSource(m);
  src->SetName("dsSales");
  src->SetDataSet(q);
  r->SetDataSet(q);

  auto* header = addBand<TQRDesignBand>(form, r, rbPageHeader, kHeader, "PageHeader");
  auto* title = addElement<TQRDesignLabel>(form, header, "Title", 0, 1000);
  title->SetCaption("Sales by city");
  title->Font()->SetSize(14);
  auto* columns = addBand<TQRDesignBand>(form, r, rbColumnHeader, kColumns, "ColumnHeader");
  for (int i = 0; i < 5; ++i)
    addElement<TQRDesignLabel>(form, columns, "Head" + IntToStr(i + 1), kLefts[i], 350)->SetCaption(kTitles[i]);
  auto* group = addBand<TQRDesignGroup>(form, r, rbGroupHeader, kGroupHead, "CityGroup");
  group->SetExpression("Sales.city");
  group->SetMaster(r);
  auto* groupCity = addElement<TQRDesignDBText>(form, group, "GroupCity", 0, 800);
  groupCity->SetDataSet(q);
  groupCity->SetDataField("city");
  auto* detail = addBand<TQRDesignBand>(form, r, rbDetail, kDetail, "Detail");
  if (ruled) detail->Frame()->SetDrawBottom(true);
  const char* fields[] = {"id", "name", "city", "amount", "sold"};
  for (int i = 0; i < 5; ++i) {
    auto* t = addElement<TQRDesignDBText>(form, detail, String("Field") + fields[i], kLefts[i], kWidths[i]);
    t->SetDataSet(q);
    t->SetDataField(fields[i]);
    if (i == 3) {
      t->SetMask("$#,##0.00");
      t->SetAlignment(taRightJustify);
    }
    if (i == 4) t->SetMask("dd/mm/yyyy");
    if (low) {
      t->SetAutoSize(false);
      t->Size()->SetTop(7);
      // The name on two lines, the line stretching to them.
      if (i == 1) {
        t->Size()->SetWidth(130);
        t->SetWordWrap(true);
        t->SetAutoStretch(true);
      }
      // The band is A4's 2,100 less the margins wide.
      if (i == 4) t->Size()->SetWidth(2100 - 2 * kMargin + 0.4 - kLefts[i]);
    }
  }
  auto* footer = addBand<TQRDesignBand>(form, r, rbGroupFooter, kGroupFoot, "CityFooter");
  group->SetFooterBand(footer);
  auto* count = addElement<TQRDesignExpr>(form, footer, "GroupCount", 800, 350);
  count->SetExpression("COUNT");
  count->ResetAfterPrint = true;
  auto* sum = addElement<TQRDesignExpr>(form, footer, "GroupSum", 1200, 350);
  sum->SetExpression("SUM(Sales.amount)");
  sum->SetMask("#,##0.00");
  sum->ResetAfterPrint = true;
  sum->SetAlignment(taRightJustify);
  auto* pageFooter = addBand<TQRDesignBand>(form, r, rbPageFooter, kFooter, "PageFooter");
  auto* page = addElement<TQRDesignExpr>(form, pageFooter, "PageOf", 1500, 400);
  page->SetExpression("'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
  auto* summary = addBand<TQRDesignBand>(form, r, rbSummary, kSummary, "Summary");
  auto* grand = addElement<TQRDesignExpr>(form, summary, "GrandTotal", 1200, 350);
  grand->SetExpression("SUM(Sales.amount)");
  grand->SetMask("#,##0.00");
  grand->SetAlignment(taRightJustify);
  if (transparent)
    for (int c = 0; c < form->ComponentCount(); ++c)
      if (auto* t = DynamicAs<TQRPrintable>(form->Components(c))) t->SetTransparent(true);
  TMemoryStream ms;
  loader->SaveToStream(&ms);
  ms.SaveToFile(path);
  form->Free();
}

// A preview window that shows nothing: the run goes into the page store and is kept there.
class TSilentPreview : public TQRPreviewInterface {
  QM_CLASS(TSilentPreview, TQRPreviewInterface)
public:
  explicit TSilentPreview(TComponent* owner) : TQRPreviewInterface(owner) {}
  TComponent* Show(TQRPrinter*) override { return nullptr; }
  TComponent* ShowModal(TQRPrinter*) override { return nullptr; }
};

}  // namespace

QM_DEFINE_CLASS(TSilentPreview) {}

namespace {

// Runs the report file as the program does: a report dialog that prepares automatically loads
// it; returns the page count.
int runEngine(const String& reportFile, bool print, const String& pdf) {
  auto* owner = new TForm(nullptr);
  owner->AfterConstruction();
  auto* dialog = new TReportPrinterDialog(owner);
  // BENCH_NO_COUNT: the run alone, without the pass that counts its pages (the total prints 0).
  dialog->PrepareAutomatically = !std::getenv("BENCH_NO_COUNT");
  dialog->UseDataModules = true;
  dialog->CreateForm();
  if (!dialog->LoadReport(reportFile)) {
    std::fprintf(stderr, "cannot load %s: %s\n", reportFile.c_str(), dialog->LastError().c_str());
    std::exit(2);
  }
  auto* form = static_cast<TReportPrintForm*>(dialog->CurrentForm());
  TDesignQuillReport* r = form->QuillReport;
  int pages = 0;
  if (print) {
    TScopedPrinterDevices devices({NewFilePrinter("File", pdf)});
    // Pages of the job only, not of the pass that counts them first.
    r->OnEndPage = [&pages](TCustomQuillRep* rep) { pages += rep->QRPrinter && !rep->QRPrinter->CountOnly(); };
    r->DesignPrint(false);
  } else {
    r->DesignPreview(false);
    pages = r->QRPrinter ? r->QRPrinter->PageCount() : 0;
  }
  if (!r->LastRunError.empty()) std::fprintf(stderr, "run failed: %s\n", r->LastRunError.c_str());
  dialog->FreeForm();
  owner->Free();
  return pages;
}

// ---------------------------------------------------------------- the direct driver

// What the direct driver draws with (tenths of a millimetre): texts placed left or right, page
// breaks.
struct Sink {
  virtual ~Sink() = default;
  virtual void Text(double x, double y, int points, bool right, const std::string& s) = 0;
  virtual void NewPage() = 0;
  virtual void End() = 0;
};

// The toolkit's painter onto its PDF writer (platform/bench/directpdf.h).
class PdfSink : public Sink {
public:
  explicit PdfSink(const String& file) : pdf_(file) {}
  void Text(double x, double y, int points, bool right, const std::string& s) override {
    pdf_.Text(x, y, points, right, s);
  }
  void NewPage() override { pdf_.NewPage(); }
  void End() override { pdf_.End(); }

private:
  TDirectPdf pdf_;
};

// The stack's own recorded pages: each page a metafile drawn through the canvas at 96 pixels
// per inch, stored in a page list as the engine's pages are.
class StoreSink : public Sink {
public:
  StoreSink() {
    list_.SetStream(new TQRStream(QRPageStreamMemoryLimit), true);
    start();
  }
  void Text(double x, double y, int points, bool right, const std::string& s) override {
    TCanvas* c = canvas_.get();
    if (c->Font()->Size() != points) c->Font()->SetSize(points);
    c->SetBkMode(bkTransparent);
    c->SetTextAlign(right ? TA_RIGHT | TA_TOP : TA_LEFT | TA_TOP);
    c->TextOut(dev(x), dev(y), s);
  }
  void NewPage() override {
    finish();
    start();
  }
  void End() override {
    finish();
    list_.Finish();
  }

private:
  static int dev(double tenthsMm) { return int(std::lround(tenthsMm * 96 / 254.0)); }
  void start() {
    page_ = std::make_unique<TMetafile>();
    page_->SetWidth(dev(2100));
    page_->SetHeight(dev(2970));
    canvas_ = std::make_unique<TMetafileCanvas>(page_.get(), nullptr);
    canvas_->Font()->SetName("Arial");
  }
  void finish() {
    canvas_.reset();
    list_.AddPage(page_.get());
    page_.reset();
  }
  TQRPageList list_;
  std::unique_ptr<TMetafile> page_;
  std::unique_ptr<TCanvas> canvas_;
};

String money(double v) { return FormatFloat("#,##0.00", v); }

// Lays the rows out on pages as the report does and draws them; returns the page count.
int runDirect(const std::string& db, Sink& out) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  // The page count first, from the group sizes: every page holds the same bands.
  const double top = kMargin, bottom = 2970 - kMargin - kFooter, left = kMargin;
  auto pagesFor = [&](const std::vector<int>& groups) {
    int pages = 1;
    double y = top + kHeader + kColumns;
    auto need = [&](double h) {
      if (y + h > bottom) {
        ++pages;
        y = top + kHeader + kColumns;
      }
      y += h;
    };
    for (int n : groups) {
      need(kGroupHead);
      for (int i = 0; i < n; ++i) need(kDetail);
      need(kGroupFoot);
    }
    need(kSummary);
    return pages;
  };
  std::vector<int> groups;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM Sales GROUP BY city ORDER BY city", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) groups.push_back(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  const int pageCount = pagesFor(groups);

  int page = 0;
  double y = 0;
  // A field's text, 5 below its band's top.
  auto field = [&](double x, double w, bool right, const std::string& text, int points = 8) {
    out.Text(left + x + (right ? w : 0), y + 5, points, right, text);
  };
  auto endPage = [&] {
    y = bottom;
    field(1500, 400, false, "Page " + std::to_string(page) + " of " + std::to_string(pageCount));
  };
  auto newPage = [&] {
    if (page > 0) {
      endPage();
      out.NewPage();
    }
    ++page;
    y = top;
    field(0, 1000, false, "Sales by city", 14);
    y += kHeader;
    for (int i = 0; i < 5; ++i) field(kLefts[i], 350, false, kTitles[i]);
    y += kColumns;
  };
  auto room = [&](double h) {
    if (page == 0 || y + h > bottom) newPage();
  };
  sqlite3_prepare_v2(h, "SELECT id, name, city, amount, sold FROM Sales ORDER BY city, id", -1, &st, nullptr);
  std::string city;
  long count = 0;
  double sum = 0, grand = 0;
  bool any = false;
  auto groupFooter = [&] {
    room(kGroupFoot);
    field(800, 350, false, std::to_string(count));
    field(1200, 350, true, money(sum));
    y += kGroupFoot;
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string c = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    if (!any || c != city) {
      if (any) groupFooter();
      city = c;
      count = 0;
      sum = 0;
      room(kGroupHead);
      field(0, 800, false, city);
      y += kGroupHead;
      any = true;
    }
    room(kDetail);
    double amount = sqlite3_column_double(st, 3);
    std::string date = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
    field(kLefts[0], kWidths[0], false, std::to_string(sqlite3_column_int(st, 0)));
    field(kLefts[1], kWidths[1], false, reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    field(kLefts[2], kWidths[2], false, c);
    field(kLefts[3], kWidths[3], true, "$" + money(amount));
    field(kLefts[4], kWidths[4], false, date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4));
    y += kDetail;
    ++count;
    sum += amount;
    grand += amount;
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  if (any) groupFooter();
  room(kSummary);
  field(1200, 350, true, money(grand));
  endPage();
  out.End();
  return page;
}

// What one run measured, from inside the process and from its parent.
struct RunResult {
  double cpu = 0, wall = 0, mb = 0;  // the run alone
  double processCpu = 0;             // the whole process: start-up, run, exit
  int pages = 0;
};

// One run in this process over the files in dir; returns what it measured. The engine runs the
// report file named.
RunResult runOnce(bool engine, bool print, const std::string& dir, const std::string& report = "list.QR2") {
  Application->Initialize();
  SetQRUSMeasurement(false);
  const std::string db = dir + "/bench.db";
  Session()->AddAlias("Bench", db);
  SetQRPreviewInterfaceClass(TSilentPreview::StaticClass());
  RunResult r;
  resetPeak();
  auto t = Clock::now();
  double c = cpuSeconds();
  if (engine) {
    r.pages = runEngine(dir + "/" + report, print, dir + "/engine.pdf");
  } else if (print) {
    PdfSink sink(dir + "/direct.pdf");
    r.pages = runDirect(db, sink);
  } else {
    StoreSink sink;
    r.pages = runDirect(db, sink);
  }
  r.cpu = cpuSeconds() - c;
  r.wall = seconds(t);
  r.mb = peakMB();
  return r;
}

// The same run in a child process; the child's whole processor time comes from the kernel.
RunResult runChild(bool engine, bool print, const std::string& dir, const std::string& report = "list.QR2") {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunResult r = runOnce(engine, print, dir, report);
    if (write(fds[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  RunResult r;
  bool got = read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
  close(fds[0]);
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s run failed\n", engine ? "engine" : "direct");
    std::exit(1);
  }
  auto sec = [](const timeval& v) { return double(v.tv_sec) + v.tv_usec / 1e6; };
  r.processCpu = sec(use.ru_utime) + sec(use.ru_stime);
  return r;
}

struct Spread {
  double median, low, high;
};
Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

// One size, one mode: the engine and the direct driver in turn, rounds times.
void compare(int rows, int rounds, bool print, const std::string& dir) {
  std::vector<double> cpu[2], wall[2], process[2];
  double mb[2] = {0, 0};
  int pages[2] = {0, 0};
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      const int side = (round + k) % 2;  // 0 engine, 1 direct
      RunResult r = runChild(side == 0, print, dir);
      cpu[side].push_back(r.cpu);
      wall[side].push_back(r.wall);
      process[side].push_back(r.processCpu);
      mb[side] = std::max(mb[side], r.mb);
      pages[side] = r.pages;
    }
  }
  std::printf("%8d rows  %-7s  %6d pages%s\n", rows, print ? "print" : "preview", pages[0],
              pages[0] == pages[1] ? "" : "  (page counts differ)");
  Spread c[2], w[2], p[2];
  for (int side = 0; side < 2; ++side) {
    c[side] = spread(cpu[side]);
    w[side] = spread(wall[side]);
    p[side] = spread(process[side]);
    std::printf("    %-6s  cpu %7.2f s (%.2f-%.2f)  wall %7.2f s (%.2f-%.2f)  process cpu %7.2f s  %5.0f MB\n",
                side == 0 ? "engine" : "direct", c[side].median, c[side].low, c[side].high, w[side].median,
                w[side].low, w[side].high, p[side].median, mb[side]);
  }
  std::printf("    engine / direct: cpu %.2f x, wall %.2f x, whole process cpu %.2f x\n", c[0].median / c[1].median,
              w[0].median / w[1].median, p[0].median / p[1].median);
  std::fflush(stdout);
}

long fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  return f ? long(f.tellg()) : -1;
}

// The engine's print of a report with white fields and with transparent ones, in turn.
void compareFills(int rows, int rounds, const std::string& dir, const char* name) {
  std::vector<double> cpu[2];
  long bytes[2] = {0, 0};
  int pages[2] = {0, 0};
  const std::string reports[2] = {std::string(name) + ".QR2", std::string(name) + "-transparent.QR2"};
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      const int side = (round + k) % 2;
      RunResult r = runChild(true, true, dir, reports[side]);
      cpu[side].push_back(r.cpu);
      pages[side] = r.pages;
      bytes[side] = fileBytes(dir + "/engine.pdf");
    }
  }
  Spread c[2] = {spread(cpu[0]), spread(cpu[1])};
  std::printf("fills: print of %d %s rows, %d pages%s\n", rows, name, pages[0], pages[0] == pages[1] ? "" : " (page counts differ)");
  for (int side = 0; side < 2; ++side)
    std::printf("    %-18s cpu %7.2f s (%.2f-%.2f)  PDF %9ld bytes\n", side == 0 ? "white fields" : "transparent fields",
                c[side].median, c[side].low, c[side].high, bytes[side]);
  std::printf("    white / transparent: cpu %.3f x, PDF %.3f x\n", c[0].median / c[1].median,
              double(bytes[0]) / double(bytes[1]));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--one") {
    const bool engine = std::string(argv[2]) == "engine", print = std::string(argv[3]) == "print";
    RunResult r = runOnce(engine, print, argv[4], argc == 6 ? argv[5] : "list.QR2");
    std::printf("%s %s: %d pages, %.2f s cpu, %.2f s wall, %.0f MB\n", argv[2], argv[3], r.pages, r.cpu, r.wall, r.mb);
    return 0;
  }
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  const char* only = std::getenv("BENCH_MODE");  // "preview" or "print" for one mode
  std::vector<std::string> modes = only ? std::vector<std::string>{only} : std::vector<std::string>{"preview", "print"};
  const char* keep = std::getenv("BENCH_KEEP");  // a folder to work in and leave
  char tmpl[] = "/tmp/bench_list_vs_directXXXXXX";
  std::string dir = keep ? keep : mkdtemp(tmpl);
  if (keep) std::system(("mkdir -p '" + dir + "'").c_str());
  {
    // The report file is written once, by a process of its own.
    pid_t pid = fork();
    if (pid == 0) {
      Application->Initialize();
      SetQRUSMeasurement(false);
      writeReportFile(dir + "/list.QR2");
      writeReportFile(dir + "/ruled.QR2", true);
      writeReportFile(dir + "/ruled-transparent.QR2", true, true);
      writeReportFile(dir + "/low.QR2", false, false, true);
      writeReportFile(dir + "/low-transparent.QR2", false, true, true);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  for (int rows : sizes) {
    fillTable(dir + "/bench.db", rows);
    for (const std::string& mode : modes) compare(rows, rounds, mode == "print", dir);
  }
  if (!std::getenv("BENCH_NO_THOUSAND")) {
    // Rows that give about 1,000 pages: 57 detail lines a page.
    fillTable(dir + "/bench.db", 1000 * 55);
    RunResult r = runChild(true, true, dir);
    std::printf("print of %d pages: %.2f s cpu, %.2f s wall (target under 10 s)\n", r.pages, r.cpu, r.wall);
    fillTable(dir + "/bench.db", sizes.back());
  }
  if (!std::getenv("BENCH_NO_FILLS")) {
    const char* n = std::getenv("BENCH_FILL_ROWS");
    const int rows = n ? std::max(1, std::atoi(n)) : 100000;
    fillTable(dir + "/bench.db", rows);
    compareFills(rows, rounds, dir, "ruled");
    compareFills(rows, rounds, dir, "low");
    fillTable(dir + "/bench.db", sizes.back());
  }
  if (!keep) std::system(("rm -rf " + dir).c_str());
  return 0;
}
