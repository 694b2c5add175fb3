#pragma once
// The combo edit: a masked edit with a small button at its right edge and an optional popup
// window that drops down below the edit (or above it near the bottom of the screen) without
// taking the focus, and closes with or without handing its value back. The date edit builds on
// it; TPopupWindow is the base of every such popup.

#include "controls/speedbutton.h"
#include "platform/core/variants.h"
#include "platform/forms/mask.h"

enum TPopupAlign { epaRight, epaLeft };
const TEnumInfo& PopupAlignEnum();
enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
const TEnumInfo& GlyphKindEnum();

using TCloseUpEvent = TEvent<TObject*, bool>;

constexpr int DefaultEditButtonWidth = 21;

// Where a popup of popupW x popupH opens for an edit whose top-left screen corner is edit and
// whose size is editW x editH, on a screen of screenW x screenH.
TPoint ComboPopupOrigin(TPoint edit, int editW, int editH, int popupW, int popupH, TPopupAlign align, int screenW,
                        int screenH);
// The button holder's bounds in the edit's client area by the edit's look.
TRect ComboButtonBounds(int width, int height, int buttonWidth, bool ctl3D, bool singleBorder);
// The ellipsis glyph ("...") for a button of that width: three 2 x 2 squares; the caller owns it.
TBitmap* CreateEllipsisGlyph(int buttonWidth);

class TPopupWindow : public TCustomControl {
  QM_CLASS(TPopupWindow, TCustomControl)
public:
  // owner is the editor.
  explicit TPopupWindow(TComponent* owner);
  TWinControl* Editor() const;
  TCloseUpEvent OnCloseUp;
  virtual Variant GetValue();
  virtual void SetValue(const Variant& value);
  // Fires OnCloseUp with the editor as sender.
  virtual void CloseUp(bool accept);
  virtual String GetPopupText() const { return String(); }
  // Shows it at a screen point, above everything, without taking the focus.
  void Show(TPoint origin);
  void Hide();
  bool Showing() const;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& m) override;
};

class TCustomComboEdit;

class TEditButton : public TQxSpeedButton {
  QM_CLASS(TEditButton, TQxSpeedButton)
public:
  explicit TEditButton(TComponent* owner);
  bool NoAction = false;
  TCustomComboEdit* Edit() const;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Click() override;

protected:
  void Paint() override;
};

class TCustomComboEdit : public TCustomMaskEdit {
  QM_CLASS(TCustomComboEdit, TCustomMaskEdit)
public:
  explicit TCustomComboEdit(TComponent* owner);
  ~TCustomComboEdit() override;
  void BeforeDestruction() override;

  TEditButton* Button() const { return button_; }
  TWinControl* BtnControl() const { return btnControl_; }
  TPopupWindow* Popup() const { return popup_; }
  bool PopupVisible() const { return popupVisible_; }
  TShortCut ClickKey = 32808;  // Alt+Down
  bool DirectInput() const { return directInput_; }
  void SetDirectInput(bool v);
  // The edit's own read-only flag (the text can be neither typed nor picked).
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool AlwaysEnable = false;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TPopupAlign PopupAlign = epaRight;
  TGlyphKind GlyphKind() const { return glyphKind_; }
  void SetGlyphKind(TGlyphKind k);
  TBitmap* Glyph() const { return button_->Glyph(); }
  void SetGlyph(TBitmap* b);
  int NumGlyphs() const { return button_->NumGlyphs(); }
  void SetNumGlyphs(int n);
  int ButtonWidth() const { return button_->Width(); }
  void SetButtonWidth(int w);
  String ButtonHint() const { return button_->Hint; }
  void SetButtonHint(const String& h) { button_->Hint = h; }
  int DefNumGlyphs = 1;
  TNotifyEvent OnButtonClick;

  void PopupDropDown(bool disableEdit);
  void PopupCloseUp(TObject* sender, bool accept);
  void EditButtonClick(TObject* sender);
  void DoChange();
  void SelectAll();
  virtual bool EditCanModify() const { return !readOnly_; }

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  void Loaded() override;
  void Notification(TComponent* c, TOperation op) override;

protected:
  virtual TBitmap* GetDefaultBitmap(bool& destroyNeeded);
  virtual void ShowPopup(TPoint origin);
  virtual void HidePopup();
  virtual bool AcceptPopup(Variant& value);
  virtual void AcceptValue(const Variant& value);
  virtual void SetPopupValue(const Variant& value);
  virtual Variant GetPopupValue();
  virtual void PopupChange() {}
  virtual bool GetReadOnly() const { return readOnly_; }
  virtual void ButtonClick();
  void Change() override;
  void Resize() override;
  void EnabledChanged() override;
  void FontChanged() override;
  // The descendant's popup (owned by the descendant).
  void setPopup(TPopupWindow* p) { popup_ = p; }
  void RecreateGlyph();
  void updateButtonLayout();
  bool popupVisible_ = false;

private:
  friend class TEditButton;
  bool storedGlyph() const { return glyphKind_ == gkCustom; }
  bool storedButtonWidth() const;
  void applyEditReadOnly();
  TEditButton* button_ = nullptr;
  TWinControl* btnControl_ = nullptr;
  TPopupWindow* popup_ = nullptr;
  bool directInput_ = true;
  bool readOnly_ = false;
  bool leaving_ = false;
  TAlignment alignment_ = taLeftJustify;
  TGlyphKind glyphKind_ = gkCustom;
};
