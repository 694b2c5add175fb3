// Extra functions that find the report, its elements and its datasets by name: outside a run
// (as the designer validates them) and while a report prints.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/forms/controls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/runtimeloader.h"
#include "report/dialogs/qrdexpr.h"
#include "report/engine/qrshapes.h"
#include "tests/report/designer/design_support.h"
#include "tests/report/dialogs/dialogs_support.h"

// "UI" or "worker": the thread an expression is evaluated on.
class TQREvThreadProbe : public TQREvElementFunction {
  QM_CLASS(TQREvThreadProbe, TQREvElementFunction)
public:
  TQREvThreadProbe() = default;
  void Calculate(TQREvResult& result) override { result = TQREvResult::Str(IsMainThread() ? "UI" : "worker"); }
};
QM_DEFINE_CLASS(TQREvThreadProbe) {}

// A modal preview that returns at once, so the caller goes on to wait for the run's thread.
class TImpatientPreview : public TQRPreviewInterface {
  QM_CLASS(TImpatientPreview, TQRPreviewInterface)
public:
  explicit TImpatientPreview(TComponent* owner) : TQRPreviewInterface(owner) {}
  TComponent* Show(TQRPrinter*) override { return nullptr; }
  TComponent* ShowModal(TQRPrinter*) override { return nullptr; }
};
QM_DEFINE_CLASS(TImpatientPreview) {}

namespace {

class ReportFunctions : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    RegisterDesignerFunctions();
    NewWindow();
    Title = AddBand<TQRDesignBand>(rbTitle, 80, "Title");
    Label = AddElement<TQRDesignLabel>(Title, "QRLabel1", 0);
    Label->SetCaption("Hello");
    Expr = AddElement<TQRDesignExpr>(Title, "QRExpr1", 400);
    Expr->SetExpression("1+1");
    Shape = AddElement<TQRDesignShape>(Title, "Shape1", 800);
    Memo = AddElement<TQRDesignMemo>(Title, "QRMemo1", 1200);
    DBText = AddElement<TQRDesignDBText>(Title, "DBText1", 1600);
    DBText->SetDataField("name");
    Child = AddBand<TQRDesignChildBand>(rbChild, 40, "Child1");
    Group = AddBand<TQRDesignGroup>(rbGroupHeader, 40, "Group1");
  }
  void SetFlag(TComponent* c, const char* flag) { Loader->PropertyAddons()->SetBool(c, flag, true); }

  TQRDesignBand* Title = nullptr;
  TQRDesignLabel* Label = nullptr;
  TQRDesignExpr* Expr = nullptr;
  TQRDesignShape* Shape = nullptr;
  TQRDesignMemo* Memo = nullptr;
  TQRDesignDBText* DBText = nullptr;
  TQRDesignChildBand* Child = nullptr;
  TQRDesignGroup* Group = nullptr;
};

}  // namespace

// VAR and PRINTDATE answer from the dialog component running the report: two components that run
// the same file at once each give their own.
TEST_F(ReportFunctions, VarAndPrintDateComeFromTheRunningReportsDialog) {
  Expr->SetExpression("VAR(3) + '/' + VAR('total') + '/' + PRINTDATE");
  String file = SaveFile("vars.QR2");
  CloseWindow();
  ScopedTestPreview preview;
  TForm* owner = new TForm(nullptr);
  auto freeOwner = ScopeExit([owner] { owner->Free(); });
  for (const char* day : {"first day", "second day"}) {
    auto* dialog = new TReportPrinterDialog(owner);
    dialog->PrintDateText = day;
    dialog->OnGetVariable = [day](int index, const String& name, String& value) {
      value = IntToStr(index) + name + "@" + day;
    };
    ASSERT_TRUE(dialog->Preview(file)) << dialog->LastError();
  }
  SettlePreviews();
  ASSERT_EQ(Previews().Shown.size(), 2u);
  const std::string expected[] = {"3@first day/9999total@first day/first day",
                                  "3@second day/9999total@second day/second day"};
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string> texts = Joined(Previews().Shown[size_t(i)]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected[i]), texts.end()) << expected[i];
  }
}

