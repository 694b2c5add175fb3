#include <gtest/gtest.h>

#include <climits>

#include "platform/core/streaming.h"
#include "report/engine/qrpage.h"

namespace {

// Stands in for the report: counts what the page asks of it.
struct FakeReport : TQRPageHost {
  TQRPage* page = nullptr;
  int fontSize = 10;
  int rearranges = 0, repaints = 0, reapplies = 0, panelCalls = 0;
  int panelWidth = -1, panelHeight = -1;
  bool feedBack = false;  // the panel's resize reaches the page again, as a real control's would
  int UnitsFontSize() const override { return fontSize; }
  void RearrangeBands() override { ++rearranges; }
  void RepaintReport() override { ++repaints; }
  void SetPanelPixelSize(int w, int h) override {
    ++panelCalls;
    panelWidth = w;
    panelHeight = h;
    if (feedBack && page) page->UpdateControl();
  }
  void ReapplyUnits() override { ++reapplies; }
  void reset() { rearranges = repaints = reapplies = panelCalls = 0; }
};

struct FakeBand : TQRBandSizeHost {
  int width = -1, height = -1;
  void SetBandPixelSize(int w, int h) override {
    width = w;
    height = h;
  }
};

struct QRPage : ::testing::Test {
  void SetUp() override { SetQRUSMeasurement(false); }
  void TearDown() override { SetQRUSMeasurement(false); }
};

}  // namespace

