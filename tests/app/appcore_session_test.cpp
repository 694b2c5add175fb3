#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "app/datamodule.h"
#include "app/frmadmin.h"
#include "app/frmadmincompany.h"
#include "app/frmcopyemail.h"
#include "app/frmcusadmin.h"
#include "app/frmfinreports.h"
#include "app/frmmaininvoice.h"
#include "app/frmmain.h"
#include "app/frmnewcustomer.h"
#include "app/frmnewprod.h"
#include "app/frmprodadmin.h"
#include "app/frmsplash.h"
#include "app/frmupdateprice.h"
#include "app/frmvat.h"
#include "app/money.h"
#include "app/startup.h"
#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/data/dbsetup.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/testdriver.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrpage.h"
#include "tests/support/testsupport.h"

namespace {

// A fresh database with every application object created on it, as the program starts.
class AppSession : public ::testing::Test {
protected:
  void SetUp() override {
    saved = FormatSettings();
    TFormatSettings fs = saved;
    fs.CurrencyString = "R";
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.ShortDateFormat = "yyyy/MM/dd";
    SetFormatSettings(fs);
    file = dir.file("quillmere.sqlite");
    SetupQuillmereDatabase(file);
    Session()->AddAlias("Quillmere", file);
    objects = CreateApplicationObjects();
  }
  void TearDown() override {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Free();
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();  // freeing the main window ends the (unrun) loop
    Session()->DeleteAlias("Quillmere");
    SetFormatSettings(saved);
  }
  void sql(const String& text) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Quillmere");
    q->SQL()->SetText(text);
    q->ExecSQL();
  }
  static TDBEdit* edit(TCustomForm& f, const char* name) { return static_cast<TDBEdit*>(f.FindComponent(name)); }
  // Answers the next modal showing of formName by typing into its edits and pressing a button.
  void fillAndPress(const String& formName, std::vector<std::pair<const char*, String>> values, const char* button) {
    ui.AnswerModal(formName, [values, button](TCustomForm& f) {
      for (auto& [name, text] : values) TypeText(edit(f, name), text);
      ClickControl(static_cast<TControl*>(f.FindComponent(button)));
    });
  }
  String readFile(const String& path) {
    TFileStream s(path, fmOpenRead);
    String text(size_t(s.Size()), '\0');
    s.Read(text.data(), s.Size());
    return text;
  }

  TFormatSettings saved;
  TempDir dir;
  String file;
  std::vector<TComponent*> objects;
  TUiScript ui;
};

TEST_F(AppSession, ObjectsAreCreatedOnceInOrderWithTheMainWindowFirst) {
  const std::vector<String>& expected = ApplicationClassNames();
  ASSERT_EQ(ApplicationClassNames().size(), 32u);
  ASSERT_EQ(objects.size(), expected.size());
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->ClassName(), expected[i]);
  EXPECT_EQ(Application->MainForm(), frmMain);
  for (TComponent* o : objects) EXPECT_EQ(o->Owner(), Application) << o->ClassName();
  // The main window is read before the data module exists; its logo finds it afterwards.
  EXPECT_EQ(frmMain->DBImage1->DataSource(), DataModule1->datCompany);
}

// A module of the program that keeps a report run's pages, which spilled into a temporary file.
class TPageKeeper : public TDataModule {
public:
  explicit TPageKeeper(TComponent* owner) : TDataModule(owner) {
    String page(200, 'p');
    pages->WriteBuffer(page.data(), int64_t(page.size()));
  }
  std::unique_ptr<TQRStream> pages = std::make_unique<TQRStream>(100);
};

