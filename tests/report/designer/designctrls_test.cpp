#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/forms/printers.h"
#include "platform/forms/testdriver.h"
#include "platform/graphics/metafile.h"
#include "report/runtime/qrdutils.h"
#include "report/designer/qrepdesigner.h"
#include "tests/report/designer/design_support.h"

namespace {

TEST(DesignElements, DegreeIsKeptInRange) {
  auto* label = new TQRDesignLabel(nullptr);
  struct {
    int in, out;
  } cases[] = {{3601, 1}, {7200, 3600}, {900, 900}, {3600, 3600}, {0, 0}};
  for (auto& c : cases) {
    label->SetDegree(uint16_t(c.in));
    EXPECT_EQ(label->Degree(), c.out) << c.in;
  }
  label->SetDegree(0);
  label->SetAutoSize(true);
  label->SetDegree(450);
  EXPECT_FALSE(label->AutoSize());
  label->Free();
  auto* expr = new TQRDesignExpr(nullptr);
  expr->SetExpression(String(60, 'x'));
  expr->SetAutoSize(true);
  expr->ShowExpressionAsCaption();
  EXPECT_EQ(expr->GetText(), String(50, 'x') + "...");
  expr->SetDegree(7201);
  EXPECT_EQ(expr->Degree(), 1);
  expr->Free();
}

TEST(DesignElements, MapListSuppressionTable) {
  auto* t = new TQRDesignDBText(nullptr);
  auto run = [&](const std::vector<std::string>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) {
      String s = v;
      t->MapValue(s);
      out.push_back(s);
    }
    return out;
  };
  t->MapList()->SetText("Yes\t1\r\nNo\t0\r\n%%UPPER('a')+'b'%%\t7");
  EXPECT_EQ(run({"1", "0", "2", "7"}), (std::vector<std::string>{"Yes", "No", "2", "Ab"}));
  // A field whose own text looks like an expression is printed as it is.
  EXPECT_EQ(run({"%%UPPER('x')%%"}), (std::vector<std::string>{"%%UPPER('x')%%"}));
  // Entries chain: a later entry sees the text an earlier one gave.
  t->MapList()->SetText("one\t1\r\nfirst\tone");
  EXPECT_EQ(run({"1"}), (std::vector<std::string>{"first"}));
  t->MapList()->Clear();
  t->SuppressRepeatedValues = true;
  EXPECT_EQ(run({"a", "a", "b", "b", "a"}), (std::vector<std::string>{"a", "", "b", "", "a"}));
  t->Free();
}

class ElementRun : public DesignTest {
protected:
  TQRDesignBand* detail = nullptr;
  void Window(int rows) {
    FillItems(rows);
    NewWindow();
    detail = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  }
  TQRDesignDBText* Field(const String& name, const String& field, double left) {
    auto* t = AddElement<TQRDesignDBText>(detail, name, left);
    t->SetDataSet(Query);
    t->SetDataField(field);
    return t;
  }
  // A one-row window (shown if asked) with a stretching memo of one paragraph of 3,000 words, no
  // word twice (so no measure is saved by a cache), each measure counted; returns the text.
  String LongParagraphMemo(int& measured, bool shown = false) {
    Window(1);
    if (shown) DesignTest::Window.Show();
    auto* memo = AddElement<TQRDesignMemo>(detail, "Memo", 0, 1000, 60);
    memo->SetAutoSize(false);
    memo->SetAutoStretch(true);
    memo->MeasureWidth = [&measured](const String& s) {
      ++measured;
      return 8 * int(s.size());
    };
    String text;
    for (int i = 0; i < 3000; ++i) text += "w" + IntToStr(i) + " ";
    memo->Lines()->SetText(text);
    return text;
  }
};

TEST_F(ElementRun, SuppressionAcrossPagesAndGroups) {
  struct Case {
    bool newPage, newGroup, group, forcePage;
    std::vector<std::string> expected;
  } cases[] = {
      {false, false, false, false, {"P"}},
      {false, true, true, false, {"P", "P"}},           // once per group (A, B)
      {true, false, false, true, {"P", "P", "P", "P"}},  // again at the top of each page
      {false, false, true, false, {"P"}},               // a group alone does not reprint
  };
  for (const Case& c : cases) {
    Window(4);
    Exec("UPDATE Items SET pic = 'P'");
    detail->ForceNewPage = c.forcePage;
    if (c.group) {
      auto* g = AddBand<TQRDesignGroup>(rbGroupHeader, 20, "GroupBand1");
      g->SetExpression("Query1.grp");
      g->SetMaster(Report);
    }
    auto* t = Field("PicText", "pic", 0);
    t->SuppressRepeatedValues = true;
    t->ReprintOnNewPage = c.newPage;
    t->ReprintOnNewGroup = c.newGroup;
    EXPECT_EQ(Joined(RunPages()), c.expected);
    Exec("DELETE FROM Items");
  }
}

