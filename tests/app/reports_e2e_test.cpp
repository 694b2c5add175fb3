// The program's reports from the print and report buttons to an exported PDF, read back with
// pdftotext, against a small database.
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <set>

#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "app/invwindows.h"
#include "platform/core/scopeguard.h"
#include "platform/core/weakref.h"
#include "platform/forms/extctrls.h"
#include "platform/graphics/metafile.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrprogress.h"
#include "tests/app/inv_fixture.h"

namespace {

// A preview window that closes as the standard one does (message 1028) once its run has
// finished.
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
    // A failed run frees its printer object (and a released form its report) before the
    // window would show: the timer then stops.
    auto* report = DynamicAs<TCustomQuillRep>(printer->Master());
    TWeakRef<TCustomQuillRep> alive(report);
    timer->OnTimer = [t, printer, report, alive](TObject*) {
      if (report && (!alive || report->QRPrinter != printer)) {
        t->SetEnabled(false);
        return;
      }
      if (printer->Status() != mpFinished || (report && !report->Available)) return;
      t->SetEnabled(false);
      ++Shown;
      printer->PreviewClosed();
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
  // Prints and waits for the preview to close: the preview returns with its window open, and
  // the export follows the closing.
  void printAndClose(const std::function<void()>& print) {
    int before = TClosingPreview::Shown;
    print();
    for (int i = 0; i < 100000 && TClosingPreview::Shown == before; ++i) Application->ProcessMessages();
    EXPECT_EQ(TClosingPreview::Shown, before + 1);
  }
  String exported(const String& name, const std::function<void()>& print) {
    SCOPED_TRACE(name);
    ui.AnswerFile(dir.file(name));
    printAndClose(print);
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

TEST_F(ReportsEndToEnd, TheExportShowsItsProgressAndCancelStopsIt) {
  // Five unpaid invoices: five pages, each taking longer than the user's reaction below.
  for (int n = 1001; n <= 1005; ++n) {
    exec(Format("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (%d, 1, '2026-01-15', 14)", {n}));
    exec(Format("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price)"
                " VALUES (%d, 'W1', 3, 10, 0, 10)", {n}));
  }
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 1, 31));
  frmDatePicker->ReportKind = 2;
  // The user presses Cancel on the progress window as soon as it shows.
  bool seen = false;
  String info;
  std::unique_ptr<TTimer> user(new TTimer(nullptr));
  user->SetInterval(1);
  user->OnTimer = [&](TObject*) {
    if (auto* f = DynamicAs<TQRProgressForm>(Screen->ActiveForm()); f && f->Visible() && !seen) {
      seen = true;
      info = f->Info->Caption();
      ClickControl(f->CancelButton);
    }
  };
  ui.AnswerFile(dir.file("cancelled.pdf"));
  printAndClose([] { frmDatePicker->btnOKClick(nullptr); });
  user->SetEnabled(false);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(StartsText("Page ", info) && info.find(" of 5") != String::npos) << info;
  EXPECT_FALSE(FileExists(dir.file("cancelled.pdf")));
  EXPECT_FALSE(DynamicAs<TQRProgressForm>(Screen->ActiveForm()));  // gone with the export
  // Without Cancel the document is written.
  user.reset();
  exported("written.pdf", [] { frmDatePicker->btnOKClick(nullptr); });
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

// Previewed before any dates were picked (as from the designer), the revenue report covers the
// current month and says so in its title.
TEST_F(ReportsEndToEnd, RevenueBeforeAnyDatesArePickedCoversTheCurrentMonth) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES"
       " (3001, 1, '2026-02-05', 14, 'YES', '2026-03-02'), (3002, 2, '2026-01-06', 14, 'YES', '2026-02-27')");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (3001, 'W1', 5, 10, 0, 10), (3002, 'W1', 7, 10, 0, 10)");
  String revenue = exported("month.pdf", [] {
    frmFinReports->ReportDesignerDialog1->Preview(frmMain->AppPath + "Reports/Revenue.qr2");
  });
  const String range = "Invoices paid from " + DateToStr(EncodeDate(2026, 3, 1)) + " to " + DateToStr(EncodeDate(2026, 3, 31));
  expectAll(revenue, {range.c_str(), "3001", "50.00"});
  EXPECT_EQ(revenue.find("1899"), String::npos);
  EXPECT_EQ(revenue.find("3002"), String::npos);
}

// Invoices written while the program runs, by another connection or another program on the same
// books, are in the next run of a report: every run reads the books as committed when it starts,
// although statements of the program's own datasets are still open from before.
TEST_F(ReportsEndToEnd, EachRunReadsTheBooksAsCommittedWhenItStarts) {
  const auto paidInvoice = [](int number, int units) {
    const String n = IntToStr(number);
    return "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES (" + n +
           ", 1, '2026-01-05', 14, 'YES', '2026-02-10'); INSERT INTO Line (Inv_Number, Prod_Code, Line_Units,"
           " Line_Price, Line_Discount, Line_Discount_Price) VALUES (" + n + ", 'W1', " + IntToStr(units) + ", 10, 0, 10);";
  };
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES"
       " (3001, 1, '2026-01-05', 14, 'YES', '2026-02-10')");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (3001, 'W1', 5, 10, 0, 10)");
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  frmDatePicker->ReportKind = 1;
  const auto run = [this](const String& name) { return exported(name, [] { frmDatePicker->btnOKClick(nullptr); }); };
  String first = run("first.pdf");
  expectAll(first, {"3001", "57.00"});
  EXPECT_EQ(first.find("3002"), String::npos);
  // The month-end statement leaves the program's ageing sums open, each with its end unread.
  exported("statement.pdf", [] { frmCustomerPicker->btnOKClick(nullptr); });
  ASSERT_TRUE(dm->qryStatCurrent->Active() && dm->qryStatCurrent->Fetching());

  // Another connection of this process commits between two runs.
  TDatabase* other = OpenSession("Other")->OpenDatabase("Quillmere");
  for (const String& sql : SplitString(paidInvoice(3002, 7), ';'))
    if (!Trim(sql).empty()) other->Execute(sql);
  OpenSession("Other")->Free();
  expectAll(run("second.pdf"), {"3001", "3002", "136.80"});

  // So does another program.
  OtherCopy shell(file);
  ASSERT_TRUE(shell.Started()) << "the sqlite3 shell is needed";
  ASSERT_TRUE(shell.Run(paidInvoice(3003, 1)));
  expectAll(run("third.pdf"), {"3001", "3002", "3003", "148.20"});
  EXPECT_EQ(ui.UnansweredCount(), 0);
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

