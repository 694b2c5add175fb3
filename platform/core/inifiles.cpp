#include "platform/core/inifiles.h"

#include <fstream>
#include <iterator>

#include "platform/core/classes.h"

namespace {

// The file as lines, remembering its line ending and byte-order mark so a rewrite keeps them.
struct TIniText {
  std::vector<String> lines;
  String eol = "\r\n";
  bool bom = false;
};

TIniText loadIni(const String& fileName) {
  TIniText t;
  std::ifstream in(NativePath(fileName), std::ios::binary);
  if (!in) return t;
  String data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    t.bom = true;
    data.erase(0, 3);
  }
  size_t firstEol = data.find_first_of("\r\n");
  if (firstEol != String::npos && data[firstEol] == '\n') t.eol = "\n";
  t.lines = SplitLines(data);
  return t;
}

void saveIni(const String& fileName, const TIniText& t) {
  String data = t.bom ? "\xEF\xBB\xBF" : "";
  for (const String& l : t.lines) data += l + t.eol;
  String target = NativePath(fileName);
  try {
    SafeWriteFile(target, data);
  } catch (const Exception&) {
    throw EIniFileException(Format("Unable to write to %s", {fileName}));
  }
}

bool isSectionHeader(const String& line, String* name = nullptr) {
  String t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  if (name) {
    size_t close = t.rfind(']');
    *name = Trim(t.substr(1, close == String::npos || close == 0 ? String::npos : close - 1));
  }
  return true;
}

// The key of a "key=value" line; false for blanks, comments and lines without "=".
bool keyOf(const String& line, String& key, String* value = nullptr) {
  String t = TrimLeft(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == String::npos) return false;
  key = Trim(t.substr(0, eq));
  if (value) {
    String v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    *value = v;
  }
  return true;
}

// Line ranges [first, last) of the bodies of every section of that name.
std::vector<std::pair<size_t, size_t>> sectionBodies(const TIniText& t, std::string_view section) {
  std::vector<std::pair<size_t, size_t>> r;
  String name;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    if (!isSectionHeader(t.lines[i], &name) || !AnsiSameText(name, Trim(section))) continue;
    size_t j = i + 1;
    while (j < t.lines.size() && !isSectionHeader(t.lines[j])) ++j;
    r.emplace_back(i + 1, j);
    i = j - 1;
  }
  return r;
}

String oneLine(std::string_view s) {
  // A line break inside a value would split it into a second, foreign line.
  String r(s);
  for (char& c : r)
    if (c == '\r' || c == '\n') c = ' ';
  return r;
}

}  // namespace

TIniFile::TIniFile(std::string_view fileName) : fileName_(fileName) {}

String TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
  TIniText t = loadIni(fileName_);
  String key, value;
  for (auto [a, b] : sectionBodies(t, section))
    for (size_t i = a; i < b; ++i)
      if (keyOf(t.lines[i], key, &value) && AnsiSameText(key, Trim(ident))) return value;
  return String(def);
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  TIniText t = loadIni(fileName_);
  String sec = Trim(oneLine(section)), id = Trim(oneLine(ident)), val = oneLine(value);
  auto bodies = sectionBodies(t, sec);
  String key;
  for (auto [a, b] : bodies)
    for (size_t i = a; i < b; ++i)
      if (keyOf(t.lines[i], key) && AnsiSameText(key, id)) {
        t.lines[i] = key + "=" + val;
        saveIni(fileName_, t);
        return;
      }
  if (!bodies.empty()) {
    // After the section's last non-blank line, so blank separators stay before the next section.
    auto [a, b] = bodies.front();
    size_t at = b;
    while (at > a && Trim(t.lines[at - 1]).empty()) --at;
    t.lines.insert(t.lines.begin() + std::ptrdiff_t(at), id + "=" + val);
  } else {
    if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.lines.emplace_back();
    t.lines.push_back("[" + sec + "]");
    t.lines.push_back(id + "=" + val);
  }
  saveIni(fileName_, t);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
  String s = ReadString(section, ident, "");
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  return StrToIntDef(s, def);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const {
  return StrToFloatDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

std::vector<String> TIniFile::SectionKeys(std::string_view section) const {
  TIniText t = loadIni(fileName_);
  std::vector<String> r;
  String key;
  for (auto [a, b] : sectionBodies(t, section))
    for (size_t i = a; i < b; ++i)
      if (keyOf(t.lines[i], key)) r.push_back(key);
  return r;
}

std::vector<String> TIniFile::SectionNames() const {
  TIniText t = loadIni(fileName_);
  std::vector<String> r;
  String name;
  for (const String& l : t.lines)
    if (isSectionHeader(l, &name)) {
      bool seen = false;
      for (const String& n : r) seen = seen || AnsiSameText(n, name);
      if (!seen) r.push_back(name);
    }
  return r;
}

void TIniFile::ReadSection(std::string_view section, TStrings* strings) const {
  if (!strings) return;
  strings->BeginUpdate();
  strings->Clear();
  for (const String& k : SectionKeys(section)) strings->Add(k);
  strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* strings) const {
  if (!strings) return;
  strings->BeginUpdate();
  strings->Clear();
  for (const String& n : SectionNames()) strings->Add(n);
  strings->EndUpdate();
}

void TIniFile::ReadSectionValues(std::string_view section, TStrings* strings) const {
  if (!strings) return;
  TIniText t = loadIni(fileName_);
  strings->BeginUpdate();
  strings->Clear();
  String key, value;
  for (auto [a, b] : sectionBodies(t, section))
    for (size_t i = a; i < b; ++i)
      if (keyOf(t.lines[i], key, &value)) strings->Add(key + "=" + value);
  strings->EndUpdate();
}

void TIniFile::EraseSection(std::string_view section) {
  TIniText t = loadIni(fileName_);
  auto bodies = sectionBodies(t, section);
  if (bodies.empty()) return;
  for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
    t.lines.erase(t.lines.begin() + std::ptrdiff_t(it->first - 1), t.lines.begin() + std::ptrdiff_t(it->second));
  saveIni(fileName_, t);
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  TIniText t = loadIni(fileName_);
  auto bodies = sectionBodies(t, section);
  String key;
  bool changed = false;
  for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
    for (size_t i = it->second; i-- > it->first;)
      if (keyOf(t.lines[i], key) && AnsiSameText(key, Trim(ident))) {
        t.lines.erase(t.lines.begin() + std::ptrdiff_t(i));
        changed = true;
      }
  if (changed) saveIni(fileName_, t);
}

bool TIniFile::SectionExists(std::string_view section) const { return !SectionKeys(section).empty(); }

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  for (const String& k : SectionKeys(section))
    if (AnsiSameText(k, Trim(ident))) return true;
  return false;
}
