// The band, child, sub-detail and group band dialogs and the report options dialog driven
// through the designer, with undo after each.
#include <gtest/gtest.h>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/bandreplace.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/designer/designerform.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/elementmenu.h"
#include "report/runtime/propertyaddon.h"
#include "report/designer/qrdcontrols.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/banddialogs.h"
#include "report/dialogs/reportoptions.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"
#include "tests/support/designwindow.h"

namespace {

template <class F> F& as(TCustomForm& f) { return static_cast<F&>(f); }

// A shown design report with a title, a detail band holding two labels, a summary and a page
// footer, edited by an active designer with undo on.
class BandDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.Open();
    win.UseElementDialogs();
    title = band(rbTitle, "TitleBand");
    detail = band(rbDetail, "DetailBand");
    designer->CtrlFactory()->AddLabel(detail, 20, 10)->SetName("First");
    designer->CtrlFactory()->AddLabel(detail, 60, 10)->SetName("Second");
    summary = band(rbSummary, "SummaryBand");
    footer = band(rbPageFooter, "FooterBand");
    win.Edit(true);
  }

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

  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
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

// ---------------------------------------------------------------- child band

TEST_F(BandDialogTest, ChildDialogRefusesACyclicParentAndAppliesTheRest) {
  auto* child = DynamicAs<TQRDesignChildBand>(designer->CtrlFactory()->AddChildBand(report, 30));
  child->SetName("ChildBand1");
  child->SetParentBand(detail);
  auto* grandChild = DynamicAs<TQRDesignChildBand>(designer->CtrlFactory()->AddChildBand(report, 30));
  grandChild->SetName("ChildBand2");
  grandChild->SetParentBand(child);
  designer->PropertyAddons()->SetBool(child, "BlockChange", true);
  TUiScript ui;
  ui.AnswerModal("ChildPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TChildPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "ChildBand1");
    // Never itself; the locked parent list still shows the parent.
    EXPECT_EQ(items(d.ParentComboBox), (std::vector<String>{"(NONE)", "TitleBand", "DetailBand", "SummaryBand",
                                                            "FooterBand", "ChildBand2"}));
    EXPECT_EQ(d.ParentComboBox->Text(), "DetailBand");
    EXPECT_FALSE(d.ParentComboBox->Enabled());
    EXPECT_TRUE(d.LinkbandComboBox->Enabled());
    d.ParentComboBox->SetItemIndex(5);  // its own child: a cycle
    PickItem(d.LinkbandComboBox, "SummaryBand");
    d.EvenPagesCheckBox->SetChecked(true);
    TypeText(d.ExpressionEdit, "TRUE");
    ClickControl(d.OKButton);
  });
  TControl* c = child;
  ASSERT_TRUE(edit(c));
  EXPECT_EQ(child->ParentBand(), detail);
  EXPECT_EQ(child->LinkBand(), summary);
  EXPECT_EQ(child->StartPageNum, 2);
  EXPECT_EQ(child->PageStep, 2);
  EXPECT_EQ(child->PrintCondition, "TRUE");
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  auto* restored = find<TQRDesignChildBand>("ChildBand1");
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->LinkBand(), nullptr);
  EXPECT_EQ(restored->PageStep, 0);
}

// ---------------------------------------------------------------- group band

// A footer made by the button shows in the list at once and is on the report: it stays when the
// dialog is cancelled, which keeps nothing else (the group gets no footer), and one undo takes
// it away.
TEST_F(BandDialogTest, GroupFooterButtonThenCancelKeepsTheBand) {
  auto* group = DynamicAs<TQRDesignGroup>(designer->CtrlFactory()->AddGroup(report, 30));
  group->SetName("GroupBand");
  auto* loop = new TQRDesignLoopband(form);
  loop->SetName("LoopBand");
  loop->SetParent(report);
  designer->SetModified(false);
  const int steps = designer->UndoCount();
  TUiScript ui;
  ui.AnswerModal("GroupPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TGroupPropertyForm>(f);
    EXPECT_EQ(items(d.MasterComboBox), (std::vector<String>{"(NONE)", "Report"}));
    EXPECT_EQ(d.MasterComboBox->ItemIndex(), 1);
    // Only plain bands end a group.
    EXPECT_EQ(items(d.FooterComboBox),
              (std::vector<String>{"(NONE)", "TitleBand", "DetailBand", "SummaryBand", "FooterBand"}));
    ClickControl(d.NewHeaderButton);
    EXPECT_EQ(d.FooterComboBox->Text(), "Footer1");
    auto* made = find<TQRDesignBand>("Footer1");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->BandType(), rbGroupFooter);
    ClickControl(d.CancelButton);
  });
  TControl* c = group;
  EXPECT_FALSE(edit(c));
  auto* kept = find<TQRDesignBand>("Footer1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->BandType(), rbGroupFooter);
  ASSERT_TRUE(find<TQRDesignGroup>("GroupBand"));
  EXPECT_EQ(find<TQRDesignGroup>("GroupBand")->FooterBand(), nullptr);
  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(designer->UndoCount(), steps + 1);
  designer->Undo();
  EXPECT_FALSE(form->FindComponent("Footer1"));
}

