// What the designer core gives the dialogs: script references and recreating a dataset's fields.
#include <gtest/gtest.h>

#include "report/designer/designerfuncs.h"
#include "report/designer/qrdhlpprocs.h"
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
