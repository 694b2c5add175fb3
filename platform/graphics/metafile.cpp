// TMetafile: the bytes of an enhanced metafile, checked on the way in, and the player that
// draws them onto any canvas through the canvas's own calls.

#include <cmath>
#include <optional>

#include "platform/graphics/bitmap_p.h"
#include "platform/graphics/emf_p.h"
#include "platform/graphics/metafile.h"

using namespace emf;

namespace emf {

const char* RecordName(uint32_t t) {
  switch (t) {
    case EMR_HEADER: return "EMR_HEADER";
    case EMR_POLYBEZIER: return "EMR_POLYBEZIER";
    case EMR_POLYGON: return "EMR_POLYGON";
    case EMR_POLYLINE: return "EMR_POLYLINE";
    case EMR_SETWINDOWEXTEX: return "EMR_SETWINDOWEXTEX";
    case EMR_SETWINDOWORGEX: return "EMR_SETWINDOWORGEX";
    case EMR_SETVIEWPORTEXTEX: return "EMR_SETVIEWPORTEXTEX";
    case EMR_SETVIEWPORTORGEX: return "EMR_SETVIEWPORTORGEX";
    case EMR_EOF: return "EMR_EOF";
    case EMR_SETPIXELV: return "EMR_SETPIXELV";
    case EMR_SETMAPMODE: return "EMR_SETMAPMODE";
    case EMR_SETBKMODE: return "EMR_SETBKMODE";
    case EMR_SETPOLYFILLMODE: return "EMR_SETPOLYFILLMODE";
    case EMR_SETROP2: return "EMR_SETROP2";
    case EMR_SETSTRETCHBLTMODE: return "EMR_SETSTRETCHBLTMODE";
    case EMR_SETTEXTALIGN: return "EMR_SETTEXTALIGN";
    case EMR_SETTEXTCOLOR: return "EMR_SETTEXTCOLOR";
    case EMR_SETBKCOLOR: return "EMR_SETBKCOLOR";
    case EMR_MOVETOEX: return "EMR_MOVETOEX";
    case EMR_EXCLUDECLIPRECT: return "EMR_EXCLUDECLIPRECT";
    case EMR_INTERSECTCLIPRECT: return "EMR_INTERSECTCLIPRECT";
    case EMR_SAVEDC: return "EMR_SAVEDC";
    case EMR_RESTOREDC: return "EMR_RESTOREDC";
    case EMR_SETWORLDTRANSFORM: return "EMR_SETWORLDTRANSFORM";
    case EMR_MODIFYWORLDTRANSFORM: return "EMR_MODIFYWORLDTRANSFORM";
    case EMR_SELECTOBJECT: return "EMR_SELECTOBJECT";
    case EMR_CREATEPEN: return "EMR_CREATEPEN";
    case EMR_CREATEBRUSHINDIRECT: return "EMR_CREATEBRUSHINDIRECT";
    case EMR_DELETEOBJECT: return "EMR_DELETEOBJECT";
    case EMR_ELLIPSE: return "EMR_ELLIPSE";
    case EMR_RECTANGLE: return "EMR_RECTANGLE";
    case EMR_ROUNDRECT: return "EMR_ROUNDRECT";
    case EMR_ARC: return "EMR_ARC";
    case EMR_CHORD: return "EMR_CHORD";
    case EMR_PIE: return "EMR_PIE";
    case EMR_LINETO: return "EMR_LINETO";
    case EMR_GDICOMMENT: return "EMR_GDICOMMENT";
    case EMR_FILLRGN: return "EMR_FILLRGN";
    case EMR_EXTSELECTCLIPRGN: return "EMR_EXTSELECTCLIPRGN";
    case EMR_BITBLT: return "EMR_BITBLT";
    case EMR_STRETCHBLT: return "EMR_STRETCHBLT";
    case EMR_STRETCHDIBITS: return "EMR_STRETCHDIBITS";
    case EMR_EXTCREATEFONTINDIRECTW: return "EMR_EXTCREATEFONTINDIRECTW";
    case EMR_EXTTEXTOUTW: return "EMR_EXTTEXTOUTW";
    case EMR_POLYBEZIER16: return "EMR_POLYBEZIER16";
    case EMR_POLYGON16: return "EMR_POLYGON16";
    case EMR_POLYLINE16: return "EMR_POLYLINE16";
    case EMR_CREATEDIBPATTERNBRUSHPT: return "EMR_CREATEDIBPATTERNBRUSHPT";
    case EMR_EXTCREATEPEN: return "EMR_EXTCREATEPEN";
    default: return nullptr;
  }
}

namespace {
[[noreturn]] void Bad(const String& why) { throw EInvalidGraphic("Metafile is not valid: " + why); }

String FromUtf16(const uint8_t* p, size_t units) {
  std::u16string u;
  u.reserve(units);
  for (size_t i = 0; i < units; ++i) u.push_back(char16_t(Rd16(p + 2 * i)));
  return QString::fromStdU16String(u).toStdString();
}

TRect RdRect(const uint8_t* p) { return {RdI32(p), RdI32(p + 4), RdI32(p + 8), RdI32(p + 12)}; }
}  // namespace

Header Validate(const uint8_t* d, size_t size) {
  if (size < 88) Bad("too short");
  if (Rd32(d) != EMR_HEADER) Bad("no header record");
  uint32_t hsize = Rd32(d + 4);
  if (Rd32(d + 40) != kSignature) Bad("no signature");
  if (hsize < 88 || hsize % 4 || hsize > size) Bad("bad header size");
  Header h;
  h.bounds = RdRect(d + 8);
  h.frame = RdRect(d + 24);
  // Sizes are differences of edges; a frame whose width or height leaves the integer range is
  // not a page anyone drew.
  for (int64_t extent : {int64_t(h.frame.Right) - h.frame.Left, int64_t(h.frame.Bottom) - h.frame.Top})
    if (extent < INT32_MIN || extent > INT32_MAX) Bad("frame out of range");
  h.nBytes = Rd32(d + 48);
  h.nRecords = Rd32(d + 52);
  h.nHandles = Rd16(d + 56);
  if (h.nBytes < hsize || h.nBytes > size) Bad("bad byte count");
  h.device = {RdI32(d + 72), RdI32(d + 76)};
  h.millimeters = {RdI32(d + 80), RdI32(d + 84)};
  if (hsize >= 108) h.micrometers = {RdI32(d + 100), RdI32(d + 104)};
  uint32_t nDesc = Rd32(d + 60), offDesc = Rd32(d + 64);
  if (nDesc && offDesc >= 88 && offDesc <= h.nBytes && nDesc <= (h.nBytes - offDesc) / 2)
    h.description = FromUtf16(d + offDesc, nDesc);
  // Every record lies inside the byte count; the last is the end record.
  size_t pos = 0;
  uint32_t count = 0;
  bool eof = false;
  while (pos < h.nBytes) {
    if (h.nBytes - pos < 8) Bad("truncated record");
    uint32_t type = Rd32(d + pos), rs = Rd32(d + pos + 4);
    if (rs < 8 || rs % 4 || rs > h.nBytes - pos) Bad("bad record size at " + IntToStr(int64_t(pos)));
    ++count;
    pos += rs;
    if (type == EMR_EOF) {
      eof = true;
      break;
    }
  }
  if (!eof) Bad("no end record");
  h.nRecords = count;
  return h;
}

std::string HeaderRecord(const Header& h, const std::string& desc, size_t recordBytes) {
  std::string out;
  Rec r(out, EMR_HEADER);
  r.rect(h.bounds).rect(h.frame).u32(kSignature).u32(0x10000);
  size_t headerSize = 108 + ((desc.size() + 3) & ~size_t(3));
  r.u32(uint32_t(headerSize + recordBytes)).u32(h.nRecords).u16(h.nHandles).u16(0);
  r.u32(uint32_t(desc.size() / 2)).u32(desc.empty() ? 0 : 108).u32(0);
  r.i32(h.device.cx).i32(h.device.cy).i32(h.millimeters.cx).i32(h.millimeters.cy);
  r.u32(0).u32(0).u32(0);
  r.i32(h.micrometers.cx).i32(h.micrometers.cy);
  r.bytes(desc).pad();
  r.finish();
  return out;
}

}  // namespace emf

