#include <cmath>
#include <functional>
#include <set>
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

namespace {

TEST_F(DataSetTest, EmptyDatasetHasBofAndEofAndNullsReadAsZeroOrEmpty) {
  TTable* t = table("tblInvoice", "Invoice.DB");
  t->Open();
  EXPECT_TRUE(t->Bof());
  EXPECT_TRUE(t->Eof());
  EXPECT_TRUE(t->IsEmpty());
  EXPECT_EQ(t->RecordCount(), 0);
  TField* f = t->FieldByName("Inv_Number");
  EXPECT_TRUE(f->IsNull());
  EXPECT_EQ(f->AsInteger(), 0);
  EXPECT_EQ(f->AsString(), "");
  EXPECT_EQ(f->AsFloat(), 0.0);
  EXPECT_FALSE(f->AsBoolean());
  t->Next();
  t->Prior();
  EXPECT_TRUE(t->Eof() && t->Bof());
}

TEST_F(DataSetTest, InsertPostReadsAutoIncrementBackAndStaysOnThePostedRow) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  t->Open();
  t->Insert();
  EXPECT_EQ(t->State(), dsInsert);
  t->FieldByName("Cus_Name")->SetAsString("Bongani");
  t->Post();
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "Bongani");
  EXPECT_EQ(t->FieldByName("Cus_Code")->AsInteger(), 5);
  EXPECT_EQ(t->RecNo(), 2);  // Alpha, Bongani, bravo, ...
  t->Next();
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "bravo");
}

TEST_F(DataSetTest, RequiredFieldLeftEmptyRaisesAndWritesNothing) {
  TTable* t = table("tblProduct", "Product.db");
  t->Open();
  t->Insert();
  t->FieldByName("Prod_Code")->SetAsString("P1");
  t->FieldByName("Prod_Description")->SetAsString("");  // empty text is no value
  t->FieldByName("Prod_Price")->SetAsFloat(10);
  try {
    t->Post();
    FAIL() << "post succeeded";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Prod_Description"), String::npos) << e.Message();
  }
  EXPECT_EQ(t->State(), dsInsert);
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 0);
}

TEST_F(DataSetTest, TextIsCutToTheFieldSizeInCharacters) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->Open();
  t->Edit();
  t->FieldByName("Cus_Address3")->SetAsString("ÄÖÜäöüßéèêxyz");  // alpha 10
  EXPECT_EQ(t->FieldByName("Cus_Address3")->AsString(), "ÄÖÜäöüßéèê");
  t->Post();
  EXPECT_EQ(t->FieldByName("Cus_Address3")->AsString(), "ÄÖÜäöüßéèê");
  EXPECT_EQ(t->FieldByName("Cus_Address3")->Size(), 10);
}

TEST_F(DataSetTest, EditOnAnEmptyTableInsertsAndNavigationPostsOrCancels) {
  TTable* t = table("tblVATCopy", "Quote.DB");
  t->Open();
  t->Edit();
  EXPECT_EQ(t->State(), dsInsert);
  t->FieldByName("Quote_Number")->SetAsInteger(7);
  t->First();  // a modified row is posted by moving
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(t->RecordCount(), 1);
  t->Edit();
  t->Next();  // unmodified: cancelled
  EXPECT_EQ(t->State(), dsBrowse);
  t->Insert();
  t->Last();
  EXPECT_EQ(t->RecordCount(), 1);
}

TEST_F(DataSetTest, NewInvoiceTakesTheTableDefaults) {
  TTable* t = table("tblInvoice", "Invoice.DB");
  t->Open();
  t->Insert();
  EXPECT_EQ(t->FieldByName("Inv_Paid")->AsString(), "NO");
  EXPECT_EQ(t->FieldByName("Inv_Days")->AsString(), "CURRENT");
  EXPECT_EQ(t->FieldByName("Inv_Cancelled")->AsString(), "NO");
  t->Cancel();
  // Rows written by statements get them too.
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (1, 1, '2024-03-01')");
  t->Refresh();
  EXPECT_EQ(t->FieldByName("Inv_Days")->AsString(), "CURRENT");
}

TEST_F(DataSetTest, DeleteMovesToTheNextRowAndCancelDiscards) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  t->Open();
  t->Next();  // bravo
  t->Delete();
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "charlie");
  t->Last();
  t->Delete();
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "charlie");
  t->Edit();
  t->FieldByName("Cus_Name")->SetAsString("changed");
  t->Cancel();
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "charlie");
  EXPECT_EQ(names(t), (std::vector<String>{"Alpha", "charlie"}));
}

TEST_F(DataSetTest, LocateFollowsTheOrderAndOptions) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  exec("INSERT INTO Customer (Cus_Name) VALUES ('Bravo Two')");
  t->Open();
  struct Case {
    const char* key;
    TLocateOptions opts;
    const char* found;  // nullptr: not found, cursor unchanged
  } cases[] = {
      {"br", {loCaseInsensitive, loPartialKey}, "bravo"},
      {"BRAVO T", {loCaseInsensitive, loPartialKey}, "Bravo Two"},
      {"bravo", {}, "bravo"},
      {"Bravo", {}, nullptr},
      {"br", {loCaseInsensitive}, nullptr},
      {"Br", {loPartialKey}, "Bravo Two"},
      {"zulu", {loCaseInsensitive, loPartialKey}, nullptr},
  };
  for (const Case& c : cases) {
    t->Last();
    bool ok = t->Locate("Cus_Name", c.key, c.opts);
    EXPECT_EQ(ok, c.found != nullptr) << c.key;
    EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), c.found ? c.found : "delta") << c.key;
  }
  EXPECT_TRUE(t->Locate("Cus_Code", "3", {}));
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "charlie");
  t->First();
  EXPECT_EQ(t->Lookup("Cus_Code", "4", "Cus_Name"), "bravo");
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "Alpha");
  EXPECT_EQ(t->Lookup("Cus_Code", "99", "Cus_Name"), "");
}

