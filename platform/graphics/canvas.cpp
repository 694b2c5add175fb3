// TCanvas: drawing state, clipping, text layout; the device work is the backend's.

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "platform/graphics/bitmap_p.h"
#include "platform/graphics/textwidth.h"

QM_DEFINE_CLASS(TCanvas) {}

struct TCanvas::DcState {
  TRegion clip;
  bool hasClip = false;
  TPoint viewportOrg;
  TFont font;
  TPen pen;
  TBrush brush;
  unsigned textAlign = 0;
  TBkMode bkMode = bkOpaque;
  TCopyMode copyMode = cmSrcCopy;
  TStretchMode stretchMode = smBlackOnWhite;
  TPoint penPos;
};

struct TCanvas::LockImpl {
  std::recursive_mutex mutex;
  int count = 0;
};

// ---------------------------------------------------------------- fonts for measuring

namespace {
struct FontKey {
  String name;
  int height;
  uint32_t style;
  int ppi;
  bool raster;
  bool operator==(const FontKey&) const = default;
};

std::shared_ptr<TFontCacheEntry> newFontEntry(const TFont& f, bool raster) {
  EnsureGuiApplication();
  auto e = std::make_shared<TFontCacheEntry>();
  e->font = ToQFont(f, raster);
  e->metrics = std::make_unique<QFontMetricsF>(e->font);
  e->raw = QRawFont::fromFont(e->font);
  QFontMetrics im(e->font);
  e->ascent = e->metrics->ascent();
  e->descent = e->metrics->descent();
  e->iascent = im.ascent();
  e->idescent = im.descent();
  e->height = e->iascent + e->idescent;
  e->leading = std::max(0, im.leading());
  e->aveWidth = int(std::lround(e->metrics->averageCharWidth()));
  e->maxWidth = im.maxWidth();
  return e;
}

// The fonts of this thread: by their values, and the last few asked for by their stamps (a
// canvas asks for its font at every measure and every text, and its font rarely changes).
struct FontCache {
  struct Slot {
    FontKey key;
    std::shared_ptr<TFontCacheEntry> entry;
  };
  struct Recent {
    uint64_t stamp = 0;
    bool raster = false;
    std::shared_ptr<TFontCacheEntry> entry;
  };
  static constexpr size_t kSlots = 24;
  std::vector<Slot> known;
  size_t next = 0;
  Recent recent[4];
  size_t nextRecent = 0;

  // The entry stays in a recent slot until four more fonts are asked for.
  const std::shared_ptr<TFontCacheEntry>& find(const TFont& f, bool raster) {
    for (const Recent& r : recent)
      if (r.stamp == f.Stamp() && r.raster == raster && r.entry) return r.entry;
    Recent& r = recent[nextRecent];
    nextRecent = (nextRecent + 1) % std::size(recent);
    r.stamp = f.Stamp();
    r.raster = raster;
    r.entry = byValues(f, raster);
    return r.entry;
  }

  std::shared_ptr<TFontCacheEntry> byValues(const TFont& f, bool raster) {
    const int ppi = f.Height() == 0 ? f.PixelsPerInch() : 0;
    for (Slot& s : known)
      if (s.key.height == f.Height() && s.key.style == f.Style().ToInt() && s.key.raster == raster &&
          s.key.ppi == ppi && s.key.name == f.Name())
        return s.entry;
    FontKey key{f.Name(), f.Height(), f.Style().ToInt(), ppi, raster};
    auto e = newFontEntry(f, raster);
    if (known.size() < kSlots) {
      known.push_back({key, e});
      return e;
    }
    Slot& s = known[next];
    next = (next + 1) % kSlots;
    s.key = key;
    s.entry = e;
    return e;
  }
};

FontCache& fontCache() {
  thread_local FontCache cache;
  return cache;
}

// For a measure that ends before the next font is asked for: no shared pointer to count.
const TFontCacheEntry& fontEntry(const TFont& f, bool raster) { return *fontCache().find(f, raster); }

}  // namespace

std::shared_ptr<const TFontCacheEntry> CachedFont(const TFont& f, bool raster) { return fontCache().find(f, raster); }

