#include "platform/forms/mask.h"

#include <QLineEdit>

#include <cwctype>

#include "platform/forms/forms_p.h"

namespace {
std::u32string toU32(std::string_view s) {
  std::u32string r;
  for (uint ch : ToQ(s).toUcs4()) r += char32_t(ch);
  return r;
}
String fromU32(const std::u32string& s) {
  return FromQ(QString::fromUcs4(s.data(), qsizetype(s.size())));
}
bool isLetter(char32_t c) { return QChar::isLetter(c); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
// A mask position holds one character: the separator's first, or the mask's own when none is set.
char32_t maskSeparator(const String& sep, char32_t fallback) {
  std::u32string u = toU32(sep);
  return u.empty() ? fallback : u[0];
}
}  // namespace

TEditMaskInfo::TEditMaskInfo(std::string_view maskText) {
  std::u32string m = toU32(maskText);
  // Split off ";save;blank" from the end (a "\;" is part of the mask).
  std::vector<std::u32string> fields(1);
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '\\' && i + 1 < m.size() && fields.size() == 1) {
      fields.back() += m[i];
      fields.back() += m[++i];
      continue;
    }
    if (m[i] == ';' && fields.size() < 3) {
      fields.emplace_back();
      continue;
    }
    fields.back() += m[i];
  }
  if (fields.size() > 1 && !fields[1].empty()) save_ = fields[1][0] != '0';
  if (fields.size() > 2 && !fields[2].empty()) blank_ = fields[2][0];
  int caseMode = 0;
  const std::u32string& mask = fields[0];
  for (size_t i = 0; i < mask.size(); ++i) {
    char32_t c = mask[i];
    switch (c) {
      case '!': leading_ = true; continue;
      case '>':
        if (i + 1 < mask.size() && mask[i + 1] == '<') { caseMode = 0; ++i; }
        else caseMode = 1;
        continue;
      case '<': caseMode = -1; continue;
      case '\\':
        if (i + 1 < mask.size()) chars_.push_back({TMaskChar::Literal, mask[++i], false, 0});
        continue;
      case 'L': case 'A': case 'C': case '0':
        chars_.push_back({TMaskChar::Input, c, true, caseMode});
        continue;
      case 'l': case 'a': case 'c': case '9': case '#':
        chars_.push_back({TMaskChar::Input, c, false, caseMode});
        continue;
      case '/': {
        char32_t sep = maskSeparator(FormatSettings().DateSeparator, U'/');
        chars_.push_back({TMaskChar::Literal, sep, false, 0});
        continue;
      }
      case ':': {
        char32_t sep = maskSeparator(FormatSettings().TimeSeparator, U':');
        chars_.push_back({TMaskChar::Literal, sep, false, 0});
        continue;
      }
      case '_': chars_.push_back({TMaskChar::Literal, ' ', false, 0}); continue;
      default: chars_.push_back({TMaskChar::Literal, c, false, 0});
    }
  }
}

bool TEditMaskInfo::Accepts(const TMaskChar& m, char32_t& c) {
  if (m.kind != TMaskChar::Input) return false;
  if (m.caseMode == 1) c = char32_t(QChar::toUpper(c));
  else if (m.caseMode == -1) c = char32_t(QChar::toLower(c));
  switch (m.ch) {
    case 'L': case 'l': return isLetter(c);
    case 'A': case 'a': return isLetter(c) || isDigit(c);
    case 'C': case 'c': return c >= ' ';
    case '0': case '9': return isDigit(c);
    case '#': return isDigit(c) || c == '+' || c == '-';
    default: return false;
  }
}

std::u32string TEditMaskInfo::Format(const std::u32string& value, bool valueHasLiterals) const {
  std::u32string r;
  if (valueHasLiterals) {
    for (size_t i = 0; i < chars_.size(); ++i) {
      const TMaskChar& m = chars_[i];
      if (m.kind == TMaskChar::Literal) {
        r += m.ch;
        continue;
      }
      char32_t c = i < value.size() ? value[i] : blank_;
      if (c == ' ' || c == blank_ || !Accepts(m, c)) c = blank_;
      r += c;
    }
    return r;
  }
  // Input characters only: they fill the input positions (from the end with "!").
  int inputs = 0;
  for (const auto& m : chars_) inputs += m.kind == TMaskChar::Input;
  std::u32string v = value.substr(0, size_t(inputs));
  size_t skip = leading_ && int(v.size()) < inputs ? size_t(inputs) - v.size() : 0;
  size_t k = 0, n = 0;
  for (const auto& m : chars_) {
    if (m.kind == TMaskChar::Literal) {
      r += m.ch;
      continue;
    }
    char32_t c = blank_;
    if (n++ >= skip && k < v.size()) {
      c = v[k++];
      if (c == ' ' || !Accepts(m, c)) c = blank_;
    }
    r += c;
  }
  return r;
}

std::u32string TEditMaskInfo::TextOf(const std::u32string& edit) const {
  std::u32string r;
  for (size_t i = 0; i < chars_.size() && i < edit.size(); ++i) {
    if (chars_[i].kind == TMaskChar::Literal) {
      if (save_) r += edit[i];
      continue;
    }
    r += edit[i] == blank_ ? char32_t(' ') : edit[i];
  }
  return r;
}

