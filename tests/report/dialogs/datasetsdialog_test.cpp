// The report datasets dialog over a designer window, with the table and query editors answered
// as a user would answer them.
#include <gtest/gtest.h>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/core/weakref.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/dialogs/datasetsdialog.h"
#include "report/dialogs/fielddialogs.h"
#include "report/dialogs/queryeditor.h"
#include "report/dialogs/tableeditor.h"
#include "report/engine/qrprogress.h"
#include "platform/forms/extctrls.h"
#include "platform/data/session.h"
#include "tests/support/statementwatchdog.h"
#include "tests/report/dialogs/dataset_fixture.h"

namespace {

class DatasetsDialog : public DesignerDatasets {
protected:
  // Opens the dialog through the designer's entry point; act works it.
  bool run(std::function<void(TDBSetupForm&)> act) {
    TUiScript ui;
    ui.AnswerModal("DBSetupForm", [&](TCustomForm& f) { act(static_cast<TDBSetupForm&>(f)); });
    bool result = EditReportDatasets(Designer, Designer->QReport());
    Messages = ui.Messages();
    return result;
  }
  static std::vector<String> enabledButtons(TDBSetupForm& f) {
    std::vector<String> out;
    for (TButton* b : {f.PropertyButton, f.FieldButton, f.DeleteButton, f.NewDatasetButton, f.ViewDataButton})
      if (b->Enabled() && b->Visible()) out.push_back(b->Name());
    return out;
  }
  std::vector<String> Messages;
};

TEST_F(DatasetsDialog, NewDatasetsAndTheFirstBecomesTheMainOne) {
  EXPECT_TRUE(run([&](TDBSetupForm& f) {
    EXPECT_EQ(f.MainDSComboBox->Items()->Text(), "(NONE)\r\n");
    EXPECT_EQ(enabledButtons(f), std::vector<String>{"NewDatasetButton"});
    {
      TUiScript ui;
      ui.AnswerPopup("Table").AnswerModal("BDETableEditForm", [](TCustomForm& c) {
        auto& t = static_cast<TBDETableEditForm&>(c);
        t.TableNameComboBox->SetText("Items.DB");
        t.TableNameComboBox->OnExit(t.TableNameComboBox);
        ClickControl(t.OKButton);
      });
      ClickControl(f.NewDatasetButton);
    }
    EXPECT_EQ(f.MainDSComboBox->Text(), "Dataset1");
    EXPECT_EQ(f.ListBox1->Items()->Text(), "Dataset1\tDesignRun:Items.DB\r\n");
    EXPECT_EQ(f.ListBox1->TabWidth(), 100);  // the database and table line up in a second column
    EXPECT_EQ(enabledButtons(f),
              (std::vector<String>{"PropertyButton", "FieldButton", "DeleteButton", "NewDatasetButton", "ViewDataButton"}));
    {
      TUiScript ui;
      ui.AnswerPopup("Query").AnswerModal("BDEQueryEditForm", [](TCustomForm& c) {
        auto& q = static_cast<TBDEQueryEditForm&>(c);
        q.NameEdit->SetText("Groups1");
        q.SQLMemo->SetText("select * from Groups");
        ClickControl(q.OKButton);
      });
      ClickControl(f.NewDatasetButton);
    }
    EXPECT_EQ(f.MainDSComboBox->Text(), "Dataset1");
    EXPECT_EQ(f.ListBox1->ItemIndex(), 1);
    {
      TUiScript ui;  // a cancelled editor leaves nothing behind
      ui.AnswerPopup("Query").AnswerModal("BDEQueryEditForm", [](TCustomForm& c) { c.Close(); });
      ClickControl(f.NewDatasetButton);
    }
    EXPECT_EQ(f.ListBox1->Items()->Count(), 2);
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Report->DataSet(), Module->FindComponent("Dataset1"));
  EXPECT_NE(Module->FindComponent("Dataset1Datasource"), nullptr);
  EXPECT_NE(Module->FindComponent("Groups1Datasource"), nullptr);
  int datasets = 0, sources = 0;
  for (int i = 0; i < Module->ComponentCount(); ++i) {
    datasets += DynamicAs<TDataSet>(Module->Components(i)) ? 1 : 0;
    sources += DynamicAs<TDataSource>(Module->Components(i)) ? 1 : 0;
  }
  EXPECT_EQ(datasets, 2);
  EXPECT_EQ(sources, 2);
  EXPECT_TRUE(DynamicAs<TDBDataSet>(Module->FindComponent("Groups1"))->ReadOnlyStatements());
}

TEST_F(DatasetsDialog, TheMainDatasetIsDeletedOnlyOnceAnotherIsMain) {
  TDataSource* itemsSource = nullptr;
  TWeakRef<TTable> items = AddTable("Items1", "Items.DB", &itemsSource);
  TWeakRef<TDataSource> itemsSourceRef = itemsSource;
  AddQuery("Groups1", "SELECT * FROM Groups");
  Report->SetDataSet(items);
  EXPECT_TRUE(run([&](TDBSetupForm& f) {
    EXPECT_EQ(f.MainDSComboBox->Text(), "Items1");
    PickItem(f.ListBox1, f.ListBox1->Items()->Strings(0));
    {
      TUiScript ui;
      ClickControl(f.DeleteButton);
      EXPECT_EQ(ui.Messages(), std::vector<String>{"The main report table can not be deleted. Please select another "
                                                   "main table for the report first."});
    }
    EXPECT_TRUE(items);
    PickItem(f.MainDSComboBox, "Groups1");
    {
      TUiScript ui;
      ui.AnswerMessage(mrCancel);
      ClickControl(f.DeleteButton);
    }
    EXPECT_TRUE(items);
    {
      TUiScript ui;
      ui.AnswerMessage(mrYes, "Continue?");
      ClickControl(f.DeleteButton);
    }
    EXPECT_FALSE(items);
    EXPECT_FALSE(itemsSourceRef);
    EXPECT_EQ(f.MainDSComboBox->Items()->Text(), "(NONE)\r\nGroups1\r\n");
    EXPECT_EQ(f.MainDSComboBox->Text(), "Groups1");
    EXPECT_EQ(f.ListBox1->Items()->Count(), 1);
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(Report->DataSet(), Module->FindComponent("Groups1"));
}

// A dialog closed without OK, or with nothing changed, leaves the design, its modified flag and
// its undo steps as they were; a new main dataset with OK is one step.
TEST_F(DatasetsDialog, OnlyAChangeMadeSpendsAnUndoStep) {
  TTable* items = AddTable("Items1", "Items.DB");
  TQuery* groups = AddQuery("Groups1", "SELECT * FROM Groups");
  Report->SetDataSet(items);
  DesignerWindow.Edit(true);
  Designer->SetModified(false);
  struct Case {
    const char* what;
    std::function<void(TDBSetupForm&)> act;
    TDataSet* main;
    int steps;
  } cases[] = {
      {"another main, closed without OK",
       [](TDBSetupForm& f) {
         PickItem(f.MainDSComboBox, "Groups1");
         f.SetModalResult(mrCancel);
       },
       items, 0},
      {"the field list looked at",
       [](TDBSetupForm& f) {
         PickItem(f.ListBox1, f.ListBox1->Items()->Strings(0));
         TUiScript ui;
         ui.AnswerModal("FieldPropertyForm", [](TCustomForm& c) { c.Close(); });
         ClickControl(f.FieldButton);
         ClickControl(f.OKButton);
       },
       items, 0},
      {"nothing, OK", [](TDBSetupForm& f) { ClickControl(f.OKButton); }, items, 0},
      {"another main, OK",
       [](TDBSetupForm& f) {
         PickItem(f.MainDSComboBox, "Groups1");
         ClickControl(f.OKButton);
       },
       groups, 1},
  };
  for (const Case& c : cases) {
    const int before = Designer->UndoCount();
    run(c.act);
    EXPECT_EQ(Report->DataSet(), c.main) << c.what;
    EXPECT_EQ(Designer->UndoCount() - before, c.steps) << c.what;
    EXPECT_EQ(Designer->Modified(), c.steps > 0) << c.what;
  }
  // The step puts the main dataset back, and redo sets it again.
  Designer->Undo();
  EXPECT_EQ(Report->DataSet(), items);
  Designer->Redo();
  EXPECT_EQ(Report->DataSet(), groups);
}

// Each of New, Delete, Properties and Fields acts on the report's datasets at once. A dialog
// closed without OK puts everything back; closed with OK it is one step, which one undo takes
// back whole (a deleted query with its SQL, parameters and fields; elements bound to it again)
// and redo brings again.
TEST_F(DatasetsDialog, CancelPutsBackAndUndoTakesBackWhatEachButtonDid) {
  TTable* items = AddTable("Items1", "Items.DB");
  TQuery* sales = AddQuery("Sales1", "SELECT * FROM Items WHERE amount >= :MinAmount");
  sales->ParamByName("MinAmount")->SetAsFloat(2);
  sales->Open();
  sales->Close();
  for (const char* n : {"id", "name", "amount"}) {
    TField* f = sales->FieldDefs().Find(n)->CreateField(Module);
    f->SetName(String("Sales1") + n);
    f->SetDataSet(sales);
  }
  sales->Open();
  Module->AddParamPrompt(sales, "MinAmount");
  Report->SetDataSet(items);
  auto* band = new TQRDesignBand(Win);
  band->SetName("Detail");
  band->SetParent(Report);
  auto* text = new TQRDesignDBText(Win);
  text->SetName("AmountText");
  text->SetParent(band);
  text->SetDataSet(sales);
  text->SetDataField("amount");
  DesignerWindow.Edit(true);
  Designer->SetModified(false);
  // The report's datasets as a file keeps them, the main one, and what the element reads.
  auto state = [&] {
    auto* t = DynamicAs<TQRDesignDBText>(Win->FindComponent("AmountText"));
    return ComponentToText(Module) + "main " + (Report->DataSet() ? Report->DataSet()->Name() : String("none")) +
           ", element " + (t && t->DataSet() ? t->DataSet()->Name() : String("none"));
  };
  const String before = state();
  auto pick = [](TDBSetupForm& f, const char* name) {
    for (int i = 0; i < f.ListBox1->Items()->Count(); ++i)
      if (f.ListBox1->Items()->Strings(i).rfind(name, 0) == 0) PickItem(f.ListBox1, f.ListBox1->Items()->Strings(i));
  };
  struct Case {
    const char* what;
    std::function<void(TDBSetupForm&)> act;
  } cases[] = {
      {"new query",
       [](TDBSetupForm& f) {
         TUiScript ui;
         ui.AnswerPopup("Query").AnswerModal("BDEQueryEditForm", [](TCustomForm& c) {
           auto& q = static_cast<TBDEQueryEditForm&>(c);
           q.NameEdit->SetText("Groups1");
           q.SQLMemo->SetText("select * from Groups");
           ClickControl(q.OKButton);
         });
         ClickControl(f.NewDatasetButton);
       }},
      {"delete the query",
       [&](TDBSetupForm& f) {
         pick(f, "Sales1");
         TUiScript ui;
         ui.AnswerMessage(mrYes, "Continue?");
         ClickControl(f.DeleteButton);
       }},
      {"the query's properties",
       [&](TDBSetupForm& f) {
         pick(f, "Sales1");
         TUiScript ui;
         ui.AnswerModal("BDEQueryEditForm", [](TCustomForm& c) {
           auto& e = static_cast<TBDEQueryEditForm&>(c);
           e.NameEdit->SetText("Sales");
           e.SQLMemo->SetText("SELECT * FROM Items");
           ClickControl(e.OKButton);
         });
         ClickControl(f.PropertyButton);
       }},
      {"the query's fields",
       [&](TDBSetupForm& f) {
         pick(f, "Sales1");
         TUiScript ui;
         ui.AnswerModal("FieldPropertyForm", [](TCustomForm& c) {
           auto& l = static_cast<TFieldPropertyForm&>(c);
           PickItem(l.ListBox1, "name");
           ClickControl(l.DeleteButton);
           PickItem(l.ListBox1, "amount");
           ClickControl(l.UpSpeedButton);
           ClickControl(l.OKButton);
         });
         ClickControl(f.FieldButton);
       }},
  };
  for (const Case& c : cases) {
    for (bool ok : {false, true}) {
      SCOPED_TRACE(String(c.what) + (ok ? ", OK then undo" : ", closed without OK"));
      const int steps = Designer->UndoCount();
      String during;
      run([&](TDBSetupForm& f) {
        c.act(f);
        during = state();
        if (ok) ClickControl(f.OKButton);
        else f.SetModalResult(mrCancel);
      });
      EXPECT_NE(during, before) << "the button changed nothing";
      if (!ok) {
        EXPECT_EQ(state(), before);
        EXPECT_EQ(Designer->UndoCount(), steps);
        EXPECT_FALSE(Designer->Modified());
        continue;
      }
      const String after = state();
      EXPECT_EQ(after, during);
      EXPECT_EQ(Designer->UndoCount(), steps + 1);
      EXPECT_TRUE(Designer->Modified());
      Designer->Undo();
      EXPECT_EQ(state(), before);
      Designer->Redo();
      EXPECT_EQ(state(), after);
      Designer->Undo();
      Designer->SetModified(false);
    }
    // What came back is the report's live query: open, with its rows and its parameter.
    auto* back = DynamicAs<TQuery>(Module->FindComponent("Sales1"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Active());
    EXPECT_EQ(back->ParamByName("MinAmount")->AsFloat(), 2);
    EXPECT_TRUE(back->ReadOnlyStatements());
  }
}

// A put-back (a dialog closed without OK, an undo) reads the report and its data module whole
// before any dataset opens again: a query cancelled in "Reading the database" then stays closed
// and is named, and every band, element and dataset is in place, with undo on and off.
TEST_F(DatasetsDialog, APutBackWhoseQueryIsCancelledLeavesTheReportWhole) {
  Exec("CREATE TABLE Slow (n INTEGER)");
  Exec("INSERT INTO Slow VALUES (1)");
  AddTable("Items1", "Items.DB");
  TQuery* counted = AddQuery("Counted", "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                        "WHERE i < (SELECT n FROM Slow)) SELECT max(i) AS top FROM c");
  auto* band = new TQRDesignBand(Win);
  band->SetName("Detail");
  band->SetParent(Report);
  for (const char* name : {"First", "Second", "Third"}) {
    auto* label = new TQRDesignLabel(Win);
    label->SetName(name);
    label->SetParent(band);
  }
  auto whole = [&] {
    String s;
    for (const char* name : {"Detail", "First", "Second", "Third"}) s += Win->FindComponent(name) ? "+" : "-";
    for (const char* name : {"Items1", "Items1Source", "Counted", "CountedSource"})
      s += Designer->GetDatamodule(0)->FindComponent(name) ? "+" : "-";
    return s;
  };
  ASSERT_EQ(whole(), "++++++++");
  auto* cancel = new TTimer(nullptr);
  auto freeTimer = ScopeExit([cancel] { cancel->Free(); });
  cancel->SetInterval(20);
  int cancelled = 0;
  cancel->OnTimer = [&](TObject*) {
    TQRProgressForm* window = RunningQueryWindow();
    if (!window || !window->Visible()) return;
    ++cancelled;
    ClickControl(window->CancelButton);
  };
  auto deleteItems = [&](TDBSetupForm& f) {
    for (int i = 0; i < f.ListBox1->Items()->Count(); ++i)
      if (f.ListBox1->Items()->Strings(i).rfind("Items1", 0) == 0) PickItem(f.ListBox1, f.ListBox1->Items()->Strings(i));
    TUiScript ui;
    ui.AnswerMessage(mrYes, "Continue?");
    ClickControl(f.DeleteButton);
  };
  const struct {
    const char* what;
    bool undo, ok;
  } ways[] = {{"closed without OK, undo off", false, false},
              {"closed without OK, undo on", true, false},
              {"OK, then undone", true, true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    DesignerWindow.Edit(way.undo);
    // The query opens at once and, once the report is being edited, runs until it is cancelled.
    counted = DynamicAs<TQuery>(Designer->GetDatamodule(0)->FindComponent("Counted"));
    ASSERT_TRUE(counted);
    // (The open table holds its connection's view of the books: it is read again after.)
    auto* items = DynamicAs<TTable>(Designer->GetDatamodule(0)->FindComponent("Items1"));
    ASSERT_TRUE(items);
    items->Close();
    Exec("UPDATE Slow SET n = 1");
    counted->Open();
    items->Open();
    Exec("UPDATE Slow SET n = 1000000000000");
    Designer->SetModified(false);
    const int steps = Designer->UndoCount();
    cancelled = 0;
    std::vector<sqlite3*> connections;
    for (int i = 0; i < Session()->DatabaseCount(); ++i) connections.push_back(Session()->Databases(i)->Handle());
    for (int i = 0; i < Session()->ReaderCount(); ++i) connections.push_back(Session()->Readers(i)->Handle());
    std::vector<String> said;
    cancel->SetEnabled(true);
    {
      TStatementWatchdog watchdog(connections);
      EXPECT_EQ(run([&](TDBSetupForm& f) {
                  deleteItems(f);
                  if (way.ok) ClickControl(f.OKButton);
                  else f.SetModalResult(mrCancel);
                }),
                way.ok);
      said = Messages;
      if (way.ok) {
        EXPECT_EQ(whole(), "++++--++");
        TUiScript ui;
        Designer->Undo();
        said = ui.Messages();
      }
    }
    cancel->SetEnabled(false);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(whole(), "++++++++");
    items = DynamicAs<TTable>(Designer->GetDatamodule(0)->FindComponent("Items1"));
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->Active());
    auto* back = DynamicAs<TQuery>(Designer->GetDatamodule(0)->FindComponent("Counted"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->Active());
    EXPECT_EQ(Designer->Modified(), way.ok);
    EXPECT_EQ(Designer->UndoCount(), steps);
    ASSERT_EQ(said.size(), 1u);
    for (const char* part : {"Counted", "cancelled"}) EXPECT_NE(said.back().find(part), String::npos) << said.back();
  }
}

TEST_F(DatasetsDialog, RenamingAQueryRenamesItsListsPromptsAndExpressionSQL) {
  AddTable("Items1", "Items.DB");
  TQuery* q = AddQuery("Sales1", "SELECT * FROM Items WHERE amount >= :MinAmount AND id < %%3+1%%");
  q->ParamByName("MinAmount")->SetAsFloat(0);
  q->ParamByName("MinAmount")->ParamType = ptInput;
  Designer->UpdateExpressionSQL(q);
  Module->AddParamPrompt(q, "MinAmount");
  ASSERT_EQ(q->SQL()->Text(), "SELECT * FROM Items WHERE amount >= :MinAmount AND id < 4\r\n");
  Report->SetDataSet(Module->FindComponent("Items1") ? DynamicAs<TDataSet>(Module->FindComponent("Items1")) : nullptr);
  EXPECT_TRUE(run([&](TDBSetupForm& f) {
    PickItem(f.ListBox1, f.ListBox1->Items()->Strings(1));
    TUiScript ui;
    ui.AnswerModal("BDEQueryEditForm", [](TCustomForm& c) {
      auto& e = static_cast<TBDEQueryEditForm&>(c);
      EXPECT_EQ(e.SQLMemo->Text(), "SELECT * FROM Items WHERE amount >= :MinAmount AND id < %%3+1%%\r\n");
      e.NameEdit->SetText("Sales");
      ClickControl(e.OKButton);
    });
    ClickControl(f.PropertyButton);
    EXPECT_EQ(f.MainDSComboBox->Items()->Text(), "(NONE)\r\nItems1\r\nSales\r\n");
    EXPECT_EQ(f.MainDSComboBox->Text(), "Items1");
    EXPECT_EQ(f.ListBox1->ItemIndex(), 1);
    EXPECT_EQ(f.ListBox1->Items()->Strings(1), "Sales");
    ClickControl(f.OKButton);
  }));
  EXPECT_EQ(q->Name(), "Sales");
  EXPECT_EQ(Module->ParamPromptList()->Text(), "Sales.MinAmount\r\n");
  EXPECT_EQ(Module->ExpressionSQL()->Count(), 1);
  EXPECT_EQ(Module->ExpressionSQL()->Names(0), "Sales");
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(DatasetsDialog, ApplicationDatasetsAreReadOnlyAndEscapeKeepsTheMainChoice) {
  AddTable("Items1", "Items.DB");
  auto* app = new TDataModule(nullptr);
  app->AfterConstruction();
  app->SetName("AppData");
  auto freeApp = ScopeExit([app] { app->Free(); });
  auto* appQuery = new TQuery(app);
  appQuery->SetName("AppQuery");
  appQuery->SetDatabaseName("DesignRun");
  appQuery->SQL()->SetText("SELECT * FROM Items ORDER BY id");
  (new TDataSource(app))->SetDataSet(appQuery);
  appQuery->Open();
  appQuery->MoveBy(2);
  Designer->UseDatamodules = true;
  EXPECT_TRUE(run([&](TDBSetupForm& f) {
    ASSERT_EQ(f.ListBox1->Items()->Count(), 2);
    PickItem(f.ListBox1, f.ListBox1->Items()->Strings(1));
    EXPECT_EQ(enabledButtons(f),
              (std::vector<String>{"PropertyButton", "FieldButton", "NewDatasetButton", "ViewDataButton"}));
    bool okEnabled = true;
    {
      TUiScript ui;
      ui.AnswerModal("BDEQueryEditForm", [&](TCustomForm& c) {
        okEnabled = static_cast<TBDEQueryEditForm&>(c).OKButton->Enabled();
        c.Close();
      });
      ClickControl(f.PropertyButton);
    }
    EXPECT_FALSE(okEnabled);
    {
      TUiScript ui;  // the rows are shown, and the cursor comes back where it was
      ui.AnswerModal("ViewDataForm", [&](TCustomForm& c) {
        EXPECT_TRUE(c.FindComponent("DBGrid1"));
        EXPECT_EQ(c.Caption(), appQuery->Name()) << "titled with the dataset shown";
        appQuery->Last();
        c.Close();
      });
      ClickControl(f.ViewDataButton);
    }
    EXPECT_EQ(appQuery->RecNo(), 3);
    PickItem(f.MainDSComboBox, "Items1");
    PressKey(f.ListBox1, VK_ESCAPE);
  }));
  EXPECT_EQ(Report->DataSet(), Module->FindComponent("Items1"));
}

// The field list closed without OK leaves the report's dataset as it was; the program's own
// datasets are shown there but nothing in the list changes them.
TEST_F(DatasetsDialog, FieldsClosedWithoutOKStayAsTheyWereAndTheProgramsOwnNeverChange) {
  TTable* items = AddTable("Items1", "Items.DB");
  items->Close();
  for (const char* n : {"id", "name", "amount", "grp", "pic", "made"}) {
    TField* f = items->FieldDefs().Find(n)->CreateField(Module);
    f->SetName(String("Items1") + n);
    f->SetDataSet(items);
    f->SetVisible(f->Index() < 3);
  }
  ASSERT_TRUE(CreateCalculatedField(Module, items, "tag", 0, "", "", 20, TStringField::StaticClass()));
  items->Open();
  auto fields = [](TDataSet* ds) {
    String out;
    for (TField* f : ds->Fields()) out += f->FieldName() + (f->Visible() ? " " : "(hidden) ");
    return out;
  };
  const String before = fields(items);
  // Deletes a data field and the calculated one, adds a calculated field, moves one up.
  auto edit = [](TFieldPropertyForm& l) {
    PickItem(l.ListBox1, "name");
    ClickControl(l.DeleteButton);
    PickItem(l.ListBox1, "tag");
    ClickControl(l.DeleteButton);
    {
      TUiScript ui;
      ui.AnswerModal("CalcFieldEditForm", [](TCustomForm& c) {
        auto& e = static_cast<TCalcFieldEditForm&>(c);
        e.NameEdit->SetText("extra");
        ClickControl(e.OKButton);
      });
      l.NewCalcFieldButtonClick();
    }
    PickItem(l.ListBox1, "amount");
    ClickControl(l.UpSpeedButton);
  };
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "closed");
    Designer->SetModified(false);
    run([&](TDBSetupForm& f) {
      PickItem(f.ListBox1, f.ListBox1->Items()->Strings(0));
      TUiScript ui;
      ui.AnswerModal("FieldPropertyForm", [&](TCustomForm& c) {
        auto& l = static_cast<TFieldPropertyForm&>(c);
        edit(l);
        if (ok) ClickControl(l.OKButton);
        else c.Close();
      });
      ClickControl(f.FieldButton);
      ClickControl(f.OKButton);
    });
    // What a cancelled dialog wrote is read back anew: the dataset is the one of its name now.
    items = DynamicAs<TTable>(Module->FindComponent("Items1"));
    ASSERT_TRUE(items);
    if (ok) {
      EXPECT_FALSE(items->FindField("tag"));
      ASSERT_TRUE(items->FindField("extra"));
      EXPECT_FALSE(items->FindField("name")->Visible());
      EXPECT_LT(items->FindField("amount")->Index(), items->FindField("id")->Index());
    } else {
      EXPECT_EQ(fields(items), before);
    }
    EXPECT_EQ(Designer->Modified(), ok);
    EXPECT_TRUE(items->Active());
  }

  auto* app = new TDataModule(nullptr);
  app->AfterConstruction();
  app->SetName("AppData");
  auto freeApp = ScopeExit([app] { app->Free(); });
  auto* invoices = new TTable(app);
  invoices->SetName("tblInvoice");
  invoices->SetDatabaseName("DesignRun");
  invoices->SetTableName("Items.DB");
  invoices->FieldDefs().Update();
  for (const char* n : {"id", "name"}) {
    TField* f = invoices->FieldDefs().Find(n)->CreateField(app);
    f->SetDataSet(invoices);
  }
  (new TDataSource(app))->SetDataSet(invoices);
  invoices->Open();
  Designer->UseDatamodules = true;
  const String appBefore = fields(invoices);
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "closed");
    Designer->SetModified(false);
    run([&](TDBSetupForm& f) {
      PickItem(f.ListBox1, f.ListBox1->Items()->Strings(1));
      TUiScript ui;
      ui.AnswerModal("FieldPropertyForm", [&](TCustomForm& c) {
        auto& l = static_cast<TFieldPropertyForm&>(c);
        for (TButton* b : {l.AddButton, l.DeleteButton, l.EditButton, l.NewLookupButton, l.NewCalcFieldButton,
                           l.UpSpeedButton, l.DownSpeedButton})
          EXPECT_FALSE(b->Enabled()) << b->Name();
        PickItem(l.ListBox1, "name");
        ClickControl(l.DeleteButton);
        l.DeleteButtonClick();  // as a key would reach it
        l.ListBox1->MoveSelectionUp();
        if (ok) ClickControl(l.OKButton);
        else c.Close();
      });
      ClickControl(f.FieldButton);
      ClickControl(f.OKButton);
    });
    EXPECT_EQ(fields(invoices), appBefore);
    EXPECT_FALSE(Designer->Modified());
  }
}

TEST_F(DatasetsDialog, ADialogComponentWithoutDatasetEditingLeavesOnlyTheMainChoice) {
  auto* dialog = new TReportDesignerDialog(Win);
  dialog->UserSettings.Exclude(AllowDatasetEdit);
  Designer->DialogComponent = dialog;
  AddTable("Items1", "Items.DB");
  run([&](TDBSetupForm& f) {
    EXPECT_EQ(enabledButtons(f), std::vector<String>{});
    EXPECT_EQ(f.ListBox1->Height(), 217);
    ClickControl(f.OKButton);
  });
  dialog->UserSettings.Include(AllowDatasetEdit);
  run([&](TDBSetupForm& f) {
    EXPECT_TRUE(f.NewDatasetButton->Visible());
    ClickControl(f.OKButton);
  });
}

// OK keeps what the dialog wrote, here only the captions it refreshed, on the elements and
// datasets as they are: none is freed and read anew as a cancelled dialog's would be, which a
// caller's pointer would outlive.
TEST_F(DatasetsDialog, TheDesignersCommandOpensItAndDataFieldsShowTheirLabels) {
  TWeakRef<TTable> items = AddTable("Items1", "Items.DB");
  Report->SetDataSet(items);
  auto* band = new TQRDesignBand(Win);
  band->SetName("Detail");
  band->SetParent(Report);
  band->SetBandType(rbDetail);
  TWeakRef<TQRDesignDBText> text = new TQRDesignDBText(Win);
  text->SetName("NameText");
  text->SetParent(band);
  text->SetDataSet(items);
  text->SetDataField("name");
  items->FieldByName("name")->SetDisplayLabel("Item name");
  TUiScript ui;
  ui.AnswerModal("DBSetupForm", [](TCustomForm& f) {
    EXPECT_EQ(static_cast<TDBSetupForm&>(f).MainDSComboBox->Text(), "Items1");
    PressKey(static_cast<TDBSetupForm&>(f).ListBox1, VK_RETURN);
  });
  Designer->EditDatasets(Report);
  EXPECT_EQ(ui.PendingAnswers(), 0);
  ASSERT_TRUE(text);
  ASSERT_TRUE(items);
  EXPECT_EQ(text->Caption(), "Item name");
  EXPECT_EQ(Report->DataSet(), items.Get());
  EXPECT_TRUE(Designer->Modified());  // the captions it refreshed are its change
}

}  // namespace
