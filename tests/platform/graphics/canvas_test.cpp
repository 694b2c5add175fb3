// The canvas's drawing rules, pixel by pixel on small bitmaps.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "tests/platform/graphics/graphics_fixture.h"

namespace {

std::unique_ptr<TBitmap> White(int w, int h) { return std::unique_ptr<TBitmap>(NewWhiteBitmap(w, h)); }

TEST(CanvasLines, EndPointIsLeftOut) {
  struct Case {
    TPoint from, to;
    const char* expect;
  } cases[] = {
      {{1, 1}, {5, 1}, "......\n.####.\n......\n......\n"},
      {{5, 2}, {1, 2}, "......\n......\n..####\n......\n"},
      {{2, 0}, {2, 3}, "..#...\n..#...\n..#...\n......\n"},
      {{0, 0}, {3, 3}, "#.....\n.#....\n..#...\n......\n"},
      {{3, 3}, {3, 3}, "......\n......\n......\n......\n"},
  };
  for (const Case& c : cases) {
    auto b = White(6, 4);
    b->Canvas()->MoveTo(c.from.X, c.from.Y);
    b->Canvas()->LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Dump(b.get()), c.expect) << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
    EXPECT_EQ(b->Canvas()->PenPos(), c.to);
  }
}

TEST(CanvasLines, PolylineLeavesOutOnlyTheLastPoint) {
  auto b = White(5, 4);
  b->Canvas()->Polyline({{0, 0}, {3, 0}, {3, 3}});
  EXPECT_EQ(Dump(b.get()), "####.\n...#.\n...#.\n.....\n");
}

TEST(CanvasLines, XorPenDrawnTwiceRestoresThePixels) {
  auto b = White(6, 3);
  b->Canvas()->Pen()->SetMode(pmXor);
  b->Canvas()->Pen()->SetColor(clWhite);
  for (int i = 0; i < 2; ++i) {
    b->Canvas()->MoveTo(0, 1);
    b->Canvas()->LineTo(6, 1);
    if (i == 0) {
      EXPECT_EQ(Dump(b.get()), "......\n######\n......\n");
    }
  }
  EXPECT_EQ(Dump(b.get()), "......\n......\n......\n");
  // pmNot inverts whatever is there, whatever the colour.
  b->Canvas()->Pen()->SetMode(pmNot);
  b->Canvas()->Pen()->SetColor(clRed);
  b->Canvas()->MoveTo(0, 0);
  b->Canvas()->LineTo(3, 0);
  EXPECT_EQ(Dump(b.get()), "###...\n......\n......\n");
}

TEST(CanvasLines, DottedPenLeavesGaps) {
  auto b = White(12, 1);
  b->Canvas()->Brush()->SetStyle(bsClear);
  b->Canvas()->Pen()->SetStyle(psDot);
  b->Canvas()->MoveTo(0, 0);
  b->Canvas()->LineTo(12, 0);
  EXPECT_EQ(Dump(b.get()), "###...###...\n");
}

TEST(CanvasLines, HugeLinesOnASmallBitmapDrawOnlyWhatShows) {
  auto b = White(6, 4);
  TCanvas* c = b->Canvas();
  c->Pen()->SetStyle(psDot);
  c->Brush()->SetStyle(bsClear);
  c->MoveTo(-60000000, 1);
  c->LineTo(60000000, 1);
  c->Pen()->SetStyle(psSolid);
  // The same diagonal as from (0,0) to (3,3), extended far both ways.
  c->MoveTo(-50000000, -50000000);
  c->LineTo(50000000, 50000000);
  EXPECT_EQ(Dump(b.get()), "#.....\n###...\n..#...\n...#..\n");  // the dots keep their phase
}

TEST(CanvasShapes, RectangleOutlineInsideAndFillInside) {
  auto b = White(8, 6);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Dump(b.get()),
            "........\n"
            ".#####..\n"
            ".#rrr#..\n"
            ".#rrr#..\n"
            ".#####..\n"
            "........\n");
}

