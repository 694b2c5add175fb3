#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "platform/forms/toolbar.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/designer/editorcontrols.h"
#include "report/runtime/properties.h"
#include "report/runtime/propertyaddon.h"
#include "report/designer/qrepdesigner.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

namespace {

// The designer window's font bar with a report of a detail band holding one element of each kind.
class EditorControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.OpenDesignerForm();
    w->Show();
    TQRDCtrlFactory* f = static_cast<TQRDCtrlFactory*>(d->CtrlFactory());
    detail = f->AddBand(w->QuillReport, rbDetail, 200);
    label = f->AddLabel(detail, 12, 30);
    SetStringProperty(label, "Caption", "Total");
    expr = f->AddExpr(detail, 100, 30);
    SetStringProperty(expr, "Expression", "1+2");
    shape = f->AddShape(detail, 10, 100);
    sysdata = f->AddSysData(detail, 200, 100);
    memo = f->AddMemo(detail, 300, 100);
    dbtext = f->AddDBText(detail, 400, 100);
  }
  void select(std::initializer_list<TControl*> list) {
    d->ClearSelectionSilently();
    for (TControl* c : list) d->AddToSelection(c);
  }
  std::vector<String> items() const {
    std::vector<String> v;
    for (int i = 0; i < w->AllComboBox->Items()->Count(); ++i) v.push_back((*w->AllComboBox->Items())[i]);
    return v;
  }
  DesignWindow win;
  TReportDesignerForm*& w = win.DesignerForm;
  TQRepDesigner*& d = win.Designer;
  TQRBand* detail = nullptr;
  TQRLabel* label = nullptr;
  TQRExpr* expr = nullptr;
  TQRShape* shape = nullptr;
  TQRSysData* sysdata = nullptr;
  TQRMemo* memo = nullptr;
  TQRDBText* dbtext = nullptr;
};

TEST_F(EditorControlsTest, NothingOrSeveralSelectedHideBothControls) {
  select({});
  EXPECT_FALSE(w->AllEdit->Visible() || w->AllComboBox->Visible());
  EXPECT_EQ(w->TypeLabel->Caption(), "Report");
  select({label, shape});
  EXPECT_FALSE(w->AllEdit->Visible() || w->AllComboBox->Visible());
  EXPECT_EQ(w->TypeLabel->Caption(), "");
}

TEST_F(EditorControlsTest, EachKindShowsItsTypeAndPlace) {
  struct Case {
    TControl* element;
    const char* type;
    bool edit, list;
    String text;    // the edit's text or the list's chosen item
  };
  static_cast<TQRShape*>(shape)->SetShape(qrsCircle);
  static_cast<TQRSysData*>(sysdata)->SetData(qrsPageNumber);
  const Case cases[] = {
      {label, "Label", true, false, "Total"},
      {expr, "Expression", true, false, "1+2"},
      {detail, "Band", false, true, "Detail"},
      {shape, "Shape", false, true, "Circle"},
      // The stored messages name the system field "Sysdata".
      {sysdata, "System field", false, true, "Page Number"},
      {memo, "Memo", false, false, ""},
      {dbtext, "Data field", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element->Name());
    select({c.element});
    EXPECT_EQ(w->TypeLabel->Caption(), c.type);
    EXPECT_EQ(w->AllEdit->Visible(), c.edit);
    EXPECT_EQ(w->AllComboBox->Visible(), c.list);
    if (c.edit) {
      EXPECT_EQ(w->AllEdit->Text(), c.text);
    }
    if (c.list && !c.text.empty()) {
      EXPECT_EQ(w->AllComboBox->GetText(), c.text);
    }
  }
  select({detail});
  EXPECT_EQ(items(), (std::vector<String>{"Column Header", "Detail", "Group Footer", "Group Header", "Page Header",
                                          "Page Footer", "Summary", "Title", "Loop Band", "Strings Band"}));
  // An overlay band shows the list with nothing chosen.
  detail->SetBandType(rbOverlay);
  select({detail});
  EXPECT_TRUE(w->AllComboBox->Visible());
  EXPECT_EQ(w->AllComboBox->ItemIndex(), -1);
  // Child, sub-detail and group bands name their kind only.
  TQRDCtrlFactory* f = static_cast<TQRDCtrlFactory*>(d->CtrlFactory());
  const std::pair<TControl*, const char*> bands[] = {{f->AddChildBand(w->QuillReport, 40), "Childband"},
                                                     {f->AddSubDetail(w->QuillReport, 40), "Subdetail Band"},
                                                     {f->AddGroup(w->QuillReport, 40), "Group Band"}};
  for (auto [b, type] : bands) {
    select({b});
    EXPECT_EQ(w->TypeLabel->Caption(), type);
    EXPECT_FALSE(w->AllEdit->Visible() || w->AllComboBox->Visible());
  }
}

