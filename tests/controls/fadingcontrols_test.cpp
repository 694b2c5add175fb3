#include "controls/fadingcontrols.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/streaming.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"

namespace {

std::unique_ptr<TBitmap> Bmp(int w, int h, TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(c);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}
TColor At(TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); }
intptr_t Pt(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

std::unique_ptr<TBitmap> Render(TControl* c) {
  auto b = Bmp(c->Width(), c->Height(), clBlack);
  c->PaintControl(b->Canvas());
  return b;
}

struct Fading : ::testing::Test {
  void SetUp() override {
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 300, 200);
    form->SetColor(clWhite);
  }
  void TearDown() override {
    if (form->Visible()) form->Hide();
    form->Free();
  }
  template <class T> T* Make(TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetParent(parent ? parent : form);
    c->SetCaption("Option");
    c->OnClick = [this, c](TObject*) { clicks.push_back({c, c->Checked()}); };
    return c;
  }
  TForm* form = nullptr;
  std::vector<std::pair<TRbMarkControl*, bool>> clicks;  // who, and Checked as OnClick saw it
};

// Counts the state-picture rebuilds.
class CountingBox : public TRbCheckBox {
public:
  explicit CountingBox(TComponent* o) : TRbCheckBox(o) {}
  void UpdateBitmaps() override {
    ++rebuilds;
    TRbCheckBox::UpdateBitmaps();
  }
  int rebuilds = 0;
};

class FailingBox : public TRbCheckBox {
public:
  explicit FailingBox(TComponent* o) : TRbCheckBox(o) {}
  void FadeInStep() override {
    ++steps;
    throw Exception("step failed");
  }
  int steps = 0;
};

}  // namespace

// ---------------------------------------------------------------- toolkit

TEST(RbToolkit, GradientFillKindsAndFlatFill) {
  auto b = Bmp(11, 5, clBlack);
  GradientFill(b.get(), Rect(0, 0, 11, 5), 0x000000, nullptr, 0, 0x0000DC);  // step 20 per column
  EXPECT_EQ(At(b.get(), 0, 2), 0x000000);
  EXPECT_EQ(At(b.get(), 4, 0), 0x000050);
  EXPECT_EQ(At(b.get(), 10, 4), 0x0000C8);
  GradientFill(b.get(), Rect(0, 0, 11, 5), 0x000000, nullptr, 1, 0x00C800);  // 40 per row
  EXPECT_EQ(At(b.get(), 7, 3), 0x007800);
  // Diagonal: scale round(sqrt(11^2 + 5^2)) = 12, distance from the top-left corner.
  GradientFill(b.get(), Rect(0, 0, 11, 5), 0x000000, nullptr, 2, 0x0000C0);  // 16 per unit
  EXPECT_EQ(At(b.get(), 3, 4), 0x000050);  // distance 5
  EXPECT_EQ(At(b.get(), 6, 0), 0x000060);
  // From the vertical centre line: scale 5, distance |x - 5|.
  GradientFill(b.get(), Rect(0, 0, 11, 5), 0x000000, nullptr, 5, 0x000064);  // 20 per unit
  EXPECT_EQ(At(b.get(), 5, 2), 0x000000);
  EXPECT_EQ(At(b.get(), 0, 2), 0x000064);
  EXPECT_EQ(At(b.get(), 8, 1), 0x00003C);
  // Radial, from (W shr 1, H shr 1) = (5, 2): scale 6.
  GradientFill(b.get(), Rect(0, 0, 11, 5), 0x000000, nullptr, 4, 0x00003C);  // 10 per unit
  EXPECT_EQ(At(b.get(), 5, 2), 0x000000);
  EXPECT_EQ(At(b.get(), 8, 2), 0x00001E);
  // Halves round to even, values keep their low eight bits.
  auto h = Bmp(3, 1, clBlack);
  GradientFill(h.get(), Rect(0, 0, 3, 1), 0x000000, nullptr, 0, 0x000003);  // step 1: 0, 1, 2
  EXPECT_EQ(At(h.get(), 2, 0), 0x000002);
  GradientFill(h.get(), Rect(0, 0, 2, 1), 0x000000, nullptr, 0, 0x000001);  // step 0.5
  EXPECT_EQ(At(h.get(), 1, 0), 0x000000);
  // Equal colours fill flat, through the region when given.
  TRegion rgn = TRegion::CreateRect(Rect(2, 1, 4, 3));
  GradientFill(b.get(), Rect(0, 0, 11, 5), clRed, &rgn, 2, clRed);
  EXPECT_EQ(At(b.get(), 2, 1), clRed);
  EXPECT_NE(At(b.get(), 0, 0), clRed);
  // A one-pixel rectangle for the centre-line kinds has no scale: the first colour, no fault.
  auto one = Bmp(1, 1, clBlack);
  GradientFill(one.get(), Rect(0, 0, 1, 1), 0x000010, nullptr, 5, 0x0000FF);
  GradientFill(one.get(), Rect(0, 0, 1, 1), 0x000010, nullptr, 6, 0x0000FF);
  EXPECT_EQ(At(one.get(), 0, 0), 0x000010);
  auto empty = std::make_unique<TBitmap>();
  GradientFill(empty.get(), Rect(0, 0, 5, 5), 0, nullptr, 0, 0xFF);
}

