// TJPEGImage over libjpeg. libjpeg reports errors by longjmp, so the functions that call it
// keep only plain data on their frames; every failure becomes EInvalidGraphic.

#include "platform/graphics/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/graphics/bitmap_p.h"

namespace {

struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorMgr*>(c->err);
  (*c->err->format_message)(c, e->message);
  longjmp(e->jump, 1);
}

// Data running out is an error here, not a grey picture.
void OnMessage(j_common_ptr c, int level) {
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) OnError(c);
}

// Progressive files can hold endless scans; a real picture needs far fewer.
void OnProgress(j_common_ptr c) {
  if (c->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > 300) {
      auto* e = reinterpret_cast<ErrorMgr*>(c->err);
      std::snprintf(e->message, sizeof e->message, "too many scans");
      longjmp(e->jump, 1);
    }
  }
}

constexpr int64_t kMaxPixels = int64_t(1) << 26;

struct DecodeJob {
  const uint8_t* data;
  size_t size;
  int scaleDenom;
  bool gray;
  // out
  int width = 0, height = 0, components = 0;
  bool cmyk = false;                  // four-colour data, converted row by row
  std::vector<uint8_t>* row = nullptr;  // a row of four-colour samples (allocated by the caller)
  QImage* target = nullptr;  // null: header only
  char message[JMSG_LENGTH_MAX] = {0};
};

