#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>

#include "platform/core/threads.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/richedit.h"
#include "platform/forms/testdriver.h"
#include "platform/graphics/metafile.h"
#include "tests/support/testsupport.h"

namespace {

class RichEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    form_ = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form_->SetClientWidth(400);
    form_->SetClientHeight(300);
  }
  void TearDown() override { form_->Free(); }
  TRichEdit* add() {
    auto* e = new TRichEdit(form_);
    e->SetParent(form_);
    e->Font()->SetName("Arial");
    e->Font()->SetSize(10);
    return e;
  }
  TForm* form_ = nullptr;
};

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

String Saved(TStrings* lines) {
  TStringStream ss;
  lines->SaveToStream(ss);
  return ss.DataString();
}

void Load(TStrings* lines, const String& bytes) {
  TStringStream ss(bytes);
  lines->LoadFromStream(ss);
}

// The widget holds the text: what goes in through RTF comes back out unchanged.
TEST_F(RichEditTest, LinesLoadAndSaveRtf) {
  TRichEdit* e = add();
  const std::string path = TestDataDir() + "/richtext/invoice_note.rtf";
  const TRichDocument expected = ReadRtf(ReadFileBytes(path));
  e->Lines()->LoadFromFile(path);
  EXPECT_EQ(e->Document(), expected);
  EXPECT_EQ(e->Lines()->Count(), 8);
  EXPECT_EQ(e->Lines()->Get(1).substr(0, 14), "Dear customer,");
  EXPECT_EQ(e->GetTextLen(), expected.Length());
  String rtf = Saved(e->Lines());
  ASSERT_TRUE(IsRtf(rtf));
  EXPECT_EQ(ReadRtf(rtf), expected);

  // Every attribute of the subset survives the widget.
  TRichDocument all;
  all.Paragraphs.clear();
  TRichCharFormat f;
  f.FontName = "Times New Roman";
  f.FontCharset = 238;
  f.HalfPoints = 21;
  f.Bold = f.Italic = f.Underline = f.StrikeOut = true;
  f.Color = 0x123456;
  f.BackColor = 0x00FFFF;
  TRichCharFormat plain;
  plain.FontName = "Courier New";
  all.Paragraphs.push_back({{raJustify, 720, 360, -360}, {{f, "Łódź\ttab"}, {plain, " line\vbreak"}}});
  all.Paragraphs.push_back({{raRight, 0, 0, 0}, {}});
  all.Paragraphs.push_back({{raCenter, 0, 0, 0}, {{plain, "centred"}}});
  e->SetDocument(all);
  Load(e->Lines(), Saved(e->Lines()));
  EXPECT_EQ(e->Document(), all);
}

TEST_F(RichEditTest, PlainTextLoadsAndSavesText) {
  TRichEdit* e = add();
  e->SetAlignment(taCenter);
  Load(e->Lines(), "first line\r\nsecond {\\b line}\r\n");
  ASSERT_EQ(e->Lines()->Count(), 2);
  EXPECT_EQ(e->Lines()->Get(1), "second {\\b line}");
  const TRichRun& run = e->Document().Paragraphs[0].Runs[0];
  EXPECT_EQ(run.Format.FontName, "Arial") << "plain text takes the control's font";
  EXPECT_EQ(run.Format.HalfPoints, 20);
  EXPECT_EQ(e->Document().Paragraphs[1].Format.Alignment, raCenter);

  e->SetText(e->GetText());
  EXPECT_EQ(e->Lines()->Count(), 2) << "Text ends every line with a break";

  e->SetPlainText(true);
  Load(e->Lines(), "{\\rtf1 \\b bold}");
  EXPECT_EQ(e->Lines()->Get(0), "{\\rtf1 \\b bold}") << "shown as it is";
  EXPECT_EQ(Saved(e->Lines()), "{\\rtf1 \\b bold}\r\n");
  e->SetPlainText(false);
  Load(e->Lines(), "{\\rtf1 \\b bold}");
  EXPECT_EQ(e->Lines()->Text(), "bold\r\n");
  EXPECT_TRUE(e->Document().Paragraphs[0].Runs[0].Format.Bold);
}

