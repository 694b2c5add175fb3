#include "controls/spinbutton.h"

#include <cmath>

#include "controls/ctrlbitmaps.h"
#include "controls/drawutils.h"

TSpinButtonHalf SpinHalfAt(int width, int height, int x, int y) {
  if (width <= 0) return shTop;
  return double(y) > double(height) - (double(height) / double(width)) * double(x) ? shBottom : shTop;
}

QM_DEFINE_CLASS(TQxSpinButton) {
  d.Obj<TBitmap>("DownGlyph", &TQxSpinButton::DownGlyph, &TQxSpinButton::SetDownGlyph);
  d.Obj<TWinControl>("FocusControl", &TQxSpinButton::FocusControl, &TQxSpinButton::SetFocusControl);
  d.Obj<TBitmap>("UpGlyph", &TQxSpinButton::UpGlyph, &TQxSpinButton::SetUpGlyph);
  d.Event("OnBottomClick", &TQxSpinButton::OnBottomClick);
  d.Event("OnTopClick", &TQxSpinButton::OnTopClick);
}

namespace {
void loadDefault(TBitmap* target, const char* name) {
  std::unique_ptr<TBitmap> b(CreateControlBitmap(name));
  target->Assign(b.get());
}
}  // namespace

TQxSpinButton::TQxSpinButton(TComponent* owner) : TGraphicControl(owner) {
  upGlyph_ = new TBitmap();
  downGlyph_ = new TBitmap();
  loadDefault(upGlyph_, "QXSPINUP");
  loadDefault(downGlyph_, "QXSPINDOWN");
  upGlyph_->OnChange = [this](TObject*) { glyphChanged(); };
  downGlyph_->OnChange = [this](TObject*) { glyphChanged(); };
  for (auto& p : pictures_) p = new TBitmap();
  SetBounds(0, 0, 20, 20);
}

TQxSpinButton::~TQxSpinButton() {
  for (auto& p : pictures_) delete p;
  delete upGlyph_;
  delete downGlyph_;
}

void TQxSpinButton::glyphChanged() {
  invalid_ = true;
  Invalidate();
}

void TQxSpinButton::SetUpGlyph(TBitmap* b) {
  if (b) upGlyph_->Assign(b);
  else loadDefault(upGlyph_, "QXSPINUP");
  glyphChanged();
}

void TQxSpinButton::SetDownGlyph(TBitmap* b) {
  if (b) downGlyph_->Assign(b);
  else loadDefault(downGlyph_, "QXSPINDOWN");
  glyphChanged();
}

void TQxSpinButton::SetFocusControl(TWinControl* c) {
  focusControl_ = c;
  if (c) c->FreeNotification(this);
}

void TQxSpinButton::Notification(TComponent* c, TOperation op) {
  TGraphicControl::Notification(c, op);
  if (op == opRemove && c == focusControl_) focusControl_ = nullptr;
}

void TQxSpinButton::EnabledChanged() {
  TGraphicControl::EnabledChanged();
  glyphChanged();
}

