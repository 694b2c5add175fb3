#include "controls/giffile.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- extensions and frames

uint8_t TExtension::Label() const {
  static const uint8_t labels[4] = {0xF9, 0x01, 0xFF, 0xFE};
  return labels[Kind];
}

int TExtension::HeaderSize() const {
  static const int sizes[4] = {6, 13, 12, 0};
  return sizes[Kind];
}

TExtension TExtension::GraphicControl() {
  TExtension e;
  e.Kind = ekGraphicControl;
  e.Header[0] = 4;
  return e;
}

void TGIFFrameData::Reset() {
  Item = std::make_shared<TGIFItem>();
  LocalColors = false;
  Grayscale = false;
  Corrupted = false;
  TransparentColor = kGIFNoColor;
  Left = Top = 0;
  Interlaced = false;
  DelayTime = 0;
  DisposalMethod = 0;
}

const std::vector<String>* TGIFFrameData::Comment() const {
  for (auto it = Extensions.rbegin(); it != Extensions.rend(); ++it)
    if (it->Kind == ekComment) return &it->Data;
  return nullptr;
}

// ---------------------------------------------------------------- reading

namespace {

[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }

class TByteReader {
public:
  explicit TByteReader(std::string_view data) : data_(data) {}
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }
  uint8_t Byte() {
    if (AtEnd()) ReadError();
    return uint8_t(data_[pos_++]);
  }
  std::string_view Bytes(size_t n) {
    if (n > Remaining()) ReadError();
    std::string_view s = data_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  uint16_t Word() {
    auto b = Bytes(2);
    return uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8);
  }
  void SkipToEnd() { pos_ = data_.size(); }

private:
  std::string_view data_;
  size_t pos_ = 0;
};

void ReadColorTable(TByteReader& r, TGIFColorTable& table, int count) {
  auto b = r.Bytes(size_t(count) * 3);
  table.Clear();
  table.Count = count;
  std::memcpy(table.Colors, b.data(), b.size());
}

// Data sub-blocks until a zero count or the end of the data.
void ReadSubBlocks(TByteReader& r, std::vector<String>& lines) {
  while (!r.AtEnd()) {
    uint8_t n = r.Byte();
    if (n == 0) break;
    lines.emplace_back(r.Bytes(n));
  }
}

TExtension ReadExtension(TByteReader& r) {
  TExtension e;
  uint8_t label = r.Byte();
  switch (label) {
    case 0xF9: e.Kind = ekGraphicControl; break;
    case 0xFE: e.Kind = ekComment; break;
    case 0x01: e.Kind = ekPlainText; break;
    case 0xFF: e.Kind = ekApplication; break;
    default: throw EInvalidGraphicOperation(Format("Unrecognized extension block: %.2x", {int(label)}));
  }
  auto h = r.Bytes(size_t(e.HeaderSize()));
  std::memcpy(e.Header.data(), h.data(), h.size());
  if (e.Kind != ekGraphicControl) ReadSubBlocks(r, e.Data);
  return e;
}

bool SameTextN(const uint8_t* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(a[i]) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

void ReadFrame(TByteReader& r, const TGIFFileData& file, TGIFFrameData& f) {
  TGIFItem& item = *f.Item;
  item.Raster.clear();
  int left = r.Word(), top = r.Word(), width = r.Word(), height = r.Word();
  uint8_t packed = r.Byte();
  f.Interlaced = packed & 0x40;
  if (packed & 0x80) {
    f.LocalColors = true;
    item.BitsPerPixel = (packed & 7) + 1;
    ReadColorTable(r, item.Table, 1 << item.BitsPerPixel);
  } else {
    f.LocalColors = false;
    item.Table.Clear();
  }
  // Raster data: copied as it stands; a block cut short marks the frame instead of failing.
  if (r.AtEnd()) {
    f.Corrupted = true;
  } else {
    item.Raster += char(r.Byte());
    while (!r.AtEnd()) {
      uint8_t n = r.Byte();
      if (n > r.Remaining()) {
        f.Corrupted = true;
        r.SkipToEnd();
        break;
      }
      item.Raster += char(n);
      if (n == 0) break;
      item.Raster.append(r.Bytes(n));
    }
  }
  if (width == 0) width = file.ScreenWidth;
  if (height == 0) height = file.ScreenHeight;
  f.Left = left;
  f.Top = top;
  item.Width = width;
  item.Height = height;
  item.Packed = packed;
  if (!f.LocalColors) item.Table = file.Global;

  f.DelayTime = 0;
  for (const TExtension& e : f.Extensions) {
    if (e.Kind != ekGraphicControl) continue;
    uint8_t p = e.Header[1];
    int index = e.Header[4];
    if (p & 1) {
      if (index < item.Table.Count) f.TransparentColor = int32_t(item.Table.Color(index));
    } else {
      f.TransparentColor = kGIFNoColor;
    }
    int delay = (e.Header[2] | e.Header[3] << 8) * 10;
    f.DelayTime = uint16_t(std::min(65535, std::max<int>(f.DelayTime, delay)));
    f.DisposalMethod = uint8_t((p & 0x1C) >> 2);
  }
}

}  // namespace

