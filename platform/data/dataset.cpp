// The dataset cursor: rows fetched on demand from the subclass, kept for scrolling back.
#include "platform/data/dataset.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"

#include <cstring>
#include <mutex>

// A row of the cache. Fetched rows are stored encoded in the dataset's arena (a kind byte and
// the value per cell, no allocation per row); the row being edited and a row that a filter is
// looking at hold plain cells.
// Kept for every row read, so kept small: calculated cells only where there are any.
struct TRow {
  int64_t key = 0;
  TDataCell* cells = nullptr;  // plain cells, or nullptr for an encoded row
  std::unique_ptr<std::vector<TDataCell>> calc;
  int n = 0;
  uint32_t block = 0, offset = 0;
  bool calcDone = false;
  std::vector<TDataCell>& calcCells() {
    if (!calc) calc = std::make_unique<std::vector<TDataCell>>();
    return *calc;
  }
};

namespace {

constexpr size_t kArenaBlock = 64 * 1024;  // under the allocator's mmap threshold
// What a window keeps at most once its first row is gone: rows kept beyond that to be read
// again could never be, as reading from the first runs the statement again.
constexpr size_t kCycleBytes = 1 << 20;

// Blocks kept for the next dataset that fetches (bounded), so that reopening a large table
// does not fault in fresh memory every time.
struct BlockPool {
  std::mutex m;
  std::vector<std::unique_ptr<char[]>> free;
  static constexpr size_t kKeep = 512;  // 32 MB
  std::unique_ptr<char[]> take() {
    std::lock_guard<std::mutex> g(m);
    if (free.empty()) return nullptr;
    auto b = std::move(free.back());
    free.pop_back();
    return b;
  }
  void give(std::unique_ptr<char[]> b) {
    std::lock_guard<std::mutex> g(m);
    if (free.size() < kKeep) free.push_back(std::move(b));
  }
};
BlockPool& blockPool() {
  static BlockPool* p = new BlockPool;
  return *p;
}

}  // namespace

// ---------------------------------------------------------------- row writer

void TRowWriter::reserve(size_t n) {
  if (n <= cap_) return;
  size_t cap = std::max(n, cap_ * 2 + 256);
  std::unique_ptr<char[]> b(new char[cap]);
  if (size_) std::memcpy(b.get(), buf_.get(), size_);
  buf_ = std::move(b);
  cap_ = cap;
}

void TRowWriter::tooMany() { throw EDatabaseError("A row has more values than columns"); }

void TRowWriter::Cell(const TDataCell& c) {
  switch (c.kind) {
    case TDataCell::Int: Int(c.i); break;
    case TDataCell::Real: Real(c.d); break;
    case TDataCell::Text: Text(c.s.data(), c.s.size()); break;
    case TDataCell::Blob: Blob(c.s.data(), c.s.size()); break;
    default: Null(); break;
  }
}

struct TDataSetImpl {
  // The rows read and kept: rows[0] is row number base (0-based); a row window lets go of rows
  // behind the cursor, and a step back past them reads the rows again from the database.
  std::vector<TRow> rows;
  int base = 0;
  int window = 0;      // rows kept behind the cursor; 0 keeps every row read
  size_t keepBytes = 0;  // what the rows may take before the window applies
  size_t liveBlock = 0;  // blocks before it were let go with their rows
  struct Block {
    std::unique_ptr<char[]> data;
    size_t size = 0, used = 0;
  };
  std::vector<Block> blocks;
  TRowWriter writer;
  std::vector<TDataCell> editCells;
  // The decoded cells of the encoded row read last.
  uint32_t cacheBlock = UINT32_MAX, cacheOffset = 0;
  std::vector<TDataCell> cache;
  std::vector<uint8_t> cached;
  bool allFetched = false;
  int cur = -1;
  TRow edit;
  TRow* calcRow = nullptr;
  TRow* filterRow = nullptr;
  std::vector<const TField*> calcFields;
  TDataCell lookupTmp;
  bool inCalc = false;
  int ncols = 0;

  ~TDataSetImpl() { releaseBlocks(); }

  // One past the last row read.
  int end() const { return base + int(rows.size()); }
  TRow* at(int i) { return i >= base && i < end() ? &rows[size_t(i - base)] : nullptr; }

  static void releaseBlock(Block& b) {
    if (b.size == kArenaBlock && b.data) blockPool().give(std::move(b.data));
    b.data.reset();
  }
  void releaseBlocks() {
    for (Block& b : blocks) releaseBlock(b);
    blocks.clear();
    liveBlock = 0;
  }
  // What the kept rows take, about.
  size_t keptBytes() const { return (blocks.size() - liveBlock) * kArenaBlock + rows.capacity() * sizeof(TRow); }
  // Room for the rows up to row count (0-based end), as many as may be kept before the window
  // applies, judged by the rows read so far.
  void reserveRows(int count) {
    if (rows.empty() || count <= end()) return;
    size_t stored = 0;
    for (size_t b = liveBlock; b < blocks.size(); ++b) stored += blocks[b].used;
    size_t perRow = sizeof(TRow) + stored / rows.size();
    size_t fit = std::max(keepBytes / perRow, rows.size());
    rows.reserve(std::min(size_t(count - base), fit));
  }
  // Once the rows take more than allowed, lets go of those more than the window behind row
  // pin, a window's worth at a time, and of the blocks no kept row is stored in.
  void trim(int pin) {
    // While reading up to pin, every row read so far may lie behind it.
    int drop = std::min(pin - window - base, int(rows.size()));
    const size_t allowed = base > 0 ? std::min(keepBytes, kCycleBytes) : keepBytes;
    if (window <= 0 || drop < window || keptBytes() <= allowed) return;
    rows.erase(rows.begin(), rows.begin() + drop);
    base += drop;
    size_t low = blocks.size() - 1;
    for (const TRow& r : rows)
      if (!r.cells) low = std::min(low, size_t(r.block));
    for (; liveBlock < low; ++liveBlock) releaseBlock(blocks[liveBlock]);
    cacheBlock = UINT32_MAX;
  }

  // Copies a written row into the arena as row's stored form.
  void store(TRowWriter& w, TRow& row) {
    w.Finish();
    size_t size = (w.Size() + 7) & ~size_t(7);
    if (blocks.empty() || blocks.back().used + size > blocks.back().size) {
      Block b;
      b.size = std::max(kArenaBlock, size);
      if (b.size == kArenaBlock) b.data = blockPool().take();
      if (!b.data) b.data.reset(new char[b.size]);
      blocks.push_back(std::move(b));
    }
    Block& b = blocks.back();
    std::memcpy(b.data.get() + b.used, w.Data(), w.Size());
    row.block = uint32_t(blocks.size() - 1);
    row.offset = uint32_t(b.used);
    row.n = w.Count();
    row.cells = nullptr;
    b.used += size;
  }
  // Gives back the space of the row stored last (a row the filter refused).
  void unstore(const TRow& row) {
    blocks[row.block].used = row.offset;
    cacheBlock = UINT32_MAX;
  }
  void encode(const std::vector<TDataCell>& cells, TRow& row) {
    writer.Begin(int(cells.size()));
    for (const TDataCell& c : cells) writer.Cell(c);
    store(writer, row);
  }

