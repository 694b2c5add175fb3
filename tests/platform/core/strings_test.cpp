#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"

namespace {

TEST(Strings, CharacterCountingNeverSplitsASequence) {
  const String s = "Grüße€x";
  EXPECT_EQ(Length(s), 7);
  EXPECT_EQ(Copy(s, 3, 3), "üße");
  EXPECT_EQ(Copy(s, 0, 2), "Gr");
  EXPECT_EQ(Copy(s, 7, 10), "x");
  EXPECT_EQ(Copy(s, 9, 1), "");
  EXPECT_EQ(Pos("€", s), 6);
  EXPECT_EQ(Pos("", s), 0);
  String t = s;
  Delete(t, 3, 2);
  EXPECT_EQ(t, "Gre€x");
  Insert("ö", t, 2);
  EXPECT_EQ(t, "Göre€x");
  EXPECT_EQ(Utf8Truncate("aé", 1), "a");
  EXPECT_EQ(Trim("\t\r\n x \x01"), "x");
}

TEST(Strings, AsciiAgainstUnicodeCaseRules) {
  EXPECT_EQ(UpperCase("straße é"), "STRAßE é");
  EXPECT_EQ(AnsiUpperCase("straße éàñ ǿ ıſ"), "STRAßE ÉÀÑ ǿ IS");
  EXPECT_EQ(AnsiLowerCase("ÉÀÑ ŁŹŻ ΣΆ ДЁ Ÿ"), "éàñ łźż σά дё ÿ");
  EXPECT_EQ(AnsiUpperCase("ňŉ ſ ς ự"), "Ňŉ S Σ Ự");
  EXPECT_TRUE(SameText("abc", "ABC"));
  EXPECT_FALSE(SameText("é", "É"));
  EXPECT_TRUE(AnsiSameText("é", "É"));
  EXPECT_LT(CompareText("a", "_"), 0);  // folded to capitals before comparing
  EXPECT_GT(CompareText("abc", "AB"), 0);
}

TEST(Strings, AnsiCompareSortsLikeAWordList) {
  std::vector<String> words = {"zebra", "Äpfel", "apfel", "Birne", "1abc", "-dash", "Zoo", "éclair", "Ecke", "ab", "Eclair"};
  std::sort(words.begin(), words.end(), [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
  const std::vector<String> expected = {"-dash", "1abc", "ab", "apfel", "Äpfel", "Birne", "Ecke", "Eclair", "éclair", "zebra", "Zoo"};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(AnsiCompareText("Straße", "STRASSE"), 1);  // same letters; the accent-like ß decides
  EXPECT_EQ(AnsiCompareText("ÄBC", "äbc"), 0);
  EXPECT_LT(AnsiCompareStr("a", "B"), 0);
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);  // small letters first among equals
  EXPECT_GT(AnsiCompareStr("B", "a"), 0);
  EXPECT_EQ(AnsiCompareStr("x", "x"), 0);
}

TEST(Strings, AnsiSameTextAgreesWithTheCollation) {
  // Plain ASCII takes a shortcut; it must match what the full comparison says.
  const std::pair<const char*, const char*> pairs[] = {
      {"PAGECOUNT", "pagecount"}, {"a-b", "ab"}, {"a b", "a_b"}, {"x1", "X1"}, {"abc", "abd"}, {"ab", "abc"},
      {"", ""},                   {"e", "é"},    {"É", "é"},     {"ss", "ß"},  {"Ä", "A"},     {"@", "`"},
  };
  for (auto [a, b] : pairs) EXPECT_EQ(AnsiSameText(a, b), AnsiCompareText(a, b) == 0) << a << " / " << b;
  TStringList list;
  list.Add("Straße");
  list.Add("SUM");
  list.Add("sum");
  EXPECT_EQ(list.IndexOf("sUm"), 1);
  EXPECT_EQ(list.IndexOf("STRASSE"), -1);
  EXPECT_EQ(list.IndexOf("straße"), 0);
}

TEST(Strings, StringReplaceIgnoringCaseCountsCharacters) {
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", rfReplaceAll), "aXb-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", rfIgnoreCase), "a-bxc");
  // Folding "ı" to "I" shortens it; the cut must still fall on character boundaries.
  EXPECT_EQ(StringReplace("ıxÄPFEL und äpfel", "äpfel", "Obst", rfReplaceAll | rfIgnoreCase), "ıxObst und Obst");
  EXPECT_EQ(StringReplace("%DEL line %del", "%DEL", "", rfReplaceAll | rfIgnoreCase), " line ");
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
}

TEST(Strings, IntegerConversions) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},   {" -7 ", true, -7},       {"$FF", true, 255},          {"$FFFFFFFF", true, -1},
               {"0x10", true, 16}, {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"1.5", false, 0},
               {"", false, 0},     {"$", false, 0},           {"12a", false, 0},           {"--1", false, 0}};
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  try {
    StrToInt("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
  }
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToStr(-9007199254740993LL), "-9007199254740993");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
}

}  // namespace
