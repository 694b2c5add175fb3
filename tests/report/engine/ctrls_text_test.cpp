// Labels and memos: line breaking, auto-size, stretching across pages, the print-time text hook
// and the stream's "FontSize".

#include "platform/core/streaming.h"
#include "platform/graphics/graphics.h"
#include "tests/report/engine/ctrls_support.h"

namespace {

int codePoints(const String& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

String joined(TStrings* lines) {
  String out;
  for (int i = 0; i < lines->Count(); ++i) out += (i ? "|" : "") + lines->Strings(i);
  return out;
}

// The line height a run uses for a font, in native units.
double lineHeight(TFont* f) {
  TCanvas c;
  c.SetFont(f);
  return c.TextHeight("W") / (96 / 254.0);
}

std::vector<std::string> memoLines(const char* prefix, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

}  // namespace

using TextControls = ReportRun;

TEST_F(TextControls, LineBreakingWithAFixedWidthMeasurer) {
  struct Case {
    const char* text;
    int width;
    bool autoSize, wordWrap;
    const char* lines;
  } cases[] = {
      {"ab\r\ncd", 100, false, true, "ab|cd"},
      {"ab\ncd", 100, false, true, "abcd"},           // a lone LF is dropped, not a break
      {"", 100, false, true, ""},                      // one empty line
      {"ab\r\r\ncd", 100, false, true, "ab||cd"},      // an empty part is an empty line
      {"one-two", 40, false, true, "one-|two"},        // the hyphen stays on the first line
      {"ab\tcd ef", 60, false, true, "ab\tcd |ef"},    // a tab never breaks
      {"abcdefgh", 35, false, true, "abc|"},           // what fits of an over-wide word
      {"xy abcdefgh", 35, false, true, "xy |abc|"},    // cut at its end on a line of its own
      {"ab cd", 0, false, true, "||"},                 // zero width: nothing visible
      {"aa bb cc", 50, false, false, "aa "},           // no wrap: the first line only
      {"aa bb\r\ncc dd ee", 50, false, false, "aa bb|cc "},
      {"long text here\r\nx", 50, true, true, "long text here|x"},  // auto-size never wraps
      // Breaks anywhere in a longer caption are seen (it is checked in blocks of bytes).
      {"abcdefghijklmn\r\nx", 50, true, true, "abcdefghijklmn|x"},
      {"x\r\nabcdefghijklmn", 50, true, true, "x|abcdefghijklmn"},
      {"abcdefgh\nijklmn", 50, true, true, "abcdefghijklmn"},
      {"abcdefghijklm\nn", 50, true, true, "abcdefghijklmn"},
      {"äöü äöü", 40, false, true, "äöü |äöü"},        // widths count characters, not bytes
      // A word far longer than any line is cut as a shorter one would be, whatever follows it.
      {"LONGWORD ab", 35, false, true, "LON|ab"},
      {"LONGWORD-ab cd", 35, false, true, "LON|ab |cd"},
      {"xy LONGWORD\nLONGWORD ab", 35, false, true, "xy |LON|ab"},
      {"ab LONGWORD", 35, false, false, "ab "},
  };
  TQuillRep* r = NewReport();
  TQRBand* b = AddBand(r, rbDetail, 200, "Detail", false);
  for (const Case& c : cases) {
    auto* l = new TQRLabel(r);
    l->MeasureWidth = [](const String& s) { return 10 * codePoints(s); };
    l->SetAutoSize(c.autoSize);
    l->SetWordWrap(c.wordWrap);
    l->SetParent(b);
    l->SetBounds(0, 0, c.width, 30);
    l->SetCaption(StringReplace(c.text, "LONGWORD", "LON" + String(3000, 'g'), rfReplaceAll));
    EXPECT_EQ(joined(l->FormattedLines()), c.lines) << c.text;
    if (c.autoSize) {
      EXPECT_EQ(l->Width(), 140) << c.text;
    }
    l->Free();
  }
}

// Wrapping adds up word widths instead of measuring the line so far: its breaks must be those of
// measuring each joined line whole, with real fonts whose joined text kerns and rounds.
TEST_F(TextControls, WordWrapBreaksAsIfEachJoinedLineWereMeasured) {
  static const char* words[] = {"AVAVA ", "To ", "Tyrol-", "WAVY ", "Yoke ", "invoice ", "ll ", "Ärger ",
                                "fi ", "quill-", "LT ", "wwwwww ", "i ", "café ", "Jj ", "balance "};
  struct Style {
    const char* font;
    int size;
    bool italic;
  } styles[] = {{"Arial", 9, false}, {"Times New Roman", 14, true}, {"Courier New", 11, false}, {"Arial", 36, false}};
  TQuillRep* r = NewReport();
  TQRBand* b = AddBand(r, rbDetail, 200, "Detail", false);
  unsigned seed = 7;
  int compared[2] = {};
  for (const Style& st : styles)
    for (int width : {37, 120, 233, 480}) {
      String text;
      for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % 16];
        if ((seed >> 8) % 41 == 0) text += "\r\n";
      }
      auto* l = new TQRLabel(r);
      l->SetAutoSize(false);
      l->SetWordWrap(true);
      l->SetParentFont(false);
      l->Font()->SetName(st.font);
      l->Font()->SetSize(st.size);
      if (st.italic) l->Font()->SetStyle(TFontStyles{fsItalic});
      l->SetParent(b);
      l->SetBounds(0, 0, width, 30);
      l->SetCaption(text);

      // Greedy breaking measuring the whole line for each word (compared where no word is cut).
      bool cut = false;
      String expected, line;
      auto flush = [&] {
        expected += (expected.empty() ? "" : "|") + line;
        line.clear();
      };
      bool any = false;
      size_t start = 0;
      auto word = [&](const String& w) {
        cut = cut || r->TextWidth(l->Font(), w) > width;
        if (r->TextWidth(l->Font(), line + w) <= width || line.empty()) {
          line += w;
          return;
        }
        flush();
        line = w;
      };
      for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r') {
          for (size_t a = start, e; a < i; a = e) {
            e = text.find_first_of(" -", a);
            e = e == String::npos || e >= i ? i : e + 1;
            word(text.substr(a, e - a));
          }
          flush();
          any = true;
          start = i + 2;
          ++i;
        }
      }
      ASSERT_TRUE(any);
      String got = joined(l->FormattedLines());
      if (!cut) {
        EXPECT_EQ(got, expected) << st.font << " " << st.size << " at " << width;
      }
      ++compared[cut];
      // Every line fits the width it was wrapped to, however the words were added up.
      for (int i = 0; i < l->FormattedLines()->Count(); ++i)
        EXPECT_LE(r->TextWidth(l->Font(), l->FormattedLines()->Strings(i)), width) << l->FormattedLines()->Strings(i);
      l->Free();
    }
  EXPECT_GE(compared[false], 8);
}

