#include "report/engine/qrshapes.h"

#include "platform/core/threads.h"
#include "platform/data/dataset.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

namespace {

// The control's rectangle on the page, device units.
TRect pageRect(TQRPrintable* c, TQRPrinter* p, int ofsX, int ofsY) {
  TQRPrintableSize* s = c->Size();
  return Rect(p->XPos(s->NativeLeft() + ofsX), p->YPos(s->NativeTop() + ofsY),
              p->XPos(s->NativeLeft() + ofsX + s->NativeWidth()), p->YPos(s->NativeTop() + ofsY + s->NativeHeight()));
}

bool outputOn(TQRPrintable* c) { return !c->ParentReport || c->ParentReport->PrinterOutput; }

}  // namespace

void QRPrintBitmap(TCanvas* canvas, const TRect& r, TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  TStretchMode old = canvas->StretchBltMode();
  if (!bitmap->Monochrome()) canvas->SetStretchBltMode(smColorOnColor);
  canvas->StretchDIBits(r, Rect(0, 0, bitmap->Width(), bitmap->Height()), bitmap, cmSrcCopy);
  canvas->SetStretchBltMode(old);
}

void QRPrintPicture(TCanvas* canvas, TQRPrinter* p, TRect r, TGraphic* graphic, bool stretch, bool center,
                    double nativeWidth, double nativeHeight) {
  if (!graphic || graphic->Empty()) return;
  auto draw = [&](const TRect& d) {
    if (auto* bmp = DynamicAs<TBitmap>(graphic)) QRPrintBitmap(canvas, d, bmp);
    else canvas->StretchDraw(d, graphic);
  };
  if (stretch) {
    draw(r);
    return;
  }
  canvas->SetClipRect(r);
  // The picture's size on the screen, at the same physical size on the page.
  int w = int(Rnd(graphic->Width() / double(QRScreenPixelsPerInch) * 254 * p->XFactor()));
  int h = int(Rnd(graphic->Height() / double(QRScreenPixelsPerInch) * 254 * p->YFactor()));
  TRect d = Rect(r.Left, r.Top, r.Left + w, r.Top + h);
  if (center) {
    int dx = int((int64_t(p->XSize(nativeWidth)) - w) / 2);
    int dy = int((int64_t(p->YSize(nativeHeight)) - h) / 2);
    d = OffsetRect(d, dx, dy);
  }
  draw(d);
  canvas->RemoveClip();
}

// ---------------------------------------------------------------- TQRShape

const TEnumInfo& QRShapeTypeEnum() {
  static const TEnumInfo e{"TQRShapeType", {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine",
                                            "qrsTopAndBottom", "qrsRightAndLeft"}};
  return e;
}

QM_DEFINE_CLASS(TQRShape) {
  d.Obj<TBrush>("Brush", &TQRShape::Brush, &TQRShape::SetBrush);
  d.Int("Height", &TControl::Height, &TControl::SetHeight, 65);
  d.Obj<TPen>("Pen", &TQRShape::Pen, &TQRShape::SetPen);
  d.Enum("Shape", &TQRShape::Shape, &TQRShape::SetShape, QRShapeTypeEnum(), qrsRectangle);
  d.Int("Width", &TControl::Width, &TControl::SetWidth, 65);
}

TQRShape::TQRShape(TComponent* owner) : TQRPrintable(owner) {
  FPen = new TPen();
  FBrush = new TBrush();
  FPen->OnChange = [this](TObject*) { SafeRepaint(); };
  FBrush->OnChange = [this](TObject*) { SafeRepaint(); };
  SetBounds(Left(), Top(), 65, 65);
}

TQRShape::~TQRShape() {
  delete FPen;
  delete FBrush;
}

void TQRShape::SetShape(TQRShapeType v) {
  if (v == FShape) return;
  FShape = v;
  SafeRepaint();
}

