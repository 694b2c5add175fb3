#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/forms/testdriver.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/runtime/properties.h"
#include "report/designer/qrdcontrols.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimemessages.h"
#include "report/dialogs/reportcreator.h"
#include "report/dialogs/reportexpert.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrprogress.h"
#include "tests/report/designer/design_support.h"
#include "tests/support/designwindow.h"
#include "tests/support/statementwatchdog.h"

namespace {

std::string fileText(const String& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExpertPages, SkippingTable) {
  struct Case {
    const char* what;
    int from, direction;
    TExpertPageChoices choices;
    int to;
  } cases[] = {
      {"list: fields follow the dataset", epFields, +1, {false, false, false}, epFields},
      {"list: bands, then options", epLabelSelect, +1, {false, false, false}, epOptions},
      {"single form: fields straight to options", epBands, +1, {false, true, false}, epOptions},
      {"labels: fields to the label pages", epBands, +1, {true, false, false}, epLabelSelect},
      {"labels: label size to fonts", epOptions, +1, {true, false, false}, epFontsLines},
      {"labels without dataset: fields skipped", epFields, +1, {true, false, true}, epLabelSelect},
      {"labels without dataset: fonts skipped", epOptions, +1, {true, false, true}, epFinish},
      {"labels back from the last page", epFontsLines, -1, {true, false, true}, epLabelSize},
      {"labels back past the label pages", epFields, -1, {true, false, true}, epDataset},
      {"single form back from options", epLabelSize, -1, {false, true, false}, epFields},
      {"list back from the label pages", epLabelSize, -1, {false, false, false}, epBands},
  };
  for (const Case& c : cases) EXPECT_EQ(SkipExpertPages(c.from, c.direction, c.choices), c.to) << c.what;
}

TEST(ExpertNames, DatasetNameFromTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"Customer.DB", "Customer"}, {"order lines.db", "order_lines"}, {"2024 sales", "Table2024_sales"},
      {"Kunden-Äpfel", "Kunden__pfel"}, {"...", "Table"}, {"", "Table"}, {"_x", "x"},
  };
  for (auto [table, name] : cases) EXPECT_EQ(DatasetNameFromTable(table, "Table"), name) << table;
}

// A designer window on a design report; the fixture's items come from a data module that is the
// designer's database owner, so they outlive the new report's fresh run-time data module.
class ExpertTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(3);
    SetDesignerSettingsFolders(dir_.path(), dir_.path());
    win.Open("DesignerWindow");
    report->SetUnits(TQRUnit::MM);
    report->Page()->SetPaperSize(TQRPaperSize::A4);
    report->ShowProgress = false;
    TStringList messages;
    FillDesignerRuntimeMessages(&messages);
    designer->SetRuntimeMessages(&messages);
    data = TDataModule::CreateNew(nullptr);
    data->SetName("ExpertData");
    items = new TQuery(data);
    items->SetName("Items");
    items->SetDatabaseName("DesignRun");
    items->SQL()->SetText("SELECT id, name, amount FROM Items ORDER BY id");
    items->Open();
    itemsSource = new TDataSource(data);
    itemsSource->SetName("ItemsSource");
    itemsSource->SetDataSet(items);
    designer->DatabaseOwner = data;
    window->Show();
  }
  void TearDown() override {
    win.Close();
    data->Free();
    if (tables) tables->Free();
    SetDesignerSettingsFolders("", "");
    DesignTest::TearDown();
  }
  // Runs the command with the expert answered by act.
  bool Run(std::function<void(TQRExpertBaseForm&)> act) {
    TUiScript ui;
    return Run(ui, std::move(act));
  }
  bool Run(TUiScript& ui, std::function<void(TQRExpertBaseForm&)> act) {
    ui.AnswerModal("QRExpertBaseForm", [&](TCustomForm& f) { act(dynamic_cast<TQRExpertBaseForm&>(f)); });
    bool done = RunReportExpertFor(designer, false);
    EXPECT_EQ(ui.PendingAnswers(), 0);
    for (const String& m : ui.Messages()) ADD_FAILURE() << "message: " << m;
    return done;
  }
  static void Next(TQRExpertBaseForm& e) { ClickControl(e.NextButton); }
  int CountOf(TClass cls) {
    int n = 0;
    for (int i = 0; i < window->ComponentCount(); ++i) n += window->Components(i)->InheritsFrom(cls);
    return n;
  }

  DesignWindow win;
  TForm*& window = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
  TDataModule* data = nullptr;
  TQuery* items = nullptr;
  TDataSource* itemsSource = nullptr;
  TQRDesignBDETableInterface* tables = nullptr;
};

