#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/classes.h"

namespace {

std::vector<String> teardowns;

// Records its own teardown, which a base class destructor could no longer reach.
class TRecorder : public TComponent {
public:
  explicit TRecorder(TComponent* owner, String tag = "") : TComponent(owner), tag_(std::move(tag)) {}
  void BeforeDestruction() override {
    teardowns.push_back(tag_);
    TComponent::BeforeDestruction();
  }
  // Frees itself (or its owner) from inside its own teardown, as a handler might.
  TComponent* freeDuringTeardown = nullptr;

private:
  String tag_;
};

class TSelfFreeing : public TRecorder {
public:
  using TRecorder::TRecorder;
  void BeforeDestruction() override {
    if (freeDuringTeardown) freeDuringTeardown->Free();
    TRecorder::BeforeDestruction();
  }
};

// Another base first, so the component part does not start where the allocation does (GCC
// cannot see that delete finds the start of the whole object).
struct TOtherBase {
  virtual ~TOtherBase() = default;
  char pad[24] = {};
};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
class TMixed : public TOtherBase, public TRecorder {
public:
  using TRecorder::TRecorder;
};
#pragma GCC diagnostic pop

class TThrowing : public TRecorder {
public:
  explicit TThrowing(TComponent* owner) : TRecorder(owner, "throwing") { throw EInvalidOperation("no"); }
};

TEST(Lifetime, EveryDeleteRunsTheMostDerivedTeardownOnce) {
  teardowns.clear();
  TComponent* asBase = new TRecorder(nullptr, "delete");
  delete asBase;
  TObject* asObject = new TMixed(nullptr, "mixed");
  delete asObject;
  (new TRecorder(nullptr, "free"))->Free();
  auto* p = new TRecorder(nullptr, "nil");
  FreeAndNil(p);
  EXPECT_EQ(p, nullptr);
  { std::unique_ptr<TComponent> owned(new TRecorder(nullptr, "unique")); }
  { auto owned = std::make_unique<TRecorder>(nullptr, "make_unique"); }
  auto* owner = new TComponent(nullptr);
  new TRecorder(owner, "first");
  new TRecorder(owner, "second");
  delete owner;  // the owner frees what it owns, newest first
  EXPECT_EQ(teardowns, (std::vector<String>{"delete", "mixed", "free", "nil", "unique", "make_unique", "second", "first"}));
}

TEST(Lifetime, MisuseIsRefusedOrHarmless) {
  teardowns.clear();
  // On the stack, as a member or through make_shared the teardown could not run: refused at once.
  EXPECT_THROW(TRecorder onStack(nullptr), EInvalidOperation);
  EXPECT_THROW(std::make_shared<TRecorder>(nullptr), EInvalidOperation);
  struct THolder : TComponent {
    explicit THolder(TComponent* o) : TComponent(o), inner(this) {}
    TRecorder inner;
  };
  auto* owner = new TComponent(nullptr);
  EXPECT_THROW(new THolder(owner), EInvalidOperation);
  EXPECT_EQ(owner->ComponentCount(), 0);
  // A constructor that throws after joining its owner leaves no pointer behind in it.
  EXPECT_THROW(new TThrowing(owner), EInvalidOperation);
  EXPECT_EQ(owner->ComponentCount(), 0);
  // Freeing an object from inside its own teardown (or its owner's) is ignored; it goes once.
  auto* selfish = new TSelfFreeing(nullptr, "self");
  selfish->freeDuringTeardown = selfish;
  selfish->Free();
  auto* child = new TSelfFreeing(owner, "child");
  child->freeDuringTeardown = owner;
  owner->Free();
  EXPECT_EQ(teardowns, (std::vector<String>{"self", "child"}));
}

TEST(Lifetime, DataModuleOnDestroyOnceAndItsErrorsGoToTheHandler) {
  std::vector<String> seen;
  THookRegistration errors = AddTeardownExceptionHook([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      seen.push_back(x.Message());
    }
  });
  auto* owner = new TComponent(nullptr);
  TDataModule* dm = TDataModule::CreateNew(owner);
  int destroyed = 0;
  dm->OnDestroy = [&](TObject*) {
    ++destroyed;
    throw EInvalidOperation("cannot save");
  };
  new TRecorder(dm, "inner");
  teardowns.clear();
  owner->Free();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(seen, std::vector<String>{"cannot save"});
  EXPECT_EQ(teardowns, std::vector<String>{"inner"});  // the rest of the teardown still ran
  EXPECT_TRUE(std::find(GlobalRoots().begin(), GlobalRoots().end(), dm) == GlobalRoots().end());
}

TEST(Hooks, ChainsKeepEveryInstallerAndRestoreInAnyOrder) {
  std::vector<String> heard;
  {
    THookRegistration a = AddGlobalRootAddedHook([&](TComponent*) { heard.push_back("a"); });
    THookRegistration b = AddGlobalRootAddedHook([&](TComponent*) { heard.push_back("b"); });
    auto* dm = TDataModule::CreateNew(nullptr);
    EXPECT_EQ(heard, (std::vector<String>{"a", "b"}));  // the stream module's own hook is in there too
    a.Reset();  // the first one goes, the second stays
    heard.clear();
    auto* dm2 = TDataModule::CreateNew(nullptr);
    EXPECT_EQ(heard, std::vector<String>{"b"});
    dm->Free();
    dm2->Free();
  }
  heard.clear();
  TDataModule::CreateNew(nullptr)->Free();
  EXPECT_TRUE(heard.empty());

  // Layout loaders: the newest is asked first and the older ones when it has nothing.
  std::vector<String> asked;
  THookRegistration outer = AddLayoutLoader([&](TComponent*, TClass c) {
    asked.push_back("outer " + c->ClassName);
    return true;
  });
  {
    THookRegistration inner = AddLayoutLoader([&](TComponent*, TClass) {
      asked.push_back("inner");
      return false;
    });
    EXPECT_TRUE(LoadRootLayout(nullptr, TDataModule::StaticClass()));
  }
  EXPECT_TRUE(LoadRootLayout(nullptr, TDataModule::StaticClass()));
  EXPECT_EQ(asked, (std::vector<String>{"inner", "outer TDataModule", "outer TDataModule"}));
}

TEST(Hooks, ARegistrationRemovedWhileTheChainRunsIsNotCalled) {
  THookChain<void(int)> chain;
  std::vector<int> calls;
  THookRegistration second;
  THookRegistration first = AddHook(chain, [&](int v) {
    calls.push_back(v);
    second.Reset();
  });
  second = AddHook(chain, [&](int v) { calls.push_back(-v); });
  chain.CallAll(1);
  chain.CallAll(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  THookRegistration moved = std::move(first);
  EXPECT_FALSE(first.Active());
  moved.Reset();
  EXPECT_TRUE(chain.Empty());
}

}  // namespace
