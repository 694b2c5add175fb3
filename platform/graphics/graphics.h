#pragma once
// Colours, fonts, pens, brushes, the canvas, bitmaps, icons and pictures.
//
// The canvas follows the platform's drawing rules rather than Qt's: a line leaves out its end
// point, a shape's outline lies inside its bounding rectangle, fills leave out the right and
// bottom edges, and raster targets are drawn without antialiasing. Qt stays behind the
// private headers (canvas_p.h); nothing here needs it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/object.h"

class TCanvas;
class TCanvasBackend;  // canvas_p.h
class TGraphic;
class TBitmap;
class TIcon;
class TMetafile;
class TPicture;

using TNotifyEvent = TEvent<TObject*>;

// ---------------------------------------------------------------- geometry

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// Left/Top inclusive, Right/Bottom exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int l, int t, int r, int b) { return {l, t, r, b}; }
constexpr TRect Bounds(int l, int t, int w, int h) { return {l, t, l + w, t + h}; }
TRect IntersectRect(const TRect& a, const TRect& b);  // empty {0,0,0,0} when they do not meet
TRect UnionRect(const TRect& a, const TRect& b);
TRect OffsetRect(const TRect& r, int dx, int dy);
TRect InflateRect(const TRect& r, int dx, int dy);
bool PtInRect(const TRect& r, TPoint p);
// a * b / c rounded to the nearest, as the platform's MulDiv (-1 when c is 0).
int MulDiv(int a, int b, int c);

// ---------------------------------------------------------------- colours

// $00BBGGRR; a high byte of $80 names a system colour by its index in the low byte.
using TColor = int32_t;

constexpr TColor TColorOf(uint32_t v) { return static_cast<TColor>(v); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = TColorOf(0x80000000u);
constexpr TColor clScrollBar = TColorOf(0x80000000u);
constexpr TColor clBackground = TColorOf(0x80000001u);
constexpr TColor clActiveCaption = TColorOf(0x80000002u);
constexpr TColor clInactiveCaption = TColorOf(0x80000003u);
constexpr TColor clMenu = TColorOf(0x80000004u);
constexpr TColor clWindow = TColorOf(0x80000005u);
constexpr TColor clWindowFrame = TColorOf(0x80000006u);
constexpr TColor clMenuText = TColorOf(0x80000007u);
constexpr TColor clWindowText = TColorOf(0x80000008u);
constexpr TColor clCaptionText = TColorOf(0x80000009u);
constexpr TColor clActiveBorder = TColorOf(0x8000000Au);
constexpr TColor clInactiveBorder = TColorOf(0x8000000Bu);
constexpr TColor clAppWorkSpace = TColorOf(0x8000000Cu);
constexpr TColor clHighlight = TColorOf(0x8000000Du);
constexpr TColor clHighlightText = TColorOf(0x8000000Eu);
constexpr TColor clBtnFace = TColorOf(0x8000000Fu);
constexpr TColor clBtnShadow = TColorOf(0x80000010u);
constexpr TColor clGrayText = TColorOf(0x80000011u);
constexpr TColor clBtnText = TColorOf(0x80000012u);
constexpr TColor clInactiveCaptionText = TColorOf(0x80000013u);
constexpr TColor clBtnHighlight = TColorOf(0x80000014u);
constexpr TColor cl3DDkShadow = TColorOf(0x80000015u);
constexpr TColor cl3DLight = TColorOf(0x80000016u);
constexpr TColor clInfoText = TColorOf(0x80000017u);
constexpr TColor clInfoBk = TColorOf(0x80000018u);

// Translates system colours through one fixed table (unknown indexes give black); other values
// pass unchanged. clNone and clDefault are not system colours and pass unchanged too.
TColor ColorToRGB(TColor c);
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr uint8_t GetRValue(TColor c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return uint8_t((c >> 16) & 0xFF); }
// The palette-relative colour form; this platform is always true colour, so it is plain RGB.
constexpr TColor PaletteRGB(uint8_t r, uint8_t g, uint8_t b) { return RGB(r, g, b); }
inline TColor GetNearestColor(TColor c) { return ColorToRGB(c); }

// Colour names as streams store them ("clBtnFace"); numbers otherwise.
bool IdentToColor(std::string_view ident, int64_t& color);
bool ColorToIdent(int64_t color, String& ident);
String ColorToString(TColor c);    // name or "$00BBGGRR"
TColor StringToColor(std::string_view s);  // name or number; EConvertError otherwise
// Makes a published integer property read and write colour names.
void MakeColorProp(TPropInfo& p);

// ---------------------------------------------------------------- screen

// Logical pixels per inch of the screen (96; tests may inject another value).
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int ppi);

