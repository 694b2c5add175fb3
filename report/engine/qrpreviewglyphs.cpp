// The pictures of the preview's tool buttons: 16 x 16, fuchsia where the button shows through.

#include <cstring>

#include "report/engine/qrpreview.h"

namespace {

void Page(TCanvas* c, int l, int t, int r, int b) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(l, t, r, b);
  c->Pen()->SetColor(clGray);
  for (int y = t + 3; y < b - 2; y += 2) {
    c->MoveTo(l + 2, y);
    c->LineTo(r - 2, y);
  }
}

void Lens(TCanvas* c) {
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(clAqua);
  c->Ellipse(1, 1, 11, 11);
  c->Pen()->SetWidth(2);
  c->MoveTo(9, 9);
  c->LineTo(14, 14);
  c->Pen()->SetWidth(1);
}

// A triangle pointing left or right with its flat side at x.
void Arrow(TCanvas* c, int x, bool right) {
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(clNavy);
  int tip = right ? x + 5 : x - 5;
  c->Polygon({Point(x, 3), Point(tip, 8), Point(x, 13)});
}

void Bar(TCanvas* c, int x) {
  c->Brush()->SetColor(clNavy);
  c->FillRect(Rect(x, 3, x + 2, 14));
}

void Printer(TCanvas* c) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(4, 1, 12, 7);
  c->Brush()->SetColor(clSilver);
  c->Rectangle(1, 6, 15, 12);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(4, 10, 12, 15);
  c->Pen()->SetColor(clLime);
  c->MoveTo(12, 8);
  c->LineTo(14, 8);
}

}  // namespace

bool QRPreviewGlyph(const String& name, TBitmap* bitmap) {
  if (!bitmap) return false;
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(16, 16);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  if (name == "QRZOOMFIT") {
    Page(c, 3, 0, 13, 16);
    Lens(c);
  } else if (name == "QRZOOM100") {
    Lens(c);
    c->Pen()->SetColor(clBlack);
    c->MoveTo(4, 4);
    c->LineTo(4, 9);
    c->MoveTo(6, 4);
    c->LineTo(6, 9);
    c->LineTo(8, 8);
  } else if (name == "QRZOOMWIDTH") {
    Page(c, 0, 2, 16, 14);
    c->Pen()->SetColor(clNavy);
    c->MoveTo(2, 8);
    c->LineTo(14, 8);
    Arrow(c, 5, false);
    Arrow(c, 11, true);
  } else if (name == "QRFIRSTPAGE") {
    Bar(c, 3);
    Arrow(c, 11, false);
  } else if (name == "QRPREVPAGE") {
    Arrow(c, 10, false);
  } else if (name == "QRNEXTPAGE") {
    Arrow(c, 6, true);
  } else if (name == "QRLASTPAGE") {
    Arrow(c, 5, true);
    Bar(c, 11);
  } else if (name == "QRPRINTSETUP") {
    Printer(c);
    c->Pen()->SetColor(clMaroon);
    c->Brush()->SetColor(clYellow);
    c->Ellipse(9, 9, 16, 16);
  } else if (name == "QRPRINT") {
    Printer(c);
  } else if (name == "QRSAVE") {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clNavy);
    c->Rectangle(1, 1, 15, 15);
    c->Brush()->SetColor(clWhite);
    c->Rectangle(4, 1, 12, 7);
    c->Brush()->SetColor(clSilver);
    c->Rectangle(4, 10, 12, 15);
  } else if (name == "QROPEN") {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clYellow);
    c->Polygon({Point(1, 4), Point(6, 4), Point(7, 6), Point(14, 6), Point(14, 14), Point(1, 14)});
    c->Brush()->SetColor(clOlive);
    c->Polygon({Point(3, 8), Point(15, 8), Point(13, 14), Point(1, 14)});
  } else {
    return false;
  }
  return true;
}
