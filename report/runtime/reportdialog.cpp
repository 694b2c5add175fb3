#include "report/runtime/reportdialog.h"

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/forms/menus.h"
#include "report/engine/qrprogress.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/qrdutils.h"

// ---------------------------------------------------------------- TQRDPrinterSettings

QM_DEFINE_CLASS(TQRDPrinterSettings) {
  d.Float("PrintOffsetVerticalMM", &TQRDPrinterSettings::PrintOffsetVerticalMM);
  d.Float("PrintOffsetHorizontalMM", &TQRDPrinterSettings::PrintOffsetHorizontalMM);
}

// ---------------------------------------------------------------- the designer's window

namespace {
TDesignerWindowMaker*& windowMaker() {
  static TDesignerWindowMaker* maker = nullptr;
  return maker;
}
}  // namespace

void SetDesignerWindowMaker(TDesignerWindowMaker* Maker) { windowMaker() = Maker; }
TDesignerWindowMaker* DesignerWindowMaker() { return windowMaker(); }

TReportPrinterDialog* ReportDialogOf(TDesignQuillReport* Report) {
  TRuntimeComponentLoader* loader = Report ? Report->Loader() : nullptr;
  if (auto* l = DynamicAs<TQRDLoader>(loader)) return l->Dialog;
  if (TReportEditorLink* d = EditorLinkOf(loader)) return DynamicAs<TReportPrinterDialog>(d->ConfiguringDialog());
  return nullptr;
}

TReportPrinterDialog* RunningReportDialog() { return ReportDialogOf(RunningDesignReport()); }

// ---------------------------------------------------------------- TReportPrinterDialog

QM_DEFINE_CLASS(TReportPrinterDialog) {
  using D = TReportPrinterDialog;
  d.Bool("PrepareAutomatically", &D::PrepareAutomatically, false);
  d.Bool("PrintIfEmpty", &D::PrintIfEmpty, true);
  d.Event("BeforePrint", &D::BeforePrint);
  d.Event("OnStartPage", &D::OnStartPage);
  d.Event("OnEndPage", &D::OnEndPage);
  d.Event("AfterPrint", &D::AfterPrint);
  d.Event("AfterPreview", &D::AfterPreview);
  d.Event("OnNeedData", &D::OnNeedData);
  d.Event("BeforeExecuteScript", &D::BeforeExecuteScript);
  d.Event("OnCalcFields", &D::OnCalcFields);
  d.Event("BeforeOpenDataset", &D::BeforeOpenDataset);
  d.Event("BandBeforePrint", &D::BandBeforePrint);
  d.Event("DBImageBeforePrint", &D::DBImageBeforePrint);
  d.Event("OnLoadReport", &D::OnLoadReport);
  d.Event("BeforeGetQueryParams", &D::BeforeGetQueryParams);
  d.Event("AfterReportLoaded", &D::AfterReportLoaded);
  d.Event("AfterReportFormCreated", &D::AfterReportFormCreated);
  d.Bool("UseDataModules", &D::UseDataModules, false);
  d.Bool("UseCurrentDatasets", &D::UseCurrentDatasets, false);
  d.Bool("SaveLoadPrinterSetup", &D::SaveLoadPrinterSetup, false);
  d.Bool("ScriptsEnabled", &D::ScriptsEnabled, true);
  d.Bool("UsePrinterSettings", &D::UsePrinterSettings, false);
  d.Obj<TQRDPrinterSettings>("PrinterSettings", &D::PrinterSettings, &D::SetPrinterSettings);
  d.Bool("UseModalPreview", &D::UseModalPreview, false);
  d.Obj<TLabelSettings>("LabelSettings", &D::LabelSettings, &D::SetLabelSettings);
  d.Obj<TQRPreview>("QRPreview", &D::QRPreview, &D::SetQRPreview);
  d.Str("Version", &D::Version, &D::SetVersion);
  d.Bool("ShowFilterBeforePrint", &D::ShowFilterBeforePrint, false);
  d.Str("SessionName", &D::SessionName);
}

TReportPrinterDialog::TReportPrinterDialog(TComponent* owner)
    : TComponent(owner), FPrinterSettings(new TQRDPrinterSettings()), FLabelSettings(new TLabelSettings()) {
  RegisterPageCountFunction();
}