// ---------------------------------------------------------------- fonts, pens, brushes

// Common base: a change event fired after every property change.
class TGraphicsObject : public TPersistent {
  QM_CLASS(TGraphicsObject, TPersistent)
public:
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  // Defers OnChange while an update is open (nestable).
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

protected:
  virtual void Changed();
  void Changing() { OnChanging(this); }

private:
  int updateCount_ = 0;
  bool pendingChange_ = false;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;
bool IdentToCharset(std::string_view ident, int64_t& charset);
bool CharsetToIdent(int64_t charset, String& ident);

const TEnumInfo& FontStyleEnum();
const TEnumInfo& FontPitchEnum();

// The installed family that draws a font name: "Arial", "MS Sans Serif" and "Small Fonts" draw
// with Liberation Sans, "Times New Roman" with Liberation Serif, "Courier New" with Liberation
// Mono (metric-compatible, so stored reports measure the same on every machine); a name of an
// installed family draws with that family; any other name with Liberation Sans.
String SubstituteFontName(std::string_view name);

class TFont : public TGraphicsObject {
  QM_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  void Assign(TPersistent* src) override;
  // Whether Assign(f) would leave this font as it is.
  bool SameAs(const TFont& f) const;
  // Names the font's present values: every change takes a number no font has had, so an equal
  // stamp means the same values (measuring caches compare it instead of the values).
  uint64_t Stamp() const { return stamp_; }

  const String& Name() const { return name_; }
  void SetName(const String& v);
  // Negative: the character height in pixels; positive: the cell height (with internal leading).
  int Height() const { return height_; }
  void SetHeight(int v);
  // Points, through PixelsPerInch: Size = -Height * 72 / PixelsPerInch, rounded.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch v);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset v);
  // Rotation in tenths of a degree, counter-clockwise (the font escapement). Not streamed.
  int Orientation() const { return orientation_; }
  void SetOrientation(int tenths);
  // The device resolution Size converts through; a canvas sets it to its own.
  int PixelsPerInch() const { return ppi_; }
  void SetPixelsPerInch(int ppi);

private:
  String name_ = "MS Sans Serif";
  int height_ = -11;
  TFontStyles style_;
  TColor color_ = clWindowText;
  TFontPitch pitch_ = fpDefault;
  TFontCharset charset_ = DEFAULT_CHARSET;
  int orientation_ = 0;
  int ppi_ = 96;
  uint64_t stamp_;

protected:
  void Changed() override;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
const TEnumInfo& PenStyleEnum();
const TEnumInfo& PenModeEnum();

class TPen : public TGraphicsObject {
  QM_CLASS(TPen, TGraphicsObject)
public:
  TPen() = default;
  void Assign(TPersistent* src) override;

  TColor Color() const { return color_; }
  void SetColor(TColor v);
  // 0 draws as 1 pixel.
  int Width() const { return width_; }
  void SetWidth(int v);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle v);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode v);

private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
const TEnumInfo& BrushStyleEnum();

class TBrush : public TGraphicsObject {
  QM_CLASS(TBrush, TGraphicsObject)
public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* src) override;

  TColor Color() const { return color_; }
  void SetColor(TColor v);  // a colour on a clear brush makes it solid, as the platform does
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle v);
  // A pattern bitmap (8x8 is used); the brush keeps its own copy. nullptr removes it.
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* v);

private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
};

// ---------------------------------------------------------------- regions

enum TRegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// A set of pixels made of rectangles and ellipses; a value type.
class TRegion {
public:
  TRegion();
  TRegion(const TRegion& o);
  TRegion& operator=(const TRegion& o);
  ~TRegion();
  static TRegion CreateRect(const TRect& r);
  static TRegion CreateElliptic(const TRect& r);
  static TRegion CreateRoundRect(const TRect& r, int w, int h);
  static TRegion CreatePolygon(const std::vector<TPoint>& pts, bool winding = false);
  static TRegion Combine(const TRegion& a, const TRegion& b, TRegionCombine mode);
  bool IsEmpty() const;
  bool Contains(int x, int y) const;
  TRect BoundingRect() const;
  std::vector<TRect> Rects() const;
  void Offset(int dx, int dy);
  bool operator==(const TRegion& o) const;

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  friend struct TRegionAccess;
};

