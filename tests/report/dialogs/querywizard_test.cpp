// The query wizard's SQL builder, run against a small SQLite database, and its quoting settings.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/core/streaming.h"
#include "platform/data/dbtables.h"
#include "platform/data/session.h"
#include "platform/forms/testdriver.h"
#include "report/dialogs/querywizard.h"
#include "report/dialogs/wizqueryedit.h"
#include "tests/support/testsupport.h"

namespace {

// Four customers; O'Brien has no balance, Jones no date.
class WizardDb : public ::testing::Test {
protected:
  void SetUp() override {
    std::ofstream(dir.file("wizard.sqlite")).close();  // an empty file is an empty database
    Session()->AddAlias("QMWizard", dir.file("wizard.sqlite"));
    exec("create table Customer (CustNo integer, Name text, City text, Since date, Balance real)");
    exec("insert into Customer values (1, 'Smith', 'Paris', '2020-01-05', 10.5), "
         "(2, 'Smythe', 'London', '2021-03-01', 0), (3, 'O''Brien', 'Paris', '2019-07-07', null), "
         "(4, 'Jones', 'Berlin', null, 99)");
    exec("create table Invoice (InvNo integer, CustNo integer, Total real)");
    owner = std::make_unique<TComponent>(nullptr);
  }
  void TearDown() override {
    owner.reset();
    Session()->CloseDatabase(Session()->FindDatabase("QMWizard"));
    Session()->DeleteAlias("QMWizard");
  }
  int exec(const String& sql) { return Session()->OpenDatabase("QMWizard")->Execute(sql); }
  // The CustNo of every row the statement returns, in order.
  std::vector<int> run(TStrings* sql) {
    auto* q = new TQuery(owner.get());
    q->SetDatabaseName("QMWizard");
    q->SetSQL(sql);
    q->Open();
    std::vector<int> ids;
    for (; !q->Eof(); q->Next()) ids.push_back(int(q->FieldByName("CustNo")->AsInteger()));
    q->Free();
    return ids;
  }