TEST_F(ReportFunctions, ElementsAreFoundByNameIgnoringCase) {
  Child->PagePrints = 3;
  ExpectFunctionTable({
      {"ELEMENTEXISTS('QRLabel1')", "B:true"},
      {"ELEMENTEXISTS('qrlabel1')", "B:true"},
      {"ELEMENTEXISTS('Title')", "B:true"},
      {"ELEMENTEXISTS('Nothing')", "B:false"},
      {"ELEMENTEXISTS(1)", "E:"},
      {"PROPEXISTS('QRLabel1', 'caption')", "B:true"},
      {"PROPEXISTS('QRLabel1', 'Nothing')", "B:false"},
      {"PROPEXISTS('Nothing', 'Caption')", "B:false"},
      {"GETCAPTION('QRLabel1')", "S:Hello"},
      {"GETCAPTION('Nothing')", "E:"},
      {"GETSTRPROP('QRLabel1', 'Caption')", "S:Hello"},
      {"GETBOOLPROP('QRLabel1', 'Enabled')", "B:true"},
      {"GETINTPROP('QRLabel1', 'Nothing')", "I:0"},
      {"GETFLOATPROP('QRLabel1', 'Nothing')", "F:0"},
      {"GETSTRPROP('Nothing', 'Caption')", "E:"},
      {"PAGEPRINTS('Child1')", "I:3"},
      {"PAGEPRINTS('Group1')", "I:0"},
      {"PAGEPRINTS('Nothing')", "E:"},
      {"GROUPPRINTED('Group1')", "B:false"},
      {"GROUPPRINTED('Title')", "E:"},
      {"RESETEXPR('QRLabel1')", "S:"},
      {"RESETEXPR(1)", "S:"},
      // Outside a run the report's own values are read.
      {"PAGENUMBER", "I:0"},
      {"VERTPRINTPOS", "I:-1"},
      {"PAGENUMBER(1)", "E:"},
      {"VERTPRINTPOS(1)", "E:"},
      {"NEWPAGE(1)", "E:"},
      {"PIXELS(100)", "I:38"},
      {"PIXELS(100.0)", "I:38"},
      {"PIXELS('100')", "E:"},
      {"PIXELS(99999999999999999999.0)", "E:"},
      {"PIXELS(-99999999999999999999.0)", "E:"},
  });
}

TEST_F(ReportFunctions, SetFunctionsWriteElementsUnlessBlocked) {
  ExpectFunctionTable({
      {"SETBOOLPROP('QRLabel1', 'BlockEdit', TRUE)", "E:"},
      {"SETBOOLPROP('QRLabel1', 'blockmove', TRUE)", "E:"},
      {"SETBOOLPROP('QRLabel1', 'Enabled', FALSE)", "B:false"},
      {"SETINTPROP('QRLabel1', 'Color', 255)", "I:255"},
      {"SETINTPROP('QRLabel1', 'Color', 1.5)", "E:"},
      {"SETFLOATPROP('QRLabel1', 'Nothing', 5)", "E:"},
      {"SETFLOATPROP('QRLabel1', 'Nothing', 5.0)", "F:5"},
      {"SETSTRPROP('QRMemo1', 'Lines', 'a')", "S:a"},
      {"SETSTRPROP('QRLabel1', 'Caption', 'Changed')", "S:Changed"},
      {"SETSTRPROP('Nothing', 'Caption', 'x')", "E:"},
      {"SETSTRPROP('DBText1', 'DataField', 'amount')", "S:amount"},
  });
  EXPECT_FALSE(Label->Enabled());
  EXPECT_EQ(int(Label->Color()), 255);
  EXPECT_EQ(Label->Caption(), "Changed");
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ((*Memo->Lines())[0], "a");
  EXPECT_EQ(Eval("SETSTRPROP('QRMemo1', 'lines', 'x' + CHR(13) + CHR(10) + 'y')"), "S:x\r\ny");
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(DBText->DataField(), "amount");

  SetFlag(DBText, "BlockChange");
  EXPECT_EQ(Eval("SETSTRPROP('DBText1', 'DataField', 'grp')"), "E:");
  EXPECT_EQ(DBText->DataField(), "amount");
  EXPECT_EQ(Eval("SETSTRPROP('DBText1', 'Caption', 'c')"), "S:c");
  SetFlag(Label, "BlockEdit");
  EXPECT_EQ(Eval("SETSTRPROP('QRLabel1', 'Caption', 'Again')"), "E:");
  EXPECT_EQ(Eval("SETBOOLPROP('QRLabel1', 'Enabled', TRUE)"), "E:");
  EXPECT_EQ(Label->Caption(), "Changed");
  EXPECT_FALSE(Label->Enabled());
}

