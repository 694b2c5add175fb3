#pragma once
// A quick bound on a text's width that does not shape the text, so a caller can tell that a
// text surely fits without measuring it exactly.

#include <string_view>

class TCanvas;

// At least what canvas.TextWidth(text) gives, from the font's own glyph advances with room
// for kerning and hinting; -1 for a text with characters outside printable ASCII, whose
// shaping may change its width more than that.
int TextWidthBound(TCanvas& canvas, std::string_view text);
