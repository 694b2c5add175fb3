#include "controls/giffile.h"

#include <gtest/gtest.h>

#include "tests/controls/giflib_util.h"

namespace {

TDIBImage Indexed(int w, int h, int bits, const std::function<int(int, int)>& f, int colors = -1) {
  TDIBImage d;
  d.Allocate(w, h, bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.SetIndex(x, y, f(x, y));
  int n = colors < 0 ? 1 << bits : colors;
  for (int i = 0; i < n; ++i) d.Palette.push_back(uint32_t(i * 0x010203) & 0xFFFFFF);
  return d;
}

std::vector<uint8_t> TopDown(const TDIBImage& d) {
  std::vector<uint8_t> v;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) v.push_back(uint8_t(d.Index(x, y)));
  return v;
}

// $00BBGGRR of the palette entry a frame colour table gets from a BMP quad.
uint32_t TableColor(uint32_t quad) { return (quad >> 16 & 0xFF) | (quad & 0xFF00) | (quad & 0xFF) << 16; }

TGIFFileData Animation(int frames, bool looping) {
  TGIFFileData f;
  f.Version = gv89a;
  f.Looping = looping;
  f.RepeatCount = 0;
  f.Comment = {"Quillmere export", "", "page count 3"};
  for (int i = 0; i < frames; ++i) {
    TGIFFrameData fr;
    fr.DelayTime = 5000;
    EncodeFrame(f, fr, Indexed(37 + i, 23, 8, [i](int x, int y) { return (x * (i + 1) + y * 3) % 256; }));
    UpdateGraphicControl(f, fr);
    f.Frames.push_back(std::move(fr));
  }
  return f;
}

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += char(v);
  return s;
}

std::string Header(int w, int h, int packed = 0, std::string table = {}) {
  std::string s = "GIF89a" + Bytes({w & 255, w >> 8, h & 255, h >> 8, packed, 0, 0});
  return s + table;
}

// A 2x2 image descriptor with raster data for all-zero pixels at code size 2.
std::string Image(int w = 2, int h = 2, int packed = 0) {
  TDIBImage d;
  d.Allocate(w ? w : 1, h ? h : 1, 1);
  std::string raster;
  LZWEncode(d, false, raster);
  return Bytes({0x2C, 0, 0, 0, 0, w, 0, h, 0, packed}) + raster;
}

std::string Gce(int packed, int delay, int index) {
  return Bytes({0x21, 0xF9, 4, packed, delay & 255, delay >> 8, index, 0});
}

std::string CommentExt(const std::string& text) { return Bytes({0x21, 0xFE, int(text.size())}) + text + '\0'; }

const std::string kTwoColors = Bytes({0, 0, 0, 255, 255, 255});

}  // namespace

TEST(GifFile, MultiFrameLoopingCommentedFilesReadBackThroughGiflib) {
  TGIFFileData f = Animation(3, true);
  std::string bytes = WriteGIFData(f);
  auto g = giflib::Decode(bytes);
  EXPECT_EQ(g.version, "89a");
  ASSERT_EQ(g.frames.size(), 3u);
  EXPECT_EQ(g.width, 39);
  EXPECT_EQ(g.height, 23);
  EXPECT_EQ(g.loopCount, 0);
  ASSERT_EQ(g.comments.size(), 1u);
  EXPECT_EQ(g.comments[0], "Quillmere exportpage count 3");
  for (int i = 0; i < 3; ++i) {
    const auto& fr = g.frames[size_t(i)];
    TDIBImage src = Indexed(37 + i, 23, 8, [i](int x, int y) { return (x * (i + 1) + y * 3) % 256; });
    EXPECT_EQ(fr.pixels, TopDown(src));
    EXPECT_TRUE(fr.hasGcb);
    EXPECT_EQ(fr.delay, 500);
    EXPECT_EQ(fr.transparent, -1);
    EXPECT_EQ(fr.colors.empty(), i == 0) << "the first frame uses the global table";
    if (i) {
      EXPECT_EQ(fr.colors.size(), 256u) << "a later frame carries its own table, even an identical one";
    }
  }
  EXPECT_EQ(g.colors[5], TableColor(5 * 0x010203));

  // And back through our reader: same frames, same raster bytes.
  TGIFFileData back;
  ReadGIFData(bytes, back);
  ASSERT_EQ(back.Frames.size(), 3u);
  EXPECT_TRUE(back.Looping);
  EXPECT_EQ(back.RepeatCount, 0);
  EXPECT_EQ(back.Comment, (std::vector<String>{"Quillmere export", "page count 3"}));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Frames[i].Item->Raster, f.Frames[i].Item->Raster);
    EXPECT_EQ(back.Frames[i].DelayTime, 5000);
    EXPECT_FALSE(back.Frames[i].Corrupted);
  }
  EXPECT_EQ(WriteGIFData(back), bytes) << "writing a read file copies it";
}

