#include "tests/platform/graphics/graphics_fixture.h"

TBitmap* NewWhiteBitmap(int w, int h) {
  auto* b = new TBitmap();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect({0, 0, w, h});
  return b;
}

std::string Dump(TBitmap* b, const TRect& area) {
  std::string out;
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      TColor c = b->Canvas()->Pixels(x, y);
      char ch = '?';
      if (c == clWhite) ch = '.';
      else if (c == clBlack) ch = '#';
      else if (c == clRed) ch = 'r';
      else if (c == clLime) ch = 'g';
      else if (c == clBlue) ch = 'b';
      out += ch;
    }
    out += '\n';
  }
  return out;
}

std::string Dump(TBitmap* b) { return Dump(b, {0, 0, b->Width(), b->Height()}); }

TRect InkBounds(TBitmap* b) {
  TRect r{b->Width(), b->Height(), 0, 0};
  bool any = false;
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x)
      if (b->Canvas()->Pixels(x, y) != clWhite) {
        any = true;
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return any ? r : TRect{};
}

int DiffPixels(TBitmap* a, TBitmap* b) {
  if (a->Width() != b->Width() || a->Height() != b->Height()) return -1;
  int n = 0;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) ++n;
  return n;
}
