#include <gtest/gtest.h>

#include <sstream>

#include "platform/graphics/metafile.h"
#include "platform/graphics/richrender.h"

namespace {

struct DrawnText {
  int x, y;
  std::string text;
};

// The text calls a metafile holds, in order.
std::vector<DrawnText> TextCalls(const TMetafile& mf) {
  std::vector<DrawnText> out;
  std::istringstream in(DumpMetafile(mf));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("EMR_EXTTEXTOUTW ", 0) != 0) continue;
    DrawnText t{};
    std::sscanf(line.c_str() + 16, "%d,%d", &t.x, &t.y);
    size_t a = line.find('"'), b = line.rfind('"');
    t.text = line.substr(a + 1, b - a - 1);
    out.push_back(t);
  }
  return out;
}

std::string NoSpace(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v') out.push_back(c);
  return out;
}

TRichCharFormat Fmt(const char* font, int halfPoints, bool bold = false, bool italic = false) {
  TRichCharFormat f;
  f.FontName = font;
  f.HalfPoints = halfPoints;
  f.Bold = bold;
  f.Italic = italic;
  return f;
}

// A long letter: several fonts and sizes, every alignment, indents, tabs, line breaks, empty
// paragraphs, accented text and one word longer than any line.
TRichDocument LongDocument() {
  TRichDocument d;
  d.Paragraphs.clear();
  const char* words[] = {"invoice", "payment", "crème", "brûlée", "Zürich", "Øresund", "delivery", "12,50",
                         "quantity", "customer", "Ωμέγα", "overdue", "statement", "a", "of", "the"};
  TRichCharFormat red = Fmt("Times New Roman", 22);
  red.Color = 0x0000FF;
  red.BackColor = 0x00FFFF;
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int p = 0; p < 60; ++p) {
    TRichParagraph para;
    para.Format.Alignment = TRichAlignment(p % 4);
    if (p % 5 == 1) para.Format = {raLeft, 720, 360, -360};
    if (p % 9 == 4) {
      d.Paragraphs.push_back(para);  // empty
      continue;
    }
    int runs = 1 + int(next() % 4);
    for (int r = 0; r < runs; ++r) {
      TRichRun run;
      run.Format = r % 3 == 0 ? Fmt("Arial", 20) : r % 3 == 1 ? Fmt("Courier New", 24, true) : red;
      int n = 3 + int(next() % 25);
      for (int w = 0; w < n; ++w) {
        run.Text += words[next() % 16];
        int sep = int(next() % 20);
        run.Text += sep == 0 ? "\t" : sep == 1 ? "\v" : sep == 2 ? "  " : " ";
      }
      para.Runs.push_back(run);
    }
    if (p == 17) para.Runs.push_back({Fmt("Arial", 20), std::string(300, 'W') + "end"});
    d.Paragraphs.push_back(para);
  }
  d.Normalize();
  return d;
}

// Page by page into a metafile: what each page draws is exactly its share of the text, the
// shares follow one another to the end, and measuring gives the same break as drawing.
TEST(RichRender, PagesSplitWithoutLossOrDuplication) {
  TRichDocument doc = LongDocument();
  const std::u32string all = Utf8ToU32(doc.PlainText("\n"));
  ASSERT_EQ(int(all.size()), doc.Length());
  const TRect rects[] = {Rect(40, 30, 340, 230), Rect(0, 0, 120, 60), Rect(10, 10, 700, 1000)};
  for (const TRect& rect : rects) {
    SCOPED_TRACE(testing::Message() << rect.Width() << "x" << rect.Height());
    int pos = 0, pages = 0;
    while (pos < doc.Length()) {
      ASSERT_LT(++pages, 2000) << "no progress";
      TMetafile mf;
      TCanvas measure;
      TRichRenderResult measured = RenderRichText(measure, doc, pos, rect, false);
      TRichRenderResult drawn;
      {
        TMetafileCanvas c(&mf, nullptr);
        drawn = RenderRichText(c, doc, pos, rect, true);
      }
      EXPECT_EQ(measured.NextChar, drawn.NextChar);
      EXPECT_EQ(measured.Bottom, drawn.Bottom);
      ASSERT_GT(drawn.NextChar, pos);
      EXPECT_LE(drawn.Bottom, rect.Bottom);
      std::string text;
      for (const DrawnText& t : TextCalls(mf)) {
        EXPECT_GE(t.x, rect.Left);
        EXPECT_GT(t.y, rect.Top);
        EXPECT_LE(t.y, rect.Bottom);
        text += t.text;
      }
      EXPECT_EQ(NoSpace(text), NoSpace(U32ToUtf8(all.substr(size_t(pos), size_t(drawn.NextChar - pos)))))
          << "page " << pages << " from " << pos;
      pos = drawn.NextChar;
    }
    EXPECT_EQ(pos, doc.Length());
    if (rect.Height() < 500) {
      EXPECT_GT(pages, 3);
    }
  }
}

