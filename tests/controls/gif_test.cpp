#include "controls/gif.h"

#include <gtest/gtest.h>

#include "platform/forms/clipbrd.h"
#include "platform/forms/testdriver.h"
#include "platform/graphics/metafile.h"
#include "tests/controls/giflib_util.h"

namespace {

// A 32-bit page-like bitmap: white paper, a coloured band, some gray text pixels.
std::unique_ptr<TBitmap> Page(int w, int h, int seed) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(b->ScanLine(y));
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + 4 * x;
      int v = 255;
      if (y < 4) p[0] = uint8_t(200 + seed), p[1] = 120, p[2] = uint8_t(10 * x % 256);
      else {
        if ((x * 7 + y * 3 + seed) % 11 == 0) v = (x * 37 + seed) % 256;
        p[0] = p[1] = p[2] = uint8_t(v);
      }
      p[3] = 0;
    }
  }
  return b;
}

TColor PixelOf(TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); }

uint32_t GiflibColor(const giflib::File& f, size_t frame, int x, int y) {
  const auto& fr = f.frames[frame];
  const auto& table = fr.colors.empty() ? f.colors : fr.colors;
  return table[fr.pixels[size_t(y * fr.width + x)]];
}

std::string Save(TGIFImage& g) {
  TMemoryStream ms;
  g.SaveToStream(ms);
  return ms.Bytes();
}

// The picture the page export builds.
std::unique_ptr<TGIFImage> Export(int pages) {
  auto g = std::make_unique<TGIFImage>();
  for (int i = 0; i < 5; ++i) g->Comment()->Add("comment line " + IntToStr(i + 1));
  g->SetBackgroundColor(clWhite);
  g->SetTransparent(false);
  g->SetLooping(true);
  g->SetRepeatCount(0);
  for (int i = 0; i < pages; ++i) {
    auto page = Page(31 + i, 17, i);
    int n = g->AddFrame(page.get());
    g->Frames(n)->SetDelayTime(5000);
  }
  return g;
}

}  // namespace

TEST(GifImage, PageExportRoundTripsThroughGiflibAndBack) {
  auto g = Export(3);
  std::string bytes = Save(*g);
  auto f = giflib::Decode(bytes);
  EXPECT_EQ(f.version, "89a");
  EXPECT_EQ(f.width, 33);
  EXPECT_EQ(f.height, 17);
  EXPECT_EQ(f.loopCount, 0);
  ASSERT_EQ(f.comments.size(), 1u);
  EXPECT_EQ(f.comments[0], "comment line 1comment line 2comment line 3comment line 4comment line 5");
  ASSERT_EQ(f.frames.size(), 3u);
  EXPECT_EQ(uint8_t(bytes[10]), 0xF7);
  EXPECT_EQ(f.colors[size_t(f.background)], 0xFFFFFFu) << "background is the first white entry";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.frames[i].delay, 500);
    EXPECT_EQ(f.frames[i].transparent, -1);
    EXPECT_EQ(f.frames[i].colors.size(), i ? 256u : 0u);
    auto page = Page(31 + int(i), 17, int(i));
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 31 + int(i); ++x)
        ASSERT_EQ(GiflibColor(f, i, x, y), uint32_t(PixelOf(page.get(), x, y))) << i << " " << x << "," << y;
  }

  TGIFImage back;
  TMemoryStream ms(bytes);
  back.LoadFromStream(ms);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_TRUE(back.Looping());
  EXPECT_EQ(back.RepeatCount(), 0);
  EXPECT_EQ(back.Comment()->Count(), 5);
  EXPECT_EQ(back.Comment()->Get(4), "comment line 5");
  EXPECT_EQ(back.BackgroundColor(), clWhite);
  EXPECT_EQ(back.Width(), 31);
  auto page = Page(33, 17, 2);
  TBitmap* frame = back.Frames(2)->Bitmap();
  EXPECT_EQ(back.Frames(2)->DelayTime(), 5000);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) ASSERT_EQ(PixelOf(frame, x, y), PixelOf(page.get(), x, y));
  EXPECT_EQ(Save(back), bytes) << "a read picture is written back unchanged";
}

TEST(GifImage, FramesEncodedAsTheyComeAndReleasedSaveTheSameFile) {
  // A long export keeps only compressed frames: encoding each one as it is added and freeing
  // its pixels writes the very file that encoding them all at the save writes.
  std::unique_ptr<TGIFImage> whole = Export(3);
  std::unique_ptr<TGIFImage> released = Export(0);
  for (int i = 0; i < 3; ++i) {
    auto page = Page(31 + i, 17, i);
    TGIFFrame* f = released->Frames(released->AddFrame(page.get()));
    f->SetDelayTime(5000);
    f->EncodeBitmap();
    f->ReleaseBitmap();
    EXPECT_FALSE(f->HasBitmap());
  }
  EXPECT_EQ(Save(*released), Save(*whole));
  EXPECT_EQ(PixelOf(released->Frames(2)->Bitmap(), 3, 1), PixelOf(whole->Frames(2)->Bitmap(), 3, 1));
}

