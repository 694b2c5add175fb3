// Windows metafiles written by hand here, read through the enhanced-metafile player.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/streaming.h"
#include "platform/graphics/metafile.h"
#include "tests/platform/graphics/graphics_fixture.h"
#include "tests/support/testsupport.h"

namespace {

// Record functions used here.
enum : uint16_t {
  SAVEDC = 0x001E, SETBKMODE = 0x0102, SETMAPMODE = 0x0103, RESTOREDC = 0x0127, SELECTCLIPREGION = 0x012C,
  SELECTOBJECT = 0x012D, DIBCREATEPATTERNBRUSH = 0x0142, DELETEOBJECT = 0x01F0, CREATEPATTERNBRUSH = 0x01F9,
  SETBKCOLOR = 0x0201, SETTEXTCOLOR = 0x0209,
  SETWINDOWORG = 0x020B, SETWINDOWEXT = 0x020C, SETVIEWPORTORG = 0x020D, SETVIEWPORTEXT = 0x020E,
  OFFSETWINDOWORG = 0x020F, LINETO = 0x0213, MOVETO = 0x0214, CREATEPENINDIRECT = 0x02FA,
  CREATEFONTINDIRECT = 0x02FB, CREATEBRUSHINDIRECT = 0x02FC, POLYGON = 0x0324, POLYLINE = 0x0325,
  SCALEWINDOWEXT = 0x0410, EXCLUDECLIPRECT = 0x0415, INTERSECTCLIPRECT = 0x0416, ELLIPSE = 0x0418,
  RECTANGLE = 0x041B, SETPIXEL = 0x041F, TEXTOUT = 0x0521, POLYPOLYGON = 0x0538, ROUNDRECT = 0x061C,
  PATBLT = 0x061D, CREATEREGION = 0x06FF, ARC = 0x0817, PIE = 0x081A, CHORD = 0x0830, DIBBITBLT = 0x0940,
  EXTTEXTOUT = 0x0A32, DIBSTRETCHBLT = 0x0B41, STRETCHDIB = 0x0F43,
};

void Put16(String& s, int v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
void Put32(String& s, uint32_t v) {
  Put16(s, int(v & 0xFFFF));
  Put16(s, int(v >> 16));
}

// A metafile's records, as 16-bit words in file order (most records store their points y first
// and their rectangles bottom, right, top, left).
struct Wmf {
  String records;
  int objects = 16;

  Wmf& rec(uint16_t fn, std::initializer_list<int> words, const String& tail = "") {
    String t = tail;
    if (t.size() % 2) t.push_back('\0');
    Put32(records, uint32_t(3 + words.size() + t.size() / 2));
    Put16(records, fn);
    for (int w : words) Put16(records, w);
    records += t;
    return *this;
  }
  Wmf& rect(uint16_t fn, int l, int t, int r, int b) { return rec(fn, {b, r, t, l}); }
  Wmf& brush(TColor c, int style = 0) { return rec(CREATEBRUSHINDIRECT, {style, int(c & 0xFFFF), int(c >> 16), 0}); }
  Wmf& pen(TColor c, int style = 0) { return rec(CREATEPENINDIRECT, {style, 1, 0, int(c & 0xFFFF), int(c >> 16)}); }
  Wmf& select(int i) { return rec(SELECTOBJECT, {i}); }
  // A brush and a pen of one colour in the next two slots, both selected.
  Wmf& solid(TColor c, int slot) { return brush(c).select(slot).pen(c).select(slot + 1); }
  Wmf& patBlt(int x, int y, int w, int h) { return rec(PATBLT, {0x0021, 0x00F0, h, w, y, x}); }
  Wmf& textOut(int x, int y, const String& text) {
    String t = text;
    if (t.size() % 2) t.push_back('\0');
    Put16(t, y);
    Put16(t, x);
    return rec(TEXTOUT, {int(text.size())}, t);
  }
  Wmf& font(int height, const String& face, int charset = 0) {
    String f;
    for (int w : {height, 0, 0, 0, 400}) Put16(f, w);
    f += String{'\0', '\0', '\0', char(charset), '\0', '\0', '\0', '\0'};
    f += face;
    f.resize(f.size() + 32 - face.size(), '\0');
    return rec(CREATEFONTINDIRECT, {}, f);
  }

  // The file: a placeable header when box is given, the metafile header, the records, the end.
  String Bytes(std::optional<TRect> box = {}, int inch = 96) const {
    String body;
    uint32_t words = 9 + uint32_t(records.size() / 2) + 3;
    for (int w : {1, 9, 0x300}) Put16(body, w);
    Put32(body, words);
    Put16(body, objects);
    Put32(body, 0);
    Put16(body, 0);
    body += records;
    Put32(body, 3);
    Put16(body, 0);
    if (!box) return body;
    String head;
    Put32(head, 0x9AC6CDD7u);
    for (int w : {0, box->Left, box->Top, box->Right, box->Bottom, inch, 0, 0}) Put16(head, w);
    int sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= uint8_t(head[i]) | uint8_t(head[i + 1]) << 8;
    Put16(head, sum);
    return head + body;
  }
};

// A 24-bit bottom-up DIB of one row of colours.
String DibRow(std::initializer_list<TColor> colors) {
  String d;
  int w = int(colors.size());
  Put32(d, 40);
  Put32(d, uint32_t(w));
  Put32(d, 1);
  Put16(d, 1);
  Put16(d, 24);
  for (int i = 0; i < 6; ++i) Put32(d, 0);
  String row;
  for (TColor c : colors) row += String{char((c >> 16) & 0xFF), char((c >> 8) & 0xFF), char(c & 0xFF)};
  row.resize((row.size() + 3) & ~size_t(3), '\0');
  return d + row;
}

std::unique_ptr<TMetafile> Load(const String& bytes) {
  auto mf = std::make_unique<TMetafile>();
  TMemoryStream ms(bytes);
  mf->LoadFromStream(ms);
  return mf;
}

std::string Drawn(TMetafile& mf, int w, int h) {
  std::unique_ptr<TBitmap> b(NewWhiteBitmap(w, h));
  b->Canvas()->StretchDraw({0, 0, w, h}, &mf);
  return Dump(b.get());
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + "\n";
  return s;
}

TEST(WindowsMetafile, PlaceableFileFillsItsBoxThroughTheWindow) {
  Wmf w;
  w.solid(clRed, 0);
  w.rect(RECTANGLE, 0, 0, 4, 4);  // box units before the file sets a window
  w.rec(SETWINDOWORG, {0, 100}).rec(SETWINDOWEXT, {100, 200});
  w.rect(RECTANGLE, 200, 50, 300, 100);  // the lower right quarter of the window
  // 8 x 4 units at 96 to the inch: 8 x 4 screen pixels.
  auto mf = Load(w.Bytes(TRect{0, 0, 8, 4}));
  EXPECT_FALSE(mf->Enhanced());
  EXPECT_EQ(mf->Width(), 8);
  EXPECT_EQ(mf->Height(), 4);
  EXPECT_EQ(Drawn(*mf, 8, 4), Rows({"rrrr....", "rrrr....", "rrrrrrrr", "rrrrrrrr"}));
  // Stretched, the box fills the destination.
  EXPECT_EQ(Drawn(*mf, 16, 2), Rows({"rrrrrrrr........", "rrrrrrrrrrrrrrrr"}));
  // The records as the player reads them: the box is inclusive there.
  String dump = DumpMetafile(*mf);
  EXPECT_NE(dump.find("EMR_RECTANGLE 0,0,3,3\n"), String::npos) << dump;
  EXPECT_NE(dump.find("EMR_RECTANGLE 200,50,299,99\n"), String::npos) << dump;
  // An empty box: the frame is where the records draw.
  Wmf inked;
  inked.solid(clRed, 0).rect(RECTANGLE, 2, 1, 5, 3);
  for (TRect empty : {TRect{0, 0, 0, 0}, TRect{0, 0, 8, 0}}) {
    auto framed = Load(inked.Bytes(empty));
    EXPECT_EQ(framed->Width(), 3);
    EXPECT_EQ(framed->Height(), 2);
    EXPECT_EQ(Drawn(*framed, 3, 2), Rows({"rrr", "rrr"}));
  }
  // Units to the inch set the size: 1440 units are one inch.
  auto twips = Load(w.Bytes(TRect{0, 0, 1440, 720}, 1440));
  EXPECT_EQ(twips->Width(), ScreenPixelsPerInch());
  EXPECT_EQ(twips->Height(), ScreenPixelsPerInch() / 2);
}

TEST(WindowsMetafile, PlainFileTakesItsSizeFromViewportWindowOrDrawing) {
  Wmf mapped;
  mapped.rec(SETMAPMODE, {8}).rec(SETWINDOWEXT, {100, 200}).rec(SETVIEWPORTEXT, {4, 8});
  mapped.solid(clBlue, 0).rect(RECTANGLE, 100, 0, 200, 100);
  auto a = Load(mapped.Bytes());
  EXPECT_EQ(a->Width(), 8);
  EXPECT_EQ(a->Height(), 4);
  EXPECT_EQ(Drawn(*a, 8, 4), Rows({"....bbbb", "....bbbb", "....bbbb", "....bbbb"}));

  Wmf window;  // a window and no viewport: its units are pixels, also before it is set
  window.solid(clLime, 0).rect(RECTANGLE, 20, 10, 23, 11);
  window.rec(SETWINDOWORG, {10, 20}).rec(SETWINDOWEXT, {2, 6});
  auto b = Load(window.Bytes());
  EXPECT_EQ(b->Width(), 6);
  EXPECT_EQ(b->Height(), 2);
  EXPECT_EQ(Drawn(*b, 6, 2), Rows({"ggg...", "......"}));

  Wmf drawing;  // neither: where it draws
  drawing.rec(SETPIXEL, {int(clRed & 0xFFFF), 0, 5, 7}).rec(SETPIXEL, {0, 0, 6, 9});
  auto c = Load(drawing.Bytes());
  EXPECT_EQ(c->Width(), 3);
  EXPECT_EQ(c->Height(), 2);
  EXPECT_EQ(Drawn(*c, 3, 2), Rows({"r..", "..#"}));
}

TEST(WindowsMetafile, FontsAndTextInTheFontsCodePage) {
  Wmf w;
  w.font(-10, "Arial").font(-10, "Arial", 204).select(0);
  w.rec(SETTEXTCOLOR, {0, 0}).rec(SETBKMODE, {1});
  w.textOut(3, 2, "Caf\xE9");
  w.select(1);
  // y, x, length, options (clipped) with its rectangle, then the text.
  w.rec(EXTTEXTOUT, {20, 1, 2, 4, 0, 0, 40, 40}, "\xC0\xFF");
  auto mf = Load(w.Bytes(TRect{0, 0, 40, 40}));
  std::vector<TMetafileText> texts = MetafileTexts(*mf);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, "Caf\u00e9");
  EXPECT_EQ(texts[0].X, 3);
  EXPECT_EQ(texts[0].Y, 2);
  EXPECT_EQ(texts[1].Text, "\u0410\u044f");  // Cyrillic
  EXPECT_EQ(texts[1].X, 1);
  String dump = DumpMetafile(*mf);
  EXPECT_NE(dump.find("EMR_EXTCREATEFONTINDIRECTW 1 \"Arial\" height -10"), String::npos) << dump;
  std::unique_ptr<TBitmap> b(NewWhiteBitmap(40, 40));
  b->Canvas()->Draw(0, 0, mf.get());
  TRect ink = InkBounds(b.get());
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.Left, 5);
}

