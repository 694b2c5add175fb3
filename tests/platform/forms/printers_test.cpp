#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/forms/testdriver.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "tests/support/testsupport.h"

namespace {

// Runs a shell command; its standard output, and its exit code in rc.
std::string Shell(const std::string& cmd, int* rc = nullptr) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) {
    if (rc) *rc = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = ::pclose(p);
  if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool HaveTool(const char* name) {
  int rc = 0;
  Shell(std::string("command -v ") + name + " >/dev/null 2>&1", &rc);
  return rc == 0;
}

// The text of each page of a PDF file, as pdftotext reads it (pages end in a form feed).
std::vector<std::string> PdfPageTexts(const std::string& file) {
  std::string all = Shell("pdftotext -q '" + file + "' -");
  std::vector<std::string> pages;
  std::string cur;
  for (char c : all) {
    if (c == '\f') {
      pages.push_back(cur);
      cur.clear();
    } else if (c != '\n' && c != '\r') {
      cur += c;
    }
  }
  return pages;
}

std::string PageLine(int n) { return "Page " + std::to_string(n) + " of the round trip"; }

// The same three-page job whatever the printer.
void PrintThreePages(TPrinter& printer) {
  printer.Title = "Three pages";
  printer.BeginDoc();
  for (int n = 1; n <= 3; ++n) {
    if (n > 1) printer.NewPage();
    TCanvas* c = printer.Canvas();
    c->Font()->SetName("Arial");
    c->Font()->SetSize(14);
    c->TextOut(c->PixelsPerInch(), c->PixelsPerInch(), PageLine(n));
    c->Pen()->SetWidth(1);
    c->MoveTo(c->PixelsPerInch(), c->PixelsPerInch() * 2);
    c->LineTo(c->PixelsPerInch() * 4, c->PixelsPerInch() * 3);
  }
  printer.EndDoc();
}

std::vector<std::string> Expected() { return {PageLine(1), PageLine(2), PageLine(3)}; }

// ---------------------------------------------------------------- the printer object

std::shared_ptr<TRecordingPrinter> recorder(const String& name, std::vector<int> papers = {1, 9}) {
  TRecordingPrinterOptions o;
  o.Name = name;
  o.PaperCodes = std::move(papers);
  o.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  return std::make_shared<TRecordingPrinter>(o);
}

// The program's printer object, made before a list is installed, lists it and the one after.
TEST(Printer, TheProgramsPrinterFollowsAnInstalledList) {
  TScopedPrinterDevices outer({recorder("Outer")});
  Printer()->SetPrinterIndex(0);
  {
    TScopedPrinterDevices inner({recorder("First"), recorder("Second")});
    ASSERT_EQ(Printer()->Printers()->Count(), 2);
    EXPECT_EQ((*Printer()->Printers())[1], "Second");
  }
  ASSERT_EQ(Printer()->Printers()->Count(), 1);
  EXPECT_EQ(Printer()->PrinterName(), "Outer");
}

TEST(Printer, ListSelectionAndSettings) {
  auto a = recorder("Office Laser"), b = recorder("Label printer");
  TScopedPrinterDevices devices({a, b}, 1);
  TPrinter p;
  ASSERT_EQ(p.Printers()->Count(), 2);
  EXPECT_EQ(p.PrinterIndex(), -1);
  EXPECT_EQ(p.PrinterName(), "Label printer");  // the default
  EXPECT_TRUE(p.SelectPrinter("OFFICE LASER"));
  EXPECT_EQ(p.PrinterIndex(), 0);
  EXPECT_FALSE(p.SelectPrinter("Missing"));
  EXPECT_THROW(p.SetPrinterIndex(2), EPrinter);
  EXPECT_THROW(p.SetPrinterIndex(-2), EPrinter);
  // Only what the device takes is taken.
  TPrinterDeviceSettings s;
  s.Fields = DM_COPIES | DM_DUPLEX | DM_PAPERSIZE;
  s.Copies = 3;
  s.Duplex = DMDUP_VERTICAL;
  s.PaperCode = DMPAPER_LETTER;
  p.SetDeviceSettings(s);
  EXPECT_EQ(p.Copies(), 3);
  EXPECT_EQ(p.DeviceSettings().Duplex, DMDUP_SIMPLEX);
  EXPECT_EQ(p.DeviceSettings().PaperCode, DMPAPER_LETTER);
  // Geometry follows the settings: Letter at 600 dpi with 4.2 mm margins.
  TPrinterGeometry g = p.Geometry();
  EXPECT_EQ(g.PhysicalWidth, 5100);
  EXPECT_EQ(g.PhysicalHeight, 6600);
  EXPECT_EQ(g.PhysicalOffsetX, 99);
  EXPECT_EQ(p.PageWidth(), 5100 - 2 * 99);
  p.SetOrientation(poLandscape);
  EXPECT_EQ(p.Geometry().PhysicalWidth, 6600);
  p.SetPrinterIndex(1);
  EXPECT_EQ(p.Copies(), 1);  // a new printer starts from its defaults
}

TEST(PrintDialog, PaperSourceAndDuplexGoThroughTheDialog) {
  TRecordingPrinterOptions o;
  o.Name = "Duplex";
  TScopedPrinterDevices devices({std::make_shared<TRecordingPrinter>(o), recorder("Plain")});
  TPrinter p;
  TPrinterDeviceSettings s;
  s.Fields = DM_DEFAULTSOURCE | DM_DUPLEX;
  s.Bin = DMBIN_LOWER;
  p.SetDeviceSettings(s);
  TPrintDialogData seen;
  auto choose = [&](const String& printer) {
    return [&seen, printer](TPrintDialogData& d) {
      seen = d;
      d.PrinterName = printer;
      d.Bin = DMBIN_MANUAL;
      d.Duplex = DMDUP_VERTICAL;
    };
  };
  TUiScript ui;
  ui.AnswerPrint(choose("Duplex")).CancelPrint().AnswerPrint(choose("Plain"));
  TPrintDialogData d;
  d.Printer = &p;
  ASSERT_TRUE(ExecutePrintDialog(d));
  EXPECT_EQ(seen.Bin, DMBIN_LOWER);  // what the printer held
  EXPECT_EQ(seen.Duplex, DMDUP_SIMPLEX);
  EXPECT_EQ(p.DeviceSettings().Bin, DMBIN_MANUAL);
  EXPECT_EQ(p.DeviceSettings().Duplex, DMDUP_VERTICAL);
  EXPECT_FALSE(ExecutePrintDialog(d));
  EXPECT_EQ(p.DeviceSettings().Bin, DMBIN_MANUAL);
  // A printer that offers neither keeps its own.
  ASSERT_TRUE(ExecutePrintDialog(d));
  EXPECT_EQ(p.PrinterName(), "Plain");
  EXPECT_EQ(p.DeviceSettings().Bin, DMBIN_AUTO);
  EXPECT_EQ(p.DeviceSettings().Duplex, DMDUP_SIMPLEX);
}

TEST(Printer, DocumentStates) {
  auto a = recorder("Office Laser");
  TScopedPrinterDevices devices({a});
  TPrinter p;
  EXPECT_THROW(p.NewPage(), EPrinter);
  EXPECT_THROW(p.EndDoc(), EPrinter);
  EXPECT_FALSE(p.Printing());
  p.Title = "Job";
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  EXPECT_THROW(p.BeginDoc(), EPrinter);
  EXPECT_THROW(p.SetPrinterIndex(0), EPrinter);
  EXPECT_EQ(p.Canvas()->PixelsPerInch(), 600);
  p.NewPage();
  EXPECT_EQ(p.PageNumber(), 2);
  p.Abort();
  EXPECT_TRUE(p.Aborted());
  EXPECT_FALSE(p.Printing());
  ASSERT_EQ(a->Jobs().size(), 1u);
  EXPECT_TRUE(a->Jobs()[0].Aborted);
  p.BeginDoc();
  EXPECT_FALSE(p.Aborted());
  p.EndDoc();
  EXPECT_EQ(a->Jobs()[1].Pages.size(), 1u);
  EXPECT_TRUE(a->Jobs()[1].Ended);
}

TEST(Printer, NoPrinterAtAll) {
  TScopedPrinterDevices none({});
  TPrinter p;
  EXPECT_EQ(p.Printers()->Count(), 0);
  EXPECT_EQ(p.Device(), nullptr);
  EXPECT_THROW(p.BeginDoc(), EPrinter);
  EXPECT_NE(p.Canvas(), nullptr);  // measures, draws nothing
}

// ---------------------------------------------------------------- the file printer

TEST(FilePrinter, WritesAPdfWhosePagesReadBack) {
  if (!HaveTool("pdftotext") || !HaveTool("qpdf")) GTEST_SKIP() << "pdftotext and qpdf are needed";
  TempDir dir;
  TScopedPrinterDevices devices({NewFilePrinter("PDF", dir.file("job.pdf"))});
  TPrinter printer;
  PrintThreePages(printer);
  EXPECT_EQ(PdfPageTexts(dir.file("job.pdf")), Expected());
  int rc = -1;
  Shell("qpdf --check '" + dir.file("job.pdf") + "' >/dev/null 2>&1", &rc);
  EXPECT_EQ(rc, 0);
  // The job's file name wins over the printer's.
  printer.FileName = dir.file("other.pdf");
  PrintThreePages(printer);
  EXPECT_EQ(PdfPageTexts(dir.file("other.pdf")).size(), 3u);
}

TEST(FilePrinter, WithoutAFileNameTheUserPicksOne) {
  TempDir dir;
  TScopedPrinterDevices devices({NewFilePrinter()});
  TPrinter printer;
  {
    TUiScript ui;
    ui.CancelFile();
    EXPECT_THROW(printer.BeginDoc(), EAbort);
    EXPECT_FALSE(printer.Printing());
  }
  TUiScript ui;
  ui.AnswerFile(dir.file("picked"));
  printer.Title = "Statement";
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_TRUE(FileExists(dir.file("picked.pdf")));
  ASSERT_FALSE(ui.Shown().empty());
  EXPECT_EQ(ui.LastShown().Caption, "Print to File");
}

// A fill in the paper's white where nothing was drawn yet changes nothing the page shows and
// is left out of the file; over a drawing it stays, and so does a fill of another colour.
TEST(FilePrinter, WhiteFillsOnBlankPaperAreLeftOut) {
  if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf is needed";
  TempDir dir;
  TScopedPrinterDevices devices({NewFilePrinter("PDF", dir.file("fills.pdf"))});
  TPrinter printer;
  printer.BeginDoc();
  TCanvas* c = printer.Canvas();
  auto fill = [&](TColor colour, int left, int top, int right, int bottom) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(colour);
    c->FillRect(Rect(left, top, right, bottom));
  };
  fill(clWhite, 100, 100, 3000, 300);  // blank paper: left out
  c->Font()->SetName("Arial");
  c->Font()->SetSize(12);
  c->SetBkMode(bkTransparent);
  c->TextOut(100, 500, "Covered");
  fill(clWhite, 150, 480, 300, 700);    // over the text: stays
  fill(clWhite, 2000, 480, 2400, 700);  // beside it: left out
  c->Pen()->SetWidth(1);
  c->MoveTo(100, 900);
  c->LineTo(3000, 900);
  fill(clWhite, 2900, 850, 3100, 950);    // over the line's end: stays
  fill(clYellow, 100, 1000, 2000, 1200);  // another colour: stays
  fill(clWhite, 500, 1100, 700, 1300);    // over the yellow: stays
  printer.NewPage();
  fill(clWhite, 150, 480, 300, 700);  // a new page is blank again
  printer.EndDoc();
  EXPECT_EQ(PdfPageFills(dir.file("fills.pdf")), (std::vector<int>{4, 0}));
  EXPECT_EQ(PdfPageTexts(dir.file("fills.pdf")).size(), 2u);
}

