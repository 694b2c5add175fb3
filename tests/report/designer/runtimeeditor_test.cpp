#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/sysutils.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/designmode.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/clickcatcher.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/designer/runtimeeditor.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

namespace {

// A shown window with a design report of two bands, its editor switched on with undo.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Clipboard()->Clear();
    build("EditorWindow");
  }
  void TearDown() override {
    SetTickCountOverride(nullptr);
    Clipboard()->Clear();
    win.Close();
    factory->Free();
  }
  void build(const String& name) {
    win.OpenReport(name);
    editor = new TRuntimeComponentEditor(form);
    editor->SetName("Editor");
    editor->SetParentControl(report);
    win.Show();
  }
  void fill() {
    title = factory->AddBand(report, rbTitle, 100);
    detail = factory->AddBand(report, rbDetail, 80);
    a = shape(title, 20, 20);
    b = shape(title, 100, 30);
    c = shape(detail, 40, 10);
    editor->SetActive(true);
    editor->SetUndoEnabled(true);
  }
  TQRShape* shape(TWinControl* parent, int x, int y, int w = 60, int h = 40) {
    TQRShape* s = factory->AddShape(parent, x, y);
    s->SetBounds(x, y, w, h);
    return s;
  }
  TPoint on(TControl* ctl, int x, int y) const { return ctl->ClientToScreen({x, y}); }
  void click(TControl* ctl, int x, int y, TShiftState shift = {}, TMouseButton button = mbLeft) {
    MouseAt(on(ctl, x, y), maDown, button, shift, 1000);
    MouseAt(on(ctl, x, y), maUp, button, shift, 1);
  }
  std::vector<TControl*> selection() const { return editor->GetSelectionList(); }

  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TRuntimeComponentEditor* editor = nullptr;
  TQRDCtrlFactory* factory = new TQRDCtrlFactory(nullptr);
  TQRBand* title = nullptr;
  TQRBand* detail = nullptr;
  TQRShape* a = nullptr;
  TQRShape* b = nullptr;
  TQRShape* c = nullptr;
};

// ---------------------------------------------------------------- the click catcher alone

class CatcherTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    fill();
    editor->SetActive(false);
    catcher = new TMouseClickCatcher(form);
    catcher->SetParentControl(report);
    catcher->OnClick = [this](TControl* ctl, TMouseButton bt, TShiftState sh, int x, int y, bool& handled) {
      clicks.push_back({ctl, bt, sh, {x, y}});
      handled = true;
    };
    catcher->OnMultiSelect = [this](TList* l) {
      std::vector<TControl*> v;
      for (int i = 0; i < l->Count(); ++i) v.push_back(static_cast<TControl*>(l->Get(i)));
      multi.push_back(v);
    };
    catcher->SetEnabled(true);
  }
  struct Click {
    TControl* control;
    TMouseButton button;
    TShiftState shift;
    TPoint at;
  };
  std::vector<Click> clicks;
  std::vector<std::vector<TControl*>> multi;
  TMouseClickCatcher* catcher = nullptr;
};

TEST_F(CatcherTest, ClicksAreReportedForElementsAndTheSurface) {
  click(a, 5, 7);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].control, a);
  EXPECT_EQ(clicks[0].at, (TPoint{5, 7}));
  // Within 2 pixels of an element counts as the element.
  click(title, 19, 19, {}, mbRight);
  EXPECT_EQ(clicks.back().control, a);
  EXPECT_EQ(clicks.back().button, mbRight);
  EXPECT_EQ(clicks.back().at, (TPoint{-1, -1}));
  // Empty space of a band is the band; below the bands it is the report itself.
  click(title, 300, 80);
  EXPECT_EQ(clicks.back().control, title);
  int below = detail->Top() + detail->Height() + 20;
  click(report, 300, below);
  EXPECT_EQ(clicks.back().control, report);
  EXPECT_EQ(clicks.back().at, (TPoint{300, below}));
}

TEST_F(CatcherTest, OutsideTheViewportClicksGoToTheControls) {
  auto* viewport = new TPanel(form);
  viewport->SetParent(form);
  // Over a (title 20..80) but not b (title 100..160).
  TPoint corner = form->ScreenToClient(on(title, 0, 0));
  viewport->SetBounds(corner.X, corner.Y, 90, 90);
  viewport->SendToBack();
  catcher->SetBoundsRectControl(viewport);
  int before = int(clicks.size());
  click(b, 10, 10);  // b lies outside the viewport
  EXPECT_EQ(int(clicks.size()), before);
  click(a, 5, 5);
  EXPECT_EQ(int(clicks.size()), before + 1);
  viewport->Free();
  EXPECT_EQ(catcher->BoundsRectControl(), nullptr);
}

TEST_F(CatcherTest, EnablingTwiceHooksOnceAndDisablingGivesTheClicksBack) {
  int outer = 0;
  catcher->SetEnabled(false);
  auto earlier = AddMessageHook([&](TMsg& m, bool&) {
    if (m.Message == WM_LBUTTONDOWN) ++outer;
  });
  catcher->SetEnabled(true);
  catcher->SetEnabled(true);
  click(a, 5, 5);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(outer, 0) << "the catcher took the press";
  catcher->SetEnabled(false);
  click(a, 5, 5);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(outer, 1);
  // Without a surface the catcher does not switch on.
  catcher->SetParentControl(nullptr);
  catcher->SetEnabled(true);
  EXPECT_FALSE(catcher->Enabled());
}

