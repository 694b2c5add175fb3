#pragma once
// Page controls, status bars, tree and list views, up-down buttons, progress bars and
// scroll boxes.

#include "platform/forms/stdctrls.h"

class TPageControl;

class TTabSheet : public TWinControl {
  QM_CLASS(TTabSheet, TWinControl)
public:
  explicit TTabSheet(TComponent* owner);
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* p);
  int PageIndex() const;
  void SetPageIndex(int i);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  int ImageIndex = -1;
  void SetText(const String& s) override;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

protected:
  void ApplyBounds() override;
  void ApplyVisible() override;
  bool FillsBackground() const override { return true; }

private:
  bool tabVisible_ = true;
};

using TTabChangingEvent = TEvent<TObject*, bool&>;

class TPageControl : public TWinControl {
  QM_CLASS(TPageControl, TWinControl)
public:
  explicit TPageControl(TComponent* owner);
  int PageCount() const { return int(pages_.size()); }
  TTabSheet* Pages(int i) const;
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* p);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  int TabIndex() const { return ActivePageIndex(); }
  // Moves to the next (or previous) visible page as the user would (OnChanging may refuse).
  void SelectNextPage(bool forward);
  TTabSheet* FindNextPage(TTabSheet* cur, bool forward, bool checkVisible) const;
  TRect AdjustClientRect() const override;
  TRect DisplayRect() const { return AdjustClientRect(); }
  void SetBounds(int l, int t, int w, int h) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void Loaded() override;
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

protected:
  void AttachChildWidget(TControl* child) override;
  void DetachChildWidget(TControl* child) override;
  void ControlsChanged() override;

private:
  friend class TTabSheet;
  bool userChange(int index);
  void layoutPages();
  void syncTabs();
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  bool syncing_ = false;
  TTabSheet* pendingActive_ = nullptr;
};

// ---------------------------------------------------------------- status bar

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
const TEnumInfo& StatusPanelBevelEnum();

class TStatusPanel : public TCollectionItem {
  QM_CLASS(TStatusPanel, TCollectionItem)
public:
  explicit TStatusPanel(TCollection* c);
  String Text() const { return text_; }
  void SetText(const String& s);
  int Width() const { return width_; }
  void SetWidth(int w);
  TAlignment Alignment = taLeftJustify;
  TStatusPanelBevel Bevel = pbLowered;

private:
  String text_;
  int width_ = 50;
};

class TStatusBar : public TCustomControl {
  QM_CLASS(TStatusBar, TCustomControl)
public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;
  TCollection* Panels() const { return panels_; }
  void SetPanels(TCollection* p) { panels_->Assign(p); }
  TStatusPanel* Panel(int i) const { return static_cast<TStatusPanel*>(panels_->Items(i)); }
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v) { simplePanel_ = v; Invalidate(); }
  String SimpleText() const { return simpleText_; }
  void SetSimpleText(const String& s) { simpleText_ = s; Invalidate(); }
  bool SizeGrip = true;

protected:
  void Paint() override;

private:
  TCollection* panels_;
  bool simplePanel_ = false;
  String simpleText_;
};

// ---------------------------------------------------------------- tree view

class TTreeView;
class TTreeNodes;

class TTreeNode {
public:
  TTreeNode(TTreeNodes* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}
  ~TTreeNode();
  const String& Text() const { return text_; }
  void SetText(const String& s);
  void* Data = nullptr;
  int ImageIndex = -1;
  int SelectedIndex = -1;
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return int(children_.size()); }
  TTreeNode* Item(int i) const;
  bool HasChildren() const { return !children_.empty(); }
  int Index() const;
  int Level() const;
  int AbsoluteIndex() const;
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool v);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool v);
  TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetNext() const;  // depth-first
  void Delete();
  void DeleteChildren();
  TTreeNodes* Owner() const { return owner_; }

private:
  friend class TTreeNodes;
  friend class TTreeView;
  TTreeNodes* owner_;
  TTreeNode* parent_;
  std::vector<TTreeNode*> children_;
  String text_;
  bool expanded_ = false;
};

