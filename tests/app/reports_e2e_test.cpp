// The program's reports from the print and report buttons to an exported PDF, read back with
// pdftotext, against a small database.
#include <cstdio>
#include <fstream>

#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "app/invwindows.h"
#include "platform/forms/extctrls.h"
#include "tests/app/inv_fixture.h"

namespace {

// A preview window that closes as soon as its run has finished.
class TClosingPreview : public TQRPreviewInterface {
  QM_CLASS(TClosingPreview, TQRPreviewInterface)
public:
  explicit TClosingPreview(TComponent* owner) : TQRPreviewInterface(owner) {}
  static int Shown;
  TComponent* Show(TQRPrinter* printer) override {
    printer->SetShowingPreview(true);
    static std::unique_ptr<TTimer> timer;
    timer.reset(new TTimer(nullptr));
    timer->SetInterval(1);
    TTimer* t = timer.get();
    timer->OnTimer = [t, printer](TObject*) {
      if (printer->Status() != mpFinished) return;
      t->SetEnabled(false);
      ++Shown;
      printer->SetShowingPreview(false);
    };
    return nullptr;
  }
  TComponent* ShowModal(TQRPrinter* printer) override {
    while (printer->Status() != mpFinished) Application->ProcessMessages();
    ++Shown;
    return nullptr;
  }
};
int TClosingPreview::Shown = 0;

}  // namespace

QM_DEFINE_CLASS(TClosingPreview) {}

namespace {

String pdfText(const String& pdf) {
  String out;
  FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class ReportsEndToEnd : public InvoicingTest {
protected:
  void SetUp() override {
    InvoicingTest::SetUp();
    previous = QRPreviewInterfaceClass();
    SetQRPreviewInterfaceClass(TClosingPreview::StaticClass());
    TClosingPreview::Shown = 0;
    for (TClass c : {TfrmDatePicker::StaticClass(), TfrmCustomerPicker::StaticClass(), TfrmFinReports::StaticClass()})
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    // The program's folder holds "Reports" with the report files.
    frmMain->AppPath = ExtractFilePath(String(QM_REPORTS_DIR));
    frmFinReports->chbExport->SetChecked(true);
  }
  void TearDown() override {
    SetQRPreviewInterfaceClass(previous);
    InvoicingTest::TearDown();
  }
  void exec(const String& sql) {
    dm->tblInvoice->Database()->Execute(sql);
    dm->tblCustomer->Refresh();
    dm->tblInvoice->Refresh();
  }
  // Answers the export's save dialog with name; the text of the PDF written.
  String exported(const String& name, const std::function<void()>& print) {
    ui.AnswerFile(dir.file(name));
    int before = TClosingPreview::Shown;
    print();
    EXPECT_EQ(TClosingPreview::Shown, before + 1) << name;
    EXPECT_TRUE(FileExists(dir.file(name))) << name << ": " << ui.LastMessage();
    return pdfText(dir.file(name));
  }
  static void expectAll(const String& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts) EXPECT_NE(text.find(p), String::npos) << "missing \"" << p << "\" in\n" << text;
  }
  String money(double v) { return FormatFloat("#,##0.00", v); }
  TClass previous = nullptr;
  TUiScript ui;
};

TEST_F(ReportsEndToEnd, TheFiveReportFilesLoadWithTheirNamedQueries) {
  struct Case {
    const char* file;
    const char* query;
    int params;
  } cases[] = {{"Invoice.qr2", "Invoice", 1},       {"Quote.qr2", "Quote", 1},
               {"Statement.qr2", "Statement", 1},   {"Revenue.qr2", "Revenue", 2},
               {"AllUnpaidInvoices.qr2", "AllUnpaidInvoices", 2}};
  TReportDesignerDialog* dialog = frmFinReports->ReportDesignerDialog1;
  for (const Case& c : cases) {
    dialog->CreateForm();
    ASSERT_TRUE(dialog->LoadReport(String(QM_REPORTS_DIR) + "/" + c.file)) << c.file;
    auto* loader = DynamicAs<TQRDLoader>(dialog->CurrentLoader());
    ASSERT_TRUE(loader && loader->QReport()) << c.file;
    auto* q = DynamicAs<TQuery>(loader->GetDatamodule(0)->FindComponent(c.query));
    ASSERT_TRUE(q) << c.file;
    EXPECT_EQ(q->Params()->Count(), c.params) << c.file;
    EXPECT_EQ(loader->QReport()->DataSet(), q) << c.file;
    dialog->FreeForm();
  }
}

TEST_F(ReportsEndToEnd, InvoiceWithTwoDiscountedLinesPrintsAndExportsToPdf) {
  selectCustomer("Anna Botha");
  ui.AnswerModal("frmNewInvoice", [&](TCustomForm& form) {
    auto& f = static_cast<TfrmNewInvoice&>(form);
    f.edtOrderNo->SetText("PO-9");
    ClickControl(f.btnCreateInv);
    for (auto [product, units, discount] : {std::tuple{"Widget", 3, "25"}, std::tuple{"Bolt", 4, "10"}}) {
      PickItem(f.DBLookupComboBox1, product);
      f.spnUnitCount->SetValue(units);
      f.edtDiscount->SetText(discount);
      ClickControl(f.btnSubmit);
    }
  });
  frmMainInvoice->btnNewInvClick(nullptr);
  // What the invoice windows hold: 3 x 7.50 + 4 x 2.25 at 14 % VAT.
  double sub = scalar("SELECT SUM(Line_Units * Line_Discount_Price) FROM Line WHERE Inv_Number = 1001");
  ASSERT_EQ(money(sub), "31.50");
  ASSERT_EQ(dm->tblInvoiceInv_Number->AsInteger(), 1001);
  String text = exported("inv.pdf", [] { frmMainInvoice->btnViewInvClick(nullptr); });
  expectAll(text, {"1001", "Anna Botha", "PO-9", "Widget", "Bolt", "7.50", "2.25", "22.50", "9.00", "Sub-Total",
                   "31.50", "4.41", "35.91", "Quillmere Traders"});
}

TEST_F(ReportsEndToEnd, QuoteExportsItsLinesAndTotals) {
  exec("INSERT INTO Quote VALUES (500, 2, '2026-03-01', 14)");
  exec("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (500, 'W1', 2, 10), (500, 'B1', 3, 2.5)");
  selectCustomer("Bongani Dube");
  frmQuote->LoadQuotes();
  ASSERT_EQ(dm->qryQuoteTotalQuote_Number->AsInteger(), 500);
  String text = exported("quote.pdf", [] { frmQuote->btnViewInvClick(nullptr); });
  expectAll(text, {"500", "Bongani Dube", "Widget", "Bolt", "20.00", "7.50", "27.50", "3.85", "31.35"});
}

TEST_F(ReportsEndToEnd, StatementShowsTheAgeingSumsOfTheFirstCustomer) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Days) VALUES"
       " (2001, 3, '2026-03-01', 10, 'CURRENT'), (2002, 3, '2026-01-20', 10, '30'), (2003, 3, '2025-10-01', 10, '120+')");
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Days, Inv_Paid) VALUES (2004, 3, '2026-01-01', 10, '60', 'YES')");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (2001, 'W1', 1, 10, 0, 10), (2002, 'W1', 2, 10, 0, 10), (2003, 'B1', 4, 2.5, 0, 2.5), (2004, 'W1', 9, 10, 0, 10)");
  String text = exported("stat.pdf", [] {
    frmCustomerPicker->FormActivate(nullptr);
    frmCustomerPicker->btnOKClick(nullptr);
  });
  // Current 11.00, 30 days 22.00, 120+ days 11.00; the paid invoice counts nowhere.
  expectAll(text, {"Andile Zulu", "Statement", "2001", "2002", "2003", "CURRENT", "120+ Days", "11.00", "22.00", "44.00"});
  EXPECT_EQ(text.find("2004"), String::npos);
  EXPECT_EQ(text.find("99.00"), String::npos);
}