TEST(GifImage, ReadsGiflibFilesAndDecodesTheFirstFrame) {
  std::vector<giflib::Frame> frames(2);
  for (auto& fr : frames) {
    fr.width = 9, fr.height = 5;
    for (int i = 0; i < 45; ++i) fr.pixels.push_back(uint8_t((i + fr.width) % 4));
  }
  frames[1].hasGcb = true, frames[1].transparent = 3, frames[1].delay = 7;
  std::string bytes = giflib::Encode({0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, 9, 5, frames, 2);
  TGIFImage g;
  TMemoryStream ms(bytes);
  g.LoadFromStream(ms);
  ASSERT_EQ(g.Count(), 2);
  EXPECT_TRUE(g.Frames(0)->HasBitmap()) << "the first frame is decoded on load";
  EXPECT_FALSE(g.Frames(1)->HasBitmap()) << "the others wait until asked";
  EXPECT_EQ(g.Frames(1)->TransparentColor(), TColor(0xFF0000));
  EXPECT_EQ(g.Frames(1)->DelayTime(), 70);
  EXPECT_EQ(g.RepeatCount(), 2);
  TBitmap extra;
  g.AddFrame(&extra);
  EXPECT_FALSE(g.Frames(1)->HasBitmap()) << "adding a frame does not decode the others";
  EXPECT_EQ(g.ScreenWidth(), 9);
  EXPECT_TRUE(g.Transparent());
  EXPECT_EQ(PixelOf(g.Frames(1)->Bitmap(), 1, 0), TColor(0x00FF00));  // index (1 + 9) % 4 = 2: green
}

TEST(GifImage, VersionRules) {
  TGIFImage g;
  EXPECT_EQ(g.Version(), gvNone);
  auto page = Page(5, 5, 0);
  g.AddFrame(page.get());
  EXPECT_EQ(g.Version(), gv87a);
  std::string bytes = Save(g);
  EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
  EXPECT_EQ(bytes.find('\x21'), std::string::npos) << "no extension at all";

  g.Frames(0)->SetDelayTime(0);
  EXPECT_EQ(g.Version(), gv87a);
  g.Frames(0)->SetDelayTime(10);
  EXPECT_EQ(g.Version(), gv89a);

  TGIFImage two;
  two.AddFrame(page.get());
  two.AddFrame(page.get());
  EXPECT_EQ(two.Version(), gv89a);

  TGIFImage commented;
  commented.AddFrame(page.get());
  commented.Comment()->Add("x");
  EXPECT_EQ(Save(commented).substr(0, 6), "GIF89a");
}

TEST(GifImage, PropertiesAndChangeEvents) {
  TGIFImage g;
  EXPECT_TRUE(g.Empty());
  EXPECT_EQ(g.RepeatCount(), 1);
  EXPECT_EQ(g.BackgroundColor(), clNone);
  EXPECT_FALSE(g.Looping());
  int changes = 0;
  g.OnChange = [&](TObject*) { ++changes; };
  g.SetRepeatCount(40000);
  EXPECT_EQ(g.RepeatCount(), 30000);
  EXPECT_EQ(changes, 1);
  g.SetRepeatCount(30000);
  g.SetLooping(false);
  g.SetBackgroundColor(clNone);
  EXPECT_EQ(changes, 1) << "setting the stored value changes nothing";
  try {
    g.SetWidth(10);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "Cannot change the Size of a GIF image");
  }
  EXPECT_THROW(g.SetHeight(10), EInvalidGraphicOperation);
}

TEST(GifImage, EmptyFramesAndFailedWrites) {
  TGIFImage g;
  TMemoryStream out;
  out.WriteString("keep");
  try {
    g.SaveToStream(out);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "No GIF Data to write");
  }
  TBitmap empty;
  g.AddFrame(&empty);
  EXPECT_TRUE(g.Empty());
  EXPECT_FALSE(g.Frames(0)->HasBitmap());
  EXPECT_THROW(g.SaveToStream(out), EInvalidGraphicOperation);
  EXPECT_EQ(out.Bytes(), "keep") << "nothing reaches the stream when writing fails";
}

