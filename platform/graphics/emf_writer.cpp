// TMetafileCanvas: records canvas calls as enhanced-metafile records. Objects (pens, brushes,
// fonts) and device state are recorded only when a drawing call needs them changed.

#include <QFontMetricsF>
#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "platform/graphics/bitmap_p.h"
#include "platform/graphics/emf_p.h"
#include "platform/graphics/metafile.h"

using namespace emf;

namespace {

std::string Utf16Bytes(const std::u16string& s) {
  std::string out;
  out.reserve(2 * s.size());
  for (char16_t c : s) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

// n values little-endian at out.
void putU32s(char* out, const uint32_t* v, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, v, 4 * n);
  } else {
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < 4; ++k) out[4 * i + k] = char((v[i] >> (8 * k)) & 0xFF);
  }
}

uint32_t ColorRef(TColor c) { return uint32_t(ColorToRGB(c)) & 0xFFFFFF; }

TRect Inclusive(const TRect& r) { return {r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }

struct PenKey {
  TPenStyle style;
  int width;
  uint32_t color;
  bool operator==(const PenKey&) const = default;
};
struct BrushKey {
  TBrushStyle style;
  uint32_t color;
  const void* bitmap;  // identity of a pattern bitmap (pattern brushes are recreated each time)
  bool operator==(const BrushKey&) const = default;
};
struct FontKey {
  String name;
  int height;
  uint32_t style;
  int orientation;
  int charset;
  int pitch;
  bool operator==(const FontKey&) const = default;
};

// The device state a recorder's records have set up so far.
struct EmfState {
  uint32_t maxHandle_ = 0;
  std::vector<bool> inUse_;
  uint32_t pen_ = kStock | BLACK_PEN, brush_ = kStock | WHITE_BRUSH, font_ = kStock | SYSTEM_FONT;
  PenKey penKey_{};
  BrushKey brushKey_{};
  FontKey fontKey_{};
  bool havePenKey_ = false, haveBrushKey_ = false, haveFontKey_ = false;
  uint32_t textColor_ = 0, bkColor_ = 0xFFFFFF, bkMode_ = 2, textAlign_ = 0, rop2_ = 13;
  TPoint pos_;
  bool havePos_ = false;
  bool operator==(const EmfState&) const = default;
};

}  // namespace

class TEmfBackend : public TCanvasBackend {
public:
  using State = EmfState;
  TEmfBackend(TSize devicePx, int ppi, bool reserve = true) : device_(devicePx), ppi_(ppi) {
    if (reserve) records_.reserve(1 << 16);
  }

  TSize DeviceSize() const override { return {}; }

  void SetClip(const TRegion* rgn) override {
    Rec r(records_, EMR_EXTSELECTCLIPRGN);
    if (!rgn) {
      r.u32(0).u32(5);  // RGN_COPY with no data: the clip is removed
    } else {
      std::vector<TRect> rects = rgn->Rects();
      TRect b = rgn->BoundingRect();
      uint32_t cb = 32 + uint32_t(rects.size()) * 16;
      r.u32(cb).u32(5);
      r.u32(32).u32(1).u32(uint32_t(rects.size())).u32(uint32_t(rects.size()) * 16).rect(b);
      for (const TRect& x : rects) r.rect(x);
    }
    put(r);
  }

  void MoveTo(TCanvas& c, TPoint p) override {
    if (st_.havePos_ && st_.pos_ == p) return;
    Rec r(records_, EMR_MOVETOEX);
    r.i32(p.X).i32(p.Y);
    put(r);
    st_.pos_ = p;
    st_.havePos_ = true;
  }

  void LineTo(TCanvas& c, TPoint from, TPoint to) override {
    penState(c);
    MoveTo(c, from);
    Rec r(records_, EMR_LINETO);
    r.i32(to.X).i32(to.Y);
    put(r);
    st_.pos_ = to;
    addPoints(c, {from, to});
  }

  void Polyline(TCanvas& c, const std::vector<TPoint>& pts) override {
    penState(c);
    poly(EMR_POLYLINE, EMR_POLYLINE16, pts);
    addPoints(c, pts);
  }
  void Polygon(TCanvas& c, const std::vector<TPoint>& pts) override {
    penState(c);
    brushState(c);
    poly(EMR_POLYGON, EMR_POLYGON16, pts);
    addPoints(c, pts);
  }
  void PolyBezier(TCanvas& c, const std::vector<TPoint>& pts) override {
    penState(c);
    poly(EMR_POLYBEZIER, EMR_POLYBEZIER16, pts);
    addPoints(c, pts);
  }

