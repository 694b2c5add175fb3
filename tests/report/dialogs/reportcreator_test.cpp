#include <gtest/gtest.h>

#include <map>

#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/properties.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/reportcreator.h"
#include "report/engine/qrctrls.h"
#include "tests/report/designer/design_support.h"
#include "tests/support/designwindow.h"

namespace {

// One line per band (in the report's order) and per element on it (in creation order):
// "name kind left,top width x height" and, for text, the caption or data field.
std::string DumpLayout(TQuillRep* report) {
  std::string out;
  std::vector<TComponent*> bands;
  report->GetChildControls(bands);
  for (TComponent* c : bands) {
    auto* b = DynamicAs<TQRCustomBand>(c);
    if (!b) continue;
    out += b->Name() + " " + IntToStr(int(b->BandType())) + " " + IntToStr(b->Width()) + "x" + IntToStr(b->Height());
    if (auto* loop = DynamicAs<TQRLoopBand>(b)) out += " loop " + IntToStr(loop->PrintCount());
    if (auto* child = DynamicAs<TQRChildBand>(b))
      out += " after " + (child->ParentBand() ? child->ParentBand()->Name() : String("-"));
    out += "\n";
    std::vector<TComponent*> elements;
    b->GetChildControls(elements);
    for (TComponent* e : elements) {
      auto* ctl = DynamicAs<TControl>(e);
      out += "  " + e->Name() + " " + IntToStr(ctl->Left()) + "," + IntToStr(ctl->Top()) + " " +
             IntToStr(ctl->Width()) + "x" + IntToStr(ctl->Height());
      if (auto* t = DynamicAs<TQRDBText>(e)) out += " [" + t->DataField() + "]";
      else if (auto* l = DynamicAs<TQRLabel>(e)) out += " \"" + l->GetText() + "\"";
      else if (auto* s = DynamicAs<TQRShape>(e)) out += s->Shape() == qrsHorLine ? " -" : " |";
      out += "\n";
    }
  }
  return out;
}

class CreatorTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(3);
    NewWindow();
    Query->Open();
    // Fixed display widths, so the columns follow the arithmetic and not the column types.
    const std::pair<const char*, int> widths[] = {{"id", 4}, {"grp", 3}, {"name", 12}, {"amount", 8}};
    for (auto [name, w] : widths) Query->FieldByName(name)->SetDisplayWidth(w);
    Query->FieldByName("name")->SetDisplayLabel("Item_name");
    DataFont->SetName("Arial");
    DataFont->SetSize(10);
    HeaderFont->Assign(DataFont.get());
    HeaderFont->SetSize(12);
    Creator = new TQuillreportCreator(nullptr);
    Creator->SetReport(Report);
  }
  void TearDown() override {
    Fields.Clear();
    Creator->Free();
    DesignTest::TearDown();
  }
  void Use(std::initializer_list<const char*> names) {
    for (const char* n : names) Fields.Add(n);
  }
  TStringList Fields;
  std::unique_ptr<TFont> DataFont = std::make_unique<TFont>();
  std::unique_ptr<TFont> HeaderFont = std::make_unique<TFont>();
  TQuillreportCreator* Creator = nullptr;
};

// Golden layouts of the fixture: data font 10 pt, header font 12 pt (S = 19), A4 with 10 mm
// margins (bands 718 pixels wide).
TEST_F(CreatorTest, ListLayout) {
  Use({"id", "name", "amount"});
  Creator->CreateListReport(Query, &Fields, "Items", true, true, true, true, true, true, true, DataFont.get(),
                            HeaderFont.get());
  EXPECT_EQ(Report->DataSet(), Query);
  EXPECT_EQ(DumpLayout(Report),
            "Detailband 2 718x19\n"
            "  QRDBText1 3,1 40x17 [id]\n"
            "  QRDBText2 48,1 120x17 [name]\n"
            "  QRDBText3 173,1 80x17 [amount]\n"
            "  QRShape1 3,16 712x5 -\n"
            "  QRShape3 0,-1 5x20 |\n"
            "  QRShape4 713,-1 5x20 |\n"
            "  QRShape8 43,-1 5x20 |\n"
            "  QRShape10 168,-1 5x20 |\n"
            "Pageheader 1 718x58\n"
            "Columnheader 8 718x58\n"
            "  QRLabel1 3,30 40x18 \"id\"\n"
            "  QRLabel2 48,30 120x18 \"Item name\"\n"
            "  QRLabel3 173,30 80x18 \"amount\"\n"
            "  QRShape2 3,55 712x5 -\n"
            "  QRShape5 0,20 5x38 |\n"
            "  QRShape6 713,20 5x38 |\n"
            "  QRShape7 3,18 712x5 -\n"
            "  QRShape9 43,20 5x38 |\n"
            "  QRShape11 168,20 5x38 |\n"
            "Titleband 0 718x50\n"
            "  QRLabel4 5,5 60x28 \"Items\"\n"
            "Pagefooter 3 718x50\n"
            "Summary 4 718x50\n");
}

