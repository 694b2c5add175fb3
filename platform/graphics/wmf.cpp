// Windows metafiles (".wmf", placeable or plain): their 16-bit records are read into the enhanced
// records that the metafile player already draws. The input is untrusted: every field is read
// through a bounds check, a record too short for its fields is skipped, and a record that leaves
// the file is an error.

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "platform/core/richtext.h"
#include "platform/graphics/emf_p.h"

namespace emf {

namespace {

enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127, META_SELECTCLIPREGION = 0x012C, META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E, META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_SCALEWINDOWEXT = 0x0410, META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D, META_CREATEREGION = 0x06FF, META_ARC = 0x0817,
  META_PIE = 0x081A, META_CHORD = 0x0830, META_BITBLT = 0x0922, META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32, META_STRETCHBLT = 0x0B23, META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43, META_CREATEPALETTE = 0x00F7,
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableSize = 22, kHeaderSize = 18;

[[noreturn]] void Bad(const String& why) { throw EInvalidGraphic("Metafile is not valid: " + why); }

bool PlainHeaderAt(const uint8_t* d, size_t n) {
  return n >= 6 && (Rd16(d) == 1 || Rd16(d) == 2) && Rd16(d + 2) == 9 && (Rd16(d + 4) == 0x100 || Rd16(d + 4) == 0x300);
}

// Bytes of a bitmap-info block (header and colour table) at the front of a DIB of n bytes.
size_t DibInfoSize(const uint8_t* p, size_t n) {
  if (n < 12) return n;
  uint32_t hs = Rd32(p);
  size_t colors = 0, entry = 4;
  if (hs == 12) {
    uint16_t bits = Rd16(p + 10);
    colors = bits <= 8 ? size_t(1) << bits : 0;
    entry = 3;
  } else if (hs >= 40 && n >= 40) {
    uint16_t bits = Rd16(p + 14);
    uint32_t used = Rd32(p + 32);
    colors = used ? used : bits <= 8 ? size_t(1) << bits : 0;
    if (hs == 40 && Rd32(p + 16) == 3) colors += 3;  // bit-field masks
  }
  size_t size = size_t(hs) + std::min<size_t>(colors, n) * entry;
  return std::min(size, n);
}

// What a slot of the object table holds; the enhanced handle of slot i is i + 1.
struct Slot {
  enum Kind { Free, Object, Font, Region, Other } kind = Free;
  int charset = 0;
  TRect bounds;  // a region's
};

// The mapping and text state that SaveDC and RestoreDC keep, as far as the reader needs it.
struct Mapping {
  int mapMode = 8;  // anisotropic from the start: with equal extents it draws as the text mode does
  int64_t wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
  int charset = 0;
  uint32_t textColor = 0, bkColor = 0xFFFFFF;  // what a monochrome pattern paints with
};

class Reader {
public:
  Reader(const uint8_t* d, size_t size) : d_(d), size_(size) {}

