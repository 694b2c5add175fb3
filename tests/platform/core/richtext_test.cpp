#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/richtext.h"
#include "platform/core/sysutils.h"
#include "tests/support/testsupport.h"

namespace {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TRichCharFormat Fmt(const char* font = "Arial", int halfPoints = 24) {
  TRichCharFormat f;
  f.FontName = font;
  f.HalfPoints = halfPoints;
  return f;
}

TRichParagraph Para(std::vector<TRichRun> runs, TRichParaFormat pf = {}) {
  TRichParagraph p;
  p.Format = pf;
  p.Runs = std::move(runs);
  return p;
}

TRichDocument Doc(std::vector<TRichParagraph> paras) {
  TRichDocument d;
  d.Paragraphs = std::move(paras);
  return d;
}

}  // namespace

void PrintTo(const TRichDocument& d, std::ostream* os) {
  for (const auto& p : d.Paragraphs) {
    *os << "\n  [para al=" << p.Format.Alignment << " li=" << p.Format.LeftIndent << " ri=" << p.Format.RightIndent
        << " fi=" << p.Format.FirstIndent << (p.Format.Bullets ? " bullets" : "") << "]";
    for (const auto& r : p.Runs)
      *os << " {" << r.Format.FontName << "/" << r.Format.FontCharset << " fs" << r.Format.HalfPoints
          << (r.Format.Bold ? " b" : "") << (r.Format.Italic ? " i" : "") << (r.Format.Underline ? " u" : "")
          << (r.Format.StrikeOut ? " s" : "") << " cf" << r.Format.Color << " cb" << r.Format.BackColor << " \""
          << r.Text << "\"}";
  }
}

namespace {

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
  const char* name;
  TRichDocument doc;
};

std::vector<RoundTripCase> RoundTripCases() {
  TRichCharFormat bold = Fmt(), italic = Fmt(), under = Fmt(), strike = Fmt(), all = Fmt();
  bold.Bold = true;
  italic.Italic = true;
  under.Underline = true;
  strike.StrikeOut = true;
  all.Bold = all.Italic = all.Underline = all.StrikeOut = true;
  TRichCharFormat red = Fmt(), onYellow = Fmt(), black = Fmt();
  red.Color = 0x0000FF;
  onYellow.BackColor = 0x00FFFF;
  onYellow.Color = 0x123456;
  black.Color = 0;  // an explicit black is not the automatic colour
  TRichCharFormat central = Fmt("Times New Roman", 21);
  central.FontCharset = 238;
  TRichParaFormat centre{raCenter, 0, 0, 0}, right{raRight, 0, 0, 0}, justify{raJustify, 0, 0, 0};
  TRichParaFormat hanging{raLeft, 720, 360, -360};
  TRichParaFormat bullet{raLeft, 360, 0, -360, true}, bulletRight{raRight, 0, 0, 0, true};
  return {
      {"one plain run", Doc({Para({{Fmt(), "Hello world"}})})},
      {"character styles", Doc({Para({{Fmt(), "a "}, {bold, "bold"}, {italic, " italic"}, {under, "under"},
                                      {strike, "struck"}, {all, "all four"}, {Fmt(), " plain"}})})},
      {"fonts, sizes and charsets", Doc({Para({{Fmt("Courier New", 20), "mono "}, {central, "Łódź "},
                                               {Fmt("Arial", 72), "big"}, {Fmt("Arial", 1), "tiny"}})})},
      {"colours", Doc({Para({{red, "red"}, {onYellow, "on yellow"}, {black, "black"}, {Fmt(), "auto"}})})},
      {"alignments and indents",
       Doc({Para({{Fmt(), "centred"}}, centre), Para({{Fmt(), "right"}}, right),
            Para({{Fmt(), "justified text"}}, justify), Para({{Fmt(), "hanging"}}, hanging)})},
      {"tabs, line breaks and braces", Doc({Para({{Fmt(), "a\tb\vc {d} \\e\\ \\par"}})})},
      {"spaces next to format changes", Doc({Para({{Fmt(), "x "}, {bold, " y "}, {Fmt(), "  z"}})})},
      {"code page 1252 and beyond",
       Doc({Para({{Fmt(), "Café € „quoted“ — ÿ"}}), Para({{Fmt(), "Ωμέγα 中文 𝄞 end"}})})},
      {"empty paragraphs inside and at the end",
       Doc({Para({{Fmt(), "first"}}), Para({}), Para({}, centre), Para({{Fmt(), "after"}}), Para({})})},
      {"an empty document", Doc({Para({})})},
      {"only empty paragraphs", Doc({Para({}), Para({})})},
      {"bullets, also on an empty last paragraph",
       Doc({Para({{Fmt(), "plain"}}), Para({{bold, "first"}}, bullet), Para({{Fmt(), "second"}}, bulletRight),
            Para({{Fmt(), "after"}}), Para({}, bullet)})},
  };
}

