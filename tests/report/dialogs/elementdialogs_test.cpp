// The element property dialogs: their shared controls and life cycle, the frame and label
// dialogs driven through the designer, and undo after each.
#include <gtest/gtest.h>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "report/designer/commandbindings.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/editorcontrols.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/elementmenu.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/banddialogs.h"
#include "report/dialogs/datasetsdialog.h"
#include "report/dialogs/dbimagedialog.h"
#include "report/dialogs/dbtextdialog.h"
#include "report/dialogs/exprdialog.h"
#include "report/dialogs/framedialog.h"
#include "report/dialogs/imagedialog.h"
#include "report/dialogs/labeldialog.h"
#include "report/dialogs/memodialog.h"
#include "report/dialogs/optionsdialog.h"
#include "report/dialogs/propertyforms.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/dialogs/reportoptions.h"
#include "report/dialogs/shapedialog.h"
#include "report/dialogs/sysdatadialog.h"
#include "report/engine/qrframe.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/properties.h"
#include "report/runtime/propertyaddon.h"
#include "tests/report/dialogs/dialogs_support.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

#include <fstream>
#include <functional>

namespace {

struct DecimalSeparator {
  explicit DecimalSeparator(const char* sep) : saved(FormatSettings()) {
    TFormatSettings fs = saved;
    fs.DecimalSeparator = sep;
    SetFormatSettings(fs);
  }
  ~DecimalSeparator() { SetFormatSettings(saved); }
  TFormatSettings saved;
};

// ---------------------------------------------------------------- shared controls

TEST(RotationControls, ShowParseAndStep) {
  {
    DecimalSeparator point(".");
    for (auto [tenths, shown] : {std::pair{0, "0"}, {450, "45"}, {225, "22.5"}, {3600, "360"}})
      EXPECT_EQ(FormatDegree(tenths), shown) << tenths;
  }
  DecimalSeparator comma(",");
  EXPECT_EQ(FormatDegree(225), "22,5");

  struct Case {
    const char* text;
    bool ok;
    int tenths;
  } cases[] = {
      {"45,5", true, 455}, {"0", true, 0},        {"360", true, 3600},   {"400", true, 400},
      {"720", true, 3600}, {"7200,5", true, 5},   {"6553,6", true, 736}, {"1e9", true, 2800},
      {"abc", false, -1},  {"", false, -1},
  };
  for (const Case& c : cases) {
    int tenths = -1;
    EXPECT_EQ(ParseDegree(c.text, c.ok ? tenths : tenths), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(tenths, c.tenths) << c.text;
    }
  }
}

TEST(RotationControls, UpDownStepsWithinTheCircle) {
  DecimalSeparator point(".");
  auto* form = new TForm(nullptr);
  auto freeForm = ScopeExit([&] { form->Free(); });
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  struct Case {
    const char* before;
    TUDBtnType button;
    const char* after;
  } cases[] = {{"10", btNext, "11"},  {"359", btNext, "360"}, {"360", btNext, "360"}, {"359.5", btNext, "359.5"},
               {"0.5", btPrev, "0"},  {"0", btPrev, "0"},     {"45.5", btPrev, "44.5"}, {"abc", btNext, "abc"},
               {"abc", btPrev, "abc"}};
  for (const Case& c : cases) {
    edit->SetText(c.before);
    StepDegreeEdit(edit, c.button);
    EXPECT_EQ(edit->Text(), c.after) << c.before << (c.button == btNext ? " up" : " down");
  }
}

TEST(RotationControls, KeyFiltersDropWhatCannotBeANumber) {
  DecimalSeparator comma(",");
  struct Case {
    char32_t in, degree, width;
  } cases[] = {{U'7', U'7', U'7'}, {U'.', U',', 0}, {U',', U',', 0},   {U'a', 0, 0},
               {U'-', 0, 0},      {U' ', 0, 0},    {U'\b', U'\b', 0}, {U'\x7f', 0, 0}};
  for (const Case& c : cases) {
    char32_t degree = c.in, width = c.in;
    FilterDegreeKey(degree);
    FilterPenWidthKey(width);
    EXPECT_EQ(degree, c.degree) << int(c.in);
    EXPECT_EQ(width, c.width) << int(c.in);
  }
  DecimalSeparator momayyez("\u066B");
  char32_t key = U'.';
  FilterDegreeKey(key);
  EXPECT_EQ(key, U'\u066B');
}

TEST(ElementLists, AlignmentAndPenStyleReadOnlyTheirOwnItems) {
  auto* form = new TForm(nullptr);
  auto freeForm = ScopeExit([&] { form->Free(); });
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  TStringList messages;
  messages.Add("PenStyleSolid=Solid");
  messages.Add("pendash=x");
  messages.Add("PENSTYLEDOT=Dotted");
  FillPenStyleCombo(combo, &messages, psDot);
  ASSERT_EQ(combo->Items()->Count(), 7);
  EXPECT_EQ(combo->Items()->Strings(0), "Solid");
  EXPECT_EQ(combo->Items()->Strings(1), "");  // a missing message is an empty item
  EXPECT_EQ(combo->Items()->Strings(2), "Dotted");
  EXPECT_EQ(combo->ItemIndex(), 2);
  TPenStyle style = psSolid;
  combo->SetItemIndex(6);
  EXPECT_TRUE(ReadPenStyle(combo, style));
  EXPECT_EQ(style, psInsideFrame);
  combo->SetItemIndex(-1);
  EXPECT_FALSE(ReadPenStyle(combo, style));

  combo->Items()->Clear();
  FillAlignmentCombo(combo, taCenter);
  EXPECT_EQ(combo->ItemIndex(), 2);
  TAlignment a = taLeftJustify;
  EXPECT_TRUE(ReadAlignment(combo, a));
  EXPECT_EQ(a, taCenter);
  combo->SetItemIndex(-1);
  a = taRightJustify;
  EXPECT_FALSE(ReadAlignment(combo, a));
  EXPECT_EQ(a, taRightJustify);
}

// ---------------------------------------------------------------- with a designer

// A shown window with a design report: a title band holding two labels, edited by a designer
// with undo on.
class ElementDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.Open();
    win.UseElementDialogs();
    title = designer->CtrlFactory()->AddBand(report, rbTitle, 100);
    label = DynamicAs<TQRDesignLabel>(designer->CtrlFactory()->AddLabel(title, 20, 20));
    other = DynamicAs<TQRDesignLabel>(designer->CtrlFactory()->AddLabel(title, 200, 20));
    label->SetText("Hello");
    win.Edit(true);
  }
  TQRDesignLabel* find(const String& name) { return DynamicAs<TQRDesignLabel>(form->FindComponent(name)); }
  // Opens the element's dialog the way a double click does.
  bool edit(TControl* c) {
    designer->SelectControl(true, c);
    return designer->EditProperties(c);
  }
  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
  TQRBand* title = nullptr;
  TQRDesignLabel* label = nullptr;
  TQRDesignLabel* other = nullptr;
};

template <class F> F& as(TCustomForm& f) { return static_cast<F&>(f); }

TEST_F(ElementDialogTest, FlagsCountOnlyTrueAndClearingRemovesTheLine) {
  TPropertyAddons* addons = designer->PropertyAddons();
  for (auto [value, set] : {std::pair{" true ", true}, {"TRUE", true}, {"True", true}, {"yes", false}, {"1", false}}) {
    addons->SetValue(label, "BlockChange", value);
    EXPECT_EQ(ElementFlag(designer, label, "BlockChange"), set) << value;
  }
  SetElementFlag(designer, label, "BlockMove", true);
  EXPECT_EQ(addons->GetValue(label, "BlockMove"), "True");
  SetElementFlag(designer, label, "BlockMove", false);
  SetElementFlag(designer, label, "BlockChange", false);
  TPropertyAddon* addon = addons->FindAddon(label);
  EXPECT_TRUE(!addon || addon->Properties()->Count() == 0);
}

TEST_F(ElementDialogTest, FormIsFreedWhenFillOrApplyRaises) {
  const int before = form->ComponentCount();
  EXPECT_THROW(RunPropertyForm(nullptr, new TLabelPropertyForm(form), [] { throw Exception("fill"); }, nullptr), Exception);
  EXPECT_EQ(form->ComponentCount(), before);
  TUiScript ui;
  ui.AnswerModal("LabelPropertyForm", [](TCustomForm& f) { f.SetModalResult(mrOk); });
  EXPECT_THROW(RunPropertyForm(nullptr, new TLabelPropertyForm(form), nullptr, [] { throw Exception("apply"); }), Exception);
  EXPECT_EQ(form->ComponentCount(), before);
}

TEST_F(ElementDialogTest, LabelDialogFillsAppliesAndUndoes) {
  DecimalSeparator point(".");
  label->SetAlignment(taRightJustify);
  label->SetDegree(225);
  TUiScript ui;
  ui.AnswerModal("LabelPropertyForm", [](TCustomForm& f) {
    auto& d = as<TLabelPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Label");
    EXPECT_EQ(d.LabelCaptionEdit->Text(), "Hello");
    EXPECT_EQ(d.DegreeEdit->Text(), "22.5");
    EXPECT_EQ(d.AlignmentComboBox->ItemIndex(), 1);
    TypeText(d.LabelCaptionEdit, "Total");
    TypeText(d.DegreeEdit, "45,5x");
    EXPECT_EQ(d.DegreeEdit->Text(), "45.5");
    PickIndex(d.AlignmentComboBox, 2);
    d.WordWrapCheckBox->SetChecked(false);
    ClickControl(d.OKButton);
  });
  EXPECT_TRUE(edit(label));
  EXPECT_EQ(label->GetText(), "Total");
  EXPECT_EQ(label->Degree(), 455);
  EXPECT_EQ(label->Alignment(), taCenter);
  EXPECT_FALSE(label->WordWrap());
  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(designer->UndoCount(), 1);

  const String name = label->Name();
  designer->Undo();
  TQRDesignLabel* restored = find(name);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->GetText(), "Hello");
  EXPECT_EQ(restored->Degree(), 225);
  EXPECT_EQ(restored->Alignment(), taRightJustify);
  EXPECT_TRUE(restored->WordWrap());
}

