#pragma once
// The gradient panel (a container painted as a two-colour gradient with its own bevels) and
// the gradient push button (gradient face, border, 3D edge, glyph, four colour sets by state).

#include "platform/forms/extctrls.h"

// ---------------------------------------------------------------- shared drawing

enum TFillDirection { fdHorizontal, fdVertical, fdDiagonal };
const TEnumInfo& XiFillDirectionEnum();

// Fills r (whose corner is the canvas origin) with lines running from one colour to the other.
// The low three bytes of each colour are taken as they stand (no system colours). A gradient of
// length 0 draws nothing.
void XiGradient(TCanvas* canvas, const TRect& r, TColor from, TColor to, TFillDirection direction);
// The colour of line i of a gradient of length len, as the gradient computes it.
TColor XiGradientLineColor(TColor from, TColor to, int len, int i);

// ---------------------------------------------------------------- panel

enum TXiPanelColorScheme { pcsCustom, pcsDesert, pcsGrass, pcsSilver, pcsSky, pcsRose, pcsSun };
const TEnumInfo& XiPanelColorSchemeEnum();

// Where the panel writes its caption.
TPoint XiPanelCaptionPos(TAlignment alignment, TBevelCut inner, TBevelCut outer, int bevelWidth, int clientW,
                         int clientH, int textW, int sampleH);
// Bevel ring k of a w x h area: top and left in a, bottom and right in b.
void XiBevelRing(TCanvas* canvas, int k, int w, int h, TColor a, TColor b);

class TXiPanel : public TCustomPanel {
  QM_CLASS(TXiPanel, TCustomPanel)
public:
  explicit TXiPanel(TComponent* owner);
  // Index 0 face, 1 grad, 2 light, 3 dark; writing one keeps the scheme.
  TColor PanelColor(int index) const { return colors_[index]; }
  void SetPanelColor(int index, TColor c);
  template <int I> TColor GetColorAt() const { return colors_[I]; }
  template <int I> void SetColorAt(TColor c) { SetPanelColor(I, c); }
  TColor ColorFace() const { return colors_[0]; }
  TColor ColorGrad() const { return colors_[1]; }
  TColor ColorLight() const { return colors_[2]; }
  TColor ColorDark() const { return colors_[3]; }
  TXiPanelColorScheme ColorScheme() const { return scheme_; }
  void SetColorScheme(TXiPanelColorScheme v);
  TFillDirection FillDirection() const { return direction_; }
  void SetFillDirection(TFillDirection v);

protected:
  void Paint() override;

private:
  TColor colors_[4] = {0, 0, 0, 0};
  TXiPanelColorScheme scheme_ = pcsCustom;
  TFillDirection direction_ = fdVertical;
};

// ---------------------------------------------------------------- button

enum TXiButtonColorScheme {
  csNeoDesert, csNeoSky, csNeoGrass, csNeoSilver, csNeoRose, csNeoSun,
  csDesert, csGrass, csSky, csSun, csRose, csSilver, csCustom
};
const TEnumInfo& XiButtonColorSchemeEnum();

// Colour indexes: per set Face, Grad, Dark, Light, Border, Text; sets normal, Over, Down,
// Disabled; 24 the focus rectangle colour.
enum : int { xcFace, xcGrad, xcDark, xcLight, xcBorder, xcText };
constexpr int xsNormal = 0, xsOver = 6, xsDown = 12, xsDisabled = 18, xcFocusRect = 24;
// The colour a scheme writes at an index; clNone where it keeps the colour.
TColor XiSchemeColor(TXiButtonColorScheme scheme, int index);

// Where the gradient button puts its glyph and caption: the caption is drawn in the box
// (tx, ty, tx + tw, ty + th) with textFlags. textW is the caption's measured width, shownW its
// width as shown (without accelerator marks). A glyph and caption that the usual centred pair
// would push over the border are squeezed inside it instead: the spacing shrinks, and only
// then the caption's far end is cut.
struct TXiButtonPlacement {
  int gx = 0, gy = 0, tx = 0, ty = 0, tw = 0, th = 0;
  unsigned textFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
};
TXiButtonPlacement XiButtonPlace(TButtonLayout layout, int width, int height, int textW, int shownW, int textH,
                                 int glyphW, int glyphH, int spacing, bool hasCaption);

class TXiButton : public TCustomControl {
  QM_CLASS(TXiButton, TCustomControl)
public:
  explicit TXiButton(TComponent* owner);
  ~TXiButton() override;

  TColor Colors(int index) const { return colors_[index]; }
  // Stores the colour and makes the scheme csCustom.
  void SetColors(int index, TColor c);
  template <int I> TColor GetColorAt() const { return colors_[I]; }
  template <int I> void SetColorAt(TColor c) { SetColors(I, c); }
  TXiButtonColorScheme ColorScheme() const { return scheme_; }
  void SetColorScheme(TXiButtonColorScheme v);
  bool Ctl3DEdge() const { return ctl3d_; }
  void SetCtl3DEdge(bool v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* b);
  int Spacing() const { return spacing_; }
  void SetSpacing(int v);
  bool TransparentGlyph() const { return transparentGlyph_; }
  void SetTransparentGlyph(bool v);
  bool Gradient() const { return gradient_; }
  void SetGradient(bool v);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel = false;
  TModalResult ModalResult = mrNone;

  // 0 normal, 1 mouse over, 2 pressed.
  int State() const { return state_; }
  bool Pressed() const { return pressed_; }
  bool HasFocusFlag() const { return focused_; }

  // A disabled button ignores clicks, from code as well.
  void Click() override;
  void WndProc(TMessage& m) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;

private:
  void paintNow();
  TColor colors_[25] = {};
  TXiButtonColorScheme scheme_ = csCustom;
  bool ctl3d_ = true;
  TButtonLayout layout_ = blGlyphLeft;
  TBitmap* glyph_;
  bool transparentGlyph_ = true;
  bool gradient_ = false;
  int spacing_ = 4;
  bool default_ = false;
  bool hotTrack_ = true;
  bool pressed_ = false;
  bool focused_ = false;
  int state_ = 0;
};
