#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <regex>

#include "platform/core/sysutils.h"
#include "platform/forms/stdctrls.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "tests/report/runtime/loader_support.h"
#include "tests/support/testsupport.h"

namespace {

// A window with a title and a detail band, a data element bound to the query, and flags.
struct Sample {
  ReportWindow w{"ReportWindow"};
  TQRBand* title;
  TQRBand* detail;
  TTestDBText* text;
  Sample() {
    w.FillDatamodule();
    auto* q = w.Loader->GetDatamodule(0)->Find<TQuery>("Query1");
    w.Report->SetDataSet(q);
    title = w.AddBand("TitleBand1", rbTitle);
    detail = w.AddBand("DetailBand1", rbDetail);
    text = w.AddText(detail, "DBText1", 40);
    text->SetDataSet(q);
    text->DataField = "Total";
    text->Caption = "Total of RuntimeDatamodule. = DatabaseOwner.";
    w.Loader->Header()->ReportTitle = "Invoices";
    w.Loader->OnSaveUserData = [](TStream* s) { s->WriteString("AB"); };
    w.Loader->PropertyAddons()->SetBool(text, "BlockMove", true);
    w.Loader->PropertyAddons()->SetInt(detail, "GroupID", 2);
  }
};

bool contains(const String& text, const String& part) { return text.find(part) != String::npos; }

// Bands are placed on the page when a window lays its report out; a file keeps where they were.
String withoutBandPlaces(const String& text) {
  static const std::regex place("\n    Left = \\d+\r\n    Top = \\d+\r");
  return std::regex_replace(text, place, "");
}

TEST(ReportFile, FullFileInAndOutKeepsEveryTree) {
  String saved;
  {
    Sample s;
    saved = s.w.SaveText();
  }
  EXPECT_EQ(saved.substr(0, 6), "object");
  for (const char* part :
       {"object Header: TComponentFileHeader", "ReportTitle = 'Invoices'", "UserData = {", "4142",
        "object RuntimeDatamodule: TRuntimeDatamodule", "'Query1.MinTotal'",
        "'Query1=SELECT * FROM Invoice\\~nWHERE Total > %%MinTotal%%'", "object Query1: TQuery",
        "object DataSource2: TDataSource", "DataSet = Query1", "object QuillReport: TQuillRep",
        "DataSet = RuntimeDatamodule.Query1", "object DBText1: TTestDBText", "object TPropertyAddons",
        "Component = ReportWindow.DBText1", "'BlockMove=True'", "Component = ReportWindow.DetailBand1",
        "'GroupID=2'"})
    EXPECT_TRUE(contains(saved, part)) << part;

  ReportWindow w("ReportWindow");
  String userData;
  w.Loader->OnLoadUserData = [&](TStream* s) { userData = static_cast<TMemoryStream*>(s)->Bytes(); };
  w.LoadText(saved);
  TRuntimeDatamodule* m = w.Loader->GetDatamodule(0);
  EXPECT_EQ(m->Name(), "RuntimeDatamodule");
  auto* q = m->Find<TQuery>("Query1");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->Params()->Count(), 2);
  EXPECT_EQ(w.Report->DataSet(), q);
  auto* text = w.Form->Find<TTestDBText>("DBText1");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->DataSet(), q);
  EXPECT_EQ(text->Parent(), w.Form->FindComponent("DetailBand1"));
  EXPECT_TRUE(w.Loader->GetAddonBool(text, "BlockMove"));
  EXPECT_EQ(w.Loader->PropertyAddons()->GetInt(w.Form->FindComponent("DetailBand1"), "GroupID"), 2);
  EXPECT_EQ(w.Loader->Header()->ReportTitle, "Invoices");
  EXPECT_EQ(userData, "AB");
  EXPECT_TRUE(m->IsParamPrompted(q, "MinTotal"));
  String sql;
  m->GetExpressionSQL(q, sql);
  EXPECT_EQ(sql, "SELECT * FROM Invoice\r\nWHERE Total > %%MinTotal%%");
  // Loading lays the bands out on the page once; from then on a file reads and writes unchanged.
  w.Loader->OnSaveUserData = [](TStream* s) { s->WriteString("AB"); };
  String again = w.SaveText();
  EXPECT_EQ(withoutBandPlaces(again), withoutBandPlaces(saved));
  w.LoadText(again);
  EXPECT_EQ(w.SaveText(), again);
}

