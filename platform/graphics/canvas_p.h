#pragma once
// Private to the platform layers: the devices a TCanvas draws on, and the bridges to Qt.
// platform/forms includes this to give a widget's paint event a canvas.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/graphics.h"

// Makes sure a Qt GUI application object exists (fonts need one). Creates an offscreen one
// when the program has not made its own.
void EnsureGuiApplication();
// The forms layer registers how the program's application object is made (a widget
// application), so that whichever layer needs Qt first makes the right one.
void SetGuiApplicationFactory(void (*create)());

QColor ToQColor(TColor c);  // system colours translated
TColor FromQRgb(QRgb rgb);
// The font as drawn at a device resolution (names substituted, height in pixels).
QFont ToQFont(const TFont& f, bool raster);
QRegion ToQRegion(const TRegion& r);
// Fonts and their metrics are made often (every text call); these keep the recent ones.
struct TFontCacheEntry {
  QFont font;
  double ascent = 0, descent = 0;
  int iascent = 0, idescent = 0, height = 0, leading = 0, aveWidth = 0, maxWidth = 0;
  std::unique_ptr<class QFontMetricsF> metrics;
  QRawFont raw;  // per-glyph advances in one call
  // Widths of recent texts: the same text is measured several times per drawing call.
  mutable std::unordered_map<std::string, int> widths;
  // Printable ASCII without shaping (see MeasureText): each character's advance alone in
  // 64ths of a pixel, and the pairs that shape otherwise together (kerning, ligatures).
  struct AsciiWidths {
    enum State : uint8_t { Unknown, Usable, Unusable } state = Unknown;
    int shaped = 0;    // texts shaped before the table is built
    int checks = 0;    // texts the table gave that were shaped as well, to compare
    int32_t advance[95] = {};
    // Whether each pair shapes otherwise, found when first met: two bits a pair, so that the
    // tables of the fonts a page uses stay in the processor's nearest cache beside the text
    // engine's own data.
    enum Pair : uint8_t { PairUnknown, PairSame, PairOther };
    uint8_t pairs[(95 * 95 + 3) / 4] = {};
    // Whether the raw glyph advances of the 95 characters are the table's (see AsciiRawAdvances).
    enum RawState : uint8_t { RawUnknown, RawAgree, RawDiffer } raw = RawUnknown;
  };
  mutable AsciiWidths ascii;
  // How far the ink of printable ASCII reaches past its cell (the advances, the ascent and
  // descent), in whole pixels: what a text of them paints.
  struct InkReach {
    bool known = false;
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  mutable InkReach asciiInk;
};
// Shared, so an entry stays alive while a caller uses it even if the cache moves on.
std::shared_ptr<const TFontCacheEntry> CachedFont(const TFont& f, bool raster);
// The width of text in whole pixels as every canvas measures and draws it.
int MeasureText(const TFontCacheEntry& f, const String& text);
// The raw (unshaped) glyph advances of the printable ASCII characters in 64ths of a pixel, indexed
// by the character less 0x20, once the measuring table is built and agrees with them exactly;
// else nullptr.
const int32_t* AsciiRawAdvances(const TFontCacheEntry& f);
TRegion FromQRegion(const QRegion& r);

// A drawing device. Coordinates are device pixels (the canvas has applied its viewport
// origin); the current pen, brush and font are read from the canvas. Every shape follows the
// platform's rules, whatever the device.
class TCanvasBackend {
public:
  virtual ~TCanvasBackend() = default;
  enum ArcKind { akArc, akPie, akChord };

  virtual bool IsRaster() const { return false; }
  // Size in pixels, {0,0} when unbounded (a metafile).
  virtual TSize DeviceSize() const { return {}; }
  virtual void SetClip(const TRegion* rgn) {}

