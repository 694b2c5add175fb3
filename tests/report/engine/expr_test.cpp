#include <gtest/gtest.h>

#include "report/engine/qrfunctions.h"
#include "tests/report/engine/expr_support.h"

namespace {

void ExpectTable(std::initializer_list<ExprCase> cases, TQREvEnvironment* env = nullptr) {
  for (const ExprCase& c : cases) EXPECT_EQ(Eval(c.expr, env), c.expected) << "expression: " << c.expr;
}

}  // namespace

TEST(QREvaluator, PrecedenceAssociativityAndKinds) {
  ExpectTable({
      {"", "S: "},
      {"10 - 2 - 3", "I:5"},
      {"10 - 2 + 3", "I:11"},
      {"8 / 2 / 2", "F:2"},
      {"2 * 3 + 1", "I:7"},
      {"1 + 2 * 3", "I:7"},
      {"(1 + 2) * 3", "I:9"},
      {"7 / 2", "F:3.5"},
      {"-2 + 3", "I:1"},
      {"-2 - 3", "I:-5"},
      {"+4", "I:4"},
      // A sign after another operator belongs to its operand.
      {"1 + -2", "I:-1"},
      {"2 * -3", "I:-6"},
      {"10 - 2 * -3", "I:16"},
      {"2--3", "I:5"},
      {"10 - -3 - 2", "I:11"},
      {"1 - - 1", "I:2"},
      {"IF(TRUE, -1, 1)", "I:-1"},
      {"3 > -1", "B:true"},
      {"'A' + 1", "S:A1"},
      {"1 + 2.5", "F:3.5"},
      {"1 = '1'", "B:true"},
      {"1 = 1.0", "B:true"},
      {"TRUE + 'x'", "S:Truex"},
      {"2147483648", "F:2147483648"},
      {"3000000000", "F:3000000000"},
      {"1.5", "F:1.5"},
  });
}

TEST(QREvaluator, OperatorMatrix) {
  ExpectTable({
      {"TRUE and FALSE", "B:false"},
      {"TRUE or FALSE", "B:true"},
      {"3 and 5", "I:1"},
      {"3 or 4", "I:7"},
      {"TRUE = TRUE", "B:true"},
      {"TRUE <> FALSE", "B:true"},
      {"TRUE + TRUE", "E:Cannot add boolean expressions"},
      {"TRUE - TRUE", "E:Cannot subtract boolean expressions"},
      {"TRUE * TRUE", "E:Cannot multiply boolean expressions"},
      {"TRUE / TRUE", "E:Cannot divide boolean expressions"},
      {"TRUE < FALSE", "E:Operator < is not compatible with boolean expressions"},
      {"TRUE >= FALSE", "E:Operator >= is not compatible with boolean expressions"},
      {"'a' - 'b'", "E:Cannot subtract string expressions"},
      {"'a' / 'b'", "E:Cannot divide string expressions"},
      {"'a' or 'b'", "E:Operator OR is not compatible with string expressions"},
      {"1.5 and 1", "E:Operator AND is not compatible with numeric expressions"},
      {"7 / 0", "E:Cannot divide by 0"},
      {"7.5 / 0", "E:Cannot divide by 0"},
      // Strings compare by character codes, case-sensitively, the shorter prefix first.
      {"'B' < 'a'", "B:true"},
      {"'ab' < 'abc'", "B:true"},
      {"'abd' <= 'abc'", "B:false"},
      {"'abc' = 'abc'", "B:true"},
      {"'abc' <> 'abC'", "B:true"},
      {"'\xC3\xA9' > 'z'", "B:true"},
      {"2 > 1", "B:true"},
      {"2.5 >= 2.5", "B:true"},
      // 32-bit arithmetic wraps.
      {"2147483647 + 1", "I:-2147483648"},
      {"65536 * 65536", "I:0"},
      {"0 - 2147483647 - 2", "I:2147483647"},
      // Both operands are evaluated: the first error wins.
      {"(1/0) or TRUE", "E:Cannot divide by 0"},
      {"TRUE and ('a' - 1)", "E:Cannot subtract string expressions"},
      {"not (1 = 2)", "B:true"},
      {"not(1 = 1)", "B:false"},
      {"not 5", "E:Invalid use of NOT"},
  });
}

