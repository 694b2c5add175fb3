#include "report/runtime/designreport.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "report/engine/qrprogress.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdloader.h"
#include "report/runtime/qrdutils.h"
#include "report/runtime/reportdialog.h"

std::vector<TDesignQuillReport*>& PreparedReports() {
  static std::vector<TDesignQuillReport*> list;
  return list;
}

// ---------------------------------------------------------------- TLabelSettings

QM_DEFINE_CLASS(TLabelSettings) {
  d.Int("FirstLabel", &TLabelSettings::FirstLabel, 0);
  d.Int("LabelCount", &TLabelSettings::LabelCount, 0);
}

void TLabelSettings::Assign(TPersistent* src) {
  if (auto* s = DynamicAs<TLabelSettings>(src)) {
    FirstLabel = s->FirstLabel;
    LabelCount = s->LabelCount;
    return;
  }
  TPersistent::Assign(src);
}

// ---------------------------------------------------------------- TQREChildBand

QM_DEFINE_CLASS(TQREChildBand) {
  d.Int("PagePrints", &TQREChildBand::PagePrints, 0);
  d.Event("BeforePrint", &TQREChildBand::UserBeforePrint);
}

TQREChildBand::TQREChildBand(TComponent* owner) : TQRChildBand(owner) {
  BeforePrint = [this](TQRCustomBand* sender, bool& printBand) { DoBeforePrint(sender, printBand); };
}

namespace {

double bandHeight(TComponent* c) {
  auto* b = DynamicAs<TQRCustomBand>(c);
  return b ? b->Size()->NativeHeight() : 0;
}

void setBandHeight(TQRCustomBand* b, double native) {
  std::vector<double> v = b->Size()->GetValues();
  v[0] = std::max(0.0, native);
  b->Size()->SetValues(v);
}

double printableLength(TCustomQuillRep* r) {
  TQRPage* p = r->Page();
  return p->NativeLength() - p->NativeTopMargin() - p->NativeBottomMargin();
}

}  // namespace

void TQREChildBand::DoBeforePrint(TQRCustomBand* Sender, bool& PrintBand) {
  TCustomQuillRep* report = ParentReport();
  const int page = report ? report->PageNumber() : 0;
  if (page != LastPrintedPage) {
    PagePrints = 1;
    LastPrintedPage = page;
  } else {
    ++PagePrints;
  }
  if (SameText(Name(), "RowSpace") && ParentBand() && report) {
    auto* er = DynamicAs<TEQuillRep>(report);
    int perColumn = er && er->LabelsPrepared()
                        ? er->LabelsPerColumn()
                        : TEQuillRep::CountLabelsPerColumn(printableLength(report), bandHeight(ParentBand()),
                                                           Size()->NativeHeight());
    int printed = PagePrints;
    if (LastPrintedPage == 1 && er) printed += std::max(0, er->LabelSettings()->FirstLabel - 1);
    PrintBand = printed % perColumn != 0;
  }
  if (UserBeforePrint.Assigned()) UserBeforePrint(this, PrintBand);
}

// ---------------------------------------------------------------- TEQuillRep

QM_DEFINE_CLASS(TEQuillRep) {
  d.Obj<TLabelSettings>("LabelSettings", &TEQuillRep::LabelSettings, &TEQuillRep::SetLabelSettings);
  d.Bool("PrepareAutomatically", &TEQuillRep::PrepareAutomatically, false);
}

TEQuillRep::TEQuillRep(TComponent* owner) : TQuillRep(owner), FLabelSettings(new TLabelSettings()) {}

TEQuillRep::~TEQuillRep() {
  if (labelsPrepared_) TEQuillRep::RemoveLabelHelpers();
  delete FLabelSettings;
}

int TEQuillRep::CountLabelsPerColumn(double printable, double labelHeight, double rowSpaceHeight) {
  const double pitch = labelHeight + rowSpaceHeight;
  if (!(pitch > 0) || !(printable > 0)) return 1;
  // Whole labels only; the tolerance keeps an exact fit from losing a label to rounding.
  double n = std::floor((printable + rowSpaceHeight) / pitch + 1e-6);
  return n < 1 ? 1 : n > 1e6 ? 1000000 : int(n);
}

