#pragma once
// Lists, streams, persistent objects, collections and components.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/hooks.h"
#include "platform/core/object.h"
#include "platform/core/sysutils.h"

class TFiler;
class TReader;
class TWriter;
class TStream;
struct TComponentLife;

// ---------------------------------------------------------------- TList

// A list of untyped pointers; a bad index raises EListError "List index out of bounds (%d)".
class TList {
public:
  virtual ~TList() = default;
  int Count() const { return int(items_.size()); }
  void* Get(int i) const;
  void Put(int i, void* p);
  void* operator[](int i) const { return Get(i); }
  int Add(void* p);
  void Insert(int i, void* p);
  void Delete(int i);
  int Remove(void* p);
  int IndexOf(void* p) const;
  void Exchange(int a, int b);
  void Move(int from, int to);
  void Clear() { items_.clear(); }
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }
  void Sort(const std::function<int(void*, void*)>& compare);
  std::vector<void*>& Items() { return items_; }

private:
  std::vector<void*> items_;
};

// A typed list of objects that frees them when OwnsObjects is set.
template <class T>
class TObjectList {
public:
  explicit TObjectList(bool owns = true) : OwnsObjects(owns) {}
  ~TObjectList() { Clear(); }
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  int Count() const { return int(items_.size()); }
  T* operator[](int i) const { return At(i); }
  T* At(int i) const {
    if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
    return items_[size_t(i)];
  }
  int Add(T* o) { items_.push_back(o); return Count() - 1; }
  void Insert(int i, T* o) { items_.insert(items_.begin() + i, o); }
  int IndexOf(const T* o) const {
    for (int i = 0; i < Count(); ++i) if (items_[size_t(i)] == o) return i;
    return -1;
  }
  T* Extract(T* o) {
    int i = IndexOf(o);
    if (i >= 0) items_.erase(items_.begin() + i);
    return o;
  }
  void Delete(int i) {
    T* o = At(i);
    items_.erase(items_.begin() + i);
    if (OwnsObjects && o) o->Free();
  }
  int Remove(T* o) {
    int i = IndexOf(o);
    if (i >= 0) Delete(i);
    return i;
  }
  void Clear() {
    std::vector<T*> old;
    old.swap(items_);
    if (OwnsObjects) for (T* o : old) if (o) o->Free();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool OwnsObjects;

private:
  std::vector<T*> items_;
};

// ---------------------------------------------------------------- streams

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
  virtual ~TStream() = default;
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual void SetSize(int64_t size);
  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t p) { Seek(p, soBeginning); }
  int64_t Size();
  // Raise EReadError "Stream read error" / EWriteError "Stream write error" on a short transfer.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  void WriteString(std::string_view s) { WriteBuffer(s.data(), int64_t(s.size())); }
  // Copies count bytes from src (0 = all of src from its start); returns the bytes copied.
  int64_t CopyFrom(TStream& src, int64_t count);
  // Reads everything from the current position to the end.
  String ReadAll();
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : data_(bytes) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  void Clear() { data_.clear(); pos_ = 0; }
  // Room for that many bytes, so a stream of about known size is written without regrowing.
  void Reserve(int64_t bytes) { data_.reserve(bytes > 0 ? size_t(bytes) : 0); }
  const char* Memory() const { return data_.data(); }
  char* Memory() { return data_.data(); }
  const String& Bytes() const { return data_; }
  String& Bytes() { return data_; }
  // A byte at a time without a call through the stream, for readers of stored trees: the byte
  // at the position, stepping past it (-1 at the end); and one step back.
  int TakeByte() { return pos_ >= 0 && pos_ < int64_t(data_.size()) ? uint8_t(data_[size_t(pos_++)]) : -1; }
  void StepBack() {
    if (pos_ > 0) --pos_;
  }
  void LoadFromStream(TStream& s);
  void SaveToStream(TStream& s);
  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path);

private:
  String data_;
  int64_t pos_ = 0;
};

// A memory stream whose DataString is its content (the class library's TStringStream).
class TStringStream : public TMemoryStream {
public:
  explicit TStringStream(std::string_view s = {}) : TMemoryStream(s) {}
  const String& DataString() const { return Bytes(); }
};

enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFFFF,
};

// fmCreate truncates or creates; share modes are accepted, not enforced.
// Raises EFCreateError "Cannot create file %s" / EFOpenError "Cannot open file %s".
class TFileStream : public TStream {
public:
  TFileStream(std::string_view path, uint16_t mode);
  ~TFileStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const String& FileName() const { return name_; }

private:
  String name_;
  int fd_ = -1;
};

