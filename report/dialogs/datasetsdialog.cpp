#include "report/dialogs/datasetsdialog.h"

#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/core/weakref.h"
#include "platform/data/datasource.h"
#include "platform/forms/dbgrids.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/dialogs/fielddialogs.h"
#include "report/dialogs/formbuild.h"

QM_DEFINE_CLASS(TDBSetupForm) {}

namespace {

TDataSet* datasetOf(TDataSource* s) { return s ? s->DataSet() : nullptr; }

}  // namespace

TDBSetupForm::TDBSetupForm(TComponent* owner) : TForm(owner) {
  SetName("DBSetupForm");
  SetCaption("Datasets");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  Position = poScreenCenter;
  SetClientWidth(470);
  SetClientHeight(320);
  auto* mainGroup = Make<TGroupBox>(this, this, "MainGroupBox", 8, 8, 454, 56);
  mainGroup->SetCaption("&Main report table");
  MainDSComboBox = Make<TComboBox>(this, mainGroup, "MainDSComboBox", 10, 22, 300, 24);
  MainDSComboBox->SetStyle(csDropDownList);
  auto* listGroup = Make<TGroupBox>(this, this, "AvailableGroupBox", 8, 70, 454, 240);
  listGroup->SetCaption("&Available");
  ListBox1 = Make<TqrdListbox>(this, listGroup, "ListBox1", 10, 20, 330, 185);
  ListBox1->Font()->SetName("Courier New");
  ListBox1->SetTabWidth(100);  // the display text's tab starts a second column
  PropertyButton = Make<TButton>(this, listGroup, "PropertyButton", 348, 20, 96, 25);
  PropertyButton->SetCaption("&Properties");
  FieldButton = Make<TButton>(this, listGroup, "FieldButton", 348, 50, 96, 25);
  FieldButton->SetCaption("&Fields");
  DeleteButton = Make<TButton>(this, listGroup, "DeleteButton", 348, 80, 96, 25);
  DeleteButton->SetCaption("&Delete");
  NewDatasetButton = Make<TButton>(this, listGroup, "NewDatasetButton", 348, 110, 96, 25);
  NewDatasetButton->SetCaption("&New");
  ViewDataButton = Make<TButton>(this, listGroup, "ViewDataButton", 348, 140, 96, 25);
  ViewDataButton->SetCaption("&View data");
  OKButton = Make<TButton>(this, listGroup, "OKButton", 348, 205, 96, 25);
  OKButton->SetCaption("OK");
  OKButton->ModalResult = mrOk;
  OKButton->SetDefault(true);
  OKButton->Cancel = true;

  NewDatasetPopupMenu = new TPopupMenu(this);
  NewDatasetPopupMenu->SetName("NewDatasetPopupMenu");
  NewDatasetButton->SetEnabled(DatasetInterfaceCount() > 0);
  for (int i = 0; i < DatasetInterfaceCount(); ++i) {
    auto* item = new TMenuItem(this);
    item->SetCaption(GetDatasetInterface(i)->MenuTitle);
    item->Tag = i + 1;
    item->OnClick = [this, item](TObject*) { NewDatasetMenuClick(item->Tag); };
    NewDatasetPopupMenu->Items()->Add(item);
  }

  NewDatasetButton->OnClick = [this](TObject*) {
    TPoint p = NewDatasetButton->ClientToScreen(TPoint{0, NewDatasetButton->Height()});
    NewDatasetPopupMenu->Popup(p.X, p.Y);
  };
  PropertyButton->OnClick = [this](TObject*) { PropertiesBitBtnClick(); };
  ListBox1->OnDblClick = [this](TObject*) {
    if (PropertyButton->Enabled() && PropertyButton->Visible()) PropertiesBitBtnClick();
  };
  FieldButton->OnClick = [this](TObject*) { FieldsBitBtnClick(); };
  DeleteButton->OnClick = [this](TObject*) { DeleteBitBtnClick(); };
  ViewDataButton->OnClick = [this](TObject*) { ViewDataButtonClick(); };
  ListBox1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbRight && ListBox1->ItemIndex() >= 0 && ViewDataButton->Visible() && ViewDataButton->Enabled())
      ViewDataButtonClick();
  };
  ListBox1->OnClick = [this](TObject*) { ListBox1Change(); };
  ListBox1->OnChange = [this](TObject*) { ListBox1Change(); };
}

