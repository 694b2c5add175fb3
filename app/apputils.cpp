#include "app/apputils.h"

#include "controls/dateedit.h"
#include "controls/dateutils.h"
#include "platform/data/dbtables.h"
#include "platform/forms/comctrls.h"

void ShowErrorDialog(const std::exception& e) {
  // An error already shown (met again by a later path of the same action) is not shown twice.
  if (auto* ours = dynamic_cast<const Exception*>(&e); ours && !ours->FirstShowing()) return;
  MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK});
}

TCustomForm* FindAppForm(const String& name) { return DynamicAs<TCustomForm>(FindGlobalComponent(name)); }

int ShowAppFormModal(const String& name) {
  TCustomForm* f = FindAppForm(name);
  if (!f) throw EInvalidOperation("The window " + name + " is not available");
  return f->ShowModal();
}

std::unique_ptr<TQuery> QueryOnDatabaseOf(TTable* table, const String& sql) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName(table->DatabaseName());
  q->SQL()->SetText(sql);
  return q;
}

void FocusIfPossible(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

void SearchTable(TWinControl* edtSearch, TTable* table, const String& field, const String& emptyNotice,
                 const String& notFoundNotice) {
  String text = edtSearch->Text();
  if (text.empty()) {
    MessageDlg(emptyNotice, mtWarning, TMsgDlgButtons{mbOK});
  } else {
    RunGuarded([&] {
      if (!table->Locate(field, text, TLocateOptions{loCaseInsensitive, loPartialKey}))
        MessageDlg(notFoundNotice, mtInformation, TMsgDlgButtons{mbOK});
    });
  }
  FocusIfPossible(edtSearch);
}

void FillListFromTable(TListView* list, TTable* table, const std::function<void(TListItem*)>& fill) {
  TListItems* items = list->Items();
  // The controls on the table follow it once, at the end, not through every row.
  table->DisableControls();
  items->BeginUpdate();
  try {
    table->First();
    items->Clear();
    while (!table->Eof()) {
      fill(items->Add());
      table->Next();
    }
  } catch (...) {
    items->EndUpdate();
    table->EnableControls();
    throw;
  }
  items->EndUpdate();
  table->EnableControls();
}

bool ReadDateField(TCustomDateEdit* field, TDateTime& date) {
  if (TryTextToDate(field->DateFormat(), field->Text(), date) && date != 0) return true;
  String format;
  for (char c : field->DateFormat()) format += c == '/' ? FormatSettings().DateSeparator : String(1, c);
  int year, month, day;
  DecodeDate(Now(), year, month, day);
  String example = FormatDateByMask(field->DateFormat(), EncodeDate(year, 12, 31));
  MessageDlg(Format("Please enter a valid date as %s, for example %s.", {format, example}), mtInformation, {mbOK}, 0);
  FocusIfPossible(field);
  return false;
}