TEST_F(EditorControlsTest, LockedLabelShowsItsCaptionDisabledAndTheAlignmentButtonFollows) {
  d->PropertyAddons()->SetBool(label, "BlockEdit", true);
  SetOrdProperty(label, "Alignment", taRightJustify);
  select({label});
  EXPECT_TRUE(w->AllEdit->Visible());
  EXPECT_FALSE(w->AllEdit->Enabled());
  EXPECT_EQ(w->AllEdit->Text(), "Total");
  EXPECT_TRUE(w->TextRightAlignButton->Down());
  EXPECT_FALSE(w->TextLeftAlignButton->Down());
  // Showing the caption changes nothing in the report.
  EXPECT_FALSE(d->Modified());
}

TEST_F(EditorControlsTest, TypingInTheEditSetsTheCaption) {
  select({label});
  TypeText(w->AllEdit, "Grand total");
  EXPECT_EQ(label->Caption(), "Grand total");
  EXPECT_TRUE(d->Modified());
}

TEST_F(EditorControlsTest, AWordTypedIsOneUndoStepAndEnterEndsIt) {
  const String name = label->Name();
  select({label});
  TypeText(w->AllEdit, "Hello");
  PressKey(w->AllEdit, VK_RETURN);
  TypeText(w->AllEdit, "Total");
  EXPECT_EQ(label->Caption(), "Total");
  EXPECT_EQ(d->UndoCount(), 2);
  d->Undo();
  auto* restored = DynamicAs<TQRLabel>(w->FindComponent(name));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Caption(), "Hello");
  d->Redo();
  restored = DynamicAs<TQRLabel>(w->FindComponent(name));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Caption(), "Total");
}

TEST_F(EditorControlsTest, ChoosingTheBandsOwnKindMarksTheReportModified) {
  select({detail});
  d->SetModified(false);
  PickIndex(w->AllComboBox, 1);  // "Detail", what the band is
  EXPECT_EQ(d->GetSelected(0), detail);
  EXPECT_TRUE(d->Modified());
}

TEST_F(EditorControlsTest, ListChoicesWriteShapeAndSystemFieldKinds) {
  // The lists' orders differ from the kinds' own.
  const std::pair<int, TQRShapeType> shapes[] = {{0, qrsCircle},       {1, qrsHorLine},      {2, qrsRectangle},
                                                 {3, qrsRightAndLeft}, {4, qrsTopAndBottom}, {5, qrsVertLine}};
  for (auto [item, kind] : shapes) {
    select({shape});
    PickIndex(w->AllComboBox, item);
    EXPECT_EQ(static_cast<TQRShape*>(shape)->Shape(), kind) << item;
  }
  const std::pair<int, TQRSysDataType> kinds[] = {{0, qrsDate},        {1, qrsTime},        {2, qrsDateTime},
                                                  {3, qrsDetailCount}, {4, qrsDetailNo},    {5, qrsPageNumber},
                                                  {6, qrsReportTitle}};
  for (auto [item, kind] : kinds) {
    select({sysdata});
    PickIndex(w->AllComboBox, item);
    EXPECT_EQ(static_cast<TQRSysData*>(sysdata)->Data(), kind) << item;
  }
  EXPECT_TRUE(d->Modified());
}

