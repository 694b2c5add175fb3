#include "controls/speedbutton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"

namespace {

std::unique_ptr<TBitmap> Strip(int w, int h, TColor back = clFuchsia) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(back);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

intptr_t At(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }
void Press(TControl* c, int x, int y) { c->Perform(WM_LBUTTONDOWN, 1, At(x, y)); }
void Move(TControl* c, int x, int y) { c->Perform(WM_MOUSEMOVE, 1, At(x, y)); }
void Release(TControl* c, int x, int y) { c->Perform(WM_LBUTTONUP, 0, At(x, y)); }
void Tap(TControl* c) {
  Press(c, 5, 5);
  Release(c, 5, 5);
}

struct FormFixture : ::testing::Test {
  void SetUp() override {
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override { form->Free(); }
  TQxSpeedButton* Button(int group = 0) {
    auto* b = new TQxSpeedButton(form);
    b->SetParent(form);
    b->SetGroupIndex(group);
    b->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TQxSpeedButton*>(s)); };
    return b;
  }
  TForm* form = nullptr;
  std::vector<TQxSpeedButton*> clicks;
};

}  // namespace

TEST(ButtonGlyph, NumGlyphsFollowsTheStripShape) {
  TQxButtonGlyph g;
  struct { int w, h, expected; } cases[] = {{64, 16, 4}, {96, 16, 1}, {40, 16, 1}, {32, 16, 2}, {40, 16, 2}, {0, 0, 2}};
  for (auto& c : cases) {
    auto b = Strip(c.w, c.h);
    g.SetGlyph(b.get());
    EXPECT_EQ(g.NumGlyphs(), c.expected) << c.w << "x" << c.h;
  }
  g.SetNumGlyphs(0);  // ignored
  EXPECT_EQ(g.NumGlyphs(), 2);
}

TEST(ButtonGlyph, SameSizedPicturesShareOneListAndTheCacheGoesWithTheLastGlyph) {
  {
    auto a = std::make_unique<TQxButtonGlyph>();
    auto b = std::make_unique<TQxButtonGlyph>();
    auto s = Strip(16, 16);
    a->SetGlyph(s.get());
    b->SetGlyph(s.get());
    ASSERT_GE(a->BuildStatePicture(bsUp), 0);
    ASSERT_GE(b->BuildStatePicture(bsUp), 0);
    EXPECT_EQ(a->List(), b->List());
    EXPECT_NE(a->BuildStatePicture(bsUp), b->BuildStatePicture(bsUp));
    ASSERT_NE(TQxButtonGlyph::Cache(), nullptr);
    EXPECT_EQ(TQxButtonGlyph::Cache()->ListCount(), 1);
    // A freed index is used again before the list grows.
    int freed = a->BuildStatePicture(bsUp);
    a->Invalidate();
    auto other = std::make_unique<TQxButtonGlyph>();
    other->SetGlyph(s.get());
    EXPECT_EQ(other->BuildStatePicture(bsUp), freed);
    other.reset();
    a.reset();
    EXPECT_EQ(TQxButtonGlyph::Cache()->ListCount(), 1);
    b.reset();
  }
  EXPECT_EQ(TQxButtonGlyph::Cache(), nullptr);
}