TEST(RichText, RoundTripKeepsRunsAndParagraphs) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    String rtf = WriteRtf(c.doc);
    ASSERT_TRUE(IsRtf(rtf));
    for (unsigned char b : rtf) ASSERT_LT(b, 0x80) << "the writer is 7-bit clean";
    TRichDocument back = ReadRtf(rtf);
    EXPECT_EQ(back, c.doc) << rtf;
    EXPECT_EQ(WriteRtf(back), rtf) << "a second trip writes the same bytes";
  }
}

TEST(RichText, LengthCountsCodePointsAndParagraphMarks) {
  TRichDocument d = Doc({Para({{Fmt(), "Café"}, {Fmt("X"), "𝄞"}}), Para({}), Para({{Fmt(), "ab"}})});
  EXPECT_EQ(d.Length(), 5 + 1 + 0 + 1 + 2);
  EXPECT_EQ(d.PlainText("\n"), "Café𝄞\n\nab");
}

// ---------------------------------------------------------------- reading

struct ReadCase {
  const char* rtf;
  const char* text;  // paragraphs joined by '|'
};

TEST(RichText, ReadsTheSubset) {
  const ReadCase cases[] = {
      {R"({\rtf1\ansi\ansicpg1252 Caf\'e9 \'80\'96\'93})", "Café €–“"},
      {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1\'e2})", "Абв"},
      {R"({\rtf1\ansi{\fonttbl{\f0\fcharset238 Arial CE;}{\f1 Arial;}}\f0 \'b9\f1 \'b9})", "ą¹"},
      {R"({\rtf1 \uc2\u8364\'80\'80 x\uc0\u233 y\u-137 z})", "€ xéyｷz"},
      {R"({\rtf1 \u55348?\u56606? \u55348?a\u56606?})", "𝄞 �a�"},
      {R"({\rtf1 a\par b\line c\tab d\~e\_f\-g\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
       "a|b\vc\td\u00A0e\u2011fg—–•‘’“”"},
      {R"({\rtf1 x\foo123 y\bar-5 z\verylongcontrolwordthatnobodyknowsaboutatall w})", "xyzw"},
      {R"({\rtf1 a{\*\unknown hidden {nested}}b{\stylesheet{\s0 Normal;}}c{\info{\title T}}d})", "abcd"},
      {R"({\rtf1 a{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}b})", "alinkb"},
      {R"({\rtf1 a\bin5 {{{{{b})", "ab"},
      {R"({\rtf1 a{\pict\bin3 }}}b}c)", "ac"},
      {R"({\rtf1 kept} dropped {\rtf1 more})", "kept"},
      {"{\\rtf1 line\r\none\\\r\ntwo}", "lineone|two"},
      {R"({\rtf1 a\cell b\cell\row c\sect d\page e})", "a\tb\t|c|d|e"},
      {R"({\rtf1 first\par})", "first"},
      {R"({\rtf1 first\par\par})", "first|"},
      {R"({\rtf1})", ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.rtf);
    TRichDocument d = ReadRtf(c.rtf);
    EXPECT_EQ(d.PlainText("|"), c.text);
  }
}

TEST(RichText, ReadsFormattingAndScopesItToGroups) {
  TRichDocument d = ReadRtf(
      R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}\f1\fswiss Arial;})"
      R"({\colortbl;\red255\green0\blue0;\red0\green0\blue0;}\fs20 )"
      R"({\b bold {\i both}}\ul under\ulnone  {\cf1\highlight2 red}\pard\qc\li100\ri200\fi-50 centred\par )"
      R"(\plain\strike gone\strike0\f0\fs0 times\b0\i1\ulw w})");
  ASSERT_EQ(d.Paragraphs.size(), 2u);
  const auto& p0 = d.Paragraphs[0];
  EXPECT_EQ(p0.Format, (TRichParaFormat{raCenter, 100, 200, -50}));
  ASSERT_EQ(p0.Runs.size(), 6u);
  EXPECT_EQ(p0.Runs[0].Text, "bold ");
  EXPECT_TRUE(p0.Runs[0].Format.Bold);
  EXPECT_EQ(p0.Runs[0].Format.FontName, "Arial");
  EXPECT_EQ(p0.Runs[0].Format.HalfPoints, 20);
  EXPECT_EQ(p0.Runs[1].Text, "both");
  EXPECT_TRUE(p0.Runs[1].Format.Bold && p0.Runs[1].Format.Italic);
  EXPECT_EQ(p0.Runs[2].Text, "under");
  EXPECT_TRUE(p0.Runs[2].Format.Underline && !p0.Runs[2].Format.Bold);
  EXPECT_EQ(p0.Runs[3].Text, " ");
  EXPECT_EQ(p0.Runs[4].Text, "red");
  EXPECT_EQ(p0.Runs[4].Format.Color, 0x0000FF);
  EXPECT_EQ(p0.Runs[4].Format.BackColor, 0);
  EXPECT_EQ(p0.Runs[5].Text, "centred");
  EXPECT_EQ(p0.Runs[5].Format.Color, kRichAutoColor) << "the group ended";
  const auto& p1 = d.Paragraphs[1];
  EXPECT_EQ(p1.Format, (TRichParaFormat{raCenter, 100, 200, -50})) << "\\par keeps the paragraph format";
  ASSERT_EQ(p1.Runs.size(), 3u);
  EXPECT_TRUE(p1.Runs[0].Format.StrikeOut);
  EXPECT_EQ(p1.Runs[0].Format.FontName, "Arial") << "\\plain returns to the default font";
  EXPECT_EQ(p1.Runs[0].Format.HalfPoints, 24);
  EXPECT_EQ(p1.Runs[1].Format.FontName, "Times New Roman");
  EXPECT_EQ(p1.Runs[1].Format.HalfPoints, 24) << "\\fs0 is the default size";
  EXPECT_TRUE(p1.Runs[2].Format.Italic && p1.Runs[2].Format.Underline);

  TRichDocument colours = ReadRtf(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue0;}{\cf1 r}{\cf2\cb1 k}{\cf9 x}})");
  ASSERT_EQ(colours.Paragraphs[0].Runs.size(), 3u);
  EXPECT_EQ(colours.Paragraphs[0].Runs[0].Format.Color, 0x0000FF);
  EXPECT_EQ(colours.Paragraphs[0].Runs[1].Format.Color, 0);
  EXPECT_EQ(colours.Paragraphs[0].Runs[1].Format.BackColor, 0x0000FF);
  EXPECT_EQ(colours.Paragraphs[0].Runs[2].Format.Color, kRichAutoColor) << "an index past the table";
}

