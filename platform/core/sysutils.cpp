#include "platform/core/sysutils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "platform/core/safewrite.h"

void Abort() { throw EAbort("Operation aborted"); }

// ---------------------------------------------------------------- UTF-8

static size_t seqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// Length of the well-formed sequence at i, or 1 for a malformed byte.
static size_t charLenAt(std::string_view s, size_t i) {
  size_t n = seqLen(static_cast<unsigned char>(s[i]));
  if (n == 1 || i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

int Utf8Length(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += charLenAt(s, i)) ++n;
  return n;
}

size_t Utf8Offset(std::string_view s, int charIndex) {
  size_t i = 0;
  for (int k = 0; k < charIndex && i < s.size(); ++k) i += charLenAt(s, i);
  return std::min(i, s.size());
}

String Utf8Truncate(std::string_view s, int maxChars) {
  if (maxChars <= 0) return String();
  return String(s.substr(0, Utf8Offset(s, maxChars)));
}

char32_t Utf8Next(std::string_view s, size_t& i) {
  size_t n = charLenAt(s, i);
  unsigned char c = static_cast<unsigned char>(s[i]);
  char32_t cp;
  if (n == 1) cp = c < 0x80 ? c : 0xFFFD;
  else if (n == 2) cp = (c & 0x1F);
  else if (n == 3) cp = (c & 0x0F);
  else cp = (c & 0x07);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

bool Utf8Valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = charLenAt(s, i);
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

String Utf8Encode(char32_t cp) {
  String r;
  if (cp < 0x80) {
    r += char(cp);
  } else if (cp < 0x800) {
    r += char(0xC0 | (cp >> 6));
    r += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    r += char(0xE0 | (cp >> 12));
    r += char(0x80 | ((cp >> 6) & 0x3F));
    r += char(0x80 | (cp & 0x3F));
  } else {
    r += char(0xF0 | (cp >> 18));
    r += char(0x80 | ((cp >> 12) & 0x3F));
    r += char(0x80 | ((cp >> 6) & 0x3F));
    r += char(0x80 | (cp & 0x3F));
  }
  return r;
}

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string r;
  for (size_t i = 0; i < s.size();) r += Utf8Next(s, i);
  return r;
}

String U32ToUtf8(std::u32string_view s) {
  String r;
  for (char32_t c : s) r += Utf8Encode(c);
  return r;
}

String Chr(unsigned n) { return Utf8Encode(char32_t(n)); }

int Length(std::string_view s) { return Utf8Length(s); }

String Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0) return String();
  size_t a = Utf8Offset(s, index - 1);
  size_t b = Utf8Offset(s.substr(a), count);
  return String(s.substr(a, b));
}

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  if (p == std::string_view::npos) return 0;
  return Utf8Length(s.substr(0, p)) + 1;
}

void Delete(String& s, int index, int count) {
  if (index < 1 || count <= 0) return;
  size_t a = Utf8Offset(s, index - 1);
  if (a >= s.size()) return;
  size_t b = Utf8Offset(std::string_view(s).substr(a), count);
  s.erase(a, b);
}

void Insert(std::string_view sub, String& s, int index) {
  if (index < 1) index = 1;
  s.insert(Utf8Offset(s, index - 1), sub);
}

// ---------------------------------------------------------------- strings

String Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return String(s.substr(a, b - a));
}

