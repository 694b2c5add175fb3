#include "controls/comboedit.h"

#include <algorithm>

#include "controls/drawutils.h"
#include "platform/forms/forms.h"

const TEnumInfo& PopupAlignEnum() {
  static const TEnumInfo e{"TPopupAlign", {"epaRight", "epaLeft"}, 0};
  return e;
}
const TEnumInfo& GlyphKindEnum() {
  static const TEnumInfo e{"TGlyphKind", {"gkCustom", "gkDefault", "gkDropDown", "gkEllipsis"}, 0};
  return e;
}

TPoint ComboPopupOrigin(TPoint p, int editW, int editH, int popupW, int popupH, TPopupAlign align, int screenW,
                        int screenH) {
  int y = p.Y + editH;
  if (y + popupH > screenH) y = p.Y - popupH;
  if (align == epaRight) {
    int x = p.X - (popupW - editW);
    if (x >= 0) p.X = x;
  } else if (p.X + popupW > screenW) {
    p.X -= popupW - editW;
  }
  if (p.X < 0) p.X = 0;
  else if (p.X + popupW > screenW) p.X = screenW - popupW;
  return {p.X, y};
}

TRect ComboButtonBounds(int width, int height, int w, bool ctl3D, bool singleBorder) {
  if (singleBorder && ctl3D) return Bounds(width - w - 4, 0, w, height - 4);
  if (singleBorder) return Bounds(width - w - 2, 2, w, height - 4);
  return Bounds(width - w, 0, w, height);
}

TBitmap* CreateEllipsisGlyph(int buttonWidth) {
  auto* b = new TBitmap();
  int w = std::max(1, buttonWidth - 6);
  b->SetSize(w, 4);
  b->SetMonochrome(true);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, w, 4));
  int g = std::clamp((w - 6) / 2, 1, 3);
  int i = (w - 6 - 2 * g) / 2;
  c->Brush()->SetColor(clBlack);
  for (int x : {i, i + g + 2, i + 2 * g + 4}) c->FillRect(Rect(x, 1, x + 2, 3));
  return b;
}

namespace {
// The system's combo-box arrow: a small downward triangle.
TBitmap* createDropDownGlyph() {
  auto* b = new TBitmap();
  b->SetSize(7, 4);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 7, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = y; x < 7 - y; ++x) c->SetPixels(x, y, clBlack);
  return b;
}
}  // namespace

// ---------------------------------------------------------------- TPopupWindow

QM_DEFINE_CLASS(TPopupWindow) {}

TPopupWindow::TPopupWindow(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = TControlStyle{csAcceptsControls, csNoDesignVisible, csReplicatable, csCaptureMouse, csClickEvents};
  Ctl3D = false;
  SetVisible(false);
}

TWinControl* TPopupWindow::Editor() const { return DynamicAs<TWinControl>(Owner()); }

Variant TPopupWindow::GetValue() { return Variant(); }
void TPopupWindow::SetValue(const Variant&) {}

void TPopupWindow::CloseUp(bool accept) { OnCloseUp(Editor(), accept); }

void TPopupWindow::Show(TPoint origin) {
  TCustomComboEdit* edit = DynamicAs<TCustomComboEdit>(Editor());
  TControl::SetVisible(true);
  ShowPopupControl(this, origin, [edit](TControl* pressed) {
    if (!edit) return;
    // Presses on the edit or its button are the edit's own business.
    for (TControl* c = pressed; c; c = c->Parent())
      if (c == edit) return;
    edit->PopupCloseUp(edit, false);
  });
}

void TPopupWindow::Hide() {
  ClosePopupControl(this);
  TControl::SetVisible(false);
}

bool TPopupWindow::Showing() const { return PopupControlShowing(this); }

void TPopupWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) CloseUp(PtInRect(ClientRect(), Point(x, y)));
}

void TPopupWindow::WndProc(TMessage& m) {
  if (m.Msg == CM_CANCELMODE) return;  // hiding it tells it so; the edit keeps the state
  TCustomControl::WndProc(m);
}

// ---------------------------------------------------------------- TEditButton

QM_DEFINE_CLASS(TEditButton) {}

TEditButton::TEditButton(TComponent* owner) : TQxSpeedButton(owner) {
  ControlStyle.Include(csReplicatable);
  SetParentShowHint(true);
}

TCustomComboEdit* TEditButton::Edit() const { return DynamicAs<TCustomComboEdit>(Owner()); }

void TEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomComboEdit* e = Edit();
  if (button == mbLeft && e) {
    NoAction = e->Popup() && e->PopupVisible();
    if (!e->PopupVisible()) {
      if (e->TabStop() && e->CanFocus() && !e->Focused()) e->SetFocus();
    } else {
      e->PopupCloseUp(this, true);
    }
  }
  TQxSpeedButton::MouseDown(button, shift, x, y);
}

void TEditButton::Click() {
  if (NoAction) {
    NoAction = false;
    return;
  }
  TQxSpeedButton::Click();
}

void TEditButton::Paint() {
  TQxSpeedButton::Paint();
  if (State() == bsDown) return;
  TCanvas* c = Canvas();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clBtnFace);
  c->MoveTo(0, 0);
  c->LineTo(0, Height() - 1);
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(1, 1);
  c->LineTo(1, Height() - 2);
}

// ---------------------------------------------------------------- TCustomComboEdit

QM_DEFINE_CLASS(TCustomComboEdit) {
  d.Enum("Alignment", &TCustomComboEdit::Alignment, &TCustomComboEdit::SetAlignment, AlignmentEnum(), taLeftJustify);
  d.Bool("AlwaysEnable", &TCustomComboEdit::AlwaysEnable, false);
  d.Str("ButtonHint", &TCustomComboEdit::ButtonHint, &TCustomComboEdit::SetButtonHint);
  d.Int("ButtonWidth", &TCustomComboEdit::ButtonWidth, &TCustomComboEdit::SetButtonWidth).Stored =
      [](const TObject* o) { return static_cast<const TCustomComboEdit*>(o)->storedButtonWidth(); };
  d.Int("ClickKey", &TCustomComboEdit::ClickKey, 32808);
  d.Bool("DirectInput", &TCustomComboEdit::DirectInput, &TCustomComboEdit::SetDirectInput, true);
  // The kind goes first: read as gkCustom it clears the default picture the stored one replaces.
  d.Enum("GlyphKind", &TCustomComboEdit::GlyphKind, &TCustomComboEdit::SetGlyphKind, GlyphKindEnum(), gkCustom);
  d.Obj<TBitmap>("Glyph", &TCustomComboEdit::Glyph, &TCustomComboEdit::SetGlyph).Stored =
      [](const TObject* o) { return static_cast<const TCustomComboEdit*>(o)->storedGlyph(); };
  d.Int("NumGlyphs", &TCustomComboEdit::NumGlyphs, &TCustomComboEdit::SetNumGlyphs, 1);
  d.Enum("PopupAlign", &TCustomComboEdit::PopupAlign, PopupAlignEnum(), epaRight);
  d.Bool("ReadOnly", &TCustomComboEdit::ReadOnly, &TCustomComboEdit::SetReadOnly, false);
  d.Event("OnButtonClick", &TCustomComboEdit::OnButtonClick);
}

TCustomComboEdit::TCustomComboEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  ControlState.Include(csCreating);
  ControlStyle.Include(csCaptureMouse);
  btnControl_ = new TWinControl(this);
  btnControl_->ControlStyle.Include(csReplicatable);
  btnControl_->SetBounds(0, 0, DefaultEditButtonWidth, 17);
  btnControl_->SetParent(this);
  button_ = new TEditButton(this);
  button_->SetBounds(0, 0, btnControl_->Width(), btnControl_->Height());
  button_->SetParent(btnControl_);
  button_->OnClick = [this](TObject* s) { EditButtonClick(s); };
  SetHeight(21);
  ControlState.Exclude(csCreating);
  updateButtonLayout();
}

TCustomComboEdit::~TCustomComboEdit() = default;

// The button and popup are owned, so they go before the destructors run: unhook them first.
void TCustomComboEdit::BeforeDestruction() {
  if (button_) button_->OnClick = nullptr;
  TCustomMaskEdit::BeforeDestruction();
  button_ = nullptr;
  btnControl_ = nullptr;
  popup_ = nullptr;
}

void TCustomComboEdit::Notification(TComponent* c, TOperation op) {
  TCustomMaskEdit::Notification(c, op);
  if (op != opRemove) return;
  if (c == popup_) popup_ = nullptr, popupVisible_ = false;
  if (c == button_) button_ = nullptr;
  if (c == btnControl_) btnControl_ = nullptr;
}

void TCustomComboEdit::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetTextAlignment(a);
}

void TCustomComboEdit::applyEditReadOnly() { TCustomEdit::SetReadOnly(!directInput_ || readOnly_); }

