#include "controls/gif.h"

#include <algorithm>
#include <cstring>

#include "controls/drawutils.h"
#include "platform/graphics/metafile.h"

uint16_t CF_GIFIMAGE() {
  static const uint16_t fmt = RegisterClipboardFormat("GIF Image");
  return fmt;
}

QM_DEFINE_CLASS(TGIFFrame) {}
QM_DEFINE_CLASS(TGIFImage) {}

namespace {

struct TGIFRegistration {
  TGIFRegistration() {
    RegisterClasses({TGIFImage::StaticClass(), TGIFFrame::StaticClass()});
    TPicture::RegisterFileFormat("gif", "CompuServe GIF Image", TGIFImage::StaticClass());
    TPicture::RegisterClipboardFormat(CF_GIFIMAGE(), TGIFImage::StaticClass());
  }
} gGIFRegistration;

[[noreturn]] void NoData() { throw EInvalidGraphicOperation("No GIF Data to write"); }

bool IsIndexed(TPixelFormat pf) { return pf == pf1bit || pf == pf4bit || pf == pf8bit; }

int BitsOf(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    default: return 24;
  }
}

// Palette entry as the bitmap file stores it from a colour $00BBGGRR.
uint32_t QuadOf(TColor c) {
  c = ColorToRGB(c);
  return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16;
}

}  // namespace

// ---------------------------------------------------------------- bitmaps as DIBs

TPixelFormat GetBitmapPixelFormat(TBitmap* bitmap) { return bitmap->PixelFormat(); }

TDIBImage BitmapToDIB(TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) throw EInvalidGraphic("Bitmap image is not valid");
  TPixelFormat pf = bitmap->PixelFormat();
  TDIBImage d;
  const int w = bitmap->Width(), h = bitmap->Height();
  if (IsIndexed(pf)) {
    int bits = BitsOf(pf);
    d.Allocate(w, h, bits);
    size_t bytes = size_t(DIBRowSize(w, bits));
    for (int y = 0; y < h; ++y)
      std::memcpy(d.Row(h - 1 - y), bitmap->ScanLine(y), std::min(bytes, size_t(bitmap->BytesPerScanLine())));
    for (TColor c : bitmap->Palette()) d.Palette.push_back(QuadOf(c));
    return d;
  }
  TBitmap converted;
  TBitmap* src = bitmap;
  if (pf != pf24bit && pf != pf32bit && pf != pfDevice) {
    converted.Assign(bitmap);
    converted.SetPixelFormat(pf24bit);
    src = &converted;
    pf = pf24bit;
  }
  d.Allocate(w, h, 24);
  int step = pf == pf24bit ? 3 : 4;
  for (int y = 0; y < h; ++y) {
    const auto* s = static_cast<const uint8_t*>(src->ScanLine(y));
    uint8_t* o = d.Row(h - 1 - y);
    if (step == 3) {
      std::memcpy(o, s, size_t(w) * 3);
    } else {
      for (int x = 0; x < w; ++x, s += 4, o += 3) o[0] = s[0], o[1] = s[1], o[2] = s[2];
    }
  }
  return d;
}

std::unique_ptr<TMemoryStream> BitmapToDIBStream(TBitmap* bitmap, TPixelFormat target, TColorReduction method) {
  if (!bitmap || bitmap->Empty()) throw EInvalidGraphic("Bitmap image is not valid");
  auto out = std::make_unique<TMemoryStream>();
  if (target == bitmap->PixelFormat() && method != crGrayscale) {
    bitmap->SaveToStream(*out);
    out->SetPosition(0);
    return out;
  }
  if (target != pf1bit && target != pf4bit && target != pf8bit && target != pf24bit) ShowNotImplemented();
  if (target == pf1bit || target == pf4bit || target == pf24bit) {
    TBitmap converted;
    converted.Assign(bitmap);
    converted.SetPixelFormat(target);
    converted.SaveToStream(*out);
  } else {
    TDIBImage d = BitmapToDIB(bitmap);
    if (d.BitCount != 24) {
      TBitmap converted;
      converted.Assign(bitmap);
      converted.SetPixelFormat(pf24bit);
      d = BitmapToDIB(&converted);
    }
    out->WriteString(DIBToBMPFile(ReduceColors(d, method)));
  }
  out->SetPosition(0);
  return out;
}

