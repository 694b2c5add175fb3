#include "controls/qxanimator.h"

#include <algorithm>
#include <mutex>

#include "controls/drawutils.h"
#include "platform/forms/forms.h"

// ---------------------------------------------------------------- image control

QM_DEFINE_CLASS(TQxImageControl) {
  d.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
}

TQxImageControl::TQxImageControl(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle.Include(csCaptureMouse);
  ControlStyle.Include(csClickEvents);
  ControlStyle.Include(csOpaque);
  ControlStyle.Include(csDoubleClicks);
  ControlStyle.Include(csReplicatable);
  SetBounds(Left(), Top(), 105, 105);
  SetParentColor(true);
}

TQxImageControl::~TQxImageControl() { *alive_ = false; }

void TQxImageControl::PaintControl(TCanvas* canvas) {
  if (buffered_) {
    TGraphicControl::PaintControl(canvas);
    return;
  }
  TRect client = ClientRect();
  if (client.IsEmpty()) return;
  TScopedLock<TCanvas> locked(canvas);
  TBitmap buffer;
  buffer.SetPixelFormat(pf24bit);
  buffer.SetSize(client.Width(), client.Height());
  buffered_ = true;
  try {
    TGraphicControl::PaintControl(buffer.Canvas());
  } catch (...) {
    buffered_ = false;
    throw;
  }
  buffered_ = false;
  canvas->CopyRect(client, buffer.Canvas(), client);
}

void TQxImageControl::RepaintFromAnyThread() {
  if (IsMainThread()) {
    Repaint();
    return;
  }
  // Only the UI thread paints widgets; repaints asked for meanwhile fold into one.
  if (repaintQueued_.exchange(true)) return;
  std::shared_ptr<bool> alive = alive_;
  TThread::Queue([this, alive] {
    if (!*alive) return;
    repaintQueued_ = false;
    Repaint();
  });
}

void TQxImageControl::ImageUpdated() {
  if (Destroying()) return;
  AdjustSize();
  if (watched_ && ApplyPalette() && drawing_) Update();
  if (!drawing_) Invalidate();
}

bool TQxImageControl::ApplyPalette() {
  if (!Visible() || Loading() || !watched_ || !watched_->PaletteModified) return false;
  // The screen is true colour: nothing to realise, only the flag to clear.
  bool has = !GetPalette().empty();
  watched_->PaletteModified = false;
  return has;
}

// ---------------------------------------------------------------- locked bitmap drawing

void InstallLockedBitmapDraw() {
  static std::once_flag once;
  std::call_once(once, [] {
    ReplaceBitmapDraw([](TBitmap* b, TCanvas*, const TRect&, const std::function<void()>& draw) {
      if (b->Empty()) {
        draw();
        return;
      }
      TScopedLock<TCanvas> locked(b->Canvas());
      draw();
    });
  });
}

// ---------------------------------------------------------------- GIF animator

QM_DEFINE_CLASS(TQxGIFAnimator) {
  d.Bool("Animate", &TQxGIFAnimator::Animate, &TQxGIFAnimator::SetAnimate, false);
  d.Obj<TGIFImage>("Image", &TQxGIFAnimator::Image, &TQxGIFAnimator::SetImage);
  d.Int("FrameIndex", &TQxGIFAnimator::FrameIndex, &TQxGIFAnimator::SetFrameIndex, 0);
  d.Bool("Stretch", &TQxGIFAnimator::Stretch, &TQxGIFAnimator::SetStretch, false);
  d.Bool("Loop", &TQxGIFAnimator::Loop, &TQxGIFAnimator::SetLoop, true);
  d.Bool("Center", &TQxGIFAnimator::Center, &TQxGIFAnimator::SetCenter, false);
  d.Bool("Transparent", &TQxGIFAnimator::Transparent, &TQxGIFAnimator::SetTransparent, true);
  d.Bool("AsyncDrawing", &TQxGIFAnimator::AsyncDrawing, &TQxGIFAnimator::SetAsyncDrawing, false);
  d.Event("OnStart", &TQxGIFAnimator::OnStart);
  d.Event("OnStop", &TQxGIFAnimator::OnStop);
  d.Event("OnChange", &TQxGIFAnimator::OnChange);
  d.Event("OnFrameChanged", &TQxGIFAnimator::OnFrameChanged);
  d.Bool("AutoSize", &TQxGIFAnimator::AutoSize, &TQxGIFAnimator::SetAutoSize, true);
}

