#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/core/sysutils.h"
#include "platform/forms/forms.h"
#include "platform/graphics/graphics.h"
#include "report/dialogs/labelformats.h"
#include "tests/support/testsupport.h"

namespace {

// Millimetres stay millimetres, so the expected lengths read as the file's centimetres x 10.
double mm(double v) { return v; }

TEST(LabelFormatParse, Table) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    double top, left, width, height;
    int columns, rows;
    double vpitch, hpitch;
    TQRPaperSize paper;
    int orientation;
    double paperWidth, paperLength;
  } cases[] = {
      {"Address_3x8;1,27;0,7;7;3,7;3;8;;;A4;", true, "Address 3x8", 12.7, 7, 70, 37, 3, 8, 37, 70,
       TQRPaperSize::A4, 0, 0, 0},
      // An empty line is the format "0" with every length 0 on A4.
      {"", true, "0", 0, 0, 0, 0, 0, 0, 0, 0, TQRPaperSize::A4, 0, 0, 0},
      {"Point;1.27;0;7;3;3;8;0;0;A4;", false, "Point", 0, 0, 0, 0, 0, 0, 0, 0, TQRPaperSize::Default, 0, 0, 0},
      {"Cols;1;1;7;3;3,0;8;0;0;A4;", false, "Cols", 10, 10, 70, 30, 0, 0, 0, 0, TQRPaperSize::Default, 0, 0, 0},
      // The paper code without its ";" reads as "0": A4 portrait.
      {"Open;1;1;7;3;3;8;4;7,5;LQ", true, "Open", 10, 10, 70, 30, 3, 8, 40, 75, TQRPaperSize::A4, 0, 0, 0},
      {"Post; 0 ;0;9;14;1;1;0;0;pq;", true, "Post", 0, 0, 90, 140, 1, 1, 140, 90, TQRPaperSize::Custom, 1, 100, 148},
      {"M;0;0;9;12;1;1;0;0;m;", true, "M", 0, 0, 90, 120, 1, 1, 120, 90, TQRPaperSize::Custom, 0, 104.8, 127},
      {"Jis;0;0;5;2;2;2;0;0;b4 jisq;", true, "Jis", 0, 0, 50, 20, 2, 2, 20, 50, TQRPaperSize::B4, 1, 0, 0},
      {"Letter;0;0;5;2;2;2;0;0;L;", true, "Letter", 0, 0, 50, 20, 2, 2, 20, 50, TQRPaperSize::Letter, 0, 0, 0},
      {"Other;0;0;5;2;2;2;0;0;Folio;", true, "Other", 0, 0, 50, 20, 2, 2, 20, 50, TQRPaperSize::Default, 0, 0, 0},
      {"Inf;0;0;1e999;2;2;2;0;0;A4;", false, "Inf", 0, 0, 0, 0, 0, 0, 0, 0, TQRPaperSize::Default, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LabelFormatRec r;
    EXPECT_EQ(ParseLabelFormat(c.line, mm, r), c.ok) << c.line;
    EXPECT_EQ(r.Name, c.name) << c.line;
    EXPECT_NEAR(r.TopMargin, c.top, 1e-9) << c.line;
    EXPECT_NEAR(r.LeftMargin, c.left, 1e-9) << c.line;
    EXPECT_NEAR(r.LabelWidth, c.width, 1e-9) << c.line;
    EXPECT_NEAR(r.LabelHeight, c.height, 1e-9) << c.line;
    EXPECT_EQ(r.Columns, c.columns) << c.line;
    EXPECT_EQ(r.Rows, c.rows) << c.line;
    EXPECT_NEAR(r.VerticalPitch, c.vpitch, 1e-9) << c.line;
    EXPECT_NEAR(r.HorizontalPitch, c.hpitch, 1e-9) << c.line;
    EXPECT_EQ(r.PaperSize, c.paper) << c.line;
    EXPECT_EQ(r.Orientation, c.orientation) << c.line;
    EXPECT_NEAR(r.PaperWidth, c.paperWidth, 1e-9) << c.line;
    EXPECT_NEAR(r.PaperLength, c.paperLength, 1e-9) << c.line;
  }
}

