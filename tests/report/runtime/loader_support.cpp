#include "tests/report/runtime/loader_support.h"

QM_DEFINE_CLASS(TTestDBText) {
  d.Obj<TDataSet>("DataSet", &TTestDBText::DataSet, &TTestDBText::SetDataSet);
  d.Str("DataField", &TTestDBText::DataField);
  d.Str("Caption", &TTestDBText::Caption);
}
static TClassRegistration reg{TTestDBText::StaticClass()};

ReportWindow::ReportWindow(const String& formName) {
  Application->Initialize();
  Form = new TForm(nullptr);
  Form->AfterConstruction();
  Form->SetName(formName);
  Report = new TQuillRep(Form);
  Report->SetName("QuillReport");
  Report->SetParent(Form);
  Loader = new TRuntimeComponentLoader(Form);
  Loader->SetName("Loader");
  Loader->SetParentControl(Report);
}

ReportWindow::~ReportWindow() { Form->Free(); }

TQRBand* ReportWindow::AddBand(const String& name, TQRBandType type) {
  auto* b = new TQRBand(Form);
  b->SetName(name);
  b->SetParent(Report);
  b->SetBandType(type);
  return b;
}

TTestDBText* ReportWindow::AddText(TQRBand* band, const String& name, int left) {
  auto* t = new TTestDBText(Form);
  t->SetName(name);
  t->SetParent(band);
  t->SetLeft(left);
  return t;
}

void ReportWindow::FillDatamodule() {
  TRuntimeDatamodule* m = Loader->GetDatamodule(0);
  auto* table = new TTable(m);
  table->SetName("Table1");
  table->SetDatabaseName("Quillmere");
  table->SetTableName("Customer.DB");
  auto* src1 = new TDataSource(m);
  src1->SetName("DataSource1");
  src1->SetDataSet(table);
  auto* q = new TQuery(m);
  q->SetName("Query1");
  q->SetDatabaseName("Quillmere");
  q->SQL()->SetText("SELECT * FROM Invoice\r\nWHERE Total > :MinTotal AND Date >= :FromDate");
  auto* src2 = new TDataSource(m);
  src2->SetName("DataSource2");
  src2->SetDataSet(q);
  m->AddParamPrompt(q, "MinTotal");
  TStringList sql;
  sql.SetText("SELECT * FROM Invoice\r\nWHERE Total > %%MinTotal%%");
  m->SetExpressionSQL(q, &sql);
}

String ReportWindow::SaveText() {
  TMemoryStream ms;
  Loader->SaveToStream(&ms);
  return ms.Bytes();
}

void ReportWindow::LoadText(const String& text) {
  TMemoryStream ms(text);
  Loader->LoadFromStream(&ms);
}
