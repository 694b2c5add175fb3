#include "controls/gradientcontrols.h"

#include <gtest/gtest.h>

#include "platform/core/streaming.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"

namespace {

std::unique_ptr<TBitmap> Paint(TControl* c) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(std::max(1, c->Width()), std::max(1, c->Height()));
  c->PaintControl(b->Canvas());
  return b;
}
TColor At(TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); }

intptr_t Pt(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

struct ButtonForm : ::testing::Test {
  void SetUp() override {
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    if (form->Visible()) form->Hide();
    form->Free();
  }
  TXiButton* Button(const String& caption) {
    auto* b = new TXiButton(form);
    b->SetParent(form);
    b->SetCaption(caption);
    b->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TXiButton*>(s)); };
    return b;
  }
  TForm* form = nullptr;
  std::vector<TXiButton*> clicks;
};

}  // namespace

// ---------------------------------------------------------------- gradient

TEST(XiGradient, LinesRoundHalvesToEvenOnAccumulatedSteps) {
  struct { TColor from, to; int len, i; TColor expected; } cases[] = {
      {0x000000, 0x000001, 2, 1, 0x000000},  // 0.5 -> 0
      {0x000000, 0x000003, 2, 1, 0x000002},  // 1.5 -> 2
      {0x0000FF, 0x000000, 1, 1, 0x000000},
      {0xFFFFFF, 0xDAE0DE, 459, 0, 0xFFFFFF},
      {0xFFFFFF, 0xDAE0DE, 459, 459, 0xDAE0DE},
      {0x123456, 0x123456, 0, 0, 0x123456},
  };
  for (auto& c : cases) EXPECT_EQ(XiGradientLineColor(c.from, c.to, c.len, c.i), c.expected) << c.len << ":" << c.i;
}

TEST(XiGradient, DirectionsAndAnEmptyArea) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(10, 6);
  XiGradient(b.Canvas(), Rect(0, 0, 10, 6), 0x000000, 0x0000FF, fdHorizontal);
  EXPECT_EQ(At(&b, 0, 3), 0x000000);
  EXPECT_EQ(At(&b, 9, 0), XiGradientLineColor(0, 0xFF, 10, 9));
  XiGradient(b.Canvas(), Rect(0, 0, 10, 6), 0x000000, 0xFF0000, fdDiagonal);
  EXPECT_EQ(At(&b, 0, 0), 0x000000);
  EXPECT_EQ(At(&b, 9, 5), XiGradientLineColor(0, 0xFF0000, 16, 14));  // x + y
  EXPECT_EQ(At(&b, 3, 2), XiGradientLineColor(0, 0xFF0000, 16, 5));
  // Nothing to divide: nothing drawn, no fault.
  b.Canvas()->Brush()->SetColor(clLime);
  b.Canvas()->FillRect(Rect(0, 0, 10, 6));
  XiGradient(b.Canvas(), Rect(0, 0, 0, 0), 0, 0xFF, fdVertical);
  EXPECT_EQ(At(&b, 0, 0), clLime);
}

// ---------------------------------------------------------------- panel

TEST(XiPanel, SchemesAndColours) {
  auto p = std::make_unique<TXiPanel>(nullptr);
  EXPECT_EQ(p->ColorScheme(), pcsDesert);
  EXPECT_EQ(p->FillDirection(), fdVertical);
  EXPECT_EQ(p->ColorFace(), 0xFFFFFF);
  EXPECT_EQ(p->ColorGrad(), 0xA4E1FF);
  EXPECT_EQ(p->ColorLight(), 0x008FD5);
  EXPECT_EQ(p->ColorDark(), 0x00699B);
  p->SetColorScheme(pcsRose);
  EXPECT_EQ(p->ColorGrad(), 0xCCCCFF);
  EXPECT_EQ(p->ColorLight(), 0x0651CC);
  p->SetColorScheme(pcsCustom);
  EXPECT_EQ(p->ColorGrad(), 0xCCCCFF);
  EXPECT_EQ(p->ColorScheme(), pcsCustom);
  // An own colour keeps the scheme, so a stored window gets the scheme's colour back.
  p->SetColorScheme(pcsSilver);
  p->SetPanelColor(0, 0x112233);
  EXPECT_EQ(p->ColorScheme(), pcsSilver);
  auto copy = std::make_unique<TXiPanel>(nullptr);
  TextToComponent(ComponentToText(p.get()), copy.get());
  EXPECT_EQ(copy->ColorScheme(), pcsSilver);
  EXPECT_EQ(copy->ColorFace(), 0xFFFFFF);
  p->SetColorScheme(pcsCustom);
  p->SetPanelColor(1, 0x445566);
  TextToComponent(ComponentToText(p.get()), copy.get());
  EXPECT_EQ(copy->ColorGrad(), 0x445566);
  EXPECT_EQ(copy->ColorFace(), 0x112233);
}

