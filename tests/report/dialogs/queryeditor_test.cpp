// The query editor and the parameter editor, driven through the query interface as the designer
// drives them, over the design fixture's Items table.
#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "platform/data/statements.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/dialogs/dbopenform.h"
#include "report/dialogs/queryeditor.h"
#include "report/dialogs/wizqueryedit.h"
#include "tests/report/designer/design_support.h"

namespace {

struct ShortDates {
  ShortDates(const char* format, const char* sep) : saved(FormatSettings()) {
    TFormatSettings fs = saved;
    fs.ShortDateFormat = format;
    fs.DateSeparator = sep;
    SetFormatSettings(fs);
  }
  ~ShortDates() { SetFormatSettings(saved); }
  TFormatSettings saved;
};

class QueryEditor : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(6);
    NewWindow();
    Module = Loader->GetDatamodule(0);
  }
  // Runs the editor on Query1; act works the dialog.
  bool edit(std::function<void(TBDEQueryEditForm&)> act, bool readOnly = false) {
    TUiScript ui;
    ui.AnswerModal("BDEQueryEditForm", [&](TCustomForm& f) { act(static_cast<TBDEQueryEditForm&>(f)); });
    bool result = QueryInterface->EditDataset(Form, Query, readOnly, Loader);
    Messages = ui.Messages();
    return result;
  }
  void params(TUiScript& ui, std::function<void(TQueryParamEditForm&)> act) {
    ui.AnswerModal("QueryParamEditForm", [act](TCustomForm& f) { act(static_cast<TQueryParamEditForm&>(f)); });
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (Query->First(); !Query->Eof(); Query->Next()) out.push_back(Query->FieldByName("name")->AsString());
    return out;
  }
  TRuntimeDatamodule* Module = nullptr;
  std::vector<String> Messages;  // the boxes the last edit showed
};

TEST_F(QueryEditor, AnEditedStatementRunsAndPreviewsItsRows) {
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 60, "Detail");
  AddElement<TQRDesignDBText>(detail, "NameText", 0)->SetDataSet(Query);
  static_cast<TQRDesignDBText*>(Form->FindComponent("NameText"))->SetDataField("name");
  Query->Open();
  EXPECT_EQ(Joined(RunPages()).size(), 6u);

  EXPECT_TRUE(edit([](TBDEQueryEditForm& f) {
    EXPECT_EQ(f.NameEdit->Text(), "Query1");
    EXPECT_EQ(f.DatabaseComboBox->Text(), "DesignRun");
    EXPECT_EQ(f.MasterComboBox->Text(), "(NONE)");
    f.NameEdit->SetText("Picked");
    f.SQLMemo->SetText("SELECT * FROM 'Items.DB'\r\nWHERE grp = 'B' ORDER BY id DESC");
    f.D32FilterEdit->SetText("amount > 40");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Query->Name(), "Picked");
  EXPECT_TRUE(Query->Active()) << ::testing::PrintToString(Messages);
  EXPECT_TRUE(Query->Filtered());
  EXPECT_TRUE(Query->ReadOnlyStatements());
  EXPECT_EQ(names(), (std::vector<std::string>{"Item6", "Item5"}));
  EXPECT_EQ(Joined(RunPages()), (std::vector<std::string>{"Item6", "Item5"}));

  // An empty filter leaves the query unfiltered.
  EXPECT_TRUE(edit([](TBDEQueryEditForm& f) {
    f.D32FilterEdit->SetText("");
    ClickControl(f.OKButton);
  }));
  EXPECT_FALSE(Query->Filtered());
  EXPECT_EQ(names().size(), 3u);
}

// A query that cannot be opened after OK says so in one box, followed by why.
TEST_F(QueryEditor, AQueryThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* what;
    const char* sql;
    std::function<void(TDataSet*)> beforeOpen;
    const char* reason;
  } cases[] = {
      {"the database's error", "SELECT * FROM NoSuchTable", nullptr, "no such table: NoSuchTable"},
      {"a Cancel in the query's wait window", "SELECT * FROM Items",
       [](TDataSet*) { throw EDatabaseCancelled("The query was cancelled before it finished"); },
       "The query was cancelled before it finished"},
      {"a Cancel that aborts", "SELECT * FROM Items", [](TDataSet*) { Abort(); }, "It was cancelled."},
      {"a value that does not convert", "SELECT * FROM Items",
       [](TDataSet*) { throw EConvertError("'x' is not a valid integer value"); }, "'x' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Query->BeforeOpen = c.beforeOpen;
    EXPECT_TRUE(edit([&](TBDEQueryEditForm& f) {
      f.SQLMemo->SetText(c.sql);
      ClickControl(f.OKButton);
    }));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind("Error activating query!\n", 0), 0u) << Messages[0];
    EXPECT_NE(Messages[0].find(c.reason), String::npos) << Messages[0];
    EXPECT_FALSE(Query->Active());
  }
  Query->BeforeOpen = nullptr;
}

