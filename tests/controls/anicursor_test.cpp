#include "controls/anicursor.h"

#include <gtest/gtest.h>

#include "controls/gif.h"
#include "platform/core/streaming.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/testdriver.h"
#include "tests/controls/anicursor_util.h"

namespace {

using namespace anitest;

TEST(IconClipboard, AnIconGoesThroughTheClipboardUnderItsOwnFormat) {
  EXPECT_EQ(TPicture::ClipboardFormatOf(TIcon::StaticClass()), CF_QXICON());
  EXPECT_EQ(GetClipboardFormatName(CF_QXICON()), "Quillmere Icon");
  auto icon = LoadIcon(IconResource(1, 8, 6, 0x0000FF, 0, 0, 32));
  Clipboard()->Assign(icon.get());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_QXICON()));
  TPicture pic;
  Clipboard()->AssignTo(&pic);
  ASSERT_TRUE(DynamicAs<TIcon>(pic.Graphic()));
  EXPECT_EQ(pic.Width(), 8);
  EXPECT_EQ(pic.Height(), 6);
  EXPECT_EQ(IconBytes(static_cast<TIcon*>(pic.Graphic())), IconBytes(icon.get()));
}

TEST(IconList, EditsNotifyOnceAndStreamAsTheIconsProperty) {
  auto red = LoadIcon(IconResource(1, 4, 4, 0x0000FF, 0, 0, 32));
  auto blue = LoadIcon(IconResource(1, 8, 8, 0xFF0000, 0, 0, 32));
  TIconList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(list.Add(red.get()), 0);
  EXPECT_EQ(list.Add(blue.get()), 1);
  EXPECT_EQ(changes, 2);
  EXPECT_NE(list.Get(0), red.get());  // a copy
  list.Exchange(0, 1);
  EXPECT_EQ(list.Get(0)->Width(), 8);
  list.Move(0, 1);
  EXPECT_EQ(list.Get(0)->Width(), 4);
  list.Put(2, blue.get());  // at Count: appended
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(list.Get(2)), 2);
  EXPECT_EQ(list.IndexOf(red.get()), -1);
  list.Put(1, nullptr);  // an empty icon
  EXPECT_TRUE(list.Get(1)->Empty());
  changes = 0;
  list.Get(0)->Assign(blue.get());  // an icon's own change reaches the list
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(list.Get(3), EListError);

  // The stream layout: count, then length and icon file per icon, 0 for the empty one.
  TMemoryStream ms;
  list.SaveToStream(ms);
  String b = ms.Bytes();
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ(Le32(b, 0), 3u);
  uint32_t first = Le32(b, 4);
  EXPECT_EQ(first, IconBytes(blue.get()).size());
  EXPECT_EQ(Le32(b, 8 + first), 0u);

  TIconList back;
  changes = 0;
  back.OnChange = [&](TObject*) { ++changes; };
  ms.SetPosition(0);
  back.LoadFromStream(ms);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(IconBytes(back.Get(0)), IconBytes(blue.get()));
  EXPECT_EQ(back.Get(1), nullptr);
  EXPECT_EQ(back.Get(2)->Width(), 8);

  // Assign copies every icon; clearing inside one update notifies once.
  TIconList copy;
  copy.Assign(&back);
  EXPECT_EQ(copy.Count(), 3);
  changes = 0;
  back.Clear();
  EXPECT_EQ(changes, 1);

  // A damaged icon refuses the whole load and frees what it made.
  String bad = b;
  bad[8] = 'X';
  TMemoryStream badStream(bad);
  EXPECT_THROW(back.LoadFromStream(badStream), Exception);
  EXPECT_EQ(back.Count(), 0);
  String cut = b.substr(0, 12);
  TMemoryStream cutStream(cut);
  EXPECT_THROW(back.LoadFromStream(cutStream), EReadError);
}

