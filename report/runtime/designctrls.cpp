#include "report/runtime/designctrls.h"

#include "platform/core/sysutils.h"
#include "platform/core/streaming.h"
#include "platform/data/dataset.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdutils.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

TDesignElementProps* DesignElementProps(TObject* element) { return dynamic_cast<TDesignElementProps*>(element); }

namespace {

template <class C> void defineFollowing(TClassDef<C>& d) {
  using P = TDesignElementProps;
  d.Bool("FixBottomPosition", &P::FixBottomPosition, &P::FixBottomPosition, false);
  d.Bool("StretchHeightWithBand", &P::StretchHeightWithBand, &P::StretchHeightWithBand, false);
}

// Moves or stretches the element with its band's expansion for one print; its size is back
// afterwards whatever the print did.
template <class F> void followBand(TQRPrintable* e, TDesignElementProps& p, int ofsX, int ofsY, F&& print) {
  // The band matters only to an element that follows it.
  auto* band = p.FixBottomPosition || p.StretchHeightWithBand ? DynamicAs<TQRCustomBand>(e->Parent()) : nullptr;
  const TQRPrintableSize::TLengths saved = e->Size()->Lengths();
  if (band && p.FixBottomPosition) ofsY += RoundEven(band->Expansion());
  if (band && p.StretchHeightWithBand && band->Expansion() != 0) {
    TQRPrintableSize::TLengths grown = saved;
    grown.Height += band->Expansion();
    e->Size()->SetLengths(grown);
  }
  try {
    print(ofsX, ofsY);
  } catch (...) {
    e->Size()->SetLengths(saved);
    throw;
  }
  e->Size()->SetLengths(saved);
}

uint16_t normalDegree(uint16_t v) {
  while (v > 3600) v -= 3600;
  return v;
}

TRect pageRect(TQRPrintable* e, TQRPrinter* p, int ofsX, int ofsY) {
  const TQRPrintableSize* s = e->Size();
  return Rect(p->XPos(s->NativeLeft() + ofsX), p->YPos(s->NativeTop() + ofsY),
              p->XPos(s->NativeLeft() + ofsX + s->NativeWidth()), p->YPos(s->NativeTop() + ofsY + s->NativeHeight()));
}

// One rotated line at the start point CalcRotatedTextRect gives, clipped to the element.
void printRotated(TQRCustomLabel* e, uint16_t degree, const String& caption, int ofsX, int ofsY) {
  TQRPrinter* p = e->QRPrinter;
  if (!p || !p->Canvas()) return;
  TCanvas* c = p->Canvas();
  TRect r = pageRect(e, p, ofsX, ofsY);
  if (!e->Transparent()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(e->Color());
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  TRect clip = r;
  TAlignment align = e->Alignment();
  if (e->UseRightToLeftAlignment()) {
    if (align == taLeftJustify) align = taRightJustify;
    else if (align == taRightJustify) align = taLeftJustify;
  }
  TFont font;
  font.Assign(e->Font());
  const int zoom = std::max(1, e->GetZoom());
  // On a printer the text is placed over the unzoomed element in screen pixels and carried over
  // to the device by the placement itself.
  if (p->Destination() == qrdPrinter)
    r = Rect(0, 0, RoundEven(e->Width() * 100.0 / zoom), RoundEven(e->Height() * 100.0 / zoom));
  CalcRotatedTextRect(e, &font, align, r, zoom, true, ofsX, ofsY, caption);
  font.SetOrientation(degree);
  c->SetFont(&font);
  c->TextRect(clip, r.Left, r.Top, caption);
}

// The element's own frame in the design view, at the zoom of the view.
void paintOwnFrame(TQRPrintable* e, bool smaller) {
  if (!e->Frame()->AnyFrame()) return;
  const double f = e->GetZoom() * (ScreenPixelsPerInch() / 254.0) / 100;
  TRect r = e->ClientRect();
  if (smaller) {
    --r.Right;
    --r.Bottom;
  }
  e->Frame()->PaintIt(e->Canvas(), r, f, f);
}

void paintComponentFrame(TQRPrintable* e) {
  if (auto* report = DynamicAs<TDesignQuillReport>(e->ParentReport)) report->PaintComponentFrame(e);
}

// The element's own frame, then the designer's component frame around it.
void paintFrame(TQRPrintable* e, bool smaller) {
  paintOwnFrame(e, smaller);
  paintComponentFrame(e);
}

// A rotated caption in the design view: one line from the start point, clipped to the element.
void paintRotated(TQRCustomLabel* e, uint16_t degree) {
  TCanvas* c = e->Canvas();
  TRect client = e->ClientRect();
  if (!e->Transparent()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(e->Color());
    c->FillRect(client);
  }
  e->PaintCorners();
  c->Brush()->SetStyle(bsClear);
  TFont font;
  font.Assign(e->Font());
  font.SetSize(RoundEven(e->Font()->Size() * e->GetZoom() / 100.0));
  TRect r = client;
  const String caption = e->GetText();
  CalcRotatedTextRect(e, &font, e->Alignment(), r, e->GetZoom(), false, 0, 0, caption);
  font.SetOrientation(degree);
  c->SetFont(&font);
  c->TextRect(client, r.Left, r.Top, caption);
}

}  // namespace

// ---------------------------------------------------------------- label and expression

QM_DEFINE_CLASS(TQRDesignLabel) {
  d.Int("Degree", &TQRDesignLabel::Degree, &TQRDesignLabel::SetDegree, 0);
  defineFollowing(d);
}

TQRDesignLabel::TQRDesignLabel(TComponent* owner) : TQRLabel(owner) {}

void TQRDesignLabel::SetDegree(uint16_t v) {
  if (v == FDegree) return;
  if (v != 0) SetAutoSize(false);
  FDegree = normalDegree(v);
  if (!Destroying()) Invalidate();
}

void TQRDesignLabel::FormatLines() {
  if (FDegree == 0) TQRLabel::FormatLines();
}

void TQRDesignLabel::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) {
    if (FDegree == 0) {
      TQRLabel::Print(x, y);
      return;
    }
    if (!IsEnabled()) return;
    String caption = GetText();
    if (OnPrint.Assigned()) {
      OnPrint(this, caption);
      SetText(caption);
    }
    printRotated(this, FDegree, caption, x, y);
    if (ParentReport && ParentReport->PrinterOutput) PrintFrame(x, y);
  });
}

