// Entry points of the report (print, prepare, threaded preview, export), the composite report,
// streaming and the owned objects of panels and printables.

#include "platform/core/streaming.h"
#include "platform/forms/printers.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrprogress.h"
#include "tests/report/engine/run_support.h"

using Lines = std::vector<std::string>;

namespace {

std::shared_ptr<TRecordingPrinter> recorder() {
  TRecordingPrinterOptions o;
  o.XResolution = o.YResolution = 300;
  return std::make_shared<TRecordingPrinter>(o);
}

// A printer whose jobs fail when handed over, as a job on a queue that went away does.
class TFailingPrinter : public TRecordingPrinter {
public:
  std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                      const String& fileName) override {
    struct Job : TPrintJob {
      std::unique_ptr<TPrintJob> inner;
      TCanvas* Canvas() override { return inner->Canvas(); }
      void NewPage() override { inner->NewPage(); }
      void End() override {
        inner->Abort();
        throw EPrinter("The printer \"Recorder\" did not print the job: it was removed.");
      }
      void Abort() override { inner->Abort(); }
    };
    auto job = std::make_unique<Job>();
    job->inner = TRecordingPrinter::StartJob(title, s, fileName);
    return job;
  }
};

}  // namespace

TEST_F(ReportRun, AFailedPrintReachesTheCallerAndIsNotTakenForPrinted) {
  auto failing = std::make_shared<TFailingPrinter>();
  TScopedPrinterDevices devices({failing});
  FillItems(20);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 200, "Detail");
  int afterPrint = 0;
  r->AfterPrint = [&](TObject*) { ++afterPrint; };
  // Printing the report, and printing its prepared pages again.
  EXPECT_THROW(r->Print(), EPrinter);
  EXPECT_TRUE(r->Available);
  r->Prepare();
  ASSERT_TRUE(r->QRPrinter);
  EXPECT_THROW(r->QRPrinter->Print(), EPrinter);
  EXPECT_FALSE(r->QRPrinter->Printer()->Printing());
  EXPECT_EQ(afterPrint, 0);
  ASSERT_EQ(failing->Jobs().size(), 2u);
  EXPECT_TRUE(failing->Jobs()[0].Aborted && failing->Jobs()[1].Aborted);
}

TEST_F(ReportRun, PrintGoesToThePrinterAndAPrintDuringARunIsIgnored) {
  auto rec = recorder();
  TScopedPrinterDevices devices({rec});
  FillItems(30);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 200, "Detail");
  TQRPrinter* during = nullptr;
  int afterPrint = 0;
  r->AfterPrint = [&](TObject*) { ++afterPrint; };
  detail->AfterPrint = [&](TQRCustomBand*, bool) {
    if (r->RecordNumber() == 2) {
      during = r->QRPrinter;
      r->Print();  // busy: ignored, and the run's printer object stays
      EXPECT_EQ(r->QRPrinter, during);
    }
  };
  r->Print();
  ASSERT_EQ(rec->Jobs().size(), 1u);
  EXPECT_TRUE(rec->Jobs()[0].Ended);
  EXPECT_EQ(rec->Jobs()[0].Pages.size(), 3u);  // 14 rows a page
  EXPECT_EQ(afterPrint, 1);
  EXPECT_EQ(r->QRPrinter, nullptr);  // the printer object of Print does not outlive it
  EXPECT_TRUE(r->Available);
}

TEST_F(ReportRun, ThreadedPreviewEndingCancelledLeavesNoPrinterReference) {
  FillItems(50);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  r->OnPreview = [](TObject*) {};  // no window
  detail->AfterPrint = [r](TQRCustomBand*, bool) {
    if (r->RecordNumber() == 5) r->Cancel();
  };
  r->PreviewThreaded(false);
  ASSERT_TRUE(r->ReportThread);
  r->ReportThread->WaitFor();
  EXPECT_TRUE(r->Available);
  Application->ProcessMessages();
  EXPECT_EQ(r->QRPrinter, nullptr);

  // A run that finishes keeps its pages for the preview.
  detail->AfterPrint = nullptr;
  Trace() = {};
  r->PreviewThreaded(false);
  r->ReportThread->WaitFor();
  Application->ProcessMessages();
  ASSERT_TRUE(r->QRPrinter);
  EXPECT_EQ(r->QRPrinter->PageCount(), 2);
  EXPECT_EQ(Trace().Lines.size(), 50u);
  // The preview closing frees the printer object.
  SendMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));
  EXPECT_EQ(r->QRPrinter, nullptr);
}

