#include "platform/core/streaming.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/extended80.h"
#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"

namespace {

constexpr int kMaxDepth = 200;  // nesting of objects, lists and collections
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
// Bytes taken in, and components made, between two steps of a stream watch.
constexpr int64_t kStepBytes = 64 * 1024;
constexpr int kStepComponents = 128;
// A text read longer than this is given its room ahead.
constexpr size_t kLongText = 1 << 20;

thread_local TStreamWatch* currentWatch = nullptr;
thread_local bool inWatchStep = false;

[[noreturn]] void tooManyObjects(int64_t max) {
  throw EComponentLimit(Format("The tree holds more than %d components below its root", {max}));
}

String latin1ToUtf8(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x80) r += char(c);
    else r += Utf8Encode(c);
  }
  return r;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

String utf16leToUtf8(std::string_view bytes) {
  String r;
  size_t n = bytes.size() / 2;
  auto at = [&](size_t i) {
    return char32_t(static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  for (size_t i = 0; i < n; ++i) {
    char32_t c = at(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (at(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    r += Utf8Encode(c);
  }
  return r;
}

bool isIntTag(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }

const char* tagName(int t) {
  static const char* names[] = {"end of list", "list", "integer", "integer", "integer", "float", "string",
                                "identifier", "False", "True", "binary data", "set", "string", "nil",
                                "collection", "float", "currency", "date", "string", "integer", "string", "float"};
  return t >= 0 && t <= vaDouble ? names[t] : "unknown value";
}

// Shortest text that reads back as the same double; always with "." or "E" so it stays a float.
String floatText(double v) {
  if (!std::isfinite(v)) throw EReadError("Invalid floating point value");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  String s(buf, r.ptr);
  size_t e = s.find('e');
  if (e != String::npos) {
    String mant = s.substr(0, e), exp = s.substr(e + 1);
    if (!exp.empty() && exp[0] == '+') exp.erase(0, 1);
    return mant + "E" + exp;
  }
  if (s.find('.') == String::npos) s += ".0";
  return s;
}

String singleText(double v) {
  if (!std::isfinite(v)) throw EReadError("Invalid floating point value");
  float f = float(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  String s(buf, r.ptr);
  size_t e = s.find('e');
  if (e != String::npos) {
    String mant = s.substr(0, e), exp = s.substr(e + 1);
    if (!exp.empty() && exp[0] == '+') exp.erase(0, 1);
    return mant + "E" + exp;
  }
  if (s.find('.') == String::npos) s += ".0";
  return s;
}

// ---------------------------------------------------------------- byte output

void putU8(String& b, uint8_t v) { b += char(v); }
void putLE(String& b, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b += char(uint8_t(v >> (8 * i)));
}
void putShortStr(String& b, std::string_view s) {
  if (s.size() > 255) throw EWriteError(Format("Name too long: %s", {String(s.substr(0, 40))}));
  putU8(b, uint8_t(s.size()));
  b.append(s);
}
void putInteger(String& b, int64_t v) {
  if (v >= -128 && v <= 127) {
    putU8(b, vaInt8);
    putLE(b, uint64_t(v), 1);
  } else if (v >= -32768 && v <= 32767) {
    putU8(b, vaInt16);
    putLE(b, uint64_t(v), 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    putU8(b, vaInt32);
    putLE(b, uint64_t(v), 4);
  } else {
    putU8(b, vaInt64);
    putLE(b, uint64_t(v), 8);
  }
}
void putString(String& b, std::string_view s) {
  if (isAscii(s)) {
    if (s.size() <= 255) {
      putU8(b, vaString);
      putU8(b, uint8_t(s.size()));
    } else {
      putU8(b, vaLString);
      putLE(b, s.size(), 4);
    }
  } else {
    putU8(b, vaUTF8String);
    putLE(b, s.size(), 4);
  }
  b.append(s);
}
void putIdent(String& b, std::string_view s) {
  if (SameText(s, "False")) putU8(b, vaFalse);
  else if (SameText(s, "True")) putU8(b, vaTrue);
  else if (SameText(s, "nil")) putU8(b, vaNil);
  else {
    putU8(b, vaIdent);
    putShortStr(b, s);
  }
}
void putDouble(String& b, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  putLE(b, bits, 8);
}
void putExtended(String& b, double v) {
  putU8(b, vaExtended);
  TExtended80 e = DoubleToExtended80(v);
  b.append(reinterpret_cast<const char*>(e.data()), e.size());
}
void putSingle(String& b, double v) {
  putU8(b, vaSingle);
  float f = float(v);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  putLE(b, bits, 4);
}

// ---------------------------------------------------------------- global state

struct PendingFixup {
  TComponent* root;
  TPersistent* instance;
  TComponent* holder;
  const TPropInfo* prop;
  String reference;  // "Name" or "Root.Name"
};

std::vector<PendingFixup>& pending() {
  static std::vector<PendingFixup> v;
  return v;
}

struct GlobalLoading {
  int level = 0;
  std::vector<TComponent*> loaded;
};
GlobalLoading& globalLoading() {
  static GlobalLoading g;
  return g;
}

std::vector<String>& lastSkipped() {
  static std::vector<String> v;
  return v;
}
std::vector<String>& skippedLog() {
  static std::vector<String> v;
  return v;
}

// A reference to resolve: a plain name in root (or the root itself), or "Root.Name" through
// the live forms and data modules.
TComponent* resolveReference(TComponent* root, const String& ref) {
  size_t dot = ref.find('.');
  if (dot == String::npos) {
    if (!root) return nullptr;
    if (!ref.empty() && SameText(root->Name(), ref)) return root;
    if (TComponent* c = root->FindComponent(ref)) return c;
    return FindGlobalComponent(ref);  // a whole other form or data module
  }
  String rootName = ref.substr(0, dot), rest = ref.substr(dot + 1);
  TComponent* target = nullptr;
  if (root && !root->Name().empty() && SameText(root->Name(), rootName)) target = root;
  else target = FindGlobalComponent(rootName);
  if (!target) return nullptr;
  return target->FindComponent(rest);
}

// Sets a resolved reference; false when the component is of the wrong class.
bool applyReference(TPersistent* instance, const TPropInfo* prop, TComponent* target) {
  TClass want = prop->PropClass();
  if (want && !target->InheritsFrom(want)) return false;
  SetObjectProp(instance, prop, target);
  return true;
}

void forgetComponent(TComponent* c) {
  auto& v = pending();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [c](const PendingFixup& f) {
                           return f.root == c || f.holder == c || static_cast<TObject*>(f.instance) == c;
                         }),
          v.end());
  auto& g = globalLoading().loaded;
  g.erase(std::remove(g.begin(), g.end(), c), g.end());
}

void forgetItem(TPersistent* item) {
  auto& v = pending();
  if (v.empty()) return;
  v.erase(std::remove_if(v.begin(), v.end(), [item](const PendingFixup& f) { return f.instance == item; }), v.end());
}

// Every component is told, even after one raised, so none stays loading; the first error goes on.
void finishLoading(const std::vector<TComponent*>& comps) {
  std::exception_ptr first;
  for (TComponent* c : comps) {
    c->SetState(csReading, false);
    try {
      c->Loaded();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    c->SetLoadingState(false);
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace

// ---------------------------------------------------------------- TReader

TReader::TReader(TStream& stream) : TFiler(stream), mem_(dynamic_cast<TMemoryStream*>(&stream)) {
  size_ = stream.Size();
}

TReader::~TReader() = default;

void TReader::FormatError(const String& what) {
  throw EReadError(Format("%s at position %d", {what, stream_.Position()}));
}

void TReader::checkLength(int64_t n) {
  int64_t left = size_ - stream_.Position();
  if (n < 0 || n > left)
    FormatError(Format("Unexpected end of stream: %d bytes expected, %d left", {n, left < 0 ? 0 : left}));
}

void TReader::readBytes(void* buf, int64_t n) {
  if (n <= 0) return;
  checkLength(n);
  if (stream_.Read(buf, n) != n) FormatError("Unexpected end of stream");
}

uint8_t TReader::readByte() {
  if (mem_) {
    int b = mem_->TakeByte();
    if (b < 0) FormatError("Unexpected end of stream: a value expected");
    return uint8_t(b);
  }
  uint8_t b;
  if (stream_.Read(&b, 1) != 1) FormatError("Unexpected end of stream: a value expected");
  return b;
}

void TReader::back() {
  if (mem_) mem_->StepBack();
  else stream_.Seek(-1, soCurrent);
}

void TReader::enter() {
  if (++depth_ > kMaxDepth) {
    depth_ = 0;
    FormatError("Objects nested too deeply");
  }
}

TValueType TReader::ReadValue() {
  uint8_t b = readByte();
  if (b > vaDouble) {
    back();
    FormatError(Format("Invalid value tag %d", {int(b)}));
  }
  return TValueType(b);
}

TValueType TReader::NextValue() {
  TValueType t = ReadValue();
  back();
  return t;
}

bool TReader::EndOfList() {
  // A long list (a memo's lines) is one value: its watch steps come between its entries.
  if (currentWatch && stream_.Position() >= nextStep_) {
    nextStep_ = stream_.Position() + kStepBytes;
    TStreamWatch::Step();
  }
  uint8_t b = readByte();  // may be an object's prefix byte, not a value tag
  back();
  return b == vaNull;
}

void TReader::ReadListBegin() {
  TValueType t = ReadValue();
  if (t != vaList) {
    back();
    FormatError(Format("A list expected but %s found", {tagName(t)}));
  }
}

void TReader::ReadListEnd() {
  TValueType t = ReadValue();
  if (t != vaNull) {
    back();
    FormatError(Format("End of list expected but %s found", {tagName(t)}));
  }
}

int64_t TReader::ReadInt64() {
  TValueType t = ReadValue();
  uint8_t b[8] = {};
  int n = t == vaInt8 ? 1 : t == vaInt16 ? 2 : t == vaInt32 ? 4 : t == vaInt64 ? 8 : 0;
  if (!n) {
    back();
    FormatError(Format("An integer expected but %s found", {tagName(t)}));
  }
  readBytes(b, n);
  uint64_t u = 0;
  for (int i = n - 1; i >= 0; --i) u = (u << 8) | b[i];
  if (n < 8 && (b[n - 1] & 0x80)) u |= ~uint64_t(0) << (8 * n);  // sign-extend
  return int64_t(u);
}

int TReader::ReadInteger() {
  int64_t v = ReadInt64();
  if (v < INT32_MIN || v > INT32_MAX) FormatError(Format("Integer %d out of range", {v}));
  return int(v);
}

double TReader::ReadFloat() {
  TValueType t = NextValue();
  if (isIntTag(t)) return double(ReadInt64());
  ReadValue();
  switch (t) {
    case vaExtended: {
      TExtended80 e;
      readBytes(e.data(), 10);
      return Extended80ToDouble(e);
    }
    case vaSingle: {
      uint8_t b[4];
      readBytes(b, 4);
      uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      float f;
      std::memcpy(&f, &u, 4);
      return f;
    }
    case vaDouble: case vaDate: case vaCurrency: {
      uint8_t b[8];
      readBytes(b, 8);
      uint64_t u = 0;
      for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
      if (t == vaCurrency) return double(int64_t(u)) / 10000.0;
      double d;
      std::memcpy(&d, &u, 8);
      return d;
    }
    default:
      back();
      FormatError(Format("A number expected but %s found", {tagName(t)}));
  }
}

double TReader::ReadSingle() { return ReadFloat(); }

Currency TReader::ReadCurrency() {
  if (NextValue() == vaCurrency) {
    ReadValue();
    uint8_t b[8];
    readBytes(b, 8);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    return Currency::FromRaw(int64_t(u));
  }
  return Currency::FromDouble(ReadFloat());
}

TDateTime TReader::ReadDate() { return ReadFloat(); }

String TReader::ReadStr() {
  uint8_t n = readByte();
  String s(n, '\0');
  readBytes(s.data(), n);
  return s;
}

String TReader::ReadString() {
  TValueType t = ReadValue();
  switch (t) {
    case vaString: return latin1ToUtf8(ReadStr());
    case vaLString: case vaUTF8String: case vaWString: {
      uint8_t b[4];
      readBytes(b, 4);
      int64_t n = int64_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
      if (t == vaWString) n *= 2;
      checkLength(n);
      String s;
      if (mem_) {
        // Taken in place, not zeroed first and copied into (texts of many megabytes).
        const int64_t at = mem_->Position();
        s.assign(mem_->Bytes().data() + at, size_t(n));
        mem_->SetPosition(at + n);
      } else {
        s.resize(size_t(n));
        readBytes(s.data(), n);
      }
      // Returned as it is, not through a conditional expression, which would copy it.
      if (t == vaLString && !isAscii(s)) return latin1ToUtf8(s);
      if (t == vaWString) return utf16leToUtf8(s);
      return s;
    }
    default:
      back();
      FormatError(Format("A string expected but %s found", {tagName(t)}));
  }
}

String TReader::ReadIdent() {
  TValueType t = ReadValue();
  switch (t) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default:
      back();
      FormatError(Format("An identifier expected but %s found", {tagName(t)}));
  }
}

bool TReader::ReadBoolean() {
  TValueType t = ReadValue();
  if (t == vaTrue) return true;
  if (t == vaFalse) return false;
  back();
  FormatError(Format("True or False expected but %s found", {tagName(t)}));
}

unsigned TReader::ReadChar() {
  if (isIntTag(NextValue())) return unsigned(ReadInteger());
  String s = ReadString();
  std::u32string u = Utf8ToU32(s);
  if (u.size() != 1) throw EReadError("Invalid property value: one character expected");
  return unsigned(u[0]);
}

String TReader::ReadBinary() {
  TValueType t = ReadValue();
  if (t != vaBinary) {
    back();
    FormatError(Format("Binary data expected but %s found", {tagName(t)}));
  }
  uint8_t b[4];
  readBytes(b, 4);
  int64_t n = int64_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  checkLength(n);
  String s(size_t(n), '\0');
  readBytes(s.data(), n);
  return s;
}

void TReader::SkipValue() {
  TValueType t = ReadValue();
  auto skip = [&](int64_t n) {
    checkLength(n);
    stream_.Seek(n, soCurrent);
  };
  auto len32 = [&]() {
    uint8_t b[4];
    readBytes(b, 4);
    return int64_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  };
  switch (t) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaList:
      enter();
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      leave();
      break;
    case vaInt8: skip(1); break;
    case vaInt16: skip(2); break;
    case vaInt32: case vaSingle: skip(4); break;
    case vaInt64: case vaCurrency: case vaDate: case vaDouble: skip(8); break;
    case vaExtended: skip(10); break;
    case vaString: case vaIdent: skip(readByte()); break;
    case vaLString: case vaUTF8String: case vaBinary: skip(len32()); break;
    case vaWString: skip(len32() * 2); break;
    case vaSet:
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      enter();
      while (!EndOfList()) {
        if (isIntTag(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      leave();
      break;
  }
}

void TReader::ReadSignature() {
  char sig[4];
  if (stream_.Read(sig, 4) != 4 || std::memcmp(sig, kSignature, 4) != 0)
    FormatError("Invalid stream format: \"TPF0\" expected");
}

void TReader::ReadPrefix(int& flags, int& childPos) {
  flags = 0;
  childPos = 0;
  uint8_t b = readByte();
  if ((b & 0xF0) == 0xF0) {
    flags = b & 0x0F;
    if (flags & ffChildPos) childPos = ReadInteger();
  } else {
    back();
  }
}

String TReader::describe(TPersistent* instance, const String& prop) {
  String path;
  if (root_) path = root_->Name().empty() ? root_->ClassName() : root_->Name();
  if (auto* item = DynamicAs<TCollectionItem>(instance)) {
    String itemPath = item->GetNamePath();
    if (holder_ && holder_ != root_) return path + "." + itemPath + "." + prop;
    return itemPath + "." + prop;
  }
  if (holder_ && holder_ != root_) path += "." + (holder_->Name().empty() ? holder_->ClassName() : holder_->Name());
  return path + "." + prop;
}

bool TReader::Error(const String& message) {
  bool handled = !OnError;
  if (OnError) OnError(this, message, handled);
  if (handled) {
    skipped_.push_back(message);
    if (skippedLog().size() < 10000) skippedLog().push_back(message);
  }
  return handled;
}

void TReader::AddFixup(TPersistent* instance, TComponent* holder, const TPropInfo* prop, const String& name) {
  fixups_.push_back(Fixup{instance, holder, prop, name});
}

void TReader::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc&, bool) {
  if (propFound_ || !SameText(name, propName_)) return;
  propFound_ = true;
  if (readData) readData(this);
  else SkipValue();
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& readData, const TStreamProc&, bool) {
  if (propFound_ || !SameText(name, propName_)) return;
  propFound_ = true;
  String bytes = ReadBinary();
  if (readData) {
    TMemoryStream m(bytes);
    readData(m);
  }
}

int64_t TReader::readSet(const TPropInfo* p) {
  TValueType t = ReadValue();
  if (t != vaSet) {
    back();
    FormatError(Format("A set expected but %s found", {tagName(t)}));
  }
  int64_t v = 0;
  String bad;
  for (;;) {
    String name = ReadStr();
    if (name.empty()) break;
    int e = p->EnumType ? p->EnumType->Value(name) : -1;
    if (e < 0 || e > 31) bad = name;
    else v |= int64_t(1) << e;
  }
  if (!bad.empty()) throw EReadError(Format("Invalid property element: %s", {bad}));
  return v;
}

void TReader::readPropValue(TPersistent* obj, const TPropInfo* p) {
  TValueType t = NextValue();
  if (p->Kind != tkClass && !p->Writable()) throw EReadError(Format("Property %s is read-only", {p->Name}));
  switch (p->Kind) {
    case tkInteger: case tkInt64: {
      int64_t v;
      if (t == vaIdent) {
        String s = ReadIdent();
        if (!p->IdentToInt || !p->IdentToInt(s, v)) throw EReadError(Format("Invalid property value: %s", {s}));
      } else {
        v = p->Kind == tkInteger ? ReadInteger() : ReadInt64();
      }
      SetOrdProp(obj, p, v);
      break;
    }
    case tkChar: SetOrdProp(obj, p, ReadChar()); break;
    case tkEnumeration: {
      int64_t v;
      if (isIntTag(t)) {
        // A number outside the type would leave the property holding no valid value.
        v = ReadInteger();
        if (p->EnumType && p->EnumType->Name(v).empty())
          throw EReadError(Format("Invalid property value: %d", {v}));
      } else {
        String s = ReadIdent();
        v = p->EnumType ? p->EnumType->Value(s) : -1;
        if (v < 0) throw EReadError(Format("Invalid property value: %s", {s}));
      }
      SetOrdProp(obj, p, v);
      break;
    }
    case tkSet: SetOrdProp(obj, p, readSet(p)); break;
    case tkFloat: SetFloatProp(obj, p, ReadFloat()); break;
    case tkString: SetStrProp(obj, p, ReadString()); break;
    case tkMethod: {
      if (t == vaNil) {
        ReadValue();
        SetMethodProp(obj, p, TMethod{});
        break;
      }
      String name = ReadIdent();
      if (!SetMethodProp(obj, p, TMethod{root_, name})) throw EMethodNotFound(Format("Method %s not found", {name}));
      break;
    }
    case tkClass: {
      if (t == vaNil) {
        ReadValue();
        if (!p->SetObj) throw EReadError(Format("Property %s is read-only", {p->Name}));
        SetObjectProp(obj, p, nullptr);
      } else if (t == vaIdent) {
        String name = ReadIdent();
        if (!p->SetObj) throw EReadError(Format("Property %s is read-only", {p->Name}));
        TClass want = p->PropClass();
        if (want && !want->IsComponent) throw EReadError(Format("Invalid property value: %s", {name}));
        if (OnReferenceName) OnReferenceName(this, name);
        AddFixup(obj, holder_, p, name);
      } else if (t == vaCollection) {
        auto* coll = DynamicAs<TCollection>(GetObjectProp(obj, p));
        if (!coll) throw EReadError(Format("Property %s is not a collection", {p->Name}));
        ReadValue();
        ReadCollection(coll);
      } else {
        throw EReadError(Format("Invalid property value: %s", {tagName(t)}));
      }
      break;
    }
    default: throw EReadError(Format("Invalid property type: %s", {p->Name}));
  }
}

void TReader::ReadProperty(TPersistent* instance) {
  String name = ReadStr();
  int64_t valueStart = stream_.Position();
  if (currentWatch && valueStart >= nextStep_) {
    nextStep_ = valueStart + kStepBytes;
    TStreamWatch::Step();
  }
  try {
    TPersistent* obj = instance;
    if (name.empty()) throw EReadError("Property name expected");
    // The path's parts in place: most names have none, and every value comes through here.
    std::string_view last = name;
    for (size_t dot = last.find('.'); dot != std::string_view::npos; dot = last.find('.')) {
      std::string_view part = last.substr(0, dot);
      last.remove_prefix(dot + 1);
      const TPropInfo* p = obj->ClassType()->FindProp(part);
      TPersistent* next = p && p->Kind == tkClass ? DynamicAs<TPersistent>(GetObjectProp(obj, p)) : nullptr;
      // A path walks sub-objects; it never reaches into a component that is only referenced.
      auto* comp = DynamicAs<TComponent>(next);
      if (comp && comp->Owner() != holder_) next = nullptr;
      if (!next) throw EReadError(Format("Property %s does not exist", {name}));
      obj = next;
    }
    if (const TPropInfo* p = obj->ClassType()->FindProp(last)) {
      readPropValue(obj, p);
    } else {
      propName_ = String(last);
      propFound_ = false;
      obj->DefineProperties(this);
      bool found = propFound_;
      propName_.clear();
      propFound_ = false;
      if (!found) throw EReadError(Format("Property %s does not exist", {name}));
    }
  } catch (const EReadStopped&) {
    throw;  // the whole read stops, not one property
  } catch (const Exception& e) {
    if (raising_) throw;  // an inner property already refused to be skipped
    propName_.clear();
    propFound_ = false;
    stream_.SetPosition(valueStart);
    SkipValue();
    String msg = Format("Error reading %s: %s", {describe(instance, name), e.Message()});
    if (!Error(msg)) {
      raising_ = true;
      throw;
    }
  }
}

void TReader::ReadCollection(TCollection* coll) {
  enter();
  coll->BeginUpdate();
  struct EndUpdate {
    TCollection* c;
    ~EndUpdate() { c->EndUpdate(); }
  } guard{coll};
  coll->Clear();
  while (!EndOfList()) {
    if (isIntTag(NextValue())) ReadInteger();  // stored order, not needed
    if (MaxCollectionItems >= 0 && itemsRead_ >= MaxCollectionItems)
      throw ECollectionLimit(Format("The read holds more than %d collection items", {MaxCollectionItems}));
    if (currentWatch && itemsRead_ % kStepComponents == 0) TStreamWatch::Step();
    ++itemsRead_;
    TCollectionItem* item = coll->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
  leave();
}

void TReader::ReadData(TComponent* instance) { readDataInner(instance); }

void TReader::readDataInner(TComponent* instance) {
  TComponent* oldHolder = holder_;
  holder_ = instance;
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
  holder_ = oldHolder;
  TComponent* oldParent = parent_;
  TComponent* oldOwner = owner_;
  parent_ = instance->GetChildParent();
  owner_ = instance->GetChildOwner();
  if (!owner_) owner_ = root_;
  try {
    while (!EndOfList()) {
      if (MaxComponents >= 0 && componentsRead_ >= MaxComponents) tooManyObjects(MaxComponents);
      if (currentWatch && (componentsRead_ % kStepComponents == 0 || stream_.Position() >= nextStep_)) {
        nextStep_ = stream_.Position() + kStepBytes;
        TStreamWatch::Step();
      }
      ++componentsRead_;
      ReadComponent(nullptr);
    }
    ReadListEnd();
  } catch (...) {
    parent_ = oldParent;
    owner_ = oldOwner;
    throw;
  }
  parent_ = oldParent;
  owner_ = oldOwner;
}

TComponent* TReader::ReadComponent(TComponent* component) {
  enter();
  int flags, childPos;
  ReadPrefix(flags, childPos);
  String cls = ReadStr();
  String name = ReadStr();
  TComponent* c = component;
  TComponent* owner = owner_ ? owner_ : root_;
  bool created = false;
  if (!c) {
    if (flags & ffInherited) {
      c = owner ? owner->FindComponent(name) : nullptr;
      if (!c) FormatError(Format("Inherited component %s not found", {name}));
    } else {
      TClass k = GetClass(cls);
      if (!k || !k->IsComponent)
        throw EClassNotFound(Format("Class %s not found at position %d", {cls, stream_.Position()}));
      c = static_cast<TComponent*>(CreateInstance(k, owner));
      created = true;
      c->SetLoadingState(true);
      loaded_.push_back(c);  // told Loaded even when naming it fails
      String n = name;
      if (OnSetName) OnSetName(this, c, n);
      c->SetName(n);
    }
  }
  c->SetLoadingState(true);
  if (!created && std::find(loaded_.begin(), loaded_.end(), c) == loaded_.end()) loaded_.push_back(c);
  if (parent_ && parent_ != c) c->SetParentComponent(parent_);
  if ((flags & ffChildPos) && parent_) parent_->SetChildOrder(c, childPos);
  c->ReadState(this);
  leave();
  return c;
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
  raising_ = false;
  ReadSignature();
  int flags, childPos;
  ReadPrefix(flags, childPos);
  String cls = ReadStr();
  String name = ReadStr();
  bool created = !root;
  if (!root) {
    TClass k = GetClass(cls);
    if (!k || !k->IsComponent) throw EClassNotFound(Format("Class %s not found", {cls}));
    root = static_cast<TComponent*>(CreateInstance(k, nullptr));
    // Told of every component the reader creates, the root too, before its properties are read.
    if (OnSetName) OnSetName(this, root, name);
  }
  // The stored name, made unique among the live forms and data modules.
  String unique = name;
  if (!name.empty()) {
    for (int i = 1;; ++i) {
      TComponent* other = FindGlobalComponent(unique);
      if (!other || other == root) break;
      unique = name + "_" + IntToStr(i);
    }
  }
  SetRoot(root);
  lookupRoot_ = root;
  if (!owner_) owner_ = root;
  auto finish = [&] {
    auto& g = globalLoading();
    if (g.level > 0) {
      // Each once; a set of those listed keeps a large tree's join linear.
      std::unordered_set<TComponent*> listed(g.loaded.begin(), g.loaded.end());
      for (TComponent* c : loaded_)
        if (listed.insert(c).second) g.loaded.push_back(c);
    } else {
      finishLoading(loaded_);
    }
    loaded_.clear();
    lastSkipped() = skipped_;
  };
  try {
    root->SetName(unique);
    root->SetLoadingState(true);
    loaded_.push_back(root);
    root->ReadState(this);
    fixupReferences();
  } catch (...) {
    fixups_.clear();
    finish();
    if (created) {
      RemoveFixupReferences(root, String());
      root->Free();
    }
    throw;
  }
  finish();
  GlobalFixupReferences();
  return root;
}

void TReader::fixupReferences() {
  std::vector<Fixup> list;
  list.swap(fixups_);
  for (const Fixup& f : list) {
    TComponent* target = resolveReference(root_, f.name);
    if (target) {
      if (!applyReference(f.instance, f.prop, target)) {
        holder_ = f.holder;
        String msg = Format("Error reading %s: Invalid property value: %s",
                            {describe(f.instance, f.prop->Name), f.name});
        if (!Error(msg)) throw EReadError(msg);
      }
    } else {
      pending().push_back(PendingFixup{root_, f.instance, f.holder, f.prop, f.name});
      if (f.holder) f.holder->SetState(csFixups, true);
      root_->SetState(csFixups, true);
    }
  }
}

// ---------------------------------------------------------------- TWriter

void TWriter::SetRoot(TComponent* root) {
  root_ = root;
  lookupRoot_ = root;
}

void TWriter::WriteSignature() { writeBytes(kSignature, 4); }

void TWriter::WriteValue(TValueType v) {
  uint8_t b = v;
  writeBytes(&b, 1);
}

void TWriter::WriteInteger(int64_t v) {
  String b;
  putInteger(b, v);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteFloat(double v) {
  String b;
  putExtended(b, v);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteSingle(double v) {
  String b;
  putSingle(b, v);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteDouble(double v) {
  String b;
  putU8(b, vaDouble);
  putDouble(b, v);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteCurrency(Currency v) {
  String b;
  putU8(b, vaCurrency);
  putLE(b, uint64_t(v.Value), 8);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteDate(TDateTime v) {
  String b;
  putU8(b, vaDate);
  putDouble(b, v);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteString(const String& s) {
  String b;
  putString(b, s);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteIdent(const String& ident) {
  String b;
  putIdent(b, ident);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteStr(const String& s) {
  String b;
  putShortStr(b, s);
  writeBytes(b.data(), int64_t(b.size()));
}

void TWriter::WriteBinary(std::string_view bytes) {
  String b;
  putU8(b, vaBinary);
  putLE(b, bytes.size(), 4);
  writeBytes(b.data(), int64_t(b.size()));
  writeBytes(bytes.data(), int64_t(bytes.size()));
}

void TWriter::writePropName(const String& name) { WriteStr(propPath_ + name); }

void TWriter::DefineProperty(const String& name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  writePropName(name);
  TValueRollback<const TConstructedValues*> keep(constructed_, nullptr);
  writeData(this);
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc&, const TStreamProc& writeData,
                                   bool hasData) {
  if (!hasData || !writeData) return;
  writePropName(name);
  TMemoryStream m;
  writeData(m);
  WriteBinary(m.Bytes());
}

String TWriter::ReferenceName(TComponent* c) const {
  if (!c || c->Name().empty()) return String();
  if (c == lookupRoot_ || c->Owner() == lookupRoot_ || !c->Owner()) return c->Name();
  if (c->Owner()->Name().empty()) return String();
  return c->Owner()->Name() + "." + c->Name();
}

// The values a newly made instance holds where they differ from what the writer leaves out (the
// declared default, zero, the empty string), and the same for its owned persistent objects.
struct TConstructedValues {
  std::unordered_set<const TPropInfo*> differing;
  std::unordered_map<const TPropInfo*, std::unique_ptr<TConstructedValues>> objects;
};

namespace {

TPersistent* ownedPersistent(TObject* v) {
  if (!v || DynamicAs<TComponent>(v) || DynamicAs<TCollection>(v)) return nullptr;
  return DynamicAs<TPersistent>(v);
}

void collectConstructed(TObject* o, TConstructedValues& values, int depth) {
  for (const TPropInfo* p : o->ClassType()->PropList()) {
    switch (p->Kind) {
      case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet:
        if (p->GetOrd && p->Default && GetOrdProp(o, p) != *p->Default) values.differing.insert(p);
        break;
      case tkFloat:
        if (p->GetFloat && GetFloatProp(o, p) != 0) values.differing.insert(p);
        break;
      case tkString:
        if (p->GetStr && !GetStrProp(o, p).empty()) values.differing.insert(p);
        break;
      case tkClass:
        if (TPersistent* sub = p->GetObj && depth < 4 ? ownedPersistent(GetObjectProp(o, p)) : nullptr) {
          auto inner = std::make_unique<TConstructedValues>();
          collectConstructed(sub, *inner, depth + 1);
          if (!inner->differing.empty() || !inner->objects.empty()) values.objects.emplace(p, std::move(inner));
        }
        break;
      default:
        break;
    }
  }
}

// Made once per class from an instance made and freed for it; nullptr for a class that does not
// ask, that cannot be made without an owner, or off the main thread before it was made there
// (controls are made on the main thread only): the declared defaults then stand alone.
const TConstructedValues* constructedValues(TClass cls) {
  if (!cls || cls->ChecksConstructed != TClassInfo::ccYes || !cls->Create) return nullptr;
  static std::mutex mutex;
  static auto* made = new std::unordered_map<TClass, std::unique_ptr<TConstructedValues>>;  // lives to the end
  {
    std::lock_guard lock(mutex);
    if (auto it = made->find(cls); it != made->end()) return it->second.get();
  }
  if (!IsMainThread()) return nullptr;
  std::unique_ptr<TConstructedValues> values;
  try {
    TObject* o = CreateInstance(cls, nullptr);
    auto freeIt = ScopeExit([o] { delete o; });
    values = std::make_unique<TConstructedValues>();
    collectConstructed(o, *values, 0);
  } catch (...) {
    values.reset();
  }
  std::lock_guard lock(mutex);
  return made->emplace(cls, std::move(values)).first->second.get();
}

}  // namespace

bool TWriter::constructedDiffers(const TPropInfo* p) const { return constructed_ && constructed_->differing.count(p); }

void TWriter::writeProperty(TPersistent* instance, const TPropInfo* p) {
  switch (p->Kind) {
    case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet: {
      if (!p->SetOrd) return;
      int64_t v = GetOrdProp(instance, p);
      if (p->Default && *p->Default == v && !constructedDiffers(p)) return;
      writePropName(p->Name);
      if (p->Kind == tkSet) {
        WriteValue(vaSet);
        String b;
        if (p->EnumType)
          for (size_t i = 0; i < p->EnumType->Names.size(); ++i) {
            int bit = int(i) + p->EnumType->MinValue;
            if (bit >= 0 && bit < 32 && ((uint64_t(v) >> bit) & 1)) putShortStr(b, p->EnumType->Names[i]);
          }
        putU8(b, 0);
        writeBytes(b.data(), int64_t(b.size()));
      } else if (p->Kind == tkEnumeration) {
        String name = p->EnumType ? p->EnumType->Name(v) : String();
        if (p->EnumType == &BooleanEnum() && (v == 0 || v == 1)) WriteBoolean(v == 1);
        else if (name.empty()) WriteInteger(v);
        else WriteIdent(name);
      } else if (p->Kind == tkChar) {
        WriteChar(unsigned(v));
      } else {
        String ident;
        if (p->IntToIdent && p->IntToIdent(v, ident)) WriteIdent(ident);
        else WriteInteger(v);
      }
      return;
    }
    case tkFloat: {
      if (!p->SetFloat) return;
      double v = GetFloatProp(instance, p);
      if (v == 0 && !constructedDiffers(p)) return;
      writePropName(p->Name);
      if (p->FloatType == ftSingle) WriteSingle(v);
      else if (p->FloatType == ftCurr) WriteCurrency(Currency::FromDouble(v));
      else WriteFloat(v);
      return;
    }
    case tkString: {
      if (!p->SetStr) return;
      String s = GetStrProp(instance, p);
      if (s.empty() && !constructedDiffers(p)) return;
      writePropName(p->Name);
      WriteString(s);
      return;
    }
    case tkMethod: {
      TMethod m = GetMethodProp(instance, p);
      if (!m.Assigned()) return;
      writePropName(p->Name);
      WriteIdent(m.Name);
      return;
    }
    case tkClass: {
      TObject* o = GetObjectProp(instance, p);
      if (!o) return;
      if (auto* c = DynamicAs<TComponent>(o)) {
        if (!p->SetObj) return;
        String ref = ReferenceName(c);
        if (ref.empty()) return;
        writePropName(p->Name);
        WriteIdent(ref);
      } else if (auto* coll = DynamicAs<TCollection>(o)) {
        writePropName(p->Name);
        WriteCollection(coll);
      } else if (auto* sub = DynamicAs<TPersistent>(o)) {
        String saved = propPath_;
        propPath_ += p->Name + ".";
        const TConstructedValues* inner = nullptr;
        if (constructed_)
          if (auto it = constructed_->objects.find(p); it != constructed_->objects.end()) inner = it->second.get();
        TValueRollback<const TConstructedValues*> keep(constructed_, inner);
        WriteProperties(sub);
        propPath_ = saved;
      }
      return;
    }
    default: return;
  }
}

void TWriter::WriteProperties(TPersistent* instance) {
  for (const TPropInfo* p : instance->ClassType()->PropList())
    if (p->IsStored(instance)) writeProperty(instance, p);
  instance->DefineProperties(this);
}

namespace {

// The same choices as TWriter::writeProperty, the other way round.
void resetStored(const TWriter& names, TPersistent* o, int depth) {
  if (depth > kMaxDepth) return;
  const auto& props = o->ClassType()->PropList();
  // Plain values first: a switch such as ParentFont decides whether an object is stored at all.
  for (const TPropInfo* p : props) {
    if (!p->IsStored(o)) continue;
    switch (p->Kind) {
      case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet:
        if (p->SetOrd && p->Default && GetOrdProp(o, p) != *p->Default) SetOrdProp(o, p, *p->Default);
        break;
      case tkFloat:
        if (p->SetFloat && GetFloatProp(o, p) != 0) SetFloatProp(o, p, 0);
        break;
      case tkString:
        if (p->SetStr && !GetStrProp(o, p).empty()) SetStrProp(o, p, String());
        break;
      default:
        break;
    }
  }
  for (const TPropInfo* p : props) {
    if (p->Kind != tkClass || !p->IsStored(o)) continue;
    TObject* v = GetObjectProp(o, p);
    if (!v) continue;
    if (auto* c = DynamicAs<TComponent>(v)) {
      if (p->SetObj && !names.ReferenceName(c).empty()) SetObjectProp(o, p, nullptr);
    } else if (auto* coll = DynamicAs<TCollection>(v)) {
      coll->Clear();
    } else if (auto* sub = DynamicAs<TPersistent>(v)) {
      if (auto* list = DynamicAs<TStrings>(sub)) list->Clear();
      resetStored(names, sub, depth + 1);
    }
  }
}

}  // namespace

void ResetStoredProperties(TComponent* Root, TPersistent* Instance) {
  if (!Instance) return;
  TMemoryStream none;
  TWriter names(none);
  names.SetRoot(Root);
  resetStored(names, Instance, 0);
}

void TWriter::WriteCollection(TCollection* c) {
  WriteValue(vaCollection);
  String saved = propPath_;
  propPath_.clear();
  TValueRollback<const TConstructedValues*> keep(constructed_, nullptr);
  for (int i = 0; i < c->Count(); ++i) {
    WriteListBegin();
    WriteProperties(c->Items(i));
    WriteListEnd();
  }
  propPath_ = saved;
  WriteListEnd();
}

void TWriter::WriteData(TComponent* c) {
  if (c->ClassName().size() >= 0xF0) throw EWriteError(Format("Class name too long: %s", {c->ClassName()}));
  WriteStr(c->ClassName());
  WriteStr(c->Name());
  String saved = propPath_;
  propPath_.clear();
  {
    TValueRollback<const TConstructedValues*> keep(constructed_, constructedValues(c->ClassType()));
    WriteProperties(c);
  }
  propPath_ = saved;
  WriteListEnd();
  std::vector<TComponent*> children;
  c->GetChildren([&](TComponent* child) { children.push_back(child); }, root_);
  for (TComponent* child : children) WriteComponent(child);
  WriteListEnd();
}

void TWriter::WriteComponent(TComponent* c) {
  static thread_local int depth = 0;
  if (depth > kMaxDepth) throw EWriteError("Components nested too deeply");
  ++depth;
  c->SetState(csWriting, true);
  try {
    c->WriteState(this);
  } catch (...) {
    c->SetState(csWriting, false);
    --depth;
    throw;
  }
  c->SetState(csWriting, false);
  --depth;
}

void TWriter::WriteRootComponent(TComponent* root) {
  SetRoot(root);
  WriteSignature();
  WriteComponent(root);
}

// ---------------------------------------------------------------- binary to text

namespace {

class BinaryToText {
public:
  BinaryToText(TStream& in, String& out, int64_t maxObjects) : r_(in), out_(out), max_(maxObjects) {}

  void Convert() {
    r_.ReadSignature();
    convertObject(0);
  }

private:
  void nl() { out_ += "\r\n"; }
  void indent(int n) { out_.append(size_t(n), ' '); }
  void step() {
    if (currentWatch && out_.size() >= nextStep_) {
      nextStep_ = out_.size() + size_t(kStepBytes);
      TStreamWatch::Step();
    }
  }

  void convertObject(int ind) {
    if (++depth_ > kMaxDepth) r_.FormatError("Objects nested too deeply");
    if (max_ >= 0 && objects_++ > max_) tooManyObjects(max_);
    step();
    int flags, childPos;
    r_.ReadPrefix(flags, childPos);
    String cls = r_.ReadStr();
    String name = r_.ReadStr();
    indent(ind);
    out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
    if (!name.empty()) out_ += name + ": ";
    out_ += cls;
    if (flags & ffChildPos) out_ += " [" + IntToStr(childPos) + "]";
    nl();
    while (!r_.EndOfList()) convertProperty(ind + 2);
    r_.ReadListEnd();
    while (!r_.EndOfList()) convertObject(ind + 2);
    r_.ReadListEnd();
    indent(ind);
    out_ += "end";
    nl();
    --depth_;
  }

  void convertProperty(int ind) {
    String name = r_.ReadStr();
    indent(ind);
    out_ += name + " = ";
    convertValue(ind);
    nl();
    step();
  }

  void writeQuoted(const String& s, int ind) {
    if (s.empty()) {
      out_ += "''";
      return;
    }
    // Segments of at most 64 characters, joined with "+" at the line end.
    size_t i = 0, count = 0;
    bool quoted = false;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (count == 64) {
        if (quoted) out_ += '\'';
        quoted = false;
        out_ += " +";
        nl();
        indent(ind + 2);
        count = 0;
        step();
      }
      if (c < 32 || c == 127) {
        if (quoted) out_ += '\'';
        quoted = false;
        out_ += "#" + IntToStr(c);
        ++i;
      } else {
        if (!quoted) out_ += '\'';
        quoted = true;
        size_t start = i++;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        if (c == '\'') out_ += "''";
        else out_.append(s, start, i - start);
      }
      ++count;
    }
    if (quoted) out_ += '\'';
  }

  void convertValue(int ind) {
    TValueType t = r_.NextValue();
    switch (t) {
      case vaList: {
        r_.ReadValue();
        if (++depth_ > kMaxDepth) r_.FormatError("Lists nested too deeply");
        out_ += "(";
        while (!r_.EndOfList()) {
          nl();
          indent(ind + 2);
          convertValue(ind + 2);
        }
        r_.ReadListEnd();
        out_ += ")";
        --depth_;
        break;
      }
      case vaInt8: case vaInt16: case vaInt32: case vaInt64: out_ += IntToStr(r_.ReadInt64()); break;
      case vaExtended: case vaDouble: out_ += floatText(r_.ReadFloat()); break;
      case vaSingle: out_ += singleText(r_.ReadFloat()) + "s"; break;
      case vaCurrency: {
        Currency c = r_.ReadCurrency();
        int64_t v = c.Value;
        String s = v < 0 ? "-" : "";
        uint64_t a = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        s += std::to_string(a / 10000);
        String frac = std::to_string(a % 10000);
        frac = String(4 - frac.size(), '0') + frac;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        s += "." + (frac.empty() ? String("0") : frac);
        out_ += s + "c";
        break;
      }
      case vaDate: out_ += floatText(r_.ReadFloat()) + "d"; break;
      case vaString: case vaLString: case vaWString: case vaUTF8String: writeQuoted(r_.ReadString(), ind); break;
      case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull: out_ += r_.ReadIdent(); break;
      case vaBinary: {
        String b = r_.ReadBinary();
        static const char* hex = "0123456789ABCDEF";
        out_ += "{";
        for (size_t i = 0; i < b.size(); ++i) {
          if (i % 32 == 0) {
            nl();
            indent(ind + 2);
            step();
          }
          unsigned char c = static_cast<unsigned char>(b[i]);
          out_ += hex[c >> 4];
          out_ += hex[c & 15];
        }
        out_ += "}";
        break;
      }
      case vaSet: {
        r_.ReadValue();
        out_ += "[";
        bool first = true;
        for (;;) {
          String n = r_.ReadStr();
          if (n.empty()) break;
          if (!first) out_ += ", ";
          first = false;
          out_ += n;
        }
        out_ += "]";
        break;
      }
      case vaCollection: {
        r_.ReadValue();
        if (++depth_ > kMaxDepth) r_.FormatError("Collections nested too deeply");
        out_ += "<";
        while (!r_.EndOfList()) {
          nl();
          indent(ind + 2);
          out_ += "item";
          if (isIntTag(r_.NextValue())) out_ += " [" + IntToStr(r_.ReadInteger()) + "]";
          nl();
          r_.ReadListBegin();
          while (!r_.EndOfList()) convertProperty(ind + 4);
          r_.ReadListEnd();
          indent(ind + 2);
          out_ += "end";
        }
        r_.ReadListEnd();
        out_ += ">";
        --depth_;
        break;
      }
    }
  }

  TReader r_;
  String& out_;
  int64_t max_;
  int64_t objects_ = 0;  // the root's included: more than max_ + 1 is one too many
  size_t nextStep_ = 0;
  int depth_ = 0;
};

// ---------------------------------------------------------------- text to binary

class TextToBinary {
public:
  explicit TextToBinary(std::string_view text, int64_t maxObjects = -1) : s_(text), max_(maxObjects) {}

  // Converts the first object of the text; returns the number of bytes consumed.
  size_t Convert(String& out) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    next();
    out.append(kSignature, 4);
    convertObject(out);
    // The blanks and line ends after the tree belong to it.
    size_t end = pos_;
    while (end < s_.size() && static_cast<unsigned char>(s_[end]) <= ' ') ++end;
    return end;
  }
  const String& RootClass() const { return rootClass_; }
  // The objects of the trees converted so far.
  int64_t Objects() const { return objects_; }

private:
  enum Tok { tEOF, tSymbol, tString, tInteger, tFloat, tChar };

  [[noreturn]] void error(const String& what) {
    throw EParserError(Format("%s on line %d", {what, line_}));
  }
  String found() const {
    switch (tok_) {
      case tEOF: return "end of text";
      case tString: return "a string";
      case tInteger: case tFloat: return "a number";
      case tSymbol: return "'" + text_ + "'";
      default: return "'" + String(1, ch_) + "'";
    }
  }
  [[noreturn]] void expected(const String& what) { error(what + " expected but " + found() + " found"); }

  static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  void step() {
    if (currentWatch && pos_ >= nextStep_) {
      nextStep_ = pos_ + size_t(kStepBytes);
      TStreamWatch::Step();
    }
  }

  void next() {
    step();
    while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= ' ') {
      if (s_[pos_] == '\n') ++line_;
      ++pos_;
    }
    tokStart_ = pos_;
    text_.clear();
    if (pos_ >= s_.size()) {
      tok_ = tEOF;
      return;
    }
    char c = s_[pos_];
    if (identStart(c)) {
      while (pos_ < s_.size() && (identChar(s_[pos_]) || (s_[pos_] == '.' && pos_ + 1 < s_.size() && identStart(s_[pos_ + 1]))))
        text_ += s_[pos_++];
      tok_ = tSymbol;
    } else if (c == '\'' || c == '#') {
      readString();
    } else if (c == '$' || std::isdigit(static_cast<unsigned char>(c)) ||
               ((c == '-' || c == '+') && pos_ + 1 < s_.size() &&
                (std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])) || s_[pos_ + 1] == '$'))) {
      readNumber();
    } else {
      tok_ = tChar;
      ch_ = c;
      ++pos_;
    }
  }

  void readString() {
    String result;
    while (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '#')) {
      if (s_[pos_] == '\'') {
        ++pos_;
        String run;
        for (;;) {
          // Up to the next quote or line end in one piece.
          size_t stop = pos_;
          while (stop < s_.size() && s_[stop] != '\'' && s_[stop] != '\r' && s_[stop] != '\n') ++stop;
          run.append(s_, pos_, stop - pos_);
          pos_ = stop;
          step();
          if (pos_ >= s_.size() || s_[pos_] != '\'') error("Unterminated string");
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
            run += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        result += Utf8Valid(run) ? run : latin1ToUtf8(run);
      } else {
        ++pos_;
        uint32_t v = 0;
        bool hex = pos_ < s_.size() && s_[pos_] == '$';
        if (hex) ++pos_;
        size_t start = pos_;
        while (pos_ < s_.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s_[pos_]))
                                        : std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
          unsigned char d = static_cast<unsigned char>(s_[pos_]);
          int dv = std::isdigit(d) ? d - '0' : (std::tolower(d) - 'a' + 10);
          v = v * (hex ? 16 : 10) + uint32_t(dv);
          if (v > 0x10FFFF) error("Character code out of range");
          ++pos_;
        }
        if (pos_ == start) error("Character code expected");
        result += Utf8Encode(char32_t(v));
      }
    }
    tok_ = tString;
    text_ = result;
  }

  void readNumber() {
    size_t start = pos_;
    if (s_[pos_] == '-' || s_[pos_] == '+') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '$') {
      ++pos_;
      size_t h = pos_;
      while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (pos_ == h) error("Hexadecimal digits expected");
      String digits(s_.substr(h, pos_ - h));
      if (digits.size() > 16) error("Number too large");
      uint64_t u = std::stoull(digits, nullptr, 16);
      // "$FFFFFFFF" is -1 as a 32-bit value, as stored colours are.
      if (digits.size() <= 8 && u > 0x7FFFFFFF) u = uint64_t(int64_t(int32_t(uint32_t(u))));
      if (s_[start] == '-') u = uint64_t(0) - u;
      int64_t v = int64_t(u);
      tok_ = tInteger;
      int_ = v;
      return;
    }
    bool isFloat = false;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '.' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
        isFloat = true;
        ++pos_;
      } else if ((c == 'e' || c == 'E') && pos_ + 1 < s_.size() &&
                 (std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])) ||
                  ((s_[pos_ + 1] == '-' || s_[pos_ + 1] == '+') && pos_ + 2 < s_.size() &&
                   std::isdigit(static_cast<unsigned char>(s_[pos_ + 2]))))) {
        isFloat = true;
        pos_ += 2;
      } else {
        break;
      }
    }
    std::string_view num = s_.substr(start, pos_ - start);
    String t(num);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    floatType_ = 0;
    if (pos_ < s_.size() && (s_[pos_] == 's' || s_[pos_] == 'S' || s_[pos_] == 'c' || s_[pos_] == 'C' ||
                             s_[pos_] == 'd' || s_[pos_] == 'D') &&
        !(pos_ + 1 < s_.size() && identChar(s_[pos_ + 1]))) {
      floatType_ = char(std::tolower(static_cast<unsigned char>(s_[pos_])));
      ++pos_;
      isFloat = true;
    }
    if (isFloat) {
      double d = 0;
      auto r = std::from_chars(t.data(), t.data() + t.size(), d);
      if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d) ||
          (floatType_ == 's' && std::fabs(d) > 3.4028234663852886e38))
        error("Invalid floating point number '" + t + "'");
      tok_ = tFloat;
      float_ = d;
    } else {
      int64_t v = 0;
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (r.ec != std::errc() || r.ptr != t.data() + t.size()) error("Invalid integer '" + t + "'");
      tok_ = tInteger;
      int_ = v;
    }
  }

  bool isChar(char c) const { return tok_ == tChar && ch_ == c; }
  bool isSymbol(const char* s) const { return tok_ == tSymbol && SameText(text_, s); }
  void expectChar(char c) {
    if (!isChar(c)) expected("'" + String(1, c) + "'");
    next();
  }
  String expectSymbol() {
    if (tok_ != tSymbol) expected("An identifier");
    String s = text_;
    next();
    return s;
  }
  void enter() {
    if (++depth_ > kMaxDepth) error("Objects nested too deeply");
  }

  void convertObject(String& out) {
    enter();
    if (max_ >= 0 && objects_ > max_) tooManyObjects(max_);
    ++objects_;
    int flags = 0;
    if (isSymbol("inherited")) flags |= ffInherited;
    else if (isSymbol("inline")) flags |= ffInline;
    else if (!isSymbol("object")) expected("'object'");
    next();
    String name, cls;
    if (isChar(':')) {
      next();
      cls = expectSymbol();
    } else {
      String a = expectSymbol();
      if (isChar(':')) {
        next();
        name = a;
        cls = expectSymbol();
      } else {
        cls = a;
      }
    }
    if (!IsValidIdent(cls)) error("Invalid class name '" + cls + "'");
    // A length byte of $F0 or more would read as an object's prefix.
    if (cls.size() >= 0xF0) error("Class name too long");
    if (!name.empty() && !IsValidIdent(name)) error("Invalid component name '" + name + "'");
    if (rootClass_.empty()) rootClass_ = cls;
    int64_t childPos = 0;
    if (isChar('[')) {
      next();
      if (tok_ != tInteger) expected("A number");
      childPos = int_;
      next();
      expectChar(']');
      flags |= ffChildPos;
    }
    if (flags) {
      putU8(out, uint8_t(0xF0 | flags));
      if (flags & ffChildPos) putInteger(out, childPos);
    }
    putShortStr(out, cls);
    putShortStr(out, name);
    // Properties come before children in the binary form. Children are written in place, so
    // nesting copies nothing; a stray property after a child is still taken in its place, moved
    // in front of the children once the object ends.
    size_t propsEnd = String::npos;
    String stray;
    for (;;) {
      if (isSymbol("end")) break;
      if (isSymbol("object") || isSymbol("inherited") || isSymbol("inline")) {
        if (propsEnd == String::npos) {
          propsEnd = out.size();
          putU8(out, 0);
        }
        convertObject(out);
        continue;
      }
      if (tok_ == tEOF) expected("'end'");
      convertProperty(propsEnd == String::npos ? out : stray);
    }
    if (propsEnd == String::npos) putU8(out, 0);
    else if (!stray.empty()) out.insert(propsEnd, stray);
    putU8(out, 0);
    // The text after the root's "end" may be the next tree: it is not read here.
    if (--depth_ > 0) next();
  }

  void convertProperty(String& out) {
    String name = expectSymbol();
    putShortStr(out, name);
    expectChar('=');
    convertValue(out);
  }

  void convertValue(String& out) {
    switch (tok_) {
      case tString: {
        // The pieces joined by "+" go straight into out behind room for the tag and length,
        // so a long text is copied once.
        const size_t head = out.size();
        out.append(5, '\0');
        bool ascii = isAscii(text_);
        out += text_;
        next();
        while (isChar('+')) {
          next();
          if (tok_ != tString) expected("A string");
          ascii = ascii && isAscii(text_);
          // A text of megabytes takes room at once for what the rest of the input can still
          // give: grown by doubling it would be copied again and again and held twice meanwhile.
          if (out.size() - head > kLongText && out.capacity() - out.size() < text_.size())
            out.reserve(out.size() + text_.size() + (s_.size() - pos_));
          out += text_;
          next();
        }
        const size_t n = out.size() - head - 5;
        if (ascii && n <= 255) {
          out[head] = char(vaString);
          out[head + 1] = char(uint8_t(n));
          out.erase(head + 2, 3);
        } else {
          out[head] = char(ascii ? vaLString : vaUTF8String);
          for (int i = 0; i < 4; ++i) out[head + 1 + size_t(i)] = char(uint8_t(uint64_t(n) >> (8 * i)));
        }
        return;
      }
      case tInteger: putInteger(out, int_); next(); return;
      case tFloat:
        if (floatType_ == 's') putSingle(out, float_);
        else if (floatType_ == 'c') {
          putU8(out, vaCurrency);
          if (std::fabs(float_) > 9.2e14) error("Currency value out of range");
          putLE(out, uint64_t(int64_t(std::llround(float_ * 10000.0))), 8);
        } else if (floatType_ == 'd') {
          putU8(out, vaDate);
          putDouble(out, float_);
        } else {
          putExtended(out, float_);
        }
        next();
        return;
      case tSymbol: putIdent(out, text_); next(); return;
      case tChar: break;
      case tEOF: expected("A value");
    }
    if (isChar('[')) {
      next();
      putU8(out, vaSet);
      if (!isChar(']')) {
        for (;;) {
          putShortStr(out, expectSymbol());
          if (isChar(']')) break;
          expectChar(',');
        }
      }
      next();
      putU8(out, 0);
    } else if (isChar('(')) {
      enter();
      next();
      putU8(out, vaList);
      while (!isChar(')')) {
        if (tok_ == tEOF) expected("')'");
        convertValue(out);
      }
      next();
      putU8(out, vaNull);
      --depth_;
    } else if (isChar('{')) {
      String bytes;
      int nibble = -1;
      for (;;) {
        if (pos_ >= s_.size()) error("Unterminated binary data");
        char c = s_[pos_++];
        if (c == '}') break;
        if (c == '\n') {
          ++line_;
          step();
        }
        if (static_cast<unsigned char>(c) <= ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) error("Invalid binary data");
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (nibble < 0) nibble = v;
        else {
          bytes += char((nibble << 4) | v);
          nibble = -1;
        }
      }
      if (nibble >= 0) error("Invalid binary data: odd number of digits");
      putU8(out, vaBinary);
      putLE(out, bytes.size(), 4);
      out += bytes;
      next();
    } else if (isChar('<')) {
      enter();
      next();
      putU8(out, vaCollection);
      while (!isChar('>')) {
        if (!isSymbol("item")) expected("'item'");
        next();
        if (isChar('[')) {
          next();
          if (tok_ != tInteger) expected("A number");
          putInteger(out, int_);
          next();
          expectChar(']');
        }
        putU8(out, vaList);
        while (!isSymbol("end")) {
          if (tok_ == tEOF) expected("'end'");
          convertProperty(out);
        }
        next();
        putU8(out, vaNull);
      }
      next();
      putU8(out, vaNull);
      --depth_;
    } else {
      expected("A value");
    }
  }

  std::string_view s_;
  size_t pos_ = 0, tokStart_ = 0;
  int line_ = 1;
  Tok tok_ = tEOF;
  String text_;
  char ch_ = 0;
  int64_t int_ = 0;
  double float_ = 0;
  char floatType_ = 0;
  int depth_ = 0;
  int64_t max_;
  int64_t objects_ = 0;  // the root's included: more than max_ + 1 is one too many
  size_t nextStep_ = 0;
  String rootClass_;
};

// Converts one text tree from the stream's position; returns the root class name.
String textToBinary(TStream& input, String& out, int64_t maxObjects = -1) {
  int64_t start = input.Position();
  // A memory stream is read in place: a copy of the rest for every tree would make reading
  // many trees one after the other (a paste) quadratic.
  String copy;
  std::string_view text;
  if (auto* m = dynamic_cast<TMemoryStream*>(&input)) {
    const String& all = m->Bytes();
    size_t from = size_t(std::clamp<int64_t>(start, 0, int64_t(all.size())));
    text = std::string_view(all).substr(from);
  } else {
    copy = input.ReadAll();
    text = copy;
  }
  TextToBinary conv(text, maxObjects);
  size_t used = conv.Convert(out);
  input.SetPosition(start + int64_t(used));
  return conv.RootClass();
}

// Walks the object at the reader's position, counting it and those below it into n (the root's
// included: more than max + 1 is one too many).
void countObject(TReader& r, int64_t& n, int64_t max, int depth) {
  if (depth > kMaxDepth) r.FormatError("Objects nested too deeply");
  if (max >= 0 && n > max) tooManyObjects(max);
  ++n;
  int flags, childPos;
  r.ReadPrefix(flags, childPos);
  r.ReadStr();
  r.ReadStr();
  while (!r.EndOfList()) {
    if (r.ReadStr().empty()) r.FormatError("Property name expected");
    r.SkipValue();
  }
  r.ReadListEnd();
  while (!r.EndOfList()) countObject(r, n, max, depth + 1);
  r.ReadListEnd();
}

}  // namespace

TTextObjectCount CountTextObjects(std::string_view text, int64_t max) {
  TTextObjectCount n;
  size_t at = 0;
  String scratch;
  for (;;) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    if (at >= text.size()) break;
    // Below this root at most as many as keep all within max.
    TextToBinary conv(text.substr(at), max < 0 ? -1 : std::max<int64_t>(0, max - n.all - 1));
    scratch.clear();
    try {
      at += conv.Convert(scratch);
    } catch (const EParserError&) {
      break;
    } catch (const EComponentLimit&) {
      n.all = max + 1;
      ++n.roots;
      break;
    }
    n.all += conv.Objects();
    ++n.roots;
    if (max >= 0 && n.all > max) break;
  }
  return n;
}

