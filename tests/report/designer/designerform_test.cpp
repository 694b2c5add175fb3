#include <gtest/gtest.h>

#include <set>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "platform/forms/toolbar.h"
#include "platform/graphics/graphics.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/designer/designerform.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/designersettings.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/designer/qrdcontrols.h"
#include "report/designer/qrdoptionsform.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/reportdialog.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/data/session.h"
#include "platform/forms/extctrls.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprogress.h"
#include "report/runtime/componentstorage.h"
#include "report/runtime/runtimedatamodule.h"
#include "tests/report/runtime/print_support.h"
#include "tests/support/statementwatchdog.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

namespace {

// A designer window shown (not modally) with its settings in a folder of the test's own.
class DesignerFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.OpenDesignerForm();
  }
  void show() { win.Show(); }
  // A report file with a title band and one label.
  String reportFile(const String& name) {
    TQRCustomBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 60);
    TQRLabel* label = d->CtrlFactory()->AddLabel(band, 10, 10);
    SetStringProperty(label, "Caption", "Saved");
    const String path = dir.file(name);
    EXPECT_TRUE(d->SaveReportFile(path));
    d->Clear();
    d->FileName.clear();
    return path;
  }
  DesignWindow win;
  // The window's settings are in "program/" and "config/" here.
  const TempDir& dir = win.Folder;
  TReportDesignerForm*& w = win.DesignerForm;
  TQRepDesigner*& d = win.Designer;
};

TEST(ElementBarPlacement, BoundaryOfTheNeededLength) {
  EXPECT_EQ(ElementBarNeededLength(15), 575);
  struct {
    bool maximized;
    int window, screen;
    TElementBarPlace place;
  } cases[] = {
      {false, 574, 1080, TElementBarPlace::Top},  {false, 575, 1080, TElementBarPlace::Left},
      {false, 900, 400, TElementBarPlace::Left},  {true, 300, 574, TElementBarPlace::Top},
      {true, 300, 575, TElementBarPlace::Left},   {true, 900, 1080, TElementBarPlace::Left},
  };
  for (auto& c : cases)
    EXPECT_EQ(ElementBarPlacement(c.maximized, c.window, c.screen, 15), c.place)
        << c.maximized << " " << c.window << " " << c.screen;
}

// A new report's page is as large as its paper from the start, not after the first undo.
TEST_F(DesignerFormTest, NewReportsPageHasItsPapersSize) {
  TDesignQuillReport* r = w->QuillReport;
  ASSERT_EQ(r->Page()->PaperSize(), TQRPaperSize::A4);
  EXPECT_EQ(r->Width(), 794);
  EXPECT_EQ(r->Height(), 1123);
  d->Clear();
  EXPECT_EQ(r->Width(), 794);
  EXPECT_EQ(r->Height(), 1123);
}

// The font box shows the selection's font name as stored, whether an installed family or a
// substitute draws it, and a family chosen from the list is written to the selection.
TEST_F(DesignerFormTest, FontBoxShowsTheStoredFontName) {
  show();
  TQRCustomBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 60);
  TQRLabel* label = d->CtrlFactory()->AddLabel(band, 10, 10);
  TComboBox* names = w->FontComboBox;
  for (const char* name : {"Arial", "DejaVu Serif", "Some Font Nobody Has", "Arial"}) {
    label->Font()->SetName(name);
    d->SelectControl(true, label);
    EXPECT_EQ(names->GetText(), name);
    EXPECT_EQ(label->Font()->Name(), name) << "showing the font writes nothing back";
  }
  names->SetItemIndex(names->Items()->IndexOf("DejaVu Sans"));
  names->OnChange(names);
  EXPECT_EQ(label->Font()->Name(), "DejaVu Sans");
}

TEST_F(DesignerFormTest, BarsHoldTheirButtonsAndTheElementBarIsOneGroup) {
  show();
  EXPECT_EQ(w->ToolbarPanel->ControlCount(), 21);
  EXPECT_EQ(w->ElementPanel->ControlCount(), 20);
  const auto visible = w->VisibleElementButtons();
  ASSERT_EQ(visible.size(), 15u);
  EXPECT_EQ(visible.front(), w->NormalSpeedButton);
  EXPECT_TRUE(w->NormalSpeedButton->Down());
  for (TSpeedButton* b : visible) {
    EXPECT_EQ(b->GroupIndex(), 1) << b->Name();
    EXPECT_TRUE(b->Flat()) << b->Name();
    EXPECT_FALSE(b->Glyph()->Empty()) << b->Name();
  }
  // Pressing an element button puts the designer into that insert mode; Shift keeps it.
  ClickControl(w->LabelSpeedButton);
  EXPECT_EQ(d->InsertMode(), imLabel);
  EXPECT_FALSE(w->NormalSpeedButton->Down());
  w->BandSpeedButton->OnMouseDown(w->BandSpeedButton, mbLeft, TShiftState{ssShift}, 1, 1);
  EXPECT_TRUE(d->KeepInsertMode);
  EXPECT_EQ(w->Caption(), SDesignerUntitled);
  EXPECT_EQ(w->QuillReport->RulerPanel, static_cast<TComponent*>(w->RulerPanel1));
}

