#include "tests/support/testsupport.h"

#include <cstdlib>
#include <filesystem>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qmtestXXXXXX").string();
  char* p = ::mkdtemp(tmpl.data());
  path_ = p ? p : tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TestDataDir() {
  const char* d = std::getenv("QM_TEST_DATA");
  return d ? d : QM_TEST_DATA_DIR;
}