int64_t CountBinaryObjects(TStream& input, int64_t maxObjects) {
  const int64_t start = input.Position();
  auto back = ScopeExit([&] { input.SetPosition(start); });
  TReader r(input);
  r.ReadSignature();
  int64_t n = 0;
  countObject(r, n, maxObjects, 0);
  return n - 1;
}

TStreamWatch::TStreamWatch(std::function<void()> step) : step_(std::move(step)), outer_(currentWatch) {
  currentWatch = this;
}

TStreamWatch::~TStreamWatch() { currentWatch = outer_; }

void TStreamWatch::Step() {
  // A read started by a message the step handles belongs to the same wait.
  if (!currentWatch || inWatchStep || !currentWatch->step_) return;
  inWatchStep = true;
  auto done = ScopeExit([] { inWatchStep = false; });
  currentWatch->step_();
}

void ObjectTextToBinary(TStream& input, TStream& output, int64_t maxObjects) {
  String out;
  textToBinary(input, out, maxObjects);
  output.WriteBuffer(out.data(), int64_t(out.size()));
}

void ObjectBinaryToText(TStream& input, TStream& output, int64_t maxObjects) {
  String out;
  BinaryToText conv(input, out, maxObjects);
  conv.Convert();
  output.WriteBuffer(out.data(), int64_t(out.size()));
}

