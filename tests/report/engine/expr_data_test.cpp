#include <gtest/gtest.h>

#include "platform/data/dbtables.h"
#include "report/engine/qrdatasetlister.h"
#include "tests/report/engine/expr_support.h"
#include "tests/support/testsupport.h"

namespace {

class ExprData : public ::testing::Test {
protected:
  void SetUp() override {
    // An empty file is an empty database.
    SafeWriteFile(dir_.file("expr.db"), "");
    Session()->AddAlias("ExprData", dir_.file("expr.db"));
    Exec("CREATE TABLE Customer (Cust_No INTEGER, Cust_Name VARCHAR(40), Notes VARCHAR(20), Balance FLOAT, "
         "Owed MONEY, Paid BOOLEAN, Since DATE, Seen DATETIME, Photo BLOB, Tiny SMALLINT, Big BIGINT, "
         "Date VARCHAR(10), Long_Text VARCHAR(400))");
    Exec("INSERT INTO Customer VALUES (7, 'Ann', 'vip', 2.5, 10.25, 1, '2024-03-01', '2024-03-01 13:05:00', "
         "X'00', 3, 5, 'd-field', '" + String(300, 'x') + "')");
    Exec("INSERT INTO Customer (Cust_No) VALUES (8)");
    Exec("CREATE TABLE Orders (Ord_No INTEGER, Cust_Name VARCHAR(40))");
    Exec("INSERT INTO Orders VALUES (1, 'Bob')");
    customer_ = Open("Customer", "SELECT * FROM Customer ORDER BY Cust_No");
    orders_ = Open("Orders", "SELECT * FROM Orders");
    list_.Add(customer_);
    list_.Add(orders_);
  }
  void TearDown() override {
    delete customer_;
    delete orders_;
    Session()->Close();
    Session()->DeleteAlias("ExprData");
  }
  void Exec(const String& sql) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("ExprData");
    q->SQL()->SetText(sql);
    q->ExecSQL();
  }
  TQuery* Open(const char* name, const char* sql) {
    auto* q = new TQuery(nullptr);
    q->SetName(name);
    q->SetDatabaseName("ExprData");
    q->SQL()->SetText(sql);
    q->Open();
    return q;
  }
  String Eval(std::string_view expr) { return ::Eval(expr, nullptr, &list_); }

  TempDir dir_;
  TQuery* customer_ = nullptr;
  TQuery* orders_ = nullptr;
  TList list_;
};

}  // namespace

TEST_F(ExprData, FieldsReadByTheirClass) {
  const String since = customer_->FieldByName("Since")->AsString();
  const String seen = customer_->FieldByName("Seen")->AsString();
  for (const auto& [expr, expected] : std::initializer_list<std::pair<const char*, String>>{
           {"Cust_No + 1", "I:8"},
           {"cust_name", "S:Ann"},
           {"Balance * 2", "F:5"},
           {"Owed", "F:10.25"},
           {"Paid", "B:true"},
           {"Tiny", "I:3"},
           {"Since", "S:" + since},
           {"Seen", "S:" + seen},
           {"Photo", "E:Field Photo is of unknown type"},
           {"Big", "E:Field Big is of unknown type"},
           {"Long_Text", "S:" + String(255, 'x')},
           // Bare names are searched over the datasets in order; a table name picks one.
           {"Cust_Name", "S:Ann"},
           {"Orders.Cust_Name", "S:Bob"},
           {"orders.cust_name + customer.cust_name", "S:BobAnn"},
           {"[Orders.Cust_Name]", "S:Bob"},
           {"Nobody.Cust_Name", "E:Unknown function : Nobody.Cust_Name"},
           {"Ord_No", "I:1"},
           // A function name hides a field unless bracketed or qualified; so does "not".
           {"[Date]", "S:d-field"},
           {"Customer.Date", "S:d-field"},
           {"Notes", "E:Invalid use of NOT"},
           {"[Notes]", "S:vip"},
       }) {
    EXPECT_EQ(Eval(expr), expected) << expr;
  }
  EXPECT_NE(Eval("Date"), "S:d-field");
}

TEST_F(ExprData, NullFieldsReadAsEmptyValues) {
  customer_->Last();
  EXPECT_EQ(Eval("Cust_Name"), "S:");
  EXPECT_EQ(Eval("Balance"), "F:0");
  EXPECT_EQ(Eval("Paid"), "B:false");
  EXPECT_EQ(Eval("Tiny"), "I:0");
}

