#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "report/engine/pagestore.h"
#include "tests/support/testsupport.h"

namespace {

void put32(String& s, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}
int32_t get32(const String& s, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(s[at + i])) << (8 * i);
  return int32_t(u);
}

// Page bytes shaped like an enhanced metafile: a header with its size and " EMF" signature,
// a body that differs per page, and an end record.
String fakePage(int n, size_t bodyLength = 300) {
  String h(88, '\0');
  put32(h, 0, 1);
  put32(h, 4, 88);
  std::memcpy(h.data() + 40, " EMF", 4);
  put32(h, 44, 0x10000);
  String body;
  for (size_t i = 0; i < bodyLength; ++i) body.push_back(char(i % 7 == 0 ? n : 'a' + (i * n) % 26));
  String end(20, '\0');
  put32(end, 0, 14);
  put32(end, 4, 20);
  String page = h + body + end;
  put32(page, 48, int32_t(page.size()));
  return page;
}

String fileBytes(const String& path) {
  TMemoryStream m;
  m.LoadFromFile(path);
  return m.Bytes();
}

void writeBytes(const String& path, const String& bytes) {
  TMemoryStream m(bytes);
  m.SaveToFile(path);
}

// The names in a folder, hidden ones included.
std::vector<String> folderNames(const String& dir) {
  std::vector<String> names;
  TSearchRec rec;
  for (int r = FindFirst(dir + "/*", faAnyFile, rec); r == 0; r = FindNext(rec))
    if (rec.Name != "." && rec.Name != "..") names.push_back(rec.Name);
  FindClose(rec);
  std::sort(names.begin(), names.end());
  return names;
}

// A finished run of n pages in a fresh list.
struct StoredRun {
  TQRStream stream{QRPageStreamMemoryLimit};
  TQRPageList list;
  StoredRun(int n, bool compression, size_t bodyLength = 300) {
    list.SetStream(&stream);
    list.Compression = compression;
    for (int i = 1; i <= n; ++i) list.AddPageBytes(fakePage(i, bodyLength));
    list.Finish();
  }
};

String page(TQRPageList& l, int n) {
  String s;
  EXPECT_TRUE(l.GetPageBytes(n, s)) << n;
  return s;
}

}  // namespace

TEST(QRPageList, FileLayoutOfUncompressedPages) {
  StoredRun run(2, false);
  TMemoryStream out;
  run.stream.SaveToStream(out);
  const String& f = out.Bytes();
  String p1 = fakePage(1), p2 = fakePage(2);
  ASSERT_EQ(f.size(), 128 + (12 + p1.size()) + (12 + p2.size()));
  EXPECT_EQ(get32(f, 0) & 0xFFFF, 3);
  EXPECT_EQ(uint32_t(get32(f, 0)) >> 16, 309u);
  EXPECT_EQ(get32(f, 8), 2) << "Finish writes the final count";
  EXPECT_EQ(f[25], 0);
  // Record 1 at 128: number, forward link, the page exactly as given, back link.
  int32_t second = int32_t(128 + 12 + p1.size());
  EXPECT_EQ(get32(f, 128), 1);
  EXPECT_EQ(get32(f, 132), second);
  EXPECT_EQ(f.substr(136, p1.size()), p1);
  EXPECT_EQ(get32(f, size_t(second) - 4), 128);
  EXPECT_EQ(get32(f, size_t(second)), 2);
  EXPECT_EQ(get32(f, size_t(second) + 4), int32_t(f.size()));
  EXPECT_EQ(get32(f, f.size() - 4), second) << "the stream ends with the last record's position";
  EXPECT_EQ(f.substr(177, 3), "EMF");
  // The creation time is a plausible date.
  double created;
  std::memcpy(&created, f.data() + 16, 8);
  EXPECT_GT(created, 40000.0);
}

TEST(QRPageList, CompressedBodyIsLengthThenCode) {
  StoredRun run(1, true);
  TMemoryStream out;
  run.stream.SaveToStream(out);
  const String& f = out.Bytes();
  String p1 = fakePage(1), code = QRCompressBytes(p1);
  EXPECT_EQ(f[25], 1);
  EXPECT_EQ(get32(f, 8), 1);
  EXPECT_EQ(get32(f, 136), int32_t(p1.size()));
  EXPECT_EQ(f.substr(140, code.size()), code);
  EXPECT_EQ(f.size(), 128 + 16 + code.size());
  EXPECT_LT(code.size(), p1.size());
}

