#pragma once
// The window the designer and dialog tests edit: a form holding a design report and the designer
// on it, or the program's designer window itself. The form owns them all; Close, or the end of the
// object, frees it unless the test freed it first.

#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "tests/support/testsupport.h"

class TForm;
class TDesignQuillReport;
class TQRepDesigner;
class TReportDesignerForm;

class DesignWindow {
public:
  DesignWindow() = default;
  ~DesignWindow() { Close(); }
  DesignWindow(const DesignWindow&) = delete;
  DesignWindow& operator=(const DesignWindow&) = delete;

  // A form called Name (900 x 700) holding the design report "QuillReport".
  void OpenReport(const String& Name);
  // The same with the designer "QRepDesigner1" on the report, as it comes.
  void Open(const String& Name = "DesignWindow");
  // A designer on the report after what the test put on the form (a loader made first stays the
  // report's partner).
  TQRepDesigner* AddDesigner();
  // The program's designer window, its settings read and written in Folder's "program/" and
  // "config/"; new elements open no dialog.
  void OpenDesignerForm();

  // Shown as the active window.
  void Show();
  // Shown and edited as a user edits it: the designer on, new elements without a dialog (the
  // tests answer dialogs themselves), undo kept when asked.
  void Edit(bool Undo);
  // A double click opens the element's dialog, as in the program.
  void UseElementDialogs();
  void Close();

  TForm* Form = nullptr;
  TDesignQuillReport* Report = nullptr;
  TQRepDesigner* Designer = nullptr;
  TReportDesignerForm* DesignerForm = nullptr;  // OpenDesignerForm only
  TempDir Folder;

private:
  TWeakRef<TForm> owner_;
  bool settingsFolders_ = false;
};
