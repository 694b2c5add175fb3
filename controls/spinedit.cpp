#include "controls/spinedit.h"

#include <algorithm>
#include <cmath>

#include "controls/drawutils.h"

const TEnumInfo& ValueTypeEnum() {
  static const TEnumInfo e{"TValueType", {"vtInteger", "vtFloat", "vtHex"}, 0};
  return e;
}
const TEnumInfo& SpinButtonKindEnum() {
  static const TEnumInfo e{"TSpinButtonKind", {"bkStandard", "bkDiagonal"}, 0};
  return e;
}

int DefaultSpinButtonWidth() { return std::min(GetSystemMetrics(SM_CXVSCROLL), 15); }

// ---------------------------------------------------------------- TQxUpDown

QM_DEFINE_CLASS(TQxUpDown) {}

TQxUpDown::TQxUpDown(TComponent* owner) : TUpDown(owner) {
  Orientation = udVertical;
  SetMin(-1);
  SetMax(1);
  SetPosition(0);
  SetBounds(Left(), Top(), Width(), Height());  // the base's constructor sized it without our rule
}

TQxUpDown::~TQxUpDown() { OnClick = nullptr; }

void TQxUpDown::SetBounds(int l, int t, int, int h) { TUpDown::SetBounds(l, t, DefaultSpinButtonWidth(), h); }

// ---------------------------------------------------------------- TQxSpinEdit

QM_DEFINE_CLASS(TQxSpinEdit) {
  d.Enum("Alignment", &TQxSpinEdit::Alignment, &TQxSpinEdit::SetAlignment, AlignmentEnum(), taLeftJustify);
  d.Bool("ArrowKeys", &TQxSpinEdit::ArrowKeys, &TQxSpinEdit::SetArrowKeys, true);
  d.Bool("AutoSize", &TQxSpinEdit::AutoSize, &TQxSpinEdit::SetAutoSize, true);
  d.Bool("Ctl3D", &TQxSpinEdit::GetCtl3D, &TQxSpinEdit::SetCtl3D, true);
  d.Enum("BiDiMode", &TQxSpinEdit::GetBiDiMode, &TQxSpinEdit::SetBiDiMode, BiDiModeEnum(), bdLeftToRight);
  d.Enum("ButtonKind", &TQxSpinEdit::ButtonKind, &TQxSpinEdit::SetButtonKind, SpinButtonKindEnum(), bkDiagonal);
  d.Int("Decimal", &TQxSpinEdit::Decimal, &TQxSpinEdit::SetDecimal, 2);
  d.Bool("EditorEnabled", &TQxSpinEdit::EditorEnabled, true);
  d.Float("Increment", &TQxSpinEdit::Increment, &TQxSpinEdit::SetIncrement).Stored = [](const TObject* o) {
    return static_cast<const TQxSpinEdit*>(o)->Increment() != 1.0;
  };
  d.Float("MaxValue", &TQxSpinEdit::MaxValue, &TQxSpinEdit::SetMaxValue);
  d.Float("MinValue", &TQxSpinEdit::MinValue, &TQxSpinEdit::SetMinValue);
  d.Enum("ValueType", &TQxSpinEdit::ValueType, &TQxSpinEdit::SetValueType, ValueTypeEnum(), vtInteger);
  d.Float("Value", &TQxSpinEdit::Value, &TQxSpinEdit::SetValue);
  d.Event("OnBottomClick", &TQxSpinEdit::OnBottomClick);
  d.Event("OnTopClick", &TQxSpinEdit::OnTopClick);
}

TQxSpinEdit::TQxSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  changing_ = true;
  SetText("0");
  changing_ = false;
  recreateButton();
  adjustHeight();
  resizeButton();
}

TQxSpinEdit::~TQxSpinEdit() { changing_ = true; }

void TQxSpinEdit::Notification(TComponent* c, TOperation op) {
  TCustomEdit::Notification(c, op);
  if (op != opRemove) return;
  if (c == button_) button_ = nullptr;
  if (c == btnWindow_) btnWindow_ = nullptr;
  if (c == upDown_) upDown_ = nullptr;
}

double TQxSpinEdit::CheckValue(double v) const {
  if (max_ != min_) {
    if (v < min_) v = min_;
    else if (v > max_) v = max_;
  }
  return v;
}

