#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/runtime/runtimeloader.h"
#include "tests/support/designwindow.h"

namespace {

// ---------------------------------------------------------------- the new-bounds function

TEST(MoverDragBounds, ModesTimesModifiers) {
  // Elements at (20, 20) 60 x 40: the frame is (18, 18) 65 x 45; the mouse went 7 right, 3 up.
  const TMoverBounds f{18, 18, 65, 45};
  struct Case {
    int mode;
    bool alt, shift;
    TMoverBounds want;
  } cases[] = {
      {0, false, false, {22, 12, 65, 45}}, {1, false, false, {22, 12, 61, 51}},
      {2, false, false, {18, 12, 72, 51}}, {3, false, false, {22, 18, 61, 42}},
      {4, false, false, {18, 18, 72, 42}}, {5, false, false, {18, 12, 65, 51}},
      {6, false, false, {22, 18, 61, 45}}, {7, false, false, {18, 18, 65, 42}},
      {8, false, false, {18, 18, 72, 45}},
      {0, true, false, {22, 12, 65, 45}},  {1, true, false, {22, 12, 57, 57}},
      {2, true, false, {11, 12, 79, 57}},  {3, true, false, {22, 21, 57, 39}},
      {4, true, false, {11, 21, 79, 39}},  {5, true, false, {18, 15, 65, 51}},
      {6, true, false, {25, 18, 51, 45}},  {7, true, false, {18, 21, 65, 39}},
      {8, true, false, {11, 18, 79, 45}},
      // Shift: no grid; the bottom-right corner keeps the first element's 60:40.
      {0, false, true, {25, 15, 65, 45}},  {1, false, true, {25, 15, 58, 48}},
      {2, false, true, {18, 15, 72, 48}},  {3, false, true, {25, 18, 58, 42}},
      {4, false, true, {18, 18, 72, 50}},  {5, false, true, {18, 15, 65, 48}},
      {6, false, true, {25, 18, 58, 45}},  {7, false, true, {18, 18, 65, 42}},
      {8, false, true, {18, 18, 72, 45}},
      {0, true, true, {25, 15, 65, 45}},   {1, true, true, {25, 15, 51, 51}},
      {2, true, true, {11, 15, 79, 51}},   {3, true, true, {25, 21, 51, 39}},
      {4, true, true, {11, 13, 79, 55}},   {5, true, true, {18, 15, 65, 51}},
      {6, true, true, {25, 18, 51, 45}},   {7, true, true, {18, 21, 65, 39}},
      {8, true, true, {11, 18, 79, 45}},
  };
  for (const Case& c : cases) {
    TMoverDragInput in;
    in.Frame = f;
    in.Mode = c.mode;
    in.DX = 7;
    in.DY = -3;
    in.Alt = c.alt;
    in.Shift = c.shift;
    in.RefWidth = 60;
    in.RefHeight = 40;
    TMoverBounds got = MoverDragBounds(in);
    EXPECT_EQ(got, c.want) << "mode " << c.mode << (c.alt ? " Alt" : "") << (c.shift ? " Shift" : "") << ": got "
                           << got.Left << "," << got.Top << " " << got.Width << "x" << got.Height;
  }
}

TEST(MoverDragBounds, SnappingRoundingAndTheMinimum) {
  struct Case {
    const char* what;
    TMoverBounds frame;
    int mode, dx, dy;
    bool shift;
    int refW, refH;
    TMoverBounds want;
  } cases[] = {
      // -3 snaps to 0 and -6 to -5: toward zero, not down.
      {"negative positions snap toward zero", {5, 5, 65, 45}, 0, -6, -9, false, 60, 40, {2, -3, 65, 45}},
      // 3 x 1.5 = 4.5 rounds to the even 4.
      {"aspect halves round to even", {18, 18, 65, 45}, 4, -10, 3, true, 60, 40, {18, 18, 69, 48}},
      {"an element of height 0 counts as square", {18, 18, 65, 45}, 4, -10, 3, true, 60, 0, {18, 18, 68, 48}},
      {"an element of width 0 counts as square", {18, 18, 65, 45}, 4, -10, 3, true, 0, 40, {18, 18, 68, 48}},
      {"the right edge stops at the minimum width", {18, 18, 65, 45}, 8, -60, 0, false, 60, 40, {18, 18, 10, 45}},
      {"the left edge stops at the minimum width", {18, 18, 65, 45}, 6, 60, 0, false, 60, 40, {77, 18, 10, 45}},
      {"the bottom edge stops at the minimum height", {18, 18, 65, 45}, 7, 0, -44, true, 60, 40, {18, 18, 65, 10}},
  };
  for (const Case& c : cases) {
    TMoverDragInput in;
    in.Frame = c.frame;
    in.Mode = c.mode;
    in.DX = c.dx;
    in.DY = c.dy;
    in.Shift = c.shift;
    in.RefWidth = c.refW;
    in.RefHeight = c.refH;
    TMoverBounds got = MoverDragBounds(in);
    EXPECT_EQ(got, c.want) << c.what << ": got " << got.Left << "," << got.Top << " " << got.Width << "x" << got.Height;
  }
}

TEST(MoverDragBounds, FrameKeepsTwoAndThreePixelsAroundTheElements) {
  EXPECT_EQ(FrameAround({{20, 30, 60, 40}}), (TMoverBounds{18, 28, 65, 45}));
  EXPECT_EQ(FrameAround({{20, 30, 60, 40}, {100, 10, 10, 10}}), (TMoverBounds{18, 8, 95, 65}));
}

// ---------------------------------------------------------------- the frame on a report

class MoverTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.OpenReport("MoverWindow");
    loader = new TRuntimeComponentLoader(form);
    loader->SetParentControl(report);
    band = factory->AddBand(report, rbDetail, 100);
    other = factory->AddBand(report, rbSummary, 80);
    a = shape(band, 20, 20);
    b = shape(band, 100, 30);
    mover = new TRuntimeComponentMover(loader);
    mover->SetParentControl(report);
    mover->SetEnabled(true);
    win.Show();
  }
  void TearDown() override {
    SetTickCountOverride(nullptr);
    win.Close();
    factory->Free();
  }
  TQRShape* shape(TWinControl* parent, int x, int y, int w = 60, int h = 40) {
    TQRShape* s = factory->AddShape(parent, x, y);
    s->SetBounds(x, y, w, h);
    return s;
  }
  TMoverBounds boundsOf(TControl* c) const { return {c->Left(), c->Top(), c->Width(), c->Height()}; }
  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TRuntimeComponentLoader* loader = nullptr;
  TQRDCtrlFactory* factory = new TQRDCtrlFactory(nullptr);
  TQRBand* band = nullptr;
  TQRBand* other = nullptr;
  TQRShape* a = nullptr;
  TQRShape* b = nullptr;
  TRuntimeComponentMover* mover = nullptr;
};

