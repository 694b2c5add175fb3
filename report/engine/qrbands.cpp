#include "report/engine/qrbands.h"

#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/forms/dialogs.h"
#include "report/engine/qrcontroller.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrprintable.h"
#include "report/engine/quillrep.h"

const TEnumInfo& QRBandTypeEnum() {
  static const TEnumInfo e{"TQRBandType",
                           {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary", "rbGroupHeader",
                            "rbGroupFooter", "rbSubDetail", "rbColumnHeader", "rbOverlay", "rbChild"}};
  return e;
}

namespace {

const TQRDesignColors kHigh{psSolid, RGB(249, 249, 249), psSolid, RGB(240, 240, 240), RGB(112, 112, 112),
                            psDot,   RGB(128, 128, 255), psDot,   RGB(96, 96, 96)};
const TQRDesignColors kLow{psDot,  RGB(192, 192, 192), psSolid, RGB(192, 192, 192), RGB(192, 192, 192),
                           psDash, RGB(128, 128, 128), psSolid, RGB(128, 128, 128)};
// The screen is a true-colour display unless told otherwise.
std::atomic<bool> gLowColor{false};

void circular(TComponent* c) {
  if (c->Designing()) ShowMessage(QRMessage(SqrCircularLinking));
}

}  // namespace

const TQRDesignColors& QRDesignColors() { return gLowColor ? kLow : kHigh; }
void SetQRLowColorScheme(bool low) { gLowColor = low; }

String QRUniqueName(TComponent* owner, std::string_view base) {
  String b;
  for (char ch : base)
    if (ch != ' ') b += ch;
  while (!b.empty() && b.back() >= '0' && b.back() <= '9') b.pop_back();
  if (b.empty()) b = "Band";
  for (int n = 1;; ++n) {
    String name = b + IntToStr(n);
    if (!owner || !owner->FindComponent(name)) return name;
  }
}

// ---------------------------------------------------------------- TQRBasePanel

QM_DEFINE_CLASS(TQRBasePanel) {
  d.Obj<TQRFrame>("Frame", &TQRBasePanel::Frame, &TQRBasePanel::SetFrame);
}

TQRBasePanel::TQRBasePanel(TComponent* owner) : TCustomPanel(owner) {
  SetBevelOuter(bvNone);
  FFrame = new TQRFrame();
  FFrame->ParentControl = [this] { SafeRepaint(); };
}

TQRBasePanel::~TQRBasePanel() { delete FFrame; }

void TQRBasePanel::SafeRepaint() {
  if (IsMainThread() && !Destroying()) Invalidate();
}

void TQRBasePanel::SetFrame(TQRFrame* f) {
  if (f && f != FFrame) FFrame->Assign(f);
  SafeRepaint();
}

void TQRBasePanel::SetZoom(int value) {
  if (value == 0) return;
  FZoom = value;
  for (TControl* c : ControlList()) {
    if (auto* p = DynamicAs<TQRPrintable>(c)) p->SetZoom(value);
    else if (auto* panel = DynamicAs<TQRBasePanel>(c)) panel->SetZoom(value);
  }
}

void TQRBasePanel::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Enabled() ? Color() : RGB(192, 192, 192));
  c->FillRect(ClientRect());
}

void TQRBasePanel::PaintRuler(TQRUnit units) { DrawRuler(Canvas(), units, false); }