TEST(ReportFile, BinaryAndMixedTreesReadAlike) {
  Sample s;
  String text = s.w.SaveText();
  s.w.Loader->DataFormat = dfBinary;
  String binary = s.w.SaveText();
  EXPECT_EQ(uint8_t(binary[0]), 0xFF);
  EXPECT_EQ(uint8_t(binary[1]), 0x0A);
  // Header as text, the rest binary.
  TMemoryStream mixed;
  s.w.Loader->DataFormat = dfText;
  s.w.Loader->SaveHeader(&mixed);
  s.w.Loader->DataFormat = dfBinary;
  s.w.Loader->SaveDatamodule(&mixed);
  s.w.Loader->SaveComponents(&mixed);
  s.w.Form->Free();
  s.w.Form = new TForm(nullptr);  // the sample's window goes; its destructor frees this one
  for (const String& file : {binary, mixed.Bytes()}) {
    ReportWindow w("ReportWindow");
    w.LoadText(file);
    auto* t = w.Form->Find<TTestDBText>("DBText1");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->DataSet(), w.Loader->GetDatamodule(0)->FindComponent("Query1"));
    EXPECT_TRUE(w.Loader->GetAddonBool(t, "BlockMove"));
    w.Loader->OnSaveUserData = [](TStream* st) { st->WriteString("AB"); };
    EXPECT_EQ(withoutBandPlaces(w.SaveText()), withoutBandPlaces(text));
  }
}

TEST(ReportFile, ThreeTreesAndTrailingLineEndsLoadWithoutFlags) {
  String file;
  {
    Sample s;
    TMemoryStream ms;
    s.w.Loader->SaveHeader(&ms);
    s.w.Loader->SaveDatamodule(&ms);
    auto saver = std::make_unique<TComponentSaver>(nullptr);
    saver->SaveComponent(s.w.Report, &ms);
    ms.WriteString("\r\n\r\n");
    file = ms.Bytes();
  }
  ReportWindow w("ReportWindow");
  w.Loader->PropertyAddons()->SetBool(w.Report, "BlockEdit", true);
  w.LoadText(file);
  EXPECT_TRUE(w.Form->FindComponent("DBText1"));
  EXPECT_EQ(w.Loader->PropertyAddons()->ComponentCount(), 0);
}

TEST(ReportFile, SecondLoaderReadsItsOwnModuleUnderAFreeName) {
  String file;
  {
    Sample s;
    file = s.w.SaveText();
  }
  auto* a = new ReportWindow("WindowA");
  a->LoadText(file);
  ReportWindow b("WindowB");
  b.LoadText(file);
  TRuntimeDatamodule* mb = b.Loader->GetDatamodule(0);
  EXPECT_EQ(a->Loader->GetDatamodule(0)->Name(), "RuntimeDatamodule");
  EXPECT_EQ(mb->Name(), "RuntimeDatamodule1");
  EXPECT_EQ(b.Form->Find<TTestDBText>("DBText1")->DataSet(), mb->FindComponent("Query1"));
  EXPECT_EQ(b.Report->DataSet(), mb->FindComponent("Query1"));
  delete a;
  b.LoadText(file);
  EXPECT_EQ(b.Loader->GetDatamodule(0)->Name(), "RuntimeDatamodule");
  EXPECT_EQ(b.Report->DataSet(), b.Loader->GetDatamodule(0)->FindComponent("Query1"));
}

TEST(ReportFile, StoredModuleNameWithUnderscoreKeepsTheTextBeforeIt) {
  String file;
  {
    Sample s;
    s.w.Loader->GetDatamodule(0)->SetName("Sales_3");
    file = s.w.SaveText();
  }
  EXPECT_TRUE(contains(file, "DataSet = Sales_3.Query1"));
  ReportWindow w("ReportWindow");
  w.LoadText(file);
  EXPECT_EQ(w.Loader->GetDatamodule(0)->Name(), "Sales");
  EXPECT_EQ(w.Report->DataSet(), w.Loader->GetDatamodule(0)->FindComponent("Query1"));
  TDataModule* other = TDataModule::CreateNew(nullptr);
  other->SetName("Sales");
  w.LoadText(file);
  EXPECT_EQ(w.Loader->GetDatamodule(0)->Name(), "Sales1");
  other->Free();
}

