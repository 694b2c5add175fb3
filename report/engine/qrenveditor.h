#pragma once
// The environment editor ("User Defined Functions Edtor"): the variables of a report's own or
// of the global expression environment in a grid of names and expressions. The edits it makes
// are plain functions below.

#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/grids.h"

class TQREvEnvironment;

// Renames variable index to name in upper case; a name another variable has (in any case) is
// refused with false and error set.
bool QRRenameVariable(TQREvEnvironment* env, int index, const String& name, String& error);
// Gives variable index a new expression; refused (false) while the environment is prepared,
// as a report is running with it.
bool QRSetVariableExpression(TQREvEnvironment* env, int index, const String& expression);
// Deletes variable index; refused (false) while the environment is prepared.
bool QRDeleteVariable(TQREvEnvironment* env, int index);

class TQREnvironmentEditor : public TForm {
  QM_CLASS(TQREnvironmentEditor, TForm)
public:
  explicit TQREnvironmentEditor(TComponent* owner);

  TGroupBox* AvailableGB = nullptr;
  TStringGrid* UDFGrid = nullptr;
  TRadioButton *LocalCB = nullptr, *GlobalCB = nullptr;
  TGroupBox* NewEntryGB = nullptr;
  TEdit *Name = nullptr, *Expression = nullptr;
  TButton* SpeedButton1 = nullptr;
  TButton *NewOKBtn = nullptr, *NewCancelBtn = nullptr;
  TButton *AddBtn = nullptr, *EditBtn = nullptr, *DeleteBtn = nullptr, *VariableOKBtn = nullptr;

  bool Closed = false;
  int NewEntryResult = 0;
  TQREvEnvironment* Environment = nullptr;

  // The environment the grid shows: the local one while LocalCB is selected, else the global.
  TQREvEnvironment* ShownEnvironment() const;
  void FillGrid();

  void AddBtnClick(TObject* sender);
  void EditBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void SpeedButton1Click(TObject* sender);
  void UDFGridSetEditText(TObject* sender, int col, int row, const String& value);

protected:
  void DoClose(TCloseAction& action) override;

private:
  bool settingCell_ = false;
};

// Edits the variables of environment (nil: only the global ones, when allowGlobal).
void EditQREnvironment(TQREvEnvironment* environment, bool allowGlobal);
