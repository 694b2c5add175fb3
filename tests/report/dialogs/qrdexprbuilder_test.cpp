// The designer's expression builder rules: line breaks, the function list, the field filter and
// item texts, inserted calls and the check's notice.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/classes.h"
#include "platform/data/dbtables.h"
#include "platform/data/datasource.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexpr.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/engine/qrfunctions.h"
#include "tests/support/designwindow.h"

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
    win.Open();
    designer->DatabaseOwner = form;
    table = new TTable(form);
    table->SetName("tblInvoice");
    auto* source = new TDataSource(form);
    source->SetName("dsInvoice");
    source->SetDataSet(table);
    add("Inv_Number", "fInvNumber", "Invoice number");
    add("Inv_Date", "fInvDate", "");
    add("Inv_Secret", "__secret", "");
    add("Inv_Hidden", "fHidden", "")->SetVisible(false);
    add("Inv_Note", "fNote", "Inv_Note");
  }
  TField* add(const char* name, const char* component, const char* label) {
    auto* f = new TStringField(form);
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
  DesignWindow win;
  TForm*& form = win.Form;
  TQRepDesigner*& designer = win.Designer;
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

TEST_F(DesignerFieldsTest, ReportDatasetsAreListedInOrder) {
  auto* second = new TTable(form);
  second->SetName("tblCustomer");
  auto* name = new TStringField(form);
  name->SetFieldName("Cus_Name");
  name->SetDataSet(second);
  (new TDataSource(form))->SetDataSet(second);
  (new TDataSource(form))->SetDataSet(nullptr);  // no dataset: nothing to list
  TStringList list;
  QRDListDataSets(designer, &list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), "tblInvoice");
  EXPECT_EQ(list.Objects(0), table);
  EXPECT_EQ(list.Strings(1), "tblCustomer");
}

// ---------------------------------------------------------------- the window

class DesignerBuilderWindow : public DesignerFieldsTest {
protected:
  void SetUp() override {
    Application->Initialize();
    DesignerFieldsTest::SetUp();
  }
  void TearDown() override { SetQRDialogWaitHook(nullptr); }
  // Answers each panel the builder waits on with the next action; an action left out cancels.
  void script(std::vector<std::function<void(TCustomForm*, const String&)>> acts) {
    auto queue = std::make_shared<std::vector<std::function<void(TCustomForm*, const String&)>>>(std::move(acts));
    SetQRDialogWaitHook([queue, this](TCustomForm* f, const String& panel) {
      panels.push_back(panel);
      if (queue->empty()) return;
      auto act = queue->front();
      queue->erase(queue->begin());
      act(f, panel);
    });
  }
  std::vector<String> panels;
};

TQRDExpressionBuilder* B(TCustomForm* f) { return static_cast<TQRDExpressionBuilder*>(f); }

TEST_F(DesignerBuilderWindow, BuildsFromAFieldAFunctionAndANestedBuilder) {
  RegisterDesignerFunctions();
  String nestedHeading;
  script({
      [](TCustomForm* f, const String&) {
        EXPECT_EQ(B(f)->AvailableDatasets->Items()->Strings(0), "tblInvoice");
        PickItem(B(f)->AvailableFields, "Inv_Number  (Invoice number)");
        ClickControl(B(f)->DataFieldOKBtn);
      },
      [](TCustomForm* f, const String&) {
        PickItem(B(f)->Categories, "Other");
        PickItem(B(f)->AvailableFunc, "PADLEFT");
        ClickControl(B(f)->FunctionOKBtn);
      },
      [&](TCustomForm* f, const String&) {
        ASSERT_EQ(B(f)->ArgumentEdits.size(), 2u);
        B(f)->ArgumentEdits[1]->SetText("5");
        TButton* dots = nullptr;
        for (TControl* c : B(f)->FuncParamSB->ControlList())
          if (c->Caption() == "..." && !dots) dots = static_cast<TButton*>(c);
        ASSERT_TRUE(dots);
        ClickControl(dots);
        EXPECT_EQ(B(f)->ArgumentEdits[0]->Text(), "'a b'");
        ClickControl(B(f)->FuncParamOkBtn);
      },
      // The nested builder, of the designer's kind, returning into its parent.
      [&](TCustomForm* f, const String& panel) {
        EXPECT_EQ(panel, "MainPage");
        EXPECT_EQ(f->ClassName(), "TQRDExpressionBuilder");
        nestedHeading = B(f)->Heading->Caption();
        B(f)->Edit->SetText("'a\r\nb'");
        ClickControl(B(f)->OK);
      },
  });
  String expr = "old";
  TUiScript ui;
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    TQRDExpressionBuilder* b = B(&f);
    EXPECT_EQ(b->Edit->SelText(), "old");
    ClickControl(b->Clear);
    ClickControl(b->InsertDataFieldBtn);
    ClickControl(b->AddPlus);
    ClickControl(b->InsertFunctionBtn);
    EXPECT_EQ(b->Edit->Text(), "tblInvoice.Inv_Number + PADLEFT('a b', 5)");
    ClickControl(b->Cancel);
  });
  EXPECT_FALSE(ExecuteExpressionBuilder("", expr, designer, nullptr, nullptr));
  EXPECT_EQ(expr, "");
  EXPECT_EQ(nestedHeading, "Enter 1. parameter for PADLEFT(<S>,<Len>)");
  EXPECT_EQ(panels, (std::vector<String>{"DataFieldPage", "FunctionPage", "FuncParamsPage", "MainPage"}));

  // OK on an unchanged expression gives it back with its line breaks as blanks.
  SetQRDialogWaitHook(nullptr);
  expr = "1 +\r\n1";
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    EXPECT_EQ(B(&f)->Heading->Caption(), "Sum");
    ClickControl(B(&f)->OK);
  });
  EXPECT_TRUE(ExecuteExpressionBuilder("Sum", expr, designer, nullptr, nullptr));
  EXPECT_EQ(expr, "1 + 1");
}

