// The designer window's own controls: the ruler, the design area's scroll box, the recent-files
// list and the colour combo's drawing.
#include <gtest/gtest.h>

#include "platform/forms/testdriver.h"
#include "report/designer/qrdcontrols.h"
#include "report/engine/quillrep.h"

namespace {

struct FormFixture : ::testing::Test {
  void SetUp() override {
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override { form->Free(); }
  TForm* form = nullptr;
};

int CountMarks(const std::vector<TRulerMark>& marks, bool major) {
  int n = 0;
  for (const TRulerMark& m : marks) n += m.Major == major;
  return n;
}

}  // namespace

TEST(RulerMarks, PerUnitAndZoom) {
  struct Case {
    const char* units;
    int width, zoom;
    int majors, minors;
    int firstMajorX;  // -1: no marks
    const char* firstText;
  };
  const Case cases[] = {
      // 2400 px at 96 dpi are 635 mm: 63 centimetres, the other 572 millimetres minor.
      {"MM", 2400, 100, 63, 572, 38, "1"},
      // At 50 % a centimetre is half as wide; at 49 % only the half centimetres stay.
      {"MM", 2400, 50, 127, 1143, 19, "1"},
      {"MM", 2400, 49, 129, 130, 19, "1"},
      {"mm", 100, 30, 8, 9, 11, "1"},
      // 2400 px are 25 inches: 25 whole ones and 75 quarters; at 200 % half of that.
      {"Inches", 2400, 100, 25, 75, 96, "1"},
      {"Inches", 2400, 200, 12, 38, 192, "1"},
      {"Inches", 2400, 40, 62, 0, 38, "1"},
      // A step per ten characters, whatever the zoom.
      {"Characters", 2400, 100, 16, 0, 149, "10"},
      {"Characters", 2400, 400, 16, 0, 149, "10"},
      {"Pixels", 2400, 100, 0, 0, -1, ""},
      {"Native", 2400, 100, 0, 0, -1, ""},
      {"MM", 2400, 0, 0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%s at %d%%", {c.units, c.zoom}));
    std::vector<TRulerMark> marks = RulerMarks(c.units, c.width, 15, 96, c.zoom);
    EXPECT_EQ(CountMarks(marks, true), c.majors);
    EXPECT_EQ(CountMarks(marks, false), c.minors);
    auto major = std::find_if(marks.begin(), marks.end(), [](const TRulerMark& m) { return m.Major; });
    if (c.firstMajorX < 0) {
      EXPECT_TRUE(marks.empty());
      continue;
    }
    ASSERT_NE(major, marks.end());
    EXPECT_EQ(major->X, c.firstMajorX);
    EXPECT_EQ(major->Text, c.firstText);
    EXPECT_EQ(major->Top, 2);
  }
  // Minor marks: a half centimetre reaches half up, a millimetre 4 pixels (and the half
  // centimetre too at 30 % or less).
  auto tops = [](int zoom) {
    std::vector<int> t;
    for (const TRulerMark& m : RulerMarks("MM", 40, 15, 96, zoom))
      if (!m.Major) t.push_back(m.Top);
    return t;
  };
  EXPECT_EQ(tops(100), (std::vector<int>{11, 11, 11, 11, 7, 11, 11, 11, 11, 11}));
  EXPECT_EQ(tops(30), (std::vector<int>{11, 11, 11, 11}));
}

TEST_F(FormFixture, RulerReadsTheReportsUnitsAndZoomByName) {
  auto* ruler = new TqrdRulerPanel(form);
  ruler->SetParent(form);
  ruler->SetWidth(400);
  EXPECT_EQ(ruler->Height(), 15);
  EXPECT_TRUE(ruler->Marks().empty());  // no report
  auto* report = new TQuillRep(form);
  report->SetUnits(TQRUnit::Inches);
  report->SetZoom(200);
  ruler->SetQReport(report);
  EXPECT_EQ(ruler->Marks().size(), RulerMarks("Inches", 400, 15, 96, 200).size());
  // Anything without those properties is a ruler in millimetres at 100 %.
  auto* plain = new TPanel(form);
  ruler->SetQReport(plain);
  EXPECT_EQ(ruler->Marks().size(), RulerMarks("MM", 400, 15, 96, 100).size());
  plain->Free();
  EXPECT_EQ(ruler->QReport(), nullptr);
  EXPECT_TRUE(ruler->Marks().empty());
  // Painting draws the numbers in the major colour.
  ruler->SetQReport(report);
  report->SetUnits(TQRUnit::MM);
  report->SetZoom(100);
  ruler->MajorColor = clRed;
  ruler->SetColor(clWhite);
  TBitmap bmp;
  bmp.SetSize(400, 15);
  ruler->PaintControl(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas()->Pixels(38, 10), clRed);
  EXPECT_EQ(bmp.Canvas()->Pixels(38, 1), clWhite);  // a major mark starts 2 below the top
}

TEST_F(FormFixture, ScrollboxWheelStepsAndScrollEvents) {
  auto* box = new TqrdScrollbox(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 200, 100);
  auto* page = new TPanel(form);
  page->SetParent(box);
  page->SetBounds(0, 0, 1000, 1000);
  form->Show();
  int horz = 0, vert = 0;
  box->OnScrollHorz = [&](TObject*) { ++horz; };
  box->OnScrollVert = [&](TObject*) { ++vert; };
  ScrollWheel(box, 2);  // towards the user: down
  EXPECT_EQ(box->VertScrollBar()->Position(), 76);
  ScrollWheel(box, -1);
  EXPECT_EQ(box->VertScrollBar()->Position(), 38);
  EXPECT_EQ(vert, 2);
  box->WheelMousePixels = 100;
  ScrollWheel(box, 1);
  EXPECT_EQ(box->VertScrollBar()->Position(), 138);
  box->HorzScrollBar()->SetPosition(50);
  EXPECT_EQ(horz, 1);
  EXPECT_EQ(vert, 3);
}

TEST_F(FormFixture, ScrollboxLeavesAChildTenPixelsInViewWhereItIs) {
  struct Case {
    TRect child;
    bool inView;
  };
  // Client 200 x 100.
  const Case cases[] = {
      {Rect(0, 0, 50, 50), true},       {Rect(-40, 0, 10, 50), true},   {Rect(-40, 0, 9, 50), false},
      {Rect(190, 0, 300, 50), true},    {Rect(191, 0, 300, 50), false}, {Rect(0, -40, 50, 10), true},
      {Rect(0, -40, 50, 9), false},     {Rect(0, 90, 50, 140), true},   {Rect(0, 91, 50, 140), false},
      {Rect(-500, -500, 900, 900), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChildCountsAsInView(c.child, 200, 100), c.inView) << c.child.Left << "," << c.child.Top;

  auto* box = new TqrdScrollbox(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 200, 100);
  box->BorderStyle = bsNone;
  auto* big = new TPanel(form);
  big->SetParent(box);
  big->SetBounds(0, 0, 1000, 1000);
  auto* far = new TPanel(form);
  far->SetParent(box);
  far->SetBounds(0, 1500, 50, 50);
  form->Show();
  box->VertScrollBar()->SetPosition(300);
  box->ScrollInView(big);  // partly in view: stays
  EXPECT_EQ(box->VertScrollBar()->Position(), 300);
  box->ScrollInView(far);
  EXPECT_GT(box->VertScrollBar()->Position(), 1400);
}
