// Windows of the forms layer in real windows: activation, stacking and clicks between windows
// as a window manager and a person's hand make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "controls/gradientcontrols.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "tests/realx/xsession.h"

namespace {

class RealXWindows : public ::testing::Test {
protected:
  void SetUp() override {
    if (!RealX() || !RealX()->Started()) GTEST_SKIP() << "no X server: " << (RealX() ? RealX()->Error() : "");
    ASSERT_TRUE(RealX()->WindowManagerUp()) << RealX()->Error();
    Application->Initialize();
  }
  void TearDown() override {
    std::vector<std::string> titles;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (!(*it)->Caption().empty()) titles.push_back((*it)->Caption());
      if ((*it)->Visible()) (*it)->Hide();
      (*it)->Free();
    }
    // The next test starts with none of these windows left on the screen.
    EXPECT_TRUE(WaitUntil([&] {
      std::vector<std::string> stack = XStackingNames();
      return std::none_of(titles.begin(), titles.end(), [&](const std::string& t) { return stackIndex(stack, t) >= 0; });
    })) << "windows of the test stayed on the screen";
  }
  TForm* form(const char* name, const String& caption, int l, int t, int w, int h) {
    auto* f = new TForm(nullptr);
    f->SetName(name);
    f->SetCaption(caption);
    f->SetBounds(l, t, w, h);
    made.push_back(f);
    return f;
  }
  TButton* button(TForm* f, const String& caption, int l, int t, int* clicks) {
    auto* b = new TButton(f);
    b->SetCaption(caption);
    b->SetBounds(l, t, 100, 30);
    b->SetParent(f);
    b->OnClick = [clicks](TObject*) { ++*clicks; };
    return b;
  }
  // A stay-on-top tool window owned by the window it serves, as the designer owns its list.
  static TForm* toolWindow(TForm* owner) {
    auto* list = new TForm(owner);
    list->SetCaption("FieldList");
    list->SetBounds(300, 120, 200, 300);
    list->SetBorderStyle(bsSizeToolWin);
    list->SetFormStyle(fsStayOnTop);
    return list;
  }
  static int stackIndex(const std::vector<std::string>& stack, const std::string& title) {
    for (size_t i = 0; i < stack.size(); ++i)
      if (stack[i].rfind(title, 0) == 0) return int(i);
    return -1;
  }
  // Both windows are in the stack and the first is above the second.
  static bool above(const std::vector<std::string>& stack, const std::string& upper, const std::string& lower) {
    int u = stackIndex(stack, upper), l = stackIndex(stack, lower);
    return u >= 0 && l >= 0 && u > l;
  }
  std::vector<TForm*> made;
};

TEST_F(RealXWindows, ClickAfterModalClosesActsAtOnce) {
  struct Case {
    bool sameSpot;
    int delayMs;
  } cases[] = {{false, 50}, {true, 200}, {true, 50}};
  int n = 0;
  for (const Case& c : cases) {
    int lower = 0, ok = 0;
    String title = "Dialog" + IntToStr(++n);
    TForm* below = form("", "Below", 100, 100, 500, 400);
    // The target fills the window, so the second click at the OK button's spot lands on it too.
    TButton* target = button(below, "Target", 0, 0, &lower);
    target->SetAlign(alClient);
    below->Show();
    TForm* dialog = form("", title, 150, 150, 300, 200);
    dialog->SetBorderStyle(bsDialog);
    TButton* okButton = button(dialog, "OK", 0, 0, &ok);
    okButton->ModalResult = mrOk;
    ASSERT_TRUE(WaitXActive(below));
    TPoint t = target->ClientToScreen({20, 20});
    // Once the dialog takes the pointer over its OK button, a hand outside the program clicks it
    // and, the case's time later, clicks again; that time is what the case is about.
    std::unique_ptr<TXHand> hand;
    auto* start = new TTimer(dialog);
    start->SetInterval(1);
    start->OnTimer = [&, start](TObject*) {
      start->SetEnabled(false);
      if (!XHover(okButton, {50, 15})) return dialog->SetModalResult(mrCancel);
      hand = std::make_unique<TXHand>("click 1 sleep " + std::to_string(c.delayMs / 1000.0) +
                                      (c.sameSpot ? "" : " mousemove --sync " + std::to_string(t.X) + " " + std::to_string(t.Y)) +
                                      " click 1");
    };
    dialog->ShowModal();
    EXPECT_EQ(ok, 1);
    ASSERT_TRUE(hand);
    EXPECT_TRUE(hand->Finish());
    EXPECT_TRUE(WaitUntil([&] { return lower == 1; }, 3000))
        << "same spot " << c.sameSpot << ", " << c.delayMs << " ms: the click after the dialog closed was lost";
    below->Hide();
    EXPECT_TRUE(WaitXGone("Below"));
  }
}

