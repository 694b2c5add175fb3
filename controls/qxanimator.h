#pragma once
// The image control base and the GIF animator. The animator plays the frames of its GIF on a
// TQxTimer, composing each frame by the GIF disposal rules into a cached bitmap. With
// AsyncDrawing the ticks run on the timer's own thread: the frame is composed there, and the
// widget is repainted (from the cache) on the UI thread, which alone may paint widgets.

#include <atomic>
#include <memory>

#include "controls/gif.h"
#include "controls/qxtimer.h"
#include "platform/core/threads.h"
#include "platform/forms/controls.h"

// A windowless control for pictures: paints through an off-screen bitmap, guards its state with
// its own lock so that a timer thread may compose, and can ask for a repaint from any thread.
class TQxImageControl : public TGraphicControl {
  QM_CLASS(TQxImageControl, TGraphicControl)
public:
  explicit TQxImageControl(TComponent* owner);
  ~TQxImageControl() override;

  void Lock() const { lock_.Enter(); }
  void Unlock() const { lock_.Leave(); }
  // Double-buffered: Paint draws into a bitmap of the client size, copied in one step.
  void PaintControl(TCanvas* canvas) override;
  // On the UI thread a repaint now; elsewhere one repaint queued for the UI thread.
  void RepaintFromAnyThread();

protected:
  virtual void DrawImage() = 0;
  // The picture changed: size, palette, and a repaint.
  void ImageUpdated();
  // Clears the watched picture's palette-modified flag; true when it has a palette.
  bool ApplyPalette();
  virtual void AdjustSize() {}
  virtual TColorTable GetPalette() { return {}; }
  bool Drawing() const { return drawing_; }

  bool drawing_ = false;
  TGraphic* watched_ = nullptr;
  // Cleared on destruction (on the UI thread), so calls queued for that thread find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

private:
  bool buffered_ = false;
  std::atomic<bool> repaintQueued_{false};
  mutable TCriticalSection lock_;
};

class TQxGIFAnimator : public TQxImageControl {
  QM_CLASS(TQxGIFAnimator, TQxImageControl)
public:
  explicit TQxGIFAnimator(TComponent* owner);
  ~TQxGIFAnimator() override;
  void BeforeDestruction() override;

  bool Animate() const { return animate_; }
  void SetAnimate(bool v);
  TGIFImage* Image() const { return image_; }
  void SetImage(TGIFImage* g);
  int FrameIndex() const { return frame_; }
  void SetFrameIndex(int v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Loop() const { return loop_; }
  void SetLoop(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool AsyncDrawing() const { return async_; }
  void SetAsyncDrawing(bool v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

  // The current frame's delay clamped to 50..10000 ms; 0 for a bad index or fewer than 2 frames.
  int FrameDelay() const;
  // Width and height the control would take; always true.
  virtual bool CanAutoSize(int& width, int& height) const;
  // Composes frame n (by the disposal rules) into the cache and returns it with its
  // transparent colour (clNone when none). The caller holds the lock.
  TBitmap* ComposeFrame(int n, TColor& transparent);
  // The timer's event: the next frame. With AsyncDrawing it runs on the timer thread and reads
  // only what the lock guards and what the UI thread noted; everything else is queued.
  void TimerTick(TObject* sender);
  TQxTimer* Timer() const { return timer_; }
  void Loaded() override;
  void SetVisible(bool v) override;
  void SetParent(TWinControl* p) override;

  TNotifyEvent OnStart;
  TNotifyEvent OnStop;
  TNotifyEvent OnChange;
  TNotifyEvent OnFrameChanged;

protected:
  void Paint() override;
  void DrawImage() override;
  void AdjustSize() override;
  TColorTable GetPalette() override;
  virtual void Change();
  virtual void FrameChanged();
  virtual void Start();
  virtual void Stop();

private:
  void imageChanged(TObject*);
  void stopAtEnd();
  // Sets one of the flags the drawing reads, under the lock, and shows the change.
  void setDrawFlag(bool& flag, bool v);
  // Whether a tick shows anything: read on the UI thread, noted in shown_ for the timer thread.
  bool showingNow() const;
  std::atomic<bool> shown_{false};
  TGIFImage* image_;
  TQxTimer* timer_;
  bool animate_ = false;
  std::atomic<int> frame_{0};
  bool stretch_ = false;
  bool loop_ = true;
  bool center_ = false;
  bool transparent_ = true;
  bool async_ = false;
  bool autoSize_ = true;
  std::atomic<bool> stopQueued_{false};
  std::unique_ptr<TBitmap> cache_;
  int cacheIndex_ = -1;
  TColor cacheColor_ = clNone;
  TColor cacheBrush_ = clWindow;
};

// Makes every bitmap lock its own canvas while it is drawn, for the rest of the run.
void InstallLockedBitmapDraw();
