#pragma once
// The print runtime's share of the designer's services: registering and withdrawing designer
// functions in the engine's function library, the PAGECOUNT and QUERYPARAM functions, the
// script-reference test, the SQL quoting settings, and the table and query editors that the
// dataset interfaces open, which the designer's dialogs put here when they are registered.

#include <functional>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "report/engine/qrfunctions.h"

// Raised by an editing entry whose dialog or window is not registered: the program lacks the
// designer or did not call RegisterDesignerDialogs(); the message says so.
QM_EXCEPTION(EReportDesignerNotAvailable, Exception)
extern const char* const SReportDesignerNotAvailable;
[[noreturn]] void RaiseDesignerNotAvailable();

// An existing entry of that name (ignoring case) keeps its texts and takes the class.
void RegisterDesignerFunction(TClass FunctionClass, const String& Name, const String& Description,
                              const String& Vendor, const String& Arguments);
void UnregisterDesignerFunction(const String& Name);

// The component Owner owns under Name (ignoring case) when it is a ClassType and, for a dataset
// with a FieldName given, has that field; nullptr otherwise and for a nil Owner.
TComponent* FindOwnedComponent(TComponent* Owner, const String& Name, TClass ClassType, const String& FieldName);
// FindOwnedComponent over the running report's own form, first run-time data module and
// database owner, then the application's data modules and forms, newest first. The running
// report is the one whose run is under way on this thread; outside a run, on the UI thread, the
// prepared reports are searched, newest first.
TComponent* FindRunningComponent(const String& Name, TClass ClassType, const String& FieldName);
class TDesignQuillReport;
// The design report whose run is under way on this thread; outside a run, on the UI thread, the
// newest prepared one; else nullptr.
TDesignQuillReport* RunningDesignReport();

// PAGECOUNT: the page count of the report's preparatory pass (0 without one). Registered by the
// report dialog components when the library has no PAGECOUNT yet; where the designer's
// catalogue registered it first, it keeps its place there.
void RegisterPageCountFunction();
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

// Name between Left and Right with Right doubled inside, so a name holding the closing
// delimiter ("O'Hare.DB") cannot end early; without delimiters the name stands as it is.
String QuoteSQLName(const String& Name, const String& Left, const String& Right);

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
  // A table or field name within its delimiters (QuoteSQLName).
  String QuotedTable(const String& Name) const { return QuoteSQLName(Name, FStrings[4], FStrings[5]); }
  String QuotedField(const String& Name) const { return QuoteSQLName(Name, FStrings[0], FStrings[1]); }
  TComponent* Owner = nullptr;

private:
  TQRDDatabaseDelimiterType FType = delCustom;
  String FStrings[9];
};

// The table and query editors (the designer's dialogs).
class TDataSource;
class TQRDesignBDETableInterface;
class TQRDesignBDEQueryInterface;
class TRuntimeComponentLoader;
// Editor: the designer's editor the dialog works for (its lists, data sources and messages).
using TEditBDETableProc =
    std::function<bool(TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources,
                       bool ReadOnly, TQRDesignBDETableInterface* Intf, TRuntimeComponentLoader* Editor)>;
using TEditBDEQueryProc = std::function<bool(TComponent* Owner, const String& Caption, TDataSource* Source,
                                             bool ReadOnly, TQRDesignBDEQueryInterface* Intf,
                                             TRuntimeComponentLoader* Editor)>;
// The dataset editors plug in here; while none is set (a program that only prints),
// `EditBDETable` and `EditBDEQuery` raise EReportDesignerNotAvailable. Empty procedures take them
// out again.
void SetBDEEditors(TEditBDETableProc Table, TEditBDEQueryProc Query);
bool EditBDETable(TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources, bool ReadOnly,
                  TQRDesignBDETableInterface* Intf, TRuntimeComponentLoader* Editor);
bool EditBDEQuery(TComponent* Owner, const String& Caption, TDataSource* Source, bool ReadOnly,
                  TQRDesignBDEQueryInterface* Intf, TRuntimeComponentLoader* Editor);