// A dialog's OK that refuses after a message box (the query dialog's check of its statement)
// leaves the dialog open for the correction, although the button's result was set before its
// OnClick and the box ran its own loop meanwhile.
TEST_F(RealXWindows, ARefusedOKKeepsTheDialogOpen) {
  TForm* dialog = form("", "Query", 150, 150, 300, 200);
  dialog->SetBorderStyle(bsDialog);
  int refused = 0, cancelled = 0;
  TButton* okButton = button(dialog, "OK", 20, 20, &refused);
  okButton->ModalResult = mrOk;
  okButton->OnClick = [&](TObject*) {
    MessageDlg("Error activating query!", mtError, TMsgDlgButtons{mbOK}, 0);
    dialog->SetModalResult(mrNone);
    ++refused;
  };
  TButton* cancelButton = button(dialog, "Cancel", 150, 20, &cancelled);
  cancelButton->ModalResult = mrCancel;
  // The OK click and its box in one step; the Cancel click in a later one, once the dialog's own
  // loop has run between them.
  std::unique_ptr<TXHand> hand;
  int stage = 0;
  auto* step = new TTimer(dialog);
  step->SetInterval(1);
  step->OnTimer = [&](TObject*) {
    step->SetEnabled(false);
    if (!WaitXActive(dialog)) return dialog->SetModalResult(mrCancel);
    if (stage++ > 0) return XClick(cancelButton);
    hand = std::make_unique<TXHand>(std::vector<std::string>{"search --sync --onlyvisible --name ^Error$", "key Return"});
    XClick(okButton);
    if (!WaitUntil([&] { return refused == 1; })) return dialog->SetModalResult(mrCancel);
    step->SetEnabled(true);
  };
  const int result = dialog->ShowModal();
  step->SetEnabled(false);
  ASSERT_TRUE(hand);
  EXPECT_TRUE(hand->Finish());
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(cancelled, 1) << "the dialog closed with the box";
  EXPECT_EQ(result, mrCancel);
}

// A tool window that stays on top (the designer's data-field list) steps below every modal
// window or box opened over its owner and is on top again once they close.
TEST_F(RealXWindows, StayOnTopWindowGoesBelowModalDialogs) {
  TForm* owner = form("", "Owner", 50, 50, 700, 500);
  TForm* list = toolWindow(owner);
  TForm* dialog = form("", "Question", 250, 150, 300, 200);
  dialog->SetBorderStyle(bsDialog);
  auto index = stackIndex;
  std::vector<std::string> during;
  bool ran = ScriptWhileModal([&] { owner->ShowModal(); },
                              [&] {
                                list->Show();
                                EXPECT_TRUE(WaitUntil([&] { return above(XStackingNames(), "FieldList", "Owner"); }));
                                // Looks at the stack until the dialog is above the tool window,
                                // or the deadline passed.
                                auto* look = new TTimer(dialog);
                                look->SetInterval(10);
                                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                                look->OnTimer = [&, look](TObject*) {
                                  during = XStackingNames();
                                  if (!above(during, "Question", "FieldList") && std::chrono::steady_clock::now() < deadline)
                                    return;
                                  look->SetEnabled(false);
                                  dialog->SetModalResult(mrOk);
                                };
                                dialog->ShowModal();
                                // The window manager has made the owner or its list active and
                                // raised it, so a tool window below its owner now stays there.
                                EXPECT_TRUE(WaitXManagerActive({owner, list}));
                                EXPECT_TRUE(WaitUntil([&] {
                                  auto after = XStackingNames();
                                  return index(after, "Question") < 0 && above(after, "FieldList", "Owner");
                                })) << "back on top";
                                list->Hide();
                                owner->SetModalResult(mrOk);
                              },
                              [&] {
                                dialog->SetModalResult(mrCancel);
                                owner->SetModalResult(mrCancel);
                              });
  EXPECT_TRUE(ran);
  ASSERT_GE(index(during, "Question"), 0);
  EXPECT_GT(index(during, "Question"), index(during, "FieldList")) << "the dialog is below the tool window";
}

