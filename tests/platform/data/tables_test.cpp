// Tables with master links, queries and parameters.
#include <vector>

#include "platform/core/streaming.h"
#include "tests/platform/data/fixture.h"

namespace {

class TablesTest : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    exec("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (1, 'Bongani'), (2, 'Anna'), (3, 'Carla')");
    exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (12, 1, '2024-03-01'), (10, 1, '2024-03-02'),"
         " (11, 2, '2024-03-03')");
    exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units) VALUES (10, 'A', 1), (10, 'B', 2), (12, 'C', 3)");
    customers = table("tblCustomer", "Customer.DB");
    customers->SetIndexFieldNames("Cus_Name");
    datCustomer = source(customers);
    invoices = table("tblInvoice", "Invoice.DB");
    invoices->SetIndexName("Cus_Code");
    invoices->SetMasterSource(datCustomer);
    invoices->SetMasterFields("Cus_Code");
    datInvoice = source(invoices);
    lines = table("tblLine", "Line.DB");
    lines->SetIndexFieldNames("Inv_Number");
    lines->SetMasterSource(datInvoice);
    lines->SetMasterFields("Inv_Number");
    customers->Open();
    invoices->Open();
    lines->Open();
  }
  static std::vector<int64_t> column(TDataSet* ds, const char* field) {
    std::vector<int64_t> out;
    TBookmark b = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(field)->AsInteger());
    if (!b.empty()) ds->GotoBookmark(b);
    return out;
  }
  TTable *customers, *invoices, *lines;
  TDataSource *datCustomer, *datInvoice;
};