String TrimLeft(std::string_view s) {
  size_t a = 0;
  while (a < s.size() && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  return String(s.substr(a));
}

String TrimRight(std::string_view s) {
  size_t b = s.size();
  while (b > 0 && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return String(s.substr(0, b));
}

String UpperCase(std::string_view s) {
  String r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return r;
}

String LowerCase(std::string_view s) {
  String r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return r;
}

// Simple case mapping for Latin-1, Latin Extended-A, Latin Extended Additional, Greek and
// Cyrillic; enough for names and descriptions typed in a European business.
static bool pairedOddLower(char32_t c) {
  // Ranges where an even code point is the capital and the next odd one its small letter.
  return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1E00 && c <= 0x1E95) ||
         (c >= 0x1EA0 && c <= 0x1EFF) || (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF);
}

static bool pairedEvenLower(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

static char32_t toUpper32(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0xFF: return 0x178;
    case 0x131: return 'I';
    case 0x17F: return 'S';
    case 0x3C2: return 0x3A3;
    case 0x3AC: return 0x386;
    case 0x3CC: return 0x38C;
    case 0x3CD: return 0x38E;
    case 0x3CE: return 0x38F;
    default: break;
  }
  if (pairedOddLower(c)) return (c & 1) ? c - 1 : c;
  if (pairedEvenLower(c)) return (c & 1) ? c : c - 1;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c >= 0x3B1 && c <= 0x3CB) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

static char32_t toLower32(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x178: return 0xFF;
    case 0x130: return 'i';
    case 0x1E9E: return 0xDF;
    case 0x386: return 0x3AC;
    case 0x38C: return 0x3CC;
    case 0x38E: return 0x3CD;
    case 0x38F: return 0x3CE;
    default: break;
  }
  if (pairedOddLower(c)) return (c & 1) ? c : c + 1;
  if (pairedEvenLower(c)) return (c & 1) ? c + 1 : c;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

String AnsiUpperCase(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) r += Utf8Encode(toUpper32(Utf8Next(s, i)));
  return r;
}

String AnsiLowerCase(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) r += Utf8Encode(toLower32(Utf8Next(s, i)));
  return r;
}

int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Sorting as users expect it of a word list: symbols before digits before letters, accented
// letters next to their base letter, and the accent and then the case deciding only ties.
namespace {
constexpr uint32_t kDigitWeight = 0x200000, kLetterWeight = 0x400000;

const char kLatin1Base[] = "AAAAAA\0CEEEEIIIIDNOOOOO\0OUUUUY";  // 0xC0..0xDD; \0 = no base letter
const char kLatinABase[] =
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIIIIIJJKKKLLLLLLLLLLNNNNNNNNNOOOOOOOORRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";

bool isLetterLike(char32_t c) {
  if (toUpper32(c) != toLower32(c)) return true;
  return (c >= 0x590 && c < 0x2000) || (c >= 0x2E80 && c < 0xFE00) || c >= 0x20000;
}

void primaryWeights(std::string_view s, std::vector<uint32_t>& w) {
  for (size_t i = 0; i < s.size();) {
    char32_t c = Utf8Next(s, i);
    char32_t u = toUpper32(c);
    if (u >= '0' && u <= '9') {
      w.push_back(kDigitWeight + u);
      continue;
    }
    char base = 0;
    if (u >= 'A' && u <= 'Z') base = char(u);
    else if (u >= 0xC0 && u <= 0xDD) base = kLatin1Base[u - 0xC0];
    else if (u >= 0x100 && u <= 0x17F) base = kLatinABase[u - 0x100];
    else if (c == 0xFF) base = 'Y';
    if (u == 0xC6) {  // letters that sort as two
      w.push_back(kLetterWeight + 'A');
      base = 'E';
    } else if (c == 0xDF) {
      w.push_back(kLetterWeight + 'S');
      base = 'S';
    } else if (u == 0x152) {
      w.push_back(kLetterWeight + 'O');
      base = 'E';
    }
    if (base) w.push_back(kLetterWeight + uint32_t(base));
    else if (isLetterLike(c)) w.push_back(kLetterWeight + uint32_t(u));
    else w.push_back(uint32_t(c));
  }
}

int compareWeights(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Primary, then accents (folded code points), then optionally case (small letters first).
int collate(std::string_view a, std::string_view b, bool caseSensitive) {
  std::vector<uint32_t> wa, wb;
  primaryWeights(a, wa);
  primaryWeights(b, wb);
  if (int c = compareWeights(wa, wb)) return c;
  int caseTie = 0;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = Utf8Next(a, i), y = Utf8Next(b, j);
    char32_t fx = toUpper32(x), fy = toUpper32(y);
    if (fx != fy) return fx < fy ? -1 : 1;
    if (caseTie == 0 && x != y) caseTie = (x == toLower32(x)) ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return caseSensitive ? caseTie : 0;
}
}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b) { return collate(a, b, true); }
int AnsiCompareText(std::string_view a, std::string_view b) { return collate(a, b, false); }

