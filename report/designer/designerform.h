#pragma once
// The report designer's main window: the design report in a scroll box under the ruler strip, the
// designer component that edits it, the file/edit/align tool bar, the element bar, the font bar,
// the status line, the main menu, the bars' context menus and the recent-files list. Menu entries
// and buttons either run one operation of the designer or are bound to its command bindings.

#include "platform/forms/forms.h"

class TPanel;
class TSpeedButton;
class TComboBox;
class TEdit;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TScrollBox;
class TqrdRulerPanel;
class TqrdScrollbox;
class TOpenFileHistory;
class TDesignQuillReport;
class TQRepDesigner;

// Where the element bar goes when the window is created: on top when the window (or, maximized,
// the screen) is shorter than the bar's buttons need, at the left otherwise.
enum class TElementBarPlace { Top, Left };
int ElementBarNeededLength(int VisibleButtons);
TElementBarPlace ElementBarPlacement(bool Maximized, int WindowHeight, int ScreenHeight, int VisibleButtons);

// The caption of a window that has no report file yet.
extern const char* const SDesignerUntitled;

class TReportDesignerForm : public TForm {
  QM_CLASS(TReportDesignerForm, TForm)
public:
  explicit TReportDesignerForm(TComponent* owner);
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // ---- the file/edit/align tool bar
  TPanel* ToolbarPanel = nullptr;
  TSpeedButton *NewSpeedButton = nullptr, *LoadSpeedButton = nullptr, *SaveSpeedButton = nullptr,
               *PrintSpeedButton = nullptr, *PreviewSpeedButton = nullptr, *CutSpeedButton = nullptr,
               *CopySpeedButton = nullptr, *PasteSpeedButton = nullptr, *SendToBackButton = nullptr,
               *BringToFrontButton = nullptr, *LeftButton = nullptr, *CenterHorizontalButton = nullptr,
               *ParentCenterHorizontalButton = nullptr, *HorizontalEqualButton = nullptr, *RightButton = nullptr,
               *TopButton = nullptr, *CenterVerticalButton = nullptr, *ParentCenterVerticalButton = nullptr,
               *VerticalEqualButton = nullptr, *BottomButton = nullptr, *SpeedButton7 = nullptr;
  // ---- the element bar (one exclusive group)
  TPanel* ElementPanel = nullptr;
  TSpeedButton *NormalSpeedButton = nullptr, *BandSpeedButton = nullptr, *ChildSpeedbutton = nullptr,
               *SubdetailSpeedButton = nullptr, *GroupSpeedButton = nullptr, *LabelSpeedButton = nullptr,
               *MemoSpeedButton = nullptr, *ImageSpeedButton = nullptr, *ShapeSpeedButton = nullptr,
               *SysdataSpeedButton = nullptr, *DBTextSpeedButton = nullptr, *DBImageSpeedButton = nullptr,
               *ExpressionSpeedButton = nullptr, *RichtextSpeedButton = nullptr, *DBRichtextSpeedButton = nullptr,
               *ChartSpeedButton = nullptr, *DBBarcodeSpeedButton = nullptr, *BarcodeSpeedButton = nullptr,
               *CheckboxSpeedButton = nullptr, *GridSpeedButton = nullptr;
  // ---- the font bar
  TPanel* PropertyPanel = nullptr;
  TComboBox* AllComboBox = nullptr;
  TEdit* AllEdit = nullptr;
  TLabel* TypeLabel = nullptr;
  TComboBox* FontComboBox = nullptr;
  TComboBox* FontSizeComboBox = nullptr;
  TSpeedButton *BoldSpeedButton = nullptr, *ItalicSpeedButton = nullptr, *UnderlineSpeedButton = nullptr,
               *FontColorSpeedbutton = nullptr, *TextLeftAlignButton = nullptr, *TextCenterAlignButton = nullptr,
               *TextRightAlignButton = nullptr, *FrameSpeedButton = nullptr;
  // ---- the design area
  TPanel* QRDPanel = nullptr;
  TScrollBox* ScrollBox2 = nullptr;
  TqrdRulerPanel* RulerPanel1 = nullptr;
  TqrdScrollbox* Scrollbox1 = nullptr;
  TDesignQuillReport* QuillReport = nullptr;
  TQRepDesigner* QRepDesigner1 = nullptr;
  // ---- the status line
  TPanel *StatusPanel = nullptr, *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
  TComboBox* ElementsComboBox = nullptr;
  TLabel *XPosLabel = nullptr, *Label1 = nullptr, *YPosLabel = nullptr;
  // ---- menus
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem *FileMI = nullptr, *NewMI = nullptr, *OpenMI = nullptr, *SaveMI = nullptr, *SaveAsMI = nullptr,
            *PreviewMI = nullptr, *PrintMI = nullptr, *PrinterSetupMI = nullptr, *ExitMI = nullptr;
  TMenuItem *EditMI = nullptr, *UndoMI = nullptr, *RedoMI = nullptr, *N10 = nullptr;
  TMenuItem *ViewMI = nullptr, *ToolbarMI = nullptr, *FontToolbarMI = nullptr, *ElementToolbarMI = nullptr,
            *StatuslineMI = nullptr, *DatafieldsListbox = nullptr, *DefaultSizeMI = nullptr, *ViewOptionsMI = nullptr;
  TMenuItem *ReportMI = nullptr, *ReportOptionsMI = nullptr, *MenuItem12 = nullptr, *Databases1 = nullptr;
  TMenuItem *HelpMI = nullptr, *HelpContentsMI = nullptr, *AboutMI = nullptr;
  TPopupMenu* FontBarPopup = nullptr;
  TMenuItem *FontBarTopMI = nullptr, *FontBarBottomMI = nullptr, *FontBarVisibleMI = nullptr;
  TPopupMenu* ElementBarPopup = nullptr;
  TMenuItem *TopElementPanelMI = nullptr, *LeftElementPanelMI = nullptr, *ElementBarVisibleMI = nullptr;
  TOpenFileHistory* OpenFileHistory = nullptr;