// ---------------------------------------------------------------- canvas

// DrawText flags.
constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
                   DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
                   DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000;
// Text alignment (SetTextAlign) and ExtTextOut options.
constexpr unsigned TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
                   TA_RTLREADING = 256, TA_UPDATECP = 1;
constexpr unsigned ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_RTLREADING = 0x80;
enum TBkMode { bkTransparent = 1, bkOpaque = 2 };
// Raster operations for CopyRect, BitBlt and StretchBlt.
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042, cmDstInvert = 0x00550009, cmMergeCopy = 0x00C000CA,
                    cmMergePaint = 0x00BB0226, cmNotSrcCopy = 0x00330008, cmNotSrcErase = 0x001100A6,
                    cmPatCopy = 0x00F00021, cmPatInvert = 0x005A0049, cmPatPaint = 0x00FB0A09,
                    cmSrcAnd = 0x008800C6, cmSrcCopy = 0x00CC0020, cmSrcErase = 0x00440328,
                    cmSrcInvert = 0x00660046, cmSrcPaint = 0x00EE0086, cmWhiteness = 0x00FF0062;
constexpr TCopyMode SRCCOPY = cmSrcCopy, SRCAND = cmSrcAnd, SRCPAINT = cmSrcPaint, SRCINVERT = cmSrcInvert,
                    PATCOPY = cmPatCopy, BLACKNESS = cmBlackness, WHITENESS = cmWhiteness,
                    NOTSRCCOPY = cmNotSrcCopy, DSTINVERT = cmDstInvert;
enum TStretchMode { smBlackOnWhite = 1, smWhiteOnBlack = 2, smColorOnColor = 3, smHalftone = 4 };

enum TCanvasState { csHandleValid, csFontValid, csPenValid, csBrushValid };

