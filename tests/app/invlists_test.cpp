#include "app/invwindows.h"
#include "tests/app/inv_fixture.h"

namespace {

// Records the customer commands that the lists' pop-up menus run.
class TfrmCusAdminDouble : public TForm {
  QM_CLASS(TfrmCusAdminDouble, TForm)
public:
  explicit TfrmCusAdminDouble(TComponent* owner) : TForm(owner) {}
  std::vector<String> calls;
  void btnNewCusClick(TObject*) { calls.push_back("new " + DataModule1->tblCustomerCus_Name->AsString()); }
  void btnEditCusClick(TObject*) { calls.push_back("edit " + DataModule1->tblCustomerCus_Name->AsString()); }
  void btnDeleteCusClick(TObject*) { calls.push_back("delete " + DataModule1->tblCustomerCus_Name->AsString()); }
};

QM_DEFINE_CLASS(TfrmCusAdminDouble) {
  d.Method("btnNewCusClick", &TfrmCusAdminDouble::btnNewCusClick);
  d.Method("btnEditCusClick", &TfrmCusAdminDouble::btnEditCusClick);
  d.Method("btnDeleteCusClick", &TfrmCusAdminDouble::btnDeleteCusClick);
}

class InvoiceListsTest : public InvoicingTest {
protected:
  void exec(const String& sql) {
    dm->tblInvoice->Database()->Execute(sql);
    dm->tblCustomer->Refresh();
    dm->tblInvoice->Refresh();
  }
  // Paid|PayDate|Cancelled|Days of one invoice.
  String state(int inv) {
    auto r = rows("SELECT Inv_Paid, Inv_PayDate, Inv_Cancelled, Inv_Days FROM Invoice WHERE Inv_Number = " + IntToStr(inv));
    return r.empty() ? String("none") : r[0];
  }
  std::vector<String> listed() {
    std::vector<String> out;
    TListItems* items = frmUnpaidInv->ListView1->Items();
    for (int i = 0; i < items->Count(); ++i) {
      String line = items->Item(i)->Caption();
      for (int j = 0; j < items->Item(i)->SubItems()->Count(); ++j) line += "|" + items->Item(i)->SubItems()->Strings(j);
      out.push_back(line);
    }
    return out;
  }
  void tick(int row) { frmUnpaidInv->ListView1->Items()->Item(row)->SetChecked(true); }
  TUiScript ui;
};

TEST_F(InvoiceListsTest, LayoutsReadCleanly) {
  EXPECT_TRUE(skipped.empty()) << skipped.front();
  EXPECT_EQ(frmInvoicing->Caption(), "Invoicing");
  EXPECT_EQ(frmMainInvoice->WindowState(), wsMaximized);
  EXPECT_EQ(frmUnpaidInv->ListView1->Columns()->Count(), 7);
  EXPECT_TRUE(frmUnpaidInv->ListView1->Checkboxes());
  EXPECT_EQ(frmUnpaidInv->ListView1->Hint, "Double-click to view invoice");
  EXPECT_EQ(frmMainInvoice->DBGrid1->PopupMenu(), frmMainInvoice->PopupMenu1);
  EXPECT_EQ(frmMainInvoice->Edit1->Caption(), "Edit...");
  // Handlers bound by the layouts.
  EXPECT_EQ(frmInvDetail->DBGrid1->OnCellClick.Method().Name, "DBGrid1CellClick");
  EXPECT_EQ(frmQuote->DBGrid1->OnCellClick.Method().Name, "DBGrid1CellClick");
  EXPECT_EQ(frmQuoteDetail->DBGrid1->OnCellClick.Method().Name, "DBGrid1CellClick");
  EXPECT_EQ(frmMainInvoice->DBGrid2->OnDblClick.Method().Name, "DBGrid2DblClick");
  EXPECT_EQ(frmUnpaidInv->ListView1->OnDblClick.Method().Name, "ListView1DblClick");
  EXPECT_EQ(frmNewInvoice->OnClose.Method().Name, "FormClose");
  EXPECT_EQ(frmMainInvoice->DBGrid2->DataSource(), dm->datInvoice);
  EXPECT_EQ(frmQuote->DBGrid2->Columns()->Count(), 3);
}

TEST_F(InvoiceListsTest, PayAndCancelFollowTheInvoiceState) {
  struct Case {
    const char* seed;  // Inv_Paid, Inv_PayDate, Inv_Cancelled
    bool pay;
    int answer;
    const char* message;
    const char* after;
  } cases[] = {
      {"'NO', NULL, 'NO'", true, mrYes, "Pay selected Invoice?", "YES|3/2/2026|NO|60"},
      {"'NO', NULL, 'NO'", true, mrNo, "Pay selected Invoice?", "NO||NO|60"},
      {"'YES', '2026-02-20', 'NO'", true, mrYes, "", "YES|2/20/2026|NO|60"},
      {"'NO', NULL, 'YES'", true, mrYes, "Cannot pay a cancelled Invoice.", "NO||YES|60"},
      {"'NO', NULL, 'NO'", false, mrYes, "Cancel selected Invoice?", "NO||YES|60"},
      {"'NO', NULL, 'NO'", false, mrNo, "Cancel selected Invoice?", "NO||NO|60"},
      {"'YES', '2026-02-20', 'NO'", false, mrYes, "Cannot cancel a paid Invoice.", "YES|2/20/2026|NO|60"},
      {"'NO', NULL, 'YES'", false, mrYes, "", "NO||YES|60"},
  };
  selectCustomer("Anna Botha");
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.seed) + (c.pay ? " pay" : " cancel"));
    exec("DELETE FROM Invoice");
    exec(String("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid, Inv_PayDate, Inv_Cancelled, Inv_Days)"
                " VALUES (2001, 1, '2026-01-10', 14, ") + c.seed + ", '60')");
    TUiScript script;
    if (*c.message && c.answer != mrOk) script.AnswerMessage(c.answer, c.message);
    if (c.pay) frmInvDetail->btnPayInvoiceClick(nullptr);
    else frmInvDetail->btnCancelInvoiceClick(nullptr);
    EXPECT_EQ(script.Messages(), *c.message ? std::vector<String>{c.message} : std::vector<String>{});
    EXPECT_EQ(state(2001), c.after);
    // The window's invoice grid shows the stored state at once.
    EXPECT_EQ(dm->tblInvoiceInv_Paid->AsString() + "|" + dm->tblInvoiceInv_PayDate->AsString() + "|" +
                  dm->tblInvoiceInv_Cancelled->AsString() + "|" + dm->tblInvoiceInv_Days->AsString(),
              c.after);
  }
  EXPECT_EQ(scalar("SELECT Inv_Start_No FROM Company"), 1001);
}

