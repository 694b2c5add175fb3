#include "controls/qxanimator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/streaming.h"
#include "platform/forms/forms.h"

namespace {

// One-letter colours of the composition table.
constexpr TColor K = clFuchsia;  // the transparent key
TColor ColorOf(char ch) {
  switch (ch) {
    case 'R': return clRed;
    case 'G': return clLime;
    case 'B': return clBlue;
    case 'Y': return clYellow;
    case 'K': return K;
    default: return ColorToRGB(clWindow);  // 'W'
  }
}

struct FrameSpec {
  const char* pixels;  // one row
  int left;
  int disposal;
  bool transparent;  // K is the frame's transparent colour
  uint16_t delay = 100;
};

// A GIF whose frames are one-row bitmaps; its own current frame is frame 0, as after reading.
void BuildGIF(TGIFImage& gif, const std::vector<FrameSpec>& frames, TColor background = clNone) {
  for (const FrameSpec& f : frames) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    int w = int(strlen(f.pixels));
    b.SetSize(w, 1);
    for (int x = 0; x < w; ++x) b.Canvas()->SetPixels(x, 0, ColorOf(f.pixels[x]));
    TGIFFrame* fr = gif.Frames(gif.AddFrame(&b));
    fr->SetOrigin({f.left, 0});
    fr->SetDisposalMethod(uint8_t(f.disposal));
    fr->SetTransparentColor(f.transparent ? K : clNone);
    fr->SetDelayTime(f.delay);
  }
  gif.RecomputeScreenSize();
  gif.SetBackgroundColor(background);
  gif.SetCurrentIndex(0);
}

String Letters(TBitmap* b) {
  String s;
  for (int x = 0; x < b->Width(); ++x) {
    TColor c = b->Canvas()->Pixels(x, 0);
    char ch = '?';
    for (char l : String("RGBYKW"))
      if (ColorOf(l) == c) ch = l;
    s += ch;
  }
  return s;
}

String Compose(TQxGIFAnimator& a, int n, TColor* transparent = nullptr) {
  TColor tc = clNone;
  a.Lock();
  String s = Letters(a.ComposeFrame(n, tc));
  a.Unlock();
  if (transparent) *transparent = tc;
  return s;
}

struct CompositionCase {
  const char* name;
  std::vector<FrameSpec> frames;
  TColor background;
  std::vector<const char*> expected;  // per frame, worked out by hand
  TColor transparent;                 // of the composed bitmaps
};

TEST(QxGIFAnimator, ComposesFramesByTheDisposalRulesInSequenceAndAfterAJump) {
  const std::vector<CompositionCase> cases = {
      {"leave, transparent: background is frame 0's key",
       {{"RKKR", 0, 1, true}, {"GG", 1, 1, true}, {"KB", 2, 1, true}},
       clNone,
       {"RKKR", "RGGR", "RGGB"},
       K},
      {"restore background clears the frame's area to the window colour",
       {{"RRRR", 0, 1, false}, {"GG", 1, 2, false}, {"B", 0, 1, false}, {"Y", 3, 1, false}},
       clNone,
       {"RRRR", "RGGR", "BWWR", "BWWY"},
       clNone},
      {"restore previous leaves what was there before the frame",
       {{"RRRR", 0, 1, false}, {"GG", 1, 3, false}, {"B", 3, 1, false}, {"Y", 0, 1, false}},
       clNone,
       {"RRRR", "RGGR", "RRRB", "YRRB"},
       clNone},
      {"a covering frame restored to background starts afresh",
       {{"RRRR", 0, 0, false}, {"GKKG", 0, 2, true}, {"B", 1, 1, false}},
       clNone,
       {"RRRR", "GRRG", "WBWW"},
       clNone},
      {"the image's background colour, since the image is transparent",
       {{"RR", 0, 2, false}, {"KG", 2, 1, true}, {"B", 1, 1, false}},
       clYellow,
       {"RRYY", "YYYG", "YBYG"},
       clNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFImage gif;
    BuildGIF(gif, c.frames, c.background);
    auto seq = std::make_unique<TQxGIFAnimator>(nullptr);
    seq->SetImage(&gif);
    for (size_t n = 0; n < c.expected.size(); ++n) {
      TColor tc;
      EXPECT_EQ(Compose(*seq, int(n), &tc), c.expected[n]) << "in sequence, frame " << n;
      EXPECT_EQ(tc, c.transparent);
    }
    // A jump composes from scratch and must agree with the incremental path.
    for (size_t n = c.expected.size(); n-- > 0;) {
      auto jump = std::make_unique<TQxGIFAnimator>(nullptr);
      jump->SetImage(&gif);
      EXPECT_EQ(Compose(*jump, int(n)), c.expected[n]) << "after a jump, frame " << n;
    }
    EXPECT_EQ(Compose(*seq, 99), c.expected.back()) << "an index past the end shows the last frame";
  }
}

// A form with the animator on it, shown, so that ticks are taken.
struct Shown {
  Shown() {
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 120, 120);
    form->SetColor(clGreen);
    a = new TQxGIFAnimator(form);
    a->SetParent(form);
    form->Show();
  }
  ~Shown() { form->Free(); }
  TForm* form;
  TQxGIFAnimator* a;
};

