#include "controls/drawutils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/threads.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

// ---------------------------------------------------------------- 24-bit pixels

TColor Pixel24(TBitmap* b, int x, int y) {
  auto* row = static_cast<const uint8_t*>(b->ScanLine(y)) + 3 * x;
  return RGB(row[2], row[1], row[0]);
}

void SetPixel24(TBitmap* b, int x, int y, TColor c) {
  auto* row = static_cast<uint8_t*>(b->ScanLine(y)) + 3 * x;
  row[0] = GetBValue(c);
  row[1] = GetGValue(c);
  row[2] = GetRValue(c);
}

std::unique_ptr<TBitmap> Copy24(TBitmap* src) {
  auto b = std::make_unique<TBitmap>();
  b->Assign(src);
  b->SetPixelFormat(pf24bit);
  return b;
}

// ---------------------------------------------------------------- image lists

namespace {

// A bitmap of w x h drawing only where mask is set, in colour c.
std::unique_ptr<TBitmap> maskedPicture(int w, int h, const std::vector<bool>& mask, int maskW, TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  TColor key = (ColorToRGB(c) ^ 0x000001) & 0xFFFFFF;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel24(b.get(), x, y, mask[size_t(y) * maskW + x] ? ColorToRGB(c) : key);
  b->SetTransparentColor(key);
  b->SetTransparent(true);
  return b;
}

}  // namespace

