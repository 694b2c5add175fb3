#include "report/engine/qrprintable.h"

#include <atomic>
#include <cmath>

#include "platform/core/threads.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

uint64_t QRNewRunSerial() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// ---------------------------------------------------------------- TQRPrintableSize

QM_DEFINE_CLASS(TQRPrintableSize) {
  auto never = [](const TObject*) { return false; };
  d.Float("Height", &TQRPrintableSize::Height, &TQRPrintableSize::SetHeight).Stored = never;
  d.Float("Left", &TQRPrintableSize::Left, &TQRPrintableSize::SetLeft).Stored = never;
  d.Float("Top", &TQRPrintableSize::Top, &TQRPrintableSize::SetTop).Stored = never;
  d.Float("Width", &TQRPrintableSize::Width, &TQRPrintableSize::SetWidth).Stored = never;
}

void TQRPrintableSize::Assign(TPersistent* src) {
  auto* s = DynamicAs<TQRPrintableSize>(src);
  if (!s) {
    TQRUnitBase::Assign(src);
    return;
  }
  FHeight = s->FHeight;
  FLeft = s->FLeft;
  FTop = s->FTop;
  FWidth = s->FWidth;
  UpdateControl();
}

void TQRPrintableSize::SetHeight(double v) {
  FHeight = UnitsToNative(FUnits, false, v);
  UpdateControl();
}
void TQRPrintableSize::SetLeft(double v) {
  FLeft = UnitsToNative(FUnits, true, v);
  UpdateControl();
}
void TQRPrintableSize::SetTop(double v) {
  FTop = UnitsToNative(FUnits, false, v);
  UpdateControl();
}
void TQRPrintableSize::SetWidth(double v) {
  FWidth = UnitsToNative(FUnits, true, v);
  UpdateControl();
}

void TQRPrintableSize::UpdateControl() {
  if (!Control || Updating || !IsMainThread()) return;
  Updating = true;
  try {
    Control->SetBounds(QRPixels(NativeToUnits(TQRUnit::Pixels, true, FLeft)),
                       QRPixels(NativeToUnits(TQRUnit::Pixels, false, FTop)),
                       QRPixels(NativeToUnits(TQRUnit::Pixels, true, FWidth)),
                       QRPixels(NativeToUnits(TQRUnit::Pixels, false, FHeight)));
  } catch (...) {
    Updating = false;
    throw;
  }
  Updating = false;
}

void TQRPrintableSize::SetValues(const std::vector<double>& values) {
  ValuesRead = true;
  double* fields[] = {&FHeight, &FLeft, &FTop, &FWidth};
  for (size_t i = 0; i < values.size() && i < std::size(fields); ++i)
    if (IsReportLength(values[i])) *fields[i] = values[i];
}

void TQRPrintableSize::SetLengths(const TLengths& v) {
  ValuesRead = true;
  if (IsReportLength(v.Height)) FHeight = v.Height;
  if (IsReportLength(v.Left)) FLeft = v.Left;
  if (IsReportLength(v.Top)) FTop = v.Top;
  if (IsReportLength(v.Width)) FWidth = v.Width;
}

// ---------------------------------------------------------------- TQRPrintableEditor

TClass TQRPrintableEditor::ControlClass() { return TQRPrintable::StaticClass(); }

// ---------------------------------------------------------------- TQRPrintable

QM_DEFINE_CLASS(TQRPrintable) {
  d.Obj<TQRFrame>("Frame", &TQRPrintable::Frame, &TQRPrintable::SetFrame);
  d.Obj<TQRPrintableSize>("Size", &TQRPrintable::Size, &TQRPrintable::SetSize);
}

TQRPrintable::TQRPrintable(TComponent* owner) : TCustomControl(owner) {
  ControlStyle.Include(csOpaque);
  SetColor(clWhite);
  FFrame = new TQRFrame();
  FFrame->ParentControl = [this] { SafeRepaint(); };
  FSize = new TQRPrintableSize(this);
  TCustomControl::SetBounds(Left(), Top(), 10, 10);
}

TQRPrintable::~TQRPrintable() {
  delete FFrame;
  delete FSize;
}

void TQRPrintable::SafeRepaint() {
  if (IsMainThread() && !Destroying()) Invalidate();
}

TQRPrintableEditorFactory TQRPrintable::GetEditorClass() {
  return [](TQRPrintable* p) { return new TQRPrintableEditor(p); };
}

void TQRPrintable::SetFrame(TQRFrame* f) {
  if (f && f != FFrame) FFrame->Assign(f);
  SafeRepaint();
}

void TQRPrintable::SetSize(TQRPrintableSize* s) {
  if (s && s != FSize) FSize->Assign(s);
}

void TQRPrintable::SetZoom(int value) {
  FSize->SetZoom(value);
  FSize->UpdateControl();
}

void TQRPrintable::SetAlignToBand(bool v) {
  FAlignToBand = v;
  AlignIt();
}

void TQRPrintable::SetTransparent(bool v) {
  if (v == Transparent()) return;
  if (v) ControlStyle.Exclude(csOpaque);
  else ControlStyle.Include(csOpaque);
  SafeRepaint();
}

void TQRPrintable::SetAlignment(TAlignment value) {
  FAlignment = value;
  if (FAlignToBand) AlignIt();
  SafeRepaint();
}

void TQRPrintable::AlignIt() {
  if (!FAlignToBand) return;
  Aligning = true;
  auto* band = DynamicAs<TQRCustomBand>(Parent());
  switch (FAlignment) {
    case taLeftJustify: SetLeft(0); break;
    case taRightJustify:
      if (band) SetLeft(band->Width() - Width());
      break;
    case taCenter:
      if (band) SetLeft((band->Width() - Width()) / 2);
      break;
  }
  Aligning = false;
}

