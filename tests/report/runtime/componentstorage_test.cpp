#include <gtest/gtest.h>

#include <algorithm>

#include "report/runtime/componentstorage.h"
#include "report/runtime/properties.h"

namespace {

// Stand-ins for controls: owner frees, parent shows. A panel is windowed and holds child controls;
// as a stream root it writes the child controls that the root owns.
class TCtlT : public TComponent {
  QM_CLASS(TCtlT, TComponent)
public:
  explicit TCtlT(TComponent* owner) : TComponent(owner) {}
  ~TCtlT() override { SetParentCtl(nullptr); }
  class TPanelT* Parent = nullptr;
  int Left = 0;
  void SetParentCtl(TPanelT* p);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* p) override;
};

enum TAlignmentT { taLeftJustify, taRightJustify, taCenter };
const TEnumInfo& AlignmentEnum() {
  static const TEnumInfo e{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
  return e;
}

class TLabelT : public TCtlT {
  QM_CLASS(TLabelT, TCtlT)
public:
  explicit TLabelT(TComponent* owner) : TCtlT(owner) {}
  TAlignmentT Alignment = taLeftJustify;
};

class TPanelT : public TCtlT {
  QM_CLASS(TPanelT, TCtlT)
public:
  explicit TPanelT(TComponent* owner) : TCtlT(owner) {}
  ~TPanelT() override {
    for (TCtlT* c : children) c->Parent = nullptr;
  }
  std::vector<TCtlT*> children;
  bool IsWindowedControl() const override { return true; }
  void GetChildControls(std::vector<TComponent*>& out) const override {
    out.assign(children.begin(), children.end());
  }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    for (TCtlT* c : children)
      if (c->Owner() == root) proc(c);
  }
};

class TBandT : public TPanelT {
  QM_CLASS(TBandT, TPanelT)
public:
  explicit TBandT(TComponent* owner) : TPanelT(owner) {}
  TComponent* Refs[5] = {};
  template <int I> TComponent* Get() const { return Refs[I]; }
  template <int I> void Set(TComponent* c) {
    Refs[I] = c;
    if (c) c->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TPanelT::Notification(c, op);
    if (op == opRemove)
      for (auto& r : Refs)
        if (r == c) r = nullptr;
  }
};

class TShapeT : public TCtlT {
  QM_CLASS(TShapeT, TCtlT)
public:
  explicit TShapeT(TComponent* owner) : TCtlT(owner) {}
  int Shape = 0;
  double Degree = 0;
  bool AutoSize = true;
  void SetDegree(double d) {
    Degree = d;
    if (d != 0) AutoSize = false;
  }
  double GetDegree() const { return Degree; }
  TEvent<TObject*> OnClick;
  String Caption;
};

class TRuntimeComponentMover : public TCtlT {
  QM_CLASS(TRuntimeComponentMover, TCtlT)
public:
  explicit TRuntimeComponentMover(TComponent* owner) : TCtlT(owner) {}
};

class THostT : public TComponent {
  QM_CLASS(THostT, TComponent)
public:
  explicit THostT(TComponent* owner) : TComponent(owner) {}
  int clicks = 0;
  void Clicked(TObject*) { ++clicks; }
};

// A dataset stand-in whose Loaded opens what is not there; and one that counts its Loaded.
class TFailingSetT : public TComponent {
  QM_CLASS(TFailingSetT, TComponent)
public:
  explicit TFailingSetT(TComponent* owner) : TComponent(owner) {}
  void Loaded() override {
    TComponent::Loaded();
    throw EComponentError("Table does not exist");
  }
};

class TCountingSetT : public TComponent {
  QM_CLASS(TCountingSetT, TComponent)
public:
  explicit TCountingSetT(TComponent* owner) : TComponent(owner) {}
  int loaded = 0;
  void Loaded() override {
    TComponent::Loaded();
    ++loaded;
  }
};

void TCtlT::SetParentCtl(TPanelT* p) {
  if (Parent) {
    auto& v = Parent->children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  Parent = p;
  if (p) p->children.push_back(this);
}
TComponent* TCtlT::GetParentComponent() const { return Parent; }
void TCtlT::SetParentComponent(TComponent* p) { SetParentCtl(DynamicAs<TPanelT>(p)); }

}  // namespace