TEST_F(ElementDialogTest, LabelRotationDecidesAutoSize) {
  struct Case {
    const char* degrees;
    bool autoSize;
    int stored;
  } cases[] = {{"0", true, 0}, {"90", false, 900}, {"400", false, 400}, {"abc", true, 0}};
  for (const Case& c : cases) {
    label->SetDegree(0);
    TUiScript ui;
    ui.AnswerModal("LabelPropertyForm", [&](TCustomForm& f) {
      auto& d = as<TLabelPropertyForm>(f);
      d.AutoSizeCheckbox->SetChecked(true);
      d.DegreeEdit->SetText(c.degrees);
      d.SetModalResult(mrOk);
    });
    EXPECT_TRUE(edit(label)) << c.degrees;
    EXPECT_EQ(label->AutoSize(), c.autoSize) << c.degrees;
    EXPECT_EQ(label->Degree(), c.stored) << c.degrees;
  }
}

TEST_F(ElementDialogTest, CancelAfterFontAndColourLeavesTheLabel) {
  label->Font()->SetName("Arial");
  label->SetColor(clWhite);
  TUiScript ui;
  ui.AnswerModal("LabelPropertyForm", [](TCustomForm& f) {
    auto& d = as<TLabelPropertyForm>(f);
    ClickControl(d.Button2);
    ClickControl(d.Button1);
    EXPECT_EQ(d.WorkingFont()->Name(), "Courier New");
    EXPECT_EQ(d.WorkingColor, clRed);
    TypeText(d.LabelCaptionEdit, "Changed");
    ClickControl(d.CancelButton);
  });
  ui.AnswerFont("Courier New", 14).AnswerColor(clRed);
  EXPECT_FALSE(edit(label));
  EXPECT_EQ(label->Font()->Name(), "Arial");
  EXPECT_EQ(label->Color(), clWhite);
  EXPECT_EQ(label->GetText(), "Hello");
  EXPECT_FALSE(designer->Modified());
  EXPECT_EQ(designer->UndoCount(), 0);
}

TEST_F(ElementDialogTest, FrameDialogWithNothingSelectedEditsTheReportFrame) {
  report->Frame()->SetDrawLeft(true);
  designer->ClearSelection();
  TUiScript ui;
  ui.AnswerModal("FramePropertyForm", [](TCustomForm& f) {
    auto& d = as<TFramePropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Frame");
    EXPECT_EQ(d.PenStyleComboBox->Items()->Count(), 7);
    EXPECT_TRUE(d.LeftCheckBox->Checked());
    d.LeftCheckBox->SetChecked(false);
    d.TopCheckBox->SetChecked(true);
    TypeText(d.PenWidthSpinEdit, "x0");  // the letter is dropped; "0" is no width
    ClickControl(d.OKButton);
  });
  EditFrameProperties(designer);
  EXPECT_TRUE(report->Frame()->DrawTop());
  EXPECT_FALSE(report->Frame()->DrawLeft());
  EXPECT_EQ(report->Frame()->Width(), 1);
  EXPECT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  // Also what the report held at its defaults comes back.
  EXPECT_TRUE(report->Frame()->DrawLeft());
  EXPECT_FALSE(report->Frame()->DrawTop());
}

TEST_F(ElementDialogTest, FrameDialogShowsTheFirstAndWritesEverySelected) {
  auto* third = designer->CtrlFactory()->AddShape(title, 400, 20);
  other->Frame()->SetDrawLeft(true);
  other->Frame()->SetWidth(3);
  designer->SelectControl(true, other);
  designer->AddToSelection(label);
  designer->AddToSelection(third);
  ASSERT_EQ(designer->GetSelectionCount(), 3);
  TUiScript ui;
  ui.AnswerModal("FramePropertyForm", [](TCustomForm& f) {
    auto& d = as<TFramePropertyForm>(f);
    EXPECT_TRUE(d.LeftCheckBox->Checked());
    EXPECT_EQ(d.PenWidthSpinEdit->Text(), "3");
    d.BottomCheckBox->SetChecked(true);
    TypeText(d.PenWidthSpinEdit, "12");
    PickIndex(d.PenStyleComboBox, 2);
    ClickControl(d.BitBtn7);
    ClickControl(d.OKButton);
  });
  ui.AnswerColor(clBlue);
  EditFrameProperties(designer);
  for (TQRFrame* f : {other->Frame(), label->Frame(), ElementFrame(third)}) {
    EXPECT_TRUE(f->DrawLeft());
    EXPECT_TRUE(f->DrawBottom());
    EXPECT_FALSE(f->DrawTop());
    EXPECT_EQ(f->Width(), 12);
    EXPECT_EQ(f->Style(), psDot);
    EXPECT_EQ(f->Color(), clBlue);
  }
  EXPECT_EQ(designer->UndoCount(), 1);
  const String name = other->Name();
  designer->Undo();
  EXPECT_EQ(find(name)->Frame()->Width(), 3);
}

TEST_F(ElementDialogTest, FrameDialogShowsABandsFrame) {
  title->Frame()->SetDrawRight(true);
  designer->SelectControl(true, title);
  TUiScript ui;
  ui.AnswerModal("FramePropertyForm", [](TCustomForm& f) {
    auto& d = as<TFramePropertyForm>(f);
    EXPECT_TRUE(d.RightCheckBox->Checked());
    d.RightCheckBox->SetChecked(false);
    f.SetModalResult(mrOk);
  });
  EditFrameProperties(designer);
  EXPECT_FALSE(title->Frame()->DrawRight());
}

TEST_F(ElementDialogTest, FrameDialogCancelWritesNothing) {
  designer->SelectControl(true, label);
  TUiScript ui;
  ui.AnswerModal("FramePropertyForm", [](TCustomForm& f) {
    as<TFramePropertyForm>(f).TopCheckBox->SetChecked(true);
    f.SetModalResult(mrCancel);
  });
  EditFrameProperties(designer);
  EXPECT_FALSE(label->Frame()->DrawTop());
  EXPECT_FALSE(designer->Modified());
}

}  // namespace

// ---------------------------------------------------------------- options

namespace {

class OptionsDialogTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    designer->AllowBlockEdit = true;
    report->SetUnits(TQRUnit::MM);
    label->Size()->SetLeft(20);
  }
  bool flag(TComponent* c, const char* name) { return designer->PropertyAddons()->GetBool(c, name); }
};

TEST_F(OptionsDialogTest, OneElementShowsItsValuesAndRenamesInTheScript) {
  DecimalSeparator comma(",");
  const String oldName = label->Name();
  report->Script()->Add("x := [" + oldName + ".Caption] + [" + oldName + ".Caption];");
  SetElementFlag(designer, label, "BlockResize", true);
  label->StretchHeightWithBand = true;
  designer->SelectControl(true, label);
  TUiScript ui;
  ui.AnswerModal("BlockForm", [&](TCustomForm& f) {
    auto& d = as<TBlockForm>(f);
    EXPECT_EQ(d.Caption(), "Options");
    EXPECT_EQ(d.GroupBox3->Caption(), "");
    EXPECT_EQ(d.NameEdit->Text(), oldName);
    EXPECT_EQ(d.Edit1->Text(), "20,00");
    EXPECT_TRUE(d.ResizeCheckBox->Checked());
    EXPECT_FALSE(d.Edit3->Enabled());
    EXPECT_TRUE(d.StretchHeightCheckBox->Checked());
    ClickControl(d.FixBottomPosCheckBox);  // excludes the stretch switch
    EXPECT_FALSE(d.StretchHeightCheckBox->Checked());
    ClickControl(d.MoveCheckBox);
    EXPECT_FALSE(d.Edit1->Enabled());
    TypeText(d.NameEdit, "Total2");
    ClickControl(d.OKButton);
  });
  EXPECT_TRUE(EditElementOptions(designer, label));
  EXPECT_EQ(label->Name(), "Total2");
  EXPECT_EQ(report->Script()->Strings(0), "x := [Total2.Caption] + [Total2.Caption];");
  EXPECT_TRUE(flag(label, "BlockMove"));
  EXPECT_TRUE(label->FixBottomPosition);
  EXPECT_FALSE(label->StretchHeightWithBand);
  EXPECT_DOUBLE_EQ(label->Size()->Left(), 20);  // the shown "20,00" is not written back
  EXPECT_EQ(designer->UndoCount(), 1);
}