  void decode(const TRow& row, int i, TDataCell& c) const {
    TCellView v;
    view(row, i, v);
    c.kind = v.kind;
    switch (v.kind) {
      case TDataCell::Int: c.i = v.i; break;
      case TDataCell::Real: c.d = v.d; break;
      case TDataCell::Text:
      case TDataCell::Blob: c.s.assign(v.s); break;
      default: break;
    }
  }

  // The cell i of an encoded row as it is stored.
  void view(const TRow& row, int i, TCellView& v) const {
    const char* base = blocks[row.block].data.get() + row.offset;
    uint32_t off;
    std::memcpy(&off, base + 4 * i, 4);
    const char* p = base + off;
    v.kind = TDataCell::Kind(uint8_t(*p++));
    switch (v.kind) {
      case TDataCell::Int: std::memcpy(&v.i, p, 8); break;
      case TDataCell::Real: std::memcpy(&v.d, p, 8); break;
      case TDataCell::Text:
      case TDataCell::Blob: {
        uint32_t len;
        std::memcpy(&len, p, 4);
        v.s = std::string_view(p + 4, len);
        break;
      }
      default: break;
    }
  }

  // The cell i of a row; for an encoded row, decoded into the cache (valid until another
  // encoded row is read).
  TDataCell* cell(TRow& row, int i) {
    if (i < 0 || i >= row.n) return nullptr;
    if (row.cells) return &row.cells[i];
    if (cacheBlock != row.block || cacheOffset != row.offset) {
      cacheBlock = row.block;
      cacheOffset = row.offset;
      cache.resize(size_t(row.n));
      cached.assign(size_t(row.n), 0);
    }
    if (!cached[size_t(i)]) {
      decode(row, i, cache[size_t(i)]);
      cached[size_t(i)] = 1;
    }
    return &cache[size_t(i)];
  }

  void clearRows() {
    rows.clear();
    base = 0;
    releaseBlocks();
    cacheBlock = UINT32_MAX;
  }
  // Edits a copy of from's cells, or (from = nullptr) the cells already in editCells.
  void setEdit(TRow* from) {
    edit = TRow{};
    if (from) {
      editCells.clear();
      editCells.resize(size_t(from->n));
      for (int i = 0; i < from->n; ++i) editCells[size_t(i)] = *cell(*from, i);
      edit.key = from->key;
    }
    edit.cells = editCells.data();
    edit.n = int(editCells.size());
  }
  void clearEdit() {
    edit = TRow{};
    editCells.clear();
  }
  static bool fetchMore(TDataSet* ds);
  static bool accept(TDataSet* ds, TRow& row);
  // Runs the statement again from its first row; no row is read yet.
  static void restart(TDataSet* ds);
  // Reads up to row i, letting go of rows more than a window behind row pin on the way.
  static bool fetchTo(TDataSet* ds, int i, int pin) {
    TDataSetImpl& d = *ds->d_;
    int upTo = d.window > 0 && !(ds->filtered_ && ds->OnFilterRecord) ? i + d.window - 1 : i;
    while (d.end() <= upTo) {
      if (!fetchMore(ds)) break;
      d.trim(pin);
    }
    return d.end() > i;
  }
  // Whether row i exists, fetching up to it (from the start again for a row let go). Read
  // through a window, rows come a window's worth at a time: the database reads faster in a run
  // than one row between other work. A filter event sees each row only when it is reached.
  // Row i and the cursor's row stay, with what lies between them and a window behind.
  static bool ensure(TDataSet* ds, int i) {
    TDataSetImpl& d = *ds->d_;
    const int pin = d.cur >= 0 ? std::min(d.cur, i) : i;
    if (i < d.base) {
      const int cur = d.cur;
      restart(ds);
      if (cur >= 0) {
        fetchTo(ds, std::max(cur, i), pin);
        d.cur = std::min(cur, d.end() - 1);
      }
    }
    if (d.end() > i) return true;
    return fetchTo(ds, i, pin);
  }
  // The number of the row with key, -1 when none: the rows kept, then those ahead, then those
  // let go, read again from the first. The kept rows follow the search; the cursor's row may be
  // gone afterwards (keepCursorRow reads it back).
  static int find(TDataSet* ds, int64_t key) {
    TDataSetImpl& d = *ds->d_;
    for (int i = d.base; i < d.end(); ++i)
      if (d.at(i)->key == key) return i;
    const int cur = d.cur, firstKept = d.base, ahead = d.end();
    d.cur = -1;
    auto restore = ScopeExit([&] { d.cur = cur; });
    for (int i = ahead; ensure(ds, i); ++i)
      if (d.at(i)->key == key) return i;
    for (int i = 0; i < firstKept && ensure(ds, i); ++i)
      if (d.at(i)->key == key) return i;
    return -1;
  }
  static void keepCursorRow(TDataSet* ds) {
    TDataSetImpl& d = *ds->d_;
    if (d.cur >= 0 && !ensure(ds, d.cur)) d.cur = d.end() - 1;
  }
};

