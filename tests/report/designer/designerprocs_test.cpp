#include <gtest/gtest.h>

#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimemessages.h"
#include "tests/report/designer/design_support.h"

namespace {

std::vector<std::string> itemsOf(TCustomComboBox* c) {
  std::vector<std::string> r;
  for (int i = 0; i < c->Items()->Count(); ++i) r.push_back((*c->Items())[i]);
  return r;
}

String selectedOf(TCustomComboBox* c) { return c->ItemIndex() >= 0 ? (*c->Items())[c->ItemIndex()] : String("-"); }

class DesignerProcs : public DesignTest {
protected:
  // The window of the design test with a designer beside its loader, and a query over Parts:
  // "grp" hidden, "__secret" internal, "price" labelled "ID" like the id column.
  void Open() {
    Exec("CREATE TABLE Parts (id INTEGER, grp TEXT, __secret TEXT, name TEXT, price REAL, stock INTEGER)");
    NewWindow();
    Designer = Window.AddDesigner();
    Parts = new TQuery(Form);
    Parts->SetName("Parts");
    Parts->SetDatabaseName("DesignRun");
    Parts->SQL()->SetText("SELECT * FROM Parts");
    Parts->Open();
    Parts->FieldByName("grp")->SetVisible(false);
    Parts->FieldByName("name")->SetDisplayLabel("Part name");
    Parts->FieldByName("price")->SetDisplayLabel("ID");
    Combo = new TComboBox(Form);
  }
  TQRepDesigner* Designer = nullptr;
  TQuery* Parts = nullptr;
  TComboBox* Combo = nullptr;
};

TEST_F(DesignerProcs, FieldCombosOfferTheFieldsTheDesignerShows) {
  Open();
  using Items = std::vector<std::string>;
  struct Case {
    bool sorted;
    bool vetoStock;
    const char* fieldName;
    Items items;
    const char* selected;
  } cases[] = {
      {false, false, "", {"id", "Part name", "ID", "stock"}, "id"},  // no match: the first item
      {false, false, "NAME", {"id", "Part name", "ID", "stock"}, "Part name"},  // by field name
      {false, false, "part NAME", {"id", "Part name", "ID", "stock"}, "Part name"},  // by label
      {false, false, "Id", {"id", "Part name", "ID", "stock"}, "ID"},  // the last field that matches
      {false, true, "stock", {"id", "Part name", "ID"}, "id"},  // refused by OnShowDatafield
      {true, false, "stock", {"ID", "id", "Part name", "stock"}, "stock"},  // sorted, selected by field
      {false, false, "grp", {"id", "Part name", "ID", "stock"}, "id"},  // hidden fields are not offered
  };
  for (const Case& c : cases) {
    Designer->DatafieldsSorted = c.sorted;
    Designer->OnShowDatafield = nullptr;
    if (c.vetoStock) Designer->OnShowDatafield = [](TField* f, bool& show) { show = f->FieldName() != "stock"; };
    FillFieldCombo(Designer, Combo, Parts, c.fieldName);
    EXPECT_EQ(itemsOf(Combo), c.items) << c.fieldName;
    EXPECT_EQ(selectedOf(Combo), c.selected) << c.fieldName;
  }
  // A refill keeps the current item, also when the order changes; no dataset empties the combo.
  Designer->OnShowDatafield = nullptr;
  Designer->DatafieldsSorted = false;
  FillFieldCombo(Designer, Combo, Parts, "stock");
  Designer->DatafieldsSorted = true;
  RefillFieldCombo(Designer, nullptr, Combo, Parts);
  EXPECT_EQ(selectedOf(Combo), "stock");
  EXPECT_EQ(Combo->Items()->Objects(Combo->ItemIndex()), Parts->FieldByName("stock"));
  FillFieldCombo(Designer, Combo, nullptr, "stock");
  EXPECT_EQ(Combo->Items()->Count(), 0);
  EXPECT_EQ(Combo->ItemIndex(), -1);

  TStringList lines;
  lines.Add("first");
  AddFieldsToStrings(Designer, &lines, Parts, "Parts.", true);
  EXPECT_EQ(lines.Text(), "first\r\nParts.id\r\nParts.Part name\r\nParts.ID\r\nParts.stock\r\n");
  EXPECT_EQ(lines.Objects(2), Parts->FieldByName("name"));
  AddFieldsToStrings(Designer, &lines, Parts, "", false);
  EXPECT_EQ(lines.Objects(6), nullptr);
}

TEST_F(DesignerProcs, MasterComboListsTheReportAndItsOtherControllerBands) {
  Open();
  auto* sub1 = AddBand<TQRDesignSubdetail>(rbSubDetail, 60, "SubDetail1");
  AddBand<TQRDesignBand>(rbDetail, 60, "DetailBand");
  auto* sub2 = AddBand<TQRDesignSubdetail>(rbSubDetail, 60, "SubDetail2");
  sub1->SetMaster(Report);
  sub2->SetMaster(sub1);
  FillMasterCombo(Designer, Combo, sub2);
  EXPECT_EQ(itemsOf(Combo), (std::vector<std::string>{"Query1", "SubDetail1"}));
  EXPECT_EQ(selectedOf(Combo), "SubDetail1");
  EXPECT_EQ(Combo->Items()->Objects(1), sub1);
  FillMasterCombo(Designer, Combo, sub1);
  EXPECT_EQ(itemsOf(Combo), (std::vector<std::string>{"Query1", "SubDetail2"}));
  EXPECT_EQ(selectedOf(Combo), "Query1");
  EXPECT_EQ(Combo->Items()->Objects(0), Report);
  Report->SetDataSet(nullptr);
  FillMasterCombo(Designer, Combo, nullptr);
  EXPECT_EQ(itemsOf(Combo), (std::vector<std::string>{"Report", "SubDetail1", "SubDetail2"}));
}

TEST_F(DesignerProcs, DesignerAndItsFirstDataSource) {
  Open();
  EXPECT_EQ(FindReportDesigner(Report), Designer);
  EXPECT_EQ(FindReportDesigner(Form), Designer);
  EXPECT_EQ(FindReportDesigner(Loader), nullptr);
  TStringList messages;
  FillDesignerRuntimeMessages(&messages);
  Designer->SetRuntimeMessages(&messages);
  {
    // The designer's own data module holds no data source yet.
    TUiScript ui;
    EXPECT_EQ(GetFirstDataSource(Report), nullptr);
    EXPECT_EQ(ui.Messages(), (std::vector<String>{"No tables available!"}));
  }
  auto* source = new TDataSource(Designer->GetDatamodule(0));
  source->SetName("PartsSource");
  source->SetDataSet(Parts);
  TUiScript ui;
  EXPECT_EQ(GetFirstDataSource(Form), source);
  EXPECT_TRUE(ui.Messages().empty());

  // A window with only a designer: it is the report's loader too; no designer, no message.
  DesignWindow other;
  other.Open("OtherWindow");
  EXPECT_EQ(FindReportLoader(other.Report), other.Designer);
  other.Designer->Free();
  EXPECT_EQ(GetFirstDataSource(other.Report), nullptr);
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