  void Rectangle(TCanvas& c, const TRect& r) override { box(c, EMR_RECTANGLE, r); }
  void Ellipse(TCanvas& c, const TRect& r) override { box(c, EMR_ELLIPSE, r); }
  void RoundRect(TCanvas& c, const TRect& r, int w, int h) override {
    penState(c);
    brushState(c);
    Rec rec(records_, EMR_ROUNDRECT);
    rec.rect(Inclusive(r)).i32(w).i32(h);
    put(rec);
    addRect(r);
  }
  void Arc(TCanvas& c, ArcKind k, const TRect& r, TPoint start, TPoint end) override {
    penState(c);
    if (k != akArc) brushState(c);
    Rec rec(records_, k == akArc ? EMR_ARC : k == akPie ? EMR_PIE : EMR_CHORD);
    rec.rect(Inclusive(r)).i32(start.X).i32(start.Y).i32(end.X).i32(end.Y);
    put(rec);
    addRect(r);
  }

  // A brush fill is a rectangle without a pen, one pixel larger (such rectangles leave out
  // their right and bottom edges).
  void FillRect(TCanvas& c, const TRect& r) override {
    if (c.Brush()->Style() == bsClear && !c.Brush()->Bitmap()) return;
    rop2(pmCopy);
    selectStockPen(NULL_PEN);
    brushState(c);
    putRect(EMR_RECTANGLE, {r.Left, r.Top, r.Right, r.Bottom});
    addRect(r);
  }

  void FillRegion(TCanvas& c, const TRegion& rgn) override {
    for (const TRect& r : rgn.Rects()) FillRect(c, r);
  }

