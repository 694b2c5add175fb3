// Report files bounded in every count: a report file whose one query holds N parameters, stored
// as items of its list (a text file of about 46 bytes an item) or only named in its statement, is
// loaded through the print-time loader, each size in a process of its own. For each size: the
// time the load takes to its end (the report loaded, or the file refused with its message), and
// the time a Cancel pressed half a second, one and two seconds into the load takes to be answered
// (a load that ends sooner has nothing to cancel).
//
//   bench_loadcounts [N ...]     (default 100000 200000 1000000)
//
// Meant: the time linear in N, and a Cancel answered within a second at every size.
//
// Figures on the shared 8-core machine (wall time, other builds running), parameters as items:
//              before (a collection cleared with a search for each item, no limit)   after
//   100,000    loaded in 1.56 s                                                      loaded in 0.35-0.51 s
//   200,000    loaded in 6.16 s                                                      refused in 0.18-0.43 s
//   1,000,000  loaded in 421 s                                                       refused in 1.07-1.12 s
//   Cancel     at 1 s into 100,000: answered 4.97 s later                            answered within 0.2 s
// Parameters named in the statement only (not list items, so not refused), after: 100,000 in
// 0.27 s, 200,000 in 0.99 s, 1,000,000 in 4.7 s; Cancel answered within 0.2 s.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/benchsupport.h"
#include "platform/data/dbtables.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "report/runtime/loadwatch.h"
#include "report/runtime/runtimeloader.h"
#include "report/engine/quillrep.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The query's parameters stored as a list of items, or only named in its statement.
enum class Shape { Items, Statement };

String ParamsFile(int n, Shape shape) {
  String s = "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
             "object RuntimeDatamodule: TRuntimeDatamodule\r\n  object Query1: TQuery\r\n";
  s.reserve(size_t(n) * 46 + 1024);
  if (shape == Shape::Items) {
    s += "    Params = <\r\n";
    for (int i = 1; i <= n; ++i) s.append("      item\r\n        Name = 'p").append(IntToStr(int64_t(i))).append("'\r\n      end\r\n");
    s += "    >\r\n    SQL.Strings = (\r\n      'SELECT 1 AS n')\r\n";
  } else {
    s += "    SQL.Strings = (\r\n      'SELECT 1 AS n WHERE 0'";
    for (int i = 1; i <= n; ++i) s.append("\r\n      ' OR :p").append(IntToStr(int64_t(i))).append(" = 1'");
    s += ")\r\n";
  }
  return s + "  end\r\nend\r\nobject QuillReport: TDesignQuillReport\r\nend\r\n";
}

// Loads the file into a fresh window; with cancelAfter > 0 the load window's Cancel is pressed
// that many seconds into the load. Prints what came of it.
void LoadCase(int n, Shape shape, double cancelAfter) {
  const String file = ParamsFile(n, shape);
  const char* what = shape == Shape::Items ? "items    " : "in SQL   ";
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetName("ReportWindow");
  auto* report = new TQuillRep(form);
  report->SetName("QuillReport");
  report->SetParent(form);
  auto* loader = new TRuntimeComponentLoader(form);
  loader->SetParentControl(report);
  const Clock::time_point t0 = Clock::now();
  auto* press = new TTimer(nullptr);
  press->SetInterval(5);
  press->SetEnabled(cancelAfter > 0);
  press->OnTimer = [&](TObject*) {
    if (Since(t0) < cancelAfter) return;
    if (TQRProgressForm* window = TLoadWatch::Window()) window->Close();
  };
  String outcome = "loaded";
  try {
    TMemoryStream ms(file);
    loader->LoadFromStream(&ms);
    if (TComponent* q = loader->GetDatamodule(0)->FindComponent("Query1"))
      outcome += Format(" (%d parameters)", {int64_t(static_cast<TQuery*>(q)->Params()->Count())});
  } catch (const Exception& e) {
    outcome = "refused: " + e.Message();
  }
  const double took = Since(t0);
  press->Free();
  form->Free();
  if (cancelAfter > 0)
    std::printf("%9d %s %6.1f MB: Cancel at %.1f s answered after %8.2f s (%s)\n", n, what, file.size() / 1e6,
                cancelAfter, took > cancelAfter ? took - cancelAfter : 0.0, outcome.c_str());
  else
    std::printf("%9d %s %6.1f MB: load %8.2f s, %s\n", n, what, file.size() / 1e6, took, outcome.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100000, 200000, 1000000};
  auto start = [] { Application->Initialize(); };
  for (Shape shape : {Shape::Items, Shape::Statement}) {
    for (int n : sizes) RunInChild(start, [=] { LoadCase(n, shape, 0); });
    for (double at : {0.5, 1.0, 2.0})
      for (int n : sizes) RunInChild(start, [=] { LoadCase(n, shape, at); });
  }
  return 0;
}
