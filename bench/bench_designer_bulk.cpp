// The designer under bulk input, each case in a child process of its own (its peak memory its own):
//   paste     N labels pasted from clipboard text onto a band of the designer window, with the
//             undo snapshot, their lines ended by line feeds, by carriage returns alone, or all on
//             one line, and N labels all at one place (target: linear; past the stated limit,
//             MaxPastedElements, refused at once whatever the line ends);
//   free      a form holding N child controls, on a panel or directly on the form, freed (linear
//             in N);
//   convert   a layout form of N labels converted into a report file, the labels in a band or
//             directly on the form beside the report (linear in N; more than the limit on one
//             parent refused at once);
//   memo      a report file with a memo (a short one, then 10, 30 and 100 MB) opened in the designer window, painted,
//             dragged by the keyboard, and previewed: the preview window's appearance and its
//             first page (target: like a short memo, under 50 ms a repaint or drag step; the
//             preview at once, its first page within 1 s). Shapes: paragraphs of about 600
//             characters in a detail band; one paragraph (words, no line breaks) in a stretching
//             memo of the title band, word-wrapped, then auto-sized.
//   load      a report file holding a memo of one 100 MB paragraph, and one of 40 bands of 5,000
//             labels, loaded as "Preview Existing Reports" and "Edit Report" load them: when the
//             first window (the loading window with Cancel, or a message) shows, when the report's
//             window stands, and the peak memory (target: a window within a second; a file past
//             the element limit refused at once, with a message naming it);
//   forms     layout forms of 1,000 panels of 200 labels, flat and nested 100 deep, and of 40
//             bands of 5,000 labels, converted (target: refused at once, before anything is made).
//   bench_designer_bulk [paste|free|convert|memo|load|forms ...]   (default all)
//   QM_BENCH_SHAPE picks the load shapes whose name holds it; QM_BENCH_SIZE one size, run in
//   this process (for a debugger: its peak memory then is not the case's own).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "bench/designerwindow.h"
#include "bench/benchsupport.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "report/designer/compmover.h"
#include "report/designer/convertform.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/designer/qrepdesigner.h"
#include "report/designer/runtimeeditor.h"
#include "report/engine/qrprinter.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/reportdialog.h"
#include "report/dialogs/registerdialogs.h"
#include "report/runtime/reportdialog.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }
// The processor time of the process so far, in milliseconds (on a loaded machine the wall time
// of a short case is mostly waiting).
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

String folder;

// Clipboard text of n labels named Pasted1..n, as a copy in the designer writes them, with the
// given line end; at one place: every label at the same left and top.
String labelsText(int n, const char* eol = "\n", bool onePlace = false) {
  String text;
  text.reserve(size_t(n) * 120);
  for (int i = 1; i <= n; ++i) {
    const String nl = eol;
    text += "object Pasted" + IntToStr(int64_t(i)) + ": TQRDesignLabel" + nl + "  Left = " +
            IntToStr(int64_t(onePlace ? 10 : i % 600)) + nl + "  Top = " + IntToStr(int64_t(onePlace ? 10 : i % 40)) +
            nl + "  Width = 40" + nl + "  Height = 17" + nl + "  Caption = 'Label " + IntToStr(int64_t(i)) + "'" +
            nl + "end" + nl;
  }
  return text;
}

// Message boxes answered OK, the last one's text kept in said.
THookRegistration answerMessages(String& said) {
  return AddDialogHook([&said](TDialogRequest& r) {
    if (r.Kind != dkMessage) return;
    said = r.Text;
    r.Result = mrOk;
    r.Answered = true;
  });
}

struct TPasteShape {
  const char* name;
  const char* eol;
  bool onePlace;
};
const TPasteShape pasteShapes[] = {
    {"lines", "\n", false}, {"CR only", "\r", false}, {"one line", " ", false}, {"one place", "\n", true}};