TEST(RbToolkit, BlendReduceColorize) {
  for (int percent : {0, 50, 100}) {
    auto d = Bmp(4, 4, 0x000000);
    auto s = Bmp(2, 2, 0x0000C8);
    BlendBitmap(d.get(), s.get(), Rect(1, 1, 3, 3), percent);
    EXPECT_EQ(At(d.get(), 2, 2), RGB(uint8_t(200 * percent / 100), 0, 0)) << percent;
    EXPECT_EQ(At(d.get(), 0, 0), 0x000000);
  }
  auto d = Bmp(4, 4, 0x000000);
  auto src = Bmp(4, 4, 0x0000FF), over = Bmp(4, 4, 0xFF0000);
  BlitAndBlend(d.get(), src.get(), over.get(), 0, Rect(0, 0, 2, 2), 150);  // capped at 100
  EXPECT_EQ(At(d.get(), 1, 1), 0xFF0000);
  EXPECT_EQ(At(d.get(), 2, 2), 0x000000);
  // 52 x 52 reduced by 4: each pixel is the mean of its 16.
  auto big = Bmp(52, 52, 0x000000);
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 52; ++x) big->Canvas()->SetPixels(x, y, RGB(uint8_t(x * 4 + y % 4), 0, 0));
  auto small = Bmp(13, 13, clWhite);
  ReduceBitmap(big.get(), small.get(), 4);
  EXPECT_EQ(At(small.get(), 5, 7), RGB(uint8_t((16 * (20 * 4 + 6) + 4 * 6) / 16), 0, 0));
  EXPECT_EQ(At(small.get(), 12, 12), RGB(uint8_t((16 * (48 * 4 + 6) + 4 * 6) / 16), 0, 0));
  auto c = Bmp(3, 1, clBlack);
  c->Canvas()->SetPixels(1, 0, clWhite);
  c->Canvas()->SetPixels(2, 0, RGB(90, 90, 90));
  Colorize(c.get(), RGB(10, 200, 0));
  EXPECT_EQ(At(c.get(), 0, 0), RGB(10, 200, 0));
  EXPECT_EQ(At(c.get(), 1, 0), clWhite);
  EXPECT_EQ(At(c.get(), 2, 0), RGB(100, 255, 90));
  EXPECT_EQ(CaptionFlags(taLeftJustify, false), 0x8824u);
  EXPECT_EQ(CaptionFlags(taCenter, true), 0x8815u);
  EXPECT_EQ(CaptionFlags(taRightJustify, false), 0x8826u);
}

TEST(RbToolkit, PinnedMarkPictures) {
  auto check = CheckMarkPicture();
  EXPECT_EQ(check->PixelFormat(), pf4bit);
  const char* rows[8] = {"........", ".......#", "......##", ".#...###", ".##.###.", ".#####..", "..###...", "...#...."};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(check.get(), x, y), rows[y][x] == '#' ? 0x000000 : 0xFF00FF) << x << "," << y;
  auto dot = RadioDotPicture();
  EXPECT_EQ(dot->PixelFormat(), pf8bit);
  const char* drows[8] = {"........", "..cKK...", ".cdaKK..", ".KaKKK..", ".KKKKK..", "..KKK...", "........", "........"};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      char ch = drows[y][x];
      TColor want = ch == '.' ? 0xFFFFFF : ch == 'K' ? 0 : ch == 'c' ? RGB(96, 64, 0) : ch == 'd' ? RGB(128, 64, 0) : RGB(0, 64, 0);
      EXPECT_EQ(At(dot.get(), x, y), want) << x << "," << y;
    }
}