  std::string Run() {
    size_t pos = readHeaders();
    preScan(pos);
    prologue();
    while (pos < size_) {
      if (size_ - pos < 6) break;  // padding after the last record
      uint32_t words = Rd32(d_ + pos);
      uint16_t fn = Rd16(d_ + pos + 4);
      if (words < 3 || words > (size_ - pos) / 2) Bad("bad record size at " + IntToStr(int64_t(pos)));
      if (fn == META_EOF) break;
      p_ = d_ + pos + 6;
      n_ = size_t(words) * 2 - 6;
      words_ = words;
      record(fn);
      pos += size_t(words) * 2;
    }
    AppendEof(out_);
    ++count_;
    return finish();
  }

private:
  // ---- headers
  size_t readHeaders() {
    size_t at = 0;
    if (size_ >= 4 && Rd32(d_) == kPlaceableKey) {
      if (size_ < kPlaceableSize + kHeaderSize) Bad("too short");
      placeable_ = true;
      int l = int16_t(Rd16(d_ + 6)), t = int16_t(Rd16(d_ + 8)), r = int16_t(Rd16(d_ + 10)), b = int16_t(Rd16(d_ + 12));
      box_ = {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
      inch_ = Rd16(d_ + 14) ? Rd16(d_ + 14) : 1440;
      at = kPlaceableSize;
      // An empty box frames nothing: the records give the frame, as in a plain file.
      if (box_.Width() == 0 || box_.Height() == 0) {
        placeable_ = false;
        boxInch_ = inch_;
      }
    }
    if (!PlainHeaderAt(d_ + at, size_ - at)) Bad("no Windows metafile header");
    objects_ = std::min<size_t>(Rd16(d_ + at + 10), 0xFFFE);
    slots_.resize(objects_);
    for (size_t i = 0; i < objects_; ++i) free_.insert(free_.end(), i);
    return at + size_t(Rd16(d_ + at + 2)) * 2;
  }

  // A plain file has no frame of its own: it is where the file puts its viewport, else its
  // window, else where it draws, at the screen's 96 units to the inch.
  void preScan(size_t pos) {
    if (placeable_) return;
    while (pos + 6 <= size_) {
      uint32_t words = Rd32(d_ + pos);
      uint16_t fn = Rd16(d_ + pos + 4);
      if (words < 3 || words > (size_ - pos) / 2 || fn == META_EOF) break;
      if (words >= 5) {
        const uint8_t* p = d_ + pos + 6;
        TPoint v{int16_t(Rd16(p + 2)), int16_t(Rd16(p))};
        if (fn == META_SETWINDOWORG && !winOrg_) winOrg_ = v;
        if (fn == META_SETWINDOWEXT && !winExt_) winExt_ = v;
        if (fn == META_SETVIEWPORTORG && !viewOrg_) viewOrg_ = v;
        if (fn == META_SETVIEWPORTEXT && !viewExt_) viewExt_ = v;
      }
      pos += size_t(words) * 2;
    }
    inch_ = boxInch_ ? boxInch_ : 96;
  }

  // The device starts as the frame: a placeable file's box fills it; a plain file whose frame is
  // its window sees it one to one.
  void prologue() {
    if (placeable_) {
      map_.wox = box_.Left;
      map_.woy = box_.Top;
      map_.wex = map_.vex = std::max(1, box_.Width());
      map_.wey = map_.vey = std::max(1, box_.Height());
    } else if (!viewExt_ && winExt_) {
      TPoint o = winOrg_.value_or(TPoint{});
      map_.wox = map_.vox = o.X;
      map_.woy = map_.voy = o.Y;
      map_.wex = map_.vex = winExt_->X ? winExt_->X : 1;
      map_.wey = map_.vey = winExt_->Y ? winExt_->Y : 1;
    }
    put(EMR_SETMAPMODE, {map_.mapMode});
    putWindow();
    putViewport();
  }

  std::string finish() {
    TRect px;  // the frame in reference pixels
    if (placeable_) {
      px = {0, 0, box_.Width(), box_.Height()};
    } else if (viewExt_) {
      TPoint o = viewOrg_.value_or(TPoint{});
      px = Normal({o.X, o.Y, o.X + viewExt_->X, o.Y + viewExt_->Y});
    } else if (winExt_) {
      TPoint o = winOrg_.value_or(TPoint{});
      px = Normal({o.X, o.Y, o.X + winExt_->X, o.Y + winExt_->Y});
    } else if (drawn_) {
      px = {ink_.Left, ink_.Top, ink_.Right + 1, ink_.Bottom + 1};
    }
    if (boxInch_ && px.IsEmpty()) Bad("its bounding box is empty and its records draw nothing");
    auto mm = [&](int v) { return int(std::lround(v * 2540.0 / inch_)); };
    Header h;
    h.bounds = {px.Left, px.Top, px.Right - 1, px.Bottom - 1};
    h.frame = {mm(px.Left), mm(px.Top), mm(px.Right), mm(px.Bottom)};
    // A reference device of 10 inches at the file's units to the inch.
    h.device = {inch_ * 10, inch_ * 10};
    h.millimeters = {254, 254};
    h.micrometers = {254000, 254000};
    h.nRecords = count_ + 1;
    h.nHandles = uint16_t(objects_ + 1);
    std::string all = HeaderRecord(h, "", out_.size());
    all += out_;
    return all;
  }

  static TRect Normal(const TRect& r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
  }

  // ---- parameters of the current record, bounds-checked
  bool has(size_t off, size_t n) const { return off <= n_ && n <= n_ - off; }
  int s16(size_t off) const { return has(off, 2) ? int16_t(Rd16(p_ + off)) : 0; }
  uint16_t u16(size_t off) const { return has(off, 2) ? Rd16(p_ + off) : 0; }
  uint32_t u32(size_t off) const { return has(off, 4) ? Rd32(p_ + off) : 0; }
  // A point stored y first, as most records store them.
  TPoint yx(size_t off) const { return {s16(off + 2), s16(off)}; }
  // A rectangle stored bottom, right, top, left.
  TRect brtl(size_t off) const { return {s16(off + 6), s16(off + 4), s16(off + 2), s16(off)}; }
  // The older blits carry a bitmap unless their size is that of their fixed fields.
  bool hasBitmap(uint16_t fn) const { return words_ != uint32_t(fn >> 8) + 3; }

  // ---- output
  Rec& begin(uint32_t type) {
    rec_.emplace(out_, type);
    ++count_;
    return *rec_;
  }
  void end() {
    rec_->finish();
    rec_.reset();
  }
  void put(uint32_t type, std::initializer_list<int64_t> values) {
    Rec& r = begin(type);
    for (int64_t v : values) r.i32(int32_t(v));
    end();
  }
  void putWindow() {
    put(EMR_SETWINDOWORGEX, {map_.wox, map_.woy});
    put(EMR_SETWINDOWEXTEX, {map_.wex, map_.wey});
  }
  void putViewport() {
    put(EMR_SETVIEWPORTORGEX, {map_.vox, map_.voy});
    put(EMR_SETVIEWPORTEXTEX, {map_.vex, map_.vey});
  }
  void see(int x, int y) {
    TRect p{x, y, x, y};
    ink_ = drawn_ ? TRect{std::min(ink_.Left, x), std::min(ink_.Top, y), std::max(ink_.Right, x), std::max(ink_.Bottom, y)} : p;
    drawn_ = true;
  }
  // A box given with its right and bottom edges outside, as enhanced records give it inside.
  void box(Rec& r, const TRect& b) {
    TRect n = Normal(b);
    r.rect({n.Left, n.Top, n.Right - 1, n.Bottom - 1});
    seeBox(n);
  }
  // A box drawn with its right and bottom edges outside.
  void seeBox(const TRect& b) {
    TRect n = Normal(b);
    see(n.Left, n.Top);
    see(n.Right - 1, n.Bottom - 1);
  }

  // The lowest free slot, as the system's player takes; a full table creates nothing.
  int allocate(Slot::Kind kind) {
    if (free_.empty()) return -1;
    size_t i = *free_.begin();
    free_.erase(free_.begin());
    slots_[i].kind = kind;
    return int(i);
  }

  static int64_t Bounded(int64_t v) { return std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30); }
  static int64_t Scaled(int64_t v, int num, int den) { return den ? Bounded(v * num / den) : v; }

