// Tool bars, tool buttons, speed buttons, image lists and scroll-box bars.

#include <gtest/gtest.h>

#include "platform/forms/comctrls.h"
#include "platform/forms/testdriver.h"
#include "platform/forms/toolbar.h"

namespace {

class ToolBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override { form->Free(); }
  TToolButton* button(TToolBar* bar, TToolButtonStyle style, bool grouped = false) {
    auto* b = new TToolButton(form);
    b->SetStyle(style);
    b->SetGrouped(grouped);
    b->SetParent(bar);
    return b;
  }
  TForm* form = nullptr;
};

TEST_F(ToolBarTest, GroupedCheckButtonsKeepOneDown) {
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  bar->SetBorderWidth(2);
  bar->SetAutoSize(true);
  TToolButton* a = button(bar, tbsCheck, true);
  TToolButton* b = button(bar, tbsCheck, true);
  TToolButton* div = button(bar, tbsDivider);
  TToolButton* c = button(bar, tbsCheck, true);
  TToolButton* plain = button(bar, tbsButton);
  int clicks = 0;
  plain->OnClick = [&](TObject*) { ++clicks; };
  form->Show();

  // Laid out left to right; the divider keeps its own width; the bar fits the buttons.
  EXPECT_EQ(a->Left(), 2);
  EXPECT_EQ(b->Left(), 25);
  EXPECT_EQ(div->Width(), 8);
  EXPECT_EQ(c->Left(), 56);
  EXPECT_EQ(bar->Height(), 22 + 4 + 4);
  EXPECT_EQ(bar->ButtonCount(), 5);

  ClickControl(a);
  EXPECT_TRUE(a->Down());
  ClickControl(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  ClickControl(b);  // the one down stays down
  EXPECT_TRUE(b->Down());
  ClickControl(c);  // beyond the divider: a group of its own
  EXPECT_TRUE(c->Down());
  EXPECT_TRUE(b->Down());
  b->AllowAllUp = true;
  ClickControl(b);
  EXPECT_FALSE(b->Down());
  ClickControl(plain);
  EXPECT_FALSE(plain->Down());
  plain->SetEnabled(false);
  plain->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolBarTest, SpeedButtonGroups) {
  auto* x = new TSpeedButton(form);
  auto* y = new TSpeedButton(form);
  for (TSpeedButton* s : {x, y}) {
    s->SetParent(form);
    s->SetGroupIndex(1);
  }
  auto* lone = new TSpeedButton(form);
  lone->SetParent(form);
  lone->SetDown(true);  // no group: never stays down
  EXPECT_FALSE(lone->Down());
  x->Click();
  EXPECT_TRUE(x->Down());
  y->Click();
  EXPECT_TRUE(y->Down());
  EXPECT_FALSE(x->Down());
  y->SetDown(false);  // the last one down stays down
  EXPECT_TRUE(y->Down());
}

TEST_F(ToolBarTest, ImageListDrawsWithoutTheMaskColour) {
  auto list = std::make_unique<TImageList>(nullptr);
  TBitmap pic;
  pic.SetSize(16, 16);
  pic.Canvas()->Brush()->SetColor(clFuchsia);
  pic.Canvas()->FillRect(Rect(0, 0, 16, 16));
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(Rect(4, 4, 8, 8));
  EXPECT_EQ(list->AddMasked(&pic, clFuchsia), 0);
  EXPECT_EQ(list->Count(), 1);

  TBitmap target;
  target.SetSize(40, 20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 40, 20));
  list->Draw(target.Canvas(), 0, 0, 0);
  list->Draw(target.Canvas(), 20, 0, 0, false);
  list->Draw(target.Canvas(), 20, 0, 5);  // no such picture: nothing
  auto at = [&](int x, int y) { return ColorToRGB(target.Canvas()->Pixels(x, y)) & 0xFFFFFF; };
  EXPECT_EQ(at(5, 5), ColorToRGB(clRed));
  EXPECT_EQ(at(1, 1), 0xFFFFFF);
  EXPECT_EQ(at(25, 5), ColorToRGB(clBtnShadow) & 0xFFFFFF);
  EXPECT_EQ(at(21, 1), 0xFFFFFF);
  list->SetWidth(24);  // another size empties the list
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(ToolBarTest, ScrollBoxBarsTakeRangeAndPosition) {
  auto* box = new TScrollBox(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 200, 100);
  form->Show();
  box->VertScrollBar()->SetRange(400);
  box->VertScrollBar()->SetIncrement(40);
  box->VertScrollBar()->SetTracking(true);
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  box->VertScrollBar()->SetPosition(120);
  EXPECT_EQ(box->VertScrollBar()->Position(), 120);
  EXPECT_EQ(box->ScrollPosition().Y, 120);
  box->VertScrollBar()->SetRange(0);
  Application->ProcessMessages();
  EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
}

}  // namespace
