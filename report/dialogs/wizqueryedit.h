#pragma once
// The query wizard's dialog "SQL Wizard": a table, three sort fields, ten filter rows joined by
// AND/OR, the statement and an (unconnected) preview, on five pages.

#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "report/dialogs/querywizard.h"

class TDBGrid;

class TWizQueryEditForm : public TForm {
  QM_CLASS(TWizQueryEditForm, TForm)
public:
  TWizQueryEditForm(TComponent* owner, TqrdQueryWizard* wizard);
  ~TWizQueryEditForm() override;

  // Hides the pages the wizard's Pages leaves out; their index becomes -1.
  void SetPages();
  // Selects the table the statement names (the last equal entry, ignoring case).
  void SelectTableFromSQL(const TStrings* SQL);
  // Asks the wizard for the chosen table's fields and refills the field lists.
  void RefreshFields();
  // Packs the filter rows and sets what is enabled.
  void ArrangeFilterRows();
  // The statement of the pages' current state; EQueryWizardValue for a refused value.
  void BuildSQL(TStrings* Dest);
  // The state the pages hold, for the builder.
  TQueryWizardState State() const;
  int PageIndexOf(TQueryWizardPage p) const { return FPageIndex[p]; }

  TqrdQueryWizard* Wizard;
  TqrdQueryWizardFields FieldList;
  TPageControl* TabbedNotebook1;
  TTabSheet* Sheets[5];
  TComboBox* TableComboBox;
  TLabel* NoTablesLabel;  // the wizard's hint, shown while no table is offered
  TComboBox* SortFieldComboBox[3];
  TRadioButton* AscendingRadioButton[3];
  TRadioButton* DescendingRadioButton[3];
  TComboBox* FieldComboBox[QueryWizardFilterRows];
  TComboBox* CompComboBox[QueryWizardFilterRows];
  TEdit* ValueEdit[QueryWizardFilterRows];
  TComboBox* BoolOpComboBox[QueryWizardFilterRows - 1];  // [k] stands between rows k and k+1
  TMemo* SQLMemo;
  TDBGrid* PreviewGrid;
  TButton* OKButton;
  TButton* CancelButton;

private:
  void TabbedNotebook1Changing(TObject* sender, bool& allow);
  void TabbedNotebook1Change(TObject* sender);
  void OKButtonClick(TObject* sender);
  void FindRowControls();
  const TqrdQueryWizardField* FieldAt(const TComboBox* c) const;
  int FPageIndex[5] = {0, 1, 2, 3, 4};
  bool FArranging = false;
};