void WriteResHeader(TStream& s, const String& name, uint32_t dataSize) {
  String b;
  putU8(b, 0xFF);
  putLE(b, 10, 2);
  String n = UpperCase(name).substr(0, 63);
  n.erase(std::remove(n.begin(), n.end(), '\0'), n.end());
  b += n;
  putU8(b, 0);
  putLE(b, 0x1030, 2);
  putLE(b, dataSize, 4);
  s.WriteBuffer(b.data(), int64_t(b.size()));
}

uint32_t ReadResHeader(TStream& s) {
  int64_t start = s.Position();
  auto fail = [&](const String& what) -> uint32_t {
    throw EReadError(Format("Invalid stream format: %s at position %d", {what, start}));
  };
  uint8_t b[3];
  if (s.Read(b, 3) != 3) return fail("a resource header expected");
  if (b[0] != 0xFF || b[1] != 0x0A || b[2] != 0x00) return fail("a resource header expected");
  for (int i = 0;; ++i) {
    uint8_t c;
    if (s.Read(&c, 1) != 1) return fail("the resource name is not terminated");
    if (c == 0) break;
    if (i > 255) return fail("the resource name is too long");
  }
  uint8_t f[6];
  if (s.Read(f, 6) != 6) return fail("the resource header is truncated");
  uint32_t size = uint32_t(f[2]) | uint32_t(f[3]) << 8 | uint32_t(f[4]) << 16 | uint32_t(f[5]) << 24;
  int64_t left = s.Size() - s.Position();
  if (int64_t(size) > left)
    return fail(Format("the record holds %d bytes but only %d follow", {int64_t(size), left}));
  return size;
}

