#pragma once
// What the designer core needs of the designer's dialogs module: registering and withdrawing
// designer functions in the engine's function library, the PAGECOUNT and QUERYPARAM functions,
// the script-reference test, the SQL quoting settings, and the dialog entry points, which raise
// EReportDesignerNotAvailable until the designer window and its dialogs are built.

#include <functional>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "report/engine/qrfunctions.h"

QM_EXCEPTION(EReportDesignerNotAvailable, Exception)
// "The report designer is not available yet." (the application shows it as a notice)
extern const char* const SReportDesignerNotAvailable;
[[noreturn]] void RaiseDesignerNotAvailable();

// An existing entry of that name (ignoring case) keeps its texts and takes the class.
void RegisterDesignerFunction(TClass FunctionClass, const String& Name, const String& Description,
                              const String& Vendor, const String& Arguments);
void UnregisterDesignerFunction(const String& Name);

// The component Owner owns under Name (ignoring case) when it is a ClassType and, for a dataset
// with a FieldName given, has that field; nullptr otherwise and for a nil Owner.
TComponent* FindOwnedComponent(TComponent* Owner, const String& Name, TClass ClassType, const String& FieldName);
// FindOwnedComponent over the running reports' own form, first run-time data module and database
// owner (newest run first), then the application's data modules and forms, newest first.
TComponent* FindRunningComponent(const String& Name, TClass ClassType, const String& FieldName);

// PAGECOUNT: the page count of the report's preparatory pass (0 without one).
class TQREvPageCountFunction : public TQREvElementFunction {
  QM_CLASS(TQREvPageCountFunction, TQREvElementFunction)
public:
  TQREvPageCountFunction() = default;
  void Calculate(TQREvResult& result) override;
};

// QUERYPARAM(query, parameter): the parameter's value as text, through the query's interface.
class TQREvQueryParamFunction : public TQREvElementFunction {
  QM_CLASS(TQREvQueryParamFunction, TQREvElementFunction)
public:
  TQREvQueryParamFunction() = default;
  void Calculate(TQREvResult& result) override;
};

// True when the joined lines, upper-cased (ASCII), contain "[" + name + ".".
bool ContainsDatasetReference(const TStrings* Lines, const String& DatasetName);
// Lines that begin with "[" + OldName + "." (case respected) begin with "[" + NewName + "."
// instead; the rest of each line is kept whole. References later in a line stay.
void RenameDatasetReferences(TStrings* Lines, const String& OldName, const String& NewName);

enum TQRDDatabaseDelimiterType : uint8_t {
  delCustom, delNoQuotes, delSingleQuotes, delDoubleQuotes, delOracle, delAccess, delInterbase
};
const TEnumInfo& QRDDatabaseDelimiterTypeEnum();

// How generated SQL quotes field names, strings, tables and dates, and the LIKE wildcard.
class TQRDatabaseSettings : public TPersistent {
  QM_CLASS(TQRDatabaseSettings, TPersistent)
public:
  explicit TQRDatabaseSettings(TComponent* owner = nullptr);
  void Assign(TPersistent* src) override;
  TQRDDatabaseDelimiterType DelimiterType() const { return FType; }
  void SetDelimiterType(TQRDDatabaseDelimiterType v);
  // The nine strings in stream order: field, string, table, date (left, right each), wildcard.
  const String& Get(int i) const { return FStrings[i]; }
  void Set(int i, const String& v);
  TComponent* Owner = nullptr;

private:
  TQRDDatabaseDelimiterType FType = delCustom;
  String FStrings[9];
};

// The dialogs' entry points (filled by the designer's dialogs module).
class TDataSource;
class TQRDesignBDETableInterface;
class TQRDesignBDEQueryInterface;
using TEditBDETableProc = std::function<bool(TComponent* Owner, TDataSource* Source, const String& Caption,
                                             TList* DataSources, bool ReadOnly, TQRDesignBDETableInterface* Intf)>;
using TEditBDEQueryProc = std::function<bool(TComponent* Owner, const String& Caption, TDataSource* Source,
                                             bool ReadOnly, TQRDesignBDEQueryInterface* Intf)>;
// The dataset editors plug in here, in one place; while none is set, `EditBDETable` and
// `EditBDEQuery` raise EReportDesignerNotAvailable. Empty procedures take them out again.
void SetBDEEditors(TEditBDETableProc Table, TEditBDEQueryProc Query);
bool EditBDETable(TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources, bool ReadOnly,
                  TQRDesignBDETableInterface* Intf);
bool EditBDEQuery(TComponent* Owner, const String& Caption, TDataSource* Source, bool ReadOnly,
                  TQRDesignBDEQueryInterface* Intf);
using TEditReportDatasetsProc = std::function<bool(TComponent* Designer)>;
// The datasets dialog plugs in here; while none is set, EditReportDatasets raises.
void SetReportDatasetsEditor(TEditReportDatasetsProc Edit);
bool EditReportDatasets(TComponent* Designer);
using TEditElementOptionsProc = std::function<bool(TComponent* Designer, TComponent* Element)>;
// The options dialog plugs in here; while none is set, EditElementOptions raises.
void SetElementOptionsEditor(TEditElementOptionsProc Edit);
bool EditElementOptions(TComponent* Designer, TComponent* Element);
void RunReportExpert(TComponent* Designer);

class TQRepDesigner;
// The report expert a new report starts with; true when it built a report. While none is set,
// New starts an empty report.
using TNewReportExpertProc = std::function<bool(TQRepDesigner*)>;
void SetNewReportExpert(TNewReportExpertProc Expert);
bool HasNewReportExpert();
bool RunNewReportExpert(TQRepDesigner* Designer);
// The frame dialog for the designer's selection (the report's frame without one); while none is
// set, EditFrame raises.
using TEditFrameProc = std::function<void(TQRepDesigner*)>;
void SetFrameEditor(TEditFrameProc Edit);
void EditFrame(TQRepDesigner* Designer);
