#pragma once
// The report designer component: the editor of one design-time report. It opens and saves report
// files (keeping a backup when asked, never losing the old file to a failed save), places bands and
// elements in insert mode, pastes components, text and pictures, deletes with confirmations, runs
// the context menu's commands, keeps the window's command bindings in step with the selection, and
// holds the preferences, lists and events that the designer's dialogs read.

#include "platform/graphics/graphics.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/reportdialog.h"
#include "report/designer/elementmenu.h"
#include "report/designer/runtimeeditor.h"

class TControl;
class TCustomComboBox;
class TTreeView;
class TWinControl;
class TField;
class TQRDCtrlFactory;
class TQRMenuItems;
class TQRSpeedButtons;
class TQRepDesigner;

// Insert modes: 0 selects and moves; the others place a new band or element with the next click.
enum : uint16_t {
  imNormal = 0, imBand = 2, imLabel = 3, imDBText = 4, imExpression = 5, imSysData = 6, imShape = 7,
  imImage = 8, imDBImage = 9, imMemo = 10, imRichtext = 11, imDBRichtext = 12, imSubdetail = 13,
  imGroup = 14, imChildBand = 15, imFirstExtra = 16
};

using TQRDEditPropertiesEvent = TEvent<TQRepDesigner*, TControl*&, bool&>;
using TQRDDesignStateChangedEvent = TEvent<TQRepDesigner*, uint16_t>;
using TQRDDeleteElementEvent = TEvent<TQRepDesigner*, TControl*, bool&>;
using TQRDBeforeCopyEvent = TEvent<TList*, bool&>;
using TQRDShowInfoEvent = TEvent<TComponent*, String&>;


class TQRepDesigner : public TRuntimeComponentEditor, public TQRDDesignerLists, public TReportEditorLink {
  QM_CLASS(TQRepDesigner, TRuntimeComponentEditor)
public:
  explicit TQRepDesigner(TComponent* owner);
  ~TQRepDesigner() override;

  // ---- files
  // Opens a report file (asking for one through an open dialog when FileName is empty). A failure
  // shows its message when ShowErrors is set, and gives false.
  bool OpenReportFile(const String& FileName);
  // Saves (asking for a name when FileName is empty). The file is written beside the target and
  // replaces it only when complete; the backup, when asked for, is a copy of the previous file.
  bool SaveReportFile(const String& FileName);
  // Saves under a name chosen in a save dialog that proposes FileName.
  bool SaveReportFileAs(const String& FileName);
  // The whole report file; the stream is at its start afterwards, whatever happened.
  bool SaveToStream(TStream* Stream);
  bool SaveToBlobField(TField* Field);
  bool TryLoadFromBlobField(TField* Field);
  bool TryLoadFromStream(TStream* Stream);
  // Refuses files of an older version (message, then EQRDOlderFormat); the report's printer
  // settings stay unless SaveLoadPrinterSetup; the insert mode is 0 afterwards.
  void LoadFromStream(TStream* Stream) override;
  // Also after an undo or redo: design-time captions (an expression shows its text) come back.
  void LoadComponents(TStream* Stream) override;
  void Clear() override;
  // Also puts the report's own settings back to a new report's, so that a snapshot read after it
  // (undo) restores those it leaves at their defaults.
  void FreeControls() override;
  // The SQL texts of the data module read with a file, as the print-time loader treats them.
  void AfterDatamoduleRead(TObject* Owner) override;
  // Failed opens and saves show the error's message (off where a caller reports them itself).
  bool ShowErrors = true;
  // Asks "Report not saved" when the report is modified; true to go on.
  bool ConfirmLeaveReport();

  // Reads 100 without a report; values of 10 or less are refused, more than 300 give 300.
  int Zoom() const;
  void SetZoom(int Value);

  // ---- inserting
  uint16_t InsertMode() const { return FInsertMode; }
  void SetInsertMode(uint16_t Value);
  // Set by the window when an element button was pressed with Shift: placing keeps the mode.
  bool KeepInsertMode = false;
  TCursor AddCursor = crDefault;
  TQRDCtrlFactory* CtrlFactory() const { return FCtrlFactory; }
  virtual TQRDCtrlFactory* CreateCtrlFactory();