TEST(QRPageList, ReadsAnyPageFromAnyPosition) {
  for (bool compression : {false, true}) {
    SCOPED_TRACE(compression ? "compressed" : "plain");
    StoredRun run(7, compression);
    auto& l = run.list;
    EXPECT_EQ(l.PageCount(), 7);
    // From the end, the same page again, backwards, forwards, and after a save to a stream.
    for (int n : {4, 4, 2, 1, 7, 6, 3, 5, 1, 7}) EXPECT_EQ(page(l, n), fakePage(n)) << n;
    TMemoryStream sink;
    run.stream.SaveToStream(sink);
    for (int n : {5, 1, 7}) EXPECT_EQ(page(l, n), fakePage(n)) << n;
    String s;
    EXPECT_FALSE(l.GetPageBytes(8, s));
    EXPECT_FALSE(l.GetPageBytes(0, s));
    EXPECT_FALSE(l.GetPageBytes(-1, s));
  }
}

TEST(QRPageList, SavedFilesReadBackPageForPage) {
  TempDir dir;
  for (bool compression : {false, true}) {
    SCOPED_TRACE(compression ? "compressed" : "plain");
    StoredRun run(5, compression, 2000);
    String path = dir.file(compression ? "c.QRP" : "p.QRP");
    run.list.SaveToFile(path);
    TMemoryStream original;
    run.stream.SaveToStream(original);
    EXPECT_EQ(fileBytes(path), original.Bytes()) << "the file is the stream byte for byte";

    // The loaded file's setting wins over the list's.
    TQRPageList loaded;
    loaded.Compression = !compression;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Compression, compression);
    EXPECT_EQ(loaded.PageCount(), 5);
    for (int n : {1, 5, 3, 2, 4}) EXPECT_EQ(page(loaded, n), fakePage(n, 2000)) << n;
  }
}

TEST(QRPageList, SavingOverTheLoadedFileKeepsIt) {
  TempDir dir;
  String path = dir.file("report.QRP");
  {
    StoredRun run(3, true, 5000);
    run.list.SaveToFile(path);
  }
  String before = fileBytes(path);
  TQRPageList l;
  l.LoadFromFile(path);
  l.SaveToFile(path);
  EXPECT_EQ(fileBytes(path), before);
  for (int n : {3, 1, 2}) EXPECT_EQ(page(l, n), fakePage(n, 5000));
  TQRPageList again;
  again.LoadFromFile(path);
  EXPECT_EQ(page(again, 2), fakePage(2, 5000));
  // No temporary file is left beside it.
  TSearchRec rec;
  int found = 0;
  for (int r = FindFirst(dir.path() + "/*", faAnyFile, rec); r == 0; r = FindNext(rec))
    if (rec.Name != "." && rec.Name != "..") ++found;
  FindClose(rec);
  EXPECT_EQ(found, 1);
}

TEST(QRPageList, EmptyListSavesALoadableEmptyReport) {
  TempDir dir;
  TQRPageList l;
  l.SaveToFile(dir.file("empty.QRP"));
  TQRPageList loaded;
  loaded.LoadFromFile(dir.file("empty.QRP"));
  EXPECT_EQ(loaded.PageCount(), 0);
  String s;
  EXPECT_FALSE(loaded.GetPageBytes(1, s));
}

TEST(QRPageList, ReadsTheOlderHeader) {
  // The older 124-byte header: no gap before the creation time, so every later field sits 4
  // bytes earlier and the first record starts at 124.
  StoredRun run(3, false);
  TMemoryStream out;
  run.stream.SaveToStream(out);
  String current = out.Bytes();
  String old = current.substr(0, 12) + current.substr(16, 112 - 1);
  old.resize(124, '\0');
  for (size_t pos = 128; pos < current.size();) {
    int32_t next = get32(current, pos + 4);
    String rec = current.substr(pos, size_t(next) - pos);
    put32(rec, 4, next - 4);
    put32(rec, rec.size() - 4, int32_t(pos) - 4);
    old += rec;
    pos = size_t(next);
  }
  ASSERT_EQ(old.substr(173, 3), "EMF");
  TMemoryStream probe(old);
  EXPECT_EQ(QRPFileHeaderSize(probe), 124);
  TempDir dir;
  writeBytes(dir.file("old.qrp"), old);
  TQRPageList l;
  l.LoadFromFile(dir.file("old.qrp"));
  EXPECT_EQ(l.PageCount(), 3);
  EXPECT_FALSE(l.Compression);
  for (int n : {2, 3, 1}) EXPECT_EQ(page(l, n), fakePage(n));
}

TEST(QRPageList, HeaderSizeIsSniffedFromTheFirstPage) {
  StoredRun plain(1, false), coded(1, true);
  TMemoryStream a, b;
  plain.stream.SaveToStream(a);
  coded.stream.SaveToStream(b);
  EXPECT_EQ(QRPFileHeaderSize(a), 128);
  EXPECT_EQ(a.Position(), a.Size()) << "the position is kept";
  EXPECT_EQ(QRPFileHeaderSize(b), 128);
  TMemoryStream tiny(String(10, 'x'));
  EXPECT_EQ(QRPFileHeaderSize(tiny), 128);
}