void pasteCase(int n, const TPasteShape& shape) {
  TReportDesignerForm* w = OpenDesignerWindow("");
  TQRepDesigner* d = w->QRepDesigner1;
  TQRBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbDetail, 60);
  Clipboard()->SetAsText(labelsText(n, shape.eol, shape.onePlace));
  d->SelectControl(true, band);
  String said;
  THookRegistration answer = answerMessages(said);
  auto t = Clock::now();
  d->PasteFromClipboard();
  double paste = ms(t);
  if (!said.empty()) {
    std::printf("paste %7d labels (%-9s) refused in %.1f ms: %s\n", n, shape.name, paste, said.c_str());
    d->SetModified(false);
    w->Free();
    return;
  }
  int pasted = d->GetSelectionCount();
  t = Clock::now();
  w->Repaint();
  Application->ProcessMessages();
  double paint = ms(t);
  d->SetModified(false);
  t = Clock::now();
  w->Free();
  double close = ms(t);
  std::printf("paste %7d labels (%-9s) %9.1f ms (%5.2f us each); painted %7.1f ms; window closed %7.1f ms\n",
              pasted, shape.name, paste, paste * 1000 / std::max(1, pasted), paint, close);
}

void freeCase(int n, bool onForm) {
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  TWinControl* parent = form;
  if (!onForm) {
    parent = new TPanel(form);
    parent->SetParent(form);
  }
  for (int i = 0; i < n; ++i) {
    auto* l = new TLabel(form);
    l->SetParent(parent);
  }
  auto t = Clock::now();
  form->Free();
  std::printf("free  %7d children on a %-5s %9.1f ms (%5.2f us each)\n", n, onForm ? "form" : "panel", ms(t),
              ms(t) * 1000 / n);
}

void convertCase(int n, bool onForm) {
  const String source = folder + "Siblings.txt", target = folder + "Siblings.QR2";
  {
    std::ofstream f(NativePath(source));
    f << "object Form1: TForm\n  object QuillRep1: TQuillRep\n    Width = 794\n    Height = 1123\n"
         "    object Detail: TQRBand\n      Height = 400\n      BandType = rbDetail\n";
    if (onForm) f << "    end\n  end\n";
    const char* indent = onForm ? "  " : "      ";
    for (int i = 1; i <= n; ++i)
      f << indent << "object QRLabel" << i << ": TQRLabel\n" << indent << "  Left = " << (i % 600) << "\n"
        << indent << "  Top = " << (i % 380) << "\n" << indent << "  Caption = 'L" << i << "'\n" << indent << "end\n";
    if (!onForm) f << "    end\n  end\n";
    f << "end\n";
  }
  String said;
  THookRegistration answer = answerMessages(said);
  auto t = Clock::now();
  const double cpu = cpuMs();
  bool ok = ConvertFormToReport(source, target, false);
  std::printf("convert a form of %7d labels %-8s %9.1f ms (%5.2f us each, %.1f ms processor)%s%s\n", n,
              onForm ? "on it" : "in a band", ms(t), ms(t) * 1000 / n, cpuMs() - cpu, ok ? "" : " refused: ",
              ok ? "" : said.substr(0, 100).c_str());
}

// Text of about the given size: words in paragraphs of about 600 characters, or all in one.
String memoText(size_t bytes, bool oneParagraph) {
  static const char* words[] = {"invoice", "quill", "ledger", "balance", "payment", "customer", "total", "VAT"};
  String s;
  s.reserve(bytes + 16);
  size_t para = 0;
  for (int i = 0; s.size() < bytes; ++i) {
    s += words[(i * 7 + i / 5) % 8];
    para += 8;
    if (para > 600 && !oneParagraph) {
      s += "\r\n";
      para = 0;
    } else {
      s += ' ';
    }
  }
  return s;
}

// Starts the peak resident memory anew from the current one (what was made before does not
// count); returns that figure in KiB.
long resetPeakKiB() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return ProcStatusKiB("VmRSS:");
}

enum class MemoShape { Paragraphs, OneParagraph, OneAutoSized };