namespace {

// The shaped width in 64ths of a pixel (the text engine adds its advances in those units).
int64_t shaped64(const TFontCacheEntry& f, const QString& s) {
  return std::llround(f.metrics->horizontalAdvance(s) * 64);
}

// Kerning is off for every font we make, so a text of printable ASCII is as wide as its
// characters alone, unless a pair of them shapes otherwise (a ligature) or the font rounds its
// advances otherwise: the table is built once a font has measured many texts, from every
// character, and each pair is shaped the first time a text holds it (a report's texts use a few
// hundred of the nine thousand); the table's first answers for longer texts are compared with
// the text engine's, which disables it on any difference.
bool asciiWidth(const TFontCacheEntry& f, const String& text, int& width) {
  TFontCacheEntry::AsciiWidths& a = f.ascii;
  if (a.state != a.Usable) {
    if (a.state == a.Unusable) return false;
    for (char ch : text)
      if (ch < 0x20 || ch > 0x7E) return false;
    if (++a.shaped < 256) return false;
    a.state = a.Unusable;
    for (int i = 0; i < 95; ++i) {
      double w = f.metrics->horizontalAdvance(QString(QChar(0x20 + i))) * 64;
      if (w != std::round(w)) return false;
      a.advance[i] = int32_t(w);
    }
    a.state = a.Usable;
  }
  // One pass: the range, the pairs and the sum together.
  int64_t sum = 0;
  int prev = -1;
  for (char ch : text) {
    const int c = ch - 0x20;
    if (unsigned(c) >= 95u) return false;
    if (prev >= 0) {
      const int at = prev * 95 + c;
      uint8_t& cell = a.pairs[at >> 2];
      const int shift = (at & 3) * 2;
      int pair = (cell >> shift) & 3;
      if (pair == a.PairUnknown) {
        const QChar two[2] = {QChar(0x20 + prev), QChar(0x20 + c)};
        pair = shaped64(f, QString(two, 2)) != a.advance[prev] + a.advance[c] ? a.PairOther : a.PairSame;
        cell = uint8_t(cell | pair << shift);
      }
      if (pair == a.PairOther) return false;
    }
    sum += a.advance[c];
    prev = c;
  }
  if (text.size() > 2 && a.checks < 64) {
    ++a.checks;
    if (shaped64(f, QString::fromLatin1(text.data(), qsizetype(text.size()))) != sum) {
      a.state = a.Unusable;
      return false;
    }
  }
  // Advances are not negative: rounding half up in 64ths is what lround does with them.
  width = sum >= 0 ? int((sum + 32) >> 6) : int(std::lround(double(sum) / 64));
  return true;
}

}  // namespace

int MeasureText(const TFontCacheEntry& f, const String& text) {
  if (text.empty()) return 0;
  int w;
  if (asciiWidth(f, text, w)) return w;
  auto it = f.widths.find(text);
  if (it != f.widths.end()) return it->second;
  w = int(std::lround(f.metrics->horizontalAdvance(QString::fromStdString(text))));
  if (f.widths.size() >= 1024) f.widths.clear();
  f.widths.emplace(text, w);
  return w;
}

const int32_t* AsciiRawAdvances(const TFontCacheEntry& f) {
  TFontCacheEntry::AsciiWidths& a = f.ascii;
  if (a.state != a.Usable) return nullptr;
  if (a.raw == a.RawUnknown) {
    a.raw = a.RawDiffer;
    QString all;
    for (int i = 0; i < 95; ++i) all += QChar(0x20 + i);
    QList<QPointF> adv = f.raw.isValid() ? f.raw.advancesForGlyphIndexes(f.raw.glyphIndexesForString(all))
                                         : QList<QPointF>();
    bool same = adv.size() == 95;
    for (int i = 0; same && i < 95; ++i) same = adv[i].x() * 64 == a.advance[i];
    if (same) a.raw = a.RawAgree;
  }
  return a.raw == a.RawAgree ? a.advance : nullptr;
}

