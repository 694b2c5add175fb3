#include <gtest/gtest.h>

#include <fstream>

#include "app/csvimport.h"
#include "platform/data/dbsetup.h"
#include "platform/data/dbtables.h"
#include "tests/support/testsupport.h"

namespace {

class CsvImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetupQuillmereDatabase(dir.file("quillmere.sqlite"));
    Session()->AddAlias("QmImport", dir.file("quillmere.sqlite"));
    for (TTable* t : {&customers, &products}) t->SetDatabaseName("QmImport");
    customers.SetTableName("Customer.DB");
    customers.SetIndexName("Cus_Name");
    products.SetTableName("Product.db");
    customers.Open();
    products.Open();
  }
  void TearDown() override {
    customers.Close();
    products.Close();
    Session()->DeleteAlias("QmImport");
  }
  String write(const String& name, const String& text) {
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
  }
  int count(TTable& t) {
    t.Refresh();
    return t.RecordCount();
  }

  TempDir dir;
  std::unique_ptr<TTable> customersOwned = std::make_unique<TTable>(nullptr);
  std::unique_ptr<TTable> productsOwned = std::make_unique<TTable>(nullptr);
  TTable& customers = *customersOwned;
  TTable& products = *productsOwned;
};

TEST_F(CsvImportTest, MapsColumnsByHeaderNameAndLeavesTheRestEmpty) {
  String f = write("c.csv", "Company,,Tel\r\nAcme,Side St,555-1 ext 12345678\r\n");  // under 128 bytes: still imported
  EXPECT_EQ(ReadImportHeader(f), (std::vector<String>{"Company", "", "Tel"}));
  EXPECT_EQ(ImportCustomers(&customers, f, {{"Cus_Name", "Company"}, {"Cus_Phone", "Tel"}, {"Cus_Address1", ""}}), 1);
  ASSERT_TRUE(customers.Locate("Cus_Name", "Acme", {}));
  EXPECT_EQ(customers.FieldByName("Cus_Phone")->AsString(), "555-1 ext 12345");  // cut to the field's size
  EXPECT_EQ(customers.FieldByName("Cus_Address1")->AsString(), "Side St");       // a column without a name
  EXPECT_TRUE(customers.FieldByName("Cus_Email")->IsNull());
  EXPECT_EQ(ImportCustomers(&customers, write("h.csv", "Company\r\n"), {{"Cus_Name", "Company"}}), 0);
}

TEST_F(CsvImportTest, ReadsQuotedValuesAsTheExportWritesThemAndSkipsEmptyLines) {
  String f = write("q.csv", "Cus_Name,Cus_Address1\n\"Acme, Inc.\",\"1 Main Rd, \"\"Old\"\" Town\"\n\nBeta,x\n\n");
  EXPECT_EQ(ImportCustomers(&customers, f, {{"Cus_Name", "Cus_Name"}, {"Cus_Address1", "Cus_Address1"}}), 2);
  ASSERT_TRUE(customers.Locate("Cus_Name", "Acme, Inc.", {}));
  EXPECT_EQ(customers.FieldByName("Cus_Address1")->AsString(), "1 Main Rd, \"Old\" Town");
  // A quote that never closes is an ordinary character and takes no other line with it.
  String stray = write("s.csv", "Cus_Name,Cus_Address1\r\n\"Gamma,1 High St\r\nDelta,2 Low St\r\n");
  EXPECT_EQ(ImportCustomers(&customers, stray, {{"Cus_Name", "Cus_Name"}, {"Cus_Address1", "Cus_Address1"}}), 2);
  ASSERT_TRUE(customers.Locate("Cus_Name", "\"Gamma", {}));
  EXPECT_EQ(customers.FieldByName("Cus_Address1")->AsString(), "1 High St");
}

TEST_F(CsvImportTest, ABadRowWritesNothingSoTheFixedFileCanBeImportedAgain) {
  struct Case {
    const char* text;
    std::vector<TImportColumn> map;
  } cases[] = {
      {"Name,Tel\r\nA,1\r\nB\r\n", {{"Cus_Name", "Name"}, {"Cus_Phone", "Tel"}}},  // a short line
      {"Name,Tel\r\nA,1\r\n,2\r\n", {{"Cus_Name", "Name"}, {"Cus_Phone", "Tel"}}},  // an empty required name
      {"Name,Tel\r\nA,1\r\n", {{"Cus_Name", "Typed by hand"}}},                      // a column the file lacks
      {"", {{"Cus_Name", "Name"}}},                                                  // an empty file has no columns
  };
  for (auto& c : cases) {
    EXPECT_THROW(ImportCustomers(&customers, write("bad.csv", c.text), c.map), EImportFormat) << c.text;
    EXPECT_EQ(count(customers), 0) << c.text;
    EXPECT_EQ(customers.State(), dsBrowse);
  }
  EXPECT_EQ(ImportCustomers(&customers, write("good.csv", "Name,Tel\r\nA,1\r\nB,2\r\n"), {{"Cus_Name", "Name"}}), 2);
  EXPECT_EQ(count(customers), 2);
}

