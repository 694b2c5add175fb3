#include "platform/forms/dbgrids.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/forms_p.h"

const TEnumInfo& DBGridOptionEnum() {
  static const TEnumInfo e{"TDBGridOption",
                           {"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize",
                            "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect", "dgAlwaysShowSelection",
                            "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect"},
                           0};
  return e;
}

// ---------------------------------------------------------------- columns

QM_DEFINE_CLASS(TColumnTitle) {
  d.Enum("Alignment", &TColumnTitle::Alignment, AlignmentEnum(), taLeftJustify);
  d.Str("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).Stored = [](const TObject* o) {
    return static_cast<const TColumnTitle*>(o)->CaptionStored();
  };
}

String TColumnTitle::Caption() const {
  if (!caption_.empty() || !column_) return caption_;
  TField* f = column_->Field();
  return f ? f->DisplayLabel() : column_->FieldName();
}

void TColumnTitle::SetCaption(const String& s) {
  caption_ = s;
  if (column_ && column_->Grid()) column_->Grid()->Invalidate();
}

void TColumnTitle::Assign(TPersistent* src) {
  if (auto* t = DynamicAs<TColumnTitle>(src)) {
    caption_ = t->caption_;
    Alignment = t->Alignment;
    return;
  }
  TPersistent::Assign(src);
}

QM_DEFINE_CLASS(TColumn) {
  d.Enum("Alignment", &TColumn::Alignment, &TColumn::SetAlignment, AlignmentEnum());
  d.Str("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
  d.Bool("ReadOnly", &TColumn::ReadOnly, false);
  d.Obj<TColumnTitle>("Title", &TColumn::Title, &TColumn::SetTitle);
  d.Bool("Visible", &TColumn::Visible, true);
  d.Int("Width", &TColumn::Width, &TColumn::SetWidth);
}

TColumn::TColumn(TCollection* c) : TCollectionItem(c), title_(new TColumnTitle(this)) {}
TColumn::~TColumn() { delete title_; }

TDBGrid* TColumn::Grid() const { return Collection() ? DynamicAs<TDBGrid>(Collection()->GetOwner()) : nullptr; }

TField* TColumn::Field() const {
  TDBGrid* g = Grid();
  TDataSet* ds = g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
  return ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
}

void TColumn::SetFieldName(const String& s) {
  fieldName_ = s;
  Changed(false);
}

int TColumn::Width() const {
  if (width_ >= 0) return width_;
  TField* f = Field();
  TCanvas measure;
  if (TDBGrid* g = Grid()) measure.SetFont(g->Font());
  int chars = f ? f->DisplayWidth() : 10;
  int w = chars * measure.TextWidth("0") + 4;
  int t = measure.TextWidth(title_->Caption()) + 4;
  return std::max(std::min(w, 400), t);
}

void TColumn::SetWidth(int w) {
  width_ = w;
  Changed(false);
}

TAlignment TColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  TField* f = Field();
  return f ? f->Alignment() : taLeftJustify;
}

