#include "platform/forms/grids.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <exception>

#include "platform/forms/forms_p.h"
#include "platform/forms/keys_p.h"

namespace {
int barExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
QScrollBar* gridBar(const TControl* c, bool vertical) {
  QWidget* w = WidgetOf(c);
  return w ? w->findChild<QScrollBar*>(vertical ? "qmVertBar" : "qmHorzBar", Qt::FindDirectChildrenOnly) : nullptr;
}
// The first scrollable index from which every remaining one fits into avail pixels.
template <class Size>
int lastFirstIndex(int count, int fixed, int avail, int line, Size size) {
  for (int i = 0; i < fixed; ++i) avail -= size(i) + line;
  int first = count - 1, used = 0;
  for (int i = count - 1; i >= fixed; --i) {
    used += size(i) + line;
    if (used - line > avail) break;
    first = i;
  }
  return std::max(fixed, first);
}
// Whether count cells, with a line after each, take more than avail pixels.
template <class Size>
bool overflows(int count, int avail, int line, Size size) {
  int used = 0;
  for (int i = 0; i < count; ++i) {
    used += size(i) + line;
    if (used - line > avail) return true;
  }
  return false;
}
}  // namespace

const TEnumInfo& GridOptionEnum() {
  static const TEnumInfo e{"TGridOption",
                           {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                            "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
                            "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"},
                           0};
  return e;
}

// ---------------------------------------------------------------- TInplaceEdit

QM_DEFINE_CLASS(TInplaceEdit) {}

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner) {
  AutoSelect = true;
  SetTabStop(false);
}

TCustomGrid* TInplaceEdit::Grid() const { return DynamicAs<TCustomGrid>(Owner()); }

bool TInplaceEdit::WantsKey(uint16_t key, TShiftState shift) const {
  if (key == VK_TAB) return Grid() && Grid()->Options().Contains(goTabs);
  return TCustomEdit::WantsKey(key, shift) || key == VK_ESCAPE;
}

void TInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  TCustomGrid* g = Grid();
  if (!g || key == 0) return;
  switch (key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_TAB: case VK_RETURN: case VK_ESCAPE:
      g->KeyDown(key, shift);
      key = 0;
      break;
    case VK_LEFT:
      if (SelStart() == 0 && SelLength() == 0) { g->KeyDown(key, shift); key = 0; }
      break;
    case VK_RIGHT:
      if (SelStart() >= int(GetText().size()) && SelLength() == 0) { g->KeyDown(key, shift); key = 0; }
      break;
    default:
      break;
  }
}

void TInplaceEdit::Change() {
  TCustomEdit::Change();
  TCustomGrid* g = Grid();
  if (g && !g->editorUpdating_) g->SetEditText(g->Col(), g->Row(), GetText());
}

// ---------------------------------------------------------------- TCustomGrid

