// GIF codec beside giflib on the same indexed pixels: a 100-page animation of A4 report pages
// at 96 dpi and a photo-like picture, encode and decode time and file size; and, apart, the
// colour reduction of one page.
#include <gif_lib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/gif.h"
#include "controls/giffile.h"
#include "controls/gifreduce.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& f, int repeat = 1) {
  double best = 1e30;
  for (int i = 0; i < repeat; ++i) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

struct TRgb {
  double r, g, b;
};

void Blend(uint8_t* p, TRgb ink, double coverage) {
  p[0] = uint8_t(std::lround(p[0] + (ink.b - p[0]) * coverage));
  p[1] = uint8_t(std::lround(p[1] + (ink.g - p[1]) * coverage));
  p[2] = uint8_t(std::lround(p[2] + (ink.r - p[2]) * coverage));
}

// A report page as a printed page export sees it: white paper, a shaded title band, table
// rules, and lines of anti-aliased text in black and a heading colour.
TDIBImage ReportPage(int seed) {
  const int w = 794, h = 1123;
  TDIBImage d;
  d.Allocate(w, h, 24);
  std::fill(d.Bits.begin(), d.Bits.end(), 255);
  auto px = [&](int x, int y) { return d.Row(h - 1 - y) + 3 * x; };
  std::mt19937 rng{uint32_t(seed)};
  // Title band: a light horizontal gradient.
  for (int y = 40; y < 110; ++y)
    for (int x = 40; x < w - 40; ++x) {
      double t = double(x - 40) / (w - 80);
      uint8_t* p = px(x, y);
      p[0] = uint8_t(255 - 40 * (1 - t)), p[1] = uint8_t(240 - 30 * (1 - t) + 15 * t), p[2] = uint8_t(200 + 55 * t);
    }
  // Table rules.
  for (int y = 150; y < h - 60; y += 22)
    for (int x = 40; x < w - 40; ++x) Blend(px(x, y), {128, 128, 128}, 1.0);
  // Text: glyphs of a few strokes with fractional edges.
  auto glyphs = [&](int x0, int y0, int x1, TRgb ink, int size) {
    for (int x = x0; x < x1;) {
      int word = 2 + int(rng() % 9);
      for (int c = 0; c < word && x < x1 - size; ++c, x += size * 2 / 3 + 1) {
        for (int s = 0; s < 3; ++s) {
          bool vertical = rng() & 1;
          double off = (rng() % 256) / 256.0;
          int a = int(rng() % unsigned(size / 2 + 1)), len = size / 2 + int(rng() % unsigned(size / 2));
          for (int k = 0; k < len; ++k) {
            int gx = vertical ? x + a : x + k * 2 / 3, gy = vertical ? y0 + k : y0 + a;
            if (gx + 1 >= w || gy + 1 >= h) continue;
            if (vertical) {
              Blend(px(gx, gy), ink, 1 - off);
              Blend(px(gx + 1, gy), ink, off);
            } else {
              Blend(px(gx, gy), ink, 1 - off);
              Blend(px(gx, gy + 1), ink, off);
            }
          }
        }
      }
      x += size;
    }
  };
  // A company logo: a small photograph with its thousands of colours.
  for (int y = 30; y < 130; ++y)
    for (int x = w - 200; x < w - 45; ++x) {
      double v = std::sin(x * 0.05 + seed) * std::cos(y * 0.07) + std::sin((x + y) * 0.02);
      uint8_t* p = px(x, y);
      p[0] = uint8_t(std::clamp(int(120 + 70 * v) + int(rng() % 9), 0, 255));
      p[1] = uint8_t(std::clamp(int(110 + 90 * std::sin(v + y * 0.03)) + int(rng() % 9), 0, 255));
      p[2] = uint8_t(std::clamp(int(160 + 80 * std::cos(v * 2 + x * 0.01)) + int(rng() % 9), 0, 255));
    }
  glyphs(60, 60, w - 220, {20, 40, 120}, 24);
  for (int y = 130; y < h - 80; y += 22) glyphs(48, y + 4, 48 + int(rng() % 700), {0, 0, 0}, 13);
  return d;
}

TDIBImage PhotoLike() {
  const int w = 1000, h = 1000;
  TDIBImage d;
  d.Allocate(w, h, 24);
  std::mt19937 rng(5);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = d.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      double v = std::sin(x * 0.011) * std::cos(y * 0.007) + std::sin((x + y) * 0.003);
      int n = int(rng() % 13) - 6;
      p[0] = uint8_t(std::clamp(int(120 + 60 * v) + n, 0, 255));
      p[1] = uint8_t(std::clamp(int(100 + 80 * std::sin(v + y * 0.002)) + n, 0, 255));
      p[2] = uint8_t(std::clamp(int(150 + 90 * std::cos(v * 2 + x * 0.001)) + n, 0, 255));
    }
  }
  return d;
}

