#pragma once
// Helpers shared by every test executable.
#include <string>

// A fresh empty folder under the temporary folder, removed when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// The folder of checked-in test data (tests/data).
std::string TestDataDir();
