#include <gtest/gtest.h>

#include "platform/forms/comctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"
#include "report/designer/datafieldlist.h"
#include "report/runtime/properties.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "tests/report/designer/design_support.h"

namespace {

using Names = std::vector<std::string>;

// A designer window: the report, its designer and
// - in the designer's data module: Parts (open; "grp" hidden, "__secret" internal, labels
//   "Number", "Part name", "Image") and Closed (never opened, so without fields);
// - on the window (the designer's database owner): Orders (two fields labelled "Total"), Secret
//   (only a "__" field), Hidden (only a hidden field) and Idle (closed);
// each with a data source.
class DatafieldList : public DesignTest {
protected:
  void Open() {
    Exec("CREATE TABLE Parts (id INTEGER, name TEXT, __secret TEXT, grp TEXT, photo GRAPHIC BLOB)");
    Exec("INSERT INTO Parts VALUES (1, 'Bolt', 'x', 'A', NULL)");
    Window.Open("ReportWindow");
    Form = Window.Form;
    Report = Window.Report;
    Designer = Window.Designer;
    Report->SetUnits(TQRUnit::Native);
    Designer->DatabaseOwner = Form;
    TComponent* m = Designer->GetDatamodule(0);
    Parts = query(m, "Parts", "SELECT * FROM Parts", true);
    Parts->FieldByName("grp")->SetVisible(false);
    Parts->FieldByName("id")->SetDisplayLabel("Number");
    Parts->FieldByName("name")->SetDisplayLabel("Part name");
    Parts->FieldByName("photo")->SetDisplayLabel("Image");
    query(m, "Closed", "SELECT * FROM Parts", false);
    TQuery* orders = query(Form, "Orders", "SELECT id AS amount, id AS net FROM Parts", true);
    orders->FieldByName("amount")->SetDisplayLabel("Total");
    orders->FieldByName("net")->SetDisplayLabel("Total");
    query(Form, "Secret", "SELECT __secret FROM Parts", true);
    query(Form, "Hidden", "SELECT grp FROM Parts", true)->FieldByName("grp")->SetVisible(false);
    query(Form, "Idle", "SELECT * FROM Parts", false);
  }
  TQuery* query(TComponent* owner, const String& name, const String& sql, bool open) {
    auto* q = new TQuery(owner);
    q->SetName(name);
    q->SetDatabaseName("DesignRun");
    q->SQL()->SetText(sql);
    if (open) q->Open();
    auto* s = new TDataSource(owner);
    s->SetName(name + "Source");
    s->SetDataSet(q);
    return q;
  }
  Names offered() {
    TList list;
    Designer->GetDataSources(&list);
    Names r;
    for (int i = 0; i < list.Count(); ++i) r.push_back(static_cast<TDataSource*>(list[i])->DataSet()->Name());
    return r;
  }
  TDatafieldListform* window() const { return DynamicAs<TDatafieldListform>(Designer->DatafieldListWindow()); }
  TTreeView* tree() const { return Designer->DatafieldListbox(); }
  // The tree as "CAPTION" for a data source and "  label" for a field.
  Names nodes() const {
    Names r;
    for (TTreeNode* n = tree()->Items()->GetFirstNode(); n; n = n->GetNext())
      r.push_back((n->Level() ? "  " : "") + n->Text());
    return r;
  }
  TQRepDesigner* Designer = nullptr;
  TQuery* Parts = nullptr;
};

TEST_F(DatafieldList, OfferedDataSourcesFollowTheNamesAndTheFieldsTheDesignerShows) {
  Open();
  struct Case {
    const char* available;
    bool vetoOrders;
    Names sources;
  } cases[] = {
      // Closed stays although it has no field yet; Secret, Hidden and the closed Idle of the
      // window have nothing to offer.
      {"", false, {"Parts", "Closed", "Orders"}},
      {"orders", false, {"Orders"}},  // names compare ignoring case
      {"ReportWindow.ORDERS", false, {"Orders"}},  // owner-qualified
      {"Other.Orders\nParts.Orders", false, {}},  // qualified by another owner
      {"Closed\nSecret\nIdle", false, {"Closed"}},  // named, yet without a field to offer
      {"", true, {"Parts", "Closed"}},  // every field refused by OnShowDatafield
  };
  for (const Case& c : cases) {
    TStringList names;
    names.SetText(c.available);
    Designer->SetAvailableDatasetNames(&names);
    Designer->OnShowDatafield = nullptr;
    if (c.vetoOrders)
      Designer->OnShowDatafield = [](TField* f, bool& show) { show = f->DataSet()->Name() != "Orders"; };
    EXPECT_EQ(offered(), c.sources) << c.available << " veto " << c.vetoOrders;
  }
}

TEST_F(DatafieldList, TheWindowIsAToolWindowInsideTheDesignersOwner) {
  Open();
  TDatafieldListform* w = window();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Owner(), Form);
  EXPECT_EQ(w->Parent(), Form);
  EXPECT_EQ(w->GetText(), "Data field");
  EXPECT_EQ(w->BorderStyle(), bsSizeToolWin);
  EXPECT_EQ(w->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(w->FormStyle(), fsStayOnTop);
  // Wide enough for its title beside a window manager's icon and three buttons.
  EXPECT_EQ(w->Width(), std::max(160, TDatafieldListform::TitleWidth("Data field")));
  EXPECT_EQ(w->Height(), 427);
  // 20 pixels from the right of the owner's client area, 60 below its top.
  EXPECT_EQ(w->Left(), Form->ClientWidth() - w->Width() - 20);
  EXPECT_EQ(w->Top(), 60);
  ASSERT_EQ(tree(), w->DatafieldListbox);
  EXPECT_EQ(tree()->Name(), "DatafieldListbox");
  EXPECT_EQ(tree()->Parent(), w);
  EXPECT_EQ(tree()->Align(), alClient);
  EXPECT_EQ(tree()->DragMode, dmAutomatic);
  EXPECT_EQ(tree()->Indent(), 19);
  // Nothing to offer when it was created: hidden.
  EXPECT_FALSE(w->Visible());

  // Freeing the window drops the designer's references; an owner that is no windowed control
  // gets no window.
  w->Free();
  EXPECT_EQ(Designer->DatafieldListWindow(), nullptr);
  EXPECT_EQ(Designer->DatafieldListbox(), nullptr);
  Designer->UpdateDatafieldList();
  auto* holder = new TComponent(nullptr);
  auto* alone = new TQRepDesigner(holder);
  EXPECT_EQ(alone->DatafieldListWindow(), nullptr);
  holder->Free();
  auto* unowned = new TQRepDesigner(nullptr);
  EXPECT_EQ(unowned->DatafieldListWindow(), nullptr);
  unowned->Free();
}

// Over a maximized owner (the designer's window is one) the list stands 20 pixels from the
// screen's right edge, not where the owner's size before it grew would put it, over the tool bars'
// buttons.
TEST_F(DatafieldList, OverAMaximizedOwnerItStandsAtTheScreensRightEdge) {
  auto* owner = new TForm(nullptr);
  owner->SetClientWidth(715);
  owner->SetWindowState(wsMaximized);
  auto* d = new TQRepDesigner(owner);
  TControl* w = d->DatafieldListWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Left(), Screen->Width() - w->Width() - 20);
  EXPECT_EQ(w->Top(), 60);
  owner->Free();
}

