#include "platform/core/richtext.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_set>

namespace {

// Bytes $80-$FF of the single-byte Windows code pages that documents name.
struct CodePageTable {
  int codePage;
  char16_t map[128];
};
const CodePageTable kCodePages[] = {
    {1250, {0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9}},
    {1251, {0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F}},
    {1252, {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF}},
    {1253, {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0xFFFD, 0x2039, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0xFFFD, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7, 0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, 0x03A0, 0x03A1, 0xFFFD, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0xFFFD}},
    {1254, {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF}},
    {1257, {0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0xFFFD, 0x2039, 0xFFFD, 0x00A8, 0x02C7, 0x00B8, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0x00AF, 0x02DB, 0xFFFD, 0x00A0, 0xFFFD, 0x00A2, 0x00A3, 0x00A4, 0xFFFD, 0x00A6, 0x00A7, 0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6, 0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112, 0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B, 0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7, 0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF, 0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113, 0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137, 0x012B, 0x013C, 0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7, 0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9}},
};

const char16_t* codePageMap(int codePage) {
  for (const CodePageTable& t : kCodePages)
    if (t.codePage == codePage) return t.map;
  return kCodePages[2].map;  // unknown pages read as 1252, the usual one
}

// The code page a font's \fcharset selects; 0 keeps the document's \ansicpg.
int charsetCodePage(int charset) {
  switch (charset) {
    case 238: return 1250;
    case 204: return 1251;
    case 161: return 1253;
    case 162: return 1254;
    case 186: return 1257;
    default: return 0;
  }
}

char32_t decodeByte(unsigned char b, int codePage) {
  if (b < 0x80) return b;
  return codePageMap(codePage)[b - 0x80];
}

// Length of the valid UTF-8 sequence at s[i], 0 when it is not one.
size_t utf8SequenceAt(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t len;
  char32_t cp;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return len;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose text is not part of the document.
bool isSkippedDestination(std::string_view w) {
  static const char* const kSkipped[] = {
      "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
      "footerr", "footerf", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
      "fldinst", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl",
      "pntext", "listtext", "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "shp", "shpinst", "nonshppict",
      "userprops", "docvar", "template", "pgdsctbl", "mmathPr", "upr", "txe", "tc", "xe", "fonttblalt",
      "operator", "author", "title", "subject", "keywords", "comment", "doccomm", "company", "category"};
  static const std::unordered_set<std::string_view> set(std::begin(kSkipped), std::end(kSkipped));
  return set.count(w) != 0;
}

// Control words that stand for one character.
const std::pair<std::string_view, char32_t> kSymbols[] = {
    {"bullet", 0x2022}, {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},
    {"qmspace", 0x2005}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"zwj", 0x200D}, {"zwnj", 0x200C}, {"ltrmark", 0x200E}, {"rtlmark", 0x200F}};

constexpr int32_t kIntLimit = 0x7FFFFFFF;
constexpr int kMaxIndent = 31680;  // 22 inches in twips
constexpr int kMaxHalfPoints = 3276;

class RtfReader {
public:
  RtfReader(std::string_view in, const TRichCharFormat& defaults) : in_(in), defaults_(defaults) {}

  TRichDocument Read() {
    doc_.Paragraphs.clear();
    const size_t n = in_.size();
    while (pos_ < n && !done_) {
      char c = in_[pos_];
      switch (c) {
        case '{':
          ++pos_;
          openGroup();
          break;
        case '}':
          ++pos_;
          closeGroup();
          break;
        case '\\':
          ++pos_;
          control();
          break;
        case '\r':
        case '\n':
          ++pos_;
          break;
        case '\t':
          ++pos_;
          character('\t');
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            ++pos_;
          } else if (static_cast<unsigned char>(c) >= 0x80) {
            ++pos_;
            character(decodeByte(static_cast<unsigned char>(c), codePage()));
          } else {
            plainText();
          }
      }
    }
    flushText();
    if (!cur_.Runs.empty() || doc_.Paragraphs.empty()) {
      if (cur_.Runs.empty()) cur_.Format = st_.para;
      doc_.Paragraphs.push_back(std::move(cur_));
    }
    return std::move(doc_);
  }

private:
  enum Dest : uint8_t { dText, dSkip, dFontTable, dColorTable, dNumbering };
  struct State {
    int font = -1;  // -1: the default font (\deff)
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0, back = 0;  // colour table indexes
    int uc = 1;
    TRichParaFormat para;
    Dest dest = dText;
  };
  struct Font {
    String name;
    int charset = 0;
  };