TEST_F(DataSetTest, BookmarksReturnToTheirRow) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  t->Open();
  t->Next();
  t->Next();
  TBookmark b = t->GetBookmark();
  t->First();
  EXPECT_TRUE(t->BookmarkValid(b));
  t->GotoBookmark(b);
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "charlie");
  t->Delete();
  EXPECT_FALSE(t->BookmarkValid(b));
  EXPECT_THROW(t->GotoBookmark(b), EDatabaseError);
}

TEST_F(DataSetTest, DisabledControlsHearOneChangeWhenEnabled) {
  TTable* t = table("tblCustomer", "Customer.DB");
  TDataSource* s = source(t);
  int changes = 0;
  s->OnDataChange = [&](TObject*, TField*) { ++changes; };
  t->Open();
  changes = 0;
  t->DisableControls();
  t->DisableControls();
  for (t->First(); !t->Eof(); t->Next()) {
  }
  t->EnableControls();
  EXPECT_EQ(changes, 0);
  t->EnableControls();
  EXPECT_EQ(changes, 1);
  t->First();
  EXPECT_EQ(changes, 2);
}

// A list built from the rows (a lookup's) is built again only when its count moved: a walk
// through the rows leaves the count, whatever changes a row or reads the rows again moves it.
TEST_F(DataSetTest, TheChangeCountMovesWithEveryChangeOfTheRowsButNotWithAWalk) {
  exec("INSERT INTO Customer (Cus_Name) VALUES ('ann'), ('bob'), ('cleo')");
  TTable* t = table("tblCustomer", "Customer.DB");
  source(t);
  t->Open();
  struct Step {
    const char* what;
    std::function<void()> run;
    bool changes;
  };
  const Step steps[] = {
      {"a walk with the controls disabled", [&] {
         t->DisableControls();
         for (t->First(); !t->Eof(); t->Next()) {
         }
         t->EnableControls();
       }, false},
      {"last, prior, a bookmark and a locate", [&] {
         TBookmark b = t->GetBookmark();
         t->Last();
         t->Prior();
         t->GotoBookmark(b);
         t->Locate("Cus_Name", "bob", {});
       }, false},
      {"an edit posted", [&] {
         t->Edit();
         t->FieldByName("Cus_Name")->SetAsString("bobby");
         t->Post();
       }, true},
      {"a field typed into, before it is posted", [&] {
         t->Edit();
         t->FieldByName("Cus_Name")->SetAsString("robert");
       }, true},
      {"the edit cancelled", [&] { t->Cancel(); }, true},
      {"a row inserted and posted", [&] {
         t->Append();
         t->FieldByName("Cus_Name")->SetAsString("dora");
         t->Post();
       }, true},
      {"a row deleted", [&] { t->Delete(); }, true},
      {"a refresh", [&] { t->Refresh(); }, true},
      {"a filter", [&] {
         t->SetFilter("Cus_Name = 'ann'");
         t->SetFiltered(true);
       }, true},
      {"another order", [&] {
         t->SetFiltered(false);
         t->SetIndexFieldNames("Cus_Name");
       }, true},
      {"closed and opened again", [&] {
         t->Close();
         t->Open();
       }, true},
  };
  for (const Step& s : steps) {
    const uint64_t before = t->ChangeCount();
    s.run();
    EXPECT_EQ(t->ChangeCount() != before, s.changes) << s.what;
  }
}

TEST_F(DataSetTest, EventsFireInTheClassLibraryOrder) {
  TTable* t = table("tblCustomer", "Customer.DB");
  std::vector<String> log;
  auto rec = [&](const char* n) { return [&log, n](TDataSet*) { log.push_back(n); }; };
  t->BeforeOpen = rec("BeforeOpen");
  t->AfterOpen = rec("AfterOpen");
  t->BeforeScroll = rec("BeforeScroll");
  t->AfterScroll = rec("AfterScroll");
  t->BeforeInsert = rec("BeforeInsert");
  t->OnNewRecord = [&](TDataSet* ds) {
    log.push_back("OnNewRecord");
    ds->FieldByName("Cus_Name")->SetAsString("from OnNewRecord");
  };
  t->AfterInsert = rec("AfterInsert");
  t->BeforePost = rec("BeforePost");
  t->AfterPost = rec("AfterPost");
  t->BeforeDelete = rec("BeforeDelete");
  t->AfterDelete = rec("AfterDelete");
  t->Open();
  t->Insert();
  EXPECT_FALSE(t->Modified());
  t->Post();
  t->Delete();
  std::vector<String> want{"BeforeOpen", "AfterOpen", "AfterScroll",
                           "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                           "BeforePost", "AfterPost", "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"};
  EXPECT_EQ(log, want);
}

TEST_F(DataSetTest, FiltersByExpressionAndByEvent) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  t->Open();
  t->SetFilter("Cus_Name = 'b*' or Cus_Name = 'DELTA'");
  t->SetFilterOptions({foCaseInsensitive});
  t->SetFiltered(true);
  EXPECT_EQ(names(t), (std::vector<String>{"bravo", "delta"}));
  t->SetFilterOptions({});
  EXPECT_EQ(names(t), (std::vector<String>{"bravo"}));
  t->SetFilter("Cus_Code >= 2 and not (Cus_Name = 'bravo')");
  EXPECT_EQ(names(t), (std::vector<String>{"Alpha", "charlie"}));
  EXPECT_THROW(t->SetFilter("Cus_Nme = 'x'"), EDatabaseError);
  EXPECT_EQ(t->Filter(), "Cus_Code >= 2 and not (Cus_Name = 'bravo')");
  EXPECT_EQ(names(t), (std::vector<String>{"Alpha", "charlie"}));
  t->SetFiltered(false);
  t->SetFilter("");
  t->OnFilterRecord = [](TDataSet* ds, bool& accept) { accept = ds->FieldByName("Cus_Name")->AsString().size() == 5; };
  t->SetFiltered(true);
  EXPECT_EQ(names(t), (std::vector<String>{"Alpha", "bravo", "delta"}));
}

