#include "controls/anicursor.h"

#include <algorithm>
#include <cstring>

#include "controls/drawutils.h"
#include "controls/gif.h"
#include "platform/core/streaming.h"

uint16_t CF_QXICON() {
  static const uint16_t fmt = RegisterClipboardFormat("Quillmere Icon");
  return fmt;
}

QM_DEFINE_CLASS(TIconList) {}
QM_DEFINE_CLASS(TIconFrame) {}
QM_DEFINE_CLASS(TAnimatedCursorImage) {}

namespace {

struct TIconRegistration {
  TIconRegistration() {
    RegisterClasses({TIconList::StaticClass(), TIconFrame::StaticClass(), TAnimatedCursorImage::StaticClass()});
    TPicture::RegisterClipboardFormat(CF_QXICON(), TIcon::StaticClass());
  }
} gIconRegistration;

[[noreturn]] void ReadFail() { throw EReadError("Stream read error"); }

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// ---------------------------------------------------------------- icon list

TIconList::TIconList() = default;

TIconList::~TIconList() {
  OnChange = {};
  Clear();
}

void TIconList::EndUpdate() {
  if (updates_ > 0 && --updates_ == 0) Changed();
}

void TIconList::Changed() {
  if (updates_ == 0) OnChange(this);
}

TIcon* TIconList::adopt(TIcon* icon) {
  if (icon) icon->OnChange = [this](TObject*) { Changed(); };
  return icon;
}

void TIconList::check(int index, int limit) const {
  if (index < 0 || index > limit) throw EListError(Format("List index out of bounds (%d)", {index}));
}

TIcon* TIconList::Get(int index) const {
  check(index, Count() - 1);
  return icons_[size_t(index)];
}

void TIconList::Put(int index, TIcon* icon) {
  check(index, Count());
  Updating([&] {
    if (index == Count()) icons_.push_back(adopt(new TIcon()));
    if (!icons_[size_t(index)]) icons_[size_t(index)] = adopt(new TIcon());
    if (icon)
      icons_[size_t(index)]->Assign(icon);
    else
      icons_[size_t(index)]->Assign(std::make_unique<TIcon>().get());
  });
}

int TIconList::Add(TIcon* icon) {
  Insert(Count(), icon);
  return Count() - 1;
}

int TIconList::AddResource(const String& name) {
  InsertResource(Count(), name);
  return Count() - 1;
}

void TIconList::Insert(int index, TIcon* icon) {
  check(index, Count());
  auto copy = std::make_unique<TIcon>();
  if (icon) copy->Assign(icon);
  icons_.insert(icons_.begin() + index, adopt(copy.release()));
  Changed();
}

void TIconList::InsertResource(int index, const String& name) {
  check(index, Count());
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromResourceName(name);
  icons_.insert(icons_.begin() + index, adopt(icon.release()));
  Changed();
}

void TIconList::Delete(int index) {
  check(index, Count() - 1);
  TIcon* icon = icons_[size_t(index)];
  icons_.erase(icons_.begin() + index);
  if (icon) {
    icon->OnChange = {};
    delete icon;
  }
  Changed();
}

void TIconList::Clear() {
  BeginUpdate();
  while (!icons_.empty()) Delete(Count() - 1);
  EndUpdate();
}

void TIconList::Exchange(int a, int b) {
  check(a, Count() - 1);
  check(b, Count() - 1);
  std::swap(icons_[size_t(a)], icons_[size_t(b)]);
  Changed();
}

void TIconList::Move(int from, int to) {
  check(from, Count() - 1);
  check(to, Count() - 1);
  TIcon* icon = icons_[size_t(from)];
  icons_.erase(icons_.begin() + from);
  icons_.insert(icons_.begin() + to, icon);
  Changed();
}

int TIconList::IndexOf(TIcon* icon) const {
  auto it = std::find(icons_.begin(), icons_.end(), icon);
  return it == icons_.end() ? -1 : int(it - icons_.begin());
}

void TIconList::Assign(TPersistent* src) {
  if (auto* l = DynamicAs<TIconList>(src)) {
    if (l == this) return;
    Updating([&] {
      Clear();
      for (TIcon* icon : l->icons_) Add(icon);
    });
  } else if (auto* i = DynamicAs<TIcon>(src)) {
    Updating([&] {
      Clear();
      Add(i);
    });
  } else if (!src) {
    Clear();
  } else {
    TPersistent::Assign(src);
  }
}

void TIconList::DefineProperties(TFiler* filer) {
  filer->DefineBinaryProperty(
      "Icons", [this](TStream& s) { LoadFromStream(s); }, [this](TStream& s) { SaveToStream(s); }, Count() > 0);
}

void TIconList::SaveToStream(TStream& s) {
  int32_t n = Count();
  s.WriteBuffer(&n, 4);
  for (TIcon* icon : icons_) {
    TMemoryStream ms;
    if (icon && !icon->Empty()) icon->SaveToStream(ms);
    int32_t size = int32_t(ms.Size());
    s.WriteBuffer(&size, 4);
    if (size > 0) s.WriteBuffer(ms.Bytes().data(), size);
  }
}

void TIconList::LoadFromStream(TStream& s) {
  Updating([&] {
    Clear();
    int32_t n = 0;
    s.ReadBuffer(&n, 4);
    for (int32_t i = 0; i < n; ++i) {
      int32_t size = 0;
      s.ReadBuffer(&size, 4);
      if (size < 1) {
        icons_.push_back(nullptr);
        continue;
      }
      if (size > s.Size() - s.Position()) ReadFail();
      String bytes(size_t(size), '\0');
      s.ReadBuffer(bytes.data(), size);
      TMemoryStream ms(bytes);
      auto icon = std::make_unique<TIcon>();
      icon->LoadFromStream(ms);
      icons_.push_back(adopt(icon.release()));
    }
  });
}

// ---------------------------------------------------------------- frames

TIconFrame::TIconFrame() : icon_(new TIcon()) {}
TIconFrame::~TIconFrame() { delete icon_; }

void TIconFrame::Assign(TPersistent* src) {
  if (auto* f = DynamicAs<TIconFrame>(src)) {
    icon_->Assign(f->icon_);
    hasIcon_ = f->hasIcon_;
    IsIcon = f->IsIcon;
    Tag = f->Tag;
    HotSpot = f->HotSpot;
    Rate = f->Rate;
    Sequence = f->Sequence;
    return;
  }
  TPersistent::Assign(src);
}

// ---------------------------------------------------------------- animated cursors

namespace {

struct TChunk {
  char Id[4];
  uint32_t Size;
  size_t Data;  // offset of the chunk's data
  bool Is(const char* id) const { return std::memcmp(Id, id, 4) == 0; }
};

// Chunks one after another inside [pos, end) of the data.
struct TChunkReader {
  const uint8_t* d;
  size_t pos, end;
  bool Next(TChunk& c) {
    if (end - pos < 8) return false;
    std::memcpy(c.Id, d + pos, 4);
    c.Size = U32(d + pos + 4);
    c.Data = pos + 8;
    pos += 8;
    return true;
  }
  // Bytes of the chunk that are really there.
  size_t Available(const TChunk& c) const { return std::min<size_t>(c.Size, end - c.Data); }
  bool Whole(const TChunk& c) const { return c.Size <= end - c.Data; }
  // Past the data and its pad byte; false (and at the end) when that lies beyond the data.
  bool Skip(const TChunk& c) {
    uint64_t padded = uint64_t(c.Size) + (c.Size & 1);
    if (padded > end - c.Data) {
      pos = end;
      return false;
    }
    pos = c.Data + size_t(padded);
    return true;
  }
};

// A name field: at most 255 bytes, up to the first NUL.
String FieldText(const uint8_t* p, size_t n) {
  n = std::min<size_t>(n, 255);
  String s(reinterpret_cast<const char*>(p), n);
  if (size_t z = s.find('\0'); z != String::npos) s.resize(z);
  return s;
}

// Copies of icons handed to several steps stop here: no file may make memory grow without end.
constexpr uint64_t kMaxIconBytes = 64u << 20;

}  // namespace

TAnimatedCursorImage::TAnimatedCursorImage() = default;

TAnimatedCursorImage::~TAnimatedCursorImage() { Clear(); }

void TAnimatedCursorImage::Clear() {
  for (TIconFrame* f : frames_) delete f;
  frames_.clear();
  header_ = TAniHeader();
  title_.clear();
  author_.clear();
  colors_ = 0;
}

TIconFrame* TAnimatedCursorImage::Frames(int i) const {
  if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return frames_[size_t(i)];
}

void TAnimatedCursorImage::LoadFromStream(TStream& s) {
  int64_t n = s.Size() - s.Position();
  if (n < 0) ReadFail();
  String bytes(size_t(n), '\0');
  s.ReadBuffer(bytes.data(), n);
  try {
    parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } catch (...) {
    Clear();
    throw;
  }
}

void TAnimatedCursorImage::LoadFromFile(std::string_view path) {
  TFileStream fs(path, fmOpenRead | fmShareDenyNone);
  LoadFromStream(fs);
}

void TAnimatedCursorImage::SaveToStream(TStream&) { ShowNotImplemented(); }

void TAnimatedCursorImage::parse(const uint8_t* d, size_t size) {
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "ACON", 4) != 0) ReadFail();
  Clear();
  size_t end = size_t(std::min<uint64_t>(size, uint64_t(U32(d + 4)) + 8));
  if (end < 12) end = 12;
  TChunkReader r{d, 12, end};
  size_t nextRate = 0, nextSeq = 0;
  int iconsRead = 0;
  uint64_t iconBytes = 0;
  TChunk c;
  while (r.Next(c)) {
    if (c.Is("anih")) {
      if (r.Available(c) < 36) ReadFail();
      const uint8_t* h = d + c.Data;
      TAniHeader a;
      a.HeaderSize = U32(h), a.Frames = U32(h + 4), a.Steps = U32(h + 8), a.Width = U32(h + 12),
      a.Height = U32(h + 16), a.BitCount = U32(h + 20), a.Planes = U32(h + 24), a.DisplayRate = U32(h + 28),
      a.Flags = U32(h + 32);
      if (!(a.Flags & 1) || a.Steps == 0) ReadFail();
      // Every step needs bytes of its own further on: counts beyond the data are refused.
      uint64_t room = (end - c.Data) / 8;
      if (a.Steps > room || a.Frames > room) ReadFail();
      header_ = a;
      for (TIconFrame* f : frames_) delete f;
      frames_.clear();
      nextRate = nextSeq = 0;
      // One entry per step; without a "seq " chunk step i shows icon i.
      for (uint32_t i = 0; i < a.Steps; ++i) {
        auto* f = new TIconFrame();
        f->Sequence = int(i);
        f->Rate = a.DisplayRate;
        frames_.push_back(f);
      }
    } else if (c.Is("rate") || c.Is("seq ")) {
      bool rate = c.Is("rate");
      size_t& next = rate ? nextRate : nextSeq;
      for (size_t k = 0; k + 4 <= r.Available(c) && next < frames_.size(); k += 4, ++next) {
        uint32_t v = U32(d + c.Data + k);
        if (rate)
          frames_[next]->Rate = v;
        else
          frames_[next]->Sequence = v > 0x7FFFFFFF ? -2 : int(v);
      }
    } else if (c.Is("LIST") && r.Available(c) >= 4) {
      const uint8_t* type = d + c.Data;
      TChunkReader sub{d, c.Data + 4, c.Data + r.Available(c)};
      TChunk sc;
      if (std::memcmp(type, "fram", 4) == 0) {
        while (sub.Next(sc)) {
          if (!sc.Is("icon")) {
            if (!sub.Skip(sc)) break;
            continue;
          }
          // A truncated resource, or one neither icon nor cursor, ends the list.
          if (!sub.Whole(sc) || sc.Size < 6) break;
          String res(reinterpret_cast<const char*>(d + sc.Data), sc.Size);
          auto* p = reinterpret_cast<uint8_t*>(res.data());
          int kind = U16(p + 2);
          if (U16(p) != 0 || (kind != 1 && kind != 2)) break;
          bool isIcon = kind == 1;
          p[2] = 1;
          TPoint hot;
          // The directory walk stops at the end of the chunk's bytes, whatever the count says.
          int entries = U16(p + 4);
          for (int i = 0; i < entries && 6 + 16 * size_t(i + 1) <= res.size(); ++i) {
            const uint8_t* e = p + 6 + 16 * i;
            uint32_t off = U32(e + 12);
            int bits = 0;
            if (off <= res.size() && res.size() - off >= 16 && U32(p + off) == 40) bits = U16(p + off + 14);
            uint16_t colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
            colors_ = std::max(colors_, colors);
            hot = {U16(e + 4), U16(e + 6)};
          }
          auto icon = std::make_unique<TIcon>();
          TMemoryStream ms(res);
          icon->LoadFromStream(ms);
          if (isIcon) hot = {icon->Width() / 2, icon->Height() / 2};
          auto give = [&](TIconFrame* f) {
            iconBytes += sc.Size;
            if (iconBytes > kMaxIconBytes) ReadFail();
            f->icon_->Assign(icon.get());
            f->hasIcon_ = true;
            f->IsIcon = isIcon;
            std::memcpy(f->Tag.Id, sc.Id, 4);
            f->Tag.Size = sc.Size;
            f->HotSpot = hot;
          };
          bool given = false;
          for (TIconFrame* f : frames_)
            if (f->Sequence == iconsRead) {
              give(f);
              given = true;
            }
          if (!given) {
            auto* f = new TIconFrame();
            f->Sequence = -1;
            f->Rate = header_.DisplayRate;
            frames_.push_back(f);
            give(f);
          }
          ++iconsRead;
          if (!sub.Skip(sc)) break;
        }
      } else if (std::memcmp(type, "INFO", 4) == 0) {
        while (sub.Next(sc)) {
          if (!sub.Whole(sc)) break;
          if (sc.Is("INAM")) title_ = FieldText(d + sc.Data, sc.Size);
          else if (sc.Is("IART")) author_ = FieldText(d + sc.Data, sc.Size);
          if (!sub.Skip(sc)) break;
        }
      }
    }
    if (!r.Skip(c)) break;
  }
  std::vector<TIconFrame*> kept;
  for (TIconFrame* f : frames_) {
    if (f->hasIcon_)
      kept.push_back(f);
    else
      delete f;
  }
  frames_ = std::move(kept);
  header_.Steps = uint32_t(frames_.size());
  if (frames_.empty()) ReadFail();
}

