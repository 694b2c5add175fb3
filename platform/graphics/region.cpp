// Regions over QRegion (pixel sets made of rectangles).

#include <QPolygon>

#include "platform/graphics/canvas_p.h"

struct TRegion::Impl {
  QRegion r;
};

struct TRegionAccess {
  static QRegion& Q(TRegion& r) { return r.d_->r; }
  static const QRegion& Q(const TRegion& r) { return r.d_->r; }
};

TRegion::TRegion() : d_(std::make_unique<Impl>()) {}
TRegion::TRegion(const TRegion& o) : d_(std::make_unique<Impl>(*o.d_)) {}
TRegion& TRegion::operator=(const TRegion& o) {
  if (this != &o) *d_ = *o.d_;
  return *this;
}
TRegion::~TRegion() = default;

TRegion TRegion::CreateRect(const TRect& r) {
  TRegion g;
  if (!r.IsEmpty()) g.d_->r = QRegion(r.Left, r.Top, r.Width(), r.Height());
  return g;
}

TRegion TRegion::CreateElliptic(const TRect& r) {
  TRegion g;
  if (!r.IsEmpty()) g.d_->r = QRegion(QRect(r.Left, r.Top, r.Width(), r.Height()), QRegion::Ellipse);
  return g;
}

TRegion TRegion::CreateRoundRect(const TRect& r, int w, int h) {
  if (r.IsEmpty()) return {};
  w = std::min(std::abs(w), r.Width());
  h = std::min(std::abs(h), r.Height());
  if (w < 2 || h < 2) return CreateRect(r);
  // Corners as quarter ellipses, the rest as two crossing rectangles.
  QRegion q(r.Left + w / 2, r.Top, r.Width() - w / 2 * 2, r.Height());
  q += QRegion(r.Left, r.Top + h / 2, r.Width(), r.Height() - h / 2 * 2);
  q += QRegion(QRect(r.Left, r.Top, w, h), QRegion::Ellipse);
  q += QRegion(QRect(r.Right - w, r.Top, w, h), QRegion::Ellipse);
  q += QRegion(QRect(r.Left, r.Bottom - h, w, h), QRegion::Ellipse);
  q += QRegion(QRect(r.Right - w, r.Bottom - h, w, h), QRegion::Ellipse);
  TRegion g;
  g.d_->r = q;
  return g;
}

TRegion TRegion::CreatePolygon(const std::vector<TPoint>& pts, bool winding) {
  TRegion g;
  if (pts.size() < 3) return g;
  QPolygon poly;
  for (const TPoint& p : pts) poly << QPoint(p.X, p.Y);
  g.d_->r = QRegion(poly, winding ? Qt::WindingFill : Qt::OddEvenFill);
  return g;
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TRegionCombine mode) {
  TRegion g;
  const QRegion& qa = a.d_->r;
  const QRegion& qb = b.d_->r;
  switch (mode) {
    case RGN_AND: g.d_->r = qa & qb; break;
    case RGN_OR: g.d_->r = qa | qb; break;
    case RGN_XOR: g.d_->r = qa ^ qb; break;
    case RGN_DIFF: g.d_->r = qa - qb; break;
    case RGN_COPY: g.d_->r = qa; break;
  }
  return g;
}

bool TRegion::IsEmpty() const { return d_->r.isEmpty(); }
bool TRegion::Contains(int x, int y) const { return d_->r.contains(QPoint(x, y)); }

TRect TRegion::BoundingRect() const {
  QRect b = d_->r.boundingRect();
  if (b.isEmpty()) return {};
  return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const QRect& q : d_->r) out.push_back({q.left(), q.top(), q.left() + q.width(), q.top() + q.height()});
  return out;
}

void TRegion::Offset(int dx, int dy) { d_->r.translate(dx, dy); }
bool TRegion::operator==(const TRegion& o) const { return d_->r == o.d_->r; }

QRegion ToQRegion(const TRegion& r) { return TRegionAccess::Q(r); }

TRegion FromQRegion(const QRegion& q) {
  TRegion g;
  TRegionAccess::Q(g) = q;
  return g;
}
