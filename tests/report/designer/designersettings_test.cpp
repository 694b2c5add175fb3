#include <gtest/gtest.h>

#include <memory>

#include "platform/core/inifiles.h"
#include "platform/core/streaming.h"
#include "platform/core/sysutils.h"
#include "platform/forms/printers.h"
#include "platform/forms/testdriver.h"
#include "report/designer/designersettings.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "tests/report/designer/design_support.h"
#include "tests/support/designwindow.h"

namespace {

// The printers "Office" and "Labels" for one test; the program's printer object sees them and
// forgets them again afterwards.
struct TwoPrinters {
  TwoPrinters() {
    TRecordingPrinterOptions a, b;
    a.Name = "Office";
    b.Name = "Labels";
    devices = std::make_unique<TScopedPrinterDevices>(
        std::vector<std::shared_ptr<TPrinterDevice>>{std::make_shared<TRecordingPrinter>(a),
                                                     std::make_shared<TRecordingPrinter>(b)});
    Printer()->Refresh();
  }
  ~TwoPrinters() {
    devices.reset();
    Printer()->Refresh();
  }
  std::unique_ptr<TScopedPrinterDevices> devices;
};

// The settings folders of a test: the program's folder with the administrator's presets and
// the user's configuration folder.
class SettingsFiles {
public:
  SettingsFiles() : program_(dir_.file("program/")), config_(dir_.file("config/")) {
    ForceDirectories(program_);
    ForceDirectories(config_);
    SetDesignerSettingsFolders(program_, config_);
  }
  ~SettingsFiles() { SetDesignerSettingsFolders("", ""); }
  // The file names differ in case from "QRDESIGNER.INI" on purpose.
  void Presets(const String& text) { SafeWriteFile(program_ + "qrdesigner.ini", text); }
  void User(const String& text) { SafeWriteFile(config_ + "QrDesigner.ini", text); }
  String UserText() const { return ReadFileText(config_ + "QrDesigner.ini"); }
  const String& Program() const { return program_; }
  const String& Config() const { return config_; }
  static String ReadFileText(const String& path) {
    TFileStream f(path, fmOpenRead);
    String s(size_t(f.Size()), '\0');
    f.Read(s.data(), f.Size());
    return s;
  }

private:
  TempDir dir_;
  String program_, config_;
};

// A window with a design report in millimetres on A4 and its designer as it comes.
struct DesignerWindow : DesignWindow {
  DesignerWindow() {
    Open();
    Report->SetUnits(TQRUnit::MM);
    Report->Page()->SetPaperSize(TQRPaperSize::A4);
  }
};

TEST(DesignerSettings, DefaultsOfTheDesigner) {
  DesignerWindow w;
  TQRepDesigner& d = *w.Designer;
  EXPECT_EQ(d.QReport(), w.Report);
  EXPECT_EQ(d.ReportFileExtension, ".QR2");
  EXPECT_EQ(d.BackupFileExtension, ".BAK");
  EXPECT_TRUE(d.AllowSQLEdit && d.AutoEditAfterInsert && d.ShowBandNames());
  EXPECT_FALSE(d.AllowBlockEdit || d.AllowNewCalcFields || d.SaveBackupFiles || d.UndoEnabled());
  EXPECT_EQ(d.GridSizeX, 5);
  EXPECT_EQ(d.KeyboardMoveY, 5);
  EXPECT_EQ(d.UndoLevels, 3);
  EXPECT_EQ(d.ComponentFrameStyle, psDot);
  EXPECT_EQ(d.ComponentFrameColor, TColor(0x808080));
  EXPECT_EQ(d.BandNameFont()->Color(), TColor(0xC0C0C0));
  EXPECT_EQ(FindClass("TQRepDesigner"), TQRepDesigner::StaticClass());
  // A dataset edited through an interface marks the designed report modified.
  d.MarkModified();
  EXPECT_TRUE(d.Modified());
  TStringList names;
  names.SetText("Query1\r\n   \r\n\r\nTable1");
  d.SetAvailableDatasetNames(&names);
  EXPECT_EQ(d.AvailableDatasetNames()->Count(), 2);
}

// The designer window stores its designer's settings in its layout.
TEST(DesignerSettings, DesignerSettingsGoThroughAComponentStream) {
  auto* d = new TQRepDesigner(nullptr);
  d->SetName("QRepDesigner1");
  d->AllowBlockEdit = true;
  d->AutoEditAfterInsert = false;
  d->GridSizeY = 7;
  d->SetUndoEnabled(true);
  d->SetShowBandNames(false);
  d->BandNameFont()->SetColor(clNavy);
  d->ComponentFrameStyle = psDashDot;
  d->BackupFileExtension = ".OLD";
  d->DatasetDisplayLabels()->Add("Query1=Invoices");
  String text = ComponentToText(d);
  d->Free();
  // Settings of older versions are read and dropped.
  text.insert(text.find("\r\n") + 2, "  QueriesOnlyInExpert = True\r\n  DefaultDatabaseName = 'Books'\r\n");
  auto* e = DynamicAs<TQRepDesigner>(TextToComponent(text, nullptr));
  ASSERT_TRUE(e) << text;
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  EXPECT_TRUE(e->AllowBlockEdit);
  EXPECT_FALSE(e->AutoEditAfterInsert);
  EXPECT_EQ(e->GridSizeY, 7);
  EXPECT_TRUE(e->UndoEnabled());
  EXPECT_FALSE(e->ShowBandNames());
  EXPECT_EQ(e->BandNameFont()->Color(), clNavy);
  EXPECT_EQ(e->ComponentFrameStyle, psDashDot);
  EXPECT_EQ(e->BackupFileExtension, ".OLD");
  EXPECT_EQ(e->DatasetDisplayLabels()->Values("Query1"), "Invoices");
  e->Free();
}

TEST(DesignerSettings, AMissingFileChangesNothing) {
  SettingsFiles files;
  DesignerWindow w;
  w.Designer->LanguageFile = "/lang/german.qlf";
  w.Report->PrinterSettings()->Copies = 2;
  String help = "old.hlp";
  LoadAllDesignerSettings(w.Designer, help);
  EXPECT_EQ(help, "");
  EXPECT_EQ(w.Report->PrinterSettings()->Copies, 2);
  EXPECT_EQ(w.Report->Page()->PaperSize(), TQRPaperSize::A4);
  EXPECT_EQ(w.Report->Units(), TQRUnit::MM);
  EXPECT_TRUE(w.Designer->AllowSQLEdit);
  EXPECT_EQ(w.Designer->LanguageFile, "/lang/german.qlf");
}

TEST(DesignerSettings, PrinterSectionIntoTheReport) {
  SettingsFiles files;
  TwoPrinters printers;
  DesignerWindow w;
  TQRPage* page = w.Report->Page();
  // Another letter case finds the printer; duplex, copies, bin and a custom page with "," decimals.
  files.Presets(
      "[Printer]\nPrinterName=lABELS\nDuplex=1\nPrinterCopies=3\nPrinterBin=2\nPageOrientation=1\nPaperSize=27\n"
      "CustomPaperWidth=150,5\nCustomPaperLength=200.25\n");
  LoadPrinterSettings(w.Designer);
  TQuillRepPrinterSettings* ps = w.Report->PrinterSettings();
  EXPECT_EQ(ps->PrinterIndex, 1);
  EXPECT_TRUE(ps->Duplex);
  EXPECT_EQ(ps->Copies, 3);
  EXPECT_EQ(ps->OutputBin, TQRBin::Lower);
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_EQ(page->PaperSize(), TQRPaperSize::Custom);
  EXPECT_DOUBLE_EQ(page->Width(), 150.5);
  EXPECT_DOUBLE_EQ(page->Length(), 200.25);

  // An unknown printer keeps the report's; a width that is no number keeps width and length,
  // while orientation and paper size are applied; values out of range are ignored.
  files.Presets(
      "[Printer]\nPrinterName=Nowhere\nPrinterCopies=0\nPrinterBin=99\nPageOrientation=0\nPaperSize=27\n"
      "CustomPaperWidth=wide\nCustomPaperLength=99\n");
  LoadPrinterSettings(w.Designer);
  EXPECT_EQ(ps->PrinterIndex, 1);
  EXPECT_EQ(ps->Copies, 3);
  EXPECT_EQ(ps->OutputBin, TQRBin::Lower);
  EXPECT_EQ(page->Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(page->Width(), 150.5);
  EXPECT_DOUBLE_EQ(page->Length(), 200.25);

  // A paper of the table recomputes the page; custom sizes are then not read.
  files.Presets("[Printer]\nPaperSize=9\nCustomPaperWidth=10\n");
  LoadPrinterSettings(w.Designer);
  EXPECT_EQ(page->PaperSize(), TQRPaperSize::A4);
  EXPECT_DOUBLE_EQ(page->Width(), 210);
}

TEST(DesignerSettings, UserFileWinsKeyByKeyAndGeneralKeys) {
  SettingsFiles files;
  DesignerWindow w;
  files.Presets(
      "[General]\nUseDatamodules=1\nSaveLoadPrinterSetup=1\nLanguagefile=German.QLF\nHelpfile=manual.hlp\n"
      "UndoEnabled=1\nSaveBackupFiles=1\nBackupFileExtension=.OLD\nReportFileExtension=.REP\n"
      "[Printer]\nPrinterCopies=2\nDuplex=1\n[User]\nAllowBlockEdit=1\nAllowSQLEdit=0\n");
  // The user's own choices: some keys only, one Boolean written as a word (not a number: kept).
  files.User("[General]\nUseDatamodules=0\nSaveBackupFiles=True\n[Printer]\nPrinterCopies=4\n[User]\nAllowSQLEdit=7\n");
  SafeWriteFile(files.Program() + "german.qlf", "[RepFormDB]\n");
  String help;
  LoadAllDesignerSettings(w.Designer, help);
  TQRepDesigner& d = *w.Designer;
  EXPECT_FALSE(d.UseDatamodules);
  EXPECT_TRUE(d.SaveLoadPrinterSetup);
  EXPECT_EQ(w.Report->PrinterSettings()->Copies, 4);
  EXPECT_TRUE(w.Report->PrinterSettings()->Duplex);
  EXPECT_TRUE(d.AllowBlockEdit);
  EXPECT_TRUE(d.AllowSQLEdit);
  EXPECT_TRUE(d.UndoEnabled());
  EXPECT_FALSE(d.SaveBackupFiles);
  EXPECT_EQ(d.BackupFileExtension, ".OLD");
  EXPECT_EQ(d.ReportFileExtension, ".REP");
  // Names without a folder are looked for in the program's folder (ignoring case there).
  EXPECT_EQ(w.Designer->LanguageFile, files.Program() + "german.qlf");
  EXPECT_EQ(help, files.Program() + "manual.hlp");
  files.User("[General]\nLanguagefile=/usr/share/quillmere/french.qlf\n");
  LoadPrinterSettings(w.Designer);
  EXPECT_EQ(w.Designer->LanguageFile, "/usr/share/quillmere/french.qlf");
}

TEST(DesignerSettings, TheLanguageFileNamedInTheSettingsTranslatesTheFirstPrintForm) {
  SettingsFiles files;
  files.Presets("[General]\nLanguagefile=deutsch.qlf\n");
  SafeWriteFile(files.Program() + "deutsch.qlf",
                "[RepFormDB]\nRepFormDB.Caption=Druckformular\nQRDLoader1.Item2=GetQueryParamCaption=Parameter von %s\n");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* form = new TReportPrintForm(nullptr);
    form->AfterConstruction();
    EXPECT_EQ(form->Caption(), "Druckformular");
    EXPECT_EQ(GetRuntimeMessage(form->QRDLoader1->RuntimeMessages(), "GetQueryParamCaption"), "Parameter von %s");
    form->Free();
  }
}

TEST(DesignerSettings, SavingWritesOnlyTheDesignersSectionsAndReadsThemBack) {
  SettingsFiles files;
  const String presets = "[Printer]\nPrinterCopies=2\n";
  files.Presets(presets);
  files.User("; kept\n[General]\nUndoEnabled=1\n[History]\nHistory1=/reports/a.QR2\n[Printer]\nDuplex=1\n");
  DesignerWindow w;
  auto* list = new TForm(w.Form);
  list->SetBounds(700, 60, 180, 300);
  TQRepDesigner& d = *w.Designer;
  d.SetDatafieldListWindow(list);
  d.AllowBlockEdit = true;
  d.AllowSQLEdit = false;
  d.GridSizeX = 8;
  d.KeyboardMoveY = 2;
  d.ComponentFrameColor = clRed;
  d.ComponentFrameStyle = psDash;
  d.ShowComponentFrames = true;
  d.SetShowBandNames(false);
  d.BandNameFont()->SetColor(clBlue);
  w.Report->Page()->SetRuler(false);
  w.Report->SetUnits(TQRUnit::Inches);
  SaveDesignerSettings(&d);

  String text = files.UserText();
  EXPECT_EQ(text.find("; kept\n[General]\nUndoEnabled=1\n[History]\nHistory1=/reports/a.QR2\n[Printer]\nDuplex=1\n"),
            0u)
      << text;
  EXPECT_EQ(SettingsFiles::ReadFileText(files.Program() + "qrdesigner.ini"), presets);
  TIniFile ini(files.Config() + "QrDesigner.ini");
  EXPECT_EQ(ini.SectionNames(),
            (std::vector<String>{"General", "History", "Printer", "User", "Editor", "Display", "Datafieldlist"}));
  EXPECT_EQ(ini.SectionKeys("User"), (std::vector<String>{"AllowBlockEdit", "AllowNewCalcFields", "AllowSQLEdit"}));
  EXPECT_EQ(ini.ReadString("User", "AllowBlockEdit", ""), "1");
  EXPECT_EQ(ini.ReadString("User", "AllowSQLEdit", ""), "0");
  EXPECT_EQ(ini.SectionKeys("Editor"),
            (std::vector<String>{"GridSizeX", "GridSizeY", "KeyboardMoveX", "KeyboardMoveY"}));
  EXPECT_EQ(ini.SectionKeys("Display"),
            (std::vector<String>{"ComponentFrameColor", "ComponentFrameStyle", "ShowComponentFrames", "ShowBandNames",
                                 "BandNameFont.Color", "QReport.Page.Ruler", "Units"}));
  EXPECT_EQ(ini.SectionKeys("Datafieldlist"), (std::vector<String>{"Top", "Left", "Height", "Width"}));

  DesignerWindow again;
  auto* list2 = new TForm(again.Form);
  again.Designer->SetDatafieldListWindow(list2);
  LoadDesignerSettings(again.Designer);
  TQRepDesigner& e = *again.Designer;
  EXPECT_TRUE(e.AllowBlockEdit);
  EXPECT_FALSE(e.AllowSQLEdit);
  EXPECT_EQ(e.GridSizeX, 8);
  EXPECT_EQ(e.KeyboardMoveY, 2);
  EXPECT_EQ(e.ComponentFrameColor, clRed);
  EXPECT_EQ(e.ComponentFrameStyle, psDash);
  EXPECT_TRUE(e.ShowComponentFrames);
  EXPECT_FALSE(e.ShowBandNames());
  EXPECT_EQ(e.BandNameFont()->Color(), clBlue);
  EXPECT_FALSE(again.Report->Page()->Ruler());
  EXPECT_EQ(again.Report->Units(), TQRUnit::Inches);
  EXPECT_EQ(list2->Left(), 700);
  EXPECT_EQ(list2->Top(), 60);
  EXPECT_EQ(list2->Width(), 180);
  EXPECT_EQ(list2->Height(), 300);

  // Units past the last one give millimetres; grid steps below 1 are ignored.
  files.User("[Display]\nUnits=7\n[Editor]\nGridSizeX=0\n");
  LoadDesignerSettings(again.Designer);
  EXPECT_EQ(again.Report->Units(), TQRUnit::MM);
  EXPECT_EQ(e.GridSizeX, 8);
}

TEST(DesignerSettings, AFolderThatCannotBeWrittenIsLeftSilently) {
  TempDir dir;
  SafeWriteFile(dir.file("blocked"), "a file where the folder should be");
  SetDesignerSettingsFolders(dir.file("program/"), dir.file("blocked/sub/"));
  DesignerWindow w;
  EXPECT_NO_THROW(SaveDesignerSettings(w.Designer));
  EXPECT_FALSE(FileExists(dir.file("blocked/sub/QRDESIGNER.INI")));
  SetDesignerSettingsFolders("", "");
}

// The print form reads the general and printer settings when it is created; the dialog's own
// settings replace the general ones afterwards.
TEST_F(DesignTest, PrintFormTakesTheSettingsFileAndTheDialogHasTheLastWord) {
  FillItems(2);
  NewWindow();
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  auto* name = AddElement<TQRDesignDBText>(detail, "NameText", 0);
  name->SetDataSet(Query);
  name->SetDataField("name");
  String file = SaveFile("items.QR2");
  CloseWindow();

  SettingsFiles files;
  files.Presets(
      "[General]\nUseDatamodules=1\nSaveLoadPrinterSetup=1\n"
      "[Printer]\nPrinterCopies=3\nDuplex=1\nPageOrientation=1\nPaperSize=8\n");
  ScopedTestPreview preview;
  TForm* owner = new TForm(nullptr);
  auto* dialog = new TReportPrinterDialog(owner);
  dialog->UseDataModules = false;
  dialog->SaveLoadPrinterSetup = false;
  bool created = false, printed = false;
  dialog->AfterReportFormCreated = [&](TForm*, TComponent* l) {
    auto* loader = DynamicAs<TQRDLoader>(l);
    ASSERT_TRUE(loader);
    created = true;
    EXPECT_FALSE(loader->UseDatamodules);
    EXPECT_FALSE(loader->SaveLoadPrinterSetup);
    TDesignQuillReport* report = loader->QReport();
    EXPECT_EQ(report->PrinterSettings()->Copies, 3);
    EXPECT_EQ(report->Page()->Orientation(), poLandscape);
    EXPECT_EQ(report->Page()->PaperSize(), TQRPaperSize::A3);
  };
  dialog->BeforePrint = [&](TCustomQuillRep* report, bool&) {
    // Kept across the load: the file's printer settings do not replace them.
    printed = true;
    EXPECT_EQ(report->PrinterSettings()->Copies, 3);
    EXPECT_TRUE(report->PrinterSettings()->Duplex);
  };
  dialog->BeforeGetQueryParams = [](TDataSet* ds, bool&) {
    static_cast<TQuery*>(ds)->ParamByName("MinAmount")->SetAsFloat(0);
  };
  EXPECT_TRUE(dialog->Preview(file));
  SettlePreviews();
  EXPECT_EQ(dialog->LastError(), "");
  EXPECT_TRUE(created);
  EXPECT_TRUE(printed);
  ASSERT_EQ(Previews().Shown.size(), 1u);
  owner->Free();
}

}  // namespace