TEST(ButtonGlyph, StatePictures) {
  TQxButtonGlyph g;
  auto s = Strip(8, 8);
  s->Canvas()->SetPixels(2, 2, clBlack);
  s->Canvas()->SetPixels(3, 3, clRed);
  g.SetGlyph(s.get());
  // With one picture the down state is the up one.
  EXPECT_EQ(g.BuildStatePicture(bsDown), g.BuildStatePicture(bsUp));
  TGlyphList* list = g.List();
  int up = g.BuildStatePicture(bsUp);
  EXPECT_FALSE(list->MaskAt(up, 0, 0));  // magenta, the bottom-left colour, is transparent
  EXPECT_TRUE(list->MaskAt(up, 2, 2));
  // Disabled: the black pixels embossed on the button face.
  int dis = g.BuildStatePicture(bsDisabled);
  EXPECT_EQ(ColorToRGB(list->Image(dis)->Canvas()->Pixels(2, 2)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(list->Image(dis)->Canvas()->Pixels(3, 3)), ColorToRGB(clBtnHighlight));
  // Inactive: grey of each colour, (77 R + 150 G + 29 B) shr 8.
  int ina = g.BuildStatePicture(bsInactive);
  EXPECT_EQ(list->Image(ina)->Canvas()->Pixels(3, 3), RGB(76, 76, 76));
  EXPECT_EQ(GreyColor(clWhite, clFuchsia), clWhite);
  EXPECT_EQ(GreyColor(clRed, clFuchsia), RGB(76, 76, 76));
  EXPECT_EQ(GreyColor(clFuchsia, clFuchsia), clFuchsia);
  EXPECT_EQ(GreyColor(ColorToRGB(clBtnFace), clFuchsia), ColorToRGB(clBtnFace));
}

TEST(ButtonGlyph, LayoutOfGlyphAndText) {
  TQxButtonGlyph g;
  auto s = Strip(16, 10);
  g.SetGlyph(s.get());
  TBitmap b;
  b.SetSize(1, 1);
  TCanvas* c = b.Canvas();
  const TRect client = Rect(10, 20, 110, 60);  // 100 x 40
  // No caption: no spacing, the glyph alone is centred.
  TGlyphLayout l = g.LayoutGlyphAndText(c, client, "", blGlyphLeft, -1, -1, false, 0);
  EXPECT_EQ(l.GlyphPos, Point(10 + 42, 20 + 15));
  l = g.LayoutGlyphAndText(c, client, "", blGlyphTop, -1, 4, false, 0);
  EXPECT_EQ(l.GlyphPos, Point(10 + 42, 20 + 20 - 5));  // spacing dropped without text
  l = g.LayoutGlyphAndText(c, client, "", blGlyphBottom, 3, -1, false, 0);
  EXPECT_EQ(l.GlyphPos, Point(10 + 42, 20 + 40 - 3 - 10));
  // With a caption, measured.
  const String cap = "Go";
  int tw = c->TextWidth(cap), th = c->TextHeight(cap);
  struct Case { TButtonLayout layout; int margin, spacing; TPoint glyph, text; } cases[] = {
      {blGlyphLeft, 5, 3, {15, 35}, {5 + 16 + 3, 20 - th / 2}},
      {blGlyphRight, 5, 3, {100 - 5 - 16, 15}, {100 - 5 - 16 - 3 - tw, 20 - th / 2}},
      {blGlyphTop, 2, 1, {50 - 8, 2}, {50 - tw / 2, 2 + 10 + 1}},
      {blGlyphBottom, 2, 1, {50 - 8, 40 - 2 - 10}, {50 - tw / 2, 40 - 2 - 10 - 1 - th}},
      {blGlyphLeft, -1, 4, {50 - (16 + 4 + tw) / 2, 15}, {50 - (16 + 4 + tw) / 2 + 20, 20 - th / 2}},
      {blGlyphLeft, -1, -1, {(100 - 16 - tw) / 3, 15}, {2 * ((100 - 16 - tw) / 3) + 16, 20 - th / 2}},
  };
  for (auto& k : cases) {
    l = g.LayoutGlyphAndText(c, client, cap, k.layout, k.margin, k.spacing, false, 0);
    TPoint glyph = k.glyph;
    if (k.layout == blGlyphLeft && k.margin == 5) glyph = Point(5, 15);
    EXPECT_EQ(l.GlyphPos, Point(glyph.X + 10, glyph.Y + 20)) << k.layout << " " << k.margin;
    EXPECT_EQ(l.TextBounds.TopLeft(), Point(k.text.X + 10, k.text.Y + 20)) << k.layout << " " << k.margin;
    EXPECT_EQ(l.TextBounds.Width(), tw);
  }
  // A caption wider than the room is cut with "..." unless it may wrap.
  l = g.LayoutGlyphAndText(c, Rect(0, 0, 60, 40), "A rather long caption", blGlyphLeft, 2, 2, false, 0);
  EXPECT_EQ(l.Caption.substr(l.Caption.size() - 3), "...");
  EXPECT_LE(c->TextWidth(l.Caption), 60 - 16 - 4);
  g.WordWrap = true;
  l = g.LayoutGlyphAndText(c, Rect(0, 0, 60, 40), "A rather long caption", blGlyphLeft, 2, 2, false, 0);
  EXPECT_EQ(l.Caption, "A rather long caption");
}

TEST(ButtonGlyph, PopupMarker) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(12, 8);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 12, 8));
  DrawPopupMarker(b.Canvas(), 2, 3, bsUp);
  const char* rows[] = {"............", "............", "..#######...", "...#####....",
                        "....###.....", ".....#......", "............", "............"};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(x, y)), rows[y][x] == '#' ? ColorToRGB(clBtnText) : clWhite) << x << "," << y;
}

