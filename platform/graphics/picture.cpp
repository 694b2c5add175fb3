// TGraphic, TPicture and the registries of file and clipboard formats.

#include <cstring>
#include <mutex>

#include "platform/core/streaming.h"
#include "platform/graphics/bitmap_p.h"
#include "platform/graphics/emf_p.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"

// ---------------------------------------------------------------- TGraphic

QM_DEFINE_CLASS(TGraphic) {}

void TGraphic::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName()); }
void TGraphic::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName()); }

void TGraphic::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Changed(this);
}

void TGraphic::SetModified(bool v) {
  if (v) Changed(this);
  else modified_ = false;
}

void TGraphic::Changed(TObject*) {
  modified_ = true;
  OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow, const TRect& r,
                        const String& msg) {
  OnProgress(sender, stage, percent, redrawNow, r, msg);
}

void TGraphic::LoadFromFile(std::string_view path) {
  TFileStream fs(path, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(fs);
}

void TGraphic::SaveToFile(std::string_view path) {
  TMemoryStream ms;
  SaveToStream(ms);
  SafeWriteFile(path, ms.Bytes());
}

void TGraphic::LoadFromClipboardFormat(uint16_t, const String&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(uint16_t&, String&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

bool TGraphic::Equals(TGraphic* other) {
  if (!other || other->ClassType() != ClassType()) return false;
  if (Empty() || other->Empty()) return Empty() && other->Empty();
  TMemoryStream a, b;
  SaveToStream(a);
  other->SaveToStream(b);
  return a.Bytes() == b.Bytes();
}

void TGraphic::ReadData(TStream& s) { LoadFromStream(s); }
void TGraphic::WriteData(TStream& s) { SaveToStream(s); }

void TGraphic::DefineProperties(TFiler* filer) {
  filer->DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !Empty());
}

// Size-prefixed data, as bitmaps store it in forms.
namespace {
String ReadSized(TStream& s) {
  int32_t n = 0;
  s.ReadBuffer(&n, 4);
  if (n < 0 || n > s.Size() - s.Position()) throw EInvalidGraphic("Bitmap image is not valid: bad data size");
  String bytes(size_t(n), '\0');
  s.ReadBuffer(bytes.data(), n);
  return bytes;
}
}  // namespace

void TBitmap::ReadData(TStream& s) {
  String bytes = ReadSized(s);
  if (bytes.empty()) {
    Assign(nullptr);
    return;
  }
  TMemoryStream ms(bytes);
  LoadFromStream(ms);
}

void TBitmap::WriteData(TStream& s) {
  TMemoryStream ms;
  SaveToStream(ms);
  int32_t n = int32_t(ms.Size());
  s.WriteBuffer(&n, 4);
  s.WriteBuffer(ms.Bytes().data(), n);
}

// ---------------------------------------------------------------- registries

namespace {

struct FileFormat {
  String ext;  // lower case, without the dot
  String description;
  TGraphicClass cls;
};

struct Registry {
  std::mutex mutex;
  std::vector<FileFormat> files;
  std::vector<std::pair<uint16_t, TGraphicClass>> clips;
};

Registry& Reg() {
  static Registry* r = [] {
    auto* g = new Registry();
    g->files = {
        {"bmp", "Bitmaps", TBitmap::StaticClass()},
        {"ico", "Icons", TIcon::StaticClass()},
        {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
        {"wmf", "Metafiles", TMetafile::StaticClass()},
        {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
        {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
    };
    g->clips = {{CF_BITMAP, TBitmap::StaticClass()},
                {CF_DIB, TBitmap::StaticClass()},
                {CF_ENHMETAFILE, TMetafile::StaticClass()}};
    return g;
  }();
  return *r;
}

String NormExt(std::string_view ext) {
  if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
  return LowerCase(ext);
}

TClassRegistration gGraphicClasses{TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                                   TJPEGImage::StaticClass(), TPicture::StaticClass(), TFont::StaticClass(),
                                   TPen::StaticClass(), TBrush::StaticClass()};

}  // namespace

void TPicture::RegisterFileFormat(std::string_view ext, std::string_view description, TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  String e = NormExt(ext);
  for (FileFormat& f : r.files)
    if (f.ext == e) {
      f.description = String(description);
      f.cls = cls;
      return;
    }
  r.files.push_back({e, String(description), cls});
  if (cls) RegisterClass(cls);
}

void TPicture::RegisterClipboardFormat(uint16_t fmt, TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto& c : r.clips)
    if (c.first == fmt) {
      c.second = cls;
      return;
    }
  r.clips.emplace_back(fmt, cls);
}

uint16_t TPicture::ClipboardFormatOf(TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& c : r.clips)
    if (c.second == cls) return c.first;
  return 0;
}

void TPicture::UnregisterGraphicClass(TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::erase_if(r.files, [cls](const FileFormat& f) { return f.cls && f.cls->InheritsFrom(cls); });
  std::erase_if(r.clips, [cls](const auto& c) { return c.second && c.second->InheritsFrom(cls); });
}

TGraphicClass TPicture::FileFormatClass(std::string_view ext) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  String e = NormExt(ext);
  for (const FileFormat& f : r.files)
    if (f.ext == e) return f.cls;
  return nullptr;
}

bool TPicture::SupportsClipboardFormat(uint16_t fmt) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& c : r.clips)
    if (c.first == fmt) return true;
  return false;
}

