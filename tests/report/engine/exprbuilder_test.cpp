// The expression builder and the environment editor: their insertion, checking and editing
// rules without windows, and the windows driven as a user would.

#include <gtest/gtest.h>

#include "platform/forms/testdriver.h"
#include "report/engine/qrenveditor.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrexprbuilder.h"
#include "report/engine/qrfunctions.h"

namespace {

TEST(BuilderRules, LineBreaksGoAndNothingElse) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"A\r\nB", "AB"}, {"A\nB", "AB"}, {"A\rB", "AB"},   {"A\r\r\nB", "AB"},
               {"A\n\rB", "AB"}, {"\r", ""},      {"1 + 2", "1 + 2"}, {"'x'\r\n+ 'y'", "'x'+ 'y'"}};
  for (const Case& c : cases) EXPECT_EQ(RemoveLineBreaks(c.in), c.out) << c.in;
}

TEST(BuilderRules, CategoriesFilterByTheFirstDigitInLibraryOrder) {
  int all = int(QRFunctionsOfCategory(0).size());
  EXPECT_GT(all, 20);
  int sum = 0;
  for (int cat = 1; cat <= 7; ++cat) {
    auto list = QRFunctionsOfCategory(cat);
    sum += int(list.size());
    int last = -1;
    for (TQRLibraryEntry* e : list) {
      EXPECT_EQ(e->ArgumentTypes[0], char('0' + cat)) << e->Name;
      int at = QRFunctionLibrary()->IndexOf(e->Name);
      EXPECT_GT(at, last) << e->Name;
      last = at;
    }
  }
  EXPECT_EQ(sum, all);
  auto logic = QRFunctionsOfCategory(5);
  std::vector<String> names;
  for (TQRLibraryEntry* e : logic) names.push_back(e->Name);
  EXPECT_EQ(names[0], "IF");
  String syntax, help;
  QRSplitDescription("COPY(<X>, <St>,<Len>)|Part of a text | really", syntax, help);
  EXPECT_EQ(syntax, "COPY(<X>, <St>,<Len>)");
  EXPECT_EQ(help, "Part of a text | really");
  QRSplitDescription("NOBAR", syntax, help);
  EXPECT_EQ(syntax, "NOBAR");
  EXPECT_EQ(help, "");
}

TEST(BuilderRules, Insertion) {
  EXPECT_EQ(QRFunctionCallText("TRUE", "5", {}), "TRUE");
  EXPECT_EQ(QRFunctionCallText("COUNT", "3", {}), "COUNT");
  EXPECT_EQ(QRFunctionCallText("COPY", "7SNN", {"'abc'", "1", "A + B"}), "COPY('abc',1,A + B)");
  EXPECT_EQ(QRFunctionCallText("STR", "7N", {""}), "STR()");
  EXPECT_EQ(QROperatorText("+"), " + ");
  EXPECT_EQ(QROperatorText("Not"), " Not ");
  EXPECT_EQ(QRFieldText("Customer", "Cus_Name"), "Customer.Cus_Name");
  EXPECT_EQ(QRFieldText("Customer", ""), "");
  EXPECT_EQ(QRArgumentCount("7SNN"), 3);
  EXPECT_EQ(QRArgumentCount("5"), 0);
  EXPECT_EQ(QRArgumentLabel('B', 1), "Argument 1 - logical value");
  EXPECT_EQ(QRArgumentLabel('N', 2), "Argument 2 - numeric value");
  EXPECT_EQ(QRArgumentLabel('S', 3), "Argument 3 - text Value");
  EXPECT_EQ(QRArgumentLabel('V', 4), "Argument 4 - value");

  struct Case {
    const char* text;
    int start, length;
    const char* insert;
    const char* result;
    int caret;
  } cases[] = {
      {"", 0, 0, "A", "A", 1},
      {"A B", 1, 0, " + ", "A +  B", 4},
      {"A XX B", 2, 2, "Y", "A Y B", 3},
      {"Größe", 2, 1, "ö", "Größe", 3},  // counted in characters
      {"ab", 5, 3, "c", "abc", 3},       // past the end: appended
  };
  for (const Case& c : cases) {
    int caret = -1;
    EXPECT_EQ(QRInsertText(c.text, c.start, c.length, c.insert, caret), c.result) << c.text;
    EXPECT_EQ(caret, c.caret) << c.text;
  }
}