TEST(QREvaluator, ParseFaultsBecomeErrorResults) {
  ExpectTable({
      {"'abc", "E:Missing '"},
      {"(1 + 2", "E:Missing )"},
      {"[abc", "E:Missing ]"},
      {"12abc", "E:Illegal character in numeric contant \"12abc\""},
      {"1.2.3x", "E:Illegal character in numeric contant \"1.2.3x\""},
      {"1.5e999", "E:Illegal character in numeric contant \"1.5e999\""},
      {"1e", "E:Illegal character in numeric contant \"1e\""},
      {"#1", "E:Error in expression : #1"},
      {"2 + #x", "E:Error in expression : #x"},
      {"1 + ", "E:Error in expression :  "},
      {"()", "E:Missing operand"},
      {"1 + ()", "E:Missing operand"},
      {"IF(,1,2)", "E:Wrong arguments for IF"},
      {"1 < 2 < 3", "E:Illegal character in numeric contant \"2 < 3\""},
      {"FOO(1)", "E:Unknown function : FOO"},
      {"Xyz", "E:Unknown function : Xyz"},
      {"IF (TRUE, 1, 2)", "E:Unknown function : IF "},
      {"IF(TRUE, 1, 2", "E:Unknown function : "},
      // A name beginning with "not" reads as a negation.
      {"Notes", "E:Invalid use of NOT"},
  });
}

TEST(QREvaluator, LongTextsAreCutWithoutSplittingCharacters) {
  String a200(200, 'a');
  EXPECT_EQ(Eval("'" + String(300, 'b') + "'"), "S:" + String(255, 'b'));
  EXPECT_EQ(Eval("'" + a200 + "' + '" + a200 + "'"), "S:" + String(255, 'a'));
  String e300;
  for (int i = 0; i < 300; ++i) e300 += "\xC3\xA9";
  TQREvaluator ev;
  TQREvResult r = ev.Calculate("'x' + '" + e300 + "'");
  EXPECT_EQ(Utf8Length(r.StrResult), 255);
  EXPECT_EQ(r.StrResult.size(), 1u + 254u * 2u);
}

TEST(QREvaluator, DeepOrHugeExpressionsGiveAnError) {
  const String tooDeep = "E:Expression nested too deeply";
  EXPECT_EQ(Eval(String(200, '(') + "1" + String(200, ')')), "I:1");
  EXPECT_EQ(Eval(String(300, '(') + "1" + String(300, ')')), tooDeep);
  EXPECT_EQ(Eval(String(100000, '(') + "1" + String(100000, ')')), "E:Expression too long");
  String chain = "1";
  for (int i = 0; i < 400; ++i) chain += "+1";
  EXPECT_EQ(Eval(chain), tooDeep);
  EXPECT_EQ(Eval(String(5000, '-') + "1"), tooDeep);
  EXPECT_EQ(Eval("IF(TRUE, 1, " + String(300, '(') + "1" + String(300, ')') + ")"), tooDeep);
  String sum = "1";
  for (int i = 0; i < 100; ++i) sum += "+1";
  EXPECT_EQ(Eval(sum), "I:101");
}

TEST(QREvaluator, NumbersIgnoreTheLocaleDecimalSeparator) {
  TFormatSettings saved = FormatSettings();
  TFormatSettings comma = saved;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  SetFormatSettings(comma);
  TQREvaluator ev;
  TQREvResult r = ev.Calculate("1.5 * 2");
  SetFormatSettings(saved);
  EXPECT_EQ(Dump(r), "F:3");
}

