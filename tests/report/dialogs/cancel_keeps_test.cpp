// What a designer dialog writes before its OK and keeps whatever closes it: each such write stays
// after Cancel (the rest of the dialog's changes put back), and one undo takes it back.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/scopeguard.h"
#include "platform/forms/testdriver.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designersettings.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/banddialogs.h"
#include "report/dialogs/datasetsdialog.h"
#include "report/dialogs/dbtextdialog.h"
#include "report/dialogs/memodialog.h"
#include "report/dialogs/queryeditor.h"
#include "report/dialogs/reportexpert.h"
#include "report/engine/qrctrls.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/runtimemessages.h"
#include "tests/report/dialogs/dataset_fixture.h"
#include "tests/support/testsupport.h"

namespace {

class CancelKeeps : public DesignerDatasets {
protected:
  template <class T> T* find(const String& name) { return DynamicAs<T>(Win->FindComponent(name)); }
  TQuery* sales() { return DynamicAs<TQuery>(Module->FindComponent("Sales1")); }
  int count(TClass cls) {
    int n = 0;
    for (int i = 0; i < Win->ComponentCount(); ++i) n += Win->Components(i)->InheritsFrom(cls) ? 1 : 0;
    return n;
  }
  // Opens the element's dialog as a double click does.
  void edit(const String& name) {
    TControl* c = find<TControl>(name);
    ASSERT_TRUE(c) << name;
    Designer->SelectControl(true, c);
    EXPECT_FALSE(Designer->EditProperties(c));
  }
  TempDir dir;
};

TEST_F(CancelKeeps, EachDialogKeepsItsEarlyWritesThroughCancelAsOneUndoStep) {
  SetDesignerSettingsFolders(dir.path(), dir.path());
  auto settings = ScopeExit([] { SetDesignerSettingsFolders("", ""); });
  TStringList messages;
  FillDesignerRuntimeMessages(&messages);
  Designer->SetRuntimeMessages(&messages);
  DesignerWindow.UseElementDialogs();
  AddQuery("Sales1", "SELECT * FROM Items");
  auto* title = Designer->CtrlFactory()->AddBand(Report, rbTitle, 100);
  title->SetName("Title");
  auto* fresh = new TQRDesignDBText(Win);
  fresh->SetName("NewField");
  fresh->SetParent(title);
  auto* mapped = new TQRDesignDBText(Win);
  mapped->SetName("Mapped");
  mapped->SetParent(title);
  mapped->SetDataSet(sales());
  mapped->SetDataField("name");
  auto* memo = new TQRDesignMemo(Win);
  memo->SetName("Note");
  memo->SetParent(Report);
  memo->SetAutoStretch(true);
  auto* lines = Designer->CtrlFactory()->AddSubDetail(Report, 40);
  lines->SetName("Lines");
  auto* groups = Designer->CtrlFactory()->AddGroup(Report, 30);
  groups->SetName("Groups");
  // The expert's dataset lives in a module of the program's, so it outlives the report's.
  TDataModule* data = TDataModule::CreateNew(nullptr);
  auto freeData = ScopeExit([data] { data->Free(); });
  data->SetName("ExpertData");
  auto* items = new TQuery(data);
  items->SetName("Items");
  items->SetDatabaseName("DesignRun");
  items->SQL()->SetText("SELECT id, name, amount FROM Items ORDER BY id");
  items->Open();
  auto* itemsSource = new TDataSource(data);
  itemsSource->SetName("ItemsSource");
  itemsSource->SetDataSet(items);
  DesignerWindow.Edit(true);
  Designer->SetModified(false);

  auto cancelModal = [](TCustomForm& f) { f.SetModalResult(mrCancel); };
  struct Case {
    const char* what;
    std::function<void(TUiScript&)> run;  // opens the dialog, works it and closes it without OK
    std::function<bool()> kept;
    bool marked;  // the report counts as changed afterwards
  } cases[] = {
      {"a new data field takes the only dataset when its dialog opens",
       [&](TUiScript& ui) {
         ui.AnswerModal("DBTextPropertyForm", cancelModal);
         edit("NewField");
       },
       [&] {
         auto* t = find<TQRDesignDBText>("NewField");
         return t && t->DataSet() && t->DataSet() == sales();
       },
       true},
      {"the value mapping is written at the mapping window's OK",
       [&](TUiScript& ui) {
         ui.AnswerModal("DBTextPropertyForm", [](TCustomForm& f) {
           ClickControl(static_cast<TDBTextPropertyForm&>(f).Button5);
           f.SetModalResult(mrCancel);
         });
         ui.AnswerModal("DBTextMapForm", [](TCustomForm& f) {
           auto& m = static_cast<TDBTextMapForm&>(f);
           m.StringGrid1->SetCells(0, 1, "Paid");
           m.StringGrid1->SetCells(1, 1, "P");
           ClickControl(m.OKButton);
         });
         edit("Mapped");
       },
       [&] {
         auto* t = find<TQRDesignDBText>("Mapped");
         return t && t->MapList()->Text() == "Paid\tP\r\n";
       },
       true},
      {"a memo on the report loses AutoStretch when its dialog opens",
       [&](TUiScript& ui) {
         ui.AnswerModal("MemoPropertyForm", cancelModal);
         edit("Note");
       },
       [&] { return find<TQRDesignMemo>("Note") && !find<TQRDesignMemo>("Note")->AutoStretch(); }, true},
      {"the sub-detail dialog's new header and footer bands",
       [&](TUiScript& ui) {
         ui.AnswerModal("SubdetailPropertyForm", [](TCustomForm& f) {
           auto& d = static_cast<TSubdetailPropertyForm&>(f);
           ClickControl(d.NewHeaderButton);
           ClickControl(d.SpeedButton2);
           f.SetModalResult(mrCancel);
         });
         edit("Lines");
       },
       [&] {
         auto* header = find<TQRBand>("Header1");
         auto* footer = find<TQRBand>("Footer1");
         return header && header->BandType() == rbGroupHeader && footer && footer->BandType() == rbGroupFooter &&
                !find<TQRDesignSubdetail>("Lines")->HeaderBand();
       },
       true},
      {"the group dialog's new footer band",
       [&](TUiScript& ui) {
         ui.AnswerModal("GroupPropertyForm", [](TCustomForm& f) {
           ClickControl(static_cast<TGroupPropertyForm&>(f).NewHeaderButton);
           f.SetModalResult(mrCancel);
         });
         edit("Groups");
       },
       [&] { return find<TQRBand>("Footer1") && !find<TQRDesignGroup>("Groups")->FooterBand(); }, true},
      {"the statement and parameters handed over by the query editor's \"&Parameters...\"",
       [&](TUiScript& ui) {
         ui.AnswerModal("DBSetupForm", [](TCustomForm& f) {
           auto& setup = static_cast<TDBSetupForm&>(f);
           TUiScript inner;
           inner.AnswerModal("BDEQueryEditForm", [](TCustomForm& c) {
             auto& e = static_cast<TBDEQueryEditForm&>(c);
             e.SQLMemo->SetText("SELECT * FROM Items WHERE amount >= :MinAmount");
             e.NameEdit->SetText("Renamed");
             ClickControl(e.Button1);
             ClickControl(e.CancelButton);
           });
           inner.AnswerModal("QueryParamEditForm", [](TCustomForm& p) {
             auto& q = static_cast<TQueryParamEditForm&>(p);
             PickItem(q.DatatypeCombobox, "Float");
             ClickControl(q.AskRadioButton);
             ClickControl(q.Button2);
           });
           for (int i = 0; i < setup.ListBox1->Items()->Count(); ++i)
             if (setup.ListBox1->Items()->Strings(i).rfind("Sales1", 0) == 0) PickIndex(setup.ListBox1, i);
           ClickControl(setup.PropertyButton);
           ClickControl(setup.OKButton);
         });
         EditReportDatasets(Designer, Report);
       },
       [&] {
         TQuery* q = sales();
         return q && q->SQL()->Text() == "SELECT * FROM Items WHERE amount >= :MinAmount\r\n" &&
                q->Params()->Count() == 1 && q->Params()->Items(0)->DataType == ftFloat &&
                Module->ParamPromptList()->Text() == "Sales1.MinAmount\r\n" && !Module->FindComponent("Renamed");
       },
       true},
      {"the expert's last layout, not marked modified",
       [&](TUiScript& ui) {
         ui.AnswerModal("QRExpertBaseForm", [](TCustomForm& f) {
           auto& e = dynamic_cast<TQRExpertBaseForm&>(f);
           ClickControl(e.TabularRadioButton);
           ClickControl(e.NextButton);
           PickItem(e.AvailableDatasetsListbox, "Items");
           ClickControl(e.NextButton);
           ClickControl(e.Button3);
           for (int i = 0; i < 4; ++i) ClickControl(e.NextButton);
           ASSERT_EQ(e.PageIndex(), epFinish);
           ClickControl(e.CancelButton);
         });
         Designer->DatabaseOwner = data;
         RunReportExpertFor(Designer, false);
       },
       [&] { return count(TQRDBText::StaticClass()) == 3; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.kept());
    const int steps = Designer->UndoCount();
    {
      TUiScript ui;
      c.run(ui);
      EXPECT_EQ(ui.PendingAnswers(), 0);
      for (const String& m : ui.Messages()) ADD_FAILURE() << "message: " << m;
    }
    EXPECT_TRUE(c.kept());
    EXPECT_EQ(Designer->Modified(), c.marked);
    ASSERT_EQ(Designer->UndoCount(), steps + 1);
    Designer->Undo();
    EXPECT_FALSE(c.kept());
    Designer->SetModified(false);
  }
}

}  // namespace