TEST_F(ReportFunctions, ColoursAndFonts) {
  ExpectFunctionTable({
      {"SETCOLOR('Shape1', RED)", "B:true"},
      {"SETFONTCOLOR('Shape1', BLUE)", "B:true"},
      {"SETCOLOR('QRLabel1', LIME)", "B:true"},
      {"SETFONTCOLOR('QRLabel1', NAVY)", "B:true"},
      {"SETFONTCOLOR('Title', NAVY)", "B:false"},
      {"SETFONTCOLOR('Nothing', NAVY)", "E:"},
      {"SETCOLOR('Nothing', RED)", "E:"},
      {"SETFONTSIZE('Nothing', 12)", "B:false"},
      {"SETFONTSIZE('QRLabel1', 14)", "B:true"},
      {"SETFONT('QRLabel1', 'Courier New')", "B:true"},
      {"SETFONTSTYLE('QRLabel1', TRUE, FALSE, TRUE, FALSE)", "B:true"},
      {"SETFONTSTYLE('QRLabel1', TRUE, FALSE, TRUE)", "E:"},
  });
  EXPECT_EQ(int(Shape->Brush()->Color()), 0x0000FF);
  EXPECT_EQ(int(Shape->Pen()->Color()), 0xFF0000);
  EXPECT_EQ(int(Label->Color()), 0x00FF00);
  EXPECT_EQ(int(Label->Font()->Color()), 0x800000);
  EXPECT_EQ(Label->Font()->Size(), 14);
  EXPECT_EQ(Label->Font()->Name(), "Courier New");
  EXPECT_TRUE(Label->Font()->Style() == (TFontStyles{fsBold, fsUnderline}));
}

TEST_F(ReportFunctions, CounterCountsEachOccurrenceUntilReset) {
  TQREvaluator ev;
  ev.Prepare("COUNTER * 10 + COUNTER");
  EXPECT_EQ(Dump(ev.Value()), "I:11");
  EXPECT_EQ(Dump(ev.Value()), "I:22");
  EXPECT_EQ(Dump(ev.Value()), "I:33");
  ev.Reset();
  EXPECT_EQ(Dump(ev.Value()), "I:11");
  ev.Unprepare();
}

TEST_F(ReportFunctions, DataFunctionsFindTheDatasetByName) {
  FillItems(3);
  Query->Open();
  ExpectFunctionTable({
      {"RECORDCOUNT('Query1')", "I:3"},
      {"RECORDCOUNT('Nothing')", "E:"},
      {"EOF('Query1')", "B:false"},
      {"ISNULL('Query1', 'name')", "B:false"},
      {"ISNULL('Query1', 'nothing')", "E:"},
      {"ISEMPTY('Query1', 'pic')", "B:true"},
      {"ISEMPTY('Query1', 'name')", "B:false"},
      {"QUERYPARAM('Query1', 'MinAmount')", "S:0"},
      {"QUERYPARAM('Query1', 'Nothing')", "E:(Error in expression)"},
      {"QUERYPARAM('Nothing', 'MinAmount')", "E:(Error in expression)"},
  });
  EXPECT_EQ(Eval("FIELDLEN('Query1', 'name')"), "I:" + IntToStr(Query->FieldByName("name")->Size()));
  Query->Last();
  Query->Next();
  EXPECT_EQ(Eval("EOF('Query1')"), "B:true");
}

