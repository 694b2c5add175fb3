#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "report/runtime/componentstorage.h"
#include "report/engine/qrctrls.h"
#include "tests/report/designer/design_support.h"

namespace {

// A window with an engine report whose bands and texts the window owns, as a form holds them.
struct EngineWindow {
  TForm* Form = nullptr;
  TQuillRep* Report = nullptr;
  explicit EngineWindow(bool withBands) {
    Form = new TForm(nullptr);
    Form->AfterConstruction();
    Form->SetName("EngineWindow");
    Report = new TQuillRep(Form);
    Report->SetName("QuillReport");
    Report->SetParent(Form);
    Report->SetUnits(TQRUnit::Native);
    Report->Page()->SetPaperSize(TQRPaperSize::A4);
    Report->ShowProgress = false;
    if (!withBands) return;
    addBand(rbTitle, "TitleBand", "Title text");
    addBand(rbPageFooter, "FooterBand", "Footer text");
  }
  ~EngineWindow() { delete Form; }
  void addBand(TQRBandType type, const String& name, const String& text) {
    auto* b = new TQRBand(Form);
    b->SetName(name);
    b->SetParent(Report);
    b->SetBandType(type);
    auto* e = new TQRExpr(Form);
    e->SetName(name + "Text");
    e->SetParent(b);
    e->SetExpression("'" + text + "'");
  }
  std::vector<std::string> Printed() {
    Report->Prepare();
    return Joined(PrinterTexts(Report->QRPrinter));
  }
  bool Listed(const String& name) {
    auto* b = DynamicAs<TQRCustomBand>(Form->FindComponent(name));
    return b && std::find(Report->BandList.begin(), Report->BandList.end(), b) != Report->BandList.end();
  }
};

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

// Storing hands the bands to the report as their owner and back; they must stay its bands.
TEST(ReportStorage, EngineReportPrintsItsBandsAfterSavingAndLoading) {
  TMemoryStream ms;
  {
    EngineWindow w(true);
    auto saver = std::make_unique<TComponentSaver>(nullptr);
    saver->SaveComponent(w.Report, &ms);
    EXPECT_TRUE(w.Listed("TitleBand"));
    EXPECT_TRUE(w.Listed("FooterBand"));
    auto texts = w.Printed();
    EXPECT_TRUE(Has(texts, "Title text"));
    EXPECT_TRUE(Has(texts, "Footer text"));
  }
  EngineWindow w(false);
  ms.SetPosition(0);
  auto loader = std::make_unique<TComponentLoader>(nullptr);
  loader->LoadComponent(w.Report, &ms);
  ASSERT_TRUE(w.Form->FindComponent("TitleBand"));
  EXPECT_EQ(w.Form->FindComponent("TitleBand")->Owner(), w.Form);
  EXPECT_TRUE(w.Listed("TitleBand"));
  EXPECT_TRUE(w.Listed("FooterBand"));
  auto texts = w.Printed();
  EXPECT_TRUE(Has(texts, "Title text"));
  EXPECT_TRUE(Has(texts, "Footer text"));
}

// A band freed, or moved to another report, leaves the list all the same.
TEST(ReportStorage, FreedOrMovedBandsLeaveTheList) {
  EngineWindow w(true);
  delete w.Form->FindComponent("TitleBand");
  EXPECT_EQ(w.Report->BandList.size(), 1u);
  auto* other = new TQuillRep(w.Form);
  other->SetName("Other");
  other->SetParent(w.Form);
  auto* footer = DynamicAs<TQRCustomBand>(w.Form->FindComponent("FooterBand"));
  footer->SetParent(other);
  EXPECT_TRUE(w.Report->BandList.empty());
  EXPECT_EQ(other->BandList.size(), 1u);
  auto texts = w.Printed();
  EXPECT_FALSE(Has(texts, "Footer text"));
}
