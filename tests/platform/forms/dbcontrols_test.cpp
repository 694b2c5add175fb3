#include <gtest/gtest.h>

#include <functional>

#include "platform/data/dbsetup.h"
#include "platform/data/dbtables.h"
#include "platform/forms/dbctrls.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/testdriver.h"
#include "tests/support/testsupport.h"

namespace {

class DbControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetupQuillmereDatabase(dir.file("db.sqlite"));
    Session()->AddAlias("QMForms", dir.file("db.sqlite"));
    Session()->OpenDatabase("QMForms")->Execute(
        "INSERT INTO Customer (Cus_Name, Cus_Email) VALUES ('Ann', 'ann@x.org'), ('Bob', 'bob@x.org'), ('Cleo', '')");
    Session()->OpenDatabase("QMForms")->Execute(
        "INSERT INTO Product (Prod_Code, Prod_Description, Prod_Price) VALUES ('P1', 'Pen', 1.5), ('P2', 'Paper', 4), ('P3', 'Ink', 9)");
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetClientWidth(500);
    form->SetClientHeight(300);
    customers = table("Customer.DB");
    srcCustomers = new TDataSource(form);
    srcCustomers->SetDataSet(customers);
  }
  void TearDown() override {
    form->Free();
    Session()->DeleteAlias("QMForms");
  }
  TTable* table(const String& name) {
    auto* t = new TTable(form);
    t->SetDatabaseName("QMForms");
    t->SetTableName(name);
    return t;
  }
  template <class T>
  T* add() {
    auto* c = new T(form);
    c->SetParent(form);
    return c;
  }
  TempDir dir;
  TForm* form = nullptr;
  TTable* customers = nullptr;
  TDataSource* srcCustomers = nullptr;
};

TEST_F(DbControlsTest, EditShowsTheRowAndWritesTypedTextWhenTheRowIsPosted) {
  auto* name = add<TDBEdit>();
  name->SetDataSource(srcCustomers);
  name->SetDataField("Cus_Name");
  auto* email = add<TDBText>();
  email->SetDataSource(srcCustomers);
  email->SetDataField("Cus_Email");
  customers->Open();
  form->Show();
  EXPECT_EQ(name->Text(), "Ann");
  EXPECT_EQ(email->Caption(), "ann@x.org");
  EXPECT_EQ(name->MaxLength(), 50);
  TypeText(name, "Anna");
  EXPECT_EQ(customers->State(), dsEdit);
  customers->Next();  // moving posts the pending edit
  EXPECT_EQ(name->Text(), "Bob");
  customers->First();
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Anna");
  // Escape gives back the stored value; a read-only edit takes no typing.
  TypeText(name, "Zed");
  PressKey(name, VK_ESCAPE);
  EXPECT_EQ(name->Text(), "Anna");
  customers->Cancel();
  name->SetDBReadOnly(true);
  TypeText(name, "Q");
  EXPECT_EQ(name->Text(), "Anna");
  EXPECT_EQ(customers->State(), dsBrowse);
}

// Text the field cannot take fails every path that writes it (leaving the edit, posting, the
// window's own refocusing after the box), but the user sees one box for each thing they do.
TEST_F(DbControlsTest, TextTheFieldCannotTakeIsReportedOnceForEachUserAction) {
  TTable* products = table("Product.DB");
  auto* src = new TDataSource(form);
  src->SetDataSet(products);
  auto* price = add<TDBEdit>();
  price->SetDataSource(src);
  price->SetDataField("Prod_Price");
  auto* next = add<TEdit>();
  next->SetBounds(0, 40, 100, 21);
  auto* save = add<TButton>();
  save->SetBounds(0, 80, 75, 25);
  int saved = 0;
  save->OnClick = [&](TObject*) {
    try {
      products->UpdateRecord();
      products->Post();
      ++saved;
    } catch (...) {
      Application->HandleException();
    }
  };
  // A window that puts the cursor in another field whenever it is activated again (after a box).
  form->OnActivate = [&](TObject*) { next->SetFocus(); };
  products->Open();
  form->Show();
  TUiScript ui;
  TypeText(price, "abc");
  auto boxesOf = [&](const std::function<void()>& act) {
    size_t before = ui.Messages().size();
    act();
    std::vector<String> all = ui.Messages();
    return std::vector<String>(all.begin() + std::ptrdiff_t(before), all.end());
  };
  const std::vector<String> once{"'abc' is not a valid floating point value."};
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(boxesOf([&] { ClickControl(save); }), once);
    EXPECT_EQ(boxesOf([&] { PressKey(price, VK_TAB); }), once);
    EXPECT_EQ(boxesOf([&] { ClickControl(next); }), once);
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(form->ActiveControl(), price);
  EXPECT_EQ(price->Text(), "abc");
  EXPECT_EQ(products->State(), dsEdit);
  // Corrected, the same button saves.
  TypeText(price, "2.5");
  EXPECT_TRUE(boxesOf([&] { ClickControl(save); }).empty());
  EXPECT_EQ(saved, 1);
  EXPECT_DOUBLE_EQ(products->FieldByName("Prod_Price")->AsFloat(), 2.5);
}