void TQRDesignLabel::Paint() {
  if (IsPrinting) return;
  if (FDegree == 0) TQRLabel::Paint();
  else paintRotated(this, FDegree);
  paintFrame(this, true);
}

QM_DEFINE_CLASS(TQRDesignExpr) {
  d.Int("Degree", &TQRDesignExpr::Degree, &TQRDesignExpr::SetDegree, 0);
  defineFollowing(d);
}

TQRDesignExpr::TQRDesignExpr(TComponent* owner) : TQRExpr(owner) {}

void TQRDesignExpr::SetDegree(uint16_t v) {
  if (v == FDegree) return;
  if (v != 0) SetAutoSize(false);
  FDegree = normalDegree(v);
  if (!Destroying()) Invalidate();
}

void TQRDesignExpr::ShowExpressionAsCaption() {
  if (!AutoSize()) return;
  const String& e = Expression();
  SetText(Utf8Length(e) > 50 ? Utf8Truncate(e, 50) + "..." : e);
}

void TQRDesignExpr::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) {
    if (FDegree == 0) {
      TQRExpr::Print(x, y);
      return;
    }
    if (!IsEnabled()) return;
    TQREvResult r = GetValue();
    String caption = r.Kind == resError ? Expression() : ValueText();
    SetText(caption);
    if (OnPrint.Assigned()) {
      OnPrint(this, caption);
      SetText(caption);
    }
    printRotated(this, FDegree, caption, x, y);
    if (ParentReport && ParentReport->PrinterOutput) PrintFrame(x, y);
    if (ResetAfterPrint) Reset();
  });
}

void TQRDesignExpr::Paint() {
  if (IsPrinting) return;
  if (FDegree == 0) TQRExpr::Paint();
  else paintRotated(this, FDegree);
  paintFrame(this, true);
}

// ---------------------------------------------------------------- data field

QM_DEFINE_CLASS(TQRDesignDBText) {
  d.Bool("SuppressRepeatedValues", &TQRDesignDBText::SuppressRepeatedValues, false);
  d.Bool("ReprintOnNewPage", &TQRDesignDBText::ReprintOnNewPage, false);
  d.Bool("ReprintOnNewGroup", &TQRDesignDBText::ReprintOnNewGroup, false);
  d.Bool("BlankIfZero", &TQRDesignDBText::BlankIfZero, false);
  defineFollowing(d);
  d.Obj<TStrings>("MapList", &TQRDesignDBText::MapList, &TQRDesignDBText::SetMapList).Stored = [](const TObject* o) {
    return static_cast<const TQRDesignDBText*>(o)->MapList()->Count() > 0;
  };
}

TQRDesignDBText::TQRDesignDBText(TComponent* owner) : TQRDBText(owner), FMapList(new TStringList()) {}