TEST_F(MoverTest, FrameFollowsTheSelectionWithinOneParent) {
  mover->Add(a);
  EXPECT_EQ(mover->Parent(), band);
  EXPECT_EQ(boundsOf(mover), (TMoverBounds{18, 18, 65, 45}));
  mover->Add(b);
  EXPECT_EQ(boundsOf(mover), (TMoverBounds{18, 18, 145, 55}));
  // An element of another band replaces the selection.
  TQRShape* c = shape(other, 5, 5);
  mover->Add(c);
  EXPECT_EQ(mover->Count(), 1);
  EXPECT_EQ(mover->Parent(), other);
  mover->Remove(c);
  EXPECT_EQ(mover->Count(), 0);
  EXPECT_FALSE(mover->Visible());
}

TEST_F(MoverTest, FlagsOnOneElementBlockTheWholeSelection) {
  mover->Add(a);
  mover->Add(b);
  loader->PropertyAddons()->SetBool(b, "BlockMove", true);
  mover->SetBounds(mover->Left() + 10, mover->Top(), mover->Width(), mover->Height());
  EXPECT_EQ(a->Left(), 20);
  EXPECT_EQ(b->Left(), 100);
  // Resizing is still allowed; "BlockResize" stops it while moving goes on.
  loader->PropertyAddons()->SetBool(b, "BlockMove", false);
  loader->PropertyAddons()->SetBool(a, "BlockResize", true);
  mover->SetBounds(mover->Left(), mover->Top(), mover->Width() + 10, mover->Height());
  EXPECT_EQ(a->Width(), 60);
  mover->SetBounds(mover->Left() + 10, mover->Top(), mover->Width(), mover->Height());
  EXPECT_EQ(a->Left(), 30);
  EXPECT_EQ(b->Left(), 110);
}

