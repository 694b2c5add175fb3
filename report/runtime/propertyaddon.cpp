#include "report/runtime/propertyaddon.h"

#include "report/runtime/qrdhlpprocs.h"

QM_DEFINE_CLASS(TPropertyAddon) {
  d.Obj<TComponent>("Component", &TPropertyAddon::GetComponent, &TPropertyAddon::SetComponent);
  d.Obj<TStrings>("Properties", &TPropertyAddon::Properties, &TPropertyAddon::SetProperties);
}
QM_DEFINE_CLASS(TPropertyAddons) {}

static TClassRegistration reg{TPropertyAddons::StaticClass(), TPropertyAddon::StaticClass()};

TPropertyAddon::TPropertyAddon(TComponent* owner) : TComponent(owner), properties_(new TStringList()) {}
TPropertyAddon::~TPropertyAddon() { delete properties_; }

void TPropertyAddon::SetComponent(TComponent* c) {
  component_ = c;
  // The container hears when the element is freed, whoever owns it.
  if (c && Owner()) Owner()->FreeNotification(c);
}

TPropertyAddons::TPropertyAddons(TComponent* owner) : TComponent(owner) {}

String EncodeAddonLineBreaks(const String& s) { return StringReplace(s, "\r\n", "\\~n", rfReplaceAll | rfIgnoreCase); }
String DecodeAddonLineBreaks(const String& s) { return StringReplace(s, "\\~n", "\r\n", rfReplaceAll | rfIgnoreCase); }

TPropertyAddon* TPropertyAddons::FindAddon(TComponent* Component) const {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* a = DynamicAs<TPropertyAddon>(Components(i)); a && a->GetComponent() == Component) return a;
  return nullptr;
}

void TPropertyAddons::GetValue(TComponent* Component, const String& Name, String& Value,
                               const String& Default) const {
  Value.clear();
  if (TPropertyAddon* a = Component ? FindAddon(Component) : nullptr) Value = a->Properties()->Values(Name);
  if (Value.empty()) Value = Default;
  Value = DecodeAddonLineBreaks(Value);
}

String TPropertyAddons::GetValue(TComponent* Component, const String& Name, const String& Default) const {
  String v;
  GetValue(Component, Name, v, Default);
  return v;
}

void TPropertyAddons::SetValue(TComponent* Component, const String& Name, const String& Value) {
  if (!Component) return;
  if (Component->Name().empty()) {
    // The record names its element in the file, so the element needs a name.
    String base = Component->ClassName().substr(std::min<size_t>(9, Component->ClassName().size()));
    String name;
    GetUniqueComponentName(Component->Owner(), base, false, name);
    Component->SetName(name);
  }
  String v = EncodeAddonLineBreaks(Value);
  TPropertyAddon* a = FindAddon(Component);
  if (!a) {
    a = new TPropertyAddon(this);
    a->SetComponent(Component);
  }
  TStrings* p = a->Properties();
  int i = p->IndexOfName(Name);
  if (i >= 0) p->Put(i, Name + "=" + v);
  else p->Add(Name + "=" + v);
}

bool TPropertyAddons::GetBool(TComponent* Component, const String& Name) const {
  return UpperCase(Trim(GetValue(Component, Name, "False"))) == "TRUE";
}

void TPropertyAddons::SetBool(TComponent* Component, const String& Name, bool Value) {
  if (Value) SetValue(Component, Name, "True");
  else RemoveValue(Component, Name);
}

int TPropertyAddons::GetInt(TComponent* Component, const String& Name) const {
  // "GroupID" is read on every selection: a hand-edited value that is not a number is no group.
  if (SameText(Name, "GroupID")) return GetIntDef(Component, Name, 0);
  return StrToInt(Trim(GetValue(Component, Name, "0")));
}

int TPropertyAddons::GetIntDef(TComponent* Component, const String& Name, int Default) const {
  return StrToIntDef(Trim(GetValue(Component, Name, "0")), Default);
}

void TPropertyAddons::SetInt(TComponent* Component, const String& Name, int Value) {
  if (Value != 0) SetValue(Component, Name, IntToStr(Value));
  else RemoveValue(Component, Name);
}

void TPropertyAddons::RemoveValue(TComponent* Component, const String& Name) {
  TPropertyAddon* a = FindAddon(Component);
  if (!a) return;
  int i = a->Properties()->IndexOfName(Name);
  if (i >= 0) a->Properties()->Delete(i);
  if (a->Properties()->Count() == 0) a->Free();
}

void TPropertyAddons::ClearAddons() {
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (i < ComponentCount()) Components(i)->Free();
}

void TPropertyAddons::RemoveUnresolved() {
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* a = DynamicAs<TPropertyAddon>(Components(i)); a && !a->GetComponent()) a->Free();
}

void TPropertyAddons::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op != opRemove || !c || Destroying()) return;
  if (DynamicAs<TPropertyAddon>(c)) return;
  if (AutoRemove) {
    if (TPropertyAddon* a = FindAddon(c)) a->Free();
  } else if (c->Destroying()) {
    // A record never keeps a freed element, also while removals are not acted on.
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* a = DynamicAs<TPropertyAddon>(Components(i)); a && a->GetComponent() == c) a->SetComponent(nullptr);
  }
}

void TPropertyAddons::GetChildren(const TGetChildProc& proc, TComponent* root) {
  TComponent::GetChildren(proc, root);
  if (root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) proc(Components(i));
}
