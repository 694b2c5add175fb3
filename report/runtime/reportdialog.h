#pragma once
// The components a program uses to reach the report designer: TReportPrinterDialog previews a
// report definition file without showing the designer; TReportDesignerDialog also opens the
// designer window for a new or an existing report.

#include <functional>

#include "platform/forms/forms.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdloader.h"

#include "report/engine/qrpreview.h"

// The printer settings the dialogs carry, with print offsets in millimetres.
class TQRDPrinterSettings : public TQuillRepPrinterSettings {
  QM_CLASS(TQRDPrinterSettings, TQuillRepPrinterSettings)
public:
  TQRDPrinterSettings() = default;
  double PrintOffsetVerticalMM = 0;
  double PrintOffsetHorizontalMM = 0;
};

using TQRDAfterReportLoadedEvent = TEvent<TForm*, TComponent*>;
using TQRDAfterReportFormCreatedEvent = TEvent<TForm*, TComponent*>;

class TReportPrinterDialog : public TComponent {
  QM_CLASS(TReportPrinterDialog, TComponent)
public:
  explicit TReportPrinterDialog(TComponent* owner);
  ~TReportPrinterDialog() override;

  virtual void CreateForm();
  virtual void FreeForm();
  virtual bool LoadReport(const String& FileName);
  virtual bool LoadReportFromStream(TStream* Stream);
  virtual bool LoadReportFromBlobField(TField* Field);
  virtual void ApplySettings();

  // Previews a report file; true when the file was loaded. Nothing is shown otherwise.
  bool Preview(const String& FileName);
  // Why the last load or preview showed nothing or stopped, naming the file ("" when it went
  // through). The dialog shows nothing itself; the program decides how to tell the user.
  const String& LastError() const { return lastError_; }

  bool PrepareAutomatically = false;
  bool PrintIfEmpty = true;
  TQRReportBeforePrintEvent BeforePrint;
  TQRNotifyEvent OnStartPage, OnEndPage;
  TQRAfterPrintEvent AfterPrint;
  TQRAfterPreviewEvent AfterPreview;
  TQROnNeedDataEvent OnNeedData;
  TBeforeExecuteScriptEvent BeforeExecuteScript;
  TDataSetNotifyEvent OnCalcFields;
  TDataSetNotifyEvent BeforeOpenDataset;
  TQRBandBeforePrintEvent BandBeforePrint;
  TQRDDBImageBeforePrintEvent DBImageBeforePrint;
  TOnLoadUserDataEvent OnLoadReport;
  TQRDBeforeGetQueryParams BeforeGetQueryParams;
  TQRDAfterReportLoadedEvent AfterReportLoaded;
  TQRDAfterReportFormCreatedEvent AfterReportFormCreated;
  bool UseDataModules = false;
  bool UseCurrentDatasets = false;
  bool SaveLoadPrinterSetup = false;
  bool ScriptsEnabled = true;
  bool UsePrinterSettings = false;
  TQRDPrinterSettings* PrinterSettings() const { return FPrinterSettings; }
  void SetPrinterSettings(TQRDPrinterSettings* v) { FPrinterSettings->Assign(v); }
  bool UseModalPreview = false;
  TLabelSettings* LabelSettings() const { return FLabelSettings; }
  void SetLabelSettings(TLabelSettings* v) { FLabelSettings->Assign(v); }
  // A preview control on the caller's form that reports run into instead of a preview window;
  // dropped when the control goes.
  TQRPreview* QRPreview() const { return FQRPreview; }
  void SetQRPreview(TQRPreview* v);
  String Version() const { return "1.59.0"; }
  void SetVersion(const String&) {}
  bool ShowFilterBeforePrint = false;
  String SessionName;
  // What the reports this component runs see: PRINTDATE's text when not empty (else today's
  // date), and VAR's values (the index, 9999 for a name, and the name; unset: VAR's error).
  String PrintDateText;
  std::function<void(int Index, const String& Name, String& Value)> OnGetVariable;

  TForm* CurrentForm() const { return form_; }
  TRuntimeComponentLoader* CurrentLoader() const { return loader_; }

  void DefineProperties(TFiler* filer) override;
  void Notification(TComponent* c, TOperation op) override;

protected:
  bool finishLoad();
  // Runs one way of loading and finishes it; any error answers false.
  bool loadWith(const std::function<void()>& load, const String& what);
  void releasePreviewPrinter();
  TQRPreview* FQRPreview = nullptr;
  TForm* form_ = nullptr;
  TRuntimeComponentLoader* loader_ = nullptr;
  String lastError_;

private:
  void previewInto(TDesignQuillReport* report);
  TQRDPrinterSettings* FPrinterSettings;
  TLabelSettings* FLabelSettings;
};