TEST(QRPageList, DamagedOrForeignFilesAreRefused) {
  StoredRun plainRun(3, false), codedRun(3, true);
  TMemoryStream a, b;
  plainRun.stream.SaveToStream(a);
  codedRun.stream.SaveToStream(b);
  const String plain = a.Bytes(), coded = b.Bytes();
  const size_t second = size_t(get32(plain, 132));

  struct Case {
    const char* what;
    String bytes;
  };
  std::vector<Case> cases;
  auto edit = [&](const char* what, String base, size_t at, int32_t v) {
    put32(base, at, v);
    cases.push_back({what, base});
  };
  cases.push_back({"empty file", ""});
  cases.push_back({"text file", String(400, 'x')});
  cases.push_back({"cut in the header", plain.substr(0, 100)});
  cases.push_back({"cut in a page", plain.substr(0, plain.size() - 10)});
  cases.push_back({"extra bytes at the end", plain + "junk"});
  edit("wrong version", plain, 0, 0x01350002);
  edit("count too high", plain, 8, 4);
  edit("count too low", plain, 8, 2);
  edit("huge count", plain, 8, 0x7FFFFFFF);
  edit("negative count", plain, 8, -1);
  edit("wrong page number", plain, second, 3);
  edit("link to itself", plain, 132, 128);
  edit("link backwards", plain, second + 4, 128);
  edit("link outside", plain, 132, int32_t(plain.size() + 100));
  edit("negative link", plain, 132, -8);
  edit("wrong back link", plain, second - 4, 0);
  edit("negative coded length", coded, 136, -5);
  edit("coded length beyond its data", coded, 136, 0x7FFFFFF0);

  TempDir dir;
  String good = dir.file("good.QRP");
  writeBytes(good, plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQRPageList l;
    l.LoadFromFile(good);
    String path = dir.file("bad.QRP");
    writeBytes(path, c.bytes);
    try {
      l.LoadFromFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const EQRPFileError& e) {
      EXPECT_NE(String(e.what()).find("bad.QRP"), String::npos) << e.what();
    }
    // The list keeps the report it had.
    EXPECT_EQ(l.PageCount(), 3);
    EXPECT_EQ(page(l, 2), fakePage(2));
  }
}

TEST(QRPageList, DamagedCodeInsideAPageIsRefusedWhenRead) {
  StoredRun run(2, true);
  TMemoryStream b;
  run.stream.SaveToStream(b);
  String bytes = b.Bytes();
  // Claim more plain bytes than the code holds (still within 8 per code byte).
  put32(bytes, 136, get32(bytes, 136) + 200);
  auto s = std::make_unique<TQRStream>(1 << 20);
  s->WriteBuffer(bytes.data(), int64_t(bytes.size()));
  TQRPageList l;
  l.LoadFromStream(std::move(s));
  String out;
  EXPECT_THROW(l.GetPageBytes(1, out), EQRPFileError);
  EXPECT_EQ(page(l, 2), fakePage(2)) << "the other pages stay readable";
}

TEST(QRPageList, ClearStartsTheNextRunAfresh) {
  StoredRun run(3, false);
  run.list.Clear();
  EXPECT_EQ(run.list.PageCount(), 0);
  run.list.Compression = true;
  run.list.AddPageBytes(fakePage(9));
  run.list.Finish();
  EXPECT_EQ(run.list.PageCount(), 1);
  EXPECT_EQ(page(run.list, 1), fakePage(9));
  TMemoryStream out;
  run.stream.SaveToStream(out);
  EXPECT_EQ(out.Size(), int64_t(128 + 16 + QRCompressBytes(fakePage(9)).size()));
}

