#include "report/dialogs/dbrichtextdialog.h"

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"

QM_DEFINE_CLASS(TDBRichtextPropertyForm) {
  d.Field("GroupBox1", &TDBRichtextPropertyForm::GroupBox1);
  d.Field("DatasetCombobox", &TDBRichtextPropertyForm::DatasetCombobox);
  d.Field("DataFieldComboBox", &TDBRichtextPropertyForm::DataFieldComboBox);
  d.Field("AlignmentComboBox", &TDBRichtextPropertyForm::AlignmentComboBox);
  d.Field("AutoStretchCheckBox", &TDBRichtextPropertyForm::AutoStretchCheckBox);
}

TDBRichtextPropertyForm::TDBRichtextPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "DBRichtextPropertyForm", "Richtext data field", 90038, 483, 173),
      FDataSources(std::make_unique<TList>()) {
  GroupBox1 = Add<TGroupBox>(this, "GroupBox1", 8, 4, 467, 125);
  DatasetCombobox = Add<TComboBox>(GroupBox1, "DatasetCombobox", 16, 20, 209, 21);
  DatasetCombobox->SetStyle(csDropDownList);
  DatasetCombobox->OnChange = [this](TObject* s) { DatasetComboboxChange(s); };
  DataFieldComboBox = Add<TComboBox>(GroupBox1, "DataFieldComboBox", 232, 20, 217, 21);
  DataFieldComboBox->SetStyle(csDropDownList);
  DataFieldComboBox->SetSorted(true);
  AddLabel(GroupBox1, "Label1", "&Alignment:", 16, 56);
  AlignmentComboBox = Add<TComboBox>(GroupBox1, "AlignmentComboBox", 96, 52, 129, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
  FontButton = Add<TButton>(GroupBox1, "Button1", 232, 50, 105, 25);
  FontButton->SetCaption("&Font...");
  FontButton->OnClick = [this](TObject* s) { FontButtonClick(s); };
  ColorButton = Add<TButton>(GroupBox1, "Button2", 344, 50, 105, 25);
  ColorButton->SetCaption("Color...");
  ColorButton->OnClick = [this](TObject* s) { ColorButtonClick(s); };
  AutoStretchCheckBox = Add<TCheckBox>(GroupBox1, "AutoStretchCheckBox", 16, 92, 200, 17);
  AutoStretchCheckBox->SetCaption("Autostretch height");
}

TDBRichtextPropertyForm::~TDBRichtextPropertyForm() = default;

TDataSet* TDBRichtextPropertyForm::selectedDataSet() const {
  const int i = DatasetCombobox->ItemIndex();
  if (i < 0 || i >= FDataSources->Count()) return nullptr;
  auto* source = static_cast<TDataSource*>(FDataSources->Get(i));
  return source ? source->DataSet() : nullptr;
}

void TDBRichtextPropertyForm::DatasetComboboxChange(TObject*) {
  RefillFieldCombo(Designer, this, DataFieldComboBox, selectedDataSet());
}

void TDBRichtextPropertyForm::Fill(TQRepDesigner* D, TQRDesignDBRichtext* Element) {
  Designer = D;
  TDataSet* dataSet = Element->DataSet();
  // An element without a dataset gets the list even with one source, so it can take one.
  if (FDataSources->Count() < 2 && dataSet) {
    DatasetCombobox->SetVisible(false);
    DataFieldComboBox->SetBounds(DatasetCombobox->Left(), DataFieldComboBox->Top(), 433, DataFieldComboBox->Height());
  } else {
    for (int i = 0; i < FDataSources->Count(); ++i) {
      TDataSet* ds = static_cast<TDataSource*>(FDataSources->Get(i))->DataSet();
      const String name = ds ? ds->Name() : String();
      const String shown = Designer ? Designer->DatasetDisplayLabels()->Values(name) : String();
      DatasetCombobox->Items()->Add(shown.empty() ? name : shown);
      if (ds && ds == dataSet) DatasetCombobox->SetItemIndex(i);
    }
  }
  const TStrings* messages = Designer ? Designer->RuntimeMessages() : nullptr;
  SetCaption("Richtext " + GetRuntimeMessage(messages, "Datafield") + " " + (dataSet ? dataSet->Name() : String()));
  if (dataSet) FillFieldCombo(Designer, DataFieldComboBox, dataSet, Element->DataField());
  DataFieldComboBox->SetEnabled(!ElementFlag(Designer, Element, "BlockChange"));
  FillAlignmentCombo(AlignmentComboBox, Element->RichAlignment());
  WorkingFont()->Assign(Element->RichFont());
  WorkingColor = Element->RichColor();
  AutoStretchCheckBox->SetChecked(Element->AutoStretch());
}

void TDBRichtextPropertyForm::Apply(TQRDesignDBRichtext* Element) {
  if (DatasetCombobox->Visible())
    if (TDataSet* ds = selectedDataSet()) Element->SetDataSet(ds);
  Element->SetAutoStretch(AutoStretchCheckBox->Checked());
  if (TDataSet* ds = Element->DataSet()) {
    const String label = DataFieldComboBox->Text();
    // In field order, so of two fields with one label the later one is taken.
    for (int i = 0; i < ds->Fields().Count(); ++i)
      if (TField* f = ds->Fields()[i]; !label.empty() && f->DisplayLabel() == label) Element->SetDataField(f->FieldName());
  }
  TAlignment alignment;
  if (ReadAlignment(AlignmentComboBox, alignment)) Element->SetAlignment(alignment);
  Element->SetRichFont(WorkingFont());
  Element->SetRichColor(WorkingColor);
  Element->Invalidate();
}

bool EditDBRichtextProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* rich = DynamicAs<TQRDesignDBRichtext>(Element);
  if (!rich) return false;
  auto* form = new TDBRichtextPropertyForm(Owner);
  GetReportDataSources(Owner, form->DataSources());
  if (!rich->DataSet() && form->DataSources()->Count() == 0) {
    form->Free();
    return false;
  }
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, rich); },
      [&] { form->Apply(rich); });
}

void PlugDbRichtextDialog() {
  DesignerDialogs().DBRichtext = EditDBRichtextProperties;
}
