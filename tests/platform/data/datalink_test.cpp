// What data-aware controls see through data sources and links.
#include <vector>

#include "tests/platform/data/fixture.h"

namespace {

class DataLinkTest : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    exec("INSERT INTO Customer (Cus_Name) VALUES ('a'), ('b'), ('c'), ('d'), ('e')");
    t = table("tblCustomer", "Customer.DB");
    src = source(t);
  }
  TTable* t = nullptr;
  TDataSource* src = nullptr;
};

// An edit control: shows the field, writes what was typed when the row is posted.
struct EditControl {
  TFieldDataLink link;
  String shown, typed;
  int changes = 0;
  EditControl(TDataSource* s, const char* field) {
    link.OnDataChange = [this](TObject*) {
      ++changes;
      shown = link.Field() ? link.Field()->Text() : String();
    };
    link.OnUpdateData = [this](TObject*) { link.Field()->SetText(typed); };
    link.SetDataSource(s);
    link.SetFieldName(field);
  }
  void Type(const String& text) {
    if (!link.Edit()) return;
    typed = text;
    link.Modified();
  }
};

TEST_F(DataLinkTest, AFieldLinkShowsTheRowAndWritesTypedTextOnPost) {
  EditControl edit(src, "Cus_Name");
  t->Open();
  EXPECT_EQ(edit.shown, "a");
  t->Next();
  EXPECT_EQ(edit.shown, "b");
  edit.Type("bee");
  EXPECT_EQ(t->State(), dsEdit);
  t->Next();  // moving posts, and the control writes first
  EXPECT_EQ(edit.shown, "c");
  t->Prior();
  EXPECT_EQ(edit.shown, "bee");
  t->Insert();  // controls hear the new state: an edit link is editing at once
  EXPECT_TRUE(edit.link.Editing());
  EXPECT_TRUE(edit.link.Edit());
  t->Cancel();
  EXPECT_FALSE(edit.link.Editing());
  src->AutoEdit = false;
  edit.Type("x");
  EXPECT_EQ(t->State(), dsBrowse);
  t->Close();
  EXPECT_FALSE(edit.link.Active());
  EXPECT_EQ(edit.link.Field(), nullptr);
}

struct GridLink : TDataLink {
  int changed = 0, scrolled = 0;
  void DataSetChanged() override { ++changed; }
  void DataSetScrolled(int) override { ++scrolled; }
};

TEST_F(DataLinkTest, AGridLinkKeepsAWindowAroundTheCurrentRow) {
  GridLink grid;
  grid.SetDataSource(src);
  grid.SetBufferCount(3);
  t->Open();
  TField* name = t->FieldByName("Cus_Name");
  EXPECT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.ActiveRecord(), 0);
  t->MoveBy(3);  // row d: the window follows
  EXPECT_EQ(grid.FirstRecNo(), 2);
  EXPECT_EQ(grid.ActiveRecord(), 2);
  std::vector<String> shown;
  for (int i = 0; i < grid.RecordCount(); ++i) {
    grid.SetActiveRecord(i);
    shown.push_back(name->AsString());
  }
  grid.SetActiveRecord(grid.ActiveRecord());
  EXPECT_EQ(shown, (std::vector<String>{"b", "c", "d"}));
  EXPECT_EQ(name->AsString(), "d");
  EXPECT_GE(grid.scrolled, 1);
  grid.SetDataSource(nullptr);
}

}  // namespace