TEST(WindowsMetafile, ClippingSavesAndRestores) {
  Wmf w;
  w.solid(clRed, 0);
  w.rec(SAVEDC, {});
  w.rect(INTERSECTCLIPRECT, 2, 0, 8, 2).rect(EXCLUDECLIPRECT, 4, 0, 6, 2);
  w.rect(RECTANGLE, 0, 0, 8, 4);
  w.rec(RESTOREDC, {-1});
  w.solid(clBlue, 2);
  w.rect(RECTANGLE, 0, 3, 8, 4);  // the clip is gone again
  // A region selected as the clip clips to it: next, type, count, size, scans, max scan, bounds.
  w.rec(CREATEREGION, {0, 6, 0, 0, 0, 0, 0, 6, 2, 7, 3}).rec(SELECTCLIPREGION, {4});
  w.solid(clLime, 5).rect(RECTANGLE, 0, 0, 8, 4);
  auto mf = Load(w.Bytes(TRect{0, 0, 8, 4}));
  EXPECT_EQ(Drawn(*mf, 8, 4), Rows({"..rr..rr", "..rr..rr", "......g.", "bbbbbbbb"}));
}

TEST(WindowsMetafile, ShapesAndLines) {
  Wmf w;
  w.pen(clBlack).select(0).brush(clRed).select(1);
  w.rec(MOVETO, {0, 0}).rec(LINETO, {0, 7});                           // top row
  w.rec(POLYLINE, {2, 0, 1, 0, 7});                                    // left column
  w.rec(POLYGON, {3, 3, 2, 7, 2, 7, 6});                               // a triangle
  w.rect(ELLIPSE, 2, 3, 5, 7).rec(ROUNDRECT, {2, 2, 7, 8, 6, 5});     // an ellipse, a rounded box
  w.rec(ARC, {7, 0, 7, 4, 8, 4, 4, 0}).rec(PIE, {7, 0, 7, 4, 8, 4, 4, 0}).rec(CHORD, {7, 0, 7, 4, 8, 4, 4, 0});
  w.rec(POLYPOLYGON, {2, 3, 3, 1, 1, 1, 2, 2, 2, 5, 5, 5, 6, 6, 6});
  auto mf = Load(w.Bytes(TRect{0, 0, 8, 8}));
  String dump = DumpMetafile(*mf);
  for (const char* want : {"EMR_LINETO 7,0", "EMR_POLYLINE16", "EMR_POLYGON16", "EMR_ELLIPSE 2,3,4,6",
                           "EMR_ROUNDRECT 5,6,7,6", "EMR_ARC 0,4,3,7", "EMR_PIE", "EMR_CHORD"})
    EXPECT_NE(dump.find(want), String::npos) << want << "\n" << dump;
  std::string px = Drawn(*mf, 8, 8);
  EXPECT_EQ(px.substr(0, 7), "#######") << px;
  EXPECT_NE(px.find('r'), std::string::npos) << px;
}