TEST(CanvasShapes, RectangleWithoutPenLeavesOutRightAndBottom) {
  auto b = White(6, 5);
  TCanvas* c = b->Canvas();
  c->Pen()->SetStyle(psClear);
  c->Brush()->SetColor(clBlue);
  c->Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Dump(b.get()), "......\n.bbb..\n.bbb..\n......\n......\n");
}

TEST(CanvasShapes, WidePenStaysInsideTheRectangle) {
  auto b = White(9, 8);
  TCanvas* c = b->Canvas();
  c->Pen()->SetWidth(2);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(1, 1, 8, 7);
  EXPECT_EQ(Dump(b.get()),
            ".........\n"
            ".#######.\n"
            ".#######.\n"
            ".##...##.\n"
            ".##...##.\n"
            ".#######.\n"
            ".#######.\n"
            ".........\n");
}

TEST(CanvasShapes, FillRectAndFrameRectCoverExactlyTheRectangle) {
  auto b = White(6, 5);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clLime);
  c->FillRect({1, 1, 4, 3});
  EXPECT_EQ(Dump(b.get()), "......\n.ggg..\n.ggg..\n......\n......\n");
  c->Brush()->SetColor(clBlack);
  c->FrameRect({0, 0, 6, 5});
  EXPECT_EQ(Dump(b.get()), "######\n#ggg.#\n#ggg.#\n#....#\n######\n");
  // An empty or inverted rectangle fills nothing.
  c->Brush()->SetColor(clRed);
  c->FillRect({4, 4, 2, 2});
  EXPECT_EQ(InkBounds(b.get()), (TRect{0, 0, 6, 5}));
  EXPECT_EQ(Dump(b.get(), {1, 1, 5, 4}), "ggg.\nggg.\n....\n");
}

TEST(CanvasShapes, EllipseAndRoundRectStayInTheirBoxAndTouchEveryEdge) {
  for (int kind = 0; kind < 2; ++kind) {
    auto b = White(30, 20);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clRed);
    if (kind == 0) c->Ellipse(4, 3, 24, 17);
    else c->RoundRect(4, 3, 24, 17, 6, 6);
    EXPECT_EQ(InkBounds(b.get()), (TRect{4, 3, 24, 17})) << kind;
    EXPECT_EQ(c->Pixels(14, 10), clRed) << kind;
  }
}

TEST(CanvasShapes, BrushPatternsTile) {
  TBitmap pattern;
  pattern.SetPixelFormat(pf32bit);
  pattern.SetSize(2, 1);
  pattern.Canvas()->SetPixels(0, 0, clRed);
  pattern.Canvas()->SetPixels(1, 0, clBlue);
  auto b = White(5, 2);
  b->Canvas()->Brush()->SetBitmap(&pattern);
  b->Canvas()->FillRect({0, 0, 5, 2});
  EXPECT_EQ(Dump(b.get()), "rbrbr\nrbrbr\n");
  // Hatches draw lines in the brush colour and leave the rest alone.
  auto h = White(8, 8);
  h->Canvas()->Brush()->SetColor(clBlack);
  h->Canvas()->Brush()->SetStyle(bsHorizontal);
  h->Canvas()->FillRect({0, 0, 8, 8});
  std::string d = Dump(h.get());
  EXPECT_NE(d.find("########"), std::string::npos);
  EXPECT_NE(d.find("........"), std::string::npos);
}

TEST(CanvasShapes, PolygonFillsAndOutlines) {
  auto b = White(7, 6);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBlue);
  c->Polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}});
  EXPECT_EQ(Dump(b.get()), ".......\n.#####.\n.#bbb#.\n.#bbb#.\n.#####.\n.......\n");
}

