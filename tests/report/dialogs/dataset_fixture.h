#pragma once
// A designer window over the design fixture's database (Items, and Groups with "A" and "B"), with
// the table and query interfaces registered, for the dataset and field dialogs.

#include "platform/data/dbtables.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimedatamodule.h"
#include "tests/report/designer/design_support.h"

class DesignerDatasets : public DesignTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // A dataset of the designer's data module with a data source named after it + "Source".
  TTable* AddTable(const String& name, const String& tableName, TDataSource** source = nullptr);
  TQuery* AddQuery(const String& name, const String& sql, TDataSource** source = nullptr);
  // Runs the designer's report into the page store: the texts of its pages, joined.
  std::vector<std::string> RunReport();

  DesignWindow DesignerWindow;
  TForm* Win = nullptr;
  TDesignQuillReport* Report = nullptr;
  TQRepDesigner* Designer = nullptr;
  TRuntimeDatamodule* Module = nullptr;
  TQRDesignBDETableInterface* Tables = nullptr;
};
