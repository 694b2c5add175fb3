#include "app/printseam.h"

#include "app/frmmain.h"

TPrintHooks& PrintHooks() {
  static TPrintHooks hooks;
  return hooks;
}

String ReportFileName(const String& file) { return (frmMain ? frmMain->AppPath : String()) + "\\Reports\\" + file; }

String NativeReportPath(const String& name) {
  String r;
  for (char c : name) {
    if (c == '\\') c = '/';
    if (c == '/' && !r.empty() && r.back() == '/') continue;
    r += c;
  }
  return r;
}

void PreviewReportFile(const String& file) {
  if (PrintHooks().Preview) PrintHooks().Preview(ReportFileName(file));
}

void PrintInvoice(int invNumber) {
  if (frmMain) frmMain->CurrentInvNumber = invNumber;
  PreviewReportFile("Invoice.qr2");
}

void PrintQuote(int quoteNumber) {
  if (frmMain) frmMain->CurrentQuoteNumber = quoteNumber;
  PreviewReportFile("Quote.qr2");
}