TEST(GifFile, ReadsGiflibFiles) {
  std::vector<uint32_t> global = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  std::vector<giflib::Frame> frames(2);
  frames[0].width = 5, frames[0].height = 3;
  for (int i = 0; i < 15; ++i) frames[0].pixels.push_back(uint8_t(i % 4));
  frames[0].hasGcb = true, frames[0].delay = 25, frames[0].transparent = 2, frames[0].disposal = 2;
  frames[1].left = 2, frames[1].top = 1, frames[1].width = 4, frames[1].height = 9, frames[1].interlaced = true;
  for (int i = 0; i < 36; ++i) frames[1].pixels.push_back(uint8_t((i * 7) % 16));
  for (int i = 0; i < 16; ++i) frames[1].colors.push_back(uint32_t(i * 0x111111));
  std::string bytes = giflib::Encode(global, 6, 10, frames, 7, {"made by giflib"});

  TGIFFileData f;
  ReadGIFData(bytes, f);
  EXPECT_EQ(f.Version, gv89a);
  EXPECT_EQ(f.ScreenWidth, 6);
  EXPECT_EQ(f.ScreenHeight, 10);
  EXPECT_TRUE(f.Looping);
  EXPECT_EQ(f.RepeatCount, 7);
  EXPECT_EQ(f.Comment, (std::vector<String>{"made by giflib"}));
  EXPECT_EQ(f.BackgroundColor, 0);
  ASSERT_EQ(f.Frames.size(), 2u);
  EXPECT_EQ(f.Frames[0].DelayTime, 250);
  EXPECT_EQ(f.Frames[0].TransparentColor, 0x00FF00);
  EXPECT_EQ(f.Frames[0].DisposalMethod, 2);
  EXPECT_EQ(f.Frames[1].Left, 2);
  EXPECT_EQ(f.Frames[1].Top, 1);
  EXPECT_TRUE(f.Frames[1].Interlaced);
  EXPECT_TRUE(f.Frames[1].LocalColors);
  for (size_t i = 0; i < 2; ++i) {
    TDIBImage d = DecodeFrame(f.Frames[i]);
    EXPECT_FALSE(f.Frames[i].Corrupted);
    EXPECT_EQ(TopDown(d), frames[i].pixels) << i;
  }
}

TEST(GifFile, PinnedBytesOfTheFileLayout) {
  // One frame, no delay, no transparency, no comment: 87a and no extension at all.
  TGIFFileData one;
  one.Version = gv87a;
  one.Looping = true;
  TGIFFrameData fr;
  EncodeFrame(one, fr, Indexed(3, 2, 1, [](int x, int) { return x & 1; }));
  UpdateGraphicControl(one, fr);
  one.Frames.push_back(fr);
  std::string s = WriteGIFData(one);
  EXPECT_EQ(s.substr(0, 13), "GIF87a" + Bytes({3, 0, 2, 0, 0x80, 0, 0}));
  EXPECT_EQ(s.substr(13, 6), Bytes({0, 0, 0, 1, 2, 3})) << "global table, red green blue";
  EXPECT_EQ(s.substr(19, 10), Bytes({0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0}));
  EXPECT_EQ(s.find("NETSCAPE"), std::string::npos) << "looping needs two frames";
  EXPECT_EQ(s.back(), ';');

  // Page export shape: 256-colour global table, white background, loop block, delays, comment.
  TGIFFileData f = Animation(2, true);
  f.BackgroundColor = 0xFFFFFF;
  f.Global.Colors[200][0] = f.Global.Colors[200][1] = f.Global.Colors[200][2] = 255;
  f.Global.Colors[210][0] = f.Global.Colors[210][1] = f.Global.Colors[210][2] = 255;
  s = WriteGIFData(f);
  EXPECT_EQ(s.substr(10, 3), Bytes({0xF7, 200, 0}));
  size_t at = 13 + 768;
  EXPECT_EQ(s.substr(at, 19), Bytes({0x21, 0xFF, 0x0B}) + "NETSCAPE2.0" + Bytes({3, 1, 0, 0, 0}));
  at += 19;
  EXPECT_EQ(s.substr(at, 8), Gce(0, 500, 0));
  at += 8;
  EXPECT_EQ(s.substr(at, 10), Bytes({0x2C, 0, 0, 0, 0, 37, 0, 23, 0, 0}));
  size_t second = s.find(Gce(0, 500, 0), at + 10);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(s.substr(second + 8, 10), Bytes({0x2C, 0, 0, 0, 0, 38, 0, 23, 0, 0x87}));
  std::string tail = Bytes({0x21, 0xFE, 16}) + "Quillmere export" + Bytes({12}) + "page count 3" + Bytes({0, ';'});
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
}