void ObjectResourceToText(TStream& input, TStream& output, int64_t maxObjects) {
  uint32_t size = ReadResHeader(input);
  int64_t end = input.Position() + size;
  String data(size, '\0');
  input.ReadBuffer(data.data(), size);
  TMemoryStream m(data);
  ObjectBinaryToText(m, output, maxObjects);
  input.SetPosition(end);
}

void ObjectTextToResource(TStream& input, TStream& output, int64_t maxObjects) {
  // Converted behind room for the header, which then moves up against the data: an empty
  // memory stream takes the whole record without another copy of it.
  constexpr size_t room = 80;
  String out(room, '\0');
  String cls = textToBinary(input, out, maxObjects);
  TMemoryStream header;
  WriteResHeader(header, cls, uint32_t(out.size() - room));
  const String& h = header.Bytes();
  std::copy(h.begin(), h.end(), out.begin() + std::ptrdiff_t(room - h.size()));
  out.erase(0, room - h.size());
  auto* m = dynamic_cast<TMemoryStream*>(&output);
  if (m && m->Size() == 0) {
    m->Bytes() = std::move(out);
    m->SetPosition(m->Size());
  } else {
    output.WriteBuffer(out.data(), int64_t(out.size()));
  }
}

// ---------------------------------------------------------------- component helpers