TEST_F(TextControls, AutoSizeAddsTheFrameAndKeepsTheRightEdgeOrCentre) {
  TQuillRep* r = NewReport();
  TQRBand* b = AddBand(r, rbDetail, 200, "Detail", false);
  struct Case {
    TAlignment align;
    bool frame;
    int left, width;
  } cases[] = {
      {taLeftJustify, false, 100, 60},
      {taRightJustify, false, 100 + 200 - 60, 60},
      {taCenter, false, 100 + (200 - 60) / 2, 60},
      {taRightJustify, true, 100 + 200 - 66, 66},  // frame width 3 on both sides
  };
  for (const Case& c : cases) {
    auto* l = new TQRLabel(r);
    l->MeasureWidth = [](const String& s) { return 10 * codePoints(s); };
    l->SetAutoSize(false);
    l->SetParent(b);
    l->SetBounds(100, 0, 200, 30);
    l->SetAlignment(c.align);
    if (c.frame) {
      l->Frame()->SetWidth(3);
      l->Frame()->SetDrawLeft(true);
      l->Frame()->SetDrawRight(true);
    }
    l->SetCaption("abcdef");
    l->SetAutoSize(true);
    EXPECT_EQ(l->Left(), c.left);
    EXPECT_EQ(l->Width(), c.width);
    l->Free();
  }
}