TEST(BuilderRules, ValidationDecidesByTheResultKind) {
  const String ok = "There are no errors. The result is : ";
  EXPECT_EQ(QRValidateExpression("''", nullptr, nullptr), ok);  // an empty string is no error
  EXPECT_EQ(QRValidateExpression("1 + 2", nullptr, nullptr), ok + "3");
  EXPECT_EQ(QRValidateExpression("'a' + 'b'", nullptr, nullptr), ok + "ab");
  EXPECT_EQ(QRValidateExpression("TRUE", nullptr, nullptr), ok + "True");
  EXPECT_EQ(QRValidateExpression("1 =\r\n 2", nullptr, nullptr), ok + "False");
  String err = QRValidateExpression("1 +", nullptr, nullptr);
  EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
  EXPECT_GT(err.size(), 7u);

  TQREvEnvironment env;
  env.AddFunction("Rate", "5");
  int globalCount = QRGlobalEnvironment()->PrepareCount;
  EXPECT_EQ(QRValidateExpression("RATE * 2", nullptr, &env), ok + "10");
  EXPECT_FALSE(env.Prepared());
  EXPECT_EQ(QRGlobalEnvironment()->PrepareCount, globalCount);
}

// ---------------------------------------------------------------- the builder window

class BuilderWindow : public ::testing::Test {
protected:
  void SetUp() override { Application->Initialize(); }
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

TQRExpressionBuilder* B(TCustomForm* f) { return static_cast<TQRExpressionBuilder*>(f); }

TEST_F(BuilderWindow, BuildsAnExpressionFromOperatorsAFunctionAndANestedBuilder) {
  String nestedTitle;
  script({
      // Function panel: COPY from "Other".
      [](TCustomForm* f, const String&) {
        PickItem(B(f)->Categories, "Other");
        PickItem(B(f)->AvailableFunc, "COPY");
        EXPECT_EQ(B(f)->FuncName->Caption(), "COPY(<X>, <St>,<Len>)");
        ClickControl(B(f)->FunctionOKBtn);
      },
      // Parameter panel: three argument rows; the first built in a nested builder.
      [&](TCustomForm* f, const String&) {
        ASSERT_EQ(B(f)->ArgumentEdits.size(), 3u);
        EXPECT_EQ(B(f)->FuncParamSB->VertScrollBar()->Range(), 120);
        B(f)->ArgumentEdits[1]->SetText("2");
        B(f)->ArgumentEdits[2]->SetText("3");
        TButton* dots = nullptr;
        for (TControl* c : B(f)->FuncParamSB->ControlList())
          if (c->Caption() == "..." && !dots) dots = static_cast<TButton*>(c);
        ASSERT_TRUE(dots);
        ClickControl(dots);
        EXPECT_EQ(B(f)->ArgumentEdits[0]->Text(), "NAME");
        ClickControl(B(f)->FuncParamOkBtn);
      },
      // The nested builder, waiting over its parent.
      [&](TCustomForm* f, const String& panel) {
        EXPECT_EQ(panel, "MainPage");
        nestedTitle = B(f)->Heading->Caption();
        B(f)->Edit->SetText("NAME");
        ClickControl(B(f)->OK);
      },
  });
  String expr = "old";
  TUiScript ui;
  ui.AnswerModal("TQRExpressionBuilder", [](TCustomForm& f) {
    TQRExpressionBuilder* b = B(&f);
    EXPECT_EQ(b->Edit->SelText(), "old");
    b->Edit->SetText("A");
    b->Edit->SetSelStart(1);
    ClickControl(b->AddPlus);
    ClickControl(b->InsertFunctionBtn);
    ClickControl(b->OK);
  });
  EXPECT_TRUE(ShowExpressionBuilder("", expr, nullptr, nullptr, nullptr));
  EXPECT_EQ(expr, "A + COPY(NAME,2,3)");
  EXPECT_EQ(nestedTitle, "Enter 1. parameter for COPY");
  EXPECT_EQ(panels, (std::vector<String>{"FunctionPage", "FuncParamsPage", "MainPage"}));
  EXPECT_EQ(ui.Messages(), std::vector<String>{});
}

TEST_F(BuilderWindow, CancelsLeaveNothing) {
  // A function without arguments goes in bare; a cancelled panel inserts nothing.
  script({[](TCustomForm* f, const String&) {
            PickItem(B(f)->AvailableFunc, "TRUE");
            ClickControl(B(f)->FunctionOKBtn);
          },
          [](TCustomForm* f, const String&) { ClickControl(B(f)->VariableCancelBtn); }});
  String expr = "X";
  TUiScript ui;
  ui.AnswerModal("TQRExpressionBuilder", [](TCustomForm& f) {
    TQRExpressionBuilder* b = B(&f);
    ClickControl(b->Clear);
    ClickControl(b->InsertFunctionBtn);
    ClickControl(b->InsertVariableBtn);
    EXPECT_EQ(b->Edit->Text(), "TRUE");
    ClickControl(b->Cancel);
  });
  EXPECT_FALSE(ShowExpressionBuilder("Title", expr, nullptr, nullptr, nullptr));
  EXPECT_EQ(expr, "");

  // Closing the window cancels what waits and the builder as a whole.
  script({[](TCustomForm* f, const String&) { f->Close(); }});
  expr = "Y";
  ui.AnswerModal("TQRExpressionBuilder", [](TCustomForm& f) {
    ClickControl(B(&f)->InsertDataFieldBtn);
    EXPECT_EQ(B(&f)->DataFieldResult, 2);
  });
  EXPECT_FALSE(ShowExpressionBuilder("", expr, nullptr, nullptr, nullptr));
  EXPECT_EQ(expr, "");
}

TEST_F(BuilderWindow, ValidateShowsTheNotice) {
  TUiScript ui;
  ui.AnswerModal("TQRExpressionBuilder", [](TCustomForm& f) {
    B(&f)->Edit->SetText("''");
    ClickControl(B(&f)->ValidateBtn);
    B(&f)->Edit->SetText("1 +");
    ClickControl(B(&f)->ValidateBtn);
  });
  String expr;
  ShowExpressionBuilder("", expr, nullptr, nullptr, nullptr);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0], "There are no errors. The result is : ");
  EXPECT_EQ(ui.Messages()[1].rfind("ERROR: ", 0), 0u);
}