QM_DEFINE_CLASS(TCtlT) { d.Int("Left", &TCtlT::Left, 0); }
QM_DEFINE_CLASS(TLabelT) { d.Enum("Alignment", &TLabelT::Alignment, AlignmentEnum(), taLeftJustify); }
QM_DEFINE_CLASS(TPanelT) {}
QM_DEFINE_CLASS(TBandT) {
  d.Obj<TComponent>("HeaderBand", &TBandT::Get<0>, &TBandT::Set<0>);
  d.Obj<TComponent>("FooterBand", &TBandT::Get<1>, &TBandT::Set<1>);
  d.Obj<TComponent>("ParentBand", &TBandT::Get<2>, &TBandT::Set<2>);
  d.Obj<TComponent>("Master", &TBandT::Get<3>, &TBandT::Set<3>);
  d.Obj<TComponent>("Linkband", &TBandT::Get<4>, &TBandT::Set<4>);
}
QM_DEFINE_CLASS(TShapeT) {
  d.Int("Shape", &TShapeT::Shape, 0);
  d.Float("Degree", &TShapeT::GetDegree, &TShapeT::SetDegree);
  d.Bool("AutoSize", &TShapeT::AutoSize, true);
  d.Event("OnClick", &TShapeT::OnClick);
  d.Str("Caption", &TShapeT::Caption);
}
QM_DEFINE_CLASS(TRuntimeComponentMover) {}
QM_DEFINE_CLASS(THostT) { d.Method("Clicked", &THostT::Clicked); }
QM_DEFINE_CLASS(TFailingSetT) {}
QM_DEFINE_CLASS(TCountingSetT) {}

