#include "app/invwindows.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "platform/data/dbtables.h"
#include "platform/forms/dbctrls.h"
#include "platform/forms/dialogs.h"

void SearchCustomer(TWinControl* edtSearch) {
  SearchTable(edtSearch, DataModule1->tblCustomer, "CUS_NAME", "Please enter a valid Customer Name.",
              "Customer Name not found.");
}

bool LocateShownProduct(TDBLookupComboBox* lookup) {
  String code = lookup->KeyValue();
  if (!code.empty() && DataModule1->tblProduct->Locate("Prod_Code", code, {})) return true;
  MessageDlg("Please select a product.", mtInformation, {mbOK}, 0);
  FocusIfPossible(lookup);
  return false;
}

bool DeleteCurrentLine(TQuery* lines, TQuery* del, TField* lineNumber) {
  if (!lines->Active() || lines->IsEmpty()) return false;
  del->Close();
  del->Params()->Items(0)->SetAsInteger(lineNumber->AsInteger());
  del->ExecSQL();
  return true;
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