TEST_F(DesignerFormTest, ElementBarTurnsBetweenTopAndLeft) {
  w->PlaceElementBarOnTop();
  const auto buttons = w->VisibleElementButtons();
  EXPECT_EQ(w->ElementPanel->Align(), alTop);
  EXPECT_EQ(buttons[2]->Left(), 8 + 29 * 2);
  EXPECT_EQ(buttons[2]->Top(), 6);
  EXPECT_TRUE(w->TopElementPanelMI->Checked());
  w->LeftElementPanelClick(nullptr);
  EXPECT_EQ(w->ElementPanel->Align(), alLeft);
  EXPECT_EQ(w->ElementPanel->Width(), 39);
  EXPECT_EQ(buttons[2]->Left(), 6);
  EXPECT_EQ(buttons[2]->Top(), 8 + 28 * 2);
  EXPECT_FALSE(w->TopElementPanelMI->Checked());
}

TEST_F(DesignerFormTest, FrameButtonOpensTheFrameDialogForTheDesigner) {
  show();
  std::vector<TQRepDesigner*> edited;
  const TDesignerDialogs saved = DesignerDialogs();
  DesignerDialogs().Frame = [&](TQRepDesigner* des) { edited.push_back(des); };
  auto unset = ScopeExit([&] { DesignerDialogs() = saved; });
  ClickControl(w->FrameSpeedButton);
  EXPECT_EQ(edited, std::vector<TQRepDesigner*>{d});
}

TEST_F(DesignerFormTest, ViewOptionsEditTheDesignersSettings) {
  show();
  TUiScript ui;
  auto setGrid = [](int result) {
    return [result](TCustomForm& f) {
      static_cast<TQRDOptionsForm&>(f).GridXUpDown->SetPosition(9);
      f.SetModalResult(result);
    };
  };
  const int before = d->GridSizeX;
  ui.AnswerModal("TQRDOptionsForm", setGrid(mrCancel));
  ClickMenuItem(w->ViewOptionsMI);
  EXPECT_EQ(d->GridSizeX, before);
  ui.AnswerModal("TQRDOptionsForm", setGrid(mrOk));
  ClickMenuItem(w->ViewOptionsMI);
  EXPECT_EQ(d->GridSizeX, 9);
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

TEST_F(DesignerFormTest, ElementListOfTheStatusLineSelects) {
  show();
  TQRCustomBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 60);
  TControl* a = d->CtrlFactory()->AddLabel(band, 10, 10);
  TControl* b = d->CtrlFactory()->AddShape(band, 100, 10);
  d->SelectControl(true, a);
  EXPECT_EQ(w->ElementsComboBox->Items()->Count(), 1);
  EXPECT_EQ(w->ElementsComboBox->GetText(), a->Name());
  EXPECT_NE(w->Panel1->Caption().find("Label " + a->Name()), String::npos);
  d->ClearSelection();
  EXPECT_EQ(w->ElementsComboBox->Items()->Count(), 0);
  // Dropping the list down offers every named element; choosing one selects it alone.
  w->ElementsComboBox->OnDropDown(w->ElementsComboBox);
  EXPECT_GE(w->ElementsComboBox->Items()->IndexOf(b->Name()), 0);
  EXPECT_GE(w->ElementsComboBox->Items()->IndexOf(band->Name()), 0);
  PickItem(w->ElementsComboBox, b->Name());
  ASSERT_EQ(d->GetSelectionCount(), 1);
  EXPECT_EQ(d->GetSelected(0), b);
}

TEST_F(DesignerFormTest, ExtraControlButtonsJoinTheElementBarInEitherOrientation) {
  auto* glyph = new TBitmap();
  glyph->SetSize(16, 16);
  RegisterExtraControl(200, TQRDesignShape::StaticClass(), nullptr, glyph, "Add a stamp");
  auto unregister = ScopeExit([] { UnregisterExtraControl(200); });
  win.OpenDesignerForm();
  show();
  const auto buttons = w->VisibleElementButtons();
  ASSERT_EQ(buttons.size(), 16u);
  TSpeedButton* extra = buttons.back();
  EXPECT_EQ(extra->Tag, 200);
  EXPECT_EQ(extra->Hint, "Add a stamp");
  EXPECT_EQ(extra->GroupIndex(), 1);
  w->PlaceElementBarOnTop();
  EXPECT_EQ(extra->Left(), 8 + 29 * 15);
  EXPECT_EQ(extra->Top(), 6);
  w->PlaceElementBarLeft();
  EXPECT_EQ(extra->Left(), 6);
  EXPECT_EQ(extra->Top(), 8 + 28 * 15);
  ClickControl(extra);
  EXPECT_EQ(d->InsertMode(), 200);
  EXPECT_TRUE(extra->Down());
}

