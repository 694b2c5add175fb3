#include "controls/buttonglyph.h"

#include <algorithm>

namespace {
TGlyphCache* glyphCache = nullptr;
int glyphObjects = 0;

// Every pixel of a 24-bit bitmap through GreyColor.
void greyPixels(TBitmap* b, TColor transparent) {
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) SetPixel24(b, x, y, GreyColor(Pixel24(b, x, y), transparent));
}

// The pixels of rectangle r of src as a 24-bit bitmap.
std::unique_ptr<TBitmap> cut(TBitmap* src, const TRect& r) {
  auto full = Copy24(src);
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      int sx = r.Left + x, sy = r.Top + y;
      if (sx < full->Width() && sy < full->Height()) SetPixel24(b.get(), x, y, Pixel24(full.get(), sx, sy));
    }
  return b;
}

// Lines of s, split at CR LF, CR or LF.
std::vector<String> lines(const String& s) {
  std::vector<String> out(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += s[i];
    }
  }
  return out;
}
}  // namespace

// ---------------------------------------------------------------- glyph lists

int TGlyphList::AddMasked(TBitmap* image, TColor maskColor) {
  auto free = std::find(inUse_.begin(), inUse_.end(), false);
  int index;
  if (free == inUse_.end()) {
    index = TQxImageList::AddMasked(image, maskColor);
    inUse_.push_back(true);
  } else {
    index = int(free - inUse_.begin());
    ReplaceMasked(index, image, maskColor);
    *free = true;
  }
  ++used_;
  return index;
}

void TGlyphList::Delete(int index) {
  if (index < 0 || index >= int(inUse_.size()) || !inUse_[index]) return;
  inUse_[index] = false;
  --used_;
}

TGlyphCache::~TGlyphCache() {
  for (TGlyphList* l : lists_) delete l;
}

TGlyphList* TGlyphCache::GetList(int width, int height) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == width && (*it)->Height() == height) return *it;
  lists_.push_back(new TGlyphList(width, height));
  return lists_.back();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
  if (!list || list->UsedCount() != 0) return;
  auto it = std::find(lists_.begin(), lists_.end(), list);
  if (it == lists_.end()) return;
  lists_.erase(it);
  delete list;
}

// ---------------------------------------------------------------- glyph

TColor GreyColor(TColor c, TColor transparent) {
  TColor rgb = ColorToRGB(c) & 0xFFFFFF;
  if (rgb == (ColorToRGB(transparent) & 0xFFFFFF) || rgb == (ColorToRGB(clBtnFace) & 0xFFFFFF)) return c;
  int g = (77 * GetRValue(rgb) + 150 * GetGValue(rgb) + 29 * GetBValue(rgb)) >> 8;
  return RGB(uint8_t(g), uint8_t(g), uint8_t(g));
}

TGlyphCache* TQxButtonGlyph::Cache() { return glyphCache; }

TQxButtonGlyph::TQxButtonGlyph() : original_(new TBitmap()) {
  original_->OnChange = [this](TObject*) {
    ++changes_;
    glyphChanged();
  };
  if (!glyphCache) glyphCache = new TGlyphCache();
  ++glyphObjects;
}

TQxButtonGlyph::~TQxButtonGlyph() {
  original_->OnChange = {};
  delete original_;
  Invalidate();
  if (--glyphObjects == 0 && glyphCache && glyphCache->Empty()) {
    delete glyphCache;
    glyphCache = nullptr;
  }
}

void TQxButtonGlyph::Invalidate() {
  if (list_) {
    for (int& i : indexes_) {
      if (i >= 0) list_->Delete(i);
      i = -1;
    }
    if (glyphCache) glyphCache->ReturnList(list_);
    list_ = nullptr;
  }
  for (int& i : indexes_) i = -1;
  inactiveImages_.reset();
}

void TQxButtonGlyph::SetGlyph(TBitmap* b) {
  Invalidate();
  int before = changes_;
  if (b) original_->Assign(b);
  else original_->SetSize(0, 0);
  if (changes_ == before) glyphChanged();
}

void TQxButtonGlyph::glyphChanged() {
  Invalidate();
  if (original_->Height() > 0) {
    transparentColor_ = original_->TransparentColor() & ~0x02000000;
    if (original_->Width() % original_->Height() == 0) {
      int n = original_->Width() / original_->Height();
      numGlyphs_ = n > 5 ? 1 : n;
    }
  }
  if (OnChange) OnChange();
}

void TQxButtonGlyph::SetNumGlyphs(int n) {
  if (n != numGlyphs_ && n > 0) {
    Invalidate();
    numGlyphs_ = n;
  }
}

