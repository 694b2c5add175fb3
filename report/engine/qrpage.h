#pragma once
// Lengths of a report: every value is held in tenths of a millimetre ("native") and shown in
// the report's chosen unit. The band size and the page layout with its paper table.

#include <cstdint>
#include <vector>

#include "platform/core/classes.h"
#include "platform/forms/printers.h"

// The longest length a report holds: 100 m in tenths of a millimetre. Stored values beyond it
// (or not numbers) are refused when read, so no position or pixel size can overflow.
constexpr double QRMaxNativeLength = 1e6;
inline bool IsReportLength(double v) { return v >= -QRMaxNativeLength && v <= QRMaxNativeLength; }

class TFiler;
class TReader;
class TWriter;

enum class TQRUnit : uint8_t { MM, Inches, Pixels, Characters, Native };
const TEnumInfo& QRUnitEnum();


enum class TQRPaperSize : uint8_t {
  Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4, A4Small, A5, B4, B5,
  Folio, Quarto, qr10X14, qr11X17, Note, Env9, Env10, Env11, Env12, Env14, CSheet, DSheet, ESheet, Custom
};
constexpr int QRPaperSizeCount = 28;
const TEnumInfo& QRPaperSizeEnum();

// One row of the paper table: millimetres and the platform's paper code.
struct TQRPaperRow {
  double Width;
  double Length;
  int Code;
};
const TQRPaperRow& QRPaperRow(TQRPaperSize size);
// The paper's display name (a translatable engine message).
String QRPaperSizeName(TQRPaperSize size);

// The screen every pixel conversion assumes.
constexpr int QRScreenPixelsPerInch = 96;

// Whether the measurement system is U.S. (inches, Letter) rather than metric (millimetres, A4).
// Taken once from the format settings when first asked; SetQRUSMeasurement overrides it.
bool QRUSMeasurement();
void SetQRUSMeasurement(bool us);

// What the page model needs from the report that owns it. The report component implements it.
class TQRPageHost {
public:
  virtual ~TQRPageHost() = default;
  // The report font's size in points; sizes a character in the Characters unit.
  virtual int UnitsFontSize() const = 0;
  // Lays the bands out again after the page's geometry changed.
  virtual void RearrangeBands() = 0;
  virtual void RepaintReport() = 0;
  // Sizes the report panel to show the paper at the current zoom.
  virtual void SetPanelPixelSize(int width, int height) = 0;
  // Applies the report's current units again (the ruler changed).
  virtual void ReapplyUnits() = 0;
};

// What a band size needs from its band: new pixel size, keeping the band's left and top.
class TQRBandSizeHost {
public:
  virtual ~TQRBandSizeHost() = default;
  virtual void SetBandPixelSize(int width, int height) = 0;
};

// Holds native values and converts them to and from a unit.
class TQRUnitBase : public TPersistent {
  QM_CLASS(TQRUnitBase, TPersistent)
public:
  TQRUnitBase();

  // Inline for pixels and native units, which every print asks for.
  double NativeToUnits(TQRUnit units, bool horizontal, double value) const {
    if (units == TQRUnit::Pixels) return value / (254.0 / PixelsPerInch) * FZoom / 100;
    if (units == TQRUnit::Native) return value;
    return nativeToOtherUnits(units, horizontal, value);
  }
  virtual double UnitsToNative(TQRUnit units, bool horizontal, double value) const;
  // A pixel length in native units, as UnitsToNative gives it, without the call.
  double PixelsToNative(double value) const {
    const double v = 254.0 / PixelsPerInch * value / FZoom * 100;
    return v != v ? 0 : v < -QRMaxNativeLength ? -QRMaxNativeLength : v > QRMaxNativeLength ? QRMaxNativeLength : v;
  }
  virtual TQRUnit GetUnits() const { return FUnits; }
  virtual void Loaded();
  virtual void ReadValues(TReader* reader);
  virtual void UpdateControl() {}
  virtual void SetUnits(TQRUnit value) { FUnits = value; }
  virtual void WriteValues(TWriter* writer);

  // The "Values" list in stream order; a short list leaves the remaining values as they are and
  // extra values are ignored.
  virtual std::vector<double> GetValues() const { return {}; }
  // Pages apply themselves to their report after reading.
  virtual void SetValues(const std::vector<double>& values) {}

