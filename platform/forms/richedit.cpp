#include "platform/forms/richedit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/printers.h"
#include "platform/graphics/canvas_p.h"

namespace {

QTextEdit* textEdit(const TControl* c) { return static_cast<QTextEdit*>(WidgetOf(c)); }

// The viewport margins keep the text off the edges without touching the document's undo.
class RichTextEdit : public QTextEdit {
public:
  using QTextEdit::setViewportMargins;
};

// The font name and charset as the text had them (the widget shows a substitute family).
constexpr int kFontNameProperty = QTextFormat::UserProperty + 1;
constexpr int kCharsetProperty = QTextFormat::UserProperty + 2;

// Indents: twips in the document, pixels at 96 per inch in the widget.
double twipsToPx(int twips) { return twips / 15.0; }
int pxToTwips(double px) { return int(std::lround(px * 15.0)); }

Qt::Alignment toQt(TRichAlignment a) {
  switch (a) {
    case raRight: return Qt::AlignRight | Qt::AlignAbsolute;
    case raCenter: return Qt::AlignHCenter;
    case raJustify: return Qt::AlignJustify;
    default: return Qt::AlignLeft | Qt::AlignAbsolute;
  }
}

TRichAlignment fromQt(Qt::Alignment a) {
  if (a & Qt::AlignRight) return raRight;
  if (a & Qt::AlignHCenter) return raCenter;
  if (a & Qt::AlignJustify) return raJustify;
  return raLeft;
}

TRichAlignment fromAlignment(TAlignment a) {
  return a == taRightJustify ? raRight : a == taCenter ? raCenter : raLeft;
}

QTextCharFormat toQt(const TRichCharFormat& f) {
  QTextCharFormat cf;
  cf.setFontFamilies({ToQ(SubstituteFontName(f.FontName))});
  cf.setProperty(kFontNameProperty, ToQ(f.FontName));
  cf.setProperty(kCharsetProperty, f.FontCharset);
  cf.setFontPointSize(f.HalfPoints / 2.0);
  cf.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
  cf.setFontItalic(f.Italic);
  cf.setFontUnderline(f.Underline);
  cf.setFontStrikeOut(f.StrikeOut);
  if (f.Color != kRichAutoColor) cf.setForeground(ToQColor(TColor(f.Color & 0xFFFFFF)));
  if (f.BackColor != kRichAutoColor) cf.setBackground(ToQColor(TColor(f.BackColor & 0xFFFFFF)));
  return cf;
}

TRichCharFormat fromQt(const QTextCharFormat& cf, const TRichCharFormat& defaults) {
  TRichCharFormat f = defaults;
  if (cf.hasProperty(kFontNameProperty)) f.FontName = FromQ(cf.stringProperty(kFontNameProperty));
  else if (!cf.fontFamilies().toStringList().isEmpty()) f.FontName = FromQ(cf.fontFamilies().toStringList().front());
  if (cf.hasProperty(kCharsetProperty)) f.FontCharset = cf.intProperty(kCharsetProperty);
  if (cf.hasProperty(QTextFormat::FontPointSize)) f.HalfPoints = std::max(1, int(std::lround(cf.fontPointSize() * 2)));
  if (cf.hasProperty(QTextFormat::FontWeight)) f.Bold = cf.fontWeight() >= QFont::DemiBold;
  if (cf.hasProperty(QTextFormat::FontItalic)) f.Italic = cf.fontItalic();
  if (cf.hasProperty(QTextFormat::TextUnderlineStyle) || cf.hasProperty(QTextFormat::FontUnderline))
    f.Underline = cf.fontUnderline();
  if (cf.hasProperty(QTextFormat::FontStrikeOut)) f.StrikeOut = cf.fontStrikeOut();
  if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
    f.Color = FromQRgb(cf.foreground().color().rgb());
  if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
    f.BackColor = FromQRgb(cf.background().color().rgb());
  return f;
}

// Line breaks inside a paragraph: '\v' here, the line separator in the widget.
QString textToQt(std::string_view s) {
  QString q = ToQ(s);
  q.replace(QChar('\v'), QChar(QChar::LineSeparator));
  return q;
}

String textFromQt(QString q) {
  q.replace(QChar(QChar::LineSeparator), QChar('\v'));
  q.remove(QChar(QChar::ObjectReplacementCharacter));
  return FromQ(q);
}

TRichParaFormat paraFromQt(const QTextBlock& b) {
  TRichParaFormat f;
  QTextBlockFormat bf = b.blockFormat();
  f.Alignment = fromQt(bf.alignment());
  f.LeftIndent = pxToTwips(bf.leftMargin());
  f.RightIndent = pxToTwips(bf.rightMargin());
  f.FirstIndent = pxToTwips(bf.textIndent());
  f.Bullets = b.textList() != nullptr;
  return f;
}

QTextBlockFormat paraToQt(const TRichParaFormat& f, QTextBlockFormat bf = {}) {
  bf.setAlignment(toQt(f.Alignment));
  bf.setLeftMargin(twipsToPx(f.LeftIndent));
  bf.setRightMargin(twipsToPx(f.RightIndent));
  bf.setTextIndent(twipsToPx(f.FirstIndent));
  return bf;
}

QTextListFormat bulletFormat() {
  QTextListFormat f;
  f.setStyle(QTextListFormat::ListDisc);
  f.setIndent(1);
  return f;
}

// The document's list indent is the bullet's space, as the printed text has it.
void setBulletSpace(QTextDocument* qd) { qd->setIndentWidth(twipsToPx(kRichBulletIndent)); }

}  // namespace

