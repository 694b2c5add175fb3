// Exports a saved report of invoice-like pages (1,005 by default, as the unpaid-invoices report
// of a busy month) to one PDF the way the export after a preview does, page by page, and prints
// the time, the time per 1,000 pages and the peak memory of the process.
// Targets: 1,000 pages in under 10 s of the drawing thread's processor time (the wall time on a
// machine with processors to spare for the compressing threads beside it; on a loaded one the
// wall clock mostly measures the wait for a processor); peak memory under 200 MB whatever the
// page count.
//   bench_export [pages] [extension]   (".pdf" by default; ".pmk", ".bmp" ... export the same way)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "app/reportexport.h"
#include "bench/invoicepage.h"
#include "bench/benchsupport.h"
#include "platform/forms/forms.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrprinter.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
// The processor time of the whole process so far (all threads), in seconds: on a busy machine
// the wall clock says little.
double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The process's peak resident memory so far, in MB (VmHWM).
double peakMB() { return ProcStatusKiB("VmHWM:") / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  Application->Initialize();
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1005;
  String dir = GetTempDir() + "qm_bench_export";
  ForceDirectories(dir);
  String ext = argc > 2 ? argv[2] : ".pdf";
  String saved = dir + "/report.QRP", pdf = dir + "/report" + ext;

  {
    TQRStream stream(QRPageStreamMemoryLimit);
    TQRPageList list;
    list.SetStream(&stream);
    list.Compression = true;
    for (int n = 1; n <= pages; ++n) list.AddPage(RecordInvoicePage(n, pages).get());
    list.Finish();
    list.SaveToFile(saved);
  }
  TQRPrinter printer;
  printer.Load(saved);
  double before = peakMB();

  int shown = 0;
  auto t = Clock::now();
  double cpu = cpuSeconds(), mainCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  ExportReportPages(&printer, pdf, [&](int page, int count) {
    shown = page;
    (void)count;
    return true;
  });
  double elapsed = seconds(t);
  cpu = cpuSeconds() - cpu;
  mainCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpu;

  std::printf("%d pages to %s: %.2f s wall, %.2f s per 1,000 pages, %.0f pages/s\n", printer.PageCount(), ext.c_str(),
              elapsed, elapsed * 1000 / printer.PageCount(), printer.PageCount() / elapsed);
  std::printf("processor time: %.2f s in all threads, %.2f s in the drawing thread (%.2f s per 1,000 pages; target "
              "< 10)\n",
              cpu, mainCpu, mainCpu * 1000 / printer.PageCount());
  std::printf("peak memory: %.0f MB before the export, %.0f MB after (target < 200); file %lld bytes; progress "
              "reached page %d\n",
              before, peakMB(), (long long)FileSizeOf(pdf), shown);
  DeleteFile(saved);
  DeleteFile(pdf);
  return 0;
}
