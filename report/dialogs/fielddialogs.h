#pragma once
// A report dataset's field list and its editors: which fields are shown and in which order, a
// field's label, format and precision, and new calculated and lookup fields. Every change is made
// on the live dataset at once; the datasets dialog runs the list as a dialog of the designer's
// report, which puts everything back when the list is closed without OK.

#include "platform/data/dataset.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/qrdcontrols.h"

class TQRepDesigner;
class TFieldPropertyForm;

// The field types the calculated and lookup editors offer, in their list's order.
constexpr int FieldTypeCount = 10;
extern const char* const FieldTypeNames[FieldTypeCount];  // "StringField" ...
TClass FieldTypeClass(int Index);
// The entry of the field's own class, else of the first class it derives from; -1 for none.
int FieldClassIndex(const TField* Field);

class TFieldSelectForm : public TForm {
  QM_CLASS(TFieldSelectForm, TForm)
public:
  explicit TFieldSelectForm(TComponent* owner);
  TListBox* ListBox1;
  TButton* OKButton;
  TButton* CancelButton;
};

class TFieldEditForm : public TForm {
  QM_CLASS(TFieldEditForm, TForm)
public:
  explicit TFieldEditForm(TComponent* owner);
  TLabel* FormatLabel;
  TLabel* PrecisionLabel;
  TEdit* LabelEdit;
  TEdit* FormatEdit;
  TEdit* PrecisionEdit;
  TButton* OKButton;
  TButton* CancelButton;
  // Label, format and precision of Field; an edit the field has no property for is disabled.
  void ShowField(TField* Field);
  // Label and format, then precision (an invalid number leaves it; the rest stays written).
  void WriteField(TField* Field);
};

class TCalcFieldEditForm : public TFieldEditForm {
  QM_CLASS(TCalcFieldEditForm, TFieldEditForm)
public:
  explicit TCalcFieldEditForm(TComponent* owner);
  TComboBox* TypeCombo;
  TEdit* SizeEdit;
  TEdit* NameEdit;
  // Set for a new field: OK refuses an empty name or one the dataset already has.
  TDataSet* NewFieldDataSet = nullptr;
  void TypeChange();
};

class TLookupFieldEditForm : public TCalcFieldEditForm {
  QM_CLASS(TLookupFieldEditForm, TCalcFieldEditForm)
public:
  explicit TLookupFieldEditForm(TComponent* owner);
  TComboBox* KeyFieldCombo;
  TComboBox* DatasetCombo;
  TComboBox* LookupKeyCombo;
  TComboBox* ResultFieldCombo;

  // The field list it works on and the data sources whose datasets it may look up in.
  TFieldPropertyForm* FieldList = nullptr;
  TList* Sources = nullptr;

  void FillLists();
  void DatasetComboChange();
  bool NewField();
  bool EditField();
  void btOKClick();
};

class TFieldPropertyForm : public TForm {
  QM_CLASS(TFieldPropertyForm, TForm)
public:
  explicit TFieldPropertyForm(TComponent* owner);

  TqrdListbox* ListBox1;
  TButton* AddButton;
  TButton* DeleteButton;
  TButton* EditButton;
  TButton* NewLookupButton;
  TButton* NewCalcFieldButton;
  TButton* UpSpeedButton;
  TButton* DownSpeedButton;
  TButton* OKButton;

  TQRepDesigner* Designer = nullptr;
  TDataSet* DataSet = nullptr;
  // The datasets dialog's data sources (lookup datasets come from them).
  TList* Sources = nullptr;

  // Shows the fields of a dataset that is not the report's own: nothing can change them.
  void SetReadOnly(bool Value);
  bool ReadOnly() const { return readOnly_; }
  void LoadFields(TDataSet* Data);
  void UpdateButtons();
  TField* SelectedField() const;
  void AddButtonClick();
  void DeleteButtonClick();
  void EditButtonClick();
  void NewCalcFieldButtonClick();
  void NewLookupButtonClick();
  void DropAt(int X, int Y);
  void OKButtonClick();
  String Message(const String& Key, const String& Default) const;

private:
  bool shown(TField* f) const;
  bool readOnly_ = false;
};