// The designer opened on each shipped report previews it as the program would: its queries get
// the program's parameters, and a run that fails names the file and the reason.
TEST_F(ReportsEndToEnd, TheDesignersPreviewRunsEachShippedReportWithTheProgramsParameters) {
  SetDesignerSettingsFolders(dir.file(""), dir.file(""));
  auto restoreFolders = ScopeExit([] { SetDesignerSettingsFolders("", ""); });
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES"
       " (3001, 1, '2026-01-05', 14, 'YES', '2026-02-10')");
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (3003, 2, '2026-02-01', 14)");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (3001, 'W1', 5, 10, 0, 10), (3003, 'B1', 2, 2.5, 0, 2.5)");
  exec("INSERT INTO Quote VALUES (500, 2, '2026-03-01', 14)");
  exec("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (500, 'W1', 2, 10)");
  frmMain->CurrentInvNumber = 3003;
  frmMain->CurrentQuoteNumber = 500;
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  selectCustomer("Bongani Dube");
  struct Case {
    const char* file;
    std::initializer_list<const char*> texts;
  } cases[] = {{"Invoice.qr2", {"3003", "Bongani Dube", "Bolt", "5.00"}},
               {"Quote.qr2", {"500", "Bongani Dube", "Widget", "20.00"}},
               {"Statement.qr2", {"Bongani Dube", "Statement", "3003"}},
               {"Revenue.qr2", {"Customer Revenue Report", "3001", "Anna Botha", "50.00"}},
               {"AllUnpaidInvoices.qr2", {"3003", "Bongani Dube", "5.00"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const String pdf = ChangeFileExt(c.file, ".pdf");
    ui.AnswerFile(String(QM_REPORTS_DIR) + "/" + c.file).AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
      ui.AnswerFile(dir.file(pdf));
      printAndClose([&] { ClickControl(static_cast<TReportDesignerForm&>(f).PreviewSpeedButton); });
      f.Close();
    });
    frmFinReports->btnEditReportClick(nullptr);
    expectAll(pdfText(dir.file(pdf)), c.texts);
  }
  EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
  // A report whose query does not prepare: the designer says which file and why.
  std::ifstream in(String(QM_REPORTS_DIR) + "/Quote.qr2", std::ios::binary);
  String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t from = text.find("JOIN Quote B");
  ASSERT_NE(from, String::npos);
  SafeWriteFile(dir.file("Broken.qr2"), text.replace(from, 12, "JOIN NoSuchQuotes B"));
  const int shown = TClosingPreview::Shown;
  ui.AnswerFile(dir.file("Broken.qr2")).AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
    ClickControl(static_cast<TReportDesignerForm&>(f).PreviewSpeedButton);
    f.Close();
  });
  frmFinReports->btnEditReportClick(nullptr);
  for (const char* part : {"Broken.qr2' could not be run", "NoSuchQuotes"})
    EXPECT_NE(ui.LastMessage().find(part), String::npos) << ui.LastMessage();
  EXPECT_EQ(TClosingPreview::Shown, shown);
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

// ---------------------------------------------------------------- printed figures follow the rule

// The test's own decimal arithmetic, in ten-thousandths, apart from the program's money code.

// A decimal text ("1,460.88", "0.0850", "12.5") in ten-thousandths; -1 when the text is no
// number with at least minDecimals and at most four decimals.
int64_t decimalOf(const String& text, int minDecimals = 0) {
  String digits;
  bool point = false;
  int decimals = 0;
  for (char c : text) {
    if (c == ',') continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return -1;
    digits += c;
    if (point) ++decimals;
  }
  if (digits.empty() || decimals < minDecimals || decimals > 4) return -1;
  int64_t v = std::stoll(digits);
  for (int i = decimals; i < 4; ++i) v *= 10;
  return v;
}
// An amount as printed: at least two decimals.
int64_t amountOf(const String& text) { return decimalOf(text, 2); }

int64_t pow10(int n) { return n <= 0 ? 1 : 10 * pow10(n - 1); }
// n / divisor, a half away from zero (n >= 0).
int64_t halfUp(int64_t n, int64_t divisor) { return (n + divisor / 2) / divisor; }

// The rule: the discounted price keeps four decimals (a half to even); a line is units x that
// price rounded once to the currency; VAT is taken once from the net.
int64_t discounted(int64_t price, int discount) {
  int64_t n = price * (100 - discount), q = n / 100, r = n % 100;
  return q + (r > 50 || (r == 50 && q % 2));
}
int64_t lineAmount(int64_t units, int64_t price, int decimals) {
  return halfUp(units * price, pow10(4 - decimals)) * pow10(4 - decimals);
}
int64_t vatOf(int64_t net, int64_t rate, int decimals) {
  return halfUp(net * rate, 1000000 * pow10(4 - decimals)) * pow10(4 - decimals);
}