TEST(RbToolkit, SplitterGrip) {
  TRbSplitterColors colors(nullptr);
  TBitmap normal, hot;
  RbBuildSplitterGrip(&normal, &hot, 7, 200, clWhite, &colors, false, 0, false, true);
  int cx = (7 - 3) / 2, cy = 100;
  for (TBitmap* b : {&normal, &hot}) {
    int x = cx, y = cy - 40;
    EXPECT_EQ(At(b, x, y), 0xFFFFFF);
    EXPECT_EQ(At(b, x + 1, y), 0x808080);
    EXPECT_EQ(At(b, x + 1, y + 1), 0x808080);
    EXPECT_EQ(At(b, x + 1, y + 2), 0xC0C0C0);
    EXPECT_EQ(At(b, x + 2, y + 2), 0xFFFFFF);
  }
  EXPECT_EQ(At(&normal, 0, 10), clWhite);  // outside the 80-pixel band
  EXPECT_EQ(At(&hot, 0, 61), 0xFFFFFF);    // the over gradient starts white
  // A set without an owner never asks for a rebuild.
  int rebuilt = 0;
  colors.OnChanged = [&] { ++rebuilt; };
  colors.SetOverTo(clRed);
  EXPECT_EQ(rebuilt, 0);
  TRbSplitterColors owned(&normal);
  owned.OnChanged = [&] { ++rebuilt; };
  owned.SetOverTo(clRed);
  owned.SetOverTo(clRed);
  EXPECT_EQ(rebuilt, 1);
}

// ---------------------------------------------------------------- fading

TEST_F(Fading, FadeStepsInOutAndPressed) {
  auto* box = Make<TRbCheckBox>();
  EXPECT_EQ(FadeSpeedInterval(box->FadeSpeed()), 20u);
  box->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(box->MouseInside());
  EXPECT_TRUE(box->FadeTimerRunning());
  for (int i = 1; i <= 10; ++i) {
    box->Perform(WM_TIMER, 1);
    EXPECT_EQ(box->OverLevel(), 10 * i);
  }
  EXPECT_TRUE(box->FadeTimerRunning());
  box->Perform(WM_TIMER, 1);
  EXPECT_FALSE(box->FadeTimerRunning());  // stops on the eleventh tick
  // A press: 100 on the first tick, the timer stops on the next.
  box->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  box->Perform(WM_TIMER, 1);
  EXPECT_EQ(box->PressedLevel(), 100);
  EXPECT_TRUE(box->FadeTimerRunning());
  box->Perform(WM_TIMER, 1);
  EXPECT_FALSE(box->FadeTimerRunning());
  box->Perform(WM_LBUTTONUP, 0, Pt(5, 5));
  box->Perform(WM_TIMER, 1);
  EXPECT_EQ(box->PressedLevel(), 0);
  // Leaving half-way reverses from where the fade stands.
  box->Perform(CM_MOUSELEAVE);
  for (int i = 0; i < 6; ++i) box->Perform(WM_TIMER, 1);
  EXPECT_EQ(box->OverLevel(), 40);
  box->Perform(CM_MOUSEENTER);
  box->Perform(WM_TIMER, 1);
  EXPECT_EQ(box->OverLevel(), 50);
  box->Perform(CM_MOUSELEAVE);
  for (int i = 0; i < 5; ++i) box->Perform(WM_TIMER, 1);
  EXPECT_EQ(box->OverLevel(), 0);
  EXPECT_TRUE(box->FadeTimerRunning());
  box->Perform(WM_TIMER, 1);
  EXPECT_FALSE(box->FadeTimerRunning());
}

