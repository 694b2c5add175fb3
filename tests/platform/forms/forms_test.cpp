#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/core/threads.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/testdriver.h"
#include "tests/platform/forms/png_reader.h"
#include "tests/support/testsupport.h"

namespace {

class TfrmSample : public TForm {
  QM_CLASS(TfrmSample, TForm)
public:
  explicit TfrmSample(TComponent* owner) : TForm(owner) {}
  TLabel* lblName = nullptr;
  TLabel* lblResult = nullptr;
  TEdit* edtName = nullptr;
  TCheckBox* chkVip = nullptr;
  TComboBox* cmbCountry = nullptr;
  TPanel* pnlButtons = nullptr;
  TButton* btnSave = nullptr;
  TButton* btnClose = nullptr;
  std::vector<String> log;

  void FormCreate(TObject*) { log.push_back("create"); }
  void FormActivate(TObject*) { log.push_back("activate"); }
  void btnSaveClick(TObject*) {
    if (edtName->Text().empty()) throw Exception("A name is needed");
    if (MessageDlg("Save " + edtName->Text() + "?", mtConfirmation, mbYesNo, 0) != mrYes) return;
    log.push_back("after box");
    lblResult->SetCaption("Saved " + edtName->Text() + (chkVip->Checked() ? " (regular)" : "") + " in " +
                          cmbCountry->Text());
  }
  // Digits are not part of a name.
  void edtNameKeyPress(TObject*, char32_t& key) {
    if (key >= '0' && key <= '9') key = 0;
  }
};

QM_DEFINE_CLASS(TfrmSample) {
  d.Field("lblName", &TfrmSample::lblName);
  d.Field("lblResult", &TfrmSample::lblResult);
  d.Field("edtName", &TfrmSample::edtName);
  d.Field("chkVip", &TfrmSample::chkVip);
  d.Field("cmbCountry", &TfrmSample::cmbCountry);
  d.Field("pnlButtons", &TfrmSample::pnlButtons);
  d.Field("btnSave", &TfrmSample::btnSave);
  d.Field("btnClose", &TfrmSample::btnClose);
  d.Method("FormCreate", &TfrmSample::FormCreate);
  d.Method("FormActivate", &TfrmSample::FormActivate);
  d.Method("btnSaveClick", &TfrmSample::btnSaveClick);
  d.Method("edtNameKeyPress", &TfrmSample::edtNameKeyPress);
}

TClassRegistration sampleReg{TfrmSample::StaticClass()};

// The sample layouts among the test data.
String sampleDir() { return TestDataDir() + "/forms"; }

class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    oldDir_ = ResourceDir();
    SetResourceDir(sampleDir());
    Application->Initialize();
    Application->SetTitle("Quillmere Creator");
  }
  void TearDown() override {
    for (TCustomForm* f : forms_) f->Free();
    SetResourceDir(oldDir_);
    Application->ResetTerminated();
  }
  TfrmSample* sample() {
    auto* f = static_cast<TfrmSample*>(CreateInstance(TfrmSample::StaticClass(), nullptr));
    forms_.push_back(f);
    return f;
  }
  TForm* plain(const String& name) {
    auto* f = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    f->SetName(name);
    forms_.push_back(f);
    return f;
  }
  std::vector<TCustomForm*> forms_;
  String oldDir_;
};

TEST_F(FormsTest, LayoutBuildsTheWindowWithFieldsEventsAndGeometry) {
  TfrmSample* f = sample();
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  ASSERT_NE(f->btnSave, nullptr);
  EXPECT_EQ(f->Name(), "frmSample");
  EXPECT_EQ(f->Caption(), "Customer");
  EXPECT_EQ(f->log, std::vector<String>{"create"});
  EXPECT_EQ(f->btnSave->Parent(), f->pnlButtons);
  std::vector<TComponent*> kids;
  f->pnlButtons->GetChildControls(kids);
  EXPECT_EQ(kids, (std::vector<TComponent*>{f->btnSave, f->btnClose}));
  EXPECT_TRUE(f->pnlButtons->IsWindowedControl());
  EXPECT_FALSE(f->lblName->IsWindowedControl());
  // What the writer makes of the form reads back without a skipped property.
  String written = ComponentToText(f);
  EXPECT_NE(written.find("  object pnlButtons: TPanel\r\n"), String::npos);
  EXPECT_NE(written.find("    object btnSave: TButton\r\n"), String::npos);
  EXPECT_EQ(CheckLayoutText("written", written, true), std::vector<String>{});
  EXPECT_EQ(f->btnSave->Owner(), f);
  EXPECT_EQ(f->edtName->MaxLength(), 30);
  EXPECT_EQ(f->cmbCountry->Items()->Count(), 3);
  EXPECT_EQ(f->lblName->FocusControl(), f->edtName);
  EXPECT_TRUE(f->lblResult->Font()->Style().Contains(fsBold));
  EXPECT_EQ(f->edtName->Font()->Name(), "MS Sans Serif");  // inherited from the form
  EXPECT_EQ(f->ClientWidth(), 360);
  EXPECT_EQ(f->ClientHeight(), 210);
  // The bottom-aligned panel spans the client area; right-anchored buttons follow a resize.
  EXPECT_EQ(f->pnlButtons->Top(), 169);
  f->SetClientWidth(460);
  f->SetClientHeight(260);
  EXPECT_EQ(f->pnlButtons->Width(), 460);
  EXPECT_EQ(f->pnlButtons->Top(), 219);
  EXPECT_EQ(f->btnSave->Left(), 284);
  EXPECT_EQ(f->btnClose->Left(), 372);
  bool listed = false;
  for (int i = 0; i < Screen->FormCount(); ++i) listed |= Screen->Forms(i) == f;
  EXPECT_TRUE(listed);
  // A label's focus control is a weak link: it reads nil once the edit is gone.
  f->edtName->Free();
  EXPECT_EQ(f->lblName->FocusControl(), nullptr);
}

