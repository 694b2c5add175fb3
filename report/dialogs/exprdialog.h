#pragma once
// The expression dialog: the expression a design expression element prints, its display format,
// the master it counts with, reset after print, rotation, font, colour, alignment and sizing.

#include <vector>

#include "report/dialogs/propertyforms.h"

class TQRDesignExpr;

class TExpressionPropertyForm : public TElementPropertyForm {
  QM_CLASS(TExpressionPropertyForm, TElementPropertyForm)
public:
  explicit TExpressionPropertyForm(TComponent* owner);

  TEdit* ExpressionEdit = nullptr;
  TButton* Button5 = nullptr;  // the builder
  TEdit* FormatEdit = nullptr;
  TComboBox* MasterComboBox = nullptr;
  TCheckBox* ResetCheckBox = nullptr;
  TCheckBox* AutoSizeCheckbox = nullptr;
  TCheckBox* TransparentCheckBox = nullptr;
  TCheckBox* WordWrapCheckBox = nullptr;
  TCheckBox* StretchCheckBox = nullptr;
  TComboBox* AlignmentComboBox = nullptr;
  TButton* Button1 = nullptr;  // colour
  TButton* Button2 = nullptr;  // font
  TEdit* DegreeEdit = nullptr;
  TUpDown* DegreeEditUpDown = nullptr;
  TQRepDesigner* Designer = nullptr;
  // The master of each list item: none, the report, then the report's sub-detail bands.
  std::vector<TComponent*> Masters;

  void Fill(TQRepDesigner* Designer, TQRDesignExpr* Element);
  void Apply(TQRDesignExpr* Element);
  void Button5Click(TObject* Sender);
};

bool EditExpressionProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