std::vector<FrameSpec> FourFrames(std::vector<uint16_t> delays = {100, 100, 100, 100}) {
  return {{"R", 0, 1, false, delays[0]}, {"G", 0, 1, false, delays[1]}, {"B", 0, 1, false, delays[2]},
          {"Y", 0, 1, false, delays[3]}};
}

TEST(QxGIFAnimator, FrameDelaysAreClampedAndTheTimerFollowsThemOnAnInjectedClock) {
  Shown s;
  TGIFImage gif;
  BuildGIF(gif, FourFrames({100, 20, 0, 60000}));
  s.a->SetImage(&gif);
  const int expectDelay[] = {100, 50, 50, 10000};
  for (int i = 0; i < 4; ++i) {
    s.a->SetFrameIndex(i);
    EXPECT_EQ(s.a->FrameDelay(), expectDelay[i]) << i;
  }
  // The clock is the test's: each tick comes when the timer's interval has passed.
  s.a->SetFrameIndex(0);
  struct Step {
    unsigned at;
    int frame;
  };
  std::vector<Step> seen;
  unsigned now = 0;
  for (int i = 0; i < 6; ++i) {
    now += s.a->Timer()->Interval();
    s.a->TimerTick(s.a->Timer());
    seen.push_back({now, s.a->FrameIndex()});
  }
  const std::vector<std::pair<unsigned, int>> expected = {{100, 1}, {150, 2}, {200, 3}, {10200, 0}, {10300, 1}, {10350, 2}};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].at, expected[i].first) << i;
    EXPECT_EQ(seen[i].frame, expected[i].second) << i;
  }

  // One frame: no delay, the timer stands still and a tick does nothing.
  TGIFImage one;
  BuildGIF(one, {{"R", 0, 1, false, 500}});
  s.a->SetImage(&one);
  EXPECT_EQ(s.a->FrameDelay(), 0);
  EXPECT_EQ(s.a->Timer()->Interval(), 0u);
  s.a->TimerTick(s.a->Timer());
  EXPECT_EQ(s.a->FrameIndex(), 0);
}

TEST(QxGIFAnimator, WithoutLoopItStopsBackAtFrameZeroAndGuardsItsFrameIndex) {
  Shown s;
  TGIFImage gif;
  BuildGIF(gif, FourFrames());
  s.a->SetImage(&gif);
  std::vector<int> frames;
  int starts = 0, stops = 0;
  s.a->OnFrameChanged = [&](TObject*) { frames.push_back(s.a->FrameIndex()); };
  s.a->OnStart = [&](TObject*) { ++starts; };
  s.a->OnStop = [&](TObject*) { ++stops; };

  // Out of range or unchanged: ignored, nothing fired.
  for (int bad : {-1, 4, 0}) s.a->SetFrameIndex(bad);
  EXPECT_EQ(s.a->FrameIndex(), 0);
  EXPECT_TRUE(frames.empty());

  s.a->SetLoop(false);
  s.a->SetAnimate(true);
  EXPECT_TRUE(s.a->Timer()->Enabled());
  for (int i = 0; i < 4; ++i) s.a->TimerTick(s.a->Timer());
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_FALSE(s.a->Animate());
  EXPECT_FALSE(s.a->Timer()->Enabled());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(Compose(*s.a, s.a->FrameIndex()), "R");

  // With Loop it goes round for ever.
  s.a->SetLoop(true);
  s.a->SetAnimate(true);
  for (int i = 0; i < 9; ++i) s.a->TimerTick(s.a->Timer());
  EXPECT_EQ(s.a->FrameIndex(), 1);
  EXPECT_TRUE(s.a->Animate());
  s.a->SetAnimate(false);
  EXPECT_EQ(stops, 2);
}

TEST(QxGIFAnimator, AutoSizeTakesTheScreenSizeUnlessTheAlignmentFixesASide) {
  TGIFImage gif;
  BuildGIF(gif, {{"RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", 0, 1, false}});
  struct Case {
    TAlign align;
    int width, height;
  };
  for (Case c : {Case{alNone, 32, 1}, Case{alTop, 120, 1}, Case{alLeft, 32, 120}, Case{alClient, 120, 120}}) {
    Shown s;
    s.form->SetClientWidth(120);
    s.form->SetClientHeight(120);
    s.a->SetAlign(c.align);
    EXPECT_EQ(s.a->Width() == 105 || c.align != alNone, true);
    s.a->SetImage(&gif);
    EXPECT_EQ(s.a->Width(), c.width) << int(c.align);
    EXPECT_EQ(s.a->Height(), c.height) << int(c.align);
  }
  auto fixed = std::make_unique<TQxGIFAnimator>(nullptr);
  fixed->SetAutoSize(false);
  fixed->SetImage(&gif);
  EXPECT_EQ(fixed->Width(), 105);
}

