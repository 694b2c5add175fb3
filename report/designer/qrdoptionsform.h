#pragma once
// The designer's options dialog: band names and their font, component frames, grid and keyboard
// steps, and the designed report's ruler and units.

#include "platform/forms/forms.h"

class TButton;
class TCheckBox;
class TColorDialog;
class TComboBox;
class TEdit;
class TFontDialog;
class TQRepDesigner;
class TQuillRep;
class TRadioGroup;
class TUpDown;

class TQRDOptionsForm : public TForm {
  QM_CLASS(TQRDOptionsForm, TForm)
public:
  explicit TQRDOptionsForm(TComponent* owner) : TForm(owner) {}
  void AfterConstruction() override;

  // Shows the settings of Designer and Report; Apply writes them back.
  void Fill(TQuillRep* Report, TQRepDesigner* Designer);
  void Apply(TQuillRep* Report, TQRepDesigner* Designer);
  // The frame colour the dialog holds until OK.
  TColor FrameColor = clBlack;

  void BandnameFontButtonClick(TObject* Sender);
  void BitBtn7Click(TObject* Sender);
  void NumberEditKeyPress(TObject* Sender, char32_t& Key);

  TCheckBox* RulerCheckBox = nullptr;
  TComboBox* UnitsComboBox = nullptr;
  TCheckBox* BandnameCheckBox = nullptr;
  TButton* BandnameFontButton = nullptr;
  TEdit* GridXEdit = nullptr;
  TEdit* GridYEdit = nullptr;
  TEdit* KeyXEdit = nullptr;
  TEdit* KeyYEdit = nullptr;
  TUpDown* GridXUpDown = nullptr;
  TUpDown* GridYUpDown = nullptr;
  TUpDown* KeyXUpDown = nullptr;
  TUpDown* KeyYUpDown = nullptr;
  TCheckBox* FrameCheckBox = nullptr;
  TRadioGroup* StyleRadioGroup = nullptr;
  TButton* BitBtn7 = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  TColorDialog* ColorDialog1 = nullptr;
};

// Edits Designer's display settings and Report's ruler and units in the dialog; OK writes them
// and repaints the controls of the designer's form, Cancel leaves everything as it was.
void EditDesignerOptions(TQuillRep* Report, TQRepDesigner* Designer);