void TQRBasePanel::DrawRuler(TCanvas* c, TQRUnit units, bool withNumbers) {
  if (units == TQRUnit::Pixels || units == TQRUnit::Native) return;
  const TQRDesignColors& col = QRDesignColors();
  c->Font()->SetName("Small Fonts");
  c->Font()->SetSize(6);
  c->Font()->SetColor(col.RulerFontColor);
  c->Brush()->SetStyle(bsClear);
  const double ppi = QRScreenPixelsPerInch;
  const int w = Width(), h = Height();
  auto pen = [&](TPenStyle s, TColor color) {
    c->Pen()->SetStyle(s);
    c->Pen()->SetColor(color);
    c->Pen()->SetWidth(1);
  };
  auto vline = [&](int x) { c->MoveTo(x, 0); c->LineTo(x, h); };
  auto hline = [&](int y) { c->MoveTo(0, y); c->LineTo(w, y); };
  if (units == TQRUnit::Inches || units == TQRUnit::MM) {
    bool inches = units == TQRUnit::Inches;
    double step = inches ? ppi / 4 * FZoom / 100 : ppi / 5.08 * FZoom / 100;
    int stepsX = int(Rnd(inches ? w / ppi / FZoom * 400 : w * (1 / ppi * 5.08) / FZoom * 100));
    int stepsY = int(Rnd(inches ? h / ppi / FZoom * 400 : h * (1 / ppi * 5.08) / FZoom * 100));
    int minorZoom = inches ? 49 : 59;
    auto major = [&](int i) { return inches ? i % 4 == 0 : i % 2 == 0; };
    for (int pass = 0; pass < 2; ++pass) {
      int steps = pass == 0 ? stepsX : stepsY;
      for (int i = 1; i <= steps; ++i) {
        int pos = int(Rnd(i * step));
        if (major(i)) {
          pen(col.RulerMajorStyle, col.RulerMajorColor);
          pass == 0 ? vline(pos) : hline(pos);
          if (withNumbers && (inches || FZoom > minorZoom)) {
            String n = IntToStr(inches ? i / 4 : i / 2);
            pass == 0 ? c->TextOut(pos + 2, 2, n) : c->TextOut(2, pos + 2, n);
          }
        } else if (FZoom > minorZoom) {
          pen(col.RulerMinorStyle, col.RulerMinorColor);
          pass == 0 ? vline(pos) : hline(pos);
        }
      }
    }
  } else {  // Characters: the zoom does not apply
    double size = RulerCharSize > 0 ? RulerCharSize : 12;
    double cw = 80 / size / 2.54, lh = 145.3 / size / 2.54;
    pen(psDot, col.RulerMinorColor);
    int across = int(Rnd(w / ppi * 25.4 / cw / 10));
    for (int i = 1; i <= across; ++i) {
      int x = int(Rnd(cw * i * ppi / 2.54));
      vline(x);
      if (withNumbers) c->TextOut(x + 2, 2, IntToStr(i * 10));
    }
    int down = int(Rnd(h / ppi * 25.4 / lh));
    for (int i = 1; i <= down; ++i) {
      int y = int(Rnd(lh * i * ppi / 25.4));
      hline(y);
      if (withNumbers) c->TextOut(2, y + 2, IntToStr(i));
    }
  }
  c->Pen()->SetStyle(psSolid);
}

// ---------------------------------------------------------------- TQRCustomBand

QM_DEFINE_CLASS(TQRCustomBand) {
  d.Event("AfterPrint", &TQRCustomBand::AfterPrint);
  d.Bool("AlignToBottom", &TQRCustomBand::AlignToBottom, false);
  d.Event("BeforePrint", &TQRCustomBand::BeforePrint);
  d.Bool("ForceNewColumn", &TQRCustomBand::ForceNewColumn, false);
  d.Bool("ForceNewPage", &TQRCustomBand::ForceNewPage, false);
  d.Bool("HasChild", &TQRCustomBand::HasChild, &TQRCustomBand::SetHasChild, false);
  d.Obj<TQRCustomBand>("LinkBand", &TQRCustomBand::LinkBand, &TQRCustomBand::SetLinkBand);
  d.Obj<TQRBandSize>("Size", &TQRCustomBand::Size, &TQRCustomBand::SetSize);
}

TQRCustomBand::TQRCustomBand(TComponent* owner) : TQRBasePanel(owner) {
  FSize = new TQRBandSize(this);
  SetColor(clWhite);
  TQRBasePanel::SetBounds(Left(), Top(), Width(), 40);
  // The size decides the height once the band is on a report: a new band keeps its 40 pixels
  // (at 100 % and 96 pixels per inch) whatever the report's units. Not a size read from a file.
  FSize->SetValues({FSize->UnitsToNative(TQRUnit::Pixels, false, 40), FSize->NativeWidth()});
  FSize->ValuesRead = false;
}

