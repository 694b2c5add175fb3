#include "controls/gradientcontrols.h"

#include <algorithm>
#include <cmath>

#include "controls/drawutils.h"
#include "platform/forms/forms.h"

// ---------------------------------------------------------------- shared drawing

const TEnumInfo& XiFillDirectionEnum() {
  static const TEnumInfo e{"TFillDirection", {"fdHorizontal", "fdVertical", "fdDiagonal"}, 0};
  return e;
}

namespace {
// Round to nearest, halves to even (the default floating-point rounding).
int roundEven(double v) { return int(std::nearbyint(v)); }

// The colour of a gradient of len steps, advanced a line at a time by accumulated additions.
struct GradientRun {
  double run[3], step[3];
  GradientRun(TColor from, TColor to, int len)
      : run{double(from & 0xFF), double((from >> 8) & 0xFF), double((from >> 16) & 0xFF)},
        step{(double(to & 0xFF) - run[0]) / len, (double((to >> 8) & 0xFF) - run[1]) / len,
             (double((to >> 16) & 0xFF) - run[2]) / len} {}
  TColor color() const {
    return RGB(uint8_t(roundEven(run[0])), uint8_t(roundEven(run[1])), uint8_t(roundEven(run[2])));
  }
  void next() {
    for (int c = 0; c < 3; ++c) run[c] += step[c];
  }
};
}  // namespace

TColor XiGradientLineColor(TColor from, TColor to, int len, int i) {
  if (len <= 0) return from & 0xFFFFFF;
  GradientRun g(from, to, len);
  for (int k = 0; k < i; ++k) g.next();
  return g.color();
}

void XiGradient(TCanvas* canvas, const TRect& r, TColor from, TColor to, TFillDirection direction) {
  int len = direction == fdHorizontal ? r.Right - r.Left
            : direction == fdVertical ? r.Bottom - r.Top
                                      : (r.Bottom - r.Top) + (r.Right - r.Left);
  if (len <= 0) return;  // an empty area has no gradient to divide
  GradientRun g(from, to, len);
  TPen* pen = canvas->Pen();
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  pen->SetMode(pmCopy);
  for (int i = 0; i <= len; ++i) {
    pen->SetColor(g.color());
    switch (direction) {
      case fdHorizontal:
        canvas->MoveTo(i, r.Top);
        canvas->LineTo(i, r.Top + r.Bottom);
        break;
      case fdVertical:
        canvas->MoveTo(r.Left, i);
        canvas->LineTo(r.Left + r.Right, i);
        break;
      case fdDiagonal:
        canvas->MoveTo(i, r.Top);
        canvas->LineTo(r.Left, i);
        break;
    }
    g.next();
  }
}

// ---------------------------------------------------------------- panel

const TEnumInfo& XiPanelColorSchemeEnum() {
  static const TEnumInfo e{"TColorScheme", {"csCustom", "csDesert", "csGrass", "csSilver", "csSky", "csRose", "csSun"}, 0};
  return e;
}

TPoint XiPanelCaptionPos(TAlignment alignment, TBevelCut inner, TBevelCut outer, int bevelWidth, int clientW,
                         int clientH, int textW, int sampleH) {
  int x;
  bool both = inner != bvNone && outer != bvNone;
  switch (alignment) {
    case taLeftJustify:
      x = bevelWidth + 2 + (both ? bevelWidth : 0);
      break;
    case taRightJustify:
      x = clientW - bevelWidth - 2 - textW - (both ? bevelWidth : 0);
      break;
    default:
      x = (clientW - textW) / 2;
  }
  return {x, (clientH - sampleH) / 2};
}

void XiBevelRing(TCanvas* canvas, int k, int w, int h, TColor a, TColor b) {
  int right = w - k - 1, bottom = h - k - 1;
  TPen* pen = canvas->Pen();
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  pen->SetColor(a);
  canvas->MoveTo(k, bottom);
  canvas->LineTo(k, k);
  canvas->LineTo(right, k);
  pen->SetColor(b);
  canvas->LineTo(right, bottom);
  canvas->LineTo(k, bottom);
}

