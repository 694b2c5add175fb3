#include "report/designer/convertform.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/core/moneyformat.h"
#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/data/datasource.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "report/runtime/componentstorage.h"
#include "report/runtime/designreport.h"
#include "report/runtime/loadwatch.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/quillrep.h"

QM_DEFINE_CLASS(TReaderErrorClass) { d.Method("_ReaderError", &TReaderErrorClass::_ReaderError); }

void TReaderErrorClass::_ReaderError(TReader*, const String&, bool& Handled) { Handled = true; }

const std::vector<TClassNamePair>& FormClassNameTable() {
  // Only the character before a name is looked at, so an old name that begins another one
  // ("...Expr" and "...ExprMemo") must come after it, or the longer name would be cut in two.
  static const std::vector<TClassNamePair> table{
      {"TPsQRLabel", "TQRDesignLabel"},
      {"TPsQRDBText", "TQRDesignDBText"},
      {"TPsQRExprMemo", "TQRDesignMemo"},
      {"TPsQRExpr", "TQRDesignExpr"},
      {"TPsQRSysData", "TQRDesignSysdata"},
      {"TPsQRMemo", "TQRDesignMemo"},
      {"TPsQRRichText", "TQRDesignRichtext"},
      {"TPsQRDBRichText", "TQRDesignDBRichtext"},
      {"TPsQRShape", "TQRDesignShape"},
      {"TPsQRImage", "TQRDesignImage"},
      {"TPsQRDBImage", "TQRDesignDBImage"},
      {"TPsQRChart", "TQRDesignChart"},
      {"TgtQRLabel", "TQRDesignLabel"},
      {"TgtQRDBText", "TQRDesignDBText"},
      {"TgtQRExprMemo", "TQRDesignMemo"},
      {"TgtQRExpr", "TQRDesignExpr"},
      {"TgtQRSysData", "TQRDesignSysdata"},
      {"TgtQRMemo", "TQRDesignMemo"},
      {"TgtQRRichText", "TQRDesignRichtext"},
      {"TgtQRDBRichText", "TQRDesignDBRichtext"},
      {"TgtQRShape", "TQRDesignShape"},
      {"TgtQRImage", "TQRDesignImage"},
      {"TgtQRDBImage", "TQRDesignDBImage"},
      {"TgtQRChart", "TQRDesignChart"},
      {"TQRPBand", "TQRDesignBand"},
      {"TQRPChildBand", "TQRDesignChildBand"},
      {"TQRPLabel", "TQRDesignLabel"},
      {"TQRPDBText", "TQRDesignDBText"},
      {"TQRPExprCheckbox", "TQRDesignCheckbox"},
      {"TQRPExpr", "TQRDesignExpr"},
      {"TQRPMemo", "TQRDesignMemo"},
      {"TQRPDBImage", "TQRDesignDBImage"},
      {"TQRPRichtext", "TQRDesignRichtext"},
      {"TQRPShape", "TQRDesignShape"},
      {"TQRPGrid", "TQRDesignGrid"},
      {"TQRPCheckbox", "TQRDesignCheckbox"},
      {"TQuillRep", "TDesignQuillReport"},
      {"TQRSubdetail", "TQRDesignSubdetail"},
      {"TQRDetaillink", "TQRDesignSubdetail"},
      {"TQRBand", "TQRDesignBand"},
      {"TQRChildBand", "TQRDesignChildBand"},
      {"TQRGroup", "TQRDesignGroup"},
      {"TQRBand", "TQRDesignBand"},
      {"TQRLoopband", "TQRDesignLoopband"},
      {"TQRStringsband", "TQRDesignStringsband"},
      {"TQRLabel", "TQRDesignLabel"},
      {"TQRDBText", "TQRDesignDBText"},
      {"TQRExpr", "TQRDesignExpr"},
      {"TQRSysData", "TQRDesignSysData"},
      {"TQRMemo", "TQRDesignMemo"},
      {"TQRRichtext", "TQRDesignRichtext"},
      {"TQRDBRichtext", "TQRDesignDBRichtext"},
      {"TQRShape", "TQRDesignShape"},
      {"TQRImage", "TQRDesignImage"},
      {"TQRDBImage", "TQRDesignDBImage"},
      {"TQRChart", "TQRDesignChart"},
      {"TQRGrImage", "TQRDesignImage"},
      {"TQRGrDBImage", "TQRDesignDBImage"},
      {"TQRPDFShape", "TQRDesignShape"},
  };
  return table;
}

