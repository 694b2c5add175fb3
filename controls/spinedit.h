#pragma once
// The numeric spin edit: the value is its text, read and written as a number (integer, fixed
// point or hexadecimal), stepped by Increment with the spin control or the Up and Down keys and
// kept within MinValue..MaxValue when the two differ. Leaving the field rewrites the text with
// the value that is actually used, so what shows is what will be stored.

#include "controls/spinbutton.h"
#include "platform/forms/comctrls.h"

enum TSpinValueType { vtInteger, vtFloat, vtHex };
const TEnumInfo& ValueTypeEnum();
enum TSpinButtonKind { bkStandard, bkDiagonal };
const TEnumInfo& SpinButtonKindEnum();

// The platform's up-down control as the spin edit's standard button: -1..1, back to 0 after
// every click.
class TQxUpDown : public TUpDown {
  QM_CLASS(TQxUpDown, TUpDown)
public:
  explicit TQxUpDown(TComponent* owner);
  ~TQxUpDown() override;
  void SetBounds(int l, int t, int w, int h) override;
};

// min(the scroll bar width, 15).
int DefaultSpinButtonWidth();

class TQxSpinEdit : public TCustomEdit {
  QM_CLASS(TQxSpinEdit, TCustomEdit)
public:
  explicit TQxSpinEdit(TComponent* owner);
  ~TQxSpinEdit() override;

  // The text as a number; a text that does not convert reads as MinValue.
  double Value() const;
  // Clamped (CheckValue) and formatted by ValueType.
  void SetValue(double v);
  int AsInteger() const;
  int GetAsInteger() const { return AsInteger(); }
  double CheckValue(double v) const;
  double MinValue() const { return min_; }
  void SetMinValue(double v) { min_ = v; }
  double MaxValue() const { return max_; }
  void SetMaxValue(double v) { max_ = v; }
  double Increment() const { return increment_; }
  void SetIncrement(double v) { increment_ = v; }
  TSpinValueType ValueType() const { return valueType_; }
  void SetValueType(TSpinValueType v);
  int Decimal() const { return decimal_; }
  void SetDecimal(int v);
  bool EditorEnabled = true;
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TSpinButtonKind ButtonKind() const { return buttonKind_; }
  void SetButtonKind(TSpinButtonKind k);
  // The height follows the font (EditAutoHeight) when the edit has a single border.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // The 3-D look decides the button's place and, sizing itself, the edit's height.
  bool GetCtl3D() const { return Ctl3D; }
  void SetCtl3D(bool v);
  // Read right to left (any mode but left-to-right), the button sits at the left edge and the
  // text keeps clear of it; bdRightToLeft also exchanges left and right alignment.
  TBiDiMode GetBiDiMode() const { return BiDiMode; }
  void SetBiDiMode(TBiDiMode m);
  TNotifyEvent OnTopClick;
  TNotifyEvent OnBottomClick;

  TQxSpinButton* Button() const { return button_; }
  TWinControl* ButtonHolder() const { return btnWindow_; }
  TQxUpDown* UpDown() const { return upDown_; }
  int GetButtonWidth() const;

  virtual bool IsValidChar(char32_t key) const;
  virtual void UpClick(TObject* sender);
  virtual void DownClick(TObject* sender);

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void DoExit() override;
  void Loaded() override;
  void Notification(TComponent* c, TOperation op) override;

protected:
  void Change() override;
  void Resize() override;
  void FontChanged() override;
  void EnabledChanged() override;

private:
  String format(double v) const;
  void step(bool up);
  void adjustHeight();
  void applyAlignment();
  bool readsRightToLeft() const { return BiDiMode != bdLeftToRight; }
  void recreateButton();
  void resizeButton();
  void upDownClick(TObject*, TUDBtnType b);
  double min_ = 0, max_ = 0, increment_ = 1.0;
  TSpinValueType valueType_ = vtInteger;
  int decimal_ = 2;
  bool arrowKeys_ = true;
  bool autoSize_ = true;
  TAlignment alignment_ = taLeftJustify;
  TSpinButtonKind buttonKind_ = bkDiagonal;
  bool changing_ = false;
  TQxSpinButton* button_ = nullptr;
  TWinControl* btnWindow_ = nullptr;
  TQxUpDown* upDown_ = nullptr;
};