QM_DEFINE_CLASS(TXiPanel) {
  MakeColorProp(d.Int("ColorFace", &TXiPanel::GetColorAt<0>, &TXiPanel::SetColorAt<0>));
  MakeColorProp(d.Int("ColorGrad", &TXiPanel::GetColorAt<1>, &TXiPanel::SetColorAt<1>));
  MakeColorProp(d.Int("ColorLight", &TXiPanel::GetColorAt<2>, &TXiPanel::SetColorAt<2>));
  MakeColorProp(d.Int("ColorDark", &TXiPanel::GetColorAt<3>, &TXiPanel::SetColorAt<3>));
  d.Enum("ColorScheme", &TXiPanel::ColorScheme, &TXiPanel::SetColorScheme, XiPanelColorSchemeEnum());
  d.Enum("FillDirection", &TXiPanel::FillDirection, &TXiPanel::SetFillDirection, XiFillDirectionEnum());
}

TXiPanel::TXiPanel(TComponent* owner) : TCustomPanel(owner) {
  colors_[3] = 0x000000;
  colors_[2] = 0xC0C0C0;
  direction_ = fdVertical;
  SetColorScheme(pcsDesert);
}

void TXiPanel::SetPanelColor(int index, TColor c) {
  if (index < 0 || index > 3) return;
  colors_[index] = c;
  Invalidate();
}

void TXiPanel::SetColorScheme(TXiPanelColorScheme v) {
  // Face, grad, light and dark of csDesert .. csSun.
  static const TColor schemes[6][4] = {{0xFFFFFF, 0xA4E1FF, 0x008FD5, 0x00699B}, {0xFFFFFF, 0xB0F2CB, 0x3EB56A, 0x156F37},
                                       {0xFFFFFF, 0xDAE0DE, 0x7D7D7D, 0x626262}, {0xFFFFFF, 0xFFE0C1, 0xF0964D, 0xB35900},
                                       {0xFFFFFF, 0xCCCCFF, 0x0651CC, 0x00009D}, {0xFFFFFF, 0xBFFFFF, 0x009595, 0x006464}};
  scheme_ = v;
  if (v >= pcsDesert && v <= pcsSun)
    for (int i = 0; i < 4; ++i) colors_[i] = schemes[v - 1][i];
  Invalidate();
}

void TXiPanel::SetFillDirection(TFillDirection v) {
  direction_ = v;
  Invalidate();
}

void TXiPanel::Paint() {
  int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  XiGradient(c, Rect(0, 0, w, h), colors_[0], colors_[1], direction_);
  c->SetFont(Font());
  String caption = Caption();
  TPoint at = XiPanelCaptionPos(Alignment, BevelInner(), BevelOuter(), BevelWidth(), w, h, c->TextWidth(caption),
                                c->TextHeight("AaBbCcDd"));
  c->Brush()->SetStyle(bsClear);
  c->TextOut(at.X, at.Y, caption);
  TColor light = colors_[2] & 0xFFFFFF, dark = colors_[3] & 0xFFFFFF;
  auto rings = [&](TBevelCut cut, int first) {
    bool lowered = cut == bvLowered;
    for (int k = first; k < first + BevelWidth(); ++k) XiBevelRing(c, k, w, h, lowered ? dark : light, lowered ? light : dark);
  };
  if (BevelOuter() != bvNone) rings(BevelOuter(), 0);
  if (BevelInner() != bvNone) rings(BevelInner(), BevelOuter() != bvNone ? BevelWidth() : 0);
  Canvas()->Draw(0, 0, &bmp);
}

// ---------------------------------------------------------------- button

const TEnumInfo& XiButtonColorSchemeEnum() {
  static const TEnumInfo e{"TColorScheme",
                           {"csNeoDesert", "csNeoSky", "csNeoGrass", "csNeoSilver", "csNeoRose", "csNeoSun",
                            "csDesert", "csGrass", "csSky", "csSun", "csRose", "csSilver", "csCustom"},
                           0};
  return e;
}

