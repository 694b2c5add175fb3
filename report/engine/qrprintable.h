#pragma once
// The base of every control that prints itself on a band or on the report: its size in native
// units, alignment to the band, the frame, the design-view look and the print cycle.

#include <cmath>

#include "platform/forms/controls.h"
#include "report/engine/qrframe.h"
#include "report/engine/qrpage.h"
#include "report/engine/qrrunstate.h"

class TCustomQuillRep;
class TQRPrinter;
class TQRPrintable;

// Height, Left, Top and Width of a printable in native units ("Values" in that order).
class TQRPrintableSize : public TQRUnitBase {
  QM_CLASS(TQRPrintableSize, TQRUnitBase)
public:
  TQRPrintableSize() = default;
  explicit TQRPrintableSize(TQRPrintable* control) : Control(control) {}
  void Assign(TPersistent* src) override;

  // Read in the size's units; in Pixels the size's own zoom applies (once).
  double Height() const { return NativeToUnits(FUnits, false, FHeight); }
  void SetHeight(double v);
  double Left() const { return NativeToUnits(FUnits, true, FLeft); }
  void SetLeft(double v);
  double Top() const { return NativeToUnits(FUnits, false, FTop); }
  void SetTop(double v);
  double Width() const { return NativeToUnits(FUnits, true, FWidth); }
  void SetWidth(double v);
  double NativeHeight() const { return FHeight; }
  double NativeLeft() const { return FLeft; }
  double NativeTop() const { return FTop; }
  double NativeWidth() const { return FWidth; }

  void UpdateControl() override;
  std::vector<double> GetValues() const override { return {FHeight, FLeft, FTop, FWidth}; }
  void SetValues(const std::vector<double>& values) override;
  // The values as they stand and back, as GetValues and SetValues do, for every print.
  struct TLengths {
    double Height, Left, Top, Width;
  };
  TLengths Lengths() const { return {FHeight, FLeft, FTop, FWidth}; }
  void SetLengths(const TLengths& v);
  // Lengths a run works out for itself (always in range): no control update, not read values.
  void MoveTo(const TLengths& v) { FHeight = v.Height, FLeft = v.Left, FTop = v.Top, FWidth = v.Width; }

  TQRPrintable* Control = nullptr;
  // "Values" came from a stream.
  bool ValuesRead = false;

private:
  double FHeight = 20;
  double FLeft = 20;
  double FTop = 20;
  double FWidth = 20;
};

// What the designer asks of a printable's editor; labels bring their own.
class TQRPrintableEditor : public TObject {
public:
  explicit TQRPrintableEditor(TQRPrintable* printable) : Printable(printable) {}
  virtual TColor GetColor() { return TColor(0); }
  virtual TFont* GetFont() { return nullptr; }
  virtual TClass ControlClass();
  virtual void GetText(String& text) { text.clear(); }
  virtual void GetControlName(String& name) { name.clear(); }
  virtual void GetDescription(String& text) { text.clear(); }
  virtual void SetColor(TColor) {}
  virtual void SetFont(TFont*) {}
  virtual void SetText(const String&) {}
  virtual bool Edit() { return false; }
  TQRPrintable* Printable;
};
using TQRPrintableEditorFactory = TQRPrintableEditor* (*)(TQRPrintable*);

class TQRPrintable : public TCustomControl {
  QM_CLASS(TQRPrintable, TCustomControl)
public:
  explicit TQRPrintable(TComponent* owner);
  ~TQRPrintable() override;

  // Repaints on the UI thread only (a threaded run changes controls too), never while going.
  void SafeRepaint();
  // Enabled, or not visible: an invisible control is still asked to print.
  virtual bool IsEnabled() const { return Enabled() || !Visible(); }
  virtual TQRPrintableEditorFactory GetEditorClass();
  virtual void AlignIt();
  // BeforePrint, Print, ReportNotify and AfterPrint run on the run's thread (the report thread
  // when threaded); they draw on the printer object's canvas and never touch a widget.
  // Start of a run: takes the report's printer object.
  virtual void BeforePrint();
  // Prints at the band offset (native units); the base draws the frame.
  virtual void Print(int ofsX, int ofsY);
  // Code 2: re-align to the band. Other codes belong to subclasses (running totals).
  virtual void ReportNotify(TObject* sender, int code);
  virtual void SetAlignment(TAlignment value);
  virtual void AfterPrint();

  TAlignment Alignment() const { return FAlignment; }
  bool AlignToBand() const { return FAlignToBand; }
  void SetAlignToBand(bool v);
  bool Transparent() const { return !ControlStyle.Contains(csOpaque); }
  void SetTransparent(bool v);
  TQRFrame* Frame() const { return FFrame; }
  // Copies the given frame's values; the printable keeps its own object.
  void SetFrame(TQRFrame* f);
  TQRPrintableSize* Size() const { return FSize; }
  // Copies the given size's values and applies them.
  void SetSize(TQRPrintableSize* s);
  int GetZoom() const { return FSize->Zoom(); }
  void SetZoom(int value);
  void PaintCorners();

  TCustomQuillRep* ParentReport = nullptr;
  TQRPrinter* QRPrinter = nullptr;
  bool IsPrinting = false;
  // Where the printable stands in its report's run (see TQRPrintableRun); one printed outside
  // a report's run keeps its own.
  bool FinishedPrinting() const { return printRun().Finished; }
  void SetFinishedPrinting(bool v) { printRun().Finished = v; }
  bool PrintProgressed() const { return printRun().Progressed; }
  void SetPrintProgressed(bool v) { printRun().Progressed = v; }
  // All of it at once, for the band printing it (the part stays put while the run goes on).
  TQRPrintableRun& RunPart() const { return printRun(); }
  bool Aligning = false;
  int LoadedTop = 0, LoadedWidth = 0, LoadedHeight = 0, LoadedLeft = 0;

  void SetBounds(int l, int t, int w, int h) override;
  void Loaded() override;
  void SetParent(TWinControl* p) override;

protected:
  void Paint() override;
  // Paints the frame on the run's printer canvas around the control at the offset.
  void PrintFrame(int ofsX, int ofsY);


protected:
  TQRPrintableRun& printRun() const;

private:
  mutable TQRPrintableRun ownRun_;
  mutable TQRRunSlot runSlot_;
  TAlignment FAlignment = taLeftJustify;
  bool FAlignToBand = false;
  TQRFrame* FFrame = nullptr;
  TQRPrintableSize* FSize = nullptr;
};

// Half to even; a non-finite value gives 0 and the rest stays well inside the int range, so
// a position plus a size still fits. Inline: labels convert their bounds on every print.
inline int QRPixels(double v) {
  if (v > -1e9 && v < 1e9) return int(std::nearbyint(v));
  return std::isfinite(v) ? (v < 0 ? -1000000000 : 1000000000) : 0;
}

// Calls fn for every printable on the control, through bands and panels, in child order.
void ForEachPrintable(TWinControl* parent, const std::function<void(TQRPrintable*)>& fn);
