// Colours, their names, and the drawing objects as streams see them.

#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "tests/platform/graphics/graphics_fixture.h"

namespace {

TEST(Colors, SystemColoursTranslateThroughOneTable) {
  struct Case {
    TColor in, out;
  } cases[] = {
      {clBtnFace, 0xC0C0C0},   {clBtnShadow, 0x808080}, {clBtnHighlight, 0xFFFFFF}, {clBtnText, clBlack},
      {clWindow, clWhite},     {clWindowText, clBlack}, {clWindowFrame, clBlack},   {clHighlight, 0x800000},
      {clInfoBk, 0xE1FFFF},    {clInactiveCaption, 0x808080},
      {TColorOf(0x80000063u), clBlack},  // no such system colour
      {clRed, clRed},          {0x123456, 0x123456},    {clNone, clNone},           {clDefault, clDefault},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.in), c.out) << std::hex << c.in;
  EXPECT_EQ(RGB(1, 2, 3), 0x030201);
  EXPECT_EQ(GetRValue(0x030201), 1);
  EXPECT_EQ(GetBValue(0x030201), 3);
}

TEST(Colors, NamesReadAndWrittenAsStreamsStoreThem) {
  int64_t v = 0;
  EXPECT_TRUE(IdentToColor("clbtnface", v));
  EXPECT_EQ(TColor(v), clBtnFace);
  EXPECT_TRUE(IdentToColor("clLtGray", v));  // an alias, written as clSilver
  EXPECT_EQ(ColorToString(TColor(v)), "clSilver");
  EXPECT_FALSE(IdentToColor("clNoSuchColour", v));
  EXPECT_EQ(ColorToString(clNone), "clNone");
  EXPECT_EQ(ColorToString(0x00123456), "$00123456");
  EXPECT_EQ(ColorToString(TColorOf(0x80000063u)), "$80000063");
  EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("clWindow"), clWindow);
  EXPECT_THROW(StringToColor("blue-ish"), EConvertError);
}

TEST(DrawingObjects, PublishedPropertiesAsFormsStoreThem) {
  TFont f;
  EXPECT_EQ(GetPropValue(&f, "Name"), "MS Sans Serif");
  EXPECT_EQ(GetPropValue(&f, "Height"), "-11");
  EXPECT_EQ(GetPropValue(&f, "Size"), "8");
  EXPECT_EQ(GetPropValue(&f, "Color"), "clWindowText");
  EXPECT_EQ(GetPropValue(&f, "Charset"), "DEFAULT_CHARSET");
  SetPropValue(&f, "Charset", "ANSI_CHARSET");
  EXPECT_EQ(f.Charset(), ANSI_CHARSET);
  SetPropValue(&f, "Style", "[fsBold,fsUnderline]");
  EXPECT_EQ(f.Style(), (TFontStyles{fsBold, fsUnderline}));
  SetPropValue(&f, "Color", "clMaroon");
  EXPECT_EQ(f.Color(), clMaroon);
  SetPropValue(&f, "Size", "12");
  EXPECT_EQ(f.Height(), -16);
  // Size is derived from Height and never written; the order is the forms' order.
  const TPropInfo* size = GetPropInfo(&f, "Size");
  ASSERT_NE(size, nullptr);
  EXPECT_FALSE(size->IsStored(&f));
  std::vector<String> names;
  for (const TPropInfo* p : TFont::StaticClass()->PropList()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));

  TPen pen;
  SetPropValue(&pen, "Style", "psDashDot");
  SetPropValue(&pen, "Mode", "pmNotXor");
  EXPECT_EQ(pen.Style(), psDashDot);
  EXPECT_EQ(pen.Mode(), pmNotXor);
  EXPECT_EQ(GetPropValue(&pen, "Color"), "clBlack");

  TBrush brush;
  int changes = 0;
  brush.OnChange = [&](TObject*) { ++changes; };
  brush.SetStyle(bsClear);
  brush.SetColor(clRed);  // a colour makes a clear brush solid again
  EXPECT_EQ(brush.Style(), bsSolid);
  brush.SetColor(clNone);
  EXPECT_EQ(brush.Style(), bsClear);
  EXPECT_EQ(changes, 3);
  brush.SetColor(clNone);
  brush.SetStyle(bsClear);
  EXPECT_EQ(changes, 4);  // setting the same style again changes nothing
}

TEST(DrawingObjects, ChangesAreReportedOnceAndAssignCopies) {
  TFont a;
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.SetName("Arial");
  a.SetName("Arial");
  EXPECT_EQ(changes, 1);
  a.BeginUpdate();
  a.SetSize(14);
  a.SetStyle({fsItalic});
  EXPECT_EQ(changes, 1);
  a.EndUpdate();
  EXPECT_EQ(changes, 2);
  TFont b;
  b.Assign(&a);
  EXPECT_EQ(b.Name(), "Arial");
  EXPECT_EQ(b.Size(), 14);
  EXPECT_EQ(b.Style(), TFontStyles{fsItalic});
  TPen p;
  EXPECT_THROW(p.Assign(&b), EConvertError);
  // Long names are kept whole.
  String longName = "A Font Family Name Longer Than Thirty-Two Characters";
  b.SetName(longName);
  EXPECT_EQ(b.Name(), longName);
}

TEST(DrawingObjects, FontNamesMapToTheInstalledFamilies) {
  struct Case {
    const char* name;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},         {"MS Sans Serif", "Liberation Sans"},
      {"Small Fonts", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},   {"Wingdings", "Liberation Sans"},
      {"", "Liberation Sans"},              {"Times", "Liberation Sans"},
      // Any other name of an installed family draws with that family, as it is spelled there.
      {"DejaVu Serif", "DejaVu Serif"},     {"dejavu sans mono", "DejaVu Sans Mono"},
      {" Liberation Serif ", "Liberation Serif"},
  };
  for (const Case& c : cases) EXPECT_EQ(SubstituteFontName(c.name), c.family) << c.name;
}

TEST(Regions, CombineContainAndFill) {
  TRegion a = TRegion::CreateRect({0, 0, 4, 4});
  TRegion b = TRegion::CreateRect({2, 2, 6, 6});
  EXPECT_TRUE(TRegion::Combine(a, b, RGN_AND).Contains(3, 3));
  EXPECT_FALSE(TRegion::Combine(a, b, RGN_AND).Contains(1, 1));
  EXPECT_FALSE(TRegion::Combine(a, b, RGN_DIFF).Contains(3, 3));
  EXPECT_TRUE(TRegion::Combine(a, b, RGN_XOR).Contains(5, 5));
  EXPECT_EQ(TRegion::Combine(a, b, RGN_OR).BoundingRect(), (TRect{0, 0, 6, 6}));
  TRegion e = TRegion::CreateElliptic({0, 0, 8, 8});
  EXPECT_FALSE(e.Contains(0, 0));
  EXPECT_TRUE(e.Contains(4, 4));
  std::unique_ptr<TBitmap> bmp(NewWhiteBitmap(8, 8));
  bmp->Canvas()->Brush()->SetColor(clBlack);
  bmp->Canvas()->FillRgn(e);
  EXPECT_EQ(bmp->Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(bmp->Canvas()->Pixels(4, 4), clBlack);
  EXPECT_TRUE(TRegion().IsEmpty());
}

}  // namespace