TEST(GifFile, GraphicControlFollowsTheFrame) {
  struct Case {
    uint16_t delay;
    int32_t transparent;
    uint8_t disposal;
    std::string expected;  // empty: no extension
  } cases[] = {
      {0, kGIFNoColor, 0, ""},
      {5, kGIFNoColor, 0, Gce(0, 0, 0)},
      {5000, kGIFNoColor, 0, Gce(0, 500, 0)},
      {0, 0x030201, 0, Gce(1, 0, 1)},
      {0, 0x123456, 0, Gce(0, 0, 0)},  // not in the table: flag cleared
      {100, kGIFNoColor, 3, Gce(3 << 2, 10, 0)},
  };
  for (const auto& c : cases) {
    TGIFFileData f;
    TGIFFrameData fr;
    EncodeFrame(f, fr, Indexed(2, 2, 1, [](int, int) { return 0; }));
    fr.DelayTime = c.delay, fr.TransparentColor = c.transparent, fr.DisposalMethod = c.disposal;
    fr.Extensions.push_back({ekComment, {}, {}});  // empty comments are dropped
    UpdateGraphicControl(f, fr);
    if (c.expected.empty()) {
      EXPECT_TRUE(fr.Extensions.empty());
      EXPECT_EQ(f.Version, gvNone);
      continue;
    }
    ASSERT_EQ(fr.Extensions.size(), 1u);
    const TExtension& e = fr.Extensions[0];
    EXPECT_EQ(Bytes({0x21, e.Label()}) + std::string(e.Header.begin(), e.Header.begin() + 6), c.expected) << c.delay;
    EXPECT_EQ(f.Version, gv89a);
  }
  // The user-input flag survives an update.
  TGIFFileData f;
  TGIFFrameData fr;
  EncodeFrame(f, fr, Indexed(2, 2, 1, [](int, int) { return 0; }));
  TExtension e = TExtension::GraphicControl();
  e.Header[1] = 0x02 | 0x1C;
  fr.Extensions.push_back(e);
  fr.DisposalMethod = 1;
  UpdateGraphicControl(f, fr);
  EXPECT_EQ(fr.Extensions[0].Header[1], 0x02 | (1 << 2));
}

TEST(GifFile, CommentLinesAsSubBlocks) {
  std::string out;
  AppendSubBlocks(out, {std::string(300, 'x'), "", "ab"});
  EXPECT_EQ(out, Bytes({255}) + std::string(255, 'x') + Bytes({2}) + "ab" + Bytes({0}));
}

