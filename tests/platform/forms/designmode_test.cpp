#include <gtest/gtest.h>

#include <vector>

#include "platform/forms/clipbrd.h"
#include "platform/forms/designmode.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"

namespace {

// A panel that records the mouse messages it is given.
class TMousePad : public TPanel {
  QM_CLASS(TMousePad, TPanel)
public:
  explicit TMousePad(TComponent* owner) : TPanel(owner) {}
  struct Seen {
    TMouseButton button;
    bool down;
    TPoint at;
    TShiftState shift;
  };
  std::vector<Seen> seen;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override { seen.push_back({b, true, {x, y}, s}); }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override { seen.push_back({b, false, {x, y}, s}); }
  std::vector<TPoint> moves;
  void MouseMove(TShiftState, int x, int y) override { moves.push_back({x, y}); }
};

class DesignModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(100, 100, 400, 300);
    pad = new TMousePad(form);
    pad->SetParent(form);
    pad->SetBounds(10, 10, 200, 150);
    form->Show();
    Screen->SetActiveForm(form);
  }
  void TearDown() override {
    SetCaptureControl(nullptr);
    form->Free();
  }
  TPoint at(int x, int y) const { return pad->ClientToScreen({x, y}); }
  TForm* form = nullptr;
  TMousePad* pad = nullptr;
};

QM_DEFINE_CLASS(TMousePad) {}

TEST_F(DesignModeTest, HooksSeeMouseMessagesNewestFirstAndTheTakerEndsTheOffer) {
  std::vector<String> order;
  auto older = AddMessageHook([&](TMsg& m, bool&) {
    if (m.Message == WM_LBUTTONDOWN || m.Message == WM_RBUTTONDOWN) order.push_back("older");
  });
  bool take = false;
  TPoint seenAt;
  uint32_t keys = 0;
  auto newer = AddMessageHook([&](TMsg& m, bool& handled) {
    if (m.Message != WM_LBUTTONDOWN && m.Message != WM_RBUTTONDOWN) return;
    order.push_back("newer");
    keys = uint32_t(m.WParam);
    seenAt = MessagePoint(m);
    EXPECT_EQ(m.Target, pad);
    handled = take;
  });
  MouseAt(at(20, 30), maDown);
  MouseAt(at(20, 30), maUp);
  EXPECT_EQ(order, (std::vector<String>{"newer", "older"}));
  EXPECT_EQ(seenAt, (TPoint{20, 30}));
  ASSERT_EQ(pad->seen.size(), 2u);
  take = true;
  order.clear();
  MouseAt(at(25, 30), maDown, mbRight, {ssCtrl}, 1000);
  MouseAt(at(25, 30), maUp, mbRight, {}, 1);
  EXPECT_EQ(order, (std::vector<String>{"newer"}));
  EXPECT_TRUE(keys & 0x0008) << "Ctrl travels in the key flags";
  EXPECT_EQ(pad->seen.size(), 3u) << "the taken press never reached the control, its release did";
  // Dropping the newer registration gives the messages back to the older one alone.
  newer.Reset();
  order.clear();
  MouseAt(at(20, 30), maDown, mbLeft, {}, 1000);
  MouseAt(at(20, 30), maUp);
  EXPECT_EQ(order, (std::vector<String>{"older"}));
}

TEST_F(DesignModeTest, ConfinementClampsPointsAndEndsWithTheCapture) {
  std::vector<TControl*> lost;
  auto reg = AddCaptureLostHook([&](TControl* c) { lost.push_back(c); });
  pad->SetMouseCapture(true);
  TPoint origin = pad->ClientToScreen({0, 0});
  ConfineMouse(Rect(origin.X, origin.Y, origin.X + 200, origin.Y + 150));
  MouseAt(at(-50, 400), maMove);
  ASSERT_FALSE(pad->moves.empty());
  EXPECT_EQ(pad->moves.back(), (TPoint{0, 149}));
  EXPECT_EQ(ConfinedPoint(at(500, 5)), at(199, 5));
  // Another form becoming active takes the capture away, and the confinement with it.
  auto* other = new TForm(nullptr);
  other->AfterConstruction();
  other->Show();
  Screen->SetActiveForm(other);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_FALSE(MouseConfined());
  EXPECT_EQ(lost, (std::vector<TControl*>{pad}));
  other->Free();
  Screen->SetActiveForm(form);
  // A control that goes while it holds the capture is reported too.
  auto* gone = new TMousePad(form);
  gone->SetParent(form);
  gone->SetMouseCapture(true);
  gone->Free();
  EXPECT_EQ(lost.back(), gone);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(DesignModeTest, DoubleClickTimeIsTheToolkitsOwn) {
  unsigned old = GetDoubleClickTime();
  SetDoubleClickTime(300);
  std::vector<bool> doubles;
  std::vector<uint32_t> all;
  auto reg = AddMessageHook([&](TMsg& m, bool&) {
    if (m.Message != WM_MOUSEMOVE) all.push_back(m.Message);
    if (m.Message == WM_LBUTTONDBLCLK) doubles.push_back(true);
  });
  MouseAt(at(5, 5), maDown, mbLeft, {}, 1000);
  MouseAt(at(5, 5), maUp);
  MouseAt(at(5, 5), maDown, mbLeft, {}, 250);
  MouseAt(at(5, 5), maUp);
  EXPECT_EQ(doubles.size(), 1u);
  // The second press comes as a double click alone, as on the platform.
  EXPECT_EQ(all, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  MouseAt(at(5, 5), maDown, mbLeft, {}, 1000);
  MouseAt(at(5, 5), maUp);
  MouseAt(at(5, 5), maDown, mbLeft, {}, 350);
  MouseAt(at(5, 5), maUp);
  EXPECT_EQ(doubles.size(), 1u);
  SetDoubleClickTime(old);
}

TEST_F(DesignModeTest, OutlineShowsOverTheWindowAndTakesNoClicks) {
  TFocusOutline outline;
  TRect r = Rect(at(10, 10).X, at(10, 10).Y, at(60, 40).X, at(60, 40).Y);
  outline.Show(pad, r);
  EXPECT_TRUE(outline.Showing());
  EXPECT_EQ(outline.ScreenRect().Left, r.Left);
  MouseAt(at(30, 20), maDown, mbLeft, {}, 1000);
  MouseAt(at(30, 20), maUp);
  EXPECT_EQ(pad->seen.size(), 2u);
  outline.Hide();
  EXPECT_FALSE(outline.Showing());
}

TEST(Clipboard, TextEndsAtItsZeroByteAndPicturesAreTold) {
  Clipboard()->SetAsText(String("object A: TX\nend\n", 18) + String(1, '\0') + "tail");
  EXPECT_EQ(Clipboard()->AsText(), "object A: TX\nend\n");
  EXPECT_FALSE(Clipboard()->HasPicture());
  TBitmap bmp;
  bmp.SetWidth(4);
  bmp.SetHeight(4);
  Clipboard()->Assign(&bmp);
  EXPECT_TRUE(Clipboard()->HasPicture());
  Clipboard()->Clear();
}

}  // namespace
