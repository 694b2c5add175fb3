#pragma once
// What the invoice and quote windows share: the customer search and pop-up commands, and the
// creation of a numbered invoice or quote together with the company counter.

#include <functional>

#include "platform/forms/controls.h"

class TDBLookupComboBox;
class TQxSpinEdit;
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
// fill set the rest, advances the counter and posts both as one transaction. The counter is
// read afresh inside the transaction, so a number another desk took a moment ago is passed by.
// A number the table holds although the counter gives it raises takenNotice (with "%d"). On any failure both edits
// are cancelled, nothing is written and the exception passes on. Returns the number.
int CreateNumberedRow(TTable* table, TField* number, TField* counter, const String& takenNotice,
                      const std::function<void()>& fill);
extern const char* const kInvoiceNumberTaken;
extern const char* const kQuoteNumberTaken;

// The units of a line as the user typed them. Left with a text it cannot read, the spin edit
// puts a number of its own in its place, and the window must not store a number the user never
// saw: the window forwards the edit's OnChange and OnExit, and the typed text is put back.
class TUnitsInput {
public:
  void Changed(TQxSpinEdit* units);
  void Left(TQxSpinEdit* units);
  // The whole number to store. A text that is no whole number within the edit's range (such as
  // "-5" or "abc") shows a notice, focuses the edit and gives 0.
  int ToStore(TQxSpinEdit* units);

private:
  String typed_;
  bool pending_ = false;
};

// A double click on a button reaches its window as two clicks. A window that means one action
// per double click tells the guard of each press (the button's OnMouseDown) and asks it, in the
// click handler, whether the click ends a double click.
class TDoubleClickGuard {
public:
  void Pressed(TShiftState shift);
  // True, once, for the click that follows the second press of a double click.
  bool SecondClick();

private:
  bool second_ = false;
  uint32_t at_ = 0;
};