void memoCase(double megabytes, MemoShape shape) {
  const String file = folder + "Memo.QR2";
  const bool one = shape != MemoShape::Paragraphs;
  {
    TReportDesignerForm* w = OpenDesignerWindow("");
    TQRepDesigner* d = w->QRepDesigner1;
    TQRBand* band = d->CtrlFactory()->AddBand(w->QuillReport, one ? rbTitle : rbDetail, 200);
    TQRMemo* memo = d->CtrlFactory()->AddMemo(band, 10, 10);
    memo->SetBounds(10, 10, 400, 150);
    if (one) {
      memo->SetAutoStretch(true);
      memo->SetWordWrap(true);
      memo->SetAutoSize(shape == MemoShape::OneAutoSized);
    }
    memo->Lines()->SetText(megabytes > 0 ? memoText(size_t(megabytes * 1024 * 1024), one) : String("A short memo"));
    d->SaveReportFile(file);
    d->SetModified(false);
    w->Free();
  }
  long before = resetPeakKiB();
  auto t = Clock::now();
  TReportDesignerForm* w = OpenDesignerWindow(file);
  double open = ms(t);

  TQRepDesigner* d = w->QRepDesigner1;
  TQRMemo* memo = nullptr;
  for (int i = 0; i < w->ComponentCount() && !memo; ++i) memo = DynamicAs<TQRMemo>(w->Components(i));
  if (!memo) {
    std::printf("memo not read back\n");
    return;
  }
  t = Clock::now();
  for (int i = 0; i < 10; ++i) {
    memo->Invalidate();
    memo->Repaint();
  }
  double paint = ms(t) / 10;
  d->SelectControl(true, memo);
  TRuntimeComponentMover* frame = d->Mover();
  t = Clock::now();
  for (int i = 0; i < 10; ++i) {
    PressKey(frame, i % 2 ? VK_LEFT : VK_RIGHT, TShiftState{ssCtrl});
    Application->ProcessMessages();
  }
  double drag = ms(t) / 10;
  long designed = (ProcStatusKiB("VmHWM:") - before) / 1024;

  // The preview: its window is shown before the run starts, and the run lets window messages
  // through, so a timer sees when the window shows and when the first page is there. (The
  // report's page events do not fire: in the designer the report is at design time.)
  TDesignQuillReport* report = w->QuillReport;
  // Without data the run prints nothing unless it prints when empty, which the designer window's
  // report is not and which a file does not store (it is the default).
  report->SetPrintIfEmpty(true);
  double shown = -1, firstPage = -1;
  auto* watch = new TTimer(nullptr);
  watch->SetInterval(1);
  watch->OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount() && shown < 0; ++i)
      if (Screen->Forms(i)->ClassName() == "TQRStandardPreview" && Screen->Forms(i)->Visible()) shown = ms(t);
    if (firstPage < 0 && report->QRPrinter && report->QRPrinter->AvailablePages() >= 1) firstPage = ms(t);
  };
  long beforePreview = resetPeakKiB();
  t = Clock::now();
  report->DesignPreview(false);
  double returned = ms(t);
  // A threaded run goes on after the call returns.
  while (!report->Available) Application->ProcessMessages();
  const double ended = ms(t);
  watch->Free();
  long previewed = (ProcStatusKiB("VmHWM:") - beforePreview) / 1024;
  static const char* shapes[] = {"paragraphs", "one paragraph", "one, auto-sized"};
  // Not the pages made available: the run's end makes one more available even when it made none.
  const int pages = report->QRPrinter ? report->QRPrinter->PageCount() : 0;
  std::printf("memo %5.1f MB %-15s: open %7.1f ms, paint %6.1f ms, drag step %6.1f ms, +%ld MB peak; preview: window "
              "shown %7.1f ms, first page %7.1f ms, returned %8.1f ms, run ended %8.1f ms (%d pages), +%ld MB peak%s%s\n",
              megabytes, shapes[int(shape)], open, paint, drag, designed, shown, firstPage, returned, ended, pages, previewed,
              report->LastRunError.empty() ? "" : "; run failed: ", report->LastRunError.c_str());
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (Screen->Forms(i)->ClassName() == "TQRStandardPreview") Screen->Forms(i)->Close();
  Application->ProcessMessages();
  d->SetModified(false);
  w->Free();
}

// ---------------------------------------------------------------- report files and forms past the limits