namespace {

TClassRegistration reg{TPanelT::StaticClass(),      TBandT::StaticClass(),
                       TShapeT::StaticClass(),      TRuntimeComponentMover::StaticClass(),
                       TFailingSetT::StaticClass(), TCountingSetT::StaticClass(), THostT::StaticClass()};

// ---------------------------------------------------------------- property access by name

TEST(Properties, AbsentPropertiesAreNeutralAndSilent) {
  auto* shape = new TShapeT(nullptr);
  TObject* objects[] = {shape, nullptr};
  for (TObject* o : objects) {
    EXPECT_FALSE(HasProperty(o, "Nope"));
    EXPECT_EQ(GetOrdProperty(o, "Nope"), 0);
    EXPECT_FALSE(GetBoolProperty(o, "Nope"));
    EXPECT_EQ(GetObjectProperty(o, "Nope"), nullptr);
    EXPECT_EQ(GetFloatProperty(o, "Nope"), 0.0);
    String s = "old";
    GetStringProperty(o, "Nope", s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(GetFontProperty(o), nullptr);
    SetOrdProperty(o, "Nope", 1);
    SetBoolProperty(o, "Nope", true);
    SetObjectProperty(o, "Nope", shape);
    SetFloatProperty(o, "Nope", 1);
    SetStringProperty(o, "Nope", "x");
    SetMethodProperty(o, "Nope", TMethod{shape, "X"});
    SetBoolPropertyIfAssigned(o, "Nope", true);
    SetMethodPropertyIfAssigned(o, "Nope", TMethod{});
  }
  shape->Free();
}

TEST(Properties, ReadAndWriteByNameIgnoringCaseThroughSetters) {
  auto* shape = new TShapeT(nullptr);
  auto* label = new TLabelT(nullptr);
  EXPECT_TRUE(HasProperty(shape, "left"));  // inherited, any case
  SetOrdProperty(label, "ALIGNMENT", taCenter);
  EXPECT_EQ(label->Alignment, taCenter);
  EXPECT_FALSE(GetBoolProperty(label, "Alignment"));  // an enumeration holding 2 is not True
  EXPECT_FALSE(HasProperty(shape, "Alignment"));
  SetOrdProperty(shape, "Alignment", taCenter);  // nothing happens, nothing is raised
  EXPECT_EQ(ComponentToText(shape), "object TShapeT\r\nend\r\n");
  SetFloatProperty(shape, "degree", 450);
  EXPECT_EQ(shape->Degree, 450);
  EXPECT_FALSE(shape->AutoSize);  // the setter ran
  EXPECT_EQ(GetFloatProperty(shape, "Degree"), 450);
  SetBoolProperty(shape, "AutoSize", true);
  EXPECT_TRUE(GetBoolProperty(shape, "autosize"));
  SetStringProperty(shape, "Caption", "Hi");
  String s;
  GetStringProperty(shape, "caption", s);
  EXPECT_EQ(s, "Hi");

  auto* band = new TBandT(nullptr);
  SetObjectProperty(band, "Master", shape);
  EXPECT_EQ(GetObjectProperty(band, "master"), shape);
  SetObjectProperty(band, "Master", nullptr);
  EXPECT_EQ(band->Refs[3], nullptr);

  auto host = std::make_unique<THostT>(nullptr);
  SetMethodProperty(shape, "OnClick", TMethod{host.get(), "Clicked"});
  shape->OnClick(shape);
  EXPECT_EQ(host->clicks, 1);
  SetMethodProperty(shape, "OnClick", TMethod{});
  EXPECT_FALSE(shape->OnClick.Assigned());
  band->Free();
  label->Free();
  shape->Free();
}

// ---------------------------------------------------------------- component storage

// A form that owns a report panel with two bands, a shape on the first band and a selection
// frame lying on it.
struct Scene {
  TComponent* form;
  TPanelT* report;
  TBandT* band1;
  TBandT* band2;
  TShapeT* shape;
  TRuntimeComponentMover* frame;

  Scene() {
    form = new TComponent(nullptr);
    form->SetName("Form");
    report = new TPanelT(form);
    report->SetName("Report");
    band1 = new TBandT(form);
    band1->SetName("Band1");
    band1->SetParentCtl(report);
    band2 = new TBandT(form);
    band2->SetName("Band2");
    band2->SetParentCtl(report);
    shape = new TShapeT(form);
    shape->SetName("Shape1");
    shape->SetParentCtl(band1);
    shape->Left = 7;
    frame = new TRuntimeComponentMover(form);
    frame->SetName("Frame");
    frame->SetParentCtl(band1);
    band2->Set<3>(band1);  // Master
    band1->Set<0>(band2);  // HeaderBand
    band1->Set<4>(band2);  // Linkband
  }
  ~Scene() { form->Free(); }
};

String Save(Scene& s, TDataFormat fmt = dfText) {
  auto saver = std::make_unique<TComponentSaver>(nullptr);
  saver->DataFormat = fmt;
  TMemoryStream m;
  saver->SaveComponent(s.report, &m);
  return m.Bytes();
}

TEST(ComponentStorage, SavesTheTreeAndGivesEverythingBack) {
  Scene s;
  String text = Save(s);
  EXPECT_EQ(text,
            "object Report: TPanelT\r\n"
            "  object Band1: TBandT\r\n"
            "    HeaderBand = Band2\r\n"
            "    Linkband = Band2\r\n"
            "    object Shape1: TShapeT\r\n"
            "      Left = 7\r\n"
            "    end\r\n"
            "  end\r\n"
            "  object Band2: TBandT\r\n"
            "    Master = Band1\r\n"
            "  end\r\n"
            "end\r\n");
  // Owners and links are as before; the frame was never moved.
  for (TComponent* c : {static_cast<TComponent*>(s.band1), static_cast<TComponent*>(s.shape),
                        static_cast<TComponent*>(s.frame)})
    EXPECT_EQ(c->Owner(), s.form) << c->Name();
  EXPECT_EQ(s.band2->Refs[3], s.band1);
  EXPECT_EQ(s.band1->Refs[0], s.band2);
  EXPECT_EQ(s.band1->Refs[4], s.band2);

  // Binary: a resource record named after the class.
  String bin = Save(s, dfBinary);
  EXPECT_EQ(bin.substr(0, 10), String("\xFF\x0A\x00TPANELT\x00", 11).substr(0, 10));
  EXPECT_EQ(Save(s, dfEncrypted), bin);
}

TEST(ComponentStorage, LoadsEitherFormTreeByTreeKeepingLinks) {
  Scene s;
  TMemoryStream m;
  m.WriteString(Save(s));
  m.WriteString(Save(s, dfBinary));
  m.SetPosition(0);

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* form = new TComponent(nullptr);
    auto* taken = new TShapeT(form);  // already owns the name Band2
    taken->SetName("Band2");
    auto* root = new TPanelT(form);
    int after = 0;
    auto loader = std::make_unique<TComponentLoader>(nullptr);
    loader->AfterComponentRead = [&](TObject* o) {
      EXPECT_EQ(o, root);
      ++after;
    };
    loader->LoadComponent(root, &m);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(root->Name(), "Report");
    EXPECT_EQ(root->ComponentCount(), 0);  // released to the form
    ASSERT_EQ(root->children.size(), 2u);
    auto* band1 = static_cast<TBandT*>(root->children[0]);
    auto* band2 = static_cast<TBandT*>(root->children[1]);
    EXPECT_EQ(band1->Owner(), form);
    EXPECT_EQ(band1->Name(), "Band1");
    EXPECT_EQ(band2->Name(), "");  // its name was taken in the new owner
    EXPECT_EQ(band2->Refs[3], band1);
    EXPECT_EQ(band1->Refs[0], band2);
    EXPECT_EQ(band1->Refs[4], band2);
    ASSERT_EQ(band1->children.size(), 1u);
    EXPECT_EQ(static_cast<TShapeT*>(band1->children[0])->Left, 7);
    EXPECT_FALSE(band1->ComponentState().Contains(csLoading));
    form->Free();
  }
  EXPECT_EQ(m.Position(), m.Size());
}

TEST(ComponentStorage, RewriteHooksChangeTheStreamNotTheComponents) {
  Scene s;
  auto saver = std::make_unique<TComponentSaver>(nullptr);
  saver->BeforeComponentWrite = [](TStream* st) {
    auto* m = static_cast<TMemoryStream*>(st);
    String t = StringReplace(m->Bytes(), "Left = 7", "Left = 9", rfReplaceAll);
    m->Clear();
    m->WriteString(t);
  };
  TMemoryStream out;
  saver->SaveComponent(s.report, &out);
  EXPECT_NE(out.Bytes().find("Left = 9"), String::npos);
  EXPECT_EQ(s.shape->Left, 7);

  // The read hook sees normalised text even from a hand-written source.
  TMemoryStream in(String("object   Report :TPanelT\n object Band1: TBandT\n end end"));
  auto loader = std::make_unique<TComponentLoader>(nullptr);
  String seen;
  loader->BeforeComponentRead = [&](TStream* st) {
    seen = static_cast<TMemoryStream*>(st)->Bytes();
    static_cast<TMemoryStream*>(st)->Clear();
    st->WriteString("object Report: TPanelT\r\nend\r\n");
  };
  auto* form = new TComponent(nullptr);
  auto* root = new TPanelT(form);
  loader->LoadComponent(root, &in);
  EXPECT_EQ(seen, "object Report: TPanelT\r\n  object Band1: TBandT\r\n  end\r\nend\r\n");
  EXPECT_TRUE(root->children.empty());
  form->Free();
}

TEST(ComponentStorage, ErrorsReachTheCallerAfterTheRelease) {
  auto* form = new TComponent(nullptr);
  auto* root = new TPanelT(form);
  auto loader = std::make_unique<TComponentLoader>(nullptr);
  TMemoryStream in(String("object Report: TPanelT\r\n  object Band1: TBandT\r\n  end\r\n"
                          "  object X: TNoSuchBand\r\n  end\r\nend\r\n"));
  EXPECT_THROW(loader->LoadComponent(root, &in), EClassNotFound);
  TComponent* band1 = form->FindComponent("Band1");  // what was read stays, with the form
  ASSERT_NE(band1, nullptr);
  EXPECT_FALSE(band1->ComponentState().Contains(csLoading));

  struct Case {
    String bytes;
    bool parser;
  } cases[] = {
      {String("\xFF\x0B\x00X\x00", 5), false},
      {"object Report: TPanelT\r\n  Left = 'x\r\nend", true},
      {"", false},
  };
  for (const Case& c : cases) {
    TMemoryStream bad(c.bytes);
    if (c.parser) EXPECT_THROW(loader->LoadComponent(root, &bad), EParserError);
    else EXPECT_THROW(loader->LoadComponent(root, &bad), EReadError);
  }

  // Unknown properties go to OnError; handled, they are skipped.
  int errors = 0;
  loader->OnError = [&](TReader*, const String&, bool& handled) {
    ++errors;
    handled = true;
  };
  TMemoryStream typo(String("object Report: TPanelT\r\n  Lfet = 3\r\n  Left = 4\r\nend\r\n"));
  loader->LoadComponent(root, &typo);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(root->Left, 4);
  form->Free();
}

// A tree read holds at most MaxElements components below its root, counted at every depth
// however they are spread over bands, in text and in binary form: one more is refused before
// any component of the tree is made.
TEST(ComponentStorage, ATreePastTheElementLimitIsRefusedBeforeAnythingIsMade) {
  auto shapes = [](int n) {
    String s;
    for (int i = 0; i < n; ++i) s += "  object TShapeT end\n";
    return s;
  };
  auto bands = [&](int count, int each) {
    String s;
    for (int b = 0; b < count; ++b) s += " object TBandT\n" + shapes(each) + " end\n";
    return s;
  };
  const struct {
    const char* shape;
    int64_t limit;
    String body;
    bool refused;
  } cases[] = {
      {"at the limit, over bands", 50, bands(5, 9), false},
      {"one more, over bands", 50, bands(5, 9) + shapes(1), true},
      {"nested bands", 50, " object TBandT\n object TBandT\n object TBandT\n" + shapes(48) + " end\n end\n end\n", true},
      {"every band under the stated limit", MaxReportElements, bands(3, 3334), true},
      {"the stated limit", MaxReportElements, bands(4, 2499), false},
  };
  for (const auto& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(String(c.shape) + (binary ? " (binary)" : " (text)"));
      TMemoryStream in("object Report: TPanelT\n" + c.body + "end\n");
      if (binary) {
        TMemoryStream record;
        ObjectTextToResource(in, record);
        in.Clear();
        in.WriteString(record.Bytes());
        in.SetPosition(0);
      }
      auto* form = new TComponent(nullptr);
      auto* root = new TPanelT(form);
      auto loader = std::make_unique<TComponentLoader>(nullptr);
      loader->MaxElements = c.limit;
      bool refused = false;
      try {
        loader->LoadComponent(root, &in);
      } catch (const EComponentLimit&) {
        refused = true;
      }
      EXPECT_EQ(refused, c.refused);
      if (refused) EXPECT_EQ(form->ComponentCount(), 1) << "made before the refusal";
      else EXPECT_EQ(loader->LastElements, form->ComponentCount() - 1);
      form->Free();
    }
  }
}

