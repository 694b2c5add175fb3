// Rich-text printables in report runs on A4 with 100 margins (printable area Y 100 to 2870).

#include <memory>
#include <sstream>

#include "platform/core/richtext.h"
#include "platform/core/streaming.h"
#include "report/engine/qrrichtext.h"
#include "tests/report/engine/run_support.h"

namespace {

using Lines = std::vector<std::string>;

// The text calls of a page in order.
std::vector<std::string> PageTexts(TQuillRep* r, int page) {
  std::unique_ptr<TMetafile> mf(r->QRPrinter->GetPage(page));
  std::vector<std::string> out;
  if (!mf) return out;
  std::istringstream in(DumpMetafile(*mf));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("EMR_EXTTEXTOUTW ", 0) != 0) continue;
    size_t a = line.find('"'), b = line.rfind('"');
    out.push_back(line.substr(a + 1, b - a - 1));
  }
  return out;
}

std::string PageDump(TQuillRep* r, int page) {
  std::unique_ptr<TMetafile> mf(r->QRPrinter->GetPage(page));
  return mf ? DumpMetafile(*mf) : "";
}

std::string NoSpace(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v') out.push_back(c);
  return out;
}

// Everything the run drew, page after page, without white space.
std::string AllText(TQuillRep* r) {
  std::string all;
  for (int p = 1; p <= r->QRPrinter->PageCount(); ++p)
    for (const std::string& t : PageTexts(r, p)) all += t;
  return NoSpace(all);
}

// Numbered sentences, so a lost or repeated piece shows; a red bold word in every paragraph.
String LongRtf(int paragraphs) {
  TRichDocument d;
  d.Paragraphs.clear();
  TRichCharFormat plain, red;
  plain.FontName = red.FontName = "Arial";
  plain.HalfPoints = red.HalfPoints = 20;
  red.Bold = true;
  red.Color = 0x0000FF;
  for (int p = 0; p < paragraphs; ++p) {
    TRichParagraph para;
    para.Format.Alignment = p % 3 == 1 ? raJustify : raLeft;
    String text;
    for (int s = 0; s < 6; ++s) text += "Sentence " + IntToStr(p) + "." + IntToStr(s) + " of the statement. ";
    para.Runs.push_back({red, "Note" + IntToStr(p) + ": "});
    para.Runs.push_back({plain, text});
    d.Paragraphs.push_back(para);
  }
  return WriteRtf(d);
}

class RichTextRun : public ReportRun {
protected:
  template <class T>
  T* AddRich(TQRCustomBand* band, double top, double height) {
    auto* t = new T(band->Owner());
    t->SetName("Rich" + IntToStr(++count_));
    t->SetParent(band);
    t->Size()->SetUnits(TQRUnit::Native);
    t->Size()->SetLeft(0);
    t->Size()->SetTop(top);
    t->Size()->SetWidth(1500);
    t->Size()->SetHeight(height);
    return t;
  }
  void LoadRtf(TQRRichText* t, const String& rtf) {
    TStringStream ss(rtf);
    t->Lines()->LoadFromStream(ss);
  }
  int count_ = 0;
};

TEST_F(RichTextRun, TextThatFitsPrintsOnceWithItsFrame) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 300, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 300);
  t->Frame()->SetDrawTop(true);
  LoadRtf(t, "{\\rtf1 Short {\\b note}.}");
  EXPECT_EQ(Run(r), (Lines{"1/1 Detail@100"}));
  EXPECT_EQ(r->QRPrinter->PageCount(), 1);
  EXPECT_EQ(PageTexts(r, 1), (std::vector<std::string>{"Short ", "note", "."}));
  EXPECT_TRUE(t->FinishedPrinting());
  EXPECT_EQ(t->LastChar(), 11);
  std::string framed = PageDump(r, 1);
  t->Frame()->SetDrawTop(false);
  Run(r);
  EXPECT_GT(framed.size(), PageDump(r, 1).size()) << "the frame is printed";
}

// The band grows in 5 mm steps, the text goes on over the next pages from the first character
// not yet printed, and the stretching stops once the rest fits.
TEST_F(RichTextRun, AutoStretchContinuesOverPagesWithoutLossOrRepeat) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 200, "Detail");
  AddBand(r, rbSummary, 50, "Summary");
  auto* t = AddRich<TQRRichText>(detail, 0, 200);
  t->SetAutoStretch(true);
  const String rtf = LongRtf(80);
  LoadRtf(t, rtf);
  Lines trace = Run(r);
  const int pages = r->QRPrinter->PageCount();
  EXPECT_GE(pages, 3);
  EXPECT_EQ(AllText(r), NoSpace(ReadRtf(rtf).PlainText()));
  // The summary follows the text's last part on the last page, after whole 5 mm steps that
  // stopped when the text fitted (far above the page's foot).
  ASSERT_EQ(trace.back().substr(0, trace.back().find('@')), std::to_string(pages) + "/1 Summary");
  int summaryY = std::stoi(trace.back().substr(trace.back().find('@') + 1));
  int expansion = summaryY - 100 - 200;
  EXPECT_GT(expansion, 0);
  EXPECT_EQ(expansion % 50, 0);
  EXPECT_LT(summaryY, 2870 - 100);
  EXPECT_TRUE(t->FinishedPrinting());
  EXPECT_NE(PageDump(r, 2).find("EMR_SETTEXTCOLOR $0000FF"), std::string::npos) << "formatting on later pages";
}

