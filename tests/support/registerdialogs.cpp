// The program registers the designer's dialogs at start-up; the test programs that use them do
// the same once.
#include <gtest/gtest.h>

#include "report/dialogs/registerdialogs.h"

namespace {
class TRegisterDialogs : public ::testing::Environment {
  void SetUp() override { RegisterDesignerDialogs(); }
};
[[maybe_unused]] ::testing::Environment* const registerDialogs =
    ::testing::AddGlobalTestEnvironment(new TRegisterDialogs);
}  // namespace
