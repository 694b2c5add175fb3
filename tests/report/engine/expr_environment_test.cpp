#include <gtest/gtest.h>

#include "platform/core/streaming.h"
#include "report/engine/qrenvironment.h"
#include "tests/report/engine/expr_support.h"

namespace {

// A component that stores an environment as a property, as a report stores its Functions.
class TEnvHolder : public TComponent {
  QM_CLASS(TEnvHolder, TComponent)
public:
  explicit TEnvHolder(TComponent* owner) : TComponent(owner) {}
  ~TEnvHolder() override { delete env_; }
  TQREvEnvironment* Functions() const { return env_; }

private:
  TQREvEnvironment* env_ = new TQREvEnvironment;
};
QM_DEFINE_CLASS(TEnvHolder) { d.Obj<TQREvEnvironment>("Functions", &TEnvHolder::Functions, nullptr); }
TClassRegistration holderReg{TEnvHolder::StaticClass()};

}  // namespace

TEST(QREvEnvironment, AddingAnExistingNameKeepsItsExpression) {
  TQREvEnvironment env;
  env.AddFunction("Total", "1");
  env.AddFunction("TOTAL", "2");
  env.AddFunction("total", "3");
  ASSERT_EQ(env.Count(), 1);
  EXPECT_EQ(env.Get(0), "TOTAL");
  EXPECT_EQ(env.FindVariable("total")->GetExpression(), "1");
  EXPECT_EQ(Eval("total + 1", &env), "I:2");
  env.DeleteFunction("ToTaL");
  EXPECT_EQ(env.Count(), 0);
  env.DeleteFunction("absent");
  EXPECT_EQ(Eval("Total", &env), "E:Unknown function : Total");
}

TEST(QREvEnvironment, VariablesReferToEachOtherAndRecursionIsRefused) {
  TQREvEnvironment env;
  env.AddFunction("A", "B * 2");
  env.AddFunction("B", "3");
  env.AddFunction("X", "X + 1");
  env.AddFunction("P", "Q");
  env.AddFunction("Q", "P");
  env.Prepare();
  EXPECT_EQ(Eval("A + 1", &env), "I:7");
  EXPECT_EQ(Eval("X", &env), "E:Recursive calls not allowed");
  EXPECT_FALSE(env.FindVariable("X")->InCall);
  EXPECT_EQ(Eval("X", &env), "E:Recursive calls not allowed");
  EXPECT_EQ(Eval("P", &env), "E:Recursive calls not allowed");
  EXPECT_EQ(Dump(env.EvaluateVariable("a")), "I:6");
  EXPECT_EQ(env.EvaluateVariable("nothing").Kind, resError);
  env.Unprepare();
  // Unprepared (outside a run) a variable is computed on demand.
  EXPECT_EQ(Eval("A", &env), "I:6");
}

TEST(QREvEnvironment, LongChainsOfVariablesEndInAnError) {
  TQREvEnvironment env;
  for (int i = 0; i < 100; ++i) env.AddFunction("V" + IntToStr(i), i == 99 ? String("1") : "V" + IntToStr(i + 1));
  env.Prepare();
  EXPECT_EQ(Eval("V70", &env), "I:1");
  EXPECT_EQ(Eval("V0", &env), "E:Expression nested too deeply");
  env.Unprepare();
}

TEST(QREvEnvironment, ExponentialChainsOfVariablesStopWithAnErrorNamingOne) {
  // Each variable adds 16 copies of the one before: 16^10 computations if nothing bounds them.
  TQREvEnvironment env;
  env.AddFunction("V0", "1");
  for (int i = 1; i <= 10; ++i) {
    String sum = "V" + IntToStr(i - 1);
    for (int k = 1; k < 16; ++k) sum += "+V" + IntToStr(i - 1);
    env.AddFunction("V" + IntToStr(i), sum);
  }
  for (bool prepared : {true, false}) {
    SCOPED_TRACE(prepared);
    if (prepared) env.Prepare();
    EXPECT_EQ(Eval("V3", &env), "I:4096");  // 273 computations: well within the budget
    // Stopped, not a value: nothing may print it.
    for (const char* e : {"V10 + 1", "'Total ' + STR(V10)", "IF(V10 > 0, 1, 2)"}) {
      try {
        ADD_FAILURE() << Eval(e, &env);
      } catch (const EQREvaluationStopped& stopped) {
        EXPECT_EQ(stopped.Message().substr(0, 9), "Variable ") << stopped.Message();
        EXPECT_NE(stopped.Message().find("too many steps"), String::npos) << stopped.Message();
      }
    }
    EXPECT_THROW(env.EvaluateVariable("V10"), EQREvaluationStopped);
    // The budget belongs to one evaluation: the next starts afresh.
    EXPECT_EQ(Eval("V2 * 2", &env), "I:512");
    EXPECT_EQ(Dump(env.EvaluateVariable("V1")), "I:16");
    if (prepared) env.Unprepare();
  }
}

