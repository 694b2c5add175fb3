#pragma once
// Strings, conversions, exceptions and files with the class library's semantics.
// Strings are UTF-8; every function that counts or cuts characters counts code points.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using String = std::string;
using TDateTime = double;  // days since 1899-12-30, the fraction is the time of day

// ---------------------------------------------------------------- exceptions

class Exception : public std::exception {
public:
  explicit Exception(String msg) : FMessage(std::move(msg)) {}
  const String& Message() const { return FMessage; }
  void SetMessage(const String& m) { FMessage = m; }
  const char* what() const noexcept override { return FMessage.c_str(); }
  int HelpContext = 0;
  // True the first time a box is about to show this exception, false after: a later path that
  // meets the same object (a failed update raised again within one user action) shows nothing.
  bool FirstShowing() const { return !std::exchange(FShown, true); }

private:
  String FMessage;
  mutable bool FShown = false;
};

#define QM_EXCEPTION(Name, Base) \
  class Name : public Base {     \
  public:                        \
    using Base::Base;            \
  };

QM_EXCEPTION(EAbort, Exception)
QM_EXCEPTION(EConvertError, Exception)
QM_EXCEPTION(EMathError, Exception)
QM_EXCEPTION(EInvalidCast, Exception)
QM_EXCEPTION(EInvalidOperation, Exception)
QM_EXCEPTION(EInvalidPointer, Exception)
QM_EXCEPTION(EOutOfMemory, Exception)
QM_EXCEPTION(EOutOfResources, Exception)
QM_EXCEPTION(EInOutError, Exception)
QM_EXCEPTION(EListError, Exception)
QM_EXCEPTION(EStringListError, Exception)
QM_EXCEPTION(EStreamError, Exception)
QM_EXCEPTION(EFCreateError, EStreamError)
QM_EXCEPTION(EFOpenError, EStreamError)
QM_EXCEPTION(EFilerError, EStreamError)
QM_EXCEPTION(EReadError, EFilerError)
QM_EXCEPTION(EWriteError, EFilerError)
QM_EXCEPTION(EClassNotFound, EFilerError)
QM_EXCEPTION(EMethodNotFound, EFilerError)
QM_EXCEPTION(EInvalidImage, EFilerError)
QM_EXCEPTION(EResNotFound, Exception)
QM_EXCEPTION(EParserError, Exception)
QM_EXCEPTION(EComponentError, Exception)
QM_EXCEPTION(EPropertyError, Exception)
QM_EXCEPTION(EInvalidGraphic, Exception)
QM_EXCEPTION(EInvalidGraphicOperation, Exception)
QM_EXCEPTION(EDatabaseError, Exception)
QM_EXCEPTION(ERegistryException, Exception)
QM_EXCEPTION(EIniFileException, Exception)
QM_EXCEPTION(EThread, Exception)

// Raises the silent exception that ends an operation without a message.
[[noreturn]] void Abort();

// ---------------------------------------------------------------- UTF-8 characters

// Number of code points (a malformed byte counts as one character).
int Utf8Length(std::string_view s);
// Byte offset of the 0-based character index (clamped to the string's size).
size_t Utf8Offset(std::string_view s, int charIndex);
// Cuts s to at most maxChars characters without splitting a sequence.
String Utf8Truncate(std::string_view s, int maxChars);
// Decodes the code point at byte offset i and advances i.
char32_t Utf8Next(std::string_view s, size_t& i);
// True when every byte belongs to a well-formed sequence (telling text from other bytes).
bool Utf8Valid(std::string_view s);
String Utf8Encode(char32_t cp);
std::u32string Utf8ToU32(std::string_view s);
String U32ToUtf8(std::u32string_view s);
// Chr(n) for n < 256 is the Latin-1 character; larger values are the code point.
String Chr(unsigned n);

// 1-based Copy/Pos/Delete/Insert counting characters.
String Copy(std::string_view s, int index, int count);
int Pos(std::string_view sub, std::string_view s);
void Delete(String& s, int index, int count);
void Insert(std::string_view sub, String& s, int index);
int Length(std::string_view s);