TEST_F(InvoiceListsTest, DetailShowsTheLinesOfTheInvoiceItOpensOn) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (2001, 1, '2026-01-10', 14), (2002, 1, '2026-01-11', 14)");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount, Line_Discount_Price) VALUES"
       " (2001, 'W1', 2, 10, 10, 9), (2002, 'B1', 1, 2.5, 0, 2.5), (2002, 'G1', 3, 0.1, 0, 0.1)");
  selectCustomer("Anna Botha");
  dm->tblInvoice->Last();
  ui.AnswerModal("frmInvDetail", [&](TCustomForm&) {
    EXPECT_FALSE(frmMainInvoice->Visible());  // the list hides while the detail is up
    EXPECT_EQ(dm->qryInvDetail->RecordCount(), 2);
    dm->tblInvoice->First();
    frmInvDetail->DBGrid1CellClick(nullptr);  // a click in the invoice grid
    EXPECT_EQ(dm->qryInvDetail->RecordCount(), 1);
    EXPECT_NEAR(dm->qryInvDetailTotal->AsFloat(), 18.0, 1e-9);
    ClickControl(frmInvDetail->btnClose);
  });
  frmMainInvoice->Show();
  DoubleClickControl(frmMainInvoice->DBGrid2);
  EXPECT_EQ(ui.UnansweredCount(), 0);
  EXPECT_EQ(ui.PendingAnswers(), 0);
  EXPECT_TRUE(frmMainInvoice->Visible());
  EXPECT_FALSE(dm->qryInvDetail->Active());
}

// A fast double click on the hub's button opens the invoice list once; its second click does
// not reach the list that now lies under the mouse (a double click there opens the detail).
TEST_F(InvoiceListsTest, DoubleClickOnTheHubButtonOpensOnlyTheList) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (2001, 1, '2026-01-10', 14)");
  selectCustomer("Anna Botha");
  frmInvoicing->Show();
  TPoint p = frmInvoicing->btnNewInvoice->ClientToScreen(Point(10, 10));
  int lists = 0;
  ui.AnswerModal("frmMainInvoice", [&](TCustomForm&) {
    ++lists;
    MouseButtonAt(p, true, 60);
    MouseButtonAt(p, false, 40);
  });
  MouseButtonAt(p, true, 2000);
  MouseButtonAt(p, false, 40);
  EXPECT_EQ(lists, 1);
  for (const TShownDialog& d : ui.Shown()) EXPECT_EQ(d.FormName, "frmMainInvoice");
  EXPECT_EQ(ui.UnansweredCount(), 0);
  EXPECT_TRUE(frmInvoicing->Visible());
  frmInvoicing->Hide();
}

