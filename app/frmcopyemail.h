#pragma once
// The customers' e-mail addresses, ticked ones copied to the clipboard for a carbon-copy list.

#include "controls/gradientcontrols.h"
#include "platform/forms/comctrls.h"

class TfrmCopyEmail : public TForm {
  QM_CLASS(TfrmCopyEmail, TForm)
public:
  explicit TfrmCopyEmail(TComponent* owner);
  ~TfrmCopyEmail() override;

  void FormShow(TObject* sender);
  void btnCopyClick(TObject* sender);
  void btnSelectAllClick(TObject* sender);
  void btnDeselectAllClick(TObject* sender);
  void btnCloseClick(TObject* sender);

  TLabel* Label10 = nullptr;
  TListView* ListView1 = nullptr;
  TXiButton* btnCopy = nullptr;
  TXiButton* btnSelectAll = nullptr;
  TXiButton* btnDeselectAll = nullptr;
  TXiButton* btnClose = nullptr;
};

extern TfrmCopyEmail* frmCopyEmail;

// Ticks or clears every row of a check-box list.
void CheckAllItems(TListView* list, bool checked);