TEST(WindowsMetafile, BitmapsAndPatterns) {
  String dib = DibRow({clBlue, clRed});
  Wmf w;
  // Stretched from the device-independent bitmap, source rows counted from the top.
  w.rec(DIBSTRETCHBLT, {0x0020, 0x00CC, 1, 2, 0, 0, 2, 4, 0, 0}, dib);  // rop, source h w y x, dest h w y x
  w.rec(STRETCHDIB, {0x0020, 0x00CC, 0, 1, 1, 0, 1, 1, 2, 2, 4}, dib);  // rop, usage, source h w y x, dest
  w.rec(DIBBITBLT, {0x0020, 0x00CC, 0, 0, 1, 2, 3, 6}, dib);               // rop, source y x, h w, dest y x
  w.brush(clLime).select(0).patBlt(0, 3, 2, 1);  // the brush's pattern
  w.rec(DIBCREATEPATTERNBRUSH, {5, 0}, DibRow({clRed})).select(1).patBlt(2, 3, 2, 1);
  auto mf = Load(w.Bytes(TRect{0, 0, 8, 4}));
  EXPECT_EQ(Drawn(*mf, 8, 4), Rows({"bbrr....", "bbrr....", "....rr..", "ggrr..br"}));
}

// A brush of a device bitmap: type, width, height, bytes per row, planes, bits per pixel, a
// pointer and 18 reserved bytes, then the rows from the top.
String DeviceBitmap(int w, int h, int stride, int bits, const String& rows) {
  String t;
  for (int v : {0, w, h, stride}) Put16(t, v);
  t += String{'\1', char(bits)};
  t.append(4 + 18, '\0');
  return t + rows;
}

