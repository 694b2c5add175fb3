#include "report/designer/qrdcontrols.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/inifiles.h"
#include "platform/forms/forms.h"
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
    std::unique_ptr<TColorDialog> dialog(new TColorDialog(this));
    dialog->Color = CustomColor;
    if (dialog->Execute()) CustomColor = dialog->Color;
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

// ---------------------------------------------------------------- scroll box

QM_DEFINE_CLASS(TqrdScrollbox) {
  d.Int("WheelMousePixels", &TqrdScrollbox::WheelMousePixels, 38);
  d.Event("OnScrollHorz", &TqrdScrollbox::OnScrollHorz);
  d.Event("OnScrollVert", &TqrdScrollbox::OnScrollVert);
}

bool ChildCountsAsInView(const TRect& child, int clientWidth, int clientHeight) {
  constexpr int margin = 10;
  return child.Right >= margin && child.Left <= clientWidth - margin && child.Bottom >= margin &&
         child.Top <= clientHeight - margin;
}

void TqrdScrollbox::ScrollInView(TControl* c) {
  if (!c || Loading() || c->Loading()) return;
  // The child's bounds are in the scrolled client's coordinates; the view starts at the position.
  TPoint pos = ScrollPosition();
  TRect r = c->BoundsRect();
  r = Rect(r.Left - pos.X, r.Top - pos.Y, r.Right - pos.X, r.Bottom - pos.Y);
  TRect client = ClientRect();
  if (ChildCountsAsInView(r, client.Right - client.Left, client.Bottom - client.Top)) return;
  TScrollBox::ScrollInView(c);
}

void TqrdScrollbox::WndProc(TMessage& m) {
  if (m.Msg == WM_MOUSEWHEEL) {
    TScrollBox::WndProc(m);
    if (m.Result) return;
    // Whole notches only, so a fine-grained wheel does not scroll a step per tick.
    wheelRest_ += int(int16_t(uint32_t(m.WParam) >> 16));
    int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches) VertScrollBar()->SetPosition(VertScrollBar()->Position() - notches * WheelMousePixels);
    m.Result = 1;
    return;
  }
  TScrollBox::WndProc(m);
  if (m.Msg == WM_HSCROLL) OnScrollHorz(this);
  else if (m.Msg == WM_VSCROLL) OnScrollVert(this);
}

// ---------------------------------------------------------------- ruler

std::vector<TRulerMark> RulerMarks(const String& Units, int Width, int Height, int PixelsPerInch, int Zoom) {
  std::vector<TRulerMark> marks;
  const double P = PixelsPerInch, Z = Zoom;
  const int H = Height;
  if (PixelsPerInch <= 0 || Width <= 0) return marks;
  if (SameText(Units, "MM")) {
    if (Zoom <= 0) return marks;
    const double k = 25.4 / P * 100 / Z;  // millimetres per pixel
    const int64_t count = Round(Width * k);
    for (int64_t m = 1; m <= count; ++m) {
      int x = int(Round(m / k));
      if (m % 10 == 0) marks.push_back({x, 2, true, IntToStr(m / 10), 1});
      else if (m % 5 == 0) marks.push_back({x, Zoom <= 30 ? H - 4 : H / 2, false, "", 0});
      else if (Zoom > 49) marks.push_back({x, H - 4, false, "", 0});
    }
  } else if (SameText(Units, "Inches")) {
    if (Zoom <= 0) return marks;
    const double s = P / 4 * Z / 100;  // pixels per quarter inch
    const int64_t count = Round(Width / P / Z * 400);
    for (int64_t q = 1; q <= count; ++q) {
      int x = int(Round(q * s));
      if (q % 4 == 0) marks.push_back({x, 2, true, IntToStr(q / 4), 2});
      else if (Zoom > 49) marks.push_back({x, H / 2, false, "", 0});
    }
  } else if (SameText(Units, "Characters")) {
    // Ten characters of 1/8 inch a step, whatever the zoom.
    const double c = 80.0 / 8 / 2.54;
    const int64_t count = Round(Width / P * 25.4 / c / 10);
    for (int64_t i = 1; i <= count; ++i) marks.push_back({int(Round(c * i * P / 2.54)), 2, true, IntToStr(i * 10), 2});
  }
  return marks;
}

QM_DEFINE_CLASS(TqrdRulerPanel) {
  MakeColorProp(d.Int("MajorColor", &TqrdRulerPanel::MajorColor, int64_t(clBlack)));
  MakeColorProp(d.Int("MinorColor", &TqrdRulerPanel::MinorColor, int64_t(clBlack)));
  d.Enum("MajorStyle", &TqrdRulerPanel::MajorStyle, PenStyleEnum(), psSolid);
  d.Enum("MinorStyle", &TqrdRulerPanel::MinorStyle, PenStyleEnum(), psSolid);
  d.Obj<TComponent>("QReport", &TqrdRulerPanel::QReport, &TqrdRulerPanel::SetQReport);
}

TqrdRulerPanel::TqrdRulerPanel(TComponent* owner) : TPanel(owner) {
  SetHeight(15);
  Font()->SetName("Small Fonts");
  Font()->SetSize(6);
  Font()->SetColor(clBlack);
}

void TqrdRulerPanel::SetQReport(TComponent* r) {
  report_ = r;
  Invalidate();
}

String TqrdRulerPanel::units() const {
  TComponent* report = report_;
  return report && IsPublishedProp(report, "Units") ? GetPropValue(report, "Units") : String("MM");
}