// The logical operators go in as the expression reader writes them, the others as their
// captions between blanks; each page's controls sit in a captioned group.
TEST_F(DesignerBuilderWindow, OperatorButtonsAndGroups) {
  String expr = "a";
  TUiScript ui;
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    TQRDExpressionBuilder* b = B(&f);
    b->Edit->SetSelStart(1);
    for (TButton* op : {b->AddNot, b->AddAnd, b->AddOr, b->AddLessEqual}) ClickControl(op);
    EXPECT_EQ(b->Edit->Text(), "a not  and  or  <= ");
    const std::pair<TGroupBox*, const char*> groups[] = {
        {b->InsertGroupBox, "Insert at cursor position"},      {b->DatafieldGB, "Insert database field in expression"},
        {b->FunctionGroupBox, "Select function"},              {b->ParameterGroupBox, "Enter parameters for function"},
        {b->SelectVariableGroupBox, "Select variable"}};
    for (auto [group, caption] : groups) EXPECT_EQ(group->Caption(), caption);
    EXPECT_EQ(b->AddOr->Parent(), b->InsertGroupBox);
    EXPECT_EQ(b->AvailableFields->Parent(), b->DatafieldGB);
    ClickControl(b->OK);
  });
  EXPECT_TRUE(ExecuteExpressionBuilder("", expr, designer, nullptr, nullptr));
  EXPECT_EQ(expr, "a not  and  or  <= ");
}

TEST_F(DesignerBuilderWindow, CancelledPagesInsertNothingAndClosingEndsTheWait) {
  script({[](TCustomForm* f, const String&) { ClickControl(B(f)->FunctionCancelBtn); },
          [](TCustomForm* f, const String&) {
            PickItem(B(f)->AvailableFunc, "PADLEFT");
            ClickControl(B(f)->FunctionOKBtn);
          },
          [](TCustomForm* f, const String&) { ClickControl(B(f)->FuncArgCancelBtn); },
          [](TCustomForm* f, const String&) { f->Close(); }});
  String expr = "X";
  TUiScript ui;
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    ClickControl(B(&f)->InsertFunctionBtn);
    ClickControl(B(&f)->InsertFunctionBtn);
    EXPECT_EQ(B(&f)->Edit->Text(), "X");
    ClickControl(B(&f)->InsertDataFieldBtn);
    EXPECT_EQ(B(&f)->DataFieldResult, 2);
    EXPECT_EQ(B(&f)->Edit->Text(), "X");
  });
  EXPECT_FALSE(ExecuteExpressionBuilder("", expr, designer, nullptr, nullptr));
  EXPECT_EQ(expr, "");
}

TEST_F(DesignerBuilderWindow, EscapeCancelsThePageInFrontThenTheBuilder) {
  int answer = -1;
  script({[&](TCustomForm* f, const String&) {
    PressKey(f, VK_ESCAPE);
    answer = B(f)->VariableResult;  // set by the key, not by the wait running out
  }});
  String expr = "X";
  TUiScript ui;
  bool stillUp = false;
  int closedWith = -1;
  ui.AnswerModal("TQRDExpressionBuilder", [&](TCustomForm& f) {
    ClickControl(B(&f)->InsertVariableBtn);
    stillUp = B(&f)->MainPage->Visible() && f.ModalResult() == mrNone;
    PressKey(&f, VK_ESCAPE);
    closedWith = f.ModalResult();
  });
  EXPECT_FALSE(ExecuteExpressionBuilder("", expr, designer, nullptr, nullptr));
  EXPECT_EQ(answer, 2);
  EXPECT_TRUE(stillUp);
  EXPECT_EQ(closedWith, mrCancel);
  EXPECT_EQ(expr, "");
}

TEST_F(DesignerBuilderWindow, ValidatingAMessageFunctionShowsItsBoxFirst) {
  RegisterDesignerFunctions();
  TUiScript ui;
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    B(&f)->Edit->SetText("OKBOX('Checked')");
    ClickControl(B(&f)->ValidateBtn);
  });
  String expr;
  ExecuteExpressionBuilder("", expr, designer, nullptr, nullptr);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0], "Checked");
  EXPECT_EQ(ui.Messages()[1].rfind("There are no errors. The result is : ", 0), 0u);
}

TEST_F(DesignerBuilderWindow, ValidateShowsTheNoticeByKind) {
  TUiScript ui;
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    for (const char* e : {"''", "1 +", "2 *\r\n3"}) {
      B(&f)->Edit->SetText(e);
      ClickControl(B(&f)->ValidateBtn);
    }
  });
  String expr;
  ExecuteExpressionBuilder("", expr, designer, nullptr, nullptr);
  ASSERT_EQ(ui.Messages().size(), 3u);
  EXPECT_EQ(ui.Messages()[0], "There are no errors. The result is : ");
  EXPECT_EQ(ui.Messages()[1].rfind("ERROR: ", 0), 0u);
  EXPECT_EQ(ui.Messages()[2], "There are no errors. The result is : 6");
}