TQRDesignDBText::~TQRDesignDBText() { delete FMapList; }

void TQRDesignDBText::MapValue(String& Value) {
  // Later entries see the value earlier ones left. Only a display text taken from a matching
  // entry is read as an expression, never the field's own data.
  for (int i = 0; i < FMapList->Count(); ++i) {
    const String& line = (*FMapList)[i];
    size_t tab = line.find('\t');
    if (tab == String::npos || line.substr(tab + 1) != Value) continue;
    Value = line.substr(0, tab);
    if (Utf8Length(Value) > 4 && StartsText("%%", Value) && EndsText("%%", Value))
      EvaluateToString(Value.substr(2, Value.size() - 4), ParentReport, Value);
  }
  const int page = ParentReport ? ParentReport->PageNumber() : 0;
  if (SuppressRepeatedValues) {
    if (Value == LastValue) {
      if (!(ReprintOnNewPage && page != LastPage)) Value.clear();
    } else {
      LastValue = Value;
    }
    LastPage = page;
  }
  if (BlankIfZero && DataSet()) {
    try {
      if (TField* f = DataSet()->FindField(DataField()); f && !f->IsNull() && f->AsFloat() == 0) Value.clear();
    } catch (...) {
      // A text that is no number prints as it is.
    }
  }
}

bool TQRDesignDBText::RewritesPrintText() const {
  return OnPrint.Assigned() || FMapList->Count() > 0 || SuppressRepeatedValues || BlankIfZero;
}

void TQRDesignDBText::RewritePrintText(String& value) {
  MapValue(value);
  if (OnPrint.Assigned()) OnPrint(this, value);
}

void TQRDesignDBText::Print(int ofsX, int ofsY) {
  if (AutoStretch() && !DynamicAs<TQRCustomBand>(Parent())) SetAutoStretch(false);
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) { TQRDBText::Print(x, y); });
}

// ---------------------------------------------------------------- the others

QM_DEFINE_CLASS(TQRDesignSysdata) { defineFollowing(d); }
void TQRDesignSysdata::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) { TQRSysData::Print(x, y); });
}

QM_DEFINE_CLASS(TQRDesignMemo) { defineFollowing(d); }
void TQRDesignMemo::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) {
    // The expanded lines stay until the memo has finished: a page that continues it goes on
    // from the same lines, without markers and without the deleted ones. Lines without
    // placeholders are neither copied nor touched (a memo may hold megabytes).
    if (!printed_) {
      printed_ = true;
      if (HasTextPlaceholders(Lines())) {
        savedLines_.Assign(Lines());
        expandedPending_ = true;
        try {
          ExpandTextPlaceholders(ParentReport, Lines());
        } catch (...) {
          restoreLines();
          throw;
        }
      }
    }
    // A memo of lines swaps its caption without formatting (TQRMemo::Print): a page that continues
    // a long memo must not format it again from its start.
    if (Lines()->Count() == 0) SetText("");
    try {
      TQRMemo::Print(x, y);
    } catch (...) {
      restoreLines();
      throw;
    }
    if (FinishedPrinting()) restoreLines();
  });
}

void TQRDesignMemo::AfterPrint() {
  // A run that stopped half-way through the memo leaves its design lines in place too.
  restoreLines();
  TQRMemo::AfterPrint();
}

void TQRDesignMemo::restoreLines() {
  if (!printed_) return;
  printed_ = false;
  if (expandedPending_) {
    expandedPending_ = false;
    Lines()->Assign(&savedLines_);
    savedLines_.Clear();
  }
  SetText("");
}

QM_DEFINE_CLASS(TQRDesignShape) { defineFollowing(d); }
void TQRDesignShape::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) {
    TQRShape::Print(x, y);
    if (auto* band = DynamicAs<TQRCustomBand>(Parent()); band && StretchHeightWithBand) {
      // Printed again on the continuation page while a sibling continues.
      SetFinishedPrinting(true);
      for (TControl* c : band->ControlList())
        if (auto* pr = DynamicAs<TQRPrintable>(c); pr && pr != this && !pr->FinishedPrinting()) SetFinishedPrinting(false);
    }
  });
}

QM_DEFINE_CLASS(TQRDesignImage) {
  d.Str("Filename", &TQRDesignImage::Filename);
  defineFollowing(d);
}
void TQRDesignImage::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) { TQRImage::Print(x, y); });
}

QM_DEFINE_CLASS(TQRDesignDBImage) {
  defineFollowing(d);
  d.Event("BeforePrint", &TQRDesignDBImage::UserBeforePrint);
}