TEST(QREvEnvironment, ReportPushesRunValuesThroughCachedConstants) {
  TQREvEnvironment env;
  env.AddFunction("PAGENUMBER", "0");
  env.AddFunction("REPORTTITLE", "''");
  EXPECT_EQ(Eval("PAGENUMBER", &env), "I:0");  // outside a run
  EXPECT_EQ(env.GetConstant("PAGENUMBER"), nullptr);

  env.Prepare();
  TQREvaluator ev;
  ev.Environment = &env;
  ev.Prepare("'Page ' + STR(PAGENUMBER) + ' of ' + REPORTTITLE");
  TQREvElement* page = env.GetConstant("pagenumber");
  ASSERT_NE(page, nullptr);
  env.SetIntegerValue(page, 3);
  env.SetStringValue(env.GetConstant("REPORTTITLE"), "Invoices");
  EXPECT_EQ(Dump(ev.Value()), "S:Page 3 of Invoices");
  env.SetResultValue(page, TQREvResult::Str("iv"));
  env.SetResultValue(env.GetConstant("REPORTTITLE"), TQREvResult::Int(5));  // a string element takes only text
  EXPECT_EQ(Dump(ev.Value()), "E:Conversion error");
  ev.Unprepare();
  env.Unprepare();
  EXPECT_EQ(env.GetConstant("PAGENUMBER"), nullptr);
  EXPECT_EQ(env.GetConstant("absent"), nullptr);
}

TEST(QREvEnvironment, ChangedPageNumberExpressionNoLongerTakesUpdates) {
  TQREvEnvironment env;
  env.AddFunction("PAGENUMBER", "1 + 0");
  env.Prepare();
  env.SetIntegerValue(env.GetConstant("PAGENUMBER"), 3);
  EXPECT_EQ(Eval("PAGENUMBER", &env), "I:1");
  // Added while prepared: prepared at once.
  env.AddFunction("LATE", "PAGENUMBER * 10");
  ASSERT_NE(env.GetConstant("LATE"), nullptr);
  EXPECT_EQ(Eval("LATE", &env), "I:10");
  env.Unprepare();
}

TEST(QREvEnvironment, NamesFoundNowhereAndTheGlobalEnvironment) {
  TQREvEnvironment env;
  EXPECT_EQ(Eval("Unheard", &env), "E:Unknown function : Unheard");
  EXPECT_EQ(Eval("[Some Name]"), "E:Unknown function : Some Name");
  TQREvEnvironment* g = QRGlobalEnvironment();
  ASSERT_NE(g->FindVariable("APPSTARTTIME"), nullptr);
  ASSERT_NE(g->FindVariable("AppStartDate"), nullptr);
  ASSERT_NE(g->FindVariable("AppName"), nullptr);
  EXPECT_EQ(g->Get(0), "APPSTARTTIME");
  EXPECT_EQ(g->Get(2), "APPNAME");
  TQREvResult date = TQREvaluator().Calculate("AppStartDate");
  ASSERT_EQ(date.Kind, resString);
  TDateTime d;
  EXPECT_TRUE(TryStrToDate(date.StrResult, d)) << date.StrResult;
  EXPECT_EQ(TQREvaluator().Calculate("AppStartTime").Kind, resString);
  EXPECT_EQ(TQREvaluator().Calculate("AppName").Kind, resString);
  // A report's own variable hides a global one of the same name.
  env.AddFunction("AppName", "'mine'");
  EXPECT_EQ(Eval("AppName", &env), "S:mine");
}