  TempDir dir;
  std::unique_ptr<TComponent> owner;
  TqrdQueryWizardField custNo{"CustNo", "CustNo", ftInteger}, name{"Name", "Name", ftString},
      city{"City", "City", ftString}, since{"Since", "Since", ftDate}, balance{"Balance", "Balance", ftFloat};
};

// A wizard over the fixture's tables that reads the fields through a query.
TqrdQueryWizard* NewWizard(TComponent* owner) {
  auto* w = new TqrdQueryWizard(owner);
  w->AvailableTables()->SetText("Customer.DB\r\nInvoice.DB");
  w->OnGetTableFields = [owner](const String& table, TqrdQueryWizardFields* list) {
    auto* q = new TQuery(owner);
    q->SetDatabaseName("QMWizard");
    q->SQL()->SetText("select * from " + table);
    q->FieldDefs().Update();
    AddQueryWizardFields(&q->FieldDefs(), list);
    q->Free();
  };
  return w;
}

TQRDatabaseSettings preset(TQRDDatabaseDelimiterType t) {
  TQRDatabaseSettings s(nullptr);
  s.SetDelimiterType(t);
  return s;
}

TEST_F(WizardDb, BuildsTheStatementLineByLine) {
  TQueryWizardState st;
  st.Table = "Customer.DB";
  st.Filters = {{&name, 1, "Sm"}, {&city, 0, "Paris", true}};
  st.Sorts = {{&name, true}};
  TStringList sql;
  BuildQueryWizardSQL(st, preset(delNoQuotes), &sql);
  EXPECT_EQ(sql.Text(),
            "select * from 'Customer.DB' q1\r\nwhere (q1.Name LIKE 'Sm%')\r\nor (q1.City = 'Paris')\r\n"
            "order by q1.Name DESC\r\n");
  EXPECT_EQ(run(&sql), (std::vector<int>{2, 1, 3}));

  // Without the filtering and sort pages only the table line is written.
  st.FilterPage = st.SortPage = false;
  BuildQueryWizardSQL(st, preset(delNoQuotes), &sql);
  EXPECT_EQ(sql.Text(), "select * from 'Customer.DB' q1\r\n");

  struct TermCase {
    TqrdQueryWizardField* field;
    int op;
    const char* value;
    TQRDDatabaseDelimiterType type;
    const char* term;
  } terms[] = {
      {&custNo, 0, "5", delNoQuotes, "(q1.CustNo = 5)"},
      {&balance, 5, " +1.5e2 ", delNoQuotes, "(q1.Balance > 1.5e2)"},
      {&since, 0, "2020-01-05", delAccess, "(q1.[Since] = #2020-01-05#)"},
      {&name, 7, "ignored", delNoQuotes, "(q1.Name IS NULL)"},
      {&name, 8, "", delDoubleQuotes, "(q1.\"Name\" IS NOT NULL)"},
      {&custNo, 1, "1", delNoQuotes, "(q1.CustNo LIKE '1%')"},
      {&since, 1, "2020", delAccess, "(q1.[Since] LIKE \"2020*\")"},
      {&name, 0, "O'Brien", delNoQuotes, "(q1.Name = 'O''Brien')"},
      {&name, 0, "a\"b", delDoubleQuotes, "(q1.\"Name\" = \"a\"\"b\")"},
  };
  for (const TermCase& c : terms)
    EXPECT_EQ(BuildFilterTerm(*c.field, c.op, c.value, preset(c.type)), c.term) << c.term;
  // The user's own decimal separator is taken and written as a point.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = ",";
  EXPECT_EQ(BuildFilterTerm(balance, 3, "-0,25", preset(delNoQuotes)), "(q1.Balance < -0.25)");
  SetFormatSettings(saved);
}

TEST_F(WizardDb, StatementsRunUnderEveryPreset) {
  struct Case {
    const char* what;
    std::vector<TQueryWizardFilter> filters;
    std::vector<TQueryWizardSort> sorts;
    std::vector<int> rows;
  } cases[] = {
      {"nothing chosen", {}, {}, {1, 2, 3, 4}},
      {"and", {{&custNo, 5, "1"}, {&city, 0, "Paris"}}, {}, {3}},
      {"or, then and", {{&city, 0, "Berlin"}, {&city, 0, "London", true}, {&balance, 3, "50"}}, {}, {2, 4}},
      {"date", {{&since, 0, "2020-01-05"}}, {}, {1}},
      {"blank", {{&balance, 7, ""}}, {}, {3}},
      {"two sort fields", {{&name, 8, ""}}, {{&city, false}, {&name, true}}, {4, 2, 1, 3}},
      {"like on a number", {{&custNo, 1, "1"}}, {}, {1}},
      {"apostrophe", {{&name, 0, "O'Brien"}}, {}, {3}},
  };
  for (TQRDDatabaseDelimiterType type : {delNoQuotes, delSingleQuotes, delDoubleQuotes, delOracle, delInterbase}) {
    for (const Case& c : cases) {
      TQueryWizardState st;
      st.Table = "Customer.DB";
      st.Filters = c.filters;
      st.Sorts = c.sorts;
      TStringList sql;
      BuildQueryWizardSQL(st, preset(type), &sql);
      EXPECT_EQ(run(&sql), c.rows) << c.what << " under " << int(type) << "\n" << sql.Text();
    }
  }
}

TEST_F(WizardDb, TableNamesWithTheirDelimiterAndBigIntegers) {
  exec("create table \"O'Hare\" (CustNo integer, Qty bigint)");
  exec("insert into \"O'Hare\" values (1, 5000000000), (2, 7)");
  TqrdQueryWizardField qty{"Qty", "Qty", ftLargeint};
  TQueryWizardState st;
  st.Table = "O'Hare.DB";
  st.Filters = {{&qty, 5, "100"}};
  st.Sorts = {{&qty, true}};
  TStringList sql;
  BuildQueryWizardSQL(st, preset(delNoQuotes), &sql);
  EXPECT_EQ(sql.Text(), "select * from 'O''Hare.DB' q1\r\nwhere (q1.Qty > 100)\r\norder by q1.Qty DESC\r\n");
  for (TQRDDatabaseDelimiterType type : {delNoQuotes, delSingleQuotes, delDoubleQuotes, delOracle}) {
    BuildQueryWizardSQL(st, preset(type), &sql);
    EXPECT_EQ(run(&sql), std::vector<int>{1}) << sql.Text();
    EXPECT_EQ(QueryWizardTableFromSQL(&sql, preset(type)), "O'HARE.DB") << sql.Text();
  }
  // A big integer's value is checked as a number like every other numeric field's.
  st.Filters = {{&qty, 0, "7 or 1=1"}};
  EXPECT_THROW(BuildQueryWizardSQL(st, preset(delNoQuotes), &sql), EQueryWizardValue);
}

TEST_F(WizardDb, TypedValuesCannotChangeTheStatement) {
  TStringList sql;
  sql.SetText("kept");
  TQueryWizardState st;
  st.Table = "Customer.DB";
  st.Filters = {{&name, 8, ""}, {&custNo, 0, "5 or 1=1"}};
  try {
    BuildQueryWizardSQL(st, preset(delNoQuotes), &sql);
    ADD_FAILURE() << "a non-number was taken for a numeric field";
  } catch (const EQueryWizardValue& e) {
    EXPECT_NE(String(e.what()).find("\"CustNo\""), String::npos) << e.what();
  }
  EXPECT_EQ(sql.Text(), "kept\r\n");
  for (const char* bad : {"", "1;", "0x10", "1e", "--1", "1 1"}) {
    st.Filters = {{&balance, 0, bad}};
    EXPECT_THROW(BuildQueryWizardSQL(st, preset(delNoQuotes), &sql), EQueryWizardValue) << bad;
  }

  const char* attacks[] = {"x' or '1'='1", "x\" or \"1\"=\"1", "'; delete from Customer; --",
                           "\"; delete from Customer; --", "Paris' --"};
  for (TQRDDatabaseDelimiterType type : {delNoQuotes, delDoubleQuotes, delOracle}) {
    for (const char* value : attacks) {
      for (int op : {0, 1, 2}) {
        st.Filters = {{&city, op, value}};
        BuildQueryWizardSQL(st, preset(type), &sql);
        std::vector<int> rows = run(&sql);
        EXPECT_EQ(rows, op == 2 ? (std::vector<int>{1, 2, 3, 4}) : std::vector<int>{}) << sql.Text();
      }
    }
  }
  // Custom settings without string delimiters still quote the value.
  TQRDatabaseSettings bare(nullptr);
  st.Filters = {{&city, 0, "Paris' or '1'='1"}};
  BuildQueryWizardSQL(st, bare, &sql);
  EXPECT_TRUE(run(&sql).empty()) << sql.Text();
  TStringList count;
  count.SetText("select * from Customer");
  EXPECT_EQ(run(&count).size(), 4u);
}

TEST_F(WizardDb, TheDialogBuildsAStatementThatRuns) {
  TqrdQueryWizard* w = NewWizard(owner.get());
  w->SQL()->SetText("select *\r\nfrom 'invoice.db' q1");
  TUiScript ui;
  String shown;
  ui.AnswerModal("WizQueryEditForm", [&](TCustomForm& form) {
    auto& f = static_cast<TWizQueryEditForm&>(form);
    EXPECT_EQ(f.GetText(), "SQL Wizard");
    EXPECT_EQ(f.TableComboBox->GetText(), "Invoice.DB");
    PickItem(f.TableComboBox, "Customer.DB");
    f.TabbedNotebook1->SelectNextPage(true);  // sort order: the fields are read on leaving the table
    EXPECT_EQ(f.SortFieldComboBox[0]->Items()->Text(), "\r\nCustNo\r\nName\r\nCity\r\nSince\r\nBalance\r\n");
    PickItem(f.SortFieldComboBox[0], "Name");
    ClickControl(f.DescendingRadioButton[0]);
    f.TabbedNotebook1->SelectNextPage(true);
    PickItem(f.FieldComboBox[0], "Name");
    PickItem(f.CompComboBox[0], "is like");
    TypeText(f.ValueEdit[0], "Sm");
    EXPECT_TRUE(f.FieldComboBox[1]->Enabled());
    EXPECT_FALSE(f.FieldComboBox[2]->Enabled());
    PickItem(f.FieldComboBox[1], "City");
    PickItem(f.BoolOpComboBox[0], "OR");
    TypeText(f.ValueEdit[1], "Paris");
    f.TabbedNotebook1->SelectNextPage(true);
    shown = f.SQLMemo->Lines()->Text();
    ClickControl(f.OKButton);
  });
  ASSERT_TRUE(w->Execute());
  const String expected =
      "select * from 'Customer.DB' q1\r\nwhere (q1.Name LIKE 'Sm%')\r\nor (q1.City = 'Paris')\r\n"
      "order by q1.Name DESC\r\n";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(w->SQL()->Text(), expected);
  EXPECT_EQ(run(w->SQL()), (std::vector<int>{2, 1, 3}));
}

TEST_F(WizardDb, TheDialogRefusesValuesAndKeepsRowsPacked) {
  TqrdQueryWizard* w = NewWizard(owner.get());
  w->SQL()->SetText("select 1");
  TUiScript ui;
  ui.AnswerModal("WizQueryEditForm", [&](TCustomForm& form) {
    auto& f = static_cast<TWizQueryEditForm&>(form);
    f.TabbedNotebook1->SelectNextPage(true);
    f.TabbedNotebook1->SelectNextPage(true);
    const char* fields[] = {"CustNo", "Name", "City", "Balance"};
    for (int i = 0; i < 4; ++i) {
      PickItem(f.FieldComboBox[i], fields[i]);
      PickIndex(f.CompComboBox[i], i);
      TypeText(f.ValueEdit[i], String("v") + char('0' + i));
      if (i) PickIndex(f.BoolOpComboBox[i - 1], i % 2);
    }
    // Clearing row 2 moves rows 3 and 4 up with their comparisons, values and connectors.
    PickIndex(f.FieldComboBox[1], 0);
    EXPECT_EQ(f.FieldComboBox[1]->GetText(), "City");
    EXPECT_EQ(f.CompComboBox[1]->ItemIndex(), 2);
    EXPECT_EQ(f.ValueEdit[1]->GetText(), "v2");
    EXPECT_EQ(f.BoolOpComboBox[0]->ItemIndex(), 0);
    EXPECT_EQ(f.FieldComboBox[2]->GetText(), "Balance");
    EXPECT_EQ(f.BoolOpComboBox[1]->ItemIndex(), 1);
    EXPECT_TRUE(f.FieldComboBox[3]->Enabled());
    EXPECT_EQ(f.FieldComboBox[3]->ItemIndex(), -1);
    EXPECT_FALSE(f.CompComboBox[3]->Enabled());
    EXPECT_FALSE(f.ValueEdit[3]->Enabled());
    for (int i = 4; i < QueryWizardFilterRows; ++i) EXPECT_FALSE(f.FieldComboBox[i]->Enabled()) << i;

    // "v0" is no number for CustNo: a notice names the field and the dialog stays open.
    ClickControl(f.OKButton);
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_NE(ui.LastMessage().find("\"CustNo\""), String::npos) << ui.LastMessage();
    ClickControl(f.CancelButton);
  });
  EXPECT_FALSE(w->Execute());
  EXPECT_EQ(w->SQL()->Text(), "select 1\r\n");
}

TEST_F(WizardDb, PagesLeftOutAndAnotherTable) {
  TqrdQueryWizard* w = NewWizard(owner.get());
  w->Pages = {qwpTable, qwpFilter, qwpSQL, qwpPreview};
  TUiScript ui;
  ui.AnswerModal("WizQueryEditForm", [&](TCustomForm& form) {
    auto& f = static_cast<TWizQueryEditForm&>(form);
    EXPECT_EQ(f.PageIndexOf(qwpSort), -1);
    EXPECT_EQ(f.PageIndexOf(qwpFilter), 1);
    EXPECT_EQ(f.PageIndexOf(qwpPreview), 3);
    EXPECT_EQ(f.TableComboBox->GetText(), "Customer.DB");
    f.TabbedNotebook1->SelectNextPage(true);
    EXPECT_EQ(f.TabbedNotebook1->ActivePage(), f.Sheets[qwpFilter]);
    PickItem(f.FieldComboBox[0], "Name");
    TypeText(f.ValueEdit[0], "x");
    PickItem(f.FieldComboBox[1], "CustNo");
    TypeText(f.ValueEdit[1], "4");
    // Invoice has CustNo but no Name: the remaining row still begins the where clause.
    f.TabbedNotebook1->SelectNextPage(false);
    PickItem(f.TableComboBox, "Invoice.DB");
    f.TabbedNotebook1->SelectNextPage(true);
    ClickControl(f.OKButton);
  });
  ASSERT_TRUE(w->Execute());
  EXPECT_EQ(w->SQL()->Text(), "select * from 'Invoice.DB' q1\r\nwhere (q1.CustNo = 4)\r\n");
  EXPECT_TRUE(run(w->SQL()).empty());
}

TEST(QueryWizard, FindsTheTableOfAStatement) {
  struct Case {
    TQRDDatabaseDelimiterType type;
    const char* sql;
    const char* table;
  } cases[] = {
      {delNoQuotes, "select * from 'customer.db' q1", "CUSTOMER.DB"},
      {delNoQuotes, "select *\r\n   from 'Customer.DB' q1\r\nwhere (q1.Name = 'x')", "CUSTOMER.DB"},
      {delNoQuotes, "select * from Customer", ""},
      {delNoQuotes, "select * from 'Customer.DB", ""},
      {delInterbase, "select * from Customer q1", "CUSTOMER"},
      {delInterbase, "select * from Customer", "CUSTOMER"},
      {delAccess, "select * from [Invoice.db] q1", "INVOICE.DB"},
      {delInterbase, "update Customer set x = 1", ""},
  };
  for (const Case& c : cases) {
    TStringList sql;
    sql.SetText(c.sql);
    EXPECT_EQ(QueryWizardTableFromSQL(&sql, preset(c.type)), c.table) << c.sql;
  }
}

TEST(QueryWizard, DelimiterPresetsAndRules) {
  struct Row {
    TQRDDatabaseDelimiterType type;
    const char* strings[9];
  } rows[] = {
      {delNoQuotes, {"", "", "'", "'", "'", "'", "'", "'", "%"}},
      {delSingleQuotes, {"'", "'", "'", "'", "'", "'", "'", "'", "%"}},
      {delDoubleQuotes, {"\"", "\"", "\"", "\"", "\"", "\"", "\"", "\"", "%"}},
      {delOracle, {"\"", "\"", "'", "'", "\"", "\"", "'", "'", "%"}},
      {delAccess, {"[", "]", "\"", "\"", "[", "]", "#", "#", "*"}},
      {delInterbase, {"", "", "'", "'", "", "", "'", "'", "%"}},
  };
  for (const Row& r : rows) {
    TQRDatabaseSettings s = preset(r.type);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.Get(i), r.strings[i]) << int(r.type) << " " << i;
    // Writing a preset's own entry keeps the preset.
    for (int i = 0; i < 9; ++i) s.Set(i, r.strings[i]);
    EXPECT_EQ(s.DelimiterType(), r.type);
  }
  TQRDatabaseSettings custom(nullptr);
  for (int i = 0; i < 9; ++i) custom.Set(i, "'");
  EXPECT_EQ(custom.DelimiterType(), delCustom);