TEST_F(FormsTest, UnknownLayoutContentIsReported) {
  TForm* f = plain("frmBad");
  EXPECT_THROW(TextToComponent("object frmBad: TForm\n  object x: TNoSuchControl\n  end\nend\n", f), Exception);
  TextToComponent("object frmBad: TForm\n  Captoin = 'x'\nend\n", f);
  EXPECT_EQ(LastReadSkippedProperties().size(), 1u);
}

TEST_F(FormsTest, LayoutChecksFindUnknownClassesAndProperties) {
  EXPECT_TRUE(CheckLayoutResources(false).empty());  // the sample layouts of this folder
  String text = "object frmElse: TfrmElse\n  object edtA: TEdit\n  end\nend\n";
  EXPECT_EQ(CheckLayoutText("TfrmElse.dfm", text, false), std::vector<String>{});
  std::vector<String> strict = CheckLayoutText("TfrmElse.dfm", text, true);
  EXPECT_EQ(strict, std::vector<String>{"TfrmElse.dfm: class TfrmElse not registered"});
  String bad = "object frmSample: TfrmSample\n  Captoin = 'x'\n  OnShow = NoSuchMethod\n"
               "  object x: TEdit\n  end\n  object y: TFancyEdit\n  end\nend\n";
  EXPECT_EQ(CheckLayoutText("bad.dfm", bad, true), std::vector<String>{"bad.dfm: class TFancyEdit not registered"});
  bad = "object frmSample: TfrmSample\n  Captoin = 'x'\n  OnShow = NoSuchMethod\nend\n";
  EXPECT_EQ(CheckLayoutText("bad.dfm", bad, true).size(), 2u);
}

TEST_F(FormsTest, HeadlessUserTypesClicksAndConfirms) {
  TfrmSample* f = sample();
  TUiScript ui;
  f->Show();
  EXPECT_TRUE(f->Active());
  EXPECT_EQ(Screen->ActiveForm(), f);
  TypeText(f->edtName, "Ann9e");
  EXPECT_EQ(f->edtName->Text(), "Anne");
  ClickControl(f->chkVip);
  EXPECT_TRUE(f->chkVip->Checked());
  PickItem(f->cmbCountry, "Belgium");
  EXPECT_EQ(f->cmbCountry->ItemIndex(), 1);
  ui.AnswerMessage(mrYes, "Save Anne?");
  f->log.clear();
  ClickControl(f->btnSave);
  EXPECT_EQ(f->lblResult->Caption(), "Saved Anne (regular) in Belgium");
  ASSERT_EQ(ui.Shown().size(), 1u);
  EXPECT_EQ(ui.Shown()[0].Type, mtConfirmation);
  EXPECT_EQ(ui.Shown()[0].Caption, "Confirm");
  EXPECT_EQ(ui.Shown()[0].Buttons, mbYesNo);
  // The form is activated again when the box closes, before the handler goes on.
  EXPECT_EQ(f->log, (std::vector<String>{"activate", "after box"}));
  EXPECT_EQ(ui.UnansweredCount(), 0);

  // Answering No changes nothing.
  f->lblResult->SetCaption("");
  ui.AnswerMessage(mrNo);
  ClickControl(f->btnSave);
  EXPECT_EQ(f->lblResult->Caption(), "");
}

TEST_F(FormsTest, ExceptionInHandlerIsShownAndTheProgramGoesOn) {
  TfrmSample* f = sample();
  TUiScript ui;
  f->Show();
  EXPECT_NO_THROW(ClickControl(f->btnSave));
  ASSERT_EQ(ui.Shown().size(), 1u);
  EXPECT_EQ(ui.Shown()[0].Text, "A name is needed.");
  EXPECT_EQ(ui.Shown()[0].Caption, "Quillmere Creator");
  EXPECT_EQ(ui.Shown()[0].Type, mtError);
  EXPECT_EQ(ui.Shown()[0].Buttons, TMsgDlgButtons{mbOK});
  // Silent aborts show nothing.
  f->btnClose->OnClick = [](TObject*) { Abort(); };
  ClickControl(f->btnClose);
  EXPECT_EQ(ui.Shown().size(), 1u);
}

