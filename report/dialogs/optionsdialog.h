#pragma once
// The element options dialog: an element's name and hint, its position and size in the report's
// units, its restriction flags and two design-mode switches. With several elements selected the
// boxes start undecided (grayed) and the edits empty, and only what the user changed is written.

#include "report/dialogs/propertyforms.h"

class TBlockForm : public TElementPropertyForm {
  QM_CLASS(TBlockForm, TElementPropertyForm)
public:
  explicit TBlockForm(TComponent* owner);

  TEdit* NameEdit = nullptr;
  TLabel* HintLabel = nullptr;
  TEdit* HintEdit = nullptr;
  TGroupBox* PositionGroupBox = nullptr;
  TEdit* Edit1 = nullptr;  // left
  TEdit* Edit2 = nullptr;  // top
  TEdit* Edit3 = nullptr;  // width
  TEdit* Edit4 = nullptr;  // height
  TGroupBox* ActionsGroupBox = nullptr;
  TCheckBox* ChangeCheckBox = nullptr;
  TCheckBox* EditCheckBox = nullptr;
  TCheckBox* MoveCheckBox = nullptr;
  TCheckBox* ResizeCheckBox = nullptr;
  TCheckBox* DeleteCheckBox = nullptr;
  TGroupBox* GroupBox3 = nullptr;
  TCheckBox* FixBottomPosCheckBox = nullptr;
  TCheckBox* StretchHeightCheckBox = nullptr;

  void MoveCheckBoxClick(TObject* Sender);
  void ResizeCheckBoxClick(TObject* Sender);
  void PositionKeyPress(TObject* Sender, char32_t& Key);
};

// True when closed with OK.
bool EditElementOptionsDialog(TQRepDesigner* Designer, TControl* Element);