  int codePage() const {
    if (st_.dest == dText) {
      auto f = fonts_.find(st_.font < 0 ? deff_ : st_.font);
      if (f != fonts_.end()) {
        int cp = charsetCodePage(f->second.charset);
        if (cp) return cp;
      }
    } else if (st_.dest == dFontTable) {
      int cp = charsetCodePage(fontCharset_);
      if (cp) return cp;
    }
    return ansiCodePage_;
  }

  void openGroup() {
    skip_ = 0;
    starred_ = false;
    if (!started_) {
      started_ = true;
      return;
    }
    if (int(stack_.size()) >= kRtfMaxDepth) throw ERtfError("The rich text is nested too deeply");
    stack_.push_back(st_);
  }

  void closeGroup() {
    skip_ = 0;
    starred_ = false;
    if (stack_.empty()) {
      done_ = true;  // the document's own group is closed; anything after it is not read
      return;
    }
    if (st_.dest == dFontTable && !fontName_.empty()) commitFont();
    const bool numbering = st_.dest == dNumbering;
    st_ = stack_.back();
    stack_.pop_back();
    // The numbering group sets the paragraph it stands in.
    if (numbering && st_.dest != dNumbering) {
      st_.para.Bullets = pnBullet_;
      pnBullet_ = false;
    }
    formatDirty_ = true;
  }

  // A run of printable ASCII in one go: the common case of document text.
  void plainText() {
    size_t start = pos_;
    const size_t n = in_.size();
    while (pos_ < n) {
      char c = in_[pos_];
      if (c == '\\' || c == '{' || c == '}' || static_cast<unsigned char>(c) < 0x20 ||
          static_cast<unsigned char>(c) >= 0x80)
        break;
      ++pos_;
    }
    std::string_view text = in_.substr(start, pos_ - start);
    while (skip_ > 0 && !text.empty()) {
      --skip_;
      text.remove_prefix(1);
    }
    if (text.empty()) return;
    if (highSurrogate_) {
      highSurrogate_ = 0;
      put(0xFFFD);
    }
    switch (st_.dest) {
      case dText:
        prepareText();
        pending_.append(text);
        break;
      case dFontTable:
      case dColorTable:
        for (char c : text) tableCharacter(char32_t(c));
        break;
      case dSkip:
      case dNumbering:
        break;
    }
  }

