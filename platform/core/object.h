#pragma once
// The object model: classes known by name, published properties and published methods.
//
// Every class that takes part declares QM_CLASS(TName, TBase) in its body and, in one .cpp,
// QM_DEFINE_CLASS(TName) { d.Int(...); d.Event(...); ... } listing its published properties in
// declaration order. Subclasses inherit the list; a redeclared name replaces the ancestor's
// entry in place (a new default, say), as republishing does.

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/sysutils.h"

class TObject;
class TComponent;
class TCollection;
struct TClassInfo;
struct TPropInfo;
using TClass = const TClassInfo*;

// ---------------------------------------------------------------- sets

// A set of a small enumeration (ordinals 0..31), as a bit mask.
template <class E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= bit(e);
  }
  static constexpr TSet FromInt(uint32_t v) { TSet s; s.bits_ = v; return s; }
  constexpr uint32_t ToInt() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ & bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& Include(E e) { bits_ |= bit(e); return *this; }
  constexpr TSet& Exclude(E e) { bits_ &= ~bit(e); return *this; }
  constexpr TSet operator+(TSet o) const { return FromInt(bits_ | o.bits_); }
  constexpr TSet operator-(TSet o) const { return FromInt(bits_ & ~o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromInt(bits_ & o.bits_); }
  constexpr TSet operator+(E e) const { return FromInt(bits_ | bit(e)); }
  constexpr TSet operator-(E e) const { return FromInt(bits_ & ~bit(e)); }
  constexpr bool operator==(const TSet&) const = default;

private:
  static constexpr uint32_t bit(E e) { return uint32_t(1) << static_cast<unsigned>(e); }
  uint32_t bits_ = 0;
};

template <class T> struct IsTSet : std::false_type {};
template <class E> struct IsTSet<TSet<E>> : std::true_type {};

// ---------------------------------------------------------------- type information

enum TTypeKind { tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkInt64 };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// Names of an enumeration's ordinals (also the element names of a set of it).
struct TEnumInfo {
  String TypeName;
  std::vector<String> Names;
  int MinValue = 0;
  String Name(int64_t v) const;  // "" when out of range
  int Value(std::string_view name) const;  // -1 when unknown; ignores case
};

// The Boolean type as an enumeration with the names False and True.
const TEnumInfo& BooleanEnum();

// A bound handler: the object and the published method's name. Stored in streams by name.
struct TMethod {
  TObject* Data = nullptr;
  String Name;
  bool Assigned() const { return !Name.empty(); }
};

struct TPropInfo {
  String Name;
  TTypeKind Kind = tkUnknown;
  TFloatType FloatType = ftExtended;
  const TEnumInfo* EnumType = nullptr;  // enumerations and sets
  TClass (*PropClassFn)() = nullptr;    // tkClass: the declared class (lazy: classes may refer to themselves)
  TClass PropClass() const { return PropClassFn ? PropClassFn() : nullptr; }
  // Identifiers accepted for an integer value besides numbers (colours, cursors).
  std::function<bool(std::string_view, int64_t&)> IdentToInt;
  std::function<bool(int64_t, String&)> IntToIdent;