TQRCustomBand::~TQRCustomBand() { delete FSize; }

void TQRCustomBand::BeforeDestruction() {
  if (FParentReport) FParentReport->RemoveBand(this);
  FParentReport = nullptr;
  TQRBasePanel::BeforeDestruction();
}

void TQRCustomBand::GetBandCaption(String& caption) { caption = QRBandCaption(FBandType); }
void TQRCustomBand::GetBandName(String& name) { name = QRBandName(FBandType); }

void TQRCustomBand::SetParentReport(TCustomQuillRep* value) { FParentReport = value; }

void TQRCustomBand::RearrangeReport() {
  if (FParentReport && !Loading()) {
    FParentReport->RebuildBandList();
    FParentReport->ArrangeBands();
  }
}

void TQRCustomBand::AttachGroupBand(TQRCustomBand* band, TQRBandType type) {
  if (band) {
    if (band->BandType() != type) band->SetBandType(type);
  }
  RearrangeReport();
}

void TQRCustomBand::SetBandType(TQRBandType v) {
  FBandType = v;
  RearrangeReport();
  SafeRepaint();
}

TQRChildBand* TQRCustomBand::ChildBand() const {
  TWinControl* p = Parent();
  if (!p) return nullptr;
  for (TControl* c : p->ControlList())
    if (auto* ch = DynamicAs<TQRChildBand>(c))
      if (ch->ParentBand() == this && !ch->Destroying()) return ch;
  return nullptr;
}

bool TQRCustomBand::HasChild() const { return ChildBand() != nullptr; }

void TQRCustomBand::SetHasChild(bool v) {
  TQRChildBand* child = ChildBand();
  if (v && !child) {
    if (Loading()) return;  // the stream brings the child band itself
    auto* ch = new TQRChildBand(Owner());
    if (Designing() && Owner()) ch->SetName(QRUniqueName(Owner(), "ChildBand"));
    ch->SetParent(Parent());
    ch->SetParentBand(this);
  } else if (!v && child) {
    if (TQRChildBand* grand = child->ChildBand()) grand->SetParentBand(this);
    child->Free();
  }
}

void TQRCustomBand::SetLinkBand(TQRCustomBand* v) {
  for (TQRCustomBand* b = v; b; b = b->FLinkBand)
    if (b == this) {
      circular(this);
      return;
    }
  FLinkBand = v;
}

double TQRCustomBand::LinkedHeight() const {
  double h = FSize->NativeHeight();
  int guard = 0;  // chains are refused when circular; the bound keeps a bad stream harmless
  for (TQRCustomBand* b = FLinkBand; b && b != this && guard < 1000; b = b->FLinkBand, ++guard)
    h += b->FSize->NativeHeight();
  return h;
}

void TQRCustomBand::SetSize(TQRBandSize* s) {
  if (!s || s == FSize) return;
  FSize->SetValues(s->GetValues());
  FSize->UpdateControl();
}

double TQRCustomBand::Expansion() const {
  const TQRBandRun* run = FParentReport ? FParentReport->RunState()->FindBand(this, runSlot_) : nullptr;
  return run ? run->Expansion : 0;
}

bool TQRCustomBand::CanExpand(double amount) {
  if (!FParentReport) return false;
  return Rnd(FSize->NativeHeight() + Expansion() + amount) <= FParentReport->AvailableSpace();
}

bool TQRCustomBand::ExpandBand(double amount, double& newTop, bool& hasExpanded) {
  if (!CanExpand(amount)) return false;
  double& expansion = FParentReport->RunState()->Band(this, runSlot_).Expansion;
  if (!hasExpanded && amount < expansion) {
    newTop = expansion;
    hasExpanded = true;
    return true;
  }
  expansion += amount;
  newTop = expansion;
  hasExpanded = true;
  return false;
}

void TQRCustomBand::GetPrintables(std::vector<TQRPrintable*>& list) const {
  for (TControl* c : ControlList())
    if (auto* p = DynamicAs<TQRPrintable>(c)) list.push_back(p);
}

void TQRCustomBand::SetBandPixelSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