TEST_F(DataSetTest, CalculatedAndLookupFields) {
  exec("INSERT INTO Product VALUES ('P1', 'Widget', 2.5)");
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount_Price) VALUES (1, 'P1', 4, 2.5, 2.5)");
  TTable* prod = table("tblProduct", "Product.db");
  prod->Open();
  TTable* t = table("tblLine", "Line.DB");
  auto* units = new TIntegerField(owner.get());
  units->SetFieldName("Line_Units");
  units->SetDataSet(t);
  auto* price = new TCurrencyField(owner.get());
  price->SetFieldName("Line_Discount_Price");
  price->SetDataSet(t);
  auto* code = new TStringField(owner.get());
  code->SetFieldName("Prod_Code");
  code->SetDataSet(t);
  auto* total = new TCurrencyField(owner.get());
  total->SetFieldName("Total");
  total->SetFieldKind(fkCalculated);
  total->SetDataSet(t);
  auto* desc = new TStringField(owner.get());
  desc->SetFieldName("Description");
  desc->SetFieldKind(fkLookup);
  desc->SetLookupDataSet(prod);
  desc->KeyFields = "Prod_Code";
  desc->LookupKeyFields = "Prod_Code";
  desc->LookupResultField = "Prod_Description";
  desc->SetDataSet(t);
  t->OnCalcFields = [&](TDataSet*) { total->SetAsFloat(units->AsInteger() * price->AsFloat()); };
  t->Open();
  EXPECT_EQ(t->FieldCount(), 5);
  EXPECT_EQ(t->FindField("Line_Number"), nullptr);  // declared fields only
  EXPECT_DOUBLE_EQ(total->AsFloat(), 10.0);
  EXPECT_EQ(desc->AsString(), "Widget");
  t->Edit();
  units->SetAsInteger(6);
  EXPECT_DOUBLE_EQ(total->AsFloat(), 15.0);
  EXPECT_THROW(desc->SetAsString("x"), EDatabaseError);
  t->Post();
  EXPECT_DOUBLE_EQ(total->AsFloat(), 15.0);
  t->Close();
  EXPECT_EQ(t->FieldCount(), 5);  // declared fields outlive a close
}

TEST(FieldTypes, NumbersAreEveryIntegerFloatCurrencyAndBcdKind) {
  const std::set<TFieldType> numeric{ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint,
                                     ftFloat,    ftCurrency, ftBCD, ftFMTBcd};
  for (int k = ftUnknown; k <= ftFMTBcd; ++k)
    EXPECT_EQ(IsNumericFieldType(TFieldType(k)), numeric.count(TFieldType(k)) > 0) << FieldTypeEnum().Names[k];
}

