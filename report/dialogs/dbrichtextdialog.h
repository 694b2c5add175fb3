#pragma once
// The database rich-text dialog: which dataset and field a data rich text prints, and its
// alignment, font, colour and automatic height.

#include <memory>

#include "report/dialogs/propertyforms.h"

class TQRDesignDBRichtext;
class TList;

class TDBRichtextPropertyForm : public TElementPropertyForm {
  QM_CLASS(TDBRichtextPropertyForm, TElementPropertyForm)
public:
  explicit TDBRichtextPropertyForm(TComponent* owner);
  ~TDBRichtextPropertyForm() override;

  TGroupBox* GroupBox1 = nullptr;
  TComboBox* DatasetCombobox = nullptr;
  TComboBox* DataFieldComboBox = nullptr;
  TComboBox* AlignmentComboBox = nullptr;
  TButton* FontButton = nullptr;
  TButton* ColorButton = nullptr;
  TCheckBox* AutoStretchCheckBox = nullptr;
  TQRepDesigner* Designer = nullptr;
  TList* DataSources() const { return FDataSources.get(); }

  void Fill(TQRepDesigner* Designer, TQRDesignDBRichtext* Element);
  void Apply(TQRDesignDBRichtext* Element);
  void DatasetComboboxChange(TObject* Sender);

private:
  TDataSet* selectedDataSet() const;
  std::unique_ptr<TList> FDataSources;
};

// An element without a dataset still opens the dialog, with the list to choose one; false
// without a dialog only when there is neither its dataset nor any data source to choose.
bool EditDBRichtextProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
