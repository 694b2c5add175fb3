#include "report/runtime/designbands.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdutils.h"
#include "report/engine/quillrep.h"

TDesignBandProps* DesignBandProps(TObject* band) { return dynamic_cast<TDesignBandProps*>(band); }

namespace designband {

void Init(TQRCustomBand* band, TDesignBandProps& p, bool hookBefore) {
  if (hookBefore)
    band->BeforePrint = [band, &p](TQRCustomBand*, bool& printBand) { BeforePrint(band, p, printBand, true); };
  band->AfterPrint = [band, &p](TQRCustomBand*, bool printed) { AfterPrint(band, p, printed); };
  p.Background = new TBitmap();
  p.DesignGroup = DynamicAs<TQRDesignGroup>(band);
  p.EditorEnabled = true;
}

void Done(TDesignBandProps& p) {
  delete p.Background;
  p.Background = nullptr;
}

void BeforePrint(TQRCustomBand* band, TDesignBandProps& p, bool& PrintBand, bool userEvent) {
  if (auto* r = DynamicAs<TDesignQuillReport>(band->ParentReport())) r->BandPrintCondition(band, &p, PrintBand);
  if (userEvent && p.UserBeforePrint.Assigned()) p.UserBeforePrint(band, PrintBand);
  p.LastPrintDecision = PrintBand;
}

void AfterPrint(TQRCustomBand* band, TDesignBandProps& p, bool BandPrinted) {
  if (auto* r = DynamicAs<TDesignQuillReport>(band->ParentReport())) r->BandPrinted(band);
  if (p.UserAfterPrint.Assigned()) p.UserAfterPrint(band, BandPrinted);
}

bool AcceptsDrop(TObject* Source) {
  auto* c = DynamicAs<TComponent>(Source);
  return c && SameText(c->Name(), "DatafieldListbox");
}

void DropField(TQRCustomBand* band, TObject* Source, int X, int Y) {
  auto* r = DynamicAs<TDesignQuillReport>(band->ParentReport());
  if (TReportEditorLink* designer = r ? EditorLinkOf(r->Loader()) : nullptr) designer->DropDatafield(Source, band, X, Y);
}

static TComponent* masterOf(TComponent* c) {
  if (auto* g = DynamicAs<TQRGroup>(c)) return g->Master();
  if (auto* s = DynamicAs<TQRControllerBand>(c)) return s->Master();
  return nullptr;
}

bool Reorder(TQRCustomBand* band, TComponent* master, int newTop) {
  TWinControl* parent = band->Parent();
  TComponent* owner = band->Owner();
  if (!parent || !owner) return false;
  // The sibling nearest below the new top; the dragged band itself never counts.
  TQRCustomBand* found = nullptr;
  for (TControl* c : parent->ControlList()) {
    if (c == band || c->ClassType() != band->ClassType() || masterOf(c) != master) continue;
    if (c->Top() > newTop && (!found || c->Top() < found->Top())) found = static_cast<TQRCustomBand*>(c);
  }
  std::vector<TComponent*> siblings;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (c->ClassType() == band->ClassType() && masterOf(c) == master) siblings.push_back(c);
  }
  if (siblings.size() < 2) return false;
  // The positions the siblings hold in the owner's list stay theirs; only their order changes.
  std::vector<int> slots;
  for (TComponent* c : siblings) slots.push_back(c->ComponentIndex());
  siblings.erase(std::find(siblings.begin(), siblings.end(), band));
  auto at = found ? std::find(siblings.begin(), siblings.end(), found) : siblings.end();
  siblings.insert(at, band);
  for (size_t i = 0; i < siblings.size(); ++i) siblings[i]->SetComponentIndex(slots[i]);
  if (TCustomQuillRep* r = band->ParentReport()) r->RebuildBandList();
  return true;
}

}  // namespace designband

