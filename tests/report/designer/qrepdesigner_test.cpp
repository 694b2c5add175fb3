#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <map>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/core/weakref.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "platform/forms/toolbar.h"
#include "report/designer/commandbindings.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/designreport.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/elementmenu.h"
#include "report/runtime/properties.h"
#include "report/designer/qrepdesigner.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

namespace {

String fileBytes(const String& path) {
  TFileStream f(path, fmOpenRead);
  TMemoryStream m;
  m.CopyFrom(f, 0);
  return m.Bytes();
}

// A shown window with a design report holding a title band with one label, edited by a designer.
class DesignerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Clipboard()->Clear();
    win.Open();
    title = designer->CtrlFactory()->AddBand(report, rbTitle, 100);
    label = designer->CtrlFactory()->AddLabel(title, 20, 20);
    SetStringProperty(label, "Caption", "Hello");
    win.Edit(false);
  }
  void TearDown() override {
    Clipboard()->Clear();
    win.Close();
  }
  int count(TClass cls) const {
    int n = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) n += form->Components(i)->InheritsFrom(cls);
    return n;
  }
  TempDir dir;
  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
  TQRBand* title = nullptr;
  TQRLabel* label = nullptr;
};

// ---------------------------------------------------------------- files

TEST_F(DesignerTest, FilesOfOlderVersionsAreRefusedAlikeByTheDesignerAndThePrintLoader) {
  auto* printLoader = new TQRDLoader(form);
  printLoader->SetQReport(report);
  struct Case {
    String bytes;
    bool refused;
  };
  // The first word, little-endian: at most 1030 is an older version.
  const Case cases[] = {{"\x06\x04", true},  {"\x05\x04", true}, {String("\0\0", 2), true},
                        {"\x07\x04", false}, {"\x04\x06", false}, {"ob", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    {
      TUiScript ui;
      TMemoryStream s(c.bytes + "rest");
      EXPECT_FALSE(designer->TryLoadFromStream(&s));
      const bool older = !ui.Messages().empty() && ui.Messages()[0].find("older QRDesigner") != String::npos;
      EXPECT_EQ(older, c.refused);
      EXPECT_LE(ui.Messages().size(), 1u);
      EXPECT_EQ(designer->InsertMode(), imNormal);
    }
    TMemoryStream s(c.bytes + "rest");
    s.SetPosition(0);
    bool older = false;
    try {
      printLoader->LoadFromStream(&s);
    } catch (const EQRDOlderFormat& e) {
      older = true;
      EXPECT_EQ(String(e.what()), QRDOlderFormatText);
      EXPECT_EQ(s.Position(), 0);
    } catch (const std::exception&) {
    }
    EXPECT_EQ(older, c.refused);
  }
  // A refused file opened from the window shows the message once, not again as an error.
  String path = dir.path() + "/old.QR2";
  SafeWriteFile(path, String("\x06\x04rest"));
  TUiScript ui;
  EXPECT_FALSE(designer->OpenReportFile(path));
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(DesignerTest, SavedReportOpensAgainAndSaveToStreamRewinds) {
  TMemoryStream s;
  ASSERT_TRUE(designer->SaveToStream(&s));
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(s.Bytes().compare(0, 6, "object"), 0);
  String path = dir.path() + "/Invoice.QR2";
  ASSERT_TRUE(designer->SaveReportFile(path));
  label->Free();
  ASSERT_TRUE(designer->OpenReportFile(path));
  EXPECT_EQ(designer->FileName, path);
  auto* again = DynamicAs<TQRLabel>(form->FindComponent("QRDesignLabel1") ? form->FindComponent("QRDesignLabel1")
                                                                           : nullptr);
  int labels = count(TQRLabel::StaticClass());
  EXPECT_EQ(labels, 1);
  (void)again;
}

TEST_F(DesignerTest, BackupsKeepThePreviousVersion) {
  String path = dir.path() + "/Report.QR2";
  String backup = dir.path() + "/Report.BAK";
  ASSERT_TRUE(designer->SaveReportFile(path));
  ASSERT_TRUE(designer->SaveReportFile(path));
  EXPECT_FALSE(FileExists(backup)) << "no backup unless asked";
  designer->SaveBackupFiles = true;
  const String first = fileBytes(path);
  SetStringProperty(label, "Caption", "Second");
  ASSERT_TRUE(designer->SaveReportFile(path));
  EXPECT_EQ(fileBytes(backup), first);
  const String second = fileBytes(path);
  SetStringProperty(label, "Caption", "Third");
  ASSERT_TRUE(designer->SaveReportFile(path));
  EXPECT_EQ(fileBytes(backup), second) << "an older backup is replaced";
  EXPECT_NE(fileBytes(path).find("Third"), String::npos);
  // A private report keeps its mode, and so does its backup, however the old backup was.
  auto mode = [](const String& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(backup.c_str(), 0644), 0);
  ASSERT_TRUE(designer->SaveReportFile(path));
  EXPECT_EQ(mode(path), 0600);
  EXPECT_EQ(mode(backup), 0600);
}

TEST_F(DesignerTest, SaveFailingHalfWayKeepsTheOldFileAndSaysSo) {
  String path = dir.path() + "/Report.QR2";
  designer->SaveBackupFiles = true;
  ASSERT_TRUE(designer->SaveReportFile(path));
  ASSERT_TRUE(designer->SaveReportFile(path));
  const String before = fileBytes(path), backup = fileBytes(dir.path() + "/Report.BAK");
  SetStringProperty(label, "Caption", "Changed");
  designer->SetModified(true);
  designer->OnSaveUserData = [](TStream* s) {
    s->Write("partial", 7);
    throw EWriteError("No space left on device");
  };
  TUiScript ui;
  EXPECT_FALSE(designer->SaveReportFile(path));
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(fileBytes(dir.path() + "/Report.BAK"), backup);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("No space left"), String::npos);
  EXPECT_TRUE(designer->Modified()) << "a failed save leaves the report unsaved";
  // Only the report file is in the folder (and its backup): no temporary file is left behind.
  TSearchRec sr;
  int files = 0;
  for (int r = FindFirst(dir.path() + "/*", faAnyFile & ~faDirectory, sr); r == 0; r = FindNext(sr)) ++files;
  FindClose(sr);
  EXPECT_EQ(files, 2);
}

// Past the file-size limit the save fails as any write does: the program lives on, says why,
// keeps the report unsaved and leaves no file behind.
TEST_F(DesignerTest, SavingPastTheFileSizeLimitSaysFileTooLarge) {
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "the signal would end the program";
  const String path = dir.path() + "/Big.QR2";
  designer->SetModified(true);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TUiScript ui;
    String said = designer->SaveReportFile(path) ? "saved" : ui.Messages().empty() ? "" : ui.Messages()[0];
    said += designer->Modified() ? "|modified" : "|unmodified";
    (void)!::write(fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  String said;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(said, "Cannot write file " + path + " (File too large)|modified");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path().c_str())) << "a file was left behind";
}

