#include <vector>

#include "tests/platform/data/fixture.h"

namespace {

class DataSetTest : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    for (const char* n : {"delta", "Alpha", "charlie", "bravo"})
      exec(String("INSERT INTO Customer (Cus_Name) VALUES ('") + n + "')");
  }
  std::vector<String> names(TDataSet* ds) {
    std::vector<String> out;
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName("Cus_Name")->AsString());
    return out;
  }
};

TEST_F(DataSetTest, NavigationKeepsLastRowAtEofAndPriorWorksAfterIt) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  t->Open();
  EXPECT_EQ(names(t), (std::vector<String>{"Alpha", "bravo", "charlie", "delta"}));
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "delta");
  t->Prior();
  EXPECT_FALSE(t->Eof());
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "charlie");
  t->First();
  t->Prior();
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "Alpha");
  EXPECT_EQ(t->MoveBy(10), 3);
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->RecordCount(), 4);
  EXPECT_EQ(t->RecNo(), 4);
}

}  // namespace
