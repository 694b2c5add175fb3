#include "report/runtime/runtimeloader.h"

#include <algorithm>
#include <functional>

#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/forms.h"
#include "report/runtime/loadwatch.h"
#include "report/runtime/qrdhlpprocs.h"

// ---------------------------------------------------------------- header

QM_DEFINE_CLASS(TComponentFileHeader) { d.Str("ReportTitle", &TComponentFileHeader::ReportTitle); }

TComponentFileHeader::TComponentFileHeader(TComponent* owner) : TComponent(owner), userData_(new TMemoryStream()) {}
TComponentFileHeader::~TComponentFileHeader() { delete userData_; }

void TComponentFileHeader::DefineProperties(TFiler* filer) {
  TComponent::DefineProperties(filer);
  filer->DefineBinaryProperty(
      "UserData",
      [this](TStream& s) {
        userData_->Clear();
        userData_->CopyFrom(s, 0);
        userData_->SetPosition(0);
      },
      [this](TStream& s) {
        userData_->SetPosition(0);
        s.CopyFrom(*userData_, 0);
      },
      true);
}

// ---------------------------------------------------------------- loader

QM_DEFINE_CLASS(TRuntimeComponentLoader) {
  d.Event("OnDatamoduleLoaded", &TRuntimeComponentLoader::OnDatamoduleLoaded);
  d.Obj<TComponent>("ParentControl", &TRuntimeComponentLoader::ParentControl,
                    &TRuntimeComponentLoader::SetParentControlProp);
  d.Event("BeforeOpenDataset", &TRuntimeComponentLoader::BeforeOpenDataset);
  d.Event("BeforeOpenDatasets", &TRuntimeComponentLoader::BeforeOpenDatasets);
  d.Event("OnCalcFields", &TRuntimeComponentLoader::OnCalcFields);
  d.Bool("ScriptsEnabled", &TRuntimeComponentLoader::ScriptsEnabled, false);
  d.Bool("UseDatamodules", &TRuntimeComponentLoader::UseDatamodules, false);
  d.Obj<TStrings>("RuntimeMessages", &TRuntimeComponentLoader::RuntimeMessages,
                  &TRuntimeComponentLoader::SetRuntimeMessages);
  d.Event("OnLoadUserData", &TRuntimeComponentLoader::OnLoadUserData);
  d.Str("Version", &TRuntimeComponentLoader::Version, &TRuntimeComponentLoader::SetVersion).Stored =
      [](const TObject*) { return false; };
}

static TClassRegistration reg{TRuntimeComponentLoader::StaticClass(), TRuntimeDatamodule::StaticClass(),
                              TComponentFileHeader::StaticClass()};

TRuntimeComponentLoader::TRuntimeComponentLoader(TComponent* owner)
    : TComponent(owner), propertyAddons_(new TPropertyAddons(this)), runtimeMessages_(new TStringList()) {
  CreateRuntimeDatamodule();
  header_ = new TComponentFileHeader(nullptr);
  header_->SetName("Header");
  componentLoader_ = new TComponentLoader(this);
  componentLoader_->OnError = [this](TReader* r, const String& m, bool& h) { ReaderError(r, m, h); };
  componentLoader_->OnSetName = [this](TReader* r, TComponent* c, String& n) {
    MarkReadingOnly(c);
    ReaderSetName(r, c, n);
  };
  componentLoader_->ReadRewriteNeeded = [this](std::string_view record) { return LoadRewriteNeeded(record); };
}

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Whether key stands in text, letters A-Z compared ignoring case; skips ahead, copies nothing.
bool containsIgnoringCase(std::string_view text, std::string_view key) {
  struct Hash {
    size_t operator()(char c) const { return uint8_t(upperAscii(c)); }
  };
  struct Eq {
    bool operator()(char a, char b) const { return upperAscii(a) == upperAscii(b); }
  };
  std::boyer_moore_horspool_searcher searcher(key.begin(), key.end(), Hash{}, Eq{});
  return std::search(text.begin(), text.end(), searcher) != text.end();
}

}  // namespace

bool TRuntimeComponentLoader::LoadRewriteNeeded(std::string_view record) const {
  // Every text the rewrites look for stands in one token of the tree, so it also stands in the
  // record's bytes; without it the text round trip would change nothing.
  const String& module = GetDatamodule(0)->Name();
  size_t us = module.find('_');
  if (us != String::npos && containsIgnoringCase(record, module.substr(0, us) + ".")) return true;
  if (DatabaseOwner && containsIgnoringCase(record, "DATABASEOWNER.")) return true;
  return containsIgnoringCase(record, "TQRDWQUERY");
}

