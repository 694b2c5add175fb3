// Component streams: writes and reads a tree of 5,000 components in text and binary form and
// reports components per second for each direction.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/streaming.h"

namespace {

enum TBenchKind { bkOne, bkTwo, bkThree };
const TEnumInfo& BenchKindEnum() {
  static const TEnumInfo e{"TBenchKind", {"bkOne", "bkTwo", "bkThree"}};
  return e;
}

class TBenchPart : public TComponent {
  QM_CLASS(TBenchPart, TComponent)
public:
  explicit TBenchPart(TComponent* owner) : TComponent(owner), Lines(new TStringList()) {}
  ~TBenchPart() override { delete Lines; }
  int Left = 0, Top = 0, Width = 0;
  TBenchKind Kind = bkOne;
  TSet<TBenchKind> Kinds;
  double Ratio = 0;
  String Caption;
  TStringList* Lines;
  TComponent* Link = nullptr;
  TStringList* GetLines() const { return Lines; }
  void SetLines(TStringList* l) { Lines->Assign(l); }
  TComponent* GetLink() const { return Link; }
  void SetLink(TComponent* c) { Link = c; }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    if (root == this)
      for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
};

}  // namespace

QM_DEFINE_CLASS(TBenchPart) {
  d.Int("Left", &TBenchPart::Left, 0);
  d.Int("Top", &TBenchPart::Top, 0);
  d.Int("Width", &TBenchPart::Width, 0);
  d.Enum("Kind", &TBenchPart::Kind, BenchKindEnum(), bkOne);
  d.Set("Kinds", &TBenchPart::Kinds, BenchKindEnum());
  d.Float("Ratio", &TBenchPart::Ratio);
  d.Str("Caption", &TBenchPart::Caption);
  d.Obj<TStringList>("Lines", &TBenchPart::GetLines, &TBenchPart::SetLines);
  d.Obj<TComponent>("Link", &TBenchPart::GetLink, &TBenchPart::SetLink);
}

static TClassRegistration reg{TBenchPart::StaticClass()};

namespace {

int kComponents = 5000;

TBenchPart* BuildTree() {
  auto* root = new TBenchPart(nullptr);
  root->SetName("Root");
  TBenchPart* prev = root;
  for (int i = 0; i < kComponents; ++i) {
    auto* p = new TBenchPart(root);
    p->SetName("Part" + IntToStr(i));
    p->Left = i;
    p->Top = i * 7 % 1000;
    p->Width = 100;
    p->Kind = TBenchKind(i % 3);
    p->Kinds = {bkOne, bkThree};
    p->Ratio = i / 3.0;
    p->Caption = "Caption of part " + IntToStr(i);
    if (i % 10 == 0) p->Lines->SetText("first line\r\nsecond line\r\n");
    p->Link = prev;
    prev = p;
  }
  return root;
}

template <class F> double Seconds(int repeat, F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < repeat; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / repeat;
}

void Report(const char* what, double secs) {
  std::printf("%-14s %8.1f ms  %10.0f components/s\n", what, secs * 1000, (kComponents + 1) / secs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kComponents = std::atoi(argv[1]);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  TBenchPart* tree = BuildTree();
  const int repeat = 5;
  String binary, text;

  Report("write binary", Seconds(repeat, [&] {
           TMemoryStream m;
           WriteComponent(m, tree);
           binary = m.Bytes();
         }));
  Report("write text", Seconds(repeat, [&] { text = ComponentToText(tree); }));
  // Reading is timed apart from freeing the trees it made.
  auto timedRead = [&](const char* what, const std::function<void(TBenchPart*)>& read) {
    std::vector<TBenchPart*> roots;
    for (int i = 0; i < repeat; ++i) roots.push_back(new TBenchPart(nullptr));
    int next = 0;
    Report(what, Seconds(repeat, [&] { read(roots[size_t(next++)]); }));
    for (TBenchPart* r : roots) r->Free();
  };
  timedRead("read binary", [&](TBenchPart* root) {
    TMemoryStream m(binary);
    ReadComponent(m, root);
  });
  timedRead("read text", [&](TBenchPart* root) { TextToComponent(text, root); });
  std::printf("binary %zu bytes, text %zu bytes\n", binary.size(), text.size());
  tree->Free();
  return 0;
}
