// Fonts, pens and brushes: values with change events, streamed as forms store them.

#include <QFontDatabase>
#include <QFontMetricsF>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/canvas_p.h"

// ---------------------------------------------------------------- enumerations

const TEnumInfo& FontStyleEnum() {
  static const TEnumInfo e{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, 0};
  return e;
}
const TEnumInfo& FontPitchEnum() {
  static const TEnumInfo e{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}, 0};
  return e;
}
const TEnumInfo& PenStyleEnum() {
  static const TEnumInfo e{"TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                         "psInsideFrame"}, 0};
  return e;
}
const TEnumInfo& PenModeEnum() {
  static const TEnumInfo e{"TPenMode", {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                                        "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge",
                                        "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"}, 0};
  return e;
}
const TEnumInfo& BrushStyleEnum() {
  static const TEnumInfo e{"TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                           "bsBDiagonal", "bsCross", "bsDiagCross"}, 0};
  return e;
}

namespace {
struct CharsetName {
  int value;
  const char* name;
};
const CharsetName kCharsets[] = {
    {0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"}, {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};
}  // namespace

bool IdentToCharset(std::string_view ident, int64_t& charset) {
  for (const auto& c : kCharsets)
    if (SameText(ident, c.name)) { charset = c.value; return true; }
  return false;
}

bool CharsetToIdent(int64_t charset, String& ident) {
  for (const auto& c : kCharsets)
    if (c.value == charset) { ident = c.name; return true; }
  return false;
}

namespace {
struct DrawingFamily {
  String family;
  // Ascent plus descent per em, to turn a positive (cell) height into a character height.
  double cellPerEm;
};

// The substitutes' own Windows metrics, fixed so that stored reports measure as they always have.
double substituteCellPerEm(std::string_view family) {
  if (family == "Liberation Serif") return 2268.0 / 2048.0;
  if (family == "Liberation Mono") return 2320.0 / 2048.0;
  return 2288.0 / 2048.0;
}

// An installed family's cell from its Windows metrics (the OS/2 table), as the substitutes' are.
double installedCellPerEm(const QString& family) {
  QFont q(family);
  q.setPixelSize(2048);
  q.setStyleStrategy(QFont::NoFontMerging);
  const QRawFont raw = QRawFont::fromFont(q);
  const QByteArray os2 = raw.fontTable("OS/2");
  auto u16 = [&os2](int at) { return os2.size() >= at + 2 ? (uint8_t(os2[at]) << 8) | uint8_t(os2[at + 1]) : 0; };
  const int cell = u16(74) + u16(76);
  if (cell > 0 && raw.unitsPerEm() > 0) return cell / raw.unitsPerEm();
  if (raw.isValid() && raw.ascent() + raw.descent() > 0) return (raw.ascent() + raw.descent()) / 2048.0;
  return substituteCellPerEm("Liberation Sans");
}

DrawingFamily findDrawingFamily(const String& n) {
  for (const char* sans : {"Arial", "MS Sans Serif", "Small Fonts"})
    if (SameText(n, sans)) return {"Liberation Sans", substituteCellPerEm("Liberation Sans")};
  if (SameText(n, "Times New Roman")) return {"Liberation Serif", substituteCellPerEm("Liberation Serif")};
  if (SameText(n, "Courier New")) return {"Liberation Mono", substituteCellPerEm("Liberation Mono")};
  EnsureGuiApplication();
  const QString wanted = QString::fromStdString(n);
  for (const QString& installed : QFontDatabase::families()) {
    if (installed.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    String family = installed.toStdString();
    if (family == "Liberation Sans" || family == "Liberation Serif" || family == "Liberation Mono")
      return {family, substituteCellPerEm(family)};
    return {family, installedCellPerEm(installed)};
  }
  return {"Liberation Sans", substituteCellPerEm("Liberation Sans")};
}

// Fonts are made on the UI thread and on report threads; a name's family is looked up once.
// The names come from report files, so the table is emptied when it grows past any real use.
DrawingFamily drawingFamily(std::string_view name) {
  static std::mutex mutex;
  static std::unordered_map<String, DrawingFamily> known;
  String n = Trim(name);
  std::lock_guard lock(mutex);
  auto it = known.find(n);
  if (it != known.end()) return it->second;
  if (known.size() >= 1024) known.clear();
  return known.emplace(n, findDrawingFamily(n)).first->second;
}
}  // namespace

String SubstituteFontName(std::string_view name) { return drawingFamily(name).family; }

// ---------------------------------------------------------------- TGraphicsObject

QM_DEFINE_CLASS(TGraphicsObject) {}

void TGraphicsObject::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && pendingChange_) {
    pendingChange_ = false;
    Changed();
  }
}

void TGraphicsObject::Changed() {
  if (updateCount_ > 0) {
    pendingChange_ = true;
    return;
  }
  OnChange(this);
}

// ---------------------------------------------------------------- TFont

QM_DEFINE_CLASS(TFont) {
  TPropInfo& cs = d.Int("Charset", &TFont::Charset, &TFont::SetCharset);
  cs.IdentToInt = [](std::string_view s, int64_t& v) { return IdentToCharset(s, v); };
  cs.IntToIdent = [](int64_t v, String& s) { return CharsetToIdent(v, s); };
  MakeColorProp(d.Int("Color", &TFont::Color, &TFont::SetColor));
  d.Int("Height", &TFont::Height, &TFont::SetHeight);
  d.Str("Name", &TFont::Name, &TFont::SetName);
  d.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, FontPitchEnum(), fpDefault);
  d.Int("Size", &TFont::Size, &TFont::SetSize).Stored = [](const TObject*) { return false; };
  d.Set("Style", &TFont::Style, &TFont::SetStyle, FontStyleEnum());
}

namespace {
uint64_t newFontStamp() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

TFont::TFont() : ppi_(ScreenPixelsPerInch()), stamp_(newFontStamp()) { height_ = -MulDiv(8, ppi_, 72); }

void TFont::Changed() {
  // Before the change is announced, so that handlers see the new stamp.
  stamp_ = newFontStamp();
  TGraphicsObject::Changed();
}

void TFont::Assign(TPersistent* src) {
  if (auto* f = DynamicAs<TFont>(src)) {
    if (f == this) return;
    Changing();
    name_ = f->name_;
    height_ = f->height_;
    if (ppi_ != f->ppi_) height_ = -MulDiv(f->Size(), ppi_, 72);
    style_ = f->style_;
    color_ = f->color_;
    pitch_ = f->pitch_;
    charset_ = f->charset_;
    orientation_ = f->orientation_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(src);
}

bool TFont::SameAs(const TFont& f) const {
  int height = ppi_ != f.ppi_ ? -MulDiv(f.Size(), ppi_, 72) : f.height_;
  return height_ == height && style_ == f.style_ && color_ == f.color_ && pitch_ == f.pitch_ &&
         charset_ == f.charset_ && orientation_ == f.orientation_ && name_ == f.name_;
}

void TFont::SetName(const String& v) {
  if (v.empty() || v == name_) return;
  Changing();
  name_ = v;
  Changed();
}

void TFont::SetHeight(int v) {
  if (v == height_) return;
  Changing();
  height_ = v;
  Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, ppi_); }
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ppi_, 72)); }

