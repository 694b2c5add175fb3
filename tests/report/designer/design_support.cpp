#include "tests/report/designer/design_support.h"

#include <memory>

#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/data/session.h"
#include "platform/forms/extctrls.h"
#include "platform/graphics/metafile.h"
#include "report/runtime/runtimemessages.h"
#include "report/engine/qrpage.h"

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
    static std::unique_ptr<TTimer> timer;
    timer.reset(new TTimer(nullptr));
    timer->SetInterval(1);
    TTimer* t = timer.get();
    // A failed run frees its printer object (and a released form its report) before the
    // window would show: the timer then stops.
    auto* report = DynamicAs<TCustomQuillRep>(printer->Master());
    TWeakRef<TCustomQuillRep> alive(report);
    timer->OnTimer = [t, printer, report, alive](TObject*) {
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

void DesignTest::SetUp() {
  Application->Initialize();
  SetQRUSMeasurement(false);
  SafeWriteFile(dir_.file("design.db"), "");
  Session()->AddAlias("DesignRun", dir_.file("design.db"));
  Exec("CREATE TABLE Items (id INTEGER, grp VARCHAR(20), name VARCHAR(40), amount FLOAT, pic VARCHAR(200), made DATE)");
  QueryInterface = new TQRDesignBDEQueryInterface(nullptr);
  QueryInterface->AfterConstruction();
}

void DesignTest::TearDown() {
  CloseWindow();
  if (QueryInterface) QueryInterface->Free();
  QueryInterface = nullptr;
  UnregisterDesignerFunction("PAGECOUNT");
  Session()->Close();
  Session()->DeleteAlias("DesignRun");
}

void DesignTest::Exec(const String& sql) {
  auto* q = new TQuery(nullptr);
  q->SetDatabaseName("DesignRun");
  q->SQL()->SetText(sql);
  try {
    q->ExecSQL();
  } catch (...) {
    q->Free();
    throw;
  }
  q->Free();
}

void DesignTest::FillItems(int n) {
  String sql = "INSERT INTO Items VALUES ";
  for (int i = 1; i <= n; ++i)
    sql += String(i > 1 ? ", " : "") + "(" + IntToStr(i) + ", '" + (i <= (n + 1) / 2 ? "A" : "B") + "', 'Item" +
           IntToStr(i) + "', " + IntToStr(i * 10) + ", '', '2025-01-" + (i < 10 ? "0" : "") + IntToStr(i) + "')";
  if (n > 0) Exec(sql);
}

void DesignTest::NewWindow() {
  CloseWindow();
  Form = new TForm(nullptr);
  Form->AfterConstruction();
  Form->SetName("ReportWindow");
  Report = new TDesignQuillReport(Form);
  Report->SetName("QuillReport");
  Report->SetParent(Form);
  Report->SetUnits(TQRUnit::Native);
  Report->Page()->SetPaperSize(TQRPaperSize::A4);
  Report->Page()->SetTopMargin(100);
  Report->Page()->SetBottomMargin(100);
  Report->Page()->SetLeftMargin(100);
  Report->Page()->SetRightMargin(100);
  Report->ShowProgress = false;
  Loader = new TQRDLoader(Form);
  Loader->SetName("Loader");
  Loader->SetParentControl(Report);
  TStringList messages;
  FillPrintFormRuntimeMessages(&messages);
  Loader->SetRuntimeMessages(&messages);
  TRuntimeDatamodule* m = Loader->GetDatamodule(0);
  Query = new TQuery(m);
  Query->SetName("Query1");
  Query->SetDatabaseName("DesignRun");
  Query->SQL()->SetText("SELECT * FROM Items WHERE amount >= :MinAmount ORDER BY grp, id");
  Query->Params()->ParamByName("MinAmount")->SetAsFloat(0);
  Source = new TDataSource(m);
  Source->SetName("DataSource1");
  Source->SetDataSet(Query);
  Report->SetDataSet(Query);
}

void DesignTest::CloseWindow() {
  if (Form) Form->Free();
  Form = nullptr;
  Report = nullptr;
  Loader = nullptr;
  Query = nullptr;
  Source = nullptr;
}

std::vector<std::vector<std::string>> DesignTest::RunPages() {
  if (!Query->Active()) Query->Open();
  Report->PrepareLabels();
  std::vector<std::vector<std::string>> pages;
  try {
    Report->Prepare();
    pages = PrinterTexts(Report->QRPrinter);
  } catch (...) {
    Report->RemoveLabelHelpers();
    throw;
  }
  Report->RemoveLabelHelpers();
  return pages;
}

String DesignTest::SaveFile(const String& name) {
  String path = dir_.file(name);
  TMemoryStream ms;
  Loader->SaveToStream(&ms);
  ms.SaveToFile(path);
  return path;
}
