// The report expert building a list report for a table of 50 fields in the designer (design-time
// bands and elements through the control factory, the designer told of each). Target: under 200 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "report/runtime/designreport.h"
#include "report/designer/qrdcontrols.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/reportcreator.h"
#include "report/dialogs/reportexpert.h"

namespace {

template <class F> double Ms(int repeat, F f) {
  std::vector<double> runs;
  for (int i = 0; i < repeat; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Application->Initialize();
  String file = CreateTempFile("bench_expert_");
  Session()->AddAlias("BenchExpert", file);
  String columns;
  for (int i = 1; i <= 50; ++i) columns += String(i > 1 ? ", " : "") + "Field" + IntToStr(i) + " VARCHAR(12)";
  {
    auto make = std::make_unique<TQuery>(nullptr);
    make->SetDatabaseName("BenchExpert");
    make->SQL()->SetText("CREATE TABLE Wide (" + columns + ")");
    make->ExecSQL();
  }
  auto* data = TDataModule::CreateNew(nullptr);
  data->SetName("BenchData");
  auto* wide = new TQuery(data);
  wide->SetName("Wide");
  wide->SetDatabaseName("BenchExpert");
  wide->SQL()->SetText("SELECT * FROM Wide");
  wide->Open();
  auto* source = new TDataSource(data);
  source->SetName("WideSource");
  source->SetDataSet(wide);

  auto* window = new TForm(nullptr);
  window->AfterConstruction();
  window->SetName("BenchDesigner");
  auto* report = new TDesignQuillReport(window);
  report->SetName("QuillReport");
  report->SetParent(window);
  auto* designer = new TQRepDesigner(window);
  designer->SetName("QRepDesigner1");
  designer->SetQReport(report);
  designer->DatabaseOwner = data;
  int told = 0;
  designer->AfterReportComponentCreated = [&](TControl*) { ++told; };

  auto* expert = new TQRDesignReportExpert(window);
  expert->AfterConstruction();
  auto* creator = new TQRDReportCreator(expert);
  creator->SetReport(report);
  creator->SetDesigner(designer);
  expert->SetupExpert(report, creator);
  expert->SelectDataSource(source);
  expert->RefillFieldLists();
  expert->AvailableFieldsListbox->SelectAll();
  expert->UsedFieldsListbox->TransferSelection(expert->AvailableFieldsListbox, -1);
  expert->ListRadioButton->SetChecked(true);
  for (TCheckBox* c : {expert->HLineCheckBox, expert->VLineCheckBox, expert->BoxCheckBox}) c->SetChecked(true);

  double build = Ms(9, [&] {
    told = 0;
    expert->BuildReportFromExpert();
  });
  std::printf("%d fields, %d bands and elements made\n", expert->UsedFieldsListbox->Items()->Count(), told);
  std::printf("list report  %7.2f ms for 50 fields with every line (target < 200)\n", build);

  window->Free();
  data->Free();
  Session()->Close();
  Session()->DeleteAlias("BenchExpert");
  DeleteFile(file);
  return 0;
}
