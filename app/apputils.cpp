#include "app/apputils.h"

void ShowErrorDialog(const std::exception& e) { MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK}); }

TCustomForm* FindAppForm(const String& name) { return DynamicAs<TCustomForm>(FindGlobalComponent(name)); }

int ShowAppFormModal(const String& name) {
  TCustomForm* f = FindAppForm(name);
  if (!f) throw EInvalidOperation("The window " + name + " is not available");
  return f->ShowModal();
}

void FocusIfPossible(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}