void TQRDesignDBImage::LoadFieldPicture(TPicture* Picture) {
  try {
    TField* f = DataSet() ? DataSet()->FindField(DataField()) : nullptr;
    if (!f) return;
    if (f->Is<TBlobField>() && !f->Is<TMemoField>()) {
      String bytes = f->AsString();
      if (!bytes.empty()) Picture->LoadFromFileBytes(bytes);
      return;
    }
    String name = Trim(f->AsString());
    if (name.empty()) return;
    name = ExpandFileName(NativePath(name));
    if (ExtractFileExt(name).empty()) name += ".BMP";
    String found = ResolvePathIgnoringCase(name);
    if (FileExists(found)) Picture->LoadFromFile(found);
  } catch (...) {
    // The element prints with what it has.
  }
}

void TQRDesignDBImage::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) {
    TQRPrinter* p = QRPrinter;
    if (!p || !p->Canvas()) return;
    TCanvas* c = p->Canvas();
    TPicture picture;
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    LoadFieldPicture(&picture);
    if (auto* r = DynamicAs<TDesignQuillReport>(ParentReport)) r->DoDBImageBeforePrint(this, &picture);
    if (UserBeforePrint.Assigned()) UserBeforePrint(this, &picture);
    TRect r = pageRect(this, p, x, y);
    TGraphic* g = picture.Graphic();
    if (Stretch() && (!g || g->Empty())) c->FillRect(r);
    else if (g && !g->Empty())
      QRPrintPicture(c, p, r, g, Stretch(), Center(), Size()->NativeWidth(), Size()->NativeHeight());
  });
}

// ---------------------------------------------------------------- rich texts

namespace {

// A paragraph as text with one format index per byte, so that text can be replaced in place.
struct FlatParagraph {
  String text;
  std::vector<int> fmt;
  std::vector<TRichCharFormat> formats;
  explicit FlatParagraph(const TRichParagraph& p) {
    for (const TRichRun& r : p.Runs) {
      formats.push_back(r.Format);
      text += r.Text;
      fmt.insert(fmt.end(), r.Text.size(), int(formats.size()) - 1);
    }
  }
  void replace(size_t at, size_t len, const String& with) {
    int f = fmt.empty() ? -1 : fmt[std::min(at, fmt.size() - 1)];
    text.replace(at, len, with);
    fmt.erase(fmt.begin() + long(at), fmt.begin() + long(at + len));
    fmt.insert(fmt.begin() + long(at), with.size(), f);
  }
  void store(TRichParagraph& p) const {
    p.Runs.clear();
    for (size_t i = 0; i < text.size();) {
      size_t j = i;
      while (j < text.size() && fmt[j] == fmt[i]) ++j;
      TRichRun run;
      if (fmt[i] >= 0) run.Format = formats[size_t(fmt[i])];
      run.Text = text.substr(i, j - i);
      p.Runs.push_back(run);
      i = j;
    }
  }
};

}  // namespace

void ExpandRichTextPlaceholders(TCustomQuillRep* Report, TRichEdit* Edit) {
  if (!Edit) return;
  TRichDocument doc = Edit->Document();
  bool changed = false;
  for (TRichParagraph& para : doc.Paragraphs) {
    FlatParagraph flat(para);
    if (flat.text.find("%%") == String::npos && flat.text.find("%DEL") == String::npos) continue;
    size_t from = 0;
    for (;;) {
      size_t open = flat.text.find("%%", from);
      if (open == String::npos) break;
      flat.replace(open, 2, "");
      size_t close = flat.text.find("%%", open);
      if (close == String::npos) break;
      flat.replace(close, 2, "");
      String expr = Utf8Truncate(flat.text.substr(open, close - open), 255);
      String value;
      EvaluateToString(expr, Report, value);
      flat.replace(open, close - open, value);
      // Scanning resumes after the value, so a value holding "%%" is not expanded again.
      from = open + value.size();
    }
    flat.store(para);
    changed = true;
  }
  for (size_t i = doc.Paragraphs.size(); i-- > 0;)
    if (Trim(doc.Paragraphs[i].Text()) == "%DEL") {
      if (doc.Paragraphs.size() > 1) doc.Paragraphs.erase(doc.Paragraphs.begin() + long(i));
      else doc.Paragraphs[i].Runs.clear();
      changed = true;
    }
  for (TRichParagraph& para : doc.Paragraphs) {
    FlatParagraph flat(para);
    size_t at;
    bool any = false;
    while ((at = flat.text.find("%DEL")) != String::npos) {
      flat.replace(at, 4, "");
      any = true;
    }
    if (any) {
      flat.store(para);
      changed = true;
    }
  }
  if (changed) Edit->SetDocument(doc);
}

