#pragma once
// JPEG pictures through libjpeg.

#include "platform/graphics/graphics.h"

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

// Keeps the compressed bytes as loaded or encoded; decodes on demand (at Scale, in Grayscale)
// and encodes a bitmap at CompressionQuality when saved after Assign.
class TJPEGImage : public TGraphic {
  QM_CLASS(TJPEGImage, TGraphic)
public:
  TJPEGImage();
  ~TJPEGImage() override;
  void Assign(TPersistent* src) override;

  bool Empty() const override;
  int Width() const override;   // of the decoded picture at Scale
  int Height() const override;
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int q);  // 1..100
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool v);
  TJPEGScale Scale() const { return scale_; }
  void SetScale(TJPEGScale v);
  TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TJPEGPixelFormat v);
  TJPEGPerformance Performance() const { return performance_; }
  void SetPerformance(TJPEGPerformance v) { performance_ = v; }
  bool ProgressiveEncoding() const { return progressive_; }
  void SetProgressiveEncoding(bool v) { progressive_ = v; }

  void Compress();     // encodes the bitmap now
  void DIBNeeded();    // decodes now
  void JPEGNeeded();   // same as Compress when only a bitmap is held

  void LoadFromStream(TStream& s) override;  // EInvalidGraphic on bad or truncated data
  void SaveToStream(TStream& s) override;
  void Draw(TCanvas* canvas, const TRect& r) override;
  // The decoded picture (owned by the image).
  TBitmap* Bitmap();

  const String& Bytes();

  // Picture data: a 32-bit byte count, then the JPEG bytes.
  void ReadData(TStream& s) override;
  void WriteData(TStream& s) override;

protected:
  void AssignTo(TPersistent* dest) override;

private:
  void decode();
  void readSize();
  String data_;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<TBitmap> bitmap_;
  bool bitmapValid_ = false;
  int quality_ = 90;
  bool grayscale_ = false;
  TJPEGScale scale_ = jsFullSize;
  TJPEGPixelFormat pixelFormat_ = jf24Bit;
  TJPEGPerformance performance_ = jpBestQuality;
  bool progressive_ = false;
};