  void TextOut(TCanvas& c, int x, int y, unsigned options, const TRect* rect, const String& text) override {
    fontState(c);
    uint32_t tc = ColorRef(c.Font()->Color());
    if (tc != st_.textColor_) {
      Rec r(records_, EMR_SETTEXTCOLOR);
      r.u32(tc);
      put(r);
      st_.textColor_ = tc;
    }
    bkState(c);
    if (c.TextAlign() != st_.textAlign_) {
      Rec r(records_, EMR_SETTEXTALIGN);
      r.u32(c.TextAlign());
      put(r);
      st_.textAlign_ = c.TextAlign();
    }
    auto fep = CachedFont(*c.Font(), true);
    const TFontCacheEntry& fe = *fep;
    // Printable ASCII, the most of a report's texts, takes its advances from the font's table and
    // is its own UTF-16 text, byte for byte.
    const int32_t* table = AsciiRawAdvances(fe);
    for (char ch : text)
      if (!table || ch < 0x20 || ch > 0x7E) {
        table = nullptr;
        break;
      }
    std::u16string u;
    if (!table) u = Utf16(text);
    const size_t n = table ? text.size() : u.size();
    // Advances per UTF-16 unit, rounded so that they add up as the glyphs do; a short text's in
    // place.
    int32_t shortDx[64];
    std::vector<int32_t> longDx;
    int32_t* dx = shortDx;
    if (n > std::size(shortDx)) {
      longDx.assign(n, 0);
      dx = longDx.data();
    } else {
      std::fill_n(dx, n, 0);
    }
    if (table) {
      int64_t cum = 0;
      int last = 0;
      for (size_t i = 0; i < n; ++i) {
        cum += table[text[i] - 0x20];
        const int now = int((cum + 32) >> 6);  // as lround, the sums being whole 64ths
        dx[i] = now - last;
        last = now;
      }
    } else {
      QString qs = QString::fromStdU16String(u);
      QList<quint32> glyphs = fe.raw.isValid() ? fe.raw.glyphIndexesForString(qs) : QList<quint32>();
      QList<QPointF> adv = fe.raw.advancesForGlyphIndexes(glyphs);
      double cum = 0;
      int last = 0;
      qsizetype g = 0;
      for (int i = 0; i < qs.size(); ++i) {
        if (qs[i].isLowSurrogate()) continue;
        int len = (qs[i].isHighSurrogate() && i + 1 < qs.size()) ? 2 : 1;
        if (g < adv.size()) cum += adv[g++].x();
        else cum += len == 1 ? fe.metrics->horizontalAdvance(qs[i]) : fe.metrics->horizontalAdvance(qs.mid(i, len));
        int now = int(std::lround(cum));
        dx[size_t(i)] = now - last;
        last = now;
      }
    }
    int w = MeasureText(fe, text);
    int left = x;
    unsigned align = c.TextAlign();
    if ((align & TA_CENTER) == TA_CENTER) left -= w / 2;
    else if (align & TA_RIGHT) left -= w;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE) top -= fe.iascent;
    else if (align & TA_BOTTOM) top -= fe.height;
    TRect tb{left, top, left + w, top + fe.height};
    TRect opts = rect ? *rect : TRect{};
    if (rect && (options & ETO_CLIPPED)) tb = IntersectRect(tb, *rect);
    if (rect && (options & ETO_OPAQUE)) tb = UnionRect(tb, *rect);
    // The record in one piece: its fixed part, the text in UTF-16 padded to four bytes, the
    // advances.
    const TRect bounds = tb.IsEmpty() ? TRect{0, 0, -1, -1} : Inclusive(tb);
    const uint32_t offString = 76;
    const uint32_t offDx = offString + ((uint32_t(n) * 2 + 3) & ~3u);
    const uint32_t size = offDx + 4 * uint32_t(n);
    float scale = float(2540.0 / ppi_);
    uint32_t scaleBits;
    std::memcpy(&scaleBits, &scale, 4);
    const uint32_t head[19] = {EMR_EXTTEXTOUTW, size, uint32_t(bounds.Left), uint32_t(bounds.Top),
                               uint32_t(bounds.Right), uint32_t(bounds.Bottom), 1 /* compatible graphics mode */,
                               scaleBits, scaleBits, uint32_t(x), uint32_t(y), uint32_t(n), offString,
                               options & (ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING), uint32_t(opts.Left),
                               uint32_t(opts.Top), uint32_t(opts.Right), uint32_t(opts.Bottom), offDx};
    const size_t at = records_.size();
    records_.resize(at + size);
    char* out = &records_[at];
    putU32s(out, head, std::size(head));
    char* chars = out + offString;
    for (size_t i = 0; i < n; ++i) {
      const char16_t ch = table ? char16_t(static_cast<unsigned char>(text[i])) : u[i];
      chars[2 * i] = char(ch & 0xFF);
      chars[2 * i + 1] = char(ch >> 8);
    }
    putU32s(out + offDx, reinterpret_cast<const uint32_t*>(dx), n);
    ++nRecords_;
    if (!tb.IsEmpty()) addRect(tb);
  }

  void StretchBitmap(TCanvas& c, const TRect& dest, TBitmap* bmp, const TRect& src, TCopyMode rop,
                     bool transparent) override {
    // Operations that mix in the pattern need the brush selected.
    if (((rop >> 4) ^ rop) & 0x0F0000) brushState(c);
    TBitmap part;
    const QImage* ip = &bmp->Internal()->Source();
    QImage mono;
    if (bmp->Monochrome() && bmp->HandleType() == bmDDB) {
      // Recorded with the colours it takes from this canvas now.
      mono = *ip;
      mono.setColorTable({ToQColor(c.Font()->Color()).rgb(), ToQColor(c.Brush()->Color()).rgb()});
      ip = &mono;
    }
    const QImage& img = *ip;
    QRect s = QRect(src.Left, src.Top, src.Width(), src.Height()).normalized() & img.rect();
    if (s.isEmpty()) return;
    TBitmap::Impl* pd = part.Internal();
    if (transparent) {
      // The platform's transparent draw: AND a mask, then OR the picture with black where
      // the mask is white.
      QImage rgb = img.copy(s).convertToFormat(QImage::Format_RGB32);
      QRgb key = ToQColor(bmp->TransparentColor()).rgb() & 0xFFFFFF;
      QImage mask(rgb.size(), QImage::Format_Mono);
      mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      for (int y = 0; y < rgb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
          bool t = (row[x] & 0xFFFFFF) == key;
          mask.setPixel(x, y, t ? 1 : 0);
          if (t) row[x] = qRgb(0, 0, 0);
        }
      }
      TBitmap m;
      m.Internal()->img = mask;
      m.Internal()->pf = pf1bit;
      stretchDib(c, dest, m, cmSrcAnd);
      pd->img = rgb;
      pd->pf = pf32bit;
      stretchDib(c, dest, part, cmSrcPaint);
      return;
    }
    if (s == img.rect() && !mono.isNull()) {
      pd->img = mono;
      pd->pf = pf1bit;
      stretchDib(c, dest, part, rop);
      return;
    }
    if (s == img.rect()) {
      stretchDib(c, dest, *bmp, rop);
      return;
    }
    pd->img = img.copy(s);
    pd->pf = bmp->PixelFormat();
    stretchDib(c, dest, part, rop);
  }

  void SetPixel(TCanvas& c, int x, int y, TColor col) override {
    Rec r(records_, EMR_SETPIXELV);
    r.i32(x).i32(y).u32(ColorRef(col));
    put(r);
    addRect({x, y, x + 1, y + 1});
  }

  void BeginHole() {
    inHole_ = true;
    holeStart_ = records_.size();
    holeRecords_ = nRecords_;
  }

  // Keeps the hole's object and state records only; returns their byte and record counts.
  std::pair<size_t, uint32_t> EndHole() {
    inHole_ = false;
    std::string kept;
    uint32_t count = 0;
    const auto* d = reinterpret_cast<const uint8_t*>(records_.data());
    for (size_t at = holeStart_; at + 8 <= records_.size();) {
      uint32_t type = Rd32(d + at), size = Rd32(d + at + 4);
      if (size < 8 || at + size > records_.size()) break;
      if (isStateRecord(type)) {
        kept.append(records_, at, size);
        ++count;
      }
      at += size;
    }
    records_.resize(holeStart_);
    records_ += kept;
    nRecords_ = holeRecords_ + count;
    return {kept.size(), count};
  }

  static bool isStateRecord(uint32_t type) {
    switch (type) {
      case EMR_SELECTOBJECT: case EMR_DELETEOBJECT: case EMR_CREATEPEN: case EMR_CREATEBRUSHINDIRECT:
      case EMR_EXTCREATEFONTINDIRECTW: case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_SETTEXTCOLOR:
      case EMR_SETBKCOLOR: case EMR_SETBKMODE: case EMR_SETTEXTALIGN: case EMR_SETROP2: case EMR_MOVETOEX:
      case EMR_EXTSELECTCLIPRGN: return true;
      default: return false;
    }
  }

  // The finished metafile: header, records, end record.
  std::string Finish(int mmWidth, int mmHeight, const String& createdBy, const String& description) {
    AppendEof(records_);  // counted with the header below

    std::string desc;
    if (!createdBy.empty() || !description.empty()) {
      std::u16string d = Utf16(createdBy);
      d.push_back(0);
      d += Utf16(description);
      d.push_back(0);
      d.push_back(0);
      desc = Utf16Bytes(d);
    }
    Header h;
    h.bounds = hasBounds_ ? bounds_ : TRect{0, 0, -1, -1};
    h.device = device_;
    h.millimeters = {int(std::lround(device_.cx * 25.4 / ppi_)), int(std::lround(device_.cy * 25.4 / ppi_))};
    h.micrometers = {int(std::lround(device_.cx * 25400.0 / ppi_)), int(std::lround(device_.cy * 25400.0 / ppi_))};
    if (mmWidth > 0 && mmHeight > 0) {
      h.frame = {0, 0, mmWidth, mmHeight};
    } else if (hasBounds_) {
      auto mm = [&](int px) { return int(std::lround(px * 2540.0 / ppi_)); };
      h.frame = {mm(h.bounds.Left), mm(h.bounds.Top), mm(h.bounds.Right + 1), mm(h.bounds.Bottom + 1)};
    }
    h.nRecords = nRecords_ + 2;
    h.nHandles = uint16_t(st_.maxHandle_ + 1);
    std::string out = HeaderRecord(h, desc, records_.size());
    headerSize_ = out.size();
    frameFromBounds_ = !(mmWidth > 0 && mmHeight > 0);
    // The header goes in front of the records in their own buffer: no second page-sized copy.
    records_.insert(0, out);
    return std::move(records_);
  }

