#pragma once
// The diagonal spin button: a square split from bottom-left to top-right into an "up" half
// (upper left) and a "down" half (lower right). A press clicks at once and, held, repeats after
// SpinInitialDelay and then every SpinRepeatInterval.

#include "platform/forms/extctrls.h"

enum TSpinButtonHalf { shNone, shTop, shBottom };

constexpr unsigned SpinInitialDelay = 400;
constexpr unsigned SpinRepeatInterval = 100;

// The half of a width x height button that (x, y) lies in; the diagonal belongs to the top.
TSpinButtonHalf SpinHalfAt(int width, int height, int x, int y);

class TQxSpinButton : public TGraphicControl {
  QM_CLASS(TQxSpinButton, TGraphicControl)
public:
  explicit TQxSpinButton(TComponent* owner);
  ~TQxSpinButton() override;

  TBitmap* UpGlyph() const { return upGlyph_; }
  // Copies the picture; nullptr brings the default arrow back.
  void SetUpGlyph(TBitmap* b);
  TBitmap* DownGlyph() const { return downGlyph_; }
  void SetDownGlyph(TBitmap* b);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c);
  TNotifyEvent OnTopClick;
  TNotifyEvent OnBottomClick;

  TSpinButtonHalf PressedHalf() const { return pressed_; }
  TSpinButtonHalf LastPressedHalf() const { return lastPressed_; }
  // The repeat timer (nullptr before the first press); it runs only while a half is held.
  TTimer* RepeatTimer() const { return repeatTimer_; }
  // How often the cached state pictures were drawn (they are redrawn only when needed).
  int PictureBuilds() const { return builds_; }
  // The picture of a state as painted (built when missing or stale).
  TBitmap* StatePicture(TSpinButtonHalf state);

  void TopClick();
  void BottomClick();
  void Notification(TComponent* c, TOperation op) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;
  void EnabledChanged() override;

private:
  void drawState(TBitmap* b, TSpinButtonHalf state);
  void buildPictures();
  void repeatTick(TObject*);
  void glyphChanged();
  void clicked(TSpinButtonHalf half);
  TBitmap* upGlyph_;
  TBitmap* downGlyph_;
  TBitmap* pictures_[3];  // none, top, bottom pressed
  TWinControl* focusControl_ = nullptr;
  TTimer* repeatTimer_ = nullptr;
  TSpinButtonHalf pressed_ = shNone, lastPressed_ = shNone;
  bool dragging_ = false;
  bool invalid_ = true;
  int builds_ = 0;
};
