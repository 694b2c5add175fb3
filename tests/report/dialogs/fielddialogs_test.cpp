// The field list of a report dataset and its field editors, on the live Items table.
#include <gtest/gtest.h>

#include "platform/core/scopeguard.h"
#include "platform/core/weakref.h"
#include "platform/data/datasource.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/properties.h"
#include "report/dialogs/fielddialogs.h"
#include "tests/report/dialogs/dataset_fixture.h"

namespace {

class FieldDialogs : public DesignerDatasets {
protected:
  void SetUp() override {
    DesignerDatasets::SetUp();
    Items = AddTable("Items1", "Items.DB", &ItemsSource);
    Sources.Add(ItemsSource);
  }
  // Items1 with persistent fields for the names given (others hidden or absent as asked).
  void persist(std::initializer_list<const char*> names, std::initializer_list<const char*> hidden = {}) {
    Items->Close();
    while (Items->FieldCount() > 0) Items->Fields()[Items->FieldCount() - 1]->Free();
    for (const char* n : names) {
      TField* f = Items->FieldDefs().Find(n)->CreateField(Module);
      f->SetName(String("Items1") + n);
      f->SetDataSet(Items);
    }
    for (const char* n : hidden) Items->FindField(n)->SetVisible(false);
    Items->Open();
  }
  TFieldPropertyForm* list() {
    auto* f = new TFieldPropertyForm(Win);
    f->Designer = Designer;
    f->Sources = &Sources;
    f->LoadFields(Items);
    f->Show();
    return f;
  }
  std::vector<String> order() const {
    std::vector<String> out;
    for (TField* f : Items->Fields()) out.push_back(f->FieldName());
    return out;
  }
  TTable* Items = nullptr;
  TDataSource* ItemsSource = nullptr;
  TList Sources;
};

TEST_F(FieldDialogs, LoadingAddsNewColumnsHiddenAndDropsGoneOnes) {
  persist({"id", "name"});
  auto* gone = new TStringField(Module);
  Items->Close();
  gone->SetFieldName("gone");
  gone->SetDataSet(Items);
  TWeakRef<TField> goneRef = gone;  // a column dropped since the report was saved
  auto* f = list();
  EXPECT_TRUE(Items->Active());
  EXPECT_EQ(f->ListBox1->Items()->Text(), "id\r\nname\r\n");
  EXPECT_FALSE(goneRef);
  ASSERT_NE(Items->FindField("amount"), nullptr);
  EXPECT_FALSE(Items->FindField("amount")->Visible());
  EXPECT_TRUE(f->AddButton->Enabled());

  TUiScript ui;
  ui.AnswerModal("FieldSelectForm", [](TCustomForm& c) {
    auto& s = static_cast<TFieldSelectForm&>(c);
    EXPECT_EQ(s.ListBox1->Items()->Text(), "grp\r\namount\r\npic\r\nmade\r\n");
    PickItem(s.ListBox1, "amount");
    ClickControl(s.OKButton);
  });
  f->AddButtonClick();
  EXPECT_EQ(f->ListBox1->Items()->Text(), "id\r\nname\r\namount\r\n");
  EXPECT_TRUE(Items->FindField("amount")->Visible());
  f->Free();
}

TEST_F(FieldDialogs, OrderFollowsTheListAndHiddenFieldsKeepTheirPlaces) {
  persist({"id", "pic", "name", "amount"}, {"pic"});
  auto* f = list();
  EXPECT_EQ(f->ListBox1->Items()->Text(), "id\r\nname\r\namount\r\n");
  f->OKButtonClick();
  EXPECT_EQ(order(), (std::vector<String>{"id", "name", "pic", "amount", "grp", "made"}));

  PickItem(f->ListBox1, "amount");
  ClickControl(f->UpSpeedButton);
  f->OKButtonClick();
  EXPECT_EQ(order(), (std::vector<String>{"id", "amount", "pic", "name", "grp", "made"}));

  // A drop below the last entry moves the entry to the end.
  PickItem(f->ListBox1, "id");
  f->DropAt(5, 5000);
  EXPECT_EQ(f->ListBox1->Items()->Text(), "amount\r\nname\r\nid\r\n");
  f->Free();
}

TEST_F(FieldDialogs, DeletingHidesDataFieldsAndFreesCalculatedOnes) {
  persist({"id", "name"});
  Designer->AllowNewCalcFields = true;
  auto* f = list();
  TUiScript ui;
  ui.AnswerModal("CalcFieldEditForm", [](TCustomForm& c) {
    auto& e = static_cast<TCalcFieldEditForm&>(c);
    e.NameEdit->SetText("tag");
    ClickControl(e.OKButton);
  });
  f->NewCalcFieldButtonClick();
  TWeakRef<TField> calc = Items->FindField("tag");
  ASSERT_TRUE(calc);
  PickItem(f->ListBox1, "tag");
  f->DeleteButtonClick();
  EXPECT_FALSE(calc);
  PickItem(f->ListBox1, "id");
  f->DeleteButtonClick();
  EXPECT_FALSE(Items->FindField("id")->Visible());
  EXPECT_EQ(f->ListBox1->Items()->Text(), "name\r\n");
  EXPECT_EQ(f->ListBox1->ItemIndex(), 0);
  ClickControl(f->OKButton);
  f->Free();
}

TEST_F(FieldDialogs, CalculatedFieldSizesAndAValueInAReportRun) {
  persist({"id", "name", "amount"});
  struct Case {
    const char* name;
    int type;
    const char* size;
    int expected;
  } cases[] = {{"s1", 0, "", 255}, {"s2", 0, "300", 255}, {"s3", 0, "20", 20}, {"i1", 2, "", 0}};
  auto* f = list();
  for (const Case& c : cases) {
    TUiScript ui;
    ui.AnswerModal("CalcFieldEditForm", [&](TCustomForm& form) {
      auto& e = static_cast<TCalcFieldEditForm&>(form);
      EXPECT_EQ(e.TypeCombo->Text(), "StringField");
      EXPECT_TRUE(e.SizeEdit->Enabled());
      EXPECT_FALSE(e.FormatEdit->Enabled());
      PickIndex(e.TypeCombo, c.type);
      e.NameEdit->SetText(c.name);
      e.SizeEdit->SetText(c.size);
      ClickControl(e.OKButton);
    });
    f->NewCalcFieldButtonClick();
    TField* field = Items->FindField(c.name);
    ASSERT_NE(field, nullptr) << c.name;
    EXPECT_EQ(field->Size(), c.expected) << c.name;
    EXPECT_TRUE(field->Calculated());
    EXPECT_EQ(field->Name(), String("Items1") + c.name);
  }
  EXPECT_TRUE(Items->Active());

  TUiScript ui;
  ui.AnswerModal("CalcFieldEditForm", [](TCustomForm& form) {
    auto& e = static_cast<TCalcFieldEditForm&>(form);
    PickItem(e.TypeCombo, "FloatField");
    e.NameEdit->SetText("double");
    e.LabelEdit->SetText("Twice");
    e.FormatEdit->SetText("0.00");
    ClickControl(e.OKButton);
  });
  f->NewCalcFieldButtonClick();
  Items->OnCalcFields = [](TDataSet* ds) {
    ds->FieldByName("double")->SetAsFloat(ds->FieldByName("amount")->AsFloat() * 2);
  };
  Items->Close();
  Items->Open();
  Report->SetDataSet(Items);
  auto* band = new TQRDesignBand(Win);
  band->SetName("Detail");
  band->SetParent(Report);
  band->SetBandType(rbDetail);
  band->Size()->SetHeight(40);
  auto* text = new TQRDesignDBText(Win);
  text->SetName("Double");
  text->SetParent(band);
  text->SetDataSet(Items);
  text->SetDataField("double");
  EXPECT_EQ(RunReport(), (std::vector<std::string>{"20.00", "40.00", "60.00", "80.00", "100.00", "120.00"}));
  f->Free();
}

TEST_F(FieldDialogs, ACalculatedFieldNamedLikeAnotherIsRefused) {
  persist({"id", "name"});
  auto* f = list();
  const int before = Items->FieldCount();
  bool stayed = false;
  TUiScript ui;
  ui.AnswerModal("CalcFieldEditForm", [&](TCustomForm& form) {
    auto& e = static_cast<TCalcFieldEditForm&>(form);
    e.NameEdit->SetText("NAME");
    e.FormatEdit->SetText("changed");
    ClickControl(e.OKButton);
    stayed = e.ModalResult() == mrNone;
    ClickControl(e.CancelButton);
  });
  f->NewCalcFieldButtonClick();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(ui.Messages(), std::vector<String>{"A field named NAME already exists."});
  EXPECT_EQ(Items->FieldCount(), before);
  EXPECT_EQ(f->ListBox1->Items()->Text(), "id\r\nname\r\n");
  f->Free();
}

TEST_F(FieldDialogs, DataFieldEditorWritesLabelFormatAndPrecision) {
  persist({"id", "name", "amount"});
  auto* f = list();
  TUiScript ui;
  ui.AnswerModal("FieldEditForm", [](TCustomForm& form) {
    auto& e = static_cast<TFieldEditForm&>(form);
    EXPECT_TRUE(e.FormatEdit->Enabled());
    e.LabelEdit->SetText("Amount due");
    e.FormatEdit->SetText("#,##0.00");
    e.PrecisionEdit->SetText("9x");  // an invalid number leaves the precision
    ClickControl(e.OKButton);
  });
  ui.AnswerModal("FieldEditForm", [](TCustomForm& form) {
    auto& e = static_cast<TFieldEditForm&>(form);
    EXPECT_FALSE(e.FormatEdit->Enabled());  // a text field has no format
    EXPECT_FALSE(e.PrecisionEdit->Enabled());
    e.LabelEdit->SetText("Item");
    ClickControl(e.OKButton);
  });
  PickItem(f->ListBox1, "amount");
  f->EditButtonClick();
  PickItem(f->ListBox1, "name");
  f->EditButtonClick();
  TField* amount = Items->FindField("amount");
  EXPECT_EQ(amount->DisplayLabel(), "Amount due");
  String format;
  GetStringProperty(amount, "DisplayFormat", format);
  EXPECT_EQ(format, "#,##0.00");
  EXPECT_EQ(GetOrdProperty(amount, "Precision"), 15);
  EXPECT_EQ(Items->FindField("name")->DisplayLabel(), "Item");
  f->Free();
}

TEST_F(FieldDialogs, FieldClassesShowTheirOwnTypeFirst) {
  auto* owner = new TComponent(nullptr);
  auto freeOwner = ScopeExit([owner] { owner->Free(); });
  struct Case {
    TField* field;
    const char* shown;
  } cases[] = {
      {new TWordField(owner), "WordField"},      {new TSmallintField(owner), "SmallintField"},
      {new TCurrencyField(owner), "CurrencyField"}, {new TAutoIncField(owner), "IntegerField"},
      {new TMemoField(owner), "BlobField"},      {new TLargeintField(owner), ""},
  };
  for (const Case& c : cases) {
    const int i = FieldClassIndex(c.field);
    EXPECT_EQ(i < 0 ? String() : String(FieldTypeNames[i]), c.shown) << c.field->ClassName();
  }
}

TEST_F(FieldDialogs, LookupFieldsFromAnotherDatasetOfTheReport) {
  persist({"id", "grp", "name"});
  TDataSource* groupsSource = nullptr;
  AddTable("Groups1", "Groups.DB", &groupsSource);
  Sources.Add(groupsSource);
  auto* f = list();
  {
    TUiScript ui;
    ui.AnswerModal("LookupFieldEditForm", [&](TCustomForm& form) {
      auto& e = static_cast<TLookupFieldEditForm&>(form);
      EXPECT_EQ(e.DatasetCombo->Items()->Text(), "Groups1\r\n");  // never the edited dataset
      EXPECT_EQ(e.KeyFieldCombo->Items()->Count(), 6);
      ClickControl(e.OKButton);  // no name yet
      e.NameEdit->SetText("grptitle");
      ClickControl(e.OKButton);  // no dataset yet
      EXPECT_EQ(e.ModalResult(), mrNone);
      PickItem(e.DatasetCombo, "Groups1");
      EXPECT_EQ(e.ResultFieldCombo->Items()->Text(), "grp\r\ntitle\r\n");
      e.LabelEdit->SetText("Group");
      e.KeyFieldCombo->SetText("grp");
      e.LookupKeyCombo->SetText("grp");
      e.ResultFieldCombo->SetText("nosuch");
      ClickControl(e.OKButton);  // refused, and the table is open again
      EXPECT_TRUE(Items->Active());
      EXPECT_EQ(Items->FindField("grptitle"), nullptr);
      e.ResultFieldCombo->SetText("title");
      ClickControl(e.OKButton);
    });
    f->NewLookupButtonClick();
    EXPECT_EQ(ui.Messages(), (std::vector<String>{"Invalid name", "Invalid dataset", "Field 'nosuch' not found"}));
  }
  TField* lookup = Items->FindField("grptitle");
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->Lookup());
  EXPECT_EQ(f->ListBox1->Items()->Text(), "id\r\ngrp\r\nname\r\ngrptitle\r\n");
  Items->First();
  EXPECT_EQ(lookup->AsString(), "First");
  Items->Last();
  EXPECT_EQ(lookup->AsString(), "Second");

  TUiScript ui;
  ui.AnswerModal("LookupFieldEditForm", [](TCustomForm& form) {
    auto& e = static_cast<TLookupFieldEditForm&>(form);
    EXPECT_FALSE(e.NameEdit->Enabled());
    EXPECT_FALSE(e.TypeCombo->Enabled());
    EXPECT_EQ(e.TypeCombo->Text(), "StringField");
    EXPECT_EQ(e.DatasetCombo->Text(), "Groups1");
    EXPECT_EQ(e.ResultFieldCombo->Text(), "title");
    e.LabelEdit->SetText("Group title");
    ClickControl(e.OKButton);
  });
  PickItem(f->ListBox1, "grptitle");
  f->EditButtonClick();
  lookup = Items->FindField("grptitle");
  EXPECT_EQ(lookup->DisplayLabel(), "Group title");
  EXPECT_TRUE(lookup->Lookup());
  EXPECT_TRUE(Items->Active());
  f->Free();
}

}  // namespace