void TQRCustomBand::SetBounds(int l, int t, int w, int h) {
  if (Loading()) {
    // The stream sets one bound at a time, the others arriving as they stand; the size
    // object's updates while reading are not the stream's.
    if (!FSize->Updating && h != Height()) LoadedHeight = h;
    return;
  }
  if (!FParentReport || !IsMainThread()) {
    TQRBasePanel::SetBounds(l, t, w, h);
    return;
  }
  if (FSize->Updating || Arranging) {
    TQRBasePanel::SetBounds(l, t, w, h);
    if (FSize->Updating) {
      if (!Arranging) FParentReport->ArrangeBands();
      for (TControl* c : ControlList())
        if (auto* p = DynamicAs<TQRPrintable>(c))
          if (p->AlignToBand()) p->ReportNotify(this, 2);
    }
    return;
  }
  // The user moved or sized the band.
  {
    FSize->SaveUnits();
    auto restoreUnits = ScopeExit([this] { FSize->RestoreUnits(); });
    if (h != Height()) FSize->SetHeight(h);
    if (l != Left() || t != Top()) {
      TQRBasePanel::SetBounds(l, t, Width(), Height());
      FParentReport->ArrangeBands();
    }
  }
  FParentReport->PageSnapshot.reset();
}

void TQRCustomBand::Loaded() {
  int streamHeight = LoadedHeight ? LoadedHeight : Height();
  LoadedHeight = 0;
  TQRBasePanel::Loaded();
  FSize->UpdateControl();
  // Stored without a size (older files): the stream's pixel height is the size.
  if (!FSize->ValuesRead && streamHeight != Height()) SetHeight(streamHeight);
}

void TQRCustomBand::SetEnabled(bool v) {
  TQRBasePanel::SetEnabled(v);
  SafeRepaint();
}

void TQRCustomBand::SetParent(TWinControl* p) {
  if (auto* b = DynamicAs<TQRCustomBand>(p)) p = b->Parent();  // bands do not nest
  TCustomQuillRep* old = DynamicAs<TCustomQuillRep>(Parent());
  TQRBasePanel::SetParent(p);
  auto* rep = DynamicAs<TCustomQuillRep>(p);
  if (old && old != rep) {
    old->RemoveBand(this);
    SetParentReport(nullptr);
  }
  if (rep) {
    SetParentReport(rep);
    FSize->ParentReport = rep;
    rep->AddBand(this);
    SetZoom(rep->Zoom());
  }
}

void TQRCustomBand::SetZoom(int value) {
  if (value == 0) return;
  TQRBasePanel::SetZoom(value);
  FSize->SetZoom(value);
  if (IsMainThread()) FSize->UpdateControl();
}

void TQRCustomBand::PaintRuler(TQRUnit units) {
  if (FParentReport) RulerCharSize = std::abs(FParentReport->Font()->Size());
  DrawRuler(Canvas(), units, false);
}

void TQRCustomBand::Paint() {
  TQRBasePanel::Paint();
  TCanvas* c = Canvas();
  if (FParentReport && FParentReport->Page()->Ruler()) PaintRuler(FParentReport->Units());
  const TQRDesignColors& col = QRDesignColors();
  c->Pen()->SetStyle(col.BandBorderStyle);
  c->Pen()->SetColor(col.BandBorderColor);
  c->Pen()->SetWidth(1);
  int w = Width() - 1, h = Height() - 1;
  c->Polyline({Point(0, 0), Point(w, 0), Point(w, h), Point(0, h), Point(0, 0)});
  double f = QRScreenPixelsPerInch / 254.0;
  TRect r = ClientRect();
  r.Right -= 1;
  r.Bottom -= 1;
  FFrame->PaintIt(c, r, f, f);
  String caption;
  GetBandCaption(caption);
  c->Font()->SetName("Small Fonts");
  c->Font()->SetSize(6);
  c->Font()->SetColor(col.RulerFontColor);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(2, Height() - c->TextHeight("W") - 4, caption);
}

// ---------------------------------------------------------------- TQRBand

QM_DEFINE_CLASS(TQRBand) {
  d.Enum("BandType", &TQRBand::BandType, &TQRBand::SetBandType, QRBandTypeEnum());
}

