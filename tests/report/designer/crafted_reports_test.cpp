// Report files are documents people exchange: previewing one never writes to a database, and
// every failure it causes ends with a cause that names the file.
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "platform/core/sysutils.h"
#include "platform/forms/clipbrd.h"
#include "report/designer/qrepdesigner.h"
#include "report/designer/runtimeeditor.h"
#include "tests/report/designer/design_support.h"

namespace {

String fileBytes(const String& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

String quoted(const String& s) { return "'" + StringReplace(s, "'", "''", rfReplaceAll) + "'"; }

// A whole report file: a data module with Query1 on database, and a detail band printing its
// first field.
String reportFile(const String& database, const String& sql, bool active) {
  return "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
         "object RuntimeDatamodule: TRuntimeDatamodule\r\n"
         "  object Query1: TQuery\r\n" +
         String(active ? "    Active = True\r\n" : "") + "    DatabaseName = " + quoted(database) +
         "\r\n    SQL.Strings = (\r\n      " + quoted(sql) +
         ")\r\n  end\r\nend\r\n"
         "object QuillReport: TDesignQuillReport\r\n  DataSet = RuntimeDatamodule.Query1\r\n"
         "  object DetailBand: TQRDesignBand\r\n    Height = 23\r\n    BandType = rbDetail\r\n"
         "    object Value: TQRDesignDBText\r\n      Width = 100\r\n      Height = 17\r\n"
         "      DataSet = RuntimeDatamodule.Query1\r\n      DataField = 'x'\r\n    end\r\n  end\r\nend\r\n";
}

class CraftedReports : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FillItems(4);
    Exec("PRAGMA journal_mode=WAL");
  }
  String scalar(const String& sql) {
    std::unique_ptr<TQuery> q(new TQuery(nullptr));
    q->SetDatabaseName("DesignRun");
    q->SQL()->SetText(sql);
    q->Open();
    return q->Fields()[0]->AsString();
  }
  String state() {
    return scalar("SELECT count(*) || '/' || sum(amount) FROM Items") + "|" +
           scalar("SELECT count(*) FROM sqlite_master") + "|" + scalar("PRAGMA journal_mode") + "|" +
           scalar("PRAGMA user_version");
  }
  // Previews a file through the dialog as the program does; the dialog's error.
  String preview(const String& name, const String& text, bool* loaded = nullptr) {
    String file = dir_.file(name);
    SafeWriteFile(file, text);
    return previewFile(file, loaded);
  }
  String previewFile(const String& file, bool* loaded = nullptr) {
    TForm* owner = new TForm(nullptr);
    auto* dialog = new TReportPrinterDialog(owner);
    bool ok = dialog->Preview(file);
    if (loaded) *loaded = ok;
    String error = dialog->LastError();
    SettlePreviews();
    owner->Free();
    Session()->Close();
    return error;
  }
};

