#pragma once
// Report runs in tests: a preview window stand-in that records the texts of the pages it was
// shown, and the texts of a finished run's pages.

#include <string>
#include <vector>

#include "platform/core/classes.h"

class TQRPrinter;

// What the stand-in preview window saw: the texts of each page, per preview shown.
struct PreviewLog {
  std::vector<std::vector<std::vector<std::string>>> Shown;
  int Opened = 0;
  int Closed = 0;
};
PreviewLog& Previews();
// Lets window messages run until every stand-in preview opened so far has closed.
void SettlePreviews();
// Installs the stand-in preview window for the lifetime of the object.
struct ScopedTestPreview {
  ScopedTestPreview();
  ~ScopedTestPreview();
  TClass previous;
};

// The texts drawn on each page of a finished run.
std::vector<std::vector<std::string>> PrinterTexts(TQRPrinter* p);
std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& pages);
