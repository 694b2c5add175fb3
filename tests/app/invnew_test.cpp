#include "app/invwindows.h"
#include "tests/app/inv_fixture.h"

namespace {

class NewInvoiceTest : public InvoicingTest {
protected:
  // Opens the new-invoice window for the current customer as the invoice list does, with act
  // playing the user.
  void openNewInvoice(const std::function<void(TfrmNewInvoice&)>& act) {
    ui.AnswerModal("frmNewInvoice", [&](TCustomForm& f) { act(static_cast<TfrmNewInvoice&>(f)); });
    frmMainInvoice->btnNewInvClick(nullptr);
  }
  void addLine(TfrmNewInvoice& f, const String& product, int units, const String& discount) {
    PickItem(f.DBLookupComboBox1, product);
    f.spnUnitCount->SetValue(units);
    f.edtDiscount->SetText(discount);
    ClickControl(f.btnSubmit);
  }
  std::vector<String> lines(int inv) {
    return rows("SELECT Prod_Code, Line_Units, Line_Discount, CAST(Line_Price AS TEXT), CAST(Line_Discount_Price AS TEXT) FROM Line WHERE Inv_Number = " +
                IntToStr(inv) + " ORDER BY Line_Number");
  }
  TUiScript ui;
};

TEST_F(NewInvoiceTest, LayoutReadsCleanly) {
  EXPECT_TRUE(skipped.empty()) << skipped.front();
  EXPECT_EQ(frmNewInvoice->Caption(), "New Invoice");
  EXPECT_EQ(frmNewInvoice->ClientWidth(), 688);
  EXPECT_EQ(frmNewInvoice->btnCreateInv->Caption(), "Cr&eate");
  EXPECT_FALSE(frmNewInvoice->btnSubmit->Enabled());
  EXPECT_FALSE(frmNewInvoice->btnDelLine->Enabled());
  EXPECT_EQ(frmNewInvoice->edtDiscount->Text(), "0");
  EXPECT_EQ(frmNewInvoice->DBLookupComboBox1->ListSource(), dm->datProduct);
  EXPECT_EQ(frmNewInvoice->spnUnitCount->AsInteger(), 1);
}

TEST_F(NewInvoiceTest, CreateNumbersFromTheCounterAndLinesPriceWithDiscounts) {
  selectCustomer("Bongani Dube");
  openNewInvoice([&](TfrmNewInvoice& f) {
    EXPECT_EQ(f.DateEdit1->Date(), EncodeDate(2026, 3, 2));
    EXPECT_EQ(f.ActiveControl(), f.edtOrderNo);
    f.edtOrderNo->SetText("PO-77");
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(f.Label7->Caption(), "1001");
    EXPECT_FALSE(f.btnCreateInv->Enabled());
    EXPECT_TRUE(f.btnSubmit->Enabled());
    struct Case { const char* product; int units; const char* discount; } cases[] = {
        {"Widget", 3, "33"}, {"Gadget", 7, "15"}, {"Bolt", 2, "0"}, {"Widget", 1, "100"}};
    for (const auto& c : cases) addLine(f, c.product, c.units, c.discount);
    EXPECT_TRUE(f.btnDelLine->Enabled());
  });
  EXPECT_EQ(rows("SELECT Inv_Number, Cus_Code, Inv_Date, Inv_PayDate, Inv_Order_No, Inv_VAT, Inv_Paid, Inv_Days, Inv_Cancelled FROM Invoice"),
            std::vector<String>{"1001|2|3/2/2026||PO-77|14|NO|CURRENT|NO"});
  EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1002);
  EXPECT_EQ(lines(1001), (std::vector<String>{"W1|3|33|10.0|6.7", "G1|7|15|0.1|0.085", "B1|2|0|2.5|2.5", "W1|1|100|10.0|0.0"}));
  // The window reset when it closed.
  EXPECT_TRUE(frmNewInvoice->btnCreateInv->Enabled());
  EXPECT_FALSE(frmNewInvoice->btnSubmit->Enabled());
  EXPECT_EQ(frmNewInvoice->Label7->Caption(), "");
  EXPECT_FALSE(dm->qryInvDetail->Active());
}

