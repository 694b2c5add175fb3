#include "controls/drawutils.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/dialogs.h"

void ShowNotImplemented() {
  MessageDlg("Function not yet implemented", mtInformation, {mbOK});
  Abort();
}

void StretchDrawTransparent(TCanvas* canvas, TBitmap* bitmap, TColor transparent, int dstX, int dstY, int dstW,
                            int dstH, int srcX, int srcY, int srcW, int srcH) {
  if (!canvas || !bitmap || bitmap->Empty()) return;
  if (dstW <= 0) dstW = bitmap->Width();
  if (dstH <= 0) dstH = bitmap->Height();
  if (srcW <= 0 || srcH <= 0) srcX = srcY = 0, srcW = bitmap->Width(), srcH = bitmap->Height();
  // The part drawn, as a 32-bit bitmap that carries the transparency.
  TBitmap full;
  full.Assign(bitmap);
  full.SetPixelFormat(pf32bit);
  TBitmap part;
  part.SetPixelFormat(pf32bit);
  part.SetSize(srcW, srcH);
  for (int y = 0; y < srcH; ++y) {
    auto* dst = static_cast<uint32_t*>(part.ScanLine(y));
    int sy = srcY + y;
    for (int x = 0; x < srcW; ++x) {
      int sx = srcX + x;
      bool inside = sy >= 0 && sy < full.Height() && sx >= 0 && sx < full.Width();
      dst[x] = inside ? static_cast<const uint32_t*>(full.ScanLine(sy))[sx] : 0;
    }
  }
  if (transparent != clNone) {
    TColor colour = transparent == clDefault ? bitmap->Canvas()->Pixels(0, bitmap->Height() - 1) : transparent;
    if (bitmap->Monochrome()) colour = clWhite;
    part.SetTransparentColor(ColorToRGB(colour));
    part.SetTransparent(true);
  }
  canvas->StretchDraw(Bounds(dstX, dstY, dstW, dstH), &part);
}

void StretchDrawRectTransparent(TCanvas* canvas, int dstX, int dstY, int dstW, int dstH, const TRect& source,
                                TBitmap* bitmap, TColor transparent) {
  StretchDrawTransparent(canvas, bitmap, transparent, dstX, dstY, dstW, dstH, source.Left, source.Top,
                         RectWidth(source), RectHeight(source));
}
