// The pages of a set of report files, record by record, against the pages the engine made when
// the reference was written: a list report with groups, totals and "Page N of M", and a text
// report with wrapping, stretching and aligned texts, each into the page store (as the preview
// gets them) and printed (on a recording printer). Any change to a record shows as the first
// differing line of its page. QM_WRITE_PAGE_REFERENCE=1 writes the reference anew.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/forms/printers.h"
#include "platform/graphics/metafile.h"
#include "tests/report/designer/design_support.h"

namespace {

// One line per record: what the record dump says, and a hash of the record's bytes, so that a
// change of any byte (a text's advances, a bounding box) shows too.
std::string PageRecords(const String& bytes) {
  TMetafile mf;
  mf.SetBytes(bytes);
  std::istringstream dump(DumpMetafile(mf));
  std::string out, line;
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t pos = 0;
  while (std::getline(dump, line) && pos + 8 <= bytes.size()) {
    uint32_t size = uint32_t(d[pos + 4]) | uint32_t(d[pos + 5]) << 8 | uint32_t(d[pos + 6]) << 16 |
                    uint32_t(d[pos + 7]) << 24;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = pos; i < pos + size && i < bytes.size(); ++i) h = (h ^ d[i]) * 1099511628211ull;
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
    out += line + "  #" + hash + "\n";
    pos += size ? size : bytes.size();
  }
  return out;
}

class PagesUnchangedTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    Exec("CREATE TABLE Sales (id INTEGER, name VARCHAR(60), city VARCHAR(20), amount FLOAT, sold DATE)");
    String sql = "INSERT INTO Sales VALUES ";
    for (int i = 1; i <= 260; ++i) {
      unsigned x = unsigned(i) * 2654435761u;
      String name = i % 17 == 0 ? "Customer with a rather long name that wraps " + IntToStr(x % 1000)
                                : "Customer " + IntToStr(x % 100000);
      sql += String(i > 1 ? ", " : "") + "(" + IntToStr(i) + ", '" + name + "', 'City " + IntToStr(x % 7 + 1) +
             "', " + FloatToStr((x % 10000000) / 100.0) + ", '2026-" + (x % 12 < 9 ? "0" : "") + IntToStr(x % 12 + 1) +
             "-15')";
    }
    Exec(sql);
    RegisterDesignerFunction(TQREvPageCountFunction::StaticClass(), "PAGECOUNT",
                             "PAGECOUNT|Returns the total number of pages", "QRD", "7");
  }

  template <class C> C* Text(TQRCustomBand* band, const String& name, double left, double width) {
    auto* c = AddElement<C>(band, name, left, width, 40);
    c->Size()->SetTop(5);
    c->SetParentFont(false);
    c->Font()->SetName("Arial");
    c->Font()->SetSize(8);
    c->SetAutoSize(false);
    return c;
  }

  // Page header, column headers, a group on city with count and sum, five fields, a summary and
  // "Page N of M" in the page footer.
  void ListReport() {
    NewWindow();
    Query->SQL()->SetText("SELECT * FROM Sales ORDER BY city, id");
    Report->PrepareAutomatically = true;
    auto* header = AddBand<TQRDesignBand>(rbPageHeader, 80, "PageHeader");
    header->Frame()->SetDrawBottom(true);
    Text<TQRDesignLabel>(header, "Title", 0, 1000)->SetCaption("Sales by city");
    auto* columns = AddBand<TQRDesignBand>(rbColumnHeader, 50, "ColumnHeader");
    const double lefts[] = {0, 150, 800, 1200, 1600};
    const char* titles[] = {"No.", "Name", "City", "Amount", "Date"};
    for (int i = 0; i < 5; ++i) Text<TQRDesignLabel>(columns, "Head" + IntToStr(i), lefts[i], 350)->SetCaption(titles[i]);
    auto* group = AddBand<TQRDesignGroup>(rbGroupHeader, 50, "CityGroup");
    group->SetExpression("Query1.city");
    group->SetMaster(Report);
    auto* city = Text<TQRDesignDBText>(group, "GroupCity", 0, 800);
    city->SetDataSet(Query);
    city->SetDataField("city");
    auto* detail = AddBand<TQRDesignBand>(rbDetail, 45, "Detail");
    const char* fields[] = {"id", "name", "city", "amount", "sold"};
    const double widths[] = {140, 640, 390, 350, 300};
    for (int i = 0; i < 5; ++i) {
      auto* t = Text<TQRDesignDBText>(detail, String("F") + fields[i], lefts[i], widths[i]);
      t->SetDataSet(Query);
      t->SetDataField(fields[i]);
      if (i == 1) {
        t->SetWordWrap(true);
        t->SetAutoStretch(true);
      }
      if (i == 3) {
        t->SetMask("$#,##0.00");
        t->SetAlignment(taRightJustify);
      }
      if (i == 4) t->SetMask("dd/mm/yyyy");
    }
    auto* footer = AddBand<TQRDesignBand>(rbGroupFooter, 50, "CityFooter");
    group->SetFooterBand(footer);
    auto* count = Text<TQRDesignExpr>(footer, "Count", 800, 350);
    count->SetExpression("COUNT");
    count->ResetAfterPrint = true;
    auto* sum = Text<TQRDesignExpr>(footer, "Sum", 1200, 350);
    sum->SetExpression("SUM(Query1.amount)");
    sum->SetMask("#,##0.00");
    sum->ResetAfterPrint = true;
    sum->SetAlignment(taRightJustify);
    auto* pageFooter = AddBand<TQRDesignBand>(rbPageFooter, 50, "PageFooter");
    Text<TQRDesignExpr>(pageFooter, "PageOf", 1400, 500)
        ->SetExpression("'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
    auto* summary = AddBand<TQRDesignBand>(rbSummary, 60, "Summary");
    auto* grand = Text<TQRDesignExpr>(summary, "Grand", 1200, 350);
    grand->SetExpression("SUM(Query1.amount)");
    grand->SetMask("#,##0.00");
    grand->SetAlignment(taRightJustify);
  }

  // A title, a memo that wraps over pages, centred and right-aligned texts (one sized to its
  // text), a framed detail line and "Page N of M" centred in the page header.
  void TextReport() {
    NewWindow();
    Query->SQL()->SetText("SELECT * FROM Sales WHERE id <= 40 ORDER BY id");
    Report->PrepareAutomatically = true;
    auto* header = AddBand<TQRDesignBand>(rbPageHeader, 60, "PageHeader");
    auto* pageOf = Text<TQRDesignExpr>(header, "PageOf", 0, 1900);
    pageOf->SetExpression("'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
    pageOf->SetAlignment(taCenter);
    auto* title = AddBand<TQRDesignBand>(rbTitle, 300, "Title");
    auto* memo = Text<TQRDesignMemo>(title, "Memo", 0, 900);
    String para;
    for (int i = 0; i < 90; ++i) para += "Words wrap within the memo, line after line-long-hyphenated " + IntToStr(i) + " ";
    memo->Lines()->SetText(para + "\r\n\r\nA second paragraph.");
    memo->SetWordWrap(true);
    memo->SetAutoStretch(true);
    auto* right = Text<TQRDesignLabel>(title, "Right", 1000, 800);
    right->SetCaption("Right aligned, sized to its text");
    right->SetAlignment(taRightJustify);
    right->SetAutoSize(true);
    auto* detail = AddBand<TQRDesignBand>(rbDetail, 45, "Detail");
    detail->Frame()->SetDrawTop(true);
    detail->Frame()->SetDrawLeft(true);
    auto* name = Text<TQRDesignDBText>(detail, "Name", 0, 900);
    name->SetDataSet(Query);
    name->SetDataField("name");
    name->SetAlignment(taCenter);
    auto* amount = Text<TQRDesignDBText>(detail, "Amount", 1000, 400);
    amount->SetDataSet(Query);
    amount->SetDataField("amount");
    amount->SetMask("#,##0.00");
    amount->SetAlignment(taRightJustify);
  }

  // The pages of one run into the page store and of one print, as text.
  std::string Pages(const char* name) {
    std::string out;
    if (!Query->Active()) Query->Open();
    Report->PrepareLabels();
    Report->Prepare();
    TQRPrinter* p = Report->QRPrinter;
    for (int n = 1; p && n <= p->PageCount(); ++n) {
      std::unique_ptr<TMetafile> mf(p->GetPage(n));
      out += std::string("== ") + name + " preview page " + std::to_string(n) + "\n" + PageRecords(mf->Bytes());
    }
    Report->RemoveLabelHelpers();
    auto recorder = std::make_shared<TRecordingPrinter>();
    {
      TScopedPrinterDevices devices({recorder});
      Report->DesignPrint(false);
    }
    EXPECT_EQ(Report->LastRunError, "");
    if (!recorder->Jobs().empty()) {
      const auto& pages = recorder->Jobs().back().Pages;
      for (size_t n = 0; n < pages.size(); ++n)
        out += std::string("== ") + name + " print page " + std::to_string(n + 1) + "\n" + PageRecords(pages[n]);
    }
    return out;
  }
};

// Splits a dump into its pages by their "==" lines.
std::map<std::string, std::string> ByPage(const std::string& all) {
  std::map<std::string, std::string> pages;
  std::istringstream in(all);
  std::string line, key;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) key = line;
    else pages[key] += line + "\n";
  }
  return pages;
}

