// The designer's manual: a section for the help context of every dialog, and F1 in a dialog
// opens that section.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/streaming.h"
#include "platform/forms/testdriver.h"
#include "report/designer/qrdprocs.h"
#include "report/dialogs/banddialogs.h"
#include "report/dialogs/dbimagedialog.h"
#include "report/dialogs/dbrichtextdialog.h"
#include "report/dialogs/dbtextdialog.h"
#include "report/dialogs/exprdialog.h"
#include "report/dialogs/framedialog.h"
#include "report/dialogs/labeldialog.h"
#include "report/dialogs/memodialog.h"
#include "report/dialogs/optionsdialog.h"
#include "report/dialogs/reportexpert.h"
#include "report/dialogs/reportoptions.h"
#include "report/dialogs/richtextdialog.h"
#include "report/dialogs/shapedialog.h"
#include "report/dialogs/sysdatadialog.h"

namespace {

String Manual() {
  TMemoryStream m;
  m.LoadFromFile(DesignerManualFile());
  return m.Bytes();
}

TEST(DesignerHelp, EveryDialogsHelpContextHasItsSectionInTheManual) {
  Application->Initialize();
  ASSERT_FALSE(DesignerManualFile().empty());
  const String manual = Manual();
  auto owner = std::make_unique<TComponent>(nullptr);
  TComponent* o = owner.get();
  TForm* forms[] = {new TFramePropertyForm(o),   new TLabelPropertyForm(o),     new TDBTextPropertyForm(o),
                    new TShapePropertyForm(o),   new TSysDataPropertyForm(o),   new TDBImagePropertyForm(o),
                    new TMemoPropertyForm(o),    new TExpressionPropertyForm(o), new TBlockForm(o),
                    new TBandPropertyForm(o),    new TChildPropertyForm(o),     new TSubdetailPropertyForm(o),
                    new TGroupPropertyForm(o),   new TReportPropertyForm(o),    new TRichtextPropertyForm(o),
                    new TDBRichtextPropertyForm(o), new TQRDesignReportExpert(o)};
  for (TForm* f : forms) {
    EXPECT_NE(f->HelpContext, 0) << f->Name();
    EXPECT_NE(manual.find("id=\"context-" + IntToStr(f->HelpContext) + "\""), String::npos) << f->Name();
  }
}

TEST(DesignerHelp, F1InADialogOpensItsSection) {
  Application->Initialize();
  std::vector<String> urls;
  THookRegistration viewer = AddHelpViewer([&](const String& url) {
    urls.push_back(url);
    return true;
  });
  THookRegistration help = Application->UseHelpFile(DesignerManualFile());
  TUiScript ui;
  ui.AnswerModal("LabelPropertyForm", [](TCustomForm& f) {
    PressKey(static_cast<TLabelPropertyForm&>(f).LabelCaptionEdit, VK_F1);
    f.SetModalResult(mrCancel);
  });
  auto* form = new TLabelPropertyForm(nullptr);
  form->ShowModal();
  form->Free();
  EXPECT_EQ(urls, std::vector<String>{HelpFileUrl(DesignerManualFile(), 90029)});
}

}  // namespace
