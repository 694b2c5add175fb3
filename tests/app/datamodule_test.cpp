#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/datamodule.h"
#include "app/ds2xml.h"
#include "platform/core/streaming.h"
#include "platform/data/dbsetup.h"
#include "tests/support/testsupport.h"

namespace {

// A small database: Anna (1) with invoices 101 (unpaid) and 102 (paid), Bongani (2) with 103
// (unpaid, 30 days) and 104 (cancelled), Carla (3) with none; one quote of Anna's.
class DataModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir.file("quillmere.sqlite");
    makeDatabase(file);
  }
  // Creates the database and makes the alias "Quillmere" name it.
  static void makeDatabase(const String& file) {
    SetupQuillmereDatabase(file);
    Session()->AddAlias("Quillmere", file);
    TDatabase* db = Session()->OpenDatabase("Quillmere");
    for (const char* sql : {
             "INSERT INTO Customer (Cus_Code, Cus_Name, Cus_Phone) VALUES (1, 'Anna', '555'), (2, 'Bongani', NULL), (3, 'Carla', NULL)",
             "INSERT INTO Product VALUES ('P1', 'Widget', 100), ('P2', 'Gadget', 50)",
             "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (101, 1, '2024-03-01', 14)",
             "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate) VALUES (102, 1, '2024-03-10', 14, 'YES', '2024-04-05')",
             "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Days) VALUES (103, 2, '2024-02-01', 15, '30')",
             "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Cancelled) VALUES (104, 2, '2024-02-15', 15, 'YES')",
             "INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
             " (101, 'P1', 2, 100, 10, 90), (101, 'P2', 1, 50, 0, 50), (102, 'P2', 4, 50, 0, 50),"
             " (103, 'P1', 1, 100, 0, 100), (104, 'P2', 1, 50, 0, 50)",
             "INSERT INTO Quote VALUES (501, 1, '2024-03-05', 14)",
             "INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (501, 'P1', 3, 100)",
         })
      db->Execute(sql);
    Session()->CloseDatabase(db);
  }
  void TearDown() override {
    if (dm) dm->Free();
    Session()->DeleteAlias("Quillmere");
  }
  TDataModule1* create() {
    dm = static_cast<TDataModule1*>(CreateInstance(TDataModule1::StaticClass(), nullptr));
    return dm;
  }
  int64_t scalar(const String& sql) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Quillmere");
    q->SQL()->SetText(sql);
    q->Open();
    return q->Fields()[0]->AsInteger();
  }

  TempDir dir;
  String file;
  TDataModule1* dm = nullptr;
};

TEST_F(DataModuleTest, LayoutDeclaresEveryComponentAndOpensOnlyTheTables) {
  create();
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  EXPECT_EQ(DataModule1, dm);
  int sources = 0, hidden = 0;
  for (int i = 0; i < dm->ComponentCount(); ++i)
    if (dm->Components(i)->Is<TDataSource>()) {
      ++sources;
      EXPECT_NE(static_cast<TDataSource*>(dm->Components(i))->DataSet(), nullptr) << dm->Components(i)->Name();
      hidden += StartsText("__", dm->Components(i)->Name());
    }
  EXPECT_EQ(sources, 24);
  EXPECT_EQ(hidden, 10);
  for (TTable* t : dm->Tables()) {
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Active()) << t->Name();
  }
  ASSERT_EQ(dm->Queries().size(), 23u);
  for (TQuery* q : dm->Queries()) {
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->Active()) << q->Name();
  }
  // Fields by component name and by field name are the same objects.
  EXPECT_EQ(dm->tblInvoiceInv_Number, dm->tblInvoice->FieldByName("Inv_Number"));
  EXPECT_EQ(dm->tblCustomerCus_Name->Size(), 50);
  EXPECT_TRUE(dm->tblCustomerCus_Name->Required());
  EXPECT_TRUE(dm->tblCompanyCom_Logo->Is<TGraphicField>());
  EXPECT_EQ(dm->tblVATVAT_Percentage->DisplayFormat, "#0.00%");
  EXPECT_EQ(dm->qryUpdatePricePercentage->Params()->Items(0)->DataType, ftFloat);
  EXPECT_EQ(dm->qryUpdatePriceAmount->Params()->Items(0)->DataType, ftCurrency);
  EXPECT_EQ(dm->qryPayInv->Params()->Items(0)->Name, "payDate");
  EXPECT_EQ(dm->qryPayInv->Params()->Items(0)->DataType, ftDate);
  EXPECT_EQ(dm->tblCustomerCus_Name->AsString(), "Anna");
  EXPECT_EQ(dm->tblInvoice->RecordCount(), 2);
}

