#pragma once
// The band dialogs: the band dialog for plain, loop and strings bands (whose kind it may change
// by replacing the band), its strings-band item editor, and the child, sub-detail and group band
// dialogs. All four share the frame group, the band colour and the placement options.

#include <memory>

#include "platform/forms/extctrls.h"
#include "report/dialogs/propertyforms.h"
#include "report/engine/qrbands.h"

class TqrdColorCombo;
class TQRDesignChildBand;
class TQRDesignGroup;
class TQRDesignSubdetail;

// "(NONE)" (the "None" message) carrying nothing, then the bands of Band's report in child order
// but Band itself, unnamed ones as "-?-"; only plain design bands when PlainOnly. The entry of
// Selected is chosen, else "(NONE)".
void FillBandCombo(TCustomComboBox* Combo, TQRepDesigner* Designer, TQRCustomBand* Band, TQRCustomBand* Selected,
                   bool PlainOnly);
// The band the chosen entry carries.
TQRCustomBand* ComboBand(TCustomComboBox* Combo);

// What the four band forms share. The frame colour is the form's working colour.
class TBandFormBase : public TElementPropertyForm {
  QM_CLASS(TBandFormBase, TElementPropertyForm)
public:
  TBandFormBase(TComponent* owner, const String& name, const String& caption, int helpContext, int width,
                int height);

  TqrdColorCombo* ColorCombo = nullptr;
  TGroupBox* FrameGroupBox = nullptr;
  TCheckBox* TopCheckBox = nullptr;
  TCheckBox* BottomCheckBox = nullptr;
  TCheckBox* LeftCheckBox = nullptr;
  TCheckBox* RightCheckBox = nullptr;
  TEdit* PenWidthSpinEdit = nullptr;
  TUpDown* PenWidthSpinEditUpDown = nullptr;
  TComboBox* PenStyleComboBox = nullptr;
  TButton* BitBtn7 = nullptr;  // frame colour
  TCheckBox* PageAtBottomCheckBox = nullptr;
  TCheckBox* NewPageCheckBox = nullptr;
  TCheckBox* ColumnCheckbox = nullptr;

protected:
  void AddColorCombo(TWinControl* parent, int l, int t);
  void AddFrameGroup(int l, int t);
  // "..." beside an expression edit: the builder on the edit's text, the result back on OK.
  TButton* AddExpressionButton(TWinControl* parent, const char* name, TEdit* edit, int l, int t);
  // Frame lines, colours, width and style, at-bottom, new page and column from the band.
  void LoadShared(TQRCustomBand* Band);
  void ApplyFrame(TQRCustomBand* Band);
  String Message(const char* key, const char* fallback) const;
  TQRepDesigner* FDesigner = nullptr;
  TQRCustomBand* FBand = nullptr;
};

// ---------------------------------------------------------------- band dialog

class TBandPropertyForm : public TBandFormBase {
  QM_CLASS(TBandPropertyForm, TBandFormBase)
public:
  explicit TBandPropertyForm(TComponent* owner);
  ~TBandPropertyForm() override;

  TComboBox* TypComboBox = nullptr;
  TPanel* Notebook1 = nullptr;
  TPanel* BandPage = nullptr;
  TPanel* LoopbandPage = nullptr;
  TPanel* StringbandPage = nullptr;
  TGroupBox* LinkGroupBox = nullptr;
  TComboBox* LinkbandComboBox = nullptr;
  TGroupBox* ExpressionGroupBox = nullptr;
  TEdit* ExpressionEdit = nullptr;
  TButton* Button1 = nullptr;
  TCheckBox* NoFirstPageCheckBox = nullptr;
  TCheckBox* NoLastPageCheckBox = nullptr;
  TCheckBox* EvenPagesCheckBox = nullptr;
  TCheckBox* OddPagesCheckBox = nullptr;
  TComboBox* LoopbandMasterComboBox = nullptr;
  TEdit* LoopcountEdit = nullptr;
  TUpDown* LoopcountEditUpDown = nullptr;
  TCheckBox* LoopBeforeCheckBox = nullptr;
  TCheckBox* LoopBottomCheckBox = nullptr;
  TCheckBox* LoopNewPageCheckBox = nullptr;
  TCheckBox* LoopColumnCheckBox = nullptr;
  TComboBox* StringbandMasterComboBox = nullptr;
  TButton* StringbandEditstringsButton = nullptr;
  TCheckBox* StringsBeforeCheckBox = nullptr;
  TCheckBox* StringsBottomCheckBox = nullptr;
  TCheckBox* StringsNewPageCheckBox = nullptr;
  TCheckBox* StringsColumnCheckBox = nullptr;

