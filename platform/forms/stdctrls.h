#pragma once
// The standard controls: labels, edits, memos, buttons, check and radio buttons, group boxes,
// list boxes and combo boxes.

#include "platform/forms/forms.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };
const TEnumInfo& TextLayoutEnum();
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
const TEnumInfo& ScrollStyleEnum();
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
const TEnumInfo& EditCharCaseEnum();
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
const TEnumInfo& CheckBoxStateEnum();
enum TLeftRight { taLeftJustifyLR, taRightJustifyLR };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
const TEnumInfo& ComboBoxStyleEnum();
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
const TEnumInfo& ListBoxStyleEnum();
enum TOwnerDrawStateFlag { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
using TDrawItemEvent = TEvent<TWinControl*, int, const TRect&, TOwnerDrawState>;

// ---------------------------------------------------------------- labels

class TCustomLabel : public TGraphicControl {
  QM_CLASS(TCustomLabel, TGraphicControl)
public:
  explicit TCustomLabel(TComponent* owner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; Invalidate(); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; AdjustBounds(); }
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v) { layout_ = v; Invalidate(); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; AdjustBounds(); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; Invalidate(); }
  bool ShowAccelChar = true;
  // A weak link: labels are many on a form and need not hear of every other control going.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c) { focusControl_ = c; }
  void WndProc(TMessage& m) override;
  void Loaded() override;

protected:
  void Paint() override;
  void TextChanged() override { AdjustBounds(); }
  void FontChanged() override;
  void AdjustBounds();
  unsigned textFlags() const;

private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true, wordWrap_ = false, transparent_ = false;
  TTextLayout layout_ = tlTop;
  TWeakRef<TWinControl> focusControl_;
};

class TLabel : public TCustomLabel {
  QM_CLASS(TLabel, TCustomLabel)
public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// ---------------------------------------------------------------- edits

class TCustomEdit : public TWinControl {
  QM_CLASS(TCustomEdit, TWinControl)
public:
  explicit TCustomEdit(TComponent* owner);
  String GetText() const override;
  void SetText(const String& s) override;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c) { charCase_ = c; }
  TFormBorderStyle BorderStyle = bsSingle;
  bool AutoSelect = true;
  bool HideSelection = true;
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  String SelText() const;
  void SetSelText(const String& s);
  void SelectAll();
  void Clear() { SetText(""); }
  void ClearSelection() { SetSelText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  // The rectangle the text is laid out in (client coordinates), so the text never runs under
  // a button placed inside the edit.
  void SetFormatRect(const TRect& r);
  // Left, right or centred text (edits that offer an alignment).
  void SetTextAlignment(TAlignment a);
  TNotifyEvent OnChange;

protected:
  virtual void Change();
  void DoEnter() override;
  void ApplyColor() override;
  void KeyPress(char32_t& key) override;
  bool internalChange_ = false;

private:
  int maxLength_ = 0;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  TEditCharCase charCase_ = ecNormal;
  bool modified_ = false;
};

class TEdit : public TCustomEdit {
  QM_CLASS(TEdit, TCustomEdit)
public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TCustomMemo : public TWinControl {
  QM_CLASS(TCustomMemo, TWinControl)
public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;
  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* s) { lines_->Assign(s); }
  String GetText() const override;
  void SetText(const String& s) override;
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool WantReturns = true;
  bool WantTabs = false;
  int MaxLength = 0;
  TAlignment Alignment = taLeftJustify;
  bool Modified = false;
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  String SelText() const;
  void SetSelText(const String& s);
  void SelectAll();
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // The caret's line (0-based).
  int CaretLine() const;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  TNotifyEvent OnChange;

protected:
  void ApplyColor() override;
  virtual void Change();

private:
  friend class TMemoLines;
  TStringList* lines_;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  bool readOnly_ = false;
  bool syncing_ = false;
};

class TMemo : public TCustomMemo {
  QM_CLASS(TMemo, TCustomMemo)
public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

// ---------------------------------------------------------------- buttons

class TButtonControl : public TWinControl {
  QM_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* owner);
};

class TButton : public TButtonControl {
  QM_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel = false;
  int ModalResult = mrNone;
  void Click() override;
  void WndProc(TMessage& m) override;
  void SetText(const String& s) override;

private:
  bool default_ = false;
};

class TCustomCheckBox : public TButtonControl {
  QM_CLASS(TCustomCheckBox, TButtonControl)
public:
  explicit TCustomCheckBox(TComponent* owner);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState s);
  bool AllowGrayed = false;
  TAlignment Alignment = taRightJustify;
  void SetText(const String& s) override;
  void Toggle();

private:
  TCheckBoxState state_ = cbUnchecked;
  bool syncing_ = false;
};

