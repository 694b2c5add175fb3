#pragma once
// Printing an invoice or a quote: the number is stored in the main window, where the report
// queries read it, then the report dialog previews the report file. The financial-reports window
// fills the preview hook when it has its report dialog; until then printing stops there.

#include <functional>

#include "platform/core/sysutils.h"

struct TPrintHooks {
  std::function<void(const String&)> Preview;  // the report dialog's preview of a report file
};

TPrintHooks& PrintHooks();

// Store the number in frmMain, then preview AppPath + "\Reports\Invoice.qr2" (or "Quote.qr2").
// Exceptions reach the caller.
void PrintInvoice(int invNumber);
void PrintQuote(int quoteNumber);
