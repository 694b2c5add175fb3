// Every window of the report libraries as built: no visible control covers a sibling, lies
// outside its parent, cuts its caption short or is a blank button.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/toolbar.h"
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
#include "report/engine/qrenveditor.h"
#include "report/engine/qrexprbuilder.h"
#include "report/engine/qrlabeleditor.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprogress.h"

namespace {

String stripHotkey(const String& s) {
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

int textWidth(TControl* c, const String& text) {
  TBitmap b;
  b.Canvas()->Font()->Assign(c->Font());
  return b.Canvas()->TextWidth(stripHotkey(text));
}

String where(TControl* c) {
  String path;
  for (TControl* p = c; p; p = p->Parent())
    path = (p->Name().empty() ? p->ClassName() : p->Name()) + (path.empty() ? "" : "." + path);
  return path;
}

// The room a control needs around its caption; -1 for controls whose caption is not checked.
int captionMargin(TControl* c) {
  if (c->Is<TCheckBox>() || c->Is<TRadioButton>()) return 20;
  if (c->Is<TSpeedButton>()) return static_cast<TSpeedButton*>(c)->Caption().empty() ? -1 : 4;
  if (c->Is<TButton>()) return 8;
  if (c->Is<TGroupBox>() || c->Is<TRadioGroup>()) return 16;
  if (auto* l = DynamicAs<TLabel>(c); l && !l->AutoSize() && !l->WordWrap()) return 0;
  return -1;
}

void check(TWinControl* parent, std::vector<String>& problems) {
  std::vector<TControl*> shown;
  for (TControl* c : parent->ControlList()) {
    if (!c->Visible()) continue;
    shown.push_back(c);
    const TRect r = parent->ClientRect();
    // A scroll box shows any part of what it holds.
    if (!parent->Is<TScrollBox>() &&
        (c->Left() < 0 || c->Top() < 0 || c->Left() + c->Width() > r.Right || c->Top() + c->Height() > r.Bottom))
      problems.push_back(where(c) + " lies outside its parent");
    if (auto* b = DynamicAs<TSpeedButton>(c); b && b->Caption().empty() && b->Glyph()->Empty())
      problems.push_back(where(c) + " shows neither caption nor picture");
    int margin = captionMargin(c);
    if (margin >= 0 && !c->Caption().empty() && textWidth(c, c->Caption()) + margin > c->Width())
      problems.push_back(where(c) + " cuts its caption \"" + c->Caption() + "\"");
    if (auto* w = DynamicAs<TWinControl>(c)) check(w, problems);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      TControl *a = shown[i], *b = shown[j];
      // Bevels are drawn behind what they frame.
      if (a->Is<TBevel>() || b->Is<TBevel>()) continue;
      bool apart = a->Left() + a->Width() <= b->Left() || b->Left() + b->Width() <= a->Left() ||
                   a->Top() + a->Height() <= b->Top() || b->Top() + b->Height() <= a->Top();
      if (!apart) problems.push_back(where(a) + " and " + where(b) + " overlap");
    }
}

}  // namespace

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
  for (TClass c : classes) {
    auto* f = static_cast<TCustomForm*>(CreateInstance(c, nullptr));
    // Windows with pages show each page in turn.
    std::vector<TControl*> pages;
    if (auto* b = DynamicAs<TQRExpressionBuilder>(f))
      pages = {b->MainPage, b->DataFieldPage, b->FunctionPage, b->FuncParamsPage, b->VariablePage};
    if (pages.empty()) {
      check(f, problems);
      // The paper group once more with the custom size's width and length showing.
      if (auto* r = DynamicAs<TReportPropertyForm>(f)) {
        r->PaperSize->Items()->Add("Custom Size");
        r->PaperSize->SetItemIndex(0);
        r->PaperSizeChange(r->PaperSize);
        EXPECT_TRUE(r->Panel1->Visible());
        check(f, problems);
      }
    } else {
      for (TControl* p : pages) {
        for (TControl* q : pages) q->SetVisible(q == p);
        check(f, problems);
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