TEST_F(ReportFunctions, MemoLinesCountFromOne) {
  Exec("CREATE TABLE Notes (id INTEGER, info MEMO, title VARCHAR(10))");
  Exec("INSERT INTO Notes VALUES (1, 'first' || char(13) || char(10) || 'second' || char(10) || 'third', 'T')");
  auto* notes = new TQuery(Loader->GetDatamodule(0));
  notes->SetName("Notes");
  notes->SetDatabaseName("DesignRun");
  notes->SQL()->SetText("SELECT * FROM Notes");
  notes->Open();
  ASSERT_TRUE(notes->FieldByName("info")->Is<TMemoField>());
  ExpectFunctionTable({
      {"MEMOLINE('Notes', 'info', 1)", "S:first"},
      {"MEMOLINE('Notes', 'info', 3)", "S:third"},
      {"MEMOLINE('Notes', 'info', 4)", "S:"},
      {"MEMOLINE('Notes', 'info', 0)", "S:"},
      {"MEMOLINE('Notes', 'info', 1.0)", "E:"},
      {"MEMOLINE('Notes', 'id', 1)", "E:"},
  });
}

TEST_F(ReportFunctions, ARunReadsPageStateAndSetsWhatPrintsNext) {
  FillItems(2);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "Detail");
  AddElement<TQRDesignExpr>(detail, "Page", 0)->SetExpression("'page ' + STR(PAGENUMBER)");
  AddElement<TQRDesignExpr>(detail, "Count", 400)->SetExpression("'count ' + STR(COUNTER)");
  AddElement<TQRDesignExpr>(detail, "Setter", 800)
      ->SetExpression("SETSTRPROP('SummaryLabel', 'Caption', 'set by ' + Query1.name)");
  auto* summary = AddBand<TQRDesignBand>(rbSummary, 60, "Summary");
  AddElement<TQRDesignLabel>(summary, "SummaryLabel", 0)->SetCaption("untouched");
  AddElement<TQRDesignExpr>(summary, "Echo", 600)->SetExpression("'title printed ' + GETCAPTION('QRExpr1')");
  Label->SetCaption("title");
  Expr->SetExpression("'start ' + STR(PAGENUMBER) + ' ' + STR(VERTPRINTPOS)");
  auto lines = Joined(RunPages());
  auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  EXPECT_TRUE(has("page 1")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("count 1"));
  EXPECT_TRUE(has("count 2"));
  EXPECT_TRUE(has("set by Item2"));
  // The title prints at the top margin of page 1.
  EXPECT_TRUE(has("start 1 100"));
  EXPECT_TRUE(has("title printed start 1 100"));
  EXPECT_FALSE(has("untouched"));
  EXPECT_TRUE(PreparedReports().empty());
}

TEST_F(ReportFunctions, SearchOrderWhenTwoWindowsHoldTheSameNames) {
  Group->LastPrintDecision = true;
  DesignWindow other;
  other.OpenReport("OtherWindow");
  auto* label = new TQRDesignLabel(other.Form);
  label->SetName("QRLabel1");
  label->SetParent(other.Report);
  label->SetCaption("Newer");
  auto* group = new TQRDesignGroup(other.Form);
  group->SetName("Group1");
  group->SetParent(other.Report);
  // Elements and captions: the newest window first; group bands: the oldest first.
  String caption = Eval("GETCAPTION('QRLabel1')"), prop = Eval("GETSTRPROP('QRLabel1', 'Caption')"),
         printed = Eval("GROUPPRINTED('Group1')");
  other.Close();
  EXPECT_EQ(caption, "S:Newer");
  EXPECT_EQ(prop, "S:Newer");
  EXPECT_EQ(printed, "B:true");
  EXPECT_EQ(Eval("GETCAPTION('QRLabel1')"), "S:Hello");
}