  static String Text(const uint8_t* p, size_t n, int charset) {
    return DecodeCharsetText({reinterpret_cast<const char*>(p), n}, charset);
  }

  void textOut(int x, int y, uint32_t opts, const TRect& clip, const String& s) {
    std::u16string u = Utf16(s);
    Rec& r = begin(EMR_EXTTEXTOUTW);
    r.rect({0, 0, -1, -1}).u32(1).f32(0).f32(0);
    r.i32(x).i32(y).u32(uint32_t(u.size())).u32(76).u32(opts).rect(clip).u32(0);
    for (char16_t c : u) r.u16(uint16_t(c));
    end();
    see(x, y);
  }

  // A blit with or without a device-independent bitmap (dib, n bytes).
  void blit(uint32_t rop, TRect dest, TRect src, const uint8_t* dib, size_t n) {
    Rec& r = begin(EMR_STRETCHBLT);
    r.rect(Normal(dest));
    r.i32(dest.Left).i32(dest.Top).i32(dest.Width()).i32(dest.Height()).u32(rop).i32(src.Left).i32(src.Top);
    r.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
    size_t info = dib ? DibInfoSize(dib, n) : 0;
    r.u32(108).u32(uint32_t(info)).u32(uint32_t(108 + info)).u32(uint32_t(n - info));
    r.i32(src.Width()).i32(src.Height());
    if (dib) r.bytes({reinterpret_cast<const char*>(dib), n});
    end();
    seeBox(dest);
  }

