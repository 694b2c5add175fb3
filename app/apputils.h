#pragma once
// What every window of the program shares: showing a caught exception, and reaching another
// window by its global name.

#include <exception>
#include <functional>
#include <memory>

#include "platform/forms/dialogs.h"

// The error dialog with an OK button that shows a caught exception's message, unless a box
// has shown that exception already.
void ShowErrorDialog(const std::exception& e);

// Runs f, showing any exception in the error dialog (the silent abort stays silent); true when
// f finished.
template <class F>
bool RunGuarded(F&& f) {
  try {
    f();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    ShowErrorDialog(e);
    return false;
  }
}

// The application window named name ("frmInvoicing" ...), nullptr when it was not created.
TCustomForm* FindAppForm(const String& name);
// Shows it modally; raises when it does not exist.
int ShowAppFormModal(const String& name);

class TTable;
class TQuery;
class TListView;
class TListItem;

// A query on the database of table, holding sql; not opened yet.
std::unique_ptr<TQuery> QueryOnDatabaseOf(TTable* table, const String& sql);

// Refills list with one item per row of table, from the first row on, through fill(item); the
// list repaints again whatever happens, and the table's other controls follow it once, at the end.
void FillListFromTable(TListView* list, TTable* table, const std::function<void(TListItem*)>& fill);

// A list's search: an empty text gets emptyNotice (warning); otherwise the first row in the
// table's order whose field begins with the text, ignoring case, becomes current, or
// notFoundNotice (information) is shown. The focus returns to the search field.
void SearchTable(TWinControl* edtSearch, TTable* table, const String& field, const String& emptyNotice,
                 const String& notFoundNotice);

// Focuses c when it can take the focus.
void FocusIfPossible(TWinControl* c);

class TCustomDateEdit;
// The date a date field holds. An empty or impossible date ("31.02.2026", or a day-first date
// typed under a month-first setting) is refused with a notice that names the format the field
// expects, with an example that cannot be misread; the focus goes back to the field.
bool ReadDateField(TCustomDateEdit* field, TDateTime& date);