TEST_F(BandDialogTest, GroupDialogAppliesAndKeepsTheMasterForNone) {
  auto* group = DynamicAs<TQRDesignGroup>(designer->CtrlFactory()->AddGroup(report, 30));
  group->SetName("GroupBand");
  TUiScript ui;
  ui.AnswerModal("GroupPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TGroupPropertyForm>(f);
    TypeText(d.ExpressionEdit, "Items.grp");
    TypeText(d.PrintExpressionEdit, "TRUE");
    PickIndex(d.MasterComboBox, 0);
    PickItem(d.FooterComboBox, "SummaryBand");
    d.ReprintOnNewPageCheckBox->SetChecked(true);
    ClickControl(d.OKButton);
  });
  TControl* c = group;
  ASSERT_TRUE(edit(c));
  EXPECT_EQ(group->Expression(), "Items.grp");
  EXPECT_EQ(group->PrintCondition, "TRUE");
  EXPECT_EQ(group->Master(), report);
  EXPECT_EQ(group->FooterBand(), summary);
  EXPECT_EQ(summary->BandType(), rbGroupFooter);
  EXPECT_TRUE(group->ReprintOnNewPage);
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  EXPECT_EQ(find<TQRBand>("SummaryBand")->BandType(), rbSummary);
  EXPECT_EQ(find<TQRDesignGroup>("GroupBand")->Expression(), "");
}

// ---------------------------------------------------------------- sub-detail

// A band that cannot become a group footer: its type change raises.
class TRefusingBand : public TQRDesignBand {
public:
  explicit TRefusingBand(TComponent* owner) : TQRDesignBand(owner) {}
  void SetBandType(TQRBandType v) override {
    if (v == rbGroupFooter) throw Exception("This band cannot close a group");
    TQRDesignBand::SetBandType(v);
  }
};

class SubdetailDialogTest : public BandDialogTest {
protected:
  void SetUp() override {
    BandDialogTest::SetUp();
    sub = DynamicAs<TQRDesignSubdetail>(designer->CtrlFactory()->AddSubDetail(report, 30));
    sub->SetName("SubBand");
  }
  TQRDesignSubdetail* sub = nullptr;
};

TEST_F(SubdetailDialogTest, NewHeadersDetailAsFooterAndNoneAsDataset) {
  TUiScript ui;
  ui.AnswerModal("SubdetailPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TSubdetailPropertyForm>(f);
    EXPECT_EQ(items(d.DatasetComboBox), (std::vector<String>{"(NONE)"}));
    EXPECT_EQ(items(d.MasterComboBox), (std::vector<String>{"Report"}));
    ClickControl(d.NewHeaderButton);
    ClickControl(d.NewHeaderButton);
    EXPECT_EQ(d.HeaderComboBox->Text(), "Header2");
    PickItem(d.FooterComboBox, "DetailBand");
    d.PrintIfEmptyCheckBox->SetChecked(false);
    ClickControl(d.OKButton);
  });
  TControl* c = sub;
  ASSERT_TRUE(edit(c));
  ASSERT_TRUE(find<TQRDesignBand>("Header1"));
  EXPECT_EQ(sub->HeaderBand(), find<TQRDesignBand>("Header2"));
  EXPECT_EQ(sub->FooterBand(), detail);
  EXPECT_EQ(detail->BandType(), rbGroupFooter);
  EXPECT_EQ(sub->DataSet(), nullptr);
  // The report entry leads the band, so it still prints.
  EXPECT_EQ(sub->Master(), report);
  EXPECT_FALSE(sub->PrintIfEmpty());
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  EXPECT_FALSE(form->FindComponent("Header1"));
  EXPECT_EQ(find<TQRBand>("DetailBand")->BandType(), rbDetail);
}

