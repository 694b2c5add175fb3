#pragma once
// Component streams: the binary form ("TPF0" and tagged values), the text form
// ("object Name: TClass" ... "end"), conversions between them, the resource record that wraps a
// binary tree, and the deferred resolution of component references ("fix-ups").
//
// The binary form is the pivot: TWriter writes it and TReader reads it; text is converted to and
// from it, so every text that went through a round trip is in one canonical layout.

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/classes.h"

// Value tags of the binary form.
enum TValueType : uint8_t {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
  vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
  vaUTF8String = 20, vaDouble = 21
};

// Flags of an object's optional prefix byte ($F0 | flags).
enum TFilerFlag { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

class TReader;
class TWriter;

// A read stopped whole (a limit passed, the user cancelled): no error handler of the reader
// skips it, as it does a property that cannot be read.
QM_EXCEPTION(EReadStopped, EReadError)
// A tree holding more objects than its read allows. Raised as soon as the one too many is met,
// before it is made.
QM_EXCEPTION(EComponentLimit, EReadStopped)
// A read holding more collection items than it allows, raised before the one too many is made.
QM_EXCEPTION(ECollectionLimit, EReadStopped)

using TReaderProc = std::function<void(TReader*)>;
using TWriterProc = std::function<void(TWriter*)>;
using TStreamProc = std::function<void(TStream&)>;

// ---------------------------------------------------------------- TFiler

class TFiler : public TObject {
public:
  explicit TFiler(TStream& stream) : stream_(stream) {}
  TStream& Stream() { return stream_; }
  TComponent* Root() const { return root_; }
  virtual void SetRoot(TComponent* root) { root_ = root; }
  TComponent* LookupRoot() const { return lookupRoot_; }
  // A custom property of the object being filed, read and written through callbacks. The reader
  // calls readData when the stream names it; the writer writes it when hasData is true.
  virtual void DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                              bool hasData) = 0;
  // The same for raw bytes: stored as a binary value, "{...}" in the text form.
  virtual void DefineBinaryProperty(const String& name, const TStreamProc& readData, const TStreamProc& writeData,
                                    bool hasData) = 0;

protected:
  TStream& stream_;
  TComponent* root_ = nullptr;
  TComponent* lookupRoot_ = nullptr;
};

// ---------------------------------------------------------------- TReader

using TReaderError = std::function<void(TReader* reader, const String& message, bool& handled)>;
using TSetNameEvent = std::function<void(TReader* reader, TComponent* component, String& name)>;
using TReferenceNameEvent = std::function<void(TReader* reader, String& name)>;

// Reads the binary form. Every format error is an EReadError that names the stream position
// and what was expected. A property that cannot be set (unknown, bad value, no such method)
// goes to OnError: handled, or without a handler, the property and its whole value are skipped
// and noted in SkippedProperties(); not handled, the error is raised.
class TReader : public TFiler {
public:
  explicit TReader(TStream& stream);
  ~TReader() override;

  TReaderError OnError;
  TSetNameEvent OnSetName;
  TReferenceNameEvent OnReferenceName;
  // More components than this below the root, at any depth, raise EComponentLimit before the
  // one too many is made (negative: any number).
  int64_t MaxComponents = -1;
  // The components read below the root so far.
  int64_t ComponentsRead() const { return componentsRead_; }
  // More collection items than this, all collections of the read together, raise
  // ECollectionLimit before the one too many is made (negative: any number).
  int64_t MaxCollectionItems = -1;
  int64_t CollectionItemsRead() const { return itemsRead_; }

  // The owner of the components read (default: the root) and the parent given to them.
  TComponent* Owner() const { return owner_; }
  void SetOwner(TComponent* o) { owner_ = o; }
  TComponent* Parent() const { return parent_; }
  void SetParent(TComponent* p) { parent_ = p; }

  // A whole tree: signature, root object and its children. With root == nullptr a new root of
  // the stored class is created. The root keeps its class; its name becomes the stored one, or
  // that name + "_n" when a live form or data module already bears it.
  TComponent* ReadRootComponent(TComponent* root);
  // One nested object into the current owner; component == nullptr creates it by class name.
  TComponent* ReadComponent(TComponent* component);
  void ReadSignature();
  void ReadPrefix(int& flags, int& childPos);
  // Properties and children of an instance (the body of an object).
  void ReadData(TComponent* instance);
  void ReadProperty(TPersistent* instance);
  void ReadCollection(TCollection* collection);

  TValueType ReadValue();
  TValueType NextValue();
  void SkipValue();
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  int ReadInteger();
  int64_t ReadInt64();
  double ReadFloat();  // any numeric value
  double ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  String ReadString();  // UTF-8 from every string kind
  String ReadIdent();   // identifiers, also False/True/nil/Null
  bool ReadBoolean();
  unsigned ReadChar();
  String ReadStr();  // a short string (names)
  String ReadBinary();

