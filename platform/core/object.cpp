#include "platform/core/object.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/classes.h"
#include "platform/core/freehold.h"
#include "platform/core/threads.h"

// ---------------------------------------------------------------- TEnumInfo

String TEnumInfo::Name(int64_t v) const {
  int64_t i = v - MinValue;
  if (i < 0 || i >= int64_t(Names.size())) return String();
  return Names[size_t(i)];
}

int TEnumInfo::Value(std::string_view name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return int(i) + MinValue;
  return -1;
}

const TEnumInfo& BooleanEnum() {
  static const TEnumInfo e{"Boolean", {"False", "True"}, 0};
  return e;
}

bool TPropInfo::Writable() const {
  switch (Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64: return bool(SetOrd);
    case tkFloat: return bool(SetFloat);
    case tkString: return bool(SetStr);
    case tkClass: return bool(SetObj);
    case tkMethod: return bool(SetMethod);
    default: return false;
  }
}

// ---------------------------------------------------------------- TClassInfo

bool TClassInfo::InheritsFrom(TClass c) const {
  for (TClass k = this; k; k = k->Parent)
    if (k == c) return true;
  return false;
}

const std::vector<const TPropInfo*>& TClassInfo::PropList() const {
  if (propListBuilt_) return propListCache_;
  std::vector<const TPropInfo*> list;
  if (Parent) list = Parent->PropList();
  for (const TPropInfo& p : Props) {
    bool replaced = false;
    for (auto& q : list)
      if (SameText(q->Name, p.Name)) {
        q = &p;
        replaced = true;
        break;
      }
    if (!replaced) list.push_back(&p);
  }
  propListCache_ = std::move(list);
  for (const TPropInfo* p : propListCache_) propIndex_.emplace(p->Name, p);
  propListBuilt_ = true;
  return propListCache_;
}

namespace {
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

size_t TClassInfo::NameHash::operator()(std::string_view s) const {
  size_t h = 14695981039346656037ull;
  for (char c : s) h = (h ^ uint8_t(upperAscii(c))) * 1099511628211ull;
  return h;
}

bool TClassInfo::NameEq::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
  PropList();
  auto it = propIndex_.find(name);
  return it == propIndex_.end() ? nullptr : it->second;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  for (TClass k = this; k; k = k->Parent)
    for (const TMethodInfo& m : k->Methods)
      if (SameText(m.Name, name)) return &m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
  for (TClass k = this; k; k = k->Parent)
    for (const TFieldInfo& f : k->Fields)
      if (SameText(f.Name, name)) return &f;
  return nullptr;
}

void qm_detail::FinishClassInfo(TClassInfo& ci) {
  ci.IsComponent = ci.Parent && (ci.Parent->IsComponent || ci.Parent->ClassName == "TComponent");
  if (ci.ClassName == "TComponent") ci.IsComponent = true;
  if (ci.ChecksConstructed == TClassInfo::ccInherit)
    ci.ChecksConstructed = ci.Parent && ci.Parent->ChecksConstructed == TClassInfo::ccYes ? TClassInfo::ccYes : TClassInfo::ccNo;
}

TClass TObject::StaticClass() {
  static const TClassInfo info = [] {
    TClassInfo ci;
    ci.ClassName = "TObject";
    return ci;
  }();
  return &info;
}

TObject* CreateInstance(TClass cls, TObject* arg) {
  if (!cls || !cls->Create) throw EInvalidOperation(Format("Cannot create an instance of %s", {cls ? cls->ClassName : String("nil")}));
  TObject* o = cls->Create(arg);
  if (!o) throw EInvalidOperation(Format("Cannot create an instance of %s", {cls->ClassName}));
  try {
    o->AfterConstruction();
  } catch (...) {
    // Half created: it is torn down as any other object, not leaked.
    delete o;
    throw;
  }
  return o;
}

