#pragma once
// Where one run of a report stands on its pages. The run owns it: a report's own run makes a
// fresh one, a composite run hands one state to each of its reports in turn, so they continue
// on the same page. Controllers, bands and printables reach it through their report while it
// runs; the report keeps its last run's state for reading afterwards.

struct TQRRunState {
  // Position on the page in native units: the column's left edge and the next band's top.
  int CurrentX = 0;
  int CurrentY = -1;
  // Where the columns of the current page start (below its header and title).
  int ColumnTop = 0;
  int CurrentColumn = 1;
  int PageNumber = 0;
  // The room the page footers take at the foot of each page.
  double FooterHeight = 0;
  // The page being ended is the run's last (its footer follows LastPageFooter).
  bool FinalPage = false;
  // A forced page break right after the title is swallowed (page 1 only), and the first forced
  // column break of the first column.
  bool PageBreakSkip = false;
  bool ColumnBreakSkipped = false;
  // While a page or column opens: its headers print where it starts, fitting or not.
  bool OpeningColumn = false;
};
