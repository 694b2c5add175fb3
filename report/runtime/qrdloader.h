#pragma once
// The print-time loader: reads a report definition file into a design-time report that is only
// to be previewed or printed. It refuses the format of older versions, restores query texts
// stored with line-break escapes, keeps the report's printer settings unless told otherwise and
// forwards the report's print-time events. The print form carries one with its report.

#include "platform/forms/forms.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/reportfileloader.h"

class TReportPrinterDialog;

// A report file whose first 16-bit word (little-endian) is at most this is of an older version
// of the library; the words of this format's files are larger ("ob" of "object" is 25199).
constexpr uint16_t QRDNewestOlderVersion = 1030;
extern const char* const QRDOlderFormatText;
// Raised for a file of an older version (the designer has shown its message by then).
QM_EXCEPTION(EQRDOlderFormat, Exception)
// Whether the stream, from its position (left as it was), holds a report of an older version.
bool IsOlderReportFormat(TStream* Stream);

class TQRDLoader : public TReportFileLoader {
  QM_CLASS(TQRDLoader, TReportFileLoader)
public:
  explicit TQRDLoader(TComponent* owner) : TReportFileLoader(owner) {}

  TOnLoadUserDataEvent OnLoadReport;
  // The dialog component that applied its settings (its printer offsets are read through it).
  TReportPrinterDialog* Dialog = nullptr;

  void DefineProperties(TFiler* filer) override;
  void AfterDatamoduleRead(TObject* Owner) override;
  void LoadFromStream(TStream* Stream) override;
  void Clear() override;
};

// The invisible form that carries a report to preview or print, and its loader.
class TReportPrintForm : public TForm {
  QM_CLASS(TReportPrintForm, TForm)
public:
  explicit TReportPrintForm(TComponent* owner);
  void AfterConstruction() override;
  TDesignQuillReport* QuillReport = nullptr;
  TQRDLoader* QRDLoader1 = nullptr;
  void FormCreate(TObject* Sender);
};

// Expands the %-placeholders of a query's SQL text against the report (the "%%expr%%" form).
void ExpandSQLPlaceholders(TDataSet* DataSet, TCustomQuillRep* Report);
// After a data module was read: each query's stored ExpressionSQL entry becomes its SQL again
// ("\~n" for line breaks), a text with "%%" and no entry gets one, and placeholders are expanded.
void RestoreExpressionSQL(TRuntimeComponentLoader* Loader, TComponent* Owner, TCustomQuillRep* Report);