class TInkless : public TCustomControl {
public:
  explicit TInkless(TComponent* owner) : TCustomControl(owner) {}

protected:
  void Paint() override { throw Exception("No ink"); }
};

TEST_F(FormsTest, PaintErrorIsShownAfterThePaint) {
  TForm* f = plain("frmPaint");
  auto* c = new TInkless(f);
  c->SetParent(f);
  c->SetBounds(0, 0, 50, 50);
  TUiScript ui;
  TempDir dir;
  EXPECT_TRUE(SaveFormImage(f, dir.file("p.png")));
  EXPECT_TRUE(ui.Messages().empty());
  Application->ProcessMessages();
  ASSERT_FALSE(ui.Messages().empty());
  EXPECT_EQ(ui.Messages()[0], "No ink.");
}

TEST_F(FormsTest, ScreenListsFormsAndDataModulesInCreationOrder) {
  int forms0 = Screen->FormCount(), modules0 = Screen->DataModuleCount();
  TForm* a = plain("frmOrderA");
  TDataModule* m1 = TDataModule::CreateNew(nullptr);
  TForm* b = plain("frmOrderB");
  TDataModule* m2 = TDataModule::CreateNew(nullptr);
  ASSERT_EQ(Screen->FormCount(), forms0 + 2);
  EXPECT_EQ(Screen->Forms(forms0), a);
  EXPECT_EQ(Screen->Forms(forms0 + 1), b);
  ASSERT_EQ(Screen->DataModuleCount(), modules0 + 2);
  EXPECT_EQ(Screen->DataModules(modules0), m1);
  EXPECT_EQ(Screen->DataModules(modules0 + 1), m2);
  m1->Free();
  EXPECT_EQ(Screen->DataModules(modules0), m2);
  m2->Free();
}

TEST_F(FormsTest, OnDestroyFiresOnceWhicheverWayTheFormGoes) {
  int destroyed = 0, forms0 = Screen->FormCount();
  auto watched = [&](TComponent* owner) {
    auto* f = static_cast<TForm*>(TCustomForm::CreateNew(owner));
    f->OnDestroy = [&](TObject*) { ++destroyed; };
    auto* panel = new TPanel(f);
    panel->SetParent(f);
    (new TButton(f))->SetParent(panel);
    f->Show();
    return f;
  };
  watched(nullptr)->Free();
  TCustomForm* f = watched(nullptr);
  delete f;
  { std::unique_ptr<TCustomForm> owned(watched(nullptr)); }
  auto* owner = new TComponent(nullptr);
  watched(owner);
  owner->Free();
  EXPECT_EQ(destroyed, 4);
  // Each teardown took its window out of the screen's lists.
  EXPECT_EQ(Screen->FormCount(), forms0);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

TEST_F(FormsTest, ScriptsNestAndTheInnerOneRestoresTheOuter) {
  TUiScript outer;
  outer.AnswerMessage(mrNo);
  {
    TUiScript inner;
    inner.AnswerMessage(mrYes);
    EXPECT_EQ(MessageDlg("inner?", mtConfirmation, mbYesNo, 0), mrYes);
    EXPECT_EQ(inner.Messages(), std::vector<String>{"inner?"});
  }
  EXPECT_TRUE(DialogHookInstalled());
  EXPECT_EQ(MessageDlg("outer?", mtConfirmation, mbYesNo, 0), mrNo);
  EXPECT_EQ(outer.Messages(), std::vector<String>{"outer?"});
  // Scripts that end out of order each take only their own registration away.
  auto a = std::make_unique<TUiScript>();
  auto b = std::make_unique<TUiScript>();
  a.reset();
  ShowMessage("to b");
  EXPECT_EQ(b->Messages(), std::vector<String>{"to b"});
  b.reset();
  ShowMessage("to outer");
  EXPECT_EQ(outer.LastMessage(), "to outer");
}

TEST_F(FormsTest, ControlsHearTheMouseMoveWithNoButtonHeld) {
  TForm* f = plain("frmHover");
  f->SetBounds(0, 0, 200, 120);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 100, 60);
  std::vector<std::pair<int, int>> moves;
  panel->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
    EXPECT_TRUE(s.Empty());
    moves.push_back({x, y});
  };
  f->Show();
  HoverControl(panel, 20, 30);
  HoverControl(panel, 21, 31);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{20, 30}, {21, 31}}));
}

