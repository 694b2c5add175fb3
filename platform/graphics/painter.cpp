// Drawing through QPainter with the platform's pixel rules: thin lines are walked pixel by
// pixel (end point left out, dash patterns of the platform), rectangle outlines are bands inside
// the rectangle, fills leave out the right and bottom edges, and no antialiasing.

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/bitmap_p.h"

namespace {

QPainter::CompositionMode ModeFor(TPenMode m) {
  switch (m) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

QColor PenColor(const TPen& pen) {
  if (pen.Mode() == pmBlack) return Qt::black;
  if (pen.Mode() == pmWhite) return Qt::white;
  return ToQColor(pen.Color());
}

// On-off lengths in pixels of the thin dashed pens.
const std::vector<int>& DashPattern(TPenStyle s) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3}, none;
  switch (s) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    default: return none;
  }
}

bool OnAt(const std::vector<int>& pat, int phase) {
  int total = 0;
  for (int v : pat) total += v;
  phase %= total;
  for (size_t i = 0; i < pat.size(); ++i) {
    if (phase < pat[i]) return i % 2 == 0;
    phase -= pat[i];
  }
  return true;
}

// Far inside the integer range, so that sizes and offsets of hostile rectangles cannot overflow.
int Near(int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 28), int64_t(1) << 28)); }
QRect Q(const TRect& r) {
  return QRect(Near(r.Left), Near(r.Top), Near(int64_t(r.Right) - r.Left), Near(int64_t(r.Bottom) - r.Top));
}

QBrush MakeBrush(const TBrush& b) {
  QColor c = ToQColor(b.Color());
  if (b.Bitmap() && !b.Bitmap()->Empty()) {
    QImage img = b.Bitmap()->Internal()->Source().convertToFormat(QImage::Format_RGB32);
    return QBrush(img);
  }
  switch (b.Style()) {
    case bsSolid: return QBrush(c);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush();
  }
}

bool BrushVisible(const TBrush& b) { return b.Style() != bsClear || (b.Bitmap() && !b.Bitmap()->Empty()); }

// A Qt pen for curves: thin pens one pixel wide with the platform's dash lengths.
QPen CurvePen(const TPen& pen) {
  if (pen.Style() == psClear || pen.Mode() == pmNop) return QPen(Qt::NoPen);
  int w = std::max(1, pen.Width());
  QPen p(PenColor(pen), w);
  p.setCapStyle(w > 1 ? Qt::RoundCap : Qt::FlatCap);
  p.setJoinStyle(Qt::RoundJoin);
  if (w == 1 && !DashPattern(pen.Style()).empty()) {
    QList<qreal> pat;
    for (int v : DashPattern(pen.Style())) pat << v;
    p.setDashPattern(pat);
  }
  return p;
}

// The ternary raster operation on one 24-bit value per bit: the result bit is the operation's
// bit numbered by (pattern, source, destination).
inline uint32_t Rop3(uint8_t rop, uint32_t P, uint32_t S, uint32_t D) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    uint32_t t = ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    r |= t;
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------- painter set-up

TSize TPainterBackend::DeviceSize() const {
  if (!painter_ || !painter_->device()) return {};
  return {painter_->device()->width(), painter_->device()->height()};
}

void TPainterBackend::applyClip(QPainter* p) {
  if (!p) return;
  if (clip_) p->setClipRegion(*clip_);
  else p->setClipping(false);
}

void TPainterBackend::SetClip(const TRegion* rgn) {
  if (rgn) clip_ = std::make_unique<QRegion>(ToQRegion(*rgn));
  else clip_.reset();
  applyClip(ActivePainter());
}