TEST_F(DesignerFormTest, ViewTogglesInAnyOrderKeepTheStackingOrder) {
  show();
  w->TopElementPanelClick(nullptr);
  auto order = [&] {
    std::vector<String> names;
    std::vector<TControl*> shown;
    for (TControl* c : {static_cast<TControl*>(w->ToolbarPanel), static_cast<TControl*>(w->ElementPanel),
                        static_cast<TControl*>(w->PropertyPanel), static_cast<TControl*>(w->QRDPanel),
                        static_cast<TControl*>(w->StatusPanel)})
      if (c->Visible()) shown.push_back(c);
    std::sort(shown.begin(), shown.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    for (TControl* c : shown) names.push_back(c->Name());
    return names;
  };
  const std::vector<String> all = {"ToolbarPanel", "ElementPanel", "PropertyPanel", "QRDPanel", "StatusPanel"};
  EXPECT_EQ(order(), all);
  TMenuItem* toggles[] = {w->ToolbarMI, w->FontToolbarMI, w->ElementToolbarMI, w->StatuslineMI};
  // Hide all four in one order and show them again in others.
  const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
  for (const auto& hide : orders)
    for (const auto& again : orders) {
      for (int i : hide) ClickMenuItem(toggles[i]);
      EXPECT_FALSE(w->ToolbarPanel->Visible() || w->PropertyPanel->Visible());
      EXPECT_EQ(order(), std::vector<String>{"QRDPanel"});
      for (int i : again) ClickMenuItem(toggles[i]);
      EXPECT_EQ(order(), all);
      for (TMenuItem* t : toggles) EXPECT_TRUE(t->Checked());
    }
  // At the bottom the font bar goes below the status line.
  ClickMenuItem(w->FontBarBottomMI);
  EXPECT_EQ(w->PropertyPanel->Align(), alBottom);
  EXPECT_GT(w->PropertyPanel->Top(), w->StatusPanel->Top());
  ClickMenuItem(w->FontBarTopMI);
  EXPECT_EQ(order(), all);
  // The font bar's own menu hides it and unchecks the View entry.
  ClickMenuItem(w->FontBarVisibleMI);
  EXPECT_FALSE(w->PropertyPanel->Visible());
  EXPECT_FALSE(w->FontToolbarMI->Checked());
}

// The close question: (modified, answer, save succeeds) -> closes, saved.
TEST_F(DesignerFormTest, CloseQuestion) {
  struct Case {
    const char* what;
    bool modified;
    int answer;  // 0: no question expected
    bool saveWorks;
    bool closes;
  } cases[] = {
      {"unmodified", false, 0, true, true},
      {"modified, No", true, mrNo, true, true},
      {"modified, Yes, saved", true, mrYes, true, true},
      {"modified, Yes, dialog cancelled", true, mrYes, false, false},
      {"modified, Cancel", true, mrCancel, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d->FileName.clear();
    d->SetModified(c.modified);
    TUiScript ui;
    if (c.answer) ui.AnswerMessage(c.answer, "Save report");
    if (c.answer == mrYes) {
      if (c.saveWorks) ui.AnswerFile(dir.file("closing.QR2"));
      else ui.CancelFile();
    }
    EXPECT_EQ(w->CloseQuery(), c.closes);
    EXPECT_EQ(ui.Messages().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(ui.PendingAnswers(), 0);
    EXPECT_EQ(FileExists(dir.file("closing.QR2")), c.answer == mrYes && c.saveWorks);
    DeleteFile(dir.file("closing.QR2"));
  }
}

TEST_F(DesignerFormTest, AFailedSaveNamesTheFileAndWhyAndTheReportStaysUnsaved) {
  show();
  d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 60);
  const String report = dir.file("Report.QR2");
  ASSERT_TRUE(d->SaveReportFile(report));
  // The backup's name is taken by a folder; then the report's own folder is gone.
  ASSERT_TRUE(ForceDirectories(dir.file("Report.BAK")));
  d->SaveBackupFiles = true;
  struct Case {
    String file;
    std::vector<String> parts;
  } cases[] = {
      {report, {"Cannot save the report " + report, dir.file("Report.BAK"), "(Is a directory)"}},
      {dir.file("gone/Report.QR2"), {"Cannot create file " + dir.file("gone/Report.QR2"), "(No such file or directory)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    d->FileName = c.file;
    d->SetModified(true);
    TUiScript ui;
    ClickControl(w->SaveSpeedButton);
    ASSERT_EQ(ui.Messages().size(), 1u);
    for (const String& part : c.parts) EXPECT_NE(ui.Messages()[0].find(part), String::npos) << ui.Messages()[0];
    EXPECT_TRUE(d->Modified());
    // Closing asks again; Cancel keeps the window and the report.
    ui.AnswerMessage(mrCancel, "Save report");
    EXPECT_FALSE(w->CloseQuery());
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }
  EXPECT_TRUE(DirectoryExists(dir.file("Report.BAK")));
}

// A preview that fills its page total in when its run ends looks at the report through a
// stream: the edits stay unsaved, and closing still asks. A file saved does clear the mark.
TEST_F(DesignerFormTest, APreviewLeavesTheReportModifiedAndOnlyASaveClearsIt) {
  show();
  RegisterDesignerFunction(TQREvPageCountFunction::StaticClass(), "PAGECOUNT",
                           "PAGECOUNT|Returns the total number of pages", "QRD", "7");
  auto unregister = ScopeExit([] { UnregisterDesignerFunction("PAGECOUNT"); });
  TQRCustomBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbPageFooter, 60);
  TQRExpr* total = d->CtrlFactory()->AddExpr(band, 10, 10);
  total->SetExpression("'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)");
  w->QuillReport->PrepareAutomatically = true;
  d->SetModified(true);
  ASSERT_TRUE(w->QuillReport->PrepareLabelsForPreview());
  EXPECT_TRUE(w->QuillReport->PageTotalDeferred) << "the check that saves to a stream ran";
  w->QuillReport->RemoveLabelHelpers();
  TMemoryStream stream;
  ASSERT_TRUE(d->SaveToStream(&stream));
  EXPECT_TRUE(d->Modified());
  {
    TUiScript ui;
    ui.AnswerMessage(mrCancel, "Save report");
    EXPECT_FALSE(w->CloseQuery());
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }
  ASSERT_TRUE(d->SaveReportFile(dir.file("Saved.QR2")));
  EXPECT_FALSE(d->Modified());
}

TEST_F(DesignerFormTest, CaptionFollowsOpenSaveAndSaveAs) {
  const String first = reportFile("First.QR2");
  show();
  TUiScript ui;
  // A cancelled open keeps the caption.
  ui.CancelFile();
  ClickControl(w->LoadSpeedButton);
  EXPECT_EQ(w->Caption(), SDesignerUntitled);
  ui.AnswerFile(first);
  ClickControl(w->LoadSpeedButton);
  EXPECT_EQ(w->Caption(), first);
  // Save as: a cancelled dialog keeps it, a chosen name becomes it.
  ui.CancelFile();
  ClickMenuItem(w->SaveAsMI);
  EXPECT_EQ(w->Caption(), first);
  ui.AnswerFile(dir.file("Second.QR2"));
  ClickMenuItem(w->SaveAsMI);
  EXPECT_EQ(w->Caption(), dir.file("Second.QR2"));
  EXPECT_TRUE(FileExists(dir.file("Second.QR2")));
  // Save writes to the current name and sets the caption to it.
  w->SetCaption("something else");
  d->SetModified(true);
  ClickControl(w->SaveSpeedButton);
  EXPECT_FALSE(d->Modified());
  EXPECT_EQ(w->Caption(), dir.file("Second.QR2"));
  EXPECT_EQ(ui.Messages().size(), 0u);
}

TEST_F(DesignerFormTest, TagNinetyNineStartsTheNewReportOnTheFirstActivationOnly) {
  int runs = 0;
  const TDesignerDialogs saved = DesignerDialogs();
  DesignerDialogs().ReportExpert = [&](TQRepDesigner* des) {
    ++runs;
    EXPECT_EQ(des, d);
    return true;
  };
  auto unset = ScopeExit([&] { DesignerDialogs() = saved; });
  d->FileName = dir.file("Planned.QR2");
  w->SetCaption(d->FileName);
  w->Tag = 99;
  show();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(w->Tag, 0);
  // The name the window was opened for stays.
  EXPECT_EQ(d->FileName, dir.file("Planned.QR2"));
  EXPECT_EQ(w->Caption(), dir.file("Planned.QR2"));
  w->FormActivate(w);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(w->OpenFileHistory->Files().empty());
  // File > New later empties the name and the caption; the name goes into the recent files.
  ClickMenuItem(w->NewMI);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(d->FileName, "");
  EXPECT_EQ(w->Caption(), "");
  EXPECT_EQ(w->OpenFileHistory->Files(), std::vector<String>{dir.file("Planned.QR2")});
}

// This program has no dialogs, so no expert: New asks about the unsaved report first, then says
// which call the program lacks and leaves the report as it was.
TEST_F(DesignerFormTest, NewWithoutTheDialogsAsksFirstThenNamesTheMissingRegistration) {
  show();
  d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 60);
  d->SetModified(true);
  TUiScript ui;
  ui.AnswerMessage(mrCancel, "not saved");
  ClickControl(w->NewSpeedButton);
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(d->Modified());
  ui.AnswerMessage(mrOk, "not saved");
  ClickControl(w->NewSpeedButton);
  ASSERT_EQ(ui.Messages().size(), 3u);
  EXPECT_NE(ui.LastMessage().find("RegisterDesignerDialogs()"), String::npos) << ui.LastMessage();
  EXPECT_TRUE(d->Modified());
  int bands = 0;
  for (int i = 0; i < w->QuillReport->ControlCount(); ++i) bands += w->QuillReport->Controls(i)->Is<TQRCustomBand>();
  EXPECT_EQ(bands, 1);
}

TEST_F(DesignerFormTest, RecentFileChosenWhileModifiedAsksBeforeLeaving) {
  const String a = reportFile("A.QR2"), b = reportFile("B.QR2");
  SafeWriteFile(dir.file("config/QRDESIGNER.INI"), "[History]\r\nHistory1=" + a + "\r\nHistory2=" + b + "\r\n");
  win.OpenDesignerForm();
  show();
  ASSERT_EQ(w->OpenFileHistory->Files(), (std::vector<String>{a, b}));
  d->FileName = dir.file("Current.QR2");
  d->SetModified(true);
  TMenuItem* entryB = w->FileMI->Items(w->FileMI->Count() - 1);
  TUiScript ui;
  ui.AnswerMessage(mrCancel, "not saved");
  ClickMenuItem(entryB);
  EXPECT_EQ(d->FileName, dir.file("Current.QR2"));
  EXPECT_EQ(w->OpenFileHistory->Files(), (std::vector<String>{a, b}));
  ui.AnswerMessage(mrOk, "not saved");
  ClickMenuItem(entryB);
  EXPECT_EQ(d->FileName, b);
  EXPECT_EQ(w->Caption(), b);
  // The chosen file left the list; the one open before was not added.
  EXPECT_EQ(w->OpenFileHistory->Files(), std::vector<String>{a});
  EXPECT_EQ(ui.Messages().size(), 2u);
}

// Presses Cancel in "Reading the database" whenever that window shows, while it lives.
class TQueryWindowCanceller {
public:
  TQueryWindowCanceller() : timer_(new TTimer(nullptr)) {
    timer_->SetInterval(20);
    timer_->OnTimer = [](TObject*) {
      if (TQRProgressForm* window = RunningQueryWindow(); window && window->Visible()) ClickControl(window->CancelButton);
    };
    timer_->SetEnabled(true);
  }
  ~TQueryWindowCanceller() { timer_->Free(); }
  TQueryWindowCanceller(const TQueryWindowCanceller&) = delete;
  TQueryWindowCanceller& operator=(const TQueryWindowCanceller&) = delete;

private:
  TTimer* timer_;
};

// A file that cannot be opened, chosen in the Open dialog or from the recent files, leaves the
// report open before as it was: its elements, data module and header, its name and caption, not
// modified, and the data-field list showing its query. The ways to fail: not a report, a file cut
// short, one past the element limit, one whose query is cancelled in "Reading the database".
TEST_F(DesignerFormTest, AFailedOpenLeavesTheOpenReportAsItWas) {
  SafeWriteFile(dir.file("kept.db"), "");
  Session()->AddAlias("KeptRun", dir.file("kept.db"));
  auto dropAlias = ScopeExit([] {
    Session()->Close();
    Session()->DeleteAlias("KeptRun");
  });
  auto* make = new TQuery(nullptr);
  make->SetDatabaseName("KeptRun");
  make->SQL()->SetText("CREATE TABLE Items (id INTEGER, name VARCHAR(20))");
  make->ExecSQL();
  make->Free();
  TRuntimeDatamodule* module = d->GetDatamodule(0);
  auto* query = new TQuery(module);
  query->SetName("Kept");
  query->SetDatabaseName("KeptRun");
  query->SQL()->SetText("SELECT id, name FROM Items");
  auto* source = new TDataSource(module);
  source->SetName("KeptSource");
  source->SetDataSet(query);
  w->QuillReport->ReportTitle = "Kept report";
  const String kept = reportFile("Kept.QR2");
  TMemoryStream keptFile;
  keptFile.LoadFromFile(kept);
  const String keptBytes = keptFile.Bytes();
  String labels;
  for (int i = 0; i <= MaxReportElements; ++i) labels += "    object L" + IntToStr(int64_t(i)) + ": TQRDesignLabel\r\n    end\r\n";
  const struct {
    const char* name;
    String bytes;
  } bad[] = {
      {"Hello.QR2", "hello"},
      {"Short.QR2", keptBytes.substr(0, keptBytes.size() / 2)},
      {"Many.QR2", "object Header: TComponentFileHeader\r\nend\r\nobject RuntimeDatamodule: TRuntimeDatamodule\r\nend\r\n"
                   "object QuillReport: TDesignQuillReport\r\n  object B: TQRDesignBand\r\n" + labels + "  end\r\nend\r\n"},
      {"Endless.QR2",
       "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
       "object RuntimeDatamodule: TRuntimeDatamodule\r\n  object Query1: TQuery\r\n    DatabaseName = 'KeptRun'\r\n"
       "    SQL.Strings = (\r\n      'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n WHERE i < 0')\r\n"
       "  end\r\nend\r\nobject QuillReport: TDesignQuillReport\r\n  DataSet = RuntimeDatamodule.Query1\r\nend\r\n"},
  };
  String history = "[History]\r\n";
  int n = 0;
  for (const auto& b : bad) {
    SafeWriteFile(dir.file(b.name), b.bytes);
    history += "History" + IntToStr(int64_t(++n)) + "=" + dir.file(b.name) + "\r\n";
  }
  SafeWriteFile(dir.file("config/QRDESIGNER.INI"), history);
  win.OpenDesignerForm();
  show();
  TUiScript ui;
  ui.AnswerFile(kept);
  ClickControl(w->LoadSpeedButton);
  ASSERT_EQ(d->FileName, kept);
  auto state = [&] {
    TMemoryStream file;
    EXPECT_TRUE(d->SaveToStream(&file));
    String list;
    TTreeNodes* nodes = d->DatafieldListbox()->Items();
    for (int i = 0; i < nodes->Count(); ++i) list += nodes->Item(i)->Text() + ";";
    auto* back = DynamicAs<TDataSet>(d->GetDatamodule(0)->FindComponent("Kept"));
    return file.Bytes() + "|" + d->FileName + "|" + w->Caption() + "|" + (d->Modified() ? "modified" : "saved") + "|" +
           list + "|" + (back && back->Active() ? "open" : "closed");
  };
  const String before = state();
  ASSERT_NE(before.find("KEPT;id;name;"), String::npos) << before;
  TQueryWindowCanceller cancel;
  for (const auto& b : bad) {
    const String file = dir.file(b.name);
    for (bool recent : {false, true}) {
      SCOPED_TRACE(String(b.name) + (recent ? " from the recent files" : " through the Open dialog"));
      const size_t said = ui.Messages().size();
      {
        TStatementWatchdog watchdog(std::vector<sqlite3*>{});
        if (recent) {
          TMenuItem* entry = nullptr;
          for (int i = 0; i < w->FileMI->Count(); ++i)
            if (w->FileMI->Items(i)->Caption().find(b.name) != String::npos) entry = w->FileMI->Items(i);
          ASSERT_TRUE(entry);
          ClickMenuItem(entry);
        } else {
          ui.AnswerFile(file);
          ClickControl(w->LoadSpeedButton);
        }
      }
      EXPECT_EQ(state(), before);
      ASSERT_EQ(ui.Messages().size(), said + 1);
      EXPECT_NE(ui.LastMessage().find("'" + file + "' could not be read"), String::npos) << ui.LastMessage();
    }
  }
  // A file that opens takes the report's place whole: none of its steps can be undone into it.
  d->SetUndoEnabled(true);
  d->Edit([&] { w->QuillReport->ReportTitle = "Changed"; });
  ASSERT_EQ(d->UndoCount(), 1);
  ui.AnswerMessage(mrOk, "not saved");
  ui.AnswerFile(kept);
  ClickControl(w->LoadSpeedButton);
  EXPECT_EQ(d->UndoCount(), 0);
  d->Undo();
  EXPECT_EQ(state(), before);
}

// The query of a preview cancelled in "Reading the database": the user is told the run was
// cancelled, and no empty preview is left standing as if it were the report.
TEST_F(DesignerFormTest, APreviewWhoseQueryIsCancelledSaysSoAndLeavesNoEmptyPreview) {
  SafeWriteFile(dir.file("wait.db"), "");
  Session()->AddAlias("WaitRun", dir.file("wait.db"));
  auto dropAlias = ScopeExit([] {
    Session()->Close();
    Session()->DeleteAlias("WaitRun");
  });
  show();
  auto* query = new TQuery(d->GetDatamodule(0));
  query->SetName("Waits");
  query->SetDatabaseName("WaitRun");
  query->SQL()->SetText(kFirstRowThenNothing);
  w->QuillReport->SetDataSet(query);
  TQRCustomBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbDetail, 40);
  d->CtrlFactory()->AddLabel(band, 10, 10);
  auto previews = [] {
    int n = 0;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TQRStandardPreview*>(Screen->Forms(i)); f && f->Visible()) ++n;
    return n;
  };
  const int open = previews();  // left by other tests
  TQueryWindowCanceller cancel;
  TUiScript ui;
  {
    TStatementWatchdog watchdog(std::vector<sqlite3*>{});
    w->PreviewSpeedButton->Click();
    Application->ProcessMessages();
  }
  Application->ProcessMessages();
  EXPECT_EQ(RunningQueryWindow(), nullptr);
  EXPECT_EQ(previews(), open);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.LastMessage().find("could not be run: The query was cancelled"), String::npos) << ui.LastMessage();
}