namespace {
// One row per colour index, one column per scheme; -1 keeps the colour.
const int32_t kSchemes[25][12] = {
    {0xC6ECFF, 0xFFEEDD, 0xDDF9E8, 0xF3F3F3, 0xE8E8FF, 0xF0FFFF, 0x95DDFF, 0x98EBB7, 0xFFE0C1, 0xA8FFFF, 0xC6C6FF, 0xE0E0E0},
    {0x37BEFF, 0xFFB66C, 0x5EDF8E, 0xBCBCBC, 0x9595FF, 0x20D8F9, -1, -1, -1, -1, -1, -1},
    {0x009CE8, 0xFFA851, 0x24B95C, 0xA7A7A7, 0x8282FF, 0x00BBBB, 0x009CE8, 0x24B95C, 0xFFA953, 0x00BBBB, 0x8282FF, 0xAEAEAE},
    {0xB9E7FF, 0xFFECD9, 0xCBF5DB, 0xF7F7F7, 0xDDDDFF, 0xF2FFFF, 0xB9E7FF, 0xCBF5DB, 0xFFECD9, 0xF2FFFF, 0xDDDDFF, 0xF7F7F7},
    {0x005680, 0xB35900, 0x156F37, 0x626262, 0x00009D, 0x006464, 0x005680, 0x156F37, 0xB35900, 0x006464, 0x00009D, 0x626262},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0xB3E7FF, 0xFFEBD7, 0xBFF2D2, 0xF0F0F0, 0xDFDFFF, 0xD5FCFF, 0x6FD0FF, 0x68E196, 0xFFCD9B, 0x66F3FF, 0xB0B0FF, 0xCFCFCF},
    {0x00A3F0, 0xFFA346, 0x3DD877, 0xA6A6A6, 0x7777FF, 0x05BCDC, -1, -1, -1, -1, -1, -1},
    {0x008ED2, 0xFF9E3E, 0x23B459, 0xA2A2A2, 0x6A6AFF, 0x00A6A6, 0x008ED2, 0x23B459, 0xFFB164, 0x00A6A6, 0x6A6AFF, 0x797979},
    {0x95DAFF, 0xFFE4CA, 0xB5F0CB, 0xEEEEEE, 0xD7D7FF, 0xCCFFFF, 0x95DAFF, 0xB5F0CB, 0xFFE4CA, 0xCCFFFF, 0xD7D7FF, 0xEEEEEE},
    {0x005680, 0xB35900, 0x17793D, 0x757575, 0x00009D, 0x006464, 0x005680, 0x17793D, 0xB35900, 0x006464, 0x00009D, 0x757575},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x2BBAFF, 0xFFB366, 0x4EDC83, 0xCACACA, 0xA6A6FF, 0x05D1F5, 0x6FD0FF, 0x4EDC83, 0xFFC082, 0x22EEFF, 0x9F9FFF, 0xD3D3D3},
    {0x77D2FF, 0xFFCE9D, 0x80E6A6, 0xDADADA, 0xB9B9FF, 0x66F0FB, -1, -1, -1, -1, -1, -1},
    {0x8AD9FF, 0xFFD3A8, 0x89E7AC, 0xE9E9E9, 0xCECEFF, 0x66F3FF, 0x8AD9FF, 0x89E7AC, 0xFFD3A8, 0x66F3FF, 0x8888FF, 0xE9E9E9},
    {0x0077B7, 0xFF9E3E, 0x177D3E, 0x7C7C7C, 0x5E5EFF, 0x008484, 0x0077B7, 0x177D3E, 0xFF9122, 0x008484, 0x5E5EFF, 0x7C7C7C},
    {0x0070A6, 0xB35900, 0x167439, 0x4E4E4E, 0x00009D, 0x006464, 0x0070A6, 0x167439, 0xB35900, 0x006464, 0x00009D, 0x4E4E4E},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xE2E2E2, 0xE2E2E2, 0xE2E2E2, 0xE2E2E2, 0xE2E2E2, 0xE2E2E2},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, -1, -1, -1, -1, -1, -1},
    {0xD2D2D2, 0xD2D2D2, 0xD2D2D2, 0xD2D2D2, 0xD2D2D2, 0xD2D2D2, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xEAEAEA, 0xEAEAEA, 0xEAEAEA, 0xEAEAEA, 0xEAEAEA, 0xEAEAEA},
    {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0xC4C4C4, 0xC4C4C4, 0xC4C4C4, 0xC4C4C4, 0xC4C4C4, 0xC4C4C4},
    {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080},
    {0x4080FF, 0xFFA953, 0x24B95C, 0xADADAD, 0x5E5EFF, 0x00BBBB, 0x4080FF, 0x00A421, 0xDC9B14, 0x008CF4, 0x5E5EFF, 0x8A8A8A},
};
}  // namespace

TColor XiSchemeColor(TXiButtonColorScheme scheme, int index) {
  if (scheme < csNeoDesert || scheme > csSilver || index < 0 || index > 24) return clNone;
  int32_t v = kSchemes[index][scheme];
  return v < 0 ? clNone : TColor(v);
}

