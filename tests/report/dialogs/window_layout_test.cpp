// Every window of the report libraries as built: no visible control covers a sibling, lies
// outside its parent, cuts its caption short or is a blank button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "report/designer/datafieldlist.h"
#include "report/designer/designerform.h"
#include "report/designer/qrdoptionsform.h"
#include "report/dialogs/banddialogs.h"
#include "report/dialogs/datasetsdialog.h"
#include "report/dialogs/dbimagedialog.h"
#include "report/dialogs/dbopenform.h"
#include "report/dialogs/dbrichtextdialog.h"
#include "report/dialogs/dbtextdialog.h"
#include "report/dialogs/exprdialog.h"
#include "report/dialogs/fielddialogs.h"
#include "report/dialogs/framedialog.h"
#include "report/dialogs/imagedialog.h"
#include "report/dialogs/labeldialog.h"
#include "report/dialogs/memodialog.h"
#include "report/dialogs/optionsdialog.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/dialogs/queryeditor.h"
#include "report/dialogs/reportexpert.h"
#include "report/dialogs/reportoptions.h"
#include "report/dialogs/richtextdialog.h"
#include "report/dialogs/shapedialog.h"
#include "report/dialogs/sysdatadialog.h"
#include "report/dialogs/tableeditor.h"
#include "report/dialogs/querywizard.h"
#include "report/dialogs/wizqueryedit.h"
#include "report/engine/qrenveditor.h"
#include "report/engine/qrexprbuilder.h"
#include "report/engine/qrlabeleditor.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprogress.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/comctrls.h"
#include "tests/support/layoutcheck.h"


TEST(WindowLayout, NoControlCoversAnotherOrLeavesItsParent) {
  Application->Initialize();
  const TClass classes[] = {
      TReportDesignerForm::StaticClass(), TQRDOptionsForm::StaticClass(),       TDatafieldListform::StaticClass(),
      TBandPropertyForm::StaticClass(),   TChildPropertyForm::StaticClass(),    TSubdetailPropertyForm::StaticClass(),
      TGroupPropertyForm::StaticClass(),  TStringbandItemsForm::StaticClass(),  TDBSetupForm::StaticClass(),
      TDBImagePropertyForm::StaticClass(), TDBOpenForm::StaticClass(),          TDBRichtextPropertyForm::StaticClass(),
      TDBTextPropertyForm::StaticClass(), TDBTextMapForm::StaticClass(),        TExpressionPropertyForm::StaticClass(),
      TFieldSelectForm::StaticClass(),    TFieldEditForm::StaticClass(),        TCalcFieldEditForm::StaticClass(),
      TLookupFieldEditForm::StaticClass(), TFieldPropertyForm::StaticClass(),   TFramePropertyForm::StaticClass(),
      TImagePropertyForm::StaticClass(),  TLabelPropertyForm::StaticClass(),    TMemoPropertyForm::StaticClass(),
      TBlockForm::StaticClass(),          TQRDExpressionBuilder::StaticClass(), TBDEQueryEditForm::StaticClass(),
      TQueryParamEditForm::StaticClass(), TQRDesignReportExpert::StaticClass(), TReportPropertyForm::StaticClass(),
      TRichtextPropertyForm::StaticClass(), TShapePropertyForm::StaticClass(),  TSysDataPropertyForm::StaticClass(),
      TDBSetupFieldlistForm::StaticClass(), TBDETableEditForm::StaticClass(),
      TQREnvironmentEditor::StaticClass(), TQRExpressionBuilder::StaticClass(), TQRLabelEditorForm::StaticClass(),
      TQRStandardPreview::StaticClass(),  TQRProgressForm::StaticClass()};
  std::vector<String> problems;
  // Windows whose maker takes more than an owner.
  auto* wizard = new TqrdQueryWizard(nullptr);
  auto freeWizard = ScopeExit([wizard] { wizard->Free(); });
  std::vector<std::function<TCustomForm*()>> makers;
  for (TClass c : classes) makers.push_back([c] { return static_cast<TCustomForm*>(CreateInstance(c, nullptr)); });
  makers.push_back([wizard] { return new TWizQueryEditForm(nullptr, wizard); });
  for (auto& make : makers) {
    auto* f = make();
    // Every page of a page control is looked at, not only the one showing first.
    std::vector<TPageControl*> notebooks;
    for (int i = 0; i < f->ComponentCount(); ++i)
      if (auto* p = DynamicAs<TPageControl>(f->Components(i))) notebooks.push_back(p);
    for (TPageControl* p : notebooks) {
      const int shown = p->ActivePageIndex();
      for (int i = 0; i < p->PageCount(); ++i)
        if (i != shown) {
          p->SetActivePageIndex(i);
          CheckLayout(f, problems);
        }
      p->SetActivePageIndex(shown);
    }
    // Windows with pages show each page in turn.
    std::vector<TControl*> pages;
    if (auto* b = DynamicAs<TQRExpressionBuilder>(f))
      pages = {b->MainPage, b->DataFieldPage, b->FunctionPage, b->FuncParamsPage, b->VariablePage};
    if (pages.empty()) {
      CheckLayout(f, problems);
      // The paper group once more with the custom size's width and length showing.
      if (auto* r = DynamicAs<TReportPropertyForm>(f)) {
        r->PaperSize->Items()->Add("Custom Size");
        r->PaperSize->SetItemIndex(0);
        r->PaperSizeChange(r->PaperSize);
        EXPECT_TRUE(r->Panel1->Visible());
        CheckLayout(f, problems);
      }
    } else {
      for (TControl* p : pages) {
        for (TControl* q : pages) q->SetVisible(q == p);
        CheckLayout(f, problems);
      }
    }
    f->Free();
  }
  std::sort(problems.begin(), problems.end());
  problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
  // Found by this test and not mended yet; a new problem, or one of these mended, fails it.
  const std::vector<String> known = {
      // The band dialog's pages all show until the dialog is filled for a band of one kind.
      "BandPropertyForm.Notebook1.BandPage and BandPropertyForm.Notebook1.LoopbandPage overlap",
      "BandPropertyForm.Notebook1.BandPage and BandPropertyForm.Notebook1.StringbandPage overlap",
      "BandPropertyForm.Notebook1.LoopbandPage and BandPropertyForm.Notebook1.StringbandPage overlap",
      "QRExpertBaseForm.FinishButton and QRExpertBaseForm.NextButton overlap",
      "ShapePropertyForm.FactorEdit and ShapePropertyForm.ShapeComboBox overlap",
      "TQREnvironmentEditor.NewEntryGB and TQREnvironmentEditor.AvailableGB overlap"};
  EXPECT_EQ(problems, known);
}
