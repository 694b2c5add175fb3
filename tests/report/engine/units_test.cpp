#include <gtest/gtest.h>

#include <cmath>

#include "report/engine/qrmessages.h"
#include "report/engine/qrpage.h"
#include "report/engine/qrprinter.h"

namespace {

struct FontOnlyReport : TQRPageHost {
  int fontSize = 10;
  int UnitsFontSize() const override { return fontSize; }
  void RearrangeBands() override {}
  void RepaintReport() override {}
  void SetPanelPixelSize(int, int) override {}
  void ReapplyUnits() override {}
};

}  // namespace

TEST(QRUnits, ConversionsFromNative) {
  FontOnlyReport report;
  TQRBandSize u;
  u.ParentReport = &report;
  struct Case {
    TQRUnit unit;
    bool horizontal;
    int zoom;
    int fontSize;
    double native;
    double units;
  };
  const Case cases[] = {
      {TQRUnit::MM, true, 100, 10, 127, 12.7},
      {TQRUnit::MM, false, 100, 10, -5, -0.5},
      {TQRUnit::Inches, true, 100, 10, 127, 0.5},
      {TQRUnit::Inches, false, 100, 10, 2794, 11},
      {TQRUnit::Pixels, true, 100, 10, 254, 96},
      {TQRUnit::Pixels, false, 200, 10, 254, 192},
      {TQRUnit::Pixels, true, 50, 10, 2159, 408},
      // At size 10 a character is 80 / 10 / 2.54 mm wide and a line 145.3 / 10 / 2.54 mm high.
      {TQRUnit::Characters, true, 100, 10, 80 / 2.54, 1},
      {TQRUnit::Characters, false, 100, 10, 145.3 / 2.54 * 3, 3},
      {TQRUnit::Characters, true, 100, 20, 80 / 2.54, 2},
      {TQRUnit::Characters, true, 100, -20, 80 / 2.54, 2},  // a negative size is a pixel height
      {TQRUnit::Native, false, 300, 10, 123.25, 123.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(QRUnitEnum().Name(int(c.unit))) + (c.horizontal ? " h" : " v") + " zoom " +
                 IntToStr(c.zoom) + " font " + IntToStr(c.fontSize));
    u.SetZoom(c.zoom);
    report.fontSize = c.fontSize;
    EXPECT_NEAR(u.NativeToUnits(c.unit, c.horizontal, c.native), c.units, 1e-9);
    EXPECT_NEAR(u.UnitsToNative(c.unit, c.horizontal, c.units), c.native, 1e-9);
  }
}

// Device positions round half to even, as the platform's rounding does, inside and past the range
// the quick rounding covers; what is not a number gives 0.
TEST(QRUnits, DevicePositionsRoundHalfToEven) {
  const double cases[] = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.49999999999999994, 2.5000000000000004,
                          123.456, -123.456, 999999999.5, -999999998.5, 1e9 - 0.5, 1e9, -1e9, 3e9, -3e9, 1e300};
  for (double v : cases) {
    const double r = std::nearbyint(v);
    const int want = r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : int(r);
    EXPECT_EQ(QRRoundInt(v), want) << v;
  }
  EXPECT_EQ(QRRoundInt(std::nan("")), 0);
  EXPECT_EQ(QRRoundInt(INFINITY), 0);
}

TEST(QRUnits, CharactersWithoutAReportOrFontSizeStayFinite) {
  TQRBandSize u;
  EXPECT_NEAR(u.NativeToUnits(TQRUnit::Characters, true, 80 / 2.54), 1, 1e-9);
  FontOnlyReport report;
  report.fontSize = 0;
  u.ParentReport = &report;
  EXPECT_TRUE(std::isfinite(u.UnitsToNative(TQRUnit::Characters, false, 5)));
}

TEST(QRUnits, ZoomBelowOneIsIgnored) {
  TQRBandSize u;
  u.SetZoom(0);
  EXPECT_EQ(u.Zoom(), 100);
  EXPECT_TRUE(std::isfinite(u.UnitsToNative(TQRUnit::Pixels, true, 10)));
}

TEST(QRUnits, SaveAndRestoreUnits) {
  TQRBandSize u;
  u.SetUnits(TQRUnit::Inches);
  u.SaveUnits();
  EXPECT_EQ(u.GetUnits(), TQRUnit::Pixels);
  EXPECT_EQ(u.SavedUnits, TQRUnit::Inches);
  u.RestoreUnits();
  EXPECT_EQ(u.GetUnits(), TQRUnit::Inches);
}

