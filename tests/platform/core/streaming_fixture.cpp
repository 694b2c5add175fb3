#include "tests/platform/core/streaming_fixture.h"

namespace streamtest {

const TEnumInfo& ToneEnum() {
  static const TEnumInfo e{"TTone", {"tnLow", "tnMid", "tnHigh"}};
  return e;
}

static bool colorToInt(std::string_view s, int64_t& v) {
  if (SameText(s, "clRed")) v = 0xFF;
  else if (SameText(s, "clBlack")) v = 0;
  else return false;
  return true;
}
static bool intToColor(int64_t v, String& s) {
  if (v == 0xFF) s = "clRed";
  else if (v == 0) s = "clBlack";
  else return false;
  return true;
}

QM_DEFINE_CLASS(TFontT) {
  d.Str("Name", &TFontT::Name);
  d.Int("Size", &TFontT::Size, 8);
  TPropInfo& color = d.Int("Color", &TFontT::Color, 0);
  color.IdentToInt = colorToInt;
  color.IntToIdent = intToColor;
  d.Set("Style", &TFontT::Style, ToneEnum());
}

QM_DEFINE_CLASS(TItemT) {
  d.Str("Title", &TItemT::Title);
  d.Int("Width", &TItemT::Width, 0);
  d.Obj<TComponent>("Ref", &TItemT::Ref);
}

QM_DEFINE_CLASS(TPartT) {
  d.Int("Count", &TPartT::Count, 0);
  d.Int64("Big", &TPartT::Big, &TPartT::Big, 0);
  d.Char("Letter", &TPartT::Letter, 'A');
  d.Enum("Tone", &TPartT::Tone, ToneEnum(), tnLow);
  d.Bool("Visible", &TPartT::Visible, true);
  d.Set("Tones", &TPartT::Tones, ToneEnum());
  d.Float("Ratio", &TPartT::Ratio);
  d.Float("Small", &TPartT::Small, ftSingle);
  d.Float("Money", &TPartT::Money, ftCurr);
  d.Str("Caption", &TPartT::Caption);
  d.Obj<TFontT>("Font", &TPartT::GetFont, &TPartT::SetFont);
  d.Obj<TStringList>("Lines", &TPartT::GetLines, &TPartT::SetLines);
  d.Obj<TOwnedCollection>("Items", &TPartT::GetItems, &TPartT::SetItems);
  d.Obj<TComponent>("Link", &TPartT::GetLink, &TPartT::SetLink);
  d.Event("OnClick", &TPartT::OnClick);
}

QM_DEFINE_CLASS(TFormT) {
  d.Method("ButtonClick", &TFormT::ButtonClick);
  d.Field("Part1", &TFormT::Part1);
}

static TClassRegistration reg{TPartT::StaticClass(), TFormT::StaticClass(), TItemT::StaticClass()};

TPartT::TPartT(TComponent* owner)
    : TComponent(owner),
      Font(new TFontT()),
      Lines(new TStringList()),
      Items(new TOwnedCollection(this, TItemT::StaticClass())) {}

TPartT::~TPartT() {
  delete Font;
  delete Lines;
  delete Items;
}

void TPartT::SetLink(TComponent* c) {
  Link = c;
  if (c) c->FreeNotification(this);
}

void TPartT::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == opRemove && c == Link) Link = nullptr;
}

void TPartT::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      "Values",
      [this](TReader* r) {
        Values.clear();
        r->ReadListBegin();
        while (!r->EndOfList()) Values.push_back(r->ReadFloat());
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (double v : Values) w->WriteFloat(v);
        w->WriteListEnd();
      },
      !Values.empty());
  filer->DefineBinaryProperty(
      "UserData", [this](TStream& s) { UserData = s.ReadAll(); }, [this](TStream& s) { s.WriteString(UserData); },
      !UserData.empty());
}

void TPartT::GetChildren(const TGetChildProc& proc, TComponent*) {
  for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
}

void TPartT::Loaded() {
  TComponent::Loaded();
  ++loadedCalls;
  refSeenAtLoaded = Link != nullptr;
}

void FillTree(TFormT* root) {
  root->SetName("Form1");
  root->Caption = "It's a \"test\"\r\nsecond line";
  root->Count = -300;
  root->Big = 5000000000LL;
  root->Letter = 'Z';
  root->Tone = tnHigh;
  root->Visible = false;
  root->Tones = {tnLow, tnHigh};
  root->Ratio = 0.1;
  root->Small = 1.5;
  root->Money = 12.3456;
  root->Font->Name = "Times";
  root->Font->Size = 12;
  root->Font->Color = 0xFF;
  root->Font->Style = {tnMid};
  root->Lines->Add("first");
  root->Lines->Add("");
  root->Lines->Add("Grüße");
  auto* it = static_cast<TItemT*>(root->Items->Add());
  it->Title = "One";
  it->Width = 40;
  static_cast<TItemT*>(root->Items->Add())->Width = 2;
  root->Values = {0, 1, -2.5, 1e20};
  root->UserData = String("\x00\x01\xFEZ", 4);
  auto* part = new TPartT(root);
  part->SetName("Part1");
  part->Count = 70000;
  part->OnClick.Bind(root, &TFormT::ButtonClick, "ButtonClick");
  part->SetLink(root);
  auto* inner = new TPartT(part);
  inner->SetName("Inner");
  inner->Caption = String(70, 'x');
  root->SetLink(part);
}

TFormT* Reload(const String& text) {
  auto* root = new TFormT(nullptr);
  TextToComponent(text, root);
  return root;
}

}  // namespace streamtest
