#pragma once
// The report expert: the wizard that starts a new report. Its pages choose the kind, the main
// dataset, the fields, the bands, the label sheet (format, paper, label size), the general
// options and the fonts and lines; arriving at the last page builds the report through the report
// creator, which the user may preview, change (going back builds again), finish or cancel.
// The designer-bound expert adds the designer's data sources and the ".QLF" label formats; the
// new-report command runs it on the designer's report.

#include <vector>

#include "platform/core/weakref.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"
#include "report/dialogs/labelformats.h"

class TDataSource;
class TDataSet;
class TqrdListbox;
class TQuillreportCreator;
class TDesignQuillReport;
class TQRepDesigner;
class TRuntimeComponentLoader;

// The wizard's pages.
enum TExpertPage {
  epReportType, epDataset, epFields, epBands, epLabelSelect, epPaper, epLabelSize, epOptions, epFontsLines, epFinish
};
constexpr int ExpertPageCount = 10;

// What decides which pages apply.
struct TExpertPageChoices {
  bool Labels = false;      // "Mailing labels"
  bool SingleForm = false;  // "Single form"
  bool NoDataset = false;   // the dataset list's first entry ("None") is selected
};
// From Page, moving in Direction (+1 or -1), past the pages that do not apply.
int SkipExpertPages(int Page, int Direction, const TExpertPageChoices& Choices);

// Datasets made in the wizard carry this tag on their data source.
constexpr int ExpertDatasetTag = 13773;

// A component name from a table name: the extension dropped, characters that cannot stand in a
// name replaced by "_", Fallback when no letter or digit is left (or put before a leading digit).
String DatasetNameFromTable(const String& TableName, const String& Fallback);

class TQRExpertBaseForm : public TForm {
  QM_CLASS(TQRExpertBaseForm, TForm)
public:
  explicit TQRExpertBaseForm(TComponent* owner);
  ~TQRExpertBaseForm() override;
  // Builds the "&New" menu and the lists, then LoadLabelFormatList (overrides are reached here).
  void AfterConstruction() override;

  // ---- what callers set
  void SetupExpert(TDesignQuillReport* Report, TQuillreportCreator* Creator);
  void SelectDataSource(TDataSource* DataSource);
  TDesignQuillReport* Report() const;
  TQuillreportCreator* Creator() const;
  TDataSource* MainDataSource() const;
  bool DatasetFixed = false;
  TComponent* DatasetOwner() const { return FDatasetOwner.Get(); }
  void SetDatasetOwner(TComponent* c) { FDatasetOwner = c; }
  // The editor of the designer the expert works for; its datasets are made and edited for it.
  TRuntimeComponentLoader* Editor() const;
  void SetEditor(TRuntimeComponentLoader* e);
  bool AllowNewDataset = true;
  TStringList* DatasetDisplayNames() const { return FDatasetDisplayNames; }
  TStringList* FormatLines() const { return FFormatLines; }

  // ---- the wizard's operations
  virtual void BuildReportFromExpert();
  virtual void LoadLabelFormatList() {}
  virtual void LoadLabelFormatFile() {}
  virtual void CollectDataSources(TList* List);
  virtual void NewDatasetMenuClick(TObject* Sender);

  // The format line parsed in the report's units.
  bool ParseLabelFormat(const String& Line, LabelFormatRec& Rec, String* Refusal = nullptr);
  void PreviewLabel(TImage* Image);
  int PageIndex() const { return FPageIndex; }
  TPanel* Page(int i) const { return FPages[i]; }

  // Button and event handlers (the test driver presses the buttons themselves).
  void NextButtonClick(TObject* Sender);
  void BackButtonClick(TObject* Sender);
  void LabelFormatListBoxChange(TObject* Sender);
  void PaperSizeChange(TObject* Sender);
  void WidthEditUpDownClick(TObject* Sender, TUDBtnType Button);
  void RefillFieldLists();
  void UpdateDatasetButtons();

