#include "controls/gifcodec.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- colour tables

int TGIFColorTable::IndexOf(uint32_t rgb) const {
  for (int i = 0; i < Count; ++i)
    if (Color(i) == (rgb & 0xFFFFFF)) return i;
  return -1;
}

bool TGIFColorTable::operator==(const TGIFColorTable& o) const {
  return Count == o.Count && std::memcmp(Colors, o.Colors, sizeof(Colors[0]) * size_t(Count)) == 0;
}

int GIFDepthForCount(int count) {
  int n = 1;
  while (n < 8 && (1 << n) < count) ++n;
  return n;
}

// ---------------------------------------------------------------- device-independent bitmaps

int64_t DIBRowSize(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

void CheckGIFFrameSize(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > 65535 || height > 65535 || width * height > kMaxGIFPixels)
    throw EInvalidGraphicOperation(Format("GIF image size %d x %d is too large", {width, height}));
}

int64_t TDIBImage::RowSize() const { return DIBRowSize(Width, BitCount); }

void TDIBImage::Allocate(int width, int height, int bitCount) {
  CheckGIFFrameSize(width, height);
  Width = width;
  Height = height;
  BitCount = bitCount;
  Bits.assign(size_t(DIBRowSize(width, bitCount) * height), 0);
}

int TDIBImage::Index(int x, int y) const {
  const uint8_t* r = Row(Height - 1 - y);
  switch (BitCount) {
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? r[x >> 1] & 15 : r[x >> 1] >> 4;
    default: return r[x];
  }
}

void TDIBImage::SetIndex(int x, int y, int value) {
  uint8_t* r = Row(Height - 1 - y);
  switch (BitCount) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      r[x >> 3] = value ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
      break;
    }
    case 4:
      r[x >> 1] = (x & 1) ? uint8_t((r[x >> 1] & 0xF0) | (value & 15))
                          : uint8_t((r[x >> 1] & 0x0F) | (value & 15) << 4);
      break;
    default: r[x] = uint8_t(value);
  }
}

namespace {

void PutLE16(String& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void PutLE32(String& s, uint32_t v) {
  PutLE16(s, v & 0xFFFF);
  PutLE16(s, v >> 16);
}
uint32_t LE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t LE32(const uint8_t* p) { return LE16(p) | LE16(p + 2) << 16; }

}  // namespace

String DIBToBMPFile(const TDIBImage& dib, uint8_t fill) {
  int colors = dib.BitCount <= 8 ? 1 << dib.BitCount : 0;
  uint32_t offset = 14 + 40 + 4 * uint32_t(colors);
  uint32_t imageSize = uint32_t(dib.RowSize() * dib.Height);
  String s;
  s.reserve(offset + imageSize);
  s += "BM";
  PutLE32(s, offset + imageSize);
  PutLE32(s, 0);
  PutLE32(s, offset);
  PutLE32(s, 40);
  PutLE32(s, uint32_t(dib.Width));
  PutLE32(s, uint32_t(dib.Height));
  PutLE16(s, 1);
  PutLE16(s, uint32_t(dib.BitCount));
  PutLE32(s, 0);
  PutLE32(s, imageSize);
  PutLE32(s, 0);
  PutLE32(s, 0);
  PutLE32(s, 0);
  PutLE32(s, dib.ImportantColors);
  for (int i = 0; i < colors; ++i) {
    if (size_t(i) < dib.Palette.size())
      PutLE32(s, dib.Palette[size_t(i)]);
    else
      for (int k = 0; k < 4; ++k) s += char(fill);
  }
  s.append(reinterpret_cast<const char*>(dib.Bits.data()), dib.Bits.size());
  return s;
}

TDIBImage BMPFileToDIB(std::string_view file) {
  auto invalid = [] { return EInvalidGraphic("Bitmap image is not valid"); };
  const auto* p = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 54 || p[0] != 'B' || p[1] != 'M') throw invalid();
  uint32_t offset = LE32(p + 10);
  uint32_t infoSize = LE32(p + 14);
  if (infoSize < 40 || 14 + uint64_t(infoSize) > file.size()) throw invalid();
  int32_t width = int32_t(LE32(p + 18));
  int32_t height = int32_t(LE32(p + 22));
  int bits = int(LE16(p + 28));
  uint32_t compression = LE32(p + 30);
  uint32_t used = LE32(p + 46);
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) throw invalid();
  bool topDown = height < 0;
  int64_t h = topDown ? -int64_t(height) : height;
  if (width < 0) throw invalid();
  TDIBImage dib;
  dib.Allocate(width, int(h), bits);
  dib.ImportantColors = LE32(p + 50);
  if (bits <= 8) {
    uint32_t count = used ? std::min<uint32_t>(used, 1u << bits) : 1u << bits;
    uint64_t at = 14 + uint64_t(infoSize);
    if (at + 4ull * count > file.size()) throw invalid();
    for (uint32_t i = 0; i < count; ++i) dib.Palette.push_back(LE32(p + at + 4 * i));
  }
  uint64_t row = uint64_t(dib.RowSize());
  if (uint64_t(offset) + row * uint64_t(h) > file.size()) throw invalid();
  for (int64_t y = 0; y < h; ++y) {
    int64_t dst = topDown ? h - 1 - y : y;
    std::memcpy(dib.Row(int(dst)), p + offset + row * uint64_t(y), row);
  }
  return dib;
}