TEST(XiPanel, NewPanelPicture) {
  auto p = std::make_unique<TXiPanel>(nullptr);
  p->SetBounds(0, 0, 60, 20);
  p->SetCaption("");
  auto b = Paint(p.get());
  EXPECT_EQ(At(b.get(), 30, 1), XiGradientLineColor(0xFFFFFF, 0xA4E1FF, 20, 1));
  EXPECT_EQ(At(b.get(), 30, 18), XiGradientLineColor(0xFFFFFF, 0xA4E1FF, 20, 18));
  // Raised one-pixel bevel: lit top and left, dark bottom and right (corners as the lines run).
  EXPECT_EQ(At(b.get(), 0, 10), 0x008FD5);
  EXPECT_EQ(At(b.get(), 30, 0), 0x008FD5);
  EXPECT_EQ(At(b.get(), 59, 10), 0x00699B);
  EXPECT_EQ(At(b.get(), 30, 19), 0x00699B);
  EXPECT_EQ(At(b.get(), 0, 19), 0x008FD5);
  EXPECT_EQ(At(b.get(), 59, 0), 0x00699B);
  // The caption is one plain text output: an ampersand shows as itself.
  p->SetCaption("A&B");
  b = Paint(p.get());
  TBitmap expected;
  expected.SetPixelFormat(pf24bit);
  expected.SetSize(60, 20);
  XiGradient(expected.Canvas(), Rect(0, 0, 60, 20), 0xFFFFFF, 0xA4E1FF, fdVertical);
  expected.Canvas()->SetFont(p->Font());
  expected.Canvas()->Brush()->SetStyle(bsClear);
  int tw = expected.Canvas()->TextWidth("A&B"), th = expected.Canvas()->TextHeight("AaBbCcDd");
  expected.Canvas()->TextOut((60 - tw) / 2, (20 - th) / 2, "A&B");
  for (int y = 1; y < 19; ++y)
    for (int x = 1; x < 59; ++x) ASSERT_EQ(At(b.get(), x, y), At(&expected, x, y)) << x << "," << y;
  // An empty panel paints nothing and does not fail.
  p->SetBounds(0, 0, 0, 0);
  TBitmap none;
  none.SetSize(1, 1);
  p->PaintControl(none.Canvas());
}

