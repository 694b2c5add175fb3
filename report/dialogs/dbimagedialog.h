#pragma once
// The database image dialog: which dataset and field a data image shows, and how the picture
// fits and aligns.

#include <memory>

#include "report/dialogs/propertyforms.h"

class TQRDesignDBImage;
class TList;

class TDBImagePropertyForm : public TElementPropertyForm {
  QM_CLASS(TDBImagePropertyForm, TElementPropertyForm)
public:
  explicit TDBImagePropertyForm(TComponent* owner);
  ~TDBImagePropertyForm() override;

  TComboBox* DatasetCombobox = nullptr;
  TComboBox* DataFieldComboBox = nullptr;
  TCheckBox* StretchCheckbox = nullptr;
  TCheckBox* CenterCheckBox = nullptr;
  TComboBox* AlignmentComboBox = nullptr;
  TQRepDesigner* Designer = nullptr;
  TList* DataSources() const { return FDataSources.get(); }

  void Fill(TQRepDesigner* Designer, TQRDesignDBImage* Image);
  void Apply(TQRDesignDBImage* Image);
  void DatasetComboboxChange(TObject* Sender);

private:
  TDataSet* selectedDataSet() const;
  std::unique_ptr<TList> FDataSources;
  int FAlignShown = -1;  // the alignment item the fill selected
};

bool EditDBImageProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
