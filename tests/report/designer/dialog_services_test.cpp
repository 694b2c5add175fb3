// What the designer core gives the dialogs: script references, recreating a dataset's fields,
// the list box that moves its selection and the colour combo.
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/testdriver.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/properties.h"
#include "report/designer/qrdcontrols.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/runtime/qrdhlpprocs.h"
#include "tests/report/designer/design_support.h"

namespace {

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList l;
  for (const char* s : lines) l.Add(s);
  return l;
}

// Labels that cannot be read: creating the fields fails after the old ones were taken off.
class TBrokenLabels : public TStringList {
public:
  TBrokenLabels() { Add("name=Name"); }
  String Get(int) const override { throw EStringListError("labels unreadable"); }
};

}  // namespace

TEST(ScriptReferences, FoundAnywhereIgnoringCase) {
  TStringList script = Lines({"x := 1;", "if [qrband1.Enabled] then", "  y [Other.Caption]"});
  EXPECT_TRUE(ContainsDatasetReference(&script, "QRBand1"));
  EXPECT_TRUE(ContainsDatasetReference(&script, "other"));
  EXPECT_FALSE(ContainsDatasetReference(&script, "QRBand"));
  TStringList ten = Lines({"[QRBand10.Height]"});
  EXPECT_FALSE(ContainsDatasetReference(&ten, "QRBand1"));
  TStringList empty;
  EXPECT_FALSE(ContainsDatasetReference(&empty, "QRBand1"));
  EXPECT_FALSE(ContainsDatasetReference(nullptr, "QRBand1"));
}

