#include "controls/fadingcontrols.h"

const TEnumInfo& BorderLineEnum() {
  static const TEnumInfo e{"TBorderLine", {"blTop", "blBottom", "blLeft", "blRight"}, 0};
  return e;
}
const TEnumInfo& RadioSizeEnum() {
  static const TEnumInfo e{"TRadioSize", {"rsSmall", "rsMedium", "rsLarge"}, 0};
  return e;
}

namespace {

// An 8 x 8 picture of the given depth whose palette holds exactly its colours.
std::unique_ptr<TBitmap> picture(const char* const rows[8], TPixelFormat pf, const std::vector<std::pair<char, TColor>>& colours) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf);
  b->SetSize(8, 8);
  TColorTable table;
  for (auto& [ch, c] : colours) table.push_back(c);
  while (table.size() < (pf == pf4bit ? 16u : 256u)) table.push_back(0);
  b->SetPalette(table);
  for (int y = 0; y < 8; ++y) {
    auto* row = static_cast<uint8_t*>(b->ScanLine(y));
    for (int x = 0; x < 8; ++x) {
      uint8_t index = 0;
      for (size_t i = 0; i < colours.size(); ++i)
        if (rows[y][x] == colours[i].first) index = uint8_t(i);
      if (pf == pf4bit) row[x / 2] = uint8_t((row[x / 2] & (x % 2 ? 0xF0 : 0x0F)) | (x % 2 ? index : index << 4));
      else row[x] = index;
    }
  }
  return b;
}

// Draws a picture whose bottom-left colour is transparent.
void drawKeyed(TCanvas* canvas, int x, int y, TBitmap* pic) {
  pic->SetTransparentColor(pic->Canvas()->Pixels(0, pic->Height() - 1));
  pic->SetTransparent(true);
  canvas->Draw(x, y, pic);
}

// A mark picture coloured in colour, drawn keyed at (x, y).
void drawMark(TCanvas* canvas, int x, int y, TBitmap* pic, TColor colour) {
  pic->SetPixelFormat(pf24bit);
  Colorize(pic, colour);
  drawKeyed(canvas, x, y, pic);
}

}  // namespace

std::unique_ptr<TBitmap> CheckMarkPicture() {
  static const char* const rows[8] = {"........", ".......#", "......##", ".#...###",
                                      ".##.###.", ".#####..", "..###...", "...#...."};
  return picture(rows, pf4bit, {{'.', 0xFF00FF}, {'#', 0x000000}});
}

std::unique_ptr<TBitmap> RadioDotPicture() {
  static const char* const rows[8] = {"........", "..cKK...", ".cdaKK..", ".KaKKK..",
                                      ".KKKKK..", "..KKK...", "........", "........"};
  return picture(rows, pf8bit,
                 {{'.', 0xFFFFFF}, {'K', 0x000000}, {'c', RGB(96, 64, 0)}, {'d', RGB(128, 64, 0)}, {'a', RGB(0, 64, 0)}});
}

// ---------------------------------------------------------------- shared

QM_DEFINE_CLASS(TRbMarkControl) {}

TRbMarkControl::TRbMarkControl(TComponent* owner)
    : TRbCustomControl(owner), colors_(new TRbControlColors(this)), normal_(new TBitmap()), over_(new TBitmap()),
      pressed_(new TBitmap()) {
  SetBounds(Left(), Top(), 130, 17);
  for (TBitmap* b : {normal_, over_, pressed_}) {
    b->SetPixelFormat(pf24bit);
    b->SetSize(13, 13);
  }
  SetFadeSpeed(fsMedium);
}

TRbMarkControl::~TRbMarkControl() {
  delete normal_;
  delete over_;
  delete pressed_;
  delete colors_;
}

#define RB_SETTER(name, type, field) \
  void TRbMarkControl::Set##name(type v) { \
    if (v == field) return;                \
    field = v;                             \
    Invalidate();                          \
  }
RB_SETTER(BorderLines, TBorderLines, borderLines_)
RB_SETTER(BorderLinesColor, TColor, borderLinesColor_)
RB_SETTER(HotTrack, bool, hotTrack_)
RB_SETTER(Spacing, int, spacing_)
RB_SETTER(ShowFocusRect, bool, showFocusRect_)
RB_SETTER(CheckColor, TColor, checkColor_)
#undef RB_SETTER

void TRbMarkControl::LeftButtonDown() {
  TRbCustomControl::LeftButtonDown();
  mouseFlags_ |= 2;
  SetFadeStep(fdIn);
  StartFadeTimer();
}

void TRbMarkControl::MouseEntered() {
  TRbCustomControl::MouseEntered();
  mouseFlags_ |= 1;
  SetFadeStep(fdIn);
  StartFadeTimer();
}

void TRbMarkControl::MouseLeft() {
  TRbCustomControl::MouseLeft();
  mouseFlags_ &= ~3;
  SetFadeStep(fdOut);
  StartFadeTimer();
}

