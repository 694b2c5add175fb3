// Enhanced metafiles: recording, playback, bytes, other readers, bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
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

// A recorded page keeps the font's name, so an installed family prints as the screen shows it.
TEST(Metafile, TextOfAnInstalledFamilyPlaysBackInThatFamily) {
  auto text = [](const char* family) {
    return [family](TCanvas* c) {
      c->Font()->SetName(family);
      c->Font()->SetSize(10);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(2, 2, "Quillmere");
    };
  };
  auto direct = White(120, 24), arial = White(120, 24), played = White(120, 24);
  text("DejaVu Serif")(direct->Canvas());
  text("Arial")(arial->Canvas());
  EXPECT_GT(DiffPixels(direct.get(), arial.get()), 20);
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(120);
  mf->SetHeight(24);
  {
    TMetafileCanvas mc(mf.get(), nullptr);
    text("DejaVu Serif")(&mc);
  }
  played->Canvas()->Draw(0, 0, mf.get());
  EXPECT_EQ(DiffPixels(direct.get(), played.get()), 0);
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

// Each canvas call on its own, so a state the recorder forgets to write shows up.
TEST(Metafile, EachCallPlaysBackAsDrawn) {
  TBitmap pattern;
  pattern.SetPixelFormat(pf32bit);
  pattern.SetSize(2, 2);
  pattern.Canvas()->SetPixels(0, 0, clRed);
  pattern.Canvas()->SetPixels(1, 1, clBlue);
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(6, 4);
  mono.Canvas()->Brush()->SetColor(clBlack);
  mono.Canvas()->FillRect({0, 0, 3, 4});
  mono.SetHandleType(bmDDB);
  TBitmap half;
  half.SetPixelFormat(pf24bit);
  half.SetSize(10, 10);
  half.Canvas()->Brush()->SetColor(clRed);
  half.Canvas()->FillRect({0, 0, 5, 10});
  struct Case {
    const char* what;
    std::function<void(TCanvas*)> draw;
  } cases[] = {
      {"dashed outline, clear brush", [](TCanvas* c) {
         c->Pen()->SetStyle(psDash);
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 2, 50, 30);
       }},
      {"dotted outline and line, opaque gaps", [](TCanvas* c) {
         c->Pen()->SetStyle(psDot);
         c->Brush()->SetColor(clLime);
         c->Rectangle(2, 2, 50, 30);
         c->MoveTo(0, 5);
         c->LineTo(59, 38);
       }},
      {"arc, chord and wide pie", [](TCanvas* c) {
         c->Arc(2, 2, 30, 20, 30, 10, 2, 10);
         c->Brush()->SetColor(clRed);
         c->Chord(30, 2, 58, 20, 58, 10, 30, 10);
         c->Pen()->SetWidth(3);
         c->Pie(2, 20, 50, 40, 50, 30, 26, 20);
       }},
      {"bezier and wide polyline", [](TCanvas* c) {
         c->PolyBezier({{2, 30}, {10, 0}, {40, 40}, {55, 5}});
         c->Pen()->SetWidth(4);
         c->Polyline({{2, 35}, {30, 20}, {58, 38}});
       }},
      {"frames and regions", [](TCanvas* c) {
         c->Brush()->SetColor(clBlue);
         c->FrameRect({1, 1, 59, 39});
         c->FrameRgn(TRegion::CreateElliptic({3, 3, 40, 30}), 2, 2);
       }},
      {"clip region, excluded and intersected rectangles", [](TCanvas* c) {
         TRegion r = TRegion::CreateElliptic({0, 0, 40, 30});
         c->SetClipRegion(&r);
         c->ExcludeClipRect({10, 10, 20, 20});
         c->IntersectClipRect({5, 5, 60, 40});
         c->Brush()->SetColor(clRed);
         c->FillRect({0, 0, 60, 40});
         c->RemoveClip();
       }},
      {"viewport and saved state", [](TCanvas* c) {
         int s = c->SaveDC();
         c->SetViewportOrg(5, 7);
         c->SetClipRect({0, 0, 20, 20});
         c->Brush()->SetColor(clRed);
         c->Rectangle(0, 0, 30, 10);
         c->TextOut(0, 12, "Vp");
         c->RestoreDC(s);
         c->FillRect({30, 30, 40, 40});
       }},
      {"text alignments", [](TCanvas* c) {
         c->Brush()->SetStyle(bsClear);
         c->SetTextAlign(TA_RIGHT);
         c->TextOut(58, 2, "Right");
         c->SetTextAlign(TA_CENTER | TA_BASELINE);
         c->TextOut(30, 30, "Mid");
         c->SetTextAlign(TA_BOTTOM);
         c->TextOut(2, 39, "Bot");
       }},
      {"text flags", [](TCanvas* c) {
         TRect r{2, 2, 58, 38};
         c->DrawText("&Underlined words that wrap", r, DT_WORDBREAK | DT_CENTER);
         TRect e{2, 28, 40, 40};
         c->DrawText("Ellipsis text long", e, DT_SINGLELINE | DT_END_ELLIPSIS);
       }},
      {"rotated opaque text", [](TCanvas* c) {
         c->Font()->SetOrientation(900);
         c->Brush()->SetColor(clLime);
         c->TextOut(10, 38, "Up");
         c->Font()->SetOrientation(450);
         c->TextOut(30, 38, "Diag");
       }},
      {"hatches and patterns", [&pattern](TCanvas* c) {
         c->Brush()->SetStyle(bsCross);
         c->Brush()->SetColor(clRed);
         c->Rectangle(2, 2, 30, 30);
         c->Brush()->SetBitmap(&pattern);
         c->Ellipse(30, 5, 58, 38);
       }},
      {"copy mode and brush copy", [&half](TCanvas* c) {
         c->Brush()->SetColor(clBlue);
         c->FillRect({0, 0, 60, 40});
         c->SetCopyMode(cmSrcAnd);
         c->CopyRect({5, 5, 25, 25}, half.Canvas(), {0, 0, 10, 10});
         c->Brush()->SetColor(clLime);
         c->BrushCopy({30, 5, 40, 15}, &half, {0, 0, 10, 10}, clWhite);
       }},
      {"operations with the brush and without a source", [](TCanvas* c) {
         c->Brush()->SetColor(clRed);
         c->BitBlt(5, 5, 20, 20, nullptr, 0, 0, cmPatCopy);
         c->BitBlt(30, 5, 20, 20, nullptr, 0, 0, cmDstInvert);
       }},
      {"monochrome device bitmap", [&mono](TCanvas* c) {
         c->Font()->SetColor(clRed);
         c->Brush()->SetColor(clLime);
         c->StretchDraw({20, 5, 50, 30}, &mono);
       }},
      {"inverting pens", [](TCanvas* c) {
         c->Brush()->SetColor(clRed);
         c->FillRect({0, 0, 30, 40});
         c->Pen()->SetMode(pmNot);
         c->Rectangle(5, 5, 50, 35);
         c->Pen()->SetMode(pmXor);
         c->Pen()->SetColor(clWhite);
         c->Pen()->SetWidth(3);
         c->MoveTo(0, 10);
         c->LineTo(60, 30);
       }},
      {"wide outlines inside", [](TCanvas* c) {
         c->Pen()->SetStyle(psInsideFrame);
         c->Pen()->SetWidth(3);
         c->Brush()->SetColor(clAqua);
         c->RoundRect(2, 2, 30, 35, 12, 12);
         c->Ellipse(30, 2, 58, 35);
       }},
  };
  for (const Case& cs : cases) {
    auto direct = White(60, 40);
    cs.draw(direct->Canvas());
    TMetafile mf;
    mf.SetWidth(60);
    mf.SetHeight(40);
    {
      TMetafileCanvas mc(&mf, nullptr);
      cs.draw(&mc);
    }
    auto played = White(60, 40);
    played->Canvas()->Draw(0, 0, &mf);
    EXPECT_EQ(DiffPixels(direct.get(), played.get()), 0)
        << cs.what << "\n" << Dump(direct.get()) << "\n" << Dump(played.get());
  }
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
  // A ".wmf" file whose header is damaged is refused clearly.
  TempDir wdir;
  SafeWriteFile(wdir.file("old.wmf"), String("\xD7\xCD\xC6\x9A", 4) + String(60, '\0'));
  TPicture old;
  try {
    old.LoadFromFile(wdir.file("old.wmf"));
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(String(e.what()).find("no Windows metafile header"), String::npos) << e.what();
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
  // Pictures whose source rectangle runs past the integer range (a 1x1 picture follows the fields).
  const std::initializer_list<uint32_t> dib = {40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0xFF0000};
  auto withDib = [&](uint32_t type, std::initializer_list<uint32_t> fields) {
    std::vector<uint32_t> all(fields);
    all.insert(all.end(), dib.begin(), dib.end());
    String s = rec(type, {});
    for (uint32_t v : all) s.append(reinterpret_cast<const char*>(&v), 4);
    uint32_t size = uint32_t(s.size());
    std::memcpy(s.data() + 4, &size, 4);
    return s;
  };
  body += withDib(81, {0, 0, 9, 9, 0, 0, 0x7FFFFFF0, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFF, 80, 40, 120, 4, 0,
                       0xCC0020, 5, 5});  // stretched DIB bits
  body += withDib(77, {0, 0, 9, 9, 0, 0, 5, 5, 0xCC0020, 0x7FFFFFFF, 0x80000000, 0x3F800000, 0, 0, 0x3F800000,
                       0, 0, 0, 0, 108, 40, 148, 4, 0x7FFFFFFF, 0x80000000});  // stretched blit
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

// Crafted pages: records put between the header and the end record of a real recording.
String Crafted(const String& body, std::function<void(String&)> patchHeader = nullptr) {
  auto mf = Record(10, 10, [](TCanvas*) {});
  String bytes = mf->Bytes();
  uint32_t hsize;
  std::memcpy(&hsize, bytes.data() + 4, 4);
  String all = bytes.substr(0, hsize) + body + bytes.substr(hsize);
  uint32_t total = uint32_t(all.size());
  std::memcpy(all.data() + 48, &total, 4);
  uint16_t handles = 4;  // room for the objects the records create
  std::memcpy(all.data() + 56, &handles, 2);
  if (patchHeader) patchHeader(all);
  return all;
}

String Rec(uint32_t type, std::initializer_list<uint32_t> fields) {
  String s;
  auto put = [&](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  put(type);
  put(uint32_t(8 + 4 * fields.size()));
  for (uint32_t f : fields) put(f);
  return s;
}

// A clip region whose byte count is below its own 32-byte header once passed the count check by
// wrapping round and set a clip of 251,658,388 empty rectangles: it is ignored now.
TEST(Metafile, ClipRegionShorterThanItsHeaderIsIgnored) {
  String body = Rec(75, {16, 5, 32, 1, 251658388, 0, 0, 0, 10, 10});  // 48 bytes, copy mode
  body += Rec(39, {1, 0, 0x0000FF, 0});                                // brush 1: solid red
  body += Rec(37, {1});
  body += Rec(43, {0, 0, 9, 9});                                       // rectangle over the page
  TMetafile mf;
  mf.SetBytes(Crafted(body));
  auto b = White(10, 10);
  b->Canvas()->Draw(0, 0, &mf);
  EXPECT_EQ(b->Canvas()->Pixels(5, 5), clRed);
}

// A few bytes of save and restore records re-apply a clip region of many rectangles each time;
// drawing is bounded by the page's bytes, so such a page stops instead of running for minutes.
TEST(Metafile, DrawingAPageIsBoundedByItsBytes) {
  String body = Rec(39, {1, 0, 0x0000FF, 0}) + Rec(37, {1}) + Rec(43, {0, 0, 3, 3});  // drawn
  const uint32_t n = 20000;
  String region = Rec(75, {0, 5, 32, 1, n, 16 * n, 0, 0, 2 * n, 10});
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t v : {2 * i, 0u, 2 * i + 1, 10u}) region.append(reinterpret_cast<const char*>(&v), 4);
  uint32_t size = uint32_t(region.size()), cb = 32 + 16 * n;
  std::memcpy(region.data() + 4, &size, 4);
  std::memcpy(region.data() + 8, &cb, 4);
  body += region;
  for (uint32_t i = 0; i < n; ++i) body += Rec(33, {}) + Rec(34, {uint32_t(-1)});  // save, restore
  body += Rec(39, {2, 0, 0xFF0000, 0}) + Rec(37, {2}) + Rec(43, {5, 5, 9, 9});    // past the budget
  TMetafile mf;
  mf.SetBytes(Crafted(body));
  auto b = White(10, 10);
  b->Canvas()->Draw(0, 0, &mf);
  EXPECT_EQ(b->Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(6, 6), clWhite);
}

// Edges at the ends of the integer range: sizes are differences and must not overflow.
TEST(Metafile, FramesAndPositionsAtTheIntegerLimits) {
  auto frame = [](int32_t l, int32_t t, int32_t r, int32_t bt) {
    return [=](String& s) {
      for (int i = 0; i < 4; ++i) {
        int32_t v = i == 0 ? l : i == 1 ? t : i == 2 ? r : bt;
        std::memcpy(s.data() + 24 + 4 * i, &v, 4);
      }
    };
  };
  TMetafile mf;
  EXPECT_THROW(mf.SetBytes(Crafted("", frame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX))), EInvalidGraphic);
  EXPECT_THROW(mf.SetBytes(Crafted("", frame(INT32_MAX, 0, INT32_MIN, 10))), EInvalidGraphic);

  // Wide but representable: kept, and a new size never wraps the right edge round.
  mf.SetBytes(Crafted("", frame(INT32_MIN, 0, -1, 100)));
  EXPECT_EQ(mf.MMWidth(), INT32_MAX);
  mf.SetBytes(Crafted("", frame(INT32_MAX - 5, 0, INT32_MAX, 100)));
  mf.SetMMWidth(1000);
  EXPECT_LE(mf.MMWidth(), 1000);
  EXPECT_GE(mf.MMWidth(), 0);

  // Text at INT_MIN with an escapement of INT_MIN, pictures with extreme source rectangles.
  String body = Rec(82, {1, uint32_t(-12), 0, uint32_t(INT32_MIN), uint32_t(INT32_MIN), 400, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  body += Rec(37, {1});
  String text = Rec(84, {0, 0, 9, 9, 1, 0, 0, uint32_t(INT32_MIN), uint32_t(INT32_MIN), 1, 76, 0, 0, 0, 0, 0, 0});
  text += String("A\0\0\0", 4);
  uint32_t len = uint32_t(text.size());
  std::memcpy(text.data() + 4, &len, 4);
  body += text;
  body += Rec(81, {0, 0, 9, 9, 0, 0, uint32_t(INT32_MIN), uint32_t(INT32_MAX), uint32_t(INT32_MAX),
                   uint32_t(INT32_MAX), 80, 40, 120, 4, 0, 0xCC0020, 1, 1,
                   40, 1, 1, 0x00200001, 0, 4, 0, 0, 0, 0, 0x00FFFFFF});
  mf.SetBytes(Crafted(body));
  auto b = White(10, 10);
  b->Canvas()->Draw(0, 0, &mf);
  b->Canvas()->StretchDraw({0, 0, 10, 10}, &mf);
  b->Canvas()->Font()->SetOrientation(INT32_MIN);
  b->Canvas()->TextOut(INT32_MIN, INT32_MIN, "x");
  b->Canvas()->TextOut(INT32_MAX, INT32_MAX, "x");
  EXPECT_EQ(b->Canvas()->PenPos().X, INT32_MAX) << "the pen after the text stays at the edge";
}

// The dump reads only what a record holds: short records show "?" for missing fields.
TEST(Metafile, DumpOfShortRecordsReadsNothingBeyondThem) {
  String body = Rec(81, {0, 0});  // stretch-bits with no offsets
  body += Rec(24, {});            // text colour without a colour
  body += Rec(38, {1});           // pen without style and colour
  body += Rec(39, {1});           // brush without style and colour
  TMetafile mf;
  mf.SetBytes(Crafted(body));
  String dump = DumpMetafile(mf);
  EXPECT_NE(dump.find("EMR_STRETCHDIBITS ?,? ?x? rop ?\n"), String::npos) << dump;
  EXPECT_NE(dump.find("EMR_SETTEXTCOLOR ?\n"), String::npos) << dump;
  EXPECT_NE(dump.find("EMR_CREATEPEN 1 style ? width ? ?\n"), String::npos) << dump;
  EXPECT_NE(dump.find("EMR_CREATEBRUSHINDIRECT 1 style ? ?\n"), String::npos) << dump;
}

}  // namespace
