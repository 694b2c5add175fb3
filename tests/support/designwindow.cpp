#include "tests/support/designwindow.h"

#include "platform/forms/forms.h"
#include "report/designer/designerform.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/designreport.h"
#include "report/runtime/printersettings.h"

void DesignWindow::OpenReport(const String& Name) {
  Close();
  Application->Initialize();
  Form = new TForm(nullptr);
  owner_ = Form;
  Form->AfterConstruction();
  Form->SetName(Name);
  Form->SetBounds(0, 0, 900, 700);
  Report = new TDesignQuillReport(Form);
  Report->SetName("QuillReport");
  Report->SetParent(Form);
}

void DesignWindow::Open(const String& Name) {
  OpenReport(Name);
  AddDesigner();
}

TQRepDesigner* DesignWindow::AddDesigner() {
  Designer = new TQRepDesigner(Form);
  Designer->SetName("QRepDesigner1");
  Designer->SetQReport(Report);
  return Designer;
}

void DesignWindow::OpenDesignerForm() {
  Close();
  Application->Initialize();
  const String program = Folder.file("program/"), config = Folder.file("config/");
  ForceDirectories(program);
  ForceDirectories(config);
  SetDesignerSettingsFolders(program, config);
  settingsFolders_ = true;
  DesignerForm = new TReportDesignerForm(nullptr);
  Form = DesignerForm;
  owner_ = Form;
  DesignerForm->AfterConstruction();
  Report = DesignerForm->QuillReport;
  Designer = DesignerForm->QRepDesigner1;
  Designer->AutoEditAfterInsert = false;
}

void DesignWindow::Show() {
  Form->Show();
  Screen->SetActiveForm(Form);
}

void DesignWindow::Edit(bool Undo) {
  Designer->AutoEditAfterInsert = false;
  Show();
  Designer->SetActive(true);
  if (Undo) Designer->SetUndoEnabled(true);
}

void DesignWindow::UseElementDialogs() {
  Designer->OnEditProperties = [](TQRepDesigner* d, TControl*& c, bool& r) { EditElementProperties(d, c, r); };
}

void DesignWindow::Close() {
  if (TForm* f = owner_) f->Free();
  owner_ = nullptr;
  Form = nullptr;
  Report = nullptr;
  Designer = nullptr;
  DesignerForm = nullptr;
  if (settingsFolders_) SetDesignerSettingsFolders("", "");
  settingsFolders_ = false;
}
