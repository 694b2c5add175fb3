#pragma once
// A headless invoicing session: a fresh database with a company (next invoice 1001, next quote
// 500, VAT 14 %), three products and three customers; the data module and every invoice and
// quote window created from their layouts; a fixed clock; print hooks that record.

#include <gtest/gtest.h>

#include "app/datamodule.h"
#include "app/frmcancelledinv.h"
#include "app/frmmain.h"
#include "app/frminvdetail.h"
#include "app/frminvnumber.h"
#include "app/frminvoicing.h"
#include "app/frmmaininvoice.h"
#include "app/frmnewinvoice.h"
#include "app/frmnewquote.h"
#include "app/frmquote.h"
#include "app/frmquotedetail.h"
#include "app/frmunpaidinv.h"
#include "app/printseam.h"
#include "platform/core/streaming.h"
#include "platform/data/dbsetup.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/grids.h"
#include "platform/forms/testdriver.h"
#include "tests/support/testsupport.h"

inline TDateTime& FixtureNow() {
  static TDateTime now = 0;
  return now;
}

// A report file whose query never gives its first row (an endless recursive WITH).
inline String EndlessQueryReport() {
  return "object Header: TComponentFileHeader\r\n  ReportTitle = 'Endless'\r\n  UserData = {}\r\nend\r\n"
         "object RuntimeDatamodule: TRuntimeDatamodule\r\n  object Query1: TQuery\r\n"
         "    DatabaseName = 'Quillmere'\r\n    SQL.Strings = (\r\n"
         "      'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n WHERE i < 0')\r\n"
         "  end\r\nend\r\n"
         "object QuillReport: TDesignQuillReport\r\n  DataSet = RuntimeDatamodule.Query1\r\nend\r\n";
}

class InvoicingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Application->SetTitle("Quillmere Creator");
    FixtureNow() = EncodeDate(2026, 3, 2) + EncodeTime(9, 30, 0, 0);  // a Monday morning
    SetClockOverride([] { return FixtureNow(); });

    file = dir.file("quillmere.sqlite");
    SetupQuillmereDatabase(file);
    Session()->AddAlias("Quillmere", file);
    TDatabase* db = Session()->OpenDatabase("Quillmere");
    for (const char* sql : {
             "UPDATE Company SET Com_Name = 'Quillmere Traders', Inv_Start_No = 1001, Quote_Start_No = 500",
             "UPDATE VAT SET VAT_Percentage = 14",
             "INSERT INTO Customer (Cus_Code, Cus_Name, Cus_Phone, Cus_Contact) VALUES"
             " (1, 'Anna Botha', '021 555 0101', 'Anna'), (2, 'Bongani Dube', '011 555 0202', 'Bongani'),"
             " (3, 'Andile Zulu', NULL, NULL)",
             "INSERT INTO Product VALUES ('W1', 'Widget', 10), ('G1', 'Gadget', 0.1), ('B1', 'Bolt', 2.5)",
         })
      db->Execute(sql);
    Session()->CloseDatabase(db);

    dm = static_cast<TDataModule1*>(CreateInstance(TDataModule1::StaticClass(), nullptr));
    for (TClass c : {TfrmMain::StaticClass(), TfrmNewInvoice::StaticClass(), TfrmInvDetail::StaticClass(),
                     TfrmInvNumber::StaticClass(), TfrmUnpaidInv::StaticClass(), TfrmCancelledInv::StaticClass(), TfrmMainInvoice::StaticClass(),
                     TfrmInvoicing::StaticClass(), TfrmNewQuote::StaticClass(), TfrmQuoteDetail::StaticClass(),
                     TfrmQuote::StaticClass()}) {
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
      skipped.insert(skipped.end(), LastReadSkippedProperties().begin(), LastReadSkippedProperties().end());
    }
    frmMain->AppPath = "C:\\Quillmere\\";
    // The preview sees the number already stored in the main window.
    PrintHooks().Preview = [this](const String& f) {
      printed.push_back("invoice " + IntToStr(frmMain->CurrentInvNumber) + ", quote " +
                        IntToStr(frmMain->CurrentQuoteNumber) + ": " + f);
    };
  }

  void TearDown() override {
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      if ((*it)->Visible()) (*it)->Hide();
      (*it)->Free();
    }
    if (dm) dm->Free();
    Session()->DeleteAlias("Quillmere");
    SetClockOverride(nullptr);
    PrintHooks() = {};
    Application->ResetTerminated();
  }

  // One number from the database.
  double scalar(const String& sql) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Quillmere");
    q->SQL()->SetText(sql);
    q->Open();
    return q->Fields()[0]->AsFloat();
  }
  String text(const String& sql) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Quillmere");
    q->SQL()->SetText(sql);
    q->Open();
    return q->Fields()[0]->AsString();
  }
  // The rows of a query, one line each, fields separated by "|".
  std::vector<String> rows(const String& sql) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Quillmere");
    q->SQL()->SetText(sql);
    q->Open();
    std::vector<String> out;
    for (; !q->Eof(); q->Next()) {
      String line;
      for (int i = 0; i < q->Fields().Count(); ++i) line += (i ? "|" : "") + q->Fields()[i]->AsString();
      out.push_back(line);
    }
    return out;
  }
  void selectCustomer(const String& name) {
    ASSERT_TRUE(dm->tblCustomer->Locate("Cus_Name", name, {})) << name;
  }

  TempDir dir;
  String file;
  TDataModule1* dm = nullptr;
  std::vector<TCustomForm*> forms;
  std::vector<String> skipped;
  std::vector<String> printed;
};