std::vector<String> words(const String& line) {
  std::vector<String> out;
  String w;
  for (char c : line + " ") {
    if (c == ' ') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return out;
}

std::vector<String> linesOf(const String& text) {
  std::vector<String> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == String::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// What an invoice or quote prints (or the rule charges): its lines and the three totals.
struct TDocumentFigures {
  struct Line {
    String Product;
    int64_t Units = 0, Price = 0, Amount = 0;
    String PriceText, AmountText;  // as printed
  };
  std::vector<Line> Lines;
  int64_t SubTotal = -1, VAT = -1, Total = -1, Rate = -1;
};

// Amounts print with at least the currency's decimals.
TDocumentFigures readDocument(const String& page, const std::vector<String>& products, int decimals = 2) {
  TDocumentFigures d;
  for (const String& line : linesOf(page)) {
    std::vector<String> w = words(line);
    if (w.size() < 2) continue;
    int64_t last = decimalOf(w.back(), decimals);
    if (std::find(products.begin(), products.end(), w[0]) != products.end() && w.size() >= 4) {
      const String& price = w[w.size() - 2];
      d.Lines.push_back({w[0], StrToInt64Def(w[1], -1), decimalOf(price, decimals), last, price, w.back()});
    } else if (w[w.size() - 2] == "Sub-Total") {
      d.SubTotal = last;
    } else if (w[w.size() - 2] == "VAT") {
      d.VAT = last;
      auto pct = std::find(w.begin(), w.end(), "%");
      if (pct != w.begin() && pct != w.end()) d.Rate = decimalOf(*(pct - 1));
    } else if (w[w.size() - 2] == "Total" && line.find("Description") == String::npos) {
      d.Total = last;
    }
  }
  return d;
}

// The printed page adds up (every line is its units times its printed price to the currency's
// decimals, the net their sum, the VAT the rate of the net, the total both) and shows exactly
// what the rule charges.
void expectCharged(const TDocumentFigures& printed, const TDocumentFigures& rule, const String& what, int decimals = 2) {
  SCOPED_TRACE(what);
  ASSERT_EQ(printed.Lines.size(), rule.Lines.size());
  int64_t sum = 0;
  for (size_t i = 0; i < printed.Lines.size(); ++i) {
    const auto& l = printed.Lines[i];
    EXPECT_EQ(lineAmount(l.Units, l.Price, decimals), l.Amount) << l.Product << ": " << l.Units << " x " << l.PriceText;
    EXPECT_EQ(l.Product, rule.Lines[i].Product);
    EXPECT_EQ(l.Units, rule.Lines[i].Units) << l.Product;
    EXPECT_EQ(l.Price, rule.Lines[i].Price) << l.Product << " printed at " << l.PriceText;
    EXPECT_EQ(l.Amount, rule.Lines[i].Amount) << l.Product << " printed " << l.AmountText;
    sum += l.Amount;
  }
  EXPECT_EQ(printed.SubTotal, sum);
  EXPECT_EQ(printed.Rate, rule.Rate);
  EXPECT_EQ(printed.VAT, vatOf(printed.SubTotal, printed.Rate, decimals));
  EXPECT_EQ(printed.Total, printed.SubTotal + printed.VAT);
  EXPECT_EQ(printed.SubTotal, rule.SubTotal);
  EXPECT_EQ(printed.VAT, rule.VAT);
  EXPECT_EQ(printed.Total, rule.Total);
}

class PrintedFigures : public ReportsEndToEnd {
protected:
  struct TLine {
    const char* Product;
    int Units;
    int Discount;
  };
  struct TInvoice {
    int Number;
    int Customer;
    const char* VAT;
    const char* Days;
    const char* PaidOn;  // "" when unpaid
    std::vector<TLine> Lines;
    bool Cancelled = false;
  };
  void SetUp() override {
    ReportsEndToEnd::SetUp();
    // Prices with three and four decimals, as imports and price updates leave them.
    String values;
    for (const auto& [code, name, price] : prices)
      values += String(values.empty() ? "" : ", ") + "('" + code + "', '" + name + "', " + price + ")";
    exec("INSERT INTO Product VALUES " + values);
    insertInvoices(invoices);
  }
  void insertInvoices(const std::vector<TInvoice>& list) {
    String heads, lines;
    for (const TInvoice& inv : list) {
      heads += String(heads.empty() ? "" : ", ") +
               Format("(%d, %d, '2026-01-%.2d', %s, '%s', '%s', %s, '%s')",
                      {inv.Number, inv.Customer, inv.Number % 28 + 1, inv.VAT, inv.Days, *inv.PaidOn ? "YES" : "NO",
                       *inv.PaidOn ? "'" + String(inv.PaidOn) + "'" : String("NULL"), inv.Cancelled ? "YES" : "NO"});
      // The discounted price as the new-invoice window stores it.
      for (const TLine& l : inv.Lines)
        lines += String(lines.empty() ? "" : ", ") +
                 Format("(%d, '%s', %d, %s, %d, %s)", {inv.Number, code(l.Product), l.Units, priceOf(l.Product), l.Discount,
                                                       CurrToStr(Currency::FromRaw(discounted(decimalOf(priceOf(l.Product)), l.Discount)))});
    }
    exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Days, Inv_Paid, Inv_PayDate, Inv_Cancelled)"
         " VALUES " + heads);
    exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES " + lines);
  }
  String code(const String& product) const {
    for (const auto& [c, name, price] : prices)
      if (product == name) return c;
    return product == "Widget" ? "W1" : product == "Gadget" ? "G1" : "B1";
  }
  String priceOf(const String& product) const {
    for (const auto& [c, name, price] : prices)
      if (product == name) return price;
    return product == "Widget" ? "10" : product == "Gadget" ? "0.1" : "2.5";
  }
  // What the rule charges for an invoice.
  TDocumentFigures charged(const TInvoice& inv, int decimals = 2) const {
    TDocumentFigures d;
    d.SubTotal = 0;
    for (const TLine& l : inv.Lines) {
      int64_t price = discounted(decimalOf(priceOf(l.Product)), l.Discount);
      d.Lines.push_back({l.Product, l.Units, price, lineAmount(l.Units, price, decimals), "", ""});
      d.SubTotal += d.Lines.back().Amount;
    }
    d.Rate = decimalOf(inv.VAT);
    d.VAT = vatOf(d.SubTotal, d.Rate, decimals);
    d.Total = d.SubTotal + d.VAT;
    return d;
  }
  TDocumentFigures printInvoice(int number, int decimals = 2) {
    frmInvNumber->edtInvNumber->SetText(IntToStr(number));
    return readDocument(exported("inv" + IntToStr(number) + ".pdf", [] { frmInvNumber->btnOKClick(nullptr); }), products,
                        decimals);
  }
  const std::vector<std::tuple<String, String, String>> prices{
      {"P1", "Pencil", "1.9925"}, {"P2", "Paper", "12.345"}, {"P3", "Ink", "3.3333"}, {"P4", "Toner", "88.8888"},
      {"P5", "Label", "0.005"},   {"P6", "Stamp", "0.085"},  {"P7", "Clip", "0.95"},  {"P8", "Tack", "0.03"}};
  std::vector<String> products{"Pencil", "Paper", "Ink", "Toner", "Label", "Stamp", "Clip", "Tack", "Widget", "Gadget", "Bolt"};
  // Anna Botha (1) owes one invoice in each ageing class; Bongani Dube (2) and she paid three in
  // February.
  std::vector<TInvoice> invoices{
      // 40 stamps at 0.085 are 3.40, 1,000 clips at 0.95 less 15 % (0.8075) are 807.50.
      {1001, 1, "14", "CURRENT", "", {{"Stamp", 40, 0}, {"Clip", 1000, 15}, {"Pencil", 7, 0}, {"Gadget", 7, 15}}},
      // 12.345 less 5 % is 11.7278 (a half to even); 88.8888 less 12 % is 78.2221.
      {1002, 1, "15", "30", "", {{"Paper", 11, 5}, {"Ink", 6, 0}, {"Toner", 2, 12}}},
      // 20 labels at 0.005 are 0.10; 15 % of it is half a cent, charged 0.02.
      {1003, 1, "15", "60", "", {{"Label", 20, 0}}},
      // Twelve tacks: 0.0045 VAT each would be nothing; on the net 0.36 it is 0.05.
      {1004, 1, "15", "90", "", std::vector<TLine>(12, TLine{"Tack", 1, 0})},
      {1005, 1, "12.5", "120", "", {{"Gadget", 13, 1}, {"Bolt", 7, 9}}},
      {1006, 1, "15", "120+", "", {{"Ink", 9, 33}, {"Widget", 1, 0}}},
      {1007, 2, "14", "CURRENT", "2026-02-10", {{"Paper", 3, 17}, {"Pencil", 19, 3}}},
      {1008, 2, "15", "CURRENT", "2026-02-11", {{"Toner", 1, 21}, {"Label", 999, 0}}},
      {1009, 1, "20", "CURRENT", "2026-02-12", {{"Ink", 5, 0}, {"Toner", 7, 45}}},
  };
};

