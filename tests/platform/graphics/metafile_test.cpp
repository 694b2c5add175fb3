// Enhanced metafiles: recording, playback, bytes, other readers, bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/graphics/metafile.h"
#include "tests/platform/graphics/graphics_fixture.h"
#include "tests/support/testsupport.h"

namespace {

std::unique_ptr<TBitmap> White(int w, int h) { return std::unique_ptr<TBitmap>(NewWhiteBitmap(w, h)); }

// A page with every kind of call the reports make.
void DrawSample(TCanvas* c) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(2, 2, 298, 198);
  c->Font()->SetName("Arial");
  c->Font()->SetSize(10);
  c->TextOut(10, 8, "Invoice 1001");
  c->Font()->SetName("Times New Roman");
  c->Font()->SetStyle({fsBold});
  c->Font()->SetColor(clNavy);
  c->TextOut(10, 26, "Quillmere & Sons");
  c->Font()->SetName("Courier New");
  c->Font()->SetStyle({});
  c->Font()->SetColor(clBlack);
  TRect r{150, 8, 290, 60};
  c->DrawText("Right aligned text that wraps over lines", r, DT_RIGHT | DT_WORDBREAK);
  c->Brush()->SetColor(clYellow);
  c->TextRect({10, 44, 60, 58}, 12, 44, "Clipped by its box");
  c->Pen()->SetStyle(psDash);
  c->Brush()->SetStyle(bsClear);
  c->MoveTo(10, 64);
  c->LineTo(290, 64);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(3);
  c->MoveTo(10, 70);
  c->LineTo(290, 74);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(clSilver);
  c->FillRect({10, 80, 90, 100});
  c->Brush()->SetColor(clRed);
  c->Ellipse(100, 80, 140, 110);
  c->Brush()->SetStyle(bsDiagCross);
  c->Brush()->SetColor(clBlue);
  c->Polygon({{150, 80}, {190, 80}, {170, 110}});
  c->Brush()->SetColor(clLime);
  c->RoundRect(200, 80, 250, 110, 10, 10);
  c->Pie(255, 80, 295, 120, 295, 100, 275, 80);
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(20, 10);
  bmp.Canvas()->Brush()->SetColor(clTeal);
  bmp.Canvas()->FillRect({0, 0, 10, 10});
  c->StretchDraw({10, 120, 50, 140}, &bmp);
  c->Draw(60, 120, &bmp);
  bmp.SetTransparent(true);  // the white half is left out
  c->Draw(90, 120, &bmp);
  c->SetClipRect({120, 120, 160, 130});
  c->Font()->SetName("Arial");
  c->Font()->SetSize(14);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(110, 118, "Clip region");
  c->RemoveClip();
  c->Font()->SetOrientation(900);
  c->Font()->SetSize(9);
  c->TextOut(280, 190, "Up");
  c->Font()->SetOrientation(0);
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(10, 150);
  c->LineTo(100, 150);
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->TextOut(10, 160, "Opaque text");
  c->SetPixels(295, 195, clRed);
}

std::unique_ptr<TMetafile> Record(int w, int h, void (*draw)(TCanvas*), const String& by = "", const String& desc = "") {
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(w);
  mf->SetHeight(h);
  {
    TMetafileCanvas mc(mf.get(), nullptr, by, desc);
    draw(&mc);
  }
  return mf;
}

TEST(Metafile, PlaybackGivesTheSamePixelsAsDirectDrawing) {
  auto direct = White(300, 200);
  DrawSample(direct->Canvas());
  auto mf = Record(300, 200, DrawSample);
  EXPECT_EQ(mf->Width(), 300);
  EXPECT_EQ(mf->Height(), 200);
  auto played = White(300, 200);
  played->Canvas()->Draw(0, 0, mf.get());
  EXPECT_EQ(DiffPixels(direct.get(), played.get()), 0);
  // And after the bytes went through a file.
  TempDir dir;
  mf->SaveToFile(dir.file("page.emf"));
  TMetafile loaded;
  loaded.LoadFromFile(dir.file("page.emf"));
  EXPECT_EQ(loaded.Bytes(), mf->Bytes());
  auto again = White(300, 200);
  again->Canvas()->Draw(0, 0, &loaded);
  EXPECT_EQ(DiffPixels(direct.get(), again.get()), 0);
  // Playback leaves the target canvas as it was.
  EXPECT_EQ(again->Canvas()->Pen()->Color(), clBlack);
  EXPECT_FALSE(again->Canvas()->HasClip());
}

TEST(Metafile, PlaybackAtAnOffsetAndScaled) {
  auto small = [](TCanvas* c) {
    c->Brush()->SetColor(clRed);
    c->Pen()->SetStyle(psClear);
    c->Rectangle(2, 2, 6, 6);  // fills 2..4
  };
  auto mf = Record(10, 10, small);
  auto b = White(30, 30);
  b->Canvas()->Draw(5, 5, mf.get());
  EXPECT_EQ(InkBounds(b.get()), (TRect{7, 7, 10, 10}));
  auto s = White(30, 30);
  s->Canvas()->StretchDraw({0, 0, 20, 20}, mf.get());
  EXPECT_EQ(InkBounds(s.get()), (TRect{4, 4, 11, 11}));  // the scaled rectangle loses its own edge
  // The target's own clip still holds during playback.
  auto c = White(30, 30);
  c->Canvas()->SetClipRect({0, 0, 8, 30});
  c->Canvas()->Draw(5, 5, mf.get());
  c->Canvas()->RemoveClip();
  EXPECT_EQ(InkBounds(c.get()), (TRect{7, 7, 8, 10}));
}