namespace {

std::vector<String> splitFields(std::string_view s) {
  std::vector<String> out;
  for (String& p : SplitString(s, ';')) {
    String t = Trim(p);
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

// Keys for fields of no fixed type compare as text.
bool comparesAsText(TFieldType t) { return IsTextFieldType(t) || t == ftBlob || t == ftUnknown || t == ftVariant; }
bool isDateField(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp; }

// A key prepared once for comparing many rows: values are read through the field, so
// calculated and lookup fields work too.
struct KeyMatcher {
  const TField* field;
  TFieldType type;
  String key, lowerKey;
  bool empty = false, valid = true;
  double number = 0;
  bool boolean = false;

  KeyMatcher(const TField* f, const String& k) : field(f), type(f->DataType()), key(k), lowerKey(AnsiLowerCase(k)) {
    empty = k.empty();
    if (comparesAsText(type) || empty) return;
    if (isDateField(type)) {
      TDateTime d;
      if (!TryStrToDateTime(k, d)) {
        d = StoreTextToDate(k);
        valid = d != 0;
      }
      number = d;
    } else if (type == ftBoolean) {
      String u = UpperCase(Trim(k));
      boolean = u == "TRUE" || u == "T" || u == "1" || u == "YES" || u == "Y";
    } else {
      valid = TryStrToFloat(Trim(k), number, FormatSettings(), false) ||
              TryStrToFloat(Trim(k), number, InvariantFormatSettings(), false);
    }
  }

  static bool textMatches(std::string_view v, std::string_view k, std::string_view lowerK, TLocateOptions opts) {
    bool partial = opts.Contains(loPartialKey);
    if (!opts.Contains(loCaseInsensitive)) return partial ? v.substr(0, k.size()) == k : v == k;
    // ASCII folds byte by byte; anything else goes through the Unicode folding.
    size_t n = lowerK.size();
    if (!partial && v.size() != n) {
      bool ascii = true;
      for (char c : v) ascii = ascii && !(c & 0x80);
      if (ascii) return false;
    }
    size_t i = 0;
    for (; i < n && i < v.size(); ++i) {
      unsigned char a = static_cast<unsigned char>(v[i]), b = static_cast<unsigned char>(lowerK[i]);
      if ((a | b) & 0x80) break;
      if (std::tolower(a) != b) return false;
    }
    if (i == n) return partial || v.size() == n;
    if (i == v.size() && i < n) {
      bool ascii = true;
      for (size_t j = i; j < n; ++j) ascii = ascii && !(lowerK[j] & 0x80);
      if (ascii) return false;
    }
    String lv = AnsiLowerCase(v);
    return partial ? lv.compare(0, n, lowerK) == 0 : lv == lowerK;
  }

  bool matches(TLocateOptions opts) const {
    if (field->IsNull()) return empty;
    if (comparesAsText(type)) {
      const TDataCell* c = field->DataSet()->ActiveCell(field);
      if (c && (c->kind == TDataCell::Text || c->kind == TDataCell::Blob) && field->FieldKind() == fkData)
        return textMatches(c->s, key, lowerKey, opts);
      return textMatches(field->AsString(), key, lowerKey, opts);
    }
    if (empty || !valid) return false;
    if (isDateField(type)) return std::fabs(field->AsDateTime() - number) < 1e-9;
    if (type == ftBoolean) return field->AsBoolean() == boolean;
    return field->AsFloat() == number;
  }
};

}  // namespace

// ---------------------------------------------------------------- class

QM_DEFINE_CLASS(TDataSet) {
  d.Bool("Active", &TDataSet::Active, &TDataSet::SetActive, false);
  d.Bool("AutoCalcFields", &TDataSet::AutoCalcFields, true);
  d.Str("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  d.Bool("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered, false);
  d.Set("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions, FilterOptionEnum());
  d.Event("BeforeOpen", &TDataSet::BeforeOpen);
  d.Event("AfterOpen", &TDataSet::AfterOpen);
  d.Event("BeforeClose", &TDataSet::BeforeClose);
  d.Event("AfterClose", &TDataSet::AfterClose);
  d.Event("BeforeInsert", &TDataSet::BeforeInsert);
  d.Event("AfterInsert", &TDataSet::AfterInsert);
  d.Event("BeforeEdit", &TDataSet::BeforeEdit);
  d.Event("AfterEdit", &TDataSet::AfterEdit);
  d.Event("BeforePost", &TDataSet::BeforePost);
  d.Event("AfterPost", &TDataSet::AfterPost);
  d.Event("BeforeCancel", &TDataSet::BeforeCancel);
  d.Event("AfterCancel", &TDataSet::AfterCancel);
  d.Event("BeforeDelete", &TDataSet::BeforeDelete);
  d.Event("AfterDelete", &TDataSet::AfterDelete);
  d.Event("BeforeScroll", &TDataSet::BeforeScroll);
  d.Event("AfterScroll", &TDataSet::AfterScroll);
  d.Event("BeforeRefresh", &TDataSet::BeforeRefresh);
  d.Event("AfterRefresh", &TDataSet::AfterRefresh);
  d.Event("OnCalcFields", &TDataSet::OnCalcFields);
  d.Event("OnFilterRecord", &TDataSet::OnFilterRecord);
  d.Event("OnNewRecord", &TDataSet::OnNewRecord);
}

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner), d_(std::make_unique<TDataSetImpl>()), fields_(this),
      fieldDefs_(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() = default;

void TDataSet::BeforeDestruction() {
  try {
    if (Active()) {
      if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
      InternalClose();
      ReleaseResources();
      cursorOpen_ = false;
      state_ = dsInactive;
    }
  } catch (...) {
  }
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->SetDataSet(nullptr);
  // Declared fields stay with their owner; they just lose their dataset.
  for (TField* f : std::vector<TField*>(fields_.begin(), fields_.end()))
    if (f->Owner() != this) f->dataSet_ = nullptr;
  fields_.Clear();
  TComponent::BeforeDestruction();
}

void TDataSet::DatabaseError(const String& msg) const {
  if (Name().empty()) throw EDatabaseError(msg);
  throw EDatabaseError(Name() + ": " + msg);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset");
}

bool TDataSet::IsEmpty() const {
  if (!Active()) return true;
  if (state_ == dsInsert) return false;
  return d_->end() == 0;
}

bool TDataSet::Fetching() const { return !d_->allFetched; }

// ---------------------------------------------------------------- fetching

// Reads one more row into the cache (through OnFilterRecord when filtering); false at the end.
bool TDataSetImpl::fetchMore(TDataSet* ds) {
  TDataSetImpl& d = *ds->d_;
  if (d.allFetched) return false;
  bool filterActive = ds->filtered_ && bool(ds->OnFilterRecord);
  TRow row;
  for (;;) {
    if (!ds->FetchRow(d.writer, row.key)) {
      d.allFetched = true;
      return false;
    }
    d.store(d.writer, row);
    if (filterActive && !accept(ds, row)) {
      d.unstore(row);
      continue;
    }
    d.rows.push_back(std::move(row));
    return true;
  }
}

void TDataSetImpl::restart(TDataSet* ds) {
  TDataSetImpl& d = *ds->d_;
  // The rows read again may differ from those read before.
  ++ds->changes_;
  ds->InternalClose();
  d.clearRows();
  d.allFetched = false;
  d.cur = -1;
  ds->InternalOpen();
  ds->BindFields();
}

bool TDataSetImpl::accept(TDataSet* ds, TRow& row) {
  TDataSetImpl& d = *ds->d_;
  bool ok = true;
  TDataSetState saved = ds->state_;
  d.filterRow = &row;
  ds->state_ = dsFilter;
  try {
    ds->OnFilterRecord(ds, ok);
  } catch (...) {
    d.filterRow = nullptr;
    ds->state_ = saved;
    throw;
  }
  d.filterRow = nullptr;
  ds->state_ = saved;
  return ok;
}

// ---------------------------------------------------------------- open and close

void TDataSet::SetActive(bool v) {
  if (Loading() || ComponentState().Contains(csReading)) {
    streamedActive_ = v;
    return;
  }
  if (v == Active()) return;
  CheckStatementFree();
  if (v) {
    BeforeOpen(this);
    state_ = dsOpening;
    try {
      d_->clearRows();
      d_->allFetched = false;
      d_->cur = -1;
      InternalOpen();
      cursorOpen_ = true;
      BindFields();
      state_ = dsBrowse;
    } catch (...) {
      state_ = dsInactive;
      // Whatever InternalOpen prepared before it failed is released too.
      try {
        InternalClose();
      } catch (...) {
      }
      cursorOpen_ = false;
      try {
        ReleaseResources();
      } catch (...) {
      }
      DestroyDefaultFields();
      d_->clearRows();
      throw;
    }
    bool any;
    try {
      any = TDataSetImpl::ensure(this, 0);
    } catch (...) {
      Close();
      throw;
    }
    d_->cur = any ? 0 : -1;
    bof_ = true;
    eof_ = !any;
    AfterOpen(this);
    if (!IsEmpty()) AfterScroll(this);
    DataEvent(deUpdateState, 0);
  } else {
    BeforeClose(this);
    if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
    try {
      InternalClose();
    } catch (...) {
    }
    cursorOpen_ = false;
    ReleaseResources();
    state_ = dsInactive;
    modified_ = false;
    d_->clearRows();
    d_->cur = -1;
    d_->allFetched = false;
    bof_ = eof_ = true;
    displayRec_ = 0;
    DestroyDefaultFields();
    AfterClose(this);
    DataEvent(deUpdateState, 0);
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (streamedActive_) {
    streamedActive_ = false;
    SetActive(true);
  }
}

void TDataSet::UpdateFieldDefs() {
  if (Active()) return;
  defsOnly_ = true;
  try {
    InternalOpen();
    InternalClose();
    ReleaseResources();
  } catch (...) {
    defsOnly_ = false;
    try {
      ReleaseResources();
    } catch (...) {
    }
    throw;
  }
  defsOnly_ = false;
  fieldDefs_->Updated = true;
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_->Count(); ++i) {
    TField* f = fieldDefs_->Items(i)->CreateField(this);
    f->SetDataSet(nullptr);
    f->dataSet_ = this;
    fields_.Add(f);
  }
}

void TDataSet::BindFields() {
  if (fields_.Count() == 0 || defaultFields_) {
    if (fields_.Count() == 0) {
      defaultFields_ = true;
      CreateFields();
    }
  }
  d_->calcFields.clear();
  d_->ncols = fieldDefs_->Count();
  for (TField* f : fields_) {
    if (f->fieldKind_ == fkData) {
      int i = fieldDefs_->IndexOf(f->FieldName());
      if (i < 0) DatabaseError(Format("Field '%s' not found", {f->FieldName()}));
      f->fieldNo_ = i + 1;
      if (f->dataType_ == ftUnknown) f->dataType_ = fieldDefs_->Items(i)->DataType;
    } else {
      f->fieldNo_ = 0;
      if (f->fieldKind_ == fkCalculated || f->fieldKind_ == fkInternalCalc) d_->calcFields.push_back(f);
    }
  }
}

void TDataSet::DestroyDefaultFields() {
  if (!defaultFields_) return;
  std::vector<TField*> own;
  for (TField* f : fields_)
    if (f->Owner() == this) own.push_back(f);
  for (TField* f : own) {
    fields_.Remove(f);
    f->dataSet_ = nullptr;
    f->Free();
  }
}

void TDataSet::AddField(TField* f) {
  fields_.Add(f);
  if (f->Owner() != this) defaultFields_ = false;
}

void TDataSet::RemoveField(TField* f) {
  fields_.Remove(f);
  if (fields_.Count() == 0) defaultFields_ = true;
}

void TDataSet::GetFieldNames(TStrings* list) const {
  list->BeginUpdate();
  list->Clear();
  if (fields_.Count() > 0) {
    for (TField* f : fields_) list->Add(f->FieldName());
  } else {
    const_cast<TDataSet*>(this)->UpdateFieldDefs();
    for (int i = 0; i < fieldDefs_->Count(); ++i) list->Add(fieldDefs_->Items(i)->Name);
  }
  list->EndUpdate();
}

void TDataSet::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TField* f : fields_)
    if (f->Owner() == root) proc(f);
}

void TDataSet::SetChildOrder(TComponent* child, int order) {
  if (auto* f = DynamicAs<TField>(child)) fields_.Move(fields_.IndexOf(f), order);
}

void TDataSet::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == opRemove) {
    if (auto* s = DynamicAs<TDataSource>(c)) RemoveDataSource(s);
  }
}

