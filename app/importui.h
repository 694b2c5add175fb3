#pragma once
// What the customer and product import windows share: the column lists and the fixed notices.

#include <functional>
#include <initializer_list>

#include "platform/forms/dialogs.h"
#include "platform/forms/stdctrls.h"

// Empties every list (entries and text) and disables the import button.
void ResetImportLists(std::initializer_list<TComboBox*> lists, TControl* importButton);
// Runs the open dialog; when confirmed, fills every list with the file's column names, enables
// the import button and returns the chosen file (an unreadable file shows its error; "" then).
String OpenImportFile(TOpenDialog* dialog, std::initializer_list<TComboBox*> lists, TControl* importButton);
// Whether one of the list's entries is chosen; a typed text that names no entry is no column.
bool HasColumn(TComboBox* list);
// The fixed notice for a file or row that does not fit, ending in the window's reminder.
void ShowImportFormatError(const String& reminder);

// Runs import with the hourglass and the window repainting; the window's controls are disabled
// meanwhile and ImportRunning() is true, so the window refuses to close half way (a close asked
// meanwhile takes effect once the import has ended, all of it or none). A file that
// cannot be read as text shows its own notice; any other failure the fixed one with reminder.
// True when the import finished.
bool RunImport(std::initializer_list<TControl*> controls, const String& reminder,
               const std::function<void(const std::function<void(int, int)>&)>& import);
bool ImportRunning();
