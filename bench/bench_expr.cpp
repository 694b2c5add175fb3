// Report expressions over a query: a typical detail-band expression and a total, evaluated
// once per row of a 100,000-row query, against the same arithmetic written directly in C++
// reading the same fields through the dataset layer.
//
//   bench_expr [rows]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/data/dbtables.h"
#include "report/engine/qrexpr.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* const kLine = "[Line_Units] * [Line_Price] * (1 - [Line_Discount] / 100)";

struct Timing {
  double seconds = 0;
  double check = 0;  // keeps the work observable
};

// Walks every row, calling perRow for each; the best of a few walks.
template <class Fn>
Timing Walk(TQuery& q, Fn perRow, int walks = 5) {
  Timing best;
  for (int w = 0; w < walks; ++w) {
    Timing t;
    auto start = Clock::now();
    for (q.First(); !q.Eof(); q.Next()) t.check += perRow();
    t.seconds = Seconds(start, Clock::now());
    if (w == 0 || t.seconds < best.seconds) best = t;
  }
  return best;
}

void Report(const char* what, int rows, const Timing& t, const Timing& direct) {
  std::printf("%-34s %10.0f rows/s  %8.3f s  ratio %.2fx  (check %.4f)\n", what, rows / t.seconds, t.seconds,
              t.seconds / direct.seconds, t.check);
}

}  // namespace

int main(int argc, char** argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  String file = CreateTempFile("bench_expr_");  // an empty file is an empty database
  Session()->AddAlias("BenchExpr", file);
  {
    auto make = std::make_unique<TQuery>(nullptr);
    make->SetDatabaseName("BenchExpr");
    make->SQL()->SetText("CREATE TABLE Lines (Line_No INTEGER PRIMARY KEY, Line_Units INTEGER, "
                        "Line_Price FLOAT, Line_Discount FLOAT)");
    make->ExecSQL();
    make->SQL()->SetText(Format("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %d) "
                               "INSERT INTO Lines SELECT x, x %% 50 + 1, (x %% 997) * 0.25, x %% 20 FROM c",
                               {rows}));
    make->ExecSQL();
  }
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetName("Lines");
  q->SetDatabaseName("BenchExpr");
  q->SQL()->SetText("SELECT * FROM Lines ORDER BY Line_No");
  q->Open();
  q->First();  // fetches the rows once, so every walk below reads from memory
  int count = q->RecordCount();

  TList dataSets;
  dataSets.Add(q.get());

  // Warm-up walk: navigation alone.
  Timing nav = Walk(*q, [] { return 0.0; });

  TField* units = q->FieldByName("Line_Units");
  TField* price = q->FieldByName("Line_Price");
  TField* disc = q->FieldByName("Line_Discount");
  Timing direct = Walk(*q, [&] {
    return double(int32_t(units->AsInteger())) * price->AsFloat() * (1 - disc->AsFloat() / 100);
  });

  TQREvaluator line;
  line.SetDataSets(&dataSets);
  line.Prepare(kLine);
  Timing evalLine = Walk(*q, [&] { return line.Value().DblResult; });

  double directSum = 0;
  Timing directTotal = Walk(*q, [&] {
    directSum += double(int32_t(units->AsInteger())) * price->AsFloat() * (1 - disc->AsFloat() / 100);
    return 0.0;
  });
  directTotal.check = directSum / 5;

  TQREvaluator total;
  total.SetDataSets(&dataSets);
  total.Prepare(String("SUM(") + kLine + ")");
  Timing evalTotal = Walk(*q, [&] {
    total.DoAggregate();
    return 0.0;
  }, 1);
  evalTotal.check = total.Value().DblResult;
  for (int w = 1; w < 5; ++w) {
    total.Reset();
    Timing t = Walk(*q, [&] {
      total.DoAggregate();
      return 0.0;
    }, 1);
    if (t.seconds < evalTotal.seconds) evalTotal.seconds = t.seconds;
  }

  std::printf("%d rows; navigation alone %.3f s\n", count, nav.seconds);
  Report("direct C++ (line amount)", count, direct, direct);
  Report("expression (line amount)", count, evalLine, direct);
  Report("direct C++ (total)", count, directTotal, directTotal);
  Report("expression SUM (total)", count, evalTotal, directTotal);
  double evalOnly = (evalLine.seconds - nav.seconds) / std::max(direct.seconds - nav.seconds, 1e-9);
  std::printf("without navigation: line amount %.2fx the direct loop\n", evalOnly);

  line.Unprepare();
  total.Unprepare();
  q->Close();
  Session()->Close();
  DeleteFile(file);
  return 0;
}
