#include "tests/report/designer/design_support.h"

#include <memory>

#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/data/session.h"
#include "platform/forms/extctrls.h"
#include "platform/graphics/metafile.h"
#include "report/runtime/runtimemessages.h"
#include "report/engine/qrpage.h"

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
  Window.OpenReport("ReportWindow");
  Form = Window.Form;
  Report = Window.Report;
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
  Window.Close();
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
