// The band, child, sub-detail and group band dialogs driven through the designer, with undo
// after each.
#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/bandreplace.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designbands.h"
#include "report/designer/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/elementmenu.h"
#include "report/designer/propertyaddon.h"
#include "report/designer/qrdcontrols.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/banddialogs.h"
#include "report/engine/quillrep.h"

namespace {

template <class F> F& as(TCustomForm& f) { return static_cast<F&>(f); }

// A shown design report with a title, a detail band holding two labels, a summary and a page
// footer, edited by an active designer with undo on.
class BandDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetName("DesignWindow");
    form->SetBounds(0, 0, 900, 700);
    report = new TDesignQuillReport(form);
    report->SetName("QuillReport");
    report->SetParent(form);
    designer = new TQRepDesigner(form);
    designer->SetName("QRepDesigner1");
    designer->SetQReport(report);
    designer->AutoEditAfterInsert = false;
    designer->OnEditProperties = [](TQRepDesigner* d, TControl*& c, bool& r) { EditElementProperties(d, c, r); };
    title = band(rbTitle, "TitleBand");
    detail = band(rbDetail, "DetailBand");
    designer->CtrlFactory()->AddLabel(detail, 20, 10)->SetName("First");
    designer->CtrlFactory()->AddLabel(detail, 60, 10)->SetName("Second");
    summary = band(rbSummary, "SummaryBand");
    footer = band(rbPageFooter, "FooterBand");
    form->Show();
    Screen->SetActiveForm(form);
    designer->SetActive(true);
    designer->SetUndoEnabled(true);
  }
  void TearDown() override { form->Free(); }

  TQRBand* band(TQRBandType type, const String& name) {
    TQRBand* b = designer->CtrlFactory()->AddBand(report, type, 40);
    b->SetName(name);
    return b;
  }
  // Opens the element's dialog the way a double click does; the element may come back replaced.
  bool edit(TControl*& c) {
    designer->SelectControl(true, c);
    return designer->EditProperties(c);
  }
  template <class B> B* find(const String& name) { return DynamicAs<B>(form->FindComponent(name)); }
  std::vector<String> items(TCustomComboBox* c) {
    std::vector<String> v;
    for (int i = 0; i < c->Items()->Count(); ++i) v.push_back(c->Items()->Get(i));
    return v;
  }

  TForm* form = nullptr;
  TDesignQuillReport* report = nullptr;
  TQRepDesigner* designer = nullptr;
  TQRBand* title = nullptr;
  TQRBand* detail = nullptr;
  TQRBand* summary = nullptr;
  TQRBand* footer = nullptr;
};

// ---------------------------------------------------------------- band dialog

// Each entry of the type list shows its page and enables the options that apply to it.
TEST_F(BandDialogTest, TypeListShowsThePageAndEnablesTheOptionsOfEachKind) {
  struct Case {
    int entry;
    const char* page;
    bool newPage, firstPage, lastPage, atBottom;
  } cases[] = {
      {0, "Band", false, false, false, true},  {1, "Band", false, true, false, true},
      {2, "Band", false, true, false, true},   {3, "Band", true, false, false, true},
      {4, "Band", true, true, false, true},    {5, "Band", true, true, false, true},
      {6, "Band", true, true, false, true},    {7, "Band", false, true, true, false},
      {8, "Loopband", true, true, false, true}, {9, "Stringsband", true, true, false, true},
  };
  TUiScript ui;
  ui.AnswerModal("BandPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TBandPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "DetailBand");
    EXPECT_EQ(items(d.TypComboBox),
              (std::vector<String>{"Title", "Page Header", "Column Header", "Detail", "Group Header", "Group Footer",
                                   "Summary", "Page Footer", "Loop Band", "Strings Band"}));
    EXPECT_EQ(d.TypComboBox->ItemIndex(), 3);
    EXPECT_EQ(items(d.LinkbandComboBox),
              (std::vector<String>{"(NONE)", "TitleBand", "SummaryBand", "FooterBand"}));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      // Every box ticked first: a disabled one must come out unticked.
      for (TCheckBox* b : {d.NewPageCheckBox, d.ColumnCheckbox, d.NoFirstPageCheckBox, d.EvenPagesCheckBox,
                           d.OddPagesCheckBox, d.NoLastPageCheckBox, d.PageAtBottomCheckBox})
        b->SetChecked(true);
      PickIndex(d.TypComboBox, c.entry);
      EXPECT_EQ(d.ActivePage(), c.page);
      EXPECT_EQ(d.NewPageCheckBox->Enabled(), c.newPage);
      EXPECT_EQ(d.ColumnCheckbox->Enabled(), c.newPage);
      EXPECT_EQ(d.NoFirstPageCheckBox->Enabled(), c.firstPage);
      EXPECT_EQ(d.OddPagesCheckBox->Enabled(), c.firstPage);
      EXPECT_EQ(d.EvenPagesCheckBox->Enabled(), c.firstPage);
      EXPECT_EQ(d.NoLastPageCheckBox->Enabled(), c.lastPage);
      EXPECT_EQ(d.PageAtBottomCheckBox->Enabled(), c.atBottom);
      EXPECT_EQ(d.NewPageCheckBox->Checked(), c.newPage);
      EXPECT_EQ(d.NoFirstPageCheckBox->Checked(), c.firstPage);
      EXPECT_EQ(d.NoLastPageCheckBox->Checked(), c.lastPage);
    }
    ClickControl(d.CancelButton);
  });
  TControl* c = detail;
  EXPECT_FALSE(edit(c));
  EXPECT_EQ(c, detail);
  EXPECT_EQ(designer->UndoCount(), 0);
}