class TCheckBox : public TCustomCheckBox {
  QM_CLASS(TCheckBox, TCustomCheckBox)
public:
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

class TRadioButton : public TButtonControl {
  QM_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  TAlignment Alignment = taRightJustify;
  void SetText(const String& s) override;

private:
  bool checked_ = false;
  bool syncing_ = false;
};

class TCustomGroupBox : public TCustomControl {
  QM_CLASS(TCustomGroupBox, TCustomControl)
public:
  explicit TCustomGroupBox(TComponent* owner);
  TRect AdjustClientRect() const override;
  void SetText(const String& s) override;

protected:
  void Paint() override;
  bool FillsBackground() const override { return true; }
};

class TGroupBox : public TCustomGroupBox {
  QM_CLASS(TGroupBox, TCustomGroupBox)
public:
  explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};

// ---------------------------------------------------------------- lists

class TCustomListBox : public TWinControl {
  QM_CLASS(TCustomListBox, TWinControl)
public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* s) { items_->Assign(s); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v) { items_->SetSorted(v); }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect = true;
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  int SelCount() const;
  int ItemAtPos(TPoint p, bool existing) const;
  TRect ItemRect(int i) const;
  int ItemHeight = 13;
  int Columns = 0;
  bool IntegralHeight = false;
  TListBoxStyle Style = lbStandard;
  int TopIndex() const;
  void Clear() { items_->Clear(); }
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  // Distance between the tab stops of the entries' text, in dialog units (a quarter of the font's
  // average character width); 0 keeps the toolkit's own.
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int v);
  TDrawItemEvent OnDrawItem;

protected:
  void ApplyColor() override;
  void refill();

private:
  TStringList* items_;
  int tabWidth_ = 0;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
  bool syncing_ = false;
};

class TListBox : public TCustomListBox {
  QM_CLASS(TListBox, TCustomListBox)
public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

class TCustomComboBox : public TWinControl {
  QM_CLASS(TCustomComboBox, TWinControl)
public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* s) { items_->Assign(s); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  String GetText() const override;
  void SetText(const String& s) override;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v) { items_->SetSorted(v); }
  int DropDownCount = 8;
  int MaxLength = 0;
  int ItemHeight = 16;
  bool DroppedDown() const;
  void SetDroppedDown(bool v);
  void Clear() { items_->Clear(); SetText(""); }
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  // Selects entry i as a user would: ItemIndex, text, OnClick, OnChange.
  void Pick(int i);
  // Where an owner-drawn item is drawn while DrawItem runs; a measuring canvas otherwise.
  TCanvas* Canvas() const;
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnSelect;
  TDrawItemEvent OnDrawItem;

protected:
  void ApplyColor() override;
  void refill();
  virtual void Change();
  // Owner-drawn styles draw every entry of the list and the edit part (State holds
  // odComboBoxEdit there, Index is -1 when nothing is chosen) through this; it fires OnDrawItem,
  // or writes the entry's text when that is not set.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

private:
  friend class TComboItemPainter;
  TCanvas* canvas_ = nullptr;
  std::unique_ptr<TCanvas> measure_;
  TStringList* items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = csDropDown;
  bool syncing_ = false;
};

class TComboBox : public TCustomComboBox {
  QM_CLASS(TComboBox, TCustomComboBox)
public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};
