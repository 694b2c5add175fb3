#include "report/designer/qrepdesigner.h"

#include "platform/core/streaming.h"
#include "platform/data/datasource.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/controls.h"
#include "report/designer/designbands.h"
#include "report/designer/properties.h"
#include "report/designer/qrdloader.h"
#include "report/designer/qrdprocs.h"
#include "report/engine/qrbands.h"

QM_DEFINE_CLASS(TQRepDesigner) {
  using D = TQRepDesigner;
  d.Obj<TDesignQuillReport>("QReport", &D::QReport, &D::SetQReport);
  d.Str("ReportFileExtension", &D::ReportFileExtension);
  d.Str("BackupFileExtension", &D::BackupFileExtension);
  d.Bool("SaveBackupFiles", &D::SaveBackupFiles, false);
  d.Bool("SaveLoadPrinterSetup", &D::SaveLoadPrinterSetup, false);
  d.Bool("AllowSQLEdit", &D::AllowSQLEdit, true);
  d.Bool("AllowNewCalcFields", &D::AllowNewCalcFields, false);
  d.Bool("AllowBlockEdit", &D::AllowBlockEdit, false);
  d.Bool("AutoEditAfterInsert", &D::AutoEditAfterInsert, true);
  d.Bool("ScriptEditByUser", &D::ScriptEditByUser, true);
  d.Bool("ShowDatafieldListbox", &D::ShowDatafieldListbox, &D::SetShowDatafieldListbox, true);
  d.Bool("DatafieldsSorted", &D::DatafieldsSorted, false);
  d.Bool("ShowScriptIndicator", &D::ShowScriptIndicator, false);
  d.Bool("ShowBandNames", &D::ShowBandNames, &D::SetShowBandNames, true);
  d.Obj<TFont>("BandNameFont", &D::BandNameFont, &D::SetBandNameFont);
  d.Bool("ShowComponentFrames", &D::ShowComponentFrames, false);
  MakeColorProp(d.Int("ComponentFrameColor", &D::ComponentFrameColor, 0x808080));
  d.Enum("ComponentFrameStyle", &D::ComponentFrameStyle, PenStyleEnum(), psDot);
  d.Obj<TStrings>("FieldDisplayLabels", &D::FieldDisplayLabels, &D::SetFieldDisplayLabels);
  d.Obj<TStrings>("IndexDisplayLabels", &D::IndexDisplayLabels, &D::SetIndexDisplayLabels);
  d.Obj<TStrings>("DatasetDisplayLabels", &D::DatasetDisplayLabels, &D::SetDatasetDisplayLabels);
  d.Obj<TStrings>("AvailableDatasetNames", &D::AvailableDatasetNames, &D::SetAvailableDatasetNames);
  d.Obj<TStrings>("AvailableDatabaseNames", &D::AvailableDatabaseNames, &D::SetAvailableDatabaseNames);
  d.Obj<TStrings>("AvailableTableNames", &D::AvailableTableNames, &D::SetAvailableTableNames);
  d.Event("OnShowDatafield", &D::OnShowDatafield);
  d.Event("AfterReportComponentCreated", &D::AfterReportComponentCreated);
  d.Event("OnNewReport", &D::OnNewReport);
  d.Event("BandBeforePrint", &D::BandBeforePrint);
  d.Event("DBImageBeforePrint", &D::DBImageBeforePrint);
  d.Event("BeforeGetQueryParams", &D::BeforeGetQueryParams);
}

static TClassRegistration reg{TRuntimeComponentEditor::StaticClass(), TQRepDesigner::StaticClass()};

TQRepDesigner::TQRepDesigner(TComponent* owner)
    : TRuntimeComponentEditor(owner), TQRDDesignerLists(true), FBandNameFont(new TFont()) {
  FBandNameFont->SetName("MS Sans Serif");
  FBandNameFont->SetColor(TColor(0xC0C0C0));
  FBandNameFont->SetHeight(20);
  if (!Designing()) CreateDatafieldListWindow(this);
}

TQRepDesigner::~TQRepDesigner() {
  SetDatafieldListWindow(nullptr);
  SetDatafieldListbox(nullptr);
  delete FBandNameFont;
}

