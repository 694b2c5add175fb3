// giflib as the independent reader and writer that our GIF files are checked against.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/gifcodec.h"

namespace giflib {

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<uint8_t> pixels;     // top-down, width * height indices
  std::vector<uint32_t> colors;    // local table as $00BBGGRR, empty when none
  bool hasGcb = false;
  int delay = 0, transparent = -1, disposal = 0;
};

struct File {
  std::string version;             // "87a" or "89a"
  int width = 0, height = 0, background = 0;
  std::vector<uint32_t> colors;    // global table as $00BBGGRR
  std::vector<Frame> frames;
  std::vector<std::string> comments;  // every comment extension, sub-blocks joined
  int loopCount = -1;              // -1 without a loop extension
};

namespace detail {
struct Reader {
  const std::string* data;
  size_t pos = 0;
};
inline int ReadFn(GifFileType* f, GifByteType* buf, int n) {
  auto* r = static_cast<Reader*>(f->UserData);
  size_t k = std::min(size_t(n), r->data->size() - r->pos);
  std::memcpy(buf, r->data->data() + r->pos, k);
  r->pos += k;
  return int(k);
}
inline int WriteFn(GifFileType* f, const GifByteType* buf, int n) {
  static_cast<std::string*>(f->UserData)->append(reinterpret_cast<const char*>(buf), size_t(n));
  return n;
}
inline std::vector<uint32_t> Colors(const ColorMapObject* map) {
  std::vector<uint32_t> out;
  if (!map) return out;
  for (int i = 0; i < map->ColorCount; ++i)
    out.push_back(uint32_t(map->Colors[i].Red) | uint32_t(map->Colors[i].Green) << 8 |
                  uint32_t(map->Colors[i].Blue) << 16);
  return out;
}
inline ColorMapObject* Map(const std::vector<uint32_t>& colors) {
  if (colors.empty()) return nullptr;
  std::vector<GifColorType> c(colors.size());
  for (size_t i = 0; i < colors.size(); ++i)
    c[i] = {GifByteType(colors[i]), GifByteType(colors[i] >> 8), GifByteType(colors[i] >> 16)};
  return GifMakeMapObject(int(colors.size()), c.data());
}
}  // namespace detail

// Decodes a whole GIF; throws std::runtime_error with giflib's message when it refuses it.
inline File Decode(const std::string& bytes) {
  detail::Reader r{&bytes};
  int err = 0;
  GifFileType* g = DGifOpen(&r, detail::ReadFn, &err);
  if (!g) throw std::runtime_error(std::string("giflib open: ") + GifErrorString(err));
  if (DGifSlurp(g) != GIF_OK) {
    std::string msg = GifErrorString(g->Error);
    DGifCloseFile(g, &err);
    throw std::runtime_error("giflib slurp: " + msg);
  }
  File f;
  f.version = bytes.substr(3, 3);
  f.width = g->SWidth;
  f.height = g->SHeight;
  f.background = g->SBackGroundColor;
  f.colors = detail::Colors(g->SColorMap);
  auto scan = [&](int count, ExtensionBlock* blocks, Frame* frame) {
    for (int i = 0; i < count; ++i) {
      ExtensionBlock& e = blocks[i];
      if (e.Function == COMMENT_EXT_FUNC_CODE) {
        std::string s(reinterpret_cast<char*>(e.Bytes), size_t(e.ByteCount));
        while (i + 1 < count && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE) {
          ++i;
          s.append(reinterpret_cast<char*>(blocks[i].Bytes), size_t(blocks[i].ByteCount));
        }
        f.comments.push_back(s);
      } else if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                 std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < count &&
                 blocks[i + 1].ByteCount >= 3) {
        f.loopCount = blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
      } else if (e.Function == GRAPHICS_EXT_FUNC_CODE && frame) {
        GraphicsControlBlock gcb;
        DGifExtensionToGCB(e.ByteCount, e.Bytes, &gcb);
        frame->hasGcb = true;
        frame->delay = gcb.DelayTime;
        frame->transparent = gcb.TransparentColor;
        frame->disposal = gcb.DisposalMode;
      }
    }
  };
  for (int i = 0; i < g->ImageCount; ++i) {
    SavedImage& s = g->SavedImages[i];
    Frame fr;
    fr.left = s.ImageDesc.Left;
    fr.top = s.ImageDesc.Top;
    fr.width = s.ImageDesc.Width;
    fr.height = s.ImageDesc.Height;
    fr.interlaced = s.ImageDesc.Interlace;
    fr.pixels.assign(s.RasterBits, s.RasterBits + size_t(fr.width) * size_t(fr.height));
    fr.colors = detail::Colors(s.ImageDesc.ColorMap);
    scan(s.ExtensionBlockCount, s.ExtensionBlocks, &fr);
    f.frames.push_back(std::move(fr));
  }
  scan(g->ExtensionBlockCount, g->ExtensionBlocks, nullptr);
  DGifCloseFile(g, &err);
  return f;
}

