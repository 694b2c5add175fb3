#include "platform/forms/menus.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/keys_p.h"

static void makeShortCutProp(TPropInfo& p) {
  p.IdentToInt = [](std::string_view s, int64_t& v) {
    TShortCut sc = TextToShortCut(s);
    if (!sc) return false;
    v = sc;
    return true;
  };
}

QM_DEFINE_CLASS(TMenuItem) {
  d.Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  d.Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false);
  d.Bool("Default", &TMenuItem::Default, false);
  d.Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true);
  d.Int("GroupIndex", &TMenuItem::GroupIndex, 0);
  d.Str("Hint", &TMenuItem::Hint);
  d.Int("ImageIndex", &TMenuItem::ImageIndex, -1);
  d.Bool("RadioItem", &TMenuItem::RadioItem, false);
  makeShortCutProp(d.Int("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0));
  d.Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true);
  d.Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  for (TMenuItem* i : std::vector<TMenuItem*>(items_)) {
    i->parent_ = nullptr;
    if (!i->Owner()) delete i;
  }
}

void TMenuItem::BeforeDestruction() {
  if (parent_) parent_->Remove(this);
  TComponent::BeforeDestruction();
}

TMenuItem* TMenuItem::Items(int i) const {
  if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return items_[size_t(i)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_) throw EInvalidOperation("Menu inserted twice");
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), item);
  item->parent_ = this;
  Changed();
}

void TMenuItem::Delete(int index) {
  TMenuItem* i = Items(index);
  items_.erase(items_.begin() + index);
  i->parent_ = nullptr;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  int i = IndexOf(item);
  if (i >= 0) Delete(i);
}

void TMenuItem::Clear() {
  for (TMenuItem* i : std::vector<TMenuItem*>(items_)) {
    Remove(i);
    i->Free();
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
  for (TMenuItem* i : items_)
    if (SameText(StripHotkey(i->caption_), StripHotkey(caption))) return i;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

void TMenuItem::SetChecked(bool v) {
  checked_ = v;
  if (v && RadioItem && parent_)
    for (TMenuItem* s : parent_->items_)
      if (s != this && s->RadioItem && s->GroupIndex == GroupIndex) s->checked_ = false;
  Changed();
}

void TMenuItem::Click() {
  if (!enabled_) return;
  OnClick(this);
}

void TMenuItem::Changed() {
  if (TMenu* m = GetParentMenu(); m && !m->Destroying()) m->MenuChanged();
}

TComponent* TMenuItem::GetParentComponent() const {
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

void TMenuItem::SetParentComponent(TComponent* p) {
  if (auto* m = DynamicAs<TMenu>(p)) m->Items()->Add(this);
  else if (auto* i = DynamicAs<TMenuItem>(p)) i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TMenuItem* i : std::vector<TMenuItem*>(items_)) proc(i);
}

// ---------------------------------------------------------------- TMenu

QM_DEFINE_CLASS(TMenu) {
  d.Bool("AutoHotkeys", &TMenu::AutoHotkeys, true);
  d.Enum("BiDiMode", &TMenu::BiDiMode, BiDiModeEnum(), bdLeftToRight);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner) {
  items_ = new TMenuItem(nullptr);
  items_->menu_ = this;
}

TMenu::~TMenu() {
  items_->menu_ = nullptr;
  delete items_;
}

namespace {
TMenuItem* findShortCut(TMenuItem* root, TShortCut sc) {
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* it = root->Items(i);
    if (!it->Visible()) continue;
    if (it->ShortCut() == sc && it->Enabled()) return it;
    if (TMenuItem* sub = findShortCut(it, sc)) return sub;
  }
  return nullptr;
}

void fillMenu(QWidget* target, TMenuItem* root) {
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* it = root->Items(i);
    if (!it->Visible()) continue;
    if (it->IsLine()) {
      if (auto* m = qobject_cast<QMenu*>(target)) m->addSeparator();
      continue;
    }
    if (it->Count() > 0) {
      auto* sub = new QMenu(ToQ(it->Caption()), target);
      sub->setEnabled(it->Enabled());
      QObject::connect(sub, &QMenu::aboutToShow, [it] { SafeCall([&] { it->Click(); }); });
      fillMenu(sub, it);
      if (auto* bar = qobject_cast<QMenuBar*>(target)) bar->addMenu(sub);
      else static_cast<QMenu*>(target)->addMenu(sub);
      continue;
    }
    auto* a = new QAction(ToQ(it->Caption()), target);
    a->setEnabled(it->Enabled());
    a->setCheckable(it->Checked() || it->RadioItem);
    a->setChecked(it->Checked());
    if (it->ShortCut()) a->setShortcut(QKeySequence(ToQ(ShortCutToText(it->ShortCut()))));
    a->setShortcutContext(Qt::WidgetShortcut);  // our key routing runs the shortcuts
    QObject::connect(a, &QAction::triggered, [it] {
      BeginUserAction();
      SafeCall([&] { it->Click(); });
    });
    target->addAction(a);
  }
}
}  // namespace

