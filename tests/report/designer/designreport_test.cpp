#include <gtest/gtest.h>

#include <map>

#include "platform/core/sysutils.h"
#include "platform/forms/printers.h"
#include "platform/forms/testdriver.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrexpr.h"
#include "report/runtime/properties.h"
#include "tests/report/designer/design_support.h"

namespace {

TFormatSettings regional(const String& name) {
  TFormatSettings fs;
  if (name == "de_DE") {
    fs.DecimalSeparator = ",";
    fs.ThousandSeparator = ".";
    fs.DateSeparator = ".";
    fs.ShortDateFormat = "dd.MM.yyyy";
  } else {
    fs.ShortDateFormat = "M/d/yyyy";
  }
  return fs;
}

struct ScopedRegional {
  TFormatSettings saved = FormatSettings();
  explicit ScopedRegional(const String& name) { SetFormatSettings(regional(name)); }
  ~ScopedRegional() { SetFormatSettings(saved); }
};

class Conditions : public DesignTest, public ::testing::WithParamInterface<const char*> {};

// Which pages each band of a six-page report prints on, as "name:pages".
TEST_P(Conditions, PrintConditionTable) {
  ScopedRegional regional(GetParam());
  FillItems(6);
  NewWindow();
  auto* header = AddBand<TQRDesignBand>(rbPageHeader, 40, "PageHeader");
  AddElement<TQRDesignLabel>(header, "HeaderLabel", 0)->SetText("H");
  struct Case {
    const char* name;
    std::function<void(TQRDesignChildBand*)> set;
    const char* pages;
  } cases[] = {
      {"Plain", [](TQRDesignChildBand*) {}, "123456"},
      {"Disabled", [](TQRDesignChildBand* b) { b->EditorEnabled = false; }, ""},
      {"DisabledTrueExpr", [](TQRDesignChildBand* b) { b->EditorEnabled = false; b->PrintCondition = "2.5 > 1"; }, ""},
      {"ExprFalse", [](TQRDesignChildBand* b) { b->PrintCondition = "2.5 < 1"; }, ""},
      {"ExprInvalid", [](TQRDesignChildBand* b) { b->PrintCondition = "1 +"; }, "123456"},
      {"ExprNotBoolean", [](TQRDesignChildBand* b) { b->PrintCondition = "'x'"; }, "123456"},
      {"Step", [](TQRDesignChildBand* b) { b->StartPageNum = 2; b->PageStep = 2; }, "246"},
      {"NotFirst", [](TQRDesignChildBand* b) { b->NotOnFirstPage = true; }, "23456"},
      {"Range", [](TQRDesignChildBand* b) { b->StartPageNum = 3; b->EndPageNum = 4; }, "34"},
      {"StepOne", [](TQRDesignChildBand* b) { b->PageStep = 1; }, "123456"},
      {"Overridden", [](TQRDesignChildBand* b) { b->PrintCondition = "1 = 2"; }, "123456"},
  };
  TQRCustomBand* parent = header;
  for (auto& c : cases) {
    auto* b = AddBand<TQRDesignChildBand>(rbChild, 20, c.name);
    b->SetParentBand(parent);
    c.set(b);
    AddElement<TQRDesignLabel>(b, String(c.name) + "Label", 0, 300, 20)->SetText(c.name);
    parent = b;
  }
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  detail->ForceNewPage = true;
  auto* footer = AddBand<TQRDesignBand>(rbPageFooter, 40, "PageFooter");
  footer->NotOnLastPage = true;
  AddElement<TQRDesignLabel>(footer, "FooterLabel", 0)->SetText("F");
  int loaderCalls = 0;
  Loader->BandBeforePrint = [&](TQRCustomBand* b, bool& print) {
    ++loaderCalls;
    if (b->Name() == "Overridden") print = true;
  };
  Query->Open();
  auto pages = RunPages();
  ASSERT_EQ(pages.size(), 6u);
  std::map<std::string, std::string> seen;
  for (size_t p = 0; p < pages.size(); ++p)
    for (const auto& t : pages[p]) seen[t] += char('1' + p);
  for (auto& c : cases) EXPECT_EQ(seen[c.name], c.pages) << c.name;
  // No summary band: one of two pixels stood in for the run, so the last page has no footer.
  EXPECT_EQ(seen["F"], "12345");
  EXPECT_EQ(Report->ExtraSummaryBand(), nullptr);
  EXPECT_EQ(Form->ComponentCount(), 4 + 2 * int(std::size(cases)) + 3);
  EXPECT_GT(loaderCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Regional, Conditions, ::testing::Values("en_US", "de_DE"));

class Parameters : public DesignTest, public ::testing::WithParamInterface<const char*> {
protected:
  void Prepare() {
    FillItems(6);
    NewWindow();
    Query->SQL()->SetText("SELECT * FROM Items WHERE made >= :FromDate AND amount >= :MinAmount ORDER BY id");
    Query->Params()->ParamByName("FromDate")->DataType = ftDate;
    Query->Params()->ParamByName("MinAmount")->DataType = ftFloat;
    Query->Params()->ParamByName("MinAmount")->SetAsFloat(0);
    Query->Params()->ParamByName("FromDate")->SetAsDate(EncodeDate(2000, 1, 1));
    Loader->GetDatamodule(0)->AddParamPrompt(Query, "FromDate");
    auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
    auto* name = AddElement<TQRDesignDBText>(detail, "NameText", 0);
    name->SetDataSet(Query);
    name->SetDataField("name");
    auto* param = AddElement<TQRDesignExpr>(detail, "ParamText", 400);
    param->SetExpression("QUERYPARAM('Query1','FromDate')");
    // The function comes with the dialogs' block, which this program does not load.
    RegisterDesignerFunction(TQREvQueryParamFunction::StaticClass(), "QUERYPARAM", "", "QRD", "4SS");
  }
  void TearDown() override {
    UnregisterDesignerFunction("QUERYPARAM");
    DesignTest::TearDown();
  }
  String date(int day) { return FormatDateTime(FormatSettings().ShortDateFormat, EncodeDate(2025, 1, day)); }
};

TEST_P(Parameters, ScriptedPromptsHandlerAndCancel) {
  ScopedRegional regional(GetParam());
  Prepare();
  // Asked in the input box: the typed short date selects the rows from the 4th on.
  {
    TUiScript ui;
    ui.AnswerInput(date(4));
    auto texts = Joined(RunPages());
    EXPECT_EQ(texts, (std::vector<std::string>{"Item4", date(4), "Item5", date(4), "Item6", date(4)}));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].Caption, "Parameter of Query1");
    EXPECT_EQ(ui.Shown()[0].Text, "Please type in the parameter \"FromDate'\":");
  }
  // A handler that sets the listed parameter: no input box; it saw the parameter empty.
  {
    TUiScript ui;
    bool sawNull = false;
    Loader->BeforeGetQueryParams = [&](TDataSet* ds, bool&) {
      sawNull = static_cast<TQuery*>(ds)->ParamByName("FromDate")->IsNull();
      static_cast<TQuery*>(ds)->ParamByName("FromDate")->SetAsDate(EncodeDate(2025, 1, 6));
    };
    auto texts = Joined(RunPages());
    EXPECT_TRUE(sawNull);
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_EQ(texts, (std::vector<std::string>{"Item6", date(6)}));
  }
  // DoCancel: no box, no run.
  {
    TUiScript ui;
    Loader->BeforeGetQueryParams = [&](TDataSet*, bool& cancel) { cancel = true; };
    EXPECT_FALSE(Report->PrepareLabels());
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_FALSE(Report->RunPrepared());
    EXPECT_TRUE(PreparedReports().empty());
  }
  // Cancelling the box abandons the run.
  {
    TUiScript ui;
    Loader->BeforeGetQueryParams = nullptr;
    ui.CancelInput();
    EXPECT_FALSE(Report->PrepareLabels());
    EXPECT_TRUE(PreparedReports().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Regional, Parameters, ::testing::Values("en_US", "de_DE"));

// A query whose parameters the handler or the user changed is closed and opened again for the
// run, with the events of both, and its fields keep what was set on them; one left as it was
// raises neither.
TEST_F(DesignTest, AQueryWithNewParametersIsClosedAndOpenedAgainKeepingItsFields) {
  FillItems(6);
  NewWindow();
  Query->SQL()->SetText("SELECT * FROM Items WHERE amount >= :MinAmount ORDER BY id");
  Query->Params()->ParamByName("MinAmount")->DataType = ftFloat;
  Query->Params()->ParamByName("MinAmount")->SetAsFloat(0);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  auto* text = AddElement<TQRDesignDBText>(detail, "NameText", 0);
  text->SetDataSet(Query);
  text->SetDataField("name");
  Query->Open();
  TField* name = Query->FieldByName("name");
  name->OnGetText = [](TField* f, String& t, bool) { t = "<" + f->AsString() + ">"; };
  std::string events;
  for (auto [e, word] : {std::pair{&TDataSet::BeforeClose, "BeforeClose "}, {&TDataSet::AfterClose, "AfterClose "},
                         {&TDataSet::BeforeOpen, "BeforeOpen "}, {&TDataSet::AfterOpen, "AfterOpen "}})
    Query->*e = [&events, word = std::string(word)](TDataSet*) { events += word; };

  // The handler sets a new value: the query is read for the run as a close and an open.
  Loader->BeforeGetQueryParams = [](TDataSet* ds, bool&) {
    static_cast<TQuery*>(ds)->ParamByName("MinAmount")->SetAsFloat(50);
  };
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"<Item5>", "<Item6>"}));
  EXPECT_EQ(events, "BeforeClose AfterClose BeforeOpen AfterOpen ");
  EXPECT_EQ(Query->FieldByName("name"), name);
  // The same value again: nothing to read anew, no close or open.
  events.clear();
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"<Item5>", "<Item6>"}));
  EXPECT_EQ(events, "");
  // Asked of the user: the same as set by the handler.
  Loader->BeforeGetQueryParams = nullptr;
  Loader->GetDatamodule(0)->AddParamPrompt(Query, "MinAmount");
  TUiScript ui;
  ui.AnswerInput("60");
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"<Item6>"}));
  EXPECT_EQ(events, "BeforeClose AfterClose BeforeOpen AfterOpen ");
  EXPECT_EQ(Query->FieldByName("name"), name);
}