TEST_F(CraftedReports, WritingQueriesAreRefusedWithTheReportQueryAndReason) {
  ScopedTestPreview shown;
  const String before = state();
  struct Case {
    const char* sql;
    const char* reason;
  } cases[] = {
      {"DELETE FROM Items RETURNING id AS x", "would change the database"},
      {"UPDATE Items SET amount = 0 RETURNING amount AS x", "would change the database"},
      {"WITH c AS (SELECT 1) DELETE FROM Items RETURNING id AS x", "would change the database"},
      {"INSERT INTO Items (id) VALUES (99) RETURNING id AS x", "would change the database"},
      {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode"},
      {"PRAGMA user_version=5", "PRAGMA user_version"},
      {"ATTACH 'elsewhere.db' AS x", "attaches"},
  };
  for (const Case& c : cases)
    for (bool active : {true, false}) {
      SCOPED_TRACE(String(c.sql) + (active ? " (stored open)" : ""));
      bool loaded = false;
      String error = preview("crafted.QR2", reportFile("DesignRun", c.sql, active), &loaded);
      EXPECT_TRUE(loaded);  // the file itself is sound; its run is what stops
      EXPECT_NE(error.find("crafted.QR2"), String::npos) << error;
      EXPECT_NE(error.find("Query 'Query1' was not run"), String::npos) << error;
      EXPECT_NE(error.find(c.reason), String::npos) << error;
      EXPECT_EQ(state(), before);
    }
  EXPECT_TRUE(Previews().Shown.empty());
  EXPECT_FALSE(FileExists("elsewhere.db"));
}

TEST_F(CraftedReports, AReadingReportStillPreviews) {
  ScopedTestPreview shown;
  String error = preview("fine.QR2", reportFile("DesignRun", "SELECT name AS x FROM Items ORDER BY id", true));
  EXPECT_EQ(error, "");
  ASSERT_EQ(Previews().Shown.size(), 1u);
  auto texts = Joined(Previews().Shown[0]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Item3"), texts.end());
}

TEST_F(CraftedReports, AForeignDatabaseIsReadButNeverChanged) {
  ScopedTestPreview shown;
  TempDir foreign;
  const String file = foreign.file("quillmere.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE Secrets (x TEXT); INSERT INTO Secrets VALUES ('kept');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const String bytes = fileBytes(file);
  EXPECT_EQ(preview("foreign.QR2", reportFile(foreign.path(), "SELECT x FROM Secrets", true)), "");
  ASSERT_EQ(Previews().Shown.size(), 1u);
  String error = preview("foreign2.QR2", reportFile(foreign.path(), "DELETE FROM Secrets RETURNING x", true));
  EXPECT_NE(error.find("was not run"), String::npos) << error;
  EXPECT_EQ(fileBytes(file), bytes);
  EXPECT_FALSE(FileExists(file + "-wal"));
}

TEST_F(CraftedReports, EveryFailureNamesTheFileAndTheCause) {
  ScopedTestPreview shown;
  const String missing = dir_.file("missing.QR2");
  String error = previewFile(missing);
  EXPECT_NE(error.find("The report file '" + missing + "' could not be read"), String::npos) << error;
  error = preview("corrupt.QR2", "object QuillReport: TDesignQuillReport\r\n  Left = oops");
  EXPECT_NE(error.find("corrupt.QR2' could not be read: "), String::npos) << error;
  error = preview("badsql.QR2", reportFile("DesignRun", "SELECT x FROM NoSuchTable", true));
  EXPECT_NE(error.find("badsql.QR2' could not be run: "), String::npos) << error;
  EXPECT_NE(error.find("Query1"), String::npos) << error;
  EXPECT_NE(error.find("NoSuchTable"), String::npos) << error;
  error = preview("nodb.QR2", reportFile("NoSuchAlias", "SELECT 1 AS x", false));
  EXPECT_NE(error.find("nodb.QR2' could not be run: "), String::npos) << error;
  EXPECT_NE(error.find("NoSuchAlias"), String::npos) << error;
  // A main dataset named by hand that the file does not hold would print a title alone.
  error = preview("maindata.QR2", StringReplace(reportFile("DesignRun", "SELECT name AS x FROM Items", true),
                                                "  DataSet = RuntimeDatamodule.Query1\r\n  object DetailBand",
                                                "  DataSet = RuntimeDatamodule.Querry1\r\n  object DetailBand",
                                                rfReplaceAll));
  EXPECT_NE(error.find("maindata.QR2' could not be run: "), String::npos) << error;
  EXPECT_NE(error.find("main dataset \"Querry1\" cannot be found"), String::npos) << error;
  EXPECT_TRUE(Previews().Shown.empty());
}

// A report file holds at most MaxReportElements elements, counted at every depth over its data
// module and report together: one past it is refused as it is read, whichever way its elements
// are spread and in either form, and the cause names the file; one at the limit opens, and the
// designer counts it as full, so nothing it saves is refused when read back.
TEST_F(CraftedReports, AFilePastTheElementLimitIsRefusedAndOneAtItOpens) {
  auto labels = [](int bands, int each) {
    String s;
    for (int b = 1; b <= bands; ++b) {
      s += "  object Band" + IntToStr(int64_t(b)) + ": TQRDesignBand\r\n    Height = 40\r\n    BandType = rbDetail\r\n";
      for (int i = 1; i <= each; ++i)
        s += "    object L" + IntToStr(int64_t(b)) + "_" + IntToStr(int64_t(i)) + ": TQRDesignLabel\r\n    end\r\n";
      s += "  end\r\n";
    }
    return s;
  };
  auto file = [](int sources, const String& report) {
    String s = "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
               "object RuntimeDatamodule: TRuntimeDatamodule\r\n";
    for (int i = 1; i <= sources; ++i) s += "  object DataSource" + IntToStr(int64_t(i)) + ": TDataSource\r\n  end\r\n";
    return s + "end\r\nobject QuillReport: TDesignQuillReport\r\n" + report + "end\r\n";
  };
  auto binary = [](const String& text) {
    TMemoryStream in(text), out;
    for (int tree = 0; tree < 3; ++tree) ObjectTextToResource(in, out);
    return out.Bytes();
  };
  // Every band under the limit, the report past it; the data module and the report together.
  const String overBands = file(0, labels(4, 2600)), withModule = file(6000, labels(1, 4500));
  const struct {
    const char* name;
    String bytes;
  } refused[] = {{"Bands.QR2", overBands}, {"Module.QR2", withModule}, {"Binary.QR2", binary(overBands)}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    bool loaded = true;
    String error = preview(c.name, c.bytes, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("The report file '" + dir_.file(c.name) + "' could not be read: it holds more than 10000 elements"),
              String::npos)
        << error;
  }
  // At the limit: 4 data sources, 3 bands of 3,331 labels.
  const String full = dir_.file("Full.QR2");
  SafeWriteFile(full, file(4, labels(3, 3331)));
  bool loaded = false;
  EXPECT_EQ(previewFile(full, &loaded), "");
  EXPECT_TRUE(loaded);
  NewWindow();
  auto* designer = new TQRepDesigner(Form);
  designer->SetQReport(Report);
  ASSERT_TRUE(designer->OpenReportFile(full));
  EXPECT_EQ(designer->ReportElementCount(), MaxReportElements);
  CloseWindow();
}

// What the designer's clipboard and undo read is a report's too: a query among it that writes is
// refused like one read from a report file, whether it opens as it is read or later.
TEST_F(CraftedReports, PastedAndUndoneQueriesOnlyRead) {
  NewWindow();
  auto* editor = new TRuntimeComponentEditor(Form);
  editor->SetParentControl(Report);
  editor->SetActive(true);
  editor->SetUndoEnabled(true);
  const String before = state();
  auto queryText = [](const String& name, bool active) {
    return "object " + name + ": TQuery\r\n" + String(active ? "  Active = True\r\n" : "") +
           "  DatabaseName = 'DesignRun'\r\n  SQL.Strings = (\r\n    'DELETE FROM Items RETURNING id AS x')\r\nend\r\n";
  };
  auto bandText = [](const String& inside) {
    return "object PastedBand: TQRDesignBand\r\n  Height = 40\r\n  BandType = rbDetail\r\n" + inside + "end\r\n";
  };
  // Opened as it is read: the paste is refused and leaves nothing behind.
  for (const String& text : {queryText("Query9", true), bandText(queryText("Query9", true))}) {
    Clipboard()->SetAsText(text);
    EXPECT_THROW(editor->PasteFromClipboard(), Exception) << text;
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Form->FindComponent("Query9"), nullptr);
    EXPECT_EQ(Form->FindComponent("PastedBand"), nullptr);
  }
  // Opened later: a query travelling with a band into the window is refused then.
  Clipboard()->SetAsText(bandText(queryText("Query8", false)));
  editor->PasteFromClipboard();
  Clipboard()->Clear();
  auto* pasted = DynamicAs<TQuery>(Form->FindComponent("Query8"));
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(pasted->ReadOnlyStatements());
  EXPECT_THROW(pasted->Open(), Exception);
  EXPECT_EQ(state(), before);

  // A report tree holding a query, changed and undone: the query read back is refused too.
  auto* band = AddBand<TQRDesignBand>(rbDetail, 40, "Detail");
  auto* inTree = new TQuery(Report);
  inTree->SetName("Query7");
  inTree->SetDatabaseName("DesignRun");
  inTree->SQL()->SetText("UPDATE Items SET amount = 0 RETURNING amount AS x");
  editor->SetModified(true);
  band->Size()->SetHeight(60);
  editor->Undo();
  TQuery* undone = nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* q = DynamicAs<TQuery>(Form->Components(i)); q && q != inTree && q->SQL()->Text().find("UPDATE") == 0)
      undone = q;
  ASSERT_NE(undone, nullptr) << "read back from the snapshot";
  EXPECT_TRUE(undone->ReadOnlyStatements());
  EXPECT_THROW(undone->Open(), Exception);
  EXPECT_EQ(state(), before);
  CloseWindow();
}

TEST_F(CraftedReports, PositionsAndSizesNearTheIntegerLimitAreHeldWhenRead) {
  ScopedTestPreview shown;
  String text = reportFile("DesignRun", "SELECT name AS x FROM Items ORDER BY id", true);
  auto put = [&text](const String& after, const String& lines) {
    size_t at = text.find(after);
    ASSERT_NE(at, String::npos) << after;
    text.insert(at + after.size(), lines);
  };
  put("object QuillReport: TDesignQuillReport\r\n",
      "  Page.Values = (\r\n    1e300\r\n    -1e300\r\n    2147483647\r\n    9e18)\r\n");
  put("    object Value: TQRDesignDBText\r\n",
      "      Left = 2147483647\r\n      Top = -2147483648\r\n      Size.Values = (\r\n        1e308\r\n"
      "        2147483647.0\r\n        -1e308\r\n        5e9)\r\n");
  NewWindow();
  Loader->LoadFromStream(std::make_unique<TMemoryStream>(text).get());
  auto* value = DynamicAs<TControl>(Form->FindComponent("Value"));
  ASSERT_TRUE(value);
  for (int64_t v : {int64_t(value->Left()) + value->Width(), int64_t(value->Top()) + value->Height()})
    EXPECT_LE(std::abs(v), int64_t(1) << 25);
  // A page length beyond any paper is refused and the page keeps its size.
  std::vector<double> page = Report->Page()->GetValues();  // bottom, length, top, width, ...
  ASSERT_GE(page.size(), 4u);
  EXPECT_EQ(page[1], 2970);
  EXPECT_EQ(page[3], 2100);
  for (double v : page) EXPECT_LE(std::abs(v), 1e6);
  CloseWindow();
  EXPECT_EQ(preview("huge.QR2", text), "");
}

}  // namespace