// Returns false with job.message on failure.
bool RunDecode(DecodeJob& job) {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  jpeg_progress_mgr progress;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    std::memcpy(job.message, err.message, sizeof job.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
  progress.progress_monitor = OnProgress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
  jpeg_read_header(&cinfo, TRUE);
  if (int64_t(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
    std::snprintf(job.message, sizeof job.message, "picture too large");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Huffman coding spends at least a bit on each block of a component, and no block covers more
  // than 32 x 32 pixels: a bigger picture is not in these bytes, only the decoder's padding.
  if (!cinfo.arith_code && int64_t(cinfo.image_width) * cinfo.image_height > int64_t(job.size) * 8 * 1024) {
    std::snprintf(job.message, sizeof job.message, "picture larger than its data");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(job.scaleDenom);
  job.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (job.cmyk) cinfo.out_color_space = JCS_CMYK;
  else cinfo.out_color_space = (job.gray || cinfo.num_components == 1) ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&cinfo);
  job.width = int(cinfo.output_width);
  job.height = int(cinfo.output_height);
  job.components = cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3;
  if (job.cmyk && job.gray) job.components = 3;  // grey is made from the colour picture later
  if (!job.target) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  if (job.target->width() != job.width || job.target->height() != job.height) {
    std::snprintf(job.message, sizeof job.message, "size changed");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (job.cmyk && (!job.row || job.row->size() < size_t(job.width) * 4)) {
    std::snprintf(job.message, sizeof job.message, "no row buffer");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = int(cinfo.output_scanline);
    if (!job.cmyk) {
      JSAMPROW row = job.target->scanLine(y);
      jpeg_read_scanlines(&cinfo, &row, 1);
      continue;
    }
    JSAMPROW row = job.row->data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    // Adobe writes the inks inverted; others plainly.
    bool inverted = cinfo.saw_Adobe_marker;
    uint8_t* out = job.target->scanLine(y);
    for (int x = 0; x < job.width; ++x) {
      int c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = row[4 * x + 3];
      if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
      out[3 * x] = uint8_t(yy * k / 255);
      out[3 * x + 1] = uint8_t(m * k / 255);
      out[3 * x + 2] = uint8_t(c * k / 255);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct EncodeJob {
  const QImage* source;  // BGR888 or Grayscale8
  int quality;
  bool gray;
  bool progressive;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char message[JMSG_LENGTH_MAX] = {0};
};

bool RunEncode(EncodeJob& job) {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    std::memcpy(job.message, err.message, sizeof job.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &job.out, &job.outSize);
  cinfo.image_width = JDIMENSION(job.source->width());
  cinfo.image_height = JDIMENSION(job.source->height());
  bool srcGray = job.source->format() == QImage::Format_Grayscale8;
  cinfo.input_components = srcGray ? 1 : 3;
  cinfo.in_color_space = srcGray ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  if (job.gray && !srcGray) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, job.quality, TRUE);
  if (job.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(job.source->constScanLine(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

int Denominator(TJPEGScale s) {
  switch (s) {
    case jsHalf: return 2;
    case jsQuarter: return 4;
    case jsEighth: return 8;
    default: return 1;
  }
}

[[noreturn]] void Bad(const char* msg) { throw EInvalidGraphic(String("JPEG error: ") + (msg && *msg ? msg : "invalid data")); }

}  // namespace

QM_DEFINE_CLASS(TJPEGImage) {}

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* src) {
  if (auto* j = DynamicAs<TJPEGImage>(src)) {
    if (j == this) return;
    data_ = j->data_;
    width_ = j->width_;
    height_ = j->height_;
    quality_ = j->quality_;
    grayscale_ = j->grayscale_;
    scale_ = j->scale_;
    pixelFormat_ = j->pixelFormat_;
    performance_ = j->performance_;
    progressive_ = j->progressive_;
    bitmap_.reset();
    bitmapValid_ = false;
    if (data_.empty() && j->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(j->bitmap_.get());
      bitmapValid_ = true;
    }
    Changed(this);
    return;
  }
  if (auto* b = DynamicAs<TBitmap>(src)) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(b);
    bitmapValid_ = true;
    data_.clear();
    width_ = b->Width();
    height_ = b->Height();
    Changed(this);
    return;
  }
  TGraphic::Assign(src);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
  if (auto* b = DynamicAs<TBitmap>(dest)) {
    b->Assign(Bitmap());
    return;
  }
  TGraphic::AssignTo(dest);
}

bool TJPEGImage::Empty() const { return data_.empty() && !bitmap_; }

int TJPEGImage::Width() const {
  if (bitmapValid_ && bitmap_) return bitmap_->Width();
  return width_;
}

int TJPEGImage::Height() const {
  if (bitmapValid_ && bitmap_) return bitmap_->Height();
  return height_;
}

void TJPEGImage::SetCompressionQuality(int q) { quality_ = std::clamp(q, 1, 100); }

void TJPEGImage::SetGrayscale(bool v) {
  if (v == grayscale_) return;
  grayscale_ = v;
  if (!data_.empty()) bitmapValid_ = false;
  Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale v) {
  if (v == scale_) return;
  scale_ = v;
  if (!data_.empty()) {
    bitmapValid_ = false;
    readSize();
  }
  Changed(this);
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat v) {
  if (v == pixelFormat_) return;
  pixelFormat_ = v;
  if (!data_.empty()) bitmapValid_ = false;
  Changed(this);
}

void TJPEGImage::readSize() {
  DecodeJob job{reinterpret_cast<const uint8_t*>(data_.data()), data_.size(), Denominator(scale_), grayscale_};
  if (!RunDecode(job)) Bad(job.message);
  width_ = job.width;
  height_ = job.height;
}

void TJPEGImage::decode() {
  if (bitmapValid_ || data_.empty()) return;
  DecodeJob job{reinterpret_cast<const uint8_t*>(data_.data()), data_.size(), Denominator(scale_), grayscale_};
  if (!RunDecode(job)) Bad(job.message);
  QImage img(job.width, job.height, job.components == 1 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
  if (img.isNull()) Bad("picture too large");
  std::vector<uint8_t> row(job.cmyk ? size_t(job.width) * 4 : 0);
  job.row = &row;
  job.target = &img;
  if (!RunDecode(job)) Bad(job.message);
  if (job.cmyk && grayscale_) {
    img = img.convertToFormat(QImage::Format_Grayscale8);
    job.components = 1;
  }
  auto bmp = std::make_unique<TBitmap>();
  TBitmap::Impl* d = bmp->Internal();
  if (job.components == 1) {
    QImage idx = img.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> gray;
    for (int i = 0; i < 256; ++i) gray << qRgb(i, i, i);
    for (int y = 0; y < img.height(); ++y) std::memcpy(idx.scanLine(y), img.constScanLine(y), size_t(img.width()));
    idx.setColorTable(gray);
    d->img = idx;
    d->pf = pf8bit;
  } else {
    d->img = img;
    d->pf = pf24bit;
    if (pixelFormat_ == jf8Bit) bmp->SetPixelFormat(pf8bit);
  }
  width_ = job.width;
  height_ = job.height;
  bitmap_ = std::move(bmp);
  bitmapValid_ = true;
}

TBitmap* TJPEGImage::Bitmap() {
  if (!bitmap_ || !bitmapValid_) {
    if (data_.empty()) {
      if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
      return bitmap_.get();
    }
    decode();
  }
  return bitmap_.get();
}

void TJPEGImage::DIBNeeded() { Bitmap(); }
void TJPEGImage::JPEGNeeded() {
  if (data_.empty() && bitmap_) Compress();
}

void TJPEGImage::Compress() {
  if (!bitmap_ || bitmap_->Empty()) return;
  const QImage& src = bitmap_->Internal()->Source();
  QImage in = src.convertToFormat(grayscale_ ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
  EncodeJob job{&in, quality_, grayscale_, progressive_};
  bool ok = RunEncode(job);
  if (!ok) {
    if (job.out) std::free(job.out);
    Bad(job.message);
  }
  data_.assign(reinterpret_cast<const char*>(job.out), job.outSize);
  std::free(job.out);
  width_ = in.width();
  height_ = in.height();
}

const String& TJPEGImage::Bytes() {
  JPEGNeeded();
  return data_;
}

void TJPEGImage::LoadFromStream(TStream& s) {
  int64_t n = s.Size() - s.Position();
  String bytes(size_t(std::max<int64_t>(0, n)), '\0');
  if (n > 0) s.ReadBuffer(bytes.data(), n);
  String old = std::move(data_);
  data_ = std::move(bytes);
  auto oldBitmap = std::move(bitmap_);
  bool oldValid = bitmapValid_;
  bitmapValid_ = false;
  try {
    if (data_.empty()) Bad("empty data");
    decode();
  } catch (...) {
    data_ = std::move(old);
    bitmap_ = std::move(oldBitmap);
    bitmapValid_ = oldValid;
    throw;
  }
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream& s) {
  JPEGNeeded();
  if (!data_.empty()) s.WriteBuffer(data_.data(), int64_t(data_.size()));
}

void TJPEGImage::ReadData(TStream& s) {
  int32_t n = 0;
  s.ReadBuffer(&n, 4);
  if (n < 0 || n > s.Size() - s.Position()) Bad("bad data size");
  String bytes(size_t(n), '\0');
  s.ReadBuffer(bytes.data(), n);
  TMemoryStream ms(bytes);
  LoadFromStream(ms);
}

void TJPEGImage::WriteData(TStream& s) {
  JPEGNeeded();
  int32_t n = int32_t(data_.size());
  s.WriteBuffer(&n, 4);
  s.WriteBuffer(data_.data(), n);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty()) return;
  canvas->StretchDraw(r, Bitmap());
}
