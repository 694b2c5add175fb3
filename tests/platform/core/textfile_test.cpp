#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/textfile.h"
#include "tests/support/testsupport.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<String> ReadLines(const std::string& path) {
  TTextFile f;
  AssignFile(f, path);
  Reset(f);
  std::vector<String> lines;
  while (!Eof(f)) {
    String s;
    Readln(f, s);
    lines.push_back(s);
  }
  CloseFile(f);
  return lines;
}

TEST(TextFile, WritelnWritesCrLfAndAppendAdds) {
  TempDir dir;
  TTextFile f;
  AssignFile(f, dir.file("out.csv"));
  Rewrite(f);
  Writeln(f, "Name;City");
  Write(f, "Zoë;");
  Writeln(f, "Köln");
  Writeln(f);
  CloseFile(f);
  EXPECT_EQ(ReadAll(dir.file("out.csv")), "Name;City\r\nZoë;Köln\r\n\r\n");
  Append(f);
  Writeln(f, "more");
  CloseFile(f);
  EXPECT_EQ(ReadAll(dir.file("out.csv")), "Name;City\r\nZoë;Köln\r\n\r\nmore\r\n");
  Rewrite(f);  // truncates
  CloseFile(f);
  EXPECT_EQ(ReadAll(dir.file("out.csv")), "");
}

TEST(TextFile, ReadlnAcceptsEveryLineEnding) {
  TempDir dir;
  const struct {
    const char* bytes;
    std::vector<String> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
      {"\xEF\xBB\xBFhead\n", {"head"}},
      {"a\r\n\x1Atrailing junk", {"a"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::ofstream(dir.file("in.txt"), std::ios::binary) << c.bytes;
    EXPECT_EQ(ReadLines(dir.file("in.txt")), c.lines) << c.bytes;
  }
  TTextFile f;
  AssignFile(f, dir.file("in.txt"));
  Reset(f);
  String s = "x";
  Readln(f, s);  // at the end: an empty line, no error
  EXPECT_EQ(s, "");
  CloseFile(f);
}

TEST(TextFile, SizeInRecordsAndErrors) {
  TempDir dir;
  std::ofstream(dir.file("small.csv"), std::ios::binary) << std::string(127, 'x');
  std::ofstream(dir.file("big.csv"), std::ios::binary) << std::string(300, 'x');
  TTextFile f;
  AssignFile(f, dir.file("SMALL.CSV"));
  EXPECT_THROW(Reset(f), EInOutError);  // names match exactly
  AssignFile(f, dir.file("small.csv"));
  Reset(f);
  EXPECT_EQ(FileSize(f), 0);
  CloseFile(f);
  AssignFile(f, dir.file("big.csv"));
  Reset(f);
  EXPECT_EQ(FileSize(f), 2);
  EXPECT_THROW(Writeln(f, "x"), EInOutError);
  CloseFile(f);

  EXPECT_THROW(CloseFile(f), EInOutError);
  EXPECT_THROW(Eof(f), EInOutError);
  AssignFile(f, dir.file("missing.csv"));
  try {
    Reset(f);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "File not found");
  }
  AssignFile(f, dir.file("no/dir/out.csv"));
  EXPECT_THROW(Rewrite(f), EInOutError);
  AssignFile(f, dir.file("w.csv"));
  Rewrite(f);
  String s;
  EXPECT_THROW(Readln(f, s), EInOutError);
  EXPECT_THROW(AssignFile(f, "other"), EInOutError);
  CloseFile(f);
}

}  // namespace
