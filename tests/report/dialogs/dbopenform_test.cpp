// Table lists and the "Open table" dialog in alias and directory mode.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/data/session.h"
#include "platform/forms/testdriver.h"
#include "report/dialogs/dbopenform.h"
#include "tests/support/testsupport.h"

namespace {

// A folder "data" whose database has Customer and Invoice (and a system table), an empty
// folder "other", and the alias "QMOpen" with Customer and Product.
class OpenTable : public ::testing::Test {
protected:
  void SetUp() override {
    ForceDirectories(dir.file("data"));
    ForceDirectories(dir.file("other"));
    make(dir.file("data/quillmere.sqlite"), {"Customer", "Invoice", "qm_meta"});
    make(dir.file("alias.sqlite"), {"Customer", "Product"});
    Session()->AddAlias("QMOpen", dir.file("alias.sqlite"));
    owner = std::make_unique<TComponent>(nullptr);
  }
  void TearDown() override {
    owner.reset();
    Session()->DeleteAlias("QMOpen");
  }
  static void make(const String& file, std::initializer_list<const char*> tables) {
    std::ofstream(file).close();
    Session()->AddAlias("QMMake", file);
    TDatabase* db = Session()->OpenDatabase("QMMake");
    for (const char* t : tables) db->Execute(String("create table ") + t + " (id integer)");
    Session()->CloseDatabase(db);
    Session()->DeleteAlias("QMMake");
  }
  // One dialog at a time, as the editors show it: the previous one goes.
  TDBOpenForm* form(const String& initial, const TStrings* available = nullptr, bool only = false) {
    if (last) last->Free();
    auto* f = new TDBOpenForm(owner.get());
    last = f;
    f->InitialDatabase = initial;
    f->AvailableTableNames = available;
    f->DefaultDatabaseOnly = only;
    TStringList aliases;
    aliases.SetText("Other\r\nQMOpen");
    f->Setup("*.DB*|*.DB*", &aliases, GetDatabaseTablesProc([](const TStrings* avail, const String& db, TStrings* dest) {
      GetFilteredTableNames(avail, nullptr, db, dest);
    }));
    return f;
  }
  // Shows the dialog, lets act work it, and returns whether it closed with OK.
  static bool show(TDBOpenForm* f, std::function<void(TDBOpenForm&)> act) {
    TUiScript ui;
    ui.AnswerModal("DBOpenForm", [&](TCustomForm& c) { act(static_cast<TDBOpenForm&>(c)); });
    return f->ShowModal() == mrOk;
  }

