#pragma once
// The masked edit with the class library's mask syntax: "mask;save;blank", where the mask
// holds L l A a C c 0 9 # (letter, alphanumeric, any, digit, digit or sign; upper case
// required, lower case optional), "/" and ":" for the date and time separators, "\" for a
// literal, ">" "<" "<>" for case, "!" to keep optional blanks at the front, and "_" for a space.

#include "platform/forms/stdctrls.h"

QM_EXCEPTION(EDBEditError, Exception)

struct TMaskChar {
  enum Kind { Literal, Input } kind = Literal;
  char32_t ch = 0;      // the literal, or the mask letter
  bool required = false;
  int caseMode = 0;     // 0 none, 1 upper, -1 lower
};

// A parsed mask.
class TEditMaskInfo {
public:
  explicit TEditMaskInfo(std::string_view mask = {});
  bool Empty() const { return chars_.empty(); }
  const std::vector<TMaskChar>& Chars() const { return chars_; }
  bool SaveLiterals() const { return save_; }
  char32_t Blank() const { return blank_; }
  bool LeadingBlanks() const { return leading_; }
  // Whether c may stand where the mask has m (after case conversion).
  static bool Accepts(const TMaskChar& m, char32_t& c);
  // The edit text (literals and blanks) for a value: with literals, positions match;
  // without, the characters fill the input positions in order.
  std::u32string Format(const std::u32string& value, bool valueHasLiterals) const;
  // The text of an edit text as Text reads it.
  std::u32string TextOf(const std::u32string& editText) const;
  // Index of the first required position left blank, or -1.
  int FirstMissing(const std::u32string& editText) const;

private:
  std::vector<TMaskChar> chars_;
  bool save_ = true;
  bool leading_ = false;
  char32_t blank_ = '_';
};

// Formats value through mask as the edit would show it in Text.
String FormatMaskText(std::string_view mask, std::string_view value);

class TCustomMaskEdit : public TCustomEdit {
  QM_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* owner);
  String EditMask() const { return editMask_; }
  void SetEditMask(const String& m);
  bool IsMasked() const { return !info_.Empty(); }
  // The characters the mask shows (0 without a mask): what setting the mask makes MaxLength.
  int MaskLength() const { return int(info_.Chars().size()); }
  // The text with literals and blank characters, as shown.
  String EditText() const;
  void SetEditText(const String& s);
  String GetText() const override;
  void SetText(const String& s) override;
  // Raises EDBEditError when a required position is blank.
  virtual void ValidateEdit();
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void DoExit() override;

private:
  void put(const std::u32string& edit, int cursor);
  int nextInput(int from, int dir) const;
  String editMask_;
  TEditMaskInfo info_;
};

class TMaskEdit : public TCustomMaskEdit {
  QM_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
};