TEST_F(DatafieldList, TheTreeListsEachOfferedSourceWithItsFields) {
  Open();
  Designer->DatasetDisplayLabels()->Add("Parts=Stock parts");
  Designer->UpdateDatafieldList();
  EXPECT_FALSE(window()->Visible()) << "a tool window of a window not on the screen yet";
  Form->Show();
  Designer->UpdateDatafieldList();
  EXPECT_EQ(nodes(), (Names{"STOCK PARTS", "  Number", "  Part name", "  Image", "CLOSED", "ORDERS", "  Total",
                            "  Total"}));
  EXPECT_TRUE(window()->Visible());
  TTreeNode* first = tree()->Items()->GetFirstNode();
  EXPECT_EQ(first->Item(1)->Data, Parts->FieldByName("name"));
  EXPECT_EQ(first->Data, nullptr);

  // Sorted by label; equal labels both stay.
  Designer->DatafieldsSorted = true;
  Designer->UpdateDatafieldList();
  EXPECT_EQ(nodes(), (Names{"STOCK PARTS", "  Image", "  Number", "  Part name", "CLOSED", "ORDERS", "  Total",
                            "  Total"}));
  EXPECT_EQ(tree()->Items()->GetFirstNode()->Item(0)->Data, Parts->FieldByName("photo"));

  // Switched off: hidden; on again: shown.
  Designer->SetShowDatafieldListbox(false);
  EXPECT_FALSE(window()->Visible());
  Designer->SetShowDatafieldListbox(true);
  EXPECT_TRUE(window()->Visible());

  // Nothing offered: an empty tree and a hidden window.
  TStringList names;
  names.Add("Nothing");
  Designer->SetAvailableDatasetNames(&names);
  Designer->UpdateDatafieldList();
  EXPECT_EQ(tree()->Items()->Count(), 0);
  EXPECT_FALSE(window()->Visible());
}