  // The help file the dialog component or the settings file names ("" for the default).
  String HelpFileName;

  // ---- event handlers
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void NewClick(TObject* Sender);
  void RedoClick(TObject* Sender);
  void OpenClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void SaveAsClick(TObject* Sender);
  void PreviewClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PrinterSetupClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void ViewMenuClick(TObject* Sender);
  void ToolbarClick(TObject* Sender);
  void FontToolbarClick(TObject* Sender);
  void ElementToolbarClick(TObject* Sender);
  void StatuslineClick(TObject* Sender);
  void DefaultSizeClick(TObject* Sender);
  void ViewOptionsClick(TObject* Sender);
  void ReportOptionsClick(TObject* Sender);
  void DatabasesClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void AboutClick(TObject* Sender);
  void FontBarTopClick(TObject* Sender);
  void FontBarBottomClick(TObject* Sender);
  void TopElementPanelClick(TObject* Sender);
  void LeftElementPanelClick(TObject* Sender);
  void FrameClick(TObject* Sender);
  void ElementMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ExtraElementClick(TObject* Sender);
  void ElementsComboBoxDropDown(TObject* Sender);
  void ElementsComboBoxChange(TObject* Sender);
  void Panel2DblClick(TObject* Sender);
  void AllEditChange(TObject* Sender);
  void AllComboBoxChange(TObject* Sender);
  void OpenFileHistoryFileSelected(const String& FileName);
  void QRepDesigner1EditProperties(TQRepDesigner* Designer, TControl*& Element, bool& Result);
  void QRepDesigner1SelectionChanged(TObject* Sender);
  void QRepDesigner1ShowInfo(TComponent* Element, String& Info);

  // The element bar on top (38 high, buttons left to right) or at the left (39 wide, top down).
  void PlaceElementBarOnTop();
  void PlaceElementBarLeft();
  TElementBarPlace ElementBarPlace() const { return elementBarPlace_; }
  // The element buttons that show, in bar order (extra-control buttons last).
  std::vector<TSpeedButton*> VisibleElementButtons() const;

private:
  void build();
  void buildMenus();
  void bindCommands();
  void addExtraButtons();
  void restackBars();
  // When the designer allows leaving the current report ("Report not saved").
  bool confirmLeave();
  void setCaptionToFile();
  void historyLoad();
  // Removes one name from the recent files and puts another on top ("" for none).
  void historyUpdate(const String& Remove, const String& Add);
  void historySave();
  void setPanelVisible(TPanel* Panel, TMenuItem* Item, bool Show);
  TElementBarPlace elementBarPlace_ = TElementBarPlace::Left;
  bool shown_ = false;
  bool listShown_ = false;  // the data-field list was shown with this window
  std::vector<TSpeedButton*> extraButtons_;
  THookRegistration helpFile_;  // this window's help file while it is open
};
