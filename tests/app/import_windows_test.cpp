#include <gtest/gtest.h>

#include <fstream>

#include "app/datamodule.h"
#include "app/frmimport.h"
#include "app/frmimportprod.h"
#include "app/importui.h"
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
    TypeText(frmImportProd->ComboBox3, "Cost");  // typed, not chosen
    ClickControl(frmImportProd->btnImport);
    EXPECT_FALSE(DataModule1->tblProduct->Locate("Prod_Code", "P1", {}));
    EXPECT_EQ(frmImportProd->ActiveControl(), frmImportProd->ComboBox3);
    choose(frmImportProd->ComboBox3, "Price");
    ClickControl(frmImportProd->btnImport);
  });
  frmImportProd->ShowModal();
  EXPECT_EQ(ui.Messages(), (std::vector<String>{"Cannot open file " + dir.file("missing.csv") + " (No such file or directory)",
                                                "Please select Product Code Field.", "Please select Product Description Field.",
                                                "Please select Product Price Field.", "Please select Product Price Field."}));
  ASSERT_TRUE(DataModule1->tblProduct->Locate("Prod_Code", "P1", {}));
  EXPECT_DOUBLE_EQ(DataModule1->tblProduct->FieldByName("Prod_Price")->AsFloat(), 9.5);
}

TEST_F(ImportWindows, ATypedColumnNameIsRefusedAndAnUnreadableFileShowsItsLine) {
  String good = "Company,Tel\r\nZo\xC3\xAB,1\r\n";
  String mixed = "Company,Tel\r\nZo\xC3\xAB,1\r\nM\xFCller,2\r\n";
  String f = write("c.csv", mixed);
  ui.AnswerModal("frmImport", [&](TCustomForm&) {
    ui.AnswerFile(f);
    ClickControl(frmImport->btnOpen);  // read whole when opened
    EXPECT_FALSE(frmImport->btnImport->Enabled());
    write("c.csv", good);
    ui.AnswerFile(f);
    ClickControl(frmImport->btnOpen);
    choose(frmImport->ComboBox1, "Company");
    TypeText(frmImport->ComboBox7, "Telephone");  // no column of the file
    ClickControl(frmImport->btnImport);
    EXPECT_EQ(frmImport->ActiveControl(), frmImport->ComboBox7);
    frmImport->ComboBox7->SetText("");
    TypeText(frmImport->ComboBox7, "Tel");  // typed in full, it is the entry
    write("c.csv", mixed);                  // changed since it was opened
    ClickControl(frmImport->btnImport);
    EXPECT_TRUE(frmImport->Visible());
    EXPECT_TRUE(frmImport->btnImport->Enabled());
  });
  frmImport->ShowModal();
  String notice = "Line 3 of the file is not valid UTF-8 text. Save the file as UTF-8 and import it again.";
  EXPECT_EQ(ui.Messages(),
            (std::vector<String>{notice, "Please select Phone Number Field from the list, or leave it empty.", notice}));
  EXPECT_EQ(customers(), 0);
}

TEST_F(ImportWindows, AnImportRunningCannotBeClosedOrStartedAgain) {
  ui.AnswerModal("frmImportProd", [&](TCustomForm& f) {
    bool ran = RunImport({frmImportProd->btnImport, frmImportProd->btnCancel}, "", [&](auto& progress) {
      progress(1, 2);
      EXPECT_FALSE(f.CloseQuery());
      f.Close();  // the title bar's close box, half way
      EXPECT_TRUE(f.Visible());
      EXPECT_FALSE(frmImportProd->btnCancel->Enabled());
      EXPECT_EQ(Screen->Cursor(), crHourGlass);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(frmImportProd->btnCancel->Enabled());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(f.CloseQuery());  // the close asked meanwhile goes ahead now
  });
  frmImportProd->ShowModal();
  EXPECT_FALSE(frmImportProd->Visible());
}

}  // namespace