TEST_F(AppSession, ProgramEndDestroysEveryObjectNewestFirstOnce) {
  TempDir temp;
  const char* oldTemp = std::getenv("TMPDIR");
  String savedTemp = oldTemp ? oldTemp : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  auto* keeper = new TPageKeeper(Application);
  keeper->AfterConstruction();
  if (oldTemp) setenv("TMPDIR", savedTemp.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_FALSE(keeper->pages->InMemory());
  objects.push_back(keeper);

  std::vector<String> destroyed;
  for (TComponent* o : objects) {
    auto record = [&destroyed, name = o->ClassName()](TObject*) { destroyed.push_back(name); };
    if (auto* f = DynamicAs<TCustomForm>(o)) f->OnDestroy = record;
    else if (auto* m = DynamicAs<TDataModule>(o)) m->OnDestroy = record;
  }
  std::vector<String> expected;
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) expected.push_back((*it)->ClassName());
  frmMain->Show();
  DestroyApplicationObjects();
  objects.clear();
  EXPECT_EQ(destroyed, expected);
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_TRUE(GlobalRoots().empty());
  EXPECT_EQ(frmMain, nullptr);
  EXPECT_EQ(DataModule1, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  // Nothing of the page store is left in the temporary folder.
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(AppSession, MainWindowActivationAndNavigation) {
  frmMain->Show();
  frmMain->FormActivate(frmMain);
  EXPECT_EQ(frmMain->CurrentInvNumber, 0);
  EXPECT_EQ(frmMain->CurrentQuoteNumber, 0);
  ASSERT_FALSE(frmMain->AppPath.empty());
  EXPECT_EQ(frmMain->AppPath.back(), '/');

  sql("INSERT INTO Customer (Cus_Code, Cus_Name) VALUES (1, 'Anna')");
  sql("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (1001, 1, '2026-01-02', 14)");
  sql("INSERT INTO Quote VALUES (501, 1, '2026-01-03', 14)");
  DataModule1->tblCustomer->Refresh();
  DataModule1->tblCustomer->First();
  frmMain->FormActivate(frmMain);
  EXPECT_EQ(frmMain->CurrentInvNumber, 1001);
  EXPECT_EQ(frmMain->CurrentQuoteNumber, 501);

  bool hiddenMeanwhile = false, visibleBehindMap = false;
  ui.AnswerModal("frmAdmin", [&](TCustomForm&) { hiddenMeanwhile = !frmMain->Visible(); });
  ClickControl(frmMain->btnAdmin);
  EXPECT_TRUE(hiddenMeanwhile);
  EXPECT_TRUE(frmMain->Visible());
  ui.AnswerModal("frmMap", [&](TCustomForm&) { visibleBehindMap = frmMain->Visible(); });
  ClickControl(frmMain->btnMap);
  EXPECT_TRUE(visibleBehindMap);

  for (TImage* img : {frmMain->imgAdmin, frmMain->imgInv, frmMain->imgReports})
    EXPECT_FALSE(img->Picture()->Graphic()->Empty()) << img->Name();
  frmMain->btnQuotes->MouseMove(TShiftState{}, 1, 1);
  EXPECT_TRUE(frmMain->imgInv->Visible());
  EXPECT_FALSE(frmMain->imgAdmin->Visible());
  frmMain->btnReports->MouseMove(TShiftState{}, 1, 1);
  EXPECT_TRUE(frmMain->imgReports->Visible());
  EXPECT_FALSE(frmMain->imgInv->Visible());
}

TEST_F(AppSession, OneUserSession) {
  TTable* cus = DataModule1->tblCustomer;
  TTable* prod = DataModule1->tblProduct;
  // The user is in the administration windows (their modal opening is the main window test's).
  for (TCustomForm* f : std::initializer_list<TCustomForm*>{frmAdmin, frmCusAdmin, frmProdAdmin}) f->Show();

  // Customers: add two, one of them with a comma in its name and address.
  fillAndPress("frmNewCustomer", {{"DBEdit1", "Acme, Ltd"}, {"DBEdit2", "1 Main St, Suite 2"}, {"DBEdit6", "a@acme.test"}},
               "btnSave");
  frmCusAdmin->btnNewCusClick(nullptr);
  fillAndPress("frmNewCustomer", {{"DBEdit1", "Bolt Works"}, {"DBEdit7", "555 0100"}}, "btnSave");
  frmCusAdmin->btnNewCusClick(nullptr);
  EXPECT_EQ(cus->RecordCount(), 2);
  EXPECT_EQ(cus->State(), dsBrowse);

  // A required name left empty: the error shows, nothing is written, nothing stays pending.
  fillAndPress("frmNewCustomer", {{"DBEdit2", "Nowhere"}}, "btnSave");
  frmCusAdmin->btnNewCusClick(nullptr);
  EXPECT_EQ(ui.LastShown().Type, mtError);
  EXPECT_EQ(cus->RecordCount(), 2);
  EXPECT_EQ(cus->State(), dsBrowse);

  // Search: a prefix in any case, then the two notices.
  TypeText(frmCusAdmin->edtSearch, "bOL");
  frmCusAdmin->btnSearchClick(nullptr);
  EXPECT_EQ(cus->FieldByName("Cus_Name")->AsString(), "Bolt Works");
  frmCusAdmin->edtSearch->Clear();
  frmCusAdmin->btnSearchClick(nullptr);
  EXPECT_EQ(ui.LastMessage(), "Please enter a valid Customer Name.");
  TypeText(frmCusAdmin->edtSearch, "zz");
  frmCusAdmin->btnSearchClick(nullptr);
  EXPECT_EQ(ui.LastMessage(), "Customer Name not found.");

  // Edit the current customer (Bolt Works); closing without Save leaves nothing pending.
  fillAndPress("frmNewCustomer", {{"DBEdit8", "Thandi"}}, "btnSave");
  frmCusAdmin->btnEditCusClick(nullptr);
  EXPECT_EQ(cus->FieldByName("Cus_Contact")->AsString(), "Thandi");
  ui.AnswerModal("frmNewCustomer", [](TCustomForm& f) { TypeText(edit(f, "DBEdit8"), "Dropped"); });
  frmCusAdmin->btnEditCusClick(nullptr);
  EXPECT_EQ(cus->State(), dsBrowse);
  cus->Refresh();
  EXPECT_EQ(cus->FieldByName("Cus_Contact")->AsString(), "Thandi");

  // Products.
  fillAndPress("frmNewProd", {{"DBEdit1", "P1"}, {"DBEdit2", "Widget"}, {"DBEdit3", "200"}}, "btnSave");
  frmProdAdmin->btnNewClick(nullptr);
  fillAndPress("frmNewProd", {{"DBEdit1", "P2"}, {"DBEdit2", "Gadget"}, {"DBEdit3", "1234.5"}}, "btnSave");
  frmProdAdmin->btnNewClick(nullptr);
  EXPECT_EQ(prod->RecordCount(), 2);
  TypeText(frmProdAdmin->edtSearch, "wid");
  frmProdAdmin->btnSearchClick(nullptr);
  EXPECT_EQ(prod->FieldByName("Prod_Code")->AsString(), "P1");
  bool codeReadOnly = false;
  ui.AnswerModal("frmNewProd", [&](TCustomForm& f) {
    codeReadOnly = edit(f, "DBEdit1")->DBReadOnly();
    TypeText(edit(f, "DBEdit2"), "Widget Mk2");
    ClickControl(static_cast<TControl*>(f.FindComponent("btnSave")));
  });
  frmProdAdmin->btnEditClick(nullptr);
  EXPECT_TRUE(codeReadOnly);
  EXPECT_FALSE(frmNewProd->DBEdit1->DBReadOnly());
  EXPECT_EQ(prod->FieldByName("Prod_Description")->AsString(), "Widget Mk2");
  EXPECT_TRUE(frmProdAdmin->DBGrid1->Columns()->Items(0)->ReadOnly);  // the code is not edited in the grid

  // Prices: 10 % on P1, then an amount of -5.
  auto update = [&](TRbRadioButton* TfrmUpdatePrice::*mode, TEdit* TfrmUpdatePrice::*field, const char* value) {
    ui.AnswerModal("frmUpdatePrice", [=](TCustomForm& f) {
      auto& w = static_cast<TfrmUpdatePrice&>(f);
      ClickControl(w.*mode);
      TypeText(w.*field, value);
      for (int i = 0; i < w.ListView1->Items()->Count(); ++i)
        if (w.ListView1->Items()->Item(i)->Caption() == "P1") w.ListView1->Items()->Item(i)->SetChecked(true);
      ClickControl(w.btnUpdate);
      ClickControl(w.btnClose);
    });
    frmProdAdmin->btnUpdateClick(nullptr);
  };
  update(&TfrmUpdatePrice::rdbPercentage, &TfrmUpdatePrice::edtPercentage, "10");
  ASSERT_TRUE(prod->Locate("Prod_Code", "P1", {}));
  EXPECT_DOUBLE_EQ(prod->FieldByName("Prod_Price")->AsFloat(), 220.0);
  update(&TfrmUpdatePrice::rdbAmount, &TfrmUpdatePrice::edtAmount, "-5");
  ASSERT_TRUE(prod->Locate("Prod_Code", "P1", {}));
  EXPECT_DOUBLE_EQ(prod->FieldByName("Prod_Price")->AsFloat(), 215.0);
  ASSERT_TRUE(prod->Locate("Prod_Code", "P2", {}));
  EXPECT_DOUBLE_EQ(prod->FieldByName("Prod_Price")->AsFloat(), 1234.5);  // not ticked
  EXPECT_FALSE(frmUpdatePrice->rdbPercentage->Checked());
  EXPECT_FALSE(frmUpdatePrice->rdbAmount->Checked());

  // Company details with a logo, and the VAT rate; closing the VAT window without Save keeps the rate.
  String logo = dir.file("logo.bmp");
  {
    // A 1 x 1 pixel, 24-bit bitmap file.
    const unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                   40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
                                   0, 0, 255, 0};                                   // one red pixel, padded
    TFileStream f(logo, fmCreate);
    f.Write(bmp, sizeof bmp);
  }
  ui.AnswerModal("frmAdminCompany", [&](TCustomForm& f) {
    TypeText(edit(f, "DBEdit1"), "Quill Traders");
    TypeText(edit(f, "DBEdit11"), "2000");
    ui.AnswerFile(logo);
    ClickControl(static_cast<TControl*>(f.FindComponent("btnLogo")));
    ClickControl(static_cast<TControl*>(f.FindComponent("btnSave")));
  });
  size_t shownBefore = ui.Shown().size();
  frmAdmin->btnCompanyClick(nullptr);
  for (size_t i = shownBefore; i < ui.Shown().size(); ++i) EXPECT_NE(ui.Shown()[i].Kind, dkMessage) << ui.Shown()[i].Text;
  EXPECT_EQ(frmMain->DBImage1->Picture()->Width(), 1);  // the main window shows the logo
  TTable* com = DataModule1->tblCompany;
  EXPECT_EQ(com->State(), dsBrowse);
  EXPECT_EQ(com->FieldByName("Com_Name")->AsString(), "Quill Traders");
  EXPECT_EQ(com->FieldByName("Inv_Start_No")->AsInteger(), 2000);
  EXPECT_GT(static_cast<TBlobField*>(com->FieldByName("Com_Logo"))->BlobSize(), 0);
  fillAndPress("frmVAT", {{"DBEdit1", "15"}}, "btnSave");
  frmAdmin->btnVATClick(nullptr);
  ui.AnswerModal("frmVAT", [](TCustomForm& f) { TypeText(edit(f, "DBEdit1"), "99"); });
  frmAdmin->btnVATClick(nullptr);
  DataModule1->tblVAT->Refresh();
  EXPECT_DOUBLE_EQ(DataModule1->tblVAT->FieldByName("VAT_Percentage")->AsFloat(), 15.0);
  EXPECT_EQ(DataModule1->tblVAT->State(), dsBrowse);
  // A rate below 0 or above 100 % is refused with the range; the stored rate stays.
  for (const char* bad : {"-5", "150"}) {
    fillAndPress("frmVAT", {{"DBEdit1", bad}}, "btnSave");
    frmAdmin->btnVATClick(nullptr);
    EXPECT_EQ(ui.LastShown().Type, mtError) << bad;
    EXPECT_NE(ui.LastShown().Text.find("allowed range is 0 to 100"), String::npos) << ui.LastShown().Text;
    DataModule1->tblVAT->Refresh();
    EXPECT_DOUBLE_EQ(DataModule1->tblVAT->FieldByName("VAT_Percentage")->AsFloat(), 15.0);
    EXPECT_EQ(DataModule1->tblVAT->State(), dsBrowse);
  }
  // From the keyboard: Alt and a button's underlined letter reach the buttons on the panels of
  // the administration window and of the rate dialog, and the letter is not typed into the rate
  // (which would then be refused).
  size_t shownBeforeKeys = ui.Shown().size();
  ui.AnswerModal("frmVAT", [](TCustomForm& f) {
    auto* rate = edit(f, "DBEdit1");
    TypeText(rate, "15.5");
    PressKey(rate, 'S', TShiftState{ssAlt});
  });
  frmAdmin->Show();
  PressKey(frmAdmin, 'A', TShiftState{ssAlt});
  frmAdmin->Hide();
  ASSERT_EQ(ui.Shown().size(), shownBeforeKeys + 1);
  EXPECT_EQ(ui.Shown().back().Kind, dkModalForm);
  DataModule1->tblVAT->Refresh();
  EXPECT_DOUBLE_EQ(DataModule1->tblVAT->FieldByName("VAT_Percentage")->AsFloat(), 15.5);

  // Export both lists and read them back; an upper-case extension works, another one is refused.
  String cusCsv = dir.file("customers.CSV"), prodCsv = dir.file("products.csv");
  ui.AnswerFile(cusCsv);
  frmCusAdmin->btnExportClick(nullptr);
  EXPECT_EQ(readFile(cusCsv),
            "Cus_Name,Cus_Phone,Cus_Contact,Cus_Address1,Cus_Address2,Cus_Address3,Cus_Web_Address,Cus_Email,Cus_VAT_No\r\n"
            "\"Acme, Ltd\",,,\"1 Main St, Suite 2\",,,,a@acme.test,\r\n"
            "Bolt Works,555 0100,Thandi,,,,,,\r\n");
  EXPECT_TRUE(cus->Eof());
  EXPECT_EQ(frmCusAdmin->SaveDialog2->Title, "Save CSV File");
  ui.AnswerFile(prodCsv);
  frmProdAdmin->btnExportClick(nullptr);
  EXPECT_EQ(readFile(prodCsv), "Prod_Code,Prod_Description,Prod_Price\r\nP2,Gadget,1234.50\r\nP1,Widget Mk2,215.00\r\n");
  String xml = dir.file("products.xml");
  ui.AnswerFile(xml);
  frmProdAdmin->btnExportClick(nullptr);
  EXPECT_EQ(frmProdAdmin->SaveDialog2->Title, "Save XML File");
  EXPECT_NE(readFile(xml).find("Widget Mk2"), String::npos);
  String txt = dir.file("products.txt");
  ui.AnswerFile(txt);
  frmProdAdmin->btnExportClick(nullptr);
  EXPECT_EQ(ui.LastShown().Type, mtInformation);
  EXPECT_FALSE(FileExists(txt));

  // Deleting: refused while invoices, quotes or lines name the row; allowed otherwise.
  sql("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) SELECT 1, Cus_Code, '2026-01-01', 14 FROM Customer WHERE Cus_Name = 'Bolt Works'");
  sql("INSERT INTO QuoteLine (Quote_Number, Prod_Code, QLine_Units, QLine_Price) VALUES (7, 'P2', 1, 10)");
  struct { TTable* table; const char* field; const char* key; const char* refusal; bool deleted; } cases[] = {
      {cus, "Cus_Name", "Bolt Works", "This customer has invoices or quotes and cannot be deleted.", false},
      {cus, "Cus_Name", "Acme, Ltd", nullptr, true},
      {prod, "Prod_Code", "P2", "This product is used on invoice or quote lines and cannot be deleted.", false},
      {prod, "Prod_Code", "P1", nullptr, true},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(c.table->Locate(c.field, c.key, {})) << c.key;
    int before = c.table->RecordCount();
    ui.AnswerMessage(mrYes, "Delete selected record?");
    if (c.table == cus) frmCusAdmin->btnDeleteCusClick(nullptr);
    else frmProdAdmin->btnDeleteClick(nullptr);
    EXPECT_EQ(c.table->RecordCount(), before - (c.deleted ? 1 : 0)) << c.key;
    if (c.refusal) {
      EXPECT_EQ(ui.LastMessage(), c.refusal);
    }
  }
  // No answers left over, no box left without one.
  EXPECT_EQ(ui.PendingAnswers(), 0);
}

TEST_F(AppSession, EmailListJoinsTickedAddresses) {
  sql("INSERT INTO Customer (Cus_Name, Cus_Email) VALUES ('A', 'a@x'), ('B', NULL), ('C', 'c@x'), ('D', 'd@x')");
  DataModule1->tblCustomer->Refresh();
  struct { std::vector<int> ticked; const char* text; } cases[] = {
      {{0, 2, 3}, "a@x;c@x;d@x"}, {{0, 1, 2}, "a@x;;c@x"}, {{}, ""}};
  for (auto& c : cases) {
    ui.AnswerModal("frmCopyEmail", [&](TCustomForm& f) {
      auto& w = static_cast<TfrmCopyEmail&>(f);
      for (int i : c.ticked) w.ListView1->Items()->Item(i)->SetChecked(true);
      ClickControl(w.btnCopy);
    });
    Clipboard()->SetAsText("old");
    frmCusAdmin->btnEmailClick(nullptr);
    EXPECT_EQ(Clipboard()->AsText(), c.text);
    EXPECT_EQ(ui.LastMessage(), "Email list copied to Clipboard.");
    EXPECT_TRUE(DataModule1->tblCustomer->Eof());
  }
}

TEST_F(AppSession, PriceListTextAndEmptyExport) {
  EXPECT_EQ(PriceListText(1234.5), "R 1,234.50");
  EXPECT_EQ(PriceListText(5.5), "R 0,005.50");
  EXPECT_EQ(PriceListText(0.085), "R 0,000.085");
  EXPECT_EQ(PriceListText(3.3333), "R 0,003.3333");
  String path = dir.file("empty.csv");
  WriteGridCsv(frmProdAdmin->DBGrid1, path);
  EXPECT_EQ(readFile(path), "Prod_Code,Prod_Description,Prod_Price\r\n");
  // A name without extension gets ".csv" from the dialog.
  ui.AnswerFile(dir.file("plain"));
  frmProdAdmin->btnExportClick(nullptr);
  EXPECT_EQ(readFile(dir.file("plain.csv")), "Prod_Code,Prod_Description,Prod_Price\r\n");
  ui.AnswerMessage(mrYes);
  frmUpdatePrice->btnUpdateClick(nullptr);
  EXPECT_EQ(ui.LastMessage(), "Please select Percentage Update or Amount Update");
}

// A unit price stored with more decimals than the currency's shows them wherever a product's
// price is shown or written out, and editing the product keeps it.
TEST_F(AppSession, ProductPricesShowTheDecimalsTheyHave) {
  sql("INSERT INTO Product VALUES ('P7', 'Stamp', 0.085), ('P8', 'Pen', 12.5)");
  TTable* prod = DataModule1->tblProduct;
  prod->Refresh();
  frmProdAdmin->Show();
  TField* shown = frmProdAdmin->DBGrid1->Columns()->Items(2)->Field();
  ASSERT_EQ(shown->FieldName(), "Prod_Price");
  for (auto [code, text] : {std::pair{"P7", "0.085"}, {"P8", "12.50"}}) {
    ASSERT_TRUE(prod->Locate("Prod_Code", code, {}));
    EXPECT_EQ(shown->DisplayText(), PriceText(shown->AsFloat())) << code;
    EXPECT_NE(shown->DisplayText().find(text), String::npos) << code;
  }
  ASSERT_TRUE(prod->Locate("Prod_Code", "P7", {}));
  String editText;
  ui.AnswerModal("frmNewProd", [&](TCustomForm& f) {
    editText = edit(f, "DBEdit3")->Text();
    TypeText(edit(f, "DBEdit2"), "Stamp 2");
    ClickControl(static_cast<TControl*>(f.FindComponent("btnSave")));
  });
  frmProdAdmin->btnEditClick(nullptr);
  EXPECT_EQ(editText, PriceText(0.085));  // the edit without the focus shows the display text
  std::vector<String> listed;
  ui.AnswerModal("frmUpdatePrice", [&](TCustomForm& f) {
    auto& w = static_cast<TfrmUpdatePrice&>(f);
    for (int i = 0; i < w.ListView1->Items()->Count(); ++i) listed.push_back(w.ListView1->Items()->Item(i)->SubItems()->Strings(1));
    ClickControl(w.btnClose);
  });
  frmProdAdmin->btnUpdateClick(nullptr);
  EXPECT_EQ(listed, (std::vector<String>{"R 0,012.50", "R 0,000.085"}));
  String csv = dir.file("products.csv");
  WriteGridCsv(frmProdAdmin->DBGrid1, csv);
  EXPECT_EQ(readFile(csv), "Prod_Code,Prod_Description,Prod_Price\r\nP8,Pen,12.50\r\nP7,Stamp 2,0.085\r\n");
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Quillmere");
  q->SQL()->SetText("SELECT CAST(Prod_Price AS TEXT) FROM Product WHERE Prod_Code = 'P7'");
  q->Open();
  EXPECT_EQ(q->Fields()[0]->AsString(), "0.085");
}

TEST_F(AppSession, BadInputIsShownAsAnErrorAndChangesNothing) {
  sql("INSERT INTO Product VALUES ('P1', 'Widget', 200)");
  DataModule1->tblProduct->Refresh();
  frmProdAdmin->Show();
  // Enter in the search field searches.
  TypeText(frmProdAdmin->edtSearch, "WI\r");
  EXPECT_EQ(DataModule1->tblProduct->FieldByName("Prod_Code")->AsString(), "P1");
  EXPECT_TRUE(ui.Messages().empty());

  String notPicture = dir.file("notes.bmp");
  {
    TFileStream f(notPicture, fmCreate);
    f.Write("not a bitmap", 12);
  }
  struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a percentage that is no number",
       [&] {
         ui.AnswerModal("frmUpdatePrice", [](TCustomForm& f) {
           auto& w = static_cast<TfrmUpdatePrice&>(f);
           ClickControl(w.rdbPercentage);
           TypeText(w.edtPercentage, "ten");
           ClickControl(w.btnSelectAll);
           ClickControl(w.btnUpdate);
         });
         frmProdAdmin->btnUpdateClick(nullptr);
       }},
      {"a logo file that is no picture",
       [&] {
         ui.AnswerModal("frmAdminCompany", [&](TCustomForm& f) {
           ui.AnswerFile(notPicture);
           ClickControl(static_cast<TControl*>(f.FindComponent("btnLogo")));
           ClickControl(static_cast<TControl*>(f.FindComponent("btnSave")));
         });
         frmAdmin->btnCompanyClick(nullptr);
       }},
      {"an export into a folder that does not exist",
       [&] {
         ui.AnswerFile(dir.file("missing/products.csv"));
         frmProdAdmin->btnExportClick(nullptr);
       }},
  };
  for (auto& c : cases) {
    size_t shown = ui.Messages().size();
    c.act();
    ASSERT_GT(ui.Messages().size(), shown) << c.what;
    EXPECT_EQ(ui.LastShown().Type, mtError) << c.what;
  }
  ASSERT_TRUE(DataModule1->tblProduct->Locate("Prod_Code", "P1", {}));
  EXPECT_DOUBLE_EQ(DataModule1->tblProduct->FieldByName("Prod_Price")->AsFloat(), 200.0);
  EXPECT_TRUE(DataModule1->tblCompany->FieldByName("Com_Logo")->IsNull());
  EXPECT_EQ(DataModule1->tblCompany->State(), dsBrowse);
}

