#include "controls/speedbutton.h"

#include "platform/forms/actions.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"

namespace {
// Posted after a drop-down menu closed: presses queued before it are over.
constexpr uint32_t kEndDiscard = WM_USER + 0x5B1;
}  // namespace

const TEnumInfo& ButtonStyleEnum() {
  static const TEnumInfo e{"TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"}, 0};
  return e;
}
const TEnumInfo& DropDownMenuPosEnum() {
  static const TEnumInfo e{"TQxDropDownMenuPos", {"dmpBottom", "dmpRight"}, 0};
  return e;
}

TRect DrawButtonBorder(TCanvas* canvas, const TRect& client, bool pressed, bool flat, TButtonStyle style) {
  bool newLook = style != bsWin31;  // the platform always reports new-style controls
  TRect r = client;
  auto frame = [&](TColor tl, TColor br) { canvas->Frame3D(r, tl, br, 1); };
  if (!pressed) {
    if (newLook && flat) frame(clBtnHighlight, clBtnShadow);
    else if (newLook) frame(clBtnHighlight, clWindowFrame), frame(clBtnFace, clBtnShadow);
    else if (flat) frame(clBtnHighlight, clWindowFrame);
    else frame(clWindowFrame, clWindowFrame), frame(clBtnHighlight, clBtnShadow);
  } else {
    if (flat) {
      frame(clWindowFrame, clBtnHighlight);
    } else if (newLook) {
      frame(clWindowFrame, clBtnHighlight), frame(clBtnShadow, clBtnFace);
    } else {
      frame(clWindowFrame, clWindowFrame);
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->Pen()->SetWidth(1);
      canvas->Pen()->SetStyle(psSolid);
      canvas->MoveTo(r.Left, r.Bottom - 1);
      canvas->LineTo(r.Left, r.Top);
      canvas->LineTo(r.Right, r.Top);
    }
  }
  return InflateRect(r, -1, -1);
}

QM_DEFINE_CLASS(TQxSpeedButton) {
  d.Enum("Alignment", &TQxSpeedButton::Alignment, &TQxSpeedButton::SetAlignment, AlignmentEnum(), taCenter);
  d.Bool("AllowAllUp", &TQxSpeedButton::AllowAllUp, &TQxSpeedButton::SetAllowAllUp, false);
  d.Bool("AllowTimer", &TQxSpeedButton::AllowTimer, &TQxSpeedButton::SetAllowTimer, false);
  d.Int("GroupIndex", &TQxSpeedButton::GroupIndex, &TQxSpeedButton::SetGroupIndex, 0);
  d.Bool("Down", &TQxSpeedButton::Down, &TQxSpeedButton::SetDown, false);
  d.Obj<TPopupMenu>("DropDownMenu", &TQxSpeedButton::DropDownMenu, &TQxSpeedButton::SetDropDownMenu);
  d.Enum("MenuPosition", &TQxSpeedButton::MenuPosition, DropDownMenuPosEnum(), dmpBottom);
  d.Bool("Flat", &TQxSpeedButton::Flat, &TQxSpeedButton::SetFlat, false);
  d.Obj<TBitmap>("Glyph", &TQxSpeedButton::Glyph, &TQxSpeedButton::SetGlyph);
  d.Bool("GrayedInactive", &TQxSpeedButton::GrayedInactive, &TQxSpeedButton::SetGrayedInactive, true);
  d.Int("InitPause", &TQxSpeedButton::InitPause, 500);
  d.Enum("Layout", &TQxSpeedButton::Layout, &TQxSpeedButton::SetLayout, ButtonLayoutEnum(), blGlyphTop);
  d.Int("Margin", &TQxSpeedButton::Margin, &TQxSpeedButton::SetMargin, -1);
  d.Bool("MarkDropDown", &TQxSpeedButton::MarkDropDown, &TQxSpeedButton::SetMarkDropDown, true);
  d.Enum("ModalResult", &TQxSpeedButton::ModalResult, ModalResultEnum(), 0);
  d.Int("NumGlyphs", &TQxSpeedButton::NumGlyphs, &TQxSpeedButton::SetNumGlyphs, 1);
  d.Int("RepeatInterval", &TQxSpeedButton::RepeatInterval, 100);
  d.Int("Spacing", &TQxSpeedButton::Spacing, &TQxSpeedButton::SetSpacing, 1);
  d.Enum("Style", &TQxSpeedButton::Style, &TQxSpeedButton::SetStyle, ButtonStyleEnum(), bsAutoDetect);
  d.Bool("Transparent", &TQxSpeedButton::Transparent, &TQxSpeedButton::SetTransparent, false);
  d.Bool("WordWrap", &TQxSpeedButton::WordWrap, &TQxSpeedButton::SetWordWrap, false);
  d.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, false);
  d.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, true).Stored = ShowHintStored;
}