// A module whose dataset fails in Loaded must not leave loading on for later reads.
TEST(ComponentStorage, AFailingLoadedEndsTheLoadingLevel) {
  auto loader = std::make_unique<TComponentLoader>(nullptr);
  auto* module = new THostT(nullptr);
  TMemoryStream broken(String("object Module: THostT\r\n  object Broken: TFailingSetT\r\n  end\r\n"
                              "  object After: TCountingSetT\r\n  end\r\nend\r\n"));
  EXPECT_THROW(loader->LoadComponent(module, &broken), EComponentError);
  auto* after = module->Find<TCountingSetT>("After");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->loaded, 1);  // told although the one before it raised
  for (int i = 0; i < module->ComponentCount(); ++i) EXPECT_FALSE(module->Components(i)->Loading());

  // A window layout read afterwards finishes at once.
  auto* window = new THostT(nullptr);
  TextToComponent("object Window: THostT\r\n  object Set1: TCountingSetT\r\n  end\r\nend\r\n", window);
  EXPECT_FALSE(window->Loading());
  EXPECT_EQ(window->Find<TCountingSetT>("Set1")->loaded, 1);

  // And so does a second report.
  auto* form = new TComponent(nullptr);
  auto* root = new TPanelT(form);
  TMemoryStream report(String("object Report: TPanelT\r\n  object Band1: TBandT\r\n  end\r\nend\r\n"));
  loader->LoadComponent(root, &report);
  EXPECT_FALSE(root->Loading());
  ASSERT_NE(form->FindComponent("Band1"), nullptr);
  EXPECT_FALSE(form->FindComponent("Band1")->Loading());
  form->Free();
  window->Free();
  module->Free();
}