  // ---- editing
  // Edits one element's properties through OnEditProperties (two or more selected: the data-field
  // dialog for the whole selection). The element may come back replaced (a band of another kind).
  // True when the dialog was confirmed.
  bool EditProperties(TControl*& Component);
  bool EditSelectedProperties();
  TControl* FirstSelected() const;
  void AlignTextLeft();
  void AlignTextCenter();
  void AlignTextRight();
  // Enables the bound commands by selection count and sets the font buttons from the selection.
  void UpdateSelectionState();
  void UpdateMoverFrame();

  // The element-text edit was changed: the selected expression element takes its text as
  // expression, any other element as "Caption".
  void ElementTextChanged(TControl* EditBox);

  // ---- the window's controls the designer keeps up to date (each link drops with its control)
  TCustomComboBox* FontComboBox() const { return FFontComboBox; }
  void SetFontComboBox(TCustomComboBox* c) { FFontComboBox = c; }
  TCustomComboBox* FontSizeComboBox() const { return FFontSizeComboBox; }
  void SetFontSizeComboBox(TCustomComboBox* c) { FFontSizeComboBox = c; }
  // The info text (a panel's or label's "Caption"), the position labels and their divider.
  TControl* InfoPanel() const { return FInfoPanel; }
  void SetInfoPanel(TControl* c) { FInfoPanel = c; }
  TControl* InfoXPosLabel() const { return FInfoXPosLabel; }
  void SetInfoXPosLabel(TControl* c) { FInfoXPosLabel = c; }
  TControl* InfoYPosLabel() const { return FInfoYPosLabel; }
  void SetInfoYPosLabel(TControl* c) { FInfoYPosLabel = c; }
  TControl* InfoPosLabelDivider() const { return FInfoPosLabelDivider; }
  void SetInfoPosLabelDivider(TControl* c) { FInfoPosLabelDivider = c; }
  TCustomComboBox* EditorCombobox() const { return FEditorCombobox; }
  void SetEditorCombobox(TCustomComboBox* c) { FEditorCombobox = c; }
  TControl* EditorEditControl() const { return FEditorEditControl; }
  void SetEditorEditControl(TControl* c) { FEditorEditControl = c; }
  TControl* EditorTypeLabel() const { return FEditorTypeLabel; }
  void SetEditorTypeLabel(TControl* c) { FEditorTypeLabel = c; }
  // Hooks the font and size combos (their earlier change handlers still run first) and the
  // command bindings; Loaded does it for a designer read with its window.
  void HookFontControls();
  void Loaded() override;
  // The info text and the position labels of the one selected element (in pixels and in the
  // report's units), emptied for any other selection.
  void UpdateInfo();
  void DoResize(TObject* Sender) override;
  // The report's printer set-up dialog; the platform's current printer becomes the report's.
  void PrinterSetup();
  // The data module read back by an undo, a redo or a cancelled dialog: the list shows its fields.
  void DatamoduleRestored() override { UpdateDatafieldList(); }
  // The datasets and report options dialogs; after the first the data-field list is rebuilt.
  void EditDatasets(TComponent* Report);
  void EditOptions(TComponent* Report);

  TQRMenuItems* MenuItems() const { return FMenuItems; }
  TQRSpeedButtons* SpeedButtons() const { return FSpeedButtons; }
  // SQL quoting for the query wizard; assigning the property changes nothing (set its fields).
  TQRDatabaseSettings* SQLSettings() const { return FSQLSettings; }
  void SetSQLSettings(TQRDatabaseSettings*) {}
  // Hooks the bound menu entries and buttons to their commands (the window calls it once set up).
  void HookCommands();

  TQRDEditPropertiesEvent OnEditProperties;
  TQRDDesignStateChangedEvent OnDesignStateChanged;
  TQRDDeleteElementEvent OnDeleteElement;
  TQRDBeforeCopyEvent OnBeforeCopyToClipboard;
  TQRDShowInfoEvent OnShowInfo;
  // Asked with the element's context menu before it shows; declining shows nothing.
  TQRDShowPopupMenuEvent OnShowPopupMenu;