double TQxSpinEdit::Value() const {
  String t = Text();
  if (valueType_ == vtFloat) {
    double v;
    return TryStrToFloat(t, v) ? v : min_;
  }
  int v;
  if (valueType_ == vtHex) {
    String h = Trim(t);
    if (!h.empty() && h[0] != '-' && h[0] != '+' && TryStrToInt("$" + h, v)) return v;
    return std::trunc(min_);
  }
  return TryStrToInt(t, v) && Trim(t).find('$') == String::npos ? double(v) : std::trunc(min_);
}

String TQxSpinEdit::format(double v) const {
  switch (valueType_) {
    case vtFloat: return FloatToStrF(v, ffFixed, 15, decimal_);
    case vtHex: return IntToHex(Round(v), 1);
    default: return IntToStr(Round(v));
  }
}

void TQxSpinEdit::SetValue(double v) { SetText(format(CheckValue(v))); }

int TQxSpinEdit::AsInteger() const { return int(std::trunc(Value())); }

void TQxSpinEdit::SetValueType(TSpinValueType v) {
  if (v == valueType_) return;
  valueType_ = v;
  SetValue(Value());
  if (valueType_ != vtFloat) {
    increment_ = std::nearbyint(increment_);
    if (increment_ == 0) increment_ = 1;
  }
}

void TQxSpinEdit::SetDecimal(int v) {
  if (v == decimal_) return;
  decimal_ = std::clamp(v, 0, 255);
  SetValue(Value());
}

void TQxSpinEdit::SetArrowKeys(bool v) {
  arrowKeys_ = v;
  resizeButton();
}

void TQxSpinEdit::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  applyAlignment();
}

void TQxSpinEdit::applyAlignment() {
  TAlignment a = alignment_;
  if (BiDiMode == bdRightToLeft && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
  SetTextAlignment(a);
}

void TQxSpinEdit::SetBiDiMode(TBiDiMode m) {
  if (m == BiDiMode) return;
  BiDiMode = m;
  applyAlignment();
  resizeButton();
}

void TQxSpinEdit::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  adjustHeight();
}

void TQxSpinEdit::SetCtl3D(bool v) {
  if (v == Ctl3D) return;
  Ctl3D = v;
  adjustHeight();
  resizeButton();
}

void TQxSpinEdit::adjustHeight() {
  // A stored height is only a starting point: read with the window, the font decides.
  if (!autoSize_ || BorderStyle != bsSingle || Loading() || Destroying()) return;
  SetHeight(EditAutoHeight(Font(), Ctl3D));
}

void TQxSpinEdit::SetButtonKind(TSpinButtonKind k) {
  if (k == buttonKind_) return;
  buttonKind_ = k;
  recreateButton();
  resizeButton();
}

int TQxSpinEdit::GetButtonWidth() const {
  if (upDown_) return upDown_->Width();
  if (button_) return button_->Width();
  return DefaultSpinButtonWidth();
}

void TQxSpinEdit::recreateButton() {
  if (Destroying()) return;
  for (TComponent* c : {static_cast<TComponent*>(button_), static_cast<TComponent*>(btnWindow_), static_cast<TComponent*>(upDown_)})
    if (c) c->Free();
  button_ = nullptr;
  btnWindow_ = nullptr;
  upDown_ = nullptr;
  if (buttonKind_ == bkStandard) {
    upDown_ = new TQxUpDown(this);
    upDown_->SetParent(this);
    upDown_->SetBounds(Width() - DefaultSpinButtonWidth(), 0, DefaultSpinButtonWidth(), Height());
    upDown_->OnClick = [this](TObject* s, TUDBtnType b) { upDownClick(s, b); };
    return;
  }
  btnWindow_ = new TWinControl(this);
  btnWindow_->SetParent(this);
  btnWindow_->SetBounds(0, 0, Height(), Height());
  button_ = new TQxSpinButton(this);
  button_->SetParent(btnWindow_);
  button_->SetFocusControl(this);
  button_->OnTopClick = [this](TObject* s) { UpClick(s); };
  button_->OnBottomClick = [this](TObject* s) { DownClick(s); };
  button_->SetBounds(0, 0, btnWindow_->Width(), btnWindow_->Height());
}