void ReplaceClassName(String& Line, const String& OldName, const String& NewName) {
  if (OldName.empty() || SameText(OldName, NewName)) return;
  const String upperOld = UpperCase(OldName);
  String upperLine = UpperCase(Line);
  // Scanning on past each replacement: a new name is never searched again, so a new name that
  // holds the old one cannot loop.
  size_t from = 0;
  while (true) {
    const size_t at = upperLine.find(upperOld, from);
    if (at == String::npos) return;
    const unsigned char before = at > 0 ? static_cast<unsigned char>(Line[at - 1]) : 0;
    if (before >= 0x30 && before <= 0x7A) {
      from = at + 1;
      continue;
    }
    Line.replace(at, upperOld.size(), NewName);
    upperLine.replace(at, upperOld.size(), UpperCase(NewName));
    from = at + NewName.size();
  }
}

static std::vector<String> splitLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == String::npos) end = text.size();
    String line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

String FilterFormTextString(const String& Text, bool Wrap) {
  std::vector<String> lines = splitLines(Text);
  if (Wrap) {
    if (lines.empty()) lines.emplace_back();
    lines[0] = "object SupportPrint: TDesignQuillreport";
    lines.insert(lines.begin(), "object Form1: TForm");
    lines.emplace_back("end");
  }
  static const char* const handlerKeys[] = {"BEFOREPRINT = ", "ONCREATE = ", "ONDESTROY = ", "ONPREVIEW = ",
                                            "ONNEEDDATA = "};
  // Each line on its own, so they are taken in order and the dropped ones left out (no erasing
  // in the middle of many).
  String out;
  out.reserve(Text.size() + 64);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i % 4096 == 0) TStreamWatch::Step();
    const String upper = UpperCase(lines[i]);
    bool handler = false;
    for (const char* key : handlerKeys) handler = handler || upper.find(key) != String::npos;
    if (handler) continue;
    for (const TClassNamePair& pair : FormClassNameTable()) ReplaceClassName(lines[i], pair.OldName, pair.NewName);
    out += lines[i];
    out += '\n';
  }
  return out;
}