// A band as tall as the page cannot grow: the text still goes on page by page.
TEST_F(RichTextRun, PageHighBandContinuesWithoutGrowing) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 2770, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 2770);
  t->SetAutoStretch(true);
  const String rtf = LongRtf(150);
  LoadRtf(t, rtf);
  Run(r);
  EXPECT_GE(r->QRPrinter->PageCount(), 2);
  EXPECT_EQ(AllText(r), NoSpace(ReadRtf(rtf).PlainText()));
}

TEST_F(RichTextRun, WithoutAutoStretchTheRestIsDropped) {
  FillItems(2);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 200, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 200);
  const String rtf = LongRtf(10);
  LoadRtf(t, rtf);
  EXPECT_EQ(Run(r), (Lines{"1/1 Detail@100", "1/1 Detail@300"}));
  EXPECT_EQ(r->QRPrinter->PageCount(), 1);
  std::string once;
  for (const std::string& s : PageTexts(r, 1)) once += s;
  std::string full = NoSpace(ReadRtf(rtf).PlainText());
  std::string half = NoSpace(once).substr(0, NoSpace(once).size() / 2);
  EXPECT_EQ(half + half, NoSpace(once)) << "each record prints the same beginning";
  EXPECT_EQ(full.rfind(half, 0), 0u);
  EXPECT_LT(half.size(), full.size());
  EXPECT_TRUE(t->FinishedPrinting());
  EXPECT_LT(t->LastChar(), ReadRtf(rtf).Length());
}

// A first line taller than any page: printed clipped on a fresh page and finished, so the run
// ends instead of opening pages without end.
TEST_F(RichTextRun, TextThatCannotProgressOnAFreshPageIsFinished) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  AddBand(r, rbTitle, 100, "Title");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 100);
  t->SetAutoStretch(true);
  LoadRtf(t, "{\\rtf1 \\fs3200 Huge\\par \\fs20 small}");
  Run(r);
  EXPECT_LE(r->QRPrinter->PageCount(), 2);
  EXPECT_TRUE(t->FinishedPrinting());
}

TEST_F(RichTextRun, ParentRichEditGivesItsTextAtOnceAndWhenPrinting) {
  FillItems(1);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQRBand* detail = AddBand(r, rbDetail, 300, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 300);
  auto* parent = new TRichEdit(nullptr);
  TStringStream ss("{\\rtf1 from the {\\i form}}");
  parent->Lines()->LoadFromStream(ss);
  t->SetParentRichEdit(parent);
  EXPECT_EQ(t->Lines()->Text(), "from the form\r\n");
  EXPECT_TRUE(t->RichEdit()->Document().Paragraphs[0].Runs[1].Format.Italic);
  parent->SetText("changed later");
  Run(r);
  EXPECT_EQ(PageTexts(r, 1), (std::vector<std::string>{"changed later"}));
  TStringList lines;
  lines.Add("both");
  t->SetLines(&lines);
  EXPECT_EQ(parent->Lines()->Text(), "both\r\n");
  parent->Free();
  EXPECT_EQ(t->ParentRichEdit(), nullptr);
  Run(r);
  EXPECT_EQ(PageTexts(r, 1), (std::vector<std::string>{"both"}));
}

// A memo field holding RTF prints formatted across pages; plain memo text prints as text; a
// string field leaves the control's own lines.
TEST_F(RichTextRun, DBRichTextPrintsMemoFieldsAcrossPages) {
  Exec("CREATE TABLE Notes (id INTEGER, title VARCHAR(20), body MEMO)");
  const String rtf = LongRtf(30);
  String quoted;
  for (char c : rtf) quoted += c == '\'' ? String("''") : String(1, c);
  Exec("INSERT INTO Notes VALUES (1, 'first', '" + quoted + "'), (2, 'second', 'Plain memo text')");
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM Notes ORDER BY id");
  r->SetDataSet(q);
  TQRBand* detail = AddBand(r, rbDetail, 200, "Detail");
  auto* t = AddRich<TQRDBRichText>(detail, 0, 200);
  t->SetAutoStretch(true);
  t->SetDataSet(q);
  t->SetDataField("body");
  ASSERT_TRUE(q->FieldByName("body")->InheritsFrom(TMemoField::StaticClass()));
  Run(r);
  const int pages = r->QRPrinter->PageCount();
  EXPECT_GE(pages, 2);
  EXPECT_EQ(AllText(r), NoSpace(ReadRtf(rtf).PlainText() + "Plain memo text"));
  for (int page = 1; page < pages; ++page)
    EXPECT_NE(PageDump(r, page).find("EMR_SETTEXTCOLOR $0000FF"), std::string::npos) << "formatted on page " << page;
  EXPECT_NE(PageDump(r, pages).find("\"Plain memo text\""), std::string::npos);
  EXPECT_EQ(t->Field(), nullptr) << "let go after printing";

  // A string field: the control prints its own lines.
  t->SetDataField("title");
  t->SetAutoStretch(false);
  t->RichEdit()->SetText("own lines");
  Run(r);
  EXPECT_EQ(PageTexts(r, 1), (std::vector<std::string>{"own lines", "own lines"}));

  auto* other = new TQuery(nullptr);
  t->SetDataSet(other);
  other->Free();
  EXPECT_EQ(t->DataSet(), nullptr);
}