namespace {

// The usual placement: the pair centred on the caption's measured box.
TXiButtonPlacement centredPair(TButtonLayout layout, int width, int height, int textW, int textH, int glyphW,
                               int glyphH, int sp, bool hasCaption) {
  TXiButtonPlacement p;
  p.tx = (width - textW) / 2;
  p.ty = (height - textH) / 2;
  switch (layout) {
    case blGlyphLeft:
      p.gy = (height - glyphH) / 2;
      p.gx = p.tx - glyphW / 2;
      p.tx += glyphW / 2;
      if (hasCaption) p.gx -= sp / 2 + sp % 2, p.tx += sp / 2;
      break;
    case blGlyphRight:
      p.gy = (height - glyphH) / 2;
      p.gx = p.tx + textW - glyphW / 2;
      p.tx += (-glyphW) / 2;
      if (hasCaption) p.gx += sp / 2 + sp % 2, p.tx += (-sp) / 2;
      break;
    case blGlyphTop:
      p.gx = (width - glyphW) / 2;
      p.gy = p.ty - glyphH / 2 - glyphH % 2;
      p.ty += glyphH / 2;
      if (hasCaption) p.gy -= sp / 2 + sp % 2, p.ty += sp / 2;
      break;
    case blGlyphBottom:
      p.gx = (width - glyphW) / 2;
      p.gy = p.ty + textH - glyphH / 2;
      p.ty += (-glyphH) / 2;
      if (hasCaption) p.gy += sp / 2 + sp % 2, p.ty += (-sp) / 2;
      break;
  }
  p.tw = textW;
  p.th = textH;
  return p;
}

}  // namespace

TXiButtonPlacement XiButtonPlace(TButtonLayout layout, int width, int height, int textW, int shownW, int textH,
                                 int glyphW, int glyphH, int spacing, bool hasCaption) {
  TXiButtonPlacement p = centredPair(layout, width, height, textW, textH, glyphW, glyphH, spacing, hasCaption);
  if (!hasCaption) return p;
  // Along the pair's axis: the glyph, the caption as shown and the room inside the border.
  const bool across = layout == blGlyphLeft || layout == blGlyphRight;
  const bool glyphFirst = layout == blGlyphLeft || layout == blGlyphTop;
  const int g = across ? glyphW : glyphH, t = across ? shownW : textH, room = (across ? width : height) - 2;
  const int gAt = across ? p.gx : p.gy, tAt = across ? p.tx + (textW - shownW) / 2 : p.ty;
  if (std::min(gAt, tAt) >= 1 && std::max(gAt + g, tAt + t) <= room + 1) return p;
  const int sp = std::clamp(room - g - t, 0, std::max(spacing, 0));
  const int start = 1 + std::max(0, (room - g - sp - t) / 2);
  // The glyph keeps its whole size; the caption gets what is left on its side.
  int glyphAt, textAt, textEnd;
  if (glyphFirst) {
    glyphAt = start;
    textAt = start + g + sp;
    textEnd = std::min(textAt + t, room + 1);
  } else {
    textAt = start;
    glyphAt = std::min(start + t + sp, room + 1 - g);
    textEnd = std::min(textAt + t, glyphAt - sp);
  }
  if (across) {
    p.gx = glyphAt;
    p.tx = textAt;
    p.tw = std::max(0, textEnd - textAt);
    p.textFlags = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  } else {
    p.gy = glyphAt;
    p.ty = textAt;
    p.th = std::max(0, textEnd - textAt);
    p.textFlags = DT_CENTER | DT_TOP | DT_SINGLELINE;
  }
  return p;
}