String TPicture::GraphicFilter(TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  String all, parts;
  int count = 0;
  for (const FileFormat& f : r.files) {
    if (cls && !(f.cls && f.cls->InheritsFrom(cls))) continue;
    String mask = "*." + f.ext;
    if (!all.empty()) all += ";";
    all += mask;
    if (!parts.empty()) parts += "|";
    parts += f.description + " (" + mask + ")|" + mask;
    ++count;
  }
  if (count > 1) return "All (" + all + ")|" + all + "|" + parts;
  return parts;
}

String TPicture::GraphicExtension(TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const FileFormat& f : r.files)
    if (f.cls == cls) return f.ext;
  return "";
}

String TPicture::GraphicFileMask(TGraphicClass cls) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  String out;
  for (const FileFormat& f : r.files) {
    if (cls && !(f.cls && f.cls->InheritsFrom(cls))) continue;
    if (!out.empty()) out += ";";
    out += "*." + f.ext;
  }
  return out;
}

// ---------------------------------------------------------------- TPicture

QM_DEFINE_CLASS(TPicture) {}

TPicture::TPicture() = default;

TPicture::~TPicture() {
  if (graphic_) graphic_->Free();
}

namespace {
TGraphic* NewGraphic(TGraphicClass cls) {
  if (!cls || !cls->InheritsFrom(TGraphic::StaticClass()) || !cls->Create)
    throw EInvalidGraphic("Invalid graphic class");
  TObject* o = CreateInstance(cls, nullptr);
  auto* g = DynamicAs<TGraphic>(o);
  if (!g) {
    if (o) o->Free();
    throw EInvalidGraphic("Invalid graphic class");
  }
  return g;
}
}  // namespace

void TPicture::Changed(TObject*) { OnChange(this); }

void TPicture::loadGraphic(TGraphicClass cls, const std::function<void(TGraphic*)>& load) {
  TGraphic* g = NewGraphic(cls);
  if (load) {
    try {
      load(g);
    } catch (...) {
      g->Free();
      throw;
    }
  }
  if (graphic_) graphic_->Free();
  graphic_ = g;
  graphic_->OnChange = [this](TObject* s) { Changed(s); };
  graphic_->OnProgress = [this](TObject* s, TProgressStage st, uint8_t pc, bool rn, const TRect& r, const String& m) {
    OnProgress(s, st, pc, rn, r, m);
  };
  Changed(this);
}

void TPicture::forceType(TGraphicClass cls) {
  if (graphic_ && graphic_->ClassType() == cls) return;
  loadGraphic(cls, nullptr);
}

void TPicture::SetGraphic(TGraphic* g) {
  if (g == graphic_) return;
  TGraphic* n = nullptr;
  if (g) {
    n = NewGraphic(g->ClassType());
    try {
      n->Assign(g);
    } catch (...) {
      n->Free();
      throw;
    }
  }
  if (graphic_) graphic_->Free();
  graphic_ = n;
  if (graphic_) {
    graphic_->OnChange = [this](TObject* s) { Changed(s); };
    graphic_->OnProgress = [this](TObject* s, TProgressStage st, uint8_t pc, bool rn, const TRect& r, const String& m) {
      OnProgress(s, st, pc, rn, r, m);
    };
  }
  Changed(this);
}

