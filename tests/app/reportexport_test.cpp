#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <zlib.h>

#include "app/reportexport.h"
#include "controls/gif.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "platform/graphics/graphics.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprinter.h"
#include "tests/support/testsupport.h"

namespace {

String readFile(const String& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A finished run of n A4 pages, each with a pure red square at the top left.
std::unique_ptr<TQRPrinter> run(int n, bool landscape = false) {
  auto p = std::make_unique<TQRPrinter>();
  p->SetPaperSize(TQRPaperSize::A4);
  if (landscape) p->SetOrientation(poLandscape);
  p->PrinterBeginDoc();
  for (int i = 1; i <= n; ++i) {
    p->PrinterNewPage();
    p->Canvas()->Brush()->SetColor(clRed);
    p->Canvas()->Pen()->SetColor(clRed);
    p->Canvas()->FillRect(TRect{0, 0, p->XSize(500), p->YSize(500)});
    p->Canvas()->TextOut(p->XPos(100), p->YPos(800), "Page " + IntToStr(i));
  }
  p->PrinterEndDoc();
  return p;
}

std::vector<String> filesIn(const String& dir) {
  std::vector<String> out;
  TSearchRec r;
  if (FindFirst(dir + "/*", faAnyFile, r) == 0) {
    do
      if (r.Name != "." && r.Name != "..") out.push_back(r.Name);
    while (FindNext(r) == 0);
    FindClose(r);
  }
  std::sort(out.begin(), out.end());
  return out;
}

String inflate(const String& data) {
  String out(64 << 20, '\0');
  uLongf len = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &len, reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK)
    return "";
  out.resize(len);
  return out;
}

class ReportExportTest : public ::testing::Test {
protected:
  void SetUp() override { Application->ProcessMessages(); }
  TempDir dir;
  String at(const String& name) { return dir.path() + "/" + name; }
};

TEST_F(ReportExportTest, EachFormatWritesItsFiles) {
  auto p = run(2);
  struct Case {
    const char* chosen;
    std::vector<String> files;
  } cases[] = {{"rep.bmp", {"rep1.bmp", "rep2.bmp"}}, {"rep.jpg", {"rep1.jpg", "rep2.jpg"}},
               {"rep.emf", {"rep1.emf", "rep2.emf"}}, {"rep.pmk", {"rep.pmk"}},
               {"rep.pdf", {"rep.pdf"}},              {"REP.PDF", {"REP.pdf"}},
               {"Rep.Bmp", {"Rep1.bmp", "Rep2.bmp"}}};
  for (const Case& c : cases) {
    TempDir d;
    ExportReportPages(p.get(), d.path() + "/" + c.chosen);
    EXPECT_EQ(filesIn(d.path()), c.files) << c.chosen;
  }
  TempDir d;
  ExportReportPages(p.get(), d.path() + "/rep.bmp");
  std::unique_ptr<TBitmap> b(new TBitmap);
  b->LoadFromFile(d.path() + "/rep2.bmp");
  EXPECT_EQ(b->Width(), 794);
  EXPECT_EQ(b->Height(), 1123);
  EXPECT_EQ(b->Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(700, 1000), clWhite);
}

// The preview's Save writes a PDF for a name ending ".pdf" or for the PDF type chosen.
TEST_F(ReportExportTest, ThePreviewSavesAPdfByItsNameOrItsChosenType) {
  RegisterPreviewExports();
  RegisterPreviewExports();
  const auto& entries = QRExportFilterLibrary()->Filters();
  ASSERT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.Extension == "pdf"; }), 1);
  auto p = run(2);
  TQRStandardPreview* f = TQRStandardPreview::CreatePreview(nullptr, p.get());
  auto freeWindow = ScopeExit([f] { f->Free(); });
  f->Show();
  const std::pair<const char*, const char*> cases[] = {{"by-name.pdf", "by-name.pdf"}, {"by-type", "by-type.pdf"}};
  for (auto [typed, written] : cases) {
    TUiScript ui;
    ui.AnswerFile(at(typed), String(typed).find('.') == String::npos ? 2 : 1);
    ClickControl(f->SaveReport);
    EXPECT_EQ(readFile(at(written)).substr(0, 5), "%PDF-") << typed;
  }
  EXPECT_EQ(filesIn(dir.path()), (std::vector<String>{"by-name.pdf", "by-type.pdf"}));
}