TEST_F(ReportRun, AnErrorOnTheReportThreadIsShownOnceOnTheUiThread) {
  FillItems(5);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  r->OnPreview = [](TObject*) {};  // no window
  detail->AfterPrint = [r](TQRCustomBand*, bool) {
    if (r->RecordNumber() == 3) throw Exception("The disk is full");
  };
  std::vector<String> shown;
  TExceptionEvent saved = Application->OnException;
  Application->OnException = [&](TObject*, const Exception& e) { shown.push_back(e.Message()); };
  r->PreviewThreaded(false);
  ASSERT_TRUE(r->ReportThread);
  r->ReportThread->WaitFor();
  EXPECT_TRUE(shown.empty());  // nothing is shown from the report thread
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  Application->OnException = saved;
  EXPECT_EQ(shown, std::vector<String>{"The disk is full"});
  EXPECT_EQ(r->QRPrinter, nullptr);
  EXPECT_FALSE(r->TakeThreadError());
}

TEST_F(ReportRun, ReportThreadEvaluatesTheDeepestExpression) {
  FillItems(2);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  // As deep as the evaluator allows: 256 levels of brackets.
  std::string expr = std::string(255, '(') + "id" + std::string(255, ')');
  r->Functions()->AddFunction("DEEP", expr);
  auto* g = AddBandOf<TQRGroup>(r, 10, "Group");
  g->SetExpression(expr);
  TQRBand* detail = AddBand(r, rbDetail, 10, "Detail");
  std::vector<TQREvResult> seen;
  detail->AfterPrint = [&](TQRCustomBand*, bool) { seen.push_back(r->Functions()->EvaluateVariable("DEEP")); };
  r->OnPreview = [](TObject*) {};
  r->PreviewThreaded(false);
  r->ReportThread->WaitFor();
  EXPECT_FALSE(r->ReportThread->Error);
  EXPECT_EQ(Trace().Lines, (Lines{"1/1 Group@100", "1/1 Detail@110", "1/1 Group@120", "1/1 Detail@130"}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Kind, resInt);
  EXPECT_EQ(seen[1].IntResult, 2);
}

TEST_F(ReportRun, ExportRunsIntoTheFilter) {
  struct Filter : TQRExportFilter {
    std::vector<std::string> calls;
    void Start(int w, int l, TFont*) override {
      TQRExportFilter::Start(w, l, nullptr);
      calls.push_back("start " + std::to_string(w) + "x" + std::to_string(l));
    }
    void NewPage() override { calls.push_back("new"); }
    void EndPage() override { calls.push_back("end"); }
    void Finish() override {
      TQRExportFilter::Finish();
      calls.push_back("finish");
    }
  } filter;
  FillItems(20);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 200, "Detail");
  r->ExportToFilter(&filter);
  EXPECT_EQ(filter.calls, (std::vector<std::string>{"start 2100x2970", "end", "new", "end", "new", "end", "finish"}));
  EXPECT_FALSE(r->Exporting);
  EXPECT_TRUE(r->PrinterOutput);
  EXPECT_EQ(Trace().Lines.size(), 20u);
}

TEST_F(ReportRun, BeforePrintOfTheReportCanRefuseTheRun) {
  TQuillRep* r = NewReport();
  AddBand(r, rbTitle, 100, "Title");
  r->BeforePrint = [](TCustomQuillRep*, bool& print) { print = false; };
  EXPECT_EQ(Run(r), Lines{});
  EXPECT_EQ(r->QRPrinter->Status(), mpReady);
  EXPECT_TRUE(r->Available);
}

