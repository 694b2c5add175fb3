#include "report/engine/qrrichtext.h"

#include <algorithm>

#include "report/engine/qrbands.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

namespace {

// One stretch step of the band: 5 mm in tenths of a millimetre.
constexpr double kStretchStep = 50;

int toTwips(int px, int ppi) { return int(int64_t(px) * 1440 / ppi); }
int toPixels(int twips, int ppi) { return int(int64_t(twips) * ppi / 1440); }

TRect twipsToPixels(const TRect& t, int ppi) {
  return Rect(toPixels(t.Left, ppi), toPixels(t.Top, ppi), toPixels(t.Right, ppi), toPixels(t.Bottom, ppi));
}

}  // namespace

// ---------------------------------------------------------------- TQRRichEdit

QM_DEFINE_CLASS(TQRRichEdit) {}

TQRRichEdit::TQRRichEdit(TComponent* owner) : TRichEdit(owner) { SetBorderStyle(bsNone); }

// ---------------------------------------------------------------- TQRCustomRichText

QM_DEFINE_CLASS(TQRCustomRichText) {
  d.Enum("Alignment", &TQRCustomRichText::RichAlignment, &TQRCustomRichText::SetAlignment, AlignmentEnum(),
         taLeftJustify);
  d.Bool("AutoStretch", &TQRCustomRichText::AutoStretch, &TQRCustomRichText::SetAutoStretch, false);
  MakeColorProp(d.Int("Color", &TQRCustomRichText::RichColor, &TQRCustomRichText::SetRichColor, clWindow));
  d.Obj<TFont>("Font", &TQRCustomRichText::RichFont, &TQRCustomRichText::SetRichFont);
}

TQRCustomRichText::TQRCustomRichText(TComponent* owner) : TQRPrintable(owner) {
  FRichEdit = new TQRRichEdit(this);
  FRichEdit->SetParent(this);
  SetFinishedPrinting(true);
  SetBounds(Left(), Top(), 100, 100);
}

TQRCustomRichText::~TQRCustomRichText() {
  // Owned, so freed with the control; nothing may reach it afterwards.
  FRichEdit = nullptr;
}

void TQRCustomRichText::SetAlignment(TAlignment value) { FRichEdit->SetAlignment(value); }

void TQRCustomRichText::SetBounds(int l, int t, int w, int h) {
  TQRPrintable::SetBounds(l, t, w, h);
  if (FRichEdit) FRichEdit->SetBounds(1, 1, Width() - 2, Height() - 2);
}


const TRichDocument& TQRCustomRichText::PrintDocument() {
  return (FParentRichEdit ? static_cast<TRichEdit*>(FParentRichEdit) : FRichEdit)->Document();
}

