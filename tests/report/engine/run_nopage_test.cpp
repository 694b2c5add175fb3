// A report file may bring a page that leaves no room to print: the run still ends, with every
// record's band printed once.
#include "report/engine/qrbands.h"
#include "report/engine/qrprinter.h"
#include "tests/report/engine/run_support.h"

namespace {

TEST_F(ReportRun, APageWithoutRoomToPrintStillEnds) {
  struct Case {
    const char* what;
    double width, length, top, bottom, side, columnSpace;
    int columns;
    double header, columnHeader;
  } cases[] = {
      {"margins longer than the page", 2100, 2970, 2000, 1500, 100, 0, 1, 60, 0},
      {"margins filling the page", 2100, 2970, 1485, 1485, 100, 0, 1, 60, 0},
      {"margins wider than the page", 2100, 2970, 100, 100, 1500, 0, 1, 60, 0},
      {"zero width", 0, 2970, 100, 100, 100, 0, 1, 60, 0},
      {"zero length", 2100, 0, 0, 0, 100, 0, 1, 60, 0},
      {"column space wider than the page", 2100, 2970, 100, 100, 100, 5000, 3, 60, 0},
      {"page header taller than the page", 2100, 2970, 100, 100, 100, 0, 1, 4000, 0},
      {"column headers filling the columns", 2100, 2970, 100, 100, 100, 0, 2, 60, 2760},
  };
  FillItems(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQuillRep* r = NewReport();
    r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
    TQRPage* page = r->Page();
    page->SetPaperSize(TQRPaperSize::Custom);
    page->SetWidth(c.width);
    page->SetLength(c.length);
    page->SetTopMargin(c.top);
    page->SetBottomMargin(c.bottom);
    page->SetLeftMargin(c.side);
    page->SetRightMargin(c.side);
    page->SetColumns(c.columns);
    page->SetColumnSpace(c.columnSpace);
    AddBand(r, rbPageHeader, c.header, "Header");
    if (c.columnHeader > 0) AddBand(r, rbColumnHeader, c.columnHeader, "Columns");
    AddBand(r, rbDetail, 100, "Detail");
    AddBand(r, rbPageFooter, 40, "Footer");
    int details = 0;
    for (const std::string& l : Run(r)) details += l.find(" Detail@") != std::string::npos;
    EXPECT_EQ(r->QRPrinter->Status(), mpFinished);
    EXPECT_EQ(details, 5);
    EXPECT_LE(r->QRPrinter->PageCount(), 5);
  }
}

}  // namespace