TEST(StoreDates, StoredTextsReadAsTheirDateAndAnythingElseAsZero) {
  const TDateTime march5 = EncodeDate(2024, 3, 5);
  struct Case {
    const char* text;
    TDateTime date;
  } cases[] = {
      {"2024-03-05", march5},
      {"2028-02-29", EncodeDate(2028, 2, 29)},
      {"0001-01-01", EncodeDate(1, 1, 1)},
      {"9999-12-31", EncodeDate(9999, 12, 31)},
      {"2024-03-05 13:05:00", march5 + (13 * 60 + 5) / 1440.0},
      {"2024-03-05T13:05", march5 + (13 * 60 + 5) / 1440.0},
      {"13:05:00", (13 * 60 + 5) / 1440.0},
      // Not a day of the calendar, or not a stored date at all.
      {"2027-02-29", 0}, {"2024-13-01", 0}, {"2024-00-10", 0}, {"0000-01-01", 0}, {"2024-03-32", 0},
      {"2024-1a-01", 0}, {"2024/03/05", 0}, {"+024-03-05", 0}, {" 2024-03-5", 0}, {"2024-03-05 ", 0},
      {"20\xc2\xb2-03-05", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StoreTextToDate(c.text), c.date) << c.text;
}

TEST_F(DataSetTest, OneRuleForTextTypesAndUntypedFieldsKeepTheirValues) {
  for (TFieldType k : {ftString, ftFixedChar, ftWideString, ftGuid, ftMemo, ftFmtMemo})
    EXPECT_TRUE(IsTextFieldType(k)) << int(k);
  for (TFieldType k : {ftUnknown, ftVariant, ftBlob, ftInteger, ftFloat, ftCurrency, ftDate, ftBoolean})
    EXPECT_FALSE(IsTextFieldType(k)) << int(k);
  TTable* t = table("tblCustomer", "Customer.DB");
  auto* name = new TStringField(owner.get());
  name->SetFieldName("Cus_Name");
  name->SetDataSet(t);
  auto* tag = new TVariantField(owner.get());
  tag->SetFieldName("Tag");
  tag->SetFieldKind(fkCalculated);
  tag->SetDataSet(t);
  t->OnCalcFields = [&](TDataSet*) {
    if (name->AsString() == "Alpha") tag->SetAsInteger(5);
    else tag->SetAsString(UpperCase(name->AsString()));
  };
  t->Open();
  ASSERT_TRUE(t->Locate("Cus_Name", "Alpha", {}));
  EXPECT_EQ(tag->Cell().kind, TDataCell::Int);  // a number stays a number, not its text
  EXPECT_EQ(tag->AsInteger(), 5);
  // Untyped values are located as text.
  ASSERT_TRUE(t->Locate("Tag", "brav", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(name->AsString(), "bravo");
}

TEST_F(DataSetTest, DeclaredFieldMissingFromTheTableIsNamed) {
  TTable* t = table("tblCustomer", "Customer.DB");
  auto* f = new TStringField(owner.get());
  f->SetFieldName("Cus_Fax");
  f->SetDataSet(t);
  try {
    t->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Cus_Fax"), String::npos) << e.Message();
  }
  EXPECT_FALSE(t->Active());
}

TEST_F(DataSetTest, FieldAndIndexDefinitionsComeFromTheSchema) {
  TTable* t = table("tblInvoice", "invoice");
  t->FieldDefs().Update();
  struct Want {
    const char* name;
    TFieldType type;
    int size;
    bool required;
  } want[] = {{"Inv_Number", ftInteger, 0, true},  {"Cus_Code", ftInteger, 0, true},
              {"Inv_Date", ftDate, 0, true},       {"Inv_PayDate", ftDate, 0, false},
              {"Inv_Order_No", ftString, 25, false}, {"Inv_VAT", ftFloat, 0, false},
              {"Inv_Paid", ftString, 3, false},    {"Inv_Days", ftString, 10, false},
              {"Inv_Cancelled", ftString, 3, false}};
  ASSERT_EQ(t->FieldDefs().Count(), 9);
  for (int i = 0; i < 9; ++i) {
    TFieldDef* d = t->FieldDefs().Items(i);
    EXPECT_EQ(d->Name, want[i].name);
    EXPECT_EQ(d->DataType, want[i].type) << want[i].name;
    EXPECT_EQ(d->Size, want[i].size) << want[i].name;
    EXPECT_EQ(d->Required, want[i].required) << want[i].name;
  }
  t->IndexDefs().Update();
  TIndexDef* ix = t->IndexDefs().Find("Cus_Code");
  EXPECT_EQ(ix->Fields, "Cus_Code;Inv_Number");
  EXPECT_TRUE(t->IndexDefs().Find("Inv_Number")->Options.Contains(ixUnique));
  TTable* c = table("tblCustomer", "'Customer.DB'");
  c->Open();
  EXPECT_EQ(c->FieldByName("Cus_Code")->DataType(), ftAutoInc);
  EXPECT_TRUE(c->FieldByName("Cus_Code")->Is<TAutoIncField>());
  EXPECT_THROW(c->FieldByName("Cus_Code")->SetAsInteger(1), EDatabaseError);
  c->IndexDefs().Update();
  EXPECT_TRUE(c->IndexDefs().Find("Cus_Name")->Options.Contains(ixCaseInsensitive));
  TTable* co = table("tblCompany", "Company.db");
  co->Open();
  EXPECT_TRUE(co->FieldByName("Com_Logo")->Is<TGraphicField>());
  EXPECT_EQ(co->FieldByName("Inv_Start_No")->AsInteger(), 1);
  EXPECT_EQ(co->FieldByName("Quote_Start_No")->AsInteger(), 1);
  EXPECT_TRUE(co->FieldByName("Com_Name")->IsNull());
}

TEST_F(DataSetTest, MissingNamesRaiseDatabaseErrorsThatNameThem) {
  struct Case {
    const char* database;
    const char* table;
    const char* named;
  } cases[] = {{"QMTest", "Custard.DB", "Custard.DB"},
               {"NoSuchAlias", "Customer.DB", "NoSuchAlias"},
               {"", "Customer.DB", "database"}};
  for (const Case& c : cases) {
    auto t = std::make_unique<TTable>(nullptr);
    t->SetDatabaseName(c.database);
    t->SetTableName(c.table);
    try {
      t->Open();
      ADD_FAILURE() << c.table;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.named), String::npos) << e.Message();
    }
  }
  Session()->AddAlias("QMGone", dir.file("gone.sqlite"));
  auto t = std::make_unique<TTable>(nullptr);
  t->SetDatabaseName("QMGone");
  t->SetTableName("Customer.DB");
  try {
    t->Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("gone.sqlite"), String::npos) << e.Message();
  }
  EXPECT_FALSE(FileExists(dir.file("gone.sqlite")));
  Session()->DeleteAlias("QMGone");
  TTable* c = table("tblCustomer", "Customer.DB");
  c->Open();
  for (const std::function<void()>& missing : std::vector<std::function<void()>>{
           [&] { c->FieldByName("Nope"); },
           [&] { query("SELECT Cus_Nope FROM Customer")->Open(); },
           [&] { query("UPDATE Product SET Prod_Nope = 1")->ExecSQL(); },
           [&] { query("SELECT * FROM Nope.DB")->Open(); }}) {
    try {
      missing();
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("Nope"), String::npos) << e.Message();
    }
  }
}

TEST_F(DataSetTest, UniqueKeyViolationRaisesAndKeepsTheRow) {
  TTable* t = table("tblProduct", "Product.db");
  t->Open();
  t->AppendRecord({"P1", "One", "1"});
  t->Insert();
  t->FieldByName("Prod_Code")->SetAsString("P1");
  t->FieldByName("Prod_Description")->SetAsString("Two");
  t->FieldByName("Prod_Price")->SetAsFloat(2);
  EXPECT_THROW(t->Post(), EDatabaseError);
  EXPECT_EQ(t->State(), dsInsert);
  EXPECT_EQ(t->FieldByName("Prod_Description")->AsString(), "Two");
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 1);
}

