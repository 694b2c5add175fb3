// Helpers the benchmarks share: the process's memory figures, cases run in processes of their
// own and a report element placed the same way in every benchmark's report.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "report/engine/qrpage.h"

// A figure of /proc/self/status in KiB ("VmHWM:" the peak resident memory, "VmRSS:" the current).
inline long ProcStatusKiB(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

// Runs a case in a child process, after start there, so that its memory and caches are its own;
// a case that fails says so on the standard output.
inline void RunInChild(const std::function<void()>& start, const std::function<void()>& run) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    start();
    run();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("a case failed (status %d)\n", status);
}

// A new element of class C owned by owner on band, in native units (0.1 mm), 5 from the band's
// top, 40 high, in Arial 8.
template <class C, class Owner, class Band> C* PlaceElement(Owner* owner, Band* band, double left, double width) {
  auto* c = new C(owner);
  c->SetParent(band);
  c->Size()->SetUnits(TQRUnit::Native);
  c->Size()->SetLeft(left);
  c->Size()->SetTop(5);
  c->Size()->SetWidth(width);
  c->Size()->SetHeight(40);
  c->SetParentFont(false);
  c->Font()->SetName("Arial");
  c->Font()->SetSize(8);
  return c;
}
