// The table editor and its linked-fields dialog, through the table interface, over the design
// fixture's Items table and a Groups table to link it to.
#include <gtest/gtest.h>

#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/dialogs/dbopenform.h"
#include "report/dialogs/tableeditor.h"
#include "tests/report/designer/design_support.h"

namespace {

// The fixture's loader as a designer's editor would serve the dialog: its data sources and
// messages, with lists of its own.
class TListedEditor : public TRuntimeComponentLoader, public TQRDDesignerLists {
public:
  TListedEditor(TComponent* owner, TRuntimeComponentLoader* loader)
      : TRuntimeComponentLoader(owner), TQRDDesignerLists(false), loader_(loader) {
    SetRuntimeMessages(loader->RuntimeMessages());
  }
  void GetDataSources(TList* List) override { loader_->GetDataSources(List); }
  const TQRDDesignerLists* DesignerLists() const override { return this; }

private:
  TRuntimeComponentLoader* loader_;
};

class TableEditor : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(6);
    Exec("CREATE TABLE Groups (grp VARCHAR(20) PRIMARY KEY, title VARCHAR(40))");
    Exec("INSERT INTO Groups VALUES ('A', 'First'), ('B', 'Second')");
    Exec("CREATE INDEX \"Items.ByGrp\" ON Items (grp, id)");
    Exec("CREATE INDEX \"Items.ByName\" ON Items (name)");
    NewWindow();
    Tables = new TQRDesignBDETableInterface(Form);
    Tables->AfterConstruction();
    Editor = new TListedEditor(Form, Loader);
    Module = Loader->GetDatamodule(0);
    Groups = table("Groups", "Groups.DB", &GroupsSource);
    Items = table("Table1", "Items.DB", &ItemsSource);
  }
  TTable* table(const String& name, const String& tableName, TDataSource** source) {
    auto* t = new TTable(Module);
    t->SetName(name);
    t->SetDatabaseName("DesignRun");
    t->SetTableName(tableName);
    *source = new TDataSource(Module);
    (*source)->SetName(name + "Source");
    (*source)->SetDataSet(t);
    return t;
  }
  bool edit(TTable* t, std::function<void(TBDETableEditForm&)> act, bool readOnly = false) {
    TUiScript ui;
    ui.AnswerModal("BDETableEditForm", [&](TCustomForm& f) { act(static_cast<TBDETableEditForm&>(f)); });
    bool result = Tables->EditDataset(Form, t, readOnly, Editor);
    Messages = ui.Messages();
    return result;
  }
  static void leave(TComboBox* box, const String& text) {
    box->SetText(text);
    box->OnExit(box);
  }
  TQRDesignBDETableInterface* Tables = nullptr;
  TListedEditor* Editor = nullptr;
  TRuntimeDatamodule* Module = nullptr;
  TTable *Groups = nullptr, *Items = nullptr;
  TDataSource *GroupsSource = nullptr, *ItemsSource = nullptr;
  std::vector<String> Messages;
};

TEST_F(TableEditor, IndexesByLabelAndOneTemporaryTableAtATime) {
  Editor->IndexDisplayLabels()->SetText("ByName=By name");
  TWeakRef<TComponent> firstTemp, secondTemp;
  EXPECT_TRUE(edit(Items, [&](TBDETableEditForm& f) {
    EXPECT_EQ(f.TableNameComboBox->Items()->Text(), "Groups.DB\r\nItems.DB\r\n");
    EXPECT_EQ(f.IndexComboBox->Items()->Count(), 2);
    EXPECT_TRUE(StringListContains(f.IndexComboBox->Items(), "By name"));
    EXPECT_TRUE(StringListContains(f.IndexComboBox->Items(), "ByGrp"));
    EXPECT_EQ(f.WorkingTable, Items);  // its own table: nothing temporary
    EXPECT_EQ(f.FindComponent("_QRDesigner_Temp_Table_"), nullptr);

    leave(f.TableNameComboBox, "Groups.DB");
    firstTemp = f.FindComponent("_QRDesigner_Temp_Table_");
    ASSERT_TRUE(firstTemp);
    EXPECT_EQ(f.IndexComboBox->Items()->Text(), "PRIMARY INDEX\r\n");
    EXPECT_EQ(f.IndexNames->Text(), "\r\n");

    leave(f.TableNameComboBox, "groups.db");
    EXPECT_FALSE(firstTemp);
    secondTemp = f.FindComponent("_QRDesigner_Temp_Table_");
    EXPECT_TRUE(secondTemp);
    ClickControl(f.OKButton);
  }));
  EXPECT_FALSE(secondTemp);
  EXPECT_EQ(Items->TableName(), "groups.db");
  EXPECT_EQ(Items->DatabaseName(), "DesignRun");
  EXPECT_EQ(Items->IndexName(), "");  // the primary index
  EXPECT_TRUE(Items->Active());
  EXPECT_NE(Items->FindField("title"), nullptr);
  EXPECT_EQ(Items->FindField("amount"), nullptr);
}