// A word-wrapped, stretching memo in the title band that is longer than a page goes on over the
// pages of the window's preview: every word once, in order.
TEST_F(DesignerFormTest, PreviewContinuesALongTitleMemoOverItsPages) {
  show();
  ScopedTestPreview preview;
  // The window's report starts without printing when empty: without data it would make no page.
  w->QuillReport->SetPrintIfEmpty(true);
  TQRCustomBand* band = d->CtrlFactory()->AddBand(w->QuillReport, rbTitle, 200);
  TQRMemo* memo = d->CtrlFactory()->AddMemo(band, 10, 10);
  memo->SetBounds(10, 10, 400, 150);
  memo->SetAutoStretch(true);
  memo->SetWordWrap(true);
  memo->SetAutoSize(false);
  String text;
  for (int i = 0; i < 1500; ++i) text += "w" + IntToStr(i) + " ";
  memo->Lines()->SetText(text);
  w->PreviewSpeedButton->Click();
  SettlePreviews();
  ASSERT_EQ(Previews().Shown.size(), 1u);
  const auto& pages = Previews().Shown[0];
  EXPECT_GE(pages.size(), 3u);
  String printed;
  for (const std::string& line : Joined(pages)) printed += line;
  EXPECT_EQ(printed, text);
}

TEST_F(DesignerFormTest, SaveAsEntersTheNameFromBeforeIntoTheRecentFiles) {
  show();
  TUiScript ui;
  // An untitled report has no name to remember.
  ui.AnswerFile(dir.file("One.QR2"));
  ClickMenuItem(w->SaveAsMI);
  EXPECT_TRUE(w->OpenFileHistory->Files().empty());
  ui.AnswerFile(dir.file("Two.QR2"));
  ClickMenuItem(w->SaveAsMI);
  EXPECT_EQ(w->OpenFileHistory->Files(), std::vector<String>{dir.file("One.QR2")});
}