TEST_F(InvoiceListsTest, UnpaidListPaysAndAgesTheTickedRows) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_Order_No, Inv_VAT, Inv_Days, Inv_Paid, Inv_Cancelled) VALUES"
       " (2004, 2, '2026-01-04', 'B-4', 14, '90', 'NO', 'NO'),"
       " (2001, 1, '2026-01-01', 'A-1', 14, 'CURRENT', 'NO', 'NO'),"
       " (2002, 1, '2026-01-02', NULL, 14, '120+', 'NO', 'NO'),"
       " (2003, 1, '2026-01-03', NULL, 14, 'LATE', 'NO', 'NO'),"
       " (2005, 1, '2026-01-05', NULL, 14, 'CURRENT', 'YES', 'NO'),"
       " (2006, 2, '2026-01-06', NULL, 14, 'CURRENT', 'NO', 'YES')");
  frmUnpaidInv->Show();
  EXPECT_EQ(listed(), (std::vector<String>{"2001|A-1|1/1/2026|Anna Botha|Anna|021 555 0101|CURRENT",
                                           "2002||1/2/2026|Anna Botha|Anna|021 555 0101|120+",
                                           "2003||1/3/2026|Anna Botha|Anna|021 555 0101|LATE",
                                           "2004|B-4|1/4/2026|Bongani Dube|Bongani|011 555 0202|90"}));
  // Nothing ticked: nothing changes, but the list is read again.
  frmUnpaidInv->ListView1->Items()->Item(0)->SetCaption("stale");
  ui.AnswerMessage(mrYes, "add 30 days");
  ClickControl(frmUnpaidInv->btnPayPeriod);
  EXPECT_EQ(ui.LastMessage(), "This action will add 30 days to selected unpaid invoices. Continue?");
  EXPECT_EQ(frmUnpaidInv->ListView1->Items()->Item(0)->Caption(), "2001");
  EXPECT_EQ(state(2001), "NO||NO|CURRENT");

  // Every row ticked: one step each; "120+" stays; an unknown class is left alone.
  ClickControl(frmUnpaidInv->btnSelectAll);
  ui.AnswerMessage(mrYes, "add 30 days");
  ClickControl(frmUnpaidInv->btnPayPeriod);
  EXPECT_EQ(rows("SELECT Inv_Number || ' ' || Inv_Days FROM Invoice ORDER BY Inv_Number"),
            (std::vector<String>{"2001 30", "2002 120+", "2003 LATE", "2004 120", "2005 CURRENT", "2006 CURRENT"}));
  EXPECT_FALSE(frmUnpaidInv->ListView1->Items()->Item(0)->Checked());  // ticks do not survive a refill

  // Answering No pays nothing; Yes pays the ticked rows with today's date and they leave the list.
  tick(1);
  tick(3);
  ui.AnswerMessage(mrNo, "Pay selected Invoices?");
  ClickControl(frmUnpaidInv->btnPay);
  EXPECT_EQ(listed().size(), 4u);
  ui.AnswerMessage(mrYes, "Pay selected Invoices?");
  ClickControl(frmUnpaidInv->btnPay);
  EXPECT_EQ(state(2002), "YES|3/2/2026|NO|120+");
  EXPECT_EQ(state(2004), "YES|3/2/2026|NO|120");
  EXPECT_EQ(state(2001), "NO||NO|30");
  ASSERT_EQ(listed().size(), 2u);
  EXPECT_EQ(frmUnpaidInv->ListView1->Items()->Item(1)->Caption(), "2003");
  EXPECT_EQ(ui.UnansweredCount(), 0);

  // A double click prints the selected row's invoice, and does nothing without one.
  frmUnpaidInv->ListView1->SetSelected(nullptr);
  frmUnpaidInv->ListView1DblClick(nullptr);
  EXPECT_TRUE(printed.empty());
  frmUnpaidInv->ListView1->SetSelected(frmUnpaidInv->ListView1->Items()->Item(1));
  frmUnpaidInv->ListView1DblClick(nullptr);
  EXPECT_EQ(printed, std::vector<String>{"invoice 2003, quote 0: C:\\Quillmere\\\\Reports\\Invoice.qr2"});
  frmUnpaidInv->Hide();
}