std::unique_ptr<TMemoryStream> ColorsToDIBStream(TBitmap* bitmap, int colors) {
  TPixelFormat pf = colors <= 2 ? pf1bit : colors <= 16 ? pf4bit : colors <= 256 ? pf8bit : pf24bit;
  return BitmapToDIBStream(bitmap, pf, DefaultColorReduction);
}

// ---------------------------------------------------------------- frames

TGIFFrame::TGIFFrame(TGIFImage* owner) : owner_(owner) { reset(); }

TGIFFrame::~TGIFFrame() = default;

void TGIFFrame::reset() { d_.Reset(); }

TGIFFrameData& TGIFFrame::Data() {
  syncComment();
  return d_;
}

void TGIFFrame::SetDelayTime(uint16_t ms) {
  if (ms == d_.DelayTime) return;
  d_.DelayTime = ms;
  if (owner_) {
    if (ms > 0) owner_->version_ = gv89a;
    owner_->Changed(owner_);
  }
}

TStrings* TGIFFrame::Comment() {
  if (!comment_) {
    comment_ = std::make_unique<TStringList>();
    if (const auto* lines = d_.Comment())
      for (const String& l : *lines) comment_->Add(l);
    else
      d_.Extensions.push_back({ekComment, {}, {}});
  }
  return comment_.get();
}

void TGIFFrame::syncComment() {
  if (!comment_) return;
  TExtension* last = nullptr;
  for (auto& e : d_.Extensions)
    if (e.Kind == ekComment) last = &e;
  if (!last) {
    d_.Extensions.push_back({ekComment, {}, {}});
    last = &d_.Extensions.back();
  }
  last->Data.clear();
  for (int i = 0; i < comment_->Count(); ++i) last->Data.push_back(comment_->Get(i));
}

TBitmap* TGIFFrame::Bitmap() {
  if (bitmap_ && !bitmap_->Empty()) return bitmap_.get();
  bitmap_ = std::make_unique<TBitmap>();
  if (!HasRaster()) return bitmap_.get();
  TGIFProgress progress;
  if (owner_) progress = [this](TGIFProgressStage s, int p, const String& m) { owner_->reportProgress(s, p, m); };
  TDIBImage dib = DecodeFrame(d_, progress);
  TMemoryStream ms(DIBToBMPFile(dib, 128));
  bitmap_->LoadFromStream(ms);
  if (!bitmap_->Monochrome()) bitmap_->SetHandleType(bmDDB);
  return bitmap_.get();
}

int TGIFFrame::Width() {
  if (!bitmap_ && !HasRaster()) return 0;
  return Bitmap()->Width();
}

int TGIFFrame::Height() {
  if (!bitmap_ && !HasRaster()) return 0;
  return Bitmap()->Height();
}

void TGIFFrame::Draw(TCanvas* canvas, const TRect& r, bool transparent) {
  TBitmap* b = Bitmap();
  if (transparent && d_.TransparentColor != clNone)
    StretchDrawRectTransparent(canvas, r.Left, r.Top, RectWidth(r), RectHeight(r), Rect(0, 0, b->Width(), b->Height()),
                               b, d_.TransparentColor);
  else
    canvas->StretchDraw(r, b);
}