TEST_F(FormsTest, HourglassComesBackOnEveryPath) {
  EXPECT_EQ(Screen->Cursor(), crDefault);
  try {
    TCursorGuard busy;
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    throw Exception("failed");
  } catch (const Exception&) {
  }
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

TEST(ExceptionText, FullStopIsAddedAboveTheDot) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Bad value", "Bad value."}, {"Done.", "Done."}, {"Sure?", "Sure?."}, {"(a)", "(a)"},
               {"Total: 5", "Total: 5."}, {"", ""}, {"Preis €", "Preis €."}};
  for (const auto& c : cases) EXPECT_EQ(ExceptionMessageText(c.in), c.out) << c.in;
}

TEST_F(FormsTest, DialogKeysGoToControlsFirstThenDefaultAndCancelButtons) {
  TfrmSample* f = sample();
  TUiScript ui;
  f->Show();
  f->edtName->SetFocus();
  f->edtName->SetText("Bo");
  ui.AnswerMessage(mrNo);
  PressKey(f->edtName, VK_RETURN);  // the edit does not want Enter: the default button takes it
  EXPECT_EQ(ui.Messages(), std::vector<String>{"Save Bo?"});
  int closes = 0;
  f->btnClose->OnClick = [&](TObject*) { ++closes; };
  PressKey(f->edtName, VK_ESCAPE);
  EXPECT_EQ(closes, 1);
  // A memo wants Enter itself.
  auto* memo = new TMemo(f);
  memo->SetParent(f);
  memo->SetFocus();
  PressKey(memo, VK_RETURN);
  EXPECT_EQ(ui.Messages().size(), 1u);
  // Tab moves to the next tab stop.
  f->edtName->SetFocus();
  PressKey(f->edtName, VK_TAB);
  EXPECT_EQ(f->ActiveControl(), f->chkVip);
  PressKey(f->chkVip, VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(f->ActiveControl(), f->edtName);
}

TEST_F(FormsTest, KeyPreviewSeesKeysBeforeTheControl) {
  TfrmSample* f = sample();
  f->KeyPreview = true;
  std::vector<String> seen;
  f->OnKeyPress = [&](TObject*, char32_t& k) {
    seen.push_back(String("form ") + char(k));
    if (k == 'x') k = 0;       // dropped
    if (k == 'a') k = 'b';     // replaced
  };
  f->edtName->OnKeyPress = [&](TObject*, char32_t& k) { seen.push_back(String("edit ") + char(k)); };
  f->Show();
  TypeText(f->edtName, "axc");
  EXPECT_EQ(f->edtName->Text(), "bc");
  EXPECT_EQ(seen, (std::vector<String>{"form a", "edit b", "form x", "form c", "edit c"}));
}

TEST_F(FormsTest, CloseActionFreeReleasesTheFormLater) {
  TForm* f = plain("frmFree");
  forms_.pop_back();
  f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  f->Show();
  f->Close();
  bool alive = false;
  for (TComponent* r : GlobalRoots()) alive |= r == f;
  EXPECT_TRUE(alive);  // still there while its handler runs
  Application->ProcessMessages();
  alive = false;
  for (TComponent* r : GlobalRoots()) alive |= r == f;
  EXPECT_FALSE(alive);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

TEST_F(FormsTest, F1ShowsTheHelpOfTheFocusedControlOrItsForm) {
  TempDir dir;
  const String manual = dir.file("manual.html");
  SafeWriteFile(manual, "<html></html>");
  THookRegistration help = Application->UseHelpFile(manual);
  std::vector<String> urls;
  THookRegistration viewer = AddHelpViewer([&](const String& url) {
    urls.push_back(url);
    return true;
  });
  TfrmSample* f = sample();
  f->Show();
  f->edtName->SetFocus();
  PressKey(f->edtName, VK_F1);  // nothing names a help context
  EXPECT_TRUE(urls.empty());
  f->HelpContext = 90029;
  PressKey(f->edtName, VK_F1);
  f->edtName->HelpContext = 7;
  PressKey(f->edtName, VK_F1);
  EXPECT_EQ(urls, (std::vector<String>{"file://" + manual + "#context-90029", "file://" + manual + "#context-7"}));
  EXPECT_EQ(HelpFileUrl(manual, 0), "file://" + manual);
}

// A control whose HelpType is htKeyword is shown by its HelpKeyword, and one with no keyword
// passes F1 on to its container, as one with no help context does.
TEST_F(FormsTest, F1ShowsTheKeywordOfAControlThatNamesItsHelpByKeyword) {
  TempDir dir;
  const String manual = dir.file("manual.html");
  SafeWriteFile(manual, "<html></html>");
  THookRegistration help = Application->UseHelpFile(manual);
  std::vector<String> urls;
  THookRegistration viewer = AddHelpViewer([&](const String& url) {
    urls.push_back(url);
    return true;
  });
  TfrmSample* f = sample();
  f->Show();
  f->edtName->SetFocus();
  f->HelpContext = 90029;
  f->edtName->HelpContext = 7;
  f->edtName->HelpType = htKeyword;  // no keyword: the form's context
  PressKey(f->edtName, VK_F1);
  f->edtName->HelpKeyword = "Customer names";
  PressKey(f->edtName, VK_F1);
  f->edtName->HelpType = htContext;  // the keyword is kept but not used
  PressKey(f->edtName, VK_F1);
  EXPECT_EQ(urls, (std::vector<String>{"file://" + manual + "#context-90029", "file://" + manual + "#Customer%20names",
                                       "file://" + manual + "#context-7"}));
}

TEST(Help, FilesPutInEffectEndInAnyOrder) {
  Application->HelpFile = "own.html";
  auto restore = ScopeExit([] { Application->HelpFile.clear(); });
  for (bool firstEndsFirst : {true, false}) {
    THookRegistration a = Application->UseHelpFile("a.html");
    THookRegistration b = Application->UseHelpFile("b.html");
    EXPECT_EQ(Application->CurrentHelpFile(), "b.html");
    (firstEndsFirst ? a : b).Reset();
    EXPECT_EQ(Application->CurrentHelpFile(), firstEndsFirst ? "b.html" : "a.html");
    (firstEndsFirst ? b : a).Reset();
    EXPECT_EQ(Application->CurrentHelpFile(), "own.html");
  }
}

TEST(Help, WithoutABrowserAMessageSaysWhereTheManualIs) {
  Application->Initialize();
  TempDir dir;
  const String manual = dir.file("manual.html");
  SafeWriteFile(manual, "<html></html>");
  struct Case {
    String file;
    String message;
  } cases[] = {
      {manual, "No web browser could be started to show the help. The manual is the file " + manual},
      {dir.file("gone.html"), "The help file " + dir.file("gone.html") + " was not found."},
      {"", "No help file is set."},
  };
  for (const Case& c : cases) {
    THookRegistration help = Application->UseHelpFile(c.file);
    TUiScript ui;  // the offscreen screen starts no browser
    EXPECT_FALSE(Application->HelpContext(90001)) << c.file;
    EXPECT_EQ(ui.Messages(), std::vector<String>{c.message});
  }
}

TEST_F(FormsTest, ModalFormAnsweredByScriptAndCallerReactivated) {
  TForm* main = plain("frmMainTest");
  int mainActivations = 0;
  main->OnActivate = [&](TObject*) { ++mainActivations; };
  main->Show();
  EXPECT_EQ(mainActivations, 1);
  TfrmSample* f = sample();
  TUiScript ui;
  ui.AnswerModal("frmSample", [&](TCustomForm& form) {
    EXPECT_TRUE(form.Active());
    EXPECT_TRUE(form.FormState().Contains(fsModal));
    TypeText(f->edtName, "Cleo");
    PressKey(f->edtName, VK_ESCAPE);  // the Cancel button's ModalResult closes the form
  });
  int closed = 0;
  f->OnClose = [&](TObject*, TCloseAction& a) { ++closed; };
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(Screen->ActiveForm(), main);
  EXPECT_EQ(mainActivations, 2);
  EXPECT_EQ(f->edtName->Text(), "Cleo");
  // A form left without a result comes back as Cancel and is recorded as unanswered.
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(ui.UnansweredCount(), 1);
  EXPECT_THROW({ f->Show(); f->ShowModal(); }, EInvalidOperation);
}

TEST_F(FormsTest, AWindowOpenedOverAModalOneIsUsableAndActive) {
  TForm* main = plain("frmMainTest");
  main->Show();
  TForm* list = plain("frmList");
  TForm* preview = plain("frmPreviewTest");
  TUiScript ui;
  ui.AnswerModal("frmList", [&](TCustomForm& form) {
    EXPECT_FALSE(Screen->Usable(main));
    preview->Show();
    // Opened while the list is up: it takes input and becomes the active window.
    EXPECT_TRUE(Screen->Usable(preview));
    EXPECT_TRUE(Screen->Usable(&form));
    EXPECT_EQ(Screen->ActiveForm(), preview);
    // A message box over both leaves neither usable until it goes.
    Screen->PushModal(nullptr);
    EXPECT_FALSE(Screen->Usable(preview));
    Screen->PopModal();
  });
  list->ShowModal();
  EXPECT_TRUE(Screen->Usable(main));
  EXPECT_TRUE(preview->Visible());
  // Once the list has closed, another modal window blocks it like any other.
  TForm* other = plain("frmOther");
  ui.AnswerModal("frmOther", [&](TCustomForm&) { EXPECT_FALSE(Screen->Usable(preview)); });
  other->ShowModal();
}

TEST_F(FormsTest, MainFormCloseEndsTheProgramHideDoesNot) {
  TForm* main = plain("frmMainClose");
  TCustomForm* oldMain = Application->MainForm();
  Application->SetMainForm(main);
  main->Show();
  main->Hide();
  EXPECT_FALSE(Application->Terminated());
  bool asked = false;
  main->OnCloseQuery = [&](TObject*, bool& can) {
    asked = true;
    can = false;
  };
  main->Show();
  main->Close();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Application->Terminated());
  main->OnCloseQuery = nullptr;
  main->Close();
  EXPECT_TRUE(Application->Terminated());
  Application->SetMainForm(oldMain);
}

class TCounter : public TCustomControl {
public:
  explicit TCounter(TComponent* owner) : TCustomControl(owner) {}
  std::vector<intptr_t> got;
  std::vector<intptr_t> timers;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_TIMER) {
      timers.push_back(m.WParam);
      return;
    }
    if (m.Msg >= WM_USER) {
      got.push_back(m.WParam);
      m.Result = 7;
      return;
    }
    TCustomControl::Dispatch(m);
  }
};