TEST_F(ExprData, FieldsMadeOnOpenAreFetchedAgainAfterReopening) {
  TQREvaluator ev;
  ev.SetDataSets(&list_);
  ev.Prepare("Cust_Name + STR(Cust_No)");
  EXPECT_EQ(Dump(ev.Value()), "S:Ann7");
  customer_->Close();
  EXPECT_EQ(ev.Value().Kind, resError);
  customer_->Open();
  customer_->Last();
  EXPECT_EQ(Dump(ev.Value()), "S:8");
  ev.Unprepare();
}

TEST_F(ExprData, FieldsAreBoundByNameWhenTheColumnsComeBackInAnotherOrder) {
  TQREvaluator ev;
  ev.SetDataSets(&list_);
  ev.Prepare("Cust_Name + ' ' + STR(Cust_No)");
  EXPECT_EQ(Dump(ev.Value()), "S:Ann 7");
  for (const auto& [sql, expected] : std::initializer_list<std::pair<const char*, const char*>>{
           {"SELECT Cust_Name, Notes, Cust_No FROM Customer ORDER BY Cust_No", "S:Ann 7"},
           {"SELECT Cust_No AS Cust_Name, Cust_Name AS Cust_No FROM Customer ORDER BY Cust_Name", "E:"},
           {"SELECT Cust_No FROM Customer", "E:Field Cust_Name is not available"},
           {"SELECT Notes, Cust_No, Cust_Name FROM Customer ORDER BY Cust_No", "S:Ann 7"},
       }) {
    customer_->Close();
    customer_->SQL()->SetText(sql);
    customer_->Open();
    String got = Dump(ev.Value());
    if (String(expected) == "E:") EXPECT_EQ(got.substr(0, 2), "E:") << sql;  // a number where text was
    else EXPECT_EQ(got, expected) << sql;
  }
  // Another dataset, its column now computed by the query, read by name as well.
  ev.Prepare("Ord_No");
  EXPECT_EQ(Dump(ev.Value()), "I:1");
  orders_->Close();
  orders_->SQL()->SetText("SELECT Cust_Name, Ord_No + 1 AS Ord_No FROM Orders");
  orders_->Open();
  EXPECT_EQ(Dump(ev.Value()), "I:2");
}

TEST_F(ExprData, AFreedDataSetUnpreparesTheEvaluatorsThatReadIt) {
  TQREvaluator reader, other;
  // The reader's own list (made by reading DataSets) loses the dataset too.
  reader.DataSets()->Add(customer_);
  reader.DataSets()->Add(orders_);
  other.SetDataSets(&list_);
  reader.Prepare("Orders.Cust_Name + Customer.Cust_Name");
  other.Prepare("Customer.Cust_Name");
  EXPECT_EQ(Dump(reader.Value()), "S:BobAnn");
  list_.Remove(orders_);  // the caller's list is the caller's to keep
  delete orders_;
  orders_ = nullptr;
  EXPECT_FALSE(reader.Prepared());
  EXPECT_THROW(reader.Value(), Exception);
  EXPECT_EQ(reader.DataSets()->Count(), 1);
  EXPECT_TRUE(other.Prepared());
  EXPECT_EQ(Dump(other.Value()), "S:Ann");
  reader.Prepare("Orders.Cust_Name");
  EXPECT_EQ(Dump(reader.Value()), "E:Unknown function : Orders.Cust_Name");
}

TEST_F(ExprData, AggregatesTakeOneValuePerRecord) {
  TQREvaluator ev;
  ev.SetDataSets(&list_);
  ev.Prepare("SUM(Cust_No) + COUNT");
  for (customer_->First(); !customer_->Eof(); customer_->Next()) ev.DoAggregate();
  EXPECT_EQ(Dump(ev.Value()), "I:17");
  ev.Prepare("MAX(Cust_Name)");
  for (customer_->First(); !customer_->Eof(); customer_->Next()) ev.DoAggregate();
  EXPECT_EQ(Dump(ev.Value()), "S:Ann");
}

