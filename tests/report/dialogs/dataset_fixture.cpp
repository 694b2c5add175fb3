#include "tests/report/dialogs/dataset_fixture.h"

#include "platform/data/datasource.h"

void DesignerDatasets::SetUp() {
  DesignTest::SetUp();
  FillItems(6);
  Exec("CREATE TABLE Groups (grp VARCHAR(20) PRIMARY KEY, title VARCHAR(40))");
  Exec("INSERT INTO Groups VALUES ('A', 'First'), ('B', 'Second')");
  DesignerWindow.Open();
  Win = DesignerWindow.Form;
  Report = DesignerWindow.Report;
  Designer = DesignerWindow.Designer;
  Report->SetUnits(TQRUnit::Native);
  Report->Page()->SetPaperSize(TQRPaperSize::A4);
  Report->ShowProgress = false;
  Module = Designer->GetDatamodule(0);
  Tables = new TQRDesignBDETableInterface(Win);
  Tables->AfterConstruction();
  Tables->DatabaseName = "DesignRun";
  QueryInterface->DatabaseName = "DesignRun";
}

void DesignerDatasets::TearDown() {
  DesignerWindow.Close();
  Win = nullptr;
  DesignTest::TearDown();
}

TTable* DesignerDatasets::AddTable(const String& name, const String& tableName, TDataSource** source) {
  auto* t = new TTable(Module);
  t->SetName(name);
  t->SetDatabaseName("DesignRun");
  t->SetTableName(tableName);
  auto* s = new TDataSource(Module);
  s->SetName(name + "Source");
  s->SetDataSet(t);
  t->Open();
  if (source) *source = s;
  return t;
}

TQuery* DesignerDatasets::AddQuery(const String& name, const String& sql, TDataSource** source) {
  auto* q = new TQuery(Module);
  q->SetName(name);
  q->SetDatabaseName("DesignRun");
  q->SQL()->SetText(sql);
  auto* s = new TDataSource(Module);
  s->SetName(name + "Source");
  s->SetDataSet(q);
  if (q->Params()->Count() == 0) q->Open();
  if (source) *source = s;
  return q;
}

std::vector<std::string> DesignerDatasets::RunReport() {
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
  return Joined(pages);
}