TEST_F(RichEditTest, LinesEditKeepsOtherLinesFormatted) {
  TRichEdit* e = add();
  EXPECT_EQ(e->Lines()->Count(), 0);
  Load(e->Lines(), "{\\rtf1 {\\b one}\\par two\\par three}");
  e->Lines()->Add("four");
  e->Lines()->Insert(0, "zero");
  e->Lines()->Delete(2);
  e->Lines()->Put(2, "THREE");
  EXPECT_EQ(e->Lines()->Text(), "zero\r\none\r\nTHREE\r\nfour\r\n");
  EXPECT_TRUE(e->Document().Paragraphs[1].Runs[0].Format.Bold);
  e->Lines()->Delete(3);
  EXPECT_EQ(e->Lines()->Text(), "zero\r\none\r\nTHREE\r\n");
  EXPECT_THROW(e->Lines()->Get(9), EStringListError);
  e->Lines()->Clear();
  EXPECT_EQ(e->Lines()->Count(), 0);
  EXPECT_EQ(e->GetTextLen(), 0);
}

TEST_F(RichEditTest, AssignCopiesFormattingBetweenRichEdits) {
  TRichEdit* a = add();
  TRichEdit* b = add();
  Load(a->Lines(), "{\\rtf1 {\\i slanted} text\\par\\qc next}");
  int changes = 0;
  b->OnChange = [&](TObject*) { ++changes; };
  b->Lines()->Assign(a->Lines());
  EXPECT_EQ(b->Document(), a->Document());
  EXPECT_GT(changes, 0);
  TStringList plain;
  plain.Add("x");
  plain.Add("y");
  b->Lines()->Assign(&plain);
  EXPECT_EQ(b->Lines()->Text(), "x\r\ny\r\n");
  EXPECT_FALSE(b->Document().Paragraphs[0].Runs[0].Format.Italic);
  plain.Assign(a->Lines());
  EXPECT_EQ(plain.Text(), "slanted text\r\nnext\r\n");
}

TEST_F(RichEditTest, TypingChangesTheDocument) {
  TRichEdit* e = add();
  form_->Show();
  e->SetFocus();
  bool changed = false;
  e->OnChange = [&](TObject*) { changed = true; };
  TypeText(e, "typed");
  EXPECT_TRUE(changed);
  EXPECT_TRUE(e->Modified);
  EXPECT_EQ(e->Document().PlainText(), "typed");
  EXPECT_EQ(e->Document().Paragraphs[0].Runs[0].Format.FontName, "Arial");
}

// A threaded report run reads and sets the text through the main thread.
TEST_F(RichEditTest, OtherThreadsGoThroughTheMainThread) {
  TRichEdit* e = add();
  e->SetText("one");
  e->Lines()->Add("two");  // the widget changed: the next read converts it
  std::atomic<bool> done{false};
  String seen;
  std::thread worker([&] {
    seen = e->Document().PlainText("|");
    TRichDocument d;
    d.Append("from the worker", e->DefaultFormat());
    e->SetDocument(d);
    done = true;
  });
  while (!done) CheckSynchronize();
  worker.join();
  EXPECT_EQ(seen, "one|two");
  EXPECT_EQ(e->Lines()->Text(), "from the worker\r\n");
}

// The range request converts twips through the canvas's resolution and renders there.
TEST_F(RichEditTest, FormatRangeRendersFromACharacter) {
  TRichEdit* e = add();
  String text;
  for (int i = 0; i < 200; ++i) text += "word" + IntToStr(i) + " ";
  e->SetText(text);
  const TRect twips = Rect(1440, 1440, 1440 * 3, 1440 * 2);  // two inches by one
  TCanvas measure;
  int next = e->FormatRange(measure, twips, 0, false);
  EXPECT_GT(next, 0);
  EXPECT_LT(next, e->GetTextLen());
  EXPECT_EQ(next, RenderRichText(measure, e->Document(), 0, Rect(96, 96, 288, 192), false).NextChar);
  TMetafile mf;
  {
    TMetafileCanvas c(&mf, nullptr);
    EXPECT_EQ(e->FormatRange(c, twips, 0, true), next);
  }
  EXPECT_NE(DumpMetafile(mf).find("\"word0 word1"), std::string::npos);
  EXPECT_GT(e->FormatRange(measure, twips, next, false), next);
}