class TTreeNodes {
public:
  explicit TTreeNodes(TTreeView* view) : view_(view) {}
  ~TTreeNodes();
  int Count() const;
  TTreeNode* Item(int absoluteIndex) const;
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
  // A node after sibling (as its last sibling; a root when sibling is nullptr).
  TTreeNode* Add(TTreeNode* sibling, const String& text);
  TTreeNode* AddObject(TTreeNode* sibling, const String& text, void* data);
  TTreeNode* AddChild(TTreeNode* parent, const String& text);
  TTreeNode* AddChildObject(TTreeNode* parent, const String& text, void* data);
  void Delete(TTreeNode* node);
  void Clear();
  void BeginUpdate() { ++update_; }
  void EndUpdate();
  TTreeView* Owner() const { return view_; }

private:
  friend class TTreeNode;
  friend class TTreeView;
  void changed();
  TTreeView* view_;
  std::vector<TTreeNode*> roots_;
  int update_ = 0;
  bool clearing_ = false;
};

using TTVChangedEvent = TEvent<TObject*, TTreeNode*>;

class TTreeView : public TWinControl {
  QM_CLASS(TTreeView, TWinControl)
public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;
  TTreeNodes* Items() const { return items_; }
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* n);
  TTreeNode* GetNodeAt(int x, int y) const;
  void FullExpand();
  void FullCollapse();
  bool ReadOnly = false;
  bool ShowLines = true;
  bool ShowRoot = true;
  bool ShowButtons = true;
  bool HideSelection = true;
  // Pixels a level of nodes is indented by.
  int Indent() const { return indent_; }
  void SetIndent(int v);
  bool WantsKey(uint16_t key, TShiftState shift) const override { return key >= VK_LEFT && key <= VK_DOWN; }
  TTVChangedEvent OnChange;

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  void rebuild();
  void nodeGone(TTreeNode* n);
  TTreeNodes* items_;
  TTreeNode* selected_ = nullptr;
  bool syncing_ = false;
  int indent_ = 19;
};

// ---------------------------------------------------------------- list view

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
const TEnumInfo& ViewStyleEnum();

class TListColumn : public TCollectionItem {
  QM_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* c) : TCollectionItem(c) {}
  String Caption;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = false;
};

class TListView;
class TListItems;

class TListItem {
public:
  TListItem(TListItems* owner);
  ~TListItem();
  const String& Caption() const { return caption_; }
  void SetCaption(const String& s);
  TStrings* SubItems() const { return subItems_; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Selected() const;
  void SetSelected(bool v);
  void* Data = nullptr;
  int ImageIndex = -1;
  int Index() const;
  void Delete();
  TListItems* Owner() const { return owner_; }

private:
  friend class TListView;
  friend class TListItems;
  TListItems* owner_;
  String caption_;
  TStringList* subItems_;
  bool checked_ = false;
  bool selected_ = false;
};

class TListItems {
public:
  explicit TListItems(TListView* view) : view_(view) {}
  ~TListItems();
  int Count() const { return int(items_.size()); }
  TListItem* Item(int i) const;
  TListItem* operator[](int i) const { return Item(i); }
  TListItem* Add();
  TListItem* Insert(int i);
  void Delete(int i);
  void Clear();
  void BeginUpdate() { ++update_; }
  void EndUpdate();
  int IndexOf(const TListItem* item) const;
  TListView* Owner() const { return view_; }

private:
  friend class TListItem;
  friend class TListView;
  void changed();
  TListView* view_;
  std::vector<TListItem*> items_;
  int update_ = 0;
};

using TLVSelectItemEvent = TEvent<TObject*, TListItem*, bool>;

class TListView : public TWinControl {
  QM_CLASS(TListView, TWinControl)
public:
  explicit TListView(TComponent* owner);
  ~TListView() override;
  TCollection* Columns() const { return columns_; }
  void SetColumns(TCollection* c) { columns_->Assign(c); }
  TListColumn* Column(int i) const { return static_cast<TListColumn*>(columns_->Items(i)); }
  TListItems* Items() const { return items_; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v) { viewStyle_ = v; rebuild(); }
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool v) { checkboxes_ = v; rebuild(); }
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool v);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool RowSelect = false;
  bool ReadOnly = false;
  bool HideSelection = true;
  bool ShowColumnHeaders = true;
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int SelCount() const;
  TListItem* ItemFocused() const { return Selected(); }
  bool WantsKey(uint16_t key, TShiftState shift) const override { return key >= VK_LEFT && key <= VK_DOWN; }
  void Loaded() override;
  TLVSelectItemEvent OnSelectItem;
  TNotifyEvent OnChange;
  // The width a column is shown with: AutoSize columns share what the others leave of the
  // client width, in proportion to their Width (never narrower than it).
  int ShownColumnWidth(int i) const;