TEST(GifFile, ReaderEdgeCases) {
  {
    SCOPED_TRACE("lower-case signature, upper-case version letter, header and trailer only");
    TGIFFileData f;
    ReadGIFData("gif89A" + Bytes({1, 0, 1, 0, 0, 0, 0}) + ";", f);
    EXPECT_EQ(f.Version, gv89a);
    EXPECT_TRUE(f.Frames.empty());
  }
  {
    SCOPED_TRACE("loop count $FFFF");
    TGIFFileData f;
    ReadGIFData(Header(2, 2, 0x80, kTwoColors) + Bytes({0x21, 0xFF, 11}) + "NETSCAPE2.0" +
                    Bytes({3, 1, 0xFF, 0xFF, 0}) + Image() + ";",
                f);
    EXPECT_TRUE(f.Looping);
    EXPECT_EQ(f.RepeatCount, 30000);
  }
  {
    SCOPED_TRACE("two graphic control extensions, zero width, comment placement");
    TGIFFileData f;
    ReadGIFData(Header(7, 2, 0x80, kTwoColors) + CommentExt("before") + Gce(1 | 1 << 2, 30, 1) + Gce(0 | 2 << 2, 20, 0) +
                    Image(0, 2) + CommentExt("after") + CommentExt("more") + ";",
                f);
    ASSERT_EQ(f.Frames.size(), 1u);
    const auto& fr = f.Frames[0];
    EXPECT_EQ(fr.DelayTime, 300);
    EXPECT_EQ(fr.TransparentColor, kGIFNoColor);
    EXPECT_EQ(fr.DisposalMethod, 2);
    EXPECT_EQ(fr.Item->Width, 7);
    ASSERT_NE(fr.Comment(), nullptr);
    EXPECT_EQ(*fr.Comment(), (std::vector<String>{"before"}));
    EXPECT_EQ(f.Comment, (std::vector<String>{"after", "\r\n\r\n", "more"}));
  }
  {
    SCOPED_TRACE("the longest delay a file can hold does not wrap around");
    TGIFFileData f;
    ReadGIFData(Header(2, 2, 0x80, kTwoColors) + Gce(0, 0xFFFF, 0) + Image() + ";", f);
    EXPECT_EQ(f.Frames.at(0).DelayTime, 65535);
  }
  {
    SCOPED_TRACE("a sub-block count beyond the data keeps the frame, marked");
    TGIFFileData f;
    std::string img = Image();
    img.resize(img.size() - 2);
    img[11] = char(200);
    ReadGIFData(Header(2, 2, 0x80, kTwoColors) + img, f);
    ASSERT_EQ(f.Frames.size(), 1u);
    EXPECT_TRUE(f.Frames[0].Corrupted);
  }
  {
    SCOPED_TRACE("a stray byte after an image ends reading quietly; after extensions it raises");
    TGIFFileData f;
    ReadGIFData(Header(2, 2, 0x80, kTwoColors) + Image() + "xyz", f);
    EXPECT_EQ(f.Frames.size(), 1u);
    TGIFFileData g;
    EXPECT_THROW(ReadGIFData(Header(2, 2, 0x80, kTwoColors) + Image() + CommentExt("c") + "x", g),
                 EInvalidGraphicOperation);
    EXPECT_EQ(g.Frames.size(), 1u) << "frames read before the failure stay";
  }
  {
    SCOPED_TRACE("errors");
    auto message = [](const std::string& bytes) {
      TGIFFileData f;
      try {
        ReadGIFData(bytes, f);
      } catch (const Exception& e) {
        return e.Message();
      }
      return String("no error");
    };
    EXPECT_EQ(message("GIF88a" + Bytes({1, 0, 1, 0, 0, 0, 0})), "Unknown GIF version");
    EXPECT_EQ(message("PNG89a" + Bytes({1, 0, 1, 0, 0, 0, 0})), "Unknown GIF version");
    EXPECT_EQ(message(Header(2, 2) + Bytes({0x21, 0x7A, 0})), "Unrecognized extension block: 7a");
    EXPECT_EQ(message(Header(2, 2, 0x87, kTwoColors)), "Stream read error") << "global table cut short";
    EXPECT_EQ(message(Header(2, 2) + Bytes({0x2C, 0, 0})), "Stream read error") << "descriptor cut short";
  }
}

TEST(GifFile, TruncationAtEveryOffsetIsRefusedOrMarked) {
  TGIFFileData f = Animation(2, true);
  std::string bytes = WriteGIFData(f);
  std::vector<std::vector<uint8_t>> want;
  for (auto& fr : f.Frames) want.push_back(TopDown(DecodeFrame(fr)));
  int refused = 0, marked = 0, shorter = 0;
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
    TGIFFileData g;
    try {
      ReadGIFData(std::string_view(bytes).substr(0, cut), g);
    } catch (const Exception&) {
      ++refused;
      continue;
    }
    ASSERT_LE(g.Frames.size(), want.size());
    if (g.Frames.size() < want.size()) ++shorter;
    // A frame read from a cut file either shows every pixel it had or says it is damaged.
    for (size_t i = 0; i < g.Frames.size(); ++i) {
      TDIBImage d;
      try {
        d = DecodeFrame(g.Frames[i]);
      } catch (const EInvalidGraphicOperation&) {
        ADD_FAILURE() << "frame " << i << " refused after a clean read";
        continue;
      }
      if (g.Frames[i].Corrupted) {
        ++marked;
        continue;
      }
      EXPECT_EQ(TopDown(d), want[i]) << "frame " << i << " looks intact but is not";
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(marked, 0);
  EXPECT_GT(shorter, 0);
}

TEST(GifFile, OversizedFramesAreRefusedWhenDecoded) {
  TGIFFileData f;
  ReadGIFData(Header(2, 2, 0x80, kTwoColors) + Bytes({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 1, 0, 0}) + ";", f);
  ASSERT_EQ(f.Frames.size(), 1u);
  EXPECT_THROW(DecodeFrame(f.Frames[0]), EInvalidGraphicOperation);
  // A frame placed beyond the format's 16-bit screen cannot be written.
  TGIFFileData w;
  TGIFFrameData fr;
  EncodeFrame(w, fr, Indexed(2, 2, 1, [](int, int) { return 0; }));
  fr.Left = 65535;
  w.Frames.push_back(fr);
  EXPECT_THROW(WriteGIFData(w), EInvalidGraphicOperation);
}