bool TEQuillRep::PrepareLabels() {
  if (labelsPrepared_) return true;
  labelsPrepared_ = true;
  perColumn_ = 1;
  TComponent* owner = Owner();
  TQRCustomBand* label = nullptr;
  if (owner) {
    label = DynamicAs<TQRCustomBand>(owner->FindComponent("LabelBand"));
    if (!label) label = DynamicAs<TQRCustomBand>(owner->FindComponent("DetailBand"));
  }
  auto* loop = DynamicAs<TQRLoopBand>(label);
  if (loop && SameText(loop->Name(), "LabelBand")) {
    loop->SetPrintCount(FLabelSettings->LabelCount);
    loop->SetMaster(this);
  }
  TQRCustomBand* rowSpace = owner ? DynamicAs<TQRCustomBand>(owner->FindComponent("RowSpace")) : nullptr;
  const double labelH = bandHeight(label), rowH = bandHeight(rowSpace);
  if (label) perColumn_ = CountLabelsPerColumn(printableLength(this), labelH, rowH);
  int skip = FLabelSettings->FirstLabel - 1;
  if (FLabelSettings->FirstLabel >= 2 && label) {
    if (loop) {
      auto* host = new TQRLoopBand(owner);
      host->SetParent(this);
      host->SetMaster(this);
      host->SetPrintCount(1);
      loop->SetMaster(host);
      fillerHost_ = host;
    } else {
      auto* host = new TQRGroup(owner);
      host->SetParent(this);
      host->SetMaster(this);
      fillerHost_ = host;
    }
    fillerHost_->FreeNotification(this);
    setBandHeight(fillerHost_, 0);
    auto newFiller = [&](TQRCustomBand* parentBand) {
      auto* f = new TQREChildBand(owner);
      f->FreeNotification(this);
      f->SetParent(this);
      setBandHeight(f, 0);
      f->SetParentBand(parentBand);
      f->UserBeforePrint = [this, f](TQRCustomBand*, bool& print) {
        if (fillersPrinted_) print = false;
        else if (!fillerBands_.empty() && f == fillerBands_.back()) fillersPrinted_ = true;
      };
      fillerBands_.push_back(f);
      return f;
    };
    TQREChildBand* first = newFiller(fillerHost_);
    while (skip >= perColumn_) {
      first->ForceNewColumn = true;
      TQREChildBand* f = newFiller(fillerBands_.back());
      f->ForceNewColumn = true;
      skip -= perColumn_;
    }
    setBandHeight(fillerBands_.back(), (labelH + rowH) * skip);
  }
  if (PrepareAutomatically) {
    savedBandPlacement_ = BandPlacement;
    SetBandPlacement(true);
    // A preview whose page total only fills in texts records its pages once and fills the
    // total in when its run ends; otherwise the pages are laid out without drawing, counted.
    if (!(previewing_ && deferPageTotal())) {
      TCursorGuard cursor;
      PreparedPageCount = CountPages();
      if (QRPrinter) FreePrinter(QRPrinter);
    }
  }
  return true;
}

namespace {

size_t occurrences(const String& text, const String& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != String::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// The terms of an expression joined by "+" outside quotes and brackets, trimmed; false when the
// expression does not split so (an unclosed quote or bracket).
bool plusTerms(const String& e, std::vector<String>& terms) {
  int depth = 0;
  char quote = 0;
  String term;
  for (char c : e) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) return false;
    } else if (c == '+' && depth == 0) {
      terms.push_back(Trim(term));
      term.clear();
      continue;
    }
    term += c;
  }
  if (quote || depth != 0) return false;
  terms.push_back(Trim(term));
  return true;
}

// How often an expression names PAGECOUNT, when it uses the total only as the text of
// STR(PAGECOUNT) in texts joined by "+" (quoted texts and STR(...) of anything else); -1 when it
// uses it otherwise (arithmetic, a comparison, a condition, a format) or cannot be told.
int pageTotalTextUses(const String& expression) {
  const String e = UpperCase(expression);
  const size_t named = occurrences(e, "PAGECOUNT");
  std::vector<String> terms;
  if (!plusTerms(e, terms)) return -1;
  size_t asText = 0;
  for (const String& t : terms) {
    String compact;
    for (char c : t)
      if (c != ' ' && c != '\t') compact += c;
    if (compact == "STR(PAGECOUNT)") {
      ++asText;
      continue;
    }
    const bool quoted = t.size() >= 2 && (t[0] == '\'' || t[0] == '"') && t.back() == t[0];
    const bool str = compact.rfind("STR(", 0) == 0 && compact.back() == ')';
    // A field or a variable by its name.
    const bool name = !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_') &&
                      std::all_of(t.begin(), t.end(), [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
                      });
    if (!quoted && !str && !name) return -1;
  }
  return asText == named ? int(named) : -1;
}

}  // namespace

// Decides whether this preview may fill its page total in when its run ends, and sets that up:
// every use of PAGECOUNT in the report must be an expression control printing it as text, whose
// print moves nothing but that text. Anything else in the report that names PAGECOUNT (a print
// condition, a variable, a script, a memo's placeholder) keeps the pass that counts.
bool TEQuillRep::deferPageTotal() {
  auto* loader = DynamicAs<TDesignQuillReport>(this) ? static_cast<TDesignQuillReport*>(this)->Loader() : nullptr;
  if (!loader) return false;
  std::vector<TQRCustomLabel*> controls;
  size_t uses = 0;
  bool eligible = true;
  ForEachPrintable(this, [&](TQRPrintable* p) {
    auto* e = DynamicAs<TQRExpr>(p);
    if (!e || !eligible || occurrences(UpperCase(e->Expression()), "PAGECOUNT") == 0) return;
    auto* designed = DynamicAs<TQRDesignExpr>(e);
    const int n = pageTotalTextUses(e->Expression());
    // A control that sizes itself to its text keeps its size from print to print unless it
    // is put back after each (the designer's elements are): its later prints would follow the
    // total's width.
    const bool sized = designed ? designed->ClassType() == TQRDesignExpr::StaticClass() && designed->Degree() == 0
                                : e->ClassType() == TQRExpr::StaticClass() && !e->AutoSize();
    if (n <= 0 || !sized || e->OnPrint.Assigned() || e->AutoStretch() || e->AlignToBand()) {
      eligible = false;
      return;
    }
    uses += size_t(n);
    controls.push_back(e);
  });
  if (!eligible || controls.empty()) return false;
  // Binary is enough to look for the name anywhere else in the report, and much cheaper than the
  // text form: every string is stored whole there, so no use can hide in a split line.
  TMemoryStream saved;
  {
    TValueRollback<TDataFormat> binary(loader->DataFormat, dfBinary);
    loader->SaveComponents(&saved);
  }
  if (occurrences(UpperCase(saved.Bytes()), "PAGECOUNT") != uses) return false;
  PageTotalDeferred = true;
  const String mark = IntToStr(DeferredPageTotal);
  SetDeferredTexts({std::move(controls), [mark](const String& caption, int pages) {
                      return StringReplace(caption, mark, IntToStr(pages), rfReplaceAll);
                    }});
  return true;
}