TEST(XiPanel, BevelsAndCaptionPlace) {
  auto p = std::make_unique<TXiPanel>(nullptr);
  p->SetBounds(0, 0, 40, 30);
  p->SetColorScheme(pcsSky);
  p->SetBevelOuter(bvNone);
  p->SetBevelInner(bvLowered);
  p->SetBevelWidth(2);
  auto b = Paint(p.get());
  for (int k : {0, 1}) {
    EXPECT_EQ(At(b.get(), k, 15), 0xB35900) << k;        // dark top-left when lowered
    EXPECT_EQ(At(b.get(), 39 - k, 15), 0xF0964D) << k;   // light bottom-right
  }
  EXPECT_NE(At(b.get(), 2, 15), 0xB35900);
  p->SetBevelOuter(bvRaised);
  p->SetBevelInner(bvSpace);  // drawn like raised
  p->SetBevelWidth(3);
  b = Paint(p.get());
  for (int k = 0; k < 6; ++k) EXPECT_EQ(At(b.get(), k, 15), 0xF0964D) << k;
  EXPECT_NE(At(b.get(), 6, 15), 0xF0964D);
  // Caption: left 3 + 2 + 3 with both bevels, right mirrored, centred; y by the sample text.
  EXPECT_EQ(XiPanelCaptionPos(taLeftJustify, bvRaised, bvRaised, 3, 100, 30, 20, 13), Point(8, 8));
  EXPECT_EQ(XiPanelCaptionPos(taLeftJustify, bvNone, bvRaised, 3, 100, 30, 20, 13), Point(5, 8));
  EXPECT_EQ(XiPanelCaptionPos(taRightJustify, bvRaised, bvLowered, 3, 100, 30, 20, 13), Point(100 - 3 - 2 - 20 - 3, 8));
  EXPECT_EQ(XiPanelCaptionPos(taCenter, bvRaised, bvRaised, 3, 101, 31, 20, 14), Point(40, 8));
}

// ---------------------------------------------------------------- button

TEST(XiButton, NewButtonAndSchemes) {
  auto b = std::make_unique<TXiButton>(nullptr);
  EXPECT_EQ(b->Width(), 75);
  EXPECT_EQ(b->Height(), 25);
  EXPECT_EQ(b->ColorScheme(), csNeoDesert);
  EXPECT_TRUE(b->Gradient());
  EXPECT_TRUE(b->TabStop());
  EXPECT_EQ(b->Spacing(), 4);
  EXPECT_EQ(b->Colors(xsNormal + xcFace), 0xC6ECFF);
  EXPECT_EQ(b->Colors(xsOver + xcFace), 0xB3E7FF);
  for (int set : {xsOver, xsDown, xsDisabled}) EXPECT_EQ(b->Colors(set + xcGrad), 0xFFFFFF) << set;
  b->SetColors(xsDown + xcText, clRed);
  EXPECT_EQ(b->ColorScheme(), csCustom);
  b->SetColorScheme(csNeoSilver);
  EXPECT_EQ(b->ColorScheme(), csNeoSilver);
  EXPECT_EQ(b->Colors(xsDown + xcText), 0x000000);
  b->SetColorScheme(csSilver);
  EXPECT_FALSE(b->Gradient());
  EXPECT_EQ(b->Colors(xsNormal + xcGrad), 0xBCBCBC);  // kept from csNeoSilver
  EXPECT_EQ(b->Colors(xsOver + xcGrad), 0xA6A6A6);
  EXPECT_EQ(b->Colors(xsDown + xcGrad), 0xDADADA);
  EXPECT_EQ(b->Colors(xsDisabled + xcGrad), 0xFFFFFF);
  EXPECT_EQ(b->Colors(xsNormal + xcFace), 0xE0E0E0);
  struct { TXiButtonColorScheme s; int index; TColor c; } spots[] = {
      {csNeoRose, xsNormal + xcBorder, 0x00009D}, {csSky, xsOver + xcDark, 0xFFB164}, {csRose, xsDown + xcDark, 0x8888FF},
      {csGrass, xcFocusRect, 0x00A421}, {csNeoSun, xsDown + xcGrad, 0x66F0FB}, {csDesert, xsDisabled + xcBorder, 0xC4C4C4},
      {csSun, xsNormal + xcGrad, clNone}};
  for (auto& k : spots) EXPECT_EQ(XiSchemeColor(k.s, k.index), k.c) << k.s << ":" << k.index;
  // A stored button gets its scheme's table exactly, whatever colours were stored before it.
  auto copy = std::make_unique<TXiButton>(nullptr);
  TextToComponent("object B: TXiButton\n  OverColorGrad = clRed\n  ColorScheme = csNeoSilver\nend\n", copy.get());
  EXPECT_EQ(copy->Colors(xsOver + xcGrad), 0xA6A6A6);
  EXPECT_EQ(copy->ColorScheme(), csNeoSilver);
}