namespace {

template <class C> void defineConditions(TClassDef<C>& d, bool notOnLast, bool userBefore, bool expression,
                                         bool compMover) {
  using P = TDesignBandProps;
  d.Bool("EditorEnabled", &P::EditorEnabled, &P::EditorEnabled, true);
  d.Bool("NotOnFirstPage", &P::NotOnFirstPage, &P::NotOnFirstPage, false);
  if (notOnLast) d.Bool("NotOnLastPage", &P::NotOnLastPage, &P::NotOnLastPage, false);
  d.Int("StartPageNum", &P::StartPageNum, &P::StartPageNum, 0);
  d.Int("EndPageNum", &P::EndPageNum, &P::EndPageNum, 0);
  d.Int("PageStep", &P::PageStep, &P::PageStep, 0);
  d.Int("BandNum", &P::BandNum, &P::BandNum, 0);
  d.template Obj<TBitmap>("DesignBackground", &C::DesignBackground, &C::SetDesignBackground)
      .Stored = [](const TObject* o) {
    const TBitmap* b = dynamic_cast<const C*>(o)->DesignBackground();
    return b && !b->Empty();
  };
  // The sub-detail band stores the offsets always.
  std::optional<int64_t> def = std::is_same_v<C, TQRDesignSubdetail> ? std::nullopt : std::optional<int64_t>(0);
  d.Int("DesignBackgroundDX", &P::DesignBackgroundDX, &P::DesignBackgroundDX, def);
  d.Int("DesignBackgroundDY", &P::DesignBackgroundDY, &P::DesignBackgroundDY, def);
  d.Str(expression ? "Expression" : "PrintExpression", &P::PrintCondition, &P::PrintCondition);
  if (userBefore) d.Event("BeforePrint", static_cast<TQRBandBeforePrintEvent C::*>(&P::UserBeforePrint));
  d.Event("AfterPrint", static_cast<TQRBandAfterPrintEvent C::*>(&P::UserAfterPrint));
  // A transient flag of a drag: never written, so loading a file cannot start a re-ordering.
  if (compMover) d.Bool("CompMoverMoving", &P::CompMoverMoving, &P::CompMoverMoving, false).Stored = [](const TObject*) {
    return false;
  };
}

// Only a report on the designer shows the band's background picture, name and script marker.
void paintDesign(TQRCustomBand* band, TDesignBandProps& p, TCanvas* canvas) {
  auto* r = DynamicAs<TDesignQuillReport>(band->ParentReport());
  TReportEditorLink* designer = r ? EditorLinkOf(r->Loader()) : nullptr;
  if (!designer || !canvas) return;
  if (p.Background && !p.Background->Empty()) {
    const double z = r->Zoom() / 100.0;
    canvas->StretchDraw(Rect(RoundEven(p.DesignBackgroundDX * z), RoundEven(p.DesignBackgroundDY * z),
                             RoundEven((p.DesignBackgroundDX + p.Background->Width()) * z),
                             RoundEven((p.DesignBackgroundDY + p.Background->Height()) * z)),
                        p.Background);
    if (r->Page()->Ruler()) band->PaintRuler(r->Units());
  }
  TFont* nameFont = nullptr;
  if (!designer->PaintsBandNames(nameFont)) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(nameFont);
  if (canvas->Font()->Color() == band->Color()) canvas->Font()->SetColor(clWhite);
  canvas->TextOut(1, 1, band->Name());
  if (designer->PaintsScriptIndicator() && ContainsDatasetReference(r->Script(), band->Name()))
    canvas->TextOut(band->Width() - canvas->TextWidth("s") - 3, 1, "s");
}

}  // namespace

#define QRD_BAND_IMPL(Name, Base, hookBefore)                                              \
  Name::Name(TComponent* owner) : Base(owner) {                                            \
    designband::Init(this, *this, hookBefore);                                             \
    OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& a) {   \
      FieldDragOver(s, src, x, y, a);                                                      \
    };                                                                                     \
    OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { FieldDragDrop(s, src, x, y); }; \
  }                                                                                        \
  Name::~Name() { designband::Done(*this); }                                               \
  void Name::SetDesignBackground(TBitmap* v) {                                             \
    Background->Assign(v);                                                                 \
    SafeRepaint();                                                                         \
  }                                                                                        \
  void Name::Paint() {                                                                     \
    Base::Paint();                                                                         \
    paintDesign(this, *this, Canvas());                                                    \
  }

QRD_BAND_IMPL(TQRDesignBand, TQRBand, true)
QRD_BAND_IMPL(TQRDesignLoopband, TQRLoopBand, true)
QRD_BAND_IMPL(TQRDesignStringsband, TQRStringsBand, true)
QRD_BAND_IMPL(TQRDesignSubdetail, TQRSubDetail, true)
QRD_BAND_IMPL(TQRDesignChildBand, TQREChildBand, false)
QRD_BAND_IMPL(TQRDesignGroup, TQRGroup, true)

QM_DEFINE_CLASS(TQRDesignBand) { defineConditions(d, true, true, true, false); }
QM_DEFINE_CLASS(TQRDesignLoopband) { defineConditions(d, true, true, true, false); }
QM_DEFINE_CLASS(TQRDesignStringsband) { defineConditions(d, true, true, true, false); }
QM_DEFINE_CLASS(TQRDesignSubdetail) { defineConditions(d, false, true, true, true); }
QM_DEFINE_CLASS(TQRDesignChildBand) { defineConditions(d, false, false, true, false); }
QM_DEFINE_CLASS(TQRDesignGroup) { defineConditions(d, false, true, false, true); }

void TQRDesignChildBand::DoBeforePrint(TQRCustomBand* Sender, bool& PrintBand) {
  if (auto* r = DynamicAs<TDesignQuillReport>(ParentReport())) r->BandPrintCondition(this, this, PrintBand);
  TQREChildBand::DoBeforePrint(Sender, PrintBand);
}

void TQRDesignSubdetail::SetBounds(int l, int t, int w, int h) {
  if (CompMoverMoving && t != Top()) {
    CompMoverMoving = false;
    designband::Reorder(this, Master(), t);
  }
  TQRSubDetail::SetBounds(l, t, w, h);
}

void TQRDesignGroup::SetBounds(int l, int t, int w, int h) {
  if (CompMoverMoving && t != Top()) {
    CompMoverMoving = false;
    designband::Reorder(this, Master(), t);
  }
  TQRGroup::SetBounds(l, t, w, h);
}