void TEQuillRep::RemoveLabelHelpers() {
  if (!labelsPrepared_) return;
  labelsPrepared_ = false;
  std::vector<TQREChildBand*> fillers = std::move(fillerBands_);
  fillerBands_.clear();
  for (auto it = fillers.rbegin(); it != fillers.rend(); ++it) (*it)->Free();
  if (TQRCustomBand* host = fillerHost_) {
    fillerHost_ = nullptr;
    if (Owner())
      if (auto* loop = DynamicAs<TQRLoopBand>(Owner()->FindComponent("LabelBand")); loop && loop->Master() == host)
        loop->SetMaster(this);
    host->Free();
  }
  LabelBand = nullptr;
  PreparedPageCount = 0;
  PageTotalDeferred = false;
  SetDeferredTexts({});
  if (PrepareAutomatically) SetBandPlacement(savedBandPlacement_);
}

bool TEQuillRep::PrepareLabelsForPreview() {
  TValueRollback<bool> previewing(previewing_, true);
  return PrepareLabels();
}

void TEQuillRep::runWithLabels(const std::function<void()>& run, bool preview) {
  if (!(preview ? PrepareLabelsForPreview() : PrepareLabels())) return;
  auto removeHelpers = ScopeExit([this] { RemoveLabelHelpers(); });
  run();
}

void TEQuillRep::PrintReport() {
  runWithLabels([this] { Print(); });
}

void TEQuillRep::PreviewReport() {
  if (!PrepareLabelsForPreview()) return;
  try {
    Preview();
  } catch (...) {
    RemoveLabelHelpers();
    throw;
  }
  if (PreviewInUse()) setUpKeptForPreview_ = true;
  else RemoveLabelHelpers();
}

bool TEQuillRep::PreviewInUse() const { return !Available || (QRPrinter && QRPrinter->ShowingPreview()); }

void TEQuillRep::WndProc(TMessage& m) {
  TQuillRep::WndProc(m);
  if (m.Msg == CM_QRPREVIEWCLOSE || m.Msg == CM_QRTHREADDONE) previewEnded();
}

void TEQuillRep::previewEnded() {
  if (PreviewInUse()) return;
  if (setUpKeptForPreview_) {
    setUpKeptForPreview_ = false;
    RemoveLabelHelpers();
  }
  if (std::function<void()> done = std::move(OnPreviewDone)) {
    OnPreviewDone = nullptr;
    done();
  }
}

void TEQuillRep::PreviewReportModal() {
  const auto run = [this] {
    // The modal preview returns when its window closes; the run has ended by then.
    PreviewThreaded(true);
    if (ReportThread) ReportThread->WaitFor();
    // Not shown yet: the caller records it as the run's error.
    if (std::exception_ptr error = TakeThreadError()) std::rethrow_exception(error);
  };
  runWithLabels(run, true);
}

void TEQuillRep::Notification(TComponent* c, TOperation op) {
  TQuillRep::Notification(c, op);
  if (op != opRemove) return;
  // A helper band freed with its owner before the report is forgotten, never freed twice.
  if (c == fillerHost_) fillerHost_ = nullptr;
  if (c == LabelBand) LabelBand = nullptr;
  auto it = std::find(fillerBands_.begin(), fillerBands_.end(), c);
  if (it != fillerBands_.end()) fillerBands_.erase(it);
}

void TEQuillRep::CreateReport(TQRRunState* job, bool endsJob) {
  fillersPrinted_ = false;
  {
    // The total is known once the run has ended: later runs (a print from the preview) take it.
    auto known = ScopeExit([this] {
      if (!std::exchange(PageTotalDeferred, false)) return;
      PreparedPageCount = QRPrinter ? QRPrinter->PageCount() : 0;
    });
    TQuillRep::CreateReport(job, endsJob);
  }
  if (QRPrinter) QRPrinter->OnPrintSetup = [this] { PrintSetup(); };
}

bool TEQuillRep::PrintSetup() {
  TQuillRepPrinterSettings* s = PrinterSettings();
  TQRPrintSetupResult r;
  r.Copies = s->Copies;
  r.PrinterIndex = s->PrinterIndex;
  r.Orientation = Page()->Orientation();
  r.CarryBinAndDuplex = true;
  r.OutputBin = s->OutputBin;
  r.Duplex = s->Duplex;
  if (QRPrinter && QRPrinter->Status() == mpFinished) {
    r.MinPage = 1;
    r.MaxPage = QRPrinter->PageCount();
    r.FromPage = 1;
    r.ToPage = QRPrinter->PageCount();
  }
  if (!QRRunPrintSetup(r)) return false;
  s->Copies = r.Copies;
  s->PrinterIndex = r.PrinterIndex;
  s->OutputBin = r.OutputBin;
  s->Duplex = r.Duplex;
  Page()->SetOrientation(r.Orientation);
  s->FirstPage = r.PageNumbers ? r.FromPage : 0;
  s->LastPage = r.PageNumbers ? r.ToPage : 0;
  return true;
}

// ---------------------------------------------------------------- TDesignQuillReport