// Where a save's file must have a name while it is written, what a killed save left is removed
// when a report of that folder is opened; a save still running keeps its file.
TEST_F(DesignerTest, OpeningAReportRemovesWhatKilledSavesLeftInItsFolder) {
  const String path = dir.path() + "/Report.QR2";
  ASSERT_TRUE(designer->SaveReportFile(path));
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const String dead = SaveTempName(path, gone), running = SaveTempName(path);
  // Written directly: a save would clear the dead one away itself.
  for (const String& leftover : {dead, running}) std::ofstream(leftover) << "partial";
  ASSERT_TRUE(designer->OpenReportFile(path));
  EXPECT_FALSE(FileExists(dead));
  EXPECT_TRUE(FileExists(running));
}

TEST_F(DesignerTest, ConfirmLeaveReportAsksOnlyWhenModified) {
  {
    TUiScript ui;
    EXPECT_TRUE(designer->ConfirmLeaveReport());
    EXPECT_TRUE(ui.Messages().empty());
  }
  designer->SetModified(true);
  TUiScript ui;
  ui.AnswerMessage(mrCancel);
  EXPECT_FALSE(designer->ConfirmLeaveReport());
  ui.AnswerMessage(mrOk);
  EXPECT_TRUE(designer->ConfirmLeaveReport());
}

// ---------------------------------------------------------------- zoom

TEST_F(DesignerTest, ZoomIsClampedAndStepsStopAtTheLimits) {
  const std::pair<int, int> writes[] = {{5, 100}, {11, 11}, {500, 300}};
  for (auto [value, expected] : writes) {
    report->SetZoom(100);
    designer->SetZoom(value);
    EXPECT_EQ(designer->Zoom(), expected) << value;
  }
  TQRMenuItems* menu = designer->MenuItems();
  report->SetZoom(100);
  std::vector<int> in, out;
  for (int i = 0; i < 3; ++i) {
    menu->OnZoomIn(nullptr);
    in.push_back(designer->Zoom());
  }
  EXPECT_EQ(in, (std::vector<int>{200, 300, 300}));
  report->SetZoom(100);
  for (int i = 0; i < 4; ++i) {
    menu->OnZoomOut(nullptr);
    out.push_back(designer->Zoom());
  }
  EXPECT_EQ(out, (std::vector<int>{50, 25, 12, 12}));
}

// ---------------------------------------------------------------- inserting

TEST_F(DesignerTest, PlacingAnElementReturnsToNormalUnlessShiftWasHeld) {
  std::vector<int> states;
  designer->OnDesignStateChanged = [&](TQRepDesigner*, uint16_t m) { states.push_back(m); };
  designer->SetInsertMode(imShape);
  EXPECT_TRUE(designer->ForwardMouseEvents());
  designer->DoControlLeftClicked(title, mbLeft, {}, 30, 40);
  EXPECT_EQ(designer->InsertMode(), imNormal);
  EXPECT_FALSE(designer->ForwardMouseEvents());
  EXPECT_EQ(states, (std::vector<int>{imShape, imNormal}));
  ASSERT_EQ(count(TQRDesignShape::StaticClass()), 1);
  TControl* shape = designer->FirstSelected();
  ASSERT_TRUE(shape && shape->Is<TQRDesignShape>());
  EXPECT_EQ(shape->Parent(), title);
  EXPECT_EQ(shape->Left(), 30);
  EXPECT_EQ(shape->Top(), 40);
  EXPECT_TRUE(designer->Modified());

  designer->KeepInsertMode = true;
  designer->SetInsertMode(imLabel);
  // A click on an element places on its parent, at the point in the parent's pixels.
  designer->DoControlLeftClicked(label, mbLeft, {}, 5, 5);
  designer->DoControlLeftClicked(title, mbLeft, {}, 200, 10);
  EXPECT_EQ(designer->InsertMode(), imLabel);
  EXPECT_EQ(count(TQRDesignLabel::StaticClass()), 3);
  EXPECT_EQ(designer->FirstSelected()->Left(), 200);
}

TEST_F(DesignerTest, EveryBandAndElementKindCanBePlaced) {
  const std::pair<uint16_t, TClass> kinds[] = {
      {imBand, TQRDesignBand::StaticClass()},          {imSubdetail, TQRDesignSubdetail::StaticClass()},
      {imGroup, TQRDesignGroup::StaticClass()},        {imChildBand, TQRDesignChildBand::StaticClass()},
      {imLabel, TQRDesignLabel::StaticClass()},        {imExpression, TQRDesignExpr::StaticClass()},
      {imSysData, TQRDesignSysdata::StaticClass()},    {imShape, TQRDesignShape::StaticClass()},
      {imImage, TQRDesignImage::StaticClass()},        {imMemo, TQRDesignMemo::StaticClass()},
      {imRichtext, TQRDesignRichtext::StaticClass()}};
  for (auto [mode, cls] : kinds) {
    const int before = count(cls);
    designer->SetInsertMode(mode);
    designer->DoControlLeftClicked(title, mbLeft, {}, 10, 10);
    EXPECT_EQ(count(cls), before + 1) << mode;
    EXPECT_EQ(designer->FirstSelected()->ClassType(), cls) << mode;
  }
  EXPECT_TRUE(form->FindComponent("BAND1"));
  String path = dir.path() + "/All.QR2";
  ASSERT_TRUE(designer->SaveReportFile(path));
  ASSERT_TRUE(designer->OpenReportFile(path));
  EXPECT_EQ(count(TQRDesignRichtext::StaticClass()), 1);
}

