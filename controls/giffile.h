// The GIF file as data: what the reader takes from a file and the writer lays out, with the
// frames' encoded raster data kept byte for byte. The picture class wraps this.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/gifcodec.h"

enum TGIFVersion : uint8_t { gvNone, gv87a, gv89a };

// "No colour" as the colour values of the graphics layer spell it.
constexpr int32_t kGIFNoColor = 0x1FFFFFFF;

enum TExtensionKind : uint8_t { ekGraphicControl, ekPlainText, ekApplication, ekComment };

// One extension block: its fixed header as stored (starting with the block-size byte) and its
// data sub-blocks, one string per sub-block.
struct TExtension {
  TExtensionKind Kind = ekComment;
  std::array<uint8_t, 13> Header{};
  std::vector<String> Data;

  uint8_t Label() const;
  int HeaderSize() const;  // 6, 13, 12 or 0
  static TExtension GraphicControl();  // block size 4, packed 0, terminator 0
};

// The encoded picture of a frame; frames assigned from one another share it.
struct TGIFItem {
  String Raster;  // code size byte, data sub-blocks, terminator; empty until encoded or read
  int Width = 0;
  int Height = 0;
  uint8_t Packed = 0;
  int BitsPerPixel = 0;
  TGIFColorTable Table;
};

struct TGIFFrameData {
  std::shared_ptr<TGIFItem> Item = std::make_shared<TGIFItem>();
  std::vector<TExtension> Extensions;
  int Left = 0;
  int Top = 0;
  bool Interlaced = false;
  bool Corrupted = false;
  bool Grayscale = false;
  int32_t TransparentColor = kGIFNoColor;  // $00BBGGRR or kGIFNoColor
  uint16_t DelayTime = 0;                  // milliseconds
  uint8_t DisposalMethod = 0;
  bool LocalColors = false;

  // Back to a fresh item and the defaults (extensions stay).
  void Reset();
  // Data lines of the last comment extension, nullptr when there is none.
  const std::vector<String>* Comment() const;
};

struct TGIFFileData {
  TGIFVersion Version = gvNone;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  uint8_t Aspect = 0;
  uint8_t GlobalDepth = 0;
  uint8_t ColorResolution = 0;
  TGIFColorTable Global;
  int32_t BackgroundColor = kGIFNoColor;
  bool Looping = false;
  uint16_t RepeatCount = 1;
  std::vector<String> Comment;
  std::vector<TGIFFrameData> Frames;
};

// Fills file (which should be fresh) from GIF bytes. Errors raise EInvalidGraphicOperation or
// EReadError; frames read before the error stay in file. Damaged raster data only marks its
// frame Corrupted.
void ReadGIFData(std::string_view bytes, TGIFFileData& file);

// Decodes a frame's raster data into an indexed picture with the frame's colours (unused
// palette entries 128 gray). An empty raster gives an empty picture; damaged data marks the
// frame Corrupted.
TDIBImage DecodeFrame(TGIFFrameData& frame, const TGIFProgress& progress = {});

// Encodes an indexed picture (1, 4 or 8 bits, with its palette) as the frame's raster data.
// The first frame encoded gives the file its global colour table; the others carry a local one.
void EncodeFrame(TGIFFileData& file, TGIFFrameData& frame, const TDIBImage& dib, const TGIFProgress& progress = {});

// Brings the frame's graphic control extension in step with its delay, transparency and
// disposal, and drops empty comment extensions; a frame left with extensions makes the file 89a.
void UpdateGraphicControl(TGIFFileData& file, TGIFFrameData& frame);

// Largest frame extent (width + left, height + top) over all frames.
void RecomputeScreenSize(TGIFFileData& file);

// The whole file; every frame must hold raster data. Raises EInvalidGraphicOperation for a
// global table whose size is not a power of two, or a picture too large for the format.
String WriteGIFData(TGIFFileData& file);

// Data sub-blocks of the lines (each cut to 255 bytes, empty lines skipped) and a terminator.
void AppendSubBlocks(String& out, const std::vector<String>& lines);
