// TMetafileCanvas: records canvas calls as enhanced-metafile records. Objects (pens, brushes,
// fonts) and device state are recorded only when a drawing call needs them changed.

#include <QFontMetricsF>
#include <cmath>

#include "platform/graphics/bitmap_p.h"
#include "platform/graphics/emf_p.h"
#include "platform/graphics/metafile.h"

using namespace emf;

namespace {

std::string Utf16Bytes(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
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

}  // namespace

class TEmfBackend : public TCanvasBackend {
public:
  TEmfBackend(TSize devicePx, int ppi) : device_(devicePx), ppi_(ppi) { records_.reserve(1 << 16); }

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
    if (havePos_ && pos_ == p) return;
    Rec r(records_, EMR_MOVETOEX);
    r.i32(p.X).i32(p.Y);
    put(r);
    pos_ = p;
    havePos_ = true;
  }

  void LineTo(TCanvas& c, TPoint from, TPoint to) override {
    penState(c);
    MoveTo(c, from);
    Rec r(records_, EMR_LINETO);
    r.i32(to.X).i32(to.Y);
    put(r);
    pos_ = to;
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
    Rec rec(records_, EMR_RECTANGLE);
    rec.rect({r.Left, r.Top, r.Right, r.Bottom});
    put(rec);
    addRect(r);
  }

  void FillRegion(TCanvas& c, const TRegion& rgn) override {
    for (const TRect& r : rgn.Rects()) FillRect(c, r);
  }

  void TextOut(TCanvas& c, int x, int y, unsigned options, const TRect* rect, const String& text) override {
    fontState(c);
    uint32_t tc = ColorRef(c.Font()->Color());
    if (tc != textColor_) {
      Rec r(records_, EMR_SETTEXTCOLOR);
      r.u32(tc);
      put(r);
      textColor_ = tc;
    }
    bkState(c);
    if (c.TextAlign() != textAlign_) {
      Rec r(records_, EMR_SETTEXTALIGN);
      r.u32(c.TextAlign());
      put(r);
      textAlign_ = c.TextAlign();
    }
    auto fep = CachedFont(*c.Font(), true);
    const TFontCacheEntry& fe = *fep;
    std::u16string u = Utf16(text);
    // Advances per UTF-16 unit, rounded so that they add up as the glyphs do.
    std::vector<int32_t> dx(u.size(), 0);
    {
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
    Rec r(records_, EMR_EXTTEXTOUTW);
    r.rect(tb.IsEmpty() ? TRect{0, 0, -1, -1} : Inclusive(tb));
    r.u32(1);  // compatible graphics mode
    float scale = float(2540.0 / ppi_);
    r.f32(scale).f32(scale);
    uint32_t n = uint32_t(u.size());
    uint32_t offString = 76;
    uint32_t offDx = offString + ((n * 2 + 3) & ~3u);
    r.i32(x).i32(y).u32(n).u32(offString).u32(options & (ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING));
    r.rect(opts).u32(offDx);
    r.bytes(Utf16Bytes(u)).pad();
    for (int32_t d : dx) r.i32(d);
    put(r);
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
    h.nHandles = uint16_t(maxHandle_ + 1);
    std::string out = HeaderRecord(h, desc, records_.size());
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
    for (size_t i = 1; i < inUse_.size(); ++i)
      if (!inUse_[i]) {
        inUse_[i] = true;
        return uint32_t(i);
      }
    if (inUse_.empty()) inUse_.push_back(true);  // handle 0 is the metafile itself
    inUse_.push_back(true);
    maxHandle_ = std::max(maxHandle_, uint32_t(inUse_.size() - 1));
    return uint32_t(inUse_.size() - 1);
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
      inUse_[current] = false;
    }
    current = next;
  }

  void selectStockPen(uint32_t stock) {
    if (pen_ == (kStock | stock)) return;
    select(pen_, kStock | stock);
    havePenKey_ = false;
  }

  void rop2(TPenMode m) {
    uint32_t r = kRop2OfMode[m];
    if (r == rop2_) return;
    Rec rec(records_, EMR_SETROP2);
    rec.u32(r);
    put(rec);
    rop2_ = r;
  }

  void bkState(TCanvas& c) {
    uint32_t mode = c.BkMode() == bkOpaque ? 2 : 1;
    if (mode != bkMode_) {
      Rec r(records_, EMR_SETBKMODE);
      r.u32(mode);
      put(r);
      bkMode_ = mode;
    }
    uint32_t bk = ColorRef(c.Brush()->Color());
    if (mode == 2 && bk != bkColor_) {
      Rec r(records_, EMR_SETBKCOLOR);
      r.u32(bk);
      put(r);
      bkColor_ = bk;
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
    if (havePenKey_ && k == penKey_) return;
    uint32_t h = newHandle();
    Rec r(records_, EMR_CREATEPEN);
    r.u32(h).u32(uint32_t(p.Style())).i32(p.Width()).i32(0).u32(k.color);
    put(r);
    select(pen_, h);
    penKey_ = k;
    havePenKey_ = true;
  }

  void brushState(TCanvas& c) {
    const TBrush& b = *c.Brush();
    TBitmap* pattern = b.Bitmap() && !b.Bitmap()->Empty() ? b.Bitmap() : nullptr;
    if (!pattern && b.Style() == bsClear) {
      if (brush_ != (kStock | NULL_BRUSH)) select(brush_, kStock | NULL_BRUSH);
      haveBrushKey_ = false;
      return;
    }
    BrushKey k{b.Style(), ColorRef(b.Color()), pattern};
    if (haveBrushKey_ && k == brushKey_ && !pattern) return;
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
    select(brush_, h);
    brushKey_ = k;
    haveBrushKey_ = true;
  }

  void fontState(TCanvas& c) {
    const TFont& f = *c.Font();
    if (haveFontKey_ && fontKey_.height == f.Height() && fontKey_.style == f.Style().ToInt() &&
        fontKey_.orientation == f.Orientation() && fontKey_.charset == f.Charset() && fontKey_.pitch == int(f.Pitch()) &&
        fontKey_.name == f.Name())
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
    select(font_, h);
    fontKey_ = k;
    haveFontKey_ = true;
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
    Rec rec(records_, type);
    rec.rect(Inclusive(r));
    put(rec);
    addRect(r);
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
    if (inc.Right < inc.Left || inc.Bottom < inc.Top) return;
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
  std::string records_;
  uint32_t nRecords_ = 0;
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
  TRect bounds_;
  bool hasBounds_ = false;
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

TMetafileCanvas::~TMetafileCanvas() {
  auto* b = static_cast<TEmfBackend*>(Backend());
  if (metafile_ && b) {
    try {
      metafile_->SetBytes(b->Finish(metafile_->mmWidth_, metafile_->mmHeight_, createdBy_, description_));
    } catch (...) {
      // A destructor must not throw; the metafile keeps its old content.
    }
  }
}