bool AnsiSameText(std::string_view a, std::string_view b) {
  // Plain ASCII collates equal exactly when it matches ignoring case: skip the weights.
  auto ascii = [](std::string_view s) {
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  };
  if (ascii(a) && ascii(b)) return SameText(a, b);
  return AnsiCompareText(a, b) == 0;
}

String QuotedStr(std::string_view s) {
  String r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

String AnsiDequotedStr(std::string_view s, char quote) {
  if (s.size() < 2 || s.front() != quote) return String(s);
  String r;
  size_t i = 1;
  for (; i < s.size(); ++i) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        ++i;
        continue;
      }
      return r;
    }
    r += s[i];
  }
  return String(s);  // unterminated: left as it is
}

String StringOfChar(char c, int count) { return count > 0 ? String(size_t(count), c) : String(); }

String StringOfChar(std::string_view ch, int count) {
  String r;
  for (int i = 0; i < count; ++i) r += ch;
  return r;
}

String StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern, int flags) {
  if (oldPattern.empty()) return String(s);
  String r;
  if (!(flags & rfIgnoreCase)) {
    size_t i = 0;
    for (;;) {
      size_t p = s.find(oldPattern, i);
      if (p == std::string_view::npos) break;
      r.append(s.substr(i, p - i));
      r.append(newPattern);
      i = p + oldPattern.size();
      if (!(flags & rfReplaceAll)) break;
    }
    r.append(s.substr(i));
    return r;
  }
  // Match on case-folded characters and cut the original at character boundaries, since folding
  // may change a character's byte length.
  std::u32string hay, pat;
  std::vector<size_t> offs;
  for (size_t i = 0; i < s.size();) {
    offs.push_back(i);
    hay += toUpper32(Utf8Next(s, i));
  }
  offs.push_back(s.size());
  for (size_t i = 0; i < oldPattern.size();) pat += toUpper32(Utf8Next(oldPattern, i));
  size_t k = 0, copied = 0;
  for (;;) {
    size_t p = hay.find(pat, k);
    if (p == std::u32string::npos) break;
    r.append(s.substr(offs[copied], offs[p] - offs[copied]));
    r.append(newPattern);
    k = copied = p + pat.size();
    if (!(flags & rfReplaceAll)) break;
  }
  r.append(s.substr(offs[copied]));
  return r;
}

