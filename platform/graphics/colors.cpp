// Colours and their names, geometry helpers, the screen's resolution, clipboard format names.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QDir>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/graphics/canvas_p.h"

// ---------------------------------------------------------------- geometry

TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

TRect OffsetRect(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }
TRect InflateRect(const TRect& r, int dx, int dy) { return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy}; }
bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  double q = std::round(double(int64_t(a) * b) / c);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}

// ---------------------------------------------------------------- colours

namespace {

// The classic system colour scheme, as RGB values ($00BBGGRR), by index.
const TColor kSystemColors[] = {
    0xC0C0C0,  // 0 scroll bar
    0x808000,  // 1 desktop
    0x800000,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC0C0C0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x800000,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3D dark shadow
    0xDFDFDF,  // 22 3D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background
};

struct ColorName {
  TColor value;
  const char* name;
};

const ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

// Names only read (aliases of the colours above).
const ColorName kColorAliases[] = {{clLtGray, "clLtGray"}, {clDkGray, "clDkGray"}};

std::atomic<int> gScreenPpi{96};

}  // namespace

TColor ColorToRGB(TColor c) {
  if ((uint32_t(c) & 0xFF000000u) != 0x80000000u) return c;
  unsigned idx = uint32_t(c) & 0xFF;
  if (idx < std::size(kSystemColors)) return kSystemColors[idx];
  return clBlack;
}

bool IdentToColor(std::string_view ident, int64_t& color) {
  for (const ColorName& n : kColorNames)
    if (SameText(ident, n.name)) { color = n.value; return true; }
  for (const ColorName& n : kColorAliases)
    if (SameText(ident, n.name)) { color = n.value; return true; }
  return false;
}

bool ColorToIdent(int64_t color, String& ident) {
  for (const ColorName& n : kColorNames)
    if (n.value == TColor(color)) { ident = n.name; return true; }
  return false;
}

String ColorToString(TColor c) {
  String s;
  if (ColorToIdent(c, s)) return s;
  return "$" + IntToHex(int64_t(uint32_t(c)), 8);
}

TColor StringToColor(std::string_view s) {
  int64_t v;
  if (IdentToColor(s, v)) return TColor(v);
  int64_t n;
  if (!TryStrToInt64(s, n)) throw EConvertError(Format("'%s' is not a valid integer value", {String(s)}));
  return TColor(uint32_t(n));
}

void MakeColorProp(TPropInfo& p) {
  p.IdentToInt = [](std::string_view s, int64_t& v) { return IdentToColor(s, v); };
  p.IntToIdent = [](int64_t v, String& s) { return ColorToIdent(v, s); };
}

int ScreenPixelsPerInch() { return gScreenPpi.load(); }
void SetScreenPixelsPerInch(int ppi) { gScreenPpi = ppi > 0 ? ppi : 96; }

// ---------------------------------------------------------------- clipboard formats

namespace {
std::mutex gFormatsMutex;
std::vector<String>& FormatNames() {
  static std::vector<String> names;
  return names;
}
}  // namespace

uint16_t RegisterClipboardFormat(std::string_view name) {
  std::lock_guard<std::mutex> lock(gFormatsMutex);
  auto& names = FormatNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return uint16_t(0xC000 + i);
  if (names.size() >= 0x3FFF) return 0;
  names.emplace_back(name);
  return uint16_t(0xC000 + names.size() - 1);
}

String GetClipboardFormatName(uint16_t fmt) {
  std::lock_guard<std::mutex> lock(gFormatsMutex);
  auto& names = FormatNames();
  if (fmt < 0xC000 || size_t(fmt - 0xC000) >= names.size()) return "";
  return names[fmt - 0xC000];
}

// ---------------------------------------------------------------- Qt bridges

namespace {
std::atomic<void (*)()> gAppFactory{nullptr};
}

void SetGuiApplicationFactory(void (*create)()) { gAppFactory = create; }

void EnsureGuiApplication() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QCoreApplication::instance() && gAppFactory.load()) gAppFactory.load()();
    if (!QCoreApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
          qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "quillmere";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
    // The substitute families must exist whatever fontconfig offers.
    if (!QFontDatabase::families().contains("Liberation Sans")) {
      QDir dir("/usr/share/fonts/truetype/liberation");
      for (const QString& f : dir.entryList({"*.ttf"}, QDir::Files)) QFontDatabase::addApplicationFont(dir.filePath(f));
    }
  });
}

QColor ToQColor(TColor c) {
  TColor v = ColorToRGB(c);
  return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

TColor FromQRgb(QRgb rgb) { return RGB(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))); }