void TFont::SetStyle(TFontStyles v) {
  if (v == style_) return;
  Changing();
  style_ = v;
  Changed();
}

void TFont::SetColor(TColor v) {
  if (v == color_) return;
  Changing();
  color_ = v;
  Changed();
}

void TFont::SetPitch(TFontPitch v) {
  if (v == pitch_) return;
  Changing();
  pitch_ = v;
  Changed();
}

void TFont::SetCharset(TFontCharset v) {
  if (v == charset_) return;
  Changing();
  charset_ = v;
  Changed();
}

void TFont::SetOrientation(int tenths) {
  if (tenths == orientation_) return;
  Changing();
  orientation_ = tenths;
  Changed();
}

void TFont::SetPixelsPerInch(int ppi) {
  if (ppi <= 0 || ppi == ppi_) return;
  ppi_ = ppi;
  stamp_ = newFontStamp();
}

QFont ToQFont(const TFont& f, bool raster) {
  const DrawingFamily drawn = drawingFamily(f.Name());
  QFont q(QString::fromStdString(drawn.family));
  int h = f.Height();
  int px;
  if (h < 0) px = -h;
  else if (h == 0) px = MulDiv(8, f.PixelsPerInch(), 72);  // the device's default size
  else px = int(std::lround(h / drawn.cellPerEm));
  q.setPixelSize(std::clamp(px, 1, 2000));
  q.setBold(f.Style().Contains(fsBold));
  q.setItalic(f.Style().Contains(fsItalic));
  q.setUnderline(f.Style().Contains(fsUnderline));
  q.setStrikeOut(f.Style().Contains(fsStrikeOut));
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferNoHinting);
  QFont::StyleStrategy ss = QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline);
  if (raster) ss = QFont::StyleStrategy(ss | QFont::NoAntialias);
  q.setStyleStrategy(ss);
  return q;
}