#define XI_COLOUR(name, i) MakeColorProp(d.Int(name, &TXiButton::GetColorAt<i>, &TXiButton::SetColorAt<i>))
QM_DEFINE_CLASS(TXiButton) {
  XI_COLOUR("ColorFace", 0);
  XI_COLOUR("ColorGrad", 1);
  XI_COLOUR("ColorDark", 2);
  XI_COLOUR("ColorLight", 3);
  XI_COLOUR("ColorBorder", 4);
  XI_COLOUR("ColorText", 5);
  XI_COLOUR("OverColorFace", 6);
  XI_COLOUR("OverColorGrad", 7);
  XI_COLOUR("OverColorDark", 8);
  XI_COLOUR("OverColorLight", 9);
  XI_COLOUR("OverColorBorder", 10);
  XI_COLOUR("OverColorText", 11);
  XI_COLOUR("DownColorFace", 12);
  XI_COLOUR("DownColorGrad", 13);
  XI_COLOUR("DownColorDark", 14);
  XI_COLOUR("DownColorLight", 15);
  XI_COLOUR("DownColorBorder", 16);
  XI_COLOUR("DownColorText", 17);
  XI_COLOUR("DisabledColorFace", 18);
  XI_COLOUR("DisabledColorGrad", 19);
  XI_COLOUR("DisabledColorDark", 20);
  XI_COLOUR("DisabledColorLight", 21);
  XI_COLOUR("DisabledColorBorder", 22);
  XI_COLOUR("DisabledColorText", 23);
  XI_COLOUR("ColorFocusRect", 24);
  d.Enum("ColorScheme", &TXiButton::ColorScheme, &TXiButton::SetColorScheme, XiButtonColorSchemeEnum());
  d.Bool("Ctl3D", &TXiButton::Ctl3DEdge, &TXiButton::SetCtl3DEdge);
  d.Enum("Layout", &TXiButton::Layout, &TXiButton::SetLayout, ButtonLayoutEnum());
  d.Obj<TBitmap>("Glyph", &TXiButton::Glyph, &TXiButton::SetGlyph);
  d.Int("Spacing", &TXiButton::Spacing, &TXiButton::SetSpacing);
  d.Bool("TransparentGlyph", &TXiButton::TransparentGlyph, &TXiButton::SetTransparentGlyph);
  d.Bool("Gradient", &TXiButton::Gradient, &TXiButton::SetGradient);
  d.Bool("HotTrack", &TXiButton::HotTrack, &TXiButton::SetHotTrack);
  d.Bool("Cancel", &TXiButton::Cancel, false);
  d.Bool("Default", &TXiButton::Default, &TXiButton::SetDefault, false);
  d.Int("ModalResult", &TXiButton::ModalResult, 0);
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
}
#undef XI_COLOUR

TXiButton::TXiButton(TComponent* owner) : TCustomControl(owner), glyph_(new TBitmap()) {
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(Left(), Top(), 75, 25);
  ctl3d_ = true;
  SetTransparentGlyph(true);
  SetGradient(false);
  SetTabStop(true);
  spacing_ = 4;
  Cancel = false;
  default_ = false;
  hotTrack_ = true;
  SetColorScheme(csNeoDesert);
  pressed_ = false;
  // Not through the setter: the scheme stays csNeoDesert.
  colors_[xsOver + xcGrad] = colors_[xsDown + xcGrad] = colors_[xsDisabled + xcGrad] = 0xFFFFFF;
}

TXiButton::~TXiButton() { delete glyph_; }

void TXiButton::SetColors(int index, TColor c) {
  if (index < 0 || index > 24) return;
  colors_[index] = c;
  scheme_ = csCustom;
  Invalidate();
}

void TXiButton::SetColorScheme(TXiButtonColorScheme v) {
  scheme_ = v;
  if (v >= csNeoDesert && v <= csSilver) {
    for (int i = 0; i < 25; ++i)
      if (TColor c = XiSchemeColor(v, i); c != clNone) SetColors(i, c);
    SetGradient(v <= csNeoSun);
  }
  Invalidate();
  scheme_ = v;
}

#define XI_SETTER(name, type, field) \
  void TXiButton::Set##name(type v) { \
    field = v;                       \
    Invalidate();                    \
  }
XI_SETTER(Ctl3DEdge, bool, ctl3d_)
XI_SETTER(Layout, TButtonLayout, layout_)
XI_SETTER(Spacing, int, spacing_)
XI_SETTER(TransparentGlyph, bool, transparentGlyph_)
XI_SETTER(Gradient, bool, gradient_)
XI_SETTER(HotTrack, bool, hotTrack_)
#undef XI_SETTER

void TXiButton::SetGlyph(TBitmap* b) {
  if (b) glyph_->Assign(b);
  else glyph_->SetSize(0, 0);
  Invalidate();
}

void TXiButton::SetDefault(bool v) {
  default_ = v;
  if (TCustomForm* f = GetParentForm(this)) f->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(f->ActiveControl()));
}

void TXiButton::paintNow() { Repaint(); }

