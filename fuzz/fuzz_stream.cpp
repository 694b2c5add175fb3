// Component stream reader: text and binary forms, resource records, conversions both ways.

#include <cstddef>
#include <cstdint>

#include "platform/core/classes.h"
#include "platform/core/streaming.h"

namespace {

enum TFuzzKind { fkA, fkB, fkC };
const TEnumInfo& FuzzKindEnum() {
  static const TEnumInfo e{"TFuzzKind", {"fkA", "fkB", "fkC"}};
  return e;
}

class TFuzzItem : public TCollectionItem {
  QM_CLASS(TFuzzItem, TCollectionItem)
public:
  explicit TFuzzItem(TCollection* c) : TCollectionItem(c) {}
  String Text;
  int Number = 0;
};

// One published property of every kind; owns and writes its children.
class TFuzzPart : public TComponent {
  QM_CLASS(TFuzzPart, TComponent)
public:
  explicit TFuzzPart(TComponent* owner)
      : TComponent(owner), Lines(new TStringList()), Items(new TOwnedCollection(this, TFuzzItem::StaticClass())) {}
  ~TFuzzPart() override {
    delete Lines;
    delete Items;
  }
  int Count = 0;
  int64_t Big = 0;
  int Letter = 0;
  TFuzzKind Kind = fkA;
  bool Flag = false;
  TSet<TFuzzKind> Kinds;
  double Ratio = 0, Small = 0, Money = 0;
  String Caption;
  TStringList* Lines;
  TOwnedCollection* Items;
  TComponent* Link = nullptr;
  TEvent<TObject*> OnClick;
  String Data;
  void Clicked(TObject*) {}
  TStringList* GetLines() const { return Lines; }
  void SetLines(TStringList* l) { Lines->Assign(l); }
  TOwnedCollection* GetItems() const { return Items; }
  void SetItems(TOwnedCollection* c) { Items->Assign(c); }
  TComponent* GetLink() const { return Link; }
  void SetLink(TComponent* c) {
    Link = c;
    if (c) c->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == Link) Link = nullptr;
  }
  void DefineProperties(TFiler* filer) override {
    filer->DefineBinaryProperty(
        "Data", [this](TStream& s) { Data = s.ReadAll(); }, [this](TStream& s) { s.WriteString(Data); },
        !Data.empty());
  }
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
  TComponent* GetChildOwner() override { return this; }
};

}  // namespace

QM_DEFINE_CLASS(TFuzzItem) {
  d.Str("Text", &TFuzzItem::Text);
  d.Int("Number", &TFuzzItem::Number, 0);
}

QM_DEFINE_CLASS(TFuzzPart) {
  d.Int("Count", &TFuzzPart::Count, 0);
  d.Int64("Big", &TFuzzPart::Big, &TFuzzPart::Big, 0);
  d.Char("Letter", &TFuzzPart::Letter, 0);
  d.Enum("Kind", &TFuzzPart::Kind, FuzzKindEnum(), fkA);
  d.Bool("Flag", &TFuzzPart::Flag, false);
  d.Set("Kinds", &TFuzzPart::Kinds, FuzzKindEnum());
  d.Float("Ratio", &TFuzzPart::Ratio);
  d.Float("Small", &TFuzzPart::Small, ftSingle);
  d.Float("Money", &TFuzzPart::Money, ftCurr);
  d.Str("Caption", &TFuzzPart::Caption);
  d.Obj<TStringList>("Lines", &TFuzzPart::GetLines, &TFuzzPart::SetLines);
  d.Obj<TOwnedCollection>("Items", &TFuzzPart::GetItems, &TFuzzPart::SetItems);
  d.Obj<TComponent>("Link", &TFuzzPart::GetLink, &TFuzzPart::SetLink);
  d.Event("OnClick", &TFuzzPart::OnClick);
  d.Method("Clicked", &TFuzzPart::Clicked);
}

static TClassRegistration reg{TFuzzPart::StaticClass(), TFuzzItem::StaticClass()};

static String toText(const String& binary) {
  TMemoryStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.Bytes();
}

static String toBinary(const String& text) {
  TMemoryStream in(text), out;
  ObjectTextToBinary(in, out);
  return out.Bytes();
}

static int testOne(const String& input);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int r = testOne(String(reinterpret_cast<const char*>(data), size));
  // Nothing may outlive the input: a growing log makes every run look like a leak to check.
  ClearSkippedPropertiesLog();
  return r;
}

static int testOne(const String& input) {
  // Reading into a root: either form, then writing the result back.
  try {
    TMemoryStream s(input);
    auto* root = new TFuzzPart(nullptr);
    try {
      ReadComponentAny(s, root);
      (void)ComponentToText(root);
    } catch (const Exception&) {
    }
    root->Free();
  } catch (const Exception&) {
  }
  RemoveFixupReferences(nullptr, String());

  // Binary straight into the reader and the text printer.
  try {
    TMemoryStream s(input);
    TComponent* c = ReadComponent(s, static_cast<TComponent*>(nullptr));
    c->Free();
  } catch (const Exception&) {
  }
  RemoveFixupReferences(nullptr, String());
  try {
    (void)toText(input);
  } catch (const Exception&) {
  }

  // Text that parses prints canonically: text -> binary -> text is a fixed point after one pass.
  String binary;
  try {
    binary = toBinary(input);
  } catch (const Exception&) {
    return 0;
  }
  String text = toText(binary);
  String again = toText(toBinary(text));
  if (again != text) __builtin_trap();
  return 0;
}
