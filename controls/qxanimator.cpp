#include "controls/qxanimator.h"

#include <algorithm>

QM_DEFINE_CLASS(TQxGIFAnimator) {
  d.Bool("Animate", &TQxGIFAnimator::Animate, &TQxGIFAnimator::SetAnimate, false);
  d.Bool("AsyncDrawing", &TQxGIFAnimator::AsyncDrawing, false);
  d.Bool("Center", &TQxGIFAnimator::Center, false);
  d.Obj<TGIFImage>("Image", &TQxGIFAnimator::Image, &TQxGIFAnimator::SetImage);
  d.Bool("Stretch", &TQxGIFAnimator::Stretch, false);
}

TQxGIFAnimator::TQxGIFAnimator(TComponent* owner)
    : TGraphicControl(owner), image_(new TGIFImage()), timer_(new TTimer(nullptr)) {
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject* s) { tick(s); };
  SetBounds(0, 0, 32, 32);
}

TQxGIFAnimator::~TQxGIFAnimator() {
  timer_->OnTimer = nullptr;
  timer_->Free();
  delete image_;
}

void TQxGIFAnimator::SetImage(TGIFImage* g) {
  image_->Assign(g);
  frame_ = 0;
  update();
  Invalidate();
}

void TQxGIFAnimator::SetAnimate(bool v) {
  animate_ = v;
  update();
}

void TQxGIFAnimator::Loaded() {
  TGraphicControl::Loaded();
  update();
}

void TQxGIFAnimator::update() {
  bool run = animate_ && image_->Count() > 1 && !Loading();
  if (run) {
    int delay = image_->Frames(frame_)->DelayTime();
    timer_->SetInterval(unsigned(std::max(delay, 20)));
  }
  timer_->SetEnabled(run);
}

void TQxGIFAnimator::tick(TObject*) {
  if (image_->Count() == 0) return;
  frame_ = (frame_ + 1) % image_->Count();
  update();
  Invalidate();
}

void TQxGIFAnimator::Paint() {
  if (image_->Count() == 0) return;
  TGIFFrame* f = image_->Frames(frame_);
  TRect r = ClientRect();
  if (!Stretch) {
    int w = f->Width(), h = f->Height();
    int x = Center ? (r.Right - w) / 2 : 0, y = Center ? (r.Bottom - h) / 2 : 0;
    r = Bounds(x, y, w, h);
  }
  f->Draw(Canvas(), r, true);
}

static TClassRegistration animatorClass{TQxGIFAnimator::StaticClass()};
