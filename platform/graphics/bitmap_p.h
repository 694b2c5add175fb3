#pragma once
// TBitmap's storage: one QImage in the layout the pixel format dictates, so ScanLine rows are
// the image's own rows. Indexed images are painted through a 32-bit working copy that turns
// back into indexes (nearest palette entry) before the rows are next read.

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "platform/graphics/canvas_p.h"

struct TBitmap::Impl {
  QImage img;  // Mono, Indexed8 (4 and 8 bits), RGB555, RGB16, BGR888 or RGB32
  // The size asked for while one side is 0 (no pixels yet): Width stays 2 after Width := 2.
  int emptyW = 0, emptyH = 0;
  TPixelFormat pf = pfDevice;
  std::unique_ptr<QPainter> painter;
  bool working = false;  // img is a 32-bit copy of an indexed image while painting
  QList<QRgb> workTable;  // the palette to return to
  // 4-bit rows packed two pixels a byte, handed out by ScanLine.
  std::vector<uint8_t> packed;
  bool packedOut = false;  // ScanLine handed out packed rows that may have been written
  TBitmap* owner = nullptr;

  static QImage::Format QtFormat(TPixelFormat pf);
  static int Bits(TPixelFormat pf);
  // Ends painting and brings the rows back to the pixel format's layout.
  void Settle();
  // A painter on the pixels (starting one, with the canvas's clip, when needed).
  QPainter* BeginPaint();
  // The pixels as they are now, in any format QPainter can draw from.
  const QImage& Source();
  void Changed();
};

class TBitmapBackend : public TPainterBackend {
public:
  explicit TBitmapBackend(TBitmap::Impl* bmp) : TPainterBackend(nullptr, true), bmp_(bmp) {}
  QPainter* Painter() override;
  QPainter* ActivePainter() override;
  QImage* Image() override;
  TSize DeviceSize() const override;

private:
  TBitmap::Impl* bmp_;
};

// Reads a ".bmp" file (or, with fileHeader false, a packed DIB) into a QImage in the layout of
// the returned pixel format. Raises EInvalidGraphic on anything malformed.
QImage ReadBmp(const uint8_t* data, size_t size, bool fileHeader, TPixelFormat& pf);
// Writes img (in pf's layout) as a packed DIB or a ".bmp" file.
std::string WriteBmp(const QImage& img, TPixelFormat pf, bool fileHeader);