class TCanvas : public TPersistent {
  QM_CLASS(TCanvas, TPersistent)
public:
  // A canvas with no device: it measures text like a screen-compatible memory device and
  // ignores drawing.
  TCanvas();
  // A canvas over a backend (see canvas_p.h); ppi is the device's logical resolution.
  explicit TCanvas(std::unique_ptr<TCanvasBackend> backend, int ppi = 96);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont* Font() const { return font_; }
  void SetFont(TFont* f) { font_->Assign(f); }
  TPen* Pen() const { return pen_; }
  void SetPen(TPen* p) { pen_->Assign(p); }
  TBrush* Brush() const { return brush_; }
  void SetBrush(TBrush* b) { brush_->Assign(b); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode m) { copyMode_ = m; }
  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p);
  int PixelsPerInch() const { return ppi_; }
  void SetPixelsPerInch(int ppi);
  // True when the canvas draws somewhere (a bitmap, a painter, a metafile).
  bool HandleAllocated() const;
  // The area drawing can reach: the clip's bounds, or the device's size.
  TRect ClipRect() const;

  // Pixels: reading works on raster targets (clNone elsewhere or outside).
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor c);

  // Lines and shapes.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& pts);
  void Polygon(const std::vector<TPoint>& pts);
  void PolyBezier(const std::vector<TPoint>& pts);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int w, int h);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void DrawFocusRect(const TRect& r);
  void FillRgn(const TRegion& rgn);
  void FrameRgn(const TRegion& rgn, int w, int h);
  // Draws a raised or lowered 3D frame and shrinks r by width.
  void Frame3D(TRect& r, TColor topColor, TColor bottomColor, int width);

  // Text. TextOut has no "&" processing and paints the background with the brush unless the
  // brush is clear or the background mode transparent.
  void TextOut(int x, int y, const String& text);
  void TextRect(const TRect& r, int x, int y, const String& text);
  void ExtTextOut(int x, int y, unsigned options, const TRect* r, const String& text);
  // DT_* flags; returns the height of the text. With DT_CALCRECT r becomes the text's extent
  // and nothing is drawn.
  int DrawText(const String& text, TRect& r, unsigned flags);
  int TextWidth(const String& text) const;
  int TextHeight(const String& text) const;
  TSize TextExtent(const String& text) const;
  // Font metrics in pixels: ascent, descent, internal leading, average char width.
  struct TTextMetric {
    int Height = 0, Ascent = 0, Descent = 0, InternalLeading = 0, ExternalLeading = 0, AveCharWidth = 0,
        MaxCharWidth = 0;
  };
  TTextMetric TextMetrics() const;
  unsigned TextAlign() const { return textAlign_; }
  void SetTextAlign(unsigned flags) { textAlign_ = flags; }
  TBkMode BkMode() const { return bkMode_; }
  void SetBkMode(TBkMode m) { bkMode_ = m; }

  // Pictures and copies.
  void Draw(int x, int y, TGraphic* g);
  void StretchDraw(const TRect& r, TGraphic* g);
  void CopyRect(const TRect& dest, TCanvas* src, const TRect& source);
  void BrushCopy(const TRect& dest, TBitmap* src, const TRect& source, TColor transparent);
  void BitBlt(int x, int y, int w, int h, TCanvas* src, int sx, int sy, TCopyMode rop);
  void StretchBlt(int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh, TCopyMode rop);
  // Device-independent bits of a bitmap stretched into dest (the printing path for pictures).
  void StretchDIBits(const TRect& dest, const TRect& source, TBitmap* bmp, TCopyMode rop = cmSrcCopy);
  TStretchMode StretchBltMode() const { return stretchMode_; }
  void SetStretchBltMode(TStretchMode m) { stretchMode_ = m; }

  // Clipping and device state.
  void SetClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  void ExcludeClipRect(const TRect& r);
  void SetClipRegion(const TRegion* rgn);  // nullptr removes the clip
  void RemoveClip() { SetClipRegion(nullptr); }
  bool HasClip() const { return hasClip_; }
  TRegion ClipRegion() const;
  int SaveDC();
  void RestoreDC(int saved);  // negative: relative (-1 = the last saved)
  TPoint ViewportOrg() const { return viewportOrg_; }
  void SetViewportOrg(int x, int y);
  // Palettes: the screen is true colour, so selecting and realising change nothing.
  void SelectPalette(bool background = false) {}
  int RealizePalette() { return 0; }

  // Lock serialises drawing between threads.
  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const;
  // Forgets cached device objects so the next draw selects pen, brush and font afresh.
  void Refresh();

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // For the platform's own layers.
  TCanvasBackend* Backend() const { return backend_.get(); }
  void SetBackend(std::unique_ptr<TCanvasBackend> backend);

protected:
  void Changing();
  void Changed();

private:
  struct DcState;
  void applyClip();
  void textRun(int x, int y, unsigned options, const TRect* r, const String& text);
  void drawBitmap(const TRect& dest, TBitmap* bmp, const TRect& src, TCopyMode rop, bool transparent);
  TRegion deviceBounds() const;
  TPoint toDevice(int x, int y) const { return {x + viewportOrg_.X, y + viewportOrg_.Y}; }

  std::unique_ptr<TCanvasBackend> backend_;
  TFont* font_;
  TPen* pen_;
  TBrush* brush_;
  TCopyMode copyMode_ = cmSrcCopy;
  TPoint penPos_;
  int ppi_ = 96;
  unsigned textAlign_ = TA_LEFT | TA_TOP;
  TBkMode bkMode_ = bkOpaque;
  TStretchMode stretchMode_ = smBlackOnWhite;
  TPoint viewportOrg_;
  bool hasClip_ = false;
  std::unique_ptr<TRegion> clip_;
  std::vector<DcState> saved_;
  struct LockImpl;
  std::unique_ptr<LockImpl> lock_;
  friend class TCanvasBackend;
  friend class TBitmap;
  friend class TMetafile;
  friend class TMetafileHole;
  friend class TMetafileCanvas;
};

// ---------------------------------------------------------------- graphics

enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = TEvent<TObject*, TProgressStage, uint8_t, bool, const TRect&, const String&>;

// Clipboard formats: the predefined ones and those registered by name.
constexpr uint16_t CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_PALETTE = 9,
                   CF_ENHMETAFILE = 14;
// Registers (or finds) a clipboard format by name, ignoring case; ids start at $C000.
uint16_t RegisterClipboardFormat(std::string_view name);
String GetClipboardFormatName(uint16_t fmt);  // "" for unknown ids