// The text of a quoted string as a save writes it: segments of 64 characters joined by " +".
String quotedText(const String& text, const String& indent) {
  String out;
  out.reserve(text.size() + text.size() / 64 * (8 + indent.size()) + 8);
  for (size_t i = 0; i < text.size(); i += 64) {
    if (i) out += " +\r\n" + indent;
    out += "'";
    for (char c : std::string_view(text).substr(i, 64)) {
      if (c == '\'') out += "''";
      else out += c;
    }
    out += "'";
  }
  return out.empty() ? String("''") : out;
}

// A report file whose title band holds a memo of one paragraph of the given size, word-wrapped
// and stretching, as the designer saves it.
void writeMemoReport(const String& file, double megabytes) {
  {
    TReportDesignerForm* w = OpenDesignerWindow("");
    TQRepDesigner* d = w->QRepDesigner1;
    TQRBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 200);
    TQRMemo* memo = d->CtrlFactory()->AddMemo(band, 10, 10);
    memo->SetBounds(10, 10, 400, 150);
    memo->SetAutoStretch(true);
    memo->SetWordWrap(true);
    memo->Lines()->SetText("QMPLACEHOLDER");
    d->SaveReportFile(file);
    d->SetModified(false);
    w->Free();
  }
  TFileStream in(file, fmOpenRead);
  String text = in.ReadAll();
  const size_t at = text.find("'QMPLACEHOLDER'");
  const size_t lineStart = text.rfind('\n', at) + 1;
  const String indent(text.find_first_not_of(' ', lineStart) - lineStart + 2, ' ');
  String out = text.substr(0, at) + quotedText(memoText(size_t(megabytes * 1024 * 1024), true), indent) +
               text.substr(at + 15);
  std::ofstream(NativePath(file), std::ios::binary) << out;
}

// A report file of bands x labels, as the designer saves it (text form).
void writeLabelsReport(const String& file, int bands, int labels) {
  std::ofstream f(NativePath(file), std::ios::binary);
  f << "object Header: TComponentFileHeader\r\n  ReportTitle = 'Many'\r\n  UserData = {}\r\nend\r\n"
       "object RuntimeDatamodule: TRuntimeDatamodule\r\nend\r\n"
       "object QuillReport: TDesignQuillReport\r\n  Width = 794\r\n  Height = 1123\r\n";
  for (int b = 1; b <= bands; ++b) {
    f << "  object Band" << b << ": TQRDesignBand\r\n    Height = 200\r\n    BandType = rbDetail\r\n";
    for (int i = 1; i <= labels; ++i)
      f << "    object Label" << b << "_" << i << ": TQRDesignLabel\r\n      Left = " << (i % 600)
        << "\r\n      Top = " << (i % 180) << "\r\n      Width = 40\r\n      Height = 17\r\n      Caption = 'L" << i
        << "'\r\n    end\r\n";
    f << "  end\r\n";
  }
  f << "end\r\n";
}

struct TLoadShape {
  const char* name;
  std::function<void(const String&)> write;
};

