// Bitmaps: pixel formats, rows, ".bmp" and ".jpg" files, icons and pictures.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/core/streaming.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "tests/platform/graphics/graphics_fixture.h"
#include "tests/support/testsupport.h"

namespace {

// 4 x 3: a red, a green and a blue pixel on white, and black in the bottom-left corner.
std::unique_ptr<TBitmap> Sample(TPixelFormat pf) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf);
  b->SetSize(4, 3);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect({0, 0, 4, 3});
  c->SetPixels(0, 0, clRed);
  c->SetPixels(1, 0, clLime);
  c->SetPixels(2, 0, clBlue);
  c->SetPixels(0, 2, clBlack);
  return b;
}

TEST(Bitmap, ScanLinesAreBlueGreenRed) {
  for (TPixelFormat pf : {pf24bit, pf32bit}) {
    auto b = Sample(pf);
    auto* row = static_cast<uint8_t*>(b->ScanLine(0));
    int step = pf == pf24bit ? 3 : 4;
    EXPECT_EQ(row[0], 0);  // red pixel: blue 0, green 0, red 255
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[2], 255);
    EXPECT_EQ(row[step + 1], 255);  // green
    EXPECT_EQ(row[2 * step], 255);  // blue
    // Writing a row shows on the canvas.
    row[3 * step + 0] = 0;
    row[3 * step + 1] = 0;
    row[3 * step + 2] = 255;
    EXPECT_EQ(b->Canvas()->Pixels(3, 0), clRed) << pf;
    EXPECT_EQ(b->BytesPerScanLine(), pf == pf24bit ? 12 : 16);
  }
  auto b = Sample(pf24bit);
  EXPECT_THROW(b->ScanLine(3), EInvalidGraphicOperation);
  EXPECT_THROW(b->ScanLine(-1), EInvalidGraphicOperation);
}

TEST(Bitmap, IndexedFormatsKeepTheirPaletteAndRows) {
  auto b = Sample(pf8bit);
  EXPECT_EQ(b->PixelFormat(), pf8bit);
  TColorTable pal = b->Palette();
  ASSERT_EQ(pal.size(), 256u);
  auto* row = static_cast<uint8_t*>(b->ScanLine(0));
  EXPECT_EQ(pal[row[0]], clRed);
  EXPECT_EQ(pal[row[2]], clBlue);

  auto m = Sample(pf1bit);
  EXPECT_TRUE(m->Monochrome());
  EXPECT_EQ(m->Canvas()->Pixels(0, 2), clBlack);
  EXPECT_EQ(m->Canvas()->Pixels(3, 2), clWhite);
  // One bit a pixel, highest bit first: row 2 is black, white, white, white.
  EXPECT_EQ(static_cast<uint8_t*>(m->ScanLine(2))[0] & 0xF0, 0x70);

  auto f = Sample(pf4bit);
  auto* r4 = static_cast<uint8_t*>(f->ScanLine(0));
  TColorTable p4 = f->Palette();
  EXPECT_EQ(p4[r4[0] >> 4], clRed);
  EXPECT_EQ(p4[r4[0] & 0x0F], clLime);
  // Packed rows written through ScanLine come back in drawing.
  r4[1] = uint8_t((r4[1] & 0xF0) | (r4[0] >> 4));
  EXPECT_EQ(f->Canvas()->Pixels(3, 0), clRed);
}