// ---------------------------------------------------------------- record access

static TRow* activeRow(TDataSet* ds, TDataSetImpl& d, TDataSetState state, int displayRec) {
  if (d.filterRow) return d.filterRow;
  if (d.calcRow) return d.calcRow;
  if (displayRec > 0 && displayRec <= d.end()) {
    if ((state == dsEdit) && displayRec - 1 == d.cur) return &d.edit;
    return d.at(displayRec - 1);
  }
  if (state == dsEdit || state == dsInsert) return &d.edit;
  return d.at(d.cur);
}

const TDataCell* TDataSet::ActiveCell(const TField* f) const {
  if (state_ == dsInactive || state_ == dsOpening) return nullptr;
  auto* self = const_cast<TDataSet*>(this);
  TRow* r = activeRow(self, *d_, state_, displayRec_);
  if (!r) return nullptr;
  switch (f->fieldKind_) {
    case fkData: {
      int i = f->fieldNo_ - 1;
      return d_->cell(*r, i);
    }
    case fkCalculated:
    case fkInternalCalc: {
      auto it = std::find(d_->calcFields.begin(), d_->calcFields.end(), f);
      if (it == d_->calcFields.end()) return nullptr;
      size_t slot = size_t(it - d_->calcFields.begin());
      if (!r->calcDone && !d_->inCalc && d_->filterRow == nullptr) {
        r->calcCells().assign(d_->calcFields.size(), TDataCell{});
        r->calcDone = true;
        if (OnCalcFields) {
          TDataSetState saved = state_;
          TRow* savedRow = d_->calcRow;
          d_->calcRow = r;
          d_->inCalc = true;
          self->state_ = dsCalcFields;
          try {
            self->OnCalcFields(self);
          } catch (...) {
            self->state_ = saved;
            d_->calcRow = savedRow;
            d_->inCalc = false;
            throw;
          }
          self->state_ = saved;
          d_->calcRow = savedRow;
          d_->inCalc = false;
        }
      }
      if (!r->calc || slot >= r->calc->size()) return nullptr;
      return &(*r->calc)[slot];
    }
    case fkLookup: {
      d_->lookupTmp = TDataCell{};
      TDataSet* lds = f->lookupDataSet_;
      if (!lds || !lds->Active()) return &d_->lookupTmp;
      std::vector<String> keys;
      for (const String& kf : splitFields(f->KeyFields)) {
        TField* k = FindField(kf);
        if (!k) return &d_->lookupTmp;
        if (k->IsNull()) return &d_->lookupTmp;
        keys.push_back(k->AsString());
      }
      d_->lookupTmp = lds->LookupCell(f->LookupKeyFields, keys, f->LookupResultField);
      return &d_->lookupTmp;
    }
    default: return nullptr;
  }
}