// A report file loaded as "Preview Existing Reports" and "Edit Report" load it: when the first
// window (or message) appears, when the loading is over (the preview or designer window shown,
// or the refusal said), and the peak memory meanwhile.
void loadCase(const TLoadShape& shape, bool edit) {
  const String file = folder + "Load.QR2";
  shape.write(file);
  RegisterDesignerDialogs();
  const int64_t bytes = FileSizeOf(file);
  auto* owner = new TForm(nullptr);
  auto* dialog = new TReportDesignerDialog(owner);
  String said, firstWindow;
  double first = -1, done = -1;
  auto t = Clock::now();
  auto seen = [&](const String& what) {
    if (first < 0) {
      first = ms(t);
      firstWindow = what;
    }
  };
  THookRegistration answer = AddDialogHook([&](TDialogRequest& r) {
    // Without a window manager the designer is shown modally as a request: it stands now.
    if (r.Kind == dkModalForm && r.Form && r.Form->ClassName() == "TReportDesignerForm") {
      seen("TReportDesignerForm");
      done = ms(t);
      r.Result = mrCancel;
      r.Answered = true;
      return;
    }
    if (r.Kind != dkMessage) return;
    seen("message");
    said = r.Text;
    r.Result = mrOk;
    r.Answered = true;
  });
  auto* watch = new TTimer(nullptr);
  watch->SetInterval(1);
  watch->OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (!f->Visible() || f == owner) continue;
      const String cls = f->ClassName();
      seen(cls);
      if (done < 0 && (cls == "TReportDesignerForm" || cls == "TQRStandardPreview")) {
        done = ms(t);
        if (cls == "TReportDesignerForm") static_cast<TForm*>(f)->SetModalResult(mrCancel);
      }
    }
  };
  const long before = resetPeakKiB();
  t = Clock::now();
  const double cpu = cpuMs();
  bool ok = edit ? dialog->EditReport(file) : dialog->Preview(file);
  const double returned = ms(t), processor = cpuMs() - cpu;
  if (ok && !edit)
    while (done < 0 && ms(t) < 600000) Application->ProcessMessages();
  const long peak = (ProcStatusKiB("VmHWM:") - before) / 1024;
  if (!ok && said.empty()) said = dialog->LastError().empty() ? String("(not loaded, no error)") : dialog->LastError();
  std::printf("load %-26s %8.1f MB for %-7s: first window %-20s %8.1f ms, loaded %8.1f ms, returned %8.1f ms "
              "(%.1f ms processor), +%ld MB peak%s%s\n",
              shape.name, bytes / 1048576.0, edit ? "edit" : "preview", firstWindow.c_str(), first, done, returned,
              processor, peak, said.empty() ? "" : "; refused: ", said.substr(0, 160).c_str());
  watch->Free();
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (Screen->Forms(i)->ClassName() == "TQRStandardPreview") Screen->Forms(i)->Close();
  Application->ProcessMessages();
  owner->Free();
}

// A layout form of panels, each holding labels, beside (after) its report: chains of nested panels
// (depth 1: every panel directly on the form).
void nestedFormCase(int panels, int depth, int labels) {
  const String source = folder + "Nested.txt", target = folder + "Nested.QR2";
  {
    std::ofstream f(NativePath(source));
    f << "object Form1: TForm\n";
    int made = 0;
    while (made < panels) {
      const int chain = std::min(depth, panels - made);
      for (int d = 0; d < chain; ++d) {
        const String ind(size_t(2 + 2 * d), ' ');
        f << ind << "object Panel" << ++made << ": TPanel\n" << ind << "  Width = 600\n" << ind << "  Height = 400\n";
        for (int i = 1; i <= labels; ++i)
          f << ind << "  object Label" << made << "_" << i << ": TQRLabel\n" << ind << "    Left = " << (i % 500)
            << "\n" << ind << "    Caption = 'L" << i << "'\n" << ind << "  end\n";
      }
      for (int d = chain - 1; d >= 0; --d) f << String(size_t(2 + 2 * d), ' ') << "end\n";
    }
    f << "  object QuillRep1: TQuillRep\n    Width = 794\n    Height = 1123\n  end\nend\n";
  }
  String said;
  THookRegistration answer = answerMessages(said);
  const long before = resetPeakKiB();
  auto t = Clock::now();
  const double cpu = cpuMs();
  bool ok = ConvertFormToReport(source, target, false);
  std::printf("convert a form of %5d panels (nested %3d deep) x %d labels %9.1f ms (%.1f ms processor), +%ld MB peak%s%s\n",
              panels, depth, labels, ms(t), cpuMs() - cpu, (ProcStatusKiB("VmHWM:") - before) / 1024,
              ok ? "" : "; refused: ", ok ? "" : said.substr(0, 160).c_str());
}

