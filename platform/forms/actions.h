#pragma once
// Actions: a caption, enabled state, hint, checked state and picture with what a click does,
// shared by the controls linked to one (their `Action`), which follow its changes; an action
// list groups them in a stored window and holds the image list their pictures come from.

#include <vector>

#include "platform/forms/controls.h"

class TImageList;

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
  friend class TActionList;
  // Tells the linked controls to take the action's values again (with defaults only while the
  // action is being read).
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
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  // The action's picture in its list's Images; -1 for none.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);

  TActionList* ActionList() const { return list_; }
  void SetActionList(TActionList* l);
  bool HasParent() const override { return list_ != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* p) override;

private:
  String caption_, hint_;
  bool enabled_ = true;
  bool checked_ = false;
  int imageIndex_ = -1;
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
  // The pictures of its actions (ImageIndex); the linked controls take them again on a change.
  TImageList* Images() const { return images_.Get(); }
  void SetImages(TImageList* l);

private:
  friend class TAction;
  std::vector<TAction*> actions_;
  TWeakRef<TImageList> images_;
};
