#pragma once
// Element flags: named key=value lines per report element, kept apart from the elements in one
// container that the loader owns and stores as the last tree of a report file.

#include "platform/core/classes.h"

class TPropertyAddon : public TComponent {
  QM_CLASS(TPropertyAddon, TComponent)
public:
  explicit TPropertyAddon(TComponent* owner);
  ~TPropertyAddon() override;
  TComponent* GetComponent() const { return component_; }
  void SetComponent(TComponent* c);
  TStrings* Properties() const { return properties_; }
  void SetProperties(TStrings* s) { properties_->Assign(s); }

private:
  TStringList* properties_;
  TComponent* component_ = nullptr;
};

class TPropertyAddons : public TComponent {
  QM_CLASS(TPropertyAddons, TComponent)
public:
  explicit TPropertyAddons(TComponent* owner);
  // While set, the removal of a component frees its record.
  bool AutoRemove = true;

  TPropertyAddon* FindAddon(TComponent* Component) const;
  void GetValue(TComponent* Component, const String& Name, String& Value, const String& Default) const;
  String GetValue(TComponent* Component, const String& Name, const String& Default = String()) const;
  void SetValue(TComponent* Component, const String& Name, const String& Value);
  bool GetBool(TComponent* Component, const String& Name) const;
  void SetBool(TComponent* Component, const String& Name, bool Value);
  // Raises EConvertError "'%s' is not a valid integer value" for a value that is not a number.
  int GetInt(TComponent* Component, const String& Name) const;
  // "GroupID" and other values read while selecting: a value that is not a number counts as 0.
  int GetIntDef(TComponent* Component, const String& Name, int Default = 0) const;
  void SetInt(TComponent* Component, const String& Name, int Value);
  void RemoveValue(TComponent* Component, const String& Name);
  void ClearAddons();
  void RemoveUnresolved();

  void Notification(TComponent* c, TOperation op) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
};

// "\~n" in a stored value stands for a line break (CR LF); any letter case is read.
String EncodeAddonLineBreaks(const String& s);
String DecodeAddonLineBreaks(const String& s);
