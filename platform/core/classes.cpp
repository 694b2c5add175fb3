#include "platform/core/classes.h"

#include <unordered_map>
#include <unordered_set>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/safewrite.h"
#include "platform/core/streaming.h"
#include "platform/core/weakref.h"

// ---------------------------------------------------------------- TList

static void listIndexError(int i) { throw EListError(Format("List index out of bounds (%d)", {i})); }

void* TList::Get(int i) const {
  if (i < 0 || i >= Count()) listIndexError(i);
  return items_[size_t(i)];
}
void TList::Put(int i, void* p) {
  if (i < 0 || i >= Count()) listIndexError(i);
  items_[size_t(i)] = p;
}
int TList::Add(void* p) {
  items_.push_back(p);
  return Count() - 1;
}
void TList::Insert(int i, void* p) {
  if (i < 0 || i > Count()) listIndexError(i);
  items_.insert(items_.begin() + i, p);
}
void TList::Delete(int i) {
  if (i < 0 || i >= Count()) listIndexError(i);
  items_.erase(items_.begin() + i);
}
int TList::Remove(void* p) {
  int i = IndexOf(p);
  if (i >= 0) Delete(i);
  return i;
}
int TList::IndexOf(void* p) const {
  auto it = std::find(items_.begin(), items_.end(), p);
  return it == items_.end() ? -1 : int(it - items_.begin());
}
void TList::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) listIndexError(a);
  if (b < 0 || b >= Count()) listIndexError(b);
  std::swap(items_[size_t(a)], items_[size_t(b)]);
}
void TList::Move(int from, int to) {
  if (from == to) return;
  void* p = Get(from);
  if (to < 0 || to >= Count()) listIndexError(to);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, p);
}
void TList::Sort(const std::function<int(void*, void*)>& compare) {
  std::stable_sort(items_.begin(), items_.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

// ---------------------------------------------------------------- streams

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& src, int64_t count) {
  if (count == 0) {
    src.SetPosition(0);
    count = src.Size();
  }
  int64_t done = 0;
  char buf[65536];
  while (count > 0) {
    int64_t n = std::min<int64_t>(count, sizeof buf);
    src.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    count -= n;
    done += n;
  }
  return done;
}

String TStream::ReadAll() {
  String out;
  // What is left, in one piece where the stream knows it (no regrowing a large file's copy). A
  // stream that cannot seek to its end (a decompression stream) is read as it comes.
  int64_t left = 0;
  try {
    left = Size() - Position();
  } catch (const EStreamError&) {
  }
  if (left > 0) out.reserve(size_t(left));
  char buf[65536];
  for (;;) {
    int64_t n = Read(buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  return out;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || pos_ >= int64_t(data_.size())) return 0;
  int64_t n = std::min<int64_t>(count, int64_t(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, size_t(n));
  pos_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (pos_ == int64_t(data_.size())) {
    // Writing at the end (the usual case) appends: no zero-filling of the new bytes first.
    data_.append(static_cast<const char*>(buffer), size_t(count));
  } else {
    if (pos_ + count > int64_t(data_.size())) data_.resize(size_t(pos_ + count));
    std::memcpy(data_.data() + pos_, buffer, size_t(count));
  }
  pos_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : int64_t(data_.size());
  int64_t p = base + offset;
  if (p < 0) p = 0;
  pos_ = p;
  return pos_;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(size_t(std::max<int64_t>(size, 0)));
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::LoadFromStream(TStream& s) {
  s.SetPosition(0);
  data_ = s.ReadAll();
  pos_ = 0;
}

void TMemoryStream::SaveToStream(TStream& s) { s.WriteBuffer(data_.data(), int64_t(data_.size())); }

void TMemoryStream::LoadFromFile(std::string_view path) {
  TFileStream f(path, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(std::string_view path) {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}

TFileStream::TFileStream(std::string_view path, uint16_t mode) : name_(path) {
  if (mode == fmCreate) {
    fd_ = ::open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw EFCreateError(WithSystemReason(Format("Cannot create file %s", {String(path)}), errno));
    return;
  }
  int access = mode & 3;
  int flags = access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  String native = NativePath(path);
  fd_ = ::open(native.c_str(), flags | O_CLOEXEC);
  if (fd_ < 0) throw EFOpenError(WithSystemReason(Format("Cannot open file %s", {String(path)}), errno));
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError(WithSystemReason(Format("Cannot open file %s", {String(path)}), EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  while (count > 0) {
    ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, size_t(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
    count -= n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (count > 0) {
    ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, size_t(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
    count -= n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, off_t(offset), whence);
  return r < 0 ? -1 : int64_t(r);
}

void TFileStream::SetSize(int64_t size) {
  if (::ftruncate(fd_, off_t(size)) != 0) throw EStreamError(Format("Cannot set the size of %s", {name_}));
}

// ---------------------------------------------------------------- resources

static String& resourceDirRef() {
  static String dir;
  return dir;
}

void SetResourceDir(std::string_view dir) { resourceDirRef() = IncludeTrailingBackslash(NativePath(dir)); }

String ResourceDir() {
  String& dir = resourceDirRef();
  if (!dir.empty()) return dir;
  if (const char* env = std::getenv("QUILLMERE_RESOURCES")) return dir = IncludeTrailingBackslash(env);
  String beside = ExtractFilePath(ProgramPath()) + "resources/";
  if (DirectoryExists(beside)) return dir = beside;
#ifdef QM_SOURCE_DIR
  return dir = String(QM_SOURCE_DIR) + "/resources/";
#else
  return dir = beside;
#endif
}

static String resourcePath(std::string_view name) { return ResolvePathIgnoringCase(ResourceDir() + NativePath(name)); }

static std::map<String, std::string_view>& embeddedRef() {
  static std::map<String, std::string_view> m;
  return m;
}

static String embeddedKey(std::string_view name) { return UpperCase(NativePath(name)); }

void RegisterEmbeddedResource(std::string_view name, std::string_view bytes) { embeddedRef()[embeddedKey(name)] = bytes; }

bool ResourceExists(std::string_view name) {
  return FileExists(resourcePath(name)) || embeddedRef().count(embeddedKey(name)) > 0;
}

String LoadResourceBytes(std::string_view name) {
  String path = resourcePath(name);
  if (!FileExists(path)) {
    auto it = embeddedRef().find(embeddedKey(name));
    if (it != embeddedRef().end()) return String(it->second);
    throw EResNotFound(Format("Resource %s not found", {String(name)}));
  }
  TMemoryStream m;
  m.LoadFromFile(path);
  return m.Bytes();
}

// ---------------------------------------------------------------- TPersistent

QM_DEFINE_CLASS(TPersistent) {}

void TPersistent::Assign(TPersistent* src) {
  if (!src) throw EConvertError(Format("Cannot assign a nil to a %s", {ClassName()}));
  src->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
  throw EConvertError(Format("Cannot assign a %s to a %s", {ClassName(), dest ? dest->ClassName() : String("nil")}));
}

String TPersistent::GetNamePath() { return ClassName(); }

// ---------------------------------------------------------------- TStrings

QM_DEFINE_CLASS(TStrings) {}

void TStrings::Put(int i, const String& s) {
  TObject* o = GetObject(i);
  Delete(i);
  InsertObject(i, s, o);
}

void TStrings::InsertObject(int i, const String& s, TObject* o) {
  Insert(i, s);
  PutObject(i, o);
}

int TStrings::Add(const String& s) {
  int i = Count();
  Insert(i, s);
  return i;
}

int TStrings::AddObject(const String& s, TObject* o) {
  int i = Add(s);
  PutObject(i, o);
  return i;
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
  EndUpdate();
}

int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Get(i), s)) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* o) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == o) return i;
  return -1;
}

void TStrings::Exchange(int a, int b) {
  String sa = Get(a), sb = Get(b);
  TObject* oa = GetObject(a);
  TObject* ob = GetObject(b);
  Put(a, sb);
  PutObject(a, ob);
  Put(b, sa);
  PutObject(b, oa);
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  String s = Get(from);
  TObject* o = GetObject(from);
  BeginUpdate();
  Delete(from);
  InsertObject(to, s, o);
  EndUpdate();
}

String TStrings::Names(int i) const {
  String s = Get(i);
  size_t eq = s.find('=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

String TStrings::ValueFromIndex(int i) const {
  String s = Get(i);
  size_t eq = s.find('=');
  return eq == String::npos ? String() : s.substr(eq + 1);
}

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    String s = Get(i);
    size_t eq = s.find('=');
    if (eq != String::npos && AnsiSameText(std::string_view(s).substr(0, eq), name)) return i;
  }
  return -1;
}

String TStrings::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValue(std::string_view name, const String& value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  String line = String(name) + "=" + value;
  if (i < 0) Add(line);
  else Put(i, line);
}

String TStrings::Text() const {
  String r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  for (const String& line : SplitLines(text)) Add(line);
  EndUpdate();
}

String TStrings::DelimitedText(char delimiter, char quote) const {
  if (Count() == 1 && Get(0).empty()) return String(2, quote);
  String r;
  for (int i = 0; i < Count(); ++i) {
    String s = Get(i);
    bool needQuote = s.empty() && false;
    for (char c : s)
      if (static_cast<unsigned char>(c) <= ' ' || c == delimiter || c == quote) needQuote = true;
    if (i) r += delimiter;
    if (needQuote) {
      r += quote;
      for (char c : s) {
        if (c == quote) r += quote;
        r += c;
      }
      r += quote;
    } else {
      r += s;
    }
  }
  return r;
}

void TStrings::SetDelimitedText(std::string_view text, char delimiter, char quote) {
  BeginUpdate();
  Clear();
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    String item;
    if (text[i] == quote) {
      ++i;
      while (i < text.size()) {
        if (text[i] == quote) {
          if (i + 1 < text.size() && text[i + 1] == quote) {
            item += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != delimiter) item += text[i++];
    }
    Add(item);
    skipBlanks();
    if (i < text.size() && text[i] == delimiter) {
      ++i;
      skipBlanks();
      if (i >= text.size()) Add(String());
    }
  }
  EndUpdate();
}

String TStrings::CommaText() const { return DelimitedText(',', '"'); }
void TStrings::SetCommaText(std::string_view text) { SetDelimitedText(text, ',', '"'); }

void TStrings::BeginUpdate() {
  // Told before the count rises, so OnChanging hears of a change made inside an update and can
  // refuse it before anything changed.
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& s) { SetText(s.ReadAll()); }
void TStrings::SaveToStream(TStream& s) const { s.WriteString(Text()); }

void TStrings::LoadFromFile(std::string_view path) {
  TFileStream f(path, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStrings::SaveToFile(std::string_view path) const {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}

void TStrings::Assign(TPersistent* src) {
  if (auto* other = DynamicAs<TStrings>(src)) {
    if (other == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*other);
    EndUpdate();
    return;
  }
  TPersistent::Assign(src);
}

// The lines are stored as "Strings = ( ... )".
void TStrings::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      "Strings",
      [this](TReader* r) {
        r->ReadListBegin();
        BeginUpdate();
        try {
          Clear();
          while (!r->EndOfList()) AddTaken(r->ReadString());
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (int i = 0; i < Count(); ++i) w->WriteString(Get(i));
        w->WriteListEnd();
      },
      Count() > 0);
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> v;
  v.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
  return v;
}

// ---------------------------------------------------------------- TStringList

QM_DEFINE_CLASS(TStringList) {}

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  Clear();
}

void TStringList::checkIndex(int i) const {
  if (i < 0 || i >= Count()) throw EStringListError(Format("List index out of bounds (%d)", {i}));
}

String TStringList::Get(int i) const {
  checkIndex(i);
  return items_[size_t(i)].s;
}

const String& TStringList::Ref(int i) const {
  checkIndex(i);
  return items_[size_t(i)].s;
}

void TStringList::Put(int i, const String& s) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  checkIndex(i);
  Changing();
  items_[size_t(i)].s = s;
  Changed();
}

TObject* TStringList::GetObject(int i) const {
  checkIndex(i);
  return items_[size_t(i)].o;
}

void TStringList::PutObject(int i, TObject* o) {
  checkIndex(i);
  Changing();
  items_[size_t(i)].o = o;
  Changed();
}

void TStringList::Insert(int i, const String& s) { InsertObject(i, s, nullptr); }

void TStringList::InsertObject(int i, const String& s, TObject* o) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (i < 0 || i > Count()) throw EStringListError(Format("List index out of bounds (%d)", {i}));
  Changing();
  items_.insert(items_.begin() + i, Item{s, o});
  Changed();
}

int TStringList::Add(const String& s) { return AddObject(s, nullptr); }

int TStringList::AddTaken(String&& s) {
  if (sorted_) return AddObject(s, nullptr);
  Changing();
  items_.push_back(Item{std::move(s), nullptr});
  Changed();
  return Count() - 1;
}

int TStringList::AddObject(const String& s, TObject* o) {
  int i = Count();
  if (sorted_) {
    if (Find(s, i)) {
      if (Duplicates == dupIgnore) return i;
      if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  Changing();
  items_.insert(items_.begin() + i, Item{s, o});
  Changed();
  return i;
}

void TStringList::Delete(int i) {
  checkIndex(i);
  Changing();
  TObject* o = items_[size_t(i)].o;
  items_.erase(items_.begin() + i);
  if (OwnsObjects && o) o->Free();
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item> old;
  old.swap(items_);
  if (OwnsObjects)
    for (auto& it : old)
      if (it.o) it.o->Free();
  Changed();
}

void TStringList::Exchange(int a, int b) {
  checkIndex(a);
  checkIndex(b);
  Changing();
  std::swap(items_[size_t(a)], items_[size_t(b)]);
  Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int i;
    return Find(s, i) ? i : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (caseSensitive_ ? AnsiCompareStr(items_[size_t(i)].s, s) == 0 : AnsiSameText(items_[size_t(i)].s, s)) return i;
  return -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[size_t(mid)].s, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* l, int a, int b) { return l->CompareStrings(l->items_[size_t(a)].s, l->items_[size_t(b)].s); });
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& compare) {
  if (Count() < 2) return;
  Changing();
  // Sort an index permutation so the comparison sees the list as it stands.
  std::vector<int> idx(items_.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : idx) sorted.push_back(items_[size_t(i)]);
  items_.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool v) {
  if (v == sorted_) return;
  if (v) Sort();
  sorted_ = v;
}

void TStringList::SetCaseSensitive(bool v) {
  if (v == caseSensitive_) return;
  caseSensitive_ = v;
  if (sorted_) Sort();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) Changing();
  else Changed();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  // Every change of the entries passes here first, inside an update too.
  ++changes_;
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// ---------------------------------------------------------------- collections

QM_DEFINE_CLASS(TCollectionItem) {}

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

// The chains are never destroyed, so a registration may outlive static destruction.
static THookChain<void(TPersistent*)>& itemFreeHooks() {
  static auto* chain = new THookChain<void(TPersistent*)>;
  return *chain;
}

THookRegistration AddCollectionItemFreeHook(std::function<void(TPersistent* item)> hook) {
  return AddHook(itemFreeHooks(), std::move(hook));
}

TCollectionItem::~TCollectionItem() {
  itemFreeHooks().CallAll(this);
  SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* c) {
  if (c == collection_) return;
  if (collection_) collection_->removeItem(this);
  if (c) c->insertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  auto& v = collection_->items_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

void TCollectionItem::SetIndex(int i) {
  int cur = Index();
  if (cur < 0 || i == cur || i < 0 || i >= collection_->Count()) return;
  auto& v = collection_->items_;
  v.erase(v.begin() + cur);
  v.insert(v.begin() + i, this);
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() { return collection_; }

String TCollectionItem::GetNamePath() {
  if (!collection_) return ClassName();
  return Format("%s[%d]", {collection_->GetNamePath(), Index()});
}

void TCollectionItem::Changed(bool allItems) {
  if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

QM_DEFINE_CLASS(TCollection) {}

TCollection::TCollection(TClass itemClass) : itemClass_(itemClass) {}

TCollection::~TCollection() {
  updateCount_ = 1;
  Clear();
}

TCollectionItem* TCollection::Items(int i) const {
  if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return items_[size_t(i)];
}

TCollectionItem* TCollection::Add() {
  auto* item = static_cast<TCollectionItem*>(CreateInstance(itemClass_, this));
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(int i) {
  TCollectionItem* item = Add();
  item->SetIndex(i);
  return item;
}

void TCollection::Delete(int i) { Items(i)->Free(); }

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) items_.back()->Free();
  EndUpdate();
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::insertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  item->id_ = nextId_++;
  Notify(item, true);
}

void TCollection::removeItem(TCollectionItem* item) {
  Notify(item, false);
  // Looked for from the back: Clear frees the last item first, so clearing stays linear.
  auto it = std::find(items_.rbegin(), items_.rend(), item);
  if (it != items_.rend()) items_.erase(std::next(it).base());
  item->collection_ = nullptr;
  Changed();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (auto* it : items_)
    if (it->id_ == id) return it;
  return nullptr;
}

String TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  String path = owner->GetNamePath();
  // The owner's published property that holds this collection names it.
  for (const TPropInfo* p : owner->ClassType()->PropList())
    if (p->Kind == tkClass && GetObjectProp(owner, p) == this) return path + "." + p->Name;
  return path;
}

void TCollection::Assign(TPersistent* src) {
  auto* other = DynamicAs<TCollection>(src);
  if (!other) return TPersistent::Assign(src);
  if (other == this) return;
  BeginUpdate();
  Clear();
  for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Items(i));
  EndUpdate();
}

QM_DEFINE_CLASS(TOwnedCollection) {}

// ---------------------------------------------------------------- TComponent

QM_DEFINE_CLASS(TComponent) {
  d.Str("Name", &TComponent::name_, &TComponent::SetName).Stored = [](const TObject*) { return false; };
  d.Int("Tag", &TComponent::Tag, 0);
}

namespace {
// Blocks handed out by TComponent::operator new whose component is not constructed yet (a few
// at most: new inside the arguments of new). Plain data, so it works during static destruction.
struct TPendingBlock {
  const char* start;
  size_t size;
};
constexpr int kMaxPendingBlocks = 64;
thread_local TPendingBlock pendingBlocks[kMaxPendingBlocks];
thread_local int pendingCount = 0;

void forgetBlock(int i) {
  for (int j = i + 1; j < pendingCount; ++j) pendingBlocks[j - 1] = pendingBlocks[j];
  --pendingCount;
}
}  // namespace

void* TComponent::operator new(size_t size) {
  if (pendingCount == kMaxPendingBlocks) throw EInvalidOperation("Too many components under construction at once");
  void* p = ::operator new(size);
  pendingBlocks[pendingCount++] = {static_cast<const char*>(p), size};
  return p;
}

void TComponent::operator delete(TComponent* p, std::destroying_delete_t d) { TObject::operator delete(p, d); }

void TComponent::operator delete(void* p) noexcept {
  for (int i = pendingCount - 1; i >= 0; --i)
    if (pendingBlocks[i].start == p) {
      forgetBlock(i);
      break;
    }
  ::operator delete(p);
}

TComponent::TComponent(TComponent* owner) {
  auto here = reinterpret_cast<const char*>(this);
  int i = pendingCount - 1;
  while (i >= 0 && !(here >= pendingBlocks[i].start && here < pendingBlocks[i].start + pendingBlocks[i].size)) --i;
  // Destroyed without delete it would skip its own teardown; say so before anyone holds it.
  if (i < 0) throw EInvalidOperation("A component must be created with new and destroyed through its owner, Free or delete");
  forgetBlock(i);
  if (owner) owner->InsertComponent(this);
}

struct TComponent::NameIndex {
  std::unordered_map<String, TComponent*> byName;
  bool duplicates = false;  // two owned components once shared a name: removal looks again
};

TComponent::~TComponent() {
  // Torn down already unless a constructor of a derived class threw: then nobody may keep it.
  if (!tornDown_) TComponent::BeforeDestruction();
}

static THookChain<void(TComponent*)>& fixupHooks() {
  static auto* chain = new THookChain<void(TComponent*)>;
  return *chain;
}

THookRegistration AddComponentFixupHook(TComponentHook hook) { return AddHook(fixupHooks(), std::move(hook)); }

static THookChain<void(std::exception_ptr)>& teardownExceptionHooks() {
  static auto* chain = new THookChain<void(std::exception_ptr)>;
  return *chain;
}

THookRegistration AddTeardownExceptionHook(std::function<void(std::exception_ptr)> hook) {
  return AddHook(teardownExceptionHooks(), std::move(hook));
}

void HandleTeardownException(std::exception_ptr e) {
  if (!e) return;
  if (auto h = teardownExceptionHooks().Newest()) h(e);
}

void TComponent::BeforeDestruction() {
  if (tornDown_) return;
  tornDown_ = true;
  if (state_.Contains(csFixups) || state_.Contains(csLoading)) fixupHooks().CallAll(this);
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->state_.Include(csDestroying);
  // Tell everyone who asked; they drop their references to us.
  if (life_) {
    life_->object.store(nullptr, std::memory_order_release);
    life_->Release();
    life_ = nullptr;
  }
  while (!freeNotifies_.empty()) {
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    c->Notification(this, opRemove);
    auto& theirs = c->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int i) const {
  if (i < 0 || i >= ComponentCount()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return components_[size_t(i)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& v = owner_->components_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

void TComponent::SetComponentIndex(int i) {
  if (!owner_) return;
  int cur = ComponentIndex();
  auto& v = owner_->components_;
  i = std::clamp(i, 0, int(v.size()) - 1);
  if (cur < 0 || cur == i) return;
  v.erase(v.begin() + cur);
  v.insert(v.begin() + i, this);
}

void TComponent::setReference(bool enable) {
  if (!owner_ || name_.empty()) return;
  if (const TFieldInfo* f = owner_->ClassType()->FindField(name_)) f->Set(owner_, enable ? this : nullptr);
}

void TComponent::SetName(const String& name) {
  if (name_ == name) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format("'%s' is not a valid component name", {name}));
  if (owner_) owner_->ValidateRename(this, name_, name);
  else ValidateRename(nullptr, name_, name);
  setReference(false);
  ChangeName(name);
  setReference(true);
}

void TComponent::ChangeName(const String& name) {
  if (owner_ && owner_->index_) owner_->indexRemove(this);
  name_ = name;
  if (owner_ && owner_->index_) owner_->indexAdd(this);
}

namespace {
constexpr size_t kNameIndexFrom = 32;
}

void TComponent::indexAdd(TComponent* c) const {
  if (c->name_.empty()) return;
  if (!index_->byName.emplace(UpperCase(c->name_), c).second) index_->duplicates = true;
}

void TComponent::indexRemove(TComponent* c) const {
  if (c->name_.empty()) return;
  auto it = index_->byName.find(UpperCase(c->name_));
  if (it == index_->byName.end() || it->second != c) return;
  index_->byName.erase(it);
  if (!index_->duplicates) return;
  for (TComponent* o : components_)
    if (o != c && SameText(o->name_, c->name_)) {
      index_->byName.emplace(UpperCase(o->name_), o);
      break;
    }
}

void TComponent::ValidateRename(TComponent* c, const String& curName, const String& newName) {
  if (c && !SameText(curName, newName) && !newName.empty() && FindComponent(newName))
    throw EComponentError(Format("A component named %s already exists", {newName}));
}

void TComponent::InsertComponent(TComponent* c) {
  c->ValidateContainer(this);
  ValidateRename(c, String(), c->name_);
  Insert(c);
  c->setReference(true);
  if (state_.Contains(csDesigning)) c->SetDesigning(true);
  Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
  Notification(c, opRemove);
  c->setReference(false);
  Remove(c);
}

void TComponent::Insert(TComponent* c) {
  components_.push_back(c);
  c->owner_ = this;
  if (index_) indexAdd(c);
  c->unsortedAt_ = int(unsorted_.size());
  unsorted_.push_back(c);
  // An owner passes notices on to what it owns: one sorted as deaf to them must now hear.
  if (owner_ && !hearer_ && unsortedAt_ < 0) {
    owner_->hearers_.push_back(this);
    hearer_ = true;
  }
}

void TComponent::Remove(TComponent* c) {
  // Components are mostly removed from the end (freeing, giving a tree back).
  auto rit = std::find(components_.rbegin(), components_.rend(), c);
  if (rit != components_.rend()) {
    if (index_) indexRemove(c);
    components_.erase(std::next(rit).base());
  }
  if (c->unsortedAt_ >= 0 && size_t(c->unsortedAt_) < unsorted_.size() && unsorted_[size_t(c->unsortedAt_)] == c)
    unsorted_[size_t(c->unsortedAt_)] = nullptr;
  if (c->hearer_) {
    auto h = std::find(hearers_.rbegin(), hearers_.rend(), c);
    if (h != hearers_.rend()) hearers_.erase(std::next(h).base());
  }
  c->unsortedAt_ = -1;
  c->hearer_ = false;
  c->owner_ = nullptr;
}

void TComponent::sortNewcomers(const TComponent* stillBuilding) {
  size_t kept = 0;
  for (TComponent* c : unsorted_) {
    if (!c) continue;
    if (c == stillBuilding) {
      c->unsortedAt_ = int(kept);
      unsorted_[kept++] = c;
      continue;
    }
    c->unsortedAt_ = -1;
    if (c->ClassType()->HearsNotifications || !c->components_.empty()) {
      hearers_.push_back(c);
      c->hearer_ = true;
    }
  }
  unsorted_.resize(kept);
}

void TComponent::TransferComponent(TComponent* c, TComponent* newOwner) {
  if (!c || c->owner_ != this || !newOwner || newOwner == this) return;
  newOwner->ValidateRename(c, String(), c->name_);
  c->setReference(false);
  Remove(c);
  newOwner->Insert(c);
  c->setReference(true);
  if (newOwner->state_.Contains(csDesigning)) c->SetDesigning(true);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    c->setReference(false);
    Remove(c);
    c->Free();
  }
}

void TComponent::TransferComponents(TComponent* newOwner) {
  if (!newOwner || newOwner == this || components_.empty()) return;
  for (TComponent* c : components_) newOwner->ValidateRename(c, String(), c->name_);
  for (TComponent* c : components_) c->setReference(false);
  std::vector<TComponent*> moving;
  moving.swap(components_);
  index_.reset();
  hearers_.clear();
  unsorted_.clear();
  for (TComponent* c : moving) {
    c->unsortedAt_ = -1;
    c->hearer_ = false;
  }
  for (TComponent* c : moving) {
    newOwner->Insert(c);
    c->setReference(true);
    if (newOwner->state_.Contains(csDesigning)) c->SetDesigning(true);
  }
}

void TComponent::TransferComponents(const std::vector<TComponent*>& which, TComponent* newOwner) {
  if (!newOwner || newOwner == this) return;
  std::vector<TComponent*> moving;
  moving.reserve(which.size());
  for (TComponent* c : which)
    if (c && c->owner_ == this) moving.push_back(c);
  if (moving.empty()) return;
  for (TComponent* c : moving) newOwner->ValidateRename(c, String(), c->name_);
  std::unordered_set<const TComponent*> gone(moving.begin(), moving.end());
  for (TComponent* c : moving) {
    c->setReference(false);
    if (index_) indexRemove(c);
    if (c->unsortedAt_ >= 0 && size_t(c->unsortedAt_) < unsorted_.size() && unsorted_[size_t(c->unsortedAt_)] == c)
      unsorted_[size_t(c->unsortedAt_)] = nullptr;
  }
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [&](const TComponent* c) { return gone.count(c) > 0; }),
                    components_.end());
  hearers_.erase(std::remove_if(hearers_.begin(), hearers_.end(),
                                [&](const TComponent* c) { return c->hearer_ && gone.count(c) > 0; }),
                 hearers_.end());
  for (TComponent* c : moving) {
    c->unsortedAt_ = -1;
    c->hearer_ = false;
    c->owner_ = nullptr;
  }
  for (TComponent* c : moving) {
    newOwner->Insert(c);
    c->setReference(true);
    if (newOwner->state_.Contains(csDesigning)) c->SetDesigning(true);
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (!index_ && components_.size() >= kNameIndexFrom) {
    index_ = std::make_unique<NameIndex>();
    for (TComponent* c : components_) indexAdd(c);
  }
  if (index_) {
    auto it = index_->byName.find(UpperCase(name));
    return it == index_->byName.end() ? nullptr : it->second;
  }
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* c) {
  if (!c || c == this) return;
  state_.Include(csFreeNotification);
  if (std::find(c->freeNotifies_.begin(), c->freeNotifies_.end(), this) == c->freeNotifies_.end())
    c->freeNotifies_.push_back(this);
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) == freeNotifies_.end()) freeNotifies_.push_back(c);
}

TComponentLife* TComponent::AcquireLife() {
  // Past its free notifications nobody would clear a new block: hand out a cleared one.
  if (tornDown_ && !life_) return new TComponentLife(nullptr);
  if (!life_) life_ = new TComponentLife(this);
  life_->AddRef();
  return life_;
}

void TComponent::RemoveFreeNotification(TComponent* c) {
  if (!c) return;
  auto drop = [](std::vector<TComponent*>& v, TComponent* x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); };
  drop(freeNotifies_, c);
  drop(c->freeNotifies_, this);
}

void TComponent::Notification(TComponent* c, TOperation op) {
  if (op == opRemove && c) RemoveFreeNotification(c);
  // A stream read inserts every component of a tree into its root: the components already
  // read are not told each time (no component acts on insertions of its siblings).
  if (op == opInsert && state_.Contains(csLoading)) return;
  // Passed on to the owned components that hear (a copy: handlers may change the list); one
  // being inserted is still in its constructor and is sorted at the next notice.
  sortNewcomers(op == opInsert ? c : nullptr);
  std::vector<TComponent*> told = hearers_;
  for (size_t i = 0; i < told.size(); ++i) {
    TComponent* o = told[i];
    bool present = (i < hearers_.size() && hearers_[i] == o) ||
                   std::find(hearers_.begin(), hearers_.end(), o) != hearers_.end();
    if (present) o->Notification(c, op);
  }
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::ReadState(TReader* reader) { reader->ReadData(this); }
void TComponent::WriteState(TWriter* writer) { writer->WriteData(this); }

void TComponent::SetDesigning(bool v, bool setChildren) {
  if (v) state_.Include(csDesigning);
  else state_.Exclude(csDesigning);
  if (setChildren)
    for (TComponent* c : components_) c->SetDesigning(v, true);
}

void TComponent::SetState(TComponentStateFlag f, bool on) {
  if (on) state_.Include(f);
  else state_.Exclude(f);
}

void TComponent::SetLoadingState(bool on) {
  SetState(csLoading, on);
  SetState(csReading, on);
}

String TComponent::GetNamePath() { return name_; }

// ---------------------------------------------------------------- global roots

namespace {
std::vector<TComponent*>& rootsRef() {
  static std::vector<TComponent*> roots;
  return roots;
}
THookChain<void(TComponent*)>& rootAddedHooks() {
  static auto* chain = new THookChain<void(TComponent*)>;
  return *chain;
}
}  // namespace

void RegisterGlobalRoot(TComponent* root) {
  auto& v = rootsRef();
  if (std::find(v.begin(), v.end(), root) == v.end()) v.push_back(root);
  rootAddedHooks().CallAll(root);
}

void UnregisterGlobalRoot(TComponent* root) {
  auto& v = rootsRef();
  v.erase(std::remove(v.begin(), v.end(), root), v.end());
}

const std::vector<TComponent*>& GlobalRoots() { return rootsRef(); }

TComponent* FindGlobalComponent(std::string_view name) {
  for (TComponent* c : rootsRef())
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

THookRegistration AddGlobalRootAddedHook(TGlobalRootHook hook) { return AddHook(rootAddedHooks(), std::move(hook)); }

// ---------------------------------------------------------------- TDataModule

namespace {
THookChain<bool(TComponent*, TClass)>& layoutLoaders() {
  static auto* chain = new THookChain<bool(TComponent*, TClass)>;
  return *chain;
}
}  // namespace

THookRegistration AddLayoutLoader(TLayoutLoader loader) { return AddHook(layoutLoaders(), std::move(loader)); }

bool LoadRootLayout(TComponent* root, TClass cls) { return layoutLoaders().CallUntil(root, cls); }

QM_DEFINE_CLASS(TDataModule) {
  d.Event("OnCreate", &TDataModule::OnCreate);
  d.Event("OnDestroy", &TDataModule::OnDestroy);
}

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

TDataModule::~TDataModule() { UnregisterGlobalRoot(this); }

TDataModule* TDataModule::CreateNew(TComponent* owner) {
  auto* dm = new TDataModule(owner);
  dm->createNew_ = true;
  dm->AfterConstruction();
  return dm;
}

void TDataModule::AfterConstruction() {
  if (!createNew_) {
    for (TClass c = ClassType(); c && c != TDataModule::StaticClass(); c = c->Parent)
      if (LoadRootLayout(this, c)) break;
  }
  RegisterGlobalRoot(this);
  if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction() {
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    HandleTeardownException();
  }
  UnregisterGlobalRoot(this);
  TComponent::BeforeDestruction();
}

void TDataModule::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) proc(c);
  }
}