TEST_F(FormFixture, SpeedButtonClicksOnReleaseInsideOnly) {
  TQxSpeedButton* b = Button();
  EXPECT_EQ(b->Width(), 25);
  EXPECT_EQ(b->Layout(), blGlyphTop);
  Press(b, 5, 5);
  EXPECT_EQ(b->State(), bsDown);
  Move(b, 40, 5);
  EXPECT_EQ(b->State(), bsUp);
  Move(b, 5, 5);
  EXPECT_EQ(b->State(), bsDown);
  Release(b, 5, 25);  // y = client height lies outside
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b->State(), bsUp);
  Tap(b);
  EXPECT_EQ(clicks.size(), 1u);
  // A double click is two presses, each clicking; OnDblClick fires only on a latched button.
  int dbl = 0;
  b->OnDblClick = [&](TObject*) { ++dbl; };
  Tap(b);
  b->Perform(WM_LBUTTONDBLCLK, 1, At(5, 5));
  Release(b, 5, 5);
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_EQ(dbl, 0);
  // Clicking writes the button's modal result into the form, 0 as well.
  form->SetModalResult(mrCancel);
  Tap(b);
  EXPECT_EQ(form->ModalResult(), mrNone);
  b->ModalResult = mrOk;
  Tap(b);
  EXPECT_EQ(form->ModalResult(), mrOk);
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), -1);
  b->SetEnabled(false);
  Tap(b);
  EXPECT_EQ(clicks.size(), 5u);
}

TEST_F(FormFixture, SpeedButtonGroups) {
  TQxSpeedButton* solo = Button(0);
  solo->SetDown(true);
  EXPECT_FALSE(solo->Down());
  TQxSpeedButton *a = Button(1), *b = Button(1), *other = Button(2);
  a->SetDown(true);
  EXPECT_EQ(a->State(), bsExclusive);
  other->SetDown(true);
  b->SetAllowAllUp(false);
  Tap(a);  // latched, all-up off: stays down
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(clicks.back(), a);
  a->SetDown(false);
  EXPECT_TRUE(a->Down());
  Tap(b);  // latching b releases a
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(other->Down());
  // AllowAllUp travels to the group with the next notification.
  b->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp());
  EXPECT_FALSE(other->AllowAllUp());
  Tap(b);
  EXPECT_FALSE(b->Down());
  // A latched button also fires OnDblClick.
  int dbl = 0;
  a->OnDblClick = [&](TObject*) { ++dbl; };
  a->SetDown(true);
  a->Perform(WM_LBUTTONDBLCLK, 1, At(5, 5));
  EXPECT_EQ(dbl, 1);
}