TEST_F(ReportRun, CompositeReportSharesPagesAndNumbers) {
  auto rec = recorder();
  TScopedPrinterDevices devices({rec});
  FillItems(10);
  TQuillRep* a = NewReport();
  a->SetName("A");
  a->SetDataSet(Query("SELECT * FROM Items WHERE id <= 5 ORDER BY id"));
  AddBand(a, rbDetail, 200, "ADetail");
  AddBand(a, rbPageFooter, 100, "AFooter");
  TQuillRep* b = NewReport();
  b->SetName("B");
  b->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(b, rbTitle, 100, "BTitle");
  AddBand(b, rbDetail, 200, "BDetail");
  AddBand(b, rbPageFooter, 100, "BFooter");
  b->Tag = 7;

  auto comp = std::make_unique<TQRCompositeReport>(nullptr);
  comp->PrinterSettings()->PaperSize = TQRPaperSize::A4;  // the composite's paper wins
  std::vector<std::string> finished;
  comp->OnAddReports = [&](TObject*) {
    comp->Reports.push_back(a);
    comp->Reports.push_back(b);
  };
  comp->OnFinished = [&](TObject* s) { finished.push_back(s == comp.get() ? "composite" : static_cast<TComponent*>(s)->Name()); };
  Trace() = {};
  comp->Print();
  Lines out = Trace().Lines;
  // B continues below A's last band on page 1; only the pages B ends get a footer.
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[4], "1/1 ADetail@900");
  EXPECT_EQ(out[5], "1/1 BTitle@1100");
  EXPECT_EQ(out[6], "1/1 BDetail@1200");
  EXPECT_EQ(std::count(out.begin(), out.end(), "1/1 AFooter@2770"), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), "1/1 BFooter@2770"), 1);
  EXPECT_EQ(out.back(), "2/1 BFooter@2770");
  EXPECT_EQ(finished, (std::vector<std::string>{"A", "B", "composite"}));
  ASSERT_EQ(rec->Jobs().size(), 1u);
  EXPECT_EQ(rec->Jobs()[0].Pages.size(), 2u);
  EXPECT_EQ(comp->QRPrinter, nullptr);  // freed after the run
  EXPECT_EQ(b->Tag, 7);

  // An exception in one report abandons the job: aborted, not busy, the tag left alone.
  b->BeforePrint = [](TCustomQuillRep*, bool&) { throw Exception("no"); };
  EXPECT_THROW(comp->Print(), Exception);
  EXPECT_FALSE(comp->Busy);
  EXPECT_EQ(b->Tag, 7);
  EXPECT_EQ(comp->QRPrinter, nullptr);
  ASSERT_EQ(rec->Jobs().size(), 2u);
  EXPECT_TRUE(rec->Jobs()[1].Aborted);

  // Nothing to print: no job, only the final event.
  finished.clear();
  comp->OnAddReports = nullptr;
  comp->Print();
  EXPECT_EQ(rec->Jobs().size(), 2u);
  EXPECT_EQ(finished, std::vector<std::string>{"composite"});
}

// Each run keeps its own group values and continued texts: a report alone, twice in one composite
// job (the second copy starts its groups and its text afresh) and alone again prints the same.
TEST_F(ReportRun, GroupsAndContinuedTextsStartAfreshInEveryRun) {
  auto rec = recorder();
  TScopedPrinterDevices devices({rec});
  FillItems(3, [](int i) { return String(i <= 2 ? "A" : "B"); });
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBandOf<TQRGroup>(r, 100, "Group")->SetExpression("grp");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail", false);
  auto* s = new TStretchMark(detail->Owner());
  s->SetParent(detail);
  s->Lines = 12;
  auto names = [](const Lines& in) {
    Lines out;
    for (const std::string& l : in) out.push_back(l.substr(l.find(' ') + 1));
    return out;
  };
  const Lines alone = names(Run(r));
  ASSERT_EQ(std::count(alone.begin(), alone.end(), "Group@100"), 1);  // group A heads page 1
  ASSERT_GT(alone.size(), 5u);

  auto comp = std::make_unique<TQRCompositeReport>(nullptr);
  comp->PrinterSettings()->PaperSize = TQRPaperSize::A4;
  comp->OnAddReports = [&](TObject*) {
    comp->Reports.push_back(r);
    comp->Reports.push_back(r);
  };
  Trace() = {};
  comp->Print();
  Lines twice = Trace().Lines;
  auto firstLines = [](const Lines& in) {
    Lines out;
    for (const std::string& l : in)
      if (l.find("Lines:1-") != std::string::npos || l.find("Group") != std::string::npos) out.push_back(l);
    return out;
  };
  EXPECT_EQ(firstLines(names(twice)).size(), 2 * firstLines(alone).size());
  EXPECT_EQ(names(Run(r)), alone);
}