TEST_F(MoverTest, ResizeTurnsAutoSizeOffAndBandsCarryTheirFollowers) {
  TQRLabel* label = factory->AddLabel(band, 10, 60);
  ASSERT_TRUE(GetBoolProperty(label, "AutoSize"));
  mover->Add(label);
  mover->SetBounds(mover->Left() + 5, mover->Top(), mover->Width(), mover->Height());
  EXPECT_TRUE(GetBoolProperty(label, "AutoSize")) << "moving keeps it";
  mover->SetBounds(mover->Left(), mover->Top(), mover->Width() + 5, mover->Height());
  EXPECT_FALSE(GetBoolProperty(label, "AutoSize"));
  EXPECT_GE(label->Height(), 10);

  // The band grows by 20 and shrinks by 50: the bottom-fixed element keeps its distance to the
  // bottom, the stretching one follows but not below the minimum height.
  TQRShape* fixed = shape(band, 200, 70, 30, 20);
  TQRShape* stretch = shape(band, 300, 10, 30, 25);
  SetBoolProperty(fixed, "FixBottomPosition", true);
  SetBoolProperty(stretch, "StretchHeightWithBand", true);
  mover->Clear();
  mover->Add(band);
  int h = band->Height();
  mover->SetBounds(mover->Left(), mover->Top(), mover->Width(), mover->Height() + 20);
  EXPECT_EQ(band->Height(), h + 20);
  EXPECT_EQ(fixed->Top(), 90);
  EXPECT_EQ(stretch->Height(), 45);
  mover->SetBounds(mover->Left(), mover->Top(), mover->Width(), mover->Height() - 50);
  EXPECT_EQ(fixed->Top(), 40);
  EXPECT_EQ(stretch->Height(), 10);
}

TEST_F(MoverTest, ArrowKeysMoveResizeAndStep) {
  mover->Add(a);
  struct Case {
    uint16_t key;
    TShiftState shift;
    TMoverBounds want;  // a's bounds after the key, from (20, 20) 60 x 40
  } cases[] = {
      {VK_RIGHT, {}, {25, 20, 60, 40}},
      {VK_DOWN, {ssCtrl}, {20, 25, 60, 40}},  // Ctrl alone is no modifier
      {VK_LEFT, {ssShift}, {20, 20, 55, 40}},
      {VK_DOWN, {ssShift}, {20, 20, 60, 45}},
      {VK_UP, {ssShift, ssCtrl}, {20, 15, 60, 40}},
  };
  mover->GridSizeY = 5;
  for (const Case& c : cases) {
    a->SetBounds(20, 20, 60, 40);
    mover->UpdateBounds();
    PressKey(mover, c.key, c.shift);
    EXPECT_EQ(boundsOf(a), c.want) << "key " << c.key;
  }
  // A resize below the minimum stops there.
  a->SetBounds(20, 20, 12, 40);
  mover->UpdateBounds();
  PressKey(mover, VK_LEFT, {ssShift});
  EXPECT_EQ(a->Width(), 10);
}

TEST_F(MoverTest, TabWalksReadingOrderAndWraps) {
  TQRShape* c = shape(band, 50, 20);  // same row as a, right of it
  auto* foreign = new TQRDesignShape(nullptr);  // owned elsewhere: never reached
  foreign->SetParent(band);
  foreign->SetBounds(60, 5, 10, 10);
  std::vector<TControl*> seen;
  mover->Add(a);
  for (int i = 0; i < 6; ++i) {
    PressKey(mover, VK_TAB);
    seen.push_back(mover->Items(0));
  }
  // Reading order: a (20,20), c (50,20), b (100,30), then the bands' own positions decide.
  EXPECT_EQ(seen[0], c);
  EXPECT_EQ(seen[1], b);
  for (TControl* s : seen) EXPECT_NE(s, foreign);
  EXPECT_TRUE(std::find(seen.begin(), seen.end(), a) != seen.end()) << "wrapped to the start";
  PressKey(mover, VK_TAB, {ssShift});
  PressKey(mover, VK_TAB);
  EXPECT_EQ(mover->Items(0), seen.back());
  foreign->Free();
}

TEST_F(MoverTest, HoverPicksTheHandleOfASingleSelection) {
  mover->Add(a);  // frame 65 x 45
  struct Case {
    int x, y, mode;
    TCursor cursor;
  } cases[] = {
      {1, 1, dmTopLeft, crSizeNWSE},     {64, 44, dmBottomRight, crSizeNWSE}, {64, 2, dmTopRight, crSizeNESW},
      {2, 44, dmBottomLeft, crSizeNESW}, {32, 0, dmTopEdge, crSizeNS},        {30, 44, dmBottomEdge, crSizeNS},
      {0, 22, dmLeftEdge, crSizeWE},     {64, 20, dmRightEdge, crSizeWE},     {30, 20, dmMove, crDefault},
  };
  for (const Case& c : cases) {
    MouseAt(mover->ClientToScreen({c.x, c.y}), maMove);
    EXPECT_EQ(mover->DragMode(), c.mode) << c.x << "," << c.y;
    EXPECT_EQ(mover->Cursor(), c.cursor) << c.x << "," << c.y;
  }
  // Several selected: moving only.
  mover->Add(b);
  MouseAt(mover->ClientToScreen({1, 1}), maMove);
  EXPECT_EQ(mover->DragMode(), dmMove);
}

