#include "platform/forms/stdctrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTextBlock>

#include "platform/core/scopeguard.h"
#include "platform/forms/forms_p.h"
#include "platform/graphics/canvas_p.h"

const TEnumInfo& TextLayoutEnum() {
  static const TEnumInfo e{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}, 0};
  return e;
}
const TEnumInfo& ScrollStyleEnum() {
  static const TEnumInfo e{"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, 0};
  return e;
}
const TEnumInfo& EditCharCaseEnum() {
  static const TEnumInfo e{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}, 0};
  return e;
}
const TEnumInfo& CheckBoxStateEnum() {
  static const TEnumInfo e{"TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}, 0};
  return e;
}
const TEnumInfo& ComboBoxStyleEnum() {
  static const TEnumInfo e{"TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}, 0};
  return e;
}
const TEnumInfo& ListBoxStyleEnum() {
  static const TEnumInfo e{"TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"}, 0};
  return e;
}

static const TEnumInfo& borderStyleEnum() {
  static const TEnumInfo e{"TBorderStyle", {"bsNone", "bsSingle"}, 0};
  return e;
}

// ---------------------------------------------------------------- TCustomLabel

QM_DEFINE_CLASS(TCustomLabel) {
  d.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
  d.Enum("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, AlignmentEnum(), taLeftJustify);
  d.Bool("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, true);
  d.Obj<TWinControl>("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  d.Enum("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout, TextLayoutEnum(), tlTop);
  d.Bool("ShowAccelChar", &TCustomLabel::ShowAccelChar, true);
  d.Bool("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false);
  d.Bool("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false);
}
QM_DEFINE_CLASS(TLabel) {}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

unsigned TCustomLabel::textFlags() const {
  unsigned f = DT_EXPANDTABS;
  if (alignment_ == taRightJustify) f |= DT_RIGHT;
  else if (alignment_ == taCenter) f |= DT_CENTER;
  if (wordWrap_) f |= DT_WORDBREAK;
  if (!ShowAccelChar) f |= DT_NOPREFIX;
  return f;
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!transparent_) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  String text = GetText();
  if (layout_ != tlTop) {
    TRect calc = r;
    c->DrawText(text, calc, textFlags() | DT_CALCRECT);
    int h = calc.Bottom - calc.Top;
    int dy = layout_ == tlCenter ? (r.Bottom - r.Top - h) / 2 : (r.Bottom - r.Top - h);
    r.Top += dy;
  }
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  c->DrawText(text, r, textFlags());
}

void TCustomLabel::AdjustBounds() {
  if (!autoSize_ || Loading()) {
    Invalidate();
    return;
  }
  TCanvas measure;
  measure.SetFont(Font());
  TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
  String text = GetText();
  if (text.empty()) text = " ";
  measure.DrawText(text, r, textFlags() | DT_CALCRECT);
  int w = wordWrap_ ? Width() : r.Right - r.Left;
  int l = Left();
  if (alignment_ == taRightJustify && !wordWrap_) l = Left() + Width() - w;
  SetBounds(l, Top(), w, r.Bottom - r.Top);
  Invalidate();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::WndProc(TMessage& m) {
  TWinControl* target = focusControl_;
  if (m.Msg == CM_DIALOGCHAR && ShowAccelChar && target && Enabled() && Showing() &&
      IsAccel(uint32_t(m.WParam), GetText()) && target->CanFocus()) {
    target->SetFocus();
    m.Result = 1;
    return;
  }
  TGraphicControl::WndProc(m);
}

// ---------------------------------------------------------------- TCustomEdit

namespace {
QLineEdit* lineEdit(const TControl* c) { return static_cast<QLineEdit*>(WidgetOf(c)); }
}  // namespace

QM_DEFINE_CLASS(TCustomEdit) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Bool("AutoSelect", &TCustomEdit::AutoSelect, true);
  d.Enum("BorderStyle", &TCustomEdit::BorderStyle, borderStyleEnum(), bsSingle);
  d.Enum("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, EditCharCaseEnum(), ecNormal);
  d.Bool("HideSelection", &TCustomEdit::HideSelection, true);
  d.Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0);
  d.Char("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, 0);
  d.Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false);
  d.Event("OnChange", &TCustomEdit::OnChange);
}
QM_DEFINE_CLASS(TEdit) {}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  ControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
  ControlStyle.Exclude(csSetCaption);
  auto* e = new QLineEdit();
  SetControlWidget(this, e);
  QObject::connect(e, &QLineEdit::textChanged, [this](const QString&) {
    if (internalChange_) return;
    SafeCall([&] {
      modified_ = true;
      Change();
    });
  });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

String TCustomEdit::GetText() const { return FromQ(lineEdit(this)->text()); }

void TCustomEdit::SetText(const String& s) {
  // The line holds no more than its length (32767 by default): only that start of a text of
  // megabytes is converted, and no copy of it is made.
  const qsizetype limit = lineEdit(this)->maxLength();
  std::string_view part = s;
  if (part.size() > size_t(limit) * 3) {
    // A character of UTF-8 takes at most three bytes per character it makes.
    size_t at = size_t(limit) * 3;
    while (at > 0 && (static_cast<unsigned char>(part[at]) & 0xC0) == 0x80) --at;
    part = part.substr(0, at);
  }
  QString q;
  if (charCase_ == ecUpperCase) q = ToQ(AnsiUpperCase(String(part)));
  else if (charCase_ == ecLowerCase) q = ToQ(AnsiLowerCase(String(part)));
  else q = ToQ(part);
  if (q.size() > limit) q = q.left(limit);
  if (q == lineEdit(this)->text()) return;
  internalChange_ = true;
  lineEdit(this)->setText(q);
  internalChange_ = false;
  modified_ = false;
  Perform(CM_TEXTCHANGED);
  Change();
}

void TCustomEdit::Change() { OnChange(this); }

void TCustomEdit::SetMaxLength(int v) {
  maxLength_ = std::max(0, v);
  lineEdit(this)->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  lineEdit(this)->setReadOnly(v);
}

void TCustomEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  lineEdit(this)->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int TCustomEdit::SelStart() const {
  QLineEdit* e = lineEdit(this);
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
void TCustomEdit::SetSelStart(int v) { lineEdit(this)->setCursorPosition(v); }
int TCustomEdit::SelLength() const { return int(lineEdit(this)->selectedText().size()); }
void TCustomEdit::SetSelLength(int v) { lineEdit(this)->setSelection(SelStart(), v); }
String TCustomEdit::SelText() const { return FromQ(lineEdit(this)->selectedText()); }
void TCustomEdit::SetSelText(const String& s) { lineEdit(this)->insert(ToQ(s)); }
void TCustomEdit::SelectAll() { lineEdit(this)->selectAll(); }
void TCustomEdit::CopyToClipboard() { lineEdit(this)->copy(); }
void TCustomEdit::CutToClipboard() { lineEdit(this)->cut(); }
void TCustomEdit::PasteFromClipboard() { lineEdit(this)->paste(); }

bool TCustomEdit::WantsKey(uint16_t key, TShiftState) const { return key >= VK_LEFT && key <= VK_DOWN; }

void TCustomEdit::SetTextAlignment(TAlignment a) {
  Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  lineEdit(this)->setAlignment(h | Qt::AlignVCenter);
}

void TCustomEdit::SetFormatRect(const TRect& r) {
  lineEdit(this)->setTextMargins(std::max(0, r.Left), 0, std::max(0, ClientWidth() - r.Right), 0);
}

void TCustomEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::KeyPress(char32_t& key) {
  TWinControl::KeyPress(key);
  if (key == '\r' || key == 27) key = 0;  // an edit does not insert Enter or Escape
  else if (charCase_ == ecUpperCase && key < 128) key = char32_t(std::toupper(int(key)));
  else if (charCase_ == ecLowerCase && key < 128) key = char32_t(std::tolower(int(key)));
}

void TCustomEdit::ApplyColor() {
  QPalette pal = WidgetOf(this)->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  WidgetOf(this)->setPalette(pal);
}

// ---------------------------------------------------------------- TCustomMemo

namespace {
QPlainTextEdit* textEdit(const TControl* c) { return static_cast<QPlainTextEdit*>(WidgetOf(c)); }
}  // namespace

QM_DEFINE_CLASS(TCustomMemo) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Enum("Alignment", &TCustomMemo::Alignment, AlignmentEnum(), taLeftJustify);
  d.Obj<TStrings>("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  d.Int("MaxLength", &TCustomMemo::MaxLength, 0);
  d.Bool("ReadOnly", &TCustomMemo::ReadOnly, &TCustomMemo::SetReadOnly, false);
  d.Enum("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ScrollStyleEnum(), ssNone);
  d.Bool("WantReturns", &TCustomMemo::WantReturns, true);
  d.Bool("WantTabs", &TCustomMemo::WantTabs, false);
  d.Bool("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, true);
  d.Event("OnChange", &TCustomMemo::OnChange);
}
QM_DEFINE_CLASS(TMemo) {}

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner), lines_(new TStringList()) {
  ControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  auto* e = new QPlainTextEdit();
  SetControlWidget(this, e, e->viewport());
  e->setTabChangesFocus(true);
  lines_->OnChange = [this](TObject*) {
    if (syncing_) return;
    syncing_ = true;
    QString t = ToQ(lines_->Text());
    if (t.endsWith("\r\n")) t.chop(2);
    t.replace("\r\n", "\n");
    textEdit(this)->setPlainText(t);
    syncing_ = false;
    Change();
  };
  QObject::connect(e, &QPlainTextEdit::textChanged, [this] {
    if (syncing_) return;
    SafeCall([&] {
      syncing_ = true;
      lines_->SetText(FromQ(textEdit(this)->toPlainText()));
      syncing_ = false;
      Modified = true;
      Change();
    });
  });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() {
  lines_->OnChange = nullptr;
  delete lines_;
}

String TCustomMemo::GetText() const { return lines_->Text(); }
void TCustomMemo::SetText(const String& s) { lines_->SetText(s); }
void TCustomMemo::Change() { OnChange(this); }

void TCustomMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  textEdit(this)->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  bool h = v == ssHorizontal || v == ssBoth, vert = v == ssVertical || v == ssBoth;
  textEdit(this)->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  textEdit(this)->setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::SetReadOnly(bool v) {
  readOnly_ = v;
  textEdit(this)->setReadOnly(v);
}

int TCustomMemo::SelStart() const { return textEdit(this)->textCursor().selectionStart(); }
void TCustomMemo::SetSelStart(int v) {
  QTextCursor c = textEdit(this)->textCursor();
  c.setPosition(v);
  textEdit(this)->setTextCursor(c);
}
int TCustomMemo::SelLength() const {
  QTextCursor c = textEdit(this)->textCursor();
  return c.selectionEnd() - c.selectionStart();
}
void TCustomMemo::SetSelLength(int v) {
  QTextCursor c = textEdit(this)->textCursor();
  int s = c.selectionStart();
  c.setPosition(s);
  c.setPosition(s + v, QTextCursor::KeepAnchor);
  textEdit(this)->setTextCursor(c);
}
String TCustomMemo::SelText() const { return FromQ(textEdit(this)->textCursor().selectedText().replace(QChar(0x2029), "\r\n")); }
void TCustomMemo::SetSelText(const String& s) { textEdit(this)->insertPlainText(ToQ(s)); }
void TCustomMemo::SelectAll() { textEdit(this)->selectAll(); }
void TCustomMemo::CopyToClipboard() { textEdit(this)->copy(); }
void TCustomMemo::CutToClipboard() { textEdit(this)->cut(); }
void TCustomMemo::PasteFromClipboard() { textEdit(this)->paste(); }
int TCustomMemo::CaretLine() const { return textEdit(this)->textCursor().blockNumber(); }

bool TCustomMemo::WantsKey(uint16_t key, TShiftState) const {
  if (key == VK_RETURN) return WantReturns;
  if (key == VK_TAB) return WantTabs;
  return key >= VK_LEFT && key <= VK_DOWN;
}

void TCustomMemo::ApplyColor() {
  QPalette pal = WidgetOf(this)->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  WidgetOf(this)->setPalette(pal);
}

// ---------------------------------------------------------------- buttons

QM_DEFINE_CLASS(TButtonControl) {}
TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  ControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
}

QM_DEFINE_CLASS(TButton) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Bool("Cancel", &TButton::Cancel, false);
  d.Bool("Default", &TButton::Default, &TButton::SetDefault, false);
  d.Int("ModalResult", &TButton::ModalResult, 0);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  auto* b = new QPushButton();
  b->setAutoDefault(false);
  SetControlWidget(this, b);
  QObject::connect(b, &QPushButton::clicked, [this] { SafeCall([&] { Click(); }); });
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::SetText(const String& s) {
  TControl::SetText(s);
  static_cast<QPushButton*>(WidgetOf(this))->setText(ToQ(s));
}

void TButton::SetDefault(bool v) {
  default_ = v;
  static_cast<QPushButton*>(WidgetOf(this))->setDefault(v);
  if (TCustomForm* f = GetParentForm(this)) f->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(f->ActiveControl()));
}

void TButton::Click() {
  if (TCustomForm* f = GetParentForm(this); f && ModalResult != mrNone) f->SetModalResult(ModalResult);
  TButtonControl::Click();
}

void TButton::WndProc(TMessage& m) {
  if (m.Msg == CM_DIALOGKEY) {
    uint16_t key = uint16_t(m.WParam);
    TCustomForm* f = GetParentForm(this);
    TWinControl* focused = f ? f->ActiveControl() : nullptr;
    // Enter goes to the focused button, or to the default one when no button has the focus.
    bool active = focused == this || (default_ && !(focused && focused->Is<TButton>()));
    if (((key == VK_RETURN && active) || (key == VK_ESCAPE && Cancel)) && Showing() && Enabled()) {
      Click();
      m.Result = 1;
    }
    return;
  }
  if (m.Msg == CM_DIALOGCHAR) {
    if (IsAccel(uint32_t(m.WParam), GetText()) && Showing() && Enabled()) {
      Click();
      m.Result = 1;
    }
    return;
  }
  TButtonControl::WndProc(m);
}

// ---------------------------------------------------------------- check boxes and radio buttons

QM_DEFINE_CLASS(TCustomCheckBox) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Enum("Alignment", &TCustomCheckBox::Alignment, AlignmentEnum(), taRightJustify);
  d.Bool("AllowGrayed", &TCustomCheckBox::AllowGrayed, false);
  d.Bool("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked, false);
  d.Enum("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState, CheckBoxStateEnum(), cbUnchecked);
}
QM_DEFINE_CLASS(TCheckBox) {}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  auto* b = new QCheckBox();
  SetControlWidget(this, b);
  QObject::connect(b, &QCheckBox::clicked, [this] {
    if (syncing_) return;
    SafeCall([&] { Toggle(); });
  });
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
  auto* b = static_cast<QCheckBox*>(WidgetOf(this));
  syncing_ = true;
  b->setTristate(AllowGrayed || s == cbGrayed);
  b->setCheckState(s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  syncing_ = false;
  if (s == state_) return;
  state_ = s;
  // Changing the state fires OnClick, from code as from the mouse.
  if (!Loading()) Click();
}

void TCustomCheckBox::SetText(const String& s) {
  TControl::SetText(s);
  static_cast<QCheckBox*>(WidgetOf(this))->setText(ToQ(s));
}

QM_DEFINE_CLASS(TRadioButton) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Enum("Alignment", &TRadioButton::Alignment, AlignmentEnum(), taRightJustify);
  d.Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked, false);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  auto* b = new QRadioButton();
  b->setAutoExclusive(false);
  SetControlWidget(this, b);
  QObject::connect(b, &QRadioButton::clicked, [this] {
    if (syncing_) return;
    SafeCall([&] {
      if (!checked_) SetChecked(true);
      else {
        syncing_ = true;
        static_cast<QRadioButton*>(WidgetOf(this))->setChecked(true);
        syncing_ = false;
      }
    });
  });
  SetTabStop(true);
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool v) {
  syncing_ = true;
  static_cast<QRadioButton*>(WidgetOf(this))->setChecked(v);
  syncing_ = false;
  if (v == checked_) return;
  checked_ = v;
  if (v) {
    if (Parent())
      for (TControl* c : Parent()->ControlList())
        if (auto* r = DynamicAs<TRadioButton>(c); r && r != this) r->SetChecked(false);
    if (!Loading()) Click();
  }
}

void TRadioButton::SetText(const String& s) {
  TControl::SetText(s);
  static_cast<QRadioButton*>(WidgetOf(this))->setText(ToQ(s));
}

// ---------------------------------------------------------------- TGroupBox

QM_DEFINE_CLASS(TCustomGroupBox) {}
QM_DEFINE_CLASS(TGroupBox) {}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  ControlState.Exclude(csCustomPaint);
  auto* g = new QGroupBox();
  SetControlWidget(this, g);
  SetBounds(0, 0, 185, 105);
  // Opaque, as a group box in front of another hides it.
  ApplyColor();
}

TRect TCustomGroupBox::AdjustClientRect() const {
  TRect r = ClientRect();
  int h = Font()->Height() < 0 ? -Font()->Height() : Font()->Height();
  return Rect(r.Left + 2, r.Top + h + 4, r.Right - 2, r.Bottom - 2);
}

void TCustomGroupBox::SetText(const String& s) {
  TControl::SetText(s);
  static_cast<QGroupBox*>(WidgetOf(this))->setTitle(ToQ(s));
}

void TCustomGroupBox::Paint() {}

// ---------------------------------------------------------------- TCustomListBox

namespace {
QListWidget* listWidget(const TControl* c) { return static_cast<QListWidget*>(WidgetOf(c)); }
// The entries as one list, so a widget takes them in one batch.
QStringList itemTexts(const TStrings* items) {
  QStringList out;
  out.reserve(items->Count());
  for (int i = 0; i < items->Count(); ++i) out << ToQ(items->Get(i));
  return out;
}
}  // namespace

// Entries whose text holds tabs, laid out and drawn with the list's tab stops; the rest as the
// toolkit does.
class TTabStopDelegate : public QStyledItemDelegate {
public:
  TTabStopDelegate(const TCustomListBox* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!tabbed(opt)) return QStyledItemDelegate::paint(painter, option, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    layOut(opt.font, text, [&](int x, const QString& part) {
      painter->drawText(QRect(textRect.left() + x, textRect.top(), QWIDGETSIZE_MAX / 2, textRect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
    });
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!tabbed(opt)) return size;
    const int width = layOut(opt.font, opt.text, [](int, const QString&) {});
    return {std::max(size.width(), width + 8), size.height()};
  }

private:
  bool tabbed(const QStyleOptionViewItem& opt) const { return list_->TabWidth() > 0 && opt.text.contains('\t'); }
  // Calls draw with each piece between tabs and where it starts; the width of the whole.
  int layOut(const QFont& font, const QString& text, const std::function<void(int, const QString&)>& draw) const {
    const QFontMetrics fm(font);
    // Stop n lies at n tab widths, each a quarter of the average character width.
    auto stop = [&](int n) { return n * list_->TabWidth() * std::max(1, fm.averageCharWidth()) / 4; };
    int x = 0;
    int n = 0;
    const QStringList parts = text.split('\t');
    for (int i = 0; i < parts.size(); ++i) {
      if (i) {
        while (stop(n) <= x) ++n;
        x = stop(n);
      }
      draw(x, parts[i]);
      x += fm.horizontalAdvance(parts[i]);
    }
    return x;
  }

  const TCustomListBox* list_;
};

QM_DEFINE_CLASS(TCustomListBox) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Int("Columns", &TCustomListBox::Columns, 0);
  d.Bool("ExtendedSelect", &TCustomListBox::ExtendedSelect, true);
  d.Bool("IntegralHeight", &TCustomListBox::IntegralHeight, false);
  d.Int("ItemHeight", &TCustomListBox::ItemHeight, 13);
  d.Obj<TStrings>("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  d.Bool("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false);
  d.Bool("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false);
  d.Enum("Style", &TCustomListBox::Style, ListBoxStyleEnum(), lbStandard);
  d.Int("TabWidth", &TCustomListBox::TabWidth, &TCustomListBox::SetTabWidth, 0);
  d.Event("OnDrawItem", &TCustomListBox::OnDrawItem);
}
QM_DEFINE_CLASS(TListBox) {}

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner), items_(new TStringList()) {
  items_->Duplicates = dupAccept;  // a sorted list still shows every entry
  ControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csClickEvents};
  ControlStyle.Exclude(csSetCaption);
  auto* l = new QListWidget();
  SetControlWidget(this, l, l->viewport());
  items_->OnChange = [this](TObject*) { refill(); };
  QObject::connect(l, &QListWidget::currentRowChanged, [this](int row) {
    if (syncing_) return;
    SafeCall([&] {
      if (row == itemIndex_) return;
      itemIndex_ = row;
    });
  });
  ControlStyle.Exclude(csClickEvents);
  QObject::connect(l, &QListWidget::itemClicked, [this](QListWidgetItem*) { SafeCall([&] { Click(); }); });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() {
  items_->OnChange = nullptr;
  delete items_;
}

void TCustomListBox::refill() {
  syncing_ = true;
  QListWidget* l = listWidget(this);
  l->clear();
  l->addItems(itemTexts(items_));
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  l->setCurrentRow(itemIndex_);
  syncing_ = false;
}

void TCustomListBox::SetItemIndex(int i) {
  if (i < -1 || i >= items_->Count()) i = -1;
  itemIndex_ = i;
  syncing_ = true;
  listWidget(this)->setCurrentRow(i);
  if (!multiSelect_) {
    listWidget(this)->clearSelection();
    if (i >= 0) listWidget(this)->item(i)->setSelected(true);
  }
  syncing_ = false;
}

void TCustomListBox::SetMultiSelect(bool v) {
  multiSelect_ = v;
  listWidget(this)->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int i) const {
  if (i < 0 || i >= items_->Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return listWidget(this)->item(i)->isSelected();
}

void TCustomListBox::SetSelected(int i, bool v) {
  if (i < 0 || i >= items_->Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  listWidget(this)->item(i)->setSelected(v);
}

int TCustomListBox::SelCount() const { return multiSelect_ ? int(listWidget(this)->selectedItems().size()) : -1; }

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
  QListWidgetItem* it = listWidget(this)->itemAt(p.X, p.Y);
  if (it) return listWidget(this)->row(it);
  return existing ? -1 : items_->Count();
}

TRect TCustomListBox::ItemRect(int i) const {
  if (i < 0 || i >= items_->Count()) return Rect(0, 0, 0, 0);
  QRect r = listWidget(this)->visualItemRect(listWidget(this)->item(i));
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

int TCustomListBox::TopIndex() const {
  QListWidgetItem* it = listWidget(this)->itemAt(0, 0);
  return it ? listWidget(this)->row(it) : 0;
}

bool TCustomListBox::WantsKey(uint16_t key, TShiftState) const { return key >= VK_LEFT && key <= VK_DOWN; }

void TCustomListBox::SetTabWidth(int v) {
  tabWidth_ = std::max(0, v);
  QListWidget* l = listWidget(this);
  if (tabWidth_ && !dynamic_cast<TTabStopDelegate*>(l->itemDelegate())) l->setItemDelegate(new TTabStopDelegate(this, l));
  l->doItemsLayout();  // the entries' widths follow the stops
  l->viewport()->update();
}

void TCustomListBox::ApplyColor() {
  QPalette pal = WidgetOf(this)->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  WidgetOf(this)->setPalette(pal);
}

// ---------------------------------------------------------------- TCustomComboBox

namespace {
QComboBox* comboWidget(const TControl* c) { return static_cast<QComboBox*>(WidgetOf(c)); }

bool ownerDrawn(TComboBoxStyle s) { return s == csOwnerDrawFixed || s == csOwnerDrawVariable; }
}  // namespace

// Runs a combo box's DrawItem on a Qt painter.
class TComboItemPainter {
public:
  static void Paint(TCustomComboBox* combo, QPainter* painter, int index, const QRect& r, TOwnerDrawState state) {
    TCanvas canvas;
    AttachPainter(canvas, painter, true);
    auto detach = ScopeExit([&] {
      combo->canvas_ = nullptr;
      DetachPainter(canvas);
    });
    canvas.SetFont(combo->Font());
    canvas.Brush()->SetColor(combo->Color());
    combo->canvas_ = &canvas;
    try {
      combo->DrawItem(index, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state);
    } catch (...) {
      HandlePaintException();
    }
  }
};

namespace {

// The drop-down list's entries of an owner-drawn combo box, ItemHeight pixels high.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  TOwnerDrawDelegate(TCustomComboBox* combo, QObject* parent) : QStyledItemDelegate(parent), combo_(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state.Include(odSelected);
    if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
    if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    TComboItemPainter::Paint(combo_, painter, index.row(), option.rect, state);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), combo_->ItemHeight);
  }

private:
  TCustomComboBox* combo_;
};

// Paints the edit part of an owner-drawn style through DrawItem and shows DropDownCount rows.
class TComboWidget : public QComboBox {
public:
  explicit TComboWidget(TCustomComboBox* combo) : combo_(combo) {}
  void showPopup() override {
    setMaxVisibleItems(std::max(1, combo_->DropDownCount));
    QComboBox::showPopup();
  }

protected:
  void paintEvent(QPaintEvent* e) override {
    if (!ownerDrawn(combo_->Style())) {
      QComboBox::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state{odComboBoxEdit};
    if (hasFocus()) state.Include(odFocused);
    if (!isEnabled()) state.Include(odDisabled);
    TComboItemPainter::Paint(combo_, &painter, combo_->ItemIndex(), edit, state);
  }

private:
  TCustomComboBox* combo_;
};

}  // namespace

QM_DEFINE_CLASS(TCustomComboBox) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Int("DropDownCount", &TCustomComboBox::DropDownCount, 8);
  d.Int("ItemHeight", &TCustomComboBox::ItemHeight, 16);
  d.Int("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1);
  d.Obj<TStrings>("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  d.Int("MaxLength", &TCustomComboBox::MaxLength, 0);
  d.Bool("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false);
  d.Enum("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle, ComboBoxStyleEnum(), csDropDown);
  d.Event("OnChange", &TCustomComboBox::OnChange);
  d.Event("OnDrawItem", &TCustomComboBox::OnDrawItem);
  d.Event("OnDropDown", &TCustomComboBox::OnDropDown);
  d.Event("OnSelect", &TCustomComboBox::OnSelect);
}
QM_DEFINE_CLASS(TComboBox) {}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner), items_(new TStringList()) {
  items_->Duplicates = dupAccept;
  ControlStyle = TControlStyle{csDoubleClicks};
  auto* c = new TComboWidget(this);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  SetControlWidget(this, c);
  items_->OnChange = [this](TObject*) { refill(); };
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [this](int i) {
    if (syncing_) return;
    SafeCall([&] { Pick(i); });
  });
  QObject::connect(c, &QComboBox::editTextChanged, [this](const QString&) {
    if (syncing_) return;
    SafeCall([&] {
      itemIndex_ = items_->IndexOf(FromQ(comboWidget(this)->currentText()));
      if (itemIndex_ >= 0 && items_->Get(itemIndex_) != FromQ(comboWidget(this)->currentText())) itemIndex_ = -1;
      Change();
    });
  });
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() {
  items_->OnChange = nullptr;
  delete items_;
}

void TCustomComboBox::refill() {
  syncing_ = true;
  QComboBox* c = comboWidget(this);
  QString text = c->currentText();
  c->clear();
  c->addItems(itemTexts(items_));
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  c->setCurrentIndex(itemIndex_);
  if (c->isEditable() && itemIndex_ < 0) c->setEditText(text);
  syncing_ = false;
}

void TCustomComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= items_->Count()) i = -1;
  itemIndex_ = i;
  syncing_ = true;
  comboWidget(this)->setCurrentIndex(i);
  if (i < 0 && comboWidget(this)->isEditable()) comboWidget(this)->setEditText("");
  syncing_ = false;
}

void TCustomComboBox::Pick(int i) {
  SetItemIndex(i);
  OnSelect(this);
  Click();
  Change();
}

String TCustomComboBox::GetText() const {
  if (style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable)
    return itemIndex_ >= 0 ? items_->Get(itemIndex_) : String();
  return FromQ(comboWidget(this)->currentText());
}

void TCustomComboBox::SetText(const String& s) {
  int i = items_->IndexOf(s);
  if (style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
    SetItemIndex(i);
    return;
  }
  syncing_ = true;
  itemIndex_ = i;
  comboWidget(this)->setCurrentIndex(i);
  comboWidget(this)->setEditText(ToQ(s));
  syncing_ = false;
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
  style_ = s;
  syncing_ = true;
  QComboBox* c = comboWidget(this);
  c->setEditable(s == csDropDown || s == csSimple);
  if (c->isEditable()) c->setInsertPolicy(QComboBox::NoInsert);
  QAbstractItemDelegate* old = c->itemDelegate();
  if (ownerDrawn(s) != (dynamic_cast<TOwnerDrawDelegate*>(old) != nullptr)) {
    c->setItemDelegate(ownerDrawn(s) ? static_cast<QAbstractItemDelegate*>(new TOwnerDrawDelegate(this, c))
                                     : new QStyledItemDelegate(c));
    delete old;
  }
  c->update();
  syncing_ = false;
}

TCanvas* TCustomComboBox::Canvas() const {
  if (canvas_) return canvas_;
  if (!measure_) const_cast<TCustomComboBox*>(this)->measure_ = std::make_unique<TCanvas>();
  measure_->SetFont(Font());
  return measure_.get();
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = Canvas();
  c->FillRect(Rect);
  if (Index >= 0 && Index < items_->Count()) c->TextOut(Rect.Left + 2, Rect.Top, items_->Get(Index));
}

bool TCustomComboBox::DroppedDown() const { return comboWidget(this)->view()->isVisible(); }
void TCustomComboBox::SetDroppedDown(bool v) {
  if (v) {
    OnDropDown(this);
    comboWidget(this)->showPopup();
  } else {
    comboWidget(this)->hidePopup();
  }
}

void TCustomComboBox::Change() { OnChange(this); }

bool TCustomComboBox::WantsKey(uint16_t key, TShiftState) const {
  if (DroppedDown() && (key == VK_RETURN || key == VK_ESCAPE)) return true;
  return key >= VK_LEFT && key <= VK_DOWN;
}

void TCustomComboBox::ApplyColor() {
  QPalette pal = WidgetOf(this)->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  WidgetOf(this)->setPalette(pal);
}

static TClassRegistration stdClasses{TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(),
                                     TButton::StaticClass(), TCheckBox::StaticClass(), TRadioButton::StaticClass(),
                                     TGroupBox::StaticClass(), TListBox::StaticClass(), TComboBox::StaticClass()};