// ---------------------------------------------------------------- TPen

QM_DEFINE_CLASS(TPen) {
  MakeColorProp(d.Int("Color", &TPen::Color, &TPen::SetColor, clBlack));
  d.Enum("Mode", &TPen::Mode, &TPen::SetMode, PenModeEnum(), pmCopy);
  d.Enum("Style", &TPen::Style, &TPen::SetStyle, PenStyleEnum(), psSolid);
  d.Int("Width", &TPen::Width, &TPen::SetWidth, 1);
}

void TPen::Assign(TPersistent* src) {
  if (auto* p = DynamicAs<TPen>(src)) {
    if (p == this) return;
    Changing();
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(src);
}

void TPen::SetColor(TColor v) {
  if (v == color_) return;
  Changing();
  color_ = v;
  Changed();
}

void TPen::SetWidth(int v) {
  if (v < 0) v = 0;
  if (v == width_) return;
  Changing();
  width_ = v;
  Changed();
}

void TPen::SetStyle(TPenStyle v) {
  if (v == style_) return;
  Changing();
  style_ = v;
  Changed();
}

void TPen::SetMode(TPenMode v) {
  if (v == mode_) return;
  Changing();
  mode_ = v;
  Changed();
}

// ---------------------------------------------------------------- TBrush

QM_DEFINE_CLASS(TBrush) {
  MakeColorProp(d.Int("Color", &TBrush::Color, &TBrush::SetColor, clWhite));
  d.Enum("Style", &TBrush::Style, &TBrush::SetStyle, BrushStyleEnum(), bsSolid);
}

TBrush::TBrush() = default;

TBrush::~TBrush() { delete bitmap_; }

void TBrush::Assign(TPersistent* src) {
  if (auto* b = DynamicAs<TBrush>(src)) {
    if (b == this) return;
    Changing();
    color_ = b->color_;
    style_ = b->style_;
    delete bitmap_;
    bitmap_ = nullptr;
    if (b->bitmap_) {
      bitmap_ = new TBitmap();
      bitmap_->Assign(b->bitmap_);
    }
    Changed();
    return;
  }
  TGraphicsObject::Assign(src);
}

void TBrush::SetColor(TColor v) {
  if (v == color_ && v != clNone) return;
  Changing();
  color_ = v;
  if (v == clNone) style_ = bsClear;
  else if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
  if (v == style_) return;
  Changing();
  style_ = v;
  Changed();
}

void TBrush::SetBitmap(TBitmap* v) {
  Changing();
  delete bitmap_;
  bitmap_ = nullptr;
  if (v) {
    bitmap_ = new TBitmap();
    bitmap_->Assign(v);
  }
  Changed();
}