void WriteComponent(TStream& s, TComponent* c) {
  TWriter w(s);
  w.WriteRootComponent(c);
}

void WriteComponentRes(TStream& s, const String& resName, TComponent* c) {
  TMemoryStream m;
  WriteComponent(m, c);
  WriteResHeader(s, resName, uint32_t(m.Bytes().size()));
  s.WriteBuffer(m.Memory(), int64_t(m.Bytes().size()));
}

TComponent* ReadComponent(TStream& s, TComponent* root) {
  TReader r(s);
  return r.ReadRootComponent(root);
}

TComponent* ReadComponentRes(TStream& s, TComponent* root) {
  uint32_t size = ReadResHeader(s);
  int64_t end = s.Position() + size;
  String data(size, '\0');
  s.ReadBuffer(data.data(), size);
  TMemoryStream m(data);
  TComponent* result = ReadComponent(m, root);
  s.SetPosition(end);
  return result;
}

TComponent* ReadComponentAny(TStream& s, TComponent* root, const std::function<void(TReader&)>& setup) {
  uint8_t first = 0;
  int64_t start = s.Position();
  if (s.Read(&first, 1) != 1) throw EReadError(Format("Unexpected end of stream at position %d", {start}));
  s.SetPosition(start);
  TMemoryStream m;
  if (first == 0xFF) {
    uint32_t size = ReadResHeader(s);
    m.Bytes().resize(size);
    s.ReadBuffer(m.Memory(), size);
  } else {
    textToBinary(s, m.Bytes());
  }
  TReader r(m);
  if (setup) setup(r);
  return r.ReadRootComponent(root);
}