void TQRShape::Print(int ofsX, int ofsY) {
  if (!outputOn(this) || !IsEnabled()) return;
  TQRPrinter* p = QRPrinter;
  if (!p || !p->Canvas()) return;
  TCanvas* c = p->Canvas();
  c->SetBrush(FBrush);
  c->SetPen(FPen);
  TQRPrintableSize* s = Size();
  double l = s->NativeLeft() + ofsX, t = s->NativeTop() + ofsY, w = s->NativeWidth(), h = s->NativeHeight();
  auto line = [&](double x1, double y1, double x2, double y2) {
    c->MoveTo(p->XPos(x1), p->YPos(y1));
    c->LineTo(p->XPos(x2), p->YPos(y2));
  };
  switch (FShape) {
    case qrsRectangle: c->Rectangle(p->XPos(l), p->YPos(t), p->XPos(l + w), p->YPos(t + h)); break;
    case qrsCircle: c->Ellipse(p->XPos(l), p->YPos(t), p->XPos(l + w), p->YPos(t + h)); break;
    case qrsVertLine: line(l + w / 2, t, l + w / 2, t + h); break;
    case qrsHorLine: line(l, t + h / 2, l + w, t + h / 2); break;
    case qrsTopAndBottom:
      line(l, t, l + w, t);
      line(l, t + h, l + w, t + h);
      break;
    case qrsRightAndLeft:
      line(l, t, l, t + h);
      line(l + w, t, l + w, t + h);
      break;
  }
}