// ---------------------------------------------------------------- TQRChildBand

QM_DEFINE_CLASS(TQRChildBand) {
  d.Obj<TQRCustomBand>("ParentBand", &TQRChildBand::ParentBand, &TQRChildBand::SetParentBand);
}

TQRChildBand::TQRChildBand(TComponent* owner) : TQRCustomBand(owner) { FBandType = rbChild; }

void TQRChildBand::SetParentBand(TQRCustomBand* v) {
  for (TQRCustomBand* b = v; b;) {
    if (b == this) {
      circular(this);
      return;
    }
    auto* ch = DynamicAs<TQRChildBand>(b);
    b = ch ? ch->FParentBand : nullptr;
  }
  FParentBand = v;
  if (FParentReport && !FParentReport->Destroying() && !Loading()) {
    FParentReport->RebuildBandList();
    FParentReport->ArrangeBands();
  }
}

// ---------------------------------------------------------------- TQRControllerBand

QM_DEFINE_CLASS(TQRControllerBand) {
  d.Obj<TComponent>("Master", &TQRControllerBand::Master, &TQRControllerBand::SetMaster);
}

TQRControllerBand::TQRControllerBand(TComponent* owner) : TQRCustomBand(owner) {
  FBandType = rbSubDetail;
  TQRControllerBand::CreateController();
}

TQRControllerBand::~TQRControllerBand() {
  if (FController) FController->Free();
}

void TQRControllerBand::CreateController() {
  auto* c = new TQRController(this);
  c->DetailBand = this;
  if (FController) FController->Free();
  FController = c;
  FController->MasterObject = this;
}

// A new controller takes over the master and report of the one it replaces.
void TQRControllerBand::ReplaceController(TQRCustomController* c) {
  c->MasterObject = this;
  if (FController) {
    c->SetMaster(FController->Master());
    c->ParentReport = FController->ParentReport;
    FController->Free();
  }
  FController = c;
}

bool TQRControllerBand::PrintBefore() const { return FController->PrintBefore(); }

void TQRControllerBand::SetPrintBefore(bool v) {
  if (v == FController->PrintBefore()) return;
  FController->SetPrintBefore(v);
  RearrangeReport();
}

void TQRControllerBand::SetMaster(TComponent* value) {
  if (value == this) return;
  for (TComponent* m = value; m;) {
    if (m == this) {
      circular(this);
      return;
    }
    auto* cb = DynamicAs<TQRControllerBand>(m);
    m = cb ? cb->FMaster : nullptr;
  }
  FMaster = value;
  FController->SetMaster(value);
  RearrangeReport();
}

void TQRControllerBand::RegisterBandVariable() {
  if (!FParentReport || Name().empty()) return;
  String expr;
  GetBandVariable(expr);
  if (expr.empty()) return;
  FParentReport->Functions()->AddFunction(Name(), expr);
  VariableRegistered = true;
}

void TQRControllerBand::UnregisterBandVariable() {
  if (FParentReport && VariableRegistered && !Name().empty()) FParentReport->Functions()->DeleteFunction(Name());
  VariableRegistered = false;
}

void TQRControllerBand::SetName(const String& name) {
  UnregisterBandVariable();
  TQRCustomBand::SetName(name);
  RegisterBandVariable();
}

void TQRControllerBand::SetParent(TWinControl* p) {
  TQRCustomBand::SetParent(p);
  if (auto* rep = DynamicAs<TCustomQuillRep>(Parent()))
    if (!FMaster && !Loading()) SetMaster(rep);
}

void TQRControllerBand::SetParentReport(TCustomQuillRep* value) {
  if (value != FParentReport) UnregisterBandVariable();
  TQRCustomBand::SetParentReport(value);
  FController->ParentReport = value;
  if (value && !VariableRegistered) RegisterBandVariable();
}

// ---------------------------------------------------------------- sub-detail

QM_DEFINE_CLASS(TQRSubDetailGroupBands) {
  d.Bool("HasHeader", &TQRSubDetailGroupBands::HasHeader, &TQRSubDetailGroupBands::SetHasHeader, false);
  d.Bool("HasFooter", &TQRSubDetailGroupBands::HasFooter, &TQRSubDetailGroupBands::SetHasFooter, false);
}

