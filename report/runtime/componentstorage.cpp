#include "report/runtime/componentstorage.h"

#include "platform/core/scopeguard.h"
#include "report/runtime/properties.h"

const TEnumInfo& DataFormatEnum() {
  static const TEnumInfo e{"TDataFormat", {"dfText", "dfBinary", "dfEncrypted", "dfCustom"}};
  return e;
}

QM_DEFINE_CLASS(TComponentSaver) {
  d.Enum("DataFormat", &TComponentSaver::DataFormat, DataFormatEnum(), dfText);
  d.Event("BeforeComponentWrite", &TComponentSaver::BeforeComponentWrite);
}

QM_DEFINE_CLASS(TComponentLoader) {
  d.Event("AfterComponentRead", &TComponentLoader::AfterComponentRead);
  d.Event("OnError", &TComponentLoader::OnError);
  d.Event("OnSetName", &TComponentLoader::OnSetName);
  d.Event("BeforeComponentRead", &TComponentLoader::BeforeComponentRead);
  d.Event("OnReferenceName", &TComponentLoader::OnReferenceName);
}

static TClassRegistration reg{TComponentSaver::StaticClass(), TComponentLoader::StaticClass()};

const char* const ObjectReferenceNames[5] = {"HeaderBand", "FooterBand", "ParentBand", "Master", "Linkband"};

namespace {

std::vector<TComponent*> childControls(TComponent* c) {
  std::vector<TComponent*> v;
  if (c) c->GetChildControls(v);
  return v;
}

// Restores the saved references however the block in between ends.
struct ReferenceGuard {
  TStringList* names = nullptr;
  TList* objects = nullptr;
  explicit ReferenceGuard(TComponent* parent) { SaveObjectReferences(parent, names, objects); }
  ~ReferenceGuard() { RestoreObjectReferences(names, objects); }
};

// The child controls of parent, deeply, that oldOwner owns, parents before their children.
void gather(TComponent* parent, TComponent* oldOwner, std::vector<TComponent*>& out) {
  for (TComponent* c : childControls(parent)) {
    if (c->Owner() != oldOwner || IsSelectionFrame(c)) continue;
    out.push_back(c);
    gather(c, oldOwner, out);
  }
}

}  // namespace

bool IsSelectionFrame(const TComponent* c) {
  for (TClass k = c ? c->ClassType() : nullptr; k; k = k->Parent)
    if (k->ClassName == "TRuntimeComponentMover") return true;
  return false;
}

void SaveObjectReferences(TComponent* Parent, TStringList*& Names, TList*& Objects) {
  Names = new TStringList();
  Objects = new TList();
  for (TComponent* c : childControls(Parent)) {
    for (const char* name : ObjectReferenceNames) {
      if (TObject* o = GetObjectProperty(c, name)) {
        Names->AddObject(name, c);
        Objects->Add(o);
      }
    }
    if (c->IsWindowedControl()) {
      for (TComponent* child : childControls(c)) {
        if (TObject* o = GetObjectProperty(child, "Master")) {
          Names->AddObject("Master", child);
          Objects->Add(o);
        }
      }
    }
  }
}

void RestoreObjectReferences(TStringList*& Names, TList*& Objects) {
  if (Names && Objects)
    for (int i = 0; i < Names->Count() && i < Objects->Count(); ++i)
      SetObjectProperty(Names->Objects(i), Names->Get(i), static_cast<TObject*>(Objects->Get(i)));
  delete Names;
  delete Objects;
  Names = nullptr;
  Objects = nullptr;
}

void AdoptChildControls(TComponent* Parent, TComponent* OldOwner) {
  if (!Parent || !OldOwner) return;
  ReferenceGuard refs(Parent);
  std::vector<TComponent*> adopted;
  gather(Parent, OldOwner, adopted);
  // In one pass: a window holding thousands of elements gives them up in linear time.
  OldOwner->TransferComponents(adopted, Parent);
}

void ReleaseOwnedComponents(TComponent* Parent, TComponent* NewOwner) {
  if (!Parent || !NewOwner) return;
  ReferenceGuard refs(Parent);
  for (int i = 0; i < Parent->ComponentCount(); ++i) {
    TComponent* c = Parent->Components(i);
    if (!c->Name().empty() && NewOwner->FindComponent(c->Name())) c->SetName(String());
  }
  Parent->TransferComponents(NewOwner);
}

