// Controllers, groups and the band list: which bands print in which order, with which values.

#include "report/engine/qrctrls.h"
#include "report/engine/qrenvironment.h"
#include "tests/report/engine/run_support.h"

using Lines = std::vector<std::string>;

namespace {

// "1/1 Name@Y value" -> "Name value": the order and the values, not the places.
Lines Names(const Lines& in) {
  Lines out;
  for (const std::string& l : in) {
    std::string s = l.substr(l.find(' ') + 1);
    size_t at = s.find('@');
    size_t sp = s.find(' ', at);
    out.push_back(s.substr(0, at) + (sp == std::string::npos ? "" : s.substr(sp)));
  }
  return out;
}

// Counts the record notifications of its controller.
class TCountMark : public TTraceMark {
public:
  explicit TCountMark(TComponent* owner) : TTraceMark(owner) {}
  void BeforePrint() override {
    TTraceMark::BeforePrint();
    Count = 0;
    ParentReport->AddNotifyClient(this);
  }
  void ReportNotify(TObject* sender, int code) override {
    TTraceMark::ReportNotify(sender, code);
    if (code == 0) ++Count;
  }
  int Count = 0;
};

}  // namespace

TEST_F(ReportRun, NestedGroupsBreakOnThePreviousRecordsValues) {
  const char* grp[] = {"", "A", "A", "A", "B", "B"};
  const char* sub[] = {"", "x", "x", "y", "y", "y"};
  FillItems(5, [&](int i) { return String(grp[i]); }, [&](int i) { return String(sub[i]); });
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  auto* outer = AddBandOf<TQRGroup>(r, 10, "Outer");
  outer->SetExpression("grp");
  auto* inner = AddBandOf<TQRGroup>(r, 10, "Inner");
  inner->SetExpression("sub");
  TQRBand* detail = AddBand(r, rbDetail, 10, "Detail");
  outer->SetFooterBand(AddBand(r, rbGroupFooter, 10, "OuterEnd"));
  inner->SetFooterBand(AddBand(r, rbGroupFooter, 10, "InnerEnd"));
  // Every mark shows the record current when its band prints.
  for (TQRCustomBand* b : r->BandList)
    for (TControl* c : b->ControlList())
      if (auto* m = DynamicAs<TTraceMark>(c)) m->FieldName = b == detail ? "id" : (b == outer || b->Name() == "OuterEnd") ? "grp" : "sub";
  EXPECT_EQ(Names(Run(r)), (Lines{"Outer A", "Inner x", "Detail 1", "Detail 2", "InnerEnd x", "Inner y", "Detail 3",
                                  "InnerEnd y", "OuterEnd A", "Outer B", "Inner y", "Detail 4", "Detail 5",
                                  "InnerEnd y", "OuterEnd B"}));
}

TEST_F(ReportRun, GroupExpressionErrorNeverBreaks) {
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  auto* g = AddBandOf<TQRGroup>(r, 10, "Group");
  g->SetExpression("nosuchfield");
  AddBand(r, rbDetail, 10, "Detail");
  EXPECT_EQ(Names(Run(r)), (Lines{"Group", "Detail", "Detail", "Detail"}));
}

TEST_F(ReportRun, SubDetailGroupsRestartForEveryMasterRecord) {
  FillItems(3, [](int i) { return String(i < 3 ? "A" : "B"); });
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items WHERE id <= 2 ORDER BY id"));
  AddBand(r, rbDetail, 10, "Detail");
  auto* sub = AddBandOf<TQRSubDetail>(r, 10, "Sub");
  sub->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  auto* g = AddBandOf<TQRGroup>(r, 10, "SubGroup");
  g->SetMaster(sub);
  g->SetExpression("grp");
  EXPECT_EQ(Names(Run(r)), (Lines{"Detail", "SubGroup", "Sub", "Sub", "SubGroup", "Sub", "Detail", "SubGroup", "Sub",
                                  "Sub", "SubGroup", "Sub"}));

  // An empty sub-detail prints its empty block only with PrintIfEmpty (the default).
  sub->SetDataSet(Query("SELECT * FROM Items WHERE id > 99"));
  EXPECT_EQ(Names(Run(r)), (Lines{"Detail", "Sub", "Detail", "Sub"}));
  sub->SetPrintIfEmpty(false);
  EXPECT_EQ(Names(Run(r)), (Lines{"Detail", "Detail"}));
  // Printed before the detail band when asked.
  sub->SetPrintIfEmpty(true);
  sub->SetPrintBefore(true);
  EXPECT_EQ(Names(Run(r)), (Lines{"Sub", "Detail", "Sub", "Detail"}));
}