void TQRShape::Paint() {
  TQRPrintable::Paint();
  if (IsPrinting) return;
  TCanvas* c = Canvas();
  c->SetPen(FPen);
  c->SetBrush(FBrush);
  int w = Width(), h = Height();
  auto line = [c](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  switch (FShape) {
    case qrsRectangle: c->Rectangle(0, 0, w, h); break;
    case qrsCircle: c->Ellipse(0, 0, w, h); break;
    case qrsVertLine: line(w / 2, 0, w / 2, h); break;
    case qrsHorLine: line(0, h / 2, w, h / 2); break;
    case qrsTopAndBottom:
      line(0, 0, w, 0);
      line(0, h - 1, w, h - 1);
      break;
    case qrsRightAndLeft:
      line(0, 0, 0, h);
      line(w - 1, 0, w - 1, h);
      break;
  }
}

// ---------------------------------------------------------------- TQRImage

QM_DEFINE_CLASS(TQRImage) {
  d.Bool("AutoSize", &TQRImage::AutoSize, &TQRImage::SetAutoSize, false);
  d.Bool("Center", &TQRImage::Center, &TQRImage::SetCenter, false);
  d.Obj<TPicture>("Picture", &TQRImage::Picture, &TQRImage::SetPicture);
  d.Bool("Stretch", &TQRImage::Stretch, &TQRImage::SetStretch, false);
}

TQRImage::TQRImage(TComponent* owner) : TQRPrintable(owner) {
  FPicture = new TPicture();
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
  SetBounds(Left(), Top(), 105, 105);
}

TQRImage::~TQRImage() {
  FPicture->OnChange = {};
  delete FPicture;
}

void TQRImage::SetAutoSize(bool v) {
  FAutoSize = v;
  PictureChanged();
}

void TQRImage::SetStretch(bool v) {
  if (v == FStretch) return;
  FStretch = v;
  PictureChanged();
}

void TQRImage::SetCenter(bool v) {
  if (v == FCenter) return;
  FCenter = v;
  PictureChanged();
}

void TQRImage::PictureChanged() {
  int w = FPicture->Width(), h = FPicture->Height();
  if (FAutoSize && w > 0 && h > 0 && IsMainThread()) SetBounds(Left(), Top(), w, h);
  bool opaque = DynamicAs<TBitmap>(FPicture->Graphic()) && w >= Width() && h >= Height();
  if (opaque) ControlStyle.Include(csOpaque);
  else ControlStyle.Exclude(csOpaque);
  SafeRepaint();
}

void TQRImage::Print(int ofsX, int ofsY) {
  TQRPrinter* p = QRPrinter;
  if (!p || !p->Canvas()) return;
  // A picture control without a graphic prints no picture.
  QRPrintPicture(p->Canvas(), p, pageRect(this, p, ofsX, ofsY), FPicture->Graphic(), FStretch, FCenter,
                 Size()->NativeWidth(), Size()->NativeHeight());
  TQRPrintable::Print(ofsX, ofsY);
}

void TQRImage::Paint() {
  if (IsPrinting) return;
  TCanvas* c = Canvas();
  if (Designing()) {
    c->Pen()->SetStyle(psDash);
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
  }
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  int pw = FPicture->Width(), ph = FPicture->Height();
  TRect t = FStretch ? ClientRect()
            : FCenter ? Bounds((Width() - pw) / 2, (Height() - ph) / 2, pw, ph)
                      : Bounds(0, 0, pw, ph);
  int zoom = GetZoom();
  if (zoom != 100) {
    t.Right = t.Left + (t.Right - t.Left) * zoom / 100;
    t.Bottom = t.Top + (t.Bottom - t.Top) * zoom / 100;
  }
  c->StretchDraw(t, g);
}

// ---------------------------------------------------------------- TQRDBImage

QM_DEFINE_CLASS(TQRDBImage) {
  d.Bool("Center", &TQRDBImage::Center, &TQRDBImage::SetCenter, true);
  d.Str("DataField", &TQRDBImage::DataField, &TQRDBImage::SetDataField);
  d.Obj<TDataSet>("DataSet", &TQRDBImage::DataSet, &TQRDBImage::SetDataSet);
  d.Bool("Stretch", &TQRDBImage::Stretch, &TQRDBImage::SetStretch, false);
}

TQRDBImage::TQRDBImage(TComponent* owner) : TQRPrintable(owner) { SetBounds(Left(), Top(), 105, 105); }

void TQRDBImage::SetDataSet(TDataSet* v) {
  if (v == FDataSet) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = v;
  FieldOK = false;
  if (v) v->FreeNotification(this);
}

void TQRDBImage::Notification(TComponent* c, TOperation op) {
  TQRPrintable::Notification(c, op);
  if (op == opRemove && c == FDataSet) {
    FDataSet = nullptr;
    FieldOK = false;
  }
}

void TQRDBImage::SetStretch(bool v) {
  if (v == FStretch) return;
  FStretch = v;
  SafeRepaint();
}

void TQRDBImage::SetCenter(bool v) {
  if (v == FCenter) return;
  FCenter = v;
  SafeRepaint();
}

void TQRDBImage::BeforePrint() {
  TQRPrintable::BeforePrint();
  FieldOK = false;
  FieldNo = -1;
  if (!FDataSet) return;
  if (TField* f = FDataSet->FindField(FDataField)) {
    FieldOK = true;
    FieldNo = f->Index();
  }
}

void TQRDBImage::AfterPrint() {
  FieldOK = false;
  TQRPrintable::AfterPrint();
}

TField* TQRDBImage::liveField() {
  if (!FieldOK || !FDataSet || !FDataSet->Active()) return nullptr;
  if (FieldNo >= 0 && FieldNo < FDataSet->FieldCount()) {
    TField* f = FDataSet->Fields().begin()[FieldNo];
    if (SameText(f->FieldName(), FDataField)) return f;
  }
  TField* f = FDataSet->FindField(FDataField);
  FieldNo = f ? f->Index() : -1;
  return f;
}

void TQRDBImage::Print(int ofsX, int ofsY) {
  TQRPrinter* p = QRPrinter;
  if (!p || !p->Canvas()) return;
  TCanvas* c = p->Canvas();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  TField* f = liveField();
  if (f && f->Is<TBlobField>()) {
    TPicture picture;
    try {
      String bytes = f->AsString();
      if (!bytes.empty()) picture.LoadFromFileBytes(bytes);
    } catch (const Exception&) {
      // Not a picture this program reads: nothing is drawn.
    }
    TRect r = pageRect(this, p, ofsX, ofsY);
    TGraphic* g = picture.Graphic();
    if (FStretch && (!g || g->Empty())) c->FillRect(r);
    else QRPrintPicture(c, p, r, g, FStretch, FCenter, Size()->NativeWidth(), Size()->NativeHeight());
  }
  TQRPrintable::Print(ofsX, ofsY);
}

void TQRDBImage::Paint() {
  if (IsPrinting) return;
  // The base fills the opaque control first, so the caption drawn after it stays visible.
  TQRPrintable::Paint();
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->SetFont(Font());
  TField* f = FDataSet ? FDataSet->FindField(FDataField) : nullptr;
  String text = "(" + (f ? f->DisplayLabel() : Name()) + ")";
  TRect r = ClientRect();
  c->TextRect(r, (r.Right - c->TextWidth(text)) / 2, (r.Bottom - c->TextHeight(text)) / 2, text);
}