TEST_F(FormFixture, SpeedButtonRepeatsWhileHeld) {
  TQxSpeedButton* b = Button();
  b->SetAllowTimer(true);
  b->InitPause = 400;
  b->RepeatInterval = 10;
  auto pump = [](int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  Press(b, 5, 5);
  pump(40);
  EXPECT_TRUE(clicks.empty());  // not before the first pause
  pump(700);
  size_t held = clicks.size();
  EXPECT_GE(held, 3u);
  Move(b, 50, 5);  // off the button: no repeats
  pump(40);
  size_t off = clicks.size();
  pump(40);
  EXPECT_EQ(clicks.size(), off);
  Release(b, 50, 5);
  pump(40);
  EXPECT_EQ(clicks.size(), off);
  b->SetAllowTimer(false);
  EXPECT_EQ(b->RepeatTimer(), nullptr);
}

TEST_F(FormFixture, SpeedButtonDropDownMenuOpensOnPressWithoutClicking) {
  TQxSpeedButton* b = Button();
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("One");
  item->SetName("mnuOne");
  menu->Items()->Add(item);
  int picked = 0;
  item->OnClick = [&](TObject*) { ++picked; };
  b->SetDropDownMenu(menu);
  EXPECT_EQ(b->DropDownPoint(), Point(-1, 25));
  menu->Alignment = paCenter;
  EXPECT_EQ(b->DropDownPoint(), Point(12, 25));
  b->MenuPosition = dmpRight;
  menu->Alignment = paLeft;
  EXPECT_EQ(b->DropDownPoint(), Point(25, -1));
  TUiScript ui;
  ui.AnswerPopup("One");
  Press(b, 5, 5);
  Release(b, 5, 5);
  EXPECT_EQ(picked, 1);
  EXPECT_TRUE(clicks.empty());
  // The press that closed the menu, queued on the button, does not press it again.
  Press(b, 5, 5);
  EXPECT_EQ(b->State(), bsUp);
  Release(b, 5, 5);
  // Once the queue has moved on, presses count again.
  ui.AnswerPopup("One");
  Press(b, 5, 5);
  Release(b, 5, 5);
  Application->ProcessMessages();
  b->SetDropDownMenu(nullptr);
  Tap(b);
  EXPECT_EQ(clicks.size(), 1u);
  b->SetDropDownMenu(menu);
  delete menu;
  EXPECT_EQ(b->DropDownMenu(), nullptr);
}

TEST_F(FormFixture, SpeedButtonPaintsFrameAndGlyph) {
  TQxSpeedButton* b = Button();
  b->SetBounds(0, 0, 30, 30);
  auto s = Strip(8, 8);
  s->Canvas()->Brush()->SetColor(clRed);
  s->Canvas()->FillRect(Rect(1, 1, 7, 7));
  b->SetGlyph(s.get());
  TBitmap out;
  out.SetPixelFormat(pf24bit);
  out.SetSize(30, 30);
  b->PaintControl(out.Canvas());
  TCanvas* c = out.Canvas();
  EXPECT_EQ(ColorToRGB(c->Pixels(0, 0)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ColorToRGB(c->Pixels(29, 29)), ColorToRGB(clWindowFrame));
  EXPECT_EQ(ColorToRGB(c->Pixels(28, 28)), ColorToRGB(clBtnShadow));
  // Inside the frames (3, 3, 27, 27) the glyph alone is centred: at 3 + 12 - 4 both ways.
  EXPECT_EQ(ColorToRGB(c->Pixels(11 + 1, 11 + 1)), clRed);
  EXPECT_EQ(ColorToRGB(c->Pixels(11, 11)), ColorToRGB(clBtnFace));  // transparent corner
  // Pressed: sunken frame, content one pixel right and down.
  Press(b, 5, 5);
  b->PaintControl(out.Canvas());
  EXPECT_EQ(ColorToRGB(c->Pixels(0, 0)), ColorToRGB(clWindowFrame));
  EXPECT_EQ(ColorToRGB(c->Pixels(12, 12)), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(c->Pixels(13, 13)), clRed);
  Release(b, 5, 5);
}
