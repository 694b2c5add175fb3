#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "platform/core/streaming.h"
#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/data/dbtables.h"
#include "platform/core/weakref.h"
#include "platform/core/threads.h"
#include "platform/forms/printers.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/properties.h"
#include "report/engine/qrprogress.h"
#include "tests/report/designer/design_support.h"
#include "tests/report/runtime/print_support.h"
#include "tests/support/statementwatchdog.h"

namespace {

// A form on the heap for the dialogs to live on, freed with everything it owns.
struct TOwnerForm {
  TForm* form = new TForm(nullptr);
  ~TOwnerForm() { form->Free(); }
  TForm* get() const { return form; }
  TForm* operator->() const { return form; }
};

bool has(const std::vector<std::string>& texts, const std::string& part) {
  for (const auto& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// Invoice-like report: title, a group per grp with a footer sum, detail rows, a summary with
// the grand total, a rich text with a placeholder and a picture.
class InvoiceReport : public DesignTest {
protected:
  void Build() {
    FillItems(6);
    NewWindow();
    Report->ReportTitle = "Items";
    auto* title = AddBand<TQRDesignBand>(rbTitle, 100, "TitleBand1");
    AddElement<TQRDesignLabel>(title, "TitleLabel", 0)->SetText("Item list");
    auto* group = AddBand<TQRDesignGroup>(rbGroupHeader, 60, "GroupBand1");
    group->SetExpression("Query1.grp");
    group->SetMaster(Report);
    auto* grpText = AddElement<TQRDesignDBText>(group, "GroupText", 0);
    grpText->SetDataSet(Query);
    grpText->SetDataField("grp");
    auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
    auto* name = AddElement<TQRDesignDBText>(detail, "NameText", 0);
    name->SetDataSet(Query);
    name->SetDataField("name");
    auto* amount = AddElement<TQRDesignExpr>(detail, "AmountExpr", 400);
    amount->SetExpression("Query1.amount * 2");
    auto* footer = AddBand<TQRDesignBand>(rbGroupFooter, 60, "GroupFooter1");
    group->SetFooterBand(footer);
    auto* sub = AddElement<TQRDesignExpr>(footer, "GroupSum", 400);
    sub->SetExpression("'Group '+STR(SUM(Query1.amount))");
    sub->ResetAfterPrint = true;
    auto* summary = AddBand<TQRDesignBand>(rbSummary, 300, "SummaryBand1");
    auto* total = AddElement<TQRDesignExpr>(summary, "GrandTotal", 400);
    total->SetExpression("'Total '+STR(SUM(Query1.amount))");
    auto* rich = AddElement<TQRDesignRichtext>(summary, "Remark", 0, 1500, 100);
    rich->Lines()->SetText("Printed for %%UPPER('quillmere')%% today");
    rich->EditorEnabled = true;
    auto* image = AddElement<TQRDesignImage>(summary, "Logo", 1600, 200, 100);
    TBitmap bmp;
    bmp.SetWidth(8);
    bmp.SetHeight(8);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(Rect(0, 0, 8, 8));
    image->Picture()->SetBitmap(&bmp);
    image->SetStretch(true);
    image->Filename = "logo.bmp";
    Loader->GetDatamodule(0)->AddParamPrompt(Query, "MinAmount");
  }
  // The application's way: the parameter is filled before the report asks for it.
  static void FillParameter(TDataSet* ds, bool&) {
    static_cast<TQuery*>(ds)->ParamByName("MinAmount")->SetAsFloat(0);
  }
  void ExpectRowsAndSums(const std::vector<std::string>& texts) {
    EXPECT_TRUE(has(texts, "Item list"));
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(has(texts, "Item" + std::to_string(i))) << i;
    // Amounts doubled per row, the group sums (10+20+30, 40+50+60) and the grand total.
    EXPECT_TRUE(has(texts, "120"));
    EXPECT_TRUE(has(texts, "Group 60"));
    EXPECT_TRUE(has(texts, "Group 150"));
    EXPECT_TRUE(has(texts, "Total 210"));
    EXPECT_TRUE(has(texts, "QUILLMERE"));
    EXPECT_FALSE(has(texts, "%%"));
  }
};

TEST_F(InvoiceReport, ReportFileWithEveryPartPreviewsThroughTheDialog) {
  Build();
  String file = SaveFile("items.QR2");
  CloseWindow();

  ScopedTestPreview preview;
  TOwnerForm owner;
  TReportPrinterDialog& dialog = *new TReportPrinterDialog(owner.get());
  int loaded = 0, previewClosed = 0;
  bool printLoader = false;
  dialog.AfterReportLoaded = [&](TForm* form, TComponent* loader) {
    ++loaded;
    printLoader = DynamicAs<TQRDLoader>(loader) != nullptr;
    EXPECT_TRUE(DynamicAs<TReportPrintForm>(form));
  };
  dialog.AfterPreview = [&](TObject*) { ++previewClosed; };
  dialog.BeforeGetQueryParams = FillParameter;
  ASSERT_TRUE(dialog.Preview(file));
  SettlePreviews();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(printLoader);
  ASSERT_EQ(Previews().Shown.size(), 1u);
  EXPECT_EQ(previewClosed, 1);
  ExpectRowsAndSums(Joined(Previews().Shown[0]));
  // The print form is gone again and no run is left half-done.
  EXPECT_EQ(dialog.CurrentForm(), nullptr);
  EXPECT_EQ(owner->ComponentCount(), 1);  // the dialog alone
  EXPECT_TRUE(PreparedReports().empty());
}

// The query's parameter value is part of the file: without a handler to fill it the report
// opens its query with the stored value.
TEST_F(InvoiceReport, StoredParameterValueOpensTheQuery) {
  Build();
  Loader->GetDatamodule(0)->RemoveParamPrompt(Query, "MinAmount");
  Query->ParamByName("MinAmount")->SetAsFloat(40);
  String file = SaveFile("items.QR2");
  CloseWindow();

  ScopedTestPreview preview;
  TOwnerForm owner;
  auto* dialog = new TReportPrinterDialog(owner.get());
  ASSERT_TRUE(dialog->Preview(file));
  SettlePreviews();
  ASSERT_EQ(Previews().Shown.size(), 1u);
  std::vector<std::string> texts = Joined(Previews().Shown[0]);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(has(texts, "Item" + std::to_string(i)), i >= 4) << i;
  EXPECT_TRUE(has(texts, "Total 150"));
}

TEST_F(InvoiceReport, ModalPreviewShowsTheSamePages) {
  Build();
  String file = SaveFile("items.QR2");
  CloseWindow();
  ScopedTestPreview preview;
  TOwnerForm owner;
  auto* dialog = new TReportPrinterDialog(owner.get());
  dialog->BeforeGetQueryParams = FillParameter;
  dialog->UseModalPreview = true;
  ASSERT_TRUE(dialog->Preview(file));
  ASSERT_EQ(Previews().Shown.size(), 1u);
  ExpectRowsAndSums(Joined(Previews().Shown[0]));
  EXPECT_EQ(dialog->CurrentForm(), nullptr);
  EXPECT_TRUE(PreparedReports().empty());
}

// While a query steps long on the UI thread, its window waits with the program's other windows
// taking no input and lets window messages through; a message that closes the query stepping is
// refused, one that frees it frees it once its step has stopped. Then the windows take input again.
TEST_F(DesignTest, TheQueryWindowsWaitKeepsTheSteppingQueryWhole) {
  // A window of the program's, as the program makes them.
  auto* other = static_cast<TForm*>(CreateInstance(TForm::StaticClass(), Application));
  auto freeOther = ScopeExit([other] { other->Free(); });
  other->Show();
  for (bool freeIt : {false, true}) {
    SCOPED_TRACE(freeIt ? "freed" : "closed");
    auto* q = new TQuery(other);
    q->SetDatabaseName("DesignRun");
    q->SQL()->SetText(kFirstRowThenNothing);
    q->Open();
    TWeakRef<TQuery> alive(q);
    bool handled = false, otherEnabled = true;
    String refused;
    TThread::ForceQueue([&] {
      handled = true;
      otherEnabled = other->Enabled();
      try {
        if (freeIt) q->Free();
        else q->Close();
      } catch (const EDatabaseBusy& e) {
        refused = e.Message();
      }
      CancelRunningQuery();
    });
    {
      // The query's own connection: the one of the pass before went with its last dataset.
      TStatementWatchdog watchdog(q->Database()->Handle());
      EXPECT_THROW(q->Next(), EDatabaseCancelled);
    }
    EXPECT_TRUE(handled);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(other->Enabled());
    EXPECT_TRUE(alive);
    Application->ProcessMessages();
    EXPECT_EQ(RunningQueryWindow(), nullptr);
    if (freeIt) {
      EXPECT_FALSE(alive);
    } else {
      EXPECT_NE(refused.find("still running a query"), String::npos) << refused;
      ASSERT_TRUE(alive);
      EXPECT_TRUE(q->Active());
      q->Close();
    }
  }
}

// A dialog component with UseModalPreview runs the report on a report thread. Over a query that
// gives its first row at once and never the next, the window of the waiting statement comes up
// over the preview, each way of stopping stops the run, and the preview returns with nothing
// shown as an error; nothing hangs.
TEST_F(DesignTest, AModalPreviewWaitingForItsQueryStopsEachWay) {
  const String file = dir_.file("waits.QR2");
  SafeWriteFile(file, String("object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
                             "object RuntimeDatamodule: TRuntimeDatamodule\r\n  object Query1: TQuery\r\n"
                             "    DatabaseName = 'DesignRun'\r\n    SQL.Strings = (\r\n      '") +
                          kFirstRowThenNothing +
                          "')\r\n  end\r\nend\r\n"
                          "object QuillReport: TDesignQuillReport\r\n  DataSet = RuntimeDatamodule.Query1\r\n"
                          "  object DetailBand1: TQRDesignBand\r\n    BandType = rbDetail\r\n    Height = 40\r\n"
                          "  end\r\nend\r\n");
  TDatabase* db = Session()->OpenDatabase("DesignRun");
  for (TStopWay way : {TStopWay::QueryCancel, TStopWay::QueryClose, TStopWay::QueryEscape, TStopWay::PreviewClose}) {
    SCOPED_TRACE(StopWayName(way));
    TOwnerForm owner;
    auto* dialog = new TReportPrinterDialog(owner.get());
    dialog->UseModalPreview = true;
    TUiScript ui;
    TStoppedRun seen;
    AnswerPreviewByStopping(ui, way, seen);
    {
      TStatementWatchdog watchdog(db->Handle());
      EXPECT_TRUE(dialog->Preview(file));
    }
    EXPECT_TRUE(seen.QueryWindowShown);
    if (way != TStopWay::PreviewClose) {
      EXPECT_TRUE(seen.EndedWithPreviewUp);
    }
    Application->ProcessMessages();
    EXPECT_EQ(RunningQueryWindow(), nullptr);
    EXPECT_EQ(dialog->LastError(), "");
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }
}

TEST_F(InvoiceReport, PreviewIntoTheCallersPreviewControl) {
  Build();
  String file = SaveFile("items.QR2");
  CloseWindow();
  ScopedTestPreview preview;
  TOwnerForm owner;
  auto* control = new TQRPreview(owner.get());
  auto* dialog = new TReportPrinterDialog(owner.get());
  dialog->BeforeGetQueryParams = FillParameter;
  dialog->SetQRPreview(control);
  ASSERT_TRUE(dialog->Preview(file));
  // No window: the pages are in the control and the form stays while it shows them.
  EXPECT_TRUE(Previews().Shown.empty());
  ASSERT_TRUE(control->QRPrinter());
  ExpectRowsAndSums(Joined(PrinterTexts(control->QRPrinter())));
  TForm* first = dialog->CurrentForm();
  EXPECT_TRUE(first);
  ASSERT_TRUE(dialog->Preview(file));
  EXPECT_NE(dialog->CurrentForm(), nullptr);
  EXPECT_TRUE(PreparedReports().empty());
  // The dialog goes: the control's printer object goes with it, the form stays with the owner.
  TForm* form = dialog->CurrentForm();
  dialog->Free();
  EXPECT_EQ(control->QRPrinter(), nullptr);
  EXPECT_EQ(form->Owner(), owner.get());
}

TEST_F(InvoiceReport, LoadedReportPrintsToPdfThroughTheFilePrinter) {
  std::string tools = "command -v pdftotext >/dev/null 2>&1";
  if (std::system(tools.c_str()) != 0) GTEST_SKIP() << "pdftotext is needed";
  Build();
  String file = SaveFile("items.QR2");
  CloseWindow();
  String pdf = dir_.file("items.pdf");
  TScopedPrinterDevices devices({NewFilePrinter("PDF", pdf)});
  TOwnerForm owner;
  TReportPrinterDialog& dialog = *new TReportPrinterDialog(owner.get());
  dialog.BeforeGetQueryParams = FillParameter;
  dialog.CreateForm();
  ASSERT_TRUE(dialog.LoadReport(file));
  auto* form = DynamicAs<TReportPrintForm>(dialog.CurrentForm());
  ASSERT_TRUE(form);
  form->QuillReport->DesignPrint(false);
  dialog.FreeForm();
  ASSERT_TRUE(FileExists(pdf));
  FILE* p = ::popen(("pdftotext -q '" + pdf + "' -").c_str(), "r");
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  ::pclose(p);
  ExpectRowsAndSums({text});
}

TEST_F(DesignTest, PreviewOfAMissingOrCorruptFileShowsNothing) {
  ScopedTestPreview preview;
  SafeWriteFile(dir_.file("corrupt.QR2"), "object QuillReport: TDesignQuillReport\r\n  Left = oops");
  SafeWriteFile(dir_.file("old.QR2"), String("\x06\x04", 2) + "TPF0 whatever");
  for (const String& file : {dir_.file("missing.QR2"), dir_.file("corrupt.QR2"), dir_.file("old.QR2")}) {
    TOwnerForm owner;
    TReportPrinterDialog& dialog = *new TReportPrinterDialog(owner.get());
    int created = 0, others = 0;
    dialog.AfterReportFormCreated = [&](TForm*, TComponent*) { ++created; };
    dialog.AfterReportLoaded = [&](TForm*, TComponent*) { ++others; };
    dialog.AfterPreview = [&](TObject*) { ++others; };
    dialog.BeforePrint = [&](TCustomQuillRep*, bool&) { ++others; };
    EXPECT_FALSE(dialog.Preview(file)) << file;
    EXPECT_EQ(created, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(dialog.CurrentForm(), nullptr);
    EXPECT_EQ(owner->ComponentCount(), 1);  // the dialog alone
  }
  EXPECT_TRUE(Previews().Shown.empty());
}

TEST_F(DesignTest, LoaderRefusesTheOlderFormatBeforeTouchingTheReport) {
  NewWindow();
  AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  String saved = [&] {
    TMemoryStream ms;
    Loader->SaveToStream(&ms);
    return ms.Bytes();
  }();
  // Which version words are refused is one table for this loader and the designer's open.
  for (bool refused : {true, false}) {
    NewWindow();
    AddBand<TQRDesignBand>(rbDetail, 60, "Kept");
    Report->PrinterSettings()->Copies = 3;
    Report->PrepareAutomatically = true;
    TMemoryStream ms(refused ? String("\x06\x04", 2) + saved : saved);
    if (refused) {
      EXPECT_THROW(Loader->LoadFromStream(&ms), EQRDOlderFormat);
      EXPECT_EQ(ms.Position(), 0);
      EXPECT_TRUE(Form->FindComponent("Kept"));
    } else {
      Loader->LoadFromStream(&ms);
      EXPECT_TRUE(Form->FindComponent("DetailBand"));
      EXPECT_FALSE(Form->FindComponent("Kept"));
      // The printer settings in force before the load and PrepareAutomatically survive it.
      EXPECT_EQ(Report->PrinterSettings()->Copies, 3);
      EXPECT_TRUE(Report->PrepareAutomatically);
    }
  }
}

TEST_F(DesignTest, ExpressionSqlIsRestoredAndExpandedWhenLoaded) {
  NewWindow();
  TStringList sql;
  sql.SetText("SELECT * FROM Items\r\nWHERE grp = %%'A'%%");
  Loader->GetDatamodule(0)->SetExpressionSQL(Query, &sql);
  Query->SQL()->SetText("SELECT * FROM Items");
  String file = SaveFile("expr.QR2");
  NewWindow();
  Loader->LoadFromFile(file);
  auto* q = Loader->GetDatamodule(0)->Find<TQuery>("Query1");
  ASSERT_TRUE(q);
  EXPECT_EQ(Trim(q->SQL()->Text()), "SELECT * FROM Items\r\nWHERE grp = A");
}

// Every registered class by name in one report file; a class outside them is refused.
TEST_F(DesignTest, ReportTextNamingEveryRegisteredClassLoads) {
  const char* bands[] = {"TQRDesignBand", "TQRDesignSubdetail", "TQRDesignChildBand", "TQRDesignGroup",
                         "TQRDesignLoopband", "TQRDesignStringsband"};
  const char* elements[] = {"TQRDesignExpr", "TQRDesignLabel", "TQRDesignRichtext", "TQRDesignDBRichtext",
                            "TQRDesignDBText", "TQRDesignShape", "TQRDesignSysdata", "TQRDesignImage",
                            "TQRDesignDBImage", "TQRDesignMemo"};
  const char* fields[] = {"TADTField",     "TAggregateField", "TArrayField",     "TDataSetField", "TLargeintField",
                          "TObjectField",  "TReferenceField", "TAutoIncField",   "TBCDField",     "TBinaryField",
                          "TBlobField",    "TBooleanField",   "TBytesField",     "TCurrencyField", "TDateField",
                          "TDateTimeField", "TFloatField",    "TGraphicField",   "TIntegerField", "TMemoField",
                          "TNumericField", "TSmallintField",  "TStringField",    "TTimeField",    "TVarBytesField",
                          "TWordField",    "TSQLTimeStampField", "TFMTBCDField", "TInterfaceField", "TVariantField",
                          "TWideStringField", "TGuidField",   "TIDispatchField"};
  int count = 0;
  // Calculated fields: the data fields of a report's query are made anew from the table.
  String module = "object RuntimeDatamodule: TRuntimeDatamodule\r\n  object Query1: TQuery\r\n"
                  "    DatabaseName = 'DesignRun'\r\n    SQL.Strings = (\r\n      'SELECT * FROM Items')\r\n";
  int n = 0;
  for (const char* f : fields) {
    String number = IntToStr(++n);
    module += "    object Field" + number + ": " + f + "\r\n      FieldKind = fkCalculated\r\n      FieldName = 'f" +
              number + "'\r\n    end\r\n";
    ++count;
  }
  module += "  end\r\n  object DataSource1: TDataSource\r\n    DataSet = Query1\r\n  end\r\nend\r\n";
  count += 1;
  String report = "object QuillReport: TDesignQuillReport\r\n";
  n = 0;
  for (const char* b : bands) {
    report += "  object Band" + IntToStr(++n) + ": " + b + "\r\n";
    if (n == 1)
      for (const char* e : elements) report += "    object " + String(e + 1) + "1: " + e + "\r\n    end\r\n";
    report += "  end\r\n";
  }
  report += "end\r\n";
  count += 6 + 10 + 1;
  count += 3;  // TStrings (SQL.Strings), TQRRichEdit (inside the rich texts), TForm (the window)
  EXPECT_EQ(count, 54);
  for (const char* c : {"TStrings", "TQRRichEdit", "TForm"}) EXPECT_TRUE(GetClass(c)) << c;
  String header = "object Header: TComponentFileHeader\r\nend\r\n";
  NewWindow();
  {
    TMemoryStream ms(header + module + report);
    Loader->LoadFromStream(&ms);
  }
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(Form->FindComponent("Band" + IntToStr(i))) << i;
  for (const char* e : elements) EXPECT_TRUE(Form->FindComponent(String(e + 1) + "1")) << e;
  auto* q = Loader->GetDatamodule(0)->Find<TQuery>("Query1");
  ASSERT_TRUE(q);
  for (int i = 1; i <= 33; ++i) {
    TComponent* f = Loader->GetDatamodule(0)->FindComponent("Field" + IntToStr(i));
    ASSERT_TRUE(f) << i;
    EXPECT_EQ(f->ClassName(), fields[i - 1]);
  }

  // The engine's own list, where its dataset lister starts.
  for (const char* c : {"TQuillRep", "TQRBand", "TQRGroup", "TQRSubDetail", "TQRExpr", "TQRShape", "TTable", "TQuery",
                        "TQRChildBand"})
    EXPECT_TRUE(GetClass(c)) << c;
  // Classes outside the registrations are refused: the label sheets' helper band, the engine's
  // other bands and controls, its windows.
  for (const char* c : {"TQREChildBand", "TQRLoopBand", "TQRStringsBand", "TQRLabel", "TQRMemo", "TQRDBText",
                        "TQRSysData", "TQRImage", "TQRDBImage", "TQRRichText", "TQRDBRichText", "TQRCompositeReport",
                        "TQRPreview"}) {
    String bad = header + module + "object QuillReport: TDesignQuillReport\r\n  object X: " + c +
                 "\r\n  end\r\nend\r\n";
    NewWindow();
    TMemoryStream ms(bad);
    try {
      Loader->LoadFromStream(&ms);
      ADD_FAILURE() << c << " loaded";
    } catch (const EClassNotFound& e) {
      EXPECT_NE(String(e.what()).find(String("Class ") + c + " not found"), String::npos) << e.what();
    }
  }
}

// The field class names stored files use resolve, through the class registry, to the dataset
// layer's field of that kind; the typed ones are the layer's own class for their type.
TEST(FieldClassNames, ResolveToTheDatasetLayersFieldKinds) {
  struct Case {
    const char* name;
    TFieldType type;
  } cases[] = {
      {"TADTField", ftADT},           {"TAggregateField", ftUnknown},  {"TArrayField", ftArray},
      {"TDataSetField", ftDataSet},   {"TLargeintField", ftLargeint},  {"TObjectField", ftUnknown},
      {"TReferenceField", ftReference}, {"TAutoIncField", ftAutoInc}, {"TBCDField", ftBCD},
      {"TBinaryField", ftBytes},      {"TBlobField", ftBlob},          {"TBooleanField", ftBoolean},
      {"TBytesField", ftBytes},       {"TCurrencyField", ftCurrency},  {"TDateField", ftDate},
      {"TDateTimeField", ftDateTime}, {"TFloatField", ftFloat},        {"TGraphicField", ftGraphic},
      {"TIntegerField", ftInteger},   {"TMemoField", ftMemo},          {"TNumericField", ftUnknown},
      {"TSmallintField", ftSmallint}, {"TStringField", ftString},      {"TTimeField", ftTime},
      {"TVarBytesField", ftVarBytes}, {"TWordField", ftWord},          {"TSQLTimeStampField", ftTimeStamp},
      {"TFMTBCDField", ftFMTBcd},     {"TInterfaceField", ftInterface}, {"TVariantField", ftVariant},
      {"TWideStringField", ftWideString}, {"TGuidField", ftGuid},      {"TIDispatchField", ftIDispatch},
  };
  EXPECT_EQ(std::size(cases), 33u);
  for (const Case& c : cases) {
    TClass k = GetClass(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->ClassName, c.name);
    ASSERT_TRUE(k->InheritsFrom(TField::StaticClass())) << c.name;
    std::unique_ptr<TField> f(static_cast<TField*>(CreateInstance(k, nullptr)));
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->DataType(), c.type) << c.name;
    // Bases (of kind unknown, and the binary base of the byte fields) are not a type's own class.
    if (c.type != ftUnknown && k != TBinaryField::StaticClass()) {
      EXPECT_EQ(DefaultFieldClass(c.type), k) << c.name;
    }
  }
}

// The savers of the report alone write the report and its flags, and the loaders of the report
// alone read them back, from a file or a blob field.
TEST_F(DesignTest, ReportTreesAloneGoThroughAFileAndABlobField) {
  NewWindow();
  auto* band = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  auto* label = AddElement<TQRDesignLabel>(band, "Label1", 0);
  label->SetText("kept");
  Loader->PropertyAddons()->SetBool(label, "BlockMove", true);
  String path = dir_.file("trees.QR2");
  Loader->SaveToFile(path);
  TMemoryStream file;
  file.LoadFromFile(path);
  EXPECT_EQ(file.Bytes().rfind("object QuillReport: TDesignQuillReport", 0), 0u) << file.Bytes();
  EXPECT_EQ(file.Bytes().find("TRuntimeDatamodule"), String::npos);
  EXPECT_NE(file.Bytes().find("TPropertyAddons"), String::npos);

  Exec("CREATE TABLE Stored (id INTEGER, report BLOB)");
  Exec("INSERT INTO Stored VALUES (1, NULL)");
  auto* stored = new TTable(Form);
  stored->SetDatabaseName("DesignRun");
  stored->SetTableName("Stored");
  stored->Open();
  stored->Edit();
  EXPECT_THROW(Loader->SaveToBlobField(stored->FieldByName("id")), Exception);
  Loader->SaveToBlobField(stored->FieldByName("report"));
  stored->Post();
  EXPECT_EQ(stored->FieldByName("report")->AsString(), file.Bytes());

  auto expectLoaded = [this] {
    auto* l = DynamicAs<TQRDesignLabel>(Form->FindComponent("Label1"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetText(), "kept");
    EXPECT_TRUE(Loader->GetAddonBool(l, "BlockMove"));
  };
  NewWindow();
  Loader->LoadComponentsFromFile(path);
  expectLoaded();
  NewWindow();
  auto* again = new TTable(Form);
  again->SetDatabaseName("DesignRun");
  again->SetTableName("Stored");
  again->Open();
  Loader->LoadComponentsFromBlobField(again->FieldByName("report"));
  expectLoaded();
}

// The report's print settings are stored in its file; the loader takes them only when told to.
TEST_F(DesignTest, PrinterSettingsTravelInTheReportFile) {
  NewWindow();
  TQuillRepPrinterSettings* ps = Report->PrinterSettings();
  ps->Copies = 3;
  ps->Duplex = true;
  ps->OutputBin = TQRBin::Lower;
  ps->FirstPage = 2;
  ps->LastPage = 5;
  String file = SaveFile("printer.QR2");
  for (bool take : {true, false}) {
    NewWindow();
    Loader->SaveLoadPrinterSetup = take;
    Loader->LoadFromFile(file);
    ps = Report->PrinterSettings();
    EXPECT_EQ(ps->Copies, take ? 3 : 1) << take;
    EXPECT_EQ(ps->Duplex, take) << take;
    EXPECT_EQ(ps->OutputBin, take ? TQRBin::Lower : TQRBin::Auto) << take;
    EXPECT_EQ(ps->FirstPage, take ? 2 : 0) << take;
    EXPECT_EQ(ps->LastPage, take ? 5 : 0) << take;
  }
  // Defaults are not written; the machine's printer index never is.
  NewWindow();
  Report->PrinterSettings()->PrinterIndex = 2;
  String text = ComponentToText(Report);
  EXPECT_EQ(text.find("PrinterSettings."), String::npos) << text;

  // A composite report has no page, so its settings carry paper and orientation too.
  auto* composite = new TQRCompositeReport(Form);
  composite->SetName("Composite");
  composite->PrinterSettings()->PaperSize = TQRPaperSize::A5;
  composite->PrinterSettings()->Orientation = poLandscape;
  composite->PrinterSettings()->Copies = 2;
  auto* copy = new TQRCompositeReport(nullptr);
  TextToComponent(ComponentToText(composite), copy);
  EXPECT_EQ(copy->PrinterSettings()->PaperSize, TQRPaperSize::A5);
  EXPECT_EQ(copy->PrinterSettings()->Orientation, poLandscape);
  EXPECT_EQ(copy->PrinterSettings()->Copies, 2);
  copy->Free();
}

TEST_F(DesignTest, DialogSettingsReplaceWhatTheFileStored) {
  FillItems(2);
  NewWindow();
  AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  int reportHandler = 0;
  Report->SetPrintIfEmpty(false);
  Report->LabelSettings()->FirstLabel = 3;
  Report->LabelSettings()->LabelCount = 2;
  String file = SaveFile("settings.QR2");
  CloseWindow();

  TOwnerForm owner;
  TReportPrinterDialog& dialog = *new TReportPrinterDialog(owner.get());
  dialog.PrintIfEmpty = true;
  dialog.LabelSettings()->LabelCount = 5;
  int before = 0;
  dialog.BeforePrint = [&](TCustomQuillRep*, bool&) { ++before; };
  dialog.CreateForm();
  auto* form = static_cast<TReportPrintForm*>(dialog.CurrentForm());
  // A handler the dialog does not replace stays with the report.
  form->QuillReport->OnNeedData = [&](TObject*, bool&) { ++reportHandler; };
  ASSERT_TRUE(dialog.LoadReport(file));
  TDesignQuillReport* r = form->QuillReport;
  EXPECT_TRUE(r->PrintIfEmpty());
  EXPECT_EQ(r->LabelSettings()->FirstLabel, 3);  // 0 in the dialog: the report's own
  EXPECT_EQ(r->LabelSettings()->LabelCount, 5);
  EXPECT_TRUE(r->BeforePrint.Assigned());
  EXPECT_TRUE(r->OnNeedData.Assigned());
  EXPECT_EQ(static_cast<TQRDLoader*>(dialog.CurrentLoader())->Dialog, &dialog);
  EXPECT_FALSE(r->PrepareAutomatically);
  dialog.PrepareAutomatically = true;
  dialog.ApplySettings();
  EXPECT_TRUE(r->PrepareAutomatically);
  // From a stream, with the dialog's printer settings taken over.
  dialog.UsePrinterSettings = true;
  dialog.PrinterSettings()->Copies = 4;
  TFileStream fs(file, fmOpenRead);
  ASSERT_TRUE(dialog.LoadReportFromStream(&fs));
  r = static_cast<TReportPrintForm*>(dialog.CurrentForm())->QuillReport;
  EXPECT_EQ(r->PrinterSettings()->Copies, 4);
  TMemoryStream junk(String("not a report"));
  EXPECT_FALSE(dialog.LoadReportFromStream(&junk));
  dialog.FreeForm();
}

TEST(ReportDesignerDialog, SettingsAndLegacyProperties) {
  TOwnerForm owner;
  TReportDesignerDialog& d = *new TReportDesignerDialog(owner.get());
  EXPECT_EQ(d.DefaultFileExtension(), ".QR2");
  struct {
    const char* in;
    const char* out;
  } ext[] = {{"QR2", ".QR2"}, {"*.QRX", ".QRX"}, {".QR3", ".QR3"}, {"", ".QR3"}, {"*", ".QR3"},
             {"*abcdefghijklmnop", ".abcdefghij"}};
  for (auto& c : ext) {
    d.SetDefaultFileExtension(c.in);
    EXPECT_EQ(d.DefaultFileExtension(), c.out) << c.in;
  }
  EXPECT_EQ(d.DefaultFileFilter, "Reports|*.QR2");
  EXPECT_TRUE(d.UserSettings.Contains(AllowDatasetEdit));
  EXPECT_FALSE(d.EditorSettings.Contains(UndoEnabled));

  // A stored older form: UndoEnabled False changes nothing, AllowSQLEdit True adds its member.
  String text =
      "object TReportDesignerDialog\r\n  UserSettings = [AllowBlockEdit]\r\n  EditorSettings = []\r\n"
      "  AllowSQLEdit = True\r\n  UndoEnabled = False\r\n  SaveImagesInReportFile = True\r\n"
      "  DefaultDatabaseName = 'Old'\r\n  SQLSettings.DelimiterType = delAccess\r\n"
      "  SQLSettings.SQLWildcard = '%'\r\nend\r\n";
  TReportDesignerDialog& loaded = *new TReportDesignerDialog(owner.get());
  TMemoryStream in(text), bin;
  ObjectTextToBinary(in, bin);
  bin.SetPosition(0);
  ReadComponent(bin, &loaded);
  EXPECT_EQ(loaded.UserSettings, (TQRDUserSettings{AllowBlockEdit, AllowSQLEdit}));
  EXPECT_TRUE(loaded.EditorSettings.Empty());
  // The quoting settings come back as stored: Access brackets, a wildcard of its own.
  EXPECT_EQ(loaded.SQLSettings()->DelimiterType(), delCustom);
  EXPECT_EQ(loaded.SQLSettings()->Get(0), "[");
  EXPECT_EQ(loaded.SQLSettings()->Get(8), "%");
}

TEST(DesignerFunctions, ScriptReferencesAndSqlSettings) {
  TStringList script;
  script.SetText("begin\r\n  x := [qrband1.Height]\r\nend");
  EXPECT_TRUE(ContainsDatasetReference(&script, "QRBand1"));
  script.SetText("[QRBand10.Height]");
  EXPECT_FALSE(ContainsDatasetReference(&script, "QRBand1"));

  TQRDatabaseSettings s(nullptr);
  EXPECT_EQ(s.DelimiterType(), delCustom);
  s.SetDelimiterType(delAccess);
  s.Set(8, "*");
  EXPECT_EQ(s.DelimiterType(), delAccess);
  s.Set(8, "%");
  EXPECT_EQ(s.DelimiterType(), delCustom);
  EXPECT_EQ(s.Get(0), "[");
  EXPECT_EQ(s.Get(6), "#");
  s.SetDelimiterType(delOracle);
  s.SetDelimiterType(delCustom);
  EXPECT_EQ(s.Get(0), "\"");
}

}  // namespace