TEST_F(TablesTest, DetailShowsTheMasterRowsAndFollowsItsCursor) {
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Anna");
  EXPECT_EQ(column(invoices, "Inv_Number"), (std::vector<int64_t>{11}));
  EXPECT_EQ(column(lines, "Line_Units"), (std::vector<int64_t>{}));
  customers->Next();  // Bongani: invoices in number order within the customer
  EXPECT_EQ(column(invoices, "Inv_Number"), (std::vector<int64_t>{10, 12}));
  EXPECT_EQ(column(lines, "Line_Units"), (std::vector<int64_t>{1, 2}));
  invoices->Next();
  EXPECT_EQ(column(lines, "Line_Units"), (std::vector<int64_t>{3}));
  customers->Next();  // Carla has none
  EXPECT_TRUE(invoices->IsEmpty());
  EXPECT_TRUE(lines->IsEmpty());
  EXPECT_TRUE(customers->Locate("Cus_Name", "bon", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(invoices->RecordCount(), 2);
}

TEST_F(TablesTest, NewDetailRowsTakeTheMasterLinkValue) {
  customers->Next();  // Bongani
  invoices->First();  // invoice 10
  lines->Insert();
  EXPECT_EQ(lines->FieldByName("Inv_Number")->AsInteger(), 10);
  lines->FieldByName("Prod_Code")->SetAsString("D");
  lines->Post();
  EXPECT_EQ(lines->RecordCount(), 3);
  EXPECT_EQ(lines->FieldByName("Prod_Code")->AsString(), "D");
  EXPECT_EQ(lines->FieldByName("Line_Number")->AsInteger(), 4);
  customers->Last();  // Carla, no invoices yet
  invoices->Insert();
  EXPECT_EQ(invoices->FieldByName("Cus_Code")->AsInteger(), 3);
  invoices->FieldByName("Inv_Number")->SetAsInteger(13);
  invoices->FieldByName("Inv_Date")->SetAsDateTime(EncodeDate(2024, 4, 1));
  invoices->Post();
  EXPECT_EQ(column(invoices, "Inv_Number"), (std::vector<int64_t>{13}));
  EXPECT_TRUE(lines->IsEmpty());
}

TEST_F(TablesTest, MovingTheMasterPostsAPendingDetailEdit) {
  customers->Next();
  invoices->Edit();
  invoices->FieldByName("Inv_Order_No")->SetAsString("PO-7");
  customers->First();
  EXPECT_EQ(invoices->State(), dsBrowse);
  customers->Next();
  EXPECT_EQ(invoices->FieldByName("Inv_Order_No")->AsString(), "PO-7");
}

TEST_F(TablesTest, QueryParametersByPositionAndByName) {
  TQuery* q = query("SELECT Inv_Number, Inv_Date FROM Invoice WHERE Cus_Code = :cusCode AND Inv_Date >= :from ORDER BY Inv_Number");
  ASSERT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->Params()->Items(0)->Name, "cusCode");
  q->Params()->Items(0)->SetAsInteger(1);
  q->ParamByName("FROM")->SetAsDate(EncodeDate(2024, 3, 2) + 0.5);
  q->Open();
  EXPECT_EQ(column(q, "Inv_Number"), (std::vector<int64_t>{10}));
  EXPECT_EQ(q->FieldByName("Inv_Date")->DataType(), ftDate);
  EXPECT_THROW(q->ParamByName("nope"), EDatabaseError);
  EXPECT_THROW(q->Edit(), EDatabaseError);
  q->Close();
  // Changing the text keeps the values of parameters that remain.
  q->SQL()->SetText("SELECT COUNT(*) AS N FROM Invoice WHERE Cus_Code = :cusCode");
  ASSERT_EQ(q->ParamCount(), 1);
  EXPECT_EQ(q->Params()->Items(0)->AsInteger(), 1);
  q->Open();
  EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
  q->Close();
  q->Params()->Items(0)->Clear();
  q->Params()->Items(0)->Bound = false;
  EXPECT_THROW(q->Open(), EDatabaseError);
}

// Many parameters: a statement naming each of them twice, in any case, lists each once, a new
// text keeps the values of those that remain, and values go over by name, all in one pass over
// the parameters rather than a search for each.
TEST(QueryParameters, ManyAreListedAndKeptByNameInOnePass) {
  constexpr int n = 100000;
  String sql = "SELECT 1 WHERE 0";
  for (int i = 0; i < n; ++i) sql += " OR :p" + IntToStr(int64_t(i)) + " = :P" + IntToStr(int64_t(i));
  TParams params;
  params.ParseSQL(sql, true);
  ASSERT_EQ(params.Count(), n);
  EXPECT_EQ(params.Items(n - 1)->Name, "p" + IntToStr(int64_t(n - 1)));
  for (int i = 0; i < n; ++i) params.Items(i)->SetAsInteger(i);

  // Every other one remains, in the reverse order.
  String fewer = "SELECT 1 WHERE 0";
  for (int i = n - 1; i >= 0; i -= 2) fewer += " OR :P" + IntToStr(int64_t(i));
  params.ParseSQL(fewer, true);
  ASSERT_EQ(params.Count(), n / 2);
  EXPECT_EQ(params.Items(0)->Name, "P" + IntToStr(int64_t(n - 1)));
  EXPECT_EQ(params.Items(0)->AsInteger(), n - 1);
  EXPECT_EQ(params.Items(n / 2 - 1)->AsInteger(), 1);

  TParams copy;
  copy.ParseSQL(sql, true);
  copy.AssignValues(&params);
  EXPECT_EQ(copy.Items(n - 1)->AsInteger(), n - 1);
  EXPECT_TRUE(copy.Items(n - 2)->IsNull());  // not in the source

  // A statement read under a watch (a report file's load) lets it stop the listing.
  int steps = 0;
  {
    TStreamWatch watch([&] {
      if (++steps == 10) throw EReadStopped("stopped");
    });
    EXPECT_THROW(copy.ParseSQL(sql, true), EReadStopped);
  }
  EXPECT_EQ(steps, 10);
  copy.ParseSQL("SELECT :a", true);
  EXPECT_EQ(copy.Count(), 1);
}

TEST_F(TablesTest, ExecSQLCountsRowsAndAFailedStatementChangesNothing) {
  TQuery* q = query("UPDATE Invoice SET Inv_Paid = 'YES' WHERE Cus_Code = :c");
  q->Params()->Items(0)->SetAsInteger(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 2);
  EXPECT_THROW(q->Open(), EDatabaseError);  // no result set
  TQuery* bad = query("UPDATE Invoice SET Inv_Number = 10 + Inv_Number - Inv_Number");  // duplicates
  EXPECT_THROW(bad->ExecSQL(), EDatabaseError);
  invoices->Refresh();
  TQuery* check = query("SELECT Inv_Number FROM Invoice ORDER BY Inv_Number");
  check->Open();
  EXPECT_EQ(column(check, "Inv_Number"), (std::vector<int64_t>{10, 11, 12}));
  TQuery* syntax = query("UPDATE Invoice SET");
  EXPECT_THROW(syntax->ExecSQL(), EDatabaseError);
  // A second statement is refused, not skipped unseen.
  const char* two = "DELETE FROM Line; DELETE FROM Invoice";
  EXPECT_THROW(query(two)->ExecSQL(), EDatabaseError);
  EXPECT_THROW(exec(two), EDatabaseError);
  EXPECT_EQ(exec("DELETE FROM Line WHERE 0;"), 0);  // one statement with its semicolon
  check->Close();
  check->Open();
  EXPECT_EQ(check->RecordCount(), 3);
  TQuery* lineCount = query("SELECT COUNT(*) AS N FROM Line");
  lineCount->Open();
  EXPECT_EQ(lineCount->FieldByName("N")->AsInteger(), 3);
}

TEST_F(TablesTest, RealParametersDivideAsRealsAndDatesCompareWithoutTime) {
  exec("INSERT INTO Product VALUES ('A', 'Apple', 200)");
  TQuery* up = query("UPDATE Product SET Prod_Price = Prod_Price + (Prod_Price * (:percentage / 100)) WHERE Prod_Code = :pCode");
  up->Params()->Items(0)->DataType = ftFloat;
  up->Params()->Items(0)->SetAsInteger(10);  // a whole number given to a float parameter
  up->Params()->Items(1)->SetAsString("A");
  up->ExecSQL();
  TQuery* p = query("SELECT Prod_Price FROM Product");
  p->Open();
  EXPECT_DOUBLE_EQ(p->FieldByName("Prod_Price")->AsFloat(), 220.0);
  EXPECT_TRUE(p->FieldByName("Prod_Price")->Is<TCurrencyField>());
  // An invoice paid today is inside a range that ends today.
  invoices->Edit();
  invoices->FieldByName("Inv_PayDate")->SetAsDateTime(EncodeDate(2024, 5, 6) + 0.6);
  invoices->Post();
  TQuery* r = query("SELECT Inv_Number FROM Invoice WHERE Inv_PayDate >= :s AND Inv_PayDate <= :e");
  r->Params()->Items(0)->SetAsDate(EncodeDate(2024, 5, 1));
  r->Params()->Items(1)->SetAsDateTime(EncodeDate(2024, 5, 6));
  r->Open();
  EXPECT_EQ(r->RecordCount(), 1);
}

TEST_F(TablesTest, TableNamesAreFoundIgnoringCaseExtensionAndQuotes) {
  struct Case {
    const char* sql;
    int rows;
  } cases[] = {{"select * from 'Customer.DB'", 3},
               {"select * from Customer.DB", 3},
               {"select * from \"customer.db\" c where c.Cus_Code > 1", 2},
               {"SELECT A.Cus_Name FROM CUSTOMER A JOIN 'Invoice.DB' B ON (A.Cus_Code = B.Cus_Code)", 3},
               {"select 'Customer.DB' as Name from Customer, Invoice.db where Customer.Cus_Code = 1", 3}};
  for (const Case& c : cases) {
    TQuery* q = query(c.sql);
    q->Open();
    EXPECT_EQ(q->RecordCount(), c.rows) << c.sql;
  }
  TQuery* q = query("select 'Customer.DB' as Name from Customer");
  q->Open();
  EXPECT_EQ(q->FieldByName("Name")->AsString(), "Customer.DB");  // text stays text
}

}  // namespace

