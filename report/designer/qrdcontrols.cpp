#include "report/designer/qrdcontrols.h"

#include <vector>

#include "platform/graphics/graphics.h"

QM_DEFINE_CLASS(TqrdListbox) {}

void TqrdListbox::Click() {
  TListBox::Click();
  if (ItemIndex() != lastReported_) {
    lastReported_ = ItemIndex();
    OnChange(this);
  }
}

void TqrdListbox::SelectAll() {
  for (int i = 0; i < Items()->Count(); ++i) SetSelected(i, true);
}

namespace {

struct TItem {
  String Text;
  TObject* Object;
};

// The selected items of a list (the current one without multiple selection), taken out of it.
std::vector<TItem> takeSelection(TqrdListbox* list) {
  std::vector<TItem> items;
  TStrings* s = list->Items();
  if (!list->MultiSelect()) {
    int i = list->ItemIndex();
    if (i < 0 || i >= s->Count()) return items;
    items.push_back({s->Get(i), s->GetObject(i)});
    s->Delete(i);
    return items;
  }
  // The rows first: deleting an item may rebuild the list's selection.
  std::vector<int> rows;
  for (int i = 0; i < s->Count(); ++i)
    if (list->Selected(i)) rows.push_back(i);
  for (int i : rows) items.push_back({s->Get(i), s->GetObject(i)});
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) s->Delete(*it);
  return items;
}

void insertSelected(TqrdListbox* list, int index, const std::vector<TItem>& items) {
  TStrings* s = list->Items();
  if (index < 0 || index > s->Count()) index = s->Count();
  for (size_t k = 0; k < items.size(); ++k) s->InsertObject(index + int(k), items[k].Text, items[k].Object);
  if (!items.empty()) list->SetItemIndex(index);
  // After the current item: setting it may select it alone.
  if (list->MultiSelect())
    for (int i = 0; i < s->Count(); ++i) list->SetSelected(i, i >= index && i < index + int(items.size()));
}

}  // namespace

void TqrdListbox::TransferSelection(TqrdListbox* Source, int Index) {
  if (!Source || Source == this) return;
  insertSelected(this, Index, takeSelection(Source));
}

void TqrdListbox::MoveSelectionTo(int Index) { insertSelected(this, Index, takeSelection(this)); }

void TqrdListbox::MoveSelectionUp() { moveBy(-1); }
void TqrdListbox::MoveSelectionDown() { moveBy(1); }

void TqrdListbox::moveBy(int delta) {
  TStrings* s = Items();
  const int n = s->Count();
  if (!MultiSelect()) {
    int i = ItemIndex();
    if (i < 0 || i >= n || i + delta < 0 || i + delta >= n) return;
    s->Move(i, i + delta);
    SetItemIndex(i + delta);
    return;
  }
  std::vector<char> selected(size_t(n), 0);
  for (int i = 0; i < n; ++i) selected[size_t(i)] = Selected(i);
  // From the top when moving up, from the bottom when moving down.
  for (int k = 0; k < n; ++k) {
    int i = delta < 0 ? k : n - 1 - k;
    if (!selected[size_t(i)]) continue;
    int j = i + delta;
    if (j < 0 || j >= n) break;
    s->Move(i, j);
    std::swap(selected[size_t(i)], selected[size_t(j)]);
  }
  for (int i = 0; i < n; ++i) SetSelected(i, selected[size_t(i)] != 0);
}

// ---------------------------------------------------------------- colour combo

QM_DEFINE_CLASS(TqrdColorCombo) {}

const TColor TqrdColorCombo::FixedColors[ColorCount] = {
    TColor(0xFFFF00), TColor(0x000000), TColor(0xFF0000), TColor(0x808080), TColor(0xFF00FF), TColor(0xC0C0C0),
    TColor(0x008000), TColor(0x00FF00), TColor(0xC0C0C0), TColor(0x000080), TColor(0x800000), TColor(0x008080),
    TColor(0x800080), TColor(0x0000FF), TColor(0xC0C0C0), TColor(0x808000), TColor(0xFFFFFF), TColor(0x00FFFF)};

TqrdColorCombo::TqrdColorCombo(TComponent* owner) : TComboBox(owner) {
  SetStyle(csOwnerDrawFixed);
  ItemHeight = 16;
  DropDownCount = 20;
  fillItems();
}

void TqrdColorCombo::Loaded() {
  TComboBox::Loaded();
  fillItems();
}

void TqrdColorCombo::fillItems() {
  int selected = ItemIndex();
  Items()->Clear();
  for (int i = 0; i <= CustomItem; ++i) Items()->Add(IntToStr(i));
  SetItemIndex(selected);
}

TColor TqrdColorCombo::GetSelectedColor() const {
  int i = ItemIndex();
  if (i == CustomItem) return CustomColor;
  if (i >= 0 && i < ColorCount) return FixedColors[i];
  return TColor(0xFFFFFF);
}

void TqrdColorCombo::SetSelectedColor(TColor Color) {
  for (int i = 0; i < ColorCount; ++i)
    if (FixedColors[i] == Color) {
      SetItemIndex(i);
      return;
    }
  CustomColor = Color;
  SetItemIndex(CustomItem);
}

void TqrdColorCombo::Change() {
  if (ItemIndex() == CustomItem) {
    auto* dialog = new TColorDialog(this);
    try {
      dialog->Color = CustomColor;
      if (dialog->Execute()) CustomColor = dialog->Color;
    } catch (...) {
      dialog->Free();
      throw;
    }
    dialog->Free();
    Invalidate();
  }
  TComboBox::Change();
}

void TqrdColorCombo::DrawColorItem(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!Canvas) return;
  Canvas->Brush()->SetColor(clWhite);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Font()->SetColor(clBlack);
  const bool edit = State.Contains(odComboBoxEdit);
  if (Index < 0 || Index > CustomItem) {
    if (edit) {
      Canvas->Font()->SetStyle(TFontStyles{});
      Canvas->TextOut(Rect.Left + 4, Rect.Top + 1, NoSelectionText);
    }
    return;
  }
  if (Index == CustomItem && !edit) {
    Canvas->Font()->SetStyle(TFontStyles{fsBold});
    Canvas->TextOut(Rect.Left + 4, Rect.Top + 1, "...");
    Canvas->Font()->SetStyle(TFontStyles{});
    return;
  }
  Canvas->Brush()->SetColor(Index == CustomItem ? CustomColor : FixedColors[Index]);
  Canvas->Rectangle(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
}