TEST_F(DataModuleTest, MasterLinksFollowTheCustomerInvoiceAndQuote) {
  create();
  EXPECT_EQ(dm->tblInvoiceInv_Number->AsInteger(), 101);
  EXPECT_EQ(dm->tblLine->RecordCount(), 2);
  EXPECT_EQ(dm->tblQuote->RecordCount(), 1);
  EXPECT_EQ(dm->tblQuoteLine->RecordCount(), 1);
  dm->tblCustomer->Next();  // Bongani
  EXPECT_EQ(dm->tblInvoiceInv_Number->AsInteger(), 103);
  EXPECT_TRUE(dm->tblQuote->IsEmpty());
  EXPECT_TRUE(dm->tblQuoteLine->IsEmpty());
  dm->tblCustomer->Last();  // Carla
  EXPECT_TRUE(dm->tblInvoice->IsEmpty());
  EXPECT_TRUE(dm->tblLine->IsEmpty());
  dm->tblInvoice->Insert();
  EXPECT_EQ(dm->tblInvoiceCus_Code->AsInteger(), 3);
  EXPECT_EQ(dm->tblInvoiceInv_Paid->AsString(), "NO");
  EXPECT_EQ(dm->tblInvoiceInv_Days->AsString(), "CURRENT");
  EXPECT_EQ(dm->tblInvoiceInv_Cancelled->AsString(), "NO");
  dm->tblInvoiceInv_Number->SetAsInteger(105);
  dm->tblInvoiceInv_Date->SetAsDateTime(EncodeDate(2024, 6, 1));
  dm->tblInvoice->Post();
  dm->tblLine->Insert();
  EXPECT_EQ(dm->tblLineInv_Number->AsInteger(), 105);
  dm->tblLineProd_Code->SetAsString("P1");
  dm->tblLine->Post();
  EXPECT_EQ(dm->tblLineLine_Number->AsInteger(), 6);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Line WHERE Inv_Number = 105"), 1);
  // An empty required field is refused and nothing is written.
  dm->tblCustomer->Insert();
  EXPECT_THROW(dm->tblCustomer->Post(), EDatabaseError);
  dm->tblCustomer->Cancel();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Customer"), 3);
}

TEST_F(DataModuleTest, AMissingTableIndexOrDatabaseStopsTheCreation) {
  struct Case {
    const char* sql;    // run on the database first
    const char* named;  // the error names it
  } cases[] = {{"DROP TABLE QuoteLine", "QuoteLine.DB"},
               {"DROP INDEX \"Invoice.Cus_Code\"", "Cus_Code"},
               {nullptr, "nowhere.sqlite"}};
  for (const Case& c : cases) {
    TempDir caseDir;
    makeDatabase(caseDir.file("quillmere.sqlite"));
    if (c.sql) {
      TDatabase* db = Session()->OpenDatabase("Quillmere");
      db->Execute(c.sql);
      Session()->CloseDatabase(db);
    } else {
      Session()->AddAlias("Quillmere", dir.file("nowhere.sqlite"));
    }
    try {
      create();
      ADD_FAILURE() << c.named;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.named), String::npos) << e.Message();
    }
    dm = nullptr;
    if (TDataModule1* left = DataModule1) left->Free();
  }
}

struct StatementCase {
  const char* name;
  std::function<TQuery*(TDataModule1*)> query;
  std::function<void(TQuery*)> params;  // set by position, as the program does
  std::function<void(TDataModule1*, TQuery*, const std::function<int64_t(const String&)>&)> check;
};

