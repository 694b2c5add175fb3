#pragma once
// The report's datasets: the main dataset, and new, edited, deleted and viewed datasets of every
// registered kind, each through its dataset interface. Changes other than the main dataset take
// effect at once; the one button is OK (Enter and Escape both). The whole dialog is one edit of
// the designer's report: closed otherwise than with OK, it puts back everything it changed.

#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/qrdcontrols.h"

class TQRepDesigner;
class TDataSource;
class TDataSet;

class TDBSetupForm : public TForm {
  QM_CLASS(TDBSetupForm, TForm)
public:
  explicit TDBSetupForm(TComponent* owner);

  TComboBox* MainDSComboBox;
  TqrdListbox* ListBox1;
  TButton* PropertyButton;
  TButton* FieldButton;
  TButton* DeleteButton;
  TButton* NewDatasetButton;
  TPopupMenu* NewDatasetPopupMenu;
  TButton* ViewDataButton;
  TButton* OKButton;

  TQRepDesigner* Designer = nullptr;
  // Entry i belongs to list line i and to main list entry i + 1.
  TList DataSources;

  void AddDatasource(TDataSource* Source);
  void NewDatasetMenuClick(int Tag);
  void PropertiesBitBtnClick();
  void FieldsBitBtnClick();
  void DeleteBitBtnClick();
  void ViewDataButtonClick();
  void ListBox1Change();
  void RefreshDataFieldCaptions();
  // Fills the lists again from the report's data sources, keeping the main choice and the
  // selected line: after an editor or the field list was cancelled, its datasets are read anew.
  void Reload();
  String Message(const String& Key, const String& Default) const;

private:
  TDataSource* selectedSource() const;
  bool ownDataset(TDataSource* Source) const;
};

// True when closed with OK (always, the only way out).
bool EditReportDatasetsDialog(TQRepDesigner* Designer);
