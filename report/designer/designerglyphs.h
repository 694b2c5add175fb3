#pragma once
// The pictures of the designer window's buttons and of the rich-text editor's tool bar, drawn by
// name (the button's component name).

#include "platform/core/classes.h"

class TBitmap;

// Draws the picture of that button into bitmap; false (bitmap untouched) for a name without one.
bool DesignerGlyph(const String& name, TBitmap* bitmap);
