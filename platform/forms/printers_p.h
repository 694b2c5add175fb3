#pragma once
// Device-setting codes to Qt's printer values and back, shared by the printers and the print dialog.

#include <QPrinter>

QPrinter::DuplexMode QtDuplexMode(int duplex);
int DuplexCodeOf(QPrinter::DuplexMode mode);
QPrinter::PaperSource QtPaperSource(int bin);
int BinCodeOf(QPrinter::PaperSource source);

// Whether the last reading of the system's printer list found a print server that did not answer.
bool PrintServerUnanswered();
