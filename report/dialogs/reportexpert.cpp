#include "report/dialogs/reportexpert.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/designer/designersettings.h"
#include "report/runtime/designreport.h"
#include "report/designer/qrdcontrols.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/reportdialog.h"
#include "report/dialogs/reportcreator.h"

QM_DEFINE_CLASS(TQRExpertBaseForm) {}
QM_DEFINE_CLASS(TQRDesignReportExpert) {}

// ---------------------------------------------------------------- plain rules

int SkipExpertPages(int Page, int Direction, const TExpertPageChoices& c) {
  auto inRange = [](int p) { return p >= 0 && p < ExpertPageCount; };
  bool moved = true;
  while (moved && inRange(Page)) {
    moved = false;
    auto skip = [&](bool when, int page) {
      if (when && Page == page && inRange(Page + Direction)) {
        Page += Direction;
        moved = true;
      }
    };
    skip(c.NoDataset, epFields);
    for (int p : {epLabelSelect, epPaper, epLabelSize}) skip(!c.Labels, p);
    skip(c.Labels, epOptions);
    skip(c.Labels || c.SingleForm, epBands);
    skip(c.NoDataset, epFontsLines);
  }
  return Page;
}

String DatasetNameFromTable(const String& TableName, const String& Fallback) {
  String base = ChangeFileExt(TableName, "");
  String name;
  bool any = false;
  for (unsigned char ch : base) {
    if ((ch & 0xC0) == 0x80) continue;  // the rest of a character already replaced
    bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (ok) any = true;
    name += ok || ch == '_' ? char(ch) : '_';
  }
  if (!any) return Fallback;
  // A name keeps no leading "_" (the designer strips them) and starts with a letter.
  size_t first = name.find_first_not_of('_');
  name.erase(0, first);
  if (name[0] >= '0' && name[0] <= '9') name = Fallback + name;
  return name;
}