  void DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  void DefineBinaryProperty(const String& name, const TStreamProc& readData, const TStreamProc& writeData,
                            bool hasData) override;

  // Every property skipped so far, as "Owner.Component.Property: message".
  const std::vector<String>& SkippedProperties() const { return skipped_; }
  // Raises EReadError "<message> at position n".
  [[noreturn]] void FormatError(const String& what);
  // Reports a property error; true when the property is to be skipped.
  bool Error(const String& message);

  // For the reader's own use while resolving references.
  void AddFixup(TPersistent* instance, TComponent* holder, const TPropInfo* prop, const String& name);

private:
  void readBytes(void* buf, int64_t n);
  uint8_t readByte();
  // One byte back (a value tag looked at, not taken).
  void back();
  void checkLength(int64_t n);
  void readPropValue(TPersistent* instance, const TPropInfo* p);
  int64_t readSet(const TPropInfo* p);
  void readDataInner(TComponent* instance);
  void fixupReferences();
  void enter();
  void leave() { --depth_; }
  String describe(TPersistent* instance, const String& prop);

  TMemoryStream* mem_ = nullptr;  // the stream, when it is in memory: bytes taken directly
  TComponent* owner_ = nullptr;
  TComponent* parent_ = nullptr;
  String propName_;  // the defined property being looked for; cleared when read
  bool propFound_ = false;
  TComponent* holder_ = nullptr;  // component that holds the property being read
  std::vector<TComponent*> loaded_;
  struct Fixup {
    TPersistent* instance;
    TComponent* holder;
    const TPropInfo* prop;
    String name;
  };
  std::vector<Fixup> fixups_;
  std::vector<String> skipped_;
  int64_t size_ = 0;
  int depth_ = 0;
  bool raising_ = false;
  int64_t componentsRead_ = 0;
  int64_t itemsRead_ = 0;
  int64_t nextStep_ = 0;  // the stream position of the next watch step
};

// ---------------------------------------------------------------- TWriter

struct TConstructedValues;

// Writes the binary form: stored, non-default published properties in declaration order, then
// defined properties, then the children the component lists through GetChildren. A value at its
// default (zero, empty) is written too where a newly made instance of a class that asks for it
// holds another, which a reader would keep (TClassInfo::ChecksConstructed).
class TWriter : public TFiler {
public:
  explicit TWriter(TStream& stream) : TFiler(stream) {}
  void SetRoot(TComponent* root) override;

  void WriteRootComponent(TComponent* root);
  void WriteComponent(TComponent* c);
  // Prefix, class, name, properties and children of c (TComponent::WriteState calls this).
  void WriteData(TComponent* c);
  void WriteProperties(TPersistent* instance);
  void WriteCollection(TCollection* c);
  void WriteSignature();

  void WriteValue(TValueType v);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteInteger(int64_t v);
  void WriteFloat(double v);  // extended
  void WriteSingle(double v);
  void WriteDouble(double v);
  void WriteCurrency(Currency v);
  void WriteDate(TDateTime v);
  void WriteString(const String& s);
  void WriteIdent(const String& ident);
  void WriteBoolean(bool v) { WriteValue(v ? vaTrue : vaFalse); }
  void WriteChar(unsigned c) { WriteString(Chr(c)); }
  void WriteStr(const String& s);  // short string (names), at most 255 bytes
  void WriteBinary(std::string_view bytes);

  void DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  void DefineBinaryProperty(const String& name, const TStreamProc& readData, const TStreamProc& writeData,
                            bool hasData) override;

  // The name a reference to c is written under: same root by name, the root by its name,
  // any other as Owner.Name; "" when it cannot be named.
  String ReferenceName(TComponent* c) const;

private:
  void writeBytes(const void* p, int64_t n) { stream_.WriteBuffer(p, n); }
  void writeProperty(TPersistent* instance, const TPropInfo* p);
  void writePropName(const String& name);
  bool constructedDiffers(const TPropInfo* p) const;
  String propPath_;
  // What a newly made instance of the component being written holds where it differs from what
  // the writer leaves out, at the level of the object whose properties are written.
  const TConstructedValues* constructed_ = nullptr;
};

// Sets each property of Instance that the writer would store now (Root being the tree's root)
// to the value it leaves out: its default, zero, empty, no reference, an empty list or
// collection; owned persistent objects alike, the name and events kept. Reading a tree written
// from an earlier state then restores that state whole, also what it held at its defaults.
void ResetStoredProperties(TComponent* Root, TPersistent* Instance);

// ---------------------------------------------------------------- conversions and helpers