TEST_F(PrintedFigures, InvoicesChargeTheStoredPricesAsTheWindowsShowThem) {
  for (const TInvoice& inv : invoices) {
    TDocumentFigures d = printInvoice(inv.Number);
    expectCharged(d, charged(inv), "invoice " + IntToStr(inv.Number));
    // The invoice windows' grid shows the printed prices and amounts (with the currency symbol).
    dm->qryInvDetail->Close();
    dm->qryInvDetail->Params()->Items(0)->SetAsInteger(inv.Number);
    dm->qryInvDetail->Open();
    for (size_t i = 0; i < d.Lines.size() && !dm->qryInvDetail->Eof(); ++i, dm->qryInvDetail->Next()) {
      EXPECT_EQ(dm->qryInvDetailLine_Discount_Price->DisplayText(), "$" + d.Lines[i].PriceText) << inv.Number;
      EXPECT_EQ(dm->qryInvDetailTotal->DisplayText(), "$" + d.Lines[i].AmountText) << inv.Number;
    }
  }
  // The database keeps the discounted price charged, to four decimals.
  EXPECT_EQ(text("SELECT CAST(Line_Discount_Price AS TEXT) FROM Line WHERE Inv_Number = 1001 AND Prod_Code = 'P7'"), "0.8075");
  TDocumentFigures first = printInvoice(1001);
  ASSERT_EQ(first.Lines.size(), 4u);
  EXPECT_EQ(first.Lines[0].PriceText, "0.085");
  EXPECT_EQ(first.Lines[0].AmountText, "3.40");
  EXPECT_EQ(first.Lines[1].PriceText, "0.8075");
  EXPECT_EQ(first.Lines[1].AmountText, "807.50");
}

TEST_F(PrintedFigures, CurrenciesWithOtherDecimalsChargeAndPrintTheirOwn) {
  TFormatSettings saved = FormatSettings();
  auto printWith = [&](int decimals, int number) {
    TFormatSettings fs = saved;
    fs.CurrencyDecimals = uint8_t(decimals);
    SetFormatSettings(fs);
    TDocumentFigures d = printInvoice(number, decimals);
    SetFormatSettings(saved);
    return d;
  };
  TDocumentFigures d = printWith(3, 1002);
  expectCharged(d, charged(invoices[1], 3), "invoice 1002 in thousandths", 3);
  // 11 reams at 11.7278 are 129.0058: 129.006; 6 bottles of ink at 3.3333 are 20.000.
  ASSERT_EQ(d.Lines.size(), 3u);
  EXPECT_EQ(d.Lines[0].AmountText, "129.006");
  EXPECT_EQ(d.Lines[1].AmountText, "20.000");
  EXPECT_EQ(d.Lines[1].PriceText, "3.3333");
  // Without cents: 40 stamps at 0.085 are 3, 1,000 clips at 0.8075 are 808.
  d = printWith(0, 1001);
  expectCharged(d, charged(invoices[0], 0), "invoice 1001 in whole units", 0);
  ASSERT_EQ(d.Lines.size(), 4u);
  EXPECT_EQ(d.Lines[0].PriceText, "0.085");
  EXPECT_EQ(d.Lines[0].AmountText, "3");
  EXPECT_EQ(d.Lines[1].AmountText, "808");
}

TEST_F(PrintedFigures, QuoteChargesTheStoredPricesAndItsListTotalAgrees) {
  exec("INSERT INTO Quote VALUES (500, 2, '2026-03-01', 15)");
  exec("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES"
       " (500, 'P1', 7, 1.9925), (500, 'P2', 11, 12.345), (500, 'P4', 3, 88.8888), (500, 'P6', 40, 0.085),"
       " (500, 'P8', 1, 0.03), (500, 'P8', 1, 0.03), (500, 'P8', 1, 0.03)");
  TInvoice rule{500, 2, "15", "", "", {{"Pencil", 7, 0}, {"Paper", 11, 0}, {"Toner", 3, 0}, {"Stamp", 40, 0},
                                      {"Tack", 1, 0}, {"Tack", 1, 0}, {"Tack", 1, 0}}};
  selectCustomer("Bongani Dube");
  frmQuote->LoadQuotes();
  ASSERT_EQ(dm->qryQuoteTotalQuote_Number->AsInteger(), 500);
  String listed = dm->qryQuoteTotalTotal->DisplayText();
  TDocumentFigures d = readDocument(exported("quote.pdf", [] { frmQuote->btnViewInvClick(nullptr); }), products);
  expectCharged(d, charged(rule), "quote 500");
  EXPECT_EQ(listed, "$" + FormatFloat("#,##0.00", double(d.Total) / 10000));
  // The quote windows' grid shows the printed prices and amounts.
  frmQuoteDetail->FormShow(nullptr);
  TQuery* lines = dm->qryQuoteDetail;
  for (size_t i = 0; i < d.Lines.size() && !lines->Eof(); ++i, lines->Next()) {
    EXPECT_EQ(dm->qryQuoteDetailQLine_Price->DisplayText(), "$" + d.Lines[i].PriceText);
    EXPECT_EQ(dm->qryQuoteDetailTotal->DisplayText(), "$" + d.Lines[i].AmountText);
  }
}