// Encodes frames (pixels and geometry; colours as a global table) with giflib.
inline std::string Encode(const std::vector<uint32_t>& globalColors, int width, int height,
                          const std::vector<Frame>& frames, int loopCount = -1,
                          const std::vector<std::string>& comments = {}) {
  std::string out;
  int err = 0;
  GifFileType* g = EGifOpen(&out, detail::WriteFn, &err);
  if (!g) throw std::runtime_error("giflib EGifOpen failed");
  g->SWidth = width;
  g->SHeight = height;
  g->SColorResolution = 8;
  g->SBackGroundColor = 0;
  g->SColorMap = detail::Map(globalColors);
  for (const Frame& fr : frames) {
    SavedImage* s = GifMakeSavedImage(g, nullptr);
    s->ImageDesc.Left = fr.left;
    s->ImageDesc.Top = fr.top;
    s->ImageDesc.Width = fr.width;
    s->ImageDesc.Height = fr.height;
    s->ImageDesc.Interlace = fr.interlaced;
    s->ImageDesc.ColorMap = detail::Map(fr.colors);
    s->RasterBits = static_cast<GifByteType*>(malloc(fr.pixels.size() ? fr.pixels.size() : 1));
    std::memcpy(s->RasterBits, fr.pixels.data(), fr.pixels.size());
    if (loopCount >= 0 && g->ImageCount == 1) {
      // Extensions before an image travel with it.
      GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                           (GifByteType*)"NETSCAPE2.0");
      GifByteType sub[3] = {1, GifByteType(loopCount & 0xFF), GifByteType(loopCount >> 8)};
      GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, sub);
    }
    if (fr.hasGcb) {
      GraphicsControlBlock gcb{fr.disposal, false, fr.delay, fr.transparent};
      EGifGCBToSavedExtension(&gcb, g, g->ImageCount - 1);
    }
  }
  // Extensions on the file itself are written after the last image.
  for (const auto& c : comments)
    GifAddExtensionBlock(&g->ExtensionBlockCount, &g->ExtensionBlocks, COMMENT_EXT_FUNC_CODE, int(c.size()),
                         (GifByteType*)c.data());
  EGifSetGifVersion(g, true);
  // EGifSpew closes the file but leaves the images, the file's extensions and the screen's colour
  // map (which it replaced by a copy) to the caller.
  GifFileType owned{};
  owned.SavedImages = g->SavedImages;
  owned.ImageCount = g->ImageCount;
  owned.ExtensionBlocks = g->ExtensionBlocks;
  owned.ExtensionBlockCount = g->ExtensionBlockCount;
  ColorMapObject* screenMap = g->SColorMap;
  int rc = EGifSpew(g);
  GifFreeSavedImages(&owned);
  GifFreeExtensions(&owned.ExtensionBlockCount, &owned.ExtensionBlocks);
  GifFreeMapObject(screenMap);
  if (rc != GIF_OK) throw std::runtime_error("giflib EGifSpew failed");
  return out;
}

// Wraps one frame's raster data in a minimal file: header, screen, global table, descriptor.
inline std::string Wrap(const TDIBImage& dib, const std::string& raster, bool interlaced = false) {
  std::string s = "GIF87a";
  auto le16 = [&](int v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  };
  le16(dib.Width);
  le16(dib.Height);
  int depth = dib.BitCount == 1 ? 1 : dib.BitCount;
  s += char(0x80 | (depth - 1) << 4 | (depth - 1));
  s += '\0';
  s += '\0';
  for (int i = 0; i < (1 << depth); ++i) {
    s += char(i);
    s += char(i);
    s += char(i);
  }
  s += ',';
  le16(0);
  le16(0);
  le16(dib.Width);
  le16(dib.Height);
  s += char(interlaced ? 0x40 : 0);
  s += raster;
  s += ';';
  return s;
}

}  // namespace giflib
