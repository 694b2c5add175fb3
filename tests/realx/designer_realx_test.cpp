// The report designer in real windows: the file dialogs of the toolkit and bands sized by the
// mouse, as a report author meets them.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/testdriver.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/richedit.h"
#include "platform/forms/stdctrls.h"
#include "platform/graphics/graphics.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/banddialogs.h"
#include "report/dialogs/richtextdialog.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/properties.h"
#include "tests/app/inv_fixture.h"
#include "tests/realx/xsession.h"
#include "tests/support/designwindow.h"

namespace {

template <class F> F* shownForm(const String& name = "") {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = DynamicAs<F>(Screen->Forms(i)); f && f->Visible() && (name.empty() || f->Name() == name)) return f;
  return nullptr;
}

class RealXDesigner : public InvoicingTest {
protected:
  void SetUp() override {
    TXSession* x = RealX();
    if (!x || !x->Started()) GTEST_SKIP() << "no X server: " << (x ? x->Error() : "");
    ASSERT_TRUE(x->WindowManagerUp()) << x->Error();
    InvoicingTest::SetUp();
    for (TClass c : {TfrmDatePicker::StaticClass(), TfrmCustomerPicker::StaticClass(), TfrmFinReports::StaticClass()})
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    SetDesignerSettingsFolders(settings.file(""), settings.file(""));
  }
  void TearDown() override {
    TXSession* x = RealX();
    if (!x || !x->Started() || !x->WindowManagerUp()) return;
    SetDesignerSettingsFolders("", "");
    InvoicingTest::TearDown();
  }
  TempDir settings;
};

// "Create New Report" asks for a name in the toolkit's save dialog, which takes a name that is
// not there yet; the designer opens on it.
TEST_F(RealXDesigner, CreateNewReportTakesANameNotYetThere) {
  const String file = settings.file("CustomerList.qr2");
  // The toolkit's file dialog runs a loop of its own: a hand outside the program answers it,
  // and takes it away again if it refused the name, so the click's handler always returns.
  std::atomic<bool> typed{false};
  std::thread hand([&] {
    PollUntil([] { return XActivate("Create New Report"); }, 10000);
    // A slow machine can lose keys while the dialog's name completer opens: the hand looks
    // again and retypes the whole name, as a person would.
    for (int attempt = 0; attempt < 3 && XActivate("Create New Report"); ++attempt) {
      XKey("ctrl+a");
      XType(file);
      XKey("Return");
      typed = true;
      PollUntil([] { return !XWindowShown("Create New Report"); }, 5000);
    }
    if (XActivate("Create New Report")) XKey("Escape");
  });
  String caption;
  bool done = false;
  auto* script = new TTimer(nullptr);
  auto freeScript = ScopeExit([script] { script->Free(); });
  script->SetInterval(20);
  script->OnTimer = [&](TObject*) {
    if (auto* expert = shownForm<TForm>("QRExpertBaseForm")) {
      expert->SetModalResult(mrCancel);  // this author designs by hand
    } else if (auto* designer = shownForm<TReportDesignerForm>()) {
      caption = designer->Caption();
      designer->SetModalResult(mrCancel);
      done = true;
    }
  };
  frmFinReports->Show();
  ASSERT_TRUE(WaitXActive(frmFinReports));
  XClick(frmFinReports->btnNewReport);
  WaitUntil([&] { return done; }, 30000);
  hand.join();
  WaitUntil([&] { return done; }, 3000);
  EXPECT_TRUE(typed) << "no save dialog";
  EXPECT_EQ(caption, file) << "the dialog did not take a new name";
  EXPECT_TRUE(WaitUntil([] { return frmFinReports->ReportDesignerDialog1->CurrentForm() == nullptr; }, 5000));
}

// A report of the program's copied into folder, for a test that edits it.
String copyReport(const String& folder, const char* name) {
  const String target = folder + "/" + name;
  std::ifstream in(String(QM_REPORTS_DIR) + "/" + name, std::ios::binary);
  std::ofstream out(target, std::ios::binary);
  out << in.rdbuf();
  return target;
}

