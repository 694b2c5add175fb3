#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/engine/qrprintdialog.h"
#include "report/engine/qrprinter.h"
#include "report/engine/qrprogress.h"
#include "report/engine/quillrep.h"

namespace {

std::shared_ptr<TRecordingPrinter> named(const String& name) {
  TRecordingPrinterOptions o;
  o.Name = name;
  return std::make_shared<TRecordingPrinter>(o);
}

class PrintDialogTest : public ::testing::Test {
protected:
  TScopedPrinterDevices devices_{{named("First"), named("Second")}};
  TPrinter printer_;
  TQRPrintDialog* dialog() {
    dialog_ = std::make_unique<TQRPrintDialog>(nullptr);
    dialog_->Printer = &printer_;
    return dialog_.get();
  }
  std::unique_ptr<TQRPrintDialog> dialog_;
};

TEST_F(PrintDialogTest, WhatTheDialogOffers) {
  struct Case {
    TPrintDialogOptions options;
    bool toFile, toFileDisabled, pages, selection, help;
  } cases[] = {
      {{}, false, false, false, false, false},
      {{poPageNums, poWarning}, false, false, true, false, false},
      {{poPrintToFile}, true, false, false, false, false},
      {{poPrintToFile, poDisablePrintToFile}, true, true, false, false, false},
      {{poSelection, poHelp}, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    TQRPrintDialog* d = dialog();
    d->Options = c.options;
    TPrintDialogData o = QRPrintDialogOffer(*d);
    SCOPED_TRACE(c.options.ToInt());
    EXPECT_EQ(o.OfferPrintToFile, c.toFile);
    EXPECT_EQ(o.PrintToFileDisabled, c.toFileDisabled);
    EXPECT_EQ(o.OfferPageNums, c.pages);
    EXPECT_EQ(o.OfferSelection, c.selection);
    EXPECT_EQ(o.ShowHelp, c.help);
    EXPECT_EQ(o.Printer, &printer_);
    EXPECT_EQ(o.PrinterName, "First");
  }
}

TEST_F(PrintDialogTest, PagesArePrefilledAndRangeChosenAsSet) {
  TQRPrintDialog* d = dialog();
  d->Options = {poPageNums, poWarning};
  d->MinPage = 1;
  d->MaxPage = 12;
  d->FromPage = 1;
  d->ToPage = 12;
  d->PrintRange = prAllPages;
  TPrintDialogData seen;
  TUiScript ui;
  ui.AnswerPrint([&](TPrintDialogData& data) {
    seen = data;
    data.Range = prPageNums;
    data.FromPage = 3;
    data.ToPage = 5;
    data.Collate = true;
    data.Copies = 2;
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_TRUE(seen.OfferPageNums);
  EXPECT_EQ(seen.MinPage, 1);
  EXPECT_EQ(seen.MaxPage, 12);
  EXPECT_EQ(seen.FromPage, 1);
  EXPECT_EQ(seen.ToPage, 12);
  EXPECT_EQ(seen.Range, prAllPages);
  EXPECT_EQ(d->PrintRange, prPageNums);
  EXPECT_EQ(d->FromPage, 3);
  EXPECT_EQ(d->ToPage, 5);
  EXPECT_TRUE(d->Collate);
  EXPECT_EQ(d->Copies(), 2);
  EXPECT_EQ(printer_.Copies(), 2);  // written through to the printer
  // Page numbers travel as 16 bits.
  d->ToPage = 65536 + 7;
  EXPECT_EQ(QRPrintDialogOffer(*d).ToPage, 7);
}

TEST_F(PrintDialogTest, OneCopyReturnedMeansThePrintersCopies) {
  printer_.SetCopies(4);
  TQRPrintDialog* d = dialog();
  TUiScript ui;
  ui.AnswerPrint([](TPrintDialogData& data) { data.Copies = 1; });
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->Copies(), 4);
}

TEST_F(PrintDialogTest, TheChosenPrinterIsSelected) {
  TQRPrintDialog* d = dialog();
  TUiScript ui;
  ui.AnswerPrint([](TPrintDialogData& data) {
    data.PrinterName = "Second";
    data.Copies = 1;
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(printer_.PrinterName(), "Second");
  EXPECT_EQ(printer_.PrinterIndex(), 1);
}

TEST_F(PrintDialogTest, PrintToFileNamesTheFile) {
  TQRPrintDialog* d = dialog();
  d->Options = {poPrintToFile};
  TUiScript ui;
  ui.AnswerPrint([](TPrintDialogData& data) {
    data.PrintToFile = true;
    data.FileName = "/tmp/out.pdf";
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_TRUE(d->PrintToFile);
  EXPECT_EQ(printer_.FileName, "/tmp/out.pdf");
}

TEST_F(PrintDialogTest, CancelLeavesEverything) {
  TQRPrintDialog* d = dialog();
  d->Options = {poPageNums};
  d->FromPage = 2;
  d->ToPage = 9;
  d->SetCopies(3);
  d->Collate = true;
  int shown = 0, closed = 0;
  d->OnShow = [&](TObject*) { ++shown; };
  d->OnClose = [&](TObject*) { ++closed; };
  {
    TUiScript ui;
    ui.CancelPrint();
    EXPECT_FALSE(d->Execute());
  }
  {
    TUiScript ui;  // nobody answers: the dialog counts as cancelled
    EXPECT_FALSE(d->Execute());
    EXPECT_EQ(ui.UnansweredCount(), 1);
  }
  EXPECT_EQ(d->FromPage, 2);
  EXPECT_EQ(d->ToPage, 9);
  EXPECT_EQ(d->Copies(), 3);
  EXPECT_TRUE(d->Collate);
  EXPECT_EQ(printer_.PrinterName(), "First");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(closed, 2);
}

TEST(ReportPrintSetup, TheReportsSetUpGoesThroughThePrintDialog) {
  TScopedPrinterDevices devices({named("First"), named("Second")});
  TQRPrintSetupResult r;
  r.Copies = 2;
  r.PrinterIndex = 1;
  r.Orientation = poLandscape;
  r.MinPage = 1;
  r.MaxPage = 5;
  r.FromPage = 1;
  r.ToPage = 5;
  TPrintDialogData seen;
  {
    TUiScript ui;
    ui.AnswerPrint([&](TPrintDialogData& d) {
      seen = d;
      d.Range = prPageNums;
      d.FromPage = 2;
      d.ToPage = 3;
      d.Copies = 4;
    });
    ASSERT_TRUE(QRRunPrintSetup(r));
  }
  EXPECT_EQ(seen.PrinterName, "Second");
  EXPECT_TRUE(seen.OfferPageNums);
  EXPECT_EQ(seen.MaxPage, 5);
  EXPECT_TRUE(r.PageNumbers);
  EXPECT_EQ(r.FromPage, 2);
  EXPECT_EQ(r.ToPage, 3);
  EXPECT_EQ(r.Copies, 4);
  EXPECT_EQ(r.PrinterIndex, 1);
  EXPECT_EQ(r.Orientation, poLandscape);
  TUiScript ui;
  ui.CancelPrint();
  EXPECT_FALSE(QRRunPrintSetup(r));
}

// ---------------------------------------------------------------- progress window

TEST(ProgressForm, ShowsWholeStepsOfFiveAndCancelsTheRun) {
  TScopedPrinterDevices devices({named("First")});
  TQRPrinter printer;
  auto* form = new TQRProgressForm(Application);
  form->QRPrinter = &printer;
  printer.SetClient(form);
  EXPECT_EQ(form->Caption(), "Printing progress");
  EXPECT_EQ(form->ClientWidth(), 149);
  EXPECT_EQ(form->ClientHeight(), 97);
  printer.SetProgress(3);
  Application->ProcessMessages();
  EXPECT_EQ(form->Gauge->Position(), 0);
  EXPECT_EQ(form->Info->Caption(), "");
  printer.SetProgress(5);
  Application->ProcessMessages();
  EXPECT_EQ(form->Gauge->Position(), 5);
  EXPECT_EQ(form->Info->Caption(), "5%  Completed");
  printer.PrinterBeginDoc();
  printer.PrinterNewPage();
  form->CancelButton->Click();
  EXPECT_TRUE(printer.Aborted());
  printer.PrinterAbortDoc();
  printer.SetClient(nullptr);
  form->Free();
}

}  // namespace
