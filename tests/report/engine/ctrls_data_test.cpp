// Data fields, expressions with aggregates, calculated fields and system data.

#include "platform/core/sysutils.h"
#include "report/engine/qrmessages.h"
#include "tests/report/engine/ctrls_support.h"

using Texts = std::vector<std::string>;

namespace {

double fixedNow() { return EncodeDate(2026, 3, 4) + (13 * 60 + 5) / 1440.0; }

// Texts printed by the controls of the named bands' names joined, skipping band marks.
Texts TextsOf(TQuillRep* r) { return AllTexts(r); }

}  // namespace

class DataControls : public ReportRun {
protected:
  void SetUp() override {
    ReportRun::SetUp();
    Exec("CREATE TABLE T (s VARCHAR(20), i INTEGER, si SMALLINT, f FLOAT, c MONEY, d DATE, dt DATETIME, b BOOLEAN, "
         "m MEMO)");
    Exec("INSERT INTO T VALUES ('Ann', 7, 3, 2.5, 1234.5, '2026-03-04', '2026-03-04 13:05:00', 1, "
         "'first' || char(13) || char(10) || 'second')");
    Exec("INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  }
};

TEST_F(DataControls, FieldClassesAgainstMasks) {
  TQuery* q = Query("SELECT * FROM T ORDER BY rowid");
  struct Case {
    const char* field;
    const char* mask;
    const char* text;  // nullptr: the field's display text
  } cases[] = {
      {"d", "dd/mm/yyyy", "04/03/2026"},
      {"d", "", nullptr},
      {"i", "0.00", "7.00"},
      {"si", "000", "003"},
      {"f", "#,##0.000", "2.500"},
      {"c", "$#,##0.00", "$1,234.50"},
      {"dt", "hh:nn", "13:05"},
      {"s", "0.00", "Ann"},       // a string ignores the mask
      {"b", "0.00", nullptr},     // a class without a picture shows its display text
      {"m", "0.00", "first\r\nsecond"},
      {"nope", "0.00", ""},       // no such field
  };
  auto* t = new TQRDBText(nullptr);
  for (const Case& c : cases) {
    t->SetDataSet(q);
    t->SetDataField(c.field);
    t->SetMask(c.mask);
    t->BeforePrint();
    String expected = c.text ? String(c.text) : q->FieldByName(c.field)->DisplayText();
    EXPECT_EQ(t->FieldText(), expected) << c.field << " " << c.mask;
    EXPECT_EQ(t->IsMemo, String(c.field) == "m");
    t->AfterPrint();
    EXPECT_EQ(t->GetText(), c.field);  // the design caption is the field name again
  }
  // Null values print as the field shows them (empty), not as day 0 or the number 0.
  q->Next();
  for (const char* f : {"d", "i", "c"}) {
    t->SetDataField(f);
    t->SetMask(String(f) == "d" ? "dd/mm/yyyy" : "0.00");
    t->BeforePrint();
    EXPECT_EQ(t->FieldText(), "") << f;
  }
  // Without a dataset: empty.
  t->SetDataSet(nullptr);
  t->BeforePrint();
  EXPECT_EQ(t->FieldText(), "");
  t->Free();
}

TEST_F(DataControls, DataFieldBindsByNameAcrossAReopenAndNeverTouchesAClosedDataSet) {
  TQuery* q = Query("SELECT s, i FROM T ORDER BY rowid");
  auto* t = new TQRDBText(nullptr);
  t->SetDataSet(q);
  t->SetDataField("s");
  t->BeforePrint();
  EXPECT_EQ(t->FieldText(), "Ann");
  q->Close();
  EXPECT_EQ(t->FieldText(), "");  // closed: nothing read from the old field
  q->SQL()->SetText("SELECT i, s FROM T ORDER BY rowid");
  q->Open();
  EXPECT_EQ(t->FieldText(), "Ann");
  q->Close();
  q->SQL()->SetText("SELECT i FROM T");
  q->Open();
  EXPECT_EQ(t->FieldText(), "");  // the field went away with the reopen
  // A dataset freed while bound is dropped.
  TQuery* own = new TQuery(nullptr);
  t->SetDataSet(own);
  own->Free();
  EXPECT_EQ(t->DataSet(), nullptr);
  t->Free();
}

TEST_F(DataControls, ReportOfDataFieldsPrintsRowsAndAStretchingMemo) {
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM T WHERE s IS NOT NULL");
  r->SetDataSet(q);
  TQRBand* detail = AddBand(r, rbDetail, 60, "Detail", false);
  auto* s = AddControl<TQRDBText>(detail, 0, 0, 300, 50);
  s->SetDataSet(q);
  s->SetDataField("s");
  auto* c = AddControl<TQRDBText>(detail, 300, 0, 300, 50);
  c->SetDataSet(q);
  c->SetDataField("c");
  c->SetMask("#,##0.00");
  auto* m = AddControl<TQRDBText>(detail, 600, 0, 600, 50);
  m->SetDataSet(q);
  m->SetDataField("m");
  m->SetAutoStretch(true);
  // A date that cannot be read prints empty and the run goes on.
  Exec("UPDATE T SET d = 'garbage' WHERE s = 'Ann'");
  auto* d = AddControl<TQRDBText>(detail, 1200, 0, 300, 50);
  d->SetDataSet(q);
  d->SetDataField("d");
  d->SetMask("dd/mm/yyyy");
  q->Close();
  q->Open();
  Run(r);
  Texts texts = TextsOf(r);
  EXPECT_EQ(texts, (Texts{"Ann", "1,234.50", "first", "second"}));
  EXPECT_EQ(m->GetText(), "m");
}

TEST_F(DataControls, ExpressionsAggregateWithGroupResetsAndAGrandTotal) {
  FillItems(5, [](int i) { return String(i <= 3 ? "A" : "B"); });
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  auto* group = AddBandOf<TQRGroup>(r, 50, "Group");
  group->SetExpression("grp");
  TQRBand* detail = AddBand(r, rbDetail, 50, "Detail", false);
  auto* amount = AddControl<TQRExpr>(detail, 0, 0, 300, 40);
  amount->SetExpression("amount");
  amount->SetMask("0.00");
  TQRBand* footer = AddBand(r, rbGroupFooter, 50, "Footer", false);
  group->SetFooterBand(footer);
  auto* sum = AddControl<TQRExpr>(footer, 0, 0, 400, 40);
  sum->SetExpression("'Sum ' + STR(SUM(amount))");
  auto* count = AddControl<TQRExpr>(footer, 500, 0, 400, 40);
  count->SetExpression("COUNT");
  count->ResetAfterPrint = true;
  footer->AfterPrint = [sum](TQRCustomBand*, bool) { sum->Reset(); };
  TQRBand* summary = AddBand(r, rbSummary, 50, "Summary", false);
  auto* grand = AddControl<TQRExpr>(summary, 0, 0, 400, 40);
  grand->SetExpression("SUM(amount)");
  grand->SetMask("#,##0.00");
  auto* flag = AddControl<TQRExpr>(summary, 500, 0, 400, 40);
  flag->SetExpression("1 < 2");
  flag->SetMask("0.00");  // a Boolean ignores the mask
  auto* bad = AddControl<TQRExpr>(summary, 1000, 0, 400, 40);
  bad->SetExpression("1 / 0");
  Run(r);
  EXPECT_EQ(TextsOf(r), (Texts{"1.50", "2.50", "3.50", "Sum 7.5", "3", "4.50", "5.50", "Sum 10", "2", "17.50",
                               QRMessage(SqrTrue), QRMessage(SqrCannotDivideByZero)}));
  // Only aggregates register with the report; the design captions come back.
  EXPECT_EQ(amount->GetText(), "amount");
  EXPECT_EQ(grand->GetText(), "SUM(amount)");
}

TEST_F(DataControls, ExpressionMasterDecidesWhichRecordsAggregate) {
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items WHERE id <= 2 ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 50, "Detail", false);
  auto* sub = AddBandOf<TQRSubDetail>(r, 50, "Sub");
  sub->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  auto* perReport = AddControl<TQRExpr>(detail, 0, 0, 300, 40);
  perReport->SetExpression("COUNT");
  perReport->SetMaster(r);
  auto* perSub = AddControl<TQRExpr>(detail, 400, 0, 300, 40);
  perSub->SetExpression("COUNT");
  perSub->SetMaster(sub);
  Run(r);
  // The detail prints before its sub-details: report records 1 and 2; the sub-detail's
  // records pile up (3 after the first master record, 6 after the second).
  EXPECT_EQ(TextsOf(r), (Texts{"1", "0", "2", "3"}));
  std::vector<TQRPrintable*>& clients = r->Controller()->NotifyList;
  EXPECT_EQ(std::count(clients.begin(), clients.end(), perSub), 0);
}

TEST_F(DataControls, EmptyExpressionAndCalculatedFields) {
  auto* e = new TQRExpr(nullptr);
  EXPECT_EQ(e->GetText(), "(" + QRMessage(SqrNone) + ")");
  e->BeforePrint();
  EXPECT_EQ(e->ValueText(), " ");
  e->AfterPrint();
  e->Free();

  auto* calc = new TQRDBCalc(nullptr);
  calc->SetDataField("amount");
  struct Case {
    TQRCalcOperation op;
    const char* expr;
  } cases[] = {{qrcSum, "Sum(amount)"}, {qrcCount, "Count"}, {qrcMax, "Max(amount)"},
               {qrcMin, "Min(amount)"}, {qrcAverage, "Average(amount)"}};
  for (const Case& c : cases) {
    calc->SetOperation(c.op);
    EXPECT_EQ(calc->Expression(), c.expr);
  }
  calc->SetOperation(qrcCount);
  calc->SetDataField("other");
  EXPECT_EQ(calc->Expression(), "Count");
  calc->SetMask("0.0");
  EXPECT_EQ(calc->Mask(), "0.0");
  calc->Free();
}

TEST_F(DataControls, SystemDataTexts) {
  SetClockOverride(&fixedNow);
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  r->ReportTitle = "Sales";
  TQRBand* detail = AddBand(r, rbDetail, 50, "Detail", false);
  detail->ForceNewPage = true;
  auto* no = AddControl<TQRSysData>(detail, 0, 0, 300, 40);
  no->SetData(qrsDetailNo);
  auto* page = AddControl<TQRSysData>(detail, 400, 0, 300, 40);
  page->SetTextPrefix("Page ");
  page->SetData(qrsPageNumber);
  EXPECT_EQ(page->GetText(), "Page (" + QRMessage(SqrSysPageNumber) + ")");
  TQRBand* summary = AddBand(r, rbSummary, 50, "Summary", false);
  struct Kind {
    TQRSysDataType data;
    String text;
  } kinds[] = {{qrsTime, FormatDateTime("t", fixedNow())},
               {qrsDate, FormatDateTime("c", EncodeDate(2026, 3, 4))},
               {qrsDateTime, FormatDateTime("c", fixedNow())},
               {qrsReportTitle, "Sales"},
               {qrsDetailCount, "3"}};
  Texts expected = {"1", "Page 1", "2", "Page 2", "3", "Page 3"};
  double left = 0;
  for (const Kind& k : kinds) {
    auto* s = AddControl<TQRSysData>(summary, left, 0, 300, 40);
    s->SetData(k.data);
    left += 350;
    expected.push_back(k.text);
  }
  Run(r);
  SetClockOverride(nullptr);
  EXPECT_EQ(TextsOf(r), expected);
  EXPECT_EQ(page->GetText(), "Page (" + QRMessage(SqrSysPageNumber) + ")");
}