String TDBSetupForm::Message(const String& Key, const String& Default) const {
  String text;
  return Designer && FindRuntimeMessage(Designer->RuntimeMessages(), Key, text) ? text : Default;
}

TDataSource* TDBSetupForm::selectedSource() const {
  const int i = ListBox1->ItemIndex();
  return i >= 0 && i < DataSources.Count() ? static_cast<TDataSource*>(DataSources.Get(i)) : nullptr;
}

bool TDBSetupForm::ownDataset(TDataSource* Source) const {
  if (!Designer || !Source) return false;
  TComponent* owner = Source->Owner();
  return owner == Designer->Owner() || owner == Designer->GetDatamodule(0);
}

void TDBSetupForm::ListBox1Change() {
  DeleteButton->SetEnabled(false);
  TDataSource* src = selectedSource();
  TDataSet* ds = datasetOf(src);
  if (!ds) {
    for (TButton* b : {PropertyButton, DeleteButton, FieldButton, ViewDataButton}) b->SetEnabled(false);
    return;
  }
  TComponent* owner = ds->Owner();
  DeleteButton->SetEnabled(Designer && (owner == Designer->Owner() || owner == Designer->GetDatamodule(0)));
  PropertyButton->SetEnabled(FindDatasetInterface(ds) != nullptr);
  FieldButton->SetEnabled(ds->Active());
  ViewDataButton->SetEnabled(ds->Active());
}

void TDBSetupForm::AddDatasource(TDataSource* Source) {
  DataSources.Add(Source);
  String text;
  GetDatasetDisplayText(datasetOf(Source), text);
  ListBox1->Items()->Add(text);
  ListBox1->SetItemIndex(ListBox1->Items()->Count() - 1);
  MainDSComboBox->Items()->Add(datasetOf(Source) ? datasetOf(Source)->Name() : String());
  if (MainDSComboBox->Items()->Count() == 2 && MainDSComboBox->ItemIndex() == 0) MainDSComboBox->SetItemIndex(1);
  ListBox1Change();
}

void TDBSetupForm::NewDatasetMenuClick(int Tag) {
  TqrbaseDatasetInterface* intf = GetDatasetInterface(Tag - 1);
  if (!intf || !Designer) return;
  TDataSet* ds = intf->CreateDataset(Designer->GetDatamodule(0), Designer);
  TDataSource* src = nullptr;
  // A cancelled or failed editor leaves no trace of the new dataset.
  auto discard = ScopeFail([&] {
    if (src) src->Free();
    ds->Free();
  });
  src = intf->CreateDatasource(ds);
  if (!intf->EditDataset(Designer->Owner(), ds, false, Designer)) {
    if (src) src->Free();
    ds->Free();
    return;
  }
  if (!src) return;
  String name;
  GetUniqueComponentName(Designer->GetDatamodule(0), ds->Name() + "Datasource", true, name);
  src->SetName(name);
  AddDatasource(src);
}

void TDBSetupForm::PropertiesBitBtnClick() {
  const int i = ListBox1->ItemIndex();
  TDataSource* src = selectedSource();
  TDataSet* ds = datasetOf(src);
  TqrbaseDatasetInterface* intf = FindDatasetInterface(ds);
  if (!intf || !Designer) return;
  const bool readOnly = !ownDataset(src);
  // A cancelled editor leaves the dataset as it was, also what it wrote before (the parameters).
  if (!Designer->EditDialog([&] { return intf->EditDataset(Designer->Owner(), ds, readOnly, Designer); })) {
    Reload();
    return;
  }
  const int main = MainDSComboBox->ItemIndex();
  MainDSComboBox->Items()->Put(i + 1, ds->Name());
  MainDSComboBox->SetItemIndex(main);
  String text;
  GetDatasetDisplayText(ds, text);
  ListBox1->Items()->Put(i, text);
  ListBox1->SetItemIndex(i);
  ListBox1Change();
}