TEST_F(SubdetailDialogTest, OneBandAsHeaderAndFooterIsRefused) {
  TUiScript ui;
  ui.AnswerModal("SubdetailPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TSubdetailPropertyForm>(f);
    PickItem(d.HeaderComboBox, "SummaryBand");
    PickItem(d.FooterComboBox, "SummaryBand");
    ClickControl(d.OKButton);
    EXPECT_EQ(f.ModalResult(), mrNone);
    PickItem(d.FooterComboBox, "TitleBand");
    ClickControl(d.OKButton);
  });
  TControl* c = sub;
  ASSERT_TRUE(edit(c));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("Header Band"), std::string::npos);
  EXPECT_EQ(sub->HeaderBand(), summary);
  EXPECT_EQ(sub->FooterBand(), title);
}

TEST_F(SubdetailDialogTest, AWriteFailingHalfWayLeavesTheBandAsItWas) {
  auto* refusing = new TRefusingBand(form);
  refusing->SetName("Refusing");
  refusing->SetParent(report);
  sub->SetHeaderBand(summary);
  sub->SetColor(clWhite);
  TUiScript ui;
  ui.AnswerModal("SubdetailPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TSubdetailPropertyForm>(f);
    TypeText(d.ExpressionEdit, "FALSE");
    d.PrintIfEmptyCheckBox->SetChecked(false);
    d.PrintBeforeCheckBox->SetChecked(true);
    d.ColorCombo->SetSelectedColor(clYellow);
    PickItem(d.HeaderComboBox, "TitleBand");
    PickItem(d.FooterComboBox, "Refusing");
    ClickControl(d.OKButton);
  });
  TControl* c = sub;
  EXPECT_FALSE(edit(c));
  EXPECT_EQ(ui.LastMessage(), "This band cannot close a group");
  EXPECT_EQ(sub->PrintCondition, "");
  EXPECT_TRUE(sub->PrintIfEmpty());
  EXPECT_FALSE(sub->PrintBefore());
  EXPECT_EQ(sub->Color(), clWhite);
  EXPECT_EQ(sub->FooterBand(), nullptr);
  EXPECT_EQ(sub->HeaderBand(), summary);
  EXPECT_EQ(title->BandType(), rbTitle);
  EXPECT_EQ(refusing->BandType(), rbTitle);
}

// ---------------------------------------------------------------- dispatcher

TEST_F(BandDialogTest, DispatcherOpensEachBandKindsDialog) {
  auto* loop = new TQRDesignLoopband(form);
  loop->SetParent(report);
  const std::pair<TControl*, const char*> cases[] = {
      {detail, "BandPropertyForm"},
      {loop, "BandPropertyForm"},
      {designer->CtrlFactory()->AddChildBand(report, 30), "ChildPropertyForm"},
      {designer->CtrlFactory()->AddGroup(report, 30), "GroupPropertyForm"},
      {designer->CtrlFactory()->AddSubDetail(report, 30), "SubdetailPropertyForm"}};
  for (auto [element, formName] : cases) {
    TUiScript ui;
    ui.AnswerModal(formName, [](TCustomForm& f) { f.SetModalResult(mrCancel); });
    TControl* c = element;
    bool result = true;
    EditElementProperties(designer, c, result);
    EXPECT_FALSE(result) << formName;
    ASSERT_EQ(ui.Shown().size(), 1u) << formName;
    EXPECT_EQ(ui.Shown()[0].FormName, formName);
  }
}

// ---------------------------------------------------------------- report options

struct DecimalPoint {
  DecimalPoint() : saved(FormatSettings()) {
    TFormatSettings fs = saved;
    fs.DecimalSeparator = ".";
    SetFormatSettings(fs);
  }
  ~DecimalPoint() { SetFormatSettings(saved); }
  TFormatSettings saved;
};