TEST(XiButton, GlyphAndCaptionPlacement) {
  struct Case { TButtonLayout layout; int spacing; bool caption; int gx, gy, tx, ty; } cases[] = {
      // 80 x 50, text 20 x 13 at (30, 18), glyph 16 x 15.
      {blGlyphLeft, 4, true, 30 - 8 - 2, 17, 30 + 8 + 2, 18},
      {blGlyphLeft, 5, true, 30 - 8 - 3, 17, 30 + 8 + 2, 18},
      {blGlyphLeft, 5, false, 30 - 8, 17, 30 + 8, 18},
      {blGlyphRight, 4, true, 30 + 20 - 8 + 2, 17, 30 - 8 - 2, 18},
      {blGlyphRight, 5, true, 30 + 20 - 8 + 3, 17, 30 - 8 - 2, 18},
      {blGlyphTop, 4, true, 32, 18 - 7 - 1 - 2, 30, 18 + 7 + 2},
      {blGlyphTop, 5, true, 32, 18 - 7 - 1 - 3, 30, 18 + 7 + 2},
      {blGlyphBottom, 5, true, 32, 18 + 13 - 7 + 3, 30, 18 - 7 - 2},
      {blGlyphBottom, 4, false, 32, 18 + 13 - 7, 30, 18 - 7},
  };
  for (auto& c : cases) {
    TXiButtonPlacement p = XiButtonPlace(c.layout, 80, 50, 20, 20, 13, 16, 15, c.spacing, c.caption);
    EXPECT_EQ(p.gx, c.gx) << c.layout << "/" << c.spacing;
    EXPECT_EQ(p.gy, c.gy) << c.layout << "/" << c.spacing;
    EXPECT_EQ(p.tx, c.tx) << c.layout << "/" << c.spacing;
    EXPECT_EQ(p.ty, c.ty) << c.layout << "/" << c.spacing;
  }
}

TEST(XiButton, GlyphAndCaptionStayInsideTheBorder) {
  constexpr unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
  constexpr unsigned across = DT_LEFT | DT_VCENTER | DT_SINGLELINE, down = DT_CENTER | DT_TOP | DT_SINGLELINE;
  // Glyph 16 x 16, spacing 4, caption 13 high; textW is measured with the accelerator mark,
  // shownW without it ("&Deselect All": 65 and 58).
  struct Case { TButtonLayout layout; int w, h, textW, shownW; bool caption; int gx, gy, tx, ty, tw, th; unsigned flags; };
  const Case cases[] = {
      // The centred pair fits: kept as it is.
      {blGlyphLeft, 75, 25, 40, 40, true, 7, 4, 27, 6, 40, 13, centred},
      {blGlyphBottom, 75, 50, 40, 40, true, 29, 25, 17, 8, 40, 13, centred},
      // The centred pair pushes the glyph over the left border: the pair starts inside it with
      // the whole spacing when that fits, less spacing when not, and the caption's end cut last.
      {blGlyphLeft, 82, 25, 65, 58, true, 2, 4, 22, 6, 58, 13, across},
      {blGlyphLeft, 75, 25, 60, 55, true, 1, 4, 19, 6, 55, 13, across},
      {blGlyphLeft, 75, 25, 65, 58, true, 1, 4, 17, 6, 57, 13, across},
      // The glyph on the far side keeps its place at the inner edge; the caption ends before it.
      {blGlyphRight, 75, 25, 65, 58, true, 58, 4, 1, 6, 57, 13, across},
      {blGlyphTop, 75, 25, 40, 40, true, 29, 1, 17, 17, 40, 7, down},
      {blGlyphBottom, 75, 25, 40, 40, true, 29, 8, 17, 1, 40, 7, down},
      // A glyph alone stays centred, even on a button narrower than the glyph.
      {blGlyphLeft, 12, 25, 0, 0, false, -2, 4, 14, 6, 0, 13, centred},
  };
  for (const Case& c : cases) {
    TXiButtonPlacement p = XiButtonPlace(c.layout, c.w, c.h, c.textW, c.shownW, 13, 16, 16, 4, c.caption);
    SCOPED_TRACE(testing::Message() << c.layout << " " << c.w << "x" << c.h << " text " << c.shownW);
    EXPECT_EQ(std::vector<int>({p.gx, p.gy, p.tx, p.ty, p.tw, p.th}),
              std::vector<int>({c.gx, c.gy, c.tx, c.ty, c.tw, c.th}));
    EXPECT_EQ(p.textFlags, c.flags);
  }
}