void TDBSetupForm::DeleteBitBtnClick() {
  const int i = ListBox1->ItemIndex();
  TDataSource* src = selectedSource();
  if (!src || !Designer) return;
  const int main = MainDSComboBox->ItemIndex();
  if (main == i + 1) {
    MessageDlg(Message("ErrorDeleteMainDatabase", "The main report table can not be deleted. Please select "
                                                         "another main table for the report first."),
                      mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  if (MessageDlg(Message("DeleteDatabaseConfirmation",
                                "If you delete this table, all report elements using it will become invalid. "
                                "Continue?"),
                        mtConfirmation, TMsgDlgButtons{mbYes, mbCancel}, 0) != mrYes)
    return;
  DataSources.Delete(i);
  if (TDataSet* ds = datasetOf(src)) ds->Free();
  src->Free();
  MainDSComboBox->Items()->Delete(i + 1);
  MainDSComboBox->SetItemIndex(main > i + 1 ? main - 1 : main);
  ListBox1->Items()->Delete(i);
  const int n = ListBox1->Items()->Count();
  ListBox1->SetItemIndex(i < n ? i : n - 1);
  ListBox1Change();
}

void TDBSetupForm::FieldsBitBtnClick() {
  TDataSource* src = selectedSource();
  TDataSet* ds = datasetOf(src);
  if (!ds || !Designer) return;
  if (!ds->Active()) {
    // Its calculated and lookup fields stay; the data fields follow the definitions.
    try {
      UpdateDatasetFields(ds, Designer->FieldDisplayLabels());
      ds->Open();
    } catch (const Exception&) {
    }
  }
  // The list changes the live dataset; closed without OK, everything it changed goes back.
  const bool confirmed = Designer->EditDialog([&] {
    auto* form = new TFieldPropertyForm(this);
    auto freeForm = ScopeExit([form] { form->Free(); });
    ApplyLanguageFile(form, "FieldPropertyForm");
    form->Designer = Designer;
    form->Sources = &DataSources;
    // The program's own datasets are shown, never changed, from a report's dialog.
    form->SetReadOnly(!ownDataset(src));
    form->LoadFields(ds);
    form->NewCalcFieldButton->SetVisible(Designer->AllowNewCalcFields);
    return form->ShowModal() == mrOk;
  });
  if (!confirmed) Reload();
}

void TDBSetupForm::Reload() {
  TDesignQuillReport* report = Designer ? Designer->QReport() : nullptr;
  const int line = ListBox1->ItemIndex();
  const String main = MainDSComboBox->ItemIndex() > 0 ? MainDSComboBox->Text() : String();
  DataSources.Clear();
  ListBox1->Items()->Clear();
  while (MainDSComboBox->Items()->Count() > 1) MainDSComboBox->Items()->Delete(MainDSComboBox->Items()->Count() - 1);
  MainDSComboBox->SetItemIndex(0);
  TList sources;
  GetReportDataSources(report ? report->Owner() : Designer->Owner(), &sources);
  for (int i = 0; i < sources.Count(); ++i) {
    auto* src = static_cast<TDataSource*>(sources.Get(i));
    String text;
    GetDatasetDisplayText(datasetOf(src), text);
    ListBox1->Items()->Add(text);
    const String name = datasetOf(src) ? datasetOf(src)->Name() : String();
    MainDSComboBox->Items()->Add(name);
    if (!main.empty() && name == main) MainDSComboBox->SetItemIndex(MainDSComboBox->Items()->Count() - 1);
    DataSources.Add(src);
  }
  const int n = ListBox1->Items()->Count();
  ListBox1->SetItemIndex(line < n ? line : n - 1);
  ListBox1Change();
}

void TDBSetupForm::ViewDataButtonClick() {
  TDataSource* src = selectedSource();
  TDataSet* ds = datasetOf(src);
  if (!ds) return;
  auto* form = new TForm(this);
  form->AfterConstruction();
  auto freeForm = ScopeExit([form] { form->Free(); });
  form->SetName("ViewDataForm");
  form->SetCaption(ds->Name());  // the dataset shown, as the main-table list names it
  form->Position = poScreenCenter;
  form->SetWidth(int(std::lround(Screen->Width() / 1.5)));
  form->SetHeight(int(std::lround(Screen->Height() / 1.5)));
  auto* grid = new TDBGrid(form);
  grid->SetName("DBGrid1");
  grid->SetParent(form);
  grid->SetAlign(alClient);
  grid->ReadOnly = true;
  grid->SetDataSource(src);
  TBookmark mark = ds->Active() ? ds->GetBookmark() : TBookmark();
  form->ShowModal();
  if (!mark.empty() && ds->Active() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
  ds->FreeBookmark(mark);
}

void TDBSetupForm::RefreshDataFieldCaptions() {
  if (!Designer || !Designer->Owner()) return;
  try {
    TComponent* owner = Designer->Owner();
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      auto* text = DynamicAs<TQRDesignDBText>(owner->Components(i));
      if (!text || !text->DataSet()) continue;
      if (TField* f = text->DataSet()->FindField(text->DataField()); f && text->Caption() != f->DisplayLabel())
        text->SetCaption(f->DisplayLabel());
    }
  } catch (const Exception&) {
  }
}

bool EditReportDatasetsDialog(TQRepDesigner* Designer) {
  if (!Designer) return false;
  TDesignQuillReport* report = Designer->QReport();
  TComponent* reportOwner = report ? report->Owner() : Designer->Owner();
  auto* form = new TDBSetupForm(reportOwner);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "DBSetupForm");
  form->Designer = Designer;
  if (auto* dialog = DynamicAs<TReportDesignerDialog>(Designer->DialogComponent.Get());
      dialog && !dialog->UserSettings.Contains(AllowDatasetEdit)) {
    for (TButton* b : {form->DeleteButton, form->FieldButton, form->PropertyButton, form->NewDatasetButton,
                       form->ViewDataButton})
      b->SetVisible(false);
    form->ListBox1->SetHeight(217);
  }
  form->MainDSComboBox->Items()->Add(form->Message("None", "(NONE)"));
  form->MainDSComboBox->SetItemIndex(0);
  TList sources;
  GetReportDataSources(reportOwner, &sources);
  TDataSource* mainSource = report ? FindDatasource(report->DataSet()) : nullptr;
  for (int i = 0; i < sources.Count(); ++i) {
    auto* src = static_cast<TDataSource*>(sources.Get(i));
    String text;
    GetDatasetDisplayText(datasetOf(src), text);
    form->ListBox1->Items()->Add(text);
    form->MainDSComboBox->Items()->Add(datasetOf(src) ? datasetOf(src)->Name() : String());
    if (src && src == mainSource) form->MainDSComboBox->SetItemIndex(form->MainDSComboBox->Items()->Count() - 1);
    form->DataSources.Add(src);
  }
  if (form->ListBox1->Items()->Count() > 0) form->ListBox1->SetItemIndex(0);
  form->ListBox1Change();

  // New, edited and deleted datasets, their fields and the main choice are one edit of the
  // report: OK keeps them as one undo step (none when nothing changed), a dialog closed
  // otherwise puts everything back.
  int result = mrCancel;
  Designer->EditDialog([&] {
    result = form->ShowModal();
    if (result != mrOk) return false;
    if (report) {
      const int main = form->MainDSComboBox->ItemIndex();
      TDataSet* chosen = report->DataSet();
      if (main <= 0) chosen = nullptr;
      else if (main - 1 < form->DataSources.Count())
        chosen = datasetOf(static_cast<TDataSource*>(form->DataSources.Get(main - 1)));
      if (chosen != report->DataSet()) report->SetDataSet(chosen);
      // The main choice confirmed here replaces one the file named but that was not found.
      Designer->MissingMainDataSet.clear();
    }
    form->RefreshDataFieldCaptions();
    return true;
  });
  auto giveCalcHandler = [Designer](TComponent* owner) {
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* ds = DynamicAs<TDataSet>(owner->Components(i))) ds->OnCalcFields = Designer->OnCalcFields;
  };
  giveCalcHandler(Designer->Owner());
  giveCalcHandler(Designer->GetDatamodule(0));
  return result == mrOk;
}

void PlugDatasetsDialog() {
  DesignerDialogs().ReportDatasets = [](TQRepDesigner* Designer, TDesignQuillReport*) {
    return EditReportDatasetsDialog(Designer);
  };
}
