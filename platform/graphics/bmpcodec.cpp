// ".bmp" files and packed device-independent bitmaps: a careful reader (every size checked
// against the bytes present before anything is allocated) and a writer.

#include <cstring>

#include "platform/graphics/bitmap_p.h"

namespace {

[[noreturn]] void Bad(const char* why) { throw EInvalidGraphic(String("Bitmap image is not valid: ") + why); }

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }

void Put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr int64_t kMaxPixels = int64_t(1) << 27;  // 128 M pixels: far beyond any page bitmap
constexpr int kMaxSide = 65535;

// Value of a masked channel scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    uint32_t v = m >> shift;
    while (v & 1) { ++bits; v >>= 1; }
  }
  uint8_t Get(uint32_t px) const {
    if (!mask || bits == 0) return 0;
    uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    return uint8_t((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
  }
};

void PadTable(QList<QRgb>& table, int bits) {
  int n = 1 << bits;
  if (table.size() > n) table.resize(n);
  while (table.size() < n) table << qRgb(0, 0, 0);
}

}  // namespace

QImage ReadBmp(const uint8_t* data, size_t size, bool fileHeader, TPixelFormat& pf) {
  size_t pos = 0;
  uint32_t offBits = 0;
  if (fileHeader) {
    if (size < 14) Bad("too short");
    if (data[0] != 'B' || data[1] != 'M') Bad("no bitmap signature");
    offBits = U32(data + 10);
    pos = 14;
  }
  if (size - pos < 12) Bad("truncated header");
  const uint8_t* h = data + pos;
  uint32_t hsize = U32(h);
  int64_t width, height;
  int bits;
  uint32_t compression = BI_RGB;
  uint32_t clrUsed = 0;
  bool core = hsize == 12;
  if (core) {
    width = U16(h + 4);
    height = int16_t(U16(h + 6));
    if (U16(h + 8) != 1) Bad("planes");
    bits = U16(h + 10);
  } else {
    if (hsize != 40 && hsize != 52 && hsize != 56 && hsize != 64 && hsize != 108 && hsize != 124) Bad("unknown header");
    if (size - pos < hsize) Bad("truncated header");
    width = I32(h + 4);
    height = I32(h + 8);
    if (U16(h + 12) != 1) Bad("planes");
    bits = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
  }
  pos += hsize;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Bad("bit count");
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    Bad("dimensions");
  if (compression == BI_RLE8 && bits != 8) Bad("compression");
  if (compression == BI_RLE4 && bits != 4) Bad("compression");
  if (compression == BI_BITFIELDS && bits != 16 && bits != 32) Bad("compression");
  if (compression > BI_BITFIELDS) Bad("compression");
  if (topDown && (compression == BI_RLE8 || compression == BI_RLE4)) Bad("compression");

  // Channel masks.
  uint32_t masks[3] = {0, 0, 0};
  if (compression == BI_BITFIELDS) {
    if (hsize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = U32(h + 40 + 4 * i);
    } else {
      if (size - pos < 12) Bad("truncated masks");
      for (int i = 0; i < 3; ++i) masks[i] = U32(data + pos + 4 * i);
      pos += 12;
    }
  } else if (bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }

  // Colour table.
  QList<QRgb> table;
  if (bits <= 8) {
    int64_t n = clrUsed ? std::min<int64_t>(clrUsed, int64_t(1) << bits) : (int64_t(1) << bits);
    int entry = core ? 3 : 4;
    size_t need = size_t(n) * entry;
    // A table cut short by the pixel offset (some writers) keeps what is there.
    if (fileHeader && offBits >= pos && offBits < pos + need) n = (offBits - pos) / entry;
    if (size - pos < size_t(n) * entry) Bad("truncated colour table");
    for (int64_t i = 0; i < n; ++i) {
      const uint8_t* e = data + pos + i * entry;
      table << qRgb(e[2], e[1], e[0]);
    }
    pos += size_t(n) * entry;
    PadTable(table, bits);
  }
  if (fileHeader && offBits >= pos && offBits < size) pos = offBits;
  if (pos > size) Bad("truncated");
  const uint8_t* px = data + pos;
  size_t avail = size - pos;

  const int w = int(width), hgt = int(height);
  const size_t rowSize = ((size_t(w) * bits + 31) / 32) * 4;
  auto dstRow = [&](int fileRow) { return topDown ? fileRow : hgt - 1 - fileRow; };

  if (compression == BI_RLE8 || compression == BI_RLE4) {
    // A few compressed bytes can claim a huge picture: hold such pictures to a sane size.
    if (width * height > (int64_t(1) << 24)) Bad("dimensions");
    QImage img(w, hgt, QImage::Format_Indexed8);
    if (img.isNull()) Bad("out of memory");
    img.setColorTable(table);
    img.fill(0);
    int x = 0, y = 0;  // y counts file rows (bottom-up)
    size_t i = 0;
    auto put = [&](int idx) {
      if (x < w && y < hgt) img.scanLine(hgt - 1 - y)[x] = uint8_t(idx);
      ++x;
    };
    while (y < hgt) {
      if (i + 2 > avail) Bad("truncated compressed data");
      uint8_t n = px[i], v = px[i + 1];
      i += 2;
      if (n > 0) {
        for (int k = 0; k < n && x < w; ++k)
          put(bits == 8 ? v : ((k & 1) ? (v & 0x0F) : (v >> 4)));
        continue;
      }
      if (v == 0) {  // end of line
        x = 0;
        ++y;
      } else if (v == 1) {  // end of bitmap
        break;
      } else if (v == 2) {  // delta
        if (i + 2 > avail) Bad("truncated compressed data");
        x += px[i];
        y += px[i + 1];
        i += 2;
      } else {  // absolute run of v pixels, padded to a 16-bit boundary
        size_t bytes = bits == 8 ? v : (size_t(v) + 1) / 2;
        size_t padded = (bytes + 1) & ~size_t(1);
        if (i + padded > avail) Bad("truncated compressed data");
        for (int k = 0; k < v; ++k)
          put(bits == 8 ? px[i + k] : ((k & 1) ? (px[i + k / 2] & 0x0F) : (px[i + k / 2] >> 4)));
        i += padded;
      }
    }
    pf = bits == 8 ? pf8bit : pf4bit;
    return img;
  }

  size_t lastRow = (size_t(w) * bits + 7) / 8;
  if (avail < rowSize * size_t(hgt - 1) + lastRow) Bad("truncated pixel data");

  QImage img;
  switch (bits) {
    case 1: {
      img = QImage(w, hgt, QImage::Format_Mono);
      if (img.isNull()) Bad("out of memory");
      img.setColorTable(table);
      size_t n = std::min<size_t>(img.bytesPerLine(), lastRow);
      for (int r = 0; r < hgt; ++r) std::memcpy(img.scanLine(dstRow(r)), px + rowSize * r, n);
      pf = pf1bit;
      break;
    }
    case 4: {
      img = QImage(w, hgt, QImage::Format_Indexed8);
      if (img.isNull()) Bad("out of memory");
      img.setColorTable(table);
      for (int r = 0; r < hgt; ++r) {
        const uint8_t* s = px + rowSize * r;
        uint8_t* d = img.scanLine(dstRow(r));
        for (int x = 0; x < w; ++x) d[x] = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
      }
      pf = pf4bit;
      break;
    }
    case 8: {
      img = QImage(w, hgt, QImage::Format_Indexed8);
      if (img.isNull()) Bad("out of memory");
      img.setColorTable(table);
      for (int r = 0; r < hgt; ++r) std::memcpy(img.scanLine(dstRow(r)), px + rowSize * r, size_t(w));
      pf = pf8bit;
      break;
    }
    case 24: {
      img = QImage(w, hgt, QImage::Format_BGR888);
      if (img.isNull()) Bad("out of memory");
      // Both keep blue, green, red in memory.
      for (int r = 0; r < hgt; ++r) {
        const uint8_t* s = px + rowSize * r;
        uint8_t* d = img.scanLine(dstRow(r));
        std::memcpy(d, s, size_t(w) * 3);
      }
      pf = pf24bit;
      break;
    }
    case 16:
    case 32: {
      bool std555 = bits == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
      bool std565 = bits == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
      if (std555 || std565) {
        img = QImage(w, hgt, std555 ? QImage::Format_RGB555 : QImage::Format_RGB16);
        if (img.isNull()) Bad("out of memory");
        for (int r = 0; r < hgt; ++r) std::memcpy(img.scanLine(dstRow(r)), px + rowSize * r, size_t(w) * 2);
        pf = std555 ? pf15bit : pf16bit;
        break;
      }
      img = QImage(w, hgt, QImage::Format_RGB32);
      if (img.isNull()) Bad("out of memory");
      Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
      for (int r = 0; r < hgt; ++r) {
        const uint8_t* s = px + rowSize * r;
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(dstRow(r)));
        for (int x = 0; x < w; ++x) {
          uint32_t v = bits == 16 ? U16(s + 2 * x) : U32(s + 4 * x);
          d[x] = qRgb(cr.Get(v), cg.Get(v), cb.Get(v));
        }
      }
      pf = pf32bit;
      break;
    }
  }
  return img;
}

