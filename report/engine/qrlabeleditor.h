#pragma once
// The editor a label gives the designer: its colour, font and text, and the "Text Settings"
// dialog for its text, size and switches.

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/mask.h"
#include "platform/forms/stdctrls.h"
#include "report/engine/qrctrls.h"

class TQRLabelEditorForm : public TForm {
  QM_CLASS(TQRLabelEditorForm, TForm)
public:
  explicit TQRLabelEditorForm(TComponent* owner);

  TGroupBox* GroupBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TEdit* Value = nullptr;
  TMaskEdit* WidthEdit = nullptr;   // "Width"
  TMaskEdit* HeightEdit = nullptr;  // "Height"
  TCheckBox* AutoSize = nullptr;
  TCheckBox* Stretch = nullptr;
  TCheckBox* Transparent = nullptr;
  TButton* OKBtn = nullptr;
  TButton* Button4 = nullptr;
  TFontDialog* FontDialog1 = nullptr;

  // The two sizes as typed, in the report's units; false (with a notice) when either is not a
  // number of 0 or more.
  bool ReadSizes(double& width, double& height);
  void OKBtnClick(TObject* sender);
};

class TQRLabelEditor : public TQRPrintableEditor {
public:
  explicit TQRLabelEditor(TQRPrintable* printable) : TQRPrintableEditor(printable) {}
  TQRLabel* Label() const { return static_cast<TQRLabel*>(Printable); }

  TColor GetColor() override;
  TFont* GetFont() override;
  TClass ControlClass() override;
  void GetText(String& text) override;
  void GetControlName(String& name) override;
  void GetDescription(String& text) override;
  void SetColor(TColor value) override;
  void SetFont(TFont* value) override;
  void SetText(const String& value) override;
  // Shows "Text Settings"; true when it closed with OK (the label then has the new values).
  bool Edit() override;
};