// ---------------------------------------------------------------- lines

QM_DEFINE_CLASS(TRichEditStrings) {}

int TRichEditStrings::Count() const {
  const TRichDocument& d = edit_->Document();
  return d.Empty() ? 0 : int(d.Paragraphs.size());
}

String TRichEditStrings::Get(int i) const {
  if (i < 0 || i >= Count()) throw EStringListError(Format("List index out of bounds (%d)", {i}));
  return edit_->Document().Paragraphs[size_t(i)].Text();
}

void TRichEditStrings::Put(int i, const String& s) {
  if (i < 0 || i >= Count()) throw EStringListError(Format("List index out of bounds (%d)", {i}));
  QTextBlock b = textEdit(edit_)->document()->findBlockByNumber(i);
  QTextCursor c(b);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(textToQt(s));
}

void TRichEditStrings::Insert(int i, const String& s) {
  int n = Count();
  if (i < 0 || i > n) throw EStringListError(Format("List index out of bounds (%d)", {i}));
  QTextDocument* qd = textEdit(edit_)->document();
  if (n == 0) {
    QTextCursor c(qd);
    c.insertText(textToQt(s), toQt(edit_->DefaultFormat()));
    return;
  }
  if (i < n) {  // a new block before block i
    QTextCursor c(qd->findBlockByNumber(i));
    c.insertText(textToQt(s));
    c.insertBlock();
  } else {
    QTextCursor c(qd->lastBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertBlock();
    c.insertText(textToQt(s));
  }
}

void TRichEditStrings::Delete(int i) {
  int n = Count();
  if (i < 0 || i >= n) throw EStringListError(Format("List index out of bounds (%d)", {i}));
  QTextDocument* qd = textEdit(edit_)->document();
  QTextBlock b = qd->findBlockByNumber(i);
  QTextCursor c(b);
  if (i + 1 < n) {
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  } else if (i > 0) {  // the last line: take the mark before it
    c.movePosition(QTextCursor::PreviousBlock);
    c.movePosition(QTextCursor::EndOfBlock);
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  } else {
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  }
  c.removeSelectedText();
}

void TRichEditStrings::Clear() { edit_->SetDocument(TRichDocument{}); }

void TRichEditStrings::LoadFromStream(TStream& s) {
  String data = s.ReadAll();
  TRichCharFormat f = edit_->DefaultFormat();
  TRichDocument doc = edit_->PlainText() ? ReadPlainText(data, f) : ReadRichText(data, f);
  if (!IsRtf(data) || edit_->PlainText())
    for (TRichParagraph& p : doc.Paragraphs) p.Format.Alignment = fromAlignment(edit_->Alignment());
  edit_->SetDocument(doc);
}

void TRichEditStrings::SaveToStream(TStream& s) const {
  if (edit_->PlainText()) TStrings::SaveToStream(s);
  else s.WriteString(WriteRtf(edit_->Document()));
}

void TRichEditStrings::Assign(TPersistent* src) {
  if (auto* other = DynamicAs<TRichEditStrings>(src)) {
    if (other != this) edit_->SetDocument(other->edit_->Document());
    return;
  }
  if (auto* strings = DynamicAs<TStrings>(src)) {
    if (strings == this) return;
    TRichDocument doc;
    TRichCharFormat f = edit_->DefaultFormat();
    doc.Paragraphs[0].Format.Alignment = fromAlignment(edit_->Alignment());
    for (int i = 0; i < strings->Count(); ++i) {
      if (i) doc.Append("\n", f);
      String line = strings->Get(i);
      for (char& ch : line)
        if (ch == '\r' || ch == '\n') ch = ' ';
      doc.Append(line, f);
    }
    edit_->SetDocument(doc);
    return;
  }
  TStrings::Assign(src);
}

// ---------------------------------------------------------------- the control

QM_DEFINE_CLASS(TCustomRichEdit) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Enum("Alignment", &TCustomRichEdit::Alignment, &TCustomRichEdit::SetAlignment, AlignmentEnum(), taLeftJustify);
  d.Enum("BorderStyle", &TCustomRichEdit::BorderStyle, &TCustomRichEdit::SetBorderStyle, FormBorderStyleEnum(), bsSingle);
  d.Bool("HideSelection", &TCustomRichEdit::HideSelection, true);
  d.Obj<TStrings>("Lines", &TCustomRichEdit::Lines, &TCustomRichEdit::SetLines);
  d.Bool("PlainText", &TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText, false);
  d.Bool("ReadOnly", &TCustomRichEdit::ReadOnly, &TCustomRichEdit::SetReadOnly, false);
  d.Enum("ScrollBars", &TCustomRichEdit::ScrollBars, &TCustomRichEdit::SetScrollBars, ScrollStyleEnum(), ssNone);
  d.Bool("WordWrap", &TCustomRichEdit::WordWrap, &TCustomRichEdit::SetWordWrap, true);
  d.Event("OnChange", &TCustomRichEdit::OnChange);
}
QM_DEFINE_CLASS(TRichEdit) {}

