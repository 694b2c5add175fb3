#pragma once
// The small window that shows how far a print or export run has come and stops it on request.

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