TEST_F(ReportRun, LoopAndStringsBands) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 10, "Detail");
  auto* loop = AddBandOf<TQRLoopBand>(r, 10, "Loop");
  loop->SetPrintCount(3);
  auto* strings = AddBandOf<TQRStringsBand>(r, 10, "Words");
  std::vector<String> seen;
  auto look = [&](const char* name) {
    return [&, name](TQRCustomBand*, bool) {
      TQREvaluator ev;
      ev.Environment = r->Functions();
      seen.push_back(ev.Calculate(name).StrResult.empty() ? IntToStr(ev.Calculate(name).IntResult)
                                                          : ev.Calculate(name).StrResult);
    };
  };
  loop->AfterPrint = look("Loop");
  strings->AfterPrint = look("Words");
  EXPECT_EQ(Names(Run(r)), (Lines{"Detail", "Loop", "Loop", "Loop"}));
  EXPECT_EQ(seen, (std::vector<String>{"0", "1", "2"}));
  EXPECT_EQ(loop->LoopController()->Index, 0);
  EXPECT_EQ(strings->StringsController()->Index, -1);

  seen.clear();
  strings->Items()->SetText("one\ntwo\n");
  EXPECT_EQ(Names(Run(r)), (Lines{"Detail", "Loop", "Loop", "Loop", "Words", "Words"}));
  EXPECT_EQ(seen, (std::vector<String>{"0", "1", "2", "one", "two"}));
  EXPECT_EQ(strings->StringsController()->Index, -1);
}

TEST_F(ReportRun, DisabledBandsCountForTotalsRefusedOnesDoNot) {
  FillItems(4);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 10, "Detail");
  auto* count = new TCountMark(r);
  count->SetParent(AddBand(r, rbSummary, 10, "Summary", false));
  Run(r);
  EXPECT_EQ(count->Count, 4);
  detail->BeforePrint = [r](TQRCustomBand*, bool& print) { print = r->RecordNumber() % 2 == 1; };
  Run(r);
  EXPECT_EQ(count->Count, 2);
  detail->BeforePrint = nullptr;
  detail->SetEnabled(false);
  EXPECT_EQ(Names(Run(r)), Lines{"Summary"});
  EXPECT_EQ(count->Count, 4);
}

TEST_F(ReportRun, QueryParametersFromReportVariables) {
  FillItems(4, [](int i) { return String(i % 2 ? "A" : "B"); });
  TQuillRep* r = NewReport();
  auto* q = new TQuery(r);
  q->SetDatabaseName("ReportRun");
  q->SQL()->SetText("SELECT * FROM Items WHERE grp = :GRP AND id > :LOW ORDER BY id");
  q->Params()->ParamByName("GRP")->DataType = ftString;
  q->Params()->ParamByName("LOW")->DataType = ftInteger;
  q->Params()->ParamByName("GRP")->SetAsString("A");
  q->Params()->ParamByName("LOW")->SetAsInteger(0);
  q->Open();
  r->SetDataSet(q);
  r->Functions()->AddFunction("GRP", "'B'");
  r->Functions()->AddFunction("LOW", "'not a number'");  // wrong kind: left unchanged
  TQRBand* detail = AddBand(r, rbDetail, 10, "Detail");
  static_cast<TTraceMark*>(detail->Controls(0))->FieldName = "id";
  EXPECT_EQ(Names(Run(r)), (Lines{"Detail 2", "Detail 4"}));
}