// A fill in the colour an area was last filled with, inside that area and over nothing drawn
// there since, changes nothing either: a report's white fields on a band whose white background
// had to be painted (it met the line above) are left out, and so are such fills of a recorded
// page played onto the paper. Each case is a page that starts with a band painted over a text.
TEST(FilePrinter, FillsInTheColourAlreadyThereAreLeftOut) {
  if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf is needed";
  TempDir dir;
  TScopedPrinterDevices devices({NewFilePrinter("PDF", dir.file("grounds.pdf"))});
  TPrinter printer;
  printer.BeginDoc();
  TCanvas* c = printer.Canvas();
  auto fill = [&](TColor colour, int left, int top, int right, int bottom) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(colour);
    c->FillRect(Rect(left, top, right, bottom));
  };
  auto text = [&](int x, int y, const String& s) {
    c->Font()->SetName("Arial");
    c->Font()->SetSize(12);
    c->SetBkMode(bkTransparent);
    c->TextOut(x, y, s);
  };
  // The line above reaches into the band, so its background is painted.
  auto band = [&](TColor colour) {
    text(100, 950, "The line above the band, reaching into it");
    fill(colour, 100, 1000, 4000, 1300);
  };
  struct Case {
    const char* what;
    std::function<void()> draw;
    int fills;  // on its page
  };
  const Case cases[] = {
      {"a white field on the white band", [&] {
         band(clWhite);
         fill(clWhite, 200, 1050, 900, 1250);
       }, 1},
      {"a field over a text drawn on the band since, and one beside it", [&] {
         band(clWhite);
         text(200, 1060, "Printed");
         fill(clWhite, 300, 1050, 900, 1250);
         fill(clWhite, 2000, 1050, 2900, 1250);
       }, 2},
      {"a field reaching past the band onto blank paper", [&] {
         band(clWhite);
         fill(clWhite, 200, 1050, 900, 1350);
       }, 1},
      {"a field reaching past the band onto a text", [&] {
         band(clWhite);
         text(100, 1310, "Below the band");
         fill(clWhite, 200, 1050, 900, 1350);
       }, 2},
      {"a field reaching past the band into another colour", [&] {
         band(clWhite);
         fill(clYellow, 100, 1300, 4000, 1600);
         fill(clWhite, 200, 1050, 900, 1350);
       }, 3},
      {"a field just below a text's ink, where its line spacing would reach", [&] {
         text(100, 950, "Descenders gjpqy");
         fill(clWhite, 100, 1200, 900, 1260);
       }, 0},
      {"a yellow field on a yellow band, a white one on it", [&] {
         band(clYellow);
         fill(clYellow, 200, 1050, 900, 1250);
         fill(clWhite, 1000, 1050, 1900, 1250);
       }, 2},
      {"fields inside and outside the clip the band was painted under", [&] {
         text(100, 1100, "A text across the whole band, under both of its halves, left and right");
         c->SetClipRect(Rect(0, 0, 1500, 5000));
         fill(clWhite, 100, 1000, 4000, 1300);
         c->RemoveClip();
         fill(clWhite, 200, 1050, 900, 1250);   // painted over already
         fill(clWhite, 2000, 1050, 2900, 1250);  // over the text still there
       }, 2},
      {"a fill without a pen in another mode", [&] {
         band(clWhite);
         c->Brush()->SetColor(clWhite);
         c->Pen()->SetStyle(psClear);
         c->Pen()->SetMode(pmXor);
         c->Rectangle(200, 1050, 900, 1250);
         c->Pen()->SetMode(pmCopy);
       }, 2},
      {"a fill without a pen, as a recorded page's", [&] {
         band(clWhite);
         c->Brush()->SetColor(clWhite);
         c->Pen()->SetStyle(psClear);
         c->Rectangle(200, 1050, 900, 1250);
         c->Pen()->SetStyle(psSolid);
       }, 1},
      {"a field over a picture on the band", [&] {
         band(clWhite);
         TBitmap bmp;
         bmp.SetSize(4, 4);
         bmp.Canvas()->Brush()->SetColor(clRed);
         bmp.Canvas()->FillRect(Rect(0, 0, 4, 4));
         c->StretchDraw(Rect(300, 1100, 500, 1200), &bmp);
         fill(clWhite, 200, 1050, 900, 1250);
       }, 2},
      {"a recorded page played onto the paper", [&] {
         TMetafile page;
         page.SetWidth(500);
         page.SetHeight(500);
         {
           TMetafileCanvas mc(&page, nullptr);
           mc.Font()->SetName("Arial");
           mc.SetBkMode(bkTransparent);
           mc.TextOut(10, 40, "The line above the band");
           mc.Brush()->SetColor(clWhite);
           mc.FillRect(Rect(10, 50, 400, 80));
           mc.FillRect(Rect(20, 55, 100, 75));
           mc.FillRect(Rect(150, 55, 250, 75));
         }
         c->StretchDraw(Rect(0, 0, 3000, 3000), &page);
       }, 1},
  };
  std::vector<int> expected;
  for (const Case& k : cases) {
    if (!expected.empty()) printer.NewPage();
    k.draw();
    expected.push_back(k.fills);
  }
  printer.EndDoc();
  std::vector<int> got = PdfPageFills(dir.file("grounds.pdf"));
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << cases[i].what;
}

