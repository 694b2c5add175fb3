#include <gtest/gtest.h>

#include "report/engine/qrframe.h"

namespace {

struct Thickness {
  int top, bottom, left, right;
};

// Paints the frame on a white bitmap and measures each drawn bar through the middle.
Thickness paint(const TQRFrame& f, double xFactor, double yFactor, TBitmap& bmp) {
  bmp.SetSize(120, 120);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 120, 120));
  const TRect r = Rect(10, 20, 110, 100);
  f.PaintIt(c, r, xFactor, yFactor);
  auto run = [&](int x, int y, int dx, int dy) {
    int n = 0;
    while (c->Pixels(x + n * dx, y + n * dy) == f.Color() && n < 100) ++n;
    return n;
  };
  EXPECT_EQ(c->Pixels(60, 19), clWhite);
  EXPECT_EQ(c->Pixels(60, 100), clWhite) << "the bottom bar ends inside the rectangle";
  EXPECT_EQ(c->Pixels(110, 60), clWhite);
  EXPECT_EQ(c->Brush()->Style(), bsClear);
  return {run(60, 20, 0, 1), run(60, 99, 0, -1), run(10, 60, 1, 0), run(109, 60, -1, 0)};
}

}  // namespace

TEST(QRFrame, BarThicknessFromPointWidthAndDeviceFactors) {
  struct Case {
    const char* what;
    int width;
    double xFactor, yFactor;
    int across, down;
  };
  const double screen = 96.0 / 254, printer = 600.0 / 254;
  const Case cases[] = {
      {"width 0 draws nothing", 0, printer, printer, 0, 0},
      {"width -1 is one device unit", -1, printer, printer, 1, 1},
      {"other negative widths draw nothing", -3, printer, printer, 0, 0},
      {"one point at 600 dpi", 1, printer, printer, 8, 8},
      {"one point on the screen", 1, screen, screen, 1, 1},
      {"three points on the screen", 3, screen, screen, 4, 4},
      {"thinner than a unit still shows", 1, 0.01, 0.01, 1, 1},
      {"directions scale apart", 2, 3 * 72.0 / 254 / 2, 5 * 72.0 / 254 / 2, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQRFrame f;
    f.SetColor(clRed);
    f.SetStyle(psDot);  // the bars stay solid whatever the pen style
    f.SetWidth(c.width);
    f.SetDrawTop(true);
    f.SetDrawBottom(true);
    f.SetDrawLeft(true);
    f.SetDrawRight(true);
    TBitmap bmp;
    Thickness t = paint(f, c.xFactor, c.yFactor, bmp);
    EXPECT_EQ(t.top, c.down);
    EXPECT_EQ(t.bottom, c.down);
    EXPECT_EQ(t.left, c.across);
    EXPECT_EQ(t.right, c.across);
  }
}

TEST(QRFrame, OnlyChosenSidesAreDrawn) {
  TQRFrame f;
  EXPECT_FALSE(f.AnyFrame());
  f.SetColor(clBlue);
  f.SetDrawLeft(true);
  EXPECT_TRUE(f.AnyFrame());
  TBitmap bmp;
  Thickness t = paint(f, 96.0 / 254, 96.0 / 254, bmp);
  EXPECT_EQ(t.left, 1);
  EXPECT_EQ(t.top + t.bottom + t.right, 0);
  EXPECT_EQ(bmp.Canvas()->Pixels(10, 20), clBlue) << "the left bar runs the full height";
  EXPECT_EQ(bmp.Canvas()->Pixels(10, 99), clBlue);
}

TEST(QRFrame, ChangesRepaintTheOwnerAndPropertiesStream) {
  TQRFrame f;
  int repaints = 0;
  f.ParentControl = [&] { ++repaints; };
  f.SetDrawTop(true);
  f.SetWidth(2);
  f.SetColor(clNavy);
  f.SetStyle(psDash);
  EXPECT_EQ(repaints, 4);
  EXPECT_EQ(GetPropValue(&f, "Color"), "clNavy");
  EXPECT_EQ(GetPropValue(&f, "Style"), "psDash");
  TQRFrame g;
  g.Assign(&f);
  EXPECT_TRUE(g.DrawTop());
  EXPECT_EQ(g.Width(), 2);
  EXPECT_EQ(g.Color(), clNavy);
  // Defaults are not written.
  TQRFrame fresh;
  for (const char* name : {"Color", "DrawTop", "DrawBottom", "DrawLeft", "DrawRight", "Style", "Width"}) {
    const TPropInfo* p = GetPropInfo(&fresh, name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->Default, GetOrdProp(&fresh, p)) << name;
  }
}