TEST_F(ReportExportTest, UnknownExtensionIsRefusedWithANotice) {
  auto p = run(1);
  TUiScript ui;
  EXPECT_EQ(ExportReportPages(p.get(), at("rep.jpeg")), 0);
  EXPECT_TRUE(filesIn(dir.path()).empty());
  EXPECT_NE(ui.LastMessage().find(".jpeg"), String::npos);
}

TEST_F(ReportExportTest, GifLoopsForEverWithAFramePerPage) {
  auto p = run(3);
  ExportReportPages(p.get(), at("rep.pmk"));
  std::unique_ptr<TGIFImage> g(new TGIFImage);
  g->LoadFromFile(at("rep.pmk"));
  ASSERT_EQ(g->Count(), 3);
  EXPECT_TRUE(g->Looping());
  EXPECT_EQ(g->RepeatCount(), 0);
  String bytes = readFile(at("rep.pmk"));
  // Graphic control extension: delay in hundredths (500) little endian after the flags byte.
  size_t gce = bytes.find("\x21\xF9\x04");
  ASSERT_NE(gce, String::npos);
  EXPECT_EQ(uint8_t(bytes[gce + 4]) | (uint8_t(bytes[gce + 5]) << 8), 500);
}

TEST_F(ReportExportTest, PdfHasAPagePerReportPageAndRedStaysRed) {
  for (bool landscape : {false, true}) {
    auto p = run(3, landscape);
    TempDir d;
    ExportReportPages(p.get(), d.path() + "/rep.pdf");
    String pdf = readFile(d.path() + "/rep.pdf");
    EXPECT_NE(pdf.find("/Count 3"), String::npos);
    EXPECT_NE(pdf.find(landscape ? "/MediaBox [ 0 0 842 596]" : "/MediaBox [ 0 0 596 842]"), String::npos);
    // The first image's first pixel: the red square at the page's top left.
    size_t s = pdf.find("stream\r\n", pdf.find("/Subtype /Image"));
    ASSERT_NE(s, String::npos);
    size_t len = std::stoul(pdf.substr(pdf.find("/Length ", pdf.find("/Subtype /Image")) + 8));
    String px = inflate(pdf.substr(s + 8, len));
    ASSERT_GE(px.size(), 3u);
    EXPECT_EQ(uint8_t(px[0]), 0xFF);
    EXPECT_EQ(uint8_t(px[1]), 0x00);
    EXPECT_EQ(uint8_t(px[2]), 0x00);
  }
}

TEST_F(ReportExportTest, GreyPagesAreStoredAsGreyImagesAndColouredOnesInColour) {
  auto coloured = run(1);
  auto grey = std::make_unique<TQRPrinter>();
  grey->SetPaperSize(TQRPaperSize::A4);
  grey->PrinterBeginDoc();
  grey->PrinterNewPage();
  grey->Canvas()->TextOut(grey->XPos(100), grey->YPos(100), "Black on white");
  grey->PrinterEndDoc();
  ExportReportPages(coloured.get(), at("colour.pdf"));
  ExportReportPages(grey.get(), at("grey.pdf"));
  EXPECT_NE(readFile(at("colour.pdf")).find("/ColorSpace /DeviceRGB"), String::npos);
  String pdf = readFile(at("grey.pdf"));
  ASSERT_NE(pdf.find("/ColorSpace /DeviceGray"), String::npos);
  size_t s = pdf.find("stream\r\n", pdf.find("/Subtype /Image"));
  size_t len = std::stoul(pdf.substr(pdf.find("/Length ", pdf.find("/Subtype /Image")) + 8));
  EXPECT_EQ(inflate(pdf.substr(s + 8, len)).size(), 794u * 1123u);  // a byte a pixel
}

TEST_F(ReportExportTest, ProgressSeesEveryPageAndStoppingWritesNoDocument) {
  auto p = run(3);
  struct Case {
    const char* chosen;
    std::vector<String> files;  // what stays when the export stops before page 3
  } cases[] = {{"rep.pdf", {}}, {"rep.pmk", {}}, {"rep.bmp", {"rep1.bmp", "rep2.bmp"}}, {"rep.emf", {"rep1.emf", "rep2.emf"}}};
  for (const Case& c : cases) {
    TempDir d;
    std::vector<String> seen;
    ExportReportPages(p.get(), d.path() + "/" + c.chosen, [&](int page, int count) {
      seen.push_back(IntToStr(page) + "/" + IntToStr(count));
      return page < 3;
    });
    EXPECT_EQ(seen, (std::vector<String>{"1/3", "2/3", "3/3"})) << c.chosen;
    EXPECT_EQ(filesIn(d.path()), c.files) << c.chosen;  // no half document, no temporary file
  }
  TempDir d;
  EXPECT_EQ(ExportReportPages(p.get(), d.path() + "/rep.pdf", [](int, int) { return true; }), 1);
  EXPECT_EQ(filesIn(d.path()), std::vector<String>{"rep.pdf"});
}

