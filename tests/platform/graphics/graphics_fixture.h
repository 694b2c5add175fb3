#pragma once
// Small bitmaps and readable pixel dumps for the drawing tests.

#include <string>

#include "platform/graphics/graphics.h"

// A white 32-bit bitmap of w x h.
TBitmap* NewWhiteBitmap(int w, int h);

// One character per pixel: '.' white, '#' black, 'r' red, 'g' green, 'b' blue, '?' other.
std::string Dump(TBitmap* b);
std::string Dump(TBitmap* b, const TRect& area);

// The smallest rectangle holding every non-white pixel (empty when none).
TRect InkBounds(TBitmap* b);

// Counts pixels different between two bitmaps of one size (-1 when the sizes differ).
int DiffPixels(TBitmap* a, TBitmap* b);
