// Memos of N megabytes, each case in a child process of its own so its peak memory is its own.
//
//   run       run by the engine into the page store, stretching over as many pages as it needs:
//             text of words in paragraphs of about 600 characters ended by CR LF (in a detail
//             band), the same as one entry of Lines whose lines end by CR alone or by LF alone
//             (LFs join, so that is one paragraph), the same size as one paragraph (in the title
//             band), and as a single word (cut to the line, the rest dropped); each word-wrapped,
//             then auto-sized (one line per paragraph, the control as wide as the widest). Prints
//             seconds, pages and the peak memory the case added; the target is a word-wrapped
//             10 MB memo within 2 s and 200 MB, and memory that grows no faster than the text.
//   designer  a memo in the designer window, set in code and read from a report file: opened
//             (or set) and painted, repainted, dragged a step by the keyboard, then previewed:
//             the preview window's appearance and its first page. Shapes: one paragraph in a
//             stretching, word-wrapped memo of the title band, auto-sized and not, and with word
//             wrap off; paragraphs of about 600 characters; one entry whose lines end by CR or
//             by LF alone; and a label whose caption is the one paragraph, word-wrapped and
//             auto-sized, then word-wrapped in its box. Target, at every size: a repaint or drag step
//             under 50 ms, the preview window at once and its first page within 1 s, memory bounded
//             by the text's size.
//
//   bench_memo [run] [designer] [megabytes ...]   (default: both, 10 30 100)
//   QM_BENCH_SHAPE=name runs the designer shapes whose name starts with it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "bench/designerwindow.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designersettings.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"
#include "report/runtime/designreport.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

String folder;

enum class TextKind { Paragraphs, CROnly, LFOnly, OneParagraph, OneWord };

// Words in paragraphs of about 600 characters ended by CR LF, CR or LF, or all in one paragraph,
// or one word of x.
String makeText(size_t bytes, TextKind kind) {
  static const char* words[] = {"invoice", "quill", "ledger", "balance", "payment", "customer", "total", "VAT"};
  String s;
  s.reserve(bytes + 16);
  if (kind == TextKind::OneWord) {
    s.assign(bytes, 'x');
    return s;
  }
  const char* eol = kind == TextKind::Paragraphs ? "\r\n" : kind == TextKind::CROnly ? "\r" : "\n";
  size_t para = 0;
  for (int i = 0; s.size() < bytes; ++i) {
    s += words[(i * 7 + i / 5) % 8];
    para += 8;
    if (kind != TextKind::OneParagraph && para > 600) {
      s += eol;
      para = 0;
    } else {
      s += ' ';
    }
  }
  return s;
}

// CR LF text goes in as lines, the others as one entry of Lines (as a data field or a stored
// list item can hold them).
void setMemoText(TQRCustomLabel* memo, const String& text, TextKind kind) {
  if (memo->GetCaptionBased()) {
    memo->SetText(text);
  } else if (kind == TextKind::Paragraphs) {
    memo->Lines()->SetText(text);
  } else {
    memo->Lines()->Clear();
    memo->Lines()->Add(text);
  }
}

const char* kindName(TextKind k) {
  static const char* names[] = {"paragraphs", "CR only", "LF only", "one paragraph", "one word"};
  return names[int(k)];
}

// Starts the peak memory (VmHWM) afresh at the present use, so that a step's peak is its own.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void inChild(const std::function<void()>& run) {
  RunInChild(
      [] {
        Application->Initialize();
        SetDesignerSettingsFolders(folder, folder);
      },
      run);
}

// ---------------------------------------------------------------- the engine's run

