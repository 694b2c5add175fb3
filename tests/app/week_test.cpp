// A user's week with the invoicing windows, driven headless: invoices and quotes for two
// customers, a change of the VAT rate, a payment, a cancellation, ageing to "120+" and a
// payment from the unpaid list; every stored value and total is checked by hand-computed figures.

#include "app/invwindows.h"
#include "tests/app/inv_fixture.h"

namespace {

class WeekTest : public InvoicingTest {
protected:
  void day(int d) { FixtureNow() = EncodeDate(2026, 3, d) + EncodeTime(9, 0, 0, 0); }
  void search(TEdit* edit, const String& typed) {
    TypeText(edit, typed);
    PressKey(edit, VK_RETURN);
  }
  struct Line {
    const char* product;
    int units;
    const char* discount = nullptr;
  };
  // From the invoice list: a new invoice for the current customer with these lines.
  void invoice(const String& orderNo, std::vector<Line> lines, bool deleteLast = false) {
    ui.AnswerModal("frmNewInvoice", [=, this](TCustomForm&) {
      TfrmNewInvoice& f = *frmNewInvoice;
      TypeText(f.edtOrderNo, orderNo);
      ClickControl(f.btnCreateInv);
      for (const Line& l : lines) {
        PickItem(f.DBLookupComboBox1, l.product);
        f.spnUnitCount->SetValue(l.units);
        f.edtDiscount->SetText(l.discount);
        ClickControl(f.btnSubmit);
      }
      if (deleteLast) {
        dm->qryInvDetail->Last();
        ClickControl(f.btnDelLine);
      }
      ClickControl(f.btnClose);
    });
    ClickControl(frmMainInvoice->btnNewInv);
  }
  void quote(std::vector<Line> lines) {
    ui.AnswerModal("frmNewQuote", [=](TCustomForm&) {
      TfrmNewQuote& f = *frmNewQuote;
      ClickControl(f.btnCreateInv);
      for (const Line& l : lines) {
        PickItem(f.DBLookupComboBox1, l.product);
        f.spnUnitCount->SetValue(l.units);
        ClickControl(f.btnSubmit);
      }
      ClickControl(f.btnClose);
    });
    ClickControl(frmQuote->btnNewInv);
  }
  // The invoice list opened from the hub, with act inside it.
  void inInvoiceList(const std::function<void()>& act) {
    ui.AnswerModal("frmMainInvoice", [=](TCustomForm&) {
      act();
      ClickControl(frmMainInvoice->btnClose);
    });
    ClickControl(frmInvoicing->btnNewInvoice);
  }
  // Detail of an invoice of the current customer; answers Yes to the question asked.
  void inDetail(int inv, TXiButton* TfrmInvDetail::*button, const String& question) {
    ASSERT_TRUE(dm->tblInvoice->Locate("Inv_Number", IntToStr(inv), {}));
    ui.AnswerModal("frmInvDetail", [=, this](TCustomForm&) {
      EXPECT_EQ(dm->qryInvDetail->Params()->Items(0)->AsInteger(), inv);
      ui.AnswerMessage(mrYes, question);
      ClickControl(frmInvDetail->*button);
      ClickControl(frmInvDetail->btnClose);
    });
    ClickControl(frmMainInvoice->btnDetail);
  }
  std::vector<String> unpaidList() {
    std::vector<String> out;
    TListItems* items = frmUnpaidInv->ListView1->Items();
    for (int i = 0; i < items->Count(); ++i)
      out.push_back(items->Item(i)->Caption() + " " + items->Item(i)->SubItems()->Strings(5));
    return out;
  }
  // Runs a query of the data module with its parameters and lists "field field ..." per row.
  std::vector<String> run(TQuery* q, std::vector<String> params, std::vector<TField*> fields) {
    q->Close();
    for (size_t i = 0; i < params.size(); ++i) q->Params()->Items(int(i))->SetAsString(params[i]);
    q->Open();
    std::vector<String> out;
    for (q->First(); !q->Eof(); q->Next()) {
      String line;
      for (TField* f : fields)
        line += (line.empty() ? "" : " ") +
                (f->Is<TFloatField>() && !f->IsNull() ? FormatFloat("0.0000", f->AsFloat()) : f->AsString());
      out.push_back(line);
    }
    q->Close();
    return out;
  }
  TUiScript ui;
};

TEST_F(WeekTest, CreatePayCancelAndAgeThroughTheWindows) {
  frmInvoicing->Show();

  // Monday: two invoices at 14 %.
  day(2);
  inInvoiceList([&] {
    search(frmMainInvoice->edtSearch, "anna");
    invoice("po-7", {{"Widget", 3, "33"}, {"Gadget", 7, "15"}, {"Bolt", 2, "0"}});
    search(frmMainInvoice->edtSearch, "BON");
    invoice("B-1", {{"Widget", 1, "100"}, {"Bolt", 4, "10"}});
  });

  // Tuesday: a quote for each.
  day(3);
  ui.AnswerModal("frmQuote", [&](TCustomForm&) {
    search(frmQuote->edtSearch, "Anna");
    frmQuote->DBGrid1CellClick(nullptr);
    quote({{"Widget", 2}, {"Gadget", 10}});
    search(frmQuote->edtSearch, "bongani");
    frmQuote->DBGrid1CellClick(nullptr);
    quote({{"Bolt", 3}});
    EXPECT_EQ(run(dm->qryQuoteTotal, {"2"}, {dm->qryQuoteTotalQuote_Number, dm->qryQuoteTotalTotal}),
              std::vector<String>{"501 8.5500"});
    ClickControl(frmQuote->btnClose);
  });
  frmQuote->ShowModal();

  // Wednesday: the rate goes to 15 %; one invoice each, one line typed in error and deleted.
  day(4);
  dm->tblVAT->Edit();
  dm->tblVATVAT_Percentage->SetAsFloat(15);
  dm->tblVAT->Post();
  inInvoiceList([&] {
    search(frmMainInvoice->edtSearch, "bon");
    invoice("B-2", {{"Gadget", 1, "0"}, {"Widget", 5, "0"}}, true);
    search(frmMainInvoice->edtSearch, "ann");
    invoice("PO-8", {{"Bolt", 1, "50"}});
  });

  // Thursday: Anna pays 1001; Bongani's 1003 is cancelled.
  day(5);
  inInvoiceList([&] {
    search(frmMainInvoice->edtSearch, "ann");
    inDetail(1001, &TfrmInvDetail::btnPayInvoice, "Pay selected Invoice?");
    search(frmMainInvoice->edtSearch, "bon");
    inDetail(1003, &TfrmInvDetail::btnCancelInvoice, "Cancel selected Invoice?");
  });

  // Friday: the unpaid ones age through every class; then Bongani pays 1002 from the list.
  day(6);
  ui.AnswerModal("frmUnpaidInv", [&](TCustomForm&) {
    EXPECT_EQ(unpaidList(), (std::vector<String>{"1004 CURRENT", "1002 CURRENT"}));
    for (const char* cls : {"30", "60", "90", "120", "120+", "120+"}) {
      ClickControl(frmUnpaidInv->btnSelectAll);
      ui.AnswerMessage(mrYes, "add 30 days");
      ClickControl(frmUnpaidInv->btnPayPeriod);
      EXPECT_EQ(unpaidList(), (std::vector<String>{String("1004 ") + cls, String("1002 ") + cls}));
    }
    frmUnpaidInv->ListView1->Items()->Item(1)->SetChecked(true);
    ui.AnswerMessage(mrYes, "Pay selected Invoices?");
    ClickControl(frmUnpaidInv->btnPay);
    EXPECT_EQ(unpaidList(), std::vector<String>{"1004 120+"});
    ClickControl(frmUnpaidInv->btnClose);
  });
  ClickControl(frmInvoicing->btnPayInvoice);
  ClickControl(frmInvoicing->btnClose);

  EXPECT_EQ(ui.UnansweredCount(), 0);
  EXPECT_EQ(ui.PendingAnswers(), 0);
  for (const TShownDialog& d : ui.Shown())
    EXPECT_TRUE(d.Kind == dkModalForm || d.Type == mtConfirmation) << d.Text;

  // Every stored value.
  EXPECT_EQ(rows("SELECT Inv_Number, Cus_Code, Inv_Date, Inv_PayDate, Inv_Order_No, CAST(Inv_VAT AS TEXT), Inv_Paid, Inv_Days,"
                 " Inv_Cancelled FROM Invoice ORDER BY Inv_Number"),
            (std::vector<String>{"1001|1|3/2/2026|3/5/2026|PO-7|14.0|YES|CURRENT|NO",
                                 "1002|2|3/2/2026|3/6/2026|B-1|14.0|YES|120+|NO",
                                 "1003|2|3/4/2026||B-2|15.0|NO|CURRENT|YES",
                                 "1004|1|3/4/2026||PO-8|15.0|NO|120+|NO"}));
  EXPECT_EQ(rows("SELECT Inv_Number, Line_Number, Prod_Code, Line_Units, Line_Discount, CAST(Line_Price AS TEXT),"
                 " CAST(Line_Discount_Price AS TEXT) FROM Line ORDER BY Line_Number"),
            (std::vector<String>{"1001|1|W1|3|33|10.0|6.7", "1001|2|G1|7|15|0.1|0.085", "1001|3|B1|2|0|2.5|2.5",
                                 "1002|4|W1|1|100|10.0|0.0", "1002|5|B1|4|10|2.5|2.25", "1003|6|G1|1|0|0.1|0.1",
                                 "1004|8|B1|1|50|2.5|1.25"}));
  EXPECT_EQ(rows("SELECT Quote_Number, Cus_Code, Quote_Date, CAST(Quote_VAT AS TEXT) FROM Quote ORDER BY 1"),
            (std::vector<String>{"500|1|3/3/2026|14.0", "501|2|3/3/2026|14.0"}));
  EXPECT_EQ(rows("SELECT Quote_Number, QLine_Number, Prod_Code, QLine_Units, CAST(QLine_Price AS TEXT) FROM QuoteLine"
                 " ORDER BY QLine_Number"),
            (std::vector<String>{"500|1|W1|2|10.0", "500|2|G1|10|0.1", "501|3|B1|3|2.5"}));
  EXPECT_EQ(rows("SELECT Inv_Start_No, Quote_Start_No FROM Company"), std::vector<String>{"1005|502"});

  // Every list total, from the prices as stored: 7 gadgets at 0.085 make 0.595, charged 0.60.
  EXPECT_EQ(run(dm->qryInvDetail, {"1001"}, {dm->qryInvDetailProd_Description, dm->qryInvDetailTotal}),
            (std::vector<String>{"Widget 20.1000", "Gadget 0.6000", "Bolt 5.0000"}));
  EXPECT_EQ(run(dm->qryInvDetail, {"1002"}, {dm->qryInvDetailProd_Description, dm->qryInvDetailTotal}),
            (std::vector<String>{"Widget 0.0000", "Bolt 9.0000"}));
  EXPECT_EQ(run(dm->qryInvDetail, {"1003"}, {dm->qryInvDetailTotal}), std::vector<String>{"0.1000"});
  EXPECT_EQ(run(dm->qryInvDetail, {"1004"}, {dm->qryInvDetailTotal}), std::vector<String>{"1.2500"});
  EXPECT_EQ(run(dm->qryQuoteTotal, {"1"}, {dm->qryQuoteTotalQuote_Number, dm->qryQuoteTotalTotal}),
            std::vector<String>{"500 23.9400"});
  EXPECT_EQ(run(dm->qryQuoteDetail, {"500"}, {dm->qryQuoteDetailTotal}), (std::vector<String>{"20.0000", "1.0000"}));
  EXPECT_EQ(run(dm->qryQuoteDetail, {"501"}, {dm->qryQuoteDetailTotal}), std::vector<String>{"7.5000"});
  EXPECT_EQ(run(dm->qryUnpaidInv, {}, {dm->qryUnpaidInvInv_Number, dm->qryUnpaidInvInv_Days}),
            std::vector<String>{"1004 120+"});
  EXPECT_EQ(run(dm->qryCancelledInv, {}, {dm->qryCancelledInvCus_Name, dm->qryCancelledInvInv_Number}),
            std::vector<String>{"Bongani Dube 1003"});
  EXPECT_EQ(run(dm->qryReportRevenue, {"3/2/2026", "3/6/2026"},
                {dm->qryReportRevenueInv_Number, dm->qryReportRevenueCus_Name, dm->qryReportRevenueTotal}),
            (std::vector<String>{"1001 Anna Botha 25.7000", "1002 Bongani Dube 9.0000"}));
  // Anna's statement: 1.25 + 15 % (0.1875, charged 0.19) in the oldest class; the others are empty.
  EXPECT_EQ(run(dm->qryStatementDetail, {"1"}, {dm->qryStatementDetailInv_Number, dm->qryStatementDetailTotal}),
            std::vector<String>{"1004 1.4400"});
  EXPECT_EQ(run(dm->qryStat120Plus, {"1"}, {dm->qryStat120PlusTotal}), std::vector<String>{"1.4400"});
  EXPECT_EQ(run(dm->qryStatCurrent, {"1"}, {dm->qryStatCurrentTotal}), std::vector<String>{""});
  EXPECT_EQ(run(dm->qryStat120Plus, {"2"}, {dm->qryStat120PlusTotal}), std::vector<String>{""});
}

}  // namespace