  // ---- controls by page
  TRadioButton *BlankRadioButton, *ListRadioButton, *TabularRadioButton, *FormRadioButton, *SingleFormRadioButton,
      *LabelsRadioButton;
  TListBox* AvailableDatasetsListbox;
  TButton *NewDatasetButton, *PropertyButton, *DeleteButton;
  TPopupMenu* NewDatasetPopupMenu;
  TqrdListbox *AvailableFieldsListbox, *UsedFieldsListbox;
  TButton *Button2, *Button3, *Button4, *Button5, *SpeedButton1, *SpeedButton2;
  TCheckBox *PageheaderCheckBox, *TitleCheckBox, *DetailCheckBox, *SummaryCheckBox, *PagefooterCheckBox;
  TComboBox* LabelFormatComboBox;
  TqrdListbox* LabelFormatListBox;
  TImage *LabelPreviewImage1, *LabelPreviewImage2;
  TComboBox* PaperSize;
  TPanel* PapersizePanel;
  TEdit *WidthEdit, *LengthEdit, *TopMargin, *BottomMargin, *LeftMargin, *RightMargin;
  TRadioGroup* LabelOrientationRadioGroup;
  TEdit *LabelWidthEdit, *LabelHeightEdit, *LabelColumnsEdit, *LabelRowsEdit, *LabelColumnSpaceEdit,
      *LabelRowSpaceEdit;
  TUpDown *LabelColumnsUpDown, *LabelRowsUpDown;
  TEdit *ReportTitleEdit, *ColumnEdit, *ColumnSpacingEdit;
  TUpDown* ColumnUpDown;
  TRadioGroup* OrientationRadioGroup;
  TButton *Button7, *Button6;
  TFontDialog *FontDialog1, *FontDialog2;
  TLabel *FontLabel1, *FontLabel2;
  TCheckBox *HLineCheckBox, *VLineCheckBox, *BoxCheckBox;
  TMemo* Memo1;
  TButton* Button1;
  TButton *BackButton, *NextButton, *FinishButton, *CancelButton;

protected:
  // Where each collection of the format list comes from (the combo's entry 1 on).
  std::vector<String> FCollectionFiles;
  TExpertPageChoices Choices() const;

private:
  void buildPages();
  void goTo(int page);
  void arrived(bool forward);
  void updateNavigation();
  void kindClick();
  void bandsChanged();
  void linesChanged();
  void datasetClick();
  void newDatasetClick();
  void propertyClick();
  void deleteClick();
  void previewClick();
  void cancelClick();
  void fontClick(TFontDialog* Dialog, TLabel* Sample);
  void showFont(TFontDialog* Dialog, TLabel* Sample);
  void usedDragDrop(TObject* Source, int X, int Y);
  void availableDragDrop(TObject* Source, int X, int Y);
  void setMainDataSource(TDataSource* Source);
  void applyPaperChoice();
  TEdit* addNumberEdit(TWinControl* Parent, const char* Name, int Left, int Top, const String& Text, bool Arrows);
  double lengthField(TEdit* Edit) const;

  std::vector<TPanel*> FPages;
  int FPageIndex = 0;
  TWeakRef<TComponent> FReport, FCreator, FDatasetOwner, FMainDataSource, FEditor;
  TStringList* FDatasetDisplayNames;
  TStringList* FFormatLines;
  std::vector<TControl*> FKindPictures;
  std::vector<TControl*> FBandPictureParts;  // page header, title, summary, page footer
  std::vector<std::vector<TControl*>> FLinePictureParts;  // horizontal, vertical, box
  bool FCreated = false;
};

// The expert the designer shows: the designer's data sources and the ".QLF" files of Folder.
class TQRDesignReportExpert : public TQRExpertBaseForm {
  QM_CLASS(TQRDesignReportExpert, TQRExpertBaseForm)
public:
  explicit TQRDesignReportExpert(TComponent* owner) : TQRExpertBaseForm(owner) {}
  void LoadLabelFormatList() override;
  void LoadLabelFormatFile() override;
  void CollectDataSources(TList* List) override;
  // The program's folder (where the designer settings file is), with a trailing separator.
  String Folder;
};

// The designer's new-report command: asks first when ConfirmUnsaved and the report holds unsaved
// work (false when the user keeps it), empties the report, lets OnNewReport decide, and runs the
// expert. True when the new report was made this way, finished or not: a finished expert marks
// the report modified, a cancelled one leaves its last build and the datasets it made.
bool RunReportExpertFor(TQRepDesigner* Designer, bool ConfirmUnsaved);