void TComponentSaver::SaveComponent(TComponent* Component, TStream* Stream) {
  if (!Component || !Stream) return;
  TComponent* oldOwner = Component->Owner();
  bool windowed = Component->IsWindowedControl() && oldOwner;
  if (windowed) AdoptChildControls(Component, oldOwner);
  struct Release {
    TComponent* c;
    TComponent* owner;
    ~Release() {
      if (owner) ReleaseOwnedComponents(c, owner);
    }
  } release{Component, windowed ? oldOwner : nullptr};

  if (DataFormat != dfText) {
    WriteComponentRes(*Stream, Component->ClassName(), Component);
    return;
  }
  TMemoryStream record;
  WriteComponentRes(record, Component->ClassName(), Component);
  record.SetPosition(0);
  if (!BeforeComponentWrite) {
    ObjectResourceToText(record, *Stream);
    return;
  }
  TMemoryStream text;
  ObjectResourceToText(record, text);
  text.SetPosition(0);
  BeforeComponentWrite(&text);
  text.SetPosition(0);
  Stream->CopyFrom(text, 0);
}

String ReportElementLimitText() {
  return Format("it holds more than %d elements (bands, printable elements, datasets, fields and data "
                "sources together), the most one report or form may hold",
                {int64_t(MaxReportElements)});
}

String ReportItemLimitText() {
  return Format("it holds more than %d list items (a query's parameters, a table's field and index definitions "
                "together), the most one report or form may hold",
                {int64_t(MaxReportItems)});
}

void TComponentLoader::LoadComponent(TComponent* Root, TStream* Stream) {
  if (!Root || !Stream) return;
  LastElements = 0;
  LastItems = 0;
  TMemoryStream a, b;
  int64_t start = Stream->Position();
  uint8_t first = 0;
  if (Stream->Read(&first, 1) != 1) throw EReadError(Format("Unexpected end of stream at position %d", {start}));
  Stream->SetPosition(start);
  bool binary = first == 0xFF;
  if (binary) {
    // The record as it stands (ReadResHeader checks it and its length).
    uint32_t size = ReadResHeader(*Stream);
    int64_t dataStart = Stream->Position();
    if (int64_t(size) > Stream->Size() - dataStart) throw EReadError("Stream read error");
    Stream->SetPosition(start);
    b.SetSize(dataStart - start + size);
    Stream->ReadBuffer(b.Memory(), b.Size());
  } else {
    // Counted while converted: a tree past the limit stops there.
    ObjectTextToResource(*Stream, b, MaxElements);
  }
  b.SetPosition(0);
  ReadResHeader(b);
  LastElements = CountBinaryObjects(b, MaxElements);
  bool rewrite = BeforeComponentRead && (!ReadRewriteNeeded || ReadRewriteNeeded(b.Bytes()));
  if (rewrite) {
    // Text goes through the binary form once, so the handler sees the canonical text.
    b.SetPosition(0);
    ObjectResourceToText(b, a);
    if (rewrite) {
      a.SetPosition(0);
      BeforeComponentRead(&a);
    }
    a.SetPosition(0);
    b.Clear();
    ObjectTextToResource(a, b, MaxElements);
  }
  b.SetPosition(0);
  ReadResHeader(b);

  TReader reader(b);
  reader.MaxComponents = MaxElements;
  reader.MaxCollectionItems = MaxItems;
  if (OnError) reader.OnError = [this](TReader* r, const String& m, bool& h) { OnError(r, m, h); };
  if (OnSetName) reader.OnSetName = [this](TReader* r, TComponent* c, String& n) { OnSetName(r, c, n); };
  if (OnReferenceName) reader.OnReferenceName = [this](TReader* r, String& n) { OnReferenceName(r, n); };

  TGlobalLoadingScope loading;
  auto release = [&] {
    if (Root->IsWindowedControl() && Root->Owner()) ReleaseOwnedComponents(Root, Root->Owner());
  };
  {
    // What was read stays with the form, also when the read fails.
    auto releaseOnFailure = ScopeFail(release);
    reader.ReadRootComponent(Root);
  }
  release();
  LastItems = reader.CollectionItemsRead();
  if (AfterComponentRead) AfterComponentRead(Root);
  loading.Finish();
}
