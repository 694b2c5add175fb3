#pragma once
// Common ground of the fading owner-drawn controls: the base control that fades between its
// normal, hot and pressed looks on a window timer, a small pixel toolkit on 24-bit bitmaps,
// the colour sets streamed as Colors.DefaultFrom and so on, and the style manager.

#include <functional>
#include <vector>

#include "platform/forms/controls.h"

enum TFadeSpeed { fsSlow, fsMedium, fsFast, fsVeryFast };
const TEnumInfo& FadeSpeedEnum();
// Timer interval of a fade speed: 40, 20, 12 or 8 ms.
unsigned FadeSpeedInterval(TFadeSpeed s);

// ---------------------------------------------------------------- toolkit

// Fills r of a 24-bit bitmap (inside region when one is given) from one colour to the other.
// Kinds: 0 horizontal, 1 vertical, 2 diagonal from the top-left, 3 from the top-right,
// 4 radial from the centre, 5 from the vertical centre line, 6 from the horizontal one.
// Equal colours fill flat; a scale of 0 fills with the first colour.
void GradientFill(TBitmap* bmp, const TRect& r, TColor from, const TRegion* region, int kind, TColor to);
// Copies src from its origin to r moved by inset (size of r less inset), then blends blendSrc
// over r by percent (capped at 100) when percent is above 0.
void BlitAndBlend(TBitmap* dst, TBitmap* src, TBitmap* blendSrc, int inset, const TRect& r, int percent);
// dst := dst * (100 - percent) % + src * percent % over r; src is read from its origin.
void BlendBitmap(TBitmap* dst, TBitmap* src, const TRect& r, int percent);
// Each pixel of dst is the mean (remainder dropped) of an n x n block of src.
void ReduceBitmap(TBitmap* src, TBitmap* dst, int n);
// Tints a grey picture: each pixel becomes colour + its grey, capped at 255 (black becomes the
// colour, white stays white).
void Colorize(TBitmap* bmp, TColor colour);
// Draws a caption: with a one-pixel shadow when asked, embossed grey when disabled.
void DrawCaptionText(TCanvas* canvas, const String& text, TFont* font, TColor shadowColour, bool shadow,
                     unsigned flags, const TRect& r, bool enabled);
unsigned CaptionFlags(TAlignment alignment, bool wordWrap);

// ---------------------------------------------------------------- colour sets

class TRbCustomControl;

class TRbCustomColors : public TPersistent {
  QM_CLASS(TRbCustomColors, TPersistent)
public:
  explicit TRbCustomColors(TObject* owner = nullptr);
  TColor DefaultFrom() const { return c_[0]; }
  TColor DefaultTo() const { return c_[1]; }
  TColor OverFrom() const { return c_[2]; }
  TColor OverTo() const { return c_[3]; }
  void SetDefaultFrom(TColor v) { set(0, v); }
  void SetDefaultTo(TColor v) { set(1, v); }
  void SetOverFrom(TColor v) { set(2, v); }
  void SetOverTo(TColor v) { set(3, v); }
  TObject* Owner() const { return owner_; }
  // Copies the colours field by field, without Changed; EConvertError for anything else.
  void Assign(TPersistent* src) override;
  virtual void Changed() {}

protected:
  void set(int i, TColor v);
  TColor c_[4];
  TObject* owner_;
};

class TRbControlColors : public TRbCustomColors {
  QM_CLASS(TRbControlColors, TRbCustomColors)
public:
  explicit TRbControlColors(TObject* owner = nullptr);
  TColor ClickedFrom() const { return clickedFrom_; }
  void SetClickedFrom(TColor v);
  TColor ClickedTo() const { return clickedTo_; }
  void SetClickedTo(TColor v);
  TColor BorderColor() const { return border_; }
  void SetBorderColor(TColor v);
  // These two only repaint the control.
  TColor HotTrack() const { return hotTrack_; }
  void SetHotTrack(TColor v);
  TColor TextShadow() const { return textShadow_; }
  void SetTextShadow(TColor v);
  void Assign(TPersistent* src) override;
  // Rebuilds the owning control's state pictures.
  void Changed() override;

private:
  TRbCustomControl* control_;
  TColor clickedFrom_ = 0xC6CFD6, clickedTo_ = 0xEBF3F7, hotTrack_ = 0xFF0000, border_ = 0x808080,
         textShadow_ = 0xFFFFFF;
};