// Each converts exactly one tree and leaves input positioned just after it; text input is
// consumed through the blanks and line ends that follow the closing "end".
// EParserError names the line for text; EReadError names the position for binary. With
// maxObjects not negative, a tree of more objects below its root raises EComponentLimit as soon
// as the one too many is met.
void ObjectTextToBinary(TStream& input, TStream& output, int64_t maxObjects = -1);
void ObjectBinaryToText(TStream& input, TStream& output, int64_t maxObjects = -1);
void ObjectResourceToText(TStream& input, TStream& output, int64_t maxObjects = -1);
void ObjectTextToResource(TStream& input, TStream& output, int64_t maxObjects = -1);

// The objects below the root of the binary tree ("TPF0") at the stream's position, counted
// without making anything; the position is kept. More than maxObjects (when not negative) raise
// EComponentLimit at once; a malformed tree raises EReadError as a read would.
int64_t CountBinaryObjects(TStream& input, int64_t maxObjects = -1);

// The objects of component text as the reader takes them, tree after tree from its start: all
// of them and the trees' roots. Counting ends where a tree does not parse, as a read would, and
// once all passes max (when not negative), so a count past a limit costs no more than the limit.
struct TTextObjectCount {
  int64_t all = 0, roots = 0;
};
TTextObjectCount CountTextObjects(std::string_view text, int64_t max = -1);

// While one lives on a thread, the conversions and reads of component streams there call its
// step now and then (about every 64 KB they take in, and every few hundred components made), so
// that a long load can show a window and be stopped. A step that raises stops the read; an
// EReadStopped passes every error handler of the reader.
class TStreamWatch {
public:
  explicit TStreamWatch(std::function<void()> step);
  ~TStreamWatch();
  TStreamWatch(const TStreamWatch&) = delete;
  TStreamWatch& operator=(const TStreamWatch&) = delete;
  // Calls the step of the innermost watch of this thread, if any (for long work near a read).
  static void Step();

private:
  std::function<void()> step_;
  TStreamWatch* outer_;
};

// The resource record around a binary tree: $FF, type 10, upper-case name, flags $1030, size.
void WriteResHeader(TStream& s, const String& name, uint32_t dataSize);
// Reads the header; returns the data size. EReadError "Invalid stream format" unless $FF $0A.
uint32_t ReadResHeader(TStream& s);

// A binary tree ("TPF0") or a resource record, written at the stream's position.
void WriteComponent(TStream& s, TComponent* c);
void WriteComponentRes(TStream& s, const String& resName, TComponent* c);
// Reads one binary tree into root (nullptr: a new root of the stored class).
TComponent* ReadComponent(TStream& s, TComponent* root);
TComponent* ReadComponentRes(TStream& s, TComponent* root);
// Text form helpers.
String ComponentToText(TComponent* c);
TComponent* TextToComponent(std::string_view text, TComponent* root);
// Reads one tree of either form (told apart by the first byte: $FF = resource record).
TComponent* ReadComponentAny(TStream& s, TComponent* root, const std::function<void(TReader&)>& setup = {});

// The properties skipped by the latest tree read (layout typo tests fail on a non-empty list).
const std::vector<String>& LastReadSkippedProperties();
// Every property skipped by any read since the last clear (a window that reads several layouts).
const std::vector<String>& SkippedPropertiesLog();
void ClearSkippedPropertiesLog();

// ---------------------------------------------------------------- global loading and fix-ups

// While global loading is on, components read are told Loaded only at NotifyGlobalLoading.
void BeginGlobalLoading();
void NotifyGlobalLoading();
void EndGlobalLoading();
// Holds one level of global loading for a scope. Finish tells the components read Loaded and
// ends the level even when a Loaded raises; a scope left without Finish (an error on its way)
// ends the level too, and a Loaded that raises then is dropped so the first error reaches the caller.
class TGlobalLoadingScope {
public:
  TGlobalLoadingScope() : uncaught_(std::uncaught_exceptions()) { BeginGlobalLoading(); }
  ~TGlobalLoadingScope() noexcept(false);
  TGlobalLoadingScope(const TGlobalLoadingScope&) = delete;
  TGlobalLoadingScope& operator=(const TGlobalLoadingScope&) = delete;
  void Finish();

private:
  int uncaught_;
  bool active_ = true;
};

// References that could not be resolved yet stay pending (a root created later resolves them).
// root == nullptr means the pending references of every root.
// Lists the root names that pending references of root point to.
void GetFixupReferenceNames(TComponent* root, TStrings* names);
// Makes pending references of root to oldRootName point to newRootName.
void RedirectFixupReferences(TComponent* root, const String& oldRootName, const String& newRootName);
// Tries every pending reference again.
void GlobalFixupReferences();
// Drops pending references of root (to rootName only, when given).
void RemoveFixupReferences(TComponent* root, const String& rootName);
int PendingFixupCount();
// Takes the pending reference of Instance's property Prop off the list and gives the name it
// waits for ("Name" or "Root.Name"); empty when none is pending.
String TakePendingReference(TPersistent* Instance, const String& Prop);
