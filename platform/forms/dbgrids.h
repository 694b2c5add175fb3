#pragma once
// The data grid: one row per record of a data source, columns bound to fields, editing in
// place; moving to another row posts the edit that is pending.

#include "platform/data/datasource.h"
#include "platform/forms/grids.h"

class TDBGrid;
class TColumn;

class TColumnTitle : public TPersistent {
  QM_CLASS(TColumnTitle, TPersistent)
public:
  explicit TColumnTitle(TColumn* c = nullptr) : column_(c) {}
  String Caption() const;
  void SetCaption(const String& s);
  TAlignment Alignment = taLeftJustify;
  void Assign(TPersistent* src) override;
  bool CaptionStored() const { return !caption_.empty(); }

private:
  TColumn* column_;
  String caption_;
};

class TColumn : public TCollectionItem {
  QM_CLASS(TColumn, TCollectionItem)
public:
  explicit TColumn(TCollection* c);
  ~TColumn() override;
  String FieldName() const { return fieldName_; }
  void SetFieldName(const String& s);
  TField* Field() const;
  TColumnTitle* Title() const { return title_; }
  void SetTitle(TColumnTitle* t) { title_->Assign(t); }
  int Width() const;
  void SetWidth(int w);
  bool ReadOnly = false;
  bool Visible = true;
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a) { alignment_ = a; alignmentSet_ = true; }
  TDBGrid* Grid() const;
  void Assign(TPersistent* src) override;

private:
  String fieldName_;
  TColumnTitle* title_;
  int width_ = -1;
  TAlignment alignment_ = taLeftJustify;
  bool alignmentSet_ = false;
};

class TDBGridColumns : public TOwnedCollection {
  QM_CLASS(TDBGridColumns, TOwnedCollection)
public:
  explicit TDBGridColumns(TDBGrid* grid);
  TColumn* Items(int i) const { return static_cast<TColumn*>(TCollection::Items(i)); }
  TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
  void Update(TCollectionItem* item) override;

private:
  TDBGrid* grid_;
};

enum TDBGridOption {
  dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
  dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using TDBGridOptions = TSet<TDBGridOption>;
const TEnumInfo& DBGridOptionEnum();

using TDBGridClickEvent = TEvent<TColumn*>;
using TDrawColumnCellEvent = TEvent<TObject*, const TRect&, int, TColumn*, TGridDrawState>;

class TDBGrid : public TCustomGrid {
  QM_CLASS(TDBGrid, TCustomGrid)
public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* s);
  TDBGridColumns* Columns() const { return columns_; }
  void SetColumns(TDBGridColumns* c) { columns_->Assign(c); }
  TDBGridOptions DBOptions() const { return dbOptions_; }
  void SetDBOptions(TDBGridOptions o);
  bool ReadOnly = false;
  TFont* TitleFont() const { return titleFont_; }
  void SetTitleFont(TFont* f) { titleFont_->Assign(f); }
  // The columns shown: the stored ones, or one per visible field when none are stored.
  int ColumnCount() const;
  TColumn* VisibleColumn(int i) const;
  TField* SelectedField() const;
  int SelectedIndex() const;
  void SetSelectedIndex(int i);
  // The grid row (0-based among the data rows) of the current record.
  int CurrentRow() const;
  void Notification(TComponent* c, TOperation op) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void DblClick() override;
  void Loaded() override;
  String GetEditText(int c, int r) override;
  void SetEditText(int c, int r, const String& value) override;
  void SetBounds(int l, int t, int w, int h) override;
  void LayoutChanged();

  TDBGridClickEvent OnCellClick;
  TDBGridClickEvent OnColEnter;
  TDBGridClickEvent OnTitleClick;
  TDrawColumnCellEvent OnDrawColumnCell;

protected:
  void DrawCell(int c, int r, const TRect& rect, TGridDrawState state) override;
  bool CanEditShow() const override;
  bool SelectCell(int c, int r) override;
  // Without the focus only the indicator marks the record, unless dgAlwaysShowSelection.
  bool ShowsSelection() const override;
  // The vertical bar follows the record, not the grid rows: moving it moves the dataset.
  bool NeedsVertScroll(int clientHeight) const override;
  void VertScrollInfo(int& min, int& max, int& page, int& pos) const override;
  void VertScrolled(int pos) override;

private:
  int rowsFitting(int clientHeight) const;
  friend class TDBGridColumns;
  struct TGridLink;
  void syncRows();
  void updatePending();
  int dataCol(int gridCol) const;
  std::unique_ptr<TGridLink> link_;
  TDBGridColumns* columns_;
  TCollection* autoCollection_;
  TDBGridOptions dbOptions_;
  TFont* titleFont_;
  std::map<int, String> pending_;  // typed text by column, written at UpdateData
  bool syncing_ = false;
};