TQxGIFAnimator::TQxGIFAnimator(TComponent* owner)
    : TQxImageControl(owner), image_(new TGIFImage()), timer_(new TQxTimer(this)) {
  timer_->SetEnabled(false);
  watched_ = image_;
  image_->OnChange = [this](TObject* s) { imageChanged(s); };
}

// The timer is owned and goes before the destructors run: stop it while it is still there.
void TQxGIFAnimator::BeforeDestruction() {
  OnStart = {};
  OnStop = {};
  OnChange = {};
  OnFrameChanged = {};
  // Waits for a tick in progress on the timer thread; no tick waits for this thread.
  SetAnimate(false);
  TQxImageControl::BeforeDestruction();
  timer_ = nullptr;
}

TQxGIFAnimator::~TQxGIFAnimator() {
  *alive_ = false;
  cache_.reset();
  image_->OnChange = {};
  watched_ = nullptr;
  delete image_;
}

void TQxGIFAnimator::SetImage(TGIFImage* g) {
  TScopedLock<TQxImageControl> locked(this);
  image_->Assign(g);
}

void TQxGIFAnimator::SetLoop(bool v) {
  TScopedLock<TQxImageControl> locked(this);
  loop_ = v;
}

void TQxGIFAnimator::setDrawFlag(bool& flag, bool v) {
  if (v == flag) return;
  Lock();
  flag = v;
  Unlock();
  ImageUpdated();
  if (animate_) Repaint();
}

void TQxGIFAnimator::SetStretch(bool v) { setDrawFlag(stretch_, v); }
void TQxGIFAnimator::SetCenter(bool v) { setDrawFlag(center_, v); }
void TQxGIFAnimator::SetTransparent(bool v) { setDrawFlag(transparent_, v); }

void TQxGIFAnimator::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  if (v) AdjustSize();
}

void TQxGIFAnimator::SetFrameIndex(int v) {
  if (v == frame_ || v < 0 || v >= image_->Count()) return;
  Lock();
  frame_ = v;
  timer_->SetInterval(unsigned(FrameDelay()));
  Unlock();
  FrameChanged();
  ImageUpdated();
}

void TQxGIFAnimator::SetAnimate(bool v) {
  if (v == animate_) return;
  if (v) {
    stopQueued_ = false;
    timer_->SetOnTimer([this](TObject* s) { TimerTick(s); });
    timer_->SetEnabled(true);
    animate_ = timer_->Enabled();
    Start();
  } else {
    timer_->SetEnabled(false);
    timer_->SetOnTimer(TNotifyEvent());
    animate_ = false;
    Stop();
    ImageUpdated();
  }
}

void TQxGIFAnimator::SetAsyncDrawing(bool v) {
  if (v == async_) return;
  Lock();
  if (v) InstallLockedBitmapDraw();
  timer_->SetSyncEvent(!v);
  async_ = v;
  Unlock();
}

TColorTable TQxGIFAnimator::GetPalette() {
  Lock();
  TColorTable t = image_->Empty() ? TColorTable() : image_->Palette();
  Unlock();
  return t;
}

void TQxGIFAnimator::AdjustSize() {
  if (ComponentState().Contains(csReading) || !autoSize_ || image_->Empty()) return;
  int w = Width(), h = Height();
  if (CanAutoSize(w, h) && (w != Width() || h != Height())) SetBounds(Left(), Top(), w, h);
}

bool TQxGIFAnimator::CanAutoSize(int& width, int& height) const {
  if (!Designing() && !image_->Empty()) {
    TAlign a = Align();
    if (a != alTop && a != alBottom && a != alClient && a != alCustom) width = image_->ScreenWidth();
    if (a != alLeft && a != alRight && a != alClient && a != alCustom) height = image_->ScreenHeight();
  }
  return true;
}