TEST(ReportFile, DatabaseOwnerPlaceholderFindsTheLoadersOwnData) {
  auto makeData = [](const String& name) {
    auto* m = TDataModule::CreateNew(nullptr);
    m->SetName(name);
    auto* t = new TTable(m);
    t->SetName("Customers");
    return m;
  };
  TDataModule* appA = makeData("AppDataA");
  String file;
  {
    ReportWindow w("ReportWindow");
    w.Loader->DatabaseOwner = appA;
    auto* t = w.AddText(w.AddBand("DetailBand1", rbDetail), "DBText1", 0);
    t->SetDataSet(appA->Find<TTable>("Customers"));
    file = w.SaveText();
  }
  EXPECT_TRUE(contains(file, "DataSet = DatabaseOwner.Customers"));
  EXPECT_FALSE(contains(file, "AppDataA"));
  TDataModule* appB = makeData("AppDataB");
  {
    ReportWindow w("ReportWindow");
    w.Loader->DatabaseOwner = appB;
    w.LoadText(file);
    EXPECT_EQ(w.Form->Find<TTestDBText>("DBText1")->DataSet(), appB->FindComponent("Customers"));
  }
  {
    ReportWindow w("ReportWindow");
    w.LoadText(file);
    EXPECT_EQ(w.Form->Find<TTestDBText>("DBText1")->DataSet(), nullptr);
  }
  appA->Free();
  appB->Free();
  RemoveFixupReferences(nullptr, "DatabaseOwner");
}

TEST(ReportFile, StoredQueryClassIsReadAsTQueryInAnyCase) {
  String file;
  {
    Sample s;
    file = s.w.SaveText();
  }
  file = StringReplace(file, ": TQuery", ": tqrdwquery", rfReplaceAll);
  ReportWindow w("ReportWindow");
  w.LoadText(file);
  EXPECT_TRUE(w.Loader->GetDatamodule(0)->Find<TQuery>("Query1"));
  EXPECT_EQ(w.Report->DataSet(), w.Loader->GetDatamodule(0)->FindComponent("Query1"));
}

TEST(ReportFile, ElementNameUsedInTheWindowGetsANumber) {
  String file;
  {
    Sample s;
    file = s.w.SaveText();
  }
  ReportWindow w("ReportWindow");
  auto* other = new TButton(w.Form);
  other->SetName("DBText1");
  w.LoadText(file);
  auto* t = w.Form->Find<TTestDBText>("DBText2");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->DataSet(), w.Loader->GetDatamodule(0)->FindComponent("Query1"));
  EXPECT_TRUE(w.Loader->GetAddonBool(t, "BlockMove")) << "flags follow the renamed element";
}

TEST(ReportFile, FlagsSavedInOneWindowReachTheElementsOfAnother) {
  String file;
  {
    Sample s;
    file = s.w.SaveText();
  }
  std::unique_ptr<TDataModule> data(TDataModule::CreateNew(nullptr));
  data->SetName("AppData");
  ReportWindow w("PrintForm");
  w.Loader->DatabaseOwner = data.get();
  w.LoadText(file);
  auto* t = w.Form->Find<TTestDBText>("DBText1");
  ASSERT_TRUE(t);
  EXPECT_TRUE(w.Loader->GetAddonBool(t, "BlockMove"));
  // Without a database owner nothing redirects them, and the records go.
  ReportWindow x("OtherForm");
  x.LoadText(file);
  EXPECT_EQ(x.Loader->PropertyAddons()->ComponentCount(), 0);
  EXPECT_EQ(PendingFixupCount(), 0);
}

TEST(ReportFile, FailuresKeepWhatWasReadAndReportTheRest) {
  String file;
  {
    Sample s;
    file = s.w.SaveText();
  }
  TempDir dir;
  {
    // An unknown dataset class: the data module is dropped, the report still loads.
    ReportWindow w("ReportWindow");
    w.LoadText(StringReplace(file, ": TTable", ": TNoSuchTable", rfReplaceAll));
    EXPECT_TRUE(w.Form->FindComponent("DBText1"));
    EXPECT_EQ(w.Report->DataSet(), nullptr);
  }
  {
    // A broken report tree raises, keeping the bands read before it.
    ReportWindow w("ReportWindow");
    size_t cut = file.find("object DBText1");
    EXPECT_THROW(w.LoadText(file.substr(0, cut) + "  object X: TTestDBText\r\n    Left = 'x\r\n"), Exception);
    EXPECT_EQ(w.Loader->GetDatamodule(0)->Name(), "RuntimeDatamodule");
  }
  {
    ReportWindow w("ReportWindow");
    SafeWriteFile(dir.file("bad.qr2"), file.substr(0, 40));
    EXPECT_THROW(w.Loader->LoadFromFile(dir.file("bad.qr2")), Exception);
    EXPECT_EQ(w.Loader->FileName, "");
    EXPECT_EQ(w.Loader->LoadingFileName, "");
    SafeWriteFile(dir.file("INVOICE.QR2"), file);
    String seen;
    w.Loader->OnLoadUserData = [&](TStream*) { seen = w.Loader->LoadingFileName; };
    w.Loader->LoadFromFile(dir.file("Invoice.qr2"));
    EXPECT_EQ(seen, dir.file("Invoice.qr2"));
    EXPECT_EQ(w.Loader->FileName, dir.file("Invoice.qr2"));
    EXPECT_TRUE(w.Form->FindComponent("DBText1"));
  }
  {
    // A flag record naming an element that is not there is dropped.
    ReportWindow w("ReportWindow");
    w.LoadText(StringReplace(file, "ReportWindow.DBText1", "ReportWindow.Gone1", rfReplaceAll));
    EXPECT_EQ(w.Loader->PropertyAddons()->ComponentCount(), 1);
  }
}