// A query opened again between the controls' preparation and their print (as a query whose
// parameters come from report variables is) has new field objects: the control finds its field
// again by name and prints the new row.
TEST_F(RichTextRun, DBRichTextFindsItsFieldAgainAfterTheDataSetReopened) {
  FillItems(1);
  Exec("CREATE TABLE Notes (id INTEGER, body MEMO)");
  Exec("INSERT INTO Notes VALUES (1, 'Old note'), (2, 'New note')");
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items"));
  TQuery* notes = Query("SELECT * FROM Notes WHERE id = 1");
  TQRBand* detail = AddBand(r, rbDetail, 200, "Detail", false);
  auto* t = AddRich<TQRDBRichText>(detail, 0, 200);
  t->SetDataSet(notes);
  t->SetDataField("body");
  detail->BeforePrint = [notes](TQRCustomBand*, bool&) {
    notes->Close();
    notes->SQL()->SetText("SELECT id, body FROM Notes WHERE id = 2");
    notes->Open();
  };
  Run(r);
  EXPECT_EQ(PageTexts(r, 1), (std::vector<std::string>{"New note"}));

  // Closed for good: nothing is read from it.
  detail->BeforePrint = [notes](TQRCustomBand*, bool&) { notes->Close(); };
  t->RichEdit()->SetText("");
  Run(r);
  EXPECT_EQ(PageTexts(r, 1), std::vector<std::string>{});
}

// A stored report keeps the controls' settings and lines; the inner rich edit is no child of its own.
TEST_F(RichTextRun, StoredReportKeepsTheControls) {
  FillItems(1);
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM Items", r, "Items");
  r->SetDataSet(q);
  TQRBand* detail = AddBand(r, rbDetail, 300, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 300);
  t->SetAutoStretch(true);
  t->SetAlignment(taCenter);
  t->Lines()->Add("alpha");
  t->Lines()->Add("beta");
  auto* db = AddRich<TQRDBRichText>(detail, 0, 100);
  db->SetDataSet(q);
  db->SetDataField("grp");
  String text = ComponentToText(r);
  EXPECT_EQ(text.find("TQRRichEdit"), String::npos) << text;
  auto* copy = static_cast<TQuillRep*>(TextToComponent(text, nullptr));
  ASSERT_TRUE(copy);
  owned_.push_back(copy);
  auto* t2 = DynamicAs<TQRRichText>(copy->FindComponent(t->Name()));
  auto* db2 = DynamicAs<TQRDBRichText>(copy->FindComponent(db->Name()));
  ASSERT_TRUE(t2 && db2);
  EXPECT_EQ(t2->Lines()->Text(), "alpha\r\nbeta\r\n");
  EXPECT_TRUE(t2->AutoStretch());
  EXPECT_EQ(t2->RichAlignment(), taCenter);
  EXPECT_EQ(db2->DataSet(), copy->FindComponent("Items"));
  EXPECT_EQ(db2->DataField(), "grp");
  Run(copy);
  EXPECT_EQ(PageTexts(copy, 1), (std::vector<std::string>{"alpha", "beta"})) << "a string field leaves the own, empty lines";
}

TEST_F(RichTextRun, PropertiesReachTheInnerRichEdit) {
  TQuillRep* r = NewReport();
  TQRBand* detail = AddBand(r, rbDetail, 300, "Detail");
  auto* t = AddRich<TQRRichText>(detail, 0, 300);
  t->SetBounds(10, 20, 200, 80);
  EXPECT_EQ(t->RichEdit()->Left(), 1);
  EXPECT_EQ(t->RichEdit()->Top(), 1);
  EXPECT_EQ(t->RichEdit()->Width(), 198);
  EXPECT_EQ(t->RichEdit()->Height(), 78);
  int left = t->Left();
  t->SetAlignment(taRightJustify);
  EXPECT_EQ(t->RichEdit()->Alignment(), taRightJustify);
  EXPECT_EQ(t->Left(), left) << "the control itself stays";
  SetPropValue(t, "Color", "clYellow");
  EXPECT_EQ(t->RichEdit()->Color(), clYellow);
  t->RichFont()->SetSize(14);
  EXPECT_EQ(t->RichEdit()->Font()->Size(), 14);
  EXPECT_FALSE(t->AutoStretch());
  auto* fresh = new TQRRichText(nullptr);
  EXPECT_EQ(fresh->Width(), 100);
  EXPECT_EQ(fresh->Height(), 100);
  fresh->Free();
}

}  // namespace
