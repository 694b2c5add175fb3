#pragma once
// The small named pictures of the date and spin controls, drawn in code: "DEDITBMP" (the date
// edit's calendar sheet, normal and disabled side by side), "QXSPINUP", "QXSPINDOWN" and the
// calendar's navigation arrows "PREV2", "PREV1", "NEXT1", "NEXT2". Each has its transparent
// colour in the bottom-left pixel.

#include <string_view>

#include "platform/graphics/graphics.h"

// A new bitmap of that name (the caller owns it), or nullptr for a name not drawn here.
TBitmap* CreateControlBitmap(std::string_view name);
