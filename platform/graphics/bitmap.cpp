// TBitmap: pixel formats, palettes, rows in the platform's byte order, ".bmp" files.

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/graphics/bitmap_p.h"

namespace {

QList<QRgb> DefaultTable(TPixelFormat pf) {
  QList<QRgb> t;
  if (pf == pf1bit) {
    t << qRgb(0, 0, 0) << qRgb(255, 255, 255);
  } else if (pf == pf4bit) {
    // The sixteen standard colours.
    const TColor c[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                          clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    for (TColor v : c) t << qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
  } else {
    // The standard 20 colours first, then a colour cube and greys.
    const TColor c[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clSilver,
                          clMoneyGreen, clSkyBlue, clCream, clMedGray, clGray, clRed, clLime, clYellow};
    for (TColor v : c) t << qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
    t << qRgb(0, 0, 255) << qRgb(255, 0, 255) << qRgb(0, 255, 255) << qRgb(255, 255, 255);
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) t << qRgb(r * 51, g * 51, b * 51);
    for (int i = 1; t.size() < 256; ++i) t << qRgb(i * 8 % 256, i * 8 % 256, i * 8 % 256);
  }
  return t;
}

bool Indexed(TPixelFormat pf) { return pf == pf1bit || pf == pf4bit || pf == pf8bit; }

// Nearest palette entries, no dithering: converting back and forth keeps every colour the
// palette has.
QImage ToIndexed(const QImage& src, TPixelFormat pf, QList<QRgb> table) {
  if (table.isEmpty()) table = DefaultTable(pf);
  return src.convertToFormat(TBitmap::Impl::QtFormat(pf), table,
                             Qt::ColorOnly | Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

// ---------------------------------------------------------------- storage

QImage::Format TBitmap::Impl::QtFormat(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return QImage::Format_Mono;
    case pf4bit:
    case pf8bit: return QImage::Format_Indexed8;
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    case pf24bit: return QImage::Format_BGR888;
    default: return QImage::Format_RGB32;
  }
}

int TBitmap::Impl::Bits(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

namespace {
void Unpack4(TBitmap::Impl& d) {
  if (!d.packedOut) return;
  d.packedOut = false;
  const int w = d.img.width(), h = d.img.height();
  const size_t bpl = ((size_t(w) * 4 + 31) / 32) * 4;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = d.packed.data() + bpl * y;
    uint8_t* o = d.img.scanLine(y);
    for (int x = 0; x < w; ++x) o[x] = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
  }
}
}  // namespace

void TBitmap::Impl::Settle() {
  Unpack4(*this);
  if (painter) {
    painter->end();
    painter.reset();
  }
  if (working) {
    working = false;
    img = ToIndexed(img, pf, workTable);
  }
}

QPainter* TBitmap::Impl::BeginPaint() {
  if (painter) return painter.get();
  Unpack4(*this);
  if (img.isNull()) return nullptr;
  if (Indexed(pf)) {
    workTable = img.colorTable();
    img = img.convertToFormat(QImage::Format_RGB32);
    working = true;
  }
  painter = std::make_unique<QPainter>(&img);
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setRenderHint(QPainter::TextAntialiasing, false);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  return painter.get();
}

const QImage& TBitmap::Impl::Source() {
  Settle();
  return img;
}

void TBitmap::Impl::Changed() {
  if (owner) owner->Changed(owner);
}

QPainter* TBitmapBackend::Painter() {
  bool fresh = !bmp_->painter;
  QPainter* p = bmp_->BeginPaint();
  if (fresh && p) applyClip(p);
  return p;
}

QPainter* TBitmapBackend::ActivePainter() { return bmp_->painter.get(); }

QImage* TBitmapBackend::Image() {
  Unpack4(*bmp_);
  return bmp_->img.isNull() ? nullptr : &bmp_->img;
}

TSize TBitmapBackend::DeviceSize() const { return {bmp_->img.width(), bmp_->img.height()}; }

// ---------------------------------------------------------------- TBitmap

QM_DEFINE_CLASS(TBitmap) {}

TBitmap::TBitmap() : d_(std::make_unique<Impl>()) { d_->owner = this; }

TBitmap::~TBitmap() {
  delete canvas_;
  canvas_ = nullptr;
  if (d_->painter) d_->painter->end();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = new TCanvas(std::make_unique<TBitmapBackend>(d_.get()), ScreenPixelsPerInch());
    canvas_->OnChange = [this](TObject*) { Changed(this); };
  }
  return canvas_;
}

bool TBitmap::Empty() const { return d_->img.isNull() || d_->img.width() == 0 || d_->img.height() == 0; }
int TBitmap::Width() const { return d_->img.isNull() ? d_->emptyW : d_->img.width(); }
int TBitmap::Height() const { return d_->img.isNull() ? d_->emptyH : d_->img.height(); }
TPixelFormat TBitmap::PixelFormat() const { return d_->pf; }

void TBitmap::SetWidth(int w) { SetSize(w, Height()); }
void TBitmap::SetHeight(int h) { SetSize(Width(), h); }

void TBitmap::SetSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == Width() && h == Height()) return;
  if (int64_t(w) * h > (int64_t(1) << 28)) throw EOutOfResources("Not enough storage is available to process this command");
  d_->Settle();
  QImage old = d_->img;
  if (w == 0 || h == 0) {
    d_->img = QImage();
    d_->emptyW = w;
    d_->emptyH = h;
    Changed(this);
    return;
  }
  d_->emptyW = d_->emptyH = 0;
  QImage img(w, h, Impl::QtFormat(d_->pf));
  if (img.isNull()) throw EOutOfResources("Not enough storage is available to process this command");
  if (Indexed(d_->pf)) {
    QList<QRgb> table = old.isNull() ? DefaultTable(d_->pf) : old.colorTable();
    img.setColorTable(table);
    int white = 0;
    for (int i = 0; i < table.size(); ++i)
      if ((table[i] & 0xFFFFFF) == 0xFFFFFF) { white = i; break; }
    img.fill(uint(white));
  } else {
    img.fill(Qt::white);
  }
  if (!old.isNull()) {
    int rows = std::min(h, old.height());
    size_t n = std::min<size_t>(img.bytesPerLine(), old.bytesPerLine());
    if (old.width() < w) n = std::min<size_t>(n, (size_t(old.width()) * Impl::Bits(d_->pf) + 7) / 8);
    for (int y = 0; y < rows; ++y) std::memcpy(img.scanLine(y), old.constScanLine(y), n);
  }
  d_->img = img;
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat pf) {
  if (pf == pfCustom) pf = pf32bit;
  if (pf == d_->pf) return;
  d_->Settle();
  if (!d_->img.isNull()) {
    if (Indexed(pf)) d_->img = ToIndexed(d_->img, pf, {});
    else d_->img = d_->img.convertToFormat(Impl::QtFormat(pf));
  }
  d_->pf = pf;
  Changed(this);
}

