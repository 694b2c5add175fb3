#include "controls/gifcodec.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/controls/giflib_util.h"

namespace {

TDIBImage Indexed(int w, int h, int bits, const std::function<int(int, int)>& f) {
  TDIBImage d;
  d.Allocate(w, h, bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.SetIndex(x, y, f(x, y));
  return d;
}

std::vector<uint8_t> TopDown(const TDIBImage& d) {
  std::vector<uint8_t> v;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) v.push_back(uint8_t(d.Index(x, y)));
  return v;
}

TDIBImage DecodeOurs(const std::string& raster, int w, int h, int bits, bool& corrupted, bool interlaced = false,
                     int pixelBits = 8) {
  TDIBImage d;
  d.Allocate(w, h, bits);
  corrupted = false;
  LZWDecode(reinterpret_cast<const uint8_t*>(raster.data()), raster.size(), d, interlaced,
            pixelBits > bits ? bits : pixelBits, corrupted, true);
  return d;
}

// Codes as a decoder sees them, with the width rules of the format.
struct TCodeTrace {
  std::vector<int> codes;
  std::vector<int> widths;
};
TCodeTrace TraceCodes(const std::string& raster) {
  TCodeTrace t;
  int cs = uint8_t(raster[0]);
  int clear = 1 << cs, width = cs + 1, nextFree = clear + 2;
  std::string data;
  for (size_t p = 1; p < raster.size() && raster[p] != 0;) {
    size_t n = uint8_t(raster[p]);
    data.append(raster, p + 1, n);
    p += n + 1;
  }
  uint64_t acc = 0;
  int bits = 0;
  size_t at = 0;
  bool first = true;
  for (;;) {
    while (bits < width && at < data.size()) acc |= uint64_t(uint8_t(data[at++])) << bits, bits += 8;
    if (bits < width) break;
    int code = int(acc & ((1u << width) - 1));
    acc >>= width;
    bits -= width;
    t.codes.push_back(code);
    t.widths.push_back(width);
    if (code == clear + 1) break;
    if (code == clear) {
      width = cs + 1, nextFree = clear + 2, first = true;
      continue;
    }
    if (!first && nextFree < 4096) {
      ++nextFree;
      if (nextFree == (1 << width) && width < 12) ++width;
    }
    first = false;
  }
  return t;
}

// Raster data from codes written at the given widths.
std::string RasterFromCodes(int codeSize, const std::vector<std::pair<int, int>>& codes) {
  std::string bytes;
  uint64_t acc = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    acc |= uint64_t(code) << bits;
    bits += width;
    while (bits >= 8) bytes += char(acc & 0xFF), acc >>= 8, bits -= 8;
  }
  if (bits) bytes += char(acc & 0xFF);
  std::string r(1, char(codeSize));
  for (size_t p = 0; p < bytes.size(); p += 255) {
    size_t n = std::min<size_t>(255, bytes.size() - p);
    r += char(n);
    r.append(bytes, p, n);
  }
  r += '\0';
  return r;
}

struct TPattern {
  const char* name;
  int w, h, bits;
  std::function<int(int, int)> f;
};

std::vector<TPattern> Patterns() {
  auto noise = [](int seed, int mod) {
    return [seed, mod](int x, int y) { return int((uint32_t(x * 7919 + y * 104729 + seed) * 2654435761u >> 13) % mod); };
  };
  return {
      {"1bit 1x1", 1, 1, 1, [](int, int) { return 1; }},
      {"1bit odd width", 17, 5, 1, noise(1, 2)},
      {"4bit odd width", 3, 7, 4, noise(2, 16)},
      {"4bit stripes", 33, 9, 4, [](int x, int y) { return (x / 3 + y) % 16; }},
      {"8bit noise resets the table", 211, 97, 8, noise(3, 256)},
      {"8bit long runs", 600, 400, 8, [](int x, int y) { return (x / 200 + y / 100) % 3; }},
      {"8bit sparse palette", 101, 13, 8, noise(4, 5)},
  };
}

}  // namespace

TEST(GifCodec, EncodedFramesDecodeIdenticallyWithGiflibAndOurDecoder) {
  for (const auto& p : Patterns()) {
    SCOPED_TRACE(p.name);
    for (bool interlaced : {false, true}) {
      TDIBImage src = Indexed(p.w, p.h, p.bits, p.f);
      std::string raster;
      LZWEncode(src, interlaced, raster);
      auto file = giflib::Decode(giflib::Wrap(src, raster, interlaced));
      ASSERT_EQ(file.frames.size(), 1u);
      EXPECT_EQ(file.frames[0].pixels, TopDown(src)) << "interlaced " << interlaced;
      bool corrupted;
      TDIBImage back = DecodeOurs(raster, p.w, p.h, p.bits, corrupted, interlaced);
      EXPECT_FALSE(corrupted);
      EXPECT_EQ(back.Bits, src.Bits);
    }
  }
}