TCustomRichEdit::TCustomRichEdit(TComponent* owner) : TWinControl(owner), lines_(new TRichEditStrings(this)) {
  ControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  selAttributes_ = std::make_unique<TTextAttributes>(this, atSelected);
  defAttributes_ = std::make_unique<TTextAttributes>(this, atDefaultText);
  paragraph_ = std::make_unique<TParaAttributes>(this);
  auto* e = new RichTextEdit();
  SetControlWidget(this, e, e->viewport());
  e->setAcceptRichText(true);
  e->setTabChangesFocus(true);
  e->document()->setDocumentMargin(1);
  setBulletSpace(e->document());
  QObject::connect(e->document(), &QTextDocument::contentsChanged, [this] { contentsChanged(); });
  QObject::connect(e, &QTextEdit::cursorPositionChanged, [this] { selectionChanged(); });
  QObject::connect(e, &QTextEdit::selectionChanged, [this] { selectionChanged(); });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

TCustomRichEdit::~TCustomRichEdit() {
  if (QWidget* w = WidgetOf(this)) {
    QObject::disconnect(static_cast<QTextEdit*>(w)->document(), nullptr, nullptr, nullptr);
    QObject::disconnect(w, nullptr, nullptr, nullptr);
  }
  delete lines_;
}

void TCustomRichEdit::contentsChanged() {
  docValid_ = false;
  if (syncing_) return;
  SafeCall([&] {
    Modified = true;
    Change();
  });
}

void TCustomRichEdit::Change() { OnChange(this); }

void TCustomRichEdit::selectionChanged() {
  if (syncing_) return;
  SafeCall([&] { SelectionChange(); });
}

void TCustomRichEdit::SelectionChange() { OnSelectionChange(this); }

void TCustomRichEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == VK_RETURN && !readOnly_ && shift.Empty()) {
    // The toolkit's Enter on an empty paragraph that has a format of its own (any alignment or
    // indent, so every paragraph loaded or formatted here) only drops that format and makes no
    // new paragraph: the author's empty line would be lost. Every Enter makes one here.
    key = 0;
    QTextEdit* e = textEdit(this);
    const QTextCharFormat typing = e->currentCharFormat();
    QTextCursor c = e->textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    c.insertBlock(c.blockFormat(), typing);
    c.endEditBlock();
    e->setTextCursor(c);
    e->ensureCursorVisible();
    return;
  }
  if (key == 0 || readOnly_ || shift != TShiftState{ssCtrl}) return;
  TFontStyle style = fsBold;
  TAlignment align = taLeftJustify;
  bool isStyle = true;
  switch (key) {
    case 'B': style = fsBold; break;
    case 'I': style = fsItalic; break;
    case 'U': style = fsUnderline; break;
    case 'L': isStyle = false; align = taLeftJustify; break;
    case 'E': isStyle = false; align = taCenter; break;
    case 'R': isStyle = false; align = taRightJustify; break;
    default: return;
  }
  key = 0;
  if (isStyle) {
    TFontStyles s = selAttributes_->Style();
    if (s.Contains(style)) s.Exclude(style);
    else s.Include(style);
    selAttributes_->SetStyle(s);
  } else {
    paragraph_->SetAlignment(align);
  }
  // Tool bars showing the style follow, as they do for the caret's moves.
  selectionChanged();
}