void TGIFFrame::Assign(TPersistent* src) {
  if (!src) {
    reset();
    bitmap_.reset();
  } else if (auto* f = DynamicAs<TGIFFrame>(src)) {
    if (f == this) return;
    TGIFFrameData& s = f->Data();
    d_.Item = s.Item;
    d_.LocalColors = f->owner_ == owner_ ? s.LocalColors : true;
    d_.Left = s.Left;
    d_.Top = s.Top;
    d_.Interlaced = s.Interlaced;
    d_.Corrupted = s.Corrupted;
    d_.Grayscale = s.Grayscale;
    d_.TransparentColor = s.TransparentColor;
    d_.DelayTime = s.DelayTime;
    d_.DisposalMethod = s.DisposalMethod;
    if (f->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(f->bitmap_.get());
    }
    if (const auto* lines = s.Comment(); lines && !lines->empty()) {
      TStrings* c = Comment();
      c->Clear();
      for (const String& l : *lines) c->Add(l);
    }
  } else if (auto* img = DynamicAs<TGIFImage>(src)) {
    if (img->Count() == 0)
      Assign(nullptr);
    else
      Assign(img->Frames(img->CurrentIndex() < 0 ? 0 : img->CurrentIndex()));
    return;
  } else if (auto* g = DynamicAs<TGraphic>(src)) {
    if (g->Empty()) {
      Assign(nullptr);
      return;
    }
    reset();
    bitmap_ = std::make_unique<TBitmap>();
    bool drawn = DynamicAs<TMetafile>(g) != nullptr;
    if (!drawn) {
      try {
        bitmap_->Assign(g);
      } catch (const Exception&) {
        drawn = true;
      }
    }
    if (drawn) {
      // Pictures a bitmap cannot take are drawn; what they leave unpainted stays $FF00FF.
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
      bitmap_->SetSize(g->Width(), g->Height());
      bitmap_->Canvas()->FillRect(Rect(0, 0, g->Width(), g->Height()));
      bitmap_->Canvas()->Draw(0, 0, g);
    }
    if (g->Transparent()) {
      if (auto* b = DynamicAs<TBitmap>(g))
        d_.TransparentColor = b->TransparentColor();
      else
        d_.TransparentColor = GetNearestColor(bitmap_->Canvas()->Brush()->Color());
    }
  } else {
    TPersistent::Assign(src);
  }
  if (owner_) owner_->RecomputeScreenSize();
}

void TGIFFrame::AssignTo(TPersistent* dest) {
  if (DynamicAs<TGIFFrame>(dest) || DynamicAs<TGIFImage>(dest)) {
    dest->Assign(this);
  } else if (auto* g = DynamicAs<TGraphic>(dest)) {
    g->Assign(Bitmap());
    if (auto* b = DynamicAs<TBitmap>(g); b && d_.TransparentColor != clNone) {
      b->SetTransparentColor(GetNearestColor(d_.TransparentColor));
      b->SetTransparent(true);
    }
  } else {
    TPersistent::AssignTo(dest);
  }
}

void TGIFFrame::EncodeBitmap() {
  if (!bitmap_ || bitmap_->Empty()) NoData();
  TDIBImage dib = BitmapToDIB(bitmap_.get());
  if (dib.BitCount == 24) dib = ReduceColors(dib, d_.Grayscale ? crGrayscale : DefaultColorReduction);
  TGIFFileData file = owner_ ? owner_->header() : TGIFFileData();
  TGIFProgress progress;
  if (owner_) progress = [this](TGIFProgressStage s, int p, const String& m) { owner_->reportProgress(s, p, m); };
  EncodeFrame(file, d_, dib, progress);
  if (owner_) {
    owner_->data_->Global = file.Global;
    owner_->data_->GlobalDepth = file.GlobalDepth;
    owner_->screenWidth_ = std::max(owner_->screenWidth_, file.ScreenWidth);
    owner_->screenHeight_ = std::max(owner_->screenHeight_, file.ScreenHeight);
  }
}

void TGIFFrame::ReleaseBitmap() {
  if (HasRaster()) bitmap_.reset();
}

