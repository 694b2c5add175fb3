#include "report/engine/quillrep.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/core/weakref.h"
#include "platform/data/dataset.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrprintable.h"
#include "report/engine/qrprogress.h"

const TEnumInfo& QuillReportOptionEnum() {
  static const TEnumInfo e{"TQuillReportOption", {"FirstPageHeader", "LastPageFooter", "Compression"}};
  return e;
}

namespace {

int rnd(double v) {
  if (v > -2e9 && v < 2e9) return int(std::nearbyint(v));
  return std::isfinite(v) ? (v < 0 ? -2000000000 : 2000000000) : 0;
}

// A pass that only counts pages leaves out the texts that cannot change the layout (they
// neither stretch nor tell a handler what they print): what they would draw is not kept.
bool layoutNeutral(TQRPrintable* pr) {
  auto* l = DynamicAs<TQRCustomLabel>(pr);
  return l && !l->AutoStretch() && !l->OnPrint.Assigned();
}

bool isPageBandType(TQRBandType t) {
  return t == rbTitle || t == rbPageHeader || t == rbPageFooter || t == rbOverlay;
}

void collectDataSetsOf(TComponent* holder, TList* list, int depth) {
  if (!holder || depth > 64) return;
  for (int i = 0; i < holder->ComponentCount(); ++i) {
    TComponent* c = holder->Components(i);
    if (auto* ds = DynamicAs<TDataSet>(c)) {
      if (list->IndexOf(ds) < 0) list->Add(ds);
    } else if (c->ComponentCount() > 0) {
      collectDataSetsOf(c, list, depth + 1);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- settings classes

namespace {
// Copies come from report files too: held to what the designer's settings accept.
int storedCopies(int copies) { return std::clamp(copies, 1, 9999); }
}  // namespace

// Stored with the report; the printer index names a printer of this machine and stays out.
QM_DEFINE_CLASS(TQuillRepPrinterSettings) {
  using S = TQRPrinterSettings;
  d.Int("Copies", &S::Copies, &S::Copies, 1);
  d.Bool("Duplex", &S::Duplex, &S::Duplex, false);
  d.Int("FirstPage", &S::FirstPage, &S::FirstPage, 0);
  d.Int("LastPage", &S::LastPage, &S::LastPage, 0);
  d.Enum("OutputBin", &S::OutputBin, &S::OutputBin, QRBinEnum(), int(TQRBin::Auto));
}

// A composite report has no page of its own, so its settings carry the paper and orientation.
QM_DEFINE_CLASS(TQRCompositePrinterSettings) {
  using S = TQRPrinterSettings;
  d.Int("Copies", &S::Copies, &S::Copies, 1);
  d.Bool("Duplex", &S::Duplex, &S::Duplex, false);
  d.Int("FirstPage", &S::FirstPage, &S::FirstPage, 0);
  d.Int("LastPage", &S::LastPage, &S::LastPage, 0);
  d.Enum("Orientation", &S::Orientation, &S::Orientation, PrinterOrientationEnum(), int(poPortrait));
  d.Enum("OutputBin", &S::OutputBin, &S::OutputBin, QRBinEnum(), int(TQRBin::Auto));
  d.Enum("PaperSize", &S::PaperSize, &S::PaperSize, QRPaperSizeEnum(), int(TQRPaperSize::Letter));
}

// ---------------------------------------------------------------- print set-up seam

namespace {
TQRPrintSetupHook& printSetupHook() {
  static TQRPrintSetupHook h;
  return h;
}
}  // namespace

TQRPrintSetupHook SetQRPrintSetupHook(TQRPrintSetupHook hook) {
  return std::exchange(printSetupHook(), std::move(hook));
}
bool QRRunPrintSetup(TQRPrintSetupResult& r) { return printSetupHook() ? printSetupHook()(r) : false; }

// ---------------------------------------------------------------- TCustomQuillRep

QM_DEFINE_CLASS(TCustomQuillRep) {}

TCustomQuillRep::TCustomQuillRep(TComponent* owner) : TQRBasePanel(owner) {
  FBands = new TQuillRepBands(this);
  FDescription = new TStringList();
  FFunctions = new TQREvEnvironment();
  FFunctions->AddFunction("PAGENUMBER", "0");
  FFunctions->AddFunction("COLUMNNUMBER", "0");
  FFunctions->AddFunction("REPORTTITLE", "''");
  FPrinterSettings = new TQuillRepPrinterSettings();
  Font()->SetName("Arial");
  Font()->SetSize(10);
  SetColor(RGB(255, 255, 255));
  TQRBasePanel::SetBounds(0, 0, Width(), Height());
  MeasureDC = std::make_unique<TCanvas>();
  FController = new TQRCustomController(this);
  FController->MasterObject = this;
  FController->ParentReport = this;
  FPage = new TQRPage();
  FPage->ParentReport = this;
  takeDefaultPrinterPaper();
  FPage->UpdateControl();
  if (auto* form = DynamicAs<TCustomForm>(owner)) form->Scaled = false;
}

TCustomQuillRep::~TCustomQuillRep() {
  delete FPage;
  delete FBands;
  delete FDescription;
  delete FFunctions;
  delete FPrinterSettings;
  if (FController) FController->Free();
}

void TCustomQuillRep::BeforeDestruction() {
  destroying_ = true;
  if (ReportThread) {
    Cancel();
    ReportThread->WaitFor();
    delete ReportThread;
    ReportThread = nullptr;
  }
  if (QRPrinter) FreePrinter(QRPrinter);
  // Bands and printables owned elsewhere may outlive the report: they forget it now.
  ForEachPrintable(this, [](TQRPrintable* p) {
    p->ParentReport = nullptr;
    p->Size()->ParentReport = nullptr;
  });
  for (TControl* c : ControlList())
    if (auto* b = DynamicAs<TQRCustomBand>(c)) {
      b->SetParentReport(nullptr);
      b->Size()->ParentReport = nullptr;
    }
  BandList.clear();
  FPage->ParentReport = nullptr;
  TQRBasePanel::BeforeDestruction();
}

void TCustomQuillRep::takeDefaultPrinterPaper() {
  // Only a printer the system names as its default; the file printer is no one's paper. Only
  // as far as the list is known already: making a report never waits on the print server.
  std::vector<std::shared_ptr<TPrinterDevice>> devices;
  String name;
  if (!KnownPrinterDevices(devices, name) || name.empty()) return;
  for (const auto& d : devices) {
    if (d->Name() != name) continue;
    int code = d->DefaultSettings().PaperCode;
    for (int i = int(TQRPaperSize::Letter); i < int(TQRPaperSize::Custom); ++i)
      if (QRPaperRow(TQRPaperSize(i)).Code == code) {
        FPage->SetPaperSize(TQRPaperSize(i));
        return;
      }
    return;
  }
}

void TCustomQuillRep::SetController(TQRCustomController* c) {
  if (FController == c) return;
  if (FController) FController->Free();
  FController = c;
  if (c) {
    c->MasterObject = this;
    c->ParentReport = this;
  }
}

int TCustomQuillRep::UnitsFontSize() const { return Font()->Size(); }

void TCustomQuillRep::SetPanelPixelSize(int width, int height) {
  if (!IsMainThread()) return;
  TQRBasePanel::SetBounds(Left(), Top(), width, height);
}

void TCustomQuillRep::SetFunctions(TQREvEnvironment* v) {
  if (v && v != FFunctions) FFunctions->Assign(v);
}

void TCustomQuillRep::SetPage(TQRPage* v) {
  if (!v || v == FPage) return;
  TQRUnit units = FPage->GetUnits();
  FPage->SetOrientation(v->Orientation());
  FPage->SetPaperSize(v->PaperSize());
  FPage->SetColumns(v->Columns());
  FPage->SetRuler(v->Ruler());
  FPage->SetValues(v->GetValues());
  FPage->SetUnits(units);
  ArrangeBands();
}

bool TCustomQuillRep::PrintIfEmpty() const { return FController->PrintIfEmpty; }
void TCustomQuillRep::SetPrintIfEmpty(bool value) { FController->PrintIfEmpty = value; }

void TCustomQuillRep::AddNotifyClient(TQRPrintable* client) { FController->AddNotifyClient(client); }

void TCustomQuillRep::SetZoom(int value) {
  if (value < 1 || value > 300) return;
  TQRBasePanel::SetZoom(value);
  FPage->SetZoom(value);
  FPage->UpdateControl();
  ArrangeBands();
}

void TCustomQuillRep::SetUnits(TQRUnit value) {
  FPage->SetUnits(value);
  for (TQRCustomBand* b : BandList) {
    b->Size()->SetUnits(value);
    b->SafeRepaint();
    for (TControl* c : b->ControlList())
      if (auto* p = DynamicAs<TQRPrintable>(c)) p->Size()->SetUnits(value);
  }
  for (TControl* c : ControlList())
    if (auto* p = DynamicAs<TQRPrintable>(c)) p->Size()->SetUnits(value);
}

void TCustomQuillRep::GetPrintables(std::vector<TQRPrintable*>& list) const {
  for (TControl* c : ControlList())
    if (auto* p = DynamicAs<TQRPrintable>(c)) list.push_back(p);
}

// ---------------------------------------------------------------- bands

TQRBand* TCustomQuillRep::CreateBand(TCustomQuillRep* report, TQRBandType type) {
  TComponent* owner = report->Owner() ? report->Owner() : report;
  auto* b = new TQRBand(owner);
  b->SetBandType(type);
  String base;
  b->GetBandName(base);
  b->SetName(QRUniqueName(owner, base));
  b->SetParent(report);
  return b;
}

TQRCustomBand* TCustomQuillRep::BandOfType(TQRBandType type) const {
  for (TQRCustomBand* b : BandList)
    if (b->BandType() == type && !b->Destroying()) return b;
  return nullptr;
}

void TCustomQuillRep::AddBand(TQRCustomBand* band) {
  if (std::find(BandList.begin(), BandList.end(), band) == BandList.end()) BandList.push_back(band);
  RebuildBandList();
  ArrangeBands();
}

void TCustomQuillRep::RemoveBand(TQRCustomBand* band) {
  if (destroying_) return;
  auto it = std::find(BandList.begin(), BandList.end(), band);
  if (it == BandList.end()) return;
  BandList.erase(it);
  RebuildBandList();
  ArrangeBands();
}

void TCustomQuillRep::RebuildBandList() {
  if (Loading() || rebuilding_ || destroying_) return;
  TValueRollback<bool> rebuilding(rebuilding_, true);
  SetControllerBands();
  FController->ParentReport = this;
  FController->BuildLists();
  std::vector<TQRCustomBand*> list;
  auto has = [&list](TQRCustomBand* b) { return std::find(list.begin(), list.end(), b) != list.end(); };
  auto add = [&](TQRCustomBand* b) {
    if (!b || b->Destroying() || has(b)) return;
    if (std::find(BandList.begin(), BandList.end(), b) == BandList.end()) return;  // not on this report
    list.push_back(b);
    for (TQRCustomBand* ch = b->ChildBand(); ch && !has(ch) && !ch->Destroying(); ch = ch->ChildBand())
      list.push_back(ch);
  };
  auto addType = [&](TQRBandType t) {
    for (TQRCustomBand* b : BandList)
      if (b->BandType() == t) add(b);
  };
  addType(rbPageHeader);
  addType(rbTitle);
  addType(rbColumnHeader);
  std::vector<TQRCustomBand*> ctl;
  FController->AddBands(ctl);
  for (TQRCustomBand* b : ctl) add(b);
  addType(rbPageFooter);
  for (TQRCustomBand* b : BandList) add(b);
  // Children whose parent band is gone stay in the list.
  for (TQRCustomBand* b : BandList)
    if (!has(b) && !b->Destroying()) list.push_back(b);
  if (!list.empty())
    for (int i = 0; i < BandRotation; ++i) std::rotate(list.begin(), list.begin() + 1, list.end());
  BandList = std::move(list);
}

void TCustomQuillRep::ArrangeBands() {
  if (!FPage || BandList.empty() || Loading() || destroying_ || !IsMainThread() || Running()) return;
  static thread_local bool arranging = false;
  if (arranging) return;
  TValueRollback<bool> busy(arranging, true);
  FPage->SaveUnits();
  int y = rnd(FPage->TopMargin());
  int fullWidth = Width() - rnd(FPage->LeftMargin() + FPage->RightMargin());
  int columns = std::max(1, FPage->Columns());
  int columnWidth = int((int64_t(fullWidth) - int64_t(columns - 1) * rnd(FPage->ColumnSpace())) / columns);
  int left = rnd(FPage->LeftMargin());
  int pageBottom = rnd(FPage->Length());
  FPage->RestoreUnits();
  for (TQRCustomBand* b : BandList) {
    if (b->Destroying()) continue;
    TValueRollback<bool> bandArranging(b->Arranging, true);
    b->SetBounds(left, BandPlacement ? pageBottom : y, b->Width(), b->Height());
    y += b->Height();
    TQRCustomBand* kind = b;
    for (int guard = 0; kind->BandType() == rbChild && guard < 1000; ++guard) {
      auto* ch = DynamicAs<TQRChildBand>(kind);
      if (!ch || !ch->ParentBand()) break;
      kind = ch->ParentBand();
    }
    TQRBandType t = kind->BandType();
    bool full = t == rbTitle || t == rbPageHeader || t == rbPageFooter || t == rbSummary || t == rbOverlay;
    b->Size()->SaveUnits();
    b->Size()->SetWidth(full ? fullWidth : columnWidth);
    b->Size()->RestoreUnits();
  }
}

void TCustomQuillRep::SetBandPlacement(bool v) {
  if (v == BandPlacement) return;
  BandPlacement = v;
  ArrangeBands();
}

void TCustomQuillRep::SetBandRotation(int v) {
  if (v == BandRotation) return;
  BandRotation = v;
  RebuildBandList();
  ArrangeBands();
}

void TCustomQuillRep::Loaded() {
  TQRBasePanel::Loaded();
  FPage->UpdateControl();
  RebuildBandList();
  ArrangeBands();
}

void TCustomQuillRep::Notification(TComponent* c, TOperation op) {
  TQRBasePanel::Notification(c, op);
  auto* band = DynamicAs<TQRCustomBand>(c);
  if (!band) return;
  // A band that changes owner (as storing does) but stays on this report keeps its place;
  // only one that is freed or taken off the report leaves the list.
  const bool onReport = band->Parent() == this && !band->Destroying();
  if (op == opRemove && !onReport) {
    auto it = std::find(BandList.begin(), BandList.end(), c);
    if (it != BandList.end()) BandList.erase(it);
  } else if (op == opInsert && onReport && !destroying_ &&
             std::find(BandList.begin(), BandList.end(), band) == BandList.end()) {
    band->SetParentReport(this);
    AddBand(band);
  }
}

void TCustomQuillRep::SetBounds(int l, int t, int w, int h) {
  TQRBasePanel::SetBounds(l, t, w, h);
  if (!FPage || FPage->Updating || Loading() || !IsMainThread()) return;
  if (FPage->PaperSize() == TQRPaperSize::Custom) {
    FPage->SaveUnits();
    auto restoreUnits = ScopeExit([this] { FPage->RestoreUnits(); });
    TValueRollback<bool> updating(FPage->Updating, true);
    FPage->SetWidth(w);
    FPage->SetLength(h);
  }
  ArrangeBands();
}

void TCustomQuillRep::GetChildren(const TGetChildProc& proc, TComponent* root) {
  TQRBasePanel::GetChildren(proc, root);
  if (root != this) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    auto* ctl = DynamicAs<TControl>(c);
    if (!ctl || !ctl->Parent()) proc(c);
  }
}

// ---------------------------------------------------------------- design painting

void TCustomQuillRep::Paint() {
  TQRBasePanel::Paint();
  DesignChanged = false;
  TCanvas* c = Canvas();
  if (PageSnapshot) c->StretchDraw(ClientRect(), PageSnapshot.get());
  if (FPage->Ruler()) PaintRuler(Units());
  PaintMargins();
  PaintPageFrame();
  PaintColumns();
}

void TCustomQuillRep::PaintRuler(TQRUnit units) {
  RulerCharSize = std::abs(Font()->Size());
  DrawRuler(Canvas(), units, true);
}

void TCustomQuillRep::PaintMargins() {
  TCanvas* c = Canvas();
  const TQRDesignColors& col = QRDesignColors();
  FPage->SaveUnits();
  TRect r = Rect(rnd(FPage->LeftMargin()), rnd(FPage->TopMargin()), Width() - rnd(FPage->RightMargin()),
                 Height() - rnd(FPage->BottomMargin()));
  FPage->RestoreUnits();
  c->Pen()->SetStyle(col.MarginStyle);
  c->Pen()->SetColor(col.MarginColor);
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(r);
  c->Pen()->SetStyle(psSolid);
}

void TCustomQuillRep::PaintPageFrame() {
  TCanvas* c = Canvas();
  TQRFrame* f = Frame();
  if (!f->AnyFrame()) return;
  FPage->SaveUnits();
  int top = rnd(FPage->TopMargin()), bottom = rnd(FPage->Length() - FPage->BottomMargin()) - 1;
  int left = rnd(FPage->LeftMargin()), right = rnd(FPage->Width() - FPage->RightMargin()) - 1;
  FPage->RestoreUnits();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(f->Style());
  c->Pen()->SetColor(f->Color());
  auto line = [c](int x1, int y1, int x2, int y2) { c->MoveTo(x1, y1); c->LineTo(x2, y2); };
  if (f->DrawTop()) line(left, top, right, top);
  if (f->DrawBottom()) line(left, bottom, right, bottom);
  if (f->DrawLeft()) line(left, top, left, bottom);
  if (f->DrawRight()) line(right, top, right, bottom);
  c->Pen()->SetStyle(psSolid);
}

void TCustomQuillRep::PaintColumns() {
  int columns = FPage->Columns();
  if (columns <= 1) return;
  TCanvas* c = Canvas();
  const TQRDesignColors& col = QRDesignColors();
  FPage->SaveUnits();
  double lm = FPage->LeftMargin(), space = FPage->ColumnSpace(), top = FPage->TopMargin();
  double cw = (FPage->Width() - lm - FPage->RightMargin() - space * (columns - 1)) / columns;
  FPage->RestoreUnits();
  c->Pen()->SetStyle(col.MarginStyle);
  c->Pen()->SetColor(col.MarginColor);
  c->Pen()->SetWidth(1);
  for (int i = 1; i < columns; ++i) {
    int endX = rnd(lm + i * Rnd(cw) + space * (i - 1));
    int startX = rnd((space + Rnd(cw)) * i + lm);
    c->MoveTo(endX, 0);
    c->LineTo(endX, rnd(top));
    c->MoveTo(startX, 0);
    c->LineTo(startX, rnd(top));
  }
  c->Pen()->SetStyle(psSolid);
}

// ---------------------------------------------------------------- measuring

// The measuring canvas keeps its font while labels of the same font measure one after another:
// setting it again would cost more than the measure, and give it a new stamp each time.
void TCustomQuillRep::measureWith(TFont* font) {
  auto& m = measureMatch_;
  const uint64_t stamp = font->Stamp();
  if (MeasureDC->Font()->Stamp() == m.dc)
    for (uint64_t f : m.fonts)
      if (f == stamp) return;
  if (!MeasureDC->Font()->SameAs(*font)) MeasureDC->SetFont(font);
  if (MeasureDC->Font()->Stamp() != m.dc) m = {MeasureDC->Font()->Stamp(), {}, 0};
  m.fonts[m.next++ % std::size(m.fonts)] = stamp;
}

int TCustomQuillRep::TextHeight(TFont* font, const String&) {
  try {
    measureWith(font);
    return MeasureDC->TextHeight("A");
  } catch (...) {
    return 0;
  }
}

int TCustomQuillRep::TextWidth(TFont* font, const String& text) {
  try {
    measureWith(font);
    return MeasureDC->TextWidth(text) + 1;
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------- the printer object

TQRPrinter* TCustomQuillRep::CreatePrinter() {
  auto* p = new TQRPrinter();
  if (QRPrinter) p->SetClient(QRPrinter->Client());
  HookPrinterEvents(p);
  return p;
}

void TCustomQuillRep::HookPrinterEvents(TQRPrinter* p) {
  p->AfterPrintEvent = [this](TObject*) { AfterPrint(this); };
  p->AfterPreviewEvent = [this](TObject*) { AfterPreview(this); };
}

void TCustomQuillRep::FreePrinter(TQRPrinter*& p) {
  TQRPrinter* q = p;
  p = nullptr;
  delete q;
}

// ---------------------------------------------------------------- entry points

namespace {

// The progress window of a print or export run, shown when the report asks for it and freed
// with the run whatever its outcome; it follows the run as the printer object's client.
class TRunProgress {
public:
  TRunProgress(bool show, TQRPrinter* p) {
    if (!show || !Application || !IsMainThread()) return;
    form_ = static_cast<TQRProgressForm*>(CreateInstance(TQRProgressForm::StaticClass(), Application));
    form_->QRPrinter = p;
    printer_ = p;
    p->SetClient(form_);
    form_->Show();
  }
  ~TRunProgress() {
    if (!form_) return;
    if (printer_->Client() == form_) printer_->SetClient(nullptr);
    form_->Free();
  }
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;

private:
  TQRProgressForm* form_ = nullptr;
  TQRPrinter* printer_ = nullptr;
};

}  // namespace

void TCustomQuillRep::Print() {
  // A busy run keeps its printer object.
  if (!Available) return;
  // The run's own printer object, freed after the previous one is back in place.
  std::unique_ptr<TQRPrinter> p(CreatePrinter());
  TValueRollback<TQRPrinter*> printer(QRPrinter, p.get());
  if (p->PrinterAvailable()) {
    p->SetDestination(qrdPrinter);
    TRunProgress progress(ShowProgress, p.get());
    CreateReport();
    if (!Cancelled) printedTo_ = p->Printer()->PrinterName();
  }
}

// A fresh printer object into the page store, replacing the previous run's.
TQRPrinter* TCustomQuillRep::NewPagePrinter() {
  TQRPrinter* p = CreatePrinter();
  if (QRPrinter) FreePrinter(QRPrinter);
  QRPrinter = p;
  p->SetDestination(qrdMetafile);
  p->SetMaster(this);
  p->OnPrintSetup = [this] { PrinterSetup(); };
  p->OnExportToFilter = [this](TQRExportFilter* f) { ExportToFilter(f); };
  p->SetTitle(ReportTitle);
  if (OnPreview.Assigned()) p->OnPreview = [this](TQRPrinter* pr) { OnPreview(pr); };
  return p;
}

void TCustomQuillRep::Prepare() {
  if (!Available) return;
  TQRPrinter* p = NewPagePrinter();
  CreateReport();
  if (QRPrinter == p) p->SetLoaded(true);
}

int TCustomQuillRep::CountPages() {
  if (!Available) return 0;
  TQRPrinter* p = NewPagePrinter();
  p->SetCountOnly(true);
  CreateReport();
  return QRPrinter == p ? p->PageCount() : 0;
}

void TCustomQuillRep::Preview() {
  if (!Available) return;
  if (IsMainThread()) {
    TWeakRef<TCustomQuillRep> self(this);  // any window message may free this report
    Application->ProcessMessages();
    if (!self || !Available) return;
  }
  TQRPrinter* p = NewPagePrinter();
  p->Preview();
  CreateReport();
  // The window lives on by itself: no nested loop waits for it here, so nothing started from
  // it (another preview, closing the window that holds this report) runs above this frame.
  // Message 1028 frees the printer object when it closes.
  if (Cancelled && QRPrinter) {
    // Cancelled from outside the preview (the query window): no empty preview is left standing.
    if (!QueryCancelled.empty() && QRPrinter->ShowingPreview())
      if (auto* c = DynamicAs<TControl>(QRPrinter->Client()))
        if (TCustomForm* f = GetParentForm(c)) f->Close();
    if (QRPrinter) FreePrinter(QRPrinter);
  }
}

void TCustomQuillRep::PreviewThreaded(bool modal) {
  if (!Available) return;
  if (ReportThread) {
    ReportThread->WaitFor();
    delete ReportThread;
    ReportThread = nullptr;
  }
  TQRPrinter* p = NewPagePrinter();
  // Busy before the thread starts, so that nothing else starts a run meanwhile; its Cancel is
  // there before it too, so that a preview closed at once stops it.
  Available = false;
  startRunCancel();
  threadOwnsRun_ = true;
  ReportThread = new TQRCreateReportThread(this);
  if (modal) p->PreviewModal();
  else p->Preview();
}

void TCustomQuillRep::ExportToFilter(TQRExportFilter* filter) {
  if (!Available || !filter) return;
  TQRPrinter* previous = QRPrinter;
  ExportFilter = filter;
  Exporting = true;
  filter->Report = this;
  filter->Printer = previous;
  PrinterOutput = false;
  TQRPrinter* p = CreatePrinter();
  QRPrinter = p;
  auto restore = ScopeExit([&] {
    QRPrinter = previous;
    delete p;
    ExportFilter = nullptr;
    Exporting = false;
    PrinterOutput = true;
  });
  TRunProgress progress(ShowProgress, p);
  CreateReport();
}

std::exception_ptr TCustomQuillRep::TakeThreadError() {
  std::lock_guard<std::mutex> lock(threadErrorLock_);
  return std::exchange(threadError_, nullptr);
}

void TCustomQuillRep::Cancel() {
  if (Available) return;
  Cancelled = true;
  if (QRPrinter) QRPrinter->MarkAborted();
  // The statement the run waits for stops too, on whichever thread it runs.
  if (TStatementCancelRef c = runCancel_) c->Cancel();
}

void TCustomQuillRep::startRunCancel() {
  runCancel_ = NewStatementCancel();
  if (QRPrinter) QRPrinter->SetRunCancel(runCancel_);
}

void TCustomQuillRep::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_QRPAGEAVAILABLE:
      if (m.WParam == 1 && QRPrinter) {
        PageSnapshot.reset(QRPrinter->GetPage(1));
        SafeRepaint();
      }
      return;
    case CM_QRPRINT: {
      // Asked through the preview's printer object, which hears how the job ended.
      TQRPrinter* shown = QRPrinter;
      printedTo_.clear();
      try {
        Print();
      } catch (...) {
        if (QRPrinter && QRPrinter == shown) QRPrinter->PrintDone(String());
        throw;
      }
      if (QRPrinter && QRPrinter == shown) QRPrinter->PrintDone(printedTo_);
      return;
    }
    case CM_QRPREVIEWCLOSE:
      if (!Available) {
        // Closed once the run has made its pages (it marks its printer object finished, then
        // lets window messages through before it is done): a finished run, not a cancelled one.
        if (QRPrinter && QRPrinter->Status() == mpFinished && !Cancelled) {
          closeWhenDone_ = m.LParam ? reinterpret_cast<TQRPrinter*>(m.LParam) : QRPrinter;
          // A run on the report thread may have been done meanwhile, without seeing it.
          if (Available)
            if (TQRPrinter* closed = closeWhenDone_.exchange(nullptr))
              PostMessage(this, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(closed));
        } else {
          Cancel();
        }
      } else if (m.LParam && reinterpret_cast<TQRPrinter*>(m.LParam) != QRPrinter) {
        // The window of a printer object already replaced or freed.
      } else if (QRPrinter) {
        if (QRPrinter->ShowingPreview()) QRPrinter->SetShowingPreview(false);
        FreePrinter(QRPrinter);
      }
      return;
    case CM_QRTHREADDONE: {
      // A cancelled threaded run leaves its printer object to the UI thread, which frees it
      // here and forgets it, so no reference to a freed printer object remains.
      if (Available && QRPrinter && reinterpret_cast<TQRPrinter*>(m.LParam) == QRPrinter) FreePrinter(QRPrinter);
      // What the run raised is shown here, on the UI thread, unless its caller took it.
      if (std::exception_ptr error = TakeThreadError()) Application->HandleException(error);
      return;
    }
    default:
      TQRBasePanel::WndProc(m);
  }
}

// ---------------------------------------------------------------- the run

void TCustomQuillRep::pumpMessages() { runWait_.Pump(); }

void TCustomQuillRep::collectDataSets() {
  TComponent* form = GetParentForm(this);
  if (!form) {
    TComponent* top = this;
    for (TWinControl* p = Parent(); p; p = p->Parent()) top = p;
    form = top->Owner() ? top->Owner() : top;
  }
  collectDataSetsOf(form, AllDataSets, 0);
  if (form != this) collectDataSetsOf(this, AllDataSets, 0);
}

void TCustomQuillRep::setVariable(TQREvElement* v, int value) {
  if (v) FFunctions->SetIntegerValue(v, value);
}

void TCustomQuillRep::ExecuteController() { FController->Execute(); }

namespace {
thread_local TCustomQuillRep* runningReport = nullptr;
}  // namespace

TCustomQuillRep* RunningReport() { return runningReport; }

void TCustomQuillRep::CreateReport(TQRRunState* job, bool endsJob) {
  // A threaded preview marks the report busy, and makes the run's Cancel, before its thread runs.
  const bool threaded = threadOwnsRun_.exchange(false);
  if (!threaded && !Available) return;
  if (!threaded) startRunCancel();
  // Every statement this run steps on this thread honours the run's Cancel.
  TStatementCancelScope statements(runCancel_);
  TValueRollback<TCustomQuillRep*> running(runningReport, this);
  const bool composite = job != nullptr;
  // A run of its own starts afresh in place (the window may read it meanwhile); in a composite
  // job the report works on the job's state and reads its own again afterwards.
  if (!composite) *ownRun_ = TQRRunState();
  TValueRollback<TQRRunState*> jobState(run_, composite ? job : ownRun_.get());
  bool wasVisible = Visible();
  {
    TQRUnit units = FPage->GetUnits();
    FPage->SetUnits(TQRUnit::Native);
    if (FPage->Width() - FPage->LeftMargin() - FPage->RightMargin() < 0) {
      FPage->SetLeftMargin(0);
      FPage->SetRightMargin(0);
    }
    if (FPage->Length() - FPage->TopMargin() - FPage->BottomMargin() < 0) {
      FPage->SetTopMargin(0);
      FPage->SetBottomMargin(0);
    }
    FPage->SetUnits(units);
  }
  Available = false;
  // A Cancel that came before the thread took the run is kept.
  Cancelled = runCancel_->Cancelled();
  QueryCancelled.clear();
  run_->FinalPage = false;
  run_->PageBreakSkip = false;
  run_->ColumnBreakSkipped = false;
  run_->OpeningColumn = false;
  bool printReport = true;
  // Deferred texts go only into a run of its own into the page store.
  TQRDeferredTexts deferred = std::exchange(deferredTexts_, TQRDeferredTexts{});
  deferredFilled_ = false;
  if (!composite && !Exporting && QRPrinter && QRPrinter->Destination() == qrdMetafile && !QRPrinter->CountOnly())
    deferring_ = deferred.Controls;
  for (TQRCustomLabel* c : deferring_) c->Deferring = true;
  TQRUnit savedUnits = Units();
  bool unitsChanged = false, prepared = false, beforePrinted = false, docOpen = false, stoppedInQuery = false;
  AllDataSets = new TList();
  auto releaseRun = [&] {
    for (TQRCustomLabel* c : deferring_) c->Deferring = false;
    deferring_.clear();
    deferredPrints_.clear();
    deferredTexts_.FinalCaption = nullptr;
    delete AllDataSets;
    AllDataSets = nullptr;
    FFunctions->SetDataSets(nullptr);
    PageNumberVariable = ColumnNumberVariable = ReportTitleVariable = nullptr;
    if (wasVisible != Visible() && IsMainThread()) SetVisible(wasVisible);
    Available = true;
    if (TQRPrinter* closed = closeWhenDone_.exchange(nullptr))
      PostMessage(this, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(closed));
  };
  auto finishRun = [&](bool failed) {
    // A run that fails once its Cancel is set (a statement it waited for was stopped) was cancelled.
    if (failed && runCancel_->Cancelled()) stoppedInQuery = !Cancelled.exchange(true);
    // Whatever happened: units back, printables and expressions released, the printer run ended.
    if (beforePrinted) ForEachPrintable(this, [](TQRPrintable* p) { p->AfterPrint(); });
    if (prepared) {
      FController->Unprepare();
      if (FFunctions->Prepared()) FFunctions->Unprepare();
      if (QRGlobalEnvironment()->Prepared()) QRGlobalEnvironment()->Unprepare();
    }
    if (unitsChanged) SetUnits(savedUnits);
    if (docOpen && QRPrinter) {
      if (Cancelled || (failed && !composite)) QRPrinter->PrinterAbortDoc();
      else if (!composite) {
        if (PrinterOutput) QRPrinter->PrinterEndDoc();
        else QRPrinter->PrinterAbortDoc();
      }
    }
  };
  auto release = ScopeExit(releaseRun);
  try {
    collectDataSets();
    if (BeforePrint.Assigned() && !Designing()) BeforePrint(this, printReport);
    if (printReport) {
      bool completed = false;
      auto endRun = ScopeExit([&] { finishRun(!completed); });
      SetUnits(TQRUnit::Native);
      unitsChanged = true;
      TQRPrinter* p = QRPrinter;
      if (!composite) {
        p->SetPrinterIndex(FPrinterSettings->PrinterIndex);
        p->SetPaperSize(FPage->PaperSize());
        if (FPage->PaperSize() == TQRPaperSize::Custom) {
          p->SetPaperWidth(rnd(FPage->NativeWidth()));
          p->SetPaperLength(rnd(FPage->NativeLength()));
        }
        p->SetOrientation(FPage->Orientation());
        p->SetCopies(storedCopies(FPrinterSettings->Copies));
        p->SetOutputBin(FPrinterSettings->OutputBin);
        // The report's duplex choice reaches the job, like its bin.
        p->SetDuplex(FPrinterSettings->Duplex);
        p->SetFirstPage(FPrinterSettings->FirstPage);
        p->SetLastPage(FPrinterSettings->LastPage);
        p->SetTitle(ReportTitle);
        p->SetCompression(Options.Contains(Compression));
        p->PrinterBeginDoc();
        docOpen = true;
        run_->CurrentY = -1;
        run_->PageNumber = 0;
        run_->CurrentColumn = FPage->Columns();
      } else {
        docOpen = true;
        if (p->PaperSize() != FPage->PaperSize() && p->PaperSize() != TQRPaperSize::Default)
          FPage->SetPaperSize(p->PaperSize());
        if (p->Orientation() != FPage->Orientation()) FPage->SetOrientation(p->Orientation());
        run_->CurrentColumn = 1;
      }
      if (Exporting && !ExportFilter->Active)
        ExportFilter->Start(rnd(FPage->NativeWidth()), rnd(FPage->NativeLength()), Font());
      run_->FooterHeight = 0;
      for (TControl* c : ControlList()) {
        auto* b = DynamicAs<TQRCustomBand>(c);
        if (!b || b->BandType() != rbPageFooter || !b->Enabled()) continue;
        run_->FooterHeight += b->Size()->NativeHeight();
        for (TQRCustomBand* ch = b->ChildBand(); ch; ch = ch->ChildBand()) run_->FooterHeight += ch->Size()->NativeHeight();
      }
      reportPrintables_.clear();
      for (TControl* c : ControlList()) {
        if (auto* b = DynamicAs<TQRCustomBand>(c)) {
          b->SetParentReport(this);
          TQRBandRun& run = run_->Band(b, b->RunSlot());
          run.Printables.clear();
          b->GetPrintables(run.Printables);
          run.Child = b->ChildBand();
        } else if (auto* pr = DynamicAs<TQRPrintable>(c)) {
          pr->ParentReport = this;
          reportPrintables_.push_back(pr);
        }
      }
      run_->CurrentX = rnd(FPage->NativeLeftMargin());
      FController->ParentReport = this;
      FController->BuildLists();
      prepared = true;
      QRGlobalEnvironment()->Prepare();
      FFunctions->SetDataSets(AllDataSets);
      FFunctions->Prepare();
      PageNumberVariable = FFunctions->GetConstant("PAGENUMBER");
      ColumnNumberVariable = FFunctions->GetConstant("COLUMNNUMBER");
      ReportTitleVariable = FFunctions->GetConstant("REPORTTITLE");
      if (ReportTitleVariable) FFunctions->SetStringValue(ReportTitleVariable, ReportTitle);
      FController->Prepare();
      ForEachPrintable(this, [this](TQRPrintable* p) {
        if (!p->ParentReport) p->ParentReport = this;
        p->BeforePrint();
      });
      beforePrinted = true;
      ExecuteController();
      if (!composite) {
        run_->CurrentX = rnd(FPage->NativeLeftMargin());
        run_->FinalPage = true;
        if (!Cancelled) EndPage();
        if (Exporting) ExportFilter->Finish();
        if (!Cancelled && !deferredPrints_.empty()) {
          deferredTexts_.FinalCaption = std::move(deferred.FinalCaption);
          fillDeferredTexts();
        }
      } else if (endsJob) {
        run_->FinalPage = true;
        EndPage();
      }
      completed = true;
    }
  } catch (const EDatabaseCancelled& e) {
    // Stopped by the run's own Cancel: the run ends cancelled, as by any Cancel, not failed.
    if (!runCancel_->Cancelled()) throw;
    if (stoppedInQuery || !Cancelled) QueryCancelled = e.Message();
    Cancelled = true;
  }
}

// ---------------------------------------------------------------- deferred texts

TQRDeferredPrint::TQRDeferredPrint(TQRCustomLabel* control, int ofsX, int ofsY) {
  TCustomQuillRep* rep = control->ParentReport;
  // Marked while it stands in its report's list for the run.
  if (!rep || !control->Deferring || rep->fillingDeferred_) return;
  auto* canvas = rep->QRPrinter ? dynamic_cast<TMetafileCanvas*>(rep->QRPrinter->Canvas()) : nullptr;
  if (!canvas) return;
  canvas->BeginHole();
  rep->deferredPrints_.push_back({control, ofsX, ofsY, control->Size()->GetValues(), control->PrintCaption(), nullptr});
  report_ = rep;
}

TQRDeferredPrint::~TQRDeferredPrint() {
  if (!report_) return;
  auto* canvas = report_->QRPrinter ? dynamic_cast<TMetafileCanvas*>(report_->QRPrinter->Canvas()) : nullptr;
  if (canvas) report_->deferredPrints_.back().Hole = canvas->EndHole();
}

// Prints every deferred text again, now that the page count is known, into its page's hole, in
// the order they were printed; each control starts from where it stood for that print.
void TCustomQuillRep::fillDeferredTexts() {
  TQRPrinter* p = QRPrinter;
  if (!p || !deferredTexts_.FinalCaption) return;
  const int pages = p->PageCount();
  struct Saved {
    TQRCustomLabel* Control;
    std::vector<double> Size;
    String Caption;
  };
  std::vector<Saved> saved;
  for (TQRCustomLabel* c : deferring_) saved.push_back({c, c->Size()->GetValues(), c->PrintCaption()});
  TValueRollback<bool> filling(fillingDeferred_, true);
  auto restore = ScopeExit([&] {
    for (Saved& s : saved) {
      s.Control->Size()->SetValues(s.Size);
      s.Control->SetPrintCaption(s.Caption);
    }
  });
  bool all = true;
  for (DeferredPrint& d : deferredPrints_) {
    std::unique_ptr<TCanvas> canvas = d.Hole ? d.Hole->NewFillCanvas() : nullptr;
    if (!canvas) {
      all = false;
      continue;
    }
    d.Control->Size()->SetValues(d.Size);
    d.Control->SetPrintCaption(deferredTexts_.FinalCaption(d.Caption, pages));
    TCanvas* pageCanvas = p->SwapCanvas(canvas.get());
    auto back = ScopeExit([&] { p->SwapCanvas(pageCanvas); });
    d.Control->TQRCustomLabel::Print(d.OfsX, d.OfsY);
    all = p->FillHole(d.Hole.get(), canvas.get()) && all;
  }
  deferredFilled_ = all;
}

double TCustomQuillRep::PaperLength() {
  // The paper the printer object took, which is not the report's when the printer refused
  // that size. Its sizes are portrait ones; a custom size was given in the page's own terms.
  const TPrinterSettings* s = QRPrinter ? QRPrinter->PrinterSettings() : nullptr;
  if (!s) return FPage->NativeLength();
  if (s->Orientation() == poPortrait || s->PaperSize() == TQRPaperSize::Custom) return s->PaperLength();
  return s->PaperWidth();
}

int TCustomQuillRep::AvailableSpace() {
  if (Available || run_->CurrentY == -1) return 0;
  if (Exporting && ExportFilter && ExportFilter->UseContinuousPage()) return rnd(PaperLength());
  return rnd(PaperLength() - FPage->NativeBottomMargin() - run_->FooterHeight - run_->CurrentY);
}

void TCustomQuillRep::NewColumn() {
  TValueRollback<bool> opening(run_->OpeningColumn, true);
  if (run_->CurrentColumn >= FPage->Columns()) {
    run_->CurrentColumn = 1;
    run_->CurrentX = rnd(FPage->NativeLeftMargin());
    NewPage();
  } else {
    int64_t columnWidth;
    int columns = FPage->Columns();
    if (TQRCustomBand* detail = BandOfType(rbDetail)) {
      columnWidth = rnd(detail->Size()->NativeWidth());
    } else {
      columnWidth = (int64_t(rnd(FPage->NativeWidth() - (FPage->NativeLeftMargin() + FPage->NativeRightMargin()))) -
                     int64_t(columns - 1) * rnd(FPage->NativeColumnSpace())) /
                    columns;
    }
    run_->CurrentX += int(columnWidth) + rnd(FPage->NativeColumnSpace());
    run_->CurrentY = run_->ColumnTop;
    ++run_->CurrentColumn;
  }
  setVariable(ColumnNumberVariable, run_->CurrentColumn);
  if (!(run_->CurrentColumn == 1 && run_->PageNumber == 1)) {
    PrintBand(BandOfType(rbColumnHeader));
    FController->CheckReprint();
  }
}

void TCustomQuillRep::NewPage() {
  TValueRollback<bool> opening(run_->OpeningColumn, true);
  EndPage();
  if (Exporting && ExportFilter) ExportFilter->NewPage();
  ++run_->PageNumber;
  // A break swallowed after the title belongs to page 1 only.
  if (run_->PageNumber > 1) run_->PageBreakSkip = false;
  setVariable(PageNumberVariable, run_->PageNumber);
  if (PrinterOutput || run_->PageNumber == 1) QRPrinter->PrinterNewPage();
  run_->CurrentY = rnd(FPage->NativeTopMargin());
  if (OnStartPage.Assigned() && !Designing()) OnStartPage(this);
  if (run_->PageNumber > 1 || Options.Contains(FirstPageHeader)) PrintBand(BandOfType(rbPageHeader));
  run_->ColumnTop = run_->CurrentY;
  if (run_->PageNumber == 1)
    if (TQRCustomBand* title = BandOfType(rbTitle)) run_->ColumnTop += rnd(title->Size()->NativeHeight());
}

void TCustomQuillRep::EndPage() {
  if (run_->PageNumber > 0) {
    // The footers stand where the room for the page's bands ended.
    run_->CurrentY = rnd(PaperLength() - FPage->NativeBottomMargin() - run_->FooterHeight);
    run_->CurrentX = rnd(FPage->NativeLeftMargin());
    if (!(run_->FinalPage && !Options.Contains(LastPageFooter))) PrintBand(BandOfType(rbPageFooter));
    for (TQRPrintable* p : reportPrintables_)
      if (p->IsEnabled()) p->Print(0, 0);
    if (PrinterOutput && Frame()->AnyFrame() && QRPrinter && QRPrinter->Canvas()) {
      TQRPrinter* p = QRPrinter;
      TRect r = Rect(p->XPos(FPage->NativeLeftMargin()), p->YPos(FPage->NativeTopMargin()),
                     p->XPos(FPage->NativeWidth() - FPage->NativeRightMargin()),
                     p->YPos(FPage->NativeLength() - FPage->NativeBottomMargin()));
      Frame()->PaintIt(p->Canvas(), r, p->XFactor(), p->YFactor());
    }
    if (OnEndPage.Assigned() && !Designing()) OnEndPage(this);
  }
  if (Exporting && ExportFilter) ExportFilter->EndPage();
}

bool TCustomQuillRep::ForcedPageBreak() {
  if (Available) return false;
  if (run_->PageBreakSkip) {
    run_->PageBreakSkip = false;
    return false;
  }
  do NewColumn();
  while (run_->CurrentColumn != 1);
  return true;
}

bool TCustomQuillRep::ForcedColumnBreak() {
  if (Available) return false;
  if (!run_->ColumnBreakSkipped && run_->CurrentColumn < 2) {
    run_->ColumnBreakSkipped = true;
    return false;
  }
  NewColumn();
  return true;
}

// Moves on to the next column at most once: a band that does not fit a fresh column either
// prints there and continues through its controls, so no blank pages are opened for it.
void TCustomQuillRep::fitBand(TQRCustomBand* band) {
  int needed = rnd(band->LinkedHeight());
  // A header of the page or column being opened that does not fit would open the next one, and
  // that the next: on a page with no room to print, for ever.
  if (!run_->OpeningColumn && band->BandType() != rbPageFooter && needed > AvailableSpace()) {
    double pageRoom = FPage->NativeLength() - (FPage->NativeBottomMargin() + FPage->NativeTopMargin());
    if (needed <= pageRoom) NewColumn();
    // Taller than any page: printed clipped at the top of a fresh column rather than below the
    // foot of a page that already holds other bands.
    else if (run_->PageNumber > 0 && run_->CurrentY != run_->ColumnTop) NewColumn();
  }
  if (run_->PageNumber == 0) NewColumn();
}

void TCustomQuillRep::PrintBand(TQRCustomBand* band) {
  if (!band) return;
  if (band->AlignToBottom) {
    if (band->BandType() == rbSummary && !Options.Contains(LastPageFooter)) run_->FooterHeight = 0;
    int target = rnd(PaperLength() - FPage->NativeBottomMargin() - band->Size()->NativeHeight() - run_->FooterHeight);
    if (target > run_->CurrentY) run_->CurrentY = target;
  }
  bool printIt = band->Enabled();
  if (printIt && band->BeforePrint.Assigned() && !Designing()) band->BeforePrint(band, printIt);
  if (printIt) {
    bool breakable = !isPageBandType(band->BandType()) && run_->PageNumber > 0;
    bool broke = false;
    if (band->ForceNewPage && breakable) broke = ForcedPageBreak();
    else if (band->ForceNewColumn && breakable) broke = ForcedColumnBreak();
    // A swallowed break still needs the fit test; after a real one the band prints where the
    // fresh column starts, as it would after one move for room.
    if (!broke) fitBand(band);
    if (band->NotifyController) band->NotifyController->NotifyClients(0);
    printBandBody(band);
  } else if (!band->Enabled() && band->NotifyController) {
    band->NotifyController->NotifyClients(0);
  }
  if (band->AfterPrint.Assigned() && !Designing()) band->AfterPrint(band, printIt);
  if (TQRChildBand* child = Running() ? run_->Band(band, band->RunSlot()).Child : band->ChildBand()) {
    bool footer = band->BandType() == rbPageFooter;
    if (footer) child->SetBandTypeQuiet(rbPageFooter);
    auto backToChild = ScopeExit([&] {
      if (footer) child->SetBandTypeQuiet(rbChild);
    });
    PrintBand(child);
  }
}

void TCustomQuillRep::printBandBody(TQRCustomBand* band) {
  TQRPrinter* p = QRPrinter;
  TQRBandSize* size = band->Size();
  if (rnd(size->NativeHeight() * QRScreenPixelsPerInch / 254.0) == 0 || !band->Enabled()) return;
  if (PrinterOutput && p && p->Canvas()) {
    TCanvas* c = p->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(band->Color());
    c->FillRect(Rect(p->XPos(run_->CurrentX), p->YPos(run_->CurrentY), p->XPos(run_->CurrentX + size->NativeWidth()),
                     p->YPos(run_->CurrentY + size->NativeHeight())));
  }
  TQRBandRun& run = run_->Band(band, band->RunSlot());
  const bool counting = p && p->CountOnly();
  run.Expansion = 0;
  const TQRBandSize::TLengths savedSize = size->Lengths();
  bool firstPass = true;
  bool allDone;
  do {
    bool freshTop = run_->CurrentY == run_->ColumnTop;
    bool progressed = false;
    allDone = true;
    for (TQRPrintable* pr : run.Printables) {
      if (!pr->IsEnabled()) continue;
      TQRPrintableRun& part = pr->RunPart();
      if (firstPass || !part.Finished) {
        part.Progressed = false;
        if (counting && layoutNeutral(pr)) part.Finished = true;
        else pr->Print(run_->CurrentX, run_->CurrentY);
        progressed = progressed || (!part.Finished && part.Progressed);
      }
      allDone = allDone && part.Finished;
    }
    if (PrinterOutput && p && p->Canvas() && band->Frame()->AnyFrame()) {
      TRect r = Rect(p->XPos(run_->CurrentX), p->YPos(run_->CurrentY), p->XPos(run_->CurrentX + size->NativeWidth()),
                     p->YPos(run_->CurrentY + size->NativeHeight() + run.Expansion + 1.0));
      band->Frame()->PaintIt(p->Canvas(), r, p->XFactor(), p->YFactor());
    }
    if (!allDone && freshTop && run.Expansion == 0 && !progressed) {
      // Nothing grew at the top of a fresh page or column: what stands is printed clipped and
      // counts as finished, so no report opens pages without end.
      for (TQRPrintable* pr : run.Printables) pr->SetFinishedPrinting(true);
      allDone = true;
    }
    if (!allDone) {
      // A band that goes on over many pages (a memo of megabytes) lets window messages through
      // between them, so the preview shows its first pages, and stops when the run is cancelled.
      pumpMessages();
      if (Cancelled || (QRPrinter && QRPrinter->Aborted())) {
        for (TQRPrintable* pr : run.Printables) pr->SetFinishedPrinting(true);
        break;
      }
      NewColumn();
      size->SetLengths(savedSize);
      run.Expansion = 0;
    }
    firstPass = false;
  } while (!allDone);
  run_->CurrentY += rnd(size->NativeHeight() + run.Expansion);
  size->SetLengths(savedSize);
}

bool TCustomQuillRep::PrinterSetup() {
  TQRPrintSetupResult r;
  r.Copies = FPrinterSettings->Copies;
  r.PrinterIndex = FPrinterSettings->PrinterIndex;
  r.Orientation = FPage->Orientation();
  bool finished = QRPrinter && QRPrinter->Status() == mpFinished;
  r.MinPage = finished ? 1 : 0;
  r.MaxPage = finished ? QRPrinter->PageCount() : 9999;
  r.FromPage = finished ? 1 : 0;
  r.ToPage = finished ? r.MaxPage : 0;
  if (QRRunPrintSetup(r)) {
    FPrinterSettings->Copies = r.Copies;
    FPrinterSettings->PrinterIndex = r.PrinterIndex;
    FPage->SetOrientation(r.Orientation);
    if (r.PageNumbers) {
      FPrinterSettings->FirstPage = r.FromPage;
      FPrinterSettings->LastPage = r.ToPage;
    } else {
      FPrinterSettings->FirstPage = 0;
      FPrinterSettings->LastPage = 0;
    }
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- TQuillRep

QM_DEFINE_CLASS(TQuillRep) {
  using R = TQuillRep;
  d.Event("AfterPrint", static_cast<TQRAfterReportEvent R::*>(&R::AfterPrint));
  d.Event("AfterPreview", static_cast<TQRAfterReportEvent R::*>(&R::AfterPreview));
  d.Event("BeforePrint", static_cast<TQRReportBeforePrintEvent R::*>(&R::BeforePrint));
  d.Event("OnEndPage", static_cast<TQRNotifyEvent R::*>(&R::OnEndPage));
  d.Event("OnNeedData", static_cast<TQROnNeedDataEvent R::*>(&R::OnNeedData));
  d.Event("OnPreview", static_cast<TNotifyEvent R::*>(&R::OnPreview));
  d.Event("OnStartPage", static_cast<TQRNotifyEvent R::*>(&R::OnStartPage));
  d.Obj<TQuillRepBands>("Bands", &TQuillRep::Bands, &TQuillRep::SetBands);
  d.Obj<TDataSet>("DataSet", &TQuillRep::DataSet, &TQuillRep::SetDataSet);
  d.Obj<TStrings>("Description", &TQuillRep::Description, &TQuillRep::SetDescription);
  d.Obj<TQREvEnvironment>("Functions", &TQuillRep::Functions, &TQuillRep::SetFunctions);
  d.Set("Options", static_cast<TQuillReportOptions R::*>(&R::Options), QuillReportOptionEnum(),
        TQuillReportOptions{FirstPageHeader, LastPageFooter}.ToInt());
  d.Obj<TQRPage>("Page", &TQuillRep::Page, &TQuillRep::SetPage);
  d.Obj<TQuillRepPrinterSettings>("PrinterSettings", &TQuillRep::PrinterSettings, &TQuillRep::SetPrinterSettings);
  d.Bool("PrintIfEmpty", &TQuillRep::PrintIfEmpty, &TQuillRep::SetPrintIfEmpty, true);
  d.Str("ReportTitle", static_cast<String R::*>(&R::ReportTitle));
  d.Bool("ShowProgress", static_cast<bool R::*>(&R::ShowProgress), true);
  d.Bool("SnapToGrid", static_cast<bool R::*>(&R::SnapToGrid), true);
  d.Enum("Units", &TQuillRep::Units, &TQuillRep::SetUnits, QRUnitEnum());
  d.Int("Zoom", &TQuillRep::Zoom, &TQuillRep::SetZoom, 100);
}

TQuillRep::TQuillRep(TComponent* owner) : TCustomQuillRep(owner) {
  auto* c = new TQRController(this);
  SetController(c);
}

TQRController* TQuillRep::MasterController() const { return DynamicAs<TQRController>(FController); }

TDataSet* TQuillRep::DataSet() const {
  TQRController* c = MasterController();
  return c ? c->DataSet() : nullptr;
}

void TQuillRep::SetDataSet(TDataSet* v) {
  if (TQRController* c = MasterController()) c->SetDataSet(v);
  if (v) v->FreeNotification(this);
}

int TQuillRep::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return 1;
  return ds->RecordCount();
}

int TQuillRep::RecordNumber() const {
  TQRController* c = MasterController();
  return c ? c->RecordNumber : 0;
}

void TQuillRep::SetControllerBands() {
  TQRController* c = MasterController();
  if (!c) return;
  c->SetDetailBand(BandOfType(rbDetail));
  c->SetHeaderBand(BandOfType(rbTitle));
  c->SetFooterBand(BandOfType(rbSummary));
}

void TQuillRep::ExecuteController() {
  SetControllerBands();
  if (TQRController* c = MasterController()) c->OnNeedData = OnNeedData;
  FController->Execute();
}

void TQuillRep::Notification(TComponent* c, TOperation op) {
  TCustomQuillRep::Notification(c, op);
  if (op == opRemove && c == DataSet() && !Destroying())
    if (TQRController* mc = MasterController()) mc->SetDataSet(nullptr);
}

// ---------------------------------------------------------------- the report thread

TQRCreateReportThread::TQRCreateReportThread(TCustomQuillRep* report)
    : Report(report), Printer(report->QRPrinter), alive_(report) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, StackSize);
  pthread_t t;
  int rc = pthread_create(&t, &attr, &TQRCreateReportThread::body, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    report->threadOwnsRun_ = false;
    report->Available = true;
    throw EThread("Cannot start the report thread");
  }
  thread_ = static_cast<unsigned long>(t);
}

TQRCreateReportThread::~TQRCreateReportThread() { WaitFor(); }

void TQRCreateReportThread::WaitFor() {
  if (joined_ || !thread_) return;
  // The run may be waiting for the UI thread (an expression function that asks the user or
  // changes an element): the UI thread serves it while it waits, or neither would go on.
  if (IsMainThread())
    while (!finished_.load())
      if (!CheckSynchronize()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  pthread_join(static_cast<pthread_t>(thread_), nullptr);
  joined_ = true;
}

void* TQRCreateReportThread::body(void* self) {
  auto* t = static_cast<TQRCreateReportThread*>(self);
  TCustomQuillRep* rep = t->Report;
  try {
    rep->CreateReport();
  } catch (...) {
    t->Error = std::current_exception();
    std::lock_guard<std::mutex> lock(rep->threadErrorLock_);
    rep->threadError_ = t->Error;
  }
  // The UI thread hears of it only while the report lives: it may be freed before it would take a
  // message posted from here.
  if (rep->Cancelled || t->Error)
    TThread::Queue([report = t->alive_, printer = reinterpret_cast<intptr_t>(t->Printer)] {
      if (TCustomQuillRep* r = report.Get()) PostMessage(r, CM_QRTHREADDONE, 0, printer);
    });
  t->finished_ = true;
  return nullptr;
}

// ---------------------------------------------------------------- composite report

namespace {
class TQRCompositeWinControl : public TWinControl {
public:
  TQRCompositeWinControl(TQRCompositeReport* composite) : TWinControl(nullptr), Composite(composite) {}
  ~TQRCompositeWinControl() override {
    if (Composite) Composite->WinControl = nullptr;
  }
  void WndProc(TMessage& m) override {
    if (Composite && (m.Msg == CM_QRPRINT || m.Msg == CM_QRPREVIEWCLOSE)) Composite->HandleMessage(m);
    else TWinControl::WndProc(m);
  }
  TQRCompositeReport* Composite;
};
}  // namespace

QM_DEFINE_CLASS(TQRCompositeReport) {
  d.Event("OnAddReports", &TQRCompositeReport::OnAddReports);
  d.Event("OnFinished", &TQRCompositeReport::OnFinished);
  d.Set("Options", &TQRCompositeReport::Options, QuillReportOptionEnum(),
        TQuillReportOptions{FirstPageHeader, LastPageFooter}.ToInt());
  d.Obj<TQRCompositePrinterSettings>("PrinterSettings", &TQRCompositeReport::PrinterSettings,
                                     &TQRCompositeReport::SetPrinterSettings);
  d.Str("ReportTitle", &TQRCompositeReport::ReportTitle);
}

TQRCompositeReport::TQRCompositeReport(TComponent* owner) : TComponent(owner) {
  FPrinterSettings = new TQRCompositePrinterSettings();
  WinControl = new TQRCompositeWinControl(this);
}

TQRCompositeReport::~TQRCompositeReport() {
  if (WinControl) {
    static_cast<TQRCompositeWinControl*>(WinControl)->Composite = nullptr;
    WinControl->Free();
  }
  delete QRPrinter;
  delete FPrinterSettings;
}

void TQRCompositeReport::HandleMessage(TMessage& m) {
  if (m.Msg == CM_QRPRINT) {
    Print();
  } else if (m.Msg == CM_QRPREVIEWCLOSE) {
    if (Busy) {
      if (CurrentReport) CurrentReport->Cancel();
    } else {
      delete QRPrinter;
      QRPrinter = nullptr;
    }
  }
}

void TQRCompositeReport::Print() {
  if (Busy) return;
  TQRPrinter* previous = QRPrinter;
  auto* p = new TQRPrinter();
  QRPrinter = p;
  p->SetDestination(qrdPrinter);
  Reports.clear();
  p->SetPrinterIndex(FPrinterSettings->PrinterIndex);
  if (OnAddReports.Assigned()) OnAddReports(this);
  if (!Reports.empty()) {
    p->SetPrinterIndex(FPrinterSettings->PrinterIndex);
    p->SetPaperSize(FPrinterSettings->PaperSize);
    p->SetOrientation(FPrinterSettings->Orientation);
    p->SetCopies(storedCopies(FPrinterSettings->Copies));
    p->SetOutputBin(FPrinterSettings->OutputBin);
    p->SetDuplex(FPrinterSettings->Duplex);
    p->SetFirstPage(FPrinterSettings->FirstPage);
    p->SetLastPage(FPrinterSettings->LastPage);
    p->PrinterBeginDoc();
    TCustomQuillRep* first = Reports.front();
    first->SetUnits(TQRUnit::Native);
    int y = int(Rnd(first->Page()->NativeLength()));
    // One state for the job: each report continues where the one before it ended.
    TQRRunState job;
    job.CurrentY = y;
    job.PageNumber = 0;
    job.CurrentColumn = 0;
    Busy = true;
    bool cancelled = false;
    try {
      for (size_t i = 0; i < Reports.size(); ++i) {
        TCustomQuillRep* r = Reports[i];
        CurrentReport = r;
        TValueRollback<TQRPrinter*> jobPrinter(r->QRPrinter, p);
        r->CreateReport(&job, i + 1 == Reports.size());
        if (r->Cancelled) {
          cancelled = true;
          break;
        }
        if (OnFinished.Assigned()) OnFinished(r);
      }
    } catch (...) {
      // The job is abandoned whole: the printer run aborted, not busy.
      p->PrinterAbortDoc();
      Busy = false;
      CurrentReport = nullptr;
      QRPrinter = previous;
      delete p;
      throw;
    }
    CurrentReport = nullptr;
    if (!cancelled) p->PrinterEndDoc();
    Busy = false;
  }
  // The run's printer object is not kept.
  QRPrinter = previous;
  delete p;
  if (OnFinished.Assigned()) OnFinished(this);
}