TEST(Bitmap, MonochromeConversionsUseTheCanvasColours) {
  // To monochrome: the brush colour becomes white, everything else black.
  auto b = Sample(pf24bit);
  b->Canvas()->Brush()->SetColor(clRed);
  b->SetMonochrome(true);
  EXPECT_EQ(Dump(b.get()), ".###\n####\n####\n");
  // Back to colour: black takes the font colour, white the brush colour.
  b->Canvas()->Font()->SetColor(clLime);
  b->Canvas()->Brush()->SetColor(clBlue);
  b->SetMonochrome(false);
  EXPECT_EQ(Dump(b.get()), "bggg\ngggg\ngggg\n");
  // A monochrome device bitmap drawn takes the target's colours; a DIB keeps its palette.
  auto m = Sample(pf1bit);
  auto dst = std::unique_ptr<TBitmap>(NewWhiteBitmap(4, 3));
  dst->Canvas()->Font()->SetColor(clRed);
  dst->Canvas()->Brush()->SetColor(clLime);
  dst->Canvas()->Draw(0, 0, m.get());
  EXPECT_EQ(Dump(dst.get()), "###.\n....\n#...\n");
  m->SetHandleType(bmDDB);
  dst->Canvas()->Draw(0, 0, m.get());
  EXPECT_EQ(Dump(dst.get()), "rrrg\ngggg\nrggg\n");
}

TEST(Bitmap, FilesRoundTripInEveryFormat) {
  TempDir dir;
  for (TPixelFormat pf : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    auto b = Sample(pf);
    std::string path = dir.file("x.bmp");
    b->SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.PixelFormat(), pf);
    EXPECT_EQ(back.Width(), 4);
    EXPECT_EQ(back.Height(), 3);
    EXPECT_EQ(DiffPixels(b.get(), &back), 0) << pf;
    // The header: rows padded to four bytes, bottom-up.
    TMemoryStream ms;
    back.SaveToStream(ms);
    const String& s = ms.Bytes();
    EXPECT_EQ(s.substr(0, 2), "BM");
    int bits = uint8_t(s[28]) | uint8_t(s[29]) << 8;
    EXPECT_EQ(bits, pf == pf1bit ? 1 : pf == pf4bit ? 4 : pf == pf8bit ? 8 : pf <= pf16bit ? 16 : pf == pf24bit ? 24 : 32);
    uint32_t off;
    std::memcpy(&off, s.data() + 10, 4);
    EXPECT_EQ(s.size(), off + size_t(3) * (((4 * bits + 31) / 32) * 4)) << pf;
  }
}