namespace {
// The objects whose teardown runs on this thread, innermost first: a chain of nodes on the
// stack, so it works during static destruction too.
struct TDying {
  const TObject* object;
  TDying* outer;
};
thread_local TDying* dyingTop = nullptr;
}  // namespace

void* TObject::operator new(size_t size) { return ::operator new(size); }
void TObject::operator delete(void* p) noexcept { ::operator delete(p); }

bool TObject::BeingDestroyed(const TObject* o) {
  for (TDying* d = dyingTop; d; d = d->outer)
    if (d->object == o) return true;
  return false;
}

namespace {
thread_local TFreeHold* holdTop = nullptr;
// Objects whose delete was put off and not yet done (main thread only).
std::vector<TObject*>& putOffFrees() {
  static std::vector<TObject*> v;
  return v;
}
bool freeIsPutOff(const TObject* o) {
  auto& v = putOffFrees();
  return std::find(v.begin(), v.end(), o) != v.end();
}
}  // namespace

TFreeHold::TFreeHold(TObject* obj, std::function<void()> onFree) : obj_(obj), onFree_(std::move(onFree)) {
  if (!obj_ || !IsMainThread()) return;
  active_ = true;
  outer_ = holdTop;
  holdTop = this;
}

TFreeHold::~TFreeHold() {
  if (!active_) return;
  holdTop = outer_;
  if (!freeIsPutOff(obj_) || Held(obj_)) return;
  TThread::ForceQueue([o = obj_] {
    if (Held(o)) return;  // held again meanwhile: its last hold queues it anew
    auto& v = putOffFrees();
    v.erase(std::find(v.begin(), v.end(), o));
    delete o;
  });
}

bool TFreeHold::Held(const TObject* o) {
  for (TFreeHold* h = holdTop; h; h = h->outer_)
    if (h->obj_ == o) return true;
  return false;
}

bool TFreeHold::PutOff(TObject* o) {
  if (!holdTop || !IsMainThread()) return false;
  if (freeIsPutOff(o)) return true;
  if (!Held(o)) return false;
  putOffFrees().push_back(o);
  for (TFreeHold* h = holdTop; h; h = h->outer_)
    if (h->obj_ == o && h->onFree_) {
      try {
        h->onFree_();
      } catch (...) {
      }
    }
  return true;
}

void TObject::operator delete(TObject* p, std::destroying_delete_t) {
  if (!p || BeingDestroyed(p) || TFreeHold::PutOff(p)) return;
  TDying node{p, dyingTop};
  dyingTop = &node;
  try {
    p->BeforeDestruction();
  } catch (...) {
    // Teardown handlers run guarded where they can fail; the object goes regardless.
  }
  void* block = dynamic_cast<void*>(p);  // the start of the whole object, as allocated
  p->~TObject();
  dyingTop = node.outer;
  ::operator delete(block);
}

// ---------------------------------------------------------------- property access

const TPropInfo* GetPropInfo(TClass c, std::string_view name) { return c ? c->FindProp(name) : nullptr; }
const TPropInfo* GetPropInfo(const TObject* o, std::string_view name) {
  return o ? o->ClassType()->FindProp(name) : nullptr;
}
bool IsPublishedProp(const TObject* o, std::string_view name) { return GetPropInfo(o, name) != nullptr; }

static bool isOrdinal(TTypeKind k) {
  return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkInt64;
}

