#pragma once
// Helpers shared by every test executable.
#include <string>
#include <vector>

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

// The fills of each page of a PDF file (a rectangle path filled), read from its uncompressed
// content through qpdf; empty when qpdf cannot read it.
std::vector<int> PdfPageFills(const std::string& file);

// A print server that takes every connection on a local socket and never answers: what a hung
// server looks like to its clients. Counts the connections taken.
class TSilentServer {
public:
  TSilentServer();
  ~TSilentServer();
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;
  bool Listening() const { return fd_ >= 0; }
  const std::string& Socket() const { return socket_; }
  int Connections() const;

private:
  struct State;
  TempDir dir_;
  std::string socket_;
  int fd_ = -1;
  State* state_ = nullptr;
};

// Another copy of the program on the same database file: the sqlite3 shell in its own process,
// fed one batch at a time. A busy database fails its statement at once (no wait).
class OtherCopy {
public:
  explicit OtherCopy(const std::string& file);
  ~OtherCopy();
  OtherCopy(const OtherCopy&) = delete;
  OtherCopy& operator=(const OtherCopy&) = delete;
  bool Started() const { return started_; }
  // Runs the statements; false when one failed (the shell then ends).
  bool Run(const std::string& sql);

private:
  int pid_ = 0;
  bool started_ = false;
  int to_ = -1, from_ = -1;
};

// Runs one test of this test program (filter names it; disabled tests run too) in a fresh process
// whose environment adds env ("NAME=value ..."), so what a library reads once per process (the
// print server) can differ. True when that test passed; output gets what it printed.
bool RunTestInChild(const std::string& env, const std::string& filter, std::string* output = nullptr);