bool TQRSubDetailGroupBands::HasHeader() const { return Owner && Owner->HeaderBand(); }
bool TQRSubDetailGroupBands::HasFooter() const { return Owner && Owner->FooterBand(); }

void TQRSubDetailGroupBands::SetHasHeader(bool v) {
  if (!Owner || Owner->Loading() || v == HasHeader()) return;
  if (v) {
    if (Owner->ParentReport()) Owner->SetHeaderBand(TCustomQuillRep::CreateBand(Owner->ParentReport(), rbGroupHeader));
  } else {
    TQRCustomBand* b = Owner->HeaderBand();
    Owner->SetHeaderBand(nullptr);
    b->Free();
  }
}

void TQRSubDetailGroupBands::SetHasFooter(bool v) {
  if (!Owner || Owner->Loading() || v == HasFooter()) return;
  if (v) {
    if (Owner->ParentReport()) Owner->SetFooterBand(TCustomQuillRep::CreateBand(Owner->ParentReport(), rbGroupFooter));
  } else {
    TQRCustomBand* b = Owner->FooterBand();
    Owner->SetFooterBand(nullptr);
    b->Free();
  }
}

void TQRSubDetailGroupBands::Assign(TPersistent* src) {
  auto* s = DynamicAs<TQRSubDetailGroupBands>(src);
  if (!s) return TPersistent::Assign(src);
  SetHasHeader(s->HasHeader());
  SetHasFooter(s->HasFooter());
}

QM_DEFINE_CLASS(TQRSubDetail) {
  d.Obj<TQRSubDetailGroupBands>("Bands", &TQRSubDetail::Bands, &TQRSubDetail::SetBands);
  d.Obj<TDataSet>("DataSet", &TQRSubDetail::DataSet, &TQRSubDetail::SetDataSet);
  d.Obj<TQRCustomBand>("FooterBand", &TQRSubDetail::FooterBand, &TQRSubDetail::SetFooterBand);
  d.Obj<TQRCustomBand>("HeaderBand", &TQRSubDetail::HeaderBand, &TQRSubDetail::SetHeaderBand);
  TPropInfo& need = d.Info().Props.emplace_back();
  need.Name = "OnNeedData";
  need.Kind = tkMethod;
  need.GetMethod = [](const TObject* o) { return const_cast<TQRSubDetail*>(static_cast<const TQRSubDetail*>(o))->OnNeedData().Method(); };
  need.SetMethod = [](TObject* o, const TMethod& m) { return static_cast<TQRSubDetail*>(o)->OnNeedData().SetMethod(m); };
  d.Bool("PrintBefore", &TQRSubDetail::PrintBefore, &TQRSubDetail::SetPrintBefore, false);
  d.Bool("PrintIfEmpty", &TQRSubDetail::PrintIfEmpty, &TQRSubDetail::SetPrintIfEmpty, true);
}

TQRSubDetail::TQRSubDetail(TComponent* owner) : TQRControllerBand(owner) {
  FBandType = rbSubDetail;
  FBands = new TQRSubDetailGroupBands(this);
}

TQRSubDetail::~TQRSubDetail() { delete FBands; }

TQRController* TQRSubDetail::DataController() const { return static_cast<TQRController*>(FController); }
TDataSet* TQRSubDetail::DataSet() const { return DataController()->DataSet(); }
void TQRSubDetail::SetDataSet(TDataSet* v) { DataController()->SetDataSet(v); }
TQRCustomBand* TQRSubDetail::HeaderBand() const { return DataController()->HeaderBand; }
TQRCustomBand* TQRSubDetail::FooterBand() const { return DataController()->FooterBand; }
bool TQRSubDetail::PrintIfEmpty() const { return FController->PrintIfEmpty; }
void TQRSubDetail::SetPrintIfEmpty(bool v) { FController->PrintIfEmpty = v; }
TQROnNeedDataEvent& TQRSubDetail::OnNeedData() { return DataController()->OnNeedData; }

