#include "report/dialogs/dbtextdialog.h"

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexprbuilder.h"

QM_DEFINE_CLASS(TDBTextPropertyForm) {
  d.Field("Panel1", &TDBTextPropertyForm::Panel1);
  d.Field("DatasetCombobox", &TDBTextPropertyForm::DatasetCombobox);
  d.Field("DataFieldComboBox", &TDBTextPropertyForm::DataFieldComboBox);
  d.Field("Panel2", &TDBTextPropertyForm::Panel2);
  d.Field("SuppressCheckBox", &TDBTextPropertyForm::SuppressCheckBox);
  d.Field("ReprintCheckBox", &TDBTextPropertyForm::ReprintCheckBox);
  d.Field("NewGroupCheckBox", &TDBTextPropertyForm::NewGroupCheckBox);
  d.Field("ZeroCheckBox", &TDBTextPropertyForm::ZeroCheckBox);
  d.Field("Button2", &TDBTextPropertyForm::Button2);
  d.Field("Button1", &TDBTextPropertyForm::Button1);
  d.Field("AlignmentComboBox", &TDBTextPropertyForm::AlignmentComboBox);
  d.Field("FormatEdit", &TDBTextPropertyForm::FormatEdit);
  d.Field("WordWrapCheckBox", &TDBTextPropertyForm::WordWrapCheckBox);
  d.Field("TransparentCheckBox", &TDBTextPropertyForm::TransparentCheckBox);
  d.Field("AutoSizeCheckbox", &TDBTextPropertyForm::AutoSizeCheckbox);
  d.Field("AutoStretchCheckBox", &TDBTextPropertyForm::AutoStretchCheckBox);
  d.Field("Button5", &TDBTextPropertyForm::Button5);
  d.Field("OKButtonPanel", &TDBTextPropertyForm::OKButtonPanel);
}

QM_DEFINE_CLASS(TDBTextMapForm) {
  d.Field("StringGrid1", &TDBTextMapForm::StringGrid1);
  d.Field("ExprButton", &TDBTextMapForm::ExprButton);
  d.Field("OKButton", &TDBTextMapForm::OKButton);
  d.Field("CancelButton", &TDBTextMapForm::CancelButton);
  d.Field("DisplayedValueLabel", &TDBTextMapForm::DisplayedValueLabel);
  d.Field("StoredvalueLabel", &TDBTextMapForm::StoredvalueLabel);
}

void SplitMapLine(const String& Line, String& Displayed, String& Stored) {
  const size_t tab = Line.find('\t');
  if (tab == String::npos) {
    Displayed.clear();
    Stored = Line;
    return;
  }
  Displayed = Line.substr(0, tab);
  Stored = Line.substr(tab + 1);
}

namespace {

TPanel* addPanel(TElementPropertyForm* form, TWinControl* parent, const char* name, int l, int t, int w, int h) {
  auto* panel = new TPanel(form);
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetBounds(l, t, w, h);
  panel->SetCaption("");
  panel->SetBevelOuter(bvNone);
  return panel;
}

// The boxes of the writes by name, with the property each one sets.
struct BoxProperty {
  TCheckBox* TDBTextPropertyForm::*Box;
  const char* Property;
};
const BoxProperty firstBoxes[] = {{&TDBTextPropertyForm::SuppressCheckBox, "SuppressRepeatedValues"},
                                  {&TDBTextPropertyForm::ReprintCheckBox, "ReprintOnNewPage"},
                                  {&TDBTextPropertyForm::NewGroupCheckBox, "ReprintOnNewGroup"},
                                  {&TDBTextPropertyForm::ZeroCheckBox, "BlankIfZero"},
                                  {&TDBTextPropertyForm::WordWrapCheckBox, "WordWrap"}};
const BoxProperty sizeBoxes[] = {{&TDBTextPropertyForm::AutoStretchCheckBox, "AutoStretch"},
                                 {&TDBTextPropertyForm::AutoSizeCheckbox, "AutoSize"},
                                 {&TDBTextPropertyForm::TransparentCheckBox, "Transparent"}};

}  // namespace

// ---------------------------------------------------------------- data-field dialog