void TColumn::Assign(TPersistent* src) {
  if (auto* c = DynamicAs<TColumn>(src)) {
    fieldName_ = c->fieldName_;
    title_->Assign(c->title_);
    width_ = c->width_;
    alignment_ = c->alignment_;
    alignmentSet_ = c->alignmentSet_;
    ReadOnly = c->ReadOnly;
    Visible = c->Visible;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(src);
}

QM_DEFINE_CLASS(TDBGridColumns) {}

TDBGridColumns::TDBGridColumns(TDBGrid* grid) : TOwnedCollection(grid, TColumn::StaticClass()), grid_(grid) {}

void TDBGridColumns::Update(TCollectionItem*) {
  if (grid_ && !grid_->Loading() && !grid_->Destroying()) grid_->LayoutChanged();
}

// ---------------------------------------------------------------- the link

struct TDBGrid::TGridLink : TDataLink {
  explicit TGridLink(TDBGrid* g) : grid(g) {}
  TDBGrid* grid;
  void ActiveChanged() override { grid->LayoutChanged(); }
  void LayoutChanged() override { grid->LayoutChanged(); }
  void DataSetChanged() override {
    if (!DataSet() || DataSet()->State() == dsBrowse || DataSet()->State() == dsInactive) {
      // Typing the grid never wrote was abandoned from outside (a Cancel): the editor must not
      // keep showing it.
      bool abandoned = !grid->pending_.empty();
      grid->pending_.clear();
      if (abandoned) grid->HideEditor();
    }
    grid->syncRows();
  }
  void DataSetScrolled(int) override { grid->syncRows(); }
  void RecordChanged(TField*) override { grid->Invalidate(); }
  void EditingChanged() override { grid->Invalidate(); }
  void UpdateData() override { grid->updatePending(); }
};

// ---------------------------------------------------------------- TDBGrid

QM_DEFINE_CLASS(TDBGrid) {
  d.Obj<TDBGridColumns>("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns);
  d.Obj<TDataSource>("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
  d.Set("Options", &TDBGrid::DBOptions, &TDBGrid::SetDBOptions, DBGridOptionEnum(),
        TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit}.ToInt());
  d.Bool("ReadOnly", &TDBGrid::ReadOnly, false);
  d.Obj<TFont>("TitleFont", &TDBGrid::TitleFont, &TDBGrid::SetTitleFont);
  d.Event("OnCellClick", &TDBGrid::OnCellClick);
  d.Event("OnColEnter", &TDBGrid::OnColEnter);
  d.Event("OnDrawColumnCell", &TDBGrid::OnDrawColumnCell);
  d.Event("OnTitleClick", &TDBGrid::OnTitleClick);
}

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomGrid(owner),
      link_(std::make_unique<TGridLink>(this)),
      columns_(new TDBGridColumns(this)),
      autoCollection_(new TOwnedCollection(this, TColumn::StaticClass())),
      titleFont_(new TFont()) {
  SetDefaultRowHeight(18);
  SetDBOptions({dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit});
  titleFont_->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 320, 120);
  LayoutChanged();
}

TDBGrid::~TDBGrid() {
  link_->SetDataSource(nullptr);
  delete columns_;
  delete autoCollection_;
  delete titleFont_;
}

TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

void TDBGrid::SetDataSource(TDataSource* s) {
  if (TDataSource* old = link_->DataSource()) old->RemoveFreeNotification(this);
  link_->SetDataSource(s);
  if (s) s->FreeNotification(this);
  LayoutChanged();
}

void TDBGrid::Notification(TComponent* c, TOperation op) {
  TCustomGrid::Notification(c, op);
  if (op == opRemove && c && c == link_->DataSource()) link_->SetDataSource(nullptr);
}

void TDBGrid::SetDBOptions(TDBGridOptions o) {
  dbOptions_ = o;
  TGridOptions g;
  if (o.Contains(dgEditing)) g.Include(goEditing);
  if (o.Contains(dgAlwaysShowEditor)) g.Include(goAlwaysShowEditor);
  if (o.Contains(dgTabs)) g.Include(goTabs);
  if (o.Contains(dgRowSelect)) g.Include(goRowSelect);
  if (o.Contains(dgColLines)) { g.Include(goVertLine); g.Include(goFixedVertLine); }
  if (o.Contains(dgRowLines)) { g.Include(goHorzLine); g.Include(goFixedHorzLine); }
  if (o.Contains(dgColumnResize)) g.Include(goColSizing);
  SetOptions(g);
  LayoutChanged();
}

int TDBGrid::ColumnCount() const {
  int n = 0;
  TCollection* cols = columns_->Count() > 0 ? static_cast<TCollection*>(columns_) : autoCollection_;
  for (int i = 0; i < cols->Count(); ++i) n += static_cast<TColumn*>(cols->Items(i))->Visible ? 1 : 0;
  return n;
}

TColumn* TDBGrid::VisibleColumn(int i) const {
  TCollection* cols = columns_->Count() > 0 ? static_cast<TCollection*>(columns_) : autoCollection_;
  for (int k = 0; k < cols->Count(); ++k) {
    auto* c = static_cast<TColumn*>(cols->Items(k));
    if (c->Visible && i-- == 0) return c;
  }
  return nullptr;
}

int TDBGrid::dataCol(int gridCol) const { return gridCol - (dbOptions_.Contains(dgIndicator) ? 1 : 0); }

void TDBGrid::LayoutChanged() {
  if (Loading() || Destroying() || syncing_) return;
  syncing_ = true;
  autoCollection_->Clear();
  TDataSet* ds = link_->DataSet();
  if (columns_->Count() == 0 && ds && ds->Active()) {
    for (TField* f : ds->Fields())
      if (f->Visible()) static_cast<TColumn*>(autoCollection_->Add())->SetFieldName(f->FieldName());
  }
  int ind = dbOptions_.Contains(dgIndicator) ? 1 : 0;
  int titles = dbOptions_.Contains(dgTitles) ? 1 : 0;
  fixedCols_ = 0;
  fixedRows_ = 0;
  SetColCount(ind + std::max(1, ColumnCount()));
  fixedCols_ = ind;
  if (ind) SetColWidths(0, 11);
  for (int i = 0; i < ColumnCount(); ++i) SetColWidths(ind + i, VisibleColumn(i)->Width());
  SetRowCount(titles + 1);
  fixedRows_ = titles;
  leftCol_ = std::max(leftCol_, fixedCols_);
  cur_.X = std::clamp(cur_.X, fixedCols_, colCount_ - 1);
  syncing_ = false;
  syncRows();
}

void TDBGrid::SetBounds(int l, int t, int w, int h) {
  TCustomGrid::SetBounds(l, t, w, h);
  syncRows();
}

int TDBGrid::rowsFitting(int clientHeight) const {
  return std::max(1, (clientHeight - fixedRows_ * (RowHeights(0) + 1)) / (DefaultRowHeight() + gridLineWidth_));
}

bool TDBGrid::NeedsVertScroll(int clientHeight) const {
  return link_ && link_->Active() && link_->DataSet()->RecordCount() > rowsFitting(clientHeight);
}

void TDBGrid::VertScrollInfo(int& min, int& max, int& page, int& pos) const {
  TDataSet* ds = link_->DataSet();
  min = 0;
  max = ds ? std::max(0, ds->RecordCount() - 1) : 0;
  page = rowsFitting(ClientHeight());
  pos = ds ? std::max(0, ds->RecNo() - 1) : 0;
}

void TDBGrid::VertScrolled(int pos) {
  TDataSet* ds = link_->DataSet();
  if (ds && ds->Active()) ds->MoveBy(pos - std::max(0, ds->RecNo() - 1));
}

void TDBGrid::syncRows() {
  if (Loading() || Destroying() || !link_) return;
  UpdateScrollBars();
  int titles = fixedRows_;
  int rowsFit = rowsFitting(ClientHeight());
  if (link_->BufferCount() != rowsFit) link_->SetBufferCount(rowsFit);
  int rows = link_->Active() ? std::max(1, link_->RecordCount()) : 1;
  rowCount_ = titles + rows;
  topRow_ = titles;
  cur_.Y = titles + (link_->Active() ? std::clamp(link_->ActiveRecord(), 0, rows - 1) : 0);
  anchor_ = cur_;
  if (EditorMode()) {
    editorUpdating_ = true;
    editor_->SetText(GetEditText(cur_.X, cur_.Y));
    editorUpdating_ = false;
    placeEditor();
  }
  UpdateScrollBars();
  Invalidate();
}

bool TDBGrid::ShowsSelection() const {
  return dbOptions_.Contains(dgAlwaysShowSelection) || Focused() || (editor_ && editor_->Focused());
}

int TDBGrid::CurrentRow() const { return link_->Active() ? link_->ActiveRecord() : -1; }

TField* TDBGrid::SelectedField() const {
  TColumn* c = VisibleColumn(dataCol(cur_.X));
  return c ? c->Field() : nullptr;
}

int TDBGrid::SelectedIndex() const { return dataCol(cur_.X); }
void TDBGrid::SetSelectedIndex(int i) { SetCol(i + (dbOptions_.Contains(dgIndicator) ? 1 : 0)); }

bool TDBGrid::CanEditShow() const {
  if (!dbOptions_.Contains(dgEditing) || ReadOnly || !link_->Active() || cur_.Y < fixedRows_) return false;
  TColumn* c = VisibleColumn(dataCol(cur_.X));
  TField* f = c ? c->Field() : nullptr;
  return c && !c->ReadOnly && f && f->CanModify() && !link_->ReadOnly();
}

bool TDBGrid::SelectCell(int c, int r) {
  if (!TCustomGrid::SelectCell(c, r)) return false;
  if (syncing_) return true;
  TDataSet* ds = link_->DataSet();
  if (ds && ds->Active() && r != cur_.Y) {
    // Moving to another row moves the dataset, which posts what was typed.
    ds->MoveBy((r - fixedRows_) - link_->ActiveRecord());
    if (cur_.Y != r) {
      cur_.X = c;
      anchor_ = cur_;
      Invalidate();
      return false;
    }
  }
  if (c != cur_.X) {
    TColumn* col = VisibleColumn(dataCol(c));
    if (col) OnColEnter(col);
  }
  return true;
}

String TDBGrid::GetEditText(int c, int r) {
  int dc = dataCol(c);
  auto it = pending_.find(dc);
  if (it != pending_.end()) return it->second;
  TColumn* col = VisibleColumn(dc);
  TField* f = col ? col->Field() : nullptr;
  return f ? f->Text() : String();
}

void TDBGrid::SetEditText(int c, int r, const String& value) {
  if (!link_->Edit()) return;
  pending_[dataCol(c)] = value;
  TCustomGrid::SetEditText(c, r, value);
}

void TDBGrid::updatePending() {
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [dc, text] : pending) {
    TColumn* col = VisibleColumn(dc);
    if (TField* f = col ? col->Field() : nullptr) f->SetText(text);
  }
}

void TDBGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active()) {
    TCustomGrid::KeyDown(key, shift);
    return;
  }
  bool ctrl = shift.Contains(ssCtrl);
  switch (key) {
    case VK_DOWN: ds->Next(); break;
    case VK_UP: ds->Prior(); break;
    case VK_NEXT: ds->MoveBy(VisibleRowCount()); break;
    case VK_PRIOR: ds->MoveBy(-VisibleRowCount()); break;
    case VK_HOME:
      if (!ctrl) { TCustomGrid::KeyDown(key, shift); return; }
      ds->First();
      break;
    case VK_END:
      if (!ctrl) { TCustomGrid::KeyDown(key, shift); return; }
      ds->Last();
      break;
    case VK_ESCAPE:
      if (ds->State() == dsEdit || ds->State() == dsInsert) {
        pending_.clear();
        ds->Cancel();
        HideEditor();
        break;
      }
      TCustomGrid::KeyDown(key, shift);
      return;
    case VK_INSERT:
      if (!dbOptions_.Contains(dgEditing) || ReadOnly) return;
      ds->Insert();
      break;
    case VK_DELETE:
      if (!ctrl || !dbOptions_.Contains(dgEditing) || ReadOnly || ds->IsEmpty()) {
        TCustomGrid::KeyDown(key, shift);
        return;
      }
      if (!dbOptions_.Contains(dgConfirmDelete) || MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) == mrOk) ds->Delete();
      break;
    default:
      TCustomGrid::KeyDown(key, shift);
      return;
  }
  key = 0;
}