TEST_F(ExpertTest, ListReportPageByPageToFinishAndPreview) {
  ScopedTestPreview previews;
  bool previewed = false;
  ASSERT_TRUE(Run([&](TQRExpertBaseForm& e) {
    EXPECT_EQ(e.PageIndex(), epReportType);
    EXPECT_FALSE(e.BackButton->Visible());
    ClickControl(e.ListRadioButton);
    Next(e);
    ASSERT_EQ(e.PageIndex(), epDataset);
    EXPECT_EQ(e.AvailableDatasetsListbox->Items()->Get(0), "(None)");
    EXPECT_FALSE(e.NextButton->Enabled());  // a list needs a dataset
    PickItem(e.AvailableDatasetsListbox, "Items");
    EXPECT_TRUE(e.NextButton->Enabled());
    Next(e);
    ASSERT_EQ(e.PageIndex(), epFields);
    EXPECT_EQ(e.AvailableFieldsListbox->Items()->Count(), 3);
    ClickControl(e.Button3);  // ">>"
    EXPECT_EQ(e.UsedFieldsListbox->Items()->Count(), 3);
    Next(e);
    EXPECT_EQ(e.PageIndex(), epBands);
    Next(e);
    EXPECT_EQ(e.PageIndex(), epOptions);
    TypeText(e.ReportTitleEdit, "Item list");
    Next(e);
    EXPECT_EQ(e.PageIndex(), epFontsLines);
    ClickControl(e.HLineCheckBox);
    Next(e);
    ASSERT_EQ(e.PageIndex(), epFinish);
    EXPECT_FALSE(e.NextButton->Visible());
    EXPECT_TRUE(e.FinishButton->Enabled());
    ClickControl(e.Button1);  // "&Preview..."
    previewed = true;
    ClickControl(e.FinishButton);
  }));
  ASSERT_TRUE(previewed);
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(report->DataSet(), items);
  EXPECT_EQ(CountOf(TQRDBText::StaticClass()), 3);
  ASSERT_TRUE(window->FindComponent("Columnheader"));
  SettlePreviews();
  ASSERT_FALSE(Previews().Shown.empty());
  std::vector<std::string> texts = Joined(Previews().Shown.back());
  for (const char* row : {"Item1", "Item2", "Item3", "Item list", "name"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), row), texts.end()) << row;
}

