// The preview: zoom, paging and progress rules as plain functions, the preview control
// following a printer object, and the standard window driven as a user would, rendered
// offscreen.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/printers.h"
#include "platform/forms/testdriver.h"
#include "platform/forms/userfolders.h"
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrpreview.h"
#include "report/engine/quillrep.h"
#include "tests/support/testsupport.h"

namespace {

TQRPreviewPaper A4() {
  TQRPreviewPaper p;
  p.HasPrinter = true;
  p.Width = 2100;
  p.Length = 2970;
  p.XFactor = p.YFactor = 96.0 / 254;
  return p;
}

TEST(PreviewRules, ZoomToWidthAndFit) {
  struct Case {
    bool printer;
    int w, h, width, fit;
  } cases[] = {
      {true, 800, 600, 91, 51},     // A4 at 96 ppi: round(800 / 794 x 90) = 91; fit by height
      {true, 300, 2000, 34, 36},    // tall and narrow: the width ratio is the smaller
      {true, 2000, 300, 227, 25},   // wide and short: by height
      {false, 800, 600, 352, 204},  // no printer: Letter in millimetres, x 95 for both
  };
  for (const Case& c : cases) {
    TQRPreviewPaper paper = c.printer ? A4() : TQRPreviewPaper{};
    EXPECT_EQ(QRZoomToWidth(paper, c.w), c.width) << c.w << "x" << c.h;
    EXPECT_EQ(QRZoomToFit(paper, c.w, c.h), c.fit) << c.w << "x" << c.h;
  }
}

TEST(PreviewRules, ImageIsPaperTimesZoomPlusShadowCentredWhileSmaller) {
  // 2100 and 2970 tenths at 96 ppi are 794 x 1123 pixels; the frame adds 4.
  EXPECT_EQ(QRZoomedImageBounds(A4(), 100, 1000, 1200), Bounds(101, 36, 798, 1127));
  EXPECT_EQ(QRZoomedImageBounds(A4(), 200, 1000, 1200), Bounds(0, 0, 1591, 2249));
  EXPECT_EQ(QRZoomedImageBounds(A4(), 50, 800, 600), Bounds(199, 17, 401, 565));
  EXPECT_EQ(QRZoomedImageBounds(TQRPreviewPaper{}, 100, 100, 100), Bounds(0, 0, 220, 283));
  EXPECT_TRUE(QRZoomAllowed(2));
  EXPECT_TRUE(QRZoomAllowed(2000));
  EXPECT_FALSE(QRZoomAllowed(1));
  EXPECT_FALSE(QRZoomAllowed(2001));
}

TEST(PreviewRules, Keys) {
  struct Case {
    uint16_t key;
    TShiftState shift;
    int page, count;
    TQRPreviewKeyAction action;
    int target;
  } cases[] = {
      {VK_ESCAPE, {}, 3, 5, pkaClose, -7},
      {VK_NEXT, {}, 3, 5, pkaGoTo, 4},
      {VK_NEXT, {}, 5, 5, pkaGoTo, 6},  // past the last page: the page writer ignores it
      {VK_NEXT, {ssCtrl}, 1, 5, pkaGoTo, 5},
      {VK_NEXT, {ssCtrl, ssShift}, 1, 5, pkaGoTo, 2},  // only Ctrl jumps
      {VK_PRIOR, {}, 1, 5, pkaGoTo, 0},
      {VK_PRIOR, {ssCtrl}, 4, 5, pkaGoTo, 1},
      {VK_PRIOR, {ssCtrl, ssAlt}, 4, 5, pkaGoTo, 3},
      {VK_END, {}, 2, 5, pkaGoTo, 5},
      {VK_HOME, {ssShift}, 4, 5, pkaGoTo, 1},
      {VK_RETURN, {}, 2, 5, pkaNone, -7},
      {'A', {}, 2, 5, pkaNone, -7},
  };
  for (const Case& c : cases) {
    int target = -7;
    EXPECT_EQ(QRPreviewKey(c.key, c.shift, c.page, c.count, target), c.action) << c.key;
    EXPECT_EQ(target, c.target) << c.key;
  }
}

TEST(PreviewRules, ProgressPanelMovesInStepsOfFiveAndEmptiesAtTheEnds) {
  int last = 0;
  String text = "0%";
  std::vector<String> shown;
  for (int p : {0, 1, 4, 5, 7, 9, 10, 14, 17, 23, 99, 100}) {
    if (QRProgressPanelText(p, last, text)) shown.push_back(IntToStr(p) + ":" + text);
  }
  EXPECT_EQ(shown, (std::vector<String>{"0:", "5:5%", "10:10%", "17:17%", "23:23%", "99:99%", "100:"}));
  EXPECT_EQ(last, 99);  // 100 is not five above 99: only emptied
  // The next run in the same preview shows its own steps.
  shown.clear();
  for (int p : {0, 3, 6, 50, 100}) {
    if (QRProgressPanelText(p, last, text)) shown.push_back(IntToStr(p) + ":" + text);
  }
  EXPECT_EQ(shown, (std::vector<String>{"0:", "6:6%", "50:50%", "100:"}));
}

// ---------------------------------------------------------------- with a printer object

std::shared_ptr<TRecordingPrinter> a4Printer() {
  TRecordingPrinterOptions o;
  o.Defaults.PaperCode = 9;
  return std::make_shared<TRecordingPrinter>(o);
}

class PreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Application->ProcessMessages();
  }
  void TearDown() override {
    for (TComponent* c : owned_) c->Free();
    Application->ProcessMessages();
    SetQRPreviewInterfaceClass(nullptr);
  }
  template <class T>
  T* keep(T* c) {
    owned_.push_back(c);
    return c;
  }
  // A printer object on A4 that has begun a run.
  std::unique_ptr<TQRPrinter> startRun() {
    auto p = std::make_unique<TQRPrinter>();
    p->SetPaperSize(TQRPaperSize::A4);
    p->SetOrientation(poPortrait);
    p->PrinterBeginDoc();
    return p;
  }
  // Draws page n: a grey box and "Page n" 20 mm from the top left.
  static void drawPage(TQRPrinter& p, int n) {
    TCanvas* c = p.Canvas();
    c->Brush()->SetColor(clGray);
    c->Pen()->SetColor(clGray);
    c->Rectangle(p.XPos(200), p.YPos(600), p.XPos(1000), p.YPos(1000));
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName("Arial");
    c->Font()->SetSize(24);
    c->Font()->SetColor(clBlack);
    c->TextOut(p.XPos(200), p.YPos(200), "Page " + IntToStr(n));
  }
  std::unique_ptr<TQRPrinter> finishedRun(int pages) {
    auto p = startRun();
    for (int n = 1; n <= pages; ++n) {
      p->PrinterNewPage();
      drawPage(*p, n);
    }
    p->PrinterEndDoc();
    return p;
  }
  TQRStandardPreview* window(TQRPrinter* p) {
    auto* f = keep(TQRStandardPreview::CreatePreview(nullptr, p));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 800, 600);
    return f;
  }
  std::shared_ptr<TRecordingPrinter> printer_ = a4Printer();
  TScopedPrinterDevices devices_{{printer_}};
  std::vector<TComponent*> owned_;
  TempDir dir_;
};