void TQRepDesigner::repaintBands() {
  TDesignQuillReport* report = QReport();
  if (!report) return;
  for (int i = 0; i < report->ControlCount(); ++i)
    if (auto* band = DynamicAs<TQRCustomBand>(report->Controls(i))) band->Invalidate();
}

void TQRepDesigner::SetShowBandNames(bool Value) {
  FShowBandNames = Value;
  if (Value) repaintBands();
}

void TQRepDesigner::SetBandNameFont(TFont* Value) {
  if (Value) FBandNameFont->Assign(Value);
  if (FShowBandNames) repaintBands();
}

void TQRepDesigner::SetDatafieldListWindow(TControl* Window) {
  if (Window == FDatafieldListWindow) return;
  if (FDatafieldListWindow) FDatafieldListWindow->RemoveFreeNotification(this);
  FDatafieldListWindow = Window;
  if (Window) Window->FreeNotification(this);
}

void TQRepDesigner::SetDatafieldListbox(TTreeView* Tree) {
  if (Tree == FDatafieldListbox) return;
  if (FDatafieldListbox) FDatafieldListbox->RemoveFreeNotification(this);
  FDatafieldListbox = Tree;
  if (Tree) Tree->FreeNotification(this);
}

void TQRepDesigner::SetShowDatafieldListbox(bool Value) {
  FShowDatafieldListbox = Value;
  if (!Designing()) UpdateDatafieldList();
}

void TQRepDesigner::GetDataSources(TList* List) {
  if (!List) return;
  TRuntimeComponentEditor::GetDataSources(List);
  TStrings* names = AvailableDatasetNames();
  for (int i = List->Count() - 1; i >= 0; --i) {
    auto* source = static_cast<TDataSource*>((*List)[i]);
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (!ds) {
      List->Delete(i);
      continue;
    }
    if (names->Count() > 0) {
      const String qualified = ds->Owner() ? ds->Owner()->Name() + "." + ds->Name() : String();
      bool named = false;
      for (int j = 0; j < names->Count() && !named; ++j)
        named = SameText((*names)[j], ds->Name()) || (!qualified.empty() && SameText((*names)[j], qualified));
      if (!named) {
        List->Delete(i);
        continue;
      }
    }
    // A closed query of the report's own data module has no fields yet and still belongs here.
    bool ownClosed = false;
    for (int m = 0; m < DatamoduleCount() && !ownClosed; ++m) ownClosed = ds->Owner() == GetDatamodule(m);
    if (ownClosed && !ds->Active()) continue;
    TStringList fields;
    AddFieldsToStrings(this, &fields, ds, "", false);
    if (fields.Count() == 0) List->Delete(i);
  }
}

void TQRepDesigner::UpdateDatafieldList() {
  auto* window = FDatafieldListWindow;
  if (!window) return;
  if (!FShowDatafieldListbox || !FDatafieldListbox) {
    window->SetVisible(false);
    return;
  }
  TTreeNodes* nodes = FDatafieldListbox->Items();
  nodes->BeginUpdate();
  nodes->Clear();
  TList sources;
  GetDataSources(&sources);
  for (int i = 0; i < sources.Count(); ++i) {
    TDataSet* ds = static_cast<TDataSource*>(sources[i])->DataSet();
    String caption = DatasetDisplayLabels()->Values(ds->Name());
    if (caption.empty()) caption = ds->Name();
    TTreeNode* node = nodes->Add(nullptr, AnsiUpperCase(caption));
    TStringList fields;
    // Equal labels of two fields both stay listed.
    fields.Duplicates = dupAccept;
    fields.SetSorted(DatafieldsSorted);
    AddFieldsToStrings(this, &fields, ds, "", true);
    for (int j = 0; j < fields.Count(); ++j) nodes->AddChildObject(node, fields[j], fields.Objects(j));
  }
  nodes->EndUpdate();
  window->SetVisible(nodes->Count() > 0);
}

void TQRepDesigner::KeepDatafieldListInside() {
  auto* window = FDatafieldListWindow;
  auto* owner = DynamicAs<TControl>(Owner());
  if (!window || !owner) return;
  const int cw = owner->ClientWidth(), ch = owner->ClientHeight();
  int left = window->Left(), top = window->Top();
  if (cw < left + 15) left = cw - window->Width() - 15;
  if (ch < top + 15) top = std::max(ch - window->Height() - 15, 60);
  if (left != window->Left() || top != window->Top()) window->SetBounds(left, top, window->Width(), window->Height());
}

