#include "report/engine/qrpage.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "report/engine/qrmessages.h"

// ---------------------------------------------------------------- enumerations and paper

const TEnumInfo& QRUnitEnum() {
  static const TEnumInfo e{"TQRUnit", {"MM", "Inches", "Pixels", "Characters", "Native"}};
  return e;
}

const TEnumInfo& QRPaperSizeEnum() {
  static const TEnumInfo e{"TQRPaperSize",
                           {"Default", "Letter", "LetterSmall", "Tabloid", "Ledger", "Legal", "Statement",
                            "Executive", "A3", "A4", "A4Small", "A5", "B4", "B5", "Folio", "Quarto", "qr10X14",
                            "qr11X17", "Note", "Env9", "Env10", "Env11", "Env12", "Env14", "CSheet", "DSheet",
                            "ESheet", "Custom"}};
  return e;
}

namespace {

// Kept exactly as printers and saved reports expect them, odd rows included (Note is 279.0 mm
// long, Env12 101.6 mm wide, the sheets 100 x 100 mm, Custom has code 256).
const TQRPaperRow kPaper[QRPaperSizeCount] = {
    {0, 0, 0},           {215.9, 279.4, 1},  {215.9, 279.4, 2},  {279.4, 431.8, 3},  {431.8, 279.4, 4},
    {215.9, 355.6, 5},   {139.7, 215.9, 6},  {190.5, 254, 7},    {297, 420, 8},      {210, 297, 9},
    {210, 297, 10},      {148, 210, 11},     {250, 354, 12},     {182, 257, 13},     {215.9, 330.2, 14},
    {215, 275, 15},      {254, 355.6, 16},   {279.4, 431.8, 17}, {215.9, 279, 18},   {98.43, 225.4, 19},
    {104.8, 241.3, 20},  {114.3, 263.5, 21}, {101.6, 279.4, 22}, {127, 292.1, 23},   {100, 100, 24},
    {100, 100, 25},      {100, 100, 26},     {0, 0, 256},
};

int paperIndex(TQRPaperSize size) {
  int i = int(size);
  return (i >= 0 && i < QRPaperSizeCount) ? i : 0;
}

std::atomic<int>& usState() {
  static std::atomic<int> s{-1};  // -1: not asked yet
  return s;
}

// Larger values from a damaged or crafted file are refused when read and clamped when set.
constexpr double MaxNativeLength = QRMaxNativeLength;

bool isLength(double v) { return IsReportLength(v); }

double boundedNative(double v) { return std::isnan(v) ? 0 : std::clamp(v, -MaxNativeLength, MaxNativeLength); }

// A pixel size for a control. A length from a damaged report file may lie beyond what a
// control can take; it is held at the integer range rather than converted out of range.
int pixelSize(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(Rnd(v), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

const TQRPaperRow& QRPaperRow(TQRPaperSize size) { return kPaper[paperIndex(size)]; }

String QRPaperSizeName(TQRPaperSize size) { return QRMessage(TQRMsg(SqrPaperFirst + paperIndex(size))); }

bool QRUSMeasurement() {
  int s = usState().load();
  if (s < 0) {
    s = FormatSettings().MetricSystem ? 0 : 1;
    usState().store(s);
  }
  return s == 1;
}

void SetQRUSMeasurement(bool us) { usState().store(us ? 1 : 0); }

// ---------------------------------------------------------------- TQRUnitBase

QM_DEFINE_CLASS(TQRUnitBase) {}

TQRUnitBase::TQRUnitBase() : FUnits(QRUSMeasurement() ? TQRUnit::Inches : TQRUnit::MM) { SavedUnits = FUnits; }

double TQRUnitBase::nativeToOtherUnits(TQRUnit units, bool horizontal, double value) const {
  switch (units) {
    case TQRUnit::MM: return value / 10;
    case TQRUnit::Inches: return value / 254;
    case TQRUnit::Pixels: return NativeToUnits(units, horizontal, value);
    case TQRUnit::Characters: {
      // A character is 80 / S / 2.54 mm wide and a line 145.3 / S / 2.54 mm high at font size S.
      int size = ParentReport ? std::abs(ParentReport->UnitsFontSize()) : 0;
      double s = size > 0 ? size : 10;
      double mm = horizontal ? 80 / s / 2.54 : 145.3 / s / 2.54;
      return value / mm / 10;
    }
    case TQRUnit::Native: return value;
  }
  return value;
}

double TQRUnitBase::UnitsToNative(TQRUnit units, bool horizontal, double value) const {
  switch (units) {
    case TQRUnit::MM: return boundedNative(value * 10);
    case TQRUnit::Inches: return boundedNative(value * 254);
    case TQRUnit::Pixels: return PixelsToNative(value);
    case TQRUnit::Characters: {
      int size = ParentReport ? std::abs(ParentReport->UnitsFontSize()) : 0;
      double s = size > 0 ? size : 10;
      double mm = horizontal ? 80 / s / 2.54 : 145.3 / s / 2.54;
      return boundedNative(mm * value * 10);
    }
    case TQRUnit::Native: return boundedNative(value);
  }
  return boundedNative(value);
}

void TQRUnitBase::Loaded() { UpdateControl(); }

void TQRUnitBase::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      "Values", [this](TReader* r) { ReadValues(r); }, [this](TWriter* w) { WriteValues(w); }, true);
}

void TQRUnitBase::ReadValues(TReader* reader) {
  // A value that is not a number is passed over and leaves its length as it was.
  if (reader->NextValue() != vaList) {
    reader->SkipValue();
    return;
  }
  std::vector<double> values;
  reader->ReadListBegin();
  while (!reader->EndOfList()) {
    switch (reader->NextValue()) {
      case vaInt8: case vaInt16: case vaInt32: case vaInt64: case vaExtended: case vaSingle: case vaDouble:
      case vaCurrency:
        values.push_back(reader->ReadFloat());
        break;
      default:
        reader->SkipValue();
        values.push_back(std::nan(""));
    }
  }
  reader->ReadListEnd();
  SetValues(values);
}

void TQRUnitBase::WriteValues(TWriter* writer) {
  writer->WriteListBegin();
  for (double v : GetValues()) writer->WriteFloat(v);
  writer->WriteListEnd();
}

void TQRUnitBase::SaveUnits() {
  SavedUnits = FUnits;
  FUnits = TQRUnit::Pixels;
}

void TQRUnitBase::RestoreUnits() { FUnits = SavedUnits; }

void TQRUnitBase::SetZoom(int percent) {
  if (percent >= 1) FZoom = percent;
}

// ---------------------------------------------------------------- TQRBandSize

QM_DEFINE_CLASS(TQRBandSize) {
  auto never = [](const TObject*) { return false; };
  d.Float("Height", &TQRBandSize::Height, &TQRBandSize::SetHeight).Stored = never;
  d.Float("Width", &TQRBandSize::Width, &TQRBandSize::SetWidth).Stored = never;
}

void TQRBandSize::SetHeight(double v) {
  FHeight = UnitsToNative(FUnits, false, v);
  UpdateControl();
}

void TQRBandSize::SetWidth(double v) {
  FWidth = UnitsToNative(FUnits, true, v);
  UpdateControl();
}

void TQRBandSize::UpdateControl() {
  if (!Band) return;
  TValueRollback<bool> updating(Updating, true);
  Band->SetBandPixelSize(pixelSize(NativeToUnits(TQRUnit::Pixels, true, FWidth)),
                         pixelSize(NativeToUnits(TQRUnit::Pixels, false, FHeight)));
}

void TQRBandSize::SetValues(const std::vector<double>& values) {
  if (values.size() > 1) SetLengths({values[0], values[1]});
  else if (values.size() > 0) SetLengths({values[0], FWidth});
  else ValuesRead = true;
}

void TQRBandSize::SetLengths(const TLengths& v) {
  ValuesRead = true;
  if (isLength(v.Height)) FHeight = v.Height;
  if (isLength(v.Width)) FWidth = v.Width;
}

// ---------------------------------------------------------------- TQRPage

QM_DEFINE_CLASS(TQRPage) {
  auto never = [](const TObject*) { return false; };
  d.Float("BottomMargin", &TQRPage::BottomMargin, &TQRPage::SetBottomMargin).Stored = never;
  d.Float("ColumnSpace", &TQRPage::ColumnSpace, &TQRPage::SetColumnSpace).Stored = never;
  d.Int("Columns", &TQRPage::Columns, &TQRPage::SetColumns);
  d.Float("LeftMargin", &TQRPage::LeftMargin, &TQRPage::SetLeftMargin).Stored = never;
  d.Float("Length", &TQRPage::Length, &TQRPage::SetLength).Stored = never;
  d.Enum("Orientation", &TQRPage::Orientation, &TQRPage::SetOrientation, PrinterOrientationEnum());
  d.Enum("PaperSize", &TQRPage::PaperSize, &TQRPage::SetPaperSize, QRPaperSizeEnum());
  d.Float("RightMargin", &TQRPage::RightMargin, &TQRPage::SetRightMargin).Stored = never;
  d.Bool("Ruler", &TQRPage::Ruler, &TQRPage::SetRuler, true);
  d.Float("TopMargin", &TQRPage::TopMargin, &TQRPage::SetTopMargin).Stored = never;
  d.Float("Width", &TQRPage::Width, &TQRPage::SetWidth).Stored = never;
}

TQRPage::TQRPage() {
  SetBottomMargin(0);
  if (QRUSMeasurement()) {
    SetUnits(TQRUnit::Inches);
    SetPaperSize(TQRPaperSize::Letter);
    SetTopMargin(0.5);
    SetBottomMargin(0.5);
    SetRightMargin(0.5);
    SetLeftMargin(0.5);
  } else {
    SetUnits(TQRUnit::MM);
    SetPaperSize(TQRPaperSize::A4);
    SetTopMargin(10);
    SetBottomMargin(10);
    SetRightMargin(10);
    SetLeftMargin(10);
  }
  SetRuler(true);
  SetColumns(1);
}

void TQRPage::rearrange() {
  if (ParentReport) ParentReport->RearrangeBands();
}

void TQRPage::repaint() {
  if (ParentReport) ParentReport->RepaintReport();
}

void TQRPage::SetUnits(TQRUnit value) {
  FUnits = value;
  repaint();
}

void TQRPage::UpdateControl() {
  if (Updating || !ParentReport) return;
  TValueRollback<bool> updating(Updating, true);
  ParentReport->SetPanelPixelSize(pixelSize(NativeToUnits(TQRUnit::Pixels, true, FWidth)),
                                  pixelSize(NativeToUnits(TQRUnit::Pixels, false, FLength)));
}

void TQRPage::SetBottomMargin(double v) {
  FBottomMargin = UnitsToNative(FUnits, false, v);
  UpdateControl();
  rearrange();
}

void TQRPage::SetLength(double v) {
  if (FPaperSize != TQRPaperSize::Custom) return;
  FLength = UnitsToNative(FUnits, false, v);
  UpdateControl();
  rearrange();
}

void TQRPage::SetWidth(double v) {
  if (FPaperSize != TQRPaperSize::Custom) return;
  FWidth = UnitsToNative(FUnits, true, v);
  UpdateControl();
  rearrange();
}

void TQRPage::SetTopMargin(double v) {
  FTopMargin = UnitsToNative(FUnits, false, v);
  rearrange();
  repaint();
}

void TQRPage::SetLeftMargin(double v) {
  FLeftMargin = UnitsToNative(FUnits, true, v);
  rearrange();
  repaint();
}

void TQRPage::SetRightMargin(double v) {
  FRightMargin = UnitsToNative(FUnits, true, v);
  rearrange();
  repaint();
}

void TQRPage::SetColumnSpace(double v) {
  FColumnSpace = UnitsToNative(FUnits, true, v);
  rearrange();
  repaint();
}

void TQRPage::SetColumns(int v) {
  if (v < 1 || v == FColumns) return;
  FColumns = v;
  rearrange();
  repaint();
}

void TQRPage::SetOrientation(TPrinterOrientation v) {
  FOrientation = v;
  SetPaperSize(FPaperSize);
}

void TQRPage::SetPaperSize(TQRPaperSize v) {
  if (v != TQRPaperSize::Default && v != TQRPaperSize::Custom) {
    const TQRPaperRow& row = QRPaperRow(v);
    TQRUnit saved = FUnits;
    FUnits = TQRUnit::MM;
    FPaperSize = TQRPaperSize::Custom;  // so that the size can be written
    if (FOrientation == poPortrait) {
      SetWidth(row.Width);
      SetLength(row.Length);
    } else {
      SetWidth(row.Length);
      SetLength(row.Width);
    }
    FUnits = saved;
    rearrange();
  }
  FPaperSize = v;
}

void TQRPage::SetRuler(bool v) {
  if (v == FRuler) return;
  FRuler = v;
  repaint();
  if (ParentReport) ParentReport->ReapplyUnits();
}

std::vector<double> TQRPage::GetValues() const {
  return {FBottomMargin, FLength, FTopMargin, FWidth, FLeftMargin, FRightMargin, FColumnSpace};
}

void TQRPage::SetValues(const std::vector<double>& values) {
  double* fields[] = {&FBottomMargin, &FLength, &FTopMargin, &FWidth, &FLeftMargin, &FRightMargin, &FColumnSpace};
  for (size_t i = 0; i < values.size() && i < std::size(fields); ++i)
    if (isLength(values[i])) *fields[i] = values[i];
  UpdateControl();
}