// The statement's rows, its six ageing sums and its total, as printed.
struct TPrintedStatement {
  std::map<int, int64_t> Rows;
  std::vector<int64_t> Ageing;
  int64_t Total = -1;
};
TPrintedStatement readStatement(const String& text, const std::set<int>& numbers) {
  TPrintedStatement s;
  bool ageingNext = false;
  for (const String& line : linesOf(text)) {
    std::vector<String> w = words(line);
    if (w.empty()) continue;
    if (ageingNext) {
      for (const String& x : w) s.Ageing.push_back(amountOf(x));
      ageingNext = false;
    } else if (numbers.count(int(StrToInt64Def(w[0], 0))) && w.size() >= 3) {
      s.Rows[int(StrToInt64(w[0]))] = amountOf(w.back());
    } else if (w[0] == "120+") {
      ageingNext = true;
    } else if (w.size() == 2 && w[0] == "Total") {
      s.Total = amountOf(w[1]);
    }
  }
  return s;
}

// The revenue report's rows (the net of each paid invoice) and its three sums.
struct TPrintedRevenue {
  std::map<int, int64_t> Rows;
  int64_t SubTotal = -1, VAT = -1, Total = -1;
};
TPrintedRevenue readRevenue(const String& text, const std::set<int>& numbers) {
  TPrintedRevenue r;
  for (const String& line : linesOf(text)) {
    std::vector<String> w = words(line);
    if (w.size() < 2) continue;
    if (numbers.count(int(StrToInt64Def(w[0], 0)))) r.Rows[int(StrToInt64(w[0]))] = amountOf(w.back());
    else if (w[w.size() - 2] == "Sub-Total") r.SubTotal = amountOf(w.back());
    else if (w[w.size() - 2] == "VAT") r.VAT = amountOf(w.back());
    else if (w[w.size() - 2] == "Total") r.Total = amountOf(w.back());
  }
  return r;
}

// The all-unpaid-invoices report: a page per invoice, by its number.
std::map<int, TDocumentFigures> readUnpaid(const String& text, const std::vector<String>& products) {
  std::map<int, TDocumentFigures> pages;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\f', at);
    if (end == String::npos) end = text.size();
    String page = text.substr(at, end - at);
    int number = 0;
    for (const String& line : linesOf(page))
      if (line.find("Invoice Number") != String::npos) number = int(StrToInt64Def(words(line).back(), 0));
    if (number) pages[number] = readDocument(page, products);
  }
  return pages;
}

// Statement, revenue and all unpaid invoices over 1,000 invoices: every row is the figure the
// rule charges for its invoice, and every sum adds up.
TEST_F(PrintedFigures, StatementRevenueAndUnpaidInvoicesOverAThousandInvoices) {
  const char* classes[] = {"CURRENT", "30", "60", "90", "120", "120+"};
  const char* rates[] = {"14", "15", "12.5"};
  std::vector<TInvoice> generated;
  uint32_t seed = 48;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int n = 0; n < 1000; ++n) {
    TInvoice inv{5001 + n, 1 + n % 3, rates[next(3)], classes[next(6)], n % 3 == 0 ? "2026-02-14" : "", {}};
    inv.Cancelled = n % 17 == 5;
    for (int l = 0, count = 1 + int(next(3)); l < count; ++l)
      inv.Lines.push_back({products[next(8)].c_str(), 1 + int(next(2000)), next(3) == 0 ? int(next(101)) : 0});
    generated.push_back(inv);
  }
  insertInvoices(generated);
  generated.insert(generated.begin(), invoices.begin(), invoices.end());  // the fixture's nine too
  std::set<int> numbers;
  for (const TInvoice& inv : generated) numbers.insert(inv.Number);

  // Anna's statement: her unpaid invoices, each at its total.
  String statementText = exported("stat.pdf", [] {
    ASSERT_TRUE(DataModule1->tblCustomer->Locate("Cus_Name", "Anna Botha", {}));
    frmCustomerPicker->btnOKClick(nullptr);
  });
  TPrintedStatement statement = readStatement(statementText, numbers);
  std::map<String, int64_t> ageing;
  int64_t owed = 0;
  size_t rows = 0;
  for (const TInvoice& inv : generated) {
    if (inv.Customer != 1 || *inv.PaidOn || inv.Cancelled) {
      EXPECT_FALSE(statement.Rows.count(inv.Number)) << inv.Number;
      continue;
    }
    int64_t total = charged(inv).Total;
    EXPECT_EQ(statement.Rows[inv.Number], total) << inv.Number;
    ageing[inv.Days] += total;
    owed += total;
    ++rows;
  }
  EXPECT_EQ(statement.Rows.size(), rows);
  EXPECT_EQ(statement.Total, owed);
  ASSERT_EQ(statement.Ageing.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(statement.Ageing[i], ageing[classes[5 - i]]) << classes[5 - i];

  // Revenue of February: each paid invoice's net; the VAT sum is the invoices' own VAT.
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 2, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 2, 28));
  frmDatePicker->ReportKind = 1;
  TPrintedRevenue revenue = readRevenue(exported("rev.pdf", [] { frmDatePicker->btnOKClick(nullptr); }), numbers);
  int64_t net = 0, vat = 0;
  rows = 0;
  for (const TInvoice& inv : generated) {
    if (!*inv.PaidOn || inv.Cancelled) continue;
    TDocumentFigures d = charged(inv);
    EXPECT_EQ(revenue.Rows[inv.Number], d.SubTotal) << inv.Number;
    net += d.SubTotal;
    vat += d.VAT;
    ++rows;
  }
  EXPECT_EQ(revenue.Rows.size(), rows);
  EXPECT_EQ(revenue.SubTotal, net);
  EXPECT_EQ(revenue.VAT, vat);
  EXPECT_EQ(revenue.Total, net + vat);

  // All unpaid invoices of January: a page per invoice with the invoice's own figures.
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 1, 31));
  frmDatePicker->ReportKind = 2;
  std::map<int, TDocumentFigures> unpaid = readUnpaid(exported("unpaid.pdf", [] { frmDatePicker->btnOKClick(nullptr); }), products);
  rows = 0;
  for (const TInvoice& inv : generated) {
    if (*inv.PaidOn || inv.Cancelled) continue;
    ASSERT_TRUE(unpaid.count(inv.Number)) << inv.Number;
    expectCharged(unpaid[inv.Number], charged(inv), "unpaid invoice " + IntToStr(inv.Number));
    ++rows;
  }
  EXPECT_EQ(unpaid.size(), rows);
}

// ---------------------------------------------------------------- every text visible in its place

struct TDrawnBox {
  int L, T, R, B;
  String What;
};

bool overlaps(const TDrawnBox& a, const TDrawnBox& b) { return a.L < b.R && b.L < a.R && a.T < b.B && b.T < a.B; }