// A window opened over the modal owner that the owner does not own (the preview of the
// designer's report) covers the owner's stay-on-top tool window; once it closes, the tool
// window is above its owner again.
TEST_F(RealXWindows, AWindowOpenedOverTheModalOwnerCoversItsToolWindow) {
  TForm* owner = form("", "Owner", 50, 50, 700, 500);
  TForm* list = toolWindow(owner);
  TForm* preview = form("", "Preview", 100, 80, 650, 450);
  std::vector<std::string> during, after;
  bool ran = ScriptWhileModal([&] { owner->ShowModal(); },
                              [&] {
                                list->Show();
                                EXPECT_TRUE(WaitUntil([&] { return above(XStackingNames(), "FieldList", "Owner"); }));
                                preview->Show();
                                WaitUntil([&] { return above(during = XStackingNames(), "Preview", "FieldList"); });
                                preview->Hide();
                                EXPECT_TRUE(WaitXManagerActive({owner, list}));
                                WaitUntil([&] {
                                  after = XStackingNames();
                                  return stackIndex(after, "Preview") < 0 && above(after, "FieldList", "Owner");
                                });
                                list->Hide();
                                owner->SetModalResult(mrOk);
                              },
                              [&] { owner->SetModalResult(mrCancel); });
  EXPECT_TRUE(ran);
  ASSERT_GE(stackIndex(during, "Preview"), 0);
  EXPECT_GT(stackIndex(during, "Preview"), stackIndex(during, "FieldList")) << "the tool window floats over it";
  EXPECT_GT(stackIndex(after, "FieldList"), stackIndex(after, "Owner")) << "the tool window stayed below its owner";
}

// The designer fills its data-field list while it loads a report, before its own window goes
// modal: the list then belongs to that window, above it and taking clicks, not blocked by it.
TEST_F(RealXWindows, OwnedToolWindowShownBeforeItsOwnerGoesModalStaysAboveIt) {
  TForm* owner = form("", "Owner", 50, 50, 700, 500);
  TForm* list = toolWindow(owner);
  int picks = 0;
  TButton* pick = button(list, "Pick", 10, 10, &picks);
  list->Show();
  std::vector<std::string> stack;
  bool ran = ScriptWhileModal([&] { owner->ShowModal(); },
                              [&] {
                                EXPECT_TRUE(WaitXManagerActive({owner, list}));
                                WaitUntil([&] { return above(stack = XStackingNames(), "FieldList", "Owner"); });
                                XClick(pick);
                                WaitUntil([&] { return picks == 1; }, 3000);
                                list->Hide();
                                owner->SetModalResult(mrOk);
                              },
                              [&] { owner->SetModalResult(mrCancel); });
  EXPECT_TRUE(ran);
  EXPECT_GT(stackIndex(stack, "FieldList"), stackIndex(stack, "Owner")) << "the list went below its owner";
  EXPECT_EQ(picks, 1) << "the list is blocked by its own owner";
}

// A stay-on-top window its owner shows while a dialog of the owner is up (the designer fills its
// data-field list while the report expert runs) is above the owner again once the dialog closes.
TEST_F(RealXWindows, OwnedToolWindowShownOverAClosedDialogStaysAboveItsOwner) {
  TForm* owner = form("", "Owner", 50, 50, 700, 500);
  TForm* list = toolWindow(owner);
  TForm* dialog = form("", "Expert", 250, 150, 300, 200);
  // Fills the list once the dialog is on the screen.
  auto* fill = new TTimer(dialog);
  fill->SetInterval(10);
  fill->OnTimer = [&, fill](TObject*) {
    if (!WaitXPlaced(dialog, 0)) return;
    fill->SetEnabled(false);
    list->Show();
    dialog->SetModalResult(mrOk);
  };
  std::vector<std::string> stack;
  bool ran = ScriptWhileModal([&] { owner->ShowModal(); },
                              [&] {
                                dialog->ShowModal();
                                EXPECT_TRUE(WaitXManagerActive({owner, list}));
                                WaitUntil([&] {
                                  stack = XStackingNames();
                                  return stackIndex(stack, "Expert") < 0 && above(stack, "FieldList", "Owner");
                                });
                                list->Hide();
                                owner->SetModalResult(mrOk);
                              },
                              [&] {
                                dialog->SetModalResult(mrCancel);
                                owner->SetModalResult(mrCancel);
                              });
  EXPECT_TRUE(ran);
  ASSERT_GE(stackIndex(stack, "Owner"), 0);
  EXPECT_GT(stackIndex(stack, "FieldList"), stackIndex(stack, "Owner")) << "the list went under its owner";
}

