#include "report/designer/designerhost.h"

#include "platform/core/sysutils.h"
#include "platform/forms/menus.h"
#include "report/designer/designerform.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/reportdialog.h"

namespace {

class TDesignerWindows : public TDesignerWindowMaker {
public:
  TForm* Create(TReportDesignerDialog* Dialog, TRuntimeComponentLoader*& Designer) override {
    auto* w = new TReportDesignerForm(Dialog->Owner());
    w->AfterConstruction();
    TQRepDesigner* d = w->QRepDesigner1;
    d->ReportFileExtension = Dialog->DefaultFileExtension();
    d->DefaultFileFilter = Dialog->DefaultFileFilter;
    if (!Dialog->HelpFile.empty()) w->HelpFileName = Dialog->HelpFile;
    d->DialogComponent = Dialog;
    Designer = d;
    return w;
  }

  void Apply(TReportDesignerDialog* Dialog) override {
    const TQRDEditorSettings& editor = Dialog->EditorSettings;
    const TQRDUserSettings& user = Dialog->UserSettings;
    if (auto* w = DynamicAs<TReportDesignerForm>(Dialog->CurrentForm())) {
      const bool undo = editor.Contains(UndoEnabled);
      for (TMenuItem* i : {w->UndoMI, w->RedoMI, w->N10}) i->SetVisible(undo);
      w->DatafieldsListbox->SetChecked(editor.Contains(ShowDatafieldListbox));
    }
    auto* d = DynamicAs<TQRepDesigner>(Dialog->CurrentLoader());
    if (!d) return;
    d->ShowScriptIndicator = editor.Contains(ShowScriptIndicator);
    d->DefaultSaveDir = Dialog->DefaultSaveDir;
    d->DefaultOpenDir = Dialog->DefaultOpenDir;
    if (Dialog->AfterReportComponentCreated.Assigned()) d->AfterReportComponentCreated = Dialog->AfterReportComponentCreated;
    d->SetShowDatafieldListbox(editor.Contains(ShowDatafieldListbox));
    d->AllowSQLEdit = user.Contains(AllowSQLEdit);
    d->ScriptEditByUser = user.Contains(AllowScriptEdit);
    if (Dialog->OnNewReport.Assigned()) d->OnNewReport = Dialog->OnNewReport;
    if (Dialog->OnShowDatafield.Assigned()) d->OnShowDatafield = Dialog->OnShowDatafield;
    d->SaveBackupFiles = editor.Contains(SaveBackupFiles);
    d->AllowNewCalcFields = user.Contains(AllowNewCalcFields);
    d->AutoEditAfterInsert = editor.Contains(AutoEditAfterInsert);
    d->AllowBlockEdit = user.Contains(AllowBlockEdit);
    d->SetFieldDisplayLabels(Dialog->FieldDisplayLabels());
    d->SetIndexDisplayLabels(Dialog->IndexDisplayLabels());
    d->SetDatasetDisplayLabels(Dialog->DatasetDisplayLabels());
    d->SetAvailableDatasetNames(Dialog->AvailableDatasetNames());
    d->SetAvailableDatabaseNames(Dialog->AvailableDatabaseNames());
    d->SetAvailableTableNames(Dialog->AvailableTableNames());
    d->SetUndoEnabled(editor.Contains(UndoEnabled));
    d->DatafieldsSorted = editor.Contains(DatafieldsSorted);
    d->OnSaveUserData = Dialog->OnSaveReport;
  }

  void Created(TReportDesignerDialog* Dialog) override {
    auto* w = DynamicAs<TReportDesignerForm>(Dialog->CurrentForm());
    if (!w) return;
    w->QRepDesigner1->UpdateDatafieldList();
    const bool datasets = Dialog->UserSettings.Contains(AllowDatasetEdit);
    w->Databases1->SetVisible(datasets);
    w->MenuItem12->SetVisible(datasets);
  }

  void StartWith(TReportDesignerDialog* Dialog, const String& FileName) override {
    auto* w = DynamicAs<TReportDesignerForm>(Dialog->CurrentForm());
    if (!w) return;
    TQRepDesigner* d = w->QRepDesigner1;
    d->FileName = FileName;
    w->SetCaption(FileName);
    const String folder = ExtractFilePath(FileName);
    if (d->DefaultSaveDir.empty()) d->DefaultSaveDir = folder;
    if (d->DefaultOpenDir.empty()) d->DefaultOpenDir = folder;
  }
};

}  // namespace

void RegisterReportDesigner() {
  static TDesignerWindows windows;
  SetDesignerWindowMaker(&windows);
}
