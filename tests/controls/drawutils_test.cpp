#include <memory>
#include "controls/drawutils.h"

#include <gtest/gtest.h>

#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"

namespace {

std::unique_ptr<TBitmap> Filled(int w, int h, TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(c);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

}  // namespace

TEST(DrawUtils, StretchDrawTransparentLeavesOutOneColour) {
  // Source: bottom-left pixel blue, the rest green.
  auto src = Filled(2, 2, clLime);
  src->Canvas()->SetPixels(0, 1, clBlue);
  struct Case {
    TColor transparent;
    TColor whereBlue;  // what the destination shows under the blue source pixel
  } cases[] = {{clDefault, clRed}, {clBlue, clRed}, {clNone, clBlue}, {clLime, clBlue}};
  for (const auto& c : cases) {
    auto dst = Filled(4, 4, clRed);
    // Sizes of 0 mean the bitmap's own size.
    StretchDrawTransparent(dst->Canvas(), src.get(), c.transparent, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(1, 2)), c.whereBlue) << c.transparent;
    EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(2, 1)), c.transparent == clLime ? clRed : clLime);
    EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(0, 0)), clRed);
  }
  // Stretched by two from a source rectangle.
  auto dst = Filled(4, 4, clRed);
  StretchDrawRectTransparent(dst->Canvas(), 0, 0, 4, 4, Rect(0, 1, 2, 2), src.get(), clNone);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(1, 3)), clBlue);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(3, 0)), clLime);
}

TEST(DrawUtils, NotImplementedShowsItsNoticeAndAborts) {
  TUiScript ui;
  EXPECT_THROW(ShowNotImplemented(), EAbort);
  ASSERT_EQ(ui.Shown().size(), 1u);
  EXPECT_EQ(ui.Shown()[0].Text, "Function not yet implemented");
  EXPECT_EQ(ui.Shown()[0].Type, mtInformation);
  EXPECT_EQ(ui.Shown()[0].Buttons, TMsgDlgButtons{mbOK});
}

TEST(DrawUtils, StringAndMemoryHelpers) {
  struct { const char* text; const char* search; const char* repl; const char* out; } replace[] = {
      {"aaa", "aa", "b", "ba"}, {"abc", "", "x", "abc"}, {"aXbX", "X", "", "ab"}, {"Aa", "a", "b", "Ab"},
      {"ab", "ab", "abab", "abab"}};
  for (auto& c : replace) EXPECT_EQ(ReplaceAllText(c.text, c.search, c.repl), c.out) << c.text;
  EXPECT_TRUE(AllCharsIn("", "abc"));
  EXPECT_TRUE(AllCharsIn("cab", "abc"));
  EXPECT_FALSE(AllCharsIn("abd", "abc"));
  EXPECT_TRUE(AllCharsIn("\xC3\xA9\xC3\xA9", "\xC3\xA9"));  // characters, not bytes
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('x', -3), "");
  EXPECT_EQ(RepeatChar(U'\u00E9', 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(Max(-2, 3), 3);
  EXPECT_EQ(Min(-2, 3), -2);
  EXPECT_EQ(AllocZeroedBlock(0), nullptr);
  void* p = AllocZeroedBlock(9);
  ASSERT_NE(p, nullptr);
  const char zeros[9] = {};
  EXPECT_TRUE(SameBytes(p, zeros, 9));
  CopyBytes(p, "abcdefgh", 8);
  CopyBytes(OffsetPointer(p, 1), p, 8);  // overlapping
  EXPECT_TRUE(SameBytes(p, "aabcdefgh", 9));
  EXPECT_FALSE(SameBytes(p, "aabcdefgX", 9));
  FreeBlock(p);
  EXPECT_EQ(p, nullptr);
}

TEST(DrawUtils, FitTextWithEllipsis) {
  TBitmap b;
  b.SetSize(10, 10);
  TCanvas* c = b.Canvas();
  const String text = "Quillmere Creator";
  EXPECT_EQ(FitTextWithEllipsis(text, c, c->TextWidth(text)), text);
  // The first shortening drops two characters.
  EXPECT_EQ(FitTextWithEllipsis(text, c, c->TextWidth(text) - 1), "Quillmere Creat...");
  EXPECT_EQ(FitTextWithEllipsis(text, c, 0), "...");
  String fitted = FitTextWithEllipsis(text, c, 60);
  EXPECT_LE(c->TextWidth(fitted), 60);
  EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
}

TEST(DrawUtils, DisabledBitmapIsEmbossedOnTheButtonFace) {
  // Black pixels at (1, 1) and (2, 1) on magenta.
  auto src = Filled(4, 3, clFuchsia);
  src->Canvas()->SetPixels(1, 1, clBlack);
  src->Canvas()->SetPixels(2, 1, clBlack);
  std::unique_ptr<TBitmap> d(MakeDisabledBitmap(src.get(), clBlack));
  ASSERT_EQ(d->Width(), 4);
  ASSERT_EQ(d->Height(), 3);
  TColor face = ColorToRGB(clBtnFace), hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
  TColor expected[3][4] = {{face, face, face, face}, {face, sh, sh, face}, {face, face, hi, hi}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ColorToRGB(d->Canvas()->Pixels(x, y)), expected[y][x]) << x << "," << y;
  std::unique_ptr<TBitmap> plain(MakeDisabledBitmapEx(src.get(), clBlack, clWhite, clRed, clBlue, false));
  EXPECT_EQ(ColorToRGB(plain->Canvas()->Pixels(3, 2)), clWhite);  // no highlight
  EXPECT_EQ(ColorToRGB(plain->Canvas()->Pixels(2, 1)), clBlue);
}

TEST(DrawUtils, ImageListDrawsThroughItsMask) {
  auto pic = Filled(3, 2, clFuchsia);
  pic->Canvas()->SetPixels(0, 0, clBlue);
  pic->Canvas()->SetPixels(2, 1, clLime);
  TQxImageList list(3, 2);
  int i = list.AddMasked(pic.get(), clFuchsia);
  EXPECT_TRUE(list.MaskAt(i, 0, 0));
  EXPECT_FALSE(list.MaskAt(i, 1, 0));
  auto dst = Filled(5, 4, clRed);
  list.Draw(dst->Canvas(), 1, 1, i);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(1, 1)), clBlue);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(2, 1)), clRed);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(3, 2)), clLime);
  // Greyed: shadow where the mask is set, highlight one pixel right and down.
  auto grey = Filled(5, 4, clRed);
  DrawImageDisabled(&list, grey->Canvas(), 0, 0, i, clWhite, clBlack, true);
  EXPECT_EQ(ColorToRGB(grey->Canvas()->Pixels(0, 0)), clBlack);
  EXPECT_EQ(ColorToRGB(grey->Canvas()->Pixels(1, 1)), clWhite);
  EXPECT_EQ(ColorToRGB(grey->Canvas()->Pixels(1, 0)), clRed);
}