std::vector<TRulerMark> TqrdRulerPanel::Marks() const {
  TComponent* report = report_;
  if (!report) return {};
  int zoom = IsPublishedProp(report, "Zoom") ? StrToIntDef(GetPropValue(report, "Zoom"), 100) : 100;
  return RulerMarks(units(), Width(), Height(), Screen ? Screen->PixelsPerInch() : 96, zoom);
}

void TqrdRulerPanel::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->SetColor(clSilver);
  c->Pen()->SetWidth(1);
  TPanel::Paint();
  const std::vector<TRulerMark> marks = Marks();
  if (marks.empty()) return;
  const bool characters = SameText(units(), "Characters");
  c->Brush()->SetStyle(bsClear);
  for (const TRulerMark& m : marks) {
    c->Pen()->SetColor(m.Major ? MajorColor : MinorColor);
    c->Pen()->SetStyle(characters ? psDot : m.Major ? MajorStyle : MinorStyle);
    c->MoveTo(m.X, m.Top);
    c->LineTo(m.X, Height());
    if (!m.Text.empty()) c->TextOut(m.X + 2, m.TextY, m.Text);
  }
  c->Pen()->SetStyle(psSolid);
}

// ---------------------------------------------------------------- recent files

QM_DEFINE_CLASS(TOpenFileHistory) {
  d.Obj<TMenuItem>("ParentMenu", &TOpenFileHistory::ParentMenu, &TOpenFileHistory::SetParentMenu);
  d.Int("MaxCount", &TOpenFileHistory::MaxCount, 5);
  d.Bool("Enabled", &TOpenFileHistory::Enabled, true);
  d.Bool("Visible", &TOpenFileHistory::Visible, true);
  d.Event("OnFileSelected", &TOpenFileHistory::OnFileSelected);
}

namespace {
const char* const HistorySection = "History";
String historyKey(int i) { return "History" + IntToStr(i); }
}  // namespace

void TOpenFileHistory::BeforeDestruction() {
  // The entries' clicks lead here; they must not outlive the list.
  clearMenu();
  TComponent::BeforeDestruction();
}

void TOpenFileHistory::SetParentMenu(TMenuItem* m) {
  if (m == parentMenu_.Get()) return;
  clearMenu();
  parentMenu_ = m;
  rebuildMenu();
}

void TOpenFileHistory::LoadFromIni(const String& FileName) {
  TIniFile ini(FileName);
  files_.clear();
  for (int i = 1;; ++i) {
    String name = ini.ReadString(HistorySection, historyKey(i), "");
    if (name.empty()) break;
    files_.push_back(name);
  }
  rebuildMenu();
}

void TOpenFileHistory::SaveToIni(const String& FileName) const {
  TIniFile ini(FileName);
  const int n = int(files_.size());
  for (int i = 0; i < n; ++i) ini.WriteString(HistorySection, historyKey(i + 1), files_[size_t(i)]);
  // Past MaxCount too, so no older key is read back behind the list.
  for (int i = n + 1; i <= MaxCount || ini.ValueExists(HistorySection, historyKey(i)); ++i)
    ini.DeleteKey(HistorySection, historyKey(i));
}

void TOpenFileHistory::UpdateFiles(const String& RemoveName, const String& AddName) {
  if (!AddName.empty()) {
    auto it = std::find(files_.begin(), files_.end(), AddName);
    if (it != files_.end()) files_.erase(it);
    files_.insert(files_.begin(), AddName);
  }
  if (!RemoveName.empty()) {
    auto it = std::find(files_.begin(), files_.end(), RemoveName);
    if (it != files_.end()) files_.erase(it);
  }
  // Every update, not only one that removes: else the list grows by each file ever used.
  if (int(files_.size()) > std::max(0, MaxCount)) files_.resize(size_t(std::max(0, MaxCount)));
  rebuildMenu();
}

void TOpenFileHistory::clearMenu() {
  for (TWeakRef<TMenuItem>& e : entries_)
    if (TMenuItem* item = e) item->Free();
  entries_.clear();
}

void TOpenFileHistory::rebuildMenu() {
  clearMenu();
  TMenuItem* menu = parentMenu_;
  if (!menu || files_.empty()) return;
  auto add = [&](const String& caption) {
    auto* item = new TMenuItem(menu->Owner());
    item->SetCaption(caption);
    menu->Add(item);
    entries_.push_back(item);
    return item;
  };
  add("-");
  for (size_t i = 0; i < files_.size() && int(i) < MaxCount; ++i) {
    TMenuItem* item = add("&" + IntToStr(int(i) + 1) + " " + ShortFileName(files_[i]));
    String name = files_[i];
    item->OnClick = [this, name](TObject*) { OnFileSelected(this, name); };
  }
}

String ShortFileName(const String& FileName) {
  String dir = ExtractFilePath(FileName);
  const String name = ExtractFileName(FileName);
  bool shortened = false;
  char sep = '\\';
  while (Length(dir) + Length(name) > 25) {
    // The folder part ends with its separator; drop the folder before it.
    std::string_view rest(dir);
    if (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) {
      sep = rest.back();
      rest.remove_suffix(1);
    }
    size_t cut = rest.find_last_of("\\/");
    if (cut == std::string_view::npos) break;
    dir = String(rest.substr(0, cut + 1));
    shortened = true;
  }
  return shortened ? dir + "..." + sep + name : FileName;
}

// The designer window's layout names them.
static TClassRegistration reg{TqrdListbox::StaticClass(), TqrdColorCombo::StaticClass(), TqrdScrollbox::StaticClass(),
                              TqrdRulerPanel::StaticClass(), TOpenFileHistory::StaticClass()};
