#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/classes.h"

namespace {

enum TShapeKind { skRect, skCircle, skLine };
const TEnumInfo& ShapeKindEnum() {
  static const TEnumInfo e{"TShapeKind", {"skRect", "skCircle", "skLine"}};
  return e;
}

class TWidgetT : public TComponent {
  QM_CLASS(TWidgetT, TComponent)
public:
  explicit TWidgetT(TComponent* owner) : TComponent(owner) {}
  int Width = 10;
  TShapeKind Kind = skRect;
  TSet<TShapeKind> Kinds;
  bool Visible = true;
  String Caption;
  double Ratio = 0;
  TWidgetT* Buddy = nullptr;
  TEvent<TObject*> OnClick;
  int clicks = 0;
  void HandleClick(TObject*) { ++clicks; }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == Buddy) Buddy = nullptr;
  }
  void SetBuddy(TWidgetT* b) {
    Buddy = b;
    if (b) b->FreeNotification(this);
  }
  TWidgetT* GetBuddy() const { return Buddy; }
};

QM_DEFINE_CLASS(TWidgetT) {
  d.Int("Width", &TWidgetT::Width, 10);
  d.Enum("Kind", &TWidgetT::Kind, ShapeKindEnum(), skRect);
  d.Set("Kinds", &TWidgetT::Kinds, ShapeKindEnum());
  d.Bool("Visible", &TWidgetT::Visible, true);
  d.Str("Caption", &TWidgetT::Caption);
  d.Float("Ratio", &TWidgetT::Ratio);
  d.Obj<TWidgetT>("Buddy", &TWidgetT::GetBuddy, &TWidgetT::SetBuddy);
  d.Event("OnClick", &TWidgetT::OnClick);
  d.Method("HandleClick", &TWidgetT::HandleClick);
}

TEST(Components, OwnershipNamesAndNotifications) {
  auto* root = new TComponent(nullptr);
  auto* a = new TWidgetT(root);
  a->SetName("Alpha");
  auto* b = new TWidgetT(root);
  EXPECT_THROW(b->SetName("ALPHA"), EComponentError);
  EXPECT_THROW(b->SetName("1bad"), EComponentError);
  b->SetName("Beta");
  EXPECT_EQ(root->FindComponent("alpha"), a);
  a->SetBuddy(b);
  b->Free();
  EXPECT_EQ(a->Buddy, nullptr);
  EXPECT_EQ(root->ComponentCount(), 1);
  root->Free();
}

// A watcher records the removals it hears of, and whether the component was already going.
class TWatcherT : public TComponent {
  QM_CLASS(TWatcherT, TComponent)
public:
  explicit TWatcherT(TComponent* owner) : TComponent(owner) {}
  std::vector<String> heard;
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c != this) heard.push_back(c->Name() + (c->Destroying() ? " going" : ""));
  }
};

TEST(Components, NotificationsCrossOwnersAndStatesPassDown) {
  auto* form = new TComponent(nullptr);
  auto* watcher = new TWatcherT(form);
  auto* other = new TComponent(nullptr);  // another owner
  auto* far = new TComponent(other);
  far->SetName("Far");
  auto* near = new TComponent(form);  // heard through the owner, which passes it down
  near->SetName("Near");
  watcher->FreeNotification(far);
  far->Free();
  near->Free();
  EXPECT_EQ(watcher->heard, (std::vector<String>{"Far going", "Near going"}));

  // A watcher that goes first is no longer told.
  auto* far2 = new TComponent(other);
  watcher->FreeNotification(far2);
  watcher->Free();
  far2->Free();

  form->SetDesigning(true);
  auto* late = new TComponent(form);
  EXPECT_TRUE(late->Designing());  // inserted into a designing owner
  EXPECT_FALSE(other->Designing());
  form->Free();
  other->Free();
}

// An owner passes notices on only to what can hear them (a class with a Notification of its own,
// or a component that owns something), sorted once built: a watcher that arrives inside a plain
// component already sorted as deaf still hears through it, like one owned directly.
TEST(Components, NoticesReachWatchersThatArriveLateThroughPlainOwners) {
  auto* form = new TComponent(nullptr);
  auto* holder = new TComponent(form);
  auto* first = new TComponent(form);
  first->SetName("First");
  auto* inner = new TWatcherT(holder);
  auto* direct = new TWatcherT(form);
  first->Free();
  for (int i = 0; i < 3; ++i) new TComponent(form);  // plain ones coming and going between
  auto* second = new TComponent(form);
  second->SetName("Second");
  second->Free();
  const std::vector<String> both{"First going", "Second going"};
  EXPECT_EQ(inner->heard, both);
  EXPECT_EQ(direct->heard, both);
  form->Free();
}

TEST(Components, GlobalRootsInCreationOrder) {
  TDataModule* a = TDataModule::CreateNew(nullptr);
  a->SetName("ModuleA");
  TDataModule* b = TDataModule::CreateNew(nullptr);
  b->SetName("ModuleB");
  const auto& roots = GlobalRoots();
  auto pos = [&](TComponent* c) { return std::find(roots.begin(), roots.end(), c) - roots.begin(); };
  EXPECT_LT(pos(a), pos(b));
  EXPECT_EQ(FindGlobalComponent("moduleb"), b);
  b->Free();
  EXPECT_EQ(FindGlobalComponent("ModuleB"), nullptr);
  a->Free();
}

