// Windows of the forms layer in real windows: activation, stacking and clicks between windows
// as a window manager and a person's hand make them.
#include <gtest/gtest.h>

#include <algorithm>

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
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if ((*it)->Visible()) (*it)->Hide();
      (*it)->Free();
    }
    Settle(200);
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
    ASSERT_TRUE(WaitUntil([&] { return XActiveWindowName().rfind("Below", 0) == 0; }));
    Settle(300);
    TPoint t = target->ClientToScreen({20, 20});
    TXHand hand("search --sync --onlyvisible --name '^" + title + "' sleep 0.8 mousemove --sync --window %1 50 15 click 1 sleep " +
                std::to_string(c.delayMs / 1000.0) + (c.sameSpot ? "" : " mousemove --sync " + std::to_string(t.X) + " " + std::to_string(t.Y)) +
                " click 1");
    dialog->ShowModal();
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(hand.Finish());
    EXPECT_TRUE(WaitUntil([&] { return lower == 1; }, 3000))
        << "same spot " << c.sameSpot << ", " << c.delayMs << " ms: the click after the dialog closed was lost";
    below->Hide();
    Settle(200);
  }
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
                                Settle(500);
                                auto before = XStackingNames();
                                EXPECT_GT(index(before, "FieldList"), index(before, "Owner"));
                                auto* look = new TTimer(dialog);
                                look->SetInterval(600);
                                look->OnTimer = [&, look](TObject*) {
                                  look->SetEnabled(false);
                                  during = XStackingNames();
                                  dialog->SetModalResult(mrOk);
                                };
                                dialog->ShowModal();
                                Settle(500);
                                auto after = XStackingNames();
                                EXPECT_GT(index(after, "FieldList"), index(after, "Owner")) << "back on top";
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
                                Settle(500);
                                preview->Show();
                                Settle(600);
                                during = XStackingNames();
                                preview->Hide();
                                Settle(600);
                                after = XStackingNames();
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
                                Settle(500);
                                stack = XStackingNames();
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
  auto* fill = new TTimer(dialog);
  fill->SetInterval(300);
  fill->OnTimer = [&, fill](TObject*) {
    fill->SetEnabled(false);
    list->Show();
    dialog->SetModalResult(mrOk);
  };
  std::vector<std::string> stack;
  bool ran = ScriptWhileModal([&] { owner->ShowModal(); },
                              [&] {
                                dialog->ShowModal();
                                Settle(600);
                                stack = XStackingNames();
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
  // A box of no type takes the program's title as its caption.
  const String caption = "Please confirm the payment of the selected invoices";
  Application->SetTitle(caption);
  int width = 0;
  bool ran = ScriptWhileModal([&] { MessageDlg("Pay?", mtCustom, mbYesNo, 0); },
                              [&] {
                                ASSERT_TRUE(WaitUntil([] { return XWindowShown("Please confirm"); }));
                                Settle(200);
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

}  // namespace
