// "Page N of M" in a preview: a report whose page total only fills in texts records its pages
// once and fills the total in when the run ends; its pages must be the very records of the run
// that counted the pages first. Any other use of the total keeps the counting pass.
#include <functional>

#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/runtime/designerfuncs.h"
#include "tests/report/designer/design_support.h"

namespace {

class PageTotalTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(150);
    RegisterDesignerFunction(TQREvPageCountFunction::StaticClass(), "PAGECOUNT",
                             "PAGECOUNT|Returns the total number of pages", "QRD", "7");
  }

  TQRDesignExpr* Expr(TQRCustomBand* band, const String& name, double left, double width, const String& e) {
    auto* x = AddElement<TQRDesignExpr>(band, name, left, width, 40);
    x->SetParentFont(false);
    x->Font()->SetName("Arial");
    x->Font()->SetSize(8);
    x->SetExpression(e);
    return x;
  }

  // A list: a page header, a detail of three fields, a group footer and a page footer.
  void List(int pageBand = rbPageFooter) {
    NewWindow();
    Report->PrepareAutomatically = true;
    auto* header = AddBand<TQRDesignBand>(rbPageHeader, 80, "PageHeader");
    Expr(header, "Title", 0, 900, "'Items'");
    auto* detail = AddBand<TQRDesignBand>(rbDetail, 45, "Detail");
    Expr(detail, "Id", 0, 200, "STR(Query1.id)")->SetAutoSize(false);
    auto* name = AddElement<TQRDesignDBText>(detail, "Name", 300, 600, 40);
    name->SetDataSet(Query);
    name->SetDataField("name");
    Expr(detail, "Amount", 1000, 300, "Query1.amount")->SetAlignment(taRightJustify);
    auto* footer = AddBand<TQRDesignBand>(rbPageFooter, 50, "PageFooter");
    TotalBand = pageBand == rbPageHeader ? header : footer;
  }

  struct Run {
    bool OnePass = false;
    bool Filled = false;
    std::vector<String> Pages;
  };

  // The pages of a run into the page store, prepared as a preview prepares (onePass) or as a
  // print does (the pass that counts first).
  Run Pages(bool onePass) {
    if (!Query->Active()) Query->Open();
    Run r;
    if (onePass) Report->PrepareLabelsForPreview();
    else Report->PrepareLabels();
    r.OnePass = Report->PageTotalDeferred;
    Report->Prepare();
    r.Filled = Report->DeferredTextsFilled();
    for (int n = 1; Report->QRPrinter && n <= Report->QRPrinter->PageCount(); ++n) {
      std::unique_ptr<TMetafile> mf(Report->QRPrinter->GetPage(n));
      r.Pages.push_back(mf ? mf->Bytes() : String());
    }
    Report->RemoveLabelHelpers();
    return r;
  }

  // Both runs; true when the preview's run went in one pass.
  bool SamePages(const std::string& what) {
    Run counted = Pages(false);
    Run once = Pages(true);
    EXPECT_FALSE(counted.OnePass) << what;
    EXPECT_EQ(once.Pages.size(), counted.Pages.size()) << what;
    for (size_t n = 0; n < std::min(once.Pages.size(), counted.Pages.size()); ++n)
      EXPECT_TRUE(once.Pages[n] == counted.Pages[n]) << what << ": page " << n + 1 << " differs";
    if (once.OnePass) {
      EXPECT_TRUE(once.Filled || once.Pages.empty()) << what;
    }
    return once.OnePass;
  }

  TQRCustomBand* TotalBand = nullptr;
};