QPainter* TPainterBackend::begin(TCanvas& c, bool forPen) {
  QPainter* p = Painter();
  if (!p) return nullptr;
  if (raster_ && p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
  QPainter::CompositionMode m = forPen ? ModeFor(c.Pen()->Mode()) : QPainter::CompositionMode_SourceOver;
  if (p->compositionMode() != m) p->setCompositionMode(m);
  if (p->backgroundMode() != Qt::TransparentMode) p->setBackgroundMode(Qt::TransparentMode);
  return p;
}

// ---------------------------------------------------------------- paper

namespace {
int64_t Lo(int64_t a, int64_t b) { return std::min(a, b); }
int64_t Hi(int64_t a, int64_t b) { return std::max(a, b); }
TRect Grown(const TRect& r, int by) {
  return {Near(Lo(r.Left, r.Right) - by), Near(Lo(r.Top, r.Bottom) - by), Near(Hi(r.Left, r.Right) + by),
          Near(Hi(r.Top, r.Bottom) + by)};
}
bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
// Whether a lies inside b.
bool Inside(const TRect& a, const TRect& b) {
  return a.Left >= b.Left && a.Right <= b.Right && a.Top >= b.Top && a.Bottom <= b.Bottom;
}
// The colour as painted: its red, green and blue.
uint32_t Rgb(TColor c) { return uint32_t(ColorToRGB(c)) & 0xFFFFFFu; }
// A brush that paints its one colour all over.
bool SolidBrush(const TBrush& b) { return b.Style() == bsSolid && !(b.Bitmap() && !b.Bitmap()->Empty()); }
// The pixels a fill of r paints (its right and bottom edges left out), as the painter gets them.
TRect Painted(const TRect& r) {
  const QRect q = Q(r).normalized();
  return {q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
}
}  // namespace

TPaperCoverage::TPaperCoverage(int pageHeight) : strips_(size_t(std::clamp(pageHeight / kStrip + 1, 1, 4096))) {}

void TPaperCoverage::Clear(uint32_t paper) {
  for (auto& s : strips_) s.clear();
  grounds_.clear();
  paper_ = paper;
  seq_ = 0;
  all_ = false;
}

std::pair<size_t, size_t> TPaperCoverage::stripsOf(const TRect& r) const {
  // Whatever lies above or below the page counts to its first or last strip.
  auto at = [&](int64_t y) { return size_t(std::clamp<int64_t>(y / kStrip, 0, int64_t(strips_.size()) - 1)); };
  return {at(r.Top), at(int64_t(r.Bottom) - 1)};
}

void TPaperCoverage::Add(const TRect& r) {
  if (all_ || r.Left >= r.Right || r.Top >= r.Bottom) return;
  auto [first, last] = stripsOf(r);
  for (size_t i = first; i <= last; ++i) strips_[i].push_back({r, seq_});
}

bool TPaperCoverage::touches(const TRect& r, uint64_t since) const {
  if (all_) return true;
  auto [first, last] = stripsOf(r);
  for (size_t i = first; i <= last; ++i)
    for (const Drawn& d : strips_[i])
      if (d.seq >= since && Overlap(d.r, r)) return true;
  return false;
}

void TPaperCoverage::Filled(const TRect& r, uint32_t rgb) {
  Add(r);
  ++seq_;
  if (all_ || r.Left >= r.Right || r.Top >= r.Bottom) return;
  // An area inside the new one was painted over: it tells nothing any more.
  std::erase_if(grounds_, [&](const Ground& g) { return Inside(g.r, r); });
  if (grounds_.size() >= kGrounds) grounds_.erase(grounds_.begin());
  grounds_.push_back({r, rgb, seq_});
}

bool TPaperCoverage::Unchanged(const TRect& r, uint32_t rgb) const {
  if (all_ || r.Left >= r.Right || r.Top >= r.Bottom) return false;
  if (rgb == paper_ && !touches(r, 0)) return true;
  // The parts of r not yet known to be in rgb: each area in rgb, newest first, takes away what
  // it holds with nothing drawn there since, and blank paper in rgb what is left, so a fill
  // reaching a little past a band's ground (its edges rounded apart) onto blank paper counts.
  std::vector<TRect> open{r}, next;
  for (auto g = grounds_.rbegin(); g != grounds_.rend() && !open.empty(); ++g) {
    if (g->rgb != rgb) continue;
    next.clear();
    for (const TRect& o : open) {
      const TRect in{std::max(o.Left, g->r.Left), std::max(o.Top, g->r.Top), std::min(o.Right, g->r.Right),
                     std::min(o.Bottom, g->r.Bottom)};
      if (in.Left >= in.Right || in.Top >= in.Bottom || touches(in, g->since)) {
        next.push_back(o);
        continue;
      }
      // What lies outside the area: above, below, then left and right of it.
      if (o.Top < in.Top) next.push_back({o.Left, o.Top, o.Right, in.Top});
      if (in.Bottom < o.Bottom) next.push_back({o.Left, in.Bottom, o.Right, o.Bottom});
      if (o.Left < in.Left) next.push_back({o.Left, in.Top, in.Left, in.Bottom});
      if (in.Right < o.Right) next.push_back({in.Right, in.Top, o.Right, in.Bottom});
    }
    // Pieces past a few are not worth following: the fill is painted.
    if (next.size() > 32) return false;
    open.swap(next);
  }
  for (const TRect& o : open)
    if (rgb != paper_ || touches(o, 0)) return false;
  return true;
}

void TPainterBackend::StartPaper(TColor paper) {
  if (!paper_) {
    TSize size = DeviceSize();
    paper_ = std::make_unique<TPaperCoverage>(size.cy);
  }
  paper_->Clear(Rgb(paper));
}

void TPainterBackend::drawnByPen(TCanvas& c, const TRect& r) {
  if (paper_) paper_->Add(Grown(r, std::max(1, c.Pen()->Width()) + 1));
}

void TPainterBackend::drawnByPen(TCanvas& c, const std::vector<TPoint>& pts) {
  if (!paper_ || pts.empty()) return;
  TRect b{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
  for (TPoint t : pts) {
    b.Left = std::min(b.Left, t.X);
    b.Top = std::min(b.Top, t.Y);
    b.Right = std::max(b.Right, t.X);
    b.Bottom = std::max(b.Bottom, t.Y);
  }
  drawnByPen(c, b);
}

bool TPainterBackend::fillShowsNothing(const TBrush& b, const TRect& r) const {
  return paper_ && SolidBrush(b) && paper_->Unchanged(Painted(r), Rgb(b.Color()));
}

void TPainterBackend::fillArea(TCanvas& c, QPainter* p, const TRect& r) {
  const TBrush& b = *c.Brush();
  if (fillShowsNothing(b, r)) return;
  p->fillRect(Q(r), MakeBrush(b));
  if (!paper_) return;
  TRect painted = Painted(r);
  // One colour all over only from a solid brush painted as it is, where the clip is one
  // rectangle or none.
  bool uniform = SolidBrush(b) && p->compositionMode() == QPainter::CompositionMode_SourceOver;
  if (uniform && clip_) {
    if (clip_->rectCount() == 1) {
      const QRect k = clip_->boundingRect();
      painted = IntersectRect(painted, {k.left(), k.top(), k.left() + k.width(), k.top() + k.height()});
    } else {
      uniform = false;
    }
  }
  if (uniform) paper_->Filled(painted, Rgb(b.Color()));
  else drawn(painted);
}

void TPainterBackend::fillSolid(QPainter* p, const QRect& r, const QColor& col) {
  if (r.width() <= 0 || r.height() <= 0) return;
  p->fillRect(r, col);
}

// ---------------------------------------------------------------- lines

// Walks the thin line from a towards b, leaving out b; phase carries the dash pattern on.
void TPainterBackend::penLine(TCanvas& c, QPainter* p, TPoint a, TPoint b, int& phase, bool) {
  const TPen& pen = *c.Pen();
  if (pen.Style() == psClear || pen.Mode() == pmNop) return;
  QColor col = PenColor(pen);
  if (pen.Width() > 1) {
    QPen qp(col, pen.Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setPen(qp);
    p->setBrush(Qt::NoBrush);
    p->drawLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
    return;
  }
  const std::vector<int>& pat = DashPattern(pen.Style());
  int dx = b.X - a.X, dy = b.Y - a.Y;
  if (dx == 0 && dy == 0) return;
  if (!raster_) {
    // A printer or a PDF file: one stroke through the pixel centres, the dash pattern carried
    // on by its offset, so a line stays one drawing command however long it is.
    QLineF line(a.X + 0.5, a.Y + 0.5, b.X + 0.5, b.Y + 0.5);
    p->setBrush(Qt::NoBrush);
    if (!pat.empty() && c.BkMode() == bkOpaque) {
      p->setPen(QPen(ToQColor(c.Brush()->Color()), 1, Qt::SolidLine, Qt::FlatCap));
      p->drawLine(line);
    }
    QPen qp(col, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (!pat.empty()) {
      QList<qreal> dashes;
      int total = 0;
      for (int v : pat) {
        dashes << v;
        total += v;
      }
      qp.setDashPattern(dashes);
      qp.setDashOffset(phase % total);
    }
    p->setPen(qp);
    p->drawLine(line);
    phase += int(std::max(std::abs(int64_t(dx)), std::abs(int64_t(dy))) % 1000000);
    return;
  }
  if (pat.empty() && (dx == 0 || dy == 0)) {
    if (dy == 0) fillSolid(p, dx > 0 ? QRect(a.X, a.Y, dx, 1) : QRect(b.X + 1, a.Y, -dx, 1), col);
    else fillSolid(p, dy > 0 ? QRect(a.X, a.Y, 1, dy) : QRect(a.X, b.Y + 1, 1, -dy), col);
    return;
  }
  bool opaqueGaps = !pat.empty() && c.BkMode() == bkOpaque;
  QColor gap = ToQColor(c.Brush()->Color());
  QPolygon on, off;
  const int64_t ax = std::abs(int64_t(dx)), ay = std::abs(int64_t(dy));
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const int64_t steps = std::max(ax, ay);
  const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
  const int64_t half = major / 2;
  // Walk only the steps that can land on the device (long lines on small bitmaps).
  int64_t first = 0, last = steps;
  TSize dev = DeviceSize();
  if (dev.cx > 0 && dev.cy > 0) {
    auto range = [&](int64_t from, int64_t delta, int64_t lo, int64_t hi, int64_t& a, int64_t& b) {
      // Steps i with from + i*delta/steps (roughly) inside [lo, hi], one pixel of slack.
      if (delta == 0) {
        if (from < lo - 1 || from > hi + 1) { a = 1; b = 0; }
        return;
      }
      double t0 = double(lo - 1 - from) / delta * steps, t1 = double(hi + 1 - from) / delta * steps;
      if (t0 > t1) std::swap(t0, t1);
      a = std::max(a, int64_t(std::floor(t0)) - 1);
      b = std::min(b, int64_t(std::ceil(t1)) + 1);
    };
    range(a.X, dx, 0, dev.cx - 1, first, last);
    range(a.Y, dy, 0, dev.cy - 1, first, last);
    first = std::max<int64_t>(first, 0);
    last = std::min(last, steps);
  }
  for (int64_t i = first; i < last; ++i) {
    // The position after i steps of the walk (minor steps happen when the error runs out).
    int64_t k = i * minor > half ? (i * minor - half + major - 1) / major : 0;
    int64_t x = ax >= ay ? a.X + sx * i : a.X + sx * k;
    int64_t y = ax >= ay ? a.Y + sy * k : a.Y + sy * i;
    int ph = phase + int(i % 1000000);
    bool isOn = pat.empty() || OnAt(pat, ph);
    if (isOn) on << QPoint(int(x), int(y));
    else if (opaqueGaps) off << QPoint(int(x), int(y));
  }
  phase += int(steps % 1000000);
  p->setBrush(Qt::NoBrush);
  if (!on.isEmpty()) {
    p->setPen(QPen(col, 1));
    p->drawPoints(on);
  }
  if (!off.isEmpty()) {
    p->setPen(QPen(gap, 1));
    p->drawPoints(off);
  }
}

void TPainterBackend::LineTo(TCanvas& c, TPoint from, TPoint to) {
  drawnByPen(c, {from, to});
  QPainter* p = begin(c, true);
  if (!p) return;
  int phase = 0;
  penLine(c, p, from, to, phase, true);
}

void TPainterBackend::Polyline(TCanvas& c, const std::vector<TPoint>& pts) {
  drawnByPen(c, pts);
  QPainter* p = begin(c, true);
  if (!p) return;
  if (c.Pen()->Width() > 1) {
    if (c.Pen()->Style() == psClear || c.Pen()->Mode() == pmNop) return;
    QPolygon poly;
    for (TPoint t : pts) poly << QPoint(t.X, t.Y);
    p->setPen(QPen(PenColor(*c.Pen()), c.Pen()->Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(poly);
    return;
  }
  int phase = 0;
  for (size_t i = 1; i < pts.size(); ++i) penLine(c, p, pts[i - 1], pts[i], phase, i + 1 == pts.size());
}

void TPainterBackend::Polygon(TCanvas& c, const std::vector<TPoint>& pts) {
  drawnByPen(c, pts);
  QPainter* p = begin(c, true);
  if (!p) return;
  QPolygon poly;
  for (TPoint t : pts) poly << QPoint(t.X, t.Y);
  p->setPen(Qt::NoPen);
  if (BrushVisible(*c.Brush())) {
    p->setBrush(MakeBrush(*c.Brush()));
    p->drawPolygon(poly, Qt::OddEvenFill);
  }
  if (c.Pen()->Width() > 1) {
    p->setPen(CurvePen(*c.Pen()));
    p->setBrush(Qt::NoBrush);
    p->drawPolygon(poly, Qt::OddEvenFill);
    return;
  }
  // The outline closes back to the first point, walked like lines so every vertex is drawn once.
  int phase = 0;
  for (size_t i = 0; i < pts.size(); ++i) penLine(c, p, pts[i], pts[(i + 1) % pts.size()], phase, false);
}

void TPainterBackend::PolyBezier(TCanvas& c, const std::vector<TPoint>& pts) {
  drawnByPen(c, pts);
  QPainter* p = begin(c, true);
  if (!p) return;
  QPainterPath path(QPointF(pts[0].X, pts[0].Y));
  for (size_t i = 1; i + 2 < pts.size(); i += 3)
    path.cubicTo(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
  p->setPen(CurvePen(*c.Pen()));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
}

// ---------------------------------------------------------------- shapes

void TPainterBackend::Rectangle(TCanvas& c, const TRect& r) {
  const TPen& pen = *c.Pen();
  bool noPen = pen.Style() == psClear || pen.Mode() == pmNop;
  QPainter* p = begin(c, true);
  if (noPen && p && p->compositionMode() == QPainter::CompositionMode_SourceOver) {
    // A brush fill like any other (a recorded page's fills play back as these).
    const TRect in{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    if (!in.IsEmpty() && BrushVisible(*c.Brush())) fillArea(c, p, in);
    return;
  }
  drawnByPen(c, r);
  if (!p || r.IsEmpty()) return;
  int w = noPen ? 0 : std::max(1, pen.Width());
  if (BrushVisible(*c.Brush())) {
    // Without a pen the fill leaves out the right and bottom edges.
    TRect in = noPen ? TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}
                     : TRect{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    if (!in.IsEmpty()) p->fillRect(Q(in), MakeBrush(*c.Brush()));
  }
  if (noPen) return;
  if (w == 1 && !DashPattern(pen.Style()).empty()) {
    int phase = 0;
    TPoint tl{r.Left, r.Top}, tr{r.Right - 1, r.Top}, br{r.Right - 1, r.Bottom - 1}, bl{r.Left, r.Bottom - 1};
    if (r.Width() == 1 || r.Height() == 1) {
      penLine(c, p, tl, {br.X + (r.Height() == 1 ? 1 : 0), br.Y + (r.Height() == 1 ? 0 : 1)}, phase, true);
      return;
    }
    penLine(c, p, tl, tr, phase, false);
    penLine(c, p, tr, br, phase, false);
    penLine(c, p, br, bl, phase, false);
    penLine(c, p, bl, tl, phase, false);
    return;
  }
  // The outline: bands of the pen's width inside the rectangle, none overlapping.
  QColor col = PenColor(pen);
  int top = std::min(r.Top + w, r.Bottom);
  int bottom = std::max(r.Bottom - w, top);
  fillSolid(p, QRect(r.Left, r.Top, r.Width(), top - r.Top), col);
  fillSolid(p, QRect(r.Left, bottom, r.Width(), r.Bottom - bottom), col);
  if (bottom > top) {
    int left = std::min(r.Left + w, r.Right);
    int right = std::max(r.Right - w, left);
    fillSolid(p, QRect(r.Left, top, left - r.Left, bottom - top), col);
    fillSolid(p, QRect(right, top, r.Right - right, bottom - top), col);
  }
}

namespace {
// The rectangle Qt strokes so that a pen of width w stays inside r (r's right and bottom
// edges excluded).
QRectF InsideRect(const TRect& r, int w) {
  if (w <= 1) return QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  double h = w / 2.0;
  return QRectF(r.Left + h - 0.5, r.Top + h - 0.5, r.Width() - w, r.Height() - w);
}
}  // namespace

void TPainterBackend::RoundRect(TCanvas& c, const TRect& r, int w, int h) {
  drawnByPen(c, r);
  QPainter* p = begin(c, true);
  if (!p || r.IsEmpty()) return;
  QPen pen = CurvePen(*c.Pen());
  int pw = pen.style() == Qt::NoPen ? 1 : c.Pen()->Width();
  p->setPen(pen);
  p->setBrush(BrushVisible(*c.Brush()) ? MakeBrush(*c.Brush()) : QBrush());
  p->drawRoundedRect(InsideRect(r, pw), std::abs(w) / 2.0, std::abs(h) / 2.0);
}

void TPainterBackend::Ellipse(TCanvas& c, const TRect& r) {
  drawnByPen(c, r);
  QPainter* p = begin(c, true);
  if (!p || r.IsEmpty()) return;
  QPen pen = CurvePen(*c.Pen());
  int pw = pen.style() == Qt::NoPen ? 1 : c.Pen()->Width();
  p->setPen(pen);
  p->setBrush(BrushVisible(*c.Brush()) ? MakeBrush(*c.Brush()) : QBrush());
  QRectF e = InsideRect(r, pw);
  if (pw <= 1) p->drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  else p->drawEllipse(e);
}

void TPainterBackend::Arc(TCanvas& c, ArcKind k, const TRect& r, TPoint start, TPoint end) {
  drawnByPen(c, r);
  QPainter* p = begin(c, true);
  if (!p || r.IsEmpty()) return;
  double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // Angles counter-clockwise with y pointing up, as the platform measures them.
  double a1 = std::atan2(cy - start.Y, start.X - cx) * 180.0 / M_PI;
  double a2 = std::atan2(cy - end.Y, end.X - cx) * 180.0 / M_PI;
  double span = a2 - a1;
  while (span <= 0) span += 360.0;
  QPen pen = CurvePen(*c.Pen());
  int pw = pen.style() == Qt::NoPen ? 1 : c.Pen()->Width();
  QRectF e = pw <= 1 ? QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1) : InsideRect(r, pw);
  int qa = int(std::lround(a1 * 16)), qs = int(std::lround(span * 16));
  p->setPen(pen);
  if (k == akArc) {
    p->setBrush(Qt::NoBrush);
    p->drawArc(e, qa, qs);
    return;
  }
  p->setBrush(BrushVisible(*c.Brush()) ? MakeBrush(*c.Brush()) : QBrush());
  if (k == akPie) p->drawPie(e, qa, qs);
  else p->drawChord(e, qa, qs);
}

void TPainterBackend::FillRect(TCanvas& c, const TRect& r) {
  QPainter* p = begin(c, false);
  if (!p || r.IsEmpty() || !BrushVisible(*c.Brush())) return;
  fillArea(c, p, r);
}

void TPainterBackend::FillRegion(TCanvas& c, const TRegion& rgn) {
  QPainter* p = begin(c, false);
  if (!p || !BrushVisible(*c.Brush())) return;
  for (const TRect& r : rgn.Rects())
    if (!r.IsEmpty()) fillArea(c, p, r);
}

// ---------------------------------------------------------------- text

namespace {
// How far the ink of text reaches past its cell in the font (see TFontCacheEntry::asciiInk).
TFontCacheEntry::InkReach InkOf(const TFontCacheEntry& fe, const String& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; });
  if (!ascii) {
    const int pad = fe.height / 4 + 2;
    return {true, pad, pad, pad, pad};
  }
  TFontCacheEntry::InkReach& ink = fe.asciiInk;
  if (!ink.known) {
    double left = 0, top = 0, right = 0, bottom = 0;
    for (char16_t ch = 0x21; ch < 0x7F; ++ch) {
      const QRectF r = fe.metrics->boundingRect(QChar(ch));
      left = std::max(left, -r.left());
      right = std::max(right, r.right() - fe.metrics->horizontalAdvance(QChar(ch)));
      top = std::max(top, -r.top() - fe.iascent);
      bottom = std::max(bottom, r.bottom() - fe.idescent);
    }
    // A pixel more for the rounding of positions and edges.
    ink = {true, int(std::ceil(left)) + 1, int(std::ceil(top)) + 1, int(std::ceil(right)) + 1,
           int(std::ceil(bottom)) + 1};
  }
  return ink;
}
}  // namespace

// The pen of the font's colour, made once per colour: a pen the painter already holds is
// recognised by its data alone, where a new one is built and compared field by field.
void TPainterBackend::setTextPen(QPainter* p, TCanvas& c) {
  const TColor ink = ColorToRGB(c.Font()->Color());
  if (ink != textInk_) {
    textInk_ = ink;
    textPen_ = QPen(ToQColor(ink));
  }
  p->setPen(textPen_);
}

void TPainterBackend::TextOut(TCanvas& c, int x, int y, unsigned options, const TRect* rect, const String& text) {
  QPainter* p = begin(c, false);
  if (!p) return;
  auto fep = CachedFont(*c.Font(), true);
  const TFontCacheEntry& fe = *fep;
  const bool opaque = c.BkMode() == bkOpaque || (options & ETO_OPAQUE);
  const QColor bk = opaque ? ToQColor(c.Brush()->Color()) : QColor();
  bool clipped = (options & ETO_CLIPPED) && rect;
  if (clipped) {
    p->save();
    if (p->hasClipping()) p->setClipRect(Q(*rect), Qt::IntersectClip);
    else p->setClipRect(Q(*rect));
  }
  if ((options & ETO_OPAQUE) && rect) {
    drawn(Grown(*rect, 0));
    fillSolid(p, Q(*rect), bk);
  }
  if (!text.empty()) {
    // Positions and widths in a wider type: a stored page may hold any 32-bit position.
    unsigned align = c.TextAlign();
    int angle = c.Font()->Orientation();
    // Measuring shapes the text once more than drawing it: only where the width places the
    // text or its background.
    const bool needWidth = (align & (TA_CENTER | TA_RIGHT)) || c.BkMode() == bkOpaque || paper_;
    int64_t w = needWidth ? MeasureText(fe, text) : 0;
    int64_t dx = 0;
    if ((align & TA_CENTER) == TA_CENTER) dx = -w / 2;
    else if (align & TA_RIGHT) dx = -w;
    int baseline;  // relative to y
    if ((align & TA_BASELINE) == TA_BASELINE) baseline = 0;
    else if (align & TA_BOTTOM) baseline = -fe.idescent;
    else baseline = fe.iascent;
    bool rtl = (options & ETO_RTLREADING) || (align & TA_RTLREADING);
    QString qs = QString::fromStdString(text);
    if (angle != 0) {
      if (paper_) paper_->AddAll();
      p->save();
      p->translate(Near(x), Near(y));
      p->rotate(-double(angle) / 10.0);
      if (c.BkMode() == bkOpaque) p->fillRect(QRect(Near(dx), Near(int64_t(baseline) - fe.iascent), Near(w), fe.height), bk);
      p->setFont(fe.font);
      setTextPen(p, c);
      if (rtl) p->setLayoutDirection(Qt::RightToLeft);
      p->drawText(QPoint(Near(dx), baseline), qs);
      p->restore();
    } else {
      int64_t left = int64_t(x) + dx, top = int64_t(y) + baseline;
      if (paper_) {
        // What the text paints: its cell and as far as its glyphs' ink reaches past it (italics,
        // accents), known for printable ASCII, else a quarter of the height all round. A
        // right-to-left run may start on either side of its point.
        const TFontCacheEntry::InkReach ink = InkOf(fe, text);
        paper_->Add({Near(left - ink.left - (rtl ? w : 0)), Near(top - fe.iascent - ink.top), Near(left + w + ink.right),
                     Near(top - fe.iascent + fe.height + ink.bottom)});
      }
      if (c.BkMode() == bkOpaque) fillSolid(p, QRect(Near(left), Near(top - fe.iascent), Near(w), fe.height), bk);
      if (p->font() != fe.font) p->setFont(fe.font);
      setTextPen(p, c);
      if (rtl) p->setLayoutDirection(Qt::RightToLeft);
      p->drawText(QPoint(Near(left), Near(top)), qs);
      if (rtl) p->setLayoutDirection(Qt::LeftToRight);
    }
  }
  if (clipped) p->restore();
}

// ---------------------------------------------------------------- bitmaps and pixels

void TPainterBackend::StretchBitmap(TCanvas& c, const TRect& dest, TBitmap* bmp, const TRect& src, TCopyMode rop,
                                    bool transparent) {
  if (dest.Width() == 0 || dest.Height() == 0 || src.Width() == 0 || src.Height() == 0) return;
  const QImage* sp = &bmp->Internal()->Source();
  // A monochrome device bitmap takes its colours from the target: text colour for black,
  // background (brush) colour for white.
  QImage mono;
  if (bmp->Monochrome() && bmp->HandleType() == bmDDB) {
    mono = *sp;
    mono.setColorTable({ToQColor(c.Font()->Color()).rgb(), ToQColor(c.Brush()->Color()).rgb()});
    sp = &mono;
  }
  const QImage& source = *sp;
  QPainter* p = begin(c, false);
  if (!p) return;
  drawn(Grown(dest, 1));
  QRect d(dest.Left, dest.Top, dest.Width(), dest.Height());
  // Only the part of the source that exists can be drawn.
  QRect s = QRect(src.Left, src.Top, src.Width(), src.Height()).normalized() & source.rect();
  if (s.isEmpty()) return;
  if (transparent) {
    QImage part = source.copy(s).convertToFormat(QImage::Format_ARGB32);
    QRgb key = QColor(ToQColor(bmp->TransparentColor())).rgb() & 0xFFFFFF;
    for (int yy = 0; yy < part.height(); ++yy) {
      auto* row = reinterpret_cast<QRgb*>(part.scanLine(yy));
      for (int xx = 0; xx < part.width(); ++xx)
        if ((row[xx] & 0xFFFFFF) == key) row[xx] = 0;
    }
    p->drawImage(d, part);
    return;
  }
  uint8_t op = uint8_t((rop >> 16) & 0xFF);
  if (op == 0xCC) {
    p->drawImage(d, source, s);
    return;
  }
  QImage* target = Image();
  if (!target) {
    // A device without reachable pixels: the raster operations Qt offers.
    QPainter::CompositionMode m = QPainter::CompositionMode_SourceOver;
    switch (op) {
      case 0x88: m = QPainter::RasterOp_SourceAndDestination; break;
      case 0xEE: m = QPainter::RasterOp_SourceOrDestination; break;
      case 0x66: m = QPainter::RasterOp_SourceXorDestination; break;
      case 0x33: m = QPainter::RasterOp_NotSource; break;
      case 0x44: m = QPainter::RasterOp_SourceAndNotDestination; break;
      case 0xBB: m = QPainter::RasterOp_NotSourceOrDestination; break;
      case 0x11: m = QPainter::RasterOp_NotSourceAndNotDestination; break;
      default: break;
    }
    p->setCompositionMode(m);
    p->drawImage(d, source, s);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return;
  }
  // Raster operations pixel by pixel on the image, inside the clip; the source is sampled
  // at the nearest pixel, so a huge destination costs nothing beyond what is visible.
  QImage part = source.copy(s).convertToFormat(QImage::Format_RGB32);
  QRect nd = d.normalized();
  bool mirrorX = d.width() < 0, mirrorY = d.height() < 0;
  QRegion area = QRegion(nd) & QRegion(target->rect());
  if (clip_) area &= *clip_;
  TColor pc = ColorToRGB(c.Brush()->Color());
  uint32_t P = uint32_t(GetBValue(pc)) | uint32_t(GetGValue(pc)) << 8 | uint32_t(GetRValue(pc)) << 16;
  // A pattern brush gives the pattern's pixel, tiled from the device's origin.
  QImage pattern;
  if (TBitmap* b = c.Brush()->Bitmap(); b && !b->Empty())
    pattern = b->Internal()->Source().convertToFormat(QImage::Format_RGB32);
  const int patW = pattern.width(), patH = pattern.height();
  auto patternAt = [&](int x, int y) {
    if (pattern.isNull()) return P;
    return uint32_t(pattern.pixel(((x % patW) + patW) % patW, ((y % patH) + patH) % patH)) & 0xFFFFFFu;
  };
  bool direct = target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32;
  const int64_t pw = part.width(), ph = part.height(), dw = nd.width(), dh = nd.height();
  for (const QRect& ar : area) {
    for (int yy = ar.top(); yy <= ar.bottom(); ++yy) {
      int64_t sy = (int64_t(yy - nd.top()) * ph) / dh;
      if (mirrorY) sy = ph - 1 - sy;
      const auto* srow = reinterpret_cast<const QRgb*>(part.constScanLine(int(sy)));
      auto* drow = direct ? reinterpret_cast<QRgb*>(target->scanLine(yy)) : nullptr;
      for (int xx = ar.left(); xx <= ar.right(); ++xx) {
        int64_t sxp = (int64_t(xx - nd.left()) * pw) / dw;
        if (mirrorX) sxp = pw - 1 - sxp;
        uint32_t S = srow[sxp] & 0xFFFFFF, Pxy = patternAt(xx, yy);
        if (direct) {
          drow[xx] = 0xFF000000u | (Rop3(op, Pxy, S, drow[xx] & 0xFFFFFF) & 0xFFFFFF);
        } else {
          uint32_t D = target->pixel(xx, yy) & 0xFFFFFF;
          target->setPixel(xx, yy, 0xFF000000u | (Rop3(op, Pxy, S, D) & 0xFFFFFF));
        }
      }
    }
  }
}

void TPainterBackend::SetPixel(TCanvas& c, int x, int y, TColor col) {
  drawn({x, y, x + 1, y + 1});
  QPainter* p = begin(c, false);
  if (!p) return;
  p->fillRect(QRect(x, y, 1, 1), ToQColor(col));
}

TColor TPainterBackend::GetPixel(int x, int y) {
  QImage* img = Image();
  if (!img || !img->valid(x, y)) return clNone;
  return FromQRgb(img->pixel(x, y));
}

bool TPainterBackend::Grab(const TRect& r, TBitmap* into) {
  QImage* img = Image();
  if (!img) return false;
  QImage part = img->copy(QRect(r.Left, r.Top, r.Width(), r.Height())).convertToFormat(QImage::Format_RGB32);
  into->SetPixelFormat(pf32bit);
  into->SetSize(part.width(), part.height());
  TBitmap::Impl* d = into->Internal();
  d->Settle();
  d->img = part;
  d->Changed();
  return true;
}

void TPainterBackend::FocusRect(TCanvas& c, const TRect& r) {
  QImage* img = Image();
  if (!img) return;
  QPainter* p = ActivePainter();
  (void)p;
  auto invert = [&](int x, int y) {
    if (!img->valid(x, y)) return;
    if (clip_ && !clip_->contains(QPoint(x, y))) return;
    img->setPixel(x, y, img->pixel(x, y) ^ 0xFFFFFF);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    if ((x + r.Top) % 2 == 0) invert(x, r.Top);
    if (r.Bottom - 1 > r.Top && (x + r.Bottom - 1) % 2 == 0) invert(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    if ((r.Left + y) % 2 == 0) invert(r.Left, y);
    if (r.Right - 1 > r.Left && (r.Right - 1 + y) % 2 == 0) invert(r.Right - 1, y);
  }
}

// ---------------------------------------------------------------- painters from the forms layer

void AttachPainter(TCanvas& canvas, QPainter* painter, bool raster) {
  canvas.SetBackend(std::make_unique<TPainterBackend>(painter, raster));
}

void DetachPainter(TCanvas& canvas) { canvas.SetBackend(nullptr); }
