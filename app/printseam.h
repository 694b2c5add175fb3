#pragma once
// Printing an invoice or a quote: the number is stored where the report queries read it, then
// the report dialog previews the report file. The main window and the financial-reports window
// fill these hooks when they are created; an empty hook does nothing.

#include <functional>

#include "platform/core/sysutils.h"

struct TPrintHooks {
  std::function<void(int)> StoreInvNumber;    // the main window's CurrentInvNumber
  std::function<void(int)> StoreQuoteNumber;  // the main window's CurrentQuoteNumber
  std::function<String()> AppPath;            // the program's folder with a trailing "\"
  std::function<void(const String&)> Preview; // the report dialog's preview of a report file
};

TPrintHooks& PrintHooks();

// Store the number, then preview "Reports\Invoice.qr2" or "Reports\Quote.qr2" under AppPath.
// Exceptions reach the caller.
void PrintInvoice(int invNumber);
void PrintQuote(int quoteNumber);