  void character(char32_t cp) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    emit(cp);
  }

  // A high surrogate not followed by its low half stands for nothing readable.
  void emit(char32_t cp) {
    if (highSurrogate_) {
      highSurrogate_ = 0;
      put(0xFFFD);
    }
    put(cp);
  }

  void put(char32_t cp) {
    if (cp < 0x20 && cp != '\t' && cp != '\v') return;  // nothing a rich edit shows
    switch (st_.dest) {
      case dText:
        prepareText();
        pending_ += Utf8Encode(cp);
        break;
      case dFontTable:
      case dColorTable:
        tableCharacter(cp);
        break;
      case dSkip:
      case dNumbering:
        break;
    }
  }

  void tableCharacter(char32_t cp) {
    if (cp < 0x20) return;
    if (st_.dest == dFontTable) {
      if (cp == ';') commitFont();
      else fontName_ += Utf8Encode(cp);
    } else if (cp == ';') {
      colors_.push_back(colorSet_ ? int32_t(red_ | (green_ << 8) | (blue_ << 16)) : kRichAutoColor);
      red_ = green_ = blue_ = 0;
      colorSet_ = false;
    }
  }

  void commitFont() {
    size_t b = fontName_.find_first_not_of(' ');
    size_t e = fontName_.find_last_not_of(' ');
    Font f;
    f.name = b == String::npos ? String() : fontName_.substr(b, e - b + 1);
    f.charset = fontCharset_;
    fonts_[fontNumber_] = std::move(f);
    fontName_.clear();
    fontCharset_ = 0;
  }

  int32_t colorAt(int index) const {
    return index >= 0 && size_t(index) < colors_.size() ? colors_[size_t(index)] : kRichAutoColor;
  }

  // Before text is added: a changed format closes the pending text.
  void prepareText() {
    if (formatDirty_) {
      TRichCharFormat f;
      auto font = fonts_.find(st_.font < 0 ? deff_ : st_.font);
      if (font != fonts_.end()) {
        f.FontName = font->second.name;
        f.FontCharset = font->second.charset;
      } else {
        f.FontName = defaults_.FontName;
        f.FontCharset = defaults_.FontCharset;
      }
      f.HalfPoints = st_.halfPoints;
      f.Bold = st_.bold;
      f.Italic = st_.italic;
      f.Underline = st_.underline;
      f.StrikeOut = st_.strike;
      f.Color = colorAt(st_.color);
      f.BackColor = colorAt(st_.back);
      if (!(f == pendingFormat_)) {
        flushText();
        pendingFormat_ = std::move(f);
      }
      formatDirty_ = false;
    }
    cur_.Format = st_.para;
  }

  void flushText() {
    if (pending_.empty()) return;
    if (!cur_.Runs.empty() && cur_.Runs.back().Format == pendingFormat_) {
      cur_.Runs.back().Text += pending_;
    } else {
      cur_.Runs.push_back(TRichRun{pendingFormat_, pending_});
    }
    pending_.clear();
  }

  void endParagraph() {
    if (st_.dest != dText) return;
    flushText();
    cur_.Format = st_.para;
    doc_.Paragraphs.push_back(std::move(cur_));
    cur_ = TRichParagraph{};
  }

  void unicode(int32_t value) {
    char32_t cp = char32_t(value < 0 ? value + 65536 : value);
    if (value < -32768 || cp > 0xFFFF) cp = 0xFFFD;
    skip_ = st_.uc;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (highSurrogate_) put(0xFFFD);
      highSurrogate_ = cp;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      put(highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD);
      highSurrogate_ = 0;
    } else {
      emit(cp);
    }
  }

  void control() {
    const size_t n = in_.size();
    if (pos_ >= n) return;  // a lone backslash at the end
    char c = in_[pos_];
    if (!isLetter(c)) {
      ++pos_;
      switch (c) {
        case '\'': {
          int hi = pos_ < n ? hexValue(in_[pos_]) : -1;
          int lo = pos_ + 1 < n ? hexValue(in_[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) {  // a broken escape stands for nothing
            if (hi >= 0) ++pos_;
            return;
          }
          pos_ += 2;
          character(decodeByte(static_cast<unsigned char>(hi * 16 + lo), codePage()));
          return;
        }
        case '\\':
        case '{':
        case '}':
          character(char32_t(c));
          return;
        case '~':
          character(0x00A0);
          return;
        case '_':
          character(0x2011);
          return;
        case '*':  // an ignorable destination: only the numbering group is read
          starred_ = true;
          return;
        case '\r':
        case '\n':
          endParagraph();
          return;
        default:
          return;  // \- \: \| and unknown symbols
      }
    }
    size_t start = pos_;
    while (pos_ < n && isLetter(in_[pos_])) ++pos_;
    std::string_view word = in_.substr(start, std::min<size_t>(pos_ - start, 32));
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    if (pos_ < n && in_[pos_] == '-' && pos_ + 1 < n && isDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < n && isDigit(in_[pos_])) {
      hasParam = true;
      if (param <= kIntLimit) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (param > kIntLimit) param = kIntLimit;
    if (negative) param = -param;
    if (pos_ < n && in_[pos_] == ' ') ++pos_;
    controlWord(word, hasParam, int32_t(param));
  }

  static int clampInt(int64_t v, int lo, int hi) { return int(std::clamp<int64_t>(v, lo, hi)); }

  void controlWord(std::string_view w, bool hasParam, int32_t p) {
    if (w == "bin") {  // binary data: never text, never parsed
      size_t count = hasParam && p > 0 ? size_t(p) : 0;
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    if (starred_) {
      starred_ = false;
      if (st_.dest != dSkip) {
        st_.dest = w == "pn" ? dNumbering : dSkip;
        pnBullet_ = false;
        return;
      }
    }
    if (st_.dest == dSkip) return;
    if (st_.dest == dNumbering) {
      if (w == "pnlvlblt") pnBullet_ = true;
      else if (w == "pnlvlbody" || w == "pnlvlcont" || (w.substr(0, 5) == "pnlvl" && hasParam)) pnBullet_ = false;
      return;
    }
    if (skip_ > 0) {  // a control word standing in for a \u character
      --skip_;
      return;
    }
    if (st_.dest == dFontTable) {
      if (w == "f") fontNumber_ = p, fontCharset_ = 0, fontName_.clear();
      else if (w == "fcharset") fontCharset_ = p;
      else if (w == "u") unicode(p);
      else if (w == "uc") st_.uc = clampInt(p, 0, 16);
      return;
    }
    if (st_.dest == dColorTable) {
      int v = clampInt(p, 0, 255);
      if (w == "red") red_ = v, colorSet_ = true;
      else if (w == "green") green_ = v, colorSet_ = true;
      else if (w == "blue") blue_ = v, colorSet_ = true;
      return;
    }
    bool on = !hasParam || p != 0;
    if (w == "par" || w == "page" || w == "sect" || w == "row") return endParagraph();
    if (w == "pard") { st_.para = TRichParaFormat{}; return; }
    if (w == "plain") {
      st_.font = -1;
      st_.halfPoints = 24;
      st_.bold = st_.italic = st_.underline = st_.strike = false;
      st_.color = st_.back = 0;
      formatDirty_ = true;
      return;
    }
    if (w == "tab" || w == "cell" || w == "nestcell") return character('\t');
    if (w == "line") return character('\v');
    if (w == "u") return unicode(p);
    if (w == "b") { st_.bold = on; formatDirty_ = true; return; }
    if (w == "i") { st_.italic = on; formatDirty_ = true; return; }
    if (w == "strike") { st_.strike = on; formatDirty_ = true; return; }
    if (w == "ulnone") { st_.underline = false; formatDirty_ = true; return; }
    if (w.size() >= 2 && w.substr(0, 2) == "ul" && w != "ulc") { st_.underline = on; formatDirty_ = true; return; }
    if (w == "f") { st_.font = std::max(0, int(p)); formatDirty_ = true; return; }
    if (w == "fs") { st_.halfPoints = hasParam && p > 0 ? clampInt(p, 1, kMaxHalfPoints) : 24; formatDirty_ = true; return; }
    if (w == "cf") { st_.color = std::max(0, int(p)); formatDirty_ = true; return; }
    if (w == "cb" || w == "chcbpat" || w == "highlight") { st_.back = std::max(0, int(p)); formatDirty_ = true; return; }
    if (w == "ql") { st_.para.Alignment = raLeft; return; }
    if (w == "qr") { st_.para.Alignment = raRight; return; }
    if (w == "qc") { st_.para.Alignment = raCenter; return; }
    if (w == "qj" || w == "qd") { st_.para.Alignment = raJustify; return; }
    if (w == "li") { st_.para.LeftIndent = clampInt(p, -kMaxIndent, kMaxIndent); return; }
    if (w == "ri") { st_.para.RightIndent = clampInt(p, -kMaxIndent, kMaxIndent); return; }
    if (w == "fi") { st_.para.FirstIndent = clampInt(p, -kMaxIndent, kMaxIndent); return; }
    if (w == "uc") { st_.uc = clampInt(p, 0, 16); return; }
    if (w == "ansicpg") { ansiCodePage_ = p; return; }
    if (w == "deff") { deff_ = p; return; }
    if (w == "fonttbl") { st_.dest = dFontTable; fontName_.clear(); return; }
    if (w == "pn") { st_.dest = dNumbering; pnBullet_ = false; return; }
    if (w == "colortbl") { st_.dest = dColorTable; return; }
    for (const auto& [name, cp] : kSymbols)
      if (w == name) return character(cp);
    if (isSkippedDestination(w)) st_.dest = dSkip;
  }

  std::string_view in_;
  size_t pos_ = 0;
  const TRichCharFormat& defaults_;
  bool started_ = false;
  bool done_ = false;
  bool starred_ = false;
  bool pnBullet_ = false;
  State st_;
  std::vector<State> stack_;
  int skip_ = 0;
  char32_t highSurrogate_ = 0;
  int ansiCodePage_ = 1252;
  int deff_ = 0;
  std::map<int, Font> fonts_;
  int fontNumber_ = 0;
  int fontCharset_ = 0;
  String fontName_;
  std::vector<int32_t> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
  TRichDocument doc_;
  TRichParagraph cur_;
  String pending_;
  TRichCharFormat pendingFormat_;
  bool formatDirty_ = true;
};

}  // namespace

// ---------------------------------------------------------------- document

int TRichParagraph::Length() const {
  int n = 0;
  for (const TRichRun& r : Runs) n += Utf8Length(r.Text);
  return n;
}

String TRichParagraph::Text() const {
  String s;
  for (const TRichRun& r : Runs) s += r.Text;
  return s;
}

int TRichDocument::Length() const {
  int n = Paragraphs.empty() ? 0 : int(Paragraphs.size()) - 1;
  for (const TRichParagraph& p : Paragraphs) n += p.Length();
  return n;
}

String TRichDocument::PlainText(std::string_view separator) const {
  String s;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i) s += separator;
    s += Paragraphs[i].Text();
  }
  return s;
}

