// The program registers the designer at start-up; the test programs that run its windows do
// the same once.
#include <gtest/gtest.h>

#include "report/designer/designerhost.h"

namespace {
class TRegisterDesigner : public ::testing::Environment {
  void SetUp() override { RegisterReportDesigner(); }
};
[[maybe_unused]] ::testing::Environment* const registerDesigner =
    ::testing::AddGlobalTestEnvironment(new TRegisterDesigner);
}  // namespace
