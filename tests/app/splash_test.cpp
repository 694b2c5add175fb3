#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "app/frmsplash.h"
#include "platform/forms/forms.h"

namespace {

// The frames a GIF viewer shows, worked out pixel by pixel from the disposal rules: the
// screen starts as frame 0's transparent colour (or the window colour), each frame is drawn
// without its transparent pixels, and before the next one its area is left (0, 1), cleared to
// that background (2) or put back as it was (3).
std::vector<std::vector<TColor>> ViewerFrames(TGIFImage* gif) {
  int w = gif->ScreenWidth(), h = gif->ScreenHeight();
  TColor key0 = gif->Frames(0)->TransparentColor();
  TColor bg = key0 != clNone ? key0 : ColorToRGB(clWindow);
  std::vector<TColor> screen(size_t(w * h), bg), saved;
  std::vector<std::vector<TColor>> out;
  for (int i = 0; i < gif->Count(); ++i) {
    TGIFFrame* f = gif->Frames(i);
    TBitmap* b = f->Bitmap();
    TPoint o = f->Origin();
    if (f->DisposalMethod() == 3) saved = screen;
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) {
        TColor c = b->Canvas()->Pixels(x, y);
        if (c != f->TransparentColor() && o.X + x < w && o.Y + y < h) screen[size_t((o.Y + y) * w + o.X + x)] = c;
      }
    out.push_back(screen);
    if (f->DisposalMethod() == 2)
      for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
          if (o.X + x < w && o.Y + y < h) screen[size_t((o.Y + y) * w + o.X + x)] = bg;
    if (f->DisposalMethod() == 3) screen = saved;
  }
  return out;
}

TEST(SplashWindow, ItsAnimatorComposesOnTheTimerThreadFramesThatMatchTheViewersOnes) {
  auto* splash = static_cast<TfrmSplashscreen*>(CreateInstance(TfrmSplashscreen::StaticClass(), nullptr));
  TQxGIFAnimator* a = splash->QxGIFAnimator1;
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Animate());
  EXPECT_TRUE(a->AsyncDrawing());
  EXPECT_TRUE(a->Timer()->Threaded());
  EXPECT_FALSE(a->Timer()->SyncEvent());
  EXPECT_EQ(a->Width(), 32);
  EXPECT_EQ(a->Height(), 32);
  TGIFImage* gif = a->Image();
  ASSERT_EQ(gif->Count(), 12);
  for (int i = 0; i < gif->Count(); ++i) {
    EXPECT_EQ(gif->Frames(i)->DelayTime(), 100);
    EXPECT_EQ(gif->Frames(i)->DisposalMethod(), 1);
    EXPECT_NE(gif->Frames(i)->TransparentColor(), clNone);
  }
  std::vector<std::vector<TColor>> viewer = ViewerFrames(gif);
  EXPECT_NE(viewer[0], viewer[1]);  // the spinner turns

  // Each notification (on the UI thread) checks the frame the timer thread composed.
  std::vector<int> shown;
  int mismatches = 0;
  bool onUi = true;
  a->OnFrameChanged = [&](TObject*) {
    onUi = onUi && IsMainThread();
    a->Lock();
    int n = a->FrameIndex();
    TColor key;
    TBitmap* b = a->ComposeFrame(n, key);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (b->Canvas()->Pixels(x, y) != viewer[size_t(n)][size_t(y * 32 + x)]) ++mismatches;
    a->Unlock();
    shown.push_back(n);
  };
  splash->Show();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::set<int> distinct;
  while (distinct.size() < 12 && std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    distinct.insert(shown.begin(), shown.end());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(distinct.size(), 12u);
  EXPECT_TRUE(onUi);
  EXPECT_EQ(mismatches, 0);

  // What the window shows: the composed frame, the form behind it where the frame is transparent.
  a->Lock();
  int n = a->FrameIndex();
  TColor key;
  a->ComposeFrame(n, key);
  TBitmap out;
  out.SetPixelFormat(pf24bit);
  out.SetSize(32, 32);
  a->PaintControl(out.Canvas());
  a->Unlock();
  int opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      TColor want = viewer[size_t(n)][size_t(y * 32 + x)];
      if (want == key) continue;
      ++opaque;
      EXPECT_EQ(out.Canvas()->Pixels(x, y), want) << x << "," << y;
    }
  EXPECT_GT(opaque, 0);
  splash->Free();
}

}  // namespace