TEST_F(MoverTest, EnterEscapeAndShiftClicks) {
  std::vector<TObject*> doubles, changes;
  mover->OnControlDoubleClicked = [&](TObject* s) { doubles.push_back(s); };
  mover->OnSelectionChanged = [&](TObject* s) { changes.push_back(s); };
  mover->Add(a);
  PressKey(mover, VK_RETURN);
  EXPECT_EQ(doubles, (std::vector<TObject*>{a}));
  // Shift and a click on a selected element takes it out.
  mover->Add(b);
  MouseAt(mover->ClientToScreen({b->Left() - mover->Left() + 5, b->Top() - mover->Top() + 5}), maDown, mbLeft,
          {ssShift}, 1000);
  MouseAt(mover->ClientToScreen({b->Left() - mover->Left() + 5, b->Top() - mover->Top() + 5}), maUp, mbLeft,
          {ssShift});
  EXPECT_EQ(mover->Selection(), (std::vector<TControl*>{a}));
  // Esc goes up to the band, then to nothing (the band's parent is the report).
  PressKey(mover, VK_ESCAPE);
  EXPECT_EQ(mover->Selection(), (std::vector<TControl*>{band}));
  PressKey(mover, VK_ESCAPE);
  EXPECT_EQ(mover->Count(), 0);
  EXPECT_EQ(changes.back(), nullptr);
  // An element that goes leaves the selection.
  mover->Add(a);
  mover->Add(b);
  b->Free();
  b = nullptr;
  EXPECT_EQ(mover->Selection(), (std::vector<TControl*>{a}));
  EXPECT_EQ(mover->Width(), 65);
}

TEST_F(MoverTest, HandlesShowOnASingleSelectionAndCornersOnSeveral) {
  auto paint = [&](std::vector<std::string>& rows) {
    TBitmap bmp;
    bmp.SetWidth(mover->Width());
    bmp.SetHeight(mover->Height());
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, bmp.Width(), bmp.Height()));
    mover->PaintControl(bmp.Canvas());
    rows.clear();
    // Sample the middle of every possible handle: corners, edge midpoints.
    for (int y : {2, mover->Height() / 2, mover->Height() - 3}) {
      std::string row;
      for (int x : {2, mover->Width() / 2, mover->Width() - 3}) {
        TColor c = bmp.Canvas()->Pixels(x, y);
        row += c == clBlack ? '#' : c == TColor(0x808080) ? 'o' : '.';
      }
      rows.push_back(row);
    }
  };
  std::vector<std::string> rows;
  mover->Add(a);
  paint(rows);
  EXPECT_EQ(rows, (std::vector<std::string>{"###", "#.#", "###"}));
  mover->Add(b);
  paint(rows);
  // a's corners in grey at the frame's left; b's lie further right, nothing in between.
  EXPECT_EQ(rows[0][0], 'o');
  EXPECT_EQ(rows[1], "...");
}

TEST_F(MoverTest, DragMovesOnTheGridAfterTheDelayOnly) {
  uint32_t now = 1000;
  static uint32_t* clock = nullptr;
  clock = &now;
  SetTickCountOverride([] { return *clock; });
  mover->Add(a);
  TPoint start = mover->ClientToScreen({30, 20});
  // Released within 150 ms: nothing moves.
  MouseAt(start, maDown, mbLeft, {}, 1000);
  now += 20;
  MouseAt({start.X + 17, start.Y + 12}, maMove);
  EXPECT_NE(mover->DragRect().Width, 0) << "the outline follows the drag";
  now += 100;
  MouseAt({start.X + 17, start.Y + 12}, maUp);
  EXPECT_EQ(boundsOf(a), (TMoverBounds{20, 20, 60, 40}));
  EXPECT_FALSE(mover->MouseIsDown());
  // Held long enough: the frame's left and top less 2 land on the grid (frame 18 + 17 - 2 = 33
  // snaps to 30, so the frame goes to 32 and the element, 2 inside it, to 34).
  now += 1000;
  MouseAt(start, maDown, mbLeft, {}, 1000);
  now += 200;
  MouseAt({start.X + 17, start.Y + 12}, maMove);
  MouseAt({start.X + 17, start.Y + 12}, maUp);
  EXPECT_EQ(boundsOf(a), (TMoverBounds{34, 29, 60, 40}));
  EXPECT_EQ(mover->DragRect().Width, 0);
  // With Shift: whole pixels.
  now += 1000;
  start = mover->ClientToScreen({30, 20});
  MouseAt(start, maDown, mbLeft, {}, 1000);
  now += 200;
  MouseAt({start.X + 3, start.Y + 1}, maMove, mbLeft, {ssShift});
  MouseAt({start.X + 3, start.Y + 1}, maUp, mbLeft, {ssShift});
  EXPECT_EQ(boundsOf(a), (TMoverBounds{37, 30, 60, 40}));
}

}  // namespace