// The formatting commands a word processor gives: a bold range, bullets, indents and alignment
// each land where the selection is, save as RTF and come back from it, and undo one at a time.
TEST_F(RichEditTest, FormattingCommandsSaveAsRtf) {
  TRichEdit* e = add();
  e->SetText("Title\nFirst bold item\nSecond item\nright");
  EXPECT_FALSE(e->CanUndo()) << "loading is not an edit";
  int selectionChanges = 0;
  e->OnSelectionChange = [&](TObject*) { ++selectionChanges; };
  e->SetSelStart(2);
  EXPECT_GT(selectionChanges, 0);
  e->Paragraph()->SetAlignment(taCenter);
  e->SetSelStart(12);
  e->SetSelLength(4);
  e->SelAttributes()->SetStyle({fsBold});
  e->SelAttributes()->SetSize(14);
  e->SetSelStart(8);
  e->SetSelLength(16);  // into the third paragraph
  e->Paragraph()->SetNumbering(nsBullet);
  e->Paragraph()->SetFirstIndent(10);
  e->Paragraph()->SetLeftIndent(15);
  e->SetSelStart(35);
  e->Paragraph()->SetAlignment(taRightJustify);
  e->Paragraph()->SetRightIndent(12);

  e->SetSelStart(12);
  e->SetSelLength(4);
  EXPECT_EQ(e->SelAttributes()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(e->SelAttributes()->Size(), 14);
  EXPECT_EQ(e->SelAttributes()->Name(), "Arial");
  EXPECT_EQ(e->Paragraph()->Numbering(), nsBullet);
  EXPECT_EQ(e->Paragraph()->FirstIndent(), 10);
  EXPECT_EQ(e->Paragraph()->LeftIndent(), 15);

  const String rtf = Saved(e->Lines());
  const TRichDocument d = ReadRtf(rtf);
  ASSERT_EQ(d.PlainText("|"), "Title|First bold item|Second item|right");
  EXPECT_EQ(d.Paragraphs[0].Format, (TRichParaFormat{raCenter, 0, 0, 0, false}));
  const TRichParaFormat listed{raLeft, 500, 0, -300, true};  // starts at 10 points, then 15 further
  EXPECT_EQ(d.Paragraphs[1].Format, listed);
  EXPECT_EQ(d.Paragraphs[2].Format, listed);
  EXPECT_EQ(d.Paragraphs[3].Format, (TRichParaFormat{raRight, 0, 240, 0, false}));
  const auto& runs = d.Paragraphs[1].Runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].Text, "bold");
  EXPECT_TRUE(runs[1].Format.Bold);
  EXPECT_EQ(runs[1].Format.HalfPoints, 28);
  EXPECT_FALSE(runs[0].Format.Bold || runs[2].Format.Bold);

  TRichEdit* other = add();
  Load(other->Lines(), rtf);
  EXPECT_EQ(other->Document(), e->Document());

  if (FileExists("/usr/bin/unrtf")) {
    TempDir dir;
    std::ofstream(dir.file("doc.rtf"), std::ios::binary) << rtf;
    String html;
    if (FILE* p = popen(("/usr/bin/unrtf --html '" + dir.file("doc.rtf") + "' 2>/dev/null").c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) html.append(buf, n);
      pclose(p);
    }
    EXPECT_NE(html.find("<center>Title"), String::npos) << html;
    EXPECT_NE(html.find("<b>bold</b>"), String::npos) << html;
    const size_t bullet = html.find("&bull;");
    EXPECT_LT(bullet, html.find("First"));
    EXPECT_LT(html.find("&bull;", bullet + 1), html.find("Second")) << html;
    EXPECT_NE(html.find("<div align=\"right\">"), String::npos) << html;
  }

  // Undo takes back the last command only.
  e->SetSelStart(35);
  e->Undo();
  EXPECT_EQ(e->Document().Paragraphs[3].Format.RightIndent, 0);
  EXPECT_EQ(e->Document().Paragraphs[3].Format.Alignment, raRight);
  e->SetSelStart(8);
  e->Paragraph()->SetNumbering(nsNone);
  EXPECT_FALSE(e->Document().Paragraphs[1].Format.Bullets);
  EXPECT_EQ(e->Document().Paragraphs[1].Format.LeftIndent, 500) << "the indents stay";
  EXPECT_TRUE(e->Document().Paragraphs[2].Format.Bullets);
}

// With nothing selected the attributes are those of the text typed next; pasting takes them.
TEST_F(RichEditTest, AttributesWithoutSelectionApplyToTextTypedNext) {
  TRichEdit* e = add();
  e->SetText("plain");
  e->SetSelStart(5);
  e->DefAttributes()->SetSize(20);
  e->DefAttributes()->SetName("Courier New");
  e->DefAttributes()->SetColor(clRed);
  EXPECT_EQ(e->Document().Paragraphs[0].Runs.size(), 1u) << "no text changed";
  EXPECT_EQ(e->DefAttributes()->Size(), 20);
  Clipboard()->SetAsText(" pasted");
  e->PasteFromClipboard();
  const auto& runs = e->Document().Paragraphs[0].Runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].Text, " pasted");
  EXPECT_EQ(runs[1].Format.HalfPoints, 40);
  EXPECT_EQ(runs[1].Format.FontName, "Courier New");
  EXPECT_EQ(runs[1].Format.Color, 0x0000FF);
  TFont font;
  e->SetSelStart(1);
  font.Assign(e->SelAttributes());
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Size(), 10);
  EXPECT_EQ(e->LineFromChar(3), 0);
  e->Lines()->Add("second");
  EXPECT_EQ(e->LineFromChar(e->LineIndex(1) + 2), 1);
  EXPECT_EQ(e->LineIndex(5), -1);
}