TRuntimeComponentLoader::~TRuntimeComponentLoader() {
  datamodules_.Clear();
  SetParentControl(nullptr);
  delete runtimeMessages_;
  header_->Free();
}

TRuntimeDatamodule* TRuntimeComponentLoader::GetDatamodule(int Index) const { return datamodules_.At(Index); }

void TRuntimeComponentLoader::SetParentControl(TComponent* c) {
  if (parentControl_ == c) return;
  if (parentControl_) parentControl_->RemoveFreeNotification(this);
  parentControl_ = c;
  if (c) c->FreeNotification(this);
}

void TRuntimeComponentLoader::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op != opRemove) return;
  if (c == parentControl_) SetParentControl(nullptr);
}

void TRuntimeComponentLoader::CreateRuntimeDatamodule() {
  auto* m = new TRuntimeDatamodule(nullptr);
  m->AfterConstruction();  // joins the application's data modules, where references find it
  m->SetName("RuntimeDatamodule");
  datamodules_.Insert(0, m);
}

void MarkReadingOnly(TComponent* c) {
  if (auto* ds = DynamicAs<TDBDataSet>(c)) ds->SetReadOnlyStatements(true);
  else if (auto* db = DynamicAs<TDatabase>(c)) db->SetReadOnly(true);
}

void TRuntimeComponentLoader::ReaderError(TReader*, const String&, bool& Handled) { Handled = true; }

void TRuntimeComponentLoader::ReaderSetName(TReader* Reader, TComponent* Component, String& Name) {
  // Names of the report tree must be free among the window's components they will join.
  if (Name.empty() || !parentControl_ || !Reader || Reader->Root() != parentControl_) return;
  TComponent* owner = parentControl_->Owner();
  if (!owner) return;
  TComponent* other = owner->FindComponent(Name);
  if (!other || other == Component) return;
  String stored = Name;
  GetUniqueComponentName(owner, Name, false, Name);
  renamed_.emplace_back(UpperCase(stored), Name);
}

void TRuntimeComponentLoader::FreeControls() {
  if (!parentControl_) return;
  std::vector<TComponent*> children;
  parentControl_->GetChildControls(children);
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Free();
}

void TRuntimeComponentLoader::RecreateDatamodules() {
  datamodules_.Clear();
  CreateRuntimeDatamodule();
}

void TRuntimeComponentLoader::Clear() {
  FreeControls();
  RecreateDatamodules();
}

void TRuntimeComponentLoader::loadTree(TComponent* Root, TStream* Stream, bool Element) {
  // A report file's trees share one limit; a tree read alone (the report of a snapshot or of a
  // components file) has it to itself. Element flags, one per element at most, have their own.
  const bool shared = Element && elementsLeft_ >= 0;
  componentLoader_->MaxElements = shared ? elementsLeft_ : MaxReportElements;
  componentLoader_->MaxItems = shared ? itemsLeft_ : MaxReportItems;
  try {
    componentLoader_->LoadComponent(Root, Stream);
  } catch (const EComponentLimit&) {
    throw EComponentLimit(ReportElementLimitText());
  } catch (const ECollectionLimit&) {
    throw ECollectionLimit(ReportItemLimitText());
  }
  if (shared) {
    elementsLeft_ -= componentLoader_->LastElements;
    itemsLeft_ -= componentLoader_->LastItems;
  }
  TStreamWatch::Step();
}

void TRuntimeComponentLoader::LoadHeader(TStream* Stream) {
  TCursorGuard cursor;
  componentLoader_->AfterComponentRead = nullptr;
  componentLoader_->BeforeComponentRead = nullptr;
  loadTree(header_, Stream, true);
  if (OnLoadUserData && header_->UserData()->Size() > 0) {
    header_->UserData()->SetPosition(0);
    OnLoadUserData(header_->UserData());
  }
}

void TRuntimeComponentLoader::LoadDatamodule(TStream* Stream) {
  TCursorGuard cursor;
  TRuntimeDatamodule* m = GetDatamodule(0);
  m->SetName(String());
  componentLoader_->BeforeComponentRead = [this](TStream* s) { LoadRewrite(s); };
  componentLoader_->AfterComponentRead = [this](TObject* o) { AfterDatamoduleRead(o); };
  loadTree(m, Stream, true);
}