// ---------------------------------------------------------------- LZW decoding

int NextInterlacedRow(int row, int& pass, int height) {
  static const int step[4] = {8, 8, 4, 2};
  static const int start[4] = {0, 4, 2, 1};
  row += step[pass];
  while (row >= height && pass < 3) {
    ++pass;
    row = start[pass];
  }
  return row;
}

namespace {

// Reads variable-width codes, least significant bit first, across data sub-blocks without
// ever looking past the end of the data.
class TCodeReader {
public:
  TCodeReader(const uint8_t* data, size_t size, size_t pos) : data_(data), size_(size), pos_(pos) {}

  // The next code, or -1 when the data ends before a whole code.
  int Read(int width) {
    while (bits_ < width) {
      if (blockLeft_ == 0) {
        if (pos_ >= size_) return -1;
        blockLeft_ = data_[pos_++];
        if (blockLeft_ == 0) {
          pos_ = size_;
          return -1;
        }
      }
      if (pos_ >= size_) return -1;
      acc_ |= uint32_t(data_[pos_++]) << bits_;
      bits_ += 8;
      --blockLeft_;
    }
    int code = int(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return code;
  }
  size_t Position() const { return pos_; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_;
  uint32_t acc_ = 0;
  int bits_ = 0;
  size_t blockLeft_ = 0;
};

template <int Bits>
class TPixelWriter {
public:
  TPixelWriter(TDIBImage& dib, bool interlaced)
      : dib_(dib), width_(dib.Width), height_(dib.Height), interlaced_(interlaced) {
    SetRow();
  }
  bool Done() const { return row_ >= height_; }

  void Put(int v) {
    if (row_ >= height_) return;
    if constexpr (Bits == 8) {
      line_[col_] = uint8_t(v);
    } else if constexpr (Bits == 4) {
      if (col_ & 1)
        line_[col_ >> 1] |= uint8_t(v & 15);
      else
        line_[col_ >> 1] = uint8_t(v << 4);
    } else {
      if ((col_ & 7) == 0)
        line_[col_ >> 3] = uint8_t((v & 1) << 7);
      else
        line_[col_ >> 3] |= uint8_t((v & 1) << (7 - (col_ & 7)));
    }
    if (++col_ >= width_) {
      col_ = 0;
      row_ = interlaced_ ? NextInterlacedRow(row_, pass_, height_) : row_ + 1;
      SetRow();
    }
  }

private:
  void SetRow() {
    if (row_ < height_) line_ = dib_.Row(height_ - 1 - row_);
  }
  TDIBImage& dib_;
  int width_, height_;
  bool interlaced_;
  int row_ = 0, col_ = 0, pass_ = 0;
  uint8_t* line_ = nullptr;
};

template <int Bits>
void Decode(const uint8_t* data, size_t size, TDIBImage& dib, bool interlaced, int pixelBits,
            bool& corrupted, bool ignoreErrors, const TGIFProgress& progress) {
  auto fail = [&](const char* msg) {
    corrupted = true;
    if (!ignoreErrors) throw EInvalidGraphicOperation(msg);
  };
  if (size == 0 || dib.Width == 0 || dib.Height == 0) {
    if (size == 0) fail("GIF encoded data is corrupt");
    return;
  }
  int codeSize = data[0];
  if (codeSize < 2 || codeSize > 9) {
    fail("GIF code size not in range 2 to 9");
    codeSize = std::clamp(codeSize, 2, 9);
  }
  const int clear = 1 << codeSize, endCode = clear + 1, firstFree = clear + 2;
  const int initWidth = codeSize + 1;
  const int pixMask = (1 << std::clamp(pixelBits, 1, 8)) - 1;
  int width = initWidth, limit = 1 << width, nextFree = firstFree;
  bool full = false;

  std::vector<uint16_t> prefix(4096, 0);
  std::vector<uint8_t> suffix(4096, 0);
  uint8_t stack[4097 + 1];

  TCodeReader reader(data, size, 1);
  TPixelWriter<Bits> out(dib, interlaced);
  int prev = 0, lastPixel = 0, lastPercent = -1;
  int code = reader.Read(width);
  while (!out.Done()) {
    if (code < 0) {
      // The data ended before the picture did.
      corrupted = true;
      break;
    }
    if (code == endCode) break;
    if (code == clear) {
      width = initWidth;
      limit = 1 << width;
      nextFree = firstFree;
      full = false;
      do code = reader.Read(width);
      while (code == clear);
      if (code < 0 || code == endCode) continue;
      prev = code;
      lastPixel = code & pixMask;
      out.Put(lastPixel);
    } else {
      int sp = 0, cur = code;
      if (code >= nextFree) {
        stack[sp++] = uint8_t(lastPixel);
        cur = prev;
      }
      while (cur > pixMask) {
        if (sp >= 4096) {
          fail("GIF encoded data is corrupt");
          break;
        }
        stack[sp++] = suffix[size_t(cur)];
        cur = prefix[size_t(cur)];
      }
      if (corrupted) break;
      lastPixel = cur & pixMask;
      stack[sp++] = uint8_t(lastPixel);
      while (sp > 0) out.Put(stack[--sp]);
      if (!full) {
        prefix[size_t(nextFree)] = uint16_t(prev);
        suffix[size_t(nextFree)] = uint8_t(lastPixel);
        if (++nextFree >= limit) {
          if (width < 12) {
            ++width;
            limit <<= 1;
          } else {
            full = true;
          }
        }
      }
      prev = code;
    }
    code = reader.Read(width);
    if (progress) {
      int percent = int(uint64_t(reader.Position()) * 100 / size);
      if (percent != lastPercent) {
        lastPercent = percent;
        progress(gpsRunning, percent, {});
      }
    }
  }
}

}  // namespace

void LZWDecode(const uint8_t* data, size_t size, TDIBImage& dib, bool interlaced, int pixelBits,
               bool& corrupted, bool ignoreErrors, const TGIFProgress& progress) {
  if (progress) progress(gpsStarting, 0, {});
  try {
    switch (dib.BitCount) {
      case 1: Decode<1>(data, size, dib, interlaced, pixelBits, corrupted, ignoreErrors, progress); break;
      case 4: Decode<4>(data, size, dib, interlaced, pixelBits, corrupted, ignoreErrors, progress); break;
      case 8: Decode<8>(data, size, dib, interlaced, pixelBits, corrupted, ignoreErrors, progress); break;
      default: throw EInvalidGraphicOperation("Wrong number of colors; must be a power of 2");
    }
  } catch (const Exception& e) {
    if (progress) progress(gpsEnding, 0, e.Message());
    throw;
  }
  if (progress) progress(gpsEnding, 100, {});
}

// ---------------------------------------------------------------- LZW encoding

namespace {

// Packs codes least significant bit first into 255-byte data sub-blocks.
class TCodeWriter {
public:
  explicit TCodeWriter(String& out) : out_(out) {}
  void Write(int code, int width) {
    acc_ |= uint64_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      block_[len_++] = char(acc_ & 0xFF);
      acc_ >>= 8;
      bits_ -= 8;
      if (len_ == 255) FlushBlock();
    }
  }
  void Finish() {
    if (bits_ > 0) block_[len_++] = char(acc_ & 0xFF);
    acc_ = 0;
    bits_ = 0;
    if (len_ > 0) FlushBlock();
    out_ += '\0';
  }

private:
  void FlushBlock() {
    out_ += char(len_);
    out_.append(block_, size_t(len_));
    len_ = 0;
  }
  String& out_;
  uint64_t acc_ = 0;
  int bits_ = 0;
  char block_[256];
  int len_ = 0;
};

// String table of the encoder: (prefix code, pixel) -> code, open addressing.
class TCodeTable {
public:
  static constexpr uint32_t kSlots = 1u << 13;
  TCodeTable() : keys_(kSlots), codes_(kSlots) { Clear(); }
  void Clear() { std::fill(keys_.begin(), keys_.end(), 0u); }
  // The slot holding key, or the empty slot where it belongs.
  uint32_t Find(uint32_t key, bool& found) const {
    uint32_t h = (key * 2654435761u) >> (32 - 13);
    for (;;) {
      uint32_t k = keys_[h];
      if (k == key + 1) {
        found = true;
        return h;
      }
      if (k == 0) {
        found = false;
        return h;
      }
      h = (h + 1) & (kSlots - 1);
    }
  }
  int Code(uint32_t slot) const { return codes_[slot]; }
  void Put(uint32_t slot, uint32_t key, int code) {
    keys_[slot] = key + 1;
    codes_[slot] = uint16_t(code);
  }

private:
  std::vector<uint32_t> keys_;
  std::vector<uint16_t> codes_;
};

}  // namespace

void LZWEncode(const TDIBImage& dib, bool interlaced, String& out, const TGIFProgress& progress) {
  const int bits = dib.BitCount;
  if (bits != 1 && bits != 4 && bits != 8) throw EInvalidGraphicOperation("GIF image encoding error");
  const int initWidth = bits == 1 ? 3 : bits + 1;
  const int minCodeSize = initWidth - 1;
  const int clear = 1 << minCodeSize, endCode = clear + 1;
  out += char(minCodeSize);

  if (progress) progress(gpsStarting, 0, {});
  try {
    TCodeWriter writer(out);
    TCodeTable table;
    int width = initWidth, limit = 1 << width, last = endCode;
    writer.Write(clear, width);
    int current = -1;  // code of the string read so far, -1 when none
    const int w = dib.Width, h = dib.Height;
    int row = 0, pass = 0;
    for (int done = 0; done < h; ++done) {
      const uint8_t* line = dib.Row(h - 1 - row);
      for (int x = 0; x < w; ++x) {
        int p;
        if (bits == 8)
          p = line[x];
        else if (bits == 4)
          p = (x & 1) ? line[x >> 1] & 15 : line[x >> 1] >> 4;
        else
          p = (line[x >> 3] >> (7 - (x & 7))) & 1;
        if (current < 0) {
          current = p;
          continue;
        }
        uint32_t key = uint32_t(current) << 8 | uint32_t(p);
        bool found;
        uint32_t slot = table.Find(key, found);
        if (found) {
          current = table.Code(slot);
          continue;
        }
        writer.Write(current, width);
        ++last;
        table.Put(slot, key, last);
        current = p;
        if (last >= limit) {
          limit <<= 1;
          ++width;
        } else if (last >= 4094) {
          writer.Write(current, width);
          writer.Write(clear, width);
          current = -1;
          last = endCode;
          width = initWidth;
          limit = 1 << width;
          table.Clear();
        }
      }
      row = interlaced ? NextInterlacedRow(row, pass, h) : row + 1;
      if (progress) progress(gpsRunning, int(int64_t(done + 1) * 100 / h), {});
    }
    if (current >= 0) writer.Write(current, width);
    writer.Write(endCode, width);
    writer.Finish();
  } catch (const Exception& e) {
    if (progress) progress(gpsEnding, 0, e.Message());
    throw;
  }
  if (progress) progress(gpsEnding, 100, {});
}