bool TBitmap::Monochrome() const { return d_->pf == pf1bit; }

// As the platform converts between colour and monochrome device bitmaps: to monochrome, the
// pixels of the background (brush) colour become white and all others black; to colour, black
// pixels take the text (font) colour and white ones the background colour.
void TBitmap::SetMonochrome(bool v) {
  if (v == Monochrome()) return;
  TColor text = canvas_ ? ColorToRGB(canvas_->Font()->Color()) : clBlack;
  TColor back = canvas_ ? ColorToRGB(canvas_->Brush()->Color()) : clWhite;
  d_->Settle();
  if (d_->img.isNull()) {
    d_->pf = v ? pf1bit : pfDevice;
    Changed(this);
    return;
  }
  if (v) {
    QImage src = d_->img.convertToFormat(QImage::Format_RGB32);
    QImage m(src.width(), src.height(), QImage::Format_Mono);
    m.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < src.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
      for (int x = 0; x < src.width(); ++x) m.setPixel(x, y, FromQRgb(row[x]) == back ? 1 : 0);
    }
    d_->img = m;
    d_->pf = pf1bit;
  } else {
    QImage m = d_->img;
    m.setColorTable({ToQColor(text).rgb(), ToQColor(back).rgb()});
    d_->img = m.convertToFormat(QImage::Format_RGB32);
    d_->pf = pfDevice;
  }
  Changed(this);
}