  // Streams "Values"; the lengths are not stored one by one.
  void DefineProperties(TFiler* filer) override;

  // Around design-view drawing: work in pixels, then return to the chosen unit.
  void SaveUnits();
  void RestoreUnits();

  int PixelsPerInch = QRScreenPixelsPerInch;
  TQRUnit SavedUnits;
  TQRPageHost* ParentReport = nullptr;
  bool Updating = false;

  int Zoom() const { return FZoom; }
  void SetZoom(int percent);  // ignored below 1

protected:
  TQRUnit FUnits;
  int FZoom = 100;

private:
  double nativeToOtherUnits(TQRUnit units, bool horizontal, double value) const;
};

class TQRBandSize : public TQRUnitBase {
  QM_CLASS(TQRBandSize, TQRUnitBase)
public:
  TQRBandSize() = default;
  explicit TQRBandSize(TQRBandSizeHost* band) : Band(band) {}

  double Height() const { return NativeToUnits(FUnits, false, FHeight); }
  void SetHeight(double v);
  double Width() const { return NativeToUnits(FUnits, true, FWidth); }
  void SetWidth(double v);
  double NativeHeight() const { return FHeight; }
  double NativeWidth() const { return FWidth; }

  void UpdateControl() override;
  std::vector<double> GetValues() const override { return {FHeight, FWidth}; }
  void SetValues(const std::vector<double>& values) override;
  // The values as they stand and back, as GetValues and SetValues do, for every band print.
  struct TLengths {
    double Height, Width;
  };
  TLengths Lengths() const { return {FHeight, FWidth}; }
  void SetLengths(const TLengths& v);

  TQRBandSizeHost* Band = nullptr;
  bool ValuesRead = false;

private:
  double FWidth = 40;
  double FHeight = 20;
};

class TQRPage : public TQRUnitBase {
  QM_CLASS(TQRPage, TQRUnitBase)
public:
  // The page of a new report: Letter with half-inch margins in the U.S., else A4 with 10 mm.
  TQRPage();

  double BottomMargin() const { return NativeToUnits(FUnits, false, FBottomMargin); }
  void SetBottomMargin(double v);
  double ColumnSpace() const { return NativeToUnits(FUnits, true, FColumnSpace); }
  void SetColumnSpace(double v);
  int Columns() const { return FColumns; }
  void SetColumns(int v);
  double LeftMargin() const { return NativeToUnits(FUnits, true, FLeftMargin); }
  void SetLeftMargin(double v);
  double Length() const { return NativeToUnits(FUnits, false, FLength); }
  void SetLength(double v);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation v);
  TQRPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TQRPaperSize v);
  double RightMargin() const { return NativeToUnits(FUnits, true, FRightMargin); }
  void SetRightMargin(double v);
  bool Ruler() const { return FRuler; }
  void SetRuler(bool v);
  double TopMargin() const { return NativeToUnits(FUnits, false, FTopMargin); }
  void SetTopMargin(double v);
  double Width() const { return NativeToUnits(FUnits, true, FWidth); }
  void SetWidth(double v);

  // Values in tenths of a millimetre, whatever the unit.
  double NativeBottomMargin() const { return FBottomMargin; }
  double NativeColumnSpace() const { return FColumnSpace; }
  double NativeLeftMargin() const { return FLeftMargin; }
  double NativeLength() const { return FLength; }
  double NativeRightMargin() const { return FRightMargin; }
  double NativeTopMargin() const { return FTopMargin; }
  double NativeWidth() const { return FWidth; }

  void SetUnits(TQRUnit value) override;
  void UpdateControl() override;
  // BottomMargin, Length, TopMargin, Width, LeftMargin, RightMargin, ColumnSpace.
  std::vector<double> GetValues() const override;
  void SetValues(const std::vector<double>& values) override;

private:
  void rearrange();
  void repaint();

  double FBottomMargin = 0;
  double FColumnSpace = 0;
  int FColumns = 1;
  double FLeftMargin = 0;
  double FLength = 0;
  TPrinterOrientation FOrientation = poPortrait;
  TQRPaperSize FPaperSize = TQRPaperSize::Default;
  double FRightMargin = 0;
  bool FRuler = true;
  double FTopMargin = 0;
  double FWidth = 0;
};