// A column header is as wide as its column, or as its text where the column is narrower: a
// three-digit column keeps its whole "Customer code".
TEST_F(CreatorTest, ColumnHeaderIsAsWideAsItsTextOrItsColumn) {
  Query->FieldByName("grp")->SetDisplayLabel("Customer_code");
  Use({"grp", "name"});
  Creator->CreateListReport(Query, &Fields, "Items", false, false, false, false, false, false, false, DataFont.get(),
                            HeaderFont.get());
  auto* narrow = DynamicAs<TQRLabel>(Form->FindComponent("QRLabel1"));
  auto* wide = DynamicAs<TQRLabel>(Form->FindComponent("QRLabel2"));
  ASSERT_TRUE(narrow && wide);
  EXPECT_EQ(narrow->GetText(), "Customer code");
  TBitmap measure;
  measure.Canvas()->Font()->Assign(HeaderFont.get());
  EXPECT_GE(narrow->Width(), measure.Canvas()->TextWidth("Customer code"));
  EXPECT_EQ(wide->Width(), 120);  // the column's
}

// A money field prints with the decimals it has (a price of 0.085 is not 0.09); others keep
// their field's own format.
TEST_F(CreatorTest, MoneyFieldsGetTheMoneyMask) {
  auto* amount = DynamicAs<TFloatField>(Query->FieldByName("amount"));
  ASSERT_TRUE(amount);
  amount->SetCurrency(true);
  Use({"id", "amount"});
  Creator->CreateListReport(Query, &Fields, "Items", false, false, false, false, false, false, false, DataFont.get(),
                            HeaderFont.get());
  std::map<String, String> masks;
  std::vector<TComponent*> bands;
  Report->GetChildControls(bands);
  for (TComponent* b : bands) {
    std::vector<TComponent*> elements;
    b->GetChildControls(elements);
    for (TComponent* e : elements)
      if (auto* t = DynamicAs<TQRDBText>(e)) masks[t->DataField()] = t->Mask();
  }
  EXPECT_EQ(masks, (std::map<String, String>{{"id", ""}, {"amount", "#,##0.00##"}}));
}

TEST_F(CreatorTest, ListLayoutWithoutExtrasHasOnlyDetailAndColumnHeader) {
  Creator->CreateListReport(Query, &Fields, "Items", false, false, false, false, true, true, true, DataFont.get(),
                            HeaderFont.get());
  // No fields: the requested bands and their frame lines, no captions or data fields.
  EXPECT_EQ(DumpLayout(Report),
            "Detailband 2 718x19\n"
            "  QRShape1 3,16 712x5 -\n"
            "  QRShape3 0,-1 5x20 |\n"
            "  QRShape4 713,-1 5x20 |\n"
            "Columnheader 8 718x58\n"
            "  QRShape2 3,55 712x5 -\n"
            "  QRShape5 0,20 5x38 |\n"
            "  QRShape6 713,20 5x38 |\n"
            "  QRShape7 3,18 712x5 -\n");
}

// Column widths: display width x 10 + 5, shrunk by a tenth in turn while they overflow the band.
TEST_F(CreatorTest, ListColumnsShrinkToFit) {
  struct Case {
    const char* what;
    std::vector<int> displayWidths;
    std::vector<int> dataWidths;  // width - 5 of each column
  } cases[] = {
      {"fits", {40, 1}, {400, 10}},
      {"two wide columns shrink in turn", {40, 40}, {323, 359}},
      // 6554 x 10 does not fit 16 bits; the column still fills the band instead of shrinking to 4.
      {"wide field", {6554}, {707}},
      {"columns at the floor never shrink", std::vector<int>(60, 1), std::vector<int>(60, 10)},
  };
  for (const Case& c : cases) {
    Fields.Clear();
    for (size_t i = 0; i < c.displayWidths.size(); ++i) {
      String name = i == 0 ? "amount" : "grp";
      Fields.Add(name);
    }
    Query->FieldByName("amount")->SetDisplayWidth(c.displayWidths[0]);
    if (c.displayWidths.size() > 1) Query->FieldByName("grp")->SetDisplayWidth(c.displayWidths[1]);
    Creator->CreateListReport(Query, &Fields, "", false, false, false, false, false, false, false, DataFont.get(),
                              HeaderFont.get());
    auto* detail = DynamicAs<TQRCustomBand>(Form->FindComponent("Detailband"));
    ASSERT_TRUE(detail) << c.what;
    std::vector<TComponent*> elements;
    detail->GetChildControls(elements);
    std::vector<int> widths;
    for (TComponent* e : elements) widths.push_back(DynamicAs<TControl>(e)->Width());
    EXPECT_EQ(widths, c.dataWidths) << c.what;
  }
}

