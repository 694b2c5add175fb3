#pragma once
// The fading owner-drawn check box and radio button: pre-rendered state pictures of the box or
// circle blended by the fade levels, a coloured mark, a caption with an optional shadow, border
// lines and a focus rectangle.

#include "controls/rbdrawcore.h"

enum TBorderLine { blTop, blBottom, blLeft, blRight };
using TBorderLines = TSet<TBorderLine>;
const TEnumInfo& BorderLineEnum();
enum TRadioSize { rsSmall, rsMedium, rsLarge };
const TEnumInfo& RadioSizeEnum();

// The two mark pictures (8 x 8), as stored in the program's resources.
std::unique_ptr<TBitmap> CheckMarkPicture();   // "CHECK": black mark on magenta, 16 colours
std::unique_ptr<TBitmap> RadioDotPicture();    // "CIRC3D": shaded black dot on white, 256 colours

// What the check box and radio button share.
class TRbMarkControl : public TRbCustomControl {
  QM_CLASS(TRbMarkControl, TRbCustomControl)
public:
  explicit TRbMarkControl(TComponent* owner);
  ~TRbMarkControl() override;
  TRbControlColors* Colors() const { return colors_; }
  void SetColors(TRbControlColors* c) { colors_->Assign(c); }
  TBorderLines BorderLines() const { return borderLines_; }
  void SetBorderLines(TBorderLines v);
  TColor BorderLinesColor() const { return borderLinesColor_; }
  void SetBorderLinesColor(TColor v);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  int Spacing() const { return spacing_; }
  void SetSpacing(int v);
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool v);
  TColor CheckColor() const { return checkColor_; }
  void SetCheckColor(TColor v);
  bool Checked() const { return checked_; }
  TBitmap* NormalPicture() const { return normal_; }
  TBitmap* OverPicture() const { return over_; }
  TBitmap* PressedPicture() const { return pressed_; }

protected:
  void LeftButtonDown() override;
  void MouseEntered() override;
  void MouseLeft() override;
  void FocusChanged() override { Invalidate(); }
  // The caption, border lines and focus rectangle shared by both paints.
  void paintCaption(TCanvas* canvas, int left);
  void paintFrame(TCanvas* canvas);
  TRbControlColors* colors_;
  TBitmap *normal_, *over_, *pressed_;
  TBorderLines borderLines_;
  TColor borderLinesColor_ = 0x808080;
  bool hotTrack_ = false;
  int spacing_ = 3;
  bool showFocusRect_ = true;
  TColor checkColor_ = 0x008000;
  bool checked_ = false;
};

class TRbCheckBox : public TRbMarkControl {
  QM_CLASS(TRbCheckBox, TRbMarkControl)
public:
  explicit TRbCheckBox(TComponent* owner);
  // Stored and repainted; no event.
  void SetChecked(bool v);
  bool GradientBorder = true;
  void UpdateBitmaps() override;
  // Toggles Checked, then OnClick.
  void Click() override;
  // Where the box lies on the control.
  TRect BoxRect() const;

protected:
  void LeftButtonUp(int x, int y) override;
  void Resized() override { Invalidate(); }
  void Paint() override;
};

class TRbRadioButton : public TRbMarkControl {
  QM_CLASS(TRbRadioButton, TRbMarkControl)
public:
  explicit TRbRadioButton(TComponent* owner);
  // Checking unchecks every other radio button of the same parent; from code too.
  void SetChecked(bool v);
  TRadioSize RadioType() const { return radioType_; }
  void SetRadioType(TRadioSize v);
  int CircleSize() const { return radioType_ == rsSmall ? 11 : radioType_ == rsLarge ? 15 : 13; }
  // Where the dot picture sits inside the circle: 2, 3 or 4 pixels in.
  int MarkOffset() const { return (CircleSize() - 7) / 2; }
  void UpdateBitmaps() override;

protected:
  // Checked by a release inside only, so checking and OnClick always go together.
  void LeftButtonUp(int x, int y) override;
  void Resized() override { UpdateBitmaps(); }
  void Paint() override;

private:
  TRadioSize radioType_ = rsMedium;
};