TEST_F(DesignTest, SetUpEqualsTearDownAlsoAfterARunThatRaises) {
  TScopedPrinterDevices devices({std::make_shared<TRecordingPrinter>()});
  FillItems(3);
  NewWindow();
  Report->SetUnits(TQRUnit::MM);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  auto* footer = AddBand<TQRDesignBand>(rbPageFooter, 40, "PageFooter");
  footer->NotOnLastPage = true;
  auto* rich = AddElement<TQRDesignRichtext>(detail, "Rich", 0);
  (void)rich;
  auto* dialog = new TReportPrinterDialog(Form);
  dialog->PrinterSettings()->PrintOffsetVerticalMM = 5;
  dialog->PrinterSettings()->PrintOffsetHorizontalMM = 2;
  Loader->Dialog = dialog;
  int userBefore = 0;
  Report->BeforePrint = [&](TCustomQuillRep*, bool&) { ++userBefore; };
  const double top = Report->Page()->NativeTopMargin(), bottom = Report->Page()->NativeBottomMargin(),
               left = Report->Page()->NativeLeftMargin();
  const int components = Form->ComponentCount();
  struct Seen {
    double top = 0, bottom = 0, left = 0;
    bool richEnabled = false, listed = false, extra = false;
  } seen;
  bool raise = false;
  Report->OnNeedData = nullptr;
  auto probe = [&](TCustomQuillRep*) {
    seen.top = Report->Page()->NativeTopMargin();
    seen.bottom = Report->Page()->NativeBottomMargin();
    seen.left = Report->Page()->NativeLeftMargin();
    seen.richEnabled = rich->Enabled();
    seen.listed = !PreparedReports().empty() && PreparedReports().back() == Report;
    seen.extra = Report->ExtraSummaryBand() != nullptr;
    if (raise) throw Exception("printer on fire");
  };
  Report->OnStartPage = probe;
  for (bool raising : {false, true}) {
    raise = raising;
    seen = {};
    Query->Open();
    if (raising) EXPECT_THROW(Report->DesignPrint(false), Exception);
    else EXPECT_NO_THROW(Report->DesignPrint(false));
    // During the run: the offsets moved the margins by exactly their millimetres.
    EXPECT_DOUBLE_EQ(seen.top, top + 50);
    EXPECT_DOUBLE_EQ(seen.bottom, bottom - 50);
    EXPECT_DOUBLE_EQ(seen.left, left + 20);
    EXPECT_TRUE(seen.richEnabled);
    EXPECT_TRUE(seen.listed);
    EXPECT_TRUE(seen.extra);
    // After it, whether it ended or raised: all back.
    EXPECT_DOUBLE_EQ(Report->Page()->NativeTopMargin(), top);
    EXPECT_DOUBLE_EQ(Report->Page()->NativeBottomMargin(), bottom);
    EXPECT_DOUBLE_EQ(Report->Page()->NativeLeftMargin(), left);
    EXPECT_FALSE(rich->Enabled());
    EXPECT_TRUE(PreparedReports().empty());
    EXPECT_EQ(Report->ExtraSummaryBand(), nullptr);
    EXPECT_EQ(Form->ComponentCount(), components);
    EXPECT_FALSE(Report->RunPrepared());
    EXPECT_FALSE(Report->LabelsPrepared());
    int before = userBefore;
    bool go = true;
    Report->BeforePrint(Report, go);
    EXPECT_EQ(userBefore, before + 1);  // the author's own handler, not a hook
  }
  // A preview swallows the failure and still restores everything.
  raise = true;
  Query->Open();
  Report->DesignPreview(false);
  EXPECT_EQ(Report->LastRunError, "printer on fire");
  EXPECT_DOUBLE_EQ(Report->Page()->NativeTopMargin(), top);
  EXPECT_TRUE(PreparedReports().empty());
  EXPECT_EQ(Form->ComponentCount(), components);
}

