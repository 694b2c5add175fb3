#include "report/designer/qrepdesigner.h"

#include "platform/core/streaming.h"
#include "platform/forms/controls.h"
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
  d.Bool("ShowDatafieldListbox", &D::ShowDatafieldListbox, true);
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

TQRepDesigner::TQRepDesigner(TComponent* owner) : TRuntimeComponentEditor(owner), FBandNameFont(new TFont()) {
  FBandNameFont->SetName("MS Sans Serif");
  FBandNameFont->SetColor(TColor(0xC0C0C0));
  FBandNameFont->SetHeight(20);
  for (auto*& l : lists_) l = new TStringList();
}

TQRepDesigner::~TQRepDesigner() {
  SetDatafieldListWindow(nullptr);
  for (auto* l : lists_) delete l;
  delete FBandNameFont;
}

void TQRepDesigner::assignTrimmed(TStrings* dest, TStrings* src) {
  dest->Assign(src);
  for (int i = dest->Count() - 1; i >= 0; --i)
    if (Trim((*dest)[i]).empty()) dest->Delete(i);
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
}