TEST_F(OptionsDialogTest, OKRefusesABadNameOrNumberAndKeepsTheDialogOpenAtTheField) {
  report->SetUnits(TQRUnit::Native);
  const String oldName = label->Name();
  designer->SelectControl(true, label);
  TUiScript ui;
  ui.AnswerModal("BlockForm", [&](TCustomForm& f) {
    auto& d = as<TBlockForm>(f);
    d.NameEdit->SetText("2Total");
    d.Edit2->SetText("5");
    d.Edit3->SetText("1.2.3");
    // A name that is no identifier, then one another element has, then a width that is no number.
    const std::pair<String, TWinControl*> tries[] = {
        {"2Total", d.NameEdit}, {other->Name(), d.NameEdit}, {"Total", d.Edit3}};
    for (const auto& [name, field] : tries) {
      d.NameEdit->SetText(name);
      ClickControl(d.OKButton);
      EXPECT_EQ(d.ModalResult(), mrNone) << "still open";
      EXPECT_TRUE(field->Focused()) << name;
    }
    d.Edit3->SetText("40");
    ClickControl(d.OKButton);
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  EXPECT_TRUE(EditElementOptions(designer, label));
  EXPECT_EQ(ui.Messages(), (std::vector<String>{"Invalid component name!", "Invalid component name!",
                                                 "\"Width\": Invalid top, left, width or height value!"}));
  EXPECT_EQ(label->Name(), "Total");
  EXPECT_NE(label->Name(), oldName);
  EXPECT_DOUBLE_EQ(label->Size()->Top(), 5);
  EXPECT_DOUBLE_EQ(label->Size()->Width(), 40);
  EXPECT_EQ(designer->UndoCount(), 1);
}

TEST_F(OptionsDialogTest, BandShowsOnlyItsHeightAndRowSpaceKeepsItsName) {
  designer->SelectControl(true, title);
  TUiScript ui;
  ui.AnswerModal("BlockForm", [](TCustomForm& f) {
    auto& d = as<TBlockForm>(f);
    EXPECT_FALSE(d.Edit1->Enabled());
    EXPECT_FALSE(d.Edit3->Enabled());
    EXPECT_TRUE(d.Edit4->Enabled());
    EXPECT_FALSE(d.StretchHeightCheckBox->Enabled());
    d.Edit4->SetText("25");
    d.NameEdit->SetText("Other");
    d.SetModalResult(mrOk);
  });
  title->SetName("RowSpace");
  EditElementOptions(designer, title);
  EXPECT_EQ(title->Name(), "RowSpace");
  EXPECT_NEAR(title->Size()->Height(), 25, 0.01);
}

TEST_F(OptionsDialogTest, SeveralElementsTakeOnlyWhatWasChanged) {
  auto* third = designer->CtrlFactory()->AddShape(title, 400, 20);
  SetElementFlag(designer, other, "BlockDelete", true);
  SetElementFlag(designer, other, "BlockResize", true);
  other->StretchHeightWithBand = true;
  const double otherWidth = other->Size()->Width();
  const double labelTop = label->Size()->Top();
  designer->SelectControl(true, label);
  designer->AddToSelection(other);
  designer->AddToSelection(third);
  TUiScript ui;
  ui.AnswerModal("BlockForm", [](TCustomForm& f) {
    auto& d = as<TBlockForm>(f);
    EXPECT_FALSE(d.NameEdit->Enabled());
    EXPECT_EQ(d.MoveCheckBox->State(), cbGrayed);
    EXPECT_EQ(d.Edit1->Text(), "");
    d.MoveCheckBox->SetState(cbChecked);
    d.Edit3->SetText("40");
    d.SetModalResult(mrOk);
  });
  EXPECT_TRUE(EditElementOptions(designer, label));
  for (TControl* c : std::initializer_list<TControl*>{label, other, third}) EXPECT_TRUE(flag(c, "BlockMove"));
  EXPECT_TRUE(flag(other, "BlockDelete"));      // grayed: left alone
  EXPECT_TRUE(other->StretchHeightWithBand);     // grayed: left alone
  EXPECT_NEAR(label->Size()->Width(), 40, 0.01);
  EXPECT_DOUBLE_EQ(other->Size()->Width(), otherWidth);  // may not be resized
  EXPECT_DOUBLE_EQ(label->Size()->Top(), labelTop);
  EXPECT_EQ(designer->UndoCount(), 1);
}

TEST_F(OptionsDialogTest, CancelWritesNothingAndBlockEditOffDisablesTheFlags) {
  designer->AllowBlockEdit = false;
  designer->SelectControl(true, label);
  TUiScript ui;
  ui.AnswerModal("BlockForm", [](TCustomForm& f) {
    auto& d = as<TBlockForm>(f);
    EXPECT_FALSE(d.DeleteCheckBox->Enabled());
    EXPECT_FALSE(d.NameEdit->Enabled());
    d.Edit1->SetText("50");
    d.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(EditElementOptions(designer, label));
  EXPECT_DOUBLE_EQ(label->Size()->Left(), 20);
  EXPECT_FALSE(designer->Modified());
}

}  // namespace

// ---------------------------------------------------------------- shape and system data

namespace {

TEST_F(ElementDialogTest, ShapeListShowsEveryKindAtItsPlace) {
  auto* shape = DynamicAs<TQRDesignShape>(designer->CtrlFactory()->AddShape(title, 400, 20));
  const std::pair<TQRShapeType, const char*> kinds[] = {
      {qrsCircle, "Circle"},           {qrsHorLine, "horizontal line"},   {qrsRectangle, "Rectangle"},
      {qrsRightAndLeft, "left/right lines"}, {qrsTopAndBottom, "top/bottom lines"}, {qrsVertLine, "vertical line"}};
  for (int i = 0; i < 6; ++i) {
    shape->SetShape(kinds[(i + 1) % 6].first);
    TUiScript ui;
    ui.AnswerModal("ShapePropertyForm", [&](TCustomForm& f) {
      auto& d = as<TShapePropertyForm>(f);
      EXPECT_EQ(d.ShapeComboBox->ItemIndex(), (i + 1) % 6);
      EXPECT_EQ(d.ShapeComboBox->Items()->Strings(i), kinds[i].second);
      EXPECT_FALSE(d.FactorEdit->Enabled());
      PickIndex(d.ShapeComboBox, i);
      f.SetModalResult(mrOk);
    });
    EXPECT_TRUE(edit(shape));
    EXPECT_EQ(shape->Shape(), kinds[i].first) << kinds[i].second;
  }
}

TEST_F(ElementDialogTest, ShapeBrushAndPenWithTheKindLockedAndUndo) {
  auto* shape = DynamicAs<TQRDesignShape>(designer->CtrlFactory()->AddShape(title, 400, 20));
  shape->SetShape(qrsVertLine);
  SetElementFlag(designer, shape, "BlockChange", true);
  TUiScript ui;
  ui.AnswerModal("ShapePropertyForm", [](TCustomForm& f) {
    auto& d = as<TShapePropertyForm>(f);
    EXPECT_FALSE(d.ShapeComboBox->Enabled());
    EXPECT_EQ(d.ShapeComboBox->Items()->Strings(d.ShapeComboBox->ItemIndex()), "vertical line");
    ClickControl(d.BitBtn3);
    ClickControl(d.BitBtn4);
    TypeText(d.PenWidthSpinEdit, "4");
    PickIndex(d.BrushStyleComboBox, 2);
    PickIndex(d.PenStyleComboBox, 1);
    PickIndex(d.PenModeComboBox, 14);
    ClickControl(d.OKButton);
  });
  ui.AnswerColor(clYellow).AnswerColor(clGreen);
  EXPECT_TRUE(edit(shape));
  EXPECT_EQ(shape->Shape(), qrsVertLine);
  EXPECT_EQ(shape->Brush()->Color(), clYellow);
  EXPECT_EQ(shape->Brush()->Style(), bsCross);
  EXPECT_EQ(shape->Pen()->Color(), clGreen);
  EXPECT_EQ(shape->Pen()->Width(), 4);
  EXPECT_EQ(shape->Pen()->Style(), psDash);
  EXPECT_EQ(shape->Pen()->Mode(), pmXor);
  ASSERT_EQ(designer->UndoCount(), 1);
  const String name = shape->Name();
  designer->Undo();
  auto* restored = DynamicAs<TQRDesignShape>(form->FindComponent(name));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Pen()->Width(), 1);
  EXPECT_EQ(restored->Pen()->Color(), clBlack);
}

TEST_F(ElementDialogTest, SystemDataKindsTextAndLock) {
  auto* sys = new TQRDesignSysdata(form);
  sys->SetName("SysData1");
  sys->SetParent(title);
  sys->SetData(qrsPageNumber);
  TUiScript ui;
  ui.AnswerModal("SysDataPropertyForm", [](TCustomForm& f) {
    auto& d = as<TSysDataPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Systemfield");
    EXPECT_EQ(d.DataFieldComboBox->ItemIndex(), 5);
    EXPECT_EQ(d.DataFieldComboBox->Text(), "Page Number");
    EXPECT_TRUE(d.DataFieldComboBox->Enabled());
    PickIndex(d.DataFieldComboBox, 3);
    TypeText(d.TextEdit, "Lines: ");
    PickIndex(d.AlignmentComboBox, 1);
    d.TransparentCheckBox->SetChecked(true);
    ClickControl(d.Button2);
    ClickControl(d.OKButton);
  });
  ui.AnswerFont("Courier New", 14);
  EXPECT_TRUE(edit(sys));
  EXPECT_EQ(sys->Data(), qrsDetailCount);
  EXPECT_EQ(sys->TextPrefix(), "Lines: ");
  EXPECT_EQ(sys->Alignment(), taRightJustify);
  EXPECT_TRUE(sys->Transparent());
  EXPECT_EQ(sys->Font()->Name(), "Courier New");

  SetElementFlag(designer, sys, "BlockChange", true);
  ui.AnswerModal("SysDataPropertyForm", [](TCustomForm& f) {
    EXPECT_FALSE(as<TSysDataPropertyForm>(f).DataFieldComboBox->Enabled());
    f.SetModalResult(mrOk);
  });
  EXPECT_TRUE(edit(sys));
  EXPECT_EQ(sys->Data(), qrsDetailCount);
}

}  // namespace

namespace {

// The dispatcher reaches each dialog this library gives it; Cancel reports false.
TEST_F(ElementDialogTest, DispatcherOpensTheLandedDialogs) {
  auto* sys = new TQRDesignSysdata(form);
  sys->SetParent(title);
  auto* image = new TQRDesignImage(form);
  image->SetParent(title);
  auto* dbImage = new TQRDesignDBImage(form);
  dbImage->SetParent(title);
  const std::pair<TControl*, const char*> cases[] = {
      {image, "ImagePropertyForm"},
      {dbImage, "DBImagePropertyForm"},
      {label, "LabelPropertyForm"},
      {designer->CtrlFactory()->AddShape(title, 400, 20), "ShapePropertyForm"},
      {sys, "SysDataPropertyForm"},
      {designer->CtrlFactory()->AddDBText(title, 20, 40), "DBTextPropertyForm"},
      {designer->CtrlFactory()->AddMemo(title, 120, 40), "MemoPropertyForm"},
      {designer->CtrlFactory()->AddExpr(title, 220, 40), "ExpressionPropertyForm"}};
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

}  // namespace

// ---------------------------------------------------------------- image

namespace {

class ImageDialogTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    image = new TQRDesignImage(form);
    image->SetName("Image1");
    image->SetParent(title);
    auto* bmp = new TBitmap();
    bmp->SetSize(30, 20);
    bmp->SaveToFile(dir.file("logo.bmp"));
    delete bmp;
    std::ofstream(dir.file("broken.bmp")) << "not a picture";
  }
  // Runs the dialog with the file edit set to path and the auto size box ticked.
  void run(const String& path) {
    TUiScript ui;
    ui.AnswerModal("ImagePropertyForm", [&](TCustomForm& f) {
      auto& d = as<TImagePropertyForm>(f);
      d.Fileedit->SetText(path);
      d.AutoSizeCheckbox->SetChecked(true);
      d.CenterCheckBox->SetChecked(true);
      f.SetModalResult(mrOk);
    });
    TControl* c = image;
    designer->SelectControl(true, c);
    designer->EditProperties(c);
  }
  TempDir dir;
  TQRDesignImage* image = nullptr;
};

TEST_F(ImageDialogTest, WildcardNameShowsEmptyAndEmptyNameLoadsNothing) {
  image->Filename = "*.bmp";
  image->SetAutoSize(true);
  TUiScript ui;
  ui.AnswerModal("ImagePropertyForm", [](TCustomForm& f) {
    EXPECT_EQ(as<TImagePropertyForm>(f).Fileedit->Text(), "");
    EXPECT_TRUE(as<TImagePropertyForm>(f).AutoSizeCheckbox->Checked());
    f.SetModalResult(mrOk);
  });
  EXPECT_TRUE(edit(image));
  EXPECT_EQ(image->Filename, "");
  EXPECT_FALSE(image->AutoSize());
}

TEST_F(ImageDialogTest, ChosenFileIsLoaded) {
  TUiScript ui;
  ui.AnswerModal("ImagePropertyForm", [&](TCustomForm& f) {
    auto& d = as<TImagePropertyForm>(f);
    d.Fileedit->SetText(dir.file("old/none.bmp"));
    ClickControl(d.Button5);
    EXPECT_EQ(d.TFD->InitialDir, dir.file("old/"));
    EXPECT_EQ(d.Fileedit->Text(), dir.file("logo.bmp"));
    ClickControl(d.OKButton);
  });
  ui.AnswerFile(dir.file("logo.bmp"));
  EXPECT_TRUE(edit(image));
  EXPECT_EQ(image->Filename, dir.file("logo.bmp"));
  EXPECT_EQ(image->Picture()->Width(), 30);
}

TEST_F(ImageDialogTest, FailedLoadClearsTheNameKeepsTheChangeUndoableAndRaises) {
  image->SetStretch(true);
  EXPECT_THROW(run(dir.file("broken.bmp")), Exception);
  EXPECT_EQ(image->Filename, "");
  EXPECT_FALSE(image->AutoSize());
  EXPECT_TRUE(image->Center());
  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  auto* restored = DynamicAs<TQRDesignImage>(form->FindComponent("Image1"));
  ASSERT_TRUE(restored);
  EXPECT_FALSE(restored->Center());
}

}  // namespace

// ---------------------------------------------------------------- data image

namespace {

// Datasets on the window with persistent fields (never opened): Items with "pic" labelled
// "Picture" and "logo" labelled "Logo"; Staff, only with the second mode.
class DBImageDialogTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    designer->DatabaseOwner = form;
    items = dataset("Items", {{"pic", "Picture"}, {"logo", "Logo"}});
    image = new TQRDesignDBImage(form);
    image->SetName("DBImage1");
    image->SetParent(title);
  }
  TQuery* dataset(const String& name, std::initializer_list<std::pair<const char*, const char*>> fields) {
    return LabelledDataset<TGraphicField>(form, name, fields);
  }
  TQuery* items = nullptr;
  TQRDesignDBImage* image = nullptr;
};