TEST_F(DesignerTest, DataElementWithoutDataSourceIsNotPlaced) {
  TUiScript ui;
  designer->SetInsertMode(imDBText);
  designer->DoControlLeftClicked(title, mbLeft, {}, 10, 10);
  EXPECT_EQ(count(TQRDBText::StaticClass()), 0);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(designer->InsertMode(), imNormal);
}

TEST_F(DesignerTest, CancelledEditAfterInsertFreesTheElement) {
  designer->AutoEditAfterInsert = true;
  bool confirm = false;
  TControl* edited = nullptr;
  designer->OnEditProperties = [&](TQRepDesigner*, TControl*& c, bool& result) {
    edited = c;
    result = confirm;
  };
  designer->SetInsertMode(imShape);
  designer->DoControlLeftClicked(title, mbLeft, {}, 10, 10);
  EXPECT_TRUE(edited);
  EXPECT_EQ(count(TQRShape::StaticClass()), 0);
  EXPECT_EQ(designer->GetSelectionCount(), 0);
  confirm = true;
  designer->SetInsertMode(imShape);
  designer->DoControlLeftClicked(title, mbLeft, {}, 10, 10);
  EXPECT_EQ(count(TQRShape::StaticClass()), 1);
  EXPECT_EQ(designer->FirstSelected(), edited);
  // An editor that fails takes the new element with it.
  designer->OnEditProperties = [](TQRepDesigner*, TControl*&, bool&) { RaiseDesignerNotAvailable(); };
  designer->SetInsertMode(imShape);
  EXPECT_THROW(designer->DoControlLeftClicked(title, mbLeft, {}, 10, 10), EReportDesignerNotAvailable);
  EXPECT_EQ(count(TQRShape::StaticClass()), 1);
}

// ---------------------------------------------------------------- clipboard and delete

TEST_F(DesignerTest, ClipboardKeysOnTheReportWorkWithNothingSelected) {
  designer->SetUndoEnabled(true);
  designer->SelectControl(true, label);
  designer->CopyToClipboard();
  // A click on the report's background leaves nothing selected; its keys still paste.
  designer->ClearSelection();
  PressKey(report, 'V', {ssCtrl});
  EXPECT_EQ(designer->UndoCount(), 1);
  ASSERT_EQ(designer->GetSelectionCount(), 1);
  EXPECT_EQ(designer->GetSelected(0)->Parent(), report);
  EXPECT_EQ(designer->GetSelected(0)->Caption(), "Hello");
  // Copy and cut have nothing to take.
  designer->ClearSelection();
  Clipboard()->SetAsText("kept");
  PressKey(report, 'C', {ssCtrl});
  PressKey(report, 'X', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  EXPECT_EQ(designer->UndoCount(), 1);
}

TEST_F(DesignerTest, PastedTextBecomesALabelOrAMemo) {
  Clipboard()->SetAsText("One line");
  designer->PasteFromClipboard();
  auto* pasted = DynamicAs<TQRDesignLabel>(designer->FirstSelected());
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->Parent(), report) << "nothing selected: the report takes it";
  String caption;
  GetStringProperty(pasted, "Caption", caption);
  EXPECT_EQ(caption, "One line");
  EXPECT_TRUE(GetBoolProperty(pasted, "AutoSize"));
  EXPECT_EQ(pasted->Left(), 0);
  EXPECT_EQ(pasted->Top(), 0);

  designer->SelectControl(true, label);
  Clipboard()->SetAsText("First\r\nSecond");
  designer->PasteFromClipboard();
  auto* memo = DynamicAs<TQRDesignMemo>(designer->FirstSelected());
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->Parent(), title) << "a selected element's parent takes it";
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ((*memo->Lines())[1], "Second");
}

TEST_F(DesignerTest, VetoedCopyLeavesClipboardAndPasteCommands) {
  auto* paste = new TMenuItem(form);
  paste->SetEnabled(false);
  designer->MenuItems()->Set(TQRMenuItems::PasteFromClipboard, paste);
  Clipboard()->SetAsText("kept");
  designer->SelectControl(true, label);
  int asked = 0;
  designer->OnBeforeCopyToClipboard = [&](TList* list, bool& doCopy) {
    asked = list->Count();
    doCopy = false;
  };
  designer->CopyToClipboard();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  EXPECT_FALSE(paste->Enabled());
  designer->OnBeforeCopyToClipboard = nullptr;
  designer->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText().compare(0, 6, "object"), 0);
  EXPECT_TRUE(paste->Enabled());
}

TEST_F(DesignerTest, DeletingBandsAsksRespectsBlockDeleteAndClearsParentBand) {
  auto* child = designer->CtrlFactory()->AddChildBand(report, 40);
  SetObjectProperty(child, "ParentBand", title);
  designer->PropertyAddons()->SetBool(title, "BlockDelete", true);
  designer->SelectControl(true, title);
  {
    TUiScript ui;
    designer->DeleteSelection();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(form->FindComponent(title->Name()), title);
  }
  designer->PropertyAddons()->SetBool(title, "BlockDelete", false);
  {
    TUiScript ui;
    ui.AnswerMessage(mrCancel);
    designer->DeleteSelection();
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(form->FindComponent(title->Name()));
  }
  TUiScript ui;
  ui.AnswerMessage(mrOk, "Delete selected band");
  const String name = title->Name();
  designer->SelectControl(true, title);
  designer->DeleteSelection();
  EXPECT_FALSE(form->FindComponent(name));
  EXPECT_EQ(GetObjectProperty(child, "ParentBand"), nullptr);
  EXPECT_EQ(count(TQRLabel::StaticClass()), 0) << "the band's elements go with it";
  EXPECT_EQ(designer->GetSelectionCount(), 0);
}