TEST_F(ReportRun, AReportReadFromATextStreamRunsToTheSamePages) {
  FillItems(40, [](int i) { return String(i <= 15 ? "A" : "B"); });
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM Items ORDER BY grp, id", r, "Items");
  r->SetDataSet(q);
  r->Page()->SetColumns(2);
  r->Page()->SetColumnSpace(50);
  r->ReportTitle = "Streamed";
  AddBand(r, rbPageHeader, 80, "Header");
  AddBand(r, rbTitle, 150, "Title");
  AddBand(r, rbColumnHeader, 40, "Columns");
  auto* g = AddBandOf<TQRGroup>(r, 60, "Group");
  g->SetExpression("grp");
  g->ReprintOnNewPage = true;
  TQRBand* detail = AddBand(r, rbDetail, 130, "Detail");
  g->SetLinkBand(detail);
  g->SetFooterBand(AddBand(r, rbGroupFooter, 70, "GroupEnd"));
  detail->SetHasChild(true);
  detail->ChildBand()->SetName("DetailMore");
  detail->ChildBand()->Size()->SetUnits(TQRUnit::Native);
  detail->ChildBand()->Size()->SetHeight(30);
  addMark(detail->ChildBand());
  auto* loop = AddBandOf<TQRLoopBand>(r, 20, "Loop");
  loop->SetPrintCount(2);
  AddBand(r, rbSummary, 200, "Summary")->AlignToBottom = true;
  AddBand(r, rbPageFooter, 50, "Footer");
  Lines built = Run(r);
  ASSERT_GT(built.size(), 100u);

  String text = ComponentToText(r);
  EXPECT_NE(text.find("TQRLoopBand"), String::npos);
  auto* copy = static_cast<TQuillRep*>(TextToComponent(text, nullptr));
  ASSERT_TRUE(copy);
  owned_.push_back(copy);
  EXPECT_EQ(copy->DataSet(), copy->FindComponent("Items"));
  EXPECT_EQ(Run(copy), built);
  EXPECT_EQ(copy->QRPrinter->PageCount(), r->QRPrinter->PageCount());
}

TEST_F(ReportRun, FramesAndSizesAreCopiedIntoTheOwnedObjects) {
  TQuillRep* r = NewReport();
  TQRBand* band = AddBand(r, rbDetail, 100, "Detail");
  {
    TQRFrame f;
    f.SetDrawTop(true);
    f.SetWidth(3);
    band->SetFrame(&f);
    TQRBandSize s;
    s.SetValues({250, 400});
    band->SetSize(&s);
  }  // the given objects go; the band keeps its own
  EXPECT_TRUE(band->Frame()->DrawTop());
  EXPECT_EQ(band->Frame()->Width(), 3);
  EXPECT_EQ(band->Size()->NativeHeight(), 250);

  auto* p = new TTraceMark(r);
  p->SetParent(band);
  TQRPrintableSize* own = p->Size();
  {
    TQRPrintableSize s;
    s.SetValues({100, 10, 20, 254});
    p->SetSize(&s);
  }
  EXPECT_EQ(p->Size(), own);
  EXPECT_EQ(own->NativeWidth(), 254);
  // In pixels the zoom applies once: one inch at zoom 200 reads 192 pixels.
  r->SetZoom(200);
  own->SaveUnits();
  EXPECT_DOUBLE_EQ(own->Width(), 192);
  own->RestoreUnits();
  EXPECT_EQ(p->Width(), 192);
}

