#pragma once
// Design-time reports in tests: a SQLite table of items, a window holding a design report with
// its print-time loader and a data module with a parameterised query, a report file written by
// that window, and a preview window stand-in that records the pages it was shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/qrdloader.h"
#include "report/runtime/reportdialog.h"
#include "tests/report/runtime/print_support.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

class DesignTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void Exec(const String& sql);
  // Items(id, grp, name, amount, pic, made): n rows, groups "A" for the first half, "B" after,
  // amount 10 x id, made 2025-01-<id>.
  void FillItems(int n);

  // A window "ReportWindow" with QuillReport (native units, A4, margins 100) and its loader;
  // the data module holds Query1 over Items with the parameter MinAmount and DataSource1.
  void NewWindow();
  template <class B> B* AddBand(TQRBandType type, double height, const String& name) {
    auto* b = new B(Form);
    b->SetName(name);
    b->SetParent(Report);
    if constexpr (std::is_base_of_v<TQRBand, B>) b->SetBandType(type);
    b->Size()->SetUnits(TQRUnit::Native);
    b->Size()->SetHeight(height);
    return b;
  }
  template <class C> C* AddElement(TQRCustomBand* band, const String& name, double left, double width = 300,
                                   double height = 50) {
    auto* c = new C(Form);
    c->SetName(name);
    c->SetParent(band);
    c->Size()->SetUnits(TQRUnit::Native);
    c->Size()->SetLeft(left);
    c->Size()->SetTop(0);
    c->Size()->SetWidth(width);
    c->Size()->SetHeight(height);
    return c;
  }
  // Runs the report into the page store through its design entry point; the texts per page.
  std::vector<std::vector<std::string>> RunPages();
  String SaveFile(const String& name);
  void CloseWindow();

  TempDir dir_;
  DesignWindow Window;
  TForm* Form = nullptr;
  TDesignQuillReport* Report = nullptr;
  TQRDLoader* Loader = nullptr;
  TQuery* Query = nullptr;
  TDataSource* Source = nullptr;
  TQRDesignBDEQueryInterface* QueryInterface = nullptr;
};