  void selectClip(int index) {
    put(EMR_EXTSELECTCLIPRGN, {0, 5});  // back to no clip
    if (index < 0 || index >= int(slots_.size()) || slots_[size_t(index)].kind != Slot::Region) return;
    // A region clips to its bounds: the files seen use one rectangle.
    const TRect& b = slots_[size_t(index)].bounds;
    put(EMR_INTERSECTCLIPRECT, {b.Left, b.Top, b.Right, b.Bottom});
  }

  void record(uint16_t fn) {
    switch (fn) {
      case META_SETBKCOLOR:
        map_.bkColor = u32(0) & 0xFFFFFF;
        put(EMR_SETBKCOLOR, {map_.bkColor});
        break;
      case META_SETTEXTCOLOR:
        map_.textColor = u32(0) & 0xFFFFFF;
        put(EMR_SETTEXTCOLOR, {map_.textColor});
        break;
      case META_SETBKMODE: put(EMR_SETBKMODE, {u16(0)}); break;
      case META_SETROP2: put(EMR_SETROP2, {u16(0)}); break;
      case META_SETPOLYFILLMODE: put(EMR_SETPOLYFILLMODE, {u16(0)}); break;
      case META_SETSTRETCHBLTMODE: put(EMR_SETSTRETCHBLTMODE, {u16(0)}); break;
      case META_SETTEXTALIGN: put(EMR_SETTEXTALIGN, {u16(0)}); break;
      case META_SETMAPMODE:
        map_.mapMode = u16(0);
        if (map_.mapMode == 1) map_.wex = map_.wey = map_.vex = map_.vey = 1;
        put(EMR_SETMAPMODE, {map_.mapMode});
        break;
      case META_SETWINDOWORG: map_.wox = yx(0).X; map_.woy = yx(0).Y; putWindow(); break;
      case META_SETVIEWPORTORG: map_.vox = yx(0).X; map_.voy = yx(0).Y; putViewport(); break;
      case META_OFFSETWINDOWORG:
        map_.wox = Bounded(map_.wox + yx(0).X);
        map_.woy = Bounded(map_.woy + yx(0).Y);
        putWindow();
        break;
      case META_OFFSETVIEWPORTORG:
        map_.vox = Bounded(map_.vox + yx(0).X);
        map_.voy = Bounded(map_.voy + yx(0).Y);
        putViewport();
        break;
      case META_SETWINDOWEXT:
      case META_SETVIEWPORTEXT: {
        TPoint e = yx(0);
        if (!e.X || !e.Y) break;  // the system refuses an empty extent
        (fn == META_SETWINDOWEXT ? map_.wex : map_.vex) = e.X;
        (fn == META_SETWINDOWEXT ? map_.wey : map_.vey) = e.Y;
        fn == META_SETWINDOWEXT ? putWindow() : putViewport();
        break;
      }
      case META_SCALEWINDOWEXT:
      case META_SCALEVIEWPORTEXT: {
        bool win = fn == META_SCALEWINDOWEXT;
        int64_t x = Scaled(win ? map_.wex : map_.vex, s16(6), s16(4));
        int64_t y = Scaled(win ? map_.wey : map_.vey, s16(2), s16(0));
        if (!x || !y) break;
        (win ? map_.wex : map_.vex) = x;
        (win ? map_.wey : map_.vey) = y;
        win ? putWindow() : putViewport();
        break;
      }
      case META_SAVEDC:
        if (stack_.size() < 10000) stack_.push_back(map_);
        put(EMR_SAVEDC, {});
        break;
      case META_RESTOREDC: {
        int n = s16(0);
        int target = n < 0 ? int(stack_.size()) + n : n - 1;
        if (target >= 0 && target < int(stack_.size())) {
          map_ = stack_[size_t(target)];
          stack_.resize(size_t(target));
        }
        put(EMR_RESTOREDC, {n});
        break;
      }
      case META_MOVETO: put(EMR_MOVETOEX, {yx(0).X, yx(0).Y}); break;
      case META_LINETO:
        put(EMR_LINETO, {yx(0).X, yx(0).Y});
        see(yx(0).X, yx(0).Y);
        break;
      case META_SETPIXEL:
        if (!has(0, 8)) break;
        put(EMR_SETPIXELV, {yx(4).X, yx(4).Y, u32(0) & 0xFFFFFF});
        see(yx(4).X, yx(4).Y);
        break;
      case META_RECTANGLE:
      case META_ELLIPSE:
        if (!has(0, 8)) break;
        box(begin(fn == META_RECTANGLE ? EMR_RECTANGLE : EMR_ELLIPSE), brtl(0));
        end();
        break;
      case META_ROUNDRECT: {
        if (!has(0, 12)) break;
        Rec& r = begin(EMR_ROUNDRECT);
        box(r, brtl(4));
        r.i32(s16(2)).i32(s16(0));
        end();
        break;
      }
      case META_ARC:
      case META_PIE:
      case META_CHORD: {
        if (!has(0, 16)) break;
        Rec& r = begin(fn == META_ARC ? EMR_ARC : fn == META_PIE ? EMR_PIE : EMR_CHORD);
        box(r, brtl(8));
        r.i32(yx(4).X).i32(yx(4).Y).i32(yx(0).X).i32(yx(0).Y);
        end();
        break;
      }
      case META_POLYGON:
      case META_POLYLINE: poly(fn == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16, u16(0), 2); break;
      case META_POLYPOLYGON: {
        size_t polys = u16(0);
        if (!has(2, polys * 2)) break;
        size_t at = 2 + polys * 2;
        for (size_t i = 0; i < polys; ++i) {
          size_t n = u16(2 + 2 * i);
          if (!has(at, n * 4)) break;
          if (n) poly(EMR_POLYGON16, n, at);
          at += n * 4;
        }
        break;
      }
      case META_EXCLUDECLIPRECT:
      case META_INTERSECTCLIPRECT: {
        if (!has(0, 8)) break;
        TRect b = brtl(0);
        put(fn == META_EXCLUDECLIPRECT ? EMR_EXCLUDECLIPRECT : EMR_INTERSECTCLIPRECT, {b.Left, b.Top, b.Right, b.Bottom});
        break;
      }
      case META_SELECTCLIPREGION: selectClip(u16(0)); break;
      case META_TEXTOUT: {
        size_t len = u16(0), pad = (len + 1) & ~size_t(1);
        if (!has(2, pad + 4)) break;
        TPoint at = yx(2 + pad);
        textOut(at.X, at.Y, 0, {}, Text(p_ + 2, len, map_.charset));
        break;
      }
      case META_EXTTEXTOUT: {
        if (!has(0, 8)) break;
        TPoint at = yx(0);
        size_t len = u16(4);
        uint32_t opts = u16(6);
        size_t off = 8;
        TRect clip;
        if (opts & (ETO_OPAQUE | ETO_CLIPPED)) {
          if (!has(8, 8)) break;
          clip = {s16(8), s16(10), s16(12), s16(14)};
          off = 16;
        }
        if (!has(off, len)) break;
        textOut(at.X, at.Y, opts & (ETO_OPAQUE | ETO_CLIPPED), clip, Text(p_ + off, len, map_.charset));
        break;
      }
      case META_CREATEPENINDIRECT: {
        int i = allocate(Slot::Object);
        if (i < 0 || !has(0, 10)) break;
        put(EMR_CREATEPEN, {i + 1, u16(0), s16(2), 0, u32(6) & 0xFFFFFF});
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        int i = allocate(Slot::Object);
        if (i < 0) break;
        put(EMR_CREATEBRUSHINDIRECT, {i + 1, u16(0), u32(2) & 0xFFFFFF, u16(6)});
        break;
      }
      case META_DIBCREATEPATTERNBRUSH: {
        int i = allocate(Slot::Object);
        if (i < 0) break;
        // A device-dependent pattern (style 3) is not kept: it paints black.
        if (u16(0) == 3 || !has(4, 12)) {
          put(EMR_CREATEBRUSHINDIRECT, {i + 1, 0, 0, 0});
          break;
        }
        size_t n = n_ - 4, info = DibInfoSize(p_ + 4, n);
        Rec& r = begin(EMR_CREATEDIBPATTERNBRUSHPT);
        r.u32(uint32_t(i + 1)).u32(u16(2)).u32(32).u32(uint32_t(info)).u32(uint32_t(32 + info)).u32(uint32_t(n - info));
        r.bytes({reinterpret_cast<const char*>(p_ + 4), n});
        end();
        break;
      }
      case META_CREATEFONTINDIRECT: {
        int i = allocate(Slot::Font);
        if (i < 0) break;
        slots_[size_t(i)].charset = has(13, 1) ? p_[13] : 0;
        createFont(i);
        break;
      }
      case META_CREATEREGION: {
        int i = allocate(Slot::Region);
        if (i < 0) break;
        // Region header: next, type, count (4), size, scans, max scan, then the bounds.
        slots_[size_t(i)].bounds = {s16(14), s16(16), s16(18), s16(20)};
        break;
      }
      case META_CREATEPATTERNBRUSH: {
        int i = allocate(Slot::Object);
        if (i >= 0) patternBrush(i);
        break;
      }
      case META_CREATEPALETTE: {
        // Kept only for its place in the table: a palette draws nothing here.
        int i = allocate(Slot::Object);
        if (i >= 0) put(EMR_CREATEBRUSHINDIRECT, {i + 1, 0, 0, 0});
        break;
      }
      case META_SELECTOBJECT: {
        size_t i = u16(0);
        if (i >= slots_.size()) break;
        const Slot& s = slots_[i];
        if (s.kind == Slot::Region) selectClip(int(i));
        else if (s.kind == Slot::Object || s.kind == Slot::Font) put(EMR_SELECTOBJECT, {int64_t(i) + 1});
        if (s.kind == Slot::Font) map_.charset = s.charset;
        break;
      }
      case META_DELETEOBJECT: {
        size_t i = u16(0);
        if (i >= slots_.size() || slots_[i].kind == Slot::Free) break;
        if (slots_[i].kind != Slot::Region) put(EMR_DELETEOBJECT, {int64_t(i) + 1});
        slots_[i] = Slot{};
        free_.insert(i);
        break;
      }
      case META_PATBLT:
        if (!has(0, 12)) break;
        blit(u32(0), {yx(8).X, yx(8).Y, yx(8).X + s16(6), yx(8).Y + s16(4)}, {}, nullptr, 0);
        break;
      case META_BITBLT:
      case META_DIBBITBLT: {
        bool bitmap = hasBitmap(fn);
        if (bitmap && fn == META_BITBLT) break;  // device-dependent bitmaps are not read
        size_t o = bitmap ? 4 : 6;               // a blit without bitmap has a reserved word
        if (!has(0, o + 12)) break;
        TPoint dst = yx(o + 8), src = yx(o);
        int w = s16(o + 6), h = s16(o + 4);
        blit(u32(0), {dst.X, dst.Y, dst.X + w, dst.Y + h}, {src.X, src.Y, src.X + w, src.Y + h},
             bitmap ? p_ + o + 12 : nullptr, bitmap ? n_ - (o + 12) : 0);
        break;
      }
      case META_STRETCHBLT:
      case META_DIBSTRETCHBLT: {
        bool bitmap = hasBitmap(fn);
        if (bitmap && fn == META_STRETCHBLT) break;
        size_t o = bitmap ? 4 : 6;
        if (!has(0, o + 16)) break;
        TPoint dst = yx(o + 12), src = yx(o + 4);
        TRect d{dst.X, dst.Y, dst.X + s16(o + 10), dst.Y + s16(o + 8)};
        TRect s{src.X, src.Y, src.X + s16(o + 2), src.Y + s16(o)};
        blit(u32(0), d, s, bitmap ? p_ + o + 16 : nullptr, bitmap ? n_ - (o + 16) : 0);
        break;
      }
      case META_STRETCHDIB: stretchDib(); break;
      default: break;  // records that draw nothing the player shows
    }
  }