// Variables naming each other past what an evaluation may spend stop the run: the preview says
// which report and which variable, and keeps no page with a half-made text on it.
TEST_F(DesignTest, AVariableChainTooCostlyStopsTheRunAndNamesTheVariable) {
  NewWindow();
  FillItems(4);
  Report->Functions()->AddFunction("V0", "1");
  for (int i = 1; i <= 10; ++i) {
    String sum = "V" + IntToStr(i - 1);
    for (int k = 1; k < 16; ++k) sum += "+V" + IntToStr(i - 1);
    Report->Functions()->AddFunction("V" + IntToStr(i), sum);
  }
  AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  auto* summary = AddBand<TQRDesignBand>(rbSummary, 40, "SummaryBand");
  AddElement<TQRDesignExpr>(summary, "SubTotal", 0, 900)->SetExpression("'Sub-total ' + STR(V10)");
  EXPECT_THROW(RunPages(), EQREvaluationStopped);
  Query->Open();
  Report->DesignPreview(false);
  EXPECT_EQ(Report->QRPrinter, nullptr) << "the half-made pages are freed";
  const String message = Report->RunErrorMessage("Sub.QR2");
  EXPECT_EQ(message.rfind("The report 'Sub.QR2' could not be run: Variable V", 0), 0u) << message;
  EXPECT_NE(message.find("too many steps"), String::npos) << message;
}

