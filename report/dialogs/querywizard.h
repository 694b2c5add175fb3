#pragma once
// The query wizard: a component that lets the designer's user build a one-table SELECT (sort
// fields, filter conditions) without typing SQL, and the SQL builder behind it as plain functions.
//
// Typed filter values never reach the statement raw: a delimited value has its closing
// delimiter doubled, a value compared with a numeric field must be a number, and LIKE values are
// always delimited as strings.

#include <vector>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "report/runtime/designerfuncs.h"

// One field of the chosen table as the wizard offers it.
class TqrdQueryWizardField : public TObject {
  QM_CLASS(TqrdQueryWizardField, TObject)
public:
  TqrdQueryWizardField() = default;
  TqrdQueryWizardField(const String& fieldName, const String& displayText, TFieldType dataType)
      : FieldName(fieldName), DisplayText(displayText), DataType(dataType) {}
  String FieldName;
  String DisplayText;
  TFieldType DataType = ftUnknown;
};
using TqrdQueryWizardFields = TObjectList<TqrdQueryWizardField>;

using TOnGetTableFieldsEvent = TEvent<const String&, TqrdQueryWizardFields*>;

// Appends one field per definition, in order (name as field name and display text).
void AddQueryWizardFields(const TFieldDefs* FieldDefs, TqrdQueryWizardFields* List);

// ---------------------------------------------------------------- the SQL builder

QM_EXCEPTION(EQueryWizardValue, Exception)

// The nine comparisons offered per filter row, by operator code.
extern const char* const QueryWizardComparisons[9];
// "=", "LIKE", "<>", "<", "<=", ">", ">=", "IS NULL", "IS NOT NULL"
String QueryWizardOperator(int Code);

struct TQueryWizardFilter {
  const TqrdQueryWizardField* Field = nullptr;
  int Operator = 0;
  String Value;
  bool OrConnector = false;  // the connector above the row says "OR"
};
struct TQueryWizardSort {
  const TqrdQueryWizardField* Field = nullptr;
  bool Descending = false;
};
// What the wizard's pages hold; rows without a field are left out.
struct TQueryWizardState {
  String Table;
  bool FilterPage = true;
  bool SortPage = true;
  std::vector<TQueryWizardFilter> Filters;
  std::vector<TQueryWizardSort> Sorts;
};

// "(q1.<field> <op> <value>)". EQueryWizardValue naming the field when a numeric field's value is
// not a number.
String BuildFilterTerm(const TqrdQueryWizardField& Field, int Operator, const String& Value,
                       const TQRDatabaseSettings& Settings);
// The statement's lines into Dest (cleared first); Dest is untouched when a value is refused.
void BuildQueryWizardSQL(const TQueryWizardState& State, const TQRDatabaseSettings& Settings, TStrings* Dest);
// The table a statement selects from, upper-cased, when it names it after " FROM " within the
// table delimiters (a doubled closing delimiter inside standing for one); "" otherwise. With no
// right table delimiter a blank or the end ends the name.
String QueryWizardTableFromSQL(const TStrings* SQL, const TQRDatabaseSettings& Settings);

// ---------------------------------------------------------------- the filter rows

// One filter row as its controls hold it. Field is the field list's selection (0 the empty item,
// -1 nothing); Connector the "AND"/"OR" choice above the row (0, 1, -1 nothing).
struct TQueryWizardRow {
  int Field = -1;
  int Comparison = -1;
  String Value;
  int Connector = -1;
  bool FieldEnabled = true, CompEnabled = false, ConnectorEnabled = false;
  bool HasField() const { return Field > 0; }
};
constexpr int QueryWizardFilterRows = 10;
// Moves the rows below an empty one up (with their connectors), then sets what is enabled: a
// row's comparison and value when it has a field, the next row's field list and connector too.
void ArrangeQueryWizardRows(TQueryWizardRow (&Rows)[QueryWizardFilterRows]);

// ---------------------------------------------------------------- the component

enum TQueryWizardPage : uint8_t { qwpTable, qwpSort, qwpFilter, qwpSQL, qwpPreview };
using TQueryWizardPages = TSet<TQueryWizardPage>;
const TEnumInfo& QueryWizardPageEnum();

class TqrdQueryWizard : public TComponent {
  QM_CLASS(TqrdQueryWizard, TComponent)
public:
  explicit TqrdQueryWizard(TComponent* owner);
  ~TqrdQueryWizard() override;

  // Runs the "SQL Wizard" dialog; on OK rewrites SQL and returns true.
  bool Execute();

  TOnGetTableFieldsEvent OnGetTableFields;
  TStrings* AvailableTables() const { return FAvailableTables; }
  void SetAvailableTables(TStrings* v) { FAvailableTables->Assign(v); }
  TStrings* SQL() const { return FSQL; }
  void SetSQL(TStrings* v) { FSQL->Assign(v); }
  String TableName;
  // Shown on the table page when no table is offered, saying why and what to do.
  String NoTablesHint = "No tables are listed: no database is chosen, or the chosen one cannot be opened or "
                        "has no tables. Choose a database, or create it, first.";
  TQueryWizardPages Pages{qwpTable, qwpSort, qwpFilter, qwpSQL};
  TQRDatabaseSettings* SQLSettings() const { return FSQLSettings; }
  void SetSQLSettings(TQRDatabaseSettings* v) { FSQLSettings->Assign(v); }

private:
  TStringList* FAvailableTables;
  TStringList* FSQL;
  TQRDatabaseSettings* FSQLSettings;
};