TEST_F(FormsTest, PostedMessagesArriveInOrderAndDieWithTheirTarget) {
  TForm* f = plain("frmMessages");
  auto* a = new TCounter(f);
  auto* b = new TCounter(f);
  EXPECT_EQ(SendMessage(a, 1024, 1), 7);
  PostMessage(a, 1024, 2);
  PostMessage(a, 1025, 3);
  PostMessage(b, 1024, 4);
  b->Free();
  std::vector<TMsg> seen;
  Application->OnMessage = [&](TMsg& m, bool& handled) { seen.push_back(m); };
  Application->ProcessMessages();
  Application->OnMessage = nullptr;
  EXPECT_EQ(a->got, (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(PendingMessageCount(), 0);
  // A message to a control whose form goes first is dropped too.
  TForm* g = plain("frmMessages2");
  auto* c = new TCounter(g);
  PostMessage(c, 1024, 5);
  forms_.pop_back();
  g->Free();
  Application->ProcessMessages();
  EXPECT_EQ(PendingMessageCount(), 0);
}

TEST_F(FormsTest, AlignStacksByPositionAndFillsTheRest) {
  TForm* f = plain("frmAlign");
  f->SetClientWidth(300);
  f->SetClientHeight(200);
  auto* top2 = new TPanel(f);
  top2->SetTop(50);
  top2->SetHeight(20);
  top2->SetParent(f);
  top2->SetAlign(alTop);
  auto* top1 = new TPanel(f);
  top1->SetTop(-1);  // placed above the other
  top1->SetHeight(30);
  top1->SetParent(f);
  top1->SetAlign(alTop);
  auto* left = new TPanel(f);
  left->SetWidth(40);
  left->SetParent(f);
  left->SetAlign(alLeft);
  auto* client = new TPanel(f);
  client->SetParent(f);
  client->SetAlign(alClient);
  EXPECT_EQ(top1->BoundsRect(), Rect(0, 0, 300, 30));
  EXPECT_EQ(top2->BoundsRect(), Rect(0, 30, 300, 50));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 50, 40, 200));
  EXPECT_EQ(client->BoundsRect(), Rect(40, 50, 300, 200));
  top1->Hide();
  EXPECT_EQ(top2->Top(), 0);
  EXPECT_EQ(client->BoundsRect(), Rect(40, 20, 300, 200));
}