// A list over a query that sums each customer's net prints every figure whole: the wide text
// columns give way to fit the page, the column of sums keeps what its figures need, money with
// its group separators too.
TEST_F(ExpertTest, ListOverLargeAmountsPrintsEveryFigureWhole) {
  Exec("UPDATE Items SET amount = CASE id WHEN 1 THEN 1185399.09 WHEN 2 THEN 11360884.22 ELSE -13121821.32 END");
  Exec("CREATE TABLE Accounts (name VARCHAR(40), grp VARCHAR(20), pic VARCHAR(200), balance MONEY)");
  Exec("INSERT INTO Accounts SELECT name, grp, pic, amount FROM Items");
  struct Case {
    const char* sql;
    std::vector<const char*> figures;
  } cases[] = {
      {"SELECT name, grp, pic, SUM(amount) AS net FROM Items GROUP BY name ORDER BY name",
       {"1185399.09", "11360884.22", "-13121821.32"}},
      {"SELECT name, grp, pic, balance FROM Accounts ORDER BY name", {"1,185,399.09", "11,360,884.22", "-13,121,821.32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    items->Close();
    items->SQL()->SetText(c.sql);
    items->Open();
    ScopedTestPreview previews;
    ASSERT_TRUE(Run([&](TQRExpertBaseForm& e) {
      ClickControl(e.ListRadioButton);
      Next(e);
      PickItem(e.AvailableDatasetsListbox, "Items");
      Next(e);
      ClickControl(e.Button3);  // ">>"
      while (e.PageIndex() != epFinish) Next(e);
      ClickControl(e.Button1);  // "&Preview..."
      ClickControl(e.FinishButton);
    }));
    SettlePreviews();
    ASSERT_FALSE(Previews().Shown.empty());
    std::vector<std::string> texts = Joined(Previews().Shown.back());
    std::string shown;
    for (const std::string& t : texts) shown += "[" + t + "] ";
    for (const char* figure : c.figures)
      EXPECT_NE(std::find(texts.begin(), texts.end(), figure), texts.end()) << figure << " in " << shown;
  }
}

// The expert's Preview runs the report on a report thread. Over a query that gives its first row
// at once and never the next, the window of the waiting statement comes up over the preview, and
// its Cancel or closing the preview stops the run; the expert goes on, and nothing hangs.
TEST_F(ExpertTest, PreviewWaitingForItsQueryStops) {
  TDatabase* db = items->Database();
  designer->OnNewReport = [&](TForm*, TComponent*, bool&, TDataSet*& ds) {
    auto* waiting = new TQuery(designer->GetDatamodule(0));
    waiting->SetDatabaseName("DesignRun");
    waiting->SQL()->SetText(kFirstRowThenNothing);
    ds = waiting;
  };
  for (TStopWay way : {TStopWay::QueryCancel, TStopWay::PreviewClose}) {
    SCOPED_TRACE(StopWayName(way));
    TUiScript ui;
    TStoppedRun seen;
    bool previewed = false;
    TStatementWatchdog watchdog(db->Handle());
    ASSERT_TRUE(Run(ui, [&](TQRExpertBaseForm& e) {
      ClickControl(e.ListRadioButton);
      Next(e);
      ClickControl(e.Button3);  // ">>"
      while (e.PageIndex() != epFinish) Next(e);
      AnswerPreviewByStopping(ui, way, seen);
      ClickControl(e.Button1);  // "&Preview..."
      previewed = true;
      ClickControl(e.FinishButton);
    }));
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(seen.QueryWindowShown);
    if (way != TStopWay::PreviewClose) {
      EXPECT_TRUE(seen.EndedWithPreviewUp);
    }
    Application->ProcessMessages();
    EXPECT_EQ(RunningQueryWindow(), nullptr);
    EXPECT_TRUE(report->Available);
  }
}

TEST_F(ExpertTest, GoingBackRebuildsAndCancelKeepsTheLastBuild) {
  ASSERT_TRUE(Run([&](TQRExpertBaseForm& e) {
    ClickControl(e.TabularRadioButton);
    Next(e);
    PickItem(e.AvailableDatasetsListbox, "Items");
    Next(e);
    ClickControl(e.Button3);
    for (int i = 0; i < 4; ++i) Next(e);
    ASSERT_EQ(e.PageIndex(), epFinish);
    EXPECT_EQ(CountOf(TQRDBText::StaticClass()), 3);
    for (int i = 0; i < 4; ++i) ClickControl(e.BackButton);
    ASSERT_EQ(e.PageIndex(), epFields);
    for (int i = 0; i < e.UsedFieldsListbox->Items()->Count(); ++i) e.UsedFieldsListbox->SetSelected(i, false);
    PickItem(e.UsedFieldsListbox, "amount");
    ClickControl(e.Button4);  // "<"
    for (int i = 0; i < 4; ++i) Next(e);
    EXPECT_EQ(CountOf(TQRDBText::StaticClass()), 2);
    ClickControl(e.CancelButton);
  }));
  // The last build stays, not marked modified; the main dataset choice is gone.
  EXPECT_FALSE(designer->Modified());
  EXPECT_EQ(CountOf(TQRDBText::StaticClass()), 2);
}

TEST_F(ExpertTest, BlankReportAndNoExpert) {
  ASSERT_TRUE(Run([](TQRExpertBaseForm& e) {
    EXPECT_TRUE(e.BlankRadioButton->Checked());
    Next(e);
  }));
  EXPECT_TRUE(designer->Modified());
  EXPECT_FALSE(window->FindComponent("Detailband"));

  designer->OnNewReport = [](TForm*, TComponent*, bool& show, TDataSet*&) { show = false; };
  TUiScript ui;
  EXPECT_TRUE(RunReportExpertFor(designer, false));
  EXPECT_TRUE(ui.Shown().empty());
  EXPECT_FALSE(designer->Modified());
}

// The designer's entry, as the program registers it, shows the expert for that designer.
TEST_F(ExpertTest, RunReportExpertShowsTheExpertForTheDesigner) {
  TUiScript ui;
  bool shown = false;
  ui.AnswerModal("QRExpertBaseForm", [&](TCustomForm& f) {
    shown = true;
    auto& e = dynamic_cast<TQRExpertBaseForm&>(f);
    EXPECT_EQ(e.Owner(), designer->Owner());
    Next(e);
  });
  RunReportExpert(designer);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(designer->Modified());
}

TEST_F(ExpertTest, UnsavedWorkIsAskedFor) {
  designer->SetModified(true);
  TUiScript ui;
  ui.AnswerMessage(mrCancel);
  EXPECT_FALSE(RunReportExpertFor(designer, true));
  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(ui.Messages().size(), 1u);
}

TEST_F(ExpertTest, DefaultDatasetIsNamedLinkedAndFixed) {
  TQuery* given = nullptr;
  designer->OnNewReport = [&](TForm*, TComponent*, bool&, TDataSet*& ds) {
    given = new TQuery(data);
    given->SetDatabaseName("DesignRun");
    given->SQL()->SetText("SELECT id, name FROM Items");
    ds = given;
  };
  ASSERT_TRUE(Run([&](TQRExpertBaseForm& e) {
    ClickControl(e.FormRadioButton);
    Next(e);
    ASSERT_EQ(e.PageIndex(), epFields);  // the dataset page is skipped
    EXPECT_EQ(e.AvailableFieldsListbox->Items()->Count(), 2);
    ClickControl(e.BackButton);
    EXPECT_EQ(e.PageIndex(), epReportType);
    ClickControl(e.CancelButton);
  }));
  ASSERT_TRUE(given);
  String base;
  FindRuntimeMessage(designer->RuntimeMessages(), "DefaultTableName", base);
  EXPECT_EQ(given->Name(), base + "1");
  TComponent* module = designer->GetDatamodule(0);
  TDataSource* src = nullptr;
  for (int i = 0; i < module->ComponentCount(); ++i)
    if (auto* s = DynamicAs<TDataSource>(module->Components(i)); s && s->DataSet() == given) src = s;
  EXPECT_TRUE(src);
  // Its data module is the database owner, so no application data modules are needed for it.
  EXPECT_FALSE(designer->UseDatamodules);
}

// The "&New" dataset path with a table editor stand-in that picks a table.
TEST_F(ExpertTest, NewDatasetsAreNamedAndKeptOnCancel) {
  tables = new TQRDesignBDETableInterface(nullptr);
  tables->AfterConstruction();
  String table = "order lines.DB";
  bool accept = true;
  tables->OnDatasetEdit = [&](TComponent*, TDataSet* ds, bool, bool& result) {
    SetStringProperty(ds, "DatabaseName", "DesignRun");
    SetStringProperty(ds, "TableName", table);
    result = accept;
  };
  TUiScript ui;
  ui.AnswerPopup("Table").AnswerPopup("Table").AnswerPopup("Table");
  ASSERT_TRUE(Run(ui, [&](TQRExpertBaseForm& e) {
    ClickControl(e.ListRadioButton);
    Next(e);
    ASSERT_TRUE(e.NewDatasetButton->Enabled());
    ClickControl(e.NewDatasetButton);
    TComponent* module = designer->GetDatamodule(0);
    auto* made = DynamicAs<TDataSet>(module->FindComponent("order_lines"));
    ASSERT_TRUE(made);
    auto* src = DynamicAs<TDataSource>(module->FindComponent("order_linesDatasource1"));
    ASSERT_TRUE(src);
    EXPECT_EQ(src->Tag, ExpertDatasetTag);
    EXPECT_TRUE(e.PropertyButton->Enabled());
    EXPECT_TRUE(e.DeleteButton->Enabled());

    // Chosen as the main dataset, then deleted: the choice goes with it.
    Next(e);
    EXPECT_EQ(e.MainDataSource(), src);
    ClickControl(e.BackButton);
    ClickControl(e.DeleteButton);
    EXPECT_EQ(e.MainDataSource(), nullptr);
    EXPECT_FALSE(module->FindComponent("order_lines"));

    // A refused edit leaves nothing behind; an accepted one stays after Cancel.
    accept = false;
    int before = module->ComponentCount();
    ClickControl(e.NewDatasetButton);
    EXPECT_EQ(module->ComponentCount(), before);
    accept = true;
    table = "Customer.DB";
    ClickControl(e.NewDatasetButton);
    ClickControl(e.CancelButton);
  }));
  EXPECT_TRUE(designer->GetDatamodule(0)->FindComponent("Customer"));
}

TEST_F(ExpertTest, LabelsFromACollectionWithoutDataset) {
  SafeWriteFile(dir_.file("cards.QLF"), "Cards | postcards\nPostcard;1;1;8;12;1;1;0;0;P;\n");
  ASSERT_TRUE(Run([&](TQRExpertBaseForm& e) {
    ClickControl(e.LabelsRadioButton);
    Next(e);
    EXPECT_EQ(e.AvailableDatasetsListbox->Items()->Get(0), "None");
    EXPECT_TRUE(e.NextButton->Enabled());  // labels may go on without a dataset
    Next(e);
    ASSERT_EQ(e.PageIndex(), epLabelSelect);
    PickItem(e.LabelFormatComboBox, "Cards | postcards");
    ASSERT_EQ(e.LabelFormatListBox->Items()->Count(), 1);
    EXPECT_EQ(e.LabelFormatListBox->Items()->Get(0), "Postcard (80 x 120)");
    PickIndex(e.LabelFormatListBox, 0);
    EXPECT_EQ(e.PaperSize->GetText(), QRPaperSizeName(TQRPaperSize::Custom));
    EXPECT_EQ(e.BottomMargin->Text(), "18");  // 148 - 10 - 120
    EXPECT_EQ(e.LabelRowSpaceEdit->Text(), "0");
    Next(e);
    EXPECT_EQ(e.PageIndex(), epPaper);
    EXPECT_TRUE(e.PapersizePanel->Visible());
    Next(e);
    EXPECT_EQ(e.PageIndex(), epLabelSize);
    TypeText(e.LabelColumnSpaceEdit, "");  // an emptied column space counts as 0
    Next(e);
    ASSERT_EQ(e.PageIndex(), epFinish);
    ClickControl(e.FinishButton);
  }));
  auto* loop = DynamicAs<TQRLoopBand>(window->FindComponent("LabelBand"));
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->PrintCount(), 1);
  EXPECT_FALSE(window->FindComponent("Detailband"));
  EXPECT_FALSE(window->FindComponent("RowSpace"));
  EXPECT_NEAR(report->Page()->Width(), 100, 1e-6);
  EXPECT_NEAR(report->Page()->Length(), 148, 1e-6);
  EXPECT_NEAR(report->Page()->BottomMargin(), 15, 1e-6);  // 18 less the 3 mm allowance
}

TEST_F(ExpertTest, LabelFormatsBeyondAPageAreLeftOutWithOneMessage) {
  SafeWriteFile(dir_.file("huge.QLF"), "Huge sheets\nTall;99999999999;1;8;12;1;1;0;0;A4;\n"
                                       "Many;1;1;8;12;5000;1;0;0;A4;\nbad;x;\nFine;1;1;8;12;1;1;0;0;A4;\n");
  TUiScript ui;
  ui.AnswerModal("QRExpertBaseForm", [&](TCustomForm& f) {
    auto& e = dynamic_cast<TQRExpertBaseForm&>(f);
    ClickControl(e.LabelsRadioButton);
    Next(e);
    Next(e);
    PickItem(e.LabelFormatComboBox, "Huge sheets");
    ASSERT_EQ(e.LabelFormatListBox->Items()->Count(), 1);
    EXPECT_EQ(e.LabelFormatListBox->Items()->Get(0), "Fine (80 x 120)");
    PickIndex(e.LabelFormatListBox, 0);
    EXPECT_EQ(e.TopMargin->Text(), "10");
    ClickControl(e.CancelButton);
  });
  RunReportExpertFor(designer, false);
  ASSERT_EQ(ui.Messages().size(), 1u);
  const String m = ui.LastMessage();
  for (const char* part : {"huge.QLF", "\"Tall\"", "99999999999 cm", "\"Many\"", "columns 5000"})
    EXPECT_NE(m.find(part), String::npos) << m;
  EXPECT_EQ(m.find("bad"), String::npos) << m;
}

TEST_F(ExpertTest, TypingFiltersAndArrows) {
  ASSERT_TRUE(Run([&](TQRExpertBaseForm& e) {
    ClickControl(e.ListRadioButton);
    Next(e);
    PickItem(e.AvailableDatasetsListbox, "Items");
    for (int i = 0; i < 3; ++i) Next(e);
    ASSERT_EQ(e.PageIndex(), epOptions);
    TypeText(e.ColumnEdit, "0a2");
    EXPECT_EQ(e.ColumnEdit->Text(), "2");
    TypeText(e.ColumnSpacingEdit, "1.5x");
    EXPECT_EQ(e.ColumnSpacingEdit->Text(), "1" + FormatSettings().DecimalSeparator + "5");
    e.TopMargin->SetText("0,5");
    auto* down = DynamicAs<TUpDown>(e.FindComponent("TopMarginUpDown"));
    ASSERT_TRUE(down);
    e.TopMargin->SetText("0.5");
    e.WidthEditUpDownClick(down, btPrev);
    EXPECT_EQ(e.TopMargin->Text(), "0");
    e.WidthEditUpDownClick(down, btNext);
    EXPECT_EQ(e.TopMargin->Text(), "1");
    ClickControl(e.CancelButton);
  }));
}

// File > New in the designer window: unsaved work is asked for first, and after New and Cancel
// the old file name is gone, so Save cannot put the new report over the old file.
TEST_F(ExpertTest, NewInTheWindowAsksAndForgetsTheFileName) {
  DesignWindow designerWindow;
  designerWindow.OpenDesignerForm();
  TReportDesignerForm* w = designerWindow.DesignerForm;
  TQRepDesigner* d = designerWindow.Designer;
  d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 60);
  const String old = dir_.file("Old.QR2");
  ASSERT_TRUE(d->SaveReportFile(old));
  const String saved = fileText(old);
  d->CtrlFactory()->AddBand(w->QuillReport, rbDetail, 40);
  d->SetModified(true);
  designerWindow.Show();

  TUiScript ui;
  ui.AnswerMessage(mrCancel, "not saved");
  ClickControl(w->NewSpeedButton);
  EXPECT_EQ(d->FileName, old);  // kept: the user chose to stay
  EXPECT_EQ(ui.Messages().size(), 1u);

  bool expertShown = false;
  ui.AnswerMessage(mrOk, "not saved").AnswerModal("QRExpertBaseForm", [&](TCustomForm& f) {
    expertShown = true;
    ClickControl(dynamic_cast<TQRExpertBaseForm&>(f).CancelButton);
  });
  ClickControl(w->NewSpeedButton);
  EXPECT_TRUE(expertShown);
  EXPECT_EQ(d->FileName, "");
  EXPECT_FALSE(d->Modified());
  // Save now asks for a name; refusing it leaves the old file as it was.
  ui.CancelFile();
  d->SetModified(true);
  ClickControl(w->SaveSpeedButton);
  EXPECT_EQ(fileText(old), saved);
  EXPECT_EQ(ui.PendingAnswers(), 0);
}

