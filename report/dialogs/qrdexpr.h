#pragma once
// The designer's extra expression functions: 79 entries of the engine's function library
// (report and element functions, data and text functions, dates, message boxes and colours),
// registered as one block when the library loads, and the lookups they find elements with.
//
// Every function starts from the error result, checks its argument count and kinds exactly
// (an integer argument must be of the integer kind) and catches whatever its work raises, so a
// report never sees an exception; the few that the catalogue marks unguarded let it pass.

#include <functional>
#include <vector>

#include "platform/graphics/graphics.h"
#include "report/runtime/designerfuncs.h"
#include "report/engine/qrfunctions.h"

// One catalogue entry: name, function class, description ("syntax|help"), argument string
// (group digit, then one letter per argument).
struct TQRDFunctionEntry {
  const char* Name;
  TClass (*FunctionClass)();
  const char* Description;
  const char* Arguments;
};
// The 79 entries in registration order; vendor "QRD" for all.
const std::vector<TQRDFunctionEntry>& DesignerFunctionCatalogue();
extern const char* const QRDVendor;
// Every entry through RegisterDesignerFunction, in catalogue order (done once when the library
// loads), and every entry withdrawn again.
void RegisterDesignerFunctions();
void UnregisterDesignerFunctions();

// ---------------------------------------------------------------- lookups

// Searches the forms from the newest: in a form that owns a design report, the component of
// that name when it is a printable, a band or report panel, a design report, a dataset or a data
// source; then, unless FormsOnly, the data modules that own a design report, newest first.
TComponent* FindReportElement(const String& Name, bool FormsOnly);
// The element's flag in the running report's loader; false without a report "QuillReport".
bool ElementFlagSet(TComponent* Element, const String& FlagName);
// The published font of the printable element of that name (forms only); nullptr otherwise.
TFont* GetElementFont(const String& Name);

// ---------------------------------------------------------------- what the application supplies

// ---------------------------------------------------------------- function classes

// Shared argument checks for the extra functions. Kinds: 'S' text, 'N' integer, 'F' float,
// 'B' Boolean, 'R' integer or float, 'A' integer or text.
class TQRDExtraFunction : public TQREvElementFunction {
  QM_CLASS(TQRDExtraFunction, TQREvElementFunction)
public:
  TQRDExtraFunction() = default;

protected:
  // Runs work on the UI thread (at once when called there), waiting for it; what it raises
  // comes back here. Functions that touch windows, elements or dialogs go through it, since a
  // report may generate on its own thread.
  static void OnUiThread(const std::function<void()>& work);
  bool ArgsAre(std::string_view kinds) const;
  const TQREvResult& Arg(int i) const { return ArgList[size_t(i)]; }
  // Double value of an integer or float argument.
  double Number(int i) const;
};

#define QRD_FUNCTION_CLASS(Name)                  \
  class Name : public TQRDExtraFunction {         \
    QM_CLASS(Name, TQRDExtraFunction)             \
  public:                                         \
    Name() = default;                             \
    void Calculate(TQREvResult& result) override; \
  };

// Report, page and element functions.
QRD_FUNCTION_CLASS(TQREvNewPageFunction)
QRD_FUNCTION_CLASS(TQREvVertPrintPosFunction)
QRD_FUNCTION_CLASS(TQREvPageNumberFunction)
QRD_FUNCTION_CLASS(TQREvResetExprFunction)
QRD_FUNCTION_CLASS(TQREvBandPrintedFunction)
QRD_FUNCTION_CLASS(TQREvGetCaptionFunction)
QRD_FUNCTION_CLASS(TQREvElementExists)
QRD_FUNCTION_CLASS(TQREvPropertyExists)
QRD_FUNCTION_CLASS(TQREvSetColor)
QRD_FUNCTION_CLASS(TQREvPagePrints)
QRD_FUNCTION_CLASS(TQREvSetBooleanProperty)
QRD_FUNCTION_CLASS(TQREvSetIntegerProperty)
QRD_FUNCTION_CLASS(TQREvSetFloatProperty)
QRD_FUNCTION_CLASS(TQREvSetStringProperty)
QRD_FUNCTION_CLASS(TQREvGetBooleanProperty)
QRD_FUNCTION_CLASS(TQREvGetIntegerProperty)
QRD_FUNCTION_CLASS(TQREvGetFloatProperty)
QRD_FUNCTION_CLASS(TQREvGetStringProperty)
QRD_FUNCTION_CLASS(TQREvSetFontColor)
QRD_FUNCTION_CLASS(TQREvSetFontSize)
QRD_FUNCTION_CLASS(TQREvSetFontName)
QRD_FUNCTION_CLASS(TQREvSetFontStyle)
QRD_FUNCTION_CLASS(TQREvPixelsFunction)

// COUNTER: each occurrence counts its own evaluations; a reset starts it again.
class TQREvCounterFunction : public TQRDExtraFunction {
  QM_CLASS(TQREvCounterFunction, TQRDExtraFunction)
public:
  TQREvCounterFunction() = default;
  void Calculate(TQREvResult& result) override;
  void Reset() override { Count = 0; }

private:
  int32_t Count = 0;
};