// A layout form of bands x labels converted, and the report file it makes loaded in the designer.
void bandsFormCase(int bands, int labels) {
  const String source = folder + "Bands.txt", target = folder + "Bands.QR2";
  {
    std::ofstream f(NativePath(source));
    f << "object Form1: TForm\n  object QuillRep1: TQuillRep\n    Width = 794\n    Height = 1123\n";
    for (int b = 1; b <= bands; ++b) {
      f << "    object Band" << b << ": TQRBand\n      Height = 200\n      BandType = rbDetail\n";
      for (int i = 1; i <= labels; ++i)
        f << "      object QRLabel" << b << "_" << i << ": TQRLabel\n        Left = " << (i % 600)
          << "\n        Top = " << (i % 180) << "\n        Caption = 'L" << i << "'\n      end\n";
      f << "    end\n";
    }
    f << "  end\nend\n";
  }
  String said;
  THookRegistration answer = answerMessages(said);
  long before = resetPeakKiB();
  auto t = Clock::now();
  const double cpu = cpuMs();
  bool ok = ConvertFormToReport(source, target, false);
  std::printf("convert a form of %d bands x %d labels %9.1f ms (%.1f ms processor), +%ld MB peak%s%s\n", bands, labels,
              ms(t), cpuMs() - cpu, (ProcStatusKiB("VmHWM:") - before) / 1024, ok ? "" : "; refused: ",
              ok ? "" : said.substr(0, 160).c_str());
  if (!ok) return;
  said.clear();
  before = resetPeakKiB();
  t = Clock::now();
  TReportDesignerForm* w = OpenDesignerWindow(target);
  std::printf("  its report file (%.1f MB) opened in the designer %9.1f ms, +%ld MB peak%s%s\n",
              FileSizeOf(target) / 1048576.0, ms(t), (ProcStatusKiB("VmHWM:") - before) / 1024,
              said.empty() ? "" : "; refused: ", said.substr(0, 160).c_str());
  w->QRepDesigner1->SetModified(false);
  w->Free();
}

void inChild(const std::function<void()>& run) {
  std::fflush(stdout);
  // For a debugger: QM_BENCH_SIZE picks one size and runs it here.
  if (const char* only = std::getenv("QM_BENCH_SIZE")) {
    static bool started = false;
    if (!started) {
      Application->Initialize();
      SetDesignerSettingsFolders(folder, folder);
      started = true;
    }
    (void)only;
    run();
    return;
  }
  RunInChild(
      [] {
        Application->Initialize();
        SetDesignerSettingsFolders(folder, folder);
      },
      run);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  char folderName[] = "/tmp/qmbulkXXXXXX";
  folder = String(mkdtemp(folderName)) + "/";
  auto wanted = [&](const char* what) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (String(argv[i]) == what) return true;
    return false;
  };
  const char* size = std::getenv("QM_BENCH_SIZE");
  auto sizes = [size](std::vector<int> all) { return size ? std::vector<int>{std::atoi(size)} : all; };
  if (wanted("paste"))
    for (const TPasteShape& shape : pasteShapes)
      for (int n : sizes({5000, MaxPastedElements, 20000, 100000})) inChild([n, &shape] { pasteCase(n, shape); });
  if (wanted("free"))
    for (bool onForm : {false, true})
      for (int n : sizes({10000, 20000, 40000, 200000})) inChild([n, onForm] { freeCase(n, onForm); });
  if (wanted("convert"))
    for (bool onForm : {false, true})
      for (int n : sizes({5000, 9000, 20000, 40000, 200000})) inChild([n, onForm] { convertCase(n, onForm); });
  if (wanted("load")) {
    const TLoadShape shapes[] = {
        {"memo of one paragraph", [](const String& f) { writeMemoReport(f, 100); }},
        {"40 bands x 5,000 labels", [](const String& f) { writeLabelsReport(f, 40, 5000); }},
    };
    const char* only = std::getenv("QM_BENCH_SHAPE");  // a part of the shape's name
    for (const TLoadShape& shape : shapes)
      if (!only || String(shape.name).find(only) != String::npos)
        for (bool edit : {false, true}) inChild([&shape, edit] { loadCase(shape, edit); });
  }
  if (wanted("forms")) {
    inChild([] { nestedFormCase(1000, 1, 200); });
    inChild([] { nestedFormCase(1000, 100, 200); });
    inChild([] { bandsFormCase(40, 5000); });
  }
  if (wanted("memo"))
    for (MemoShape shape : {MemoShape::Paragraphs, MemoShape::OneParagraph, MemoShape::OneAutoSized})
      for (double mb : {0.0, 10.0, 30.0, 100.0}) inChild([mb, shape] { memoCase(mb, shape); });
  std::filesystem::remove_all(folder);
  return 0;
}