TEST_F(ElementRun, BlankIfZeroTable) {
  Window(0);
  Exec("INSERT INTO Items VALUES (1, 'A', '0', 0, '', '2025-01-01'), (2, 'A', 'x', 12.5, '', '2025-01-02'),"
       " (3, 'A', 'y', 0.0, '', '2025-01-03')");
  auto* amount = Field("AmountText", "amount", 0);
  amount->BlankIfZero = true;
  amount->SetMask("0.00");
  auto* name = Field("NameText", "name", 400);
  name->BlankIfZero = true;  // text: "0" reads as zero, "x" is no number
  auto texts = Joined(RunPages());
  EXPECT_EQ(texts, (std::vector<std::string>{"12.50", "x", "y"}));
}

TEST_F(ElementRun, MemoPlaceholdersAndDeletedLines) {
  Window(1);
  auto* memo = AddElement<TQRDesignMemo>(detail, "Memo", 0, 1000, 200);
  memo->Lines()->SetText("Name %%UPPER(Query1.name)%% here\r\n  %DEL  \r\nkeep%DELthis\r\n%%'%DEL'%%");
  const String design = memo->Lines()->Text();
  auto texts = Joined(RunPages());
  EXPECT_EQ(texts, (std::vector<std::string>{"Name ITEM1 here", "keepthis"}));
  EXPECT_EQ(memo->Lines()->Text(), design);
}

// A memo that continues on the next page goes on from its expanded lines: no markers, no
// deleted line, every line once; the design lines are back after the run.
TEST_F(ElementRun, MemoContinuingOnTheNextPageKeepsItsExpandedLines) {
  Window(1);
  auto* memo = AddElement<TQRDesignMemo>(detail, "Memo", 0, 1000, 60);
  memo->SetAutoStretch(true);
  String text;
  std::vector<std::string> expected;
  for (int i = 1; i <= 90; ++i) {
    text += "Line " + IntToStr(i) + " %%'v'+'" + IntToStr(i) + "'%%\r\n";
    expected.push_back("Line " + std::to_string(i) + " v" + std::to_string(i));
    if (i % 10 == 0) text += "%DEL\r\n";
  }
  memo->Lines()->SetText(text);
  const String design = memo->Lines()->Text();
  auto pages = RunPages();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(Joined(pages), expected);
  EXPECT_EQ(memo->Lines()->Text(), design);
}

// A memo without placeholders prints its lines as they are, neither copying them aside nor
// putting them back (a memo may hold megabytes); one with placeholders still gets its own back.
TEST_F(ElementRun, MemoWithoutPlaceholdersLeavesItsLinesUntouched) {
  Window(1);
  auto* memo = AddElement<TQRDesignMemo>(detail, "Memo", 0, 1000, 60);
  memo->SetAutoStretch(true);
  String text;
  std::vector<std::string> expected;
  for (int i = 1; i <= 90; ++i) {
    text += "Line " + IntToStr(i) + " 50% done\r\n";
    expected.push_back("Line " + std::to_string(i) + " 50% done");
  }
  memo->Lines()->SetText(text);
  int changes = 0;
  static_cast<TStringList*>(memo->Lines())->OnChange = [&](TObject*) { ++changes; };
  auto pages = RunPages();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(Joined(pages), expected);
  EXPECT_EQ(changes, 0);

  memo->Lines()->Add("%%'v'%%");
  changes = 0;
  expected.push_back("v");
  EXPECT_EQ(Joined(RunPages()), expected);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(memo->Lines()->Text(), text + "%%'v'%%\r\n");
  static_cast<TStringList*>(memo->Lines())->OnChange = nullptr;
}

// A memo of one long paragraph goes on where the last page stopped: no page formats it again from
// its start (every word is measured about once), and every word prints once.
TEST_F(ElementRun, MemoOfOneLongParagraphIsFormattedOnceOverItsPages) {
  int measured = 0;
  const String text = LongParagraphMemo(measured);
  measured = 0;
  auto pages = RunPages();
  ASSERT_GE(pages.size(), 3u);
  String printed;
  for (const std::string& line : Joined(pages)) printed += line;
  EXPECT_EQ(printed, text);
  EXPECT_LT(measured, 2 * 3000);
}

