#include "platform/forms/imglist.h"

#include <algorithm>

namespace {
// The colour no picture uses, kept for left-out pixels.
constexpr TColor kHole = RGB(255, 0, 255);
}  // namespace

QM_DEFINE_CLASS(TImageList) {
  d.Int("Width", &TImageList::Width, &TImageList::SetWidth, 16);
  d.Int("Height", &TImageList::Height, &TImageList::SetHeight, 16);
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}
TImageList::~TImageList() = default;

void TImageList::SetWidth(int v) {
  if (v == width_ || v <= 0) return;
  width_ = v;
  Clear();
}

void TImageList::SetHeight(int v) {
  if (v == height_ || v <= 0) return;
  height_ = v;
  Clear();
}

void TImageList::changed() { OnChange(this); }

int TImageList::Add(TBitmap* image, TBitmap* mask) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(width_, height_);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(kHole);
  c->FillRect(Rect(0, 0, width_, height_));
  if (image) {
    int w = std::min(width_, image->Width()), h = std::min(height_, image->Height());
    TCanvas* src = image->Canvas();
    TCanvas* m = mask ? mask->Canvas() : nullptr;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (m && x < mask->Width() && y < mask->Height() && (ColorToRGB(m->Pixels(x, y)) & 0xFFFFFF) == 0xFFFFFF) continue;
        c->SetPixels(x, y, src->Pixels(x, y));
      }
  }
  b->SetTransparentColor(kHole);
  b->SetTransparent(true);
  images_.push_back({std::move(b), nullptr});
  changed();
  return Count() - 1;
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image) return Add(nullptr, nullptr);
  TBitmap mask;
  mask.Assign(image);
  mask.Mask(ColorToRGB(maskColor));
  return Add(image, &mask);
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  images_.erase(images_.begin() + index);
  changed();
}

void TImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  changed();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
  if (!canvas || index < 0 || index >= Count()) return;
  const Entry& e = images_[size_t(index)];
  if (enabled) {
    canvas->Draw(x, y, e.Image.get());
    return;
  }
  if (!e.Disabled) {
    // Greyed as the platform does: every drawn pixel in the shadow colour.
    auto g = std::make_unique<TBitmap>();
    g->Assign(e.Image.get());
    TCanvas* c = g->Canvas();
    TColor shadow = ColorToRGB(clBtnShadow);
    for (int yy = 0; yy < height_; ++yy)
      for (int xx = 0; xx < width_; ++xx)
        if ((ColorToRGB(c->Pixels(xx, yy)) & 0xFFFFFF) != kHole) c->SetPixels(xx, yy, shadow);
    g->SetTransparentColor(kHole);
    g->SetTransparent(true);
    e.Disabled = std::move(g);
  }
  canvas->Draw(x, y, e.Disabled.get());
}

bool TImageList::GetBitmap(int index, TBitmap* bitmap) const {
  if (!bitmap || index < 0 || index >= Count()) return false;
  bitmap->Assign(images_[size_t(index)].Image.get());
  return true;
}

static TClassRegistration imgClasses{TImageList::StaticClass()};
