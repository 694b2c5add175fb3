// The print path alone: this program links the print runtime without the designer's libraries,
// as a program that only prints would, and runs the program's invoice report to pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/data/dbsetup.h"
#include "platform/data/dbtables.h"
#include "platform/data/session.h"
#include "platform/forms/forms.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/reportdialog.h"
#include "tests/report/runtime/print_support.h"
#include "tests/support/testsupport.h"

namespace {

class PrintPath : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    // The program's money functions, which live in the program: plain cents here.
    auto cents = [](double v) { return std::round(v * 100) / 100; };
    RegisterSQLFunction("MONEY", 1, [cents](const std::vector<double>& a) { return cents(a[0]); });
    RegisterSQLFunction("LINE_AMOUNT", 2, [cents](const std::vector<double>& a) { return cents(a[0] * a[1]); });
    RegisterSQLFunction("VAT_AMOUNT", 2, [cents](const std::vector<double>& a) { return cents(a[0] * a[1] / 100); });
    SetupQuillmereDatabase(dir.file("quillmere.sqlite"));
    Session()->AddAlias("Quillmere", dir.file("quillmere.sqlite"));
    TDatabase* db = Session()->OpenDatabase("Quillmere");
    for (const char* sql : {
             "UPDATE Company SET Com_Name = 'Quillmere Traders'",
             "INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (1, 'Anna Botha')",
             "INSERT INTO Product VALUES ('W1', 'Widget', 10), ('B1', 'Bolt', 2.5)",
             "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (1001, 1, '2026-03-02', 14)",
             "INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price)"
             " VALUES (1001, 'W1', 3, 10, 0, 10), (1001, 'B1', 4, 2.5, 0, 2.5)",
         })
      db->Execute(sql);
    Session()->CloseDatabase(db);
  }
  void TearDown() override { Session()->DeleteAlias("Quillmere"); }

  TempDir dir;
};

bool has(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != t.npos; });
}

TEST_F(PrintPath, InvoicePrintsToPagesWithoutTheDesigner) {
  ASSERT_EQ(DesignerWindowMaker(), nullptr);
  ScopedTestPreview preview;
  TForm* owner = new TForm(nullptr);
  auto freeOwner = ScopeExit([owner] { owner->Free(); });
  // The components the program's reports window carries.
  (new TQRDesignBDEQueryInterface(owner))->AfterConstruction();
  auto* dialog = new TReportDesignerDialog(owner);
  dialog->BeforeGetQueryParams = [](TDataSet* ds, bool&) {
    static_cast<TQuery*>(ds)->ParamByName("invNo")->SetAsInteger(1001);
  };
  const String report = String(QM_REPORTS_SOURCE_DIR) + "/Invoice.qr2";
  ASSERT_TRUE(dialog->Preview(report)) << dialog->LastError();
  SettlePreviews();
  ASSERT_EQ(Previews().Shown.size(), 1u) << dialog->LastError() << " opened " << Previews().Opened;
  const std::vector<std::string> texts = Joined(Previews().Shown[0]);
  for (const char* part : {"Quillmere Traders", "Anna Botha", "1001", "Widget", "Bolt"})
    EXPECT_TRUE(has(texts, part)) << part;

  // Editing needs the designer, which this program lacks: it says so and shows nothing.
  try {
    dialog->EditReport(report);
    ADD_FAILURE() << "edited without a designer";
  } catch (const EReportDesignerNotAvailable& e) {
    EXPECT_STREQ(e.what(), SReportDesignerNotAvailable);
  }
  EXPECT_EQ(dialog->CurrentForm(), nullptr);
}

}  // namespace