private:
  void put(Rec& r) {
    r.finish();
    ++nRecords_;
  }

  uint32_t newHandle() {
    for (size_t i = 1; i < st_.inUse_.size(); ++i)
      if (!st_.inUse_[i]) {
        st_.inUse_[i] = true;
        return uint32_t(i);
      }
    if (st_.inUse_.empty()) st_.inUse_.push_back(true);  // handle 0 is the metafile itself
    st_.inUse_.push_back(true);
    st_.maxHandle_ = std::max(st_.maxHandle_, uint32_t(st_.inUse_.size() - 1));
    return uint32_t(st_.inUse_.size() - 1);
  }

  // Selects the new object, then deletes the one it replaces.
  void select(uint32_t& current, uint32_t next) {
    Rec s(records_, EMR_SELECTOBJECT);
    s.u32(next);
    put(s);
    if (current && !(current & kStock)) {
      Rec d(records_, EMR_DELETEOBJECT);
      d.u32(current);
      put(d);
      st_.inUse_[current] = false;
    }
    current = next;
  }

  void selectStockPen(uint32_t stock) {
    if (st_.pen_ == (kStock | stock)) return;
    select(st_.pen_, kStock | stock);
    st_.havePenKey_ = false;
  }

  void rop2(TPenMode m) {
    uint32_t r = kRop2OfMode[m];
    if (r == st_.rop2_) return;
    Rec rec(records_, EMR_SETROP2);
    rec.u32(r);
    put(rec);
    st_.rop2_ = r;
  }

  void bkState(TCanvas& c) {
    uint32_t mode = c.BkMode() == bkOpaque ? 2 : 1;
    if (mode != st_.bkMode_) {
      Rec r(records_, EMR_SETBKMODE);
      r.u32(mode);
      put(r);
      st_.bkMode_ = mode;
    }
    uint32_t bk = ColorRef(c.Brush()->Color());
    if (mode == 2 && bk != st_.bkColor_) {
      Rec r(records_, EMR_SETBKCOLOR);
      r.u32(bk);
      put(r);
      st_.bkColor_ = bk;
    }
  }

  void penState(TCanvas& c) {
    const TPen& p = *c.Pen();
    rop2(p.Mode());
    // The gaps of dashed lines and outlines take the background mode and colour.
    if (p.Width() <= 1 && p.Style() != psSolid && p.Style() != psClear && p.Style() != psInsideFrame) bkState(c);
    if (p.Style() == psClear) {
      selectStockPen(NULL_PEN);
      return;
    }
    PenKey k{p.Style(), p.Width(), ColorRef(p.Color())};
    if (st_.havePenKey_ && k == st_.penKey_) return;
    uint32_t h = newHandle();
    Rec r(records_, EMR_CREATEPEN);
    r.u32(h).u32(uint32_t(p.Style())).i32(p.Width()).i32(0).u32(k.color);
    put(r);
    select(st_.pen_, h);
    st_.penKey_ = k;
    st_.havePenKey_ = true;
  }

  void brushState(TCanvas& c) {
    const TBrush& b = *c.Brush();
    TBitmap* pattern = b.Bitmap() && !b.Bitmap()->Empty() ? b.Bitmap() : nullptr;
    if (!pattern && b.Style() == bsClear) {
      if (st_.brush_ != (kStock | NULL_BRUSH)) select(st_.brush_, kStock | NULL_BRUSH);
      st_.haveBrushKey_ = false;
      return;
    }
    // A report fills every field in its colour: the colour's RGB is looked up once per change.
    if (b.Color() != brushColor_.raw || !brushColor_.valid) brushColor_ = {b.Color(), ColorRef(b.Color()), true};
    BrushKey k{b.Style(), brushColor_.rgb, pattern};
    if (st_.haveBrushKey_ && k == st_.brushKey_ && !pattern) return;
    uint32_t h = newHandle();
    if (pattern) {
      std::string dib = pattern->GetDIB();
      uint32_t hs = emf::Rd32(reinterpret_cast<const uint8_t*>(dib.data()));
      uint32_t bits = emf::Rd16(reinterpret_cast<const uint8_t*>(dib.data()) + 14);
      uint32_t colors = bits <= 8 ? (1u << bits) : (emf::Rd32(reinterpret_cast<const uint8_t*>(dib.data()) + 16) == 3 ? 3 : 0);
      uint32_t bmi = hs + colors * 4;
      Rec r(records_, EMR_CREATEDIBPATTERNBRUSHPT);
      r.u32(h).u32(0).u32(32).u32(bmi).u32(32 + bmi).u32(uint32_t(dib.size()) - bmi);
      r.bytes(dib).pad();
      put(r);
    } else {
      uint32_t style = b.Style() == bsSolid ? 0 : 2;
      uint32_t hatch = b.Style() >= bsHorizontal ? uint32_t(b.Style() - bsHorizontal) : 0;
      Rec r(records_, EMR_CREATEBRUSHINDIRECT);
      r.u32(h).u32(style).u32(k.color).u32(hatch);
      put(r);
    }
    select(st_.brush_, h);
    st_.brushKey_ = k;
    st_.haveBrushKey_ = true;
  }

  void fontState(TCanvas& c) {
    const TFont& f = *c.Font();
    if (st_.haveFontKey_ && st_.fontKey_.height == f.Height() && st_.fontKey_.style == f.Style().ToInt() &&
        st_.fontKey_.orientation == f.Orientation() && st_.fontKey_.charset == f.Charset() && st_.fontKey_.pitch == int(f.Pitch()) &&
        st_.fontKey_.name == f.Name())
      return;
    FontKey k{f.Name(), f.Height(), f.Style().ToInt(), f.Orientation(), f.Charset(), int(f.Pitch())};
    uint32_t h = newHandle();
    Rec r(records_, EMR_EXTCREATEFONTINDIRECTW);
    r.u32(h);
    r.i32(f.Height()).i32(0).i32(f.Orientation()).i32(f.Orientation());
    r.i32(f.Style().Contains(fsBold) ? 700 : 400);
    r.u8(f.Style().Contains(fsItalic)).u8(f.Style().Contains(fsUnderline)).u8(f.Style().Contains(fsStrikeOut));
    r.u8(f.Charset()).u8(0).u8(0).u8(0);
    r.u8(f.Pitch() == fpFixed ? 1 : f.Pitch() == fpVariable ? 2 : 0);
    // Face name: 32 units with the terminating zero; the full name (64 units) keeps longer ones.
    std::u16string name = Utf16(f.Name());
    std::u16string face = name.substr(0, 31);
    face.resize(32, 0);
    r.bytes(Utf16Bytes(face));
    std::u16string full = name.substr(0, 63);
    full.resize(64, 0);
    r.bytes(Utf16Bytes(full));
    r.bytes(std::string(64 + 64, '\0'));  // style and script
    r.u32(0x08007664).u32(0);             // an empty design vector: the extended logical font
    put(r);
    select(st_.font_, h);
    st_.fontKey_ = k;
    st_.haveFontKey_ = true;
  }

  void poly(uint32_t type32, uint32_t type16, const std::vector<TPoint>& pts) {
    bool small = true;
    TRect b{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (TPoint p : pts) {
      if (p.X < -32768 || p.X > 32767 || p.Y < -32768 || p.Y > 32767) small = false;
      b = {std::min(b.Left, p.X), std::min(b.Top, p.Y), std::max(b.Right, p.X), std::max(b.Bottom, p.Y)};
    }
    Rec r(records_, small ? type16 : type32);
    r.rect(b).u32(uint32_t(pts.size()));
    for (TPoint p : pts) {
      if (small) r.u16(uint16_t(int16_t(p.X))).u16(uint16_t(int16_t(p.Y)));
      else r.i32(p.X).i32(p.Y);
    }
    put(r);
  }

  void box(TCanvas& c, uint32_t type, const TRect& r) {
    penState(c);
    brushState(c);
    putRect(type, Inclusive(r));
    addRect(r);
  }

  // A record of a rectangle alone (24 bytes) put at once: a report fills a rectangle for every
  // field and band it prints.
  void putRect(uint32_t type, const TRect& r) {
    const uint32_t v[6] = {type, 24, uint32_t(r.Left), uint32_t(r.Top), uint32_t(r.Right), uint32_t(r.Bottom)};
    char bytes[24];
    putU32s(bytes, v, 6);
    records_.append(bytes, sizeof bytes);
    ++nRecords_;
  }

  void stretchDib(TCanvas& c, const TRect& dest, TBitmap& bmp, TCopyMode rop) {
    std::string dib = bmp.GetDIB();
    const auto* d = reinterpret_cast<const uint8_t*>(dib.data());
    uint32_t hs = Rd32(d);
    uint32_t bits = Rd16(d + 14);
    uint32_t comp = Rd32(d + 16);
    uint32_t colors = bits <= 8 ? (1u << bits) : 0;
    uint32_t bmi = hs + colors * 4 + (comp == 3 ? 12 : 0);
    Rec r(records_, EMR_STRETCHDIBITS);
    TRect nd{std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::max(dest.Left, dest.Right),
             std::max(dest.Top, dest.Bottom)};
    r.rect(Inclusive(nd));
    r.i32(dest.Left).i32(dest.Top).i32(0).i32(0).i32(bmp.Width()).i32(bmp.Height());
    r.u32(80).u32(bmi).u32(80 + bmi).u32(uint32_t(dib.size()) - bmi);
    r.u32(0).u32(rop).i32(dest.Width()).i32(dest.Height());
    r.bytes(dib).pad();
    put(r);
    addRect(nd);
  }

  void addRect(const TRect& r) {
    TRect inc{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right) - 1,
              std::max(r.Top, r.Bottom) - 1};
    if (inc.Right < inc.Left || inc.Bottom < inc.Top || inHole_) return;
    if (!hasBounds_) {
      bounds_ = inc;
      hasBounds_ = true;
      return;
    }
    bounds_ = {std::min(bounds_.Left, inc.Left), std::min(bounds_.Top, inc.Top), std::max(bounds_.Right, inc.Right),
               std::max(bounds_.Bottom, inc.Bottom)};
  }

  void addPoints(TCanvas& c, const std::vector<TPoint>& pts) {
    int w = std::max(1, c.Pen()->Width());
    for (TPoint p : pts) addRect({p.X - w / 2, p.Y - w / 2, p.X - w / 2 + w, p.Y - w / 2 + w});
  }

  TSize device_;
  int ppi_;
  struct {
    TColor raw;
    uint32_t rgb;
    bool valid;
  } brushColor_{};
  std::string records_;
  uint32_t nRecords_ = 0;
  State st_;
  TRect bounds_;
  bool hasBounds_ = false;
  // Inside a hole, drawn areas count for the hole, not the page.
  bool inHole_ = false;
  size_t headerSize_ = 0;
  bool frameFromBounds_ = false;
  size_t holeStart_ = 0;
  uint32_t holeRecords_ = 0;