TEST_F(DesignerTest, DeleteHandlerDecidesPerElementWithoutQuestion) {
  auto* other = designer->CtrlFactory()->AddLabel(title, 100, 20);
  designer->SelectControl(true, label);
  designer->AddToSelection(other);
  designer->OnDeleteElement = [&](TQRepDesigner*, TControl* c, bool& doDelete) { doDelete = c == other; };
  TUiScript ui;
  designer->DeleteSelection();
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(count(TQRLabel::StaticClass()), 1);
  EXPECT_TRUE(form->FindComponent(label->Name()));
}

// ---------------------------------------------------------------- command bindings

TEST_F(DesignerTest, CommandGroupsFollowTheSelectionCount) {
  TQRMenuItems* menu = designer->MenuItems();
  TQRSpeedButtons* buttons = designer->SpeedButtons();
  auto item = [&](TQRMenuItems::Binding b) {
    auto* m = new TMenuItem(form);
    menu->Set(b, m);
    return m;
  };
  auto button = [&](TQRSpeedButtons::Binding b) {
    auto* s = new TSpeedButton(form);
    buttons->Set(b, s);
    return s;
  };
  // One representative of each of the six groups.
  TMenuItem* menuSelection = item(TQRMenuItems::Delete);
  TMenuItem* menuAlign = item(TQRMenuItems::AlignTop);
  TMenuItem* menuSpace = item(TQRMenuItems::EqualSpaceVertical);
  TSpeedButton* buttonSelection = button(TQRSpeedButtons::TextCenter);
  TSpeedButton* buttonAlign = button(TQRSpeedButtons::AlignCenterHorizontal);
  TSpeedButton* buttonSpace = button(TQRSpeedButtons::AlignEqualSpaceHorizontal);
  TControl* elements[] = {label, designer->CtrlFactory()->AddLabel(title, 100, 10),
                          designer->CtrlFactory()->AddLabel(title, 200, 10)};
  for (int n = 0; n <= 3; ++n) {
    designer->ClearSelection();
    for (int i = 0; i < n; ++i) designer->AddToSelection(elements[i]);
    EXPECT_EQ(menuSelection->Enabled(), n >= 1) << n;
    EXPECT_EQ(buttonSelection->Enabled(), n >= 1) << n;
    EXPECT_EQ(menuAlign->Enabled(), n >= 2) << n;
    EXPECT_EQ(buttonAlign->Enabled(), n >= 2) << n;
    EXPECT_EQ(menuSpace->Enabled(), n >= 3) << n;
    EXPECT_EQ(buttonSpace->Enabled(), n >= 3) << n;
  }
}

TEST_F(DesignerTest, HookedControlsRunTheirCommands) {
  TQRSpeedButtons* buttons = designer->SpeedButtons();
  auto* bold = new TSpeedButton(form);
  auto* italic = new TSpeedButton(form);
  auto* underline = new TSpeedButton(form);
  italic->SetGroupIndex(3);
  buttons->Set(TQRSpeedButtons::FontBold, bold);
  buttons->Set(TQRSpeedButtons::FontItalic, italic);
  buttons->Set(TQRSpeedButtons::FontUnderline, underline);
  auto* newMemo = new TSpeedButton(form);
  newMemo->SetGroupIndex(1);
  buttons->Set(TQRSpeedButtons::NewMemo, newMemo);
  auto* zoomIn = new TMenuItem(form);
  designer->MenuItems()->Set(TQRMenuItems::ZoomIn, zoomIn);
  designer->HookCommands();
  EXPECT_EQ(bold->GroupIndex(), 29998);
  EXPECT_EQ(italic->GroupIndex(), 3) << "a group the window chose stays";
  EXPECT_EQ(underline->GroupIndex(), 29997);
  EXPECT_TRUE(bold->AllowAllUp);

  newMemo->Click();
  EXPECT_EQ(designer->InsertMode(), imMemo);
  EXPECT_TRUE(newMemo->Down());
  zoomIn->Click();
  EXPECT_EQ(designer->Zoom(), 200);

  designer->SelectControl(true, label);
  bold->Click();
  ASSERT_TRUE(bold->Down());
  EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
  // A freed control leaves an empty binding behind.
  zoomIn->Free();
  EXPECT_EQ(designer->MenuItems()->Get(TQRMenuItems::ZoomIn), nullptr);
  designer->HookCommands();
}

TEST(SpeedButtonModes, NewButtonsSetTheirInsertCodes) {
  std::map<String, int> modes;
  for (int b = 0; b < TQRSpeedButtons::Count; ++b) {
    int m = TQRSpeedButtons::InsertModeOf(TQRSpeedButtons::Binding(b));
    if (m >= 0) modes[TQRSpeedButtons::HandlerName(TQRSpeedButtons::Binding(b))] = m;
  }
  const std::map<String, int> expected = {
      {"OnNormalDesign", 0}, {"OnNewBand", 2},      {"OnNewLabel", 3},     {"OnNewDBText", 4},
      {"OnNewExpression", 5}, {"OnNewSysData", 6},  {"OnNewShape", 7},     {"OnNewImage", 8},
      {"OnNewDBImage", 9},   {"OnNewMemo", 10},     {"OnNewRichtext", 11}, {"OnNewDBRichtext", 12},
      {"OnNewSubdetail", 13}, {"OnNewGroup", 14},   {"OnNewChildBand", 15}, {"OnNewChart", 16},
      {"OnNewCheckbox", 17}, {"OnNewGrid", 18},     {"OnNewDBBarcode", 19}, {"OnNewBarcode", 20}};
  EXPECT_EQ(modes, expected);
}

// ---------------------------------------------------------------- context menu