TEST_F(ReportFunctions, NewPageBreaksOnlyWhileARunIsUnderWay) {
  EXPECT_EQ(Eval("NEWPAGE"), "S:");
  EXPECT_EQ(Report->PageNumber(), 0);
  FillItems(3);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "Detail");
  AddElement<TQRDesignDBText>(detail, "Name", 0)->SetDataField("name");
  static_cast<TQRDesignDBText*>(Form->FindComponent("Name"))->SetDataSet(Query);
  AddElement<TQRDesignExpr>(detail, "Break", 400)->SetExpression("NEWPAGE + STR(PAGENUMBER)");
  auto pages = RunPages();
  // Each record's break starts the page its expression prints on.
  ASSERT_EQ(pages.size(), 4u) << ::testing::PrintToString(pages);
  EXPECT_EQ(pages[1], (std::vector<std::string>{"2", "Item2"}));
  EXPECT_EQ(pages[3], (std::vector<std::string>{"4"}));
}

TEST_F(ReportFunctions, BoxesAndElementChangesOfAReportThreadRunOnTheUiThread) {
  ScopedTestPreview preview;
  FillItems(1);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "Detail");
  AddElement<TQRDesignExpr>(detail, "Ask", 0)->SetExpression("IF(YESNOBOX('Go on?'), 'answered yes', 'no')");
  AddElement<TQRDesignExpr>(detail, "Change", 600)->SetExpression("SETSTRPROP('QRLabel1', 'Caption', 'from the run')");
  AddElement<TQRDesignExpr>(detail, "Thread", 1200)->SetExpression("'run on ' + ZZTHREADPROBE");
  RegisterQRFunction(TQREvThreadProbe::StaticClass(), "ZZTHREADPROBE", "ZZTHREADPROBE|test", "T", "7");
  std::vector<bool> onUiThread;
  THookRegistration hook = AddDialogHook([&](TDialogRequest& r) {
    onUiThread.push_back(IsMainThread());
    r.Result = mrYes;
    r.Answered = true;
  });
  Query->Open();
  Report->PreviewReportModal();
  hook.Reset();
  UnregisterDesignerFunction("ZZTHREADPROBE");
  ASSERT_FALSE(onUiThread.empty());
  for (bool ui : onUiThread) EXPECT_TRUE(ui);
  ASSERT_EQ(Previews().Shown.size(), 1u);
  auto lines = Joined(Previews().Shown[0]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "answered yes"), lines.end()) << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "run on worker"), lines.end());
  EXPECT_EQ(Label->Caption(), "from the run");
}

TEST_F(ReportFunctions, WaitingForTheRunsThreadServesItsQuestions) {
  TClass previous = QRPreviewInterfaceClass();
  SetQRPreviewInterfaceClass(TImpatientPreview::StaticClass());
  FillItems(2);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "Detail");
  AddElement<TQRDesignExpr>(detail, "Ask", 0)->SetExpression("OKBOX('Next record')");
  int asked = 0;
  THookRegistration hook = AddDialogHook([&](TDialogRequest& r) {
    ++asked;
    r.Result = mrOk;
    r.Answered = true;
  });
  Query->Open();
  // The run asks on its own thread while this thread waits for it to end.
  Report->PreviewReportModal();
  hook.Reset();
  SetQRPreviewInterfaceClass(previous);
  EXPECT_EQ(asked, 2);
}
