// The run of a report: where every band lands (page/column Band@Y in native units) on A4
// (2970 long) with 100 margins, so the printable area runs from Y 100 to 2870.

#include "platform/forms/printers.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrctrls.h"
#include "tests/report/engine/run_support.h"

using Lines = std::vector<std::string>;

TEST_F(ReportRun, EmptyDataSetPrintsTheEmptyBlockOnlyWhenAsked) {
  for (bool ifEmpty : {true, false}) {
    TQuillRep* r = NewReport();
    r->SetDataSet(Query("SELECT * FROM Items"));
    r->SetPrintIfEmpty(ifEmpty);
    AddBand(r, rbTitle, 100, "Title");
    AddBand(r, rbDetail, 50, "Detail");
    AddBand(r, rbSummary, 80, "Summary");
    Lines expected = ifEmpty ? Lines{"1/1 Title@100", "1/1 Detail@200", "1/1 Summary@250"} : Lines{};
    EXPECT_EQ(Run(r), expected) << ifEmpty;
    EXPECT_EQ(r->QRPrinter->PageCount(), ifEmpty ? 1 : 0);
    EXPECT_EQ(r->QRPrinter->Status(), mpFinished);
  }
}

TEST_F(ReportRun, FirstPageHeaderAndLastPageFooterOff) {
  FillItems(10);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  r->Options = {};
  AddBand(r, rbPageHeader, 60, "Header");
  AddBand(r, rbDetail, 300, "Detail");
  AddBand(r, rbPageFooter, 40, "Footer");
  Lines expected;
  for (int y = 100; y <= 2500; y += 300) expected.push_back("1/1 Detail@" + std::to_string(y));
  expected.insert(expected.end(), {"1/1 Footer@2830", "2/1 Header@100", "2/1 Detail@160"});
  EXPECT_EQ(Run(r), expected);

  // With both options on: a header on page 1, a footer on the last page.
  r->Options = {FirstPageHeader, LastPageFooter};
  Lines on = Run(r);
  EXPECT_EQ(on.front(), "1/1 Header@100");
  EXPECT_EQ(on.back(), "2/1 Footer@2830");
}

TEST_F(ReportRun, TwoColumnsAndTheColumnPitch) {
  FillItems(5);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  r->Page()->SetColumns(2);
  r->Page()->SetColumnSpace(100);
  AddBand(r, rbPageHeader, 60, "Header");
  AddBand(r, rbColumnHeader, 50, "Columns");
  TQRBand* detail = AddBand(r, rbDetail, 1000, "Detail");
  EXPECT_EQ(Run(r), (Lines{"1/1 Header@100", "1/1 Columns@160", "1/1 Detail@210", "1/1 Detail@1210",
                           "1/2 Columns@160", "1/2 Detail@210", "1/2 Detail@1210", "2/1 Header@100",
                           "2/1 Columns@160", "2/1 Detail@210"}));
  // With a detail band the pitch is its width plus the column space.
  int pitch = int(Rnd(detail->Size()->NativeWidth())) + 100;
  EXPECT_EQ(Trace().Xs[4] - Trace().Xs[1], pitch);

  // Without one, (printable width - space) div 2 + space = 1000; the title spans the columns.
  TQuillRep* plain = NewReport();
  plain->Page()->SetColumns(2);
  plain->Page()->SetColumnSpace(100);
  AddBand(plain, rbTitle, 2000, "Title");
  TQRBand* summary = AddBand(plain, rbSummary, 500, "Summary");
  summary->SetHasChild(true);
  summary->ChildBand()->SetName("More");
  summary->ChildBand()->Size()->SetUnits(TQRUnit::Native);
  summary->ChildBand()->Size()->SetHeight(500);
  addMark(summary->ChildBand());
  EXPECT_EQ(Run(plain), (Lines{"1/1 Title@100", "1/1 Summary@2100", "1/2 More@2100"}));
  EXPECT_EQ(Trace().Xs[2] - 100, 1000);
}

TEST_F(ReportRun, GroupHeadersReprintOnANewPageNotInANewColumn) {
  FillItems(6);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  r->Page()->SetColumns(2);
  auto* g = AddBandOf<TQRGroup>(r, 100, "Group");
  g->SetExpression("grp");
  g->ReprintOnNewPage = true;
  AddBand(r, rbDetail, 1000, "Detail");
  EXPECT_EQ(Run(r), (Lines{"1/1 Group@100", "1/1 Detail@200", "1/1 Detail@1200", "1/2 Detail@100",
                           "1/2 Detail@1100", "2/1 Group@100", "2/1 Detail@200", "2/1 Detail@1200"}));
}

