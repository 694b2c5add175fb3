#pragma once
// The animated GIF picture control: it steps through the frames of its image on a timer of the
// UI thread while it shows; without an image it shows nothing.

#include "controls/gif.h"
#include "platform/forms/extctrls.h"

class TQxGIFAnimator : public TGraphicControl {
  QM_CLASS(TQxGIFAnimator, TGraphicControl)
public:
  explicit TQxGIFAnimator(TComponent* owner);
  ~TQxGIFAnimator() override;
  TGIFImage* Image() const { return image_; }
  void SetImage(TGIFImage* g);
  bool Animate() const { return animate_; }
  void SetAnimate(bool v);
  // Frames are drawn on the UI thread whatever this says; kept for stored layouts.
  bool AsyncDrawing = false;
  bool Stretch = false;
  bool Center = false;
  int FrameIndex() const { return frame_; }
  void Loaded() override;

protected:
  void Paint() override;

private:
  void tick(TObject*);
  void update();
  TGIFImage* image_;
  TTimer* timer_;
  bool animate_ = false;
  int frame_ = 0;
};