int TextWidthBound(TCanvas& canvas, std::string_view text) {
  if (text.empty()) return 0;
  for (char ch : text)
    if (ch < 0x20 || ch > 0x7E) return -1;
  auto fp = CachedFont(*canvas.Font(), true);
  if (!fp->raw.isValid()) return -1;
  QString qs = QString::fromLatin1(text.data(), qsizetype(text.size()));
  QList<quint32> glyphs = fp->raw.glyphIndexesForString(qs);
  QList<QPointF> adv = fp->raw.advancesForGlyphIndexes(glyphs);
  if (adv.size() != qs.size()) return -1;
  double sum = 0;
  for (const QPointF& a : adv) sum += std::abs(a.x());
  // A pixel a glyph for hinting and kerning, and a sixteenth for what pairs may add.
  return int(std::ceil(sum + sum / 16)) + int(adv.size()) + 2;
}

// ---------------------------------------------------------------- construction

TCanvas::TCanvas() : TCanvas(nullptr, ScreenPixelsPerInch()) {}

TCanvas::TCanvas(std::unique_ptr<TCanvasBackend> backend, int ppi)
    : backend_(std::move(backend)), font_(new TFont()), pen_(new TPen()), brush_(new TBrush()),
      ppi_(ppi > 0 ? ppi : 96), lock_(std::make_unique<LockImpl>()) {
  font_->SetPixelsPerInch(ppi_);
  if (ppi_ != ScreenPixelsPerInch()) font_->SetSize(8);
  // Selecting a brush sets the background mode from its style, as the platform's canvas does.
  brush_->OnChange = [this](TObject*) { bkMode_ = brush_->Style() == bsSolid ? bkOpaque : bkTransparent; };
}

TCanvas::~TCanvas() {
  backend_.reset();
  delete font_;
  delete pen_;
  delete brush_;
}

void TCanvas::SetBackend(std::unique_ptr<TCanvasBackend> backend) {
  backend_ = std::move(backend);
  if (backend_) applyClip();
}

bool TCanvas::HandleAllocated() const { return backend_ != nullptr; }

void TCanvas::SetPixelsPerInch(int ppi) {
  if (ppi <= 0) return;
  ppi_ = ppi;
  font_->SetPixelsPerInch(ppi);
}

void TCanvas::SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }

void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

void TCanvas::Refresh() {}

// ---------------------------------------------------------------- clipping

TRegion TCanvas::deviceBounds() const {
  TSize s = backend_ ? backend_->DeviceSize() : TSize{};
  if (s.cx <= 0 || s.cy <= 0) return TRegion::CreateRect({-0x4000000, -0x4000000, 0x4000000, 0x4000000});
  return TRegion::CreateRect({0, 0, s.cx, s.cy});
}

void TCanvas::applyClip() {
  if (!backend_) return;
  backend_->SetClip(hasClip_ && clip_ ? clip_.get() : nullptr);
}

TRect TCanvas::ClipRect() const {
  TRect b;
  if (hasClip_ && clip_) b = clip_->BoundingRect();
  else {
    TSize s = backend_ ? backend_->DeviceSize() : TSize{};
    b = (s.cx > 0 && s.cy > 0) ? TRect{0, 0, s.cx, s.cy} : TRect{0, 0, 0x7FFF, 0x7FFF};
  }
  return OffsetRect(b, -viewportOrg_.X, -viewportOrg_.Y);
}

void TCanvas::SetClipRect(const TRect& r) {
  clip_ = std::make_unique<TRegion>(TRegion::CreateRect(OffsetRect(r, viewportOrg_.X, viewportOrg_.Y)));
  hasClip_ = true;
  applyClip();
}

void TCanvas::IntersectClipRect(const TRect& r) {
  TRegion add = TRegion::CreateRect(OffsetRect(r, viewportOrg_.X, viewportOrg_.Y));
  TRegion base = hasClip_ && clip_ ? *clip_ : deviceBounds();
  clip_ = std::make_unique<TRegion>(TRegion::Combine(base, add, RGN_AND));
  hasClip_ = true;
  applyClip();
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  TRegion cut = TRegion::CreateRect(OffsetRect(r, viewportOrg_.X, viewportOrg_.Y));
  TRegion base = hasClip_ && clip_ ? *clip_ : deviceBounds();
  clip_ = std::make_unique<TRegion>(TRegion::Combine(base, cut, RGN_DIFF));
  hasClip_ = true;
  applyClip();
}