TEST_F(ReportRun, BandTallerThanAPageStartsAFreshPageAndPrintsClipped) {
  FillItems(2);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbTitle, 100, "Title");
  AddBand(r, rbDetail, 3000, "Detail");
  EXPECT_EQ(Run(r), (Lines{"1/1 Title@100", "1/1 Detail@200", "2/1 Detail@100"}));
  EXPECT_EQ(r->QRPrinter->PageCount(), 2);
}

TEST_F(ReportRun, BandThatFitsNoFreshPageMovesOnOnceWithoutBlankPages) {
  // 2700 fits the printable height (2770) but not below a 60 header above a 40 footer (2670).
  FillItems(2);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbPageHeader, 60, "Header");
  TQRBand* detail = AddBand(r, rbDetail, 2700, "Detail");
  AddBand(r, rbPageFooter, 40, "Footer");
  EXPECT_EQ(Run(r), (Lines{"1/1 Header@100", "1/1 Detail@160", "1/1 Footer@2830", "2/1 Header@100",
                           "2/1 Detail@160", "2/1 Footer@2830"}));
  EXPECT_EQ(r->QRPrinter->PageCount(), 2);

  // After a forced break the band prints at the top of the fresh page without another move.
  detail->Size()->SetHeight(100);
  TQRBand* summary = AddBand(r, rbSummary, 2700, "Summary");
  summary->ForceNewPage = true;
  EXPECT_EQ(Run(r), (Lines{"1/1 Header@100", "1/1 Detail@160", "1/1 Detail@260", "1/1 Footer@2830",
                           "2/1 Header@100", "2/1 Summary@160", "2/1 Footer@2830"}));
  EXPECT_EQ(r->QRPrinter->PageCount(), 2);
}

// A printer that offers only Letter (2794 long) for an A4 report: the room on each page and
// the place of the footers come from the paper the printer object took.
TEST_F(ReportRun, RoomOnThePageComesFromThePrintersPaper) {
  TRecordingPrinterOptions o;
  o.PaperCodes = {DMPAPER_LETTER};
  o.Defaults.PaperCode = DMPAPER_LETTER;
  TScopedPrinterDevices devices({std::make_shared<TRecordingPrinter>(o)});
  FillItems(11);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbPageHeader, 60, "Header");
  AddBand(r, rbDetail, 250, "Detail");
  AddBand(r, rbPageFooter, 40, "Footer");
  Lines expected{"1/1 Header@100"};
  for (int y = 160; y <= 2160; y += 250) expected.push_back("1/1 Detail@" + std::to_string(y));
  expected.insert(expected.end(), {"1/1 Footer@2654", "2/1 Header@100", "2/1 Detail@160", "2/1 Detail@410",
                                   "2/1 Footer@2654"});
  EXPECT_EQ(Run(r), expected);
  EXPECT_EQ(r->QRPrinter->PaperSize(), TQRPaperSize::Letter);
}

TEST_F(ReportRun, LinkedBandsStartOnTheSamePage) {
  FillItems(1);
  for (bool linked : {false, true}) {
    TQuillRep* r = NewReport();
    r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
    AddBand(r, rbTitle, 2500, "Title");
    auto* g = AddBandOf<TQRGroup>(r, 100, "Group");
    g->SetExpression("grp");
    TQRBand* detail = AddBand(r, rbDetail, 500, "Detail");
    if (linked) g->SetLinkBand(detail);
    Lines expected = linked ? Lines{"1/1 Title@100", "2/1 Group@100", "2/1 Detail@200"}
                            : Lines{"1/1 Title@100", "1/1 Group@2600", "2/1 Detail@100"};
    EXPECT_EQ(Run(r), expected) << linked;
    // A chain that would come back to its start is refused.
    detail->SetLinkBand(g);
    EXPECT_EQ(detail->LinkBand(), linked ? nullptr : g);
    detail->SetLinkBand(nullptr);
  }
}

TEST_F(ReportRun, ForcedPageAndColumnBreaks) {
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbTitle, 100, "Title");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  detail->ForceNewPage = true;
  // The first break after the title is swallowed, so page 1 does not hold the title alone.
  EXPECT_EQ(Run(r), (Lines{"1/1 Title@100", "1/1 Detail@200", "2/1 Detail@100", "3/1 Detail@100"}));

  detail->ForceNewPage = false;
  detail->ForceNewColumn = true;
  r->Page()->SetColumns(2);
  // The first column break of the run in column 1 does not break; the next ones do.
  EXPECT_EQ(Run(r), (Lines{"1/1 Title@100", "1/1 Detail@200", "1/2 Detail@200", "2/1 Detail@100"}));
}

