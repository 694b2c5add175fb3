#pragma once
// The image dialog: the picture file of a design image and how the picture fits the element.

#include "report/dialogs/propertyforms.h"

class TQRDesignImage;

class TImagePropertyForm : public TElementPropertyForm {
  QM_CLASS(TImagePropertyForm, TElementPropertyForm)
public:
  explicit TImagePropertyForm(TComponent* owner);

  TEdit* Fileedit = nullptr;
  TButton* Button5 = nullptr;  // "..."
  TCheckBox* StretchCheckbox = nullptr;
  TCheckBox* CenterCheckBox = nullptr;
  TCheckBox* AutoSizeCheckbox = nullptr;
  TOpenDialog* TFD = nullptr;

  void Button5Click(TObject* Sender);
  void Fill(TQRDesignImage* Image);
  // Loads the picture last; a file that cannot be loaded leaves no file name and no auto size
  // and raises.
  void Apply(TQRDesignImage* Image);
};

bool EditImageProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