// A number the field cannot take is reported once, whether Save or Tab finds it, and the
// window stays with the typed text in the edit, so it can be corrected; nothing is saved.
TEST_F(AppSession, ABadNumberInAnEditIsReportedOnce) {
  struct {
    const char* form;
    const char* edit;
    const char* message;
    std::function<void()> open;
  } cases[] = {
      {"frmNewProd", "DBEdit3", "'abc' is not a valid floating point value", [] { frmProdAdmin->btnNewClick(nullptr); }},
      {"frmVAT", "DBEdit1", "'abc' is not a valid floating point value", [] { frmAdmin->btnVATClick(nullptr); }},
      {"frmAdminCompany", "DBEdit11", "'abc' is not a valid integer value", [] { frmAdmin->btnCompanyClick(nullptr); }},
  };
  String vat = DataModule1->tblVAT->FieldByName("VAT_Percentage")->AsString();
  String start = DataModule1->tblCompany->FieldByName("Inv_Start_No")->AsString();
  for (auto& c : cases) {
    SCOPED_TRACE(c.form);
    std::vector<std::vector<TShownDialog>> boxes;
    auto boxesOf = [&](const std::function<void()>& act) {
      size_t before = ui.Shown().size();
      act();
      boxes.emplace_back(ui.Shown().begin() + std::ptrdiff_t(before), ui.Shown().end());
    };
    ui.AnswerModal(c.form, [&](TCustomForm& f) {
      TDBEdit* e = edit(f, c.edit);
      TypeText(e, "abc");
      boxesOf([&] { ClickControl(static_cast<TControl*>(f.FindComponent("btnSave"))); });
      EXPECT_EQ(f.ModalResult(), mrNone);
      boxesOf([&] { PressKey(e, VK_TAB); });
      // A second Save is a new try and is told again.
      boxesOf([&] { ClickControl(static_cast<TControl*>(f.FindComponent("btnSave"))); });
      EXPECT_EQ(f.ModalResult(), mrNone);
      EXPECT_EQ(f.ActiveControl(), e);
      EXPECT_EQ(e->Text(), "abc");
    });
    c.open();
    ASSERT_EQ(boxes.size(), 3u);
    for (auto& shown : boxes) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].Kind, dkMessage);
      EXPECT_EQ(shown[0].Type, mtError);
      EXPECT_EQ(shown[0].Text.find(c.message), 0u) << shown[0].Text;
    }
  }
  EXPECT_EQ(DataModule1->tblProduct->RecordCount(), 0);
  for (TDataSet* ds : {static_cast<TDataSet*>(DataModule1->tblProduct), static_cast<TDataSet*>(DataModule1->tblVAT),
                       static_cast<TDataSet*>(DataModule1->tblCompany)})
    EXPECT_EQ(ds->State(), dsBrowse);
  DataModule1->tblVAT->Refresh();
  DataModule1->tblCompany->Refresh();
  EXPECT_EQ(DataModule1->tblVAT->FieldByName("VAT_Percentage")->AsString(), vat);
  EXPECT_EQ(DataModule1->tblCompany->FieldByName("Inv_Start_No")->AsString(), start);
}