bool IsValidIdent(std::string_view s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

bool StartsText(std::string_view sub, std::string_view s) { return s.size() >= sub.size() && SameText(s.substr(0, sub.size()), sub); }
bool EndsText(std::string_view sub, std::string_view s) {
  return s.size() >= sub.size() && SameText(s.substr(s.size() - sub.size()), sub);
}

std::vector<String> SplitString(std::string_view s, char sep) {
  std::vector<String> r;
  size_t a = 0;
  for (;;) {
    size_t p = s.find(sep, a);
    r.emplace_back(s.substr(a, p == std::string_view::npos ? std::string_view::npos : p - a));
    if (p == std::string_view::npos) break;
    a = p + 1;
  }
  return r;
}

std::vector<String> SplitLines(std::string_view text) {
  std::vector<String> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    lines.emplace_back(text.substr(start, i - start));
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

// ---------------------------------------------------------------- Format

static void padField(String& s, const String& width, const String& flags) {
  int w = width.empty() ? 0 : std::atoi(width.c_str());
  int len = Utf8Length(s);
  if (len >= w) return;
  if (flags.find('-') != String::npos) s += String(size_t(w - len), ' ');
  else s.insert(0, size_t(w - len), ' ');
}

String Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  String out;
  auto it = args.begin();
  auto invalid = [&]() { return EConvertError("Format '" + String(fmt) + "' invalid or incompatible with argument"); };
  auto next = [&]() -> const TVarRec& {
    if (it == args.end()) throw invalid();
    return *it++;
  };
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    // "%1:s" picks the argument by index.
    size_t k = j;
    while (k < fmt.size() && k - j < 3 && std::isdigit(static_cast<unsigned char>(fmt[k]))) ++k;
    if (k > j && k < fmt.size() && fmt[k] == ':') {
      size_t index = size_t(std::atoi(String(fmt.substr(j, k - j)).c_str()));
      if (index >= args.size()) throw invalid();
      it = args.begin() + index;
      j = k + 1;
    }
    String flags;
    while (j < fmt.size() && std::strchr("-+ 0#", fmt[j])) flags += fmt[j++];
    String width;
    while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j]))) width += fmt[j++];
    String prec;
    if (j < fmt.size() && fmt[j] == '.') {
      prec = ".";
      ++j;
      while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j]))) prec += fmt[j++];
    }
    if (j >= fmt.size() || width.size() > 3 || prec.size() > 3) throw invalid();
    char conv = fmt[j];
    i = j;
    const TVarRec& a = next();
    int precision = prec.size() > 1 ? std::atoi(prec.c_str() + 1) : -1;
    switch (conv) {
      case 'd': case 'u': case 'x': case 'X': {
        if (a.kind != TVarRec::vkInt) throw invalid();
        char buf[128];
        int64_t v = a.i;
        String spec = "%" + flags + width + prec;
        if (conv == 'x' || conv == 'X') {
          // A negative 32-bit value shows its 32-bit pattern, as for an Integer argument.
          unsigned long long u = (v < 0 && v >= INT32_MIN) ? (unsigned long long)uint32_t(int32_t(v)) : (unsigned long long)v;
          std::snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(), u);
        } else {
          std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), static_cast<long long>(v));
        }
        out += buf;
        break;
      }
      case 'f': case 'g': case 'e': case 'n': case 'm': {
        if (a.kind == TVarRec::vkString) throw invalid();
        double v = a.kind == TVarRec::vkFloat ? a.f : double(a.i);
        String s;
        switch (conv) {
          case 'f': s = FloatToStrF(v, ffFixed, 15, precision < 0 ? 2 : precision); break;
          case 'n': s = FloatToStrF(v, ffNumber, 15, precision < 0 ? 2 : precision); break;
          case 'm': s = FloatToStrF(v, ffCurrency, 15, precision < 0 ? FormatSettings().CurrencyDecimals : precision); break;
          case 'e': s = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3); break;
          default: s = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3); break;
        }
        padField(s, width, flags);
        out += s;
        break;
      }
      case 's': {
        String s = a.kind == TVarRec::vkString ? a.s : a.kind == TVarRec::vkInt ? IntToStr(a.i) : FloatToStr(a.f);
        if (precision >= 0) s = Utf8Truncate(s, precision);
        padField(s, width, flags);
        out += s;
        break;
      }
      default:
        throw invalid();
    }
  }
  return out;
}

// ---------------------------------------------------------------- integers

String IntToStr(int64_t v) { return std::to_string(v); }

String IntToHex(int64_t v, int digits) {
  char buf[32];
  // A negative 32-bit value shows its 32-bit pattern, as for an Integer argument.
  unsigned long long u = (v < 0 && v >= INT32_MIN) ? (unsigned long long)uint32_t(int32_t(v)) : (unsigned long long)v;
  std::snprintf(buf, sizeof buf, "%llX", u);
  digits = std::min(digits, 64);
  String r = buf;
  if (int(r.size()) < digits) r = String(size_t(digits) - r.size(), '0') + r;
  return r;
}

bool TryStrToInt64(std::string_view s, int64_t& v) {
  String t = Trim(s);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  if (i >= t.size()) return false;
  int base = 10;
  if (t[i] == '$') {
    base = 16;
    ++i;
  } else if (t.size() > i + 1 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t acc = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (acc > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) return false;
    acc = acc * uint64_t(base) + uint64_t(d);
  }
  if (base == 10) {
    if (!neg && acc > uint64_t(INT64_MAX)) return false;
    if (neg && acc > uint64_t(INT64_MAX) + 1) return false;
    v = neg ? int64_t(0 - acc) : int64_t(acc);
  } else {
    v = neg ? -int64_t(acc) : int64_t(acc);
  }
  return true;
}