// Windows show their captions as they stand (no program name added), and a message box is wide
// enough for its title, or the window manager shows it cut in the middle.
TEST_F(RealXWindows, TitlesShowWhole) {
  auto restore = ScopeExit([title = Application->Title()] { Application->SetTitle(title); });
  Application->SetTitle("Quillmere Creator");
  TForm* f = form("Picker", "Enter Invoice Number", 100, 100, 250, 150);
  f->Show();
  ASSERT_TRUE(WaitUntil([] { return XWindowShown("Enter Invoice Number"); }));
  std::vector<std::string> names = XStackingNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Enter Invoice Number"), names.end());
  f->Hide();
  // A window without a caption has an empty title, not the program's file name.
  TForm* nameless = form("Nameless", "", 120, 120, 250, 150);
  const std::string program = ExtractFileName(Application->ExeName());
  nameless->Show();
  ASSERT_TRUE(WaitXPlaced(nameless));
  names = XStackingNames();
  for (const std::string& shown : {program, std::string("quillmere")})
    EXPECT_TRUE(std::find(names.begin(), names.end(), shown) == names.end()) << shown;
  nameless->Hide();
  // A box of no type takes the program's title as its caption.
  const String caption = "Please confirm the payment of the selected invoices";
  Application->SetTitle(caption);
  int width = 0;
  bool ran = ScriptWhileModal([&] { MessageDlg("Pay?", mtCustom, mbYesNo, 0); },
                              [&] {
                                // Active once the window manager has framed and placed it.
                                ASSERT_TRUE(WaitUntil(
                                    [] { return XActiveWindowName().rfind("Please confirm", 0) == 0; }));
                                width = XWindowWidth("Please confirm");
                                XKey("Escape");
                              },
                              [] { XKey("Escape"); });
  ASSERT_TRUE(ran);
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  int titleWidth = measure.Canvas()->TextWidth(caption);
  EXPECT_GE(width, titleWidth + 80) << "title needs " << titleWidth;
}

// Alt and a button's underlined letter, typed on the keyboard, click the button however deep it
// sits in panels, and the letter is not typed into the field that has the keyboard; a letter no
// button takes is not typed either.
TEST_F(RealXWindows, AltShortcutsClickButtonsOnPanelsAndTypeNothing) {
  TForm* f = form("Rates", "VAT", 120, 120, 320, 160);
  auto panel = [&](TWinControl* parent, TAlign align) {
    auto* p = new TXiPanel(f);
    p->SetParent(parent);
    p->SetHeight(60);
    p->SetAlign(align);
    return p;
  };
  TXiPanel* fields = panel(f, alTop);
  TXiPanel* buttons = panel(panel(f, alClient), alClient);
  auto* rate = new TEdit(f);
  rate->SetParent(fields);
  rate->SetBounds(20, 20, 100, 21);
  int saves = 0, cancels = 0;
  auto xiButton = [&](const char* caption, int left, int* clicks) {
    auto* b = new TXiButton(f);
    b->SetParent(buttons);
    b->SetCaption(caption);
    b->SetBounds(left, 15, 75, 25);
    b->OnClick = [clicks](TObject*) { ++*clicks; };
  };
  xiButton("&Cancel", 20, &cancels);
  xiButton("&Save", 120, &saves);
  f->Show();
  ASSERT_TRUE(WaitXActive(f));
  rate->SetFocus();
  XType("15.5");
  ASSERT_TRUE(WaitUntil([&] { return rate->Text() == "15.5"; })) << rate->Text();
  XKey("alt+s");
  EXPECT_TRUE(WaitUntil([&] { return saves == 1; }, 3000)) << "Alt+S did not save";
  // Alt+Q belongs to nobody; Alt+C, sent after it, shows when both have been handled.
  XKey("alt+q");
  XKey("alt+c");
  EXPECT_TRUE(WaitUntil([&] { return cancels == 1; }, 3000)) << "Alt+C did not cancel";
  EXPECT_EQ(rate->Text(), "15.5");
  EXPECT_EQ(saves, 1);
}

}  // namespace