TEST(WindowsMetafile, DeviceBitmapPatternBrushesPaintTheirPattern) {
  Wmf w;
  // Monochrome: 0 bits in the text colour, 1 bits in the background colour.
  w.rec(SETTEXTCOLOR, {int(clRed & 0xFFFF), 0}).rec(SETBKCOLOR, {0, int(clBlue >> 16)});
  w.rec(CREATEPATTERNBRUSH, {}, DeviceBitmap(2, 2, 2, 1, String{'\x40', 0, '\x80', 0})).select(0);
  w.patBlt(0, 0, 4, 2);
  // 24 bits: blue, green, red bytes; lime then red.
  w.rec(CREATEPATTERNBRUSH, {}, DeviceBitmap(2, 1, 6, 24, String{0, '\xFF', 0, 0, 0, '\xFF'})).select(1);
  w.patBlt(0, 2, 4, 1);
  // A bitmap whose rows are not all there paints black, as before.
  w.rec(CREATEPATTERNBRUSH, {}, DeviceBitmap(8, 8, 2, 1, String(4, '\xFF'))).select(2);
  w.patBlt(0, 3, 4, 1);
  auto mf = Load(w.Bytes(TRect{0, 0, 4, 4}));
  EXPECT_EQ(Drawn(*mf, 4, 4), Rows({"rbrb", "brbr", "grgr", "####"}));
}