TEST_F(DataSetTest, FieldTextsFollowTypeAndFormat) {
  TFormatSettings fs;
  fs.CurrencyString = "R";
  fs.CurrencyFormat = 2;
  fs.ShortDateFormat = "dd/MM/yyyy";
  fs.DateSeparator = '/';
  SetFormatSettings(fs);
  exec("UPDATE VAT SET VAT_Percentage = 14");
  exec("INSERT INTO Product VALUES ('P1', 'One', 1234.5)");
  exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date) VALUES (1, 1, '2024-03-05')");
  TTable* vat = table("tblVAT", "VAT.db");
  auto* pct = new TFloatField(owner.get());
  pct->SetFieldName("VAT_Percentage");
  pct->DisplayFormat = "#0.00%";
  pct->SetDataSet(vat);
  vat->Open();
  EXPECT_EQ(pct->DisplayText(), "14.00%");
  EXPECT_EQ(pct->AsString(), "14");
  TTable* p = table("tblProduct", "Product.db");
  p->Open();
  TField* price = p->FieldByName("Prod_Price");
  EXPECT_TRUE(price->Is<TCurrencyField>());
  EXPECT_EQ(price->AsString(), "1234.50");
  EXPECT_EQ(price->DisplayText(), "R 1,234.50");
  TTable* inv = table("tblInvoice", "Invoice.DB");
  inv->Open();
  TField* d = inv->FieldByName("Inv_Date");
  EXPECT_EQ(d->AsString(), "05/03/2024");
  EXPECT_DOUBLE_EQ(d->AsDateTime(), EncodeDate(2024, 3, 5));
  inv->Edit();
  d->SetAsString("07/03/2024");
  inv->FieldByName("Inv_PayDate")->SetAsDateTime(EncodeDate(2024, 3, 8) + 0.75);  // the time is dropped
  inv->Post();
  EXPECT_EQ(d->AsString(), "07/03/2024");
  EXPECT_EQ(inv->FieldByName("Inv_PayDate")->Cell().s, "2024-03-08");
  SetFormatSettings(TFormatSettings{});
}

}  // namespace

namespace {

TEST_F(DataSetTest, VariantValuesFollowTheFieldAndParameterTypes) {
  TTable* t = table("tblInvoice", "Invoice.DB");
  t->Open();
  t->Insert();
  TField* pay = t->FieldByName("Inv_PayDate");
  EXPECT_TRUE(pay->Value().IsNull());
  t->FieldByName("Inv_Number")->SetValue(Variant(7));
  t->FieldByName("Cus_Code")->SetValue(Variant("3"));
  t->FieldByName("Inv_Date")->SetValue(Variant::FromDate(EncodeDate(2024, 1, 2)));
  t->FieldByName("Inv_VAT")->SetValue(Variant(Currency::FromDouble(14.5)));
  t->Post();
  EXPECT_EQ(t->FieldByName("Inv_Number")->Value().VType(), varInt64);
  EXPECT_EQ(t->FieldByName("Cus_Code")->Value().AsInteger(), 3);
  EXPECT_EQ(t->FieldByName("Inv_Date")->Value().VType(), varDate);
  EXPECT_DOUBLE_EQ(t->FieldByName("Inv_VAT")->Value().AsFloat(), 14.5);
  EXPECT_EQ(t->FieldByName("Inv_Paid")->Value().AsString(), "NO");
  TQuery* q = query("SELECT COUNT(*) AS N FROM Invoice WHERE Inv_Date = :d AND Inv_VAT > :v");
  q->Params()->Items(0)->SetValue(Variant::FromDate(EncodeDate(2024, 1, 2)));
  q->Params()->Items(1)->SetValue(Variant(14.25));
  EXPECT_EQ(q->Params()->Items(0)->DataType, ftDateTime);
  EXPECT_EQ(q->Params()->Items(1)->DataType, ftFloat);
  q->Open();
  EXPECT_EQ(q->FieldByName("N")->AsInteger(), 1);
}

}  // namespace

namespace {

TEST(FieldClassesTest, EveryFieldClassIsRegisteredWithItsAncestry) {
  struct Case {
    const char* name;
    const char* ancestor;
  } cases[] = {{"TStringField", "TField"},       {"TWideStringField", "TStringField"}, {"TGuidField", "TStringField"},
               {"TNumericField", "TField"},      {"TIntegerField", "TNumericField"},   {"TSmallintField", "TIntegerField"},
               {"TWordField", "TIntegerField"},  {"TAutoIncField", "TIntegerField"},   {"TLargeintField", "TNumericField"},
               {"TFloatField", "TNumericField"}, {"TCurrencyField", "TFloatField"},    {"TBCDField", "TNumericField"},
               {"TFMTBCDField", "TBCDField"},    {"TBooleanField", "TField"},          {"TDateTimeField", "TField"},
               {"TDateField", "TDateTimeField"}, {"TTimeField", "TDateTimeField"},     {"TSQLTimeStampField", "TField"},
               {"TBinaryField", "TField"},       {"TBytesField", "TBinaryField"},      {"TVarBytesField", "TBytesField"},
               {"TBlobField", "TField"},         {"TMemoField", "TBlobField"},         {"TGraphicField", "TBlobField"},
               {"TVariantField", "TField"},      {"TAggregateField", "TField"},        {"TObjectField", "TField"},
               {"TADTField", "TObjectField"},    {"TArrayField", "TObjectField"},      {"TDataSetField", "TObjectField"},
               {"TReferenceField", "TObjectField"}, {"TInterfaceField", "TField"},     {"TIDispatchField", "TInterfaceField"}};
  EXPECT_EQ(std::size(cases), 33u);
  auto owner = std::make_unique<TComponent>(nullptr);
  for (const Case& c : cases) {
    TClass cls = GetClass(c.name);
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_TRUE(cls->InheritsFrom(GetClass(c.ancestor))) << c.name;
    TObject* f = CreateInstance(cls, owner.get());  // created by class with an owner
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(static_cast<TComponent*>(f)->Owner(), owner.get());
  }
  EXPECT_EQ(DefaultFieldClass(ftCurrency), GetClass("TCurrencyField"));
  EXPECT_EQ(int(ftBlob), 15);
  EXPECT_EQ(int(ftAutoInc), 14);
  for (const char* n : {"TTable", "TQuery", "TDataSource", "TDatabase", "TSession"}) EXPECT_NE(GetClass(n), nullptr) << n;
}

}  // namespace