TEST(QREvaluator, ValueBeforePrepareRaisesAndStateFollowsPrepare) {
  TQREvaluator ev;
  EXPECT_THROW(ev.Value(), Exception);
  try {
    ev.Value();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Evaluator not prepared");
  }
  ev.Prepare("1 + 1");
  EXPECT_TRUE(ev.Prepared());
  EXPECT_EQ(Dump(ev.Value()), "I:2");
  EXPECT_EQ(Dump(ev.Value()), "I:2");  // evaluated again without parsing again
  ev.Unprepare();
  EXPECT_FALSE(ev.Prepared());
  EXPECT_THROW(ev.Value(), Exception);
  // Reset, aggregation and the aggregate test are harmless while unprepared.
  ev.Reset();
  ev.DoAggregate();
  EXPECT_FALSE(ev.IsAggregate());
}

TEST(QREvaluator, PrefixListHoldsOperatorBeforeOperands) {
  TQREvaluator ev;
  ev.Prepare("1 + 2 * 3");
  TQRFiFo* f = ev.FiFo();
  ASSERT_EQ(f->Count(), 5);
  EXPECT_TRUE(f->Items(0)->Is<TQREvElementOperator>());
  EXPECT_EQ(static_cast<TQREvElementOperator*>(f->Items(0))->OpCode, opPlus);
  EXPECT_TRUE(f->Items(1)->Is<TQREvElementConstant>());
  EXPECT_EQ(static_cast<TQREvElementOperator*>(f->Items(2))->OpCode, opMul);
}

TEST(QREvaluator, DataSetListIsOwnedOnlyWhenMadeByReading) {
  TQREvaluator ev;
  TList* own = ev.DataSets();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(ev.DataSets(), own);
  TList mine;
  ev.SetDataSets(&mine);  // frees the owned list
  EXPECT_EQ(ev.DataSets(), &mine);
  ev.SetDataSets(nullptr);
}

TEST(QREvaluator, ComparisonMustStandAloneInItsLevel) {
  TQREvEnvironment env;
  env.AddFunction("A", "1");
  env.AddFunction("B", "2");
  ExpectTable(
      {
          {"A = 1 or B = 2", "E:Unknown function : B = 2"},
          {"(A = 1) or (B = 2)", "B:true"},
          {"(A = 2) and (B = 2)", "B:false"},
      },
      &env);
  String huge = "1" + String(400, '0');
  // The message, too, is cut to 255 characters.
  EXPECT_EQ(Eval(huge), "E:" + Utf8Truncate("Illegal character in numeric contant \"" + huge, 255));
}

// Square brackets hold names that may contain any character; nothing inside them is split or
// rewritten.
TEST(QREvaluator, BracketedNamesAreNeverRewrittenOrSplit) {
  TQREvEnvironment env;
  env.AddFunction("Net-Amount", "3");
  env.AddFunction("a*b", "2");
  env.AddFunction("x,y", "4");
  env.AddFunction("p+q", "1");
  env.AddFunction("Notes", "'n'");
  env.Prepare();
  ExpectTable(
      {
          {"10 - [Net-Amount]", "I:7"},
          {"10 - 1 - [Net-Amount]", "I:6"},
          {"10 / [a*b]", "F:5"},
          {"12 / 2 / [a*b]", "F:3"},
          {"IF(TRUE, [x,y], 0)", "I:4"},
          {"10 - [p+q] + 2", "I:11"},
          {"[Notes] + 'x'", "S:nx"},
      },
      &env);
  env.Unprepare();
}

// Arbitrary texts made of the language's own characters: every one ends in a result.
TEST(QREvaluator, ArbitraryTextNeverRaises) {
  const char alphabet[] = "0123456789.eE+-*/<>=()[]',  aAnNoOrRdtTsSuUmMIFX#\xC3\xA9";
  TQREvEnvironment env;
  env.AddFunction("X", "X + 1");
  env.AddFunction("A", "SUM(1)");
  env.Prepare();
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int n = 0; n < 3000; ++n) {
    String text;
    for (int len = int(next() >> 16) % 40; len > 0; --len) text += alphabet[(next() >> 16) % (sizeof alphabet - 1)];
    TQREvaluator ev;
    ev.Environment = &env;
    ev.Prepare(text);
    TQREvResult r;
    EXPECT_NO_THROW({
      ev.DoAggregate();
      r = ev.Value();
    }) << text;
    EXPECT_LE(int(r.Kind), int(resError)) << text;
  }
  env.Unprepare();
}
