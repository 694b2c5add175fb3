// What belongs to one run: the books as committed when it starts, read alike by the pass that
// counts its pages and the pass that makes them; the report's fields as the program set them up;
// and the page total of its own report, whatever other report is prepared meanwhile.
#include <algorithm>
#include <regex>

#include "platform/core/threads.h"
#include "report/engine/qrexpr.h"
#include "report/engine/qrprinter.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/runtimeloader.h"
#include "tests/report/designer/design_support.h"

// FIND('name'): whether the run finds a dataset of that name, after a data module holding
// "LateSet" was made on the UI thread while the run went on.
class TQREvFindProbe : public TQREvElementFunction {
  QM_CLASS(TQREvFindProbe, TQREvElementFunction)
public:
  TQREvFindProbe() = default;
  void Calculate(TQREvResult& result) override {
    TThread::Synchronize(nullptr, [] {
      if (Application->FindComponent("LateModule")) return;
      auto* m = TDataModule::CreateNew(Application);
      m->SetName("LateModule");
      (new TTable(m))->SetName("LateSet");
    });
    TComponent* c = FindRunningComponent(Argument(0).StrResult, TDataSet::StaticClass(), "");
    result = TQREvResult::Str(Argument(0).StrResult + (c ? " found" : " none"));
  }
};
QM_DEFINE_CLASS(TQREvFindProbe) {}

namespace {

class RunViewTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    RegisterPageCountFunction();
  }
  TQRDesignExpr* Expr(TQRCustomBand* band, const String& name, const String& e) {
    auto* x = AddElement<TQRDesignExpr>(band, name, 0, 1500, 40);
    x->SetExpression(e);
    return x;
  }
  // An invoice-like list: each group with its total from the master query and its lines from a
  // detail query run for it; "Page N of M" below. The datasets only read, as a report file's do.
  void Build() {
    NewWindow();
    Report->PrepareAutomatically = true;
    Query->SQL()->SetText("SELECT grp, CAST(SUM(amount) AS INTEGER) AS total FROM Items GROUP BY grp ORDER BY grp");
    Query->SetReadOnlyStatements(true);
    Lines = new TQuery(Loader->GetDatamodule(0));
    Lines->SetName("Lines");
    Lines->SetDatabaseName("DesignRun");
    Lines->SetReadOnlyStatements(true);
    Lines->SQL()->SetText("SELECT id, CAST(amount AS INTEGER) AS amount FROM Items WHERE grp = :grp ORDER BY id");
    Lines->SetDataSource(Source);
    auto* detail = AddBand<TQRDesignBand>(rbDetail, 50, "DetailBand");
    Expr(detail, "Group", "'Group ' + Query1.grp + ' total ' + STR(Query1.total)");
    auto* sub = AddBand<TQRDesignSubdetail>(rbSubDetail, 45, "LinesBand");
    sub->SetMaster(Report);
    sub->SetDataSet(Lines);
    Expr(sub, "Line", "'Line ' + STR(Lines.id) + ' amount ' + STR(Lines.amount)");
    auto* footer = AddBand<TQRDesignBand>(rbPageFooter, 50, "PageFooter");
    Expr(footer, "PageOf", "'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
  }
  // A print's run: the pass that counts the pages, then the pages.
  std::vector<std::vector<std::string>> Print() {
    Report->PrepareLabels();
    Report->Prepare();
    auto pages = PrinterTexts(Report->QRPrinter);
    Report->RemoveLabelHelpers();
    return pages;
  }
  // Every page says how many there are, and every group's total is the sum of its lines.
  static void ExpectOneState(const std::vector<std::vector<std::string>>& pages, int lines) {
    const std::regex pageOf("Page (\\d+) of (\\d+)"), group("Group (\\w+) total (\\d+)"), line("Line \\d+ amount (\\d+)");
    int seen = 0, sum = 0, total = -1;
    auto closeGroup = [&] {
      if (total >= 0) EXPECT_EQ(sum, total) << "a group's lines do not add up to its total";
      sum = 0;
    };
    for (size_t p = 0; p < pages.size(); ++p)
      for (const std::string& t : pages[p]) {
        std::smatch m;
        if (std::regex_match(t, m, pageOf)) {
          EXPECT_EQ(m[1], std::to_string(p + 1));
          EXPECT_EQ(m[2], std::to_string(pages.size()));
        } else if (std::regex_match(t, m, group)) {
          closeGroup();
          total = std::stoi(m[2]);
        } else if (std::regex_match(t, m, line)) {
          sum += std::stoi(m[1]);
          ++seen;
        }
      }
    closeGroup();
    EXPECT_EQ(seen, lines);
  }
  TQuery* Lines = nullptr;
};

