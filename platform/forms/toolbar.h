#pragma once
// Tool bars: a row of tool buttons (plain, check, grouped check, dividers) drawn with the
// pictures of an image list, and the free-standing speed button.

#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
const TEnumInfo& ToolButtonStyleEnum();

class TToolButton : public TGraphicControl {
  QM_CLASS(TToolButton, TGraphicControl)
public:
  explicit TToolButton(TComponent* owner);
  TToolBar* ToolBar() const;
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle s);
  // A check button: Down stays until clicked again. Grouped check buttons next to each other
  // form a group in which one at most is down (exactly one unless AllowAllUp).
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool v) { grouped_ = v; }
  bool AllowAllUp = false;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i) { imageIndex_ = i; Invalidate(); }
  // Whether the pointer is over it (flat bars raise the button then).
  bool Hot() const { return hot_; }
  void Click() override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void WndProc(TMessage& m) override;
  void SetParent(TWinControl* p) override;

protected:
  void Paint() override;
  void EnabledChanged() override;

private:
  TToolButtonStyle style_ = tbsButton;
  bool down_ = false;
  bool grouped_ = false;
  bool pressed_ = false;
  bool hot_ = false;
  int imageIndex_ = -1;
};

class TToolBar : public TCustomControl {
  QM_CLASS(TToolBar, TCustomControl)
public:
  explicit TToolBar(TComponent* owner);
  ~TToolBar() override;
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* l);
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; Invalidate(); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; Arrange(); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v) { borderWidth_ = std::max(0, v); Arrange(); }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v) { buttonWidth_ = v; Arrange(); }
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int v) { buttonHeight_ = v; Arrange(); }
  int Indent = 0;
  // The tool buttons, left to right.
  int ButtonCount() const;
  TToolButton* Buttons(int i) const;
  // Places the controls left to right (buttons ButtonWidth wide, dividers their own width,
  // other controls keep theirs), all ButtonHeight high; AutoSize fits the height to them.
  void Arrange();
  void Notification(TComponent* c, TOperation op) override;
  TRect AdjustClientRect() const override;

protected:
  void Paint() override;
  void ControlsChanged() override { Arrange(); }
  void ChildBoundsChanged(TControl*) override { Arrange(); }
  void Resize() override;

private:
  TImageList* images_ = nullptr;
  bool flat_ = false;
  bool autoSize_ = false;
  int borderWidth_ = 0;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool arranging_ = false;
};

// A button that does not take the focus; with a GroupIndex it stays down like a radio button
// among the speed buttons of its parent that share the index.
class TSpeedButton : public TGraphicControl {
  QM_CLASS(TSpeedButton, TGraphicControl)
public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; Invalidate(); }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool AllowAllUp = false;
  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* b);
  int NumGlyphs = 1;
  int Margin = -1;
  int Spacing = 4;
  void Click() override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void WndProc(TMessage& m) override;

protected:
  void Paint() override;

private:
  TBitmap* glyph_;
  bool flat_ = false;
  bool down_ = false;
  bool pressed_ = false;
  bool hot_ = false;
  int groupIndex_ = 0;
};

// A plain drawing area: OnPaint draws on Canvas().
class TPaintBox : public TGraphicControl {
  QM_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* owner);
  TNotifyEvent OnPaint;

protected:
  void Paint() override { OnPaint(this); }
};