void TQxGIFAnimator::Loaded() {
  TQxImageControl::Loaded();
  AdjustSize();
}

int TQxGIFAnimator::FrameDelay() const {
  TScopedLock<const TQxImageControl> locked(this);
  int i = frame_;
  if (image_->Count() < 2 || i < 0 || i >= image_->Count()) return 0;
  return std::clamp(int(image_->Frames(i)->DelayTime()), 50, 10000);
}

void TQxGIFAnimator::Change() { OnChange(this); }
void TQxGIFAnimator::FrameChanged() { OnFrameChanged(this); }
void TQxGIFAnimator::Start() { OnStart(this); }
void TQxGIFAnimator::Stop() { OnStop(this); }

void TQxGIFAnimator::imageChanged(TObject*) {
  Lock();
  cacheIndex_ = -1;
  cache_.reset();
  cacheColor_ = clNone;
  frame_ = image_->CurrentIndex();
  if (frame_ >= 0 && image_->Count() > 0) timer_->SetInterval(unsigned(FrameDelay()));
  Unlock();
  ImageUpdated();
  Change();
}

void TQxGIFAnimator::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  bool was = drawing_;
  drawing_ = true;
  try {
    DrawImage();
  } catch (...) {
    drawing_ = was;
    throw;
  }
  drawing_ = was;
  if ((image_->Transparent() || image_->Empty()) && Designing()) {
    c->Pen()->SetStyle(psDash);
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(ClientRect());
  }
}

void TQxGIFAnimator::DrawImage() {
  TCanvas* c = Canvas();
  // Held only while composing and drawing: nothing inside waits for another thread.
  TScopedLock<TQxImageControl> locked(this);
  if (image_->Transparent() || image_->Empty()) PaintParentBackground(this, c);
  if (image_->Empty() || image_->ScreenWidth() < 1 || image_->ScreenHeight() < 1) return;
  TColor tc = clNone;
  TBitmap* b = ComposeFrame(std::max(0, int(frame_)), tc);
  TScopedLock<TCanvas> frameLocked(b->Canvas());
  TRect client = ClientRect();
  TRect target = Rect(0, 0, b->Width(), b->Height());
  if (stretch_)
    target = client;
  else if (center_)
    target = Bounds((client.Width() - b->Width()) / 2, (client.Height() - b->Height()) / 2, b->Width(), b->Height());
  if (tc != clNone && transparent_)
    StretchDrawRectTransparent(c, target.Left, target.Top, target.Width(), target.Height(),
                               Rect(0, 0, b->Width(), b->Height()), b, tc);
  else
    c->StretchDraw(target, b);
}