void TRuntimeComponentLoader::AfterDatamoduleRead(TObject* Owner) {
  auto* owner = DynamicAs<TComponent>(Owner);
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* ds = DynamicAs<TDataSet>(owner->Components(i));
    if (!ds) continue;
    ds->OnCalcFields = OnCalcFields;
    if (BeforeOpenDataset) BeforeOpenDataset(ds);
  }
  if (BeforeOpenDatasets) BeforeOpenDatasets(owner);
}

namespace {

bool onlyBlanksRemain(TStream* s) {
  int64_t pos = s->Position(), size = s->Size();
  if (pos >= size) return true;
  char buf[256];
  bool blank = true;
  while (blank && s->Position() < size) {
    int64_t n = s->Read(buf, sizeof buf);
    if (n <= 0) break;
    for (int64_t i = 0; i < n; ++i)
      if (uint8_t(buf[i]) > ' ') {
        blank = false;
        break;
      }
  }
  s->SetPosition(pos);
  return blank;
}

}  // namespace

void TRuntimeComponentLoader::LoadComponents(TStream* Stream) {
  TCursorGuard cursor;
  struct Restore {
    TRuntimeComponentLoader* l;
    ~Restore() {
      l->componentLoader_->AfterComponentRead = nullptr;
      l->componentLoader_->OnReferenceName = nullptr;
      l->propertyAddons_->AutoRemove = true;
      l->renamed_.clear();
    }
  } restore{this};
  componentLoader_->BeforeComponentRead = [this](TStream* s) { LoadRewrite(s); };
  componentLoader_->AfterComponentRead = nullptr;
  renamed_.clear();
  if (parentControl_) loadTree(parentControl_, Stream, true);
  propertyAddons_->ClearAddons();
  if (onlyBlanksRemain(Stream)) return;
  componentLoader_->AfterComponentRead = [this](TObject* o) { RedirectReferences(o); };
  String window = parentControl_ && parentControl_->Owner() ? parentControl_->Owner()->Name() : String();
  if (!renamed_.empty())
    componentLoader_->OnReferenceName = [this, window](TReader*, String& ref) {
      size_t dot = ref.rfind('.');
      if (dot == String::npos || !SameText(ref.substr(0, dot), window)) return;
      String element = UpperCase(ref.substr(dot + 1));
      for (const auto& [stored, now] : renamed_)
        if (stored == element) {
          ref = ref.substr(0, dot + 1) + now;
          return;
        }
    };
  loadTree(propertyAddons_, Stream, false);
  propertyAddons_->RemoveUnresolved();
  // References that stayed pending would otherwise wait for a window of that name forever.
  RemoveFixupReferences(propertyAddons_, String());
}

void TRuntimeComponentLoader::RedirectReferences(TObject*) {
  if (!DatabaseOwner) return;
  TStringList names;
  GetFixupReferenceNames(propertyAddons_, &names);
  String target = Owner() ? Owner()->Name() : String();
  if (target.empty()) return;
  for (int i = 0; i < names.Count(); ++i)
    if (!SameText(names[i], DatabaseOwner->Name())) RedirectFixupReferences(propertyAddons_, names[i], target);
  GlobalFixupReferences();
}

namespace {

// Every occurrence of from, letters compared ignoring case (A-Z), in one pass over the text.
String replaceIgnoringCase(const String& text, const String& from, const String& to) {
  String upper = UpperCase(text), key = UpperCase(from), out;
  size_t start = 0, hit = upper.find(key);
  if (hit == String::npos) return text;
  out.reserve(text.size());
  for (; hit != String::npos; hit = upper.find(key, start)) {
    out.append(text, start, hit - start);
    out += to;
    start = hit + key.size();
  }
  out.append(text, start, String::npos);
  return out;
}

}  // namespace

void RewriteStreamText(TStream* Stream, const std::vector<std::pair<String, String>>& Rules) {
  Stream->SetPosition(0);
  String text(size_t(Stream->Size()), '\0');
  if (!text.empty()) Stream->ReadBuffer(text.data(), int64_t(text.size()));
  for (const auto& [from, to] : Rules)
    if (!from.empty()) text = replaceIgnoringCase(text, from, to);
  Stream->SetSize(0);
  Stream->SetPosition(0);
  Stream->WriteString(text);
  Stream->SetPosition(0);
}