namespace {

TEST_F(DataSetTest, PostedRowsTakeThePlaceARequeryWouldGiveThem) {
  TTable* t = table("tblCustomer", "Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  t->Open();
  t->Last();  // every row read: posts place rows among them
  const char* added[] = {"Bravo", "bravo", "BRAVO", "Ängel", "0 first", "zulu", "alpha", "[bracket]", "_under"};
  for (const char* n : added) {
    t->Append();
    t->FieldByName("Cus_Name")->SetAsString(n);
    t->Post();
    EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), n);
  }
  EXPECT_TRUE(t->Locate("Cus_Name", "delta", {}));
  t->Edit();
  t->FieldByName("Cus_Name")->SetAsString("Aardvark");  // moves up, after "0 first", "[bracket]", "_under"
  t->Post();
  EXPECT_EQ(t->FieldByName("Cus_Name")->AsString(), "Aardvark");
  EXPECT_EQ(t->RecNo(), 4);
  std::vector<String> placed = names(t);
  t->Refresh();
  EXPECT_EQ(names(t), placed);
  // A posted row that no longer matches the filter leaves the rows.
  t->SetFilter("Cus_Name <> 'gone'");
  t->SetFiltered(true);
  t->Last();
  t->First();
  t->Edit();
  t->FieldByName("Cus_Name")->SetAsString("gone");
  t->Post();
  EXPECT_EQ(t->RecordCount(), int(placed.size()) - 1);
  EXPECT_NE(t->FieldByName("Cus_Name")->AsString(), "gone");
}

}  // namespace

namespace {

// One column of every field kind: the field class made for it, a value written as text and how it
// reads back from the database; then cleared, every kind reads as null, 0 or empty text.
TEST_F(DataSetTest, EveryFieldKindKeepsItsValueAndClearsToNull) {
  TFormatSettings fs;
  fs.ShortDateFormat = "dd/MM/yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  SetFormatSettings(fs);
  exec("CREATE TABLE Kinds (Id INTEGER PRIMARY KEY AUTOINCREMENT, S VARCHAR(5), Sm SMALLINT, I INTEGER, F FLOAT,"
       " C MONEY REAL, D DATE, T TIME, DT DATETIME, B BOOLEAN, M MEMO, Bl BLOB, G GRAPHIC BLOB)");
  const String bytes("GIF\0\x01\xff", 6);
  struct Case {
    const char* field;
    const char* cls;
    String text;     // written with SetAsString
    String read;     // AsString after a round trip through the database
    double number;   // AsFloat after it (NaN: not a number)
  } cases[] = {{"S", "TStringField", "abcdefgh", "abcde", NAN},
               {"Sm", "TSmallintField", "-12", "-12", -12},
               {"I", "TIntegerField", "123456", "123456", 123456},
               {"F", "TFloatField", "2.25", "2.25", 2.25},
               {"C", "TCurrencyField", "2.5", "2.50", 2.5},
               {"D", "TDateField", "05/03/2024", "05/03/2024", EncodeDate(2024, 3, 5)},
               {"T", "TTimeField", "13:05:30", "13:05:30", EncodeTime(13, 5, 30, 0)},
               {"DT", "TDateTimeField", "05/03/2024 13:05:30", "05/03/2024 13:05:30",
                EncodeDate(2024, 3, 5) + EncodeTime(13, 5, 30, 0)},
               {"B", "TBooleanField", "yes", "True", 1},
               {"M", "TMemoField", "first line\nsecond line, longer than any size", "first line\nsecond line, longer than any size", NAN},
               {"Bl", "TBlobField", bytes, bytes, NAN},
               {"G", "TGraphicField", bytes, bytes, NAN}};
  TTable* t = table("tblKinds", "Kinds");
  t->Open();
  t->Insert();
  for (const Case& c : cases) {
    TField* f = t->FieldByName(c.field);
    EXPECT_EQ(f->ClassName(), c.cls) << c.field;
    f->SetAsString(c.text);
  }
  EXPECT_THROW(t->FieldByName("Sm")->SetAsInteger(40000), EDatabaseError);
  EXPECT_THROW(t->FieldByName("I")->SetAsString("12x"), EConvertError);
  t->Post();
  EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 1);
  t->Close();
  t->Open();
  for (const Case& c : cases) {
    TField* f = t->FieldByName(c.field);
    EXPECT_FALSE(f->IsNull()) << c.field;
    EXPECT_EQ(f->AsString(), c.read) << c.field;
    if (!std::isnan(c.number)) {
      EXPECT_NEAR(f->AsFloat(), c.number, 1e-9) << c.field;
    }
  }
  EXPECT_EQ(t->FieldByName("M")->DisplayText(), "(MEMO)");
  EXPECT_TRUE(t->FieldByName("B")->AsBoolean());
  EXPECT_EQ(t->FieldByName("I")->AsInteger(), 123456);
  // Money and dates are stored as reals and ISO text, whatever the format settings.
  TQuery* q = query("SELECT typeof(C) || ' ' || typeof(F) || ' ' || D || ' ' || DT AS Stored FROM Kinds");
  q->Open();
  EXPECT_EQ(q->FieldByName("Stored")->AsString(), "real real 2024-03-05 2024-03-05 13:05:30");
  t->Edit();
  for (const Case& c : cases) t->FieldByName(c.field)->Clear();
  t->Post();
  t->Refresh();
  for (const Case& c : cases) {
    TField* f = t->FieldByName(c.field);
    EXPECT_TRUE(f->IsNull()) << c.field;
    EXPECT_EQ(f->AsString(), "") << c.field;
    if (!std::isnan(c.number)) {
      EXPECT_EQ(f->AsInteger(), 0) << c.field;
      EXPECT_EQ(f->AsFloat(), 0.0) << c.field;
    }
    EXPECT_FALSE(f->AsBoolean()) << c.field;
  }
  EXPECT_EQ(t->FieldByName("M")->DisplayText(), "(memo)");
  SetFormatSettings(TFormatSettings{});
}

}  // namespace