void TRichDocument::Append(std::string_view text, const TRichCharFormat& format) {
  if (Paragraphs.empty()) Paragraphs.emplace_back();
  size_t i = 0;
  while (i <= text.size()) {
    size_t e = text.find_first_of("\r\n", i);
    std::string_view part = text.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i);
    if (!part.empty()) {
      auto& runs = Paragraphs.back().Runs;
      if (!runs.empty() && runs.back().Format == format) runs.back().Text += part;
      else runs.push_back(TRichRun{format, String(part)});
    }
    if (e == std::string_view::npos) break;
    i = e + 1;
    if (text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
    TRichParagraph next;
    next.Format = Paragraphs.back().Format;
    Paragraphs.push_back(std::move(next));
  }
}

void TRichDocument::Normalize() {
  if (Paragraphs.empty()) Paragraphs.emplace_back();
  for (TRichParagraph& p : Paragraphs) {
    std::vector<TRichRun> runs;
    for (TRichRun& r : p.Runs) {
      if (r.Text.empty()) continue;
      if (!runs.empty() && runs.back().Format == r.Format) runs.back().Text += r.Text;
      else runs.push_back(std::move(r));
    }
    p.Runs = std::move(runs);
  }
}

String DecodeCharsetText(std::string_view bytes, int charset) {
  int page = charsetCodePage(charset);
  String out;
  out.reserve(bytes.size());
  for (char c : bytes) out += Utf8Encode(decodeByte(static_cast<unsigned char>(c), page ? page : 1252));
  return out;
}

