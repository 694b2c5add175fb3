// GIF codec core: LZW decoding and encoding of indexed pixels, colour tables and the
// in-memory device-independent bitmap (BMP layout) that frames are converted through.
// Nothing here depends on the graphics layer, so the codec can be tested and fuzzed alone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/sysutils.h"

// Frames larger than this many pixels are refused before anything is allocated for them.
constexpr int64_t kMaxGIFPixels = int64_t(1) << 26;

// A GIF colour table: Count entries (0..256) of red, green, blue.
struct TGIFColorTable {
  int Count = 0;
  uint8_t Colors[256][3] = {};

  void Clear() { *this = TGIFColorTable(); }
  // Colour as $00BBGGRR.
  uint32_t Color(int i) const {
    return uint32_t(Colors[i][0]) | uint32_t(Colors[i][1]) << 8 | uint32_t(Colors[i][2]) << 16;
  }
  // First entry equal to the $00BBGGRR colour, -1 when none.
  int IndexOf(uint32_t rgb) const;
  bool operator==(const TGIFColorTable& o) const;
};

// Smallest n >= 1 with 2^n >= count (count 0..256).
int GIFDepthForCount(int count);

// Progress of a long operation: 0 starting, 1 running, 2 ending.
enum TGIFProgressStage { gpsStarting, gpsRunning, gpsEnding };
using TGIFProgress = std::function<void(TGIFProgressStage stage, int percent, const String& msg)>;

// An indexed or true-colour picture in the BMP file's memory layout: rows bottom-up,
// each padded to a multiple of four bytes.
struct TDIBImage {
  int Width = 0;
  int Height = 0;
  int BitCount = 8;                 // 1, 4, 8 or 24
  std::vector<uint32_t> Palette;    // $XXRRGGBB: blue, green, red, reserved bytes in the file
  std::vector<uint8_t> Bits;
  uint32_t ImportantColors = 0;     // the info header's important-colours field

  int64_t RowSize() const;
  // Allocates zeroed bits for the given size, refusing sizes that cannot be held.
  void Allocate(int width, int height, int bitCount);
  uint8_t* Row(int memoryRow) { return Bits.data() + memoryRow * RowSize(); }
  const uint8_t* Row(int memoryRow) const { return Bits.data() + memoryRow * RowSize(); }
  // Pixel index at (x, y) counted from the top-left, for 1, 4 and 8 bits.
  int Index(int x, int y) const;
  void SetIndex(int x, int y, int value);
};

// Bytes of one padded row.
int64_t DIBRowSize(int64_t width, int bits);

// Refuses (EInvalidGraphicOperation) a size whose pixels could not be held.
void CheckGIFFrameSize(int64_t width, int64_t height);

// Complete bitmap file: file header, 40-byte info header, colour table (2^bits entries for up
// to 8 bits, palette entries beyond Palette.size() filled with fill), rows.
String DIBToBMPFile(const TDIBImage& dib, uint8_t fill = 0);
// Reads a bitmap file of 1, 4, 8 or 24 bits, uncompressed; EInvalidGraphic on anything else.
TDIBImage BMPFileToDIB(std::string_view file);

// LZW-decodes GIF raster data (the minimum code size byte, the data sub-blocks and the
// terminator) into dib, which must be allocated at 1, 4 or 8 bits and zero-filled. pixelBits
// is the frame's colour depth (1..8), whose mask is applied to every pixel. Damaged data sets
// corrupted; with ignoreErrors decoding then stops quietly, else EInvalidGraphicOperation.
// Reading never goes beyond size bytes; rows that the data does not reach keep index 0.
void LZWDecode(const uint8_t* data, size_t size, TDIBImage& dib, bool interlaced, int pixelBits,
               bool& corrupted, bool ignoreErrors, const TGIFProgress& progress = {});

// LZW-encodes the pixels of a 1, 4 or 8-bit dib (top row first) as GIF raster data, appended
// to out: minimum code size byte, data sub-blocks, terminator.
void LZWEncode(const TDIBImage& dib, bool interlaced, String& out, const TGIFProgress& progress = {});

// Row of the image reached by the pixel writer after `row` in interlaced order (pass updated),
// or a value >= height when the image is done.
int NextInterlacedRow(int row, int& pass, int height);