QM_DEFINE_CLASS(TCustomGrid) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Enum("BorderStyle", &TCustomGrid::BorderStyle, FormBorderStyleEnum(), bsSingle);
  d.Int("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount, 5);
  d.Int("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth, 64);
  d.Bool("DefaultDrawing", &TCustomGrid::DefaultDrawing, true);
  d.Int("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight, 24);
  MakeColorProp(d.Int("FixedColor", &TCustomGrid::FixedColor));
  d.Int("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols, 1);
  d.Int("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows, 1);
  d.Int("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth, 1);
  d.Set("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions, GridOptionEnum(),
        TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}.ToInt());
  d.Int("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount, 5);
  d.Enum("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars, ScrollStyleEnum(), ssBoth);
  d.Event("OnDrawCell", &TCustomGrid::OnDrawCell);
  d.Event("OnGetEditText", &TCustomGrid::OnGetEditText);
  d.Event("OnSelectCell", &TCustomGrid::OnSelectCell);
  d.Event("OnSetEditText", &TCustomGrid::OnSetEditText);
  d.Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
}
QM_DEFINE_CLASS(TDrawGrid) {}
QM_DEFINE_CLASS(TStringGrid) {}

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents};
  SetTabStop(true);
  SetColor(clWindow);
  for (bool vertical : {true, false}) {
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, WidgetOf(this));
    bar->setObjectName(vertical ? "qmVertBar" : "qmHorzBar");
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    QObject::connect(bar, &QScrollBar::valueChanged, [this, vertical](int v) {
      if (updatingBars_) return;
      SafeCall([&] { ScrollBarMoved(vertical, v); });
    });
  }
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  UpdateScrollBars();
}

TRect TCustomGrid::ClientRect() const {
  int e = barExtent();
  return Rect(0, 0, std::max(0, Width() - (vertShown_ ? e : 0)), std::max(0, Height() - (horzShown_ ? e : 0)));
}

bool TCustomGrid::NeedsVertScroll(int clientHeight) const {
  return overflows(rowCount_, clientHeight, gridLineWidth_, [this](int i) { return RowHeights(i); });
}

void TCustomGrid::VertScrollInfo(int& min, int& max, int& page, int& pos) const {
  min = fixedRows_;
  max = lastFirstIndex(rowCount_, fixedRows_, ClientHeight(), gridLineWidth_, [this](int i) { return RowHeights(i); });
  page = VisibleRowCount();
  pos = topRow_;
}

bool TCustomGrid::needsHorzScroll(int clientWidth) const {
  return overflows(colCount_, clientWidth, gridLineWidth_, [this](int i) { return ColWidths(i); });
}

int TCustomGrid::lastLeftCol(int clientWidth) const {
  return lastFirstIndex(colCount_, fixedCols_, clientWidth, gridLineWidth_, [this](int i) { return ColWidths(i); });
}

void TCustomGrid::UpdateScrollBars() {
  if (updatingBars_ || Loading() || Destroying()) return;
  QScrollBar* vb = gridBar(this, true);
  QScrollBar* hb = gridBar(this, false);
  if (!vb || !hb) return;
  updatingBars_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updatingBars_};
  int e = barExtent();
  bool allowV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  bool allowH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  bool v = false, h = false;
  // Each bar takes room from the other direction: settle in two rounds.
  for (int round = 0; round < 2; ++round) {
    h = allowH && needsHorzScroll(Width() - (v ? e : 0));
    v = allowV && NeedsVertScroll(Height() - (h ? e : 0));
  }
  bool changed = v != vertShown_ || h != horzShown_;
  vertShown_ = v;
  horzShown_ = h;
  // Without a bar (none needed, or none allowed) the columns may still be scrolled by moving the
  // current cell, but never past the last column.
  leftCol_ = std::min(leftCol_, lastLeftCol(ClientWidth()));
  if (v) {
    int mn = 0, mx = 0, page = 1, pos = 0;
    VertScrollInfo(mn, mx, page, pos);
    vb->setRange(mn, std::max(mn, mx));
    vb->setPageStep(std::max(1, page));
    vb->setValue(pos);
    vb->setGeometry(Width() - e, 0, e, Height() - (h ? e : 0));
    vb->show();
    vb->raise();
  } else {
    vb->hide();
  }
  if (h) {
    hb->setRange(fixedCols_, lastLeftCol(ClientWidth()));
    hb->setPageStep(std::max(1, VisibleColCount()));
    hb->setValue(leftCol_);
    hb->setGeometry(0, Height() - e, Width() - (v ? e : 0), e);
    hb->show();
    hb->raise();
  } else {
    hb->hide();
  }
  if (changed) {
    placeEditor();
    Invalidate();
  }
}

void TCustomGrid::ScrollBarMoved(bool vertical, int pos) {
  if (vertical) VertScrolled(pos);
  else SetLeftCol(pos);
}

void TCustomGrid::MouseWheel(int notches) {
  // The wheel moves the current row, as the arrow keys do.
  for (int i = 0; i < std::abs(notches); ++i) {
    uint16_t key = notches > 0 ? VK_DOWN : VK_UP;
    KeyDown(key, {});
  }
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (!TCustomControl::DoMouseWheelDown(shift, mousePos)) MouseWheel(1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (!TCustomControl::DoMouseWheelUp(shift, mousePos)) MouseWheel(-1);
  return true;
}

void TCustomGrid::WndProc(TMessage& m) {
  TCustomControl::WndProc(m);
  // The grid moves by whole notches only; the widget never scrolls on its own.
  if (m.Msg == WM_MOUSEWHEEL) m.Result = 1;
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  UpdateScrollBars();
}

void TCustomGrid::SetColCount(int v) {
  colCount_ = std::max(1, v);
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  if (cur_.X >= colCount_) cur_.X = anchor_.X = colCount_ - 1;
  leftCol_ = std::clamp(leftCol_, fixedCols_, colCount_ - 1);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetRowCount(int v) {
  rowCount_ = std::max(1, v);
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  if (cur_.Y >= rowCount_) cur_.Y = anchor_.Y = rowCount_ - 1;
  topRow_ = std::clamp(topRow_, fixedRows_, rowCount_ - 1);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int v) {
  if (v < 0 || (v >= colCount_ && !Loading())) throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = v;
  cur_.X = anchor_.X = std::max(cur_.X, v);
  leftCol_ = std::max(leftCol_, v);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int v) {
  if (v < 0 || (v >= rowCount_ && !Loading())) throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = v;
  cur_.Y = anchor_.Y = std::max(cur_.Y, v);
  topRow_ = std::max(topRow_, v);
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int v) {
  defaultColWidth_ = v;
  colWidths_.clear();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
  defaultRowHeight_ = v;
  rowHeights_.clear();
  UpdateScrollBars();
  Invalidate();
}

int TCustomGrid::ColWidths(int c) const {
  auto it = colWidths_.find(c);
  return it == colWidths_.end() ? defaultColWidth_ : it->second;
}
void TCustomGrid::SetColWidths(int c, int w) {
  colWidths_[c] = w;
  placeEditor();
  UpdateScrollBars();
  Invalidate();
}
int TCustomGrid::RowHeights(int r) const {
  auto it = rowHeights_.find(r);
  return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}
void TCustomGrid::SetRowHeights(int r, int h) {
  rowHeights_[r] = h;
  placeEditor();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions o) {
  options_ = o;
  if (o.Contains(goRowSelect)) options_.Exclude(goAlwaysShowEditor);
  if (!o.Contains(goEditing)) HideEditor();
  else if (o.Contains(goAlwaysShowEditor) && !Loading()) ShowEditor();
  Invalidate();
}

TGridRect TCustomGrid::Selection() const {
  if (options_.Contains(goRowSelect))
    return {fixedCols_, std::min(anchor_.Y, cur_.Y), colCount_ - 1, std::max(anchor_.Y, cur_.Y)};
  return {std::min(anchor_.X, cur_.X), std::min(anchor_.Y, cur_.Y), std::max(anchor_.X, cur_.X), std::max(anchor_.Y, cur_.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& r) {
  anchor_ = {r.Left, r.Top};
  cur_ = {r.Right, r.Bottom};
  Invalidate();
}

int TCustomGrid::VisibleColCount() const {
  int w = ClientWidth(), x = 0, n = 0;
  for (int c = 0; c < fixedCols_; ++c) x += ColWidths(c) + gridLineWidth_;
  for (int c = leftCol_; c < colCount_ && x + ColWidths(c) <= w; ++c, ++n) x += ColWidths(c) + gridLineWidth_;
  return std::max(1, n);
}

int TCustomGrid::VisibleRowCount() const {
  int h = ClientHeight(), y = 0, n = 0;
  for (int r = 0; r < fixedRows_; ++r) y += RowHeights(r) + gridLineWidth_;
  for (int r = topRow_; r < rowCount_ && y + RowHeights(r) <= h; ++r, ++n) y += RowHeights(r) + gridLineWidth_;
  return std::max(1, n);
}

void TCustomGrid::SetLeftCol(int c) {
  c = std::clamp(c, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  if (c == leftCol_) return;
  leftCol_ = c;
  placeEditor();
  Invalidate();
  UpdateScrollBars();
  OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int r) {
  r = std::clamp(r, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  if (r == topRow_) return;
  topRow_ = r;
  placeEditor();
  Invalidate();
  UpdateScrollBars();
  OnTopLeftChanged(this);
}

TRect TCustomGrid::CellRect(int c, int r) const {
  if (c < 0 || r < 0 || c >= colCount_ || r >= rowCount_) return Rect(0, 0, 0, 0);
  if ((c >= fixedCols_ && c < leftCol_) || (r >= fixedRows_ && r < topRow_)) return Rect(0, 0, 0, 0);
  int x = 0;
  for (int i = 0; i < std::min(c, fixedCols_); ++i) x += ColWidths(i) + gridLineWidth_;
  if (c >= fixedCols_)
    for (int i = leftCol_; i < c; ++i) x += ColWidths(i) + gridLineWidth_;
  int y = 0;
  for (int i = 0; i < std::min(r, fixedRows_); ++i) y += RowHeights(i) + gridLineWidth_;
  if (r >= fixedRows_)
    for (int i = topRow_; i < r; ++i) y += RowHeights(i) + gridLineWidth_;
  if (x >= ClientWidth() || y >= ClientHeight()) return Rect(0, 0, 0, 0);
  return Rect(x, y, x + ColWidths(c), y + RowHeights(r));
}

void TCustomGrid::MouseToCell(int x, int y, int& c, int& r) const {
  TGridCoord g = MouseCoord(x, y);
  c = g.X;
  r = g.Y;
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  TGridCoord g{-1, -1};
  auto find = [&](int pos, int fixed, int first, int count, auto size) {
    int p = 0;
    for (int i = 0; i < fixed; ++i) {
      if (pos < p + size(i) + gridLineWidth_) return i;
      p += size(i) + gridLineWidth_;
    }
    for (int i = first; i < count; ++i) {
      if (pos < p + size(i) + gridLineWidth_) return i;
      p += size(i) + gridLineWidth_;
    }
    return -1;
  };
  if (x < 0 || y < 0) return g;
  g.X = find(x, fixedCols_, leftCol_, colCount_, [this](int i) { return ColWidths(i); });
  g.Y = find(y, fixedRows_, topRow_, rowCount_, [this](int i) { return RowHeights(i); });
  if (g.X < 0 || g.Y < 0) g = {-1, -1};
  return g;
}

bool TCustomGrid::SelectCell(int c, int r) {
  bool can = true;
  OnSelectCell(this, c, r, can);
  return can;
}

void TCustomGrid::FocusCell(int c, int r, bool moveAnchor) {
  c = std::clamp(c, fixedCols_, colCount_ - 1);
  r = std::clamp(r, fixedRows_, rowCount_ - 1);
  if (c == cur_.X && r == cur_.Y) {
    if (moveAnchor) anchor_ = cur_;
    return;
  }
  if (!SelectCell(c, r)) return;
  bool editing = EditorMode();
  if (editing) HideEditor();
  cur_ = {c, r};
  // Without range selection the selection is the current cell alone.
  if (moveAnchor || !options_.Contains(goRangeSelect)) anchor_ = cur_;
  scrollIntoView();
  Invalidate();
  CellMoved();
  if (editing || (options_.Contains(goAlwaysShowEditor) && options_.Contains(goEditing))) ShowEditor();
}

void TCustomGrid::scrollIntoView() {
  if (cur_.X < leftCol_) SetLeftCol(cur_.X);
  else
    while (cur_.X >= leftCol_ + VisibleColCount() && leftCol_ < cur_.X) SetLeftCol(leftCol_ + 1);
  if (cur_.Y < topRow_) SetTopRow(cur_.Y);
  else
    while (cur_.Y >= topRow_ + VisibleRowCount() && topRow_ < cur_.Y) SetTopRow(topRow_ + 1);
}

void TCustomGrid::moveBy(int dc, int dr) { FocusCell(cur_.X + dc, cur_.Y + dr, true); }

void TCustomGrid::InvalidateCell(int, int) { Invalidate(); }
void TCustomGrid::InvalidateRow(int) { Invalidate(); }
void TCustomGrid::InvalidateCol(int) { Invalidate(); }

bool TCustomGrid::CanEditShow() const {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && cur_.X >= fixedCols_ && cur_.Y >= fixedRows_;
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  if (!editor_) {
    editor_ = new TInplaceEdit(this);
    editor_->SetParent(this);
  }
  editorUpdating_ = true;
  editor_->SetText(GetEditText(cur_.X, cur_.Y));
  editorUpdating_ = false;
  placeEditor();
  editor_->Show();
  if (editor_->CanFocus()) editor_->SetFocus();
}

void TCustomGrid::HideEditor() {
  if (!editor_ || !editor_->Visible()) return;
  bool hadFocus = editor_->Focused();
  editor_->Hide();
  if (hadFocus && CanFocus()) SetFocus();
}

void TCustomGrid::SetEditorMode(bool v) {
  if (v) ShowEditor();
  else HideEditor();
}

void TCustomGrid::placeEditor() {
  if (!editor_) return;
  TRect r = CellRect(cur_.X, cur_.Y);
  editor_->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

String TCustomGrid::GetEditText(int c, int r) {
  String s;
  OnGetEditText(this, c, r, s);
  return s;
}

void TCustomGrid::SetEditText(int c, int r, const String& value) { OnSetEditText(this, c, r, value); }

bool TCustomGrid::WantsKey(uint16_t key, TShiftState) const {
  if (key == VK_TAB) return options_.Contains(goTabs);
  return (key >= VK_LEFT && key <= VK_DOWN) || (key == VK_ESCAPE && EditorMode());
}

void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  TGridCoord before = cur_;
  struct ClickAfter {
    TCustomGrid* g;
    TGridCoord before;
    ~ClickAfter() noexcept(false) {
      if (g->clickOnKeyMove_ && !(g->cur_ == before) && std::uncaught_exceptions() == 0) g->Click();
    }
  } clickAfter{this, before};
  bool ctrl = shift.Contains(ssCtrl);
  switch (key) {
    case VK_UP: moveBy(0, -1); break;
    case VK_DOWN: moveBy(0, 1); break;
    case VK_LEFT: if (!options_.Contains(goRowSelect)) moveBy(-1, 0); break;
    case VK_RIGHT: if (!options_.Contains(goRowSelect)) moveBy(1, 0); break;
    case VK_PRIOR: moveBy(0, -VisibleRowCount()); break;
    case VK_NEXT: moveBy(0, VisibleRowCount()); break;
    case VK_HOME: ctrl ? FocusCell(cur_.X, fixedRows_, true) : FocusCell(fixedCols_, cur_.Y, true); break;
    case VK_END: ctrl ? FocusCell(cur_.X, rowCount_ - 1, true) : FocusCell(colCount_ - 1, cur_.Y, true); break;
    case VK_TAB:
      if (!options_.Contains(goTabs)) return;
      if (shift.Contains(ssShift)) {
        if (cur_.X > fixedCols_) moveBy(-1, 0);
        else FocusCell(colCount_ - 1, cur_.Y - 1, true);
      } else {
        if (cur_.X < colCount_ - 1) moveBy(1, 0);
        else FocusCell(fixedCols_, cur_.Y + 1, true);
      }
      break;
    case VK_RETURN:
      if (options_.Contains(goEditing)) {
        if (EditorMode() && !options_.Contains(goAlwaysShowEditor)) HideEditor();
        else ShowEditor();
      }
      break;
    case VK_ESCAPE:
      if (EditorMode()) {
        editorUpdating_ = true;
        editor_->SetText(GetEditText(cur_.X, cur_.Y));
        editorUpdating_ = false;
        if (!options_.Contains(goAlwaysShowEditor)) HideEditor();
      }
      break;
    case VK_F2:
      ShowEditor();
      break;
    default:
      return;
  }
  key = 0;
}

void TCustomGrid::KeyPress(char32_t& key) {
  TCustomControl::KeyPress(key);
  if (key == 0 || key < 32 || !options_.Contains(goEditing) || EditorMode()) return;
  // Typing starts editing with the typed character.
  ShowEditor();
  if (EditorMode()) {
    char32_t k = key;
    editor_->SelectAll();
    editor_->SetSelText(FromQ(QString::fromUcs4(&k, 1)));
    key = 0;
  }
}

void TCustomGrid::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft) {
    TGridCoord g = MouseCoord(x, y);
    if (g.X >= fixedCols_ && g.Y >= fixedRows_) FocusCell(g.X, g.Y, !s.Contains(ssShift) || !options_.Contains(goRangeSelect));
    if (s.Contains(ssDouble) && options_.Contains(goEditing)) ShowEditor();
  }
  TCustomControl::MouseDown(b, s, x, y);
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  cur_ = anchor_ = {fixedCols_, fixedRows_};
  leftCol_ = fixedCols_;
  topRow_ = fixedRows_;
  if (options_.Contains(goAlwaysShowEditor) && options_.Contains(goEditing)) ShowEditor();
}

void TCustomGrid::DrawCell(int c, int r, const TRect& rect, TGridDrawState state) {
  OnDrawCell(this, c, r, rect, state);
}

void TCustomGrid::Paint() {
  TCanvas* cv = Canvas();
  TRect client = ClientRect();
  if (vertShown_ && horzShown_) {
    cv->Brush()->SetColor(clBtnFace);
    cv->FillRect(Rect(client.Right, client.Bottom, Width(), Height()));
  }
  cv->Brush()->SetColor(Color());
  cv->FillRect(client);
  TGridRect sel = Selection();
  bool showSel = ShowsSelection();
  for (int r = 0; r < rowCount_; ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    for (int c = 0; c < colCount_; ++c) {
      if (c >= fixedCols_ && c < leftCol_) continue;
      TRect cell = CellRect(c, r);
      if (cell.Right <= cell.Left) continue;
      TGridDrawState st;
      bool fixed = c < fixedCols_ || r < fixedRows_;
      if (fixed) st.Include(gdFixed);
      bool selected = showSel && !fixed && c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom;
      bool focused = c == cur_.X && r == cur_.Y && Focused();
      if (focused) st.Include(gdFocused);
      if (selected && (!focused || options_.Contains(goDrawFocusSelected) || options_.Contains(goRowSelect))) st.Include(gdSelected);
      if (DefaultDrawing) {
        cv->Brush()->SetStyle(bsSolid);
        cv->Brush()->SetColor(fixed ? FixedColor : st.Contains(gdSelected) ? clHighlight : Color());
        cv->Font()->Assign(Font());
        if (st.Contains(gdSelected)) cv->Font()->SetColor(clHighlightText);
        cv->FillRect(cell);
      }
      DrawCell(c, r, cell, st);
      if (DefaultDrawing && fixed) {
        TRect fr = cell;
        cv->Frame3D(fr, clBtnHighlight, clBtnShadow, 1);
      }
      if (DefaultDrawing && focused && !EditorMode()) cv->DrawFocusRect(cell);
      if (gridLineWidth_ > 0) {
        bool vert = fixed ? options_.Contains(goFixedVertLine) : options_.Contains(goVertLine);
        bool horz = fixed ? options_.Contains(goFixedHorzLine) : options_.Contains(goHorzLine);
        cv->Brush()->SetStyle(bsSolid);
        cv->Brush()->SetColor(fixed ? clBlack : clSilver);
        if (vert) cv->FillRect(Rect(cell.Right, cell.Top, cell.Right + gridLineWidth_, cell.Bottom + gridLineWidth_));
        if (horz) cv->FillRect(Rect(cell.Left, cell.Bottom, cell.Right + gridLineWidth_, cell.Bottom + gridLineWidth_));
      }
    }
  }
}

// ---------------------------------------------------------------- TStringGrid

String TStringGrid::Cells(int c, int r) const {
  auto it = cells_.find({c, r});
  return it == cells_.end() ? String() : it->second;
}

void TStringGrid::SetCells(int c, int r, const String& s) {
  if (s.empty()) cells_.erase({c, r});
  else cells_[{c, r}] = s;
  if (EditorMode() && c == Col() && r == Row()) {
    editorUpdating_ = true;
    editor_->SetText(s);
    editorUpdating_ = false;
  }
  InvalidateCell(c, r);
}

TObject* TStringGrid::Objects(int c, int r) const {
  auto it = objects_.find({c, r});
  return it == objects_.end() ? nullptr : it->second;
}

void TStringGrid::SetObjects(int c, int r, TObject* o) { objects_[{c, r}] = o; }

String TStringGrid::GetEditText(int c, int r) {
  String s = Cells(c, r);
  OnGetEditText(this, c, r, s);
  return s;
}

void TStringGrid::SetEditText(int c, int r, const String& value) {
  if (value.empty()) cells_.erase({c, r});
  else cells_[{c, r}] = value;
  TDrawGrid::SetEditText(c, r, value);
}

void TStringGrid::DrawCell(int c, int r, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing) {
    TCanvas* cv = Canvas();
    cv->Brush()->SetStyle(bsClear);
    cv->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(c, r));
  }
  TDrawGrid::DrawCell(c, r, rect, state);
}

static TClassRegistration gridClasses{TDrawGrid::StaticClass(), TStringGrid::StaticClass()};