TEST_F(TextControls, StretchingMemoContinuesOnTheNextPageWithNoLineLostOrRepeated) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  AddBand(r, rbTitle, 2000, "Title");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  AddBand(r, rbSummary, 50, "Summary");
  auto* memo = AddControl<TQRMemo>(detail, 0, 0, 800, 100, "Memo");
  memo->SetAutoStretch(true);
  std::vector<std::string> expected = memoLines("L", 60);
  for (auto& s : expected) memo->Lines()->Add(s);
  Run(r);
  auto pages = PageTexts(r);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(AllTexts(r), expected);
  EXPECT_FALSE(pages[0].empty());
  EXPECT_FALSE(pages[1].empty());
  EXPECT_EQ(memo->GetText(), "Memo");  // the memo's caption is its name again


  // Without AutoStretch the lines below the control are dropped.
  memo->SetAutoStretch(false);
  Run(r);
  int fit = int(101 / lineHeight(memo->Font()));
  EXPECT_EQ(AllTexts(r), std::vector<std::string>(expected.begin(), expected.begin() + fit));
  EXPECT_EQ(r->QRPrinter->PageCount(), 1);
}

TEST_F(TextControls, TwoStretchingControlsShareTheBandsExpansion) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  AddBand(r, rbSummary, 50, "Summary");
  auto* a = AddControl<TQRMemo>(detail, 0, 0, 800, 100, "A");
  auto* b = AddControl<TQRMemo>(detail, 900, 0, 800, 100, "B");
  for (auto* m : {a, b}) m->SetAutoStretch(true);
  for (auto& s : memoLines("A", 10)) a->Lines()->Add(s);
  for (auto& s : memoLines("B", 20)) b->Lines()->Add(s);
  auto trace = Run(r);
  ASSERT_EQ(trace.size(), 2u);
  double lh = lineHeight(a->Font());
  int fit = int(101 / lh);
  int detailY = std::stoi(trace[0].substr(trace[0].find('@') + 1));
  int summaryY = std::stoi(trace[1].substr(trace[1].find('@') + 1));
  EXPECT_EQ(summaryY - detailY, int(Rnd(100 + (20 - fit) * lh)));
  auto texts = AllTexts(r);
  EXPECT_EQ(texts.size(), 30u);
}

TEST_F(TextControls, ALineTallerThanAFreshPagePrintsClippedAndTheRunEnds) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  auto* memo = AddControl<TQRMemo>(detail, 0, 0, 1900, 100, "Memo");
  memo->SetParentFont(false);
  memo->Font()->SetSize(900);
  memo->SetAutoStretch(true);
  for (const char* s : {"1", "2", "3"}) memo->Lines()->Add(s);
  // Kept at its height the memo clips its line; auto-sized it grows taller than the page.
  for (bool autoSize : {false, true}) {
    memo->SetAutoSize(autoSize);
    memo->Size()->SetHeight(100);
    memo->Size()->SetWidth(1900);
    Run(r);
    auto pages = PageTexts(r);
    ASSERT_EQ(pages.size(), 3u) << autoSize;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[size_t(i)], std::vector<std::string>{std::to_string(i + 1)});
    bool clipped = false;
    for (auto& rec : PageRecords(r, 1)) clipped = clipped || rec.find("CLIP") != std::string::npos;
    EXPECT_EQ(clipped, !autoSize);
  }
}

TEST_F(TextControls, OnPrintReplacesTheTextForOnePrintOnly) {
  FillItems(2);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  auto* l = AddControl<TQRLabel>(detail, 0, 0, 800, 60, "Label");
  auto* empty = AddControl<TQRLabel>(detail, 900, 0, 800, 60, "Empty");
  l->SetCaption("Amount");
  empty->SetCaption("");
  int calls = 0, emptyCalls = 0;
  l->OnPrint = [&](TObject*, String& v) { v = "Total " + IntToStr(++calls); };
  empty->OnPrint = [&](TObject*, String&) { ++emptyCalls; };
  Run(r);
  EXPECT_EQ(AllTexts(r), (std::vector<std::string>{"Total 1", "Total 2"}));
  EXPECT_EQ(l->GetText(), "Amount");
  EXPECT_EQ(l->PrintCaption(), "Amount");
  EXPECT_EQ(emptyCalls, 0);
}

// The design view's own painting, on any canvas.
class TShownMemo : public TQRMemo {
public:
  using TQRMemo::TQRMemo;
  using TQRCustomLabel::PaintToCanvas;
};