void TQRSubDetail::SetHeaderBand(TQRCustomBand* v) {
  DataController()->SetHeaderBand(v);
  AttachGroupBand(v, rbGroupHeader);
}

void TQRSubDetail::SetFooterBand(TQRCustomBand* v) {
  DataController()->SetFooterBand(v);
  AttachGroupBand(v, rbGroupFooter);
}

void TQRSubDetail::AddToReport() {}

// ---------------------------------------------------------------- loop and strings bands

QM_DEFINE_CLASS(TQRLoopBand) {
  d.Int("PrintCount", &TQRLoopBand::PrintCount, &TQRLoopBand::SetPrintCount, 1);
  d.Bool("PrintBefore", &TQRLoopBand::PrintBefore, &TQRLoopBand::SetPrintBefore, false);
}

TQRLoopBand::TQRLoopBand(TComponent* owner) : TQRControllerBand(owner) { TQRLoopBand::CreateController(); }

void TQRLoopBand::CreateController() {
  auto* c = new TQRLoopController(this);
  c->Band = this;
  ReplaceController(c);
}

// The name text has a blank; QRUniqueName drops it before a component is named.
void TQRLoopBand::GetBandCaption(String& caption) { caption = QRMessage(SqrLoopBandName); }
void TQRLoopBand::GetBandName(String& name) { name = QRMessage(SqrLoopBandCaption); }
void TQRLoopBand::GetBandVariable(String& expression) { expression = "0"; }
TQRLoopController* TQRLoopBand::LoopController() const { return static_cast<TQRLoopController*>(FController); }
int TQRLoopBand::PrintCount() const { return LoopController()->PrintCount; }
void TQRLoopBand::SetPrintCount(int v) { LoopController()->PrintCount = v; }

QM_DEFINE_CLASS(TQRStringsBand) {
  d.Obj<TStrings>("Items", &TQRStringsBand::Items, &TQRStringsBand::SetItems);
  d.Bool("PrintBefore", &TQRStringsBand::PrintBefore, &TQRStringsBand::SetPrintBefore, false);
}

TQRStringsBand::TQRStringsBand(TComponent* owner) : TQRControllerBand(owner) { TQRStringsBand::CreateController(); }

void TQRStringsBand::CreateController() {
  auto* c = new TQRStringsController(this);
  c->Band = this;
  ReplaceController(c);
}

void TQRStringsBand::GetBandCaption(String& caption) { caption = QRMessage(SqrStringsBandName); }
void TQRStringsBand::GetBandName(String& name) { name = QRMessage(SqrStringsBandCaption); }
void TQRStringsBand::GetBandVariable(String& expression) { expression = "''"; }
TQRStringsController* TQRStringsBand::StringsController() const {
  return static_cast<TQRStringsController*>(FController);
}
TStrings* TQRStringsBand::Items() const { return StringsController()->Items; }
void TQRStringsBand::SetItems(TStrings* v) { StringsController()->Items->Assign(v); }

// ---------------------------------------------------------------- TQRGroup

QM_DEFINE_CLASS(TQRGroup) {
  d.Str("Expression", &TQRGroup::Expression, &TQRGroup::SetExpression);
  d.Obj<TQRCustomBand>("FooterBand", &TQRGroup::FooterBand, &TQRGroup::SetFooterBand);
  d.Obj<TComponent>("Master", &TQRGroup::Master, &TQRGroup::SetMaster);
  d.Bool("ReprintOnNewPage", &TQRGroup::ReprintOnNewPage, false);
}

TQRGroup::TQRGroup(TComponent* owner) : TQRCustomBand(owner) {
  FBandType = rbGroupHeader;
  Evaluator = new TQREvaluator();
}

TQRGroup::~TQRGroup() { delete Evaluator; }

void TQRGroup::SetFooterBand(TQRCustomBand* v) {
  FFooterBand = v;
  AttachGroupBand(v, rbGroupFooter);
}

void TQRGroup::SetMaster(TComponent* v) {
  // Only the report or a controller band leads a group; nil is no master either.
  if (!v || (!v->Is<TQRControllerBand>() && !v->Is<TCustomQuillRep>())) return;
  FMaster = v;
  RearrangeReport();
}