std::string WriteBmp(const QImage& src, TPixelFormat pf, bool fileHeader) {
  int bits = TBitmap::Impl::Bits(pf);
  QImage img = src;
  if (img.format() != TBitmap::Impl::QtFormat(pf)) img = img.convertToFormat(TBitmap::Impl::QtFormat(pf));
  const int w = img.width(), h = img.height();
  const size_t rowSize = ((size_t(w) * bits + 31) / 32) * 4;
  QList<QRgb> table;
  if (bits <= 8) {
    table = img.colorTable();
    PadTable(table, bits);
  }
  bool fields = pf == pf16bit;
  uint32_t headerBytes = 40 + (fields ? 12 : 0) + uint32_t(table.size()) * 4;
  std::string out;
  out.reserve(14 + headerBytes + rowSize * h);
  if (fileHeader) {
    out += "BM";
    Put32(out, uint32_t(14 + headerBytes + rowSize * h));
    Put32(out, 0);
    Put32(out, 14 + headerBytes);
  }
  Put32(out, 40);
  Put32(out, uint32_t(w));
  Put32(out, uint32_t(h));
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  Put32(out, fields ? BI_BITFIELDS : BI_RGB);
  Put32(out, uint32_t(rowSize * h));
  Put32(out, 3780);  // 96 pixels per inch in pixels per metre
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  if (fields) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  for (QRgb c : table) {
    out.push_back(char(qBlue(c)));
    out.push_back(char(qGreen(c)));
    out.push_back(char(qRed(c)));
    out.push_back(0);
  }
  std::string row(rowSize, '\0');
  for (int r = h - 1; r >= 0; --r) {
    std::fill(row.begin(), row.end(), '\0');
    const uint8_t* s = img.constScanLine(r);
    switch (bits) {
      case 4:
        for (int x = 0; x < w; ++x) row[size_t(x / 2)] |= char((x & 1) ? (s[x] & 0x0F) : (s[x] << 4));
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          std::memcpy(&row[size_t(x) * 4], s + 4 * x, 3);
          row[size_t(x) * 4 + 3] = 0;
        }
        break;
      default:
        std::memcpy(row.data(), s, std::min<size_t>(rowSize, (size_t(w) * bits + 7) / 8));
        break;
    }
    out += row;
  }
  return out;
}