// Values a page cannot show refuse the line and say why; lines that do not parse say nothing.
TEST(LabelFormatParse, ValuesBeyondAPageAreRefusedWithTheReason) {
  struct Case {
    const char* line;
    const char* refusal;  // "" for a line that parses or fails silently
  } cases[] = {
      {"Tall;99999999999;1;8;12;1;1;0;0;A4;", "the top margin 99999999999 cm"},
      {"Wide;0;0;10000,5;2;1;1;0;0;A4;", "the label width 10000,5 cm"},
      {"Back;0;-1;8;2;1;1;0;0;A4;", "the left margin -1 cm"},
      {"Pitch;0;0;8;2;1;1;1e6;0;A4;", "the vertical pitch 1e6 cm"},
      {"Many;0;0;8;2;101;1;0;0;A4;", "the number of columns 101"},
      {"Huge;0;0;8;2;1;99999999999;0;0;A4;", "the number of rows 99999999999"},
      {"Edge;10000;0;8;2;100;100;0;0;A4;", ""},
      {"Typo;1,2,3;0;8;2;1;1;0;0;A4;", ""},
  };
  for (const Case& c : cases) {
    LabelFormatRec r;
    String why = "stale";
    const bool ok = ParseLabelFormat(c.line, mm, r, &why);
    EXPECT_EQ(ok, String(c.line).rfind("Edge", 0) == 0) << c.line;
    if (*c.refusal) {
      EXPECT_NE(why.find(c.refusal), String::npos) << why;
      EXPECT_NE(why.find("beyond what a page can show"), String::npos) << why;
    } else {
      EXPECT_EQ(why, "") << c.line;
    }
  }
}

TEST(LabelFormatParse, LengthsTakeTheReportUnitAndNoGlobalSeparator) {
  const String before = FormatSettings().DecimalSeparator;
  LabelFormatRec r;
  ASSERT_TRUE(ParseLabelFormat("In;2,54;0;0;0;1;1;0;0;A4;", [](double v) { return v / 25.4; }, r));
  EXPECT_NEAR(r.TopMargin, 1, 1e-12);
  EXPECT_EQ(FormatSettings().DecimalSeparator, before);
  // Entries cut (not round) to two decimals.
  r.LabelWidth = 12.699999;
  r.LabelHeight = 3.7;
  EXPECT_EQ(LabelFormatEntry(r), "In (12.69 x 3.7)");
}

TEST(LabelFormatFiles, ListingSkipsWhatCannotBeReadAndKeepsFileNames) {
  TempDir dir;
  const String folder = dir.path() + "/";
  SafeWriteFile(folder + "b.QLF", "Zeta sheets\r\nOne;0;0;5;2;1;1;0;0;A4;\r\n");
  SafeWriteFile(folder + "a.qlf", "alpha | pipes\nTwo;0;0;5;2;1;1;0;0;A4;\nbad;x;\nThree;0;0;6;3;1;1;0;0;A4;\n");
  SafeWriteFile(folder + "empty.QLF", "");
  SafeWriteFile(folder + "notes.txt", "Not a collection\n");
  ASSERT_EQ(symlink((folder + "gone").c_str(), (folder + "dangling.QLF").c_str()), 0);
  auto list = ListLabelFormatFiles(folder);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Title, "");
  EXPECT_EQ(list[0].FileName, "empty.QLF");
  EXPECT_EQ(list[1].Title, "alpha | pipes");
  EXPECT_EQ(list[1].FileName, "a.qlf");
  EXPECT_EQ(list[2].Title, "Zeta sheets");

  TStringList lines;
  ASSERT_TRUE(ReadLabelFormatLines(folder + list[1].FileName, &lines));
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_TRUE(ReadLabelFormatLines(folder + "empty.QLF", &lines));
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(ReadLabelFormatLines(folder + "dangling.QLF", &lines));
  EXPECT_TRUE(ListLabelFormatFiles(folder + "missing/").empty());
}

// Every shipped format parses and fits its sheet.
TEST(LabelFormatFiles, ShippedCollections) {
  auto list = ListLabelFormatFiles(String(QM_LABELS_DIR) + "/");
  ASSERT_GE(list.size(), 2u);
  for (const auto& c : list) {
    TStringList lines;
    ASSERT_TRUE(ReadLabelFormatLines(String(QM_LABELS_DIR) + "/" + c.FileName, &lines));
    EXPECT_GT(lines.Count(), 0) << c.FileName;
    for (int i = 0; i < lines.Count(); ++i) {
      LabelFormatRec r;
      ASSERT_TRUE(ParseLabelFormat(lines.Get(i), mm, r)) << lines.Get(i);
      const TQRPaperRow& row = QRPaperRow(r.PaperSize);
      double w = r.PaperSize == TQRPaperSize::Custom ? r.PaperWidth : row.Width;
      double l = r.PaperSize == TQRPaperSize::Custom ? r.PaperLength : row.Length;
      TLabelFormatFields f = LabelFormatFields(r, w, l);
      EXPECT_GE(f.BottomMargin, -1e-9) << lines.Get(i);
      EXPECT_GE(f.RightMargin, -1e-9) << lines.Get(i);
    }
  }
}

