#pragma once
// Lays formatted text out into a rectangle of a canvas, from any character on, and draws it
// through the canvas's own text calls (one run of text per font, colour and position), so it
// lands in metafiles and on printers like any other text.

#include "platform/core/richtext.h"
#include "platform/graphics/graphics.h"

struct TRichRenderResult {
  int NextChar = 0;  // the first character that did not fit (the document's length when all did)
  int Bottom = 0;    // below the last line placed (the rectangle's top when none was)
};

// Lines from firstChar on go into rect (canvas pixels; sizes and indents convert through the
// canvas's resolution) while whole lines fit. A line starting inside a paragraph starts as a
// fresh line without the first-line indent. With render false nothing is drawn and the result
// is the same. Words wider than the rectangle are cut, so every line holds a character.
TRichRenderResult RenderRichText(TCanvas& canvas, const TRichDocument& doc, int firstChar, const TRect& rect,
                                 bool render = true);

// The canvas font a character format draws with at a resolution.
void RichFormatToFont(const TRichCharFormat& f, int ppi, TFont& font);