TEST_F(ReportRun, AlignToBandAndDesignPainting) {
  TQuillRep* r = NewReport();
  r->SetUnits(TQRUnit::MM);
  TQRBand* band = AddBand(r, rbDetail, 100, "Detail", false);
  auto* p = new TTraceMark(r);
  p->SetParent(band);
  p->SetBounds(10, 5, 100, 20);
  const int w = band->Width();
  for (auto [a, left] : {std::pair{taRightJustify, w - 100}, {taCenter, (w - 100) / 2}, {taLeftJustify, 0}}) {
    p->SetAlignment(a);
    p->SetAlignToBand(true);
    EXPECT_EQ(p->Left(), left);
  }
  // The design view draws without a run: report, rulers, margins, columns and bands.
  r->Page()->SetColumns(2);
  r->Frame()->SetDrawTop(true);
  TBitmap bmp;
  bmp.SetSize(r->Width(), r->Height());
  r->PaintControl(bmp.Canvas());
  band->PaintControl(bmp.Canvas());
  p->PaintControl(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clBlack);  // the printable's corner mark
}

TEST_F(ReportRun, PrinterSetupTakesTheDialogsChoices) {
  FillItems(30);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 200, "Detail");
  EXPECT_FALSE(r->PrinterSetup());  // no print dialog installed: counts as cancelled
  Run(r);
  TQRPrintSetupResult shown;
  TQRPrintSetupHook outer = SetQRPrintSetupHook([&](TQRPrintSetupResult& s) {
    shown = s;
    s.Copies = 3;
    s.Orientation = poLandscape;
    s.PageNumbers = true;
    s.FromPage = 2;
    s.ToPage = 2;
    return true;
  });
  EXPECT_TRUE(r->PrinterSetup());
  SetQRPrintSetupHook(std::move(outer));
  EXPECT_EQ(shown.MinPage, 1);  // a finished run offers its pages
  EXPECT_EQ(shown.MaxPage, 3);
  EXPECT_EQ(r->PrinterSettings()->Copies, 3);
  EXPECT_EQ(r->PrinterSettings()->FirstPage, 2);
  EXPECT_EQ(r->PrinterSettings()->LastPage, 2);
  EXPECT_EQ(r->Page()->Orientation(), poLandscape);
}

TEST_F(ReportRun, PreviewOnTheUiThreadAndTheMessagesOfTheRun) {
  FillItems(30);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 200, "Detail");
  int previews = 0;
  r->OnPreview = [&](TObject* p) {
    ++previews;
    EXPECT_EQ(p, r->QRPrinter);
  };
  r->Preview();
  EXPECT_EQ(previews, 1);
  ASSERT_TRUE(r->QRPrinter);
  EXPECT_EQ(r->QRPrinter->PageCount(), 3);
  // The first page becomes the design view's snapshot.
  SendMessage(r, CM_QRPAGEAVAILABLE, 1);
  EXPECT_TRUE(r->PageSnapshot);
  // A print request from the preview prints the report again.
  auto rec = recorder();
  TScopedPrinterDevices devices({rec});
  SendMessage(r, CM_QRPRINT);
  EXPECT_EQ(rec->Jobs().size(), 1u);
  // Zoom outside 1..300 is ignored by the report.
  r->SetZoom(0);
  r->SetZoom(301);
  EXPECT_EQ(r->Zoom(), 100);
  r->SetZoom(50);
  EXPECT_EQ(r->Zoom(), 50);
}

// Run in a child of the next test, whose print server takes connections and never answers.
TEST(ReportAndPrintServer, DISABLED_MakeReportsAndPrinterObjects) {
  ASSERT_TRUE(std::getenv("CUPS_SERVER"));
  for (int i = 0; i < 5; ++i) {
    auto* r = new TQuillRep(nullptr);
    // The page the settings give until the printers are known.
    EXPECT_TRUE(r->Page()->PaperSize() == TQRPaperSize::A4 || r->Page()->PaperSize() == TQRPaperSize::Letter);
    r->Free();
  }
  TPrinter printer;
}