bool IsRtf(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

TRichDocument ReadRtf(std::string_view rtf, const TRichCharFormat& defaultFormat) {
  return RtfReader(rtf, defaultFormat).Read();
}

TRichDocument ReadRichText(std::string_view data, const TRichCharFormat& plainFormat) {
  if (IsRtf(data)) return ReadRtf(data, plainFormat);
  return ReadPlainText(data, plainFormat);
}

TRichDocument ReadPlainText(std::string_view data, const TRichCharFormat& plainFormat) {
  // UTF-8, with stray bytes of older files read as Windows-1252.
  String text;
  text.reserve(data.size());
  for (size_t i = 0; i < data.size();) {
    size_t len = utf8SequenceAt(data, i);
    if (len) {
      auto b = static_cast<unsigned char>(data[i]);
      if (b >= 0x20 || b == '\t' || b == '\v' || b == '\r' || b == '\n') text.append(data.substr(i, len));
      i += len;
    } else {
      text += Utf8Encode(decodeByte(static_cast<unsigned char>(data[i]), 1252));
      ++i;
    }
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  TRichDocument doc;
  doc.Append(text, plainFormat);
  return doc;
}

// ---------------------------------------------------------------- writer

namespace {

// The 1252 byte for a code point, 0 when it has none.
unsigned char cp1252Byte(char32_t cp) {
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
  const char16_t* map = codePageMap(1252);
  for (int i = 0; i < 32; ++i)
    if (map[i] == cp && cp != 0xFFFD) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

// ansi: non-ASCII characters that code page 1252 has are written as its bytes; otherwise (a
// font whose charset selects another page) every one is a Unicode escape.
void writeEscaped(String& out, std::string_view text, bool ansi) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x80) {
      if (b == '\\' || b == '{' || b == '}') out.push_back('\\');
      out.push_back(char(b));
      ++i;
      continue;
    }
    char32_t cp = Utf8Next(text, i);
    if (cp == '\t') {
      out += "\\tab ";
    } else if (cp == '\v' || cp == '\n' || cp == '\r') {
      out += "\\line ";
    } else if (cp < 0x20) {
      continue;
    } else if (unsigned char c = ansi ? cp1252Byte(cp) : 0) {
      out += "\\'";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      auto unit = [&](unsigned u) {
        out += "\\u";
        out += std::to_string(u > 32767 ? int(u) - 65536 : int(u));
        out += "\\'3f";  // the fallback "?" escaped: some readers lose letters after a bare one
      };
      if (cp > 0x10FFFF) cp = 0xFFFD;
      if (cp > 0xFFFF) {
        unit(0xD800 + ((cp - 0x10000) >> 10));
        unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        unit(unsigned(cp));
      }
    }
  }
}

}  // namespace

