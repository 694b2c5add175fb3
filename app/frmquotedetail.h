#pragma once
// The lines of the quote that is current in the quote list.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmQuoteDetail : public TForm {
  QM_CLASS(TfrmQuoteDetail, TForm)
public:
  explicit TfrmQuoteDetail(TComponent* owner);
  ~TfrmQuoteDetail() override;

  TLabel* Label1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TDBGrid* DBGrid2 = nullptr;
  TXiButton* btnClose = nullptr;

  void FormShow(TObject* sender);
  void DBGrid1CellClick(TColumn* column);
  void btnCloseClick(TObject* sender);
};

extern TfrmQuoteDetail* frmQuoteDetail;