// The histogram's mask search as first written: every overflow of the colour table starts
// the count again from the first pixel.
double ReduceRestartingSeconds(const TDIBImage& src) {
  return Seconds([&] {
    uint8_t rm = 0xFF, gm = 0xFF, bm = 0xFF;
    for (;;) {
      std::vector<uint32_t> entries;
      std::vector<uint16_t> slots(5191, 0xFFFF);
      bool ok = true;
      for (int y = 0; y < src.Height && ok; ++y) {
        const uint8_t* p = src.Row(y);
        for (int x = 0; x < src.Width; ++x, p += 3) {
          int b = p[0] & bm, g = p[1] & gm, r = p[2] & rm;
          uint32_t c = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
          int h = ((r + g) * (g + b) * (b + r)) % 5191;
          while (slots[size_t(h)] != 0xFFFF && entries[slots[size_t(h)]] != c) h = (h + 1) % 5191;
          if (slots[size_t(h)] != 0xFFFF) continue;
          if (entries.size() >= 2049) {
            ok = false;
            break;
          }
          slots[size_t(h)] = uint16_t(entries.size());
          entries.push_back(c);
        }
      }
      if (ok) break;
      if (rm < gm) gm = uint8_t(gm << 1);
      else if (rm > bm) rm = uint8_t(rm << 1);
      else bm = uint8_t(bm << 1);
    }
  });
}

// ---------------------------------------------------------------- ours

std::string EncodeOurs(const std::vector<TDIBImage>& frames) {
  TGIFFileData f;
  f.Version = frames.size() > 1 ? gv89a : gv87a;
  f.Looping = true;
  f.RepeatCount = 0;
  for (const auto& d : frames) {
    TGIFFrameData fr;
    fr.DelayTime = 5000;
    EncodeFrame(f, fr, d);
    UpdateGraphicControl(f, fr);
    f.Frames.push_back(std::move(fr));
  }
  return WriteGIFData(f);
}

size_t DecodeOurs(const std::string& bytes) {
  TGIFFileData f;
  ReadGIFData(bytes, f);
  size_t sum = 0;
  for (auto& fr : f.Frames) sum += DecodeFrame(fr).Bits[0];
  return sum + f.Frames.size();
}

// ---------------------------------------------------------------- giflib

int WriteFn(GifFileType* g, const GifByteType* buf, int n) {
  static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(buf), size_t(n));
  return n;
}

struct TReadState {
  const std::string* data;
  size_t pos;
};
int ReadFn(GifFileType* g, GifByteType* buf, int n) {
  auto* r = static_cast<TReadState*>(g->UserData);
  size_t k = std::min(size_t(n), r->data->size() - r->pos);
  std::memcpy(buf, r->data->data() + r->pos, k);
  r->pos += k;
  return int(k);
}

ColorMapObject* Map(const TDIBImage& d) {
  GifColorType c[256];
  for (int i = 0; i < 256; ++i) {
    uint32_t q = i < int(d.Palette.size()) ? d.Palette[size_t(i)] : 0;
    c[i] = {GifByteType(q >> 16), GifByteType(q >> 8), GifByteType(q)};
  }
  return GifMakeMapObject(256, c);
}

// The same layout as ours: global table from the first frame, local tables after it, a loop
// block and a delay on every frame. Rows go in top-down as giflib wants them.
std::string EncodeGiflib(const std::vector<TDIBImage>& frames, const std::vector<std::vector<uint8_t>>& rows) {
  std::string out;
  int err;
  GifFileType* g = EGifOpen(&out, WriteFn, &err);
  g->SWidth = frames[0].Width;
  g->SHeight = frames[0].Height;
  g->SColorResolution = 8;
  g->SColorMap = Map(frames[0]);
  for (size_t i = 0; i < frames.size(); ++i) {
    SavedImage* s = GifMakeSavedImage(g, nullptr);
    s->ImageDesc.Width = frames[i].Width;
    s->ImageDesc.Height = frames[i].Height;
    s->ImageDesc.ColorMap = i ? Map(frames[i]) : nullptr;
    s->RasterBits = static_cast<GifByteType*>(malloc(rows[i].size()));
    std::memcpy(s->RasterBits, rows[i].data(), rows[i].size());
    if (i == 0 && frames.size() > 1) {
      GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                           (GifByteType*)"NETSCAPE2.0");
      GifByteType sub[3] = {1, 0, 0};
      GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, sub);
    }
    GraphicsControlBlock gcb{0, false, 500, -1};
    EGifGCBToSavedExtension(&gcb, g, int(i));
  }
  EGifSetGifVersion(g, true);
  EGifSpew(g);
  return out;
}

size_t DecodeGiflib(const std::string& bytes) {
  TReadState r{&bytes, 0};
  int err;
  GifFileType* g = DGifOpen(&r, ReadFn, &err);
  DGifSlurp(g);
  size_t sum = size_t(g->ImageCount);
  for (int i = 0; i < g->ImageCount; ++i) sum += g->SavedImages[i].RasterBits[0];
  DGifCloseFile(g, &err);
  return sum;
}