TEST_F(CatcherTest, RubberBandPicksElementsOfOneBandOrTheBands) {
  auto drag = [&](TControl* from, TPoint p, TControl* to, TPoint q) {
    MouseAt(on(from, p.X, p.Y), maDown, mbLeft, {ssCtrl}, 1000);
    MouseAt(on(to, q.X, q.Y), maMove, mbLeft, {ssCtrl});
    MouseAt(on(to, q.X, q.Y), maUp, mbLeft, {ssCtrl});
  };
  // Inside the title band, touching both of its shapes: by top, so a (20) before b (30).
  drag(title, {110, 5}, title, {30, 50});
  ASSERT_EQ(multi.size(), 1u);
  EXPECT_EQ(multi[0], (std::vector<TControl*>{a, b}));
  EXPECT_FALSE(catcher->RubberBanding());
  EXPECT_FALSE(MouseConfined());
  // Across two bands: the bands.
  drag(title, {300, 90}, detail, {300, 10});
  EXPECT_EQ(multi.back(), (std::vector<TControl*>{title, detail}));
  // A Ctrl+click without moving: the element under it, or nothing on an empty spot.
  drag(title, {30, 30}, title, {30, 30});
  EXPECT_EQ(multi.back(), (std::vector<TControl*>{a}));
  drag(title, {300, 60}, title, {300, 60});
  EXPECT_TRUE(multi.back().empty());
  // Of two at the same place only the first in child order is reported.
  TQRShape* twin = shape(title, 20, 20);
  drag(title, {10, 10}, title, {50, 50});
  EXPECT_EQ(multi.back(), (std::vector<TControl*>{a}));
  twin->Free();
}

TEST_F(CatcherTest, RubberBandEndsWhenAnotherWindowIsActivated) {
  MouseAt(on(title, 300, 60), maDown, mbLeft, {ssCtrl}, 1000);
  EXPECT_TRUE(catcher->RubberBanding());
  EXPECT_TRUE(MouseConfined());
  EXPECT_EQ(GetCaptureControl(), report);
  auto* other = new TForm(nullptr);
  other->AfterConstruction();
  other->Show();
  Screen->SetActiveForm(other);
  EXPECT_FALSE(catcher->RubberBanding());
  EXPECT_FALSE(MouseConfined());
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_TRUE(multi.empty());
  // The hand lets go over the other window.
  MouseAt(other->ClientToScreen({10, 10}), maUp);
  other->Free();
  Screen->SetActiveForm(form);
}

// ---------------------------------------------------------------- selecting with the mouse

TEST_F(EditorTest, ClicksSelectAndTheFrameTakesOverItsOwnArea) {
  fill();
  std::vector<TObject*> changes;
  editor->OnSelectionChanged = [&](TObject* s) { changes.push_back(s); };
  click(a, 5, 5);
  EXPECT_EQ(selection(), (std::vector<TControl*>{a}));
  TRuntimeComponentMover* frame = editor->Mover();
  EXPECT_EQ(frame->Parent(), title);
  // Shift adds; an element of another band replaces the selection even with Shift.
  click(b, 5, 5, {ssShift});
  EXPECT_EQ(selection(), (std::vector<TControl*>{a, b}));
  click(c, 5, 5, {ssShift});
  EXPECT_EQ(selection(), (std::vector<TControl*>{c}));
  // A double click on a selected element goes to the frame, which reports it once.
  std::vector<TObject*> doubles;
  editor->OnControlDoubleClicked = [&](TObject* s) { doubles.push_back(s); };
  click(c, 5, 5);
  MouseAt(on(c, 5, 5), maDown, mbLeft, {}, 50);
  MouseAt(on(c, 5, 5), maUp);
  EXPECT_EQ(doubles, (std::vector<TObject*>{c}));
  // The report's background clears the selection.
  click(report, 300, detail->Top() + detail->Height() + 20);
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(changes.back(), nullptr);
  // Insert mode: left clicks are reported, nothing is selected.
  std::vector<TObject*> inserts;
  editor->OnControlLeftClicked = [&](TObject* s, TMouseButton, TShiftState, int, int) { inserts.push_back(s); };
  editor->SetForwardMouseEvents(true);
  click(b, 5, 5);
  EXPECT_EQ(inserts, (std::vector<TObject*>{b}));
  EXPECT_TRUE(selection().empty());
}

TEST_F(EditorTest, ABandFreedUnderTheFrameTakesOnlyTheFrame) {
  fill();
  editor->SelectControl(true, a);
  TRuntimeComponentMover* old = editor->Mover();
  EXPECT_EQ(old->Parent(), title);
  title->Free();  // as a dialog deleting the band would: its children go with it, the frame too
  EXPECT_EQ(editor->GetSelectionCount(), 0);
  editor->SelectControl(true, c);
  EXPECT_EQ(selection(), (std::vector<TControl*>{c}));
  EXPECT_EQ(editor->Mover()->Parent(), detail);
  click(c, 5, 5);
  EXPECT_EQ(selection(), (std::vector<TControl*>{c}));
}