void TCustomComboEdit::SetDirectInput(bool v) {
  directInput_ = v;
  applyEditReadOnly();
}

void TCustomComboEdit::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  applyEditReadOnly();
}

void TCustomComboEdit::SelectAll() {
  if (directInput_) TCustomEdit::SelectAll();
}

void TCustomComboEdit::DoChange() { TCustomEdit::Change(); }

void TCustomComboEdit::Change() {
  if (popupVisible_) PopupChange();
  else DoChange();
}

void TCustomComboEdit::updateButtonLayout() {
  if (!btnControl_ || !button_ || Destroying()) return;
  int w = button_->Width();
  TRect r = ComboButtonBounds(Width(), Height(), w, Ctl3D, BorderStyle == bsSingle);
  // Our edit's children sit in the whole control, the frame included.
  int frame = BorderStyle == bsSingle && Ctl3D ? 2 : 0;
  r = OffsetRect(r, frame, frame);
  btnControl_->SetBoundsRect(r);
  button_->SetBounds(0, 0, w, btnControl_->Height());
  SetFormatRect(Rect(0, 0, ClientWidth() - btnControl_->Width() - 2 - frame, ClientHeight() + 1));
}

void TCustomComboEdit::Resize() {
  TCustomMaskEdit::Resize();
  if (Destroying() || Loading() || !btnControl_ || !button_) return;
  int minHeight = EditMinHeight(Font());
  if (Height() < minHeight) {
    SetHeight(minHeight);
    return;
  }
  updateButtonLayout();
}

void TCustomComboEdit::FontChanged() {
  TCustomMaskEdit::FontChanged();
  updateButtonLayout();
}

void TCustomComboEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  updateButtonLayout();
}

void TCustomComboEdit::EnabledChanged() {
  TCustomMaskEdit::EnabledChanged();
  if (button_) button_->SetEnabled(Enabled());
}

TBitmap* TCustomComboEdit::GetDefaultBitmap(bool& destroyNeeded) {
  destroyNeeded = false;
  return nullptr;
}

void TCustomComboEdit::RecreateGlyph() {
  switch (glyphKind_) {
    case gkDefault: {
      bool destroy = false;
      TBitmap* b = GetDefaultBitmap(destroy);
      if (b) {
        button_->SetGlyph(b);
        if (destroy) delete b;
      }
      button_->SetNumGlyphs(DefNumGlyphs);
      break;
    }
    case gkDropDown: {
      std::unique_ptr<TBitmap> b(createDropDownGlyph());
      button_->SetGlyph(b.get());
      button_->SetNumGlyphs(1);
      break;
    }
    case gkEllipsis: {
      std::unique_ptr<TBitmap> b(CreateEllipsisGlyph(button_->Width()));
      button_->SetGlyph(b.get());
      button_->SetNumGlyphs(1);
      break;
    }
    case gkCustom:
      break;
  }
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind k) {
  if (k == glyphKind_) return;
  glyphKind_ = k;
  if (k == gkCustom && Loading()) button_->SetGlyph(nullptr);
  RecreateGlyph();
  TBitmap* g = button_->Glyph();
  if (k == gkDefault && g && !g->Empty())
    SetButtonWidth(std::max(g->Width() / std::max(1, NumGlyphs()) + 6, ButtonWidth()));
  else if (k == gkDropDown) {
    SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
    button_->ControlStyle.Include(csFixedWidth);
  }
}

void TCustomComboEdit::SetGlyph(TBitmap* b) {
  button_->SetGlyph(b);
  glyphKind_ = gkCustom;
}

void TCustomComboEdit::SetNumGlyphs(int n) {
  switch (glyphKind_) {
    case gkDropDown:
    case gkEllipsis: button_->SetNumGlyphs(1); break;
    case gkDefault: button_->SetNumGlyphs(DefNumGlyphs); break;
    case gkCustom: button_->SetNumGlyphs(n); break;
  }
}

void TCustomComboEdit::SetButtonWidth(int w) {
  if (w == button_->Width()) return;
  btnControl_->SetVisible(w > 1);
  if (ControlState.Contains(csCreating)) {
    btnControl_->SetWidth(w);
    button_->SetWidth(w);
  } else if (w < ClientWidth()) {
    button_->SetWidth(w);
    btnControl_->SetWidth(w);
    updateButtonLayout();
  }
  button_->ControlStyle.Exclude(csFixedWidth);
  RecreateGlyph();
}