TEST(CanvasShapes, PieAndArcStayInsideTheirBox) {
  auto b = White(30, 30);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  // The upper right quarter, counter-clockwise from 3 o'clock to 12.
  c->Pie(0, 0, 30, 30, 30, 15, 15, 0);
  TRect ink = InkBounds(b.get());
  EXPECT_GE(ink.Left, 13);
  EXPECT_LE(ink.Bottom, 17);
  EXPECT_EQ(c->Pixels(22, 8), clRed);
  EXPECT_EQ(c->Pixels(8, 22), clWhite);
}

TEST(CanvasClip, ClipRectAndRegionLimitDrawingUntilRemoved) {
  auto b = White(8, 4);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBlack);
  c->SetClipRect({2, 1, 5, 3});
  c->FillRect({0, 0, 8, 4});
  EXPECT_EQ(c->ClipRect(), (TRect{2, 1, 5, 3}));
  // Pixels outside the clip cannot be read.
  EXPECT_EQ(c->Pixels(0, 0), clNone);
  c->IntersectClipRect({0, 0, 3, 4});
  c->Brush()->SetColor(clRed);
  c->FillRect({0, 0, 8, 4});
  c->RemoveClip();
  EXPECT_FALSE(c->HasClip());
  EXPECT_EQ(Dump(b.get()), "........\n..r##...\n..r##...\n........\n");
  c->Brush()->SetColor(clBlue);
  c->FillRect({7, 3, 8, 4});
  EXPECT_EQ(c->Pixels(7, 3), clBlue);
  // An elliptic region.
  auto e = White(10, 10);
  TRegion rgn = TRegion::CreateElliptic({0, 0, 10, 10});
  e->Canvas()->SetClipRegion(&rgn);
  e->Canvas()->Brush()->SetColor(clBlack);
  e->Canvas()->FillRect({0, 0, 10, 10});
  e->Canvas()->RemoveClip();
  EXPECT_EQ(e->Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(e->Canvas()->Pixels(5, 5), clBlack);
  EXPECT_TRUE(rgn.Contains(5, 5));
  EXPECT_FALSE(rgn.Contains(0, 0));
}

TEST(CanvasClip, SaveAndRestoreBringBackClipPenAndViewport) {
  auto b = White(6, 2);
  TCanvas* c = b->Canvas();
  int level = c->SaveDC();
  c->SetClipRect({0, 0, 2, 2});
  c->Pen()->SetColor(clRed);
  c->SetViewportOrg(1, 0);
  c->RestoreDC(level);
  EXPECT_FALSE(c->HasClip());
  EXPECT_EQ(c->Pen()->Color(), clBlack);
  EXPECT_EQ(c->ViewportOrg(), (TPoint{0, 0}));
  c->SetViewportOrg(2, 0);
  c->Brush()->SetColor(clBlack);
  c->FillRect({0, 0, 1, 1});
  c->SetViewportOrg(0, 0);
  EXPECT_EQ(Dump(b.get()), "..#...\n......\n");
}

TEST(CanvasPixels, ReadWriteAndOutside) {
  auto b = White(3, 3);
  TCanvas* c = b->Canvas();
  c->SetPixels(1, 2, clRed);
  EXPECT_EQ(c->Pixels(1, 2), clRed);
  EXPECT_EQ(c->Pixels(-1, 0), clNone);
  EXPECT_EQ(c->Pixels(3, 0), clNone);
  TCanvas measuring;
  EXPECT_EQ(measuring.Pixels(0, 0), clNone);
  measuring.Rectangle(0, 0, 5, 5);  // nothing to draw on, nothing happens
}