TEST_F(DBImageDialogTest, OneDatasetHidesTheListAndClientAlignIsKept) {
  image->SetDataSet(items);
  image->SetDataField("pic");
  image->SetAlign(alClient);
  TUiScript ui;
  ui.AnswerModal("DBImagePropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBImagePropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Graphic from Items");
    EXPECT_FALSE(d.DatasetCombobox->Visible());
    EXPECT_EQ(d.DataFieldComboBox->Left(), 80);
    EXPECT_EQ(d.DataFieldComboBox->Text(), "Picture");
    EXPECT_EQ(d.AlignmentComboBox->ItemIndex(), 0);
    PickItem(d.DataFieldComboBox, "Logo");
    f.SetModalResult(mrOk);
  });
  EXPECT_TRUE(edit(image));
  EXPECT_EQ(image->DataField(), "logo");
  EXPECT_EQ(image->Align(), alClient);

  ui.AnswerModal("DBImagePropertyForm", [](TCustomForm& f) {
    PickIndex(as<TDBImagePropertyForm>(f).AlignmentComboBox, 1);
    f.SetModalResult(mrOk);
  });
  EXPECT_TRUE(edit(image));
  EXPECT_EQ(image->Align(), alTop);
}

TEST_F(DBImageDialogTest, SecondDatasetIsChosenAndBlockChangeLocksOnlyTheField) {
  TQuery* staff = dataset("Staff", {{"photo", "Photo"}});
  designer->DatasetDisplayLabels()->Add("Staff=Employees");
  image->SetDataSet(items);
  SetElementFlag(designer, image, "BlockChange", true);
  TUiScript ui;
  ui.AnswerModal("DBImagePropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBImagePropertyForm>(f);
    EXPECT_TRUE(d.DatasetCombobox->Visible());
    EXPECT_TRUE(d.DatasetCombobox->Enabled());
    EXPECT_FALSE(d.DataFieldComboBox->Enabled());
    EXPECT_EQ(d.DatasetCombobox->Text(), "Items");
    PickItem(d.DatasetCombobox, "Employees");
    EXPECT_EQ(d.DataFieldComboBox->Text(), "Photo");
    f.SetModalResult(mrOk);
  });
  EXPECT_TRUE(edit(image));
  EXPECT_EQ(image->DataSet(), staff);
  EXPECT_EQ(image->DataField(), "photo");
}

}  // namespace

// ---------------------------------------------------------------- data field and value mapping

namespace {

TQRDExpressionBuilder* builder(TCustomForm& f) { return static_cast<TQRDExpressionBuilder*>(&f); }

// Datasets on the window with persistent fields (never opened): Customers with a text field
// "name" labelled "Customer" and a number "total" labelled "Total".
class DBTextDialogTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    designer->DatabaseOwner = form;
    customers = dataset("Customers", {{"name", "Customer", true}, {"total", "Total", false}});
    dbtext = new TQRDesignDBText(form);
    dbtext->SetName("DBText1");
    dbtext->SetParent(title);
  }
  struct FieldDef {
    const char* name;
    const char* label;
    bool text;
  };
  TQuery* dataset(const String& name, std::initializer_list<FieldDef> fields) {
    auto* q = new TQuery(form);
    q->SetName(name);
    for (const FieldDef& d : fields) {
      TField* f = d.text ? static_cast<TField*>(new TStringField(q)) : new TFloatField(q);
      f->SetFieldName(d.name);
      f->SetDisplayLabel(d.label);
      f->SetDataSet(q);
    }
    auto* s = new TDataSource(form);
    s->SetName(name + "Source");
    s->SetDataSet(q);
    return q;
  }
  TQRDesignDBText* restored() { return DynamicAs<TQRDesignDBText>(form->FindComponent("DBText1")); }
  TQuery* customers = nullptr;
  TQRDesignDBText* dbtext = nullptr;
};

