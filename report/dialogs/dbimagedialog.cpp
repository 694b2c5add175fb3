#include "report/dialogs/dbimagedialog.h"

#include "platform/data/datasource.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"

QM_DEFINE_CLASS(TDBImagePropertyForm) {
  d.Field("DatasetCombobox", &TDBImagePropertyForm::DatasetCombobox);
  d.Field("DataFieldComboBox", &TDBImagePropertyForm::DataFieldComboBox);
  d.Field("StretchCheckbox", &TDBImagePropertyForm::StretchCheckbox);
  d.Field("CenterCheckBox", &TDBImagePropertyForm::CenterCheckBox);
  d.Field("AlignmentComboBox", &TDBImagePropertyForm::AlignmentComboBox);
}

namespace {

const std::pair<const char*, TAlign> alignItems[5] = {
    {"ImgAlign None", alNone}, {"ImgAlign Top", alTop}, {"ImgAlign Bottom", alBottom},
    {"ImgAlign Left", alLeft}, {"ImgAlign Right", alRight}};

}  // namespace

TDBImagePropertyForm::TDBImagePropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "DBImagePropertyForm", "Picture from database", 90032, 441, 177),
      FDataSources(std::make_unique<TList>()) {
  DatasetCombobox = Add<TComboBox>(this, "DatasetCombobox", 8, 16, 217, 21);
  DatasetCombobox->SetStyle(csDropDownList);
  DatasetCombobox->OnChange = [this](TObject* s) { DatasetComboboxChange(s); };
  AddLabel(this, "Label1", "&Data field", 232, 0);
  DataFieldComboBox = Add<TComboBox>(this, "DataFieldComboBox", 232, 16, 193, 21);
  DataFieldComboBox->SetStyle(csDropDownList);
  StretchCheckbox = Add<TCheckBox>(this, "StretchCheckbox", 8, 48, 300, 17);
  StretchCheckbox->SetCaption("&Stretch picture automatically");
  CenterCheckBox = Add<TCheckBox>(this, "CenterCheckBox", 8, 68, 300, 17);
  CenterCheckBox->SetCaption("&Center picture");
  AddLabel(this, "Label2", "&Alignment", 8, 98);
  AlignmentComboBox = Add<TComboBox>(this, "AlignmentComboBox", 80, 94, 145, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
}

TDBImagePropertyForm::~TDBImagePropertyForm() = default;

TDataSet* TDBImagePropertyForm::selectedDataSet() const {
  return SelectedDataSet(DatasetCombobox, FDataSources.get());
}

void TDBImagePropertyForm::DatasetComboboxChange(TObject*) {
  RefillFieldCombo(Designer, this, DataFieldComboBox, selectedDataSet());
}

void TDBImagePropertyForm::Fill(TQRepDesigner* D, TQRDesignDBImage* Image) {
  Designer = D;
  GetReportDataSources(Owner(), FDataSources.get());
  if (FDataSources->Count() < 2) {
    DataFieldComboBox->SetBounds(80, DataFieldComboBox->Top(), 345, DataFieldComboBox->Height());
    DatasetCombobox->SetVisible(false);
  } else {
    FillDataSetCombo(Designer, DatasetCombobox, FDataSources.get(), Image->DataSet());
  }
  AlignmentComboBox->Items()->Clear();
  for (const auto& item : alignItems) AlignmentComboBox->Items()->Add(RuntimeText(Designer, item.first));
  SetCaption(FillMessageArg(RuntimeText(Designer, "GraphicFrom"), Image->DataSet() ? Image->DataSet()->Name() : ""));
  if (Image->DataSet()) FillFieldCombo(Designer, DataFieldComboBox, Image->DataSet(), Image->DataField());
  DataFieldComboBox->SetEnabled(!ElementFlag(Designer, Image, "BlockChange"));
  StretchCheckbox->SetChecked(Image->Stretch());
  CenterCheckBox->SetChecked(Image->Center());
  FAlignShown = 0;
  for (int i = 0; i < 5; ++i)
    if (alignItems[i].second == Image->Align()) FAlignShown = i;
  AlignmentComboBox->SetItemIndex(FAlignShown);
}

void TDBImagePropertyForm::Apply(TQRDesignDBImage* Image) {
  if (FDataSources->Count() >= 2)
    if (TDataSet* ds = selectedDataSet()) Image->SetDataSet(ds);
  if (TDataSet* ds = Image->DataSet()) {
    const String label = DataFieldComboBox->Text();
    for (int i = 0; i < ds->Fields().Count(); ++i)
      if (TField* f = ds->Fields()[i]; f->DisplayLabel() == label) Image->SetDataField(f->FieldName());
  }
  Image->SetStretch(StretchCheckbox->Checked());
  Image->SetCenter(CenterCheckBox->Checked());
  const int i = AlignmentComboBox->ItemIndex();
  // An element filling the client area shows as "none"; left as shown, it keeps its alignment.
  const bool unchanged = i == FAlignShown && Image->Align() == alClient;
  if (i >= 0 && i < 5 && !unchanged) Image->SetAlign(alignItems[i].second);
  Image->Invalidate();
}

bool EditDBImageProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* image = DynamicAs<TQRDesignDBImage>(Element);
  if (!image) return false;
  auto* form = new TDBImagePropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, image); },
      [&] { form->Apply(image); });
}

void PlugDbImageDialog() {
  DesignerDialogs().DBImage = EditDBImageProperties;
}
