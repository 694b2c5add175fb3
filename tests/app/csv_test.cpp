#include <gtest/gtest.h>

#include "app/csv.h"

namespace {

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"12 Main Rd, Springs", "\"12 Main Rd, Springs\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"it's", "it's"},
  };
  for (auto& c : cases) EXPECT_EQ(CsvQuote(c.in), c.out) << c.in;
}

TEST(Csv, SplitReadsBackWhatJoinWrites) {
  std::vector<String> row = {"Acme, Inc.", "", "say \"hi\"", "a\nb", "plain", ","};
  EXPECT_EQ(CsvSplit(CsvJoin(row)), row);
}

TEST(Csv, SplitKeepsThePlainRules) {
  using V = std::vector<String>;
  EXPECT_EQ(CsvSplit("a,,b,"), (V{"a", "", "b", ""}));
  EXPECT_EQ(CsvSplit(" a , b"), (V{" a ", " b"}));       // no trimming
  EXPECT_EQ(CsvSplit("ab\"c,d"), (V{"ab\"c", "d"}));      // an inner quote is a character
  EXPECT_EQ(CsvSplit("\"ab\"x,d"), (V{"\"ab\"x", "d"}));  // not a proper quoted value
  EXPECT_EQ(CsvSplit(""), (V{""}));
}

TEST(Csv, RecordsSpanQuotedLineBreaksAndSkipEmptyLines) {
  auto r = CsvRecords("h1,h2\r\n\"a\r\nb\",c\r\n\r\nd,e\n\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1], "\"a\r\nb\",c");
  EXPECT_EQ(CsvSplit(r[1])[0], "a\r\nb");
  EXPECT_EQ(r[2], "d,e");
}

TEST(Csv, AStrayQuoteDoesNotSwallowTheLinesAfterIt) {
  using V = std::vector<String>;
  struct Case {
    const char* text;
    V records;
  } cases[] = {
      {"h\r\n\"Acme,1\r\nBeta,2\r\n", {"h", "\"Acme,1", "Beta,2"}},                 // never closed
      {"h\n\"x,1\n\"a\nb\",2\n", {"h", "\"x,1", "\"a\nb\",2"}},                       // then a good one
      {"h\n\"a\nb\"c,2\nd,3", {"h", "\"a", "b\"c,2", "d,3"}},                           // closed mid-value
      {"h\n\"a\n\"b\n\"c\n", {"h", "\"a", "\"b", "\"c"}},
      {"h\n\"say \"\"hi\"\"\nthere\",2\n", {"h", "\"say \"\"hi\"\"\nthere\",2"}},   // proper, spans lines
  };
  for (auto& c : cases) EXPECT_EQ(CsvRecords(c.text), c.records) << c.text;
  EXPECT_EQ(CsvSplit("\"Acme,1"), (V{"\"Acme", "1"}));
}

}  // namespace