void TCanvas::SetClipRegion(const TRegion* rgn) {
  if (!rgn) {
    clip_.reset();
    hasClip_ = false;
  } else {
    clip_ = std::make_unique<TRegion>(*rgn);
    clip_->Offset(viewportOrg_.X, viewportOrg_.Y);
    hasClip_ = true;
  }
  applyClip();
}

TRegion TCanvas::ClipRegion() const {
  TRegion r = hasClip_ && clip_ ? *clip_ : deviceBounds();
  r.Offset(-viewportOrg_.X, -viewportOrg_.Y);
  return r;
}

void TCanvas::SetViewportOrg(int x, int y) { viewportOrg_ = {x, y}; }

int TCanvas::SaveDC() {
  saved_.emplace_back();
  DcState& s = saved_.back();
  if (clip_) s.clip = *clip_;
  s.hasClip = hasClip_;
  s.viewportOrg = viewportOrg_;
  s.font.SetPixelsPerInch(font_->PixelsPerInch());
  s.font.Assign(font_);
  s.pen.Assign(pen_);
  s.brush.Assign(brush_);
  s.textAlign = textAlign_;
  s.bkMode = bkMode_;
  s.copyMode = copyMode_;
  s.stretchMode = stretchMode_;
  s.penPos = penPos_;
  return int(saved_.size());
}

void TCanvas::RestoreDC(int saved) {
  int n = int(saved_.size());
  int target = saved < 0 ? n + saved + 1 : saved;  // the level to return to
  if (target < 1 || target > n) return;
  DcState& s = saved_[size_t(target - 1)];
  hasClip_ = s.hasClip;
  clip_ = s.hasClip ? std::make_unique<TRegion>(s.clip) : nullptr;
  viewportOrg_ = s.viewportOrg;
  font_->Assign(&s.font);
  pen_->Assign(&s.pen);
  brush_->Assign(&s.brush);
  textAlign_ = s.textAlign;
  bkMode_ = s.bkMode;
  copyMode_ = s.copyMode;
  stretchMode_ = s.stretchMode;
  penPos_ = s.penPos;
  saved_.resize(size_t(target - 1));
  applyClip();
}

// ---------------------------------------------------------------- locking

void TCanvas::Lock() {
  lock_->mutex.lock();
  ++lock_->count;
}

void TCanvas::Unlock() {
  --lock_->count;
  lock_->mutex.unlock();
}

bool TCanvas::TryLock() {
  if (!lock_->mutex.try_lock()) return false;
  ++lock_->count;
  return true;
}

int TCanvas::LockCount() const { return lock_->count; }

// ---------------------------------------------------------------- pixels and lines

TColor TCanvas::Pixels(int x, int y) const {
  if (!backend_) return clNone;
  TPoint d = toDevice(x, y);
  if (hasClip_ && clip_ && !clip_->Contains(d.X, d.Y)) return clNone;
  return backend_->GetPixel(d.X, d.Y);
}

void TCanvas::SetPixels(int x, int y, TColor c) {
  if (!backend_) return;
  Changing();
  TPoint d = toDevice(x, y);
  backend_->SetPixel(*this, d.X, d.Y, c);
  Changed();
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = {x, y};
  if (backend_) backend_->MoveTo(*this, toDevice(x, y));
}

void TCanvas::LineTo(int x, int y) {
  if (backend_) {
    Changing();
    backend_->LineTo(*this, toDevice(penPos_.X, penPos_.Y), toDevice(x, y));
    Changed();
  }
  penPos_ = {x, y};
}