QM_DEFINE_CLASS(TDesignQuillReport) {
  d.Obj<TStrings>("Script", &TDesignQuillReport::Script, &TDesignQuillReport::SetScript).Stored = [](const TObject* o) {
    return static_cast<const TDesignQuillReport*>(o)->Script()->Count() > 0;
  };
  d.Str("PrinterName", &TDesignQuillReport::PrinterName, &TDesignQuillReport::SetPrinterName).Stored =
      [](const TObject* o) { return static_cast<const TDesignQuillReport*>(o)->PrinterSettings()->PrinterIndex >= 0; };
  d.Event("BeforeExecuteScript", &TDesignQuillReport::BeforeExecuteScript);
  d.Obj<TBitmap>("DesignBackground", &TDesignQuillReport::DesignBackground, &TDesignQuillReport::SetDesignBackground)
      .Stored = [](const TObject* o) { return !static_cast<const TDesignQuillReport*>(o)->DesignBackground()->Empty(); };
  d.Int("DesignBackgroundDX", &TDesignQuillReport::DesignBackgroundDX, 0);
  d.Int("DesignBackgroundDY", &TDesignQuillReport::DesignBackgroundDY, 0);
  // The ruler belongs to the window that shows the report, not to the report file; it is still
  // read from files that name it.
  d.Obj<TComponent>("RulerPanel", &TDesignQuillReport::RulerPanel, &TDesignQuillReport::RulerPanel).Stored =
      [](const TObject*) { return false; };
}

TDesignQuillReport::TDesignQuillReport(TComponent* owner)
    : TEQuillRep(owner), FScript(new TStringList()), FDesignBackground(new TBitmap()) {
  OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& a) {
    ReportDragOver(s, src, x, y, st, a);
  };
  OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { ReportDragDrop(s, src, x, y); };
}

void TDesignQuillReport::ReportDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  Accept = designband::AcceptsDrop(Source);
}

void TDesignQuillReport::ReportDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (TReportEditorLink* designer = EditorLinkOf(Loader())) designer->DropDatafield(Source, this, X, Y);
}

TDesignQuillReport::~TDesignQuillReport() {
  if (runPrepared_ || LabelsPrepared() || inPreparedList_ || !views_.empty()) TDesignQuillReport::RemoveLabelHelpers();
  delete FScript;
  delete FDesignBackground;
}

void TDesignQuillReport::Notification(TComponent* c, TOperation op) {
  TEQuillRep::Notification(c, op);
  if (op == opRemove && c == extraSummary_) extraSummary_ = nullptr;
}

namespace {

// The run's events are the partner's: the designer's when the report is being designed, the
// print-time loader's otherwise.
template <class E>
E* partnerEventOf(TRuntimeComponentLoader* partner, E TReportFileLoader::*event) {
  auto* l = DynamicAs<TReportFileLoader>(partner);
  return l ? &(l->*event) : nullptr;
}

template <class E, class... A>
void partnerEvent(TRuntimeComponentLoader* partner, E TReportFileLoader::*event, A&&... args) {
  E* e = partnerEventOf(partner, event);
  if (e && e->Assigned()) (*e)(std::forward<A>(args)...);
}

}  // namespace

TReportEditorLink* EditorLinkOf(TRuntimeComponentLoader* Loader) { return dynamic_cast<TReportEditorLink*>(Loader); }

TRuntimeComponentLoader* TDesignQuillReport::Loader() const {
  return FindReportLoader(const_cast<TDesignQuillReport*>(this));
}

void TDesignQuillReport::Paint() {
  TEQuillRep::Paint();
  if (auto* ruler = DynamicAs<TControl>(RulerPanel)) ruler->Invalidate();
  if (!FDesignBackground->Empty()) {
    TCanvas* c = Canvas();
    const double z = Zoom() / 100.0;
    c->StretchDraw(Rect(RoundEven(DesignBackgroundDX * z), RoundEven(DesignBackgroundDY * z),
                        RoundEven((FDesignBackground->Width() + DesignBackgroundDX) * z),
                        RoundEven((FDesignBackground->Height() + DesignBackgroundDY) * z)),
                   FDesignBackground);
    // The picture covers them: ruler, margins, frame and columns again.
    if (Page()->Ruler()) PaintRuler(Units());
    PaintMargins();
    PaintPageFrame();
    PaintColumns();
  }
  paintScriptIndicator();
}

void TDesignQuillReport::paintScriptIndicator() {
  TReportEditorLink* d = EditorLinkOf(Loader());
  if (!d || !d->PaintsScriptIndicator() || !ContainsDatasetReference(FScript, Name())) return;
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(TColor(0xC0C0C0));
  c->Font()->SetSize(12);
  c->TextOut(Width() - c->TextWidth("s") - 3, 1, "s");
}

void TDesignQuillReport::KeyDown(uint16_t& Key, TShiftState Shift) {
  TEQuillRep::KeyDown(Key, Shift);
  if (Key != 0)
    if (TReportEditorLink* link = EditorLinkOf(Loader())) link->ReportKeyDown(Key, Shift);
}

void TDesignQuillReport::PaintComponentFrame(TQRPrintable* Element) {
  TReportEditorLink* d = EditorLinkOf(Loader());
  TColor color = clBlack;
  TPenStyle style = psSolid;
  if (!d || !d->PaintsComponentFrames(color, style) || !Element) return;
  TCanvas* c = Element->Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(color);
  c->Pen()->SetStyle(style);
  c->Rectangle(0, 0, Element->Width(), Element->Height());
}

void TDesignQuillReport::SetDesignBackground(TBitmap* v) {
  FDesignBackground->Assign(v);
  SafeRepaint();
}

String TDesignQuillReport::PrinterName() const {
  try {
    int i = PrinterSettings()->PrinterIndex;
    if (i < 0) return String();
    TStrings* list = Printer()->Printers();
    return i < list->Count() ? (*list)[i] : String();
  } catch (...) {
    return String();
  }
}