namespace {

// Exposes how many rows a dataset keeps.
template <class Base> struct Kept : Base {
  using Base::Base;
  int kept() const { return this->CachedRowCount(); }
};

class RowWindowTest : public DbFixture {
protected:
  static constexpr int kRows = 3000, kWindow = 16;
  void SetUp() override {
    DbFixture::SetUp();
    // Names sort as their numbers: "N00001" ... "N03000".
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO Customer (Cus_Name) SELECT printf('N%05d', i) FROM n");
  }
  static String name(int i) { return Format("N%05d", {i}); }
  static String at(TDataSet* ds) { return ds->FieldByName("Cus_Name")->AsString(); }
  template <class D> void walk(D* ds) {
    SCOPED_TRACE(ds->ClassName());
    ds->SetRowWindow(kWindow, 0);
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), kRows);
    EXPECT_TRUE(ds->Fetching()) << "counted without reading the rows";
    TBookmark early;
    int i = 1;
    for (; !ds->Eof(); ++i) {
      ASSERT_EQ(at(ds), name(i));
      if (i == 20) early = ds->GetBookmark();
      if (i % 97 == 0) {
        // A group footer's step back, just after rows were let go.
        ds->Prior();
        ASSERT_EQ(at(ds), name(i - 1));
        ds->Next();
      }
      ASSERT_LE(ds->kept(), 2 * kWindow + 2);
      ds->Next();
    }
    EXPECT_EQ(i - 1, kRows);
    // Back past the window: the rows are read again.
    EXPECT_EQ(ds->MoveBy(-100), -100);
    EXPECT_EQ(at(ds), name(kRows - 100));
    EXPECT_EQ(ds->RecNo(), kRows - 100);
    EXPECT_TRUE(ds->BookmarkValid(early));
    ds->GotoBookmark(early);
    EXPECT_EQ(at(ds), name(20));
    ds->Last();
    EXPECT_TRUE(ds->Locate("Cus_Name", name(5), {}));
    EXPECT_EQ(ds->RecNo(), 5);
    ds->First();
    EXPECT_EQ(at(ds), name(1));
    EXPECT_TRUE(ds->Bof());
    // A filter by event is counted by reading the rows.
    ds->OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("Cus_Name")->AsString().back() != '0'; };
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), kRows * 9 / 10);
    ds->SetFiltered(false);
    // Rows that fit in what a window may keep are counted ahead, then read and kept whole.
    ds->Close();
    ds->SetRowWindow(kWindow);
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), kRows);
    EXPECT_TRUE(ds->Fetching());
    ds->Last();
    EXPECT_EQ(ds->kept(), kRows);
    ds->SetRowWindow(0);
    EXPECT_EQ(ds->RecordCount(), kRows);
    EXPECT_EQ(ds->kept(), kRows) << "without a window every row read stays";
    // A count is taken anew once the database changed.
    ds->Close();
    ds->SetRowWindow(kWindow, 0);
    for (int added : {1, 0}) {
      EXPECT_EQ(exec(added ? "INSERT INTO Customer (Cus_Name) VALUES ('Z')" : "DELETE FROM Customer WHERE Cus_Name = 'Z'"), 1);
      ds->Open();
      EXPECT_EQ(ds->RecordCount(), kRows + added);
      ds->Close();
    }
    ds->SetRowWindow(0);
  }
};

