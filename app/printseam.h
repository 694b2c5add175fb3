#pragma once
// Printing an invoice or a quote: the number is stored in the main window, where the report
// queries read it, then the report dialog previews the report file. The financial-reports window
// fills the preview hook with its report dialog's preview.

#include <functional>

#include "platform/core/sysutils.h"

struct TPrintHooks {
  std::function<void(const String&)> Preview;  // the report dialog's preview of a report file
};

TPrintHooks& PrintHooks();

// AppPath + "\Reports\" + file: the name the report windows hand to the preview.
String ReportFileName(const String& file);
// The same name as a path of this system ("\" becomes "/", doubled separators collapse).
String NativeReportPath(const String& name);

// Previews ReportFileName(file) through the hook; exceptions reach the caller, among them the
// report file that could not be read or the run that failed, named with its cause.
void PreviewReportFile(const String& file);

// Store the number in frmMain, then preview AppPath + "\Reports\Invoice.qr2" (or "Quote.qr2").
// Exceptions reach the caller.
void PrintInvoice(int invNumber);
void PrintQuote(int quoteNumber);