TMenuItem* TMenu::FindShortCut(TShortCut sc) const { return sc ? findShortCut(items_, sc) : nullptr; }

bool TMenu::IsShortCut(TShortCut sc) {
  TMenuItem* it = FindShortCut(sc);
  if (!it) return false;
  it->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (int i = 0; i < items_->Count(); ++i) proc(items_->Items(i));
}

// ---------------------------------------------------------------- TMainMenu

QM_DEFINE_CLASS(TMainMenu) {}

TMainMenu::~TMainMenu() { DetachFromForm(); }

void TMainMenu::AttachToForm(TCustomForm* f) {
  form_ = f;
  MenuChanged();
}

void TMainMenu::DetachFromForm() {
  if (!form_) return;
  if (QWidget* w = WidgetOf(form_))
    if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) delete bar;
  form_ = nullptr;
}

void TMainMenu::MenuChanged() {
  if (!form_) return;
  QWidget* w = WidgetOf(form_);
  auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (!bar) {
    bar = new QMenuBar(w);
    bar->setNativeMenuBar(false);
  }
  bar->clear();
  fillMenu(bar, items_);
  bar->setGeometry(0, 0, form_->ClientWidth(), 20);
  bar->show();
}

// ---------------------------------------------------------------- TPopupMenu

const TEnumInfo& PopupAlignmentEnum() {
  static const TEnumInfo e{"TPopupAlignment", {"paLeft", "paRight", "paCenter"}, 0};
  return e;
}

QM_DEFINE_CLASS(TPopupMenu) {
  d.Enum("Alignment", &TPopupMenu::Alignment, PopupAlignmentEnum(), paLeft);
  d.Bool("AutoPopup", &TPopupMenu::AutoPopup, true);
  d.Event("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::Popup(int x, int y) {
  OnPopup(this);
  if (DialogHookInstalled()) {
    TDialogRequest r;
    r.Kind = dkPopupMenu;
    r.Caption = Name();
    RunDialogRequest(r);
    // The answer names the item by component name or caption.
    if (!r.Answered || r.Value.empty()) return;
    std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* root) -> TMenuItem* {
      for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* it = root->Items(i);
        if (SameText(it->Name(), r.Value) || SameText(StripHotkey(it->Caption()), StripHotkey(r.Value))) return it;
        if (TMenuItem* s = find(it)) return s;
      }
      return nullptr;
    };
    if (TMenuItem* it = find(items_); it && it->Enabled() && it->Visible()) it->Click();
    return;
  }
  QMenu menu;
  fillMenu(&menu, items_);
  menu.exec(QPoint(x, y));
}

bool IsFormShortCut(TCustomForm* f, TShortCut sc) {
  if (!f || !sc) return false;
  if (TMainMenu* m = f->Menu(); m && m->IsShortCut(sc)) return true;
  for (int i = 0; i < f->ComponentCount(); ++i)
    if (auto* p = DynamicAs<TPopupMenu>(f->Components(i)); p && p->IsShortCut(sc)) return true;
  return false;
}
static TClassRegistration menuClasses{TMainMenu::StaticClass(), TPopupMenu::StaticClass(), TMenuItem::StaticClass()};