// Resources compiled into the program (the generated resource library registers them).
void RegisterEmbeddedResource(std::string_view name, std::string_view bytes);
// The bytes of a named resource: a file under the resource folder, else the compiled-in copy
// (EResNotFound when neither exists). Names match ignoring case.
String LoadResourceBytes(std::string_view name);
bool ResourceExists(std::string_view name);
// Resources live in the source tree's resources/ folder, or beside the program when installed.
String ResourceDir();
void SetResourceDir(std::string_view dir);

// ---------------------------------------------------------------- TPersistent

class TPersistent : public TObject {
  QM_CLASS(TPersistent, TObject)
public:
  // Copies from src; a source the class cannot take raises EConvertError
  // "Cannot assign a %s to a %s".
  virtual void Assign(TPersistent* src);
  // Stream properties that are not published (custom data such as "Strings" or "Values").
  virtual void DefineProperties(TFiler* filer) {}
  virtual TPersistent* GetOwner() { return nullptr; }
  // The dotted path used in messages ("Form1.Button1.Font").
  virtual String GetNamePath();

protected:
  virtual void AssignTo(TPersistent* dest);
};

// ---------------------------------------------------------------- TStrings

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  QM_CLASS(TStrings, TPersistent)
public:
  virtual int Count() const = 0;
  virtual String Get(int i) const = 0;
  virtual void Put(int i, const String& s);
  virtual TObject* GetObject(int i) const { return nullptr; }
  virtual void PutObject(int i, TObject* o) {}
  virtual void Insert(int i, const String& s) = 0;
  virtual void InsertObject(int i, const String& s, TObject* o);
  virtual void Delete(int i) = 0;
  virtual void Clear() = 0;
  virtual int Add(const String& s);
  // As Add, taking the text's storage where the list keeps it as it is (a line of megabytes read
  // from a stream is not copied).
  virtual int AddTaken(String&& s) { return Add(s); }
  virtual int AddObject(const String& s, TObject* o);
  void AddStrings(const TStrings& other);
  void Append(const String& s) { Add(s); }
  virtual int IndexOf(std::string_view s) const;  // ignores case
  int IndexOfObject(const TObject* o) const;
  virtual void Exchange(int a, int b);
  virtual void Move(int from, int to);
  String operator[](int i) const { return Get(i); }
  String Strings(int i) const { return Get(i); }
  TObject* Objects(int i) const { return GetObject(i); }

  // name=value pairs: the first "=" splits; names ignore case; the first match wins.
  String Names(int i) const;
  String ValueFromIndex(int i) const;
  int IndexOfName(std::string_view name) const;
  String Values(std::string_view name) const;
  void SetValue(std::string_view name, const String& value);  // "" deletes the pair

  // CR LF after every line; reading splits on CR, LF or CR LF.
  String Text() const;
  void SetText(std::string_view text);
  String CommaText() const;
  void SetCommaText(std::string_view text);
  String DelimitedText(char delimiter, char quote) const;
  void SetDelimitedText(std::string_view text, char delimiter, char quote);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path) const;
  // Lists of another kind (formatted text) read and write their own format.
  virtual void LoadFromStream(TStream& s);
  virtual void SaveToStream(TStream& s) const;

  void Assign(TPersistent* src) override;
  void DefineProperties(TFiler* filer) override;
  std::vector<String> ToVector() const;

protected:
  virtual void SetUpdateState(bool updating) {}

private:
  int updateCount_ = 0;
};

class TStringList : public TStrings {
  QM_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  ~TStringList() override;
  int Count() const override { return int(items_.size()); }
  String Get(int i) const override;
  // Entry i itself, not a copy: it stays as it is while ChangeCount does.
  const String& Ref(int i) const;
  // Counts the changes of the list, so that a reader can tell that its entries are as they were.
  uint64_t ChangeCount() const { return changes_; }
  void Put(int i, const String& s) override;
  TObject* GetObject(int i) const override;
  void PutObject(int i, TObject* o) override;
  void Insert(int i, const String& s) override;
  void InsertObject(int i, const String& s, TObject* o) override;
  int Add(const String& s) override;
  int AddTaken(String&& s) override;
  int AddObject(const String& s, TObject* o) override;
  void Delete(int i) override;
  void Clear() override;
  void Exchange(int a, int b) override;
  int IndexOf(std::string_view s) const override;
  // Binary search in a sorted list; returns whether found and the insertion index.
  bool Find(std::string_view s, int& index) const;
  void Sort();
  void CustomSort(const std::function<int(TStringList*, int, int)>& compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool v);
  TDuplicates Duplicates = dupIgnore;
  bool OwnsObjects = false;
  TEvent<TObject*> OnChange;
  TEvent<TObject*> OnChanging;

protected:
  void SetUpdateState(bool updating) override;
  void Changed();
  void Changing();
  int CompareStrings(std::string_view a, std::string_view b) const;

private:
  struct Item {
    String s;
    TObject* o = nullptr;
  };
  std::vector<Item> items_;
  uint64_t changes_ = 0;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  void checkIndex(int i) const;
};