// Runs "Edit Report" with a hand that types a report's bare name into the open dialog; the
// caption of the designer that opened ("" when none did).
String editReportByBareName(const String& bare) {
  std::thread hand([bare] {
    PollUntil([] { return XActivate("Open"); }, 10000);
    // A name the dialog cannot find brings its "not found" box, also titled "Open": the hand
    // tries again, as a person would, and gives up with Escape.
    for (int attempt = 0; attempt < 3 && XActivate("Open"); ++attempt) {
      XKey("ctrl+a");
      XType(bare);
      XKey("Return");
      PollUntil([] { return !XWindowShown("Open"); }, 3000);
    }
    for (int i = 0; i < 3 && XActivate("Open"); ++i) XKey("Escape");
  });
  String caption;
  bool done = false;
  auto* script = new TTimer(nullptr);
  auto freeScript = ScopeExit([script] { script->Free(); });
  script->SetInterval(20);
  script->OnTimer = [&](TObject*) {
    if (auto* designer = shownForm<TReportDesignerForm>()) {
      caption = designer->Caption();
      designer->SetModalResult(mrCancel);
      done = true;
    }
  };
  XClick(frmFinReports->btnEditReport);
  WaitUntil([&] { return done; }, 20000);
  hand.join();
  WaitUntil([] { return frmFinReports->ReportDesignerDialog1->CurrentForm() == nullptr; }, 5000);
  return caption;
}

// "Edit Report" opens its dialog where the reports are, or where a report was last opened from,
// whatever folder another file dialog of the program used last: a report's bare name opens it.
TEST_F(RealXDesigner, EditReportTakesAReportsBareName) {
  TempDir program;
  ForceDirectories(program.file("Reports/"));
  const String revenue = copyReport(program.file("Reports"), "Revenue.qr2");
  const String quote = copyReport(program.file("Reports"), "Quote.qr2");
  frmMain->AppPath = program.file("");
  frmFinReports->Show();
  ASSERT_TRUE(WaitXActive(frmFinReports));
  // Another file dialog of the program (the preview's Save) saves into another folder, before
  // each "Edit Report".
  TempDir elsewhere;
  auto saveElsewhere = [&] {
    auto* dialogOwner = new TForm(nullptr);
    auto freeOwner = ScopeExit([dialogOwner] { dialogOwner->Free(); });
    auto& save = *new TSaveDialog(dialogOwner);
    save.Title = "Save Elsewhere";
    save.InitialDir = elsewhere.file("");
    TXHand hand({"search --sync --onlyvisible --name '^Save Elsewhere' windowactivate --sync", "type page.pdf",
                 "key Return"});
    EXPECT_TRUE(save.Execute());
    EXPECT_TRUE(hand.Finish(10000));
    EXPECT_EQ(save.FileName, elsewhere.file("page.pdf"));
    ASSERT_TRUE(WaitXActive(frmFinReports));
  };
  saveElsewhere();
  EXPECT_EQ(editReportByBareName("Revenue.qr2"), NativeReportPath(revenue)) << "the first time";
  saveElsewhere();
  // A name typed without its extension takes the dialog's default one.
  EXPECT_EQ(editReportByBareName("Quote"), NativeReportPath(quote)) << "after a report was opened from it";
  EXPECT_TRUE(frmFinReports->OpenDialog1->FileName.find("Quote.qr2") != String::npos);
}