// A text of megabytes is formatted in the design view only as far as its box shows, whether
// it is many lines or one long paragraph; everything is still there for whoever reads it all.
TEST_F(TextControls, DesignViewFormatsOnlyTheLinesItsBoxShows) {
  TQuillRep* r = NewReport();
  TQRBand* b = AddBand(r, rbDetail, 100, "Detail", false);
  auto* bmp = new TBitmap();
  bmp->SetSize(200, 60);
  for (bool oneParagraph : {false, true}) {
    SCOPED_TRACE(oneParagraph);
    auto* memo = new TShownMemo(r);
    memo->SetAutoSize(false);
    memo->SetParent(b);
    memo->SetBounds(0, 0, 200, 60);
    int measured = 0;
    memo->MeasureWidth = [&](const String& s) {
      ++measured;
      return 10 * codePoints(s);
    };
    String text;  // distinct words, so that no measure is saved by the cache
    for (int i = 0; i < 20000; ++i) text += "w" + IntToStr(i) + " x" + IntToStr(i) + (oneParagraph ? " " : "\r\n");
    memo->Lines()->SetText(text);
    measured = 0;
    memo->PaintToCanvas(bmp->Canvas(), TRect{0, 0, 200, 60}, 15);  // four lines show
    EXPECT_LT(measured, 60);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(memo->FormattedLines()->Strings(0).substr(0, 5), "w0 x0");
    EXPECT_GE(memo->FormattedLines()->Count(), oneParagraph ? 4000 : 20000);
    memo->Free();
  }
  delete bmp;
}

// The design view keeps its formatting between paints: painting the same text again measures
// nothing, wrapped or sized to its text, and what the lines depend on formats them again.
TEST_F(TextControls, RepaintingTheSameTextFormatsNothingAgain) {
  TQuillRep* r = NewReport();
  TQRBand* b = AddBand(r, rbDetail, 100, "Detail", false);
  auto* bmp = new TBitmap();
  bmp->SetSize(200, 60);
  String paragraph;
  for (int i = 0; i < 3000; ++i) paragraph += "w" + IntToStr(i) + " ";  // no word measured twice by the cache
  struct Change {
    const char* what;
    std::function<void(TShownMemo*)> change;
    bool autoSize;
    const char* firstLine;  // of the changed memo, wrapped at 10 pixels a character
  } changes[] = {
      {"nothing", [](TShownMemo*) {}, false, nullptr},
      {"nothing", [](TShownMemo*) {}, true, nullptr},
      {"a line", [](TShownMemo* m) { m->Lines()->Put(0, "changed text"); }, false, "changed text"},
      {"a line", [](TShownMemo* m) { m->Lines()->Add("more"); }, true, nullptr},
      {"the width", [](TShownMemo* m) { m->SetBounds(0, 0, 100, 60); }, false, "w0 w1 w2 "},
      {"the font", [](TShownMemo* m) { m->Font()->SetSize(20); }, false, nullptr},
      {"word wrap", [](TShownMemo* m) { m->SetWordWrap(false); }, false, nullptr},
      {"auto-size", [](TShownMemo* m) { m->SetAutoSize(true); }, false, nullptr},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(std::string(c.what) + (c.autoSize ? ", auto-sized" : ""));
    auto* memo = new TShownMemo(r);
    memo->SetAutoSize(false);
    memo->SetParent(b);
    memo->SetBounds(0, 0, 200, 60);
    int measured = 0;
    memo->MeasureWidth = [&](const String& s) {
      ++measured;
      return 10 * codePoints(s);
    };
    memo->Lines()->Add(paragraph);
    memo->SetAutoSize(c.autoSize);
    memo->PaintToCanvas(bmp->Canvas(), TRect{0, 0, 200, 60}, 15);
    ASSERT_GT(measured, 0);
    measured = 0;
    c.change(memo);
    memo->PaintToCanvas(bmp->Canvas(), TRect{0, 0, 200, 60}, 15);
    memo->PaintToCanvas(bmp->Canvas(), TRect{0, 0, 200, 60}, 15);
    // Formatted again, by the change or the paint after it.
    if (String(c.what) == "nothing") EXPECT_EQ(measured, 0);
    else EXPECT_GT(measured, 0);
    if (c.firstLine) EXPECT_EQ(memo->FormattedLines()->Strings(0), c.firstLine);
    memo->Free();
  }
  delete bmp;
}

