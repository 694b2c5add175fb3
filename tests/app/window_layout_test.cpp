// Every window of the program as built from its stored layout: no visible control covers a
#include <gtest/gtest.h>

#include <algorithm>

#include "app/datamodule.h"
#include "app/reportforms.h"
#include "app/startup.h"
#include "controls/fadingcontrols.h"
#include "controls/gradientcontrols.h"
#include "platform/core/streaming.h"
#include "platform/data/dbsetup.h"
#include "platform/forms/extctrls.h"
#include "tests/support/layoutcheck.h"
#include "tests/support/testsupport.h"

namespace {

// The room the program's own controls need around their captions.
int appCaptionRoom(TControl* c) {
  if (auto* b = DynamicAs<TXiButton>(c)) {
    // Border, 3D edge and a clear pixel on both sides; a glyph beside the caption adds its
    // width and spacing.
    int room = 6;
    bool beside = b->Layout() == blGlyphLeft || b->Layout() == blGlyphRight;
    if (!b->Glyph()->Empty() && beside) room += b->Glyph()->Width() + b->Spacing();
    return room;
  }
  if (auto* m = DynamicAs<TRbRadioButton>(c)) return m->CircleSize() + m->Spacing() + 2;
  if (auto* m = DynamicAs<TRbCheckBox>(c)) return 13 + m->Spacing() + 3;
  return -1;
}

}  // namespace

TEST(AppWindowLayout, NoControlCoversAnotherOrLeavesItsParent) {
  Application->Initialize();
  TempDir dir;
  String file = dir.file("quillmere.sqlite");
  SetupQuillmereDatabase(file);
  Session()->AddAlias("Quillmere", file);
  auto* dm = CreateInstance(TDataModule1::StaticClass(), nullptr);
  std::vector<String> names(ApplicationClassNames());
  names.push_back("TfrmSplashscreen");
  std::vector<String> problems;
  int windows = 0;
  for (const String& name : names) {
    if (name == "TDataModule1") continue;
    TClass c = GetClass(name);
    ASSERT_TRUE(c) << name;
    auto* o = CreateInstance(c, nullptr);
    // The report holders are never shown.
    if (auto* f = DynamicAs<TCustomForm>(o); f && !f->Is<TReportLayoutForm>()) {
      CheckLayout(f, problems, appCaptionRoom);
      ++windows;
    }
    o->Free();
  }
  EXPECT_EQ(windows, 27);
  dm->Free();
  Session()->DeleteAlias("Quillmere");
  std::sort(problems.begin(), problems.end());
  problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
  // Found by this test and not mended yet; a new problem, or one of these mended, fails it.
  const std::vector<String> known = {
      // An animator without a picture draws nothing.
      "frmFinReports.XiPanel2.QxGIFAnimator1 and frmFinReports.XiPanel2.btnDateRevenue overlap",
      "frmFinReports.XiPanel2.QxGIFAnimator1 and frmFinReports.XiPanel2.btnNewReport overlap"};
  EXPECT_EQ(problems, known);
}