TEST(QxGIFAnimator, PaintsTheComposedFrameCentredStretchedOrOverItsParent) {
  Shown s;
  TGIFImage gif;
  BuildGIF(gif, {{"RKKR", 0, 1, true}, {"GG", 1, 1, true}});
  s.a->SetAutoSize(false);
  s.a->SetBounds(0, 0, 8, 1);
  s.a->SetImage(&gif);
  s.a->SetFrameIndex(1);
  auto paint = [&] {
    TBitmap out;
    out.SetPixelFormat(pf24bit);
    out.SetSize(8, 1);
    s.a->PaintControl(out.Canvas());
    String r;
    for (int x = 0; x < 8; ++x) {
      TColor c = out.Canvas()->Pixels(x, 0);
      r += c == clGreen ? '.' : c == clRed ? 'R' : c == clLime ? 'G' : '?';
    }
    return r;
  };
  // The key shows the form behind; the rest of the control too, the image being transparent.
  EXPECT_EQ(paint(), "RGGR....");
  s.a->SetCenter(true);
  EXPECT_EQ(paint(), "..RGGR..");
  s.a->SetStretch(true);
  EXPECT_EQ(paint(), "RRGGGGRR");
  s.a->SetTransparent(false);
  s.a->SetStretch(false);
  s.a->SetCenter(false);
  TGIFImage opaque;
  BuildGIF(opaque, {{"RKKR", 0, 1, false}});
  s.a->SetImage(&opaque);
  String p = paint();
  EXPECT_EQ(p.substr(0, 4), "R??R");  // the key is an ordinary colour now
}

TEST(QxGIFAnimator, StoredLayoutsKeepTheImageAndSettings) {
  TGIFImage gif;
  BuildGIF(gif, FourFrames({20, 30, 40, 50}));
  gif.EncodeAllFrames();
  auto a = std::make_unique<TQxGIFAnimator>(nullptr);
  a->SetImage(&gif);
  a->SetLoop(false);
  a->SetCenter(true);
  a->SetAsyncDrawing(true);
  auto copy = std::make_unique<TQxGIFAnimator>(nullptr);
  TextToComponent(ComponentToText(a.get()), copy.get());
  ASSERT_EQ(copy->Image()->Count(), 4);
  EXPECT_EQ(copy->Image()->Frames(1)->DelayTime(), 30);
  EXPECT_FALSE(copy->Loop());
  EXPECT_TRUE(copy->Center());
  EXPECT_TRUE(copy->AsyncDrawing());
  EXPECT_FALSE(copy->Timer()->SyncEvent());
  EXPECT_TRUE(copy->ParentColor());
}

// Runs the event loop until done() or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(QxGIFAnimator, AsyncTicksComposeOnTheTimerThreadAndNotifyOnTheUiThread) {
  Shown s;
  TGIFImage gif;
  BuildGIF(gif, FourFrames({50, 50, 50, 50}));
  s.a->SetImage(&gif);
  s.a->SetAsyncDrawing(true);
  std::vector<int> frames;
  bool allOnUi = true;
  s.a->OnFrameChanged = [&](TObject*) {
    allOnUi = allOnUi && IsMainThread();
    frames.push_back(s.a->FrameIndex());
  };
  s.a->SetLoop(false);
  s.a->SetAnimate(true);
  // Painting meanwhile on the UI thread must never wait for the ticks.
  ASSERT_TRUE(PumpUntil([&] {
    s.a->Repaint();
    return !s.a->Animate();
  }));
  EXPECT_TRUE(allOnUi);
  ASSERT_GE(frames.size(), 1u);
  EXPECT_EQ(frames.back(), 0);
  EXPECT_EQ(Compose(*s.a, s.a->FrameIndex()), "R");
}

// The UI thread replaces the image while the timer thread steps through it; the ticks read the
// frames only under the lock (the sanitizers' thread build checks the reads themselves).
TEST(QxGIFAnimator, AsyncTicksFollowAnImageReplacedMeanwhileAndStopWhileHidden) {
  Shown s;
  TGIFImage four, two;
  BuildGIF(four, FourFrames({50, 50, 50, 50}));
  BuildGIF(two, {{"R", 0, 1, false, 50}, {"G", 0, 1, false, 50}});
  s.a->SetImage(&four);
  s.a->SetAsyncDrawing(true);
  int changes = 0;
  s.a->OnFrameChanged = [&](TObject*) {
    ++changes;
    EXPECT_LT(s.a->FrameIndex(), s.a->Image()->Count());
  };
  s.a->SetAnimate(true);
  for (int round = 0; round < 6; ++round) {
    s.a->SetImage(round % 2 ? &four : &two);
    int seen = changes;
    ASSERT_TRUE(PumpUntil([&] { return changes > seen; }));
  }
  // Hidden, it does not step on.
  s.a->SetVisible(false);
  PumpUntil([] { return false; }, 150);
  int frame = s.a->FrameIndex();
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(s.a->FrameIndex(), frame);
  s.a->SetAnimate(false);
}

}  // namespace