void TQRCustomRichText::Print(int ofsX, int ofsY) {
  const TRichDocument& doc = PrintDocument();
  const int textLength = doc.Length();
  int& lastChar = printRun().Position;
  if (FinishedPrinting()) lastChar = 0;  // a new print, not a continuation
  TQRPrinter* p = ParentReport ? ParentReport->QRPrinter : nullptr;
  TCanvas* canvas = p ? p->Canvas() : nullptr;
  if (!canvas) {
    lastChar = textLength;
    SetFinishedPrinting(true);
    return;
  }
  const int ppi = std::max(1, canvas->PixelsPerInch());
  const TQRPrintableSize* sz = Size();
  const double left = sz->NativeLeft() + ofsX, top = sz->NativeTop() + ofsY;
  TRect target = Rect(toTwips(p->XPos(left), ppi), toTwips(p->YPos(top), ppi),
                      toTwips(p->XPos(left + sz->NativeWidth()), ppi),
                      toTwips(p->YPos(top + sz->NativeHeight()), ppi));
  const int start = lastChar;
  auto range = [&](const TRect& twips, bool render) {
    return RenderRichText(*canvas, doc, start, twipsToPixels(twips, ppi), render);
  };

  // Measured first and drawn once the rectangle is final, so no line is drawn twice.
  lastChar = range(target, false).NextChar;
  auto* band = DynamicAs<TQRCustomBand>(Parent());
  if (textLength > lastChar && FAutoStretch && band && textLength > 0) {
    SetFinishedPrinting(false);
    // What the text would take down to the page's foot; the band grows in steps until that is
    // reached (the text fits) or it can grow no further.
    TRect pageFoot = target;
    pageFoot.Bottom = toTwips(p->YPos(ParentReport->Page()->NativeLength()), ppi);
    TRichRenderResult most = range(pageFoot, false);
    const int needed = most.NextChar >= textLength ? most.Bottom : INT32_MAX;
    double expansion = 0, newTop = 0;
    bool hasExpanded = false;
    while (toPixels(target.Bottom, ppi) < needed && band->CanExpand(kStretchStep)) {
      band->ExpandBand(kStretchStep, newTop, hasExpanded);
      expansion = newTop;
      target.Bottom = toTwips(p->YPos(top + sz->NativeHeight() + expansion), ppi);
    }
    lastChar = range(target, false).NextChar;
    const bool freshTop = ParentReport->CurrentY() == ParentReport->ColumnTop();
    if (lastChar == start && freshTop) {
      // Nothing fits even at the top of a fresh page or column: what stands is printed
      // clipped and the control is finished, so the report does not open pages without end.
      int saved = canvas->SaveDC();
      canvas->IntersectClipRect(twipsToPixels(target, ppi));
      range(pageFoot, true);
      canvas->RestoreDC(saved);
      lastChar = textLength;
      SetFinishedPrinting(true);
      return;
    }
    range(target, true);
    SetPrintProgressed(lastChar > start);
    if (textLength <= lastChar) {
      lastChar = textLength;
      SetFinishedPrinting(true);
    }
    return;  // no frame around a stretched text
  }
  range(target, true);
  SetFinishedPrinting(true);
  TQRPrintable::Print(ofsX, ofsY);
}

// ---------------------------------------------------------------- TQRRichText

QM_DEFINE_CLASS(TQRRichText) {
  d.Obj<TStrings>("Lines", &TQRRichText::Lines, &TQRRichText::SetLines);
  d.Obj<TRichEdit>("ParentRichEdit", &TQRRichText::ParentRichEdit, &TQRRichText::SetParentRichEdit);
}

void TQRRichText::SetLines(TStrings* v) {
  RichEdit()->Lines()->Assign(v);
  if (FParentRichEdit) FParentRichEdit->Lines()->Assign(v);
}

void TQRRichText::SetParentRichEdit(TRichEdit* v) {
  FParentRichEdit = v;
  if (v) RichEdit()->Lines()->Assign(v->Lines());
}

// ---------------------------------------------------------------- TQRDBRichText

QM_DEFINE_CLASS(TQRDBRichText) {
  d.Str("DataField", &TQRDBRichText::DataField, &TQRDBRichText::SetDataField);
  d.Obj<TDataSet>("DataSet", &TQRDBRichText::DataSet, &TQRDBRichText::SetDataSet);
}

void TQRDBRichText::SetDataSet(TDataSet* v) {
  FDataSet = v;
}

TField* TQRDBRichText::Field() const {
  if (!FBound || !FDataSet || !FDataSet->Active()) return nullptr;
  return FDataSet->FindField(FDataField);
}

bool TQRDBRichText::isTextBlob(TField* f) const { return f && f->InheritsFrom(TBlobField::StaticClass()); }

void TQRDBRichText::BeforePrint() {
  TQRCustomRichText::BeforePrint();
  FBound = FDataSet != nullptr;
  if (isTextBlob(Field())) RichEdit()->Lines()->Clear();
}

void TQRDBRichText::Print(int ofsX, int ofsY) {
  // The field's bytes go through the lines' own reader: RTF stays formatted, text stays text.
  if (TField* f = Field(); isTextBlob(f)) RichEdit()->Lines()->Assign(f);
  TQRCustomRichText::Print(ofsX, ofsY);
}

void TQRDBRichText::AfterPrint() {
  FBound = false;
  TQRCustomRichText::AfterPrint();
}