TEST_F(PagesUnchangedTest, ReportFilesGiveTheReferencePages) {
  ListReport();
  std::string now = Pages("list");
  TextReport();
  now += Pages("text");
  const std::string file = TestDataDir() + "/report/pages_reference.txt";
  if (std::getenv("QM_WRITE_PAGE_REFERENCE")) {
    std::ofstream(file, std::ios::binary) << now;
    GTEST_SKIP() << "reference written";
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::stringstream ref;
  ref << in.rdbuf();
  auto want = ByPage(ref.str()), got = ByPage(now);
  std::vector<std::string> wantKeys, gotKeys;
  for (auto& [k, v] : want) wantKeys.push_back(k);
  for (auto& [k, v] : got) gotKeys.push_back(k);
  ASSERT_EQ(gotKeys, wantKeys);
  for (auto& [key, page] : want) {
    std::istringstream a(page), b(got[key]);
    std::string la, lb;
    for (int n = 1;; ++n) {
      bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
      if (!ha && !hb) break;
      if (la != lb || ha != hb) {
        ADD_FAILURE() << key << ", record " << n << ":\n  was  " << (ha ? la : "(none)") << "\n  now  "
                      << (hb ? lb : "(none)");
        break;
      }
    }
  }
}

// The list report printed to a PDF, its detail texts 0.2 mm lower (their boxes reaching as far
// past the row) and its date field's right edge a fraction past the band's (as a drag on the
// screen leaves it). A wrapped name's second line ends near the next row, but its ink does not
// reach it, so the rows' white backgrounds and fields lie on blank paper or on the row's own
// white and are left out; what is filled on a page is the page header's rule and the column
// headers' background, which covers the rule's lower edge.
TEST_F(PagesUnchangedTest, ListReportPrintsNoFillThatChangesNothing) {
  if (std::system("qpdf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf is needed";
  ListReport();
  for (const char* field : {"Fid", "Fname", "Fcity", "Famount", "Fsold"})
    static_cast<TQRPrintable*>(Form->FindComponent(field))->Size()->SetTop(7);
  auto* date = static_cast<TQRPrintable*>(Form->FindComponent("Fsold"));
  date->Size()->SetWidth(1900.4 - date->Size()->Left());
  if (!Query->Active()) Query->Open();
  TempDir dir;
  {
    TScopedPrinterDevices devices({NewFilePrinter("PDF", dir.file("list.pdf"))});
    Report->DesignPrint(false);
  }
  EXPECT_EQ(Report->LastRunError, "");
  const std::vector<int> fills = PdfPageFills(dir.file("list.pdf"));
  ASSERT_GT(fills.size(), 2u);
  EXPECT_EQ(fills, std::vector<int>(fills.size(), 2));
}

}  // namespace