TEST_F(DbControlsTest, GridEditsInPlaceAndPostsWhenTheCursorMoves) {
  auto* grid = add<TDBGrid>();
  grid->SetBounds(0, 0, 480, 200);
  grid->SetDataSource(srcCustomers);
  customers->Open();
  form->Show();
  ASSERT_GE(grid->ColumnCount(), 3);
  EXPECT_EQ(grid->VisibleColumn(1)->FieldName(), "Cus_Name");
  EXPECT_EQ(grid->VisibleColumn(1)->Title()->Caption(), "Cus_Name");
  EXPECT_EQ(grid->CurrentRow(), 0);
  std::vector<String> clicked;
  grid->OnCellClick = [&](TColumn* c) { clicked.push_back(c->FieldName()); };
  grid->SetSelectedIndex(1);
  grid->SetFocus();
  TypeText(grid, "Bea");
  EXPECT_EQ(customers->State(), dsEdit);
  PressKey(grid->InplaceEditor(), VK_DOWN);  // posts and moves on
  EXPECT_EQ(customers->State(), dsBrowse);
  EXPECT_EQ(grid->CurrentRow(), 1);
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Bob");
  customers->First();
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Bea");
  // Escape abandons a row being edited.
  TypeText(grid, "X");
  PressKey(grid->InplaceEditor(), VK_ESCAPE);
  EXPECT_EQ(customers->State(), dsBrowse);
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Bea");
  // A click on another row moves the dataset there.
  TRect r = grid->CellRect(2, 3);
  grid->Perform(WM_LBUTTONDOWN, 1, (intptr_t(r.Top + 3) << 16) | (r.Left + 3));
  grid->Perform(WM_LBUTTONUP, 0, (intptr_t(r.Top + 3) << 16) | (r.Left + 3));
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Cleo");
  EXPECT_EQ(clicked, std::vector<String>{"Cus_Name"});
}

TEST_F(DbControlsTest, GridScrollBarsAndWheelMoveTheRecordAndPostTheEdit) {
  auto* grid = add<TDBGrid>();
  grid->SetBounds(0, 0, 480, 200);
  grid->SetDataSource(srcCustomers);
  customers->Open();
  form->Show();
  EXPECT_FALSE(grid->VertScrollBarShown());  // three rows fit
  for (int i = 0; i < 30; ++i) {
    customers->Append();
    customers->FieldByName("Cus_Name")->SetAsString(Format("Zoe %02d", {i}));
    customers->Post();
  }
  customers->First();
  EXPECT_TRUE(grid->VertScrollBarShown());
  EXPECT_LT(grid->ClientWidth(), 480);
  // Dragging the thumb moves the dataset, which posts what was typed.
  grid->SetSelectedIndex(1);
  grid->SetFocus();
  TypeText(grid, "Abe");
  grid->ScrollBarMoved(true, 20);
  EXPECT_EQ(customers->RecNo(), 21);
  EXPECT_EQ(customers->State(), dsBrowse);
  ScrollWheel(grid, 2);
  EXPECT_EQ(customers->RecNo(), 23);
  ScrollWheel(grid, -1);
  EXPECT_EQ(customers->RecNo(), 22);
  customers->First();
  EXPECT_EQ(customers->FieldByName("Cus_Name")->AsString(), "Abe");
  // Too narrow for its columns: the horizontal bar scrolls whole columns.
  grid->SetWidth(150);
  ASSERT_TRUE(grid->HorzScrollBarShown());
  grid->ScrollBarMoved(false, 3);
  EXPECT_EQ(grid->LeftCol(), 3);
  grid->SetWidth(20000);  // every column fits again
  EXPECT_FALSE(grid->HorzScrollBarShown());
  EXPECT_EQ(grid->LeftCol(), 1);
}