TEST_F(DatafieldList, KeepingTheListInsideTheResizedOwner) {
  Open();
  TDatafieldListform* w = window();
  const int width = w->Width();
  struct Case {
    int clientW, clientH, left, top;
    int wantLeft, wantTop;
  } cases[] = {
      {800, 600, 620, 60, 620, 60},   // inside: unchanged
      {634, 600, 620, 60, 634 - width - 15, 60},  // right edge within 15 pixels: back by its width + 15
      {635, 600, 620, 60, 620, 60},   // exactly 15 pixels left: unchanged
      {800, 1000, 620, 990, 620, 558},  // bottom edge within 15 pixels: up by its height + 15
      {800, 300, 620, 400, 620, 60},  // but never above 60
      {300, 700, 400, 700, 300 - width - 15, 258},  // both
  };
  for (const Case& c : cases) {
    Form->SetClientWidth(c.clientW);
    Form->SetClientHeight(c.clientH);
    w->SetBounds(c.left, c.top, width, 427);
    Designer->KeepDatafieldListInside();
    EXPECT_EQ(w->Left(), c.wantLeft) << c.clientW << "x" << c.clientH;
    EXPECT_EQ(w->Top(), c.wantTop) << c.clientW << "x" << c.clientH;
  }
}

TEST_F(DatafieldList, DroppingAFieldFromTheListAddsADataElementWhereItDrops) {
  Open();
  Form->Show();
  Designer->UpdateDatafieldList();
  auto* band = AddBand<TQRDesignBand>(rbDetail, 200, "Detail");
  auto* label = AddElement<TQRDesignLabel>(band, "Label1", 120, 100, 30);
  std::vector<TControl*> created;
  Designer->AfterReportComponentCreated = [&](TControl* c) { created.push_back(c); };
  TTreeNode* parts = tree()->Items()->GetFirstNode();
  const String graphic = "TQRDesignDBImage", text = "TQRDesignDBText";
  struct Case {
    int field;  // child of the Parts node: 0 id, 1 name, 2 photo
    TControl* target;
    bool dragged;  // through the platform's drag, else handed to the designer as the mover would
    int x, y;
    String cls;
    const char* name;
    TWinControl* parent;
    int left, top;
  } cases[] = {
      {1, band, true, 30, 5, text, "DBText1", band, 30, 5},
      {2, band, true, 100, 8, graphic, "DBImage1", band, 100, 8},
      {0, Report, true, 40, 50, text, "DBText2", Report, 40, 50},
      // On an element: on its parent, offset by the element's position.
      {1, label, false, 3, 4, text, "DBText3", band, label->Left() + 3, label->Top() + 4},
  };
  for (const Case& c : cases) {
    created.clear();
    Designer->SetModified(false);
    TField* field = static_cast<TField*>(parts->Item(c.field)->Data);
    tree()->SetSelected(parts->Item(c.field));
    if (c.dragged) DragControl(tree(), c.target, c.x, c.y);
    else Designer->DropDatafield(tree(), c.target, c.x, c.y);
    ASSERT_EQ(created.size(), 1u) << c.name;
    TControl* e = created[0];
    EXPECT_EQ(e->ClassName(), c.cls);
    EXPECT_EQ(e->Name(), c.name);
    EXPECT_EQ(e->Owner(), Form);
    EXPECT_EQ(e->Parent(), c.parent) << c.name;
    EXPECT_EQ(e->Left(), c.left) << c.name;
    EXPECT_EQ(e->Top(), c.top) << c.name;
    EXPECT_EQ(e->Height(), 20) << c.name;
    EXPECT_EQ(e->Width(), 60) << c.name;
    EXPECT_EQ(GetObjectProperty(e, "DataSet"), Parts) << c.name;
    String dataField, caption;
    GetStringProperty(e, "DataField", dataField);
    EXPECT_EQ(dataField, field->FieldName());
    if (c.cls == text) {
      GetStringProperty(e, "Caption", caption);
      EXPECT_EQ(caption, field->DisplayLabel());
      EXPECT_TRUE(GetBoolProperty(e, "AutoSize"));
    }
    EXPECT_TRUE(Designer->Modified()) << c.name;
  }

  // Nothing from another control, from a data source's node, or from a node whose field went
  // away with its dataset; nothing leaves the report modified.
  auto* other = new TListBox(Form);
  other->SetName("Other");
  other->SetParent(Form);
  Designer->SetModified(false);
  const int before = Form->ComponentCount();
  DragControl(other, band, 10, 10);
  EXPECT_EQ(Designer->DropDatafield(other, band, 10, 10), nullptr);
  tree()->SetSelected(parts);
  DragControl(tree(), band, 10, 10);
  tree()->SetSelected(parts->Item(1));
  Parts->Free();
  EXPECT_EQ(Designer->DropDatafield(tree(), band, 10, 10), nullptr);
  EXPECT_EQ(Form->ComponentCount(), before);
  EXPECT_FALSE(Designer->Modified());
}

}  // namespace