TEST_F(ReportRun, ForcedPageBreakOfTheSummaryAfterSeveralPagesIsKept) {
  FillItems(12);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbTitle, 100, "Title");
  AddBand(r, rbDetail, 300, "Detail");
  TQRBand* summary = AddBand(r, rbSummary, 100, "Summary");
  summary->ForceNewPage = true;
  Lines out = Run(r);
  EXPECT_EQ(out.back(), "3/1 Summary@100");
}

TEST_F(ReportRun, BeforePrintRefusingABand) {
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  detail->SetHasChild(true);
  TQRChildBand* child = detail->ChildBand();
  ASSERT_TRUE(child);
  child->SetName("Child");
  child->Size()->SetUnits(TQRUnit::Native);
  child->Size()->SetHeight(50);
  addMark(child);
  std::vector<std::string> after;
  detail->BeforePrint = [r](TQRCustomBand*, bool& print) { print = r->RecordNumber() != 2; };
  detail->AfterPrint = [&after](TQRCustomBand*, bool printed) { after.push_back(printed ? "yes" : "no"); };
  EXPECT_EQ(Run(r), (Lines{"1/1 Detail@100", "1/1 Child@200", "1/1 Child@250", "1/1 Detail@300", "1/1 Child@400"}));
  EXPECT_EQ(after, (std::vector<std::string>{"yes", "no", "yes"}));
}

TEST_F(ReportRun, StretchingPrintableContinuesOnTheNextPage) {
  FillItems(1);
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM Items ORDER BY id");
  r->SetDataSet(q);
  AddBand(r, rbTitle, 100, "Title");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail", false);
  auto* s = new TStretchMark(detail->Owner());
  s->SetParent(detail);
  s->Lines = 40;
  AddBand(r, rbSummary, 100, "Summary");
  // 26 lines fill page 1 below the title (200..2800), 14 follow on page 2; the summary goes below.
  EXPECT_EQ(Run(r), (Lines{"1/1 Title@100", "1/1 Lines:1-26@200", "2/1 Lines:27-40@100", "2/1 Summary@1500"}));

  // A control that cannot get room: below other bands it moves on to a fresh page; at the top of
  // a fresh page (page 1 starts its columns below the title) it is printed clipped and done.
  FillItems(1);
  q->Close();
  q->Open();
  s->Stuck = true;
  s->Lines = 3;
  EXPECT_EQ(Run(r), (Lines{"1/1 Title@100", "1/1 Lines:1-1@200", "1/1 Lines:1-1@300", "2/1 Lines:2-2@100",
                           "2/1 Summary@200"}));
}

TEST_F(ReportRun, CountingPagesLaysOutAsTheRunThatDrawsAndKeepsNothing) {
  FillItems(30);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbPageHeader, 60, "Header");
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  // A text that stretches its band decides the pages; one that cannot is left out of the count.
  auto* memo = new TQRMemo(detail->Owner());
  memo->SetParent(detail);
  memo->Size()->SetUnits(TQRUnit::Native);
  memo->Size()->SetWidth(300);
  memo->Size()->SetHeight(40);
  memo->SetAutoSize(false);
  memo->SetWordWrap(true);
  memo->SetAutoStretch(true);
  String words;
  for (int i = 0; i < 60; ++i) words += "word" + IntToStr(i) + " ";
  memo->Lines()->SetText(words);
  auto* plain = new TQRLabel(detail->Owner());
  plain->SetParent(detail);
  plain->SetCaption("plain");
  AddBand(r, rbPageFooter, 40, "Footer");
  Lines drawn = Run(r);
  const int pages = r->QRPrinter->PageCount();
  ASSERT_GT(pages, 3);
  Trace() = {};
  EXPECT_EQ(r->CountPages(), pages);
  EXPECT_EQ(Trace().Lines, drawn);
  EXPECT_TRUE(r->QRPrinter->CountOnly());
  EXPECT_EQ(std::unique_ptr<TMetafile>(r->QRPrinter->GetPage(1)), nullptr);
}