String WriteRtf(const TRichDocument& doc) {
  std::vector<std::pair<String, int>> fonts;
  std::vector<int32_t> colors{kRichAutoColor};
  auto fontIndex = [&](const TRichCharFormat& f) {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i].first == f.FontName && fonts[i].second == f.FontCharset) return int(i);
    fonts.emplace_back(f.FontName, f.FontCharset);
    return int(fonts.size()) - 1;
  };
  auto colorIndex = [&](int32_t c) {
    if (c == kRichAutoColor) return 0;
    c &= 0xFFFFFF;
    for (size_t i = 1; i < colors.size(); ++i)
      if (colors[i] == c) return int(i);
    colors.push_back(c);
    return int(colors.size()) - 1;
  };
  for (const TRichParagraph& p : doc.Paragraphs)
    for (const TRichRun& r : p.Runs) {
      fontIndex(r.Format);
      colorIndex(r.Format.Color);
      colorIndex(r.Format.BackColor);
    }
  if (fonts.empty()) fonts.emplace_back("Arial", 0);

  String out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fonts[i].second) + " ";
    String name;
    for (char c : fonts[i].first)
      if (c != ';') name.push_back(c);
    writeEscaped(out, name, false);
    out += ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (size_t i = 1; i < colors.size(); ++i) {
    int32_t c = colors[i];
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string((c >> 16) & 0xFF) + ";";
  }
  out += "}\r\n";

  // What the reader holds at the start: the default font at 12 points, nothing else.
  int font = 0, halfPoints = 24, color = 0, back = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  for (size_t pi = 0; pi < doc.Paragraphs.size(); ++pi) {
    const TRichParagraph& p = doc.Paragraphs[pi];
    out += "\\pard";
    switch (p.Format.Alignment) {
      case raRight: out += "\\qr"; break;
      case raCenter: out += "\\qc"; break;
      case raJustify: out += "\\qj"; break;
      default: break;
    }
    if (p.Format.LeftIndent) out += "\\li" + std::to_string(p.Format.LeftIndent);
    if (p.Format.RightIndent) out += "\\ri" + std::to_string(p.Format.RightIndent);
    if (p.Format.FirstIndent) out += "\\fi" + std::to_string(p.Format.FirstIndent);
    // The bullet as text first, for readers that do not number paragraphs themselves.
    if (p.Format.Bullets)
      out += "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent" + std::to_string(kRichBulletIndent) +
             "{\\pntxtb\\bullet}}";
    bool delimit = out.back() != '}';  // a space after a group would be text
    for (const TRichRun& r : p.Runs) {
      const TRichCharFormat& f = r.Format;
      size_t mark = out.size();
      int fi = fontIndex(f), ci = colorIndex(f.Color), bi = colorIndex(f.BackColor);
      if (fi != font) out += "\\f" + std::to_string(font = fi);
      if (f.HalfPoints != halfPoints) out += "\\fs" + std::to_string(halfPoints = f.HalfPoints);
      if (f.Bold != bold) out += (bold = f.Bold) ? "\\b" : "\\b0";
      if (f.Italic != italic) out += (italic = f.Italic) ? "\\i" : "\\i0";
      if (f.Underline != underline) out += (underline = f.Underline) ? "\\ul" : "\\ulnone";
      if (f.StrikeOut != strike) out += (strike = f.StrikeOut) ? "\\strike" : "\\strike0";
      if (ci != color) out += "\\cf" + std::to_string(color = ci);
      if (bi != back) out += "\\highlight" + std::to_string(back = bi);
      if (delimit || out.size() != mark) out.push_back(' ');
      delimit = false;
      writeEscaped(out, r.Text, charsetCodePage(f.FontCharset) == 0);
    }
    bool last = pi + 1 == doc.Paragraphs.size();
    if (!last || (!p.Runs.empty() ? false : doc.Paragraphs.size() > 1)) out += "\\par";
    out += "\r\n";
  }
  out += "}";
  return out;
}
