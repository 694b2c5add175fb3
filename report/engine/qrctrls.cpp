#include "report/engine/qrctrls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/streaming.h"
#include "platform/core/threads.h"
#include "platform/data/datasource.h"
#include "platform/data/dataset.h"
#include "platform/graphics/textwidth.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrcontroller.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

namespace {

// Whether a paragraph fits a line of width pixels by a bound that does not shape it (in the
// report's measure: its canvas at the screen's resolution, zoomed): most texts of a report are
// then shaped once, when they are drawn, instead of word by word beforehand as well.
bool surelyFits(TFont* font, int zoom, int width, const String& s) {
  if (width <= 0) return false;
  thread_local TCanvas dc;
  dc.SetFont(font);
  int bound = TextWidthBound(dc, s);
  return bound >= 0 && int64_t(bound + 2) * zoom / 100 + 1 <= width;
}

// Bytes of the UTF-8 sequence that starts with c.
size_t seqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 6) return 2;
  if ((c >> 4) == 14) return 3;
  if ((c >> 3) == 30) return 4;
  return 1;
}

// Whether s holds no line break (a single paragraph), eight bytes at a time: every field of
// every row is asked.
bool oneParagraph(const String& s) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto hasByte = [](uint64_t w, uint64_t pattern) {
    const uint64_t x = w ^ pattern;
    return ((x - ones) & ~x & highs) != 0;
  };
  const char* p = s.data();
  const size_t n = s.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (hasByte(w, ones * '\r') || hasByte(w, ones * '\n')) return false;
  }
  for (; i < n; ++i)
    if (p[i] == '\r' || p[i] == '\n') return false;
  return true;
}

// The start of a line that so many pixels of width can show: what lies past it is never seen (an
// auto-sized line of megabytes), so it is not shaped, drawn, recorded or exported.
std::string_view visiblePart(std::string_view line, int pixels) {
  size_t most = size_t(std::max(0, pixels)) * 4 + 64;
  if (line.size() <= most) return line;
  while (most > 0 && (static_cast<unsigned char>(line[most]) & 0xC0) == 0x80) --most;
  return line.substr(0, most);
}

// Where the word going on at from ends (after its space or hyphen), no further than end.
size_t wordEnd(std::string_view s, size_t from, size_t end) {
  if (from >= end) return end;
  const char* p = s.data();
  const void* space = std::memchr(p + from, ' ', end - from);
  const size_t upTo = space ? size_t(static_cast<const char*>(space) - p) : end;
  const void* hyphen = std::memchr(p + from, '-', upTo - from);
  const size_t at = hyphen ? size_t(static_cast<const char*>(hyphen) - p) : upTo;
  return at < end ? at + 1 : end;
}

bool sameFont(const TFont* a, const TFont* b) {
  // The same height at the same resolution is the same size, without working the size out.
  const bool sameSize = (a->Height() == b->Height() && a->PixelsPerInch() == b->PixelsPerInch()) || a->Size() == b->Size();
  return sameSize && a->Name() == b->Name() && a->Style() == b->Style() && a->Color() == b->Color() &&
         a->Charset() == b->Charset() && a->Pitch() == b->Pitch() && a->Orientation() == b->Orientation();
}

TAlignment mirrored(TAlignment a, bool rtl) {
  if (!rtl) return a;
  if (a == taLeftJustify) return taRightJustify;
  if (a == taRightJustify) return taLeftJustify;
  return a;
}

// Points of a frame line to tenths of a millimetre.
double frameNative(int points) { return points > 0 ? Rnd(points / 72.0 * 254) : 0; }

}  // namespace

// ---------------------------------------------------------------- TQRCustomLabel

QM_DEFINE_CLASS(TQRCustomLabel) {
  d.Enum("Alignment", &TQRPrintable::Alignment, &TQRPrintable::SetAlignment, AlignmentEnum(), taLeftJustify);
  d.Bool("AlignToBand", &TQRPrintable::AlignToBand, &TQRPrintable::SetAlignToBand, false);
  d.Bool("AutoSize", &TQRCustomLabel::AutoSize, &TQRCustomLabel::SetAutoSize, true);
  d.Bool("AutoStretch", &TQRCustomLabel::AutoStretch, &TQRCustomLabel::SetAutoStretch, false);
  d.Bool("Transparent", &TQRPrintable::Transparent, &TQRPrintable::SetTransparent, false);
  d.Bool("WordWrap", &TQRCustomLabel::WordWrap, &TQRCustomLabel::SetWordWrap, true);
  d.Event("OnPrint", &TQRCustomLabel::OnPrint);
  // The caption is the label's own text only for plain labels; the others derive it.
  d.Str("Text", &TControl::GetText, &TControl::SetText).Stored = [](const TObject*) { return false; };
}

TQRCustomLabel::TQRCustomLabel(TComponent* owner) : TQRPrintable(owner) {
  ControlStyle.Exclude(csSetCaption);
  FLines = new TStringList();
  FFormattedLines = new TStringList();
  SetTransparent(false);
}

TQRCustomLabel::~TQRCustomLabel() {
  delete FLines;
  delete FFormattedLines;
}

void TQRCustomLabel::SetText(const String& s) {
  // A caption of megabytes set again as it stands (every print sets it) is not copied.
  if (&s != &text_ && s != text_) text_ = s;
  if (printCaption_ != text_) SetPrintCaption(text_);
  FormatLines();
  SafeRepaint();
}

void TQRCustomLabel::SetAutoSize(bool v) {
  FAutoSize = v;
  FormatLines();
  SafeRepaint();
}

void TQRCustomLabel::SetAutoStretch(bool v) {
  FAutoStretch = v;
  SafeRepaint();
}

void TQRCustomLabel::SetWordWrap(bool v) {
  FWordWrap = v;
  SafeRepaint();
}

void TQRCustomLabel::SetLines(TStrings* v) {
  if (v && v != FLines) FLines->Assign(v);
  SafeRepaint();
}

void TQRCustomLabel::SetName(const String& name) {
  if (text_.empty() || text_ == Name()) SetText(name);
  TQRPrintable::SetName(name);
}

void TQRCustomLabel::SetParent(TWinControl* p) {
  TQRPrintable::SetParent(p);
  FormatLines();
}

void TQRCustomLabel::FontChanged() {
  TQRPrintable::FontChanged();
  FormatLines();
}

void TQRCustomLabel::SetAlignment(TAlignment value) { TQRPrintable::SetAlignment(value); }

void TQRCustomLabel::AfterPrint() {
  TQRPrintable::AfterPrint();
  // The run sized the control without its widget: the widget takes the size now.
  if (IsMainThread() &&
      (Left() != pixelLeft() || Top() != pixelTop() || Width() != pixelWidth() || Height() != pixelHeight()))
    Size()->UpdateControl();
}

void TQRCustomLabel::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      "FontSize", [this](TReader* r) { FontSize = int(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(Font()->Size()); }, true);
  TQRPrintable::DefineProperties(filer);
}

void TQRCustomLabel::Loaded() {
  TQRPrintable::Loaded();
  if (FontSize > 0) Font()->SetSize(FontSize);
  FormatLines();
}