void TRbMarkControl::paintCaption(TCanvas* canvas, int left) {
  TRect r = ClientRect();
  r.Left += left;
  canvas->Brush()->SetStyle(bsClear);
  TFont font;
  font.Assign(Font());
  if (hotTrack_ && MouseInside()) font.SetColor(colors_->HotTrack());
  if (ShowCaption())
    DrawCaptionText(canvas, Caption(), &font, colors_->TextShadow(), TextShadow(), CaptionFlags(taLeftJustify, false), r,
                    Enabled());
}

void TRbMarkControl::paintFrame(TCanvas* canvas) {
  TRect r = ClientRect();
  TPen* pen = canvas->Pen();
  pen->SetColor(borderLinesColor_);
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  auto line = [&](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  if (borderLines_.Contains(blTop)) line(r.Left, r.Top, r.Right, r.Top);
  if (borderLines_.Contains(blBottom)) line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
  if (borderLines_.Contains(blLeft)) line(r.Left, r.Top, r.Left, r.Bottom);
  if (borderLines_.Contains(blRight)) line(r.Right - 1, r.Top, r.Right - 1, r.Bottom);
  if (Focused() && showFocusRect_) canvas->DrawFocusRect(r);
}

// ---------------------------------------------------------------- check box

QM_DEFINE_CLASS(TRbCheckBox) {
  d.Set("BorderLines", &TRbMarkControl::BorderLines, &TRbMarkControl::SetBorderLines, BorderLineEnum(), 0);
  MakeColorProp(d.Int("BorderLinesColor", &TRbMarkControl::BorderLinesColor, &TRbMarkControl::SetBorderLinesColor));
  d.Bool("HotTrack", &TRbMarkControl::HotTrack, &TRbMarkControl::SetHotTrack);
  d.Enum("FadeSpeed", &TRbCustomControl::FadeSpeed, &TRbCustomControl::SetFadeSpeed, FadeSpeedEnum());
  d.Obj<TRbControlColors>("Colors", &TRbMarkControl::Colors, &TRbMarkControl::SetColors);
  d.Int("Spacing", &TRbMarkControl::Spacing, &TRbMarkControl::SetSpacing);
  d.Bool("Checked", &TRbMarkControl::Checked, &TRbCheckBox::SetChecked);
  d.Bool("ShowFocusRect", &TRbMarkControl::ShowFocusRect, &TRbMarkControl::SetShowFocusRect);
  MakeColorProp(d.Int("CheckColor", &TRbMarkControl::CheckColor, &TRbMarkControl::SetCheckColor));
  d.Bool("GradientBorder", &TRbCheckBox::GradientBorder);
}

TRbCheckBox::TRbCheckBox(TComponent* owner) : TRbMarkControl(owner) { UpdateBitmaps(); }

void TRbCheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Invalidate();
}

void TRbCheckBox::Click() {
  SetChecked(!checked_);
  TRbMarkControl::Click();
}

void TRbCheckBox::LeftButtonUp(int, int) {
  if (!(mouseFlags_ & 2)) return;
  mouseFlags_ &= ~2;
  SetFadeStep(fdIn);
  StartFadeTimer();
}

void TRbCheckBox::UpdateBitmaps() {
  struct { TBitmap* b; TColor from, to; bool outline; } pics[] = {
      {normal_, colors_->DefaultFrom(), colors_->DefaultTo(), true},
      {over_, colors_->OverFrom(), colors_->OverTo(), true},
      {pressed_, colors_->ClickedFrom(), colors_->ClickedTo(), false}};
  for (auto& p : pics) {
    GradientFill(p.b, Rect(0, 0, 13, 13), p.from, nullptr, 2, p.to);
    if (!p.outline) continue;
    TCanvas* c = p.b->Canvas();
    c->Pen()->SetColor(colors_->BorderColor());
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, p.b->Width(), p.b->Height());
  }
  Invalidate();
}

TRect TRbCheckBox::BoxRect() const {
  int dy = (Height() - 13) / 4;
  return Bounds(2, 2 * dy, 13, 13);
}

void TRbCheckBox::Paint() {
  int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  TCanvas* bc = bmp.Canvas();
  bc->Brush()->SetStyle(bsSolid);
  bc->Brush()->SetColor(Color());
  bc->FillRect(Rect(0, 0, w, h));
  TRect b = Bounds(1, (h - 13) / 4, 13, 13);
  BlitAndBlend(&bmp, normal_, over_, 0, b, overLevel_);
  if (pressedLevel_ > 0) {
    int k = GradientBorder ? 2 : 1;
    BlitAndBlend(&bmp, &bmp, pressed_, 10, InflateRect(b, -k, -k), pressedLevel_);
  }
  if (checked_) drawMark(bc, b.Left + 2, b.Top + 2, CheckMarkPicture().get(), Enabled() ? checkColor_ : 0x808080);
  TCanvas* c = Canvas();
  // The picture lands shifted by the box's own offset; the strip it leaves gets the colour.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Draw(b.Left, b.Top, &bmp);
  paintCaption(c, 13 + spacing_ + 3);
  paintFrame(c);
}

// ---------------------------------------------------------------- radio button

