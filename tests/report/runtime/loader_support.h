#pragma once
// Report files in tests: a window holding the engine's report with bands and elements, and a
// loader whose data module holds a table, a query with parameters and data sources.

#include <gtest/gtest.h>

#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "report/runtime/runtimeloader.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrprintable.h"
#include "report/engine/quillrep.h"

// A printable bound to a dataset field, standing in for the data-field element.
class TTestDBText : public TQRPrintable {
  QM_CLASS(TTestDBText, TQRPrintable)
public:
  explicit TTestDBText(TComponent* owner) : TQRPrintable(owner) {}
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds) {
    dataSet_ = ds;
    if (ds) ds->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TQRPrintable::Notification(c, op);
    if (op == opRemove && c == dataSet_) dataSet_ = nullptr;
  }
  String DataField;
  String Caption;

private:
  TDataSet* dataSet_ = nullptr;
};

// One window with a report, and the loader that fills it.
struct ReportWindow {
  explicit ReportWindow(const String& formName);
  ~ReportWindow();
  TForm* Form;
  TQuillRep* Report;
  TRuntimeComponentLoader* Loader;
  TQRBand* AddBand(const String& name, TQRBandType type);
  TTestDBText* AddText(TQRBand* band, const String& name, int left);
  // The loader's data module gets Table1 (+ DataSource1) and Query1 with two parameters (+ DataSource2).
  void FillDatamodule();
  String SaveText();
  void LoadText(const String& text);
};
