#include "platform/forms/toolbar.h"

#include <algorithm>

// ---------------------------------------------------------------- TToolButton

const TEnumInfo& ToolButtonStyleEnum() {
  static const TEnumInfo e{"TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"}, 0};
  return e;
}

QM_DEFINE_CLASS(TToolButton) {
  d.Bool("AllowAllUp", &TToolButton::AllowAllUp, false);
  d.Bool("Down", &TToolButton::Down, &TToolButton::SetDown, false);
  d.Bool("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped, false);
  d.Int("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex, -1);
  d.Enum("Style", &TToolButton::Style, &TToolButton::SetStyle, ToolButtonStyleEnum(), tbsButton);
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

TToolBar* TToolButton::ToolBar() const { return DynamicAs<TToolBar>(Parent()); }

void TToolButton::SetParent(TWinControl* p) {
  TGraphicControl::SetParent(p);
  if (TToolBar* bar = ToolBar()) bar->Arrange();
}

void TToolButton::SetStyle(TToolButtonStyle s) {
  if (s == style_) return;
  style_ = s;
  if ((s == tbsSeparator || s == tbsDivider) && Width() == 23) SetWidth(8);
  if (TToolBar* bar = ToolBar()) bar->Arrange();
  Invalidate();
}

void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  down_ = v;
  if (v && grouped_ && style_ == tbsCheck) {
    // The group: the grouped check buttons next to this one, up to the first that is not.
    if (TToolBar* bar = ToolBar()) {
      int n = bar->ButtonCount(), me = -1;
      for (int i = 0; i < n; ++i)
        if (bar->Buttons(i) == this) me = i;
      auto inGroup = [&](int i) {
        TToolButton* b = bar->Buttons(i);
        return b->Grouped() && b->Style() == tbsCheck;
      };
      for (int i = me - 1; i >= 0 && inGroup(i); --i) bar->Buttons(i)->SetDown(false);
      for (int i = me + 1; i < n && inGroup(i); ++i) bar->Buttons(i)->SetDown(false);
    }
  }
  Invalidate();
}

void TToolButton::Click() {
  if (!Enabled()) return;
  if (style_ == tbsCheck) {
    if (!down_) SetDown(true);
    else if (!grouped_ || AllowAllUp) SetDown(false);
  }
  if (style_ == tbsSeparator || style_ == tbsDivider) return;
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft && Enabled()) {
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(b, s, x, y);
}

void TToolButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(b, s, x, y);
}

void TToolButton::WndProc(TMessage& m) {
  if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) {
    hot_ = m.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TGraphicControl::WndProc(m);
}

void TToolButton::EnabledChanged() {
  TGraphicControl::EnabledChanged();
  Invalidate();
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = Rect(0, 0, Width(), Height());
  TToolBar* bar = ToolBar();
  c->Brush()->SetColor(bar ? bar->Color() : clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  if (style_ == tbsSeparator) return;
  if (style_ == tbsDivider) {
    int x = Width() / 2 - 1;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(x, 1);
    c->LineTo(x, Height() - 1);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(x + 1, 1);
    c->LineTo(x + 1, Height() - 1);
    return;
  }
  bool flat = bar && bar->Flat();
  bool sunken = down_ || pressed_;
  if (down_ && !pressed_) {
    // A check button that is down shows a lighter face, as the platform draws it.
    c->Brush()->SetColor(clBtnHighlight);
    c->FillRect(InflateRect(r, -1, -1));
  }
  TRect fr = r;
  if (sunken) c->Frame3D(fr, clBtnShadow, clBtnHighlight, 1);
  else if (!flat || (hot_ && Enabled())) c->Frame3D(fr, clBtnHighlight, clBtnShadow, 1);
  if (bar && bar->Images()) {
    TImageList* il = bar->Images();
    int x = (Width() - il->Width()) / 2 + (sunken ? 1 : 0);
    int y = (Height() - il->Height()) / 2 + (sunken ? 1 : 0);
    il->Draw(c, x, y, imageIndex_, Enabled());
  }
}

// ---------------------------------------------------------------- TToolBar

QM_DEFINE_CLASS(TToolBar) {
  d.Bool("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize, false);
  d.Int("BorderWidth", &TToolBar::BorderWidth, &TToolBar::SetBorderWidth, 0);
  d.Int("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight, 22);
  d.Int("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth, 23);
  d.Bool("Flat", &TToolBar::Flat, &TToolBar::SetFlat, false);
  d.Obj<TImageList>("Images", &TToolBar::Images, &TToolBar::SetImages);
  d.Int("Indent", &TToolBar::Indent, 0);
}

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  SetAlign(alTop);
  SetBounds(0, 0, 150, 29);
}

TToolBar::~TToolBar() = default;

void TToolBar::SetImages(TImageList* l) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = l;
  if (images_) images_->FreeNotification(this);
  Invalidate();
  for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->Invalidate();
}

void TToolBar::Notification(TComponent* c, TOperation op) {
  TCustomControl::Notification(c, op);
  if (op == opRemove && c == images_) images_ = nullptr;
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (TControl* c : ControlList())
    if (dynamic_cast<TToolButton*>(c)) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int i) const {
  for (TControl* c : ControlList())
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      if (i-- == 0) return b;
    }
  return nullptr;
}

TRect TToolBar::AdjustClientRect() const { return InflateRect(ClientRect(), -borderWidth_, -borderWidth_); }

void TToolBar::Arrange() {
  if (arranging_ || Loading()) return;
  arranging_ = true;
  int x = borderWidth_ + Indent, y = borderWidth_ + 2;
  for (TControl* c : ControlList()) {
    if (!c->Visible()) continue;
    int w = c->Width();
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      if (b->Style() != tbsSeparator && b->Style() != tbsDivider) w = buttonWidth_;
    }
    c->SetBounds(x, y, w, buttonHeight_);
    x += w;
  }
  if (autoSize_) {
    int h = buttonHeight_ + 2 * borderWidth_ + 4;
    if (Height() != h) SetHeight(h);
  }
  arranging_ = false;
}

void TToolBar::Resize() {
  TCustomControl::Resize();
  Arrange();
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // The platform's flat bar has an etched line along its top.
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(0, 0);
  c->LineTo(r.Right, 0);
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(0, 1);
  c->LineTo(r.Right, 1);
}

// ---------------------------------------------------------------- TSpeedButton

QM_DEFINE_CLASS(TSpeedButton) {
  d.Bool("AllowAllUp", &TSpeedButton::AllowAllUp, false);
  d.Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false);
  d.Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false);
  d.Obj<TBitmap>("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  d.Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0);
  d.Int("Margin", &TSpeedButton::Margin, -1);
  d.Int("NumGlyphs", &TSpeedButton::NumGlyphs, 1);
  d.Int("Spacing", &TSpeedButton::Spacing, 4);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(new TBitmap()) {
  SetBounds(0, 0, 23, 22);
  glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { delete glyph_; }

void TSpeedButton::SetGlyph(TBitmap* b) { glyph_->Assign(b); }

void TSpeedButton::SetDown(bool v) {
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  if (!v && !AllowAllUp) {
    // The last button down in a group stays down unless all may be up.
    bool otherDown = false;
    if (Parent())
      for (TControl* c : Parent()->ControlList())
        if (auto* s = dynamic_cast<TSpeedButton*>(c); s && s != this && s->groupIndex_ == groupIndex_ && s->down_) otherDown = true;
    if (!otherDown) return;
  }
  down_ = v;
  if (v && Parent())
    for (TControl* c : Parent()->ControlList())
      if (auto* s = dynamic_cast<TSpeedButton*>(c); s && s != this && s->groupIndex_ == groupIndex_) {
        s->down_ = false;
        s->Invalidate();
      }
  Invalidate();
}

void TSpeedButton::Click() {
  if (!Enabled()) return;
  if (groupIndex_ != 0) {
    if (!down_) SetDown(true);
    else if (AllowAllUp) {
      down_ = false;
      Invalidate();
    }
  }
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft && Enabled()) {
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(b, s, x, y);
}

void TSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(b, s, x, y);
}

void TSpeedButton::WndProc(TMessage& m) {
  if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) {
    hot_ = m.Msg == CM_MOUSEENTER;
    if (flat_) Invalidate();
  }
  TGraphicControl::WndProc(m);
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = Rect(0, 0, Width(), Height());
  bool sunken = down_ || pressed_;
  c->Brush()->SetColor(down_ && !pressed_ ? clBtnHighlight : clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  TRect fr = r;
  if (sunken) c->Frame3D(fr, clBtnShadow, clBtnHighlight, 1);
  else if (!flat_ || hot_) c->Frame3D(fr, clBtnHighlight, clBtnShadow, 1);
  int off = sunken ? 1 : 0;
  String caption = Caption();
  int gw = glyph_->Empty() ? 0 : glyph_->Width() / std::max(1, NumGlyphs);
  int gh = glyph_->Empty() ? 0 : glyph_->Height();
  int tw = caption.empty() ? 0 : c->TextWidth(StripHotkey(caption));
  int total = gw + tw + (gw && tw ? Spacing : 0);
  int x = (Margin >= 0 ? Margin : (Width() - total) / 2) + off;
  if (gw) {
    TBitmap one;
    one.SetSize(gw, gh);
    one.Canvas()->CopyRect(Rect(0, 0, gw, gh), glyph_->Canvas(), Rect(0, 0, gw, gh));
    one.SetTransparent(true);
    c->Draw(x, (Height() - gh) / 2 + off, &one);
    x += gw + Spacing;
  }
  if (tw) {
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    TRect tr = Rect(x, off, x + tw + 2, Height() + off);
    c->DrawText(caption, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

// ---------------------------------------------------------------- TPaintBox

QM_DEFINE_CLASS(TPaintBox) { d.Event("OnPaint", &TPaintBox::OnPaint); }

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

static TClassRegistration toolClasses{TToolBar::StaticClass(), TToolButton::StaticClass(), TSpeedButton::StaticClass(),
                                      TPaintBox::StaticClass()};