class ReportOptionsTest : public BandDialogTest {
protected:
  void SetUp() override {
    BandDialogTest::SetUp();
    report->SetUnits(TQRUnit::MM);
    TQRPage* page = report->Page();
    page->SetOrientation(poPortrait);
    page->SetPaperSize(TQRPaperSize::A4);
    for (auto set : {&TQRPage::SetTopMargin, &TQRPage::SetBottomMargin, &TQRPage::SetLeftMargin,
                     &TQRPage::SetRightMargin})
      (page->*set)(10);
    page->SetColumns(1);
    page->SetColumnSpace(0);
  }
  // Opens the options the way the designer's "Report" menu does.
  void options(std::function<void(TReportPropertyForm&)> act) {
    TUiScript ui;
    ui.AnswerModal("ReportPropertyForm", [&](TCustomForm& f) { act(as<TReportPropertyForm>(f)); });
    designer->EditOptions(report);
    messages = ui.Messages();
  }
  std::vector<String> messages;
  DecimalPoint point;
};

TEST_F(ReportOptionsTest, PageSetUpsAsTyped) {
  struct Case {
    const char* what;
    const char* paper;
    int orientation;
    const char* width;
    const char* length;
    const char* top;
    const char* columns;
    const char* columnSpace;
    // Expected, native units; an empty refusal means accepted.
    TQRPaperSize size;
    double nativeWidth, nativeLength, nativeTop;
    int columnCount;
    const char* refusal;
  } cases[] = {
      {"letter", "Letter 8 1/2 x 11 in", 0, "", "", "10", "1", "0", TQRPaperSize::Letter, 2159, 2794, 100, 1, ""},
      {"A4 landscape", "A4 210 x 297 mm", 1, "", "", "10", "1", "0", TQRPaperSize::A4, 2970, 2100, 100, 1, ""},
      {"A4 ignores the hidden size", "A4 210 x 297 mm", 0, "99", "99", "10", "1", "0", TQRPaperSize::A4, 2100, 2970,
       100, 1, ""},
      {"custom width, empty length", "Custom Size", 0, "150", "", "10", "1", "0", TQRPaperSize::Custom, 1500, 2970,
       100, 1, ""},
      {"ten columns", "A4 210 x 297 mm", 0, "", "", "12.5", "10", "2", TQRPaperSize::A4, 2100, 2970, 125, 10, ""},
      {"zero custom width", "Custom Size", 0, "0", "200", "10", "1", "0", TQRPaperSize::A4, 2100, 2970, 100, 1,
       "\"Width\""},
      {"margins longer than the page", "A4 210 x 297 mm", 0, "", "", "290", "1", "0", TQRPaperSize::A4, 2100, 2970,
       100, 1, "\"Top\""},
      {"column space wider than the page", "A4 210 x 297 mm", 0, "", "", "10", "3", "100", TQRPaperSize::A4, 2100,
       2970, 100, 1, "\"Column space\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool refusedOnce = false;
    options([&](TReportPropertyForm& d) {
      EXPECT_EQ(d.PaperSize->Text(), "A4 210 x 297 mm");
      PickItem(d.PaperSize, c.paper);
      EXPECT_EQ(d.Panel1->Visible(), String(c.paper) == "Custom Size");
      PickIndex(d.OrientationRadioGroup, c.orientation);
      d.WidthSpinEdit->SetText(c.width);
      d.LengthSpinEdit->SetText(c.length);
      PickItem(d.PaperSize, c.paper);
      TypeText(d.TopMargin, c.top);
      TypeText(d.Columns, c.columns);
      TypeText(d.ColumnSpace, c.columnSpace);
      ClickControl(d.OKButton);
      refusedOnce = d.ModalResult() == mrNone;
    });
    EXPECT_EQ(refusedOnce, *c.refusal != 0);
    TQRPage* page = report->Page();
    if (*c.refusal) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.refusal), std::string::npos) << messages[0];
      EXPECT_FALSE(designer->Modified());
    } else {
      EXPECT_TRUE(messages.empty());
      // OK on the page the dialog showed (A4 upright, as each case starts) changes nothing.
      const bool changed = c.size != TQRPaperSize::A4 || c.nativeWidth != 2100 || c.nativeLength != 2970 ||
                           c.nativeTop != 100 || c.columnCount != 1;
      EXPECT_EQ(designer->Modified(), changed);
    }
    EXPECT_EQ(page->PaperSize(), c.size);
    EXPECT_NEAR(page->NativeWidth(), c.nativeWidth, 0.5);
    EXPECT_NEAR(page->NativeLength(), c.nativeLength, 0.5);
    EXPECT_NEAR(page->NativeTopMargin(), c.nativeTop, 0.01);
    EXPECT_EQ(page->Columns(), c.columnCount);
    TearDown();
    SetUp();
  }
}