int64_t GetOrdProp(const TObject* o, const TPropInfo* p) {
  if (!o || !p || !isOrdinal(p->Kind) || !p->GetOrd) return 0;
  return p->GetOrd(o);
}
void SetOrdProp(TObject* o, const TPropInfo* p, int64_t v) {
  if (o && p && isOrdinal(p->Kind) && p->SetOrd) p->SetOrd(o, v);
}
double GetFloatProp(const TObject* o, const TPropInfo* p) {
  if (!o || !p || p->Kind != tkFloat || !p->GetFloat) return 0.0;
  return p->GetFloat(o);
}
void SetFloatProp(TObject* o, const TPropInfo* p, double v) {
  if (o && p && p->Kind == tkFloat && p->SetFloat) p->SetFloat(o, v);
}
String GetStrProp(const TObject* o, const TPropInfo* p) {
  if (!o || !p || p->Kind != tkString || !p->GetStr) return String();
  return p->GetStr(o);
}
void SetStrProp(TObject* o, const TPropInfo* p, const String& v) {
  if (o && p && p->Kind == tkString && p->SetStr) p->SetStr(o, v);
}
TObject* GetObjectProp(const TObject* o, const TPropInfo* p) {
  if (!o || !p || p->Kind != tkClass || !p->GetObj) return nullptr;
  return p->GetObj(o);
}
void SetObjectProp(TObject* o, const TPropInfo* p, TObject* v) {
  if (o && p && p->Kind == tkClass && p->SetObj) p->SetObj(o, v);
}
TMethod GetMethodProp(const TObject* o, const TPropInfo* p) {
  if (!o || !p || p->Kind != tkMethod || !p->GetMethod) return {};
  return p->GetMethod(o);
}
bool SetMethodProp(TObject* o, const TPropInfo* p, const TMethod& m) {
  if (!o || !p || p->Kind != tkMethod || !p->SetMethod) return false;
  return p->SetMethod(o, m);
}

String GetEnumName(const TEnumInfo& e, int64_t v) { return e.Name(v); }
int GetEnumValue(const TEnumInfo& e, std::string_view name) { return e.Value(name); }

String SetToString(const TPropInfo* p, int64_t v, bool brackets) {
  String r;
  if (p && p->EnumType) {
    const TEnumInfo& e = *p->EnumType;
    for (size_t i = 0; i < e.Names.size() && i < 32; ++i) {
      int bit = int(i) + e.MinValue;
      if (bit >= 0 && bit < 32 && (uint64_t(v) >> bit) & 1) {
        if (!r.empty()) r += ',';
        r += e.Names[i];
      }
    }
  }
  return brackets ? "[" + r + "]" : r;
}

int64_t StringToSet(const TPropInfo* p, std::string_view s) {
  String t = Trim(s);
  if (!t.empty() && t.front() == '[') t.erase(0, 1);
  if (!t.empty() && t.back() == ']') t.pop_back();
  int64_t result = 0;
  for (const String& part : SplitString(t, ',')) {
    String name = Trim(part);
    if (name.empty()) continue;
    int v = p && p->EnumType ? p->EnumType->Value(name) : -1;
    if (v < 0 || v > 31) throw EPropertyError(Format("Invalid property element: %s", {name}));
    result |= int64_t(1) << v;
  }
  return result;
}

std::pair<TObject*, const TPropInfo*> ResolvePropPath(TObject* o, std::string_view path) {
  String rest(path);
  while (o) {
    size_t dot = rest.find('.');
    const TPropInfo* p = GetPropInfo(o, dot == String::npos ? std::string_view(rest) : std::string_view(rest).substr(0, dot));
    if (!p) return {nullptr, nullptr};
    if (dot == String::npos) return {o, p};
    if (p->Kind != tkClass) return {nullptr, nullptr};
    o = GetObjectProp(o, p);
    rest.erase(0, dot + 1);
  }
  return {nullptr, nullptr};
}

static String ordToText(const TPropInfo* p, int64_t v) {
  switch (p->Kind) {
    case tkEnumeration: return p->EnumType ? p->EnumType->Name(v) : IntToStr(v);
    case tkSet: return SetToString(p, v);
    case tkChar: return Chr(unsigned(v));
    default: {
      String ident;
      if (p->IntToIdent && p->IntToIdent(v, ident)) return ident;
      return IntToStr(v);
    }
  }
}