namespace {
std::vector<TPoint> Shift(const std::vector<TPoint>& pts, TPoint o) {
  std::vector<TPoint> out(pts);
  for (TPoint& p : out) {
    p.X += o.X;
    p.Y += o.Y;
  }
  return out;
}
TRect Normalized(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
}  // namespace

void TCanvas::Polyline(const std::vector<TPoint>& pts) {
  if (!backend_ || pts.size() < 2) return;
  Changing();
  backend_->Polyline(*this, Shift(pts, viewportOrg_));
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& pts) {
  if (!backend_ || pts.size() < 2) return;
  Changing();
  backend_->Polygon(*this, Shift(pts, viewportOrg_));
  Changed();
}

void TCanvas::PolyBezier(const std::vector<TPoint>& pts) {
  if (!backend_ || pts.size() < 4 || (pts.size() - 1) % 3 != 0) return;
  Changing();
  backend_->PolyBezier(*this, Shift(pts, viewportOrg_));
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!backend_) return;
  Changing();
  backend_->Rectangle(*this, OffsetRect(Normalized(x1, y1, x2, y2), viewportOrg_.X, viewportOrg_.Y));
  Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  if (!backend_) return;
  Changing();
  backend_->RoundRect(*this, OffsetRect(Normalized(x1, y1, x2, y2), viewportOrg_.X, viewportOrg_.Y), w, h);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (!backend_) return;
  Changing();
  backend_->Ellipse(*this, OffsetRect(Normalized(x1, y1, x2, y2), viewportOrg_.X, viewportOrg_.Y));
  Changed();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!backend_) return;
  Changing();
  backend_->Arc(*this, TCanvasBackend::akArc, OffsetRect(Normalized(x1, y1, x2, y2), viewportOrg_.X, viewportOrg_.Y),
                toDevice(x3, y3), toDevice(x4, y4));
  Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!backend_) return;
  Changing();
  backend_->Arc(*this, TCanvasBackend::akPie, OffsetRect(Normalized(x1, y1, x2, y2), viewportOrg_.X, viewportOrg_.Y),
                toDevice(x3, y3), toDevice(x4, y4));
  Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!backend_) return;
  Changing();
  backend_->Arc(*this, TCanvasBackend::akChord,
                OffsetRect(Normalized(x1, y1, x2, y2), viewportOrg_.X, viewportOrg_.Y), toDevice(x3, y3),
                toDevice(x4, y4));
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  if (!backend_ || r.IsEmpty()) return;
  Changing();
  backend_->FillRect(*this, OffsetRect(r, viewportOrg_.X, viewportOrg_.Y));
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  if (!backend_ || r.IsEmpty()) return;
  Changing();
  TRect d = OffsetRect(r, viewportOrg_.X, viewportOrg_.Y);
  // Four one-pixel bands in the brush; none overlaps another.
  backend_->FillRect(*this, {d.Left, d.Top, d.Right, d.Top + 1});
  if (d.Height() > 1) backend_->FillRect(*this, {d.Left, d.Bottom - 1, d.Right, d.Bottom});
  if (d.Height() > 2) {
    backend_->FillRect(*this, {d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1});
    if (d.Width() > 1) backend_->FillRect(*this, {d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1});
  }
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
  if (!backend_ || r.IsEmpty()) return;
  Changing();
  backend_->FocusRect(*this, OffsetRect(r, viewportOrg_.X, viewportOrg_.Y));
  Changed();
}

void TCanvas::FillRgn(const TRegion& rgn) {
  if (!backend_) return;
  Changing();
  TRegion d(rgn);
  d.Offset(viewportOrg_.X, viewportOrg_.Y);
  backend_->FillRegion(*this, d);
  Changed();
}

void TCanvas::FrameRgn(const TRegion& rgn, int w, int h) {
  if (!backend_) return;
  TRegion inner(rgn);
  for (TPoint o : {TPoint{w, 0}, TPoint{-w, 0}, TPoint{0, h}, TPoint{0, -h}}) {
    TRegion moved(rgn);
    moved.Offset(o.X, o.Y);
    inner = TRegion::Combine(inner, moved, RGN_AND);
  }
  FillRgn(TRegion::Combine(rgn, inner, RGN_DIFF));
}

