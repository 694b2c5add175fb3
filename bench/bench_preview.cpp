// Opens a saved report of 2,000 invoice-like pages (compressed and plain) in the preview
// window at 1024 x 768 zoomed to the width, and times (a) the open command until page 1 is
// painted and (b) each switch to page 1000, 2000 and back to 1 until it is painted.
// Targets: (a) under 100 ms, (b) under 10 ms.
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/invoicepage.h"
#include "platform/core/sysutils.h"
#include "platform/forms/testdriver.h"
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrpreview.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void writeReport(const String& path, bool compression, int pages) {
  TQRStream stream(QRPageStreamMemoryLimit);
  TQRPageList list;
  list.SetStream(&stream);
  list.Compression = compression;
  for (int n = 1; n <= pages; ++n) {
    std::unique_ptr<TMetafile> page = RecordInvoicePage(n, pages);
    list.AddPage(page.get());
  }
  list.Finish();
  list.SaveToFile(path);
}

void run(const char* label, const String& path) {
  TQRPrinter printer;
  TQRStandardPreview* f = TQRStandardPreview::CreatePreview(nullptr, &printer);
  f->SetWindowState(wsNormal);
  f->SetBounds(0, 0, 1024, 768);
  f->Show();
  Application->ProcessMessages();
  f->ZoomToWidth->Click();
  TQRPreviewImage* image = f->QRPreview->PreviewImage();

  double open;
  {
    TUiScript ui;
    ui.AnswerFile(path);
    auto t = Clock::now();
    f->LoadReport->Click();  // the load repaints page 1 before it returns
    open = ms(t);
  }

  std::printf("%-11s open until page 1 painted: %7.2f ms (target < 100) zoom %d%%, %d pages, page %d shown: %s\n", label,
              open, f->QRPreview->Zoom(), printer.PageCount(), image->PageNumber(), image->HasPage() ? "yes" : "NO");
  for (int page : {1000, 2000, 1}) {
    auto t = Clock::now();
    f->QRPreview->SetPageNumber(page);  // fetches the page and repaints it at once
    double d = ms(t);
    std::printf("%-11s switch to page %4d until painted: %6.2f ms (target < 10)%s\n", label, page, d,
                image->PageNumber() == page && image->HasPage() ? "" : " NOT SHOWN");
  }
  f->QRPreview->SetQRPrinter(nullptr);
  f->Free();
  Application->ProcessMessages();
}

}  // namespace

int main() {
  Application->Initialize();
  const int pages = 2000;
  String dir = GetTempDir() + "qm_bench_preview";
  ForceDirectories(dir);
  String plain = dir + "/plain.QRP", packed = dir + "/compressed.QRP";
  auto t = Clock::now();
  writeReport(plain, false, pages);
  writeReport(packed, true, pages);
  std::printf("wrote two reports of %d pages in %.0f ms (plain %lld bytes, compressed %lld bytes)\n", pages, ms(t),
              (long long)FileSizeOf(plain), (long long)FileSizeOf(packed));
  run("plain", plain);
  run("compressed", packed);
  DeleteFile(plain);
  DeleteFile(packed);
  return 0;
}