TEST(WindowsMetafile, ObjectTableTakesTheLowestFreeSlot) {
  Wmf w;
  w.objects = 2;
  w.brush(clRed).brush(clBlue).brush(clGreen);  // the third finds no slot and makes nothing
  w.rec(DELETEOBJECT, {0}).brush(clLime);       // takes slot 0
  w.select(0).patBlt(0, 0, 2, 1);
  w.select(1).patBlt(2, 0, 2, 1);
  w.rec(SELECTOBJECT, {7}).rec(DELETEOBJECT, {9});  // out of the table: nothing
  auto mf = Load(w.Bytes(TRect{0, 0, 4, 1}));
  EXPECT_EQ(Drawn(*mf, 4, 1), "ggbb\n");
  String dump = DumpMetafile(*mf);
  EXPECT_NE(dump.find("EMR_CREATEBRUSHINDIRECT 1 style 0 $00FF00"), String::npos) << dump;
  EXPECT_EQ(dump.find("$008000"), String::npos) << dump;
}

TEST(WindowsMetafile, MappingRecordsFollowTheWindow) {
  Wmf w;
  w.solid(clRed, 0);
  w.rec(SETWINDOWEXT, {4, 4}).rec(SCALEWINDOWEXT, {1, 2, 1, 2});  // 8 x 8 window
  w.rec(OFFSETWINDOWORG, {0, 4}).rect(RECTANGLE, 4, 0, 8, 8);    // the left half
  w.rec(SETVIEWPORTORG, {0, 0}).rec(SCALEWINDOWEXT, {0, 1, 0, 1});  // zero scales do nothing
  auto mf = Load(w.Bytes(TRect{0, 0, 4, 2}));
  EXPECT_EQ(Drawn(*mf, 4, 2), Rows({"rr..", "rr.."}));
}

TEST(WindowsMetafile, FilesAndPicturesKeepTheirBytes) {
  Wmf w;
  w.rect(RECTANGLE, 0, 0, 2, 2);
  String placeable = w.Bytes(TRect{0, 0, 2, 2}), plain = w.Bytes();
  // Two files back to back (the plain one shorter than an enhanced header) read one each.
  TMemoryStream ms(plain + placeable);
  TMetafile a, b;
  a.LoadFromStream(ms);
  b.LoadFromStream(ms);
  EXPECT_EQ(a.Bytes(), plain);
  EXPECT_EQ(b.Bytes(), placeable);
  // Saved as they came; set enhanced, the enhanced records are saved and draw the same.
  TMemoryStream out;
  b.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), placeable);
  b.SetEnhanced(true);
  TMemoryStream emf;
  b.SaveToStream(emf);
  auto again = Load(emf.Bytes());
  EXPECT_TRUE(again->Enhanced());
  EXPECT_EQ(Drawn(*again, 2, 2), Drawn(b, 2, 2));
  // Resizing gives an enhanced metafile: a Windows one has no frame to change.
  TMetafile c;
  c.Assign(&a);
  c.SetWidth(4);
  EXPECT_TRUE(c.Enhanced());
  EXPECT_EQ(c.Width(), 4);
  // The image dialog's path: a picture loads ".wmf" by extension; the stored picture reads back.
  TempDir dir;
  SafeWriteFile(dir.file("logo.WMF"), placeable);
  TPicture pic;
  pic.LoadFromFile(dir.file("logo.WMF"));
  ASSERT_TRUE(pic.Graphic()->Is<TMetafile>());
  TMemoryStream stored;
  pic.WriteData(stored);
  stored.SetPosition(0);
  TPicture back;
  back.ReadData(stored);
  ASSERT_TRUE(back.Graphic() && back.Graphic()->Is<TMetafile>());
  EXPECT_EQ(static_cast<TMetafile*>(back.Graphic())->Bytes(), placeable);
  TPicture sniffed;
  sniffed.LoadFromFileBytes(plain);
  EXPECT_TRUE(sniffed.Graphic() && sniffed.Graphic()->Is<TMetafile>());
}