TEST_F(InvoiceListsTest, UnpaidPaymentStoppedMidwayKeepsTheRowsAlreadyPaid) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES"
       " (2001, 1, '2026-01-01', 14), (2002, 1, '2026-01-02', 14), (2003, 1, '2026-01-03', 14)");
  frmUnpaidInv->Show();
  ClickControl(frmUnpaidInv->btnSelectAll);
  frmUnpaidInv->ListView1->Items()->Item(1)->SetCaption("2002?");
  ui.AnswerMessage(mrYes, "Pay selected Invoices?");
  ClickControl(frmUnpaidInv->btnPay);
  EXPECT_EQ(ui.LastShown().Type, mtError);
  EXPECT_EQ(state(2001), "YES|3/2/2026|NO|CURRENT");
  EXPECT_EQ(state(2002), "NO||NO|CURRENT");
  EXPECT_EQ(state(2003), "NO||NO|CURRENT");
  frmUnpaidInv->Hide();
}

TEST_F(InvoiceListsTest, EmptyUnpaidListDoubleClickDoesNothing) {
  frmUnpaidInv->Show();
  EXPECT_EQ(frmUnpaidInv->ListView1->Items()->Count(), 0);
  EXPECT_NO_THROW(DoubleClickControl(frmUnpaidInv->ListView1));
  EXPECT_TRUE(ui.Shown().empty());
  EXPECT_TRUE(printed.empty());
  frmUnpaidInv->Hide();
}

TEST_F(InvoiceListsTest, AgeingClassesStepOnceAndStopAtTheLast) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"CURRENT", "30"}, {"30", "60"}, {"60", "90"}, {"90", "120"}, {"120", "120+"},
               {"120+", "120+"}, {"current", ""}, {"", ""}, {"150", ""}};
  for (const auto& c : cases) EXPECT_EQ(NextAgeingClass(c.from), c.to) << c.from;
}