// The page file has no name in the folder from the moment it is open, so neither the end of
// the stream nor a kill of the process can leave it behind.
TEST(QRStream, MovesToAnUnlinkedTemporaryFilePastItsLimit) {
  TempDir dir;
  const char* old = std::getenv("TMPDIR");
  String saved = old ? old : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  {
    StoredRun small(3, false);  // well under 100000 bytes
    EXPECT_TRUE(small.stream.InMemory());

    StoredRun big(60, false, 2000);  // about 127000 bytes
    EXPECT_FALSE(big.stream.InMemory());
    EXPECT_EQ(ExtractFileName(big.stream.TempFileName()).substr(0, 3), "QRP");
    EXPECT_EQ(folderNames(dir.path()), std::vector<String>{});
    for (int n : {60, 1, 31}) EXPECT_EQ(page(big.list, n), fakePage(n, 2000));
  }

  // A run killed with its pages in the file: a child stores pages until it is killed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    StoredRun run(60, false, 2000);
    bool told = false;
    for (int i = 61;; ++i) {
      run.list.AddPageBytes(fakePage(i, 2000));
      if (!told && !run.stream.InMemory()) told = write(ready[1], "1", 1) == 1;
    }
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(folderNames(dir.path()), std::vector<String>{}) << "nothing outlives the killed run";
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(QRStream, CrossingWriteKeepsThePosition) {
  TQRStream s(10);
  s.WriteBuffer("0123456789", 10);
  EXPECT_TRUE(s.InMemory()) << "the limit itself is still memory";
  s.Seek(4, soBeginning);
  s.WriteBuffer("abcdefghij", 10);
  EXPECT_FALSE(s.InMemory());
  EXPECT_EQ(s.Position(), 14);
  s.WriteBuffer("!", 1);
  TMemoryStream all;
  s.SaveToStream(all);
  EXPECT_EQ(all.Bytes(), "0123abcdefghij!");
}

TEST(QRPageList, PreviewReadsWhileTheRunAddsPages) {
  TQRStream stream(QRPageStreamMemoryLimit);
  TQRPageList l;
  l.SetStream(&stream);
  l.Compression = true;
  std::thread run([&] {
    for (int i = 1; i <= 150; ++i) l.AddPageBytes(fakePage(i, 400));
  });
  while (l.PageCount() < 150) {
    int count = l.PageCount();
    for (int n : {1, count / 2, count}) {
      String s;
      if (n >= 1 && l.GetPageBytes(n, s)) {
        ASSERT_EQ(s, fakePage(n, 400)) << n;
      }
    }
  }
  run.join();
  EXPECT_EQ(page(l, 150), fakePage(150, 400));
}

TEST(QRPageList, UnfinishedRunSavesWithItsRealPageCount) {
  // A run that was aborted never rewrote its header, which still says one page.
  TQRStream stream(QRPageStreamMemoryLimit);
  TQRPageList l;
  l.SetStream(&stream);
  for (int i = 1; i <= 4; ++i) l.AddPageBytes(fakePage(i));
  TempDir dir;
  l.SaveToFile(dir.file("aborted.QRP"));
  TQRPageList loaded;
  loaded.LoadFromFile(dir.file("aborted.QRP"));
  EXPECT_EQ(loaded.PageCount(), 4);
  EXPECT_EQ(page(loaded, 4), fakePage(4));
  EXPECT_EQ(page(l, 2), fakePage(2)) << "the run's list still reads after the save";
}

// A save killed half way leaves its temporary file beside the target; the next save to that
// folder removes it, and only it: saves still running and other hosts' files stay.
TEST(QRPageList, ASaveClearsLeftoversOfKilledSavesInItsFolder) {
  TempDir dir;
  pid_t gone = fork();  // a process that has ended stands for the killed save
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  String killed = SaveTempName(dir.file("Invoice.QRP"), gone);
  String killedOther = SaveTempName(dir.file("Statement.QRP"), gone);
  String running = SaveTempName(dir.file("Quote.QRP"), long(getppid()));
  String foreign = dir.file(".Invoice.QRP~otherhost~" + IntToStr(int64_t(gone)) + "~0123ABCD.tmp");
  String unrelated = dir.file("notes.tmp");
  for (const String& f : {killed, killedOther, running, foreign, unrelated}) writeBytes(f, String(1000, 'x'));

  StoredRun run(2, false);
  run.list.SaveToFile(dir.file("Invoice.QRP"));
  std::vector<String> want = {ExtractFileName(foreign), "Invoice.QRP", ExtractFileName(running), "notes.tmp"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(folderNames(dir.path()), want);
  TQRPageList loaded;
  loaded.LoadFromFile(dir.file("Invoice.QRP"));
  EXPECT_EQ(loaded.PageCount(), 2);
}

// A save that fails after its temporary file was made removes it.
TEST(QRPageList, AFailedSaveLeavesNoTemporaryFile) {
  TempDir dir;
  StoredRun run(2, false);
  ForceDirectories(dir.file("Invoice.QRP/inside"));  // the target is a folder: the rename fails
  EXPECT_THROW(run.list.SaveToFile(dir.file("Invoice.QRP")), EWriteError);
  EXPECT_EQ(folderNames(dir.path()), std::vector<String>{"Invoice.QRP"});
}

TEST(QRPageList, SaveAndLoadErrorsNameTheFile) {
  TempDir dir;
  StoredRun run(1, false);
  try {
    run.list.SaveToFile(dir.file("missing/folder/x.QRP"));
    ADD_FAILURE() << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_NE(String(e.what()).find("x.QRP"), String::npos) << e.what();
  }
  EXPECT_THROW(TQRPageList().LoadFromFile(dir.file("none.QRP")), EFOpenError);
}