bool TryStrToInt(std::string_view s, int& v) {
  int64_t w;
  if (!TryStrToInt64(s, w)) return false;
  // Hex literals may use the full 32 bits ($FFFFFFFF is -1), as the class library allows.
  if (w > INT32_MAX && w <= int64_t(UINT32_MAX) && Trim(s).find('$') != String::npos) w = int32_t(uint32_t(w));
  if (w < INT32_MIN || w > INT32_MAX) return false;
  v = int(w);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", {String(s)}));
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", {String(s)}));
  return v;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

// ---------------------------------------------------------------- rounding

static void checkIntRange(double v) {
  if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
    throw EMathError("Invalid floating point operation");
}

int64_t Round(double v) {
  checkIntRange(v);
  return int64_t(std::nearbyint(v));  // default rounding mode: half to even
}

int64_t Trunc(double v) {
  checkIntRange(v);
  return int64_t(v);
}

double Frac(double v) { return v - std::trunc(v); }
double Int(double v) { return std::trunc(v); }
double Rnd(double v) { return std::nearbyint(v); }


// ---------------------------------------------------------------- format settings

namespace {
struct Listener {
  int id;
  void (*fn)(void*);
  void* data;
};
std::vector<Listener>& listeners() {
  static std::vector<Listener> v;
  return v;
}
}  // namespace

TFormatSettings& FormatSettings() {
  static TFormatSettings fs;
  return fs;
}

void SetFormatSettings(const TFormatSettings& fs) {
  FormatSettings() = fs;
  for (auto l : listeners()) l.fn(l.data);
}

int AddFormatSettingsListener(void (*fn)(void*), void* data) {
  static int next = 1;
  listeners().push_back({next, fn, data});
  return next++;
}

void RemoveFormatSettingsListener(int id) {
  auto& v = listeners();
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Listener& l) { return l.id == id; }), v.end());
}

const TFormatSettings& InvariantFormatSettings() {
  static const TFormatSettings fs = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = ',';
    f.DateSeparator = '/';
    f.ShortDateFormat = "MM/dd/yyyy";
    return f;
  }();
  return fs;
}

// ---------------------------------------------------------------- paths and files

static bool isSep(char c) { return c == '\\' || c == '/'; }

String ExtractFilePath(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !isSep(path[i - 1]) && path[i - 1] != ':') --i;
  return String(path.substr(0, i));
}

String ExtractFileDir(std::string_view path) {
  String p = ExtractFilePath(path);
  if (p.size() > 1 && isSep(p.back())) p.pop_back();
  return p;
}

String ExtractFileName(std::string_view path) { return String(path.substr(ExtractFilePath(path).size())); }

String ExtractFileExt(std::string_view path) {
  String name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  return dot == String::npos ? String() : name.substr(dot);
}

String ChangeFileExt(std::string_view path, std::string_view ext) {
  String p(path);
  String name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  if (dot != String::npos) p.erase(p.size() - (name.size() - dot));
  return p + String(ext);
}

String NativePath(std::string_view path) {
  String r;
  r.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i] == '\\' ? '/' : path[i];
    if (c == '/' && !r.empty() && r.back() == '/') continue;
    r += c;
  }
  return r;
}

String ExpandFileName(std::string_view path) {
  String p = NativePath(path);
  if (p.empty() || p[0] != '/') p = IncludeTrailingBackslash(GetCurrentDir()) + p;
  // Fold "." and ".." segments.
  std::vector<String> parts;
  for (const String& seg : SplitString(p, '/')) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(seg);
  }
  String r;
  for (auto& s : parts) r += "/" + s;
  if (r.empty()) r = "/";
  if (!p.empty() && p.back() == '/' && r != "/") r += '/';
  return r;
}

String IncludeTrailingBackslash(std::string_view path) {
  String p(path);
  if (p.empty() || !isSep(p.back())) p += '/';
  return p;
}

