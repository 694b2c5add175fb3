#pragma once
// The five report layout windows: each holds one banded report bound to the data module. They
// are created at start-up and never run; the report files in "Reports" are what prints.

#include "platform/forms/forms.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/quillrep.h"

class TReportLayoutForm : public TForm {
  QM_CLASS(TReportLayoutForm, TForm)
public:
  explicit TReportLayoutForm(TComponent* owner);
  TQuillRep* QuillRep1 = nullptr;
};

class TfrmReportInv : public TReportLayoutForm {
  QM_CLASS(TfrmReportInv, TReportLayoutForm)
public:
  explicit TfrmReportInv(TComponent* owner);
};

class TfrmReportQuote : public TReportLayoutForm {
  QM_CLASS(TfrmReportQuote, TReportLayoutForm)
public:
  explicit TfrmReportQuote(TComponent* owner);
};

class TfrmReportStatement : public TReportLayoutForm {
  QM_CLASS(TfrmReportStatement, TReportLayoutForm)
public:
  explicit TfrmReportStatement(TComponent* owner);
};

class TfrmReportRevenue : public TReportLayoutForm {
  QM_CLASS(TfrmReportRevenue, TReportLayoutForm)
public:
  explicit TfrmReportRevenue(TComponent* owner);
};

class TfrmMonthEndInv : public TReportLayoutForm {
  QM_CLASS(TfrmMonthEndInv, TReportLayoutForm)
public:
  explicit TfrmMonthEndInv(TComponent* owner);
  // Each invoice's totals start from zero.
  void QRBand1AfterPrint(TQRCustomBand* sender, bool bandPrinted);
  TQRExpr* QRExpr1 = nullptr;
  TQRExpr* QRExpr2 = nullptr;
  TQRExpr* QRExpr3 = nullptr;
};
