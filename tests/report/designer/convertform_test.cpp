#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "report/designer/convertform.h"

namespace {

TEST(ReplaceClassName, ReplacesOnlyWholeClassNames) {
  struct Case {
    const char* line;
    const char* oldName;
    const char* newName;
    const char* expected;
  } cases[] = {
      {"  object QRBand1: TQRBand", "TQRBand", "TQRDesignBand", "  object QRBand1: TQRDesignBand"},
      {"TQRBand", "TQRBand", "TQRDesignBand", "TQRDesignBand"},  // at the start of the line
      {"object B: MyTQRBand", "TQRBand", "TQRDesignBand", "object B: MyTQRBand"},
      {"object B: xTQRBand", "TQRBand", "TQRDesignBand", "object B: xTQRBand"},
      {"object B: _TQRBand", "TQRBand", "TQRDesignBand", "object B: _TQRBand"},
      {"object B: 9TQRBand", "TQRBand", "TQRDesignBand", "object B: 9TQRBand"},
      {"object B: tqrband", "TQRBand", "TQRDesignBand", "object B: TQRDesignBand"},  // any letter case
      {"(TQRBand, xTQRBand, TQRBand)", "TQRBand", "TQRDesignBand", "(TQRDesignBand, xTQRBand, TQRDesignBand)"},
      {"TQRBandTQRBand", "TQRBand", "TQRDesignBand", "TQRDesignBandTQRBand"},
      {"object B: TQRBand", "TQRBand", "tqrband", "object B: TQRBand"},  // equal names: no-op
      {"object A: TQRLabel", "TQRLabel", "TQRLabelEx", "object A: TQRLabelEx"},  // the new name holds the old
      {"", "TQRBand", "TQRDesignBand", ""},
  };
  for (const Case& c : cases) {
    String line = c.line;
    ReplaceClassName(line, c.oldName, c.newName);
    EXPECT_EQ(line, c.expected) << c.line;
    EXPECT_EQ(line.find('\0'), String::npos) << "marker left in " << c.line;
  }
}

TEST(FilterFormText, DropsHandlerLinesAndRewritesClasses) {
  const String source =
      "object Form1: TForm1\r\n"
      "  OnCreate = FormCreate\r\n"
      "  object Rep: TQuillRep\r\n"
      "    beforeprint = RepBeforePrint\r\n"
      "    OnNeedData = RepNeedData\r\n"
      "    ONPREVIEW = RepPreview\r\n"
      "    object Detail: TQRBand\r\n"
      "      BeforePrint = DetailBeforePrint\r\n"
      "      object L: TQRPLabel\r\n"
      "        Caption = 'TQRLabel'\r\n"
      "      end\r\n"
      "      object S: TPsQRSysData\r\n"
      "      end\r\n"
      "      object T: TQRSysData\r\n"
      "      end\r\n"
      "      object X: TMyQRLabel\r\n"
      "      end\r\n"
      "    end\r\n"
      "  end\r\n"
      "  OnDestroy = FormDestroy\r\n"
      "end\r\n";
  const String expected =
      "object Form1: TForm1\n"
      "  object Rep: TDesignQuillReport\n"
      "    object Detail: TQRDesignBand\n"
      "      object L: TQRDesignLabel\n"
      "        Caption = 'TQRDesignLabel'\n"  // the rule looks at the preceding character only
      "      end\n"
      "      object S: TQRDesignSysdata\n"
      "      end\n"
      "      object T: TQRDesignSysData\n"
      "      end\n"
      "      object X: TMyQRLabel\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(FilterFormTextString(source, false), expected);
}

TEST(FilterFormText, WrapMakesTheReportTheOnlyComponentOfAForm) {
  const String source =
      "object Rep: TQuillRep\n"
      "  Left = 4\n"
      "  object Title: TQRBand\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(FilterFormTextString(source, true),
            "object Form1: TForm\n"
            "object SupportPrint: TDesignQuillreport\n"
            "  Left = 4\n"
            "  object Title: TQRDesignBand\n"
            "  end\n"
            "end\n"
            "end\n");
}