TEST_F(CreatorTest, ListTakesAtMostTwoHundredColumns) {
  Query->FieldByName("grp")->SetDisplayWidth(1);
  for (int i = 0; i < 250; ++i) Fields.Add("grp");
  Creator->CreateListReport(Query, &Fields, "", false, false, false, false, false, false, false, DataFont.get(),
                            HeaderFont.get());
  std::vector<TComponent*> elements;
  DynamicAs<TQRCustomBand>(Form->FindComponent("Detailband"))->GetChildControls(elements);
  EXPECT_EQ(elements.size(), 200u);
}

TEST_F(CreatorTest, ListFieldMissingRaisesHalfBuilt) {
  Use({"id", "nosuch"});
  EXPECT_THROW(Creator->CreateListReport(Query, &Fields, "", false, false, false, false, false, false, false,
                                         DataFont.get(), HeaderFont.get()),
               EDatabaseError);
  EXPECT_TRUE(Form->FindComponent("Detailband"));
}

TEST_F(CreatorTest, FormLayout) {
  Use({"id", "name", "amount"});
  Creator->CreateFormReport(Query, &Fields, "Items", true, true, false, false, true, true, true, DataFont.get(),
                            HeaderFont.get(), true, -1);
  auto* detail = DynamicAs<TQRCustomBand>(Form->FindComponent("Detailband"));
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->ForceNewPage);
  // Height (n + 1) x 2S; pitch 38, captions at 13 + 19 + 38 (i - 1), data 14 + 19 + 38 (i - 1).
  EXPECT_EQ(DumpLayout(Report),
            "Detailband 2 718x152\n"
            "  QRLabel1 19,32 13x18 \"id\"\n"
            "  QRLabel2 19,70 41x18 \"name\"\n"
            "  QRLabel3 19,108 54x18 \"amount\"\n"
            "  QRDBText1 92,33 11x20 [id]\n"
            "  QRDBText2 92,71 66x20 [name]\n"
            "  QRDBText3 92,109 44x20 [amount]\n"
            "  QRShape1 3,57 712x5 -\n"
            "  QRShape2 3,95 712x5 -\n"
            "  QRShape3 3,19 712x5 -\n"
            "  QRShape4 3,130 712x5 -\n"
            "  QRShape5 1,21 5x111 |\n"
            "  QRShape6 712,21 5x111 |\n"
            "  QRShape7 73,21 5x111 |\n"
            "Pageheader 1 718x30\n"
            "  QRLabel4 5,5 40x18 \"Items\"\n"
            "Titleband 0 718x50\n"
            "  QRLabel5 5,5 60x28 \"Items\"\n");
}

TEST_F(CreatorTest, SingleFormLayout) {
  Use({"id", "name", "amount"});
  Creator->CreateSingleFormReport(Query, &Fields, "Items", true, true, true, DataFont.get(), HeaderFont.get());
  EXPECT_EQ(Report->DataSet(), nullptr);
  // One title band as high as the page; lines across the probe band's width.
  EXPECT_EQ(DumpLayout(Report),
            "Titleband 0 718x1123\n"
            "  QRLabel1 19,69 13x18 \"id\"\n"
            "  QRLabel2 19,107 41x18 \"name\"\n"
            "  QRLabel3 19,145 54x18 \"amount\"\n"
            "  QRDBText1 92,71 11x20 [id]\n"
            "  QRDBText2 92,109 66x20 [name]\n"
            "  QRDBText3 92,147 44x20 [amount]\n"
            "  QRLabel4 5,5 60x28 \"Items\"\n"
            "  QRShape1 3,98 712x5 -\n"
            "  QRShape2 3,136 712x5 -\n"
            "  QRShape3 3,60 712x5 -\n"
            "  QRShape4 3,174 712x5 -\n"
            "  QRShape5 1,63 5x114 |\n"
            "  QRShape6 712,63 5x114 |\n"
            "  QRShape7 73,63 5x114 |\n");
}