// ---------------------------------------------------------------- the environment editor

TEST(EnvironmentRules, RenameExpressionAndDelete) {
  TQREvEnvironment env;
  env.AddFunction("total", "1");
  env.AddFunction("NET", "2");
  env.AddFunction("Total", "3");  // exists in another case: nothing changes
  ASSERT_EQ(env.Count(), 2);
  EXPECT_EQ(env.FindVariable("TOTAL")->Expression, "1");

  String error;
  EXPECT_FALSE(QRRenameVariable(&env, 1, "Total", error));
  EXPECT_EQ(env.Strings(1), "NET");
  EXPECT_NE(error, "");
  EXPECT_TRUE(QRRenameVariable(&env, 1, "gross", error));
  EXPECT_EQ(env.Strings(1), "GROSS");
  EXPECT_TRUE(QRRenameVariable(&env, 1, "Gross", error));  // itself

  env.Prepare();
  EXPECT_FALSE(QRSetVariableExpression(&env, 0, "99"));
  EXPECT_FALSE(QRDeleteVariable(&env, 0));
  EXPECT_EQ(env.EvaluateVariable("TOTAL").IntResult, 1);
  env.Unprepare();
  EXPECT_TRUE(QRSetVariableExpression(&env, 0, "GROSS + 40"));
  EXPECT_EQ(env.EvaluateVariable("TOTAL").IntResult, 42);
  EXPECT_TRUE(QRDeleteVariable(&env, 1));
  EXPECT_EQ(env.Count(), 1);
  EXPECT_FALSE(QRDeleteVariable(&env, 5));
}

class EditorWindow : public BuilderWindow {};

TQREnvironmentEditor* E(TCustomForm* f) { return static_cast<TQREnvironmentEditor*>(f); }

TEST_F(EditorWindow, WithoutALocalEnvironmentOnlyTheGlobalOneShows) {
  TUiScript ui;
  int rows = 0;
  bool localEnabled = true, globalChecked = false;
  ui.AnswerModal("TQREnvironmentEditor", [&](TCustomForm& f) {
    EXPECT_EQ(f.Caption(), "User Defined Functions Edtor");
    localEnabled = E(&f)->LocalCB->Enabled();
    globalChecked = E(&f)->GlobalCB->Checked();
    rows = E(&f)->UDFGrid->RowCount();
    EXPECT_EQ(E(&f)->UDFGrid->Cells(0, 0), "Name");
    EXPECT_EQ(E(&f)->UDFGrid->Cells(0, 1), QRGlobalEnvironment()->Strings(0));
    ClickControl(E(&f)->VariableOKBtn);
  });
  EditQREnvironment(nullptr, true);
  EXPECT_FALSE(localEnabled);
  EXPECT_TRUE(globalChecked);
  EXPECT_EQ(rows, QRGlobalEnvironment()->Count() + 1);
}

