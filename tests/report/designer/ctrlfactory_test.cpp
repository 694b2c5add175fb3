#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrrichtext.h"
#include "report/engine/qrshapes.h"
#include "tests/support/designwindow.h"

namespace {

class FactoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.OpenReport("FactoryWindow");
    band = factory->AddBand(report, rbDetail, 100);
  }
  void TearDown() override {
    win.Close();
    factory->Free();
  }
  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRDCtrlFactory* factory = new TQRDCtrlFactory(nullptr);
  TQRBand* band = nullptr;
};

TEST_F(FactoryTest, NamesTakeTheFirstFreeNumber) {
  auto* one = new TQRDesignLabel(form);
  one->SetName("Reportlabel1");
  auto* three = new TQRDesignLabel(form);
  three->SetName("Reportlabel3");
  TQRLabel* l = factory->AddLabel(band, 4, 6);
  EXPECT_EQ(l->Name(), "Reportlabel2");
  EXPECT_EQ(l->Owner(), form);
  EXPECT_EQ(l->Parent(), band);
  EXPECT_EQ(l->Caption(), "ReportLabel");
  EXPECT_EQ(factory->AddLabel(band, 0, 0)->Name(), "Reportlabel4");
  // Only the label starts with a caption.
  String caption;
  GetStringProperty(factory->AddDBText(band, 0, 0), "Caption", caption);
  EXPECT_NE(caption, "ReportLabel");
  EXPECT_EQ(band->Name(), "Band1");
  EXPECT_EQ(factory->AddGroup(report, -1)->Name(), "Band2");
}

TEST_F(FactoryTest, PositionsAndSizes) {
  struct Case {
    const char* what;
    TControl* c;
    int left, top, width, height;  // -1: the class's own
  };
  int memoW = 150;
  Case cases[] = {
      {"memo with room", factory->AddMemo(band, 5, 0), 5, 0, memoW, 40},
      {"memo 10 above the bottom", factory->AddMemo(band, 5, 90), 5, 90, memoW, 10},
      {"memo below the bottom", factory->AddMemo(band, 5, 120), 5, 120, memoW, 1},
      {"image", factory->AddImage(band, 7, 8), 7, 8, 60, 60},
      {"data image", factory->AddDBImage(band, 7, 8), 7, 8, 60, 60},
      {"system data", factory->AddSysData(band, 3, 4), 3, 4, 60, 20},
      {"data rich text", factory->AddDBRichText(band, 1, 20), 1, 20, -1, 50},
      {"data rich text near the bottom", factory->AddDBRichText(band, 1, 80), 1, 80, -1, 20},
      {"data rich text at the bottom", factory->AddDBRichText(band, 1, 100), 1, 100, -1, 1},
      {"shape near the bottom", factory->AddShape(band, 2, 95), 2, 95, -1, 5},
      {"shape at the bottom", factory->AddShape(band, 2, 100), 2, 100, -1, 1},
      {"expression", factory->AddExpr(band, 9, 11), 9, 11, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c->Left(), c.left) << c.what;
    EXPECT_EQ(c.c->Top(), c.top) << c.what;
    if (c.width >= 0) {
      EXPECT_EQ(c.c->Width(), c.width) << c.what;
    }
    if (c.height >= 0) {
      EXPECT_EQ(c.c->Height(), c.height) << c.what;
    }
  }
  auto* memo = DynamicAs<TQRMemo>(cases[0].c);
  EXPECT_FALSE(GetBoolProperty(memo, "AutoSize"));
  EXPECT_FALSE(memo->TabStop());
  EXPECT_EQ(memo->Cursor(), crArrow);
  // A shape far from the bottom keeps its class's height.
  auto* plain = new TQRDesignShape(nullptr);
  EXPECT_EQ(factory->AddShape(band, 0, 0)->Height(), plain->Height());
  plain->Free();
}

TEST_F(FactoryTest, BandsTakeTheirTypeAndHeight) {
  // Without a height each kind keeps its class's initial 40 pixels, whatever the report's units.
  for (TQRUnit units : {TQRUnit::MM, TQRUnit::Inches, TQRUnit::Pixels, TQRUnit::Characters, TQRUnit::Native}) {
    SCOPED_TRACE(int(units));
    report->SetUnits(units);
    TQRBand* kept = factory->AddBand(report, rbPageHeader, -1);
    EXPECT_EQ(kept->BandType(), rbPageHeader);
    for (TQRCustomBand* b : std::initializer_list<TQRCustomBand*>{
             kept, factory->AddChildBand(report, -1), factory->AddGroup(report, -1), factory->AddSubDetail(report, -1)}) {
      EXPECT_EQ(b->Height(), 40) << b->ClassName();
      EXPECT_NEAR(b->Size()->NativeHeight(), 40 * 254.0 / 96, 0.01) << b->ClassName();
      b->Free();
    }
  }
  EXPECT_EQ(factory->AddBand(report, rbSummary, 77)->Height(), 77);
  EXPECT_EQ(factory->AddChildBand(report, 33)->Height(), 33);
  EXPECT_EQ(factory->AddSubDetail(report, 44)->Height(), 44);
  TQuillRep* inner = factory->AddReport(band);
  EXPECT_EQ(inner->Parent(), band);
  EXPECT_TRUE(inner->Name().empty());
}

TEST(ControlFactories, EachMakesItsOwnClasses) {
  auto* engine = new TQRCtrlFactory(nullptr);
  auto* design = new TQRDCtrlFactory(nullptr);
  using Make = TComponent* (*)(TQRCtrlFactory*);
  struct Row {
    Make make;
    const char* engineClass;
    const char* designClass;
  } rows[] = {
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateBand(nullptr); }, "TQRBand", "TQRDesignBand"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateSubDetail(nullptr); }, "TQRSubDetail", "TQRDesignSubdetail"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateChildBand(nullptr); }, "TQRChildBand", "TQRDesignChildBand"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateGroup(nullptr); }, "TQRGroup", "TQRDesignGroup"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateReport(nullptr); }, "TQuillRep", "TQuillRep"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateSysData(nullptr); }, "TQRSysData", "TQRDesignSysdata"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateLabel(nullptr); }, "TQRLabel", "TQRDesignLabel"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateDBText(nullptr); }, "TQRDBText", "TQRDesignDBText"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateShape(nullptr); }, "TQRShape", "TQRDesignShape"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateExpr(nullptr); }, "TQRExpr", "TQRDesignExpr"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateMemo(nullptr); }, "TQRMemo", "TQRDesignMemo"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateImage(nullptr); }, "TQRImage", "TQRDesignImage"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateDBImage(nullptr); }, "TQRDBImage", "TQRDesignDBImage"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateRichText(nullptr); }, "TQRRichText", "TQRDesignRichtext"},
      {[](TQRCtrlFactory* f) -> TComponent* { return f->CreateDBRichText(nullptr); }, "TQRDBRichText", "TQRDesignDBRichtext"},
  };
  for (const Row& r : rows) {
    TComponent* a = r.make(engine);
    TComponent* b = r.make(design);
    EXPECT_EQ(a->ClassName(), r.engineClass);
    EXPECT_EQ(b->ClassName(), r.designClass);
    a->Free();
    b->Free();
  }
  engine->Free();
  design->Free();
}

}  // namespace