// The texts and pictures of a page that something drawn later paints over. A text's box is the
// background its control filled just before it (or the text's own point); pictures are their
// rectangles. One pixel of each box's edge is left to frame lines.
std::vector<String> hiddenOnPage(const TMetafile& page) {
  std::vector<TDrawnBox> drawn;
  std::vector<String> hidden;
  TDrawnBox lastFill{0, 0, 0, 0, ""};
  auto numbers = [](const String& text) {
    std::vector<int> v;
    String n;
    for (char c : text + " ") {
      if ((c >= '0' && c <= '9') || (c == '-' && n.empty())) n += c;
      else {
        if (!n.empty() && n != "-") v.push_back(std::stoi(n));
        n.clear();
      }
    }
    return v;
  };
  for (const String& line : linesOf(DumpMetafile(page))) {
    if (StartsText("EMR_RECTANGLE ", line)) {
      std::vector<int> v = numbers(line.substr(14));
      TDrawnBox fill{v[0], v[1], v[2], v[3], line};
      for (const TDrawnBox& d : drawn)
        if (overlaps(fill, d)) hidden.push_back(d.What + " under " + line);
      lastFill = fill;
    } else if (StartsText("EMR_EXTTEXTOUTW ", line)) {
      size_t quote = line.find('"');
      std::vector<int> at = numbers(line.substr(16, quote - 16));
      String text = line.substr(quote + 1, line.size() - quote - 2);
      if (Trim(text).empty()) continue;
      TDrawnBox box = lastFill;
      if (!(at[0] >= box.L && at[0] <= box.R && at[1] >= box.T && at[1] < box.B)) box = {at[0], at[1], at[0] + 1, at[1] + 1, ""};
      drawn.push_back({box.L + 1, box.T + 1, box.R - 1, box.B - 1, "\"" + text + "\""});
    } else if (StartsText("EMR_STRETCHDIBITS ", line)) {
      std::vector<int> v = numbers(line.substr(18));  // x,y wxh rop
      drawn.push_back({v[0] + 1, v[1] + 1, v[0] + v[2] - 1, v[1] + v[3] - 1, "the picture at " + line.substr(18)});
    }
  }
  return hidden;
}

// Each row's parts, in their order, on one line of the text read back.
void expectRows(const String& text, const std::vector<std::vector<String>>& rows, const String& what) {
  std::vector<String> lines = linesOf(text);
  for (const auto& row : rows) {
    bool found = false;
    for (const String& line : lines) {
      size_t at = 0;
      bool all = true;
      for (const String& part : row) {
        size_t p = line.find(part, at);
        if (p == String::npos) {
          all = false;
          break;
        }
        at = p + part.size();
      }
      if (all) found = true;
    }
    String joined;
    for (const String& part : row) joined += "[" + part + "] ";
    EXPECT_TRUE(found) << what << ": no line holds " << joined << "in\n" << text;
  }
}

class ReportLayouts : public ReportsEndToEnd {
protected:
  void SetUp() override {
    ReportsEndToEnd::SetUp();
    exec("UPDATE Company SET Com_VAT_No = 'VAT 4012345678', Com_Reg_No = 'Reg 2001/012345/07', Com_Tel = '021 555 0000',"
         " Com_Fax = '021 555 0001', Com_Cell = '082 555 0002', Com_Address1 = '12 Long Street', Com_Address2 = 'Cape Town',"
         " Com_Address3 = '8001', Com_Bank_Name = 'First Bank', Com_Branch_Code = '250655',"
         " Com_Bank_Account_No = '62000000001', Com_Members = 'Members: A. Quill, B. Mere',"
         " Com_Quote_Terms = 'Valid for 30 days from the quote date.'");
    exec("UPDATE Customer SET Cus_Address1 = '1 Main Road', Cus_Address2 = 'Rondebosch', Cus_Address3 = '7700',"
         " Cus_VAT_No = '4100000001' WHERE Cus_Code = 1");
    // A logo, so that a text drawn over it shows.
    TBitmap logo;
    logo.SetSize(40, 40);
    logo.Canvas()->Brush()->SetColor(clNavy);
    logo.Canvas()->FillRect(TRect{0, 0, 40, 40});
    logo.SaveToFile(dir.file("logo.bmp"));
    dm->tblCompany->Refresh();
    dm->tblCompany->Edit();
    static_cast<TBlobField*>(dm->tblCompany->FieldByName("Com_Logo"))->LoadFromFile(dir.file("logo.bmp"));
    dm->tblCompany->Post();
    exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Order_No, Inv_Days) VALUES"
         " (1001, 1, '2026-03-02', 14, 'PO-9', '30')");
    exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
         " (1001, 'W1', 3, 10, 25, 7.5), (1001, 'B1', 4, 2.5, 10, 2.25)");
    exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES"
         " (1002, 1, '2026-02-02', 14, 'YES', '2026-02-20')");
    exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
         " (1002, 'W1', 5, 10, 0, 10)");
    exec("INSERT INTO Quote VALUES (500, 1, '2026-03-01', 14)");
    exec("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (500, 'W1', 2, 10), (500, 'B1', 3, 2.5)");
    selectCustomer("Anna Botha");
    frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
    frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  }
  // The report printed by print: its page metafiles, and its text read back.
  void check(const String& name, const std::function<void()>& print, const std::vector<std::vector<String>>& rows) {
    SCOPED_TRACE(name);
    ui.AnswerFile(dir.file(name + ".emf"));
    printAndClose(print);
    int pages = 0;
    for (int n = 1; FileExists(dir.file(name + IntToStr(n) + ".emf")); ++n, ++pages) {
      TMetafile page;
      page.LoadFromFile(dir.file(name + IntToStr(n) + ".emf"));
      for (const String& h : hiddenOnPage(page)) ADD_FAILURE() << "page " << n << ": " << h;
    }
    EXPECT_GT(pages, 0);
    expectRows(exported(name + ".pdf", print), rows, name);
  }
};