void ReadGIFData(std::string_view bytes, TGIFFileData& file) {
  if (bytes.empty()) return;
  TByteReader r(bytes);
  auto sig = r.Bytes(6);
  const auto* s = reinterpret_cast<const uint8_t*>(sig.data());
  if (!SameTextN(s, "GIF", 3)) throw EInvalidGraphicOperation("Unknown GIF version");
  if (SameTextN(s + 3, "87a", 3))
    file.Version = gv87a;
  else if (SameTextN(s + 3, "89a", 3))
    file.Version = gv89a;
  else
    throw EInvalidGraphicOperation("Unknown GIF version");

  file.ScreenWidth = r.Word();
  file.ScreenHeight = r.Word();
  uint8_t packed = r.Byte();
  uint8_t background = r.Byte();
  file.Aspect = r.Byte();
  file.GlobalDepth = uint8_t((packed & 7) + 1);
  file.ColorResolution = uint8_t(((packed & 0x70) >> 4) + 1);
  if (packed & 0x80) {
    ReadColorTable(r, file.Global, 1 << file.GlobalDepth);
    if (background < file.Global.Count) file.BackgroundColor = int32_t(file.Global.Color(background));
  }

  uint8_t sep = 0;
  while (!r.AtEnd() && (sep = r.Byte()) == 0) {
  }
  std::vector<TExtension> gathered;
  while (sep != 0 && sep != ';' && !r.AtEnd()) {
    while (sep == '!') {
      TExtension e = ReadExtension(r);
      switch (e.Kind) {
        case ekPlainText: gathered.clear(); break;
        case ekApplication: {
          size_t n = std::min<size_t>(e.Header[0], 11);
          bool loop = n > 0 && (SameTextN(e.Header.data() + 1, "NETSCAPE2.0", n) ||
                                SameTextN(e.Header.data() + 1, "ANIMEXTS1.0", n));
          if (loop && !e.Data.empty() && e.Data[0].size() >= 3 && e.Data[0][0] == 1) {
            file.Looping = true;
            file.RepeatCount = uint16_t(std::min(30000, uint8_t(e.Data[0][1]) | uint8_t(e.Data[0][2]) << 8));
          }
          break;
        }
        default: gathered.push_back(std::move(e));
      }
      sep = r.AtEnd() ? ';' : r.Byte();
    }
    if (sep == ',') {
      TGIFFrameData f;
      if (file.Global.Count > 0) f.Item->BitsPerPixel = GIFDepthForCount(file.Global.Count);
      f.Extensions = std::move(gathered);
      gathered.clear();
      ReadFrame(r, file, f);
      file.Frames.push_back(std::move(f));
      sep = r.AtEnd() ? ';' : r.Byte();
      if (sep != '!' && sep != ',' && sep != ';') sep = 0;
    } else {
      if (file.Comment.empty()) {
        for (const TExtension& e : gathered) {
          if (e.Kind != ekComment) continue;
          if (!file.Comment.empty()) file.Comment.push_back("\r\n\r\n");
          file.Comment.insert(file.Comment.end(), e.Data.begin(), e.Data.end());
        }
      }
      gathered.clear();
      if (sep != 0 && sep != ';') throw EInvalidGraphicOperation("Stream read error");
    }
  }
}