TEST(GifCodec, DecodesGiflibRasterData) {
  for (const auto& p : Patterns()) {
    SCOPED_TRACE(p.name);
    for (bool interlaced : {false, true}) {
      TDIBImage src = Indexed(p.w, p.h, p.bits, p.f);
      giflib::Frame fr;
      fr.width = p.w, fr.height = p.h, fr.pixels = TopDown(src), fr.interlaced = interlaced;
      std::vector<uint32_t> colors(size_t(1) << p.bits, 0);
      std::string file = giflib::Encode(colors, p.w, p.h, {fr});
      // Header, screen descriptor, global table, then the image descriptor.
      size_t at = 13 + 3 * colors.size();
      ASSERT_EQ(file[at], ',');
      std::string raster = file.substr(at + 10, file.size() - (at + 10) - 1);
      bool corrupted;
      TDIBImage back = DecodeOurs(raster, p.w, p.h, p.bits, corrupted, interlaced);
      EXPECT_FALSE(corrupted);
      EXPECT_EQ(TopDown(back), TopDown(src));
    }
  }
}

TEST(GifCodec, EncoderBytesForTinyImages) {
  // 1-bit pixels use code size 2: clear 4, end 5, codes of 3 bits.
  std::string raster;
  LZWEncode(Indexed(2, 2, 1, [](int x, int y) { return x ^ y; }), false, raster);
  // Pixels 0 1 1 0: codes 6, 7 and 8 are assigned; assigning 8 reaches the limit, so the
  // last pixel and the end code take 4 bits.
  auto t = TraceCodes(raster);
  EXPECT_EQ(uint8_t(raster[0]), 2);
  EXPECT_EQ(t.codes, (std::vector<int>{4, 0, 1, 1, 0, 5}));
  EXPECT_EQ(t.widths, (std::vector<int>{3, 3, 3, 3, 4, 4}));
  EXPECT_EQ(raster, std::string("\x02\x03\x44\x02\x05\x00", 6)) << "bytes packed low bit first";

  raster.clear();
  LZWEncode(Indexed(5, 1, 4, [](int x, int) { return x; }), false, raster);
  EXPECT_EQ(uint8_t(raster[0]), 4);
  raster.clear();
  LZWEncode(Indexed(5, 1, 8, [](int x, int) { return x; }), false, raster);
  EXPECT_EQ(uint8_t(raster[0]), 8);
}

TEST(GifCodec, CodeWidthGrowsAndTableResetsAt4094) {
  std::mt19937 rng(11);
  TDIBImage src = Indexed(211, 97, 8, [&](int, int) { return int(rng() & 255); });
  std::string raster;
  LZWEncode(src, false, raster);
  auto t = TraceCodes(raster);
  ASSERT_GE(t.codes.size(), 5000u);
  int clears = 0;
  for (size_t i = 1; i < t.codes.size(); ++i) {
    if (t.codes[i] != 256) continue;
    ++clears;
    // Widths run 9, 10, 11, 12 before a reset, and the code after it is 9 bits again.
    EXPECT_EQ(t.widths[i], 12);
    ASSERT_LT(i + 1, t.codes.size());
    EXPECT_EQ(t.widths[i + 1], 9);
    // The code before the clear is the pending single pixel.
    EXPECT_LT(t.codes[i - 1], 256);
  }
  EXPECT_GE(clears, 2);
  std::vector<int> widthsSeen;
  for (int w : t.widths)
    if (widthsSeen.empty() || widthsSeen.back() != w) widthsSeen.push_back(w);
  EXPECT_EQ(std::vector<int>(widthsSeen.begin(), widthsSeen.begin() + 4), (std::vector<int>{9, 10, 11, 12}));
  // The last sub-block may be short, every other one is full.
  size_t p = 1;
  std::vector<int> blocks;
  while (raster[p]) blocks.push_back(uint8_t(raster[p])), p += size_t(uint8_t(raster[p])) + 1;
  EXPECT_EQ(p + 1, raster.size());
  for (size_t i = 0; i + 1 < blocks.size(); ++i) EXPECT_EQ(blocks[i], 255);
}

