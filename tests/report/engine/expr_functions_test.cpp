#include <gtest/gtest.h>

#include "report/engine/qrfunctions.h"
#include "tests/report/engine/expr_support.h"

namespace {

void ExpectTable(std::initializer_list<ExprCase> cases) {
  for (const ExprCase& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << "expression: " << c.expr;
}

double PinnedNow() { return EncodeDate(2024, 3, 1) + EncodeTime(13, 5, 9, 0); }

// Feeds values to an aggregate expression over a variable X, one "record" at a time.
class Records {
public:
  explicit Records(const char* expression) {
    env_.AddFunction("X", "0");
    env_.Prepare();
    x_ = env_.GetConstant("X");
    ev_.Environment = &env_;
    ev_.Prepare(expression);
  }
  ~Records() {
    ev_.Unprepare();
    env_.Unprepare();
  }
  Records& Feed(const TQREvResult& v) {
    env_.SetResultValue(x_, v);
    ev_.DoAggregate();
    return *this;
  }
  Records& Feed(std::initializer_list<TQREvResult> vs) {
    for (const TQREvResult& v : vs) Feed(v);
    return *this;
  }
  String Value() { return Dump(ev_.Value()); }
  TQREvaluator& Evaluator() { return ev_; }

private:
  TQREvEnvironment env_;
  TQREvElement* x_ = nullptr;
  TQREvaluator ev_;
};

using R = TQREvResult;

}  // namespace

TEST(QRFunctions, BuiltInsByTable) {
  ExpectTable({
      {"IF(TRUE, 1, 'a')", "I:1"},
      {"IF(FALSE, 1, 'a')", "S:a"},
      {"if(true, 'y', 'n')", "S:y"},
      {"IF(1, 2, 3)", "E:Wrong arguments for IF"},
      {"IF(TRUE, 1)", "E:Wrong arguments for IF"},
      {"IF(TRUE, 1, 1/0)", "I:1"},
      {"IF(FALSE, 1, 1/0)", "E:Cannot divide by 0"},
      {"IF((1 = 1) and (2 > 1), 'both', 'not')", "S:both"},
      {"DIV(7, 2)", "I:3"},
      {"DIV(-7, 2)", "I:-3"},
      {"DIV(7.5, 2)", "I:4"},
      {"DIV(6.5, 2)", "I:3"},
      {"DIV(1, 0.4)", "E:Division by Zero"},
      {"DIV(1, 0)", "E:Division by Zero"},
      {"DIV(-2147483648, -1)", "I:-2147483648"},
      {"DIV(3000000000, 1)", "E:Value out of integer range in DIV"},
      {"DIV('a', 1)", "E:Wrong arguments for DIV"},
      {"DIV(1)", "E:Wrong arguments for DIV"},
      {"INT(-2.7)", "I:-2"},
      {"INT(5)", "I:5"},
      {"INT(3000000000.5)", "E:Value out of integer range in INT"},
      {"INT(1e308 * 10)", "E:Value out of integer range in INT"},
      {"INT(1e308 * 10 - 1e308 * 10)", "E:Value out of integer range in INT"},
      {"INT('1')", "E:Wrong arguments for INT"},
      {"FRAC(-2.7)", "F:-0.7"},
      {"FRAC(3)", "F:0"},
      {"FRAC('a')", "E:Wrong arguments for FRAC"},
      {"SQRT(16)", "F:4"},
      {"SQRT(-1)", "E:Invalid argument to SQRT function"},
      {"SQRT('a')", "E:Invalid argument to SQRT function"},
      {"SQRT(1, 2)", "E:Invalid argument to SQRT function"},
      {"STR(TRUE)", "S:True"},
      {"STR(7)", "S:7"},
      {"STR(1.5)", "S:1.5"},
      {"STR('a')", "E:Conversion error"},
      {"STR(1/0)", "E:Conversion error"},
      {"TYPEOF(1/0)", "S:ERROR"},
      {"TYPEOF(1/2)", "S:FLOAT"},
      {"TYPEOF(1)", "S:INTEGER"},
      {"TYPEOF('a')", "S:STRING"},
      {"TYPEOF(FALSE)", "S:BOOLEAN"},
      {"TYPEOF()", "E:Wrong arguments for TypeOf"},
      {"COPY('abcdef', 0, 2)", "S:ab"},
      {"COPY('abcdef', 2, 3)", "S:bcd"},
      {"COPY('abc', 5, 2)", "S:"},
      {"COPY('abc', 1, -1)", "S:"},
      {"COPY('\xC3\xA4\xC3\xB6\xC3\xBC', 2, 1)", "S:\xC3\xB6"},
      {"COPY('abc', 1.0, 2)", "E:Wrong arguments for COPY"},
      {"COPY('abc', 1)", "E:Wrong arguments for COPY"},
      {"UPPER('abc')", "S:ABC"},
      {"UPPER('\xC3\xA4' + 'b')", "S:\xC3\x84" "B"},
      {"LOWER('ABC')", "S:abc"},
      {"PRETTY('hELLO wORLD')", "S:Hello world"},
      {"PRETTY('\xC3\xA9LAN')", "S:\xC3\x89lan"},
      {"UPPER(1)", "E:Wrong arguments for UPPER"},
      {"LOWER(TRUE)", "E:Wrong arguments for LOWER"},
      {"UPPER()", "E:Missing argument for UPPER"},
      {"PRETTY('a', 'b')", "E:Missing argument for PRETTY"},
      {"UPPER(1/0)", "E:Cannot divide by 0"},
      {"TRUE(1)", "E:Too many arguments"},
      {"FALSE", "B:false"},
      {"DATE(1)", "E:Too many arguments"},
      {"TIME(1)", "E:Too many arguments"},
      {"FORMATNUMERIC(1, 2)", "E:Wrong arguments for FORMATNUMERIC"},
      {"FORMATNUMERIC('0.00')", "E:Wrong arguments for FORMATNUMERIC"},
      {"COUNT(1)", "E:COUNT - Too many arguments"},
      {"COUNT", "I:0"},
      {"SUM(5)", "I:0"},
  });
}

TEST(QRFunctions, DateTimeAndFormatFollowThePlatform) {
  SetClockOverride(&PinnedNow);
  String date = Eval("DATE"), time = Eval("TIME");
  SetClockOverride(nullptr);
  EXPECT_EQ(date, "S:" + DateToStr(PinnedNow()));
  EXPECT_EQ(time, "S:" + TimeToStr(PinnedNow()));
  EXPECT_EQ(Eval("FORMATNUMERIC('#,##0.00', 1234.5)"), "S:" + FormatFloat("#,##0.00", 1234.5));
  EXPECT_EQ(Eval("FORMATNUMERIC('0', 7)"), "S:" + FormatFloat("0", 7));
}

TEST(QRFunctions, AggregatesAccumulateOnlyInAggregatePasses) {
  EXPECT_EQ(Records("SUM(X)").Value(), "I:0");
  EXPECT_EQ(Records("SUM(X)").Feed({R::Int(1), R::Int(2), R::Int(3)}).Value(), "I:6");
  EXPECT_EQ(Records("SUM(X)").Feed({R::Int(1), R::Bool(true), R::Error("x"), R::Int(2)}).Value(), "I:3");
  EXPECT_EQ(Records("SUM(X)").Feed({R::Int(1), R::Str("a")}).Value(), "E:Wrong arguments for SUM");
  EXPECT_EQ(Records("SUM(X)").Feed({R::Str("a"), R::Int(1)}).Value(), "E:Wrong arguments for SUM");
  EXPECT_EQ(Records("SUM(X) * 2").Feed({R::Float(1.25), R::Int(2)}).Value(), "F:6.5");
  // An integer total that meets a float keeps every value.
  EXPECT_EQ(Records("SUM(X)").Feed({R::Int(1), R::Float(2.5), R::Int(3)}).Value(), "F:6.5");
  EXPECT_EQ(Records("SUM(X)").Feed({R::Int(2147483647), R::Int(1)}).Value(), "I:-2147483648");
  EXPECT_EQ(Records("AVERAGE(X)").Value(), "I:0");
  EXPECT_EQ(Records("AVERAGE(X)").Feed({R::Int(1), R::Int(2)}).Value(), "F:1.5");
  EXPECT_EQ(Records("AVERAGE(X)").Feed({R::Int(1), R::Float(2.5)}).Value(), "F:1.75");
  EXPECT_EQ(Records("AVERAGE(X)").Feed({R::Str("a")}).Value(), "E:Wrong arguments for AVERAGE");
  EXPECT_EQ(Records("MIN(X)").Value(), "I:0");
  EXPECT_EQ(Records("MIN(X)").Feed({R::Bool(true), R::Bool(false)}).Value(), "B:false");
  EXPECT_EQ(Records("MAX(X)").Feed({R::Str("b"), R::Str("a"), R::Str("c")}).Value(), "S:c");
  EXPECT_EQ(Records("MIN(X)").Feed({R::Str("b"), R::Str("B")}).Value(), "S:B");
  EXPECT_EQ(Records("MAX(X)").Feed({R::Int(1), R::Float(2.5), R::Int(2)}).Value(), "F:2.5");
  EXPECT_EQ(Records("MIN(X)").Feed({R::Float(3.5), R::Int(3), R::Float(3.25)}).Value(), "I:3");
  EXPECT_EQ(Records("MAX(X)").Feed({R::Int(1), R::Str("a")}).Value(), "E:MAX - values of different kinds");
  EXPECT_EQ(Records("MAX(X)").Feed({R::Error("bad"), R::Int(1)}).Value(), "E:bad");
  EXPECT_EQ(Records("COUNT").Feed({R::Int(0), R::Int(0), R::Int(0)}).Value(), "I:3");
  // IF evaluates both branches, so a total in the branch not taken still takes every record.
  EXPECT_EQ(Records("IF(X = 0, COUNT, -1)").Feed({R::Int(1), R::Int(1), R::Int(0)}).Value(), "I:3");
}

TEST(QRFunctions, ResetRestartsTotalsAndPlainEvaluationOnlyReports) {
  Records sum("SUM(X) + COUNT");
  TQREvaluator& ev = sum.Evaluator();
  EXPECT_TRUE(ev.IsAggregate());
  sum.Feed({R::Int(10), R::Int(20)});
  EXPECT_EQ(sum.Value(), "I:32");
  EXPECT_EQ(sum.Value(), "I:32");  // no counting outside aggregate passes
  ev.Reset();
  EXPECT_EQ(sum.Value(), "I:0");
  sum.Feed(R::Int(5));
  EXPECT_EQ(sum.Value(), "I:6");

  Records avg("AVERAGE(X)");
  avg.Evaluator().Reset();
  EXPECT_EQ(avg.Value(), "F:0");

  TQREvaluator plain;
  plain.Prepare("1 + 2");
  EXPECT_FALSE(plain.IsAggregate());
}

// ---------------------------------------------------------------- library

namespace {

class TFirstTwice : public TQREvElementFunction {
  QM_CLASS(TFirstTwice, TQREvElementFunction)
public:
  TFirstTwice() = default;
  void Calculate(TQREvResult& r) override { r = TQREvResult::Str("first" + IntToStr(ArgCount())); }
};
class TSecondTwice : public TQREvElementFunction {
  QM_CLASS(TSecondTwice, TQREvElementFunction)
public:
  TSecondTwice() = default;
  void Calculate(TQREvResult& r) override { r = TQREvResult::Str("second"); }
};
// A registered aggregate: the running total of its argument's length.
class TLengthTotal : public TQREvElementFunction {
  QM_CLASS(TLengthTotal, TQREvElementFunction)
public:
  TLengthTotal() { IsAggreg = true; }
  void Reset() override { total_ = 0; }
  void Aggregate() override { total_ += Utf8Length(Argument(0).StrResult); }
  void Calculate(TQREvResult& r) override { r = TQREvResult::Int(total_); }

private:
  int total_ = 0;
};
QM_DEFINE_CLASS(TFirstTwice) {}
QM_DEFINE_CLASS(TSecondTwice) {}
QM_DEFINE_CLASS(TLengthTotal) {}

void Withdraw(std::string_view name) {
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  for (int i = lib->IndexOf(name); i >= 0; i = lib->IndexOf(name)) {
    delete lib->GetEntry(i);
    lib->Entries->Delete(i);
  }
}

}  // namespace

TEST(QRFunctionLibrary, BuiltInsAreRegisteredInOrderWithTheirTexts) {
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  const char* names[] = {"IF",  "STR",   "UPPER", "LOWER", "PRETTY", "TIME", "DATE",
                         "COPY", "SUM",  "COUNT", "MAX",   "MIN",    "AVERAGE", "TRUE",
                         "FALSE", "INT", "FRAC",  "SQRT",  "DIV",    "TYPEOF", "FORMATNUMERIC"};
  ASSERT_GE(lib->Entries->Count(), 21);
  for (int i = 0; i < 21; ++i) {
    TQRLibraryEntry* e = lib->GetEntry(i);
    EXPECT_EQ(lib->Entries->Get(i), names[i]);
    EXPECT_EQ(e->Name, names[i]);
    EXPECT_EQ(e->Vendor, "Quillmere");
    ASSERT_NE(e->FunctionClass, nullptr);
    EXPECT_TRUE(e->FunctionClass->InheritsFrom(TQREvElementFunction::StaticClass()));
  }
  EXPECT_EQ(lib->GetEntry(0)->Description,
            "IF(<Exp>, <X>, <Y>)|Returns <X> or <Y> depending on the boolean expression <Exp>");
  EXPECT_EQ(lib->GetEntry(0)->ArgumentTypes, "5BVV");
  EXPECT_EQ(lib->GetEntry(18)->Description, "DIV(<X>, <Y>) | Integer division of <X> by <Y>");
  EXPECT_EQ(lib->GetEntry(18)->ArgumentTypes, "2NN");
  EXPECT_EQ(lib->GetEntry(7)->Description, "COPY(<X>, <St>,<Len>)|Returns a substring of string X");
  EXPECT_EQ(lib->GetEntry(20)->ArgumentTypes, "7SN");
  EXPECT_EQ(lib->GetEntry(19)->ArgumentTypes, "6N");
  EXPECT_EQ(lib->GetEntry(-1), nullptr);
  EXPECT_EQ(lib->GetEntry(lib->Entries->Count()), nullptr);
  EXPECT_EQ(lib->IndexOf("formatNumeric"), 20);
}

TEST(QRFunctionLibrary, RegistrationKeepsDuplicatesAndFindsTheFirst) {
  RegisterQRFunction(TFirstTwice::StaticClass(), "TWICE", "TWICE|first", "Tests", "7");
  RegisterQRFunction(TSecondTwice::StaticClass(), "TWICE", "TWICE|second", "Tests", "7");
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  int first = lib->IndexOf("twice");
  ASSERT_GE(first, 21);
  EXPECT_EQ(lib->GetEntry(first + 1)->Name, "TWICE");
  EXPECT_EQ(Eval("Twice(1, 'a')"), "S:first2");
  EXPECT_EQ(Eval("TWICE"), "S:first0");
  // Another module replaces the class of an existing entry in place.
  lib->GetEntry(first)->FunctionClass = TSecondTwice::StaticClass();
  EXPECT_EQ(Eval("TWICE()"), "S:second");
  TQREvElement* e = lib->GetFunction("nosuch");
  EXPECT_TRUE(e->Is<TQREvElementError>());
  EXPECT_EQ(static_cast<TQREvElementError*>(e)->Message, "Unknown function : nosuch");
  e->Free();
  Withdraw("TWICE");
  EXPECT_EQ(lib->IndexOf("TWICE"), -1);
  EXPECT_EQ(Eval("TWICE(1)"), "E:Unknown function : TWICE");
}

TEST(QRFunctionLibrary, RegisteredAggregateIsFedEveryRecord) {
  RegisterQRFunction(TLengthTotal::StaticClass(), "LENTOTAL", "LENTOTAL(<X>)|", "Tests", "3S");
  {
    Records r("LENTOTAL(X)");
    EXPECT_TRUE(r.Evaluator().IsAggregate());
    r.Feed({R::Str("ab"), R::Str("\xC3\xA9\xC3\xA9\xC3\xA9")});
    EXPECT_EQ(r.Value(), "I:5");
  }
  Withdraw("LENTOTAL");
}