TEST_F(FormsTest, TimerFiresOnTheEventLoop) {
  TForm* f = plain("frmTimer");
  auto* t = new TTimer(f);
  int ticks = 0;
  t->SetInterval(1);
  t->OnTimer = [&](TObject*) {
    if (++ticks == 2) throw Exception("tick failed");
  };
  TUiScript ui;
  uint32_t start = GetTickCount();
  while (ticks < 3 && GetTickCount() - start < 2000) Application->ProcessMessages();
  t->SetEnabled(false);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(ui.Messages().at(0), "tick failed.");
  // A control's own window timer arrives as WM_TIMER with its id.
  auto* c = new TCounter(f);
  EXPECT_TRUE(SetTimer(c, 7, 1));
  start = GetTickCount();
  while (c->timers.size() < 2 && GetTickCount() - start < 2000) Application->ProcessMessages();
  EXPECT_TRUE(KillTimer(c, 7));
  EXPECT_FALSE(KillTimer(c, 7));
  ASSERT_GE(c->timers.size(), 2u);
  EXPECT_EQ(c->timers[0], 7);
}

class TWorker : public TThread {
public:
  std::function<void(TWorker*)> Body;

protected:
  void Execute() override { Body(this); }
};

TEST_F(FormsTest, WorkerThreadCallsRunOnTheEventLoop) {
  bool ranOnMain = false, terminated = false;
  TWorker worker;
  worker.Body = [&](TWorker* self) { self->Synchronize([&] { ranOnMain = IsMainThread(); }); };
  worker.OnTerminate = [&](TThread*) { terminated = true; };
  worker.Resume();
  uint32_t start = GetTickCount();
  while (!terminated && GetTickCount() - start < 5000) Application->ProcessMessages();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(terminated);
}

