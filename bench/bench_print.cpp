// Prints 200 recorded report pages to the file printer (a PDF job) and draws the same pages on a
// page-sized bitmap, in one run. Prints pages per second for both and bytes per page of the PDF,
// then checks that the job's pages hold no image and that their text reads back.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/forms/printers.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrprinter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// An invoice-like report page drawn through the printer object's conversions (tenths of a
// millimetre): a title, an address block, a framed table of 40 item lines, totals, a footer.
void drawPage(TQRPrinter& p, int n, int pages) {
  TCanvas* c = p.Canvas();
  auto text = [&](double x, double y, const String& s) { c->TextOut(p.XPos(x), p.YPos(y), s); };
  c->Font()->SetName("Arial");
  c->Font()->SetSize(16);
  c->Font()->SetStyle({fsBold});
  text(100, 100, "INVOICE");
  c->Font()->SetSize(9);
  c->Font()->SetStyle({});
  const char* address[] = {"Harbour Supplies Ltd", "14 Quay Street", "Port Elm", "VAT no. 0123 4567 89"};
  for (int i = 0; i < 4; ++i) text(1330, 100 + 42 * i, address[i]);
  text(100, 320, "Customer no. " + IntToStr(1000 + n % 97));
  text(100, 362, "Invoice no. " + IntToStr(20000 + n));
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(p.XPos(100), p.YPos(480), p.XPos(2000), p.YPos(2380));
  c->MoveTo(p.XPos(100), p.YPos(530));
  c->LineTo(p.XPos(2000), p.YPos(530));
  text(116, 490, "Qty");
  text(265, 490, "Description");
  text(1480, 490, "Price");
  text(1745, 490, "Amount");
  for (int row = 0; row < 40; ++row) {
    double y = 545 + row * 45;
    int qty = 1 + (n + row) % 9;
    double price = 2.5 + ((n * 7 + row * 13) % 400) / 4.0;
    text(116, y, IntToStr(qty));
    text(265, y, "Article " + IntToStr(100 + (n * 3 + row) % 500) + " standard quality, boxed");
    text(1480, y, FormatFloat("0.00", price));
    text(1745, y, FormatFloat("#,##0.00", qty * price));
    if (row % 5 == 4) {
      c->Pen()->SetStyle(psDot);
      c->MoveTo(p.XPos(100), p.YPos(y + 42));
      c->LineTo(p.XPos(2000), p.YPos(y + 42));
      c->Pen()->SetStyle(psSolid);
    }
  }
  c->MoveTo(p.XPos(1480), p.YPos(2410));
  c->LineTo(p.XPos(2000), p.YPos(2410));
  c->Font()->SetStyle({fsBold});
  text(1480, 2425, "Total");
  text(1745, 2425, FormatFloat("#,##0.00", 1234.5 + n));
  c->Font()->SetStyle({});
  text(100, 2850, "Page " + IntToStr(n) + " of " + IntToStr(pages));
}

}  // namespace

int main() {
  const int count = 200;
  String dir = GetTempDir();
  String pdf = dir + "bench_print.pdf";
  TScopedPrinterDevices devices({NewFilePrinter("PDF", pdf)});

  // The run: 200 pages recorded into the page store.
  TQRPrinter printer;
  printer.SetPaperSize(TQRPaperSize::A4);
  printer.SetTitle("Invoices");
  auto t = Clock::now();
  printer.PrinterBeginDoc();
  for (int n = 1; n <= count; ++n) {
    printer.PrinterNewPage();
    drawPage(printer, n, count);
  }
  printer.PrinterEndDoc();
  std::printf("recorded %d report pages in %.2f s (%.0f pages/s)\n", count, seconds(t), count / seconds(t));

  // The stored pages to the file printer.
  t = Clock::now();
  printer.Print();
  double printSeconds = seconds(t);
  int64_t bytes = FileSizeOf(pdf);
  std::printf("file printer (PDF):  %7.1f pages/s  %8.0f bytes/page  (%.2f s, %lld bytes)\n", count / printSeconds,
              double(bytes) / count, printSeconds, static_cast<long long>(bytes));

  // The same pages on a bitmap at the screen's resolution.
  TBitmap bitmap;
  bitmap.SetWidth(794);
  bitmap.SetHeight(1123);
  t = Clock::now();
  for (int n = 1; n <= count; ++n) {
    std::unique_ptr<TMetafile> page(printer.GetPage(n));
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(Rect(0, 0, 794, 1123));
    bitmap.Canvas()->StretchDraw(Rect(0, 0, 794, 1123), page.get());
  }
  double bitmapSeconds = seconds(t);
  std::printf("bitmap (96 ppi):     %7.1f pages/s  (%.2f s)\n", count / bitmapSeconds, bitmapSeconds);

  // A text page holds no image and its text reads back.
  std::string images = shell("pdfimages -list '" + pdf + "' 2>&1 | tail -n +3");
  std::string page7 = shell("pdftotext -f 7 -l 7 '" + pdf + "' - 2>&1");
  bool noImages = images.empty();
  bool textReads = page7.find("INVOICE") != std::string::npos && page7.find("Page 7 of 200") != std::string::npos &&
                   page7.find("Article") != std::string::npos;
  std::printf("pdfimages -list: %s\n", noImages ? "no images" : images.c_str());
  std::printf("pdftotext page 7: %s\n", textReads ? "title, item lines and page number read back" : "MISSING TEXT");
  DeleteFile(pdf);
  return noImages && textReads ? 0 : 1;
}
