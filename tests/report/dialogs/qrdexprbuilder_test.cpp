// The designer's expression builder rules: line breaks, the function list, the field filter and
// item texts, inserted calls and the check's notice.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/classes.h"
#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexpr.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/engine/qrfunctions.h"

TEST(DesignerExprRules, LineBreaksBecomeOneBlankEach) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"1+1", "1+1"},
      {"A\r\nB", "A B"},
      {"A\rB", "A B"},
      {"A\nB", "A B"},
      {"A\n\rB", "A  B"},      // LF then a lone CR: two breaks
      {"A\r\n\r\nB", "A  B"},  // two CR LF pairs
      {"\r\nA\r", " A "},
      {"'x\ty'", "'x\ty'"},  // other control characters stay
  };
  for (const Case& c : cases) EXPECT_EQ(QRDRemoveLineBreaks(c.in), c.out) << c.in;
  // The engine's builder joins the lines without a separator, by the same rule.
  EXPECT_EQ(RemoveLineBreaks("A\r\nB\rC\nD"), "ABCD");
}

TEST(DesignerExprRules, FunctionListIsSortedAndLeavesOutColourConstants) {
  RegisterDesignerFunctions();
  auto names = [](int category) {
    std::vector<String> out;
    for (TQRLibraryEntry* e : QRDFunctionsOfCategory(category)) out.push_back(e->Name);
    return out;
  };
  auto has = [](const std::vector<String>& v, const char* n) { return std::find(v.begin(), v.end(), n) != v.end(); };
  std::vector<String> all = names(0), other = names(7);
  for (const auto* list : {&all, &other}) {
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end(),
                               [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }));
    EXPECT_FALSE(has(*list, "BLACK"));
    EXPECT_FALSE(has(*list, "YELLOW"));
  }
  EXPECT_TRUE(has(all, "PADLEFT"));
  EXPECT_TRUE(has(other, "NEWPAGE"));
  EXPECT_TRUE(has(other, "RGBCOLOR"));  // group 7, unlike the constants it goes with
  for (TQRLibraryEntry* e : QRDFunctionsOfCategory(7)) EXPECT_EQ(e->ArgumentTypes[0], '7') << e->Name;
  EXPECT_TRUE(names(QRDFirstHiddenGroup).empty());
  EXPECT_EQ(QRDFunctionGroup(""), -1);
  EXPECT_EQ(QRDFunctionGroup("x"), -1);
}

TEST(DesignerExprRules, CallTextsAndHeadings) {
  EXPECT_EQ(QRDFunctionCallText("PADLEFT", "7SN", {"'a'", "5"}), "PADLEFT('a', 5)");
  EXPECT_EQ(QRDFunctionCallText("NEWPAGE", "7", {}), "NEWPAGE");
  EXPECT_EQ(QRDFunctionCallText("COPY", "7SNN", {"", "1", ""}), "COPY(, 1, )");  // empty edits kept
  EXPECT_EQ(QRDParameterHeading(1, "PADLEFT(<S>,<Len>)"), "Enter 2. parameter for PADLEFT(<S>,<Len>)");
}

TEST(DesignerExprRules, ValidationDecidesByTheResultKind) {
  struct Case {
    TQREvResult r;
    const char* out;
  } cases[] = {
      {TQREvResult::Int(2), "There are no errors. The result is : 2"},
      {TQREvResult::Str(""), "There are no errors. The result is : "},
      {TQREvResult::Bool(false), "There are no errors. The result is : False"},
      {TQREvResult::Error("Bad token"), "ERROR: Bad token"},
      {TQREvResult::Error(""), "ERROR: "},
  };
  for (const Case& c : cases) EXPECT_EQ(QRValidationMessage(c.r), c.out) << c.out;
  EXPECT_EQ(QRDValidateExpression("1+\r\n1", nullptr), "There are no errors. The result is : 2");
  EXPECT_EQ(QRDValidateExpression("''", nullptr), "There are no errors. The result is : ");
  EXPECT_EQ(QRDValidateExpression("'a\r\nb'", nullptr), "There are no errors. The result is : a b");
  String bad = QRDValidateExpression("1 +", nullptr);
  EXPECT_EQ(bad.rfind("ERROR: ", 0), 0u);
  EXPECT_GT(bad.size(), String("ERROR: ").size());  // the evaluator's message follows
}

// A designer whose window holds one table with persistent fields.
class DesignerFieldsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form.reset(new TForm(nullptr));
    form->SetName("DesignWindow");
    designer = new TQRepDesigner(form.get());
    table = new TTable(form.get());
    table->SetName("tblInvoice");
    add("Inv_Number", "fInvNumber", "Invoice number");
    add("Inv_Date", "fInvDate", "");
    add("Inv_Secret", "__secret", "");
    add("Inv_Hidden", "fHidden", "")->SetVisible(false);
    add("Inv_Note", "fNote", "Inv_Note");
  }
  TField* add(const char* name, const char* component, const char* label) {
    auto* f = new TStringField(form.get());
    f->SetName(component);
    f->SetFieldName(name);
    f->SetDisplayLabel(label);
    f->SetDataSet(table);
    return f;
  }
  std::vector<String> items() {
    TStringList list;
    QRDListFields(designer, table, &list);
    std::vector<String> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
  }
  std::unique_ptr<TForm> form;
  TQRepDesigner* designer = nullptr;
  TTable* table = nullptr;
};

TEST_F(DesignerFieldsTest, ListsVisibleFieldsWithTheirLabels) {
  EXPECT_EQ(items(), (std::vector<String>{"Inv_Number  (Invoice number)", "Inv_Date", "Inv_Note"}));
  TStringList list;
  QRDListFields(designer, table, &list);
  auto* f = static_cast<TField*>(list.Objects(0));
  EXPECT_EQ(QRFieldText(table->Name(), f->FieldName()), "tblInvoice.Inv_Number");
  QRDListFields(designer, nullptr, &list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(DesignerFieldsTest, TheDesignersHandlerHasTheLastWord) {
  designer->OnShowDatafield = [](TField* f, bool& show) {
    if (f->FieldName() == "Inv_Date") show = false;
    if (f->FieldName() == "Inv_Hidden") show = true;
  };
  EXPECT_EQ(items(), (std::vector<String>{"Inv_Number  (Invoice number)", "Inv_Hidden", "Inv_Note"}));
}