TEST(WindowsMetafile, DamagedFilesRaiseAClearError) {
  Wmf w;
  w.rect(RECTANGLE, 0, 0, 2, 2);
  String good = w.Bytes(TRect{0, 0, 2, 2});
  auto patched = [&](size_t off, uint32_t v, int bytes) {
    String s = good;
    for (int i = 0; i < bytes; ++i) s[off + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return s;
  };
  constexpr size_t kBody = 22, kFirst = 22 + 18;  // the metafile header, the first record
  struct Case {
    const char* what;
    String bytes;
    const char* error;
  } cases[] = {
      {"placeable key alone", good.substr(0, 30), "too short"},
      {"zero header", String("\xD7\xCD\xC6\x9A", 4) + String(60, '\0'), "no Windows metafile header"},
      {"size past the end", patched(kBody + 6, 500, 4), "truncated"},
      {"size inside the header", patched(kBody + 6, 4, 4), "bad byte count"},
      {"record of two words", patched(kFirst, 2, 4), "bad record size"},
      {"record past the end", patched(kFirst, 0x10000, 4), "bad record size"},
      {"plain header cut", good.substr(kBody, 12), "too short"},
      {"empty box, nothing drawn", Wmf().Bytes(TRect{0, 0, 0, 0}), "its bounding box is empty"},
  };
  for (const Case& c : cases) {
    TMetafile mf;
    try {
      TMemoryStream ms(c.bytes);
      mf.LoadFromStream(ms);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(String(e.what()).find(String("Metafile is not valid: ") + c.error), String::npos) << c.what << ": " << e.what();
    }
    EXPECT_TRUE(mf.Empty()) << c.what;
  }
}

// Every record this reader knows, cut short or with hostile counts, plays without harm.
TEST(WindowsMetafile, ShortAndHostileRecordsPlaySafely) {
  const uint16_t fns[] = {SAVEDC, SETBKMODE, SETMAPMODE, RESTOREDC, SELECTCLIPREGION, SELECTOBJECT,
                          DIBCREATEPATTERNBRUSH, CREATEPATTERNBRUSH, DELETEOBJECT, SETTEXTCOLOR, SETWINDOWORG, SETWINDOWEXT,
                          SETVIEWPORTORG, SETVIEWPORTEXT, OFFSETWINDOWORG, LINETO, MOVETO, CREATEPENINDIRECT,
                          CREATEFONTINDIRECT, CREATEBRUSHINDIRECT, POLYGON, POLYLINE, SCALEWINDOWEXT,
                          EXCLUDECLIPRECT, INTERSECTCLIPRECT, ELLIPSE, RECTANGLE, SETPIXEL, TEXTOUT,
                          POLYPOLYGON, ROUNDRECT, PATBLT, CREATEREGION, ARC, PIE, CHORD, DIBBITBLT,
                          EXTTEXTOUT, DIBSTRETCHBLT, STRETCHDIB, 0x0922, 0x0B23, 0x0626, 0x0000 + 0x7777};
  Wmf w;
  w.objects = 3;
  for (uint16_t fn : fns) {
    w.rec(fn, {});
    w.rec(fn, {1});
    w.rec(fn, {0x7FFF, -1, 0x7FFF, -32768, 0x7FFF});
  }
  w.rec(SCALEWINDOWEXT, {0, 0, 0, 0}).rec(RESTOREDC, {30000}).rec(RESTOREDC, {-30000});
  w.rec(POLYPOLYGON, {0x7FFF, 0x7FFF}).rec(TEXTOUT, {0x7FFF}, "ab").rec(EXTTEXTOUT, {0, 0, 0x7FFF, 0}, "ab");
  w.rec(STRETCHDIB, {0x20, 0xCC, 0, 1, 1, 0, 0, 100, 100, 0, 0}, String(40, '\xFF'));
  w.rec(DIBBITBLT, {0x20, 0xCC, 0, 0, 1, 1, 0, 0}, DibRow({clRed}).substr(0, 20));
  for (std::optional<TRect> box : {std::optional<TRect>(TRect{0, 0, 20, 20}), std::optional<TRect>()}) {
    auto mf = Load(w.Bytes(box));
    std::unique_ptr<TBitmap> b(NewWhiteBitmap(20, 20));
    b->Canvas()->StretchDraw({0, 0, 20, 20}, mf.get());
    DumpMetafile(*mf);
  }
}

}  // namespace
