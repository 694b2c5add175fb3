// Several previews open at once, each with its own print form: started from the invoice
// window and the financial-reports window, closed in either order, and one started while
// another still generates its pages.
#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "report/engine/qrpreview.h"
#include "tests/app/inv_fixture.h"

namespace {

class Previews : public InvoicingTest {
protected:
  void SetUp() override {
    InvoicingTest::SetUp();
    for (TClass c : {TfrmDatePicker::StaticClass(), TfrmCustomerPicker::StaticClass(), TfrmFinReports::StaticClass()})
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    frmMain->AppPath = ExtractFilePath(String(QM_REPORTS_DIR));
    TDatabase* db = dm->tblInvoice->Database();
    db->Execute("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (1001, 1, '2026-03-02', 14)");
    db->Execute("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount_Price)"
                " VALUES (1001, 'W1', 3, 10, 10)");
    dm->tblCustomer->Refresh();
    dm->tblInvoice->Refresh();
    selectCustomer("Anna Botha");
  }
  void TearDown() override {
    for (TQRStandardPreview* p : open()) p->Close();
    settle();
    InvoicingTest::TearDown();
  }

  static std::vector<TQRStandardPreview*> open() {
    std::vector<TQRStandardPreview*> list;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* p = DynamicAs<TQRStandardPreview>(Screen->Forms(i)); p && p->Visible()) list.push_back(p);
    return list;
  }
  static int printForms() {
    int n = 0;
    for (int i = 0; i < frmFinReports->ComponentCount(); ++i)
      if (frmFinReports->Components(i)->Is<TReportPrintForm>()) ++n;
    return n;
  }
  static void settle() {
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  }
  // The invoice window's "Print" and the financial-reports window's "Preview Existing Reports".
  void fromInvoiceWindow() { frmMainInvoice->btnViewInvClick(nullptr); }
  void fromReportsWindow() {
    ui.AnswerFile(String(QM_REPORTS_DIR) + "/Invoice.qr2");
    frmFinReports->btnPreviewReportClick(nullptr);
  }
  static String pageInfo(TQRStandardPreview* p) { return p->StatusBar->Panel(1)->Text(); }
  TUiScript ui;
};

TEST_F(Previews, TwoOpenAtOnceCloseInEitherOrder) {
  for (bool firstClosesFirst : {true, false}) {
    fromInvoiceWindow();
    fromReportsWindow();
    settle();
    // Both calls returned with their windows open, each window with a form of its own.
    auto list = open();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(printForms(), 2);
    EXPECT_EQ(frmFinReports->ReportDesignerDialog1->CurrentForm(), nullptr);
    for (TQRStandardPreview* p : list) {
      ASSERT_TRUE(p->QRPrinter());
      EXPECT_EQ(p->QRPrinter()->Status(), mpFinished);
      EXPECT_EQ(pageInfo(p), "Page 1 of 1");
    }
    TQRStandardPreview* first = firstClosesFirst ? list[0] : list[1];
    TQRStandardPreview* second = firstClosesFirst ? list[1] : list[0];
    ClickControl(first->ExitButton);
    settle();
    ASSERT_EQ(open().size(), 1u);
    EXPECT_EQ(printForms(), 1);
    // The other window still pages through its own run.
    ASSERT_TRUE(second->QRPrinter());
    ClickControl(second->LastPage);
    EXPECT_EQ(pageInfo(second), "Page 1 of 1");
    ClickControl(second->ExitButton);
    settle();
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(printForms(), 0);
    EXPECT_TRUE(PreparedReports().empty());
  }
}

TEST_F(Previews, AThirdStartsWhileTheSecondStillGenerates) {
  fromInvoiceWindow();
  // The second run starts the third from inside its page handling, as a click handled by the
  // run's message pump would.
  bool started = false, secondRunning = false;
  TReportDesignerDialog* dialog = frmFinReports->ReportDesignerDialog1;
  dialog->OnStartPage = [&](TCustomQuillRep* r) {
    if (started) return;
    started = true;
    secondRunning = !r->Available;
    fromInvoiceWindow();
  };
  fromReportsWindow();
  dialog->OnStartPage = nullptr;
  settle();
  EXPECT_TRUE(started);
  EXPECT_TRUE(secondRunning);
  auto list = open();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(printForms(), 3);
  for (TQRStandardPreview* p : list) {
    ASSERT_TRUE(p->QRPrinter());
    EXPECT_EQ(p->QRPrinter()->Status(), mpFinished);
    EXPECT_EQ(p->QRPrinter()->PageCount(), 1);
  }
  // Closed newest first, then the first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    ClickControl((*it)->ExitButton);
    settle();
  }
  EXPECT_TRUE(open().empty());
  EXPECT_EQ(printForms(), 0);
  EXPECT_TRUE(PreparedReports().empty());
}

TEST_F(Previews, TheReportsWindowGoesWhileAPreviewIsOpen) {
  fromInvoiceWindow();
  ASSERT_EQ(open().size(), 1u);
  TQRStandardPreview* p = open()[0];
  // The print form goes with its owner; the window stays and closes without its run.
  auto it = std::find(forms.begin(), forms.end(), frmFinReports);
  ASSERT_NE(it, forms.end());
  forms.erase(it);
  frmFinReports->Free();
  settle();
  EXPECT_EQ(p->QRPrinter(), nullptr);
  ClickControl(p->ExitButton);
  settle();
  EXPECT_TRUE(open().empty());
}

}  // namespace
