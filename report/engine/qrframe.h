#pragma once
// The sides drawn around a printable control or panel.

#include <functional>

#include "platform/graphics/graphics.h"

class TQRFrame : public TPersistent {
  QM_CLASS(TQRFrame, TPersistent)
public:
  TQRFrame() = default;
  void Assign(TPersistent* src) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  bool DrawBottom() const { return FDrawBottom; }
  void SetDrawBottom(bool v);
  bool DrawLeft() const { return FDrawLeft; }
  void SetDrawLeft(bool v);
  bool DrawRight() const { return FDrawRight; }
  void SetDrawRight(bool v);
  bool DrawTop() const { return FDrawTop; }
  void SetDrawTop(bool v);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle v);
  // The line width in points (1/72 inch); -1 always draws one device unit.
  int Width() const { return FWidth; }
  void SetWidth(int v);

  bool AnyFrame() const { return FDrawTop || FDrawBottom || FDrawLeft || FDrawRight; }

  // Draws the chosen sides inside rect as solid bars. The factors are device units per native
  // unit (0.1 mm) across and down.
  void PaintIt(TCanvas* canvas, const TRect& rect, double xFactor, double yFactor) const;

  // Repaints the control that owns the frame; called after every change.
  std::function<void()> ParentControl;

private:
  void changed();

  TColor FColor = clBlack;
  bool FDrawBottom = false;
  bool FDrawLeft = false;
  TPenStyle FStyle = psSolid;
  bool FDrawRight = false;
  bool FDrawTop = false;
  int FWidth = 1;
};