void TQRCustomLabel::BeforePrint() {
  TQRPrintable::BeforePrint();
  SetText(text_);
}

int TQRCustomLabel::pixelLeft() const {
  return QRPixels(Size()->NativeToUnits(TQRUnit::Pixels, true, Size()->NativeLeft()));
}
int TQRCustomLabel::pixelTop() const {
  return QRPixels(Size()->NativeToUnits(TQRUnit::Pixels, false, Size()->NativeTop()));
}
int TQRCustomLabel::pixelWidth() const {
  return QRPixels(Size()->NativeToUnits(TQRUnit::Pixels, true, Size()->NativeWidth()));
}
int TQRCustomLabel::pixelHeight() const {
  return QRPixels(Size()->NativeToUnits(TQRUnit::Pixels, false, Size()->NativeHeight()));
}

TQRCustomLabel::PixelBounds TQRCustomLabel::pixelBounds() {
  const TQRPrintableSize* s = Size();
  const TQRPrintableSize::TLengths l = s->Lengths();
  PixelCache& c = pixelCache_;
  if (!c.valid || l.Left != c.from.Left || l.Top != c.from.Top || l.Width != c.from.Width ||
      l.Height != c.from.Height || s->PixelsPerInch != c.ppi || s->Zoom() != c.zoom) {
    c.px = {pixelLeft(), pixelTop(), pixelWidth(), pixelHeight()};
    c.from = l;
    c.ppi = s->PixelsPerInch;
    c.zoom = s->Zoom();
    c.valid = true;
  }
  return c.px;
}

void TQRCustomLabel::setPixelBounds(int left, int width, int height, const PixelBounds& now) {
  const int nowLeft = now.Left, nowWidth = now.Width, nowHeight = now.Height;
  if (left == nowLeft && width == nowWidth && height == nowHeight) return;
  const bool uiThread = IsMainThread();
  // A control aligned to its band aligns again from its widget's bounds.
  if (uiThread && !(IsPrinting && !AlignToBand())) {
    SetBounds(left, Top(), width, height);
    return;
  }
  // A run changes the size only: the run reads nothing else, and moving the widget for every
  // print costs more than the print. The widget takes the size when the run ends (AfterPrint);
  // a run on a report thread leaves it to the UI thread.
  TQRPrintableSize* s = Size();
  TQRPrintableSize::TLengths l = s->Lengths();
  if (height != nowHeight) l.Height = s->PixelsToNative(height);
  if (width != nowWidth) l.Width = s->PixelsToNative(width);
  // As the widget's own bounds would, the top follows the widget's.
  if (uiThread && Top() != now.Top) l.Top = s->PixelsToNative(Top());
  if (left != nowLeft) l.Left = s->PixelsToNative(left);
  s->MoveTo(l);
}

// A line of megabytes is measured in pieces: the text engine would take hundreds of bytes of
// memory per character at once, and the sum is as good for sizing.
constexpr size_t kMeasurePiece = 16384;

int TQRCustomLabel::measure(const String& s, int64_t atMost) {
  return s.size() > 4 * kMeasurePiece ? measurePieces(s, atMost) : measureShort(s);
}

int TQRCustomLabel::measureText(std::string_view s, int64_t atMost) {
  return s.size() > 4 * kMeasurePiece ? measurePieces(s, atMost) : measureShort(String(s));
}

int TQRCustomLabel::measurePieces(std::string_view s, int64_t atMost) {
  int64_t sum = 0;
  String piece;
  for (size_t at = 0; at < s.size() && sum <= atMost;) {
    size_t end = std::min(s.size(), at + kMeasurePiece);
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    piece.assign(s.substr(at, end - at));
    sum += measureShort(piece);
    at = end;
  }
  return int(std::min<int64_t>(sum, INT_MAX));
}

int TQRCustomLabel::measureShort(const String& s) {
  if (MeasureWidth) return MeasureWidth(s);
  if (ParentReport) {
    const int w = ParentReport->TextWidth(Font(), s), zoom = GetZoom();
    // At full size the scaling gives the width back unchanged.
    return zoom == 100 ? w : MulDiv(w, zoom, 100);
  }
  return Canvas()->TextWidth(s);
}

template <class F>
double TQRCustomLabel::HeightCache::get(const TFont* f, int ppi_, double scale_, const void* device_, F&& measure) {
  // The key is what the text engine's font cache tells fonts apart by; an unchanged stamp says
  // the font is as it was without comparing its name.
  if (valid && ppi == ppi_ && scale == scale_ && device == device_) {
    if (stamp == f->Stamp()) return value;
    if (height == f->Height() && style == f->Style().ToInt() && name == f->Name()) {
      stamp = f->Stamp();
      return value;
    }
  }
  stamp = f->Stamp();
  name = f->Name();
  height = f->Height();
  style = f->Style().ToInt();
  ppi = ppi_;
  scale = scale_;
  device = device_;
  value = measure();
  valid = true;
  return value;
}

int TQRCustomLabel::oneLineHeight() {
  const int zoom = GetZoom();
  if (!ParentReport) return Canvas()->TextHeight("W") * zoom / 100 + 1;
  TFont* f = Font();
  return int(oneLine_.get(f, f->PixelsPerInch(), zoom, ParentReport,
                          [&] { return double(ParentReport->TextHeight(f, "W") * zoom / 100 + 1); }));
}

double TQRCustomLabel::pageLineHeight(TCanvas* c, TQRPrinter* p) {
  const double factor = p->YFactor();
  return pageLine_.get(c->Font(), c->PixelsPerInch(), factor, nullptr, [&] { return c->TextHeight("W") / factor; });
}

void TQRCustomLabel::LineList::clear() {
  // Keeps the storage of a few ordinary lines, not that of a long text.
  if (items.size() > 64) items = {};
  for (int i = 0; i < count - first && i < int(items.size()); ++i)
    if (items[size_t(i)].own.capacity() > 4096) String().swap(items[size_t(i)].own);
  first = count = 0;
}

void TQRCustomLabel::LineList::setOne(std::string_view s, bool refer) {
  // As clear and add would leave it, without the pass over the old lines.
  if (count == 1 && first == 0 && items.size() <= 64 && items[0].own.capacity() <= 4096) {
    count = 0;
    add(s, refer);
    return;
  }
  clear();
  add(s, refer);
}

TQRCustomLabel::LineList::Line& TQRCustomLabel::LineList::add(std::string_view s, bool refer) {
  const size_t at = size_t(count - first);
  if (at == items.size()) items.emplace_back();
  Line& l = items[at];
  l.refers = refer;
  if (refer) {
    l.at = s.data();
    l.size = s.size();
  } else {
    l.own.assign(s);
  }
  ++count;
  return l;
}

void TQRCustomLabel::LineList::dropBefore(int n) {
  if (n <= first) return;
  n = std::min(n, count);
  // The lines kept move to the front; the dropped ones' storage goes behind them for reuse.
  std::rotate(items.begin(), items.begin() + (n - first), items.begin() + (count - first));
  first = n;
}