TEST(AnimatedCursor, ReadsFramesRatesSequenceHotSpotsAndNames) {
  // Three steps over two cursor images: the sequence shows image 1, 0, 1.
  AniBuilder a;
  a.Header(2, 3, 6);
  a.Rates({4, 8, 12});
  a.Sequence({1, 0, 1});
  a.Frames({IconResource(2, 4, 4, 0x0000FF, 1, 2, 32), IconResource(2, 4, 4, 0x00FF00, 3, 1, 32)});
  a.Info(String(300, 'T'), "An author");
  TAnimatedCursorImage cur;
  cur.LoadFromStream(*a.Stream());
  ASSERT_EQ(cur.Count(), 3);
  EXPECT_EQ(cur.Header().Steps, 3u);
  EXPECT_EQ(cur.Title(), String(255, 'T'));
  EXPECT_EQ(cur.Author(), "An author");
  // One rate and one sequence entry per step.
  const uint32_t rates[] = {4, 8, 12};
  const int seq[] = {1, 0, 1};
  const TPoint hot[] = {{3, 1}, {1, 2}, {3, 1}};
  const TColor colour[] = {0x00FF00, 0x0000FF, 0x00FF00};
  for (int i = 0; i < 3; ++i) {
    TIconFrame* f = cur.Frames(i);
    EXPECT_EQ(f->Rate, rates[i]) << i;
    EXPECT_EQ(f->Sequence, seq[i]) << i;
    EXPECT_FALSE(f->IsIcon);
    EXPECT_EQ(f->HotSpot, hot[i]) << i;
    EXPECT_EQ(String(f->Tag.Id, 4), "icon");
    EXPECT_EQ(PixelOf(f->Icon()), colour[i]) << i;
  }

  // Icon resources: the hot spot is the centre; a missing "rate" leaves the default rate.
  AniBuilder b;
  b.Header(2, 2, 9);
  b.Frames({IconResource(1, 8, 6, 0x0000FF, 0, 0, 4), IconResource(1, 8, 6, 0xFF0000, 0, 0, 32)});
  cur.LoadFromStream(*b.Stream());
  ASSERT_EQ(cur.Count(), 2);
  EXPECT_TRUE(cur.Frames(0)->IsIcon);
  EXPECT_EQ(cur.Frames(0)->HotSpot, (TPoint{4, 3}));
  EXPECT_EQ(cur.Frames(1)->Rate, 9u);
  EXPECT_EQ(cur.OriginalColors(), 16);  // the 4-bit image

  // More icons than steps: the extra one becomes a frame of its own with the default rate.
  AniBuilder c;
  c.Header(1, 1, 5);
  c.Frames({IconResource(1, 4, 4, 0x0000FF, 0, 0, 32), IconResource(1, 4, 4, 0xFF0000, 0, 0, 32)});
  cur.LoadFromStream(*c.Stream());
  ASSERT_EQ(cur.Count(), 2);
  EXPECT_EQ(cur.Frames(1)->Sequence, -1);
  EXPECT_EQ(cur.Frames(1)->Rate, 5u);
}

TEST(AnimatedCursor, HandsItsFramesToAGIFAnIconListAnIconAndAStrip) {
  AniBuilder a;
  a.Header(2, 2, 6);
  a.Rates({6, 30});
  a.Frames({IconResource(2, 4, 4, 0x0000FF, 0, 0, 32), IconResource(2, 4, 4, 0x00FF00, 0, 0, 32)});
  TAnimatedCursorImage cur;
  cur.LoadFromStream(*a.Stream());

  TGIFImage gif;
  gif.Assign(&cur);
  ASSERT_EQ(gif.Count(), 2);
  EXPECT_EQ(gif.Frames(0)->DelayTime(), 100);  // 6 jiffies
  EXPECT_EQ(gif.Frames(1)->DelayTime(), 500);
  EXPECT_EQ(gif.BackgroundColor(), clWindow);

  TIconList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  list.Assign(&cur);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(changes, 1);

  TIcon icon;
  icon.Assign(&cur);
  EXPECT_EQ(PixelOf(&icon), 0x0000FF);

  TBitmap strip;
  strip.Assign(&cur);
  EXPECT_EQ(strip.Width(), 8);
  EXPECT_EQ(strip.Height(), 4);
  EXPECT_EQ(strip.Canvas()->Pixels(1, 1), 0x0000FF);
  EXPECT_EQ(strip.Canvas()->Pixels(5, 1), 0x00FF00);
  std::unique_ptr<TBitmap> tall(cur.MakeStrip(true, false, clWhite));
  EXPECT_EQ(tall->Width(), 4);
  EXPECT_EQ(tall->Height(), 8);

  TAnimatedCursorImage copy;
  copy.Assign(&cur);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Frames(1)->Rate, 30u);
  TMemoryStream out;
  TUiScript ui;
  EXPECT_THROW(cur.SaveToStream(out), EAbort);
  ASSERT_EQ(ui.Shown().size(), 1u);
  EXPECT_EQ(ui.Shown()[0].Text, "Function not yet implemented");
}