using TColorTable = std::vector<TColor>;  // palette entries as RGB colours

// The base of pictures that can draw themselves, stream, and be loaded by file extension.
class TGraphic : public TPersistent {
  QM_CLASS(TGraphic, TPersistent)
public:
  TGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int w);    // raises EInvalidGraphicOperation unless the class supports it
  virtual void SetHeight(int h);
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool v);
  virtual TColorTable Palette() const { return {}; }
  virtual void SetPalette(const TColorTable&) {}
  bool PaletteModified = false;
  bool Modified() const { return modified_; }
  void SetModified(bool v);

  // Streams hold the file format of the class (BMP, JPEG, EMF...). Bad data raises EInvalidGraphic.
  virtual void LoadFromStream(TStream& s) = 0;
  virtual void SaveToStream(TStream& s) = 0;
  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path);
  virtual void LoadFromClipboardFormat(uint16_t fmt, const String& data);
  virtual void SaveToClipboardFormat(uint16_t& fmt, String& data);
  virtual bool Equals(TGraphic* other);

  // Draws into r on canvas (the canvas calls it from Draw and StretchDraw).
  virtual void Draw(TCanvas* canvas, const TRect& r) = 0;

  // The data of the "Picture.Data" property (without the class name).
  virtual void ReadData(TStream& s);
  virtual void WriteData(TStream& s);
  // A graphic stored directly as a property (a button's Glyph ...) streams as "Data".
  void DefineProperties(TFiler* filer) override;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

  virtual void Changed(TObject* sender);
  void Progress(TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow, const TRect& r,
                const String& msg);

private:
  bool transparent_ = false;
  bool modified_ = false;
};

// ---------------------------------------------------------------- bitmaps

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TBitmapHandleType { bmDIB, bmDDB };

// A bitmap whose rows are kept as the platform's device-independent bitmaps keep them:
// ScanLine(row) is the top-down row, 24-bit pixels as blue, green, red and 32-bit as blue,
// green, red, reserved; 1, 4 and 8 bits index the palette (1-bit: high bit first).
class TBitmap : public TGraphic {
  QM_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* src) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int w) override;
  void SetHeight(int h) override;
  void SetSize(int w, int h);
  TPixelFormat PixelFormat() const;
  void SetPixelFormat(TPixelFormat pf);  // converts the pixels
  bool Monochrome() const;
  void SetMonochrome(bool v);  // true: 1 bit, black and white
  TColorTable Palette() const override;
  void SetPalette(const TColorTable& colors) override;
  TColor TransparentColor() const;  // tmAuto: the bottom-left pixel
  void SetTransparentColor(TColor c);  // switches to tmFixed
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode m) { transparentMode_ = m; }
  TBitmapHandleType HandleType() const { return handleType_; }
  void SetHandleType(TBitmapHandleType t) { handleType_ = t; }
  void Dormant() {}
  void FreeImage() {}

  TCanvas* Canvas();
  // The row's bytes, valid until the bitmap next changes size or format. Raises
  // EInvalidGraphicOperation "Scan line index out of range" for a bad row.
  void* ScanLine(int row);
  int BytesPerScanLine() const;

  // ".bmp" bytes: 1, 4, 8, 16, 24 and 32 bits, compressed or not, bottom-up or top-down.
  void LoadFromStream(TStream& s) override;
  // Writes the pixel format as it stands (pfDevice as 32 bits).
  void SaveToStream(TStream& s) override;
  // A bitmap resource by name (resources/bitmaps/NAME.bmp).
  void LoadFromResourceName(std::string_view name);
  // The packed device-independent bitmap: info header, colour table, bits (bottom-up).
  String GetDIB() const;
  void SetDIB(std::string_view dib);
  void LoadFromClipboardFormat(uint16_t fmt, const String& data) override;
  void SaveToClipboardFormat(uint16_t& fmt, String& data) override;
  // A monochrome mask: white where the pixel equals color, black elsewhere.
  void Mask(TColor color);
  // The pixels as a PNG file written by the toolkit (benchmarks set it beside our own writers).
  void SaveToPngFile(std::string_view path);
  // Reads a PNG file written so (reference pictures in tests) as 32 bits.
  void LoadFromPngFile(std::string_view path);

  void Draw(TCanvas* canvas, const TRect& r) override;
  // Picture data: a 32-bit byte count, then the ".bmp" bytes.
  void ReadData(TStream& s) override;
  void WriteData(TStream& s) override;

  struct Impl;
  Impl* Internal() const { return d_.get(); }

