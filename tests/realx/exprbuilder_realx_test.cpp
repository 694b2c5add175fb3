// The designer's expression builder under a window manager: offscreen a wait nobody answers ends
// at once, so a wait ended by closing the window or quitting the program is seen only here.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "tests/realx/xsession.h"

namespace {

// Opens the builder and its data field page, then (from a timer, inside the page's wait, once
// the page shows) closes the window or quits the program.
void waitEndsAsCancel(bool quit) {
  Application->Initialize();
  auto builder = [] {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* b = DynamicAs<TQRDExpressionBuilder>(Screen->Forms(i))) return b;
    return static_cast<TQRDExpressionBuilder*>(nullptr);
  };
  // Two timers: a timer does not fire again while its own handler still runs.
  std::unique_ptr<TTimer> open(new TTimer(nullptr)), end(new TTimer(nullptr));
  open->SetInterval(10);
  end->SetEnabled(false);
  end->SetInterval(10);
  int stage = 0, answer = -1;
  open->OnTimer = [&](TObject*) {
    TQRDExpressionBuilder* b = builder();
    if (!b || stage) return;
    open->SetEnabled(false);
    stage = 1;
    end->SetEnabled(true);
    ClickControl(b->InsertDataFieldBtn);  // waits here until the other timer ends it
    answer = b->DataFieldResult;
  };
  end->OnTimer = [&](TObject*) {
    TQRDExpressionBuilder* b = builder();
    if (b && !b->DataFieldPage->Showing()) return;
    end->SetEnabled(false);
    stage = 2;
    if (quit) Application->Terminate();
    else if (b) b->Close();
  };
  String expr = "X";
  bool ok = ExecuteExpressionBuilder("", expr, nullptr, nullptr, nullptr);
  Application->ResetTerminated();
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(answer, 2);
  EXPECT_FALSE(ok);
  EXPECT_EQ(expr, "");
}

class RealXBuilderWait : public ::testing::Test {
protected:
  void SetUp() override {
    if (!RealX() || !RealX()->Started()) GTEST_SKIP() << "no X server: " << (RealX() ? RealX()->Error() : "");
    ASSERT_TRUE(RealX()->WindowManagerUp()) << RealX()->Error();
  }
};

TEST_F(RealXBuilderWait, ClosingTheWindowEndsTheWaitAsCancel) { waitEndsAsCancel(false); }
TEST_F(RealXBuilderWait, QuittingEndsTheWaitAsCancel) { waitEndsAsCancel(true); }

}  // namespace