// ---------------------------------------------------------------- strings

String Trim(std::string_view s);       // drops every character <= #32 at both ends
String TrimLeft(std::string_view s);
String TrimRight(std::string_view s);
String UpperCase(std::string_view s);  // ASCII letters only
String LowerCase(std::string_view s);
String AnsiUpperCase(std::string_view s);  // Unicode-aware
String AnsiLowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // ASCII case folded
bool SameText(std::string_view a, std::string_view b);
// Word-list order: symbols, then digits, then letters with accented ones beside their base letter
// ("Äpfel" next to "apfel"); the accent, and for AnsiCompareStr then the case (small first),
// decide only between otherwise equal texts. Results are -1, 0 or 1.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
String QuotedStr(std::string_view s);
String AnsiDequotedStr(std::string_view s, char quote);
String StringOfChar(char c, int count);
String StringOfChar(std::string_view ch, int count);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
String StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern, int flags);
bool IsValidIdent(std::string_view s);
bool StartsText(std::string_view sub, std::string_view s);
bool EndsText(std::string_view sub, std::string_view s);
std::vector<String> SplitString(std::string_view s, char sep);
// Lines ended by CR, LF or CR LF; a last line without an end counts, an empty tail does not.
std::vector<String> SplitLines(std::string_view text);

// Safe subset of printf-style formatting: %s %d %u %x %X %f %g %e %n %m %% with "-", width,
// precision and an argument index ("%1:s"); floats follow FormatSettings() like FloatToStrF. An
// argument list that does not fit raises EConvertError, never undefined behaviour.
struct TVarRec {
  enum Kind { vkInt, vkFloat, vkString } kind;
  int64_t i = 0;
  double f = 0;
  String s;
  TVarRec(int v) : kind(vkInt), i(v) {}
  TVarRec(unsigned v) : kind(vkInt), i(v) {}
  TVarRec(long v) : kind(vkInt), i(v) {}
  TVarRec(long long v) : kind(vkInt), i(v) {}
  TVarRec(unsigned long v) : kind(vkInt), i(int64_t(v)) {}
  TVarRec(double v) : kind(vkFloat), f(v) {}
  TVarRec(const char* v) : kind(vkString), s(v ? v : "") {}
  TVarRec(std::string_view v) : kind(vkString), s(v) {}
  TVarRec(const String& v) : kind(vkString), s(v) {}
};
String Format(std::string_view fmt, std::initializer_list<TVarRec> args);

// ---------------------------------------------------------------- numbers

String IntToStr(int64_t v);
String IntToHex(int64_t v, int digits);  // a negative 32-bit value gives its 32-bit pattern
int StrToInt(std::string_view s);  // decimal or $hex; EConvertError "'%s' is not a valid integer value"
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& v);
int64_t StrToInt64(std::string_view s);
int64_t StrToInt64Def(std::string_view s, int64_t def);
bool TryStrToInt64(std::string_view s, int64_t& v);

// Rounding: Round is half to even (banker's); Trunc towards zero. Out-of-range or non-finite
// values raise EInvalidOp-like EMathError instead of undefined behaviour.
int64_t Round(double v);
int64_t Trunc(double v);
double Frac(double v);
double Int(double v);
// Half to even, as every native-unit to device conversion of the report engine rounds.
double Rnd(double v);

// ---------------------------------------------------------------- Currency