// Previewed while its window stands, the memo is repainted there between the pages; those paints
// leave the run where it stands, so no page formats the paragraph again from its start.
TEST_F(ElementRun, MemoPreviewedBesideItsWindowIsFormattedOnceOverItsPages) {
  int measured = 0;
  const String text = LongParagraphMemo(measured, true);
  Application->ProcessMessages();
  // Every look at the clock a second later: the run lets window messages through at every page.
  static uint32_t now = 0;
  SetTickCountOverride([]() -> uint32_t { return now += 1000; });
  auto restoreClock = ScopeExit([] { SetTickCountOverride(nullptr); });
  measured = 0;
  ScopedTestPreview shown;
  Previews() = {};
  Query->Open();
  Report->DesignPreview(false);
  SettlePreviews();
  ASSERT_EQ(Previews().Shown.size(), 1u);
  ASSERT_GE(Previews().Shown[0].size(), 3u);
  String printed;
  for (const std::string& line : Joined(Previews().Shown[0])) printed += line;
  EXPECT_EQ(printed, text);
  EXPECT_LT(measured, 2 * 3000);
}

TEST_F(ElementRun, RichTextPlaceholdersKeepFormatsAndTheText) {
  Window(1);
  auto* rich = AddElement<TQRDesignRichtext>(detail, "Rich", 0, 1500, 100);
  TRichDocument doc;
  TRichCharFormat bold;
  bold.Bold = true;
  doc.Append("Dear ", {});
  doc.Append("%%Query1.name%%", bold);
  doc.Append(" %%'%'+'%x'%%!\r\n%DEL\r\nend", {});
  rich->RichEdit()->SetDocument(doc);
  auto texts = Joined(RunPages());
  std::string all;
  for (auto& t : texts) all += t;
  EXPECT_NE(all.find("Item1"), std::string::npos);
  EXPECT_NE(all.find("%%x"), std::string::npos);  // a value is not expanded again
  EXPECT_EQ(all.find("DEL"), std::string::npos);
  EXPECT_EQ(rich->RichEdit()->Document(), doc);
  // The lines are stored as rich text and read back.
  String file = SaveFile("rich.QR2");
  {
    TFileStream fs(file, fmOpenRead);
    String text = fs.ReadAll();
    EXPECT_NE(text.find("RichtextLines = {"), String::npos);
    EXPECT_EQ(text.find("Lines.Strings"), String::npos);
  }
  TRichDocument before = rich->RichEdit()->Document();
  NewWindow();
  Loader->LoadFromFile(file);
  auto* loaded = Form->Find<TQRDesignRichtext>("Rich");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->RichEdit()->Document().PlainText(), before.PlainText());
  ASSERT_FALSE(loaded->RichEdit()->Document().Paragraphs.empty());
  EXPECT_TRUE(loaded->RichEdit()->Document().Paragraphs[0].Runs.at(1).Format.Bold);
}

TEST_F(ElementRun, DataImageFromAFileNamedInTheField) {
  Window(0);
  TBitmap bmp;
  bmp.SetWidth(8);
  bmp.SetHeight(5);
  bmp.SaveToFile(dir_.file("logo.bmp"));
  Exec("INSERT INTO Items VALUES (1, 'A', 'a', 1, '" + dir_.file("LOGO") + "', '2025-01-01'), "
       "(2, 'A', 'b', 1, '" + dir_.file("missing") + "', '2025-01-01')");
  auto* image = AddElement<TQRDesignDBImage>(detail, "Image", 0);
  image->SetDataSet(Query);
  image->SetDataField("pic");
  Query->Open();
  TPicture picture;
  image->LoadFieldPicture(&picture);  // "LOGO" + ".BMP" finds logo.bmp
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.Height(), 5);
  Query->Next();
  TPicture none;
  image->LoadFieldPicture(&none);
  EXPECT_TRUE(!none.Graphic() || none.Graphic()->Empty());
  int hooks = 0;
  Loader->DBImageBeforePrint = [&](TQRDesignDBImage*, TPicture*) { ++hooks; };
  image->UserBeforePrint = [&](TQRDesignDBImage*, TPicture*) { ++hooks; };
  RunPages();
  EXPECT_EQ(hooks, 4);
}