// Data and text functions.
QRD_FUNCTION_CLASS(TQREvCurrencyFunction)
QRD_FUNCTION_CLASS(TQREvStrToIntFunction)
QRD_FUNCTION_CLASS(TQREvStrToNumFunction)
QRD_FUNCTION_CLASS(TQREvRecordCountFunction)
QRD_FUNCTION_CLASS(TQREvReadINIFunction)
QRD_FUNCTION_CLASS(TQREvReadRegistryFunction)
QRD_FUNCTION_CLASS(TQREvTrimFunction)
QRD_FUNCTION_CLASS(TQREvStrLenFunction)
QRD_FUNCTION_CLASS(TQREvStretchStrFunction)
QRD_FUNCTION_CLASS(TQREvChrFunction)
QRD_FUNCTION_CLASS(TQREvVarFunction)
QRD_FUNCTION_CLASS(TQREvIsNullFunction)
QRD_FUNCTION_CLASS(TQREvIsEmptyFunction)
QRD_FUNCTION_CLASS(TQREvAbsFunction)
QRD_FUNCTION_CLASS(TQREvFieldLenFunction)
QRD_FUNCTION_CLASS(TQREvMemoLineFunction)
QRD_FUNCTION_CLASS(TQREvEOFFunction)
QRD_FUNCTION_CLASS(TQREvPadLeftFunction)
QRD_FUNCTION_CLASS(TQREvPadRightFunction)
QRD_FUNCTION_CLASS(TQREvPadLeftZeroFunction)
QRD_FUNCTION_CLASS(TQREvInsertStrFunction)

// Date, time, message and colour functions.
QRD_FUNCTION_CLASS(TQREvDateDiffFunction)
QRD_FUNCTION_CLASS(TQREvPrintDateFunction)
QRD_FUNCTION_CLASS(TQREvReformatDateFunction)
QRD_FUNCTION_CLASS(TQREvCalcDateFunction)
QRD_FUNCTION_CLASS(TQREvExtractDayFunction)
QRD_FUNCTION_CLASS(TQREvExtractMonthFunction)
QRD_FUNCTION_CLASS(TQREvExtractYearFunction)
QRD_FUNCTION_CLASS(TQREvDayOfWeekFunction)
QRD_FUNCTION_CLASS(TQREvWeekOfYearFunction)
QRD_FUNCTION_CLASS(TQREvDayStringFunction)
QRD_FUNCTION_CLASS(TQREvMonthStringFunction)
QRD_FUNCTION_CLASS(TQREvCalcTimeFunction)
QRD_FUNCTION_CLASS(TQREvOKBox)
QRD_FUNCTION_CLASS(TQREvOKCancelBox)
QRD_FUNCTION_CLASS(TQREvYesNoBox)
QRD_FUNCTION_CLASS(TQREvRGBColor)
#undef QRD_FUNCTION_CLASS

// A colour constant: its value whatever the arguments.
class TQREvColorConstant : public TQRDExtraFunction {
  QM_CLASS(TQREvColorConstant, TQRDExtraFunction)
public:
  TQREvColorConstant() = default;
  void Calculate(TQREvResult& result) override { result = TQREvResult::Int(int32_t(ColorValue())); }

protected:
  virtual uint32_t ColorValue() const { return 0; }
};

#define QRD_COLOR_CLASS(Name, Value)                                \
  class Name : public TQREvColorConstant {                          \
    QM_CLASS(Name, TQREvColorConstant)                              \
  public:                                                           \
    Name() = default;                                               \
                                                                    \
  protected:                                                        \
    uint32_t ColorValue() const override { return Value; }          \
  };

QRD_COLOR_CLASS(TQREvBlack, 0x000000)
QRD_COLOR_CLASS(TQREvMaroon, 0x000080)
QRD_COLOR_CLASS(TQREvGreen, 0x008000)
QRD_COLOR_CLASS(TQREvOlive, 0x008080)
QRD_COLOR_CLASS(TQREvNavy, 0x800000)
QRD_COLOR_CLASS(TQREvPurple, 0x800080)
QRD_COLOR_CLASS(TQREvTeal, 0x808000)
QRD_COLOR_CLASS(TQREvGray, 0x808080)
QRD_COLOR_CLASS(TQREvSilver, 0xC0C0C0)
QRD_COLOR_CLASS(TQREvRed, 0x0000FF)
QRD_COLOR_CLASS(TQREvLime, 0x00FF00)
QRD_COLOR_CLASS(TQREvBlue, 0xFF0000)
QRD_COLOR_CLASS(TQREvFuchsia, 0xFF00FF)
QRD_COLOR_CLASS(TQREvAqua, 0xFFFF00)
QRD_COLOR_CLASS(TQREvWhite, 0xFFFFFF)
QRD_COLOR_CLASS(TQREvYellow, 0x00FFFF)
#undef QRD_COLOR_CLASS

// ---------------------------------------------------------------- pure calculations

// Day numbers count from 1900-01-01 (day 0); a day past the month's end counts on into the
// following months. 64-bit, so every date the date type holds has one.
int64_t EncodeDayNumber(int64_t Day, int64_t Month, int64_t Year);
void DecodeDayNumber(int64_t N, int& Day, int& Month, int64_t& Year);
// Moves day number N by Days days, Months months and Years years (the day of the month kept).
int64_t AddToDayNumber(int64_t N, int64_t Days, int64_t Months, int64_t Years);
// ISO 8601 week number (1 to 53) of a date.
int IsoWeekOfYear(TDateTime Date);
// The character of code ((Code mod 256) + 256) mod 256 read as code page 1252 (code 0: empty).
String CodePage1252Char(int Code);
// Source with "%%" as "%" and one "%s" as Insert; false for any other format specifier or a
// second "%s".
bool ExpandInsertFormat(const String& Source, const String& Insert, String& Result);