TEST_F(PageTotalTest, OnePassGivesTheCountedRunsPages) {
  const String pageOf = "'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)";
  struct Case {
    const char* what;
    bool onePass;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"footer, left, fixed size", true,
       [&]() { Expr(TotalBand, "PageOf", 1400, 500, pageOf)->SetAutoSize(false); }},
      {"footer, right, sized to its text", true,
       [&]() { Expr(TotalBand, "PageOf", 1400, 500, pageOf)->SetAlignment(taRightJustify); }},
      {"footer, centred, framed", true,
       [&]() {
         auto* e = Expr(TotalBand, "PageOf", 600, 700, pageOf);
         e->SetAlignment(taCenter);
         e->Frame()->SetDrawTop(true);
         e->Frame()->SetDrawLeft(true);
       }},
      {"header, centred, and footer", true,
       [&]() {
         auto* h = Expr(DynamicAs<TQRCustomBand>(Form->FindComponent("PageHeader")), "Top", 1000, 800, pageOf);
         h->SetAlignment(taCenter);
         h->SetAutoSize(false);
         Expr(TotalBand, "PageOf", 100, 500, "STR(PAGECOUNT)");
       }},
      {"with other texts and a field", true,
       [&]() {
         Expr(TotalBand, "PageOf", 0, 1800,
                "Query1.grp + ' - page ' + STR(PAGENUMBER) + '/' + STR( pagecount ) + ' (' + STR(Query1.id) + ')'")
             ->SetAutoSize(false);
       }},
      {"narrow, wrapping", true,
       [&]() {
         auto* e = Expr(TotalBand, "PageOf", 1400, 90, pageOf);
         e->SetAutoSize(false);
         e->SetWordWrap(true);
       }},
      {"two columns", true,
       [&]() {
         Report->Page()->SetColumns(2);
         Expr(TotalBand, "PageOf", 1400, 500, pageOf);
       }},
      {"arithmetic", false,
       [&]() { Expr(TotalBand, "Left", 1400, 500, "'Left: ' + STR(PAGECOUNT - PAGENUMBER)"); }},
      {"a comparison", false,
       [&]() {
         Expr(TotalBand, "Last", 1400, 500, "IF(PAGENUMBER = PAGECOUNT, 'last', 'more')");
       }},
      {"a print condition", false,
       [&]() {
         Expr(TotalBand, "PageOf", 1400, 500, pageOf);
         static_cast<TQRDesignBand*>(TotalBand)->PrintCondition = "PAGENUMBER < PAGECOUNT";
       }},
      {"a long print condition, the total where a saved line breaks", false,
       [&]() {
         Expr(TotalBand, "PageOf", 1400, 500, pageOf);
         static_cast<TQRDesignBand*>(TotalBand)->PrintCondition =
             "(PAGENUMBER > 0) AND (PAGENUMBER <> 99999) AND (PAGENUMBER < PAGECOUNT + 1)";
       }},
      {"a stretching text", false,
       [&]() {
         auto* e = Expr(TotalBand, "PageOf", 1400, 90, pageOf);
         e->SetAutoSize(false);
         e->SetAutoStretch(true);
       }},
      {"rotated", false, [&]() { Expr(TotalBand, "PageOf", 1400, 500, pageOf)->SetDegree(900); }},
  };
  for (const Case& c : cases) {
    List();
    c.make();
    EXPECT_EQ(SamePages(c.what), c.onePass) << c.what;
  }
}

TEST_F(PageTotalTest, OnePageAndNoRecords) {
  List();
  Expr(TotalBand, "PageOf", 1400, 500, "'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
  Query->Params()->ParamByName("MinAmount")->SetAsFloat(1450);
  EXPECT_TRUE(SamePages("one page"));
  Query->Close();
  Query->Params()->ParamByName("MinAmount")->SetAsFloat(100000);
  EXPECT_TRUE(SamePages("no records, printed empty"));
  Report->SetPrintIfEmpty(false);
  EXPECT_TRUE(SamePages("no records, no page"));
}

// Pages read while the run goes on show no total; once it has ended, they show it, and a
// saved file holds them as they are read.
TEST_F(PageTotalTest, PagesReadEarlyShowNoWrongTotal) {
  List();
  Expr(TotalBand, "PageOf", 1400, 500, "'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
  Query->Open();
  std::vector<std::string> early;
  Report->OnEndPage = [&](TCustomQuillRep* r) {
    if (r->PageNumber() != 2) return;
    std::unique_ptr<TMetafile> first(r->QRPrinter->GetPage(1));
    for (const TMetafileText& t : MetafileTexts(*first)) early.push_back(t.Text);
  };
  Report->PrepareLabelsForPreview();
  ASSERT_TRUE(Report->PageTotalDeferred);
  Report->Prepare();
  Report->OnEndPage = nullptr;
  TQRPrinter* p = Report->QRPrinter;
  ASSERT_GT(p->PageCount(), 2);
  EXPECT_FALSE(early.empty());
  for (const std::string& t : early) EXPECT_EQ(t.find("Page 1"), std::string::npos) << t;
  const std::string total = "Page 1 of " + std::to_string(p->PageCount());
  std::vector<std::string> texts = PrinterTexts(p)[0];
  EXPECT_NE(std::find(texts.begin(), texts.end(), total), texts.end());
  const String file = dir_.file("run.QRP");
  p->Save(file);
  TQRPageList saved;
  saved.LoadFromFile(file);
  ASSERT_EQ(saved.PageCount(), p->PageCount());
  for (int n = 1; n <= p->PageCount(); ++n) {
    String a, b;
    ASSERT_TRUE(saved.GetPageBytes(n, a));
    ASSERT_TRUE(p->GetPageBytes(n, b));
    EXPECT_TRUE(a == b) << "page " << n;
  }
  Report->RemoveLabelHelpers();
}

}  // namespace
