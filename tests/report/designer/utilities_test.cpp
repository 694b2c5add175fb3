#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/printers.h"
#include "platform/forms/stdctrls.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/runtime/qrdutils.h"
#include "report/runtime/runtimemessages.h"
#include "tests/report/runtime/loader_support.h"

namespace {

TEST(DesignerNames, UniqueNamesTable) {
  auto* ownerP = new TComponent(nullptr);
  TComponent& owner = *ownerP;
  for (const char* n : {"Label1", "Label2", "Query", "label4"}) (new TComponent(&owner))->SetName(n);
  struct Case {
    const char* base;
    bool tryFirst;
    const char* expected;
  } cases[] = {
      {"Label3", false, "Label3"},  // digits dropped, then the first free number
      {"Label3", true, "Label3"},   {"Label1", true, "Label3"},  {"LABEL", false, "LABEL3"},
      {"Query", true, "Query1"},    {"Query7", false, "Query1"}, {"Table", true, "Table"},
      {"Shape", false, "Shape1"},   {"", false, "1"},
  };
  for (const Case& c : cases) {
    String name;
    GetUniqueComponentName(&owner, c.base, c.tryFirst, name);
    EXPECT_EQ(name, c.expected) << c.base << " " << c.tryFirst;
    String same;
    MakeUniqueName(&owner, c.base, c.tryFirst, same);
    EXPECT_EQ(same, name);
  }
  auto* c = new TComponent(&owner);
  c->SetName("Old");
  SetComponentName(c, "__New");
  EXPECT_EQ(c->Name(), "New");
  SetComponentName(c, "___");
  EXPECT_EQ(c->Name(), "New");
  EXPECT_THROW(SetComponentName(c, "Label1"), EComponentError);
  EXPECT_EQ(c->Name(), "New");
  EXPECT_THROW(SetComponentName(c, "no good"), EComponentError);
  EXPECT_EQ(c->Name(), "New");
  ownerP->Free();
}

TEST(DesignerNames, IdentifiersAndListsAndSql) {
  String id;
  MakeIdentifier("My Table-2.db", id);
  EXPECT_EQ(id, "My_Table2db");
  MakeIdentifier("Größe 1", id);
  EXPECT_EQ(id, "Gre_1");
  TStringList list;
  list.SetText("Alpha\r\nbeta");
  EXPECT_TRUE(StringListContains(&list, "ALPHA"));
  EXPECT_TRUE(StringListContains(&list, "Beta"));
  EXPECT_FALSE(StringListContains(&list, "gamma"));

  std::vector<String> shown;
  THookRegistration hook = AddDialogHook([&](TDialogRequest& r) {
    shown.push_back(r.Text);
    r.Result = mrOk;
    r.Answered = true;
  });
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"", true},       {"  select * from x", true}, {"\r\nSELECT", true},
               {"SELEC x", false}, {"UPDATE x", false},        {"  \r\n  \r\n", false}};
  for (const Case& c : cases) {
    TStringList sql;
    sql.SetText(c.text);
    EXPECT_EQ(CheckSelectSQL(&sql, "Only SELECT"), c.ok) << c.text;
  }
  EXPECT_EQ(shown.size(), 3u);
  hook.Reset();
}

TEST(DesignerFields, LabelsAndNamesBothWays) {
  auto* tableP = new TTable(nullptr);
  TTable& table = *tableP;
  auto* f1 = new TStringField(nullptr);
  f1->SetFieldName("Name");
  f1->SetDisplayLabel("Customer");
  f1->SetDataSet(&table);
  auto* f2 = new TIntegerField(nullptr);
  f2->SetFieldName("Total");
  f2->SetDataSet(&table);
  String s;
  FieldNamesToDisplayLabels(&table, "Name;Missing", s);
  EXPECT_EQ(s, "Customer;Missing");
  DisplayLabelsToFieldNames(&table, "Customer;Total;Other", s);
  EXPECT_EQ(s, "Name;Total;Other");
  FieldNameToDisplayLabel(&table, "Total", s);
  EXPECT_EQ(s, "Total");
  DisplayLabelToFieldName(&table, "customer", s);
  EXPECT_EQ(s, "customer") << "labels compare exactly";
  FieldNamesToDisplayLabels(&table, "", s);
  EXPECT_EQ(s, "");
  f1->Free();
  f2->Free();
  tableP->Free();
}