void TCanvas::Frame3D(TRect& r, TColor topColor, TColor bottomColor, int width) {
  TColor old = pen_->Color();
  int oldWidth = pen_->Width();
  pen_->SetWidth(1);
  r.Bottom -= 1;
  r.Right -= 1;
  while (width-- > 0) {
    TPoint tl{r.Left, r.Top}, tr{r.Right, r.Top}, bl{r.Left, r.Bottom}, br{r.Right, r.Bottom};
    pen_->SetColor(topColor);
    Polyline({bl, tl, tr});
    pen_->SetColor(bottomColor);
    bl.X -= 1;
    Polyline({tr, br, bl});
    r = InflateRect(r, -1, -1);
  }
  r.Bottom += 1;
  r.Right += 1;
  pen_->SetColor(old);
  pen_->SetWidth(oldWidth);
}

// ---------------------------------------------------------------- text

TCanvas::TTextMetric TCanvas::TextMetrics() const {
  auto fp = CachedFont(*font_, true);
  const TFontCacheEntry& f = *fp;
  TTextMetric m;
  m.Ascent = f.iascent;
  m.Descent = f.idescent;
  m.Height = f.height;
  m.ExternalLeading = f.leading;
  m.InternalLeading = std::max(0, f.height - std::abs(font_->Height() < 0 ? font_->Height() : f.font.pixelSize()));
  m.AveCharWidth = f.aveWidth;
  m.MaxCharWidth = f.maxWidth;
  return m;
}

int TCanvas::TextWidth(const String& text) const { return MeasureText(fontEntry(*font_, true), text); }
int TCanvas::TextHeight(const String& text) const { return fontEntry(*font_, true).height; }
TSize TCanvas::TextExtent(const String& text) const { return {TextWidth(text), TextHeight(text)}; }

void TCanvas::textRun(int x, int y, unsigned options, const TRect* r, const String& text) {
  if (!backend_) return;
  TPoint d = toDevice(x, y);
  if (r) {
    TRect dr = OffsetRect(*r, viewportOrg_.X, viewportOrg_.Y);
    backend_->TextOut(*this, d.X, d.Y, options, &dr, text);
  } else {
    backend_->TextOut(*this, d.X, d.Y, options & ~unsigned(ETO_CLIPPED | ETO_OPAQUE), nullptr, text);
  }
}

void TCanvas::TextOut(int x, int y, const String& text) {
  Changing();
  textRun(x, y, 0, nullptr, text);
  // The pen ends after the text, held inside the integer range for text placed at its edge.
  penPos_ = {int(std::clamp<int64_t>(int64_t(x) + TextWidth(text), INT32_MIN, INT32_MAX)), y};
  Changed();
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* r, const String& text) {
  Changing();
  textRun(x, y, options, r, text);
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  Changing();
  unsigned options = ETO_CLIPPED;
  if (brush_->Style() != bsClear) options |= ETO_OPAQUE;
  textRun(x, y, options, &r, text);
  Changed();
}

namespace {

struct Cell {
  String ch;
  bool underline = false;
  bool tab = false;
};

struct Run {
  String text;
  int x = 0;
  bool underline = false;
};

struct Line {
  std::vector<Run> runs;
  int width = 0;
};

std::vector<Cell> ToCells(std::string_view s, bool prefix) {
  std::vector<Cell> out;
  size_t i = 0;
  bool nextUnderline = false;
  while (i < s.size()) {
    size_t start = i;
    char32_t cp = Utf8Next(s, i);
    if (prefix && cp == U'&') {
      if (i < s.size() && s[i] == '&') {
        ++i;
        out.push_back({"&", nextUnderline, false});
        nextUnderline = false;
      } else {
        nextUnderline = true;
      }
      continue;
    }
    out.push_back({String(s.substr(start, i - start)), nextUnderline, cp == U'\t'});
    nextUnderline = false;
  }
  return out;
}

}  // namespace