TEST(CanvasCopy, RasterOperations) {
  // Source black, red, white, white over lime, blue, blue, blue.
  auto src = White(4, 1);
  src->Canvas()->SetPixels(0, 0, clBlack);
  src->Canvas()->SetPixels(1, 0, clRed);
  struct Case {
    TCopyMode rop;
    const char* expect;
  } cases[] = {
      {cmSrcCopy, "#r..\n"},  {cmSrcAnd, "##bb\n"},    {cmSrcPaint, "g?..\n"}, {cmSrcInvert, "g???\n"},
      {cmNotSrcCopy, ".?##\n"}, {cmBlackness, "####\n"}, {cmWhiteness, "....\n"}, {cmDstInvert, "????\n"},
  };
  for (const Case& c : cases) {
    auto dst = White(4, 1);
    dst->Canvas()->SetPixels(0, 0, clLime);
    for (int x = 1; x < 4; ++x) dst->Canvas()->SetPixels(x, 0, clBlue);
    dst->Canvas()->BitBlt(0, 0, 4, 1, src->Canvas(), 0, 0, c.rop);
    EXPECT_EQ(Dump(dst.get()), c.expect) << std::hex << c.rop;
  }
  // CopyRect uses the canvas's copy mode.
  auto dst = White(4, 1);
  dst->Canvas()->Brush()->SetColor(clBlue);
  dst->Canvas()->FillRect({0, 0, 4, 1});
  dst->Canvas()->SetCopyMode(cmSrcAnd);
  dst->Canvas()->CopyRect({0, 0, 4, 1}, src->Canvas(), {0, 0, 4, 1});
  EXPECT_EQ(Dump(dst.get()), "##bb\n");
}

TEST(CanvasCopy, MaskOperationPaintsTheBrushThroughWhite) {
  // $E20746: where the source is white the brush shows, where black the destination stays.
  auto mask = White(3, 1);
  mask->Canvas()->SetPixels(1, 0, clBlack);
  auto dst = White(3, 1);
  dst->Canvas()->SetPixels(1, 0, clBlue);
  dst->Canvas()->Brush()->SetColor(clRed);
  dst->Canvas()->BitBlt(0, 0, 3, 1, mask->Canvas(), 0, 0, 0x00E20746);
  EXPECT_EQ(Dump(dst.get()), "rbr\n");
}

TEST(CanvasShapes, FocusRectInvertsAndFrame3DShrinks) {
  auto b = White(4, 3);
  b->Canvas()->DrawFocusRect({0, 0, 4, 3});
  EXPECT_EQ(Dump(b.get()), "#.#.\n...#\n#.#.\n");  // every other pixel
  b->Canvas()->DrawFocusRect({0, 0, 4, 3});
  EXPECT_EQ(Dump(b.get()), "....\n....\n....\n");
  auto f = White(4, 4);
  TRect r{0, 0, 4, 4};
  f->Canvas()->Frame3D(r, clRed, clBlue, 1);
  EXPECT_EQ(r, (TRect{1, 1, 3, 3}));
  EXPECT_EQ(Dump(f.get()), "rrrb\nr..b\nr..b\nbbbb\n");  // the top right corner is the bottom colour
}

TEST(CanvasMath, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expect;
  } cases[] = {{10, 96, 72, 13}, {-11, 72, 96, -8}, {3, 1, 2, 2}, {-3, 1, 2, -2}, {1, 1, 0, -1}, {1 << 30, 8, 2, -1}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expect) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CanvasCopy, StretchAndTransparentDraw) {
  auto src = White(2, 2);
  src->Canvas()->SetPixels(0, 0, clRed);
  src->Canvas()->SetPixels(1, 1, clBlue);
  auto dst = White(4, 4);
  dst->Canvas()->StretchDraw({0, 0, 4, 4}, src.get());
  EXPECT_EQ(Dump(dst.get()), "rr..\nrr..\n..bb\n..bb\n");
  // Transparent: the bottom-left pixel's colour (white here) is left out.
  auto back = White(2, 2);
  back->Canvas()->Brush()->SetColor(clLime);
  back->Canvas()->FillRect({0, 0, 2, 2});
  src->SetTransparent(true);
  EXPECT_EQ(src->TransparentColor(), clWhite);
  back->Canvas()->Draw(0, 0, src.get());
  EXPECT_EQ(Dump(back.get()), "rg\ngb\n");
}

