#pragma once
// Where one run of a report stands on its pages. The run owns it: a report's own run makes a
// fresh one, a composite run hands one state to each of its reports in turn, so they continue
// on the same page. Controllers, bands and printables reach it through their report while it
// runs; the report keeps its last run's state for reading afterwards.

#include <cstdint>
#include <deque>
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

// Where an object's part of a run was last found: the run's serial and the part itself. A band,
// printable or group keeps one, so a print reaches its part without a lookup by address.
struct TQRRunSlot {
  uint64_t Run = 0;
  void* Part = nullptr;  // parts stay where they are (below)
};

// A new serial for each run state; never 0.
uint64_t QRNewRunSerial();

// The parts of one kind in a run, one per object (by address, as a composite job holds the
// objects of all its reports). Parts stay where they are while others are added.
template <class Key, class Part> class TQRRunParts {
public:
  // Inline for the slot's answer, which every print after the first gets.
  Part& Get(const Key* key, TQRRunSlot& slot, uint64_t run) {
    if (slot.Run == run) return *static_cast<Part*>(slot.Part);
    return lookUp(key, slot, run);
  }
  const Part* Find(const Key* key, TQRRunSlot& slot, uint64_t run) const {
    if (slot.Run == run) return static_cast<const Part*>(slot.Part);
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    slot = {run, const_cast<Part*>(&parts_[it->second])};
    return &parts_[it->second];
  }

private:
  [[gnu::noinline]] Part& lookUp(const Key* key, TQRRunSlot& slot, uint64_t run) {
    auto [it, added] = index_.try_emplace(key, parts_.size());
    if (added) parts_.emplace_back();
    slot = {run, &parts_[it->second]};
    return parts_[it->second];
  }

  std::deque<Part> parts_;
  std::unordered_map<const Key*, size_t> index_;
};

struct TQRRunState {
  TQRRunState() = default;
  TQRRunState(const TQRRunState&) = delete;
  TQRRunState& operator=(const TQRRunState&) = delete;
  TQRRunState(TQRRunState&&) = default;
  TQRRunState& operator=(TQRRunState&&) = default;

  // Tells this run's slots from those of runs before it.
  uint64_t Serial = QRNewRunSerial();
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
  // Per band, printable and group; slot is the object's own (see TQRRunSlot).
  TQRBandRun& Band(const TQRCustomBand* b, TQRRunSlot& slot) { return Bands.Get(b, slot, Serial); }
  const TQRBandRun* FindBand(const TQRCustomBand* b, TQRRunSlot& slot) const { return Bands.Find(b, slot, Serial); }
  TQRPrintableRun& Printable(const TQRPrintable* p, TQRRunSlot& slot) { return Printables.Get(p, slot, Serial); }
  TQRGroupRun& Group(const TQRGroup* g, TQRRunSlot& slot) { return Groups.Get(g, slot, Serial); }

private:
  TQRRunParts<TQRCustomBand, TQRBandRun> Bands;
  TQRRunParts<TQRPrintable, TQRPrintableRun> Printables;
  TQRRunParts<TQRGroup, TQRGroupRun> Groups;
};
