#pragma once
// Enhanced-metafile record numbers and little helpers shared by the recorder and the player.

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/graphics/canvas_p.h"

namespace emf {

enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14,
  EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47, EMR_LINETO = 54,
  EMR_GDICOMMENT = 70, EMR_FILLRGN = 71, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77,
  EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95,
};

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kStock = 0x80000000u;
enum : uint32_t {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
  WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19
};

const char* RecordName(uint32_t type);

// The raster operation numbers (R2_*) of the pen modes, in TPenMode order.
constexpr uint32_t kRop2OfMode[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
inline TPenMode ModeOfRop2(uint32_t r) {
  for (int i = 0; i < 16; ++i)
    if (kRop2OfMode[i] == r) return TPenMode(i);
  return pmCopy;
}

inline uint32_t Rd32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t RdI32(const uint8_t* p) { return int32_t(Rd32(p)); }
inline uint16_t Rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline float RdF32(const uint8_t* p) {
  uint32_t v = Rd32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// One record appended to a buffer; finish() writes its size.
class Rec {
public:
  Rec(std::string& out, uint32_t type) : b_(out), start_(out.size()) {
    u32(type);
    u32(0);
  }
  Rec& u32(uint32_t v) {
    char c[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    b_.append(c, 4);
    return *this;
  }
  Rec& i32(int32_t v) { return u32(uint32_t(v)); }
  Rec& u16(uint16_t v) {
    char c[2] = {char(v & 0xFF), char(v >> 8)};
    b_.append(c, 2);
    return *this;
  }
  Rec& u8(uint8_t v) {
    b_.push_back(char(v));
    return *this;
  }
  Rec& f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return u32(v);
  }
  Rec& rect(const TRect& r) { return i32(r.Left).i32(r.Top).i32(r.Right).i32(r.Bottom); }
  Rec& bytes(std::string_view s) {
    b_.append(s);
    return *this;
  }
  Rec& pad() {
    while ((b_.size() - start_) % 4) b_.push_back('\0');
    return *this;
  }
  void finish() {
    pad();
    uint32_t n = uint32_t(b_.size() - start_);
    for (int i = 0; i < 4; ++i) b_[start_ + 4 + i] = char((n >> (8 * i)) & 0xFF);
  }

private:
  std::string& b_;
  size_t start_;
};

inline std::u16string Utf16(const String& s) { return QString::fromStdString(s).toStdU16String(); }

// The header fields this program uses.
struct Header {
  TRect bounds;  // inclusive, device pixels
  TRect frame;   // inclusive, 0.01 mm
  uint32_t nBytes = 0, nRecords = 0;
  uint16_t nHandles = 0;
  TSize device, millimeters, micrometers;
  String description;  // UTF-8, the two strings joined by "\0"
};

// Checks the header and every record's size; raises EInvalidGraphic.
Header Validate(const uint8_t* data, size_t size);

// The header record of h (nBytes, bounds, frame, counts, device sizes) for records of recordBytes
// bytes that follow it; desc is the UTF-16 description, "" for none.
std::string HeaderRecord(const Header& h, const std::string& desc, size_t recordBytes);

inline void AppendEof(std::string& out) {
  Rec eof(out, EMR_EOF);
  eof.u32(0).u32(16).u32(20);
  eof.finish();
}

// Windows metafiles (wmf.cpp). IsWindowsMetafile: the bytes begin a placeable or plain header.
bool IsWindowsMetafile(const uint8_t* data, size_t size);
// Bytes of the Windows metafile whose headers begin data (at least 40 bytes, or all there are);
// raises EInvalidGraphic for a damaged header.
size_t WindowsMetafileLength(const uint8_t* data, size_t size);
// The enhanced metafile that draws the Windows metafile in data[0, size); raises EInvalidGraphic.
std::string EnhancedFromWindowsMetafile(const uint8_t* data, size_t size);

}  // namespace emf
