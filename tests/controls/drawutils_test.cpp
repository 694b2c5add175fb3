#include "controls/drawutils.h"

#include <gtest/gtest.h>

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
