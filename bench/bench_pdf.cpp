// Writes a 100-page PDF of A4 page images at 96 pixels per inch and, in the same run, the same
// pages as PNG files written by the toolkit; prints pages per second and bytes per page of each.
//   bench_pdf [pages]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/pdfwriter.h"
#include "platform/graphics/graphics.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// An invoice-like page: a heading, a framed table of 40 lines of text and rules.
void drawPage(TBitmap& page, int n) {
  page.SetPixelFormat(pf24bit);
  page.SetSize(794, 1123);
  TCanvas* c = page.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 794, 1123});
  c->Font()->SetName("Arial");
  c->Font()->SetSize(18);
  c->TextOut(60, 50, "Invoice " + IntToStr(1000 + n));
  c->Font()->SetSize(9);
  c->Rectangle(50, 150, 744, 1000);
  for (int i = 0; i < 40; ++i) {
    int y = 160 + i * 20;
    c->TextOut(60, y, "Widget model " + IntToStr(i) + "   " + IntToStr(i + 1) + " x 12.50");
    c->TextOut(620, y, FormatFloat("#,##0.00", (i + 1) * 12.5));
    c->MoveTo(50, y + 18);
    c->LineTo(744, y + 18);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 100;
  String dir = CreateTempFile("qmbenchpdf");
  DeleteFile(dir);
  ForceDirectories(dir);
  TBitmap page;

  auto t = Clock::now();
  auto pdf = std::make_unique<TPrintPDF1>(nullptr);
  pdf->FileName = dir + "/pages.pdf";
  pdf->PageWidth = 596;
  pdf->PageHeight = 842;
  pdf->BeginDoc();
  double drawTime = 0;
  for (int i = 0; i < pages; ++i) {
    auto d = Clock::now();
    drawPage(page, i);
    drawTime += seconds(d);
    if (i) pdf->NewPage();
    pdf->DrawImage(0, 0, &page);
  }
  pdf->EndDoc();
  double pdfTime = seconds(t) - drawTime;
  int64_t pdfBytes = FileSizeOf(pdf->FileName);

  int64_t pngBytes = 0;
  double pngTime = 0;
  for (int i = 0; i < pages; ++i) {
    drawPage(page, i);
    String f = dir + "/page" + IntToStr(i) + ".png";
    auto p = Clock::now();
    page.SaveToPngFile(f);
    pngTime += seconds(p);
    pngBytes += FileSizeOf(f);
    DeleteFile(f);
  }
  DeleteFile(pdf->FileName);
  ::rmdir(dir.c_str());

  std::printf("%d A4 pages at 96 dpi (drawing the pages not counted)\n", pages);
  std::printf("PDF writer: %8.1f pages/s %10.0f bytes/page\n", pages / pdfTime, double(pdfBytes) / pages);
  std::printf("PNG (Qt):   %8.1f pages/s %10.0f bytes/page\n", pages / pngTime, double(pngBytes) / pages);
  return 0;
}