bool TDataSet::ActiveValue(const TField* f, TCellView& v) const {
  if (f->fieldKind_ == fkData && state_ != dsInactive && state_ != dsOpening) {
    const TDataSetImpl& d = *d_;
    const TRow* r;
    // The cursor's row while browsing, nearly every read, without weighing the other rows.
    if (state_ == dsBrowse && displayRec_ == 0 && !d.filterRow && !d.calcRow) {
      const size_t k = size_t(d.cur - d.base);
      if (k >= d.rows.size()) return false;
      r = &d.rows[k];
    } else {
      r = activeRow(const_cast<TDataSet*>(this), *d_, state_, displayRec_);
      if (!r) return false;
    }
    const int i = f->fieldNo_ - 1;
    if (i < 0 || i >= r->n) return false;
    if (!r->cells) {
      d.view(*r, i, v);
      return true;
    }
    const TDataCell& c = r->cells[i];
    v = TCellView::Of(c);
    return true;
  }
  const TDataCell* c = ActiveCell(f);
  if (!c) return false;
  v = TCellView::Of(*c);
  return true;
}

void TDataSet::SetFieldCell(TField* f, const TDataCell& v) {
  if (state_ == dsCalcFields) {
    if (f->fieldKind_ != fkCalculated && f->fieldKind_ != fkInternalCalc)
      DatabaseError(Format("Field '%s' cannot be modified", {f->DisplayName()}));
    auto it = std::find(d_->calcFields.begin(), d_->calcFields.end(), f);
    if (it != d_->calcFields.end() && d_->calcRow) {
      size_t slot = size_t(it - d_->calcFields.begin());
      std::vector<TDataCell>& calc = d_->calcRow->calcCells();
      if (calc.size() <= slot) calc.resize(d_->calcFields.size());
      calc[slot] = v;
    }
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  if (f->fieldKind_ != fkData) DatabaseError(Format("Field '%s' cannot be modified", {f->DisplayName()}));
  int i = f->fieldNo_ - 1;
  if (i < 0 || i >= d_->edit.n) DatabaseError(Format("Field '%s' not found", {f->FieldName()}));
  TDataCell old = d_->edit.cells[i];
  d_->edit.cells[i] = v;
  if (f->OnValidate) {
    try {
      f->OnValidate(f);
    } catch (...) {
      d_->edit.cells[i] = old;
      throw;
    }
  }
  modified_ = true;
  if (AutoCalcFields) d_->edit.calcDone = false;
  if (f->OnChange) f->OnChange(f);
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(f));
}

void TDataSet::SetDisplayRecord(int recNo) {
  if (recNo > 0 && Active()) {
    TDataSetImpl::ensure(this, recNo - 1);
    if (recNo > d_->end()) recNo = 0;
  }
  displayRec_ = recNo > 0 ? recNo : 0;
}

// ---------------------------------------------------------------- navigation

#define QM_ENSURE(i) TDataSetImpl::ensure(this, (i))

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  BeforeScroll(this);
  displayRec_ = 0;
  if (d_->base > 0) TDataSetImpl::restart(this);
  bool any = QM_ENSURE(0);
  d_->cur = any ? 0 : -1;
  bof_ = true;
  eof_ = !any;
  AfterScroll(this);
  movedEvent(deDataSetChange);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  BeforeScroll(this);
  displayRec_ = 0;
  while (QM_ENSURE(d_->end())) {
  }
  d_->cur = d_->end() - 1;
  d_->trim(d_->cur);
  eof_ = true;
  bof_ = d_->end() == 0;
  AfterScroll(this);
  movedEvent(deDataSetChange);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  displayRec_ = 0;
  BeforeScroll(this);
  int moved = 0;
  bof_ = eof_ = false;
  if (distance > 0) {
    while (moved < distance) {
      if (!QM_ENSURE(d_->cur + 1)) {
        eof_ = true;
        break;
      }
      ++d_->cur;
      ++moved;
      d_->trim(d_->cur);
    }
  } else {
    while (moved > distance) {
      if (d_->cur <= 0) {
        bof_ = true;
        break;
      }
      --d_->cur;
      --moved;
    }
    if (d_->cur >= 0) QM_ENSURE(d_->cur);
  }
  if (d_->end() == 0) bof_ = eof_ = true;
  AfterScroll(this);
  DataEvent(deDataSetScroll, moved);
  return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  auto* self = const_cast<TDataSet*>(this);
  // A dataset read through a window reads a window's worth ahead and counts the rest in the
  // database: reading every row ahead (megabytes of them) costs more than the count. Knowing
  // the count, the rows to come are stored without regrowing.
  if (d_->window > 0 && !(filtered_ && OnFilterRecord)) {
    while (!d_->allFetched && d_->end() < d_->window && d_->keptBytes() <= d_->keepBytes)
      TDataSetImpl::fetchMore(self);
    if (!d_->allFetched) {
      int n = self->CountRows();
      if (n >= 0) {
        d_->reserveRows(n);
        return n;
      }
    }
  }
  self->FetchAll();
  return d_->end();
}

void TDataSet::FetchAll() {
  if (!Active()) return;
  while (TDataSetImpl::ensure(this, d_->end())) {
  }
}

void TDataSet::SetRowWindow(int rowsBehind, size_t keepBytes) {
  d_->window = std::max(0, rowsBehind);
  d_->keepBytes = keepBytes;
}
int TDataSet::RowWindow() const { return d_->window; }

int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert || d_->cur < 0) return 0;
  return d_->cur + 1;
}

void TDataSet::SetRecNo(int v) {
  CheckActive();
  CheckBrowseMode();
  if (v < 1) return;
  if (!QM_ENSURE(v - 1)) return;
  if (v - 1 == d_->cur) return;
  BeforeScroll(this);
  int from = d_->cur;
  d_->cur = v - 1;
  bof_ = eof_ = false;
  AfterScroll(this);
  DataEvent(deDataSetScroll, d_->cur - from);
}