// Bullets as word processors write them: the numbering group marks the paragraph, the bullet's
// own text is not part of it, and \pard ends the list.
TEST(RichText, ReadsBulletedParagraphs) {
  TRichDocument d = ReadRtf(
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0)"
      R"({\pntxtb\'B7}}\fi-360\li720 one\par{\pntext\f1\'B7\tab}two\par\pard three\par)"
      R"({\*\pn\pnlvlbody\pndec{\pntxta.}}numbered\par\pard{\listtext 1.\tab}listed})");
  EXPECT_EQ(d.PlainText("|"), "one|two|three|numbered|listed");
  ASSERT_EQ(d.Paragraphs.size(), 5u);
  EXPECT_EQ(d.Paragraphs[0].Format, (TRichParaFormat{raLeft, 720, 0, -360, true}));
  EXPECT_TRUE(d.Paragraphs[1].Format.Bullets) << "\\par keeps the numbering";
  EXPECT_FALSE(d.Paragraphs[2].Format.Bullets);
  EXPECT_FALSE(d.Paragraphs[3].Format.Bullets) << "numbers are not bullets";
  EXPECT_EQ(d.Paragraphs[1].Runs[0].Format.FontName, "Arial") << "the bullet's font stays with the bullet";
}

TEST(RichText, PlainTextWhenNotRtf) {
  TRichCharFormat f = Fmt("Courier New", 20);
  const ReadCase cases[] = {
      {"one\r\ntwo\nthree\rfour", "one|two|three|four"},
      {"ends with a break\r\n", "ends with a break"},
      {"blank\r\n\r\n", "blank|"},
      {" {\\rtf1 not at the start}", " {\\rtf1 not at the start}"},
      {"{\\RTF1 case matters}", "{\\RTF1 case matters}"},
      {"caf\xE9 stray byte, caf\xC3\xA9 UTF-8", "café stray byte, café UTF-8"},
      {"", ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.rtf);
    TRichDocument d = ReadRichText(c.rtf, f);
    EXPECT_EQ(d.PlainText("|"), c.text);
    for (const auto& p : d.Paragraphs)
      for (const auto& r : p.Runs) EXPECT_EQ(r.Format, f);
  }
  EXPECT_EQ(ReadRichText("{\\rtf1 \\b x}").Paragraphs[0].Runs[0].Format.Bold, true);
}

