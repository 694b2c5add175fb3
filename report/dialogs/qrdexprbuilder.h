#pragma once
// The designer's expression builder: the engine's builder (report/engine/qrexprbuilder.h) with
// the designer's own rules. Fields come from the report's data sources and pass the designer's
// filter, the function list is sorted and leaves out the colour constants, arguments are joined
// with ", ", and line breaks become blanks. The rules are plain functions, shared with the
// engine's builder where they agree.

#include <vector>

#include "report/engine/qrexprbuilder.h"

class TDataSet;
class TField;
class TQRepDesigner;
class TStrings;

// Groups from this number on (the colour constants) are never offered.
constexpr int QRDFirstHiddenGroup = 8;

// The text with each line break (CR LF, CR or LF) replaced by one blank.
String QRDRemoveLineBreaks(const String& text);
// The group digit of an argument string; -1 when it does not begin with a digit.
int QRDFunctionGroup(const String& argumentTypes);
// The library's functions of a category (0: all), without the hidden groups, sorted by name.
std::vector<TQRLibraryEntry*> QRDFunctionsOfCategory(int category);
// Whether the builder lists a field: visible and its component name not beginning with "__",
// then as the designer's OnShowDatafield decides.
bool QRDShowsField(TQRepDesigner* designer, TField* field);
// A field's item: its name, or its name, two blanks and its display label in parentheses when
// that label differs.
String QRDFieldItemText(const String& fieldName, const String& displayLabel);
// The fields the builder lists for a dataset, in field order, each item holding its field.
void QRDListFields(TQRepDesigner* designer, TDataSet* dataSet, TStrings* items);
// The datasets of the report's data sources, in their order, each item holding its dataset.
void QRDListDataSets(TQRepDesigner* designer, TStrings* items);
// The function as inserted: the bare name without arguments, else name(a, b, ...).
String QRDFunctionCallText(const String& name, const String& argumentTypes, const std::vector<String>& args);
// Evaluates the expression (line breaks as blanks) once against dataSets (may be nil) and
// returns the notice: "ERROR: " and the message for the error kind, else the value.
String QRDValidateExpression(const String& expression, TList* dataSets);
// The nested builder's heading for argument index (from 0) of the function shown as syntax.
String QRDParameterHeading(int index, const String& syntax);

// ---------------------------------------------------------------- the window

// "Expression Wizard" for the designer: the engine's builder with the rules above, its
// datasets taken from the designer's report.
class TQRDExpressionBuilder : public TQRExpressionBuilder {
  QM_CLASS(TQRDExpressionBuilder, TQRExpressionBuilder)
public:
  explicit TQRDExpressionBuilder(TComponent* owner);

  TQRepDesigner* Designer = nullptr;

  void FillDatasets() override;
  void FillFields() override;
  void FillFunctions(int category) override;
  String SelectedFieldText() override;
  String LineBreakSeparator() const override { return " "; }
  String ArgumentSeparator() const override { return ", "; }
  bool EditArgument(int i, TQRLibraryEntry* entry, String& text) override;
  // The logical operators go in as the expression reader writes them: " not ", " and ", " or ".
  String OperatorText(TButton* button) const override;

  TGroupBox *InsertGroupBox = nullptr, *DatafieldGB = nullptr, *FunctionGroupBox = nullptr,
            *ParameterGroupBox = nullptr, *SelectVariableGroupBox = nullptr;
  TLabel* ValueLabel = nullptr;
};

// Opens the designer's builder on expression (with caption as its heading when not empty);
// true on OK, leaving the edited text in expression, else expression is emptied. With
// parentControl the builder opens in that window's place and waits there.
bool ExecuteExpressionBuilder(const String& caption, String& expression, TQRepDesigner* designer,
                              TQREvEnvironment* environment, TCustomForm* parentControl);