TStrings* TQRCustomLabel::FormattedLines() {
  ensureFormatting();
  formatUntil(INT_MAX);
  FFormattedLines->Clear();
  for (int i = 0; i < lines_.count; ++i) FFormattedLines->Add(String(lines_[i]));
  return FFormattedLines;
}

TQRCustomLabel::FormatKey TQRCustomLabel::formatKey() {
  FormatKey k;
  k.source = GetCaptionBased()       ? Source::Caption
             : FLines->Count() > 0 ? Source::Lines
             : Designing()         ? Source::Caption
                                   : Source::None;
  k.autoSize = FAutoSize;
  k.wordWrap = FWordWrap;
  k.measurer = bool(MeasureWidth);
  // Auto-size takes each paragraph whole, whatever the width it then gives the control.
  k.width = FAutoSize ? 0 : pixelBounds().Width;
  k.zoom = GetZoom();
  k.font = Font()->Stamp();
  k.report = ParentReport;
  k.linesChanged = k.source == Source::Lines ? FLines->ChangeCount() : 0;
  k.captionChanges = k.source == Source::Caption ? captionChanges_ : 0;
  return k;
}

bool TQRCustomLabel::formattingCurrent(const FormatKey& k) {
  // A stretching run let its printed lines go: every line means formatting from the start.
  // The key counts changes of the caption and of Lines, so an unchanged text is not compared.
  return keyValid_ && lines_.first == 0 && k == key_;
}

void TQRCustomLabel::ensureFormatting() {
  const FormatKey k = formatKey();
  if (!formattingCurrent(k)) resetFormatting(k);
}

void TQRCustomLabel::resetFormatting(const FormatKey& k) {
  lines_.clear();
  // Widths depend on the font, the zoom and the measurer, any of which may have changed.
  if (!wordWidths_.empty()) wordWidths_.clear();
  widest_ = -1;
  wrapWidth_ = pixelBounds().Width;
  cursor_ = FormatCursor{};
  key_ = k;
  keyValid_ = true;
  if (k.source == Source::Caption) {
    cursor_.caption = cursor_.more = true;
    // The copy keeps its storage, unless that of a long text.
    if (captionText_.capacity() > 65536 && printCaption_.size() * 2 < captionText_.capacity()) String().swap(captionText_);
    captionText_.assign(printCaption_);
  } else if (k.source == Source::Lines) {
    cursor_.more = true;
    cursor_.asIs = FAutoSize;
  }
}

// Formats on until there are the given number of lines; true while source text is left.
bool TQRCustomLabel::formatUntil(int lines) {
  if (linesChangedUnderneath()) resetFormatting(formatKey());
  FormatCursor& c = cursor_;
  while (c.more && lines_.count < lines) {
    if (c.caption) {
      if (formatSource(captionText_, lines)) c.more = false;
      continue;
    }
    if (c.index < FLines->Count()) {
      // Read in place, not copied: a paragraph may be megabytes long.
      const String& entry = FLines->Ref(c.index);
      if (c.asIs) {
        lines_.add(entry, true);
        ++c.index;
      } else if (formatSource(entry, lines)) {
        ++c.index;
        c.at = 0;
      }
    }
    if (c.index >= FLines->Count()) c.more = false;
  }
  return c.more;
}

// Formats src from the cursor: every CR starts a paragraph (LFs are dropped), every paragraph
// gives at least one line. Stops after a word once there are enough lines; true when src is
// used up.
bool TQRCustomLabel::formatSource(std::string_view src, int lines) {
  FormatCursor& c = cursor_;
  for (;;) {
    if (lines_.count >= lines && !c.inParagraph) return false;
    const bool fresh = !c.inParagraph;
    if (fresh) {
      startLine(String());
      paragraphDone_ = false;
      c.inParagraph = true;
      // Found once: a long paragraph is formatted a line at a time, from where it stood.
      c.end = std::min(src.find('\r', c.at), src.size());
    }
    const size_t end = std::min(c.end, src.size());
    // A paragraph not yet begun that surely fits is one line, without measuring word by word
    // (one with more characters than the line has pixels cannot).
    String& whole = whole_;
    whole.clear();
    const bool mayFit = end - c.at <= size_t(std::max(wrapWidth_, 0)) * 4 + 64;
    if (!FAutoSize && fresh && mayFit && !MeasureWidth && ParentReport) {
      whole.assign(src.substr(c.at, end - c.at));
      whole.erase(std::remove(whole.begin(), whole.end(), '\n'), whole.end());
    }
    if (FAutoSize) {
      // Taken whole as its line, in place unless it has line feeds to drop: the paragraph may
      // be megabytes.
      const std::string_view paragraph = src.substr(c.at, end - c.at);
      if (paragraph.find('\n') == std::string_view::npos) {
        lines_.add(paragraph, true);
      } else {
        String& line = lines_.add(paragraph).own;
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
      }
    } else if (!whole.empty() && surelyFits(Font(), GetZoom(), wrapWidth_, whole)) {
      lines_.add(whole);
      if (whole.capacity() > 4096) String().swap(whole);
    } else {
      String word;
      // A word longer than this cannot fit (see addWord) and is cut to a line: the rest of it is
      // skipped instead of gathered, so a word of megabytes costs a line.
      const size_t wordCap = size_t(std::max(wrapWidth_, 0)) * 4 + 64 + 8;
      while (c.at < end && !paragraphDone_) {
        char ch = src[c.at++];
        if (ch == '\n') continue;
        word += ch;
        if (ch != ' ' && ch != '-') {
          if (word.size() <= wordCap || (c.at < end && (static_cast<unsigned char>(src[c.at]) & 0xC0) == 0x80))
            continue;
          c.at = wordEnd(src, c.at, end);
        }
        addWord(std::move(word));
        word.clear();
        if (lines_.count >= lines && !paragraphDone_ && c.at < end) return false;
      }
      if (!paragraphDone_ && !word.empty()) addWord(std::move(word));
      if (!paragraphDone_) lines_.add(line_);
    }
    c.inParagraph = false;
    if (end == src.size()) return true;
    c.at = end + 1;
  }
}

bool TQRCustomLabel::hasLine(int n) {
  if (n < lines_.count) return true;
  formatUntil(n + 1);
  return n < lines_.count;
}

void TQRCustomLabel::FormatLines() {
  // While loading, the bounds still arrive one by one: Loaded formats once they are all in.
  if (!Parent() || Loading()) return;
  const FormatKey k = formatKey();
  if (formattingCurrent(k)) {
    // Kept: the same text prints or paints again without formatting it again.
  } else if (FAutoSize && GetCaptionBased() && oneParagraph(printCaption_)) {
    // A caption of one paragraph sized to its text is one line as it stands (most fields of a
    // list): no cursor, and the line is the caption's copy.
    lines_.clear();
    if (!wordWidths_.empty()) wordWidths_.clear();
    widest_ = -1;
    cursor_ = FormatCursor{};
    key_ = k;
    keyValid_ = true;
    captionText_.assign(printCaption_);
    lines_.setOne(captionText_, true);
  } else {
    resetFormatting(k);
  }
  // Auto-size takes the widest line, so it needs them all.
  if (FAutoSize) formatUntil(INT_MAX);
  sizeToLines();
}

