#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/classes.h"
#include "platform/core/safewrite.h"
#include "platform/core/sysutils.h"
#include "tests/support/testsupport.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> r;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") r.insert(e->d_name);
    closedir(d);
  }
  return r;
}

TEST(Paths, SplitOnEitherSeparator) {
  const struct {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\Apps\\Reports\\Invoice.qr2", "C:\\Apps\\Reports\\", "Invoice.qr2", ".qr2"},
      {"/opt/app/Reports/Invoice.QR2", "/opt/app/Reports/", "Invoice.QR2", ".QR2"},
      {"C:logo.bmp", "C:", "logo.bmp", ".bmp"},
      {"dir.d/noext", "dir.d/", "noext", ""},
      {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
      {"Reports\\", "Reports\\", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(ChangeFileExt("Reports\\Invoice.qr2", ".BAK"), "Reports\\Invoice.BAK");
  EXPECT_EQ(ChangeFileExt("dir.d/noext", ".txt"), "dir.d/noext.txt");
  EXPECT_EQ(NativePath("/opt/app/\\Reports\\\\Invoice.qr2"), "/opt/app/Reports/Invoice.qr2");
  EXPECT_EQ(IncludeTrailingBackslash("/opt/app"), "/opt/app/");
  EXPECT_EQ(IncludeTrailingBackslash("/opt/app\\"), "/opt/app\\");
  EXPECT_EQ(ExcludeTrailingBackslash("/opt/app//"), "/opt/app");
  EXPECT_EQ(ExpandFileName("/a/b/../c/./d"), "/a/c/d");
}

TEST(Files, NamesMatchExactlyAndOnlyAnExplicitLookupIgnoresCase) {
  TempDir dir;
  ForceDirectories(dir.file("Reports/Sub"));
  std::ofstream(dir.file("Reports/Invoice.qr2")) << "x";
  std::ofstream(dir.file("products.csv")) << "lower";
  std::ofstream(dir.file("PRODUCTS.CSV")) << "UPPER!";
  // The program's own directory joined with a Windows-style tail.
  EXPECT_TRUE(FileExists(dir.path() + "/\\Reports\\Invoice.qr2"));
  EXPECT_FALSE(FileExists(dir.path() + "/\\REPORTS\\invoice.QR2"));
  EXPECT_FALSE(FileExists(dir.file("Reports")));
  EXPECT_TRUE(DirectoryExists(dir.file("Reports/Sub")));
  EXPECT_FALSE(DirectoryExists(dir.file("reports/SUB")));
  EXPECT_EQ(FileSizeOf(dir.file("REPORTS/INVOICE.QR2")), -1);
  EXPECT_EQ(FileSizeOf(dir.file("PRODUCTS.CSV")), 6);
  EXPECT_THROW(TFileStream(dir.file("reports/invoice.qr2"), fmOpenRead), EFOpenError);
  EXPECT_FALSE(RenameFile(dir.file("reports/invoice.qr2"), dir.file("Reports/Invoice.BAK")));
  // A delete hits the file named and no other.
  EXPECT_FALSE(DeleteFile(dir.file("Products.csv")));
  EXPECT_TRUE(DeleteFile(dir.file("PRODUCTS.CSV")));
  EXPECT_TRUE(FileExists(dir.file("products.csv")));
  EXPECT_FALSE(DeleteFile(dir.file("PRODUCTS.CSV")));
  // Places that must find an upper-case name written elsewhere ask for it.
  EXPECT_EQ(ResolvePathIgnoringCase(dir.file("REPORTS/INVOICE.QR2")), dir.file("Reports/Invoice.qr2"));
  EXPECT_EQ(ResolvePathIgnoringCase(dir.file("Reports/INVOICE.QR2")), dir.file("Reports/Invoice.qr2"));
  EXPECT_EQ(ResolvePathIgnoringCase(dir.file("Reports/NONE.QR2")), dir.file("Reports/NONE.QR2"));
  EXPECT_EQ(ResolvePathIgnoringCase(dir.file("REPORTS/NONE.QR2")), dir.file("REPORTS/NONE.QR2"));
}

TEST(Files, FindFirstWithMasksAndAttributes) {
  TempDir dir;
  for (const char* n : {"a.QLF", "b.qlf", "c.txt", ".hidden.qlf", "noext"}) std::ofstream(dir.file(n)) << n;
  ForceDirectories(dir.file("sub.qlf"));
  auto find = [&](const std::string& mask, int attr) {
    std::set<std::string> r;
    TSearchRec rec;
    for (int rc = FindFirst(dir.file(mask), attr, rec); rc == 0; rc = FindNext(rec)) r.insert(rec.Name);
    FindClose(rec);
    return r;
  };
  EXPECT_EQ(find("*.qlf", faAnyFile & ~(faDirectory | faHidden)), (std::set<std::string>{"a.QLF", "b.qlf"}));
  EXPECT_EQ(find("*.QLF", faAnyFile), (std::set<std::string>{"a.QLF", "b.qlf", ".hidden.qlf", "sub.qlf"}));
  EXPECT_EQ(find("?.txt", 0), (std::set<std::string>{"c.txt"}));
  EXPECT_EQ(find("*.*", 0), (std::set<std::string>{"a.QLF", "b.qlf", "c.txt", "noext"}));
  EXPECT_EQ(find("*.none", faAnyFile), std::set<std::string>{});
  TSearchRec rec;
  EXPECT_NE(FindFirst(dir.file("missing/*.qlf"), faAnyFile, rec), 0);
}

TEST(Files, SafeWriteFileReplacesWholeOrNotAtAll) {
  TempDir dir;
  const std::string target = dir.file("Invoice.qr2");
  SafeWriteFile(target, "first");
  SafeWriteFile(target, "second version");
  EXPECT_EQ(ReadAll(target), "second version");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"Invoice.qr2"});  // no temporary left
  EXPECT_THROW(SafeWriteFile(dir.file("missing/x.qr2"), "data"), EFCreateError);

  const String a = CreateTempFile("QRP"), b = CreateTempFile("QRP");
  EXPECT_NE(a, b);
  EXPECT_EQ(ExtractFileName(a).substr(0, 3), "QRP");
  EXPECT_TRUE(FileExists(a));
  DeleteFile(a);
  DeleteFile(b);
}

TEST(Files, SafeWriteFileKeepsPermissionsAndWritesThroughLinks) {
  TempDir dir;
  auto mode = [](const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  const std::string secret = dir.file("Secret.qr2");
  SafeWriteFile(secret, "old");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  SafeWriteFile(secret, "new");
  EXPECT_EQ(mode(secret), 0600);
  EXPECT_EQ(ReadAll(secret), "new");

  // A link, a relative link to a link, and a dangling link: the named file takes the bytes.
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  const std::string real = dir.file("real/Invoice.qr2");
  SafeWriteFile(real, "v1");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(real.c_str(), dir.file("link.qr2").c_str()), 0);
  ASSERT_EQ(::symlink("link.qr2", dir.file("link2.qr2").c_str()), 0);
  ASSERT_EQ(::symlink("real/New.qr2", dir.file("dangling.qr2").c_str()), 0);
  for (const char* name : {"link.qr2", "link2.qr2"}) {
    SCOPED_TRACE(name);
    SafeWriteFile(dir.file(name), name);
    EXPECT_EQ(ReadAll(real), name);
    struct stat st;
    ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(mode(real), 0640);
  }
  SafeWriteFile(dir.file("dangling.qr2"), "made");
  EXPECT_EQ(ReadAll(dir.file("real/New.qr2")), "made");
  EXPECT_EQ(Entries(dir.file("real")), (std::set<std::string>{"Invoice.qr2", "New.qr2"}));
}

int fileMode(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The message of a save made in a child process after prepare() (dropping rights, limits).
std::string childSaveError(const std::function<void()>& prepare, const std::string& path, const std::string& bytes) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string msg = "saved";
    try {
      prepare();
      SafeWriteFile(path, bytes);
    } catch (const std::exception& e) {
      msg = e.what();
    }
    (void)!::write(fds[1], msg.data(), msg.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string msg;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, size_t(n));
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return msg;
}

TEST(Files, SaveErrorsNameTheFileAndTheSystemsReason) {
  TempDir dir;
  const std::string missing = dir.file("missing/Copy.qr2");
  try {
    SafeWriteFile(missing, "data");
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + missing + " (No such file or directory)");
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("ro").c_str(), 0555), 0);
  const std::string locked = dir.file("ro/Copy.qr2");
  EXPECT_EQ(childSaveError([] { if (::geteuid() == 0 && ::setuid(65534) != 0) throw Exception("setuid"); }, locked, "x"),
            "Cannot create file " + locked + " (Permission denied)");
  // A file larger than the system lets this process write: the write's own reason.
  const std::string big = dir.file("Big.qr2");
  EXPECT_EQ(childSaveError(
                [] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{16, 16};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                },
                big, std::string(1000, 'x')),
            "Cannot write file " + big + " (File too large)");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"ro"});  // no temporary left
  try {
    TFileStream f(dir.file("absent.qr2"), fmOpenRead);
    ADD_FAILURE() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.file("absent.qr2") + " (No such file or directory)");
  }
}

