#include "platform/core/registry.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/classes.h"

namespace {

const char* rootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA: return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA: return "HKEY_DYN_DATA";
    default: return nullptr;
  }
}

// "a\\b\" with separators folded and no leading or trailing ones.
String normalizeKey(std::string_view key) {
  String r;
  for (char c : key) {
    if (c == '/') c = '\\';
    if (c == '\\' && (r.empty() || r.back() == '\\')) continue;
    r += c;
  }
  while (!r.empty() && r.back() == '\\') r.pop_back();
  return r;
}

struct TRegLine {
  bool isKey = false;
  String key;   // for a key header
  String name;  // for a value
  String data;  // the text after "="
};

struct TRegText {
  std::vector<String> lines;
};

TRegText loadStore() {
  TRegText t;
  std::ifstream in(TRegistry::StorePath(), std::ios::binary);
  if (!in) return t;
  String data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  t.lines = SplitLines(data);
  return t;
}

void saveStore(const TRegText& t) {
  String data;
  for (const String& l : t.lines) data += l + "\n";
  String path = TRegistry::StorePath();
  ForceDirectories(ExtractFileDir(path));
  SafeWriteFile(path, data);
}

String unescape(std::string_view s, size_t& i) {
  // s[i] is the opening quote; leaves i after the closing one.
  String r;
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) r += s[++i];
    else if (s[i] == '"') {
      ++i;
      return r;
    } else r += s[i];
  }
  return r;
}

String escape(std::string_view s) {
  String r = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  return r + "\"";
}

bool parseLine(const String& raw, TRegLine& out) {
  String t = Trim(raw);
  if (t.size() >= 2 && t[0] == '[' && t.back() == ']') {
    out.isKey = true;
    out.key = normalizeKey(t.substr(1, t.size() - 2));
    return true;
  }
  size_t i = 0;
  if (t.compare(0, 2, "@=") == 0) {
    out.name.clear();
    i = 1;
  } else if (!t.empty() && t[0] == '"') {
    out.name = unescape(t, i);
    if (i >= t.size() || t[i] != '=') return false;
  } else {
    return false;
  }
  out.isKey = false;
  out.data = Trim(t.substr(i + 1));
  return true;
}

TRegDataType typeOf(const String& data) {
  if (!data.empty() && data[0] == '"') return rdString;
  if (StartsText("dword:", data)) return rdInteger;
  if (StartsText("hex(2):", data)) return rdExpandString;
  if (StartsText("hex:", data)) return rdBinary;
  return rdUnknown;
}

bool keyAtOrBelow(const String& key, const String& path) {
  return AnsiSameText(key, path) || (key.size() > path.size() && key[path.size()] == '\\' && AnsiSameText(key.substr(0, path.size()), path));
}

// The line ranges of the values of a key (every header of that name).
std::vector<std::pair<size_t, size_t>> keyBodies(const TRegText& t, const String& full) {
  std::vector<std::pair<size_t, size_t>> r;
  TRegLine l;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    if (!parseLine(t.lines[i], l) || !l.isKey || !AnsiSameText(l.key, full)) continue;
    size_t j = i + 1;
    TRegLine m;
    while (j < t.lines.size() && !(parseLine(t.lines[j], m) && m.isKey)) ++j;
    r.emplace_back(i + 1, j);
    i = j - 1;
  }
  return r;
}

bool findValue(const TRegText& t, const String& full, std::string_view name, String& data, size_t* lineNo = nullptr) {
  TRegLine l;
  for (auto [a, b] : keyBodies(t, full))
    for (size_t i = a; i < b; ++i)
      if (parseLine(t.lines[i], l) && !l.isKey && AnsiSameText(l.name, name)) {
        data = l.data;
        if (lineNo) *lineNo = i;
        return true;
      }
  return false;
}

}  // namespace

TRegistry::TRegistry() = default;

String TRegistry::StorePath() {
  const char* env = std::getenv("QUILLMERE_REGISTRY");
  if (env && *env) return env;
  return UserConfigDir() + "registry.reg";
}

void TRegistry::SetRootKey(HKEY root) {
  if (!rootName(root)) throw ERegistryException("Invalid root key");
  CloseKey();
  root_ = root;
}

String TRegistry::fullPath(std::string_view key) const {
  String k = String(key);
  for (char& c : k)
    if (c == '/') c = '\\';
  String rel = (!k.empty() && k[0] == '\\') || !open_ ? normalizeKey(k) : normalizeKey(path_ + "\\" + k);
  return rel.empty() ? String(rootName(root_)) : String(rootName(root_)) + "\\" + rel;
}

String TRegistry::openFull() const { return path_.empty() ? String(rootName(root_)) : String(rootName(root_)) + "\\" + path_; }

bool TRegistry::KeyExists(std::string_view key) const {
  String full = fullPath(key);
  if (full.find('\\') == String::npos) return true;  // a root always exists
  TRegText t = loadStore();
  TRegLine l;
  for (const String& line : t.lines)
    if (parseLine(line, l) && l.isKey && keyAtOrBelow(l.key, full)) return true;
  return false;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  String full = fullPath(key);
  if (!KeyExists(key)) {
    if (!canCreate) return false;
    TRegText t = loadStore();
    if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.lines.emplace_back();
    t.lines.push_back("[" + full + "]");
    try {
      saveStore(t);
    } catch (const Exception&) {
      return false;
    }
  }
  size_t slash = full.find('\\');
  path_ = slash == String::npos ? String() : full.substr(slash + 1);
  open_ = true;
  readOnly_ = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  if (!OpenKey(key, false)) return false;
  readOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  readOnly_ = false;
  path_.clear();
}