public:
  friend class TMetafileCanvas;
  friend class TMetafileHole;
};

// ---------------------------------------------------------------- TMetafileCanvas

QM_DEFINE_CLASS(TMetafileCanvas) {}

namespace {
std::unique_ptr<TCanvasBackend> NewEmfBackend(TCanvas* ref) {
  int ppi = ref ? ref->PixelsPerInch() : ScreenPixelsPerInch();
  TSize dev = ref && ref->Backend() ? ref->Backend()->DeviceSize() : TSize{};
  // The screen: 20 x 15 inches of pixels, so its millimetres come out whole.
  if (dev.cx <= 0 || dev.cy <= 0) dev = {ppi * 20, ppi * 15};
  return std::make_unique<TEmfBackend>(dev, ppi);
}
}  // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice)
    : TMetafileCanvas(metafile, referenceDevice, "", "") {}

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice, const String& createdBy,
                                 const String& description)
    : TCanvas(NewEmfBackend(referenceDevice), referenceDevice ? referenceDevice->PixelsPerInch() : ScreenPixelsPerInch()),
      metafile_(metafile) {
  createdBy_ = createdBy;
  description_ = description;
}

// Where a hole starts: the recorder's state and the canvas's tools. Pages repeat their holes
// (a page footer), so a hole shares the start and end of the hole before when they are equal.
struct THoleStart {
  EmfState state;
  TSize device;
  int backendPpi = 96;
  TFont font;
  TPen pen;
  TBrush brush;
  TCopyMode copyMode = cmSrcCopy;
  TPoint penPos, viewportOrg;
  int ppi = 96;
  unsigned textAlign = 0;
  TBkMode bkMode = bkOpaque;
  TStretchMode stretchMode = smBlackOnWhite;
  std::unique_ptr<TRegion> clip;