TEST(ReportAndPrintServer, MakingReportsNeverAsksThePrintServer) {
  TSilentServer server;
  ASSERT_TRUE(server.Listening());
  std::string out;
  EXPECT_TRUE(RunTestInChild("CUPS_SERVER='" + server.Socket() + "'",
                             "ReportAndPrintServer.DISABLED_MakeReportsAndPrinterObjects", &out))
      << out;
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ReportRun, NewReportTakesTheDefaultPrintersPaperAndForgetsAFreedDataSet) {
  TRecordingPrinterOptions o;
  o.Defaults.PaperCode = DMPAPER_LETTER;
  TScopedPrinterDevices devices({std::make_shared<TRecordingPrinter>(o)});
  auto* r = new TQuillRep(nullptr);
  owned_.push_back(r);
  EXPECT_EQ(r->Page()->PaperSize(), TQRPaperSize::Letter);
  EXPECT_EQ(r->Options, (TQuillReportOptions{FirstPageHeader, LastPageFooter}));
  EXPECT_EQ(r->Font()->Name(), "Arial");
  EXPECT_TRUE(r->PrintIfEmpty());
  auto* q = new TQuery(nullptr);
  r->SetDataSet(q);
  EXPECT_EQ(r->DataSet(), q);
  q->Free();
  EXPECT_EQ(r->DataSet(), nullptr);
  EXPECT_EQ(r->RecordCount(), 1);
}

TEST_F(ReportRun, PrintableBoundsAndTheStoredSize) {
  TQuillRep* r = NewReport();
  TQRBand* band = AddBand(r, rbDetail, 300, "Detail", false);
  auto* p = new TTraceMark(r);
  p->SetName("Mark");
  p->SetParent(band);
  // Moved in the design view at zoom 200: pixels / (2 * 96 / 254) native units.
  r->SetZoom(200);
  p->SetBounds(96, 48, 192, 96);
  EXPECT_DOUBLE_EQ(p->Size()->NativeLeft(), 127);
  EXPECT_DOUBLE_EQ(p->Size()->NativeTop(), 63.5);
  EXPECT_DOUBLE_EQ(p->Size()->NativeWidth(), 254);
  r->SetZoom(100);
  EXPECT_EQ(p->Width(), 96);

  // Read back: with its stored size, and without one (the stream's bounds are kept).
  String text = ComponentToText(r);
  auto* copy = static_cast<TQuillRep*>(TextToComponent(text, nullptr));
  owned_.push_back(copy);
  auto* mark = copy->Find<TTraceMark>("Mark");
  ASSERT_TRUE(mark);
  EXPECT_DOUBLE_EQ(mark->Size()->NativeWidth(), 254);
  size_t at = text.find("Size.Values", text.find("object Mark"));
  ASSERT_NE(at, String::npos);
  String old = text.substr(0, at) + text.substr(text.find('\n', text.find(')', at)) + 1);
  auto* older = static_cast<TQuillRep*>(TextToComponent(old, nullptr));
  owned_.push_back(older);
  mark = older->Find<TTraceMark>("Mark");
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->Width(), 96);
  EXPECT_EQ(mark->Left(), 48);
  EXPECT_NEAR(mark->Size()->NativeWidth(), 254, 0.01);
}

TEST_F(ReportRun, BandsReadBackAtTheirStoredHeight) {
  // 40 pixels is also the height a new band starts with, so a stored 40 must not be mistaken
  // for "nothing stored"; a stream without Size.Values keeps its pixel height.
  for (int pixels : {40, 19, 117}) {
    TQuillRep* r = NewReport();
    TQRBand* band = AddBand(r, rbColumnHeader, pixels * 254.0 / 96, "Header", false);
    ASSERT_EQ(band->Height(), pixels);
    String text = ComponentToText(r);
    auto* copy = static_cast<TQuillRep*>(TextToComponent(text, nullptr));
    owned_.push_back(copy);
    EXPECT_EQ(copy->Find<TQRBand>("Header")->Height(), pixels) << "with its stored size";
    size_t at = text.find("Size.Values", text.find("object Header"));
    ASSERT_NE(at, String::npos);
    String old = text.substr(0, at) + text.substr(text.find('\n', text.find(')', at)) + 1);
    auto* older = static_cast<TQuillRep*>(TextToComponent(old, nullptr));
    owned_.push_back(older);
    EXPECT_EQ(older->Find<TQRBand>("Header")->Height(), pixels) << "from its pixel height";
  }
}