// Prices, rates and amounts are taken as the windows show numbers, with the user's grouping and
// the currency symbol, in German, French and English; a text whose grouping stands wrong is
// refused with the field's message and changes nothing.
TEST_F(AppSession, NumbersAreTakenAsTheWindowsShowThem) {
  sql("INSERT INTO Product VALUES ('P1', 'Widget', 200)");
  TTable* prod = DataModule1->tblProduct;
  prod->Refresh();
  frmProdAdmin->Show();
  TFormatSettings de = FormatSettings(), fr = de, en = de;
  de.DecimalSeparator = ",", de.ThousandSeparator = ".", de.CurrencyString = "€", de.CurrencyFormat = 3;
  de.NegCurrFormat = 8;
  fr.DecimalSeparator = ",", fr.ThousandSeparator = "\u202F", fr.CurrencyString = "€", fr.CurrencyFormat = 3;
  en.CurrencyString = "£";
  const struct {
    const char* locale;
    const TFormatSettings* fs;
    const char* typed;
    double price;  // 0: refused
  } cases[] = {
      {"de", &de, "1.234,5678", 1234.5678}, {"de", &de, "1234,5678", 1234.5678}, {"de", &de, "1.234", 1234},
      {"de", &de, "1,234", 1.234}, {"de", &de, "1.234,50 €", 1234.5}, {"de", &de, "-1.234,50 €", -1234.5},
      {"de", &de, "1.23", 0}, {"de", &de, "1.234.5", 0}, {"de", &de, "1,234.50", 0},
      {"fr", &fr, "1\u202F234,5678", 1234.5678}, {"fr", &fr, "1 234,5", 1234.5}, {"fr", &fr, "1 234,50 €", 1234.5},
      {"fr", &fr, "12 34,5", 0},
      {"en", &en, "1,234.5678", 1234.5678}, {"en", &en, "£1,234.50", 1234.5}, {"en", &en, "(£1,234.50)", -1234.5},
      {"en", &en, "1.234", 1.234}, {"en", &en, "1,23", 0}, {"en", &en, "1.234,5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.locale) + " " + c.typed);
    SetFormatSettings(*c.fs);
    ASSERT_TRUE(prod->Locate("Prod_Code", "P1", {}));
    const double before = prod->FieldByName("Prod_Price")->AsFloat();
    size_t shown = ui.Messages().size();
    ui.AnswerModal("frmNewProd", [&](TCustomForm& f) {
      TypeText(edit(f, "DBEdit3"), c.typed);
      ClickControl(static_cast<TControl*>(f.FindComponent("btnSave")));
      if (f.ModalResult() == mrNone) ClickControl(static_cast<TControl*>(f.FindComponent("btnCancel")));
    });
    frmProdAdmin->btnEditClick(nullptr);
    prod->Refresh();
    ASSERT_TRUE(prod->Locate("Prod_Code", "P1", {}));
    if (c.price != 0) {
      EXPECT_EQ(ui.Messages().size(), shown);
      EXPECT_DOUBLE_EQ(prod->FieldByName("Prod_Price")->AsFloat(), c.price);
      // What the window shows is taken back as the same price.
      TField* price = prod->FieldByName("Prod_Price");
      prod->Edit();
      price->SetText(price->DisplayText());
      EXPECT_DOUBLE_EQ(price->AsFloat(), c.price) << price->DisplayText();
      prod->Cancel();
    } else {
      ASSERT_GT(ui.Messages().size(), shown);
      EXPECT_EQ(ui.LastShown().Type, mtError);
      EXPECT_DOUBLE_EQ(prod->FieldByName("Prod_Price")->AsFloat(), before);
    }
  }

  // The price update starts with a zero its "&Update" takes, and takes an amount as the list
  // shows prices; the VAT rate takes the user's form too.
  SetFormatSettings(de);
  sql("UPDATE Product SET Prod_Price = 200 WHERE Prod_Code = 'P1'");
  prod->Refresh();
  String startText;
  ui.AnswerModal("frmUpdatePrice", [&](TCustomForm& f) {
    auto& w = static_cast<TfrmUpdatePrice&>(f);
    startText = w.edtAmount->Text();
    ClickControl(w.rdbAmount);
    ClickControl(w.btnSelectAll);
    ClickControl(w.btnUpdate);  // the start text: nothing changes, nothing is refused
    TypeText(w.edtAmount, "€ 1.000,50");
    ClickControl(w.btnSelectAll);  // the refilled list has no ticks
    ClickControl(w.btnUpdate);
    ClickControl(w.btnClose);
  });
  size_t shown = ui.Messages().size();
  frmProdAdmin->btnUpdateClick(nullptr);
  EXPECT_EQ(ui.Messages().size(), shown);
  EXPECT_EQ(startText, "0,00");
  ASSERT_TRUE(prod->Locate("Prod_Code", "P1", {}));
  EXPECT_DOUBLE_EQ(prod->FieldByName("Prod_Price")->AsFloat(), 1200.5);
  fillAndPress("frmVAT", {{"DBEdit1", "15,5"}}, "btnSave");
  frmAdmin->btnVATClick(nullptr);
  DataModule1->tblVAT->Refresh();
  EXPECT_DOUBLE_EQ(DataModule1->tblVAT->FieldByName("VAT_Percentage")->AsFloat(), 15.5);
}

TEST_F(AppSession, ProductCodeIsNotEditedInTheGrid) {
  sql("INSERT INTO Product VALUES ('P1', 'Widget', 200)");
  DataModule1->tblProduct->Refresh();
  frmProdAdmin->Show();
  TDBGrid* g = frmProdAdmin->DBGrid1;
  g->SetSelectedIndex(0);
  TypeText(g, "X9");
  g->SetSelectedIndex(1);
  TypeText(g, "Sprocket");
  PressKey(g, VK_RETURN);
  DataModule1->tblProduct->CheckBrowseMode();
  DataModule1->tblProduct->Refresh();
  EXPECT_EQ(DataModule1->tblProduct->FieldByName("Prod_Code")->AsString(), "P1");
  EXPECT_EQ(DataModule1->tblProduct->FieldByName("Prod_Description")->AsString(), "Sprocket");
  // Insert in the grid adds a product through the entry window, where the code can be typed.
  ui.AnswerModal("frmNewProd", [](TCustomForm& f) {
    TypeText(edit(f, "DBEdit1"), "P2");
    TypeText(edit(f, "DBEdit2"), "Gear");
    TypeText(edit(f, "DBEdit3"), "3");
    ClickControl(static_cast<TControl*>(f.FindComponent("btnSave")));
  });
  g->SetFocus();
  PressKey(g, VK_INSERT);
  EXPECT_EQ(DataModule1->tblProduct->State(), dsBrowse);
  EXPECT_EQ(DataModule1->tblProduct->RecordCount(), 2);
  EXPECT_TRUE(DataModule1->tblProduct->Locate("Prod_Code", "P2", {}));
}

// A price typed into the grid is kept only when the list is closed with its own Close button.
TEST_F(AppSession, AGridEditIsAbandonedUnlessTheListIsClosedByItsOwnButton) {
  sql("INSERT INTO Product VALUES ('P1', 'Widget', 200)");
  DataModule1->tblProduct->Refresh();
  auto typePrice = [](const String& price) {
    TDBGrid* g = frmProdAdmin->DBGrid1;
    g->SetFocus();
    g->SetSelectedIndex(2);
    TypeText(g, price);
    EXPECT_EQ(DataModule1->tblProduct->State(), dsEdit);
  };
  auto price = [] {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Quillmere");
    q->SQL()->SetText("SELECT Prod_Price FROM Product WHERE Prod_Code = 'P1'");
    q->Open();
    return FloatToStr(q->Fields()[0]->AsFloat());
  };
  ui.AnswerModal("frmProdAdmin", [&](TCustomForm& f) {
    typePrice("999");
    f.Close();  // the title bar's close box
  });
  frmProdAdmin->ShowModal();
  EXPECT_EQ(DataModule1->tblProduct->State(), dsBrowse);
  EXPECT_EQ(price(), "200");
  EXPECT_FALSE(frmProdAdmin->DBGrid1->EditorMode());  // nor does the grid still show it
  ui.AnswerModal("frmProdAdmin", [&](TCustomForm&) {
    typePrice("250");
    ClickControl(frmProdAdmin->btnClose);
  });
  frmProdAdmin->ShowModal();
  EXPECT_EQ(price(), "250");
}

// Layouts as the windows load and open.
TEST_F(AppSession, WindowsOpenAsTheirLayoutsSay) {
  struct Button {
    TXiButton* button;
    int left, top;
  } buttons[] = {{frmFinReports->btnDateRevenue, 16, 56},  {frmFinReports->btnMonthEndStat, 216, 56},
                 {frmFinReports->btnAllUnpaidInvoices, 416, 56}, {frmFinReports->btnNewReport, 16, 160},
                 {frmFinReports->btnEditReport, 216, 160}, {frmFinReports->btnPreviewReport, 416, 160}};
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.button->Name());
    EXPECT_EQ(b.button->BoundsRect(), Bounds(b.left, b.top, 150, 75));
    EXPECT_EQ(b.button->Layout(), blGlyphTop);
  }

  // New Product starts in Product Code (which Tab skips).
  TWinControl* focused = nullptr;
  ui.AnswerModal("frmNewProd", [&](TCustomForm& f) {
    focused = f.ActiveControl();
    ClickControl(frmNewProd->btnCancel);
  });
  frmProdAdmin->btnNewClick(nullptr);
  EXPECT_EQ(focused, frmNewProd->DBEdit1);

  // The customer invoice list opens maximised every time, the first time too, with Close at
  // the right edge.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ui.AnswerModal("frmMainInvoice", [&](TCustomForm& f) {
      EXPECT_EQ(f.WindowState(), wsMaximized);
      EXPECT_EQ(f.Width(), Screen->Width());
      EXPECT_EQ(f.Height(), Screen->Height());
      EXPECT_EQ(frmMainInvoice->btnClose->Left(), f.Width() - 105);
    });
    frmMainInvoice->ShowModal();
  }
}

