#pragma once
// What the print runtime asks of the report designer, a library above it: the design-time report
// and its bands ask the designer editing them (TReportEditorLink), and the designer dialog
// component opens the designer's window (TDesignerWindowMaker). A program that only prints has
// neither: its reports paint no design marks and the dialog can preview but not edit.

#include "platform/forms/controls.h"
#include "report/runtime/qrdloader.h"

class TReportDesignerDialog;

class TReportEditorLink {
public:
  virtual ~TReportEditorLink() = default;
  // Adds a data field dragged from the data-field list where it was dropped.
  virtual TControl* DropDatafield(TObject* Source, TControl* Target, int X, int Y) = 0;
  // What the report and its bands paint while designed: band names in their font, the script
  // marker, and frames round the elements.
  virtual bool PaintsBandNames(TFont*& Font) const = 0;
  virtual bool PaintsScriptIndicator() const = 0;
  virtual bool PaintsComponentFrames(TColor& Color, TPenStyle& Style) const = 0;
  // A key pressed on the report: the designer's clipboard keys work with nothing selected.
  virtual void ReportKeyDown(uint16_t& Key, TShiftState Shift) = 0;
  // The dialog component that configured the designer, nullptr without one.
  virtual TComponent* ConfiguringDialog() const = 0;
};

// The designer a report's loader is, nullptr for a print-time loader or none.
TReportEditorLink* EditorLinkOf(TRuntimeComponentLoader* Loader);

// The designer dialog component's window, made by the designer library (RegisterReportDesigner).
class TDesignerWindowMaker {
public:
  virtual ~TDesignerWindowMaker() = default;
  // The window, owned by the dialog's owner, and its designer component.
  virtual TForm* Create(TReportDesignerDialog* Dialog, TRuntimeComponentLoader*& Designer) = 0;
  // The dialog's settings that go to its window and designer.
  virtual void Apply(TReportDesignerDialog* Dialog) = 0;
  // After AfterReportFormCreated: the data-field list and the dataset menus.
  virtual void Created(TReportDesignerDialog* Dialog) = 0;
  // The file the window edits: its caption and the designer's default folders.
  virtual void StartWith(TReportDesignerDialog* Dialog, const String& FileName) = 0;
};

// Replaces the maker (nullptr: none); the caller keeps it alive while it is set.
void SetDesignerWindowMaker(TDesignerWindowMaker* Maker);
TDesignerWindowMaker* DesignerWindowMaker();