void TQxSpinButton::drawState(TBitmap* b, TSpinButtonHalf s) {
  const int w = Width(), h = Height();
  b->SetSize(w, h);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, w, h));
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  auto pen = [&](TColor col) { c->Pen()->SetColor(col); };
  auto line = [&](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  pen(clWindowFrame);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, w, h);
  line(-1, h, w, -1);
  pen(s == shTop ? clBtnShadow : clBtnHighlight);
  c->MoveTo(1, h - 4);
  c->LineTo(1, 1);
  c->LineTo(w - 3, 1);
  if (s != shTop) {
    pen(clBtnShadow);
    line(1, h - 3, w - 2, 0);
  }
  pen(s == shBottom ? clBtnHighlight : clBtnShadow);
  c->MoveTo(2, h - 2);
  c->LineTo(w - 2, h - 2);
  c->LineTo(w - 2, 1);
  pen(s == shBottom ? clBtnShadow : clBtnHighlight);
  line(2, h - 2, w - 1, 1);
  auto nearest = [](double v) { return int(std::nearbyint(v)); };
  int d = s == shTop ? 2 : 1;
  TBitmap* up = upGlyph_;
  TBitmap* down = downGlyph_;
  if (!up->Empty())
    StretchDrawTransparent(c, up, clDefault, nearest(w / 4.0 - up->Width() / 2.0) + d,
                           nearest(h / 4.0 - up->Height() / 2.0) + d, 0, 0, 0, 0, 0, 0);
  if (!down->Empty())
    StretchDrawTransparent(c, down, clDefault, nearest(3.0 * w / 4.0 - down->Width() / 2.0) - 1,
                           nearest(3.0 * h / 4.0 - down->Height() / 2.0) - 1, 0, 0, 0, 0, 0, 0);
  if (s == shBottom) {
    pen(clBtnShadow);
    line(3, h - 2, w - 1, 2);
  }
}

void TQxSpinButton::buildPictures() {
  drawState(pictures_[shTop], shTop);
  drawState(pictures_[shBottom], shBottom);
  drawState(pictures_[shNone], shNone);
  invalid_ = false;
  ++builds_;
}

TBitmap* TQxSpinButton::StatePicture(TSpinButtonHalf state) {
  TBitmap* none = pictures_[shNone];
  if (invalid_ || none->Width() != Width() || none->Height() != Height()) buildPictures();
  return pictures_[state];
}

void TQxSpinButton::Paint() {
  if (!Enabled()) dragging_ = false;
  Canvas()->Draw(0, 0, StatePicture(pressed_));
}

void TQxSpinButton::TopClick() {
  OnTopClick(this);
  if (!ControlState.Contains(csLButtonDown)) pressed_ = shNone;
}

void TQxSpinButton::BottomClick() {
  OnBottomClick(this);
  if (!ControlState.Contains(csLButtonDown)) pressed_ = shNone;
}

void TQxSpinButton::clicked(TSpinButtonHalf half) {
  if (half == shBottom) BottomClick();
  else TopClick();
}

void TQxSpinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
    focusControl_->SetFocus();
  if (pressed_ == shNone) {
    lastPressed_ = shNone;
    TSpinButtonHalf half = SpinHalfAt(Width(), Height(), x, y);
    pressed_ = half;
    dragging_ = true;
    clicked(half);
    if (pressed_ != lastPressed_) {
      lastPressed_ = pressed_;
      Invalidate();
    }
    if (!repeatTimer_) {
      repeatTimer_ = new TTimer(this);
      repeatTimer_->OnTimer = [this](TObject* s) { repeatTick(s); };
    }
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(SpinInitialDelay);
    repeatTimer_->SetEnabled(true);
  }
  dragging_ = true;
}

void TQxSpinButton::repeatTick(TObject*) {
  repeatTimer_->SetInterval(SpinRepeatInterval);
  if (pressed_ == shNone || !dragging_) return;
  try {
    clicked(pressed_);
  } catch (...) {
    repeatTimer_->SetEnabled(false);
    throw;
  }
}

void TQxSpinButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  TSpinButtonHalf old = pressed_;
  if (x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
    TSpinButtonHalf half = SpinHalfAt(Width(), Height(), x, y);
    if (half != pressed_) pressed_ = lastPressed_ == half ? half : shNone;
  } else {
    pressed_ = shNone;
  }
  if (pressed_ != old) Invalidate();
}

void TQxSpinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  // Nothing repeats once the button is up.
  if (repeatTimer_) repeatTimer_->SetEnabled(false);
  if (x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
    pressed_ = lastPressed_ = shNone;
  } else {
    pressed_ = shNone;
  }
  Invalidate();
}

static TClassRegistration spinButtonClass{TQxSpinButton::StaticClass()};