TEST(DesignerUnits, ConversionTable) {
  auto* reportP = new TQuillRep(nullptr);
  TQuillRep& report = *reportP;
  report.Font()->SetSize(10);
  struct Case {
    TQRUnit from, to;
    bool horizontal;
    double value, expected;
  } cases[] = {
      {TQRUnit::Inches, TQRUnit::MM, true, 1, 25.4},
      {TQRUnit::Native, TQRUnit::Native, false, 123.456, 123.456},
      {TQRUnit::MM, TQRUnit::Native, true, 2, 20},
      {TQRUnit::Pixels, TQRUnit::Native, true, 96, 254},
      {TQRUnit::Native, TQRUnit::Pixels, true, 254, 96},
      {TQRUnit::Characters, TQRUnit::Native, true, 10, 80.0 / 10 / 2.54},
      {TQRUnit::Characters, TQRUnit::Characters, false, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ConvertReportUnits(&report, c.from, c.to, c.horizontal, c.value), c.expected, 1e-9);
  report.SetZoom(200);
  EXPECT_NEAR(ConvertReportUnits(&report, TQRUnit::Pixels, TQRUnit::Native, true, 96), 508, 1e-9);
  EXPECT_EQ(MinInteger(-3, 2), -3);
  EXPECT_EQ(MaxInteger(-3, 2), 2);
  reportP->Free();
}

TEST(DesignerText, PlaceholdersAndDeletedLines) {
  auto eval = [](const String& e) -> String {
    if (e == "A") return "alpha";
    if (e == "LOOP") return "%%LOOP%%";
    if (e == "KILL") return "%DEL";
    return "<" + e + ">";
  };
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Dear %%A%%, hello", "Dear alpha, hello\r\n"},
      {"%%A%% and %%B%%", "alpha and <B>\r\n"},
      {"open %%A", "open alpha\r\n"},
      {"  %DEL  \r\nkept", "kept\r\n"},
      {"x%DELy", "xy\r\n"},
      {"%%KILL%%\r\nnext", "next\r\n"},
      {"a %dEL b", "a %dEL b\r\n"},
      {"100%% sure", "100< sure>\r\n"},
  };
  for (const Case& c : cases) {
    // The lines of a memo as they print: placeholders per line, then the "%DEL" rules.
    std::unique_ptr<TCustomQuillRep> none;
    TStringList lines;
    lines.SetText(c.in);
    for (int i = 0; i < lines.Count(); ++i) lines.Put(i, ExpandLinePlaceholders(lines[i], eval));
    ExpandTextPlaceholders(none.get(), &lines);
    EXPECT_EQ(lines.Text(), c.out) << c.in;
  }
  // A value is never expanded again, so a value holding the markers cannot loop.
  EXPECT_EQ(ExpandLinePlaceholders("value %%LOOP%% stays %%A%%", eval), "value %%LOOP%% stays alpha");
}