TEST_F(PreviewTest, PreviewControlZoomsThroughItsWriter) {
  auto p = finishedRun(2);
  auto* pv = keep(new TQRPreview(nullptr));
  pv->SetBounds(0, 0, 800, 600);
  pv->SetQRPrinter(p.get());
  EXPECT_EQ(p->Client(), pv);
  EXPECT_TRUE(p->ShowingPreview());
  EXPECT_TRUE(pv->PreviewImage()->HasPage());

  pv->ZoomToWidth();
  EXPECT_EQ(pv->Zoom(), 91);
  EXPECT_EQ(pv->ZoomState(), qrZoomToWidth);
  EXPECT_EQ(pv->PreviewImage()->Width(), 726);  // round(2100 / 100 x 91 x 96 / 254) + 4
  // Fit goes through the writer: the image follows the new zoom.
  pv->ZoomToFit();
  EXPECT_EQ(pv->Zoom(), 51);
  EXPECT_EQ(pv->PreviewImage()->BoundsRect(), QRZoomedImageBounds(A4(), 51, 800, 600));
  // The mode stays while the view is resized.
  pv->SetBounds(0, 0, 800, 1200);
  EXPECT_EQ(pv->Zoom(), 96);
  for (int z : {1, 0, -5, 2001, 100000}) {
    pv->SetZoom(z);
    EXPECT_EQ(pv->Zoom(), 96) << z;
  }
  EXPECT_EQ(pv->ZoomState(), qrZoomToFit);
  pv->SetZoom(2000);
  EXPECT_EQ(pv->Zoom(), 2000);
  EXPECT_EQ(pv->ZoomState(), qrZoomOther);
  pv->SetBounds(0, 0, 400, 400);
  EXPECT_EQ(pv->Zoom(), 2000);

  for (int n : {0, 3, -1}) {
    pv->SetPageNumber(n);
    EXPECT_EQ(pv->PageNumber(), 1) << n;
  }
  pv->SetPageNumber(2);
  EXPECT_EQ(pv->PageNumber(), 2);
  EXPECT_EQ(pv->PreviewImage()->PageNumber(), 2);

  // Detaching hands the printer its preview back.
  pv->SetQRPrinter(nullptr);
  EXPECT_EQ(p->Client(), nullptr);
  EXPECT_FALSE(p->ShowingPreview());
}