TEST(FilterFormText, TableMapsEveryOldNameOnce) {
  // Every name of the table, alone on an object line, comes out as its own new name: an earlier
  // pair must not eat a later, longer old name.
  for (const TClassNamePair& pair : FormClassNameTable()) {
    const String line = String("object A: ") + pair.OldName + "\n";
    EXPECT_EQ(FilterFormTextString(line, false), String("object A: ") + pair.NewName + "\n") << pair.OldName;
  }
}

}  // namespace

// ---------------------------------------------------------------- whole conversions

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/forms/dialogs.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/engine/qrctrls.h"
#include "tests/report/designer/design_support.h"

namespace {

// Items with a lookup: Orders(item, qty) looks up the item's name in Items.
class ConvertForm : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(3);
    Exec("CREATE TABLE Orders (item INTEGER, qty INTEGER)");
    Exec("INSERT INTO Orders VALUES (2, 5)");
    Exec("INSERT INTO Orders VALUES (3, 7)");
    // Temporary files go to a folder of this test alone, so leftovers can be counted.
    const char* tmp = std::getenv("TMPDIR");
    previousTmp = tmp ? tmp : "";
    ForceDirectories(dir_.file("tmp"));
    setenv("TMPDIR", dir_.file("tmp").c_str(), 1);
    messageHook = AddDialogHook([this](TDialogRequest& r) {
      if (r.Kind != dkMessage) return;
      messages.push_back(r.Text);
      r.Result = mrOk;
      r.Answered = true;
    });
  }
  void TearDown() override {
    messageHook.Reset();
    if (previousTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", previousTmp.c_str(), 1);
    if (source) source->Free();
    DesignTest::TearDown();
  }
  TQuery* query(const String& name, const String& sql) {
    auto* q = new TQuery(source);
    q->SetName(name);
    q->SetDatabaseName("DesignRun");
    q->SQL()->SetText(sql);
    return q;
  }
  // A layout form as the engine's classes write it: a report over Items with a title and a
  // detail band, a data text bound to Items and the Items/Orders queries.
  void buildSource() {
    source = new TForm(nullptr);
    source->AfterConstruction();
    source->SetName("frmLayout");
    auto* report = new TQuillRep(source);
    report->SetName("QuillRep1");
    report->SetParent(source);
    items = query("Items", "SELECT * FROM Items ORDER BY id");
    report->SetDataSet(items);
    auto* detail = new TQRBand(source);
    detail->SetName("Detail");
    detail->SetParent(report);
    detail->SetBandType(rbDetail);
    auto* text = new TQRDBText(source);
    text->SetName("NameText");
    text->SetParent(detail);
    text->SetDataSet(items);
    text->SetDataField("name");
    orders = query("Orders", "SELECT * FROM Orders");
  }
  String writeText(const String& name, const String& extra = "") {
    String text = ComponentToText(source);
    // A handler assignment as a form made elsewhere carries it.
    const size_t at = text.find("    object Detail");
    if (at != String::npos) text.insert(at, "    BeforePrint = QuillRep1BeforePrint\r\n");
    text += extra;
    const String path = dir_.file(name);
    SafeWriteFile(path, text);
    return path;
  }
  int leftovers() const {
    TSearchRec sr;
    int n = 0;
    if (FindFirst(GetTempDir() + "qmconvert*", faAnyFile, sr) == 0) {
      do ++n;
      while (FindNext(sr) == 0);
      FindClose(sr);
    }
    return n;
  }
  // Opens the report file in a fresh window and runs it; the texts of the pages.
  std::vector<std::string> runFile(const String& path) {
    NewWindow();
    Loader->LoadFromFile(path);
    TRuntimeDatamodule* m = Loader->GetDatamodule(0);
    for (int i = 0; i < m->ComponentCount(); ++i)
      if (auto* ds = DynamicAs<TDataSet>(m->Components(i)); ds && !ds->Active()) ds->Open();
    Report->Prepare();
    return Joined(PrinterTexts(Report->QRPrinter));
  }

  TForm* source = nullptr;
  TQuery* items = nullptr;
  TQuery* orders = nullptr;
  std::vector<String> messages;
  THookRegistration messageHook;
  String previousTmp;
};

