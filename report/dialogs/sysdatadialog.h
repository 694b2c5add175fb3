#pragma once
// The system-data dialog: which automatic value a system field prints (date, time, page number
// and the like), its text before the value, font, colour, alignment and sizing.

#include "report/dialogs/propertyforms.h"

class TQRDesignSysdata;

class TSysDataPropertyForm : public TElementPropertyForm {
  QM_CLASS(TSysDataPropertyForm, TElementPropertyForm)
public:
  explicit TSysDataPropertyForm(TComponent* owner);

  TComboBox* DataFieldComboBox = nullptr;
  TEdit* TextEdit = nullptr;
  TComboBox* AlignmentComboBox = nullptr;
  TCheckBox* AutoSizeCheckbox = nullptr;
  TCheckBox* TransparentCheckBox = nullptr;
  TButton* Button2 = nullptr;  // font
  TButton* Button1 = nullptr;  // colour

  void Fill(TQRepDesigner* Designer, TQRDesignSysdata* Element);
  void Apply(TQRDesignSysdata* Element);
};

bool EditSysDataProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