TEST_F(DesignerFormTest, ClosingWritesItsSectionsAndTheRecentFilesOnly) {
  const String others = "[General]\r\nHelpfile=\r\nUndoEnabled=1\r\n\r\n[Printer]\r\nPrinterName=Office\r\n"
                        "PrinterCopies=2\r\n\r\n[History]\r\nHistory1=" + dir.file("Old.QR2") + "\r\n";
  SafeWriteFile(dir.file("config/QRDESIGNER.INI"), others);
  win.OpenDesignerForm();
  show();
  d->GridSizeX = 7;
  w->Close();
  TFileStream f(dir.file("config/QRDESIGNER.INI"), fmOpenRead);
  String text(size_t(f.Size()), '\0');
  f.Read(text.data(), f.Size());
  // The sections the window does not own keep their bytes.
  EXPECT_EQ(text.compare(0, others.size(), others), 0) << text;
  EXPECT_NE(text.find("GridSizeX=7"), String::npos);
}

TEST_F(DesignerFormTest, SavedFileNamesNoComponentOfTheWindowOutsideTheReport) {
  const String path = reportFile("Own.QR2");
  ASSERT_TRUE(d->OpenReportFile(path));
  ASSERT_TRUE(d->SaveReportFile(path));
  auto inReport = [&](TComponent* c) {
    for (auto* ctl = DynamicAs<TControl>(c); ctl; ctl = ctl->Parent())
      if (ctl == w->QuillReport) return true;
    return false;
  };
  std::set<String> outside{w->Name()};
  for (int i = 0; i < w->ComponentCount(); ++i)
    if (!inReport(w->Components(i)) && !w->Components(i)->Name().empty()) outside.insert(w->Components(i)->Name());
  // Every reference ("Prop = Name" or "Prop = Root.Name") stays inside the report file.
  TStringList lines;
  lines.LoadFromFile(path);
  int references = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = Trim(lines[i]);
    const size_t eq = line.find(" = ");
    if (eq == String::npos) continue;
    const String value = line.substr(eq + 3);
    if (value.empty() || !(isalpha(uint8_t(value[0])) || value[0] == '_')) continue;
    ++references;
    size_t from = 0;
    for (size_t dot; from <= value.size(); from = dot + 1) {
      dot = value.find('.', from);
      if (dot == String::npos) dot = value.size();
      EXPECT_EQ(outside.count(value.substr(from, dot - from)), 0u) << line;
    }
  }
  EXPECT_GT(references, 0);
}