String ComponentToText(TComponent* c) {
  TMemoryStream bin, text;
  WriteComponent(bin, c);
  bin.SetPosition(0);
  ObjectBinaryToText(bin, text);
  return text.Bytes();
}

TComponent* TextToComponent(std::string_view text, TComponent* root) {
  TMemoryStream m(text);
  return ReadComponentAny(m, root);
}

const std::vector<String>& LastReadSkippedProperties() { return lastSkipped(); }
const std::vector<String>& SkippedPropertiesLog() { return skippedLog(); }
void ClearSkippedPropertiesLog() { skippedLog().clear(); }

// ---------------------------------------------------------------- global loading and fix-ups

void BeginGlobalLoading() { ++globalLoading().level; }

void NotifyGlobalLoading() {
  auto& g = globalLoading();
  std::vector<TComponent*> list;
  list.swap(g.loaded);
  finishLoading(list);
}

void EndGlobalLoading() {
  auto& g = globalLoading();
  if (g.level > 0 && --g.level == 0 && !g.loaded.empty()) NotifyGlobalLoading();
}

TGlobalLoadingScope::~TGlobalLoadingScope() noexcept(false) {
  if (!active_) return;
  if (std::uncaught_exceptions() == uncaught_) {
    EndGlobalLoading();
    return;
  }
  try {
    EndGlobalLoading();
  } catch (...) {
  }
}