  void poly(uint32_t type, size_t n, size_t at) {
    if (!has(at, n * 4)) return;
    Rec& r = begin(type);
    TRect b;
    for (size_t i = 0; i < n; ++i) {
      int x = s16(at + 4 * i), y = s16(at + 4 * i + 2);
      b = i ? TRect{std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x), std::max(b.Bottom, y)} : TRect{x, y, x, y};
      see(x, y);
    }
    r.rect(b).u32(uint32_t(n));
    r.bytes({reinterpret_cast<const char*>(p_ + at), n * 4});
    end();
  }

  void createFont(int i) {
    Rec& r = begin(EMR_EXTCREATEFONTINDIRECTW);
    r.u32(uint32_t(i + 1));
    for (size_t off = 0; off < 10; off += 2) r.i32(s16(off));  // height, width, escapement, orientation, weight
    for (size_t off = 10; off < 18; ++off) r.u8(has(off, 1) ? p_[off] : 0);
    size_t len = 0;
    while (len < 32 && has(18 + len, 1) && p_[18 + len]) ++len;
    std::u16string face = Utf16(Text(p_ + 18, len, slots_[size_t(i)].charset)).substr(0, 31);
    face.resize(32, 0);
    for (char16_t c : face) r.u16(uint16_t(c));
    end();
  }

