#pragma once
// Main menus, popup menus and their items.

#include <vector>

#include "platform/forms/controls.h"

class TMenu;
class TCustomForm;

class TMenuItem : public TComponent {
  QM_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  void BeforeDestruction() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& s) { caption_ = s; Changed(); }
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; Changed(); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; Changed(); }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v) { shortCut_ = v; Changed(); }
  bool RadioItem = false;
  int GroupIndex = 0;
  bool Default = false;
  String Hint;
  int ImageIndex = -1;
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int i) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Delete(int index);
  void Remove(TMenuItem* item);
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }
  TMenuItem* Find(std::string_view caption) const;  // ignores "&" and case
  TMenu* GetParentMenu() const;

  virtual void Click();
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* p) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

private:
  using TComponent::Insert;  // the owner list's, beside the menu's own
  using TComponent::Remove;
  friend class TMenu;
  void Changed();
  String caption_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  TShortCut shortCut_ = 0;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item
};

class TMenu : public TComponent {
  QM_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  TMenuItem* Items() const { return items_; }
  // The item whose ShortCut is sc (enabled and visible), nullptr when none.
  TMenuItem* FindShortCut(TShortCut sc) const;
  bool IsShortCut(TShortCut sc);
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TBiDiMode BiDiMode = bdLeftToRight;
  bool AutoHotkeys = true;
  // Called when items change.
  virtual void MenuChanged() {}

protected:
  TMenuItem* items_;
};

class TMainMenu : public TMenu {
  QM_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  ~TMainMenu() override;
  void AttachToForm(TCustomForm* f);
  void DetachFromForm();
  void MenuChanged() override;

private:
  TCustomForm* form_ = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };
const TEnumInfo& PopupAlignmentEnum();

class TPopupMenu : public TMenu {
  QM_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
  // Shows the menu at a screen point and runs the chosen item's OnClick before returning.
  virtual void Popup(int x, int y);
  bool AutoPopup = true;
  TPopupAlignment Alignment = paLeft;
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
};

// Menu shortcuts of a form: its main menu, then the popup menus it owns.
bool IsFormShortCut(TCustomForm* f, TShortCut sc);