TEST_F(ConvertForm, TextAndBinaryFormsBecomeReportFilesThatRun) {
  buildSource();
  const String text = writeText("Layout.dfm");
  const String binary = dir_.file("LayoutBin.dfm");
  FormTextToFile(text, binary);
  ASSERT_TRUE(IsBinaryFormFile(binary));
  ASSERT_FALSE(IsBinaryFormFile(text));
  for (const String& path : {text, binary}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(ConvertFormToReport(path, "", false));  // beside the source, as ".QR2"
    const String target = ChangeFileExt(path, ".QR2");
    ASSERT_TRUE(FileExists(target));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(leftovers(), 0);
    const std::vector<std::string> pages = runFile(target);
    for (const char* name : {"Item1", "Item2", "Item3"})
      EXPECT_NE(std::find(pages.begin(), pages.end(), name), pages.end()) << name;
    // The element is re-linked to the query that moved into the report's data module.
    TComponent* element = Form->FindComponent("NameText");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->ClassName(), String("TQRDesignDBText"));
    EXPECT_EQ(GetObjectProperty(element, "DataSet"), Loader->GetDatamodule(0)->FindComponent("Items"));
    EXPECT_EQ(Report->DataSet(), Loader->GetDatamodule(0)->FindComponent("Items"));
    CloseWindow();
  }
}