// The only dataset is the element's at once and stays after Cancel, one undo away.
TEST_F(DBTextDialogTest, OnlyDatasetIsTakenAtOnceAndKeptAfterCancelUntilUndo) {
  TUiScript ui;
  ui.AnswerModal("DBTextPropertyForm", [this](TCustomForm& f) {
    auto& d = as<TDBTextPropertyForm>(f);
    EXPECT_EQ(dbtext->DataSet(), customers);
    EXPECT_EQ(d.Caption(), "Data field Customers");
    EXPECT_FALSE(d.DatasetCombobox->Visible());
    EXPECT_EQ(d.DataFieldComboBox->Left(), d.DatasetCombobox->Left());
    EXPECT_EQ(d.DataFieldComboBox->Width(), 433);
    EXPECT_EQ(d.DataFieldComboBox->Items()->Count(), 2);
    f.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(edit(dbtext));
  ASSERT_TRUE(restored());
  EXPECT_EQ(restored()->DataSet(), customers);
  EXPECT_EQ(restored()->DataField(), "");
  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  ASSERT_TRUE(restored());
  EXPECT_EQ(restored()->DataSet(), nullptr);
}

TEST_F(DBTextDialogTest, SeveralDatasetsAppliesTheChoiceAndUndoRestoresIt) {
  TQuery* items = dataset("Items", {{"code", "Code", true}, {"price", "Price", false}});
  dataset("Staff", {{"who", "Who", true}});
  designer->DatasetDisplayLabels()->Add("Items=Articles");
  dbtext->SetDataSet(customers);
  dbtext->SetDataField("name");
  dbtext->SetAlignment(taRightJustify);
  TUiScript ui;
  ui.AnswerModal("DBTextPropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBTextPropertyForm>(f);
    EXPECT_TRUE(d.DatasetCombobox->Visible());
    ASSERT_EQ(d.DatasetCombobox->Items()->Count(), 3);
    EXPECT_EQ(d.DatasetCombobox->Items()->Strings(1), "Articles");
    EXPECT_EQ(d.DatasetCombobox->Items()->Strings(2), "Staff");
    EXPECT_EQ(d.DatasetCombobox->Text(), "Customers");
    EXPECT_EQ(d.DataFieldComboBox->Text(), "Customer");
    EXPECT_FALSE(d.FormatEdit->Enabled());  // a text field has no display format
    EXPECT_TRUE(d.AutoStretchCheckBox->Enabled());
    EXPECT_FALSE(d.ReprintCheckBox->Enabled());
    ClickControl(d.SuppressCheckBox);
    EXPECT_TRUE(d.ReprintCheckBox->Enabled());
    EXPECT_TRUE(d.NewGroupCheckBox->Enabled());
    ClickControl(d.ReprintCheckBox);
    PickItem(d.DatasetCombobox, "Articles");
    // The display format follows the chosen field, not only the one the dialog opened on.
    PickItem(d.DataFieldComboBox, "Price");
    EXPECT_TRUE(d.FormatEdit->Enabled());
    PickItem(d.DataFieldComboBox, "Code");
    EXPECT_FALSE(d.FormatEdit->Enabled());
    PickItem(d.DataFieldComboBox, "Price");
    d.FormatEdit->SetText("#,##0.00");
    PickIndex(d.AlignmentComboBox, 2);
    ClickControl(d.Button1);
    ClickControl(d.OKButton);
  });
  ui.AnswerColor(clBlue);
  EXPECT_TRUE(edit(dbtext));
  EXPECT_EQ(dbtext->DataSet(), items);
  EXPECT_EQ(dbtext->DataField(), "price");
  EXPECT_EQ(dbtext->GetText(), "Price");
  EXPECT_EQ(dbtext->Mask(), "#,##0.00");
  EXPECT_TRUE(dbtext->SuppressRepeatedValues);
  EXPECT_TRUE(dbtext->ReprintOnNewPage);
  EXPECT_FALSE(dbtext->ReprintOnNewGroup);
  EXPECT_EQ(dbtext->Alignment(), taCenter);
  EXPECT_EQ(dbtext->Color(), clBlue);
  ASSERT_EQ(designer->UndoCount(), 1);

  designer->Undo();
  TQRDesignDBText* back = restored();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->DataSet(), customers);
  EXPECT_EQ(back->DataField(), "name");
  EXPECT_EQ(back->Mask(), "");
  EXPECT_FALSE(back->SuppressRepeatedValues);
  EXPECT_EQ(back->Alignment(), taRightJustify);
}

TEST_F(DBTextDialogTest, FormatFollowsTheFieldKindAndLocksFollowTheElement) {
  struct Case {
    const char* field;
    bool blockChange;
    bool onReport;
    bool format, lists, stretch;
  } cases[] = {{"total", false, false, true, true, true},
               {"name", true, false, false, false, true},
               {"total", false, true, true, true, false}};
  for (const Case& c : cases) {
    dbtext->SetDataSet(customers);
    dbtext->SetDataField(c.field);
    SetElementFlag(designer, dbtext, "BlockChange", c.blockChange);
    dbtext->SetParent(c.onReport ? static_cast<TWinControl*>(report) : title);
    TUiScript ui;
    ui.AnswerModal("DBTextPropertyForm", [&](TCustomForm& f) {
      auto& d = as<TDBTextPropertyForm>(f);
      EXPECT_EQ(d.FormatEdit->Enabled(), c.format) << c.field;
      EXPECT_EQ(d.DataFieldComboBox->Enabled(), c.lists) << c.field;
      EXPECT_EQ(d.AutoStretchCheckBox->Enabled(), c.stretch) << c.field;
      f.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(edit(dbtext));
  }
}

// Two labels and a data field selected, and a fourth label that may not be edited.
TEST_F(DBTextDialogTest, SeveralElementsTakeOnlyWhatWasTicked) {
  auto* blocked = DynamicAs<TQRDesignLabel>(designer->CtrlFactory()->AddLabel(title, 300, 20));
  SetElementFlag(designer, blocked, "BlockEdit", true);
  label->SetWordWrap(true);
  other->SetWordWrap(false);
  other->SetAlignment(taRightJustify);
  dbtext->SetDataSet(customers);
  dbtext->SetMask("0.00");
  const TColor otherColor = other->Color();
  std::vector<TControl*> selection{label, other, dbtext, blocked};
  auto select = [&] {
    designer->SelectControl(true, selection[0]);
    for (size_t i = 1; i < selection.size(); ++i) designer->AddToSelection(selection[i]);
  };
  select();
  auto* probe = new TDBTextPropertyForm(nullptr);
  const int height = probe->ClientHeight();
  probe->Free();
  TUiScript ui;
  ui.AnswerModal("DBTextPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TDBTextPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "");
    EXPECT_FALSE(d.Panel1->Visible());
    EXPECT_EQ(d.ClientHeight(), height - d.Panel1->Height());
    EXPECT_FALSE(d.Button2->Enabled());
    EXPECT_FALSE(d.Button5->Enabled());
    EXPECT_EQ(d.FormatEdit->Text(), "");
    EXPECT_EQ(d.AlignmentComboBox->ItemIndex(), -1);
    for (TCheckBox* b : {d.AutoStretchCheckBox, d.AutoSizeCheckbox, d.WordWrapCheckBox, d.TransparentCheckBox,
                         d.SuppressCheckBox, d.ReprintCheckBox, d.NewGroupCheckBox, d.ZeroCheckBox})
      EXPECT_EQ(b->State(), cbGrayed) << b->Name();
    ClickControl(d.TransparentCheckBox);
    EXPECT_EQ(d.TransparentCheckBox->State(), cbChecked);
    ClickControl(d.OKButton);
  });
  TControl* first = label;
  EXPECT_TRUE(designer->EditProperties(first));
  for (TQRCustomLabel* c : std::initializer_list<TQRCustomLabel*>{label, other, dbtext}) EXPECT_TRUE(c->Transparent());
  EXPECT_FALSE(blocked->Transparent());
  EXPECT_TRUE(label->WordWrap());
  EXPECT_FALSE(other->WordWrap());
  EXPECT_EQ(other->Alignment(), taRightJustify);
  EXPECT_EQ(other->Color(), otherColor);
  EXPECT_EQ(dbtext->Mask(), "0.00");
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(designer->UndoCount(), 1);

  // Cancel is no success and writes nothing; a chosen colour reaches every element.
  ui.AnswerModal("DBTextPropertyForm", [](TCustomForm& f) {
    as<TDBTextPropertyForm>(f).TransparentCheckBox->SetState(cbUnchecked);
    f.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(designer->EditProperties(first));
  EXPECT_TRUE(label->Transparent());
  EXPECT_EQ(designer->UndoCount(), 1);
  ui.AnswerModal("DBTextPropertyForm", [](TCustomForm& f) {
    ClickControl(as<TDBTextPropertyForm>(f).Button1);
    f.SetModalResult(mrOk);
  });
  ui.AnswerColor(clYellow);
  select();
  EXPECT_TRUE(designer->EditProperties(first));
  for (TQRCustomLabel* c : std::initializer_list<TQRCustomLabel*>{label, other, dbtext}) EXPECT_EQ(c->Color(), clYellow);
  EXPECT_TRUE(other->Transparent());
  ASSERT_EQ(designer->UndoCount(), 2);
  const String otherName = other->Name();
  designer->Undo();
  EXPECT_EQ(find(otherName)->Color(), otherColor);
  EXPECT_TRUE(find(otherName)->Transparent());
}

TEST_F(DBTextDialogTest, MappingRowsRoundTripAndTheBuilderEditsTheDisplayedValue) {
  dbtext->SetDataSet(customers);
  dbtext->MapList()->Add("Paid\tP");
  dbtext->MapList()->Add("%%UPPER(x)%%\t1");
  dbtext->MapList()->Add("no tab");
  dbtext->MapList()->Add("");
  TUiScript ui;
  ui.AnswerModal("DBTextPropertyForm", [this](TCustomForm& f) {
    ClickControl(as<TDBTextPropertyForm>(f).Button5);
    // Written at once, whatever the dialog's own OK or Cancel does later.
    ASSERT_EQ(dbtext->MapList()->Count(), 2);
    EXPECT_EQ(dbtext->MapList()->Strings(0), "Paid\tP");
    EXPECT_EQ(dbtext->MapList()->Strings(1), "%%LOWER(x)%%\t1");
    f.SetModalResult(mrCancel);
  });
  ui.AnswerModal("DBTextMapForm", [&](TCustomForm& f) {
    auto& m = static_cast<TDBTextMapForm&>(f);
    EXPECT_EQ(m.Caption(), "Map displayed value to stored value");
    TStringGrid* g = m.StringGrid1;
    EXPECT_EQ(g->Cells(0, 0), "Displayed value");
    EXPECT_EQ(g->Cells(1, 0), "Stored value");
    ASSERT_EQ(g->RowCount(), 5);
    const char* expected[4][2] = {{"Paid", "P"}, {"%%UPPER(x)%%", "1"}, {"", "no tab"}, {"", ""}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(g->Cells(c, r + 1), expected[r][c]) << r << "," << c;
    // The builder sees the expression without its markers; its Cancel keeps the cell.
    g->SetRow(2);
    ClickControl(m.ExprButton);
    EXPECT_EQ(g->Cells(0, 2), "%%UPPER(x)%%");
    ClickControl(m.ExprButton);
    EXPECT_EQ(g->Cells(0, 2), "%%LOWER(x)%%");
    g->SetCells(1, 3, "");
    ClickControl(m.OKButton);
  });
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    EXPECT_EQ(builder(f)->Edit->GetText(), "UPPER(x)");
    ClickControl(builder(f)->Cancel);
  });
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    builder(f)->Edit->SetText("LOWER(x)");
    ClickControl(builder(f)->OK);
  });
  EXPECT_FALSE(edit(dbtext));
  ASSERT_TRUE(restored());
  EXPECT_EQ(restored()->MapList()->Text(), "Paid\tP\r\n%%LOWER(x)%%\t1\r\n");
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(designer->UndoCount(), 1);
}

