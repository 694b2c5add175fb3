#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <zlib.h>

#include "app/pdfwriter.h"
#include "platform/graphics/graphics.h"
#include "tests/support/testsupport.h"

namespace {

double fixedClock() { return EncodeDate(2026, 3, 2) + EncodeTime(10, 1, 0, 0); }

String readFile(const String& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A page image: a red stripe at the top, blue at the right edge, the rest white (pixels in
// blue-green-red order, as the bitmap stores them).
struct Page {
  int w, h;
  std::vector<uint8_t> px;
  Page(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * 3 * size_t(h_), 0xFF) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[(size_t(y) * w + x) * 3];
        if (y < h / 10) p[0] = 0, p[1] = 0, p[2] = 0xFF;
        else if (x >= w - w / 10) p[0] = 0xFF, p[1] = 0, p[2] = 0;
      }
  }
  std::function<const uint8_t*(int)> rows() const {
    return [this](int r) { return &px[size_t(r) * w * 3]; };
  }
};

class PdfWriterTest : public ::testing::Test {
protected:
  // A private temporary folder, so parallel tests cannot see each other's staged images.
  void SetUp() override {
    SetClockOverride(&fixedClock);
    const char* t = std::getenv("TMPDIR");
    savedTmp = t ? t : "";
    hadTmp = t != nullptr;
    setenv("TMPDIR", tmp.path().c_str(), 1);
  }
  void TearDown() override {
    SetClockOverride(nullptr);
    if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  TempDir dir;
  TempDir tmp;
  String savedTmp;
  bool hadTmp = false;
};

// The test command installs qpdf and poppler; a run without them fails rather than passing unchecked.
bool haveTool(const char* name) {
  if (std::system((String("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0) return true;
  ADD_FAILURE() << name << " is missing (scripts/deps.sh installs it)";
  return false;
}

// An independent reader checks every file we write.
bool qpdfAccepts(const String& path) {
  return haveTool("qpdf") && std::system(("qpdf --check " + path + " >/dev/null 2>&1").c_str()) == 0;
}

// Every xref entry points at "n 0 obj", startxref at "xref", lengths match the stream bytes.
void checkStructure(const String& pdf, int expectedSize) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("startxref\r\n(\\d+)\r\n%%EOF\r\n$")));
  size_t xref = std::stoul(m[1]);
  ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Size (\\d+)")));
  EXPECT_EQ(std::stoi(m[1]), expectedSize);
  size_t pos = xref + 6 + std::to_string(expectedSize).size() + 4;  // "xref\r\n0 S\r\n"
  EXPECT_EQ(pdf.substr(pos, 20), "0000000000 65535 f\r\n");
  for (int n = 1; n < expectedSize; ++n) {
    size_t off = std::stoul(pdf.substr(pos + 20 * size_t(n), 10));
    EXPECT_EQ(pdf.substr(off, std::to_string(n).size() + 6), std::to_string(n) + " 0 obj") << "object " << n;
  }
}

TEST_F(PdfWriterTest, OnePageUncompressedHasThePinnedObjects) {
  Page page(794, 1123);
  auto pdf = std::make_unique<TPrintPDF1>(nullptr);
  pdf->FileName = dir.file("one.pdf");
  pdf->Compress = false;
  pdf->PageWidth = 596;
  pdf->PageHeight = 842;
  pdf->TITLE = "Invoice (1) \\ copy";
  pdf->BeginDoc();
  EXPECT_EQ(pdf->PageNumber(), 1);
  pdf->DrawImageRows(0, 0, page.w, page.h, page.rows());
  pdf->EndDoc();

  String out = readFile(pdf->FileName);
  EXPECT_TRUE(qpdfAccepts(pdf->FileName));
  EXPECT_EQ(out.substr(0, 10), "%PDF-1.4\r\n");
  EXPECT_NE(out.find("1 0 obj\r\n<<\r\n/Producer (Quillmere Creator)"), String::npos);
  EXPECT_NE(out.find("/CreationDate (D:20260302100100)"), String::npos);
  EXPECT_NE(out.find("/Title (Invoice \\(1\\) \\\\ copy)"), String::npos);
  // The image fills the page height and keeps its proportions.
  EXPECT_NE(out.find("2 0 obj\r\n<< /Length 3 0 R\r\n >>\r\nstream\r\nq\r\n595 0 0 842 0 0 cm\r\n/Im1 Do\r\nQ\r\nendstream\r\nendobj\r\n"
                     "3 0 obj\r\n35\r\nendobj\r\n"),
            String::npos);
  EXPECT_NE(out.find("19 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n22 0 R\r\n]\r\n/Count 1"), String::npos);
  EXPECT_NE(out.find("20 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n/Im1 21 0 R\r\n>>"), String::npos);
  EXPECT_NE(out.find("23 0 obj\r\n<< /Type /Catalog\r\n/Pages 19 0 R\r\n/Outlines 4 0 R"), String::npos);
  EXPECT_EQ(out.find("FlateDecode"), String::npos);
  EXPECT_NE(out.find("\r\n0000000010 00000 n\r\n"), String::npos);
  checkStructure(out, 24);
}

TEST_F(PdfWriterTest, CompressedStreamsInflateToTheOperators) {
  Page page(40, 30);
  auto pdf = std::make_unique<TPrintPDF1>(nullptr);
  pdf->FileName = dir.file("z.pdf");
  pdf->PageWidth = 400;
  pdf->PageHeight = 300;
  pdf->BeginDoc();
  pdf->DrawImageRows(0, 0, page.w, page.h, page.rows());
  pdf->DrawImageRows(10, 20, page.w, page.h, page.rows());
  pdf->NewPage();
  pdf->DrawImageRows(0, 0, page.w, page.h, page.rows());
  pdf->EndDoc();
  String out = readFile(pdf->FileName);
  EXPECT_TRUE(qpdfAccepts(pdf->FileName));
  // Two pages, three images: /Size = 3P + 19 + N + 1.
  checkStructure(out, 3 * 2 + 19 + 3 + 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("2 0 obj\r\n<< /Length 3 0 R\r\n/Filter \\[/FlateDecode\\]\r\n >>\r\nstream\r\n")));
  size_t start = size_t(m.position(0) + m.length(0));
  size_t end = out.find("endstream", start);
  String z = out.substr(start, end - start);
  std::vector<unsigned char> buf(4096);
  uLongf len = buf.size();
  ASSERT_EQ(uncompress(buf.data(), &len, reinterpret_cast<const Bytef*>(z.data()), z.size()), Z_OK);
  EXPECT_EQ(String(reinterpret_cast<char*>(buf.data()), len),
            "q\r\n400 0 0 300 0 0 cm\r\n/Im1 Do\r\nQ\r\nq\r\n400 0 0 300 10 -20 cm\r\n/Im2 Do\r\nQ\r\n");
  EXPECT_NE(out.find("3 0 obj\r\n" + std::to_string(z.size()) + "\r\nendobj"), String::npos);
}

TEST_F(PdfWriterTest, TempFilesLeaveNoTraceAndMisuseIsRefused) {
  auto pdf = std::make_unique<TPrintPDF1>(nullptr);
  EXPECT_THROW(pdf->EndDoc(), EInvalidOperation);
  EXPECT_THROW(pdf->NewPage(), EInvalidOperation);
  Page page(8, 8);
  pdf->FileName = dir.file("t.pdf");
  pdf->BeginDoc();
  pdf->DrawImageRows(0, 0, page.w, page.h, page.rows());
  pdf->DrawImageRows(0, 0, 0, 5, page.rows());  // an empty image places nothing
  // The image waits in the system's temporary folder, never in the working folder.
  TSearchRec rec;
  EXPECT_EQ(FindFirst(GetTempDir() + "~tmpim*", faAnyFile, rec), 0);
  EXPECT_NE(FindFirst(GetCurrentDir() + "/~tmpim*", faAnyFile, rec), 0);
  pdf->FileName = dir.file("missing-folder/t.pdf");
  EXPECT_ANY_THROW(pdf->EndDoc());
  EXPECT_NE(FindFirst(GetTempDir() + "~tmpim*", faAnyFile, rec), 0) << rec.Name;
  {
    auto dropped = std::make_unique<TPrintPDF1>(nullptr);  // freed without finishing its document
    dropped->BeginDoc();
    dropped->DrawImageRows(0, 0, page.w, page.h, page.rows());
  }
  EXPECT_NE(FindFirst(GetTempDir() + "~tmpim*", faAnyFile, rec), 0) << rec.Name;
  // A second document starts from scratch.
  pdf->FileName = dir.file("t2.pdf");
  pdf->BeginDoc();
  pdf->EndDoc();
  checkStructure(readFile(pdf->FileName), 3 + 19 + 0 + 1);
  EXPECT_TRUE(qpdfAccepts(pdf->FileName));
}

TEST_F(PdfWriterTest, BitmapsOfAnyFormatGoInAsBlueGreenRedRows) {
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    TBitmap bmp;
    bmp.SetPixelFormat(format);
    bmp.SetWidth(2);
    bmp.SetHeight(1);
    bmp.Canvas()->SetPixels(0, 0, clRed);
    bmp.Canvas()->SetPixels(1, 0, clBlue);
    auto pdf = std::make_unique<TPrintPDF1>(nullptr);
    pdf->FileName = dir.file("b.pdf");
    pdf->Compress = false;
    pdf->BeginDoc();
    pdf->DrawImage(0, 0, &bmp);
    pdf->EndDoc();
    String out = readFile(pdf->FileName);
    EXPECT_TRUE(qpdfAccepts(pdf->FileName));
    EXPECT_NE(out.find("/Width 2\r\n/Height 1\r\n"), String::npos);
    EXPECT_NE(out.find(String("stream\r\n\x00\x00\xFF\xFF\x00\x00\r\nendstream", 25)), String::npos) << format;
  }
}

// Independent readers: qpdf checks the file, poppler renders it back.
TEST_F(PdfWriterTest, QpdfAcceptsAndPopplerRendersThePageUncut) {
  if (!haveTool("qpdf") || !haveTool("pdftoppm")) return;
  for (bool landscape : {false, true}) {
    Page page(landscape ? 1123 : 794, landscape ? 794 : 1123);
    // Red and blue exchanged by the caller, as the page export does: the stripe renders red.
    for (size_t i = 0; i < page.px.size(); i += 3) std::swap(page.px[i], page.px[i + 2]);
    auto pdf = std::make_unique<TPrintPDF1>(nullptr);
    pdf->FileName = dir.file(landscape ? "l.pdf" : "p.pdf");
    pdf->PageWidth = landscape ? 842 : 596;
    pdf->PageHeight = landscape ? 596 : 842;
    pdf->BeginDoc();
    pdf->DrawImageRows(0, 0, page.w, page.h, page.rows());
    pdf->EndDoc();
    ASSERT_EQ(std::system(("qpdf --check " + pdf->FileName + " >/dev/null").c_str()), 0);
    String ppm = dir.file("render");
    ASSERT_EQ(std::system(("pdftoppm -r 72 -singlefile " + pdf->FileName + " " + ppm).c_str()), 0);
    String img = readFile(ppm + ".ppm");
    // P6 header: width height 255.
    std::istringstream hdr(img);
    String magic;
    int w, h, maxv;
    hdr >> magic >> w >> h >> maxv;
    ASSERT_EQ(magic, "P6");
    EXPECT_EQ(w, pdf->PageWidth);
    EXPECT_EQ(h, pdf->PageHeight);
    size_t base = img.size() - size_t(w) * h * 3;
    auto px = [&](int x, int y) { return &img[base + (size_t(y) * w + x) * 3]; };
    auto isRed = [](const char* p) { return uint8_t(p[0]) > 200 && uint8_t(p[1]) < 60 && uint8_t(p[2]) < 60; };
    auto isBlue = [](const char* p) { return uint8_t(p[0]) < 60 && uint8_t(p[1]) < 60 && uint8_t(p[2]) > 200; };
    EXPECT_TRUE(isRed(px(2, 2)));              // top-left: the red stripe, in its true colour
    EXPECT_TRUE(isBlue(px(w - 6, h - 4)));     // bottom-right corner still shows the blue edge
    EXPECT_TRUE(isBlue(px(w - 6, h / 2)));
    // Undistorted: both stripes come out at one scale, the one that fits the page (1 pt = 1 px).
    double scale = std::min(double(w) / page.w, double(h) / page.h);
    int redRows = 0, blueCols = 0, lastBlue = -1;
    for (int y = 0; y < h; ++y) redRows += isRed(px(2, y));
    for (int x = 0; x < w; ++x)
      if (isBlue(px(x, h / 2))) ++blueCols, lastBlue = x;
    EXPECT_NEAR(redRows, scale * (page.h / 10), 1.5) << landscape;
    EXPECT_NEAR(blueCols, scale * (page.w / 10), 1.5) << landscape;
    EXPECT_NEAR(lastBlue + 1, scale * page.w, 1.5) << landscape;  // the right edge is not cut
    EXPECT_GE(std::max(scale * page.w / w, scale * page.h / h), 0.998);  // and the page is filled
  }
}

}  // namespace