TEST(RichRender, StartsAnywhereAndStopsWhenNothingFits) {
  TRichDocument doc;
  doc.Append("alpha beta\ngamma", Fmt("Arial", 24));
  TCanvas c;
  // A rectangle lower than one line places nothing.
  TRichRenderResult none = RenderRichText(c, doc, 0, Rect(0, 0, 500, 3), false);
  EXPECT_EQ(none.NextChar, 0);
  EXPECT_EQ(none.Bottom, 0);
  // From inside a word, from a paragraph mark, and past the end.
  EXPECT_EQ(RenderRichText(c, doc, 3, Rect(0, 0, 500, 500), false).NextChar, doc.Length());
  TRichRenderResult fromMark = RenderRichText(c, doc, 10, Rect(0, 0, 500, 30), false);
  EXPECT_EQ(fromMark.NextChar, doc.Length()) << "the mark is passed, gamma fits on one line";
  EXPECT_EQ(RenderRichText(c, doc, 99, Rect(0, 0, 500, 500), false).NextChar, doc.Length());
  // One line high: the first paragraph and its mark.
  int line = RenderRichText(c, doc, 0, Rect(0, 0, 500, 500), false).Bottom / 2;
  EXPECT_EQ(RenderRichText(c, doc, 0, Rect(0, 0, 500, line), false).NextChar, 11);
  // An empty document is done at once.
  TRichDocument empty;
  EXPECT_EQ(RenderRichText(c, empty, 0, Rect(0, 0, 500, 500), false).NextChar, 0);
  // Narrower than a character: one character per line, nothing lost.
  TRichRenderResult narrow = RenderRichText(c, doc, 0, Rect(0, 0, 1, 100000), false);
  EXPECT_EQ(narrow.NextChar, doc.Length());
  EXPECT_EQ(narrow.Bottom, line * (doc.Length() - 2)) << "a line per character, none for the space or mark";
}

TEST(RichRender, DrawsRunsWithTheirFontColourAndAlignment) {
  TRichDocument doc;
  doc.Paragraphs.clear();
  TRichCharFormat bold = Fmt("Times New Roman", 28, true), red = Fmt("Arial", 20);
  red.Color = 0x0000FF;
  doc.Paragraphs.push_back({{raLeft, 0, 0, 0}, {{Fmt("Arial", 20), "plain "}, {bold, "bold"}}});
  doc.Paragraphs.push_back({{raRight, 0, 0, 0}, {{red, "right"}}});
  doc.Paragraphs.push_back({{raCenter, 0, 0, 0}, {{red, "centre"}}});
  doc.Paragraphs.push_back({{raLeft, 1440, 0, 0}, {{red, "indented"}}});
  doc.Paragraphs.push_back({{raLeft, 0, 0, 0, true}, {{red, "bulleted"}}});
  TMetafile mf;
  const TRect r = Rect(100, 50, 500, 400);
  {
    TMetafileCanvas c(&mf, nullptr);
    c.Font()->SetName("Courier New");
    RenderRichText(c, doc, 0, r);
    EXPECT_EQ(c.Font()->Name(), "Courier New") << "the canvas font is restored";
  }
  auto calls = TextCalls(mf);
  ASSERT_EQ(calls.size(), 7u);
  TCanvas m;
  auto widthOf = [&](const TRichCharFormat& f, const char* s) {
    RichFormatToFont(f, 96, *m.Font());
    return m.TextWidth(s);
  };
  EXPECT_EQ(calls[0].text, "plain ");
  EXPECT_EQ(calls[0].x, 100);
  EXPECT_EQ(calls[1].text, "bold");
  EXPECT_EQ(calls[1].x, 100 + widthOf(Fmt("Arial", 20), "plain "));
  EXPECT_EQ(calls[0].y, calls[1].y) << "one baseline";
  EXPECT_EQ(calls[2].x, 500 - widthOf(red, "right"));
  EXPECT_EQ(calls[3].x, 100 + (400 - widthOf(red, "centre")) / 2);
  EXPECT_EQ(calls[4].x, 196) << "an inch of indent at 96 pixels per inch";
  EXPECT_EQ(calls[5].text, "\u2022");
  EXPECT_EQ(calls[5].x, 100);
  EXPECT_EQ(calls[6].text, "bulleted");
  EXPECT_EQ(calls[6].x, 124) << "a quarter inch for the bullet";
  EXPECT_EQ(calls[5].y, calls[6].y);
  std::string dump = DumpMetafile(mf);
  EXPECT_NE(dump.find("EMR_SETTEXTCOLOR $0000FF"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"Times New Roman\" height -19"), std::string::npos) << "14 points at 96 pixels per inch";
}

}  // namespace