TBitmap* TQxGIFAnimator::ComposeFrame(int n, TColor& transparent) {
  n = std::max(0, std::min(n, image_->Count() - 1));
  if (cache_ && cacheIndex_ == n) {
    transparent = cacheColor_;
    return cache_.get();
  }
  bool reuse = cache_ && cacheIndex_ >= 0 && cacheIndex_ == n - 1 && image_->Frames(n - 1)->DisposalMethod() != 3;
  if (reuse) {
    transparent = cacheColor_;
  } else {
    cache_ = std::make_unique<TBitmap>();
    cache_->SetPixelFormat(pf24bit);
    cache_->SetSize(image_->ScreenWidth(), image_->ScreenHeight());
    cacheIndex_ = -1;
  }
  TBitmap* b = cache_.get();
  TCanvas* c = b->Canvas();
  try {
    // Released before a failure drops the cache below.
    TScopedLock<TCanvas> locked(c);
    auto drawFrame = [&](TGIFFrame* f) {
      TPoint o = f->Origin();
      f->Draw(c, Bounds(o.X, o.Y, f->Width(), f->Height()), true);
    };
    auto clearFrame = [&](TGIFFrame* f) {
      TPoint o = f->Origin();
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(cacheBrush_);
      c->FillRect(Bounds(o.X, o.Y, f->Width(), f->Height()));
    };
    if (!reuse) {
      int current = std::max(0, image_->CurrentIndex());
      TGIFFrame* cur = image_->Frames(std::min(current, image_->Count() - 1));
      if (cur->TransparentColor() != clNone) {
        transparent = GetNearestColor(cur->TransparentColor());
        cacheBrush_ = transparent;
      } else {
        transparent = clNone;
        bool useBack = image_->BackgroundColor() != clNone && image_->Transparent();
        cacheBrush_ = ColorToRGB(useBack ? image_->BackgroundColor() : clWindow);
      }
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(cacheBrush_);
      c->FillRect(Rect(0, 0, b->Width(), b->Height()));
      // Start from the last frame that hides everything before it.
      int first = n;
      for (; first > 0; --first) {
        TGIFFrame* f = image_->Frames(first);
        bool covers = f->Origin() == TPoint{0, 0} && f->Width() >= b->Width() && f->Height() >= b->Height();
        if (covers && (f->TransparentColor() == clNone || (f->DisposalMethod() == 2 && first < n))) break;
      }
      for (int i = first; i < n; ++i) {
        TGIFFrame* f = image_->Frames(i);
        int disposal = f->DisposalMethod();
        if (disposal <= 1)
          drawFrame(f);
        else if (disposal == 2 && i > first)
          clearFrame(f);
      }
    } else if (image_->Frames(n - 1)->DisposalMethod() == 2) {
      clearFrame(image_->Frames(n - 1));
    }
    drawFrame(image_->Frames(n));
    if (!reuse && transparent != clNone && transparent_) {
      b->SetTransparentColor(transparent);
      b->SetTransparent(true);
    }
    cacheIndex_ = n;
    cacheColor_ = transparent;
  } catch (...) {
    cache_.reset();
    cacheIndex_ = -1;
    throw;
  }
  return b;
}

void TQxGIFAnimator::TimerTick(TObject*) {
  bool async = !IsMainThread();
  // Widget state belongs to the UI thread; the timer thread reads what the UI thread noted.
  if (async ? !shown_ : !showingNow()) return;
  if (stopQueued_) return;
  int index;
  unsigned delay;
  bool stopHere;
  {
    // Everything read of the image here may change under SetImage on the UI thread.
    TScopedLock<TQxImageControl> locked(this);
    if (image_->Count() < 2) return;
    index = frame_ >= image_->Count() - 1 ? 0 : frame_ + 1;
    frame_ = index;
    delay = unsigned(FrameDelay());
    stopHere = !loop_ && index == 0;
    // Off the UI thread the frame is composed here; the UI thread then paints the cache.
    if (async) {
      TColor tc;
      ComposeFrame(index, tc);
    }
  }
  std::shared_ptr<bool> alive = alive_;
  // Queued, never waited for: the UI thread may be painting this control meanwhile.
  if (async) {
    TThread::Queue([this, alive] {
      if (!*alive || !OnFrameChanged) return;
      try {
        FrameChanged();
      } catch (...) {
        if (Application) Application->HandleException(std::current_exception());
      }
    });
  } else {
    FrameChanged();
  }
  RepaintFromAnyThread();
  // The timer's settings belong to the UI thread; its worker restarts the wait when they change.
  if (async)
    TThread::Queue([this, alive, delay] {
      if (*alive) timer_->SetInterval(delay);
    });
  else
    timer_->SetInterval(delay);
  if (stopHere) {
    if (async) {
      stopQueued_ = true;
      TThread::Queue([this, alive] {
        if (*alive) stopAtEnd();
      });
    } else {
      stopAtEnd();
    }
  }
}

bool TQxGIFAnimator::showingNow() const {
  return !ControlState.Contains(csPaintCopy) && Visible() && Parent() != nullptr;
}

void TQxGIFAnimator::SetVisible(bool v) {
  TQxImageControl::SetVisible(v);
  shown_ = showingNow();
}

void TQxGIFAnimator::SetParent(TWinControl* p) {
  TQxImageControl::SetParent(p);
  shown_ = showingNow();
}

void TQxGIFAnimator::stopAtEnd() { SetAnimate(false); }

static TClassRegistration animatorClasses{TQxGIFAnimator::StaticClass()};