TEST_F(ReportLayouts, InvoiceAndQuoteShowEveryTextInItsPlace) {
  const std::vector<std::vector<String>> company{
      {"Quillmere Traders"}, {"VAT 4012345678"}, {"Reg 2001/012345/07"},
      {"Address:", "12 Long Street", "Tel:", "021 555 0000"}, {"City:", "Cape Town", "Fax:", "021 555 0001"},
      {"Postal Code:", "8001", "Cell:", "082 555 0002"}, {"Bank Name:", "First Bank"}, {"Branch Code:", "250655"},
      {"Account Number:", "62000000001"}, {"Members: A. Quill, B. Mere"}};
  auto with = [&](std::vector<std::vector<String>> rows) {
    rows.insert(rows.begin(), company.begin(), company.end());
    return rows;
  };
  check("invoice", [] { frmMainInvoice->btnViewInvClick(nullptr); },
        with({{"Customer Name:", "Anna Botha", "Invoice Number:", "1001"},
              {"Address 1:", "1 Main Road", "Order Number:", "PO-9"},
              {"Address 2:", "Rondebosch", "Invoice Date:", "3/2/2026"},
              {"Address 3:", "7700", "Contact Name:", "Anna"},
              {"VAT Number:", "4100000001", "Contact Phone:", "021 555 0101"},
              {"Product Description", "Units", "Unit Price", "Discount", "Discounted Price", "Total"},
              {"Widget", "3", "10.00", "25 %", "7.50", "22.50"},
              {"Bolt", "4", "2.50", "10 %", "2.25", "9.00"},
              {"Sub-Total", "31.50"}, {"@", "14.00 %", "VAT", "4.41"}, {"Total", "35.91"}}));
  frmQuote->LoadQuotes();
  check("quote", [] { frmQuote->btnViewInvClick(nullptr); },
        with({{"Customer Name:", "Anna Botha", "Quote Number:", "500"},
              {"Address 1:", "1 Main Road", "Quote Date:", "3/1/2026"},
              {"Address 2:", "Rondebosch", "Contact Name:", "Anna"},
              {"Address 3:", "7700", "Contact Phone:", "021 555 0101"},
              {"VAT Number:", "4100000001"},
              {"Product Description", "Units", "Unit Price", "Total"},
              {"Widget", "2", "10.00", "20.00"}, {"Bolt", "3", "2.50", "7.50"},
              {"Sub-Total", "27.50"}, {"@", "14.00 %", "VAT", "3.85"}, {"Total", "31.35"},
              {"Terms and Conditions:"}, {"Valid for 30 days from the quote date."}}));
}

// The company name set larger from the designer's font bar prints as the designer shows it:
// whole, with nothing drawn over it.
TEST_F(ReportLayouts, AHeadingEnlargedFromTheFontBarPrintsWhole) {
  TempDir program;
  ForceDirectories(program.path() + "/Reports");
  const String file = program.file("Reports/Invoice.qr2");
  {
    std::ifstream in(String(QM_REPORTS_DIR) + "/Invoice.qr2", std::ios::binary);
    SafeWriteFile(file, String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  frmMain->AppPath = program.path() + "/";
  SetDesignerSettingsFolders(dir.file(""), dir.file(""));
  auto restoreFolders = ScopeExit([] { SetDesignerSettingsFolders("", ""); });
  ui.AnswerFile(file).AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
    auto& w = static_cast<TReportDesignerForm&>(f);
    auto* heading = DynamicAs<TControl>(w.QuillReport->Owner()->FindComponent("DBText3"));
    ASSERT_TRUE(heading);
    w.QRepDesigner1->SelectControl(true, heading);
    w.FontSizeComboBox->SetText("28");
    w.FontSizeComboBox->OnChange(w.FontSizeComboBox);
    ClickControl(w.SaveSpeedButton);
    f.Close();
  });
  frmFinReports->btnEditReportClick(nullptr);
  check("invoice", [] { frmMainInvoice->btnViewInvClick(nullptr); }, {{"Quillmere Traders"}, {"VAT 4012345678"}});
}

TEST_F(ReportLayouts, StatementRevenueAndUnpaidInvoicesShowEveryTextInItsPlace) {
  check("statement",
        [] {
          DataModule1->tblCustomer->Locate("Cus_Name", "Anna Botha", {});
          frmCustomerPicker->btnOKClick(nullptr);
        },
        {{"Quillmere Traders"}, {"Customer Name:", "Anna Botha", "Date:", "3/2/2026"},
         {"Address 1:", "1 Main Road", "Contact:", "Anna"}, {"Address 2:", "Rondebosch", "Phone:", "021 555 0101"},
         {"Address 3:", "7700"}, {"Statement"}, {"Invoice Number", "Invoice Date", "Invoice Days", "Total"},
         {"1001", "3/2/2026", "30", "35.91"},
         {"120+ Days", "120 Days", "90 Days", "60 Days", "30 Days", "CURRENT"}, {"35.91"}, {"Total", "35.91"}});
  frmDatePicker->ReportKind = 1;
  check("revenue", [] { frmDatePicker->btnOKClick(nullptr); },
        {{"Customer Revenue Report"}, {"Invoices paid from 1/1/2026 to 3/31/2026"},
         {"Invoice Number", "Customer Name", "Total"}, {"1002", "Anna Botha", "50.00"},
         {"Sub-Total", "50.00"}, {"VAT", "7.00"}, {"Total", "57.00"}});
  frmDatePicker->ReportKind = 2;
  check("unpaid", [] { frmDatePicker->btnOKClick(nullptr); },
        {{"Quillmere Traders"}, {"Reg 2001/012345/07"}, {"VAT 4012345678"},
         {"Tel:", "021 555 0000", "Address:", "12 Long Street"}, {"Fax:", "021 555 0001", "City:", "Cape Town"},
         {"Cell:", "082 555 0002", "Postal Code:", "8001"},
         {"Customer Name", "Anna Botha", "Invoice Date", "3/2/2026"},
         {"Customer Address", "1 Main Road", "Invoice Number", "1001"},
         {"Customer City", "Rondebosch", "Contact", "Anna"}, {"VAT No.", "4100000001"},
         {"Unpaid invoices dated from 1/1/2026 to 3/31/2026"},
         {"Product Description", "Units", "Unit Price", "Discount", "Discounted Price", "Total"},
         {"Widget", "3", "10.00", "25 %", "7.50", "22.50"}, {"Bolt", "4", "2.50", "10 %", "2.25", "9.00"},
         {"Bank Name:", "First Bank", "Sub-Total", "31.50"}, {"@", "14.00 %", "VAT", "4.41"},
         {"Branch Code:", "250655"}, {"Account Number:", "62000000001"}, {"Total", "35.91"},
         {"Members: A. Quill, B. Mere"}});
}

}  // namespace

// ---------------------------------------------------------------- the layout forms converted

#include "app/reportforms.h"
#include "platform/core/streaming.h"
#include "report/designer/convertform.h"