// The items of the data module's lists (a query's parameters) are bounded over the whole file as
// its elements are: a file past the limit is refused at the one too many, however they are spread
// over its queries; one within it loads with each query's parameters and their values.
TEST(ReportFile, ListItemsAreBoundedOverTheWholeFile) {
  auto file = [](std::vector<int> perQuery) {
    String s = "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
               "object RuntimeDatamodule: TRuntimeDatamodule\r\n";
    s.reserve(size_t(std::accumulate(perQuery.begin(), perQuery.end(), 0)) * 64);
    for (size_t q = 0; q < perQuery.size(); ++q) {
      String names;
      s += "  object Query" + IntToStr(int64_t(q + 1)) + ": TQuery\r\n    Params = <\r\n";
      for (int i = 1; i <= perQuery[q]; ++i) {
        const String n = IntToStr(int64_t(i));
        s.append("      item\r\n        Name = 'p").append(n).append("'\r\n        Value = ").append(n).append("\r\n      end\r\n");
        // Named in the statement, so the parameters remain once it is read; a million would be
        // named too, but they are refused before.
        if (perQuery[q] < MaxReportItems) names += (i > 1 ? ", :p" : " :p") + IntToStr(int64_t(i));
      }
      s += "    >\r\n    SQL.Strings = (\r\n      'SELECT" + names + "')\r\n  end\r\n";
    }
    return s + "end\r\nobject QuillReport: TDesignQuillReport\r\nend\r\n";
  };
  const int half = MaxReportItems / 2;
  const struct {
    const char* shape;
    std::vector<int> perQuery;
    bool refused;
  } cases[] = {
      {"a million in one query", {1000000}, true},
      {"the limit over two queries", {half, MaxReportItems - half}, false},
      {"one more over two queries", {half, MaxReportItems - half + 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    ReportWindow w("ReportWindow");
    try {
      w.LoadText(file(c.perQuery));
      EXPECT_FALSE(c.refused);
    } catch (const ECollectionLimit& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.Message(), ReportItemLimitText());
    }
    if (c.refused) continue;
    for (size_t q = 0; q < c.perQuery.size(); ++q) {
      auto* query = w.Loader->GetDatamodule(0)->Find<TQuery>("Query" + IntToStr(int64_t(q + 1)));
      ASSERT_NE(query, nullptr);
      ASSERT_EQ(query->ParamCount(), c.perQuery[q]);
      EXPECT_EQ(query->Params()->Items(c.perQuery[q] - 1)->AsInteger(), c.perQuery[q]);
    }
  }
  EXPECT_NE(ReportItemLimitText().find("more than 100000 list items"), String::npos);
}

TEST(ReportFile, VersionAndDataSourcesOffered) {
  ReportWindow w("ReportWindow");
  EXPECT_EQ(w.Loader->Version(), "1.59.0");
  SetStringProperty(w.Loader, "Version", "2.0");
  EXPECT_EQ(w.Loader->Version(), "1.59.0");
  w.FillDatamodule();
  TRuntimeDatamodule* m = w.Loader->GetDatamodule(0);
  auto* hidden = new TDataSource(m);
  hidden->SetName("__Hidden");
  hidden->SetDataSet(m->Find<TQuery>("Query1"));
  auto* empty = new TDataSource(m);
  empty->SetName("NoSet");
  w.Loader->DatabaseOwner = m;  // reachable twice
  TList list;
  w.Loader->GetDataSources(&list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(static_cast<TComponent*>(list[0])->Name(), "DataSource1");
  EXPECT_EQ(static_cast<TComponent*>(list[1])->Name(), "DataSource2");
  w.Loader->DatabaseOwner = nullptr;
}

}  // namespace