void runCase(double megabytes, TextKind kind, bool autoSize) {
  String text = makeText(size_t(megabytes * 1024 * 1024), kind);
  auto* report = new TQuillRep(nullptr);
  report->SetUnits(TQRUnit::Native);
  report->Page()->SetPaperSize(TQRPaperSize::A4);
  report->ShowProgress = false;
  int records = 0;
  report->OnNeedData = [&records](TObject*, bool& more) { more = records++ == 0; };
  auto* band = new TQRBand(report);
  band->SetParent(report);
  band->SetBandType(kind == TextKind::OneParagraph ? rbTitle : rbDetail);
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
  resetPeak();
  long before = ProcStatusKiB("VmRSS:");
  Clock::time_point t = Clock::now();
  setMemoText(memo, text, kind);
  text = String();
  report->Prepare();
  double secs = ms(t) / 1000;
  int pages = report->QRPrinter ? report->QRPrinter->PageCount() : 0;
  long added = (ProcStatusKiB("VmHWM:") - before) / 1024;
  const bool targeted = kind != TextKind::OneWord && !autoSize && megabytes <= 10;
  std::printf("run      %6.1f MB %-14s %-9s %7.2f s %6d pages  +%ld MB peak%s\n", megabytes, kindName(kind),
              autoSize ? "auto-size" : "wrapped", secs, pages, added,
              targeted && (secs > 2 || added > 200) ? "  (over the 2 s / 200 MB target)" : "");
}

// ---------------------------------------------------------------- the designer and its preview

struct TDesignShape {
  const char* name;
  TextKind kind;
  bool autoSize, wordWrap;
  // A label with the text as its caption, not a memo.
  bool label = false;
};
const TDesignShape designShapes[] = {
    {"one paragraph, auto-sized", TextKind::OneParagraph, true, true},
    {"one paragraph, wrapped", TextKind::OneParagraph, false, true},
    {"one paragraph, no wrap", TextKind::OneParagraph, false, false},
    {"paragraphs, auto-sized", TextKind::Paragraphs, true, true},
    {"paragraphs, wrapped", TextKind::Paragraphs, false, true},
    {"LF only, wrapped", TextKind::LFOnly, false, true},
    {"CR only, wrapped", TextKind::CROnly, false, true},
    {"LF only, auto-sized", TextKind::LFOnly, true, true},
    {"label, auto-sized", TextKind::OneParagraph, true, true, true},
    {"label, wrapped", TextKind::OneParagraph, false, true, true},
};

TQRCustomLabel* placeMemo(TReportDesignerForm* w, const TDesignShape& shape) {
  TQRepDesigner* d = w->QRepDesigner1;
  TQRBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 200);
  TQRCustomLabel* memo = shape.label ? static_cast<TQRCustomLabel*>(d->CtrlFactory()->AddLabel(band, 10, 10))
                                     : d->CtrlFactory()->AddMemo(band, 10, 10);
  memo->SetBounds(10, 10, 400, 150);
  memo->SetAutoStretch(true);
  memo->SetWordWrap(shape.wordWrap);
  memo->SetAutoSize(shape.autoSize);
  return memo;
}