TEST_F(EditorTest, DragThroughTheRealEventPath) {
  fill();
  uint32_t now = 5000;
  static uint32_t* clock = nullptr;
  clock = &now;
  SetTickCountOverride([] { return *clock; });
  // Press on an unselected element and drag at once.
  MouseAt(on(a, 10, 10), maDown, mbLeft, {}, 1000);
  now += 30;
  MouseAt(on(a, 25, 30), maMove);
  MouseAt(on(a, 25, 30), maUp);
  EXPECT_EQ(a->Left(), 20) << "released within 150 ms";
  EXPECT_EQ(selection(), (std::vector<TControl*>{a}));
  EXPECT_EQ(editor->UndoCount(), 0);
  now += 1000;
  MouseAt(on(a, 10, 10), maDown, mbLeft, {}, 1000);
  now += 300;
  MouseAt(on(a, 25, 30), maMove);
  MouseAt(on(a, 25, 30), maUp);
  EXPECT_EQ(a->Left(), 34);
  EXPECT_EQ(a->Top(), 39);
  EXPECT_TRUE(editor->Modified());
  EXPECT_EQ(editor->UndoCount(), 1);
  editor->Undo();  // the report is read back: a is a new object
  auto* restored = static_cast<TControl*>(form->FindComponent("Shape1"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Left(), 20);
  EXPECT_EQ(restored->Top(), 20);
}

// ---------------------------------------------------------------- clipboard

TEST_F(EditorTest, CopyAndPasteTwoLabelsOntoABand) {
  fill();
  TQRLabel* l1 = factory->AddLabel(title, 10, 60);
  TQRLabel* l2 = factory->AddLabel(title, 200, 70);
  editor->SelectControl(true, l1);
  editor->AddToSelection(l2);
  PressKey(editor->Mover(), 'C', {ssCtrl});
  String text = Clipboard()->AsText();
  EXPECT_EQ(text.compare(0, 6, "object"), 0);
  EXPECT_EQ(text.find("GroupID"), String::npos);
  // Onto the detail band: same places, both selected, without the names the window has.
  editor->SelectControl(true, detail);
  int before = editor->UndoCount();
  int changes = 0;
  editor->OnSelectionChanged = [&](TObject*) { ++changes; };
  PressKey(editor->Mover(), 'V', {ssCtrl});
  editor->OnSelectionChanged = nullptr;
  EXPECT_EQ(editor->UndoCount(), before + 1) << "one snapshot for the paste";
  EXPECT_EQ(changes, 2) << "the selection cleared, then the pasted elements as one";
  std::vector<TControl*> pasted = selection();
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->Parent(), detail);
  EXPECT_EQ(pasted[0]->Left(), 10);
  EXPECT_EQ(pasted[0]->Top(), 60);
  EXPECT_EQ(pasted[1]->Left(), 200);
  EXPECT_EQ(pasted[1]->Top(), 70);
  // Names the window has give way to free names of the same kind.
  EXPECT_EQ(pasted[0]->Name(), "Reportlabel3");
  EXPECT_EQ(pasted[1]->Name(), "Reportlabel4");
  EXPECT_EQ(pasted[0]->Owner(), form);
  EXPECT_EQ(pasted[0]->Caption(), "ReportLabel");
}

// Many elements at once (a paste grows linearly; bench_designer_bulk times 100,000): each keeps
// its place and its free name, and all are selected in the order of the text.
TEST_F(EditorTest, APasteOfManyElementsSelectsThemAllInOrder) {
  fill();
  String text;
  for (int i = 0; i < 500; ++i)
    text += "object Many" + IntToStr(i) + ": TQRDesignShape\n  Left = " + IntToStr(i % 300) +
            "\n  Top = 5\n  Width = 10\n  Height = 10\nend\n";
  text += "object " + c->Name() + ": TQRDesignShape\nend\n";  // a name the window has
  Clipboard()->SetAsText(text);
  editor->SelectControl(true, detail);
  editor->PasteFromClipboard();
  std::vector<TControl*> pasted = selection();
  ASSERT_EQ(pasted.size(), 501u);
  for (int i = 0; i < 300; i += 99) {
    EXPECT_EQ(pasted[size_t(i)]->Name(), "Many" + IntToStr(i));
    EXPECT_EQ(pasted[size_t(i)]->Left(), i % 300);
    EXPECT_EQ(pasted[size_t(i)]->Parent(), detail);
  }
  // One over another moves on; a name the window has gives way to a free one of its kind.
  EXPECT_NE(pasted[400]->Left(), 100);
  EXPECT_NE(pasted[500]->Name(), c->Name());
  EXPECT_EQ(form->FindComponent(pasted[500]->Name()), pasted[500]);
  EXPECT_EQ(form->FindComponent("Many499"), pasted[499]);

  // Pasted onto one place, each moves on past those before it, at most a hundred grid steps.
  String same;
  for (int i = 0; i < 120; ++i) same += "object : TQRDesignShape\n  Left = 500\n  Top = 40\nend\n";
  Clipboard()->SetAsText(same);
  editor->PasteFromClipboard();
  std::vector<TControl*> stacked = selection();
  ASSERT_EQ(stacked.size(), 120u);
  for (size_t i : {size_t(0), size_t(1), size_t(57), size_t(100), size_t(119)}) {
    EXPECT_EQ(stacked[i]->Left(), 500 + 5 * int(std::min<size_t>(i, 100))) << i;
    EXPECT_EQ(stacked[i]->Top(), 40 + 5 * int(std::min<size_t>(i, 100))) << i;
  }

  // Past the limit nothing is read, counted as the reader reads: whatever ends the lines (any
  // control byte is a blank to it), and objects inside others; the limit is the whole report's,
  // so a paste spread over bands that each stay under it is refused too. A message says why,
  // and the report stays as it was.
  auto repeated = [](const String& one, int n) {
    String all;
    for (int i = 0; i < n; ++i) all += one;
    return all;
  };
  const struct {
    const char* shape;
    String text;
  } tooMany[] = {
      {"lines", repeated("object : TQRDesignShape\n  Left = 1\nend\n", MaxPastedElements + 1)},
      {"carriage returns", repeated("object : TQRDesignShape\r  Left = 1\rend\r", MaxPastedElements + 1)},
      {"one line", repeated("object : TQRDesignShape Left = 1 end ", MaxPastedElements + 1)},
      {"control bytes", repeated("object : TQRDesignShape\x01Left = 1\x1f" "end\x0b", MaxPastedElements + 1)},
      {"inside a band", "object : TQRDesignBand\n" + repeated("object : TQRDesignShape end\n", MaxPastedElements) + "end\n"},
      {"with the report's own", repeated("object : TQRDesignBand\n" + repeated("object : TQRDesignShape end\n", 2399) + "end\n", 4)},
  };
  const int64_t has = editor->ReportElementCount();
  ASSERT_GT(has + 4 * 2400, MaxPastedElements);
  int undo = editor->UndoCount(), onDetail = detail->ControlCount();
  for (const auto& c : tooMany) {
    SCOPED_TRACE(c.shape);
    Clipboard()->SetAsText(c.text);
    TUiScript ui;
    editor->PasteFromClipboard();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find("at most 10000 elements. This one has " + IntToStr(has)), String::npos)
        << ui.LastMessage();
    EXPECT_EQ(editor->UndoCount(), undo);
    EXPECT_EQ(detail->ControlCount(), onDetail);
    EXPECT_EQ(selection().size(), 120u);
  }
}