TEST_F(ReportRun, BandListOrderWithRotationsAndChildChains) {
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  AddBand(r, rbPageFooter, 10, "PageFooter", false);
  AddBand(r, rbSummary, 10, "Summary", false);
  TQRBand* detail = AddBand(r, rbDetail, 10, "Detail", false);
  AddBand(r, rbTitle, 10, "Title", false);
  auto* sub = AddBandOf<TQRSubDetail>(r, 10, "Sub");
  AddBand(r, rbPageHeader, 10, "PageHeader", false);
  AddBand(r, rbColumnHeader, 10, "Columns", false);
  auto* g = AddBandOf<TQRGroup>(r, 10, "Group");
  g->SetFooterBand(AddBand(r, rbGroupFooter, 10, "GroupEnd", false));
  AddBand(r, rbOverlay, 10, "Overlay", false);
  detail->SetHasChild(true);
  detail->ChildBand()->SetName("Child1");
  detail->ChildBand()->SetHasChild(true);
  detail->ChildBand()->ChildBand()->SetName("Child2");
  auto names = [r] {
    std::string s;
    for (TQRCustomBand* b : r->BandList) s += (s.empty() ? "" : " ") + b->Name();
    return s;
  };
  EXPECT_EQ(names(), "PageHeader Title Columns Group Detail Child1 Child2 Sub GroupEnd Summary PageFooter Overlay");
  r->SetBandRotation(1);
  EXPECT_EQ(names(), "Title Columns Group Detail Child1 Child2 Sub GroupEnd Summary PageFooter Overlay PageHeader");
  r->SetBandRotation(0);
  sub->SetPrintBefore(true);
  EXPECT_EQ(names(), "PageHeader Title Columns Group Sub Detail Child1 Child2 GroupEnd Summary PageFooter Overlay");

  // Removing the child keeps the grandchild, now attached to the band.
  detail->SetHasChild(false);
  ASSERT_TRUE(detail->ChildBand());
  EXPECT_EQ(detail->ChildBand()->Name(), "Child2");
  // A child band cannot become its own ancestor; a master cannot close a circle.
  TQRChildBand* child = detail->ChildBand();
  child->SetHasChild(true);
  TQRChildBand* grand = child->ChildBand();
  child->SetParentBand(grand);
  EXPECT_EQ(child->ParentBand(), detail);
  auto* sub2 = AddBandOf<TQRSubDetail>(r, 10, "Sub2");
  sub2->SetMaster(sub);
  sub->SetMaster(sub2);
  EXPECT_EQ(sub->Master(), r);
  // Overlay bands stay in the list and never print.
  r->SetDataSet(nullptr);
  for (TQRCustomBand* b : r->BandList)
    if (b->ControlCount() == 0) addMark(b);
  for (const std::string& l : Run(r)) EXPECT_EQ(l.find("Overlay"), std::string::npos) << l;
}

TEST_F(ReportRun, BandSwitchesAndUniqueNames) {
  auto* form = new TComponent(nullptr);
  owned_.push_back(form);
  TQuillRep* r = NewReport(form);
  r->Bands()->SetHas(1, true);
  r->Bands()->SetHas(4, true);
  r->Bands()->SetHas(4, true);  // already there: nothing happens
  ASSERT_TRUE(r->BandOfType(rbTitle));
  EXPECT_EQ(r->BandOfType(rbTitle)->Name(), "TitleBand1");
  EXPECT_EQ(r->BandOfType(rbDetail)->Owner(), form);
  TCustomQuillRep::CreateBand(r, rbDetail);
  EXPECT_TRUE(form->FindComponent("DetailBand2"));
  r->Bands()->SetHas(1, false);
  EXPECT_FALSE(r->BandOfType(rbTitle));
  EXPECT_FALSE(r->Bands()->GetHas(5));
  // Loop and strings bands' name texts hold a blank, which never reaches a component name.
  auto* loop = new TQRLoopBand(form);
  String base;
  loop->GetBandName(base);
  EXPECT_EQ(base, "Loop Band");
  EXPECT_EQ(QRUniqueName(form, base), "LoopBand1");
  loop->Free();
}

// Links between bands and to data are weak: freeing the target (as the designer's delete does)
// clears each one, and the report runs on without the freed parts.
TEST_F(ReportRun, FreedBandsAndDataLeaveNoLinkBehind) {
  FillItems(2, [](int) { return String("A"); });
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  auto* group = AddBandOf<TQRGroup>(r, 10, "Group");
  group->SetExpression("grp");
  AddBand(r, rbDetail, 10, "Detail");
  TQRBand* groupEnd = AddBand(r, rbGroupFooter, 10, "GroupEnd");
  group->SetFooterBand(groupEnd);
  auto* sub = AddBandOf<TQRSubDetail>(r, 10, "Sub");
  TQRBand* subHead = AddBand(r, rbGroupHeader, 10, "SubHead");
  sub->SetHeaderBand(subHead);
  TQuery* subData = Query("SELECT * FROM Items WHERE id = 1");
  sub->SetDataSet(subData);
  auto* master = AddBandOf<TQRSubDetail>(r, 10, "Master");
  sub->SetMaster(master);
  auto* src = new TDataSource(nullptr);
  auto* calc = new TQRDBCalc(nullptr);
  calc->SetDataSource(src);
  calc->SetMaster(master);

  groupEnd->Free();
  subHead->Free();
  owned_.erase(std::find(owned_.begin(), owned_.end(), subData));
  subData->Free();
  master->Free();
  src->Free();
  EXPECT_EQ(group->FooterBand(), nullptr);
  EXPECT_EQ(sub->HeaderBand(), nullptr);
  EXPECT_EQ(sub->DataSet(), nullptr);
  EXPECT_EQ(calc->DataSource(), nullptr);
  EXPECT_EQ(calc->Master(), nullptr);
  EXPECT_EQ(sub->Master(), nullptr);
  EXPECT_EQ(Names(Run(r)), (Lines{"Group", "Detail", "Detail"}));
  calc->Free();
}