TEST_F(NewInvoiceTest, GridShowsTheLinesWithTotalsAndDeleteLineRemovesTheCurrentOne) {
  openNewInvoice([&](TfrmNewInvoice& f) {
    ClickControl(f.btnCreateInv);
    addLine(f, "Widget", 3, "33");
    addLine(f, "Bolt", 4, "10");
    TQuery* q = dm->qryInvDetail;
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 2);
    q->First();
    EXPECT_NEAR(dm->qryInvDetailTotal->AsFloat(), 20.10, 1e-9);
    EXPECT_EQ(dm->qryInvDetailProd_Description->AsString(), "Widget");
    q->Last();
    EXPECT_NEAR(dm->qryInvDetailTotal->AsFloat(), 9.00, 1e-9);
    ClickControl(f.btnDelLine);  // the current row: the bolts
    EXPECT_EQ(q->RecordCount(), 1);
    ClickControl(f.btnDelLine);
    EXPECT_TRUE(q->IsEmpty());
    ClickControl(f.btnDelLine);  // nothing left: nothing happens
    EXPECT_TRUE(ui.Messages().empty());
  });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Line"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice"), 1);  // the invoice stays, without lines
}

TEST_F(NewInvoiceTest, RefusedInputWritesNothing) {
  openNewInvoice([&](TfrmNewInvoice& f) {
    // A date that does not parse: no invoice, the counter stays.
    f.DateEdit1->SetText("31/02/20x6");
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(ui.LastMessage(), "Please enter a valid date as MM/DD/YYYY, for example 12/31/2026.");
    EXPECT_EQ(ui.LastShown().Type, mtInformation);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice"), 0);
    EXPECT_TRUE(f.btnCreateInv->Enabled());
    f.DateEdit1->SetDate(EncodeDate(2026, 3, 2));
    ClickControl(f.btnCreateInv);

    // Discounts outside 0..100: the message, then the activation, then the focus in the field.
    for (const char* bad : {"101", "-1"}) {
      PickItem(f.DBLookupComboBox1, "Widget");
      f.edtOrderNo->SetText("KEPT");
      f.edtDiscount->SetText(bad);
      ClickControl(f.btnSubmit);
      EXPECT_EQ(ui.LastMessage(), "Discount out of range. 0 - 100 %");
      EXPECT_EQ(ui.LastShown().Type, mtError);
      EXPECT_EQ(f.edtOrderNo->Text(), "KEPT");
      EXPECT_EQ(f.ActiveControl(), f.edtDiscount);
    }
    // Text that is not a number reaches the application's handler.
    f.edtDiscount->SetText("abc");
    EXPECT_THROW(f.btnSubmitClick(nullptr), EConvertError);

    // No product chosen.
    f.DBLookupComboBox1->SetKeyValue("");
    f.edtDiscount->SetText("0");
    ClickControl(f.btnSubmit);
    EXPECT_EQ(ui.LastMessage(), "Please select a product.");
    EXPECT_EQ(ui.LastShown().Type, mtInformation);

    // A line the database refuses: the error, the insert cancelled, the window still open.
    dm->tblLine->Database()->Execute("CREATE TRIGGER noLines BEFORE INSERT ON Line BEGIN SELECT RAISE(ABORT, 'Lines are locked'); END");
    PickItem(f.DBLookupComboBox1, "Bolt");
    ClickControl(f.btnSubmit);
    EXPECT_EQ(ui.LastShown().Type, mtError);
    EXPECT_NE(ui.LastMessage().find("Lines are locked"), String::npos);
    EXPECT_EQ(dm->tblLine->State(), dsBrowse);
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_TRUE(f.btnSubmit->Enabled());
  });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Line"), 0);
  EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1002);
}

TEST_F(NewInvoiceTest, SubmitTakesTheShownProductWhereverTheProductTableIs) {
  openNewInvoice([&](TfrmNewInvoice& f) {
    ClickControl(f.btnCreateInv);
    PickItem(f.DBLookupComboBox1, "Gadget");
    dm->tblProduct->First();  // Bolt, first by description
    ClickControl(f.btnSubmit);
  });
  EXPECT_EQ(lines(1001), std::vector<String>{"G1|1|0|0.1|0.1"});
}