TQxSpeedButton::TQxSpeedButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(new TQxButtonGlyph()), drawing_(new TBitmap()) {
  SetBounds(0, 0, 25, 25);
  // No automatic click events: the button clicks on its own release.
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable};
  glyph_->OnChange = [this] { Invalidate(); };
  SetParentFont(true);
  SetShowHint(true);  // clears ParentShowHint as well
}

TQxSpeedButton::~TQxSpeedButton() {
  delete glyph_;
  delete drawing_;
  delete repeatTimer_;
}

void TQxSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  buildCurrentPicture();
}

void TQxSpeedButton::ActionChanged(TBasicAction* a, bool checkDefaults) {
  TGraphicControl::ActionChanged(a, checkDefaults);
  auto* action = DynamicAs<TAction>(a);
  if (!action) return;
  // Linked while read, a button stored down stays so.
  if ((!checkDefaults || !down_) && groupIndex_ != 0) SetDown(action->Checked());
  TActionList* list = action->ActionList();
  TImageList* images = list ? list->Images() : nullptr;
  int index = action->ImageIndex();
  if (!Glyph()->Empty() || !images || index < 0 || index >= images->Count()) return;
  TBitmap picture;
  picture.SetSize(images->Width(), images->Height());
  picture.Canvas()->Brush()->SetStyle(bsSolid);
  picture.Canvas()->Brush()->SetColor(0xFF00FF);
  picture.Canvas()->FillRect(Rect(0, 0, picture.Width(), picture.Height()));
  images->Draw(picture.Canvas(), 0, 0, index);
  picture.SetTransparentColor(0xFF00FF);
  SetGlyph(&picture);
}

void TQxSpeedButton::buildCurrentPicture() {
  glyph_->BuildStatePicture(Enabled() ? (flat_ ? bsInactive : bsUp) : bsDisabled);
}

void TQxSpeedButton::Notification(TComponent* c, TOperation op) {
  TGraphicControl::Notification(c, op);
  if (op == opRemove && c == dropDownMenu_) dropDownMenu_ = nullptr;
}

#define QX_SETTER(name, field)          \
  void TQxSpeedButton::Set##name(decltype(field) v) { \
    if (v == field) return;             \
    field = v;                          \
    Invalidate();                       \
  }
QX_SETTER(Layout, layout_)
QX_SETTER(Spacing, spacing_)
QX_SETTER(Style, style_)
QX_SETTER(Flat, flat_)
QX_SETTER(Transparent, transparent_)
QX_SETTER(MarkDropDown, markDropDown_)
QX_SETTER(GrayedInactive, grayedInactive_)
#undef QX_SETTER

void TQxSpeedButton::SetWordWrap(bool v) {
  if (v == glyph_->WordWrap) return;
  glyph_->WordWrap = v;
  Invalidate();
}

void TQxSpeedButton::SetAlignment(TAlignment v) {
  if (v == glyph_->Alignment) return;
  glyph_->Alignment = v;
  Invalidate();
}

void TQxSpeedButton::SetMargin(int v) {
  if (v == margin_ || v < -1) return;
  margin_ = v;
  Invalidate();
}

void TQxSpeedButton::SetGlyph(TBitmap* b) {
  glyph_->SetGlyph(b);
  Invalidate();
}

void TQxSpeedButton::SetNumGlyphs(int n) {
  if (n > 5) n = 5;
  if (n == glyph_->NumGlyphs()) return;
  glyph_->SetNumGlyphs(n);
  Invalidate();
}

void TQxSpeedButton::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  notifyGroup();
}

void TQxSpeedButton::SetAllowAllUp(bool v) {
  if (v == allowAllUp_) return;
  allowAllUp_ = v;
  notifyGroup();
}

void TQxSpeedButton::SetAllowTimer(bool v) {
  allowTimer_ = v;
  if (!v && repeatTimer_) {
    repeatTimer_->SetEnabled(false);
    delete repeatTimer_;
    repeatTimer_ = nullptr;
  }
}