namespace {

TEST_F(TablesTest, QueryParametersWithoutValueComeFromTheMasterSource) {
  TQuery* q = query("SELECT Inv_Number FROM Invoice WHERE Cus_Code = :Cus_Code ORDER BY Inv_Number");
  q->SetDataSource(datCustomer);
  q->FieldDefs().Update();  // described without running
  EXPECT_EQ(q->FieldDefs().Count(), 1);
  EXPECT_FALSE(q->Active());
  q->Open();
  EXPECT_EQ(column(q, "Inv_Number"), (std::vector<int64_t>{11}));  // Anna
  customers->Next();
  EXPECT_EQ(column(q, "Inv_Number"), (std::vector<int64_t>{10, 12}));
  q->Params()->Items(0)->SetAsInteger(2);  // a value of its own wins
  q->Close();
  q->Open();
  EXPECT_EQ(column(q, "Inv_Number"), (std::vector<int64_t>{11}));
}

}  // namespace

#include "platform/core/streaming.h"

namespace {

TEST(DataStreamingTest, TablesQueriesAndFieldsRoundTripThroughTheTextForm) {
  TDataModule* dm = TDataModule::CreateNew(nullptr);
  dm->SetName("dmStream");
  auto* src = new TDataSource(dm);
  src->SetName("datCustomer");
  auto* t = new TTable(dm);
  t->SetName("tblInvoice");
  t->SetDatabaseName("Quillmere");
  t->SetTableName("Invoice.DB");
  t->SetIndexName("Cus_Code");
  t->SetMasterSource(src);
  t->SetMasterFields("Cus_Code");
  auto* f = new TFloatField(dm);
  f->SetName("tblInvoiceInv_VAT");
  f->SetFieldName("Inv_VAT");
  f->DisplayFormat = "#0.00 %";
  f->SetDataSet(t);
  auto* q = new TQuery(dm);
  q->SetName("qryPay");
  q->SetDatabaseName("Quillmere");
  q->SQL()->SetText("UPDATE Invoice SET Inv_PayDate = :payDate WHERE Inv_Number = :invNo");
  q->Params()->Items(0)->DataType = ftDate;
  q->Params()->Items(0)->ParamType = ptInput;
  q->Params()->Items(1)->DataType = ftInteger;
  String text = ComponentToText(dm);
  dm->Free();

  TDataModule* back = TDataModule::CreateNew(nullptr);
  TextToComponent(text, back);
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  auto* t2 = back->Find<TTable>("tblInvoice");
  ASSERT_NE(t2, nullptr) << text;
  EXPECT_EQ(t2->TableName(), "Invoice.DB");
  EXPECT_EQ(t2->IndexName(), "Cus_Code");
  EXPECT_EQ(t2->MasterSource(), back->Find<TDataSource>("datCustomer"));
  ASSERT_EQ(t2->Fields().Count(), 1);
  auto* f2 = DynamicAs<TFloatField>(t2->Fields()[0]);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->Name(), "tblInvoiceInv_VAT");
  EXPECT_EQ(f2->DisplayFormat, "#0.00 %");
  auto* q2 = back->Find<TQuery>("qryPay");
  ASSERT_NE(q2, nullptr);
  ASSERT_EQ(q2->ParamCount(), 2);
  EXPECT_EQ(q2->Params()->Items(0)->Name, "payDate");
  EXPECT_EQ(q2->Params()->Items(0)->DataType, ftDate);
  EXPECT_EQ(q2->Params()->Items(1)->DataType, ftInteger);
  EXPECT_NE(q2->SQL()->Text().find(":invNo"), String::npos);
  back->Free();
}

