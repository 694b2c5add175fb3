#pragma once
// What every window of the program shares: showing a caught exception, and reaching another
// window by its global name.

#include <exception>

#include "platform/forms/dialogs.h"

// The error dialog with an OK button that shows a caught exception's message.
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

// Focuses c when it can take the focus.
void FocusIfPossible(TWinControl* c);