TReportPrinterDialog::~TReportPrinterDialog() {
  // The form belongs to the dialog's owner; only a preview control's printer object goes here.
  releasePreviewPrinter();
  if (FQRPreview) FQRPreview->RemoveFreeNotification(this);
  // The current form and those of previews still open forget the dialog.
  if (TComponent* owner = Owner())
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* pf = DynamicAs<TReportPrintForm>(owner->Components(i)); pf && pf->QRDLoader1 &&
                                                                          pf->QRDLoader1->Dialog == this)
        pf->QRDLoader1->Dialog = nullptr;
  if (auto* l = DynamicAs<TQRDLoader>(loader_); l && l->Dialog == this) l->Dialog = nullptr;
  delete FPrinterSettings;
  delete FLabelSettings;
}

void TReportPrinterDialog::SetQRPreview(TQRPreview* v) {
  if (v == FQRPreview) return;
  if (FQRPreview) FQRPreview->RemoveFreeNotification(this);
  FQRPreview = v;
  if (v) v->FreeNotification(this);
}

void TReportPrinterDialog::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op != opRemove) return;
  if (c == FQRPreview) FQRPreview = nullptr;
  if (c == form_) {
    form_ = nullptr;
    loader_ = nullptr;
  }
}

void TReportPrinterDialog::releasePreviewPrinter() {
  if (!FQRPreview || !FQRPreview->QRPrinter()) return;
  TQRPrinter* p = FQRPreview->QRPrinter();
  FQRPreview->SetQRPrinter(nullptr);
  if (auto* pf = DynamicAs<TReportPrintForm>(form_); pf && pf->QuillReport && pf->QuillReport->QRPrinter == p)
    pf->QuillReport->QRPrinter = nullptr;
  delete p;
}

void TReportPrinterDialog::DefineProperties(TFiler* filer) {
  TComponent::DefineProperties(filer);
  for (const char* name : {"DefaultDatabaseName", "DefaultAdoConnection"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadString(); }, nullptr, false);
}

void TReportPrinterDialog::CreateForm() {
  FreeForm();
  auto* form = new TReportPrintForm(Owner());
  form->AfterConstruction();
  form_ = form;
  form->FreeNotification(this);
  loader_ = form->QRDLoader1;
  ApplySettings();
  if (AfterReportFormCreated.Assigned()) AfterReportFormCreated(form_, loader_);
}

namespace {

TEQuillRep* reportOf(TForm* form) {
  auto* pf = DynamicAs<TReportPrintForm>(form);
  if (!pf) return nullptr;
  if (pf->QuillReport) return pf->QuillReport;
  return pf->QRDLoader1 ? DynamicAs<TEQuillRep>(pf->QRDLoader1->ParentControl()) : nullptr;
}

bool previewInUse(TForm* form) {
  TEQuillRep* r = reportOf(form);
  return r && r->PreviewInUse();
}

// A print form whose preview is open or whose run is on the stack must not be freed now: it
// goes (Release) once its window has closed and its run has ended.
void freeWhenPreviewDone(TForm* form) {
  TEQuillRep* r = reportOf(form);
  if (r && r->PreviewInUse()) r->OnPreviewDone = [form] { form->Release(); };
  else form->Release();
}

}  // namespace

void TReportPrinterDialog::FreeForm() {
  releasePreviewPrinter();
  if (form_ && !Destroying()) {
    TForm* f = form_;
    form_ = nullptr;
    loader_ = nullptr;
    f->RemoveFreeNotification(this);
    if (previewInUse(f)) freeWhenPreviewDone(f);
    else f->Free();
  }
}

