#include "app/invwindows.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "controls/spinedit.h"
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

const char* const kInvoiceNumberTaken =
    "Invoice number %d is already used. Set the Invoice Start No in the company details (Administration, Company) "
    "to a number not used yet.";
const char* const kQuoteNumberTaken =
    "Quote number %d is already used. Set the Quote Start No in the company details (Administration, Company) "
    "to a number not used yet.";

static bool numberTaken(TTable* table, TField* number, int n) {
  auto q = QueryOnDatabaseOf(
      table, "SELECT COUNT(*) FROM \"" + table->StoredTableName() + "\" WHERE \"" + number->FieldName() + "\" = :n");
  q->Params()->Items(0)->SetAsInteger(n);
  q->Open();
  return q->Fields()[0]->AsInteger() > 0;
}

int CreateNumberedRow(TTable* table, TField* number, TField* counter, const String& takenNotice,
                      const std::function<void()>& fill) {
  TDataSet* company = counter->DataSet();
  TDatabase* db = table->OpenDatabase();
  db->StartTransaction();
  try {
    // Another desk may have taken numbers since this one read the counter: read the company
    // row again under the write lock, so the next free number is taken and none is skipped.
    company->Refresh();
    table->Insert();
    company->Edit();
    int n = int(counter->AsInteger());
    // Said in the program's words, before the database refuses the duplicate in its own.
    if (numberTaken(table, number, n)) throw EDatabaseError(Format(takenNotice, {n}));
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
    // What failed is the message; a rollback that fails too must not replace it.
    if (db->InTransaction()) try {
        db->Rollback();
      } catch (const std::exception&) {
      }
    throw;
  }
}

static bool storable(TQxSpinEdit* units, const String& text, int64_t& n) {
  return TryStrToInt64(Trim(text), n) && n >= units->MinValue() && n <= units->MaxValue();
}

void TUnitsInput::Changed(TQxSpinEdit* units) {
  TCustomForm* f = GetParentForm(units);
  if (!f || f->ActiveControl() != units) return;  // the edit's own rewrite on leaving, or code
  typed_ = units->Text();
  pending_ = true;
}

void TUnitsInput::Left(TQxSpinEdit* units) {
  if (!pending_) return;
  pending_ = false;
  int64_t n;
  if (!storable(units, typed_, n) && units->Text() != typed_) units->SetText(typed_);
}

int TUnitsInput::ToStore(TQxSpinEdit* units) {
  int64_t n = 0;
  if (storable(units, units->Text(), n)) return int(n);
  MessageDlg(Format("Please enter a whole number of units from %d to %d.",
                    {int(units->MinValue()), int(units->MaxValue())}),
             mtInformation, {mbOK}, 0);
  FocusIfPossible(units);
  return 0;
}

void TDoubleClickGuard::Pressed(TShiftState shift) {
  second_ = shift.Contains(ssDouble);
  at_ = GetTickCount();
}

bool TDoubleClickGuard::SecondClick() {
  // A press without its click (the pointer left the button) must not swallow a later one.
  bool r = second_ && GetTickCount() - at_ < 2000;
  second_ = false;
  return r;
}