TEST_F(InvoiceListsTest, SearchFindsTheFirstCustomerByPrefixIgnoringCase) {
  frmMainInvoice->Show();
  struct Case {
    const char* typed;
    const char* message;
    const char* current;
  } cases[] = {{"an", "", "Andile Zulu"},
               {"ANN", "", "Anna Botha"},
               {"bOn", "", "Bongani Dube"},
               {"Zed", "Customer Name not found.", "Bongani Dube"},
               {"", "Please enter a valid Customer Name.", "Bongani Dube"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TUiScript script;
    TypeText(frmMainInvoice->edtSearch, c.typed);
    PressKey(frmMainInvoice->edtSearch, VK_RETURN);
    EXPECT_EQ(script.Messages(), *c.message ? std::vector<String>{c.message} : std::vector<String>{});
    if (*c.message) {
      ASSERT_FALSE(script.Shown().empty());
      EXPECT_EQ(script.Shown()[0].Type, *c.typed ? mtInformation : mtWarning);
    }
    EXPECT_EQ(dm->tblCustomerCus_Name->AsString(), c.current);
    EXPECT_EQ(frmMainInvoice->ActiveControl(), frmMainInvoice->edtSearch);
  }
  frmMainInvoice->Hide();
}

TEST_F(InvoiceListsTest, PrintStoresTheNumberBeforeThePreview) {
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (2001, 1, '2026-01-10', 14)");
  selectCustomer("Anna Botha");
  frmMainInvoice->btnViewInvClick(nullptr);
  selectCustomer("Andile Zulu");  // no invoices: number 0
  frmMainInvoice->btnViewInvClick(nullptr);
  EXPECT_EQ(printed, (std::vector<String>{"invoice 2001, quote 0: C:\\Quillmere\\\\Reports\\Invoice.qr2",
                                          "invoice 0, quote 0: C:\\Quillmere\\\\Reports\\Invoice.qr2"}));

  // By number: the dialog stays open; text that is not a number is an error.
  printed.clear();
  ui.AnswerModal("frmInvNumber", [&](TCustomForm& f) {
    EXPECT_EQ(frmInvNumber->ActiveControl(), frmInvNumber->edtInvNumber);
    TypeText(frmInvNumber->edtInvNumber, "2001");
    PressKey(frmInvNumber->edtInvNumber, VK_RETURN);
    EXPECT_EQ(f.ModalResult(), mrNone);
    frmInvNumber->edtInvNumber->SetText("12a");
    ClickControl(frmInvNumber->btnOK);
    ClickControl(frmInvNumber->btnCancel);
  });
  frmInvoicing->btnViewInvoiceClick(nullptr);
  EXPECT_EQ(printed, std::vector<String>{"invoice 2001, quote 0: C:\\Quillmere\\\\Reports\\Invoice.qr2"});
  ASSERT_EQ(ui.Messages().size(), 1u);
  ASSERT_GE(ui.Shown().size(), 2u);
  EXPECT_EQ(ui.Shown()[1].Type, mtError);
  EXPECT_NE(ui.Messages()[0].find("12a"), String::npos);

  // A failing preview is reported, not thrown.
  PrintHooks().Preview = [](const String&) { throw EFOpenError("Cannot open Invoice.qr2"); };
  EXPECT_NO_THROW(frmMainInvoice->btnViewInvClick(nullptr));
  EXPECT_EQ(ui.LastMessage(), "Cannot open Invoice.qr2");
}

TEST_F(InvoiceListsTest, HubShowsHintsAndHidesBehindItsLists) {
  frmInvoicing->Show();
  struct Case {
    TControl* over;
    const char* hint;
  } cases[] = {{frmInvoicing->btnNewInvoice, "Create a New Invoice."},   {frmInvoicing->Panel1, ""},
               {frmInvoicing->btnPayInvoice, "View Unpaid Invoices."},   {frmInvoicing->Label1, ""},
               {frmInvoicing->btnCancelInvoice, "View Cancelled Invoices."}, {frmInvoicing->Panel2, ""},
               {frmInvoicing->btnViewInvoice, "View an Invoice."},       {frmInvoicing->Label2, ""}};
  for (const auto& c : cases) {
    c.over->OnMouseMove(c.over, TShiftState{}, 3, 3);
    EXPECT_EQ(frmInvoicing->Label2->Caption(), c.hint) << c.over->Name();
  }
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Cancelled) VALUES (2001, 2, '2026-01-10', 14, 'YES'),"
       " (2002, 1, '2026-01-10', 14, 'YES'), (2003, 1, '2026-01-11', 14, 'NO')");
  dm->qryCancelledInv->Open();  // stale until the hub reopens it
  dm->tblInvoice->Database()->Execute("UPDATE Invoice SET Inv_Cancelled = 'YES' WHERE Inv_Number = 2003");
  ui.AnswerModal("frmCancelledInv", [&](TCustomForm&) {
    EXPECT_FALSE(frmInvoicing->Visible());
    std::vector<String> shown;
    for (dm->qryCancelledInv->First(); !dm->qryCancelledInv->Eof(); dm->qryCancelledInv->Next())
      shown.push_back(dm->qryCancelledInvCus_Name->AsString() + " " + dm->qryCancelledInvInv_Number->AsString());
    EXPECT_EQ(shown, (std::vector<String>{"Anna Botha 2002", "Anna Botha 2003", "Bongani Dube 2001"}));
    ClickControl(frmCancelledInv->btnClose);
  });
  ClickControl(frmInvoicing->btnCancelInvoice);
  ui.AnswerModal("frmUnpaidInv", [&](TCustomForm&) { EXPECT_TRUE(listed().empty()); });
  ClickControl(frmInvoicing->btnPayInvoice);
  EXPECT_EQ(ui.PendingAnswers(), 0);
  EXPECT_TRUE(frmInvoicing->Visible());
  frmInvoicing->Hide();
}

TEST_F(InvoiceListsTest, PopupMenusRunTheCustomerCommandsOnTheCurrentCustomer) {
  ClickMenuItem(frmMainInvoice->New1);  // no customer window: nothing happens
  auto* admin = static_cast<TfrmCusAdminDouble*>(CreateInstance(TfrmCusAdminDouble::StaticClass(), nullptr));
  admin->SetName("frmCusAdmin");
  selectCustomer("Bongani Dube");
  ClickMenuItem(frmMainInvoice->New1);
  ClickMenuItem(frmMainInvoice->Edit1);
  ClickMenuItem(frmQuote->Delete1);
  EXPECT_EQ(admin->calls, (std::vector<String>{"new Bongani Dube", "edit Bongani Dube", "delete Bongani Dube"}));
  admin->Free();
}

TEST_F(InvoiceListsTest, InvoiceListClosesOnTheFirstCustomerAndKeepsCloseAtTheRightEdge) {
  frmMainInvoice->Show();
  frmMainInvoice->SetBounds(0, 0, 900, 600);
  EXPECT_EQ(frmMainInvoice->btnClose->Left(), 900 - 105);
  selectCustomer("Bongani Dube");
  dm->tblCustomer->Database()->Execute("INSERT INTO Customer (Cus_Name) VALUES ('Aaron Ash')");
  ClickControl(frmMainInvoice->btnClose);
  EXPECT_FALSE(frmMainInvoice->Visible());
  EXPECT_EQ(dm->tblCustomerCus_Name->AsString(), "Aaron Ash");
}

}  // namespace
