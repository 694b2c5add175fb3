#include <gtest/gtest.h>

#include "platform/core/classes.h"
#include "tests/support/testsupport.h"

namespace {

// The program carries its layouts: with an empty resource folder they still load.
TEST(Resources, LayoutsAreCompiledIntoTheProgram) {
  TempDir empty;
  String saved = ResourceDir();
  SetResourceDir(empty.path());
  EXPECT_TRUE(ResourceExists("layouts/tfrmmain.dfm"));
  EXPECT_EQ(LoadResourceBytes("layouts\\TfrmMain.dfm").substr(0, 20), "object frmMain: Tfrm");
  EXPECT_THROW(LoadResourceBytes("layouts/TfrmNothing.dfm"), EResNotFound);
  SetResourceDir(saved);
}

}  // namespace