// Opened through the program's dialog component, the expert offers new datasets only when its
// user settings allow dataset editing.
TEST_F(ExpertTest, DialogComponentDecidesOnNewDatasets) {
  tables = new TQRDesignBDETableInterface(nullptr);
  tables->AfterConstruction();
  auto* host = new TForm(nullptr);
  auto freeHost = ScopeExit([host] { host->Free(); });
  host->AfterConstruction();
  host->SetName("DialogHost");
  auto* dialog = new TReportDesignerDialog(host);
  for (bool allow : {true, false}) {
    SCOPED_TRACE(allow);
    if (!allow) dialog->UserSettings.Exclude(AllowDatasetEdit);
    std::vector<String> offered;
    bool enabled = !allow;
    TUiScript ui;
    ui.AnswerModal("TReportDesignerForm", [](TCustomForm& f) { f.Close(); });
    ui.AnswerModal("QRExpertBaseForm", [&](TCustomForm& f) {
      auto& e = dynamic_cast<TQRExpertBaseForm&>(f);
      enabled = e.NewDatasetButton->Enabled();
      for (int i = 0; i < e.NewDatasetPopupMenu->Items()->Count(); ++i)
        offered.push_back(e.NewDatasetPopupMenu->Items()->Items(i)->Caption());
      f.SetModalResult(mrCancel);
    });
    dialog->NewReport(dir_.file("New.QR2"), true);
    EXPECT_EQ(enabled, allow);
    EXPECT_EQ(offered, (std::vector<String>{"Query", "Table"}));
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }
}

}  // namespace
