#include "controls/ctrlbitmaps.h"

namespace {

TBitmap* blank(int w, int h, TColor back) {
  auto* b = new TBitmap();
  b->SetSize(w, h);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(back);
  c->FillRect(Rect(0, 0, w, h));
  return b;
}

void hline(TCanvas* c, int x1, int x2, int y, TColor col) {
  for (int x = x1; x <= x2; ++x) c->SetPixels(x, y, col);
}

// 6 x 6: a head widening from 2 to 6 pixels over a 2-pixel stem.
TBitmap* spinArrow(bool up) {
  TBitmap* b = blank(6, 6, clWhite);
  TCanvas* c = b->Canvas();
  for (int row = 0; row < 6; ++row) {
    int y = up ? row : 5 - row;
    if (row < 3) hline(c, 2 - row, 3 + row, y, clBlack);
    else hline(c, 2, 3, y, clBlack);
  }
  return b;
}

// 8 x 6: one or two solid triangles pointing left or right.
TBitmap* navArrow(bool left, int count) {
  TBitmap* b = blank(8, 6, clWhite);
  TCanvas* c = b->Canvas();
  int start = count == 1 ? 2 : (left ? 0 : 1);  // the bottom-left pixel stays white
  for (int k = 0; k < count; ++k) {
    int x0 = start + k * 4;  // the triangle's three columns: x0 .. x0 + 2
    for (int y = 0; y < 6; ++y) {
      int len = y < 3 ? y + 1 : 6 - y;  // 1, 2, 3, 3, 2, 1
      if (left) hline(c, x0 + 3 - len, x0 + 2, y, clBlack);
      else hline(c, x0, x0 + len - 1, y, clBlack);
    }
  }
  return b;
}

// 28 x 12: a calendar sheet, then its disabled look; fuchsia is transparent.
TBitmap* dateEditGlyph() {
  TBitmap* b = blank(28, 12, clFuchsia);
  TCanvas* c = b->Canvas();
  auto sheet = [&](int x0, bool enabled) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(enabled ? clWhite : clSilver);
    c->FillRect(Rect(x0 + 1, 1, x0 + 13, 11));
    c->Brush()->SetColor(enabled ? clNavy : clGray);
    c->FillRect(Rect(x0 + 1, 1, x0 + 13, 4));
    c->Brush()->SetColor(enabled ? clBlack : clGray);
    c->FrameRect(Rect(x0 + 1, 0, x0 + 13, 11));
    for (int y = 5; y <= 9; y += 2)
      for (int x = x0 + 3; x <= x0 + 11; x += 2) c->SetPixels(x, y, enabled ? (x == x0 + 11 ? clRed : clBlack) : clGray);
    if (!enabled) hline(c, x0 + 2, x0 + 13, 11, clWhite);
  };
  sheet(0, true);
  sheet(14, false);
  c->SetPixels(0, 11, clFuchsia);
  return b;
}

}  // namespace

TBitmap* CreateControlBitmap(std::string_view name) {
  if (name == "QXSPINUP") return spinArrow(true);
  if (name == "QXSPINDOWN") return spinArrow(false);
  if (name == "PREV2") return navArrow(true, 2);
  if (name == "PREV1") return navArrow(true, 1);
  if (name == "NEXT1") return navArrow(false, 1);
  if (name == "NEXT2") return navArrow(false, 2);
  if (name == "DEDITBMP") return dateEditGlyph();
  return nullptr;
}