TEST_F(NewInvoiceTest, FailedCreateWritesNothingAndClosesTheWindow) {
  struct Case {
    const char* name;
    const char* setup;
  } cases[] = {
      // The invoice posts, then the counter fails: the invoice must not stay behind.
      {"counter not stored", "CREATE TRIGGER lockCompany BEFORE UPDATE ON Company BEGIN SELECT RAISE(ABORT, 'Company row is locked'); END"},
      {"taken number", "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (1001, 2, '2026-01-05')"},
      {"no customer", "DELETE FROM Customer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dm->tblInvoice->Database()->Execute(c.setup);
    dm->tblCustomer->Refresh();
    dm->tblInvoice->Refresh();
    int invoices = int(scalar("SELECT COUNT(*) FROM Invoice"));
    bool stillOpen = true;
    TUiScript script;
    script.AnswerModal("frmNewInvoice", [&](TCustomForm& f) {
      ClickControl(static_cast<TfrmNewInvoice&>(f).btnCreateInv);
      stillOpen = f.ModalResult() == mrNone;
    });
    frmMainInvoice->btnNewInvClick(nullptr);
    ASSERT_EQ(script.Messages().size(), 1u);
    ASSERT_GE(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[1].Type, mtError);
    EXPECT_FALSE(stillOpen);
    if (String(c.name) == "counter not stored") {
      EXPECT_NE(script.Messages()[0].find("Company row is locked"), String::npos);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice"), invoices);
    EXPECT_TRUE(dm->tblInvoice->IsEmpty());  // the current customer (Andile Zulu) has none, not a phantom
    EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1001);
    EXPECT_EQ(dm->tblInvoice->State(), dsBrowse);
    EXPECT_EQ(dm->tblCompany->State(), dsBrowse);
    EXPECT_TRUE(frmNewInvoice->btnCreateInv->Enabled());
    EXPECT_EQ(frmNewInvoice->Label7->Caption(), "");
  }
}

TEST_F(NewInvoiceTest, AFailedWriteSaysWhatFailedAndTheWindowsShowWhatTheDatabaseHolds) {
  struct Case {
    const char* name;
    std::vector<const char*> setup, undo;
    const char* said;
  } cases[] = {
      // The disk fills up while the invoice is written: the database may take no more pages.
      {"disk full",
       {"CREATE TABLE Filler (x BLOB)",
        "CREATE TRIGGER fill AFTER INSERT ON Invoice BEGIN INSERT INTO Filler VALUES (zeroblob(200000)); END",
        "PRAGMA max_page_count = 1"},
       {"PRAGMA max_page_count = 1073741823", "DROP TRIGGER fill"},
       "the disk is full"},
      // The database ends the whole transaction itself, before the program's rollback.
      {"transaction ended",
       {"CREATE TRIGGER endIt BEFORE UPDATE ON Company BEGIN SELECT RAISE(ROLLBACK, 'Company row is locked'); END"},
       {"DROP TRIGGER endIt"},
       "Company row is locked"},
  };
  selectCustomer("Anna Botha");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* sql : c.setup) dm->tblInvoice->Database()->Execute(sql);
    TUiScript script;
    script.AnswerModal("frmNewInvoice", [&](TCustomForm& f) { ClickControl(static_cast<TfrmNewInvoice&>(f).btnCreateInv); });
    frmMainInvoice->btnNewInvClick(nullptr);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_NE(script.Messages()[0].find(c.said), String::npos) << script.Messages()[0];
    EXPECT_EQ(script.Messages()[0].find("cannot rollback"), String::npos) << script.Messages()[0];
    // Nothing was written, and the windows show no invoice the database does not hold.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice"), 0);
    EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1001);
    EXPECT_TRUE(dm->tblInvoice->IsEmpty());
    EXPECT_EQ(dm->tblCompanyInv_Start_No->AsInteger(), 1001);
    EXPECT_FALSE(dm->tblInvoice->Database()->InTransaction());
    for (const char* sql : c.undo) dm->tblInvoice->Database()->Execute(sql);
  }
  // With room again, the next invoice takes the number the failed ones did not.
  openNewInvoice([&](TfrmNewInvoice& f) { ClickControl(f.btnCreateInv); });
  EXPECT_EQ(rows("SELECT Inv_Number FROM Invoice"), std::vector<String>{"1001"});
}

