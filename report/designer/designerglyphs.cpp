// The pictures of the designer window's buttons and of the rich-text editor's tool bar: 16 x 16,
// fuchsia where the button shows through.

#include "report/designer/designerglyphs.h"

#include "platform/graphics/graphics.h"

namespace {

void pen(TCanvas* c, TColor color, int width = 1) {
  c->Pen()->SetColor(color);
  c->Pen()->SetWidth(width);
}

void line(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

void box(TCanvas* c, int l, int t, int r, int b, TColor fill, TColor edge = clBlack) {
  pen(c, edge);
  c->Brush()->SetColor(fill);
  c->Rectangle(l, t, r, b);
}

void page(TCanvas* c, int l, int t, int r, int b) {
  box(c, l, t, r, b, clWhite);
  pen(c, clGray);
  for (int y = t + 3; y < b - 2; y += 2) line(c, l + 2, y, r - 2, y);
}

void letters(TCanvas* c, int x, int y, const String& s, TColor color, int height, bool bold = true) {
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(-height);
  c->Font()->SetColor(color);
  c->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  c->TextOut(x, y, s);
  c->Brush()->SetStyle(bsSolid);
}

void cylinder(TCanvas* c, int l, int t) {
  box(c, l, t + 2, l + 7, t + 8, clYellow, clOlive);
  c->Brush()->SetColor(clYellow);
  pen(c, clOlive);
  c->Ellipse(l, t, l + 7, t + 4);
}

void picture(TCanvas* c, int l, int t, int r, int b) {
  box(c, l, t, r, b, clAqua, clNavy);
  pen(c, clGreen);
  c->Brush()->SetColor(clGreen);
  c->Polygon({Point(l + 1, b - 1), Point(l + 5, t + 4), Point(l + 8, b - 4), Point(l + 10, b - 6), Point(r - 1, b - 1)});
  c->Brush()->SetColor(clYellow);
  pen(c, clYellow);
  c->Ellipse(r - 5, t + 2, r - 2, t + 5);
}

void band(TCanvas* c, int t, int b, TColor fill) { box(c, 1, t, 15, b, fill, clNavy); }

// Alignment: a reference line and two bars placed against it.
void alignBars(TCanvas* c, bool vertical, int mode) {
  // mode 0: first edge, 1: centres, 2: last edge
  auto bar = [&](int from, int len, int across, int thick) {
    const int start = mode == 0 ? 2 : mode == 1 ? 8 - len / 2 : 14 - len;
    (void)from;
    if (!vertical) box(c, start, across, start + len, across + thick, clNavy, clNavy);
    else box(c, across, start, across + thick, start + len, clNavy, clNavy);
  };
  bar(0, 10, 3, 4);
  bar(0, 6, 9, 4);
  pen(c, clRed);
  const int at = mode == 0 ? 1 : mode == 1 ? 8 : 14;
  if (!vertical) line(c, at, 1, at, 15);
  else line(c, 1, at, 15, at);
}

void spaceBars(TCanvas* c, bool vertical) {
  for (int i = 0; i < 3; ++i) {
    const int a = 1 + 5 * i;
    if (!vertical) box(c, a, 4, a + 3, 12, clNavy, clNavy);
    else box(c, 4, a, 12, a + 3, clNavy, clNavy);
  }
}

void centreInParent(TCanvas* c, bool vertical) {
  pen(c, clGray);
  c->Brush()->SetStyle(bsClear);
  // The bottom-left pixel stays the transparent colour.
  c->Rectangle(1, 0, 16, 15);
  c->Brush()->SetStyle(bsSolid);
  if (!vertical) box(c, 5, 4, 11, 12, clNavy, clNavy);
  else box(c, 4, 5, 12, 11, clNavy, clNavy);
  pen(c, clRed);
  if (!vertical) line(c, 8, 1, 8, 15);
  else line(c, 1, 8, 15, 8);
}

void textLines(TCanvas* c, int mode) {
  pen(c, clBlack);
  const int lens[] = {12, 8, 12, 6};
  for (int i = 0; i < 4; ++i) {
    const int len = lens[i];
    const int x = mode == 0 ? 2 : mode == 1 ? 8 - len / 2 : 14 - len;
    line(c, x, 3 + 3 * i, x + len, 3 + 3 * i);
  }
}

bool draw(TCanvas* c, const String& n) {
  if (n == "NewSpeedButton") {
    page(c, 3, 1, 13, 15);
  } else if (n == "LoadSpeedButton" || n == "OpenButton") {
    pen(c, clBlack);
    c->Brush()->SetColor(clYellow);
    c->Polygon({Point(1, 4), Point(6, 4), Point(7, 6), Point(14, 6), Point(14, 14), Point(1, 14)});
    c->Brush()->SetColor(clOlive);
    c->Polygon({Point(3, 8), Point(15, 8), Point(13, 14), Point(1, 14)});
  } else if (n == "SaveSpeedButton" || n == "SaveButton") {
    box(c, 1, 1, 15, 15, clNavy);
    box(c, 4, 1, 12, 7, clWhite);
    box(c, 4, 10, 12, 15, clSilver);
  } else if (n == "PrintSpeedButton" || n == "PrintButton") {
    box(c, 4, 1, 12, 7, clWhite);
    box(c, 1, 6, 15, 12, clSilver);
    box(c, 4, 10, 12, 15, clWhite);
  } else if (n == "PreviewSpeedButton") {
    page(c, 1, 1, 11, 15);
    pen(c, clNavy);
    c->Brush()->SetColor(clAqua);
    c->Ellipse(6, 5, 13, 12);
    pen(c, clNavy, 2);
    line(c, 12, 11, 15, 14);
  } else if (n == "CutSpeedButton" || n == "CutButton") {
    pen(c, clBlack);
    line(c, 4, 1, 10, 10);
    line(c, 11, 1, 5, 10);
    c->Brush()->SetColor(clWhite);
    pen(c, clNavy);
    c->Ellipse(1, 9, 7, 15);
    c->Ellipse(9, 9, 15, 15);
  } else if (n == "CopySpeedButton" || n == "CopyButton") {
    page(c, 1, 1, 10, 12);
    page(c, 6, 4, 15, 15);
  } else if (n == "PasteSpeedButton" || n == "PasteButton") {
    box(c, 1, 2, 12, 15, clOlive);
    box(c, 4, 1, 9, 4, clSilver);
    page(c, 7, 6, 15, 15);
  } else if (n == "SendToBackButton") {
    box(c, 1, 1, 10, 10, clNavy);
    box(c, 6, 6, 15, 15, clWhite);
  } else if (n == "BringToFrontButton") {
    box(c, 6, 6, 15, 15, clWhite);
    box(c, 1, 1, 10, 10, clNavy);
  } else if (n == "LeftButton") {
    alignBars(c, false, 0);
  } else if (n == "CenterHorizontalButton") {
    alignBars(c, false, 1);
  } else if (n == "RightButton") {
    alignBars(c, false, 2);
  } else if (n == "TopButton") {
    alignBars(c, true, 0);
  } else if (n == "CenterVerticalButton") {
    alignBars(c, true, 1);
  } else if (n == "BottomButton") {
    alignBars(c, true, 2);
  } else if (n == "ParentCenterHorizontalButton") {
    centreInParent(c, false);
  } else if (n == "ParentCenterVerticalButton") {
    centreInParent(c, true);
  } else if (n == "HorizontalEqualButton") {
    spaceBars(c, false);
  } else if (n == "VerticalEqualButton") {
    spaceBars(c, true);
  } else if (n == "SpeedButton7") {
    box(c, 2, 1, 10, 15, clMaroon);
    pen(c, clGreen);
    c->Brush()->SetColor(clGreen);
    c->Polygon({Point(9, 5), Point(15, 8), Point(9, 11)});
  } else if (n == "NormalSpeedButton") {
    pen(c, clBlack);
    c->Brush()->SetColor(clWhite);
    c->Polygon({Point(4, 1), Point(4, 13), Point(7, 10), Point(10, 15), Point(12, 14), Point(9, 9), Point(13, 9)});
  } else if (n == "BandSpeedButton") {
    band(c, 4, 12, clSilver);
  } else if (n == "ChildSpeedbutton") {
    band(c, 2, 8, clSilver);
    band(c, 9, 14, clWhite);
  } else if (n == "SubdetailSpeedButton") {
    band(c, 1, 6, clSilver);
    box(c, 4, 7, 15, 12, clAqua, clNavy);
  } else if (n == "GroupSpeedButton") {
    band(c, 1, 5, clYellow);
    band(c, 6, 10, clSilver);
    band(c, 11, 15, clYellow);
  } else if (n == "LabelSpeedButton") {
    letters(c, 3, 1, "A", clNavy, 14);
  } else if (n == "MemoSpeedButton") {
    page(c, 2, 1, 14, 15);
  } else if (n == "ImageSpeedButton") {
    picture(c, 1, 2, 15, 14);
  } else if (n == "ShapeSpeedButton") {
    box(c, 1, 1, 10, 10, clLime);
    pen(c, clNavy);
    c->Brush()->SetColor(clAqua);
    c->Ellipse(6, 6, 15, 15);
  } else if (n == "SysdataSpeedButton") {
    pen(c, clNavy);
    c->Brush()->SetColor(clWhite);
    c->Ellipse(1, 1, 15, 15);
    line(c, 8, 8, 8, 3);
    line(c, 8, 8, 12, 8);
  } else if (n == "DBTextSpeedButton") {
    letters(c, 0, 0, "ab", clNavy, 11);
    cylinder(c, 8, 7);
  } else if (n == "DBImageSpeedButton") {
    picture(c, 1, 1, 12, 10);
    cylinder(c, 8, 7);
  } else if (n == "ExpressionSpeedButton") {
    letters(c, 0, 1, "f(x)", clMaroon, 11, false);
  } else if (n == "RichtextSpeedButton" || n == "DBRichtextSpeedButton") {
    box(c, 1, 1, 15, 15, clWhite);
    pen(c, clRed);
    line(c, 3, 4, 12, 4);
    pen(c, clBlue);
    line(c, 3, 7, 10, 7);
    pen(c, clGreen);
    line(c, 3, 10, 12, 10);
    if (n == "DBRichtextSpeedButton") cylinder(c, 8, 7);
  } else if (n == "ChartSpeedButton") {
    box(c, 2, 8, 5, 15, clRed);
    box(c, 6, 3, 9, 15, clBlue);
    box(c, 10, 6, 13, 15, clLime);
  } else if (n == "BarcodeSpeedButton" || n == "DBBarcodeSpeedButton") {
    pen(c, clBlack);
    for (int x : {2, 3, 5, 8, 9, 11, 13}) line(c, x, 2, x, 14);
  } else if (n == "CheckboxSpeedButton") {
    box(c, 2, 2, 14, 14, clWhite);
    pen(c, clBlack, 2);
    line(c, 4, 8, 7, 11);
    line(c, 7, 11, 12, 4);
  } else if (n == "GridSpeedButton") {
    box(c, 1, 1, 15, 15, clWhite);
    pen(c, clGray);
    for (int a : {5, 10}) {
      line(c, a, 1, a, 15);
      line(c, 1, a, 15, a);
    }
  } else if (n == "FontColorSpeedbutton") {
    letters(c, 3, 0, "A", clBlack, 12);
    box(c, 1, 12, 15, 15, clRed, clRed);
  } else if (n == "TextLeftAlignButton" || n == "LeftAlign") {
    textLines(c, 0);
  } else if (n == "TextCenterAlignButton" || n == "CenterAlign") {
    textLines(c, 1);
  } else if (n == "TextRightAlignButton" || n == "RightAlign") {
    textLines(c, 2);
  } else if (n == "UndoButton") {
    pen(c, clNavy);
    c->Brush()->SetColor(clNavy);
    c->Polygon({Point(1, 6), Point(6, 1), Point(6, 11)});
    pen(c, clNavy, 2);
    line(c, 6, 6, 11, 6);
    line(c, 11, 6, 14, 9);
    line(c, 14, 9, 14, 14);
  } else if (n == "BulletsButton") {
    for (int y : {3, 8, 13}) {
      box(c, 2, y - 1, 5, y + 2, clBlack, clBlack);
      pen(c, clBlack);
      line(c, 7, y, 15, y);
    }
  } else if (n == "RemoveLineButton") {
    textLines(c, 0);
    pen(c, clRed, 2);
    line(c, 5, 5, 13, 13);
    line(c, 13, 5, 5, 13);
  } else if (n == "FrameSpeedButton") {
    pen(c, clBlack, 2);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(2, 2, 15, 15);
    c->Brush()->SetStyle(bsSolid);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool DesignerGlyph(const String& name, TBitmap* bitmap) {
  if (!bitmap) return false;
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  TCanvas* c = b.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Pen()->SetStyle(psSolid);
  if (!draw(c, name)) return false;
  bitmap->Assign(&b);
  return true;
}
