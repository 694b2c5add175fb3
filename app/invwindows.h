#pragma once
// What the invoice and quote windows share: the customer search and pop-up commands, and the
// creation of a numbered invoice or quote together with the company counter.

#include <functional>

#include "platform/forms/controls.h"

class TDBLookupComboBox;
class TField;
class TQuery;
class TTable;

// The lists' customer search: an empty text is refused with a warning; otherwise the first
// customer in name order whose name begins with the text, ignoring case, becomes current.
// The focus returns to the search field.
void SearchCustomer(TWinControl* edtSearch);
// Makes the product the lookup shows current (not wherever the product table happens to be);
// with none chosen, shows "Please select a product.", focuses the lookup and gives false.
bool LocateShownProduct(TDBLookupComboBox* lookup);
// Deletes the line the lines query shows through del (its one parameter: the line number);
// false when there is none.
bool DeleteCurrentLine(TQuery* lines, TQuery* del, TField* lineNumber);

// Runs the customer list window's command (btnNewCusClick, btnEditCusClick, btnDeleteCusClick)
// on the current customer; nothing when that window does not exist.
void RunCustomerCommand(const String& methodName);

// Inserts a row into table whose number comes from counter (a field of the company row), lets
// fill set the rest, advances the counter and posts both as one transaction. On any failure
// both edits are cancelled, nothing is written and the exception passes on. Returns the number.
int CreateNumberedRow(TTable* table, TField* number, TField* counter, const std::function<void()>& fill);
