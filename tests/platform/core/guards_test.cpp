#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/scopeguard.h"
#include "platform/core/weakref.h"

namespace {

TEST(ScopeGuards, ExitRunsOnEveryPathFailOnlyOnErrorsDismissKeeps) {
  std::vector<String> log;
  {
    auto a = ScopeExit([&] { log.push_back("exit"); });
    auto b = ScopeFail([&] { log.push_back("fail"); });
  }
  try {
    auto a = ScopeExit([&] { log.push_back("exit"); });
    auto b = ScopeFail([&] { log.push_back("fail"); });
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  {
    auto a = ScopeExit([&] { log.push_back("dismissed"); });
    a.Dismiss();
  }
  EXPECT_EQ(log, (std::vector<String>{"exit", "fail", "exit"}));
}

TEST(ScopeGuards, ACleanUpThatRaisesPropagatesUnlessAnotherErrorIsOnItsWay) {
  auto raising = [] { throw std::logic_error("clean-up"); };
  try {
    auto a = ScopeExit(raising);
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "clean-up");
  }
  // The first error reaches the caller; the clean-up's is dropped, not a terminate.
  try {
    auto a = ScopeExit(raising);
    throw std::runtime_error("work");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "work");
  }
  // A guard made inside a destructor that unwinds still sees its own scope's exit as normal.
  struct InDestructor {
    bool& ran;
    ~InDestructor() {
      auto fail = ScopeFail([&] { ran = false; });
      auto exit = ScopeExit([&] { ran = true; });
    }
  };
  bool ran = false;
  try {
    InDestructor d{ran};
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(ran);
}

TEST(ScopeGuards, ValueRollbackRestoresUnlessCommitted) {
  String s = "before";
  int n = 1;
  try {
    TValueRollback<String> r(s, "during");
    TValueRollback<int> m(n);
    n = 5;
    EXPECT_EQ(s, "during");
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(s, "before");
  EXPECT_EQ(n, 1);
  {
    TValueRollback<int> m(n, 2);
    m.Commit();
    n = 3;
  }
  EXPECT_EQ(n, 2);
}

class TWeakLinkT : public TComponent {
public:
  using TComponent::TComponent;
  TWeakRef<TComponent> target;
};

TEST(WeakRef, ClearsWhenItsComponentIsFreedWhoeverHoldsIt) {
  auto* owner = new TComponent(nullptr);
  auto* a = new TComponent(owner);
  auto* b = new TComponent(owner);
  TWeakRef<TComponent> ra = a;
  TWeakRef<TComponent> copy = ra, moved = TWeakRef<TComponent>(b), other;
  other = copy;
  EXPECT_EQ(ra.Get(), a);
  EXPECT_EQ(moved.Get(), b);
  a->Free();
  EXPECT_EQ(ra.Get(), nullptr);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(other == nullptr);
  EXPECT_EQ(moved->Owner(), owner);  // the other link is untouched

  // Re-pointed at another component, it follows that one; a reference outlives its target's owner.
  ra = b;
  auto held = std::make_unique<TWeakRef<TComponent>>(b);
  owner->Free();
  EXPECT_EQ(ra.Get(), nullptr);
  EXPECT_EQ(held->Get(), nullptr);
  held.reset();  // the shared block goes with the last reference
}

TEST(WeakRef, ClearsWhenFreeNotificationsGoOutNotWhenOwnershipMoves) {
  auto* one = new TComponent(nullptr);
  auto* two = new TComponent(nullptr);
  auto* moving = new TComponent(one);
  TWeakRef<TComponent> r = moving;
  one->RemoveComponent(moving);
  two->InsertComponent(moving);
  EXPECT_EQ(r.Get(), moving);

  // The component's own teardown still sees it; a component made to point at one being freed
  // after its notifications reads null rather than a dangling pointer.
  struct TLate : public TComponent {
    using TComponent::TComponent;
    TWeakRef<TComponent> late;
    void BeforeDestruction() override {
      EXPECT_EQ(self.Get(), this);
      TComponent::BeforeDestruction();
      late = this;
      EXPECT_EQ(late.Get(), nullptr);
    }
    TWeakRef<TComponent> self;
  };
  auto* l = new TLate(nullptr);
  l->self = l;
  l->Free();

  // A link held by a component that is torn down with its target: order does not matter.
  auto* link = new TWeakLinkT(two);
  link->target = moving;
  two->Free();
  one->Free();
}

TEST(WeakRef, CopiesOnAnotherThreadWhileTheUiThreadFrees) {
  auto* c = new TComponent(nullptr);
  TWeakRef<TComponent> r = c;
  std::thread t([r] {
    for (int i = 0; i < 10000; ++i) {
      TWeakRef<TComponent> copy = r;
      (void)copy.Get();
    }
  });
  c->Free();
  t.join();
  EXPECT_EQ(r.Get(), nullptr);
}

}  // namespace