TEST(LabelFormatFields, MarginsAndSpacesFromTheSheet) {
  LabelFormatRec r;
  // Three rows of 20 mm labels whose pitch is 0: the rows touch.
  ASSERT_TRUE(ParseLabelFormat("T;1;0,5;6;2;3;3;0;6,5;A4;", mm, r));
  TLabelFormatFields f = LabelFormatFields(r, 210, 297);
  EXPECT_NEAR(f.BottomMargin, 297 - 10 - 60, 1e-9);
  EXPECT_NEAR(f.RightMargin, 210 - 5 - 180 - 10, 1e-9);
  EXPECT_NEAR(f.RowSpace, 0, 1e-9);
  EXPECT_NEAR(f.ColumnSpace, 5, 1e-9);
}

TEST(LabelFormatNumbers, LenientLengths) {
  const std::pair<const char*, double> cases[] = {{"", 0}, {".", 0}, {"-", 0}, {"abc", 0}, {" 12,5 ", 12.5},
                                                  {"7.25", 7.25}, {"-3", -3}};
  for (auto [text, v] : cases) EXPECT_DOUBLE_EQ(ReadLenientLength(text), v) << text;
}

TEST(LabelPreview, SheetLabelsAndEmptyPaper) {
  Application->Initialize();
  auto* bmp = new TBitmap();
  bmp->SetSize(103, 143);
  TLabelPreviewSheet s;
  s.ImageWidth = 103;
  s.ImageHeight = 143;
  s.PaperWidth = 100;
  s.PaperLength = 200;  // scale 140 / 200 x 0.95 = 0.665
  s.Left = s.Top = s.Right = s.Bottom = 20;
  s.LabelWidth = 60;
  s.LabelHeight = 40;
  s.ColumnSpace = 20;
  s.Rows = 2;
  s.Columns = 1;
  s.RowSpace = 0;
  DrawLabelPreview(bmp->Canvas(), s);
  TCanvas* c = bmp->Canvas();
  EXPECT_EQ(c->Pixels(102, 142), TColor(0xC0C0C0));  // background
  EXPECT_EQ(c->Pixels(0, 0), clBlack);               // sheet outline
  EXPECT_EQ(c->Pixels(2, 2), clWhite);               // sheet
  EXPECT_EQ(c->Pixels(13, 13), clBlack);             // first label's corner: left 20 x 0.665 = 13
  EXPECT_EQ(c->Pixels(15, 30), clWhite);             // inside the first label
  EXPECT_EQ(c->Pixels(15, 40), clBlack);             // the second row starts at 13 + 27
  // Sheet: 13 + 40 + 13 + 1 = 67 wide; its shadow starts at x = 67.
  EXPECT_EQ(c->Pixels(67, 10), TColor(0x808080));

  for (int length : {0, -5}) {
    s.PaperLength = length;
    bmp->Canvas()->Brush()->SetColor(clRed);
    bmp->Canvas()->FillRect(TRect{0, 0, 103, 143});
    DrawLabelPreview(bmp->Canvas(), s);
    EXPECT_EQ(c->Pixels(0, 0), TColor(0xC0C0C0)) << length;
    EXPECT_EQ(c->Pixels(13, 13), TColor(0xC0C0C0)) << length;
  }

  // Fields typed by hand may hold any number: the sheet is drawn clipped, nothing overflows.
  s.PaperLength = 200;
  s.Top = -1e300;
  s.LabelWidth = 1e300;
  s.LabelHeight = 3e9;
  s.ColumnSpace = -3e9;
  s.Columns = s.Rows = 1000;
  DrawLabelPreview(bmp->Canvas(), s);
  EXPECT_EQ(c->Pixels(0, 0), clBlack);
  delete bmp;
}

}  // namespace
