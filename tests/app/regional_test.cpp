// The user's regional settings at start-up: the test runs itself again in a child process under
// LANG=de_DE.UTF-8 or en_US.UTF-8, as a user's session would start the program.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include "app/frmupdateprice.h"
#include "app/startup.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/regional.h"
#include "report/engine/qrpage.h"
#include "tests/app/inv_fixture.h"

extern char** environ;

namespace {

bool localeInstalled(const char* name) {
  locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0));
  if (!l) return false;
  freelocale(l);
  return true;
}

// Runs the tests matching filter in a child of this executable with only LANG setting the locale.
int runUnderLocale(const char* lang, const char* filter) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("LC_", 0) == 0 || v.rfind("LANG=", 0) == 0 || v.rfind("LANGUAGE=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back(std::string("LANG=") + lang);
  env.push_back("QM_REGIONAL_CHILD=1");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string f = std::string("--gtest_filter=") + filter;
  char self[] = "/proc/self/exe";
  char* argv[] = {self, f.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the child: the program's start-up reads the locale before the windows are made.
class RegionalWindows : public InvoicingTest {
protected:
  void SetUp() override {
    if (!std::getenv("QM_REGIONAL_CHILD")) GTEST_SKIP() << "runs in a child process under a given locale";
    saved = FormatSettings();
    Application->Initialize();
    LoadRegionalSettings();
    InvoicingTest::SetUp();
    db("UPDATE Product SET Prod_Price = 1234.5 WHERE Prod_Code = 'W1'");
    db("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (2001, 1, '2026-03-05', 14)");
    prices = static_cast<TfrmUpdatePrice*>(CreateInstance(TfrmUpdatePrice::StaticClass(), nullptr));
    forms.push_back(prices);
  }
  void TearDown() override {
    if (!std::getenv("QM_REGIONAL_CHILD")) return;
    InvoicingTest::TearDown();
    SetFormatSettings(saved);
    SetQRUSMeasurement(!saved.MetricSystem);
  }
  void db(const String& sql) {
    TDatabase* d = Session()->OpenDatabase("Quillmere");
    d->Execute(sql);
    Session()->CloseDatabase(d);
  }
  // The price column of the product "W1" in the price-update window.
  String shownPrice() {
    dm->tblProduct->Close();  // the price was changed behind the open table
    dm->tblProduct->Open();
    prices->FormShow(nullptr);
    for (int i = 0; i < prices->ListView1->Items()->Count(); ++i) {
      TListItem* item = prices->ListView1->Items()->Item(i);
      if (item->Caption() == "W1") return item->SubItems()->Strings(1);
    }
    return "(no row)";
  }
  // The invoice date as the invoice list's grid shows it.
  String shownDate() {
    selectCustomer("Anna Botha");
    dm->tblInvoice->First();
    TDBGrid* grid = frmMainInvoice->DBGrid2;
    for (int i = 0; i < grid->ColumnCount(); ++i)
      if (grid->VisibleColumn(i)->FieldName() == "Inv_Date") return grid->VisibleColumn(i)->Field()->DisplayText();
    return "(no column)";
  }
  TFormatSettings saved;
  TfrmUpdatePrice* prices = nullptr;
};

}  // namespace

TEST_F(RegionalWindows, German) {
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(fs.CurrencyString, "€");
  EXPECT_EQ(fs.DecimalSeparator, ",");
  EXPECT_EQ(fs.ThousandSeparator, ".");
  EXPECT_EQ(fs.ShortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(fs.DateSeparator, ".");
  EXPECT_EQ(int(fs.CurrencyDecimals), 2);
  EXPECT_EQ(int(fs.CurrencyFormat), 3);  // "1 €"
  EXPECT_EQ(int(fs.NegCurrFormat), 8);   // "-1 €"
  EXPECT_EQ(fs.LongMonthNames[2], "März");
  EXPECT_EQ(fs.LongDayNames[0], "Sonntag");
  EXPECT_TRUE(fs.MetricSystem);
  EXPECT_EQ(FormatDateTime("hh:nn", EncodeTime(14, 5, 0, 0)), "14:05");
  // The C library's numbers stay "." under a comma locale, so our own formatting is unaffected.
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), "1.234,50");
  EXPECT_EQ(StrToFloat("2,5"), 2.5);
  EXPECT_EQ(StrToDate("5.3.2026"), EncodeDate(2026, 3, 5));

  TQRPage page;
  EXPECT_EQ(page.GetUnits(), TQRUnit::MM);
  EXPECT_EQ(page.PaperSize(), TQRPaperSize::A4);

  EXPECT_EQ(shownPrice(), "€ 1.234,50");
  EXPECT_EQ(shownDate(), "05.03.2026");
}