void TQRCustomLabel::sizeToLines() {
  const bool hasReport = ParentReport != nullptr || MeasureWidth;
  const bool captionBased = GetCaptionBased();
  PixelBounds now = pixelBounds();
  const int one = ParentReport ? oneLineHeight() : 0;
  if (captionBased && !AutoSizing && ParentReport) {
    int h = one;
    if (now.Height < h) {
      AutoSizing = true;
      setPixelBounds(now.Left, now.Width, h, now);
      AutoSizing = false;
      now = pixelBounds();
    }
  }
  if (FAutoSize && !AutoSizing && hasReport) {
    // Measured once for lines that stay formatted: a control sizes itself at every paint and print.
    int widest = widest_;
    if (widest < 0 || cursor_.more) {
      // No control is wider than a report length can be: a line of megabytes is measured no
      // further (worked out only for such a line: every field of every row comes here).
      int64_t widestKept = -1;
      auto kept = [&] {
        if (widestKept < 0)
          widestKept = int64_t(Size()->NativeToUnits(TQRUnit::Pixels, true, QRMaxNativeLength)) + 1;
        return widestKept;
      };
      widest = 0;
      for (int i = lines_.first; i < lines_.count; ++i) {
        const LineList::Line& l = lines_.line(i);
        const std::string_view text = l.text();
        const int64_t atMost = text.size() > 4 * kMeasurePiece ? kept() : INT64_MAX;
        // The caption's one line is the caption's copy itself: measured without copying it.
        const bool caption = l.refers && isCaptionCopy(text);
        widest = std::max(widest, l.refers && !caption ? measureText(text, atMost)
                                                       : measure(caption ? captionText_ : l.own, atMost));
      }
      widest_ = cursor_.more || lines_.first > 0 ? -1 : widest;
    }
    int frameWidth = std::max(0, Frame()->Width());
    if (Frame()->DrawLeft()) widest += frameWidth;
    if (Frame()->DrawRight()) widest += frameWidth;
    AutoSizing = true;
    int left = now.Left, height = now.Height;
    switch (mirrored(Alignment(), UseRightToLeftAlignment())) {
      case taRightJustify: left += now.Width - widest; break;
      case taCenter: left += (now.Width - widest) / 2; break;
      default: break;
    }
    if (ParentReport) {
      if (lines_.count == 0 && Designing()) height = one;
      if (height < one) height = one;
    }
    try {
      setPixelBounds(left, widest, height, now);
    } catch (...) {
      AutoSizing = false;
      throw;
    }
    AutoSizing = false;
  }
}

// The bytes of the longest start of w within width (narrower than it when strict), found by
// measuring growing starts, so a word of millions of characters costs a line's worth.
size_t TQRCustomLabel::fittingPrefix(const String& w, int width, bool strict) {
  size_t i = 0;
  while (i < w.size()) {
    size_t n = std::min(seqLen(static_cast<unsigned char>(w[i])), w.size() - i);
    int m = measure(w.substr(0, i + n));
    if (strict ? m >= width : m > width) break;
    i += n;
  }
  return i;
}

int TQRCustomLabel::wordWidth(const String& w) {
  // Text repeats its words: each is measured once per formatting.
  if (wordWidths_.size() >= 65536) wordWidths_.clear();
  auto it = wordWidths_.find(w);
  if (it != wordWidths_.end()) return it->second;
  int m = measure(w);
  wordWidths_.emplace(w, m);
  return m;
}

void TQRCustomLabel::startLine(String w) {
  line_ = std::move(w);
  lineWidth_ = line_.empty() ? 0 : wordWidth(line_);
  linePieces_ = line_.empty() ? 0 : 1;
}

// The line's width is kept as the sum of its words' widths, so wrapping costs a measure per new
// word and not per line so far. A joined line measures a little differently (each measure rounds,
// the report adds its pixel, pairs kern), so a word ending near the edge is decided by measuring
// the joined line, which keeps the breaks those of measuring every line whole.
bool TQRCustomLabel::wordFits(const String& w, int width) {
  if (line_.empty()) {
    if (wordWidth(w) > width) return false;
    startLine(w);
    return true;
  }
  int64_t sum = int64_t(lineWidth_) + wordWidth(w);
  int64_t slack = int64_t(linePieces_ + 1) * (2 + wordWidth(" ") / 4) + 2;
  if (sum + slack <= width) {
    lineWidth_ = int(sum);
    ++linePieces_;
  } else if (sum - slack > width) {
    return false;
  } else {
    int joined = measure(line_ + w);
    if (joined > width) return false;
    lineWidth_ = joined;
    linePieces_ = 1;
  }
  line_ += w;
  return true;
}

void TQRCustomLabel::addWord(String w) {
  if (paragraphDone_) return;
  int width = wrapWidth_;
  // A word with more characters than the line has pixels cannot fit: it is not measured whole.
  const bool hopeless = w.size() > size_t(std::max(width, 0)) * 4 + 64;
  if (!hopeless && wordFits(w, width)) return;
  if (line_.empty()) {
    // Alone too wide: keep the characters that fit, drop the rest of the word.
    line_ = w.substr(0, fittingPrefix(w, width, true));
    w.clear();
  }
  lines_.add(line_);
  startLine(String());
  if (!FWordWrap) {
    // One line per paragraph: the overflowing word and all after it are dropped.
    paragraphDone_ = true;
    return;
  }
  if (!w.empty() && (hopeless || wordWidth(w) > width)) {
    if (width == 0) w.clear();
    else w.resize(fittingPrefix(w, width, false));
    lines_.add(w);
    w.clear();
  }
  startLine(std::move(w));
}

// The page canvas takes the control's font; an unchanged font is not selected again. Stamps
// as they were when the fonts last matched say so without comparing them.
void TQRCustomLabel::takeFont(TCanvas* c) {
  TFont* f = Font();
  if (f->Stamp() == fontMatch_.own && c->Font()->Stamp() == fontMatch_.canvas) return;
  if (!sameFont(c->Font(), f)) c->SetFont(f);
  fontMatch_ = {f->Stamp(), c->Font()->Stamp()};
}

void TQRCustomLabel::Print(int ofsX, int ofsY) {
  if (!IsEnabled()) return;
  TQRPrinter* p = QRPrinter;
  if (!p || !p->Canvas()) return;
  std::optional<TQRDeferredPrint> deferred;
  if (Deferring) deferred.emplace(this, ofsX, ofsY);
  TCanvas* c = p->Canvas();
  takeFont(c);
  TQRPrintableSize* s = Size();
  PrintToCanvas(c, FAutoStretch, s->NativeLeft() + ofsX, s->NativeTop() + ofsY, s->NativeWidth(), s->NativeHeight(),
                pageLineHeight(c, p));
}

