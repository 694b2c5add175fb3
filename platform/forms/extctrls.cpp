#include "platform/forms/extctrls.h"

#include <QPushButton>
#include <QTimer>
#include <QPainter>

#include "platform/forms/forms_p.h"
#include "platform/graphics/canvas_p.h"

const TEnumInfo& BevelCutEnum() {
  static const TEnumInfo e{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}, 0};
  return e;
}
const TEnumInfo& BevelShapeEnum() {
  static const TEnumInfo e{"TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}, 0};
  return e;
}
const TEnumInfo& BevelStyleEnum() {
  static const TEnumInfo e{"TBevelStyle", {"bsLowered", "bsRaised"}, 0};
  return e;
}
const TEnumInfo& ShapeTypeEnum() {
  static const TEnumInfo e{"TShapeType", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}, 0};
  return e;
}
const TEnumInfo& ButtonLayoutEnum() {
  static const TEnumInfo e{"TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}, 0};
  return e;
}
const TEnumInfo& BitBtnKindEnum() {
  static const TEnumInfo e{"TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"}, 0};
  return e;
}
static const TEnumInfo& panelBorderEnum() {
  static const TEnumInfo e{"TBorderStyle", {"bsNone", "bsSingle"}, 0};
  return e;
}

// ---------------------------------------------------------------- TPanel