TEST_F(Fading, TheWindowTimerDrivesTheFadeAndAFailingStepIsSwallowed) {
  auto* box = Make<TRbCheckBox>();
  box->SetFadeSpeed(fsVeryFast);
  box->Perform(CM_MOUSEENTER);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (box->FadeTimerRunning() && std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(box->OverLevel(), 100);
  auto* failing = new FailingBox(form);
  failing->SetParent(form);
  failing->Perform(CM_MOUSEENTER);
  EXPECT_NO_THROW(failing->Perform(WM_TIMER, 1));
  EXPECT_NO_THROW(failing->Perform(WM_TIMER, 1));
  EXPECT_EQ(failing->steps, 2);
  EXPECT_TRUE(failing->FadeTimerRunning());
}

TEST_F(Fading, ColourSetsAndStyleManager) {
  auto* box = new CountingBox(form);
  box->SetParent(form);
  int base = box->rebuilds;
  box->Colors()->SetHotTrack(clRed);
  box->Colors()->SetTextShadow(clBlue);
  EXPECT_EQ(box->rebuilds, base);  // repaint only
  box->Colors()->SetClickedFrom(clRed);
  EXPECT_EQ(box->rebuilds, base + 1);
  box->Colors()->SetClickedFrom(clRed);  // equal: nothing
  box->Colors()->SetDefaultTo(clAqua);
  EXPECT_EQ(box->rebuilds, base + 2);
  TRbControlColors other(nullptr);
  other.SetBorderColor(clLime);
  box->Colors()->Assign(&other);
  EXPECT_EQ(box->rebuilds, base + 2);  // copied without a rebuild
  EXPECT_EQ(box->Colors()->BorderColor(), clLime);
  EXPECT_EQ(box->Colors()->DefaultTo(), 0xD1BEAF);
  TFont f;
  EXPECT_THROW(box->Colors()->Assign(&f), EConvertError);
  // Colours stream as Colors.DefaultFrom and so on.
  box->Colors()->SetDefaultFrom(0x123456);
  String text = ComponentToText(box);
  EXPECT_NE(text.find("Colors.DefaultFrom = 1193046"), String::npos) << text;

  auto* a = new TRbStyleManager(form);
  auto* b = new TRbStyleManager(form);
  box->SetRbStyleManager(a);
  EXPECT_EQ(a->Controls().size(), 1u);
  b->CheckColor = clRed;
  b->FadeSpeed = fsSlow;
  b->HotTrack = true;
  b->PanelColor = clBlue;
  b->Colors()->SetOverTo(clLime);
  b->Font()->SetName("Arial");
  a->Assign(b);
  EXPECT_EQ(a->CheckColor, clRed);
  EXPECT_EQ(a->FadeSpeed, fsSlow);
  EXPECT_TRUE(a->HotTrack);
  EXPECT_EQ(a->PanelColor, clBlue);
  EXPECT_EQ(a->Colors()->OverTo(), clLime);
  EXPECT_EQ(a->Font()->Name(), "Arial");
  EXPECT_EQ(box->CheckColor(), 0x008000);  // the controls keep their own values
  EXPECT_EQ(a->Controls().size(), 1u);
  box->SetRbStyleManager(b);
  EXPECT_EQ(b->Controls().size(), 1u);
  EXPECT_EQ(a->Controls().size(), 1u);  // a change registers with the new one only
  delete b;
  EXPECT_EQ(box->RbStyleManager(), nullptr);
}

TEST_F(Fading, RadioButtonsOfOneParentAreExclusive) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto *a = Make<TRbRadioButton>(), *b = Make<TRbRadioButton>(), *c = Make<TRbRadioButton>(panel);
  c->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());  // another parent
  b->SetChecked(false);
  EXPECT_FALSE(a->Checked());  // unchecking checks no other
  EXPECT_TRUE(clicks.empty());  // code fires no OnClick
  // A click: OnClick sees the old value, the release then checks it.
  a->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  a->Perform(WM_LBUTTONUP, 0, Pt(5, 5));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(clicks[0].second);
  EXPECT_TRUE(a->Checked());
  a->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  a->Perform(WM_LBUTTONUP, 0, Pt(5, 5));
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(a->Checked());
  // Pressed on b, released outside: neither checked nor clicked.
  b->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  b->Perform(WM_LBUTTONUP, 0, Pt(500, 5));
  EXPECT_FALSE(b->Checked());
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(a->Checked());
  // Sizes.
  EXPECT_EQ(b->CircleSize(), 13);
  EXPECT_EQ(b->MarkOffset(), 3);
  b->SetRadioType(rsLarge);
  EXPECT_EQ(b->CircleSize(), 15);
  EXPECT_EQ(b->MarkOffset(), 4);
  EXPECT_EQ(b->NormalPicture()->Width(), 15);
  b->SetRadioType(rsSmall);
  EXPECT_EQ(b->CircleSize(), 11);
  EXPECT_EQ(b->MarkOffset(), 2);
}