TEST_F(ButtonForm, GlyphStaysWholeBesideACaptionTooWide) {
  TXiButton* b = Button("&Deselect All");
  b->Font()->SetName("MS Sans Serif");
  b->Font()->SetHeight(-11);
  TBitmap g;
  g.SetPixelFormat(pf24bit);
  g.SetSize(16, 16);
  g.Canvas()->Brush()->SetColor(clRed);
  g.Canvas()->FillRect(Rect(0, 0, 16, 16));
  g.Canvas()->SetPixels(0, 0, clFuchsia);
  b->SetGlyph(&g);
  auto img = Paint(b);
  // The glyph from the inner edge (its first column under the 3D edge), the caption after it.
  EXPECT_EQ(At(img.get(), 0, 12), 0x005680);
  EXPECT_EQ(At(img.get(), 2, 12), clRed);
  EXPECT_EQ(At(img.get(), 16, 12), clRed);
  EXPECT_NE(At(img.get(), 17, 12), clRed);
}

TEST_F(ButtonForm, MouseStates) {
  TXiButton* b = Button("Go");
  b->Perform(CM_MOUSEENTER);
  EXPECT_EQ(b->State(), 1);
  b->Perform(WM_LBUTTONDOWN, 1, Pt(10, 10));
  EXPECT_EQ(b->State(), 2);
  EXPECT_TRUE(b->Pressed());
  b->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(b->State(), 0);
  b->Perform(CM_MOUSEENTER);
  EXPECT_EQ(b->State(), 2);  // still held
  b->Perform(WM_LBUTTONUP, 0, Pt(10, 10));
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(b->State(), 1);
  EXPECT_FALSE(b->Pressed());
  // Released outside: no click, the state set on leaving stays.
  b->Perform(WM_LBUTTONDOWN, 1, Pt(10, 10));
  b->Perform(CM_MOUSELEAVE);
  b->Perform(WM_LBUTTONUP, 0, Pt(100, 10));
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(b->State(), 0);
  // A double click is one click: the second press comes as a double click.
  b->Perform(WM_LBUTTONDOWN, 1, Pt(10, 10));
  b->Perform(WM_LBUTTONUP, 0, Pt(10, 10));
  b->Perform(WM_LBUTTONDBLCLK, 1, Pt(10, 10));
  b->Perform(WM_LBUTTONUP, 0, Pt(10, 10));
  EXPECT_EQ(clicks.size(), 2u);
  // Modal result, 0 included, goes to the form.
  form->SetModalResult(mrCancel);
  b->Click();
  EXPECT_EQ(form->ModalResult(), mrNone);
  b->ModalResult = mrOk;
  b->Click();
  EXPECT_EQ(form->ModalResult(), mrOk);
  b->SetEnabled(false);
  size_t before = clicks.size();
  b->Click();
  EXPECT_EQ(clicks.size(), before);
}

