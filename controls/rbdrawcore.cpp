#include "controls/rbdrawcore.h"

#include <algorithm>
#include <cmath>

#include "controls/drawutils.h"
#include "platform/forms/forms.h"

const TEnumInfo& FadeSpeedEnum() {
  static const TEnumInfo e{"TFadeSpeed", {"fsSlow", "fsMedium", "fsFast", "fsVeryFast"}, 0};
  return e;
}

unsigned FadeSpeedInterval(TFadeSpeed s) {
  switch (s) {
    case fsSlow: return 40;
    case fsFast: return 12;
    case fsVeryFast: return 8;
    default: return 20;
  }
}

// ---------------------------------------------------------------- toolkit

namespace {

int roundEven(double v) { return int(std::nearbyint(v)); }

uint8_t* px(TBitmap* b, int x, int y) { return static_cast<uint8_t*>(b->ScanLine(y)) + 3 * x; }

void ensure24(TBitmap* b) {
  if (b->PixelFormat() != pf24bit) b->SetPixelFormat(pf24bit);
}

}  // namespace

void GradientFill(TBitmap* bmp, const TRect& r, TColor from, const TRegion* region, int kind, TColor to) {
  if (!bmp || bmp->Width() <= 0 || bmp->Height() <= 0) return;
  if (from == to) {
    TCanvas* c = bmp->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(from);
    if (region) c->FillRgn(*region);
    else c->FillRect(r);
    return;
  }
  ensure24(bmp);
  TColor f = ColorToRGB(from), t = ColorToRGB(to);
  int W = r.Right - r.Left, H = r.Bottom - r.Top;
  int diag = roundEven(std::sqrt(double(W) * W + double(H) * H)) - r.Left;
  int L = 0;
  switch (kind) {
    case 0: L = W; break;
    case 1: L = H; break;
    case 2:
    case 3: L = diag; break;
    case 4: L = diag / 2; break;
    case 5: L = W / 2; break;
    case 6: L = H / 2; break;
  }
  double from3[3] = {double(GetBValue(f)), double(GetGValue(f)), double(GetRValue(f))};
  double step[3] = {0, 0, 0};
  if (L != 0) {  // a scale of 0 leaves the first colour everywhere
    double to3[3] = {double(GetBValue(t)), double(GetGValue(t)), double(GetRValue(t))};
    for (int c = 0; c < 3; ++c) step[c] = std::min(255.0, (to3[c] - from3[c]) / L);
  }
  int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, bmp->Width());
  int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, bmp->Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (region && !region->Contains(x, y)) continue;
      double d = 0;
      switch (kind) {
        case 0: d = x - r.Left; break;
        case 1: d = y - r.Top; break;
        case 2: d = std::sqrt(double(x - r.Left) * (x - r.Left) + double(y - r.Top) * (y - r.Top)); break;
        case 3: d = std::sqrt(double(r.Right - x) * (r.Right - x) + double(y - r.Top) * (y - r.Top)); break;
        case 4: d = std::sqrt(double((W >> 1) - x) * ((W >> 1) - x) + double(y - (H >> 1)) * (y - (H >> 1))); break;
        case 5: d = std::abs(x - L - r.Left); break;
        case 6: d = std::abs(y - L - r.Top); break;
      }
      uint8_t* p = px(bmp, x, y);
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(roundEven(from3[c] + step[c] * d) & 0xFF);
    }
}

void BlendBitmap(TBitmap* dst, TBitmap* src, const TRect& r, int percent) {
  if (!dst || !src) return;
  ensure24(dst);
  ensure24(src);
  double a = (100 - percent) / 100.0, b = 1.0 - a;
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, dst->Height()); ++y) {
    int sy = y - r.Top;
    if (sy < 0 || sy >= src->Height()) continue;
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, dst->Width()); ++x) {
      int sx = x - r.Left;
      if (sx < 0 || sx >= src->Width()) continue;
      uint8_t *d = px(dst, x, y), *s = px(src, sx, sy);
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::clamp(roundEven(d[c] * a + s[c] * b), 0, 255));
    }
  }
}

