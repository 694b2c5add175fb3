#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/messages.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrprinter.h"
#include "tests/support/testsupport.h"

namespace {

// The window that follows a run: keeps every message it receives.
class TRecordingClient : public TComponent, public TMessageTarget {
public:
  TRecordingClient() : TComponent(nullptr) {}
  void Dispatch(TMessage& m) override { received.push_back({m.Msg, int(m.WParam)}); }
  std::vector<std::pair<uint32_t, int>> received;
  std::vector<int> of(uint32_t msg) const {
    std::vector<int> r;
    for (auto& [m, w] : received)
      if (m == msg) r.push_back(w);
    return r;
  }
};

std::shared_ptr<TRecordingPrinter> recorder(std::vector<int> papers = {1, 5, 7, 8, 9, 11}, int dpi = 600) {
  TRecordingPrinterOptions o;
  o.Name = "Recorder";
  o.XResolution = o.YResolution = dpi;
  o.PaperCodes = std::move(papers);
  return std::make_shared<TRecordingPrinter>(o);
}

// Draws a page whose number can be read back from the metafile.
void drawPage(TQRPrinter& p, int n) {
  p.Canvas()->TextOut(p.XPos(100), p.YPos(100), "Page " + IntToStr(n));
}

String pageText(const String& metafileBytes) {
  TMetafile mf;
  mf.SetBytes(metafileBytes);
  String dump = DumpMetafile(mf);
  size_t at = dump.find("Page ");
  return at == String::npos ? String() : dump.substr(at, dump.find_first_of("\"\n", at) - at);
}

class QRPrinterTest : public ::testing::Test {
protected:
  void SetUp() override { Application->ProcessMessages(); }
  TScopedPrinterDevices devices_{{recorder()}};
};

TEST_F(QRPrinterTest, ThreePagesToTheStorePostPageAvailableOneTwoThree) {
  auto client = std::make_unique<TRecordingClient>();
  TQRPrinter p;
  p.SetClient(client.get());
  p.PrinterBeginDoc();
  EXPECT_EQ(p.Status(), mpBusy);
  for (int n = 1; n <= 3; ++n) {
    p.PrinterNewPage();
    ASSERT_NE(p.Canvas(), nullptr);
    drawPage(p, n);
  }
  p.PrinterEndDoc();
  Application->ProcessMessages();
  EXPECT_EQ(client->of(CM_QRPAGEAVAILABLE), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.Status(), mpFinished);
  EXPECT_EQ(p.PageCount(), 3);
  EXPECT_EQ(p.PageList()->PageCount(), 3);
  for (int n = 1; n <= 3; ++n) {
    std::unique_ptr<TMetafile> page(p.GetPage(n));
    ASSERT_TRUE(page);
    EXPECT_EQ(pageText(page->Bytes()), "Page " + IntToStr(n));
  }
  EXPECT_EQ(p.GetPage(0), nullptr);
  EXPECT_EQ(p.GetPage(4), nullptr);
}

TEST_F(QRPrinterTest, PagesOfTheStoreHaveThePaperSizeAtScreenResolution) {
  TQRPrinter p;
  p.SetPaperSize(TQRPaperSize::A4);
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.PrinterEndDoc();
  std::unique_ptr<TMetafile> page(p.GetPage(1));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Width(), 794);   // 210 mm at 96 ppi
  EXPECT_EQ(page->Height(), 1123);  // 297 mm
}

TEST_F(QRPrinterTest, StatusErrors) {
  TQRPrinter p;
  try {
    p.PrinterNewPage();
    FAIL() << "NewPage before BeginDoc";
  } catch (const EQRError& e) {
    EXPECT_STREQ(e.what(), "Illegal call to NewPage");
  }
  p.PrinterBeginDoc();
  try {
    p.PrinterBeginDoc();
    FAIL() << "BeginDoc while busy";
  } catch (const EQRError& e) {
    EXPECT_STREQ(e.what(), "QRPrinter not ready");
  }
  p.PrinterNewPage();
  p.PrinterEndDoc();
  EXPECT_THROW(p.PrinterNewPage(), EQRError);
  EXPECT_THROW(p.PrinterBeginDoc(), EQRError);
  p.Cleanup();
  EXPECT_EQ(p.Status(), mpReady);
  EXPECT_EQ(p.GetPage(1), nullptr);
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.PrinterEndDoc();
  EXPECT_EQ(p.PageCount(), 1);
}