// While a report opens, its data-field list waits for the designer's window: the list is never on
// the screen alone, and shows over that window once it is there.
TEST_F(RealXDesigner, TheDataFieldListComesWithTheDesignerWindow) {
  TempDir program;
  ForceDirectories(program.file("Reports/"));
  const String revenue = copyReport(program.file("Reports"), "Revenue.qr2");
  TReportDesignerDialog* dialog = frmFinReports->ReportDesignerDialog1;
  bool alone = false, listShown = false;
  TForm* list = nullptr;
  TReportDesignerForm* designer = nullptr;
  dialog->AfterReportFormCreated = [&](TForm* form, TComponent*) {
    designer = DynamicAs<TReportDesignerForm>(form);
    list = designer ? DynamicAs<TForm>(designer->QRepDesigner1->DatafieldListWindow()) : nullptr;
    if (!list) return;
    alone = alone || list->Visible();
    list->OnShow = [&](TObject*) {
      listShown = true;
      alone = alone || !designer->Visible() || !NativeWindowView(designer).Exposed;
    };
  };
  auto unhook = ScopeExit([dialog] { dialog->AfterReportFormCreated = nullptr; });
  std::vector<std::string> stack;
  String listTitle, designerTitle;
  bool ran = ScriptWhileModal([&] { EXPECT_TRUE(dialog->EditReport(revenue)); },
                              [&] {
                                ASSERT_TRUE(designer);
                                ASSERT_TRUE(WaitUntil([&] { return list && list->Visible(); })) << "no list";
                                ASSERT_TRUE(WaitXPlaced(list));
                                stack = XStackingNames();
                                listTitle = list->Caption();
                                designerTitle = designer->Caption();
                                designer->SetModalResult(mrCancel);
                              },
                              [&] {
                                if (designer) designer->SetModalResult(mrCancel);
                              });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(listShown);
  EXPECT_FALSE(alone) << "the list was shown before the designer's window";
  auto at = [&](const String& title) {
    for (size_t i = 0; i < stack.size(); ++i)
      if (stack[i].rfind(title, 0) == 0) return int(i);
    return -1;
  };
  EXPECT_GT(at(listTitle), at(designerTitle)) << "the list is not over the designer's window";
  EXPECT_GE(at(designerTitle), 0);
}

// A new band is 40 pixels high, and dragging its lower edge makes it higher.
TEST_F(RealXDesigner, ANewBandGrowsWhenItsLowerEdgeIsDragged) {
  DesignWindow win;
  win.OpenDesignerForm();
  TReportDesignerForm* w = win.DesignerForm;
  TQRepDesigner* d = win.Designer;
  w->Show();
  ASSERT_TRUE(WaitXActive(w));
  // Placed as the author does: the band button, then a click on the page.
  XClick(w->BandSpeedButton);
  ASSERT_TRUE(WaitUntil([d] { return d->InsertMode() == imBand; }, 3000));
  XClickAt(w->QuillReport, Point(100, 100));
  ASSERT_TRUE(WaitUntil([d] { return d->FirstSelected() && d->FirstSelected()->Is<TQRCustomBand>(); }, 3000));
  auto* band = static_cast<TQRCustomBand*>(d->FirstSelected());
  EXPECT_EQ(band->Height(), 40);
  ASSERT_TRUE(WaitUntil([d] { return d->Mover() && d->Mover()->Showing(); }, 3000));
  TRuntimeComponentMover* frame = d->Mover();
  const TPoint edge = Point(frame->Width() / 2, frame->Height() - 2);
  EXPECT_TRUE(XDrag(frame, edge, {edge.X, edge.Y + 40}));
  EXPECT_TRUE(WaitUntil([band] { return band->Height() >= 70; }, 3000)) << "height " << band->Height();
  EXPECT_TRUE(d->Modified());
}