TEST_F(DesignerTest, ContextMenuEntriesFollowTheSelection) {
  auto codes = [](const std::vector<TElementMenuEntry>& entries) {
    std::vector<int> r;
    for (const auto& e : entries) r.push_back(e.Code);
    return r;
  };
  const TStrings* msgs = designer->RuntimeMessages();
  EXPECT_TRUE(ElementMenuEntries(report, 0, 0, msgs, false).empty());
  EXPECT_EQ(codes(ElementMenuEntries(report, 0, 0, msgs, true)), (std::vector<int>{1, -1, 3}));

  auto grouped = ElementMenuEntries(label, 4, 1, msgs, false);
  EXPECT_EQ(codes(grouped), (std::vector<int>{0, -1, 1, 2, -1, 4, 5, -1, 6, 7, 8}));
  EXPECT_EQ(grouped.back().Caption, "Ungroup all elements");

  auto three = ElementMenuEntries(label, 0, 3, msgs, false);
  EXPECT_EQ(codes(three), (std::vector<int>{0, -1, 1, 2, -1, 4, 5, -1, 6}));
  EXPECT_TRUE(three[0].Checked);
  EXPECT_FALSE(three[0].Enabled);

  EXPECT_EQ(codes(ElementMenuEntries(title, 0, 1, msgs, true)), (std::vector<int>{0, -1, 1, 2, -1, 3, -1, 4, 5}));
  label->SetEnabled(false);
  auto single = ElementMenuEntries(label, 0, 1, msgs, false);
  EXPECT_EQ(codes(single), (std::vector<int>{0, -1, 1, 2, -1, 4, 5}));
  EXPECT_FALSE(single[0].Checked);
  EXPECT_TRUE(single[0].Enabled);
  // An element with neither "EditorEnabled" nor "Enabled": checked and not to be chosen.
  auto* plain = new TComponent(form);
  auto neither = ElementMenuEntries(plain, 0, 1, msgs, false);
  EXPECT_TRUE(neither[0].Checked);
  EXPECT_FALSE(neither[0].Enabled);
}

TEST_F(DesignerTest, GroupCommandContinuesAboveLoadedGroups) {
  auto* other = designer->CtrlFactory()->AddLabel(title, 100, 20);
  designer->PropertyAddons()->SetInt(label, "GroupID", 7);
  const String otherName = other->Name();  // the load frees the element
  TMemoryStream s;
  ASSERT_TRUE(designer->SaveToStream(&s));
  ASSERT_TRUE(designer->TryLoadFromStream(&s));
  TControl* loadedOther = DynamicAs<TControl>(form->FindComponent(otherName));
  ASSERT_TRUE(loadedOther);
  designer->SelectControl(true, loadedOther);
  designer->RunElementCommand(emGroup, loadedOther);
  EXPECT_EQ(designer->PropertyAddons()->GetIntDef(loadedOther, "GroupID"), 8);
  designer->RunElementCommand(emUngroup, loadedOther);
  EXPECT_EQ(designer->PropertyAddons()->GetIntDef(loadedOther, "GroupID"), 0);
}

// ---------------------------------------------------------------- dispatcher and registry

class DispatchTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    saved = DesignerDialogs();
    TDesignerDialogs& d = DesignerDialogs();
    auto stub = [this](const char* name) {
      return [this, name](TQRepDesigner*, TComponent*, TControl*) {
        opened = name;
        return true;
      };
    };
    d.ReportOptions = [this](TQRepDesigner*, TControl*) {
      opened = "report";
      return true;
    };
    d.DBText = stub("dbtext");
    d.Shape = stub("shape");
    d.Expression = stub("expression");
    d.ChildBand = stub("child");
    d.Group = stub("group");
    d.Subdetail = stub("subdetail");
    d.Richtext = stub("richtext");
    d.DBRichtext = stub("dbrichtext");
    d.SysData = stub("sysdata");
    d.Image = stub("image");
    d.DBImage = stub("dbimage");
    d.Label = stub("label");
    d.Memo = stub("memo");
    d.Band = [this](TQRepDesigner*, TComponent*, TControl*& band) {
      opened = "band";
      band = replacement ? replacement : band;
      return true;
    };
  }
  void TearDown() override {
    DesignerDialogs() = saved;
    DesignerTest::TearDown();
  }
  String dispatch(TControl* c) {
    opened.clear();
    bool result = false;
    EditElementProperties(designer, c, result);
    return opened;
  }
  TDesignerDialogs saved;
  String opened;
  TControl* replacement = nullptr;
};

TEST_F(DispatchTest, EachClassOpensItsDialog) {
  auto make = [&](TControl* c) {
    c->SetParent(c->Is<TQRCustomBand>() ? static_cast<TWinControl*>(report) : title);
    return c;
  };
  const std::pair<TControl*, const char*> cases[] = {
      {report, "report"},
      {make(new TQRDesignDBText(form)), "dbtext"},
      {make(new TQRDesignShape(form)), "shape"},
      {make(new TQRDesignExpr(form)), "expression"},
      {make(new TQRDesignChildBand(form)), "child"},
      {make(new TQRDesignGroup(form)), "group"},
      {make(new TQRDesignSubdetail(form)), "subdetail"},
      {make(new TQRDesignRichtext(form)), "richtext"},
      {make(new TQRDesignDBRichtext(form)), "dbrichtext"},
      {make(new TQRDesignSysdata(form)), "sysdata"},
      {make(new TQRDesignImage(form)), "image"},
      {make(new TQRDesignDBImage(form)), "dbimage"},
      {label, "label"},
      {make(new TQRDesignMemo(form)), "memo"},
      {make(new TQRDesignLoopband(form)), "band"},
      {make(new TQRDesignStringsband(form)), "band"},
      {title, "band"},
      {make(new TQRShape(form)), ""},  // an engine shape is no design element
  };
  for (auto [c, expected] : cases) EXPECT_EQ(dispatch(c), expected) << c->ClassName();
}

TEST_F(DispatchTest, UnknownClassLeavesTheResultAndABandComesBackReplaced) {
  TControl* c = new TSpeedButton(form);
  bool result = true;
  EditElementProperties(designer, c, result);
  EXPECT_TRUE(result);
  result = false;
  EditElementProperties(designer, c, result);
  EXPECT_FALSE(result);

  replacement = designer->CtrlFactory()->AddGroup(report, 30);
  TControl* band = title;
  result = false;
  EditElementProperties(designer, band, result);
  EXPECT_TRUE(result);
  EXPECT_EQ(band, replacement);
}

