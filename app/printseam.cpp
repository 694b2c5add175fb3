#include "app/printseam.h"

#include "app/frmmain.h"

TPrintHooks& PrintHooks() {
  static TPrintHooks hooks;
  return hooks;
}

namespace {

void preview(const char* file) {
  String path = (frmMain ? frmMain->AppPath : String()) + "\\Reports\\" + file;
  if (PrintHooks().Preview) PrintHooks().Preview(path);
}

}  // namespace

void PrintInvoice(int invNumber) {
  if (frmMain) frmMain->CurrentInvNumber = invNumber;
  preview("Invoice.qr2");
}

void PrintQuote(int quoteNumber) {
  if (frmMain) frmMain->CurrentQuoteNumber = quoteNumber;
  preview("Quote.qr2");
}