void TRuntimeComponentLoader::LoadRewrite(TStream* Stream) {
  std::vector<std::pair<String, String>> rules;
  const String& module = GetDatamodule(0)->Name();
  size_t us = module.find('_');
  if (us != String::npos) rules.emplace_back(module.substr(0, us) + ".", module + ".");
  if (DatabaseOwner) rules.emplace_back(" = DatabaseOwner.", " = " + DatabaseOwner->Name() + ".");
  rules.emplace_back(": TQRDWQuery", ": TQuery");
  RewriteStreamText(Stream, rules);
}

void TRuntimeComponentLoader::SaveRewrite(TStream* Stream) {
  std::vector<std::pair<String, String>> rules;
  if (DatabaseOwner && !DatabaseOwner->Name().empty())
    rules.emplace_back(" = " + DatabaseOwner->Name() + ".", " = DatabaseOwner.");
  rules.emplace_back(": TQRDWQuery", ": TQuery");
  RewriteStreamText(Stream, rules);
}

void TRuntimeComponentLoader::SettleDatamoduleName() {
  TRuntimeDatamodule* m = GetDatamodule(0);
  String name = m->Name();
  size_t us = name.find('_');
  if (us == String::npos) return;
  String base = name.substr(0, us);
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  if (base.empty() || !IsValidIdent(base)) return;
  auto taken = [&](const String& n) {
    for (TComponent* r : GlobalRoots())
      if (r != m && SameText(r->Name(), n)) return true;
    return false;
  };
  if (!taken(base)) {
    m->SetName(base);
    return;
  }
  for (int i = 1;; ++i)
    if (!taken(base + IntToStr(i))) {
      m->SetName(base + IntToStr(i));
      return;
    }
}

void TRuntimeComponentLoader::LoadFromStream(TStream* Stream) {
  TLoadWatch watch(LoadingFileName.empty() ? String("report") : ExtractFileName(LoadingFileName));
  Clear();
  TValueRollback<int64_t> shared(elementsLeft_, MaxReportElements), sharedItems(itemsLeft_, MaxReportItems);
  LoadHeader(Stream);
  try {
    LoadDatamodule(Stream);
  } catch (const EDatabaseCancelled&) {
    throw;  // the user stopped a query of the file: the load stops too
  } catch (const EReadStopped&) {
    throw;  // the file is refused whole, or its loading was cancelled
  } catch (...) {
    // A data module that cannot be read leaves the report to load without its data.
  }
  MissingMainDataSet.clear();
  LoadComponents(Stream);
  if (parentControl_) {
    const String ref = TakePendingReference(parentControl_, "DataSet");
    MissingMainDataSet = ref.substr(ref.rfind('.') == String::npos ? 0 : ref.rfind('.') + 1);
  }
  SettleDatamoduleName();
}

namespace {

struct LoadingName {
  String& name;
  LoadingName(String& n, const String& v) : name(n) { name = v; }
  ~LoadingName() { name.clear(); }
};

String resolvePath(const String& FileName) { return ResolvePathIgnoringCase(NativePath(FileName)); }

}  // namespace

namespace {

// The file's bytes in memory, read once: each tree would otherwise copy the rest of the file.
// Read in pieces, so a loading window can stand up meanwhile.
void readWhole(const String& Name, TMemoryStream& into) {
  TFileStream fs(resolvePath(Name), fmOpenRead | fmShareDenyWrite);
  String& bytes = into.Bytes();
  const size_t size = size_t(std::max<int64_t>(0, fs.Size()));
  bytes.clear();
  bytes.reserve(size);
  constexpr size_t piece = 4 << 20;
  for (size_t at = 0; at < size; at += piece) {
    TStreamWatch::Step();
    const size_t n = std::min(piece, size - at);
    bytes.resize(at + n);
    fs.ReadBuffer(bytes.data() + at, int64_t(n));
  }
  into.SetPosition(0);
}

}  // namespace

void TRuntimeComponentLoader::LoadFromFile(const String& Name) {
  LoadingName loading(LoadingFileName, Name);
  TLoadWatch watch(ExtractFileName(Name));
  TMemoryStream ms;
  readWhole(Name, ms);
  LoadFromStream(&ms);
  FileName = Name;
}

void TRuntimeComponentLoader::LoadComponentsFromFile(const String& Name) {
  LoadingName loading(LoadingFileName, Name);
  TMemoryStream ms;
  readWhole(Name, ms);
  LoadComponents(&ms);
  FileName = Name;
}

