#pragma once
// Where one run of a report stands on its pages. The run owns it: a report's own run makes a
// fresh one, a composite run hands one state to each of its reports in turn, so they continue
// on the same page. Controllers, bands and printables reach it through their report while it
// runs; the report keeps its last run's state for reading afterwards.

#include <unordered_map>
#include <vector>

#include "report/engine/qrexpr.h"

class TQRCustomBand;
class TQRChildBand;
class TQRGroup;
class TQRPrintable;

// A band's part of the run.
struct TQRBandRun {
  // How far the band has grown on its current print (native units).
  double Expansion = 0;
  // Its printables and child band, taken when the run starts.
  std::vector<TQRPrintable*> Printables;
  TQRChildBand* Child = nullptr;
};

// A printable's part of the run.
struct TQRPrintableRun {
  // Its content printed to the end; false while it continues on the next page or column.
  bool Finished = true;
  // The last print moved the content on (a line or more printed); a band at the top of a fresh
  // page keeps an unfinished printable that progressed instead of counting it finished.
  bool Progressed = false;
  // Where its content continues: a text's next line, a rich text's next character.
  int Position = 0;
};

// A group band's part of the run.
struct TQRGroupRun {
  // The current record starts a new group.
  bool Break = false;
  TQREvResult LastValue;
  bool HasValue = false;
  bool HeaderPrinted = false;
  int HeaderPage = 1;
};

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
  // Per band, kept by address (a composite job holds the bands of all its reports).
  std::unordered_map<const TQRCustomBand*, TQRBandRun> Bands;
  TQRBandRun& Band(const TQRCustomBand* b) { return Bands[b]; }
  const TQRBandRun* FindBand(const TQRCustomBand* b) const {
    auto it = Bands.find(b);
    return it == Bands.end() ? nullptr : &it->second;
  }
  std::unordered_map<const TQRPrintable*, TQRPrintableRun> Printables;
  TQRPrintableRun& Printable(const TQRPrintable* p) { return Printables[p]; }
  std::unordered_map<const TQRGroup*, TQRGroupRun> Groups;
  TQRGroupRun& Group(const TQRGroup* g) { return Groups[g]; }
};