QM_DEFINE_CLASS(TQRDesignRichtext) {
  d.Bool("EditorEnabled", &TQRDesignRichtext::EditorEnabled, true);
  defineFollowing(d);
  // The text is stored as "RichtextLines" only.
  d.Obj<TStrings>("Lines", &TQRRichText::Lines, &TQRRichText::SetLines).Stored = [](const TObject*) { return false; };
}

TQRDesignRichtext::TQRDesignRichtext(TComponent* owner) : TQRRichText(owner) {
  RichEdit()->SetPlainText(false);
  SetEnabled(false);
}

void TQRDesignRichtext::DefineProperties(TFiler* filer) {
  TQRRichText::DefineProperties(filer);
  filer->DefineBinaryProperty(
      "RichtextLines",
      [this](TStream& s) {
        String data(size_t(s.Size() - s.Position()), '\0');
        if (!data.empty()) s.ReadBuffer(data.data(), int64_t(data.size()));
        RichEdit()->SetDocument(ReadRichText(data, RichEdit()->DefaultFormat()));
      },
      [this](TStream& s) { s.WriteString(WriteRtf(RichEdit()->Document())); }, true);
}

void TQRDesignRichtext::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) {
    TRichEdit* edit = ParentRichEdit() ? ParentRichEdit() : RichEdit();
    // A text continuing on a new page keeps the values it was expanded with.
    if (!expandedPending_) {
      savedDocument_ = edit->Document();
      try {
        ExpandRichTextPlaceholders(ParentReport, edit);
      } catch (...) {
      }
    }
    expandedPending_ = true;
    auto restore = [&] {
      edit->SetDocument(savedDocument_);
      expandedPending_ = false;
    };
    try {
      TQRRichText::Print(x, y);
    } catch (...) {
      restore();
      throw;
    }
    if (FinishedPrinting()) restore();
  });
}

void TQRDesignRichtext::AfterPrint() {
  // A run that stopped half-way through the text leaves its design text in place too.
  if (expandedPending_) {
    (ParentRichEdit() ? ParentRichEdit() : RichEdit())->SetDocument(savedDocument_);
    expandedPending_ = false;
  }
  TQRRichText::AfterPrint();
}

QM_DEFINE_CLASS(TQRDesignDBRichtext) {
  d.Bool("EditorEnabled", &TQRDesignDBRichtext::EditorEnabled, true);
  defineFollowing(d);
}

TQRDesignDBRichtext::TQRDesignDBRichtext(TComponent* owner) : TQRDBRichText(owner) { SetEnabled(false); }

void TQRDesignDBRichtext::Print(int ofsX, int ofsY) {
  followBand(this, *this, ofsX, ofsY, [this](int x, int y) { TQRDBRichText::Print(x, y); });
}

// ---------------------------------------------------------------- design view

void TQRDesignDBText::Paint() {
  TQRDBText::Paint();
  if (!IsPrinting) paintFrame(this, false);
}

void TQRDesignSysdata::Paint() {
  TQRSysData::Paint();
  if (!IsPrinting) paintFrame(this, true);
}

void TQRDesignMemo::Paint() {
  TQRMemo::Paint();
  if (!IsPrinting) paintFrame(this, true);
}

void TQRDesignShape::Paint() {
  TQRShape::Paint();
  if (!IsPrinting) paintFrame(this, false);
}

void TQRDesignRichtext::Paint() {
  TQRRichText::Paint();
  if (!IsPrinting) paintFrame(this, false);
}

// The data rich text paints as a printable and takes the component frame; it has no frame of
// its own besides the printable's.
void TQRDesignDBRichtext::Paint() {
  TQRDBRichText::Paint();
  if (!IsPrinting) paintComponentFrame(this);
}

// The data image's caption fills the element, so its frame is drawn again over it; the data
// image shows no component frame.
void TQRDesignDBImage::Paint() {
  TQRDBImage::Paint();
  if (!IsPrinting) paintOwnFrame(this, true);
}

void TQRDesignImage::Paint() {
  if (IsPrinting) return;
  TCanvas* c = Canvas();
  TGraphic* g = Picture()->Graphic();
  if (g && !g->Empty()) {
    const int zoom = GetZoom();
    if (Stretch()) {
      c->StretchDraw(ClientRect(), g);
    } else {
      const int w = Picture()->Width() * zoom / 100, h = Picture()->Height() * zoom / 100;
      const int x = Center() ? (Width() - w) / 2 : 0, y = Center() ? (Height() - h) / 2 : 0;
      c->StretchDraw(Bounds(x, y, w, h), g);
    }
  }
  paintFrame(this, false);
}