TEST_F(ReportRun, BandsOwnedByTheFormOutliveTheReportSafely) {
  for (bool reportFirst : {true, false}) {
    auto* form = new TComponent(nullptr);
    TQuillRep* r = NewReport(form);
    TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
    auto* loop = AddBandOf<TQRLoopBand>(r, 10, "Loop");
    (void)loop;
    EXPECT_EQ(detail->Owner(), form);
    if (reportFirst) {
      r->Free();  // its bands go with it, although the form owns them
      EXPECT_EQ(form->FindComponent("Detail"), nullptr);
    }
    form->Free();
  }
}

TEST_F(ReportRun, PreviewClosingDuringTheRunCancelsIt) {
  FillItems(20);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  detail->AfterPrint = [r](TQRCustomBand*, bool) {
    if (r->RecordNumber() == 3) SendMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));
  };
  r->OnPreview = [](TObject*) {};
  r->Preview();
  EXPECT_EQ(Trace().Lines.size(), 3u);
  EXPECT_TRUE(r->Cancelled);
  EXPECT_EQ(r->QRPrinter, nullptr);  // a cancelled preview frees its printer object
  // Text measuring on the report's own device: one line's height, the width plus one.
  TFont f;
  f.SetName("Arial");
  f.SetSize(10);
  EXPECT_GT(r->TextHeight(&f, "x"), 10);
  EXPECT_EQ(r->TextWidth(&f, ""), 1);
}

// The window closed once the run has made its last page, while the run still lets window
// messages through before it is done: that run finished. It is no Cancel, AfterPreview runs, and
// the printer object goes once the run is done.
TEST_F(ReportRun, APreviewClosedAsItsRunFinishesClosesAFinishedRun) {
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 100, "Detail");
  // A window that shows the run's pages.
  r->OnPreview = [](TObject* p) { static_cast<TQRPrinter*>(p)->SetShowingPreview(true); };
  int afterPreview = 0;
  r->AfterPreview = [&](TObject*) { ++afterPreview; };
  r->OnEndPage = [r](TCustomQuillRep*) {
    if (r->RunState()->FinalPage) PostMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));
  };
  r->Preview();
  EXPECT_FALSE(r->Cancelled);
  EXPECT_EQ(Trace().Lines.size(), 3u);
  for (int i = 0; i < 100 && r->QRPrinter; ++i) Application->ProcessMessages();
  EXPECT_EQ(afterPreview, 1);
  EXPECT_EQ(r->QRPrinter, nullptr);
}

namespace {

// How many progress windows the application holds now, and whether one is shown.
std::pair<int, bool> progressWindows() {
  int n = 0;
  bool shown = false;
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* f = DynamicAs<TQRProgressForm>(Application->Components(i))) ++n, shown = shown || f->Visible();
  return {n, shown};
}

TEST_F(ReportRun, ExportShowsTheProgressWindowOnlyWhenAskedAndFreesItAfterwards) {
  struct Filter : TQRExportFilter {
    std::vector<std::pair<int, bool>> seen;
    void NewPage() override { seen.push_back(progressWindows()); }
    void EndPage() override { seen.push_back(progressWindows()); }
  };
  FillItems(3);
  for (bool show : {true, false}) {
    Filter filter;
    TQuillRep* r = NewReport();
    r->ShowProgress = show;
    r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
    AddBand(r, rbDetail, 200, "Detail");
    r->ExportToFilter(&filter);
    ASSERT_FALSE(filter.seen.empty());
    for (auto [count, visible] : filter.seen) {
      EXPECT_EQ(count, show ? 1 : 0);
      EXPECT_EQ(visible, show);
    }
    EXPECT_EQ(progressWindows().first, 0);
  }
}

}  // namespace