static String readWholeFile(const String& FileName) {
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  String bytes(static_cast<size_t>(in.Size()), '\0');
  if (!bytes.empty()) in.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

static void writeWholeFile(const String& FileName, const String& bytes) {
  TFileStream out(FileName, fmCreate);
  if (!bytes.empty()) out.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void FilterFormText(const String& Source, const String& Target, bool Wrap) {
  writeWholeFile(Target, FilterFormTextString(readWholeFile(Source), Wrap));
}

bool IsBinaryFormFile(const String& FileName) {
  if (!FileExists(FileName)) return false;
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  unsigned char first = 0;
  return in.Read(&first, 1) == 1 && first == 0xFF;
}

void FormFileToText(const String& Source, const String& Target) {
  TFileStream in(Source, fmOpenRead | fmShareDenyWrite);
  TMemoryStream text;
  ObjectResourceToText(in, text, MaxReportElements);
  TFileStream out(Target, fmCreate);
  text.SetPosition(0);
  out.CopyFrom(text, text.Size());
}

void FormTextToFile(const String& Source, const String& Target) {
  TFileStream in(Source, fmOpenRead | fmShareDenyWrite);
  TMemoryStream resource;
  ObjectTextToResource(in, resource, MaxReportElements);
  TFileStream out(Target, fmCreate);
  resource.SetPosition(0);
  out.CopyFrom(resource, resource.Size());
}

void ReadFormFile(const String& FileName, TComponent* Root) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  const uint32_t size = ReadResHeader(file);
  TMemoryStream data;
  data.CopyFrom(file, size);
  data.SetPosition(0);
  TReader reader(data);
  reader.MaxComponents = MaxReportElements;
  reader.MaxCollectionItems = MaxReportItems;
  TReaderErrorClass* handler = new TReaderErrorClass(nullptr);
  auto freeHandler = ScopeExit([&] { handler->Free(); });
  reader.OnError = [handler](TReader* r, const String& m, bool& handled) { handler->_ReaderError(r, m, handled); };
  try {
    reader.ReadRootComponent(Root);
  } catch (const ECollectionLimit&) {
    throw ECollectionLimit(ReportItemLimitText());
  }
}

namespace {

// The components of owners whose object property Prop refers to Target.
std::vector<TComponent*> referencesTo(std::initializer_list<TComponent*> owners, const char* Prop, TComponent* Target) {
  std::vector<TComponent*> found;
  for (TComponent* owner : owners)
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      TComponent* c = owner->Components(i);
      // A field's own dataset is not a link to re-make: the field moves with it.
      if (c != Target && !DynamicAs<TField>(c) && HasProperty(c, Prop) && GetObjectProperty(c, Prop) == Target)
        found.push_back(c);
      else if (auto* f = DynamicAs<TField>(c); f && SameText(Prop, "LookupDataSet") && f->LookupDataSet() == Target)
        found.push_back(c);
    }
  return found;
}

void moveTo(TComponent* c, TComponent* from, TComponent* to) {
  from->RemoveComponent(c);
  to->InsertComponent(c);
}

// Sets the link anew through nil: a removal notification may have dropped the free notification
// behind a link whose pointer stayed, and setting the same value again would not restore it.
void relink(TComponent* holder, const char* Prop, TObject* target) {
  SetObjectProperty(holder, Prop, nullptr);
  SetObjectProperty(holder, Prop, target);
}

// A lookup field cannot be re-linked while its dataset is open: the dataset is closed and
// remembered, to be opened again when everything has moved.
void relinkLookup(TField* field, TDataSet* target, std::vector<TDataSet*>& reopen) {
  TDataSet* owner = field->DataSet();
  if (owner && owner->Active()) {
    owner->Close();
    if (std::find(reopen.begin(), reopen.end(), owner) == reopen.end()) reopen.push_back(owner);
  }
  field->SetLookupDataSet(nullptr);
  field->SetLookupDataSet(target);
}

}  // namespace

void MoveDataComponents(TComponent* Form, TComponent* Datamodule) {
  std::vector<TDataSet*> reopen;
  for (int i = Form->ComponentCount() - 1; i >= 0; --i) {
    if (i >= Form->ComponentCount()) continue;  // a dataset took its fields along
    TComponent* c = Form->Components(i);
    auto* dataSet = DynamicAs<TDataSet>(c);
    if (!dataSet && !DynamicAs<TDataSource>(c)) continue;
    const char* linkProp = dataSet ? "DataSet" : "DataSource";
    const char* otherProp = dataSet ? "LookupDataSet" : "MasterSource";
    // Components already moved may refer to it too: they are looked at in the module.
    std::vector<TComponent*> links = referencesTo({Form, Datamodule}, linkProp, c);
    std::vector<TComponent*> others = referencesTo({Form, Datamodule}, otherProp, c);

    std::vector<TField*> fields;
    if (dataSet)
      for (int k = 0; k < Form->ComponentCount(); ++k)
        if (auto* f = DynamicAs<TField>(Form->Components(k)); f && f->DataSet() == dataSet) fields.push_back(f);
    moveTo(c, Form, Datamodule);
    for (TField* f : fields) moveTo(f, Form, Datamodule);

    for (TComponent* k : links) relink(k, linkProp, c);
    for (TComponent* k : others) {
      if (dataSet) relinkLookup(static_cast<TField*>(k), dataSet, reopen);
      else relink(k, otherProp, c);
    }
    // Its own links, and its fields' lookups, to what stays behind.
    for (const char* prop : {"DataSet", "DataSource", "MasterSource"})
      if (TObject* target = HasProperty(c, prop) ? GetObjectProperty(c, prop) : nullptr) relink(c, prop, target);
    for (TField* f : fields)
      if (TDataSet* target = f->LookupDataSet()) relinkLookup(f, target, reopen);
  }
  for (TDataSet* ds : reopen) ds->Open();
}

