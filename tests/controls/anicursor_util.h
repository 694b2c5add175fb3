// Icon resources and animated cursor files built byte by byte for the tests.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"

namespace anitest {

inline void Put16(String& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
inline void Put32(String& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }
inline uint32_t Le32(const String& s, size_t at) {
  auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// An icon (type 1) or cursor (type 2) resource of one w x h image in one colour, 4 or 32 bits;
// a cursor keeps its hot spot where icons keep planes and bit count.
inline String IconResource(int type, int w, int h, TColor colour, int hotX, int hotY, int bits) {
  String img;
  int colors = bits == 4 ? 16 : 0;
  Put32(img, 40), Put32(img, uint32_t(w)), Put32(img, uint32_t(2 * h)), Put16(img, 1), Put16(img, uint32_t(bits));
  for (int i = 0; i < 6; ++i) Put32(img, 0);
  uint8_t r = uint8_t(colour & 0xFF), g = uint8_t((colour >> 8) & 0xFF), b = uint8_t((colour >> 16) & 0xFF);
  if (bits == 4) {
    Put32(img, 0);
    img += char(b), img += char(g), img += char(r), img += char(0);
    for (int i = 2; i < 16; ++i) Put32(img, 0);
  }
  int row = ((w * bits + 31) / 32) * 4;
  for (int y = 0; y < h; ++y) {
    String line;
    for (int x = 0; x < w; ++x) {
      if (bits == 32) line += char(b), line += char(g), line += char(r), line += char(0xFF);
    }
    if (bits == 4) line.assign(size_t((w + 1) / 2), char(0x11));
    line.resize(size_t(row), '\0');
    img += line;
  }
  img += String(size_t(((w + 31) / 32) * 4 * h), '\0');  // opaque mask
  String res;
  Put16(res, 0), Put16(res, uint32_t(type)), Put16(res, 1);
  res += char(w), res += char(h), res += char(colors), res += char(0);
  if (type == 2)
    Put16(res, uint32_t(hotX)), Put16(res, uint32_t(hotY));
  else
    Put16(res, 1), Put16(res, uint32_t(bits));
  Put32(res, uint32_t(img.size())), Put32(res, 22);
  return res + img;
}

inline std::unique_ptr<TIcon> LoadIcon(const String& bytes) {
  String ico = bytes;
  ico[2] = 1;
  TMemoryStream ms(ico);
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromStream(ms);
  return icon;
}

inline String IconBytes(TIcon* icon) {
  TMemoryStream ms;
  icon->SaveToStream(ms);
  return ms.Bytes();
}

inline TColor PixelOf(TIcon* icon) {
  TBitmap b;
  icon->AssignToBitmap(&b);
  return b.Canvas()->Pixels(1, 1) & 0xFFFFFF;
}

inline String Chunk(const char* id, const String& data) {
  String c(id, 4);
  Put32(c, uint32_t(data.size()));
  c += data;
  if (data.size() & 1) c += '\0';
  return c;
}

class AniBuilder {
public:
  void Header(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags = 1) {
    String h;
    for (uint32_t v : {36u, frames, steps, 0u, 0u, 0u, 0u, rate, flags}) Put32(h, v);
    chunks_ += Chunk("anih", h);
  }
  void Rates(const std::vector<uint32_t>& r) { chunks_ += Chunk("rate", Words(r)); }
  void Sequence(const std::vector<uint32_t>& s) { chunks_ += Chunk("seq ", Words(s)); }
  void Frames(const std::vector<String>& icons) {
    String list = "fram";
    for (const String& i : icons) list += Chunk("icon", i);
    chunks_ += Chunk("LIST", list);
  }
  void Info(const String& title, const String& author) {
    chunks_ += Chunk("LIST", "INFO" + Chunk("INAM", title + '\0') + Chunk("IART", author + '\0'));
  }
  String Bytes() const {
    String f = "RIFF";
    Put32(f, uint32_t(chunks_.size() + 4));
    return f + "ACON" + chunks_;
  }
  std::unique_ptr<TMemoryStream> Stream() const { return std::make_unique<TMemoryStream>(Bytes()); }

private:
  static String Words(const std::vector<uint32_t>& v) {
    String s;
    for (uint32_t w : v) Put32(s, w);
    return s;
  }
  String chunks_;
};

}  // namespace anitest
