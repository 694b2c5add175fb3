#include "app/invwindows.h"
#include "tests/app/inv_fixture.h"

namespace {

class QuoteTest : public InvoicingTest {
protected:
  // Creates a quote for the current customer from the quote list, as a user would.
  void newQuote(const std::function<void(TfrmNewQuote&)>& act) {
    ui.AnswerModal("frmNewQuote", [&](TCustomForm& f) { act(static_cast<TfrmNewQuote&>(f)); });
    ClickControl(frmQuote->btnNewInv);
  }
  void addLine(TfrmNewQuote& f, const String& product, int units) {
    PickItem(f.DBLookupComboBox1, product);
    f.spnUnitCount->SetValue(units);
    ClickControl(f.btnSubmit);
  }
  // Number|Total of every quote the list shows.
  std::vector<String> listed() {
    std::vector<String> out;
    TQuery* q = dm->qryQuoteTotal;
    for (q->First(); !q->Eof(); q->Next())
      out.push_back(dm->qryQuoteTotalQuote_Number->AsString() + "|" + FormatFloat("0.0000", dm->qryQuoteTotalTotal->AsFloat()));
    return out;
  }
  TUiScript ui;
};

TEST_F(QuoteTest, NewQuotesNumberFromTheirOwnCounterAndListWithVatTotals) {
  selectCustomer("Anna Botha");
  frmQuote->Show();
  newQuote([&](TfrmNewQuote& f) {
    EXPECT_EQ(f.DateEdit1->Date(), EncodeDate(2026, 3, 2));
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(f.Label7->Caption(), "500");
    addLine(f, "Widget", 2);
    addLine(f, "Gadget", 10);
    EXPECT_EQ(dm->qryQuoteDetail->RecordCount(), 2);
    EXPECT_NEAR(dm->qryQuoteDetailTotal->AsFloat(), 20.0, 1e-9);  // the first row: the widgets
    dm->qryQuoteDetail->Last();
    EXPECT_NEAR(dm->qryQuoteDetailTotal->AsFloat(), 1.0, 1e-9);
    ClickControl(f.btnClose);
  });
  // A quote without lines is not listed.
  newQuote([&](TfrmNewQuote& f) { ClickControl(f.btnCreateInv); });
  EXPECT_EQ(rows("SELECT Quote_Number || ' ' || Cus_Code || ' ' || Quote_Date || ' ' || Quote_VAT FROM Quote ORDER BY 1"),
            (std::vector<String>{"500 1 2026-03-02 14.0", "501 1 2026-03-02 14.0"}));
  EXPECT_EQ(rows("SELECT Quote_Number || ' ' || Prod_Code || ' ' || QLine_Units || ' ' || QLine_Price FROM QuoteLine ORDER BY QLine_Number"),
            (std::vector<String>{"500 W1 2 10.0", "500 G1 10 0.1"}));
  EXPECT_EQ(scalar("SELECT Quote_Start_No FROM Company"), 502);
  EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1001);
  // (20.00 + 1.00) x 1.14; a later change of the rate leaves the quote's own.
  EXPECT_EQ(listed(), std::vector<String>{"500|23.9400"});
  dm->tblVAT->Database()->Execute("UPDATE VAT SET VAT_Percentage = 15");
  frmQuote->LoadQuotes();
  EXPECT_EQ(listed(), std::vector<String>{"500|23.9400"});
  frmQuote->Hide();
}

TEST_F(QuoteTest, SearchMovesTheCustomerButTheQuotesFollowOnlyAClick) {
  dm->tblQuote->Database()->Execute("INSERT INTO Quote VALUES (700, 2, '2026-02-01', 14)");
  dm->tblQuote->Database()->Execute("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (700, 'B1', 4, 2.5)");
  selectCustomer("Anna Botha");
  frmQuote->Show();
  EXPECT_TRUE(listed().empty());
  TypeText(frmQuote->edtSearch, "bon");
  ClickControl(frmQuote->btnSearch);
  EXPECT_EQ(dm->tblCustomerCus_Name->AsString(), "Bongani Dube");
  EXPECT_TRUE(listed().empty());
  frmQuote->DBGrid1CellClick(nullptr);  // a click in the customer grid
  EXPECT_EQ(listed(), std::vector<String>{"700|11.4000"});

  // Detail shows the lines of the list's current quote; print stores its number first.
  ui.AnswerModal("frmQuoteDetail", [&](TCustomForm&) {
    EXPECT_EQ(dm->qryQuoteDetail->RecordCount(), 1);
    EXPECT_EQ(dm->qryQuoteDetailProd_Description->AsString(), "Bolt");
    EXPECT_NEAR(dm->qryQuoteDetailTotal->AsFloat(), 10.0, 1e-9);
  });
  DoubleClickControl(frmQuote->DBGrid2);
  ClickControl(frmQuote->btnViewInv);
  EXPECT_EQ(printed, std::vector<String>{"invoice 0, quote 700: C:\\Quillmere\\\\Reports\\Quote.qr2"});
  EXPECT_EQ(ui.PendingAnswers(), 0);
  frmQuote->Hide();
}

