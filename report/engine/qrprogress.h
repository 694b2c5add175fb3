#pragma once
// The small window that shows how far a print or export run has come and stops it on request;
// the same window stands up while a statement of the database runs long.

#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "platform/data/statements.h"

class TQRPrinter;

class TQRProgressForm : public TForm {
  QM_CLASS(TQRProgressForm, TForm)
public:
  explicit TQRProgressForm(TComponent* owner);

  TLabel* Info = nullptr;
  TButton* CancelButton = nullptr;
  TProgressBar* Gauge = nullptr;
  // The printer object of the run; set by the report after creating the window.
  TQRPrinter* QRPrinter = nullptr;

  void CancelButtonClick(TObject* sender);
  void WndProc(TMessage& m) override;
  // Wide enough that a window manager's title bar shows the whole caption beside its buttons.
  void FitCaption();

protected:
  // Closing the window (its title bar button, Alt+F4, Escape) is its Cancel; the window goes
  // with the run or statement it belongs to.
  void DoClose(TCloseAction& action) override;
};

// While a step of a statement runs longer than kQueryWindowAfterMs (a report's query that gives
// no row), the progress window stands up with its Cancel, which cancels the step's work (every
// statement of it, on every thread). For a step on the UI thread, the program's other windows
// take no input and window messages are handled every kQueryPumpMs. For a step on another
// thread (a report thread), the window stands up on the UI thread, whose windows stay usable (the
// preview's Cancel and close cancel the same run). Installed where the engine's library starts.
constexpr uint32_t kQueryWindowAfterMs = 300;
constexpr uint32_t kQueryPumpMs = 40;
// The window of a statement now running long (the newest); nullptr when none is up.
TQRProgressForm* RunningQueryWindow();
// Cancels the statement whose window is up, as its Cancel does.
void CancelRunningQuery();
// While one lives on a thread (the load of a report file, the start of its run), the statements
// stepped there are one work with one Cancel: Cancel of one statement stops the later ones of
// the same work too, so a file whose queries all hang is cancelled once. Nested, it joins the
// work under way.
class TQueryCancelScope {
public:
  TQueryCancelScope();
  TQueryCancelScope(const TQueryCancelScope&) = delete;
  TQueryCancelScope& operator=(const TQueryCancelScope&) = delete;

private:
  TStatementCancelScope scope_;
};