// ---------------------------------------------------------------- player

namespace {

struct Obj {
  enum Kind { None, Pen, Brush, Font } kind = None;
  TPenStyle penStyle = psSolid;
  int width = 1;
  TColor color = clBlack;
  TBrushStyle brushStyle = bsSolid;
  std::shared_ptr<TBitmap> pattern;
  String name = "MS Sans Serif";
  int height = -11;
  TFontStyles style;
  int orientation = 0;
  int charset = DEFAULT_CHARSET;
  TFontPitch pitch = fpDefault;
};

Obj StockObject(uint32_t i) {
  Obj o;
  switch (i) {
    case WHITE_BRUSH: o.kind = Obj::Brush; o.color = clWhite; break;
    case LTGRAY_BRUSH: o.kind = Obj::Brush; o.color = 0xC0C0C0; break;
    case GRAY_BRUSH: o.kind = Obj::Brush; o.color = 0x808080; break;
    case DKGRAY_BRUSH: o.kind = Obj::Brush; o.color = 0x404040; break;
    case BLACK_BRUSH: o.kind = Obj::Brush; o.color = clBlack; break;
    case NULL_BRUSH: o.kind = Obj::Brush; o.brushStyle = bsClear; break;
    case DC_BRUSH: o.kind = Obj::Brush; o.color = clWhite; break;
    case WHITE_PEN: o.kind = Obj::Pen; o.color = clWhite; break;
    case BLACK_PEN: o.kind = Obj::Pen; o.color = clBlack; break;
    case DC_PEN: o.kind = Obj::Pen; o.color = clBlack; break;
    case NULL_PEN: o.kind = Obj::Pen; o.penStyle = psClear; break;
    default:
      if (i >= 10 && i <= 17) o.kind = Obj::Font;
      break;
  }
  return o;
}

struct DcState {
  Obj pen = StockObject(BLACK_PEN);
  Obj brush = StockObject(WHITE_BRUSH);
  Obj font = StockObject(SYSTEM_FONT);
  uint32_t textColor = 0, bkColor = 0xFFFFFF, bkMode = 2, textAlign = 0, rop2 = 13;
  int mapMode = 1;
  double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, mdx = 0, mdy = 0;
  TPoint pos;
  std::optional<TRegion> clip;  // in target device pixels; nullopt = the meta region only
  int64_t clipCost = 0;         // about how many rectangles clip holds
};

class Player {
public:
  Player(TCanvas& c, const uint8_t* d, const Header& h, const TRect& dest, int width, int height)
      : c_(c), d_(d), h_(h) {
    // Reference-device pixels of the frame, mapped onto dest.
    double umx = h.micrometers.cx > 0 ? h.micrometers.cx / 10.0 : h.millimeters.cx * 100.0;
    double umy = h.micrometers.cy > 0 ? h.micrometers.cy / 10.0 : h.millimeters.cy * 100.0;
    double pxPer01mmX = umx > 0 && h.device.cx > 0 ? h.device.cx / umx : 96.0 / 2540.0;
    double pxPer01mmY = umy > 0 && h.device.cy > 0 ? h.device.cy / umy : 96.0 / 2540.0;
    double fw = (double(h.frame.Right) - h.frame.Left) * pxPer01mmX;
    double fh = (double(h.frame.Bottom) - h.frame.Top) * pxPer01mmY;
    // When the reference pixels are screen pixels, the whole-pixel size gives an exact 1:1.
    if (std::abs(fw - width) < 0.5) fw = width;
    if (std::abs(fh - height) < 0.5) fh = height;
    fx_ = h.frame.Left * pxPer01mmX;
    fy_ = h.frame.Top * pxPer01mmY;
    sx_ = fw > 0 ? (double(dest.Right) - dest.Left) / fw : 1.0;
    sy_ = fh > 0 ? (double(dest.Bottom) - dest.Top) / fh : 1.0;
    ox_ = dest.Left;
    oy_ = dest.Top;
    objs_.resize(std::max<size_t>(1, h.nHandles));
    budget_ = 16 * int64_t(h.nBytes) + (int64_t(1) << 20);
  }