TEST_F(EditorWindow, AddRenameEditAndDelete) {
  TQREvEnvironment env;
  env.AddFunction("NET", "100");
  script({[](TCustomForm* f, const String& panel) {
            EXPECT_EQ(panel, "NewEntryGB");
            EXPECT_FALSE(E(f)->AddBtn->Visible());
            E(f)->Name->SetText("gross");
            E(f)->Expression->SetText("NET * 1.2");
            ClickControl(E(f)->NewOKBtn);
          },
          [](TCustomForm* f, const String&) {  // adding NET again: nothing changes
            E(f)->Name->SetText("net");
            E(f)->Expression->SetText("0");
            ClickControl(E(f)->NewOKBtn);
          },
          [](TCustomForm* f, const String& panel) {  // the builder opened by Edit, over the editor
            EXPECT_EQ(panel, "MainPage");
            EXPECT_EQ(B(f)->Heading->Caption(), "GROSS");
            B(f)->Edit->SetText("NET * 2");
            ClickControl(B(f)->OK);
          }});
  TUiScript ui;
  ui.AnswerModal("TQREnvironmentEditor", [&](TCustomForm& f) {
    TQREnvironmentEditor* e = E(&f);
    EXPECT_TRUE(e->LocalCB->Checked());
    EXPECT_FALSE(e->GlobalCB->Enabled());
    ClickControl(e->AddBtn);
    EXPECT_TRUE(e->AddBtn->Visible());
    ClickControl(e->AddBtn);
    ASSERT_EQ(e->UDFGrid->RowCount(), 3);
    EXPECT_EQ(e->UDFGrid->Cells(0, 2), "GROSS");
    EXPECT_EQ(e->UDFGrid->Cells(1, 1), "100");

    // Renaming GROSS onto NET is refused with a notice; the old name comes back.
    e->UDFGridSetEditText(e->UDFGrid, 0, 2, "net");
    EXPECT_EQ(e->UDFGrid->Cells(0, 2), "GROSS");
    EXPECT_EQ(env.Strings(1), "GROSS");
    e->UDFGridSetEditText(e->UDFGrid, 0, 2, "Brutto");
    EXPECT_EQ(env.Strings(1), "BRUTTO");
    e->UDFGridSetEditText(e->UDFGrid, 0, 2, "GROSS");

    // An expression edit while a run has the environment prepared is turned back.
    env.Prepare();
    e->UDFGridSetEditText(e->UDFGrid, 1, 1, "7");
    EXPECT_EQ(e->UDFGrid->Cells(1, 1), "100");
    env.Unprepare();

    e->UDFGrid->SetRow(2);
    ClickControl(e->EditBtn);
    EXPECT_EQ(e->UDFGrid->Cells(1, 2), "NET * 2");

    e->UDFGrid->SetRow(1);
    ClickControl(e->DeleteBtn);
    EXPECT_EQ(e->UDFGrid->Cells(0, 1), "GROSS");
    ClickControl(e->VariableOKBtn);
  });
  EditQREnvironment(&env, false);
  ASSERT_EQ(env.Count(), 1);
  EXPECT_EQ(env.Strings(0), "GROSS");
  EXPECT_EQ(env.EvaluateVariable("GROSS").Kind, resError);  // NET is gone
  EXPECT_EQ(env.FindVariable("GROSS")->Expression, "NET * 2");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("NET"), String::npos);
}

}  // namespace

#include "tests/report/engine/run_support.h"

namespace {

// The data field panel lists the datasets of the owner and inserts "Dataset.Field"; the check
// reads the dataset's current record.
TEST_F(ReportRun, BuilderInsertsADataFieldAndChecksAgainstIt) {
  FillItems(2);
  TComponent* owner = new TComponent(nullptr);
  owned_.push_back(owner);
  Query("SELECT * FROM Items ORDER BY id", owner, "Items");
  SetQRDialogWaitHook([](TCustomForm* f, const String& panel) {
    EXPECT_EQ(panel, "DataFieldPage");
    EXPECT_EQ(B(f)->AvailableDatasets->Items()->Count(), 1);
    EXPECT_EQ(B(f)->AvailableDatasets->ItemIndex(), 0);
    PickItem(B(f)->AvailableFields, "amount");
    ClickControl(B(f)->DataFieldOKBtn);
  });
  String expr;
  TUiScript ui;
  ui.AnswerModal("TQRExpressionBuilder", [](TCustomForm& f) {
    ClickControl(B(&f)->InsertDataFieldBtn);
    ClickControl(B(&f)->ValidateBtn);
    ClickControl(B(&f)->OK);
  });
  EXPECT_TRUE(ShowExpressionBuilder("", expr, owner, nullptr, nullptr));
  SetQRDialogWaitHook(nullptr);
  EXPECT_EQ(expr, "Items.amount");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "There are no errors. The result is : 1.5");
}

}  // namespace