TDBTextPropertyForm::TDBTextPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "DBTextPropertyForm", "Datafield", 90028, 449, 321),
      FDataSources(std::make_unique<TList>()) {
  Panel1 = addPanel(this, this, "Panel1", 0, 0, 449, 41);
  DatasetCombobox = Add<TComboBox>(Panel1, "DatasetCombobox", 8, 12, 209, 21);
  DatasetCombobox->SetStyle(csDropDownList);
  DatasetCombobox->OnChange = [this](TObject* s) { DatasetComboboxChange(s); };
  DataFieldComboBox = Add<TComboBox>(Panel1, "DataFieldComboBox", 224, 12, 217, 21);
  DataFieldComboBox->SetStyle(csDropDownList);
  DataFieldComboBox->OnChange = [this](TObject* s) { DataFieldComboBoxChange(s); };

  Panel2 = addPanel(this, this, "Panel2", 0, 41, 449, 239);
  SuppressCheckBox = Add<TCheckBox>(Panel2, "SuppressCheckBox", 8, 6, 433, 17);
  SuppressCheckBox->SetCaption("Suppress printing of repeated values");
  SuppressCheckBox->OnClick = [this](TObject* s) { SuppressCheckBoxClick(s); };
  ReprintCheckBox = Add<TCheckBox>(Panel2, "ReprintCheckBox", 24, 26, 417, 17);
  ReprintCheckBox->SetCaption("Reprint suppressed data field on new page");
  NewGroupCheckBox = Add<TCheckBox>(Panel2, "NewGroupCheckBox", 24, 46, 417, 17);
  NewGroupCheckBox->SetCaption("Reprint suppressed data field on start of new group");
  ZeroCheckBox = Add<TCheckBox>(Panel2, "ZeroCheckBox", 8, 66, 433, 17);
  ZeroCheckBox->SetCaption("Suppress printing if value of data field is 0");

  Button2 = Add<TButton>(Panel2, "Button2", 8, 92, 75, 25);
  Button2->SetCaption("&Font...");
  Button2->OnClick = [this](TObject* s) { FontButtonClick(s); };
  Button1 = Add<TButton>(Panel2, "Button1", 88, 92, 75, 25);
  Button1->SetCaption("&Color...");
  Button1->OnClick = [this](TObject* s) { ColorButtonClick(s); };
  AddLabel(Panel2, "Label1", "&Alignment", 176, 98);
  AlignmentComboBox = Add<TComboBox>(Panel2, "AlignmentComboBox", 256, 94, 113, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
  for (const char* item : {"Left", "Right", "Centered"}) AlignmentComboBox->Items()->Add(item);

  AddLabel(Panel2, "Label2", "Display Format", 8, 130);
  FormatEdit = Add<TEdit>(Panel2, "FormatEdit", 128, 126, 241, 21);

  WordWrapCheckBox = Add<TCheckBox>(Panel2, "WordWrapCheckBox", 8, 158, 200, 17);
  WordWrapCheckBox->SetCaption("Automatic word-wrap");
  TransparentCheckBox = Add<TCheckBox>(Panel2, "TransparentCheckBox", 224, 158, 200, 17);
  TransparentCheckBox->SetCaption("Transparent");
  AutoSizeCheckbox = Add<TCheckBox>(Panel2, "AutoSizeCheckbox", 8, 178, 200, 17);
  AutoSizeCheckbox->SetCaption("Autosize width");
  AutoStretchCheckBox = Add<TCheckBox>(Panel2, "AutoStretchCheckBox", 224, 178, 200, 17);
  AutoStretchCheckBox->SetCaption("Autostretch height");
  Button5 = Add<TButton>(Panel2, "Button5", 8, 206, 161, 25);
  Button5->SetCaption("Map field values ...");
  Button5->OnClick = [this](TObject* s) { MapButtonClick(s); };

  OKButtonPanel = addPanel(this, this, "OKButtonPanel", 0, 280, 449, 41);
  OKButton->SetParent(OKButtonPanel);
  OKButton->SetBounds(279, 8, 75, 25);
  CancelButton->SetParent(OKButtonPanel);
  CancelButton->SetBounds(362, 8, 75, 25);
}

TDBTextPropertyForm::~TDBTextPropertyForm() = default;

void TDBTextPropertyForm::Fill(TQRepDesigner* D, TQRDesignDBText* E) {
  Designer = D;
  Element = E;
  GetReportDataSources(Owner(), FDataSources.get());
  if (FDataSources->Count() > 1) {
    FillDataSetCombo(Designer, DatasetCombobox, FDataSources.get(), Element->DataSet());
  } else {
    // A new data field of a report with one dataset can only print that one.
    if (!Element->DataSet() && (!Designer || Designer->GetSelectionCount() <= 1) && FDataSources->Count() == 1) {
      if (TDataSet* only = static_cast<TDataSource*>(FDataSources->Get(0))->DataSet())
        KeptElementWrite(Designer, Element, [dataset = TFoundAgain<TDataSet>(only)](TControl* c) {
          if (auto* e = DynamicAs<TQRDesignDBText>(c)) e->SetDataSet(dataset.Get());
        });
    }
    DatasetCombobox->SetVisible(false);
    DataFieldComboBox->SetBounds(DatasetCombobox->Left(), DataFieldComboBox->Top(), 433, DataFieldComboBox->Height());
  }
  TDataSet* ds = Element->DataSet();
  const String title = RuntimeText(Designer, "Datafield");
  SetCaption(ds ? title + " " + ds->Name() : title);
  TField* field = nullptr;
  if (ds) {
    field = ds->FindField(Element->DataField());
    FillFieldCombo(Designer, DataFieldComboBox, ds, Element->DataField());
  }
  if (ElementFlag(Designer, Element, "BlockChange")) {
    DataFieldComboBox->SetEnabled(false);
    DatasetCombobox->SetEnabled(false);
  }
  AutoStretchCheckBox->SetChecked(Element->AutoStretch());
  AutoStretchCheckBox->SetEnabled(Element->Parent() && Element->Parent()->Is<TQRCustomBand>());
  AutoSizeCheckbox->SetChecked(Element->AutoSize());
  WordWrapCheckBox->SetChecked(Element->WordWrap());
  FormatEdit->SetText(Element->Mask());
  FormatEdit->SetEnabled(!DynamicAs<TStringField>(field));
  TransparentCheckBox->SetChecked(Element->Transparent());
  FillAlignmentCombo(AlignmentComboBox, Element->Alignment());
  WorkingFont()->Assign(Element->Font());
  WorkingColor = Element->Color();
  SuppressCheckBox->SetChecked(Element->SuppressRepeatedValues);
  ReprintCheckBox->SetChecked(Element->SuppressRepeatedValues && Element->ReprintOnNewPage);
  NewGroupCheckBox->SetChecked(Element->SuppressRepeatedValues && Element->ReprintOnNewGroup);
  SuppressCheckBoxClick(SuppressCheckBox);
  ZeroCheckBox->SetChecked(Element->BlankIfZero);
}

void TDBTextPropertyForm::FillSelection(TQRepDesigner* D) {
  Designer = D;
  Element = nullptr;
  SetCaption("");
  WorkingColor = NoColor;
  Button2->SetEnabled(false);
  Button5->SetEnabled(false);
  const int cut = Panel1->Height();
  Panel1->SetVisible(false);
  Panel2->SetTop(Panel2->Top() - cut);
  OKButtonPanel->SetTop(OKButtonPanel->Top() - cut);
  SetClientHeight(ClientHeight() - cut);
  for (TComboBox* list : {DatasetCombobox, DataFieldComboBox}) {
    list->SetEnabled(false);
    list->SetColor(clBtnFace);
  }
  FormatEdit->SetText("");
  for (TCheckBox* box : {AutoStretchCheckBox, AutoSizeCheckbox, WordWrapCheckBox, TransparentCheckBox,
                         SuppressCheckBox, ReprintCheckBox, NewGroupCheckBox, ZeroCheckBox}) {
    box->AllowGrayed = true;
    box->SetState(cbGrayed);
  }
  AlignmentComboBox->SetItemIndex(-1);
}

void TDBTextPropertyForm::ApplyCommon(TControl* Target) {
  for (const BoxProperty& b : firstBoxes)
    if ((this->*b.Box)->State() != cbGrayed) SetBoolProperty(Target, b.Property, (this->*b.Box)->Checked());
  if (!FormatEdit->Text().empty()) SetStringProperty(Target, "Mask", FormatEdit->Text());
  for (const BoxProperty& b : sizeBoxes)
    if ((this->*b.Box)->State() != cbGrayed) SetBoolProperty(Target, b.Property, (this->*b.Box)->Checked());
  TAlignment alignment;
  if (ReadAlignment(AlignmentComboBox, alignment)) SetOrdProperty(Target, "Alignment", int(alignment));
  if (WorkingColor != NoColor) SetOrdProperty(Target, "Color", WorkingColor);
  Target->Invalidate();
}

void TDBTextPropertyForm::Apply() {
  if (!Element) {
    if (!Designer) return;
    for (TControl* c : Designer->GetSelectionList())
      if (!ElementFlag(Designer, c, "BlockEdit")) ApplyCommon(c);
    return;
  }
  if (FDataSources->Count() > 1)
    if (TDataSet* ds = SelectedDataSet(DatasetCombobox, FDataSources.get())) Element->SetDataSet(ds);
  if (TDataSet* ds = Element->DataSet(); ds && DataFieldComboBox->ItemIndex() >= 0) {
    const String label = DataFieldComboBox->Text();
    String name;
    DisplayLabelToFieldName(ds, label, name);
    Element->SetDataField(name);
    Element->SetText(label);
  }
  Element->SetMask(FormatEdit->Text());
  ApplyWorkingFont(Element);
  Element->SetColor(WorkingColor);
  ApplyCommon(Element);
}

void TDBTextPropertyForm::DatasetComboboxChange(TObject*) {
  RefillFieldCombo(Designer, this, DataFieldComboBox, SelectedDataSet(DatasetCombobox, FDataSources.get()));
  DataFieldComboBoxChange(DataFieldComboBox);
}

void TDBTextPropertyForm::DataFieldComboBoxChange(TObject*) {
  if (!Element) return;
  TDataSet* ds = FDataSources->Count() > 1 ? SelectedDataSet(DatasetCombobox, FDataSources.get()) : Element->DataSet();
  if (!ds || DataFieldComboBox->ItemIndex() < 0) return;
  String name;
  DisplayLabelToFieldName(ds, DataFieldComboBox->Text(), name);
  FormatEdit->SetEnabled(!DynamicAs<TStringField>(ds->FindField(name)));
}

void TDBTextPropertyForm::SuppressCheckBoxClick(TObject*) {
  const bool on = SuppressCheckBox->Checked();
  ReprintCheckBox->SetEnabled(on);
  NewGroupCheckBox->SetEnabled(on);
}

void TDBTextPropertyForm::MapButtonClick(TObject*) {
  if (!Element) return;
  auto* map = new TDBTextMapForm(this);
  auto freeMap = ScopeExit([&] { map->Free(); });
  TranslateForm(map, map->Name());
  map->Designer = Designer;
  map->SetMapList(Element->MapList());
  if (map->ShowModal() != mrOk) return;
  // The list is the element's at once, whatever this dialog's own OK or Cancel does later.
  auto lines = std::make_shared<TStringList>();
  map->GetMapList(lines.get());
  KeptElementWrite(Designer, Element,
                   [lines](TControl* c) {
                     if (auto* e = DynamicAs<TQRDesignDBText>(c)) e->SetMapList(lines.get());
                   });
}

// ---------------------------------------------------------------- value-mapping window

TDBTextMapForm::TDBTextMapForm(TComponent* owner) : TForm(owner) {
  SetName("DBTextMapForm");
  SetCaption("Map displayed value to stored value");
  SetBorderStyle(bsSizeable);
  Position = poScreenCenter;
  SetClientWidth(370);
  SetClientHeight(246);
  auto add = [this](auto* c, const char* name, int l, int t, int w, int h) {
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(l, t, w, h);
    return c;
  };
  DisplayedValueLabel = add(new TLabel(this), "DisplayedValueLabel", 8, 0, 90, 13);
  DisplayedValueLabel->SetCaption("Displayed value");
  DisplayedValueLabel->SetVisible(false);
  StoredvalueLabel = add(new TLabel(this), "StoredvalueLabel", 100, 0, 90, 13);
  StoredvalueLabel->SetCaption("Stored value");
  StoredvalueLabel->SetVisible(false);

  StringGrid1 = add(new TStringGrid(this), "StringGrid1", 8, 8, 328, 192);
  StringGrid1->SetColCount(2);
  StringGrid1->SetRowCount(2);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetColWidths(0, 200);
  StringGrid1->SetColWidths(1, 115);
  StringGrid1->SetOptions(StringGrid1->Options() + goEditing + goTabs + goAlwaysShowEditor);
  // Editing starts at the first displayed value.
  StringGrid1->SetCol(0);
  StringGrid1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { StringGrid1KeyDown(s, k, sh); };
  StringGrid1->OnClick = [this](TObject* s) { StringGrid1Click(s); };
  ExprButton = add(new TButton(this), "ExprButton", 340, 10, 23, 24);
  ExprButton->SetCaption("...");
  ExprButton->OnClick = [this](TObject* s) { ExprButtonClick(s); };

  OKButton = add(new TButton(this), "OKButton", 200, 212, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->ModalResult = mrOk;
  OKButton->SetDefault(true);
  CancelButton = add(new TButton(this), "CancelButton", 284, 212, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->ModalResult = mrCancel;
  CancelButton->Cancel = true;

  StringGrid1->SetCells(0, 0, DisplayedValueLabel->Caption());
  StringGrid1->SetCells(1, 0, StoredvalueLabel->Caption());
}

void TDBTextMapForm::SetMapList(const TStrings* MapList) {
  // The headers follow the labels, which the language file may have translated meanwhile.
  StringGrid1->SetCells(0, 0, DisplayedValueLabel->Caption());
  StringGrid1->SetCells(1, 0, StoredvalueLabel->Caption());
  StringGrid1->SetRowCount(std::max(2, MapList->Count() + 1));
  for (int i = 0; i < MapList->Count(); ++i) {
    String displayed, stored;
    SplitMapLine((*MapList)[i], displayed, stored);
    StringGrid1->SetCells(0, i + 1, displayed);
    StringGrid1->SetCells(1, i + 1, stored);
  }
  StringGrid1Click(StringGrid1);
}

void TDBTextMapForm::GetMapList(TStrings* MapList) const {
  MapList->Clear();
  for (int r = 1; r < StringGrid1->RowCount(); ++r)
    if (!rowEmpty(r)) MapList->Add(StringGrid1->Cells(0, r) + "\t" + StringGrid1->Cells(1, r));
}

bool TDBTextMapForm::rowEmpty(int Row) const {
  return StringGrid1->Cells(0, Row).empty() && StringGrid1->Cells(1, Row).empty();
}

void TDBTextMapForm::StringGrid1KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key != VK_UP && Key != VK_DOWN) return;
  TStringGrid* g = StringGrid1;
  const int row = g->Row();
  const int last = g->RowCount() - 1;
  if (Key == VK_DOWN && row == last) {
    if (rowEmpty(last)) return;
    g->SetRowCount(last + 2);
    g->SetRow(last + 1);
    Key = 0;
    return;
  }
  if (!rowEmpty(row)) return;
  const bool editing = g->EditorMode();
  g->HideEditor();
  for (int r = row; r < last; ++r)
    for (int c = 0; c < 2; ++c) g->SetCells(c, r, g->Cells(c, r + 1));
  if (g->RowCount() > 2) {
    if (Key == VK_UP) g->SetRow(row - 1);
    g->SetCells(0, last, "");
    g->SetCells(1, last, "");
    g->SetRowCount(last);
  }
  if (editing) g->ShowEditor();
  Key = 0;
}

void TDBTextMapForm::StringGrid1Click(TObject*) {
  const TRect cell = StringGrid1->CellRect(0, StringGrid1->Row());
  ExprButton->SetTop(cell.Top + StringGrid1->Top() + 2);
}

void TDBTextMapForm::ExprButtonClick(TObject*) {
  const int row = StringGrid1->Row();
  String text = StringGrid1->Cells(0, row);
  if (text.starts_with("%%")) text.erase(0, 2);
  if (text.ends_with("%%")) text.erase(text.size() - 2);
  if (!ExecuteExpressionBuilder("", text, Designer, nullptr, nullptr)) return;
  StringGrid1->SetCells(0, row, "%%" + text + "%%");
  // The editor shows the cell it stands on; it follows the new text.
  if (StringGrid1->EditorMode() && StringGrid1->Col() == 0) {
    StringGrid1->HideEditor();
    StringGrid1->ShowEditor();
  }
}

// ---------------------------------------------------------------- entry

bool EditDBTextProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* dbtext = DynamicAs<TQRDesignDBText>(Element);
  if (Element && !dbtext) return false;
  auto* form = new TDBTextPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form,
      [&] {
        if (dbtext) form->Fill(Designer, dbtext);
        else form->FillSelection(Designer);
      },
      [&] { form->Apply(); });
}

void PlugDbTextDialog() {
  DesignerDialogs().DBText = EditDBTextProperties;
}