TEST(CanvasCopy, SourceRectanglesBeyondTheBitmapAreCut) {
  auto src = White(2, 2);
  src->Canvas()->SetPixels(0, 0, clRed);
  auto dst = White(4, 4);
  // A source claimed far larger than the bitmap draws the part that exists, for every mode.
  dst->Canvas()->StretchDIBits({0, 0, 4, 4}, {0, 0, 2000000000, 2000000000}, src.get(), cmSrcCopy);
  dst->Canvas()->StretchDIBits({0, 0, 4, 4}, {0, 0, 2000000000, 2000000000}, src.get(), cmSrcAnd);
  EXPECT_EQ(Dump(dst.get()), "rr..\nrr..\n....\n....\n");
}

TEST(CanvasText, WidthsAreMeasuredWithTheSubstituteFonts) {
  TCanvas c;
  c.Font()->SetName("Arial");
  c.Font()->SetSize(10);
  EXPECT_EQ(c.Font()->Height(), -13);
  int arial = c.TextWidth("Invoice total");
  EXPECT_GT(arial, 40);
  EXPECT_LT(arial, 120);
  c.Font()->SetName("MS Sans Serif");
  EXPECT_EQ(c.TextWidth("Invoice total"), arial);
  c.Font()->SetName("Some Font Nobody Has");
  EXPECT_EQ(c.TextWidth("Invoice total"), arial);
  c.Font()->SetName("Courier New");
  EXPECT_EQ(c.TextWidth("iiii"), c.TextWidth("WWWW"));
  c.Font()->SetName("Times New Roman");
  EXPECT_NE(c.TextWidth("iiii"), c.TextWidth("WWWW"));
  // The substitutes have the advance widths of the fonts they stand for (2048 units to the
  // em, 13 pixels here), so a machine that falls back to another family shows up.
  struct Width {
    const char* font;
    const char* text;
    int px;
  } widths[] = {
      {"Arial", "Invoice total", 69},            // 10929 units
      {"Arial", "WWWW", 49},                     // 4 x 1933
      {"Times New Roman", "Invoice total", 65},  // 10293
      {"Courier New", "Invoice total", 101},     // 13 x 1229
  };
  for (const Width& w : widths) {
    c.Font()->SetName(w.font);
    EXPECT_EQ(c.TextWidth(w.text), w.px) << w.font << " " << w.text;
  }
  EXPECT_EQ(c.TextWidth(""), 0);
  // Bold is wider; height follows the size.
  c.Font()->SetName("Arial");
  int plain = c.TextWidth("Quillmere");
  c.Font()->SetStyle({fsBold});
  EXPECT_GT(c.TextWidth("Quillmere"), plain);
  int h10 = c.TextHeight("X");
  c.Font()->SetSize(20);
  EXPECT_GT(c.TextHeight("X"), h10 * 3 / 2);
}

