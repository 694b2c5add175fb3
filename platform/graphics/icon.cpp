// TIcon: ".ico" files (bitmap or PNG images); the largest image is the one drawn.

#include <cstring>

#include "platform/graphics/bitmap_p.h"

struct TIcon::Impl {
  String bytes;  // the file as loaded
  QImage image;  // ARGB32
};

QM_DEFINE_CLASS(TIcon) {}

TIcon::TIcon() : d_(std::make_unique<Impl>()) { SetTransparent(true); }
TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* src) {
  if (auto* i = DynamicAs<TIcon>(src)) {
    if (i == this) return;
    *d_ = *i->d_;
    Changed(this);
    return;
  }
  TGraphic::Assign(src);
}

bool TIcon::Empty() const { return d_->image.isNull(); }
int TIcon::Width() const { return d_->image.width(); }
int TIcon::Height() const { return d_->image.height(); }

namespace {

[[noreturn]] void Bad(const char* why) { throw EInvalidGraphic(String("Icon image is not valid: ") + why); }

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

QImage DecodeEntry(const uint8_t* p, size_t n) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 8 && std::memcmp(p, png, 8) == 0) {
    QImage img;
    if (!img.loadFromData(p, int(n), "PNG")) Bad("PNG image");
    return img.convertToFormat(QImage::Format_ARGB32);
  }
  if (n < 40) Bad("image header");
  uint32_t hs = U32(p);
  if (hs != 40) Bad("image header");
  int32_t w = int32_t(U32(p + 4));
  int32_t h2 = int32_t(U32(p + 8));
  int bits = U16(p + 14);
  if (w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048 || (h2 & 1)) Bad("image size");
  int h = h2 / 2;
  // The colour part is a DIB of half the stored height; the AND mask follows it.
  std::string dib(reinterpret_cast<const char*>(p), n);
  uint32_t hh = uint32_t(h);
  std::memcpy(dib.data() + 8, &hh, 4);
  dib[16] = dib[17] = dib[18] = dib[19] = 0;  // uncompressed only
  TPixelFormat pf;
  QImage color = ReadBmp(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), false, pf);
  QImage out = color.convertToFormat(QImage::Format_ARGB32);
  size_t colors = bits <= 8 ? (U32(p + 32) ? U32(p + 32) : (1u << bits)) : 0;
  size_t xorRow = ((size_t(w) * bits + 31) / 32) * 4;
  size_t maskOff = 40 + colors * 4 + xorRow * h;
  size_t maskRow = ((size_t(w) + 31) / 32) * 4;
  if (maskOff + maskRow * h <= n) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* m = p + maskOff + maskRow * (h - 1 - y);
      auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < w; ++x)
        if ((m[x / 8] >> (7 - x % 8)) & 1) row[x] = 0;
    }
  }
  return out;
}

}  // namespace

void TIcon::LoadFromStream(TStream& s) {
  int64_t start = s.Position();
  int64_t avail = s.Size() - start;
  if (avail < 6) Bad("too short");
  uint8_t head[6];
  s.ReadBuffer(head, 6);
  int type = U16(head + 2), count = U16(head + 4);
  if (U16(head) != 0 || (type != 1 && type != 2) || count < 1) Bad("header");
  if (avail < 6 + 16 * int64_t(count)) Bad("directory");
  std::string dir(size_t(16 * count), '\0');
  s.ReadBuffer(dir.data(), int64_t(dir.size()));
  int64_t end = 6 + 16 * int64_t(count);
  int best = -1;
  int64_t bestArea = -1;
  for (int i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const uint8_t*>(dir.data()) + 16 * i;
    int64_t size = U32(e + 8), off = U32(e + 12);
    if (off < 6 || size <= 0 || off + size > avail) Bad("directory entry");
    end = std::max(end, off + size);
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    int64_t area = int64_t(w) * h * 64 + U16(e + 6);
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  String bytes(size_t(end), '\0');
  s.SetPosition(start);
  s.ReadBuffer(bytes.data(), end);
  const auto* e = reinterpret_cast<const uint8_t*>(bytes.data()) + 6 + 16 * best;
  QImage img = DecodeEntry(reinterpret_cast<const uint8_t*>(bytes.data()) + U32(e + 12), U32(e + 8));
  d_->bytes = std::move(bytes);
  d_->image = img;
  Changed(this);
}

void TIcon::SaveToStream(TStream& s) {
  if (!d_->bytes.empty()) s.WriteBuffer(d_->bytes.data(), int64_t(d_->bytes.size()));
}

void TIcon::LoadFromResourceName(std::string_view name) {
  String bytes = LoadResourceBytes("icons/" + String(name) + ".ico");
  TMemoryStream ms(bytes);
  LoadFromStream(ms);
}

void TIcon::LoadFromClipboardFormat(uint16_t fmt, const String& data) {
  if (fmt == 0 || fmt != TPicture::ClipboardFormatOf(TIcon::StaticClass())) TGraphic::LoadFromClipboardFormat(fmt, data);
  TMemoryStream ms(data);
  LoadFromStream(ms);
}

void TIcon::SaveToClipboardFormat(uint16_t& fmt, String& data) {
  uint16_t own = TPicture::ClipboardFormatOf(TIcon::StaticClass());
  if (own == 0) TGraphic::SaveToClipboardFormat(fmt, data);
  fmt = own;
  data = d_->bytes;
}

void TIcon::AssignToBitmap(TBitmap* bmp) const {
  if (!bmp) return;
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Width(), Height());
  if (Empty()) return;
  QImage flat(d_->image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.drawImage(0, 0, d_->image);
  }
  TBitmap::Impl* bd = bmp->Internal();
  bd->Settle();
  bd->img = flat;
  bd->Changed();
}

void TIcon::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty()) return;
  // Drawn as a bitmap whose transparent colour is one the icon does not use.
  QImage opaque = d_->image.convertToFormat(QImage::Format_RGB32);
  QRgb key = qRgb(255, 0, 254);
  for (int tries = 0; tries < 64; ++tries) {
    bool used = false;
    for (int y = 0; y < opaque.height() && !used; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(d_->image.constScanLine(y));
      for (int x = 0; x < opaque.width(); ++x)
        if (qAlpha(row[x]) >= 128 && (row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) { used = true; break; }
    }
    if (!used) break;
    key = qRgb(255, tries * 4, 254 - tries);
  }
  for (int y = 0; y < opaque.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(d_->image.constScanLine(y));
    auto* row = reinterpret_cast<QRgb*>(opaque.scanLine(y));
    for (int x = 0; x < opaque.width(); ++x)
      if (qAlpha(src[x]) < 128) row[x] = key;
  }
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.Internal()->img = opaque;
  bmp.SetTransparentColor(FromQRgb(key));
  bmp.SetTransparent(true);
  canvas->StretchDraw(r, &bmp);
}
