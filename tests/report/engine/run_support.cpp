#include "tests/report/engine/run_support.h"

#include "platform/core/sysutils.h"
#include "platform/data/session.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrrichtext.h"
#include "report/engine/qrshapes.h"

RunTrace& Trace() {
  static RunTrace t;
  return t;
}

QM_DEFINE_CLASS(TTraceMark) { d.Str("FieldName", &TTraceMark::FieldName); }
QM_DEFINE_CLASS(TStretchMark) {
  d.Int("Lines", &TStretchMark::Lines);
  d.Int("LineHeight", &TStretchMark::LineHeight);
}
static TClassRegistration testMarks{TTraceMark::StaticClass(), TStretchMark::StaticClass()};
// Reports of the engine's own controls, stored and read back by these tests; the engine itself
// leaves them unknown by name, since report files name the designer's classes.
static TClassRegistration engineControls{
    TQRLoopBand::StaticClass(), TQRStringsBand::StaticClass(), TQRLabel::StaticClass(),    TQRMemo::StaticClass(),
    TQRDBText::StaticClass(),   TQRDBCalc::StaticClass(),      TQRSysData::StaticClass(),  TQRImage::StaticClass(),
    TQRDBImage::StaticClass(),  TQRRichText::StaticClass(),    TQRDBRichText::StaticClass()};

namespace {
std::string where(TQRPrintable* p) {
  TCustomQuillRep* r = p->ParentReport;
  return std::to_string(r->PageNumber()) + "/" + std::to_string(r->CurrentColumn()) + " ";
}
}  // namespace

void TTraceMark::Print(int ofsX, int ofsY) {
  TQRPrintable::Print(ofsX, ofsY);
  std::string line = where(this) + Parent()->Name() + "@" + std::to_string(ofsY);
  if (!FieldName.empty() && ParentReport && ParentReport->AllDataSets) {
    for (int i = 0; i < ParentReport->AllDataSets->Count(); ++i) {
      auto* ds = static_cast<TDataSet*>(ParentReport->AllDataSets->Get(i));
      if (TField* f = ds->Active() ? ds->FindField(FieldName) : nullptr) {
        line += " " + f->AsString();
        break;
      }
    }
  }
  Trace().Lines.push_back(line);
  Trace().Xs.push_back(ofsX);
}

void TStretchMark::BeforePrint() {
  TQRPrintable::BeforePrint();
  done_ = 0;
}

void TStretchMark::Print(int ofsX, int ofsY) {
  auto* band = static_cast<TQRCustomBand*>(Parent());
  if (FinishedPrinting()) done_ = 0;  // a new print of the band, not a continuation
  int first = done_ + 1;
  int room = int(band->Size()->NativeHeight()) / LineHeight;
  bool has = false;
  double top = 0;
  int printed = 0;
  while (done_ < Lines) {
    if (printed >= room) {
      if (Stuck || !band->CanExpand(LineHeight)) break;
      band->ExpandBand(LineHeight, top, has);
    }
    ++done_;
    ++printed;
  }
  SetFinishedPrinting(done_ >= Lines);
  Trace().Lines.push_back(where(this) + "Lines:" + std::to_string(first) + "-" + std::to_string(done_) + "@" +
                          std::to_string(ofsY));
  Trace().Xs.push_back(ofsX);
}

void ReportRun::SetUp() {
  Application->Initialize();
  SetQRUSMeasurement(false);
  Trace() = {};
  SafeWriteFile(dir_.file("run.db"), "");
  Session()->AddAlias("ReportRun", dir_.file("run.db"));
  Exec("CREATE TABLE Items (id INTEGER, grp VARCHAR(20), sub VARCHAR(20), amount FLOAT)");
}

void ReportRun::TearDown() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->Free();
  owned_.clear();
  Session()->Close();
  Session()->DeleteAlias("ReportRun");
}

void ReportRun::Exec(const String& sql) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("ReportRun");
  q->SQL()->SetText(sql);
  q->ExecSQL();
}

TQuery* ReportRun::Query(const String& sql, TComponent* owner, const String& name) {
  auto* q = new TQuery(owner);
  if (!owner) owned_.insert(owned_.begin(), q);  // freed after the reports
  if (!name.empty()) q->SetName(name);
  q->SetDatabaseName("ReportRun");
  q->SQL()->SetText(sql);
  q->Open();
  return q;
}

void ReportRun::FillItems(int n, const std::function<String(int)>& grp, const std::function<String(int)>& sub) {
  String sql = "INSERT INTO Items VALUES ";
  for (int i = 1; i <= n; ++i)
    sql += String(i > 1 ? ", " : "") + "(" + IntToStr(i) + ", '" + (grp ? grp(i) : String("A")) + "', '" +
           (sub ? sub(i) : String("x")) + "', " + IntToStr(i) + ".5)";
  if (n > 0) Exec(sql);
}

TQuillRep* ReportRun::NewReport(TComponent* owner) {
  auto* r = new TQuillRep(owner);
  if (!owner) owned_.push_back(r);
  r->SetName("Report");
  r->SetUnits(TQRUnit::Native);
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->Page()->SetTopMargin(100);
  r->Page()->SetBottomMargin(100);
  r->Page()->SetLeftMargin(100);
  r->Page()->SetRightMargin(100);
  return r;
}

TTraceMark* ReportRun::addMark(TQRCustomBand* b) {
  auto* m = new TTraceMark(b->Owner());
  m->SetName(b->Name() + "Mark");
  m->SetParent(b);
  return m;
}

TQRBand* ReportRun::AddBand(TQuillRep* r, TQRBandType type, double height, const String& name, bool mark) {
  auto* b = new TQRBand(bandOwner(r));
  b->SetName(name);
  b->SetBandType(type);
  b->SetParent(r);
  b->Size()->SetUnits(TQRUnit::Native);
  b->Size()->SetHeight(height);
  if (mark) addMark(b);
  return b;
}

std::vector<std::string> ReportRun::Run(TQuillRep* r) {
  Trace() = {};
  r->Prepare();
  return Trace().Lines;
}
