#include "platform/forms/richedit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

#include "platform/core/threads.h"
#include "platform/forms/forms_p.h"
#include "platform/graphics/canvas_p.h"

namespace {

QTextEdit* textEdit(const TControl* c) { return static_cast<QTextEdit*>(WidgetOf(c)); }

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
  auto* e = new QTextEdit();
  SetControlWidget(this, e, e->viewport());
  e->setAcceptRichText(true);
  e->setTabChangesFocus(true);
  e->document()->setDocumentMargin(1);
  QObject::connect(e->document(), &QTextDocument::contentsChanged, [this] { contentsChanged(); });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

TCustomRichEdit::~TCustomRichEdit() {
  if (QWidget* w = WidgetOf(this)) QObject::disconnect(static_cast<QTextEdit*>(w)->document(), nullptr, nullptr, nullptr);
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
    QTextBlockFormat bf = b.blockFormat();
    p.Format.Alignment = fromQt(bf.alignment());
    p.Format.LeftIndent = pxToTwips(bf.leftMargin());
    p.Format.RightIndent = pxToTwips(bf.rightMargin());
    p.Format.FirstIndent = pxToTwips(bf.textIndent());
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
  QTextCursor c(qd);
  c.beginEditBlock();
  for (size_t i = 0; i < copy.Paragraphs.size(); ++i) {
    const TRichParagraph& p = copy.Paragraphs[i];
    QTextBlockFormat bf;
    bf.setAlignment(toQt(p.Format.Alignment));
    bf.setLeftMargin(twipsToPx(p.Format.LeftIndent));
    bf.setRightMargin(twipsToPx(p.Format.RightIndent));
    bf.setTextIndent(twipsToPx(p.Format.FirstIndent));
    if (i == 0) c.setBlockFormat(bf);
    else c.insertBlock(bf);
    for (const TRichRun& r : p.Runs) c.insertText(textToQt(r.Text), toQt(r.Format));
  }
  c.endEditBlock();
  syncing_ = false;
  doc_ = std::move(copy);
  docValid_ = true;
  SafeCall([&] { Change(); });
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
