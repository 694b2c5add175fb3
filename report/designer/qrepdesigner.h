#pragma once
// The report designer component: the editor of one design-time report, with the preferences the
// designer settings file keeps and the lists and events the designer's dialogs read. The window
// side (opening and saving with backups, insert modes, pasting, the font tool bar, the data-field
// list's tree) comes with the designer window; until then the designer is this data.

#include "platform/graphics/graphics.h"
#include "report/designer/reportdialog.h"
#include "report/designer/runtimeeditor.h"

class TControl;

class TQRepDesigner : public TRuntimeComponentEditor {
  QM_CLASS(TQRepDesigner, TRuntimeComponentEditor)
public:
  explicit TQRepDesigner(TComponent* owner);
  ~TQRepDesigner() override;

  TDesignQuillReport* QReport() const { return DynamicAs<TDesignQuillReport>(ParentControl()); }
  void SetQReport(TDesignQuillReport* r) { SetParentControl(r); }

  String ReportFileExtension = ".QR2";
  String BackupFileExtension = ".BAK";
  bool SaveBackupFiles = false;
  bool SaveLoadPrinterSetup = false;
  bool AllowSQLEdit = true;
  bool AllowNewCalcFields = false;
  bool AllowBlockEdit = false;
  bool AutoEditAfterInsert = true;
  bool ScriptEditByUser = true;
  bool ShowDatafieldListbox = true;
  bool DatafieldsSorted = false;
  bool ShowScriptIndicator = false;
  bool ShowComponentFrames = false;
  TColor ComponentFrameColor = TColor(0x808080);
  TPenStyle ComponentFrameStyle = psDot;

  bool ShowBandNames() const { return FShowBandNames; }
  // Switching the names on repaints the report's bands.
  void SetShowBandNames(bool Value);
  TFont* BandNameFont() const { return FBandNameFont; }
  void SetBandNameFont(TFont* Value);

  TStrings* FieldDisplayLabels() const { return lists_[0]; }
  void SetFieldDisplayLabels(TStrings* v) { lists_[0]->Assign(v); }
  TStrings* IndexDisplayLabels() const { return lists_[1]; }
  void SetIndexDisplayLabels(TStrings* v) { lists_[1]->Assign(v); }
  TStrings* DatasetDisplayLabels() const { return lists_[2]; }
  void SetDatasetDisplayLabels(TStrings* v) { lists_[2]->Assign(v); }
  // The three restricting lists drop lines that are blank once trimmed.
  TStrings* AvailableDatasetNames() const { return lists_[3]; }
  void SetAvailableDatasetNames(TStrings* v) { assignTrimmed(lists_[3], v); }
  TStrings* AvailableDatabaseNames() const { return lists_[4]; }
  void SetAvailableDatabaseNames(TStrings* v) { assignTrimmed(lists_[4], v); }
  TStrings* AvailableTableNames() const { return lists_[5]; }
  void SetAvailableTableNames(TStrings* v) { assignTrimmed(lists_[5], v); }

  TQRDOnShowDatafieldEvent OnShowDatafield;
  TQRDAfterReportComponentCreated AfterReportComponentCreated;
  TQRDOnNewReportEvent OnNewReport;
  // The design report's run events while it is previewed or printed from the designer.
  TQRBandBeforePrintEvent BandBeforePrint;
  TQRDDBImageBeforePrintEvent DBImageBeforePrint;
  TQRDBeforeGetQueryParams BeforeGetQueryParams;

  // The data-field list window (none until the window side creates one); its bounds are kept
  // in the settings file.
  TControl* DatafieldListWindow() const { return FDatafieldListWindow; }
  void SetDatafieldListWindow(TControl* Window);

  void Notification(TComponent* c, TOperation op) override;
  void DefineProperties(TFiler* filer) override;

private:
  static void assignTrimmed(TStrings* dest, TStrings* src);
  void repaintBands();
  bool FShowBandNames = true;
  TFont* FBandNameFont;
  TStringList* lists_[6];
  TControl* FDatafieldListWindow = nullptr;
};