// A font named by an installed family is drawn and measured with that family, and a cell height
// (a positive Height) is that family's own ascent plus descent.
TEST(CanvasText, InstalledFamiliesDrawWithTheirOwnGlyphsAndCells) {
  TCanvas c;
  c.Font()->SetSize(10);
  c.Font()->SetName("Arial");
  const int arial = c.TextWidth("Invoice total");
  c.Font()->SetName("DejaVu Serif");
  EXPECT_GT(c.TextWidth("Invoice total"), arial + 5);
  c.Font()->SetName("DejaVu Sans Mono");
  EXPECT_EQ(c.TextWidth("iiii"), c.TextWidth("WWWW"));
  EXPECT_NE(c.TextWidth("Invoice total"), arial);
  for (const char* name : {"Arial", "Times New Roman", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans Narrow"}) {
    c.Font()->SetName(name);
    c.Font()->SetHeight(40);
    EXPECT_NEAR(c.TextHeight("X"), 40, 1) << name;
  }
}

TEST(CanvasText, TextOutInkStaysInItsCellAndPaintsTheBackground) {
  auto b = White(120, 30);
  TCanvas* c = b->Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetSize(10);
  c->Font()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(5, 4, "Hello");
  int w = c->TextWidth("Hello"), h = c->TextHeight("Hello");
  TRect ink = InkBounds(b.get());
  EXPECT_GE(ink.Left, 5);
  EXPECT_LE(ink.Right, 5 + w + 1);
  EXPECT_GE(ink.Top, 4);
  EXPECT_LE(ink.Bottom, 4 + h);
  EXPECT_GT(ink.Width(), w / 2);
  EXPECT_EQ(c->PenPos(), (TPoint{5 + w, 4}));
  // A solid brush paints the whole cell.
  auto o = White(120, 30);
  o->Canvas()->Font()->Assign(c->Font());
  o->Canvas()->Brush()->SetColor(clLime);
  o->Canvas()->TextOut(5, 4, "Hello");
  EXPECT_EQ(InkBounds(o.get()), (TRect{5, 4, 5 + w, 4 + h}));
}

TEST(CanvasText, TextAlignRightAndCentre) {
  TCanvas m;
  m.Font()->SetName("Arial");
  int w = m.TextWidth("Total");
  for (unsigned align : {TA_RIGHT, TA_CENTER}) {
    auto b = White(100, 20);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clLime);
    c->SetTextAlign(align);
    c->TextOut(60, 2, "Total");
    TRect ink = InkBounds(b.get());
    if (align == TA_RIGHT) EXPECT_EQ(ink.Right, 60);
    else EXPECT_EQ(ink.Left, 60 - w / 2);
  }
}

