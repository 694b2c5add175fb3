#pragma once
// The report options dialog: paper, orientation, margins, columns and label-sheet settings of the
// designed report, and its title and description. Lengths are shown and typed in the report's
// unit; a page set-up that leaves nothing to print on is refused, naming the field.

#include "platform/forms/extctrls.h"
#include "report/dialogs/propertyforms.h"

class TDesignQuillReport;
class TQRLoopBand;

// The unit's name beside the length fields: "mm", "Inches", "Pixels", "Chars", or nothing.
String ReportUnitText(int Units);
// A length as the fields show it: rounded to hundredths, general number format.
String FormatReportLength(double Value);
// The arrows beside a length: one up, or one down unless that goes below 0; a text that is no
// number is left alone.
void StepLengthEdit(TCustomEdit* Edit, bool Up);
// "Number of columns": digits and control keys (Backspace) pass.
void FilterColumnsKey(char32_t& Key);

class TReportPropertyForm : public TElementPropertyForm {
  QM_CLASS(TReportPropertyForm, TElementPropertyForm)
public:
  explicit TReportPropertyForm(TComponent* owner);

  TPageControl* PageControl1 = nullptr;
  TTabSheet* PageSheet = nullptr;
  TTabSheet* ReportSheet = nullptr;
  TComboBox* PaperSize = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* WidthSpinEdit = nullptr;
  TUpDown* WidthSpinEditUpDown = nullptr;
  TEdit* LengthSpinEdit = nullptr;
  TUpDown* LengthSpinEditUpDown = nullptr;
  TRadioGroup* OrientationRadioGroup = nullptr;
  TEdit* TopMargin = nullptr;
  TUpDown* TopMarginUpDown = nullptr;
  TEdit* BottomMargin = nullptr;
  TUpDown* BottomMarginUpDown = nullptr;
  TEdit* LeftMargin = nullptr;
  TUpDown* LeftMarginUpdown = nullptr;
  TEdit* RightMargin = nullptr;
  TUpDown* RightMarginUpDown = nullptr;
  TEdit* Columns = nullptr;
  TUpDown* ColumnsUpDown = nullptr;
  TEdit* ColumnSpace = nullptr;
  TUpDown* ColumnSpaceUpDown = nullptr;
  TGroupBox* LabelsettingsGroupBox = nullptr;
  TLabel* StartlabelLabel = nullptr;
  TEdit* StartlabelEdit = nullptr;
  TUpDown* StartlabelEditUpDown = nullptr;
  TLabel* LabelCountLabel = nullptr;
  TEdit* LabelCountEdit = nullptr;
  TUpDown* LabelCountEditUpDown = nullptr;
  TCheckBox* FirstLabelAskCheckBox = nullptr;
  TCheckBox* LabelCountAskCheckBox = nullptr;
  TEdit* TitleEdit = nullptr;
  TMemo* ReportDescriptionMemo = nullptr;

  void Fill(TQRepDesigner* Designer, TDesignQuillReport* Report);
  // Refuses a page set-up that leaves no room to print, with a message naming the field.
  bool CheckPage();
  void Apply(TQRepDesigner* Designer);

  void PaperSizeChange(TObject* Sender);
  void TopMarginUpDownClick(TObject* Sender, TUDBtnType Button);
  void FirstLabelAskCheckBoxClick(TObject* Sender);
  void LabelCountAskCheckBoxClick(TObject* Sender);

private:
  TDesignQuillReport* FReport = nullptr;
  TQRLoopBand* FLabelBand = nullptr;
  int FFirstLabel = 0;
};

bool EditReportOptions(TQRepDesigner* Designer, TControl* Report);
