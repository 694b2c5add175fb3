// Report definition files: saves and loads a report of 2,000 elements on 50 bands (with its
// data module and element flags) in text and binary form and reports files per second.
// Loading is meant to take at most three times as long as saving in text form, four times in
// binary: a binary save writes its values as they are, in about a third of the text save's time,
// while loading either form spends most of its time making the 2,050 components and their
// controls, which saving does not. Times are the processor time
// of the thread, the median of several rounds with saving and loading in turn, so that the ratio
// holds on a shared, loaded machine.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/data/dbtables.h"
#include "platform/data/datasource.h"
#include "platform/forms/forms.h"
#include "report/runtime/runtimeloader.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrprintable.h"
#include "report/engine/quillrep.h"

namespace {

class TBenchText : public TQRPrintable {
  QM_CLASS(TBenchText, TQRPrintable)
public:
  explicit TBenchText(TComponent* owner) : TQRPrintable(owner) {}
  TDataSet* DataSet = nullptr;
  String DataField;
  String Caption;
};

}  // namespace

QM_DEFINE_CLASS(TBenchText) {
  d.Obj<TDataSet>("DataSet", &TBenchText::DataSet);
  d.Str("DataField", &TBenchText::DataField);
  d.Str("Caption", &TBenchText::Caption);
}
static TClassRegistration reg{TBenchText::StaticClass()};

namespace {

int kBands = 50, kElements = 2000;

struct Window {
  TForm* form;
  TQuillRep* report;
  TRuntimeComponentLoader* loader;
  explicit Window(const String& name) {
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetName(name);
    report = new TQuillRep(form);
    report->SetName("QuillReport");
    report->SetParent(form);
    loader = new TRuntimeComponentLoader(form);
    loader->SetParentControl(report);
  }
  ~Window() { form->Free(); }
};

void Fill(Window& w) {
  TRuntimeDatamodule* m = w.loader->GetDatamodule(0);
  auto* q = new TQuery(m);
  q->SetName("Query1");
  q->SQL()->SetText("SELECT * FROM Invoice WHERE Total > :MinTotal");
  auto* src = new TDataSource(m);
  src->SetName("DataSource1");
  src->SetDataSet(q);
  w.report->SetDataSet(q);
  int perBand = kElements / kBands;
  for (int b = 0; b < kBands; ++b) {
    auto* band = new TQRBand(w.form);
    band->SetName("Band" + IntToStr(b + 1));
    band->SetParent(w.report);
    band->SetBandType(b == 0 ? rbTitle : rbDetail);
    for (int e = 0; e < perBand; ++e) {
      auto* t = new TBenchText(w.form);
      t->SetName("Text" + IntToStr(b * perBand + e + 1));
      t->SetParent(band);
      t->SetLeft(e * 10);
      t->DataSet = q;
      t->DataField = "Field" + IntToStr(e);
      t->Caption = "Caption " + IntToStr(e);
      if (e % 10 == 0) w.loader->PropertyAddons()->SetBool(t, "BlockMove", true);
    }
  }
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}
template <class F> double Seconds(F f) {
  double t0 = ThreadSeconds();
  f();
  return ThreadSeconds() - t0;
}
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kElements = std::atoi(argv[1]);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Application->Initialize();
  const int rounds = 7;
  for (TDataFormat format : {dfText, dfBinary}) {
    const char* name = format == dfText ? "text" : "binary";
    String file;
    std::vector<double> saves, loads;
    for (int round = 0; round < rounds; ++round) {
      {
        Window w("ReportWindow");
        Fill(w);
        w.loader->DataFormat = format;
        saves.push_back(Seconds([&] {
          TMemoryStream ms;
          w.loader->SaveToStream(&ms);
          file = ms.Bytes();
        }));
      }
      // Loading into an empty window, the only one (windows are made and freed outside the timing) ...
      Window fresh("ReportWindow");
      loads.push_back(Seconds([&] {
        TMemoryStream ms(file);
        fresh.loader->LoadFromStream(&ms);
      }));
    }
    const double save = Median(saves), load = Median(loads);
    std::vector<Window*> windows{new Window("ReportWindow")};
    // ... and into one that holds the report already (its elements are freed first).
    std::vector<double> reloads;
    for (int round = 0; round < rounds; ++round)
      reloads.push_back(Seconds([&] {
        TMemoryStream ms(file);
        windows[0]->loader->LoadFromStream(&ms);
      }));
    const double reload = Median(reloads);
    for (Window* w : windows) delete w;
    std::printf("%-6s save %7.1f ms %6.1f files/s   load %7.1f ms %6.1f files/s   load/save %.2f (target <= %d)   "
                "reload %7.1f ms  (%zu bytes)\n",
                name, save * 1000, 1 / save, load * 1000, 1 / load, load / save, format == dfText ? 3 : 4, reload * 1000,
                file.size());
  }
  return 0;
}