void TQRGroup::Prepare(TList* dataSets, TQREvEnvironment* env) {
  Evaluator->SetDataSets(dataSets);
  Evaluator->Environment = env;
  Evaluator->Prepare(FExpression);
  groupRun() = TQRGroupRun();
}

TQRGroupRun& TQRGroup::groupRun() const {
  TCustomQuillRep* rep = ParentReport();
  return rep ? rep->RunState()->Group(this, groupSlot_) : ownRun_;
}

void TQRGroup::Unprepare() {
  if (Evaluator->Prepared()) Evaluator->Unprepare();
}

namespace {
bool sameValue(const TQREvResult& a, const TQREvResult& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case resInt: return a.IntResult == b.IntResult;
    case resDouble: return a.DblResult == b.DblResult;
    case resString: return a.StrResult == b.StrResult;
    case resBool: return a.BooResult == b.BooResult;
    default: return true;
  }
}
}  // namespace

void TQRGroup::Check() {
  TQRGroupRun& run = groupRun();
  run.Break = false;
  if (!run.HasValue) {
    Evaluator->Value(run.LastValue);
    run.Break = true;
    run.HasValue = true;
    return;
  }
  Evaluator->Value(checked_);
  if (checked_.Kind == resError) return;  // an error never breaks
  if (!sameValue(checked_, run.LastValue)) {
    run.Break = true;
    std::swap(run.LastValue, checked_);
  }
}

void TQRGroup::Force() {
  TQRGroupRun& run = groupRun();
  Evaluator->Value(run.LastValue);
  run.Break = true;
  run.HasValue = true;
}

void TQRGroup::SetParent(TWinControl* p) {
  TQRCustomBand::SetParent(p);
  if (auto* rep = DynamicAs<TCustomQuillRep>(Parent()))
    if (!FMaster && !Loading()) SetMaster(rep);
}

// ---------------------------------------------------------------- TQuillRepBands

namespace {
int bandIndexType(int index) {
  static const int types[] = {-1, rbTitle, rbPageHeader, rbColumnHeader, rbDetail, -1, rbPageFooter, rbSummary};
  return index >= 0 && index < 8 ? types[index] : -1;
}
}  // namespace

QM_DEFINE_CLASS(TQuillRepBands) {
  const char* names[] = {nullptr, "HasTitle", "HasPageHeader", "HasColumnHeader", "HasDetail", nullptr,
                         "HasPageFooter", "HasSummary"};
  for (int i = 1; i < 8; ++i) {
    if (!names[i]) continue;
    TPropInfo& p = d.Info().Props.emplace_back();
    p.Name = names[i];
    p.Kind = tkEnumeration;
    p.EnumType = &BooleanEnum();
    p.Default = 0;
    p.GetOrd = [i](const TObject* o) -> int64_t { return static_cast<const TQuillRepBands*>(o)->GetHas(i); };
    p.SetOrd = [i](TObject* o, int64_t v) { static_cast<TQuillRepBands*>(o)->SetHas(i, v != 0); };
    // The bands are streamed themselves; the switches only tell what exists.
    p.Stored = [](const TObject*) { return false; };
  }
}

TQRCustomBand* TQuillRepBands::GetBand(int index) const {
  int type = bandIndexType(index);
  if (type < 0 || !Report) return nullptr;
  return Report->BandOfType(TQRBandType(type));
}

void TQuillRepBands::SetHas(int index, bool v) {
  int type = bandIndexType(index);
  if (type < 0 || !Report || Report->Loading()) return;
  TQRCustomBand* b = GetBand(index);
  if (v && !b) TCustomQuillRep::CreateBand(Report, TQRBandType(type));
  else if (!v && b) b->Free();
}

void TQuillRepBands::Assign(TPersistent* src) {
  auto* s = DynamicAs<TQuillRepBands>(src);
  if (!s) return TPersistent::Assign(src);
  for (int i = 1; i < 8; ++i)
    if (bandIndexType(i) >= 0) SetHas(i, s->GetHas(i));
}