void TDesignQuillReport::SetPrinterName(const String& v) { SelectPrinterByName(PrinterSettings(), v); }

void TDesignQuillReport::BandPrinted(TQRCustomBand* Band) {
  if (Band && Band->BandType() == rbSummary) LastPageReached = true;
}

void TDesignQuillReport::BandPrintCondition(TQRCustomBand* Band, bool& PrintBand) {
  BandPrintCondition(Band, DesignBandProps(Band), PrintBand);
}

void TDesignQuillReport::BandPrintCondition(TQRCustomBand* Band, TDesignBandProps* Props, bool& PrintBand) {
  if (!Band) return;
  // A design band's conditions are its own fields; any other band's are read by name.
  TQRDesignGroup* group = Props ? Props->DesignGroup : DynamicAs<TQRDesignGroup>(Band);
  String named;
  if (!Props) GetStringProperty(Band, group ? "PrintExpression" : "Expression", named);
  const String& expr = Props ? Props->PrintCondition : named;
  const bool enabled = Props ? Props->EditorEnabled : !HasProperty(Band, "EditorEnabled") || GetBoolProperty(Band, "EditorEnabled");
  PrintBand = enabled && (expr.empty() || EvaluateToBoolean(expr, this));
  if (PrintBand) {
    if (Band->BandType() == rbPageFooter && GetBoolProperty(Band, "NotOnLastPage") && LastPageReached) {
      PrintBand = false;
      return;
    }
    if (group) {
      TComponent* master = group->Master();
      TWinControl* holder = master == this || !master ? static_cast<TWinControl*>(BandOfType(rbDetail))
                                                      : DynamicAs<TWinControl>(master);
      if (holder)
        for (TControl* c : holder->ControlList())
          if (auto* t = DynamicAs<TQRDesignDBText>(c); t && t->ReprintOnNewGroup) t->ForgetLastValue();
    }
    int start = Props ? Props->StartPageNum : GetOrdProperty(Band, "StartPageNum");
    int end = Props ? Props->EndPageNum : GetOrdProperty(Band, "EndPageNum");
    int step = Props ? Props->PageStep : GetOrdProperty(Band, "PageStep");
    const bool notFirst = Props ? Props->NotOnFirstPage : GetBoolProperty(Band, "NotOnFirstPage");
    if (start != 0 || end != 0 || step > 1 || notFirst) {
      if (start == 0) start = 1;
      if (end == 0) end = 9999999;
      if (step == 0) step = 1;
      if (PageNumber() < start || PageNumber() > end) PrintBand = false;
      else if (PageNumber() == 1 && notFirst) PrintBand = false;
      else PrintBand = (PageNumber() - start) % step == 0;
    }
  }
  // The partner's event stays for the run: found once, not on every band.
  TQRBandBeforePrintEvent* e = runBandEvent_;
  if (!Running() || RunState()->Serial != runLoaderSerial_) {
    e = partnerEventOf(Loader(), &TReportFileLoader::BandBeforePrint);
    if (Running()) {
      runBandEvent_ = e;
      runLoaderSerial_ = RunState()->Serial;
    }
  }
  if (e && e->Assigned()) (*e)(Band, PrintBand);
}

void TDesignQuillReport::DoDBImageBeforePrint(TQRDesignDBImage* Image, TPicture* Picture) {
  partnerEvent(Loader(), &TReportFileLoader::DBImageBeforePrint, Image, Picture);
}