TColorTable TBitmap::Palette() const {
  TColorTable out;
  if (!Indexed(d_->pf)) return out;
  QList<QRgb> t = d_->working ? d_->workTable : d_->img.colorTable();
  if (t.isEmpty()) t = DefaultTable(d_->pf);
  for (QRgb c : t) out.push_back(FromQRgb(c));
  return out;
}

void TBitmap::SetPalette(const TColorTable& colors) {
  if (!Indexed(d_->pf)) return;
  d_->Settle();
  QList<QRgb> t;
  size_t n = std::min<size_t>(colors.size(), size_t(1) << Impl::Bits(d_->pf));
  for (size_t i = 0; i < n; ++i) {
    TColor c = ColorToRGB(colors[i]);
    t << qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  }
  while (t.size() < (1 << Impl::Bits(d_->pf))) t << qRgb(0, 0, 0);
  if (!d_->img.isNull()) d_->img.setColorTable(t);
  PaletteModified = true;
  Changed(this);
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
  if (Empty()) return clDefault;
  d_->Settle();
  return FromQRgb(d_->img.pixel(0, d_->img.height() - 1));
}

void TBitmap::SetTransparentColor(TColor c) {
  transparentColor_ = c;
  transparentMode_ = c == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

int TBitmap::BytesPerScanLine() const { return int(((int64_t(Width()) * Impl::Bits(d_->pf) + 31) / 32) * 4); }

void* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  if (d_->pf == pf4bit) {
    if (!d_->packedOut) {
      d_->Settle();
      const int w = Width(), h = Height();
      const size_t bpl = size_t(BytesPerScanLine());
      d_->packed.assign(bpl * h, 0);
      for (int y = 0; y < h; ++y) {
        const uint8_t* s = d_->img.constScanLine(y);
        uint8_t* o = d_->packed.data() + bpl * y;
        for (int x = 0; x < w; ++x) o[x / 2] |= uint8_t((x & 1) ? (s[x] & 0x0F) : ((s[x] & 0x0F) << 4));
      }
      d_->packedOut = true;
    }
    return d_->packed.data() + size_t(BytesPerScanLine()) * row;
  }
  if (d_->painter || d_->working) d_->Settle();
  return d_->img.scanLine(row);
}

void TBitmap::Assign(TPersistent* src) {
  if (auto* b = DynamicAs<TBitmap>(src)) {
    if (b == this) return;
    d_->Settle();
    b->d_->Settle();
    d_->img = b->d_->img;
    d_->pf = b->d_->pf;
    transparentMode_ = b->transparentMode_;
    transparentColor_ = b->transparentColor_;
    SetTransparent(b->Transparent());
    Changed(this);
    return;
  }
  if (auto* i = DynamicAs<TIcon>(src)) {
    i->AssignToBitmap(this);
    return;
  }
  if (!src) {
    d_->Settle();
    d_->img = QImage();
    Changed(this);
    return;
  }
  TGraphic::Assign(src);
}

namespace {
std::mutex drawProcLock;
std::shared_ptr<TBitmapDrawProc> drawProc;
std::atomic<bool> drawProcSet{false};
}  // namespace