TEST_F(NewInvoiceTest, ANumberAnotherDeskTookAMomentAgoIsPassedBy) {
  // The other desk is a second connection to the same file; this desk's windows still show the
  // company counter as it was.
  Session()->AddAlias("OtherDesk", file);
  TDatabase* other = Session()->OpenDatabase("OtherDesk");
  ASSERT_NE(other, dm->tblInvoice->Database());
  auto otherDeskCreates = [&](int number, const char* counter) {
    other->StartTransaction();
    other->Execute(Format("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (%d, 2, '2026-03-02')", {number}));
    other->Execute(Format("UPDATE Company SET %s = %d", {String(counter), number + 1}));
    other->Commit();
  };
  ASSERT_EQ(dm->tblCompanyInv_Start_No->AsInteger(), 1001);
  otherDeskCreates(1001, "Inv_Start_No");
  selectCustomer("Anna Botha");
  openNewInvoice([&](TfrmNewInvoice& f) {
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(f.Label7->Caption(), "1002");
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    otherDeskCreates(1003, "Inv_Start_No");
  });
  openNewInvoice([&](TfrmNewInvoice& f) { ClickControl(f.btnCreateInv); });
  EXPECT_EQ(rows("SELECT Inv_Number, Cus_Code FROM Invoice ORDER BY 1"),
            (std::vector<String>{"1001|2", "1002|1", "1003|2", "1004|1"}));
  EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1005);
  Session()->CloseDatabase(other);
  Session()->DeleteAlias("OtherDesk");
}

TEST_F(NewInvoiceTest, ClosingByTheTitleBarResetsAndLinesKeepTheCreatedNumber) {
  selectCustomer("Anna Botha");
  openNewInvoice([&](TfrmNewInvoice& f) {
    ClickControl(f.btnCreateInv);
    // Another window moves the customer (and so the invoice table) while this one is open.
    selectCustomer("Bongani Dube");
    addLine(f, "Bolt", 2, "0");
    f.Close();  // the title bar's close button
  });
  EXPECT_EQ(lines(1001), std::vector<String>{"B1|2|0|2.5|2.5"});
  EXPECT_TRUE(frmNewInvoice->btnCreateInv->Enabled());
  EXPECT_FALSE(frmNewInvoice->btnSubmit->Enabled());
  EXPECT_EQ(frmNewInvoice->Label7->Caption(), "");
  EXPECT_EQ(frmNewInvoice->DBLookupComboBox1->KeyValue(), "");
  EXPECT_EQ(dm->tblProductProd_Description->AsString(), "Bolt");
}