TEST_F(ButtonForm, KeysDialogKeysAndAccelerators) {
  TXiButton* ok = Button("&Save");
  TXiButton* cancel = Button("&Cancel");
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  ok->SetDefault(true);
  cancel->Cancel = true;
  form->Show();
  // Space: pressed look while held, one click on release however long it was held.
  ok->SetFocus();
  ok->Perform(WM_KEYDOWN, VK_SPACE);
  ok->Perform(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(ok->State(), 2);
  EXPECT_TRUE(clicks.empty());
  ok->Perform(WM_KEYUP, VK_SPACE);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(ok->State(), 0);
  // Enter on the focused button clicks it once.
  clicks.clear();
  cancel->SetFocus();
  PressKey(cancel, VK_RETURN);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], cancel);
  // From an edit: Enter goes to the default button, Escape only to the cancel button.
  clicks.clear();
  edit->SetFocus();
  PressKey(edit, VK_RETURN);
  PressKey(edit, VK_ESCAPE);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], ok);
  EXPECT_EQ(clicks[1], cancel);
  cancel->Cancel = false;
  clicks.clear();
  PressKey(edit, VK_ESCAPE);
  EXPECT_TRUE(clicks.empty());  // the default button does not take Escape
  // Alt and the underlined letter.
  PressKey(edit, 'S', TShiftState{ssAlt});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], ok);
  ok->SetEnabled(false);
  EXPECT_EQ(ok->Perform(CM_DIALOGCHAR, 'S'), 0);
}

TEST_F(ButtonForm, Picture) {
  TXiButton* b = Button("");
  b->SetColorScheme(csNeoSilver);
  auto img = Paint(b);
  EXPECT_EQ(At(img.get(), 30, 0), 0x626262);    // border
  EXPECT_EQ(At(img.get(), 30, 1), 0xF7F7F7);    // light edge
  EXPECT_EQ(At(img.get(), 73, 12), 0xA7A7A7);   // dark edge
  EXPECT_EQ(At(img.get(), 30, 12), XiGradientLineColor(0xF3F3F3, 0xBCBCBC, 25, 12));
  // Disabled colours, even under the mouse.
  b->Perform(CM_MOUSEENTER);
  b->SetEnabled(false);
  img = Paint(b);
  EXPECT_EQ(At(img.get(), 30, 0), 0x808080);
  EXPECT_EQ(At(img.get(), 30, 12), XiGradientLineColor(0xEEEEEE, 0xFFFFFF, 25, 12));
  b->SetEnabled(true);
  // A glyph alone is centred; its top-left colour is transparent; pressed moves it by one.
  TBitmap g;
  g.SetPixelFormat(pf24bit);
  g.SetSize(8, 8);
  g.Canvas()->Brush()->SetColor(clFuchsia);
  g.Canvas()->FillRect(Rect(0, 0, 8, 8));
  g.Canvas()->Brush()->SetColor(clRed);
  g.Canvas()->FillRect(Rect(2, 2, 6, 6));
  b->SetGlyph(&g);
  b->Perform(CM_MOUSELEAVE);
  img = Paint(b);
  int gx = (75 - 0) / 2 - 4, gy = (25 - 8) / 2;
  EXPECT_EQ(At(img.get(), gx + 2, gy + 2), clRed);
  EXPECT_NE(At(img.get(), gx, gy), clFuchsia);
  b->Perform(WM_LBUTTONDOWN, 1, Pt(5, 5));
  img = Paint(b);
  EXPECT_EQ(At(img.get(), gx + 2, gy + 2), XiGradientLineColor(0xCACACA, 0xDADADA, 25, gy + 2));
  EXPECT_EQ(At(img.get(), gx + 3, gy + 3), clRed);
  b->Perform(WM_LBUTTONUP, 0, Pt(5, 5));
  // The glyph streams with the button; nil clears it.
  auto copy = std::make_unique<TXiButton>(nullptr);
  TextToComponent(ComponentToText(b), copy.get());
  ASSERT_EQ(copy->Glyph()->Width(), 8);
  EXPECT_EQ(ColorToRGB(copy->Glyph()->Canvas()->Pixels(3, 3)), clRed);
  copy->SetGlyph(nullptr);
  EXPECT_TRUE(copy->Glyph()->Empty());
  b->SetBounds(0, 0, 0, 0);
  TBitmap none;
  none.SetSize(1, 1);
  b->PaintControl(none.Canvas());
}
