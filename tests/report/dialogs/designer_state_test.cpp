// State of one designer or one run stays with it: two designers open at once and a threaded run
// next to a report dialog component that prepares nothing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/testdriver.h"
#include "report/designer/elementdialogs.h"
#include "report/dialogs/datasetsdialog.h"
#include "report/dialogs/queryeditor.h"
#include "tests/report/dialogs/dataset_fixture.h"

namespace {

class DesignerState : public DesignerDatasets {};

TEST_F(DesignerState, TwoDesignersAndAThreadedRunKeepTheirOwnState) {
  // A second designer's datasets dialog runs while the first one's query editor is open: the
  // first designer's edit is its own.
  DesignWindow other;
  other.Open("OtherWindow");
  TQRepDesigner* second = other.Designer;
  Designer->AvailableDatabaseNames()->SetText("DesignRun");
  second->AvailableDatabaseNames()->SetText("Elsewhere");
  Designer->SetModified(false);
  second->SetModified(false);
  TUiScript ui;
  ui.AnswerModal("DBSetupForm", [&](TCustomForm& f) {
    auto& setup = static_cast<TDBSetupForm&>(f);
    TUiScript editor;
    editor.AnswerPopup("Query").AnswerModal("BDEQueryEditForm", [&](TCustomForm& c) {
      auto& q = static_cast<TBDEQueryEditForm&>(c);
      {
        TUiScript nested;
        nested.AnswerModal("DBSetupForm", [](TCustomForm& o) { o.Close(); });
        EditReportDatasets(second, second->QReport());
      }
      q.NameEdit->SetText("Groups1");
      q.SQLMemo->SetText("select * from Groups");
      ClickControl(q.OKButton);
      EXPECT_EQ(q.DatabaseComboBox->Items()->Text(), "DesignRun\r\n");
    });
    ClickControl(setup.NewDatasetButton);
    ClickControl(setup.OKButton);
  });
  EXPECT_TRUE(EditReportDatasets(Designer, Report));
  EXPECT_NE(Module->FindComponent("Groups1"), nullptr);
  EXPECT_TRUE(Designer->Modified());
  EXPECT_FALSE(second->Modified()) << "the other designer was marked for this one's edit";

  // A report that prepares automatically knows its page count on the report thread, whatever a
  // dialog component that prepares nothing loads meanwhile.
  NewWindow();
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 40, "DetailBand");
  detail->ForceNewPage = true;
  AddElement<TQRDesignExpr>(detail, "Count", 0)->SetExpression("'of ' + STR(PAGECOUNT)");
  Loader->GetDatamodule(0)->RemoveParamPrompt(Query, "MinAmount");
  String file = SaveFile("count.QR2");
  CloseWindow();

  ScopedTestPreview preview;
  std::unique_ptr<TForm> owner(new TForm(nullptr));
  auto* plain = new TReportPrinterDialog(owner.get());
  plain->CreateForm();
  ASSERT_TRUE(plain->LoadReport(file)) << plain->LastError();
  auto* counting = new TReportPrinterDialog(owner.get());
  counting->PrepareAutomatically = true;
  counting->UseModalPreview = true;
  // Once this run has its settings, the other component loads its report again.
  bool reloaded = false;
  counting->BeforeGetQueryParams = [&](TDataSet*, bool&) { reloaded = plain->LoadReport(file); };
  ASSERT_TRUE(counting->Preview(file));
  EXPECT_TRUE(reloaded);
  ASSERT_EQ(Previews().Shown.size(), 1u);
  EXPECT_EQ(Joined(Previews().Shown[0]), std::vector<std::string>(6, "of 6"));
}

}  // namespace