void TReportPrinterDialog::ApplySettings() {
  TRuntimeComponentLoader* l = loader_;
  if (!l) return;
  auto* report = DynamicAs<TDesignQuillReport>(l->ParentControl());
  if (OnCalcFields.Assigned()) l->OnCalcFields = OnCalcFields;
  if (BeforeOpenDataset.Assigned()) l->BeforeOpenDataset = BeforeOpenDataset;
  if (report && BeforeExecuteScript.Assigned()) report->BeforeExecuteScript = BeforeExecuteScript;
  // The print-time loader and the designer both run the report, so both take its run events
  // (the program fills its queries' parameters through BeforeGetQueryParams).
  auto* qrdl = DynamicAs<TQRDLoader>(l);
  if (auto* fileLoader = DynamicAs<TReportFileLoader>(l)) {
    if (BandBeforePrint.Assigned()) fileLoader->BandBeforePrint = BandBeforePrint;
    if (DBImageBeforePrint.Assigned()) fileLoader->DBImageBeforePrint = DBImageBeforePrint;
    fileLoader->BeforeGetQueryParams = BeforeGetQueryParams;
    // The designer's report-loaded event is its loader's header user-data event.
    if (qrdl) qrdl->OnLoadReport = OnLoadReport;
    else if (EditorLinkOf(l)) l->OnLoadUserData = OnLoadReport;
  }
  if (report) {
    if (OnNeedData.Assigned()) report->OnNeedData = OnNeedData;
    if (BeforePrint.Assigned()) report->BeforePrint = BeforePrint;
    if (OnStartPage.Assigned()) report->OnStartPage = OnStartPage;
    if (OnEndPage.Assigned()) report->OnEndPage = OnEndPage;
    if (AfterPrint.Assigned()) report->AfterPrint = AfterPrint;
    if (AfterPreview.Assigned()) report->AfterPreview = AfterPreview;
    report->PrepareAutomatically = PrepareAutomatically;
    report->SetPrintIfEmpty(PrintIfEmpty);
    if (FLabelSettings->FirstLabel != 0) report->LabelSettings()->FirstLabel = FLabelSettings->FirstLabel;
    if (FLabelSettings->LabelCount != 0) report->LabelSettings()->LabelCount = FLabelSettings->LabelCount;
  }
  l->UseDatamodules = UseDataModules;
  l->DatabaseOwner = UseCurrentDatasets ? Owner() : nullptr;
  if (qrdl) {
    qrdl->Dialog = this;
    qrdl->SaveLoadPrinterSetup = SaveLoadPrinterSetup;
  }
  l->ScriptsEnabled = ScriptsEnabled;
}

bool TReportPrinterDialog::finishLoad() {
  auto* report = loader_ ? DynamicAs<TDesignQuillReport>(loader_->ParentControl()) : nullptr;
  if (UsePrinterSettings && report) AssignPrinterSettings(FPrinterSettings, report->PrinterSettings());
  if (AfterReportLoaded.Assigned()) AfterReportLoaded(form_, loader_);
  if (auto* pf = DynamicAs<TReportPrintForm>(form_)) pf->QuillReport = report;
  ApplySettings();
  return true;
}