void TDataSet::ReopenKeeping(int64_t key) {
  CheckStatementFree();
  int oldCur = d_->cur;
  InternalClose();
  d_->clearRows();
  d_->allFetched = false;
  d_->cur = -1;
  InternalOpen();
  BindFields();
  displayRec_ = 0;
  int found = -1;
  for (int i = 0; QM_ENSURE(i); ++i)
    if (d_->at(i)->key == key) {
      found = i;
      break;
    }
  if (found < 0) {
    if (oldCur >= 0 && QM_ENSURE(oldCur)) found = oldCur;
    else found = d_->end() - 1;
  }
  d_->cur = found;
  bof_ = found <= 0;
  eof_ = d_->end() == 0;
}

bool TDataSet::AllRowsFetched() const { return d_->allFetched && d_->base == 0; }
int TDataSet::CachedRowCount() const { return int(d_->rows.size()); }
int64_t TDataSet::CachedKey(int row) const { return d_->rows.at(size_t(row)).key; }

TDataCell TDataSet::CachedCell(int row, int col) const {
  TDataCell* c = d_->cell(d_->rows.at(size_t(row)), col);
  return c ? *c : TDataCell{};
}

void TDataSet::DropCachedRow(int row) {
  if (row < 0 || row >= int(d_->rows.size())) return;
  d_->rows.erase(d_->rows.begin() + row);
  d_->cacheBlock = UINT32_MAX;
  d_->cur = std::min(d_->cur, int(d_->rows.size()) - 1);
  bof_ = d_->cur <= 0;
  eof_ = d_->rows.empty();
}