// The count a window takes in the database leaves out a final ORDER BY; it must still count
// what the statement gives.
TEST_F(RowWindowTest, ACountInTheDatabaseMatchesTheRowsRead) {
  struct Case {
    const char* sql;
    const char* filter;
    int rows;
  } cases[] = {
      {"SELECT Cus_Name FROM Customer ORDER BY Cus_Name DESC;", "", kRows},
      {"SELECT Cus_Name FROM Customer ORDER BY Cus_Name LIMIT 100", "", 100},
      {"SELECT Cus_Name FROM Customer ORDER BY 1 LIMIT 50 OFFSET 2970", "", 30},
      {"SELECT * FROM (SELECT Cus_Name FROM Customer ORDER BY Cus_Name LIMIT 200) ORDER BY Cus_Name DESC", "", 200},
      {"SELECT Cus_Name FROM Customer WHERE Cus_Name <> ') ORDER BY x LIMIT 1' ORDER BY 1", "", kRows},
      {"SELECT Cus_Name FROM Customer /* ORDER BY ( */ WHERE Cus_Name > 'N00100' -- LIMIT 3\n ORDER BY 1", "", 2900},
      {"SELECT Cus_Name AS \"order\" FROM Customer ORDER BY \"order\" LIMIT 30", "", 30},
      {"SELECT Cus_Name FROM Customer UNION ALL SELECT Cus_Name FROM Customer WHERE Cus_Name <= 'N00010' ORDER BY 1",
       "", kRows + 10},
      {"SELECT Cus_Name FROM Customer ORDER BY Cus_Name", "Cus_Name <= 'N00500'", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    auto* q = new TQuery(owner.get());
    q->SetDatabaseName("QMTest");
    q->SQL()->SetText(c.sql);
    q->SetRowWindow(kWindow, 0);
    q->Open();
    if (*c.filter) {
      // Set while open (the filter needs the columns), then opened afresh.
      q->SetFilter(c.filter);
      q->SetFiltered(true);
      q->Close();
      q->Open();
    }
    EXPECT_EQ(q->RecordCount(), c.rows);
    EXPECT_TRUE(q->Fetching()) << "counted in the database";
    int read = 0;
    for (; !q->Eof(); q->Next()) ++read;
    EXPECT_EQ(read, c.rows);
    q->Free();
  }
}

TEST(WithoutFinalOrderByTest, LeavesOutOnlyATopLevelOrderNothingFollows) {
  struct Case {
    const char* sql;
    const char* counted;  // nullptr: kept whole
  } cases[] = {
      {"SELECT a FROM t ORDER BY a", "SELECT a FROM t"},
      {"SELECT a FROM t\norder\n  by a DESC, b COLLATE NOCASE;\n", "SELECT a FROM t"},
      {"SELECT a FROM t ORDER /* why */ BY a", "SELECT a FROM t"},
      {"SELECT a FROM t ORDER BY (SELECT MAX(b) FROM u LIMIT 1)", "SELECT a FROM t"},
      {"WITH c AS (SELECT a FROM t ORDER BY a LIMIT 3) SELECT a FROM c ORDER BY a", "WITH c AS (SELECT a FROM t ORDER BY a LIMIT 3) SELECT a FROM c"},
      {"SELECT a FROM t ORDER BY a LIMIT 5", nullptr},
      {"SELECT a FROM t ORDER BY a LIMIT 5 OFFSET 2", nullptr},
      {"SELECT * FROM (SELECT a FROM t ORDER BY a)", nullptr},
      {"SELECT a, ROW_NUMBER() OVER (ORDER BY a) FROM t", nullptr},
      {"SELECT a FROM t WHERE b = 'x ORDER BY a'", nullptr},
      {"SELECT [order by] FROM t", nullptr},
      {"SELECT a FROM t ORDER BY a; DELETE FROM t", nullptr},
      {"SELECT a FROM t WHERE b = 'open ORDER BY a", nullptr},
      {"SELECT a FROM t WHERE (b ORDER BY a", nullptr},
      {"SELECT a FROM t -- ORDER BY a", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutFinalOrderBy(c.sql), c.counted ? String(c.counted) : String(c.sql)) << c.sql;
}

// A window may keep megabytes for reading again from the first row; once that row is gone,
// what it keeps is a run's worth, not the megabytes (reading from the first runs the statement
// again anyway).
TEST_F(RowWindowTest, AWindowPastItsFirstRowKeepsNoMoreThanARun) {
  exec("CREATE TABLE Wide (t TEXT)");
  exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
       "INSERT INTO Wide SELECT printf('%0400d', i) FROM n");
  auto* q = new Kept<TQuery>(owner.get());
  q->SetDatabaseName("QMTest");
  q->SQL()->SetText("SELECT t FROM Wide ORDER BY t");
  q->SetRowWindow(kWindow, 3 << 20);
  q->Open();
  int most = 0, mostAfterFirst = 0, rows = 0;
  bool firstGone = false;
  for (; !q->Eof(); q->Next(), ++rows) {
    firstGone = firstGone || q->kept() < most;
    most = std::max(most, q->kept());
    if (firstGone) mostAfterFirst = std::max(mostAfterFirst, q->kept());
  }
  EXPECT_EQ(rows, 12000);
  EXPECT_TRUE(firstGone);
  EXPECT_GT(most, 6000) << "3 MB of rows of 400 bytes kept before the first went";
  EXPECT_LT(mostAfterFirst, 3000) << "no more than about 1 MB of them after";
  q->First();
  EXPECT_EQ(q->FieldByName("t")->AsString(), String(399, '0') + "1");
}

// Wherever the window stands, bookmarks compare by their rows' places (rows let go, kept and
// not read yet alike), and neither a comparison nor a step back keeps more than a few windows.
TEST_F(RowWindowTest, BookmarksCompareAndStepsBackKeepAWindowAtAnyPosition) {
  auto* q = new Kept<TQuery>(owner.get());
  q->SetDatabaseName("QMTest");
  q->SQL()->SetText("SELECT Cus_Name FROM Customer ORDER BY Cus_Name;");
  q->Open();
  std::vector<TBookmark> mark{TBookmark()};  // by row number
  for (; !q->Eof(); q->Next()) mark.push_back(q->GetBookmark());
  q->Close();
  q->SetRowWindow(kWindow, 0);
  q->Open();
  const int bound = 4 * kWindow;
  int cur = 1;
  auto moveTo = [&](int row) {
    EXPECT_EQ(q->MoveBy(row - cur), row - cur);
    cur = row;
    ASSERT_EQ(at(q), name(row));
    EXPECT_LE(q->kept(), bound);
  };
  for (int p : {1, 40, 500, 2999, 1515, 2000, 20}) {
    SCOPED_TRACE(p);
    moveTo(p);
    const int pairs[][2] = {{1, 2}, {2, 1}, {p - 3 * kWindow, p}, {p, p - 3 * kWindow}, {p - 1, p},
                            {p + 1, p}, {p + 5, p - 5}, {p + 500, p}, {1, p + 500}, {p + 700, p + 600},
                            {p - 400, p - 300}, {p, p}, {kRows, 1}};
    for (const auto& [a, b] : pairs) {
      if (a < 1 || b < 1 || a > kRows || b > kRows) continue;
      EXPECT_EQ(q->CompareBookmarks(mark[a], mark[b]), a < b ? -1 : a > b ? 1 : 0) << a << " against " << b;
      ASSERT_EQ(at(q), name(p)) << "comparing moves no cursor";
      EXPECT_LE(q->kept(), bound);
    }
    if (p > 3) {
      moveTo(p / 3);  // far back
      moveTo(p - 1);  // forward, then one step back
      moveTo(p - 2);
    }
    q->GotoBookmark(mark[p]);
    cur = p;
    EXPECT_EQ(at(q), name(p));
    EXPECT_LE(q->kept(), bound);
  }
}

TEST_F(RowWindowTest, AForwardRunKeepsAWindowAndEveryMoveStillWorks) {
  auto* q = new Kept<TQuery>(owner.get());
  q->SetDatabaseName("QMTest");
  q->SQL()->SetText("SELECT Cus_Name FROM Customer ORDER BY Cus_Name;");
  walk(q);
  auto* t = new Kept<TTable>(owner.get());
  t->SetDatabaseName("QMTest");
  t->SetTableName("Customer.DB");
  t->SetIndexFieldNames("Cus_Name");
  walk(t);
}

}  // namespace