// ---------------------------------------------------------------- images

TGIFImage::TGIFImage() {
  NewImage();
  SetTransparent(true);
}

TGIFImage::~TGIFImage() {
  OnChange = {};
  clearFrames();
}

void TGIFImage::clearFrames() {
  for (TGIFFrame* f : frames_) delete f;
  frames_.clear();
}

void TGIFImage::NewImage() {
  data_ = std::make_shared<TGIFData>();
  clearFrames();
  current_ = -1;
  background_ = clNone;
  repeatCount_ = 1;
  looping_ = false;
  version_ = gvNone;
  screenWidth_ = screenHeight_ = 0;
}

TGIFFrame* TGIFImage::Frames(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return frames_[size_t(index)];
}

void TGIFImage::SetCurrentIndex(int i) { current_ = (i >= -1 && i < Count()) ? i : current_; }

int TGIFImage::AddFrame(TGraphic* graphic) {
  auto* f = new TGIFFrame(this);
  frames_.push_back(f);
  current_ = Count() - 1;
  f->Assign(graphic);
  if (version_ == gvNone) version_ = gv87a;
  if (Count() > 1) version_ = gv89a;
  return current_;
}

void TGIFImage::SetBackgroundColor(TColor c) {
  if (c == background_) return;
  background_ = c;
  Changed(this);
}

void TGIFImage::SetLooping(bool v) {
  if (v == looping_) return;
  looping_ = v;
  Changed(this);
}

void TGIFImage::SetRepeatCount(int v) {
  uint16_t n = uint16_t(std::clamp(v, 0, 30000));
  if (n == repeatCount_) return;
  repeatCount_ = n;
  Changed(this);
}

void TGIFImage::RecomputeScreenSize() {
  screenWidth_ = screenHeight_ = 0;
  // A frame's encoded size is its picture's size, so frames not yet decoded stay so.
  for (TGIFFrame* f : frames_) {
    bool decoded = f->HasBitmap() || !f->HasRaster();
    screenWidth_ = std::max(screenWidth_, (decoded ? f->Width() : f->d_.Item->Width) + f->d_.Left);
    screenHeight_ = std::max(screenHeight_, (decoded ? f->Height() : f->d_.Item->Height) + f->d_.Top);
  }
}

bool TGIFImage::Empty() const {
  if (frames_.empty()) return true;
  TGIFFrame* f = frames_[size_t(current_ < 0 ? 0 : current_)];
  return !f->HasBitmap() && !f->HasRaster();
}

int TGIFImage::Width() const {
  if (current_ < 0 || current_ >= Count()) return 0;
  return frames_[size_t(current_)]->Bitmap()->Width();
}

int TGIFImage::Height() const {
  if (current_ < 0 || current_ >= Count()) return 0;
  return frames_[size_t(current_)]->Bitmap()->Height();
}

void TGIFImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the Size of a GIF image"); }
void TGIFImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the Size of a GIF image"); }

bool TGIFImage::Transparent() const {
  if (!TGraphic::Transparent()) return false;
  return std::any_of(frames_.begin(), frames_.end(), [](TGIFFrame* f) { return f->TransparentColor() != clNone; });
}

TColorTable TGIFImage::Palette() const {
  if (frames_.empty()) return {};
  return frames_[size_t(current_ < 0 ? 0 : current_)]->Bitmap()->Palette();
}

bool TGIFImage::Equals(TGraphic* other) {
  auto* g = DynamicAs<TGIFImage>(other);
  return g && g->data_ == data_;
}

void TGIFImage::Draw(TCanvas* canvas, const TRect& r) {
  if (current_ >= 0 && current_ < Count()) frames_[size_t(current_)]->Draw(canvas, r, Transparent());
}