TEST(Components, PropertiesByNameAndText) {
  auto w = std::make_unique<TWidgetT>(nullptr);
  SetPropValue(w.get(), "width", "42");
  SetPropValue(w.get(), "Kind", "skLine");
  SetPropValue(w.get(), "Kinds", "[skRect, skLine]");
  SetPropValue(w.get(), "Visible", "False");
  SetPropValue(w.get(), "Ratio", "2.5");
  EXPECT_EQ(w->Width, 42);
  EXPECT_EQ(w->Kind, skLine);
  EXPECT_TRUE(w->Kinds.Contains(skLine));
  EXPECT_FALSE(w->Kinds.Contains(skCircle));
  EXPECT_FALSE(w->Visible);
  EXPECT_EQ(GetPropValue(w.get(), "Kinds"), "[skRect,skLine]");
  EXPECT_EQ(GetPropValue(w.get(), "Ratio"), "2.5");
  EXPECT_THROW(SetPropValue(w.get(), "Kind", "skNone"), EPropertyError);
  EXPECT_EQ(GetPropInfo(w.get(), "TAG")->Name, "Tag");
}

TEST(Components, EventsBindToPublishedMethods) {
  auto w = std::make_unique<TWidgetT>(nullptr);
  EXPECT_TRUE(w->OnClick.SetMethod(TMethod{w.get(), "handleclick"}));
  w->OnClick(w.get());
  EXPECT_EQ(w->clicks, 1);
  EXPECT_EQ(w->OnClick.Method().Name, "HandleClick");
  EXPECT_FALSE(w->OnClick.SetMethod(TMethod{w.get(), "Missing"}));
}

TEST(Components, ClassRegistryIgnoresCase) {
  RegisterClass(TWidgetT::StaticClass());
  EXPECT_EQ(GetClass("twidgett"), TWidgetT::StaticClass());
  EXPECT_THROW(FindClass("TNope"), EClassNotFound);
  auto* o = static_cast<TWidgetT*>(CreateInstance(FindClass("TWIDGETT"), nullptr));
  EXPECT_EQ(o->Width, 10);
  o->Free();
}

}  // namespace

QM_DEFINE_CLASS(TWatcherT) {}

namespace {

// Large owners find names through an index; it follows renames, removals and transfers.
TEST(Components, ManyOwnedComponentsFoundByNameThroughEveryChange) {
  auto* rootP = new TComponent(nullptr);
  auto* otherP = new TComponent(nullptr);
  TComponent &root = *rootP, &other = *otherP;
  std::vector<TComponent*> made;
  for (int i = 0; i < 100; ++i) {
    auto* c = new TComponent(&root);
    c->SetName("Part" + IntToStr(i));
    made.push_back(c);
  }
  EXPECT_EQ(root.FindComponent("PART42"), made[42]);
  EXPECT_THROW(made[1]->SetName("part42"), EComponentError);
  made[42]->SetName("Renamed");
  EXPECT_EQ(root.FindComponent("Part42"), nullptr);
  EXPECT_EQ(root.FindComponent("renamed"), made[42]);
  made[1]->SetName("Part42");
  EXPECT_EQ(root.FindComponent("Part42"), made[1]);
  made[7]->Free();
  EXPECT_EQ(root.FindComponent("Part7"), nullptr);
  auto* fresh = new TComponent(&root);
  fresh->SetName("Part7");
  EXPECT_EQ(root.FindComponent("Part7"), fresh);
  // A transfer takes the name along and tells nobody.
  root.TransferComponent(made[50], &other);
  EXPECT_EQ(root.FindComponent("Part50"), nullptr);
  EXPECT_EQ(other.FindComponent("Part50"), made[50]);
  EXPECT_EQ(made[50]->Owner(), &other);
  auto* twin = new TComponent(&other);
  twin->SetName("Part51");
  EXPECT_THROW(root.TransferComponent(made[51], &other), EComponentError);
  EXPECT_EQ(made[51]->Owner(), &root);
  // All at once: a taken name stops the whole transfer before anything moves, then all go in order.
  int count = root.ComponentCount();
  EXPECT_THROW(root.TransferComponents(&other), EComponentError);
  EXPECT_EQ(root.ComponentCount(), count);
  EXPECT_EQ(root.FindComponent("Part51"), made[51]);
  EXPECT_THROW(root.TransferComponents(std::vector<TComponent*>{made[2], made[51]}, &other), EComponentError);
  EXPECT_EQ(made[2]->Owner(), &root);
  twin->SetName("Twin");
  // Some of them, in the order given: the others stay where they were, names found on both sides.
  const std::vector<TComponent*> some{made[90], made[3], made[60]};
  root.TransferComponents(some, &other);
  EXPECT_EQ(root.ComponentCount(), count - 3);
  EXPECT_EQ(root.FindComponent("Part3"), nullptr);
  EXPECT_EQ(root.FindComponent("Part4"), made[4]);
  EXPECT_EQ(root.Components(3), made[4]);
  for (size_t i = 0; i < some.size(); ++i) {
    EXPECT_EQ(other.Components(2 + int(i)), some[i]);
    EXPECT_EQ(some[i]->Owner(), &other);
  }
  EXPECT_EQ(other.FindComponent("part60"), made[60]);
  other.TransferComponents(some, &root);
  count = root.ComponentCount();
  std::vector<TComponent*> order;
  for (int i = 0; i < root.ComponentCount(); ++i) order.push_back(root.Components(i));
  root.TransferComponents(&other);
  EXPECT_EQ(root.ComponentCount(), 0);
  EXPECT_EQ(root.FindComponent("Part51"), nullptr);
  ASSERT_EQ(other.ComponentCount(), 2 + count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(other.Components(2 + i), order[size_t(i)]);
  EXPECT_EQ(other.FindComponent("part51"), made[51]);
  EXPECT_EQ(made[51]->Owner(), &other);
  rootP->Free();
  otherP->Free();
}

}  // namespace
