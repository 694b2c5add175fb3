#include <gtest/gtest.h>

#include "report/runtime/datasetinterfaces.h"
#include "tests/report/runtime/loader_support.h"

namespace {

class TQRDesignLabel : public TQRPrintable {
  QM_CLASS(TQRDesignLabel, TQRPrintable)
public:
  explicit TQRDesignLabel(TComponent* owner) : TQRPrintable(owner) {}
};
QM_DEFINE_CLASS(TQRDesignLabel) {}

TEST(ElementFlags, BoolValuesAndMissingKeys) {
  ReportWindow w("ReportWindow");
  TPropertyAddons* a = w.Loader->PropertyAddons();
  auto* t = w.AddText(w.AddBand("DetailBand1", rbDetail), "Text1", 0);
  struct Case {
    const char* stored;
    bool expected;
  } cases[] = {{"True", true}, {"true", true}, {" TRUE \t", true}, {"yes", false}, {"1", false}, {"", false}};
  for (const Case& c : cases) {
    a->SetValue(t, "BlockMove", c.stored);
    EXPECT_EQ(a->GetBool(t, "BlockMove"), c.expected) << "'" << c.stored << "'";
  }
  EXPECT_FALSE(a->GetBool(t, "BlockResize"));
  EXPECT_FALSE(a->GetBool(nullptr, "BlockResize"));
  // An empty value keeps its line and reads as the default.
  a->SetValue(t, "Note", "");
  EXPECT_EQ(a->FindAddon(t)->Properties()->IndexOf("Note="), 1);
  EXPECT_EQ(a->GetValue(t, "Note", "none"), "none");
}

TEST(ElementFlags, LinesRecordsAndNames) {
  ReportWindow w("ReportWindow");
  TPropertyAddons* a = w.Loader->PropertyAddons();
  TQRBand* band = w.AddBand("DetailBand1", rbDetail);
  auto* t = w.AddText(band, "Text1", 0);
  a->SetValue(t, "Remark", "first\r\nsecond");
  EXPECT_EQ(a->FindAddon(t)->Properties()->Get(0), "Remark=first\\~nsecond");
  EXPECT_EQ(a->GetValue(t, "Remark"), "first\r\nsecond");
  a->FindAddon(t)->Properties()->Put(0, "Remark=a\\~Nb");
  EXPECT_EQ(a->GetValue(t, "Remark"), "a\r\nb");
  // The last key going frees the record.
  a->SetBool(t, "BlockMove", true);
  a->RemoveValue(t, "Remark");
  ASSERT_TRUE(a->FindAddon(t));
  a->SetBool(t, "BlockMove", false);
  EXPECT_FALSE(a->FindAddon(t));
  EXPECT_EQ(a->ComponentCount(), 0);
  // An unnamed element is named after its class first.
  auto* l1 = new TQRDesignLabel(w.Form);
  l1->SetName("Label1");
  auto* l = new TQRDesignLabel(w.Form);
  l->SetParent(band);
  a->SetBool(l, "BlockEdit", true);
  EXPECT_EQ(l->Name(), "Label2");
  // Freeing an element frees its record.
  a->SetInt(t, "GroupID", 3);
  EXPECT_EQ(a->ComponentCount(), 2);
  t->Free();
  EXPECT_EQ(a->ComponentCount(), 1);
  // While removals are ignored (writing), a freed element still leaves no dangling record.
  a->AutoRemove = false;
  l->Free();
  a->AutoRemove = true;
  a->RemoveUnresolved();
  EXPECT_EQ(a->ComponentCount(), 0);
}

TEST(ElementFlags, GroupIdThatIsNotANumberIsNoGroup) {
  ReportWindow w("ReportWindow");
  TPropertyAddons* a = w.Loader->PropertyAddons();
  auto* t = w.AddText(w.AddBand("DetailBand1", rbDetail), "Text1", 0);
  a->SetValue(t, "GroupID", "x7");
  EXPECT_EQ(a->GetInt(t, "GroupID"), 0);
  a->SetValue(t, "Width", "wide");
  try {
    a->GetInt(t, "Width");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'wide' is not a valid integer value");
  }
  a->SetInt(t, "GroupID", 4);
  EXPECT_EQ(a->GetValue(t, "GroupID"), "4");
  a->SetInt(t, "GroupID", 0);
  EXPECT_EQ(a->GetValue(t, "GroupID"), "");
}

struct Module : ::testing::Test {
  ReportWindow w{"ReportWindow"};
  TRuntimeDatamodule* m;
  TQuery* q;
  void SetUp() override {
    w.FillDatamodule();
    m = w.Loader->GetDatamodule(0);
    q = m->Find<TQuery>("Query1");
  }
};

TEST_F(Module, PromptLines) {
  m->AddParamPrompt(q, "MinTotal");
  m->AddParamPrompt(q, "FromDate");
  EXPECT_EQ(m->ParamPromptList()->Count(), 2);
  m->RemoveParamPrompt(q, "Nothing");
  EXPECT_EQ(m->ParamPromptList()->Count(), 2);
  EXPECT_TRUE(m->IsParamPrompted(q, "FromDate"));
  EXPECT_FALSE(m->IsParamPrompted(q, "fromdate"));
  m->ParamPromptList()->Add("Query10.X");
  m->RenameParamPromptDataset("Query1", "Sales");
  EXPECT_EQ(m->ParamPromptList()->Text(), "Sales.MinTotal\r\nSales.FromDate\r\nQuery10.X\r\n");
}

TEST_F(Module, RemovingADatasetTakesOnlyItsOwnLines) {
  auto* other = new TQuery(m);
  other->SetName("MyQuery1");
  m->AddParamPrompt(other, "A");
  m->AddParamPrompt(q, "FromDate");
  q->Free();
  EXPECT_EQ(m->ParamPromptList()->Text(), "MyQuery1.A\r\n");
  EXPECT_EQ(m->ExpressionSQL()->Count(), 0);
}

TEST_F(Module, ExpressionSqlLines) {
  TStringList sql;
  sql.SetText("SELECT *\r\nFROM X\r\nWHERE %%A%%");
  m->SetExpressionSQL(q, &sql);
  // Breaks between the lines only: three lines, two markers.
  EXPECT_EQ(m->ExpressionSQL()->Values("Query1"), "SELECT *\\~nFROM X\\~nWHERE %%A%%");
  String text;
  m->GetExpressionSQL(q, text);
  EXPECT_EQ(text, "SELECT *\r\nFROM X\r\nWHERE %%A%%");
  // Files of earlier versions marked the last line's break too; they read the same.
  m->ExpressionSQL()->SetText("Query1=SELECT *\\~nFROM X\\~nWHERE %%A%%\\~n");
  m->GetExpressionSQL(q, text);
  EXPECT_EQ(text, "SELECT *\r\nFROM X\r\nWHERE %%A%%");
  m->RenameExpressionSQL("Query1", "Sales");
  EXPECT_EQ(m->ExpressionSQL()->Names(0), "Sales");
  m->RenameExpressionSQL("Sales", "Query1");
  TStringList none;
  m->SetExpressionSQL(q, &none);
  m->GetExpressionSQL(q, text);
  EXPECT_EQ(text, q->SQL()->Text()) << "without a line the query's own SQL";
}

TEST_F(Module, InvalidPromptsGoBeforeTheNextPrompt) {
  auto intf = std::make_unique<TQRDesignBDEQueryInterface>(nullptr);
  intf->AfterConstruction();
  m->AddParamPrompt(q, "MinTotal");
  m->AddParamPrompt(q, "Gone");
  m->ParamPromptList()->Add("NoSuchSet.X");
  m->ParamPromptList()->Add("Table1.X");
  m->RemoveInvalidParamPrompts();
  EXPECT_EQ(m->ParamPromptList()->Text(), "Query1.MinTotal\r\n");
}

}  // namespace
