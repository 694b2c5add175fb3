// A band changing class in the designer: the new object takes the old one's place, contents,
// shared properties and the references other bands held to it.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/bandreplace.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/designer/editorcontrols.h"
#include "report/runtime/propertyaddon.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/quillrep.h"
#include "tests/support/designwindow.h"

namespace {

// A shown design report: a page header, a detail band with three overlapping labels, a child
// band of the detail and a summary, edited by an active designer with undo on.
class BandReplaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.Open();
    header = designer->CtrlFactory()->AddBand(report, rbPageHeader, 40);
    detail = designer->CtrlFactory()->AddBand(report, rbDetail, 73);
    for (const char* n : {"A", "B", "C"}) {
      TControl* l = designer->CtrlFactory()->AddLabel(detail, 20, 10);
      l->SetName(n);
    }
    child = DynamicAs<TQRChildBand>(designer->CtrlFactory()->AddChildBand(report, 30));
    child->SetParentBand(detail);
    summary = designer->CtrlFactory()->AddBand(report, rbSummary, 30);
    win.Edit(true);
  }

  std::vector<String> childNames(TWinControl* c) const {
    std::vector<String> names;
    for (TControl* x : c->ControlList())
      if (!x->Is<TRuntimeComponentMover>()) names.push_back(x->Name());
    return names;
  }
  int controlIndex(TControl* c) const {
    const auto& v = report->ControlList();
    return int(std::find(v.begin(), v.end(), c) - v.begin());
  }

  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
  TQRBand* header = nullptr;
  TQRBand* detail = nullptr;
  TQRChildBand* child = nullptr;
  TQRBand* summary = nullptr;
};

TEST_F(BandReplaceTest, DetailToLoopAndBackKeepsPlaceContentsAndReferences) {
  const String name = detail->Name();
  const int pixelHeight = detail->Height();
  const double nativeHeight = detail->Size()->NativeHeight();
  const int place = controlIndex(detail);
  const int component = detail->ComponentIndex();
  detail->Font()->SetName("Courier New");
  detail->Frame()->SetDrawTop(true);
  detail->Frame()->SetWidth(3);
  detail->SetColor(clYellow);
  detail->SetEnabled(false);
  detail->ForceNewPage = true;
  detail->AlignToBottom = true;
  auto* props = DesignBandProps(detail);
  props->PrintCondition = "PAGENUMBER > 1";
  props->NotOnFirstPage = true;
  props->StartPageNum = 2;
  props->PageStep = 2;
  detail->SetLinkBand(summary);
  header->SetLinkBand(detail);
  designer->PropertyAddons()->SetBool(detail, "BlockMove", true);
  designer->PropertyAddons()->SetBool(detail, "BlockChange", true);
  designer->SelectControl(true, header);
  designer->AddToSelection(detail);

  TQRCustomBand* band = detail;
  ReplaceBand(designer, band, new TQRDesignLoopband(form));
  detail = nullptr;

  auto check = [&](TQRCustomBand* b, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(b->Name(), name);
    EXPECT_EQ(form->FindComponent(name), b);
    EXPECT_EQ(b->Parent(), report);
    EXPECT_EQ(controlIndex(b), place);
    EXPECT_EQ(b->ComponentIndex(), component);
    EXPECT_EQ(b->Height(), pixelHeight);
    EXPECT_DOUBLE_EQ(b->Size()->NativeHeight(), nativeHeight);
    EXPECT_EQ(b->Font()->Name(), "Courier New");
    EXPECT_TRUE(b->Frame()->DrawTop());
    EXPECT_EQ(b->Frame()->Width(), 3);
    EXPECT_TRUE(designer->PropertyAddons()->GetBool(b, "BlockMove"));
    EXPECT_TRUE(designer->PropertyAddons()->GetBool(b, "BlockChange"));
    EXPECT_FALSE(designer->PropertyAddons()->GetBool(b, "BlockDelete"));
    EXPECT_EQ(childNames(b), (std::vector<String>{"A", "B", "C"}));
    EXPECT_EQ(b->Color(), clYellow);
    EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(b->ForceNewPage);
    EXPECT_FALSE(b->ForceNewColumn);
    EXPECT_TRUE(b->AlignToBottom);
    auto* p = DesignBandProps(b);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->PrintCondition, "PAGENUMBER > 1");
    EXPECT_TRUE(p->NotOnFirstPage);
    EXPECT_EQ(p->StartPageNum, 2);
    EXPECT_EQ(p->PageStep, 2);
    EXPECT_EQ(b->LinkBand(), summary);
    EXPECT_EQ(header->LinkBand(), b);
    EXPECT_EQ(child->ParentBand(), b);
    EXPECT_EQ(b->ChildBand(), child);
    EXPECT_EQ(designer->GetSelectionList(), (std::vector<TControl*>{header, b}));
  };
  ASSERT_TRUE(band->Is<TQRDesignLoopband>());
  check(band, "to loop band");

  ReplaceBand(designer, band, new TQRDesignBand(form));
  ASSERT_EQ(band->ClassType(), TQRDesignBand::StaticClass());
  static_cast<TQRDesignBand*>(band)->SetBandType(rbDetail);
  check(band, "back to detail");
  // One undo step per replacement, each restoring the band it replaced.
  EXPECT_EQ(designer->UndoCount(), 2);
  designer->Undo();
  EXPECT_TRUE(form->FindComponent(name)->Is<TQRDesignLoopband>());
}