TEST_F(DbControlsTest, LookupComboListsRowsAndMovesItsListDataset) {
  TTable* products = table("Product.db");
  auto* srcProducts = new TDataSource(form);
  srcProducts->SetDataSet(products);
  auto* combo = add<TDBLookupComboBox>();
  combo->KeyField = "Prod_Code";
  combo->ListField = "Prod_Description";
  combo->SetListSource(srcProducts);
  products->Open();
  form->Show();
  EXPECT_EQ(combo->Items()->Count(), 3);
  EXPECT_EQ(products->FieldByName("Prod_Code")->AsString(), "P1");  // filling keeps the position
  PickItem(combo, "Ink");
  EXPECT_EQ(combo->KeyValue(), "P3");
  EXPECT_EQ(products->FieldByName("Prod_Code")->AsString(), "P3");
  // The shown entry stays when the list dataset moves elsewhere.
  products->First();
  EXPECT_EQ(combo->Text(), "Ink");
  // Another window walking the rows leaves the list; a row changed shows in it.
  products->DisableControls();
  for (products->First(); !products->Eof(); products->Next()) {
  }
  products->EnableControls();
  EXPECT_EQ(combo->Items()->Get(1), "Paper");
  products->Locate("Prod_Code", "P2", {});
  products->Edit();
  products->FieldByName("Prod_Description")->SetAsString("Writing paper");
  products->Post();
  EXPECT_EQ(combo->Items()->Get(1), "Writing paper");
  EXPECT_EQ(combo->Text(), "Ink");
}

TEST_F(DbControlsTest, MemoAndCheckBoxFollowTheRow) {
  auto* memo = add<TDBMemo>();
  memo->SetDataSource(srcCustomers);
  memo->SetDataField("Cus_Email");
  customers->Open();
  form->Show();
  EXPECT_EQ(memo->Lines()->Get(0), "ann@x.org");
  memo->SetText("new@x.org");
  customers->Post();
  EXPECT_EQ(customers->FieldByName("Cus_Email")->AsString(), "new@x.org");
  customers->Last();
  EXPECT_EQ(memo->Lines()->Count(), 0);

  // A text field shown as a check box by its two stored values.
  Session()->OpenDatabase("QMForms")->Execute(
      "INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT, Inv_Paid) VALUES (1, 1, '2026-01-02', 14, 'NO'), "
      "(2, 1, '2026-01-03', 14, 'YES')");
  TTable* invoices = table("Invoice.DB");
  auto* srcInvoices = new TDataSource(form);
  srcInvoices->SetDataSet(invoices);
  auto* paid = add<TDBCheckBox>();
  paid->ValueChecked = "YES";
  paid->ValueUnchecked = "NO";
  paid->SetDataSource(srcInvoices);
  paid->SetDataField("Inv_Paid");
  invoices->Open();
  EXPECT_FALSE(paid->Checked());
  invoices->Next();
  EXPECT_TRUE(paid->Checked());
  invoices->First();
  ClickControl(paid);
  EXPECT_EQ(invoices->State(), dsEdit);
  invoices->Next();  // moving posts the tick
  invoices->First();
  EXPECT_EQ(invoices->FieldByName("Inv_Paid")->AsString(), "YES");
  paid->SetDBReadOnly(true);
  ClickControl(paid);
  EXPECT_TRUE(paid->Checked());
  EXPECT_EQ(invoices->State(), dsBrowse);
}

TEST_F(DbControlsTest, ImageLoadedFromAFileIsStoredWithTheRow) {
  Session()->OpenDatabase("QMForms")->Execute("INSERT INTO Company (Com_Name) VALUES ('Acme')");
  TTable* company = table("Company.db");
  auto* src = new TDataSource(form);
  src->SetDataSet(company);
  auto* logo = add<TDBImage>();
  logo->SetDataSource(src);
  logo->SetDataField("Com_Logo");
  company->Open();
  form->Show();
  EXPECT_TRUE(logo->Picture()->Graphic() == nullptr || logo->Picture()->Graphic()->Empty());
  TBitmap bmp;
  bmp.SetSize(24, 16);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(Rect(0, 0, 24, 16));
  bmp.SaveToFile(dir.file("logo.bmp"));
  logo->Picture()->LoadFromFile(dir.file("logo.bmp"));
  EXPECT_EQ(company->State(), dsEdit);
  company->Cancel();  // cancelling gives the stored (empty) picture back
  EXPECT_TRUE(company->FieldByName("Com_Logo")->IsNull());
  EXPECT_TRUE(logo->Picture()->Graphic() == nullptr || logo->Picture()->Graphic()->Empty());
  logo->Picture()->LoadFromFile(dir.file("logo.bmp"));
  company->Post();
  company->Close();
  company->Open();
  ASSERT_FALSE(company->FieldByName("Com_Logo")->IsNull());
  EXPECT_EQ(logo->Picture()->Width(), 24);
  EXPECT_EQ(logo->Picture()->Height(), 16);
  // Bytes that are no picture show nothing rather than failing.
  company->Edit();
  static_cast<TBlobField*>(company->FieldByName("Com_Logo"))->SetBytes("not a picture");
  EXPECT_TRUE(logo->Picture()->Graphic() == nullptr || logo->Picture()->Graphic()->Empty());
  company->Cancel();
  EXPECT_EQ(logo->Picture()->Width(), 24);
}

}  // namespace