namespace {

String freeName(TComponent* owner, const String& base) {
  String name = base;
  for (int n = 2; owner->FindComponent(name); ++n) name = base + IntToStr(n);
  return name;
}

void giveDataSources(TComponent* form) {
  std::vector<TComponent*> snapshot;
  for (int i = 0; i < form->ComponentCount(); ++i) snapshot.push_back(form->Components(i));
  for (TComponent* c : snapshot) {
    auto* ds = DynamicAs<TDataSet>(c);
    if (!ds) continue;
    const bool linked = std::any_of(snapshot.begin(), snapshot.end(), [ds](TComponent* k) {
      auto* src = DynamicAs<TDataSource>(k);
      return src && src->DataSet() == ds;
    });
    if (linked) continue;
    // Owned by the form, not by the dataset, so that it moves into the data module and is saved.
    auto* src = new TDataSource(form);
    src->SetName(freeName(form, "ds" + ds->Name()));
    src->SetDataSet(ds);
  }
}

}  // namespace

namespace {

const char* const kDataLinks[] = {"DataSet", "DataSource", "MasterSource", "LookupDataSet"};

TComponent* dataLinkOf(TComponent* c, const char* prop) {
  if (auto* f = DynamicAs<TField>(c)) return SameText(prop, "LookupDataSet") ? f->LookupDataSet() : nullptr;
  if (!HasProperty(c, prop)) return nullptr;
  return DynamicAs<TComponent>(GetObjectProperty(c, prop));
}

bool isDataComponent(TComponent* c) { return DynamicAs<TDataSet>(c) || DynamicAs<TDataSource>(c); }

}  // namespace

void CopyOutsideDataComponents(TComponent* Form) {
  // The datasets and data sources the form's components use that another module owns, with
  // those they link to in turn, grouped by owner in the order met.
  std::vector<TComponent*> outside;
  auto isOutside = [&](TComponent* c) { return c && isDataComponent(c) && c->Owner() != Form; };
  auto visit = [&](TComponent* c) {
    for (const char* prop : kDataLinks)
      if (TComponent* t = dataLinkOf(c, prop); isOutside(t) && std::find(outside.begin(), outside.end(), t) == outside.end())
        outside.push_back(t);
  };
  for (int i = 0; i < Form->ComponentCount(); ++i) visit(Form->Components(i));
  for (size_t i = 0; i < outside.size(); ++i) {
    visit(outside[i]);
    if (auto* ds = DynamicAs<TDataSet>(outside[i]))
      for (int k = 0; k < ds->FieldCount(); ++k) visit(ds->Fields()[k]);
  }
  if (outside.empty()) return;

  std::vector<TComponent*> owners;
  for (TComponent* c : outside)
    if (std::find(owners.begin(), owners.end(), c->Owner()) == owners.end()) owners.push_back(c->Owner());
  std::vector<std::pair<TComponent*, TComponent*>> copies;  // original, copy
  for (TComponent* owner : owners) {
    if (!owner) continue;
    // Written as children of a nameless module under the original owner, so links between them
    // stay names that the read resolves among the copies, and a dataset's fields come along.
    TMemoryStream stream;
    {
      TWriter writer(stream);
      writer.SetRoot(owner);
      writer.WriteSignature();
      writer.WriteStr(TDataModule::StaticClass()->ClassName);
      writer.WriteStr("");
      writer.WriteListEnd();
      for (TComponent* c : outside)
        if (c->Owner() == owner) writer.WriteComponent(c);
      writer.WriteListEnd();
    }
    stream.SetPosition(0);
    std::unique_ptr<TDataModule> module(new TDataModule(nullptr));
    auto forget = ScopeExit([&] { RemoveFixupReferences(module.get(), String()); });
    ReadComponent(stream, module.get());
    while (module->ComponentCount() > 0) {
      TComponent* c = module->Components(0);
      const String name = c->Name();
      module->RemoveComponent(c);
      c->SetName(freeName(Form, name));
      Form->InsertComponent(c);
      // The run opens what it needs with its parameters filled; an open copy would be saved open.
      if (auto* ds = DynamicAs<TDataSet>(c)) ds->Close();
      if (TComponent* original = owner->FindComponent(name)) copies.emplace_back(original, c);
    }
  }
  // Every link to an original now points at its copy.
  auto copyOf = [&](TComponent* c) -> TComponent* {
    for (auto& [original, copy] : copies)
      if (original == c) return copy;
    return nullptr;
  };
  std::vector<TDataSet*> reopen;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    for (const char* prop : kDataLinks) {
      TComponent* copy = copyOf(dataLinkOf(c, prop));
      if (!copy) continue;
      if (auto* f = DynamicAs<TField>(c)) relinkLookup(f, static_cast<TDataSet*>(copy), reopen);
      else relink(c, prop, copy);
    }
  }
  for (TDataSet* ds : reopen) ds->Open();
}