TEST_F(PreviewTest, PagesAppearWhileTheRunGenerates) {
  auto p = startRun();
  TQRStandardPreview* f = window(p.get());
  f->Show();
  TQRPreview* pv = f->QRPreview;
  int zoomBefore = 100;
  pv->SetZoom(zoomBefore);
  EXPECT_FALSE(f->Print->Enabled());
  EXPECT_FALSE(f->SaveReport->Enabled());
  EXPECT_FALSE(f->LoadReport->Enabled());

  p->PrinterNewPage();
  drawPage(*p, 1);
  Application->ProcessMessages();
  EXPECT_FALSE(pv->PreviewImage()->HasPage());  // page 1 is still being drawn

  p->PrinterNewPage();  // page 1 finished: 1025 with 1
  drawPage(*p, 2);
  Application->ProcessMessages();
  EXPECT_TRUE(pv->PreviewImage()->HasPage());
  EXPECT_EQ(pv->Zoom(), QRZoomToWidth(A4(), pv->Width()));
  EXPECT_EQ(pv->ZoomState(), qrZoomToWidth);
  EXPECT_EQ(f->StatusBar->Panel(1)->Text(), "Page 1 of 2");
  {
    TBitmap measure;
    measure.Canvas()->Font()->Assign(f->StatusBar->Font());
    EXPECT_GT(f->StatusBar->Panel(1)->Width(), measure.Canvas()->TextWidth("Page 1 of 2")) << "the text shows whole";
  }
  EXPECT_FALSE(f->Print->Enabled());
  EXPECT_FALSE(f->PrintSetup->Enabled());

  p->SetProgress(3);
  p->SetProgress(6);
  Application->ProcessMessages();
  EXPECT_EQ(f->StatusBar->Panel(0)->Text(), "6%");

  // A page not yet finished shows once its message arrives.
  f->LastPage->Click();
  EXPECT_EQ(pv->PageNumber(), 2);
  EXPECT_FALSE(pv->PreviewImage()->HasPage());
  p->PrinterEndDoc();
  p->SetProgress(100);
  Application->ProcessMessages();
  EXPECT_TRUE(pv->PreviewImage()->HasPage());
  EXPECT_EQ(pv->PreviewImage()->PageNumber(), 2);
  EXPECT_TRUE(f->Print->Enabled());
  EXPECT_TRUE(f->PrintSetup->Enabled());
  EXPECT_TRUE(f->SaveReport->Enabled());
  EXPECT_TRUE(f->LoadReport->Enabled());
  EXPECT_EQ(f->StatusBar->Panel(0)->Text(), "");
  EXPECT_EQ(f->StatusBar->Panel(1)->Text(), "Page 2 of 2");
}