TEST_F(AppSession, AdministrationHintsAndExit) {
  frmAdmin->Show();
  struct { TControl* over; const char* text; } cases[] = {
      {frmAdmin->btnCustomer, "Administration functions for the Customer table."},
      {frmAdmin->btnVAT, "Administration functions for the VAT table."},
      {frmAdmin->Label1, ""},
      {frmAdmin->btnCompany, "Administration functions for your Company Information."},
      {frmAdmin->btnClose, ""},
  };
  // Through the window system: the panel under a button must not clear the button's hint.
  for (auto& c : cases) {
    HoverControl(c.over, 3, 3);
    EXPECT_EQ(frmAdmin->Label2->Caption(), c.text) << c.over->Name();
  }
  // Exit closes the main window and ends the message loop.
  frmMain->Show();
  ClickControl(frmMain->btnExit);
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
  if (!frmMain) objects.erase(objects.begin());  // freed by its close
}

// Run in a child of the next test, whose print server takes connections and never answers.
TEST_F(AppSession, DISABLED_StartsWithoutThePrintServer) {
  ASSERT_TRUE(std::getenv("CUPS_SERVER"));
  EXPECT_EQ(objects.size(), ApplicationClassNames().size());
}

TEST(AppStartup, StartUpNeverAsksThePrintServer) {
  TSilentServer server;
  ASSERT_TRUE(server.Listening());
  std::string out;
  EXPECT_TRUE(RunTestInChild("CUPS_SERVER='" + server.Socket() + "'", "AppSession.DISABLED_StartsWithoutThePrintServer",
                             &out))
      << out;
  EXPECT_EQ(server.Connections(), 0);
}

