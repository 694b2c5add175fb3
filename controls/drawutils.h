// Small drawing, text, memory and string helpers shared by the speed button, the date and spin
// controls, the GIF code and the animator.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"

class TControl;
class TComponent;
struct TMessage;

// ---------------------------------------------------------------- integers

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int RectWidth(const TRect& r) { return r.Right - r.Left; }
inline int RectHeight(const TRect& r) { return r.Bottom - r.Top; }

// ---------------------------------------------------------------- locks

// Holds the lock of anything with Lock and Unlock (a canvas, an image control) for a scope.
template <class T>
class TScopedLock {
public:
  explicit TScopedLock(T* t) : t_(t) { t_->Lock(); }
  ~TScopedLock() { t_->Unlock(); }
  TScopedLock(const TScopedLock&) = delete;
  TScopedLock& operator=(const TScopedLock&) = delete;

private:
  T* t_;
};

// ---------------------------------------------------------------- 24-bit pixels

// A pixel of a 24-bit bitmap as RGB, and setting one.
TColor Pixel24(TBitmap* b, int x, int y);
void SetPixel24(TBitmap* b, int x, int y, TColor c);
// A 24-bit copy of any bitmap.
std::unique_ptr<TBitmap> Copy24(TBitmap* src);

// ---------------------------------------------------------------- image lists

// Pictures of one size, each with a mask (a pixel is drawn where the mask is set).
class TQxImageList {
public:
  TQxImageList(int width, int height);
  virtual ~TQxImageList();
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return int(items_.size()); }
  // Adds image (cut or padded to the list's size); pixels of maskColor stay transparent.
  // Returns the index.
  int AddMasked(TBitmap* image, TColor maskColor);
  // Replaces picture index (which must exist).
  void ReplaceMasked(int index, TBitmap* image, TColor maskColor);
  bool ValidIndex(int index) const { return index >= 0 && index < Count() && items_[index].Image; }
  // Draws picture index at (x, y) through its mask.
  void Draw(TCanvas* canvas, int x, int y, int index) const;
  // Whether pixel (x, y) of picture index is drawn.
  bool MaskAt(int index, int x, int y) const;
  // The picture's own pixels (masked pixels hold their key colour).
  TBitmap* Image(int index) const { return ValidIndex(index) ? items_[index].Image.get() : nullptr; }

protected:
  struct Item {
    std::unique_ptr<TBitmap> Image;  // 24 bits, transparent through its key colour
    std::vector<bool> Mask;
  };
  Item make(TBitmap* image, TColor maskColor) const;
  std::vector<Item> items_;

private:
  int width_, height_;
};

// ---------------------------------------------------------------- painting

// Paints into canvas, in c's own coordinates, what lies behind c: its parent and the windowless
// siblings before it. Nothing without a control or parent.
void PaintParentBackground(TControl* c, TCanvas* canvas);
// Stretches a part of src onto dst, leaving dst as it is where src holds the transparent colour.
void MaskedStretchBlt(TCanvas* dst, int dstX, int dstY, int dstW, int dstH, TCanvas* src, int srcX, int srcY,
                      int srcW, int srcH, TColor transparent);
// Draws part of a bitmap stretched, leaving out one colour: clNone copies every pixel,
// clDefault leaves out the colour of the bitmap's bottom-left pixel. A destination size of 0
// or less takes the bitmap's size; a source size of 0 or less takes the whole bitmap.
void StretchDrawTransparent(TCanvas* canvas, TBitmap* bitmap, TColor transparent, int dstX, int dstY, int dstW,
                            int dstH, int srcX, int srcY, int srcW, int srcH);
void StretchDrawRectTransparent(TCanvas* canvas, int dstX, int dstY, int dstW, int dstH, const TRect& source,
                                TBitmap* bitmap, TColor transparent);
// A new bitmap of source's size: back colour, and where source holds the outline colour an
// embossed picture (highlight one pixel right and down, shadow in place). The caller owns it.
TBitmap* MakeDisabledBitmapEx(TBitmap* source, TColor outline, TColor back, TColor highlight, TColor shadow,
                              bool drawHighlight);
TBitmap* MakeDisabledBitmap(TBitmap* source, TColor outline);
// Draws picture index of images greyed and embossed at (x, y).
void DrawImageDisabled(const TQxImageList* images, TCanvas* canvas, int x, int y, int index, TColor highlight,
                       TColor shadow, bool drawHighlight);
// The colour as RGB, marked palette-relative ($02000000).
inline TColor PaletteRGB(TColor c) { return ColorToRGB(c) | 0x02000000; }
// The text, shortened with "..." until its width on canvas is at most maxWidth.
String FitTextWithEllipsis(const String& text, const TCanvas* canvas, int maxWidth);
// The least height of a one-line edit showing text in font: the text and its frame.
int EditMinHeight(TFont* font);
// The height a one-line edit sizes itself to for font: the text with room above and below and a
// sunken frame (ctl3D) or a flat one, so a 13-pixel font gives 21 or 19.
int EditAutoHeight(TFont* font, bool ctl3D);

// ---------------------------------------------------------------- messages

// Removes one queued message of exactly that number for target; the quit message (18) is
// never taken away. True when one was removed.
bool DiscardMessage(TComponent* target, uint32_t msg);
// Shows the notice "Function not yet implemented" and ends the operation with a silent abort.
[[noreturn]] void ShowNotImplemented();
// Whether the active window belongs to this program's UI thread (false on any other thread).
bool ActiveWindowIsOwn();

// ---------------------------------------------------------------- memory and strings

// A zero-filled block (nullptr for a size below 1); freed with FreeBlock, which clears the pointer.
void* AllocZeroedBlock(long size);
void FreeBlock(void*& block);
bool SameBytes(const void* a, const void* b, size_t count);
inline void* OffsetPointer(void* p, std::ptrdiff_t offset) { return static_cast<char*>(p) + offset; }
void CopyBytes(void* dst, const void* src, size_t count);  // overlap allowed
inline String ResourceText(const String& text) { return text; }
// Every character of text (code points) is one of chars; true for an empty text.
bool AllCharsIn(const String& text, const String& chars);
// Every occurrence replaced left to right, replaced text not scanned again; case-sensitive.
String ReplaceAllText(const String& text, const String& search, const String& replacement);
String RepeatChar(char32_t ch, int count);

// Every bitmap's drawing can be replaced through ReplaceBitmapDraw (platform/graphics/graphics.h):
// the way a control makes all bitmaps lock their canvas while they are drawn.

// Screen cursors of the module: a pointing hand and a grabbing hand.
constexpr int crQxHand = 14000;
constexpr int crQxDrag = 14001;
