#include "report/runtime/properties.h"

#include "platform/core/classes.h"

namespace {

const TPropInfo* find(const TObject* o, std::string_view name) { return o ? GetPropInfo(o, name) : nullptr; }

bool isOrdinal(const TPropInfo* p) {
  return p->Kind == tkInteger || p->Kind == tkChar || p->Kind == tkEnumeration || p->Kind == tkSet ||
         p->Kind == tkInt64;
}

}  // namespace

bool HasProperty(const TObject* Instance, std::string_view PropName) { return find(Instance, PropName) != nullptr; }

int GetOrdProperty(const TObject* Instance, std::string_view PropName) {
  const TPropInfo* p = find(Instance, PropName);
  return p && isOrdinal(p) ? int(GetOrdProp(Instance, p)) : 0;
}

void SetOrdProperty(TObject* Instance, std::string_view PropName, int Value) {
  if (const TPropInfo* p = find(Instance, PropName)) SetOrdProp(Instance, p, Value);
}

bool GetBoolProperty(const TObject* Instance, std::string_view PropName) {
  return GetOrdProperty(Instance, PropName) == 1;
}

void SetBoolProperty(TObject* Instance, std::string_view PropName, bool Value) {
  SetOrdProperty(Instance, PropName, Value ? 1 : 0);
}

void SetBoolPropertyIfAssigned(TObject* Instance, std::string_view PropName, bool Value) {
  if (Instance) SetBoolProperty(Instance, PropName, Value);
}

TObject* GetObjectProperty(const TObject* Instance, std::string_view PropName) {
  const TPropInfo* p = find(Instance, PropName);
  return p ? GetObjectProp(Instance, p) : nullptr;
}

void SetObjectProperty(TObject* Instance, std::string_view PropName, TObject* Value) {
  const TPropInfo* p = find(Instance, PropName);
  if (!p || p->Kind != tkClass) return;
  TClass want = p->PropClass();
  if (Value && want && !Value->InheritsFrom(want)) return;
  SetObjectProp(Instance, p, Value);
}

double GetFloatProperty(const TObject* Instance, std::string_view PropName) {
  const TPropInfo* p = find(Instance, PropName);
  return p ? GetFloatProp(Instance, p) : 0.0;
}

void SetFloatProperty(TObject* Instance, std::string_view PropName, double Value) {
  if (const TPropInfo* p = find(Instance, PropName)) SetFloatProp(Instance, p, Value);
}

void GetStringProperty(const TObject* Instance, std::string_view PropName, String& Value) {
  const TPropInfo* p = find(Instance, PropName);
  Value = p ? GetStrProp(Instance, p) : String();
}

void SetStringProperty(TObject* Instance, std::string_view PropName, const String& Value) {
  if (const TPropInfo* p = find(Instance, PropName)) SetStrProp(Instance, p, Value);
}

void SetMethodProperty(TObject* Instance, std::string_view PropName, const TMethod& Method) {
  if (const TPropInfo* p = find(Instance, PropName)) SetMethodProp(Instance, p, Method);
}

void SetMethodPropertyIfAssigned(TObject* Instance, std::string_view PropName, const TMethod& Method) {
  if (Instance) SetMethodProperty(Instance, PropName, Method);
}

TPersistent* GetFontProperty(const TObject* Instance) {
  return DynamicAs<TPersistent>(GetObjectProperty(Instance, "Font"));
}