// A widget may take its font from its parent's widget when it is the same font; through every
// change of either font and every move between parents each widget keeps showing its own.
TEST_F(FormsTest, WidgetsKeepShowingTheirOwnFontThroughChangesAndMoves) {
  TForm* f = plain("Fonts");
  auto panel = [&](TWinControl* parent, const char* font, int height) {
    auto* p = new TPanel(f);
    p->SetParent(parent);
    p->Font()->SetName(font);
    p->Font()->SetHeight(height);
    return p;
  };
  TPanel* a = panel(f, "Arial", -20);
  TPanel* b = panel(f, "Courier New", -13);
  auto* follows = new TPanel(f);  // takes its parent's font
  follows->SetParent(a);
  auto* own = new TPanel(f);  // a font of its own, equal to its parent's for now
  own->SetParent(a);
  own->SetParentFont(false);
  auto* inner = new TEdit(f);
  inner->SetParent(own);
  std::vector<TControl*> all{a, b, follows, own, inner};
  auto check = [&](const char* step) {
    for (TControl* c : all) EXPECT_TRUE(WidgetShowsOwnFont(c)) << step << " " << c->ClassName();
  };
  check("built");
  EXPECT_FALSE(own->ParentFont());
  a->Font()->SetHeight(-30);
  check("parent's font changed");
  EXPECT_EQ(follows->Font()->Height(), -30);
  EXPECT_EQ(own->Font()->Height(), -20);
  auto* moving = new TPanel(f);  // its own font, as yet taken from its parent
  moving->SetParent(a);
  moving->SetParentFont(false);
  all.push_back(moving);
  moving->SetParent(b);
  own->SetParent(b);
  check("moved");
  EXPECT_EQ(moving->Font()->Height(), -30);
  own->Font()->Assign(b->Font());
  check("made equal to the new parent's");
  b->Font()->SetStyle(TFontStyles{fsBold});
  check("new parent's font changed");
  own->SetParent(nullptr);
  own->Font()->SetHeight(-9);
  own->SetParent(a);
  check("taken out, changed and put back");
  own->SetParentFont(true);
  check("follows its parent again");
  EXPECT_EQ(inner->Font()->Height(), -30);
}

