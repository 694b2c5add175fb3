#pragma once
// Panels, bevels, images, shapes, radio groups, splitters and the timer; bitmap buttons.

#include "platform/forms/stdctrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
const TEnumInfo& BevelCutEnum();
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
const TEnumInfo& BevelShapeEnum();
enum TBevelStyle { bsLowered, bsRaised };
const TEnumInfo& BevelStyleEnum();
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
const TEnumInfo& ShapeTypeEnum();

class TCustomPanel : public TCustomControl {
  QM_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* owner);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v) { bevelInner_ = v; Realign(); Invalidate(); }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v) { bevelOuter_ = v; Realign(); Invalidate(); }
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v) { bevelWidth_ = v; Realign(); Invalidate(); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v) { borderWidth_ = v; Realign(); Invalidate(); }
  TFormBorderStyle BorderStyle = bsNone;
  TAlignment Alignment = taCenter;
  bool FullRepaint = true;
  bool Locked = false;
  // Stored with a window; a panel keeps the size it is given.
  bool AutoSize = false;
  TRect AdjustClientRect() const override;

protected:
  void Paint() override;
  bool FillsBackground() const override { return true; }

private:
  TBevelCut bevelInner_ = bvNone, bevelOuter_ = bvRaised;
  int bevelWidth_ = 1, borderWidth_ = 0;
};

class TPanel : public TCustomPanel {
  QM_CLASS(TPanel, TCustomPanel)
public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

class TBevel : public TGraphicControl {
  QM_CLASS(TBevel, TGraphicControl)
public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape = bsBox;
  TBevelStyle Style = bsLowered;

protected:
  void Paint() override;
};

class TImage : public TGraphicControl {
  QM_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* p) { picture_->Assign(p); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; pictureChanged(); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; Invalidate(); }
  bool Center() const { return center_; }
  void SetCenter(bool v) { center_ = v; Invalidate(); }
  bool Transparent = false;
  bool Proportional = false;
  // The rectangle the picture is drawn into.
  TRect DestRect() const;

protected:
  void Paint() override;
  void pictureChanged();

private:
  TPicture* picture_;
  bool autoSize_ = false, stretch_ = false, center_ = false;
};

class TShape : public TGraphicControl {
  QM_CLASS(TShape, TGraphicControl)
public:
  explicit TShape(TComponent* owner);
  ~TShape() override;
  TPen* Pen() const { return pen_; }
  void SetPen(TPen* p) { pen_->Assign(p); }
  TBrush* Brush() const { return brush_; }
  void SetBrush(TBrush* b) { brush_->Assign(b); }
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType s) { shape_ = s; Invalidate(); }

protected:
  void Paint() override;

private:
  TPen* pen_;
  TBrush* brush_;
  TShapeType shape_ = stRectangle;
};

class TCustomRadioGroup : public TCustomGroupBox {
  QM_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
  explicit TCustomRadioGroup(TComponent* owner);
  ~TCustomRadioGroup() override;
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* s) { items_->Assign(s); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  int Columns() const { return columns_; }
  void SetColumns(int c) { columns_ = std::max(1, c); arrange(); }
  // The radio button of entry i.
  TRadioButton* Buttons(int i) const;
  void SetBounds(int l, int t, int w, int h) override;
  void Loaded() override;

private:
  void rebuild();
  void arrange();
  TStringList* items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
  QM_CLASS(TRadioGroup, TCustomRadioGroup)
public:
  explicit TRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
const TEnumInfo& ButtonLayoutEnum();
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
const TEnumInfo& BitBtnKindEnum();

class TBitBtn : public TButton {
  QM_CLASS(TBitBtn, TButton)
public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;
  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* b);
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind k);
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;
  int NumGlyphs = 1;
  int Spacing = 4;

private:
  void glyphChanged();
  TBitmap* glyph_;
  TBitBtnKind kind_ = bkCustom;
};

class TTimer : public TComponent {
  QM_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  TNotifyEvent OnTimer;
  void Loaded() override;

private:
  void update();
  bool enabled_ = true;
  unsigned interval_ = 1000;
  void* timer_ = nullptr;
};

class TSplitter : public TGraphicControl {
  QM_CLASS(TSplitter, TGraphicControl)
public:
  explicit TSplitter(TComponent* owner);
  int MinSize = 30;
  bool AutoSnap = true;
  TNotifyEvent OnMoved;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

protected:
  void Paint() override;

private:
  TControl* target() const;
  bool down_ = false;
  int downPos_ = 0;
};