TEST(AnimatedCursor, HostileFilesAreRefusedWithAReadError) {
  auto good = [] {
    AniBuilder a;
    a.Header(1, 1, 6);
    a.Frames({IconResource(2, 4, 4, 0x0000FF, 0, 0, 32)});
    return a;
  };
  struct Case {
    const char* name;
    String bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"not RIFF", "RIFX\x10\0\0\0ACON"});
  cases.push_back({"not ACON", String("RIFF\x04\0\0\0WAVE", 12)});
  {
    AniBuilder a;
    a.Header(1, 0, 6);  // zero steps
    a.Frames({IconResource(2, 4, 4, 0x0000FF, 0, 0, 32)});
    cases.push_back({"zero steps", a.Bytes()});
  }
  {
    AniBuilder a;
    a.Header(1, 1, 6, /*flags*/ 0);  // raw frames, not icons
    a.Frames({IconResource(2, 4, 4, 0x0000FF, 0, 0, 32)});
    cases.push_back({"frames not icons", a.Bytes()});
  }
  {
    AniBuilder a;
    a.Header(1000000, 1000000, 6);  // counts beyond the data
    a.Frames({IconResource(2, 4, 4, 0x0000FF, 0, 0, 32)});
    cases.push_back({"counts beyond the data", a.Bytes()});
  }
  {
    AniBuilder a;
    a.Header(1, 1, 6);
    cases.push_back({"no frames", a.Bytes()});
  }
  {
    // The icon chunk claims more bytes than there are.
    String b = good().Bytes();
    cases.push_back({"truncated icon chunk", b.substr(0, b.size() - 20)});
  }
  {
    // A directory whose count runs past the chunk: the walk stops at its end and the icon
    // itself is refused.
    String res = IconResource(2, 4, 4, 0x0000FF, 0, 0, 32);
    res[4] = char(0xFF), res[5] = char(0xFF);
    AniBuilder a;
    a.Header(1, 1, 6);
    a.Frames({res});
    cases.push_back({"directory count beyond the chunk", a.Bytes()});
  }
  {
    String b = good().Bytes();
    cases.push_back({"truncated header", b.substr(0, 30)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAnimatedCursorImage cur;
    TMemoryStream ms(c.bytes);
    EXPECT_THROW(cur.LoadFromStream(ms), Exception);
    EXPECT_EQ(cur.Count(), 0);
  }
  // Every cut of a good file is refused cleanly or read whole.
  String whole = good().Bytes();
  for (size_t n = 0; n < whole.size(); ++n) {
    TAnimatedCursorImage cur;
    TMemoryStream ms(whole.substr(0, n));
    try {
      cur.LoadFromStream(ms);
      EXPECT_EQ(cur.Count(), 1) << n;
    } catch (const Exception&) {
      EXPECT_EQ(cur.Count(), 0) << n;
    }
  }
  TAnimatedCursorImage cur;
  TMemoryStream ms(whole);
  cur.LoadFromStream(ms);
  EXPECT_EQ(cur.Count(), 1);
}

}  // namespace
