#pragma once
// The rich edit: formatted text the user can edit, whose lines load and save RTF (or plain text
// with PlainText), and which renders any character range onto a canvas for printing.

#include "platform/core/richtext.h"
#include "platform/forms/stdctrls.h"
#include "platform/graphics/richrender.h"

class TCustomRichEdit;

// A rich edit's paragraphs as lines. LoadFromStream reads RTF (plain text when the bytes are not
// RTF or the control is PlainText); SaveToStream writes RTF unless PlainText. Assigning another
// rich edit's lines copies the formatting too.
class TRichEditStrings : public TStrings {
  QM_CLASS(TRichEditStrings, TStrings)
public:
  explicit TRichEditStrings(TCustomRichEdit* owner) : edit_(owner) {}
  int Count() const override;
  String Get(int i) const override;
  void Put(int i, const String& s) override;
  void Insert(int i, const String& s) override;
  void Delete(int i) override;
  void Clear() override;
  void LoadFromStream(TStream& s) override;
  void SaveToStream(TStream& s) const override;
  void Assign(TPersistent* src) override;
  TCustomRichEdit* RichEdit() const { return edit_; }

private:
  TCustomRichEdit* edit_;
};

class TCustomRichEdit : public TWinControl {
  QM_CLASS(TCustomRichEdit, TWinControl)
public:
  explicit TCustomRichEdit(TComponent* owner);
  ~TCustomRichEdit() override;

  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* s) { lines_->Assign(s); }
  String GetText() const override;
  void SetText(const String& s) override;
  // Lines load and save plain text instead of RTF.
  bool PlainText() const { return plainText_; }
  void SetPlainText(bool v) { plainText_ = v; }
  // The alignment of every paragraph, and of text loaded as plain text.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool HideSelection = true;
  bool Modified = false;

  // The formatted text (characters counted as the range renderer counts them).
  const TRichDocument& Document() const;
  void SetDocument(const TRichDocument& doc);
  int GetTextLen() const { return Document().Length(); }
  // The format plain text takes: the control's font, colour and alignment.
  TRichCharFormat DefaultFormat() const;

  // Renders (or with render false measures) the text from firstChar into a rectangle given in
  // twips on the canvas; returns the first character that did not fit.
  int FormatRange(TCanvas& canvas, const TRect& twips, int firstChar, bool render);

  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  String SelText() const;
  void SelectAll();
  void Clear();
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  TNotifyEvent OnChange;

protected:
  void ApplyFont() override;
  void ApplyColor() override;
  virtual void Change();

private:
  friend class TRichEditStrings;
  void contentsChanged();
  TRichEditStrings* lines_;
  bool plainText_ = false;
  TAlignment alignment_ = taLeftJustify;
  TBorderStyle borderStyle_ = bsSingle;
  bool readOnly_ = false;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  bool syncing_ = false;
  mutable bool docValid_ = false;
  mutable TRichDocument doc_;
};

class TRichEdit : public TCustomRichEdit {
  QM_CLASS(TRichEdit, TCustomRichEdit)
public:
  explicit TRichEdit(TComponent* owner) : TCustomRichEdit(owner) {}
};
