#include <gtest/gtest.h>

#include "platform/core/classes.h"
#include "platform/forms/testdriver.h"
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

// A window whose layout names a class, property or handler the program lacks would open blank
// or half wired; every stored layout must read cleanly into its own class.
TEST(Resources, EveryLayoutNamesOnlyKnownClassesPropertiesAndHandlers) {
  String saved = ResourceDir();
  SetResourceDir(TestDataDir() + "/../../resources");
  EXPECT_TRUE(ResourceExists("layouts/TfrmMain.dfm"));
  EXPECT_EQ(CheckLayoutResources(true), std::vector<String>{});
  SetResourceDir(saved);
}

}  // namespace