// This program has the designer without its dialogs: every entry names the missing call.
TEST_F(DispatchTest, WithoutTheDialogsEveryEntryNamesTheMissingRegistration) {
  DesignerDialogs() = saved;
  TControl* c = label;
  bool result = false;
  const std::pair<const char*, std::function<void()>> entries[] = {
      {"properties", [&] { EditElementProperties(designer, c, result); }},
      {"options", [&] { EditElementOptions(designer, label); }},
      {"datasets", [&] { EditReportDatasets(designer, designer->QReport()); }},
      {"frame", [&] { EditFrame(designer); }},
      {"expert", [&] { RunReportExpert(designer); }},
  };
  for (const auto& [name, entry] : entries) {
    try {
      entry();
      ADD_FAILURE() << name << " ran without its dialog";
    } catch (const EReportDesignerNotAvailable& e) {
      EXPECT_NE(String(e.what()).find("RegisterDesignerDialogs()"), String::npos) << name << ": " << e.what();
    }
  }
}

class ExtraShape : public TQRDesignShape {
  QM_CLASS(ExtraShape, TQRDesignShape)
public:
  explicit ExtraShape(TComponent* owner) : TQRDesignShape(owner) {}
};
QM_DEFINE_CLASS(ExtraShape) {}

TEST_F(DispatchTest, RegistryMatchesTheExactClassOnly) {
  RegisterExtraControl(40, TQRDesignShape::StaticClass(),
                       [this](TQRepDesigner*, TControl*, bool& r) {
                         opened = "extra";
                         r = true;
                       },
                       nullptr, "Extra");
  auto unregister = ScopeExit([] { UnregisterExtraControl(40); });
  EXPECT_EQ(FindExtraControlByCode(40)->Hint, "Extra");
  EXPECT_EQ(FindExtraControlByCode(41), nullptr);
  EXPECT_EQ(FindExtraControlByClass(ExtraShape::StaticClass()), nullptr);
  auto* exact = new TQRDesignShape(form);
  exact->SetParent(title);
  auto* derived = new ExtraShape(form);
  derived->SetParent(title);
  EXPECT_TRUE(IsExtraControl(exact));
  EXPECT_FALSE(IsExtraControl(derived));
  EXPECT_EQ(dispatch(exact), "extra");
  EXPECT_EQ(dispatch(derived), "shape");

  // The insert mode of the code places one.
  designer->SetInsertMode(40);
  designer->DoControlLeftClicked(title, mbLeft, {}, 15, 25);
  TControl* placed = designer->FirstSelected();
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->ClassType(), TQRDesignShape::StaticClass());
  EXPECT_EQ(placed->Left(), 15);
  // A code without an entry places nothing, silently.
  designer->SetInsertMode(41);
  designer->DoControlLeftClicked(title, mbLeft, {}, 15, 25);
  EXPECT_EQ(designer->InsertMode(), imNormal);
}

}  // namespace

namespace {

TEST_F(DesignerTest, RightClickRunsTheChosenEntry) {
  auto* other = designer->CtrlFactory()->AddLabel(title, 100, 20);
  designer->SelectControl(true, label);
  designer->AddToSelection(other);
  {
    TUiScript ui;
    ui.AnswerPopup("Group elements");
    designer->DoControlRightClicked(label, mbRight, {}, 2, 2);
  }
  const int group = designer->PropertyAddons()->GetIntDef(label, "GroupID");
  EXPECT_GT(group, 0);
  EXPECT_EQ(designer->PropertyAddons()->GetIntDef(other, "GroupID"), group);
  {
    // A menu closed without a choice (Escape) gives -1.
    TUiScript ui;
    EXPECT_EQ(ShowElementMenu(label, 0, 0, 0, 1, designer->RuntimeMessages(), false), -1);
  }
  designer->SelectControl(true, label);
  {
    TUiScript ui;
    ui.AnswerPopup("Enabled");
    designer->DoControlRightClicked(label, mbRight, {}, 2, 2);
  }
  EXPECT_FALSE(label->Enabled());
}

// The context menu is a menu of its own kind for the one question, asked first through
// OnShowPopupMenu and freed afterwards.
TEST_F(DesignerTest, ContextMenuIsMadeForTheQuestionAndAskedFirst) {
  TWeakRef<TPopupMenu> seen;
  int entries = 0;
  designer->OnShowPopupMenu = [&](TPopupMenu* menu, bool& show) {
    seen = menu;
    ASSERT_TRUE(menu->Is<TqrdPopupMenu>());
    entries = menu->Items()->Count();
    show = false;
  };
  designer->PropertyAddons()->SetInt(label, "GroupID", 3);
  designer->SelectControl(true, label);
  const bool wasEnabled = label->Enabled();
  TUiScript ui;
  designer->DoControlRightClicked(label, mbRight, {}, 2, 2);
  EXPECT_EQ(entries, 11);
  EXPECT_FALSE(seen) << "freed after the question";
  EXPECT_TRUE(ui.Shown().empty()) << "declined: nothing shown, nothing run";
  EXPECT_EQ(label->Enabled(), wasEnabled);
}

// What the component publishes, so property access by name and stored designers see it.
TEST_F(DesignerTest, PublishesItsSettingsBindingsAndControls) {
  for (const char* name : {"OnShowPopupMenu", "SQLSettings", "AddCursor", "MenuItems", "SpeedButtons", "EditorCombobox",
                           "EditorEditControl", "EditorTypeLabel", "FontComboBox", "FontSizeComboBox", "InfoPanel",
                           "InfoXPosLabel", "InfoYPosLabel", "InfoPosLabelDivider"})
    EXPECT_TRUE(IsPublishedProp(designer, name)) << name;
  EXPECT_EQ(GetObjectProp(designer, GetPropInfo(designer, "SQLSettings")), designer->SQLSettings());
  EXPECT_EQ(GetObjectProp(designer, GetPropInfo(designer, "MenuItems")), designer->MenuItems());
  auto* info = new TPanel(form);
  SetObjectProp(designer, GetPropInfo(designer, "InfoPanel"), info);
  EXPECT_EQ(designer->InfoPanel(), info);
  info->Free();
  EXPECT_EQ(designer->InfoPanel(), nullptr) << "the reference goes with its control";
  SetOrdProp(designer, GetPropInfo(designer, "AddCursor"), crCross);
  EXPECT_EQ(designer->AddCursor, crCross);
}

TEST_F(DesignerTest, PastedPictureIsCutToItsParent) {
  TBitmap big;
  big.SetSize(2000, 50);
  Clipboard()->Assign(&big);
  designer->SelectControl(true, label);
  designer->PasteFromClipboard();
  auto* image = DynamicAs<TQRDesignImage>(designer->FirstSelected());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Parent(), title);
  EXPECT_LE(image->Width(), title->Width());
  EXPECT_FALSE(image->Picture()->Graphic() == nullptr);
}

