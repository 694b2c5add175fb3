// The main of every test program. Programs run whole and shuffled; the seed is printed so an
// order that fails can be repeated (GTEST_RANDOM_SEED=N), and a crash names the test it hit.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

char currentTest[512];

void writeText(const char* s) {
  if (write(STDERR_FILENO, s, strlen(s)) < 0) return;
}

void onFatalSignal(int sig) {
  writeText("\n*** ");
  writeText(strsignal(sig));
  writeText(" in ");
  writeText(currentTest[0] ? currentTest : "no test (set-up or tear-down of the program)");
  writeText("\n");
  signal(sig, SIG_DFL);
  raise(sig);
}

extern "C" bool QmReleaseHeldMouseButtons() __attribute__((weak));

class TCurrentTestListener : public testing::EmptyTestEventListener {
  void OnTestIterationStart(const testing::UnitTest& unit, int) override {
    if (GTEST_FLAG_GET(shuffle))
      printf("Shuffled with seed %d (GTEST_RANDOM_SEED=%d repeats this order)\n", unit.random_seed(),
             unit.random_seed());
    fflush(stdout);
  }
  void OnTestStart(const testing::TestInfo& info) override {
    snprintf(currentTest, sizeof currentTest, "%s.%s", info.test_suite_name(), info.name());
  }
  void OnTestEnd(const testing::TestInfo&) override {
    // Programs with the test driver release what a test left held, and fail that test: the
    // next test's mouse moves would otherwise be drags of a window it never saw.
    if (QmReleaseHeldMouseButtons && QmReleaseHeldMouseButtons())
      ADD_FAILURE() << currentTest << " left a mouse button held (released now)";
    currentTest[0] = 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Before the result printer, so a failure this listener adds at a test's end is printed with it.
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new TCurrentTestListener);
  if (printer) listeners.Append(printer);
  // A sanitizer's own handler, when one is installed, reports better than this one.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(sig, onFatalSignal);
  }
  return RUN_ALL_TESTS();
}