// A memo's lines changed while it is half printed (here when a page starts) are taken as they
// are then: the next page goes on at the same line of the new text.
TEST_F(TextControls, LinesChangedBetweenPagesAreReadAsTheyAreThen) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  AddBand(r, rbTitle, 2000, "Title");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  auto* memo = AddControl<TQRMemo>(detail, 0, 0, 800, 100, "Memo");
  memo->SetAutoSize(false);
  memo->SetAutoStretch(true);
  for (auto& s : memoLines("A", 60)) memo->Lines()->Add(s);
  int page = 0;
  r->OnStartPage = [&](TObject*) {
    if (++page == 2) memo->Lines()->SetText("");
    if (page == 2)
      for (auto& s : memoLines("B", 60)) memo->Lines()->Add(s);
  };
  Run(r);
  auto pages = PageTexts(r);
  ASSERT_GE(pages.size(), 2u);
  const size_t onFirst = pages[0].size();
  ASSERT_GT(onFirst, 0u);
  const std::vector<std::string> a = memoLines("A", 60);
  EXPECT_EQ(pages[0], std::vector<std::string>(a.begin(), a.begin() + long(onFirst)));
  ASSERT_FALSE(pages[1].empty());
  EXPECT_EQ(pages[1][0], "B" + std::to_string(onFirst + 1));
}

// One paragraph over many pages in a stretching memo of the title band: each page goes on where
// the last stopped, and the printed lines are those of formatting the paragraph whole.
TEST_F(TextControls, OneLongParagraphStretchesOverPagesLineForLine) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* title = AddBand(r, rbTitle, 100, "Title");
  AddBand(r, rbDetail, 50, "Detail");
  auto* memo = AddControl<TQRMemo>(title, 0, 0, 800, 100, "Memo");
  memo->SetAutoSize(false);
  memo->SetAutoStretch(true);
  memo->MeasureWidth = [](const String& s) { return 10 * codePoints(s); };
  String text;
  for (int i = 0; i < 4000; ++i) text += "w" + IntToStr(i) + (i % 7 == 3 ? "-" : " ");
  memo->Lines()->SetText(text);
  ASSERT_EQ(memo->Lines()->Count(), 1);
  Run(r);
  ASSERT_GE(r->QRPrinter->PageCount(), 3);
  std::vector<std::string> printed = AllTexts(r);
  String again;
  for (const std::string& line : printed) again += line;
  EXPECT_EQ(again, text);  // no word lost or repeated across pages
  EXPECT_EQ(printed, memo->FormattedLines()->ToVector());
}

// An auto-sized line of megabytes is measured no further than a control can be wide, and the
// design view and the page draw of it only what can be seen, from its start.
TEST_F(TextControls, AnAutoSizedLineOfMegabytesIsMeasuredAndDrawnOnlyAsFarAsItShows) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* title = AddBand(r, rbTitle, 100, "Title");
  auto* memo = AddControl<TShownMemo>(title, 0, 0, 800, 100, "Memo");
  int measured = 0;
  memo->MeasureWidth = [&](const String& s) {
    ++measured;
    return 10 * codePoints(s);
  };
  String text;
  while (text.size() < 2000000) text += "invoice ";
  memo->Lines()->SetText(text);
  memo->SetAutoSize(true);
  EXPECT_LT(measured, 10);
  EXPECT_EQ(memo->Size()->Width(), QRMaxNativeLength);

  auto drawn = [](const String& dump) {
    std::vector<std::string> texts;
    for (size_t at = dump.find("EMR_EXTTEXTOUTW"); at != String::npos; at = dump.find("EMR_EXTTEXTOUTW", at + 1)) {
      const size_t q = dump.find('"', at), end = dump.find('\n', at);
      texts.push_back(dump.substr(q + 1, end - q - 2));
    }
    return texts;
  };
  TMetafile mf;
  {
    TMetafileCanvas canvas(&mf, nullptr);
    memo->PaintToCanvas(&canvas, TRect{0, 0, memo->Width(), 60}, 15);
  }
  std::vector<std::string> shown = drawn(DumpMetafile(mf));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_LE(shown[0].size(), size_t(title->Width()) * 4 + 64);
  EXPECT_EQ(shown[0], text.substr(0, shown[0].size()));

  measured = 0;
  Run(r);
  EXPECT_LT(measured, 20);
  std::vector<std::string> printed = AllTexts(r);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_GT(printed[0].size(), 100u);
  EXPECT_LT(printed[0].size(), 100000u);
  EXPECT_EQ(printed[0], text.substr(0, printed[0].size()));
}