void TDBGrid::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TGridCoord g = MouseCoord(x, y);
  TCustomGrid::MouseDown(b, s, x, y);
  if (b != mbLeft || g.X < 0) return;
  TColumn* col = VisibleColumn(dataCol(g.X));
  if (!col) return;
  if (g.Y < fixedRows_) OnTitleClick(col);
  else if (!s.Contains(ssDouble)) OnCellClick(col);
}

void TDBGrid::DblClick() { TCustomGrid::DblClick(); }

void TDBGrid::Loaded() {
  TCustomGrid::Loaded();
  LayoutChanged();
}

void TDBGrid::DrawCell(int c, int r, const TRect& rect, TGridDrawState state) {
  TCanvas* cv = Canvas();
  bool indicator = dbOptions_.Contains(dgIndicator) && c == 0;
  bool title = r < fixedRows_;
  cv->Brush()->SetStyle(bsClear);
  if (title) {
    if (indicator) return;
    TColumn* col = VisibleColumn(dataCol(c));
    if (!col) return;
    cv->Font()->Assign(titleFont_);
    TRect tr = InflateRect(rect, -2, 0);
    TAlignment a = col->Title()->Alignment;
    cv->DrawText(col->Title()->Caption(), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT));
    return;
  }
  int dataRow = r - fixedRows_;
  if (!link_->Active() || dataRow >= link_->RecordCount()) return;
  if (indicator) {
    if (dataRow != link_->ActiveRecord()) return;
    TDataSetState st = link_->DataSet()->State();
    if (st == dsEdit || st == dsInsert) {
      TRect tr = rect;
      cv->DrawText(st == dsEdit ? "I" : "*", tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      return;
    }
    // The current-row arrow is drawn, not written: the grid's fonts have no glyph for it.
    int cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(cv->Font()->Color());
    cv->Pen()->SetColor(cv->Font()->Color());
    cv->Polygon({{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}});
    return;
  }
  TColumn* col = VisibleColumn(dataCol(c));
  if (!col) return;
  int old = link_->ActiveRecord();
  link_->SetActiveRecord(dataRow);
  String text;
  try {
    auto it = pending_.find(dataCol(c));
    if (dataRow == old && it != pending_.end()) text = it->second;
    else if (TField* f = col->Field()) text = f->DisplayText();
  } catch (...) {
    link_->SetActiveRecord(old);
    throw;
  }
  link_->SetActiveRecord(old);
  if (OnDrawColumnCell) {
    OnDrawColumnCell(this, rect, dataCol(c), col, state);
    return;
  }
  TRect tr = InflateRect(rect, -2, 0);
  TAlignment a = col->Alignment();
  cv->DrawText(text, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT));
}

static TClassRegistration dbGridClasses{TDBGrid::StaticClass(), TColumn::StaticClass()};
