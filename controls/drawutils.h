// Small drawing helpers shared by the controls and the GIF code.
#pragma once

#include "platform/graphics/graphics.h"

inline int RectWidth(const TRect& r) { return r.Right - r.Left; }
inline int RectHeight(const TRect& r) { return r.Bottom - r.Top; }

// Draws part of a bitmap stretched, leaving out one colour: clNone copies every pixel,
// clDefault leaves out the colour of the bitmap's bottom-left pixel. A destination size of 0
// or less takes the bitmap's size; a source size of 0 or less takes the whole bitmap.
void StretchDrawTransparent(TCanvas* canvas, TBitmap* bitmap, TColor transparent, int dstX, int dstY, int dstW,
                            int dstH, int srcX, int srcY, int srcW, int srcH);
void StretchDrawRectTransparent(TCanvas* canvas, int dstX, int dstY, int dstW, int dstH, const TRect& source,
                                TBitmap* bitmap, TColor transparent);

// Shows the notice "Function not yet implemented" and ends the operation with a silent abort.
[[noreturn]] void ShowNotImplemented();