TEST_F(Fading, CheckBoxTogglesBeforeItsClickEvent) {
  auto* box = Make<TRbCheckBox>();
  EXPECT_EQ(box->Width(), 130);
  EXPECT_EQ(box->Height(), 17);
  box->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  box->Perform(WM_LBUTTONUP, 0, Pt(5, 5));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(clicks[0].second);
  box->Perform(WM_LBUTTONDBLCLK, 1, Pt(5, 5));  // a second press of its own
  box->Perform(WM_LBUTTONUP, 0, Pt(5, 5));
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  EXPECT_EQ(clicks.size(), 2u);
  box->Perform(WM_KEYDOWN, VK_SPACE);  // keys do not toggle
  EXPECT_TRUE(box->Checked());
}

TEST_F(Fading, CheckBoxPicture) {
  auto* box = Make<TRbCheckBox>();
  box->SetColor(clWhite);
  box->SetBounds(0, 0, 100, 21);  // dy = 2: the box lands at (2, 4)
  box->SetCheckColor(0x008000);
  box->SetChecked(true);
  auto img = Render(box);
  EXPECT_EQ(box->BoxRect(), Bounds(2, 4, 13, 13));
  // The strip left of and above the shifted picture has the control's colour.
  EXPECT_EQ(At(img.get(), 0, 10), clWhite);
  EXPECT_EQ(At(img.get(), 1, 1), clWhite);
  EXPECT_EQ(At(img.get(), 2, 4), 0x808080);  // the box outline
  const char* rows[8] = {"........", ".......#", "......##", ".#...###", ".##.###.", ".#####..", "..###...", "...#...."};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (rows[y][x] == '#') EXPECT_EQ(At(img.get(), 2 + 2 + x, 4 + 2 + y), 0x008000) << x << "," << y;
      else EXPECT_NE(At(img.get(), 2 + 2 + x, 4 + 2 + y), 0x008000) << x << "," << y;
  // Disabled: a grey mark.
  box->SetEnabled(false);
  img = Render(box);
  EXPECT_EQ(At(img.get(), 2 + 2 + 7, 4 + 2 + 1), 0x808080);
  box->SetEnabled(true);
  box->SetChecked(false);
  // Held down: the pressed picture inside a two-pixel frame, one pixel without the gradient border.
  box->Perform(CM_MOUSEENTER);
  for (int i = 0; i < 11; ++i) box->Perform(WM_TIMER, 1);
  box->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  box->Perform(WM_TIMER, 1);
  ASSERT_EQ(box->PressedLevel(), 100);
  img = Render(box);
  TBitmap* pressed = box->PressedPicture();
  TBitmap* over = box->OverPicture();
  EXPECT_EQ(At(img.get(), 4, 6), At(pressed, 0, 0));
  EXPECT_EQ(At(img.get(), 3, 5), At(over, 1, 1));
  box->GradientBorder = false;
  img = Render(box);
  EXPECT_EQ(At(img.get(), 3, 5), At(pressed, 0, 0));
}

TEST_F(Fading, RadioButtonPicture) {
  auto* r = Make<TRbRadioButton>();
  r->SetBounds(0, 0, 100, 17);
  r->SetCheckColor(0x000080);
  r->SetChecked(true);
  auto img = Render(r);
  int top = (17 - 13) / 2;
  // The dot, 3 pixels inside the circle: its black pixels take the check colour.
  EXPECT_EQ(At(img.get(), 2 + 3 + 3, top + 3 + 1), 0x000080);
  EXPECT_EQ(At(img.get(), 2 + 3 + 2, top + 3 + 4), 0x000080);
  // The antialiased ring lies on the circle's edge, not on the background.
  EXPECT_NE(At(img.get(), 2 + 6, top), ColorToRGB(r->Color()));
}