TEST_F(ReportOptionsTest, EveryUnitIsNamedBesideTheLengths) {
  const std::pair<TQRUnit, const char*> units[] = {{TQRUnit::MM, "mm"},         {TQRUnit::Inches, "Inches"},
                                                   {TQRUnit::Pixels, "Pixels"}, {TQRUnit::Characters, "Chars"},
                                                   {TQRUnit::Native, "0.1 mm"}};
  for (auto [unit, text] : units) {
    report->SetUnits(unit);
    options([text = String(text)](TReportPropertyForm& d) {
      for (int i = 1; i <= 7; ++i) EXPECT_EQ(d.Find<TLabel>("UnitLabel" + IntToStr(i))->Caption(), text) << i;
      ClickControl(d.CancelButton);
    });
  }
}

TEST_F(ReportOptionsTest, InchesShowRoundedAndTheFieldsTakeOnlyNumbers) {
  report->Page()->SetPaperSize(TQRPaperSize::Custom);
  report->SetUnits(TQRUnit::Inches);
  report->Page()->SetWidth(8.4999);
  report->Page()->SetTopMargin(0.5);
  options([](TReportPropertyForm& d) {
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(d.Find<TLabel>("UnitLabel" + IntToStr(i))->Caption(), "Inches") << i;
    EXPECT_EQ(d.WidthSpinEdit->Text(), "8.5");
    EXPECT_EQ(d.TopMargin->Text(), "0.5");
    d.TopMarginUpDown->ClickButton(btPrev);
    EXPECT_EQ(d.TopMargin->Text(), "0.5");
    d.TopMarginUpDown->ClickButton(btNext);
    EXPECT_EQ(d.TopMargin->Text(), "1.5");
    TypeText(d.LeftMargin, "1,2x5");
    EXPECT_EQ(d.LeftMargin->Text(), "1.25");
    d.LeftMargin->SetText("abc");
    d.LeftMarginUpdown->ClickButton(btNext);
    EXPECT_EQ(d.LeftMargin->Text(), "abc");
    // Zero and Backspace reach the column count.
    TypeText(d.Columns, "23");
    PressKey(d.Columns, VK_BACK);
    TypeText(d.Columns, "0", false);
    EXPECT_EQ(d.Columns->Text(), "20");
    ClickControl(d.CancelButton);
  });
  EXPECT_FALSE(designer->Modified());
  EXPECT_EQ(designer->UndoCount(), 0);
}

TEST_F(ReportOptionsTest, LabelSettings) {
  // Not a label report: the group is greyed and nothing of it is written.
  options([](TReportPropertyForm& d) {
    EXPECT_FALSE(d.StartlabelEdit->Enabled());
    EXPECT_FALSE(d.LabelCountEdit->Enabled());
    EXPECT_EQ(d.StartlabelEdit->Color(), clBtnFace);
    EXPECT_EQ(d.StartlabelLabel->Font()->Color(), clInactiveCaption);
    ClickControl(d.OKButton);
  });
  EXPECT_EQ(report->LabelSettings()->FirstLabel, 0);

  auto* labelBand = new TQRDesignLoopband(form);
  labelBand->SetName("LabelBand");
  labelBand->SetParent(report);
  report->LabelSettings()->FirstLabel = 3;
  report->LabelSettings()->LabelCount = 7;
  labelBand->SetPrintCount(0);
  options([](TReportPropertyForm& d) {
    EXPECT_EQ(d.StartlabelEdit->Text(), "3");
    EXPECT_TRUE(d.LabelCountAskCheckBox->Checked());
    EXPECT_FALSE(d.LabelCountEdit->Enabled());
    ClickControl(d.OKButton);
  });
  EXPECT_EQ(labelBand->PrintCount(), 0);
  EXPECT_EQ(report->LabelSettings()->LabelCount, 7);

  labelBand->SetPrintCount(5);
  options([](TReportPropertyForm& d) {
    EXPECT_EQ(d.LabelCountEdit->Text(), "5");
    TypeText(d.LabelCountEdit, "0");
    TypeText(d.StartlabelEdit, "0");
    ClickControl(d.OKButton);
  });
  EXPECT_EQ(labelBand->PrintCount(), 1);
  EXPECT_EQ(report->LabelSettings()->LabelCount, 1);
  EXPECT_EQ(report->LabelSettings()->FirstLabel, 1);
}