std::vector<uint8_t> TopDownRows(const TDIBImage& d) {
  std::vector<uint8_t> v(size_t(d.Width) * size_t(d.Height));
  for (int y = 0; y < d.Height; ++y) std::memcpy(&v[size_t(y) * size_t(d.Width)], d.Row(d.Height - 1 - y), size_t(d.Width));
  return v;
}

void Compare(const char* name, const std::vector<TDIBImage>& frames) {
  std::vector<std::vector<uint8_t>> rows;
  for (const auto& f : frames) rows.push_back(TopDownRows(f));
  std::string ours, theirs;
  double encOurs = Seconds([&] { ours = EncodeOurs(frames); }, 3);
  double encGiflib = Seconds([&] { theirs = EncodeGiflib(frames, rows); }, 3);
  volatile size_t sink = 0;
  double decOurs = Seconds([&] { sink = sink + DecodeOurs(ours); }, 3);
  double decGiflib = Seconds([&] { sink = sink + DecodeGiflib(theirs); }, 3);
  std::printf("%-30s encode %8.3f s (giflib %8.3f s, x%.2f)  decode %8.3f s (giflib %8.3f s, x%.2f)\n", name, encOurs,
              encGiflib, encOurs / encGiflib, decOurs, decGiflib, decOurs / decGiflib);
  std::printf("%-30s size %10zu bytes (giflib %10zu bytes, %+.2f %%)\n", "", ours.size(), theirs.size(),
              100.0 * (double(ours.size()) - double(theirs.size())) / double(theirs.size()));
}

// The page export as the application runs it: 32-bit page bitmaps into a picture, saved.
void PictureExport(const std::vector<TDIBImage>& pages) {
  std::vector<std::unique_ptr<TBitmap>> bitmaps;
  for (const auto& d : pages) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(d.Width, d.Height);
    for (int y = 0; y < d.Height; ++y) {
      const uint8_t* s = d.Row(d.Height - 1 - y);
      auto* o = static_cast<uint8_t*>(b->ScanLine(y));
      for (int x = 0; x < d.Width; ++x, s += 3, o += 4) o[0] = s[0], o[1] = s[1], o[2] = s[2], o[3] = 0;
    }
    bitmaps.push_back(std::move(b));
  }
  std::string bytes;
  double save = Seconds([&] {
    TGIFImage g;
    for (int i = 0; i < 5; ++i) g.Comment()->Add("line");
    g.SetBackgroundColor(clWhite);
    g.SetTransparent(false);
    g.SetLooping(true);
    g.SetRepeatCount(0);
    for (auto& b : bitmaps) g.Frames(g.AddFrame(b.get()))->SetDelayTime(5000);
    TMemoryStream ms;
    g.SaveToStream(ms);
    bytes = ms.Bytes();
  });
  double load = Seconds([&] {
    TGIFImage g;
    TMemoryStream ms(bytes);
    g.LoadFromStream(ms);
    for (int i = 0; i < g.Count(); ++i) g.Frames(i)->Bitmap();
  });
  std::printf("%-30s save %8.3f s (%zu pages: reduction, encoding, file)  load and decode %8.3f s  size %zu bytes\n",
              "picture class, true colour", save, pages.size(), load, bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 100;
  std::printf("Preparing %d report pages of 794 x 1123 and a 1000 x 1000 photo-like picture...\n", pages);
  std::vector<TDIBImage> truePages;
  for (int i = 0; i < std::min(pages, 8); ++i) truePages.push_back(ReportPage(i + 1));
  std::vector<TDIBImage> indexed;
  for (int i = 0; i < pages; ++i) indexed.push_back(ReduceColors(truePages[size_t(i) % truePages.size()], crHistogram));

  Compare("report pages (animation)", indexed);
  Compare("photo-like picture", {ReduceColors(PhotoLike(), crHistogram)});
  std::vector<TDIBImage> exportPages;
  for (int i = 0; i < std::min(pages, 10); ++i) exportPages.push_back(truePages[size_t(i) % truePages.size()]);
  PictureExport(exportPages);

  std::printf("\nColour reduction of one page (histogram, as the page export does):\n");
  THistogramInfo info;
  double reduce = Seconds([&] { ReduceByHistogram(truePages[0], 256, &info); }, 5);
  double encodeOne = Seconds([&] { EncodeOurs({indexed[0]}); }, 5);
  std::printf("  reduce %8.4f s  (masks R %02X G %02X B %02X, %d colours)   encode of that page %8.4f s\n", reduce,
              info.RedMask, info.GreenMask, info.BlueMask, info.Colors, encodeOne);
  std::printf("  the same masks found by recounting from the first pixel after each overflow: %8.4f s\n",
              ReduceRestartingSeconds(truePages[0]));
  TDIBImage photo = PhotoLike();
  double reducePhoto = Seconds([&] { ReduceByHistogram(photo, 256, &info); }, 3);
  std::printf("  photo-like: reduce %8.4f s  (masks R %02X G %02X B %02X, %d colours)\n", reducePhoto, info.RedMask,
              info.GreenMask, info.BlueMask, info.Colors);
  std::printf("  photo-like, recounting from the first pixel: %8.4f s\n", ReduceRestartingSeconds(photo));
  return 0;
}