void TGlobalLoadingScope::Finish() {
  if (!active_) return;
  active_ = false;
  auto end = ScopeExit([] { EndGlobalLoading(); });
  NotifyGlobalLoading();
}

void GlobalFixupReferences() {
  auto& v = pending();
  for (size_t i = 0; i < v.size();) {
    PendingFixup f = v[i];
    TComponent* target = resolveReference(f.root, f.reference);
    if (target) {
      v.erase(v.begin() + long(i));
      applyReference(f.instance, f.prop, target);
      i = 0;  // a setter may have changed the list
      continue;
    }
    ++i;
  }
}

static String rootPart(const String& ref) {
  size_t dot = ref.find('.');
  return dot == String::npos ? String() : ref.substr(0, dot);
}

void GetFixupReferenceNames(TComponent* root, TStrings* names) {
  for (const PendingFixup& f : pending()) {
    if (root && f.root != root) continue;
    String r = rootPart(f.reference);
    if (!r.empty() && names->IndexOf(r) < 0) names->Add(r);
  }
}

void RedirectFixupReferences(TComponent* root, const String& oldRootName, const String& newRootName) {
  for (PendingFixup& f : pending()) {
    if (root && f.root != root) continue;
    String r = rootPart(f.reference);
    if (!r.empty() && SameText(r, oldRootName)) f.reference = newRootName + f.reference.substr(r.size());
  }
}