// Rotated text lands in the box that CalcRotatedTextRect gives for its start point.
TEST_F(ElementRun, RotatedTextIsDrawnWhereTheStartPointSays) {
  for (int degree : {900, 1800, 2700}) {
    Window(1);
    detail->Size()->SetHeight(600);
    auto* label = AddElement<TQRDesignLabel>(detail, "Turned", 200, 500, 500);
    label->SetAutoSize(false);
    label->SetText("WWWW");
    label->Font()->SetSize(14);
    label->SetDegree(uint16_t(degree));
    Query->Open();
    Report->PrepareLabels();
    Report->Prepare();
    std::unique_ptr<TMetafile> page(Report->QRPrinter->GetPage(1));
    ASSERT_TRUE(page);
    TBitmap canvas;
    canvas.SetWidth(page->Width());
    canvas.SetHeight(page->Height());
    canvas.Canvas()->Brush()->SetColor(clWhite);
    canvas.Canvas()->FillRect(Rect(0, 0, page->Width(), page->Height()));
    canvas.Canvas()->Draw(0, 0, page.get());
    // Where the element lies on the page and where its text should start.
    TQRPrinter* p = Report->QRPrinter;
    const double top = Report->Page()->NativeTopMargin(), leftM = Report->Page()->NativeLeftMargin();
    TRect r = Rect(p->XPos(leftM + 200), p->YPos(top), p->XPos(leftM + 700), p->YPos(top + 500));
    TRect start = r;
    TFont font;
    font.Assign(label->Font());
    CalcRotatedTextRect(label, &font, label->Alignment(), start, label->GetZoom(), true, 0, 0, "WWWW");
    TBitmap m;
    m.Canvas()->SetFont(&font);
    const int W = m.Canvas()->TextWidth("WWWW"), H = m.Canvas()->TextHeight("WWWW");
    Report->RemoveLabelHelpers();
    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        TColor c = canvas.Canvas()->Pixels(x, y);
        if ((c & 0xFF) < 128) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
      }
    ASSERT_GE(maxX, 0) << degree;
    // The text cell (W x H from the start point) turned counter-clockwise by the angle.
    const double a = degree * M_PI / 1800;
    auto px = [&](double x, double y) { return start.Left + x * std::cos(a) + y * std::sin(a); };
    auto py = [&](double x, double y) { return start.Top - x * std::sin(a) + y * std::cos(a); };
    double xs[] = {px(0, 0), px(W, 0), px(0, H), px(W, H)}, ys[] = {py(0, 0), py(W, 0), py(0, H), py(W, H)};
    const double bx0 = *std::min_element(xs, xs + 4), bx1 = *std::max_element(xs, xs + 4);
    const double by0 = *std::min_element(ys, ys + 4), by1 = *std::max_element(ys, ys + 4);
    EXPECT_GE(minX, bx0 - 2) << degree;
    EXPECT_LE(maxX, bx1 + 2) << degree;
    EXPECT_GE(minY, by0 - 2) << degree;
    EXPECT_LE(maxY, by1 + 2) << degree;
    // And it is turned: at 90 and 270 degrees taller than wide.
    if (degree != 1800) EXPECT_GT(maxY - minY, maxX - minX) << degree;
    else EXPECT_GT(maxX - minX, maxY - minY);
  }
}

