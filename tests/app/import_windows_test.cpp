#include <gtest/gtest.h>

#include <fstream>

#include "app/datamodule.h"
#include "app/frmimport.h"
#include "app/frmimportprod.h"
#include "app/startup.h"
#include "platform/data/dbsetup.h"
#include "platform/forms/testdriver.h"
#include "tests/support/testsupport.h"

namespace {

class ImportWindows : public ::testing::Test {
protected:
  void SetUp() override {
    SetupQuillmereDatabase(dir.file("quillmere.sqlite"));
    Session()->AddAlias("Quillmere", dir.file("quillmere.sqlite"));
    objects = CreateApplicationObjects();
  }
  void TearDown() override {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Free();
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();
    Session()->DeleteAlias("Quillmere");
  }
  String write(const String& name, const String& text) {
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
  }
  static void choose(TComboBox* c, const String& column) { PickItem(c, column); }
  int customers() {
    DataModule1->tblCustomer->Refresh();
    return DataModule1->tblCustomer->RecordCount();
  }

  TempDir dir;
  std::vector<TComponent*> objects;
  TUiScript ui;
};

TEST_F(ImportWindows, CustomerImportMapsChosenColumnsAndRefusesABadFileWhole) {
  String good = write("good.csv", "Company,Tel\r\nAcme,555-1\r\n");
  String bad = write("bad.csv", "Company,Tel\r\nBeta,1\r\nGamma\r\n");
  bool importEnabledAtShow = true;
  ui.AnswerModal("frmImport", [&](TCustomForm&) {
    importEnabledAtShow = frmImport->btnImport->Enabled();
    ui.AnswerFile(bad);
    ClickControl(frmImport->btnOpen);
    EXPECT_EQ(frmImport->ComboBox1->Items()->Count(), 2);
    ClickControl(frmImport->btnImport);  // no name column chosen
    choose(frmImport->ComboBox1, "Company");
    choose(frmImport->ComboBox7, "Tel");
    ui.AnswerMessage(mrOk, "Error in trying to import file.");
    ClickControl(frmImport->btnImport);  // the short line undoes the whole file
    EXPECT_EQ(customers(), 0);
    ui.AnswerFile(good);
    ClickControl(frmImport->btnOpen);
    choose(frmImport->ComboBox1, "Company");
    choose(frmImport->ComboBox7, "Tel");
    ClickControl(frmImport->btnImport);  // closes the window
  });
  frmImport->ShowModal();
  EXPECT_FALSE(importEnabledAtShow);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0], "Please select Customer Name Field.");
  EXPECT_EQ(ui.Messages()[1],
            "Error in trying to import file. Make sure file and fields have the right format.\r\n\r\n" + String(25, ' ') +
                "Remember: Name is a required field.");
  ASSERT_EQ(customers(), 1);
  DataModule1->tblCustomer->First();
  EXPECT_EQ(DataModule1->tblCustomer->FieldByName("Cus_Phone")->AsString(), "555-1");
  EXPECT_EQ(ui.PendingAnswers(), 0);
}

TEST_F(ImportWindows, ProductImportAsksForEachColumnInTurn) {
  String f = write("p.csv", "Code,Desc,Price\r\nP1,Widget,9.5\r\n");
  ui.AnswerModal("frmImportProd", [&](TCustomForm&) {
    ui.AnswerFile(dir.file("missing.csv"));
    ClickControl(frmImportProd->btnOpen);  // the file's own error; nothing to import yet
    EXPECT_FALSE(frmImportProd->btnImport->Enabled());
    ui.AnswerFile(f);
    ClickControl(frmImportProd->btnOpen);
    ClickControl(frmImportProd->btnImport);
    choose(frmImportProd->ComboBox1, "Code");
    ClickControl(frmImportProd->btnImport);
    choose(frmImportProd->ComboBox2, "Desc");
    ClickControl(frmImportProd->btnImport);
    frmImportProd->ComboBox3->SetText("Cost");  // typed, and no column of the file
    ui.AnswerMessage(mrOk, "Error in trying to import file.");
    ClickControl(frmImportProd->btnImport);
    EXPECT_FALSE(DataModule1->tblProduct->Locate("Prod_Code", "P1", {}));
    choose(frmImportProd->ComboBox3, "Price");
    ClickControl(frmImportProd->btnImport);
  });
  frmImportProd->ShowModal();
  EXPECT_EQ(ui.Messages(), (std::vector<String>{"Cannot open file " + dir.file("missing.csv"),
                                                "Please select Product Code Field.", "Please select Product Description Field.",
                                                "Please select Product Price Field.",
                                                "Error in trying to import file. Make sure file and fields have the right "
                                                "format.\r\n\r\n" + String(25, ' ') + "Remember: All fields are required."}));
  ASSERT_TRUE(DataModule1->tblProduct->Locate("Prod_Code", "P1", {}));
  EXPECT_DOUBLE_EQ(DataModule1->tblProduct->FieldByName("Prod_Price")->AsFloat(), 9.5);
}

}  // namespace