String ExcludeTrailingBackslash(std::string_view path) {
  String p(path);
  while (p.size() > 1 && isSep(p.back())) p.pop_back();
  return p;
}

namespace {
// The first entry of a folder named as name ignoring case; empty when there is none.
String entryIgnoringCase(const String& dir, const String& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return String();
  String found;
  while (dirent* e = ::readdir(d)) {
    if (SameText(e->d_name, name) || AnsiSameText(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}
}  // namespace

String ResolvePathIgnoringCase(std::string_view path) {
  String native = NativePath(path);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) == 0) return native;
  // Mostly only the last name is missing: when its folder stands as written, look in it alone
  // (a path without empty names resolves so to what the walk below gives).
  const size_t slash = native.rfind('/');
  if (slash != String::npos && slash > 0 && slash + 1 < native.size() && native.find("//") == String::npos) {
    const String dir = native.substr(0, slash);
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const String found = entryIgnoringCase(dir, native.substr(slash + 1));
      return found.empty() ? native : dir + "/" + found;
    }
  }
  // Walk the components, matching each one ignoring case where the exact name is absent.
  String resolved = native[0] == '/' ? "/" : "";
  std::vector<String> parts = SplitString(native, '/');
  for (size_t k = 0; k < parts.size(); ++k) {
    const String& seg = parts[k];
    if (seg.empty()) continue;
    String candidate = resolved + seg;
    if (::stat(candidate.c_str(), &st) != 0) {
      String found = entryIgnoringCase(resolved, seg);
      if (found.empty()) return native;
      candidate = resolved + found;
    }
    resolved = candidate;
    if (k + 1 < parts.size()) resolved += '/';
  }
  return resolved;
}

// File routines match names exactly, as the file system does; only callers that must find an
// upper-case name written elsewhere ask ResolvePathIgnoringCase themselves.
bool FileExists(std::string_view path) {
  struct stat st;
  String p = NativePath(path);
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st;
  String p = NativePath(path);
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view path) {
  String p = ExcludeTrailingBackslash(NativePath(path));
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  String parent = ExtractFileDir(p);
  if (!parent.empty() && parent != p && !ForceDirectories(parent)) return false;
  return ::mkdir(p.c_str(), 0755) == 0 || DirectoryExists(p);
}

bool DeleteFile(std::string_view path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

int64_t FileSizeOf(std::string_view path) {
  struct stat st;
  if (::stat(NativePath(path).c_str(), &st) != 0) return -1;
  return int64_t(st.st_size);
}

String GetCurrentDir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? String(buf) : String(".");
}

String GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  return IncludeTrailingBackslash(t && *t ? t : "/tmp");
}

String CreateTempFile(std::string_view prefix) {
  String tmpl = GetTempDir() + String(prefix) + "XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) throw EFCreateError(Format("Cannot create a temporary file in %s", {GetTempDir()}));
  ::close(fd);
  return String(buf.data());
}

static String xdgDir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  String base;
  if (v && *v) base = v;
  else {
    const char* home = std::getenv("HOME");
    base = String(home && *home ? home : "/tmp") + fallback;
  }
  return IncludeTrailingBackslash(base) + "quillmere/";
}

String UserConfigDir() { return xdgDir("XDG_CONFIG_HOME", "/.config"); }
String UserDataDir() { return xdgDir("XDG_DATA_HOME", "/.local/share"); }

namespace {

String hostTag() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
  String h = host;
  for (char& c : h)
    if (c == '~' || c == '/' || c == '\\') c = '_';
  return h;
}

}  // namespace

String SaveTempName(std::string_view targetPath, long pid) {
  String target = NativePath(targetPath);
  // Unique per call, so two threads saving the same file never share a temporary one.
  static std::atomic<unsigned> serial{0};
  static const unsigned seed = std::random_device{}();
  unsigned tag = seed ^ (serial.fetch_add(1) * 2654435761u);
  return ExtractFilePath(target) + "." + ExtractFileName(target) + "~" + hostTag() + "~" +
         IntToStr(pid ? int64_t(pid) : int64_t(::getpid())) + "~" + IntToHex(tag, 8) + ".tmp";
}