TEST_F(QueryEditor, ANonSelectStatementIsRefusedAndStaysToBeCorrected) {
  const String before = Query->SQL()->Text();
  bool stayed = false;
  EXPECT_TRUE(edit([&](TBDEQueryEditForm& f) {
    f.SQLMemo->SetText("  \r\ndelete from Items");
    ClickControl(f.Button1);  // no parameter dialog for it
    ClickControl(f.OKButton);
    stayed = f.ModalResult() == mrNone && f.SQLMemo->Text().find("delete from Items") != String::npos;
    f.SQLMemo->SetText("select * from Items where id = 1");
    ClickControl(f.OKButton);
  }));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Messages, (std::vector<String>{"Error activating query!", "Error activating query!"}));
  EXPECT_NE(Query->SQL()->Text(), before);
  EXPECT_EQ(names(), std::vector<std::string>{"Item1"});

  // Refused and then cancelled: nothing of the statement reaches the query.
  EXPECT_FALSE(edit([](TBDEQueryEditForm& f) {
    f.SQLMemo->SetText("drop table Items");
    ClickControl(f.OKButton);
    ClickControl(f.CancelButton);
  }));
  EXPECT_EQ(Query->SQL()->Text(), "select * from Items where id = 1\r\n");
}

TEST_F(QueryEditor, ReadOnlyLeavesOnlyCancelAndDefaultDatabaseFixesTheDatabase) {
  std::vector<String> enabled;
  EXPECT_FALSE(edit(
      [&](TBDEQueryEditForm& f) {
        for (int i = 0; i < f.ComponentCount(); ++i)
          if (auto* c = DynamicAs<TWinControl>(f.Components(i)); c && c->Enabled()) enabled.push_back(c->Name());
        f.SetModalResult(mrOk);  // as if OK were reachable: the dialog must not write
      },
      true));
  EXPECT_EQ(enabled, std::vector<String>{"CancelButton"});

  QueryInterface->DefaultDatabaseOnly = true;
  QueryInterface->DatabaseName = "DesignRun";
  edit([](TBDEQueryEditForm& f) {
    EXPECT_FALSE(f.DatabaseComboBox->Enabled());
    EXPECT_FALSE(f.BuildButton->Enabled());
    EXPECT_TRUE(f.SQLMemo->Enabled());
  });
}