// Through the dispatcher the dialog and the designer share one undo step; the report previews on
// the page the dialog set up.
TEST_F(ReportOptionsTest, OneUndoStepAndTheRunTakesTheNewPage) {
  TUiScript ui;
  ui.AnswerModal("ReportPropertyForm", [](TCustomForm& f) {
    auto& d = as<TReportPropertyForm>(f);
    PickItem(d.PaperSize, "A5 148 x 210 mm");
    PickIndex(d.OrientationRadioGroup, 1);
    TypeText(d.Columns, "2");
    d.PageControl1->SetActivePage(d.ReportSheet);
    TypeText(d.TitleEdit, "Stock list");
    ClickControl(d.OKButton);
  });
  TControl* c = report;
  ASSERT_TRUE(designer->EditProperties(c));
  EXPECT_EQ(designer->UndoCount(), 1);
  EXPECT_EQ(report->ReportTitle, "Stock list");

  report->Prepare();
  TQRPrinter* p = report->QRPrinter;
  ASSERT_TRUE(p);
  EXPECT_EQ(p->PageCount(), 1);
  EXPECT_EQ(p->Orientation(), poLandscape);
  EXPECT_EQ(p->PaperWidthValue(), 2100);
  EXPECT_EQ(p->PaperLengthValue(), 1480);

  designer->Undo();
  auto* restored = find<TDesignQuillReport>("QuillReport");
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Page()->PaperSize(), TQRPaperSize::A4);
  EXPECT_EQ(restored->Page()->Orientation(), poPortrait);
  EXPECT_EQ(restored->Page()->Columns(), 1);
  EXPECT_EQ(restored->ReportTitle, "");
}

// ---------------------------------------------------------------- the designer window

// The window's "Report" menu opens the options, a double click a band's dialog, and the report
// then runs on the page they set up.
TEST(DesignerWindowDialogs, ReportMenuAndDoubleClickOpenTheDialogs) {
  DecimalPoint point;
  DesignWindow win;
  win.OpenDesignerForm();
  TReportDesignerForm* w = win.DesignerForm;
  TQRepDesigner* d = win.Designer;
  TQRBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbDetail, 60);
  win.Show();

  TUiScript ui;
  ui.AnswerModal("ReportPropertyForm", [](TCustomForm& f) {
    auto& o = as<TReportPropertyForm>(f);
    PickItem(o.PaperSize, "A5 148 x 210 mm");
    PickIndex(o.OrientationRadioGroup, 1);
    ClickControl(o.OKButton);
  });
  ClickMenuItem(w->ReportOptionsMI);
  ui.AnswerModal("BandPropertyForm", [](TCustomForm& f) {
    auto& b = as<TBandPropertyForm>(f);
    PickIndex(b.TypComboBox, 0);  // title
    ClickControl(b.OKButton);
  });
  d->SelectControl(true, band);
  TControl* c = band;
  ASSERT_TRUE(d->EditProperties(c));
  ASSERT_EQ(ui.Shown().size(), 2u);
  EXPECT_EQ(band->BandType(), rbTitle);

  w->QuillReport->SetPrintIfEmpty(true);
  w->QuillReport->Prepare();
  TQRPrinter* p = w->QuillReport->QRPrinter;
  ASSERT_TRUE(p);
  EXPECT_EQ(p->PageCount(), 1);
  EXPECT_EQ(p->Orientation(), poLandscape);
  EXPECT_EQ(p->PaperWidthValue(), 2100);
  EXPECT_EQ(p->PaperLengthValue(), 1480);
  d->SetModified(false);
}

}  // namespace