TRichCharFormat TCustomRichEdit::DefaultFormat() const {
  TRichCharFormat f;
  f.FontName = Font()->Name();
  f.FontCharset = Font()->Charset() == DEFAULT_CHARSET ? 0 : Font()->Charset();
  f.HalfPoints = std::max(1, Font()->Size() * 2);
  f.Bold = Font()->Style().Contains(fsBold);
  f.Italic = Font()->Style().Contains(fsItalic);
  f.Underline = Font()->Style().Contains(fsUnderline);
  f.StrikeOut = Font()->Style().Contains(fsStrikeOut);
  TColor c = Font()->Color();
  f.Color = c == clWindowText || c == clDefault ? kRichAutoColor : int32_t(ColorToRGB(c) & 0xFFFFFF);
  return f;
}

const TRichDocument& TCustomRichEdit::Document() const {
  if (docValid_) return doc_;
  if (!IsMainThread()) {  // a threaded report run: the widget is read on the main thread
    TThread::Synchronize(nullptr, [this] { Document(); });
    return doc_;
  }
  TRichCharFormat defaults = DefaultFormat();
  TRichDocument d;
  d.Paragraphs.clear();
  QTextDocument* qd = textEdit(this)->document();
  for (QTextBlock b = qd->begin(); b.isValid(); b = b.next()) {
    TRichParagraph p;
    p.Format = paraFromQt(b);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      p.Runs.push_back(TRichRun{fromQt(frag.charFormat(), defaults), textFromQt(frag.text())});
    }
    d.Paragraphs.push_back(std::move(p));
  }
  d.Normalize();
  doc_ = std::move(d);
  docValid_ = true;
  return doc_;
}

void TCustomRichEdit::SetDocument(const TRichDocument& doc) {
  if (!IsMainThread()) {
    TThread::Synchronize(nullptr, [&] { SetDocument(doc); });
    return;
  }
  TRichDocument copy = doc;  // doc may be this control's own
  copy.Normalize();
  QTextDocument* qd = textEdit(this)->document();
  syncing_ = true;
  qd->clear();
  setBulletSpace(qd);
  QTextCursor c(qd);
  c.beginEditBlock();
  QTextList* list = nullptr;  // consecutive bulleted paragraphs share one
  for (size_t i = 0; i < copy.Paragraphs.size(); ++i) {
    const TRichParagraph& p = copy.Paragraphs[i];
    QTextBlockFormat bf = paraToQt(p.Format);
    if (i == 0) c.setBlockFormat(bf);
    else c.insertBlock(bf);
    for (const TRichRun& r : p.Runs) c.insertText(textToQt(r.Text), toQt(r.Format));
    if (!p.Format.Bullets) list = nullptr;
    else if (list) list->add(c.block());
    else list = c.createList(bulletFormat());
  }
  c.endEditBlock();
  qd->clearUndoRedoStacks();  // loading is not an edit to undo
  syncing_ = false;
  doc_ = std::move(copy);
  docValid_ = true;
  SafeCall([&] {
    Change();
    SelectionChange();
  });
}

