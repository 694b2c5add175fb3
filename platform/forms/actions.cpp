#include "platform/forms/actions.h"

#include <algorithm>

#include "platform/forms/imglist.h"

QM_DEFINE_CLASS(TBasicAction) { d.Event("OnExecute", &TBasicAction::OnExecute); }

QM_DEFINE_CLASS(TAction) {
  d.Str("Caption", &TAction::Caption, &TAction::SetCaption);
  d.Bool("Checked", &TAction::Checked, &TAction::SetChecked, false);
  d.Bool("Enabled", &TAction::Enabled, &TAction::SetEnabled, true);
  d.Str("Hint", &TAction::Hint, &TAction::SetHint);
  d.Int("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex, -1);
}

QM_DEFINE_CLASS(TActionList) { d.Obj<TImageList>("Images", &TActionList::Images, &TActionList::SetImages); }

static TClassRegistration reg{TAction::StaticClass(), TActionList::StaticClass()};

void TBasicAction::BeforeDestruction() {
  // The controls' links are weak and clear themselves; each forgets the action here.
  clients_.clear();
  TComponent::BeforeDestruction();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TBasicAction::AddClient(TControl* c) {
  if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) clients_.push_back(c);
}

void TBasicAction::RemoveClient(TControl* c) { clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end()); }

void TBasicAction::Changed() {
  // A client may unlink itself while it takes the change.
  std::vector<TControl*> clients = clients_;
  for (TControl* c : clients)
    if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->ActionChanged(this, Loading());
}

void TAction::BeforeDestruction() {
  SetActionList(nullptr);
  TBasicAction::BeforeDestruction();
}

void TAction::SetCaption(const String& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed();
}

void TAction::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

void TAction::SetHint(const String& v) {
  if (v == hint_) return;
  hint_ = v;
  Changed();
}

void TAction::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed();
}

void TAction::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Changed();
}

void TAction::SetActionList(TActionList* l) {
  if (l == list_) return;
  if (list_) list_->actions_.erase(std::remove(list_->actions_.begin(), list_->actions_.end(), this), list_->actions_.end());
  list_ = l;
  if (list_) list_->actions_.push_back(this);
}

TComponent* TAction::GetParentComponent() const { return list_; }

void TAction::SetParentComponent(TComponent* p) {
  if (auto* l = DynamicAs<TActionList>(p)) SetActionList(l);
}

void TActionList::BeforeDestruction() {
  while (!actions_.empty()) actions_.back()->SetActionList(nullptr);
  TComponent::BeforeDestruction();
}

void TActionList::SetImages(TImageList* l) {
  if (l == images_.Get()) return;
  images_ = l;
  std::vector<TAction*> actions = actions_;
  for (TAction* a : actions) a->Changed();
}

void TActionList::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TAction* a : actions_)
    if (a->Owner() == root) proc(a);
}