TEST_F(BandDialogTest, BandDialogAppliesItsOptionsAndOneUndoRestoresThem) {
  detail->Frame()->SetDrawLeft(true);
  TUiScript ui;
  ui.AnswerModal("BandPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TBandPropertyForm>(f);
    EXPECT_TRUE(d.LeftCheckBox->Checked());
    PickIndex(d.TypComboBox, 4);  // group header
    PickItem(d.LinkbandComboBox, "SummaryBand");
    TypeText(d.ExpressionEdit, "PAGENUMBER > 1");
    d.OddPagesCheckBox->SetChecked(true);
    d.EvenPagesCheckBox->SetChecked(true);
    d.NoFirstPageCheckBox->SetChecked(true);
    d.NewPageCheckBox->SetChecked(true);
    d.ColorCombo->SetSelectedColor(clYellow);
    d.TopCheckBox->SetChecked(true);
    d.LeftCheckBox->SetChecked(false);
    TypeText(d.PenWidthSpinEdit, "3");
    PickIndex(d.PenStyleComboBox, 2);
    ClickControl(d.BitBtn7);
    ClickControl(d.OKButton);
  });
  ui.AnswerColor(clRed);
  TControl* c = detail;
  ASSERT_TRUE(edit(c));
  EXPECT_EQ(c, detail);
  EXPECT_EQ(detail->BandType(), rbGroupHeader);
  EXPECT_EQ(detail->LinkBand(), summary);
  auto* p = DesignBandProps(detail);
  EXPECT_EQ(p->PrintCondition, "PAGENUMBER > 1");
  // Odd wins when both are ticked.
  EXPECT_EQ(p->StartPageNum, 1);
  EXPECT_EQ(p->PageStep, 2);
  EXPECT_TRUE(p->NotOnFirstPage);
  EXPECT_TRUE(detail->ForceNewPage);
  EXPECT_EQ(detail->Color(), clYellow);
  EXPECT_TRUE(detail->Frame()->DrawTop());
  EXPECT_FALSE(detail->Frame()->DrawLeft());
  EXPECT_EQ(detail->Frame()->Width(), 3);
  EXPECT_EQ(detail->Frame()->Style(), psDot);
  EXPECT_EQ(detail->Frame()->Color(), clRed);
  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(designer->UndoCount(), 1);

  designer->Undo();
  auto* restored = find<TQRDesignBand>("DetailBand");
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->BandType(), rbDetail);
  EXPECT_EQ(restored->LinkBand(), nullptr);
  EXPECT_EQ(DesignBandProps(restored)->PageStep, 0);
  EXPECT_TRUE(restored->Frame()->DrawLeft());
}