// ---------------------------------------------------------------- label sheets

TEST_F(DesignTest, LabelFillerTable) {
  struct Case {
    int first;
    double labelHeight, rowSpace;  // rowSpace < 0: no RowSpace band
    int perColumn;
    std::vector<double> fillerHeights;
    std::vector<bool> forced;
  } cases[] = {
      {0, 340, -1, 8, {}, {}},
      {1, 340, -1, 8, {}, {}},
      {5, 340, -1, 8, {1360}, {false}},
      {20, 340, -1, 8, {0, 0, 1020}, {true, true, true}},
      {5, 320, 30, 8, {1400}, {false}},     // (2770 + 30) / 350: exactly 8
      {5, 340, 10, 7, {1400}, {false}},     // 7.94: 7 fit, not 8
      {3, 0, -1, 1, {0, 0, 0}, {true, true, true}},        // no height: one per column, no endless loop
      {2, 5000, -1, 1, {0, 0}, {true, true}},              // taller than the page: one per column
  };
  for (const Case& c : cases) {
    NewWindow();
    auto* label = AddBand<TQRDesignLoopband>(rbSubDetail, c.labelHeight, "LabelBand");
    label->SetMaster(Report);
    if (c.rowSpace >= 0) {
      auto* rs = AddBand<TQRDesignChildBand>(rbChild, c.rowSpace, "RowSpace");
      rs->SetParentBand(label);
    }
    Report->LabelSettings()->FirstLabel = c.first;
    Report->LabelSettings()->LabelCount = 2;
    const int components = Form->ComponentCount();
    ASSERT_TRUE(Report->PrepareLabels());
    EXPECT_EQ(Report->LabelsPerColumn(), c.perColumn) << c.first << " " << c.labelHeight;
    EXPECT_EQ(label->PrintCount(), 2);
    ASSERT_EQ(Report->FillerBands().size(), c.fillerHeights.size()) << c.first << " " << c.labelHeight;
    for (size_t i = 0; i < c.fillerHeights.size(); ++i) {
      EXPECT_NEAR(Report->FillerBands()[i]->Size()->NativeHeight(), c.fillerHeights[i], 0.01) << i;
      EXPECT_EQ(Report->FillerBands()[i]->ForceNewColumn, c.forced[i]) << i;
    }
    if (c.first >= 2) {
      EXPECT_EQ(label->Master(), Report->FillerHost());
    }
    Report->RemoveLabelHelpers();
    EXPECT_EQ(Form->ComponentCount(), components);
    EXPECT_EQ(label->Master(), Report);
  }
}