TEST_F(ReportsEndToEnd, RevenueOverADateRangeAndUnpaidInvoicesWithin) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES"
       " (3001, 1, '2026-01-05', 14, 'YES', '2026-02-10'), (3002, 2, '2026-01-06', 14, 'YES', '2026-04-01')");
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (3003, 2, '2026-02-01', 14), (3004, 1, '2026-05-01', 14)");
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Cancelled) VALUES (3005, 1, '2026-02-02', 14, 'YES')");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (3001, 'W1', 5, 10, 0, 10), (3002, 'W1', 7, 10, 0, 10), (3003, 'B1', 2, 2.5, 0, 2.5),"
       " (3004, 'B1', 1, 2.5, 0, 2.5), (3005, 'G1', 1, 0.1, 0, 0.1)");
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  frmDatePicker->ReportKind = 1;
  String revenue = exported("rev.pdf", [] { frmDatePicker->btnOKClick(nullptr); });
  expectAll(revenue, {"Customer Revenue Report", "3001", "Anna Botha", "50.00", "7.00", "57.00"});
  EXPECT_EQ(revenue.find("3002"), String::npos);

  frmDatePicker->ReportKind = 2;
  String unpaid = exported("unpaid.pdf", [] { frmDatePicker->btnOKClick(nullptr); });
  expectAll(unpaid, {"3003", "Bongani Dube", "Bolt", "5.00", "0.70", "5.70"});
  for (const char* absent : {"3001", "3004", "3005"}) EXPECT_EQ(unpaid.find(absent), String::npos) << absent;
}

TEST_F(ReportsEndToEnd, AReportThatCannotBeReadOrRunTellsTheUserWhichAndWhy) {
  // The program's folder without its reports: the invoice button names the missing file.
  TempDir program;
  frmMain->AppPath = program.path() + "/";
  frmMainInvoice->btnViewInvClick(nullptr);
  EXPECT_NE(ui.LastMessage().find("Invoice.qr2' could not be read"), String::npos) << ui.LastMessage();
  // A report whose query does not prepare: the run stops and says which query and why.
  ForceDirectories(program.path() + "/Reports");
  std::ifstream in(String(QM_REPORTS_DIR) + "/Quote.qr2", std::ios::binary);
  String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t from = text.find("JOIN Quote B");
  ASSERT_NE(from, String::npos);
  SafeWriteFile(program.file("Reports/Quote.qr2"), text.replace(from, 12, "JOIN NoSuchQuotes B"));
  frmQuote->btnViewInvClick(nullptr);
  for (const char* part : {"Quote.qr2' could not be run", "Quote", "NoSuchQuotes"})
    EXPECT_NE(ui.LastMessage().find(part), String::npos) << ui.LastMessage();
  // So does "Preview Existing Reports".
  ui.AnswerFile(program.file("Reports/Missing.qr2"));
  frmFinReports->btnPreviewReportClick(nullptr);
  EXPECT_NE(ui.LastMessage().find("Missing.qr2' could not be read"), String::npos) << ui.LastMessage();
  EXPECT_EQ(TClosingPreview::Shown, 0);
}

}  // namespace