void designerCase(double megabytes, const TDesignShape& shape, bool fromFile) {
  const String file = folder + "Memo.QR2";
  String text = makeText(size_t(megabytes * 1024 * 1024), shape.kind);
  if (fromFile) {
    TReportDesignerForm* w = OpenDesignerWindow("");
    TQRCustomLabel* memo = placeMemo(w, shape);
    setMemoText(memo, text, shape.kind);
    text = String();
    w->QRepDesigner1->SaveReportFile(file);
    w->QRepDesigner1->SetModified(false);
    w->Free();
  }
  resetPeak();
  long before = ProcStatusKiB("VmRSS:");
  TReportDesignerForm* w = nullptr;
  TQRCustomLabel* memo = nullptr;
  Clock::time_point t;
  if (fromFile) {
    t = Clock::now();
    w = OpenDesignerWindow(file);
    for (int i = 0; i < w->ComponentCount() && !memo; ++i)
      memo = shape.label ? static_cast<TQRCustomLabel*>(DynamicAs<TQRLabel>(w->Components(i)))
                         : DynamicAs<TQRMemo>(w->Components(i));
  } else {
    w = OpenDesignerWindow("");
    memo = placeMemo(w, shape);
    w->Repaint();
    Application->ProcessMessages();
    resetPeak();
    before = ProcStatusKiB("VmRSS:");
    t = Clock::now();
    setMemoText(memo, text, shape.kind);
    // As the property is set after the lines: an empty memo sized to its text has no width.
    memo->SetAutoSize(shape.autoSize);
    w->Repaint();
    Application->ProcessMessages();
  }
  const double open = ms(t);
  if (!memo) {
    std::printf("designer %6.1f MB %-26s: memo not read back\n", megabytes, shape.name);
    return;
  }
  TQRepDesigner* d = w->QRepDesigner1;
  t = Clock::now();
  for (int i = 0; i < 10; ++i) {
    memo->Invalidate();
    memo->Repaint();
  }
  const double paint = ms(t) / 10;
  d->SelectControl(true, memo);
  TRuntimeComponentMover* frame = d->Mover();
  t = Clock::now();
  for (int i = 0; i < 10; ++i) {
    PressKey(frame, i % 2 ? VK_LEFT : VK_RIGHT, TShiftState{ssCtrl});
    Application->ProcessMessages();
  }
  const double drag = ms(t) / 10;
  const long designed = (ProcStatusKiB("VmHWM:") - before) / 1024;

  // The preview window is shown before the run starts, and the run lets window messages
  // through, so a timer sees when the window shows and when the first page is there.
  TDesignQuillReport* report = w->QuillReport;
  // Without data a run prints nothing unless it prints when empty (not stored by a file).
  report->SetPrintIfEmpty(true);
  double shown = -1, firstPage = -1;
  auto* watch = new TTimer(nullptr);
  watch->SetInterval(1);
  watch->OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount() && shown < 0; ++i)
      if (Screen->Forms(i)->ClassName() == "TQRStandardPreview" && Screen->Forms(i)->Visible()) shown = ms(t);
    if (firstPage < 0 && report->QRPrinter && report->QRPrinter->AvailablePages() >= 1) {
      firstPage = ms(t);
      // The rest of a long run is not waited for.
      report->Cancel();
    }
  };
  resetPeak();
  const long beforePreview = ProcStatusKiB("VmRSS:");
  t = Clock::now();
  report->DesignPreview(false);
  // A threaded run goes on after the call returns; the first page is what is asked for.
  while (firstPage < 0 && !report->Available) Application->ProcessMessages();
  if (firstPage < 0 && report->QRPrinter && report->QRPrinter->AvailablePages() >= 1) firstPage = ms(t);
  const long previewed = (ProcStatusKiB("VmHWM:") - beforePreview) / 1024;
  watch->Free();
  std::printf("designer %6.1f MB %-26s %-7s: open %8.1f ms, repaint %7.1f ms, drag step %7.1f ms, +%5ld MB peak; "
              "preview: window %8.1f ms, first page %8.1f ms, +%5ld MB peak%s%s\n",
              megabytes, shape.name, fromFile ? "file" : "in code", open, paint, drag, designed, shown, firstPage,
              previewed, report->LastRunError.empty() ? "" : "; run failed: ", report->LastRunError.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::vector<double> sizes;
  bool run = false, designer = false;
  for (int i = 1; i < argc; ++i) {
    const String a = argv[i];
    if (a == "run") run = true;
    else if (a == "designer") designer = true;
    else sizes.push_back(std::atof(argv[i]));
  }
  if (!run && !designer) run = designer = true;
  if (sizes.empty()) sizes = {10, 30, 100};
  const char* only = std::getenv("QM_BENCH_SHAPE");
  char folderName[] = "/tmp/qmmemoXXXXXX";
  folder = String(mkdtemp(folderName)) + "/";
  if (run)
    for (double mb : sizes)
      for (bool autoSize : {false, true})
        for (TextKind kind : {TextKind::Paragraphs, TextKind::CROnly, TextKind::LFOnly, TextKind::OneParagraph,
                              TextKind::OneWord})
          inChild([=] { runCase(mb, kind, autoSize); });
  if (designer)
    for (double mb : sizes)
      for (const TDesignShape& shape : designShapes) {
        if (only && String(shape.name).rfind(only, 0) != 0) continue;
        for (bool fromFile : {false, true}) inChild([=, &shape] { designerCase(mb, shape, fromFile); });
      }
  std::filesystem::remove_all(folder);
  return 0;
}