TEST(GifCodec, TruncatedRasterMarksCorruptedAndKeepsDecodedRows) {
  TDIBImage src = Indexed(40, 30, 8, [](int x, int y) { return (x * 3 + y * 5) % 256; });
  std::string raster;
  LZWEncode(src, false, raster);
  for (size_t cut = 0; cut + 3 < raster.size(); ++cut) {
    bool corrupted;
    TDIBImage back = DecodeOurs(raster.substr(0, cut), 40, 30, 8, corrupted);
    EXPECT_TRUE(corrupted) << cut;
  }
  {
    // Only the end code's byte and the terminator missing: every pixel is there.
    bool corrupted;
    TDIBImage back = DecodeOurs(raster.substr(0, raster.size() - 2), 40, 30, 8, corrupted);
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(back.Bits, src.Bits);
  }
  // Half the data gives the top rows right and the rest index 0.
  bool corrupted;
  TDIBImage back = DecodeOurs(raster.substr(0, raster.size() / 2), 40, 30, 8, corrupted);
  EXPECT_EQ(back.Index(5, 0), src.Index(5, 0));
  EXPECT_EQ(back.Index(39, 29), 0);
}

TEST(GifCodec, DamagedCodeStreamsEndAsCorrupted) {
  bool corrupted;
  // Minimum code size 12 is clamped to 9; the first code that is not a clear stops decoding.
  std::string r = RasterFromCodes(12, {{512, 10}, {7, 10}, {7, 10}, {513, 10}});
  TDIBImage d = DecodeOurs(r, 4, 1, 8, corrupted);
  EXPECT_TRUE(corrupted);
  EXPECT_THROW(
      {
        TDIBImage e;
        e.Allocate(4, 1, 8);
        bool c = false;
        LZWDecode(reinterpret_cast<const uint8_t*>(r.data()), r.size(), e, false, 8, c, false);
      },
      EInvalidGraphicOperation);

  // A code that names its own entry builds a chain that loops; it must end, not hang.
  r = RasterFromCodes(2, {{4, 3}, {0, 3}, {7, 3}, {7, 4}, {7, 4}, {8, 4}, {8, 4}, {5, 4}});
  d = DecodeOurs(r, 64, 64, 8, corrupted, false, 2);
  EXPECT_TRUE(corrupted);

  // Codes beyond the next free code and stray clears decode without reading out of bounds.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    std::string junk(1, char(2 + rng() % 8));
    size_t n = rng() % 600;
    for (size_t k = 0; k < n; ++k) junk += char(rng());
    d = DecodeOurs(junk, 1 + int(rng() % 50), 1 + int(rng() % 50), 8, corrupted, rng() & 1, 1 + int(rng() % 8));
  }
}

TEST(GifCodec, InterlacedRowOrder) {
  auto order = [](int h) {
    std::vector<int> rows;
    int pass = 0;
    for (int r = 0; r < h; r = NextInterlacedRow(r, pass, h)) rows.push_back(r);
    return rows;
  };
  EXPECT_EQ(order(1), (std::vector<int>{0}));
  EXPECT_EQ(order(5), (std::vector<int>{0, 4, 2, 1, 3}));
  EXPECT_EQ(order(9), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
  EXPECT_EQ(order(17), (std::vector<int>{0, 8, 16, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}));
}

TEST(GifCodec, BitmapFileLayout) {
  for (int w : {1, 2, 3}) {
    TDIBImage d = Indexed(w, 2, 8, [](int x, int y) { return x + y; });
    d.Palette = {0x00112233};
    std::string f = DIBToBMPFile(d, 128);
    uint32_t offset = uint8_t(f[10]) | uint8_t(f[11]) << 8;
    EXPECT_EQ(offset, 14u + 40u + 1024u);
    EXPECT_EQ(f.size(), offset + 4u * 2u) << "rows padded to 4 bytes";
    EXPECT_EQ(uint8_t(f[2]) | uint8_t(f[3]) << 8, int(f.size()));
    EXPECT_EQ(f.substr(54, 8), std::string("\x33\x22\x11\x00\x80\x80\x80\x80", 8)) << "unused entries filled";
    TDIBImage back = BMPFileToDIB(f);
    EXPECT_EQ(back.Bits, d.Bits);
  }
  EXPECT_EQ(DIBRowSize(1, 1), 4);
  EXPECT_EQ(DIBRowSize(33, 1), 8);
  EXPECT_EQ(DIBRowSize(9, 4), 8);
  EXPECT_EQ(DIBRowSize(5, 24), 16);
  EXPECT_THROW(BMPFileToDIB("BM"), EInvalidGraphic);
}

TEST(GifCodec, OversizedFramesAreRefused) {
  TDIBImage d;
  EXPECT_THROW(d.Allocate(65535, 65535, 8), EInvalidGraphicOperation);
  EXPECT_THROW(d.Allocate(70000, 1, 8), EInvalidGraphicOperation);
  EXPECT_NO_THROW(d.Allocate(794, 1123, 8));
}
