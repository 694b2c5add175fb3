// Stores 1,000 recorded report pages in the page list with and without page compression,
// saves and reloads them as ".QRP", and sets zlib's deflate of the same page bytes beside it.
// Prints pages per second and bytes per page for each step.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/graphics/metafile.h"
#include "platform/core/zstream.h"
#include "report/engine/pagestore.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// An invoice-like page at 96 pixels per inch: a letterhead, an address block, a framed table of
// item lines with amounts, totals and a footer.
std::unique_ptr<TMetafile> recordPage(int n, int pages) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetMMWidth(21000);
  mf->SetMMHeight(29700);
  {
    TMetafileCanvas c(mf.get(), nullptr, "Quillmere", "Invoice");
    c.Font()->SetName("Arial");
    c.Font()->SetSize(16);
    c.Font()->SetStyle({fsBold});
    c.TextOut(40, 40, "INVOICE");
    c.Font()->SetSize(9);
    c.Font()->SetStyle({});
    const char* address[] = {"Harbour Supplies Ltd", "14 Quay Street", "Port Elm", "VAT no. 0123 4567 89"};
    for (int i = 0; i < 4; ++i) c.TextOut(500, 40 + 16 * i, address[i]);
    c.TextOut(40, 120, "Customer no. " + IntToStr(1000 + n % 97));
    c.TextOut(40, 136, "Invoice no. " + IntToStr(20000 + n));
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(38, 180, 756, 900);
    c.MoveTo(38, 200);
    c.LineTo(756, 200);
    c.TextOut(44, 184, "Qty");
    c.TextOut(100, 184, "Description");
    c.TextOut(560, 184, "Price");
    c.TextOut(660, 184, "Amount");
    for (int row = 0; row < 40; ++row) {
      int y = 206 + row * 17;
      int qty = 1 + (n + row) % 9;
      double price = 2.5 + ((n * 7 + row * 13) % 400) / 4.0;
      c.TextOut(44, y, IntToStr(qty));
      c.TextOut(100, y, "Article " + IntToStr(100 + (n * 3 + row) % 500) + " standard quality, boxed");
      c.TextOut(560, y, FormatFloat("0.00", price));
      c.TextOut(660, y, FormatFloat("#,##0.00", qty * price));
    }
    c.MoveTo(560, 910);
    c.LineTo(756, 910);
    c.Font()->SetStyle({fsBold});
    c.TextOut(560, 916, "Total");
    c.TextOut(660, 916, FormatFloat("#,##0.00", 1234.5 + n));
    c.Font()->SetStyle({});
    c.TextOut(40, 1080, "Page " + IntToStr(n) + " of " + IntToStr(pages));
  }
  return mf;
}

struct Result {
  double addRate = 0, saveRate = 0, loadRate = 0, readRate = 0;
  double bytesPerPage = 0;
};

Result runStore(const std::vector<std::unique_ptr<TMetafile>>& pages, bool compression, const String& path) {
  Result r;
  const int count = int(pages.size());
  {
    TQRStream stream(QRPageStreamMemoryLimit);
    TQRPageList list;
    list.SetStream(&stream);
    list.Compression = compression;
    auto t = Clock::now();
    for (auto& p : pages) list.AddPage(p.get());
    list.Finish();
    r.addRate = count / seconds(t);
    t = Clock::now();
    list.SaveToFile(path);
    r.saveRate = count / seconds(t);
  }
  r.bytesPerPage = double(FileSizeOf(path) - QRPHeaderSize) / count;
  TQRPageList loaded;
  auto t = Clock::now();
  loaded.LoadFromFile(path);
  r.loadRate = count / seconds(t);
  t = Clock::now();
  for (int n = 1; n <= count; ++n) {
    std::unique_ptr<TMetafile> mf(loaded.GetPage(n));
    if (!mf || mf->Bytes() != pages[size_t(n - 1)]->Bytes()) {
      std::fprintf(stderr, "page %d did not read back\n", n);
      std::exit(1);
    }
  }
  r.readRate = count / seconds(t);
  return r;
}

}  // namespace

int main() {
  const int count = 1000;
  auto t = Clock::now();
  std::vector<std::unique_ptr<TMetafile>> pages;
  size_t raw = 0;
  for (int n = 1; n <= count; ++n) {
    pages.push_back(recordPage(n, count));
    raw += pages.back()->Bytes().size();
  }
  std::printf("recorded %d pages in %.2f s, %.0f bytes per page as metafiles\n", count, seconds(t),
              double(raw) / count);

  String dir = GetTempDir();
  Result plain = runStore(pages, false, dir + "bench_pagestore_plain.QRP");
  Result coded = runStore(pages, true, dir + "bench_pagestore_coded.QRP");
  DeleteFile(dir + "bench_pagestore_plain.QRP");
  DeleteFile(dir + "bench_pagestore_coded.QRP");

  // zlib at its default level, one stream per page like the page coder.
  t = Clock::now();
  std::vector<String> deflated;
  size_t deflatedBytes = 0;
  for (auto& p : pages) {
    TMemoryStream out;
    TCompressionStream z(TCompressionLevel::clDefault, out);
    z.WriteBuffer(p->Bytes().data(), int64_t(p->Bytes().size()));
    z.Finish();
    deflatedBytes += out.Bytes().size();
    deflated.push_back(out.Bytes());
  }
  double deflateRate = count / seconds(t);
  t = Clock::now();
  for (size_t i = 0; i < deflated.size(); ++i) {
    TMemoryStream in(deflated[i]);
    TDecompressionStream z(in);
    String back = z.ReadAll();
    if (back != pages[i]->Bytes()) {
      std::fprintf(stderr, "zlib page %zu did not read back\n", i + 1);
      return 1;
    }
  }
  double inflateRate = count / seconds(t);

  std::printf("%-22s %12s %12s %12s %12s %14s\n", "", "add p/s", "save p/s", "load p/s", "read p/s", "bytes/page");
  std::printf("%-22s %12.0f %12.0f %12.0f %12.0f %14.1f\n", "page list, plain", plain.addRate, plain.saveRate,
              plain.loadRate, plain.readRate, plain.bytesPerPage);
  std::printf("%-22s %12.0f %12.0f %12.0f %12.0f %14.1f\n", "page list, compressed", coded.addRate,
              coded.saveRate, coded.loadRate, coded.readRate, coded.bytesPerPage);
  std::printf("%-22s %12.0f %12s %12s %12.0f %14.1f\n", "zlib deflate (default)", deflateRate, "-", "-",
              inflateRate, double(deflatedBytes) / count);
  std::printf("(bytes/page of the page list include its 12-byte record, and 4 more when compressed)\n");
  return 0;
}