int TQxButtonGlyph::BuildStatePicture(TButtonState state) {
  if (state == bsDown && numGlyphs_ < 3) state = bsUp;
  if (indexes_[state] >= 0) return indexes_[state];
  if (original_->Empty() || original_->Width() == 0 || original_->Height() == 0) return -1;
  int w = original_->Width() / numGlyphs_, h = original_->Height();
  if (w <= 0) return -1;
  if (!list_) list_ = glyphCache->GetList(w, h);
  int i = int(state) < numGlyphs_ ? int(state) : 0;
  TRect src = Rect(i * w, 0, (i + 1) * w, h);
  int index = -1;
  switch (state) {
    case bsUp:
    case bsDown:
    case bsExclusive:
      index = list_->AddMasked(cut(original_, src).get(), transparentColor_);
      break;
    case bsDisabled:
      if (numGlyphs_ < 2) {
        std::unique_ptr<TBitmap> d(MakeDisabledBitmap(original_, clBlack));
        index = list_->AddMasked(cut(d.get(), Rect(0, 0, w, h)).get(), ColorToRGB(clBtnFace));
      } else {
        index = list_->AddMasked(cut(original_, src).get(), transparentColor_);
      }
      break;
    case bsInactive:
      if (numGlyphs_ < 5) {
        auto work = cut(original_, Rect(0, 0, w, h));
        greyPixels(work.get(), transparentColor_);
        index = list_->AddMasked(work.get(), transparentColor_);
      } else {
        index = list_->AddMasked(cut(original_, Rect(4 * w, 0, 5 * w, h)).get(), transparentColor_);
      }
      break;
  }
  indexes_[state] = index;
  return index;
}

TGlyphLayout TQxButtonGlyph::LayoutGlyphAndText(TCanvas* canvas, const TRect& client, const String& caption,
                                                TButtonLayout layout, int margin, int spacing, bool drawMark,
                                                unsigned textFlags, const TQxImageList* images, int imageIndex) const {
  TGlyphLayout out;
  int W = client.Width(), H = client.Height();
  int gw = 0, gh = 0;
  if (images && images->ValidIndex(imageIndex) && images->Width() > 0) {
    gw = images->Width(), gh = images->Height();
  } else if (!original_->Empty()) {
    gw = original_->Width() / numGlyphs_, gh = original_->Height();
  }
  bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  int maxW, maxH;
  if (horizontal) {
    maxW = W - gw;
    if (margin != -1) maxW -= margin;
    if (spacing != -1) maxW -= spacing;
    if (drawMark) maxW -= 9;
    maxH = H;
  } else {
    maxW = W;
    maxH = H - gh;
    if (margin != -1) maxH -= margin;
    if (spacing != -1) maxH -= spacing;
  }
  maxW = std::max(0, maxW), maxH = std::max(0, maxH);
  String text = caption;
  if (!WordWrap) {
    String fitted;
    std::vector<String> ls = lines(caption);
    for (size_t i = 0; i < ls.size(); ++i) {
      if (i) fitted += "\r\n";
      fitted += FitTextWithEllipsis(ls[i], canvas, maxW);
    }
    while (!fitted.empty() && (fitted.back() == ' ' || fitted.back() == '\r' || fitted.back() == '\n')) fitted.pop_back();
    text = fitted;
  }
  text = Utf8Truncate(text, 255);
  out.Caption = text;
  TRect tr{};
  if (!text.empty() && canvas) {
    tr = Rect(0, 0, maxW, 0);
    canvas->DrawText(text, tr, DT_CALCRECT | DT_CENTER | DT_VCENTER | (WordWrap ? DT_WORDBREAK : 0) | textFlags);
    tr.Right = std::min(tr.Right, tr.Left + maxW);
    tr.Bottom = std::min(tr.Bottom, tr.Top + maxH);
  }
  int tw = tr.Width(), th = tr.Height();
  if (drawMark) {
    if (gw == 0 || gh == 0 || layout == blGlyphLeft) tw += 9;
    else if (gw > 0) gw += 6;
  }
  int gx = 0, gy = 0, tx = 0, ty = 0;
  if (horizontal) {
    gy = H / 2 - gh / 2;
    ty = H / 2 - th / 2;
  } else {
    gx = W / 2 - gw / 2;
    tx = W / 2 - tw / 2;
  }
  if (tw == 0 || gw == 0) spacing = 0;
  int D = horizontal ? W : H, g = horizontal ? gw : gh, t = horizontal ? tw : th;
  if (margin == -1 && spacing != -1) {
    margin = D / 2 - (g + spacing + t) / 2;
  } else if (margin == -1) {
    margin = (D - g - t) / 3;
    spacing = margin;
  } else if (spacing == -1) {
    spacing = (D - margin - g) / 2 - t / 2;
  }
  switch (layout) {
    case blGlyphLeft: gx = margin, tx = margin + g + spacing; break;
    case blGlyphRight: gx = W - margin - g, tx = gx - spacing - t; break;
    case blGlyphTop: gy = margin, ty = margin + g + spacing; break;
    case blGlyphBottom: gy = H - margin - g, ty = gy - spacing - t; break;
  }
  out.GlyphPos = Point(gx + client.Left, gy + client.Top);
  out.TextBounds = OffsetRect(Rect(0, 0, tw, th), tx + client.Left, ty + client.Top);
  // The mark's room is not part of the text itself.
  if (drawMark && (gw == 0 || gh == 0 || layout == blGlyphLeft)) out.TextBounds.Right -= 9;
  return out;
}

