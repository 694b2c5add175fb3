#pragma once
// The financial reports: revenue, month-end statement, unpaid invoices, and any report file.

#include <functional>

#include "controls/qxanimator.h"
#include "controls/fadingcontrols.h"
#include "controls/gradientcontrols.h"
#include "platform/core/weakref.h"
#include "platform/forms/dialogs.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/reportdialog.h"

class TDataSet;
class TQuery;

class TfrmFinReports : public TForm {
  QM_CLASS(TfrmFinReports, TForm)
public:
  explicit TfrmFinReports(TComponent* owner);
  ~TfrmFinReports() override;

  void btnCloseClick(TObject* sender);
  void Button1Click(TObject* sender);
  void btnDateRevenueClick(TObject* sender);
  void btnMonthEndStatClick(TObject* sender);
  void btnAllUnpaidInvoicesClick(TObject* sender);
  void btnNewReportClick(TObject* sender);
  void btnEditReportClick(TObject* sender);
  void btnPreviewReportClick(TObject* sender);
  void btnDateRevenueMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnMonthEndStatMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnAllUnpaidInvoicesMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnNewReportMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnEditReportMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnPreviewReportMouseMove(TObject* sender, TShiftState shift, int x, int y);
  // Over the panels and labels: the hint line empties.
  void PanelMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void ChangeCaption(const String& text);

  void ReportDesignerDialog1AfterReportLoaded(TForm* form, TComponent* qrd);
  void ReportDesignerDialog1BeforeGetQueryParams(TDataSet* query, bool& doCancel);
  void ReportDesignerDialog1AfterPreview(TObject* sender);

  // The loader of the report loaded last; cleared when its print form goes.
  TQRDLoader* QRDLoader() const { return qrd_; }
  // Runs a picker's preview (errors shown); the picker closes with that preview, or stays for
  // another try when nothing was previewed.
  void PreviewFromPicker(TForm* picker, const std::function<void()>& preview);
  // The program's "Reports" folder.
  String ReportsFolder() const;

  TXiButton* btnClose = nullptr;
  TButton* Button1 = nullptr;
  TRbCheckBox* chbExport = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TQxGIFAnimator* QxGIFAnimator1 = nullptr;
  TXiButton* btnDateRevenue = nullptr;
  TXiButton* btnMonthEndStat = nullptr;
  TXiButton* btnAllUnpaidInvoices = nullptr;
  TXiButton* btnNewReport = nullptr;
  TXiButton* btnEditReport = nullptr;
  TXiButton* btnPreviewReport = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TOpenDialog* OpenDialog2 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  // Names a new report: a name that is not there yet, or one to replace after a question.
  TSaveDialog* NewReportDialog = nullptr;
  TSaveDialog* SaveDialog2 = nullptr;
  TReportDesignerDialog* ReportDesignerDialog1 = nullptr;
  TQRDesignBDETableInterface* QRDesignBDETableInterface1 = nullptr;
  TQRDesignBDEQueryInterface* QRDesignBDEQueryInterface1 = nullptr;

protected:
  void Notification(TComponent* c, TOperation op) override;
  void BeforeDestruction() override;

private:
  void setLoader(TQRDLoader* qrd);
  void fillQueryParams(TQuery* q);
  TQRDLoader* qrd_ = nullptr;
  TWeakRef<TForm> closeWithPreview_;
};

extern TfrmFinReports* frmFinReports;