TEST(DesignerText, OneShotEvaluation) {
  ReportWindow w("ReportWindow");
  EXPECT_TRUE(EvaluateToBoolean("", w.Report));
  EXPECT_TRUE(EvaluateToBoolean("1 +", w.Report));
  EXPECT_FALSE(EvaluateToBoolean("1 > 2", w.Report));
  String s;
  EvaluateToString("'a' + 'b'", w.Report, s);
  EXPECT_EQ(s, "ab");
  EvaluateToString("40 + 2", w.Report, s);
  EXPECT_EQ(s, "42");
  EvaluateToString("1.5", w.Report, s);
  EXPECT_EQ(s, "");
  EXPECT_TRUE(IsNonStringExpression("1 + 1", w.Report));
  EXPECT_FALSE(IsNonStringExpression("'x'", w.Report));
  EXPECT_EQ(FindReportLoader(w.Report), w.Loader);
  TStringList lines;
  lines.SetText("Sum %%3*3%% of %%'x'%%");
  ExpandTextPlaceholders(w.Report, &lines);
  EXPECT_EQ(lines[0], "Sum 9 of x");
}

// A printable with the angle and auto size of the design-time label.
class TRotated : public TQRPrintable {
  QM_CLASS(TRotated, TQRPrintable)
public:
  explicit TRotated(TComponent* owner) : TQRPrintable(owner) {}
  int Degree = 0;
  bool AutoSize = false;
};
QM_DEFINE_CLASS(TRotated) {
  d.Int("Degree", &TRotated::Degree);
  d.Bool("AutoSize", &TRotated::AutoSize);
}

TEST(DesignerText, RotatedTextPlacement) {
  auto* eP = new TRotated(nullptr);
  TRotated& e = *eP;
  e.SetBounds(0, 0, 100, 60);
  struct Case {
    int degree;
    TAlignment align;
    int left, top;
  } cases[] = {
      // text 40 x 10 in an element of 100 x 60 on the screen at zoom 100
      {0, taLeftJustify, 0, 50},    // moved to the bottom
      {0, taRightJustify, 60, 0},   {0, taCenter, 30, 25},
      {900, taLeftJustify, 0, 60},  // up the left edge: starts 40 down, then 20 more
      {900, taCenter, 0, 50},       {1800, taLeftJustify, 100, 60},
      {1800, taRightJustify, 40, 60}, {2700, taCenter, 100, 10},
      {2700, taRightJustify, 100, 20},
  };
  for (const Case& c : cases) {
    e.Degree = c.degree;
    TRect r{0, 0, 100, 60};
    CalcRotatedTextRectWH(&e, 40, 10, c.align, r, 100, false, 0, 0);
    EXPECT_EQ(r.Left, c.left) << c.degree << " " << c.align;
    EXPECT_EQ(r.Top, c.top) << c.degree << " " << c.align;
  }
  // Auto size takes the rotated box.
  e.Degree = 900;
  e.AutoSize = true;
  TRect r{0, 0, 100, 60};
  CalcRotatedTextRectWH(&e, 40, 10, taLeftJustify, r, 100, false, 0, 0);
  EXPECT_EQ(e.Width(), 10);
  EXPECT_EQ(e.Height(), 40);
  // Printing measures the element at 100 %.
  e.AutoSize = false;
  e.Degree = 0;
  e.SetBounds(0, 0, 100, 60);
  TRect z{0, 0, 0, 0};
  CalcRotatedTextRectWH(&e, 40, 10, taLeftJustify, z, 200, true, 0, 0);
  EXPECT_EQ(z.Top, 30 - 10);
  eP->Free();
}