TEST(Bitmap, ReadsCompressedAndTopDownFiles) {
  // 8-bit run-length: 4 x 2, palette black/white; row 0 (bottom) "2 x white, 2 x black".
  String bmp;
  auto u16 = [&](uint16_t v) { bmp.append(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [&](uint32_t v) { bmp.append(reinterpret_cast<const char*>(&v), 4); };
  String rle = String("\x02\x01\x02\x00", 4) + String("\x00\x00", 2) + String("\x04\x00", 2) + String("\x00\x01", 2);
  bmp += "BM";
  u32(14 + 40 + 8 + uint32_t(rle.size()));
  u32(0);
  u32(14 + 40 + 8);
  u32(40);
  u32(4);
  u32(2);
  u16(1);
  u16(8);
  u32(1);  // RLE8
  u32(uint32_t(rle.size()));
  u32(0);
  u32(0);
  u32(2);
  u32(0);
  u32(0x000000);
  u32(0xFFFFFF);
  bmp += rle;
  TMemoryStream ms(bmp);
  TBitmap b;
  b.LoadFromStream(ms);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(Dump(&b), "####\n..##\n");
  // The same picture top-down and uncompressed at 24 bits.
  auto t = Sample(pf24bit);
  TMemoryStream out;
  t->SaveToStream(out);
  String s = out.Bytes();
  int32_t negative = -3;
  std::memcpy(s.data() + 22, &negative, 4);
  // Reverse the three rows so the picture stays the same.
  uint32_t off;
  std::memcpy(&off, s.data() + 10, 4);
  String rows = s.substr(off);
  s = s.substr(0, off) + rows.substr(24, 12) + rows.substr(12, 12) + rows.substr(0, 12);
  TMemoryStream td(s);
  TBitmap top;
  top.LoadFromStream(td);
  EXPECT_EQ(DiffPixels(t.get(), &top), 0);
}

TEST(Bitmap, MalformedFilesRaiseAClearError) {
  TMemoryStream good;
  Sample(pf8bit)->SaveToStream(good);
  const String& g = good.Bytes();
  auto patched = [&](size_t off, uint32_t v, int n = 4) {
    String s = g;
    std::memcpy(s.data() + off, &v, size_t(n));
    return s;
  };
  struct Case {
    const char* what;
    String bytes;
  } cases[] = {
      {"empty", ""},
      {"no signature", "XY" + g.substr(2)},
      {"truncated header", g.substr(0, 30)},
      {"truncated palette", g.substr(0, 200)},
      {"truncated pixels", g.substr(0, g.size() - 8)},
      {"unknown header size", patched(14, 41)},
      {"zero width", patched(18, 0)},
      {"huge size", patched(18, 60000)},
      {"bad bit count", patched(28, 7, 2)},
      {"bad compression", patched(30, 9)},
      {"run-length on 24 bits", patched(30, 1)},
  };
  for (const Case& c : cases) {
    TMemoryStream ms(c.bytes);
    TBitmap b;
    try {
      b.LoadFromStream(ms);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(String(e.what()).find("Bitmap image is not valid"), String::npos) << c.what;
    }
    EXPECT_TRUE(b.Empty()) << c.what;
  }
}

TEST(Bitmap, SizeFormatAndTransparency) {
  TBitmap b;
  EXPECT_TRUE(b.Empty());
  b.SetSize(3, 2);
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clWhite);  // new area is white
  b.Canvas()->SetPixels(0, 1, clRed);
  EXPECT_EQ(b.TransparentColor(), clRed);  // the bottom-left pixel
  b.SetTransparentColor(clLime);
  EXPECT_EQ(b.TransparentMode(), tmFixed);
  EXPECT_EQ(b.TransparentColor(), clLime);
  // Growing keeps what was drawn.
  b.SetSize(5, 4);
  EXPECT_EQ(b.Canvas()->Pixels(0, 1), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(4, 3), clWhite);
  // Changing format converts the pixels.
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(b.Canvas()->Pixels(0, 1), clRed);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Canvas()->FillRect({0, 0, 1, 1});
  EXPECT_GT(changes, 0);
  // Assign copies; a metafile cannot become a bitmap this way.
  TBitmap copy;
  copy.Assign(&b);
  EXPECT_EQ(DiffPixels(&b, &copy), 0);
  TMetafile mf;
  EXPECT_THROW(copy.Assign(&mf), EConvertError);
}

TEST(Bitmap, DibAndClipboardFormats) {
  auto b = Sample(pf24bit);
  String dib = b->GetDIB();
  EXPECT_EQ(uint8_t(dib[0]), 40);
  TBitmap c;
  c.SetDIB(dib);
  EXPECT_EQ(DiffPixels(b.get(), &c), 0);
  uint16_t fmt = 0;
  String data;
  TPicture p;
  p.SetGraphic(b.get());
  p.SaveToClipboardFormat(fmt, data);
  EXPECT_EQ(fmt, CF_BITMAP);
  TPicture q;
  q.LoadFromClipboardFormat(fmt, data);
  EXPECT_EQ(DiffPixels(b.get(), q.Bitmap()), 0);
  EXPECT_THROW(q.LoadFromClipboardFormat(RegisterClipboardFormat("Nobody's format"), data), EInvalidGraphic);
  // Formats registered by name are found again ignoring case.
  uint16_t gif = RegisterClipboardFormat("GIF Image");
  EXPECT_GE(gif, 0xC000);
  EXPECT_EQ(RegisterClipboardFormat("gif image"), gif);
  EXPECT_EQ(GetClipboardFormatName(gif), "GIF Image");
}

TEST(Jpeg, RoundTripQualityGrayscaleAndScale) {
  auto src = std::make_unique<TBitmap>();
  src->SetPixelFormat(pf24bit);
  src->SetSize(64, 32);
  src->Canvas()->Brush()->SetColor(clRed);
  src->Canvas()->FillRect({0, 0, 32, 32});
  src->Canvas()->Brush()->SetColor(clBlue);
  src->Canvas()->FillRect({32, 0, 64, 32});
  TJPEGImage j;
  j.Assign(src.get());
  j.SetCompressionQuality(100);
  TempDir dir;
  j.SaveToFile(dir.file("p.jpg"));
  TJPEGImage back;
  back.LoadFromFile(dir.file("p.jpg"));
  EXPECT_EQ(back.Width(), 64);
  EXPECT_EQ(back.Height(), 32);
  TBitmap out;
  out.Assign(&back);
  TColor left = out.Canvas()->Pixels(8, 16), right = out.Canvas()->Pixels(56, 16);
  EXPECT_GT(GetRValue(left), 240);
  EXPECT_LT(GetBValue(left), 20);
  EXPECT_GT(GetBValue(right), 240);
  EXPECT_LT(GetRValue(right), 20);
  // Lower quality makes a smaller file.
  TJPEGImage low;
  low.Assign(src.get());
  low.SetCompressionQuality(10);
  EXPECT_LT(low.Bytes().size(), j.Bytes().size());
  // Scale and grayscale apply on decoding.
  back.SetScale(jsHalf);
  EXPECT_EQ(back.Width(), 32);
  EXPECT_EQ(back.Height(), 16);
  back.SetGrayscale(true);
  TColor g = back.Bitmap()->Canvas()->Pixels(4, 8);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
  // A picture picks the class by extension, any case.
  TPicture pic;
  pic.LoadFromFile(dir.file("p.jpg"));
  EXPECT_TRUE(pic.Graphic()->Is<TJPEGImage>());
  EXPECT_EQ(pic.Width(), 64);
}

// A 16 x 8 four-colour JPEG: red left, blue right, stored as inverted inks the way print
// programs save them.
const char kCmykJpeg[] =
    "\xff\xd8\xff\xee\x00\x0e\x41\x64\x6f\x62\x65\x00\x64\x00\x00\x00\x00\x00\xff\xdb\x00\x43\x00\x02"
    "\x01\x01\x01\x01\x01\x02\x01\x01\x01\x02\x02\x02\x02\x02\x04\x03\x02\x02\x02\x02\x05\x04\x04\x03"
    "\x04\x06\x05\x06\x06\x06\x05\x06\x06\x06\x07\x09\x08\x06\x07\x09\x07\x06\x06\x08\x0b\x08\x09\x0a"
    "\x0a\x0a\x0a\x0a\x06\x08\x0b\x0c\x0b\x0a\x0c\x09\x0a\x0a\x0a\xff\xc0\x00\x14\x08\x00\x08\x00\x10"
    "\x04\x43\x11\x00\x4d\x11\x00\x59\x11\x00\x4b\x11\x00\xff\xc4\x00\x1f\x00\x00\x01\x05\x01\x01\x01"
    "\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\xff\xc4"
    "\x00\xb5\x10\x00\x02\x01\x03\x03\x02\x04\x03\x05\x05\x04\x04\x00\x00\x01\x7d\x01\x02\x03\x00\x04"
    "\x11\x05\x12\x21\x31\x41\x06\x13\x51\x61\x07\x22\x71\x14\x32\x81\x91\xa1\x08\x23\x42\xb1\xc1\x15"
    "\x52\xd1\xf0\x24\x33\x62\x72\x82\x09\x0a\x16\x17\x18\x19\x1a\x25\x26\x27\x28\x29\x2a\x34\x35\x36"
    "\x37\x38\x39\x3a\x43\x44\x45\x46\x47\x48\x49\x4a\x53\x54\x55\x56\x57\x58\x59\x5a\x63\x64\x65\x66"
    "\x67\x68\x69\x6a\x73\x74\x75\x76\x77\x78\x79\x7a\x83\x84\x85\x86\x87\x88\x89\x8a\x92\x93\x94\x95"
    "\x96\x97\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xc2"
    "\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe1\xe2\xe3\xe4\xe5\xe6\xe7"
    "\xe8\xe9\xea\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xff\xda\x00\x0e\x04\x43\x00\x4d\x00\x59\x00"
    "\x4b\x00\x00\x3f\x00\xfd\xfc\xaf\xe7\xfe\xbf\x9f\xfa\xfd\xfc\xaf\xe0\x0e\x8a\xfe\xff\x00\x28\xaf"
    "\xff\xd9";

TEST(Jpeg, FourColourFilesDecode) {
  TMemoryStream ms(std::string_view(kCmykJpeg, sizeof kCmykJpeg - 1));
  TJPEGImage j;
  j.LoadFromStream(ms);
  TColor left = j.Bitmap()->Canvas()->Pixels(2, 4), right = j.Bitmap()->Canvas()->Pixels(13, 4);
  EXPECT_GT(GetRValue(left), 230);
  EXPECT_LT(GetBValue(left), 25);
  EXPECT_GT(GetBValue(right), 230);
  EXPECT_LT(GetRValue(right), 25);
}

TEST(Jpeg, TruncatedOrGarbageRaises) {
  auto src = std::make_unique<TBitmap>();
  src->SetSize(16, 16);
  TJPEGImage j;
  j.Assign(src.get());
  String bytes = j.Bytes();
  // The same bytes claiming 63248 x 1032 pixels: the decoder would pad them out for seconds.
  String huge = bytes;
  const size_t frame = huge.find("\xFF\xC0");
  ASSERT_NE(frame, String::npos);
  huge.replace(frame + 5, 4, "\x04\x08\xF7\x10");
  for (const String& bad :
       {String(), String("not a jpeg"), bytes.substr(0, bytes.size() / 2), bytes.substr(0, 20), huge}) {
    TMemoryStream ms(bad);
    TJPEGImage x;
    try {
      x.LoadFromStream(ms);
      ADD_FAILURE() << "no error for " << bad.size() << " bytes";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(String(e.what()).find("JPEG error"), String::npos);
    }
    EXPECT_TRUE(x.Empty());
  }
}

TEST(Picture, RegistryStreamingAndErrors) {
  TempDir dir;
  auto b = Sample(pf24bit);
  b->SaveToFile(dir.file("logo.BMP"));
  TPicture p;
  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  p.LoadFromFile(dir.file("logo.BMP"));
  EXPECT_TRUE(p.Graphic()->Is<TBitmap>());
  EXPECT_EQ(p.Width(), 4);
  EXPECT_GT(changes, 0);
  try {
    p.LoadFromFile(dir.file("logo.xyz"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(String(e.what()), "Unknown picture file extension (.xyz)");
  }
  EXPECT_TRUE(p.Graphic()->Is<TBitmap>());  // the old picture stays
  // A bad file keeps the old picture too.
  SafeWriteFile(dir.file("bad.bmp"), "BMbroken");
  EXPECT_THROW(p.LoadFromFile(dir.file("bad.bmp")), EInvalidGraphic);
  EXPECT_EQ(p.Width(), 4);
  // The streamed data: class name, then the graphic's data.
  TMemoryStream ms;
  p.WriteData(ms);
  EXPECT_EQ(ms.Bytes().substr(0, 8), String("\x07TBitmap"));
  ms.SetPosition(0);
  TPicture q;
  q.ReadData(ms);
  EXPECT_EQ(DiffPixels(p.Bitmap(), q.Bitmap()), 0);
  EXPECT_EQ(ms.Position(), ms.Size());
  // Filters and registration.
  EXPECT_EQ(TPicture::GraphicExtension(TBitmap::StaticClass()), "bmp");
  String filter = TPicture::GraphicFilter(nullptr);
  EXPECT_EQ(filter.rfind("All (", 0), 0u);
  EXPECT_NE(filter.find("Bitmaps (*.bmp)|*.bmp"), String::npos);
  EXPECT_EQ(TPicture::FileFormatClass(".JPEG"), TJPEGImage::StaticClass());
  TPicture::RegisterFileFormat("dib", "Device independent bitmaps", TBitmap::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("DIB"), TBitmap::StaticClass());
  EXPECT_NE(TPicture::GraphicFileMask(TBitmap::StaticClass()).find("*.dib"), String::npos);
}

TEST(Icon, LoadsDrawsAndKeepsItsBytes) {
  // A 2 x 2 icon, 32 bits: red, lime / blue, and one transparent pixel (AND mask).
  String img;
  auto u16 = [&](String& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [&](String& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  u32(img, 40);
  u32(img, 2);
  u32(img, 4);
  u16(img, 1);
  u16(img, 32);
  for (int i = 0; i < 6; ++i) u32(img, 0);
  u32(img, 0x000000FF);  // bottom row: blue, then transparent (pixels are $00RRGGBB)
  u32(img, 0x00000000);
  u32(img, 0x00FF0000);  // top row: red, lime
  u32(img, 0x0000FF00);
  u32(img, 0x00000040);  // mask bottom row: second pixel transparent
  u32(img, 0x00000000);
  String ico;
  u16(ico, 0);
  u16(ico, 1);
  u16(ico, 1);
  ico += String("\x02\x02\x00\x00", 4);
  u16(ico, 1);
  u16(ico, 32);
  u32(ico, uint32_t(img.size()));
  u32(ico, 22);
  ico += img;
  TMemoryStream ms(ico + "trailing bytes of something else");
  TIcon icon;
  icon.LoadFromStream(ms);
  EXPECT_EQ(ms.Position(), int64_t(ico.size()));
  EXPECT_EQ(icon.Width(), 2);
  auto b = std::unique_ptr<TBitmap>(NewWhiteBitmap(2, 2));
  b->Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(Dump(b.get()), "rg\nb.\n");
  TMemoryStream out;
  icon.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), ico);
  TMemoryStream bad(String("\0\0\1\0\1\0", 6));
  EXPECT_THROW(icon.LoadFromStream(bad), EInvalidGraphic);
}

}  // namespace

namespace {

class TPictureHolder : public TComponent {
  QM_CLASS(TPictureHolder, TComponent)
public:
  explicit TPictureHolder(TComponent* owner) : TComponent(owner) {}
  ~TPictureHolder() override { delete picture_; }
  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* p) { picture_->Assign(p); }

private:
  TPicture* picture_ = new TPicture();
};

QM_DEFINE_CLASS(TPictureHolder) { d.Obj<TPicture>("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture); }

TEST(Picture, StreamsAsDataInComponentStreams) {
  RegisterClass(TPictureHolder::StaticClass());
  auto a = std::make_unique<TPictureHolder>(nullptr);
  a->SetName("Logo");
  a->Picture()->SetGraphic(Sample(pf24bit).get());
  String text = ComponentToText(a.get());
  EXPECT_NE(text.find("Picture.Data = {"), String::npos) << text;
  EXPECT_NE(text.find("0754426974"), String::npos);  // "\x07TBitmap"
  auto b = std::make_unique<TPictureHolder>(nullptr);
  TextToComponent(text, b.get());
  ASSERT_NE(b->Picture()->Graphic(), nullptr);
  EXPECT_EQ(DiffPixels(a->Picture()->Bitmap(), b->Picture()->Bitmap()), 0);
  // An empty picture writes nothing.
  auto empty = std::make_unique<TPictureHolder>(nullptr);
  EXPECT_EQ(ComponentToText(empty.get()).find("Picture.Data"), String::npos);
}

}  // namespace
