#pragma once
// The fading radio button and check box, standing for now on the platform's own ones.

#include "platform/forms/stdctrls.h"

const TEnumInfo& RbFadeSpeedEnum();   // fsSlow, fsMedium, fsFast
const TEnumInfo& RbRadioTypeEnum();   // rsSmall, rsMedium, rsLarge

class TRbRadioButton : public TRadioButton {
  QM_CLASS(TRbRadioButton, TRadioButton)
public:
  explicit TRbRadioButton(TComponent* owner);
  // Stored only when it changes; checking it unchecks the other radio buttons of its parent.
  // Setting it from code fires no OnClick; a click of the user does.
  void SetChecked(bool v);
  void Click() override;
  bool ShowCaption = true;
  TColor CheckColor = clBlack;
  int RadioType = 1;
  int FadeSpeed = 1;
  TColor BorderLinesColor = clGray;
  bool ShowFocusRect = true;
  bool TextShadow = false;

private:
  bool fromCode_ = false;
};

class TRbCheckBox : public TCheckBox {
  QM_CLASS(TRbCheckBox, TCheckBox)
public:
  explicit TRbCheckBox(TComponent* owner) : TCheckBox(owner) {}
  TColor CheckColor = clBlack;
  int FadeSpeed = 1;
  TColor BorderLinesColor = clGray;
  bool ShowFocusRect = true;
  bool ShowCaption = true;
  bool TextShadow = false;
};