// The data-field list shows its whole title beside the window manager's icon and three buttons,
// also when an earlier session stored a narrower width.
TEST_F(RealXDesigner, TheDataFieldListShowsItsWholeTitle) {
  DesignWindow win;
  ForceDirectories(win.Folder.file("config/"));
  {
    std::ofstream ini(win.Folder.file("config/QrDesigner.ini"));
    ini << "[Datafieldlist]\nTop=60\nLeft=500\nHeight=400\nWidth=120\n";
  }
  win.OpenDesignerForm();
  TReportDesignerForm* w = win.DesignerForm;
  auto* list = DynamicAs<TForm>(win.Designer->DatafieldListWindow());
  ASSERT_TRUE(list);
  w->Show();
  ASSERT_TRUE(WaitUntil([w] { return w->Visible(); }));
  list->Show();
  const std::string title = list->Caption();
  // Placed: the X server has the window at the size the program gave it.
  ASSERT_TRUE(WaitXPlaced(list));
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  // Openbox's title font is about a quarter wider than this one; its icon and buttons take 110.
  const int needs = measure.Canvas()->TextWidth(title) * 5 / 4 + 110;
  EXPECT_GE(XWindowWidth(title), needs) << "'" << title << "' is cut";
  list->Hide();
}

// The rich-text dialog as an author meets it: typing goes into the text, and Ctrl+B, I and U
// each act on a selection made by a double click, by Shift and the arrows or by a drag, pressed
// as the first key after the focus was in the font box.
TEST_F(RealXDesigner, RichTextTypingAndStyleKeysReachTheText) {
  DesignWindow win;
  win.Open();
  win.UseElementDialogs();
  TQRepDesigner* d = win.Designer;
  TQRBand* band = d->CtrlFactory()->AddBand(win.Report, rbTitle, 200);
  TControl* rich = d->CtrlFactory()->AddRichText(band, 20, 20);
  win.Edit(false);
  TRichtextPropertyForm* dialog = nullptr;
  auto styleOf = [&](int start, int length) {
    TRichEdit* e = dialog->Editor;
    e->SetSelStart(start);
    e->SetSelLength(length);
    return e->SelAttributes()->Style();
  };
  auto close = [&] {
    if (dialog) dialog->SetModalResult(mrCancel);
  };
  ScriptWhileModal([&] { d->EditProperties(rich); },
                   [&] {
                     auto done = ScopeExit(close);
                     ASSERT_TRUE(WaitUntil([&] {
                       const auto& m = Screen->ModalStack();
                       dialog = m.empty() ? nullptr : DynamicAs<TRichtextPropertyForm>(m.back());
                       return dialog && dialog->Visible();
                     }));
                     ASSERT_TRUE(WaitXActive(dialog));
                     TRichEdit* e = dialog->Editor;
                     const String font = dialog->FontName->Text();
                     XType("alpha beta gamma");
                     ASSERT_TRUE(WaitUntil([e] { return Trim(e->Text()) == "alpha beta gamma"; }, 5000))
                         << "typed into the text: '" << e->Text() << "'";
                     EXPECT_EQ(dialog->FontName->Text(), font);
                     const int lineY = 10;
                     TBitmap measure;
                     measure.Canvas()->Font()->Assign(e->Font());
                     const int betaX = 6 + measure.Canvas()->TextWidth("alpha b");
                     struct Way {
                       const char* what;
                       std::function<void()> select;
                       int start = 0, length = 0;  // what it selected
                     } ways[] = {
                         {"double click on alpha", [&] { XDoubleClickAt(e, {14, lineY}); }},
                         {"Shift+Ctrl+Left from the end",
                          [&] {
                            XClickAt(e, {14, lineY});
                            XKey("End");
                            XKey("shift+ctrl+Left");
                          }},
                         {"drag over beta", [&] { EXPECT_TRUE(XDrag(e, {betaX, lineY}, {betaX + 12, lineY})); }},
                     };
                     struct Key {
                       const char* name;
                       TFontStyle style;
                     } keys[] = {{"ctrl+b", fsBold}, {"ctrl+i", fsItalic}, {"ctrl+u", fsUnderline}};
                     // The font box's text box reports no pointer moves, so the click on it goes
                     // to the placed window unchecked and the test waits for the focus instead.
                     const TPoint fontBox = dialog->FontName->ClientToScreen({10, dialog->FontName->Height() / 2});
                     for (Way& way : ways)
                       for (const Key& key : keys) {
                         XClickBlind(fontBox);
                         ASSERT_TRUE(WaitUntil([&] { return dialog->FontName->Focused(); }, 3000)) << way.what;
                         e->SetSelLength(0);
                         way.select();
                         ASSERT_TRUE(WaitUntil([e] { return e->SelLength() > 0; }, 3000)) << way.what;
                         way.start = e->SelStart();
                         way.length = e->SelLength();
                         XKey(key.name);
                         EXPECT_TRUE(WaitUntil([&] { return e->SelAttributes()->Style().Contains(key.style); }, 3000))
                             << way.what << ", " << key.name;
                       }
                     for (const Way& way : ways)
                       EXPECT_EQ(styleOf(way.start, way.length), (TFontStyles{fsBold, fsItalic, fsUnderline}))
                           << way.what << ": " << way.start << "+" << way.length;
                     EXPECT_EQ(ways[0].start, 0);
                     EXPECT_EQ(ways[0].length, 5);
                     EXPECT_EQ(ways[1].start, 11);
                     EXPECT_EQ(ways[1].length, 5);
                     EXPECT_EQ(styleOf(5, 1), TFontStyles{});
                   },
                   close);
}