TEST_F(TableEditor, AClosedTableKeepsItsCalculatedFields) {
  auto* calc = new TStringField(Module);
  calc->SetFieldName("tag");
  calc->SetCalculated(true);
  calc->SetDataSet(Items);
  TWeakRef<TField> kept = calc;
  EXPECT_FALSE(edit(Items, [](TBDETableEditForm& f) { ClickControl(f.CancelButton); }));
  EXPECT_TRUE(kept);
  EXPECT_TRUE(Items->Active());
  EXPECT_NE(Items->FindField("amount"), nullptr);
}

TEST_F(TableEditor, TypedDatabaseTakesTheListsFormAndDefaultDatabaseNeverChanges) {
  Editor->AvailableDatabaseNames()->SetText("DesignRun\r\nOther");
  edit(Items, [](TBDETableEditForm& f) {
    leave(f.DatabaseComboBox, "designrun");
    EXPECT_EQ(f.DatabaseComboBox->Text(), "DesignRun");
    ClickControl(f.CancelButton);
  });

  Tables->DefaultDatabaseOnly = true;
  Tables->DatabaseName = "DesignRun";
  EXPECT_TRUE(edit(Items, [](TBDETableEditForm& f) {
    EXPECT_FALSE(f.DatabaseComboBox->Enabled());
    EXPECT_EQ(f.DatabaseComboBox->Items()->Text(), "DesignRun\r\n");
    f.DatabaseComboBox->SetText("Elsewhere");  // as a stored value might read
    leave(f.TableNameComboBox, "Groups.DB");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Items->DatabaseName(), "DesignRun");
  EXPECT_EQ(Items->TableName(), "Groups.DB");
}

TEST_F(TableEditor, BrowsingForATableTakesItsDatabaseAndName) {
  Tables->DatabaseName = "DesignRun";
  EXPECT_TRUE(edit(Items, [](TBDETableEditForm& f) {
    TUiScript ui;
    ui.AnswerModal("DBOpenForm", [](TCustomForm& c) {
      auto& o = static_cast<TDBOpenForm&>(c);
      PickItem(o.FileListBox, "Groups.DB");
      ClickControl(o.OpenButton);
    });
    ClickControl(f.SearchTableButton);
    EXPECT_EQ(f.TableNameComboBox->Text(), "Groups.DB");
    EXPECT_EQ(f.DatabaseComboBox->Text(), "DesignRun");
    leave(f.TableNameComboBox, f.TableNameComboBox->Text());
    EXPECT_EQ(f.IndexComboBox->Items()->Text(), "PRIMARY INDEX\r\n");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Items->TableName(), "Groups.DB");
  EXPECT_EQ(Items->RecordCount(), 2);
}

TEST_F(TableEditor, ReadOnlyShowsTheTableButWritesNothing) {
  std::vector<String> enabled;
  EXPECT_FALSE(edit(
      Items,
      [&](TBDETableEditForm& f) {
        EXPECT_EQ(f.DatabaseComboBox->Items()->Count(), 0);
        for (int i = 0; i < f.ComponentCount(); ++i)
          if (auto* c = DynamicAs<TWinControl>(f.Components(i)); c && c->Enabled()) enabled.push_back(c->Name());
        f.NameEdit->SetText("Changed");
        f.SetModalResult(mrOk);
      },
      true));
  EXPECT_EQ(enabled, std::vector<String>{"CancelButton"});
  EXPECT_EQ(Items->Name(), "Table1");
}

TEST_F(TableEditor, TheLinkDialogBuildsAMasterDetailPairThatPrintsAsSubDetail) {
  Groups->Open();
  EXPECT_TRUE(edit(Items, [](TBDETableEditForm& f) {
    EXPECT_EQ(f.MasterComboBox->Items()->Text(), "(NONE)\r\nQuery1\r\nGroups\r\n");
    PickItem(f.IndexComboBox, "ByGrp");
    PickItem(f.MasterComboBox, "Groups");
    TUiScript ui;
    ui.AnswerModal("DBSetupFieldlistForm", [](TCustomForm& c) {
      auto& d = static_cast<TDBSetupFieldlistForm&>(c);
      EXPECT_EQ(d.Caption(), "Table1 -> Groups");
      EXPECT_EQ(d.DetailFieldEdit->Text(), "grp");
      PickItem(d.MasterFieldComboBox, "grp");
      ClickControl(d.AddButton);
      EXPECT_EQ(d.DetailFieldEdit->Text(), "id");
      ClickControl(d.OKButton);
    });
    ClickControl(f.LinkedFieldsButton);
    EXPECT_EQ(f.LinkEdit->Text(), "grp");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Items->MasterSource(), GroupsSource);
  EXPECT_EQ(Items->MasterFields(), "grp");
  EXPECT_EQ(Items->IndexName(), "ByGrp");

  Report->SetDataSet(Groups);
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "Detail");
  auto* title = AddElement<TQRDesignDBText>(detail, "TitleText", 0);
  title->SetDataSet(Groups);
  title->SetDataField("title");
  auto* sub = AddBand<TQRDesignSubdetail>(rbSubDetail, 40, "SubDetail1");
  sub->SetMaster(Report);
  sub->SetDataSet(Items);
  auto* name = AddElement<TQRDesignDBText>(sub, "NameText", 100);
  name->SetDataSet(Items);
  name->SetDataField("name");
  Groups->Close();
  Groups->Open();
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"First", "Item1", "Item2", "Item3", "Second", "Item4",
                                                          "Item5", "Item6"}));

  // "(NONE)" clears the link whatever the linked fields say.
  EXPECT_TRUE(edit(Items, [](TBDETableEditForm& f) {
    EXPECT_EQ(f.MasterComboBox->Text(), "Groups");
    EXPECT_EQ(f.LinkEdit->Text(), "grp");
    PickItem(f.MasterComboBox, "(NONE)");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Items->MasterSource(), nullptr);
  EXPECT_EQ(Items->MasterFields(), "");
}

TEST_F(TableEditor, AMasterLinkThatCannotBeSetIsReported) {
  Groups->SetMasterSource(ItemsSource);  // linking back would go round in a circle
  EXPECT_TRUE(edit(Items, [](TBDETableEditForm& f) {
    PickItem(f.MasterComboBox, "Groups");
    f.LinkEdit->SetText("grp");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Messages, std::vector<String>{"Table1: Circular datalinks are not allowed"});
  EXPECT_EQ(Items->MasterSource(), nullptr);
}

TEST(LinkedFields, PairsDetailFieldsWithMasterFieldsInOrder) {
  auto* owner = new TComponent(nullptr);
  auto freeOwner = ScopeExit([owner] { owner->Free(); });
  auto* master = new TQuery(owner);
  String longList;
  for (int i = 0; i < 40; ++i) {
    auto* f = new TStringField(owner);
    f->SetFieldName("master_field_" + IntToStr(i));
    f->SetDataSet(master);
    longList += (i ? ";" : "") + f->FieldName();
  }
  auto* dlg = new TDBSetupFieldlistForm(owner);
  struct Case {
    String detail, link, joined;
    bool add, clear;
  } cases[] = {
      {"a;b", "", "", true, false},
      {"a;b", "master_field_1", "master_field_1", true, true},
      {"a;b;", "master_field_3;master_field_2;master_field_1", "master_field_3;master_field_2", false, true},
      {"a;b", "nosuch;master_field_5;master_field_6", "master_field_5;master_field_6", false, true},
      {"a", "MASTER_FIELD_0", "master_field_0", false, true},
      {longList, longList, longList, false, true},  // far past 255 characters
  };
  for (const Case& c : cases) {
    dlg->Setup(c.detail, master, c.link);
    EXPECT_EQ(dlg->GetMasterFields(), c.joined) << c.link;
    EXPECT_EQ(dlg->AddButton->Enabled(), c.add) << c.link;
    EXPECT_EQ(dlg->ClearButton->Enabled(), c.clear) << c.link;
  }
  EXPECT_EQ(dlg->JoinedFieldsListBox->Items()->Count(), 40);
  EXPECT_EQ((*dlg->JoinedFieldsListBox->Items())[39], "master_field_39 -> master_field_39");

  dlg->Setup("a;b", master, "");
  dlg->AddClick();
  dlg->AddClick();
  EXPECT_EQ(dlg->GetMasterFields(), "master_field_0;master_field_1");
  EXPECT_FALSE(dlg->AddButton->Enabled());
  EXPECT_EQ(dlg->DetailFieldEdit->Text(), "");
  EXPECT_EQ(dlg->MasterFieldComboBox->ItemIndex(), -1);
  dlg->ClearClick();
  EXPECT_EQ(dlg->DetailFieldEdit->Text(), "a");
  EXPECT_EQ(dlg->GetMasterFields(), "");
  EXPECT_EQ(dlg->MasterFieldComboBox->Items()->Count(), 40);
}

}  // namespace