TEST_F(EditorTest, ABandTravelsWithItsElements) {
  fill();
  editor->SelectControl(true, detail);
  editor->CopyToClipboard();
  editor->ClearSelection();
  int bands = report->ControlCount();
  editor->PasteFromClipboard();  // nothing selected: onto the report
  ASSERT_EQ(editor->GetSelectionCount(), 1);
  auto* copy = DynamicAs<TQRBand>(editor->GetSelected(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), report);
  EXPECT_EQ(report->ControlCount(), bands + 2) << "the band and the frame on the report";
  ASSERT_EQ(copy->ControlCount(), 1);
  TControl* inner = copy->Controls(0);
  EXPECT_EQ(inner->Owner(), form) << "the window owns the pasted band's elements";
  EXPECT_EQ(inner->Name(), "Shape4") << c->Name() << " is taken";
  EXPECT_EQ(inner->Left(), 40);
  // The original band still has its own element.
  EXPECT_EQ(c->Parent(), detail);
}

TEST_F(EditorTest, PastedElementsBelowTheBandArePulledUp) {
  fill();
  TQRShape* low = shape(title, 5, 92, 30, 20);   // 12 below detail's bottom (80) once pasted there
  TQRShape* near = shape(title, 50, 83, 30, 20); // 3 below: stays
  editor->SelectControl(true, low);
  editor->AddToSelection(near);
  editor->CutToClipboard();
  EXPECT_EQ(form->FindComponent("Shape4"), nullptr);
  editor->SelectControl(true, c);  // an element: its band is the target
  editor->PasteFromClipboard();
  std::vector<TControl*> pasted = selection();
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->Parent(), detail);
  EXPECT_EQ(pasted[0]->Top(), detail->Height() - 20);
  EXPECT_EQ(pasted[1]->Top(), 83);
  // Names free in the window are kept.
  EXPECT_EQ(pasted[0]->Name(), "Shape4");
}

TEST_F(EditorTest, ClipboardTextThatIsNoObjectOrIsBroken) {
  fill();
  editor->SelectControl(true, title);
  Clipboard()->SetAsText("  object but not first");
  editor->PasteFromClipboard();
  Clipboard()->Clear();
  PressKey(editor->Mover(), 'V', {ssCtrl});
  EXPECT_EQ(editor->UndoCount(), 0);
  EXPECT_FALSE(editor->Modified());
  // Delete with nothing selected does nothing either.
  editor->ClearSelection();
  editor->DeleteSelection();
  EXPECT_EQ(editor->UndoCount(), 0);
  // A broken second object raises after the first was pasted.
  int shapes = title->ControlCount();
  Clipboard()->SetAsText("object : TQRDesignShape\n  Left = 7\n  Top = 8\n  Width = 20\n  Height = 20\nend\nobject X: TQRDesignShape\n  Left = \nend\n");
  editor->SelectControl(true, title);
  EXPECT_ANY_THROW(editor->PasteFromClipboard());
  EXPECT_EQ(title->ControlCount(), shapes + 2) << "the pasted shape and the frame on it";
  EXPECT_EQ(selection().size(), 1u);
  EXPECT_EQ(selection()[0]->Left(), 7);
}

TEST_F(EditorTest, PasteOverTheOriginalMovesOnByTheGrid) {
  fill();
  editor->GridSizeX = 8;
  editor->GridSizeY = 4;
  editor->SelectControl(true, a);
  editor->CopyToClipboard();
  editor->ClearSelection();
  // Onto the band it was copied from: over the original it would hide it.
  editor->SelectControl(true, title);
  editor->PasteFromClipboard();
  ASSERT_EQ(editor->GetSelectionCount(), 1);
  TControl* first = editor->GetSelected(0);
  EXPECT_EQ(first->Name(), "Shape4");
  EXPECT_EQ(first->Left(), a->Left() + 8);
  EXPECT_EQ(first->Top(), a->Top() + 4);
  editor->SelectControl(true, title);
  editor->PasteFromClipboard();
  EXPECT_EQ(editor->GetSelected(0)->Left(), a->Left() + 16) << "past the first copy too";
}

// ---------------------------------------------------------------- align, space, properties