TControl* TQRepDesigner::DropDatafield(TObject* Source, TControl* Target, int X, int Y) {
  auto* tree = DynamicAs<TTreeView>(Source);
  if (!tree || !designband::AcceptsDrop(tree) || !Target) return nullptr;
  TTreeNode* node = tree->Selected();
  void* data = node ? node->Data : nullptr;
  if (!data) return nullptr;
  // The node's field is used only while an offered dataset still holds it: a dataset reopened
  // since the list was filled has freed the fields the list points to.
  TField* field = nullptr;
  TList sources;
  GetDataSources(&sources);
  for (int i = 0; i < sources.Count() && !field; ++i) {
    TDataSet* ds = static_cast<TDataSource*>(sources[i])->DataSet();
    for (int j = 0; j < ds->FieldCount() && !field; ++j)
      if (ds->Fields()[j] == data) field = ds->Fields()[j];
  }
  if (!field) return nullptr;
  TWinControl* parent = nullptr;
  TPoint at = Point(X, Y);
  if (DynamicAs<TQRCustomBand>(Target) || DynamicAs<TCustomQuillRep>(Target)) parent = DynamicAs<TWinControl>(Target);
  else if (DynamicAs<TQRPrintable>(Target) && Target->Parent()) {
    parent = Target->Parent();
    at = Point(Target->Left() + X, Target->Top() + Y);
  }
  if (!parent) return nullptr;
  TComponent* owner = parent->Owner() ? parent->Owner() : Owner();
  SetModified(true);
  const bool graphic = field->DataType() == ftGraphic || DynamicAs<TGraphicField>(field);
  TControl* element;
  String name;
  if (graphic) {
    element = new TQRDesignDBImage(owner);
    MakeUniqueComponentName(owner, "DBImage", false, name);
  } else {
    element = new TQRDesignDBText(owner);
    MakeUniqueComponentName(owner, "DBText", false, name);
  }
  element->SetName(name);
  element->SetParent(parent);
  SetObjectProperty(element, "DataSet", field->DataSet());
  SetStringProperty(element, "DataField", field->FieldName());
  SetStringProperty(element, "Caption", field->DisplayLabel());
  SetBoolProperty(element, "AutoSize", true);
  element->SetBounds(at.X, at.Y, 60, 20);
  AfterReportComponentCreated(element);
  // Selecting the new element waits for the designer window's selection.
  return element;
}

void TQRepDesigner::DefineProperties(TFiler* filer) {
  TRuntimeComponentEditor::DefineProperties(filer);
  // Older stored designers carry these; they are read and dropped.
  for (const char* name : {"QueriesOnlyInExpert", "QueriesOnlyInDBSetup", "DefaultDatabaseOnly",
                           "DefaultAdoConnectionOnly", "SaveImagesInReportFile"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadBoolean(); }, nullptr, false);
  for (const char* name : {"DefaultDatabaseName", "DefaultAdoConnection"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadString(); }, nullptr, false);
}

void TQRepDesigner::Notification(TComponent* c, TOperation op) {
  TRuntimeComponentEditor::Notification(c, op);
  if (op == opRemove && c == FDatafieldListWindow) FDatafieldListWindow = nullptr;
  if (op == opRemove && c == FDatafieldListbox) FDatafieldListbox = nullptr;
}

void TQRepDesigner::UpdateExpressionSQL(TDataSet* DataSet) {
  if (!DataSet) return;
  auto* module = DynamicAs<TRuntimeDatamodule>(DataSet->Owner());
  if (!module && DatamoduleCount() > 0) module = GetDatamodule(0);
  auto* sql = DynamicAs<TStrings>(GetObjectProperty(DataSet, "SQL"));
  if (sql && sql->Text().find("%%") != String::npos) {
    if (module) module->SetExpressionSQL(DataSet, sql);
    ExpandSQLPlaceholders(DataSet, QReport());
  } else if (module) {
    TStringList none;
    module->SetExpressionSQL(DataSet, &none);
  }
}