void TAnimatedCursorImage::Assign(TPersistent* src) {
  if (auto* a = DynamicAs<TAnimatedCursorImage>(src)) {
    if (a == this) return;
    Clear();
    header_ = a->header_;
    title_ = a->title_;
    author_ = a->author_;
    colors_ = a->colors_;
    for (TIconFrame* f : a->frames_) {
      auto* copy = new TIconFrame();
      frames_.push_back(copy);
      copy->Assign(f);
    }
  } else if (!src) {
    Clear();
  } else {
    TPersistent::Assign(src);
  }
}

TBitmap* TAnimatedCursorImage::MakeStrip(bool vertical, bool reduce, TColor brush) const {
  if (frames_.empty()) return nullptr;
  TIcon* first = frames_[0]->Icon();
  int w = first->Width(), h = first->Height();
  int n = Count();
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(vertical ? w : w * n, vertical ? h * n : h);
  b->Canvas()->Brush()->SetColor(brush);
  b->Canvas()->FillRect(Rect(0, 0, b->Width(), b->Height()));
  for (int i = 0; i < n; ++i) b->Canvas()->Draw(vertical ? 0 : w * i, vertical ? h * i : 0, frames_[size_t(i)]->Icon());
  if (reduce) {
    std::unique_ptr<TMemoryStream> ms = ColorsToDIBStream(b.get(), std::max<int>(colors_, 16));
    auto reduced = std::make_unique<TBitmap>();
    reduced->LoadFromStream(*ms);
    return reduced.release();
  }
  return b.release();
}