void TQxButtonGlyph::drawCaption(TCanvas* canvas, const String& caption, TRect r, TButtonState state,
                                 unsigned flags) const {
  canvas->Brush()->SetStyle(bsClear);
  unsigned f = DT_VCENTER | (WordWrap ? DT_WORDBREAK : 0) | flags;
  String text = Utf8Truncate(caption, 255);
  if (state == bsDisabled) {
    TColor saved = canvas->Font()->Color();
    TRect moved = OffsetRect(r, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(text, moved, f);
    canvas->Font()->SetColor(clBtnShadow);
    canvas->DrawText(text, r, f);
    canvas->Font()->SetColor(saved);
  } else {
    canvas->DrawText(text, r, f);
  }
}

TRect TQxButtonGlyph::DrawGlyphAndText(TCanvas* canvas, const TRect& client, const String& caption,
                                       TButtonLayout layout, int margin, int spacing, bool drawMark,
                                       TButtonState state, unsigned textFlags, const TQxImageList* images,
                                       int imageIndex) {
  TGlyphLayout lay =
      LayoutGlyphAndText(canvas, client, caption, layout, margin, spacing, drawMark, textFlags, images, imageIndex);
  int picW = 0, picH = 0;
  if (images && images->ValidIndex(imageIndex) && images->Width() > 0) {
    picW = images->Width(), picH = images->Height();
    if (state == bsDisabled) {
      DrawImageDisabled(images, canvas, lay.GlyphPos.X, lay.GlyphPos.Y, imageIndex, clBtnHighlight, clBtnShadow, true);
    } else if (state == bsInactive) {
      if (!inactiveImages_) {
        TBitmap work;
        work.SetPixelFormat(pf24bit);
        work.SetSize(picW, picH);
        work.Canvas()->Brush()->SetColor(clBtnFace);
        work.Canvas()->FillRect(Rect(0, 0, picW, picH));
        images->Draw(work.Canvas(), 0, 0, imageIndex);
        greyPixels(&work, transparentColor_);
        inactiveImages_ = std::make_unique<TQxImageList>(picW, picH);
        inactiveImages_->AddMasked(&work, ColorToRGB(clBtnFace));
      }
      inactiveImages_->Draw(canvas, lay.GlyphPos.X, lay.GlyphPos.Y, 0);
    } else {
      images->Draw(canvas, lay.GlyphPos.X, lay.GlyphPos.Y, imageIndex);
    }
  } else {
    int index = BuildStatePicture(state);
    if (index >= 0 && list_) {
      list_->Draw(canvas, lay.GlyphPos.X, lay.GlyphPos.Y, index);
      picW = list_->Width(), picH = list_->Height();
    }
  }
  drawCaption(canvas, lay.Caption, lay.TextBounds, state, textFlags);
  if (drawMark) {
    if (layout != blGlyphLeft && picW > 0) {
      DrawPopupMarker(canvas, lay.GlyphPos.X + picW + 1, lay.GlyphPos.Y + picH / 2, state);
    } else {
      TRect tr = lay.TextBounds;
      int x = lay.Caption.empty() ? (client.Left + client.Right - 7) / 2 : tr.Right + 3;
      DrawPopupMarker(canvas, x, tr.Top + tr.Height() / 2, state);
    }
  }
  return lay.TextBounds;
}

void DrawPopupMarker(TCanvas* canvas, int x, int y, TButtonState state) {
  auto draw = [&](int dx, int dy, TColor c) {
    TColor rgb = ColorToRGB(c);
    for (int i = x; i <= x + 6; ++i) canvas->SetPixels(i + dx, y - 1 + dy, rgb);
    for (int i = x + 1; i <= x + 5; ++i) canvas->SetPixels(i + dx, y + dy, rgb);
    for (int i = x + 2; i <= x + 4; ++i) canvas->SetPixels(i + dx, y + 1 + dy, rgb);
    canvas->SetPixels(x + 3 + dx, y + 2 + dy, rgb);
  };
  if (state == bsDisabled) {
    draw(1, 1, clBtnHighlight);
    draw(0, 0, clBtnShadow);
  } else {
    draw(0, 0, clBtnText);
  }
}