  bool operator==(const THoleStart& o) const {
    const TFont &f = font, &g = o.font;
    return state == o.state && device.cx == o.device.cx && device.cy == o.device.cy && backendPpi == o.backendPpi &&
           f.Name() == g.Name() && f.Height() == g.Height() && f.Style() == g.Style() && f.Color() == g.Color() &&
           f.Pitch() == g.Pitch() && f.Charset() == g.Charset() && f.Orientation() == g.Orientation() &&
           f.PixelsPerInch() == g.PixelsPerInch() && pen.Color() == o.pen.Color() && pen.Width() == o.pen.Width() &&
           pen.Style() == o.pen.Style() && pen.Mode() == o.pen.Mode() && brush.Color() == o.brush.Color() &&
           brush.Style() == o.brush.Style() && brush.Bitmap() == o.brush.Bitmap() && copyMode == o.copyMode &&
           penPos == o.penPos && viewportOrg == o.viewportOrg && ppi == o.ppi && textAlign == o.textAlign &&
           bkMode == o.bkMode && stretchMode == o.stretchMode && !clip && !o.clip;
  }
};

namespace {
// The last start and end a hole took on this thread, while some hole holds them.
template <class T> std::shared_ptr<const T> shared(std::unique_ptr<T> made, std::weak_ptr<const T>& last) {
  if (std::shared_ptr<const T> l = last.lock(); l && *l == *made) return l;
  std::shared_ptr<const T> s(std::move(made));
  last = s;
  return s;
}
thread_local std::weak_ptr<const THoleStart> lastStart;
thread_local std::weak_ptr<const EmfState> lastEnd;
}  // namespace