void TGIFImage::Assign(TPersistent* src) {
  if (!src) {
    NewImage();
    Changed(this);
  } else if (auto* g = DynamicAs<TGIFImage>(src)) {
    if (g == this) return;
    data_ = g->data_;
    version_ = g->version_;
    background_ = g->background_;
    repeatCount_ = g->repeatCount_;
    looping_ = g->looping_;
    clearFrames();
    for (TGIFFrame* sf : g->frames_) {
      auto* f = new TGIFFrame(this);
      f->Assign(sf);
      f->d_.LocalColors = sf->d_.LocalColors;
      frames_.push_back(f);
    }
    screenWidth_ = g->screenWidth_;
    screenHeight_ = g->screenHeight_;
    current_ = g->current_;
    Changed(this);
  } else if (auto* fr = DynamicAs<TGIFFrame>(src)) {
    std::shared_ptr<TGIFData> from = fr->owner_ ? fr->owner_->data_ : nullptr;
    // One of our own frames must outlive the clearing below.
    std::unique_ptr<TGIFFrame> own;
    if (auto it = std::find(frames_.begin(), frames_.end(), fr); it != frames_.end()) {
      own.reset(fr);
      frames_.erase(it);
    }
    NewImage();
    if (from) {
      data_->Aspect = from->Aspect;
      data_->GlobalDepth = from->GlobalDepth;
      data_->ColorResolution = from->ColorResolution;
      data_->Global = from->Global;
    }
    auto* f = new TGIFFrame(this);
    frames_.push_back(f);
    current_ = 0;
    f->Assign(fr);
    if (version_ == gvNone) version_ = gv87a;
    Changed(this);
  } else if (auto* b = DynamicAs<TBitmap>(src)) {
    NewImage();
    AddFrame(b);
    Changed(this);
  } else {
    TGraphic::Assign(src);
  }
}

void TGIFImage::AssignTo(TPersistent* dest) {
  if (auto* g = DynamicAs<TGIFImage>(dest)) {
    g->Assign(this);
  } else if (auto* gr = DynamicAs<TGraphic>(dest)) {
    if (Empty())
      gr->Assign(nullptr);
    else if (current_ >= 0)
      frames_[size_t(current_)]->AssignTo(gr);
    else
      gr->Assign(frames_[0]->Bitmap());
  } else {
    TGraphic::AssignTo(dest);
  }
}

void TGIFImage::reportProgress(TGIFProgressStage stage, int percent, const String& msg) {
  Progress(this, TProgressStage(stage), uint8_t(std::clamp(percent, 0, 100)), false, TRect{}, msg);
}

TGIFFileData TGIFImage::header() const {
  TGIFFileData f;
  f.Version = version_;
  f.ScreenWidth = screenWidth_;
  f.ScreenHeight = screenHeight_;
  f.Aspect = data_->Aspect;
  f.GlobalDepth = data_->GlobalDepth;
  f.ColorResolution = data_->ColorResolution;
  f.Global = data_->Global;
  f.BackgroundColor = background_ == clNone ? kGIFNoColor : ColorToRGB(background_);
  f.Looping = looping_;
  f.RepeatCount = repeatCount_;
  for (int i = 0; i < data_->Comment.Count(); ++i) f.Comment.push_back(data_->Comment.Get(i));
  return f;
}

// ---------------------------------------------------------------- reading