  TWinControl* GetPasteTarget() override;
  void DoSelectionChanged(TObject* Sender) override;
  void DoControlLeftClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoControlDoubleClicked(TObject* Sender) override;
  void DoControlRightClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void SetUndoEnabled(bool Value) override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  void DeleteSelection() override;
  // Runs a context-menu command (the codes of ShowElementMenu) on Element.
  void RunElementCommand(int Code, TControl* Element);

  String ReportFileExtension = ".QR2";
  String BackupFileExtension = ".BAK";
  String DefaultOpenDir;
  String DefaultSaveDir;
  // Kept for stored designers; the file dialogs build their filters from ReportFileExtension.
  String DefaultFileFilter;
  bool SaveBackupFiles = false;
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

  // The report expert is up for this designer (a second call while it is answers at once).
  bool ExpertRunning = false;

  // The dialog component that configured the designer, if any: its user settings decide what the
  // designer's dialogs allow (none allows everything).
  TWeakRef<TComponent> DialogComponent;

  TQRDOnShowDatafieldEvent OnShowDatafield;
  TQRDAfterReportComponentCreated AfterReportComponentCreated;
  TQRDOnNewReportEvent OnNewReport;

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
  const TQRDDesignerLists* DesignerLists() const override { return this; }
  void QueryEdited(TDataSet* Query) override { UpdateExpressionSQL(Query); }

  // A field dragged from the data-field list and dropped at (X, Y) on a band, the report or an
  // element (then on its parent): a data image for a graphic field, else a data field. The new
  // element (selected), or nullptr when Source is no data-field list or carries no offered field.
  TControl* DropDatafield(TObject* Source, TControl* Target, int X, int Y) override;

  // What the design-time report asks of the designer editing it.
  bool PaintsBandNames(TFont*& Font) const override {
    Font = FBandNameFont;
    return FShowBandNames;
  }
  bool PaintsScriptIndicator() const override { return ShowScriptIndicator; }
  bool PaintsComponentFrames(TColor& Color, TPenStyle& Style) const override {
    Color = ComponentFrameColor;
    Style = ComponentFrameStyle;
    return ShowComponentFrames;
  }
  void ReportKeyDown(uint16_t& Key, TShiftState Shift) override {
    if (ClipboardKey(Key, Shift)) Key = 0;
  }
  TComponent* ConfiguringDialog() const override { return DialogComponent.Get(); }

  // After a query was edited: SQL holding "%%" expressions is kept unexpanded as the dataset's
  // ExpressionSQL entry and expanded in the query; other SQL drops the entry.
  void UpdateExpressionSQL(TDataSet* DataSet);

  void Notification(TComponent* c, TOperation op) override;
  void DefineProperties(TFiler* filer) override;

private:
  void repaintBands();
  bool reportFailure(const std::exception& e);
  bool writeReportFile(const String& FileName);
  // The report and its data module as a file holds them.
  void writeReport(TStream* Stream);
  bool finishNewElement(TControl* Element);
  void pasteText(const String& text, bool picture, TWinControl* target);
  TControl* placeElement(uint16_t Mode, TWinControl* Parent, int X, int Y);
  void clearParentBandReferences(TControl* Band);
  void fontNameChanged(TObject* Sender);
  void fontSizeChanged(TObject* Sender);
  void fontSizeKeyPress(TObject* Sender, char32_t& Key);
  void applyFontSize();
  void showFont();
  uint16_t FInsertMode = imNormal;
  TWeakRef<TCustomComboBox> FFontComboBox, FFontSizeComboBox, FEditorCombobox;
  TWeakRef<TControl> FInfoPanel, FInfoXPosLabel, FInfoYPosLabel, FInfoPosLabelDivider, FEditorEditControl,
      FEditorTypeLabel;
  TNotifyEvent FOldFontNameChange, FOldFontSizeChange;
  // The combos whose earlier handlers are remembered.
  TWeakRef<TCustomComboBox> FHookedNames, FHookedSizes;
  TQRDCtrlFactory* FCtrlFactory = nullptr;
  TQRMenuItems* FMenuItems = nullptr;
  TQRSpeedButtons* FSpeedButtons = nullptr;
  bool FShowBandNames = true;
  bool FShowDatafieldListbox = true;
  TTreeView* FDatafieldListbox = nullptr;
  TFont* FBandNameFont;
  TQRDatabaseSettings* FSQLSettings;
  TControl* FDatafieldListWindow = nullptr;
};
