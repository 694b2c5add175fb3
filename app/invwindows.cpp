#include "app/invwindows.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "platform/data/dbtables.h"
#include "platform/forms/dialogs.h"

void SearchCustomer(TWinControl* edtSearch) {
  String text = edtSearch->Text();
  if (text.empty()) {
    MessageDlg("Please enter a valid Customer Name.", mtWarning, {mbOK}, 0);
  } else {
    RunGuarded([&] {
      if (!DataModule1->tblCustomer->Locate("CUS_NAME", text, {loCaseInsensitive, loPartialKey}))
        MessageDlg("Customer Name not found.", mtInformation, {mbOK}, 0);
    });
  }
  FocusIfPossible(edtSearch);
}

void RunCustomerCommand(const String& methodName) {
  TComponent* admin = FindGlobalComponent("frmCusAdmin");
  if (!admin) return;
  TNotifyEvent command;
  if (command.SetMethod({admin, methodName})) command(admin);
}

int CreateNumberedRow(TTable* table, TField* number, TField* counter, const std::function<void()>& fill) {
  TDataSet* company = counter->DataSet();
  TDatabase* db = table->OpenDatabase();
  db->StartTransaction();
  try {
    table->Insert();
    company->Edit();
    int n = int(counter->AsInteger());
    number->SetAsInteger(n);
    fill();
    counter->SetAsInteger(int64_t(n) + 1);
    table->Post();
    company->Post();
    db->Commit();
    return n;
  } catch (...) {
    if (company->State() != dsBrowse && company->State() != dsInactive) company->Cancel();
    if (table->State() != dsBrowse && table->State() != dsInactive) table->Cancel();
    if (db->InTransaction()) db->Rollback();
    throw;
  }
}