// Fixed point with four decimals, stored as value * 10000.
struct Currency {
  int64_t Value = 0;
  static Currency FromRaw(int64_t raw) { Currency c; c.Value = raw; return c; }
  static Currency FromDouble(double v);  // rounds half to even
  double ToDouble() const { return double(Value) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
  friend auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
  friend Currency operator+(Currency a, Currency b) { return FromRaw(a.Value + b.Value); }
  friend Currency operator-(Currency a, Currency b) { return FromRaw(a.Value - b.Value); }
};

// ---------------------------------------------------------------- format settings

// The one place where number and date formats come from; never the system locale.
struct TFormatSettings {
  String CurrencyString = "$";
  uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 1;   // the class library's 16 negative patterns
  uint8_t CurrencyDecimals = 2;
  // Separators are text: several bytes in UTF-8 (U+202F groups digits in French); empty = none.
  String DecimalSeparator = ".";
  String ThousandSeparator = ",";
  String DateSeparator = "/";
  String TimeSeparator = ":";
  String ListSeparator = ",";
  String ShortDateFormat = "M/d/yyyy";
  String LongDateFormat = "dddd, MMMM d, yyyy";
  String ShortTimeFormat = "h:mm AMPM";
  String LongTimeFormat = "h:mm:ss AMPM";
  String TimeAMString = "AM";
  String TimePMString = "PM";
  String ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  String LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
  String ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  String LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  int TwoDigitYearCenturyWindow = 50;
  bool MetricSystem = true;  // metric: A4 default page; otherwise Letter
};

// The settings in force. Tests and the program replace them through SetFormatSettings.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& fs);
// Observers hear every SetFormatSettings (the date edit re-reads its format).
int AddFormatSettingsListener(void (*fn)(void* data), void* data);
void RemoveFormatSettingsListener(int id);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

String FloatToStr(double v);
String FloatToStr(double v, const TFormatSettings& fs);
String FloatToStrF(double v, TFloatFormat format, int precision, int digits);
String FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// Mask characters "0", "#", ".", ",", "E+"/"E-" and ";" sections (positive;negative;zero); quoted
// text and every other character are literal. Digits round a half away from zero.
String FormatFloat(std::string_view mask, double v);
String FormatFloat(std::string_view mask, double v, const TFormatSettings& fs);
// A FormatFloat mask parsed once, for formatting many values with it.
class TNumberMask {
public:
  TNumberMask() = default;
  explicit TNumberMask(std::string_view mask);
  const String& Mask() const { return mask_; }
  String Format(double v) const;
  String Format(double v, const TFormatSettings& fs) const;

private:
  struct Parsed;
  String mask_;
  std::shared_ptr<const Parsed> parsed_;
};
String CurrToStr(Currency v);
String CurrToStrF(Currency v, TFloatFormat format, int digits);
double StrToFloat(std::string_view s);  // EConvertError "'%s' is not a valid floating point value"
double StrToFloatDef(std::string_view s, double def);
// A number as the settings show it: their decimal separator, and their digit grouping where it
// stands right ("1.234,5" in German is 1234.5, "1.234" 1234, "1.23" no number). Without
// grouping, for text that may be written in another form, the separator is refused.
bool TryStrToFloat(std::string_view s, double& v);
bool TryStrToFloat(std::string_view s, double& v, const TFormatSettings& fs, bool grouping = true);
// Settings with "." and no grouping, for stored and exchanged values.
const TFormatSettings& InvariantFormatSettings();
Currency StrToCurr(std::string_view s);

// ---------------------------------------------------------------- dates

// Before 1899-12-30 the day part counts towards zero and the fraction is the time of day,
// whatever its sign: -1.25 is 1899-12-29 06:00.
constexpr double MinDateTime = -657434.0;  // 0100-01-01
constexpr double MaxDateTime = 2958465.99999;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDateTime EncodeDate(int year, int month, int day);  // invalid: EConvertError
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& dt);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& dt);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime dt);  // 1 = Sunday

// The clock is injectable so tests can pin "today".
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetClockOverride(double (*now)());  // nullptr restores the system clock

String FormatDateTime(std::string_view format, TDateTime dt);
String FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
String DateToStr(TDateTime dt);
String TimeToStr(TDateTime dt);
String DateTimeToStr(TDateTime dt);
TDateTime StrToDate(std::string_view s);  // EConvertError "'%s' is not a valid date"
TDateTime StrToTime(std::string_view s);  // "'%s' is not a valid time"
TDateTime StrToDateTime(std::string_view s);  // "'%s' is not a valid date and time"
bool TryStrToDate(std::string_view s, TDateTime& dt);
bool TryStrToTime(std::string_view s, TDateTime& dt);
bool TryStrToDateTime(std::string_view s, TDateTime& dt);
bool TryStrToDate(std::string_view s, TDateTime& dt, const TFormatSettings& fs);
bool TryStrToTime(std::string_view s, TDateTime& dt, const TFormatSettings& fs);
bool TryStrToDateTime(std::string_view s, TDateTime& dt, const TFormatSettings& fs);