TEST(Metafile, AReferenceDeviceSetsTheResolution) {
  // A 192-dpi device: 40 of its pixels are 20 screen pixels.
  std::unique_ptr<TBitmap> device(NewWhiteBitmap(400, 400));
  device->Canvas()->SetPixelsPerInch(192);
  TMetafile mf;
  mf.SetWidth(20);
  mf.SetHeight(20);
  {
    TMetafileCanvas mc(&mf, device->Canvas());
    EXPECT_EQ(mc.PixelsPerInch(), 192);
    mc.Font()->SetSize(10);
    EXPECT_EQ(mc.Font()->Height(), -27);
    mc.Brush()->SetColor(clBlack);
    mc.FillRect({0, 0, 40, 40});
  }
  EXPECT_EQ(mf.MMWidth(), 529);
  auto b = White(30, 30);
  b->Canvas()->Draw(0, 0, &mf);
  EXPECT_EQ(InkBounds(b.get()), (TRect{0, 0, 20, 20}));
}

TEST(Metafile, HeaderRecordsAndDescription) {
  auto mf = Record(200, 100, DrawSample, "Quillmere", "Page 1");
  const String& b = mf->Bytes();
  ASSERT_GT(b.size(), 108u);
  EXPECT_EQ(b.substr(40, 4), " EMF");
  EXPECT_EQ(mf->MMWidth(), 5292);  // 200 px at 96 per inch in 0.01 mm
  EXPECT_EQ(mf->MMHeight(), 2646);
  EXPECT_EQ(mf->CreatedBy(), "Quillmere");
  EXPECT_EQ(mf->Description(), "Page 1");
  EXPECT_TRUE(mf->Enhanced());
  TRect bounds = mf->Bounds();
  EXPECT_EQ(bounds.Left, 2);
  EXPECT_EQ(bounds.Top, 2);
  String dump = DumpMetafile(*mf);
  for (const char* want : {"EMR_HEADER", "EMR_RECTANGLE 2,2,297,197", "EMR_EXTCREATEFONTINDIRECTW 1 \"Arial\"",
                           "EMR_EXTTEXTOUTW 10,8 \"Invoice 1001\"", "EMR_CREATEPEN", "EMR_LINETO 290,64",
                           "EMR_STRETCHDIBITS 10,120 40x20", "EMR_EXTSELECTCLIPRGN 48 bytes mode 5",
                           "EMR_EXTSELECTCLIPRGN 0 bytes mode 5", "EMR_SETROP2 7", "EMR_ELLIPSE 100,80,139,109",
                           "EMR_POLYGON16 3 points", "EMR_EOF"})
    EXPECT_NE(dump.find(want), String::npos) << want << "\n" << dump;
  // Records are counted, objects deleted as they are replaced.
  EXPECT_EQ(mf->RecordCount(), int(std::count(dump.begin(), dump.end(), '\n')));
  EXPECT_NE(dump.find("EMR_DELETEOBJECT"), String::npos);
}

TEST(Metafile, StreamsReadExactlyOneMetafile) {
  auto a = Record(50, 40, DrawSample);
  auto b = Record(80, 60, [](TCanvas* c) { c->Ellipse(0, 0, 80, 60); });
  TMemoryStream ms;
  a->SaveToStream(ms);
  int64_t first = ms.Position();
  b->SaveToStream(ms);
  ms.SetPosition(0);
  TMetafile x, y;
  x.LoadFromStream(ms);
  EXPECT_EQ(ms.Position(), first);
  y.LoadFromStream(ms);
  EXPECT_EQ(x.Bytes(), a->Bytes());
  EXPECT_EQ(y.Bytes(), b->Bytes());
  EXPECT_TRUE(x.Equals(a.get()));
  EXPECT_FALSE(x.Equals(&y));
  // Old-style ".wmf" files are known by name but refused clearly.
  TempDir wdir;
  SafeWriteFile(wdir.file("old.wmf"), String("\xD7\xCD\xC6\x9A", 4) + String(60, '\0'));
  TPicture old;
  try {
    old.LoadFromFile(wdir.file("old.wmf"));
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(String(e.what()).find(".wmf"), String::npos) << e.what();
  }
  // A picture loads ".EMF" by its extension; assignment copies the bytes.
  TempDir dir;
  a->SaveToFile(dir.file("Page.EMF"));
  TPicture pic;
  pic.LoadFromFile(dir.file("Page.EMF"));
  ASSERT_TRUE(pic.Graphic()->Is<TMetafile>());
  EXPECT_EQ(static_cast<TMetafile*>(pic.Graphic())->Bytes(), a->Bytes());
}