TEST(GifImage, FramesFromOtherPictures) {
  {
    SCOPED_TRACE("a metafile is drawn on $FF00FF");
    TMetafile mf;
    mf.SetWidth(20);
    mf.SetHeight(10);
    {
      TMetafileCanvas c(&mf, nullptr);
      c.Brush()->SetColor(clBlue);
      c.FillRect(Rect(0, 0, 5, 5));
    }
    TGIFImage g;
    g.AddFrame(&mf);
    TBitmap* b = g.Frames(0)->Bitmap();
    EXPECT_EQ(b->Width(), mf.Width());
    EXPECT_EQ(b->Height(), mf.Height());
    EXPECT_EQ(PixelOf(b, b->Width() - 1, b->Height() - 1), TColor(0xFF00FF));
    EXPECT_EQ(PixelOf(b, 1, 1), clBlue);
  }
  {
    SCOPED_TRACE("an 8-bit bitmap keeps its palette");
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(3, 2);
    TColorTable pal(256, clBlack);
    pal[7] = TColor(0x123456);
    b.SetPalette(pal);
    static_cast<uint8_t*>(b.ScanLine(1))[2] = 7;
    TGIFImage g;
    g.AddFrame(&b);
    auto f = giflib::Decode(Save(g));
    EXPECT_EQ(GiflibColor(f, 0, 2, 1), 0x123456u);
    EXPECT_EQ(GiflibColor(f, 0, 0, 0), 0u);
  }
  {
    SCOPED_TRACE("the grayscale flag reduces to grays");
    auto page = Page(8, 8, 1);
    TGIFImage g;
    g.AddFrame(page.get());
    g.Frames(0)->SetGrayscale(true);
    auto f = giflib::Decode(Save(g));
    EXPECT_EQ(f.colors[200], 0xC8C8C8u);
  }
  {
    SCOPED_TRACE("a transparent bitmap gives the frame its transparent colour");
    auto page = Page(6, 6, 0);
    page->SetTransparentColor(clWhite);
    page->SetTransparent(true);
    TGIFImage g;
    g.AddFrame(page.get());
    EXPECT_EQ(g.Frames(0)->TransparentColor(), clWhite);
    auto f = giflib::Decode(Save(g));
    ASSERT_GE(f.frames[0].transparent, 0);
    EXPECT_EQ(f.colors[size_t(f.frames[0].transparent)], 0xFFFFFFu);
    // A system colour is matched by its RGB value.
    TGIFImage sys;
    sys.AddFrame(Page(6, 6, 0).get());
    sys.Frames(0)->SetTransparentColor(clWindow);
    auto fs = giflib::Decode(Save(sys));
    ASSERT_GE(fs.frames[0].transparent, 0);
    EXPECT_EQ(fs.colors[size_t(fs.frames[0].transparent)], uint32_t(ColorToRGB(clWindow)));
  }
}

TEST(GifImage, AssignSharesDataAndCopiesFrames) {
  auto g = Export(2);
  TGIFImage copy;
  copy.Assign(g.get());
  EXPECT_TRUE(copy.Equals(g.get()));
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Frames(1)->DelayTime(), 5000);
  TGIFImage other;
  other.Assign(Page(3, 3, 0).get());
  EXPECT_FALSE(other.Equals(g.get()));
  EXPECT_EQ(other.Count(), 1);

  TBitmap b;
  g->SetCurrentIndex(1);
  b.Assign(g.get());
  EXPECT_EQ(b.Width(), 32);
}

TEST(GifImage, StreamedDataClipboardAndRegistration) {
  auto g = Export(2);
  TMemoryStream ms;
  g->WriteData(ms);
  int32_t n;
  std::memcpy(&n, ms.Bytes().data(), 4);
  EXPECT_EQ(size_t(n) + 4, ms.Bytes().size());
  EXPECT_EQ(ms.Bytes().substr(4, 3), "GIF");
  ms.SetPosition(0);
  TGIFImage back;
  back.ReadData(ms);
  EXPECT_EQ(back.Count(), 2);

  uint16_t fmt = 0;
  String data;
  g->SaveToClipboardFormat(fmt, data);
  EXPECT_EQ(fmt, CF_GIFIMAGE());
  EXPECT_EQ(GetClipboardFormatName(fmt), "GIF Image");
  TGIFImage pasted;
  pasted.LoadFromClipboardFormat(fmt, data);
  EXPECT_EQ(pasted.Count(), 2);
  EXPECT_FALSE(pasted.Frames(0)->HasBitmap()) << "the clipboard does not decode";
  // Through the clipboard itself: the registration turns the format back into a GIF picture.
  Clipboard()->Assign(g.get());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_GIFIMAGE()));
  TPicture pic;
  Clipboard()->AssignTo(&pic);
  auto* viaClipboard = DynamicAs<TGIFImage>(pic.Graphic());
  ASSERT_NE(viaClipboard, nullptr);
  EXPECT_EQ(viaClipboard->Count(), 2);
  EXPECT_TRUE(viaClipboard->Looping());
  Clipboard()->Clear();

  EXPECT_EQ(TPicture::FileFormatClass("GIF"), TGIFImage::StaticClass());
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_GIFIMAGE()));

  // A length beyond the data is refused before anything is allocated.
  TMemoryStream bad;
  int32_t huge = 0x7FFFFFF0;
  bad.WriteBuffer(&huge, 4);
  bad.WriteString("GIF89a");
  bad.SetPosition(0);
  EXPECT_THROW(back.ReadData(bad), EReadError);
}

