#include "platform/graphics/richrender.h"

#include <algorithm>
#include <memory>

#include "platform/graphics/canvas_p.h"

void RichFormatToFont(const TRichCharFormat& f, int ppi, TFont& font) {
  font.BeginUpdate();
  font.SetPixelsPerInch(ppi);
  font.SetName(f.FontName.empty() ? String("Arial") : f.FontName);
  font.SetHeight(-std::max(1, MulDiv(f.HalfPoints, ppi, 144)));
  TFontStyles st;
  if (f.Bold) st.Include(fsBold);
  if (f.Italic) st.Include(fsItalic);
  if (f.Underline) st.Include(fsUnderline);
  if (f.StrikeOut) st.Include(fsStrikeOut);
  font.SetStyle(st);
  font.SetCharset(TFontCharset(f.FontCharset & 0xFF));
  font.SetColor(f.Color == kRichAutoColor ? clBlack : TColor(f.Color & 0xFFFFFF));
  font.EndUpdate();
}

namespace {

struct FontInfo {
  TRichCharFormat format;
  TFont font;
  std::shared_ptr<const TFontCacheEntry> entry;
};

// The fonts of one layout, made once per distinct format.
class FontSet {
public:
  explicit FontSet(int ppi) : ppi_(ppi) {}
  const FontInfo& For(const TRichCharFormat& f) {
    for (const auto& fi : fonts_)
      if (fi->format == f) return *fi;
    auto fi = std::make_unique<FontInfo>();
    fi->format = f;
    RichFormatToFont(f, ppi_, fi->font);
    fi->entry = CachedFont(fi->font, true);
    fonts_.push_back(std::move(fi));
    return *fonts_.back();
  }

private:
  int ppi_;
  std::vector<std::unique_ptr<FontInfo>> fonts_;
};

enum SegKind { skWord, skSpace, skTab, skBreak };

// A piece of one run: a word (or part of one), spaces, a tab or a line break.
struct Seg {
  const TRichRun* run;
  const FontInfo* font;
  size_t begin, end;  // bytes of run->Text
  int chars;
  SegKind kind;
  int width;
  std::string_view text() const { return std::string_view(run->Text).substr(begin, end - begin); }
};

struct Line {
  size_t segBegin = 0, segEnd = 0;
  int chars = 0;
  int ascent = 0, descent = 0;
  int indent = 0, avail = 0;
  bool first = false;  // starts the paragraph
  bool last = false;   // ends the paragraph
  bool hard = false;   // ends in a line break
};

int width(const Seg& s) { return MeasureText(*s.font->entry, String(s.text())); }

SegKind kindOf(char32_t cp) {
  if (cp == ' ') return skSpace;
  if (cp == '\t') return skTab;
  if (cp == '\v') return skBreak;
  return skWord;
}

// The pieces of a paragraph from a character offset on.
std::vector<Seg> segments(const TRichParagraph& p, int offset, FontSet& fonts) {
  std::vector<Seg> segs;
  for (const TRichRun& r : p.Runs) {
    std::string_view t = r.Text;
    size_t i = 0;
    while (offset > 0 && i < t.size()) {
      Utf8Next(t, i);
      --offset;
    }
    if (i >= t.size()) continue;
    const FontInfo& font = fonts.For(r.Format);
    while (i < t.size()) {
      size_t start = i;
      char32_t cp = Utf8Next(t, i);
      SegKind k = kindOf(cp);
      int chars = 1;
      if (k == skWord || k == skSpace) {
        while (i < t.size()) {
          size_t j = i;
          if (kindOf(Utf8Next(t, j)) != k) break;
          i = j;
          ++chars;
        }
      }
      Seg s{&r, &font, start, i, chars, k, 0};
      if (k == skWord || k == skSpace) s.width = width(s);
      segs.push_back(s);
    }
  }
  return segs;
}

// Splits segs[k] after its first n characters.
void splitSeg(std::vector<Seg>& segs, size_t k, int n) {
  Seg rest = segs[k];
  std::string_view t = rest.run->Text;
  size_t b = segs[k].begin;
  for (int c = 0; c < n; ++c) Utf8Next(t, b);
  segs[k].end = b;
  segs[k].chars = n;
  segs[k].width = width(segs[k]);
  rest.begin = b;
  rest.chars -= n;
  rest.width = width(rest);
  segs.insert(segs.begin() + std::ptrdiff_t(k) + 1, rest);
}

class Layout {
public:
  Layout(TCanvas& canvas, const TRichDocument& doc, const TRect& rect, bool render)
      : canvas_(canvas), doc_(doc), rect_(rect), render_(render), ppi_(canvas.PixelsPerInch()), fonts_(ppi_) {
    tab_ = std::max(1, px(720));
  }