// A user's session: typing, refusals that keep what was typed, units the window would not
// store as shown, a double click, a start number already used, and the grid's columns.
TEST_F(NewInvoiceTest, RefusalsKeepWhatWasTypedAndOnlyWhatIsShownIsStored) {
  selectCustomer("Bongani Dube");
  // Invoice 1001 exists already: the notice says so in the program's words, nothing is written.
  dm->tblInvoice->Database()->Execute("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (1001, 1, '2026-01-05')");
  bool closed = false;
  openNewInvoice([&](TfrmNewInvoice& f) {
    TypeText(f.edtOrderNo, "PO-1");
    ClickControl(f.btnCreateInv);
    closed = f.ModalResult() != mrNone;
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(ui.LastMessage(), "Invoice number 1001 is already used. Set the Invoice Start No in the company details "
                              "(Administration, Company) to a number not used yet.");
  EXPECT_EQ(ui.LastShown().Type, mtError);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice"), 1);
  EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1001);

  dm->tblInvoice->Database()->Execute("UPDATE Company SET Inv_Start_No = 1002");
  dm->tblCompany->Refresh();
  openNewInvoice([&](TfrmNewInvoice& f) {
    EXPECT_EQ(f.edtOrderNo->Text(), "");  // a fresh opening starts empty
    TypeText(f.edtOrderNo, "PO-9");
    TypeText(f.DateEdit1, "3/32/2026");
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(ui.LastMessage(), "Please enter a valid date as MM/DD/YYYY, for example 12/31/2026.");
    EXPECT_EQ(f.edtOrderNo->Text(), "PO-9");
    EXPECT_EQ(f.DateEdit1->Text(), "3 /32/2026");  // as the date mask took it
    TypeText(f.DateEdit1, "3/5/2026");
    ClickControl(f.btnCreateInv);
    ASSERT_EQ(f.Label7->Caption(), "1002");

    PickItem(f.DBLookupComboBox1, "Widget");
    TypeText(f.spnUnitCount, "3");
    ClickControl(f.btnSubmit);
    ASSERT_TRUE(f.btnDelLine->Enabled());
    TypeText(f.edtDiscount, "150");
    ClickControl(f.btnSubmit);
    EXPECT_EQ(ui.LastMessage(), "Discount out of range. 0 - 100 %");
    EXPECT_EQ(f.DateEdit1->Date(), EncodeDate(2026, 3, 5));
    EXPECT_TRUE(f.btnDelLine->Enabled());  // the line is still there
    EXPECT_EQ(f.ActiveControl(), f.edtDiscount);
    TypeText(f.edtDiscount, "10");

    // Units the window cannot store as they stand are refused, not turned into 1.
    for (const char* units : {"-5", "-", "0", "1-2", "3000000000"}) {  // letters and points cannot be typed
      TypeText(f.spnUnitCount, units);
      ClickControl(f.btnSubmit);
      EXPECT_EQ(ui.LastMessage(), "Please enter a whole number of units from 1 to 2000000000.") << units;
      EXPECT_EQ(f.ActiveControl(), f.spnUnitCount) << units;
      EXPECT_EQ(f.spnUnitCount->Text(), units);  // still what was typed
    }
    EXPECT_EQ(dm->qryInvDetail->RecordCount(), 1);

    // One double click, one line; a click after it counts again.
    PickItem(f.DBLookupComboBox1, "Bolt");
    TypeText(f.spnUnitCount, "2");
    DoubleClickControl(f.btnSubmit);
    EXPECT_EQ(dm->qryInvDetail->RecordCount(), 2);
    ClickControl(f.btnSubmit);
    EXPECT_EQ(dm->qryInvDetail->RecordCount(), 3);

    // Every column of the grid shows at the window's size.
    TDBGrid* g = f.DBGrid1;
    ASSERT_EQ(g->Columns()->Count(), 6);
    int last = g->ColCount() - 1;  // Total, after the indicator
    // with room for the vertical scroll bar once the lines fill the grid
    EXPECT_LE(g->CellRect(last, 0).Right + 17, g->ClientWidth());
    EXPECT_GT(g->CellRect(last, 0).Right, g->CellRect(last, 0).Left);
    ClickControl(f.btnClose);
  });
  EXPECT_EQ(rows("SELECT Inv_Number, Inv_Order_No, Inv_Date FROM Invoice WHERE Cus_Code = 2"),
            std::vector<String>{"1002|PO-9|3/5/2026"});
  EXPECT_EQ(lines(1002), (std::vector<String>{"W1|3|0|10.0|10.0", "B1|2|10|2.5|2.25", "B1|2|10|2.5|2.25"}));
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

}  // namespace

namespace {

TEST_F(NewInvoiceTest, AnEmptiedDateIsRefusedAndAPickedOneIsStored) {
  selectCustomer("Bongani Dube");
  openNewInvoice([&](TfrmNewInvoice& f) {
    // The field emptied with the keyboard shows the blank mask and is no date.
    f.DateEdit1->SetFocus();
    f.DateEdit1->SelectAll();
    PressKey(f.DateEdit1, VK_DELETE);
    EXPECT_EQ(f.DateEdit1->Date(), 0.0);
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(ui.LastMessage(), "Please enter a valid date as MM/DD/YYYY, for example 12/31/2026.");
    EXPECT_EQ(f.ActiveControl(), f.DateEdit1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Invoice"), 0);  // never an invoice of 30 Dec 1899
    // Alt+Down opens the calendar at today; Right and Enter take the next day.
    PressKey(f.DateEdit1, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(f.DateEdit1->PopupVisible());
    PressKey(f.DateEdit1, VK_RIGHT);
    PressKey(f.DateEdit1, VK_RETURN);
    EXPECT_FALSE(f.DateEdit1->PopupVisible());
    EXPECT_EQ(f.DateEdit1->Date(), EncodeDate(2026, 3, 3));
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(f.Label7->Caption(), "1001");
  });
  EXPECT_EQ(rows("SELECT Inv_Date FROM Invoice"), std::vector<String>{"3/3/2026"});
}

}  // namespace
