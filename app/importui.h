#pragma once
// What the customer and product import windows share: the column lists and the fixed notices.

#include <initializer_list>

#include "platform/forms/dialogs.h"
#include "platform/forms/stdctrls.h"

// Empties every list (entries and text) and disables the import button.
void ResetImportLists(std::initializer_list<TComboBox*> lists, TControl* importButton);
// Runs the open dialog; when confirmed, fills every list with the file's column names, enables
// the import button and returns the chosen file (an unreadable file shows its error; "" then).
String OpenImportFile(TOpenDialog* dialog, std::initializer_list<TComboBox*> lists, TControl* importButton);
// Whether the list names a column (chosen from its entries or typed).
bool HasColumn(TComboBox* list);
// The fixed notice for a file or row that does not fit, ending in the window's reminder.
void ShowImportFormatError(const String& reminder);