// A total standing alone over fields and constants is handed each record without its value
// being worked out; it must take the records exactly as the same total inside an expression.
TEST_F(ExprData, ATotalAloneTakesTheRecordsAsInsideAnExpression) {
  // A text in a FLOAT column cannot be read as a number: that record is not taken.
  Exec("INSERT INTO Customer (Cust_No, Cust_Name, Balance) VALUES (9, 'Cy', 'abc')");
  Exec("INSERT INTO Customer (Cust_No, Cust_Name, Balance) VALUES (10, 'Di', 4)");
  customer_->Close();
  customer_->Open();
  const std::pair<const char*, String> cases[] = {
      {"SUM(Balance)", "F:6.5"},
      {"sum(Cust_No)", "I:34"},
      {"AVERAGE(Cust_No)", "F:8.5"},
      {"AVERAGE(Balance)", "F:" + FloatToStr(6.5 / 3, InvariantFormatSettings())},
      {"MAX(Cust_Name)", "S:Di"},
      {"MIN(Balance)", "F:0"},
      {"COUNT", "I:4"},
      {"COUNT(Cust_No)", "E:COUNT - Too many arguments"},
      {"SUM(2)", "I:8"},
      {"SUM('a')", "E:Wrong arguments for SUM"},
      {"SUM(Photo)", "E:Field Photo is of unknown type"},
      {"SUM(Cust_No, 1)", "E:Wrong arguments for SUM"},
      {"MAX(Since)", ""},
  };
  for (const auto& [expr, expected] : cases) {
    TQREvaluator alone, inside;
    alone.SetDataSets(&list_);
    inside.SetDataSets(&list_);
    alone.Prepare(expr);
    inside.Prepare("IF(TRUE, " + String(expr) + ", 0)");
    for (customer_->First(); !customer_->Eof(); customer_->Next()) {
      alone.DoAggregate();
      inside.DoAggregate();
    }
    EXPECT_EQ(Dump(alone.Value()), Dump(inside.Value())) << expr;
    if (!expected.empty()) EXPECT_EQ(Dump(alone.Value()), expected) << expr;
  }
}

TEST_F(ExprData, EnvironmentVariablesSeeTheEnvironmentDataSets) {
  TQREvEnvironment env;
  env.SetDataSets(&list_);
  env.AddFunction("Label", "Cust_Name + ' #' + STR(Cust_No)");
  env.Prepare();
  EXPECT_EQ(::Eval("Label", &env), "S:Ann #7");
  customer_->Next();
  EXPECT_EQ(::Eval("Label", &env), "S: #8");
  env.Unprepare();
}

// ---------------------------------------------------------------- dataset lister

namespace {

// Stand-ins for the windowed-control classes, known to the lister by class name.
class TWinControl : public TComponent {
  QM_CLASS(TWinControl, TComponent)
public:
  explicit TWinControl(TComponent* owner) : TComponent(owner) {}
};
class TFakeFrame : public TWinControl {
  QM_CLASS(TFakeFrame, TWinControl)
public:
  explicit TFakeFrame(TComponent* owner) : TWinControl(owner) {}
};
QM_DEFINE_CLASS(TWinControl) {}
QM_DEFINE_CLASS(TFakeFrame) {}

TDataSet* Named(TDataSet* ds, const char* name) {
  ds->SetName(name);
  return ds;
}

String Names(TStringList* list) {
  String s;
  for (int i = 0; i < list->Count(); ++i) s += (i ? "," : "") + list->Get(i);
  delete list;
  return s;
}

}  // namespace

TEST(QRDataSetLister, ListsOwnedDataSetsThroughWindowedControlsThenDataModules) {
  auto form = std::make_unique<TComponent>(nullptr);
  EXPECT_EQ(Names(ListDataSets(form.get(), false)), "");
  EXPECT_EQ(Names(ListDataSets(nullptr, false)), "");

  Named(new TQuery(form.get()), "qryA");
  auto* frame = new TFakeFrame(form.get());
  auto* inFrame = Named(new TTable(frame), "tblInFrame");
  auto* plain = new TComponent(form.get());  // not a windowed control: not searched
  Named(new TQuery(plain), "qryHidden");
  Named(new TTable(form.get()), "tblB");
  auto* inner = new TWinControl(frame);
  Named(new TQuery(inner), "qryDeep");

  TStringList* list = ListDataSets(form.get(), false);
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(list->GetObject(1), inFrame);
  EXPECT_EQ(Names(list), "qryA,tblInFrame,qryDeep,tblB");

  TDataModule* dm = TDataModule::CreateNew(nullptr);
  Named(new TQuery(dm), "qryModule");
  auto* dmFrame = new TFakeFrame(dm);
  Named(new TQuery(dmFrame), "qryNotDirect");
  String all = Names(ListDataSets(form.get(), true));
  dm->Free();
  EXPECT_EQ(all, "qryA,tblInFrame,qryDeep,tblB,qryModule");
}

TEST(QRDataSetLister, TablesAndQueriesAreKnownByName) {
  EXPECT_EQ(GetClass("TQuery"), TQuery::StaticClass());
  EXPECT_EQ(GetClass("ttable"), TTable::StaticClass());
}