  TempDir dir;
  std::unique_ptr<TComponent> owner;
  TWeakRef<TDBOpenForm> last;
};

TEST_F(OpenTable, ListsNarrowedIgnoringCaseAndEachNameOnce) {
  TStringList dest, avail, items;
  GetFilteredTableNames(nullptr, nullptr, "QMOpen", &dest);
  EXPECT_EQ(dest.Text(), "Customer.DB\r\nProduct.DB\r\n");
  GetFilteredTableNames(nullptr, nullptr, dir.file("data"), &dest);
  EXPECT_EQ(dest.Text(), "Customer.DB\r\nInvoice.DB\r\n");
  avail.SetText("customer.db");
  GetFilteredTableNames(&avail, nullptr, "QMOpen", &dest);
  EXPECT_EQ(dest.Text(), "Customer.DB\r\n");
  GetFilteredTableNames(nullptr, nullptr, "NoSuchAlias", &dest);
  EXPECT_EQ(dest.Count(), 0);
  GetFilteredTableNames(nullptr, nullptr, dir.file("other"), &dest);
  EXPECT_EQ(dest.Count(), 0);

  TStringList names;
  names.SetText("Alpha\r\nQMOpen\r\nalpha");
  String selected;
  FillDatabaseNames(&names, &items, "qmopen", nullptr, false, selected);
  EXPECT_EQ(items.Text(), "qmopen\r\nAlpha\r\n");
  EXPECT_EQ(selected, "qmopen");
  FillDatabaseNames(&names, &items, "qmopen", nullptr, true, selected);
  EXPECT_EQ(items.Text(), "qmopen\r\n");
  FillDatabaseNames(nullptr, &items, "", nullptr, false, selected);
  EXPECT_GE(items.IndexOf("QMOpen"), 0);
  EXPECT_EQ(selected, "");
}

TEST_F(OpenTable, AliasMode) {
  TDBOpenForm* f = form("qmopen");
  EXPECT_EQ(f->GetText(), "Open table");
  EXPECT_EQ(f->FileEdit->GetText(), "*.DB*");
  EXPECT_EQ(f->AliasComboBox->GetText(), "QMOpen");
  EXPECT_EQ(f->FileListBox->Items()->Text(), "Customer.DB\r\nProduct.DB\r\n");
  EXPECT_TRUE(f->AliasComboBox->Enabled());
  EXPECT_TRUE(show(f, [](TDBOpenForm& d) {
    ClickControl(d.OpenButton);  // nothing chosen yet
    EXPECT_EQ(d.ModalResult(), mrNone);
    PickItem(d.FileListBox, "Product.DB");
    EXPECT_EQ(d.FileEdit->GetText(), "Product.DB");
    PressKey(d.FileListBox, VK_RETURN);
  }));
  EXPECT_EQ(f->SelectedTable, "Product.DB");
  EXPECT_EQ(f->SelectedDatabase, "QMOpen");

  // Only the start database: navigation disabled and grey.
  TDBOpenForm* only = form("QMOpen", nullptr, true);
  for (TWinControl* c : std::initializer_list<TWinControl*>{only->DirectoryListBox, only->DriveComboBox,
                                                              only->AliasComboBox, only->FileEdit}) {
    EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_EQ(c->Font()->Color(), TColorOf(0x808080)) << c->Name();
  }
  // A filter without "|" leaves the name empty.
  only->SetDBOpenFilter("*.DB*");
  EXPECT_EQ(only->FileEdit->GetText(), "");
}

TEST_F(OpenTable, DirectoryMode) {
  TDBOpenForm* f = form(dir.file("data") + "/");
  EXPECT_TRUE(f->DirectoryMode());
  EXPECT_EQ(f->Directory(), dir.file("data"));
  EXPECT_EQ(f->FileListBox->Items()->Text(), "Customer.DB\r\nInvoice.DB\r\n");
  EXPECT_TRUE(show(f, [](TDBOpenForm& d) {
    for (const char* stays : {"*.DB*", "Nope.DB", ""}) {
      TypeText(d.FileEdit, stays);
      ClickControl(d.OpenButton);
      EXPECT_EQ(d.ModalResult(), mrNone) << stays;
    }
    TypeText(d.FileEdit, "customer.db");
    ClickControl(d.OpenButton);
  }));
  EXPECT_EQ(f->SelectedTable, "customer.db");
  EXPECT_EQ(f->SelectedDatabase, dir.file("data"));

  TStringList avail;
  avail.SetText("Customer.DB");
  EXPECT_EQ(form(dir.file("data"), &avail)->FileListBox->Items()->Text(), "Customer.DB\r\n");

  // Neither alias nor folder: the current folder.
  TDBOpenForm* bogus = form(dir.file("missing"));
  EXPECT_EQ(bogus->Directory(), ExcludeTrailingBackslash(GetCurrentDir()));
  EXPECT_TRUE(bogus->DirectoryMode());

  // An empty list double-clicked keeps the dialog open.
  TDBOpenForm* empty = form(dir.file("other"));
  EXPECT_FALSE(show(empty, [](TDBOpenForm& d) {
    EXPECT_EQ(d.FileListBox->Items()->Count(), 0);
    d.FileListBox->OnDblClick(d.FileListBox);
    EXPECT_EQ(d.ModalResult(), mrNone);
  }));
}

TEST_F(OpenTable, TypedPaths) {
  const String data = dir.file("data");
  // "Open" on a typed path takes its folder as the database and its last part as the table.
  TDBOpenForm* f = form(dir.file("other"));
  EXPECT_TRUE(show(f, [&](TDBOpenForm& d) {
    TypeText(d.FileEdit, data + "/Invoice.DB");
    ClickControl(d.OpenButton);
  }));
  EXPECT_EQ(f->SelectedDatabase, data);
  EXPECT_EQ(f->SelectedTable, "Invoice.DB");

  // Enter moves to the folder and opens a table it has.
  TDBOpenForm* g = form("QMOpen");
  EXPECT_TRUE(show(g, [&](TDBOpenForm& d) {
    TypeText(d.FileEdit, data + "/");
    PressKey(d.FileEdit, VK_RETURN);
    EXPECT_TRUE(d.DirectoryMode());
    EXPECT_EQ(d.Directory(), data);
    EXPECT_EQ(d.FileEdit->GetText(), "");  // "*.*" is no table
    EXPECT_EQ(d.FileListBox->Items()->Count(), 2);
    TypeText(d.FileEdit, "nowhere/x.DB");
    PressKey(d.FileEdit, VK_RETURN);
    EXPECT_EQ(d.Directory(), data);
    TypeText(d.FileEdit, "INVOICE.DB");
    PressKey(d.FileEdit, VK_RETURN);
  }));
  EXPECT_EQ(g->SelectedTable, "INVOICE.DB");
  EXPECT_EQ(g->SelectedDatabase, data);

  // In alias mode a plain name only lists the alias again.
  TDBOpenForm* h = form("QMOpen");
  EXPECT_FALSE(show(h, [&](TDBOpenForm& d) {
    TypeText(d.FileEdit, "Product.DB");
    PressKey(d.FileEdit, VK_RETURN);
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(d.AliasComboBox->GetText(), "QMOpen");
  }));
}

TEST_F(OpenTable, FiveHundredTables) {
  TDatabase* db = Session()->OpenDatabase("QMOpen");
  db->StartTransaction();
  for (int i = 0; i < 500; ++i) db->Execute(Format("create table T%.3d (id integer)", {i}));
  db->Commit();
  Session()->CloseDatabase(db);
  TDBOpenForm* f = form("QMOpen");
  ASSERT_EQ(f->FileListBox->Items()->Count(), 502);
  EXPECT_EQ((*f->FileListBox->Items())[0], "Customer.DB");
  EXPECT_EQ((*f->FileListBox->Items())[501], "T499.DB");
}

}  // namespace