bool TCustomComboEdit::storedButtonWidth() const {
  int natural = DefaultEditButtonWidth;
  TBitmap* g = button_->Glyph();
  if (glyphKind_ == gkDefault && g && !g->Empty())
    natural = std::max(g->Width() / std::max(1, button_->NumGlyphs()) + 6, DefaultEditButtonWidth);
  else if (glyphKind_ == gkDropDown)
    natural = GetSystemMetrics(SM_CXVSCROLL);
  return button_->Width() != natural;
}

void TCustomComboEdit::ShowPopup(TPoint origin) {
  if (popup_) popup_->Show(origin);
}

void TCustomComboEdit::HidePopup() {
  if (popup_) popup_->Hide();
}

Variant TCustomComboEdit::GetPopupValue() { return popup_ ? popup_->GetValue() : Variant(String()); }

void TCustomComboEdit::SetPopupValue(const Variant& v) {
  if (popup_) popup_->SetValue(v);
}

bool TCustomComboEdit::AcceptPopup(Variant&) { return true; }

void TCustomComboEdit::AcceptValue(const Variant& value) {
  String s = VarToStr(value);
  if (Text() != s) {
    SetText(s);
    SetModified(true);
    popupVisible_ = popup_ && popup_->Showing();
    DoChange();
  }
}

void TCustomComboEdit::PopupDropDown(bool disableEdit) {
  if (!popup_ || GetReadOnly() || popupVisible_) return;
  TPoint p = ClientToScreen(Point(0, 0));
  int sw = Screen ? Screen->Width() : 1024, sh = Screen ? Screen->Height() : 768;
  TPoint at = ComboPopupOrigin(p, Width(), Height(), popup_->Width(), popup_->Height(), PopupAlign, sw, sh);
  String text = Text();
  SetPopupValue(text.empty() ? Null() : Variant(text));
  if (CanFocus()) SetFocus();
  ShowPopup(at);
  popupVisible_ = true;
  if (disableEdit) TCustomEdit::SetReadOnly(true);
}

void TCustomComboEdit::PopupCloseUp(TObject*, bool accept) {
  if (!popup_ || !popupVisible_) return;
  if (TControl* c = GetCaptureControl()) {
    c->Perform(WM_CANCELMODE);
    SetCaptureControl(nullptr);
  }
  struct Closed {
    bool& flag;
    ~Closed() { flag = false; }
  } closed{popupVisible_};
  Variant value = GetPopupValue();
  HidePopup();
  if (!leaving_) {
    try {
      if (CanFocus()) SetFocus();
    } catch (...) {
    }
  }
  applyEditReadOnly();
  Invalidate();
  if (accept && AcceptPopup(value) && EditCanModify()) {
    AcceptValue(value);
    if (Focused()) SelectAll();
  }
}

void TCustomComboEdit::EditButtonClick(TObject*) {
  if (!readOnly_ || AlwaysEnable) ButtonClick();
}

void TCustomComboEdit::ButtonClick() {
  OnButtonClick(this);
  if (!popup_) return;
  if (popupVisible_) PopupCloseUp(this, true);
  else PopupDropDown(true);
}

bool TCustomComboEdit::WantsKey(uint16_t key, TShiftState shift) const {
  if ((key == VK_RETURN || key == VK_ESCAPE) && popupVisible_) return true;
  return TCustomMaskEdit::WantsKey(key, shift);
}

void TCustomComboEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if ((key == VK_RETURN || key == VK_ESCAPE) && popupVisible_) {
    PopupCloseUp(this, key == VK_RETURN);
    key = 0;
    return;
  }
  TCustomMaskEdit::KeyDown(key, shift);
  if (key != 0 && ShortCut(key, shift) == ClickKey && ButtonWidth() > 0) {
    EditButtonClick(this);
    key = 0;
  }
}

void TCustomComboEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && popup_) {
    if (CanFocus() && !Focused()) SetFocus();
    if (!Focused()) return;
    if (popupVisible_) PopupCloseUp(this, false);
  }
  TCustomMaskEdit::MouseDown(button, shift, x, y);
}

void TCustomComboEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TCustomComboEdit::DoExit() {
  leaving_ = true;
  try {
    PopupCloseUp(this, false);
  } catch (...) {
    leaving_ = false;
    throw;
  }
  leaving_ = false;
  TCustomMaskEdit::DoExit();
}

static TClassRegistration comboClasses{TPopupWindow::StaticClass(), TEditButton::StaticClass()};