// ---------------------------------------------------------------- collections

class TCollection;

class TCollectionItem : public TPersistent {
  QM_CLASS(TCollectionItem, TPersistent)
public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollection* Collection() const { return collection_; }
  void SetCollection(TCollection* c);
  int Index() const;
  void SetIndex(int i);
  virtual String GetDisplayName() const { return ClassName(); }
  TPersistent* GetOwner() override;
  String GetNamePath() override;

protected:
  void Changed(bool allItems);

private:
  TCollection* collection_ = nullptr;
  int id_ = 0;
  friend class TCollection;
};

class TCollection : public TPersistent {
  QM_CLASS(TCollection, TPersistent)
public:
  explicit TCollection(TClass itemClass);
  ~TCollection() override;
  TClass ItemClass() const { return itemClass_; }
  int Count() const { return int(items_.size()); }
  TCollectionItem* Items(int i) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int i);
  void Delete(int i);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  void Assign(TPersistent* src) override;
  TPersistent* GetOwner() override { return nullptr; }
  String GetNamePath() override;
  TCollectionItem* FindItemID(int id) const;
  // Called after any change; item is nullptr when every item changed.
  virtual void Update(TCollectionItem* item) {}

protected:
  virtual void Notify(TCollectionItem* item, bool added) {}
  void Changed();

private:
  friend class TCollectionItem;
  void insertItem(TCollectionItem* item);
  void removeItem(TCollectionItem* item);
  TClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int updateCount_ = 0;
  int nextId_ = 0;
};

// A collection that names its owner (for GetOwner and name paths).
class TOwnedCollection : public TCollection {
  QM_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* owner, TClass itemClass) : TCollection(itemClass), owner_(owner) {}
  TPersistent* GetOwner() override { return owner_; }

private:
  TPersistent* owner_;
};

// ---------------------------------------------------------------- TComponent

enum TOperation { opInsert, opRemove };
enum TComponentStateFlag {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating,
  csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag>;

using TGetChildProc = std::function<void(class TComponent*)>;

// Components live on the heap and go through delete (an owner, Free, FreeAndNil or a
// std::unique_ptr), which runs the most derived BeforeDestruction first. One constructed on the
// stack, as a member or by std::make_shared could not be torn down that way, so the constructor
// refuses it (EInvalidOperation).
class TComponent : public TPersistent {
  QM_CLASS(TComponent, TPersistent)
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  void BeforeDestruction() override;
  static void* operator new(size_t size);
  // TObject's delete; the plain one only for a constructor that throws.
  static void operator delete(TComponent* p, std::destroying_delete_t d);
  static void operator delete(void* p) noexcept;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const;
  int ComponentIndex() const;
  void SetComponentIndex(int i);
  const String& Name() const { return name_; }
  // Raises EComponentError for an invalid identifier or a name already used in the owner.
  virtual void SetName(const String& name);
  int Tag = 0;
  TComponentState ComponentState() const { return state_; }
  bool Loading() const { return state_.Contains(csLoading); }
  bool Designing() const { return state_.Contains(csDesigning); }
  bool Destroying() const { return state_.Contains(csDestroying); }

  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // Hands an owned component to another owner without removal or insertion notifications (for
  // streams that gather a tree under its root and give it back; nothing is freed).
  void TransferComponent(TComponent* c, TComponent* newOwner);
  // Every owned component handed over so, in order, in one pass (a whole tree gives back in
  // linear time). Names already taken by newOwner's components raise before anything moves.
  void TransferComponents(TComponent* newOwner);
  // These owned components handed over so, in the order given, in one pass over this owner's
  // lists (a tree gathered from a large window under its root costs no more than its size).
  void TransferComponents(const std::vector<TComponent*>& which, TComponent* newOwner);
  void DestroyComponents();
  TComponent* FindComponent(std::string_view name) const;  // ignores case
  template <class T> T* Find(std::string_view name) const { return DynamicAs<T>(FindComponent(name)); }

  // Asks c to tell this component (through Notification) when it is removed.
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);
  virtual void Notification(TComponent* c, TOperation op);
  // The block the weak references to this component share (platform/core/weakref.h); made on
  // first use, cleared when the free notifications go out. The caller takes one reference.
  TComponentLife* AcquireLife();