namespace {

// Each layout form start-up builds, written as a form file and converted, becomes a report file
// that carries copies of the data module's queries it uses; the program's windows fill their
// parameters as they do the shipped files', so both print the same rows and totals.
TEST_F(ReportsEndToEnd, TheLayoutFormsConvertIntoReportsShowingTheShippedFigures) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Days, Inv_Order_No) VALUES"
       " (2001, 2, '2026-03-01', 14, 'CURRENT', 'PO-7')");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (2001, 'W1', 3, 10, 25, 7.5), (2001, 'B1', 4, 2.5, 10, 2.25)");
  exec("INSERT INTO Quote VALUES (500, 2, '2026-03-01', 14)");
  exec("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (500, 'W1', 2, 10), (500, 'B1', 3, 2.5)");

  struct Case {
    TClass form;
    const char* file;
    TQuery* data;
  } cases[] = {{TfrmReportInv::StaticClass(), "Invoice.qr2", dm->qryInvReport},
               {TfrmReportQuote::StaticClass(), "Quote.qr2", dm->qryQuoteReport},
               {TfrmReportStatement::StaticClass(), "Statement.qr2", dm->qryStatementDetail},
               {TfrmReportRevenue::StaticClass(), "Revenue.qr2", dm->qryReportRevenue},
               {TfrmMonthEndInv::StaticClass(), "AllUnpaidInvoices.qr2", dm->qryAllUnpaidInv}};
  const String converted = dir.file("converted/");
  ASSERT_TRUE(ForceDirectories(converted + "Reports"));
  TReportDesignerDialog* dialog = frmFinReports->ReportDesignerDialog1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto* layout = static_cast<TReportLayoutForm*>(CreateInstance(c.form, nullptr));
    forms.push_back(layout);
    const String source = dir.file(String(layout->Name()) + ".dfm");
    SafeWriteFile(source, ComponentToText(layout));
    const String target = converted + "Reports/" + c.file;
    ASSERT_TRUE(ConvertFormToReport(source, target, false)) << ui.LastMessage();
    dialog->CreateForm();
    ASSERT_TRUE(dialog->LoadReport(target));
    auto* loader = DynamicAs<TQRDLoader>(dialog->CurrentLoader());
    ASSERT_TRUE(loader && loader->QReport());
    // The file carries its own copy of the program's query, under the same name.
    TDataSet* own = loader->QReport()->DataSet();
    ASSERT_TRUE(own);
    EXPECT_NE(own, c.data);
    EXPECT_EQ(own->Name(), c.data->Name());
    EXPECT_EQ(own->Owner(), loader->GetDatamodule(0));
    dialog->FreeForm();
  }

  const String shippedPath = frmMain->AppPath;
  auto both = [&](const String& name, const std::function<void()>& print) {
    frmMain->AppPath = shippedPath;
    String shipped = exported(name + "-shipped.pdf", print);
    frmMain->AppPath = converted;
    String mine = exported(name + "-converted.pdf", print);
    frmMain->AppPath = shippedPath;
    return std::pair{shipped, mine};
  };
  auto [invShipped, invConverted] = both("inv", [] { PrintInvoice(2001); });
  // 3 x 7.50 + 4 x 2.25 = 31.50, VAT 14 % 4.41, total 35.91.
  // The layouts' sums have no mask: they print as plain numbers where the shipped files use the
  // money mask.
  for (const String& text : {invShipped, invConverted})
    expectAll(text, {"2001", "Bongani Dube", "PO-7", "Widget", "Bolt", "7.50", "2.25", "22.50", "9.00", "14.00 %"});
  expectAll(invShipped, {"31.50", "4.41", "35.91"});
  expectAll(invConverted, {"31.5", "4.41", "35.91"});

  auto [quoteShipped, quoteConverted] = both("quote", [] { PrintQuote(500); });
  for (const String& text : {quoteShipped, quoteConverted})
    expectAll(text, {"500", "Bongani Dube", "Widget", "Bolt", "20.00", "7.50"});
  expectAll(quoteShipped, {"27.50", "3.85", "31.35"});
  expectAll(quoteConverted, {"27.5", "3.85", "31.35"});

  // Customer 3: current 11.00, 30 days 22.00, 120+ days 11.00.
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Days) VALUES"
       " (2101, 3, '2026-03-01', 10, 'CURRENT'), (2102, 3, '2026-01-20', 10, '30'), (2103, 3, '2025-10-01', 10, '120+')");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (2101, 'W1', 1, 10, 0, 10), (2102, 'W1', 2, 10, 0, 10), (2103, 'B1', 4, 2.5, 0, 2.5)");
  auto [statShipped, statConverted] = both("stat", [] {
    frmCustomerPicker->FormActivate(nullptr);
    frmCustomerPicker->btnOKClick(nullptr);
  });
  for (const String& text : {statShipped, statConverted})
    expectAll(text, {"Andile Zulu", "Statement", "2101", "2102", "2103", "CURRENT", "120+ Days", "11.00", "22.00"});
  expectAll(statShipped, {"44.00"});
  expectAll(statConverted, {"44"});
  EXPECT_NE(statConverted.find("QRLabel8"), String::npos);  // the layout set its date in code

  // Paid in February 3001 (50.00 + 14 %); 3002 unpaid, dated in the range.
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES"
       " (3001, 1, '2026-01-05', 14, 'YES', '2026-02-10')");
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (3002, 2, '2026-02-01', 14)");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (3001, 'W1', 5, 10, 0, 10), (3002, 'B1', 2, 2.5, 0, 2.5)");
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 2, 28));
  frmDatePicker->ReportKind = 1;
  auto [revShipped, revConverted] = both("rev", [] { frmDatePicker->btnOKClick(nullptr); });
  for (const String& text : {revShipped, revConverted}) expectAll(text, {"3001", "Anna Botha", "50.00", "7", "57"});
  for (const String& text : {revShipped, revConverted}) EXPECT_EQ(text.find("3002"), String::npos);

  frmDatePicker->ReportKind = 2;
  auto [unpaidShipped, unpaidConverted] = both("unpaid", [] { frmDatePicker->btnOKClick(nullptr); });
  expectAll(unpaidShipped, {"3002", "Bongani Dube", "Bolt", "5.00", "0.70", "5.70"});
  // The month-end layout groups by and sums over datasets it does not have ("adoqListInv",
  // "qryUnpaidInv"): its rows print under the first invoice's heading, its sums as errors.
  expectAll(unpaidConverted, {"Bolt", "5.00", "Wrong argu"});
}

}  // namespace