class TRbSplitterColors : public TRbCustomColors {
  QM_CLASS(TRbSplitterColors, TRbCustomColors)
public:
  explicit TRbSplitterColors(TObject* owner = nullptr);
  // Run by Changed when the set has an owner (the grip pictures are rebuilt there).
  std::function<void()> OnChanged;
  void Changed() override;
};

// Builds a splitter's normal and hot grip pictures, w x h filled with color, the gradient band
// (80 pixels round the centre unless fullLength) and, with grip, 27 raised dots.
void RbBuildSplitterGrip(TBitmap* normal, TBitmap* hot, int w, int h, TColor color, const TRbCustomColors* colors,
                         bool vertical, int kind, bool fullLength, bool grip);

// ---------------------------------------------------------------- style manager

class TRbStyleManager : public TComponent {
  QM_CLASS(TRbStyleManager, TComponent)
public:
  explicit TRbStyleManager(TComponent* owner);
  ~TRbStyleManager() override;
  void RegisterControl(TRbCustomControl* c);
  void UnregisterControl(TRbCustomControl* c);
  const std::vector<TRbCustomControl*>& Controls() const { return controls_; }
  void Assign(TPersistent* src) override;

  TRbControlColors* Colors() const { return colors_; }
  void SetColors(TRbControlColors* c) { colors_->Assign(c); }
  TRbSplitterColors* SplitterColors() const { return splitterColors_; }
  void SetSplitterColors(TRbSplitterColors* c) { splitterColors_->Assign(c); }
  TFont* Font() const { return font_; }
  void SetFont(TFont* f) { font_->Assign(f); }
  bool ShowFocusRect = true;
  bool HotTrack = false;
  bool GradientBorder = true;
  bool TextShadow = true;
  TColor CheckColor = 0x008000;
  TFadeSpeed FadeSpeed = fsMedium;
  TColor PanelColor = 0xE3DFDF;
  TColor BorderColor = 0x808080;

private:
  std::vector<TRbCustomControl*> controls_;
  TRbControlColors* colors_;
  TRbSplitterColors* splitterColors_;
  TFont* font_;
};

// ---------------------------------------------------------------- base control

class TRbCustomControl : public TCustomControl {
  QM_CLASS(TRbCustomControl, TCustomControl)
public:
  explicit TRbCustomControl(TComponent* owner);
  ~TRbCustomControl() override;

  bool TextShadow() const { return textShadow_; }
  void SetTextShadow(bool v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  TRbStyleManager* RbStyleManager() const { return manager_; }
  void SetRbStyleManager(TRbStyleManager* m);
  TFadeSpeed FadeSpeed() const { return fadeSpeed_; }
  void SetFadeSpeed(TFadeSpeed v) { fadeSpeed_ = v; }

  // Fade state, read by the paint.
  int OverLevel() const { return overLevel_; }
  int PressedLevel() const { return pressedLevel_; }
  bool MouseInside() const { return mouseFlags_ & 1; }
  bool LeftHeld() const { return mouseFlags_ & 2; }
  bool FadeTimerRunning() const { return timerOn_; }

  virtual void UpdateBitmaps() = 0;
  // One timer tick of the fade, as the window timer runs it.
  virtual void FadeOutStep();
  virtual void FadeInStep();

  void Notification(TComponent* c, TOperation op) override;
  void WndProc(TMessage& m) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  virtual void EnabledChangedHook() { Invalidate(); }
  virtual void FocusChanged() {}
  virtual void LeftButtonDown();
  virtual void LeftButtonUp(int x, int y) {}
  virtual void MouseEntered() { OnMouseEnter(this); }
  virtual void MouseLeft() { OnMouseLeave(this); }
  virtual void MouseMoved() {}
  virtual void ParentColorChangedHook() {}
  virtual void Resized() {}
  virtual void TextChangedHook() { Invalidate(); }
  enum TFadeStep { fdNone, fdIn, fdOut };
  void SetFadeStep(TFadeStep s) { step_ = s; }
  void StartFadeTimer();
  void StopFadeTimer();
  int overLevel_ = 0;
  int pressedLevel_ = 0;
  uint8_t mouseFlags_ = 0;

private:
  bool textShadow_ = true;
  bool showCaption_ = true;
  TRbStyleManager* manager_ = nullptr;
  TFadeSpeed fadeSpeed_ = fsMedium;
  TFadeStep step_ = fdNone;
  bool timerOn_ = false;
};