int TCanvas::DrawText(const String& text, TRect& r, unsigned flags) {
  auto fep = CachedFont(*font_, true);
  const TFontCacheEntry& fe = *fep;
  const int lineH = fe.height + ((flags & DT_EXTERNALLEADING) ? fe.leading : 0);
  const int tabW = std::max(1, fe.aveWidth * 8);
  const bool expandTabs = flags & DT_EXPANDTABS;
  const bool singleLine = flags & DT_SINGLELINE;
  const bool wordBreak = (flags & DT_WORDBREAK) && !singleLine;
  const int boxW = r.Width();

  // Paragraphs.
  std::vector<std::vector<Cell>> paras;
  {
    std::vector<Cell> all = ToCells(text, !(flags & DT_NOPREFIX));
    std::vector<Cell> cur;
    for (size_t i = 0; i < all.size(); ++i) {
      const String& c = all[i].ch;
      if (c == "\r" || c == "\n") {
        if (singleLine) continue;
        if (c == "\r" && i + 1 < all.size() && all[i + 1].ch == "\n") ++i;
        paras.push_back(std::move(cur));
        cur.clear();
        continue;
      }
      cur.push_back(all[i]);
    }
    paras.push_back(std::move(cur));
  }

  // Measures cells laid out from the line start, tabs to the next stop.
  auto layout = [&](const std::vector<Cell>& cells, size_t from, size_t to) {
    Line line;
    Run run;
    int x = 0;
    auto flush = [&] {
      if (!run.text.empty()) {
        int w = MeasureText(fe, run.text);
        line.runs.push_back(run);
        x = run.x + w;
      }
      run = Run{};
      run.x = x;
    };
    run.x = 0;
    for (size_t i = from; i < to; ++i) {
      const Cell& c = cells[i];
      if (c.tab && expandTabs) {
        flush();
        x = (x / tabW + 1) * tabW;
        run.x = x;
        continue;
      }
      if (c.underline != run.underline && !run.text.empty()) flush();
      run.underline = c.underline;
      run.text += c.ch;
    }
    flush();
    line.width = x;
    return line;
  };

  std::vector<Line> lines;
  for (const auto& cells : paras) {
    if (!wordBreak) {
      lines.push_back(layout(cells, 0, cells.size()));
      continue;
    }
    size_t start = 0;
    while (true) {
      // Greedy: add words while the line fits; a word wider than the box stands alone.
      size_t end = start;
      int lineW = 0;
      while (end < cells.size()) {
        size_t wordEnd = end;
        while (wordEnd < cells.size() && cells[wordEnd].ch == " ") ++wordEnd;
        while (wordEnd < cells.size() && cells[wordEnd].ch != " ") ++wordEnd;
        // Words add their own widths; a tab's width depends on where it starts.
        bool tab = false;
        String seg;
        for (size_t i = end; i < wordEnd; ++i) {
          tab = tab || (cells[i].tab && expandTabs);
          seg += cells[i].ch;
        }
        int segW = (tab || end == start) ? layout(cells, start, wordEnd).width - lineW : MeasureText(fe, seg);
        if (lineW + segW > boxW && end > start) break;
        lineW += segW;
        end = wordEnd;
        if (lineW > boxW) break;
      }
      size_t best = end;
      if (best == start) best = cells.size();
      lines.push_back(layout(cells, start, best));
      start = best;
      while (start < cells.size() && cells[start].ch == " ") ++start;
      if (start >= cells.size()) break;
    }
  }

  if (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    for (size_t li = 0; li < lines.size(); ++li) {
      if (lines[li].width <= boxW) continue;
      // Rebuild from the paragraph text of this line: cut characters until "..." fits.
      String whole;
      for (const Run& run : lines[li].runs) whole += run.text;
      std::u32string u = Utf8ToU32(whole);
      // The longest beginning that fits with "..." after it (widths grow with length).
      size_t lo = 0, hi = u.size();
      while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (MeasureText(fe, U32ToUtf8(u.substr(0, mid)) + "...") <= boxW) lo = mid;
        else hi = mid - 1;
      }
      String cut = U32ToUtf8(u.substr(0, std::min(lo, u.empty() ? 0 : u.size() - 1))) + "...";
      Line l;
      l.runs.push_back({cut, 0, false});
      l.width = MeasureText(fe, cut);
      lines[li] = l;
    }
  }

  int maxW = 0;
  for (const Line& l : lines) maxW = std::max(maxW, l.width);
  const int totalH = int(lines.size()) * lineH;

  if (flags & DT_CALCRECT) {
    r.Right = r.Left + maxW;
    r.Bottom = r.Top + totalH;
    return totalH;
  }

  int y = r.Top;
  if (singleLine) {
    if (flags & DT_VCENTER) y = r.Top + (r.Height() - lineH) / 2;
    else if (flags & DT_BOTTOM) y = r.Bottom - lineH;
  }
  unsigned options = (flags & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  if (flags & DT_RTLREADING) options |= ETO_RTLREADING;
  unsigned oldAlign = textAlign_;
  textAlign_ = TA_LEFT | TA_TOP;
  Changing();
  for (const Line& l : lines) {
    int x = r.Left;
    if (flags & DT_CENTER) x = r.Left + (boxW - l.width) / 2;
    else if (flags & DT_RIGHT) x = r.Right - l.width;
    for (const Run& run : l.runs) {
      if (run.underline && !font_->Style().Contains(fsUnderline)) {
        TFontStyles old = font_->Style();
        font_->SetStyle(old + fsUnderline);
        textRun(x + run.x, y, options, &r, run.text);
        font_->SetStyle(old);
      } else {
        textRun(x + run.x, y, options, &r, run.text);
      }
    }
    y += lineH;
  }
  Changed();
  textAlign_ = oldAlign;
  return totalH;
}