TEST(QREvEnvironment, GlobalCountStaysBalancedOverManyEvaluators) {
  TQREvaluator warm;
  warm.Calculate("AppName");
  int before = QRGlobalEnvironment()->PrepareCount;
  EXPECT_TRUE(QRGlobalEnvironment()->Prepared());
  for (int i = 0; i < 10; ++i) {
    TQREvaluator a, b;
    a.Prepare("AppName + 'x'");
    b.Prepare("1");
    EXPECT_EQ(QRGlobalEnvironment()->PrepareCount, before + 2);
    a.Unprepare();
    b.Unprepare();
  }
  {
    TQREvEnvironment env;
    env.AddFunction("V", "AppName");
    env.Prepare();
    env.Prepare();
    env.Unprepare();
    EXPECT_TRUE(env.Prepared());
    env.Unprepare();
    EXPECT_FALSE(env.Prepared());
    env.Unprepare();  // one too many does nothing
    EXPECT_EQ(env.PrepareCount, 0);
  }
  EXPECT_TRUE(QRGlobalEnvironment()->Prepared());
  EXPECT_EQ(Eval("AppStartDate = AppStartDate"), "B:true");
}

TEST(QREvEnvironment, StoredAsNamesAndDataAndReadBack) {
  auto src = std::make_unique<TEnvHolder>(nullptr);
  src->SetName("Holder");
  src->Functions()->AddFunction("PAGENUMBER", "0");
  src->Functions()->AddFunction("Net", "[Gross] - 1");
  String text = ComponentToText(src.get());
  EXPECT_NE(text.find("Functions.Strings = ("), String::npos) << text;
  EXPECT_NE(text.find("Functions.DATA = ("), String::npos) << text;
  EXPECT_LT(text.find("Functions.Strings"), text.find("Functions.DATA"));

  auto dst = std::make_unique<TEnvHolder>(nullptr);
  dst->Functions()->AddFunction("OLD", "1");
  TextToComponent(text, dst.get());
  TQREvEnvironment* env = dst->Functions();
  ASSERT_EQ(env->Count(), 2);
  EXPECT_EQ(env->Get(1), "NET");
  EXPECT_EQ(env->FindVariable("Net")->GetExpression(), "[Gross] - 1");
  EXPECT_EQ(env->FindVariable("OLD"), nullptr);
  env->AddFunction("Gross", "10");
  EXPECT_EQ(Eval("Net", env), "I:9");
  env->Clear();
  EXPECT_EQ(env->Count(), 0);

  // An empty environment still writes its (empty) list of expressions.
  auto empty = std::make_unique<TEnvHolder>(nullptr);
  EXPECT_NE(ComponentToText(empty.get()).find("Functions.DATA = ("), String::npos);
}

TEST(QREvEnvironment, MismatchedStoredListsAreTolerated) {
  auto dst = std::make_unique<TEnvHolder>(nullptr);
  TextToComponent(
      "object Holder: TEnvHolder\n"
      "  Functions.Strings = (\n    'A'\n    'B')\n"
      "  Functions.DATA = (\n    '5')\n"
      "end\n",
      dst.get());
  ASSERT_EQ(dst->Functions()->Count(), 2);
  EXPECT_EQ(Eval("A", dst->Functions()), "I:5");
  EXPECT_EQ(Eval("B", dst->Functions()), "S: ");
  auto more = std::make_unique<TEnvHolder>(nullptr);
  TextToComponent(
      "object Holder: TEnvHolder\n"
      "  Functions.Strings = (\n    'A')\n"
      "  Functions.DATA = (\n    '1'\n    '2')\n"
      "end\n",
      more.get());
  ASSERT_EQ(more->Functions()->Count(), 1);
  EXPECT_EQ(Eval("A", more->Functions()), "I:1");
}

TEST(QREvEnvironment, AssignCopiesVariablesRatherThanSharingThem) {
  TQREvEnvironment copy;
  {
    TQREvEnvironment src;
    src.AddFunction("Rate", "2");
    src.AddFunction("Net", "Rate * 5");
    copy.AddFunction("Gone", "1");
    copy.Assign(&src);
  }  // the source and its variables are freed here
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(Eval("Net", &copy), "I:10");
  EXPECT_EQ(copy.FindVariable("GONE"), nullptr);
  TStringList names;
  names.Add("Plain");
  copy.Assign(&names);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(Eval("Plain", &copy), "S: ");
}

TEST(QREvEnvironment, DeletingAVariableThatExpressionsStillNameGivesAnError) {
  TQREvEnvironment env;
  env.AddFunction("Band1", "5");
  env.Prepare();
  TQREvaluator ev;
  ev.Environment = &env;
  ev.Prepare("Band1 + 1");
  EXPECT_EQ(Dump(ev.Value()), "I:6");
  env.DeleteFunction("BAND1");
  EXPECT_EQ(ev.Value().Kind, resError);
  ev.Unprepare();
  env.Unprepare();
}