  // Streaming hooks.
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* parent) {}
  virtual void Loaded();
  virtual void ReadState(TReader* reader);
  virtual void WriteState(TWriter* writer);
  virtual void SetChildOrder(TComponent* child, int order) {}
  virtual void ValidateRename(TComponent* c, const String& curName, const String& newName);
  virtual void ValidateContainer(TComponent* c) {}
  virtual void ValidateInsert(TComponent* c) {}
  // Visual containment, given by the forms layer's controls (the owner frees; the parent shows):
  // whether this is a windowed control that holds child controls, and those in child order.
  virtual bool IsWindowedControl() const { return false; }
  virtual void GetChildControls(std::vector<TComponent*>& controls) const {}

  void SetDesigning(bool v, bool setChildren = true);
  void SetState(TComponentStateFlag f, bool on);
  void Updating() { SetState(csUpdating, true); }
  void Updated() { SetState(csUpdating, false); }
  String GetNamePath() override;
  TPersistent* GetOwner() override { return owner_; }

  // For the reader and TApplication: the instance is being loaded (set and cleared together).
  void SetLoadingState(bool on);

protected:
  void ChangeName(const String& name);
  virtual void Insert(TComponent* c);
  virtual void Remove(TComponent* c);

private:
  void setReference(bool enable);
  // Upper-cased names of the owned components, built once an owner holds many, so that
  // names are found and checked in constant time while large trees are read.
  void indexAdd(TComponent* c) const;
  void indexRemove(TComponent* c) const;
  struct NameIndex;
  mutable std::unique_ptr<NameIndex> index_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  // Owned components that Notification passes notices on to: those whose class hears them or
  // that own components. Newcomers wait in unsorted_ (null where one left before being sorted)
  // until the next notice, by when their constructors have run and their class is known.
  void sortNewcomers(const TComponent* stillBuilding);
  std::vector<TComponent*> hearers_;
  std::vector<TComponent*> unsorted_;
  int unsortedAt_ = -1;   // this component's place in its owner's unsorted_
  bool hearer_ = false;   // in its owner's hearers_
  std::vector<TComponent*> freeNotifies_;
  TComponentLife* life_ = nullptr;
  String name_;
  TComponentState state_;
  bool tornDown_ = false;
};

// ---------------------------------------------------------------- global roots

// Live forms and data modules in creation order (Screen.Forms / Screen.DataModules and the
// lookup of "Root.Name" references when streams are read).
void RegisterGlobalRoot(TComponent* root);
void UnregisterGlobalRoot(TComponent* root);
const std::vector<TComponent*>& GlobalRoots();
TComponent* FindGlobalComponent(std::string_view name);  // ignores case
// Every hook below is a chain: each installer adds its own handler (oldest called first) and
// the registration removes just that one when it goes (Release keeps it for good).
// Observers hear every root that is registered (pending stream references are resolved then).
using TGlobalRootHook = std::function<void(TComponent* root)>;
THookRegistration AddGlobalRootAddedHook(TGlobalRootHook hook);

// Told when a component that takes part in a stream read (loading, pending references) goes,
// so the streaming module forgets it.
using TComponentHook = std::function<void(TComponent* c)>;
THookRegistration AddComponentFixupHook(TComponentHook hook);
// The same for collection items (a pending reference may sit in one).
THookRegistration AddCollectionItemFreeHook(std::function<void(TPersistent* item)> hook);

// An exception from a handler that runs while an object is torn down (OnDestroy) goes to the
// newest handler here (the forms layer shows it); the teardown goes on either way.
THookRegistration AddTeardownExceptionHook(std::function<void(std::exception_ptr)> hook);
void HandleTeardownException(std::exception_ptr e = std::current_exception());

// ---------------------------------------------------------------- TDataModule

class TDataModule : public TComponent {
  QM_CLASS(TDataModule, TComponent)
public:
  explicit TDataModule(TComponent* owner);
  ~TDataModule() override;
  void BeforeDestruction() override;
  // Loads the module's layout (if a resource "<ClassName>.dfm" exists) and fires OnCreate.
  void AfterConstruction() override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TEvent<TObject*> OnCreate;
  TEvent<TObject*> OnDestroy;
  int DesignOffsetLeft = 0, DesignOffsetTop = 0, DesignSizeWidth = 0, DesignSizeHeight = 0;
  // Creates without reading a layout (CreateNew).
  static TDataModule* CreateNew(TComponent* owner);

protected:
  bool createNew_ = false;
};

// Loads the layout of a root class into root, if one exists. The streaming module installs the
// resource loader so that TDataModule and TForm read layouts without depending on it; loaders
// are asked newest first until one has a layout for the class.
using TLayoutLoader = std::function<bool(TComponent* root, TClass cls)>;
THookRegistration AddLayoutLoader(TLayoutLoader loader);
bool LoadRootLayout(TComponent* root, TClass cls);