void TQRCustomLabel::PrintToCanvas(TCanvas* canvas, bool mayStretch, double left, double top, double width,
                                   double height, double lineHeight) {
  TQRPrinter* p = QRPrinter;
  if (!p) return;
  TCustomQuillRep* rep = ParentReport;
  bool output = !rep || rep->PrinterOutput;
  String savedCaption;
  bool replaced = false;
  if (!printCaption_.empty() && RewritesPrintText()) {
    String value = printCaption_;
    RewritePrintText(value);
    // The handler may have changed the font or the size.
    takeFont(canvas);
    height = Size()->NativeHeight();
    lineHeight = pageLineHeight(canvas, p);
    if (value != printCaption_) {
      savedCaption = printCaption_;
      replaced = true;
      SetPrintCaption(std::move(value));
    }
  }
  struct Restore {
    TQRCustomLabel* l;
    bool& replaced;
    String& saved;
    ~Restore() {
      if (replaced) l->SetPrintCaption(std::move(saved));
    }
  } restore{this, replaced, savedCaption};

  // A text continued on the next page keeps its lines: formatting it again for every page
  // would make a long memo cost its length times its pages.
  TQRPrintableRun& run = printRun();
  if (run.Finished && printOneLine(canvas, p, left, top, width, height, lineHeight, run)) return;
  if (run.Finished || lines_.count == 0) FormatLines();
  // Lines changed while the text was half printed: it goes on at the same line of the new text.
  else if (linesChangedUnderneath()) resetFormatting(formatKey());
  double laidOut = width;
  width = Size()->NativeWidth();
  // An auto-sized control moved its left edge: the text keeps its right edge or centre.
  if (FAutoSize) {
    if (Alignment() == taRightJustify) left -= width - laidOut;
    else if (Alignment() == taCenter) left -= (width - laidOut) / 2;
  }
  if (output && !Transparent()) {
    canvas->Pen()->SetWidth(0);
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Rect(p->XPos(left), p->YPos(top), p->XPos(left + width), p->YPos(top + height)));
  }
  double frame = frameNative(Frame()->Width());
  if (Frame()->AnyFrame()) {
    if (Frame()->DrawTop()) top += frame;
    if (Frame()->DrawLeft()) left += frame;
  }
  ps_ = PrintState{};
  ps_.Canvas = canvas;
  ps_.MayStretch = mayStretch;
  ps_.Left = left;
  ps_.Top = top;
  ps_.Width = width;
  ps_.Height = height;
  ps_.LineHeight = lineHeight;
  ps_.X = left;
  ps_.Y = top;
  ps_.Bottom = top + height + 1;
  canvas->SetBkMode(bkTransparent);
  ps_.Align = mirrored(Alignment(), UseRightToLeftAlignment());
  unsigned align = TA_LEFT | TA_TOP;
  if (ps_.Align == taRightJustify) {
    align = TA_RIGHT | TA_TOP;
    ps_.X += width;
  } else if (ps_.Align == taCenter) {
    align = TA_CENTER | TA_TOP;
    ps_.X += width / 2;
  }
  if (UseRightToLeftReading()) {
    align |= TA_RTLREADING;
    ps_.Options |= ETO_RTLREADING;
  }
  canvas->SetTextAlign(align);
  int& line = run.Position;
  if (run.Finished) line = 0;
  while (hasLine(line) && canPrint()) {
    printLine(line);
    ++line;
    ++ps_.Printed;
  }
  run.Finished = !(mayStretch && hasLine(line));
  run.Progressed = ps_.Printed > 0;
  // The next page continues from here: the printed lines are not needed again.
  if (!run.Finished) lines_.dropBefore(line);
  if (canvas->HasClip()) canvas->RemoveClip();
  if (output && Frame()->AnyFrame()) {
    Frame()->PaintIt(canvas,
                     Rect(p->XPos(ps_.Left), p->YPos(ps_.Top), p->XPos(ps_.Left + ps_.Width),
                          p->YPos(ps_.Top + ps_.Height + ps_.Expansion)),
                     p->XFactor(), p->YFactor());
  }
}

// Most prints of a report are a field's caption of one short paragraph, sized to its text and
// shown whole in its box: formatted, sized and printed here as FormatLines, sizeToLines and the
// line loop would, without keeping the formatting (the next paint or print formats afresh) and
// without measuring again the text measured last. Each row of a list comes here for every field,
// so the way is kept short. False, with nothing done, for any other print.
bool TQRCustomLabel::printOneLine(TCanvas* canvas, TQRPrinter* p, double left, double top, double width,
                                  double height, double lineHeight, TQRPrintableRun& run) {
  TCustomQuillRep* rep = ParentReport;
  const String& text = printCaption_;
  // Past 64 bytes a line may be cut to what the page shows (visiblePart).
  if (!FAutoSize || AutoSizing || !rep || !rep->PrinterOutput || (rep->Exporting && rep->ExportFilter) || MeasureWidth ||
      BiDiMode != bdLeftToRight || text.empty() || text.size() > 64 || Frame()->AnyFrame() || !Parent() || Loading() ||
      !GetCaptionBased() || !oneParagraph(text))
    return false;
  // A line that does not fit the box stretches the band first (canPrint).
  if (!(top + height + 1 >= top + lineHeight)) return false;

  // As sizeToLines sizes the control to its one line.
  PixelBounds now = pixelBounds();
  const int one = oneLineHeight();
  struct Sizing {
    bool& on;
    explicit Sizing(bool& v) : on(v) { on = true; }
    ~Sizing() { on = false; }
  };
  if (now.Height < one) {
    {
      Sizing sizing(AutoSizing);
      setPixelBounds(now.Left, now.Width, one, now);
    }
    now = pixelBounds();
  }
  const int zoom = GetZoom();
  const uint64_t font = Font()->Stamp();
  LastMeasure& m = lastMeasure_;
  if (!(m.valid && m.font == font && m.zoom == zoom && m.report == rep && m.text == text)) {
    m.valid = false;
    m.width = measure(text);
    m.text = text;
    m.font = font;
    m.zoom = zoom;
    m.report = rep;
    m.valid = true;
  }
  const int widest = m.width;
  const TAlignment align = Alignment();
  int newLeft = now.Left;
  if (align == taRightJustify) newLeft += now.Width - widest;
  else if (align == taCenter) newLeft += (now.Width - widest) / 2;
  {
    Sizing sizing(AutoSizing);
    setPixelBounds(newLeft, widest, now.Height < one ? one : now.Height, now);
  }
  // The formatting is not kept: whatever asks for the lines next formats them from the caption.
  keyValid_ = false;
  widest_ = -1;
  if (lines_.count > 0) lines_.clear();

  // As PrintToCanvas prints the line.
  const double laidOut = width;
  width = Size()->NativeWidth();
  if (align == taRightJustify) left -= width - laidOut;
  else if (align == taCenter) left -= (width - laidOut) / 2;
  if (!Transparent()) {
    canvas->Pen()->SetWidth(0);
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Rect(p->XPos(left), p->YPos(top), p->XPos(left + width), p->YPos(top + height)));
  }
  canvas->SetBkMode(bkTransparent);
  double x = left;
  unsigned textAlign = TA_LEFT | TA_TOP;
  if (align == taRightJustify) {
    textAlign = TA_RIGHT | TA_TOP;
    x += width;
  } else if (align == taCenter) {
    textAlign = TA_CENTER | TA_TOP;
    x += width / 2;
  }
  canvas->SetTextAlign(textAlign);
  canvas->ExtTextOut(p->XPos(x), p->YPos(top), 0, nullptr, text);
  run.Position = 1;
  run.Finished = true;
  run.Progressed = true;
  if (canvas->HasClip()) canvas->RemoveClip();
  return true;
}

