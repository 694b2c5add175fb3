// A small PNG reader on zlib (8-bit RGB or RGBA, not interlaced), so saved window images are
// checked by a reader other than the one that wrote them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace png {

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Rgb;  // $00RRGGBB per pixel, top-down

  uint32_t At(int x, int y) const { return Rgb.at(size_t(y) * size_t(Width) + size_t(x)); }
};

inline Image Decode(const std::string& file) {
  auto be32 = [&](size_t p) {
    if (p + 4 > file.size()) throw std::runtime_error("png: cut short");
    const auto* b = reinterpret_cast<const uint8_t*>(file.data()) + p;
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  };
  if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("png: no signature");
  Image img;
  int channels = 0;
  std::string idat;
  for (size_t p = 8; p + 8 <= file.size();) {
    uint32_t len = be32(p);
    std::string type = file.substr(p + 4, 4);
    if (p + 12 + len > file.size()) throw std::runtime_error("png: chunk cut short");
    const char* data = file.data() + p + 8;
    if (type == "IHDR") {
      img.Width = int(be32(p + 8));
      img.Height = int(be32(p + 12));
      int depth = uint8_t(data[8]), color = uint8_t(data[9]), interlace = uint8_t(data[12]);
      if (depth != 8 || (color != 2 && color != 6) || interlace != 0)
        throw std::runtime_error("png: unsupported form");
      channels = color == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      idat.append(data, len);
    } else if (type == "IEND") {
      break;
    }
    p += 12 + len;
  }
  if (!channels) throw std::runtime_error("png: no header");
  size_t stride = size_t(img.Width) * size_t(channels);
  std::vector<uint8_t> raw((stride + 1) * size_t(img.Height));
  uLongf rawLen = uLongf(raw.size());
  if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())) != Z_OK ||
      rawLen != raw.size())
    throw std::runtime_error("png: bad image data");
  // Undo the per-row filters.
  std::vector<uint8_t> prev(stride), row(stride);
  img.Rgb.reserve(size_t(img.Width) * size_t(img.Height));
  for (int y = 0; y < img.Height; ++y) {
    const uint8_t* in = raw.data() + size_t(y) * (stride + 1);
    int filter = in[0];
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= size_t(channels) ? row[i - size_t(channels)] : 0;
      int b = prev[i];
      int c = i >= size_t(channels) ? prev[i - size_t(channels)] : 0;
      int pred = 0;
      switch (filter) {
        case 0: pred = 0; break;
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw std::runtime_error("png: bad filter");
      }
      row[i] = uint8_t(in[1 + i] + pred);
    }
    for (int x = 0; x < img.Width; ++x) {
      const uint8_t* px = row.data() + size_t(x) * size_t(channels);
      img.Rgb.push_back(uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
    }
    prev.swap(row);
  }
  return img;
}

}  // namespace png