std::vector<int64_t> ints(TDataSet* ds, const char* field) {
  std::vector<int64_t> out;
  for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(field)->AsInteger());
  ds->First();
  return out;
}

using V = std::vector<int64_t>;

const StatementCase kCases[] = {
    {"qryInvDetail", [](TDataModule1* d) { return d->qryInvDetail; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(101); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "Line_Number"), (V{1, 2}));
       EXPECT_EQ(q->FieldByName("Prod_Description")->AsString(), "Widget");
       EXPECT_DOUBLE_EQ(q->FieldByName("Total")->AsFloat(), 180.0);
       EXPECT_TRUE(q->FieldByName("Total")->Is<TCurrencyField>());
       EXPECT_EQ(q->FieldByName("Line_Discount")->DisplayText(), "10 %");
     }},
    {"qryDelLine", [](TDataModule1* d) { return d->qryDelLine; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(2); },
     [](TDataModule1*, TQuery* q, auto& scalar) {
       EXPECT_EQ(q->RowsAffected(), 1);
       EXPECT_EQ(scalar("SELECT COUNT(*) FROM Line WHERE Inv_Number = 101"), 1);
     }},
    {"qryPayInv", [](TDataModule1* d) { return d->qryPayInv; },
     [](TQuery* q) {
       q->Params()->Items(0)->SetAsDateTime(EncodeDate(2024, 4, 20) + 0.4);
       q->Params()->Items(1)->SetAsInteger(101);
     },
     [](TDataModule1*, TQuery* q, auto& scalar) {
       EXPECT_EQ(q->RowsAffected(), 1);
       EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice WHERE Inv_Number = 101 AND Inv_Paid = 'YES' AND Inv_PayDate = '2024-04-20'"), 1);
     }},
    {"qryCancelInv", [](TDataModule1* d) { return d->qryCancelInv; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(103); },
     [](TDataModule1*, TQuery* q, auto& scalar) {
       EXPECT_EQ(q->RowsAffected(), 1);
       EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice WHERE Inv_Cancelled = 'YES'"), 2);
     }},
    {"qryInvReport", [](TDataModule1* d) { return d->qryInvReport; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(101); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "Line_Number"), (V{1, 2}));
       EXPECT_EQ(q->FieldByName("Cus_Name")->AsString(), "Anna");
       EXPECT_EQ(q->FieldByName("Inv_VAT")->DisplayText(), "14.00 %");
       EXPECT_EQ(q->FieldByName("Line_Discount")->DisplayText(), "10 %");
       EXPECT_EQ(q->FieldByName("Inv_Date")->DataType(), ftDate);
       EXPECT_DOUBLE_EQ(q->FieldByName("Total")->AsFloat(), 180.0);
     }},
    {"qryUnpaidInv", [](TDataModule1* d) { return d->qryUnpaidInv; }, nullptr,
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_EQ(ints(q, "Inv_Number"), (V{101, 103})); }},
    {"qryAdvancePeriod", [](TDataModule1* d) { return d->qryAdvancePeriod; },
     [](TQuery* q) {
       q->Params()->Items(0)->SetAsString("60");
       q->Params()->Items(1)->SetAsInteger(101);
     },
     [](TDataModule1*, TQuery* q, auto& scalar) {
       EXPECT_EQ(q->RowsAffected(), 1);
       EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice WHERE Inv_Days = '60'"), 1);
     }},
    {"qryCancelledInv", [](TDataModule1* d) { return d->qryCancelledInv; }, nullptr,
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "Inv_Number"), (V{104}));
       EXPECT_EQ(q->FieldByName("Cus_Name")->AsString(), "Bongani");
     }},
    {"qryReportRevenue", [](TDataModule1* d) { return d->qryReportRevenue; },
     [](TQuery* q) {
       q->Params()->Items(0)->SetAsDate(EncodeDate(2024, 4, 1));
       q->Params()->Items(1)->SetAsDate(EncodeDate(2024, 4, 5));  // paid on the last day: included
     },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "Inv_Number"), (V{102}));
       EXPECT_DOUBLE_EQ(q->FieldByName("Total")->AsFloat(), 200.0);
     }},
    {"qryStatementDetail", [](TDataModule1* d) { return d->qryStatementDetail; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(1); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "Inv_Number"), (V{101}));
       EXPECT_NEAR(q->FieldByName("Total")->AsFloat(), 262.2, 1e-9);
     }},
    {"qryStatCurrent", [](TDataModule1* d) { return d->qryStatCurrent; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(1); },
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_NEAR(q->FieldByName("Total")->AsFloat(), 262.2, 1e-9); }},
    {"qryStat30", [](TDataModule1* d) { return d->qryStat30; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(2); },
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_NEAR(q->FieldByName("Total")->AsFloat(), 115.0, 1e-9); }},
    {"qryStat60 without matching invoices", [](TDataModule1* d) { return d->qryStat60; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(1); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(q->RecordCount(), 1);
       EXPECT_TRUE(q->FieldByName("Total")->IsNull());
       EXPECT_EQ(q->FieldByName("Total")->AsString(), "");
     }},
    {"qryStat90", [](TDataModule1* d) { return d->qryStat90; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(2); },
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_TRUE(q->FieldByName("Total")->IsNull()); }},
    {"qryStat120", [](TDataModule1* d) { return d->qryStat120; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(2); },
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_TRUE(q->FieldByName("Total")->IsNull()); }},
    {"qryStat120Plus", [](TDataModule1* d) { return d->qryStat120Plus; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(3); },
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_TRUE(q->FieldByName("Total")->IsNull()); }},
    {"qryQuoteDetail", [](TDataModule1* d) { return d->qryQuoteDetail; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(501); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "QLine_Number"), (V{1}));
       EXPECT_DOUBLE_EQ(q->FieldByName("Total")->AsFloat(), 300.0);
     }},
    {"qryQuoteTotal", [](TDataModule1* d) { return d->qryQuoteTotal; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(1); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(ints(q, "Quote_Number"), (V{501}));
       EXPECT_NEAR(q->FieldByName("Total")->AsFloat(), 342.0, 1e-9);
     }},
    {"qryQuoteReport", [](TDataModule1* d) { return d->qryQuoteReport; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(501); },
     [](TDataModule1*, TQuery* q, auto&) {
       EXPECT_EQ(q->RecordCount(), 1);
       EXPECT_EQ(q->FieldByName("Quote_VAT")->DisplayText(), "14.00 %");
       EXPECT_EQ(q->FieldByName("Prod_Description")->AsString(), "Widget");
     }},
    {"qryDelQline", [](TDataModule1* d) { return d->qryDelQline; },
     [](TQuery* q) { q->Params()->Items(0)->SetAsInteger(1); },
     [](TDataModule1*, TQuery* q, auto& scalar) {
       EXPECT_EQ(q->RowsAffected(), 1);
       EXPECT_EQ(scalar("SELECT COUNT(*) FROM QuoteLine"), 0);
     }},
    {"qryUpdatePricePercentage", [](TDataModule1* d) { return d->qryUpdatePricePercentage; },
     [](TQuery* q) {
       q->Params()->Items(0)->SetAsFloat(10);
       q->Params()->Items(1)->SetAsString("P1");
     },
     [](TDataModule1* d, TQuery* q, auto&) {
       EXPECT_EQ(q->RowsAffected(), 1);
       d->tblProduct->Refresh();
       ASSERT_TRUE(d->tblProduct->Locate("Prod_Code", "P1", {}));
       EXPECT_DOUBLE_EQ(d->tblProductProd_Price->AsFloat(), 110.0);
     }},
    {"qryUpdatePriceAmount", [](TDataModule1* d) { return d->qryUpdatePriceAmount; },
     [](TQuery* q) {
       q->Params()->Items(0)->SetAsCurrency(Currency::FromDouble(-5));
       q->Params()->Items(1)->SetAsString("P2");
     },
     [](TDataModule1* d, TQuery* q, auto&) {
       EXPECT_EQ(q->RowsAffected(), 1);
       d->tblProduct->Refresh();
       ASSERT_TRUE(d->tblProduct->Locate("Prod_Code", "P2", {}));
       EXPECT_DOUBLE_EQ(d->tblProductProd_Price->AsFloat(), 45.0);
     }},
    {"qryAllUnpaidInv selects by date only", [](TDataModule1* d) { return d->qryAllUnpaidInv; },
     [](TQuery* q) {
       q->Params()->Items(0)->SetAsDate(EncodeDate(2024, 2, 1));
       q->Params()->Items(1)->SetAsDate(EncodeDate(2024, 2, 28));
     },
     [](TDataModule1*, TQuery* q, auto&) { EXPECT_EQ(ints(q, "Line_Number"), (V{4, 5})); }},
};