String TCustomRichEdit::GetText() const { return lines_->Text(); }

void TCustomRichEdit::SetText(const String& s) {
  // As the lines' Text: a final line break ends the last line.
  TRichDocument doc = ReadPlainText(s, DefaultFormat());
  for (TRichParagraph& p : doc.Paragraphs) p.Format.Alignment = fromAlignment(alignment_);
  SetDocument(doc);
}

void TCustomRichEdit::SetAlignment(TAlignment v) {
  if (v == alignment_) return;  // paragraphs keep the alignment their RTF gave them
  alignment_ = v;
  TRichDocument d = Document();
  for (TRichParagraph& p : d.Paragraphs) p.Format.Alignment = fromAlignment(v);
  if (!(d == Document())) SetDocument(d);
}

void TCustomRichEdit::SetBorderStyle(TBorderStyle v) {
  borderStyle_ = v;
  textEdit(this)->setFrameShape(v == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomRichEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  textEdit(this)->setReadOnly(v);
}

void TCustomRichEdit::SetWordWrap(bool v) {
  wordWrap_ = v;
  textEdit(this)->setLineWrapMode(v ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  bool h = v == ssHorizontal || v == ssBoth, vert = v == ssVertical || v == ssBoth;
  textEdit(this)->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  textEdit(this)->setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int TCustomRichEdit::FormatRange(TCanvas& canvas, const TRect& twips, int firstChar, bool render) {
  const int ppi = canvas.PixelsPerInch();
  auto px = [&](int t) { return int(int64_t(t) * ppi / 1440); };
  TRect r = Rect(px(twips.Left), px(twips.Top), px(twips.Right), px(twips.Bottom));
  return RenderRichText(canvas, Document(), firstChar, r, render).NextChar;
}

int TCustomRichEdit::SelStart() const { return textEdit(this)->textCursor().selectionStart(); }
void TCustomRichEdit::SetSelStart(int v) {
  QTextCursor c = textEdit(this)->textCursor();
  c.setPosition(std::clamp(v, 0, std::max(0, textEdit(this)->document()->characterCount() - 1)));
  textEdit(this)->setTextCursor(c);
}
int TCustomRichEdit::SelLength() const {
  QTextCursor c = textEdit(this)->textCursor();
  return c.selectionEnd() - c.selectionStart();
}
void TCustomRichEdit::SetSelLength(int v) {
  QTextCursor c = textEdit(this)->textCursor();
  int s = c.selectionStart();
  c.setPosition(s);
  c.setPosition(std::clamp(s + v, 0, std::max(0, textEdit(this)->document()->characterCount() - 1)),
                QTextCursor::KeepAnchor);
  textEdit(this)->setTextCursor(c);
}
String TCustomRichEdit::SelText() const {
  return textFromQt(textEdit(this)->textCursor().selectedText().replace(QChar(0x2029), "\r\n"));
}
void TCustomRichEdit::SelectAll() { textEdit(this)->selectAll(); }
void TCustomRichEdit::Clear() { lines_->Clear(); }

bool TCustomRichEdit::WantsKey(uint16_t key, TShiftState) const {
  if (key == VK_RETURN) return true;
  return key >= VK_LEFT && key <= VK_DOWN;
}

void TCustomRichEdit::ApplyFont() {
  TWinControl::ApplyFont();
  docValid_ = false;  // runs without their own font take the control's
}

void TCustomRichEdit::ApplyColor() {
  QPalette pal = WidgetOf(this)->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  WidgetOf(this)->setPalette(pal);
}

int TCustomRichEdit::LineFromChar(int charIndex) const {
  QTextDocument* qd = textEdit(this)->document();
  QTextBlock b = qd->findBlock(std::clamp(charIndex, 0, std::max(0, qd->characterCount() - 1)));
  return b.isValid() ? b.blockNumber() : 0;
}

int TCustomRichEdit::LineIndex(int line) const {
  QTextBlock b = textEdit(this)->document()->findBlockByNumber(line);
  return b.isValid() ? b.position() : -1;
}

void TCustomRichEdit::CutToClipboard() { textEdit(this)->cut(); }
void TCustomRichEdit::CopyToClipboard() { textEdit(this)->copy(); }
void TCustomRichEdit::PasteFromClipboard() { textEdit(this)->paste(); }
bool TCustomRichEdit::CanUndo() const { return textEdit(this)->document()->isUndoAvailable(); }
void TCustomRichEdit::Undo() { textEdit(this)->undo(); }

void TCustomRichEdit::Print(const String& caption) {
  TPrinter* printer = ::Printer();
  printer->Title = caption;
  printer->BeginDoc();
  auto abort = ScopeFail([&] { printer->Abort(); });
  const TRichDocument doc = Document();
  const int total = doc.Length();
  const TRect page = Rect(0, 0, printer->PageWidth(), printer->PageHeight());
  for (int next = 0;;) {
    const int reached = RenderRichText(*printer->Canvas(), doc, next, page, true).NextChar;
    if (reached >= total || reached <= next) break;  // done, or a line taller than the page
    printer->NewPage();
    next = reached;
  }
  printer->EndDoc();
}

void TCustomRichEdit::SetTextMargins(int left, int right) {
  marginLeft_ = std::max(0, left);
  marginRight_ = std::max(0, right);
  static_cast<RichTextEdit*>(textEdit(this))->setViewportMargins(marginLeft_, 0, marginRight_, 0);
}

// ---------------------------------------------------------------- attributes

QM_DEFINE_CLASS(TTextAttributes) {}
QM_DEFINE_CLASS(TParaAttributes) {}

TRichCharFormat TTextAttributes::format() const {
  QTextEdit* e = textEdit(edit_);
  QTextCursor c = e->textCursor();
  QTextCharFormat cf = e->currentCharFormat();
  if (type_ == atSelected && c.hasSelection()) {
    QTextCursor first(e->document());
    first.setPosition(c.selectionStart() + 1);
    cf = first.charFormat();
  }
  return fromQt(cf, edit_->DefaultFormat());
}

namespace {
void mergeFormat(TCustomRichEdit* edit, const QTextCharFormat& f) { textEdit(edit)->mergeCurrentCharFormat(f); }

void setStyle(QTextCharFormat& f, TFontStyles v) {
  f.setFontWeight(v.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(v.Contains(fsItalic));
  f.setFontUnderline(v.Contains(fsUnderline));
  f.setFontStrikeOut(v.Contains(fsStrikeOut));
}

void setName(QTextCharFormat& f, const String& v) {
  f.setFontFamilies({ToQ(SubstituteFontName(v))});
  f.setProperty(kFontNameProperty, ToQ(v));
}

void setColor(QTextCharFormat& f, TColor v) {
  // The text colour of the device stays automatic, as the writer's colour 0.
  if (v == clWindowText || v == clDefault || v == clNone) f.setForeground(QBrush());
  else f.setForeground(ToQColor(TColor(ColorToRGB(v) & 0xFFFFFF)));
}
}  // namespace

String TTextAttributes::Name() const { return format().FontName; }
int TTextAttributes::Size() const { return (format().HalfPoints + 1) / 2; }
TFontStyles TTextAttributes::Style() const {
  TRichCharFormat f = format();
  TFontStyles s;
  if (f.Bold) s.Include(fsBold);
  if (f.Italic) s.Include(fsItalic);
  if (f.Underline) s.Include(fsUnderline);
  if (f.StrikeOut) s.Include(fsStrikeOut);
  return s;
}
TColor TTextAttributes::Color() const {
  int32_t c = format().Color;
  return c == kRichAutoColor ? clWindowText : TColor(c);
}

void TTextAttributes::SetName(const String& v) {
  QTextCharFormat f;
  setName(f, v);
  mergeFormat(edit_, f);
}

void TTextAttributes::SetSize(int v) {
  if (v <= 0) return;
  QTextCharFormat f;
  f.setFontPointSize(std::min(v, 1638));
  mergeFormat(edit_, f);
}

void TTextAttributes::SetStyle(TFontStyles v) {
  QTextCharFormat f;
  setStyle(f, v);
  mergeFormat(edit_, f);
}

void TTextAttributes::SetColor(TColor v) {
  QTextCharFormat f;
  setColor(f, v);
  mergeFormat(edit_, f);
}

void TTextAttributes::Assign(TPersistent* src) {
  if (auto* font = DynamicAs<TFont>(src)) {
    QTextCharFormat f;
    setName(f, font->Name());
    if (font->Size() > 0) f.setFontPointSize(std::min(font->Size(), 1638));
    setStyle(f, font->Style());
    setColor(f, font->Color());
    mergeFormat(edit_, f);
    return;
  }
  TPersistent::Assign(src);
}

void TTextAttributes::AssignTo(TPersistent* dest) {
  if (auto* font = DynamicAs<TFont>(dest)) {
    font->SetName(Name());
    font->SetSize(Size());
    font->SetStyle(Style());
    font->SetColor(Color());
    return;
  }
  TPersistent::AssignTo(dest);
}

TRichParaFormat TParaAttributes::format() const { return paraFromQt(textEdit(edit_)->textCursor().block()); }

namespace {
// Applies change to every paragraph the selection touches, as one step to undo.
template <class F> void editParagraphs(TCustomRichEdit* edit, F change) {
  QTextEdit* e = textEdit(edit);
  QTextCursor sel = e->textCursor();
  QTextDocument* qd = e->document();
  QTextBlock first = qd->findBlock(sel.selectionStart()), last = qd->findBlock(sel.selectionEnd());
  QTextCursor c(qd);
  c.beginEditBlock();
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    TRichParaFormat f = paraFromQt(b);
    change(f);
    c.setPosition(b.position());
    c.setBlockFormat(paraToQt(f, b.blockFormat()));
    if (b == last) break;
  }
  c.endEditBlock();
}

int twipsToPoints(int twips) { return twips / 20; }
}  // namespace

TAlignment TParaAttributes::Alignment() const {
  switch (format().Alignment) {
    case raRight: return taRightJustify;
    case raCenter: return taCenter;
    default: return taLeftJustify;
  }
}
void TParaAttributes::SetAlignment(TAlignment v) {
  editParagraphs(edit_, [&](TRichParaFormat& f) { f.Alignment = fromAlignment(v); });
}

int TParaAttributes::FirstIndent() const {
  TRichParaFormat f = format();
  return twipsToPoints(f.LeftIndent + f.FirstIndent);
}
int TParaAttributes::LeftIndent() const { return twipsToPoints(-format().FirstIndent); }
int TParaAttributes::RightIndent() const { return twipsToPoints(format().RightIndent); }

void TParaAttributes::SetFirstIndent(int v) {
  editParagraphs(edit_, [&](TRichParaFormat& f) { f.LeftIndent = v * 20 - f.FirstIndent; });
}
void TParaAttributes::SetLeftIndent(int v) {
  editParagraphs(edit_, [&](TRichParaFormat& f) {
    const int start = f.LeftIndent + f.FirstIndent;
    f.LeftIndent = start + v * 20;
    f.FirstIndent = -v * 20;
  });
}
void TParaAttributes::SetRightIndent(int v) {
  editParagraphs(edit_, [&](TRichParaFormat& f) { f.RightIndent = v * 20; });
}

TNumberingStyle TParaAttributes::Numbering() const { return format().Bullets ? nsBullet : nsNone; }

void TParaAttributes::SetNumbering(TNumberingStyle v) {
  QTextEdit* e = textEdit(edit_);
  QTextCursor sel = e->textCursor();
  QTextDocument* qd = e->document();
  QTextBlock first = qd->findBlock(sel.selectionStart()), last = qd->findBlock(sel.selectionEnd());
  sel.beginEditBlock();
  if (v == nsBullet) {
    sel.createList(bulletFormat());
  } else {
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
      if (QTextList* list = b.textList()) {
        list->remove(b);
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        bf.setIndent(0);  // removing takes the list's indent into the paragraph
        c.setBlockFormat(bf);
      }
      if (b == last) break;
    }
  }
  sel.endEditBlock();
}