// ---------------------------------------------------------------- decoding and encoding

TDIBImage DecodeFrame(TGIFFrameData& frame, const TGIFProgress& progress) {
  const TGIFItem& item = *frame.Item;
  TDIBImage dib;
  if (item.Raster.empty()) return dib;
  int bits;
  if (item.BitsPerPixel == 1)
    bits = 1;
  else if (item.BitsPerPixel >= 2 && item.BitsPerPixel <= 4)
    bits = 4;
  else if (item.BitsPerPixel >= 5 && item.BitsPerPixel <= 8)
    bits = 8;
  else
    throw EInvalidGraphicOperation("Wrong number of colors; must be a power of 2");
  dib.Allocate(item.Width, item.Height, bits);
  for (int i = 0; i < item.Table.Count && i < (1 << bits); ++i)
    dib.Palette.push_back(uint32_t(item.Table.Colors[i][2]) | uint32_t(item.Table.Colors[i][1]) << 8 |
                          uint32_t(item.Table.Colors[i][0]) << 16);
  bool corrupted = false;
  LZWDecode(reinterpret_cast<const uint8_t*>(item.Raster.data()), item.Raster.size(), dib, frame.Interlaced,
            item.BitsPerPixel, corrupted, true, progress);
  if (corrupted) frame.Corrupted = true;
  return dib;
}

void EncodeFrame(TGIFFileData& file, TGIFFrameData& frame, const TDIBImage& dib, const TGIFProgress& progress) {
  if (dib.BitCount != 1 && dib.BitCount != 4 && dib.BitCount != 8)
    throw EInvalidGraphicOperation("GIF image encoding error");
  CheckGIFFrameSize(dib.Width, dib.Height);
  TGIFItem& item = *frame.Item;
  int count = 1 << dib.BitCount;
  frame.Interlaced = false;
  item.Table.Clear();
  item.Table.Count = std::min(256, count);
  for (int i = 0; i < item.Table.Count && size_t(i) < dib.Palette.size(); ++i) {
    uint32_t q = dib.Palette[size_t(i)];
    item.Table.Colors[i][0] = uint8_t(q >> 16);
    item.Table.Colors[i][1] = uint8_t(q >> 8);
    item.Table.Colors[i][2] = uint8_t(q);
  }
  item.Raster.clear();
  try {
    LZWEncode(dib, false, item.Raster, progress);
  } catch (const EAbort&) {
    frame.Reset();
    throw;
  }
  item.BitsPerPixel = GIFDepthForCount(item.Table.Count);
  if (file.Global.Count == 0) {
    file.Global = item.Table;
    file.GlobalDepth = uint8_t(item.BitsPerPixel);
    frame.LocalColors = false;
  } else {
    frame.LocalColors = true;
  }
  item.Width = dib.Width;
  item.Height = dib.Height;
  file.ScreenWidth = std::max(file.ScreenWidth, item.Width + frame.Left);
  file.ScreenHeight = std::max(file.ScreenHeight, item.Height + frame.Top);
}

void UpdateGraphicControl(TGIFFileData& file, TGIFFrameData& frame) {
  TExtension* gce = nullptr;
  for (auto& e : frame.Extensions)
    if (e.Kind == ekGraphicControl) gce = &e;
  if (!gce && (frame.DelayTime > 0 || frame.TransparentColor != kGIFNoColor || frame.DisposalMethod != 0)) {
    frame.Extensions.push_back(TExtension::GraphicControl());
    gce = &frame.Extensions.back();
  }
  if (gce) {
    uint16_t delay = uint16_t(frame.DelayTime / 10);
    gce->Header[2] = uint8_t(delay & 0xFF);
    gce->Header[3] = uint8_t(delay >> 8);
    int index = frame.TransparentColor != kGIFNoColor ? frame.Item->Table.IndexOf(uint32_t(frame.TransparentColor)) : -1;
    if (index >= 0) {
      gce->Header[4] = uint8_t(index);
      gce->Header[1] |= 1;
    } else {
      gce->Header[1] &= uint8_t(~1);
    }
    gce->Header[1] = uint8_t((gce->Header[1] & 0xE3) | ((frame.DisposalMethod & 7) << 2));
  }
  for (size_t i = frame.Extensions.size(); i-- > 0;)
    if (frame.Extensions[i].Kind == ekComment && frame.Extensions[i].Data.empty())
      frame.Extensions.erase(frame.Extensions.begin() + std::ptrdiff_t(i));
  if (!frame.Extensions.empty()) file.Version = gv89a;
}

