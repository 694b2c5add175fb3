// The controls at design time: their look in the designer and their round trip through a
// component stream.

#include "platform/core/streaming.h"
#include "platform/forms/forms.h"
#include "report/engine/qrshapes.h"
#include "tests/report/engine/ctrls_support.h"

namespace {

// Dark pixels of bmp in columns [from, to).
int darkPixels(TBitmap& bmp, int from, int to) {
  int n = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = from; x < to; ++x) {
      TColor c = bmp.Canvas()->Pixels(x, y);
      if ((c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128) ++n;
    }
  return n;
}

int paintDark(TQRPrintable* p, int from, int to) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(p->Width(), p->Height());
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, p->Width(), p->Height()));
  p->PaintControl(bmp.Canvas());
  return darkPixels(bmp, from, to);
}

}  // namespace

using DesignControls = ReportRun;

TEST_F(DesignControls, ControlsPaintTheirDesignLook) {
  TQuillRep* r = NewReport();
  r->SetUnits(TQRUnit::Pixels);
  TQRBand* b = AddBand(r, rbDetail, 300, "Detail", false);
  auto* l = new TQRLabel(r);
  l->SetParent(b);
  l->SetAutoSize(false);
  l->SetBounds(0, 0, 200, 30);
  l->SetAlignment(taRightJustify);
  l->SetCaption("Hello");
  // Right-aligned text lies in the right half; the corners mark the left.
  EXPECT_GT(paintDark(l, 100, 195), 10);
  EXPECT_LT(paintDark(l, 6, 100), 5);

  auto* memo = new TQRMemo(r);
  memo->SetDesigning(true);
  memo->SetParent(b);
  memo->SetName("Notes");
  EXPECT_GT(paintDark(memo, 6, memo->Width() - 6), 10);  // shows its name

  auto* shape = new TQRShape(r);
  shape->SetParent(b);
  shape->SetShape(qrsVertLine);
  EXPECT_GT(paintDark(shape, shape->Width() / 2, shape->Width() / 2 + 1), 50);

  auto* img = new TQRDBImage(r);
  img->SetParent(b);
  img->SetName("Logo");
  EXPECT_GT(paintDark(img, 6, img->Width() - 6), 10);  // "(Logo)"
}

TEST_F(DesignControls, EveryControlStreamsAndReadsBack) {
  auto* form = new TForm(nullptr);
  form->SetName("Form1");
  auto* r = new TQuillRep(form);
  r->SetName("Report");
  r->SetParent(form);
  auto* b = new TQRBand(form);
  b->SetName("Detail");
  b->SetParent(r);
  auto add = [&](TQRPrintable* p, const char* name) {
    p->SetName(name);
    p->SetParent(b);
  };
  auto* l = new TQRLabel(form);
  add(l, "L");
  l->SetCaption("Hi");
  l->SetWordWrap(false);
  auto* m = new TQRMemo(form);
  add(m, "M");
  m->Lines()->Add("one");
  auto* t = new TQRDBText(form);
  add(t, "T");
  t->SetDataField("amount");
  t->SetMask("0.00");
  auto* e = new TQRExpr(form);
  add(e, "E");
  e->SetExpression("SUM(amount)");
  e->ResetAfterPrint = true;
  e->SetMaster(r);
  auto* c = new TQRDBCalc(form);
  add(c, "C");
  c->SetDataField("amount");
  c->SetOperation(qrcMax);
  auto* s = new TQRSysData(form);
  add(s, "S");
  s->SetData(qrsPageNumber);
  s->SetTextPrefix("Page ");
  auto* sh = new TQRShape(form);
  add(sh, "Sh");
  sh->SetShape(qrsCircle);
  auto* im = new TQRImage(form);
  add(im, "Im");
  im->SetCenter(true);
  auto* di = new TQRDBImage(form);
  add(di, "Di");
  di->SetDataField("pic");
  String text = ComponentToText(form);
  form->Free();

  TComponent* back = TextToComponent(text, nullptr);
  ASSERT_NE(back, nullptr) << text;
  auto find = [&](const char* n) { return back->FindComponent(n); };
  EXPECT_EQ(DynamicAs<TQRLabel>(find("L"))->GetText(), "Hi");
  EXPECT_FALSE(DynamicAs<TQRLabel>(find("L"))->WordWrap());
  EXPECT_EQ(DynamicAs<TQRMemo>(find("M"))->Lines()->Text(), "one\r\n");
  EXPECT_EQ(DynamicAs<TQRDBText>(find("T"))->Mask(), "0.00");
  EXPECT_EQ(DynamicAs<TQRDBText>(find("T"))->GetText(), "amount");
  auto* e2 = DynamicAs<TQRExpr>(find("E"));
  EXPECT_EQ(e2->Expression(), "SUM(amount)");
  EXPECT_TRUE(e2->ResetAfterPrint);
  EXPECT_EQ(e2->Master(), find("Report"));
  EXPECT_EQ(DynamicAs<TQRDBCalc>(find("C"))->Expression(), "Max(amount)");
  EXPECT_EQ(DynamicAs<TQRSysData>(find("S"))->GetText(), "Page (Page#)");
  EXPECT_EQ(DynamicAs<TQRShape>(find("Sh"))->Shape(), qrsCircle);
  EXPECT_TRUE(DynamicAs<TQRImage>(find("Im"))->Center());
  EXPECT_EQ(DynamicAs<TQRDBImage>(find("Di"))->DataField(), "pic");
  back->Free();
}