TEST_F(ReportExportTest, ZeroPagesIsAnErrorForPdfAndWritesNothingElse) {
  auto p = run(0);
  for (const char* name : {"rep.bmp", "rep.jpg", "rep.emf", "rep.pmk"}) EXPECT_EQ(ExportReportPages(p.get(), at(name)), 0) << name;
  EXPECT_THROW(ExportReportPages(p.get(), at("rep.pdf")), Exception);
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

// What a reader finds or copies in the document is what the page shows: each text of the page
// lies over its drawing, as wide as drawn, whether set from its left, from its right (figures
// at the margin) or from its centre.
TEST_F(ReportExportTest, PdfTextLiesOverTheTextAsDrawn) {
  ASSERT_EQ(std::system("command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null"), 0);
  auto p = std::make_unique<TQRPrinter>();
  p->SetPaperSize(TQRPaperSize::A4);
  p->PrinterBeginDoc();
  p->PrinterNewPage();
  TCanvas* c = p->Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetSize(10);
  struct Case {
    const char* text;
    unsigned align;
    int x, y;  // 0.1 mm
  } cases[] = {{"11,360,884.22", TA_RIGHT, 2000, 500}, {"13,121,821.32", TA_RIGHT, 2000, 560},
               {"Revenue", TA_LEFT, 100, 500},        {"Summary", TA_CENTER, 1050, 2800}};
  for (const Case& k : cases) {
    c->SetTextAlign(k.align | TA_TOP);
    c->TextOut(p->XPos(k.x), p->YPos(k.y), k.text);
  }
  p->PrinterEndDoc();
  ASSERT_EQ(ExportReportPages(p.get(), at("rep.pdf")), 1);

  // The words of the text layer with their boxes, in points from the page's top left.
  ASSERT_EQ(std::system(("pdftotext -bbox '" + at("rep.pdf") + "' '" + at("words.html") + "'").c_str()), 0);
  String html = readFile(at("words.html"));
  struct Box {
    double xMin, yMin, xMax, yMax;
  };
  std::map<String, Box> words;
  std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
  // The page as a reader shows it, a pixel a point.
  ASSERT_EQ(std::system(("pdftoppm -r 72 -gray -singlefile '" + at("rep.pdf") + "' '" + at("page") + "'").c_str()), 0);
  std::istringstream img(readFile(at("page.pgm")));
  String magic;
  int w = 0, h = 0, maxv = 0;
  img >> magic >> w >> h >> maxv;
  img.get();
  String px((std::istreambuf_iterator<char>(img)), std::istreambuf_iterator<char>());
  ASSERT_EQ(px.size(), size_t(w) * size_t(h));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    ASSERT_TRUE(words.count(k.text)) << html;
    const Box& b = words[k.text];
    EXPECT_LE(b.xMax, w);
    // The ink in the word's rows near it begins and ends where the word does (give or take a
    // glyph's side bearing), and the word spans the ink's height but for descenders.
    int inkLeft = w, inkRight = -1, inkTop = h, inkBottom = -1;
    for (int y = std::max(0, int(b.yMin) - 4); y < std::min(h, int(b.yMax) + 4); ++y)
      for (int x = std::max(0, int(b.xMin) - 40); x < std::min(w, int(b.xMax) + 40); ++x)
        if (uint8_t(px[size_t(y) * size_t(w) + size_t(x)]) < 128) {
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x + 1);
          inkTop = std::min(inkTop, y);
          inkBottom = std::max(inkBottom, y + 1);
        }
    ASSERT_GE(inkRight, 0);
    EXPECT_NEAR(b.xMin, inkLeft, 2);
    EXPECT_NEAR(b.xMax, inkRight, 2);
    EXPECT_LE(b.yMin, inkTop + 1);
    EXPECT_GE(b.yMax, inkTop + 0.75 * (inkBottom - inkTop));
  }
}

}  // namespace