TEST_F(EditorTest, AlignAndSpaceTable) {
  fill();
  struct Case {
    const char* what;
    void (TRuntimeComponentEditor::*command)();
    std::vector<TPoint> from;  // (left, top) of three shapes, selected in this order
    std::vector<TPoint> to;
  } cases[] = {
      {"lefts", &TRuntimeComponentEditor::AlignLefts, {{10, 0}, {100, 20}, {40, 50}}, {{10, 0}, {10, 20}, {10, 50}}},
      {"rights", &TRuntimeComponentEditor::AlignRights, {{10, 0}, {100, 20}, {40, 50}}, {{10, 0}, {10, 20}, {10, 50}}},
      {"tops", &TRuntimeComponentEditor::AlignTops, {{10, 5}, {100, 20}, {40, 50}}, {{10, 5}, {100, 5}, {40, 5}}},
      {"space across", &TRuntimeComponentEditor::SpaceHorizontally, {{10, 0}, {100, 20}, {40, 50}}, {{10, 0}, {55, 20}, {100, 50}}},
      {"space down", &TRuntimeComponentEditor::SpaceVertically, {{0, 10}, {10, 30}, {20, 11}}, {{0, 10}, {10, 20}, {20, 30}}},
      {"space beyond 5000", &TRuntimeComponentEditor::SpaceHorizontally, {{6000, 0}, {6200, 0}, {6100, 0}}, {{6000, 0}, {6100, 0}, {6200, 0}}},
  };
  TQRBand* wide = factory->AddBand(report, rbDetail, 100);
  wide->SetWidth(8000);
  std::vector<TQRShape*> s{shape(wide, 0, 0, 30, 20), shape(wide, 0, 0, 30, 20), shape(wide, 0, 0, 30, 20)};
  for (const Case& k : cases) {
    for (size_t i = 0; i < 3; ++i) s[i]->SetBounds(k.from[i].X, k.from[i].Y, 30, 20);
    editor->SelectControl(true, s[0]);
    editor->AddToSelection(s[1]);
    editor->AddToSelection(s[2]);
    (editor->*k.command)();
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(s[i]->Left(), k.to[i].X) << k.what << " #" << i;
      EXPECT_EQ(s[i]->Top(), k.to[i].Y) << k.what << " #" << i;
    }
  }
  // Spacing places the first selected too: a shape at top 40 selected before one at 10 goes up.
  s[0]->SetBounds(0, 40, 30, 20);
  s[1]->SetBounds(50, 10, 30, 20);
  editor->SelectControl(true, s[0]);
  editor->AddToSelection(s[1]);
  editor->SpaceVertically();
  EXPECT_EQ(s[0]->Top(), 10);
  EXPECT_EQ(s[1]->Top(), 40);
  // ... unless it may not move.
  s[0]->SetBounds(0, 40, 30, 20);
  s[1]->SetBounds(50, 10, 30, 20);
  editor->PropertyAddons()->SetBool(s[0], "BlockMove", true);
  editor->SpaceVertically();
  EXPECT_EQ(s[0]->Top(), 40);
  EXPECT_EQ(s[1]->Top(), 40);
  editor->PropertyAddons()->SetBool(s[0], "BlockMove", false);
  // "BlockMove" keeps its place; one control is too few.
  for (size_t i = 0; i < 3; ++i) s[i]->SetBounds(int(i) * 50, 0, 30, 20);
  editor->PropertyAddons()->SetBool(s[1], "BlockMove", true);
  editor->SelectControl(true, s[2]);
  editor->AddToSelection(s[1]);
  editor->AddToSelection(s[0]);
  editor->AlignLefts();
  EXPECT_EQ(s[1]->Left(), 50);
  EXPECT_EQ(s[0]->Left(), 100);
  editor->SelectControl(true, s[0]);
  int undo = editor->UndoCount();
  editor->AlignLefts();
  EXPECT_EQ(editor->UndoCount(), undo);
  // Centring moves the frame in the parent, halves going to the even neighbour.
  editor->CenterHorizontallyInParent();
  int want = int(std::nearbyint((wide->Width() - 35) / 2.0));
  EXPECT_EQ(editor->Mover()->Left(), want);
  EXPECT_EQ(s[0]->Left(), want + 2);
  editor->CenterVerticallyInParent();
  EXPECT_EQ(editor->Mover()->Top(), wide->Height() / 2 - 25 / 2);
}

