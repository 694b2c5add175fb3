#pragma once
// The speed button's glyph: a strip of one to five state pictures (up, disabled, down,
// exclusive, inactive), each rendered once into an image list shared by every glyph of the same
// picture size, and the layout and drawing of glyph, caption and drop-down mark.

#include <functional>

#include "controls/drawutils.h"
#include "platform/data/dataset.h"  // TAlignment
#include "platform/forms/extctrls.h"  // TButtonLayout

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive, bsInactive };

// Pictures of one size; a freed index is handed out again before the list grows.
class TGlyphList : public TQxImageList {
public:
  TGlyphList(int width, int height) : TQxImageList(width, height) {}
  int AddMasked(TBitmap* image, TColor maskColor);
  void Delete(int index);
  int UsedCount() const { return used_; }

private:
  std::vector<bool> inUse_;
  int used_ = 0;
};

// The program's glyph lists by size.
class TGlyphCache {
public:
  ~TGlyphCache();
  // The most recently added list of that size, or a new one.
  TGlyphList* GetList(int width, int height);
  // A list with no pictures left is freed.
  void ReturnList(TGlyphList* list);
  bool Empty() const { return lists_.empty(); }
  int ListCount() const { return int(lists_.size()); }

private:
  std::vector<TGlyphList*> lists_;
};

// What LayoutGlyphAndText works out.
struct TGlyphLayout {
  TPoint GlyphPos;
  TRect TextBounds;
  String Caption;  // the caption as it will be drawn (fitted)
};

class TQxButtonGlyph {
public:
  TQxButtonGlyph();
  ~TQxButtonGlyph();
  TQxButtonGlyph(const TQxButtonGlyph&) = delete;
  TQxButtonGlyph& operator=(const TQxButtonGlyph&) = delete;

  TBitmap* Glyph() const { return original_; }
  void SetGlyph(TBitmap* b);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n);
  TColor TransparentColor() const { return transparentColor_; }
  bool WordWrap = false;
  TAlignment Alignment = taCenter;
  std::function<void()> OnChange;

  // The picture index of a state in the shared list, built on first use; -1 without a glyph.
  int BuildStatePicture(TButtonState state);
  // Drops every built picture (the glyph or the system colours changed).
  void Invalidate();
  TGlyphList* List() const { return list_; }

  TGlyphLayout LayoutGlyphAndText(TCanvas* canvas, const TRect& client, const String& caption,
                                  TButtonLayout layout, int margin, int spacing, bool drawMark, unsigned textFlags,
                                  const TQxImageList* images = nullptr, int imageIndex = -1) const;
  // Draws glyph, caption and mark; returns the caption's rectangle.
  TRect DrawGlyphAndText(TCanvas* canvas, const TRect& client, const String& caption, TButtonLayout layout,
                         int margin, int spacing, bool drawMark, TButtonState state, unsigned textFlags,
                         const TQxImageList* images = nullptr, int imageIndex = -1);

  static TGlyphCache* Cache();

private:
  void glyphChanged();
  void drawCaption(TCanvas* canvas, const String& caption, TRect r, TButtonState state, unsigned flags) const;
  TBitmap* original_;
  TGlyphList* list_ = nullptr;
  int indexes_[5] = {-1, -1, -1, -1, -1};
  TColor transparentColor_ = clFuchsia;
  int numGlyphs_ = 1;
  int changes_ = 0;
  std::unique_ptr<TQxImageList> inactiveImages_;  // inactive pictures of a given image list
};

// Inactive (flat, not hovered) look of a pixel: the transparent colour and the button face stay,
// any other colour becomes its grey.
TColor GreyColor(TColor c, TColor transparent);
// The drop-down mark: a small downward triangle whose top row starts at (x, y - 1).
void DrawPopupMarker(TCanvas* canvas, int x, int y, TButtonState state);
