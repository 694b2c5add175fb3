#pragma once
// The clipboard: text, pictures and formats registered by name with byte payloads.

#include "platform/graphics/graphics.h"

class TClipboard {
public:
  // Text; setting it replaces every format, and empty text clears the clipboard. The text set
  // ends at its first zero byte.
  String AsText() const;
  void SetAsText(const String& s);
  // Whether a picture in one of the picture formats is there (what AssignTo can read).
  bool HasPicture() const;
  bool HasFormat(uint16_t fmt) const;
  void Clear();
  void Open() {}
  void Close() {}
  // Bytes of a registered (or predefined) format; setting one keeps the other formats.
  String GetFormatData(uint16_t fmt) const;
  void SetFormatData(uint16_t fmt, const String& bytes);
  // Pictures through their clipboard formats.
  void Assign(TPersistent* src);
  void AssignTo(TPicture* dest) const;
};

TClipboard* Clipboard();