// A save that dies while it writes (here at the file-size limit, with the signal's default)
// leaves no file behind, named or hidden.
TEST(Files, ASaveKilledWhileWritingLeavesNoFile) {
  TempDir dir;
  const std::string path = dir.file("Report.qr2");
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      SafeWriteFile(path, std::string(1000, 'x'));
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed in its write";
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{});
}

TEST(Files, TheTemporaryAndACopyHaveTheModelsModeFromTheirCreation) {
  TempDir dir;
  const std::string secret = dir.file("Secret.qr2"), copy = dir.file("Secret.BAK");
  SafeWriteFile(secret, "old");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  // Every file that appears in the folder while the save runs is looked at as it appears.
  int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  std::atomic<bool> done{false};
  std::set<int> seen;
  std::thread watcher([&] {
    alignas(inotify_event) char buf[4096];
    while (!done) {
      ssize_t n = ::read(watch, buf, sizeof buf);
      for (ssize_t at = 0; n > 0 && at < n;) {
        auto* ev = reinterpret_cast<inotify_event*>(buf + at);
        if (ev->len) {
          int m = fileMode(dir.file(ev->name));
          if (m >= 0) seen.insert(m);
        }
        at += ssize_t(sizeof(inotify_event) + ev->len);
      }
    }
  });
  const std::string bytes(8 << 20, 'x');
  SafeWriteFile(secret, bytes);
  SafeWriteFileLike(copy, bytes, secret);
  done = true;
  watcher.join();
  ::close(watch);
  EXPECT_EQ(fileMode(secret), 0600);
  EXPECT_EQ(fileMode(copy), 0600);
  for (int m : seen) EXPECT_EQ(m & 077, 0) << std::oct << m;
}

}  // namespace