TEST_F(ConvertForm, ASourceWithoutAReportGivesFalseAndSaysSo) {
  source = new TForm(nullptr);
  source->AfterConstruction();
  source->SetName("frmData");
  query("Items", "SELECT * FROM Items");
  const String path = writeText("Data.dfm");
  EXPECT_FALSE(ConvertFormToReport(path, dir_.file("Data.QR2"), false));
  EXPECT_FALSE(FileExists(dir_.file("Data.QR2")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Data.dfm holds no report"), String::npos) << messages[0];
}

TEST_F(ConvertForm, ABrokenFormLeavesTheTargetAsItWasAndNoTemporaryFile) {
  buildSource();
  const String target = dir_.file("Kept.QR2");
  SafeWriteFile(target, "an existing report\r\n");
  struct Case {
    const char* name;
    String text;
  } cases[] = {
      {"unparsable", "object Form1: TForm\r\n  object Rep: TQuillRep\r\n    Left = = 4\r\n  end\r\nend\r\n"},
      {"truncated", "object Form1: TForm\r\n  object Rep: TQuillRep\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const String path = dir_.file(String(c.name) + ".dfm");
    SafeWriteFile(path, c.text);
    EXPECT_FALSE(ConvertFormToReport(path, target, false));
    EXPECT_EQ(messages.size(), 1u);  // reported like every other failure
    TFileStream kept(target, fmOpenRead);
    TMemoryStream bytes;
    bytes.CopyFrom(kept, 0);
    EXPECT_EQ(bytes.Bytes(), "an existing report\r\n");
    EXPECT_EQ(leftovers(), 0);
  }
}

// The element limit is counted as the form is read, a part at a time: a form that passes it only
// after megabytes of text is refused all the same, text or binary, and a long form within it
// converts whole.
TEST_F(ConvertForm, TheElementLimitHoldsWhereverALongFormPassesIt) {
  auto form = [](int labels) {
    String s = "object frmLayout: TForm\r\n  object QuillRep1: TQuillRep\r\n    object Detail: TQRBand\r\n"
               "      BandType = rbDetail\r\n      object Memo1: TQRMemo\r\n        Lines.Strings = (\r\n";
    for (int i = 0; i < 75000; ++i) s += "          'invoice ledger balance payment customer total VAT quill'\r\n";
    s += "          'end')\r\n      end\r\n";
    for (int i = 1; i <= labels; ++i) s += "      object L" + IntToStr(int64_t(i)) + ": TQRLabel\r\n      end\r\n";
    return s + "    end\r\n  end\r\nend\r\n";
  };
  // The report, its band and memo count too: 9,998 labels make one element too many.
  const String past = dir_.file("Past.dfm"), pastBinary = dir_.file("PastBin.dfm"), within = dir_.file("Within.dfm"),
               withinBinary = dir_.file("WithinBin.dfm");
  SafeWriteFile(past, form(9998));
  SafeWriteFile(within, form(20));
  ASSERT_GT(FileSizeOf(within), 4 << 20);
  for (auto [text, binary] : {std::pair{past, pastBinary}, std::pair{within, withinBinary}}) {
    // The binary form written without the limit, as another program may have.
    TFileStream in(text, fmOpenRead);
    TFileStream out(binary, fmCreate);
    ObjectTextToResource(in, out);
  }
  ASSERT_TRUE(IsBinaryFormFile(pastBinary));
  // Longer than the first part read: its tree is counted again with the next part.
  ASSERT_GT(FileSizeOf(withinBinary), 4 << 20);
  for (const String& path : {past, pastBinary, within, withinBinary}) {
    SCOPED_TRACE(path);
    messages.clear();
    const String target = ChangeFileExt(path, ".QR2");
    const bool converted = ConvertFormToReport(path, target, false);
    if (path != within && path != withinBinary) {
      EXPECT_FALSE(converted);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("The form " + path + " could not be converted: it holds more than 10000 elements"),
                String::npos)
          << messages[0];
      EXPECT_FALSE(FileExists(target));
    } else {
      EXPECT_TRUE(converted);
      EXPECT_TRUE(messages.empty()) << messages[0];
      EXPECT_TRUE(FileExists(target));
    }
    EXPECT_EQ(leftovers(), 0);
  }
}

TEST_F(ConvertForm, MovingKeepsReferencesAndReopensLookupOwners) {
  buildSource();
  auto* itemsSource = new TDataSource(source);
  itemsSource->SetName("ItemsSource");
  itemsSource->SetDataSet(items);
  orders->SetDataSource(itemsSource);  // parameters from the master
  auto* name = new TStringField(source);
  name->SetName("OrdersName");
  name->SetFieldName("name");
  name->SetFieldKind(fkLookup);
  name->KeyFields = "item";
  name->LookupKeyFields = "id";
  name->LookupResultField = "name";
  name->SetLookupDataSet(items);
  name->SetDataSet(orders);
  orders->SQL()->SetText("SELECT item, qty FROM Orders");
  auto* item = new TIntegerField(source);
  item->SetName("OrdersItem");
  item->SetFieldName("item");
  item->SetDataSet(orders);
  auto* qty = new TIntegerField(source);
  qty->SetName("OrdersQty");
  qty->SetFieldName("qty");
  qty->SetDataSet(orders);
  orders->SetDataSource(nullptr);
  items->Open();
  orders->Open();
  ASSERT_EQ(orders->FieldByName("name")->AsString(), "Item2");
  orders->SetDataSource(itemsSource);

  int ordersClosed = 0;
  orders->AfterClose = [&](TDataSet*) { ++ordersClosed; };
  auto* module = new TDataModule(nullptr);
  auto freeModule = ScopeExit([&] { module->Free(); });
  TComponent* report = source->FindComponent("QuillRep1");
  TComponent* text = source->FindComponent("NameText");
  MoveDataComponents(source, module);

  for (TComponent* c : std::initializer_list<TComponent*>{items, orders, itemsSource, name, item, qty})
    EXPECT_EQ(c->Owner(), module) << c->Name();
  EXPECT_EQ(report->Owner(), source);
  EXPECT_EQ(GetObjectProperty(report, "DataSet"), items);
  EXPECT_EQ(GetObjectProperty(text, "DataSet"), items);
  EXPECT_EQ(itemsSource->DataSet(), items);
  EXPECT_EQ(orders->DataSource(), itemsSource);
  EXPECT_EQ(name->LookupDataSet(), items);
  EXPECT_EQ(name->DataSet(), orders);
  EXPECT_EQ(ordersClosed, 1);
  EXPECT_TRUE(orders->Active());
}


// A layout that shows another module's query: the file carries a closed copy of it (with the
// master query it links to), the elements show the copy with its fields' formats as masks, and
// the module's own query stays as it was.
TEST_F(ConvertForm, DatasetsOfOtherModulesTravelInTheFileWithTheirFormats) {
  auto* shared = new TDataModule(nullptr);
  shared->AfterConstruction();
  auto freeShared = ScopeExit([&] { shared->Free(); });
  shared->SetName("dmShared");
  auto* master = new TQuery(shared);
  master->SetName("Groups");
  master->SetDatabaseName("DesignRun");
  master->SQL()->SetText("SELECT 'A' AS grp");
  auto* masterSource = new TDataSource(shared);
  masterSource->SetName("GroupsSource");
  masterSource->SetDataSet(master);
  auto* prices = new TQuery(shared);
  prices->SetName("Prices");
  prices->SetDatabaseName("DesignRun");
  prices->SQL()->SetText("SELECT name, amount, amount / 4.0 AS share FROM Items ORDER BY id");
  prices->SetDataSource(masterSource);
  auto* amount = new TCurrencyField(shared);
  amount->SetName("PricesAmount");
  amount->SetFieldName("amount");
  amount->SetDataSet(prices);
  auto* share = new TFloatField(shared);
  share->SetName("PricesShare");
  share->SetFieldName("share");
  share->DisplayFormat = "0.000";
  share->SetDataSet(prices);
  prices->Open();

  buildSource();
  auto* report = static_cast<TQuillRep*>(source->FindComponent("QuillRep1"));
  report->SetDataSet(prices);
  auto* detail = static_cast<TQRBand*>(source->FindComponent("Detail"));
  for (const char* field : {"amount", "share"}) {
    auto* text = new TQRDBText(source);
    text->SetName(String("Text_") + field);
    text->SetParent(detail);
    text->SetDataSet(prices);
    text->SetDataField(field);
  }
  const String target = dir_.file("Shared.QR2");
  ASSERT_TRUE(ConvertFormToReport(writeText("Shared.dfm"), target, false)) << (messages.empty() ? "" : messages[0]);

  EXPECT_EQ(prices->Owner(), shared);
  EXPECT_TRUE(prices->Active());
  EXPECT_EQ(prices->DataSource(), masterSource);
  const std::vector<std::string> pages = runFile(target);
  TRuntimeDatamodule* m = Loader->GetDatamodule(0);
  auto* copy = DynamicAs<TQuery>(m->FindComponent("Prices"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Report->DataSet(), copy);
  ASSERT_NE(copy->DataSource(), nullptr);
  EXPECT_EQ(copy->DataSource()->Owner(), m);
  EXPECT_EQ(copy->DataSource()->DataSet(), m->FindComponent("Groups"));
  String mask;
  GetStringProperty(Form->FindComponent("Text_amount"), "Mask", mask);
  EXPECT_EQ(mask, "#,##0.00##");  // money shows the decimals it has
  GetStringProperty(Form->FindComponent("Text_share"), "Mask", mask);
  EXPECT_EQ(mask, "0.000");
  for (const char* printed : {"10.00", "2.500", "30.00", "7.500"})
    EXPECT_NE(std::find(pages.begin(), pages.end(), printed), pages.end()) << printed;
  CloseWindow();
}

}  // namespace
