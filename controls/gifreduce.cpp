#include "controls/gifreduce.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

TColorReduction DefaultColorReduction = crHistogram;

namespace {

const uint8_t kLevels4[4] = {0, 85, 170, 255};
const uint8_t kLevels6[6] = {0, 51, 102, 153, 204, 255};
const uint8_t kLevels7[7] = {0, 43, 85, 128, 170, 213, 255};
const uint8_t kLevels8[8] = {0, 36, 73, 109, 146, 182, 219, 255};

struct TNearestTable {
  uint8_t Index[256];
  template <size_t N>
  explicit TNearestTable(const uint8_t (&levels)[N]) {
    for (int v = 0; v < 256; ++v) {
      int best = 0;
      for (int i = 1; i < int(N); ++i)
        if (std::abs(v - levels[i]) < std::abs(v - levels[best])) best = i;
      Index[v] = uint8_t(best);
    }
  }
};

const TNearestTable& Near4() { static const TNearestTable t(kLevels4); return t; }
const TNearestTable& Near6() { static const TNearestTable t(kLevels6); return t; }
const TNearestTable& Near7() { static const TNearestTable t(kLevels7); return t; }
const TNearestTable& Near8() { static const TNearestTable t(kLevels8); return t; }

uint32_t Quad(int r, int g, int b, int reserved = 0) {
  return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(reserved) << 24;
}

TDIBImage Target(const TDIBImage& src) {
  if (src.BitCount != 24) throw EInvalidGraphic("Bitmap image is not valid");
  TDIBImage dst;
  dst.Allocate(src.Width, src.Height, 8);
  dst.Palette.assign(256, 0);
  return dst;
}

// Calls f(x, memoryRow, pixel as $RRGGBB) for every pixel, memory rows first to last.
template <class F>
void ForEachPixel(const TDIBImage& src, F&& f) {
  for (int y = 0; y < src.Height; ++y) {
    const uint8_t* p = src.Row(y);
    for (int x = 0; x < src.Width; ++x, p += 3) f(x, y, uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
  }
}

// ---------------------------------------------------------------- histogram

constexpr int kHistEntries = 2049;
constexpr uint32_t kHistSlots = 8192;

// Masked colours in the order they are first met, with their pixel counts.
struct THistogram {
  struct Entry {
    uint32_t rgb;  // $RRGGBB, masked
    int count;
    uint8_t index;
  };
  std::vector<Entry> entries;
  std::vector<uint16_t> slots = std::vector<uint16_t>(kHistSlots, 0xFFFF);

  static uint32_t Hash(uint32_t c) { return (c * 2654435761u) >> 19; }
  // Entry number of the colour, adding it when new; -1 when it is new and the table full.
  int Find(uint32_t c, bool add) {
    uint32_t h = Hash(c);
    for (;;) {
      uint16_t e = slots[h];
      if (e == 0xFFFF) break;
      if (entries[e].rgb == c) return e;
      h = (h + 1) & (kHistSlots - 1);
    }
    if (!add || int(entries.size()) >= kHistEntries) return -1;
    slots[h] = uint16_t(entries.size());
    entries.push_back({c, 0, 0});
    return int(entries.size()) - 1;
  }
  // Applies coarser masks to the colours counted so far. Entries that become equal merge into
  // the first of them, so the order stays that of first appearance under the new masks.
  void Coarsen(uint32_t mask) {
    std::vector<Entry> old;
    old.swap(entries);
    std::fill(slots.begin(), slots.end(), 0xFFFF);
    for (const Entry& e : old) entries[size_t(Find(e.rgb & mask, true))].count += e.count;
  }
};

void NextMasks(uint8_t& rm, uint8_t& gm, uint8_t& bm) {
  if (rm < gm)
    gm = uint8_t(gm << 1);
  else if (rm > bm)
    rm = uint8_t(rm << 1);
  else
    bm = uint8_t(bm << 1);
}

uint32_t MaskOf(uint8_t rm, uint8_t gm, uint8_t bm) { return uint32_t(bm) | uint32_t(gm) << 8 | uint32_t(rm) << 16; }

}  // namespace

int NearestLevel4(uint8_t v) { return Near4().Index[v]; }
int NearestLevel6(uint8_t v) { return Near6().Index[v]; }
int NearestLevel7(uint8_t v) { return Near7().Index[v]; }
int NearestLevel8(uint8_t v) { return Near8().Index[v]; }

TDIBImage ReduceByHistogram(const TDIBImage& src, int colorLimit, THistogramInfo* info) {
  TDIBImage dst = Target(src);
  colorLimit = std::clamp(colorLimit, 1, 256);
  uint8_t rm = 0xFF, gm = 0xFF, bm = 0xFF;
  uint32_t mask = MaskOf(rm, gm, bm);
  THistogram hist;
  // Count the masked colours. When the table overflows, any count over the whole picture with
  // these masks would overflow too, so drop the next bit and carry on from the same pixel
  // with the colours seen so far merged under the new masks: the masks and the counts come
  // out as a recount from the first pixel would give them, in one pass.
  for (int y = 0; y < src.Height; ++y) {
    const uint8_t* p = src.Row(y);
    uint32_t lastColor = 0xFFFFFFFF;
    int lastEntry = -1;
    for (int x = 0; x < src.Width;) {
      uint32_t c = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16) & mask;
      if (c != lastColor) {
        lastEntry = hist.Find(c, true);
        if (lastEntry < 0) {
          NextMasks(rm, gm, bm);
          mask = MaskOf(rm, gm, bm);
          hist.Coarsen(mask);
          lastColor = 0xFFFFFFFF;
          continue;
        }
        lastColor = c;
      }
      ++hist.entries[size_t(lastEntry)].count;
      ++x;
      p += 3;
    }
  }
  if (info) *info = {rm, gm, bm, int(hist.entries.size())};

