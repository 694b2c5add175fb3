#pragma once
// The rich edit: formatted text the user can edit, whose lines load and save RTF (or plain text
// with PlainText), and which renders any character range onto a canvas for printing.

#include <memory>

#include "platform/core/richtext.h"
#include "platform/forms/stdctrls.h"
#include "platform/graphics/richrender.h"

class TCustomRichEdit;

enum TAttributeType { atSelected, atDefaultText };
enum TNumberingStyle { nsNone, nsBullet };

// Character formatting at the caret. atSelected reads the first selected character (the caret's
// format when nothing is selected); atDefaultText reads the format text typed next takes. Writes
// of either change the selection, or with nothing selected the text typed next. Assigning a
// font sets name, size, style and colour; assigning these to a font copies them there.
class TTextAttributes : public TPersistent {
  QM_CLASS(TTextAttributes, TPersistent)
public:
  TTextAttributes(TCustomRichEdit* edit, TAttributeType type) : edit_(edit), type_(type) {}
  String Name() const;
  void SetName(const String& v);
  int Size() const;  // points
  void SetSize(int v);
  TFontStyles Style() const;
  void SetStyle(TFontStyles v);
  TColor Color() const;  // clWindowText for the automatic colour
  void SetColor(TColor v);
  void Assign(TPersistent* src) override;

protected:
  void AssignTo(TPersistent* dest) override;

private:
  TRichCharFormat format() const;
  TCustomRichEdit* edit_;
  TAttributeType type_;
};

// The paragraph at the caret; writes change every paragraph the selection touches. Indents are
// in points: FirstIndent is where the first line starts, LeftIndent where the lines after it
// start relative to the first, RightIndent the space at the right.
class TParaAttributes : public TPersistent {
  QM_CLASS(TParaAttributes, TPersistent)
public:
  explicit TParaAttributes(TCustomRichEdit* edit) : edit_(edit) {}
  TAlignment Alignment() const;
  void SetAlignment(TAlignment v);
  int FirstIndent() const;
  void SetFirstIndent(int v);
  int LeftIndent() const;
  void SetLeftIndent(int v);
  int RightIndent() const;
  void SetRightIndent(int v);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle v);

private:
  TRichParaFormat format() const;
  void apply(const TRichParaFormat& f);
  TCustomRichEdit* edit_;
};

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
  // The attributes, lines by character, clipboard, undo and printing are for the UI thread.
  TTextAttributes* SelAttributes() const { return selAttributes_.get(); }
  TTextAttributes* DefAttributes() const { return defAttributes_.get(); }
  TParaAttributes* Paragraph() const { return paragraph_.get(); }
  // Paragraphs are the lines: the line holding a character, and a line's first character.
  int LineFromChar(int charIndex) const;
  int LineIndex(int line) const;
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const;
  void Undo();
  // Prints the text on the program's printer, page after page, as a job of that title.
  void Print(const String& caption);
  // Keeps the text this many pixels in from the left and right edges.
  void SetTextMargins(int left, int right);
  TNotifyEvent OnSelectionChange;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  TNotifyEvent OnChange;

protected:
  // Besides the text keys of any edit, the rich edit's own: Ctrl+B, Ctrl+I and Ctrl+U switch the
  // style, Ctrl+L, Ctrl+E and Ctrl+R align the paragraph; Enter always makes a paragraph.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void ApplyFont() override;
  void ApplyColor() override;
  virtual void Change();
  virtual void SelectionChange();

private:
  friend class TRichEditStrings;
  friend class TTextAttributes;
  friend class TParaAttributes;
  void contentsChanged();
  void selectionChanged();
  void applyTextMargins();
  std::unique_ptr<TTextAttributes> selAttributes_;
  std::unique_ptr<TTextAttributes> defAttributes_;
  std::unique_ptr<TParaAttributes> paragraph_;
  int marginLeft_ = 0, marginRight_ = 0;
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