TEST_F(QRPage, NewPageIsA4WithTenMillimetreMargins) {
  TQRPage p;
  EXPECT_EQ(p.GetUnits(), TQRUnit::MM);
  EXPECT_EQ(p.PaperSize(), TQRPaperSize::A4);
  EXPECT_EQ(p.Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(p.NativeWidth(), 2100);
  EXPECT_DOUBLE_EQ(p.NativeLength(), 2970);
  for (double m : {p.NativeTopMargin(), p.NativeBottomMargin(), p.NativeLeftMargin(), p.NativeRightMargin()})
    EXPECT_DOUBLE_EQ(m, 100);
  EXPECT_EQ(p.NativeColumnSpace(), 0);
  EXPECT_EQ(p.Columns(), 1);
  EXPECT_TRUE(p.Ruler());
}

TEST_F(QRPage, NewPageInTheUSIsLetterWithHalfInchMargins) {
  SetQRUSMeasurement(true);
  TQRPage p;
  EXPECT_EQ(p.GetUnits(), TQRUnit::Inches);
  EXPECT_EQ(p.PaperSize(), TQRPaperSize::Letter);
  EXPECT_DOUBLE_EQ(p.Width(), 8.5);
  EXPECT_DOUBLE_EQ(p.Length(), 11);
  EXPECT_DOUBLE_EQ(p.NativeTopMargin(), 127);
  EXPECT_DOUBLE_EQ(p.NativeBottomMargin(), 127);
  EXPECT_DOUBLE_EQ(p.LeftMargin(), 0.5);
}

TEST_F(QRPage, ValuesAreWrittenInTheChosenUnit) {
  TQRPage p;
  p.SetUnits(TQRUnit::Inches);
  p.SetTopMargin(0.5);
  EXPECT_DOUBLE_EQ(p.NativeTopMargin(), 127);
  p.SetUnits(TQRUnit::MM);
  EXPECT_DOUBLE_EQ(p.TopMargin(), 12.7);
  p.SetUnits(TQRUnit::Native);
  p.SetColumnSpace(33);
  EXPECT_DOUBLE_EQ(p.NativeColumnSpace(), 33);
}

TEST_F(QRPage, PaperSizeGovernsWidthAndLength) {
  TQRPage p;
  p.SetWidth(100);
  p.SetLength(100);
  EXPECT_DOUBLE_EQ(p.Width(), 210) << "a named paper keeps its size";
  EXPECT_DOUBLE_EQ(p.Length(), 297);
  p.SetPaperSize(TQRPaperSize::Custom);
  EXPECT_DOUBLE_EQ(p.Width(), 210) << "Custom keeps the current size";
  p.SetWidth(100);
  p.SetLength(150);
  EXPECT_DOUBLE_EQ(p.NativeWidth(), 1000);
  EXPECT_DOUBLE_EQ(p.NativeLength(), 1500);
  p.SetOrientation(poLandscape);
  EXPECT_DOUBLE_EQ(p.Width(), 100) << "a custom size does not swap";
  p.SetPaperSize(TQRPaperSize::Default);
  EXPECT_DOUBLE_EQ(p.Width(), 100);
  p.SetPaperSize(TQRPaperSize::A4);
  EXPECT_DOUBLE_EQ(p.Width(), 297) << "landscape takes the row's length as width";
  EXPECT_DOUBLE_EQ(p.Length(), 210);
  p.SetOrientation(poPortrait);
  EXPECT_DOUBLE_EQ(p.Width(), 210);
  EXPECT_DOUBLE_EQ(p.Length(), 297);
  p.SetUnits(TQRUnit::Inches);
  p.SetPaperSize(TQRPaperSize::Legal);
  EXPECT_EQ(p.GetUnits(), TQRUnit::Inches) << "the units come back after the size is set";
  EXPECT_DOUBLE_EQ(p.Width(), 8.5);
  EXPECT_DOUBLE_EQ(p.Length(), 14);
}

TEST_F(QRPage, WritesReachTheReport) {
  FakeReport r;
  TQRPage p;
  p.ParentReport = &r;
  r.page = &p;

  p.SetColumns(0);
  p.SetColumns(1);
  EXPECT_EQ(r.rearranges + r.repaints, 0) << "below 1 or unchanged is ignored";
  p.SetColumns(3);
  EXPECT_EQ(p.Columns(), 3);
  EXPECT_EQ(r.rearranges, 1);
  EXPECT_EQ(r.repaints, 1);

  r.reset();
  p.SetTopMargin(5);
  p.SetLeftMargin(5);
  EXPECT_EQ(r.rearranges, 2);
  EXPECT_EQ(r.repaints, 2);
  EXPECT_EQ(r.panelCalls, 0);

  r.reset();
  p.SetBottomMargin(5);
  EXPECT_EQ(r.panelCalls, 1);
  EXPECT_EQ(r.rearranges, 1);
  EXPECT_EQ(r.repaints, 0);

  r.reset();
  p.SetRuler(true);
  EXPECT_EQ(r.repaints + r.reapplies, 0);
  p.SetRuler(false);
  EXPECT_EQ(r.repaints, 1);
  EXPECT_EQ(r.reapplies, 1);

  r.reset();
  p.SetUnits(TQRUnit::Inches);
  EXPECT_EQ(r.repaints, 1);
}

TEST_F(QRPage, PanelShowsThePaperAtTheZoom) {
  FakeReport r;
  TQRPage p;
  p.ParentReport = &r;
  r.page = &p;
  r.feedBack = true;
  p.SetPaperSize(TQRPaperSize::Letter);
  EXPECT_EQ(r.panelWidth, 816);
  EXPECT_EQ(r.panelHeight, 1056);
  EXPECT_FALSE(p.Updating);
  p.SetZoom(50);
  r.panelCalls = 0;
  p.UpdateControl();
  EXPECT_EQ(r.panelCalls, 1) << "the panel's feedback does not loop";
  EXPECT_EQ(r.panelWidth, 408);
  EXPECT_EQ(r.panelHeight, 528);
  // A4 at 96 pixels per inch: 793.7 and 1122.5 round to the nearest pixel.
  p.SetZoom(100);
  p.SetPaperSize(TQRPaperSize::A4);
  EXPECT_EQ(r.panelWidth, 794);
  EXPECT_EQ(r.panelHeight, 1123);
}

TEST_F(QRPage, BandSizeSizesItsBand) {
  FakeBand band;
  TQRBandSize s(&band);
  EXPECT_DOUBLE_EQ(s.NativeWidth(), 40);
  EXPECT_DOUBLE_EQ(s.NativeHeight(), 20);
  s.SetUnits(TQRUnit::Inches);
  s.SetHeight(1);
  EXPECT_DOUBLE_EQ(s.NativeHeight(), 254);
  EXPECT_EQ(band.height, 96);
  EXPECT_EQ(band.width, 15);  // 40 native = 15.1 pixels
  s.SetZoom(200);
  s.SetWidth(2);
  EXPECT_EQ(band.width, 384);
  EXPECT_EQ(band.height, 192);
  EXPECT_FALSE(s.Updating);
}

TEST_F(QRPage, StoredValuesInTheirOrder) {
  FakeReport r;
  TQRPage p;
  p.SetPaperSize(TQRPaperSize::Custom);
  p.SetUnits(TQRUnit::Native);
  p.SetBottomMargin(1);
  p.SetLength(2);
  p.SetTopMargin(3);
  p.SetWidth(4);
  p.SetLeftMargin(5);
  p.SetRightMargin(6);
  p.SetColumnSpace(7);
  EXPECT_EQ(p.GetValues(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));

  TQRPage q;
  q.ParentReport = &r;
  q.SetValues({10, 2000, 30, 1500, 50, 60, 70, 999});  // an extra value is ignored
  EXPECT_EQ(q.GetValues(), (std::vector<double>{10, 2000, 30, 1500, 50, 60, 70}));
  EXPECT_EQ(r.panelCalls, 1) << "the page applies itself after reading";
  EXPECT_EQ(r.panelWidth, 567);
  q.SetValues({1, 2});  // a short list keeps the rest
  EXPECT_EQ(q.GetValues(), (std::vector<double>{1, 2, 30, 1500, 50, 60, 70}));

  TQRBandSize b;
  b.SetValues({55, 66});
  EXPECT_EQ(b.GetValues(), (std::vector<double>{55, 66}));

  // Lengths from a damaged file beyond any paper are refused: the page keeps its size, and no
  // control is handed a size near the integer range.
  q.SetValues({10, 1e300, 30, -1e300});
  EXPECT_EQ(q.GetValues(), (std::vector<double>{10, 2, 30, 1500, 50, 60, 70}));
  q.SetValues({1, 1e6 + 1, 3, 2147483647.0});
  EXPECT_EQ(q.GetValues(), (std::vector<double>{1, 2, 3, 1500, 50, 60, 70}));
  FakeBand band;
  TQRBandSize huge(&band);
  huge.SetValues({1e300, 1e300});
  EXPECT_EQ(huge.GetValues(), TQRBandSize().GetValues());
  huge.SetUnits(TQRUnit::MM);
  huge.SetHeight(1e12);  // set in a unit: held at the longest length
  EXPECT_EQ(huge.GetValues()[0], 1e6);
  huge.SetZoom(1000);
  huge.UpdateControl();
  EXPECT_LT(band.height, 1 << 25);
}

TEST_F(QRPage, PublishedProperties) {
  TQRPage p;
  EXPECT_EQ(GetPropValue(&p, "PaperSize"), "A4");
  EXPECT_EQ(GetPropValue(&p, "Orientation"), "poPortrait");
  SetPropValue(&p, "Orientation", "poLandscape");
  EXPECT_DOUBLE_EQ(p.NativeWidth(), 2970);
  SetPropValue(&p, "PaperSize", "A5");
  EXPECT_DOUBLE_EQ(p.Width(), 210);
  // The lengths travel in "Values", not one by one.
  for (const char* name : {"BottomMargin", "ColumnSpace", "LeftMargin", "Length", "RightMargin", "TopMargin", "Width"})
    EXPECT_FALSE(GetPropInfo(&p, name)->IsStored(&p)) << name;
  for (const char* name : {"Columns", "Orientation", "PaperSize", "Ruler"})
    EXPECT_TRUE(GetPropInfo(&p, name)->IsStored(&p)) << name;
  EXPECT_EQ(GetPropInfo(&p, "Ruler")->Default, 1);
  TQRBandSize b;
  EXPECT_FALSE(GetPropInfo(&b, "Height")->IsStored(&b));
}

namespace {

// A component that owns a page, as the report does.
class TPageHolder : public TComponent {
  QM_CLASS(TPageHolder, TComponent)
public:
  explicit TPageHolder(TComponent* owner) : TComponent(owner) {}
  TQRPage* Page() const { return const_cast<TQRPage*>(&page_); }

private:
  TQRPage page_;
};

}  // namespace

QM_DEFINE_CLASS(TPageHolder) { d.Obj<TQRPage>("Page", &TPageHolder::Page, nullptr); }

TEST_F(QRPage, ValuesTravelWithTheOwner) {
  auto a = std::make_unique<TPageHolder>(nullptr);
  a->SetName("Holder");
  TQRPage* p = a->Page();
  p->SetOrientation(poLandscape);
  p->SetPaperSize(TQRPaperSize::Custom);
  p->SetUnits(TQRUnit::Native);
  p->SetWidth(1234.5);
  p->SetLength(2000);
  p->SetTopMargin(77.25);
  p->SetColumns(2);
  String text = ComponentToText(a.get());
  EXPECT_NE(text.find("Page.Values = ("), String::npos) << text;
  EXPECT_EQ(text.find("Page.TopMargin"), String::npos) << text;

  auto b = std::make_unique<TPageHolder>(nullptr);
  TextToComponent(text, b.get());
  EXPECT_EQ(b->Page()->GetValues(), p->GetValues());
  EXPECT_EQ(b->Page()->PaperSize(), TQRPaperSize::Custom);
  EXPECT_EQ(b->Page()->Orientation(), poLandscape);
  EXPECT_EQ(b->Page()->Columns(), 2);
}

TEST_F(QRPage, OddValuesListsReadWithoutFailing) {
  const char* text =
      "object Holder: TPageHolder\n"
      "  Page.PaperSize = Custom\n"
      "  Page.Values = (\n"
      "    50.5\n"
      "    1800\n"
      "    'not a number'\n"
      "    900)\n"
      "end\n";
  auto h = std::make_unique<TPageHolder>(nullptr);
  TextToComponent(text, h.get());
  TQRPage fresh;
  EXPECT_EQ(h->Page()->GetValues(),
            (std::vector<double>{50.5, 1800, fresh.NativeTopMargin(), 900, fresh.NativeLeftMargin(),
                                 fresh.NativeRightMargin(), 0}));
}