namespace {

const char* const kindTitles[][2] = {
    {"New blank report", ""},
    {"List style", "(all records listed in columns)"},
    {"Tabular", "(each datafield on a separate line)"},
    {"Form style", "(one page for each record)"},
    {"Single form", "(only one record on one page)"},
    {"Mailing labels", ""},
};

template <class C> C* add(TComponent* owner, TWinControl* parent, const char* name, int l, int t, int w, int h) {
  auto* c = new C(owner);
  if (name && *name) c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

TLabel* addText(TComponent* owner, TWinControl* parent, const String& text, int l, int t) {
  auto* label = add<TLabel>(owner, parent, "", l, t, 8 * int(Length(text)) + 8, 13);
  label->SetCaption(text);
  return label;
}

TShape* addBlock(TComponent* owner, TWinControl* parent, int l, int t, int w, int h, TColor color) {
  auto* s = add<TShape>(owner, parent, "", l, t, w, h);
  s->Brush()->SetColor(color);
  s->Pen()->SetColor(TColor(0x808080));
  return s;
}

char32_t localeSeparator() {
  const String& s = FormatSettings().DecimalSeparator;
  return s.empty() ? U'.' : char32_t(static_cast<unsigned char>(s[0]));
}

String unitName(TQRUnit u) {
  switch (u) {
    case TQRUnit::MM: return "mm";
    case TQRUnit::Inches: return "Inches";
    case TQRUnit::Pixels: return "Pixels";
    case TQRUnit::Characters: return "Chars";
    case TQRUnit::Native: return "";
  }
  return "";
}

TQRPaperSize paperByName(const String& name, TQRPaperSize fallback) {
  for (int i = 0; i < QRPaperSizeCount; ++i)
    if (QRPaperSizeName(TQRPaperSize(i)) == name) return TQRPaperSize(i);
  return fallback;
}

// Hundredths, halves to the even neighbour, written shortest.
String roundedLength(double v) { return FloatToStr(std::nearbyint(v * 100) / 100); }

TDataSource* sourceOf(TStrings* items, int i) {
  return i >= 0 && i < items->Count() ? static_cast<TDataSource*>(items->Objects(i)) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- creation

TQRExpertBaseForm::TQRExpertBaseForm(TComponent* owner)
    : TForm(owner), FDatasetDisplayNames(new TStringList()), FFormatLines(new TStringList()) {
  SetName("QRExpertBaseForm");
  SetCaption("New report definition");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  HelpContext = 90014;
  SetClientWidth(435);
  SetClientHeight(280);
  buildPages();
}

TQRExpertBaseForm::~TQRExpertBaseForm() {
  delete FDatasetDisplayNames;
  delete FFormatLines;
}

void TQRExpertBaseForm::buildPages() {
  auto* book = add<TPanel>(this, this, "Notebook1", 0, 0, 435, 240);
  book->SetBevelOuter(bvNone);
  for (int i = 0; i < ExpertPageCount; ++i) {
    static const char* names[] = {"Reporttype",   "DatasetSelection", "Datafields",   "Bands",         "Labelselect",
                                  "PaperSizePage", "LabelFormatPage", "SpecialOptions", "FontsAndLines", "Finish"};
    auto* p = add<TPanel>(this, book, names[i], 0, 0, 435, 240);
    p->SetBevelOuter(bvNone);
    p->SetVisible(i == 0);
    FPages.push_back(p);
  }

  // 0: report kind
  TPanel* p = FPages[epReportType];
  auto* kinds = add<TGroupBox>(this, p, "GroupBox1", 8, 8, 250, 225);
  kinds->SetCaption("Select report type");
  TRadioButton** buttons[] = {&BlankRadioButton, &ListRadioButton, &TabularRadioButton,
                              &FormRadioButton,  &SingleFormRadioButton, &LabelsRadioButton};
  static const char* buttonNames[] = {"BlankRadioButton", "ListRadioButton",       "TabularRadioButton",
                                      "FormRadioButton",  "SingleFormRadioButton", "LabelsRadioButton"};
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = add<TRadioButton>(this, kinds, buttonNames[i], 12, 20 + i * 34, 230, 17);
    (*buttons[i])->SetCaption(kindTitles[i][0]);
    (*buttons[i])->OnClick = [this](TObject*) { kindClick(); };
    if (*kindTitles[i][1]) addText(this, kinds, kindTitles[i][1], 30, 37 + i * 34);
  }
  BlankRadioButton->SetChecked(true);
  // One small picture per kind: the parts of the page it makes.
  for (int i = 0; i < 6; ++i) {
    auto* pic = add<TPanel>(this, p, "", 280, 20, 130, 180);
    pic->SetColor(clWhite);
    pic->SetBevelOuter(bvLowered);
    switch (i) {
      case 1:
        for (int r = 0; r < 8; ++r) addBlock(this, pic, 10, 20 + r * 18, 110, 10, TColor(0xE0E0E0));
        break;
      case 2:
      case 3:
      case 4:
        for (int r = 0; r < (i == 2 ? 6 : 4); ++r) {
          addBlock(this, pic, 10, 20 + r * 24, 40, 10, TColor(0xC0C0C0));
          addBlock(this, pic, 60, 20 + r * 24, 60, 10, TColor(0xE0E0E0));
        }
        break;
      case 5:
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 2; ++c) addBlock(this, pic, 10 + c * 58, 15 + r * 40, 52, 34, TColor(0xF0F0F0));
        break;
      default: break;
    }
    pic->SetVisible(i == 0);
    FKindPictures.push_back(pic);
  }

  // 1: main dataset
  p = FPages[epDataset];
  auto* group = add<TGroupBox>(this, p, "GroupBox2", 8, 8, 419, 225);
  group->SetCaption("Main dataset for report");
  AvailableDatasetsListbox = add<TListBox>(this, group, "AvailableDatasetsListbox", 12, 20, 300, 193);
  AvailableDatasetsListbox->OnClick = [this](TObject*) { datasetClick(); };
  NewDatasetButton = add<TButton>(this, group, "NewDatasetButton", 324, 20, 85, 25);
  NewDatasetButton->SetCaption("&New");
  NewDatasetButton->OnClick = [this](TObject*) { newDatasetClick(); };
  PropertyButton = add<TButton>(this, group, "PropertyButton", 324, 52, 85, 25);
  PropertyButton->SetCaption("&Properties");
  PropertyButton->SetEnabled(false);
  PropertyButton->OnClick = [this](TObject*) { propertyClick(); };
  DeleteButton = add<TButton>(this, group, "DeleteButton", 324, 84, 85, 25);
  DeleteButton->SetCaption("&Delete");
  DeleteButton->SetEnabled(false);
  DeleteButton->OnClick = [this](TObject*) { deleteClick(); };
  NewDatasetPopupMenu = new TPopupMenu(this);
  NewDatasetPopupMenu->SetName("NewDatasetPopupMenu");

  // 2: fields
  p = FPages[epFields];
  addText(this, p, "Please select the fields you want to include in your report.", 16, 12);
  addText(this, p, "Available fields:", 16, 38);
  addText(this, p, "Fields used in report:", 221, 38);
  AvailableFieldsListbox = add<TqrdListbox>(this, p, "AvailableFieldsListbox", 16, 56, 166, 161);
  UsedFieldsListbox = add<TqrdListbox>(this, p, "UsedFieldsListbox", 221, 56, 164, 161);
  for (TqrdListbox* l : {AvailableFieldsListbox, UsedFieldsListbox}) {
    l->SetMultiSelect(true);
    l->DragMode = dmAutomatic;
    l->ItemHeight = 13;
  }
  AvailableFieldsListbox->OnDblClick = [this](TObject*) { Button2->Click(); };
  UsedFieldsListbox->OnDblClick = [this](TObject*) { Button4->Click(); };
  UsedFieldsListbox->OnDragOver = [this](TObject*, TObject* src, int, int, TDragState, bool& accept) {
    accept = src == UsedFieldsListbox || src == AvailableFieldsListbox;
  };
  UsedFieldsListbox->OnDragDrop = [this](TObject*, TObject* src, int x, int y) { usedDragDrop(src, x, y); };
  AvailableFieldsListbox->OnDragOver = [this](TObject*, TObject* src, int, int, TDragState, bool& accept) {
    accept = src == UsedFieldsListbox;
  };
  AvailableFieldsListbox->OnDragDrop = [this](TObject*, TObject* src, int x, int y) { availableDragDrop(src, x, y); };
  struct Mover {
    TButton** button;
    const char* name;
    const char* caption;
    int top;
  } movers[] = {{&Button2, "Button2", ">", 70}, {&Button3, "Button3", ">>", 100}, {&Button4, "Button4", "<", 140},
                {&Button5, "Button5", "<<", 170}};
  for (const Mover& m : movers) {
    *m.button = add<TButton>(this, p, m.name, 188, m.top, 27, 25);
    (*m.button)->SetCaption(m.caption);
  }
  Button2->OnClick = [this](TObject*) { UsedFieldsListbox->TransferSelection(AvailableFieldsListbox, -1); };
  Button4->OnClick = [this](TObject*) { AvailableFieldsListbox->TransferSelection(UsedFieldsListbox, -1); };
  Button3->OnClick = [this](TObject*) {
    AvailableFieldsListbox->SelectAll();
    UsedFieldsListbox->TransferSelection(AvailableFieldsListbox, -1);
  };
  Button5->OnClick = [this](TObject*) {
    UsedFieldsListbox->SelectAll();
    AvailableFieldsListbox->TransferSelection(UsedFieldsListbox, -1);
  };
  SpeedButton1 = add<TButton>(this, p, "SpeedButton1", 392, 100, 25, 25);
  SpeedButton1->SetCaption("^");
  SpeedButton1->OnClick = [this](TObject*) { UsedFieldsListbox->MoveSelectionUp(); };
  SpeedButton2 = add<TButton>(this, p, "SpeedButton2", 392, 130, 25, 25);
  SpeedButton2->SetCaption("v");
  SpeedButton2->OnClick = [this](TObject*) { UsedFieldsListbox->MoveSelectionDown(); };

  // 3: bands
  p = FPages[epBands];
  addText(this, p, "Please choose the report bands to be created.", 16, 12);
  group = add<TGroupBox>(this, p, "GroupBox3", 16, 36, 200, 150);
  group->SetCaption("Reportbands");
  struct Check {
    TCheckBox** box;
    const char* name;
    const char* caption;
    bool checked;
  } checks[] = {{&PageheaderCheckBox, "PageheaderCheckBox", "Page Header", true},
                {&TitleCheckBox, "TitleCheckBox", "Title", true},
                {&DetailCheckBox, "DetailCheckBox", "Detail", true},
                {&SummaryCheckBox, "SummaryCheckBox", "Summary", false},
                {&PagefooterCheckBox, "PagefooterCheckBox", "Page Footer", false}};
  int top = 20;
  for (const Check& c : checks) {
    *c.box = add<TCheckBox>(this, group, c.name, 12, top, 170, 17);
    (*c.box)->SetCaption(c.caption);
    (*c.box)->SetChecked(c.checked);
    (*c.box)->OnClick = [this](TObject*) { bandsChanged(); };
    top += 24;
  }
  DetailCheckBox->SetEnabled(false);
  auto* pagePicture = add<TPanel>(this, p, "", 260, 20, 120, 170);
  pagePicture->SetColor(clWhite);
  pagePicture->SetBevelOuter(bvLowered);
  for (TColor c : {TColor(0xFFC0C0), TColor(0xC0FFC0), TColor(0xC0C0FF), TColor(0xC0FFFF)})
    FBandPictureParts.push_back(addBlock(this, pagePicture, 6, 6, 108, 10, c));
  bandsChanged();

  // 4: label format
  p = FPages[epLabelSelect];
  group = add<TGroupBox>(this, p, "GroupBox4", 8, 8, 217, 225);
  group->SetCaption("Label format");
  LabelFormatComboBox = add<TComboBox>(this, group, "LabelFormatComboBox", 8, 16, 201, 21);
  LabelFormatComboBox->SetStyle(csDropDownList);
  LabelFormatComboBox->DropDownCount = 16;
  LabelFormatComboBox->Items()->Add("Custom");
  LabelFormatComboBox->SetItemIndex(0);
  LabelFormatComboBox->OnChange = [this](TObject*) { LoadLabelFormatFile(); };
  LabelFormatListBox = add<TqrdListbox>(this, group, "LabelFormatListBox", 8, 40, 201, 153);
  LabelFormatListBox->ItemHeight = 13;
  LabelFormatListBox->OnChange = [this](TObject* s) { LabelFormatListBoxChange(s); };
  group = add<TGroupBox>(this, p, "GroupBox5", 232, 8, 195, 225);
  group->SetCaption("Preview");
  LabelPreviewImage1 = add<TImage>(this, group, "LabelPreviewImage1", 8, 16, 179, 201);

  // 5: paper
  p = FPages[epPaper];
  group = add<TGroupBox>(this, p, "GroupBox6", 8, 8, 419, 70);
  group->SetCaption("Paper size");
  PaperSize = add<TComboBox>(this, group, "PaperSize", 8, 20, 359, 21);
  PaperSize->SetStyle(csDropDownList);
  PaperSize->DropDownCount = 16;
  for (int i = 0; i < QRPaperSizeCount; ++i) PaperSize->Items()->Add(QRPaperSizeName(TQRPaperSize(i)));
  PaperSize->SetSorted(true);
  PaperSize->OnChange = [this](TObject* s) { PaperSizeChange(s); };
  PapersizePanel = add<TPanel>(this, group, "PapersizePanel", 120, 14, 290, 50);
  PapersizePanel->SetBevelOuter(bvNone);
  PapersizePanel->SetVisible(false);
  addText(this, PapersizePanel, "Width", 4, 10);
  WidthEdit = addNumberEdit(PapersizePanel, "WidthEdit", 50, 6, "210", true);
  add<TLabel>(this, PapersizePanel, "UnitLabel1", 116, 10, 40, 13);
  addText(this, PapersizePanel, "Length", 150, 10);
  LengthEdit = addNumberEdit(PapersizePanel, "LengthEdit", 196, 6, "297", true);
  add<TLabel>(this, PapersizePanel, "UnitLabel2", 262, 10, 28, 13);
  LabelOrientationRadioGroup = add<TRadioGroup>(this, p, "LabelOrientationRadioGroup", 8, 84, 130, 70);
  LabelOrientationRadioGroup->SetCaption("Orientation");
  LabelOrientationRadioGroup->Items()->Add("Portrait");
  LabelOrientationRadioGroup->Items()->Add("Landscape");
  LabelOrientationRadioGroup->SetItemIndex(0);
  group = add<TGroupBox>(this, p, "GroupBox7", 146, 84, 281, 100);
  group->SetCaption("Page margins");
  struct Margin {
    TEdit** edit;
    const char* name;
    const char* caption;
    const char* unit;
    int l, t;
  } margins[] = {{&TopMargin, "TopMargin", "Top", "UnitLabel3", 8, 20},
                 {&BottomMargin, "BottomMargin", "Bottom", "UnitLabel4", 8, 56},
                 {&LeftMargin, "LeftMargin", "Left", "UnitLabel5", 150, 20},
                 {&RightMargin, "RightMargin", "Right", "UnitLabel6", 150, 56}};
  for (const Margin& m : margins) {
    addText(this, group, m.caption, m.l, m.t + 4);
    *m.edit = addNumberEdit(group, m.name, m.l + 46, m.t, "10", true);
    add<TLabel>(this, group, m.unit, m.l + 112, m.t + 4, 20, 13);
  }

  // 6: label size
  p = FPages[epLabelSize];
  group = add<TGroupBox>(this, p, "GroupBox8", 8, 8, 217, 225);
  group->SetCaption("Label size");
  struct Size {
    TEdit** edit;
    const char* name;
    const char* caption;
    const char* text;
    const char* unit;
  } sizes[] = {{&LabelWidthEdit, "LabelWidthEdit", "Width", "50", "UnitLabel7"},
               {&LabelHeightEdit, "LabelHeightEdit", "Height", "20", "UnitLabel8"},
               {&LabelColumnsEdit, "LabelColumnsEdit", "Number of columns", "3", ""},
               {&LabelRowsEdit, "LabelRowsEdit", "Number of rows", "10", ""},
               {&LabelColumnSpaceEdit, "LabelColumnSpaceEdit", "Column space", "5", "UnitLabel9"},
               {&LabelRowSpaceEdit, "LabelRowSpaceEdit", "Row space", "5", "UnitLabel10"}};
  top = 20;
  for (const Size& s : sizes) {
    addText(this, group, s.caption, 8, top + 4);
    bool counted = *s.unit == 0;
    *s.edit = addNumberEdit(group, s.name, 120, top, s.text, !counted);
    if (!counted) add<TLabel>(this, group, s.unit, 186, top + 4, 28, 13);
    (*s.edit)->OnChange = [this](TObject*) {
      if (FPageIndex == epLabelSize) PreviewLabel(LabelPreviewImage2);
    };
    top += 32;
  }
  WidthEdit->OnChange = [this](TObject*) {
    if (FPageIndex == epLabelSize) PreviewLabel(LabelPreviewImage2);
  };
  auto counter = [&](TEdit* edit, const char* name) {
    edit->SetMaxLength(2);
    edit->OnKeyPress = [](TObject*, char32_t& key) {
      if (key != 8 && (key < '0' || key > '9')) key = 0;
    };
    auto* ud = add<TUpDown>(this, edit->Parent(), name, edit->Left() + edit->Width(), edit->Top(), 16, 21);
    ud->SetMin(1);
    ud->SetMax(100);
    ud->SetAssociate(edit);
    ud->SetPosition(StrToIntDef(edit->Text(), 1));
    return ud;
  };
  LabelColumnsUpDown = counter(LabelColumnsEdit, "LabelColumnsUpDown");
  LabelRowsUpDown = counter(LabelRowsEdit, "LabelRowsUpDown");
  group = add<TGroupBox>(this, p, "GroupBox9", 232, 8, 195, 225);
  group->SetCaption("Preview");
  LabelPreviewImage2 = add<TImage>(this, group, "LabelPreviewImage2", 8, 16, 179, 201);

  // 7: options
  p = FPages[epOptions];
  addText(this, p, "General report options", 16, 12);
  addText(this, p, "Report title:", 16, 44);
  ReportTitleEdit = add<TEdit>(this, p, "ReportTitleEdit", 150, 40, 260, 21);
  ReportTitleEdit->SetText("Report");
  addText(this, p, "Columns on each page:", 16, 76);
  ColumnEdit = add<TEdit>(this, p, "ColumnEdit", 150, 72, 40, 21);
  ColumnEdit->SetMaxLength(1);
  ColumnEdit->SetText("1");
  // Digits 1 to 9 and Backspace only: no zero columns.
  ColumnEdit->OnKeyPress = [](TObject*, char32_t& key) {
    if (key != 8 && (key < '1' || key > '9')) key = 0;
  };
  ColumnUpDown = add<TUpDown>(this, p, "ColumnUpDown", 190, 72, 16, 21);
  ColumnUpDown->SetMin(1);
  ColumnUpDown->SetMax(32000);
  ColumnUpDown->SetAssociate(ColumnEdit);
  ColumnUpDown->SetPosition(1);
  addText(this, p, "Column spacing:", 16, 108);
  ColumnSpacingEdit = add<TEdit>(this, p, "ColumnSpacingEdit", 150, 104, 60, 21);
  ColumnSpacingEdit->SetMaxLength(6);
  ColumnSpacingEdit->OnKeyPress = [](TObject*, char32_t& key) {
    const char32_t sep = localeSeparator();
    if (key == ',' || key == '.') key = sep;
    else if (key >= 32 && !(key >= '0' && key <= '9') && key != sep) key = 0;
  };
  OrientationRadioGroup = add<TRadioGroup>(this, p, "OrientationRadioGroup", 16, 140, 200, 70);
  OrientationRadioGroup->SetCaption("Orientation");
  OrientationRadioGroup->Items()->Add("Portrait");
  OrientationRadioGroup->Items()->Add("Landscape");
  OrientationRadioGroup->SetItemIndex(0);

  // 8: fonts and lines
  p = FPages[epFontsLines];
  FontDialog1 = new TFontDialog(this);
  FontDialog1->SetName("FontDialog1");
  FontDialog2 = new TFontDialog(this);
  FontDialog2->SetName("FontDialog2");
  Button7 = add<TButton>(this, p, "Button7", 16, 16, 230, 25);
  Button7->SetCaption("Font for column headers and labels ...");
  FontLabel1 = add<TLabel>(this, p, "FontLabel1", 256, 20, 170, 20);
  Button6 = add<TButton>(this, p, "Button6", 16, 56, 230, 25);
  Button6->SetCaption("Font for datafields ...");
  FontLabel2 = add<TLabel>(this, p, "FontLabel2", 256, 60, 170, 20);
  Button7->OnClick = [this](TObject*) { fontClick(FontDialog1, FontLabel1); };
  Button6->OnClick = [this](TObject*) { fontClick(FontDialog2, FontLabel2); };
  group = add<TGroupBox>(this, p, "GroupBox10", 16, 96, 180, 110);
  group->SetCaption("Lines");
  HLineCheckBox = add<TCheckBox>(this, group, "HLineCheckBox", 12, 20, 160, 17);
  HLineCheckBox->SetCaption("horizontal lines");
  VLineCheckBox = add<TCheckBox>(this, group, "VLineCheckBox", 12, 46, 160, 17);
  VLineCheckBox->SetCaption("vertical lines");
  BoxCheckBox = add<TCheckBox>(this, group, "BoxCheckBox", 12, 72, 160, 17);
  BoxCheckBox->SetCaption("box lines");
  for (TCheckBox* c : {HLineCheckBox, VLineCheckBox, BoxCheckBox}) c->OnClick = [this](TObject*) { linesChanged(); };
  auto* linesPicture = add<TPanel>(this, p, "", 220, 96, 150, 110);
  linesPicture->SetColor(clWhite);
  linesPicture->SetBevelOuter(bvLowered);
  FLinePictureParts.resize(3);
  for (int i = 0; i < 6; ++i) FLinePictureParts[0].push_back(addBlock(this, linesPicture, 10, 20 + i * 14, 130, 1, clBlack));
  for (int i = 0; i < 3; ++i) FLinePictureParts[1].push_back(addBlock(this, linesPicture, 45 + i * 32, 14, 1, 84, clBlack));
  FLinePictureParts[2] = {addBlock(this, linesPicture, 6, 8, 138, 1, clBlack),
                          addBlock(this, linesPicture, 6, 8, 1, 94, clBlack),
                          addBlock(this, linesPicture, 143, 8, 1, 94, clBlack)};
  linesChanged();

  // 9: finish
  p = FPages[epFinish];
  Memo1 = add<TMemo>(this, p, "Memo1", 16, 16, 400, 120);
  Memo1->SetReadOnly(true);
  Memo1->Lines()->SetText(
      "The report has been built from your choices.\n"
      "Press the preview button to look over its layout;\n"
      "you may go back, change your choices and build it again,\n"
      "or run the expert again later from the File menu.\n"
      "The finish button closes the expert and opens the report\n"
      "in the designer.");
  Button1 = add<TButton>(this, p, "Button1", 16, 150, 100, 25);
  Button1->SetCaption("&Preview...");
  Button1->OnClick = [this](TObject*) { previewClick(); };

  // navigation
  BackButton = add<TButton>(this, this, "BackButton", 175, 248, 80, 25);
  BackButton->SetCaption("<< &Back");
  BackButton->SetVisible(false);
  BackButton->OnClick = [this](TObject* s) { BackButtonClick(s); };
  FinishButton = add<TButton>(this, this, "FinishButton", 260, 248, 80, 25);
  FinishButton->SetCaption("&Finish");
  FinishButton->SetEnabled(false);
  FinishButton->ModalResult = mrOk;
  NextButton = add<TButton>(this, this, "NextButton", 260, 248, 80, 25);
  NextButton->SetCaption("&Next >>");
  NextButton->SetDefault(true);
  NextButton->OnClick = [this](TObject* s) { NextButtonClick(s); };
  CancelButton = add<TButton>(this, this, "CancelButton", 348, 248, 80, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->Cancel = true;
  CancelButton->OnClick = [this](TObject*) { cancelClick(); };
  OnShow = [this](TObject*) {
    goTo(epReportType);
    updateNavigation();
    if (!DatasetFixed) setMainDataSource(nullptr);
  };
}

TEdit* TQRExpertBaseForm::addNumberEdit(TWinControl* Parent, const char* Name, int Left, int Top, const String& Text,
                                        bool Arrows) {
  auto* edit = add<TEdit>(this, Parent, Name, Left, Top, 50, 21);
  edit->SetText(Text);
  if (!Arrows) return edit;
  edit->OnKeyPress = [](TObject*, char32_t& key) {
    const char32_t sep = localeSeparator();
    if (key < 32) return;
    if (key == ',' || key == '.') key = sep;
    else if (!(key >= '0' && key <= '9') && key != sep) key = 0;
  };
  auto* ud = add<TUpDown>(this, Parent, (String(Name) + "UpDown").c_str(), Left + 50, Top, 16, 21);
  ud->OnClick = [this](TObject* s, TUDBtnType b) { WidthEditUpDownClick(s, b); };
  return edit;
}

void TQRExpertBaseForm::AfterConstruction() {
  TForm::AfterConstruction();
  if (FCreated) return;
  FCreated = true;
  for (int i = 0; i < DatasetInterfaceCount(); ++i) {
    TqrbaseDatasetInterface* intf = GetDatasetInterface(i);
    auto* item = new TMenuItem(this);
    item->SetCaption(intf->MenuTitle);
    item->Tag = i + 1;
    item->OnClick = [this](TObject* s) { NewDatasetMenuClick(s); };
    NewDatasetPopupMenu->Items()->Add(item);
  }
  AllowNewDataset = true;
  TFont header;
  header.SetSize(10);
  header.SetStyle(header.Style() + fsBold);
  FontDialog1->SetFont(&header);
  TFont data;
  data.SetSize(10);
  FontDialog2->SetFont(&data);
  showFont(FontDialog1, FontLabel1);
  showFont(FontDialog2, FontLabel2);
  ColumnSpacingEdit->SetText("0" + FormatSettings().DecimalSeparator + "00");
  LoadLabelFormatList();
}

// ---------------------------------------------------------------- setting up

TDesignQuillReport* TQRExpertBaseForm::Report() const { return static_cast<TDesignQuillReport*>(FReport.Get()); }
TQuillreportCreator* TQRExpertBaseForm::Creator() const {
  return static_cast<TQuillreportCreator*>(FCreator.Get());
}
TRuntimeComponentLoader* TQRExpertBaseForm::Editor() const {
  return static_cast<TRuntimeComponentLoader*>(FEditor.Get());
}
void TQRExpertBaseForm::SetEditor(TRuntimeComponentLoader* e) { FEditor = e; }
TDataSource* TQRExpertBaseForm::MainDataSource() const { return static_cast<TDataSource*>(FMainDataSource.Get()); }

void TQRExpertBaseForm::SetupExpert(TDesignQuillReport* AReport, TQuillreportCreator* ACreator) {
  FReport = AReport;
  FCreator = ACreator;
  if (!DatasetOwner() && AReport) SetDatasetOwner(AReport->Owner());
  const String unit = AReport ? unitName(AReport->Units()) : String();
  for (int i = 1; i <= 10; ++i)
    if (auto* l = DynamicAs<TLabel>(FindComponent("UnitLabel" + IntToStr(i)))) l->SetCaption(unit);
  if (AReport) {
    TQRPage* page = AReport->Page();
    TopMargin->SetText(roundedLength(page->TopMargin()));
    LeftMargin->SetText(roundedLength(page->LeftMargin()));
    RightMargin->SetText(roundedLength(page->RightMargin()));
    BottomMargin->SetText(roundedLength(page->BottomMargin()));
    PaperSize->SetItemIndex(PaperSize->Items()->IndexOf(QRPaperSizeName(page->PaperSize())));
    applyPaperChoice();
    WidthEdit->SetText(roundedLength(page->Width()));
    LengthEdit->SetText(roundedLength(page->Length()));
  }
  NewDatasetButton->SetEnabled(AllowNewDataset && DatasetInterfaceCount() > 0);

  TStrings* items = AvailableDatasetsListbox->Items();
  items->Clear();
  items->Add("None");
  TList sources;
  CollectDataSources(&sources);
  for (int i = 0; i < sources.Count(); ++i) {
    auto* src = static_cast<TDataSource*>(sources[i]);
    TDataSet* ds = src->DataSet();
    String text = FDatasetDisplayNames->Values(ds->Name());
    items->AddObject(text.empty() ? ds->Name() : text, src);
  }
  AvailableDatasetsListbox->SetItemIndex(0);

  TFont* font = AReport ? AReport->Font() : nullptr;
  for (TFontDialog* d : {FontDialog1, FontDialog2}) {
    if (font) d->SetFont(font);
    d->Font()->SetSize(10);
  }
  FontDialog1->Font()->SetStyle(FontDialog1->Font()->Style() + fsBold);
  showFont(FontDialog1, FontLabel1);
  showFont(FontDialog2, FontLabel2);
}

void TQRExpertBaseForm::SelectDataSource(TDataSource* DataSource) {
  setMainDataSource(DataSource);
  TStrings* items = AvailableDatasetsListbox->Items();
  int index = items->IndexOfObject(DataSource);
  if (index < 0 && DataSource && DataSource->DataSet()) {
    String text = FDatasetDisplayNames->Values(DataSource->DataSet()->Name());
    index = items->AddObject(text.empty() ? DataSource->DataSet()->Name() : text, DataSource);
  }
  AvailableDatasetsListbox->SetItemIndex(std::max(0, index));
}

void TQRExpertBaseForm::setMainDataSource(TDataSource* Source) { FMainDataSource = Source; }

void TQRExpertBaseForm::CollectDataSources(TList* List) {
  auto addOwned = [List](TComponent* owner) {
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* src = DynamicAs<TDataSource>(owner->Components(i)); src && src->DataSet()) List->Add(src);
  };
  addOwned(Report() ? Report()->Owner() : nullptr);
  for (int i = 0; i < Screen->DataModuleCount(); ++i) addOwned(Screen->DataModules(i));
}

// ---------------------------------------------------------------- pictures, fonts

void TQRExpertBaseForm::kindClick() {
  TRadioButton* buttons[] = {BlankRadioButton,      ListRadioButton,  TabularRadioButton, FormRadioButton,
                             SingleFormRadioButton, LabelsRadioButton};
  if (FKindPictures.size() < 6) return;  // still being built
  for (int i = 0; i < 6; ++i) FKindPictures[i]->SetVisible(buttons[i]->Checked());
}

void TQRExpertBaseForm::bandsChanged() {
  const std::pair<TCheckBox*, int> parts[] = {
      {PageheaderCheckBox, 16}, {TitleCheckBox, 26}, {SummaryCheckBox, 18}, {PagefooterCheckBox, 14}};
  if (FBandPictureParts.size() < 4) return;
  int top = 6;
  for (int i = 0; i < 4; ++i) {
    int h = parts[i].first->Checked() ? parts[i].second : 0;
    // The footer sits at the bottom of the page picture, the others from the top down.
    int t = i == 3 ? 160 - h : top;
    FBandPictureParts[i]->SetBounds(6, t, 108, h);
    FBandPictureParts[i]->SetVisible(h > 0);
    if (i < 3) top += h;
  }
}

void TQRExpertBaseForm::linesChanged() {
  TCheckBox* boxes[] = {HLineCheckBox, VLineCheckBox, BoxCheckBox};
  if (FLinePictureParts.size() < 3) return;
  for (int i = 0; i < 3; ++i)
    for (TControl* c : FLinePictureParts[i]) c->SetVisible(boxes[i]->Checked());
}

void TQRExpertBaseForm::showFont(TFontDialog* Dialog, TLabel* Sample) {
  Sample->SetFont(Dialog->Font());
  Sample->SetCaption(Dialog->Font()->Name());
}

void TQRExpertBaseForm::fontClick(TFontDialog* Dialog, TLabel* Sample) {
  if (Dialog->Execute()) showFont(Dialog, Sample);
}

// ---------------------------------------------------------------- navigation

TExpertPageChoices TQRExpertBaseForm::Choices() const {
  TExpertPageChoices c;
  c.Labels = LabelsRadioButton->Checked();
  c.SingleForm = SingleFormRadioButton->Checked();
  c.NoDataset = AvailableDatasetsListbox->ItemIndex() <= 0;
  return c;
}

void TQRExpertBaseForm::goTo(int page) {
  page = std::clamp(page, 0, ExpertPageCount - 1);
  for (int i = 0; i < ExpertPageCount; ++i) FPages[i]->SetVisible(i == page);
  FPageIndex = page;
}

void TQRExpertBaseForm::updateNavigation() {
  BackButton->SetVisible(FPageIndex != epReportType);
  NextButton->SetVisible(FPageIndex != epFinish);
  FinishButton->SetEnabled(!NextButton->Visible());
  if (NextButton->Visible()) NextButton->BringToFront();
}

void TQRExpertBaseForm::NextButtonClick(TObject*) {
  if (FPageIndex == epReportType) {
    if (BlankRadioButton->Checked()) {
      SetModalResult(mrOk);
      return;
    }
    const bool labels = LabelsRadioButton->Checked();
    ColumnEdit->SetEnabled(!labels);
    ColumnSpacingEdit->SetEnabled(!labels);
    TStrings* items = AvailableDatasetsListbox->Items();
    if (items->Count() > 0) items->Put(0, labels ? "None" : "(None)");
    UpdateDatasetButtons();
  } else if (FPageIndex == epDataset) {
    TDataSource* chosen = sourceOf(AvailableDatasetsListbox->Items(), AvailableDatasetsListbox->ItemIndex());
    if (chosen != MainDataSource()) setMainDataSource(chosen);
    RefillFieldLists();
  }
  int page = FPageIndex + 1;
  if (page == epDataset && DatasetFixed) {
    RefillFieldLists();
    ++page;
  }
  goTo(SkipExpertPages(page, +1, Choices()));
  updateNavigation();
  arrived(true);
}

void TQRExpertBaseForm::BackButtonClick(TObject*) {
  NextButton->SetEnabled(true);
  int page = SkipExpertPages(FPageIndex - 1, -1, Choices());
  if (page == epDataset && DatasetFixed) page = epReportType;
  goTo(page);
  updateNavigation();
}

void TQRExpertBaseForm::arrived(bool) {
  if (FPageIndex == epLabelSize) PreviewLabel(LabelPreviewImage2);
  if (FPageIndex == epLabelSelect) PreviewLabel(LabelPreviewImage1);
  if (FPageIndex == epFinish) BuildReportFromExpert();
}

void TQRExpertBaseForm::cancelClick() {
  setMainDataSource(nullptr);
  SetModalResult(mrCancel);
}

// ---------------------------------------------------------------- datasets

void TQRExpertBaseForm::UpdateDatasetButtons() { datasetClick(); }

void TQRExpertBaseForm::datasetClick() {
  TDataSource* src = sourceOf(AvailableDatasetsListbox->Items(), AvailableDatasetsListbox->ItemIndex());
  bool ours = src && src->Tag == ExpertDatasetTag && FindDatasetInterface(src->DataSet());
  PropertyButton->SetEnabled(ours);
  DeleteButton->SetEnabled(ours);
  NextButton->SetEnabled(AvailableDatasetsListbox->ItemIndex() > 0 || LabelsRadioButton->Checked());
}

void TQRExpertBaseForm::newDatasetClick() {
  TPoint at = NewDatasetButton->ClientToScreen(TPoint{0, NewDatasetButton->Height()});
  NewDatasetPopupMenu->Popup(at.X, at.Y);
}

void TQRExpertBaseForm::NewDatasetMenuClick(TObject* Sender) {
  auto* item = DynamicAs<TMenuItem>(Sender);
  TqrbaseDatasetInterface* intf = item ? GetDatasetInterface(item->Tag - 1) : nullptr;
  if (!intf) return;
  TComponent* owner = DatasetOwner();
  TDataSet* ds = intf->CreateDataset(owner, Editor());
  TDataSource* src = nullptr;
  // Whatever goes wrong (the editor missing included), nothing half made stays behind.
  auto discard = ScopeFail([&] {
    if (src) src->Free();
    if (ds) ds->Free();
  });
  src = intf->CreateDatasource(ds);
  TComponent* reportOwner = Report() ? Report()->Owner() : owner;
  if (!intf->EditDataset(reportOwner, ds, false, Editor())) {
    src->Free();
    ds->Free();
    return;
  }
  String table;
  intf->GetTableName(ds, table);
  String fallback = DatasetNameFromTable(intf->MenuTitle, "Dataset");
  String base = DatasetNameFromTable(table, fallback);
  auto taken = [&](const String& n) {
    TComponent* a = ds->Owner() ? ds->Owner()->FindComponent(n) : nullptr;
    TComponent* b = reportOwner ? reportOwner->FindComponent(n) : nullptr;
    return (a && a != ds) || (b && b != ds);
  };
  String name = base;
  for (int n = 1; taken(name); ++n) name = base + IntToStr(n);
  ds->SetName(name);
  String srcName;
  for (int n = 1;; ++n) {
    srcName = name + "Datasource" + IntToStr(n);
    TComponent* a = src->Owner() ? src->Owner()->FindComponent(srcName) : nullptr;
    TComponent* b = reportOwner ? reportOwner->FindComponent(srcName) : nullptr;
    if (!a && !b) break;
  }
  src->SetName(srcName);
  src->Tag = ExpertDatasetTag;
  String text;
  GetDatasetDisplayText(ds, text);
  int index = AvailableDatasetsListbox->Items()->AddObject(text, src);
  AvailableDatasetsListbox->SetItemIndex(index);
  UpdateDatasetButtons();
}

void TQRExpertBaseForm::propertyClick() {
  int index = AvailableDatasetsListbox->ItemIndex();
  TDataSource* src = sourceOf(AvailableDatasetsListbox->Items(), index);
  TDataSet* ds = src ? src->DataSet() : nullptr;
  TqrbaseDatasetInterface* intf = FindDatasetInterface(ds);
  if (!intf) return;
  if (intf->EditDataset(Report() ? Report()->Owner() : DatasetOwner(), ds, src->Tag != ExpertDatasetTag, Editor())) {
    String text;
    intf->GetDisplayText(ds, text);
    AvailableDatasetsListbox->Items()->Put(index, text);
  }
}

void TQRExpertBaseForm::deleteClick() {
  int index = AvailableDatasetsListbox->ItemIndex();
  TDataSource* src = sourceOf(AvailableDatasetsListbox->Items(), index);
  if (!src) return;
  // The main data source never outlives the dataset it names.
  if (src == MainDataSource()) setMainDataSource(nullptr);
  TDataSet* ds = src->DataSet();
  AvailableDatasetsListbox->Items()->Delete(index);
  src->Free();
  if (ds) ds->Free();
  AvailableDatasetsListbox->SetItemIndex(0);
  RefillFieldLists();
  UpdateDatasetButtons();
}

// ---------------------------------------------------------------- fields

void TQRExpertBaseForm::RefillFieldLists() {
  TStrings* available = AvailableFieldsListbox->Items();
  TStrings* used = UsedFieldsListbox->Items();
  available->Clear();
  TDataSource* src = MainDataSource();
  if (TDataSet* ds = src ? src->DataSet() : nullptr)
    for (int i = 0; i < ds->FieldCount(); ++i) {
      TField* f = ds->Fields()[i];
      available->Add(f->DisplayLabel().empty() ? f->FieldName() : f->DisplayLabel());
    }
  for (int i = used->Count() - 1; i >= 0; --i) {
    int at = available->IndexOf(used->Get(i));
    if (at >= 0) available->Delete(at);
    else used->Delete(i);
  }
}

void TQRExpertBaseForm::usedDragDrop(TObject* Source, int X, int Y) {
  int at = UsedFieldsListbox->ItemAtPos(TPoint{X, Y}, true);
  if (Source == UsedFieldsListbox) UsedFieldsListbox->MoveSelectionTo(at < 0 ? UsedFieldsListbox->Items()->Count() : at);
  else if (Source == AvailableFieldsListbox) UsedFieldsListbox->TransferSelection(AvailableFieldsListbox, at);
}

void TQRExpertBaseForm::availableDragDrop(TObject* Source, int X, int Y) {
  if (Source != UsedFieldsListbox) return;
  AvailableFieldsListbox->TransferSelection(UsedFieldsListbox, AvailableFieldsListbox->ItemAtPos(TPoint{X, Y}, true));
}

// ---------------------------------------------------------------- labels and paper

bool TQRExpertBaseForm::ParseLabelFormat(const String& Line, LabelFormatRec& Rec, String* Refusal) {
  TDesignQuillReport* r = Report();
  return ::ParseLabelFormat(
      Line, [r](double mm) { return r ? ConvertReportUnits(r, TQRUnit::MM, r->Units(), false, mm) : mm; }, Rec,
      Refusal);
}

void TQRExpertBaseForm::applyPaperChoice() {
  const bool custom = PaperSize->GetText() == QRPaperSizeName(TQRPaperSize::Custom);
  PapersizePanel->SetVisible(custom);
  PaperSize->SetWidth(custom ? 105 : 359);
}

void TQRExpertBaseForm::PaperSizeChange(TObject*) { applyPaperChoice(); }

void TQRExpertBaseForm::WidthEditUpDownClick(TObject* Sender, TUDBtnType Button) {
  auto* arrows = DynamicAs<TComponent>(Sender);
  if (!arrows) return;
  const String& name = arrows->Name();
  auto* edit = DynamicAs<TEdit>(FindComponent(Copy(name, 1, Length(name) - 6)));
  double v;
  if (!edit || !TryStrToFloat(edit->Text(), v)) return;
  v = Button == btNext ? v + 1 : std::max(0.0, v - 1);
  edit->SetText(FloatToStr(v));
}

double TQRExpertBaseForm::lengthField(TEdit* Edit) const { return ReadLenientLength(Edit->Text()); }

void TQRExpertBaseForm::LabelFormatListBoxChange(TObject*) {
  if (LabelFormatComboBox->ItemIndex() <= 0) return;
  int index = LabelFormatListBox->ItemIndex();
  if (index < 0) return;
  // The entry's own line: lines that do not parse have no entry.
  int entry = -1;
  LabelFormatRec rec;
  bool found = false;
  for (int i = 0; i < FFormatLines->Count() && !found; ++i)
    if (ParseLabelFormat(FFormatLines->Get(i), rec) && ++entry == index) found = true;
  if (!found) return;

  TDesignQuillReport* r = Report();
  PaperSize->SetItemIndex(PaperSize->Items()->IndexOf(QRPaperSizeName(rec.PaperSize)));
  applyPaperChoice();
  if (rec.PaperSize == TQRPaperSize::Custom) {
    WidthEdit->SetText(FormatLabelNumber(rec.PaperWidth));
    LengthEdit->SetText(FormatLabelNumber(rec.PaperLength));
  }
  double sheetW, sheetL;
  if (rec.PaperSize == TQRPaperSize::Custom) {
    sheetW = rec.PaperWidth;
    sheetL = rec.PaperLength;
  } else {
    const TQRPaperRow& row = QRPaperRow(rec.PaperSize);
    auto toUnits = [r](double mm) { return r ? ConvertReportUnits(r, TQRUnit::MM, r->Units(), false, mm) : mm; };
    sheetW = toUnits(row.Width);
    sheetL = toUnits(row.Length);
  }
  if (rec.Orientation == 1) std::swap(sheetW, sheetL);
  LabelOrientationRadioGroup->SetItemIndex(rec.Orientation == 1 ? 1 : 0);
  TLabelFormatFields f = LabelFormatFields(rec, sheetW, sheetL);
  TopMargin->SetText(FormatLabelNumber(f.TopMargin));
  LeftMargin->SetText(FormatLabelNumber(f.LeftMargin));
  BottomMargin->SetText(FormatLabelNumber(f.BottomMargin));
  RightMargin->SetText(FormatLabelNumber(f.RightMargin));
  LabelWidthEdit->SetText(FormatLabelNumber(f.LabelWidth));
  LabelHeightEdit->SetText(FormatLabelNumber(f.LabelHeight));
  LabelColumnsEdit->SetText(IntToStr(f.Columns));
  LabelColumnsUpDown->SetPosition(f.Columns);
  LabelRowsEdit->SetText(IntToStr(f.Rows));
  LabelRowsUpDown->SetPosition(f.Rows);
  LabelColumnSpaceEdit->SetText(FormatLabelNumber(f.ColumnSpace));
  LabelRowSpaceEdit->SetText(FormatLabelNumber(f.RowSpace));
  PreviewLabel(LabelPreviewImage1);
}

void TQRExpertBaseForm::PreviewLabel(TImage* Image) {
  TDesignQuillReport* r = Report();
  const bool landscape = LabelOrientationRadioGroup->ItemIndex() == 1;
  auto toPixels = [&](TQRUnit from, double v) {
    return r ? ConvertReportUnits(r, from, TQRUnit::Pixels, landscape, v) : v;
  };
  TLabelPreviewSheet s;
  s.ImageWidth = Image->Width();
  s.ImageHeight = Image->Height();
  TQRPaperSize paper = paperByName(PaperSize->GetText(), TQRPaperSize::A4);
  double w, l;
  if (paper == TQRPaperSize::Custom) {
    w = toPixels(r ? r->Units() : TQRUnit::Pixels, lengthField(WidthEdit));
    l = toPixels(r ? r->Units() : TQRUnit::Pixels, lengthField(LengthEdit));
  } else {
    w = toPixels(TQRUnit::MM, QRPaperRow(paper).Width);
    l = toPixels(TQRUnit::MM, QRPaperRow(paper).Length);
  }
  s.PaperWidth = RoundHalfEven(w);
  s.PaperLength = RoundHalfEven(l);
  if (landscape) std::swap(s.PaperWidth, s.PaperLength);
  auto px = [&](TEdit* e) { return toPixels(r ? r->Units() : TQRUnit::Pixels, lengthField(e)); };
  s.Left = px(LeftMargin);
  s.Top = px(TopMargin);
  s.Right = px(RightMargin);
  s.Bottom = px(BottomMargin);
  s.LabelWidth = px(LabelWidthEdit);
  s.LabelHeight = px(LabelHeightEdit);
  s.ColumnSpace = px(LabelColumnSpaceEdit);
  s.RowSpace = px(LabelRowSpaceEdit);
  s.Columns = LabelColumnsUpDown->Position();
  s.Rows = LabelRowsUpDown->Position();
  TBitmap* bmp = Image->Picture()->Bitmap();
  bmp->SetSize(std::max(1, s.ImageWidth), std::max(1, s.ImageHeight));
  DrawLabelPreview(bmp->Canvas(), s);
  Image->Invalidate();
}

// ---------------------------------------------------------------- building

void TQRExpertBaseForm::BuildReportFromExpert() {
  TDesignQuillReport* r = Report();
  TQuillreportCreator* creator = Creator();
  if (!r || !creator) return;
  TDataSource* src = MainDataSource();
  TDataSet* ds = src ? src->DataSet() : nullptr;
  TQRPage* page = r->Page();
  page->SetOrientation(OrientationRadioGroup->ItemIndex() <= 0 ? poPortrait : poLandscape);
  page->SetColumns(std::max(1, StrToIntDef(ColumnEdit->Text(), 1)));
  page->SetColumnSpace(ReadLenientLength(ColumnSpacingEdit->Text()));

  TStrings* fields = UsedFieldsListbox->Items();
  const String title = ReportTitleEdit->Text();
  const bool h = HLineCheckBox->Checked(), v = VLineCheckBox->Checked(), box = BoxCheckBox->Checked();
  TFont* dataFont = FontDialog2->Font();
  TFont* headerFont = FontDialog1->Font();
  if (ListRadioButton->Checked()) {
    creator->CreateListReport(ds, fields, title, PageheaderCheckBox->Checked(), TitleCheckBox->Checked(),
                              PagefooterCheckBox->Checked(), SummaryCheckBox->Checked(), h, v, box, dataFont,
                              headerFont);
  } else if (SingleFormRadioButton->Checked()) {
    creator->CreateSingleFormReport(ds, fields, title, h, v, box, dataFont, headerFont);
  } else if (LabelsRadioButton->Checked()) {
    TQRPaperSize paper = paperByName(PaperSize->GetText(), TQRPaperSize::A4);
    const bool custom = paper == TQRPaperSize::Custom;
    // Every length is read leniently, the column space too: an emptied field counts as 0.
    creator->CreateLabelReport(
        ds, fields, title, h, v, box, dataFont, headerFont, lengthField(LabelWidthEdit), lengthField(LabelHeightEdit),
        LabelColumnsUpDown->Position(), lengthField(LabelColumnSpaceEdit), LabelRowsUpDown->Position(),
        lengthField(LabelRowSpaceEdit), lengthField(LeftMargin), lengthField(TopMargin), lengthField(RightMargin),
        lengthField(BottomMargin), paper, custom ? lengthField(WidthEdit) : 0, custom ? lengthField(LengthEdit) : 0,
        LabelOrientationRadioGroup->ItemIndex() == 1 ? poLandscape : poPortrait);
  } else {
    creator->CreateFormReport(ds, fields, title, PageheaderCheckBox->Checked(), TitleCheckBox->Checked(),
                              PagefooterCheckBox->Checked(), SummaryCheckBox->Checked(), h, v, box, dataFont,
                              headerFont, FormRadioButton->Checked(), -1);
  }
}

void TQRExpertBaseForm::previewClick() {
  if (TDesignQuillReport* r = Report()) r->DesignPreviewModal();
}

// ---------------------------------------------------------------- the designer's expert

void TQRDesignReportExpert::LoadLabelFormatList() {
  if (Folder.empty()) Folder = DesignerProgramFolder();
  if (!Folder.empty() && Folder.back() != '/' && Folder.back() != '\\') Folder += '/';
  TStrings* items = LabelFormatComboBox->Items();
  const String custom = items->Count() > 0 ? items->Get(0) : String("Custom");
  items->Clear();
  FCollectionFiles.clear();
  items->Add(custom);
  for (const TLabelFormatCollection& c : ListLabelFormatFiles(Folder)) {
    items->Add(c.Title);
    FCollectionFiles.push_back(c.FileName);
  }
  LabelFormatComboBox->SetItemIndex(0);
}

void TQRDesignReportExpert::LoadLabelFormatFile() {
  LabelFormatListBox->Items()->Clear();
  FormatLines()->Clear();
  int index = LabelFormatComboBox->ItemIndex();
  if (index <= 0 || index > int(FCollectionFiles.size())) return;
  // The file name travels beside the entry, so no title can make it wrong.
  ReadLabelFormatLines(Folder + FCollectionFiles[index - 1], FormatLines());
  String refused;
  for (int i = 0; i < FormatLines()->Count(); ++i) {
    LabelFormatRec rec;
    String why;
    if (ParseLabelFormat(FormatLines()->Get(i), rec, &why)) LabelFormatListBox->Items()->Add(LabelFormatEntry(rec));
    else if (!why.empty()) refused += "\n" + why;
  }
  // Lines that do not parse stay silent; values a page cannot show are said, once per file.
  if (!refused.empty())
    MessageDlg("Label formats of " + FCollectionFiles[index - 1] + " left out:" + refused, mtWarning, {mbOK}, 0);
}

void TQRDesignReportExpert::CollectDataSources(TList* List) {
  TList all;
  GetReportDataSources(Report() ? static_cast<TComponent*>(Report()->Owner()) : nullptr, &all);
  for (int i = 0; i < all.Count(); ++i) {
    auto* src = static_cast<TDataSource*>(all[i]);
    if (src && src->DataSet() && !StartsText("__", src->Name())) List->Add(src);
  }
}

// ---------------------------------------------------------------- the new-report command

namespace {

// The report dialog component whose designer window this is, if one opened it.
TReportPrinterDialog* openingDialog(TComponent* Window) {
  if (!Window) return nullptr;
  auto search = [Window](TComponent* owner) -> TReportPrinterDialog* {
    for (int i = 0; owner && i < owner->ComponentCount(); ++i)
      if (auto* d = DynamicAs<TReportPrinterDialog>(owner->Components(i)); d && d->CurrentForm() == Window) return d;
    return nullptr;
  };
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TReportPrinterDialog* d = search(Screen->Forms(i))) return d;
  for (int i = 0; i < Screen->DataModuleCount(); ++i)
    if (TReportPrinterDialog* d = search(Screen->DataModules(i))) return d;
  return search(Application);
}

TDataSource* prepareDefaultDataset(TQRepDesigner* Designer, TRuntimeDatamodule* Module, TDataSet* DataSet) {
  if (DataSet->Name().empty()) {
    String base, name;
    if (!FindRuntimeMessage(Designer->RuntimeMessages(), "DefaultTableName", base)) base = "Table";
    MakeUniqueComponentName(Module, base, false, name);
    DataSet->SetName(name);
  }
  TDataSource* src = FindDatasource(DataSet);
  if (!src) {
    src = new TDataSource(Module);
    String name;
    MakeUniqueComponentName(Module, "DataSource", false, name);
    src->SetName(name);
    src->SetDataSet(DataSet);
  }
  TComponent* owner = DataSet->Owner();
  auto* module = DynamicAs<TDataModule>(owner);
  if (module && module != Module) {
    if (owner != Designer->DatabaseOwner) Designer->UseDatamodules = true;
  } else if (owner && owner != Module && owner != Designer->DatabaseOwner && owner != Designer->Owner()) {
    Designer->DatabaseOwner = owner;
  }
  // A closed dataset learns its columns first, so its fields can be offered.
  if (DataSet->FieldDefs().Count() == 0) {
    try {
      DataSet->UpdateFieldDefs();
    } catch (const EDatabaseError&) {
    }
  }
  CreateDatasetFields(DataSet, Designer->FieldDisplayLabels());
  return src;
}

}  // namespace