bool TQRCustomLabel::canPrint() {
  if (ps_.Bottom >= ps_.Y + ps_.LineHeight) return true;
  if (!ps_.MayStretch || ps_.Clipped) return false;
  auto* band = DynamicAs<TQRCustomBand>(Parent());
  if (!band) return false;
  TCustomQuillRep* rep = ParentReport;
  TQRPrinter* p = QRPrinter;
  double oldExpansion = ps_.Expansion;
  if (!band->CanExpand(ps_.LineHeight)) {
    // At the top of a fresh page or column a line that can never fit prints clipped, and the
    // band takes the rest of the page, so every page moves the text on.
    if (ps_.Printed > 0 || !rep || rep->CurrentY() != rep->ColumnTop()) return false;
    double room = rep->AvailableSpace() - (band->Size()->NativeHeight() + band->Expansion());
    if (room > 0) {
      double newTop = 0;
      band->ExpandBand(room, newTop, ps_.HasExpanded);
      ps_.Expansion = band->Expansion();
    }
    if (p) {
      double bottom = rep->CurrentY() + std::max(0, rep->AvailableSpace());
      ps_.Canvas->SetClipRect(Rect(p->XPos(ps_.Left), p->YPos(ps_.Top), p->XPos(ps_.Left + ps_.Width),
                                   p->YPos(std::max(bottom, ps_.Top))));
    }
    ps_.Clipped = true;
    return true;
  }
  double newTop = 0;
  band->ExpandBand(ps_.LineHeight, newTop, ps_.HasExpanded);
  ps_.Expansion = band->Expansion();
  ps_.Bottom = ps_.Top + ps_.Height + 1 + ps_.Expansion;
  if (rep && rep->PrinterOutput && !Transparent() && p) {
    TCanvas* c = ps_.Canvas;
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    double base = ps_.Top + ps_.Height;
    c->FillRect(Rect(p->XPos(ps_.Left), p->YPos(base + oldExpansion), p->XPos(ps_.Left + ps_.Width),
                     p->YPos(base + ps_.Expansion)));
  }
  return true;
}

void TQRCustomLabel::printLine(int n) {
  TQRPrinter* p = QRPrinter;
  TCustomQuillRep* rep = ParentReport;
  const LineList::Line& line = lines_.line(n);
  const std::string_view whole = line.text();
  // No more than the box or the page's width is seen of a line; one longer than that (auto-sized,
  // so its box starts where it does) is drawn from its start. A line of a few dozen characters
  // is seen whole whatever the width (see visiblePart).
  std::string_view part = whole;
  if (whole.size() > 64) {
    const int paper = p->PaperWidthValue();
    part = visiblePart(whole, p->XSize(paper > 0 ? std::min<double>(ps_.Width, paper) : ps_.Width));
  }
  const bool cut = part.size() < whole.size();
  // A line that refers to its paragraph is copied only as far as it shows; the caption's one
  // line shown whole is the caption's copy itself.
  const bool caption = line.refers && !cut && isCaptionCopy(whole);
  const String shortened = (cut || line.refers) && !caption ? String(part) : String();
  const String& text = caption ? captionText_ : cut || line.refers ? shortened : line.own;
  const double x = cut ? ps_.Left : ps_.X;
  const unsigned align = ps_.Canvas->TextAlign();
  if (cut) ps_.Canvas->SetTextAlign(TA_LEFT | TA_TOP | (align & TA_RTLREADING));
  if ((!rep || rep->PrinterOutput) && !text.empty())
    ps_.Canvas->ExtTextOut(p->XPos(x), p->YPos(ps_.Y), ps_.Options, nullptr, text);
  if (rep && rep->Exporting && rep->ExportFilter)
    rep->ExportFilter->TextOut(x, ps_.Y, Font(), Color(), cut ? taLeftJustify : ps_.Align, text);
  if (cut) ps_.Canvas->SetTextAlign(align);
  ps_.Y += ps_.LineHeight;
}

void TQRCustomLabel::Paint() {
  if (IsPrinting) return;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  int zoom = GetZoom();
  int size = int(Rnd(Font()->Size() * zoom / 100.0));
  if (c->Font()->Size() != size) c->Font()->SetSize(size);
  TQRPrintable::Paint();
  PaintToCanvas(c, ClientRect(), int(Rnd(c->TextHeight("W"))));
  PaintCorners();
}

void TQRCustomLabel::PaintToCanvas(TCanvas* c, const TRect& r, int lineHeight) {
  int y = r.Top, x = r.Left;
  int shift = int(Rnd(GetZoom() * (Frame()->Width() / 72.0 * QRScreenPixelsPerInch) / 100));
  if (Frame()->DrawTop() && Frame()->Width() >= 1) y += shift;
  if (Frame()->DrawLeft()) x += shift;
  // The box shows so many lines: a text of megabytes is formatted and drawn no further, and a
  // long auto-sized one keeps the width its text gave it rather than being measured whole.
  const int shown = std::max(1, (r.Bottom - y + std::max(lineHeight, 1) - 1) / std::max(lineHeight, 1));
  if (FAutoSize) {
    ensureFormatting();
    if (!formatUntil(shown + 1)) sizeToLines();
  } else {
    FormatLines();
    formatUntil(shown);
  }
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->SetBkMode(bkTransparent);
  const int textLeft = x;
  unsigned align = TA_LEFT | TA_TOP;
  switch (mirrored(Alignment(), UseRightToLeftAlignment())) {
    case taRightJustify:
      align = TA_RIGHT | TA_TOP;
      x += r.Right - r.Left;
      break;
    case taCenter:
      align = TA_CENTER | TA_TOP;
      x += (r.Right - r.Left) / 2;
      break;
    default: break;
  }
  c->SetTextAlign(align);
  // No more than the band's width is seen of a line; one longer than that (auto-sized, so its
  // box starts where it does) is drawn from its start.
  const int seen = Parent() ? std::min(r.Right - r.Left, Parent()->ClientWidth()) : r.Right - r.Left;
  for (int i = 0; i < std::min(shown, lines_.count); ++i) {
    const LineList::Line& line = lines_.line(i);
    const std::string_view s = line.text();
    if (s.empty()) continue;
    const std::string_view part = visiblePart(s, seen);
    if (part.size() == s.size()) {
      c->TextOut(x, y + i * lineHeight, line.refers ? String(s) : line.own);
      continue;
    }
    c->SetTextAlign(TA_LEFT | TA_TOP);
    c->TextOut(textLeft, y + i * lineHeight, String(part));
    c->SetTextAlign(align);
  }
  c->SetTextAlign(TA_LEFT | TA_TOP);
}

// ---------------------------------------------------------------- TQRLabel, TQRMemo

QM_DEFINE_CLASS(TQRLabel) {}

TQRLabel::TQRLabel(TComponent* owner) : TQRCustomLabel(owner) { ControlStyle.Include(csSetCaption); }