  // The working copy of a strings band's items.
  TStrings* StringItems() const { return FStringItems.get(); }
  // "Band", "Loopband" or "Stringsband": the notebook page shown.
  String ActivePage() const;

  void LoadBand(TQRepDesigner* Designer, TQRCustomBand* Band);
  void UpdateTypeControls();
  // May replace Band by a band of another class; Band is the one on the report afterwards.
  void ApplyToBand(TQRCustomBand*& Band);
  void StringbandEditstringsButtonClick(TObject* Sender);

private:
  std::unique_ptr<TStringList> FStringItems;
};

// The strings band's item editor.
class TStringbandItemsForm : public TElementPropertyForm {
  QM_CLASS(TStringbandItemsForm, TElementPropertyForm)
public:
  explicit TStringbandItemsForm(TComponent* owner);
  TMemo* Memo1 = nullptr;
};

bool EditBandProperties(TQRepDesigner* Designer, TComponent* Owner, TControl*& Band);

// ---------------------------------------------------------------- child band

class TChildPropertyForm : public TBandFormBase {
  QM_CLASS(TChildPropertyForm, TBandFormBase)
public:
  explicit TChildPropertyForm(TComponent* owner);

  TComboBox* ParentComboBox = nullptr;
  TComboBox* LinkbandComboBox = nullptr;
  TEdit* ExpressionEdit = nullptr;
  TButton* Button1 = nullptr;
  TCheckBox* NoFirstPageCheckBox = nullptr;
  TCheckBox* EvenPagesCheckBox = nullptr;
  TCheckBox* OddPagesCheckBox = nullptr;

  void LoadBand(TQRepDesigner* Designer, TQRDesignChildBand* Band);
  void ApplyToBand(TQRDesignChildBand* Band);
};

bool EditChildBandProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Band);

// ---------------------------------------------------------------- sub-detail

class TSubdetailPropertyForm : public TBandFormBase {
  QM_CLASS(TSubdetailPropertyForm, TBandFormBase)
public:
  explicit TSubdetailPropertyForm(TComponent* owner);
  ~TSubdetailPropertyForm() override;

  TComboBox* DatasetComboBox = nullptr;
  TComboBox* MasterComboBox = nullptr;
  TComboBox* HeaderComboBox = nullptr;
  TButton* NewHeaderButton = nullptr;
  TComboBox* FooterComboBox = nullptr;
  TButton* SpeedButton2 = nullptr;  // new footer
  TEdit* ExpressionEdit = nullptr;
  TButton* Button1 = nullptr;
  TCheckBox* PrintBeforeCheckBox = nullptr;
  TCheckBox* PrintIfEmptyCheckBox = nullptr;

  void LoadBand(TQRepDesigner* Designer, TQRDesignSubdetail* Band);
  // Writes everything or, when a write fails, puts back what was written, shows the error and
  // answers false.
  bool ApplyToBand(TQRDesignSubdetail* Band);
  void NewHeaderButtonClick(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);

private:
  // The data sources listed after "(NONE)".
  std::unique_ptr<TList> FDataSources;
};

bool EditSubdetailProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Band);

// ---------------------------------------------------------------- group band

class TGroupPropertyForm : public TBandFormBase {
  QM_CLASS(TGroupPropertyForm, TBandFormBase)
public:
  explicit TGroupPropertyForm(TComponent* owner);

  TEdit* ExpressionEdit = nullptr;
  TButton* Button1 = nullptr;
  TEdit* PrintExpressionEdit = nullptr;
  TButton* Button2 = nullptr;
  TComboBox* MasterComboBox = nullptr;
  TComboBox* FooterComboBox = nullptr;
  TButton* NewHeaderButton = nullptr;  // makes a footer band
  TComboBox* LinkbandComboBox = nullptr;
  TCheckBox* ReprintOnNewPageCheckBox = nullptr;

  void LoadBand(TQRepDesigner* Designer, TQRDesignGroup* Band);
  void ApplyToBand(TQRDesignGroup* Band);
  void NewHeaderButtonClick(TObject* Sender);
};

bool EditGroupProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Band);
