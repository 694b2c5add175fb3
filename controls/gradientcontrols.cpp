#include "controls/gradientcontrols.h"

const TEnumInfo& XiButtonColorSchemeEnum() {
  static const TEnumInfo e{"TColorScheme",
                           {"csNeoDesert", "csNeoSky", "csNeoGrass", "csNeoSilver", "csNeoRose", "csNeoSun",
                            "csDesert", "csGrass", "csSky", "csSun", "csRose", "csSilver", "csCustom"},
                           0};
  return e;
}

const TEnumInfo& XiPanelColorSchemeEnum() {
  static const TEnumInfo e{"TColorScheme", {"csCustom", "csDesert", "csGrass", "csSilver", "csSky", "csRose", "csSun"}, 0};
  return e;
}

const TEnumInfo& XiFillDirectionEnum() {
  static const TEnumInfo e{"TFillDirection", {"fdHorizontal", "fdVertical", "fdDiagonal"}, 0};
  return e;
}

namespace {
void colour(TPropInfo& p) { MakeColorProp(p); }
}  // namespace

QM_DEFINE_CLASS(TXiButton) {
  d.Obj<TBitmap>("Glyph", &TXiButton::Glyph, &TXiButton::SetGlyph);
  d.Enum("Layout", &TXiButton::Layout, ButtonLayoutEnum(), blGlyphLeft);
  d.Int("Spacing", &TXiButton::Spacing, 4);
  d.Bool("TransparentGlyph", &TXiButton::TransparentGlyph, true);
  d.Bool("Gradient", &TXiButton::Gradient);
  d.Bool("HotTrack", &TXiButton::HotTrack, true);
  colour(d.Int("ColorFace", &TXiButton::ColorFace));
  colour(d.Int("ColorGrad", &TXiButton::ColorGrad));
  colour(d.Int("ColorDark", &TXiButton::ColorDark));
  colour(d.Int("ColorLight", &TXiButton::ColorLight));
  colour(d.Int("ColorBorder", &TXiButton::ColorBorder));
  colour(d.Int("ColorText", &TXiButton::ColorText));
  colour(d.Int("ColorFocusRect", &TXiButton::ColorFocusRect));
  colour(d.Int("OverColorFace", &TXiButton::OverColorFace));
  colour(d.Int("OverColorGrad", &TXiButton::OverColorGrad));
  colour(d.Int("OverColorDark", &TXiButton::OverColorDark));
  colour(d.Int("OverColorLight", &TXiButton::OverColorLight));
  colour(d.Int("OverColorBorder", &TXiButton::OverColorBorder));
  colour(d.Int("OverColorText", &TXiButton::OverColorText));
  colour(d.Int("DownColorFace", &TXiButton::DownColorFace));
  colour(d.Int("DownColorGrad", &TXiButton::DownColorGrad));
  colour(d.Int("DownColorDark", &TXiButton::DownColorDark));
  colour(d.Int("DownColorLight", &TXiButton::DownColorLight));
  colour(d.Int("DownColorBorder", &TXiButton::DownColorBorder));
  colour(d.Int("DownColorText", &TXiButton::DownColorText));
  colour(d.Int("DisabledColorFace", &TXiButton::DisabledColorFace));
  colour(d.Int("DisabledColorGrad", &TXiButton::DisabledColorGrad));
  colour(d.Int("DisabledColorDark", &TXiButton::DisabledColorDark));
  colour(d.Int("DisabledColorLight", &TXiButton::DisabledColorLight));
  colour(d.Int("DisabledColorBorder", &TXiButton::DisabledColorBorder));
  colour(d.Int("DisabledColorText", &TXiButton::DisabledColorText));
  // Stored after the colours, as the owner-drawn button expects.
  d.Enum("ColorScheme", &TXiButton::ColorScheme, XiButtonColorSchemeEnum());
}

TXiButton::TXiButton(TComponent* owner) : TButton(owner), glyph_(new TBitmap()) {}

TXiButton::~TXiButton() { delete glyph_; }

void TXiButton::SetGlyph(TBitmap* b) { glyph_->Assign(b); }

void TXiButton::Click() {
  if (!Enabled()) return;
  TButton::Click();
}

QM_DEFINE_CLASS(TXiPanel) {
  colour(d.Int("ColorFace", &TXiPanel::ColorFace));
  colour(d.Int("ColorGrad", &TXiPanel::ColorGrad));
  colour(d.Int("ColorLight", &TXiPanel::ColorLight));
  colour(d.Int("ColorDark", &TXiPanel::ColorDark));
  d.Enum("FillDirection", &TXiPanel::FillDirection, XiFillDirectionEnum(), 1);
  d.Enum("ColorScheme", &TXiPanel::ColorScheme, &TXiPanel::SetColorScheme, XiPanelColorSchemeEnum());
}

TXiPanel::TXiPanel(TComponent* owner) : TPanel(owner) { SetColorScheme(1); }

void TXiPanel::SetColorScheme(int v) {
  // Face, gradient, light and dark of csDesert .. csSun.
  static const TColor schemes[6][4] = {{0xFFFFFF, 0xA4E1FF, 0x008FD5, 0x00699B}, {0xFFFFFF, 0xB0F2CB, 0x3EB56A, 0x156F37},
                                       {0xFFFFFF, 0xDAE0DE, 0x7D7D7D, 0x626262}, {0xFFFFFF, 0xFFE0C1, 0xF0964D, 0xB35900},
                                       {0xFFFFFF, 0xCCCCFF, 0x0651CC, 0x00009D}, {0xFFFFFF, 0xBFFFFF, 0x009595, 0x006464}};
  scheme_ = v;
  if (v >= 1 && v <= 6) {
    const TColor* c = schemes[v - 1];
    ColorFace = c[0], ColorGrad = c[1], ColorLight = c[2], ColorDark = c[3];
  }
  // Without a gradient of its own yet, the panel shows the scheme's gradient colour.
  SetColor(ColorGrad);
}

void TXiPanel::Loaded() {
  TPanel::Loaded();
  SetColor(ColorGrad);
}

static TClassRegistration xiClasses{TXiButton::StaticClass(), TXiPanel::StaticClass()};