TEST_F(BandReplaceTest, UndoRestoresTheBandWithItsElementSelected) {
  TControl* b = DynamicAs<TControl>(form->FindComponent("B"));
  designer->SelectControl(true, b);  // the selection frame now sits on the band
  const String name = detail->Name();
  TQRCustomBand* band = detail;
  ReplaceBand(designer, band, new TQRDesignStringsband(form));
  EXPECT_EQ(b->Parent(), band);
  EXPECT_EQ(designer->GetSelectionList(), std::vector<TControl*>{b});
  ASSERT_EQ(designer->UndoCount(), 1);

  designer->Undo();
  auto* restored = DynamicAs<TQRCustomBand>(form->FindComponent(name));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->ClassType(), TQRDesignBand::StaticClass());
  EXPECT_EQ(restored->BandType(), rbDetail);
  EXPECT_EQ(childNames(restored), (std::vector<String>{"A", "B", "C"}));
}

// Between controller bands the master and print-before pass over, and the bands led by the old
// one follow the new one; the print order of sibling controllers stays.
TEST_F(BandReplaceTest, LoopToStringsKeepsMasterAndWhatItLeads) {
  auto* first = new TQRDesignLoopband(form);
  first->SetName("Loop1");
  first->SetParent(report);
  auto* second = new TQRDesignLoopband(form);
  second->SetName("Loop2");
  second->SetParent(report);
  second->SetPrintBefore(true);
  auto* sub = DynamicAs<TQRSubDetail>(designer->CtrlFactory()->AddSubDetail(report, 30));
  sub->SetMaster(second);
  auto* group = DynamicAs<TQRGroup>(designer->CtrlFactory()->AddGroup(report, 30));
  group->SetMaster(second);
  const int firstIndex = first->ComponentIndex();
  const int secondIndex = second->ComponentIndex();

  TQRCustomBand* band = second;
  ReplaceBand(designer, band, new TQRDesignStringsband(form));
  auto* strings = DynamicAs<TQRDesignStringsband>(band);
  ASSERT_TRUE(strings);
  EXPECT_EQ(strings->Master(), report);
  EXPECT_TRUE(strings->PrintBefore());
  EXPECT_EQ(sub->Master(), strings);
  EXPECT_EQ(group->Master(), strings);
  EXPECT_EQ(first->ComponentIndex(), firstIndex);
  EXPECT_EQ(strings->ComponentIndex(), secondIndex);
}

// The font bar's type list goes the same way, one undo step per change.
TEST_F(BandReplaceTest, TypeListChangesTheBandsClassAndBack) {
  auto* kinds = new TComboBox(form);
  kinds->SetParent(form);
  for (int i = 0; i < 10; ++i) kinds->Items()->Add(BandKindListKeys[i]);
  detail->SetColor(clAqua);
  DesignBandProps(detail)->PrintCondition = "TRUE";
  detail->SetLinkBand(summary);
  header->SetLinkBand(detail);
  const String name = detail->Name();
  designer->SelectControl(true, detail);

  kinds->SetItemIndex(8);
  ApplyEditorControls(designer, kinds);
  auto* loop = DynamicAs<TQRDesignLoopband>(form->FindComponent(name));
  ASSERT_TRUE(loop);
  EXPECT_EQ(designer->GetSelectionList(), std::vector<TControl*>{loop});
  EXPECT_EQ(childNames(loop), (std::vector<String>{"A", "B", "C"}));
  EXPECT_EQ(loop->Color(), clAqua);
  EXPECT_EQ(DesignBandProps(loop)->PrintCondition, "TRUE");
  EXPECT_EQ(loop->LinkBand(), summary);
  EXPECT_EQ(header->LinkBand(), loop);
  EXPECT_EQ(child->ParentBand(), loop);

  kinds->SetItemIndex(1);  // detail
  ApplyEditorControls(designer, kinds);
  auto* back = DynamicAs<TQRDesignBand>(form->FindComponent(name));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->BandType(), rbDetail);
  EXPECT_EQ(childNames(back), (std::vector<String>{"A", "B", "C"}));
  EXPECT_EQ(back->Color(), clAqua);
  EXPECT_EQ(header->LinkBand(), back);
  EXPECT_EQ(designer->UndoCount(), 2);
}

}  // namespace