// On a printer the start point lands at the element's place on the page, in the proportions it
// has within the unzoomed element (here the right edge, a sixth down).
TEST(DesignerText, RotatedTextStartsAtTheElementsPlaceOnThePrinter) {
  TRecordingPrinterOptions o;
  o.XResolution = o.YResolution = 600;
  o.OffsetX = o.OffsetY = 0;
  TScopedPrinterDevices devices({std::make_shared<TRecordingPrinter>(o)});
  TQRPrinter p;
  p.SetDestination(qrdPrinter);
  p.PrinterBeginDoc();
  auto* label = new TQRDesignLabel(nullptr);
  label->SetBounds(0, 0, 100, 60);
  label->SetDegree(2700);
  TRect start{0, 0, 100, 60};
  CalcRotatedTextRectWH(label, 40, 10, taCenter, start, 100, true, 200, 300);
  EXPECT_EQ(start.Left, 100);  // without a printer object: within the element
  EXPECT_EQ(start.Top, 10);
  label->QRPrinter = &p;
  TRect r{0, 0, 100, 60};
  CalcRotatedTextRectWH(label, 40, 10, taCenter, r, 100, true, 200, 300);
  const TQRPrintableSize* s = label->Size();
  const int top = p.YPos(s->NativeTop() + 300), bottom = p.YPos(s->NativeTop() + 300 + s->NativeHeight());
  EXPECT_EQ(r.Left, p.XPos(s->NativeLeft() + 200 + s->NativeWidth()));
  EXPECT_EQ(r.Top, top + RoundEven((bottom - top) / 6.0));
  EXPECT_GT(r.Top, 300 * 600 / 254);
  label->QRPrinter = nullptr;
  label->Free();
  p.PrinterAbortDoc();
}

TEST(DatasetInterfaces, RegistryLookupsAndDisplayTexts) {
  int before = DatasetInterfaceCount();
  auto* first = new TQRDesignBDETableInterface(nullptr);
  first->AfterConstruction();
  auto* second = new TQRDesignBDETableInterface(nullptr);
  second->AfterConstruction();
  auto* query = new TQRDesignBDEQueryInterface(nullptr);
  query->AfterConstruction();
  EXPECT_EQ(DatasetInterfaceCount(), before + 3);
  auto* tableP = new TTable(nullptr);
  TTable& table = *tableP;
  table.SetName("Customers");
  auto* qP = new TQuery(nullptr);
  TQuery& q = *qP;
  q.SetName("Query1");
  EXPECT_EQ(FindDatasetInterface(&table), first);
  EXPECT_EQ(FindQueryInterface(&table), nullptr);
  EXPECT_EQ(FindQueryInterface(&q), query);
  EXPECT_EQ(first->MenuTitle, "Table");
  EXPECT_EQ(query->MenuTitle, "Query");
  first->Free();
  EXPECT_EQ(FindDatasetInterface(&table), second);

  struct Case {
    const char* db;
    const char* table;
    const char* text;
  } cases[] = {
      {"Quillmere", "Customer.DB", "Customers\tQuillmere:Customer.DB (closed)"},
      {"C:\\Data\\Quillmere1", "Customer.DB", "Customers\tC:\\Data\\Quillmere1\\Customer.DB (closed)"},
      {"C:\\Data\\Quillmere12", "Customer.DB", "Customers\tC:\\...\\Quillmere12\\Customer.DB (closed)"},
      {"/srv/quillmere.sqlite", "Customer", "Customers\t/sr...lmere.sqlite/Customer (closed)"},
      {"/data/Reports", "Customer.DB", "Customers\t/data/Reports/Customer.DB (closed)"},
  };
  for (const Case& c : cases) {
    table.SetDatabaseName(c.db);
    table.SetTableName(c.table);
    String text;
    GetDatasetDisplayText(&table, text);
    EXPECT_EQ(text, c.text);
  }
  String text;
  GetDatasetDisplayText(&q, text);
  EXPECT_EQ(text, "Query1 (closed)");
  String name;
  second->GetTableName(&table, name);
  EXPECT_EQ(name, "Customer");
  query->GetTableName(&q, name);
  EXPECT_EQ(name, "Query");

  // Creating and editing need the designer.
  EXPECT_THROW(second->CreateDataset(nullptr, nullptr), Exception);
  EXPECT_THROW(second->EditDataset(nullptr, &table, false, nullptr), Exception);
  second->Free();
  query->Free();
  EXPECT_EQ(DatasetInterfaceCount(), before);
  tableP->Free();
  qP->Free();
}