  // A brush of a device bitmap (type, width, height, bytes per row, planes, bits per pixel, a
  // pointer and 18 reserved bytes, then the rows from the top), handed on as a 24-bit DIB. A
  // monochrome one paints its 0 bits in the text colour and its 1 bits in the background colour,
  // as they are when the brush is made. A bitmap that is not there or not read paints black.
  void patternBrush(int i) {
    const int w = s16(2), h = s16(4), stride = u16(6), planes = has(8, 1) ? p_[8] : 0, bpp = has(9, 1) ? p_[9] : 0;
    const bool known = planes == 1 && (bpp == 1 || bpp == 24 || bpp == 32);
    if (!known || w <= 0 || h <= 0 || int64_t(stride) * 8 < int64_t(w) * bpp || !has(32, size_t(stride) * size_t(h))) {
      put(EMR_CREATEBRUSHINDIRECT, {i + 1, 0, 0, 0});
      return;
    }
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    String dib;
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) dib.append({char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
    dib.append({1, 0, 24, 0});
    dib.append(24, '\0');
    for (int y = h - 1; y >= 0; --y) {
      const uint8_t* src = p_ + 32 + size_t(y) * stride;
      String line(row, '\0');
      for (int x = 0; x < w; ++x) {
        uint32_t bgr;  // blue, green, red from the low byte up
        if (bpp == 1) {
          uint32_t c = (src[x / 8] >> (7 - x % 8)) & 1 ? map_.bkColor : map_.textColor;
          bgr = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        } else {
          const uint8_t* px = src + size_t(x) * size_t(bpp / 8);
          bgr = px[0] | px[1] << 8 | uint32_t(px[2]) << 16;
        }
        line[size_t(x) * 3] = char(bgr);
        line[size_t(x) * 3 + 1] = char(bgr >> 8);
        line[size_t(x) * 3 + 2] = char(bgr >> 16);
      }
      dib += line;
    }
    Rec& r = begin(EMR_CREATEDIBPATTERNBRUSHPT);
    r.u32(uint32_t(i + 1)).u32(0).u32(32).u32(40).u32(32 + 40).u32(uint32_t(dib.size() - 40));
    r.bytes(dib);
    end();
  }

  void stretchDib() {
    if (!has(0, 22 + 12)) return;
    TPoint dst = yx(18), src = yx(10);
    size_t n = n_ - 22, info = DibInfoSize(p_ + 22, n);
    Rec& r = begin(EMR_STRETCHDIBITS);
    TRect d{dst.X, dst.Y, dst.X + s16(16), dst.Y + s16(14)};
    r.rect(Normal(d)).i32(dst.X).i32(dst.Y).i32(src.X).i32(src.Y).i32(s16(8)).i32(s16(6));
    r.u32(80).u32(uint32_t(info)).u32(uint32_t(80 + info)).u32(uint32_t(n - info));
    r.u32(u16(4)).u32(u32(0)).i32(d.Width()).i32(d.Height());
    r.bytes({reinterpret_cast<const char*>(p_ + 22), n});
    end();
    seeBox(d);
  }

  const uint8_t* d_;
  size_t size_;
  const uint8_t* p_ = nullptr;  // the current record's parameters
  size_t n_ = 0;
  uint32_t words_ = 0;
  bool placeable_ = false;
  TRect box_;
  int inch_ = 1440;
  int boxInch_ = 0;  // a placeable file's units to the inch when its box is empty
  size_t objects_ = 0;
  std::vector<Slot> slots_;
  std::set<size_t> free_;
  Mapping map_;
  std::vector<Mapping> stack_;
  std::optional<TPoint> winOrg_, winExt_, viewOrg_, viewExt_;
  TRect ink_;
  bool drawn_ = false;
  std::string out_;
  std::optional<Rec> rec_;
  uint32_t count_ = 0;
};

}  // namespace

bool IsWindowsMetafile(const uint8_t* d, size_t n) { return (n >= 4 && Rd32(d) == kPlaceableKey) || PlainHeaderAt(d, n); }

size_t WindowsMetafileLength(const uint8_t* d, size_t n) {
  size_t at = n >= 4 && Rd32(d) == kPlaceableKey ? kPlaceableSize : 0;
  if (n < at + kHeaderSize) Bad("too short");
  if (!PlainHeaderAt(d + at, n - at)) Bad("no Windows metafile header");
  // The size is counted in 16-bit words, the headers included.
  uint64_t bytes = uint64_t(Rd32(d + at + 6)) * 2;
  if (bytes < kHeaderSize) Bad("bad byte count");
  return at + size_t(bytes);
}

std::string EnhancedFromWindowsMetafile(const uint8_t* d, size_t n) {
  if (WindowsMetafileLength(d, n) > n) Bad("truncated");
  return Reader(d, WindowsMetafileLength(d, n)).Run();
}

}  // namespace emf