bool TDesignQuillReport::GetQueryParams() {
  TRuntimeComponentLoader* loader = Loader();
  if (!loader) return true;
  TQueryCancelScope cancelOnce;
  // The queries whose parameters the handler or the user changed, in the order noted.
  std::vector<TWeakRef<TDataSet>> reopen;
  auto noteReopen = [&reopen](TDataSet* ds) {
    if (std::none_of(reopen.begin(), reopen.end(), [ds](const TWeakRef<TDataSet>& r) { return r.Get() == ds; }))
      reopen.emplace_back(ds);
  };
  for (int m = 0; m < loader->DatamoduleCount(); ++m) {
    TRuntimeDatamodule* dm = loader->GetDatamodule(m);
    TStrings* prompts = dm->ParamPromptList();
    for (int i = 0; i < prompts->Count(); ++i) {
      const String& line = (*prompts)[i];
      size_t dot = line.find('.');
      if (dot == String::npos) continue;
      auto* ds = DynamicAs<TDataSet>(dm->FindComponent(line.substr(0, dot)));
      TqrbaseQueryInterface* qi = ds ? FindQueryInterface(ds) : nullptr;
      if (!qi) continue;
      try {
        qi->SetParamValue(ds, line.substr(dot + 1), Null());
      } catch (...) {
      }
    }
    std::vector<String> answered;
    for (int c = 0; c < dm->ComponentCount(); ++c) {
      auto* ds = DynamicAs<TDataSet>(dm->Components(c));
      TqrbaseQueryInterface* qi = ds ? FindQueryInterface(ds) : nullptr;
      if (!qi) continue;
      const int n = qi->GetParamCount(ds);
      if (n <= 0) continue;
      std::vector<std::pair<String, String>> before;
      for (int p = 0; p < n; ++p) {
        String name;
        qi->GetParamName(ds, p, name);
        Variant v;
        qi->GetParamValue(ds, name, v);
        before.emplace_back(name, v.IsNull() || v.IsEmpty() ? String() : v.AsString());
      }
      bool cancel = false;
      partnerEvent(loader, &TReportFileLoader::BeforeGetQueryParams, ds, cancel);
      if (cancel) return false;
      for (const auto& [name, old] : before) {
        Variant v;
        qi->GetParamValue(ds, name, v);
        if (v.IsNull() || v.IsEmpty()) continue;
        if (v.AsString() == old) continue;
        answered.push_back(UpperCase(ds->Name() + "." + name));
        noteReopen(ds);
      }
    }
    dm->RemoveInvalidParamPrompts();
    for (int i = 0; i < prompts->Count(); ++i) {
      const String line = (*prompts)[i];
      size_t dot = line.find('.');
      if (dot == String::npos) continue;
      auto* ds = DynamicAs<TDataSet>(dm->FindComponent(line.substr(0, dot)));
      if (!ds) continue;
      if (std::find(answered.begin(), answered.end(), UpperCase(line)) != answered.end()) continue;
      TqrbaseQueryInterface* qi = FindQueryInterface(ds);
      if (!qi) continue;
      const String param = line.substr(dot + 1);
      String value;
      String caption = FillMessageArg(GetRuntimeMessage(loader->RuntimeMessages(), "GetQueryParamCaption"), ds->Name());
      String prompt = FillMessageArg(GetRuntimeMessage(loader->RuntimeMessages(), "GetQueryParamPrompt"), param);
      if (!InputQuery(caption, prompt, value)) return false;
      try {
        qi->SetParamValue(ds, param, Variant(value));
      } catch (...) {
      }
      noteReopen(ds);
    }
  }
  // Read again as a close and an open, with their events; the fields keep what was set on them.
  // A query that fails does not stop the others; the run then stops with the first failure.
  std::exception_ptr failed;
  for (const TWeakRef<TDataSet>& r : reopen) {
    TDataSet* ds = r.Get();
    if (!ds) continue;
    try {
      ds->Reopen();
    } catch (const EDatabaseCancelled&) {
      throw;
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
  // A dataset that still does not open would print an empty report without a word: the run
  // stops with its error (which names the dataset) instead.
  for (int m = 0; m < loader->DatamoduleCount(); ++m) {
    TRuntimeDatamodule* dm = loader->GetDatamodule(m);
    for (int c = 0; c < dm->ComponentCount(); ++c)
      if (auto* ds = DynamicAs<TDataSet>(dm->Components(c)); ds && !ds->Active()) ds->Open();
  }
  std::vector<TDataSet*> fresh;
  for (const TWeakRef<TDataSet>& r : reopen)
    if (TDataSet* ds = r.Get()) fresh.push_back(ds);
  beginViews(loader, fresh);
  return true;
}

// The run reads the books as committed when it starts, whatever changed them since the report
// was loaded (another program, another copy of this one), and every pass of it (the pages
// counted first, the pages made, a dataset read again from its first row, a detail for each
// master row) reads that same state: the report's datasets read through connections of the
// report's own, each holding one view of the books until the run's set-up goes
// (RemoveLabelHelpers). What the datasets already read of that state is kept: a query is not
// run again for nothing, and nothing set on their fields is lost. The program's own lists are
// the program's and are left as they are.
void TDesignQuillReport::beginViews(TRuntimeComponentLoader* loader, const std::vector<TDataSet*>& fresh) {
  endViews();
  std::vector<TDataSet*> others;
  for (int m = 0; m < loader->DatamoduleCount(); ++m) {
    TRuntimeDatamodule* dm = loader->GetDatamodule(m);
    for (int c = 0; c < dm->ComponentCount(); ++c) {
      auto* ds = DynamicAs<TDataSet>(dm->Components(c));
      if (!ds || !ds->Active()) continue;
      auto* dbds = DynamicAs<TDBDataSet>(ds);
      TDatabase* db = dbds ? dbds->Database() : nullptr;
      if (db && db->Reader()) {
        if (std::none_of(views_.begin(), views_.end(), [db](const TWeakRef<TDatabase>& v) { return v.Get() == db; }))
          views_.emplace_back(db);
      } else {
        others.push_back(ds);
      }
    }
  }
  try {
    // Weak: a connection made for the report's datasets alone goes when they close.
    for (size_t i = 0; i < views_.size(); ++i)
      if (TDatabase* db = views_[i].Get()) db->BeginView();
    // A dataset the program made for the report reads again now, unless it just opened.
    for (TDataSet* ds : others)
      if (ds->Active() && ds->State() == dsBrowse && std::find(fresh.begin(), fresh.end(), ds) == fresh.end())
        ds->ReadAgain();
  } catch (...) {
    endViews();
    throw;
  }
}

void TDesignQuillReport::takeProgramDatasets() {
  programDatasets_.clear();
  if (!Screen) return;
  auto take = [this](TComponent* owner) {
    if (!owner || owner == Owner()) return;
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (TComponent* c = owner->Components(i); c->Is<TDataSet>()) programDatasets_.emplace_back(c->Name(), c);
  };
  for (int i = Screen->DataModuleCount() - 1; i >= 0; --i) take(Screen->DataModules(i));
  for (int i = Screen->FormCount() - 1; i >= 0; --i) take(Screen->Forms(i));
}

void TDesignQuillReport::endViews() {
  std::vector<TWeakRef<TDatabase>> views = std::move(views_);
  views_.clear();
  for (const TWeakRef<TDatabase>& db : views)
    if (db) db->EndView();
}

void TDesignQuillReport::ResetReport() {
  FScript->Clear();
  for (TControl* c : ControlList()) {
    for (const char* p : {"ParentBand", "FooterBand", "Linkband", "Master"})
      if (HasProperty(c, p)) SetObjectProperty(c, p, nullptr);
  }
  Page()->SetColumns(1);
  LabelSettings()->FirstLabel = 0;
  ReportTitle.clear();
  Description()->Clear();
  Frame()->SetWidth(1);
  Frame()->SetDrawTop(false);
  Frame()->SetDrawBottom(false);
  Frame()->SetDrawLeft(false);
  Frame()->SetDrawRight(false);
}

void TDesignQuillReport::enableRichTexts(bool on) {
  TComponent* owner = Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (auto* r = DynamicAs<TQRDesignRichtext>(c)) r->SetEnabled(on && r->EditorEnabled);
    else if (auto* d = DynamicAs<TQRDesignDBRichtext>(c)) d->SetEnabled(on && d->EditorEnabled);
  }
}

bool TDesignQuillReport::PrepareLabels() {
  runPrepared_ = false;
  if (!GetQueryParams()) return false;
  if (LabelsPrepared()) return true;
  enableRichTexts(true);
  TComponent* owner = Owner();
  if (owner)
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      auto* c = DynamicAs<TControl>(owner->Components(i));
      if (c && (GetBoolProperty(c, "FixBottomPosition") || GetBoolProperty(c, "StretchHeightWithBand")))
        c->BringToFront();
    }
  takeProgramDatasets();
  PreparedReports().push_back(this);
  inPreparedList_ = true;
  bool go = false;
  try {
    go = TEQuillRep::PrepareLabels();
  } catch (...) {
    TEQuillRep::RemoveLabelHelpers();
    enableRichTexts(false);
    inPreparedList_ = false;
    auto& list = PreparedReports();
    list.erase(std::find(list.begin(), list.end(), this));
    endViews();
    programDatasets_.clear();
    throw;
  }
  if (!go) {
    enableRichTexts(false);
    inPreparedList_ = false;
    auto& list = PreparedReports();
    list.erase(std::find(list.begin(), list.end(), this));
    endViews();
    programDatasets_.clear();
    return false;
  }
  runPrepared_ = true;
  bool hasSummary = false, notOnLast = false;
  if (owner)
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      TComponent* c = owner->Components(i);
      if (auto* lb = DynamicAs<TQRDesignLoopband>(c); lb && SameText(lb->Name(), "LabelBand")) LabelBand = lb;
      if (auto* b = DynamicAs<TQRDesignBand>(c)) {
        if (b->BandType() == rbSummary) hasSummary = true;
        if (b->NotOnLastPage) notOnLast = true;
        if (b->BandType() == rbDetail) LabelBand = b;
      }
      if (HasProperty(c, "PagePrints")) SetOrdProperty(c, "PagePrints", 0);
      if (auto* p = DynamicAs<TQRPrintable>(c)) p->SetFinishedPrinting(true);
    }
  if (!hasSummary && notOnLast) {
    extraSummary_ = new TQRDesignBand(owner);
    extraSummary_->FreeNotification(this);
    extraSummary_->SetParent(this);
    extraSummary_->SetBandType(rbSummary);
    std::vector<double> v = extraSummary_->Size()->GetValues();
    v[0] = 2 * 254.0 / ScreenPixelsPerInch();
    extraSummary_->Size()->SetValues(v);
  }
  installHooks();
  savedTop_ = Page()->TopMargin();
  savedBottom_ = Page()->BottomMargin();
  savedLeft_ = Page()->LeftMargin();
  if (auto* l = DynamicAs<TQRDLoader>(Loader()); l && l->Dialog) {
    // Millimetres are tenths of native units: the engine's own conversion moves the margins.
    const TQRDPrinterSettings* s = l->Dialog->PrinterSettings();
    const double v = s->PrintOffsetVerticalMM * 10, h = s->PrintOffsetHorizontalMM * 10;
    TQRPage* p = Page();
    if (v != 0) {
      p->SetTopMargin(p->NativeToUnits(p->GetUnits(), false, p->NativeTopMargin() + v));
      p->SetBottomMargin(p->NativeToUnits(p->GetUnits(), false, p->NativeBottomMargin() - v));
    }
    if (h != 0) p->SetLeftMargin(p->NativeToUnits(p->GetUnits(), true, p->NativeLeftMargin() + h));
  }
  return true;
}