TQRPrintableRun& TQRPrintable::printRun() const {
  return ParentReport ? ParentReport->RunState()->Printable(this, runSlot_) : ownRun_;
}

void TQRPrintable::BeforePrint() {
  IsPrinting = true;
  // A run starts every text afresh, also after a run cancelled in the middle of one.
  SetFinishedPrinting(true);
  QRPrinter = ParentReport ? ParentReport->QRPrinter : nullptr;
}

void TQRPrintable::AfterPrint() { IsPrinting = false; }

void TQRPrintable::Print(int ofsX, int ofsY) { PrintFrame(ofsX, ofsY); }

void TQRPrintable::PrintFrame(int ofsX, int ofsY) {
  if (!ParentReport || !ParentReport->PrinterOutput || !FFrame->AnyFrame()) return;
  TQRPrinter* p = ParentReport->QRPrinter;
  if (!p || !p->Canvas()) return;
  TRect r = Rect(p->XPos(ofsX + FSize->NativeLeft()), p->YPos(ofsY + FSize->NativeTop()),
                 p->XPos(ofsX + FSize->NativeLeft() + FSize->NativeWidth()),
                 p->YPos(ofsY + FSize->NativeTop() + FSize->NativeHeight()));
  FFrame->PaintIt(p->Canvas(), r, p->XFactor(), p->YFactor());
}

void TQRPrintable::ReportNotify(TObject*, int code) {
  if (code == 2) AlignIt();
}

void TQRPrintable::SetBounds(int l, int t, int w, int h) {
  if (FSize->Updating) {
    TCustomControl::SetBounds(l, t, w, h);
    if (ParentReport && IsMainThread()) ParentReport->PageSnapshot.reset();
  } else if (!Loading()) {
    FSize->SaveUnits();
    try {
      if (h != QRPixels(FSize->Height())) FSize->SetHeight(h);
      if (w != QRPixels(FSize->Width())) FSize->SetWidth(w);
      if (t != QRPixels(FSize->Top())) FSize->SetTop(t);
      if (l != QRPixels(FSize->Left())) FSize->SetLeft(l);
    } catch (...) {
      FSize->RestoreUnits();
      throw;
    }
    FSize->RestoreUnits();
    // Nothing differed from the size: the bounds still take the values.
    if (l != Left() || t != Top() || w != Width() || h != Height()) {
      FSize->Updating = true;
      TCustomControl::SetBounds(l, t, w, h);
      FSize->Updating = false;
    }
  } else {
    // The stream sets one bound at a time; the others arrive as they stand, unapplied.
    if (l && l != Left()) LoadedLeft = l;
    if (t && t != Top()) LoadedTop = t;
    if (w && w != Width()) LoadedWidth = w;
    if (h && h != Height()) LoadedHeight = h;
  }
  if (FAlignToBand && !Aligning) AlignIt();
}

void TQRPrintable::Loaded() {
  TCustomControl::Loaded();
  if (FSize->ValuesRead) {
    FSize->UpdateControl();
    return;
  }
  // Stored without a size (older files): the bounds the stream gave are the size.
  FSize->UpdateControl();
  int l = LoadedLeft ? LoadedLeft : Left(), t = LoadedTop ? LoadedTop : Top();
  int w = LoadedWidth ? LoadedWidth : Width(), h = LoadedHeight ? LoadedHeight : Height();
  if (l != Left() || t != Top() || w != Width() || h != Height()) SetBounds(l, t, w, h);
}

void TQRPrintable::SetParent(TWinControl* p) {
  int top = Top(), left = Left();
  TCustomControl::SetParent(p);
  TCustomQuillRep* report = nullptr;
  if (auto* rep = DynamicAs<TCustomQuillRep>(p)) {
    FSize->SetUnits(rep->Units());
    report = rep;
  } else if (auto* band = DynamicAs<TQRCustomBand>(p)) {
    FSize->SetUnits(band->Size() ? band->Size()->GetUnits() : TQRUnit::Native);
    report = band->ParentReport();
  }
  if (report) {
    ParentReport = report;
    FSize->ParentReport = report;
    FSize->SetZoom(report->Zoom());
  }
  if (p && !Loading()) {
    SetTop(top);
    SetLeft(left);
  }
}

void TQRPrintable::PaintCorners() {
  TCanvas* c = Canvas();
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  int w = Width() - 1, h = Height() - 1;
  c->Polyline({Point(0, 4), Point(0, 0), Point(4, 0)});
  c->Polyline({Point(w - 4, 0), Point(w, 0), Point(w, 4)});
  c->Polyline({Point(w, h - 4), Point(w, h), Point(w - 4, h)});
  c->Polyline({Point(4, h), Point(0, h), Point(0, h - 4)});
}

void TQRPrintable::Paint() {
  if (IsPrinting) return;
  TCanvas* c = Canvas();
  if (!Transparent()) {
    c->Brush()->SetColor(clWhite);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
  }
  PaintCorners();
  double f = FSize->Zoom() * (QRScreenPixelsPerInch / 254.0) / 100;
  TRect r = ClientRect();
  r.Right -= 1;
  r.Bottom -= 1;
  FFrame->PaintIt(c, r, f, f);
}

void ForEachPrintable(TWinControl* parent, const std::function<void(TQRPrintable*)>& fn) {
  if (!parent) return;
  for (TControl* c : parent->ControlList()) {
    if (auto* p = DynamicAs<TQRPrintable>(c)) fn(p);
    if (auto* w = DynamicAs<TWinControl>(c)) ForEachPrintable(w, fn);
  }
}
