#pragma once
// The report designer component: the editor of one design-time report, with the preferences the
// designer settings file keeps, the lists and events the designer's dialogs read, the data sources
// it offers, the data-field list window and the drop of a field from it. The window side (opening
// and saving with backups, insert modes, selection, pasting, the font tool bar) comes with the
// designer window.

#include "platform/graphics/graphics.h"
#include "report/designer/reportdialog.h"
#include "report/designer/runtimeeditor.h"

class TControl;
class TTreeView;
class TWinControl;

class TQRepDesigner : public TRuntimeComponentEditor, public TQRDDesignerLists {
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

  TQRDOnShowDatafieldEvent OnShowDatafield;
  TQRDAfterReportComponentCreated AfterReportComponentCreated;
  TQRDOnNewReportEvent OnNewReport;
  // The design report's run events while it is previewed or printed from the designer.
  TQRBandBeforePrintEvent BandBeforePrint;
  TQRDDBImageBeforePrintEvent DBImageBeforePrint;
  TQRDBeforeGetQueryParams BeforeGetQueryParams;

  // Writing refreshes the data-field list window (not while the component is being designed).
  bool ShowDatafieldListbox() const { return FShowDatafieldListbox; }
  void SetShowDatafieldListbox(bool Value);

  // The data-field list window (created with the designer on a windowed owner) and its tree; the
  // window's bounds are kept in the settings file.
  TControl* DatafieldListWindow() const { return FDatafieldListWindow; }
  void SetDatafieldListWindow(TControl* Window);
  TTreeView* DatafieldListbox() const { return FDatafieldListbox; }
  void SetDatafieldListbox(TTreeView* Tree);
  // Rebuilds the tree from the offered data sources and shows the window when it lists any.
  void UpdateDatafieldList();
  // Moves the list window back into the owner's client area after the owner was resized.
  void KeepDatafieldListInside();

  // The report's data sources, less those AvailableDatasetNames does not name and those without
  // a field to offer (a closed dataset of the designer's own data module stays).
  void GetDataSources(TList* List) override;

  // A field dragged from the data-field list and dropped at (X, Y) on a band, the report or an
  // element (then on its parent): a data image for a graphic field, else a data field. The new
  // element, or nullptr when Source is no data-field list or carries no offered field.
  TControl* DropDatafield(TObject* Source, TControl* Target, int X, int Y);

  // After a query was edited: SQL holding "%%" expressions is kept unexpanded as the dataset's
  // ExpressionSQL entry and expanded in the query; other SQL drops the entry.
  void UpdateExpressionSQL(TDataSet* DataSet);

  void Notification(TComponent* c, TOperation op) override;
  void DefineProperties(TFiler* filer) override;

private:
  void repaintBands();
  bool FShowBandNames = true;
  bool FShowDatafieldListbox = true;
  TTreeView* FDatafieldListbox = nullptr;
  TFont* FBandNameFont;
  TControl* FDatafieldListWindow = nullptr;
};
