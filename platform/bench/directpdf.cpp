#include "platform/bench/directpdf.h"

#include <malloc.h>

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <vector>

namespace {
constexpr int kDpi = 1200;
int dev(double tenthsMm) { return int(std::lround(tenthsMm * kDpi / 254.0)); }
// The PDF engine takes a 10 MB buffer for every page.
void raiseThresholds() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
}  // namespace

struct TDirectPdf::Impl {
  explicit Impl(const std::string& file) : writer((raiseThresholds(), QString::fromStdString(file))) {}
  QPdfWriter writer;
  QPainter painter;
  std::vector<QFont> fonts;
  std::vector<QFontMetrics> metrics;
};

TDirectPdf::TDirectPdf(const std::string& file) : d_(std::make_unique<Impl>(file)) {
  d_->writer.setResolution(kDpi);
  d_->writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  d_->painter.begin(&d_->writer);
  for (int pt : {8, 14}) {
    // The font as the report's pages set it: no kerning, no hinting, no fallback fonts.
    QFont f("Liberation Sans");
    f.setPixelSize(int(std::lround(pt * kDpi / 72.0)));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline | QFont::NoAntialias));
    d_->fonts.push_back(f);
    d_->metrics.emplace_back(f);
  }
}

TDirectPdf::~TDirectPdf() {
  d_.reset();
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
}

void TDirectPdf::Text(double x, double y, int points, bool right, const std::string& s) {
  const int i = points == 8 ? 0 : 1;
  if (d_->painter.font() != d_->fonts[i]) d_->painter.setFont(d_->fonts[i]);
  QString q = QString::fromStdString(s);
  int px = dev(x), py = dev(y) + d_->metrics[i].ascent();
  if (right) px -= d_->metrics[i].horizontalAdvance(q);
  d_->painter.drawText(px, py, q);
}

void TDirectPdf::NewPage() { d_->writer.newPage(); }
void TDirectPdf::End() { d_->painter.end(); }
