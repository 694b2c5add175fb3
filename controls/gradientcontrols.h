#pragma once
// The gradient push button and panel, standing for now on the platform's own button and panel:
// they carry every published property the windows store, so layouts stay as they are when the
// owner-drawn versions replace them.

#include "platform/forms/extctrls.h"

// Colour schemes of the button (ordinal order as stored).
const TEnumInfo& XiButtonColorSchemeEnum();
// Colour schemes of the panel.
const TEnumInfo& XiPanelColorSchemeEnum();
// Fill directions of the panel: fdHorizontal, fdVertical, fdDiagonal.
const TEnumInfo& XiFillDirectionEnum();

class TXiButton : public TButton {
  QM_CLASS(TXiButton, TButton)
public:
  explicit TXiButton(TComponent* owner);
  ~TXiButton() override;
  // A disabled button ignores clicks, whether from the mouse or from code.
  void Click() override;

  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* b);
  TButtonLayout Layout = blGlyphLeft;
  int Spacing = 4;
  bool TransparentGlyph = true;
  int ColorScheme = 0;  // csNeoDesert
  bool Gradient = true;
  bool HotTrack = true;
  TColor ColorFace = 0xB3E7FF, ColorGrad = 0x00A3F0, ColorDark = 0x0083C1, ColorLight = 0xD0F0FF;
  TColor ColorBorder = 0x0069AA, ColorText = clBlack, ColorFocusRect = 0x0069AA;
  TColor OverColorFace = 0xB3E7FF, OverColorGrad = clWhite, OverColorDark = 0x0083C1, OverColorLight = 0xD0F0FF;
  TColor OverColorBorder = 0x0069AA, OverColorText = clBlack;
  TColor DownColorFace = 0x2BBAFF, DownColorGrad = clWhite, DownColorDark = 0x0083C1, DownColorLight = 0xD0F0FF;
  TColor DownColorBorder = 0x0069AA, DownColorText = clBlack;
  TColor DisabledColorFace = 0xE0E0E0, DisabledColorGrad = clWhite, DisabledColorDark = clGray;
  TColor DisabledColorLight = clWhite, DisabledColorBorder = clGray, DisabledColorText = clGray;

private:
  TBitmap* glyph_;
};

class TXiPanel : public TPanel {
  QM_CLASS(TXiPanel, TPanel)
public:
  explicit TXiPanel(TComponent* owner);
  // Choosing a scheme other than csCustom writes its four colours.
  int ColorScheme() const { return scheme_; }
  void SetColorScheme(int v);
  int FillDirection = 1;  // fdVertical
  TColor ColorFace = clWhite, ColorGrad = 0xA4E1FF, ColorLight = 0x008FD5, ColorDark = 0x00699B;
  void Loaded() override;

private:
  int scheme_ = 1;  // csDesert
};