void BlitAndBlend(TBitmap* dst, TBitmap* src, TBitmap* blendSrc, int inset, const TRect& r, int percent) {
  if (!dst || !src) return;
  ensure24(dst);
  ensure24(src);
  int w = r.Width() - inset, h = r.Height() - inset;
  if (w > 0 && h > 0) {
    // Through a copy, since src may be dst itself.
    TBitmap part;
    part.SetPixelFormat(pf24bit);
    part.SetSize(w, h);
    for (int y = 0; y < h && y < src->Height(); ++y)
      for (int x = 0; x < w && x < src->Width(); ++x) std::copy_n(px(src, x, y), 3, px(&part, x, y));
    for (int y = 0; y < h && y < src->Height(); ++y)
      for (int x = 0; x < w && x < src->Width(); ++x) {
        int dx = r.Left + inset + x, dy = r.Top + inset + y;
        if (dx >= 0 && dy >= 0 && dx < dst->Width() && dy < dst->Height()) std::copy_n(px(&part, x, y), 3, px(dst, dx, dy));
      }
  }
  if (percent > 0 && blendSrc) BlendBitmap(dst, blendSrc, r, std::min(percent, 100));
}

void ReduceBitmap(TBitmap* src, TBitmap* dst, int n) {
  if (!src || !dst || n <= 0) return;
  ensure24(src);
  ensure24(dst);
  for (int y = 0; y < dst->Height(); ++y)
    for (int x = 0; x < dst->Width(); ++x) {
      if ((y + 1) * n > src->Height() || (x + 1) * n > src->Width()) continue;
      int sum[3] = {0, 0, 0};
      for (int yy = y * n; yy < y * n + n; ++yy)
        for (int xx = x * n; xx < x * n + n; ++xx) {
          uint8_t* s = px(src, xx, yy);
          for (int c = 0; c < 3; ++c) sum[c] += s[c];
        }
      uint8_t* d = px(dst, x, y);
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / (n * n));
    }
}

void Colorize(TBitmap* bmp, TColor colour) {
  if (!bmp) return;
  ensure24(bmp);
  TColor c = ColorToRGB(colour);
  int add[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
  for (int y = 0; y < bmp->Height(); ++y)
    for (int x = 0; x < bmp->Width(); ++x) {
      uint8_t* p = px(bmp, x, y);
      int grey = (p[0] + p[1] + p[2]) / 3;
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255, add[k] + grey));
    }
}

void DrawCaptionText(TCanvas* canvas, const String& text, TFont* font, TColor shadowColour, bool shadow,
                     unsigned flags, const TRect& r, bool enabled) {
  canvas->SetFont(font);
  canvas->Brush()->SetStyle(bsClear);
  TRect moved = OffsetRect(r, 1, 1), place = r;
  if (enabled) {
    if (shadow) {
      TColor saved = canvas->Font()->Color();
      canvas->Font()->SetColor(shadowColour);
      canvas->DrawText(text, moved, flags);
      canvas->Font()->SetColor(saved);
    }
    canvas->DrawText(text, place, flags);
  } else {
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(text, moved, flags);
    canvas->Font()->SetColor(clBtnShadow);
    canvas->DrawText(text, place, flags);
  }
}