protected:
  void Resize() override;
  void ApplyFont() override;

private:
  friend class TListItems;
  friend class TListItem;
  void rebuild();
  void updateRow(TListItem* item);
  void applyColumns();
  TCollection* columns_;
  TListItems* items_;
  TViewStyle viewStyle_ = vsIcon;
  bool checkboxes_ = false, gridLines_ = false, multiSelect_ = false;
  bool syncing_ = false;
};

// ---------------------------------------------------------------- up-down, progress, scroll box

enum TUDOrientation { udHorizontal, udVertical };
const TEnumInfo& UDOrientationEnum();
enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = TEvent<TObject*, TUDBtnType>;

class TUpDown : public TCustomControl {
  QM_CLASS(TUpDown, TCustomControl)
public:
  explicit TUpDown(TComponent* owner);
  TWinControl* Associate() const { return associate_; }
  void SetAssociate(TWinControl* c);
  int Min() const { return min_; }
  void SetMin(int v) { min_ = v; SetPosition(position_); }
  int Max() const { return max_; }
  void SetMax(int v) { max_ = v; SetPosition(position_); }
  // Typed text in the associated edit becomes the position, clamped to Min..Max.
  int Position() const;
  void SetPosition(int v);
  int Increment = 1;
  bool Wrap = false;
  bool ArrowKeys = true;
  bool Thousands = true;
  TUDOrientation Orientation = udVertical;
  // Steps as a click on one half does.
  void ClickButton(TUDBtnType b);
  void Notification(TComponent* c, TOperation op) override;
  TUDClickEvent OnClick;
  TNotifyEvent OnChanging;

protected:
  void Paint() override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;

private:
  void showPosition();
  TWinControl* associate_ = nullptr;
  int min_ = 0, max_ = 100, position_ = 0;
};

class TProgressBar : public TWinControl {
  QM_CLASS(TProgressBar, TWinControl)
public:
  explicit TProgressBar(TComponent* owner);
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  void SetPosition(int v);
  int Step = 10;
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int d) { SetPosition(position_ + d); }

private:
  void apply();
  int min_ = 0, max_ = 100, position_ = 0;
};

class TScrollBox;

// One scroll bar of a scroll box: Range is the scrolled extent (0: the extent of the
// children), Position the part scrolled out of view, Increment one step, Tracking whether the
// view follows the thumb while it is dragged.
class TControlScrollBar : public TPersistent {
  QM_CLASS(TControlScrollBar, TPersistent)
public:
  TControlScrollBar(TScrollBox* box, bool vertical) : box_(box), vertical_(vertical) {}
  int Range() const { return range_; }
  void SetRange(int v);
  int Position() const;
  void SetPosition(int v);
  int Increment() const { return increment_; }
  void SetIncrement(int v);
  bool Tracking() const { return tracking_; }
  void SetTracking(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Whether the bar shows now (there is something to scroll).
  bool IsScrollBarVisible() const;
  void Assign(TPersistent* src) override;

private:
  friend class TScrollBox;
  void apply() const;
  TScrollBox* box_;
  bool vertical_;
  int range_ = 0;
  int increment_ = 8;
  bool tracking_ = false;
  bool visible_ = true;
};

// Every change of a bar's position is sent as WM_HSCROLL or WM_VSCROLL (WParam: the new
// position) once the view has moved, whether the user or the program scrolled.
class TScrollBox : public TWinControl {
  QM_CLASS(TScrollBox, TWinControl)
public:
  explicit TScrollBox(TComponent* owner);
  ~TScrollBox() override;
  TFormBorderStyle BorderStyle = bsSingle;
  bool AutoScroll = true;
  TControlScrollBar* HorzScrollBar() const { return horz_; }
  void SetHorzScrollBar(TControlScrollBar* b) { horz_->Assign(b); }
  TControlScrollBar* VertScrollBar() const { return vert_; }
  void SetVertScrollBar(TControlScrollBar* b) { vert_->Assign(b); }
  // Scrolls so that c is in view.
  virtual void ScrollInView(TControl* c);
  TPoint ScrollPosition() const;
  void SetScrollPosition(TPoint p);

protected:
  void ChildBoundsChanged(TControl* child) override;
  void ControlsChanged() override { updateRange(); }
  void Resize() override;
  bool FillsBackground() const override { return true; }

private:
  friend class TControlScrollBar;
  void updateRange();
  TControlScrollBar* horz_;
  TControlScrollBar* vert_;
};