void TXiButton::Click() {
  if (!Enabled()) return;
  if (Parent())
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
  state_ = 0;
  paintNow();
  TCustomControl::Click();
}

void TXiButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  pressed_ = true;
  state_ = 2;
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  paintNow();
}

void TXiButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  pressed_ = false;
  bool inside = x > 0 && x < Width() && y > 0 && y < Height();
  state_ = inside && hotTrack_ ? 1 : 0;
  paintNow();
}

void TXiButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      if (!Designing() && hotTrack_) {
        state_ = pressed_ ? 2 : 1;
        paintNow();
      }
      OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      OnMouseLeave(this);
      state_ = 0;
      paintNow();
      return;
    case WM_SETFOCUS:
      focused_ = true;
      paintNow();
      return;
    case WM_KILLFOCUS:
      focused_ = false;
      state_ = 0;
      paintNow();
      return;
    case WM_KEYDOWN: {
      uint16_t key = uint16_t(m.WParam);
      if (key == VK_SPACE) state_ = 2;
      if (key == VK_RETURN) Click();
      paintNow();
      return;
    }
    case WM_KEYUP:
      if (uint16_t(m.WParam) == VK_SPACE) {
        state_ = 0;
        paintNow();
        Click();
      }
      return;
    case CM_DIALOGKEY: {
      uint16_t key = uint16_t(m.WParam);
      bool plain = m.LParam == 0;  // the form offers keys with Shift, Ctrl or Alt to no one
      // Enter reaches the focused or the default button; Escape only a cancel button.
      if ((((key == VK_RETURN && focused_) || (key == VK_ESCAPE && Cancel)) && plain && CanFocus()) ||
          (key == VK_RETURN && default_ && plain && Enabled() && Showing())) {
        Click();
        m.Result = 1;
      }
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(uint32_t(m.WParam), Caption()) && Enabled()) {
        Click();
        m.Result = 1;
      }
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(m);
      Invalidate();
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      return;
    default:
      TCustomControl::WndProc(m);
  }
}

void TXiButton::Paint() {
  int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  int set = !Enabled() ? xsDisabled : state_ == 1 ? xsOver : state_ == 2 ? xsDown : xsNormal;
  auto colour = [&](int i) { return colors_[set + i] & 0xFFFFFF; };
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(colour(xcFace));
  c->FillRect(Rect(0, 0, w, h));
  if (gradient_) XiGradient(c, Rect(0, 0, w, h), colour(xcFace), colour(xcGrad), fdVertical);
  c->SetFont(Font());
  c->Font()->SetColor(colour(xcText));
  String caption = Caption();
  int tw = c->TextWidth(caption), th = c->TextHeight(caption);
  TXiButtonPlacement p{0, 0, (w - tw) / 2, (h - th) / 2, tw, th};
  if (!glyph_->Empty()) {
    TRect shown = Rect(0, 0, 0, 0);
    c->DrawText(caption, shown, DT_CALCRECT | DT_SINGLELINE);
    p = XiButtonPlace(layout_, w, h, tw, shown.Width(), th, glyph_->Width(), glyph_->Height(), spacing_,
                      !caption.empty());
    int gx = p.gx, gy = p.gy;
    if (state_ == 2) ++gx, ++gy;
    glyph_->SetTransparentColor(glyph_->Canvas()->Pixels(0, 0));
    glyph_->SetTransparent(transparentGlyph_);
    c->Draw(gx, gy, glyph_);
  }
  if (state_ == 2) ++p.tx, ++p.ty;
  if (!caption.empty()) {
    c->Brush()->SetStyle(bsClear);
    TRect tr = Rect(p.tx, p.ty, p.tx + p.tw, p.ty + p.th);
    c->DrawText(caption, tr, p.textFlags);
  }
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(colour(xcBorder));
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, w, h);
  if (ctl3d_) {
    c->Pen()->SetColor(colour(xcLight));
    c->MoveTo(1, h - 2);
    c->LineTo(1, 1);
    c->LineTo(w - 1, 1);
    c->Pen()->SetColor(colour(xcDark));
    c->MoveTo(w - 2, 1);
    c->LineTo(w - 2, h - 2);
    c->LineTo(1, h - 2);
  }
  Canvas()->Draw(0, 0, &bmp);
}

static TClassRegistration xiClasses{TXiButton::StaticClass(), TXiPanel::StaticClass()};