TEST_F(DesignTest, RowSpaceIsLeftOutAfterTheLastLabelOfAColumn) {
  FillItems(20);
  for (int first : {1, 3}) {
    NewWindow();
    auto* label = AddBand<TQRDesignLoopband>(rbSubDetail, 320, "LabelBand");
    label->SetMaster(Report);
    auto* name = AddElement<TQRDesignDBText>(label, "NameText", 0, 300, 40);
    name->SetDataSet(Query);
    name->SetDataField("name");
    auto* rs = AddBand<TQRDesignChildBand>(rbChild, 30, "RowSpace");
    rs->SetParentBand(label);
    AddElement<TQRDesignLabel>(rs, "Gap", 0, 100, 20)->SetText("-");
    Report->LabelSettings()->FirstLabel = first;
    Report->LabelSettings()->LabelCount = 1;
    auto pages = RunPages();
    ASSERT_GE(pages.size(), 2u);
    // Page 1 holds 8 labels less the skipped ones; the row space follows all but the last.
    const int onFirst = 8 - (first - 1);
    std::vector<std::string> expected;
    for (int i = 1; i <= onFirst; ++i) {
      expected.push_back("Item" + std::to_string(i));
      if (i < onFirst) expected.push_back("-");
    }
    EXPECT_EQ(pages[0], expected) << first;
    EXPECT_EQ(pages[1].front(), "Item" + std::to_string(onFirst + 1));
    EXPECT_EQ(pages[1].size(), 15u);  // 8 labels, 7 gaps
  }
}

// The designer core does not register QUERYPARAM ahead of the dialogs' block, which registers it
// in its catalogue place.
TEST(DesignerFunctions, TheCoreLeavesQueryParamToTheCatalogue) {
  EXPECT_LT(QRFunctionLibrary()->IndexOf("QUERYPARAM"), 0);
}

TEST_F(DesignTest, PrepareAutomaticallyKnowsThePageCountDuringTheRun) {
  FillItems(3);
  NewWindow();
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  detail->ForceNewPage = true;
  auto* count = AddElement<TQRDesignExpr>(detail, "Count", 0);
  count->SetExpression("PAGECOUNT");
  RegisterDesignerFunction(TQREvPageCountFunction::StaticClass(), "PAGECOUNT",
                           "PAGECOUNT|Returns the total number of pages", "QRD", "7");
  Report->PrepareAutomatically = true;
  const bool placement = Report->BandPlacement;
  auto texts = Joined(RunPages());
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_EQ(Report->PreparedPageCount, 0);
  EXPECT_EQ(Report->BandPlacement, placement);
}

// ---------------------------------------------------------------- bands

TEST_F(DesignTest, DraggedSubDetailsAreReordered) {
  NewWindow();
  auto names = [&] {
    std::string s;
    for (int i = 0; i < Form->ComponentCount(); ++i)
      if (auto* b = DynamicAs<TQRDesignSubdetail>(Form->Components(i)); b && b->Master() == Report)
        s += b->Name().substr(1);
    return s;
  };
  struct Case {
    int band;    // 0..2: S1..S3
    int target;  // the sibling whose top the band is dropped by, -1: far below
    int offset;
    const char* order;
  } cases[] = {
      {2, 1, -1, "132"},   // just above S2
      {0, 1, +1, "213"},   // just below S2: before S3, the nearest below
      {0, -1, 0, "231"},   // below every sibling: last
      {2, 0, -1, "312"},   // above every sibling: first
      {1, 1, 0, "123"},    // the same top: nothing happens
  };
  for (auto& c : cases) {
    NewWindow();
    TQRDesignSubdetail* s[3];
    for (int i = 0; i < 3; ++i) {
      s[i] = AddBand<TQRDesignSubdetail>(rbSubDetail, 40, "S" + IntToStr(i + 1));
      s[i]->SetMaster(Report);
    }
    auto* other = AddBand<TQRDesignSubdetail>(rbSubDetail, 40, "X1");
    other->SetMaster(s[0]);
    TQRDesignSubdetail* b = s[c.band];
    int newTop = c.target < 0 ? 5000 : s[c.target]->Top() + c.offset;
    b->CompMoverMoving = true;
    b->SetBounds(b->Left(), newTop, b->Width(), b->Height());
    EXPECT_EQ(b->CompMoverMoving, newTop == b->Top() && c.offset == 0 && c.target == c.band);
    EXPECT_EQ(names(), c.order) << c.band << " " << c.target;
    EXPECT_EQ(other->Master(), s[0]);
  }
  // The drag flag is never written.
  NewWindow();
  auto* s = AddBand<TQRDesignSubdetail>(rbSubDetail, 40, "S1");
  s->CompMoverMoving = true;
  String file = SaveFile("drag.QR2");
  TFileStream fs(file, fmOpenRead);
  EXPECT_EQ(fs.ReadAll().find("CompMoverMoving"), String::npos);
}