unsigned CaptionFlags(TAlignment alignment, bool wordWrap) {
  unsigned f = DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER;
  if (alignment == taRightJustify) f |= DT_RIGHT;
  else if (alignment == taCenter) f |= DT_CENTER;
  return f | (wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

// ---------------------------------------------------------------- colour sets

QM_DEFINE_CLASS(TRbCustomColors) {
  MakeColorProp(d.Int("DefaultFrom", &TRbCustomColors::DefaultFrom, &TRbCustomColors::SetDefaultFrom));
  MakeColorProp(d.Int("DefaultTo", &TRbCustomColors::DefaultTo, &TRbCustomColors::SetDefaultTo));
  MakeColorProp(d.Int("OverFrom", &TRbCustomColors::OverFrom, &TRbCustomColors::SetOverFrom));
  MakeColorProp(d.Int("OverTo", &TRbCustomColors::OverTo, &TRbCustomColors::SetOverTo));
}

TRbCustomColors::TRbCustomColors(TObject* owner) : c_{0xFFFFFF, 0xD1BEAF, 0xFFFFFF, 0xBE9476}, owner_(owner) {}

void TRbCustomColors::set(int i, TColor v) {
  if (c_[i] == v) return;
  c_[i] = v;
  Changed();
}

void TRbCustomColors::Assign(TPersistent* src) {
  if (auto* o = DynamicAs<TRbCustomColors>(src)) {
    std::copy(o->c_, o->c_ + 4, c_);
    return;
  }
  TPersistent::Assign(src);
}

QM_DEFINE_CLASS(TRbControlColors) {
  MakeColorProp(d.Int("ClickedFrom", &TRbControlColors::ClickedFrom, &TRbControlColors::SetClickedFrom));
  MakeColorProp(d.Int("ClickedTo", &TRbControlColors::ClickedTo, &TRbControlColors::SetClickedTo));
  MakeColorProp(d.Int("HotTrack", &TRbControlColors::HotTrack, &TRbControlColors::SetHotTrack));
  MakeColorProp(d.Int("BorderColor", &TRbControlColors::BorderColor, &TRbControlColors::SetBorderColor));
  MakeColorProp(d.Int("TextShadow", &TRbControlColors::TextShadow, &TRbControlColors::SetTextShadow));
}

TRbControlColors::TRbControlColors(TObject* owner)
    : TRbCustomColors(owner), control_(DynamicAs<TRbCustomControl>(owner)) {}

void TRbControlColors::SetClickedFrom(TColor v) {
  if (v == clickedFrom_) return;
  clickedFrom_ = v;
  Changed();
}
void TRbControlColors::SetClickedTo(TColor v) {
  if (v == clickedTo_) return;
  clickedTo_ = v;
  Changed();
}
void TRbControlColors::SetBorderColor(TColor v) {
  if (v == border_) return;
  border_ = v;
  Changed();
}
void TRbControlColors::SetHotTrack(TColor v) {
  if (v == hotTrack_) return;
  hotTrack_ = v;
  if (control_) control_->Invalidate();
}
void TRbControlColors::SetTextShadow(TColor v) {
  if (v == textShadow_) return;
  textShadow_ = v;
  if (control_) control_->Invalidate();
}

void TRbControlColors::Assign(TPersistent* src) {
  if (auto* o = DynamicAs<TRbControlColors>(src)) {
    std::copy(o->c_, o->c_ + 4, c_);
    clickedFrom_ = o->clickedFrom_, clickedTo_ = o->clickedTo_, hotTrack_ = o->hotTrack_, border_ = o->border_;
    textShadow_ = o->textShadow_;
    return;
  }
  TRbCustomColors::Assign(src);
}

void TRbControlColors::Changed() {
  if (control_) control_->UpdateBitmaps();
}

QM_DEFINE_CLASS(TRbSplitterColors) {}

TRbSplitterColors::TRbSplitterColors(TObject* owner) : TRbCustomColors(owner) {
  SetDefaultFrom(clBtnFace);
  SetDefaultTo(clBtnFace);
  SetOverFrom(0xFFFFFF);
  SetOverTo(0xBE9476);
}

void TRbSplitterColors::Changed() {
  if (owner_ && OnChanged) OnChanged();
}

void RbBuildSplitterGrip(TBitmap* normal, TBitmap* hot, int w, int h, TColor color, const TRbCustomColors* colors,
                         bool vertical, int kind, bool fullLength, bool grip) {
  for (TBitmap* b : {normal, hot}) {
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetStyle(bsSolid);
    b->Canvas()->Brush()->SetColor(color);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
  }
  int cx, cy;
  if (!vertical) cy = h / 2, cx = (w - 3) / 2;
  else cy = (h - 3) / 2, cx = w / 2;
  TRect band = Rect(0, 0, w, h);
  if (!fullLength) {
    if (!vertical) band.Top = cy - 40, band.Bottom = cy + 40;
    else band.Left = cx - 40, band.Right = cx + 40;
  }
  GradientFill(normal, band, colors->DefaultFrom(), nullptr, kind, colors->DefaultTo());
  GradientFill(hot, band, colors->OverFrom(), nullptr, kind, colors->OverTo());
  if (!grip) return;
  for (TBitmap* b : {normal, hot}) {
    TCanvas* c = b->Canvas();
    for (int k = -40; k <= 38; k += 3) {
      int x = vertical ? cx + k : cx, y = vertical ? cy : cy + k;
      c->Brush()->SetColor(0x808080);
      c->FillRect(Rect(x, y, x + 2, y + 2));
      c->Brush()->SetColor(0xFFFFFF);
      c->FillRect(Rect(x + 1, y + 1, x + 3, y + 3));
      c->SetPixels(x + 1, y + 2, 0xC0C0C0);
      c->SetPixels(x + 1, y + 1, 0x808080);
      c->SetPixels(x, y, 0xFFFFFF);
    }
  }
}

// ---------------------------------------------------------------- style manager

QM_DEFINE_CLASS(TRbStyleManager) {
  d.Obj<TRbControlColors>("Colors", &TRbStyleManager::Colors, &TRbStyleManager::SetColors);
  d.Bool("ShowFocusRect", &TRbStyleManager::ShowFocusRect);
  d.Bool("HotTrack", &TRbStyleManager::HotTrack);
  d.Bool("GradientBorder", &TRbStyleManager::GradientBorder);
  d.Bool("TextShadow", &TRbStyleManager::TextShadow);
  MakeColorProp(d.Int("CheckColor", &TRbStyleManager::CheckColor));
  d.Enum("FadeSpeed", &TRbStyleManager::FadeSpeed, FadeSpeedEnum());
  MakeColorProp(d.Int("PanelColor", &TRbStyleManager::PanelColor));
  MakeColorProp(d.Int("BorderColor", &TRbStyleManager::BorderColor));
  d.Obj<TRbSplitterColors>("SplitterColors", &TRbStyleManager::SplitterColors, &TRbStyleManager::SetSplitterColors);
  d.Obj<TFont>("Font", &TRbStyleManager::Font, &TRbStyleManager::SetFont);
}

TRbStyleManager::TRbStyleManager(TComponent* owner)
    : TComponent(owner), colors_(new TRbControlColors()), splitterColors_(new TRbSplitterColors()), font_(new TFont()) {}

TRbStyleManager::~TRbStyleManager() {
  // Registered controls drop their reference through the removal notification.
  delete colors_;
  delete splitterColors_;
  delete font_;
}

void TRbStyleManager::RegisterControl(TRbCustomControl* c) {
  if (c && std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}

void TRbStyleManager::UnregisterControl(TRbCustomControl* c) {
  if (Destroying()) return;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

void TRbStyleManager::Assign(TPersistent* src) {
  auto* o = DynamicAs<TRbStyleManager>(src);
  if (!o) {
    TComponent::Assign(src);
    return;
  }
  SetColors(o->colors_);
  SetSplitterColors(o->splitterColors_);
  ShowFocusRect = o->ShowFocusRect;
  HotTrack = o->HotTrack;
  GradientBorder = o->GradientBorder;
  CheckColor = o->CheckColor;
  SetFont(o->font_);
  FadeSpeed = o->FadeSpeed;
  PanelColor = o->PanelColor;
  BorderColor = o->BorderColor;
  TextShadow = o->TextShadow;
}

// ---------------------------------------------------------------- base control

QM_DEFINE_CLASS(TRbCustomControl) {
  // The colour starts as clWindow but declares no default: a control read takes its parent's
  // colour before its own values, so one of its own is written whatever it is.
  d.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Bool("TextShadow", &TRbCustomControl::TextShadow, &TRbCustomControl::SetTextShadow, true);
  d.Bool("ShowCaption", &TRbCustomControl::ShowCaption, &TRbCustomControl::SetShowCaption, true);
  d.Obj<TRbStyleManager>("RbStyleManager", &TRbCustomControl::RbStyleManager, &TRbCustomControl::SetRbStyleManager);
}

TRbCustomControl::TRbCustomControl(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = (ControlStyle + csOpaque + csReplicatable) - csDoubleClicks;
  DoubleBuffered = true;
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(true);
}

TRbCustomControl::~TRbCustomControl() {
  StopFadeTimer();
  if (manager_) manager_->UnregisterControl(this);
}

void TRbCustomControl::SetTextShadow(bool v) {
  if (v == textShadow_) return;
  textShadow_ = v;
  Invalidate();
}

void TRbCustomControl::SetShowCaption(bool v) {
  if (v == showCaption_) return;
  showCaption_ = v;
  Invalidate();
}

void TRbCustomControl::SetRbStyleManager(TRbStyleManager* m) {
  if (m == manager_) return;
  if (m) {
    m->RegisterControl(this);
    m->FreeNotification(this);
  } else if (manager_) {
    manager_->UnregisterControl(this);
  }
  manager_ = m;
}

void TRbCustomControl::Notification(TComponent* c, TOperation op) {
  if (op == opRemove && c == manager_) manager_ = nullptr;
  TCustomControl::Notification(c, op);
}

void TRbCustomControl::StartFadeTimer() {
  KillTimer(this, 1);
  timerOn_ = SetTimer(this, 1, FadeSpeedInterval(fadeSpeed_));
}

void TRbCustomControl::StopFadeTimer() {
  if (timerOn_) KillTimer(this, 1);
  timerOn_ = false;
}

void TRbCustomControl::FadeInStep() {
  if ((mouseFlags_ & 3) == 3) {
    if (pressedLevel_ >= 100) {
      pressedLevel_ = 100;
      Invalidate();
      StopFadeTimer();
    } else {
      pressedLevel_ += 100;
      Invalidate();
    }
    return;
  }
  if (pressedLevel_ > 0) pressedLevel_ -= 100;
  Invalidate();
  if (overLevel_ < 100) {
    overLevel_ += 10;
    return;
  }
  // Fully faded in: the tick after the last step stops the timer.
  overLevel_ = 100;
  if (pressedLevel_ <= 0) StopFadeTimer();
}

void TRbCustomControl::FadeOutStep() {
  if (pressedLevel_ > 0) pressedLevel_ -= 100;
  if (overLevel_ <= 0 && pressedLevel_ <= 0) {
    overLevel_ = pressedLevel_ = 0;
    StopFadeTimer();
    Invalidate();
    return;
  }
  overLevel_ -= 10;
  Invalidate();
}

void TRbCustomControl::LeftButtonDown() {
  if (!Focused() && CanFocus()) SetFocus();
}

void TRbCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) LeftButtonDown();
}

void TRbCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) LeftButtonUp(x, y);
}

void TRbCustomControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_TIMER:
      if (m.WParam == 1) {
        try {
          if (step_ == fdIn) FadeInStep();
          else if (step_ == fdOut) FadeOutStep();
        } catch (...) {
          // A failing fade step must not stop the control; the next tick tries again.
        }
      }
      TCustomControl::WndProc(m);
      return;
    case WM_LBUTTONDBLCLK:
      // Without double clicks, a second press is a press.
      m.Msg = WM_LBUTTONDOWN;
      TCustomControl::WndProc(m);
      return;
    case CM_ENABLEDCHANGED:
      EnabledChangedHook();
      TCustomControl::WndProc(m);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusChanged();
      TCustomControl::WndProc(m);
      return;
    case CM_MOUSEENTER:
      MouseEntered();
      return;
    case CM_MOUSELEAVE:
      MouseLeft();
      return;
    case CM_PARENTCOLORCHANGED:
      ParentColorChangedHook();
      TCustomControl::WndProc(m);
      return;
    case CM_TEXTCHANGED:
      TextChangedHook();
      TCustomControl::WndProc(m);
      return;
    case WM_MOUSEMOVE:
      MouseMoved();
      TCustomControl::WndProc(m);
      return;
    case WM_SIZE:
      Resized();
      TCustomControl::WndProc(m);
      return;
    default:
      TCustomControl::WndProc(m);
  }
}

static TClassRegistration rbCoreClasses{TRbCustomColors::StaticClass(), TRbControlColors::StaticClass(),
                                        TRbSplitterColors::StaticClass(), TRbStyleManager::StaticClass()};