  TRichRenderResult Run(int firstChar) {
    TRichRenderResult res{firstChar, rect_.Top};
    const int total = doc_.Length();
    if (firstChar >= total) return {total, rect_.Top};
    firstChar = std::max(0, firstChar);
    // Find the paragraph holding firstChar; a start on a paragraph mark moves past it, but an
    // empty paragraph starting there is a line of its own, drawn like any other.
    size_t pi = 0;
    int pos = 0, offset = 0;
    for (; pi < doc_.Paragraphs.size(); ++pi) {
      int len = doc_.Paragraphs[pi].Length();
      if (firstChar < pos + len || (len == 0 && firstChar == pos) || pi + 1 == doc_.Paragraphs.size()) {
        offset = firstChar - pos;
        break;
      }
      if (firstChar == pos + len) {
        pos += len + 1;
        offset = 0;
        ++pi;
        break;
      }
      pos += len + 1;
    }
    res.NextChar = pos + offset;
    int y = rect_.Top;
    for (; pi < doc_.Paragraphs.size(); ++pi, offset = 0) {
      const TRichParagraph& p = doc_.Paragraphs[pi];
      const bool lastPara = pi + 1 == doc_.Paragraphs.size();
      std::vector<Seg> segs = segments(p, offset, fonts_);
      size_t i = 0;
      bool first = offset == 0;
      do {
        Line line = nextLine(p, segs, i, first);
        first = false;
        if (y + line.ascent + line.descent > rect_.Bottom) return res;
        if (render_) draw(p, segs, line, y);
        y += line.ascent + line.descent;
        res.NextChar += line.chars + (line.last && !lastPara ? 1 : 0);
        res.Bottom = y;
      } while (i < segs.size());
    }
    return res;
  }

  ~Layout() {
    if (saved_) {
      canvas_.Font()->Assign(&savedFont_);
      canvas_.Brush()->SetColor(savedBrushColor_);
      canvas_.Brush()->SetStyle(savedBrushStyle_);
      canvas_.SetBkMode(savedBkMode_);
      canvas_.SetTextAlign(savedAlign_);
    }
  }

private:
  int px(int twips) const { return MulDiv(twips, ppi_, 1440); }

  // The font an empty line takes its height from: the nearest run before it, else after it.
  const FontInfo& fallbackFont(const TRichParagraph& p) {
    const TRichParagraph* begin = doc_.Paragraphs.data();
    for (const TRichParagraph* q = &p; q >= begin; --q)
      if (!q->Runs.empty()) return fonts_.For(q->Runs.back().Format);
    for (const TRichParagraph& q : doc_.Paragraphs)
      if (!q.Runs.empty()) return fonts_.For(q.Runs.front().Format);
    TRichCharFormat f;
    f.FontName = canvas_.Font()->Name();
    return fonts_.For(f);
  }

  Line nextLine(const TRichParagraph& p, std::vector<Seg>& segs, size_t& i, bool first) {
    Line line;
    line.segBegin = i;
    const TRichParaFormat& pf = p.Format;
    line.first = first;
    line.indent = std::max(0, px(pf.LeftIndent + (first ? pf.FirstIndent : 0)));
    if (pf.Bullets) line.indent += px(kRichBulletIndent);
    line.avail = std::max(1, rect_.Width() - line.indent - std::max(0, px(pf.RightIndent)));
    const int hanging = first && pf.FirstIndent < 0 ? std::max(0, px(pf.LeftIndent)) : -1;
    int x = 0;
    bool any = false;
    while (i < segs.size()) {
      Seg& s = segs[i];
      if (s.kind == skBreak) {
        ++i;
        line.hard = true;
        break;
      }
      if (s.kind == skSpace) {  // spaces hang past the right edge
        x += s.width;
        ++i;
        any = true;
        continue;
      }
      if (s.kind == skTab) {
        int ax = line.indent + x;
        int stop = hanging > ax ? hanging : (ax / tab_ + 1) * tab_;
        if (any && stop - line.indent > line.avail) break;
        s.width = stop - ax;
        x += s.width;
        ++i;
        any = true;
        continue;
      }
      size_t j = i;
      int w = 0;
      while (j < segs.size() && segs[j].kind == skWord) w += segs[j++].width;
      if (x + w <= line.avail) {
        x += w;
        i = j;
        any = true;
        continue;
      }
      if (any) break;
      // A word wider than the line: as many characters as fit, at least one.
      for (size_t k = i; k < j; ++k) {
        if (x + segs[k].width <= line.avail) {
          x += segs[k].width;
          continue;
        }
        int n = 0;
        std::string_view t = segs[k].text();
        size_t b = 0;
        while (b < t.size()) {
          size_t e = b;
          Utf8Next(t, e);
          if (x + MeasureText(*segs[k].font->entry, String(t.substr(0, e))) > line.avail) break;
          b = e;
          ++n;
        }
        if (n == 0 && k == i) n = 1;
        if (n > 0 && n < segs[k].chars) splitSeg(segs, k, n);
        i = n > 0 ? k + 1 : k;
        break;
      }
      while (i < segs.size() && segs[i].kind == skSpace) ++i;  // spaces after the cut hang here
      break;
    }
    line.segEnd = i;
    line.last = i >= segs.size();
    for (size_t k = line.segBegin; k < line.segEnd; ++k) {
      line.chars += segs[k].chars;
      line.ascent = std::max(line.ascent, segs[k].font->entry->iascent);
      line.descent = std::max(line.descent, segs[k].font->entry->idescent);
    }
    if (line.segBegin == line.segEnd || (line.segEnd - line.segBegin == 1 && segs[line.segBegin].kind == skBreak)) {
      const FontInfo& f = fallbackFont(p);
      line.ascent = std::max(line.ascent, f.entry->iascent);
      line.descent = std::max(line.descent, f.entry->idescent);
    }
    return line;
  }

