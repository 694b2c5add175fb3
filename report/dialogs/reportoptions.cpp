#include "report/dialogs/reportoptions.h"

#include <cmath>
#include <memory>
#include <optional>

#include "platform/core/sysutils.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designreport.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrpage.h"

QM_DEFINE_CLASS(TReportPropertyForm) {}

namespace {

// A length edit's number; nothing for a text that is no number.
std::optional<double> lengthOf(TCustomEdit* Edit) {
  double v = 0;
  if (!TryStrToFloat(Trim(Edit->Text()), v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

String customSizeName() { return QRPaperSizeName(TQRPaperSize::Custom); }
// The whole width of the "Paper size" group, less its margins.
constexpr int kPaperListWidth = 401;

// The page set-up the dialog would write, worked out on a page of its own so that the report is
// not touched before the set-up is known to be printable. It converts units as the report does.
class TScratchHost : public TQRPageHost {
public:
  explicit TScratchHost(int fontSize) : fontSize_(fontSize) {}
  int UnitsFontSize() const override { return fontSize_; }
  void RearrangeBands() override {}
  void RepaintReport() override {}
  void SetPanelPixelSize(int, int) override {}
  void ReapplyUnits() override {}

private:
  int fontSize_;
};

}  // namespace

String ReportUnitText(int Units) {
  switch (TQRUnit(Units)) {
    case TQRUnit::MM: return "mm";
    case TQRUnit::Inches: return "Inches";
    case TQRUnit::Pixels: return "Pixels";
    case TQRUnit::Characters: return "Chars";
    // The shipped reports measure in tenths of a millimetre; a number without its unit reads as
    // millimetres.
    case TQRUnit::Native: return "0.1 mm";
    default: return "";
  }
}

String FormatReportLength(double Value) { return FloatToStr(std::round(Value * 100) / 100); }

void StepLengthEdit(TCustomEdit* Edit, bool Up) {
  std::optional<double> v = lengthOf(Edit);
  if (!v) return;
  const double next = *v + (Up ? 1.0 : -1.0);
  if (next >= 0) Edit->SetText(FloatToStr(next));
}

void FilterColumnsKey(char32_t& Key) {
  if (Key < 32 || (Key >= U'0' && Key <= U'9')) return;
  Key = 0;
}

TReportPropertyForm::TReportPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "ReportPropertyForm", "Report Options", 90034, 449, 445) {
  PageControl1 = Add<TPageControl>(this, "PageControl1", 8, 8, 433, 390);
  PageSheet = new TTabSheet(this);
  PageSheet->SetName("PageSheet");
  PageSheet->SetPageControl(PageControl1);
  PageSheet->SetText("Page");
  ReportSheet = new TTabSheet(this);
  ReportSheet->SetName("ReportSheet");
  ReportSheet->SetPageControl(PageControl1);
  ReportSheet->SetText("Report");
  PageControl1->SetActivePage(PageSheet);

  auto lengthFilter = [](TObject*, char32_t& key) { FilterDegreeKey(key); };
  auto arrows = [this](TUpDown* u) {
    // Not bound to an edit: each click steps the edit named like the arrows.
    u->SetMin(0);
    u->SetMax(32000);
    u->SetPosition(16000);
    u->Wrap = true;
    u->OnClick = [this](TObject* s, TUDBtnType b) { TopMarginUpDownClick(s, b); };
  };
  int unit = 1;
  auto lengthField = [&](TWinControl* parent, const char* name, const char* caption, int l, int t, TEdit*& edit,
                         TUpDown*& upDown, const char* upDownName, int captionWidth = 70) {
    AddLabel(parent, (String(name) + "Label").c_str(), caption, l, t + 4)->SetTransparent(true);
    edit = Add<TEdit>(parent, name, l + captionWidth, t, 60, 21);
    edit->OnKeyPress = lengthFilter;
    upDown = Add<TUpDown>(parent, upDownName, l + captionWidth + 60, t, 16, 21);
    arrows(upDown);
    AddLabel(parent, ("UnitLabel" + IntToStr(unit++)).c_str(), "", l + captionWidth + 80, t + 4)->SetTransparent(true);
  };

  auto* paper = Add<TGroupBox>(PageSheet, "PaperGroupBox", 8, 4, 417, 80);
  paper->SetCaption("Paper size");
  PaperSize = Add<TComboBox>(paper, "PaperSize", 8, 18, kPaperListWidth, 21);
  PaperSize->SetStyle(csDropDownList);
  PaperSize->SetSorted(true);
  PaperSize->OnChange = [this](TObject* s) { PaperSizeChange(s); };
  Panel1 = Add<TPanel>(paper, "Panel1", 122, 14, 290, 60);
  Panel1->SetCaption("");
  lengthField(Panel1, "WidthSpinEdit", "Width", 4, 4, WidthSpinEdit, WidthSpinEditUpDown, "WidthSpinEditUpDown");
  lengthField(Panel1, "LengthSpinEdit", "Length", 4, 32, LengthSpinEdit, LengthSpinEditUpDown,
              "LengthSpinEditUpDown");
  WidthSpinEdit->OnChange = [this](TObject*) {
    const int i = PaperSize->Items()->IndexOf(customSizeName());
    if (i >= 0) PaperSize->SetItemIndex(i);
  };

  OrientationRadioGroup = Add<TRadioGroup>(PageSheet, "OrientationRadioGroup", 8, 88, 120, 60);
  OrientationRadioGroup->SetCaption("Orientation");
  OrientationRadioGroup->Items()->Add("Portrait");
  OrientationRadioGroup->Items()->Add("Landscape");

  auto* margins = Add<TGroupBox>(PageSheet, "MarginsGroupBox", 136, 88, 289, 126);
  margins->SetCaption("Margins");
  lengthField(margins, "TopMargin", "Top", 8, 18, TopMargin, TopMarginUpDown, "TopMarginUpDown");
  lengthField(margins, "BottomMargin", "Bottom", 8, 44, BottomMargin, BottomMarginUpDown, "BottomMarginUpDown");
  lengthField(margins, "LeftMargin", "Left", 8, 70, LeftMargin, LeftMarginUpdown, "LeftMarginUpdown");
  lengthField(margins, "RightMargin", "Right", 8, 96, RightMargin, RightMarginUpDown, "RightMarginUpDown");

  auto* columns = Add<TGroupBox>(PageSheet, "ColumnsGroupBox", 8, 218, 417, 50);
  columns->SetCaption("Columns");
  AddLabel(columns, "ColumnsLabel", "Number of columns", 8, 22)->SetTransparent(true);
  Columns = Add<TEdit>(columns, "Columns", 130, 18, 40, 21);
  Columns->SetMaxLength(2);
  Columns->OnKeyPress = [](TObject*, char32_t& key) { FilterColumnsKey(key); };
  ColumnsUpDown = Add<TUpDown>(columns, "ColumnsUpDown", 170, 18, 16, 21);
  ColumnsUpDown->SetMin(1);
  ColumnsUpDown->SetMax(1000);
  ColumnsUpDown->SetAssociate(Columns);
  // Room for the longest unit ("0.1 mm") inside the group.
  lengthField(columns, "ColumnSpace", "Column space", 200, 18, ColumnSpace, ColumnSpaceUpDown, "ColumnSpaceUpDown",
              90);

  LabelsettingsGroupBox = Add<TGroupBox>(PageSheet, "LabelsettingsGroupBox", 8, 272, 417, 80);
  LabelsettingsGroupBox->SetCaption("Label settings");
  StartlabelLabel = AddLabel(LabelsettingsGroupBox, "StartlabelLabel", "First label to print", 8, 22);
  StartlabelLabel->SetTransparent(true);
  StartlabelEdit = Add<TEdit>(LabelsettingsGroupBox, "StartlabelEdit", 170, 18, 50, 21);
  StartlabelEdit->OnKeyPress = lengthFilter;
  StartlabelEditUpDown = Add<TUpDown>(LabelsettingsGroupBox, "StartlabelEditUpDown", 220, 18, 16, 21);
  StartlabelEditUpDown->SetMin(0);
  StartlabelEditUpDown->SetMax(32000);
  StartlabelEditUpDown->SetAssociate(StartlabelEdit);
  LabelCountLabel = AddLabel(LabelsettingsGroupBox, "LabelCountLabel", "Number of labels to print", 8, 48);
  LabelCountLabel->SetTransparent(true);
  LabelCountEdit = Add<TEdit>(LabelsettingsGroupBox, "LabelCountEdit", 170, 44, 50, 21);
  LabelCountEdit->OnKeyPress = lengthFilter;
  LabelCountEditUpDown = Add<TUpDown>(LabelsettingsGroupBox, "LabelCountEditUpDown", 220, 44, 16, 21);
  LabelCountEditUpDown->SetMin(0);
  LabelCountEditUpDown->SetMax(32000);
  LabelCountEditUpDown->SetAssociate(LabelCountEdit);
  FirstLabelAskCheckBox = Add<TCheckBox>(LabelsettingsGroupBox, "FirstLabelAskCheckBox", 250, 20, 150, 17);
  FirstLabelAskCheckBox->SetCaption("Ask before print");
  FirstLabelAskCheckBox->OnClick = [this](TObject* s) { FirstLabelAskCheckBoxClick(s); };
  LabelCountAskCheckBox = Add<TCheckBox>(LabelsettingsGroupBox, "LabelCountAskCheckBox", 250, 46, 150, 17);
  LabelCountAskCheckBox->SetCaption("Ask before print");
  LabelCountAskCheckBox->OnClick = [this](TObject* s) { LabelCountAskCheckBoxClick(s); };
  for (TCheckBox* ask : {FirstLabelAskCheckBox, LabelCountAskCheckBox}) {
    ask->SetVisible(false);
    ask->SetEnabled(false);
  }

  AddLabel(ReportSheet, "TitleLabel", "Report Title", 8, 8);
  TitleEdit = Add<TEdit>(ReportSheet, "TitleEdit", 8, 24, 409, 21);
  AddLabel(ReportSheet, "DescriptionLabel", "Report description", 8, 52);
  ReportDescriptionMemo = Add<TMemo>(ReportSheet, "ReportDescriptionMemo", 8, 68, 409, 280);

  OnValidate = [this] { return CheckPage(); };
  // The width and length panel shows only for the custom size, not on a form not yet filled.
  PaperSizeChange(PaperSize);
}

void TReportPropertyForm::PaperSizeChange(TObject*) {
  const bool custom = PaperSize->Text() == customSizeName();
  Panel1->SetVisible(custom);
  PaperSize->SetWidth(custom ? 110 : kPaperListWidth);
}

void TReportPropertyForm::TopMarginUpDownClick(TObject* Sender, TUDBtnType Button) {
  auto* arrows = DynamicAs<TComponent>(Sender);
  if (!arrows || arrows->Name().size() <= 6) return;
  auto* edit = DynamicAs<TCustomEdit>(FindComponent(arrows->Name().substr(0, arrows->Name().size() - 6)));
  if (edit) StepLengthEdit(edit, Button == btNext);
}

namespace {
void askState(TCheckBox* Ask, TCustomEdit* Edit, TUpDown* UpDown, TLabel* Caption) {
  UpDown->SetPosition(1);
  const bool asked = Ask->Checked();
  Edit->SetEnabled(!asked);
  UpDown->SetEnabled(!asked);
  Edit->SetColor(asked ? clBtnFace : clWindow);
  Caption->Font()->SetColor(asked ? clInactiveCaption : clWindowText);
}

void greyOut(TCustomEdit* Edit, TUpDown* UpDown, TLabel* Caption) {
  UpDown->SetPosition(1);
  Edit->SetEnabled(false);
  UpDown->SetEnabled(false);
  Edit->SetColor(clBtnFace);
  Caption->Font()->SetColor(clInactiveCaption);
}
}  // namespace

void TReportPropertyForm::FirstLabelAskCheckBoxClick(TObject*) {
  askState(FirstLabelAskCheckBox, StartlabelEdit, StartlabelEditUpDown, StartlabelLabel);
}

void TReportPropertyForm::LabelCountAskCheckBoxClick(TObject*) {
  askState(LabelCountAskCheckBox, LabelCountEdit, LabelCountEditUpDown, LabelCountLabel);
}

void TReportPropertyForm::Fill(TQRepDesigner* Designer, TDesignQuillReport* Report) {
  FReport = Report;
  TQRPage* page = Report->Page();
  const String unit = ReportUnitText(int(Report->Units()));
  for (int i = 1; i <= 7; ++i)
    if (auto* label = DynamicAs<TLabel>(FindComponent("UnitLabel" + IntToStr(i)))) label->SetCaption(unit);
  TitleEdit->SetText(Report->ReportTitle);
  ReportDescriptionMemo->Lines()->Assign(Report->Description());
  OrientationRadioGroup->SetItemIndex(page->Orientation() == poLandscape ? 1 : 0);
  PaperSize->Items()->Clear();
  for (int i = 0; i < QRPaperSizeCount; ++i) PaperSize->Items()->Add(QRPaperSizeName(TQRPaperSize(i)));
  WidthSpinEdit->SetText(FormatReportLength(page->Width()));
  LengthSpinEdit->SetText(FormatReportLength(page->Length()));
  PaperSize->SetItemIndex(PaperSize->Items()->IndexOf(QRPaperSizeName(page->PaperSize())));
  TopMargin->SetText(FormatReportLength(page->TopMargin()));
  LeftMargin->SetText(FormatReportLength(page->LeftMargin()));
  RightMargin->SetText(FormatReportLength(page->RightMargin()));
  BottomMargin->SetText(FormatReportLength(page->BottomMargin()));
  ColumnSpace->SetText(FormatReportLength(page->ColumnSpace()));
  ColumnsUpDown->SetPosition(page->Columns());
  PaperSizeChange(PaperSize);

  FFirstLabel = Report->LabelSettings()->FirstLabel;
  FLabelBand = nullptr;
  if (FFirstLabel != 0) {
    if (FFirstLabel == -1) {
      FirstLabelAskCheckBox->SetChecked(true);
      FirstLabelAskCheckBoxClick(FirstLabelAskCheckBox);
    } else {
      StartlabelEditUpDown->SetPosition(FFirstLabel);
    }
    TComponent* windows = Designer && Designer->Owner() ? Designer->Owner() : Report->Owner();
    FLabelBand = windows ? windows->Find<TQRLoopBand>("LabelBand") : nullptr;
    if (FLabelBand) {
      if (FLabelBand->PrintCount() == 0) {
        LabelCountAskCheckBox->SetChecked(true);
        LabelCountAskCheckBoxClick(LabelCountAskCheckBox);
      } else {
        LabelCountEditUpDown->SetPosition(FLabelBand->PrintCount());
      }
    } else {
      LabelCountAskCheckBox->SetEnabled(false);
      greyOut(LabelCountEdit, LabelCountEditUpDown, LabelCountLabel);
    }
  } else {
    for (TControl* c : LabelsettingsGroupBox->ControlList()) c->SetEnabled(false);
    greyOut(StartlabelEdit, StartlabelEditUpDown, StartlabelLabel);
    greyOut(LabelCountEdit, LabelCountEditUpDown, LabelCountLabel);
  }
}

bool TReportPropertyForm::CheckPage() {
  if (!FReport) return true;
  TQRPage* real = FReport->Page();
  TScratchHost host(static_cast<TQRPageHost*>(FReport)->UnitsFontSize());
  auto page = std::make_unique<TQRPage>();
  page->ParentReport = &host;
  page->SetZoom(real->Zoom());
  page->SetUnits(TQRUnit::Native);
  page->SetOrientation(real->Orientation());
  page->SetPaperSize(real->PaperSize());
  page->SetValues(real->GetValues());
  page->SetUnits(real->GetUnits());

  // The writes of Apply, in its order.
  page->SetOrientation(OrientationRadioGroup->ItemIndex() == 1 ? poLandscape : poPortrait);
  for (int i = 0; i < QRPaperSizeCount; ++i)
    if (QRPaperSizeName(TQRPaperSize(i)) == PaperSize->Text()) {
      page->SetPaperSize(TQRPaperSize(i));
      break;
    }
  const bool custom = page->PaperSize() == TQRPaperSize::Custom;
  if (custom) {
    if (auto v = lengthOf(WidthSpinEdit)) page->SetWidth(*v);
    if (auto v = lengthOf(LengthSpinEdit)) page->SetLength(*v);
  }
  if (auto v = lengthOf(TopMargin)) page->SetTopMargin(*v);
  if (auto v = lengthOf(LeftMargin)) page->SetLeftMargin(*v);
  if (auto v = lengthOf(RightMargin)) page->SetRightMargin(*v);
  if (auto v = lengthOf(BottomMargin)) page->SetBottomMargin(*v);
  if (auto v = lengthOf(ColumnSpace)) page->SetColumnSpace(*v);
  const int columns = ColumnsUpDown->Position();

  auto refuse = [this](TEdit* field, const String& text) { return Refuse(field, text); };
  if (custom && page->NativeWidth() <= 0) return refuse(WidthSpinEdit, "\"Width\" must be more than 0.");
  if (custom && page->NativeLength() <= 0) return refuse(LengthSpinEdit, "\"Length\" must be more than 0.");
  if (page->NativeLength() - page->NativeTopMargin() - page->NativeBottomMargin() <= 0)
    return refuse(TopMargin, "The margins \"Top\" and \"Bottom\" leave no room to print: together they must be "
                             "less than the length of the page.");
  const double printableWidth = page->NativeWidth() - page->NativeLeftMargin() - page->NativeRightMargin();
  if (printableWidth <= 0)
    return refuse(LeftMargin, "The margins \"Left\" and \"Right\" leave no room to print: together they must be "
                              "less than the width of the page.");
  if (printableWidth - (columns - 1) * page->NativeColumnSpace() <= 0)
    return refuse(ColumnSpace, "\"Column space\" leaves no room for the columns: the columns and the space "
                               "between them must fit between the margins.");
  return true;
}

void TReportPropertyForm::Apply(TQRepDesigner* Designer) {
  TDesignQuillReport* report = FReport;
  TQRPage* page = report->Page();
  if (FFirstLabel != 0) {
    TLabelSettings* labels = report->LabelSettings();
    labels->FirstLabel = FirstLabelAskCheckBox->Checked() ? -1 : StartlabelEditUpDown->Position();
    if (labels->FirstLabel == 0) labels->FirstLabel = 1;
    if (FLabelBand) {
      if (LabelCountAskCheckBox->Checked()) {
        FLabelBand->SetPrintCount(0);
      } else {
        FLabelBand->SetPrintCount(std::max(1, LabelCountEditUpDown->Position()));
        labels->LabelCount = FLabelBand->PrintCount();
      }
    }
  }
  report->ReportTitle = TitleEdit->Text();
  report->Description()->Assign(ReportDescriptionMemo->Lines());
  page->SetOrientation(OrientationRadioGroup->ItemIndex() == 1 ? poLandscape : poPortrait);
  for (int i = 0; i < QRPaperSizeCount; ++i)
    if (QRPaperSizeName(TQRPaperSize(i)) == PaperSize->Text()) {
      page->SetPaperSize(TQRPaperSize(i));
      break;
    }
  if (page->PaperSize() == TQRPaperSize::Custom) {
    if (auto v = lengthOf(WidthSpinEdit)) page->SetWidth(*v);
    if (auto v = lengthOf(LengthSpinEdit)) page->SetLength(*v);
  }
  if (auto v = lengthOf(TopMargin)) page->SetTopMargin(*v);
  if (auto v = lengthOf(LeftMargin)) page->SetLeftMargin(*v);
  if (auto v = lengthOf(RightMargin)) page->SetRightMargin(*v);
  if (auto v = lengthOf(BottomMargin)) page->SetBottomMargin(*v);
  if (auto v = lengthOf(ColumnSpace)) page->SetColumnSpace(*v);
  page->SetColumns(ColumnsUpDown->Position());
}

bool EditReportOptions(TQRepDesigner* Designer, TControl* Element) {
  auto* report = DynamicAs<TDesignQuillReport>(Element);
  if (!report) return false;
  auto* form = new TReportPropertyForm(report->Owner());
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, report); }, [&] { form->Apply(Designer); });
}

void PlugReportOptions() {
  DesignerDialogs().ReportOptions = EditReportOptions;
}
