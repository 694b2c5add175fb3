#pragma once
// A list of same-sized pictures drawn by index (tool-bar buttons, list entries).

#include <memory>
#include <vector>

#include "platform/core/classes.h"
#include "platform/graphics/graphics.h"

class TImageList : public TComponent {
  QM_CLASS(TImageList, TComponent)
public:
  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  int Width() const { return width_; }
  void SetWidth(int v);
  int Height() const { return height_; }
  void SetHeight(int v);
  int Count() const { return int(images_.size()); }

  // Each returns the new index. Pixels of maskColor (Add: where the mask is white) are left
  // out when drawing. A picture of another size is cut or padded to the list's size.
  int Add(TBitmap* image, TBitmap* mask);
  int AddMasked(TBitmap* image, TColor maskColor);
  void Delete(int index);
  void Clear();
  // Draws picture index with its top-left at (x, y); disabled pictures are drawn greyed.
  // An index outside the list draws nothing.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;
  // Copies picture index into bitmap (false when there is no such picture).
  bool GetBitmap(int index, TBitmap* bitmap) const;
  TNotifyEvent OnChange;

private:
  void changed();
  int width_ = 16, height_ = 16;
  // Each picture with its transparent colour set, and its greyed form made on first use.
  struct Entry {
    std::unique_ptr<TBitmap> Image;
    mutable std::unique_ptr<TBitmap> Disabled;
  };
  std::vector<Entry> images_;
};