  void save() {
    savedFont_.Assign(canvas_.Font());
    savedBrushColor_ = canvas_.Brush()->Color();
    savedBrushStyle_ = canvas_.Brush()->Style();
    savedBkMode_ = canvas_.BkMode();
    savedAlign_ = canvas_.TextAlign();
    saved_ = true;
    canvas_.SetTextAlign(TA_LEFT | TA_BASELINE);
  }

  void select(const FontInfo& f) {
    if (current_ == &f) return;
    current_ = &f;
    canvas_.Font()->Assign(const_cast<TFont*>(&f.font));
    if (f.format.BackColor == kRichAutoColor) {
      canvas_.SetBkMode(bkTransparent);
    } else {
      canvas_.Brush()->SetColor(TColor(f.format.BackColor & 0xFFFFFF));
      canvas_.SetBkMode(bkOpaque);
    }
  }

  void draw(const TRichParagraph& p, const std::vector<Seg>& segs, const Line& line, int y) {
    if (!saved_) save();
    size_t end = line.segEnd;
    while (end > line.segBegin && (segs[end - 1].kind == skSpace || segs[end - 1].kind == skBreak)) --end;
    int content = 0;
    for (size_t k = line.segBegin; k < end; ++k) content += segs[k].width;
    int offset = 0, extra = 0, spaces = 0;
    switch (p.Format.Alignment) {
      case raRight: offset = line.avail - content; break;
      case raCenter: offset = (line.avail - content) / 2; break;
      case raJustify:
        if (!line.last && !line.hard) {
          extra = std::max(0, line.avail - content);
          for (size_t k = line.segBegin; k < end; ++k)
            if (segs[k].kind == skSpace) spaces += segs[k].chars;
        }
        break;
      default: break;
    }
    const bool justify = extra > 0 && spaces > 0;
    int x = rect_.Left + line.indent + std::max(0, offset);
    const int baseline = y + line.ascent;
    if (p.Format.Bullets && line.first) {
      select(p.Runs.empty() ? fallbackFont(p) : fonts_.For(p.Runs.front().Format));
      canvas_.TextOut(rect_.Left + line.indent - px(kRichBulletIndent), baseline, "\u2022");
    }
    int spacesSeen = 0;
    size_t k = line.segBegin;
    while (k < end) {
      const Seg& s = segs[k];
      if (s.kind == skTab) {
        x += s.width;
        ++k;
        continue;
      }
      if (justify && s.kind == skSpace) {
        int before = int(int64_t(extra) * spacesSeen / spaces);
        spacesSeen += s.chars;
        x += s.width + int(int64_t(extra) * spacesSeen / spaces) - before;
        ++k;
        continue;
      }
      // Neighbouring pieces of one run go out as one text call.
      size_t m = k + 1;
      int w = s.width;
      while (m < end && segs[m].run == s.run && segs[m].kind != skTab && !(justify && segs[m].kind == skSpace) &&
             segs[m].begin == segs[m - 1].end) {
        w += segs[m].width;
        ++m;
      }
      select(*s.font);
      canvas_.TextOut(x, baseline, String(std::string_view(s.run->Text).substr(s.begin, segs[m - 1].end - s.begin)));
      x += w;
      k = m;
    }
  }

  TCanvas& canvas_;
  const TRichDocument& doc_;
  TRect rect_;
  bool render_;
  int ppi_;
  int tab_;
  FontSet fonts_;
  const FontInfo* current_ = nullptr;
  bool saved_ = false;
  TFont savedFont_;
  TColor savedBrushColor_ = clWhite;
  TBrushStyle savedBrushStyle_ = bsSolid;
  TBkMode savedBkMode_ = bkOpaque;
  unsigned savedAlign_ = 0;
};

}  // namespace

TRichRenderResult RenderRichText(TCanvas& canvas, const TRichDocument& doc, int firstChar, const TRect& rect,
                                 bool render) {
  Layout layout(canvas, doc, rect, render);
  return layout.Run(firstChar);
}