TEST(AppStartup, SplashStaysUntilItsTimerHasFired) {
  Application->ResetTerminated();
  // A clock ten times as fast: the splash waits its whole interval by the tick count.
  static const auto realStart = std::chrono::steady_clock::now();
  SetTickCountOverride([]() -> uint32_t {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart);
    return uint32_t(ms.count() * 10);
  });
  auto restoreClock = ScopeExit([] { SetTickCountOverride(nullptr); });
  uint32_t start = GetTickCount();
  int frames = 0;
  // The splash animates while it waits: its animator has frames to step through.
  auto probe = std::make_unique<TTimer>(nullptr);
  probe->SetInterval(20);
  probe->OnTimer = [&](TObject*) {
    if (frmSplashscreen) frames = frmSplashscreen->QxGIFAnimator1->Image()->Count();
  };
  probe->SetEnabled(true);
  ShowSplashUntilTimerFires();
  EXPECT_GT(frames, 1);
  EXPECT_GE(GetTickCount() - start, 3000u);
  EXPECT_EQ(frmSplashscreen, nullptr);
}

TEST(AppStartup, AnUnreadableAliasFileStopsTheProgramAndNamesIt) {
  TempDir dir;
  String ini = dir.file("dbengine.ini");
  {
    TFileStream f(ini, fmCreate);
    String utf16("\xFF\xFE[\0A\0l\0", 8);
    f.WriteBuffer(utf16.data(), int64_t(utf16.size()));
  }
  // Start-up sets the program's path, formats, page measurement and title: all put back after.
  String program = ProgramPath(), title = Application->Title();
  bool usMeasurement = QRUSMeasurement();
  auto restore = ScopeExit([&] {
    unsetenv("QUILLMERE_DBENGINE_INI");
    SetProgramPath(program);
    Application->SetTitle(title);
    Session()->ReloadConfig();
    SetFormatSettings(TFormatSettings());
    SetQRUSMeasurement(usMeasurement);
  });
  setenv("QUILLMERE_DBENGINE_INI", ini.c_str(), 1);
  TUiScript ui;
  String name = program;
  char* argv[] = {name.data(), nullptr};
  EXPECT_EQ(RunQuillmere(1, argv), 1);
  EXPECT_NE(ui.LastMessage().find("'" + ini + "' could not be read"), String::npos) << ui.LastMessage();
  EXPECT_EQ(frmMain, nullptr);  // no window was made
}

TEST(AppStartup, EveryLayoutReadsWithoutSkippedProperties) {
  TempDir dir;
  SetupQuillmereDatabase(dir.file("q.sqlite"));
  Session()->AddAlias("Quillmere", dir.file("q.sqlite"));
  TObject* dm = CreateInstance(TDataModule1::StaticClass(), nullptr);
  for (const char* name : {"TfrmMain", "TfrmSplashscreen", "TfrmMap", "TfrmAdmin", "TfrmCusAdmin", "TfrmNewCustomer",
                           "TfrmCopyEmail", "TfrmProdAdmin", "TfrmNewProd", "TfrmUpdatePrice", "TfrmAdminCompany",
                           "TfrmVAT", "TfrmImport", "TfrmImportProd", "TfrmDatePicker", "TfrmCustomerPicker",
                           "TfrmFinReports"}) {
    TObject* f = CreateInstance(FindClass(name), nullptr);
    EXPECT_TRUE(LastReadSkippedProperties().empty()) << name << ": " << LastReadSkippedProperties().front();
    f->Free();
  }
  dm->Free();
  Session()->DeleteAlias("Quillmere");
}

}  // namespace
