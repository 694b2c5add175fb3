// The program registers the designer at start-up; the designer's own test program, which has no
// dialogs, registers its window alone.
#include <gtest/gtest.h>

#include "report/designer/designerhost.h"

namespace {
class TRegisterDesigner : public ::testing::Environment {
  void SetUp() override { RegisterReportDesigner(); }
};
[[maybe_unused]] ::testing::Environment* const registerDesigner =
    ::testing::AddGlobalTestEnvironment(new TRegisterDesigner);
}  // namespace