TQxImageList::TQxImageList(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {}
TQxImageList::~TQxImageList() = default;

TQxImageList::Item TQxImageList::make(TBitmap* image, TColor maskColor) const {
  Item it;
  it.Image = std::make_unique<TBitmap>();
  it.Image->SetPixelFormat(pf24bit);
  it.Image->SetSize(width_, height_);
  it.Mask.assign(size_t(width_) * height_, false);
  std::unique_ptr<TBitmap> src;
  if (image && !image->Empty()) src = Copy24(image);
  TColor mask = ColorToRGB(maskColor) & 0xFFFFFF;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      bool inside = src && x < src->Width() && y < src->Height();
      uint32_t c = inside ? uint32_t(Pixel24(src.get(), x, y)) : uint32_t(mask);
      it.Mask[size_t(y) * width_ + x] = c != uint32_t(mask);
      SetPixel24(it.Image.get(), x, y, TColor(c));
    }
  // Masked pixels take a key colour that no drawn pixel has.
  uint32_t key = uint32_t(mask);
  for (int guard = 0; guard < 1 << 24; ++guard) {
    bool drawnHasIt = false;
    for (size_t i = 0; i < it.Mask.size(); ++i)
      if (it.Mask[i] && uint32_t(Pixel24(it.Image.get(), int(i % width_), int(i / width_))) == key) {
        drawnHasIt = true;
        break;
      }
    if (!drawnHasIt) break;
    key = (key + 0x010203) & 0xFFFFFF;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (!it.Mask[size_t(y) * width_ + x]) SetPixel24(it.Image.get(), x, y, TColor(key));
  it.Image->SetTransparentColor(TColor(key));
  it.Image->SetTransparent(true);
  return it;
}

int TQxImageList::AddMasked(TBitmap* image, TColor maskColor) {
  items_.push_back(make(image, maskColor));
  return Count() - 1;
}

void TQxImageList::ReplaceMasked(int index, TBitmap* image, TColor maskColor) {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid image index");
  items_[index] = make(image, maskColor);
}

void TQxImageList::Draw(TCanvas* canvas, int x, int y, int index) const {
  if (!canvas || !ValidIndex(index) || width_ == 0 || height_ == 0) return;
  canvas->Draw(x, y, items_[index].Image.get());
}

bool TQxImageList::MaskAt(int index, int x, int y) const {
  if (!ValidIndex(index) || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return items_[index].Mask[size_t(y) * width_ + x];
}

// ---------------------------------------------------------------- painting

void PaintParentBackground(TControl* c, TCanvas* canvas) {
  if (!c || !canvas || !c->Parent()) return;
  TWinControl* parent = c->Parent();
  parent->ControlState.Include(csPaintCopy);
  int saved = canvas->SaveDC();
  try {
    TPoint org = canvas->ViewportOrg();
    canvas->SetViewportOrg(org.X - c->Left(), org.Y - c->Top());
    canvas->IntersectClipRect(parent->ClientRect());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(parent->Color());
    canvas->FillRect(parent->ClientRect());
    parent->PaintControl(canvas);
    canvas->RestoreDC(saved);
    for (TControl* sib : parent->ControlList()) {
      if (sib == c) break;
      if (!sib->Is<TGraphicControl>() || !sib->Visible()) continue;
      if (IntersectRect(sib->BoundsRect(), c->BoundsRect()).IsEmpty()) continue;
      sib->ControlState.Include(csPaintCopy);
      int s2 = canvas->SaveDC();
      try {
        canvas->SetViewportOrg(org.X + sib->Left() - c->Left(), org.Y + sib->Top() - c->Top());
        canvas->IntersectClipRect(Rect(0, 0, sib->Width(), sib->Height()));
        sib->PaintControl(canvas);
      } catch (...) {
        canvas->RestoreDC(s2);
        sib->ControlState.Exclude(csPaintCopy);
        throw;
      }
      canvas->RestoreDC(s2);
      sib->ControlState.Exclude(csPaintCopy);
    }
  } catch (...) {
    parent->ControlState.Exclude(csPaintCopy);
    throw;
  }
  parent->ControlState.Exclude(csPaintCopy);
}

void MaskedStretchBlt(TCanvas* dst, int dstX, int dstY, int dstW, int dstH, TCanvas* src, int srcX, int srcY,
                      int srcW, int srcH, TColor transparent) {
  if (!dst || !src || srcW <= 0 || srcH <= 0) return;
  TBitmap copy;
  copy.SetPixelFormat(pf24bit);
  copy.SetSize(srcW, srcH);
  copy.Canvas()->CopyRect(Rect(0, 0, srcW, srcH), src, Bounds(srcX, srcY, srcW, srcH));
  copy.SetTransparentColor(ColorToRGB(transparent) & 0xFFFFFF);
  copy.SetTransparent(true);
  dst->StretchDraw(Bounds(dstX, dstY, dstW, dstH), &copy);
}

void StretchDrawTransparent(TCanvas* canvas, TBitmap* bitmap, TColor transparent, int dstX, int dstY, int dstW,
                            int dstH, int srcX, int srcY, int srcW, int srcH) {
  if (!canvas || !bitmap || bitmap->Empty()) return;
  if (dstW <= 0) dstW = bitmap->Width();
  if (dstH <= 0) dstH = bitmap->Height();
  if (srcW <= 0 || srcH <= 0) srcX = srcY = 0, srcW = bitmap->Width(), srcH = bitmap->Height();
  TScopedLock<TCanvas> locked(bitmap->Canvas());
  // The part drawn, as a 32-bit bitmap that carries the transparency.
  TBitmap full;
  full.Assign(bitmap);
  full.SetPixelFormat(pf32bit);
  TBitmap part;
  part.SetPixelFormat(pf32bit);
  part.SetSize(srcW, srcH);
  for (int y = 0; y < srcH; ++y) {
    auto* dst = static_cast<uint32_t*>(part.ScanLine(y));
    int sy = srcY + y;
    for (int x = 0; x < srcW; ++x) {
      int sx = srcX + x;
      bool inside = sy >= 0 && sy < full.Height() && sx >= 0 && sx < full.Width();
      dst[x] = inside ? static_cast<const uint32_t*>(full.ScanLine(sy))[sx] : 0;
    }
  }
  if (transparent != clNone) {
    TColor colour = transparent == clDefault ? bitmap->Canvas()->Pixels(0, bitmap->Height() - 1) : transparent;
    if (bitmap->Monochrome()) colour = clWhite;
    part.SetTransparentColor(ColorToRGB(colour));
    part.SetTransparent(true);
  }
  canvas->StretchDraw(Bounds(dstX, dstY, dstW, dstH), &part);
}

void StretchDrawRectTransparent(TCanvas* canvas, int dstX, int dstY, int dstW, int dstH, const TRect& source,
                                TBitmap* bitmap, TColor transparent) {
  StretchDrawTransparent(canvas, bitmap, transparent, dstX, dstY, dstW, dstH, source.Left, source.Top,
                         RectWidth(source), RectHeight(source));
}

TBitmap* MakeDisabledBitmapEx(TBitmap* source, TColor outline, TColor back, TColor highlight, TColor shadow,
                              bool drawHighlight) {
  auto result = std::make_unique<TBitmap>();
  result->SetPixelFormat(pf24bit);
  int w = source ? source->Width() : 0, h = source ? source->Height() : 0;
  result->SetSize(w, h);
  if (w <= 0 || h <= 0) return result.release();
  // The picture is made of the pixels in the outline colour (white for a monochrome source).
  TColor key = source->Monochrome() ? clWhite : ColorToRGB(outline) & 0xFFFFFF;
  auto work = Copy24(source);
  std::vector<bool> mask(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[size_t(y) * w + x] = uint32_t(Pixel24(work.get(), x, y)) == uint32_t(key);
  TColor b = ColorToRGB(back), hi = ColorToRGB(highlight), sh = ColorToRGB(shadow);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel24(result.get(), x, y, b);
  if (drawHighlight)
    for (int y = 0; y + 1 < h; ++y)
      for (int x = 0; x + 1 < w; ++x)
        if (mask[size_t(y) * w + x]) SetPixel24(result.get(), x + 1, y + 1, hi);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[size_t(y) * w + x]) SetPixel24(result.get(), x, y, sh);
  return result.release();
}

TBitmap* MakeDisabledBitmap(TBitmap* source, TColor outline) {
  return MakeDisabledBitmapEx(source, outline, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

void DrawImageDisabled(const TQxImageList* images, TCanvas* canvas, int x, int y, int index, TColor highlight,
                       TColor shadow, bool drawHighlight) {
  if (!images || !canvas || !images->ValidIndex(index)) return;
  int w = images->Width(), h = images->Height();
  std::vector<bool> mask(size_t(w) * h);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) mask[size_t(yy) * w + xx] = images->MaskAt(index, xx, yy);
  TColor brush = canvas->Brush()->Color();
  if (drawHighlight) canvas->Draw(x + 1, y + 1, maskedPicture(w, h, mask, w, highlight).get());
  canvas->Draw(x, y, maskedPicture(w, h, mask, w, shadow).get());
  canvas->Brush()->SetColor(brush);
}

namespace {
int fontTextHeight(TFont* font) {
  TBitmap measure;
  measure.Canvas()->SetFont(font);
  return measure.Canvas()->TextMetrics().Height;
}
}  // namespace

int EditMinHeight(TFont* font) { return fontTextHeight(font) + 4 * GetSystemMetrics(SM_CYBORDER) + 1; }

int EditAutoHeight(TFont* font, bool ctl3D) {
  // Two pixels of room each side, inside a frame of two pixels (sunken) or one (flat).
  return fontTextHeight(font) + (ctl3D ? 8 : 6) * GetSystemMetrics(SM_CYBORDER);
}

String FitTextWithEllipsis(const String& text, const TCanvas* canvas, int maxWidth) {
  String result = text;
  if (!canvas) return result;
  int len = Utf8Length(text);
  int i = 1;
  while (i <= len && canvas->TextWidth(result) > maxWidth) {
    ++i;
    result = Utf8Truncate(text, Max(0, len - i)) + "...";
  }
  return result;
}

// ---------------------------------------------------------------- messages

bool DiscardMessage(TComponent* target, uint32_t msg) {
  if (msg == 18) return false;  // a quit request stays queued
  return RemovePostedMessage(target, msg);
}

void ShowNotImplemented() {
  if (Screen) Screen->SetCursor(crDefault);
  MessageDlg("Function not yet implemented", mtInformation, {mbOK});
  Abort();
}

bool ActiveWindowIsOwn() {
  if (!IsMainThread() || !Screen) return false;
  return Screen->ActiveForm() != nullptr;
}

// ---------------------------------------------------------------- memory and strings

void* AllocZeroedBlock(long size) {
  if (size < 1) return nullptr;
  void* p = std::calloc(size_t(size), 1);
  if (!p) throw EOutOfMemory("Out of memory");
  return p;
}

void FreeBlock(void*& block) {
  std::free(block);
  block = nullptr;
}

bool SameBytes(const void* a, const void* b, size_t count) { return count == 0 || std::memcmp(a, b, count) == 0; }

void CopyBytes(void* dst, const void* src, size_t count) {
  if (count) std::memmove(dst, src, count);
}

bool AllCharsIn(const String& text, const String& chars) {
  std::u32string set = Utf8ToU32(chars);
  for (char32_t c : Utf8ToU32(text))
    if (set.find(c) == std::u32string::npos) return false;
  return true;
}

String ReplaceAllText(const String& text, const String& search, const String& replacement) {
  if (search.empty()) return text;
  String out;
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(search, pos);
    if (hit == String::npos) break;
    out.append(text, pos, hit - pos);
    out += replacement;
    pos = hit + search.size();
  }
  out.append(text, pos, String::npos);
  return out;
}

String RepeatChar(char32_t ch, int count) {
  String one = Utf8Encode(ch), out;
  for (int i = 0; i < count; ++i) out += one;
  return out;
}

// ---------------------------------------------------------------- cursors

namespace {

// A pointing hand (hot spot at the finger tip) and a grabbing hand.
const std::vector<std::string> kHandCursor = {
    "................................", "................................", "......##........................",
    ".....#oo#.......................", ".....#oo#.......................", ".....#oo#.......................",
    ".....#oo#.......................", ".....#oo###.....................", ".....#oo#oo###..................",
    ".....#oo#oo#oo##................", ".....#oo#oo#oo#o#...............", "..##.#oo#oo#oo#oo#..............",
    "..#oo#ooooooooo#oo#.............", "..#ooo#oooooooooooo#.............", "...#oo#oooooooooooo#.............",
    "....#ooooooooooooo#.............", "....#ooooooooooooo#.............", ".....#oooooooooooo#.............",
    ".....#ooooooooooo#..............", "......#oooooooooo#..............", "......#oooooooooo#..............",
    ".......#oooooooo#...............", ".......##########...............", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................"};
const std::vector<std::string> kDragCursor = {
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "..........##.##.##..............",
    ".........#oo#oo#oo##............", ".........#oooooooo#o#...........", "........##oooooooooo#...........",
    ".......#o#oooooooooo#...........", ".......#ooooooooooooo#..........", "........#oooooooooooo#..........",
    "........#oooooooooooo#..........", ".........#ooooooooooo#..........", ".........#oooooooooo#...........",
    "..........#ooooooooo#...........", "..........#ooooooooo#...........", "...........#ooooooo#............",
    "...........#########............", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................"};

// The pointing hand is drawn with its finger tip in row 2; the cursor's hot spot is (6, 16).
std::vector<std::string> lowered(const std::vector<std::string>& rows, int by) {
  std::vector<std::string> out(size_t(by), std::string(32, '.'));
  out.insert(out.end(), rows.begin(), rows.end() - by);
  return out;
}

const bool cursorsRegistered = [] {
  RegisterScreenCursor(crQxHand, lowered(kHandCursor, 14), {6, 16});
  RegisterScreenCursor(crQxDrag, kDragCursor, {15, 16});
  return true;
}();

}  // namespace