  auto& entries = hist.entries;
  int chosen = std::min<int>(colorLimit, int(entries.size()));
  // Largest count first; on equal counts the colour met first.
  std::vector<size_t> order(entries.size());
  for (size_t e = 0; e < order.size(); ++e) order[e] = e;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].count > entries[b].count; });
  for (int i = 0; i < chosen; ++i) {
    auto& e = entries[order[size_t(i)]];
    e.index = uint8_t(i);
    e.count = 0;
    dst.Palette[size_t(i)] = Quad(int(e.rgb >> 16), int((e.rgb >> 8) & 0xFF), int(e.rgb & 0xFF));
  }
  for (int i = chosen; i < 256; ++i) dst.Palette[size_t(i)] = Quad(128, 128, 128);
  for (auto& e : entries) {
    if (e.count == 0) continue;
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < colorLimit; ++i) {
      uint32_t q = dst.Palette[size_t(i)];
      long dr = long((q >> 16) & 0xFF) - long(e.rgb >> 16), dg = long((q >> 8) & 0xFF) - long((e.rgb >> 8) & 0xFF),
           db = long(q & 0xFF) - long(e.rgb & 0xFF);
      long d = dr * dr + dg * dg + db * db;
      if (bestDist < 0 || d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    e.index = uint8_t(best);
  }

  uint32_t lastColor = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
  for (int y = 0; y < src.Height; ++y) {
    const uint8_t* p = src.Row(y);
    uint8_t* o = dst.Row(y);
    for (int x = 0; x < src.Width; ++x, p += 3) {
      uint32_t c = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16) & mask;
      if (c != lastColor) {
        int e = hist.Find(c, false);
        lastIndex = e >= 0 ? entries[size_t(e)].index : 0;
        lastColor = c;
      }
      o[x] = lastIndex;
    }
  }
  return dst;
}

