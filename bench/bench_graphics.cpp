// Draws a typical report page three ways and compares the times:
//   direct    - straight onto a 32-bit page bitmap's canvas;
//   metafile  - recorded into a metafile, then played back onto the page bitmap;
//   emf bytes - recorded, saved as ".emf" bytes, loaded again, then played back.
// The page: a frame, 60 lines of text in three fonts, 20 rules and one 200 x 100 bitmap.
// Target: recording plus playback within 1.5 times the direct drawing.
//   bench_graphics [iterations]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/graphics/metafile.h"

namespace {

const int kPageW = 794, kPageH = 1123;  // A4 at 96 pixels per inch

TBitmap* Logo() {
  static TBitmap* logo = [] {
    auto* b = new TBitmap();
    b->SetPixelFormat(pf24bit);
    b->SetSize(200, 100);
    for (int y = 0; y < 100; ++y) {
      auto* row = static_cast<uint8_t*>(b->ScanLine(y));
      for (int x = 0; x < 200; ++x) {
        row[3 * x] = uint8_t(x);
        row[3 * x + 1] = uint8_t(y * 2);
        row[3 * x + 2] = uint8_t(x + y);
      }
    }
    return b;
  }();
  return logo;
}

void DrawPage(TCanvas* c) {
  c->Brush()->SetColor(clWhite);
  c->FillRect({0, 0, kPageW, kPageH});
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(2);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(38, 38, kPageW - 38, kPageH - 38);
  c->Pen()->SetWidth(1);
  c->StretchDraw({kPageW - 250, 50, kPageW - 50, 150}, Logo());
  const char* fonts[3] = {"Arial", "Times New Roman", "Courier New"};
  char line[128];
  for (int i = 0; i < 60; ++i) {
    c->Font()->SetName(fonts[i % 3]);
    c->Font()->SetSize(i % 3 == 0 ? 10 : 9);
    c->Font()->SetStyle(i % 10 == 0 ? TFontStyles{fsBold} : TFontStyles{});
    int y = 170 + i * 15;
    std::snprintf(line, sizeof line, "%03d  Widget, blue, boxed by twelve", i + 1);
    c->TextOut(50, y, line);
    std::snprintf(line, sizeof line, "%d.%02d", 10 + i * 7, (i * 37) % 100);
    TRect r{kPageW - 200, y, kPageW - 50, y + 15};
    c->DrawText(line, r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  }
  for (int i = 0; i < 20; ++i) {
    int y = 168 + i * 45;
    c->MoveTo(45, y);
    c->LineTo(kPageW - 45, y);
  }
}

double Millis(const std::function<void()>& f, int iterations) {
  std::vector<double> t;
  for (int i = 0; i < iterations; ++i) {
    auto a = std::chrono::steady_clock::now();
    f();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  TBitmap page;
  page.SetPixelFormat(pf32bit);
  page.SetSize(kPageW, kPageH);
  DrawPage(page.Canvas());  // warm the font caches

  double direct = Millis([&] { DrawPage(page.Canvas()); page.ScanLine(0); }, iterations);

  TMetafile mf;
  double record = Millis([&] {
    mf.SetWidth(kPageW);
    mf.SetHeight(kPageH);
    TMetafileCanvas mc(&mf, nullptr);
    DrawPage(&mc);
  }, iterations);
  double play = Millis([&] { page.Canvas()->Draw(0, 0, &mf); page.ScanLine(0); }, iterations);

  String bytes;
  double viaBytes = Millis([&] {
    TMetafile rec;
    rec.SetWidth(kPageW);
    rec.SetHeight(kPageH);
    {
      TMetafileCanvas mc(&rec, nullptr);
      DrawPage(&mc);
    }
    TMemoryStream ms;
    rec.SaveToStream(ms);
    ms.SetPosition(0);
    TMetafile loaded;
    loaded.LoadFromStream(ms);
    page.Canvas()->Draw(0, 0, &loaded);
    page.ScanLine(0);
    bytes = ms.Bytes();
  }, iterations);

  double ratio = (record + play) / direct;
  std::printf("page %dx%d, %d iterations (medians)\n", kPageW, kPageH, iterations);
  std::printf("direct drawing          %8.3f ms\n", direct);
  std::printf("record into metafile    %8.3f ms\n", record);
  std::printf("play back               %8.3f ms\n", play);
  std::printf("record + play           %8.3f ms  (%.2fx direct; target <= 1.50x) %s\n", record + play, ratio,
              ratio <= 1.5 ? "ok" : "SLOW");
  std::printf("record, save, load, play %7.3f ms  (%.2fx direct), %zu bytes of EMF\n", viaBytes, viaBytes / direct,
              bytes.size());
  return 0;
}
