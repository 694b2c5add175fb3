#pragma once
// The small window that shows how far a print or export run has come and stops it on request;
// the same window stands up while a statement of the database runs long on the UI thread.

#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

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
};

// While a step of a statement runs longer than kQueryWindowAfterMs on the UI thread (a report's
// query that gives no row), the progress window stands up with its Cancel, the program's other
// windows take no input, and window messages are handled every kQueryPumpMs; Cancel stops the
// statement (EDatabaseCancelled). Installed where the engine's library starts.
constexpr uint32_t kQueryWindowAfterMs = 300;
constexpr uint32_t kQueryPumpMs = 40;
// The window of the statement now running long; nullptr when none is up.
TQRProgressForm* RunningQueryWindow();
// Stops the statement now running long, as its window's Cancel does.
void CancelRunningQuery();
// While one lives (the load of a report file, the start of its run), Cancel of one statement
// stops each later one of the same work as it reaches the watch: a file whose queries all hang
// is cancelled once.
class TQueryCancelScope {
public:
  TQueryCancelScope();
  ~TQueryCancelScope();
  TQueryCancelScope(const TQueryCancelScope&) = delete;
  TQueryCancelScope& operator=(const TQueryCancelScope&) = delete;
};