TEST_F(QuoteTest, RefusalsResetsAndDeletedLines) {
  selectCustomer("Bongani Dube");
  frmQuote->Show();
  newQuote([&](TfrmNewQuote& f) {
    f.DateEdit1->SetText("");
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(ui.LastMessage(), "Please enter a valid date as MM/DD/YYYY, for example 12/31/2026.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Quote"), 0);
    f.DateEdit1->SetDate(EncodeDate(2026, 3, 3));
    ClickControl(f.btnCreateInv);
    f.DBLookupComboBox1->SetKeyValue("");
    ClickControl(f.btnSubmit);
    EXPECT_EQ(ui.LastMessage(), "Please select a product.");
    addLine(f, "Bolt", 3);
    addLine(f, "Widget", 1);
    dm->qryQuoteDetail->Last();
    ClickControl(f.btnDelLine);  // the grid's current row: the widget
    EXPECT_EQ(dm->qryQuoteDetail->RecordCount(), 1);
    f.Close();  // the title bar's close button
  });
  EXPECT_EQ(rows("SELECT Quote_Number || ' ' || Prod_Code || ' ' || QLine_Units FROM QuoteLine"), std::vector<String>{"500 B1 3"});
  EXPECT_EQ(text("SELECT Quote_Date FROM Quote"), "3/3/2026");
  EXPECT_TRUE(frmNewQuote->btnCreateInv->Enabled());
  EXPECT_FALSE(frmNewQuote->btnSubmit->Enabled());
  EXPECT_EQ(frmNewQuote->Label7->Caption(), "");
  EXPECT_EQ(frmNewQuote->spnUnitCount->AsInteger(), 1);
  EXPECT_FALSE(dm->qryQuoteDetail->Active());
  // The list was reloaded after the window closed.
  EXPECT_EQ(listed(), std::vector<String>{"500|8.5500"});

  // The lookup keeps showing its product while the product table went back to its first row;
  // the next quote's Submit takes the product shown.
  EXPECT_EQ(frmNewQuote->DBLookupComboBox1->KeyValue(), "W1");
  EXPECT_EQ(dm->tblProductProd_Code->AsString(), "B1");
  newQuote([&](TfrmNewQuote& f) {
    ClickControl(f.btnCreateInv);
    ClickControl(f.btnSubmit);
    ClickControl(f.btnClose);
  });
  EXPECT_EQ(rows("SELECT Prod_Code FROM QuoteLine WHERE Quote_Number = 501"), std::vector<String>{"W1"});

  // A taken quote number: the error, nothing written, the window closed and reset.
  dm->tblQuote->Database()->Execute("UPDATE Company SET Quote_Start_No = 500");
  dm->tblCompany->Refresh();
  newQuote([&](TfrmNewQuote& f) { ClickControl(f.btnCreateInv); });
  EXPECT_EQ(ui.LastShown().Type, mtError);
  EXPECT_EQ(ui.LastMessage(), "Quote number 500 is already used. Set the Quote Start No in the company details "
                              "(Administration, Company) to a number not used yet.");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Quote"), 2);
  EXPECT_EQ(scalar("SELECT Quote_Start_No FROM Company"), 500);
  EXPECT_TRUE(frmNewQuote->btnCreateInv->Enabled());
  frmQuote->Hide();
}

TEST_F(QuoteTest, RefusalsKeepWhatWasTypedAndADoubleClickAddsOneLine) {
  selectCustomer("Anna Botha");
  frmQuote->Show();
  newQuote([&](TfrmNewQuote& f) {
    TypeText(f.DateEdit1, "3/32/2026");
    ClickControl(f.btnCreateInv);
    EXPECT_EQ(ui.LastMessage(), "Please enter a valid date as MM/DD/YYYY, for example 12/31/2026.");
    EXPECT_EQ(f.DateEdit1->Text(), "3 /32/2026");  // as the mask took it, not put back to today
    TypeText(f.DateEdit1, "3/6/2026");
    ClickControl(f.btnCreateInv);
    PickItem(f.DBLookupComboBox1, "Gadget");
    TypeText(f.spnUnitCount, "4");
    ClickControl(f.btnSubmit);
    TypeText(f.spnUnitCount, "-5");
    ClickControl(f.btnSubmit);
    EXPECT_EQ(ui.LastMessage(), "Please enter a whole number of units from 1 to 2000000000.");
    EXPECT_TRUE(f.btnDelLine->Enabled());
    TypeText(f.spnUnitCount, "7");
    DoubleClickControl(f.btnSubmit);
    ClickControl(f.btnClose);
  });
  EXPECT_EQ(rows("SELECT Quote_Number || ' ' || Quote_Date FROM Quote"), std::vector<String>{"500 2026-03-06"});
  EXPECT_EQ(rows("SELECT Prod_Code || ' ' || QLine_Units FROM QuoteLine ORDER BY QLine_Number"),
            (std::vector<String>{"G1 4", "G1 7"}));
  frmQuote->Hide();
}

}  // namespace
