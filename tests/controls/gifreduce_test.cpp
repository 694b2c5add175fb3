#include "controls/gifreduce.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// 24-bit picture from a function giving $RRGGBB at (x, memory row).
TDIBImage TrueColor(int w, int h, const std::function<uint32_t(int, int)>& f) {
  TDIBImage d;
  d.Allocate(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = f(x, y);
      uint8_t* p = d.Row(y) + 3 * x;
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    }
  return d;
}

uint32_t Rgb(const TDIBImage& d, int x, int y) {
  const uint8_t* p = d.Row(y) + 3 * x;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t PaletteRgb(const TDIBImage& d, int index) { return d.Palette[size_t(index)] & 0xFFFFFF; }

// The histogram's choices, computed the slow way: recount from the first pixel after every
// overflow, as the reference behaviour does.
struct TReference {
  uint8_t rm = 0xFF, gm = 0xFF, bm = 0xFF;
  std::vector<uint32_t> palette;  // chosen colours in index order
};
TReference ReferenceHistogram(const TDIBImage& src, int limit) {
  TReference r;
  for (;;) {
    uint32_t mask = uint32_t(r.bm) | uint32_t(r.gm) << 8 | uint32_t(r.rm) << 16;
    std::vector<std::pair<uint32_t, int>> entries;
    std::map<uint32_t, size_t> where;
    bool ok = true;
    for (int y = 0; y < src.Height && ok; ++y)
      for (int x = 0; x < src.Width; ++x) {
        uint32_t c = Rgb(src, x, y) & mask;
        auto it = where.find(c);
        if (it != where.end()) {
          ++entries[it->second].second;
          continue;
        }
        if (entries.size() >= 2049) {
          ok = false;
          break;
        }
        where[c] = entries.size();
        entries.push_back({c, 1});
      }
    if (!ok) {
      if (r.rm < r.gm) r.gm = uint8_t(r.gm << 1);
      else if (r.rm > r.bm) r.rm = uint8_t(r.rm << 1);
      else r.bm = uint8_t(r.bm << 1);
      continue;
    }
    for (int i = 0; i < limit && i < int(entries.size()); ++i) {
      size_t best = 0;
      for (size_t e = 1; e < entries.size(); ++e)
        if (entries[e].second > entries[best].second) best = e;
      r.palette.push_back(entries[best].first);
      entries[best].second = 0;
    }
    return r;
  }
}

}  // namespace

TEST(ColorReduction, HistogramKeepsUpTo256ColoursExactly) {
  TDIBImage src = TrueColor(40, 20, [](int x, int y) { return uint32_t((x * 13 + y * 7) % 200) * 0x010305; });
  TDIBImage out = ReduceColors(src, crHistogram);
  ASSERT_EQ(out.BitCount, 8);
  std::set<uint32_t> used;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(PaletteRgb(out, out.Row(y)[x]), Rgb(src, x, y));
      used.insert(Rgb(src, x, y));
    }
  for (int i = int(used.size()); i < 256; ++i) EXPECT_EQ(PaletteRgb(out, i), 0x808080u) << i;
}

TEST(ColorReduction, HistogramOrdersByCountAndFirstSeenOnTies) {
  // Memory row 0 is scanned first: green is met before red, both twice; blue three times.
  TDIBImage src = TrueColor(7, 1, [](int x, int) {
    const uint32_t c[] = {0x00FF00, 0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF};
    return c[x];
  });
  TDIBImage out = ReduceColors(src, crHistogram);
  EXPECT_EQ(PaletteRgb(out, 0), 0x0000FFu);
  EXPECT_EQ(PaletteRgb(out, 1), 0x00FF00u);
  EXPECT_EQ(PaletteRgb(out, 2), 0xFF0000u);
  // With room for two colours, red is as far from blue as from green: the first one wins.
  TDIBImage two = ReduceColors(src, crHistogram, 2);
  EXPECT_EQ(two.Row(0)[1], 0);
  EXPECT_EQ(two.Row(0)[0], 1);
}

TEST(ColorReduction, HistogramMasksDropBlueFirstPast2049Colours) {
  auto distinct = [](int n) {
    return TrueColor(n, 1, [](int x, int) { return uint32_t(x % 64) << 16 | uint32_t(x / 64) << 8 | 0x80; });
  };
  THistogramInfo info;
  ReduceByHistogram(distinct(2049), 256, &info);
  EXPECT_EQ(info.RedMask, 0xFF);
  EXPECT_EQ(info.GreenMask, 0xFF);
  EXPECT_EQ(info.BlueMask, 0xFF);
  EXPECT_EQ(info.Colors, 2049);
  // Blue is constant, so dropping its low bit does not help; red goes next, then green.
  ReduceByHistogram(distinct(2050), 256, &info);
  EXPECT_EQ(info.BlueMask, 0xFE);
  EXPECT_EQ(info.RedMask, 0xFE);
  EXPECT_EQ(info.GreenMask, 0xFF);
}