TEST(DrawUtils, DiscardMessageTakesOneQueuedMessageAndNeverAQuit) {
  auto target = std::make_unique<TComponent>(nullptr);
  PostMessage(target.get(), WM_USER + 1);
  PostMessage(target.get(), WM_USER + 1);
  PostMessage(target.get(), 18);
  EXPECT_TRUE(DiscardMessage(target.get(), WM_USER + 1));
  EXPECT_FALSE(DiscardMessage(target.get(), WM_USER + 2));
  EXPECT_FALSE(DiscardMessage(target.get(), 18));
  EXPECT_TRUE(DiscardMessage(target.get(), WM_USER + 1));
  EXPECT_FALSE(DiscardMessage(target.get(), WM_USER + 1));
  DiscardMessages(target.get());
}

TEST(DrawUtils, EveryBitmapDrawsThroughAReplacement) {
  auto src = Filled(2, 2, clBlue);
  auto dst = Filled(4, 4, clRed);
  int calls = 0, lockedWhileDrawn = 0;
  TBitmapDrawProc before = ReplaceBitmapDraw([&](TBitmap* b, TCanvas*, const TRect&, const std::function<void()>& draw) {
    ++calls;
    b->Canvas()->Lock();
    lockedWhileDrawn += b->Canvas()->LockCount() > 0;
    draw();
    b->Canvas()->Unlock();
  });
  dst->Canvas()->Draw(0, 0, src.get());
  dst->Canvas()->StretchDraw(Rect(2, 2, 4, 4), src.get());
  TBitmapDrawProc mine = ReplaceBitmapDraw(before);
  EXPECT_TRUE(bool(mine));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(lockedWhileDrawn, 2);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(1, 1)), clBlue);
  EXPECT_EQ(ColorToRGB(dst->Canvas()->Pixels(3, 3)), clBlue);
  dst->Canvas()->Draw(0, 0, src.get());  // the default again
  EXPECT_EQ(calls, 2);
}

TEST(DrawUtils, HandCursorsAreRegistered) {
  EXPECT_TRUE(ScreenCursorRegistered(crQxHand));
  EXPECT_TRUE(ScreenCursorRegistered(crQxDrag));
  auto p = std::make_unique<TPanel>(nullptr);
  p->SetCursor(crQxHand);  // shown through the registered picture
  p->SetCursor(crQxDrag);
  EXPECT_EQ(p->Cursor(), crQxDrag);
}