void TAnimatedCursorImage::AssignTo(TPersistent* dest) {
  if (auto* icon = DynamicAs<TIcon>(dest)) {
    if (frames_.empty())
      icon->Assign(std::make_unique<TIcon>().get());
    else
      icon->Assign(frames_[0]->Icon());
  } else if (auto* gif = DynamicAs<TGIFImage>(dest)) {
    gif->NewImage();
    gif->SetBackgroundColor(clWindow);
    for (TIconFrame* f : frames_) {
      TGIFFrame* frame = gif->Frames(gif->AddFrame(f->Icon()));
      // Jiffies of 1/60 s as milliseconds, stored as they are.
      frame->Data().DelayTime = uint16_t(std::min<uint64_t>(uint64_t(f->Rate) * 100 / 6, 65535));
    }
    gif->Changed(gif);
  } else if (auto* bmp = DynamicAs<TBitmap>(dest)) {
    std::unique_ptr<TBitmap> strip(MakeStrip(false, true, bmp->Canvas()->Brush()->Color()));
    if (strip)
      bmp->Assign(strip.get());
    else
      bmp->Assign(nullptr);
  } else if (auto* list = DynamicAs<TIconList>(dest)) {
    list->Updating([&] {
      list->Clear();
      for (TIconFrame* f : frames_) list->Add(f->Icon());
    });
  } else {
    TPersistent::AssignTo(dest);
  }
}