TEST(FilePrinter, LinesStayVectorStrokes) {
  if (!HaveTool("pdfimages")) GTEST_SKIP() << "pdfimages is needed";
  TempDir dir;
  TScopedPrinterDevices devices({NewFilePrinter("PDF", dir.file("lines.pdf"))});
  TPrinter printer;
  printer.BeginDoc();
  TCanvas* c = printer.Canvas();
  TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot};
  for (int i = 0; i < 400; ++i) {
    c->Pen()->SetStyle(styles[i % 4]);
    c->MoveTo(100 + i * 10, 100);
    c->LineTo(4000 - i * 5, 9000 + (i % 7) * 11);
  }
  c->Pen()->SetStyle(psDash);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(200, 200, 6000, 8000);
  printer.EndDoc();
  std::ifstream f(dir.file("lines.pdf"), std::ios::binary | std::ios::ate);
  // Walked pixel by pixel these lines would be several million dots.
  EXPECT_LT(f.tellg(), 60000);
  std::string images = Shell("pdfimages -list '" + dir.file("lines.pdf") + "' | tail -n +3");
  EXPECT_EQ(images, "");
}

// A file system of a few kilobytes of its own, so that a disk can fill up (mounting needs root).
class TSmallDisk {
public:
  TSmallDisk() {
    int rc = -1;
    Shell("mount -t tmpfs -o size=96k tmpfs '" + dir_.path() + "' 2>/dev/null", &rc);
    mounted_ = rc == 0;
  }
  ~TSmallDisk() {
    if (mounted_) Shell("umount '" + dir_.path() + "'");
  }
  bool Mounted() const { return mounted_; }
  std::string file(const std::string& name) const { return dir_.file(name); }
  // Fills the disk, then frees about `spare` bytes.
  void Fill(size_t spare) {
    std::string block(4096, 'x');
    {
      std::ofstream f(file("filler"), std::ios::binary);
      while (f.write(block.data(), block.size())) f.flush();
    }
    ::truncate(file("filler").c_str(), std::max<off_t>(0, off_t(FileSizeOf(file("filler"))) - off_t(spare)));
  }
  std::vector<std::string> Files() const { return Shell("ls -A '" + dir_.path() + "'").empty() ? std::vector<std::string>{} : split(Shell("ls -A '" + dir_.path() + "'")); }

private:
  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) r.push_back(line);
    return r;
  }
  TempDir dir_;
  bool mounted_ = false;
};

