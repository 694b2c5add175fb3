#pragma once
// The lines of the quote that is current in the quote list.

#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmQuoteDetail : public TForm {
  QM_CLASS(TfrmQuoteDetail, TForm)
public:
  explicit TfrmQuoteDetail(TComponent* owner);
  ~TfrmQuoteDetail() override;

  TLabel* Label1 = nullptr;
  TControl* DBGrid1 = nullptr;
  TControl* DBGrid2 = nullptr;
  TControl* btnClose = nullptr;

  void FormShow(TObject* sender);
  void DBGrid1Click(TObject* sender);
  void btnCloseClick(TObject* sender);
};

extern TfrmQuoteDetail* frmQuoteDetail;