TEST(ComponentStorage, HelpersMoveOwnershipAndKeepReferences) {
  Scene s;
  AdoptChildControls(s.report, s.form);
  EXPECT_EQ(s.band1->Owner(), s.report);
  EXPECT_EQ(s.shape->Owner(), s.report);  // deeply
  EXPECT_EQ(s.frame->Owner(), s.form);    // frames skipped
  EXPECT_EQ(s.band2->Refs[3], s.band1);

  auto* other = new TComponent(nullptr);
  (new TShapeT(other))->SetName("shape1");
  ReleaseOwnedComponents(s.report, other);
  EXPECT_EQ(s.report->ComponentCount(), 0);
  EXPECT_EQ(s.shape->Owner(), other);
  EXPECT_EQ(s.shape->Name(), "");  // the name clashed, ignoring case
  EXPECT_EQ(s.band1->Name(), "Band1");
  EXPECT_EQ(s.band1->Refs[0], s.band2);

  TStringList* names;
  TList* objects;
  SaveObjectReferences(nullptr, names, objects);
  EXPECT_EQ(names->Count(), 0);
  RestoreObjectReferences(names, objects);
  EXPECT_EQ(names, nullptr);
  SaveObjectReferences(s.report, names, objects);
  EXPECT_EQ(names->CommaText(), "HeaderBand,Linkband,Master");
  RestoreObjectReferences(names, objects);
  other->Free();
}

}  // namespace
