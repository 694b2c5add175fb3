#pragma once
// Report runs in tests: a report on A4 in native units over a SQLite table, bands that carry a
// trace printable, and the trace of every band placed as "page/column Band@Y".

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "report/engine/qrprintable.h"
#include "report/engine/quillrep.h"
#include "tests/support/testsupport.h"

struct RunTrace {
  std::vector<std::string> Lines;
  std::vector<int> Xs;
};
RunTrace& Trace();

// Records where its band was placed: page, column, the band's name and Y (native), and, when
// it has a field, the field's value at that moment.
class TTraceMark : public TQRPrintable {
  QM_CLASS(TTraceMark, TQRPrintable)
public:
  explicit TTraceMark(TComponent* owner) : TQRPrintable(owner) {}
  void Print(int ofsX, int ofsY) override;
  String FieldName;
};

// Prints Lines lines of LineHeight each: what the band holds, then one line per ExpandBand;
// the rest continues on the next page or column. Records "page/column Lines:first-last".
class TStretchMark : public TQRPrintable {
  QM_CLASS(TStretchMark, TQRPrintable)
public:
  explicit TStretchMark(TComponent* owner) : TQRPrintable(owner) {}
  void BeforePrint() override;
  void Print(int ofsX, int ofsY) override;
  int Lines = 0;
  int LineHeight = 100;
  // Never asks for room: stands for a control that cannot progress.
  bool Stuck = false;

private:
  int done_ = 0;
};

class ReportRun : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void Exec(const String& sql);
  // A query over the test database, owned by owner (nullptr: by the fixture).
  TQuery* Query(const String& sql, TComponent* owner = nullptr, const String& name = "");
  // Items(id, grp, sub, amount) with n rows; grp and sub from the functions of the row number.
  void FillItems(int n, const std::function<String(int)>& grp = {}, const std::function<String(int)>& sub = {});

  // A report owned by owner (nullptr: root), Native units, A4, 100 native margins.
  TQuillRep* NewReport(TComponent* owner = nullptr);
  // A band of the given class on the report, height in native units, with a trace mark.
  TQRBand* AddBand(TQuillRep* r, TQRBandType type, double height, const String& name, bool mark = true);
  template <class B>
  B* AddBandOf(TQuillRep* r, double height, const String& name, TComponent* owner = nullptr) {
    auto* b = new B(owner ? owner : bandOwner(r));
    b->SetName(name);
    b->SetParent(r);
    b->Size()->SetUnits(TQRUnit::Native);
    b->Size()->SetHeight(height);
    addMark(b);
    return b;
  }
  TTraceMark* addMark(TQRCustomBand* b);
  TComponent* bandOwner(TQuillRep* r) { return r->Owner() ? r->Owner() : r; }
  // Runs into the page store and returns the trace.
  std::vector<std::string> Run(TQuillRep* r);

  TempDir dir_;
  std::vector<TComponent*> owned_;
};