void TQxSpeedButton::SetDropDownMenu(TPopupMenu* m) {
  if (dropDownMenu_ && dropDownMenu_ != m) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = m;
  if (m) m->FreeNotification(this);
  if (markDropDown_) Invalidate();
}

void TQxSpeedButton::SetDown(bool v) {
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  if (down_ && !allowAllUp_) return;  // a latched button is released by another of its group
  down_ = v;
  if (v) {
    if (state_ == bsUp) Invalidate();
    state_ = bsExclusive;
  } else {
    state_ = bsUp;
  }
  Repaint();
  if (v) notifyGroup();
  Invalidate();
}

void TQxSpeedButton::notifyGroup() {
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage m{CM_BUTTONPRESSED, groupIndex_, reinterpret_cast<intptr_t>(this), 0};
  Parent()->Broadcast(m);
}

void TQxSpeedButton::buttonPressed(int group, TQxSpeedButton* sender) {
  if (group != groupIndex_ || !Parent() || !sender || sender == this) return;
  if (sender->down_ && down_) {
    down_ = false;
    state_ = bsUp;
    Repaint();
  }
  allowAllUp_ = sender->allowAllUp_;
}

void TQxSpeedButton::Click() {
  if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
  TGraphicControl::Click();
}

TPoint TQxSpeedButton::DropDownPoint() const {
  if (!dropDownMenu_) return {0, 0};
  TPopupAlignment a = dropDownMenu_->Alignment;
  int w = Width(), h = Height();
  if (MenuPosition == dmpBottom) {
    if (a == paLeft) return {-1, h};
    if (a == paRight) return {w + 1, h};
    return {w / 2, h};
  }
  if (a == paLeft) return {w, -1};
  if (a == paRight) return {-1, -1};
  return {w / 2, h};
}

bool TQxSpeedButton::OpenDropDownMenu(TPoint p, bool forced) {
  if (Designing() || !dropDownMenu_ || !(forced || dropDownMenu_->AutoPopup)) return false;
  dropDownMenu_->PopupComponent = this;
  TPoint s = ClientToScreen(p);
  dropDownMenu_->Popup(s.X, s.Y);
  return true;
}

void TQxSpeedButton::setInside(bool v) {
  if (v == mouseInControl_) return;
  mouseInControl_ = v;
  if (v) {
    if (flat_) Repaint();
    OnMouseEnter(this);
  } else {
    if (flat_) Invalidate();
    OnMouseLeave(this);
  }
}

void TQxSpeedButton::UpdateHotTracking() { setInside(Enabled() && pointerOver_ && ActiveWindowIsOwn()); }

void TQxSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (menuTracking_) return;
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) {
    UpdateHotTracking();
    return;
  }
  if (!mouseInControl_ && Enabled()) {
    mouseInControl_ = true;
    Repaint();
  }
  if (!Enabled()) return;
  if (!down_) {
    state_ = bsDown;
    Repaint();
  }
  dragging_ = true;
  menuTracking_ = true;
  try {
    // A menu that opens runs until it closes; that ends the press without a click. A press on
    // the button that closed the menu is still queued: it must not press the button again.
    if (OpenDropDownMenu(DropDownPoint(), false)) {
      release(mbLeft, x, y);
      discardNextPress_ = true;
      PostMessage(this, kEndDiscard);
    }
  } catch (...) {
    menuTracking_ = false;
    throw;
  }
  menuTracking_ = false;
  if (allowTimer_) {
    if (!repeatTimer_) {
      repeatTimer_ = new TTimer(nullptr);
      repeatTimer_->OnTimer = [this](TObject* s) { repeatTick(s); };
    }
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(InitPause);
    repeatTimer_->SetEnabled(true);
  }
}

void TQxSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  TButtonState s = down_ ? bsExclusive : bsUp;
  if (inside(x, y)) s = down_ ? bsExclusive : bsDown;
  if (s != state_) {
    state_ = s;
    Repaint();
  }
}

void TQxSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  release(button, x, y);
  if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TQxSpeedButton::release(TMouseButton button, int x, int y) {
  if (button == mbLeft && dragging_) {
    dragging_ = false;
    bool click = inside(x, y);
    if (groupIndex_ == 0) {
      state_ = bsUp;
      mouseInControl_ = false;
      if (click) Repaint();
      else Invalidate();
    } else if (click) {
      SetDown(!down_);
      if (down_) Repaint();
    } else {
      if (down_) state_ = bsExclusive;
      Repaint();
    }
    if (click && !menuTracking_) Click();
  }
  UpdateHotTracking();
}

void TQxSpeedButton::repeatTick(TObject*) {
  repeatTimer_->SetInterval(RepeatInterval);
  if (state_ == bsDown && dragging_) {
    try {
      Click();
    } catch (...) {
      repeatTimer_->SetEnabled(false);
      throw;
    }
  }
}

void TQxSpeedButton::WndProc(TMessage& m) {
  if (discardNextPress_ && (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK)) {
    discardNextPress_ = false;
    if (inside(int(int16_t(m.LParam & 0xFFFF)), int(int16_t((m.LParam >> 16) & 0xFFFF)))) return;
  }
  switch (m.Msg) {
    case kEndDiscard:
      discardNextPress_ = false;
      return;
    case WM_LBUTTONDBLCLK:
      if (menuTracking_) return;
      TGraphicControl::WndProc(m);  // handled as a press of its own
      if (down_) DblClick();
      return;
    case CM_BUTTONPRESSED:
      buttonPressed(int(m.WParam), DynamicAs<TQxSpeedButton>(reinterpret_cast<TObject*>(m.LParam)));
      return;
    case CM_MOUSEENTER:
      pointerOver_ = true;
      if (!mouseInControl_ && Enabled() && ActiveWindowIsOwn()) setInside(true);
      return;
    case CM_MOUSELEAVE:
      pointerOver_ = false;
      if (mouseInControl_ && Enabled() && !dragging_) setInside(false);
      return;
    case CM_ENABLEDCHANGED:
      buildCurrentPicture();
      UpdateHotTracking();
      Repaint();
      return;
    case CM_VISIBLECHANGED:
      if (Visible()) UpdateHotTracking();
      return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(uint32_t(m.WParam), Caption()) && Enabled()) {
        Click();
        m.Result = 1;
      }
      return;
    default:
      TGraphicControl::WndProc(m);
  }
}

void TQxSpeedButton::Paint() {
  if (!Enabled()) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  TButtonState look = state_;
  if (flat_ && !mouseInControl_ && !Designing()) look = bsInactive;
  int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  drawing_->SetPixelFormat(pf24bit);
  drawing_->SetSize(w, h);
  TCanvas* c = drawing_->Canvas();
  c->SetFont(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, w, h));
  if (transparent_) PaintParentBackground(this, c);
  TRect r = Rect(0, 0, w, h);
  if (look != bsInactive || state_ == bsExclusive) {
    r = DrawButtonBorder(c, r, state_ == bsDown || state_ == bsExclusive, flat_, style_);
  } else if (flat_) {
    r = InflateRect(r, -2, -2);
  }
  if (state_ == bsExclusive && !transparent_ && (!flat_ || look == bsInactive)) {
    // The platform's latched-button dither of face and highlight.
    TRect d = InflateRect(r, 1, 1);
    TColor face = ColorToRGB(clBtnFace), hi = ColorToRGB(clBtnHighlight);
    for (int y = std::max(0, d.Top); y < std::min(h, d.Bottom); ++y)
      for (int x = std::max(0, d.Left); x < std::min(w, d.Right); ++x) c->SetPixels(x, y, (x + y) % 2 ? face : hi);
  }
  if (state_ == bsDown || state_ == bsExclusive) r = OffsetRect(r, 1, 1);
  TButtonState drawn = look;
  if (state_ == bsDisabled || !grayedInactive_) drawn = state_;
  PaintContent(c, r, drawn, markDropDown_ && dropDownMenu_);
  Canvas()->Draw(0, 0, drawing_);
}

void TQxSpeedButton::PaintContent(TCanvas* canvas, const TRect& r, TButtonState state, bool drawMark) {
  unsigned flags = glyph_->Alignment == taRightJustify ? DT_RIGHT : glyph_->Alignment == taCenter ? DT_CENTER : DT_LEFT;
  glyph_->DrawGlyphAndText(canvas, r, Caption(), layout_, margin_, spacing_, drawMark, state, flags);
}

static TClassRegistration qxSpeedButtonClasses{TQxSpeedButton::StaticClass()};