QM_DEFINE_CLASS(TRbRadioButton) {
  d.Set("BorderLines", &TRbMarkControl::BorderLines, &TRbMarkControl::SetBorderLines, BorderLineEnum(), 0);
  MakeColorProp(d.Int("BorderLinesColor", &TRbMarkControl::BorderLinesColor, &TRbMarkControl::SetBorderLinesColor));
  d.Bool("HotTrack", &TRbMarkControl::HotTrack, &TRbMarkControl::SetHotTrack);
  d.Enum("FadeSpeed", &TRbCustomControl::FadeSpeed, &TRbCustomControl::SetFadeSpeed, FadeSpeedEnum());
  d.Obj<TRbControlColors>("Colors", &TRbMarkControl::Colors, &TRbMarkControl::SetColors);
  d.Int("Spacing", &TRbMarkControl::Spacing, &TRbMarkControl::SetSpacing);
  d.Bool("Checked", &TRbMarkControl::Checked, &TRbRadioButton::SetChecked);
  d.Bool("ShowFocusRect", &TRbMarkControl::ShowFocusRect, &TRbMarkControl::SetShowFocusRect);
  MakeColorProp(d.Int("CheckColor", &TRbMarkControl::CheckColor, &TRbMarkControl::SetCheckColor));
  d.Enum("RadioType", &TRbRadioButton::RadioType, &TRbRadioButton::SetRadioType, RadioSizeEnum());
}

TRbRadioButton::TRbRadioButton(TComponent* owner) : TRbMarkControl(owner) {
  ControlStyle.Exclude(csOpaque);
  UpdateBitmaps();
}

void TRbRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  if (v && Parent())
    for (TControl* c : Parent()->ControlList())
      if (auto* r = DynamicAs<TRbRadioButton>(c); r && r != this) r->SetChecked(false);
  Invalidate();
}

void TRbRadioButton::SetRadioType(TRadioSize v) {
  if (v == radioType_) return;
  radioType_ = v;
  UpdateBitmaps();
}

void TRbRadioButton::LeftButtonUp(int x, int y) {
  if (!(mouseFlags_ & 2)) return;
  if (!checked_ && PtInRect(ClientRect(), Point(x, y))) SetChecked(true);
  mouseFlags_ &= ~2;
  SetFadeStep(fdIn);
  StartFadeTimer();
}

void TRbRadioButton::UpdateBitmaps() {
  int s = CircleSize();
  TRegion rgn = TRegion::CreateElliptic(Rect(0, 0, s, s));
  struct { TBitmap* b; TColor from, to; } pics[] = {{normal_, colors_->DefaultFrom(), colors_->DefaultTo()},
                                                    {over_, colors_->OverFrom(), colors_->OverTo()},
                                                    {pressed_, colors_->ClickedFrom(), colors_->ClickedTo()}};
  for (auto& p : pics) {
    p.b->SetPixelFormat(pf24bit);
    p.b->SetSize(s, s);
    p.b->Canvas()->Brush()->SetStyle(bsSolid);
    p.b->Canvas()->Brush()->SetColor(Color());
    p.b->Canvas()->FillRect(Rect(0, 0, s, s));
    GradientFill(p.b, Rect(0, 0, s, s), p.from, &rgn, 2, p.to);
    // The ring, drawn four times as large and reduced: smooth edges.
    TBitmap big;
    big.SetPixelFormat(pf24bit);
    big.SetSize(4 * s, 4 * s);
    big.Canvas()->StretchDraw(Rect(0, 0, 4 * s, 4 * s), p.b);
    big.Canvas()->Brush()->SetStyle(bsClear);
    big.Canvas()->Pen()->SetWidth(4);
    big.Canvas()->Pen()->SetColor(colors_->BorderColor());
    big.Canvas()->Ellipse(3, 3, 4 * s - 3, 4 * s - 3);
    ReduceBitmap(&big, p.b, 4);
  }
  Invalidate();
}

void TRbRadioButton::Paint() {
  int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  TCanvas* bc = bmp.Canvas();
  bc->Brush()->SetStyle(bsSolid);
  bc->Brush()->SetColor(Color());
  bc->FillRect(Rect(0, 0, w, h));
  int size = CircleSize();
  TRect b = Bounds(2, (h - size) / 2, size, size);
  BlitAndBlend(&bmp, normal_, over_, 0, b, overLevel_);
  if (pressedLevel_ > 0) BlitAndBlend(&bmp, over_, pressed_, 0, b, pressedLevel_);
  if (checked_) {
    int at = MarkOffset();
    drawMark(bc, b.Left + at, b.Top + at, RadioDotPicture().get(), Enabled() ? checkColor_ : 0x808080);
  }
  paintCaption(bc, size + spacing_ + 2);
  bmp.SetTransparentColor(ColorToRGB(Color()));
  bmp.SetTransparent(true);
  Canvas()->Draw(0, 0, &bmp);
  paintFrame(Canvas());
}

static TClassRegistration rbClasses{TRbCheckBox::StaticClass(), TRbRadioButton::StaticClass()};