// A report file written by the project with every design class loads and previews.
TEST_F(DesignTest, FileWithEveryDesignClassLoadsAndPreviews) {
  FillItems(2);
  NewWindow();
  Query->SQL()->SetText("SELECT * FROM Items ORDER BY id");
  auto* title = AddBand<TQRDesignBand>(rbTitle, 60, "TitleBand1");
  auto* child = AddBand<TQRDesignChildBand>(rbChild, 40, "ChildBand1");
  child->SetParentBand(title);
  auto* group = AddBand<TQRDesignGroup>(rbGroupHeader, 40, "GroupBand1");
  group->SetExpression("Query1.grp");
  group->SetMaster(Report);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  auto* sub = AddBand<TQRDesignSubdetail>(rbSubDetail, 40, "SubDetail1");
  sub->SetMaster(Report);
  auto* loop = AddBand<TQRDesignLoopband>(rbSubDetail, 40, "LoopBand1");
  loop->SetMaster(Report);
  auto* strings = AddBand<TQRDesignStringsband>(rbSubDetail, 40, "StringsBand1");
  strings->SetMaster(Report);
  AddElement<TQRDesignLabel>(title, "Label1", 0)->SetText("Title");
  AddElement<TQRDesignExpr>(child, "Expr1", 0)->SetExpression("'Child'");
  auto* t = AddElement<TQRDesignDBText>(detail, "DBText1", 0);
  t->SetDataSet(Query);
  t->SetDataField("name");
  t->MapList()->SetText("Mapped\tItem2");
  AddElement<TQRDesignSysdata>(detail, "Sysdata1", 400);
  AddElement<TQRDesignMemo>(detail, "Memo1", 800)->Lines()->SetText("memo");
  AddElement<TQRDesignShape>(detail, "Shape1", 1200);
  AddElement<TQRDesignImage>(detail, "Image1", 1300)->Filename = "x.bmp";
  auto* dbimage = AddElement<TQRDesignDBImage>(detail, "DBImage1", 1400);
  dbimage->SetDataSet(Query);
  dbimage->SetDataField("pic");
  AddElement<TQRDesignRichtext>(sub, "Richtext1", 0)->Lines()->SetText("rich");
  auto* dbrich = AddElement<TQRDesignDBRichtext>(loop, "DBRichtext1", 0);
  dbrich->SetDataSet(Query);
  dbrich->SetDataField("name");
  AddElement<TQRDesignLabel>(strings, "Label2", 0)->SetDegree(900);
  String file = SaveFile("all.QR2");
  CloseWindow();
  ScopedTestPreview preview;
  TForm* owner = new TForm(nullptr);
  auto* dialog = new TReportPrinterDialog(owner);
  int loaded = 0;
  dialog->AfterReportLoaded = [&](TForm* form, TComponent*) {
    ++loaded;
    for (const char* n : {"TitleBand1", "ChildBand1", "GroupBand1", "DetailBand", "SubDetail1", "LoopBand1",
                          "StringsBand1", "Label1", "Expr1", "DBText1", "Sysdata1", "Memo1", "Shape1", "Image1",
                          "DBImage1", "Richtext1", "DBRichtext1", "Label2"})
      EXPECT_TRUE(form->FindComponent(n)) << n;
    EXPECT_EQ(static_cast<TQRDesignLabel*>(form->FindComponent("Label2"))->Degree(), 900);
    EXPECT_EQ(static_cast<TQRDesignDBText*>(form->FindComponent("DBText1"))->MapList()->Count(), 1);
  };
  EXPECT_TRUE(dialog->Preview(file));
  SettlePreviews();
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(Previews().Shown.size(), 1u);
  auto texts = Joined(Previews().Shown[0]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Title"), texts.end());
  for (const char* s : {"Item1", "Mapped", "Child", "memo", "rich"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), s), texts.end()) << s;
  owner->Free();
}

}  // namespace

namespace {

TBitmap* painted(TControl* c) {
  auto* bmp = new TBitmap();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(c->Width(), c->Height());
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(Rect(0, 0, c->Width(), c->Height()));
  c->PaintControl(bmp->Canvas());
  return bmp;
}

// Dark pixels away from the element's corner marks.
TRect inkBox(TBitmap* bmp) {
  TRect r{INT32_MAX, INT32_MAX, -1, -1};
  for (int y = 6; y < bmp->Height() - 6; ++y)
    for (int x = 6; x < bmp->Width() - 6; ++x)
      if ((bmp->Canvas()->Pixels(x, y) & 0xFF) < 128) {
        r.Left = std::min(r.Left, x), r.Right = std::max(r.Right, x);
        r.Top = std::min(r.Top, y), r.Bottom = std::max(r.Bottom, y);
      }
  return r;
}

TEST_F(DesignTest, DesignViewPaintsBackgroundRotationAndFrames) {
  NewWindow();
  TBitmap red;
  red.SetSize(10, 10);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 10, 10));
  Report->SetDesignBackground(&red);
  Report->DesignBackgroundDX = 200;
  Report->DesignBackgroundDY = 300;
  std::unique_ptr<TBitmap> page(painted(Report));
  EXPECT_EQ(page->Canvas()->Pixels(205, 305), clRed);
  EXPECT_NE(page->Canvas()->Pixels(195, 305), clRed);

  auto* band = AddBand<TQRDesignBand>(rbDetail, 300, "DetailBand");
  auto* label = AddElement<TQRDesignLabel>(band, "Turned", 0, 300, 300);
  label->SetAutoSize(false);
  label->SetText("WWWWWW");
  label->SetDegree(900);
  std::unique_ptr<TBitmap> turned(painted(label));
  TRect ink = inkBox(turned.get());
  ASSERT_GE(ink.Right, 0);
  EXPECT_GT(ink.Bottom - ink.Top, 2 * (ink.Right - ink.Left));

  auto* shape = AddElement<TQRDesignShape>(band, "Shape", 400, 200, 200);
  shape->Pen()->SetStyle(psClear);
  shape->Brush()->SetStyle(bsClear);
  std::unique_ptr<TBitmap> plain(painted(shape));
  shape->Frame()->SetDrawLeft(true);
  shape->Frame()->SetWidth(2);
  std::unique_ptr<TBitmap> framed(painted(shape));
  EXPECT_NE(plain->Canvas()->Pixels(0, shape->Height() / 2), framed->Canvas()->Pixels(0, shape->Height() / 2));
}

}  // namespace