private:
  std::unique_ptr<Impl> d_;
  TCanvas* canvas_ = nullptr;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  TBitmapHandleType handleType_ = bmDIB;
};

// Replaces the drawing of every bitmap (Draw and StretchDraw alike): the replacement gets the
// default drawing to call, for instance inside a lock of the bitmap's canvas. Returns the
// replacement in place before (empty for the default). Set it on the UI thread; any thread may draw.
using TBitmapDrawProc =
    std::function<void(TBitmap* bitmap, TCanvas* canvas, const TRect& r, const std::function<void()>& draw)>;
TBitmapDrawProc ReplaceBitmapDraw(TBitmapDrawProc proc);

// Icons (".ico"): the first (largest) image is drawn; the file bytes are kept as loaded.
class TIcon : public TGraphic {
  QM_CLASS(TIcon, TGraphic)
public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* src) override;
  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void LoadFromStream(TStream& s) override;
  void SaveToStream(TStream& s) override;
  void LoadFromResourceName(std::string_view name);  // resources/icons/NAME.ico
  // The icon file's bytes under the clipboard format registered for icons (none: unsupported).
  void LoadFromClipboardFormat(uint16_t fmt, const String& data) override;
  void SaveToClipboardFormat(uint16_t& fmt, String& data) override;
  void Draw(TCanvas* canvas, const TRect& r) override;
  // The drawn image as a 32-bit bitmap (transparent pixels white).
  void AssignToBitmap(TBitmap* bmp) const;

  struct Impl;
  Impl* Internal() const { return d_.get(); }

private:
  std::unique_ptr<Impl> d_;
};

// ---------------------------------------------------------------- pictures

using TGraphicClass = TClass;

// Holds one graphic of any registered class; loads files by extension ignoring case.
class TPicture : public TPersistent {
  QM_CLASS(TPicture, TPersistent)
public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* src) override;
  void DefineProperties(TFiler* filer) override;

  TGraphic* Graphic() const { return graphic_; }
  void SetGraphic(TGraphic* g);  // takes a copy through Assign
  // The graphic as a bitmap (replacing any other graphic by an empty bitmap).
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* b);
  TIcon* Icon();
  void SetIcon(TIcon* i);
  TMetafile* Metafile();
  void SetMetafile(TMetafile* m);
  int Width() const;
  int Height() const;

  // Unknown extension: EInvalidGraphic "Unknown picture file extension (.xyz)".
  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path);
  // The bytes of a picture file, its format told by its first bytes (a picture kept in a
  // database field); EInvalidGraphic when no registered format matches.
  void LoadFromFileBytes(const String& bytes);
  void LoadFromClipboardFormat(uint16_t fmt, const String& data);
  void SaveToClipboardFormat(uint16_t& fmt, String& data);
  static bool SupportsClipboardFormat(uint16_t fmt);

  static void RegisterFileFormat(std::string_view ext, std::string_view description, TGraphicClass cls);
  static void RegisterClipboardFormat(uint16_t fmt, TGraphicClass cls);
  // The first clipboard format registered for exactly cls, 0 when none.
  static uint16_t ClipboardFormatOf(TGraphicClass cls);
  static void UnregisterGraphicClass(TGraphicClass cls);
  // The class registered for an extension ("bmp" or ".bmp"), nullptr when none.
  static TGraphicClass FileFormatClass(std::string_view ext);
  // "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..." for cls and its descendants (nullptr: all).
  static String GraphicFilter(TGraphicClass cls);
  static String GraphicExtension(TGraphicClass cls);  // "bmp"
  static String GraphicFileMask(TGraphicClass cls);   // "*.bmp;*.dib"

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

  // The streamed "Data": class name as a short string, then the graphic's ReadData bytes.
  void ReadData(TStream& s);
  void WriteData(TStream& s);

protected:
  void Changed(TObject* sender);

private:
  void forceType(TGraphicClass cls);
  // Makes a graphic of cls, lets load fill it (freed again when that raises) and shows it.
  void loadGraphic(TGraphicClass cls, const std::function<void(TGraphic*)>& load);
  TGraphic* graphic_ = nullptr;
};