TEST_F(QueryEditor, MasterChoiceAndItsNoneEntry) {
  auto* masterQuery = new TQuery(Module);
  masterQuery->SetName("Groups");
  masterQuery->SetDatabaseName("DesignRun");
  masterQuery->SQL()->SetText("SELECT DISTINCT grp FROM Items ORDER BY grp");
  auto* masterSource = new TDataSource(Module);
  masterSource->SetName("GroupsSource");
  masterSource->SetDataSet(masterQuery);
  masterQuery->Open();

  EXPECT_TRUE(edit([](TBDEQueryEditForm& f) {
    // The query's own source is not offered.
    EXPECT_EQ(f.MasterComboBox->Items()->Text(), "(NONE)\r\nGroups\r\n");
    PickItem(f.MasterComboBox, "Groups");
    f.SQLMemo->SetText("SELECT * FROM Items WHERE grp = :grp ORDER BY id");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Query->DataSource(), masterSource);
  // Without a value of its own the parameter follows the master's row.
  QueryInterface->SetParamType(Query, "grp", ptUnknown);
  Query->Close();
  Query->Open();
  EXPECT_EQ(names().size(), 3u);
  masterQuery->Last();
  EXPECT_EQ(names().front(), "Item4");

  EXPECT_TRUE(edit([](TBDEQueryEditForm& f) {
    EXPECT_EQ(f.MasterComboBox->Text(), "Groups");
    PickItem(f.MasterComboBox, "(NONE)");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Query->DataSource(), nullptr);
}

TEST(SQLNames, QuotedWithTheClosingDelimiterDoubled) {
  struct Case {
    const char *name, *left, *right, *quoted;
  } cases[] = {
      {"Customer.DB", "'", "'", "'Customer.DB'"},
      {"O'Hare.DB", "'", "'", "'O''Hare.DB'"},
      {"Odd]Name.DB", "[", "]", "[Odd]]Name.DB]"},
      {"[x]", "[", "]", "[[x]]]"},
      {"a\"b", "\"", "\"", "\"a\"\"b\""},
      {"Name", "", "", "Name"},
      {"", "'", "'", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteSQLName(c.name, c.left, c.right), c.quoted) << c.name;
  TQRDatabaseSettings s;
  s.SetDelimiterType(delAccess);
  EXPECT_EQ(s.QuotedTable("O'Hare]DB"), "[O'Hare]]DB]");
  EXPECT_EQ(s.QuotedField("Qty"), "[Qty]");
}

TEST_F(QueryEditor, BrowsingForATableReplacesTheStatementWithAQuotedName) {
  QueryInterface->DatabaseName = "DesignRun";
  EXPECT_TRUE(edit([](TBDEQueryEditForm& f) {
    TUiScript ui;
    ui.AnswerModal("DBOpenForm", [](TCustomForm& c) {
      auto& o = static_cast<TDBOpenForm&>(c);
      EXPECT_EQ(o.AliasComboBox->Text(), "DesignRun");
      PickItem(o.FileListBox, "Items.DB");
      ClickControl(o.OpenButton);
    });
    ClickControl(f.BuildButton);
    EXPECT_EQ(f.SQLMemo->Text(), "select * from 'Items.DB'\r\n");
    EXPECT_EQ(f.DatabaseComboBox->Text(), "DesignRun");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(names().size(), 6u);
}

TEST_F(QueryEditor, TheWizardListsTheTablesAndReadsTheirFields) {
  EXPECT_TRUE(edit([](TBDEQueryEditForm& f) {
    TUiScript ui;
    ui.AnswerModal("WizQueryEditForm", [](TCustomForm& w) { w.SetModalResult(mrCancel); });
    ClickControl(f.Button4);
    EXPECT_TRUE(StringListContains(f.qrdQueryWizard1->AvailableTables(), "Items.DB"));
    TqrdQueryWizardFields fields;
    f.GetTableFields("Items.DB", &fields);
    ASSERT_EQ(fields.Count(), 6);
    EXPECT_EQ(fields.At(3)->FieldName, "amount");
    TqrdQueryWizardFields none;
    f.GetTableFields("NoSuch.DB", &none);
    EXPECT_EQ(none.Count(), 0);
    ClickControl(f.OKButton);
  }));
}

// A new query names no database: its editor starts on the report's (that of the main dataset),
// so the wizard lists the tables at once.
TEST_F(QueryEditor, ANewQueryStartsOnTheReportsDatabase) {
  ASSERT_TRUE(QueryInterface->DatabaseName.empty());
  auto* query = new TQuery(Module);
  query->SetName("Query2");
  auto* source = new TDataSource(Module);
  source->SetName("Query2Source");
  source->SetDataSet(query);
  TUiScript ui;
  ui.AnswerModal("BDEQueryEditForm", [](TCustomForm& c) {
    auto& f = static_cast<TBDEQueryEditForm&>(c);
    EXPECT_EQ(f.DatabaseComboBox->Text(), "DesignRun");
    TUiScript wizard;
    wizard.AnswerModal("WizQueryEditForm", [](TCustomForm& w) { w.SetModalResult(mrCancel); });
    ClickControl(f.Button4);
    EXPECT_TRUE(StringListContains(f.qrdQueryWizard1->AvailableTables(), "Items.DB"));
    f.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(QueryInterface->EditDataset(Form, query, false, Loader));
}

// With no database chosen, or one that is not there, the wizard lists no table and says why and
// where to choose one; a database with tables shows no such hint. Looking leaves no file behind.
TEST_F(QueryEditor, TheWizardSaysWhyItListsNoTables) {
  TempDir folder;
  const String gone = folder.file("gone.sqlite");
  struct Case {
    String database;
    const char* hint;  // "" for none shown
  } cases[] = {
      {"", "No database is chosen for this query"},
      {gone, "cannot be opened or has no tables"},
      {"DesignRun", ""},
  };
  for (const Case& c : cases) {
    bool shown = false;
    EXPECT_FALSE(edit([&](TBDEQueryEditForm& f) {
      f.DatabaseComboBox->SetText(c.database);
      TUiScript wizard;
      wizard.AnswerModal("WizQueryEditForm", [&](TCustomForm& w) {
        auto& page = static_cast<TWizQueryEditForm&>(w);
        shown = true;
        EXPECT_EQ(page.TableComboBox->Items()->Count() == 0, *c.hint != 0) << c.database;
        EXPECT_EQ(page.NoTablesLabel->Visible(), *c.hint != 0) << c.database;
        if (*c.hint) {
          EXPECT_NE(page.NoTablesLabel->Caption().find(c.hint), String::npos) << page.NoTablesLabel->Caption();
          EXPECT_NE(page.NoTablesLabel->Caption().find("Database/Path"), String::npos);
        }
        w.SetModalResult(mrCancel);
      });
      ClickControl(f.Button4);
      f.SetModalResult(mrCancel);
    }));
    EXPECT_TRUE(shown) << c.database;
  }
  EXPECT_FALSE(FileExists(gone));
}

// ---------------------------------------------------------------- parameters

TEST_F(QueryEditor, ParameterModesPromptLinesAndNull) {
  Query->SQL()->SetText("SELECT * FROM Items WHERE amount >= :MinAmount AND grp = :Grp");
  QueryInterface->SetParamType(Query, "MinAmount", ptInput);
  QueryInterface->SetParamType(Query, "Grp", ptInput);
  TUiScript ui;
  params(ui, [&](TQueryParamEditForm& f) {
    EXPECT_EQ(f.ListBox1->Items()->Text(), "MinAmount\r\nGrp\r\n");
    EXPECT_EQ(f.DatatypeCombobox->Items()->Count(), 12);
    EXPECT_EQ(f.DatatypeCombobox->Text(), "Float");
    EXPECT_TRUE(f.ValueRadioButton->Checked());
    EXPECT_EQ(f.ValueCombobox->Text(), "0");

    PickItem(f.ListBox1, "Grp");
    ClickControl(f.AskRadioButton);
    ClickControl(f.AskRadioButton);
    EXPECT_EQ(Module->ParamPromptList()->Text(), "Query1.Grp\r\n");
    ClickControl(f.ValueRadioButton);
    EXPECT_EQ(Module->ParamPromptList()->Count(), 0);

    struct Case {
      const char* typed;
      bool null;
    } cases[] = {{"(Null)", true}, {"(null)", false}, {"B", false}};
    for (const Case& c : cases) {
      f.ValueCombobox->SetText(c.typed);
      f.StoreValue();
      EXPECT_EQ(Query->ParamByName("Grp")->IsNull(), c.null) << c.typed;
      if (!c.null) {
        EXPECT_EQ(Query->ParamByName("Grp")->AsString(), c.typed);
      }
    }
    ClickControl(f.AssignRadioButton);
    EXPECT_EQ(QueryInterface->GetParamType(Query, "Grp"), ptUnknown);
    EXPECT_TRUE(Query->ParamByName("Grp")->IsNull());
    EXPECT_FALSE(f.ValueCombobox->Enabled());

    // Showing another parameter selects its buttons without changing anything.
    PickItem(f.ListBox1, "MinAmount");
    EXPECT_TRUE(f.ValueRadioButton->Checked());
    PickItem(f.ListBox1, "Grp");
    EXPECT_TRUE(f.AssignRadioButton->Checked());
    EXPECT_EQ(QueryInterface->GetParamType(Query, "Grp"), ptUnknown);
    ClickControl(f.Button2);
  });
  EditQueryParams(Form, Query);
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

TEST_F(QueryEditor, AQueryWithoutParametersOffersOnlyOK) {
  Query->SQL()->SetText("SELECT * FROM Items");
  TUiScript ui;
  params(ui, [](TQueryParamEditForm& f) {
    for (TControl* c : std::initializer_list<TControl*>{f.ListBox1, f.DatatypeCombobox, f.ValueCombobox,
                                                        f.ValueRadioButton, f.AskRadioButton, f.AssignRadioButton})
      EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_TRUE(f.Button2->Enabled());
    ClickControl(f.Button2);
  });
  EditQueryParams(Form, Query);
}

TEST_F(QueryEditor, DateParametersAreShortDateTextUnderEachRegionalSetting) {
  Query->SQL()->SetText("SELECT * FROM Items WHERE made >= :Since ORDER BY id");
  Query->ParamByName("Since")->SetAsDate(EncodeDate(2025, 1, 5));
  QueryInterface->SetParamType(Query, "Since", ptInput);
  struct Case {
    const char* format;
    const char* sep;
    const char* shown;
    const char* typed;  // 2025-01-03
  } cases[] = {{"dd/mm/yyyy", "/", "05/01/2025", "03/01/2025"}, {"m/d/yyyy", "-", "1-5-2025", "1-3-2025"}};
  for (const Case& c : cases) {
    ShortDates dates(c.format, c.sep);
    Query->ParamByName("Since")->SetAsDate(EncodeDate(2025, 1, 5));
    TUiScript ui;
    params(ui, [&](TQueryParamEditForm& f) {
      EXPECT_EQ(f.DatatypeCombobox->Text(), "Date");
      EXPECT_EQ(f.ValueCombobox->Text(), c.shown) << c.format;
      f.ValueCombobox->SetText(c.typed);
      ClickControl(f.Button2);
    });
    EditQueryParams(Form, Query);
    Query->Close();
    Query->Open();
    EXPECT_EQ(names().front(), "Item3") << c.format;
  }
}

TEST_F(QueryEditor, AnErrorBoxRefillsTheListAndKeepsOneEmptyType) {
  Query->SQL()->SetText("SELECT * FROM Items WHERE amount >= :A AND id = :B");
  TUiScript ui;
  params(ui, [&](TQueryParamEditForm& f) {
    PickItem(f.ListBox1, "B");
    Query->SQL()->SetText("SELECT * FROM Items WHERE amount >= :A");  // B goes under the dialog
    ClickControl(f.ValueRadioButton);
    EXPECT_EQ(ui.Messages(), std::vector<String>{"Parameter 'B' not found"});
    EXPECT_EQ(f.ListBox1->Items()->Text(), "A\r\n");
    EXPECT_EQ(f.ListBox1->ItemIndex(), 0);
    EXPECT_EQ(f.DatatypeCombobox->Items()->IndexOf(""), 0);
    EXPECT_EQ(f.DatatypeCombobox->Items()->Count(), 12);
    ClickControl(f.Button2);
  });
  EditQueryParams(Form, Query);
}

TEST_F(QueryEditor, TheEditorPlugsIntoTheDatasetInterfaces) {
  TUiScript ui;
  ui.AnswerModal("BDEQueryEditForm", [](TCustomForm& f) { f.SetModalResult(mrCancel); });
  EXPECT_FALSE(EditBDEQuery(Form, "Query1", Source, false, QueryInterface, Loader));
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

}  // namespace