namespace {

// Elements that follow a band stretched by a memo: moved to its foot or grown with it, and
// their design size back after the run.
TEST_F(DesignTest, OnTheDesignerElementsAndBandsShowFramesNamesAndScriptMarks) {
  FillItems(2);
  NewWindow();
  TQRepDesigner* designer = Window.AddDesigner();
  // The designer stands first among the form's loaders, so it is the report's partner.
  Form->RemoveComponent(Loader);
  Form->InsertComponent(Loader);
  ASSERT_EQ(Report->Loader(), designer);
  auto* band = AddBand<TQRDesignBand>(rbTitle, 300, "TitleBand");
  band->SetColor(clWhite);
  AddElement<TQRDesignLabel>(band, "TitleLabel", 0)->SetText("Title");
  auto* shape = AddElement<TQRDesignShape>(band, "Shape", 400, 200, 200);
  shape->Pen()->SetStyle(psClear);
  shape->Brush()->SetStyle(bsClear);

  auto count = [](TBitmap* b, TColor color, TRect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += b->Canvas()->Pixels(x, y) == color;
    return n;
  };
  const int mid = shape->Height() / 2;
  std::unique_ptr<TBitmap> plain(painted(shape));
  designer->ShowComponentFrames = true;
  designer->ComponentFrameColor = clRed;
  designer->ComponentFrameStyle = psSolid;
  std::unique_ptr<TBitmap> framed(painted(shape));
  EXPECT_NE(plain->Canvas()->Pixels(0, mid), clRed);
  EXPECT_EQ(framed->Canvas()->Pixels(0, mid), clRed);
  EXPECT_EQ(framed->Canvas()->Pixels(shape->Width() - 1, mid), clRed);
  // The data rich text takes the component frame; the data image keeps its own frame over its
  // caption and takes no component frame.
  auto* dbRich = AddElement<TQRDesignDBRichtext>(band, "DBRich", 700, 200, 200);
  std::unique_ptr<TBitmap> rich(painted(dbRich));
  EXPECT_EQ(rich->Canvas()->Pixels(dbRich->Width() - 1, dbRich->Height() / 2), clRed);
  auto* dbImage = AddElement<TQRDesignDBImage>(band, "DBImage", 1000, 200, 200);
  dbImage->SetColor(clYellow);
  dbImage->Frame()->SetColor(clBlue);
  dbImage->Frame()->SetDrawLeft(true);
  std::unique_ptr<TBitmap> image(painted(dbImage));
  EXPECT_EQ(image->Canvas()->Pixels(0, dbImage->Height() / 2), clBlue);
  EXPECT_NE(image->Canvas()->Pixels(dbImage->Width() - 1, dbImage->Height() / 2), clRed);

  // Band names in the designer's font, at the top left; the script marker at the top right.
  designer->BandNameFont()->SetColor(clBlue);
  const TRect nameArea = Rect(0, 0, 80, 24), markArea = Rect(band->Width() - 20, 0, band->Width(), 24);
  std::unique_ptr<TBitmap> named(painted(band));
  EXPECT_GT(count(named.get(), clBlue, nameArea), 0);
  EXPECT_EQ(count(named.get(), clBlue, markArea), 0);
  designer->ShowScriptIndicator = true;
  Report->Script()->SetText("[TitleBand.Enabled] := False;");
  std::unique_ptr<TBitmap> marked(painted(band));
  EXPECT_GT(count(marked.get(), clBlue, markArea), 0);
  designer->SetShowBandNames(false);
  std::unique_ptr<TBitmap> unnamed(painted(band));
  EXPECT_EQ(count(unnamed.get(), clBlue, nameArea), 0);
  // Without the designer the report shows neither.
  Form->RemoveComponent(designer);
  Form->InsertComponent(designer);
  designer->SetShowBandNames(true);
  std::unique_ptr<TBitmap> printForm(painted(band));
  EXPECT_EQ(count(printForm.get(), clBlue, nameArea), 0);
  Form->RemoveComponent(Loader);
  Form->InsertComponent(Loader);

  // The run's band event is the designer's while it is the partner.
  int loaderCalls = 0;
  Loader->BandBeforePrint = [&](TQRCustomBand*, bool&) { ++loaderCalls; };
  designer->BandBeforePrint = [](TQRCustomBand* b, bool& print) {
    if (b->Name() == "TitleBand") print = false;
  };
  auto texts = Joined(RunPages());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Title"), texts.end());
  EXPECT_EQ(loaderCalls, 0);
}

TEST_F(DesignTest, ElementsFollowAStretchingBand) {
  FillItems(1);
  NewWindow();
  auto* band = AddBand<TQRDesignBand>(rbDetail, 100, "DetailBand");
  auto* memo = AddElement<TQRDesignMemo>(band, "Memo", 0, 400, 50);
  memo->SetAutoStretch(true);
  memo->Lines()->SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
  auto* foot = AddElement<TQRDesignLabel>(band, "Foot", 500, 200, 40);
  foot->Size()->SetTop(60);
  foot->SetText("FOOT");
  foot->FixBottomPosition = true;
  auto* still = AddElement<TQRDesignLabel>(band, "Still", 800, 200, 40);
  still->Size()->SetTop(60);
  still->SetText("STILL");
  auto* side = AddElement<TQRDesignShape>(band, "Side", 1100, 20, 100);
  side->StretchHeightWithBand = true;
  const std::vector<double> footSize = foot->Size()->GetValues(), sideSize = side->Size()->GetValues();
  Query->Open();
  Report->PrepareLabels();
  Report->Prepare();
  std::unique_ptr<TMetafile> page(Report->QRPrinter->GetPage(1));
  String dump = DumpMetafile(*page);
  Report->RemoveLabelHelpers();
  auto yOf = [&](const std::string& text) {
    size_t at = dump.find("\"" + text + "\"");
    if (at == String::npos) return -1;
    size_t line = dump.rfind('\n', at);
    std::string rec = dump.substr(line + 1, at - line);
    // "EMR_EXTTEXTOUTW x,y \"text\"".
    int x = 0, y = 0;
    std::sscanf(rec.c_str() + rec.find(' '), " %d,%d", &x, &y);
    return y;
  };
  EXPECT_GT(yOf("FOOT"), yOf("STILL") + 10);
  EXPECT_EQ(foot->Size()->GetValues(), footSize);
  EXPECT_EQ(side->Size()->GetValues(), sideSize);
}

}  // namespace

