#include "report/engine/qrmessages.h"

#include <array>
#include <iterator>
#include <mutex>
#include <optional>

namespace {

const char* const kDefaults[] = {
    // Expression evaluation
    "Conversion error",
    "Division by Zero",
    "Invalid format or value specified",
    "Invalid argument to SQRT function",
    "Invalid use of NOT",
    "True",
    "False",
    "Evaluator not prepared",
    "Missing argument for %s",
    "multiply",
    "divide",
    "add",
    "subtract",
    "boolean",
    "string",
    "numeric",
    "Cannot divide by 0",
    "Operator %s is not compatible with %s expressions",
    "Cannot %s %s expressions",
    "Field %s is of unknown type",
    "Illegal character in numeric contant \"%s\"",
    "Missing %s",
    "Unknown function : %s",
    "Error in expression : %s",
    "Recursive calls not allowed",
    "Too many arguments",
    "Wrong arguments for %s",
    "Unknown type",
    // Descriptions of the built-in functions
    "Returns <X> or <Y> depending on the boolean expression <Exp>",
    "Convert a numeric <X> to a string",
    "Converts a string to upper case letters",
    "Converts a string to lower case letters",
    "Makes the first character upper case and the rest lower case",
    "Return current time as a string",
    "Return current date as a string",
    "Returns a substring of string X",
    "Sums the numeric <X>",
    "Increments for each iteration",
    "Returns the highest <X>",
    "Returns the lowest <X>",
    "Returns the average of numeric <X>",
    "boolean value",
    "Returns the integer part of <X>",
    "Returns the fractional part of <X>",
    "Returns square root of <X>",
    "Integer division of <X> by <Y>",
    "Returns the data type of <Exp>",
    "Formats numeric <N> using the mask in <F>",
    "Quillmere",
    // Expression builder and variable editor
    "Name",
    "Expression",
    "Argument %d - numeric value",
    "Argument %d - logical value",
    "Argument %d - text Value",
    "Argument %d - value",
    "Enter %d. parameter for %s",
    "ERROR: ",
    "There are no errors. The result is : ",
    // System data kinds and the empty choice
    "Time",
    "Date",
    "Date/Time",
    "Page#",
    "Report title",
    "Detail count",
    "Detail no",
    "none",
    // Band captions
    "Title",
    "Page Header",
    "Detail",
    "Page Footer",
    "Summary",
    "Group Header",
    "Group Footer",
    "Sub Detail",
    "Column Header",
    "Overlay",
    "Child",
    // Band names
    "TitleBand",
    "PageHeaderBand",
    "DetailBand",
    "PageFooterBand",
    "SummaryBand",
    "GroupHeaderBand",
    "GroupFooterBand",
    "SubDetailBand",
    "ColumnHeaderBand",
    "OverlayBand",
    "ChildBand",
    "LoopBand",
    "Loop Band",
    "StringsBand",
    "Strings Band",
    "Circular linking not allowed",
    // Printer object, page store and preview
    "Illegal call to NewPage",
    "QRPrinter not ready",
    "Save report",
    "Load report",
    "QuillReport file",
    "File does not exist",
    "Page",
    "of",
    // Progress window
    " Completed",
    // Paper sizes; the two envelope names hold a backslash and the digits 276 as they are
    "Default size",
    "Letter 8 1/2 x 11 in",
    "Letter Small 8 1/2 x 11 in",
    "Tabloid 11 x 17 in",
    "Ledger 17 x 11 in",
    "Legal 8 1/2 x 14 in",
    "Statement 5 1/2 x 8 1/2 in",
    "Executive7 1/2 x 10 in",
    "A3 297 x 420 mm",
    "A4 210 x 297 mm",
    "A4 Small 210 x 297 mm",
    "A5 148 x 210 mm",
    "B4 250 x 354 mm",
    "B5 182 x 257 mm",
    "Folio 8 1/2 x 13 in",
    "Quarto 215 x 275 mm",
    "10x14 in",
    "11x17 in",
    "Note 8 1/2 x 11 in",
    "Envelope #9 3 7/8 x 8 7/8",
    "Envelope #10 4 1/8 x 9 1/2",
    "Envelope #11 4 1/2 x 10 3/8",
    "Envelope #12 4 \\276 x 11",
    "Envelope #14 4 \\276 x 11",
    "C size sheet",
    "D size sheet",
    "E size sheet",
    "Custom Size",
    // The progress window while a statement runs long
    "Reading the database",
    "Waiting for the query",
};

static_assert(std::size(kDefaults) == SqrMessageCount, "one text per message");
static_assert(SqrMessageCount == 132);

// Translations may be installed while a report thread formats messages.
std::mutex& overridesLock() {
  static std::mutex m;
  return m;
}
std::array<std::optional<String>, SqrMessageCount>& overrides() {
  static std::array<std::optional<String>, SqrMessageCount> o;
  return o;
}

bool validId(int id) { return id >= 0 && id < SqrMessageCount; }

}  // namespace

const char* QRDefaultMessage(TQRMsg id) { return validId(id) ? kDefaults[id] : ""; }

String QRMessage(TQRMsg id) {
  if (!validId(id)) return String();
  std::lock_guard<std::mutex> g(overridesLock());
  const auto& o = overrides()[id];
  return o ? *o : String(kDefaults[id]);
}

void SetQRMessage(TQRMsg id, const String& text) {
  if (!validId(id)) return;
  std::lock_guard<std::mutex> g(overridesLock());
  overrides()[id] = text;
}

void ResetQRMessages() {
  std::lock_guard<std::mutex> g(overridesLock());
  for (auto& o : overrides()) o.reset();
}

String QRBandCaption(int bandType) {
  if (bandType < 0 || bandType > SqrChildCaption - SqrTitleCaption) return String();
  return QRMessage(TQRMsg(SqrTitleCaption + bandType));
}

String QRBandName(int bandType) {
  if (bandType < 0 || bandType > SqrChildBandName - SqrTitleBandName) return String();
  return QRMessage(TQRMsg(SqrTitleBandName + bandType));
}