TEST_F(EditorTest, FontAndAlignmentCommandsSpareBlockedElements) {
  fill();
  TQRLabel* free = factory->AddLabel(title, 10, 60);
  TQRLabel* blocked = factory->AddLabel(title, 200, 60);
  editor->PropertyAddons()->SetBool(blocked, "BlockEdit", true);
  editor->SelectControl(true, free);
  editor->AddToSelection(blocked);
  editor->AddToSelection(a);
  editor->SetFontStyle(1, 1, 0);
  editor->SetFontSize(14);
  editor->SetFontColor(clRed);
  editor->SetTextAlignment(2);
  EXPECT_TRUE(free->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(free->Font()->Style().Contains(fsUnderline));
  EXPECT_FALSE(free->Font()->Style().Contains(fsItalic));
  EXPECT_EQ(free->Font()->Size(), 14);
  EXPECT_EQ(GetOrdProperty(free, "Alignment"), 2);
  EXPECT_FALSE(blocked->Font()->Style().Contains(fsBold));
  EXPECT_NE(blocked->Font()->Size(), 14);
  EXPECT_EQ(GetOrdProperty(blocked, "Alignment"), 0);
  EXPECT_EQ(a->Pen()->Color(), clRed) << "a shape takes the colour on its pen";
  editor->SetFontStyle(-1, 0, 0);
  EXPECT_FALSE(free->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(free->Font()->Style().Contains(fsUnderline));
  // Nothing selected: the report's own font. Not active: nothing at all.
  editor->ClearSelection();
  editor->SetFontName("Courier New");
  EXPECT_EQ(report->Font()->Name(), "Courier New");
  editor->SetActive(false);
  editor->SetFontSize(30);
  EXPECT_NE(report->Font()->Size(), 30);
}

// A label made taller by its font pushes down what lay below it in its columns, and what lies
// below that, keeping their gaps; its band grows to hold them; all one step that undo takes back.
// What the label already covered, what lies beside it, a shrinking font and a size set by the
// frame move nothing.
TEST_F(EditorTest, ALabelGrownByItsFontPushesDownWhatLayBelowIt) {
  fill();
  editor->UndoLevels = 10;
  TQRBand* band = factory->AddBand(report, rbColumnHeader, 90);
  TQRLabel* heading = factory->AddLabel(band, 100, 0);
  heading->SetAutoSize(false);
  heading->SetCaption("Quillmere Traders");
  heading->SetBounds(100, 0, 300, heading->Height());
  const int top = heading->Height() + 4;
  TQRShape* under = shape(band, 350, top, 100, 20);     // below the heading's right end
  TQRShape* next = shape(band, 420, top + 24, 100, 20);  // below `under` only: the same column
  TQRShape* beside = shape(band, 10, top, 60, 20);
  TQRShape* covered = shape(band, 120, 5, 30, 10);  // the heading lies over it already
  TQRShape* side = shape(band, 600, 0, 20, 90);      // follows the band's height
  SetBoolProperty(side, "StretchHeightWithBand", true);
  ASSERT_GT(band->Height() - (next->Top() + next->Height()), 0);
  const int gap = band->Height() - (next->Top() + next->Height());
  // Looked up by name: an undo reads the elements anew.
  const std::vector<String> names{band->Name(), heading->Name(), under->Name(), next->Name(), beside->Name(),
                                  covered->Name(), side->Name()};
  auto at = [&](size_t i) { return DynamicAs<TControl>(form->FindComponent(names[i])); };
  auto place = [&] {
    std::vector<int> v{at(0)->Height(), at(1)->Height()};
    for (size_t i = 2; i < names.size(); ++i) v.push_back(at(i)->Top());
    v.push_back(at(6)->Height());
    return v;
  };
  const std::vector<int> before = place();
  const int steps = editor->UndoCount();

  editor->SelectControl(true, heading);
  editor->SetFontSize(28);
  const int grown = heading->Height() - before[1];
  ASSERT_GT(grown, 10);
  EXPECT_EQ(place(), (std::vector<int>{before[0] + grown, before[1] + grown, before[2] + grown, before[3] + grown,
                                       before[4], before[5], before[6], before[7] + grown}));
  EXPECT_EQ(band->Height() - (next->Top() + next->Height()), gap);
  EXPECT_EQ(editor->UndoCount(), steps + 1);
  const std::vector<int> large = place();

  // Smaller again, and a height set by the frame: nothing follows.
  editor->EndEditStep();
  editor->SetFontSize(8);
  EXPECT_EQ(place(), large);
  PressKey(editor->Mover(), VK_DOWN, {ssShift});
  std::vector<int> resized = large;
  resized[1] += 5;
  EXPECT_EQ(place(), resized);

  for (int i = 0; i < 3; ++i) editor->Undo();
  EXPECT_EQ(place(), before);
  EXPECT_NE(DynamicAs<TQRLabel>(at(1))->Font()->Size(), 28);
}

// Boxes pushed by two grown boxes at once, or by one through another, take the larger push.
TEST(ShiftsBelowGrown, EachBoxMovesByTheLargestPushFromAbove) {
  struct Case {
    const char* what;
    std::vector<TGrownBox> boxes;
    std::vector<int> shifts;
  };
  const std::vector<Case> cases{
      {"a chain in one column", {{0, 0, 100, 20, 10}, {50, 24, 100, 10, 0}, {120, 40, 50, 10, 0}}, {0, 10, 10}},
      {"touching the bottom counts as below", {{0, 0, 100, 20, 5}, {0, 20, 100, 10, 0}}, {0, 5}},
      {"edge to edge sideways is no overlap", {{0, 0, 100, 20, 5}, {100, 30, 50, 10, 0}}, {0, 0}},
      {"two grown, one under the other", {{0, 0, 100, 20, 10}, {0, 25, 100, 10, 6}, {0, 40, 100, 10, 0}}, {0, 10, 16}},
      {"a shrinking box pushes nothing", {{0, 0, 100, 20, -5}, {0, 25, 100, 10, 0}}, {0, 0}},
      {"the larger of two pushes", {{0, 0, 50, 20, 4}, {60, 0, 50, 30, 9}, {0, 40, 200, 10, 0}}, {0, 0, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftsBelowGrown(c.boxes), c.shifts) << c.what;
}

// ---------------------------------------------------------------- undo and groups

TEST_F(EditorTest, EditsOfOnePropertyOfOneElementMergeIntoOneStep) {
  fill();
  editor->UndoLevels = 10;
  TQRLabel* l = factory->AddLabel(title, 10, 60);
  const String name = l->Name(), oldFont = l->Font()->Name();
  const int oldSize = l->Font()->Size();
  editor->SelectControl(true, l);
  // Typed key by key into the font bar: one step.
  for (const char* typed : {"C", "Co", "Cou", "Cour"}) editor->SetFontName(typed);
  EXPECT_EQ(editor->UndoCount(), 1);
  EXPECT_TRUE(editor->Modified());
  // Another property is a step of its own, and so is the name again after it.
  editor->SetFontSize(20);
  editor->SetFontSize(21);
  editor->SetFontName("Arial");
  EXPECT_EQ(editor->UndoCount(), 3);
  // Ending the step (the user left the box) or another selection starts a new one.
  editor->EndEditStep();
  editor->SetFontName("Arial Black");
  editor->SelectControl(true, a);
  editor->SelectControl(true, l);
  editor->SetFontName("Courier");
  EXPECT_EQ(editor->UndoCount(), 5);
  // The editor's text alignment is an edit too (it used to write without a step or the mark).
  editor->SetModified(false);
  editor->SetTextAlignment(1);
  EXPECT_TRUE(editor->Modified());
  EXPECT_EQ(editor->UndoCount(), 6);
  // Undo goes back step by step: the typed name as a whole.
  for (int i = 0; i < 6; ++i) editor->Undo();
  auto* back = DynamicAs<TQRLabel>(form->FindComponent(name));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Font()->Name(), oldFont);
  EXPECT_EQ(back->Font()->Size(), oldSize);
  // Redo walks forward again; a new edit forgets what could be redone.
  editor->Redo();
  back = DynamicAs<TQRLabel>(form->FindComponent(name));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Font()->Name(), "Cour");
  EXPECT_EQ(editor->RedoCount(), 5);
  editor->SelectControl(true, back);
  editor->SetFontSize(9);
  EXPECT_EQ(editor->RedoCount(), 0);
}

// A move or resize by the frame keeps only the bounds it changes as its step (a drag does not
// copy the report each time); undo and redo give the report back byte for byte, also across
// steps that keep the whole report and for a band whose children stretch with it.
TEST_F(EditorTest, MovesAndResizesUndoToTheSameReport) {
  fill();
  editor->UndoLevels = 10;
  SetBoolProperty(c, "StretchHeightWithBand", true);
  auto saved = [&] {
    TMemoryStream s;
    editor->SaveComponents(&s);
    return s.Bytes();
  };
  std::vector<String> states{saved()};
  auto step = [&](TControl* target, uint16_t key, TShiftState shift) {
    editor->SelectControl(true, target);
    PressKey(editor->Mover(), key, shift);
    states.push_back(saved());
  };
  step(a, VK_RIGHT, {ssCtrl});
  editor->Edit([&] { b->SetLeft(5); });
  states.push_back(saved());
  step(a, VK_DOWN, {ssShift});
  step(detail, VK_DOWN, {ssShift});
  ASSERT_EQ(editor->UndoCount(), 4);
  for (size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]) << i;
  for (size_t i = states.size() - 1; i > 0; --i) {
    editor->Undo();
    EXPECT_EQ(saved(), states[i - 1]) << "undo to " << i - 1;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    editor->Redo();
    EXPECT_EQ(saved(), states[i]) << "redo to " << i;
  }
}

// Zoom is a view: with an element or a band selected it keeps no step and leaves the report
// unmodified, and an undo, of a whole-report step or of a move taken at another zoom, leaves the
// zoom the view shows and brings the element back where it was at that zoom.
TEST_F(EditorTest, ZoomIsNoEditAndUndoLeavesIt) {
  fill();
  for (TControl* selected : std::initializer_list<TControl*>{a, title}) {
    editor->SelectControl(true, selected);
    for (int zoom : {200, 50, 100}) report->SetZoom(zoom);
    EXPECT_EQ(editor->UndoCount(), 0) << selected->Name();
    EXPECT_FALSE(editor->Modified()) << selected->Name();
  }
  editor->SelectControl(true, a);
  PressKey(editor->Mover(), VK_RIGHT);  // a bounds step at 100 %
  const String bName = b->Name();
  editor->Edit([&] { SetStringProperty(b, "Hint", "kept"); });  // a whole-report step
  report->SetZoom(200);
  editor->Undo();
  EXPECT_EQ(report->Zoom(), 200);
  // A whole-report undo reads the elements anew: look them up by name.
  auto* b2 = static_cast<TControl*>(form->FindComponent(bName));
  ASSERT_TRUE(b2);
  EXPECT_EQ(b2->Width(), 120) << "the report's elements follow the zoom the view shows";
  editor->Undo();
  EXPECT_EQ(report->Zoom(), 200);
  auto* a2 = static_cast<TControl*>(form->FindComponent("Shape1"));
  EXPECT_EQ(a2->Left(), 40) << "back at 20 pixels at 100 %";
  editor->Redo();
  EXPECT_EQ(a2->Left(), 50);
  EXPECT_EQ(report->Zoom(), 200);
}

// A selection made otherwise than by a press (a new element after its dialog, a selection by
// code) leaves the mouse to the user's next click; a press on the frame takes it for its drag.
TEST_F(EditorTest, OnlyAPressHeldTakesTheMouse) {
  fill();
  editor->SelectControl(true, a);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  editor->AddToSelection(b);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  MouseAt(on(a, 10, 10), maDown, mbLeft, {}, 1000);
  EXPECT_EQ(GetCaptureControl(), editor->Mover());
  MouseAt(on(a, 10, 10), maUp, mbLeft, {}, 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(EditorTest, AFailingChangeKeepsItsStepAndACancelledOneLeavesNone) {
  fill();
  EXPECT_FALSE(editor->Edit([] { return false; }));
  EXPECT_EQ(editor->UndoCount(), 0);
  EXPECT_FALSE(editor->Modified());
  // A write inside a change that then reports "nothing" still counts.
  EXPECT_TRUE(editor->Edit([&] {
    editor->Edit([&] { a->SetLeft(3); });
    return false;
  }));
  EXPECT_EQ(editor->UndoCount(), 1);
  editor->SetModified(false);
  EXPECT_THROW(editor->Edit([&] {
    b->SetLeft(7);
    throw Exception("half-way");
  }),
               Exception);
  EXPECT_EQ(editor->UndoCount(), 2);
  EXPECT_TRUE(editor->Modified());
  editor->Undo();
  EXPECT_EQ(static_cast<TControl*>(form->FindComponent("Shape2"))->Left(), 100);
}

TEST_F(EditorTest, UndoKeepsThreeLevelsAndTheFlags) {
  fill();
  editor->PropertyAddons()->SetBool(a, "BlockResize", true);
  editor->SelectControl(true, a);
  editor->GroupSelection();  // 1: a gets GroupID 1
  editor->SelectControl(true, b);
  for (int i = 0; i < 3; ++i) PressKey(editor->Mover(), VK_RIGHT);  // 2, 3, 4
  EXPECT_EQ(b->Left(), 115);
  EXPECT_EQ(editor->UndoCount(), 3) << "the oldest snapshot was dropped";
  for (int i = 0; i < 4; ++i) editor->Undo();
  EXPECT_EQ(editor->UndoCount(), 0);
  EXPECT_EQ(editor->RedoCount(), 3);
  EXPECT_TRUE(editor->Modified());
  auto* a2 = static_cast<TControl*>(form->FindComponent("Shape1"));
  auto* b2 = static_cast<TControl*>(form->FindComponent("Shape2"));
  ASSERT_TRUE(a2 && b2);
  EXPECT_EQ(b2->Left(), 100) << "three undos brought b back";
  EXPECT_EQ(editor->PropertyAddons()->GetIntDef(a2, "GroupID"), 1) << "the grouping before them stays";
  EXPECT_TRUE(editor->PropertyAddons()->GetBool(a2, "BlockResize"));
  // A new group follows the largest loaded one.
  editor->SelectControl(true, b2);
  editor->GroupSelection();
  EXPECT_EQ(editor->PropertyAddons()->GetIntDef(b2, "GroupID"), 2);
  // Selecting a member of a group selects the group (within its band).
  TControl* c2 = static_cast<TControl*>(form->FindComponent("Shape3"));
  editor->PropertyAddons()->SetInt(c2, "GroupID", 2);
  editor->SelectControl(true, b2);
  EXPECT_EQ(editor->GetSelectionCount(), 1) << "c is on another band";
}

TEST_F(EditorTest, GroupNumbersContinueAfterALoad) {
  fill();
  editor->SelectControl(true, a);
  editor->GroupSelection();
  editor->SelectControl(true, b);
  editor->GroupSelection();
  EXPECT_EQ(editor->GroupCounter, 2);
  TempDir dir;
  EXPECT_TRUE(editor->Modified());
  editor->SaveToFile(dir.file("groups.QR2"));
  EXPECT_FALSE(editor->Modified());
  editor->Clear();
  editor->LoadComponentsFromFile(dir.file("groups.QR2"));
  EXPECT_EQ(editor->GroupCounter, 2);
  EXPECT_FALSE(editor->Modified());
  auto* c2 = static_cast<TControl*>(form->FindComponent("Shape3"));
  ASSERT_NE(c2, nullptr);
  editor->SelectControl(true, c2);
  editor->GroupSelection();
  EXPECT_EQ(editor->PropertyAddons()->GetIntDef(c2, "GroupID"), 3);
}

// ---------------------------------------------------------------- a report file edited and saved

TEST_F(EditorTest, AReportFileIsEditedSavedAndReadBack) {
  fill();
  TempDir dir;
  String path = dir.file("Edited.QR2");
  editor->SaveToFile(path);
  form->Free();
  form = nullptr;
  build("EditorWindow");
  editor->Clear();
  editor->LoadComponentsFromFile(path);
  editor->SetActive(true);
  editor->SetUndoEnabled(true);
  auto find = [&](const char* n) { return static_cast<TControl*>(form->FindComponent(n)); };
  TControl* sa = find("Shape1");
  TControl* sb = find("Shape2");
  ASSERT_TRUE(sa && sb);
  click(sa, 5, 5);
  click(sb, 5, 5, {ssShift});
  editor->AlignTops();                                    // b to a's top
  PressKey(editor->Mover(), VK_DOWN, {ssShift});           // both 5 taller
  editor->GroupSelection();
  editor->PropertyAddons()->SetBool(sb, "BlockMove", true);
  editor->CopyToClipboard();
  editor->SelectControl(true, find("Band2"));
  editor->PasteFromClipboard();
  std::vector<TControl*> pasted = selection();
  ASSERT_EQ(pasted.size(), 2u);
  pasted[0]->SetName("Copy1");
  pasted[1]->SetName("Copy2");
  PressKey(editor->Mover(), VK_RIGHT);
  editor->Undo();  // the move of the copies
  editor->SaveToFile(path);

  form->Free();
  form = nullptr;
  build("EditorWindow");
  editor->Clear();
  editor->LoadComponentsFromFile(path);
  struct Want {
    const char* name;
    const char* parent;
    int left, top, width, height;
    int group;
    bool blockMove;
  } wants[] = {
      {"Shape1", "Band1", 20, 20, 60, 45, 1, false},
      {"Shape2", "Band1", 100, 20, 60, 45, 1, true},
      {"Copy1", "Band2", 20, 20, 60, 45, 0, false},
      {"Copy2", "Band2", 100, 20, 60, 45, 0, false},
  };
  for (const Want& w : wants) {
    TControl* ctl = find(w.name);
    ASSERT_NE(ctl, nullptr) << w.name;
    EXPECT_EQ(ctl->Parent()->Name(), w.parent) << w.name;
    EXPECT_EQ((std::vector<int>{ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height()}),
              (std::vector<int>{w.left, w.top, w.width, w.height}))
        << w.name;
    EXPECT_EQ(editor->PropertyAddons()->GetIntDef(ctl, "GroupID"), w.group) << w.name;
    EXPECT_EQ(editor->PropertyAddons()->GetBool(ctl, "BlockMove"), w.blockMove) << w.name;
  }
  EXPECT_EQ(editor->GroupCounter, 1);
}

}  // namespace