// A parameter's value is stored typed and reads back as it was; one without a value stays null.
TEST(DataStreamingTest, ParameterValuesRoundTripTyped) {
  TDataModule* dm = TDataModule::CreateNew(nullptr);
  dm->SetName("dmParams");
  auto* q = new TQuery(dm);
  q->SetName("qry");
  q->SQL()->SetText("SELECT :i, :f, :zero, :c, :d, :b, :s, :none, :blob");
  TParams* ps = q->Params();
  ps->ParamByName("i")->SetAsInteger(-70000);
  ps->ParamByName("f")->SetAsFloat(2.5);
  ps->ParamByName("zero")->SetAsFloat(0);
  ps->ParamByName("c")->SetAsCurrency(12.34);
  ps->ParamByName("d")->SetAsDate(46000);
  ps->ParamByName("b")->SetAsBoolean(true);
  ps->ParamByName("s")->SetAsString("O'Neil");
  ps->ParamByName("none")->DataType = ftInteger;
  ps->ParamByName("blob")->SetAsBlob(String("\0\xff", 2));
  String text = ComponentToText(dm);
  dm->Free();
  for (const char* line : {"Value = -70000", "Value = 2.5", "Value = 0", "Value = 'O''Neil'", "Value = True"})
    EXPECT_NE(text.find(line), String::npos) << line << "\n" << text;

  TDataModule* back = TDataModule::CreateNew(nullptr);
  TextToComponent(text, back);
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  TParams* p2 = back->Find<TQuery>("qry")->Params();
  EXPECT_EQ(p2->ParamByName("i")->AsInteger(), -70000);
  EXPECT_EQ(p2->ParamByName("f")->AsFloat(), 2.5);
  EXPECT_FALSE(p2->ParamByName("zero")->IsNull());
  EXPECT_EQ(p2->ParamByName("zero")->AsFloat(), 0);
  EXPECT_EQ(p2->ParamByName("c")->AsCurrency(), 12.34);
  EXPECT_EQ(p2->ParamByName("c")->DataType, ftCurrency);
  EXPECT_EQ(p2->ParamByName("d")->AsDateTime(), 46000);
  EXPECT_EQ(p2->ParamByName("d")->DataType, ftDate);
  EXPECT_TRUE(p2->ParamByName("b")->AsBoolean());
  EXPECT_EQ(p2->ParamByName("s")->AsString(), "O'Neil");
  EXPECT_TRUE(p2->ParamByName("none")->IsNull());
  EXPECT_EQ(p2->ParamByName("blob")->Cell().s, String("\0\xff", 2));
  back->Free();
}

}  // namespace