TEST_F(QRPrinterTest, SaveBeforeTheRunHasFinishedWritesNothing) {
  TempDir dir;
  TQRPrinter p;
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.Save(dir.file("busy.qrp"));
  EXPECT_FALSE(FileExists(dir.file("busy.qrp")));
  p.PrinterEndDoc();
  p.Save(dir.file("done.qrp"));
  EXPECT_TRUE(FileExists(dir.file("done.qrp")));
}

TEST_F(QRPrinterTest, Coordinates) {
  TQRPrinter p;
  p.PrinterBeginDoc();
  EXPECT_EQ(p.XPos(p.LeftOffset()), 0);
  EXPECT_EQ(p.XSize(254), 96);
  EXPECT_EQ(p.YSize(2540), 960);
  // 96 / 254 per tenth: 127 tenths are 48 pixels exactly; halves go to the even neighbour.
  EXPECT_EQ(p.XSize(127), 48);
  EXPECT_EQ(p.XSize(254.0 / 96 * 2.5), 2);
  EXPECT_EQ(p.XSize(254.0 / 96 * 3.5), 4);
  EXPECT_EQ(p.XSize(-254.0 / 96 * 2.5), -2);
  p.PrinterNewPage();
  p.PrinterEndDoc();
}

// ---------------------------------------------------------------- printer destination

// A device that forwards to a recorder and runs a callback at every new device page.
class TWatchedPrinter : public TPrinterDevice {
public:
  explicit TWatchedPrinter(std::shared_ptr<TRecordingPrinter> inner) : inner_(std::move(inner)) {}
  String Name() const override { return inner_->Name(); }
  TPrinterCapabilities Capabilities() const override { return inner_->Capabilities(); }
  TPrinterDeviceSettings DefaultSettings() const override { return inner_->DefaultSettings(); }
  TPrinterGeometry Geometry(const TPrinterDeviceSettings& s) const override { return inner_->Geometry(s); }
  std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                      const String& fileName) override {
    struct Job : TPrintJob {
      std::unique_ptr<TPrintJob> in;
      std::function<void()> onNewPage;
      TCanvas* Canvas() override { return in->Canvas(); }
      void NewPage() override {
        if (onNewPage) onNewPage();
        in->NewPage();
      }
      void End() override { in->End(); }
      void Abort() override { in->Abort(); }
    };
    auto j = std::make_unique<Job>();
    j->in = inner_->StartJob(title, s, fileName);
    j->onNewPage = OnNewPage;
    return j;
  }
  std::function<void()> OnNewPage;

private:
  std::shared_ptr<TRecordingPrinter> inner_;
};

std::vector<String> texts(const TRecordedJob& job) {
  std::vector<String> r;
  for (const String& page : job.Pages) r.push_back(pageText(page));
  return r;
}

void runPages(TQRPrinter& p, int pages) {
  p.PrinterBeginDoc();
  for (int n = 1; n <= pages; ++n) {
    p.PrinterNewPage();
    drawPage(p, n);
  }
  p.PrinterEndDoc();
}

class QRPrinterDeviceTest : public ::testing::Test {
protected:
  void SetUp() override { Application->ProcessMessages(); }
  std::shared_ptr<TRecordingPrinter> rec_ = recorder();
  TScopedPrinterDevices devices_{{rec_}};
};