TEST_F(PreviewTest, ToolBarAndKeysPageAndZoom) {
  auto p = finishedRun(3);
  TQRStandardPreview* f = window(p.get());
  f->Show();
  TQRPreview* pv = f->QRPreview;
  EXPECT_TRUE(f->ZoomToWidth->Down());
  EXPECT_TRUE(f->Print->Enabled());

  ClickControl(f->ZoomFit);
  EXPECT_TRUE(f->ZoomFit->Down());
  EXPECT_FALSE(f->ZoomToWidth->Down());
  EXPECT_EQ(pv->Zoom(), QRZoomToFit(A4(), pv->Width(), pv->Height()));
  ClickControl(f->Zoom100);
  EXPECT_EQ(pv->Zoom(), 100);
  ClickControl(f->Zoom100);  // a grouped button stays down
  EXPECT_TRUE(f->Zoom100->Down());

  struct Step {
    uint16_t key;
    TShiftState shift;
    int page;
  } steps[] = {
      {VK_NEXT, {}, 2},         {VK_NEXT, {ssCtrl}, 3}, {VK_NEXT, {}, 3},  // on the last page nothing
      {VK_PRIOR, {ssCtrl}, 1},  {VK_PRIOR, {}, 1},      {VK_NEXT, {ssCtrl, ssShift}, 2},
      {VK_END, {}, 3},          {VK_HOME, {}, 1},       {'X', {}, 1},
  };
  for (const Step& s : steps) {
    PressKey(f, s.key, s.shift);
    EXPECT_EQ(pv->PageNumber(), s.page) << s.key;
  }
  EXPECT_EQ(f->StatusBar->Panel(1)->Text(), "Page 1 of 3");
  ClickControl(f->NextPage);
  ClickControl(f->LastPage);
  EXPECT_EQ(f->StatusBar->Panel(1)->Text(), "Page 3 of 3");
  ClickControl(f->PreviousPage);
  EXPECT_EQ(pv->PageNumber(), 2);
  ClickControl(f->FirstPage);
  EXPECT_EQ(pv->PageNumber(), 1);

  // Escape closes the window, which lets the printer object go.
  PressKey(f, VK_ESCAPE);
  EXPECT_FALSE(f->Visible());
  owned_.clear();
  Application->ProcessMessages();  // the window frees itself
  EXPECT_EQ(p->Client(), nullptr);
  EXPECT_FALSE(p->ShowingPreview());
}

TEST_F(PreviewTest, WheelScrollsThePageThenTurnsIt) {
  auto p = finishedRun(3);
  TQRStandardPreview* f = window(p.get());
  f->Show();
  TQRPreview* pv = f->QRPreview;
  auto top = [pv] { return pv->VertScrollBar()->Position(); };
  ASSERT_EQ(top(), 0);
  ScrollWheel(pv->PreviewImage(), 2);
  const int twoNotches = top();
  EXPECT_GT(twoNotches, 0);
  ScrollWheel(pv, -1);  // over the grey around the page as well
  EXPECT_LT(top(), twoNotches);
  EXPECT_GT(top(), 0);
  // Down to the bottom of page 1; the next notch shows the top of page 2.
  for (int i = 0; i < 100 && pv->PageNumber() == 1; ++i) ScrollWheel(pv->PreviewImage(), 1);
  EXPECT_EQ(pv->PageNumber(), 2);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(f->StatusBar->Panel(1)->Text(), "Page 2 of 3");
  // Up at the top of page 2 shows the bottom of page 1.
  ScrollWheel(pv->PreviewImage(), -1);
  EXPECT_EQ(pv->PageNumber(), 1);
  EXPECT_GT(top(), twoNotches);
  // At the ends of the run the wheel goes no further.
  ScrollWheel(pv->PreviewImage(), -200);
  EXPECT_EQ(pv->PageNumber(), 1);
  EXPECT_EQ(top(), 0);
  PressKey(f, VK_END);
  for (int i = 0; i < 100; ++i) ScrollWheel(pv->PreviewImage(), 1);
  EXPECT_EQ(pv->PageNumber(), 3);
  EXPECT_GT(top(), 0);
}