TEST_F(DesignerTest, FontToolBarFollowsTheSelectionAndWritesSizes) {
  auto* names = new TComboBox(form);
  names->SetParent(form);
  auto* sizes = new TComboBox(form);
  sizes->SetParent(form);
  int earlier = 0;
  sizes->OnChange = [&](TObject*) { ++earlier; };
  designer->SetFontComboBox(names);
  designer->SetFontSizeComboBox(sizes);
  designer->HookFontControls();
  EXPECT_GT(names->Items()->Count(), 0);
  label->Font()->SetSize(13);
  designer->SelectControl(true, label);
  EXPECT_EQ(sizes->GetText(), "13");
  EXPECT_EQ(earlier, 0) << "showing the font writes nothing back";
  const String sizeTexts[] = {"16", "abc", ""};
  for (const String& text : sizeTexts) {
    sizes->SetText(text);
    if (sizes->OnChange) sizes->OnChange(sizes);
  }
  EXPECT_EQ(label->Font()->Size(), 16) << "texts that are no size are ignored";
  EXPECT_EQ(earlier, 3) << "the window's own handler still runs first";
  sizes->SetText("9");
  char32_t enter = 13;
  sizes->OnKeyPress(sizes, enter);
  EXPECT_EQ(label->Font()->Size(), 9);
  // Freed controls leave no link behind.
  sizes->Free();
  EXPECT_EQ(designer->FontSizeComboBox(), nullptr);
  designer->SelectControl(true, title);
}

TEST_F(DesignerTest, InfoLabelsGivePixelsAndReportUnits) {
  auto* x = new TLabel(form);
  auto* y = new TLabel(form);
  auto* info = new TLabel(form);
  auto* divider = new TLabel(form);
  designer->SetInfoXPosLabel(x);
  designer->SetInfoYPosLabel(y);
  designer->SetInfoPanel(info);
  designer->SetInfoPosLabelDivider(divider);
  designer->OnShowInfo = [](TComponent* c, String& text) {
    if (c) text = "Element " + text;
  };
  report->SetUnits(TQRUnit::MM);
  label->SetLeft(96);
  designer->SelectControl(true, label);
  EXPECT_EQ(x->Caption(), "96 (25.40 mm)");
  EXPECT_TRUE(divider->Visible());
  // The zoom shows the element larger; its place on the page stays where it is.
  report->SetZoom(200);
  designer->SelectControl(true, label);
  EXPECT_EQ(x->Caption(), IntToStr(label->Left()) + " (25.40 mm)");
  report->SetZoom(100);
  designer->SelectControl(true, label);
  // The event gets the element's description.
  EXPECT_EQ(info->Caption(), "Element Label " + label->Name() + "  [Position: 96/20]");
  designer->ClearSelection();
  EXPECT_EQ(x->Caption(), "");
  EXPECT_EQ(info->Caption(), "");
  EXPECT_FALSE(divider->Visible());
}

}  // namespace

namespace {

TEST_F(DesignerTest, DataElementsTakeTheFirstDataSource) {
  TComponent* module = designer->GetDatamodule(0);
  auto* query = new TQuery(module);
  query->SetName("Items");
  auto* source = new TDataSource(module);
  source->SetName("ItemsSource");
  source->SetDataSet(query);
  for (uint16_t mode : {imDBText, imDBImage, imDBRichtext}) {
    designer->SetInsertMode(mode);
    designer->DoControlLeftClicked(title, mbLeft, {}, 10, 10);
    TControl* placed = designer->FirstSelected();
    ASSERT_TRUE(placed) << mode;
    EXPECT_EQ(GetObjectProperty(placed, "DataSet"), query) << mode;
  }
}

// A report file opened in a fresh window, edited through the designer's commands and saved.
TEST_F(DesignerTest, ReportFileOpensEditsAndSaves) {
  const String path = dir.path() + "/Edited.QR2";
  ASSERT_TRUE(designer->SaveReportFile(path));
  form->Free();
  SetUp();
  label->Free();
  title->Free();
  ASSERT_TRUE(designer->OpenReportFile(path));
  EXPECT_FALSE(designer->Modified());
  auto* band = DynamicAs<TQRCustomBand>(form->FindComponent("QRDesignBand1") ? form->FindComponent("QRDesignBand1")
                                                                             : form->FindComponent("Band1"));
  if (!band)
    for (int i = 0; i < report->ControlCount() && !band; ++i) band = DynamicAs<TQRCustomBand>(report->Controls(i));
  ASSERT_TRUE(band);

  designer->SetInsertMode(imBand);
  designer->DoControlLeftClicked(report, mbLeft, {}, 10, 300);
  auto* added = DynamicAs<TQRCustomBand>(designer->FirstSelected());
  ASSERT_TRUE(added);
  designer->SetInsertMode(imShape);
  designer->DoControlLeftClicked(added, mbLeft, {}, 5, 5);
  TControl* shape = designer->FirstSelected();
  Clipboard()->SetAsText("Pasted");
  designer->PasteFromClipboard();
  TControl* pasted = designer->FirstSelected();
  designer->SelectControl(true, shape);
  designer->AddToSelection(pasted);
  designer->RunElementCommand(emGroup, shape);
  designer->MenuItems()->OnZoomIn(nullptr);
  designer->SelectControl(true, band);
  {
    TUiScript ui;
    ui.AnswerMessage(mrOk);
    designer->DeleteSelection();
  }
  EXPECT_TRUE(designer->Modified());
  const String shapeName = shape->Name(), pastedName = pasted->Name(), addedName = added->Name();
  ASSERT_TRUE(designer->SaveReportFile(path));
  EXPECT_FALSE(designer->Modified());

  form->Free();
  SetUp();
  label->Free();
  title->Free();
  ASSERT_TRUE(designer->OpenReportFile(path));
  EXPECT_EQ(report->ControlCount(), 1) << "the old band was deleted, the new one kept";
  auto* reShape = DynamicAs<TControl>(form->FindComponent(shapeName));
  auto* rePasted = DynamicAs<TControl>(form->FindComponent(pastedName));
  ASSERT_TRUE(reShape && rePasted);
  EXPECT_EQ(reShape->Parent()->Name(), addedName);
  const int group = designer->PropertyAddons()->GetIntDef(reShape, "GroupID");
  EXPECT_GT(group, 0);
  EXPECT_EQ(designer->PropertyAddons()->GetIntDef(rePasted, "GroupID"), group);
  // The zoom was the view's, not the file's.
  EXPECT_EQ(designer->Zoom(), 100);
}

// A file saved at any zoom is the file saved at 100 per cent; the view keeps its zoom, and the
// report stays unmodified.
TEST_F(DesignerTest, SavingAtAZoomWritesTheReportAsAtFullSize) {
  report->SetUnits(TQRUnit::MM);
  title->Size()->SetHeight(15.3);
  label->Size()->SetLeft(12.34);
  label->Size()->SetTop(3.3);
  const String atFull = dir.path() + "/Full.QR2";
  ASSERT_TRUE(designer->SaveReportFile(atFull));
  const String full = fileBytes(atFull);
  for (int zoom : {50, 200, 300}) {
    designer->SetZoom(zoom);
    const int left = label->Left(), height = title->Height();
    const String path = dir.path() + "/Zoom" + IntToStr(zoom) + ".QR2";
    ASSERT_TRUE(designer->SaveReportFile(path));
    EXPECT_EQ(fileBytes(path), full) << zoom;
    EXPECT_EQ(designer->Zoom(), zoom);
    EXPECT_EQ(label->Left(), left) << zoom;
    EXPECT_EQ(title->Height(), height) << zoom;
    EXPECT_FALSE(designer->Modified()) << zoom;
    TMemoryStream stream;
    ASSERT_TRUE(designer->SaveToStream(&stream));
    EXPECT_EQ(stream.Bytes(), full) << zoom;
  }
}

}  // namespace

