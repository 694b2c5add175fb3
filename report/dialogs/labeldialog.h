#pragma once
// The label dialog: a design label's caption, rotation, font, colour, alignment and sizing.

#include "report/dialogs/propertyforms.h"

class TQRDesignLabel;

class TLabelPropertyForm : public TElementPropertyForm {
  QM_CLASS(TLabelPropertyForm, TElementPropertyForm)
public:
  explicit TLabelPropertyForm(TComponent* owner);

  TGroupBox* GroupBox1 = nullptr;
  TEdit* LabelCaptionEdit = nullptr;
  TEdit* DegreeEdit = nullptr;
  TUpDown* DegreeEditUpDown = nullptr;
  TButton* Button2 = nullptr;  // font
  TButton* Button1 = nullptr;  // colour
  TComboBox* AlignmentComboBox = nullptr;
  TCheckBox* AutoSizeCheckbox = nullptr;
  TCheckBox* WordWrapCheckBox = nullptr;
  TCheckBox* TransparentCheckBox = nullptr;
  TCheckBox* AutoStretchCheckbox = nullptr;

  void Fill(TQRDesignLabel* Label);
  void Apply(TQRDesignLabel* Label);
};

bool EditLabelProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