// The dialog component that configured a report's loader or designer, nullptr without one; and
// that of the report whose run asks (RunningDesignReport), for report functions.
TReportPrinterDialog* ReportDialogOf(TDesignQuillReport* Report);
TReportPrinterDialog* RunningReportDialog();

enum TQRDUserSetting { AllowSQLEdit, AllowDatasetEdit, QueriesOnlyInExpert, QueriesOnlyInDBSetup, AllowNewCalcFields,
                       AllowBlockEdit, AllowScriptEdit };
using TQRDUserSettings = TSet<TQRDUserSetting>;
enum TQRDEditorSetting { UndoEnabled, SaveBackupFiles, AutoEditAfterInsert, ShowDatafieldListbox, DatafieldsSorted,
                         ShowScriptIndicator };
using TQRDEditorSettings = TSet<TQRDEditorSetting>;
const TEnumInfo& QRDUserSettingEnum();
const TEnumInfo& QRDEditorSettingEnum();

using TQRDAfterReportComponentCreated = TEvent<TControl*>;
using TQRDOnShowDatafieldEvent = TEvent<TField*, bool&>;
using TQRDOnNewReportEvent = TEvent<TForm*, TComponent*, bool&, TDataSet*&>;

// The name=label lists and the lists restricting what the designer offers, kept alike by the
// dialog component and the designer it configures (setting one copies the lines).
class TQRDDesignerLists {
public:
  explicit TQRDDesignerLists(bool dropBlankRestrictions);
  ~TQRDDesignerLists();
  TQRDDesignerLists(const TQRDDesignerLists&) = delete;
  TQRDDesignerLists& operator=(const TQRDDesignerLists&) = delete;

  TStrings* FieldDisplayLabels() const { return lists_[0]; }
  void SetFieldDisplayLabels(TStrings* v) { assign(0, v); }
  TStrings* IndexDisplayLabels() const { return lists_[1]; }
  void SetIndexDisplayLabels(TStrings* v) { assign(1, v); }
  TStrings* DatasetDisplayLabels() const { return lists_[2]; }
  void SetDatasetDisplayLabels(TStrings* v) { assign(2, v); }
  TStrings* AvailableDatasetNames() const { return lists_[3]; }
  void SetAvailableDatasetNames(TStrings* v) { assign(3, v); }
  TStrings* AvailableDatabaseNames() const { return lists_[4]; }
  void SetAvailableDatabaseNames(TStrings* v) { assign(4, v); }
  TStrings* AvailableTableNames() const { return lists_[5]; }
  void SetAvailableTableNames(TStrings* v) { assign(5, v); }

private:
  void assign(int i, TStrings* v);
  bool dropBlank_;
  TStringList* lists_[6];
};

class TReportDesignerDialog : public TReportPrinterDialog, public TQRDDesignerLists {
  QM_CLASS(TReportDesignerDialog, TReportPrinterDialog)
public:
  explicit TReportDesignerDialog(TComponent* owner);
  ~TReportDesignerDialog() override;

  // Opens the designer window modally on a new report to be saved under FileName (starting with
  // the report expert when ShowExpert is still set after OnNewReport); always true.
  bool NewReport(const String& FileName, bool ShowExpert);
  // Opens the designer window on a report file (a missing file: a new report of that name);
  // false, with nothing shown, when the file could not be loaded.
  bool EditReport(const String& FileName);
  virtual void CreateDesignerForm();
  void ApplySettings() override;

  TQRDUserSettings UserSettings{AllowSQLEdit, AllowDatasetEdit, AllowBlockEdit, AllowScriptEdit};
  TQRDEditorSettings EditorSettings{AutoEditAfterInsert, ShowDatafieldListbox, DatafieldsSorted, ShowScriptIndicator};
  const String& DefaultFileExtension() const { return FDefaultFileExtension; }
  // "QR2", "*.QR2" and ".QR2" all give ".QR2"; an empty value (or a lone "*") is ignored.
  void SetDefaultFileExtension(const String& v);
  String DefaultFileFilter = "Reports|*.QR2";
  String DefaultSaveDir, DefaultOpenDir, HelpFile;
  TQRDatabaseSettings* SQLSettings() const { return FSQLSettings; }
  void SetSQLSettings(TQRDatabaseSettings*) {}
  TQRDAfterReportComponentCreated AfterReportComponentCreated;
  TQRDOnShowDatafieldEvent OnShowDatafield;
  TQRDOnNewReportEvent OnNewReport;
  TOnLoadUserDataEvent OnSaveReport;

  void DefineProperties(TFiler* filer) override;

private:
  void startWith(const String& FileName);
  void showDesigner();
  String FDefaultFileExtension = ".QR2";
  TQRDatabaseSettings* FSQLSettings;
};
