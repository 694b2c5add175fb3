#pragma once
// What the element property dialogs share: the form with its working font and colour and its OK
// and Cancel buttons, the run of one dialog (translate, fill, show, apply on OK, free on every
// path), the rotation, pen width, pen style and alignment controls, and the element flags.
//
// A dialog run is one edit of the designer's report (one undo step, the report marked modified),
// and OK first runs the dialog's checks: a refused value keeps the dialog open at its field.

#include <functional>
#include <memory>

#include "platform/forms/comctrls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/runtimeeditor.h"

class TQRepDesigner;
class TList;
class TDataSet;

class TElementPropertyForm : public TForm {
  QM_CLASS(TElementPropertyForm, TForm)
public:
  // Name is also the language file section; the OK and Cancel buttons sit at the bottom right.
  TElementPropertyForm(TComponent* owner, const String& name, const String& caption, int helpContext, int width,
                       int height);
  ~TElementPropertyForm() override;

  TFont* WorkingFont() const { return FWorkingFont.get(); }
  // The working font onto Element, unless it is the font Element has: an element left with its
  // font keeps following its band's, and a dialog closed as it was shown changes nothing.
  void ApplyWorkingFont(TControl* Element);
  TColor WorkingColor = clWhite;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

  // The font dialog starts at the working font, which takes the user's choice; likewise colour.
  void FontButtonClick(TObject* Sender);
  void ColorButtonClick(TObject* Sender);

  // Runs on OK before the dialog closes; false keeps it open (Refuse has said why).
  std::function<bool()> OnValidate;
  // Shows Message (which names the field) as an error, brings Field into view with the focus,
  // and gives false.
  bool Refuse(TWinControl* Field, const String& Message);
  // Whether the checks passed, running them when OK was not clicked to close the dialog.
  bool Validated();

protected:
  template <class C> C* Add(TWinControl* parent, const char* name, int l, int t, int w, int h) {
    auto* c = new C(this);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
  }
  TLabel* AddLabel(TWinControl* parent, const char* name, const String& caption, int l, int t);
  // The pen-width edit ("PenWidthSpinEdit", digits only, 1 at the start) and its up-down at its
  // right, 1 to 32000.
  void AddPenWidthEdit(TWinControl* parent, int l, int t, TEdit*& edit, TUpDown*& upDown);

private:
  std::unique_ptr<TFont> FWorkingFont;
  bool FValidated = false;
};

// Translates the form from its own section, fills it, shows it modally and applies on OK; the
// form is freed on every path, also when fill or apply raise. With a designer the whole run is
// one edit of its report: what the dialog writes is undone in one step, and a cancelled dialog
// leaves the report as it was but for the writes it keeps (KeptElementWrite), which are then
// the step. True when closed with OK.
bool RunPropertyForm(TQRepDesigner* Designer, TElementPropertyForm* Form, const std::function<void()>& Fill,
                     const std::function<void()>& Apply);

// A write on Element that a dialog makes while it is open and that stays whatever closes it (a
// new data field's only dataset, the mapping list, a memo's AutoStretch off the band): made
// now, and again on the element of its name after a put-back (plainly without a designer).
void KeptElementWrite(TQRepDesigner* Designer, TControl* Element, const std::function<void(TControl*)>& Write);

// The designer's runtime message of Key; a missing key gives an empty text.
String RuntimeText(TQRepDesigner* Designer, const String& Key);

// ---------------------------------------------------------------- rotation

// Tenths of a degree as the edit shows them: "0", "45", "22.5" with the locale's separator.
String FormatDegree(int Tenths);
// The edited degrees as tenths, rounded and reduced into 0..3600 as the element does with
// larger values; false for a text that is no number.
bool ParseDegree(const String& Text, int& Tenths);
// The up-down of a rotation edit: up adds one degree while the result stays at most 360, down
// subtracts one and stops at "0"; a text that is no number is left alone.
void StepDegreeEdit(TCustomEdit* Edit, TUDBtnType Button);
// The locale's decimal separator as one character.
char32_t LocaleDecimalSeparator();
// "." and "," become the locale's separator; digits and the separator pass, and control keys
// (Backspace, Delete) are let through; anything else is dropped.
void FilterDegreeKey(char32_t& Key);
// Digits only; every other key, control keys included, is dropped.
void FilterPenWidthKey(char32_t& Key);
// Writes the edited rotation into the element's "Degree"; a bad text leaves it.
void ApplyDegree(TCustomEdit* Edit, TControl* Element);

// ---------------------------------------------------------------- lists

// "Left", "Right", "Centered" (stored texts; the language file may replace them).
void FillAlignmentCombo(TCustomComboBox* Combo, TAlignment Alignment);
// The alignment of items 0..2; false for any other index.
bool ReadAlignment(TCustomComboBox* Combo, TAlignment& Alignment);
// The seven pen style names from the runtime messages, the style's entry selected.
void FillPenStyleCombo(TCustomComboBox* Combo, const TStrings* Messages, TPenStyle Style);
// The pen style of items 0..6; false for any other index.
bool ReadPenStyle(TCustomComboBox* Combo, TPenStyle& Style);

// Each data source's dataset under the designer's display label for its name (or the name),
// Selected's entry selected.
void FillDataSetCombo(TQRepDesigner* Designer, TCustomComboBox* Combo, TList* Sources, TDataSet* Selected);
// The dataset of the selected entry; nil with none.
TDataSet* SelectedDataSet(TCustomComboBox* Combo, TList* Sources);

// ---------------------------------------------------------------- element flags

// A flag counts as set when its value, trimmed and upper-cased, is "TRUE".
bool ElementFlag(TQRepDesigner* Designer, TComponent* Element, const String& Flag);
// Setting stores "True"; clearing removes the line.
void SetElementFlag(TQRepDesigner* Designer, TComponent* Element, const String& Flag, bool Value);
