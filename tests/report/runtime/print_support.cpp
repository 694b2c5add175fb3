#include "tests/report/runtime/print_support.h"

#include <memory>
#include <vector>

#include "platform/core/weakref.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprogress.h"
#include "platform/forms/testdriver.h"

#include <gtest/gtest.h>

#include <chrono>

PreviewLog& Previews() {
  static PreviewLog log;
  return log;
}

std::vector<std::vector<std::string>> PrinterTexts(TQRPrinter* p) {
  std::vector<std::vector<std::string>> pages;
  if (!p) return pages;
  for (int n = 1; n <= p->PageCount(); ++n) {
    pages.emplace_back();
    std::unique_ptr<TMetafile> mf(p->GetPage(n));
    if (!mf) continue;
    String dump = DumpMetafile(*mf);
    size_t start = 0;
    for (size_t nl = dump.find('\n'); nl != String::npos; nl = dump.find('\n', start)) {
      std::string rec = dump.substr(start, nl - start);
      start = nl + 1;
      if (rec.rfind("EMR_EXTTEXTOUTW", 0) != 0) continue;
      size_t q = rec.find('"');
      pages.back().push_back(rec.substr(q + 1, rec.size() - q - 2));
    }
  }
  return pages;
}

std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> all;
  for (auto& p : pages) all.insert(all.end(), p.begin(), p.end());
  return all;
}

namespace {

// A preview window: it shows once the run has finished, records the pages and is closed as
// the standard window closes (message 1028 to the report).
class TTestPreviewInterface : public TQRPreviewInterface {
  QM_CLASS(TTestPreviewInterface, TQRPreviewInterface)
public:
  explicit TTestPreviewInterface(TComponent* owner) : TQRPreviewInterface(owner) {}
  TComponent* Show(TQRPrinter* printer) override {
    printer->SetShowingPreview(true);
    ++Previews().Opened;
    // One timer per window: two previews may be open at once. Those done are freed here, never
    // from their own tick.
    static std::vector<std::unique_ptr<TTimer>> timers;
    std::erase_if(timers, [](const std::unique_ptr<TTimer>& done) { return !done->Enabled(); });
    TTimer* t = timers.emplace_back(new TTimer(nullptr)).get();
    t->SetInterval(1);
    // A failed run frees its printer object (and a released form its report) before the
    // window would show: the timer then stops.
    auto* report = DynamicAs<TCustomQuillRep>(printer->Master());
    TWeakRef<TCustomQuillRep> alive(report);
    t->OnTimer = [t, printer, report, alive](TObject*) {
      if (report && (!alive || report->QRPrinter != printer)) {
        t->SetEnabled(false);
        ++Previews().Closed;
        return;
      }
      if (printer->Status() != mpFinished || (report && !report->Available)) return;
      t->SetEnabled(false);
      Previews().Shown.push_back(PrinterTexts(printer));
      ++Previews().Closed;
      if (printer->Master()) printer->PreviewClosed();
      else printer->SetShowingPreview(false);
    };
    return nullptr;
  }
  TComponent* ShowModal(TQRPrinter* printer) override {
    // The run goes on another thread; the window would wait for it.
    while (printer->Status() != mpFinished) Application->ProcessMessages();
    Previews().Shown.push_back(PrinterTexts(printer));
    ++Previews().Closed;
    return nullptr;
  }
};

}  // namespace

QM_DEFINE_CLASS(TTestPreviewInterface) {}

void SettlePreviews() {
  for (int i = 0; i < 100000 && Previews().Closed < Previews().Opened; ++i) Application->ProcessMessages();
  // The forms of closed previews are released by posted calls.
  Application->ProcessMessages();
}

ScopedTestPreview::ScopedTestPreview() : previous(QRPreviewInterfaceClass()) {
  Previews() = {};
  SetQRPreviewInterfaceClass(TTestPreviewInterface::StaticClass());
}

ScopedTestPreview::~ScopedTestPreview() { SetQRPreviewInterfaceClass(previous); }

const char* const kFirstRowThenNothing =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS id, i AS name, i AS amount "
    "FROM n WHERE i = 1 OR i < 0";

const char* StopWayName(TStopWay way) {
  switch (way) {
    case TStopWay::QueryCancel: return "the statement window's Cancel";
    case TStopWay::QueryClose: return "closing the statement window";
    case TStopWay::QueryEscape: return "Escape in the statement window";
    case TStopWay::PreviewClose: return "closing the preview";
  }
  return "";
}

namespace {
bool pumpUntil(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
}  // namespace

void AnswerPreviewByStopping(TUiScript& ui, TStopWay way, TStoppedRun& seen) {
  ui.AnswerModal("TQRStandardPreview", [way, &seen](TCustomForm& f) {
    auto& preview = dynamic_cast<TQRStandardPreview&>(f);
    TWeakRef<TCustomQuillRep> report(preview.QRPrinter() ? DynamicAs<TCustomQuillRep>(preview.QRPrinter()->Master())
                                                         : nullptr);
    seen.QueryWindowShown = pumpUntil([] { return RunningQueryWindow() && RunningQueryWindow()->Visible(); }, 10000);
    if (!seen.QueryWindowShown) return;
    TQRProgressForm* query = RunningQueryWindow();
    switch (way) {
      case TStopWay::QueryCancel: ClickControl(query->CancelButton); break;
      case TStopWay::QueryClose: query->Close(); break;
      case TStopWay::QueryEscape: PressKey(query, VK_ESCAPE); break;
      case TStopWay::PreviewClose: f.Close(); return;
    }
    seen.EndedWithPreviewUp = pumpUntil([&] { return !report || report->Available; }, 10000);
    f.Close();
  });
}