namespace {

// Saving re-owns the bands for a moment; the report still prints every band afterwards.
TEST_F(DesignTest, AReportSavedToAFileStillPrintsItsBands) {
  FillItems(2);
  NewWindow();
  auto* title = AddBand<TQRDesignBand>(rbTitle, 60, "TitleBand1");
  AddElement<TQRDesignLabel>(title, "TitleLabel", 0)->SetText("Title");
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  auto* name = AddElement<TQRDesignDBText>(detail, "NameText", 0);
  name->SetDataSet(Query);
  name->SetDataField("name");
  SaveFile("saved.QR2");
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"Title", "Item1", "Item2"}));
}

TEST_F(DesignTest, PrinterNameAndPrintSetup) {
  TRecordingPrinterOptions a, b;
  a.Name = "Office";
  b.Name = "Labels";
  TScopedPrinterDevices devices({std::make_shared<TRecordingPrinter>(a), std::make_shared<TRecordingPrinter>(b)});
  NewWindow();
  Report->SetPrinterName("LABELS");
  EXPECT_EQ(Report->PrinterSettings()->PrinterIndex, 1);
  EXPECT_EQ(Report->PrinterName(), "Labels");
  Report->SetPrinterName("nowhere");
  EXPECT_EQ(Report->PrinterSettings()->PrinterIndex, 1);
  {
    TUiScript ui;
    ui.AnswerPrint([](TPrintDialogData& d) {
      d.Range = prPageNums;
      d.FromPage = 2;
      d.ToPage = 4;
    });
    EXPECT_TRUE(Report->PrintSetup());
    EXPECT_EQ(Report->PrinterSettings()->FirstPage, 2);
    EXPECT_EQ(Report->PrinterSettings()->LastPage, 4);
  }
  TUiScript ui;
  ui.CancelPrint();
  EXPECT_FALSE(Report->PrintSetup());
  EXPECT_EQ(Report->PrinterSettings()->FirstPage, 2);
}

}  // namespace