TEST(ScriptReferences, RenamedAtTheStartOfALineRespectingCase) {
  const String longRest(300, 'r');
  TStringList script = Lines({"[QRBand1.x := 1", "[qrband1.x := 2", "y [QRBand1.x", "[QRBand10.x", "[QRBand1."});
  script.Add("[QRBand1." + longRest);
  RenameDatasetReferences(&script, "QRBand1", "Header");
  EXPECT_EQ(script[0], "[Header.x := 1");
  EXPECT_EQ(script[1], "[qrband1.x := 2");
  EXPECT_EQ(script[2], "y [QRBand1.x");
  EXPECT_EQ(script[3], "[QRBand10.x");
  EXPECT_EQ(script[4], "[Header.");
  // The whole rest of a long line is kept.
  EXPECT_EQ(script[5], "[Header." + longRest);
  TStringList empty;
  RenameDatasetReferences(&empty, "QRBand1", "Header");
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(DesignTest, DatasetFieldsAreCreatedForEveryDefinitionWithTheirLabels) {
  NewWindow();
  Query->FieldDefs().Update();
  TStringList labels;
  labels.Add("name=Item name");
  CreateDatasetFields(Query, &labels);
  ASSERT_EQ(Query->Fields().Count(), Query->FieldDefs().Count());
  TField* name = Query->FindField("name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->DataSet(), Query);
  EXPECT_EQ(name->DisplayLabel(), "Item name");
  // A second call finds every field there.
  CreateDatasetFields(Query, nullptr);
  EXPECT_EQ(Query->Fields().Count(), Query->FieldDefs().Count());

  RecreateDatasetFields(Query, nullptr);
  ASSERT_EQ(Query->Fields().Count(), Query->FieldDefs().Count());
  EXPECT_NE(Query->FindField("name"), name);
  EXPECT_EQ(Query->FindField("name")->DisplayLabel(), "name");
}

TEST_F(DesignTest, RecreatingFieldsThatFailsKeepsTheOldOnesAndSaysSo) {
  NewWindow();
  Query->Open();
  std::vector<TField*> before;
  for (int i = 0; i < Query->Fields().Count(); ++i) before.push_back(Query->Fields()[i]);
  ASSERT_FALSE(before.empty());
  EXPECT_THROW(RecreateDatasetFields(Query, nullptr), EDatabaseError);
  std::vector<TField*> after;
  for (int i = 0; i < Query->Fields().Count(); ++i) after.push_back(Query->Fields()[i]);
  EXPECT_EQ(after, before);
  EXPECT_NO_THROW(Query->FieldByName("name")->AsString());

  // A closed dataset whose new fields fail half-way: the old fields, calculated ones too, come back.
  Query->Close();
  Query->FieldDefs().Update();
  CreateDatasetFields(Query, nullptr);
  auto* calc = new TStringField(Query->Owner());
  calc->SetFieldName("Calc");
  calc->SetFieldKind(fkCalculated);
  calc->SetDataSet(Query);
  before.clear();
  for (int i = 0; i < Query->Fields().Count(); ++i) before.push_back(Query->Fields()[i]);
  ASSERT_GT(before.size(), 1u);
  TBrokenLabels labels;
  EXPECT_THROW(RecreateDatasetFields(Query, &labels), EStringListError);
  after.clear();
  for (int i = 0; i < Query->Fields().Count(); ++i) after.push_back(Query->Fields()[i]);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Query->FindField("Calc"), calc);
}

namespace {

// A list with the items "a".."e" (each with an object tagged by its letter), from a form.
struct ListFixture {
  ListFixture() {
    form = new TForm(nullptr);
    form->AfterConstruction();
    a = make();
    b = make();
  }
  ~ListFixture() { form->Free(); }
  TqrdListbox* make() {
    auto* l = new TqrdListbox(form);
    l->SetParent(form);
    return l;
  }
  static void Fill(TqrdListbox* l, const char* letters, bool multi) {
    l->SetMultiSelect(multi);
    for (const char* p = letters; *p; ++p) l->Items()->AddObject(String(1, *p), reinterpret_cast<TObject*>(intptr_t(*p)));
  }
  // Items as text, selected ones in brackets; each object must still match its text.
  static String Dump(TqrdListbox* l) {
    String s;
    for (int i = 0; i < l->Items()->Count(); ++i) {
      String t = l->Items()->Get(i);
      if (reinterpret_cast<intptr_t>(l->Items()->GetObject(i)) != t[0]) t += "?";
      s += l->MultiSelect() ? (l->Selected(i) ? "[" + t + "]" : t) : (i == l->ItemIndex() ? "[" + t + "]" : t);
    }
    return s;
  }
  TForm* form;
  TqrdListbox* a;
  TqrdListbox* b;
};

void Select(TqrdListbox* l, std::initializer_list<int> rows) {
  for (int r : rows) l->SetSelected(r, true);
}

}  // namespace

TEST(DesignerListbox, MovesAndHandsOverTheSelection) {
  struct Case {
    const char* what;
    bool multi;
    std::initializer_list<int> selected;
    std::function<void(TqrdListbox*)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"multi up", true, {1, 3}, [](TqrdListbox* l) { l->MoveSelectionUp(); }, "[b]a[d]ce"},
      {"multi up at the top stops", true, {0, 2}, [](TqrdListbox* l) { l->MoveSelectionUp(); }, "[a]b[c]de"},
      {"multi down", true, {1, 3}, [](TqrdListbox* l) { l->MoveSelectionDown(); }, "ac[b]e[d]"},
      {"multi down at the bottom stops", true, {2, 4}, [](TqrdListbox* l) { l->MoveSelectionDown(); }, "ab[c]d[e]"},
      {"multi move to 0", true, {2, 4}, [](TqrdListbox* l) { l->MoveSelectionTo(0); }, "[c][e]abd"},
      {"multi move past the end", true, {0, 1}, [](TqrdListbox* l) { l->MoveSelectionTo(99); }, "cde[a][b]"},
      {"single up", false, {}, [](TqrdListbox* l) { l->SetItemIndex(2); l->MoveSelectionUp(); }, "a[c]bde"},
      {"single down at the end", false, {}, [](TqrdListbox* l) { l->SetItemIndex(4); l->MoveSelectionDown(); },
       "abcd[e]"},
      {"single move to", false, {}, [](TqrdListbox* l) { l->SetItemIndex(0); l->MoveSelectionTo(3); }, "bcd[a]e"},
      {"select all", true, {}, [](TqrdListbox* l) { l->SelectAll(); }, "[a][b][c][d][e]"},
  };
  for (const Case& c : cases) {
    ListFixture f;
    ListFixture::Fill(f.a, "abcde", c.multi);
    Select(f.a, c.selected);
    c.act(f.a);
    EXPECT_EQ(ListFixture::Dump(f.a), c.expected) << c.what;
  }

  ListFixture f;
  ListFixture::Fill(f.a, "abcde", true);
  ListFixture::Fill(f.b, "xy", true);
  Select(f.a, {1, 3});
  f.b->TransferSelection(f.a, 1);
  EXPECT_EQ(ListFixture::Dump(f.a), "ace");
  EXPECT_EQ(ListFixture::Dump(f.b), "x[b][d]y");
  f.a->SetSelected(0, true);
  f.b->TransferSelection(f.a, -1);
  EXPECT_EQ(ListFixture::Dump(f.b), "xbdy[a]");
  f.b->TransferSelection(f.b, 0);  // onto itself: nothing
  EXPECT_EQ(ListFixture::Dump(f.b), "xbdy[a]");
}

