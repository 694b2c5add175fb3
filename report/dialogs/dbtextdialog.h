#pragma once
// The data-field dialog: which dataset and field a data field prints, its display format,
// suppression of repeated values, font, colour, alignment and sizing. Without an element it edits
// every selected element by property name: its boxes start undecided (grayed) and only what the
// user changes is written. The value-mapping window edits the element's MapList.

#include <memory>

#include "platform/forms/extctrls.h"
#include "platform/forms/grids.h"
#include "report/dialogs/propertyforms.h"

class TQRDesignDBText;
class TList;

// A MapList line: the displayed value (text, or an expression in "%%"), a tab, the stored value.
// A line without a tab is all stored value.
void SplitMapLine(const String& Line, String& Displayed, String& Stored);

class TDBTextPropertyForm : public TElementPropertyForm {
  QM_CLASS(TDBTextPropertyForm, TElementPropertyForm)
public:
  explicit TDBTextPropertyForm(TComponent* owner);
  ~TDBTextPropertyForm() override;

  TPanel* Panel1 = nullptr;
  TComboBox* DatasetCombobox = nullptr;
  TComboBox* DataFieldComboBox = nullptr;
  TPanel* Panel2 = nullptr;  // everything else but OK and Cancel
  TCheckBox* SuppressCheckBox = nullptr;
  TCheckBox* ReprintCheckBox = nullptr;
  TCheckBox* NewGroupCheckBox = nullptr;
  TCheckBox* ZeroCheckBox = nullptr;
  TButton* Button2 = nullptr;  // font
  TButton* Button1 = nullptr;  // colour
  TComboBox* AlignmentComboBox = nullptr;
  TEdit* FormatEdit = nullptr;
  TCheckBox* WordWrapCheckBox = nullptr;
  TCheckBox* TransparentCheckBox = nullptr;
  TCheckBox* AutoSizeCheckbox = nullptr;
  TCheckBox* AutoStretchCheckBox = nullptr;
  TButton* Button5 = nullptr;  // value mapping
  TPanel* OKButtonPanel = nullptr;

  TQRepDesigner* Designer = nullptr;
  TQRDesignDBText* Element = nullptr;  // nil: the whole selection
  TList* DataSources() const { return FDataSources.get(); }

  // The working colour's value while no colour was chosen (several elements).
  static constexpr TColor NoColor = -1;

  void Fill(TQRepDesigner* Designer, TQRDesignDBText* Element);
  void FillSelection(TQRepDesigner* Designer);
  void Apply();
  // The writes by property name every edited element takes.
  void ApplyCommon(TControl* Target);
  void DatasetComboboxChange(TObject* Sender);
  // A display format means nothing to a text field: the box follows the chosen field.
  void DataFieldComboBoxChange(TObject* Sender);
  void SuppressCheckBoxClick(TObject* Sender);
  void MapButtonClick(TObject* Sender);

private:
  std::unique_ptr<TList> FDataSources;
};

// The value-mapping window: one grid row per MapList line, displayed value left, stored value
// right; "..." edits the row's displayed value as an expression.
class TDBTextMapForm : public TForm {
  QM_CLASS(TDBTextMapForm, TForm)
public:
  explicit TDBTextMapForm(TComponent* owner);

  TStringGrid* StringGrid1 = nullptr;
  TButton* ExprButton = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TLabel* DisplayedValueLabel = nullptr;
  TLabel* StoredvalueLabel = nullptr;
  TQRepDesigner* Designer = nullptr;

  void SetMapList(const TStrings* MapList);
  // The rows whose two cells are not both empty, as MapList lines.
  void GetMapList(TStrings* MapList) const;
  void StringGrid1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void StringGrid1Click(TObject* Sender);
  void ExprButtonClick(TObject* Sender);

private:
  bool rowEmpty(int Row) const;
};

// With an element, edits it; with nil, every selected element. True when closed with OK.
bool EditDBTextProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