bool RunReportExpertFor(TQRepDesigner* Designer, bool ConfirmUnsaved) {
  if (!Designer) return false;
  // The window activated again while its expert is up (the expert closing hands the activation
  // back) asks for the command again: the running expert already answers it.
  if (Designer->ExpertRunning) return true;
  if (ConfirmUnsaved && !Designer->ConfirmLeaveReport()) return false;
  Designer->ExpertRunning = true;
  auto done = ScopeExit([live = TWeakRef<TQRepDesigner>(Designer)] {
    if (TQRepDesigner* d = live.Get()) d->ExpertRunning = false;
  });
  Screen->SetCursor(crHourGlass);
  auto cursorBack = ScopeExit([] { Screen->SetCursor(crDefault); });

  TDesignQuillReport* report = Designer->QReport();
  if (report) report->ReportTitle.clear();
  Designer->ClearSelection();
  Designer->Clear();
  Designer->SetModified(false);
  TRuntimeDatamodule* module = Designer->GetDatamodule(0);

  auto* window = DynamicAs<TForm>(Designer->Owner());
  bool showExpert = true;
  TDataSet* dataset = nullptr;
  if (Designer->OnNewReport.Assigned()) Designer->OnNewReport(window, Designer, showExpert, dataset);
  if (!showExpert) return true;
  TDataSource* datasetSource = dataset ? prepareDefaultDataset(Designer, module, dataset) : nullptr;

  auto* expert = new TQRDesignReportExpert(Designer->Owner());
  auto freeExpert = ScopeExit([expert] { expert->Free(); });
  expert->AfterConstruction();
  ApplyLanguageFile(expert, "QRExpertBaseForm");
  expert->DatasetDisplayNames()->Assign(Designer->DatasetDisplayLabels());
  auto* creator = new TQRDReportCreator(expert);
  expert->SetupExpert(report, creator);
  expert->SetDatasetOwner(module);
  expert->SetEditor(Designer);
  TReportPrinterDialog* dialog = openingDialog(window);
  if (auto* designerDialog = DynamicAs<TReportDesignerDialog>(dialog))
    expert->AllowNewDataset = designerDialog->UserSettings.Contains(AllowDatasetEdit);
  else
    expert->AllowNewDataset = !dialog;
  expert->NewDatasetButton->SetEnabled(expert->AllowNewDataset && DatasetInterfaceCount() > 0);
  creator->SetReport(report);
  creator->SetDesigner(Designer);
  if (dataset) {
    expert->SelectDataSource(datasetSource);
    expert->DatasetFixed = true;
  }
  Screen->SetCursor(crDefault);
  // What the expert builds is one step: undo gives back the report it started from. Cancelled,
  // the last layout it built stays, one undo away, but unmarked: the user made nothing to save.
  const int64_t before = Designer->ReportElementCount();
  bool confirmed = false;
  Designer->Edit([&] {
    confirmed = expert->ShowModal() == mrOk;
    return confirmed || Designer->ReportElementCount() != before;
  });
  if (!confirmed) Designer->SetModified(false);
  freeExpert.Dismiss();
  expert->Free();
  Designer->UpdateDatafieldList();
  return true;
}

// The designer window's New and first activation run the expert; the window asks about unsaved
// work before it calls, so the expert does not ask again.
void PlugExpert() {
  DesignerDialogs().ReportExpert = [](TQRepDesigner* Designer) { return RunReportExpertFor(Designer, false); };
}
