#pragma once
// Grids drawn cell by cell: the base with selection, scrolling by whole cells and an in-place
// editor, the owner-drawn grid and the string grid.

#include <map>

#include "platform/forms/stdctrls.h"

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption>;
const TEnumInfo& GridOptionEnum();
enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;
struct TGridCoord {
  int X = 0, Y = 0;
  bool operator==(const TGridCoord&) const = default;
};
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

class TCustomGrid;
using TDrawCellEvent = TEvent<TObject*, int, int, const TRect&, TGridDrawState>;
using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
using TSetEditEvent = TEvent<TObject*, int, int, const String&>;
using TGetEditEvent = TEvent<TObject*, int, int, String&>;

// The editor a grid shows over its current cell.
class TInplaceEdit : public TCustomEdit {
  QM_CLASS(TInplaceEdit, TCustomEdit)
public:
  explicit TInplaceEdit(TComponent* owner);
  TCustomGrid* Grid() const;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
  void Change() override;
};

class TCustomGrid : public TCustomControl {
  QM_CLASS(TCustomGrid, TCustomControl)
public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  int ColCount() const { return colCount_; }
  virtual void SetColCount(int v);
  int RowCount() const { return rowCount_; }
  virtual void SetRowCount(int v);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int v);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int v);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int v);
  int ColWidths(int c) const;
  void SetColWidths(int c, int w);
  int RowHeights(int r) const;
  void SetRowHeights(int r, int h);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int v) { gridLineWidth_ = std::max(0, v); Invalidate(); }
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions o);
  TColor FixedColor = clBtnFace;
  bool DefaultDrawing = true;
  TFormBorderStyle BorderStyle = bsSingle;
  // Which scroll bars may show; each shows only while there is something to scroll.
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  // The cell area: the control less the scroll bars shown.
  TRect ClientRect() const override;
  bool VertScrollBarShown() const { return vertShown_; }
  bool HorzScrollBarShown() const { return horzShown_; }
  // What a person does with the bars and the wheel: moves a bar's thumb to pos, turns the
  // wheel by notches (positive: towards the user, down the list).
  void ScrollBarMoved(bool vertical, int pos);
  void MouseWheel(int notches);

  int Col() const { return cur_.X; }
  void SetCol(int c) { FocusCell(c, cur_.Y, true); }
  int Row() const { return cur_.Y; }
  void SetRow(int r) { FocusCell(cur_.X, r, true); }
  TGridRect Selection() const;
  void SetSelection(const TGridRect& r);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int c);
  int TopRow() const { return topRow_; }
  void SetTopRow(int r);
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // The cell's rectangle in client pixels (empty when it is scrolled out of view).
  TRect CellRect(int c, int r) const;
  void MouseToCell(int x, int y, int& c, int& r) const;
  TGridCoord MouseCoord(int x, int y) const;
  // Moves the current cell (SelectCell may refuse); moveAnchor false keeps the selection's anchor.
  void FocusCell(int c, int r, bool moveAnchor);
  void InvalidateCell(int c, int r);
  void InvalidateRow(int r);
  void InvalidateCol(int c);

  bool EditorMode() const { return editor_ && editor_->Visible(); }
  void SetEditorMode(bool v);
  TInplaceEdit* InplaceEditor() const { return editor_; }
  void ShowEditor();
  void HideEditor();

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void Loaded() override;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TSetEditEvent OnSetEditText;
  TGetEditEvent OnGetEditText;
  TNotifyEvent OnTopLeftChanged;

  virtual String GetEditText(int c, int r);
  virtual void SetEditText(int c, int r, const String& value);

protected:
  friend class TInplaceEdit;
  void Paint() override;
  virtual void DrawCell(int c, int r, const TRect& rect, TGridDrawState state);
  virtual bool SelectCell(int c, int r);
  virtual bool CanEditShow() const;
  // Whether the selected cells are drawn highlighted now.
  virtual bool ShowsSelection() const { return true; }
  virtual bool CanEditModify() { return true; }
  // The current cell moved (after SelectCell agreed).
  virtual void CellMoved() {}
  void moveBy(int dc, int dr);
  void scrollIntoView();
  void placeEditor();
  void WndProc(TMessage& m) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  void Resize() override;
  // Vertical scrolling: whether rows are left out at this client height, and the bar's range,
  // page and position; moving the bar calls VertScrolled.
  virtual bool NeedsVertScroll(int clientHeight) const;
  virtual void VertScrollInfo(int& min, int& max, int& page, int& pos) const;
  virtual void VertScrolled(int pos) { SetTopRow(pos); }
  // Shows, hides and sets the bars after anything that changes what fits.
  void UpdateScrollBars();

  int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
  std::map<int, int> colWidths_, rowHeights_;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TGridCoord cur_{1, 1}, anchor_{1, 1};
  int leftCol_ = 1, topRow_ = 1;
  // A selection made with the keyboard ends with a click, as one made with the mouse does.
  bool clickOnKeyMove_ = false;
  TInplaceEdit* editor_ = nullptr;
  bool editorUpdating_ = false;

private:
  bool needsHorzScroll(int clientWidth) const;
  int lastLeftCol(int clientWidth) const;
  TScrollStyle scrollBars_ = ssBoth;
  bool vertShown_ = false, horzShown_ = false, updatingBars_ = false;
};

class TDrawGrid : public TCustomGrid {
  QM_CLASS(TDrawGrid, TCustomGrid)
public:
  explicit TDrawGrid(TComponent* owner) : TCustomGrid(owner) { clickOnKeyMove_ = true; }
};

class TStringGrid : public TDrawGrid {
  QM_CLASS(TStringGrid, TDrawGrid)
public:
  explicit TStringGrid(TComponent* owner) : TDrawGrid(owner) {}
  String Cells(int c, int r) const;
  void SetCells(int c, int r, const String& s);
  TObject* Objects(int c, int r) const;
  void SetObjects(int c, int r, TObject* o);
  String GetEditText(int c, int r) override;
  void SetEditText(int c, int r, const String& value) override;

protected:
  void DrawCell(int c, int r, const TRect& rect, TGridDrawState state) override;

private:
  std::map<std::pair<int, int>, String> cells_;
  std::map<std::pair<int, int>, TObject*> objects_;
};