void KeepFieldFormats(TComponent* Form) {
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    if (!HasProperty(c, "Mask") || !HasProperty(c, "DataField")) continue;
    String mask, fieldName;
    GetStringProperty(c, "Mask", mask);
    GetStringProperty(c, "DataField", fieldName);
    auto* ds = DynamicAs<TDataSet>(dataLinkOf(c, "DataSet"));
    TField* field = ds && mask.empty() ? ds->FindField(fieldName) : nullptr;
    if (!field) continue;
    if (auto* n = DynamicAs<TNumericField>(field); n && !n->DisplayFormat.empty()) mask = n->DisplayFormat;
    else if (auto* d = DynamicAs<TDateTimeField>(field); d && !d->DisplayFormat.empty()) mask = d->DisplayFormat;
    else if (auto* f = DynamicAs<TFloatField>(field); f && f->Currency()) mask = MoneyMask();
    if (!mask.empty()) SetStringProperty(c, "Mask", mask);
  }
}

namespace {

// A form without a report: its message names the form already.
QM_EXCEPTION(ENothingToConvert, Exception)

// Where the tree of a binary form starts behind its resource header, the record's length
// unchecked (only a part of the file may be read yet); npos for no such header.
size_t binaryTreeStart(std::string_view bytes) {
  if (bytes.size() < 3 || bytes.substr(0, 3) != std::string_view("\xFF\x0A\x00", 3)) return String::npos;
  const size_t nameEnd = bytes.find('\0', 3);
  if (nameEnd == String::npos || nameEnd + 7 > bytes.size()) return String::npos;
  return nameEnd + 7;
}

// Counts the source's elements as far as the limit: EComponentLimit past it. The file is read
// in growing parts, each counted: a form past the limit is refused once so much of it is read,
// however much follows.
void checkElementLimit(const String& SourceFile) {
  TFileStream in(SourceFile, fmOpenRead | fmShareDenyWrite);
  const int64_t size = std::max<int64_t>(0, in.Size());
  TMemoryStream source;
  String& bytes = source.Bytes();
  for (int64_t part = int64_t(4) << 20;; part *= 4) {
    TStreamWatch::Step();
    const size_t had = bytes.size(), now = size_t(std::min(part, size));
    bytes.resize(now);
    in.ReadBuffer(bytes.data() + had, int64_t(now - had));
    const bool whole = int64_t(now) >= size;
    if (!bytes.empty() && uint8_t(bytes[0]) == 0xFF) {
      if (whole) {
        source.SetPosition(0);
        ReadResHeader(source);
        CountBinaryObjects(source, MaxReportElements);
        return;
      }
      const size_t tree = binaryTreeStart(bytes);
      if (tree == String::npos) continue;
      source.SetPosition(int64_t(tree));
      try {
        CountBinaryObjects(source, MaxReportElements);
        return;
      } catch (const EComponentLimit&) {
        throw;
      } catch (const EReadError&) {
        // The part read ends inside the tree: the next part goes on.
      }
      continue;
    }
    // A text cut short counts the trees it holds whole, and the one it ends in as far as the limit.
    if (CountTextObjects(bytes, int64_t(MaxReportElements) + 1).all > int64_t(MaxReportElements) + 1)
      throw EComponentLimit(ReportElementLimitText());
    if (whole) return;
  }
}

}  // namespace