void RemoveDeadSaveLeftovers(std::string_view folder) {
  String dir = NativePath(folder.empty() ? std::string_view(".") : folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const String host = hostTag();
  std::vector<String> dead;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    // "." name "~" host "~" pid "~" 8 hex ".tmp"
    if (name.size() < 5 || name[0] != '.' || name.substr(name.size() - 4) != ".tmp") continue;
    std::string_view rest = name.substr(0, name.size() - 4);
    size_t a = rest.rfind('~');
    if (a == std::string_view::npos || rest.size() - a - 1 != 8) continue;
    size_t b = rest.rfind('~', a - 1);
    if (b == std::string_view::npos || b == 0) continue;
    size_t c = rest.rfind('~', b - 1);
    if (c == std::string_view::npos || c == 0) continue;
    if (rest.substr(c + 1, b - c - 1) != host) continue;
    std::string_view pidText = rest.substr(b + 1, a - b - 1);
    if (pidText.empty() || pidText.size() > 9 ||
        !std::all_of(pidText.begin(), pidText.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      continue;
    long pid = std::atol(String(pidText).c_str());
    if (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;  // still running
    dead.emplace_back(name);
  }
  ::closedir(d);
  for (const String& n : dead) {
    String path = IncludeTrailingBackslash(dir) + n;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

String SaveTargetPath(std::string_view path) {
  String target = NativePath(path);
  // Follows a chain of links by hand, so a dangling one still names where the file goes.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[4096];
    ssize_t n = ::readlink(target.c_str(), buf, sizeof buf - 1);
    if (n <= 0) break;
    String link(buf, size_t(n));
    target = link[0] == '/' ? link : target.substr(0, target.rfind('/') + 1) + link;
  }
  return target;
}

void KeepFileMode(std::string_view target, std::string_view newFile) {
  struct stat st;
  if (::stat(String(target).c_str(), &st) != 0) return;
  String f(newFile);
  // The owner first: changing it may clear set-id bits that the mode then restores.
  if (::chown(f.c_str(), st.st_uid, st.st_gid) != 0) {
  }
  ::chmod(f.c_str(), st.st_mode & 07777);
}

String WithSystemReason(const String& text, int err) {
  return text + " (" + std::generic_category().message(err) + ")";
}

void SafeWriteFile(std::string_view path, std::string_view bytes) { SafeWriteFileLike(path, bytes, {}); }

namespace {

// Writes bytes into fd from its start and flushes them; 0 or the system's error.
int writeAndFlush(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += size_t(n);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

void SafeWriteFileLike(std::string_view path, std::string_view bytes, std::string_view modeOf) {
  String target = SaveTargetPath(path);
  const String folder = ExtractFileDir(target);
  RemoveDeadSaveLeftovers(folder);
  String tmp = SaveTempName(target);
  struct stat model;
  const bool hasModel = ::stat((modeOf.empty() ? target : SaveTargetPath(modeOf)).c_str(), &model) == 0;
  const mode_t mode = hasModel ? model.st_mode & 0777 : 0666;
  auto writeError = [&](int err) {
    return EWriteError(WithSystemReason(Format("Cannot write file %s", {String(path)}), err));
  };
  // The owner first: changing it may clear set-id bits that the mode then restores.
  auto takeModel = [&](int fd) {
    if (!hasModel) return 0;
    if (::fchown(fd, model.st_uid, model.st_gid) != 0) {
    }
    return ::fchmod(fd, model.st_mode & 07777) == 0 ? 0 : errno;
  };
  // Where the file system allows, the new file has no name until it is complete: a save that is
  // killed leaves nothing behind. It gets its temporary name only for the rename over the target.
  int fd = ::open(NativePath(folder.empty() ? std::string_view(".") : std::string_view(folder)).c_str(),
                  O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd >= 0) {
    int err = takeModel(fd);
    if (!err) err = writeAndFlush(fd, bytes);
    if (err) {
      ::close(fd);
      throw writeError(err);
    }
    const String self = "/proc/self/fd/" + IntToStr(int64_t(fd));
    const bool named = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    err = ::close(fd) != 0 ? errno : 0;
    if (named) {
      if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
      if (err) {
        ::unlink(tmp.c_str());
        throw writeError(err);
      }
      return;
    }
    if (err) throw writeError(err);
    // No way to give it a name (no /proc): written again the named way.
  }
  // Created no more open than the model (the umask may narrow it), then given its exact mode
  // before a byte is written: a private report is never readable by others, not even briefly.
  fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw EFCreateError(WithSystemReason(Format("Cannot create file %s", {String(path)}), errno));
  int err = takeModel(fd);
  if (!err) err = writeAndFlush(fd, bytes);
  // Always closed, even when the flush failed.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    throw writeError(err);
  }
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with backtracking on the last "*"; ASCII case folded.
  size_t n = 0, m = 0, starM = String::npos, starN = 0;
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || up(mask[m]) == up(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != String::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // "*.*" matches names without a dot too, as the platform's masks do.
  if (m + 2 == mask.size() && mask.substr(m) == ".*") return true;
  return m == mask.size();
}

static bool fillSearchRec(TSearchRec& rec) {
  while (!rec.pending_.empty()) {
    String name = rec.pending_.back();
    rec.pending_.pop_back();
    struct stat st;
    String full = rec.dir_ + name;
    if (::stat(full.c_str(), &st) != 0) continue;
    int attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= faHidden;
    if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
    // Directories and hidden files only when asked for, as the platform does.
    if ((attr & (faDirectory | faHidden)) & ~rec.mask_) continue;
    rec.Name = name;
    rec.Size = int64_t(st.st_size);
    rec.Attr = attr;
    rec.Time = double(st.st_mtime) / 86400.0 + 25569.0;
    return true;
  }
  return false;
}

int FindFirst(std::string_view pathMask, int attr, TSearchRec& rec) {
  String native = NativePath(pathMask);
  String dir = ExtractFilePath(native);
  String mask = ExtractFileName(native);
  rec = TSearchRec();
  rec.dir_ = dir;
  rec.mask_ = attr;
  String resolvedDir = dir.empty() ? String(".") : dir;
  DIR* d = ::opendir(resolvedDir.c_str());
  if (!d) return 2;
  rec.dir_ = dir.empty() ? String() : IncludeTrailingBackslash(resolvedDir);
  std::vector<String> names;
  while (dirent* e = ::readdir(d))
    if (MatchesMask(e->d_name, mask)) names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return a > b; });
  rec.pending_ = std::move(names);
  return fillSearchRec(rec) ? 0 : 18;
}

int FindNext(TSearchRec& rec) { return fillSearchRec(rec) ? 0 : 18; }
void FindClose(TSearchRec& rec) { rec.pending_.clear(); }

static String& programPathRef() {
  static String p;
  return p;
}

String ProgramPath() {
  String& p = programPathRef();
  if (p.empty()) {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    p = n > 0 ? String(buf, size_t(n)) : String("./quillmere");
  }
  return p;
}

void SetProgramPath(std::string_view path) { programPathRef() = String(path); }

static String& appTitleRef() {
  static String t;
  return t;
}
String GetApplicationTitle() { return appTitleRef(); }
void SetApplicationTitle(std::string_view title) { appTitleRef() = String(title); }

// ---------------------------------------------------------------- time

static uint32_t (*tickOverride)() = nullptr;

uint32_t GetTickCount() {
  if (tickOverride) return tickOverride();
#ifdef CLOCK_MONOTONIC_COARSE
  // Ticks need no finer than the scheduler's tick, and the coarse clock costs a fraction of
  // the precise one (a report run asks for every row).
  timespec t{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) == 0)
    return uint32_t(uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000);
#endif
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickCountOverride(uint32_t (*fn)()) { tickOverride = fn; }

static uint64_t userAction = 0;
uint64_t UserActionNumber() { return userAction; }
void BeginUserAction() { ++userAction; }

void Sleep(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