TEST_F(DBTextDialogTest, MappingGridArrowsAddAndRemoveRows) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> rows;
    int row;
    uint16_t key;
    int rowsAfter, rowAfter;
    const char* firstAfter;  // column 1 of the current row afterwards
  } cases[] = {
      {{{"a", "1"}}, 1, VK_DOWN, 3, 2, ""},                  // the last row filled: a new one
      {{{"a", "1"}, {"", ""}}, 2, VK_DOWN, 3, 2, ""},        // the last row empty: stays
      {{{"a", "1"}, {"", ""}, {"b", "2"}}, 2, VK_DOWN, 3, 2, "2"},  // an empty row goes
      {{{"a", "1"}, {"", ""}, {"b", "2"}}, 2, VK_UP, 3, 1, "1"},
      {{{"", ""}}, 1, VK_UP, 2, 1, ""},                       // the only row stays
  };
  for (const Case& c : cases) {
    auto* m = new TDBTextMapForm(nullptr);
    auto freeForm = ScopeExit([&] { m->Free(); });
    TStringList lines;
    for (auto [shown, stored] : c.rows) lines.Add(String(shown) + (*shown || *stored ? "\t" : "") + stored);
    m->SetMapList(&lines);
    m->StringGrid1->SetRowCount(int(c.rows.size()) + 1);
    m->StringGrid1->SetRow(c.row);
    uint16_t key = c.key;
    m->StringGrid1KeyDown(m->StringGrid1, key, {});
    EXPECT_EQ(m->StringGrid1->RowCount(), c.rowsAfter) << c.rows.size() << " " << c.row;
    EXPECT_EQ(m->StringGrid1->Row(), c.rowAfter) << c.rows.size() << " " << c.row;
    EXPECT_EQ(m->StringGrid1->Cells(1, m->StringGrid1->Row()), c.firstAfter) << c.rows.size() << " " << c.row;
  }
}

}  // namespace

// ---------------------------------------------------------------- memo and expression

namespace {

class MemoDialogTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    memo = DynamicAs<TQRDesignMemo>(designer->CtrlFactory()->AddMemo(title, 300, 20));
    memo->SetName("Memo1");
    memo->Lines()->SetText("Dear %%NAME%%\n%DELline two\n");
  }
  TQRDesignMemo* restored() { return DynamicAs<TQRDesignMemo>(form->FindComponent("Memo1")); }
  TQRDesignMemo* memo = nullptr;
};

TEST_F(MemoDialogTest, FillsAppliesAndUndoes) {
  memo->SetAlignment(taRightJustify);
  memo->SetWordWrap(true);
  memo->SetAutoStretch(true);
  TUiScript ui;
  ui.AnswerModal("MemoPropertyForm", [](TCustomForm& f) {
    auto& d = as<TMemoPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Memo");
    EXPECT_EQ(d.LinesMemo->Lines()->Count(), 2);
    EXPECT_EQ(d.LinesMemo->Lines()->Strings(1), "%DELline two");
    EXPECT_EQ(d.AlignmentComboBox->ItemIndex(), 1);
    EXPECT_TRUE(d.AutoStretchCheckBox->Enabled());
    EXPECT_TRUE(d.AutoStretchCheckBox->Checked());
    d.LinesMemo->Lines()->Add("third");
    d.WordWrapCheckBox->SetChecked(false);
    d.AutosizeCheckBox->SetChecked(true);
    d.AutoStretchCheckBox->SetChecked(false);
    PickIndex(d.AlignmentComboBox, 0);
    ClickControl(d.FontButton);
    EXPECT_EQ(d.LinesMemo->Font()->Name(), "Courier New");
    ClickControl(d.OKButton);
  });
  ui.AnswerFont("Courier New", 14);
  EXPECT_TRUE(edit(memo));
  EXPECT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->GetText(), "");
  EXPECT_FALSE(memo->WordWrap());
  EXPECT_TRUE(memo->AutoSize());
  EXPECT_FALSE(memo->AutoStretch());
  EXPECT_EQ(memo->Alignment(), taLeftJustify);
  EXPECT_EQ(memo->Font()->Name(), "Courier New");
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  ASSERT_TRUE(restored());
  EXPECT_EQ(restored()->Lines()->Count(), 2);
  EXPECT_TRUE(restored()->WordWrap());
  EXPECT_TRUE(restored()->AutoStretch());
  EXPECT_EQ(restored()->Alignment(), taRightJustify);
}

// A memo on the report itself cannot stretch: its dialog clears AutoStretch at once, and it stays
// cleared after Cancel.
TEST_F(MemoDialogTest, OnTheReportItLosesAutoStretchAtOnce) {
  memo->SetParent(report);
  memo->SetAutoStretch(true);
  TUiScript ui;
  ui.AnswerModal("MemoPropertyForm", [this](TCustomForm& f) {
    auto& d = as<TMemoPropertyForm>(f);
    EXPECT_FALSE(d.AutoStretchCheckBox->Checked());
    EXPECT_FALSE(d.AutoStretchCheckBox->Enabled());
    EXPECT_FALSE(memo->AutoStretch());
    f.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(edit(memo));
  ASSERT_TRUE(restored());
  EXPECT_FALSE(restored()->AutoStretch());
  EXPECT_TRUE(designer->Modified());
}

TEST_F(MemoDialogTest, ExpressionReplacesTheSelectionAndRemoveLineToggles) {
  const String longLine(300, 'x');
  memo->Lines()->SetText("Total: amount\n" + longLine + "\n");
  TUiScript ui;
  ui.AnswerModal("MemoPropertyForm", [&](TCustomForm& f) {
    auto& d = as<TMemoPropertyForm>(f);
    TMemo* m = d.LinesMemo;
    m->SetSelStart(7);
    m->SetSelLength(6);  // "amount"
    ClickControl(d.ExpressionButton);  // cancelled
    EXPECT_EQ(m->Lines()->Strings(0), "Total: amount");
    m->SetSelStart(7);
    m->SetSelLength(6);
    ClickControl(d.ExpressionButton);  // a number
    EXPECT_EQ(m->Lines()->Strings(0), "Total: %%STR(1 + 2)%%");
    m->SetSelStart(0);
    m->SetSelLength(0);
    ClickControl(d.ExpressionButton);  // a text, inserted as it is
    EXPECT_EQ(m->Lines()->Strings(0), "%%'a'%%Total: %%STR(1 + 2)%%");

    m->SetSelStart(int(m->Lines()->Strings(0).size()) + 5);  // inside the long line
    ClickControl(d.RemoveEmptyLineButton);
    EXPECT_EQ(m->Lines()->Strings(1), "%DEL" + longLine);
    m->SetSelStart(int(m->Lines()->Strings(0).size()) + 5);
    ClickControl(d.RemoveEmptyLineButton);
    EXPECT_EQ(m->Lines()->Strings(1), longLine);
    f.SetModalResult(mrCancel);
  });
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    EXPECT_EQ(builder(f)->Edit->GetText(), "amount");
    ClickControl(builder(f)->Cancel);
  });
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    builder(f)->Edit->SetText("1 + 2");
    ClickControl(builder(f)->OK);
  });
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    EXPECT_EQ(builder(f)->Edit->GetText(), "");
    builder(f)->Edit->SetText("'a'");
    ClickControl(builder(f)->OK);
  });
  EXPECT_FALSE(edit(memo));
  EXPECT_EQ(memo->Lines()->Strings(0), "Total: amount");
}

class ExpressionDialogTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    expr = DynamicAs<TQRDesignExpr>(designer->CtrlFactory()->AddExpr(title, 300, 20));
    expr->SetName("Expr1");
    expr->SetExpression("1 + 1");
  }
  TQRDesignExpr* restored() { return DynamicAs<TQRDesignExpr>(form->FindComponent("Expr1")); }
  // The master list's texts as the dialog shows them, and the item selected.
  std::pair<std::vector<String>, int> masters() {
    std::pair<std::vector<String>, int> seen;
    TUiScript ui;
    ui.AnswerModal("ExpressionPropertyForm", [&](TCustomForm& f) {
      TComboBox* list = as<TExpressionPropertyForm>(f).MasterComboBox;
      for (int i = 0; i < list->Items()->Count(); ++i) seen.first.push_back(list->Items()->Strings(i));
      seen.second = list->ItemIndex();
      f.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(edit(expr));
    return seen;
  }
  TQRDesignExpr* expr = nullptr;
};

TEST_F(ExpressionDialogTest, MasterListNamesTheReportAndItsSubDetailBands) {
  EXPECT_EQ(masters(), (std::pair<std::vector<String>, int>{{"(NONE)", "Report"}, 0}));

  auto* customers = new TQuery(form);
  customers->SetName("Customers");
  report->SetDataSet(customers);
  TQRSubDetail* first = designer->CtrlFactory()->AddSubDetail(report, 40);
  first->SetName("Orders");
  TQRSubDetail* second = designer->CtrlFactory()->AddSubDetail(report, 40);
  second->SetName("Lines");
  expr->SetMaster(second);
  EXPECT_EQ(masters(), (std::pair<std::vector<String>, int>{{"(NONE)", "Customers", "Orders", "Lines"}, 3}));
  expr->SetMaster(report);
  EXPECT_EQ(masters().second, 1);

  // A master that is no longer one of the report's bands shows as none, and OK clears it.
  second->SetParent(nullptr);
  expr->SetMaster(second);
  EXPECT_EQ(masters().second, 0);
  TUiScript ui;
  ui.AnswerModal("ExpressionPropertyForm", [](TCustomForm& f) { f.SetModalResult(mrOk); });
  EXPECT_TRUE(edit(expr));
  EXPECT_EQ(expr->Master(), nullptr);
}

TEST_F(ExpressionDialogTest, FillsAppliesThroughTheBuilderAndUndoes) {
  DecimalSeparator point(".");
  expr->SetMask("0.00");
  expr->SetDegree(225);
  expr->SetAutoSize(true);
  TUiScript ui;
  ui.AnswerModal("ExpressionPropertyForm", [](TCustomForm& f) {
    auto& d = as<TExpressionPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Expression field");
    EXPECT_EQ(d.ExpressionEdit->Text(), "1 + 1");
    EXPECT_EQ(d.FormatEdit->Text(), "0.00");
    EXPECT_EQ(d.DegreeEdit->Text(), "22.5");
    ClickControl(d.Button5);
    EXPECT_EQ(d.ExpressionEdit->Text(), "2 * 3");
    d.FormatEdit->SetText("#0");
    d.ResetCheckBox->SetChecked(true);
    d.TransparentCheckBox->SetChecked(true);
    TypeText(d.DegreeEdit, "9,x");
    PressKey(d.DegreeEdit, VK_BACK);  // control keys pass the filter
    EXPECT_EQ(d.DegreeEdit->Text(), "9");
    TypeText(d.DegreeEdit, "0", false);
    ClickControl(d.OKButton);
  });
  ui.AnswerModal("TQRDExpressionBuilder", [](TCustomForm& f) {
    EXPECT_EQ(builder(f)->Edit->GetText(), "1 + 1");
    builder(f)->Edit->SetText("2 * 3");
    ClickControl(builder(f)->OK);
  });
  EXPECT_TRUE(edit(expr));
  EXPECT_EQ(expr->Expression(), "2 * 3");
  EXPECT_EQ(expr->Mask(), "#0");
  EXPECT_TRUE(expr->ResetAfterPrint);
  EXPECT_TRUE(expr->Transparent());
  EXPECT_EQ(expr->Degree(), 900);
  EXPECT_FALSE(expr->AutoSize());  // a rotated element does not size itself
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  ASSERT_TRUE(restored());
  EXPECT_EQ(restored()->Expression(), "1 + 1");
  EXPECT_EQ(restored()->Degree(), 225);
  EXPECT_FALSE(restored()->ResetAfterPrint);
}

}  // namespace

// ---------------------------------------------------------------- one undo step per edit

// Every way the designer changes a report (its commands, the frame's moves, the clipboard, the
// tool bars and every property dialog's OK) is one undo step: undo gives back the saved report
// byte for byte and redo repeats the change.
namespace {

// The dialog window with an element of every kind and every kind of band besides the two labels,
// a dataset for the data elements, and room for many undo steps.
class EditStepsTest : public ElementDialogTest {
protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    Clipboard()->Clear();
    designer->AllowBlockEdit = true;
    designer->UndoLevels = 100;
    TQuery* items = LabelledDataset<TStringField>(form, "Items", {{"Name", "Item name"}, {"Pic", "Picture"}});
    TQRDCtrlFactory* f = designer->CtrlFactory();
    title->SetName("Title");
    label->SetName("Label");
    TQRBand* detail = f->AddBand(report, rbDetail, 60);
    detail->SetName("Detail");
    auto named = [](TControl* c, const char* name) { c->SetName(name); };
    named(f->AddShape(title, 200, 30), "Shape");
    named(f->AddExpr(title, 300, 50), "Expr");
    named(f->AddSysData(title, 400, 10), "SysData");
    named(f->AddMemo(title, 500, 10), "Memo");
    // Insert mode gives every element the insert cursor and takes it back; a memo's own is lost.
    find("Memo")->SetCursor(crDefault);
    named(f->AddImage(title, 600, 10), "Image");
    named(f->AddRichText(title, 700, 10), "Rich");
    // To delete, cut and group.
    for (const char* spare : {"Spare1", "Spare2", "Spare3", "Spare4"}) named(f->AddShape(title, 150, 70), spare);
    for (auto [c, name] : {std::pair<TControl*, const char*>{f->AddDBText(detail, 10, 5), "DBText"},
                           {f->AddDBImage(detail, 200, 5), "DBImage"},
                           {f->AddDBRichText(detail, 400, 5), "DBRich"}}) {
      named(c, name);
      SetObjectProperty(c, "DataSet", items);
      SetStringProperty(c, "DataField", "Name");
    }
    named(f->AddChildBand(report, 30), "Child");
    named(f->AddGroup(report, 30), "Group");
    named(f->AddSubDetail(report, 30), "Sub");
  }
  void TearDown() override {
    Clipboard()->Clear();
    ElementDialogTest::TearDown();
  }
  // Found again by name at each use: undo and redo make the report's controls anew.
  TControl* find(const char* name) const { return DynamicAs<TControl>(form->FindComponent(name)); }
  void select(const std::vector<const char*>& names) {
    designer->ClearSelection();
    for (const char* n : names) designer->AddToSelection(find(n));
  }
  String saved() {
    TMemoryStream ms;
    designer->SaveToStream(&ms);
    return ms.Bytes();
  }
  // A change in an element's dialog: a new colour, or what the dialog has that shows.
  static void change(TCustomForm& f) {
    if (auto* d = DynamicAs<TShapePropertyForm>(&f)) PickIndex(d->ShapeComboBox, d->ShapeComboBox->ItemIndex() == 1 ? 2 : 1);
    else if (auto* i = DynamicAs<TImagePropertyForm>(&f)) ClickControl(i->StretchCheckbox);
    else if (auto* b = DynamicAs<TDBImagePropertyForm>(&f)) ClickControl(b->StretchCheckbox);
    else static_cast<TElementPropertyForm&>(f).WorkingColor = clYellow;
  }
  // Opens an element's dialog as a double click does; the dialog gets a change and OK.
  std::function<void()> dialog(const char* element, const char* formName) {
    return [this, element, formName] {
      TUiScript ui;
      ui.AnswerModal(formName, [](TCustomForm& f) {
        change(f);
        ClickControl(static_cast<TElementPropertyForm&>(f).OKButton);
      });
      select({element});
      TControl* c = find(element);
      EXPECT_TRUE(designer->EditProperties(c));
      EXPECT_EQ(ui.UnansweredCount(), 0);
    };
  }
};

// The first line where the two texts part, with the line before it; empty when they are equal.
String FirstDifference(const String& got, const String& want) {
  if (got == want) return "";
  std::vector<String> a = SplitLines(got), b = SplitLines(want);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const String x = i < a.size() ? a[i] : String("(end)"), y = i < b.size() ? b[i] : String("(end)");
    if (x != y) return (i > 0 ? a[i - 1] + " / " : String()) + x + " instead of " + y;
  }
  return "";
}

