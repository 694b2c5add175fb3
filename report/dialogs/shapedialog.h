#pragma once
// The shape dialog: a design shape's kind, brush and pen.

#include "report/dialogs/propertyforms.h"

class TQRDesignShape;

class TShapePropertyForm : public TElementPropertyForm {
  QM_CLASS(TShapePropertyForm, TElementPropertyForm)
public:
  explicit TShapePropertyForm(TComponent* owner);

  TComboBox* ShapeComboBox = nullptr;
  TLabel* FactorLabel = nullptr;
  TComboBox* FactorEdit = nullptr;  // carries nothing; covered by the widened shape list
  TComboBox* BrushStyleComboBox = nullptr;
  TButton* BitBtn3 = nullptr;  // brush colour
  TEdit* PenWidthSpinEdit = nullptr;
  TUpDown* PenWidthSpinEditUpDown = nullptr;
  TComboBox* PenStyleComboBox = nullptr;
  TButton* BitBtn4 = nullptr;  // pen colour
  TComboBox* PenModeComboBox = nullptr;
  TColor BrushColor = clWhite;
  TColor PenColor = clBlack;

  void Fill(TQRepDesigner* Designer, TQRDesignShape* Shape);
  void Apply(TQRDesignShape* Shape);
};

bool EditShapeProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
