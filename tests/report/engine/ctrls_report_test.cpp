// A list report built from the printable controls prints its rows, group sums and grand total
// into the page store and to PDF through the file printer.

#include <cstdio>

#include "platform/core/sysutils.h"
#include "platform/forms/printers.h"
#include "tests/report/engine/ctrls_support.h"

namespace {

std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

}  // namespace

class ControlsReport : public ReportRun {
protected:
  void SetUp() override {
    ReportRun::SetUp();
    Exec("CREATE TABLE Sales (id INTEGER, name VARCHAR(30), city VARCHAR(20), amount FLOAT, sold DATE)");
    String sql = "INSERT INTO Sales VALUES ";
    for (int i = 1; i <= 130; ++i)
      sql += String(i > 1 ? ", " : "") + "(" + IntToStr(i) + ", 'Customer " + IntToStr(i) + "', 'City " +
             IntToStr(i % 3 + 1) + "', " + IntToStr(i * 37 % 1000) + "." + IntToStr(i % 10) + "5, '2026-0" +
             IntToStr(i % 9 + 1) + "-15')";
    Exec(sql);
  }

  // The report, and what it must print: per city its header, each row's id, name, amount and
  // date, the footer's count and sum; then the grand total.
  TQuillRep* Build(std::vector<std::string>& expected) {
    TQuery* q = Query("SELECT * FROM Sales ORDER BY city, id");
    TQuillRep* r = NewReport();
    r->SetDataSet(q);
    r->ReportTitle = "Sales by city";
    TQRBand* header = AddBand(r, rbPageHeader, 80, "Header", false);
    AddControl<TQRSysData>(header, 0, 0, 600, 60)->SetData(qrsReportTitle);
    auto* group = AddBandOf<TQRGroup>(r, 50, "Group");
    group->Controls(0)->Free();  // no trace mark
    group->SetExpression("city");
    auto* city = AddControl<TQRDBText>(group, 0, 0, 600, 40);
    city->SetDataSet(q);
    city->SetDataField("city");
    TQRBand* detail = AddBand(r, rbDetail, 45, "Detail", false);
    const char* fields[] = {"id", "name", "amount", "sold"};
    const char* masks[] = {"", "", "$#,##0.00", "dd/mm/yyyy"};
    for (int i = 0; i < 4; ++i) {
      auto* t = AddControl<TQRDBText>(detail, 50 + i * 400, 0, 350, 40);
      t->SetDataSet(q);
      t->SetDataField(fields[i]);
      t->SetMask(masks[i]);
      if (i == 2) t->SetAlignment(taRightJustify);
    }
    TQRBand* footer = AddBand(r, rbGroupFooter, 50, "Footer", false);
    group->SetFooterBand(footer);
    auto* count = AddControl<TQRExpr>(footer, 450, 0, 350, 40);
    count->SetExpression("'Rows ' + STR(COUNT)");
    count->ResetAfterPrint = true;
    auto* sum = AddControl<TQRExpr>(footer, 850, 0, 350, 40);
    sum->SetExpression("SUM(amount)");
    sum->SetMask("Sum #,##0.00");
    sum->ResetAfterPrint = true;
    TQRBand* pageFooter = AddBand(r, rbPageFooter, 50, "PageFooter", false);
    auto* page = AddControl<TQRSysData>(pageFooter, 1500, 0, 300, 40);
    page->SetData(qrsPageNumber);
    page->SetTextPrefix("Page ");
    TQRBand* summary = AddBand(r, rbSummary, 60, "Summary", false);
    auto* grand = AddControl<TQRExpr>(summary, 850, 0, 400, 40);
    grand->SetExpression("SUM(amount)");
    grand->SetMask("Total #,##0.00");

    // What SQL says.
    TQuery* rows = Query("SELECT * FROM Sales ORDER BY city, id");
    String last;
    int n = 0;
    double s = 0, total = 0;
    auto close = [&] {
      expected.push_back("Rows " + std::to_string(n));
      expected.push_back(FormatFloat("Sum #,##0.00", s));
    };
    for (; !rows->Eof(); rows->Next()) {
      String c = rows->FieldByName("city")->AsString();
      if (c != last) {
        if (!last.empty()) close();
        expected.push_back(c);
        last = c;
        n = 0;
        s = 0;
      }
      double a = rows->FieldByName("amount")->AsFloat();
      expected.push_back(rows->FieldByName("id")->AsString());
      expected.push_back(rows->FieldByName("name")->AsString());
      expected.push_back(FormatFloat("$#,##0.00", a));
      expected.push_back(FormatDateTime("dd/mm/yyyy", rows->FieldByName("sold")->AsDateTime()));
      ++n;
      s += a;
      total += a;
    }
    close();
    expected.push_back(FormatFloat("Total #,##0.00", total));
    return r;
  }
};

TEST_F(ControlsReport, RowsGroupSumsAndGrandTotalInThePageStore) {
  std::vector<std::string> expected;
  TQuillRep* r = Build(expected);
  Run(r);
  ASSERT_GE(r->QRPrinter->PageCount(), 3);
  std::vector<std::string> body;
  auto pages = PageTexts(r);
  for (size_t p = 0; p < pages.size(); ++p) {
    ASSERT_GE(pages[p].size(), 2u);
    EXPECT_EQ(pages[p].front(), "Sales by city");
    EXPECT_EQ(pages[p].back(), "Page " + std::to_string(p + 1));
    body.insert(body.end(), pages[p].begin() + 1, pages[p].end() - 1);
  }
  EXPECT_EQ(body, expected);
}

TEST_F(ControlsReport, RowsGroupSumsAndGrandTotalInAPdf) {
  if (shell("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is needed";
  std::vector<std::string> expected;
  TQuillRep* r = Build(expected);
  r->ShowProgress = false;
  String pdf = dir_.file("sales.pdf");
  TScopedPrinterDevices devices({NewFilePrinter("File", pdf)});
  r->Print();
  std::string text = shell("pdftotext -layout '" + pdf + "' -");
  ASSERT_FALSE(text.empty());
  // Every expected text, in order (pdftotext lays each band out as one line).
  size_t at = 0;
  for (const std::string& e : expected) {
    size_t found = text.find(e, at);
    ASSERT_NE(found, std::string::npos) << e << " after " << text.substr(at, 200);
    at = found + e.size();
  }
}

TEST_F(ControlsReport, OnAReportThreadAndIntoAnExportFilter) {
  std::vector<std::string> expected;
  TQuillRep* r = Build(expected);
  Run(r);
  auto stored = AllTexts(r);
  SendMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));

  // The same pages from a report thread, which must leave the widgets alone.
  r->OnPreview = [](TObject*) {};
  r->PreviewThreaded(false);
  ASSERT_TRUE(r->ReportThread);
  r->ReportThread->WaitFor();
  EXPECT_FALSE(r->ReportThread->Error);
  Application->ProcessMessages();
  ASSERT_TRUE(r->QRPrinter);
  EXPECT_EQ(AllTexts(r), stored);
  SendMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));

  // An export receives every line with its place instead of the page canvas.
  struct Filter : TQRExportFilter {
    std::vector<std::string> texts;
    void TextOut(double, double, TFont*, TColor, TAlignment, const String& text) override { texts.push_back(text); }
  } filter;
  r->ShowProgress = false;
  r->ExportToFilter(&filter);
  std::vector<std::string> body;
  for (const std::string& t : filter.texts)
    if (t != "Sales by city" && t.rfind("Page ", 0) != 0) body.push_back(t);
  EXPECT_EQ(body, expected);
}