TEST_F(TextControls, DesignTimeMemoShowsItsNameAndLabelsFollowTheirName) {
  TQuillRep* r = NewReport();
  TQRBand* b = AddBand(r, rbDetail, 100, "Detail", false);
  auto* memo = new TQRMemo(r);
  memo->SetDesigning(true);
  memo->SetParent(b);
  memo->SetName("Notes");
  EXPECT_EQ(joined(memo->FormattedLines()), "Notes");
  memo->Lines()->Add("first");
  memo->FormatLines();
  EXPECT_EQ(joined(memo->FormattedLines()), "first");

  auto* l = new TQRLabel(r);
  l->SetParent(b);
  l->SetName("QRLabel1");
  EXPECT_EQ(l->GetText(), "QRLabel1");
  l->SetName("QRLabel2");  // a caption equal to the old name follows
  EXPECT_EQ(l->GetText(), "QRLabel2");
  l->SetCaption("Customer");
  l->SetName("QRLabel3");
  EXPECT_EQ(l->GetText(), "Customer");
}

TEST_F(TextControls, FontSizeIsStreamedAndAppliedWhenRead) {
  auto* l = new TQRLabel(nullptr);
  l->SetName("Caption1");
  l->SetParentFont(false);
  l->Font()->SetSize(14);
  l->SetCaption("Hello");
  String text = ComponentToText(l);
  EXPECT_NE(text.find("FontSize = 14"), String::npos) << text;
  EXPECT_NE(text.find("Caption = 'Hello'"), String::npos) << text;
  l->Free();

  auto* memo = new TQRMemo(nullptr);
  memo->SetName("Memo1");
  String memoText = ComponentToText(memo);
  EXPECT_EQ(memoText.find("Caption"), String::npos) << memoText;
  EXPECT_EQ(memoText.find("Text ="), String::npos) << memoText;
  memo->Free();

  TComponent* read = TextToComponent(
      "object Caption2: TQRLabel\n  ParentFont = False\n  Caption = 'Hi'\n  FontSize = 20\nend\n", nullptr);
  auto* back = DynamicAs<TQRLabel>(read);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Font()->Size(), 20);
  EXPECT_EQ(back->GetText(), "Hi");
  read->Free();
}

TEST_F(TextControls, RightToLeftMirrorsTheAlignmentAndReadsRightToLeft) {
  FillItems(1);
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM Items");
  r->SetDataSet(q);
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail", false);
  auto* l = AddControl<TQRLabel>(detail, 0, 0, 500, 60, "Label");
  l->SetAutoSize(false);
  l->Size()->SetWidth(500);
  l->BiDiMode = bdRightToLeft;
  l->SetCaption("abc");
  // A number field keeps its alignment; a text field mirrors like a label.
  auto* num = AddControl<TQRDBText>(detail, 600, 0, 500, 60, "Num");
  num->SetAutoSize(false);
  num->Size()->SetWidth(500);
  num->BiDiMode = bdRightToLeft;
  num->SetDataSet(q);
  num->SetDataField("id");
  Run(r);
  std::vector<std::string> aligns, outs;
  for (const std::string& rec : PageRecords(r, 1)) {
    if (rec.rfind("EMR_SETTEXTALIGN", 0) == 0) aligns.push_back(rec.substr(17));
    if (rec.rfind("EMR_EXTTEXTOUTW", 0) == 0) outs.push_back(rec.substr(16));
  }
  // Right edge of the label: (100 + 500) * 96 / 254 = 227; the field's left: 700 * 96 / 254 = 265.
  EXPECT_EQ(outs, (std::vector<std::string>{"227,38 \"abc\"", "265,38 \"1\""}));
  ASSERT_EQ(aligns.size(), 2u);
  EXPECT_EQ(aligns[0], std::to_string(TA_RIGHT | TA_TOP | TA_RTLREADING));
  EXPECT_EQ(aligns[1], std::to_string(TA_LEFT | TA_TOP | TA_RTLREADING));
}