TEST_F(DesignerFormTest, DialogComponentOpensTheWindowWithItsSettings) {
  const String existing = reportFile("Existing.QR2");
  w->Free();
  w = nullptr;
  TForm* owner = new TForm(nullptr);
  auto freeOwner = ScopeExit([owner] { owner->Free(); });
  auto* dialog = new TReportDesignerDialog(owner);
  dialog->UserSettings.Exclude(AllowDatasetEdit);
  dialog->EditorSettings.Include(UndoEnabled);
  int created = 0;
  dialog->AfterReportFormCreated = [&](TForm*, TComponent* loader) {
    ++created;
    EXPECT_TRUE(loader->Is<TQRepDesigner>());
  };
  dialog->OnNewReport = [](TForm*, TComponent*, bool& showExpert, TDataSet*&) { showExpert = false; };
  std::vector<String> seen;
  TUiScript ui;
  auto look = [&](TCustomForm& f) {
    auto& form = static_cast<TReportDesignerForm&>(f);
    seen.push_back(form.Caption() + "|" + IntToStr(int64_t(form.Tag)) + "|" +
                   (form.Databases1->Visible() ? "datasets" : "") + "|" + (form.UndoMI->Visible() ? "undo" : "") +
                   "|" + IntToStr(int64_t(form.QuillReport->ControlCount())));
    f.Close();
  };
  // The handler may keep the expert away; a new report starts with the file's name and folder.
  ui.AnswerModal("TReportDesignerForm", look);
  EXPECT_TRUE(dialog->NewReport(dir.file("New.QR2"), true));
  // An existing file opens; a missing one starts a new report of that name.
  ui.AnswerModal("TReportDesignerForm", look).AnswerModal("TReportDesignerForm", look);
  EXPECT_TRUE(dialog->EditReport(existing));
  EXPECT_TRUE(dialog->EditReport(dir.file("Missing.QR2")));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], dir.file("New.QR2") + "|0||undo|0");
  EXPECT_EQ(seen[1].substr(0, existing.size() + 10), existing + "|0||undo|1");
  EXPECT_EQ(seen[2], dir.file("Missing.QR2") + "|0||undo|0");
  // A file that is no report shows nothing and answers false.
  SafeWriteFile(dir.file("Broken.QR2"), "nothing of a report");
  EXPECT_FALSE(dialog->EditReport(dir.file("Broken.QR2")));
  EXPECT_NE(dialog->LastError().find("Broken.QR2"), String::npos);
  EXPECT_EQ(created, 4);
  EXPECT_EQ(dialog->CurrentForm(), nullptr);
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