TEST_F(CreatorTest, LabelLayoutWithDataset) {
  Use({"id", "name"});
  Report->SetUnits(TQRUnit::MM);
  Creator->CreateLabelReport(Query, &Fields, "Items", false, false, false, DataFont.get(), HeaderFont.get(), 70, 37, 3,
                             0, 8, 2, 5, 6, 5, 4, TQRPaperSize::A4, 0, 0, poPortrait);
  EXPECT_EQ(Report->DataSet(), Query);
  EXPECT_EQ(Report->LabelSettings()->FirstLabel, 1);
  EXPECT_EQ(Report->Page()->Columns(), 3);
  EXPECT_NEAR(Report->Page()->BottomMargin(), 1, 1e-9);  // 4 less the 3 mm allowance
  EXPECT_NEAR(Report->Page()->TopMargin(), 6, 1e-9);
  // Each label is a form of the label's height (37 mm), a row space band under it.
  EXPECT_EQ(DumpLayout(Report),
            "Detailband 2 252x140\n"
            "  QRLabel1 19,38 13x18 \"id\"\n"
            "  QRLabel2 19,90 41x18 \"name\"\n"
            "  QRDBText1 79,40 11x20 [id]\n"
            "  QRDBText2 79,90 66x20 [name]\n"
            "RowSpace 10 252x8 after Detailband\n");
}

TEST_F(CreatorTest, LabelLayoutWithoutDataset) {
  Report->SetUnits(TQRUnit::MM);
  Creator->CreateLabelReport(nullptr, &Fields, "", false, false, false, DataFont.get(), HeaderFont.get(), 70, 37, 3, 0,
                             8, 0, 5, 6, 5, 1, TQRPaperSize::Custom, 100, 148, poLandscape);
  EXPECT_EQ(Report->DataSet(), nullptr);
  EXPECT_EQ(Report->LabelSettings()->LabelCount, 24);
  EXPECT_EQ(Report->Page()->BottomMargin(), 0);  // never below 0
  EXPECT_NEAR(Report->Page()->Width(), 100, 1e-9);
  EXPECT_NEAR(Report->Page()->Length(), 148, 1e-9);
  // No row space asked: no "RowSpace" band; no dataset: no "Detailband".
  EXPECT_EQ(DumpLayout(Report), "LabelBand 7 113x140 loop 24\n");
}

// The designer's creator: design-time classes from the control factory, display labels mapped
// back to field names, and the designer told of what the builders keep.
class DesignerCreatorTest : public CreatorTest {
protected:
  void SetUp() override {
    CreatorTest::SetUp();
    win.Open();
    designer->AfterReportComponentCreated = [this](TControl* c) { created.push_back(c->Name()); };
    designCreator = new TQRDReportCreator(window);
    designCreator->SetReport(designReport);
    designCreator->SetDesigner(designer);
  }
  void TearDown() override {
    win.Close();
    CreatorTest::TearDown();
  }
  DesignWindow win;
  TForm*& window = win.Form;
  TDesignQuillReport*& designReport = win.Report;
  TQRepDesigner*& designer = win.Designer;
  TQRDReportCreator* designCreator = nullptr;
  std::vector<String> created;
};

TEST_F(DesignerCreatorTest, FormWithHeaderAndTitleSkipsPageOne) {
  Use({"Item_name"});
  designCreator->CreateFormReport(Query, &Fields, "T", true, true, false, false, false, false, false, DataFont.get(),
                                  HeaderFont.get(), false, -1);
  auto* header = DynamicAs<TQRDesignBand>(window->FindComponent("Pageheader"));
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->NotOnFirstPage);
  auto* data = DynamicAs<TQRDesignDBText>(window->FindComponent("QRDBText1"));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->DataField(), "name");
  EXPECT_EQ(created, (std::vector<String>{"Detailband", "QRLabel1", "QRDBText1", "Pageheader", "QRLabel2",
                                          "Titleband", "QRLabel3"}));
}

TEST_F(DesignerCreatorTest, HelperBandsAreNotReported) {
  Use({"id"});
  designCreator->CreateSingleFormReport(Query, &Fields, "T", false, false, false, DataFont.get(), HeaderFont.get());
  EXPECT_EQ(created, (std::vector<String>{"Titleband", "QRLabel1", "QRDBText1", "QRLabel2"}));
  created.clear();
  designCreator->CreateLabelReport(nullptr, &Fields, "", false, false, false, DataFont.get(), HeaderFont.get(), 50, 20,
                                   2, 0, 3, 5, 10, 10, 10, 10, TQRPaperSize::A4, 0, 0, poPortrait);
  EXPECT_TRUE(created.empty());
  EXPECT_TRUE(DynamicAs<TQRDesignLoopband>(window->FindComponent("LabelBand")));
  auto* space = DynamicAs<TQRDesignChildBand>(window->FindComponent("RowSpace"));
  ASSERT_TRUE(space);
  EXPECT_EQ(space->ParentBand(), window->FindComponent("LabelBand"));
}

}  // namespace
