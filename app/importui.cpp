#include "app/importui.h"

#include "app/apputils.h"
#include "app/csvimport.h"
#include "platform/forms/forms.h"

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

bool HasColumn(TComboBox* list) { return list->ItemIndex() >= 0; }

void ShowImportFormatError(const String& reminder) {
  MessageDlg("Error in trying to import file. Make sure file and fields have the right format.\r\n\r\n" +
                 String(25, ' ') + reminder,
             mtError, TMsgDlgButtons{mbOK});
}

namespace {
int running = 0;
}

bool ImportRunning() { return running > 0; }

bool RunImport(std::initializer_list<TControl*> controls, const String& reminder,
               const std::function<void(const std::function<void(int, int)>&)>& import) {
  std::vector<std::pair<TControl*, bool>> states;
  for (TControl* c : controls) {
    states.emplace_back(c, c->Enabled());
    c->SetEnabled(false);
  }
  enum { finished, aborted, unreadable, badFormat } outcome = badFormat;
  String message;
  ++running;
  {
    TCursorGuard busy;
    try {
      import([](int, int) { Application->ProcessMessages(); });
      outcome = finished;
    } catch (const EAbort&) {
      outcome = aborted;
    } catch (const EImportText& e) {
      outcome = unreadable;
      message = e.Message();
    } catch (const std::exception&) {
      outcome = badFormat;
    }
  }
  --running;
  for (auto& [c, enabled] : states) c->SetEnabled(enabled);
  if (outcome == unreadable) MessageDlg(message, mtError, TMsgDlgButtons{mbOK});
  else if (outcome == badFormat) ShowImportFormatError(reminder);
  return outcome == finished;
}
