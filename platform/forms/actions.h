#pragma once
// Actions: a caption, enabled state and hint with what a click does, shared by the controls
// linked to one (their `Action`), which follow its changes; an action list groups them in a
// stored window.

#include <vector>

#include "platform/forms/controls.h"

class TBasicAction : public TComponent {
  QM_CLASS(TBasicAction, TComponent)
public:
  explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
  void BeforeDestruction() override;
  // Runs OnExecute; false when it has none.
  virtual bool Execute();
  TNotifyEvent OnExecute;

  // Called by TControl::SetAction.
  void AddClient(TControl* c);
  void RemoveClient(TControl* c);

protected:
  // Tells the linked controls to take the action's values again.
  void Changed();

private:
  std::vector<TControl*> clients_;
};

class TActionList;

class TAction : public TBasicAction {
  QM_CLASS(TAction, TBasicAction)
public:
  explicit TAction(TComponent* owner) : TBasicAction(owner) {}
  void BeforeDestruction() override;
  String Caption() const { return caption_; }
  void SetCaption(const String& v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  String Hint() const { return hint_; }
  void SetHint(const String& v);

  TActionList* ActionList() const { return list_; }
  void SetActionList(TActionList* l);
  bool HasParent() const override { return list_ != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* p) override;

private:
  String caption_, hint_;
  bool enabled_ = true;
  TActionList* list_ = nullptr;
};

class TActionList : public TComponent {
  QM_CLASS(TActionList, TComponent)
public:
  explicit TActionList(TComponent* owner) : TComponent(owner) {}
  void BeforeDestruction() override;
  int ActionCount() const { return int(actions_.size()); }
  TAction* Actions(int i) const { return actions_.at(i); }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

private:
  friend class TAction;
  std::vector<TAction*> actions_;
};
