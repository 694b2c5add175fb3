#include "app/printseam.h"

TPrintHooks& PrintHooks() {
  static TPrintHooks hooks;
  return hooks;
}

namespace {

void preview(const char* file) {
  TPrintHooks& h = PrintHooks();
  String path = (h.AppPath ? h.AppPath() : String()) + "\\Reports\\" + file;
  if (h.Preview) h.Preview(path);
}

}  // namespace

void PrintInvoice(int invNumber) {
  if (PrintHooks().StoreInvNumber) PrintHooks().StoreInvNumber(invNumber);
  preview("Invoice.qr2");
}

void PrintQuote(int quoteNumber) {
  if (PrintHooks().StoreQuoteNumber) PrintHooks().StoreQuoteNumber(quoteNumber);
  preview("Quote.qr2");
}