TEST_F(ReportRun, ExceptionInsideARunEndsItAndPropagates) {
  FillItems(5);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  r->SetUnits(TQRUnit::MM);
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  detail->BeforePrint = [r](TQRCustomBand*, bool&) {
    if (r->RecordNumber() == 3) throw Exception("bad record");
  };
  EXPECT_THROW(r->Prepare(), Exception);
  EXPECT_TRUE(r->Available);
  EXPECT_EQ(r->Units(), TQRUnit::MM);
  EXPECT_EQ(r->QRPrinter->Status(), mpFinished);
  EXPECT_EQ(r->AllDataSets, nullptr);
  // The report runs again afterwards.
  detail->BeforePrint = nullptr;
  EXPECT_EQ(Run(r).size(), 5u);
}

TEST_F(ReportRun, CancelStopsAtTheNextRecordWithoutFootersOrSummary) {
  FillItems(5);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 100, "Detail");
  AddBand(r, rbPageFooter, 100, "Footer");
  AddBand(r, rbSummary, 100, "Summary");
  detail->AfterPrint = [r](TQRCustomBand*, bool) {
    if (r->RecordNumber() == 2) r->Cancel();
  };
  EXPECT_EQ(Run(r), (Lines{"1/1 Detail@100", "1/1 Detail@200"}));
  EXPECT_TRUE(r->Cancelled);
  EXPECT_TRUE(r->QRPrinter->Aborted());
  EXPECT_EQ(r->QRPrinter->Status(), mpFinished);
}

TEST_F(ReportRun, MarginsWiderThanThePaperAreDropped) {
  TQuillRep* r = NewReport();
  r->Page()->SetLeftMargin(1500);
  r->Page()->SetRightMargin(1500);
  AddBand(r, rbTitle, 100, "Title");
  EXPECT_EQ(Run(r), Lines{"1/1 Title@100"});
  EXPECT_EQ(Trace().Xs[0], 0);
  EXPECT_EQ(r->Page()->LeftMargin(), 0);
  EXPECT_EQ(r->Page()->RightMargin(), 0);
  EXPECT_EQ(r->Page()->TopMargin(), 100);
}

TEST_F(ReportRun, AlignToBottomSummaryTakesTheFooterRoomWithoutLastPageFooter) {
  FillItems(1);
  for (bool lastFooter : {true, false}) {
    TQuillRep* r = NewReport();
    r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
    if (!lastFooter) r->Options = {FirstPageHeader};
    AddBand(r, rbDetail, 100, "Detail");
    AddBand(r, rbPageFooter, 100, "Footer");
    TQRBand* summary = AddBand(r, rbSummary, 200, "Summary");
    summary->AlignToBottom = true;
    Lines expected = lastFooter ? Lines{"1/1 Detail@100", "1/1 Summary@2570", "1/1 Footer@2770"}
                                : Lines{"1/1 Detail@100", "1/1 Summary@2670"};
    EXPECT_EQ(Run(r), expected) << lastFooter;
  }
}

TEST_F(ReportRun, ReportLevelPrintablesPrintOnEveryPageAfterTheFooter) {
  FillItems(12);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  AddBand(r, rbDetail, 300, "Detail");
  AddBand(r, rbPageFooter, 100, "Footer");
  auto* m = new TTraceMark(r);
  m->SetName("Stamp");
  m->SetParent(r);
  Lines out = Run(r);
  std::vector<std::string> ends;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].find("Report@") != std::string::npos) ends.push_back(out[i - 1] + " | " + out[i]);
  EXPECT_EQ(ends, (std::vector<std::string>{"1/1 Footer@2770 | 1/1 Report@0", "2/1 Footer@2770 | 2/1 Report@0"}));
}

TEST_F(ReportRun, PageAndColumnNumbersReachExpressions) {
  FillItems(3);
  TQuillRep* r = NewReport();
  r->SetDataSet(Query("SELECT * FROM Items ORDER BY id"));
  TQRBand* detail = AddBand(r, rbDetail, 1200, "Detail");
  std::vector<String> seen;
  detail->AfterPrint = [&](TQRCustomBand*, bool) {
    TQREvaluator ev;
    ev.Environment = r->Functions();
    seen.push_back(ev.Calculate("STR(PAGENUMBER) + ':' + STR(COLUMNNUMBER) + ' ' + REPORTTITLE").StrResult);
  };
  r->ReportTitle = "List";
  Run(r);
  EXPECT_EQ(seen, (std::vector<String>{"1:1 List", "1:1 List", "2:1 List"}));
}