void TDesignQuillReport::RemoveLabelHelpers() {
  TEQuillRep::RemoveLabelHelpers();
  endViews();
  programDatasets_.clear();
  if (runPrepared_) {
    runPrepared_ = false;
    removeHooks();
    if (TQRDesignBand* extra = extraSummary_) {
      extraSummary_ = nullptr;
      extra->Free();
    }
    Page()->SetTopMargin(savedTop_);
    Page()->SetBottomMargin(savedBottom_);
    Page()->SetLeftMargin(savedLeft_);
    enableRichTexts(false);
  }
  if (inPreparedList_) {
    inPreparedList_ = false;
    auto& list = PreparedReports();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
  }
}

void TDesignQuillReport::installHooks() {
  savedBeforePrint_ = BeforePrint;
  savedAfterPrint_ = AfterPrint;
  savedAfterPreview_ = AfterPreview;
  savedStartPage_ = OnStartPage;
  savedEndPage_ = OnEndPage;
  AfterPrint = [this](TObject* s) { savedAfterPrint_(s); };
  AfterPreview = [this](TObject* s) { savedAfterPreview_(s); };
  OnEndPage = [this](TCustomQuillRep* s) { savedEndPage_(s); };
  OnStartPage = [this](TCustomQuillRep* s) {
    // Elements placed on the report itself are printed by the engine at each page's end.
    savedStartPage_(s);
    updatePageFooters();
  };
  BeforePrint = [this](TCustomQuillRep* s, bool& printReport) {
    savedBeforePrint_(s, printReport);
    if (!printReport) return;
    LastPageReached = false;
    if (TComponent* owner = Owner())
      for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* t = DynamicAs<TQRDesignDBText>(owner->Components(i))) t->ForgetLastValue();
    if (TRuntimeComponentLoader* l = Loader()) {
      TList sources;
      l->GetDataSources(&sources);
      for (int i = 0; i < sources.Count(); ++i)
        if (auto* src = static_cast<TDataSource*>(sources[i]); src && src->DataSet() && AllDataSets &&
                                                               AllDataSets->IndexOf(src->DataSet()) < 0)
          AllDataSets->Add(src->DataSet());
    }
    if (auto* lb = DynamicAs<TQRDesignLoopband>(LabelBand); lb && SameText(lb->Name(), "LabelBand"))
      lb->SetPrintCount(LabelSettings()->LabelCount);
  };
}