void TPicture::Assign(TPersistent* src) {
  if (!src) return SetGraphic(nullptr);
  if (auto* p = DynamicAs<TPicture>(src)) return SetGraphic(p->graphic_);
  if (auto* g = DynamicAs<TGraphic>(src)) return SetGraphic(g);
  TPersistent::Assign(src);
}

TBitmap* TPicture::Bitmap() {
  forceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(graphic_);
}
void TPicture::SetBitmap(TBitmap* b) { SetGraphic(b); }

TIcon* TPicture::Icon() {
  forceType(TIcon::StaticClass());
  return static_cast<TIcon*>(graphic_);
}
void TPicture::SetIcon(TIcon* i) { SetGraphic(i); }

TMetafile* TPicture::Metafile() {
  forceType(TMetafile::StaticClass());
  return static_cast<TMetafile*>(graphic_);
}
void TPicture::SetMetafile(TMetafile* m) { SetGraphic(m); }

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(std::string_view path) {
  String ext = ExtractFileExt(path);
  TGraphicClass cls = FileFormatClass(ext);
  if (!cls) throw EInvalidGraphic(Format("Unknown picture file extension (%s)", {ext}));
  loadGraphic(cls, [&](TGraphic* g) { g->LoadFromFile(path); });
}

namespace {
// The file extension of the picture format whose signature begins b ("" when none is known).
String pictureFormatOf(const String& b) {
  auto at = [&](size_t i, std::string_view sig) { return b.size() >= i + sig.size() && b.compare(i, sig.size(), sig) == 0; };
  using namespace std::string_view_literals;
  if (at(0, "BM")) return "bmp";
  if (at(0, "\xFF\xD8\xFF")) return "jpg";
  if (at(0, "GIF8")) return "gif";
  if (emf::IsWindowsMetafile(reinterpret_cast<const uint8_t*>(b.data()), b.size())) return "wmf";
  if (at(40, " EMF")) return "emf";
  if (at(0, "\0\0\1\0"sv)) return "ico";
  return "";
}
}  // namespace

void TPicture::LoadFromFileBytes(const String& bytes) {
  TGraphicClass cls = FileFormatClass(pictureFormatOf(bytes));
  if (!cls) throw EInvalidGraphic("Unknown picture format");
  loadGraphic(cls, [&](TGraphic* g) {
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    ms.SetPosition(0);
    g->LoadFromStream(ms);
  });
}

void TPicture::SaveToFile(std::string_view path) {
  if (graphic_) graphic_->SaveToFile(path);
}

void TPicture::LoadFromClipboardFormat(uint16_t fmt, const String& data) {
  TGraphicClass cls = nullptr;
  {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& c : r.clips)
      if (c.first == fmt) cls = c.second;
  }
  if (!cls) throw EInvalidGraphic("Unsupported clipboard format");
  loadGraphic(cls, [&](TGraphic* g) { g->LoadFromClipboardFormat(fmt, data); });
}

void TPicture::SaveToClipboardFormat(uint16_t& fmt, String& data) {
  if (graphic_) graphic_->SaveToClipboardFormat(fmt, data);
}

void TPicture::DefineProperties(TFiler* filer) {
  filer->DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
      graphic_ && !graphic_->Empty());
}

void TPicture::ReadData(TStream& s) {
  uint8_t len = 0;
  s.ReadBuffer(&len, 1);
  String name(len, '\0');
  s.ReadBuffer(name.data(), len);
  if (name.empty()) return SetGraphic(nullptr);
  TGraphicClass cls = nullptr;
  {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const FileFormat& f : r.files)
      if (f.cls && SameText(f.cls->ClassName, name)) cls = f.cls;
  }
  if (!cls) cls = GetClass(name);
  if (!cls || !cls->InheritsFrom(TGraphic::StaticClass())) {
    // A picture of a class this program does not know is left empty.
    s.Seek(0, soEnd);
    return SetGraphic(nullptr);
  }
  loadGraphic(cls, [&](TGraphic* g) { g->ReadData(s); });
}

void TPicture::WriteData(TStream& s) {
  String name = graphic_ ? graphic_->ClassName() : String();
  if (name.size() > 255) name.resize(255);
  uint8_t len = uint8_t(name.size());
  s.WriteBuffer(&len, 1);
  s.WriteBuffer(name.data(), len);
  if (graphic_) graphic_->WriteData(s);
}
