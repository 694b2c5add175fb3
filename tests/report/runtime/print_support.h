#pragma once
// Report runs in tests: a preview window stand-in that records the texts of the pages it was
// shown, and the texts of a finished run's pages.

#include <string>
#include <vector>

#include "platform/core/classes.h"

class TQRPrinter;
class TUiScript;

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

// A query that gives its first row at once and then never the next.
extern const char* const kFirstRowThenNothing;

// The ways a user stops a run that waits for its database while its modal preview is up: the
// Cancel of the window of the statement, closing that window (its title bar button), Escape in
// it, closing the preview.
enum class TStopWay { QueryCancel, QueryClose, QueryEscape, PreviewClose };
const char* StopWayName(TStopWay way);
// What AnswerPreviewByStopping saw.
struct TStoppedRun {
  bool QueryWindowShown = false;  // the statement's window came up over the preview
  bool EndedWithPreviewUp = false;  // a way in the statement's window ended the run by itself
};
// Answers the next modal preview: waits for the window of the statement the run waits for, stops
// the run the given way and, for a way in that window, waits until the run has ended.
void AnswerPreviewByStopping(TUiScript& ui, TStopWay way, TStoppedRun& seen);