void RecomputeScreenSize(TGIFFileData& file) {
  file.ScreenWidth = 0;
  file.ScreenHeight = 0;
  for (const auto& f : file.Frames) {
    file.ScreenWidth = std::max(file.ScreenWidth, f.Item->Width + f.Left);
    file.ScreenHeight = std::max(file.ScreenHeight, f.Item->Height + f.Top);
  }
}

// ---------------------------------------------------------------- writing

namespace {

void PutWord(String& s, int64_t v) {
  if (v < 0 || v > 65535) throw EInvalidGraphicOperation(Format("GIF image size %d is too large", {v}));
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

void PutTable(String& s, const TGIFColorTable& t) {
  s.append(reinterpret_cast<const char*>(t.Colors), size_t(t.Count) * 3);
}

}  // namespace

void AppendSubBlocks(String& out, const std::vector<String>& lines) {
  for (const String& line : lines) {
    size_t n = std::min<size_t>(line.size(), 255);
    if (n == 0) continue;
    out += char(n);
    out.append(line, 0, n);
  }
  out += '\0';
}

String WriteGIFData(TGIFFileData& file) {
  String s;
  size_t rasterBytes = 0;
  for (const auto& f : file.Frames) rasterBytes += f.Item->Raster.size() + 800;
  s.reserve(rasterBytes + 1024);
  s += file.Version == gv89a ? "GIF89a" : "GIF87a";

  RecomputeScreenSize(file);
  PutWord(s, file.ScreenWidth);
  PutWord(s, file.ScreenHeight);
  if (file.Global.Count > 0) {
    int bits = 0;
    for (int n = 1; n <= 8; ++n)
      if (file.Global.Count == 1 << n) bits = n;
    if (!bits) throw EInvalidGraphicOperation("Wrong number of colors; must be a power of 2");
    int depth = file.GlobalDepth >= 1 && file.GlobalDepth <= 8 ? file.GlobalDepth : bits;
    s += char(0x80 + ((bits - 1) << 4) + (depth - 1));
    int bg = file.BackgroundColor != kGIFNoColor ? file.Global.IndexOf(uint32_t(file.BackgroundColor)) : 0;
    s += char(std::max(bg, 0));
  } else {
    s += '\0';
    s += '\0';
  }
  s += char(file.Aspect);
  PutTable(s, file.Global);

  if (file.Looping && file.Frames.size() >= 2) {
    s += "\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01";
    s += char(file.RepeatCount & 0xFF);
    s += char(file.RepeatCount >> 8);
    s += '\0';
  }

  for (auto& f : file.Frames) {
    for (const TExtension& e : f.Extensions) {
      s += '\x21';
      s += char(e.Label());
      s.append(reinterpret_cast<const char*>(e.Header.data()), size_t(e.HeaderSize()));
      if (e.Kind != ekGraphicControl) AppendSubBlocks(s, e.Data);
    }
    TGIFItem& item = *f.Item;
    s += '\x2C';
    PutWord(s, f.Left);
    PutWord(s, f.Top);
    PutWord(s, item.Width);
    PutWord(s, item.Height);
    uint8_t packed = 0;
    if (f.LocalColors) {
      item.BitsPerPixel = GIFDepthForCount(item.Table.Count);
      packed = uint8_t(0x80 + item.BitsPerPixel - 1);
    }
    if (f.Interlaced) packed |= 0x40;
    s += char(packed);
    if (f.LocalColors) {
      // The table written must match the size the descriptor announces.
      TGIFColorTable t = item.Table;
      t.Count = 1 << item.BitsPerPixel;
      PutTable(s, t);
    }
    s += item.Raster;
  }

  if (!file.Comment.empty()) {
    s += "\x21\xFE";
    AppendSubBlocks(s, file.Comment);
  }
  s += ';';
  return s;
}