TEST(DatasetInterfaces, CreateEditRenameAndParameters) {
  ReportWindow w("ReportWindow");
  w.FillDatamodule();
  TRuntimeDatamodule* m = w.Loader->GetDatamodule(0);
  auto* intfP = new TQRDesignBDEQueryInterface(nullptr);
  intfP->AfterConstruction();
  TQRDesignBDEQueryInterface& intf = *intfP;
  intf.DatabaseName = "Quillmere";
  // A loader without a designer has no lists for the dialogs.
  EXPECT_EQ(DesignerList(w.Loader, dlFieldLabels), nullptr);
  TDataSet* created = nullptr;
  intf.AfterDatasetCreated = [&](TDataSet* ds) { created = ds; };
  auto* ds = DynamicAs<TQuery>(intf.CreateDataset(m, w.Loader));
  ASSERT_TRUE(ds);
  EXPECT_EQ(created, ds);
  EXPECT_EQ(ds->DatabaseName(), "Quillmere");
  TDataSource* src = intf.CreateDatasource(ds);
  EXPECT_EQ(src->Owner(), m);
  EXPECT_EQ(src->DataSet(), ds);
  // An unnamed dataset is named before the editor sees it; a rename carries its prompts.
  String seen;
  intf.OnDatasetEdit = [&](TComponent*, TDataSet* d, bool, bool& result) {
    seen = d->Name();
    m->AddParamPrompt(d, "P");
    d->SetName("Renamed");
    result = true;
  };
  EXPECT_TRUE(intf.EditDataset(nullptr, ds, false, w.Loader));
  EXPECT_EQ(seen, "Dataset1");
  EXPECT_TRUE(m->IsParamPrompted(ds, "P"));
  EXPECT_EQ(m->ParamPromptList()->IndexOf("Renamed.P"), 1);

  auto* q = m->Find<TQuery>("Query1");
  EXPECT_EQ(intf.GetParamCount(q), 2);
  String pname;
  intf.GetParamName(q, 1, pname);
  EXPECT_EQ(pname, "FromDate");
  intf.SetParamDataType(q, "FromDate", ftDate);
  intf.SetParamValue(q, "FromDate", Variant::FromDate(EncodeDate(2024, 3, 5)));
  Variant v;
  intf.GetParamValue(q, "FromDate", v);
  EXPECT_TRUE(v.IsString());
  EXPECT_EQ(v.AsString(), DateToStr(EncodeDate(2024, 3, 5)));
  EXPECT_THROW(intf.GetParamValue(q, "Nope", v), Exception);

  // Renaming reports its failure instead of raising.
  std::vector<String> shown;
  THookRegistration hook = AddDialogHook([&](TDialogRequest& r) {
    shown.push_back(r.Text);
    r.Result = mrOk;
    r.Answered = true;
  });
  FillDesignerRuntimeMessages(w.Loader->RuntimeMessages());
  intf.RenameDataset(q, "Table1", w.Loader);
  EXPECT_EQ(q->Name(), "Query1");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Error: Can not rename to Table1!");
  intf.RenameDataset(q, "  ", w.Loader);
  EXPECT_EQ(q->Name(), "Query2");
  EXPECT_EQ(m->ExpressionSQL()->Names(0), "Query2");
  hook.Reset();
  intfP->Free();
}

// An interface whose class makes no dataset.
class TDataSourceInterface : public TqrbaseDatasetInterface {
public:
  explicit TDataSourceInterface(TComponent* owner) : TqrbaseDatasetInterface(owner) {}
  bool Edit(TComponent*, TDataSet*, bool, TRuntimeComponentLoader*) override { return false; }
  TClass DatasetClass() const override { return TDataSource::StaticClass(); }
};