// By real keys: the label dialog opened by a double click takes the words typed at once in its
// caption box, and Ctrl+S saves the report as File, Save does.
TEST_F(RealXDesigner, TheLabelDialogTakesTheFirstKeysAndCtrlSSaves) {
  DesignWindow win;
  win.OpenDesignerForm();
  TReportDesignerForm* w = win.DesignerForm;
  TQRepDesigner* d = win.Designer;
  TQRCustomBand* band = d->CtrlFactory()->AddBand(win.Report, rbTitle, 60);
  TControl* label = d->CtrlFactory()->AddLabel(band, 20, 10);
  SetStringProperty(label, "Caption", "Old caption");
  const String file = settings.file("Keys.QR2");
  ASSERT_TRUE(d->SaveReportFile(file));
  ASSERT_EQ(d->FileName, file);
  w->Show();
  ASSERT_TRUE(WaitXActive(w));
  auto caption = [label] {
    String text;
    GetStringProperty(label, "Caption", text);
    return text;
  };
  // The hand types as soon as the dialog shows, as a person who knows what comes does.
  ASSERT_TRUE(XHover(label, Point(label->Width() / 2, label->Height() / 2)));
  TXHand hand({"click --repeat 2 --delay 80 1", "search --sync --onlyvisible --name '^Label$'",
               "type --delay 20 'New words'", "key Return"});
  EXPECT_TRUE(WaitUntil([&] { return caption() == "New words"; }, 15000)) << "caption " << caption();
  EXPECT_TRUE(hand.Finish());
  ASSERT_TRUE(d->Modified());
  ASSERT_TRUE(WaitXActive(w)) << "the designer is not active again after the dialog";
  XKey("ctrl+s");
  EXPECT_TRUE(WaitUntil([d] { return !d->Modified(); }, 5000)) << "Ctrl+S saved nothing";
  std::ifstream in(file, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("New words"), std::string::npos);
}

