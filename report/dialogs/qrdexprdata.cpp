// The data functions (datasets, fields, INI files, the registry, VAR) and the text functions.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/inifiles.h"
#include "platform/core/registry.h"
#include "report/dialogs/qrdexpr.h"
#include "report/runtime/reportdialog.h"

QM_DEFINE_CLASS(TQREvCurrencyFunction) {}
QM_DEFINE_CLASS(TQREvStrToIntFunction) {}
QM_DEFINE_CLASS(TQREvStrToNumFunction) {}
QM_DEFINE_CLASS(TQREvRecordCountFunction) {}
QM_DEFINE_CLASS(TQREvReadINIFunction) {}
QM_DEFINE_CLASS(TQREvReadRegistryFunction) {}
QM_DEFINE_CLASS(TQREvTrimFunction) {}
QM_DEFINE_CLASS(TQREvStrLenFunction) {}
QM_DEFINE_CLASS(TQREvStretchStrFunction) {}
QM_DEFINE_CLASS(TQREvChrFunction) {}
QM_DEFINE_CLASS(TQREvVarFunction) {}
QM_DEFINE_CLASS(TQREvIsNullFunction) {}
QM_DEFINE_CLASS(TQREvIsEmptyFunction) {}
QM_DEFINE_CLASS(TQREvAbsFunction) {}
QM_DEFINE_CLASS(TQREvFieldLenFunction) {}
QM_DEFINE_CLASS(TQREvMemoLineFunction) {}
QM_DEFINE_CLASS(TQREvEOFFunction) {}
QM_DEFINE_CLASS(TQREvPadLeftFunction) {}
QM_DEFINE_CLASS(TQREvPadRightFunction) {}
QM_DEFINE_CLASS(TQREvPadLeftZeroFunction) {}
QM_DEFINE_CLASS(TQREvInsertStrFunction) {}

namespace {

// Filling beyond this many characters cannot change a result that is cut to it.
constexpr int64_t kMaxFill = QRMaxResultLength;

TDataSet* runningDataset(const String& name, const String& field = String()) {
  return DynamicAs<TDataSet>(FindRunningComponent(name, TDataSet::StaticClass(), field));
}

// Characters put in front of (or behind) S until it is Len long; never shortened.
String fill(const String& s, int len, char c, bool front) {
  int64_t missing = int64_t(len) - Utf8Length(s);
  if (missing <= 0) return s;
  String pad(size_t(std::min(missing, kMaxFill)), c);
  return front ? pad + s : s + pad;
}

}  // namespace

// ---------------------------------------------------------------- pure helpers

String CodePage1252Char(int Code) {
  // Code page 1252 at 0x80-0x9F; its five unassigned codes keep their own code point.
  static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  int c = ((Code % 256) + 256) % 256;
  if (c == 0) return String();
  if (c >= 0x80 && c < 0xA0) return Utf8Encode(high[c - 0x80]);
  return Utf8Encode(char32_t(c));
}

bool ExpandInsertFormat(const String& Source, const String& Insert, String& Result) {
  // Report text is never handed to a formatting routine: "%%" and one "%s" are all it knows.
  String out;
  bool used = false;
  for (size_t i = 0; i < Source.size(); ++i) {
    if (Source[i] != '%') {
      out += Source[i];
      continue;
    }
    if (i + 1 < Source.size() && Source[i + 1] == '%') {
      out += '%';
    } else if (i + 1 < Source.size() && (Source[i + 1] == 's' || Source[i + 1] == 'S') && !used) {
      out += Insert;
      used = true;
    } else {
      return false;
    }
    ++i;
  }
  Result = out;
  return true;
}

// ---------------------------------------------------------------- data functions

void TQREvRecordCountFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("S")) return;
  try {
    if (TDataSet* ds = runningDataset(Arg(0).StrResult)) result = TQREvResult::Int(ds->RecordCount());
  } catch (...) {
  }
}

void TQREvEOFFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("S")) return;
  try {
    if (TDataSet* ds = runningDataset(Arg(0).StrResult)) result = TQREvResult::Bool(ds->Eof());
  } catch (...) {
  }
}

void TQREvIsNullFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SS")) return;
  try {
    if (TDataSet* ds = runningDataset(Arg(0).StrResult, Arg(1).StrResult))
      result = TQREvResult::Bool(ds->FieldByName(Arg(1).StrResult)->IsNull());
  } catch (...) {
  }
}

void TQREvIsEmptyFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SS")) return;
  try {
    if (TDataSet* ds = runningDataset(Arg(0).StrResult, Arg(1).StrResult)) {
      TField* f = ds->FieldByName(Arg(1).StrResult);
      result = TQREvResult::Bool(f->IsNull() || f->AsString().empty());
    }
  } catch (...) {
  }
}

void TQREvFieldLenFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SS")) return;
  try {
    if (TDataSet* ds = runningDataset(Arg(0).StrResult, Arg(1).StrResult))
      result = TQREvResult::Int(ds->FieldByName(Arg(1).StrResult)->Size());
  } catch (...) {
  }
}

void TQREvMemoLineFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SSN")) return;
  try {
    TDataSet* ds = runningDataset(Arg(0).StrResult, Arg(1).StrResult);
    if (!ds) return;
    TStringList lines;
    // Only text and other BLOB fields fill a string list; the others raise here.
    lines.Assign(ds->FieldByName(Arg(1).StrResult));
    int n = Arg(2).IntResult;
    result = TQREvResult::Str(n >= 1 && n <= lines.Count() ? lines[n - 1] : String());
  } catch (...) {
  }
}

// ---------------------------------------------------------------- files, registry, variables

void TQREvReadINIFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SSS")) return;
  try {
    TIniFile ini(ExpandFileName(Arg(0).StrResult));
    result = TQREvResult::Str(ini.ReadString(Arg(1).StrResult, Arg(2).StrResult, ""));
  } catch (...) {
  }
}

void TQREvReadRegistryFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SSS")) return;
  try {
    static const char* const roots[] = {"HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS",            "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                        "HKEY_DYN_DATA"};
    TRegistry reg;
    const String& first = Arg(0).StrResult;
    String path = first;
    const String upper = UpperCase(first);
    for (HKEY i = 0; i < 7; ++i)
      if (upper == roots[i]) {
        reg.SetRootKey(HKEY_CLASSES_ROOT + i);
        path.clear();
        break;
      }
    String key = Arg(1).StrResult;
    if (!path.empty()) {
      if (path.back() != '\\') path += '\\';
      if (!key.empty() && key[0] == '\\') key.erase(0, 1);
    }
    path += key;
    String value;
    if (reg.OpenKeyReadOnly(path)) value = reg.ReadString(Arg(2).StrResult);
    result = TQREvResult::Str(value);
  } catch (...) {
  }
}

void TQREvVarFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  TReportPrinterDialog* dialog = RunningReportDialog();
  if (!ArgsAre("A") || !dialog) return;
  try {
    String value;
    if (dialog->OnGetVariable) {
      if (Arg(0).Kind == resInt)
        dialog->OnGetVariable(Arg(0).IntResult, String(), value);
      else
        dialog->OnGetVariable(9999, Arg(0).StrResult, value);
    }
    result = TQREvResult::Str(value);
  } catch (...) {
  }
}

void TQREvCurrencyFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Str(FormatSettings().CurrencyString);
}

// ---------------------------------------------------------------- text functions

void TQREvStrToIntFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("S")) return;
  int v = 0;
  if (TryStrToInt(Arg(0).StrResult, v)) result = TQREvResult::Int(v);
}

void TQREvStrToNumFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("S")) return;
  double v = 0;
  if (Arg(0).StrResult.empty() || TryStrToFloat(Arg(0).StrResult, v)) result = TQREvResult::Float(v);
}

void TQREvTrimFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) result = TQREvResult::Str(Trim(Arg(0).StrResult));
}

void TQREvStrLenFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) result = TQREvResult::Int(Utf8Length(Arg(0).StrResult));
}

void TQREvStretchStrFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SN")) return;
  // Built only as far as the 255 characters the result can hold: when a character that is no
  // blank stands beyond them, the trailing blanks removed later are all beyond them too.
  const std::u32string s = Utf8ToU32(Arg(0).StrResult);
  const int64_t gap = std::max<int64_t>(Arg(1).IntResult, 0);
  std::u32string out;
  bool laterText = false;
  for (size_t i = 0; i < s.size(); ++i) {
    int64_t at = int64_t(i) * (gap + 1);
    if (at >= kMaxFill) {
      if (s[i] != U' ') laterText = true;
      if (laterText) break;
      continue;
    }
    out += s[i];
    out.append(size_t(std::min(gap, kMaxFill - at - 1)), U' ');
  }
  if (!laterText)
    while (!out.empty() && out.back() == U' ') out.pop_back();
  result = TQREvResult::Str(U32ToUtf8(out));
}

void TQREvChrFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("N")) result = TQREvResult::Str(CodePage1252Char(Arg(0).IntResult));
}

void TQREvPadLeftFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("SN")) result = TQREvResult::Str(fill(Arg(0).StrResult, Arg(1).IntResult, ' ', true));
}

void TQREvPadRightFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("SN")) result = TQREvResult::Str(fill(Arg(0).StrResult, Arg(1).IntResult, ' ', false));
}

void TQREvPadLeftZeroFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("AN")) return;
  String s = Arg(0).Kind == resInt ? IntToStr(Arg(0).IntResult) : Arg(0).StrResult;
  // The sign stays in front of the zeros: -5 to four places is -005.
  if (!s.empty() && s[0] == '-') {
    int len = Arg(1).IntResult;
    result = TQREvResult::Str("-" + fill(s.substr(1), len == INT_MIN ? len : len - 1, '0', true));
  } else {
    result = TQREvResult::Str(fill(s, Arg(1).IntResult, '0', true));
  }
}

void TQREvInsertStrFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SS")) return;
  String out;
  if (ExpandInsertFormat(Arg(0).StrResult, Arg(1).StrResult, out)) result = TQREvResult::Str(out);
}

void TQREvAbsFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("N")) {
    int32_t v = Arg(0).IntResult;
    // The smallest integer has no positive twin among the integers.
    result = v == INT32_MIN ? TQREvResult::Float(2147483648.0) : TQREvResult::Int(v < 0 ? -v : v);
  } else if (ArgsAre("F")) {
    result = TQREvResult::Float(std::fabs(Arg(0).DblResult));
  }
}