// Damaged and hostile input ends in text read so far or a clean error.
TEST(RichText, HostileInputGivesPartialTextOrError) {
  const ReadCase partial[] = {
      {"{\\rtf1 {\\b unclosed", "unclosed"},
      {"{\\rtf1 a}}}}}b", "a"},
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 a\\'", "a"},
      {"{\\rtf1 a\\'4", "a"},
      {"{\\rtf1 a\\'zz b", "azz b"},
      {"{\\rtf1 \\fs999999999999999999999999 big}", "big"},
      {"{\\rtf1 \\u99999999999999? x\\u-99999? y}", "� x� y"},
      {"{\\rtf1 \\uc2147483647\\u65? lost}", "A"},
      {"{\\rtf1 \\bin99999999999 gone}", ""},
      {"{\\rtf1 \\li-99999999999\\fi99999999 x}", "x"},
      {"{\\rtf1{\\fonttbl{\\f99999999999 Huge;}}\\f99999999999 x}", "x"},
      {"{\\rtf1{\\colortbl\\red999\\green-5;}\\cf1 x}", "x"},
      {"{\\rtf1 \\ansicpg-1\\'e9}", "é"},
  };
  for (const ReadCase& c : partial) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(ReadRtf(c.rtf).PlainText("|"), c.text);
  }
  EXPECT_EQ(ReadRtf(std::string("{\\rtf1 \0nul\x01" "ctl}", 16)).PlainText(), "nulctl");
  TRichDocument big = ReadRtf("{\\rtf1 \\fs999999999 x\\li-99999999999 \\par}");
  EXPECT_EQ(big.Paragraphs[0].Runs[0].Format.HalfPoints, 3276);
  EXPECT_EQ(big.Paragraphs[0].Format.LeftIndent, -31680);
  TRichDocument col = ReadRtf("{\\rtf1{\\colortbl;\\red999\\green-5\\blue7;}\\cf1 x}");
  EXPECT_EQ(col.Paragraphs[0].Runs[0].Format.Color, 0x0700FF);

  // Nesting: deep but allowed reads; deeper is refused; closing it again changes nothing.
  std::string ok = "{\\rtf1 " + std::string(kRtfMaxDepth - 1, '{') + "deep" + std::string(kRtfMaxDepth - 1, '}') + "}";
  EXPECT_EQ(ReadRtf(ok).PlainText(), "deep");
  std::string deep = "{\\rtf1 " + std::string(1000000, '{') + "x";
  EXPECT_THROW(ReadRtf(deep), ERtfError);
  EXPECT_THROW(ReadRichText(deep), ERtfError);
}

// ---------------------------------------------------------------- other programs

