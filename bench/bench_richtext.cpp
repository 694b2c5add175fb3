// Reads and writes a 200 KB RTF letter, and renders it page by page into A4 metafile pages.
// Prints MB/s for reading and writing and pages per second for rendering (measure-only too).
// Rendering is rated by the processor time of its thread, the median of several rounds (the
// wall rate beside it): on a shared machine the wall clock mostly says how long the thread
// waited for a processor.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/richtext.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/richrender.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Paragraphs of mixed fonts, sizes, styles, colours and alignments, with accented words.
TRichDocument letter(size_t targetBytes) {
  const char* words[] = {"invoice", "payment", "crème", "brûlée", "Zürich", "delivery", "12,50 €", "quantity",
                         "customer", "overdue", "statement", "a", "of", "the", "and", "Ωμέγα", "terms"};
  TRichDocument d;
  d.Paragraphs.clear();
  unsigned seed = 1;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  while (WriteRtf(d).size() < targetBytes) {
    for (int k = 0; k < 50; ++k) {
      TRichParagraph p;
      p.Format.Alignment = TRichAlignment(next() % 4);
      if (next() % 4 == 0) p.Format = {raLeft, 720, 0, -360};
      int runs = 1 + int(next() % 5);
      for (int r = 0; r < runs; ++r) {
        TRichRun run;
        run.Format.FontName = r % 2 ? "Times New Roman" : "Arial";
        run.Format.HalfPoints = 18 + 2 * int(next() % 5);
        run.Format.Bold = next() % 3 == 0;
        run.Format.Italic = next() % 4 == 0;
        run.Format.Underline = next() % 9 == 0;
        if (next() % 6 == 0) run.Format.Color = 0x0000C0;
        int n = 4 + int(next() % 20);
        for (int w = 0; w < n; ++w) {
          run.Text += words[next() % 17];
          run.Text += next() % 25 == 0 ? "\t" : " ";
        }
        p.Runs.push_back(run);
      }
      d.Paragraphs.push_back(p);
    }
  }
  d.Normalize();
  return d;
}

}  // namespace

int main() {
  TRichDocument doc = letter(200 * 1024);
  const String rtf = WriteRtf(doc);
  const double mb = double(rtf.size()) / (1024.0 * 1024.0);
  std::printf("document: %zu bytes of RTF, %d characters, %zu paragraphs\n", rtf.size(), doc.Length(),
              doc.Paragraphs.size());

  const int rounds = 50;
  auto t = Clock::now();
  size_t check = 0;
  for (int i = 0; i < rounds; ++i) check += ReadRtf(rtf).Paragraphs.size();
  double read = seconds(t);
  std::printf("read:   %8.1f MB/s (target >= 50)\n", mb * rounds / read);

  t = Clock::now();
  for (int i = 0; i < rounds; ++i) check += WriteRtf(doc).size();
  double write = seconds(t);
  std::printf("write:  %8.1f MB/s\n", mb * rounds / write);

  // A4 at 96 pixels per inch with 2 cm margins.
  const TRect body = Rect(76, 76, 794 - 76, 1123 - 76);
  int pages = 0;
  std::vector<double> cpu, wall;
  for (int round = 0; round < 7; ++round) {
    pages = 0;
    t = Clock::now();
    double c0 = threadSeconds();
    for (int pos = 0; pos < doc.Length();) {
      TMetafile mf;
      mf.SetMMWidth(21000);
      mf.SetMMHeight(29700);
      TMetafileCanvas c(&mf, nullptr);
      pos = RenderRichText(c, doc, pos, body).NextChar;
      ++pages;
    }
    cpu.push_back(threadSeconds() - c0);
    wall.push_back(seconds(t));
  }
  std::sort(cpu.begin(), cpu.end());
  std::sort(wall.begin(), wall.end());
  std::printf("render: %8.1f pages/s of processor time (%.1f-%.1f), %.1f pages/s of wall time, onto metafile pages "
              "(%d pages; target >= 100 of processor time)\n",
              pages / cpu[cpu.size() / 2], pages / cpu.back(), pages / cpu.front(), pages / wall[wall.size() / 2],
              pages);

  TCanvas measure;
  int measured = 0;
  t = Clock::now();
  for (int pos = 0; pos < doc.Length(); ++measured) pos = RenderRichText(measure, doc, pos, body, false).NextChar;
  std::printf("measure:%8.1f pages/s\n", measured / seconds(t));
  return check == 0;
}
