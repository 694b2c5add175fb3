#include "app/invwindows.h"

#include "app/datamodule.h"
#include "platform/data/dbtables.h"
#include "platform/forms/dialogs.h"

void ShowErrorMessage(const String& msg) { MessageDlg(msg, mtError, {mbOK}, 0); }

bool Guarded(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    ShowErrorMessage(e.Message());
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
  }
  return false;
}

void FocusControl(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

void SearchCustomer(TWinControl* edtSearch) {
  String text = edtSearch->Text();
  if (text.empty()) {
    MessageDlg("Please enter a valid Customer Name.", mtWarning, {mbOK}, 0);
  } else {
    Guarded([&] {
      if (!DataModule1->tblCustomer->Locate("CUS_NAME", text, {loCaseInsensitive, loPartialKey}))
        MessageDlg("Customer Name not found.", mtInformation, {mbOK}, 0);
    });
  }
  FocusControl(edtSearch);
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
