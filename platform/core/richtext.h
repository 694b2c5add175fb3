#pragma once
// Formatted text as paragraphs of runs, and its RTF reader and writer.
//
// The reader takes the subset that rich-edit documents hold (font and colour tables, character
// formatting, paragraph alignment and indents, code-page and Unicode escapes); every other
// control word is skipped, never fatal. Input that does not start with "{\rtf" is plain text.
// Positions in a document count code points; each paragraph but the last ends in one mark.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/sysutils.h"

class ERtfError : public Exception {
public:
  using Exception::Exception;
};

// $00BBGGRR as the graphics layer's colours; kRichAutoColor is the device's default.
constexpr int32_t kRichAutoColor = -1;

struct TRichCharFormat {
  String FontName;
  int FontCharset = 0;  // the font table's \fcharset
  int HalfPoints = 24;  // \fs
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int32_t Color = kRichAutoColor;
  int32_t BackColor = kRichAutoColor;
  bool operator==(const TRichCharFormat&) const = default;
};

enum TRichAlignment { raLeft, raRight, raCenter, raJustify };

// Indents in twips (1/1440 inch); FirstIndent is relative to LeftIndent and may be negative.
// A bulleted paragraph's text starts kRichBulletIndent further in, the bullet in that space.
struct TRichParaFormat {
  TRichAlignment Alignment = raLeft;
  int LeftIndent = 0;
  int RightIndent = 0;
  int FirstIndent = 0;
  bool Bullets = false;
  bool operator==(const TRichParaFormat&) const = default;
};

// Text is UTF-8: '\t' a tab, '\v' a line break inside the paragraph.
struct TRichRun {
  TRichCharFormat Format;
  String Text;
  bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
  TRichParaFormat Format;
  std::vector<TRichRun> Runs;
  int Length() const;  // code points
  String Text() const;
  bool operator==(const TRichParagraph&) const = default;
};

class TRichDocument {
public:
  // Always at least one paragraph; runs are never empty, and neighbours differ in format.
  std::vector<TRichParagraph> Paragraphs{TRichParagraph{}};

  // Code points, one per paragraph mark between paragraphs.
  int Length() const;
  // Paragraphs joined by separator.
  String PlainText(std::string_view separator = "\r\n") const;
  bool Empty() const { return Paragraphs.size() == 1 && Paragraphs[0].Runs.empty(); }
  // Appends text in a format, merging with the last run when the format is the same; '\n'
  // (or "\r\n", '\r') starts a new paragraph with the current one's format.
  void Append(std::string_view text, const TRichCharFormat& format);
  // Drops empty runs and merges neighbours of one format.
  void Normalize();
  bool operator==(const TRichDocument&) const = default;
};

// True when text starts with "{\rtf".
bool IsRtf(std::string_view text);

// RTF, or plain text (lines split on CR, LF or CR LF, a final line break ends the last line;
// bytes that are not UTF-8 read as Windows-1252) in the format given. Raises ERtfError when the
// groups nest deeper than the reader allows; any other damage gives the text read so far.
TRichDocument ReadRichText(std::string_view data, const TRichCharFormat& plainFormat = {});
TRichDocument ReadRtf(std::string_view rtf, const TRichCharFormat& defaultFormat = {});
// The plain-text half of ReadRichText, for input that is text whatever it starts with.
TRichDocument ReadPlainText(std::string_view data, const TRichCharFormat& format = {});
// RTF in code page 1252 with Unicode escapes for the rest; 7-bit clean.
String WriteRtf(const TRichDocument& doc);

constexpr int kRichBulletIndent = 360;

// Text in the single-byte Windows code page of a font charset (238 Central European, 204
// Cyrillic, 161 Greek, 162 Turkish, 186 Baltic, any other 1252) as UTF-8.
String DecodeCharsetText(std::string_view bytes, int charset);

// The deepest group nesting the reader accepts.
constexpr int kRtfMaxDepth = 512;