TEST(FilePrinter, AFullDiskKeepsTheFileThatWasThereAndSaysSo) {
  struct Case {
    const char* name;
    int pages;
    size_t spare;  // what the disk has left when the job starts
  };
  // Many pages fill the disk while they are drawn; one page fills it when the document ends.
  const Case cases[] = {{"while drawing", 400, 64 * 1024}, {"at the end", 1, 4 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "a small disk cannot be mounted here";
    const std::string target = disk.file("invoice.pdf");
    const std::string old = "%PDF-1.4 the invoice printed yesterday\n";
    std::ofstream(target, std::ios::binary) << old;
    disk.Fill(c.spare);
    TScopedPrinterDevices devices({NewFilePrinter("PDF", target)});
    TPrinter printer;
    String message;
    try {
      printer.BeginDoc();
      for (int n = 1; n <= c.pages; ++n) {
        if (n > 1) printer.NewPage();
        TCanvas* canvas = printer.Canvas();
        canvas->Font()->SetSize(12);
        for (int line = 0; line < 40; ++line)
          canvas->TextOut(600, 600 + line * 250, "Page " + std::to_string(n) + " line " + std::to_string(line));
      }
      printer.EndDoc();
    } catch (const EPrinter& e) {
      message = e.Message();
      if (printer.Printing()) printer.Abort();
    }
    EXPECT_NE(message.find("the disk is full"), std::string::npos) << message;
    EXPECT_NE(message.find(target), std::string::npos) << message;
    std::ifstream in(target, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == old) << "the old file was replaced";
    EXPECT_EQ(disk.Files(), (std::vector<std::string>{"filler", "invoice.pdf"}));
  }
}

// ---------------------------------------------------------------- through a CUPS server

// A CUPS daemon of the test's own: configuration, spool and logs in a temporary folder,
// listening on a local socket only; its one queue writes each job into a file.
class TCupsServer {
public:
  TCupsServer() {
    root_ = dir_.path();
    ::chmod(root_.c_str(), 0755);
    for (const char* d : {"spool", "tmp", "cache", "state", "log", "out", "ppd", "bin", "bin/backend"})
      ::mkdir((root_ + "/" + d).c_str(), 0755);
    ::chmod((root_ + "/out").c_str(), 0777);
    for (const char* d : {"daemon", "notifier", "monitor", "driver"}) {
      std::string from = std::string("/usr/lib/cups/") + d;
      if (::access(from.c_str(), F_OK) == 0) ::symlink(from.c_str(), (root_ + "/bin/" + d).c_str());
    }
    write(root_ + "/bin/backend/qmfile",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'direct qmfile \"Unknown\" \"File\"'; exit 0; fi\n"
          "out=\"${DEVICE_URI#qmfile:}\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\" || exit 1; else cat > \"$out.part\" || exit 1; fi\n"
          "mv \"$out.part\" \"$out\"\n");
    ::chmod((root_ + "/bin/backend/qmfile").c_str(), 0700);
    socket_ = root_ + "/cups.sock";
    write(root_ + "/cupsd.conf",
          "Listen " + socket_ + "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    std::string user, group;
    if (::geteuid() == 0) {
      user = ::getpwnam("lp") ? "lp" : "nobody";
      group = ::getgrnam("lp") ? "lp" : "nogroup";
    } else {
      user = ::getpwuid(::geteuid())->pw_name;
      group = ::getgrgid(::getegid())->gr_name;
    }
    write(root_ + "/cups-files.conf",
          "ServerRoot " + root_ + "\nRequestRoot " + root_ + "/spool\nTempDir " + root_ + "/tmp\nCacheDir " + root_ +
              "/cache\nStateDir " + root_ + "/state\nServerBin " + root_ + "/bin\nDataDir /usr/share/cups\n" +
              "AccessLog " + root_ + "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " + root_ +
              "/log/page_log\nUser " + user + "\nGroup " + group + "\nSystemGroup " +
              (::geteuid() == 0 ? std::string("root") : group) + "\n");
    start();
  }
  ~TCupsServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool Running() const { return running_; }
  const std::string& Socket() const { return socket_; }
  std::string Log() { return Shell("tail -n 20 '" + root_ + "/log/error_log' 2>&1"); }
  // Adds a queue whose jobs land in out/<name>.pdf.
  bool AddQueue(const std::string& name) {
    int rc = -1;
    Shell(lpadmin() + " -h '" + socket_ + "' -p " + name + " -E -v 'qmfile:" + Output(name) + "' 2>&1", &rc);
    return rc == 0;
  }
  std::string Output(const std::string& name) const { return root_ + "/out/" + name + ".pdf"; }
  // The command line of an administration tool (lpadmin, cupsreject ...) on this server.
  std::string Admin(const char* name) const { return tool(name) + " -h '" + socket_ + "'"; }
  static std::string Tool(const char* name) { return tool(name); }
  pid_t Pid() const { return pid_; }

private:
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string tool(const char* name) {
    for (std::string dir : {"/usr/sbin/", "/usr/bin/", "/sbin/"})
      if (::access((dir + name).c_str(), X_OK) == 0) return dir + name;
    return name;
  }
  static std::string lpadmin() { return tool("lpadmin"); }
  void start() {
    std::string cupsd = tool("cupsd");
    if (::access(cupsd.c_str(), X_OK) != 0) return;
    std::string conf = root_ + "/cupsd.conf", files = root_ + "/cups-files.conf";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0) return;
    for (int i = 0; i < 200 && !running_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
      running_ = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(s);
    }
  }
  TempDir dir_;
  std::string root_;
  std::string socket_;
  pid_t pid_ = -1;
  bool running_ = false;
};

bool WaitForFile(const std::string& path, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (::access(path.c_str(), R_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The print system is found through CUPS_SERVER once per process, before anything asks for
// printers; so the job runs in a fresh process of this test program.
TEST(CupsPrinting, DISABLED_PrintThreePagesToTheQueue) {
  const char* queue = std::getenv("QM_CUPS_QUEUE");
  ASSERT_TRUE(queue && std::getenv("CUPS_SERVER"));
  TPrinter printer;
  ASSERT_TRUE(printer.SelectPrinter(queue)) << "the queue is not listed";
  EXPECT_NE(printer.Printers()->IndexOf("Print to File (PDF)"), -1);
  PrintThreePages(printer);
}

TEST(CupsPrinting, AJobThroughARealServerArrivesAsThePdfThatWasPrinted) {
  if (!HaveTool("pdftotext") || !HaveTool("qpdf")) GTEST_SKIP() << "pdftotext and qpdf are needed";
  TCupsServer cups;
  if (!cups.Running()) GTEST_SKIP() << "cupsd cannot start here: " << cups.Log();
  ASSERT_TRUE(cups.AddQueue("QmRoundTrip")) << cups.Log();
  int rc = -1;
  std::string child = Shell("CUPS_SERVER='" + cups.Socket() + "' QM_CUPS_QUEUE=QmRoundTrip /proc/" +
                                std::to_string(::getpid()) +
                                "/exe --gtest_also_run_disabled_tests "
                                "--gtest_filter=CupsPrinting.DISABLED_PrintThreePagesToTheQueue 2>&1",
                            &rc);
  // Judged by its test result: a leak report of a system library at exit may set the exit code.
  bool passed = child.find("[  PASSED  ] 1 test.") != std::string::npos &&
                child.find("ERROR: AddressSanitizer") == std::string::npos && child.find("runtime error") == std::string::npos;
  ASSERT_TRUE(passed) << child;
  ASSERT_TRUE(WaitForFile(cups.Output("QmRoundTrip"), 30)) << cups.Log();
  EXPECT_EQ(PdfPageTexts(cups.Output("QmRoundTrip")), Expected());
  std::string check = Shell("qpdf --check '" + cups.Output("QmRoundTrip") + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << check;

  // The same job to the file printer reads back the same.
  TempDir dir;
  TScopedPrinterDevices devices({NewFilePrinter("PDF", dir.file("same.pdf"))});
  TPrinter printer;
  PrintThreePages(printer);
  EXPECT_EQ(PdfPageTexts(dir.file("same.pdf")), Expected());
}

// Run in a child of the next test, on a queue that fails in the way QM_CUPS_CASE names.
TEST(CupsPrinting, DISABLED_AFailingJobRaisesWhichPrinterAndWhy) {
  const char* queue = std::getenv("QM_CUPS_QUEUE");
  const char* failure = std::getenv("QM_CUPS_CASE");
  const char* midJob = std::getenv("QM_CUPS_MIDJOB");  // run between the two pages
  ASSERT_TRUE(queue && failure && std::getenv("CUPS_SERVER"));
  TPrinter printer;
  ASSERT_TRUE(printer.SelectPrinter(queue)) << "the queue is not listed";
  printer.Title = "Statement";
  if (std::getenv("QM_CUPS_ABORT")) {
    printer.BeginDoc();
    printer.Canvas()->TextOut(100, 100, "First page");
    printer.Abort();
    return;
  }
  try {
    printer.BeginDoc();
    printer.Canvas()->TextOut(100, 100, "First page");
    if (midJob) {
      ASSERT_EQ(std::system(midJob), 0) << midJob;
    }
    printer.NewPage();
    printer.Canvas()->TextOut(100, 100, "Second page");
    printer.EndDoc();
    ADD_FAILURE() << "the job was reported as printed";
  } catch (const EPrinter& e) {
    std::printf("MESSAGE: %s\n", e.Message().c_str());
  }
  EXPECT_FALSE(printer.Printing());
}

TEST(CupsPrinting, AJobThatFailsIsReportedWithThePrinterAndTheReason) {
  TCupsServer cups;
  if (!cups.Running()) GTEST_SKIP() << "cupsd cannot start here: " << cups.Log();
  struct Case {
    const char* name;
    std::string setUp;   // run before the job
    std::string midJob;  // run between its pages
    const char* reason;  // what the message says
  };
  // The server's own stop comes last: nothing runs on it after.
  std::vector<Case> cases = {
      {"QmRefusing", cups.Admin("cupsreject") + " QmRefusing", "", "not accepting jobs"},
      {"QmRemoved", "", cups.Admin("lpadmin") + " -x QmRemoved", "was removed"},
      {"QmStopped", "", "kill -TERM " + std::to_string(cups.Pid()) + " && sleep 1", "cannot be reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cups.AddQueue(c.name)) << cups.Log();
    if (!c.setUp.empty()) {
      ASSERT_EQ(std::system(c.setUp.c_str()), 0) << c.setUp;
    }
    std::string out;
    bool passed = RunTestInChild("CUPS_SERVER='" + cups.Socket() + "' QM_CUPS_QUEUE=" + c.name + " QM_CUPS_CASE=" +
                                     c.name + (c.midJob.empty() ? "" : " QM_CUPS_MIDJOB=\"" + c.midJob + "\""),
                                 "CupsPrinting.DISABLED_AFailingJobRaisesWhichPrinterAndWhy", &out);
    ASSERT_TRUE(passed) << out;
    size_t at = out.find("MESSAGE: ");
    ASSERT_NE(at, std::string::npos) << out;
    std::string message = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(message.find(std::string("\"") + c.name + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // Nothing reached the device.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(FileExists(cups.Output(c.name)));
  }
}

TEST(CupsPrinting, AnAbortedJobLeavesNothingOnTheServer) {
  TCupsServer cups;
  if (!cups.Running()) GTEST_SKIP() << "cupsd cannot start here: " << cups.Log();
  ASSERT_TRUE(cups.AddQueue("QmAborted")) << cups.Log();
  std::string out;
  ASSERT_TRUE(RunTestInChild("CUPS_SERVER='" + cups.Socket() + "' QM_CUPS_QUEUE=QmAborted QM_CUPS_CASE=abort QM_CUPS_ABORT=1",
                             "CupsPrinting.DISABLED_AFailingJobRaisesWhichPrinterAndWhy", &out))
      << out;
  // The job made when printing began is cancelled, not left waiting for its document.
  EXPECT_EQ(Shell(cups.Tool("lpstat") + " -h '" + cups.Socket() + "' -o QmAborted 2>&1"), "");
  EXPECT_NE(Shell(cups.Tool("lpstat") + " -h '" + cups.Socket() + "' -W completed -o QmAborted 2>&1"), "");
  EXPECT_FALSE(FileExists(cups.Output("QmAborted")));
}

// ---------------------------------------------------------------- a print server that never answers

// Run in a child of the next test, whose print server takes connections and never answers.
TEST(PrinterList, DISABLED_ASilentServerLeavesTheFilePrinter) {
  ASSERT_TRUE(std::getenv("CUPS_SERVER"));
  SetPrintServerTimeLimits(300, 300, 300);
  TempDir dir;
  TUiScript ui;
  TPrinter printer;
  ASSERT_EQ(printer.Printers()->Count(), 1);
  EXPECT_EQ(printer.PrinterName(), "Print to File (PDF)");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("print server does not answer"), std::string::npos);
  EXPECT_EQ(ui.Shown()[0].Type, mtWarning);
  // Printing still works, into a file.
  printer.FileName = dir.file("still.pdf");
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_TRUE(FileExists(dir.file("still.pdf")));
  if (!std::getenv("QM_LATER")) return;
  // Later printer objects, and refreshing the list at once, neither ask nor warn again.
  TPrinter later;
  EXPECT_EQ(later.Printers()->Count(), 1);
  later.Refresh();
  EXPECT_EQ(DefaultPrinterName(), "");
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST(PrinterList, ASilentServerCostsOneShortWait) {
  TSilentServer server;
  ASSERT_TRUE(server.Listening());
  const std::string env = "CUPS_SERVER='" + server.Socket() + "'";
  const char* child = "PrinterList.DISABLED_ASilentServerLeavesTheFilePrinter";
  auto start = std::chrono::steady_clock::now();
  std::string out;
  ASSERT_TRUE(RunTestInChild(env, child, &out)) << out;
  // The limit the child set, not the minutes a client waits by default.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  int oneReading = server.Connections();
  EXPECT_GE(oneReading, 1);
  // The same reading, then more printer objects and a refresh: no more connections.
  ASSERT_TRUE(RunTestInChild(env + " QM_LATER=1", child, &out)) << out;
  EXPECT_EQ(server.Connections(), 2 * oneReading);
}

}  // namespace
