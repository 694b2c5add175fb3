#pragma once
// Helpers the designer, its dataset interfaces and its dialogs share: language files, runtime
// messages, naming components, dataset fields by name or display label, SQL checks.

#include <functional>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/forms/dialogs.h"

class TDataSource;
class TCustomComboBox;

// ---------------------------------------------------------------- language files

// A read-only INI file held in memory: upper-cased sections and keys, the first occurrence wins.
class TSpeedyIniFile : public TObject {
public:
  TSpeedyIniFile();
  ~TSpeedyIniFile() override;
  TStringList* Sections;
  String FileName;
  // A missing file shows "File <name> not found!" and loads nothing.
  void LoadFromFile(const String& FileName);
  String ReadString(const String& Section, const String& Ident, const String& Default) const;
};

// Translates its owner window from the section FormName of a language file.
class TLanguageIniFile : public TComponent {
  QM_CLASS(TLanguageIniFile, TComponent)
public:
  explicit TLanguageIniFile(TComponent* owner);
  String FormName;
  String IniFileName;
  void Translate(TSpeedyIniFile* Ini);
};

// The copy of the language file read last, kept while the name stays the same.
TSpeedyIniFile*& LanguageIni();
// Translates Form from the language file of the loader or designer on Form or one of its owners
// (its window); nothing without one.
void ApplyLanguageFile(TComponent* Form, const String& SectionName);
// The dialogs' name for the same step.
inline void TranslateForm(TComponent* Form, const String& SectionName) { ApplyLanguageFile(Form, SectionName); }


// The text of Key in key=text lines (key ignoring case; the first line wins); false when absent.
bool FindRuntimeMessage(const TStrings* Messages, const String& Key, String& Text);
// The text of Key, or "[" + Key + "]" when the list lacks it.
String GetRuntimeMessage(const TStrings* Messages, const String& Key);
// Fills the first "%s" of a text with Arg; nothing else of the text is read as a format.
String FillMessageArg(const String& Text, const String& Arg);
// Shows the text of Key (filled with Arg when given) as an error with an OK button;
// "Unknown Error [Key]" when the list lacks it.
void ShowRuntimeMessage(const TStrings* Messages, const String& Key, const String& Arg);

// ---------------------------------------------------------------- shared utilities

class TFieldPropClass : public TObject {
public:
  TFieldPropClass(TDataSet* ds, const String& fieldName, const String& displayFormat, const String& displayLabel,
                  int16_t precision, bool visible, bool calculated)
      : DataSet(ds), FieldName(fieldName), DisplayFormat(displayFormat), DisplayLabel(displayLabel),
        Precision(precision), Visible(visible), Calculated(calculated) {}
  TDataSet* DataSet;
  String FieldName, DisplayFormat, DisplayLabel;
  int16_t Precision;
  bool Visible, Calculated;
};

void GetUniqueComponentName(TComponent* Owner, const String& BaseName, bool TryBaseNameFirst, String& Name);
void SetComponentName(TComponent* Component, const String& NewName);
bool StringListContains(const TStrings* List, const String& S);
void DisableFormControls(TComponent* Form);
bool CheckSelectSQL(const TStrings* SQL, const String& ErrorText);
TDataSource* FindDatasource(TDataSet* DataSet);
void FillDatasourceCombo(TCustomComboBox* Combo, TList* DataSources, const String& FirstItem, TDataSource* Selected,
                         TDataSource* Excluded);
void FieldNameToDisplayLabel(TDataSet* DataSet, const String& FieldName, String& DisplayLabel);
void DisplayLabelToFieldName(TDataSet* DataSet, const String& DisplayLabel, String& FieldName);
void FieldNamesToDisplayLabels(TDataSet* DataSet, const String& Names, String& Labels);
void DisplayLabelsToFieldNames(TDataSet* DataSet, const String& Labels, String& Names);
void CreateDatasetFields(TDataSet* DataSet, const TStrings* DisplayLabels);
// Frees the fields and creates them anew; a failure leaves the old fields and raises.
void RecreateDatasetFields(TDataSet* DataSet, const TStrings* DisplayLabels);
void UpdateDatasetFields(TDataSet* DataSet, const TStrings* DisplayLabels);
void SaveFieldProperties(TDataSet* DataSet, TList* List);
void RestoreFieldProperties(TDataSet* DataSet, TList* List);
TField* CreateCalculatedField(TComponent* Owner, TDataSet* DataSet, const String& FieldName, int16_t Precision,
                              const String& DisplayFormat, const String& DisplayLabel, int16_t Size,
                              TClass FieldClass);