  void Play() {
    c_.SaveDC();
    if (c_.HasClip()) {
      meta_ = c_.ClipRegion();
      metaCost_ = int64_t(meta_->Rects().size());
    }
    try {
      size_t pos = 0;
      int guard = 0;
      while (pos + 8 <= h_.nBytes) {
        uint32_t type = Rd32(d_ + pos), rs = Rd32(d_ + pos + 4);
        if (rs < 8 || pos + rs > h_.nBytes) break;
        if (type == EMR_EOF) break;
        rec_ = d_ + pos;
        size_ = rs;
        if (!afford(rs / 4 + 1)) break;
        record(type);
        if (exhausted_) break;
        pos += rs;
        if (++guard > 50'000'000) break;
      }
    } catch (...) {
      c_.RestoreDC(1);
      throw;
    }
    c_.RestoreDC(1);
  }

private:
  // Drawing a page is bounded by its bytes: each record, and each clip region it sets, spends
  // from a budget the page's size gives; a page that spends it all is drawn no further (a few
  // bytes of save/restore records could otherwise re-apply a huge region without end).
  bool afford(int64_t units) {
    budget_ -= units;
    if (budget_ >= 0) return true;
    exhausted_ = true;
    return false;
  }

  // ---- record fields, bounds-checked
  bool has(size_t off, size_t n) const { return off <= size_ && n <= size_ - off; }
  int32_t i32(size_t off) const { return has(off, 4) ? RdI32(rec_ + off) : 0; }
  uint32_t u32(size_t off) const { return has(off, 4) ? Rd32(rec_ + off) : 0; }