struct TMetafileHole::Impl {
  // Where the hole's kept records stand in the finished bytes, and how many there are.
  size_t offset = 0, length = 0;
  uint32_t records = 0;
  bool frameFromBounds = false;
  int ppi = 96;
  // Until filled: where it started, and the recorder's state after it.
  std::shared_ptr<const THoleStart> start;
  std::shared_ptr<const EmfState> end;
  // Once filled: the records that take the kept ones' place, and the area they draw.
  bool filled = false;
  std::string fill;
  uint32_t fillRecords = 0;
  TRect bounds;
  bool hasBounds = false;
};

TMetafileCanvas::~TMetafileCanvas() {
  auto* b = static_cast<TEmfBackend*>(Backend());
  if (metafile_ && b) {
    try {
      if (b->inHole_) EndHole();
      metafile_->SetBytes(b->Finish(metafile_->mmWidth_, metafile_->mmHeight_, createdBy_, description_));
      for (auto& h : holes_) {
        h->impl->offset += b->headerSize_;
        h->impl->frameFromBounds = b->frameFromBounds_;
      }
    } catch (...) {
      // A destructor must not throw; the metafile keeps its old content.
    }
  }
}

// ---------------------------------------------------------------- holes

TMetafileHole::TMetafileHole() : impl(std::make_unique<Impl>()) {}
TMetafileHole::~TMetafileHole() = default;

void TMetafileCanvas::BeginHole() {
  auto* b = static_cast<TEmfBackend*>(Backend());
  if (!b || b->inHole_) return;
  auto start = std::make_unique<THoleStart>();
  start->state = b->st_;
  start->device = b->device_;
  start->backendPpi = b->ppi_;
  start->font.Assign(font_);
  start->pen.Assign(pen_);
  start->brush.Assign(brush_);
  start->copyMode = copyMode_;
  start->penPos = penPos_;
  start->viewportOrg = viewportOrg_;
  start->ppi = ppi_;
  start->textAlign = textAlign_;
  start->bkMode = bkMode_;
  start->stretchMode = stretchMode_;
  if (hasClip_ && clip_) start->clip = std::make_unique<TRegion>(*clip_);
  auto hole = std::make_shared<TMetafileHole>();
  hole->impl->ppi = ppi_;
  hole->impl->start = shared(std::move(start), lastStart);
  holes_.push_back(std::move(hole));
  b->BeginHole();
}