TEST_F(FormsTest, RenderFormToPng) {
  TfrmSample* f = sample();
  f->edtName->SetText("Anne");
  TempDir dir;
  // QM_FORM_IMAGE keeps a copy to look at.
  if (const char* keep = std::getenv("QM_FORM_IMAGE")) SaveFormImage(f, keep);
  ASSERT_TRUE(SaveFormImage(f, dir.file("sample.png")));
  std::ifstream in(dir.file("sample.png"), std::ios::binary);
  png::Image img = png::Decode(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_EQ(img.Width, 360);
  ASSERT_EQ(img.Height, 210);
  auto rgb = [](TColor c) {
    TColor v = ColorToRGB(c);
    return uint32_t(GetRValue(v)) << 16 | uint32_t(GetGValue(v)) << 8 | GetBValue(v);
  };
  // The form's face, the edit's window colour right of its text, and the text itself.
  EXPECT_EQ(img.At(8, 150), rgb(clBtnFace));
  EXPECT_EQ(img.At(330, 26), rgb(clWindow));
  int ink = 0;
  for (int y = 18; y < 35; ++y)
    for (int x = 82; x < 130; ++x) {
      uint32_t c = img.At(x, y);
      ink += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 3 * 0x60;
    }
  EXPECT_GT(ink, 20) << "the edit's text \"Anne\" is drawn";
  int right = 0;
  for (int y = 18; y < 35; ++y)
    for (int x = 200; x < 340; ++x) right += img.At(x, y) != rgb(clWindow);
  EXPECT_EQ(right, 0) << "nothing drawn in the empty part of the edit";
}

// The second click of a fast double click whose first click opened a window must not act in
// that window; a window that was showing already (uncovered by the closing one) takes it at once,
// and within one window it stays a double click. The clicks go through the window system's path,
// double-click detection included.
TEST(DoubleClick, ItsSecondClickStaysOutOfAWindowTheFirstOpened) {
  auto window = [] {
    auto* f = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    f->SetBounds(100, 100, 300, 200);
    return f;
  };
  TForm* lower = window();
  TForm* upper = window();
  std::map<String, int> heard;
  auto button = [&](TForm* f, const char* name) {
    auto* b = new TButton(f);
    b->SetParent(f);
    b->SetBounds(100, 80, 90, 30);
    b->SetName(name);
    b->OnClick = [&heard, b](TObject*) { ++heard[b->Name() + " click"]; };
    return b;
  };
  TButton* opener = button(lower, "opener");
  TButton* closer = button(upper, "closer");
  auto* panel = new TPanel(lower);
  panel->SetParent(lower);
  panel->SetBounds(10, 10, 60, 40);
  panel->OnClick = [&](TObject*) { ++heard["panel click"]; };
  panel->OnDblClick = [&](TObject*) { ++heard["panel double click"]; };
  lower->Show();
  TPoint p = opener->ClientToScreen(Point(45, 15));
  ASSERT_EQ(closer->ClientToScreen(Point(45, 15)), p);
  auto doubleClickAt = [](TPoint at) {
    MouseButtonAt(at, true, 2000);
    MouseButtonAt(at, false, 40);
    MouseButtonAt(at, true, 40);
    MouseButtonAt(at, false, 40);
  };

  opener->OnClick = [&](TObject*) {
    ++heard["opener click"];
    upper->Show();
  };
  doubleClickAt(p);
  EXPECT_EQ(heard, (std::map<String, int>{{"opener click", 1}}));
  EXPECT_TRUE(upper->Visible());

  heard.clear();
  opener->OnClick = [&](TObject*) { ++heard["opener click"]; };
  closer->OnClick = [&](TObject*) {
    ++heard["closer click"];
    upper->Close();
  };
  doubleClickAt(p);
  EXPECT_EQ(heard, (std::map<String, int>{{"closer click", 1}, {"opener click", 1}}));
  EXPECT_FALSE(upper->Visible());
  opener->OnClick = [&](TObject*) {
    ++heard["opener click"];
    upper->Show();
  };

  // Two slow clicks are two clicks, wherever they land.
  heard.clear();
  upper->Show();
  MouseButtonAt(p, true, 2000);
  MouseButtonAt(p, false, 40);
  MouseButtonAt(p, true, 2000);
  MouseButtonAt(p, false, 40);
  EXPECT_EQ(heard, (std::map<String, int>{{"closer click", 1}, {"opener click", 1}}));

  heard.clear();
  upper->Close();  // the opener showed it again
  doubleClickAt(panel->ClientToScreen(Point(30, 20)));
  EXPECT_EQ(heard, (std::map<String, int>{{"panel click", 1}, {"panel double click", 1}}));
  upper->Free();
  lower->Free();
}

TEST(MouseRouting, TheControlUnderTheMouseKeepsItsEventsFromTheControlsBeneath) {
  auto* f = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
  f->SetBounds(100, 100, 300, 200);
  std::map<String, int> heard;
  auto listen = [&](TControl* c) {
    c->OnMouseDown = [&heard, c](TObject*, TMouseButton, TShiftState, int, int) { ++heard[c->Name() + " down"]; };
    c->OnMouseMove = [&heard, c](TObject*, TShiftState, int, int) { ++heard[c->Name() + " move"]; };
  };
  auto* outer = new TPanel(f);
  outer->SetParent(f);
  outer->SetName("outer");
  outer->SetBounds(10, 10, 200, 150);
  auto* inner = new TPanel(f);
  inner->SetParent(outer);
  inner->SetName("inner");
  inner->SetBounds(20, 20, 100, 80);
  f->SetName("form");
  listen(f);
  listen(outer);
  listen(inner);
  f->Show();
  HoverControl(inner, 10, 10);
  TPoint p = inner->ClientToScreen(Point(30, 30));
  MouseButtonAt(p, true, 2000);
  MouseButtonAt(p, false, 40);
  EXPECT_EQ(heard["inner down"], 1);
  EXPECT_GE(heard["inner move"], 1);
  EXPECT_EQ(heard["outer down"] + heard["outer move"] + heard["form down"] + heard["form move"], 0);
  f->Free();
}

}  // namespace

// Run only by the next test, in a child: it leaves the left button held over its window.
TEST_F(FormsTest, DISABLED_LeavesTheButtonHeld) {
  TForm* f = plain("Held");
  f->SetBounds(40, 40, 200, 120);
  f->Show();
  MouseAt(f->ClientToScreen({20, 20}), maDown);
}

// The harness fails the test that left a mouse button held, naming it, and releases the button.
TEST(Harness, ATestThatLeavesAButtonHeldFails) {
  std::string out;
  EXPECT_FALSE(RunTestInChild("QT_QPA_PLATFORM=offscreen", "FormsTest.DISABLED_LeavesTheButtonHeld", &out)) << out;
  EXPECT_NE(out.find("FormsTest.DISABLED_LeavesTheButtonHeld left a mouse button held"), std::string::npos) << out;
}

TEST(Harness, LastShownFailsWhenNothingWasShown) {
  Application->Initialize();
  TUiScript ui;
  EXPECT_THROW(ui.LastShown(), EInvalidOperation);
  MessageDlg("Saved", mtInformation, TMsgDlgButtons{mbOK});
  EXPECT_EQ(ui.LastShown().Text, "Saved");
}
