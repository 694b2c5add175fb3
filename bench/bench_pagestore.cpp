// Stores 1,000 recorded report pages in the page list with and without page compression,
// saves and reloads them as ".QRP", and sets zlib's deflate of the same page bytes beside it.
// Prints pages per second and bytes per page for each step.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/invoicepage.h"
#include "platform/graphics/metafile.h"
#include "platform/core/zstream.h"
#include "report/engine/pagestore.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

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
    pages.push_back(RecordInvoicePage(n, count));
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