TEST_F(DesignerFormTest, HelpOpensTheManualAndEveryWindowGivesItsHelpFileBack) {
  std::vector<String> urls;
  THookRegistration viewer = AddHelpViewer([&](const String& url) {
    urls.push_back(url);
    return true;
  });
  Application->HelpFile = dir.file("own.html");
  auto restore = ScopeExit([] { Application->HelpFile.clear(); });
  show();
  ClickMenuItem(w->HelpContentsMI);
  ASSERT_FALSE(DesignerManualFile().empty());
  EXPECT_EQ(urls, std::vector<String>{HelpFileUrl(DesignerManualFile(), 90001)});
  EXPECT_EQ(w->HelpContentsMI->ShortCut(), TShortCut(VK_F1));
  w->Close();
  EXPECT_EQ(Application->CurrentHelpFile(), dir.file("own.html"));
  // Two windows closed in either order: the program's own help file comes back.
  for (bool firstClosesFirst : {true, false}) {
    TReportDesignerForm* windows[2];
    for (int i = 0; i < 2; ++i) {
      windows[i] = new TReportDesignerForm(nullptr);
      windows[i]->AfterConstruction();
      windows[i]->HelpFileName = i ? dir.file("second.html") : String();  // the first shows the manual
    }
    auto freeBoth = ScopeExit([&] {
      for (TReportDesignerForm* x : windows) x->Free();
    });
    windows[0]->Show();
    EXPECT_EQ(Application->CurrentHelpFile(), DesignerManualFile());
    windows[1]->Show();
    EXPECT_EQ(Application->CurrentHelpFile(), dir.file("second.html"));
    windows[firstClosesFirst ? 0 : 1]->Close();
    EXPECT_EQ(Application->CurrentHelpFile(), firstClosesFirst ? dir.file("second.html") : DesignerManualFile());
    windows[firstClosesFirst ? 1 : 0]->Close();
    EXPECT_EQ(Application->CurrentHelpFile(), dir.file("own.html"));
  }
}

}  // namespace