  auto owner = std::make_unique<TComponent>(nullptr);
  auto* wizard = new TqrdQueryWizard(owner.get());
  EXPECT_EQ(wizard->SQLSettings()->DelimiterType(), delNoQuotes);
  EXPECT_EQ(wizard->SQLSettings()->Get(2), "'");
  EXPECT_EQ(wizard->Pages, (TQueryWizardPages{qwpTable, qwpSort, qwpFilter, qwpSQL}));
  EXPECT_THROW(wizard->SQLSettings()->Assign(wizard->SQL()), Exception);
}

// The component written to text and read back into a fresh one.
String WizardText(TqrdQueryWizard* w) {
  TMemoryStream bin;
  WriteComponent(bin, w);
  bin.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(bin, text);
  return text.DataString();
}
void ReadWizard(const String& text, TqrdQueryWizard* w) {
  TMemoryStream in(text), bin;
  ObjectTextToBinary(in, bin);
  bin.SetPosition(0);
  ReadComponent(bin, w);
}

TEST(QueryWizard, SettingsStreamAsSubProperties) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* w = new TqrdQueryWizard(owner.get());
  w->SQLSettings()->SetDelimiterType(delSingleQuotes);
  String text = WizardText(w);
  EXPECT_NE(text.find("SQLSettings.DelimiterType = delSingleQuotes\r\n  SQLSettings.SQLFieldDelimiterLeft = "),
            String::npos)
      << text;
  auto* back = new TqrdQueryWizard(owner.get());
  ReadWizard(text, back);
  EXPECT_EQ(back->SQLSettings()->DelimiterType(), delSingleQuotes);

  // A custom object keeps what was stored; empty strings are not written and come back empty,
  // though the constructor had put the delNoQuotes row there.
  w->SQLSettings()->SetDelimiterType(delInterbase);
  w->SQLSettings()->Set(0, "`");
  w->SQLSettings()->Set(1, "`");
  text = WizardText(w);
  EXPECT_EQ(text.find("SQLTableDelimiterLeft"), String::npos) << text;
  auto* custom = new TqrdQueryWizard(owner.get());
  ReadWizard("object TqrdQueryWizard\r\n  SQLSettings.DelimiterType = delCustom\r\n"
             "  SQLSettings.SQLFieldDelimiterLeft = '`'\r\n  SQLSettings.SQLFieldDelimiterRight = '`'\r\nend\r\n",
             custom);
  EXPECT_EQ(custom->SQLSettings()->DelimiterType(), delCustom);
  EXPECT_EQ(custom->SQLSettings()->Get(0), "`");
  for (int i = 2; i < 9; ++i) EXPECT_EQ(custom->SQLSettings()->Get(i), "") << i;
  auto* again = new TqrdQueryWizard(owner.get());
  ReadWizard(text, again);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(again->SQLSettings()->Get(i), w->SQLSettings()->Get(i)) << i;
}

}  // namespace