// ---------------------------------------------------------------- pictures and copies

void TCanvas::drawBitmap(const TRect& dest, TBitmap* bmp, const TRect& src, TCopyMode rop, bool transparent) {
  if (!backend_ || !bmp || bmp->Empty()) return;
  Changing();
  backend_->StretchBitmap(*this, OffsetRect(dest, viewportOrg_.X, viewportOrg_.Y), bmp, src, rop, transparent);
  Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* g) {
  if (!g || g->Empty()) return;
  g->Draw(this, Bounds(x, y, g->Width(), g->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* g) {
  if (!g || g->Empty()) return;
  g->Draw(this, r);
}

void TCanvas::StretchDIBits(const TRect& dest, const TRect& source, TBitmap* bmp, TCopyMode rop) {
  drawBitmap(dest, bmp, source, rop, false);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* src, const TRect& source) {
  StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left, source.Top, source.Width(),
             source.Height(), copyMode_);
}

void TCanvas::BitBlt(int x, int y, int w, int h, TCanvas* src, int sx, int sy, TCopyMode rop) {
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh, TCopyMode rop) {
  if (!backend_ || w == 0 || h == 0) return;
  TBitmap tmp;
  if (src && src->backend_) {
    TRect s = Normalized(sx, sy, sx + sw, sy + sh);
    if (s.IsEmpty()) return;
    if (!src->backend_->Grab(OffsetRect(s, src->viewportOrg_.X, src->viewportOrg_.Y), &tmp)) return;
  } else {
    // Operations without a source (pattern, blackness, whiteness, inversion).
    tmp.SetPixelFormat(pf32bit);
    tmp.SetSize(1, 1);
  }
  drawBitmap(Normalized(x, y, x + w, y + h), &tmp, {0, 0, tmp.Width(), tmp.Height()}, rop, false);
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* src, const TRect& source, TColor transparent) {
  if (!src || src->Empty()) return;
  TBitmap tmp;
  tmp.SetPixelFormat(pf32bit);
  tmp.SetSize(source.Width(), source.Height());
  tmp.Canvas()->CopyRect({0, 0, source.Width(), source.Height()}, src->Canvas(), source);
  TColor key = ColorToRGB(transparent) & 0xFFFFFF;
  TColor fill = ColorToRGB(brush_->Color());
  for (int y = 0; y < tmp.Height(); ++y) {
    auto* row = static_cast<uint8_t*>(tmp.ScanLine(y));
    for (int x = 0; x < tmp.Width(); ++x) {
      uint8_t* p = row + x * 4;
      if (RGB(p[2], p[1], p[0]) == key) {
        p[0] = GetBValue(fill);
        p[1] = GetGValue(fill);
        p[2] = GetRValue(fill);
      }
    }
  }
  drawBitmap(dest, &tmp, {0, 0, tmp.Width(), tmp.Height()}, cmSrcCopy, false);
}
