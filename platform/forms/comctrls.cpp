#include "platform/forms/comctrls.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "platform/forms/forms_p.h"
#include "platform/graphics/canvas_p.h"

// ---------------------------------------------------------------- TTabSheet

QM_DEFINE_CLASS(TTabSheet) {
  d.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
  d.Int("ImageIndex", &TTabSheet::ImageIndex, -1);
  d.Obj<TPageControl>("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl).Stored = [](const TObject*) { return false; };
  d.Int("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored = [](const TObject*) { return false; };
  d.Bool("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true);
  d.Event("OnShow", &TTabSheet::OnShow);
  d.Event("OnHide", &TTabSheet::OnHide);
}

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetParentColor(true);
  TControl::SetVisible(false);
  // The page is filled in its colour, as the labels on it are, not left to the tab pane's.
  ApplyColor();
}

TPageControl* TTabSheet::PageControl() const { return DynamicAs<TPageControl>(Parent()); }
void TTabSheet::SetPageControl(TPageControl* p) { SetParent(p); }

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (!pc) return -1;
  return int(std::find(pc->pages_.begin(), pc->pages_.end(), this) - pc->pages_.begin());
}

void TTabSheet::SetPageIndex(int i) {
  TPageControl* pc = PageControl();
  if (!pc) return;
  auto& v = pc->pages_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.insert(v.begin() + std::clamp(i, 0, int(v.size())), this);
  pc->syncTabs();
}

void TTabSheet::SetTabVisible(bool v) {
  tabVisible_ = v;
  if (TPageControl* pc = PageControl()) {
    if (!v && pc->ActivePage() == this) pc->SetActivePage(pc->FindNextPage(this, true, true));
    pc->syncTabs();
  }
}

void TTabSheet::SetText(const String& s) {
  TControl::SetText(s);
  if (TPageControl* pc = PageControl()) pc->syncTabs();
}

void TTabSheet::ApplyBounds() {
  if (!PageControl()) TWinControl::ApplyBounds();
}

void TTabSheet::ApplyVisible() {
  if (!PageControl()) TWinControl::ApplyVisible();
}

// ---------------------------------------------------------------- TPageControl

namespace {
QTabWidget* tabs(const TControl* c) { return static_cast<QTabWidget*>(WidgetOf(c)); }
}  // namespace

QM_DEFINE_CLASS(TPageControl) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Obj<TTabSheet>("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  d.Event("OnChange", &TPageControl::OnChange);
  d.Event("OnChanging", &TPageControl::OnChanging);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  auto* t = new QTabWidget();
  SetControlWidget(this, t);
  QObject::connect(t, &QTabWidget::currentChanged, [this](int index) {
    if (syncing_) return;
    SafeCall([&] { userChange(index); });
  });
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TTabSheet* TPageControl::Pages(int i) const {
  if (i < 0 || i >= PageCount()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return pages_[size_t(i)];
}

void TPageControl::AttachChildWidget(TControl* child) {
  auto* sheet = DynamicAs<TTabSheet>(child);
  if (!sheet) {
    TWinControl::AttachChildWidget(child);
    return;
  }
  pages_.push_back(sheet);
  syncTabs();
  if (!active_) SetActivePage(sheet);
  layoutPages();
}

void TPageControl::DetachChildWidget(TControl* child) {
  auto* sheet = DynamicAs<TTabSheet>(child);
  if (!sheet) {
    TWinControl::DetachChildWidget(child);
    return;
  }
  pages_.erase(std::remove(pages_.begin(), pages_.end(), sheet), pages_.end());
  syncing_ = true;
  int i = tabs(this)->indexOf(WidgetOf(sheet));
  if (i >= 0) tabs(this)->removeTab(i);
  WidgetOf(sheet)->setParent(nullptr);
  syncing_ = false;
  if (active_ == sheet) {
    active_ = nullptr;
    if (!Destroying()) SetActivePage(FindNextPage(nullptr, true, true));
  }
}

void TPageControl::ControlsChanged() {}

void TPageControl::syncTabs() {
  syncing_ = true;
  QTabWidget* t = tabs(this);
  while (t->count() > 0) t->removeTab(0);
  for (TTabSheet* p : pages_) {
    if (!p->TabVisible()) {
      WidgetOf(p)->setParent(nullptr);
      continue;
    }
    t->addTab(WidgetOf(p), ToQ(p->Caption()));
  }
  if (active_ && active_->TabVisible()) t->setCurrentWidget(WidgetOf(active_));
  syncing_ = false;
}

TRect TPageControl::AdjustClientRect() const {
  TRect r = ClientRect();
  return Rect(r.Left + 4, r.Top + 24, r.Right - 4, r.Bottom - 4);
}

void TPageControl::layoutPages() {
  TRect r = AdjustClientRect();
  for (TTabSheet* p : pages_) p->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TPageControl::SetBounds(int l, int t, int w, int h) {
  TWinControl::SetBounds(l, t, w, h);
  layoutPages();
}

int TPageControl::ActivePageIndex() const {
  auto it = std::find(pages_.begin(), pages_.end(), active_);
  return it == pages_.end() ? -1 : int(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int i) { SetActivePage(i >= 0 && i < PageCount() ? pages_[size_t(i)] : nullptr); }

void TPageControl::SetActivePage(TTabSheet* p) {
  if (Loading()) {
    pendingActive_ = p;
    return;
  }
  if (p && p->PageControl() != this) return;
  if (p == active_) return;
  TTabSheet* old = active_;
  active_ = p;
  if (old) {
    old->TControl::SetVisible(false);
    old->OnHide(old);
  }
  if (p) {
    p->TControl::SetVisible(true);
    syncing_ = true;
    if (p->TabVisible()) tabs(this)->setCurrentWidget(WidgetOf(p));
    syncing_ = false;
    p->OnShow(p);
  }
}

bool TPageControl::userChange(int index) {
  QWidget* w = tabs(this)->widget(index);
  TTabSheet* target = nullptr;
  for (TTabSheet* p : pages_)
    if (WidgetOf(p) == w) target = p;
  if (!target || target == active_) return false;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) {
    syncing_ = true;
    if (active_) tabs(this)->setCurrentWidget(WidgetOf(active_));
    syncing_ = false;
    return false;
  }
  SetActivePage(target);
  OnChange(this);
  return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* cur, bool forward, bool checkVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  int start = cur ? int(std::find(pages_.begin(), pages_.end(), cur) - pages_.begin()) : (forward ? -1 : n);
  for (int step = 1; step <= n; ++step) {
    int i = ((start + (forward ? step : -step)) % n + n) % n;
    if (!checkVisible || pages_[size_t(i)]->TabVisible()) return pages_[size_t(i)];
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
  TTabSheet* next = FindNextPage(active_, forward, true);
  if (!next || next == active_) return;
  int i = tabs(this)->indexOf(WidgetOf(next));
  if (i >= 0) userChange(i);
}

void TPageControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TTabSheet* p : std::vector<TTabSheet*>(pages_)) proc(p);
  for (TControl* c : ControlList())
    if (!c->Is<TTabSheet>() && c->Owner() == root) proc(c);
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  layoutPages();
  if (pendingActive_) {
    TTabSheet* p = pendingActive_;
    pendingActive_ = nullptr;
    SetActivePage(p);
  }
}

// ---------------------------------------------------------------- TStatusBar

const TEnumInfo& StatusPanelBevelEnum() {
  static const TEnumInfo e{"TStatusPanelBevel", {"pbNone", "pbLowered", "pbRaised"}, 0};
  return e;
}

QM_DEFINE_CLASS(TStatusPanel) {
  d.Enum("Alignment", &TStatusPanel::Alignment, AlignmentEnum(), taLeftJustify);
  d.Enum("Bevel", &TStatusPanel::Bevel, StatusPanelBevelEnum(), pbLowered);
  d.Str("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  d.Int("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

TStatusPanel::TStatusPanel(TCollection* c) : TCollectionItem(c) {}
void TStatusPanel::SetText(const String& s) {
  text_ = s;
  Changed(false);
}
void TStatusPanel::SetWidth(int w) {
  width_ = w;
  Changed(false);
}

namespace {
class TStatusPanels : public TOwnedCollection {
public:
  TStatusPanels(TStatusBar* bar) : TOwnedCollection(bar, TStatusPanel::StaticClass()), bar_(bar) {}
  void Update(TCollectionItem*) override { bar_->Invalidate(); }

private:
  TStatusBar* bar_;
};
}  // namespace

QM_DEFINE_CLASS(TStatusBar) {
  d.Obj<TCollection>("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  d.Bool("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, false);
  d.Str("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  d.Bool("SizeGrip", &TStatusBar::SizeGrip, true);
}

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner), panels_(new TStatusPanels(this)) {
  SetAlign(alBottom);
  SetBounds(0, 0, 200, 19);
}

TStatusBar::~TStatusBar() { delete panels_; }

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->Brush()->SetStyle(bsClear);
  auto drawPanel = [&](TRect pr, const String& text, TAlignment a, TStatusPanelBevel bevel) {
    TRect fr = pr;
    if (bevel != pbNone) c->Frame3D(fr, bevel == pbLowered ? clBtnShadow : clBtnHighlight, bevel == pbLowered ? clBtnHighlight : clBtnShadow, 1);
    TRect tr = InflateRect(pr, -3, 0);
    unsigned f = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT);
    c->DrawText(text, tr, f);
  };
  if (simplePanel_) {
    drawPanel(Rect(0, 2, r.Right, r.Bottom), simpleText_, taLeftJustify, pbLowered);
    return;
  }
  int x = 0;
  for (int i = 0; i < panels_->Count(); ++i) {
    TStatusPanel* p = Panel(i);
    int right = i == panels_->Count() - 1 ? r.Right : x + p->Width();
    drawPanel(Rect(x, 2, right, r.Bottom), p->Text(), p->Alignment, p->Bevel);
    x = right + 2;
  }
}

// ---------------------------------------------------------------- tree view

TTreeNode::~TTreeNode() {
  for (TTreeNode* c : children_) delete c;
}

void TTreeNode::SetText(const String& s) {
  text_ = s;
  owner_->changed();
}

TTreeNode* TTreeNode::Item(int i) const {
  if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return children_[size_t(i)];
}

int TTreeNode::Index() const {
  const auto& sib = parent_ ? parent_->children_ : owner_->roots_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

int TTreeNode::Level() const {
  int l = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++l;
  return l;
}

int TTreeNode::AbsoluteIndex() const {
  int i = 0;
  for (TTreeNode* n = owner_->GetFirstNode(); n; n = n->GetNext(), ++i)
    if (n == this) return i;
  return -1;
}

void TTreeNode::SetExpanded(bool v) {
  expanded_ = v;
  owner_->changed();
}
void TTreeNode::Expand(bool recurse) {
  expanded_ = true;
  if (recurse)
    for (TTreeNode* c : children_) c->Expand(true);
  owner_->changed();
}
void TTreeNode::Collapse(bool recurse) {
  expanded_ = false;
  if (recurse)
    for (TTreeNode* c : children_) c->Collapse(true);
  owner_->changed();
}
bool TTreeNode::Selected() const { return owner_->view_->Selected() == this; }
void TTreeNode::SetSelected(bool v) {
  if (v) owner_->view_->SetSelected(this);
  else if (Selected()) owner_->view_->SetSelected(nullptr);
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& sib = parent_ ? parent_->children_ : owner_->roots_;
  int i = Index();
  return i + 1 < int(sib.size()) ? sib[size_t(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back());
}

TTreeNodes::~TTreeNodes() {
  clearing_ = true;
  for (TTreeNode* n : roots_) delete n;
}

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* x = GetFirstNode(); x; x = x->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::Item(int index) const {
  int i = 0;
  for (TTreeNode* x = GetFirstNode(); x; x = x->GetNext(), ++i)
    if (i == index) return x;
  throw EListError(Format("List index out of bounds (%d)", {index}));
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const String& text) { return AddObject(sibling, text, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const String& text, void* data) {
  TTreeNode* parent = sibling ? sibling->Parent() : nullptr;
  return AddChildObject(parent, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& text) { return AddChildObject(parent, text, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& text, void* data) {
  auto* n = new TTreeNode(this, parent);
  n->text_ = text;
  n->Data = data;
  (parent ? parent->children_ : roots_).push_back(n);
  changed();
  return n;
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  auto& sib = node->parent_ ? node->parent_->children_ : roots_;
  sib.erase(std::remove(sib.begin(), sib.end(), node), sib.end());
  view_->nodeGone(node);
  delete node;
  changed();
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!roots_.empty()) Delete(roots_.back());
  EndUpdate();
}

void TTreeNodes::EndUpdate() {
  if (update_ > 0 && --update_ == 0) changed();
}

void TTreeNodes::changed() {
  if (update_ == 0 && !clearing_) view_->rebuild();
}

QM_DEFINE_CLASS(TTreeView) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Bool("HideSelection", &TTreeView::HideSelection, true);
  d.Int("Indent", &TTreeView::Indent, &TTreeView::SetIndent, 19);
  d.Bool("ReadOnly", &TTreeView::ReadOnly, false);
  d.Bool("ShowButtons", &TTreeView::ShowButtons, true);
  d.Bool("ShowLines", &TTreeView::ShowLines, true);
  d.Bool("ShowRoot", &TTreeView::ShowRoot, true);
  d.Event("OnChange", &TTreeView::OnChange);
}

namespace {
QTreeWidget* treeWidget(const TControl* c) { return static_cast<QTreeWidget*>(WidgetOf(c)); }
TTreeNode* nodeOf(QTreeWidgetItem* it) { return it ? static_cast<TTreeNode*>(it->data(0, Qt::UserRole).value<void*>()) : nullptr; }
}  // namespace

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), items_(new TTreeNodes(this)) {
  auto* t = new QTreeWidget();
  t->setHeaderHidden(true);
  t->setIndentation(indent_);
  SetControlWidget(this, t, t->viewport());
  QObject::connect(t, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
    if (syncing_) return;
    SafeCall([&] {
      selected_ = nodeOf(cur);
      OnChange(this, selected_);
    });
  });
  QObject::connect(t, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* it) {
    if (!syncing_) if (TTreeNode* n = nodeOf(it)) n->expanded_ = true;
  });
  QObject::connect(t, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* it) {
    if (!syncing_) if (TTreeNode* n = nodeOf(it)) n->expanded_ = false;
  });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
  delete items_;
}

void TTreeView::nodeGone(TTreeNode* n) {
  for (TTreeNode* s = selected_; s; s = s->Parent())
    if (s == n) {
      selected_ = nullptr;
      break;
    }
}

void TTreeView::rebuild() {
  syncing_ = true;
  QTreeWidget* t = treeWidget(this);
  t->clear();
  QTreeWidgetItem* current = nullptr;
  std::function<void(QTreeWidgetItem*, TTreeNode*)> add = [&](QTreeWidgetItem* parent, TTreeNode* n) {
    auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(t);
    it->setText(0, ToQ(n->Text()));
    it->setData(0, Qt::UserRole, QVariant::fromValue<void*>(n));
    if (n == selected_) current = it;
    for (int i = 0; i < n->Count(); ++i) add(it, n->Item(i));
    it->setExpanded(n->Expanded());
  };
  for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) add(nullptr, n);
  if (current) t->setCurrentItem(current);
  syncing_ = false;
}

void TTreeView::SetSelected(TTreeNode* n) {
  selected_ = n;
  rebuild();
  OnChange(this, n);
}

void TTreeView::SetIndent(int v) {
  indent_ = v < 0 ? 0 : v;
  treeWidget(this)->setIndentation(indent_);
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const { return nodeOf(treeWidget(this)->itemAt(x, y)); }

void TTreeView::FullExpand() {
  items_->BeginUpdate();
  for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
  items_->EndUpdate();
}

void TTreeView::FullCollapse() {
  items_->BeginUpdate();
  for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
  items_->EndUpdate();
}

// ---------------------------------------------------------------- list view

const TEnumInfo& ViewStyleEnum() {
  static const TEnumInfo e{"TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}, 0};
  return e;
}

QM_DEFINE_CLASS(TListColumn) {
  d.Enum("Alignment", &TListColumn::Alignment, AlignmentEnum(), taLeftJustify);
  d.Bool("AutoSize", &TListColumn::AutoSize, false);
  d.Str("Caption", &TListColumn::Caption);
  d.Int("Width", &TListColumn::Width, 50);
}

namespace {
class TListColumns : public TOwnedCollection {
public:
  explicit TListColumns(TListView* v) : TOwnedCollection(v, TListColumn::StaticClass()), view_(v) {}
  void Update(TCollectionItem*) override { view_->Invalidate(); }

private:
  TListView* view_;
};
QTreeWidget* listTree(const TControl* c) { return static_cast<QTreeWidget*>(WidgetOf(c)); }
Qt::Alignment alignmentFlags(TAlignment a) {
  return (a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}
}  // namespace

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(new TStringList()) {
  subItems_->OnChange = [this](TObject*) { owner_->view_->updateRow(this); };
}
TListItem::~TListItem() {
  subItems_->OnChange = nullptr;
  delete subItems_;
}
void TListItem::SetCaption(const String& s) {
  caption_ = s;
  owner_->view_->updateRow(this);
}
void TListItem::SetChecked(bool v) {
  checked_ = v;
  owner_->view_->updateRow(this);
}
bool TListItem::Selected() const { return selected_; }
void TListItem::SetSelected(bool v) {
  if (v && !owner_->view_->MultiSelect())
    for (TListItem* o : owner_->items_) o->selected_ = false;
  selected_ = v;
  owner_->view_->rebuild();
}
int TListItem::Index() const { return owner_->IndexOf(this); }
void TListItem::Delete() { owner_->Delete(Index()); }

TListItems::~TListItems() {
  for (TListItem* i : items_) delete i;
}

TListItem* TListItems::Item(int i) const {
  if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return items_[size_t(i)];
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int i) {
  auto* it = new TListItem(this);
  items_.insert(items_.begin() + std::clamp(i, 0, Count()), it);
  changed();
  return it;
}

void TListItems::Delete(int i) {
  TListItem* it = Item(i);
  items_.erase(items_.begin() + i);
  delete it;
  changed();
}

void TListItems::Clear() {
  for (TListItem* i : items_) delete i;
  items_.clear();
  changed();
}

void TListItems::EndUpdate() {
  if (update_ > 0 && --update_ == 0) changed();
}

int TListItems::IndexOf(const TListItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

void TListItems::changed() {
  if (update_ == 0) view_->rebuild();
}

QM_DEFINE_CLASS(TListView) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Bool("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes, false);
  d.Obj<TCollection>("Columns", &TListView::Columns, &TListView::SetColumns);
  d.Bool("GridLines", &TListView::GridLines, &TListView::SetGridLines, false);
  d.Bool("HideSelection", &TListView::HideSelection, true);
  d.Bool("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect, false);
  d.Bool("ReadOnly", &TListView::ReadOnly, false);
  d.Bool("RowSelect", &TListView::RowSelect, false);
  d.Bool("ShowColumnHeaders", &TListView::ShowColumnHeaders, true);
  d.Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle, ViewStyleEnum(), vsIcon);
  d.Event("OnChange", &TListView::OnChange);
  d.Event("OnSelectItem", &TListView::OnSelectItem);
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner), columns_(new TListColumns(this)), items_(new TListItems(this)) {
  auto* t = new QTreeWidget();
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  SetControlWidget(this, t, t->viewport());
  QObject::connect(t, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* it, int) {
    if (syncing_) return;
    SafeCall([&] {
      int row = listTree(this)->indexOfTopLevelItem(it);
      if (row < 0 || row >= items_->Count()) return;
      TListItem* li = items_->Item(row);
      bool c = it->checkState(0) == Qt::Checked;
      if (c != li->checked_) {
        li->checked_ = c;
        OnChange(this);
      }
    });
  });
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, [this] {
    if (syncing_) return;
    SafeCall([&] {
      QTreeWidget* tw = listTree(this);
      for (int i = 0; i < items_->Count(); ++i) {
        TListItem* li = items_->Item(i);
        bool sel = tw->topLevelItem(i)->isSelected();
        if (sel != li->selected_) {
          li->selected_ = sel;
          OnSelectItem(this, li, sel);
        }
      }
    });
  });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
  delete items_;
  delete columns_;
}

void TListView::Loaded() {
  TWinControl::Loaded();
  rebuild();
}

void TListView::SetGridLines(bool v) {
  gridLines_ = v;
  rebuild();
}

void TListView::SetMultiSelect(bool v) {
  multiSelect_ = v;
  listTree(this)->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListView::updateRow(TListItem* li) {
  // While the items are being filled, EndUpdate rebuilds them all at once.
  if (items_->update_ > 0) return;
  int row = items_->IndexOf(li);
  QTreeWidget* t = listTree(this);
  if (row < 0 || row >= t->topLevelItemCount()) {
    rebuild();
    return;
  }
  syncing_ = true;
  QTreeWidgetItem* it = t->topLevelItem(row);
  it->setText(0, ToQ(li->caption_));
  for (int s = 0; s < li->subItems_->Count(); ++s) it->setText(s + 1, ToQ(li->subItems_->Get(s)));
  if (checkboxes_) it->setCheckState(0, li->checked_ ? Qt::Checked : Qt::Unchecked);
  syncing_ = false;
}

void TListView::rebuild() {
  if (Loading()) return;
  syncing_ = true;
  QTreeWidget* t = listTree(this);
  t->clear();
  int cols = std::max(1, columns_->Count());
  t->setColumnCount(cols);
  QStringList headers;
  for (int i = 0; i < columns_->Count(); ++i) headers << ToQ(Column(i)->Caption);
  t->setHeaderLabels(headers);
  t->setHeaderHidden(viewStyle_ != vsReport || !ShowColumnHeaders || columns_->Count() == 0);
  t->setStyleSheet(gridLines_ ? "QTreeView::item { border: 1px solid #d0d0d0; }" : "");
  t->header()->setFont(t->font());  // a style sheet would give the header the default font
  // The rows go in as one batch: adding them one by one costs a model notification each.
  QList<QTreeWidgetItem*> rows;
  rows.reserve(items_->Count());
  for (int r = 0; r < items_->Count(); ++r) {
    TListItem* li = items_->Item(r);
    auto* it = new QTreeWidgetItem();
    it->setText(0, ToQ(li->caption_));
    for (int s = 0; s < li->subItems_->Count(); ++s) it->setText(s + 1, ToQ(li->subItems_->Get(s)));
    if (checkboxes_) it->setCheckState(0, li->checked_ ? Qt::Checked : Qt::Unchecked);
    // The first column is always left-aligned, as the platform's list view has it.
    for (int c = 1; c < columns_->Count(); ++c)
      if (Column(c)->Alignment != taLeftJustify) it->setTextAlignment(c, alignmentFlags(Column(c)->Alignment));
    rows.append(it);
  }
  t->addTopLevelItems(rows);
  for (int r = 0; r < items_->Count(); ++r)
    if (items_->Item(r)->selected_) rows[r]->setSelected(true);
  applyColumns();
  syncing_ = false;
}

void TListView::ApplyFont() {
  TWinControl::ApplyFont();
  listTree(this)->header()->setFont(listTree(this)->font());
}

void TListView::Resize() {
  TWinControl::Resize();
  applyColumns();
}

int TListView::ShownColumnWidth(int i) const {
  int fixed = 0, autoTotal = 0, autoCount = 0, lastAuto = -1;
  for (int c = 0; c < columns_->Count(); ++c) {
    if (Column(c)->AutoSize) {
      autoTotal += std::max(1, Column(c)->Width);
      ++autoCount;
      lastAuto = c;
    } else {
      fixed += Column(c)->Width;
    }
  }
  TListColumn* col = Column(i);
  if (!col->AutoSize) return col->Width;
  QTreeWidget* t = listTree(this);
  int avail = Width() - 2 * t->frameWidth();
  // Leave room for the vertical scroll bar when the rows will not fit.
  int rowHeight = t->topLevelItemCount() > 0 ? t->sizeHintForRow(0) : 0;
  int header = t->isHeaderHidden() ? 0 : t->header()->sizeHint().height();
  if (rowHeight > 0 && items_->Count() * rowHeight > Height() - 2 * t->frameWidth() - header)
    avail -= t->verticalScrollBar()->sizeHint().width();
  int spare = avail - fixed;
  if (spare <= 0) return col->Width;
  int share = int(int64_t(spare) * std::max(1, col->Width) / autoTotal);
  if (i == lastAuto && autoCount > 0) {
    // The last one takes what rounding left over.
    int given = 0;
    for (int c = 0; c < lastAuto; ++c)
      if (Column(c)->AutoSize) given += int(int64_t(spare) * std::max(1, Column(c)->Width) / autoTotal);
    share = spare - given;
  }
  return std::max(col->Width, share);
}

void TListView::applyColumns() {
  if (Loading()) return;
  QTreeWidget* t = listTree(this);
  for (int c = 0; c < columns_->Count(); ++c) {
    t->setColumnWidth(c, ShownColumnWidth(c));
    if (c > 0) t->headerItem()->setTextAlignment(c, alignmentFlags(Column(c)->Alignment));
  }
}

TListItem* TListView::Selected() const {
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Item(i)->selected_) return items_->Item(i);
  return nullptr;
}

void TListView::SetSelected(TListItem* item) {
  for (int i = 0; i < items_->Count(); ++i) items_->Item(i)->selected_ = items_->Item(i) == item;
  rebuild();
}

int TListView::SelCount() const {
  int n = 0;
  for (int i = 0; i < items_->Count(); ++i) n += items_->Item(i)->selected_ ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- TUpDown

const TEnumInfo& UDOrientationEnum() {
  static const TEnumInfo e{"TUDOrientation", {"udHorizontal", "udVertical"}, 0};
  return e;
}

QM_DEFINE_CLASS(TUpDown) {
  d.Bool("ArrowKeys", &TUpDown::ArrowKeys, true);
  d.Obj<TWinControl>("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
  d.Int("Increment", &TUpDown::Increment, 1);
  d.Int("Max", &TUpDown::Max, &TUpDown::SetMax, 100);
  d.Int("Min", &TUpDown::Min, &TUpDown::SetMin, 0);
  d.Enum("Orientation", &TUpDown::Orientation, UDOrientationEnum(), udVertical);
  d.Int("Position", &TUpDown::Position, &TUpDown::SetPosition, 0);
  d.Bool("Thousands", &TUpDown::Thousands, true);
  d.Bool("Wrap", &TUpDown::Wrap, false);
  d.Event("OnChanging", &TUpDown::OnChanging);
}

TUpDown::TUpDown(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 15, 21); }

void TUpDown::SetAssociate(TWinControl* c) {
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = c;
  if (c) {
    c->FreeNotification(this);
    if (!Loading()) showPosition();
  }
}

void TUpDown::Notification(TComponent* c, TOperation op) {
  TCustomControl::Notification(c, op);
  if (op == opRemove && c == associate_) associate_ = nullptr;
}

int TUpDown::Position() const {
  if (auto* e = DynamicAs<TCustomEdit>(associate_)) {
    const String& sep = FormatSettings().ThousandSeparator;
    String t = sep.empty() ? e->Text() : StringReplace(e->Text(), sep, "", rfReplaceAll);
    int v;
    if (TryStrToInt(Trim(t), v)) return std::clamp(v, min_, max_);
  }
  return position_;
}

void TUpDown::SetPosition(int v) {
  position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (!Loading()) showPosition();
}

void TUpDown::showPosition() {
  if (auto* e = DynamicAs<TCustomEdit>(associate_)) e->SetText(IntToStr(position_));
  Invalidate();
}

void TUpDown::ClickButton(TUDBtnType b) {
  int p = Position();
  int next = b == btNext ? p + Increment : p - Increment;
  if (next > max_) next = Wrap ? min_ : max_;
  if (next < min_) next = Wrap ? max_ : min_;
  position_ = next;
  showPosition();
  OnClick(this, b);
}

void TUpDown::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TCustomControl::MouseDown(b, s, x, y);
  if (b != mbLeft) return;
  bool next = Orientation == udVertical ? y < Height() / 2 : x >= Width() / 2;
  ClickButton(next ? btNext : btPrev);
}

void TUpDown::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  TRect a = Orientation == udVertical ? Rect(0, 0, r.Right, r.Bottom / 2) : Rect(r.Right / 2, 0, r.Right, r.Bottom);
  TRect b = Orientation == udVertical ? Rect(0, r.Bottom / 2, r.Right, r.Bottom) : Rect(0, 0, r.Right / 2, r.Bottom);
  c->Frame3D(a, clBtnHighlight, clBtnShadow, 1);
  c->Frame3D(b, clBtnHighlight, clBtnShadow, 1);
  c->Brush()->SetColor(clBtnText);
  c->Pen()->SetColor(clBtnText);
  auto tri = [&](TRect q, bool up) {
    int cx = (q.Left + q.Right) / 2, cy = (q.Top + q.Bottom) / 2;
    if (Orientation == udVertical)
      c->Polygon(up ? std::vector<TPoint>{{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy - 2}}
                    : std::vector<TPoint>{{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
    else
      c->Polygon(up ? std::vector<TPoint>{{cx - 1, cy - 3}, {cx - 1, cy + 3}, {cx + 2, cy}}
                    : std::vector<TPoint>{{cx + 1, cy - 3}, {cx + 1, cy + 3}, {cx - 2, cy}});
  };
  tri(a, true);
  tri(b, false);
}

// ---------------------------------------------------------------- TProgressBar

QM_DEFINE_CLASS(TProgressBar) {
  d.Int("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100);
  d.Int("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0);
  d.Int("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0);
  d.Int("Step", &TProgressBar::Step, 10);
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  SetControlWidget(this, new QProgressBar());
  static_cast<QProgressBar*>(WidgetOf(this))->setTextVisible(false);
  apply();
  SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetMin(int v) { min_ = v; apply(); }
void TProgressBar::SetMax(int v) { max_ = v; apply(); }
void TProgressBar::SetPosition(int v) {
  position_ = std::clamp(v, min_, std::max(min_, max_));
  apply();
}
void TProgressBar::apply() {
  auto* p = static_cast<QProgressBar*>(WidgetOf(this));
  p->setRange(min_, std::max(min_, max_));
  p->setValue(position_);
}

// ---------------------------------------------------------------- TScrollBox

namespace {
QScrollArea* area(const TControl* c) { return static_cast<QScrollArea*>(WidgetOf(c)); }
}  // namespace

QM_DEFINE_CLASS(TControlScrollBar) {
  d.Int("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement, 8);
  d.Int("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange, 0);
  d.Bool("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking, false);
  d.Bool("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible, true);
}

void TControlScrollBar::SetRange(int v) {
  range_ = std::max(0, v);
  box_->updateRange();
}

int TControlScrollBar::Position() const {
  QScrollBar* b = vertical_ ? area(box_)->verticalScrollBar() : area(box_)->horizontalScrollBar();
  return b->value();
}

void TControlScrollBar::SetPosition(int v) {
  QScrollBar* b = vertical_ ? area(box_)->verticalScrollBar() : area(box_)->horizontalScrollBar();
  b->setValue(v);
}

void TControlScrollBar::SetIncrement(int v) {
  increment_ = std::max(1, v);
  apply();
}

void TControlScrollBar::SetTracking(bool v) {
  tracking_ = v;
  apply();
}

void TControlScrollBar::SetVisible(bool v) {
  visible_ = v;
  apply();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  QScrollBar* b = vertical_ ? area(box_)->verticalScrollBar() : area(box_)->horizontalScrollBar();
  return visible_ && b->maximum() > b->minimum();
}

void TControlScrollBar::apply() const {
  QScrollArea* a = area(box_);
  QScrollBar* b = vertical_ ? a->verticalScrollBar() : a->horizontalScrollBar();
  b->setSingleStep(increment_);
  b->setTracking(tracking_);
  Qt::ScrollBarPolicy p = visible_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  if (vertical_) a->setVerticalScrollBarPolicy(p);
  else a->setHorizontalScrollBarPolicy(p);
}

void TControlScrollBar::Assign(TPersistent* src) {
  auto* o = dynamic_cast<TControlScrollBar*>(src);
  if (!o) {
    TPersistent::Assign(src);
    return;
  }
  range_ = o->range_;
  increment_ = o->increment_;
  tracking_ = o->tracking_;
  visible_ = o->visible_;
  apply();
  box_->updateRange();
}

QM_DEFINE_CLASS(TScrollBox) {
  d.Bool("AutoScroll", &TScrollBox::AutoScroll, true);
  d.Enum("BorderStyle", &TScrollBox::BorderStyle, FormBorderStyleEnum(), bsSingle);
  d.Obj<TControlScrollBar>("HorzScrollBar", &TScrollBox::HorzScrollBar, &TScrollBox::SetHorzScrollBar);
  d.Obj<TControlScrollBar>("VertScrollBar", &TScrollBox::VertScrollBar, &TScrollBox::SetVertScrollBar);
}

TScrollBox::~TScrollBox() {
  delete horz_;
  delete vert_;
}

TScrollBox::TScrollBox(TComponent* owner)
    : TWinControl(owner), horz_(new TControlScrollBar(this, false)), vert_(new TControlScrollBar(this, true)) {
  auto* a = new QScrollArea();
  auto* inner = new QWidget();
  a->setWidget(inner);
  a->setWidgetResizable(false);
  SetControlWidget(this, a, a->viewport());
  inner->setProperty("qmControl", QVariant::fromValue<void*>(this));
  inner->installEventFilter(Impl()->router);
  Impl()->client = inner;
  horz_->apply();
  vert_->apply();
  auto sendScroll = [this](uint32_t msg, int pos) {
    if (ComponentState().Contains(csDestroying)) return;
    SafeCall([&] { Perform(msg, pos, 0); });
  };
  QObject::connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, [sendScroll](int v) { sendScroll(WM_HSCROLL, v); });
  QObject::connect(a->verticalScrollBar(), &QScrollBar::valueChanged, [sendScroll](int v) { sendScroll(WM_VSCROLL, v); });
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::ChildBoundsChanged(TControl*) { updateRange(); }
void TScrollBox::Resize() {
  TWinControl::Resize();
  updateRange();
}

void TScrollBox::updateRange() {
  int w = 0, h = 0;
  for (TControl* c : ControlList()) {
    if (!c->Visible()) continue;
    w = std::max(w, c->Left() + c->Width());
    h = std::max(h, c->Top() + c->Height());
  }
  if (horz_) w = std::max(w, horz_->range_);
  if (vert_) h = std::max(h, vert_->range_);
  // The view as it will be once the bars this extent needs are shown, so that filling the
  // view never asks for a bar of its own.
  QScrollArea* a = area(this);
  int frame = 2 * a->frameWidth();
  int vpw = std::max(0, a->width() - frame), vph = std::max(0, a->height() - frame);
  int bar = a->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  bool canH = !horz_ || horz_->visible_, canV = !vert_ || vert_->visible_;
  bool needH = canH && w > vpw, needV = canV && h > vph;
  if (needV && !needH) needH = canH && w > vpw - bar;
  if (needH && !needV) needV = canV && h > vph - bar;
  if (needV) vpw -= bar;
  if (needH) vph -= bar;
  Impl()->client->resize(std::max(w, vpw), std::max(h, vph));
}

void TScrollBox::ScrollInView(TControl* c) {
  if (!c || c->Parent() != this) return;
  updateRange();
  area(this)->ensureVisible(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2, c->Width() / 2, c->Height() / 2);
}

TPoint TScrollBox::ScrollPosition() const {
  return {area(this)->horizontalScrollBar()->value(), area(this)->verticalScrollBar()->value()};
}

void TScrollBox::SetScrollPosition(TPoint p) {
  area(this)->horizontalScrollBar()->setValue(p.X);
  area(this)->verticalScrollBar()->setValue(p.Y);
}

static TClassRegistration comClasses{TTabSheet::StaticClass(), TPageControl::StaticClass(), TStatusBar::StaticClass(),
                                     TTreeView::StaticClass(), TListView::StaticClass(), TUpDown::StaticClass(),
                                     TProgressBar::StaticClass(), TScrollBox::StaticClass()};