void TGIFImage::ReadGIF(int64_t size, TStream& s, bool decodeFirst) {
  NewImage();
  if (size < 0 || size > s.Size() - s.Position()) throw EReadError("Stream read error");
  String bytes(size_t(size), '\0');
  s.ReadBuffer(bytes.data(), size);
  TGIFFileData file;
  auto adopt = [&] {
    version_ = file.Version;
    screenWidth_ = file.ScreenWidth;
    screenHeight_ = file.ScreenHeight;
    data_->Aspect = file.Aspect;
    data_->GlobalDepth = file.GlobalDepth;
    data_->ColorResolution = file.ColorResolution;
    data_->Global = file.Global;
    background_ = file.BackgroundColor == kGIFNoColor ? clNone : file.BackgroundColor;
    looping_ = file.Looping;
    repeatCount_ = file.RepeatCount;
    for (const String& l : file.Comment) data_->Comment.Add(l);
    for (auto& fd : file.Frames) {
      auto* f = new TGIFFrame(this);
      f->d_ = std::move(fd);
      frames_.push_back(f);
    }
  };
  try {
    ReadGIFData(bytes, file);
  } catch (...) {
    adopt();
    throw;
  }
  adopt();
  if (!frames_.empty()) {
    current_ = 0;
    if (decodeFirst) {
      try {
        frames_[0]->Bitmap();
      } catch (...) {
        delete frames_[0];
        frames_.erase(frames_.begin());
        current_ = frames_.empty() ? -1 : 0;
        throw;
      }
    }
  }
  PaletteModified = true;
  Changed(this);
}

void TGIFImage::LoadFromStream(TStream& s) { ReadGIF(s.Size() - s.Position(), s, true); }

void TGIFImage::ReadData(TStream& s) {
  int32_t n = 0;
  s.ReadBuffer(&n, 4);
  ReadGIF(n, s, true);
}

void TGIFImage::LoadFromClipboardFormat(uint16_t fmt, const String& data) {
  if (fmt == CF_GIFIMAGE()) {
    TMemoryStream ms(data);
    int32_t n = 0;
    ms.ReadBuffer(&n, 4);
    ReadGIF(n, ms, false);
    return;
  }
  TBitmap b;
  b.LoadFromClipboardFormat(fmt, data);
  Assign(&b);
}

// ---------------------------------------------------------------- writing

void TGIFImage::EncodeAllFrames(bool verifyDecode) {
  for (TGIFFrame* f : frames_) {
    if (f->HasRaster()) continue;
    f->d_.Item->Raster.clear();
    f->EncodeBitmap();
    if (verifyDecode && f->bitmap_ && f->bitmap_->Palette().empty()) {
      f->bitmap_.reset();
      try {
        f->Bitmap();
      } catch (const EAbort&) {
      }
    }
  }
  for (TGIFFrame* f : frames_) {
    TGIFFileData file;
    file.Version = version_;
    // System colours are matched against the table by their RGB value.
    TGIFFrameData& d = f->Data();
    TColor transparent = d.TransparentColor;
    if (transparent != clNone) d.TransparentColor = ColorToRGB(transparent);
    UpdateGraphicControl(file, d);
    d.TransparentColor = transparent;
    version_ = file.Version;
  }
}

void TGIFImage::WriteGIF(TStream& s, bool withLength) {
  if (frames_.empty()) NoData();
  EncodeAllFrames(false);
  if (data_->Comment.Count() > 0) version_ = gv89a;
  TGIFFileData file = header();
  for (TGIFFrame* f : frames_) file.Frames.push_back(f->Data());
  String bytes = WriteGIFData(file);
  screenWidth_ = file.ScreenWidth;
  screenHeight_ = file.ScreenHeight;
  if (withLength) {
    int32_t n = int32_t(bytes.size());
    s.WriteBuffer(&n, 4);
  }
  s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TGIFImage::SaveToStream(TStream& s) { WriteGIF(s, false); }
void TGIFImage::WriteData(TStream& s) { WriteGIF(s, true); }

void TGIFImage::SaveToClipboardFormat(uint16_t& fmt, String& data) {
  if (frames_.empty()) return;
  bool encoded = std::all_of(frames_.begin(), frames_.end(), [](TGIFFrame* f) { return f->HasRaster(); });
  if (encoded) {
    TMemoryStream ms;
    WriteGIF(ms, true);
    fmt = CF_GIFIMAGE();
    data = ms.Bytes();
    return;
  }
  frames_[0]->Bitmap()->SaveToClipboardFormat(fmt, data);
}