// A report author places a sub-detail band and a child band and closes each dialog with Escape,
// then places a group band, makes its footer in the dialog, types the field to group by and
// confirms with an Enter held a moment: the held key's repeats stay with the dialog that took its
// press, and one Ctrl+Z takes the group band and its footer back.
TEST_F(RealXDesigner, AHeldEnterConfirmsANewGroupOnceAndOneCtrlZTakesItBack) {
  DesignWindow win;
  win.OpenDesignerForm();
  TReportDesignerForm* w = win.DesignerForm;
  TQRepDesigner* d = win.Designer;
  d->AutoEditAfterInsert = true;
  int groupDialogs = 0;
  auto dispatch = d->OnEditProperties;
  d->OnEditProperties = [&](TQRepDesigner* q, TControl*& c, bool& r) {
    if (c && c->Is<TQRDesignGroup>()) ++groupDialogs;
    dispatch(q, c, r);
  };
  auto bands = [w] {
    int n = 0;
    for (TControl* c : w->QuillReport->ControlList()) n += c->Is<TQRCustomBand>() ? 1 : 0;
    return n;
  };
  w->Show();
  ASSERT_TRUE(WaitXActive(w));
  const TPoint onPage = Point(120, 150);
  const std::string dialog = "search --sync --onlyvisible --name '^BAND[0-9]+$' windowactivate --sync";
  auto place = [&](TSpeedButton* button, uint16_t mode) {
    XClick(button);
    ASSERT_TRUE(WaitUntil([&] { return d->InsertMode() == mode; }, 3000));
    ASSERT_TRUE(XHover(w->QuillReport, onPage));
  };
  for (auto [button, mode] : {std::pair{w->SubdetailSpeedButton, imSubdetail}, {w->ChildSpeedbutton, imChildBand}}) {
    place(button, mode);
    TXHand hand({"click 1", dialog, "key Escape"});
    EXPECT_TRUE(hand.Finish(20000));
    ASSERT_TRUE(WaitUntil([&] { return d->InsertMode() == imNormal && Screen->ModalStack().empty(); }, 5000));
    EXPECT_EQ(bands(), 0);
    ASSERT_TRUE(WaitXActive(w));
  }
  EXPECT_EQ(d->UndoCount(), 0);

  // Where the dialog's footer button and group-by box are in its window.
  TPoint plus, groupBy;
  {
    auto* probe = new TGroupPropertyForm(nullptr);
    auto at = [probe](TControl* c, int x, int y) {
      for (; c && c != probe; c = c->Parent()) x += c->Left(), y += c->Top();
      return Point(x, y);
    };
    plus = at(probe->NewHeaderButton, probe->NewHeaderButton->Width() / 2, probe->NewHeaderButton->Height() / 2);
    groupBy = at(probe->ExpressionEdit, 20, probe->ExpressionEdit->Height() / 2);
    probe->Free();
  }
  place(w->GroupSpeedButton, imGroup);
  auto windowClick = [](TPoint p) {
    return " mousemove --window %1 " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1";
  };
  // A dialog a repeat might still open after the key is up is closed, so the test goes on.
  bool held = true;
  auto* rescue = new TTimer(nullptr);
  auto freeRescue = ScopeExit([rescue] { rescue->Free(); });
  rescue->SetInterval(50);
  rescue->OnTimer = [&](TObject*) {
    const auto& modal = Screen->ModalStack();
    if (!held && !modal.empty()) modal.back()->SetModalResult(mrCancel);
  };
  TXHand hand({"click 1", dialog + windowClick(plus) + windowClick(groupBy), "type City", "keydown Return"});
  EXPECT_TRUE(hand.Finish(20000));
  const uint64_t repeats = KeyRepeatsReceived();
  EXPECT_TRUE(WaitUntil([&] { return KeyRepeatsReceived() >= repeats + 8; }, 10000)) << "the key did not repeat";
  held = false;
  TXHand("keyup Return").Finish();
  ASSERT_TRUE(WaitUntil([] { return Screen->ModalStack().empty(); }, 5000));
  EXPECT_EQ(groupDialogs, 1) << "the held Enter opened the group's dialog again";
  auto* group = DynamicAs<TQRDesignGroup>(d->FirstSelected());
  ASSERT_TRUE(group);
  EXPECT_EQ(group->Expression(), "City");
  ASSERT_TRUE(group->FooterBand());
  EXPECT_EQ(bands(), 2);

  ASSERT_TRUE(WaitXActive(w));
  XKey("ctrl+z");
  EXPECT_TRUE(WaitUntil([&] { return bands() == 0; }, 5000)) << "Ctrl+Z left " << bands() << " bands";
}

}  // namespace