QM_DEFINE_CLASS(TCustomPanel) {
  d.Enum("Alignment", &TCustomPanel::Alignment, AlignmentEnum(), taCenter);
  d.Enum("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, BevelCutEnum(), bvNone);
  d.Enum("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, BevelCutEnum(), bvRaised);
  d.Int("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1);
  d.Enum("BorderStyle", &TCustomPanel::BorderStyle, panelBorderEnum(), bsNone);
  d.Int("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0);
  d.Bool("FullRepaint", &TCustomPanel::FullRepaint, true);
  d.Bool("Locked", &TCustomPanel::Locked, false);
  d.Bool("AutoSize", &TCustomPanel::AutoSize, false);
}
QM_DEFINE_CLASS(TPanel) {}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 185, 41);
  ApplyColor();
}

TRect TCustomPanel::AdjustClientRect() const {
  TRect r = ClientRect();
  int b = borderWidth_ + (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
  if (BorderStyle == bsSingle) b += 1;
  return InflateRect(r, -b, -b);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  if (BorderStyle == bsSingle) c->Frame3D(r, clWindowFrame, clWindowFrame, 1);
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    TColor tl = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor br = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    if (cut == bvSpace) tl = br = Color();
    c->Frame3D(r, tl, br, bevelWidth_);
  };
  bevel(bevelOuter_);
  r = InflateRect(r, -borderWidth_, -borderWidth_);
  bevel(bevelInner_);
  String text = GetText();
  if (!text.empty()) {
    c->Brush()->SetStyle(bsClear);
    unsigned f = DT_SINGLELINE | DT_VCENTER | (Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT);
    c->DrawText(text, r, f);
  }
}

// ---------------------------------------------------------------- TBevel

QM_DEFINE_CLASS(TBevel) {
  d.Enum("Shape", &TBevel::Shape, BevelShapeEnum(), bsBox);
  d.Enum("Style", &TBevel::Style, BevelStyleEnum(), bsLowered);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint() {
  TCanvas* c = Canvas();
  TColor a = Style == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor b = Style == bsLowered ? clBtnHighlight : clBtnShadow;
  TRect r = ClientRect();
  auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(col);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  int w = Width(), h = Height();
  switch (Shape) {
    case bsBox: c->Frame3D(r, a, b, 1); break;
    case bsFrame: {
      TRect r2 = r;
      r2.Right--; r2.Bottom--;
      c->Frame3D(r2, a, a, 1);
      r2 = OffsetRect(r, 1, 1);
      r2.Right--; r2.Bottom--;
      c->Frame3D(r2, b, b, 1);
      break;
    }
    case bsTopLine: line(a, 0, 0, w, 0); line(b, 0, 1, w, 1); break;
    case bsBottomLine: line(a, 0, h - 2, w, h - 2); line(b, 0, h - 1, w, h - 1); break;
    case bsLeftLine: line(a, 0, 0, 0, h); line(b, 1, 0, 1, h); break;
    case bsRightLine: line(a, w - 2, 0, w - 2, h); line(b, w - 1, 0, w - 1, h); break;
    case bsSpacer: break;
  }
}

// ---------------------------------------------------------------- TImage

QM_DEFINE_CLASS(TImage) {
  d.Bool("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, false);
  d.Bool("Center", &TImage::Center, &TImage::SetCenter, false);
  d.Obj<TPicture>("Picture", &TImage::Picture, &TImage::SetPicture);
  d.Bool("Proportional", &TImage::Proportional, false);
  d.Bool("Stretch", &TImage::Stretch, &TImage::SetStretch, false);
  d.Bool("Transparent", &TImage::Transparent, false);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(new TPicture()) {
  picture_->OnChange = [this](TObject*) { pictureChanged(); };
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  picture_->OnChange = nullptr;
  delete picture_;
}

void TImage::pictureChanged() {
  if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
  Invalidate();
}

TRect TImage::DestRect() const {
  int pw = picture_->Width(), ph = picture_->Height();
  int w = Width(), h = Height();
  if (stretch_ || (Proportional && (pw > w || ph > h))) {
    if (Proportional && pw > 0 && ph > 0) {
      double s = std::min(double(w) / pw, double(h) / ph);
      pw = int(pw * s);
      ph = int(ph * s);
    } else {
      pw = w;
      ph = h;
    }
  }
  int x = 0, y = 0;
  if (center_) {
    x = (w - pw) / 2;
    y = (h - ph) / 2;
  }
  return Bounds(x, y, pw, ph);
}

void TImage::Paint() {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  TRect r = DestRect();
  g->SetTransparent(Transparent);
  Canvas()->StretchDraw(r, g);
}

// ---------------------------------------------------------------- TShape

QM_DEFINE_CLASS(TShape) {
  d.Obj<TBrush>("Brush", &TShape::Brush, &TShape::SetBrush);
  d.Obj<TPen>("Pen", &TShape::Pen, &TShape::SetPen);
  d.Enum("Shape", &TShape::Shape, &TShape::SetShape, ShapeTypeEnum(), stRectangle);
}

TShape::TShape(TComponent* owner) : TGraphicControl(owner), pen_(new TPen()), brush_(new TBrush()) {
  pen_->OnChange = [this](TObject*) { Invalidate(); };
  brush_->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
  delete pen_;
  delete brush_;
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->SetPen(pen_);
  c->SetBrush(brush_);
  int pw = pen_->Width();
  int x = pw / 2, y = pw / 2, w = Width() - pw + 1, h = Height() - pw + 1;
  if (pw == 0) {
    --w;
    --h;
  }
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    int s = std::min(w, h);
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (shape_) {
    case stRectangle: case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect: case stRoundSquare: c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse: case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---------------------------------------------------------------- TRadioGroup

QM_DEFINE_CLASS(TCustomRadioGroup) {
  d.Int("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns, 1);
  d.Int("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex, -1);
  d.Obj<TStrings>("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
}
QM_DEFINE_CLASS(TRadioGroup) {}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner), items_(new TStringList()) {
  items_->OnChange = [this](TObject*) { rebuild(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  items_->OnChange = nullptr;
  delete items_;
}

TRadioButton* TCustomRadioGroup::Buttons(int i) const {
  if (i < 0 || i >= int(buttons_.size())) throw EListError(Format("List index out of bounds (%d)", {i}));
  return buttons_[size_t(i)];
}

void TCustomRadioGroup::rebuild() {
  for (TRadioButton* b : buttons_) b->Free();
  buttons_.clear();
  for (int i = 0; i < items_->Count(); ++i) {
    auto* b = new TRadioButton(nullptr);
    b->SetCaption(items_->Get(i));
    b->SetParent(this);
    b->OnClick = [this, i](TObject*) {
      if (updating_) return;
      if (itemIndex_ != i) {
        itemIndex_ = i;
        Click();
      }
    };
    buttons_.push_back(b);
  }
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  arrange();
  SetItemIndex(itemIndex_);
}

void TCustomRadioGroup::arrange() {
  if (buttons_.empty()) return;
  TRect r = AdjustClientRect();
  int cols = std::max(1, columns_);
  int rows = (int(buttons_.size()) + cols - 1) / cols;
  int colW = (r.Right - r.Left - 8) / cols;
  int rowH = std::max(1, (r.Bottom - r.Top) / std::max(1, rows));
  for (size_t i = 0; i < buttons_.size(); ++i) {
    int col = int(i) / rows, row = int(i) % rows;
    buttons_[i]->SetBounds(r.Left + 8 + col * colW, r.Top + row * rowH + (rowH - 17) / 2, colW, 17);
  }
}

void TCustomRadioGroup::SetItemIndex(int i) {
  if (Loading()) {
    itemIndex_ = i;
    return;
  }
  if (i < -1 || i >= items_->Count()) i = -1;
  itemIndex_ = i;
  updating_ = true;
  for (size_t k = 0; k < buttons_.size(); ++k) buttons_[k]->SetChecked(int(k) == i);
  updating_ = false;
}

void TCustomRadioGroup::SetBounds(int l, int t, int w, int h) {
  TCustomGroupBox::SetBounds(l, t, w, h);
  arrange();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  int i = itemIndex_;
  rebuild();
  SetItemIndex(i);
}

// ---------------------------------------------------------------- TBitBtn

QM_DEFINE_CLASS(TBitBtn) {
  d.Obj<TBitmap>("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  d.Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, BitBtnKindEnum(), bkCustom);
  d.Enum("Layout", &TBitBtn::Layout, ButtonLayoutEnum(), blGlyphLeft);
  d.Int("Margin", &TBitBtn::Margin, -1);
  d.Int("NumGlyphs", &TBitBtn::NumGlyphs, 1);
  d.Int("Spacing", &TBitBtn::Spacing, 4);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(new TBitmap()) {
  glyph_->OnChange = [this](TObject*) { glyphChanged(); };
}

TBitBtn::~TBitBtn() {
  glyph_->OnChange = nullptr;
  delete glyph_;
}

void TBitBtn::SetGlyph(TBitmap* b) { glyph_->Assign(b); }

void TBitBtn::glyphChanged() {
  auto* pb = static_cast<QPushButton*>(WidgetOf(this));
  if (glyph_->Empty()) {
    pb->setIcon(QIcon());
    return;
  }
  int n = std::max(1, NumGlyphs);
  QImage img(glyph_->Width() / n, glyph_->Height(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    TCanvas c;
    AttachPainter(c, &p, true);
    c.Draw(0, 0, glyph_);
    DetachPainter(c);
  }
  pb->setIcon(QIcon(QPixmap::fromImage(img)));
  pb->setIconSize(img.size());
}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  static const char* captions[] = {"", "OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry", "&Ignore", "&All"};
  static const int results[] = {mrNone, mrOk, mrCancel, mrNone, mrYes, mrNo, mrNone, mrAbort, mrRetry, mrIgnore, mrAll};
  if (k == bkCustom) return;
  if (!Loading() || GetText().empty()) SetCaption(captions[k]);
  ModalResult = results[k];
  if (k == bkOK || k == bkYes) SetDefault(true);
  if (k == bkCancel || k == bkNo) Cancel = true;
}

// ---------------------------------------------------------------- TTimer

QM_DEFINE_CLASS(TTimer) {
  d.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true);
  d.Int("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000);
  d.Event("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  EnsureQtApplication();
  auto* t = new QTimer();
  QObject::connect(t, &QTimer::timeout, [this] {
    SafeCall([&] { OnTimer(this); });
  });
  timer_ = t;
  update();
}

TTimer::~TTimer() { delete static_cast<QTimer*>(timer_); }

void TTimer::SetEnabled(bool v) {
  enabled_ = v;
  update();
}

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  update();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  update();
}

void TTimer::update() {
  auto* t = static_cast<QTimer*>(timer_);
  t->stop();
  if (enabled_ && interval_ > 0 && !Loading()) t->start(int(interval_));
}

// ---------------------------------------------------------------- TSplitter

QM_DEFINE_CLASS(TSplitter) {
  d.Bool("AutoSnap", &TSplitter::AutoSnap, true);
  d.Int("MinSize", &TSplitter::MinSize, 30);
  d.Event("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

TControl* TSplitter::target() const {
  if (!Parent()) return nullptr;
  // The control aligned the same way that touches the splitter's near edge.
  for (TControl* c : Parent()->ControlList()) {
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case alLeft: if (c->Left() + c->Width() == Left()) return c; break;
      case alRight: if (c->Left() == Left() + Width()) return c; break;
      case alTop: if (c->Top() + c->Height() == Top()) return c; break;
      case alBottom: if (c->Top() == Top() + Height()) return c; break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TGraphicControl::MouseDown(b, s, x, y);
  if (b != mbLeft) return;
  down_ = true;
  downPos_ = (Align() == alLeft || Align() == alRight) ? x : y;
}

void TSplitter::MouseMove(TShiftState s, int x, int y) {
  TGraphicControl::MouseMove(s, x, y);
  if (!down_) return;
  TControl* t = target();
  if (!t) return;
  int delta = ((Align() == alLeft || Align() == alRight) ? x : y) - downPos_;
  switch (Align()) {
    case alLeft: t->SetWidth(std::max(MinSize, t->Width() + delta)); break;
    case alRight: t->SetWidth(std::max(MinSize, t->Width() - delta)); break;
    case alTop: t->SetHeight(std::max(MinSize, t->Height() + delta)); break;
    case alBottom: t->SetHeight(std::max(MinSize, t->Height() - delta)); break;
    default: break;
  }
}

void TSplitter::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TGraphicControl::MouseUp(b, s, x, y);
  if (down_) {
    down_ = false;
    OnMoved(this);
  }
}

void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

static TClassRegistration extClasses{TPanel::StaticClass(), TBevel::StaticClass(), TImage::StaticClass(),
                                     TShape::StaticClass(), TRadioGroup::StaticClass(), TBitBtn::StaticClass(),
                                     TTimer::StaticClass(), TSplitter::StaticClass()};
