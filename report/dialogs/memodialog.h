#pragma once
// The memo dialog: a design memo's lines, whose "%%" parts are expressions and whose "%DEL" lines
// are dropped when they print empty, with its font, colour, alignment and sizing.

#include "report/dialogs/propertyforms.h"

class TQRDesignMemo;

// The line with "%DEL" in front, or without it when it had one; the rest of the line stays whole.
String ToggleRemoveEmptyLine(const String& Line);

class TMemoPropertyForm : public TElementPropertyForm {
  QM_CLASS(TMemoPropertyForm, TElementPropertyForm)
public:
  explicit TMemoPropertyForm(TComponent* owner);

  TMemo* LinesMemo = nullptr;
  TButton* ExpressionButton = nullptr;
  TButton* RemoveEmptyLineButton = nullptr;
  TComboBox* AlignmentComboBox = nullptr;
  TButton* ColorBitBtn = nullptr;
  TButton* FontButton = nullptr;
  TCheckBox* WordWrapCheckBox = nullptr;
  TCheckBox* AutosizeCheckBox = nullptr;
  TCheckBox* AutoStretchCheckBox = nullptr;
  TQRepDesigner* Designer = nullptr;

  void Fill(TQRepDesigner* Designer, TQRDesignMemo* Memo);
  void Apply(TQRDesignMemo* Memo);
  void ExpressionButtonClick(TObject* Sender);
  void RemoveEmptyLineButtonClick(TObject* Sender);
};

bool EditMemoProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