void RemoveFixupReferences(TComponent* root, const String& rootName) {
  auto& v = pending();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const PendingFixup& f) {
                           return (!root || f.root == root) &&
                                  (rootName.empty() || SameText(rootPart(f.reference), rootName));
                         }),
          v.end());
}

int PendingFixupCount() { return int(pending().size()); }

String TakePendingReference(TPersistent* Instance, const String& Prop) {
  auto& v = pending();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->instance == Instance && it->prop && SameText(it->prop->Name, Prop)) {
      String ref = it->reference;
      v.erase(it);
      return ref;
    }
  return String();
}

// ---------------------------------------------------------------- layouts

namespace {

bool loadLayout(TComponent* root, TClass cls) {
  String res = "layouts/" + cls->ClassName + ".dfm";
  if (!ResourceExists(res)) return false;
  TMemoryStream m(LoadResourceBytes(res));
  ReadComponentAny(m, root);
  return true;
}

void rootAdded(TComponent*) {
  if (!pending().empty()) GlobalFixupReferences();
}

const int installed = [] {
  AddLayoutLoader(&loadLayout).Release();
  AddGlobalRootAddedHook(&rootAdded).Release();
  AddComponentFixupHook(&forgetComponent).Release();
  AddCollectionItemFreeHook(&forgetItem).Release();
  return 0;
}();

}  // namespace
