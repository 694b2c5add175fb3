#pragma once
// The expression builder ("Expression Wizard"): an expression typed or put together from data
// fields, functions with their arguments, variables and operators, checked by a trial
// evaluation. Five panels share the window; a sub-panel waits for its own buttons. What goes
// into the expression and what the check says are plain functions below.

#include <functional>
#include <vector>

#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "report/engine/qrexpr.h"

class TQREvEnvironment;
class TQRLibraryEntry;

// ---------------------------------------------------------------- rules

// The text with each line break (CR LF, LF or CR) replaced by separator (by default taken out);
// nothing else changes.
String RemoveLineBreaks(const String& text, const String& separator = String());
// The library's functions of a category (0: all; n: ArgumentTypes beginning with the digit n),
// in library order.
std::vector<TQRLibraryEntry*> QRFunctionsOfCategory(int category);
// A description split at its first "|": the syntax before, the help text after.
void QRSplitDescription(const String& description, String& syntax, String& help);
// " + ", " Not " ...: an operator with a blank on each side.
String QROperatorText(const String& caption);
// "Dataset.Field"; empty unless both are given.
String QRFieldText(const String& dataSet, const String& field);
// The argument letters after the category digit.
int QRArgumentCount(const String& argumentTypes);
// "Argument 2 - numeric value" ... for the letter of argument i (from 1).
String QRArgumentLabel(char type, int i);
// The function as inserted: its bare name without arguments, else the name and the arguments
// in parentheses, joined with separator.
String QRFunctionCallText(const String& name, const String& argumentTypes, const std::vector<String>& args,
                          const String& separator = ",");
// Replaces the selection (code points from selStart, selLength long) by insert; caret is
// where the inserted text ends.
String QRInsertText(const String& text, int selStart, int selLength, const String& insert, int& caret);
// The check's notice for a result: "ERROR: " and the message for an error, otherwise
// "There are no errors. The result is : " and the value (an empty string is no error).
String QRValidationMessage(const TQREvResult& result);
// Evaluates expression once against dataSets and environment (either may be nil), preparing
// and unpreparing the global and the given environment, and returns the notice.
String QRValidateExpression(const String& expression, TList* dataSets, TQREvEnvironment* environment);

// ---------------------------------------------------------------- waiting for a panel

// Called when a dialog starts waiting for the buttons of one of its panels (by the panel's
// name); a test answers there by clicking. A wait that nobody answers (a hook that set no
// result, or no screen to show it on) ends as Cancel.
using TQRDialogWaitHook = std::function<void(TCustomForm* form, const String& panel)>;
void SetQRDialogWaitHook(TQRDialogWaitHook hook);
// Waits until result is set: 1 OK, 2 Cancel.
void QRWaitForResult(TCustomForm* form, const String& panel, int& result);

// ---------------------------------------------------------------- the window

// The expression box: a multi-line edit that wraps long expressions.
class TWordWrapEdit : public TCustomMemo {
  QM_CLASS(TWordWrapEdit, TCustomMemo)
public:
  explicit TWordWrapEdit(TComponent* owner);
  // The text as typed, without the line end a memo's lines add after the last one.
  String GetText() const override;
};

class TQRExpressionBuilder : public TForm {
  QM_CLASS(TQRExpressionBuilder, TForm)
public:
  explicit TQRExpressionBuilder(TComponent* owner);

  TPanel* MainPage = nullptr;
  TLabel* Heading = nullptr;
  TButton *InsertDataFieldBtn = nullptr, *InsertFunctionBtn = nullptr, *InsertVariableBtn = nullptr;
  TButton *AddPlus = nullptr, *AddMinus = nullptr, *AddMul = nullptr, *AddDiv = nullptr, *AddEqual = nullptr,
          *AddSmaller = nullptr, *AddLarger = nullptr, *AddNotEqual = nullptr, *AddLessEqual = nullptr,
          *AddGreaterEqual = nullptr, *AddNot = nullptr, *AddAnd = nullptr, *AddOr = nullptr;
  TButton *ValidateBtn = nullptr, *Clear = nullptr, *OK = nullptr, *Cancel = nullptr;
  TPanel* DataFieldPage = nullptr;
  TListBox *AvailableDatasets = nullptr, *AvailableFields = nullptr;
  TButton *DataFieldOKBtn = nullptr, *DataFieldCancelBtn = nullptr;
  TPanel* FunctionPage = nullptr;
  TListBox *Categories = nullptr, *AvailableFunc = nullptr;
  TLabel *FuncName = nullptr, *FuncDescription = nullptr;
  TButton *FunctionOKBtn = nullptr, *FunctionCancelBtn = nullptr;
  TPanel* FuncParamsPage = nullptr;
  TLabel *CopyFuncName = nullptr, *CopyFuncDescription = nullptr;
  TScrollBox* FuncParamSB = nullptr;
  TButton *FuncParamOkBtn = nullptr, *FuncArgCancelBtn = nullptr;
  TPanel* VariablePage = nullptr;
  TListBox* AvailableVariables = nullptr;
  TLabel* VariableValue = nullptr;
  TButton *VariableOKBtn = nullptr, *VariableCancelBtn = nullptr, *ModifyVariables = nullptr;

  TWordWrapEdit* Edit = nullptr;
  int ParamResult = 0, FunctionResult = 0, DataFieldResult = 0, MainResult = 0;
  TComponent* DataSetsOwner = nullptr;
  int VariableResult = 0;
  TQREvEnvironment* Environment = nullptr;
  // The argument edits of the parameter panel while it is up.
  std::vector<TEdit*> ArgumentEdits;

  void InsertText(const String& text);
  virtual void FillDatasets();
  virtual void FillFields();
  virtual void FillFunctions(int category);
  void FillVariables();
  void ShowFunctionDescription();
  void ShowVariableValue();

  void InsertDataFieldBtnClick(TObject* sender);
  void InsertFunctionBtnClick(TObject* sender);
  void InsertVariableBtnClick(TObject* sender);
  void OperatorClick(TObject* sender);
  void ValidateBtnClick(TObject* sender);
  void ClearClick(TObject* sender);
  void ModifyVariablesClick(TObject* sender);

  void Activate() override;

  // What a builder of another kind does its own way.
  // The text inserted for the selected field; empty without one.
  virtual String SelectedFieldText();
  // What a line break of the expression becomes.
  virtual String LineBreakSeparator() const { return String(); }
  // What stands between a function's arguments.
  virtual String ArgumentSeparator() const { return ","; }
  // Builds argument i (from 1) of entry in a nested builder over this one; true on OK.
  virtual bool EditArgument(int i, TQRLibraryEntry* entry, String& text);
  // What an operator button inserts.
  virtual String OperatorText(TButton* button) const { return QROperatorText(button->Caption()); }

protected:
  void DoClose(TCloseAction& action) override;

private:
  void showPage(TPanel* page);
  // Asks for the arguments of a function; false when cancelled.
  bool askArguments(TQRLibraryEntry* entry, std::vector<String>& args);
};

// Opens the builder for expression (titled, when a title is given); true on OK, which leaves
// the built text in expression. With parentForm it opens over that window and waits there.
bool ShowExpressionBuilder(const String& title, String& expression, TComponent* dataSetsOwner,
                           TQREvEnvironment* environment, TCustomForm* parentForm);
// Runs a builder made by the caller (freeing it) as ShowExpressionBuilder does.
bool RunExpressionBuilder(TQRExpressionBuilder* builder, const String& title, String& expression,
                          TCustomForm* parentForm);