void TDesignQuillReport::removeHooks() {
  BeforePrint = savedBeforePrint_;
  AfterPrint = savedAfterPrint_;
  AfterPreview = savedAfterPreview_;
  OnStartPage = savedStartPage_;
  OnEndPage = savedEndPage_;
  savedBeforePrint_ = nullptr;
  savedAfterPrint_ = nullptr;
  savedAfterPreview_ = nullptr;
  savedStartPage_ = nullptr;
  savedEndPage_ = nullptr;
}

void TDesignQuillReport::updatePageFooters() {
  // A footer left out on the first page takes no room there. The heights are summed as if
  // such a footer were disabled, without switching it (the run may be on a worker thread).
  auto counts = [this](TQRCustomBand* b) {
    auto* d = DynamicAs<TQRDesignBand>(b);
    return b->Enabled() && !(d && d->NotOnFirstPage && PageNumber() <= 1);
  };
  for (TControl* c : ControlList()) {
    auto* b = DynamicAs<TQRDesignBand>(c);
    if (!b || b->BandType() != rbPageFooter) continue;
    if (b->NotOnLastPage) Options.Exclude(LastPageFooter);
    else Options.Include(LastPageFooter);
  }
  double footers = 0;
  for (TControl* c : ControlList()) {
    auto* b = DynamicAs<TQRCustomBand>(c);
    if (!b || b->BandType() != rbPageFooter || !counts(b)) continue;
    footers += b->Size()->NativeHeight();
    for (TQRCustomBand* ch = b->ChildBand(); ch; ch = ch->ChildBand()) footers += ch->Size()->NativeHeight();
  }
  RunState()->FooterHeight = footers;
}

// A preview swallows what its run raised: the error is kept and the half-made pages freed.
String TDesignQuillReport::missingMainDataSet() const {
  TRuntimeComponentLoader* l = Loader();
  if (DataSet() || !l || l->MissingMainDataSet.empty()) return String();
  return "its main dataset \"" + l->MissingMainDataSet +
         "\" cannot be found: neither the report's datasets nor the program's have that name. Choose the main "
         "dataset in the Datasets dialog.";
}

void TDesignQuillReport::runPreview(const std::function<void()>& preview) {
  if (String why = missingMainDataSet(); !why.empty()) {
    LastRunError = why;
    return;
  }
  try {
    preview();
  } catch (const std::exception& e) {
    LastRunError = e.what();
    if (QRPrinter) FreePrinter(QRPrinter);
  } catch (...) {
    LastRunError = "unknown error";
    if (QRPrinter) FreePrinter(QRPrinter);
  }
}

String TDesignQuillReport::RunErrorMessage(const String& FileName) const {
  if (LastRunError.empty()) return String();
  const String which = FileName.empty() ? String("An unnamed report") : "The report '" + FileName + "'";
  return which + " could not be run: " + LastRunError;
}

void TDesignQuillReport::DesignPreview(bool ShowBands) {
  const bool saved = BandPlacement;
  runPreview([&] {
    if (ShowBands) SetBandPlacement(true);
    PreviewReport();
    // A run whose query was cancelled made no report and closed its preview: the user hears so,
    // as from a run that failed.
    if (Cancelled && !QueryCancelled.empty()) throw EDatabaseCancelled(QueryCancelled);
  });
  SetBandPlacement(saved);
  TWeakRef<TDesignQuillReport> self(this);  // any window message may free this report
  Application->ProcessMessages();
  if (self) RestoreDesignCaptions();
}

void TDesignQuillReport::DesignPreviewModal() {
  runPreview([&] { PreviewReportModal(); });
  RestoreDesignCaptions();
}

void TDesignQuillReport::DesignPrint(bool ShowBands) {
  {
    auto restorePlacement = ScopeExit([this, saved = BandPlacement] { SetBandPlacement(saved); });
    if (ShowBands) SetBandPlacement(true);
    if (String why = missingMainDataSet(); !why.empty()) throw EDatabaseError("The report cannot be printed: " + why);
    PrintReport();
  }
  RestoreDesignCaptions();
}

void TDesignQuillReport::RestoreDesignCaptions() {
  TComponent* owner = Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (auto* t = DynamicAs<TQRDesignDBText>(c)) {
      TField* f = t->DataSet() ? t->DataSet()->FindField(t->DataField()) : nullptr;
      if (f) t->SetText(f->DisplayLabel());
    } else if (auto* e = DynamicAs<TQRDesignExpr>(c)) {
      e->ShowExpressionAsCaption();
    }
  }
}