// Every Enter makes a paragraph, wherever the caret stands and whatever format the paragraph
// has (loaded text carries its alignment and indents), and one undo takes one back; the empty
// lines survive saving as RTF and reading back, and take a line's height when drawn.
TEST_F(RichEditTest, EveryEnterMakesAParagraph) {
  TRichEdit* e = add();
  form_->Show();
  e->SetFocus();
  auto texts = [&] { return e->Document().PlainText("|"); };
  auto enters = [&](int n) {
    for (int i = 0; i < n; ++i) PressKey(e, VK_RETURN);
  };
  struct Case {
    const char* name;
    const char* text;
    int caret, selected, enters;
    const char* expected;
  } cases[] = {
      {"second Enter on the empty line", "One", 3, 0, 2, "One||"},
      {"three Enters after a second line", "One\nTwo", 7, 0, 3, "One|Two|||"},
      {"at the start", "One", 0, 0, 2, "||One"},
      {"in the middle", "OneTwo", 3, 0, 2, "One||Two"},
      {"on an empty line between two", "One\n\nThree", 4, 0, 1, "One|||Three"},
      {"over a selection", "One", 1, 2, 2, "O||"},
      {"in an empty text", "", 0, 0, 2, "||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e->SetText(c.text);
    e->SetSelStart(c.caret);
    e->SetSelLength(c.selected);
    enters(c.enters);
    EXPECT_EQ(texts(), c.expected);
  }

  // A centred, indented paragraph: the empty ones made from it keep its format.
  TRichDocument doc = ReadPlainText("One", e->DefaultFormat());
  doc.Paragraphs[0].Format = TRichParaFormat{raCenter, 720, 0, 0, false};
  e->SetDocument(doc);
  e->SetSelStart(3);
  enters(2);
  TypeText(e, "Three", false);
  ASSERT_EQ(texts(), "One||Three");
  for (const TRichParagraph& p : e->Document().Paragraphs) EXPECT_EQ(p.Format.Alignment, raCenter);
  EXPECT_EQ(e->Document().Paragraphs[1].Format.LeftIndent, 720);

  // Bulleted: each Enter gives another bulleted paragraph.
  e->SetText("item");
  e->SelectAll();
  e->Paragraph()->SetNumbering(nsBullet);
  e->SetSelStart(4);
  enters(2);
  ASSERT_EQ(texts(), "item||");
  EXPECT_TRUE(e->Document().Paragraphs[2].Format.Bullets);

  // One undo, one Enter.
  e->SetText("One");
  e->SetSelStart(3);
  enters(2);
  e->Undo();
  EXPECT_EQ(texts(), "One|");

  // Saved as RTF and read into another edit: the same paragraphs.
  e->SetText("");
  TypeText(e, "One", false);
  enters(2);
  TypeText(e, "Three", false);
  enters(2);
  TRichEdit* other = add();
  TStringStream rtf;
  e->Lines()->SaveToStream(rtf);
  rtf.SetPosition(0);
  other->Lines()->LoadFromStream(rtf);
  EXPECT_EQ(other->Document().PlainText("|"), "One||Three||");
  EXPECT_EQ(other->Document(), e->Document());

  // Drawn: each empty line takes a line's height.
  TCanvas measure;
  auto bottom = [&](const char* text) {
    return RenderRichText(measure, ReadPlainText(text, e->DefaultFormat()), 0, Rect(0, 0, 400, 400), false).Bottom;
  };
  const int one = bottom("One");
  EXPECT_EQ(bottom("One\n\nThree"), 3 * one);
  EXPECT_EQ(bottom("\nOne"), 2 * one);
  // A page that ends before an empty line: the next page starts with it.
  const TRichDocument three = ReadPlainText("One\n\nThree", e->DefaultFormat());
  const TRect oneLine = Rect(0, 0, 400, one);
  const TRichRenderResult page1 = RenderRichText(measure, three, 0, oneLine, false);
  ASSERT_EQ(page1.NextChar, 4);
  const TRichRenderResult page2 = RenderRichText(measure, three, page1.NextChar, oneLine, false);
  EXPECT_EQ(page2.NextChar, 5);
  EXPECT_EQ(page2.Bottom, one);
}

}  // namespace
