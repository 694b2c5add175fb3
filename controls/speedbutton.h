#pragma once
// A windowless tool button: glyph strip and caption in four layouts, three frame styles, flat
// hot-tracked mode, grouped latching, a drop-down menu with its mark, and auto-repeat while held.

#include "controls/buttonglyph.h"
#include "platform/forms/menus.h"

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
const TEnumInfo& ButtonStyleEnum();
enum TQxDropDownMenuPos { dmpBottom, dmpRight };
const TEnumInfo& DropDownMenuPosEnum();

// Draws a button frame and returns the rectangle inside it.
TRect DrawButtonBorder(TCanvas* canvas, const TRect& client, bool pressed, bool flat, TButtonStyle style);

class TQxSpeedButton : public TGraphicControl {
  QM_CLASS(TQxSpeedButton, TGraphicControl)
public:
  explicit TQxSpeedButton(TComponent* owner);
  ~TQxSpeedButton() override;

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  int Spacing() const { return spacing_; }
  void SetSpacing(int v);
  int Margin() const { return margin_; }
  void SetMargin(int v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool MarkDropDown() const { return markDropDown_; }
  void SetMarkDropDown(bool v);
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* m);
  bool GrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool v);
  bool AllowTimer() const { return allowTimer_; }
  void SetAllowTimer(bool v);
  TBitmap* Glyph() const { return glyph_->Glyph(); }
  void SetGlyph(TBitmap* b);
  int NumGlyphs() const { return glyph_->NumGlyphs(); }
  void SetNumGlyphs(int n);
  bool WordWrap() const { return glyph_->WordWrap; }
  void SetWordWrap(bool v);
  TAlignment Alignment() const { return glyph_->Alignment; }
  void SetAlignment(TAlignment v);
  TModalResult ModalResult = mrNone;
  TQxDropDownMenuPos MenuPosition = dmpBottom;
  uint16_t InitPause = 500;
  uint16_t RepeatInterval = 100;

  TButtonState State() const { return state_; }
  bool MouseInControl() const { return mouseInControl_; }
  TQxButtonGlyph* ButtonGlyph() const { return glyph_; }
  TTimer* RepeatTimer() const { return repeatTimer_; }
  // Where the drop-down menu opens, in client coordinates.
  TPoint DropDownPoint() const;
  // Opens the drop-down menu (when it pops up by itself or forced); true when it was opened.
  bool OpenDropDownMenu(TPoint p, bool forced);

  void Click() override;
  void Loaded() override;
  // Besides the caption, enabled state and hint: a grouped button takes the action's Checked as
  // Down, and an empty glyph the action's picture.
  void ActionChanged(TBasicAction* a, bool checkDefaults) override;
  void Notification(TComponent* c, TOperation op) override;
  void WndProc(TMessage& m) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;
  virtual void PaintContent(TCanvas* canvas, const TRect& r, TButtonState state, bool drawMark);
  void UpdateHotTracking();

private:
  void release(TMouseButton button, int x, int y);
  bool inside(int x, int y) const { return x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight(); }
  void notifyGroup();
  void buttonPressed(int group, TQxSpeedButton* sender);
  void repeatTick(TObject*);
  void buildCurrentPicture();
  void setInside(bool v);
  int groupIndex_ = 0;
  TButtonStyle style_ = bsAutoDetect;
  TQxButtonGlyph* glyph_;
  TBitmap* drawing_;
  bool down_ = false;
  bool dragging_ = false;
  bool flat_ = false;
  bool mouseInControl_ = false;
  bool pointerOver_ = false;
  bool allowAllUp_ = false;
  TButtonLayout layout_ = blGlyphTop;
  int spacing_ = 1;
  int margin_ = -1;
  bool transparent_ = false;
  bool markDropDown_ = true;
  TPopupMenu* dropDownMenu_ = nullptr;
  bool grayedInactive_ = true;
  bool menuTracking_ = false;
  bool discardNextPress_ = false;
  TTimer* repeatTimer_ = nullptr;
  bool allowTimer_ = false;
  TButtonState state_ = bsUp;
};