QM_DEFINE_CLASS(TQRMemo) {
  d.Obj<TStrings>("Lines", &TQRCustomLabel::Lines, &TQRCustomLabel::SetLines);
}

TQRMemo::TQRMemo(TComponent* owner) : TQRCustomLabel(owner) { CaptionBased = false; }

void TQRMemo::Paint() {
  // Not while a run prints it: clearing the caption formats the lines again, and the run would go
  // on from their start at every page the window repaints between.
  if (IsPrinting) return;
  if (Lines()->Count() > 0 && !GetText().empty()) SetText("");
  TQRCustomLabel::Paint();
}

void TQRMemo::Print(int ofsX, int ofsY) {
  // A memo's lines take no part of its caption, and the print formats them when a record starts:
  // swapping the caption for every page of a long memo must not format it twice more each time.
  if (Lines()->Count() > 0) {
    setCaptionOnly("");
    TQRCustomLabel::Print(ofsX, ofsY);
    setCaptionOnly(Name());
    SafeRepaint();
    return;
  }
  if (!GetText().empty()) SetText("");
  TQRCustomLabel::Print(ofsX, ofsY);
  SetText(Name());
}

// ---------------------------------------------------------------- TQRDBText

QM_DEFINE_CLASS(TQRDBText) {
  d.Obj<TDataSet>("DataSet", &TQRDBText::DataSet, &TQRDBText::SetDataSet);
  d.Str("DataField", &TQRDBText::DataField, &TQRDBText::SetDataField);
  d.Str("Mask", &TQRDBText::Mask, &TQRDBText::SetMask);
}

TQRDBText::TQRDBText(TComponent* owner) : TQRCustomLabel(owner) {}

void TQRDBText::SetDataSet(TDataSet* v) {
  if (v == FDataSet) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = v;
  FieldOK = false;
  if (v) v->FreeNotification(this);
}

void TQRDBText::Notification(TComponent* c, TOperation op) {
  TQRCustomLabel::Notification(c, op);
  if (op == opRemove && c == FDataSet) {
    FDataSet = nullptr;
    FieldOK = false;
  }
}

void TQRDBText::SetDataField(const String& v) {
  FDataField = v;
  SetText(v);
}

bool TQRDBText::UseRightToLeftAlignment() const {
  if (BiDiMode != bdRightToLeft) return false;
  TField* f = FieldOK && FDataSet && FDataSet->Active() ? FDataSet->FindField(FDataField) : nullptr;
  if (!f) return true;
  TFieldType t = f->DataType();
  return t == ftUnknown || t == ftString || t == ftBoolean || (t > ftDateTime && t != ftAutoInc);
}

void TQRDBText::BeforePrint() {
  TQRCustomLabel::BeforePrint();
  FieldOK = false;
  FieldNo = -1;
  IsMemo = false;
  if (!FDataSet) return;
  if (TField* f = FDataSet->FindField(FDataField)) {
    FieldNo = f->Index();
    FieldOK = true;
    IsMemo = f->Is<TBlobField>();
    if (IsMemo) SetPrintCaption(String());
  }
}

TField* TQRDBText::liveField() {
  if (!FieldOK || !FDataSet || !FDataSet->Active()) return nullptr;
  // Bound by name: a dataset opened again may have new field objects or another column order.
  if (FieldNo >= 0 && FieldNo < FDataSet->FieldCount()) {
    TField* f = FDataSet->Fields().begin()[FieldNo];
    // Mostly spelt as the field is: the byte compare first.
    const String& name = f->FieldName();
    if (name == FDataField || SameText(name, FDataField)) return f;
  }
  TField* f = FDataSet->FindField(FDataField);
  FieldNo = f ? f->Index() : -1;
  return f;
}

// What a field's class makes of its value; the class decides, so it is worked out once a class.
TQRDBText::FieldKind TQRDBText::kindOf(TField* f) {
  TClass c = f->ClassType();
  if (c != kindClass_) {
    kindClass_ = c;
    kind_ = f->Is<TBlobField>()       ? FieldKind::Blob
            : f->Is<TStringField>()   ? FieldKind::String
            : f->Is<TIntegerField>()  ? FieldKind::Integer
            : f->Is<TFloatField>() || f->Is<TBCDField>() ? FieldKind::Float
            : f->Is<TDateTimeField>() ? FieldKind::DateTime
                                      : FieldKind::Other;
  }
  return kind_;
}

String TQRDBText::FieldText() {
  TField* f = liveField();
  return f ? fieldText(f, kindOf(f)) : String();
}

String TQRDBText::fieldText(TField* f, FieldKind kind) {
  if (kind == FieldKind::Blob) return f->AsString();
  // A null value has no number or date to format.
  if (kind == FieldKind::String || FMask.empty() || f->IsNull()) return f->DisplayText();
  if (kind == FieldKind::Integer || kind == FieldKind::Float) {
    // The mask is parsed once, not for every record.
    if (numberMask_.Mask() != FMask) numberMask_ = TNumberMask(FMask);
    return numberMask_.Format(kind == FieldKind::Integer ? double(f->AsInteger()) : f->AsFloat());
  }
  if (kind == FieldKind::DateTime) return FormatDateTime(FMask, f->AsDateTime());
  return f->DisplayText();
}

void TQRDBText::Print(int ofsX, int ofsY) {
  if (!IsEnabled()) return;
  // A stretching field continuing on a new page keeps the text it started with.
  if (FinishedPrinting()) {
    TField* f = nullptr;
    try {
      f = liveField();
    } catch (...) {
    }
    const FieldKind kind = f ? kindOf(f) : FieldKind::Other;
    IsMemo = kind == FieldKind::Blob;
    if (IsMemo) {
      SetPrintCaption(String());
      String text;
      try {
        text = f->AsString();
      } catch (...) {
      }
      Lines()->SetText(text);
    } else {
      // Straight into the caption: a field's text is made once a record and not moved about.
      try {
        if (f) SetPrintCaption(fieldText(f, kind));
        else SetPrintCaption(String());
      } catch (...) {
        SetPrintCaption(String());
      }
      if (Lines()->Count() > 0) Lines()->Clear();
    }
  }
  TQRCustomLabel::Print(ofsX, ofsY);
}

void TQRDBText::AfterPrint() {
  FieldOK = false;
  IsMemo = false;
  Lines()->Clear();
  TQRCustomLabel::AfterPrint();
  SetText(FDataField.empty() ? Name() : FDataField);
}

// ---------------------------------------------------------------- TQRExpr

QM_DEFINE_CLASS(TQRExpr) {
  d.Str("Expression", &TQRExpr::Expression, &TQRExpr::SetExpression);
  d.Str("Mask", &TQRExpr::Mask, &TQRExpr::SetMask);
  d.Obj<TComponent>("Master", &TQRExpr::Master, &TQRExpr::SetMaster);
  d.Bool("ResetAfterPrint", &TQRExpr::ResetAfterPrint, false);
}

TQRExpr::TQRExpr(TComponent* owner) : TQRCustomLabel(owner), FEvaluator(new TQREvaluator()) { SetExpression(""); }

TQRExpr::~TQRExpr() { delete FEvaluator; }