// A document from an independent producer (tests/data/richtext/make.sh).
TEST(RichText, ReadsPandocDocument) {
  std::string dir = TestDataDir() + "/richtext/";
  TRichDocument d = ReadRtf(ReadFileBytes(dir + "invoice_note.rtf"));
  ASSERT_EQ(d.Paragraphs.size(), 8u);
  const auto& head = d.Paragraphs[0].Runs;
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0].Text, "Invoice note");
  EXPECT_TRUE(head[0].Format.Bold);
  EXPECT_EQ(head[0].Format.HalfPoints, 36);
  EXPECT_EQ(head[0].Format.FontName, "Helvetica");

  const auto& body = d.Paragraphs[1].Runs;
  ASSERT_EQ(body.size(), 7u);
  EXPECT_EQ(body[1].Text, "prompt payment");
  EXPECT_TRUE(body[1].Format.Bold && !body[1].Format.Italic);
  EXPECT_EQ(body[3].Text, "March");
  EXPECT_TRUE(body[3].Format.Italic && !body[3].Format.Bold);
  EXPECT_EQ(body[5].Text, "bold italic");
  EXPECT_TRUE(body[5].Format.Bold && body[5].Format.Italic);
  EXPECT_EQ(body[6].Text, " are on back order.");
  EXPECT_FALSE(body[6].Format.Bold || body[6].Format.Italic);

  EXPECT_EQ(d.Paragraphs[2].Text(), "•\tCafé crème, 12 packs");
  EXPECT_EQ(d.Paragraphs[4].Text(), "•\tSmørrebrød — Øresund style");
  EXPECT_EQ(d.Paragraphs[2].Format, (TRichParaFormat{raLeft, 360, 0, -360}));
  EXPECT_EQ(d.Paragraphs[5].Text(), "1.\tDelivery to Zürich");
  EXPECT_EQ(d.Paragraphs[6].Text(), "2.\tPayment within 30 days: 1 234,50 €");

  // The accented line is the Markdown source's last line, character for character.
  String md = ReadFileBytes(dir + "invoice_note.md");
  while (!md.empty() && md.back() == '\n') md.pop_back();
  String lastLine = md.substr(md.rfind('\n') + 1);
  EXPECT_EQ(d.Paragraphs[7].Text(), lastLine);
}

std::string RunUnrtf(const std::string& mode, const std::string& rtf) {
  TempDir dir;
  std::string path = dir.file("doc.rtf");
  std::ofstream(path, std::ios::binary) << rtf;
  std::string cmd = "/usr/bin/unrtf --" + mode + " '" + path + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Whitespace runs become one space; the ends are trimmed.
std::string Squeeze(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v') {
      space = !out.empty();
    } else {
      if (space) out.push_back(' ');
      space = false;
      out.push_back(c);
    }
  }
  return out;
}

// Our output read by an independent reader gives the same text and formatting.
TEST(RichText, UnrtfReadsOurOutput) {
  if (!FileExists("/usr/bin/unrtf")) GTEST_SKIP() << "unrtf is not installed";
  TRichCharFormat bold = Fmt(), italic = Fmt("Times New Roman", 28);
  bold.Bold = true;
  italic.Italic = true;
  TRichDocument d = Doc({
      Para({{Fmt(), "Invoice 2024-117 for Müller & Søn {Köln}\\GmbH"}}),
      Para({{Fmt(), "Total due: "}, {bold, "1 234,50"}, {Fmt(), " "}, {italic, "within thirty days"}}),
      Para({{Fmt(), "Qty\tItem\vsecond line: Crème brûlée, Ångström, Ωmega"}}, {raCenter, 0, 0, 0}),
      Para({{Fmt(), "Listed item"}}, {raLeft, 0, 0, 0, true}),
  });
  std::string rtf = WriteRtf(d);

  // Text mode writes Latin-1 bytes, and the fallback '?' for characters it cannot show.
  std::string raw = RunUnrtf("text", rtf);
  size_t rule = raw.find("-----------------\n");
  ASSERT_NE(rule, std::string::npos) << raw;
  std::string text;
  for (char c : raw.substr(rule + 18)) text += Utf8Encode(static_cast<unsigned char>(c));
  std::string expected;
  for (char32_t cp : Utf8ToU32(d.PlainText("\n"))) expected += cp < 0x100 ? Utf8Encode(cp) : "?";
  EXPECT_EQ(Squeeze(text), Squeeze(expected));

  std::string html = RunUnrtf("html", rtf);
  EXPECT_NE(html.find("<b>1 234,50</b>"), std::string::npos) << html;
  EXPECT_NE(html.find("<i>within thirty days"), std::string::npos) << html;
  EXPECT_NE(html.find("<center>"), std::string::npos) << html;
  EXPECT_NE(html.find("&Omega;mega"), std::string::npos) << html;
  EXPECT_LT(html.find("&bull;"), html.find("Listed item")) << html;
}

}  // namespace