TEST_F(DesignTest, BandEventsFollowTheConditionAndDropsComeOnlyFromTheFieldList) {
  FillItems(4);
  NewWindow();
  auto* group = AddBand<TQRDesignGroup>(rbGroupHeader, 40, "GroupBand1");
  group->SetExpression("Query1.grp");
  group->SetMaster(Report);
  group->PrintCondition = "Query1.grp = 'B'";
  std::vector<std::string> decisions;
  group->UserBeforePrint = [&](TQRCustomBand*, bool& print) { decisions.push_back(print ? "y" : "n"); };
  AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  RunPages();
  EXPECT_EQ(decisions, (std::vector<std::string>{"n", "y"}));
  EXPECT_TRUE(group->LastPrintDecision);
  auto* list = new TQRDesignBand(Form);
  list->SetName("DatafieldListbox");
  auto* other = new TQRDesignBand(Form);
  other->SetName("SomethingElse");
  bool accept = false;
  group->FieldDragOver(group, list, 0, 0, accept);
  EXPECT_TRUE(accept);
  group->FieldDragOver(group, other, 0, 0, accept);
  EXPECT_FALSE(accept);
}

}  // namespace

namespace {

TEST_F(DesignTest, AFooterLeftOutOnTheFirstPageTakesNoRoomThere) {
  FillItems(60);
  NewWindow();
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  auto* name = AddElement<TQRDesignDBText>(detail, "NameText", 0);
  name->SetDataSet(Query);
  name->SetDataField("name");
  auto* footer = AddBand<TQRDesignBand>(rbPageFooter, 1000, "PageFooter");
  footer->NotOnFirstPage = true;
  AddElement<TQRDesignLabel>(footer, "FooterLabel", 0)->SetText("F");
  auto pages = RunPages();
  ASSERT_GE(pages.size(), 2u);
  auto count = [](const std::vector<std::string>& p, const std::string& prefix) {
    return std::count_if(p.begin(), p.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count(pages[0], "F"), 0);
  EXPECT_EQ(count(pages[0], "Item"), 46);  // 2770 / 60: the footer takes nothing (else 29)
  EXPECT_EQ(count(pages[1], "F"), 1);
  EXPECT_EQ(count(pages[1], "Item"), 14);  // the remaining rows
  EXPECT_TRUE(footer->Enabled());
}

}  // namespace

namespace {

// A window freed in the middle of a run takes its helper bands with it exactly once.
TEST_F(DesignTest, WindowFreedWhileARunIsPreparedFreesTheHelpersOnce) {
  for (bool reportFirst : {true, false}) {
    NewWindow();
    auto* label = AddBand<TQRDesignLoopband>(rbSubDetail, 340, "LabelBand");
    label->SetMaster(Report);
    auto* footer = AddBand<TQRDesignBand>(rbPageFooter, 40, "PageFooter");
    footer->NotOnLastPage = true;
    Report->LabelSettings()->FirstLabel = 20;
    ASSERT_TRUE(Report->PrepareLabels());
    ASSERT_EQ(Report->FillerBands().size(), 3u);
    ASSERT_TRUE(Report->ExtraSummaryBand());
    // The helpers stand after the report in the window's list; moved first, they go first.
    if (!reportFirst) Report->SetComponentIndex(Form->ComponentCount() - 1);
    CloseWindow();
    EXPECT_TRUE(PreparedReports().empty());
  }
}

}  // namespace