TEST_F(CsvImportTest, ProductsAreUpdatedByExactCodeOrAdded) {
  EXPECT_EQ(ImportProducts(&products, write("p1.csv", "Code,Desc,Price\r\nabc,Widget,10.5\r\n"), "Code", "Desc", "Price"), 1);
  EXPECT_EQ(ImportProducts(&products, write("p2.csv", "Code,Desc,Price\r\nabc,Widget II,12\r\nABC,Other,1\r\n"), "Code",
                           "Desc", "Price"),
            2);
  EXPECT_EQ(count(products), 2);
  ASSERT_TRUE(products.Locate("Prod_Code", "abc", {}));
  EXPECT_EQ(products.FieldByName("Prod_Description")->AsString(), "Widget II");
  EXPECT_DOUBLE_EQ(products.FieldByName("Prod_Price")->AsFloat(), 12.0);
  // A price that is not a number undoes the whole file.
  EXPECT_THROW(ImportProducts(&products, write("p3.csv", "Code,Desc,Price\r\nnew,N,1\r\nabc,W,cheap\r\n"), "Code",
                              "Desc", "Price"),
               EImportFormat);
  EXPECT_EQ(count(products), 2);
  EXPECT_FALSE(products.Locate("Prod_Code", "new", {}));
}

TEST_F(CsvImportTest, AFileIsLatin1OnlyWhenItHoldsNoUtf8AtAll) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    const char* text;   // decoded, or
    const char* error;  // the start of the notice
  } cases[] = {
      {"Name\r\nZo\xC3\xAB M\xC3\xBCller\r\n"s, "Name\r\nZo\xC3\xAB M\xC3\xBCller\r\n", nullptr},
      {"\xEF\xBB\xBFName\r\nA\r\n"s, "Name\r\nA\r\n", nullptr},  // the byte-order mark goes
      {"Name\r\nZo\xEB M\xFCller\r\n"s, "Name\r\nZo\xC3\xAB M\xC3\xBCller\r\n", nullptr},  // no UTF-8 anywhere
      {"Name\r\nZo\xC3\xAB\r\nM\xFCller\r\n"s, nullptr, "Line 3 of the file is not valid UTF-8 text."},
      {"Name\nM\xFCller\nZo\xC3\xAB\n"s, nullptr, "Line 2 of the file is not valid UTF-8 text."},
      {"Name\r\n\xE2\x82\r\n\xE2\x82\xAC\r\n"s, nullptr, "Line 2 of"},  // a sequence cut short
      {"Name\r\n\xC0\xAF\r\n\xC3\xAB\r\n"s, nullptr, "Line 2 of"},      // an overlong form
      {"Name\r\nA\r\nB\0C\r\n"s, nullptr, "Line 3 of the file holds a NUL character"},
      {"Name\r\nZo\xEB\0\r\n"s, nullptr, "Line 2 of the file holds a NUL character"},  // in Latin-1 too
  };
  for (auto& c : cases) {
    if (c.text) {
      EXPECT_EQ(DecodeImportText(c.bytes), c.text);
      continue;
    }
    try {
      DecodeImportText(c.bytes);
      ADD_FAILURE() << "no notice for " << c.bytes;
    } catch (const EImportText& e) {
      EXPECT_EQ(e.Message().rfind(c.error, 0), 0u) << e.Message();
    }
  }
}

TEST_F(CsvImportTest, AnUnreadableFileWritesNothing) {
  String mixed = write("m.csv", "Name\r\nZo\xC3\xAB\r\nM\xFCller\r\n");
  EXPECT_THROW(ImportCustomers(&customers, mixed, {{"Cus_Name", "Name"}}), EImportText);
  EXPECT_EQ(count(customers), 0);
  String nul = write("n.csv", std::string("Code,Desc,Price\r\nP1,Wid\0get,1\r\n", 31));
  EXPECT_THROW(ImportProducts(&products, nul, "Code", "Desc", "Price"), EImportText);
  EXPECT_EQ(count(products), 0);
  ImportCustomers(&customers, write("l.csv", "Name\r\nZo\xEB M\xFCller\r\n"), {{"Cus_Name", "Name"}});
  customers.First();
  EXPECT_EQ(customers.FieldByName("Cus_Name")->AsString(), "Zo\xC3\xAB M\xC3\xBCller");
}

TEST_F(CsvImportTest, ACodeMetTwiceInTheFileIsAddedOnceAndLongCodesAreCutBeforeTheyAreCompared) {
  String f = write("d.csv",
                   "Code,Desc,Price\r\nP1,First,1\r\nP1,Second,2\r\n"
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ,Long,3\r\nABCDEFGHIJKLMNOPQRST,Cut,4\r\n");
  EXPECT_EQ(ImportProducts(&products, f, "Code", "Desc", "Price"), 4);
  EXPECT_EQ(count(products), 2);
  ASSERT_TRUE(products.Locate("Prod_Code", "P1", {}));
  EXPECT_EQ(products.FieldByName("Prod_Description")->AsString(), "Second");
  ASSERT_TRUE(products.Locate("Prod_Code", "ABCDEFGHIJKLMNOPQRST", {}));
  EXPECT_EQ(products.FieldByName("Prod_Description")->AsString(), "Cut");
}

}  // namespace