TEST(QRUnits, DefaultUnitsFollowTheMeasurementSystem) {
  SetQRUSMeasurement(true);
  EXPECT_EQ(TQRBandSize().GetUnits(), TQRUnit::Inches);
  SetQRUSMeasurement(false);
  TQRBandSize metric;
  EXPECT_EQ(metric.GetUnits(), TQRUnit::MM);
  EXPECT_EQ(metric.SavedUnits, TQRUnit::MM);
  EXPECT_EQ(metric.PixelsPerInch, 96);
  EXPECT_EQ(metric.Zoom(), 100);
}

TEST(QRPaper, TableRowsAsPrintersExpectThem) {
  struct Case {
    TQRPaperSize size;
    const char* ident;
    const char* name;
    double width, length;
    int code;
  };
  // Every row as printers and saved reports expect it, odd values included.
  const Case cases[] = {
      {TQRPaperSize::Default, "Default", "Default size", 0, 0, 0},
      {TQRPaperSize::Letter, "Letter", "Letter 8 1/2 x 11 in", 215.9, 279.4, 1},
      {TQRPaperSize::LetterSmall, "LetterSmall", "Letter Small 8 1/2 x 11 in", 215.9, 279.4, 2},
      {TQRPaperSize::Tabloid, "Tabloid", "Tabloid 11 x 17 in", 279.4, 431.8, 3},
      {TQRPaperSize::Ledger, "Ledger", "Ledger 17 x 11 in", 431.8, 279.4, 4},
      {TQRPaperSize::Legal, "Legal", "Legal 8 1/2 x 14 in", 215.9, 355.6, 5},
      {TQRPaperSize::Statement, "Statement", "Statement 5 1/2 x 8 1/2 in", 139.7, 215.9, 6},
      {TQRPaperSize::Executive, "Executive", "Executive7 1/2 x 10 in", 190.5, 254, 7},
      {TQRPaperSize::A3, "A3", "A3 297 x 420 mm", 297, 420, 8},
      {TQRPaperSize::A4, "A4", "A4 210 x 297 mm", 210, 297, 9},
      {TQRPaperSize::A4Small, "A4Small", "A4 Small 210 x 297 mm", 210, 297, 10},
      {TQRPaperSize::A5, "A5", "A5 148 x 210 mm", 148, 210, 11},
      {TQRPaperSize::B4, "B4", "B4 250 x 354 mm", 250, 354, 12},
      {TQRPaperSize::B5, "B5", "B5 182 x 257 mm", 182, 257, 13},
      {TQRPaperSize::Folio, "Folio", "Folio 8 1/2 x 13 in", 215.9, 330.2, 14},
      {TQRPaperSize::Quarto, "Quarto", "Quarto 215 x 275 mm", 215, 275, 15},
      {TQRPaperSize::qr10X14, "qr10X14", "10x14 in", 254, 355.6, 16},
      {TQRPaperSize::qr11X17, "qr11X17", "11x17 in", 279.4, 431.8, 17},
      {TQRPaperSize::Note, "Note", "Note 8 1/2 x 11 in", 215.9, 279, 18},
      {TQRPaperSize::Env9, "Env9", "Envelope #9 3 7/8 x 8 7/8", 98.43, 225.4, 19},
      {TQRPaperSize::Env10, "Env10", "Envelope #10 4 1/8 x 9 1/2", 104.8, 241.3, 20},
      {TQRPaperSize::Env11, "Env11", "Envelope #11 4 1/2 x 10 3/8", 114.3, 263.5, 21},
      {TQRPaperSize::Env12, "Env12", "Envelope #12 4 \\276 x 11", 101.6, 279.4, 22},
      {TQRPaperSize::Env14, "Env14", "Envelope #14 4 \\276 x 11", 127, 292.1, 23},
      {TQRPaperSize::CSheet, "CSheet", "C size sheet", 100, 100, 24},
      {TQRPaperSize::DSheet, "DSheet", "D size sheet", 100, 100, 25},
      {TQRPaperSize::ESheet, "ESheet", "E size sheet", 100, 100, 26},
      {TQRPaperSize::Custom, "Custom", "Custom Size", 0, 0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    const TQRPaperRow& row = QRPaperRow(c.size);
    EXPECT_EQ(row.Width, c.width);
    EXPECT_EQ(row.Length, c.length);
    EXPECT_EQ(row.Code, c.code);
    EXPECT_EQ(QRPaperSizeEnum().Name(int(c.size)), c.ident);
    EXPECT_EQ(QRPaperSizeName(c.size), c.name);
  }
  ASSERT_EQ(std::size(cases), size_t(QRPaperSizeCount));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(int(cases[i].size), int(i));
  EXPECT_EQ(QRPaperSizeEnum().Names.size(), size_t(QRPaperSizeCount));
}