TEST(DesignerListbox, ChangeFiresOnlyWhenAClickMovesTheCurrentItem) {
  ListFixture f;
  ListFixture::Fill(f.a, "abc", false);
  int changes = 0;
  f.a->OnChange = [&](TObject*) { ++changes; };
  f.a->SetItemIndex(1);
  f.a->Click();
  f.a->Click();
  f.a->SetItemIndex(2);
  f.a->Click();
  EXPECT_EQ(changes, 2);
}

TEST(DesignerColorCombo, FixedColoursAndTheCustomOne) {
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  auto* combo = new TqrdColorCombo(form);
  combo->SetParent(form);
  EXPECT_EQ(combo->Items()->Count(), 19);
  EXPECT_EQ(combo->Items()->Get(18), "18");
  EXPECT_EQ(combo->GetSelectedColor(), TColor(0xFFFFFF));  // nothing selected
  combo->SetSelectedColor(TColor(0x808080));
  EXPECT_EQ(combo->ItemIndex(), 3);
  combo->SetSelectedColor(TColor(0xC0C0C0));
  EXPECT_EQ(combo->ItemIndex(), 5);
  EXPECT_EQ(combo->GetSelectedColor(), TColor(0xC0C0C0));
  combo->SetSelectedColor(TColor(0x123456));
  EXPECT_EQ(combo->ItemIndex(), 18);
  EXPECT_EQ(combo->GetSelectedColor(), TColor(0x123456));
  {
    // Choosing the last item asks for the custom colour.
    TUiScript ui;
    ui.AnswerColor(TColor(0x654321));
    combo->Pick(18);
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }
  EXPECT_EQ(combo->GetSelectedColor(), TColor(0x654321));
  combo->Pick(1);
  EXPECT_EQ(combo->GetSelectedColor(), TColor(0x000000));
  form->Free();
}

TEST(DialogContracts, StyleCombosMapIndexesBothWays) {
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  auto* brush = new TBrush();
  auto* pen = new TPen();
  const TBrushStyle brushes[] = {bsClear, bsSolid, bsCross, bsDiagCross, bsBDiagonal, bsFDiagonal, bsHorizontal,
                                 bsVertical};
  for (int i = 0; i < 8; ++i) {
    brush->SetStyle(brushes[i]);
    FillBrushStyleCombo(brush, combo, nullptr);
    EXPECT_EQ(combo->Items()->Count(), 8);
    EXPECT_EQ(combo->ItemIndex(), i);
    EXPECT_EQ(BrushStyleFromCombo(combo), brushes[i]);
  }
  pen->SetMode(pmNotXor);
  FillPenModeCombo(pen, combo, nullptr);
  EXPECT_EQ(combo->Items()->Count(), 16);
  EXPECT_EQ(combo->ItemIndex(), 15);
  const std::pair<int, TPenMode> modes[] = {{0, pmCopy}, {1, pmBlack}, {2, pmWhite}, {3, pmNop},
                                            {4, pmNot},  {5, pmNotCopy}, {14, pmXor}};
  for (auto [i, mode] : modes) {
    combo->SetItemIndex(i);
    EXPECT_EQ(PenModeFromCombo(combo), mode) << i;
  }
  pen->SetStyle(psInsideFrame);
  FillPenStyleCombo(pen, combo, nullptr);
  EXPECT_EQ(combo->Items()->Count(), 7);
  EXPECT_EQ(combo->ItemIndex(), 6);
  EXPECT_EQ(PenStyleFromCombo(combo), psInsideFrame);
  // Without a choice: clear, copy and solid.
  combo->SetItemIndex(-1);
  EXPECT_EQ(BrushStyleFromCombo(combo), bsClear);
  EXPECT_EQ(PenModeFromCombo(combo), pmCopy);
  EXPECT_EQ(PenStyleFromCombo(combo), psSolid);
  delete brush;
  delete pen;
  form->Free();
}