  std::function<int64_t(const TObject*)> GetOrd;
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<double(const TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<String(const TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<TObject*(const TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;
  std::function<TMethod(const TObject*)> GetMethod;
  std::function<bool(TObject*, const TMethod&)> SetMethod;  // false: no such published method

  std::optional<int64_t> Default;  // ordinal default; absent = "nodefault"
  std::function<bool(const TObject*)> Stored;  // empty = always stored

  bool Writable() const;
  bool IsStored(const TObject* o) const { return !Stored || Stored(o); }
};

// A published method: name and a type-erased invoker std::function<void(TObject*, Args...)>.
struct TMethodInfo {
  String Name;
  std::type_index Signature;
  std::any Invoker;
};

// A published field: the owner's member that points at the owned component of that name.
struct TFieldInfo {
  String Name;
  std::function<void(TObject* owner, TObject* value)> Set;
};

struct TClassInfo {
  String ClassName;
  TClass Parent = nullptr;
  std::vector<TPropInfo> Props;      // own, in declaration order
  std::vector<TMethodInfo> Methods;  // own published methods
  std::vector<TFieldInfo> Fields;    // own published fields
  // Virtual constructor: for components the argument is the owner, for collection items
  // the collection, otherwise ignored. Empty for abstract classes.
  std::function<TObject*(TObject*)> Create;
  bool IsComponent = false;
  // The class or an ancestor below TComponent overrides Notification: its instances are told
  // of the other components their owner gains and loses (plain components are not, so adding
  // and freeing stays linear in the owner's size).
  bool HearsNotifications = false;
  // Whether a stream writing an instance also asks what a newly made one holds: a value at its
  // declared default (or zero, or empty) is then written when the constructor gives another, which
  // a reader would keep. Set in DefineClass through d.Info() (TControl does); inherited otherwise.
  enum TConstructedCheck : uint8_t { ccInherit, ccYes, ccNo };
  TConstructedCheck ChecksConstructed = ccInherit;

  bool InheritsFrom(TClass c) const;
  // Ancestors' properties first, redeclarations in the ancestor's place.
  const std::vector<const TPropInfo*>& PropList() const;
  const TPropInfo* FindProp(std::string_view name) const;  // ignores case
  const TMethodInfo* FindMethod(std::string_view name) const;
  const TFieldInfo* FindField(std::string_view name) const;

  mutable std::vector<const TPropInfo*> propListCache_;
  mutable bool propListBuilt_ = false;
  // PropList by name, letters A-Z compared ignoring case: streams look up every value they read.
  struct NameHash {
    size_t operator()(std::string_view s) const;
  };
  struct NameEq {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  mutable std::unordered_map<std::string_view, const TPropInfo*, NameHash, NameEq> propIndex_;
};

// ---------------------------------------------------------------- TObject

class TObject {
public:
  virtual ~TObject() = default;
  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  const String& ClassName() const { return ClassType()->ClassName; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
  template <class T> bool Is() const { return InheritsFrom(T::StaticClass()); }
  // Runs once before the object is deleted, while its virtual functions are still its own.
  // Overrides call the inherited one; nothing else calls it.
  virtual void BeforeDestruction() {}
  // Runs after the constructor of the most derived class (two-phase creation).
  virtual void AfterConstruction() {}
  // Every delete of an object (Free, FreeAndNil, owners, std::unique_ptr's default deleter)
  // comes here with the object still whole: the most derived BeforeDestruction runs, then
  // the destructors. A delete of an object whose teardown is already under way is ignored
  // (the outer one finishes it).
  static void operator delete(TObject* p, std::destroying_delete_t);
  // The allocation it pairs with, and the plain delete for a constructor that throws.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
  void Free() { delete this; }
  // Whether o is between the start of its teardown and the end of its destructors.
  static bool BeingDestroyed(const TObject* o);
};

// Deletes obj (if any) through Free and sets the pointer to nullptr.
template <class T> void FreeAndNil(T*& obj) {
  T* o = obj;
  obj = nullptr;
  if (o) o->Free();
}

// Checked down-cast in the class library's sense (raises EInvalidCast).
template <class T> T* As(TObject* o) {
  if (!o) return nullptr;
  if (!o->InheritsFrom(T::StaticClass())) throw EInvalidCast("Invalid class typecast");
  return static_cast<T*>(o);
}
template <class T> T* DynamicAs(TObject* o) {
  return (o && o->InheritsFrom(T::StaticClass())) ? static_cast<T*>(o) : nullptr;
}

// Creates an object through the class's virtual constructor and runs AfterConstruction.
TObject* CreateInstance(TClass cls, TObject* arg);

// ---------------------------------------------------------------- events

// An event property: a handler that can be bound to a published method by name.
template <class... Args>
class TEvent {
public:
  using Fn = std::function<void(Args...)>;
  TEvent() = default;
  TEvent(Fn f) : fn_(std::move(f)) {}
  TEvent& operator=(Fn f) {
    fn_ = std::move(f);
    method_ = {};
    return *this;
  }
  TEvent& operator=(std::nullptr_t) {
    fn_ = nullptr;
    method_ = {};
    return *this;
  }
  explicit operator bool() const { return bool(fn_); }
  bool Assigned() const { return bool(fn_); }
  template <class... A> void operator()(A&&... a) const {
    if (fn_) fn_(std::forward<A>(a)...);
  }
  // The published method this handler is bound to ({nullptr, ""} for a plain function).
  const TMethod& Method() const { return method_; }
  // Binds to the published method m.Name of m.Data; false when it has none of this signature.
  bool SetMethod(const TMethod& m);
  // Binds a handler that also streams by name (the method must be published by data's class).
  template <class C> void Bind(C* data, void (C::*fn)(Args...), const String& name) {
    fn_ = [data, fn](Args... a) { (data->*fn)(std::forward<Args>(a)...); };
    method_ = {data, name};
  }

private:
  Fn fn_;
  TMethod method_;
};

template <class... Args>
bool TEvent<Args...>::SetMethod(const TMethod& m) {
  if (!m.Assigned()) {
    fn_ = nullptr;
    method_ = {};
    return true;
  }
  if (!m.Data) return false;
  const TMethodInfo* mi = m.Data->ClassType()->FindMethod(m.Name);
  using Inv = std::function<void(TObject*, Args...)>;
  if (!mi || mi->Signature != std::type_index(typeid(Inv))) return false;
  const Inv* inv = std::any_cast<Inv>(&mi->Invoker);
  if (!inv) return false;
  Inv copy = *inv;
  TObject* data = m.Data;
  fn_ = [copy, data](Args... a) { copy(data, std::forward<Args>(a)...); };
  method_ = {data, mi->Name};
  return true;
}

template <class T> struct IsTEvent : std::false_type {};
template <class... A> struct IsTEvent<TEvent<A...>> : std::true_type {};

// ---------------------------------------------------------------- class definition

namespace qm_detail {
template <class T> int64_t ToOrd(const T& v) {
  if constexpr (IsTSet<T>::value) return v.ToInt();
  else return static_cast<int64_t>(v);
}
template <class T> T FromOrd(int64_t v) {
  if constexpr (IsTSet<T>::value) return T::FromInt(static_cast<uint32_t>(v));
  else if constexpr (std::is_same_v<T, bool>) return v != 0;
  else return static_cast<T>(v);
}
template <class C, class G> decltype(auto) Get(const C* o, G g) {
  return std::invoke(g, const_cast<C*>(o));
}
template <class C, class S, class V> void Set(C* o, S s, V&& v) {
  if constexpr (std::is_member_object_pointer_v<S>) (o->*s) = std::forward<V>(v);
  else std::invoke(s, o, std::forward<V>(v));
}
}  // namespace qm_detail

struct TPropOpts {
  std::optional<int64_t> Default;
  std::function<bool(const TObject*)> Stored;
};

// Collects the published members of class C. Getters and setters are member function pointers
// or, for a plain field, the same member data pointer given for both.
template <class S>
concept QmSetter = std::is_member_pointer_v<S> || std::is_null_pointer_v<S>;
template <class G>
concept QmGetter = std::is_member_pointer_v<G>;

template <class C>
class TClassDef {
public:
  explicit TClassDef(TClassInfo& ci) : ci_(ci) {}

  // Integer-like values: int, TColor, char codes. Default absent = always written.
  template <QmGetter G, QmSetter S>
  TPropInfo& Int(const char* name, G get, S set, std::optional<int64_t> def = std::nullopt) {
    return ord(name, tkInteger, nullptr, get, set, def);
  }
  template <class T> TPropInfo& Int(const char* name, T C::*field, std::optional<int64_t> def = std::nullopt) {
    return Int(name, field, field, def);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Int64(const char* name, G get, S set, std::optional<int64_t> def = std::nullopt) {
    return ord(name, tkInt64, nullptr, get, set, def);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Char(const char* name, G get, S set, std::optional<int64_t> def = std::nullopt) {
    return ord(name, tkChar, nullptr, get, set, def);
  }
  template <class T> TPropInfo& Char(const char* name, T C::*field, std::optional<int64_t> def = std::nullopt) {
    return Char(name, field, field, def);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Enum(const char* name, G get, S set, const TEnumInfo& e, std::optional<int64_t> def = std::nullopt) {
    return ord(name, tkEnumeration, &e, get, set, def);
  }
  template <class T>
  TPropInfo& Enum(const char* name, T C::*field, const TEnumInfo& e, std::optional<int64_t> def = std::nullopt) {
    return Enum(name, field, field, e, def);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Bool(const char* name, G get, S set, std::optional<bool> def = std::nullopt) {
    return ord(name, tkEnumeration, &BooleanEnum(), get, set,
               def ? std::optional<int64_t>(*def ? 1 : 0) : std::nullopt);
  }
  TPropInfo& Bool(const char* name, bool C::*field, std::optional<bool> def = std::nullopt) {
    return Bool(name, field, field, def);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Set(const char* name, G get, S set, const TEnumInfo& e, std::optional<int64_t> def = 0) {
    return ord(name, tkSet, &e, get, set, def);
  }
  template <class T>
  TPropInfo& Set(const char* name, T C::*field, const TEnumInfo& e, std::optional<int64_t> def = 0) {
    return Set(name, field, field, e, def);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Float(const char* name, G get, S set, TFloatType ft = ftExtended) {
    TPropInfo& p = add(name, tkFloat);
    p.FloatType = ft;
    p.GetFloat = [get](const TObject* o) { return double(qm_detail::Get(static_cast<const C*>(o), get)); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      p.SetFloat = [set](TObject* o, double v) { qm_detail::Set(static_cast<C*>(o), set, v); };
    return p;
  }
  template <class T> TPropInfo& Float(const char* name, T C::*field, TFloatType ft = ftExtended) {
    return Float(name, field, field, ft);
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& Str(const char* name, G get, S set) {
    TPropInfo& p = add(name, tkString);
    p.GetStr = [get](const TObject* o) { return String(qm_detail::Get(static_cast<const C*>(o), get)); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      p.SetStr = [set](TObject* o, const String& v) { qm_detail::Set(static_cast<C*>(o), set, v); };
    return p;
  }
  TPropInfo& Str(const char* name, String C::*field) { return Str(name, field, field); }
  // An object property: a persistent sub-object (Font, Lines: set copies through Assign) or a
  // reference to a component. The getter returns a pointer to T; the setter takes one.
  template <class T, QmGetter G, QmSetter S>
  TPropInfo& Obj(const char* name, G get, S set) {
    TPropInfo& p = add(name, tkClass);
    p.PropClassFn = &T::StaticClass;
    p.GetObj = [get](const TObject* o) -> TObject* { return qm_detail::Get(static_cast<const C*>(o), get); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      p.SetObj = [set](TObject* o, TObject* v) { qm_detail::Set(static_cast<C*>(o), set, static_cast<T*>(v)); };
    return p;
  }
  template <class T> TPropInfo& Obj(const char* name, T* C::*field) { return Obj<T>(name, field, field); }
  // An event property held in a TEvent member.
  template <class... A> TPropInfo& Event(const char* name, TEvent<A...> C::*field) {
    TPropInfo& p = add(name, tkMethod);
    p.GetMethod = [field](const TObject* o) { return (static_cast<const C*>(o)->*field).Method(); };
    p.SetMethod = [field](TObject* o, const TMethod& m) { return (static_cast<C*>(o)->*field).SetMethod(m); };
    return p;
  }
  // A published method, found by name when a stream binds an event to it.
  template <class... A> void Method(const char* name, void (C::*fn)(A...)) {
    using Inv = std::function<void(TObject*, A...)>;
    Inv inv = [fn](TObject* o, A... a) { (static_cast<C*>(o)->*fn)(std::forward<A>(a)...); };
    ci_.Methods.push_back(TMethodInfo{name, std::type_index(typeid(Inv)), std::any(std::move(inv))});
  }
  // A published field: set when an owned component of that name is inserted, cleared on removal.
  template <class T> void Field(const char* name, T* C::*field) {
    ci_.Fields.push_back(TFieldInfo{name, [field](TObject* owner, TObject* v) {
                                      static_cast<C*>(owner)->*field = DynamicAs<T>(v);
                                    }});
  }

  TClassInfo& Info() { return ci_; }

private:
  TPropInfo& add(const char* name, TTypeKind k) {
    ci_.Props.push_back(TPropInfo{});
    TPropInfo& p = ci_.Props.back();
    p.Name = name;
    p.Kind = k;
    return p;
  }
  template <QmGetter G, QmSetter S>
  TPropInfo& ord(const char* name, TTypeKind k, const TEnumInfo* e, G get, S set, std::optional<int64_t> def) {
    TPropInfo& p = add(name, k);
    p.EnumType = e;
    p.Default = def;
    p.GetOrd = [get](const TObject* o) { return qm_detail::ToOrd(qm_detail::Get(static_cast<const C*>(o), get)); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.SetOrd = [set](TObject* o, int64_t v) {
        using T = std::decay_t<decltype(qm_detail::Get(static_cast<const C*>(o), std::declval<G>()))>;
        qm_detail::Set(static_cast<C*>(o), set, qm_detail::FromOrd<T>(v));
      };
    }
    return p;
  }
  TClassInfo& ci_;
};

namespace qm_detail {
template <class C> TObject* Construct(TObject* arg) {
  if constexpr (std::is_abstract_v<C>) return nullptr;
  else if constexpr (std::is_constructible_v<C, TComponent*>) return new C(reinterpret_cast<TComponent*>(arg));
  else if constexpr (std::is_constructible_v<C, TCollection*>) return new C(reinterpret_cast<TCollection*>(arg));
  else if constexpr (std::is_default_constructible_v<C>) return new C();
  else return nullptr;
}
void FinishClassInfo(TClassInfo& ci);
template <class C, class R, class... A> C MemberClassOf(R (C::*)(A...));
// Whether C declares Notification itself (a friend of every class, so a protected one counts).
template <class C> constexpr bool DeclaresNotification(C*) {
  if constexpr (std::is_base_of_v<TComponent, C> && !std::is_same_v<C, TComponent>)
    return std::is_same_v<decltype(MemberClassOf(&C::Notification)), C>;
  else
    return false;
}
}  // namespace qm_detail

// Declares the class-information members; put it first in the class body.
#define QM_CLASS(Name, Base)                                 \
public:                                                      \
  using inherited = Base;                                    \
  static TClass StaticClass();                               \
  TClass ClassType() const override { return StaticClass(); } \
  static void DefineClass(TClassDef<Name>& d);               \
  template <class C>                                         \
  friend constexpr bool qm_detail::DeclaresNotification(C*); \
                                                             \
private:

// Defines StaticClass() and opens the body of DefineClass(d), which lists the published members.
#define QM_DEFINE_CLASS(Name)                                                              \
  TClass Name::StaticClass() {                                                             \
    static const TClassInfo* info = [] {                                                   \
      auto* ci = new TClassInfo();                                                         \
      ci->ClassName = #Name;                                                               \
      ci->Parent = Name::inherited::StaticClass();                                         \
      ci->HearsNotifications = ci->Parent->HearsNotifications ||                           \
                               qm_detail::DeclaresNotification(static_cast<Name*>(nullptr)); \
      ci->Create = &qm_detail::Construct<Name>;                                            \
      TClassDef<Name> d(*ci);                                                              \
      Name::DefineClass(d);                                                                \
      qm_detail::FinishClassInfo(*ci);                                                     \
      return ci;                                                                           \
    }();                                                                                   \
    return info;                                                                           \
  }                                                                                        \
  void Name::DefineClass([[maybe_unused]] TClassDef<Name>& d)

// ---------------------------------------------------------------- property access by name

// Raw access by TPropInfo (no checks beyond the kind). Text conversions use the stream syntax:
// enumerations and sets by name ("[fsBold,fsItalic]"), floats with ".", objects by name path.
const TPropInfo* GetPropInfo(const TObject* o, std::string_view name);
const TPropInfo* GetPropInfo(TClass c, std::string_view name);
bool IsPublishedProp(const TObject* o, std::string_view name);
int64_t GetOrdProp(const TObject* o, const TPropInfo* p);
void SetOrdProp(TObject* o, const TPropInfo* p, int64_t v);
double GetFloatProp(const TObject* o, const TPropInfo* p);
void SetFloatProp(TObject* o, const TPropInfo* p, double v);
String GetStrProp(const TObject* o, const TPropInfo* p);
void SetStrProp(TObject* o, const TPropInfo* p, const String& v);
TObject* GetObjectProp(const TObject* o, const TPropInfo* p);
void SetObjectProp(TObject* o, const TPropInfo* p, TObject* v);
TMethod GetMethodProp(const TObject* o, const TPropInfo* p);
bool SetMethodProp(TObject* o, const TPropInfo* p, const TMethod& m);
String GetEnumName(const TEnumInfo& e, int64_t v);
int GetEnumValue(const TEnumInfo& e, std::string_view name);
String SetToString(const TPropInfo* p, int64_t v, bool brackets = true);
int64_t StringToSet(const TPropInfo* p, std::string_view s);  // EPropertyError on an unknown name

// Reads and writes any non-object property as text; a dotted path ("Font.Style") walks
// persistent sub-objects. Raise EPropertyError for an unknown property or a bad value.
String GetPropValue(const TObject* o, std::string_view path);
void SetPropValue(TObject* o, std::string_view path, std::string_view value);
// Resolves a dotted path to the object that holds the last property and that property;
// {nullptr, nullptr} when any step is absent or nil.
std::pair<TObject*, const TPropInfo*> ResolvePropPath(TObject* o, std::string_view path);

// ---------------------------------------------------------------- class registry

void RegisterClass(TClass c);
void RegisterClasses(std::initializer_list<TClass> cs);
void RegisterClassAlias(TClass c, std::string_view alias);
void UnRegisterClass(TClass c);
TClass GetClass(std::string_view name);   // nullptr when unknown; ignores case
TClass FindClass(std::string_view name);  // EClassNotFound "Class %s not found"

// Registers classes from a static initialiser: static TClassRegistration r{TFoo::StaticClass()};
struct TClassRegistration {
  TClassRegistration(std::initializer_list<TClass> cs) { RegisterClasses(cs); }
};
