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

}  // namespace emf