int TEditMaskInfo::FirstMissing(const std::u32string& edit) const {
  for (size_t i = 0; i < chars_.size(); ++i)
    if (chars_[i].kind == TMaskChar::Input && chars_[i].required && (i >= edit.size() || edit[i] == blank_)) return int(i);
  return -1;
}

String FormatMaskText(std::string_view mask, std::string_view value) {
  TEditMaskInfo info(mask);
  if (info.Empty()) return String(value);
  return fromU32(info.TextOf(info.Format(toU32(value), info.SaveLiterals())));
}

// ---------------------------------------------------------------- TCustomMaskEdit

QM_DEFINE_CLASS(TCustomMaskEdit) { d.Str("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask); }
QM_DEFINE_CLASS(TMaskEdit) {}

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

namespace {
QLineEdit* lineOf(const TControl* c) { return static_cast<QLineEdit*>(WidgetOf(c)); }
}  // namespace

void TCustomMaskEdit::SetEditMask(const String& m) {
  String text = IsMasked() ? GetText() : TCustomEdit::GetText();
  editMask_ = m;
  info_ = TEditMaskInfo(m);
  if (IsMasked()) {
    SetMaxLength(int(info_.Chars().size()));
    SetText(text);
  }
}

String TCustomMaskEdit::EditText() const { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(const String& s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  TCustomEdit::SetText(fromU32(info_.Format(toU32(s), true)));
}

String TCustomMaskEdit::GetText() const {
  if (!IsMasked()) return TCustomEdit::GetText();
  return fromU32(info_.TextOf(toU32(EditText())));
}

void TCustomMaskEdit::SetText(const String& s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  TCustomEdit::SetText(fromU32(info_.Format(toU32(s), info_.SaveLiterals())));
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  std::u32string e = toU32(EditText());
  bool allBlank = true;
  for (size_t i = 0; i < info_.Chars().size() && i < e.size(); ++i)
    if (info_.Chars()[i].kind == TMaskChar::Input && e[i] != info_.Blank()) allBlank = false;
  int missing = info_.FirstMissing(e);
  if (missing >= 0 && !(allBlank && !Modified())) {
    SetSelStart(missing);
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
  }
}

void TCustomMaskEdit::DoExit() {
  if (IsMasked() && Modified()) ValidateEdit();
  TCustomEdit::DoExit();
}

int TCustomMaskEdit::nextInput(int from, int dir) const {
  int n = int(info_.Chars().size());
  for (int i = from; i >= 0 && i < n; i += dir)
    if (info_.Chars()[size_t(i)].kind == TMaskChar::Input) return i;
  return -1;
}

void TCustomMaskEdit::put(const std::u32string& edit, int cursor) {
  internalChange_ = true;
  lineOf(this)->setText(ToQ(fromU32(edit)));
  internalChange_ = false;
  lineOf(this)->setCursorPosition(cursor);
  SetModified(true);
  Change();
}

void TCustomMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  if (!IsMasked() || ReadOnly() || (key != VK_BACK && key != VK_DELETE)) return;
  std::u32string e = toU32(EditText());
  int start = SelStart(), len = SelLength();
  if (len > 0) {
    for (int i = start; i < start + len && i < int(e.size()); ++i)
      if (info_.Chars()[size_t(i)].kind == TMaskChar::Input) e[size_t(i)] = info_.Blank();
    put(e, start);
  } else if (key == VK_BACK) {
    int i = nextInput(start - 1, -1);
    if (i >= 0) {
      e[size_t(i)] = info_.Blank();
      put(e, i);
    }
  } else {
    int i = nextInput(start, 1);
    if (i >= 0) {
      e[size_t(i)] = info_.Blank();
      put(e, start);
    }
  }
  key = 0;
}

void TCustomMaskEdit::KeyPress(char32_t& key) {
  TCustomEdit::KeyPress(key);
  if (!IsMasked() || key == 0) return;
  if (key < 32 || ReadOnly()) {
    if (key >= 32) key = 0;
    return;
  }
  std::u32string e = toU32(EditText());
  if (e.size() != info_.Chars().size()) e = info_.Format(e, true);
  int start = SelStart(), len = SelLength();
  for (int i = start; i < start + len && i < int(e.size()); ++i)
    if (info_.Chars()[size_t(i)].kind == TMaskChar::Input) e[size_t(i)] = info_.Blank();
  int pos = nextInput(start, 1);
  char32_t c = key;
  key = 0;
  if (pos < 0 || !TEditMaskInfo::Accepts(info_.Chars()[size_t(pos)], c)) {
    // The literal just passed over takes its own character without a move ("12/" in a date
    // mask); the next literal moves the cursor past it ("5/" leaves the day at one digit).
    const auto& chars = info_.Chars();
    if (start > 0 && start <= int(chars.size()) && chars[size_t(start - 1)].kind == TMaskChar::Literal &&
        chars[size_t(start - 1)].ch == c && len == 0)
      return;
    for (int i = start; i < int(chars.size()); ++i) {
      if (chars[size_t(i)].kind != TMaskChar::Literal) continue;
      if (chars[size_t(i)].ch == c) {
        put(e, i + 1);
        return;
      }
      break;
    }
    if (len > 0) put(e, start);
    MessageBeep(0);
    return;
  }
  e[size_t(pos)] = c;
  int next = nextInput(pos + 1, 1);
  put(e, next < 0 ? int(e.size()) : next);
}

static TClassRegistration maskClasses{TMaskEdit::StaticClass()};