// A kind without an entry opens with none chosen and keeps its type; "BlockChange" locks only the
// type list.
TEST_F(BandDialogTest, TypesWithoutAnEntryAndTheLockedTypeList) {
  detail->SetBandType(rbOverlay);
  designer->PropertyAddons()->SetBool(detail, "BlockChange", true);
  TUiScript ui;
  ui.AnswerModal("BandPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TBandPropertyForm>(f);
    EXPECT_EQ(d.TypComboBox->ItemIndex(), -1);
    EXPECT_FALSE(d.TypComboBox->Enabled());
    EXPECT_EQ(d.ActivePage(), "Band");
    EXPECT_FALSE(d.NoLastPageCheckBox->Enabled());
    d.ColorCombo->SetSelectedColor(clAqua);
    ClickControl(d.OKButton);
  });
  TControl* c = detail;
  ASSERT_TRUE(edit(c));
  EXPECT_EQ(c, detail);
  EXPECT_EQ(detail->ClassType(), TQRDesignBand::StaticClass());
  EXPECT_EQ(detail->BandType(), rbOverlay);
  EXPECT_EQ(detail->Color(), clAqua);
}

// The dialog's kind change replaces the band; the dispatcher hands the new one back selected and
// one undo brings the old one back.
TEST_F(BandDialogTest, DetailBecomesALoopBandAndUndoBringsItBack) {
  summary->SetLinkBand(detail);
  TUiScript ui;
  ui.AnswerModal("BandPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TBandPropertyForm>(f);
    PickIndex(d.TypComboBox, 8);
    EXPECT_EQ(items(d.LoopbandMasterComboBox), (std::vector<String>{"Report"}));
    TypeText(d.LoopcountEdit, "12x");
    EXPECT_EQ(d.LoopcountEdit->Text(), "12");
    d.LoopBeforeCheckBox->SetChecked(true);
    d.LoopNewPageCheckBox->SetChecked(true);
    ClickControl(d.OKButton);
  });
  TControl* c = detail;
  designer->RunElementCommand(emProperties, c);
  auto* loop = find<TQRDesignLoopband>("DetailBand");
  ASSERT_TRUE(loop);
  EXPECT_EQ(designer->GetSelectionList(), std::vector<TControl*>{loop});
  EXPECT_EQ(loop->PrintCount(), 12);
  EXPECT_TRUE(loop->PrintBefore());
  EXPECT_TRUE(loop->ForceNewPage);
  EXPECT_EQ(loop->Master(), report);
  EXPECT_EQ(summary->LinkBand(), loop);
  ASSERT_EQ(loop->ControlCount(), 2);
  EXPECT_EQ(loop->Controls(0)->Name(), "First");
  ASSERT_EQ(designer->UndoCount(), 1);

  designer->Undo();
  auto* back = find<TQRCustomBand>("DetailBand");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ClassType(), TQRDesignBand::StaticClass());
  EXPECT_EQ(back->BandType(), rbDetail);
  EXPECT_EQ(back->ControlCount(), 2);
}

// Loop to strings is one replacement; items edited in the item editor reach the band only on OK.
TEST_F(BandDialogTest, StringsBandItemsAndCancel) {
  TQRCustomBand* b = detail;
  ReplaceBand(designer, b, new TQRDesignLoopband(form));
  TUiScript ui;
  auto editItems = [](TBandPropertyForm& d, const char* text) {
    TUiScript inner;
    inner.AnswerModal("StringbandItemsForm", [text](TCustomForm& f) {
      auto& e = as<TStringbandItemsForm>(f);
      e.Memo1->Lines()->SetText(text);
      ClickControl(e.OKButton);
    });
    ClickControl(d.StringbandEditstringsButton);
  };
  ui.AnswerModal("BandPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TBandPropertyForm>(f);
    EXPECT_EQ(d.TypComboBox->ItemIndex(), 8);
    PickIndex(d.TypComboBox, 9);
    editItems(d, "one\ntwo\n");
    ClickControl(d.CancelButton);
  });
  TControl* c = b;
  EXPECT_FALSE(edit(c));
  EXPECT_TRUE(c->Is<TQRDesignLoopband>());

  ui.AnswerModal("BandPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TBandPropertyForm>(f);
    PickIndex(d.TypComboBox, 9);
    editItems(d, "one\ntwo\n");
    ClickControl(d.OKButton);
  });
  ASSERT_TRUE(edit(c));
  auto* strings = DynamicAs<TQRDesignStringsband>(c);
  ASSERT_TRUE(strings);
  EXPECT_EQ(strings->Name(), "DetailBand");
  EXPECT_EQ(strings->Items()->Count(), 2);
  EXPECT_EQ(strings->Items()->Get(1), "two");
}

}  // namespace