void TRuntimeComponentLoader::LoadFromBlobField(TField* Field) {
  auto* blob = DynamicAs<TBlobField>(Field);
  if (!blob) return;
  TMemoryStream ms;
  blob->SaveToStream(ms);
  ms.SetPosition(0);
  LoadFromStream(&ms);
}

void TRuntimeComponentLoader::LoadComponentsFromBlobField(TField* Field) {
  auto* blob = DynamicAs<TBlobField>(Field);
  if (!blob) return;
  TMemoryStream ms;
  blob->SaveToStream(ms);
  ms.SetPosition(0);
  LoadComponents(&ms);
}

void TRuntimeComponentLoader::AddDataSources(TList* List, TComponent* Owner) {
  if (!List || !Owner) return;
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    auto* ds = DynamicAs<TDataSource>(Owner->Components(i));
    if (!ds || ds->Name().compare(0, 2, "__") == 0 || !ds->DataSet()) continue;
    if (List->IndexOf(ds) < 0) List->Add(ds);
  }
}

void TRuntimeComponentLoader::GetDataSources(TList* List) {
  for (int i = 0; i < DatamoduleCount(); ++i) AddDataSources(List, GetDatamodule(i));
  if (UseDatamodules)
    for (TComponent* r : GlobalRoots())
      if (DynamicAs<TDataModule>(r)) AddDataSources(List, r);
  AddDataSources(List, DatabaseOwner);
}

bool TRuntimeComponentLoader::GetAddonBool(TComponent* Component, const String& Name) const {
  return propertyAddons_->GetBool(Component, Name);
}

void TRuntimeComponentLoader::PrepareDatasets(const TStrings* Labels) {
  TRuntimeDatamodule* m = GetDatamodule(0);
  for (int i = m->ComponentCount() - 1; i >= 0; --i) {
    if (i >= m->ComponentCount()) continue;
    auto* ds = DynamicAs<TDataSet>(m->Components(i));
    if (!ds || ds->Active()) continue;
    try {
      for (int j = ds->Fields().Count() - 1; j >= 0; --j)
        if (ds->Fields()[j]->FieldKind() == fkData) ds->Fields()[j]->Free();
      CreateDatasetFields(ds, nullptr);
      try {
        ds->Open();
      } catch (const EDatabaseCancelled&) {
        throw;
      } catch (...) {
        while (ds->Fields().Count() > 0) ds->Fields()[ds->Fields().Count() - 1]->Free();
        CreateDatasetFields(ds, Labels);
      }
    } catch (const EDatabaseCancelled&) {
      throw;
    } catch (...) {
    }
  }
}

// ---------------------------------------------------------------- writing

void TRuntimeComponentLoader::writeTree(TComponent* c, TStream* Stream) {
  if (!c) return;
  auto saver = std::make_unique<TComponentSaver>(nullptr);
  saver->DataFormat = DataFormat;
  saver->BeforeComponentWrite = [this](TStream* s) { SaveRewrite(s); };
  propertyAddons_->AutoRemove = false;
  struct On {
    TPropertyAddons* a;
    ~On() { a->AutoRemove = true; }
  } on{propertyAddons_};
  saver->SaveComponent(c, Stream);
}

void TRuntimeComponentLoader::SaveHeader(TStream* Stream) {
  if (OnSaveUserData) {
    header_->UserData()->Clear();
    OnSaveUserData(header_->UserData());
  }
  writeTree(header_, Stream);
}

void TRuntimeComponentLoader::SaveDatamodule(TStream* Stream) { writeTree(GetDatamodule(0), Stream); }

void TRuntimeComponentLoader::SaveComponents(TStream* Stream) {
  writeTree(parentControl_, Stream);
  writeTree(propertyAddons_, Stream);
}

void TRuntimeComponentLoader::SaveToStream(TStream* Stream) {
  SaveHeader(Stream);
  SaveDatamodule(Stream);
  SaveComponents(Stream);
}

void TRuntimeComponentLoader::SaveToFile(const String& Name) {
  TMemoryStream ms;
  SaveComponents(&ms);
  SafeWriteFile(NativePath(Name), ms.Bytes());
  MarkSaved();
}

void TRuntimeComponentLoader::SaveToBlobField(TField* Field) {
  auto* blob = DynamicAs<TBlobField>(Field);
  if (!blob) throw Exception(Format("Field '%s' holds no report: it is not a blob field", {Field ? Field->FieldName() : String()}));
  TMemoryStream ms;
  SaveComponents(&ms);
  ms.SetPosition(0);
  blob->LoadFromStream(ms);
  MarkSaved();
}