namespace {

TEST_F(DesignerTest, ElementTextEditWritesCaptionOrExpression) {
  auto* edit = new TEdit(form);
  designer->SelectControl(true, label);
  edit->SetText("Total");
  designer->ElementTextChanged(edit);
  String caption;
  GetStringProperty(label, "Caption", caption);
  EXPECT_EQ(caption, "Total");
  EXPECT_TRUE(designer->Modified());
  designer->SetInsertMode(imExpression);
  designer->DoControlLeftClicked(title, mbLeft, {}, 100, 10);
  auto* expr = DynamicAs<TQRDesignExpr>(designer->FirstSelected());
  ASSERT_TRUE(expr);
  edit->SetText("SUM(Amount)");
  designer->ElementTextChanged(edit);
  EXPECT_EQ(expr->Expression(), "SUM(Amount)");
}

}  // namespace

namespace {

TEST_F(DesignerTest, FailedOpenAndSaveShowTheirErrorUnlessSilenced) {
  struct Case {
    bool save;
    String path;
  };
  const Case cases[] = {{false, dir.path() + "/missing.QR2"}, {true, dir.path() + "/no such folder/Report.QR2"}};
  for (const Case& c : cases) {
    for (bool show : {true, false}) {
      designer->ShowErrors = show;
      TUiScript ui;
      EXPECT_FALSE(c.save ? designer->SaveReportFile(c.path) : designer->OpenReportFile(c.path)) << c.path;
      EXPECT_EQ(ui.Messages().size(), show ? 1u : 0u) << c.path;
    }
  }
  // Cancelling the file dialogs ends quietly.
  TUiScript ui;
  ui.CancelFile();
  EXPECT_FALSE(designer->OpenReportFile(""));
  ui.CancelFile();
  EXPECT_FALSE(designer->SaveReportFile(""));
  EXPECT_TRUE(ui.Messages().empty());
}

// A file that fails names itself and its cause, whether it could not be opened or failed once
// its reading began; either way the report open before stays, under its own name.
TEST_F(DesignerTest, AFailedOpenNeverLeavesHalfAReportUnderTheOldName) {
  const String kept = dir.path() + "/Kept.QR2", broken = dir.path() + "/Broken.QR2";
  ASSERT_TRUE(designer->SaveReportFile(kept));
  SafeWriteFile(broken, "object Header: TComponentFileHeader\r\nend\r\n"
                        "object QuillReport: TDesignQuillReport\r\n  object B: TQRDesignBand\r\n");
  TUiScript ui;
  EXPECT_FALSE(designer->OpenReportFile(dir.path() + "/missing.QR2"));
  EXPECT_EQ(designer->FileName, kept);
  EXPECT_FALSE(designer->OpenReportFile(broken));
  EXPECT_EQ(designer->FileName, kept);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_NE(ui.LastMessage().find("The report file '" + broken + "' could not be read: "), String::npos)
      << ui.LastMessage();
}

}  // namespace

namespace {

TEST_F(DesignerTest, FileDialogsChooseWhereToOpenAndSave) {
  const String path = dir.path() + "/Chosen.QR2";
  TUiScript ui;
  // The font colour button asks for a colour.
  designer->SelectControl(true, label);
  ui.AnswerColor(TColor(0x0000FF));
  designer->SpeedButtons()->OnFontColor(nullptr);
  EXPECT_EQ(label->Font()->Color(), TColor(0x0000FF));
  ui.AnswerFile(path);
  ASSERT_TRUE(designer->SaveReportFile(""));
  EXPECT_TRUE(FileExists(path));
  ui.AnswerFile(path);
  ASSERT_TRUE(designer->OpenReportFile(""));
  EXPECT_EQ(designer->FileName, path);
  const String other = dir.path() + "/Other.QR2";
  ui.AnswerFile(other);
  ASSERT_TRUE(designer->SaveReportFileAs(path));
  EXPECT_TRUE(FileExists(other));
}

}  // namespace