TEST_F(RegionalWindows, American) {
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(fs.CurrencyString, "$");
  EXPECT_EQ(fs.DecimalSeparator, ".");
  EXPECT_EQ(fs.ThousandSeparator, ",");
  EXPECT_EQ(fs.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(int(fs.CurrencyFormat), 0);  // "$1"
  EXPECT_EQ(int(fs.NegCurrFormat), 0);  // "($1)"
  EXPECT_EQ(fs.TimeAMString, "AM");
  EXPECT_FALSE(fs.MetricSystem);
  EXPECT_EQ(FormatDateTime("t", EncodeTime(14, 5, 0, 0)).substr(0, 4), "2:05");

  TQRPage page;  // a new report's page
  EXPECT_EQ(page.GetUnits(), TQRUnit::Inches);
  EXPECT_EQ(page.PaperSize(), TQRPaperSize::Letter);
  EXPECT_DOUBLE_EQ(page.Width(), 8.5);
  EXPECT_DOUBLE_EQ(page.TopMargin(), 0.5);

  EXPECT_EQ(shownPrice(), "$ 1,234.50");
  EXPECT_EQ(shownDate(), "3/5/2026");
}

TEST(RegionalSettings, GermanUser) {
  if (!localeInstalled("de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 could not be generated";
  EXPECT_EQ(runUnderLocale("de_DE.UTF-8", "RegionalWindows.German"), 0);
}

TEST(RegionalSettings, AmericanUser) {
  if (!localeInstalled("en_US.UTF-8")) GTEST_SKIP() << "locale en_US.UTF-8 could not be generated";
  EXPECT_EQ(runUnderLocale("en_US.UTF-8", "RegionalWindows.American"), 0);
}

// Named locales map without the environment: separators as text, names and formats.
TEST(RegionalSettings, NamedLocales) {
  TFormatSettings fr = LocaleFormatSettings("fr_FR.UTF-8");
  EXPECT_EQ(fr.ThousandSeparator, "\u202F");  // three bytes in UTF-8
  EXPECT_EQ(fr.DecimalSeparator, ",");
  EXPECT_EQ(fr.CurrencyString, "€");
  EXPECT_EQ(fr.ShortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(FloatToStrF(1234567.25, ffNumber, 15, 2, fr), "1\u202F234\u202F567,25");
  double v = 0;
  EXPECT_TRUE(TryStrToFloat("1234,5", v, fr));
  EXPECT_EQ(v, 1234.5);

  TFormatSettings jp = LocaleFormatSettings("ja_JP");
  EXPECT_EQ(int(jp.CurrencyDecimals), 0);
  EXPECT_EQ(FormatDateTime("ddddd", EncodeDate(2026, 3, 5), jp), "2026/03/05");

  TFormatSettings us = LocaleFormatSettings("en_US");
  EXPECT_EQ(us.LongTimeFormat.find('t'), String::npos);  // no time zone letter left over
  EXPECT_FALSE(us.MetricSystem);
  EXPECT_TRUE(LocaleFormatSettings("en_GB").MetricSystem);

  // No locale configured: the program's own defaults.
  TFormatSettings c = LocaleFormatSettings("C");
  EXPECT_EQ(c.CurrencyString, "$");
  EXPECT_EQ(c.ShortDateFormat, TFormatSettings().ShortDateFormat);
}