TEST_F(PreviewTest, SaveAndLoadThroughTheWindow) {
  auto p = finishedRun(3);
  TQRStandardPreview* f = window(p.get());
  f->Show();
  String file = dir_.file("saved.QRP");
  {
    TUiScript ui;
    ui.AnswerFile(file);
    ClickControl(f->SaveReport);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].Kind, dkSaveFile);
    EXPECT_EQ(ui.Shown()[0].Caption, "Save report");
  }
  ASSERT_TRUE(FileExists(file));
  EXPECT_EQ(QRExportFilterLibrary()->SaveDialogFilter(), "QuillReport file(*.QRP)|*.QRP");

  // A missing file: a notice, and the pages stay.
  f->QRPreview->SetPageNumber(3);
  {
    TUiScript ui;
    ui.AnswerFile(dir_.file("missing.QRP"));
    ClickControl(f->LoadReport);
    EXPECT_EQ(ui.LastMessage(), "File does not exist");
  }
  EXPECT_EQ(p->PageCount(), 3);
  EXPECT_EQ(f->QRPreview->PageNumber(), 3);

  // A file that is no saved report: an error, and the run's pages can still be saved.
  String junk = dir_.file("junk.QRP");
  {
    TFileStream s(junk, fmCreate);
    s.WriteBuffer("not a report at all", 19);
  }
  {
    TUiScript ui;
    ui.AnswerFile(junk);
    ClickControl(f->LoadReport);
    EXPECT_EQ(ui.Messages().size(), 1u);  // the error box
  }
  EXPECT_EQ(p->Status(), mpFinished);
  EXPECT_EQ(p->PageCount(), 3);
  std::unique_ptr<TMetafile> third(p->GetPage(3));
  EXPECT_TRUE(third);

  // A saved report of one page, loaded over the three.
  auto other = finishedRun(1);
  other->Save(dir_.file("one.QRP"));
  {
    TUiScript ui;
    ui.AnswerFile(dir_.file("one.QRP"));
    ClickControl(f->LoadReport);
    EXPECT_TRUE(ui.Messages().empty());
  }
  EXPECT_EQ(p->PageCount(), 1);
  EXPECT_EQ(f->QRPreview->PageNumber(), 1);
  EXPECT_TRUE(f->QRPreview->PreviewImage()->HasPage());
  EXPECT_EQ(f->StatusBar->Panel(1)->Text(), "Page 1 of 1");
  EXPECT_TRUE(f->Print->Enabled());
  EXPECT_FALSE(f->PrintSetup->Enabled());
}

// The Save dialog offers the registered writers beside ".QRP"; the extension typed names the
// format, else the chosen type does and lends the name its extension. It starts in the user's
// documents folder, then in the folder of the last save, with the type last chosen.
TEST_F(PreviewTest, SaveTakesItsFormatFromTheExtensionOrTheChosenType) {
  auto p = finishedRun(2);
  TQRStandardPreview* f = window(p.get());
  f->Show();
  std::vector<String> written;
  QRExportFilterLibrary()->AddPageWriter([&](TQRPrinter* q, const String& name) {
    EXPECT_EQ(q, p.get());
    written.push_back(ExtractFileName(name));
  }, "Text pages", "txt");
  auto unregister = ScopeExit([] { QRExportFilterLibrary()->RemoveFilter("Text pages"); });
  struct Case {
    const char* typed;
    int type;  // 1 QRP, 2 text
    const char* saved;  // as ".QRP" ("" when written as text)
    const char* text;
  } cases[] = {{"a.txt", 1, "", "a.txt"},   {"B.TXT", 1, "", "B.TXT"}, {"c", 2, "", "c.txt"},
               {"d", 1, "d.QRP", ""},       {"e.qrp", 2, "e.qrp", ""}, {"f.name", 2, "", "f.name"}};
  TempDir other;
  const String folders[] = {DocumentsFolder(), ExtractFileDir(dir_.file("x")), ExtractFileDir(other.file("x"))};
  int n = 0;
  for (const Case& c : cases) {
    written.clear();
    const String folder = n == 0 ? dir_.path() : other.path();
    TUiScript ui;
    ui.AnswerFile(folder + "/" + c.typed, c.type);
    ClickControl(f->SaveReport);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].Filter, "QuillReport file(*.QRP)|*.QRP|Text pages (*.txt)|*.txt");
    EXPECT_EQ(ui.Shown()[0].InitialDir, folders[std::min(n, 2)]) << c.typed;
    if (n > 0) EXPECT_EQ(ui.Shown()[0].FilterIndex, cases[n - 1].type) << c.typed;
    EXPECT_EQ(written, *c.text ? std::vector<String>{c.text} : std::vector<String>{}) << c.typed;
    if (*c.saved) EXPECT_TRUE(FileExists(folder + "/" + c.saved)) << c.typed;
    ++n;
  }
}

TColor At(TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)) & 0xFFFFFF; }