  virtual void MoveTo(TCanvas& c, TPoint p) {}
  virtual void LineTo(TCanvas& c, TPoint from, TPoint to) = 0;
  virtual void Polyline(TCanvas& c, const std::vector<TPoint>& pts) = 0;
  virtual void Polygon(TCanvas& c, const std::vector<TPoint>& pts) = 0;
  virtual void PolyBezier(TCanvas& c, const std::vector<TPoint>& pts) = 0;
  virtual void Rectangle(TCanvas& c, const TRect& r) = 0;
  virtual void RoundRect(TCanvas& c, const TRect& r, int w, int h) = 0;
  virtual void Ellipse(TCanvas& c, const TRect& r) = 0;
  virtual void Arc(TCanvas& c, ArcKind k, const TRect& r, TPoint start, TPoint end) = 0;
  // The brush fills r; right and bottom edges excluded; the pen mode does not apply.
  virtual void FillRect(TCanvas& c, const TRect& r) = 0;
  virtual void FillRegion(TCanvas& c, const TRegion& rgn) = 0;
  // One run of text at (x, y) per the canvas's text alignment; clip and opaque per options.
  virtual void TextOut(TCanvas& c, int x, int y, unsigned options, const TRect* rect, const String& text) = 0;
  // Draws src of bmp into dest with a raster operation; transparent: pixels of the bitmap's
  // transparent colour are left out.
  virtual void StretchBitmap(TCanvas& c, const TRect& dest, TBitmap* bmp, const TRect& src, TCopyMode rop,
                             bool transparent) = 0;
  virtual void SetPixel(TCanvas& c, int x, int y, TColor col) = 0;
  virtual TColor GetPixel(int x, int y) { return clNone; }
  // Copies r of the device into a 32-bit bitmap (raster devices only).
  virtual bool Grab(const TRect& r, TBitmap* into) { return false; }
  // Inverts a dotted frame (focus rectangles); devices without pixels ignore it.
  virtual void FocusRect(TCanvas& c, const TRect& r) {}
};

// What a page of paper shows so far, as far as a fill needs to know: the bounds of each drawing,
// kept in strips of the page's height so that a question looks at a few neighbours only, and the
// areas last filled in one colour (the blank paper the first). A fill in an area's colour that
// falls inside it changes nothing while nothing drawn since overlaps it.
class TPaperCoverage {
public:
  explicit TPaperCoverage(int pageHeight);
  // A blank page in the paper's colour (an RGB value).
  void Clear(uint32_t paper);
  void Add(const TRect& r);
  // Everything may have been drawn on (a drawing whose bounds are not known).
  void AddAll() { all_ = true; }
  // r was painted in one colour (an RGB value) all over, nothing clipped away; it is recorded
  // as drawn too.
  void Filled(const TRect& r, uint32_t rgb);
  // Whether filling r in rgb would leave the page as it is.
  bool Unchanged(const TRect& r, uint32_t rgb) const;

private:
  static constexpr int kStrip = 256;
  static constexpr size_t kGrounds = 16;  // the newest areas filled; older ones are forgotten
  struct Drawn {
    TRect r;
    uint64_t seq;
  };
  struct Ground {
    TRect r;
    uint32_t rgb;
    uint64_t since;  // drawings numbered from here on came after the fill
  };
  std::pair<size_t, size_t> stripsOf(const TRect& r) const;
  // Whether a drawing numbered since or later overlaps r.
  bool touches(const TRect& r, uint64_t since) const;
  std::vector<std::vector<Drawn>> strips_;
  std::vector<Ground> grounds_;
  uint32_t paper_ = 0xFFFFFF;
  uint64_t seq_ = 0;
  bool all_ = false;
};

// Draws through a QPainter: a widget's paint event, a printer page, or a bitmap.
class TPainterBackend : public TCanvasBackend {
public:
  explicit TPainterBackend(QPainter* p = nullptr, bool raster = true) : painter_(p), raster_(raster) {}
  bool IsRaster() const override { return raster_; }
  TSize DeviceSize() const override;
  void SetClip(const TRegion* rgn) override;

  void LineTo(TCanvas& c, TPoint from, TPoint to) override;
  void Polyline(TCanvas& c, const std::vector<TPoint>& pts) override;
  void Polygon(TCanvas& c, const std::vector<TPoint>& pts) override;
  void PolyBezier(TCanvas& c, const std::vector<TPoint>& pts) override;
  void Rectangle(TCanvas& c, const TRect& r) override;
  void RoundRect(TCanvas& c, const TRect& r, int w, int h) override;
  void Ellipse(TCanvas& c, const TRect& r) override;
  void Arc(TCanvas& c, ArcKind k, const TRect& r, TPoint start, TPoint end) override;
  void FillRect(TCanvas& c, const TRect& r) override;
  void FillRegion(TCanvas& c, const TRegion& rgn) override;
  void TextOut(TCanvas& c, int x, int y, unsigned options, const TRect* rect, const String& text) override;
  void StretchBitmap(TCanvas& c, const TRect& dest, TBitmap* bmp, const TRect& src, TCopyMode rop,
                     bool transparent) override;
  void SetPixel(TCanvas& c, int x, int y, TColor col) override;
  TColor GetPixel(int x, int y) override;
  bool Grab(const TRect& r, TBitmap* into) override;
  void FocusRect(TCanvas& c, const TRect& r) override;

  // The painter to draw with now (nullptr: nothing to draw on).
  virtual QPainter* Painter() { return painter_; }
  // The image under the painter when it paints on one (raster operations work on its pixels).
  virtual QImage* Image() { return nullptr; }
  void SetPainter(QPainter* p) { painter_ = p; }
  // The painter if one is active now, without starting one.
  virtual QPainter* ActivePainter() { return painter_; }
  // A new page of paper in the given colour begins: fills in that colour over what nothing was
  // drawn on yet change nothing the page shows, and are left out (a PDF file writes each fill
  // with its own state save and restore).
  void StartPaper(TColor paper);
  // Something drew on the painter past this backend (a widget rendered onto the page).
  void DrawnPast() {
    if (paper_) paper_->AddAll();
  }

protected:
  void applyClip(QPainter* p);
  std::unique_ptr<QRegion> clip_;

private:
  QPainter* begin(TCanvas& c, bool forPen);
  void penLine(TCanvas& c, QPainter* p, TPoint a, TPoint b, int& phase, bool last);
  void fillSolid(QPainter* p, const QRect& r, const QColor& col);
  void setTextPen(QPainter* p, TCanvas& c);
  // Records what a drawing may cover on paper.
  void drawn(const TRect& r) {
    if (paper_) paper_->Add(r);
  }
  void drawnByPen(TCanvas& c, const TRect& r);
  void drawnByPen(TCanvas& c, const std::vector<TPoint>& pts);
  // A fill of r in brush b that cannot change what the paper shows.
  bool fillShowsNothing(const TBrush& b, const TRect& r) const;
  // Fills r (right and bottom edges left out) in the canvas's brush, unless that changes nothing
  // the paper shows, and records what it painted.
  void fillArea(TCanvas& c, QPainter* p, const TRect& r);
  QPainter* painter_;
  bool raster_;
  std::unique_ptr<TPaperCoverage> paper_;
  TColor textInk_ = 0;     // textPen_'s colour as RGB
  QPen textPen_{QColor(Qt::black)};
};

// Gives a canvas a painter for the duration of a paint event (platform/forms).
void AttachPainter(TCanvas& canvas, QPainter* painter, bool raster = true);
void DetachPainter(TCanvas& canvas);