  // ---- coordinates
  TPoint dev(double lx, double ly) const {
    double wx = st_.m11 * lx + st_.m21 * ly + st_.mdx;
    double wy = st_.m12 * lx + st_.m22 * ly + st_.mdy;
    double dx = (wx - st_.wox) * (st_.vex / st_.wex) + st_.vox;
    double dy = (wy - st_.woy) * (st_.vey / st_.wey) + st_.voy;
    return {Clamp(ox_ + (dx - fx_) * sx_), Clamp(oy_ + (dy - fy_) * sy_)};
  }
  // Source rectangles of pictures, held far inside the integer range like coordinates.
  static int Near(int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 26), int64_t(1) << 26)); }
  // Hostile coordinates stay far inside the integer range.
  static int Clamp(double v) {
    if (!std::isfinite(v)) return 0;
    return int(std::lround(std::clamp(v, -double(1 << 26), double(1 << 26))));
  }
  double kx() const { return std::abs(st_.vex / st_.wex * st_.m11) * sx_; }
  double ky() const { return std::abs(st_.vey / st_.wey * st_.m22) * sy_; }
  // A box given inclusive, as the exclusive rectangle on the target.
  TRect box(size_t off) const {
    TPoint a = dev(i32(off), i32(off + 4));
    TPoint b = dev(double(i32(off + 8)) + 1, double(i32(off + 12)) + 1);
    return {a.X, a.Y, b.X, b.Y};
  }

  // ---- state onto the canvas
  void applyPen() {
    TPen* p = c_.Pen();
    p->SetColor(st_.pen.color);
    int w = st_.pen.width;
    if (w > 1 || kx() >= 1.5) w = std::clamp(int(std::lround(std::min(1e6, std::max(1, w) * kx()))), 1, 10000);
    p->SetWidth(w);
    p->SetStyle(st_.pen.penStyle);
    p->SetMode(ModeOfRop2(st_.rop2));
  }
  void applyBrush() {
    TBrush* b = c_.Brush();
    if (st_.brush.pattern) {
      if (b->Bitmap() != nullptr || true) b->SetBitmap(st_.brush.pattern.get());
    } else if (b->Bitmap()) {
      b->SetBitmap(nullptr);
    }
    b->SetColor(st_.brush.color);
    b->SetStyle(st_.brush.brushStyle);
    c_.SetBkMode(st_.bkMode == 1 ? bkTransparent : bkOpaque);
  }
  // Text and dashed-line gaps take the background colour from the brush on this canvas.
  void applyBackground() {
    TBrush* b = c_.Brush();
    if (b->Bitmap()) b->SetBitmap(nullptr);
    b->SetColor(TColor(st_.bkColor));
    b->SetStyle(bsSolid);
    c_.SetBkMode(st_.bkMode == 1 ? bkTransparent : bkOpaque);
  }
  void applyFont() {
    TFont* f = c_.Font();
    f->SetName(st_.font.name);
    int h = st_.font.height;
    if (h != 0) {
      int s = int(std::lround(std::clamp(h * ky(), -1e6, 1e6)));
      if (s == 0) s = h < 0 ? -1 : 1;
      h = s;
    }
    f->SetHeight(h);
    f->SetStyle(st_.font.style);
    f->SetOrientation(st_.font.orientation);
    f->SetCharset(TFontCharset(st_.font.charset));
    f->SetPitch(st_.font.pitch);
    f->SetColor(TColor(st_.textColor));
  }

  std::vector<TPoint> points(bool small, size_t off) {
    std::vector<TPoint> pts;
    uint32_t n = u32(off);
    size_t each = small ? 4 : 8;
    off += 4;
    if (!has(off, 0) || n > (size_ - off) / each) return pts;
    pts.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = rec_ + off + i * each;
      double x = small ? int16_t(Rd16(p)) : RdI32(p);
      double y = small ? int16_t(Rd16(p + 2)) : RdI32(p + 4);
      pts.push_back(dev(x, y));
    }
    return pts;
  }

  void setClip(std::optional<TRegion> r) {
    st_.clip = std::move(r);
    if (!st_.clip) {
      if (meta_) c_.SetClipRegion(&*meta_);
      else c_.RemoveClip();
      return;
    }
    TRegion eff = meta_ ? TRegion::Combine(*st_.clip, *meta_, RGN_AND) : *st_.clip;
    c_.SetClipRegion(&eff);
  }
  TRegion currentClip() const {
    if (st_.clip) return *st_.clip;
    return TRegion::CreateRect({-0x4000000, -0x4000000, 0x4000000, 0x4000000});
  }

  std::shared_ptr<TBitmap> dib(size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits) {
    if (!cbBmi || !has(offBmi, cbBmi) || !has(offBits, cbBits)) return nullptr;
    std::string bytes(reinterpret_cast<const char*>(rec_ + offBmi), cbBmi);
    bytes.append(reinterpret_cast<const char*>(rec_ + offBits), cbBits);
    auto b = std::make_shared<TBitmap>();
    try {
      b->SetDIB(bytes);
    } catch (const EInvalidGraphic&) {
      return nullptr;
    }
    return b;
  }

  void createFont() {
    uint32_t ih = u32(8);
    if (!has(12, 92)) return;
    Obj o;
    o.kind = Obj::Font;
    o.height = i32(12);
    o.orientation = i32(20) % 3600;  // tenths of a degree; a full turn is nothing
    TFontStyles st;
    if (i32(28) >= 600) st.Include(fsBold);
    if (rec_[32]) st.Include(fsItalic);
    if (rec_[33]) st.Include(fsUnderline);
    if (rec_[34]) st.Include(fsStrikeOut);
    o.style = st;
    o.charset = rec_[35];
    int pitch = rec_[39] & 3;
    o.pitch = pitch == 1 ? fpFixed : pitch == 2 ? fpVariable : fpDefault;
    size_t len = 0;
    while (len < 32 && Rd16(rec_ + 40 + 2 * len)) ++len;
    o.name = FromUtf16Local(rec_ + 40, len);
    // A face name cut at 31 units continues in the full name.
    if (len == 31 && has(104, 128)) {
      size_t fl = 0;
      while (fl < 64 && Rd16(rec_ + 104 + 2 * fl)) ++fl;
      String full = FromUtf16Local(rec_ + 104, fl);
      if (full.size() > o.name.size() && full.compare(0, o.name.size(), o.name) == 0) o.name = full;
    }
    if (o.name.empty()) o.name = "MS Sans Serif";
    store(ih, o);
  }

  static String FromUtf16Local(const uint8_t* p, size_t units) {
    std::u16string u;
    for (size_t i = 0; i < units; ++i) u.push_back(char16_t(Rd16(p + 2 * i)));
    return QString::fromStdU16String(u).toStdString();
  }

  void store(uint32_t ih, Obj o) {
    if (ih == 0 || ih >= objs_.size()) return;
    objs_[ih] = std::move(o);
  }

  void record(uint32_t type) {
    switch (type) {
      case EMR_SETMAPMODE: {
        st_.mapMode = i32(8);
        double mmx = h_.millimeters.cx > 0 ? h_.millimeters.cx : 1, mmy = h_.millimeters.cy > 0 ? h_.millimeters.cy : 1;
        double dvx = h_.device.cx > 0 ? h_.device.cx : 1, dvy = h_.device.cy > 0 ? h_.device.cy : 1;
        double per = 0;
        switch (st_.mapMode) {
          case 2: per = 10; break;                 // 0.1 mm
          case 3: per = 100; break;                // 0.01 mm
          case 4: per = 100 / 25.4; break;         // 0.01 inch
          case 5: per = 1000 / 25.4; break;        // 0.001 inch
          case 6: per = 1440 / 25.4; break;        // twips
          default: break;
        }
        if (per > 0) {
          st_.wex = mmx * per;
          st_.wey = mmy * per;
          st_.vex = dvx;
          st_.vey = -dvy;
        } else if (st_.mapMode == 1) {
          st_.wex = st_.wey = st_.vex = st_.vey = 1;
        }
        break;
      }
      case EMR_SETWINDOWEXTEX:
        if (st_.mapMode >= 7 && i32(8) && i32(12)) { st_.wex = i32(8); st_.wey = i32(12); }
        break;
      case EMR_SETVIEWPORTEXTEX:
        if (st_.mapMode >= 7 && i32(8) && i32(12)) { st_.vex = i32(8); st_.vey = i32(12); }
        break;
      case EMR_SETWINDOWORGEX: st_.wox = i32(8); st_.woy = i32(12); break;
      case EMR_SETVIEWPORTORGEX: st_.vox = i32(8); st_.voy = i32(12); break;
      case EMR_SETBKMODE: st_.bkMode = u32(8); break;
      case EMR_SETBKCOLOR: st_.bkColor = u32(8) & 0xFFFFFF; break;
      case EMR_SETTEXTCOLOR: st_.textColor = u32(8) & 0xFFFFFF; break;
      case EMR_SETTEXTALIGN: st_.textAlign = u32(8); break;
      case EMR_SETROP2: st_.rop2 = u32(8); break;
      case EMR_SETSTRETCHBLTMODE: c_.SetStretchBltMode(TStretchMode(std::clamp<int>(i32(8), 1, 4))); break;
      case EMR_MOVETOEX: st_.pos = {i32(8), i32(12)}; break;
      case EMR_LINETO: {
        applyPen();
        applyBackground();
        TPoint a = dev(st_.pos.X, st_.pos.Y);
        TPoint b = dev(i32(8), i32(12));
        c_.MoveTo(a.X, a.Y);
        c_.LineTo(b.X, b.Y);
        st_.pos = {i32(8), i32(12)};
        break;
      }
      case EMR_POLYLINE:
      case EMR_POLYLINE16: {
        applyPen();
        applyBackground();
        c_.Polyline(points(type == EMR_POLYLINE16, 24));
        break;
      }
      case EMR_POLYGON:
      case EMR_POLYGON16: {
        applyPen();
        applyBrush();
        c_.Polygon(points(type == EMR_POLYGON16, 24));
        break;
      }
      case EMR_POLYBEZIER:
      case EMR_POLYBEZIER16: {
        applyPen();
        c_.PolyBezier(points(type == EMR_POLYBEZIER16, 24));
        break;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE: {
        if (!has(8, 16)) break;
        applyPen();
        applyBrush();
        TRect r = box(8);
        if (type == EMR_RECTANGLE) c_.Rectangle(r);
        else c_.Ellipse(r);
        break;
      }
      case EMR_ROUNDRECT: {
        if (!has(8, 24)) break;
        applyPen();
        applyBrush();
        TRect r = box(8);
        c_.RoundRect(r.Left, r.Top, r.Right, r.Bottom, Clamp(i32(24) * kx()), Clamp(i32(28) * ky()));
        break;
      }
      case EMR_ARC:
      case EMR_PIE:
      case EMR_CHORD: {
        if (!has(8, 32)) break;
        applyPen();
        if (type != EMR_ARC) applyBrush();
        TRect r = box(8);
        TPoint s = dev(i32(24), i32(28)), e = dev(i32(32), i32(36));
        if (type == EMR_ARC) c_.Arc(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        else if (type == EMR_PIE) c_.Pie(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        else c_.Chord(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        break;
      }
      case EMR_SETPIXELV: {
        TPoint p = dev(i32(8), i32(12));
        c_.SetPixels(p.X, p.Y, TColor(u32(16) & 0xFFFFFF));
        break;
      }
      case EMR_SELECTOBJECT: {
        uint32_t ih = u32(8);
        Obj o;
        if (ih & kStock) o = StockObject(ih & ~kStock);
        else if (ih < objs_.size()) o = objs_[ih];
        if (o.kind == Obj::Pen) st_.pen = o;
        else if (o.kind == Obj::Brush) st_.brush = o;
        else if (o.kind == Obj::Font) st_.font = o;
        break;
      }
      case EMR_DELETEOBJECT: store(u32(8), Obj{}); break;
      case EMR_CREATEPEN: {
        Obj o;
        o.kind = Obj::Pen;
        uint32_t style = u32(12) & 0xF;
        o.penStyle = style <= 6 ? TPenStyle(style) : psSolid;
        o.width = std::clamp(i32(16), 0, 10000);
        o.color = TColor(u32(24) & 0xFFFFFF);
        store(u32(8), o);
        break;
      }
      case EMR_EXTCREATEPEN: {
        Obj o;
        o.kind = Obj::Pen;
        uint32_t style = u32(28) & 0xF;
        o.penStyle = style <= 6 ? TPenStyle(style) : psSolid;
        o.width = std::clamp(i32(32), 0, 10000);
        if (u32(36) == 1) o.penStyle = psClear;  // a hollow brush draws nothing
        o.color = TColor(u32(40) & 0xFFFFFF);
        store(u32(8), o);
        break;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        Obj o;
        o.kind = Obj::Brush;
        uint32_t style = u32(12);
        o.color = TColor(u32(16) & 0xFFFFFF);
        uint32_t hatch = u32(20);
        if (style == 1) o.brushStyle = bsClear;
        else if (style == 2 && hatch <= 5) o.brushStyle = TBrushStyle(bsHorizontal + hatch);
        else o.brushStyle = bsSolid;
        store(u32(8), o);
        break;
      }
      case EMR_CREATEDIBPATTERNBRUSHPT: {
        Obj o;
        o.kind = Obj::Brush;
        o.pattern = dib(u32(16), u32(20), u32(24), u32(28));
        if (!o.pattern) o.color = clBlack;
        store(u32(8), o);
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: createFont(); break;
      case EMR_EXTTEXTOUTW: {
        if (!has(36, 40)) break;
        int32_t x = i32(36), y = i32(40);
        uint32_t n = u32(44), off = u32(48), opts = u32(52);
        if (off > size_ || n > (size_ - off) / 2) break;
        String text = FromUtf16Local(rec_ + off, n);
        TRect rr{i32(56), i32(60), i32(64), i32(68)};
        applyFont();
        applyBackground();
        c_.SetTextAlign(st_.textAlign);
        TPoint p = dev(x, y);
        TPoint a = dev(rr.Left, rr.Top), b = dev(rr.Right, rr.Bottom);
        TRect dr{a.X, a.Y, b.X, b.Y};
        bool useRect = opts & (ETO_CLIPPED | ETO_OPAQUE);
        c_.ExtTextOut(p.X, p.Y, opts, useRect ? &dr : nullptr, text);
        break;
      }
      case EMR_STRETCHDIBITS: {
        if (!has(8, 72)) break;
        auto bmp = dib(u32(48), u32(52), u32(56), u32(60));
        if (!bmp) break;
        int64_t xs = i32(32), ys = i32(36), cxs = i32(40), cys = i32(44), bh = bmp->Height();
        // The source rectangle counts rows from the bottom of a bottom-up picture.
        TRect src{Near(xs), Near(bh - ys - cys), Near(xs + cxs), Near(bh - ys)};
        TPoint a = dev(i32(24), i32(28));
        TPoint b = dev(double(i32(24)) + i32(72), double(i32(28)) + i32(76));
        applyBrush();
        c_.StretchDIBits({a.X, a.Y, b.X, b.Y}, src, bmp.get(), u32(68));
        break;
      }
      case EMR_BITBLT:
      case EMR_STRETCHBLT: {
        if (!has(8, 92)) break;
        int xd = i32(24), yd = i32(28), cxd = i32(32), cyd = i32(36);
        uint32_t rop = u32(40);
        TPoint a = dev(xd, yd), b = dev(double(xd) + cxd, double(yd) + cyd);
        TRect dr{a.X, a.Y, b.X, b.Y};
        uint32_t cbBmi = u32(88);
        applyBrush();
        if (cbBmi == 0) {
          TBitmap one;
          one.SetPixelFormat(pf32bit);
          one.SetSize(1, 1);
          c_.StretchDIBits(dr, {0, 0, 1, 1}, &one, rop);
          break;
        }
        auto bmp = dib(u32(84), cbBmi, u32(92), u32(96));
        if (!bmp) break;
        int cxs = cxd, cys = cyd;
        if (type == EMR_STRETCHBLT && has(100, 8)) {
          cxs = i32(100);
          cys = i32(104);
        }
        int64_t xs = i32(44), ys = i32(48);
        c_.StretchDIBits(dr, {Near(xs), Near(ys), Near(xs + cxs), Near(ys + cys)}, bmp.get(), rop);
        break;
      }
      case EMR_INTERSECTCLIPRECT:
      case EMR_EXCLUDECLIPRECT: {
        if (!has(8, 16)) break;
        TPoint a = dev(i32(8), i32(12)), b = dev(i32(16), i32(20));
        int64_t cost = st_.clipCost + 1;
        if (!afford(cost + metaCost_)) break;
        TRegion r = TRegion::CreateRect({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
        setClip(TRegion::Combine(currentClip(), r, type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF));
        st_.clipCost = cost;
        break;
      }
      case EMR_EXTSELECTCLIPRGN: {
        uint32_t cb = u32(8), mode = u32(12);
        if (cb == 0) {
          if (mode == 5) {
            setClip(std::nullopt);
            st_.clipCost = 0;
          }
          break;
        }
        // The region data is a 32-byte header and its rectangles, all inside the byte count.
        if (cb < 32 || !has(16, cb)) break;
        uint32_t count = u32(16 + 8);
        if (count > (cb - 32) / 16) break;
        int64_t cost = (mode >= 1 && mode <= 4 ? st_.clipCost : 0) + count + 1;
        if (!afford(cost + count + metaCost_)) break;
        std::vector<QRect> rects;
        for (uint32_t i = 0; i < count; ++i) {
          size_t o = 16 + 32 + 16 * size_t(i);
          // Region rectangles are device units: only the playback scale applies.
          auto px = [&](double v, bool isX) { return Clamp(isX ? ox_ + (v - fx_) * sx_ : oy_ + (v - fy_) * sy_); };
          TRect r{px(i32(o), true), px(i32(o + 4), false), px(i32(o + 8), true), px(i32(o + 12), false)};
          if (!r.IsEmpty()) rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
        }
        QRegion q;
        q.setRects(rects.data(), int(rects.size()));
        TRegion rgn = FromQRegion(q);
        switch (mode) {
          case 1: setClip(TRegion::Combine(currentClip(), rgn, RGN_AND)); break;
          case 2: setClip(TRegion::Combine(currentClip(), rgn, RGN_OR)); break;
          case 3: setClip(TRegion::Combine(currentClip(), rgn, RGN_XOR)); break;
          case 4: setClip(TRegion::Combine(currentClip(), rgn, RGN_DIFF)); break;
          default: setClip(rgn); break;
        }
        st_.clipCost = cost;
        break;
      }
      case EMR_SAVEDC:
        if (stack_.size() < 10000) stack_.push_back(st_);
        break;
      case EMR_RESTOREDC: {
        int n = i32(8);
        int target = n < 0 ? int(stack_.size()) + n : n - 1;
        if (target < 0 || target >= int(stack_.size())) break;
        if (!afford(stack_[size_t(target)].clipCost + metaCost_ + 1)) break;
        DcState s = stack_[size_t(target)];
        stack_.resize(size_t(target));
        st_ = s;
        setClip(st_.clip);
        break;
      }
      case EMR_SETWORLDTRANSFORM:
        if (has(8, 24)) {
          st_.m11 = RdF32(rec_ + 8); st_.m12 = RdF32(rec_ + 12); st_.m21 = RdF32(rec_ + 16);
          st_.m22 = RdF32(rec_ + 20); st_.mdx = RdF32(rec_ + 24); st_.mdy = RdF32(rec_ + 28);
          sanitize();
        }
        break;
      case EMR_MODIFYWORLDTRANSFORM:
        if (has(8, 28)) {
          double a11 = RdF32(rec_ + 8), a12 = RdF32(rec_ + 12), a21 = RdF32(rec_ + 16), a22 = RdF32(rec_ + 20),
                 adx = RdF32(rec_ + 24), ady = RdF32(rec_ + 28);
          uint32_t mode = u32(32);
          DcState& s = st_;
          if (mode == 1) {
            s.m11 = 1; s.m12 = 0; s.m21 = 0; s.m22 = 1; s.mdx = 0; s.mdy = 0;
          } else if (mode == 2 || mode == 3) {
            // Left: A x current; right: current x A.
            double b11 = s.m11, b12 = s.m12, b21 = s.m21, b22 = s.m22, bdx = s.mdx, bdy = s.mdy;
            if (mode == 3) {
              std::swap(a11, b11); std::swap(a12, b12); std::swap(a21, b21);
              std::swap(a22, b22); std::swap(adx, bdx); std::swap(ady, bdy);
            }
            s.m11 = a11 * b11 + a12 * b21;
            s.m12 = a11 * b12 + a12 * b22;
            s.m21 = a21 * b11 + a22 * b21;
            s.m22 = a21 * b12 + a22 * b22;
            s.mdx = adx * b11 + ady * b21 + bdx;
            s.mdy = adx * b12 + ady * b22 + bdy;
          }
          sanitize();
        }
        break;
      default: break;  // records this player does not draw
    }
  }

  void sanitize() {
    for (double* v : {&st_.m11, &st_.m12, &st_.m21, &st_.m22, &st_.mdx, &st_.mdy})
      if (!std::isfinite(*v) || std::abs(*v) > 1e7) *v = 0;
    if (st_.m11 == 0 && st_.m12 == 0) st_.m11 = 1;
    if (st_.m22 == 0 && st_.m21 == 0) st_.m22 = 1;
  }

  TCanvas& c_;
  const uint8_t* d_;
  const Header& h_;
  const uint8_t* rec_ = nullptr;
  size_t size_ = 0;
  double sx_ = 1, sy_ = 1, fx_ = 0, fy_ = 0;
  int ox_ = 0, oy_ = 0;
  std::vector<Obj> objs_;
  DcState st_;
  std::vector<DcState> stack_;
  std::optional<TRegion> meta_;
  int64_t metaCost_ = 0;
  int64_t budget_ = 0;
  bool exhausted_ = false;
};

}  // namespace

// ---------------------------------------------------------------- TMetafile

QM_DEFINE_CLASS(TMetafile) {}

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

struct TMetafile::HeaderCache {
  Header h;
  String enhanced;    // what a Windows metafile was read into; "" for an enhanced one
  size_t length = 0;  // the bytes the metafile takes
};

std::shared_ptr<TMetafile::HeaderCache> TMetafile::parse(const String& bytes) {
  auto c = std::make_shared<HeaderCache>();
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  if (IsWindowsMetafile(d, bytes.size())) {
    c->enhanced = EnhancedFromWindowsMetafile(d, bytes.size());
    c->length = WindowsMetafileLength(d, bytes.size());
    c->h = Validate(reinterpret_cast<const uint8_t*>(c->enhanced.data()), c->enhanced.size());
  } else {
    c->h = Validate(d, bytes.size());
    c->length = c->h.nBytes;
  }
  return c;
}

const TMetafile::HeaderCache& TMetafile::header() const {
  if (!header_) const_cast<TMetafile*>(this)->header_ = parse(bytes_);
  return *header_;
}

const String& TMetafile::EnhancedBytes() const {
  if (bytes_.empty() || !windows_) return bytes_;
  return header().enhanced;
}

void TMetafile::makeEnhanced() {
  if (!windows_) return;
  bytes_ = String(EnhancedBytes());
  header_.reset();
  windows_ = false;
  enhanced_ = true;
}

namespace {
int PxOf01mm(int v) { return int(std::lround(v * double(ScreenPixelsPerInch()) / 2540.0)); }
int MmOfPx(int px) { return int(std::lround(px * 2540.0 / ScreenPixelsPerInch())); }

void PatchFrame(String& bytes, int index, int value) {
  if (bytes.size() < 40) return;
  uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) bytes[size_t(24 + 4 * index + i)] = char((v >> (8 * i)) & 0xFF);
}
}  // namespace

void TMetafile::Assign(TPersistent* src) {
  if (auto* m = DynamicAs<TMetafile>(src)) {
    if (m == this) return;
    bytes_ = m->bytes_;
    header_ = m->header_;
    windows_ = m->windows_;
    enhanced_ = m->enhanced_;
    mmWidth_ = m->mmWidth_;
    mmHeight_ = m->mmHeight_;
    Changed(this);
    return;
  }
  if (!src) return Clear();
  TGraphic::Assign(src);
}

bool TMetafile::Empty() const { return bytes_.empty(); }

int TMetafile::MMWidth() const {
  if (bytes_.empty()) return mmWidth_;
  const Header& h = header().h;
  return int(int64_t(h.frame.Right) - h.frame.Left);  // the frame was checked to fit
}

int TMetafile::MMHeight() const {
  if (bytes_.empty()) return mmHeight_;
  const Header& h = header().h;
  return int(int64_t(h.frame.Bottom) - h.frame.Top);
}

void TMetafile::SetMMWidth(int v) {
  mmWidth_ = std::max(0, v);
  makeEnhanced();  // a Windows metafile has no frame to set
  if (!bytes_.empty()) {
    const Header& h = header().h;
    PatchFrame(bytes_, 2, int(std::min<int64_t>(int64_t(h.frame.Left) + mmWidth_, INT32_MAX)));
    header_.reset();
  }
  Changed(this);
}

void TMetafile::SetMMHeight(int v) {
  mmHeight_ = std::max(0, v);
  makeEnhanced();
  if (!bytes_.empty()) {
    const Header& h = header().h;
    PatchFrame(bytes_, 3, int(std::min<int64_t>(int64_t(h.frame.Top) + mmHeight_, INT32_MAX)));
    header_.reset();
  }
  Changed(this);
}

int TMetafile::Width() const { return PxOf01mm(MMWidth()); }
int TMetafile::Height() const { return PxOf01mm(MMHeight()); }
void TMetafile::SetWidth(int w) { SetMMWidth(MmOfPx(w)); }
void TMetafile::SetHeight(int h) { SetMMHeight(MmOfPx(h)); }

String TMetafile::CreatedBy() const {
  if (bytes_.empty()) return "";
  String d = header().h.description;
  size_t z = d.find('\0');
  return z == String::npos ? d : d.substr(0, z);
}

String TMetafile::Description() const {
  if (bytes_.empty()) return "";
  String d = header().h.description;
  size_t z = d.find('\0');
  if (z == String::npos) return "";
  String rest = d.substr(z + 1);
  size_t z2 = rest.find('\0');
  return z2 == String::npos ? rest : rest.substr(0, z2);
}

void TMetafile::Clear() {
  bytes_.clear();
  header_.reset();
  windows_ = false;
  mmWidth_ = mmHeight_ = 0;
  Changed(this);
}

void TMetafile::SetBytes(String bytes) {
  auto c = parse(bytes);
  const Header& h = c->h;
  bytes.resize(c->length);
  bytes_ = std::move(bytes);
  header_ = c;
  windows_ = !c->enhanced.empty();
  enhanced_ = !windows_;
  mmWidth_ = int(int64_t(h.frame.Right) - h.frame.Left);
  mmHeight_ = int(int64_t(h.frame.Bottom) - h.frame.Top);
  Changed(this);
}

void TMetafile::LoadFromStream(TStream& s) {
  int64_t start = s.Position(), avail = s.Size() - start;
  uint8_t head[52] = {};
  size_t got = size_t(std::clamp<int64_t>(avail, 0, 52));
  s.ReadBuffer(head, int64_t(got));
  size_t n = 0;
  if (IsWindowsMetafile(head, got)) {
    n = WindowsMetafileLength(head, got);
  } else {
    if (got < 52) throw EInvalidGraphic("Metafile is not valid: too short");
    if (Rd32(head) != EMR_HEADER || Rd32(head + 40) != kSignature)
      throw EInvalidGraphic("Metafile is not valid: no enhanced or Windows metafile header");
    n = Rd32(head + 48);
    if (n < 88) throw EInvalidGraphic("Metafile is not valid: truncated");
  }
  if (int64_t(n) > avail) throw EInvalidGraphic("Metafile is not valid: truncated");
  String bytes(n, '\0');
  std::memcpy(bytes.data(), head, std::min(n, got));
  if (n > got) s.ReadBuffer(bytes.data() + got, int64_t(n - got));
  s.SetPosition(start + int64_t(n));  // the next picture may follow a short one
  SetBytes(std::move(bytes));
}

void TMetafile::SaveToStream(TStream& s) {
  const String& b = enhanced_ ? EnhancedBytes() : bytes_;
  if (!b.empty()) s.WriteBuffer(b.data(), int64_t(b.size()));
}

void TMetafile::ReadData(TStream& s) { LoadFromStream(s); }
void TMetafile::WriteData(TStream& s) { SaveToStream(s); }

void TMetafile::LoadFromClipboardFormat(uint16_t fmt, const String& data) {
  if (fmt != CF_ENHMETAFILE) throw EInvalidGraphic("Unsupported clipboard format");
  SetBytes(data);
}

void TMetafile::SaveToClipboardFormat(uint16_t& fmt, String& data) {
  fmt = CF_ENHMETAFILE;
  data = EnhancedBytes();
}

bool TMetafile::Equals(TGraphic* other) {
  auto* m = DynamicAs<TMetafile>(other);
  return m && m->bytes_ == bytes_;
}

int TMetafile::RecordCount() const { return bytes_.empty() ? 0 : int(header().h.nRecords); }
TRect TMetafile::Bounds() const { return bytes_.empty() ? TRect{} : header().h.bounds; }

void TMetafile::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || bytes_.empty()) return;
  header();
  std::shared_ptr<HeaderCache> keep = header_;
  const Header& h = keep->h;
  const String& played = windows_ ? keep->enhanced : bytes_;
  Player p(*canvas, reinterpret_cast<const uint8_t*>(played.data()), h, r, Width(), Height());
  p.Play();
}

// ---------------------------------------------------------------- dump

std::vector<TMetafileText> MetafileTexts(const TMetafile& mf) {
  std::vector<TMetafileText> out;
  const String& b = mf.EnhancedBytes();
  if (b.empty()) return out;
  const auto* d = reinterpret_cast<const uint8_t*>(b.data());
  Header h = Validate(d, b.size());
  size_t pos = 0;
  while (pos + 8 <= h.nBytes) {
    uint32_t type = Rd32(d + pos), rs = Rd32(d + pos + 4);
    const uint8_t* r = d + pos;
    if (type == EMR_EXTTEXTOUTW && rs >= 52) {
      uint32_t n = Rd32(r + 44), off = Rd32(r + 48);
      if (off <= rs && n <= (rs - off) / 2) out.push_back({RdI32(r + 36), RdI32(r + 40), FromUtf16(r + off, n)});
    }
    if (type == EMR_EOF || rs < 8) break;
    pos += rs;
  }
  return out;
}

namespace {

// A device that draws nothing and notes where each text would go, measured as a bitmap's
// painter places it.
class TTextCollector : public TCanvasBackend {
public:
  explicit TTextCollector(std::vector<TDrawnText>& out) : out_(out) {}
  void LineTo(TCanvas&, TPoint, TPoint) override {}
  void Polyline(TCanvas&, const std::vector<TPoint>&) override {}
  void Polygon(TCanvas&, const std::vector<TPoint>&) override {}
  void PolyBezier(TCanvas&, const std::vector<TPoint>&) override {}
  void Rectangle(TCanvas&, const TRect&) override {}
  void RoundRect(TCanvas&, const TRect&, int, int) override {}
  void Ellipse(TCanvas&, const TRect&) override {}
  void Arc(TCanvas&, ArcKind, const TRect&, TPoint, TPoint) override {}
  void FillRect(TCanvas&, const TRect&) override {}
  void FillRegion(TCanvas&, const TRegion&) override {}
  void StretchBitmap(TCanvas&, const TRect&, TBitmap*, const TRect&, TCopyMode, bool) override {}
  void SetPixel(TCanvas&, int, int, TColor) override {}
  void TextOut(TCanvas& c, int x, int y, unsigned, const TRect*, const String& text) override {
    if (text.empty()) return;
    auto fe = CachedFont(*c.Font(), true);
    const unsigned align = c.TextAlign();
    const int w = MeasureText(*fe, text);
    double dx = 0, baseline = fe->iascent;
    if ((align & TA_CENTER) == TA_CENTER) dx = -(w / 2);
    else if (align & TA_RIGHT) dx = -w;
    if ((align & TA_BASELINE) == TA_BASELINE) baseline = 0;
    else if (align & TA_BOTTOM) baseline = -fe->idescent;
    const int angle = c.Font()->Orientation();
    const double a = angle * M_PI / 1800.0;
    out_.push_back({text, x + dx * std::cos(a) + baseline * std::sin(a), y - dx * std::sin(a) + baseline * std::cos(a),
                    w, fe->iascent, fe->height, angle});
  }

private:
  std::vector<TDrawnText>& out_;
};

}  // namespace

std::vector<TDrawnText> DrawnTexts(TMetafile& mf, const TRect& r) {
  std::vector<TDrawnText> out;
  TCanvas canvas(std::make_unique<TTextCollector>(out));
  mf.Draw(&canvas, r);
  return out;
}

String DumpMetafile(const TMetafile& mf) {
  const String& b = mf.EnhancedBytes();
  if (b.empty()) return "";
  const auto* d = reinterpret_cast<const uint8_t*>(b.data());
  Header h = Validate(d, b.size());
  String out;
  size_t pos = 0;
  while (pos + 8 <= h.nBytes) {
    uint32_t type = Rd32(d + pos), rs = Rd32(d + pos + 4);
    const uint8_t* r = d + pos;
    auto i = [&](size_t off) { return off + 4 <= rs ? IntToStr(RdI32(r + off)) : String("?"); };
    auto hex = [&](size_t off, int digits) { return off + 4 <= rs ? "$" + IntToHex(Rd32(r + off), digits) : String("?"); };
    const char* name = RecordName(type);
    out += name ? name : ("EMR_" + IntToStr(type)).c_str();
    switch (type) {
      case EMR_HEADER:
        out += " bounds " + i(8) + "," + i(12) + "," + i(16) + "," + i(20) + " frame " + i(24) + "," + i(28) + "," +
               i(32) + "," + i(36);
        break;
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
      case EMR_ROUNDRECT:
      case EMR_ARC:
      case EMR_PIE:
      case EMR_CHORD:
      case EMR_INTERSECTCLIPRECT:
      case EMR_EXCLUDECLIPRECT:
        out += " " + i(8) + "," + i(12) + "," + i(16) + "," + i(20);
        break;
      case EMR_MOVETOEX:
      case EMR_LINETO:
        out += " " + i(8) + "," + i(12);
        break;
      case EMR_SELECTOBJECT:
      case EMR_DELETEOBJECT:
      case EMR_SETBKMODE:
      case EMR_SETROP2:
      case EMR_SETTEXTALIGN:
        out += " " + i(8);
        break;
      case EMR_SETTEXTCOLOR:
      case EMR_SETBKCOLOR:
        out += " " + hex(8, 6);
        break;
      case EMR_CREATEPEN:
        out += " " + i(8) + " style " + i(12) + " width " + i(16) + " " + hex(24, 6);
        break;
      case EMR_CREATEBRUSHINDIRECT:
        out += " " + i(8) + " style " + i(12) + " " + hex(16, 6);
        break;
      case EMR_EXTCREATEFONTINDIRECTW:
        if (rs >= 104) {
          size_t len = 0;
          while (len < 32 && Rd16(r + 40 + 2 * len)) ++len;
          out += " " + i(8) + " \"" + FromUtf16(r + 40, len) + "\" height " + i(12) + " escapement " + i(20);
        }
        break;
      case EMR_EXTTEXTOUTW: {
        uint32_t n = rs >= 52 ? Rd32(r + 44) : 0, off = rs >= 52 ? Rd32(r + 48) : 0;
        String t = (off <= rs && n <= (rs - off) / 2) ? FromUtf16(r + off, n) : String();
        out += " " + i(36) + "," + i(40) + " \"" + t + "\"";
        break;
      }
      case EMR_STRETCHDIBITS:
        out += " " + i(24) + "," + i(28) + " " + i(72) + "x" + i(76) + " rop " + hex(68, 8);
        break;
      case EMR_POLYLINE16:
      case EMR_POLYGON16:
      case EMR_POLYLINE:
      case EMR_POLYGON:
        out += " " + i(24) + " points";
        break;
      case EMR_EXTSELECTCLIPRGN:
        out += " " + i(8) + " bytes mode " + i(12);
        break;
      default: break;
    }
    out += "\n";
    if (type == EMR_EOF) break;
    pos += rs;
  }
  return out;
}
