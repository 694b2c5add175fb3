#include "report/dialogs/sysdatadialog.h"

#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"

QM_DEFINE_CLASS(TSysDataPropertyForm) {
  d.Field("DataFieldComboBox", &TSysDataPropertyForm::DataFieldComboBox);
  d.Field("TextEdit", &TSysDataPropertyForm::TextEdit);
  d.Field("AlignmentComboBox", &TSysDataPropertyForm::AlignmentComboBox);
  d.Field("AutoSizeCheckbox", &TSysDataPropertyForm::AutoSizeCheckbox);
  d.Field("TransparentCheckBox", &TSysDataPropertyForm::TransparentCheckBox);
  d.Field("Button2", &TSysDataPropertyForm::Button2);
  d.Field("Button1", &TSysDataPropertyForm::Button1);
}

namespace {

// List order of the kinds, with their message keys.
const std::pair<const char*, TQRSysDataType> dataItems[7] = {
    {"SysdataDate", qrsDate},           {"SysdataTime", qrsTime},
    {"SysdataDateTime", qrsDateTime},   {"SysdataDetailcounter", qrsDetailCount},
    {"SysdataDetailnumber", qrsDetailNo}, {"SysdataPagenumber", qrsPageNumber},
    {"SysdataReporttitle", qrsReportTitle}};

}  // namespace

TSysDataPropertyForm::TSysDataPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "SysDataPropertyForm", "Systemfield", 90036, 337, 209) {
  AddLabel(this, "Label1", "Type", 12, 14);
  DataFieldComboBox = Add<TComboBox>(this, "DataFieldComboBox", 80, 10, 245, 21);
  DataFieldComboBox->SetStyle(csDropDownList);
  AddLabel(this, "Label2", "Text", 12, 42);
  TextEdit = Add<TEdit>(this, "TextEdit", 80, 38, 245, 21);
  AddLabel(this, "Label3", "&Alignment", 12, 70);
  AlignmentComboBox = Add<TComboBox>(this, "AlignmentComboBox", 80, 66, 113, 21);
  AlignmentComboBox->SetStyle(csDropDownList);
  for (const char* item : {"Left", "Right", "Centered"}) AlignmentComboBox->Items()->Add(item);
  AutoSizeCheckbox = Add<TCheckBox>(this, "AutoSizeCheckbox", 12, 98, 150, 17);
  AutoSizeCheckbox->SetCaption("Autosize width");
  TransparentCheckBox = Add<TCheckBox>(this, "TransparentCheckBox", 12, 118, 150, 17);
  TransparentCheckBox->SetCaption("Transparent");
  Button2 = Add<TButton>(this, "Button2", 170, 96, 75, 25);
  Button2->SetCaption("&Font...");
  Button2->OnClick = [this](TObject* s) { FontButtonClick(s); };
  Button1 = Add<TButton>(this, "Button1", 250, 96, 75, 25);
  Button1->SetCaption("&Color");
  Button1->OnClick = [this](TObject* s) { ColorButtonClick(s); };
}

void TSysDataPropertyForm::Fill(TQRepDesigner* Designer, TQRDesignSysdata* Element) {
  TextEdit->SetText(Element->TextPrefix());
  const TStrings* messages = Designer ? Designer->RuntimeMessages() : nullptr;
  DataFieldComboBox->Items()->Clear();
  for (int i = 0; i < 7; ++i) {
    String text;
    if (!messages || !FindRuntimeMessage(messages, dataItems[i].first, text)) text.clear();
    DataFieldComboBox->Items()->Add(text);
    if (dataItems[i].second == Element->Data()) DataFieldComboBox->SetItemIndex(i);
  }
  DataFieldComboBox->SetEnabled(!ElementFlag(Designer, Element, "BlockChange"));
  AutoSizeCheckbox->SetChecked(Element->AutoSize());
  TransparentCheckBox->SetChecked(Element->Transparent());
  FillAlignmentCombo(AlignmentComboBox, Element->Alignment());
  WorkingFont()->Assign(Element->Font());
  WorkingColor = Element->Color();
}

void TSysDataPropertyForm::Apply(TQRDesignSysdata* Element) {
  Element->SetTextPrefix(TextEdit->Text());
  const int i = DataFieldComboBox->ItemIndex();
  if (i >= 0 && i < 7) Element->SetData(dataItems[i].second);
  Element->SetAutoSize(AutoSizeCheckbox->Checked());
  Element->SetTransparent(TransparentCheckBox->Checked());
  TAlignment alignment;
  if (ReadAlignment(AlignmentComboBox, alignment)) Element->SetAlignment(alignment);
  ApplyWorkingFont(Element);
  Element->SetColor(WorkingColor);
  Element->Invalidate();
}

bool EditSysDataProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* sysdata = DynamicAs<TQRDesignSysdata>(Element);
  if (!sysdata) return false;
  auto* form = new TSysDataPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(Designer, sysdata); },
      [&] { form->Apply(sysdata); });
}

void PlugSysDataDialog() {
  DesignerDialogs().SysData = EditSysDataProperties;
}