// Another program adds lines while a print runs, between the pass that counts the pages and the
// pass that makes them: the print is the books as they were when it started, and the next run
// has the new lines.
TEST_F(RunViewTest, ThePassesOfARunReadTheBooksAsCommittedWhenItStarted) {
  FillItems(150);
  Build();
  OtherCopy shell(dir_.file("design.db"));
  ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
  int passes = 0;
  Report->BeforePrint = [&](TCustomQuillRep*, bool&) {
    if (++passes != 2) return;
    String more = "BEGIN;";
    for (int i = 1000; i < 1100; ++i) more += "INSERT INTO Items (id, grp, amount) VALUES (" + IntToStr(i) + ", 'A', 1);";
    ASSERT_TRUE(shell.Run(more + "COMMIT;"));
  };
  auto pages = Print();
  ASSERT_EQ(passes, 2);
  EXPECT_EQ(pages.size(), 3u);
  ExpectOneState(pages, 150);
  Report->BeforePrint = nullptr;
  pages = Print();
  EXPECT_GT(pages.size(), 3u);
  ExpectOneState(pages, 250);
}

// What the program (or the author) set on a report's fields once the report was loaded stays for
// every run, although each run reads the books afresh.
TEST_F(RunViewTest, FieldsKeepWhatWasSetOnThemThroughRuns) {
  FillItems(2);
  NewWindow();
  Query->SetReadOnlyStatements(true);
  Query->SQL()->SetText("SELECT * FROM Items ORDER BY id");
  Query->Open();
  auto* amount = DynamicAs<TNumericField>(Query->FieldByName("amount"));
  ASSERT_TRUE(amount);
  amount->DisplayFormat = "0.00";
  amount->SetDisplayLabel("Price");
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 50, "DetailBand");
  auto* text = AddElement<TQRDesignDBText>(detail, "Amount", 0);
  text->SetDataSet(Query);
  text->SetDataField("amount");
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"10.00", "20.00"}));
  OtherCopy shell(dir_.file("design.db"));
  ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
  ASSERT_TRUE(shell.Run("INSERT INTO Items (id, grp, amount) VALUES (3, 'B', 30);"));
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"10.00", "20.00", "30.00"}));
  EXPECT_EQ(Query->FieldByName("amount"), amount);
  EXPECT_EQ(amount->DisplayLabel(), "Price");
}

// A run on a report thread finds by name its report's own datasets and the program's datasets
// as they were when it started; a data module the program makes meanwhile is not looked into.
TEST_F(RunViewTest, AThreadedRunFindsOnlyWhatItTookWhenItStarted) {
  ScopedTestPreview preview;
  FillItems(1);
  NewWindow();
  auto* early = TDataModule::CreateNew(Application);
  early->SetName("EarlyModule");
  (new TTable(early))->SetName("EarlySet");
  RegisterQRFunction(TQREvFindProbe::StaticClass(), "ZZFIND", "ZZFIND|test", "T", "4S");
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  Expr(detail, "Late", "ZZFIND('LateSet')");
  Expr(detail, "Early", "ZZFIND('EarlySet')")->Size()->SetTop(50);
  Expr(detail, "Own", "ZZFIND('Query1')")->Size()->SetTop(100);
  Query->Open();
  Report->PreviewReportModal();
  UnregisterDesignerFunction("ZZFIND");
  TComponent* late = Application->FindComponent("LateModule");
  ASSERT_TRUE(late) << "the probe did not run";
  late->Free();
  early->Free();
  ASSERT_EQ(Previews().Shown.size(), 1u);
  auto lines = Joined(Previews().Shown[0]);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"EarlySet found", "LateSet none", "Query1 found"}));
}

// Two reports prepared at once, each preparing its page total: each run's PAGECOUNT is its own
// report's.
TEST_F(RunViewTest, EachRunReadsThePageTotalOfItsOwnReport) {
  FillItems(3);
  NewWindow();
  Report->PrepareAutomatically = true;
  Query->SetReadOnlyStatements(true);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  detail->ForceNewPage = true;
  Expr(detail, "Total", "'of ' + STR(PAGECOUNT)");
  DesignWindow second;
  second.OpenReport("SecondWindow");
  TDesignQuillReport* other = second.Report;
  other->PrepareAutomatically = true;
  other->ShowProgress = false;
  auto* title = new TQRDesignBand(second.Form);
  title->SetName("TitleBand");
  title->SetParent(other);
  title->SetBandType(rbTitle);
  auto* otherTotal = new TQRDesignExpr(second.Form);
  otherTotal->SetName("Total");
  otherTotal->SetParent(title);
  otherTotal->SetExpression("'of ' + STR(PAGECOUNT)");

  Query->Open();
  ASSERT_TRUE(Report->PrepareLabels());
  ASSERT_TRUE(other->PrepareLabels());
  ASSERT_EQ(Report->PreparedPageCount, 3);
  ASSERT_EQ(other->PreparedPageCount, 1);
  Report->Prepare();
  other->Prepare();
  EXPECT_EQ(Joined(PrinterTexts(Report->QRPrinter)), (std::vector<std::string>{"of 3", "of 3", "of 3"}));
  EXPECT_EQ(Joined(PrinterTexts(other->QRPrinter)), (std::vector<std::string>{"of 1"}));
  other->RemoveLabelHelpers();
  Report->RemoveLabelHelpers();
}

}  // namespace