std::shared_ptr<TMetafileHole> TMetafileCanvas::EndHole() {
  auto* b = static_cast<TEmfBackend*>(Backend());
  if (!b || !b->inHole_ || holes_.empty()) return nullptr;
  TMetafileHole::Impl& h = *holes_.back()->impl;
  h.offset = b->holeStart_;
  std::tie(h.length, h.records) = b->EndHole();
  h.end = shared(std::make_unique<EmfState>(b->st_), lastEnd);
  return holes_.back();
}

std::unique_ptr<TCanvas> TMetafileHole::NewFillCanvas() const {
  const THoleStart* s = impl->start.get();
  if (!s) return nullptr;
  auto backend = std::make_unique<TEmfBackend>(s->device, s->backendPpi, false);
  backend->st_ = s->state;
  auto c = std::make_unique<TCanvas>(std::move(backend), s->ppi);
  c->font_->Assign(&const_cast<TFont&>(s->font));
  c->pen_->Assign(&const_cast<TPen&>(s->pen));
  c->brush_->Assign(&const_cast<TBrush&>(s->brush));
  c->copyMode_ = s->copyMode;
  c->penPos_ = s->penPos;
  c->viewportOrg_ = s->viewportOrg;
  c->textAlign_ = s->textAlign;
  c->bkMode_ = s->bkMode;
  c->stretchMode_ = s->stretchMode;
  c->hasClip_ = s->clip != nullptr;
  if (s->clip) c->clip_ = std::make_unique<TRegion>(*s->clip);
  return c;
}

bool TMetafileHole::Fill(TCanvas* canvas) {
  auto* b = canvas ? dynamic_cast<TEmfBackend*>(canvas->Backend()) : nullptr;
  if (!b || !impl->end || !(b->st_ == *impl->end)) return false;
  impl->fill = std::move(b->records_);
  impl->fill.shrink_to_fit();
  impl->fillRecords = b->nRecords_;
  impl->bounds = b->bounds_;
  impl->hasBounds = b->hasBounds_;
  impl->filled = true;
  Settle();
  return true;
}

bool TMetafileHole::Filled() const { return impl->filled; }

void TMetafileHole::Settle() {
  impl->start.reset();
  impl->end.reset();
}

String FillMetafileHoles(const String& bytes, const TMetafileHoles& holes) {
  // Header fields: bounds at 8, frame at 24, size at 48, record count at 52.
  if (bytes.size() < 108) return bytes;
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  TRect bounds{RdI32(d + 8), RdI32(d + 12), RdI32(d + 16), RdI32(d + 20)};
  bool hasBounds = bounds.Right >= bounds.Left && bounds.Bottom >= bounds.Top;
  uint32_t records = Rd32(d + 52);
  bool frameFromBounds = false, any = false;
  int ppi = 96;
  std::vector<const TMetafileHole::Impl*> order;
  for (const auto& h : holes)
    if (h && h->impl->filled) order.push_back(h->impl.get());
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
  String out;
  out.reserve(bytes.size() + 256 * order.size());
  size_t at = 0;
  for (const TMetafileHole::Impl* h : order) {
    if (h->offset < at || h->offset + h->length > bytes.size()) continue;
    out.append(bytes, at, h->offset - at);
    out += h->fill;
    at = h->offset + h->length;
    records += h->fillRecords - h->records;
    frameFromBounds = h->frameFromBounds;
    ppi = h->ppi;
    any = true;
    if (!h->hasBounds) continue;
    bounds = hasBounds ? TRect{std::min(bounds.Left, h->bounds.Left), std::min(bounds.Top, h->bounds.Top),
                               std::max(bounds.Right, h->bounds.Right), std::max(bounds.Bottom, h->bounds.Bottom)}
                       : h->bounds;
    hasBounds = true;
  }
  if (!any) return bytes;
  out.append(bytes, at, String::npos);
  auto put = [&out](size_t pos, int32_t v) {
    for (int i = 0; i < 4; ++i) out[pos + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
  };
  put(8, bounds.Left);
  put(12, bounds.Top);
  put(16, bounds.Right);
  put(20, bounds.Bottom);
  if (frameFromBounds && hasBounds) {
    auto mm = [&](int px) { return int(std::lround(px * 2540.0 / ppi)); };
    put(24, mm(bounds.Left));
    put(28, mm(bounds.Top));
    put(32, mm(bounds.Right + 1));
    put(36, mm(bounds.Bottom + 1));
  }
  put(48, int32_t(out.size()));
  put(52, int32_t(records));
  return out;
}