// The autoincrement fields are the table's to fill: read-only to the program, and so marked in
// the data-packet XML the customer and product lists export.
TEST_F(DataModuleTest, AutoincrementFieldsAreReadOnlyAndTheXmlSaysSo) {
  TDataModule1* m = create();
  for (TField* f : {static_cast<TField*>(m->tblCustomerCus_Code), static_cast<TField*>(m->tblLineLine_Number),
                    static_cast<TField*>(m->tblQuoteLineQLine_Number)}) {
    EXPECT_TRUE(f->ReadOnly()) << f->FieldName();
    EXPECT_EQ(f->DataType(), ftAutoInc) << f->FieldName();
  }
  m->tblCustomer->First();
  String path = dir.file("customers.xml");
  DataSetToXml(m->tblCustomer, path);
  TFileStream in(path, fmOpenRead);
  String xml(size_t(in.Size()), '\0');
  in.Read(xml.data(), in.Size());
  const String golden =
      "<?xml version=\"1.0\" standalone=\"yes\"?><!-- Generated by Kestrand Export -->  <DATAPACKET Version=\"2.0\">"
      "<METADATA><FIELDS>"
      "<FIELD attrname=\"Cus_Code\" fieldtype=\"i4\" SUBTYPE=\"Autoinc\" readonly=\"true\"/>"
      "<FIELD attrname=\"Cus_Name\" fieldtype=\"string\" WIDTH=\"50\" required=\"true\"/>"
      "<FIELD attrname=\"Cus_Address1\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"Cus_Address2\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"Cus_Address3\" fieldtype=\"string\" WIDTH=\"10\"/>"
      "<FIELD attrname=\"Cus_Web_Address\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"Cus_Email\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"Cus_Phone\" fieldtype=\"string\" WIDTH=\"15\"/>"
      "<FIELD attrname=\"Cus_Contact\" fieldtype=\"string\" WIDTH=\"20\"/>"
      "<FIELD attrname=\"Cus_VAT_No\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "</FIELDS><PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1033\"/></METADATA><ROWDATA>"
      "<ROW Cus_Code=\"1\" Cus_Name=\"Anna\" Cus_Phone=\"555\"/><ROW Cus_Code=\"2\" Cus_Name=\"Bongani\"/>"
      "<ROW Cus_Code=\"3\" Cus_Name=\"Carla\"/></ROWDATA></DATAPACKET>";
  EXPECT_EQ(xml, golden);
}

class StatementTest : public DataModuleTest, public ::testing::WithParamInterface<int> {};

TEST_P(StatementTest, RunsWithTheExpectedRowsAndValues) {
  const StatementCase& c = kCases[GetParam()];
  SCOPED_TRACE(c.name);
  create();
  TQuery* q = c.query(dm);
  ASSERT_NE(q, nullptr);
  if (c.params) c.params(q);
  if (StartsText("SELECT", Trim(q->SQL()->Strings(0)))) q->Open();
  else q->ExecSQL();
  std::function<int64_t(const String&)> scalarFn = [this](const String& sql) { return scalar(sql); };
  c.check(dm, q, scalarFn);
}

INSTANTIATE_TEST_SUITE_P(All, StatementTest, ::testing::Range(0, int(std::size(kCases))),
                         [](const auto& info) {
                           String n = kCases[info.param].name;
                           String out;
                           for (char ch : n) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return out;
                         });

}  // namespace