TEST(ColorReduction, HistogramChoosesTheReferenceColoursOnManyColourPictures) {
  // Anti-aliased text on a page has thousands of colours; a gradient photo has more.
  const TDIBImage pictures[] = {
      TrueColor(300, 200, [](int x, int y) { return uint32_t(x * 255 / 299) << 16 | uint32_t(y * 255 / 199) << 8 | uint32_t((x + y) % 256); }),
      TrueColor(120, 90, [](int x, int y) { return (uint32_t(x * 7919 + y * 104729) * 2654435761u) >> 8; }),
  };
  for (const auto& src : pictures) {
    TReference ref = ReferenceHistogram(src, 256);
    THistogramInfo info;
    TDIBImage out = ReduceByHistogram(src, 256, &info);
    EXPECT_EQ(info.RedMask, ref.rm);
    EXPECT_EQ(info.GreenMask, ref.gm);
    EXPECT_EQ(info.BlueMask, ref.bm);
    for (size_t i = 0; i < ref.palette.size(); ++i) ASSERT_EQ(PaletteRgb(out, int(i)), ref.palette[i]) << i;
    // A pixel whose masked colour was chosen shows exactly that colour.
    uint32_t mask = uint32_t(ref.bm) | uint32_t(ref.gm) << 8 | uint32_t(ref.rm) << 16;
    std::set<uint32_t> chosen(ref.palette.begin(), ref.palette.end());
    for (int y = 0; y < src.Height; ++y)
      for (int x = 0; x < src.Width; ++x)
        if (chosen.count(Rgb(src, x, y) & mask)) {
          ASSERT_EQ(PaletteRgb(out, out.Row(y)[x]), Rgb(src, x, y) & mask);
        }
  }
}

TEST(ColorReduction, FixedPaletteMethods) {
  TDIBImage src = TrueColor(3, 2, [](int x, int y) {
    const uint32_t c[2][3] = {{0xFFFFFF, 0xFF0000, 0x000000}, {0x80FF40, 0x123456, 0x00FF00}};
    return c[y][x];
  });
  TDIBImage g = ReduceColors(src, crGrayscale);
  EXPECT_EQ(g.Row(0)[0], 255);
  EXPECT_EQ(g.Row(0)[1], 76);
  EXPECT_EQ(PaletteRgb(g, 100), 0x646464u);

  TDIBImage t = ReduceColors(src, crTrunc784);
  EXPECT_EQ(t.ImportantColors, 224u);
  EXPECT_EQ(t.Row(0)[0], 6 * 32 + 7 * 4 + 3);
  EXPECT_EQ(t.Row(0)[1], 6 * 32);
  EXPECT_EQ(PaletteRgb(t, 3 * 32 + 2 * 4 + 1), 0x804955u);
  EXPECT_EQ(t.Palette[230], 0x80808080u) << "every byte of the unused entries is 128";

  TDIBImage s = ReduceColors(src, crTrunc666);
  EXPECT_EQ(s.ImportantColors, 216u);
  EXPECT_EQ(s.Row(1)[0], 3 * 36 + 5 * 6 + 1);  // red 128 lies nearer 153 than 102
  EXPECT_EQ(PaletteRgb(s, 215), 0xFFFFFFu);
  EXPECT_EQ(s.Palette[216], 0x80808080u);

  TDIBImage tr = ReduceColors(src, crTriple);
  EXPECT_EQ(tr.Row(0)[0], 255 >> 2);               // (0 + 0) mod 3 = 0: red
  EXPECT_EQ(tr.Row(0)[1], 64 + 0);                 // green of pure red
  EXPECT_EQ(tr.Row(1)[0], 64 + (0xFF >> 2));       // (0 + 1) mod 3 = 1: green
  EXPECT_EQ(tr.Row(1)[1], 128 + (0x56 >> 2));      // blue
  EXPECT_EQ(PaletteRgb(tr, 64 + 10), 0x002800u);
  EXPECT_EQ(PaletteRgb(tr, 200), 0u);

  // Nearest levels take the lower one on a tie.
  EXPECT_EQ(NearestLevel4(42), 0);
  EXPECT_EQ(NearestLevel4(43), 1);
  EXPECT_EQ(NearestLevel7(64), 1);
}

TEST(ColorReduction, MedianCutGivesEveryPixelItsBox) {
  TDIBImage src = TrueColor(64, 64, [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x ^ y) * 4); });
  TDIBImage out = ReduceColors(src, crMedianCut);
  EXPECT_EQ(out.ImportantColors, 256u);
  // Pixels of one 4-bit cell share an index, and nearby colours give nearby palette entries.
  std::map<int, int> cellIndex;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t c = Rgb(src, x, y);
      int cell = int(((c >> 20) & 15) * 256 + ((c >> 12) & 15) * 16 + ((c >> 4) & 15));
      int idx = out.Row(y)[x];
      auto [it, added] = cellIndex.emplace(cell, idx);
      ASSERT_EQ(it->second, idx);
      uint32_t p = PaletteRgb(out, idx);
      for (int sh : {0, 8, 16}) EXPECT_LE(std::abs(int((p >> sh) & 255) - int((c >> sh) & 255)), 100);
    }
  std::set<int> indices;
  for (auto [cell, idx] : cellIndex) indices.insert(idx);
  EXPECT_EQ(indices.size(), 256u);

  // A single colour is one box; entries beyond it are zero.
  TDIBImage one = ReduceColors(TrueColor(5, 5, [](int, int) { return 0x204060; }), crMedianCut);
  EXPECT_EQ(one.Row(2)[2], 0);
  EXPECT_EQ(PaletteRgb(one, 0), 0x2F4F6Fu);
  EXPECT_EQ(PaletteRgb(one, 1), 0u);
}