String GetPropValue(const TObject* obj, std::string_view path) {
  auto [o, p] = ResolvePropPath(const_cast<TObject*>(obj), path);
  if (!p) throw EPropertyError(Format("Property %s does not exist", {String(path)}));
  switch (p->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64:
      return ordToText(p, GetOrdProp(o, p));
    case tkFloat: return FloatToStr(GetFloatProp(o, p), InvariantFormatSettings());
    case tkString: return GetStrProp(o, p);
    case tkMethod: return GetMethodProp(o, p).Name;
    case tkClass: {
      TObject* v = GetObjectProp(o, p);
      if (auto* c = DynamicAs<TComponent>(v)) return c->Name();
      return v ? v->ClassName() : String();
    }
    default: return String();
  }
}

void SetPropValue(TObject* obj, std::string_view path, std::string_view value) {
  auto [o, p] = ResolvePropPath(obj, path);
  if (!p) throw EPropertyError(Format("Property %s does not exist", {String(path)}));
  String v(value);
  switch (p->Kind) {
    case tkInteger: case tkInt64: {
      int64_t n;
      if (p->IdentToInt && p->IdentToInt(v, n)) { SetOrdProp(o, p, n); break; }
      if (!TryStrToInt64(v, n)) throw EPropertyError(Format("'%s' is not a valid integer value", {v}));
      SetOrdProp(o, p, n);
      break;
    }
    case tkChar: {
      std::u32string u = Utf8ToU32(v);
      SetOrdProp(o, p, u.empty() ? 0 : int64_t(u[0]));
      break;
    }
    case tkEnumeration: {
      int e = p->EnumType ? p->EnumType->Value(Trim(v)) : -1;
      if (e < 0) {
        int64_t n;
        if (TryStrToInt64(v, n)) e = int(n);
        else throw EPropertyError(Format("Invalid property value: %s", {v}));
      }
      SetOrdProp(o, p, e);
      break;
    }
    case tkSet: SetOrdProp(o, p, StringToSet(p, v)); break;
    case tkFloat: {
      double d;
      if (!TryStrToFloat(Trim(v), d, InvariantFormatSettings(), false))
        throw EPropertyError(Format("'%s' is not a valid floating point value", {v}));
      SetFloatProp(o, p, d);
      break;
    }
    case tkString: SetStrProp(o, p, v); break;
    case tkMethod: {
      TObject* data = o;
      if (auto* c = DynamicAs<TComponent>(o)) {
        TComponent* root = c;
        while (root->Owner() && !root->Owner()->ClassType()->FindMethod(v) && root->Owner()->Owner()) root = root->Owner();
        data = root->Owner() ? root->Owner() : root;
      }
      if (!SetMethodProp(o, p, TMethod{data, v})) throw EPropertyError(Format("Invalid property value: %s", {v}));
      break;
    }
    default: throw EPropertyError(Format("Invalid property type: %s", {p->Name}));
  }
}

// ---------------------------------------------------------------- class registry

namespace {
struct Registry {
  std::mutex mu;
  std::map<String, TClass> byName;  // upper-cased names
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterClass(TClass c) {
  if (!c) return;
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.byName.emplace(UpperCase(c->ClassName), c);
}

void RegisterClasses(std::initializer_list<TClass> cs) {
  for (TClass c : cs) RegisterClass(c);
}

void RegisterClassAlias(TClass c, std::string_view alias) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.byName[UpperCase(alias)] = c;
}

void UnRegisterClass(TClass c) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  for (auto it = r.byName.begin(); it != r.byName.end();)
    it = it->second == c ? r.byName.erase(it) : std::next(it);
}

TClass GetClass(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  auto it = r.byName.find(UpperCase(name));
  return it == r.byName.end() ? nullptr : it->second;
}

TClass FindClass(std::string_view name) {
  TClass c = GetClass(name);
  if (!c) throw EClassNotFound(Format("Class %s not found", {String(name)}));
  return c;
}
