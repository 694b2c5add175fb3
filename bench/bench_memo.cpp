// A memo of N megabytes stretching over as many pages as it needs, run by the engine into the page
// store: text of words in paragraphs of about 600 characters (in a detail band), then the same
// size as one paragraph (in the title band), then as a single word (cut to the line, the rest
// dropped); each word-wrapped, then auto-sized (one line per paragraph, the control as wide as the
// widest). Prints seconds, pages and the peak memory the case added; the target is a word-wrapped
// 10 MB memo within 2 s and 200 MB, and memory that grows no faster than the text (try 100).
// Each case runs in a child process of its own so its peak memory is its own.
//   bench_memo [megabytes ...]   (default 10)

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/forms/forms.h"
#include "bench/benchsupport.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

String makeText(size_t bytes, int kind) {
  static const char* words[] = {"invoice", "quill", "ledger", "balance", "payment", "customer", "total", "VAT"};
  String s;
  s.reserve(bytes + 16);
  if (kind == 2) {
    s.assign(bytes, 'x');
    return s;
  }
  size_t para = 0;
  for (int i = 0; s.size() < bytes; ++i) {
    s += words[(i * 7 + i / 5) % 8];
    para += 8;
    if (kind == 0 && para > 600) {
      s += "\r\n";
      para = 0;
    } else {
      s += ' ';
    }
  }
  return s;
}

void runCase(double megabytes, int kind, bool autoSize) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  String text = makeText(size_t(megabytes * 1024 * 1024), kind);
  auto* report = new TQuillRep(nullptr);
  report->SetUnits(TQRUnit::Native);
  report->Page()->SetPaperSize(TQRPaperSize::A4);
  report->ShowProgress = false;
  int records = 0;
  report->OnNeedData = [&records](TObject*, bool& more) { more = records++ == 0; };
  auto* band = new TQRBand(report);
  band->SetParent(report);
  band->SetBandType(kind == 1 ? rbTitle : rbDetail);
  band->Size()->SetUnits(TQRUnit::Native);
  band->Size()->SetHeight(60);
  auto* memo = new TQRMemo(report);
  memo->SetParent(band);
  memo->Size()->SetUnits(TQRUnit::Native);
  memo->Size()->SetWidth(1800);
  memo->Size()->SetHeight(50);
  memo->SetAutoStretch(true);
  memo->SetAutoSize(autoSize);
  memo->SetWordWrap(true);
  memo->SetParentFont(false);
  memo->Font()->SetName("Arial");
  memo->Font()->SetSize(9);
  long before = ProcStatusKiB("VmRSS:");
  Clock::time_point t = Clock::now();
  memo->Lines()->SetText(text);
  text = String();
  report->Prepare();
  double secs = seconds(t);
  int pages = report->QRPrinter ? report->QRPrinter->PageCount() : 0;
  long added = (ProcStatusKiB("VmHWM:") - before) / 1024;
  static const char* names[] = {"paragraphs", "one paragraph", "one word"};
  std::printf("%6.1f MB %-14s %-9s %7.2f s %6d pages  +%ld MB peak%s\n", megabytes, names[kind],
              autoSize ? "auto-size" : "wrapped", secs, pages, added,
              kind < 2 && !autoSize && megabytes <= 10 && (secs > 2 || added > 200) ? "  (over the 2 s / 200 MB target)" : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes.push_back(10);
  for (double mb : sizes)
    for (int kind = 0; kind < 6; ++kind) {
      pid_t pid = fork();
      if (pid == 0) {
        runCase(mb, kind % 3, kind >= 3);
        _exit(0);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("%6.1f MB case %d failed\n", mb, kind);
    }
  return 0;
}