bool TReportPrinterDialog::loadWith(const std::function<void()>& load, const String& what) {
  lastError_.clear();
  auto failed = [&](const String& cause) {
    lastError_ = Format("The report file '%s' could not be read: %s", {what, cause});
    return false;
  };
  try {
    if (!loader_) return failed("the print form could not be made");
    TQueryCancelScope cancelOnce;
    load();
    return finishLoad();
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (...) {
    return failed("unknown error");
  }
}

bool TReportPrinterDialog::LoadReport(const String& FileName) {
  return loadWith([&] { loader_->LoadFromFile(FileName); }, FileName);
}

bool TReportPrinterDialog::LoadReportFromStream(TStream* Stream) {
  return Stream && loadWith([&] { loader_->LoadFromStream(Stream); }, "(stream)");
}

bool TReportPrinterDialog::LoadReportFromBlobField(TField* Field) {
  return Field && loadWith([&] { loader_->LoadFromBlobField(Field); }, Field->FieldName());
}

void TReportPrinterDialog::previewInto(TDesignQuillReport* report) {
  if (!report->PrepareLabelsForPreview()) return;
  auto removeHelpers = ScopeExit([report] { report->RemoveLabelHelpers(); });
  TQRPrinter* p = new TQRPrinter();
  if (report->QRPrinter && report->QRPrinter != FQRPreview->QRPrinter()) delete report->QRPrinter;
  report->QRPrinter = p;
  p->SetDestination(qrdMetafile);
  p->SetMaster(report);
  p->OnPrintSetup = [report] { report->PrintSetup(); };
  p->SetTitle(report->ReportTitle);
  FQRPreview->SetQRPrinter(p);
  report->CreateReport();
}

bool TReportPrinterDialog::Preview(const String& FileName) {
  CreateForm();
  // This call's own form: a preview started from the window meanwhile makes another current.
  TForm* form = form_;
  TWeakRef<TForm> formAlive(form);
  const bool loaded = LoadReport(FileName);
  if (loaded) {
    auto* report = DynamicAs<TDesignQuillReport>(loader_->ParentControl());
    if (report) {
      report->LastRunError.clear();
      if (FQRPreview) previewInto(report);
      else if (UseModalPreview) report->DesignPreviewModal();
      else report->DesignPreview(false);
      if (formAlive) lastError_ = report->RunErrorMessage(FileName);
    }
  }
  if (FQRPreview || !formAlive) return loaded;
  // The window stays open after a normal preview: its form goes when it closes.
  if (form == form_) FreeForm();
  else freeWhenPreviewDone(form);
  return loaded;
}

// ---------------------------------------------------------------- TReportDesignerDialog

const TEnumInfo& QRDUserSettingEnum() {
  static const TEnumInfo e{"TQRDUserSetting",
                           {"AllowSQLEdit", "AllowDatasetEdit", "QueriesOnlyInExpert", "QueriesOnlyInDBSetup",
                            "AllowNewCalcFields", "AllowBlockEdit", "AllowScriptEdit"}};
  return e;
}

const TEnumInfo& QRDEditorSettingEnum() {
  static const TEnumInfo e{"TQRDEditorSetting",
                           {"UndoEnabled", "SaveBackupFiles", "AutoEditAfterInsert", "ShowDatafieldListbox",
                            "DatafieldsSorted", "ShowScriptIndicator"}};
  return e;
}

QM_DEFINE_CLASS(TReportDesignerDialog) {
  using D = TReportDesignerDialog;
  d.Set("UserSettings", &D::UserSettings, QRDUserSettingEnum(),
        TQRDUserSettings{AllowSQLEdit, AllowDatasetEdit, AllowBlockEdit, AllowScriptEdit}.ToInt());
  d.Set("EditorSettings", &D::EditorSettings, QRDEditorSettingEnum(),
        TQRDEditorSettings{AutoEditAfterInsert, ShowDatafieldListbox, DatafieldsSorted, ShowScriptIndicator}.ToInt());
  d.Str("DefaultFileExtension", &D::DefaultFileExtension, &D::SetDefaultFileExtension);
  d.Str("DefaultFileFilter", &D::DefaultFileFilter);
  d.Str("DefaultSaveDir", &D::DefaultSaveDir);
  d.Str("DefaultOpenDir", &D::DefaultOpenDir);
  d.Str("HelpFile", &D::HelpFile);
  d.Obj<TStrings>("FieldDisplayLabels", &D::FieldDisplayLabels, &D::SetFieldDisplayLabels);
  d.Obj<TStrings>("IndexDisplayLabels", &D::IndexDisplayLabels, &D::SetIndexDisplayLabels);
  d.Obj<TStrings>("DatasetDisplayLabels", &D::DatasetDisplayLabels, &D::SetDatasetDisplayLabels);
  d.Obj<TStrings>("AvailableDatasetNames", &D::AvailableDatasetNames, &D::SetAvailableDatasetNames);
  d.Obj<TStrings>("AvailableTableNames", &D::AvailableTableNames, &D::SetAvailableTableNames);
  d.Obj<TStrings>("AvailableDatabaseNames", &D::AvailableDatabaseNames, &D::SetAvailableDatabaseNames);
  d.Obj<TQRDatabaseSettings>("SQLSettings", &D::SQLSettings, &D::SetSQLSettings);
  d.Event("AfterReportComponentCreated", &D::AfterReportComponentCreated);
  d.Event("OnShowDatafield", &D::OnShowDatafield);
  d.Event("OnNewReport", &D::OnNewReport);
  d.Event("OnSaveReport", &D::OnSaveReport);
}

TQRDDesignerLists::TQRDDesignerLists(bool dropBlankRestrictions) : dropBlank_(dropBlankRestrictions) {
  for (auto*& l : lists_) l = new TStringList();
}

TQRDDesignerLists::~TQRDDesignerLists() {
  for (auto* l : lists_) delete l;
}

void TQRDDesignerLists::assign(int i, TStrings* v) {
  lists_[i]->Assign(v);
  // The designer's restricting lists drop lines that are blank once trimmed.
  if (!dropBlank_ || i < 3) return;
  for (int k = lists_[i]->Count() - 1; k >= 0; --k)
    if (Trim((*lists_[i])[k]).empty()) lists_[i]->Delete(k);
}

TReportDesignerDialog::TReportDesignerDialog(TComponent* owner)
    : TReportPrinterDialog(owner), TQRDDesignerLists(false), FSQLSettings(new TQRDatabaseSettings(this)) {}

TReportDesignerDialog::~TReportDesignerDialog() {
  delete FSQLSettings;
}

void TReportDesignerDialog::SetDefaultFileExtension(const String& v) {
  if (v.empty()) return;
  String ext = v;
  if (ext[0] == '*') ext = Utf8Truncate(ext.substr(1), 10);
  // A lone "*" leaves nothing: the previous extension stays.
  if (ext.empty()) return;
  if (ext[0] != '.') ext = "." + ext;
  FDefaultFileExtension = ext;
}

void TReportDesignerDialog::DefineProperties(TFiler* filer) {
  TReportPrinterDialog::DefineProperties(filer);
  // Older stored forms kept the settings as separate Booleans: True adds the member.
  auto user = [this, filer](const char* name, TQRDUserSetting m) {
    filer->DefineProperty(name, [this, m](TReader* r) { if (r->ReadBoolean()) UserSettings.Include(m); }, nullptr,
                          false);
  };
  auto editor = [this, filer](const char* name, TQRDEditorSetting m) {
    filer->DefineProperty(name, [this, m](TReader* r) { if (r->ReadBoolean()) EditorSettings.Include(m); }, nullptr,
                          false);
  };
  user("AllowSQLEdit", AllowSQLEdit);
  user("QueriesOnlyInExpert", QueriesOnlyInExpert);
  user("QueriesOnlyInDBSetup", QueriesOnlyInDBSetup);
  user("AllowNewCalcFields", AllowNewCalcFields);
  user("AllowBlockEdit", AllowBlockEdit);
  editor("UndoEnabled", UndoEnabled);
  editor("SaveBackupFiles", SaveBackupFiles);
  editor("AutoEditAfterInsert", AutoEditAfterInsert);
  editor("ShowDatafieldListbox", ShowDatafieldListbox);
  for (const char* name : {"SaveImagesInReportFile", "DefaultDatabaseOnly", "DefaultAdoConnectionOnly"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadBoolean(); }, nullptr, false);
}

void TReportDesignerDialog::ApplySettings() {
  TReportPrinterDialog::ApplySettings();
  if (TDesignerWindowMaker* maker = DesignerWindowMaker()) maker->Apply(this);
}

void TReportDesignerDialog::CreateDesignerForm() {
  TDesignerWindowMaker* maker = DesignerWindowMaker();
  if (!maker) RaiseDesignerNotAvailable();
  FreeForm();
  {
    TCursorGuard hourglass;
    TRuntimeComponentLoader* designer = nullptr;
    form_ = maker->Create(this, designer);
    form_->FreeNotification(this);
    loader_ = designer;
    ApplySettings();
  }
  if (AfterReportFormCreated.Assigned()) AfterReportFormCreated(form_, loader_);
  if (form_) maker->Created(this);
}

void TReportDesignerDialog::startWith(const String& FileName) {
  TDesignerWindowMaker* maker = DesignerWindowMaker();
  if (!form_ || FileName.empty() || !maker) return;
  maker->StartWith(this, FileName);
}

void TReportDesignerDialog::showDesigner() {
  TForm* w = form_;
  if (!w) return;
  TWeakRef<TForm> alive(w);
  auto done = ScopeExit([&] {
    if (alive && w == form_) FreeForm();
  });
  w->ShowModal();
}

bool TReportDesignerDialog::NewReport(const String& FileName, bool ShowExpert) {
  CreateDesignerForm();
  if (!form_) return true;
  startWith(FileName);
  auto* report = loader_ ? DynamicAs<TDesignQuillReport>(loader_->ParentControl()) : nullptr;
  if (UsePrinterSettings && report) AssignPrinterSettings(PrinterSettings(), report->PrinterSettings());
  bool showExpert = ShowExpert;
  TDataSet* expertDataset = nullptr;
  if (OnNewReport.Assigned()) OnNewReport(form_, loader_, showExpert, expertDataset);
  if (showExpert) form_->Tag = 99;
  showDesigner();
  return true;
}

bool TReportDesignerDialog::EditReport(const String& FileName) {
  if (FileName.empty() || !FileExists(FileName)) return NewReport(FileName, false);
  CreateDesignerForm();
  if (!LoadReport(FileName)) {
    FreeForm();
    return false;
  }
  startWith(FileName);
  showDesigner();
  return true;
}
