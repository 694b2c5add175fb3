#include "report/engine/qrframe.h"

#include <algorithm>

QM_DEFINE_CLASS(TQRFrame) {
  MakeColorProp(d.Int("Color", &TQRFrame::Color, &TQRFrame::SetColor, clBlack));
  d.Bool("DrawTop", &TQRFrame::DrawTop, &TQRFrame::SetDrawTop, false);
  d.Bool("DrawBottom", &TQRFrame::DrawBottom, &TQRFrame::SetDrawBottom, false);
  d.Bool("DrawLeft", &TQRFrame::DrawLeft, &TQRFrame::SetDrawLeft, false);
  d.Bool("DrawRight", &TQRFrame::DrawRight, &TQRFrame::SetDrawRight, false);
  d.Enum("Style", &TQRFrame::Style, &TQRFrame::SetStyle, PenStyleEnum(), psSolid);
  d.Int("Width", &TQRFrame::Width, &TQRFrame::SetWidth, 1);
}

void TQRFrame::Assign(TPersistent* src) {
  auto* f = DynamicAs<TQRFrame>(src);
  if (!f) {
    TPersistent::Assign(src);
    return;
  }
  FColor = f->FColor;
  FDrawBottom = f->FDrawBottom;
  FDrawLeft = f->FDrawLeft;
  FStyle = f->FStyle;
  FDrawRight = f->FDrawRight;
  FDrawTop = f->FDrawTop;
  FWidth = f->FWidth;
  changed();
}

void TQRFrame::changed() {
  if (ParentControl) ParentControl();
}

void TQRFrame::SetColor(TColor v) {
  FColor = v;
  changed();
}
void TQRFrame::SetDrawBottom(bool v) {
  FDrawBottom = v;
  changed();
}
void TQRFrame::SetDrawLeft(bool v) {
  FDrawLeft = v;
  changed();
}
void TQRFrame::SetDrawRight(bool v) {
  FDrawRight = v;
  changed();
}
void TQRFrame::SetDrawTop(bool v) {
  FDrawTop = v;
  changed();
}
void TQRFrame::SetStyle(TPenStyle v) {
  FStyle = v;
  changed();
}
void TQRFrame::SetWidth(int v) {
  FWidth = v;
  changed();
}

void TQRFrame::PaintIt(TCanvas* canvas, const TRect& rect, double xFactor, double yFactor) const {
  // One point is 254 / 72 native units.
  auto thickness = [this](double factor) { return int(std::clamp(Rnd(factor / 72 * 254 * FWidth), -1e6, 1e6)); };
  int across = thickness(xFactor);
  int down = thickness(yFactor);
  if (FWidth >= 1) {
    if (across < 1) across = 1;
    if (down < 1) down = 1;
  } else if (FWidth == -1) {
    across = down = 1;
  } else {
    across = down = 0;  // other negative widths draw nothing rather than inverted bars
  }
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(FStyle);
  canvas->Pen()->SetColor(FColor);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FColor);
  if (across > 0 && down > 0) {
    if (FDrawTop) canvas->FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + down));
    if (FDrawBottom) canvas->FillRect(Rect(rect.Left, rect.Bottom - down, rect.Right, rect.Bottom));
    if (FDrawLeft) canvas->FillRect(Rect(rect.Left, rect.Top, rect.Left + across, rect.Bottom));
    if (FDrawRight) canvas->FillRect(Rect(rect.Right - across, rect.Top, rect.Right, rect.Bottom));
  }
  canvas->Brush()->SetStyle(bsClear);
}