TEST_F(QRPrinterDeviceTest, ARangeOfTwoPagesOfFiveSendsTwoPages) {
  auto client = std::make_unique<TRecordingClient>();
  TQRPrinter p;
  int afterPrint = 0;
  p.AfterPrintEvent = [&](TObject*) { ++afterPrint; };
  p.SetClient(client.get());
  p.SetDestination(qrdPrinter);
  p.SetTitle("Invoice");
  p.SetFirstPage(2);
  p.SetLastPage(3);
  runPages(p, 5);
  Application->ProcessMessages();
  ASSERT_EQ(rec_->Jobs().size(), 1u);
  const TRecordedJob& job = rec_->Jobs()[0];
  EXPECT_EQ(job.Title, "Invoice");
  EXPECT_TRUE(job.Ended);
  EXPECT_EQ(texts(job), (std::vector<String>{"Page 2", "Page 3"}));
  EXPECT_EQ(p.AvailablePages(), 5);
  EXPECT_EQ(client->of(CM_QRPAGEAVAILABLE), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(p.PageCount(), 5);
  EXPECT_EQ(afterPrint, 1);
  EXPECT_EQ(p.Status(), mpFinished);
}

TEST_F(QRPrinterDeviceTest, RangesAtTheEdges) {
  struct Case {
    int first, last;
    std::vector<String> printed;
  } cases[] = {
      {0, 0, {"Page 1", "Page 2", "Page 3"}},
      {2, 0, {"Page 2", "Page 3"}},
      {0, 1, {"Page 1"}},
      {3, 3, {"Page 3"}},
      {4, 9, {}},
  };
  for (const Case& c : cases) {
    rec_->ClearJobs();
    TQRPrinter p;
    p.SetDestination(qrdPrinter);
    p.SetFirstPage(c.first);
    p.SetLastPage(c.last);
    runPages(p, 3);
    SCOPED_TRACE(IntToStr(c.first) + "-" + IntToStr(c.last));
    if (c.printed.empty()) {
      EXPECT_TRUE(rec_->Jobs().empty());
    } else {
      ASSERT_EQ(rec_->Jobs().size(), 1u);
      EXPECT_EQ(texts(rec_->Jobs()[0]), c.printed);
    }
  }
}

TEST_F(QRPrinterDeviceTest, PrinterCoordinatesUseTheDeviceResolutionAndItsMargins) {
  TQRPrinter p;
  p.SetDestination(qrdPrinter);
  p.PrinterBeginDoc();
  EXPECT_EQ(p.LeftOffset(), 42);  // 4.2 mm the device cannot print
  EXPECT_EQ(p.TopOffset(), 42);
  p.PrinterNewPage();
  EXPECT_EQ(p.XPos(p.LeftOffset()), 0);
  EXPECT_EQ(p.XSize(254), 600);
  EXPECT_EQ(p.YPos(142), 236);
  p.PrinterEndDoc();
}

TEST_F(QRPrinterDeviceTest, AbortThrowsTheJobAway) {
  TQRPrinter p;
  p.SetDestination(qrdPrinter);
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.PrinterNewPage();
  p.PrinterAbortDoc();
  ASSERT_EQ(rec_->Jobs().size(), 1u);
  EXPECT_TRUE(rec_->Jobs()[0].Aborted);
  EXPECT_EQ(p.Status(), mpFinished);
}

TEST_F(QRPrinterDeviceTest, DuplexOffIsWrittenAsSimplex) {
  TRecordingPrinterOptions o;
  o.Defaults.Duplex = DMDUP_VERTICAL;  // a driver that prints both sides unless told
  auto duplexer = std::make_shared<TRecordingPrinter>(o);
  TScopedPrinterDevices only({duplexer});
  TQRPrinter p;
  EXPECT_TRUE(p.Duplex());
  p.SetDuplex(false);
  p.SetDestination(qrdPrinter);
  runPages(p, 1);
  ASSERT_EQ(duplexer->Jobs().size(), 1u);
  EXPECT_EQ(duplexer->Jobs()[0].Settings.Duplex, DMDUP_SIMPLEX);

  TQRPrinter q;
  q.SetDuplex(true);
  q.SetDestination(qrdPrinter);
  q.SetCopies(3);
  q.SetOrientation(poLandscape);
  q.SetOutputBin(TQRBin::Lower);
  runPages(q, 1);
  const TPrinterDeviceSettings& s = duplexer->Jobs().back().Settings;
  EXPECT_EQ(s.Duplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(s.Copies, 3);
  EXPECT_EQ(s.Orientation, poLandscape);
  EXPECT_EQ(s.Bin, DMBIN_LOWER);
}

TEST_F(QRPrinterDeviceTest, PrintingStoredPagesSendsTheRange) {
  TQRPrinter p;
  runPages(p, 5);
  p.Print();
  ASSERT_EQ(rec_->Jobs().size(), 1u);
  EXPECT_EQ(texts(rec_->Jobs()[0]), (std::vector<String>{"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}));
  p.SetFirstPage(2);
  p.SetLastPage(4);
  p.Print();
  ASSERT_EQ(rec_->Jobs().size(), 2u);
  EXPECT_EQ(texts(rec_->Jobs()[1]), (std::vector<String>{"Page 2", "Page 3", "Page 4"}));
  EXPECT_TRUE(rec_->Jobs()[1].Ended);
}

TEST_F(QRPrinterDeviceTest, PrintingStoredPagesStopsAtAnAbort) {
  auto watched = std::make_shared<TWatchedPrinter>(rec_);
  TScopedPrinterDevices only({watched});
  TQRPrinter p;
  runPages(p, 5);
  int newPages = 0;
  watched->OnNewPage = [&] {
    if (++newPages == 2) p.MarkAborted();
  };
  p.Print();
  ASSERT_EQ(rec_->Jobs().size(), 1u);
  EXPECT_TRUE(rec_->Jobs()[0].Aborted);
  EXPECT_EQ(newPages, 2);  // nothing after the abort reached the printer
}

TEST_F(QRPrinterDeviceTest, AttachedReportPrintsItselfAgain) {
  auto report = std::make_unique<TRecordingClient>();
  TQRPrinter p;
  runPages(p, 2);
  p.SetMaster(report.get());
  p.Print();
  p.Print();  // pressed again before the report has printed: one request
  Application->ProcessMessages();
  EXPECT_EQ(report->of(CM_QRPRINT).size(), 1u);
  EXPECT_TRUE(rec_->Jobs().empty());
  p.PrintDone(String());  // as the report does once its job has ended
  p.SetLoaded(true);
  p.Print();
  EXPECT_EQ(rec_->Jobs().size(), 1u);
}

// ---------------------------------------------------------------- settings

TEST_F(QRPrinterDeviceTest, PrinterSettings) {
  TPrinter printer;
  TPrinterSettings s;
  EXPECT_EQ(s.PaperSize(), TQRPaperSize::A4);
  EXPECT_FALSE(s.Supported(DM_COPIES));  // no printer yet
  s.SetPrinter(&printer);
  EXPECT_TRUE(s.Supported(DM_COPIES | DM_ORIENTATION));
  EXPECT_FALSE(s.Supported(-1));
  EXPECT_EQ(s.XResolution(), 600);
  EXPECT_EQ(s.LeftOffset(), 42);
  EXPECT_EQ(s.PaperSize(), TQRPaperSize::A4);
  EXPECT_EQ(s.PaperWidth(), 2100);
  EXPECT_EQ(s.PaperLength(), 2970);
  EXPECT_EQ(s.OutputBin(), TQRBin::Auto);
  EXPECT_TRUE(s.SetPaperSize(TQRPaperSize::Letter));
  EXPECT_EQ(s.PaperWidth(), 2159);
  // A size the printer does not list leaves the old one; Default is always taken.
  EXPECT_FALSE(s.SetPaperSize(TQRPaperSize::Env10));
  EXPECT_EQ(s.PaperSize(), TQRPaperSize::Letter);
  EXPECT_TRUE(s.SetPaperSize(TQRPaperSize::Default));
  EXPECT_TRUE(s.PaperSupported(TQRPaperSize::Custom));
  // Custom lengths only while the size is Custom.
  EXPECT_FALSE(s.SetPaperWidth(1000));
  EXPECT_TRUE(s.SetPaperSize(TQRPaperSize::Custom));
  EXPECT_TRUE(s.SetPaperWidth(1000));
  EXPECT_TRUE(s.SetPaperLength(1500));
  EXPECT_EQ(s.PaperWidth(), 1000);
  s.ApplySettings();
  EXPECT_EQ(printer.DeviceSettings().PaperCode, DMPAPER_USER);
  EXPECT_EQ(printer.DeviceSettings().PaperWidth, 1000);
  EXPECT_EQ(printer.DeviceSettings().PaperLength, 1500);
}

TEST(QRBins, CodesAndTheirFirstBin) {
  struct {
    int code;
    TQRBin bin;
  } cases[] = {{1, TQRBin::First}, {2, TQRBin::Lower}, {7, TQRBin::Auto}, {11, TQRBin::LargeCapacity},
               {14, TQRBin::Cassette}};
  for (auto c : cases) {
    TQRBin b;
    ASSERT_TRUE(QRBinFromCode(c.code, b));
    EXPECT_EQ(b, c.bin) << c.code;
  }
  TQRBin b;
  EXPECT_FALSE(QRBinFromCode(12, b));
  EXPECT_EQ(QRBinCode(TQRBin::Last), 14);
  EXPECT_EQ(QRBinCode(TQRBin::Upper), 1);
}

// ---------------------------------------------------------------- load and paper guess

String savedRun(const TempDir& dir, TQRPaperSize size, TPrinterOrientation o, int pages = 1) {
  TScopedPrinterDevices all({recorder({1, 2, 9, 10, 18})});
  TQRPrinter p;
  p.SetPaperSize(size);
  p.SetOrientation(o);
  runPages(p, pages);
  String name = dir.file(String(QRPaperSizeEnum().Names[int(size)]) + IntToStr(int(o)) + ".qrp");
  p.Save(name);
  return name;
}

TEST(QRPrinterLoad, GuessesThePaperFromTheFirstPage) {
  TempDir dir;
  struct Case {
    TQRPaperSize saved;
    TPrinterOrientation orientation;
    std::vector<int> listed;
    TQRPaperSize guessed;
  } cases[] = {
      {TQRPaperSize::A4, poPortrait, {9, 10}, TQRPaperSize::A4Small},
      {TQRPaperSize::A4, poPortrait, {9}, TQRPaperSize::A4},
      {TQRPaperSize::A4, poLandscape, {9, 10}, TQRPaperSize::A4Small},
      {TQRPaperSize::A4, poLandscape, {9}, TQRPaperSize::A4},
      {TQRPaperSize::Letter, poPortrait, {1, 18}, TQRPaperSize::Note},
      {TQRPaperSize::Letter, poPortrait, {1}, TQRPaperSize::Letter},
  };
  for (const Case& c : cases) {
    String file = savedRun(dir, c.saved, c.orientation, 2);
    TScopedPrinterDevices listed({recorder(c.listed)});
    TQRPrinter p;
    p.SetPaperSize(TQRPaperSize::Default);
    p.SetOrientation(c.orientation == poPortrait ? poLandscape : poPortrait);
    p.Load(file);
    SCOPED_TRACE(file);
    EXPECT_EQ(p.PaperSize(), c.guessed);
    EXPECT_EQ(p.Orientation(), c.orientation);
    EXPECT_EQ(p.Status(), mpFinished);
    EXPECT_TRUE(p.IsLoaded());
    EXPECT_EQ(p.PageCount(), 2);
    // The page asked for is fetched, though no page was current after loading.
    EXPECT_EQ(p.PageNumber(), 0);
    p.SetPageNumber(2);
    ASSERT_NE(p.CurrentPage(), nullptr);
    EXPECT_EQ(pageText(p.CurrentPage()->Bytes()), "Page 2");
    EXPECT_EQ(p.PageNumber(), 2);
    p.SetPageNumber(3);
    EXPECT_EQ(p.PageNumber(), 2);
  }
}

TEST(QRPrinterLoad, LoadingEndsARunAndClearsItsEvents) {
  TempDir dir;
  String file = savedRun(dir, TQRPaperSize::A4, poPortrait, 3);
  TScopedPrinterDevices listed({recorder()});
  TQRPrinter p;
  p.OnPrintSetup = [] {};
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.Load(file);
  EXPECT_FALSE(p.OnPrintSetup);
  EXPECT_EQ(p.PageCount(), 3);
  EXPECT_TRUE(p.Aborted());
}

TEST(QRPrinterLoad, AFileThatIsNoSavedReportIsRefused) {
  TempDir dir;
  String good = savedRun(dir, TQRPaperSize::A4, poPortrait, 2);
  String bad = dir.file("notes.qrp");
  {
    TFileStream f(bad, fmCreate);
    String text(500, 'x');
    f.WriteBuffer(text.data(), int64_t(text.size()));
  }
  TScopedPrinterDevices listed({recorder()});
  TQRPrinter p;
  p.Load(good);
  EXPECT_THROW(p.Load(bad), EQRPFileError);
  // The pages shown before stay.
  EXPECT_EQ(p.Status(), mpFinished);
  EXPECT_EQ(p.PageCount(), 2);
  std::unique_ptr<TMetafile> kept(p.GetPage(1));
  EXPECT_TRUE(kept);
  p.Load(good);
  EXPECT_EQ(p.PageCount(), 2);
}

// ---------------------------------------------------------------- preview

class TTestPreviewInterface : public TQRPreviewInterface {
  QM_CLASS(TTestPreviewInterface, TQRPreviewInterface)
public:
  explicit TTestPreviewInterface(TComponent* owner) : TQRPreviewInterface(owner) {}
  TComponent* Show(TQRPrinter* printer) override {
    ++shown;
    return window;
  }
  static inline int shown = 0;
  static inline TComponent* window = nullptr;
};
QM_DEFINE_CLASS(TTestPreviewInterface) {}

TEST_F(QRPrinterTest, PreviewGoesThroughTheRegisteredFactory) {
  TQRPrinter p;
  auto window = std::make_unique<TRecordingClient>();
  TTestPreviewInterface::window = window.get();
  SetQRPreviewInterfaceClass(TTestPreviewInterface::StaticClass());
  p.Preview();
  SetQRPreviewInterfaceClass(nullptr);
  EXPECT_EQ(TTestPreviewInterface::shown, 1);
  EXPECT_EQ(p.PreviewResult(), window.get());
  window.reset();  // the preview window closed
  EXPECT_EQ(p.PreviewResult(), nullptr);
  int viaEvent = 0;
  p.OnPreview = [&](TQRPrinter* q) { viaEvent += q == &p; };
  p.Preview();
  EXPECT_EQ(viaEvent, 1);
  EXPECT_THROW(SetQRPreviewInterfaceClass(TQRPrinter::StaticClass()), EQRError);
}

TEST_F(QRPrinterTest, ClosingThePreviewAbortsABusyRunAndTellsTheReport) {
  auto report = std::make_unique<TRecordingClient>();
  TQRPrinter p;
  p.SetMaster(report.get());
  int afterPreview = 0;
  p.AfterPreviewEvent = [&](TObject*) {
    ++afterPreview;
    throw EQRError("handler failed");
  };
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.SetShowingPreview(true);
  EXPECT_THROW(p.SetShowingPreview(false), EQRError);
  EXPECT_FALSE(p.ShowingPreview());
  EXPECT_TRUE(p.Aborted());
  EXPECT_EQ(afterPreview, 1);
  p.SetShowingPreview(false);
  EXPECT_EQ(afterPreview, 1);
  p.PreviewClosed();  // sent at once, not queued
  ASSERT_EQ(report->received.size(), 1u);
  EXPECT_EQ(report->received[0].first, CM_QRPREVIEWCLOSE);
  p.PrinterAbortDoc();
}

TEST_F(QRPrinterTest, MakingThePrinterObjectRunsNoWindowMessages) {
  auto window = std::make_unique<TRecordingClient>();
  PostMessage(window.get(), CM_QRPROGRESSUPDATE, 50, 0);
  TQRPrinter p;
  p.SetPrinterIndex(0);
  EXPECT_TRUE(window->received.empty());
  Application->ProcessMessages();
  EXPECT_EQ(window->received.size(), 1u);
}

TEST_F(QRPrinterTest, ProgressIsPostedToTheClient) {
  auto client = std::make_unique<TRecordingClient>();
  TQRPrinter p;
  p.SetClient(client.get());
  p.SetProgress(5);
  p.SetProgress(10);
  EXPECT_TRUE(client->received.empty());
  Application->ProcessMessages();
  EXPECT_EQ(client->of(CM_QRPROGRESSUPDATE), (std::vector<int>{5, 10}));
  EXPECT_EQ(p.Progress(), 10);
}

}  // namespace