// ---------------------------------------------------------------- paths and files

// Paths accept "\" and "/" alike (and doubled separators); results keep the caller's separators.
String ExtractFilePath(std::string_view path);  // through the last "\", "/" or ":"
String ExtractFileDir(std::string_view path);
String ExtractFileName(std::string_view path);
String ExtractFileExt(std::string_view path);  // with the dot
String ChangeFileExt(std::string_view path, std::string_view ext);
String ExpandFileName(std::string_view path);
String IncludeTrailingBackslash(std::string_view path);
String ExcludeTrailingBackslash(std::string_view path);
// A path with "\" turned into "/" and doubled separators folded, for handing to the OS.
String NativePath(std::string_view path);
// When the exact file is absent, the one whose name matches ignoring case (else the input).
// Every file routine matches names exactly; this is only for callers that must look further.
String ResolvePathIgnoringCase(std::string_view path);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
bool ForceDirectories(std::string_view path);
bool DeleteFile(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);
int64_t FileSizeOf(std::string_view path);  // -1 when absent
String GetCurrentDir();
String GetTempDir();  // with a trailing "/"
// A new, unique, empty file in the temporary folder named prefix + random part.
String CreateTempFile(std::string_view prefix);
String UserConfigDir();  // $XDG_CONFIG_HOME/quillmere or ~/.config/quillmere
String UserDataDir();    // $XDG_DATA_HOME/quillmere or ~/.local/share/quillmere

// Writes through a temporary file beside the target and renames it over the target,
// so a failed save never destroys what was there. A symbolic link is written through to the
// file it names, and a file that exists keeps its permissions (and owner, where allowed).
void SafeWriteFile(std::string_view path, std::string_view bytes);
// The file a save of path replaces: path with its symbolic links followed (a dangling link
// gives the file it would name).
String SaveTargetPath(std::string_view path);
// Gives the new file (a save's temporary) the permissions and owner of target when it exists.
void KeepFileMode(std::string_view target, std::string_view newFile);
// The temporary file beside target for such a save: hidden, unique, and naming the host and the
// saving process (pid 0: this one), so that leftovers of saves that were killed can be told
// from saves still running.
String SaveTempName(std::string_view target, long pid = 0);
// Deletes in folder the temporary files of this host's saves whose process is gone.
void RemoveDeadSaveLeftovers(std::string_view folder);

enum { faReadOnly = 1, faHidden = 2, faSysFile = 4, faVolumeID = 8, faDirectory = 16, faArchive = 32, faAnyFile = 63 };
struct TSearchRec {
  String Name;
  int64_t Size = 0;
  int Attr = 0;
  TDateTime Time = 0;
  // private state
  std::vector<String> pending_;
  String dir_;
  int mask_ = 0;
};
// Masks with * and ?; names match ignoring case. Returns 0 when found.
int FindFirst(std::string_view pathMask, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
bool MatchesMask(std::string_view name, std::string_view mask);  // ignoring case

// The application's title (set by TApplication; read by the report engine's environment).
String GetApplicationTitle();
void SetApplicationTitle(std::string_view title);

// The program's own file path (Application.ExeName).
String ProgramPath();
void SetProgramPath(std::string_view path);

// ---------------------------------------------------------------- misc

uint32_t GetTickCount();  // monotonic milliseconds, injectable
void SetTickCountOverride(uint32_t (*fn)());
// Numbers the user's actions: the window layer starts a new one for each key or mouse button
// pressed and each menu command chosen. What failed once within an action fails the same way
// again in it, and is shown to the user once.
uint64_t UserActionNumber();
void BeginUserAction();
void Sleep(unsigned ms);