bool ConvertFormToReport(const String& SourceFile, const String& TargetFile, bool Wrap) {
  TCursorGuard hourglass(crHourGlass);
  const String target = TargetFile.empty() ? ChangeFileExt(SourceFile, ".QR2") : TargetFile;
  // The intermediate forms live in the temporary folder: the target is written only by the
  // designer's save, so a conversion that fails leaves an existing report as it was.
  String textFile, formFile;
  auto removeTemps = ScopeExit([&] {
    if (!textFile.empty()) DeleteFile(textFile);
    if (!formFile.empty()) DeleteFile(formFile);
  });
  TForm* form = nullptr;
  auto freeForm = ScopeExit([&] {
    if (form) form->Free();
  });
  try {
    // Reading the form may take long: a window with Cancel stands then, until the report is
    // saved (a failure's message comes after it).
    std::optional<TLoadWatch> watch(std::in_place, ExtractFileName(SourceFile), "Converting form");
    // A form past the limit is refused before any of it is converted or made.
    checkElementLimit(SourceFile);
    textFile = CreateTempFile("qmconvert");
    formFile = CreateTempFile("qmconvert");
    if (IsBinaryFormFile(SourceFile)) {
      FormFileToText(SourceFile, textFile);
      FilterFormText(textFile, textFile, Wrap);
    } else {
      FilterFormText(SourceFile, textFile, Wrap);
    }
    FormTextToFile(textFile, formFile);

    form = new TForm(Application);
    ReadFormFile(formFile, form);
    if (form->ComponentCount() == 0 || !DynamicAs<TQuillRep>(form->Components(0)))
      throw ENothingToConvert(Format("The form %s holds no report: there is nothing to convert.", {SourceFile}));

    auto* designer = new TQRepDesigner(form);
    CopyOutsideDataComponents(form);
    KeepFieldFormats(form);
    giveDataSources(form);
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* report = DynamicAs<TDesignQuillReport>(form->Components(i))) {
        designer->SetQReport(report);
        report->SetName("QuillReport");
      }
    if (!designer->QReport()) return false;
    TComponent* module = designer->GetDatamodule(0);
    MoveDataComponents(form, module);
    // Field names without a dataset are looked up in the module's order of datasets and data
    // sources: the report's own dataset answers first.
    if (TDataSet* main = designer->QReport()->DataSet(); main && main->Owner() == module) {
      std::vector<TComponent*> sources;
      for (int i = 0; i < module->ComponentCount(); ++i)
        if (auto* src = DynamicAs<TDataSource>(module->Components(i)); src && src->DataSet() == main)
          sources.push_back(src);
      for (TComponent* src : sources) src->SetComponentIndex(0);
      main->SetComponentIndex(0);
    }
    designer->UseDatamodules = true;
    watch.reset();
    return designer->SaveReportFile(target);
  } catch (const ENothingToConvert& e) {
    MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  } catch (const EComponentLimit&) {
    MessageDlg(Format("The form %s could not be converted: %s.", {SourceFile, ReportElementLimitText()}), mtError,
               TMsgDlgButtons{mbOK}, 0);
    return false;
  } catch (const std::exception& e) {
    MessageDlg(Format("The form %s could not be converted: %s", {SourceFile, String(e.what())}), mtError,
               TMsgDlgButtons{mbOK}, 0);
    return false;
  }
}
