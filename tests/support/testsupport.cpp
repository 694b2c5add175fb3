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

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

struct TSilentServer::State {
  std::atomic<int> connections{0};
  std::atomic<bool> stop{false};
  std::vector<int> held;
  std::thread thread;
};

TSilentServer::TSilentServer() : socket_(dir_.file("silent.sock")), state_(new State) {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  State* s = state_;
  int fd = fd_;
  s->thread = std::thread([s, fd] {
    while (!s->stop) {
      int c = ::accept(fd, nullptr, nullptr);
      if (c < 0) break;
      if (s->stop) {
        ::close(c);
        break;
      }
      ++s->connections;
      s->held.push_back(c);  // kept open, never read or answered
    }
  });
}

TSilentServer::~TSilentServer() {
  if (fd_ >= 0) {
    state_->stop = true;
    ::shutdown(fd_, SHUT_RDWR);
    // Wakes the accept in case shutdown does not.
    int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
    ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    state_->thread.join();
    ::close(c);
    ::close(fd_);
    for (int h : state_->held) ::close(h);
  }
  delete state_;
}

int TSilentServer::Connections() const { return state_->connections; }

bool RunTestInChild(const std::string& env, const std::string& filter, std::string* output) {
  std::string cmd = env + " /proc/" + std::to_string(::getpid()) +
                    "/exe --gtest_also_run_disabled_tests --gtest_filter='" + filter + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  if (output) *output = out;
  // Judged by its test result: a leak report of a system library at exit may set the exit code.
  return out.find("[  PASSED  ] 1 test.") != std::string::npos &&
         out.find("ERROR: AddressSanitizer") == std::string::npos && out.find("runtime error") == std::string::npos;
}

extern char** environ;

OtherCopy::OtherCopy(const std::string& file) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string f = file;
  char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>("-batch"), const_cast<char*>("-bail"), f.data(), nullptr};
  pid_t pid = 0;
  started_ = posix_spawnp(&pid, "sqlite3", &fa, nullptr, argv, environ) == 0;
  pid_ = int(pid);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
}

OtherCopy::~OtherCopy() {
  if (to_ >= 0) {
    (void)!write(to_, ".quit\n", 6);
    close(to_);
  }
  if (from_ >= 0) close(from_);
  if (started_) waitpid(pid_t(pid_), nullptr, 0);
}

bool OtherCopy::Run(const std::string& sql) {
  std::string text = sql + "\n.print done\n";
  if (write(to_, text.data(), text.size()) != ssize_t(text.size())) return false;
  std::string got;
  char c;
  while (read(from_, &c, 1) == 1) {
    got += c;
    if (got.size() >= 5 && got.compare(got.size() - 5, 5, "done\n") == 0) return true;
  }
  return false;
}

std::vector<int> PdfPageFills(const std::string& file) {
  std::string qdf;
  if (FILE* f = popen(("qpdf --qdf --object-streams=disable '" + file + "' - 2>/dev/null").c_str(), "r")) {
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) qdf.append(buf, n);
    pclose(f);
  }
  std::vector<int> fills;
  std::istringstream in(qdf);
  std::string line, previous;
  while (std::getline(in, line)) {
    if (line.rfind("%% Contents for page", 0) == 0) fills.push_back(0);
    else if (!fills.empty() && (line == "f" || line == "f*") && previous.size() > 3 &&
             previous.compare(previous.size() - 3, 3, " re") == 0)
      ++fills.back();
    previous = line;
  }
  return fills;
}
