#pragma once
// The frame dialog: the sides, width, colour and pen style of the frame of the selected elements,
// or of the report's own frame when nothing is selected. Opened by the designer window's frame
// button, not by the property dispatcher.

#include "report/dialogs/propertyforms.h"

class TQRFrame;

class TFramePropertyForm : public TElementPropertyForm {
  QM_CLASS(TFramePropertyForm, TElementPropertyForm)
public:
  explicit TFramePropertyForm(TComponent* owner);

  TGroupBox* FrameGroupBox = nullptr;
  TCheckBox* TopCheckBox = nullptr;
  TCheckBox* BottomCheckBox = nullptr;
  TCheckBox* LeftCheckBox = nullptr;
  TCheckBox* RightCheckBox = nullptr;
  TEdit* PenWidthSpinEdit = nullptr;
  TUpDown* PenWidthSpinEditUpDown = nullptr;
  TComboBox* PenStyleComboBox = nullptr;
  TButton* BitBtn7 = nullptr;

  void Fill(TQRFrame* Frame, const TStrings* Messages);
  void Apply(TQRFrame* Frame);
};

// The frame of a band or a report (its panel frame) or of a printable element; nullptr else.
TQRFrame* ElementFrame(TControl* Element);

void EditFrameProperties(TQRepDesigner* Designer);
