// GIF pictures: frames with their encoded raster data, comment lines, background colour and
// looping, as a graphic of the platform that pictures, forms and the clipboard can hold.
#pragma once

#include <memory>
#include <vector>

#include "controls/giffile.h"
#include "controls/gifreduce.h"
#include "platform/graphics/graphics.h"

class TGIFImage;

// The "GIF Image" clipboard format.
uint16_t CF_GIFIMAGE();

// What images assigned from one another share: comment lines and the global colour table.
struct TGIFData {
  TStringList Comment;
  uint8_t Aspect = 0;
  uint8_t GlobalDepth = 0;
  uint8_t ColorResolution = 0;
  TGIFColorTable Global;
};

class TGIFFrame : public TPersistent {
  QM_CLASS(TGIFFrame, TPersistent)
public:
  explicit TGIFFrame(TGIFImage* owner = nullptr);
  ~TGIFFrame() override;
  void Assign(TPersistent* src) override;

  TGIFImage* Owner() const { return owner_; }
  // The frame's pixels, decoded from the raster data on first use.
  TBitmap* Bitmap();
  bool HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }
  int Width();
  int Height();

  uint16_t DelayTime() const { return d_.DelayTime; }  // milliseconds
  void SetDelayTime(uint16_t ms);
  TColor TransparentColor() const { return d_.TransparentColor; }
  void SetTransparentColor(TColor c) { d_.TransparentColor = c; }
  uint8_t DisposalMethod() const { return d_.DisposalMethod; }
  void SetDisposalMethod(uint8_t m) { d_.DisposalMethod = uint8_t(m & 7); }
  TPoint Origin() const { return {d_.Left, d_.Top}; }
  void SetOrigin(TPoint p) { d_.Left = p.X, d_.Top = p.Y; }
  bool Interlaced() const { return d_.Interlaced; }
  bool LocalColors() const { return d_.LocalColors; }
  void SetLocalColors(bool v) { d_.LocalColors = v; }
  bool Corrupted() const { return d_.Corrupted; }
  bool Grayscale() const { return d_.Grayscale; }
  void SetGrayscale(bool v) { d_.Grayscale = v; }
  // The lines of the frame's last comment extension, created with the extension on first use.
  TStrings* Comment();
  void SetComment(TStrings* lines) { Comment()->Assign(lines); }

  void Draw(TCanvas* canvas, const TRect& r, bool transparent);
  // Encodes the bitmap as raster data (reducing true colour to 256 colours).
  void EncodeBitmap();
  // Frees the decoded pixels once the raster data holds them (Bitmap decodes them again), so
  // a long animation keeps only its compressed frames.
  void ReleaseBitmap();
  // The frame as the file holds it: raster item, extensions, placement, timing.
  TGIFFrameData& Data();
  bool HasRaster() const { return !d_.Item->Raster.empty(); }

protected:
  void AssignTo(TPersistent* dest) override;

private:
  friend class TGIFImage;
  void reset();
  void syncComment();
  TGIFImage* owner_;
  std::unique_ptr<TBitmap> bitmap_;
  TGIFFrameData d_;
  std::unique_ptr<TStringList> comment_;
};

class TGIFImage : public TGraphic {
  QM_CLASS(TGIFImage, TGraphic)
public:
  TGIFImage();
  ~TGIFImage() override;
  void Assign(TPersistent* src) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int w) override;
  void SetHeight(int h) override;
  bool Transparent() const override;
  TColorTable Palette() const override;
  bool Equals(TGraphic* other) override;
  void Draw(TCanvas* canvas, const TRect& r) override;

  void LoadFromStream(TStream& s) override;
  void SaveToStream(TStream& s) override;
  // Picture data and the clipboard: a 32-bit byte count, then the GIF file.
  void ReadData(TStream& s) override;
  void WriteData(TStream& s) override;
  void LoadFromClipboardFormat(uint16_t fmt, const String& data) override;
  void SaveToClipboardFormat(uint16_t& fmt, String& data) override;

  // Empties the picture: no frames, no comment, no background, repeat count 1, no looping.
  void NewImage();
  // Appends a frame made from the graphic, makes it current and returns its index.
  virtual int AddFrame(TGraphic* graphic);
  int Count() const { return int(frames_.size()); }
  TGIFFrame* Frames(int index) const;
  int CurrentIndex() const { return current_; }
  void SetCurrentIndex(int i);

  TStrings* Comment() const { return &data_->Comment; }
  TColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(TColor c);
  bool Looping() const { return looping_; }
  void SetLooping(bool v);
  uint16_t RepeatCount() const { return repeatCount_; }
  void SetRepeatCount(int v);  // at most 30000; 0 loops for ever
  TGIFVersion Version() const { return version_; }
  void SetVersion(TGIFVersion v) { version_ = v; }
  int ScreenWidth() const { return frames_.empty() ? 0 : screenWidth_; }
  int ScreenHeight() const { return frames_.empty() ? 0 : screenHeight_; }
  const TGIFData& ImageData() const { return *data_; }

  // Reads size bytes of GIF data from s, decoding the first frame when asked.
  void ReadGIF(int64_t size, TStream& s, bool decodeFirst);
  // Writes the whole file, after a 32-bit length when asked. Nothing reaches s on failure.
  void WriteGIF(TStream& s, bool withLength);
  void EncodeAllFrames(bool verifyDecode = false);
  void RecomputeScreenSize();

protected:
  void AssignTo(TPersistent* dest) override;

private:
  friend class TGIFFrame;
  void clearFrames();
  TGIFFileData header() const;
  void reportProgress(TGIFProgressStage stage, int percent, const String& msg);
  std::shared_ptr<TGIFData> data_;
  TGIFVersion version_ = gvNone;
  std::vector<TGIFFrame*> frames_;
  int current_ = -1;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  TColor background_ = clNone;
  bool looping_ = false;
  uint16_t repeatCount_ = 1;
};

// Device-independent bitmaps of platform bitmaps.
// The indexed or 24-bit picture of a bitmap (true colour becomes 24 bits).
TDIBImage BitmapToDIB(TBitmap* bitmap);
// A bitmap file of the bitmap at 1, 4 or 8 bits per pixel (or 24), reduced by method.
std::unique_ptr<TMemoryStream> BitmapToDIBStream(TBitmap* bitmap, TPixelFormat target, TColorReduction method);
std::unique_ptr<TMemoryStream> ColorsToDIBStream(TBitmap* bitmap, int colors);
TPixelFormat GetBitmapPixelFormat(TBitmap* bitmap);