TEST_F(PreviewTest, RendersThePageWithOutlineShadowAndText) {
  auto p = finishedRun(1);
  TQRStandardPreview* f = window(p.get());
  f->Show();
  TQRPreview* pv = f->QRPreview;
  pv->SetZoom(100);
  String png = dir_.file("preview.png");
  ASSERT_TRUE(SaveFormImage(f, png));
  TBitmap img;
  img.LoadFromPngFile(png);
  TQRPreviewImage* im = pv->PreviewImage();
  TPoint o = im->ClientOrigin();
  TPoint fo = f->ClientOrigin();
  int x0 = o.X - fo.X, y0 = o.Y - fo.Y;
  int wd = im->Width();
  ASSERT_EQ(wd, 798);
  ASSERT_GT(img.Width(), x0 + 200);
  // Outline at the left edge and the top, white inside, the shadow to the right beyond the view.
  EXPECT_EQ(At(&img, x0, y0 + 100), 0x000000);
  EXPECT_EQ(At(&img, x0 + 300, y0), 0x000000);
  EXPECT_EQ(At(&img, x0 + 1, y0 + 100), 0xFFFFFF);
  EXPECT_EQ(At(&img, x0 + 300, y0 + 5), 0xFFFFFF);
  // The grey box from 20 to 100 mm across and 60 to 100 mm down, drawn at 100 %.
  int bx = x0 + p->XPos(600), by = y0 + p->YPos(800);
  EXPECT_EQ(At(&img, bx, by), 0x808080);
  // "Page 1" from 20 mm: dark pixels in its first letters, none above it.
  int tx = x0 + p->XPos(200), ty = y0 + p->YPos(200);
  int dark = 0;
  for (int y = ty; y < ty + 30; ++y)
    for (int x = tx; x < tx + 60; ++x) dark += At(&img, x, y) == 0;
  EXPECT_GT(dark, 40);
  int above = 0;
  for (int x = tx; x < tx + 60; ++x) above += At(&img, x, ty - 3) != 0xFFFFFF;
  EXPECT_EQ(above, 0);
}

TEST_F(PreviewTest, AReportPreviewsInTheStandardWindow) {
  auto* r = keep(new TQuillRep(nullptr));
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->ReportTitle = "Monthly figures";
  auto* title = TCustomQuillRep::CreateBand(r, rbTitle);
  title->Size()->SetHeight(20);
  int afterPreview = 0;
  r->AfterPreview = [&](TObject*) { ++afterPreview; };
  // Once the run is over, look at the window and close it as a user would.
  TQRStandardPreview* seen = nullptr;
  String caption, info;
  bool printEnabled = false;
  auto* t = keep(new TTimer(nullptr));
  t->SetInterval(1);
  t->OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* w = dynamic_cast<TQRStandardPreview*>(Screen->Forms(i)); w && w->Visible() && !seen) {
        if (!r->Available || !w->QRPrinter() || w->QRPrinter()->Status() != mpFinished) return;
        seen = w;
        Application->ProcessMessages();  // the run's last messages
        caption = w->Caption();
        info = w->StatusBar->Panel(1)->Text();
        printEnabled = w->Print->Enabled();
        ClickControl(w->ExitButton);
      }
  };
  r->Preview();
  // The run has ended and the window stays open on its own; no loop waits for it.
  ASSERT_TRUE(r->QRPrinter);
  EXPECT_TRUE(r->QRPrinter->ShowingPreview());
  for (int i = 0; i < 10000 && (!seen || r->QRPrinter); ++i) Application->ProcessMessages();
  t->SetEnabled(false);
  ASSERT_TRUE(seen);
  EXPECT_EQ(caption, "Monthly figures");
  EXPECT_EQ(info, "Page 1 of 1");
  EXPECT_TRUE(printEnabled);
  EXPECT_EQ(afterPreview, 1);
  EXPECT_EQ(r->QRPrinter, nullptr);  // freed when the window closed
}

TEST_F(PreviewTest, PrintPressedTwiceSendsOneJobAndSaysWhere) {
  auto* r = keep(new TQuillRep(nullptr));
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->ShowProgress = false;
  TCustomQuillRep::CreateBand(r, rbTitle)->Size()->SetHeight(20);
  r->Preview();
  TQRStandardPreview* w = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TQRStandardPreview*>(Screen->Forms(i)); f && f->Visible()) w = f;
  ASSERT_TRUE(w);
  Application->ProcessMessages();
  ASSERT_TRUE(w->Print->Enabled());
  ClickControl(w->Print);
  ClickControl(w->Print);  // before the first job has been made
  for (int i = 0; i < 50; ++i) Application->ProcessMessages();
  EXPECT_EQ(printer_->Jobs().size(), 1u);
  EXPECT_EQ(w->StatusBar->Panel(2)->Text(), "Sent to the printer \"" + printer_->Name() + "\"");
  // Once that job is done, another press is another job.
  ClickControl(w->Print);
  for (int i = 0; i < 50; ++i) Application->ProcessMessages();
  EXPECT_EQ(printer_->Jobs().size(), 2u);
  ClickControl(w->ExitButton);
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();
}

}  // namespace