namespace {

// The set-up shows the report's bin and duplex and brings the chosen ones back into its
// printer settings, and from there onto the printed job; a printer without either keeps them.
TEST_F(DesignTest, PrintSetupCarriesBinAndDuplexOntoTheJob) {
  for (bool offers : {true, false}) {
    TRecordingPrinterOptions o;
    if (!offers) o.Fields &= ~uint32_t(DM_DEFAULTSOURCE | DM_DUPLEX);
    auto device = std::make_shared<TRecordingPrinter>(o);
    TScopedPrinterDevices devices({device});
    FillItems(1);
    NewWindow();
    auto* band = AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
    AddElement<TQRDesignLabel>(band, "Text", 0)->SetText("x");
    TQuillRepPrinterSettings* s = Report->PrinterSettings();
    s->OutputBin = TQRBin::Lower;
    s->Duplex = false;
    TPrintDialogData seen;
    {
      TUiScript ui;
      ui.AnswerPrint([&](TPrintDialogData& d) {
        seen = d;
        d.Bin = DMBIN_MANUAL;
        d.Duplex = DMDUP_VERTICAL;
      });
      EXPECT_TRUE(Report->PrintSetup());
      ASSERT_EQ(ui.UnansweredCount(), 0);
    }
    if (offers) {
      EXPECT_EQ(seen.Bin, DMBIN_LOWER);
      EXPECT_EQ(seen.Duplex, DMDUP_SIMPLEX);
      EXPECT_EQ(s->OutputBin, TQRBin::Manual);
      EXPECT_TRUE(s->Duplex);
    } else {
      EXPECT_EQ(s->OutputBin, TQRBin::Lower);
      EXPECT_FALSE(s->Duplex);
    }
    {
      TUiScript ui;
      ui.CancelPrint();
      EXPECT_FALSE(Report->PrintSetup());
    }
    EXPECT_EQ(s->OutputBin, offers ? TQRBin::Manual : TQRBin::Lower);

    Query->Open();
    Report->DesignPrint(false);
    ASSERT_EQ(device->Jobs().size(), 1u) << offers;
    const TPrinterDeviceSettings& job = device->Jobs()[0].Settings;
    EXPECT_EQ(job.Bin, offers ? DMBIN_MANUAL : o.Defaults.Bin);
    EXPECT_EQ(job.Duplex, offers ? DMDUP_HORIZONTAL : o.Defaults.Duplex);
  }
}

// On a printer the rotated text is placed in screen pixels and carried over to the device, so
// it starts inside the element at any resolution.
TEST_F(DesignTest, RotatedTextOnAPrinterStaysInsideTheElement) {
  auto device = std::make_shared<TRecordingPrinter>();
  TScopedPrinterDevices devices({device});
  FillItems(1);
  NewWindow();
  auto* band = AddBand<TQRDesignBand>(rbDetail, 600, "DetailBand");
  auto* label = AddElement<TQRDesignLabel>(band, "Turned", 200, 500, 500);
  label->SetAutoSize(false);
  label->SetText("WWWW");
  label->SetDegree(900);
  Query->Open();
  Report->DesignPrint(false);
  ASSERT_EQ(device->Jobs().size(), 1u);
  ASSERT_FALSE(device->Jobs()[0].Pages.empty());
  TMetafile mf;
  mf.SetBytes(device->Jobs()[0].Pages[0]);
  String dump = DumpMetafile(mf);
  size_t at = dump.find("\"WWWW\"");
  ASSERT_NE(at, String::npos);
  size_t line = dump.rfind('\n', at);
  int x = 0, y = 0;
  std::string rec = dump.substr(line + 1, at - line);
  std::sscanf(rec.c_str() + rec.find(' '), " %d,%d", &x, &y);
  const double f = 600 / 254.0, off = 42;  // the device's resolution and unprintable margin
  const double left = Report->Page()->NativeLeftMargin() + 200, top = Report->Page()->NativeTopMargin();
  EXPECT_GE(x, (left - off) * f - 2);
  EXPECT_LE(x, (left + 500 - off) * f);
  EXPECT_GE(y, (top - off) * f);
  EXPECT_LE(y, (top + 500 - off) * f + 2);
  // At 90 degrees the text starts at the element's foot.
  EXPECT_GT(y, (top + 250 - off) * f);
}

}  // namespace