TEST(CanvasText, DrawTextFlags) {
  TCanvas c;
  c.Font()->SetName("Arial");
  c.Font()->SetSize(10);
  const int h = c.TextHeight("X");
  const int wWord = c.TextWidth("word");

  // Word break: three words in a box two words wide make two lines.
  TRect r{0, 0, c.TextWidth("word word") + 2, 100};
  EXPECT_EQ(c.DrawText("word word word", r, DT_WORDBREAK | DT_CALCRECT), 2 * h);
  EXPECT_EQ(r.Bottom, 2 * h);
  EXPECT_EQ(r.Right, c.TextWidth("word word"));
  // A single line keeps every word; line ends count only without it.
  r = {0, 0, 10, 100};
  c.DrawText("ab\r\ncd\nef", r, DT_CALCRECT);
  EXPECT_EQ(r.Bottom, 3 * h);
  r = {0, 0, 10, 100};
  c.DrawText("ab\r\ncd", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Bottom, h);
  EXPECT_EQ(r.Right, c.TextWidth("abcd"));
  // A word wider than the box stays whole on its own line.
  r = {0, 0, wWord / 2, 100};
  c.DrawText("word word", r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Bottom, 2 * h);
  EXPECT_EQ(r.Right, wWord);
  // Prefixes: "&" underlines, "&&" is one ampersand, DT_NOPREFIX shows both.
  r = {0, 0, 200, 100};
  c.DrawText("&File", r, DT_CALCRECT);
  EXPECT_EQ(r.Right, c.TextWidth("File"));
  r = {0, 0, 200, 100};
  c.DrawText("A&&B", r, DT_CALCRECT);
  EXPECT_EQ(r.Right, c.TextWidth("A&B"));
  r = {0, 0, 200, 100};
  c.DrawText("A&&B", r, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(r.Right, c.TextWidth("A&&B"));
  // Tabs expand to stops of eight average characters.
  r = {0, 0, 400, 100};
  c.DrawText("a\tb", r, DT_CALCRECT | DT_EXPANDTABS);
  EXPECT_EQ(r.Right, c.TextMetrics().AveCharWidth * 8 + c.TextWidth("b"));
}

TEST(CanvasText, LongTextsLayOutWithoutStalling) {
  TCanvas c;
  String text;
  for (int i = 0; i < 10000; ++i) text += "word ";
  TRect wide{0, 0, 1 << 28, 100};
  c.DrawText(text, wide, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(wide.Bottom, c.TextHeight("X"));
  TRect narrow{0, 0, 100, 100};
  c.DrawText(text, narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(narrow.Bottom, 1000 * c.TextHeight("X"));
  TRect tiny{0, 0, 40, 20};
  c.DrawText(text, tiny, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(tiny.Right, 40);
}

TEST(CanvasText, DrawTextPlacesLinesByFlags) {
  auto b = White(100, 40);
  TCanvas* c = b->Canvas();
  c->Font()->SetName("Arial");
  c->Brush()->SetColor(clLime);  // opaque: the ink is the text cell
  const int w = c->TextWidth("Net"), h = c->TextHeight("Net");
  TRect r{10, 5, 90, 35};
  c->DrawText("Net", r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(InkBounds(b.get()), (TRect{90 - w, 5 + (30 - h) / 2, 90, 5 + (30 - h) / 2 + h}));

  auto m = White(100, 40);
  m->Canvas()->Font()->SetName("Arial");
  m->Canvas()->Brush()->SetColor(clLime);
  TRect mr{10, 5, 90, 35};
  m->Canvas()->DrawText("Net", mr, DT_CENTER);
  EXPECT_EQ(InkBounds(m.get()), (TRect{10 + (80 - w) / 2, 5, 10 + (80 - w) / 2 + w, 5 + h}));

  auto e = White(100, 20);
  TCanvas* ec = e->Canvas();
  ec->Font()->SetName("Arial");
  ec->Brush()->SetColor(clLime);
  TRect box{0, 0, ec->TextWidth("Long description") / 2, 20};
  ec->DrawText("Long description", box, DT_END_ELLIPSIS | DT_SINGLELINE);
  TRect ink = InkBounds(e.get());
  EXPECT_LE(ink.Right, box.Right);
  EXPECT_GT(ink.Right, box.Right - ec->TextWidth("...") - ec->TextWidth("W"));
  // Without clipping text runs past the box; with it, it stops at the box.
  auto n = White(100, 20);
  n->Canvas()->Font()->SetName("Arial");
  n->Canvas()->Brush()->SetColor(clLime);
  TRect small{0, 0, 10, 20};
  n->Canvas()->DrawText("Clipped text", small, DT_SINGLELINE);
  EXPECT_EQ(InkBounds(n.get()).Right, 10);
  n->Canvas()->DrawText("Clipped text", small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBounds(n.get()).Right, 10);
}

TEST(CanvasText, RotatedTextRunsUpwards) {
  auto b = White(40, 80);
  TCanvas* c = b->Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetSize(12);
  c->Font()->SetOrientation(900);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(5, 75, "Rotated");
  TRect ink = InkBounds(b.get());
  EXPECT_GT(ink.Height(), ink.Width() * 2);
  EXPECT_LE(ink.Bottom, 76);
}

// Measures find their font by a stamp that every change renews: a change made while the font's
// change events wait, and canvases measured in turns, must never get another font's widths.
TEST(CanvasText, MeasuresFollowEveryFontChange) {
  auto widthAt = [](int points) {
    TCanvas fresh;
    fresh.Font()->SetSize(points);
    return fresh.TextWidth("Invoice total");
  };
  TCanvas c;
  c.Font()->SetSize(10);
  const int w10 = c.TextWidth("Invoice total");
  c.Font()->BeginUpdate();
  c.Font()->SetSize(20);
  EXPECT_EQ(c.TextWidth("Invoice total"), widthAt(20));
  c.Font()->EndUpdate();
  TFont same;
  same.SetSize(20);
  c.Font()->Assign(&same);
  EXPECT_EQ(c.TextWidth("Invoice total"), widthAt(20));
  // More canvases in turn than the recent fonts kept by stamp.
  std::vector<std::unique_ptr<TCanvas>> many;
  for (int points = 6; points < 16; ++points) {
    many.push_back(std::make_unique<TCanvas>());
    many.back()->Font()->SetSize(points);
  }
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < many.size(); ++i)
      EXPECT_EQ(many[i]->TextWidth("Invoice total"), widthAt(int(i) + 6)) << i;
  c.Font()->SetSize(10);
  EXPECT_EQ(c.TextWidth("Invoice total"), w10);
}

TEST(CanvasDpi, FontSizeFollowsTheCanvasResolution) {
  TCanvas screen;
  screen.Font()->SetSize(10);
  EXPECT_EQ(screen.Font()->Height(), -13);
  TCanvas printer;
  printer.SetPixelsPerInch(600);
  EXPECT_EQ(printer.PixelsPerInch(), 600);
  printer.Font()->SetSize(10);
  EXPECT_EQ(printer.Font()->Height(), -83);
  // Assigning a screen font keeps its point size.
  printer.Font()->Assign(screen.Font());
  EXPECT_EQ(printer.Font()->Size(), 10);
  SetScreenPixelsPerInch(120);
  TFont f;
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -17);
  SetScreenPixelsPerInch(96);
}

TEST(CanvasLock, LockCountsNest) {
  TCanvas c;
  c.Lock();
  c.Lock();
  EXPECT_EQ(c.LockCount(), 2);
  c.Unlock();
  EXPECT_TRUE(c.TryLock());
  c.Unlock();
  c.Unlock();
  EXPECT_EQ(c.LockCount(), 0);
}

}  // namespace

namespace {

// Widths of texts measured by a canvas whose fonts are new (made on a thread of its own), so
// each text is shaped by the text engine.
std::vector<int> shapedWidths(const char* font, int size, int ppi, const std::vector<String>& texts) {
  std::vector<int> out;
  // A font shapes its first texts (a few hundred): a fresh thread for each batch.
  for (size_t at = 0; at < texts.size(); at += 200) {
    std::thread([&] {
      TCanvas c;
      c.SetPixelsPerInch(ppi);
      c.Font()->SetName(font);
      c.Font()->SetSize(size);
      for (size_t i = at; i < std::min(texts.size(), at + 200); ++i) out.push_back(c.TextWidth(texts[i]));
    }).join();
  }
  return out;
}

}  // namespace

TEST(CanvasText, PlainTextMeasuredByCharacterIsAsWideAsShaped) {
  // Random printable texts, with the pairs that fonts kern or join and long runs.
  std::mt19937 rng(7);
  std::vector<String> texts = {"fi", "ffl", "AV", "To", "Wa", "LT", "office affluent", "$1,234,567.89", "15/03/2026"};
  for (int i = 0; i < 1500; ++i) {
    String s;
    int n = 1 + int(rng() % (i % 10 == 0 ? 120 : 14));
    for (int k = 0; k < n; ++k) s += char(0x20 + rng() % 95);
    texts.push_back(s);
  }
  struct Font {
    const char* name;
    int size, ppi;
  } fonts[] = {{"Arial", 8, 96}, {"Arial", 14, 600}, {"Times New Roman", 10, 96}, {"Courier New", 9, 300}};
  for (const Font& f : fonts) {
    SCOPED_TRACE(String(f.name) + " " + IntToStr(f.size) + " at " + IntToStr(f.ppi));
    std::vector<int> expect = shapedWidths(f.name, f.size, f.ppi, texts);
    std::vector<int> got;
    std::thread([&] {
      TCanvas c;
      c.SetPixelsPerInch(f.ppi);
      c.Font()->SetName(f.name);
      c.Font()->SetSize(f.size);
      for (int i = 0; i < 300; ++i) c.TextWidth("warm " + IntToStr(i));
      for (const String& s : texts) got.push_back(c.TextWidth(s));
    }).join();
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(got[i], expect[i]) << '"' << texts[i] << '"';
  }
}
