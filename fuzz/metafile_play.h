#pragma once
// What the metafile targets do with a metafile they could read: play it onto a small bitmap,
// unscaled and stretched, dump its records and save it; graphics errors are expected.
#include "platform/graphics/metafile.h"

// Font lookup keeps process-wide caches in fontconfig and Qt's font database; they are not leaks
// of the reader. (Each target is one source file, so this definition stands once per program.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libfreetype\nleak:libQt6Gui\n";
}

inline void PlayFuzzedMetafile(TMetafile& mf) {
  try {
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(48, 48);
    target.Canvas()->Draw(0, 0, &mf);
    target.Canvas()->StretchDraw({4, 4, 44, 30}, &mf);
    DumpMetafile(mf);
    mf.SetEnhanced(true);
    TMemoryStream out;
    mf.SaveToStream(out);
  } catch (const Exception&) {
  }
}