TEST(Metafile, AnEmptyRecordingIsAValidMetafile) {
  auto mf = Record(0, 0, [](TCanvas*) {});
  EXPECT_FALSE(mf->Empty());
  EXPECT_EQ(mf->Width(), 0);
  EXPECT_EQ(mf->RecordCount(), 2);
  auto b = White(4, 4);
  b->Canvas()->Draw(0, 0, mf.get());
  EXPECT_EQ(InkBounds(b.get()), TRect{});
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Metafile, OtherProgramsReadWhatWeWrite) {
  const char* conv = "/usr/bin/emf2svg-conv";
  if (!FileExists(conv)) GTEST_SKIP() << "emf2svg-conv is not installed";
  auto mf = Record(300, 200, DrawSample, "Quillmere", "Sample");
  TempDir dir;
  mf->SaveToFile(dir.file("page.emf"));
  std::string cmd = std::string(conv) + " -i " + dir.file("page.emf") + " -o " + dir.file("page.svg") + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string svg = ReadFile(dir.file("page.svg"));
  ASSERT_FALSE(svg.empty());
  for (const char* want : {"Invoice 1001", "Quillmere & Sons", "Opaque text", "<ellipse", "<path"})
    EXPECT_NE(svg.find(want), std::string::npos) << want << "\n" << svg;
  EXPECT_NE(svg.find("<image"), std::string::npos) << "bitmap";
}

TEST(Metafile, MalformedBytesRaiseAClearError) {
  auto good = Record(20, 20, [](TCanvas* c) { c->Rectangle(0, 0, 10, 10); });
  const String& g = good->Bytes();
  auto patched = [&](size_t off, uint32_t v) {
    String s = g;
    std::memcpy(s.data() + off, &v, 4);
    return s;
  };
  // The offset of the first record after the header.
  uint32_t hsize;
  std::memcpy(&hsize, g.data() + 4, 4);
  struct Case {
    const char* what;
    String bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "not a metafile at all, just some words to fill more than fifty two bytes..."},
      {"truncated header", g.substr(0, 60)},
      {"truncated body", g.substr(0, g.size() - 8)},
      {"wrong signature", patched(40, 0x12345678)},
      {"byte count past the end", patched(48, uint32_t(g.size() + 100))},
      {"byte count inside the header", patched(48, 40)},
      {"zero record size", patched(hsize + 4, 0)},
      {"odd record size", patched(hsize + 4, 10)},
      {"record past the end", patched(hsize + 4, 0x7FFFFFF0)},
      {"no end record", patched(g.size() - 20, 70)},
      {"placeable old metafile", String("\xD7\xCD\xC6\x9A", 4) + String(60, '\0')},
  };
  for (const Case& c : cases) {
    TMemoryStream ms(c.bytes);
    TMetafile mf;
    try {
      mf.LoadFromStream(ms);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(String(e.what()).find("Metafile is not valid"), String::npos) << c.what << ": " << e.what();
    }
    EXPECT_TRUE(mf.Empty()) << c.what;
  }
}

// Hostile records inside a well-formed frame play without harm.
TEST(Metafile, HostileRecordsPlaySafely) {
  auto rec = [](uint32_t type, std::initializer_list<uint32_t> fields) {
    String s;
    auto put = [&](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put(type);
    put(uint32_t(8 + 4 * fields.size()));
    for (uint32_t f : fields) put(f);
    return s;
  };
  String body;
  body += rec(37, {5000});                           // select a handle that does not exist
  body += rec(40, {0xFFFFFFFF});                     // delete nonsense
  body += rec(86, {0, 0, 10, 10, 0x7FFFFFFF});       // polygon claiming two billion points
  body += rec(84, {0, 0, 9, 9, 1, 0, 0, 5, 5, 900000, 4, 0, 0, 0, 0, 0, 0});  // text past the record
  body += rec(81, {0, 0, 9, 9, 0, 0, 0, 0, 5, 5, 80, 40, 120, 1000, 0, 0xCC0020, 5, 5});  // DIB outside
  body += rec(75, {64, 5, 32, 1, 1000000, 16, 0, 0, 5, 5});  // region with a huge count
  body += rec(34, {uint32_t(-5)});                   // restore a level never saved
  body += rec(36, {0x7F800000, 0, 0, 0x7F800000, 0, 0, 2});  // infinite transform
  body += rec(43, {0, 0, 5, 5});
  // Wrap in a header taken from a real recording.
  auto mf = Record(10, 10, [](TCanvas*) {});
  String bytes = mf->Bytes();
  uint32_t hsize;
  std::memcpy(&hsize, bytes.data() + 4, 4);
  String eof = bytes.substr(hsize);
  String all = bytes.substr(0, hsize) + body + eof;
  uint32_t total = uint32_t(all.size());
  std::memcpy(all.data() + 48, &total, 4);
  TMetafile hostile;
  hostile.SetBytes(all);
  auto b = White(10, 10);
  b->Canvas()->Draw(0, 0, &hostile);
  EXPECT_FALSE(b->Canvas()->HasClip());
}

}  // namespace
