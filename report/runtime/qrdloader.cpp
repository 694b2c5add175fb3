#include "report/runtime/qrdloader.h"

#include <memory>

#include "platform/core/sysutils.h"
#include "report/runtime/printersettings.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdutils.h"
#include "report/runtime/runtimemessages.h"

const char* const QRDOlderFormatText =
    "Loading reports from older QRDesigner versions not supported with current QRDESIGNER.INC settings.";

bool IsOlderReportFormat(TStream* Stream) {
  uint8_t word[2] = {0, 0};
  const int64_t got = Stream->Read(word, 2);
  Stream->Seek(-got, soCurrent);
  return got == 2 && uint16_t(word[0] | (word[1] << 8)) <= QRDNewestOlderVersion;
}

QM_DEFINE_CLASS(TQRDLoader) {
  d.Bool("SaveLoadPrinterSetup", &TQRDLoader::SaveLoadPrinterSetup, false);
  d.Event("OnLoadReport", &TQRDLoader::OnLoadReport);
  d.Event("BeforeGetQueryParams", static_cast<TQRDBeforeGetQueryParams TQRDLoader::*>(&TQRDLoader::BeforeGetQueryParams));
  d.Event("BandBeforePrint", static_cast<TQRBandBeforePrintEvent TQRDLoader::*>(&TQRDLoader::BandBeforePrint));
  d.Event("DBImageBeforePrint", static_cast<TQRDDBImageBeforePrintEvent TQRDLoader::*>(&TQRDLoader::DBImageBeforePrint));
  d.Obj<TDesignQuillReport>("QReport", &TQRDLoader::QReport, &TQRDLoader::SetQReport);
}

void TQRDLoader::DefineProperties(TFiler* filer) {
  TReportFileLoader::DefineProperties(filer);
  // Older stored forms carry these; they are read and dropped.
  for (const char* name : {"DefaultDatabaseName", "DefaultAdoConnection"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadString(); }, nullptr, false);
}

void ExpandSQLPlaceholders(TDataSet* DataSet, TCustomQuillRep* Report) {
  auto* sql = DynamicAs<TStrings>(GetObjectProperty(DataSet, "SQL"));
  if (!sql || sql->Text().find("%%") == String::npos) return;
  TStringList lines;
  lines.Assign(sql);
  ExpandTextPlaceholders(Report, &lines);
  sql->Assign(&lines);
}

void TQRDLoader::AfterDatamoduleRead(TObject* Owner) {
  TReportFileLoader::AfterDatamoduleRead(Owner);
  RestoreExpressionSQL(this, DynamicAs<TComponent>(Owner), QReport());
}

void RestoreExpressionSQL(TRuntimeComponentLoader* Loader, TComponent* Owner, TCustomQuillRep* Report) {
  if (!Owner) return;
  TRuntimeDatamodule* dm = Loader->DatamoduleCount() > 0 ? Loader->GetDatamodule(0) : nullptr;
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    auto* ds = DynamicAs<TDataSet>(Owner->Components(i));
    auto* sql = ds ? DynamicAs<TStrings>(GetObjectProperty(ds, "SQL")) : nullptr;
    if (!sql) continue;
    String stored = dm ? dm->ExpressionSQL()->Values(ds->Name()) : String();
    if (!stored.empty()) {
      sql->SetText(StringReplace(stored, "\\~n", "\r\n", rfReplaceAll | rfIgnoreCase));
    } else if (dm && sql->Text().find("%%") != String::npos) {
      dm->SetExpressionSQL(ds, sql);
    }
    ExpandSQLPlaceholders(ds, Report);
  }
}

void TQRDLoader::LoadFromStream(TStream* Stream) {
  ReadReportFile(Stream, nullptr, [&] { TReportFileLoader::LoadFromStream(Stream); });
  if (QReport()) PrepareDatasets(nullptr);
}

void TQRDLoader::Clear() {
  if (TDesignQuillReport* r = QReport()) r->ResetReport();
  TReportFileLoader::Clear();
}

// ---------------------------------------------------------------- TReportPrintForm

QM_DEFINE_CLASS(TReportPrintForm) {
  d.Field("QuillReport", &TReportPrintForm::QuillReport);
  d.Field("QRDLoader1", &TReportPrintForm::QRDLoader1);
  d.Method("FormCreate", &TReportPrintForm::FormCreate);
}

TReportPrintForm::TReportPrintForm(TComponent* owner) : TForm(owner) {
  SetCaption("Report Designer - Untitled");
  SetBounds(Left(), Top(), 635, 457);
  QuillReport = new TDesignQuillReport(this);
  QuillReport->SetName("QuillReport");
  QuillReport->SetParent(this);
  QuillReport->SetBounds(0, 0, 794, 1123);
  QuillReport->Options = {FirstPageHeader, LastPageFooter};
  QuillReport->SetPrintIfEmpty(true);
  QuillReport->ShowProgress = false;
  QuillReport->SnapToGrid = true;
  QRDLoader1 = new TQRDLoader(this);
  QRDLoader1->SetName("QRDLoader1");
  QRDLoader1->SetParentControl(QuillReport);
  QRDLoader1->ScriptsEnabled = true;
  QRDLoader1->UseDatamodules = false;
  TStringList messages;
  FillPrintFormRuntimeMessages(&messages);
  QRDLoader1->SetRuntimeMessages(&messages);
  OnCreate.Bind(this, &TReportPrintForm::FormCreate, "FormCreate");
}

void TReportPrintForm::AfterConstruction() {
  // Several print forms may exist at once (one per dialog); each needs its own window name.
  String name = "ReportPrintForm";
  for (int i = 1; FindGlobalComponent(name); ++i) name = "ReportPrintForm" + IntToStr(i);
  SetName(name);
  TForm::AfterConstruction();
}

void TReportPrintForm::FormCreate(TObject*) {
  // The administrator's and the user's printer choice, for every report this form carries; the
  // dialog applies its own settings after this. They name the language file, so they come
  // first: the first preview is translated too.
  LoadPrinterSettings(QRDLoader1);
  ApplyLanguageFile(this, "RepFormDB");
}