bool TRegistry::DeleteKey(std::string_view key) {
  String full = fullPath(key);
  if (full.find('\\') == String::npos) return false;
  TRegText t = loadStore();
  TRegLine l;
  bool removing = false, changed = false;
  std::vector<String> kept;
  for (const String& line : t.lines) {
    if (parseLine(line, l) && l.isKey) removing = keyAtOrBelow(l.key, full);
    if (removing) changed = true;
    else kept.push_back(line);
  }
  if (!changed) return false;
  t.lines = kept;
  saveStore(t);
  return true;
}

void TRegistry::GetKeyNames(TStrings* strings) const {
  if (!strings) return;
  strings->BeginUpdate();
  strings->Clear();
  String base = openFull();
  TRegText t = loadStore();
  TRegLine l;
  std::vector<String> seen;
  for (const String& line : t.lines) {
    if (!parseLine(line, l) || !l.isKey || l.key.size() <= base.size() || !keyAtOrBelow(l.key, base)) continue;
    String child = l.key.substr(base.size() + 1);
    child = child.substr(0, child.find('\\'));
    bool dup = false;
    for (const String& s : seen) dup = dup || AnsiSameText(s, child);
    if (!dup) {
      seen.push_back(child);
      strings->Add(child);
    }
  }
  strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* strings) const {
  if (!strings) return;
  strings->BeginUpdate();
  strings->Clear();
  TRegText t = loadStore();
  TRegLine l;
  for (auto [a, b] : keyBodies(t, openFull()))
    for (size_t i = a; i < b; ++i)
      if (parseLine(t.lines[i], l) && !l.isKey) strings->Add(l.name);
  strings->EndUpdate();
}

bool TRegistry::ValueExists(std::string_view name) const {
  String data;
  return open_ && findValue(loadStore(), openFull(), name, data);
}

TRegDataType TRegistry::GetDataType(std::string_view name) const {
  String data;
  if (!open_ || !findValue(loadStore(), openFull(), name, data)) return rdUnknown;
  return typeOf(data);
}

String TRegistry::ReadString(std::string_view name) const {
  String data;
  if (!open_ || !findValue(loadStore(), openFull(), name, data)) return String();
  if (typeOf(data) != rdString) throw ERegistryException(Format("Invalid data type for '%s'", {String(name)}));
  size_t i = 0;
  return unescape(data, i);
}

int TRegistry::ReadInteger(std::string_view name) const {
  String data;
  if (!open_ || !findValue(loadStore(), openFull(), name, data) || typeOf(data) != rdInteger)
    throw ERegistryException(Format("Invalid data type for '%s'", {String(name)}));
  String hex = Trim(data.substr(6));
  int64_t v;
  if (hex.empty() || hex.size() > 8 || !TryStrToInt64("$" + hex, v))
    throw ERegistryException(Format("Invalid data type for '%s'", {String(name)}));
  return int(int32_t(uint32_t(v)));
}

bool TRegistry::ReadBool(std::string_view name) const { return ReadInteger(name) != 0; }

namespace {
void writeValue(bool open, bool readOnly, const String& full, std::string_view name, const String& data) {
  if (!open || readOnly) throw ERegistryException(Format("Failed to set data for '%s'", {String(name)}));
  TRegText t = loadStore();
  String line = (name.empty() ? String("@") : escape(name)) + "=" + data;
  String old;
  size_t at;
  if (findValue(t, full, name, old, &at)) {
    TRegLine l;
    parseLine(t.lines[at], l);  // keeps the stored spelling of the name
    t.lines[at] = (l.name.empty() ? String("@") : escape(l.name)) + "=" + data;
  } else {
    auto bodies = keyBodies(t, full);
    if (bodies.empty()) {
      if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.lines.emplace_back();
      t.lines.push_back("[" + full + "]");
      t.lines.push_back(line);
    } else {
      auto [a, b] = bodies.front();
      size_t pos = b;
      while (pos > a && Trim(t.lines[pos - 1]).empty()) --pos;
      t.lines.insert(t.lines.begin() + std::ptrdiff_t(pos), line);
    }
  }
  try {
    saveStore(t);
  } catch (const Exception&) {
    throw ERegistryException(Format("Failed to set data for '%s'", {String(name)}));
  }
}
}  // namespace

void TRegistry::WriteString(std::string_view name, std::string_view value) {
  String v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';  // one value, one line
  writeValue(open_, readOnly_, openFull(), name, escape(v));
}

void TRegistry::WriteInteger(std::string_view name, int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(value));
  writeValue(open_, readOnly_, openFull(), name, buf);
}

bool TRegistry::DeleteValue(std::string_view name) {
  if (!open_ || readOnly_) return false;
  TRegText t = loadStore();
  String data;
  size_t at;
  if (!findValue(t, openFull(), name, data, &at)) return false;
  t.lines.erase(t.lines.begin() + std::ptrdiff_t(at));
  saveStore(t);
  return true;
}