void TDataSet::InsertCachedRow(const std::vector<TDataCell>& cells, int64_t key, int pos) {
  TRow row;
  row.key = key;
  d_->encode(cells, row);
  pos = std::max(0, std::min(pos, int(d_->rows.size())));
  d_->rows.insert(d_->rows.begin() + pos, std::move(row));
  d_->cacheBlock = UINT32_MAX;
  d_->cur = pos;
  bof_ = eof_ = false;
  displayRec_ = 0;
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  BeforeRefresh(this);
  TRow* row = d_->at(d_->cur);
  int64_t key = row ? row->key : 0;
  ReopenKeeping(key);
  AfterRefresh(this);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::ReadAgain() {
  CheckActive();
  CheckStatementFree();
  CheckBrowseMode();
  displayRec_ = 0;
  bool any;
  try {
    TDataSetImpl::restart(this);
    any = QM_ENSURE(0);
  } catch (...) {
    // Half read again is no state to show: the dataset closes with the error.
    Close();
    throw;
  }
  d_->cur = any ? 0 : -1;
  bof_ = true;
  eof_ = !any;
  AfterScroll(this);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Reopen() {
  // Fields made for the rows are let go by a close; here they stay, and the open binds them.
  const bool made = defaultFields_;
  defaultFields_ = false;
  auto restore = ScopeExit([&] { defaultFields_ = made; });
  Close();
  Open();
}

// ---------------------------------------------------------------- editing

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) {
    DataEvent(deCheckBrowseMode, 0);
    UpdateRecord();
    if (modified_) Post();
    else Cancel();
  }
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::InternalInitRecord(std::vector<TDataCell>& cells) {
  cells.assign(size_t(fieldDefs_->Count()), TDataCell{});
}

void TDataSet::InternalPost(std::vector<TDataCell>&, int64_t&, bool) {
  DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::InternalDelete(int64_t) { DatabaseError("Cannot modify a read-only dataset"); }

void TDataSet::SetState(TDataSetState s) {
  if (s == state_) return;
  state_ = s;
  modified_ = false;
  DataEvent(deUpdateState, 0);
}

void TDataSet::Insert() {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
  BeforeInsert(this);
  BeforeScroll(this);
  displayRec_ = 0;
  d_->editCells.clear();
  InternalInitRecord(d_->editCells);
  d_->editCells.resize(size_t(fieldDefs_->Count()));
  d_->setEdit(nullptr);
  SetState(dsInsert);
  try {
    OnNewRecord(this);
  } catch (...) {
    d_->clearEdit();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    throw;
  }
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  AfterInsert(this);
  AfterScroll(this);
}

void TDataSet::Append() {
  CheckActive();
  CheckBrowseMode();
  while (QM_ENSURE(d_->end())) {
  }
  if (d_->end() > 0) d_->cur = d_->end() - 1;
  Insert();
  eof_ = true;
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
  BeforeEdit(this);
  d_->setEdit(d_->at(d_->cur));
  displayRec_ = 0;
  SetState(dsEdit);
  AfterEdit(this);
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  UpdateRecord();
  BeforePost(this);
  for (TField* f : fields_) {
    if (f->fieldKind_ != fkData || !f->Required() || f->DataType() == ftAutoInc) continue;
    const TDataCell* c = ActiveCell(f);
    if (!c || c->IsNull()) {
      f->FocusControl();
      DatabaseError(Format("Field '%s' must have a value", {f->DisplayName()}));
    }
  }
  bool inserting = state_ == dsInsert;
  std::vector<TDataCell> cells = d_->editCells;
  int64_t key = d_->edit.key;
  InternalPost(cells, key, inserting);
  // The cursor moves to the posted row before anyone hears of the new state.
  state_ = dsBrowse;
  modified_ = false;
  d_->clearEdit();
  PlacePostedRow(key);
  DataEvent(deUpdateState, 0);
  DataEvent(deDataSetChange, 0);
  AfterPost(this);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  BeforeCancel(this);
  d_->clearEdit();
  SetState(dsBrowse);
  DataEvent(deDataSetChange, 0);
  AfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset");
  if (state_ == dsEdit) Cancel();
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
  BeforeDelete(this);
  BeforeScroll(this);
  InternalDelete(d_->at(d_->cur)->key);
  d_->rows.erase(d_->rows.begin() + (d_->cur - d_->base));
  displayRec_ = 0;
  if (d_->cur >= d_->end() && !QM_ENSURE(d_->cur)) d_->cur = d_->end() - 1;
  bof_ = d_->end() == 0;
  eof_ = d_->end() == 0;
  AfterDelete(this);
  AfterScroll(this);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::ClearFields() {
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  for (TField* f : fields_)
    if (f->fieldKind_ == fkData && f->DataType() != ftAutoInc && !f->ReadOnly()) f->Clear();
}

void TDataSet::InsertRecord(const std::vector<String>& values) {
  Insert();
  try {
    int n = std::min(int(values.size()), fields_.Count());
    for (int i = 0; i < n; ++i)
      if (fields_[i]->fieldKind_ == fkData && fields_[i]->DataType() != ftAutoInc) fields_[i]->SetAsString(values[size_t(i)]);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

void TDataSet::AppendRecord(const std::vector<String>& values) {
  Append();
  try {
    int n = std::min(int(values.size()), fields_.Count());
    for (int i = 0; i < n; ++i)
      if (fields_[i]->fieldKind_ == fkData && fields_[i]->DataType() != ftAutoInc) fields_[i]->SetAsString(values[size_t(i)]);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

// ---------------------------------------------------------------- locate, lookup, bookmarks

static int findRow(const std::vector<TField*>& fields, const std::vector<String>& keys, TLocateOptions opts,
                   const std::function<bool(int)>& ensure, int& displayRec) {
  std::vector<KeyMatcher> matchers;
  for (size_t k = 0; k < fields.size(); ++k) matchers.emplace_back(fields[k], keys[k]);
  int saved = displayRec;
  int found = -1;
  try {
    for (int i = 0; ensure(i); ++i) {
      displayRec = i + 1;
      bool all = true;
      for (size_t k = 0; k < matchers.size() && all; ++k) all = matchers[k].matches(opts);
      if (all) {
        found = i;
        break;
      }
    }
  } catch (...) {
    displayRec = saved;
    throw;
  }
  displayRec = saved;
  return found;
}

bool TDataSet::Locate(const String& keyFields, const String& keyValue, TLocateOptions options) {
  return Locate(keyFields, std::vector<String>{keyValue}, options);
}

bool TDataSet::Locate(const String& keyFields, const std::vector<String>& keyValues, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<TField*> fs;
  for (const String& n : splitFields(keyFields)) fs.push_back(FieldByName(n));
  if (fs.size() != keyValues.size()) DatabaseError("The number of key values does not match the key fields");
  int i = findRow(fs, keyValues, options, [this](int i) { return QM_ENSURE(i); }, displayRec_);
  if (i < 0) return false;
  BeforeScroll(this);
  int from = d_->cur;
  d_->cur = i;
  bof_ = eof_ = false;
  AfterScroll(this);
  DataEvent(deDataSetScroll, i - from);
  return true;
}

TDataCell TDataSet::LookupCell(const String& keyFields, const std::vector<String>& keyValues,
                               const String& resultField) {
  if (!Active()) return {};
  std::vector<TField*> fs;
  for (const String& n : splitFields(keyFields)) fs.push_back(FieldByName(n));
  if (fs.size() != keyValues.size()) return {};
  TField* rf = FieldByName(resultField);
  int i = findRow(fs, keyValues, {}, [this](int i) { return QM_ENSURE(i); }, displayRec_);
  if (i < 0) return {};
  int saved = displayRec_;
  displayRec_ = i + 1;
  TDataCell c = rf->Cell();
  displayRec_ = saved;
  return c;
}

String TDataSet::Lookup(const String& keyFields, const String& keyValue, const String& resultFields) {
  CheckActive();
  std::vector<TField*> fs;
  for (const String& n : splitFields(keyFields)) fs.push_back(FieldByName(n));
  std::vector<String> keys{keyValue};
  if (fs.size() != 1) keys = SplitString(keyValue, ';');
  if (fs.size() != keys.size()) return {};
  int i = findRow(fs, keys, {}, [this](int i) { return QM_ENSURE(i); }, displayRec_);
  if (i < 0) return {};
  int saved = displayRec_;
  displayRec_ = i + 1;
  String out;
  try {
    bool first = true;
    for (const String& n : splitFields(resultFields)) {
      if (!first) out += ';';
      out += FieldByName(n)->AsString();
      first = false;
    }
  } catch (...) {
    displayRec_ = saved;
    throw;
  }
  displayRec_ = saved;
  return out;
}

TBookmark TDataSet::GetBookmark() const {
  TRow* row = Active() && state_ != dsInsert ? d_->at(d_->cur) : nullptr;
  return row ? IntToStr(row->key) : TBookmark{};
}

void TDataSet::GotoBookmark(const TBookmark& b) {
  CheckActive();
  CheckBrowseMode();
  int64_t key;
  if (b.empty() || !TryStrToInt64(b, key)) DatabaseError("Record not found");
  const int i = TDataSetImpl::find(this, key);
  if (i < 0) {
    TDataSetImpl::keepCursorRow(this);
    DatabaseError("Record not found");
  }
  BeforeScroll(this);
  int from = d_->cur;
  d_->cur = i;
  bof_ = eof_ = false;
  displayRec_ = 0;
  AfterScroll(this);
  DataEvent(deDataSetScroll, i - from);
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
  int64_t key;
  if (!Active() || b.empty() || !TryStrToInt64(b, key)) return false;
  auto* self = const_cast<TDataSet*>(this);
  const bool found = TDataSetImpl::find(self, key) >= 0;
  TDataSetImpl::keepCursorRow(self);
  return found;
}

// By the rows' places in the dataset's order; a bookmark of no row comes first.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.empty() && b.empty()) return 0;
  if (a.empty()) return -1;
  if (b.empty()) return 1;
  int64_t ka = StrToInt64Def(a, 0), kb = StrToInt64Def(b, 0);
  if (ka == kb) return 0;
  if (!Active()) return 0;
  auto* self = const_cast<TDataSet*>(this);
  const int ia = TDataSetImpl::find(self, ka), ib = TDataSetImpl::find(self, kb);
  TDataSetImpl::keepCursorRow(self);
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

// ---------------------------------------------------------------- controls and sources

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && pendingChange_) {
    pendingChange_ = false;
    // What changed meanwhile was counted when it happened.
    movedEvent(deUpdateState);
    movedEvent(deDataSetChange);
  }
}

void TDataSet::movedEvent(TDataEvent event) {
  moving_ = true;
  DataEvent(event, 0);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  // Only this event is a move: what its handlers do counts for itself.
  const bool move = moving_;
  moving_ = false;
  if (event != deDataSetScroll && event != deFocusControl && !move) ++changes_;
  if (event == deFieldChange && AutoCalcFields && (state_ == dsEdit || state_ == dsInsert)) d_->edit.calcDone = false;
  if (disableCount_ > 0) {
    if (event != deFocusControl) pendingChange_ = true;
    return;
  }
  if (sources_.empty()) return;
  // A source may leave the list while it handles the event: the others come from a copy (one
  // alone needs none, which spares a row's every move an allocation).
  if (sources_.size() == 1) {
    sources_[0]->DataEvent(event, info);
    return;
  }
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) {
    sources_.push_back(s);
    FreeNotification(s);
  }
}

void TDataSet::RemoveDataSource(TDataSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

TDataSource* TDataSet::DataSource() const { return nullptr; }

bool TDataSet::IsLinkedTo(TDataSource* ds) const {
  for (TDataSource* s : sources_)
    if (s == ds) return true;
  return false;
}

// ---------------------------------------------------------------- filters

// A filter that cannot run is refused and the previous one stays in force.
template <class T>
static void changeFilterSetting(TDataSet* ds, T& member, const T& value, bool apply, void (TDataSet::*changed)()) {
  T old = member;
  member = value;
  if (!apply) return;
  try {
    (ds->*changed)();
  } catch (...) {
    member = old;
    try {
      (ds->*changed)();
    } catch (...) {
    }
    throw;
  }
}

void TDataSet::SetFilter(const String& v) {
  if (v == filter_) return;
  if (Active()) CheckBrowseMode();
  changeFilterSetting(this, filter_, v, Active() && filtered_, &TDataSet::FilterChanged);
}

void TDataSet::SetFiltered(bool v) {
  if (v == filtered_) return;
  if (Active()) CheckBrowseMode();
  changeFilterSetting(this, filtered_, v, Active(), &TDataSet::FilterChanged);
}

void TDataSet::SetFilterOptions(TFilterOptions v) {
  if (v == filterOptions_) return;
  if (Active()) CheckBrowseMode();
  changeFilterSetting(this, filterOptions_, v, Active() && filtered_, &TDataSet::FilterChanged);
}

void TDataSet::FilterChanged() {
  CheckBrowseMode();
  ReopenKeeping(INT64_MIN);
  d_->cur = d_->end() == 0 ? -1 : 0;
  bof_ = true;
  eof_ = d_->end() == 0;
  displayRec_ = 0;
  AfterScroll(this);
  DataEvent(deDataSetChange, 0);
}

namespace {

struct FilterToken {
  enum Kind { Ident, Str, Num, Op, LParen, RParen, Word, Comma } kind;
  String text;
};

std::vector<FilterToken> tokenizeFilter(const String& s) {
  std::vector<FilterToken> out;
  size_t i = 0, n = s.size();
  while (i < n) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      String body;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {
            body += c;
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        body += s[j++];
      }
      if (!closed) throw EDatabaseError("Filter expression incorrectly terminated: " + s);
      out.push_back({FilterToken::Str, body});
      i = j + 1;
      continue;
    }
    if (c == '[') {
      size_t e = s.find(']', i);
      if (e == String::npos) throw EDatabaseError("Filter expression incorrectly terminated: " + s);
      out.push_back({FilterToken::Ident, s.substr(i + 1, e - i - 1)});
      i = e + 1;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i;
      while (j < n && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      out.push_back({FilterToken::Num, s.substr(i, j - i)});
      i = j;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80)) {
      size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || (s[j] & 0x80))) ++j;
      String w = s.substr(i, j - i);
      String u = UpperCase(w);
      if (u == "AND" || u == "OR" || u == "NOT" || u == "NULL" || u == "IS" || u == "LIKE" || u == "IN")
        out.push_back({FilterToken::Word, u});
      else
        out.push_back({FilterToken::Ident, w});
      i = j;
      continue;
    }
    if (c == '(') { out.push_back({FilterToken::LParen, "("}); ++i; continue; }
    if (c == ')') { out.push_back({FilterToken::RParen, ")"}); ++i; continue; }
    if (c == ',') { out.push_back({FilterToken::Comma, ","}); ++i; continue; }
    if (c == '<' || c == '>' || c == '=' || c == '!') {
      String op(1, c);
      if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
      if (op == "!") throw EDatabaseError("Invalid filter expression: " + s);
      out.push_back({FilterToken::Op, op == "!=" ? "<>" : op});
      i += op.size();
      continue;
    }
    if (c == '+' || c == '-' || c == '*' || c == '/') {
      out.push_back({FilterToken::Op, String(1, c)});
      ++i;
      continue;
    }
    throw EDatabaseError(Format("Invalid filter expression '%s': unexpected character '%s'", {s, String(1, c)}));
  }
  return out;
}

String sqlString(const String& s) {
  String r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

}  // namespace

String TDataSet::FilterSQL() const {
  if (!filtered_ || Trim(filter_).empty()) return {};
  std::vector<FilterToken> toks = tokenizeFilter(filter_);
  bool ci = filterOptions_.Contains(foCaseInsensitive);
  bool partial = !filterOptions_.Contains(foNoPartialCompare);
  String out;
  int depth = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    const FilterToken& t = toks[i];
    auto fieldType = [&](size_t k) -> TFieldType {
      if (k < toks.size() && toks[k].kind == FilterToken::Ident) {
        int fi = fieldDefs_->IndexOf(toks[k].text);
        if (fi >= 0) return fieldDefs_->Items(fi)->DataType;
      }
      return ftUnknown;
    };
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case FilterToken::Ident: {
        if (fieldDefs_->IndexOf(t.text) < 0) DatabaseError(Format("Field '%s' not found", {t.text}));
        String q = "\"";
        for (char c : t.text) q += c == '"' ? String("\"\"") : String(1, c);
        out += q + "\"";
        break;
      }
      case FilterToken::Str: {
        String v = t.text;
        // A date compared with a date field is written the way dates are stored.
        TFieldType ft = i >= 2 && toks[i - 1].kind == FilterToken::Op ? fieldType(i - 2) : ftUnknown;
        if (isDateField(ft)) {
          TDateTime d;
          if (TryStrToDateTime(v, d)) v = DateToStoreText(ft == ftDate ? std::trunc(d) : d, ft);
        }
        bool prefix = partial && v.size() > 0 && v.back() == '*' && i >= 1 && toks[i - 1].kind == FilterToken::Op &&
                      (toks[i - 1].text == "=" || toks[i - 1].text == "<>");
        if (prefix) {
          // Replace the comparison just written with a pattern match.
          String op = toks[i - 1].text;
          out.resize(out.size() - op.size() - 1);
          String body = v.substr(0, v.size() - 1);
          if (ci) {
            String pat;
            for (char c : body) {
              if (c == '%' || c == '_' || c == '\\') pat += '\\';
              pat += c;
            }
            out += (op == "=" ? "LIKE " : "NOT LIKE ") + sqlString(pat + "%") + " ESCAPE '\\'";
          } else {
            String pat;
            for (char c : body) {
              if (c == '*' || c == '?' || c == '[') pat += '[' + String(1, c) + ']';
              else pat += c;
            }
            out += (op == "=" ? "GLOB " : "NOT GLOB ") + sqlString(pat + "*");
          }
        } else {
          out += sqlString(v);
          if (ci) out += " COLLATE NOCASE";
        }
        break;
      }
      case FilterToken::LParen: ++depth; out += "("; break;
      case FilterToken::RParen:
        if (--depth < 0) DatabaseError("Invalid filter expression: " + filter_);
        out += ")";
        break;
      default: out += t.text;
    }
  }
  if (depth != 0) DatabaseError("Invalid filter expression: " + filter_);
  return out;
}