void TQxSpinEdit::resizeButton() {
  if (Destroying()) return;
  const bool rtl = readsRightToLeft();
  if (upDown_) {
    upDown_->SetBounds(rtl ? 0 : Width() - DefaultSpinButtonWidth(), 0, DefaultSpinButtonWidth(), Height());
  } else if (btnWindow_ && button_) {
    const bool framed = Ctl3D && BorderStyle == bsSingle;
    const int side = framed ? Height() - 3 : Height();
    const int left = rtl ? (framed ? -1 : 0) : (framed ? Width() - Height() - 1 : Width() - Height());
    btnWindow_->SetBoundsRect(Bounds(left, framed ? -1 : 0, side, side));
    button_->SetBounds(0, 0, btnWindow_->Width(), btnWindow_->Height());
  }
  SetFormatRect(rtl ? Rect(GetButtonWidth() + 1, 0, ClientWidth() - 1, ClientHeight() + 1)
                    : Rect(0, 0, ClientWidth() - GetButtonWidth() - 2, ClientHeight() + 1));
}

void TQxSpinEdit::Resize() {
  TCustomEdit::Resize();
  if (Destroying()) return;
  int minHeight = EditMinHeight(Font());
  if (Height() < minHeight) {
    SetHeight(minHeight);
    return;
  }
  resizeButton();
}

void TQxSpinEdit::FontChanged() {
  TCustomEdit::FontChanged();
  adjustHeight();
  resizeButton();
}

void TQxSpinEdit::EnabledChanged() {
  TCustomEdit::EnabledChanged();
  if (upDown_) {
    upDown_->SetEnabled(Enabled());
    resizeButton();
  } else if (button_) {
    button_->SetEnabled(Enabled());
  }
}

void TQxSpinEdit::Loaded() {
  TCustomEdit::Loaded();
  adjustHeight();
  resizeButton();
}

void TQxSpinEdit::step(bool up) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  String old = Text();
  changing_ = true;
  try {
    SetValue(Value() + (up ? increment_ : -increment_));
  } catch (...) {
    changing_ = false;
    throw;
  }
  changing_ = false;
  if (CompareText(Text(), old) != 0) {
    SetModified(true);
    Change();
  }
  if (up) OnTopClick(this);
  else OnBottomClick(this);
}

void TQxSpinEdit::UpClick(TObject*) { step(true); }
void TQxSpinEdit::DownClick(TObject*) { step(false); }

void TQxSpinEdit::upDownClick(TObject*, TUDBtnType b) {
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  if (b == btNext) UpClick(this);
  else DownClick(this);
  upDown_->SetPosition(0);
}

void TQxSpinEdit::Change() {
  if (!changing_) TCustomEdit::Change();
}

bool TQxSpinEdit::IsValidChar(char32_t key) const {
  bool ok = key == '+' || key == '-' || (key >= '0' && key <= '9');
  String text = Text();
  if (valueType_ == vtFloat) {
    const String& sep = FormatSettings().DecimalSeparator;
    char32_t sepCh = sep.empty() ? U'.' : Utf8ToU32(sep)[0];
    if (key == sepCh && text.find(sep) == String::npos) ok = true;
    if ((key == 'e' || key == 'E') && UpperCase(text).find('E') == String::npos) ok = true;
  } else if (valueType_ == vtHex) {
    if ((key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f')) ok = true;
  }
  bool valid = ok || key < 32;
  if (!EditorEnabled) valid = valid && key < 32 && key != 8;
  return valid;
}

bool TQxSpinEdit::WantsKey(uint16_t key, TShiftState shift) const {
  if ((key == VK_UP || key == VK_DOWN) && arrowKeys_) return true;
  return TCustomEdit::WantsKey(key, shift);
}

void TQxSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  if (key == 0) return;
  // Cutting and pasting only where typing is allowed.
  bool cut = (key == 'X' && shift == TShiftState{ssCtrl}) || (key == VK_DELETE && shift == TShiftState{ssShift});
  bool paste = (key == 'V' && shift == TShiftState{ssCtrl}) || (key == VK_INSERT && shift == TShiftState{ssShift});
  if ((cut || paste) && (!EditorEnabled || ReadOnly())) {
    key = 0;
    return;
  }
  if (arrowKeys_ && (key == VK_UP || key == VK_DOWN)) {
    if (key == VK_UP) UpClick(this);
    else DownClick(this);
    key = 0;
  }
}

void TQxSpinEdit::KeyPress(char32_t& key) {
  if (!IsValidChar(key)) {
    key = 0;
    MessageBeep(0);
  }
  if (key != 0) TCustomEdit::KeyPress(key);
}

void TQxSpinEdit::DoExit() {
  // The field shows the number that will be used: clamped, and garbage replaced by it.
  double v = CheckValue(Value());
  if (Text() != format(v)) SetValue(v);
  TCustomEdit::DoExit();
}

static TClassRegistration spinEditClasses{TQxSpinEdit::StaticClass(), TQxUpDown::StaticClass()};