TEST(GifImage, DamagedFilesLoadWithTheFrameMarked) {
  auto g = Export(1);
  std::string bytes = Save(*g);
  // Cut inside the raster data of the only frame.
  std::string cut = bytes.substr(0, 13 + 768 + 8 + 10 + 40);
  TGIFImage back;
  TMemoryStream ms(cut);
  back.LoadFromStream(ms);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_TRUE(back.Frames(0)->Corrupted());
  EXPECT_EQ(back.Width(), 31);

  TMemoryStream junk(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x02\x01\x00\x00;", 28));
  TGIFImage huge;
  EXPECT_THROW(huge.LoadFromStream(junk), EInvalidGraphicOperation) << "no colours at all";
}

TEST(GifImage, BitmapFiles) {
  TBitmap b8;
  b8.SetPixelFormat(pf8bit);
  b8.SetSize(3, 3);
  TMemoryStream own;
  b8.SaveToStream(own);
  EXPECT_EQ(BitmapToDIBStream(&b8, pf8bit, crHistogram)->Bytes(), own.Bytes());
  auto page = Page(5, 3, 0);
  auto s = BitmapToDIBStream(page.get(), pf8bit, crTrunc666);
  EXPECT_EQ(s->Position(), 0);
  TDIBImage d = BMPFileToDIB(s->Bytes());
  EXPECT_EQ(d.BitCount, 8);
  EXPECT_EQ(d.ImportantColors, 216u);
  EXPECT_EQ(BMPFileToDIB(ColorsToDIBStream(page.get(), 2)->Bytes()).BitCount, 1);
  EXPECT_EQ(BMPFileToDIB(ColorsToDIBStream(page.get(), 16)->Bytes()).BitCount, 4);
  {
    TUiScript ui;
    EXPECT_THROW(BitmapToDIBStream(page.get(), pf16bit, crHistogram), EAbort);
    EXPECT_EQ(ui.LastMessage(), "Function not yet implemented");
  }
  TBitmap empty;
  EXPECT_THROW(BitmapToDIBStream(&empty, pf8bit, crHistogram), EInvalidGraphic);
}

TEST(GifImage, ProgressAndAbortWhileEncoding) {
  auto g = Export(1);
  std::vector<std::pair<TProgressStage, int>> seen;
  g->OnProgress = [&](TObject*, TProgressStage s, uint8_t p, bool, const TRect&, const String&) { seen.push_back({s, p}); };
  Save(*g);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), std::make_pair(psStarting, 0));
  EXPECT_EQ(seen.back(), std::make_pair(psEnding, 100));
  for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_LE(seen[i - 1].second, seen[i].second);

  // An abort from the progress handler resets the frame being encoded and ends the write.
  auto h = Export(1);
  std::vector<std::pair<TProgressStage, String>> ends;
  h->OnProgress = [&](TObject*, TProgressStage s, uint8_t, bool, const TRect&, const String& msg) {
    if (s == psRunning) Abort();
    if (s == psEnding) ends.push_back({s, msg});
  };
  TMemoryStream out;
  EXPECT_THROW(h->SaveToStream(out), EAbort);
  EXPECT_EQ(out.Size(), 0);
  EXPECT_EQ(h->Frames(0)->DelayTime(), 0);
  EXPECT_FALSE(h->Frames(0)->HasRaster());
  ASSERT_EQ(ends.size(), 1u) << "the ending stage reports the abort";
}

TEST(GifImage, AssigningOneOfItsOwnFramesKeepsThatFrame) {
  auto g = Export(3);
  g->Frames(1)->SetOrigin({2, 1});
  g->Assign(g->Frames(1));
  ASSERT_EQ(g->Count(), 1);
  EXPECT_EQ(g->Frames(0)->Origin().X, 2);
  EXPECT_EQ(g->Frames(0)->DelayTime(), 5000);
  EXPECT_EQ(g->Comment()->Count(), 0) << "a frame brings no image comment";
  auto page = Page(32, 17, 1);
  TBitmap* b = g->Frames(0)->Bitmap();
  ASSERT_EQ(b->Width(), 32);
  EXPECT_EQ(PixelOf(b, 5, 9), PixelOf(page.get(), 5, 9));
  EXPECT_EQ(g->ScreenWidth(), 34);
}