TEST_F(EditorControlsTest, BandKindExchangesTheBandAndTheSelectionHoldsTheNewOne) {
  const String name = detail->Name();
  select({detail});
  PickItem(w->AllComboBox, "Loop Band");
  ASSERT_EQ(d->GetSelectionCount(), 1);
  TControl* loop = d->GetSelected(0);
  EXPECT_TRUE(loop->Is<TQRDesignLoopband>());
  EXPECT_EQ(loop->Name(), name);
  EXPECT_EQ(label->Parent(), loop);
  EXPECT_EQ(w->AllComboBox->ItemIndex(), 8);
  // Choosing the current kind leaves it.
  PickItem(w->AllComboBox, "Loop Band");
  EXPECT_EQ(d->GetSelected(0), loop);
  PickItem(w->AllComboBox, "Summary");
  TControl* plain = d->GetSelected(0);
  ASSERT_TRUE(plain->Is<TQRDesignBand>());
  EXPECT_EQ(static_cast<TQRCustomBand*>(plain)->BandType(), rbSummary);
  EXPECT_EQ(w->AllComboBox->GetText(), "Summary");
  EXPECT_EQ(label->Parent(), plain);
}

TEST_F(EditorControlsTest, FieldChoiceSetsTheDataFieldAndCaption) {
  TTable* table = new TTable(w);
  table->SetName("Customers");
  for (auto [name, label] : {std::pair<const char*, const char*>{"CUS_NAME", "Customer"}, {"CUS_CODE", "Code"}}) {
    auto* f = new TStringField(w);
    f->SetFieldName(name);
    f->SetDisplayLabel(label);
    f->SetDataSet(table);
  }
  dbtext->SetDataSet(table);
  dbtext->SetDataField("CUS_NAME");
  select({dbtext});
  EXPECT_EQ(w->AllComboBox->GetText(), "Customer");
  PickItem(w->AllComboBox, "Code");
  EXPECT_EQ(dbtext->DataField(), "CUS_CODE");
  EXPECT_EQ(dbtext->Caption(), "Code");
  EXPECT_TRUE(d->Modified());
  // A locked data field shows its list disabled.
  d->PropertyAddons()->SetBool(dbtext, "BlockChange", true);
  select({dbtext});
  EXPECT_TRUE(w->AllComboBox->Visible());
  EXPECT_FALSE(w->AllComboBox->Enabled());
}

TEST_F(EditorControlsTest, DescriptionsByClass) {
  TTable* table = new TTable(w);
  table->SetName("Customers");
  dbtext->SetDataSet(table);
  dbtext->SetDataField("NAME");
  TQRDCtrlFactory* f = static_cast<TQRDCtrlFactory*>(d->CtrlFactory());
  TControl* child = f->AddChildBand(w->QuillReport, 40);
  static_cast<TQRShape*>(shape)->SetShape(qrsHorLine);
  static_cast<TQRSysData*>(sysdata)->SetData(qrsDate);
  auto* loop = new TQRDesignLoopband(w);
  loop->SetName("Loop1");
  const std::pair<TComponent*, String> cases[] = {
      {label, "Label " + label->Name() + "  [Position: 12/30]"},
      {expr, "Expression " + expr->Name() + " : 1+2  [Position: 100/30]"},
      {shape, "Shape " + shape->Name() + " (horizontal line)  [Position: 10/100]"},
      {sysdata, "Systemdata " + sysdata->Name() + " (Data:Date)  [Position: 200/100]"},
      {memo, "Memo " + memo->Name() + "  [Position: 300/100]"},
      // Without such a field its name stands for its label.
      {dbtext, "Datafield " + dbtext->Name() + " (Field:NAME, Database:Customers)  [Position: 400/100]"},
      {detail, "Band " + detail->Name() + " (Bandtype:Detail)"},
      {child, "Band " + child->Name() + " (Bandtype:Childband)"},
      {loop, "Band Loop1 (Bandtype:Loop Band)"},
      {w->QuillReport, ""},
  };
  for (auto& [element, expected] : cases) {
    String info = "stale";
    DescribeElement(d, element, info);
    EXPECT_EQ(info, expected);
  }
  EXPECT_EQ(FieldDisplayLabel(nullptr, "X"), "X");
}

}  // namespace
