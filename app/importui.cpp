#include "app/importui.h"

#include "app/apputils.h"
#include "app/csvimport.h"

void ResetImportLists(std::initializer_list<TComboBox*> lists, TControl* importButton) {
  for (TComboBox* l : lists) {
    l->Items()->Clear();
    l->SetText("");
  }
  importButton->SetEnabled(false);
}

String OpenImportFile(TOpenDialog* dialog, std::initializer_list<TComboBox*> lists, TControl* importButton) {
  if (!dialog->Execute()) return String();
  String file = dialog->FileName;
  bool ok = RunGuarded([&] {
    std::vector<String> header = ReadImportHeader(file);
    for (TComboBox* l : lists) {
      l->Items()->Clear();
      l->SetText("");
      for (const String& name : header) l->Items()->Add(name);
    }
    importButton->SetEnabled(true);
  });
  return ok ? file : String();
}

bool HasColumn(TComboBox* list) { return list->ItemIndex() >= 0 || !list->Text().empty(); }

void ShowImportFormatError(const String& reminder) {
  MessageDlg("Error in trying to import file. Make sure file and fields have the right format.\r\n\r\n" +
                 String(25, ' ') + reminder,
             mtError, TMsgDlgButtons{mbOK});
}