TBitmapDrawProc ReplaceBitmapDraw(TBitmapDrawProc proc) {
  std::lock_guard<std::mutex> lk(drawProcLock);
  TBitmapDrawProc previous = drawProc ? *drawProc : TBitmapDrawProc();
  drawProc = proc ? std::make_shared<TBitmapDrawProc>(std::move(proc)) : nullptr;
  drawProcSet = bool(drawProc);
  return previous;
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty()) return;
  auto draw = [&] { canvas->drawBitmap(r, this, {0, 0, Width(), Height()}, canvas->CopyMode(), Transparent()); };
  if (drawProcSet) {
    std::shared_ptr<TBitmapDrawProc> proc;
    {
      std::lock_guard<std::mutex> lk(drawProcLock);
      proc = drawProc;
    }
    if (proc) {
      (*proc)(this, canvas, r, draw);
      return;
    }
  }
  draw();
}

void TBitmap::LoadFromStream(TStream& s) {
  int64_t start = s.Position();
  int64_t remaining = s.Size() - start;
  if (remaining < 14) throw EInvalidGraphic("Bitmap image is not valid: too short");
  uint8_t head[14];
  s.ReadBuffer(head, 14);
  uint32_t fileSize = uint32_t(head[2]) | uint32_t(head[3]) << 8 | uint32_t(head[4]) << 16 | uint32_t(head[5]) << 24;
  // Read the file's own size when it is plausible (a bitmap may be followed by other data).
  int64_t n = (fileSize >= 26 && fileSize <= remaining) ? fileSize : remaining;
  String bytes(size_t(n), '\0');
  std::memcpy(bytes.data(), head, 14);
  s.ReadBuffer(bytes.data() + 14, n - 14);
  TPixelFormat pf = pfDevice;
  QImage img = ReadBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, pf);
  d_->Settle();
  d_->img = img;
  d_->pf = pf;
  Changed(this);
}

void TBitmap::SaveToStream(TStream& s) {
  if (Empty()) return;
  d_->Settle();
  std::string bytes = WriteBmp(d_->img, d_->pf, true);
  s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TBitmap::SaveToPngFile(std::string_view path) {
  d_->Settle();
  if (!d_->img.save(QString::fromStdString(NativePath(path)), "PNG"))
    throw EInvalidGraphicOperation(Format("Cannot write %s", {String(path)}));
}

void TBitmap::LoadFromPngFile(std::string_view path) {
  QImage img;
  if (!img.load(QString::fromStdString(NativePath(path)), "PNG"))
    throw EInvalidGraphic(Format("Cannot read %s", {String(path)}));
  d_->Settle();
  d_->img = img.convertToFormat(QImage::Format_RGB32);
  d_->pf = pf32bit;
  Changed(this);
}

void TBitmap::LoadFromResourceName(std::string_view name) {
  String bytes = LoadResourceBytes("bitmaps/" + String(name) + ".bmp");
  TMemoryStream ms(bytes);
  LoadFromStream(ms);
}

String TBitmap::GetDIB() const {
  if (Empty()) return {};
  d_->Settle();
  return WriteBmp(d_->img, d_->pf, false);
}

void TBitmap::SetDIB(std::string_view dib) {
  TPixelFormat pf = pfDevice;
  QImage img = ReadBmp(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), false, pf);
  d_->Settle();
  d_->img = img;
  d_->pf = pf;
  Changed(this);
}

void TBitmap::LoadFromClipboardFormat(uint16_t fmt, const String& data) {
  if (fmt != CF_BITMAP && fmt != CF_DIB) throw EInvalidGraphic("Unsupported clipboard format");
  SetDIB(data);
}

void TBitmap::SaveToClipboardFormat(uint16_t& fmt, String& data) {
  fmt = CF_BITMAP;
  data = GetDIB();
}

void TBitmap::Mask(TColor color) {
  if (Empty()) return;
  d_->Settle();
  QImage src = d_->img.convertToFormat(QImage::Format_RGB32);
  TColor key = ColorToRGB(color) & 0xFFFFFF;
  QImage m(src.width(), src.height(), QImage::Format_Mono);
  m.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < src.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < src.width(); ++x) m.setPixel(x, y, FromQRgb(row[x]) == key ? 1 : 0);
  }
  d_->img = m;
  d_->pf = pf1bit;
  Changed(this);
}