void TQRExpr::SetExpression(const String& v) {
  FExpression = v;
  SetText(v.empty() ? "(" + QRMessage(SqrNone) + ")" : v);
}

void TQRExpr::SetMask(const String& v) {
  FMask = v;
  SetExpression(FExpression);
}

void TQRExpr::SetMaster(TComponent* v) {
  if (v == FMaster) return;
  FMaster = v;
}

void TQRExpr::BeforePrint() {
  TQRCustomLabel::BeforePrint();
  if (ParentReport) {
    FEvaluator->SetDataSets(ParentReport->AllDataSets);
    FEvaluator->Environment = ParentReport->Functions();
  }
  FEvaluator->Prepare(FExpression);
  if (auto* rep = DynamicAs<TCustomQuillRep>(FMaster)) {
    rep->AddNotifyClient(this);
  } else if (auto* sub = DynamicAs<TQRSubDetail>(FMaster)) {
    if (sub->Controller()) sub->Controller()->AddNotifyClient(this);
  } else if (!FMaster && ParentReport && FEvaluator->IsAggregate()) {
    ParentReport->AddNotifyClient(this);
  }
  Reset();
}

void TQRExpr::ReportNotify(TObject* sender, int code) {
  TQRCustomLabel::ReportNotify(sender, code);
  if (code == 0 && FEvaluator->Prepared()) FEvaluator->DoAggregate();
}

TQREvResult TQRExpr::GetValue() {
  if (!FEvaluator->Prepared()) return TQREvResult::Error(QRMessage(SqrEvaluatorNotPrepared));
  return FEvaluator->Value();
}

void TQRExpr::Reset() { FEvaluator->Reset(); }

String TQRExpr::ValueText() {
  TQREvResult r = GetValue();
  switch (r.Kind) {
    case resInt: return FormatFloat(FMask, double(r.IntResult));
    case resDouble: return FormatFloat(FMask, r.DblResult);
    case resString: return r.StrResult;
    case resBool: return QRMessage(r.BooResult ? SqrTrue : SqrFalse);
    default: return r.StrResult;
  }
}

void TQRExpr::Print(int ofsX, int ofsY) {
  if (!IsEnabled()) return;
  // A stretching expression continuing on a new page keeps the value it started with.
  if (FinishedPrinting()) SetPrintCaption(ValueText());
  TQRCustomLabel::Print(ofsX, ofsY);
  if (ResetAfterPrint && FinishedPrinting()) Reset();
}

void TQRExpr::AfterPrint() {
  // Only this evaluator's reference goes: the list is the report's, shared by every control.
  FEvaluator->SetDataSets(nullptr);
  FEvaluator->Unprepare();
  TQRCustomLabel::AfterPrint();
  SetExpression(FExpression);
}

// ---------------------------------------------------------------- TQRDBCalc

const TEnumInfo& QRCalcOperationEnum() {
  static const TEnumInfo e{"TQRCalcOperation", {"qrcSum", "qrcCount", "qrcMax", "qrcMin", "qrcAverage"}};
  return e;
}

QM_DEFINE_CLASS(TQRDBCalc) {
  d.Str("DataField", &TQRDBCalc::DataField, &TQRDBCalc::SetDataField);
  d.Obj<TDataSource>("DataSource", &TQRDBCalc::DataSource, &TQRDBCalc::SetDataSource);
  d.Enum("Operation", &TQRDBCalc::Operation, &TQRDBCalc::SetOperation, QRCalcOperationEnum(), qrcSum);
  d.Str("PrintMask", &TQRExpr::Mask, &TQRExpr::SetMask);
  d.Obj<TQRBand>("ResetBand", &TQRDBCalc::ResetBand, &TQRDBCalc::SetResetBand);
}

TQRDBCalc::TQRDBCalc(TComponent* owner) : TQRExpr(owner) { SetOperation(qrcSum); }

void TQRDBCalc::SetOperation(TQRCalcOperation v) {
  FOperation = v;
  switch (v) {
    case qrcSum: SetExpression("Sum(" + FDataField + ")"); break;
    case qrcCount: SetExpression("Count"); break;
    case qrcMax: SetExpression("Max(" + FDataField + ")"); break;
    case qrcMin: SetExpression("Min(" + FDataField + ")"); break;
    case qrcAverage: SetExpression("Average(" + FDataField + ")"); break;
  }
}

void TQRDBCalc::SetDataField(const String& v) {
  FDataField = v;
  SetOperation(FOperation);
}

void TQRDBCalc::SetDataSource(TDataSource* v) {
  if (v == FDataSource) return;
  FDataSource = v;
}

void TQRDBCalc::SetResetBand(TQRBand* v) {
  if (v == FResetBand) return;
  FResetBand = v;
}

// ---------------------------------------------------------------- TQRSysData

const TEnumInfo& QRSysDataTypeEnum() {
  static const TEnumInfo e{"TQRSysDataType", {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
                                               "qrsDetailCount", "qrsDetailNo"}};
  return e;
}

QM_DEFINE_CLASS(TQRSysData) {
  d.Enum("Data", &TQRSysData::Data, &TQRSysData::SetData, QRSysDataTypeEnum(), qrsTime);
  d.Str("Text", &TQRSysData::TextPrefix, &TQRSysData::SetTextPrefix);
}

TQRSysData::TQRSysData(TComponent* owner) : TQRCustomLabel(owner) { setDesignCaption(); }

void TQRSysData::SetData(TQRSysDataType v) {
  FData = v;
  setDesignCaption();
}

void TQRSysData::SetTextPrefix(const String& v) {
  FText = v;
  setDesignCaption();
}

void TQRSysData::setDesignCaption() {
  static const TQRMsg names[] = {SqrSysTime,        SqrSysDate,        SqrSysDateTime, SqrSysPageNumber,
                                 SqrSysReportTitle, SqrSysDetailCount, SqrSysDetailNo};
  SetText(FText + "(" + QRMessage(names[FData]) + ")");
}

String TQRSysData::DataText() {
  TCustomQuillRep* rep = ParentReport;
  auto* quill = DynamicAs<TQuillRep>(rep);
  switch (FData) {
    case qrsTime: return FormatDateTime("t", Now());
    case qrsDate: return FormatDateTime("c", Date());
    case qrsDateTime: return FormatDateTime("c", Now());
    case qrsPageNumber: return IntToStr(rep ? rep->PageNumber() : 0);
    case qrsReportTitle: return rep ? rep->ReportTitle : String();
    case qrsDetailCount: return quill ? IntToStr(quill->RecordCount()) : PrintCaption().substr(std::min(FText.size(), PrintCaption().size()));
    case qrsDetailNo: return quill ? IntToStr(quill->RecordNumber()) : PrintCaption().substr(std::min(FText.size(), PrintCaption().size()));
  }
  return {};
}

void TQRSysData::Print(int ofsX, int ofsY) {
  if (!IsEnabled()) return;
  if (FinishedPrinting()) SetText(FText + DataText());
  TQRCustomLabel::Print(ofsX, ofsY);
}

void TQRSysData::AfterPrint() {
  TQRCustomLabel::AfterPrint();
  setDesignCaption();
}