TEST(DialogContracts, PropertiesByNameAndLabelsByField) {
  auto* table = new TTable(nullptr);
  auto* a = new TStringField(nullptr);
  a->SetFieldName("First");
  a->SetDisplayLabel("Same");
  a->SetDataSet(table);
  auto* b = new TStringField(nullptr);
  b->SetFieldName("Second");
  b->SetDisplayLabel("Same");
  b->SetDataSet(table);
  String name;
  DisplayLabelToFieldName(table, "Same", name);
  EXPECT_EQ(name, "Second");
  String labels, names;
  FieldNamesToDisplayLabels(table, "First;Second;Third", labels);
  EXPECT_EQ(labels, "Same;Same;Third");

  EXPECT_TRUE(HasProperty(a, "displaylabel"));
  EXPECT_FALSE(HasProperty(a, "Nothing"));
  EXPECT_FALSE(GetBoolProperty(a, "Nothing"));
  EXPECT_EQ(GetOrdProperty(a, "Nothing"), 0);
  EXPECT_EQ(GetFloatProperty(a, "Nothing"), 0.0);
  String s = "x";
  GetStringProperty(a, "Nothing", s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(GetObjectProperty(a, "Nothing"), nullptr);
  SetStringProperty(a, "Nothing", "y");
  SetOrdProperty(a, "Nothing", 1);
  SetStringProperty(a, "DisplayLabel", "Changed");
  EXPECT_EQ(a->DisplayLabel(), "Changed");
  a->Free();
  b->Free();
  table->Free();
}

TEST(DialogContracts, UnitsRoundTripThroughEveryUnit) {
  auto* report = new TQuillRep(nullptr);
  report->Font()->SetSize(10);
  report->SetZoom(150);
  const TQRUnit units[] = {TQRUnit::MM, TQRUnit::Inches, TQRUnit::Pixels, TQRUnit::Characters, TQRUnit::Native};
  for (TQRUnit from : units)
    for (TQRUnit to : units)
      for (bool horizontal : {true, false}) {
        double there = ConvertReportUnits(report, from, to, horizontal, 12.5);
        EXPECT_NEAR(ConvertReportUnits(report, to, from, horizontal, there), 12.5, 1e-9)
            << int(from) << "->" << int(to);
      }
  report->Free();
}

TEST_F(DesignTest, CalculatedFieldsAndDataSourceLists) {
  NewWindow();
  TComponent* module = Query->Owner();
  Query->FieldDefs().Update();
  CreateDatasetFields(Query, nullptr);
  TField* name = Query->FindField("name");
  EXPECT_EQ(CreateCalculatedField(module, Query, "NAME", 2, "", "", 10, TStringField::StaticClass()), name);

  TField* calc =
      CreateCalculatedField(module, Query, "Doubled", 3, "0.00", "Twice the amount", 0, TFloatField::StaticClass());
  ASSERT_NE(calc, nullptr);
  EXPECT_TRUE(calc->Calculated());
  EXPECT_EQ(calc->DataSet(), Query);
  EXPECT_EQ(calc->Name(), "Query1Doubled");
  EXPECT_EQ(calc->Owner(), module);
  EXPECT_EQ(calc->DisplayLabel(), "Twice the amount");
  String format;
  GetStringProperty(calc, "DisplayFormat", format);
  EXPECT_EQ(format, "0.00");
  EXPECT_EQ(GetOrdProperty(calc, "Precision"), 3);
  EXPECT_EQ(CreateCalculatedField(module, Query, "Other", 0, "", "", 0, TDataSource::StaticClass()), nullptr);

  // An open dataset takes no new field: nothing is left behind.
  Query->Open();
  int owned = module->ComponentCount();
  EXPECT_EQ(CreateCalculatedField(module, Query, "Late", 0, "", "", 0, TFloatField::StaticClass()), nullptr);
  EXPECT_EQ(module->ComponentCount(), owned);
  EXPECT_EQ(module->FindComponent("Query1Late"), nullptr);

  EXPECT_EQ(FindDatasource(Query), Source);
  EXPECT_EQ(FindDatasource(nullptr), nullptr);
  auto* other = new TDataSource(module);
  other->SetName("DataSource2");
  other->SetDataSet(Query);
  auto* empty = new TDataSource(module);
  auto* combo = new TComboBox(Form);
  combo->SetParent(Form);
  TList sources;
  sources.Add(Source);
  sources.Add(other);
  sources.Add(empty);
  FillDatasourceCombo(combo, &sources, "(none)", other, Source);
  ASSERT_EQ(combo->Items()->Count(), 3);
  EXPECT_EQ(combo->Items()->Get(0), "(none)");
  EXPECT_EQ(combo->Items()->GetObject(0), nullptr);
  EXPECT_EQ(combo->Items()->Get(1), "Query1");
  EXPECT_EQ(combo->Items()->GetObject(1), other);
  EXPECT_EQ(combo->Items()->Get(2), "");
  EXPECT_EQ(combo->ItemIndex(), 1);
  FillDatasourceCombo(combo, &sources, "(none)", nullptr, nullptr);
  EXPECT_EQ(combo->Items()->Count(), 4);
  EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(DesignTest, FieldPropertiesSurviveTheFieldsBeingMadeAgain) {
  NewWindow();
  Query->FieldDefs().Update();
  CreateDatasetFields(Query, nullptr);
  TField* name = Query->FindField("name");
  name->SetDisplayLabel("Item");
  name->SetVisible(false);
  SetStringProperty(Query->FindField("amount"), "DisplayFormat", "#,##0.00");
  auto* calc = CreateCalculatedField(Query->Owner(), Query, "Extra", 0, "", "Extra", 0, TFloatField::StaticClass());
  TList saved;
  SaveFieldProperties(Query, &saved);
  ASSERT_EQ(saved.Count(), Query->Fields().Count());
  EXPECT_TRUE(static_cast<TFieldPropClass*>(saved.Get(saved.Count() - 1))->Calculated);

  name->Free();
  Query->FindField("amount")->Free();
  RestoreFieldProperties(Query, &saved);
  for (int i = 0; i < saved.Count(); ++i) delete static_cast<TFieldPropClass*>(saved.Get(i));
  TField* again = Query->FindField("name");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->DataSet(), Query);
  EXPECT_EQ(again->DisplayLabel(), "Item");
  EXPECT_FALSE(again->Visible());
  String format;
  GetStringProperty(Query->FindField("amount"), "DisplayFormat", format);
  EXPECT_EQ(format, "#,##0.00");
  EXPECT_EQ(Query->FindField("Extra"), calc);

  // Fields whose column is gone go; calculated fields stay.
  Query->SQL()->SetText("SELECT id, name FROM Items");
  UpdateDatasetFields(Query, nullptr);
  EXPECT_EQ(Query->FindField("amount"), nullptr);
  EXPECT_NE(Query->FindField("name"), nullptr);
  EXPECT_EQ(Query->FindField("Extra"), calc);
}

TEST_F(DesignTest, EditedQueriesKeepTheirExpressionSqlUnexpanded) {
  NewWindow();
  TQRepDesigner* designer = Window.AddDesigner();
  TRuntimeDatamodule* module = Loader->GetDatamodule(0);
  auto* query = new TQuery(module);
  query->SetName("Priced");
  query->SQL()->SetText("SELECT * FROM Items\r\nWHERE amount >= %%10 * 2%%");
  designer->UpdateExpressionSQL(query);
  EXPECT_EQ(module->ExpressionSQL()->Values("Priced"), "SELECT * FROM Items\\~nWHERE amount >= %%10 * 2%%");
  EXPECT_EQ(query->SQL()->Text(), "SELECT * FROM Items\r\nWHERE amount >= 20\r\n");
  query->SQL()->SetText("SELECT * FROM Items");
  designer->UpdateExpressionSQL(query);
  EXPECT_EQ(module->ExpressionSQL()->IndexOfName("Priced"), -1);
  EXPECT_EQ(query->SQL()->Text(), "SELECT * FROM Items\r\n");
}