TEST(DatasetInterfaces, ACreationThatFailsNamesTheClass) {
  ReportWindow w("ReportWindow");
  TRuntimeDatamodule* m = w.Loader->GetDatamodule(0);
  auto* intf = new TDataSourceInterface(nullptr);
  const int before = m->ComponentCount();
  try {
    intf->CreateDataset(m, w.Loader);
    ADD_FAILURE() << "created";
  } catch (const Exception& e) {
    EXPECT_EQ(String(e.what()), "Cannot create a dataset of class TDataSource");
  }
  EXPECT_EQ(m->ComponentCount(), before);
  intf->Free();
}

// A designer that records being marked modified.
class TMarkingLoader : public TRuntimeComponentLoader {
public:
  explicit TMarkingLoader(TComponent* owner) : TRuntimeComponentLoader(owner) {}
  void MarkModified() override { ++Marked; }
  int Marked = 0;
};

TEST(DatasetInterfaces, EditGoesThroughTheDesignerEditors) {
  Application->Initialize();
  auto* formP = new TForm(nullptr);
  formP->AfterConstruction();
  auto* loader = new TMarkingLoader(formP);
  TRuntimeDatamodule* m = loader->GetDatamodule(0);
  auto* tables = new TQRDesignBDETableInterface(nullptr);
  tables->AfterConstruction();
  auto* queries = new TQRDesignBDEQueryInterface(nullptr);
  queries->AfterConstruction();
  auto* table = new TTable(m);
  auto* src = new TDataSource(m);
  src->SetName("Src");
  src->SetDataSet(table);
  auto* query = new TQuery(m);
  query->SetName("Q");

  // Until the dialogs exist, both kinds raise the designer's notice, and nothing is marked.
  EXPECT_THROW(tables->EditDataset(nullptr, table, false, loader), EReportDesignerNotAvailable);
  EXPECT_EQ(table->Name(), "Dataset1");
  EXPECT_THROW(queries->EditDataset(nullptr, query, true, loader), EReportDesignerNotAvailable);
  EXPECT_EQ(loader->Marked, 0);

  struct Seen {
    TComponent* owner = nullptr;
    TDataSource* source = nullptr;
    String caption = "unset";
    std::vector<TDataSource*> sources;
    bool readOnly = false;
    TComponent* intf = nullptr;
    TRuntimeComponentLoader* editor = nullptr;
  } t, q;
  bool answer = true;
  SetBDEEditors(
      [&](TComponent* o, TDataSource* s, const String& c, TList* l, bool ro, TQRDesignBDETableInterface* i,
          TRuntimeComponentLoader* e) {
        t = {o, s, c, {}, ro, i, e};
        for (int k = 0; k < l->Count(); ++k) t.sources.push_back(static_cast<TDataSource*>(l->Get(k)));
        return answer;
      },
      [&](TComponent* o, const String& c, TDataSource* s, bool ro, TQRDesignBDEQueryInterface* i,
          TRuntimeComponentLoader* e) {
        q = {o, s, c, {}, ro, i, e};
        return answer;
      });
  table->SetName("");
  EXPECT_TRUE(tables->EditDataset(formP, table, true, loader));
  EXPECT_EQ(t.caption, "Dataset1");  // named before the editor runs
  EXPECT_EQ(t.owner, formP);
  EXPECT_EQ(t.source, src);
  EXPECT_EQ(t.sources, std::vector<TDataSource*>{src});
  EXPECT_TRUE(t.readOnly);
  EXPECT_EQ(t.intf, tables);
  EXPECT_EQ(t.editor, loader);
  EXPECT_EQ(loader->Marked, 1);

  answer = false;
  EXPECT_FALSE(queries->EditDataset(nullptr, query, false, loader));
  EXPECT_EQ(q.caption, "");
  EXPECT_EQ(q.source, nullptr);
  EXPECT_EQ(q.intf, queries);
  EXPECT_EQ(loader->Marked, 1);

  SetBDEEditors(nullptr, nullptr);
  EXPECT_THROW(queries->EditDataset(nullptr, query, false, loader), EReportDesignerNotAvailable);
  tables->Free();
  queries->Free();
  formP->Free();
}

}  // namespace