namespace {

// ---------------------------------------------------------------- median cut

struct TCell {
  int nib[3] = {};  // red, green, blue nibbles
  int index = 0;
  int count = 0;
};

struct TBox {
  int lower[3] = {0, 0, 0};
  int extent[3] = {255, 255, 255};
  std::vector<int> cells;  // cell numbers
  int64_t pixels = 0;
};

TDIBImage ReduceByMedianCut(const TDIBImage& src, int colors) {
  TDIBImage dst = Target(src);
  dst.ImportantColors = 256;
  std::vector<TCell> cells(4096);
  for (int i = 0; i < 4096; ++i) cells[size_t(i)].nib[0] = i >> 8, cells[size_t(i)].nib[1] = (i >> 4) & 15, cells[size_t(i)].nib[2] = i & 15;
  auto cellOf = [](uint32_t c) { return int(((c >> 20) & 15) * 256 + ((c >> 12) & 15) * 16 + ((c >> 4) & 15)); };
  ForEachPixel(src, [&](int, int, uint32_t c) { ++cells[size_t(cellOf(c))].count; });

  std::vector<TBox> boxes(1);
  for (int i = 0; i < 4096; ++i)
    if (cells[size_t(i)].count) boxes[0].cells.push_back(i);
  boxes[0].pixels = int64_t(src.Width) * src.Height;

  while (int(boxes.size()) < colors) {
    int bestBox = -1, bestChannel = 0, bestExtent = -1;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].cells.size() < 2) continue;
      for (int ch = 0; ch < 3; ++ch)
        if (boxes[b].extent[ch] > bestExtent) bestExtent = boxes[b].extent[ch], bestBox = int(b), bestChannel = ch;
    }
    if (bestBox < 0) break;
    TBox& box = boxes[size_t(bestBox)];
    std::stable_sort(box.cells.begin(), box.cells.end(),
                     [&](int a, int b) { return cells[size_t(a)].nib[bestChannel] < cells[size_t(b)].nib[bestChannel]; });
    int64_t half = box.pixels / 2;
    int64_t staying = cells[size_t(box.cells[0])].count;
    size_t keep = 1;
    while (keep + 1 < box.cells.size() && staying + cells[size_t(box.cells[keep])].count <= half) {
      staying += cells[size_t(box.cells[keep])].count;
      ++keep;
    }
    TBox moved;
    moved.cells.assign(box.cells.begin() + std::ptrdiff_t(keep), box.cells.end());
    box.cells.resize(keep);
    for (int ch = 0; ch < 3; ++ch) moved.lower[ch] = box.lower[ch], moved.extent[ch] = box.extent[ch];
    int upper = box.lower[bestChannel] + box.extent[bestChannel];
    moved.lower[bestChannel] = 16 * cells[size_t(moved.cells.front())].nib[bestChannel];
    moved.extent[bestChannel] = std::max(0, upper - moved.lower[bestChannel]);
    box.extent[bestChannel] = std::max(0, 16 * cells[size_t(box.cells.back())].nib[bestChannel] - box.lower[bestChannel]);
    box.pixels = staying;
    moved.pixels = 0;
    for (int c : moved.cells) moved.pixels += cells[size_t(c)].count;
    boxes.push_back(std::move(moved));
  }

  for (size_t b = 0; b < boxes.size(); ++b) {
    int sum[3] = {0, 0, 0};
    for (int c : boxes[b].cells) {
      cells[size_t(c)].index = int(b);
      for (int ch = 0; ch < 3; ++ch) sum[ch] += cells[size_t(c)].nib[ch];
    }
    int n = std::max<int>(1, int(boxes[b].cells.size()));
    int v[3];
    for (int ch = 0; ch < 3; ++ch) v[ch] = std::min(255, ((sum[ch] * 16) | 15) / n);
    if (v[0] <= 16 && v[1] <= 16 && v[2] <= 16) v[0] = v[1] = v[2] = 0;
    dst.Palette[b] = Quad(v[0], v[1], v[2]);
  }
  for (int y = 0; y < src.Height; ++y) {
    const uint8_t* p = src.Row(y);
    uint8_t* o = dst.Row(y);
    for (int x = 0; x < src.Width; ++x, p += 3)
      o[x] = uint8_t(cells[size_t((p[2] >> 4) * 256 + (p[1] >> 4) * 16 + (p[0] >> 4))].index);
  }
  return dst;
}

// ---------------------------------------------------------------- fixed palettes

template <class Palette, class Index>
TDIBImage ReduceByTable(const TDIBImage& src, uint32_t important, Palette&& palette, Index&& index) {
  TDIBImage dst = Target(src);
  dst.ImportantColors = important;
  for (int i = 0; i < 256; ++i) dst.Palette[size_t(i)] = palette(i);
  for (int y = 0; y < src.Height; ++y) {
    const uint8_t* p = src.Row(y);
    uint8_t* o = dst.Row(y);
    for (int x = 0; x < src.Width; ++x, p += 3) o[x] = uint8_t(index(x, y, p[2], p[1], p[0]));
  }
  return dst;
}

}  // namespace

TDIBImage ReduceColors(const TDIBImage& src, TColorReduction method, int colorLimit) {
  switch (method) {
    case crHistogram: return ReduceByHistogram(src, colorLimit);
    case crMedianCut: return ReduceByMedianCut(src, 256);
    case crTrunc784:
      return ReduceByTable(
          src, 224,
          [](int i) {
            return i < 224 ? Quad(kLevels7[i / 32], kLevels8[(i / 4) % 8], kLevels4[i % 4]) : Quad(128, 128, 128, 128);
          },
          [](int, int, int r, int g, int b) { return Near7().Index[r] * 32 + Near8().Index[g] * 4 + Near4().Index[b]; });
    case crTrunc666:
      return ReduceByTable(
          src, 216,
          [](int i) {
            return i < 216 ? Quad(kLevels6[i / 36], kLevels6[(i / 6) % 6], kLevels6[i % 6]) : Quad(128, 128, 128, 128);
          },
          [](int, int, int r, int g, int b) { return Near6().Index[r] * 36 + Near6().Index[g] * 6 + Near6().Index[b]; });
    case crTriple:
      return ReduceByTable(
          src, 0,
          [](int i) {
            if (i < 64) return Quad(4 * i, 0, 0);
            if (i < 128) return Quad(0, 4 * (i - 64), 0);
            if (i < 192) return Quad(0, 0, 4 * (i - 128));
            return Quad(0, 0, 0);
          },
          [](int x, int y, int r, int g, int b) {
            switch ((x + y) % 3) {
              case 0: return r >> 2;
              case 1: return (g >> 2) + 64;
              default: return (b >> 2) + 128;
            }
          });
    case crGrayscale:
      return ReduceByTable(
          src, 0, [](int i) { return Quad(i, i, i); },
          [](int, int, int r, int g, int b) { return (77 * r + 150 * g + 29 * b) >> 8; });
  }
  return ReduceByHistogram(src, colorLimit);
}
