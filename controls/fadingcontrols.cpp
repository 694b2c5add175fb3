#include "controls/fadingcontrols.h"

const TEnumInfo& RbFadeSpeedEnum() {
  static const TEnumInfo e{"TFadeSpeed", {"fsSlow", "fsMedium", "fsFast"}, 0};
  return e;
}

const TEnumInfo& RbRadioTypeEnum() {
  static const TEnumInfo e{"TRadioType", {"rsSmall", "rsMedium", "rsLarge"}, 0};
  return e;
}

QM_DEFINE_CLASS(TRbRadioButton) {
  MakeColorProp(d.Int("BorderLinesColor", &TRbRadioButton::BorderLinesColor));
  MakeColorProp(d.Int("CheckColor", &TRbRadioButton::CheckColor));
  d.Enum("FadeSpeed", &TRbRadioButton::FadeSpeed, RbFadeSpeedEnum(), 1);
  d.Enum("RadioType", &TRbRadioButton::RadioType, RbRadioTypeEnum(), 1);
  d.Bool("ShowCaption", &TRbRadioButton::ShowCaption, true);
  d.Bool("ShowFocusRect", &TRbRadioButton::ShowFocusRect, true);
  d.Bool("TextShadow", &TRbRadioButton::TextShadow, false);
}

TRbRadioButton::TRbRadioButton(TComponent* owner) : TRadioButton(owner) {}

void TRbRadioButton::SetChecked(bool v) {
  if (v == Checked()) return;
  fromCode_ = true;
  try {
    TRadioButton::SetChecked(v);
  } catch (...) {
    fromCode_ = false;
    throw;
  }
  fromCode_ = false;
  Invalidate();
}

void TRbRadioButton::Click() {
  if (fromCode_) return;
  TRadioButton::Click();
}

QM_DEFINE_CLASS(TRbCheckBox) {
  MakeColorProp(d.Int("BorderLinesColor", &TRbCheckBox::BorderLinesColor));
  MakeColorProp(d.Int("CheckColor", &TRbCheckBox::CheckColor));
  d.Enum("FadeSpeed", &TRbCheckBox::FadeSpeed, RbFadeSpeedEnum(), 1);
  d.Bool("ShowCaption", &TRbCheckBox::ShowCaption, true);
  d.Bool("ShowFocusRect", &TRbCheckBox::ShowFocusRect, true);
  d.Bool("TextShadow", &TRbCheckBox::TextShadow, false);
}

static TClassRegistration rbClasses{TRbRadioButton::StaticClass(), TRbCheckBox::StaticClass()};