TEST_F(EditStepsTest, EveryCommandAndDialogIsOneStepThatUndoAndRedoRepeat) {
  using D = TQRepDesigner;
  auto command = [this](std::vector<const char*> names, void (D::*run)()) {
    return [this, names, run] {
      select(names);
      (designer->*run)();
    };
  };
  auto* text = new TEdit(form);
  auto* kinds = new TComboBox(form);
  kinds->SetParent(form);
  auto* kindLabel = new TLabel(form);
  const struct Step {
    const char* what;
    std::function<void()> run;
  } steps[] = {
      {"align lefts", command({"Label", "Shape"}, &D::AlignLefts)},
      {"align rights", command({"Label", "Shape"}, &D::AlignRights)},
      {"align tops", command({"Label", "Shape"}, &D::AlignTops)},
      {"align bottoms", command({"Label", "Shape"}, &D::AlignBottoms)},
      {"align centres across", command({"Label", "Shape"}, &D::AlignHorizontalCenters)},
      {"align centres down", command({"Label", "Shape"}, &D::AlignVerticalCenters)},
      {"centre across the band", command({"Label"}, &D::CenterHorizontallyInParent)},
      {"centre down the band", command({"Label"}, &D::CenterVerticallyInParent)},
      {"space across", command({"Expr", "Label", "Shape"}, &D::SpaceHorizontally)},
      {"space down", command({"Expr", "Label", "Shape"}, &D::SpaceVertically)},
      {"bring to front", command({"Label"}, &D::BringSelectionToFront)},
      {"send to back", command({"Label"}, &D::SendSelectionToBack)},
      {"group", command({"Spare3", "Spare4"}, &D::GroupSelection)},
      {"delete", command({"Spare1"}, &D::DeleteSelection)},
      {"cut", command({"Spare2"}, &D::CutToClipboard)},
      {"paste", [this] {
         select({"Label"});
         designer->CopyToClipboard();
         designer->PasteFromClipboard();
       }},
      {"paste a text", [this] {
         Clipboard()->SetAsText("Plain text");
         select({"Title"});
         designer->PasteFromClipboard();
       }},
      {"text right", command({"Label"}, &D::AlignTextRight)},
      {"text centred", command({"Label"}, &D::AlignTextCenter)},
      {"text left", command({"Label"}, &D::AlignTextLeft)},
      {"editor's text alignment", [this] {
         select({"Expr"});
         designer->SetTextAlignment(1);
       }},
      {"font name", [this] {
         select({"Label"});
         designer->SetFontName("Courier New");
       }},
      {"font size", [this] {
         select({"Label", "Expr"});
         designer->SetFontSize(17);
       }},
      {"font colour", [this] {
         select({"Shape"});
         designer->SetFontColor(clRed);
       }},
      {"bold", [this] {
         select({"Label"});
         designer->SetFontStyle(1, 0, 0);
       }},
      {"element text", [this, text] {
         select({"Label"});
         text->SetText("Typed");
         designer->ElementTextChanged(text);
       }},
      {"band kind list", [this, text, kinds, kindLabel] {
         select({"Detail"});
         UpdateEditorControls(text, kinds, kindLabel, designer);
         kinds->SetItemIndex(8);  // a loop band
         ApplyEditorControls(designer, kinds);
       }},
      {"arrow key move", [this] {
         select({"Label"});
         PressKey(designer->Mover(), VK_RIGHT);
       }},
      {"frame resize", [this] {
         select({"Shape"});
         TRuntimeComponentMover* m = designer->Mover();
         m->SetBounds(m->Left(), m->Top(), m->Width() + 15, m->Height());
       }},
      {"place a label", [this] {
         designer->SetInsertMode(imLabel);
         designer->DoControlLeftClicked(find("Title"), mbLeft, {}, 150, 90);
       }},
      {"context menu: enabled", [this] { designer->RunElementCommand(emEnabled, find("Label")); }},
      {"label dialog", dialog("Label", "LabelPropertyForm")},
      {"data field dialog", dialog("DBText", "DBTextPropertyForm")},
      {"expression dialog", dialog("Expr", "ExpressionPropertyForm")},
      {"system data dialog", dialog("SysData", "SysDataPropertyForm")},
      {"shape dialog", dialog("Shape", "ShapePropertyForm")},
      {"memo dialog", dialog("Memo", "MemoPropertyForm")},
      {"image dialog", dialog("Image", "ImagePropertyForm")},
      {"data image dialog", dialog("DBImage", "DBImagePropertyForm")},
      {"rich text dialog", dialog("Rich", "RichtextPropertyForm")},
      {"data rich text dialog", dialog("DBRich", "DBRichtextPropertyForm")},
      {"band dialog", dialog("Title", "BandPropertyForm")},
      {"child band dialog", dialog("Child", "ChildPropertyForm")},
      {"group band dialog", dialog("Group", "GroupPropertyForm")},
      {"sub-detail dialog", dialog("Sub", "SubdetailPropertyForm")},
      {"data field dialog for two", [this] {
         TUiScript ui;
         ui.AnswerModal("DBTextPropertyForm", [](TCustomForm& f) {
           ClickControl(static_cast<TDBTextPropertyForm&>(f).TransparentCheckBox);
           ClickControl(static_cast<TElementPropertyForm&>(f).OKButton);
         });
         select({"Label", "Expr"});
         TControl* c = find("Label");
         EXPECT_TRUE(designer->EditProperties(c));
       }},
      {"report options", [this] {
         TUiScript ui;
         ui.AnswerModal("ReportPropertyForm", [](TCustomForm& f) {
           auto& d = static_cast<TReportPropertyForm&>(f);
           d.PageControl1->SetActivePage(d.ReportSheet);
           TypeText(d.TitleEdit, "Stock list");
           ClickControl(d.OKButton);
         });
         designer->ClearSelection();
         TControl* r = report;
         EXPECT_TRUE(designer->EditProperties(r));
       }},
      {"frame dialog", [this] {
         TUiScript ui;
         ui.AnswerModal("FramePropertyForm", [](TCustomForm& f) {
           static_cast<TElementPropertyForm&>(f).WorkingColor = clRed;
           ClickControl(static_cast<TElementPropertyForm&>(f).OKButton);
         });
         select({"Label"});
         EditFrameProperties(designer);
       }},
      {"options dialog", [this] {
         TUiScript ui;
         ui.AnswerModal("BlockForm", [](TCustomForm& f) {
           auto& d = static_cast<TBlockForm&>(f);
           TypeText(d.NameEdit, "Renamed");
           ClickControl(d.OKButton);
         });
         select({"Label"});
         EXPECT_TRUE(EditElementOptions(designer, find("Label")));
       }},
  };
  // Read back once, as a report opened from a file is: what the elements work out when read (a
  // system field's width) is then in place before the first step.
  TMemoryStream file;
  designer->SaveToStream(&file);
  designer->LoadFromStream(&file);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const String before = saved();
    const int undo = designer->UndoCount();
    step.run();
    EXPECT_TRUE(designer->Modified());
    EXPECT_EQ(designer->UndoCount(), undo + 1);
    const String after = saved();
    designer->Undo();
    EXPECT_EQ(FirstDifference(saved(), before), "") << "undo";
    designer->Redo();
    EXPECT_EQ(FirstDifference(saved(), after), "") << "redo";
  }
}

// Each dialog closed with OK on what it showed, and closed with Cancel after a change, changes
// nothing and keeps no step, as three undo levels of the designer's window show: the undos that
// follow take back the actions before and after them, one each.
TEST_F(EditStepsTest, DialogsThatChangeNothingKeepNoStepAndEachUndoTakesBackOneAction) {
  designer->UndoLevels = 3;
  auto colour = [](TCustomForm& f) { change(f); };
  auto element = [this](const char* name) {
    return [this, name] {
      select({name});
      TControl* c = find(name);
      designer->EditProperties(c);
    };
  };
  const struct Dialog {
    const char* form;
    std::function<void()> open;
    std::function<void(TCustomForm&)> change;
  } dialogs[] = {
      {"LabelPropertyForm", element("Label"), colour},
      {"DBTextPropertyForm", element("DBText"), colour},
      {"ExpressionPropertyForm", element("Expr"), colour},
      {"SysDataPropertyForm", element("SysData"), colour},
      {"ShapePropertyForm", element("Shape"), colour},
      {"MemoPropertyForm", element("Memo"), colour},
      {"ImagePropertyForm", element("Image"), colour},
      {"DBImagePropertyForm", element("DBImage"), colour},
      {"RichtextPropertyForm", element("Rich"), colour},
      {"DBRichtextPropertyForm", element("DBRich"), colour},
      {"BandPropertyForm", element("Title"), colour},
      {"ChildPropertyForm", element("Child"), colour},
      {"GroupPropertyForm", element("Group"), colour},
      {"SubdetailPropertyForm", element("Sub"), colour},
      {"DBTextPropertyForm", [this] {
         select({"Label", "Expr"});
         TControl* c = find("Label");
         designer->EditProperties(c);
       }, [](TCustomForm& f) { ClickControl(static_cast<TDBTextPropertyForm&>(f).TransparentCheckBox); }},
      {"ReportPropertyForm", [this] {
         designer->ClearSelection();
         TControl* r = report;
         designer->EditProperties(r);
       }, [](TCustomForm& f) {
         auto& d = static_cast<TReportPropertyForm&>(f);
         d.PageControl1->SetActivePage(d.ReportSheet);
         TypeText(d.TitleEdit, "Stock list");
       }},
      {"FramePropertyForm", [this] {
         select({"Label"});
         EditFrameProperties(designer);
       }, colour},
      {"BlockForm", [this] { EditElementOptions(designer, find("Label")); },
       [](TCustomForm& f) { TypeText(static_cast<TBlockForm&>(f).NameEdit, "Renamed"); }},
      {"DBSetupForm", [this] { EditReportDatasets(designer, report); }, [](TCustomForm&) {}},
  };
  TMemoryStream file;
  designer->SaveToStream(&file);
  designer->LoadFromStream(&file);
  const String start = saved();
  select({"Label", "Shape"});
  designer->AlignTops();
  const String aligned = saved();
  ASSERT_NE(aligned, start);
  designer->SetModified(false);
  for (const Dialog& d : dialogs) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(String(d.form) + (ok ? " closed with OK" : " cancelled"));
      TUiScript ui;
      ui.AnswerModal(d.form, [&](TCustomForm& f) {
        if (!ok) d.change(f);
        f.SetModalResult(ok ? mrOk : mrCancel);
      });
      d.open();
      EXPECT_EQ(ui.UnansweredCount(), 0);
      EXPECT_EQ(FirstDifference(saved(), aligned), "");
      EXPECT_EQ(designer->UndoCount(), 1);
      EXPECT_FALSE(designer->Modified());
    }
  }
  // Commands that find what they would set already there are no step either: the colour
  // dialog's OK on the colour the label has, the tops aligned again, the size it has.
  {
    SCOPED_TRACE("commands");
    TUiScript ui;
    select({"Label"});
    ui.AnswerColor(find("Label")->Font()->Color());
    designer->SpeedButtons()->OnFontColor(nullptr);
    EXPECT_EQ(ui.UnansweredCount(), 0);
    designer->SetFontSize(find("Label")->Font()->Size());
    designer->AlignTextLeft();
    select({"Label", "Shape"});
    designer->AlignTops();
    EXPECT_EQ(FirstDifference(saved(), aligned), "");
    EXPECT_EQ(designer->UndoCount(), 1);
  }
  select({"Label"});
  designer->SetFontSize(17);
  ASSERT_NE(saved(), aligned);
  designer->Undo();
  EXPECT_EQ(FirstDifference(saved(), aligned), "") << "the first undo";
  designer->Undo();
  EXPECT_EQ(FirstDifference(saved(), start), "") << "the second undo";
}

TEST_F(EditStepsTest, CancelledDialogLeavesNoStepAndTheReportUnmarked) {
  TUiScript ui;
  ui.AnswerModal("LabelPropertyForm", [](TCustomForm& f) { f.SetModalResult(mrCancel); });
  select({"Label"});
  TControl* c = find("Label");
  EXPECT_FALSE(designer->EditProperties(c));
  EXPECT_EQ(designer->UndoCount(), 0);
  EXPECT_FALSE(designer->Modified());
}

}  // namespace
