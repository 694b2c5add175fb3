#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/extended80.h"
#include "platform/core/scopeguard.h"
#include "tests/platform/core/streaming_fixture.h"
#include "tests/support/testsupport.h"

using namespace streamtest;

namespace {

String B(std::initializer_list<int> bytes) {
  String s;
  for (int b : bytes) s += char(uint8_t(b));
  return s;
}
String Short(std::string_view s) { return char(uint8_t(s.size())) + String(s); }

// A binary tree of one TPartT named "P" holding the given property bytes.
String OneObject(const String& props) { return "TPF0" + Short("TPartT") + Short("P") + props + B({0, 0}); }

String ToText(const String& binary) {
  TMemoryStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.Bytes();
}

String ToBinary(const String& text) {
  TMemoryStream in(text), out;
  ObjectTextToBinary(in, out);
  return out.Bytes();
}

// ---------------------------------------------------------------- 80-bit extended

TEST(Extended80, EncodesKnownValues) {
  struct Case {
    double v;
    String bytes;
  } cases[] = {
      {0.0, B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {1.0, B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      {-2.5, B({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
      {0.1, B({0, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
      {-0.0, B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
  };
  for (const Case& c : cases) {
    TExtended80 e = DoubleToExtended80(c.v);
    EXPECT_EQ(String(reinterpret_cast<const char*>(e.data()), 10), c.bytes) << c.v;
    EXPECT_EQ(Extended80ToDouble(e), c.v);
  }
}

TEST(Extended80, DecodesWithRoundingAndLimits) {
  auto ext = [](const String& b) {
    TExtended80 e;
    std::memcpy(e.data(), b.data(), 10);
    return Extended80ToDouble(e);
  };
  // 0.1 as a true extended (more precision than a double) still reads as the double 0.1.
  EXPECT_EQ(ext(B({0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})), 0.1);
  // 1 + 2^-53 lies halfway between two doubles: ties go to the even one, 1.0.
  EXPECT_EQ(ext(B({0, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})), 1.0);
  // Beyond the double range: infinity; far below: zero.
  EXPECT_TRUE(std::isinf(ext(B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F - 0x10}))));
  EXPECT_EQ(ext(B({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00})), 0.0);
  // Every double survives the trip, subnormals and extremes included.
  for (double v : {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 123456.789, -1e-300, 3.0 / 7})
    EXPECT_EQ(Extended80ToDouble(DoubleToExtended80(v)), v) << v;
}

// ---------------------------------------------------------------- binary layout

// Each value kind as the writer produces it and the reader takes it back.
TEST(StreamBinary, ValueTagsAndEncodings) {
  struct Case {
    const char* what;
    std::function<void(TPartT*)> set;
    String bytes;  // property name and value
    std::function<bool(TPartT*)> check;
  } cases[] = {
      {"int8", [](TPartT* p) { p->Count = 5; }, Short("Count") + B({2, 5}), [](TPartT* p) { return p->Count == 5; }},
      {"int16", [](TPartT* p) { p->Count = -300; }, Short("Count") + B({3, 0xD4, 0xFE}),
       [](TPartT* p) { return p->Count == -300; }},
      {"int32", [](TPartT* p) { p->Count = 70000; }, Short("Count") + B({4, 0x70, 0x11, 0x01, 0}),
       [](TPartT* p) { return p->Count == 70000; }},
      {"int64", [](TPartT* p) { p->Big = 5000000000LL; }, Short("Big") + B({19, 0, 0xF2, 5, 0x2A, 1, 0, 0, 0}),
       [](TPartT* p) { return p->Big == 5000000000LL; }},
      {"extended 1", [](TPartT* p) { p->Ratio = 1; }, Short("Ratio") + B({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
       [](TPartT* p) { return p->Ratio == 1; }},
      {"extended -2.5", [](TPartT* p) { p->Ratio = -2.5; },
       Short("Ratio") + B({5, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0, 0xC0}), [](TPartT* p) { return p->Ratio == -2.5; }},
      {"extended 0.1", [](TPartT* p) { p->Ratio = 0.1; },
       Short("Ratio") + B({5, 0, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}),
       [](TPartT* p) { return p->Ratio == 0.1; }},
      {"extended 0 in a list", [](TPartT* p) { p->Values = {0}; }, Short("Values") + B({1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       [](TPartT* p) { return p->Values == std::vector<double>{0}; }},
      {"single", [](TPartT* p) { p->Small = 1.5; }, Short("Small") + B({15, 0, 0, 0xC0, 0x3F}),
       [](TPartT* p) { return p->Small == 1.5; }},
      {"currency", [](TPartT* p) { p->Money = 12.5; }, Short("Money") + B({16, 0x48, 0xE8, 1, 0, 0, 0, 0, 0}),
       [](TPartT* p) { return p->Money == 12.5; }},
      {"short string", [](TPartT* p) { p->Caption = "ab"; }, Short("Caption") + B({6, 2}) + "ab",
       [](TPartT* p) { return p->Caption == "ab"; }},
      {"long string", [](TPartT* p) { p->Caption = String(300, 'a'); },
       Short("Caption") + B({12, 0x2C, 1, 0, 0}) + String(300, 'a'),
       [](TPartT* p) { return p->Caption == String(300, 'a'); }},
      {"UTF-8 string", [](TPartT* p) { p->Caption = "\xC3\xA9"; }, Short("Caption") + B({20, 2, 0, 0, 0, 0xC3, 0xA9}),
       [](TPartT* p) { return p->Caption == "\xC3\xA9"; }},
      {"char", [](TPartT* p) { p->Letter = 'Z'; }, Short("Letter") + B({6, 1, 'Z'}),
       [](TPartT* p) { return p->Letter == 'Z'; }},
      {"ident", [](TPartT* p) { p->Tone = tnMid; }, Short("Tone") + B({7, 5}) + "tnMid",
       [](TPartT* p) { return p->Tone == tnMid; }},
      {"false", [](TPartT* p) { p->Visible = false; }, Short("Visible") + B({8}),
       [](TPartT* p) { return !p->Visible; }},
      {"set", [](TPartT* p) { p->Tones = {tnLow, tnHigh}; }, Short("Tones") + B({11, 5}) + "tnLow" + B({6}) + "tnHigh" + B({0}),
       [](TPartT* p) { return p->Tones == TSet<TTone>{tnLow, tnHigh}; }},
      {"nested ident", [](TPartT* p) { p->Font->Color = 0xFF; }, Short("Font.Color") + B({7, 5}) + "clRed",
       [](TPartT* p) { return p->Font->Color == 0xFF; }},
      {"list", [](TPartT* p) { p->Lines->Add("a"); }, Short("Lines.Strings") + B({1, 6, 1, 'a', 0}),
       [](TPartT* p) { return p->Lines->Text() == "a\r\n"; }},
      {"collection", [](TPartT* p) { static_cast<TItemT*>(p->Items->Add())->Width = 3; },
       Short("Items") + B({14, 1}) + Short("Width") + B({2, 3, 0, 0}),
       [](TPartT* p) { return p->Items->Count() == 1 && static_cast<TItemT*>(p->Items->Items(0))->Width == 3; }},
      {"binary", [](TPartT* p) { p->UserData = B({1, 2}); }, Short("UserData") + B({10, 2, 0, 0, 0, 1, 2}),
       [](TPartT* p) { return p->UserData == B({1, 2}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* p = new TPartT(nullptr);
    p->SetName("P");
    c.set(p);
    TMemoryStream m;
    WriteComponent(m, p);
    EXPECT_NE(m.Bytes().find(c.bytes), String::npos);
    p->Free();
    auto* q = new TPartT(nullptr);
    TMemoryStream in(OneObject(c.bytes));
    ReadComponent(in, q);
    EXPECT_TRUE(c.check(q));
    EXPECT_EQ(q->Name(), "P");
    q->Free();
  }
}

TEST(StreamBinary, WholeStreamLayout) {
  auto* p = new TPartT(nullptr);
  p->SetName("P");
  p->Count = 1;
  TMemoryStream m;
  WriteComponent(m, p);
  EXPECT_EQ(m.Bytes(), "TPF0" + Short("TPartT") + Short("P") + Short("Count") + B({2, 1}) + Short("Font.Name") +
                           B({6, 5}) + "Arial" + Short("Items") + B({14, 0}) + B({0, 0}));
  p->Free();
}

// Kinds the writer never produces but stored streams may hold.
TEST(StreamBinary, ReadsForeignValueKinds) {
  double d = 0.25;
  String dbl(8, '\0');
  std::memcpy(dbl.data(), &d, 8);
  struct Case {
    const char* what;
    String bytes;
    std::function<bool(TPartT*)> check;
  } cases[] = {
      {"true extended 0.1", Short("Ratio") + B({5, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}),
       [](TPartT* p) { return p->Ratio == 0.1; }},
      {"double", Short("Ratio") + B({21}) + dbl, [](TPartT* p) { return p->Ratio == 0.25; }},
      {"date", Short("Ratio") + B({17}) + dbl, [](TPartT* p) { return p->Ratio == 0.25; }},
      {"integer as float", Short("Ratio") + B({2, 3}), [](TPartT* p) { return p->Ratio == 3; }},
      {"Latin-1 short string", Short("Caption") + B({6, 1, 0xE9}), [](TPartT* p) { return p->Caption == "\xC3\xA9"; }},
      {"Latin-1 long string", Short("Caption") + B({12, 1, 0, 0, 0, 0xE9}),
       [](TPartT* p) { return p->Caption == "\xC3\xA9"; }},
      {"wide string", Short("Caption") + B({18, 2, 0, 0, 0, 'h', 0, 0xAC, 0x20}),
       [](TPartT* p) { return p->Caption == "h\xE2\x82\xAC"; }},
      {"int64 holding a small value", Short("Count") + B({19, 7, 0, 0, 0, 0, 0, 0, 0}),
       [](TPartT* p) { return p->Count == 7; }},
      {"true", Short("Visible") + B({9}), [](TPartT* p) { return p->Visible; }},
      {"nil reference", Short("Link") + B({13}), [](TPartT* p) { return p->Link == nullptr; }},
      {"collection with stored order", Short("Items") + B({14, 2, 0, 1}) + Short("Title") + B({6, 1, 'x', 0, 0}),
       [](TPartT* p) { return p->Items->Count() == 1; }},
      {"prefixed object flags", String(), [](TPartT*) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* q = new TPartT(nullptr);
    TMemoryStream in(OneObject(c.bytes));
    ReadComponent(in, q);
    EXPECT_TRUE(c.check(q));
    EXPECT_TRUE(LastReadSkippedProperties().empty());
    q->Free();
  }
  // An object with the child-position prefix ($F2 and the position) reads like any other.
  auto* q = new TFormT(nullptr);
  TMemoryStream in("TPF0" + Short("TFormT") + Short("F") + B({0}) + B({0xF2, 2, 0}) + Short("TPartT") + Short("Part1") +
                   B({0, 0, 0}));
  ReadComponent(in, q);
  EXPECT_EQ(q->Part1 != nullptr, true);
  q->Free();
}

TEST(StreamBinary, ResourceRecordHeader) {
  auto* p = new TPartT(nullptr);
  p->SetName("P");
  TMemoryStream m;
  WriteComponentRes(m, "TPartT", p);
  TMemoryStream bin;
  WriteComponent(bin, p);
  p->Free();
  String expected = B({0xFF, 0x0A, 0x00}) + "TPARTT" + B({0, 0x30, 0x10});
  uint32_t n = uint32_t(bin.Bytes().size());
  expected += B({int(n & 0xFF), int((n >> 8) & 0xFF), 0, 0}) + bin.Bytes();
  EXPECT_EQ(m.Bytes(), expected);
  m.SetPosition(0);
  EXPECT_EQ(ReadResHeader(m), n);
  EXPECT_EQ(m.Position(), 16);

  // Long names are cut to 63 characters; only a-z are folded.
  TMemoryStream h;
  WriteResHeader(h, String(70, 'a') + "\xC3\xA9", 0);
  EXPECT_EQ(h.Bytes().substr(3, 64), String(63, 'A') + '\0');
}

// ---------------------------------------------------------------- text form

TEST(StreamText, CanonicalTextOfEveryValueKind) {
  auto* root = new TFormT(nullptr);
  FillTree(root);
  String text = ComponentToText(root);
  root->Free();
  const char* expected =
      "object Form1: TFormT\r\n"
      "  Count = -300\r\n"
      "  Big = 5000000000\r\n"
      "  Letter = 'Z'\r\n"
      "  Tone = tnHigh\r\n"
      "  Visible = False\r\n"
      "  Tones = [tnLow, tnHigh]\r\n"
      "  Ratio = 0.1\r\n"
      "  Small = 1.5s\r\n"
      "  Money = 12.3456c\r\n"
      "  Caption = 'It''s a \"test\"'#13#10'second line'\r\n"
      "  Font.Name = 'Times'\r\n"
      "  Font.Size = 12\r\n"
      "  Font.Color = clRed\r\n"
      "  Font.Style = [tnMid]\r\n"
      "  Lines.Strings = (\r\n"
      "    'first'\r\n"
      "    ''\r\n"
      "    'Gr\xC3\xBC\xC3\x9F" "e')\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Title = 'One'\r\n"
      "      Width = 40\r\n"
      "    end\r\n"
      "    item\r\n"
      "      Width = 2\r\n"
      "    end>\r\n"
      "  Link = Part1\r\n"
      "  Values = (\r\n"
      "    0.0\r\n"
      "    1.0\r\n"
      "    -2.5\r\n"
      "    1E20)\r\n"
      "  UserData = {\r\n"
      "    0001FE5A}\r\n"
      "  object Part1: TPartT\r\n"
      "    Count = 70000\r\n"
      "    Font.Name = 'Arial'\r\n"
      "    Items = <>\r\n"
      "    Link = Form1\r\n"
      "    OnClick = ButtonClick\r\n"
      "    object Inner: TPartT\r\n"
      "      Caption = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +\r\n"
      "        'xxxxxx'\r\n"
      "      Font.Name = 'Arial'\r\n"
      "      Items = <>\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(text, expected);
}

TEST(StreamText, RoundTripsThroughObjectsTextAndBinary) {
  auto* root = new TFormT(nullptr);
  FillTree(root);
  String text = ComponentToText(root);
  root->Free();

  // text -> objects -> text
  TFormT* back = Reload(text);
  EXPECT_EQ(ComponentToText(back), text);
  EXPECT_EQ(back->Caption, "It's a \"test\"\r\nsecond line");
  EXPECT_EQ(back->Values, (std::vector<double>{0, 1, -2.5, 1e20}));
  EXPECT_EQ(back->UserData, String("\x00\x01\xFEZ", 4));
  ASSERT_NE(back->Part1, nullptr);  // published field bound by name
  EXPECT_EQ(back->Link, back->Part1);
  EXPECT_EQ(back->Part1->Link, back);
  ASSERT_EQ(back->Part1->ComponentCount(), 1);
  EXPECT_EQ(back->Part1->Components(0)->Name(), "Inner");
  back->Part1->OnClick(back);
  EXPECT_EQ(back->clicks, 1);
  EXPECT_EQ(back->loadedCalls, 1);
  EXPECT_TRUE(back->refSeenAtLoaded);  // references are resolved before Loaded
  back->Free();

  // Under global loading, Loaded waits for the notification.
  BeginGlobalLoading();
  TFormT* held = Reload(text);
  EXPECT_EQ(held->loadedCalls, 0);
  EXPECT_TRUE(held->ComponentState().Contains(csLoading));
  EndGlobalLoading();
  EXPECT_EQ(held->loadedCalls, 1);
  EXPECT_EQ(held->Part1->loadedCalls, 1);
  held->Free();

  // text -> binary -> text, and through the resource record
  EXPECT_EQ(ToText(ToBinary(text)), text);
  TMemoryStream in(text), res, out;
  ObjectTextToResource(in, res);
  res.SetPosition(0);
  ObjectResourceToText(res, out);
  EXPECT_EQ(out.Bytes(), text);
  EXPECT_EQ(res.Position(), res.Size());
}

TEST(StreamText, FloatsUseAPointWhateverTheFormatSettings) {
  TFormatSettings saved = FormatSettings();
  TFormatSettings fs = saved;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  SetFormatSettings(fs);
  auto* p = new TPartT(nullptr);
  p->Ratio = 1234.5;
  String text = ComponentToText(p);
  p->Free();
  EXPECT_NE(text.find("Ratio = 1234.5\r\n"), String::npos);
  auto* q = new TPartT(nullptr);
  TextToComponent(text, q);
  EXPECT_EQ(q->Ratio, 1234.5);
  q->Free();
  SetFormatSettings(saved);
}

// Hand-written layouts: the forms the writer does not produce but a person may type.
TEST(StreamText, AcceptsHandWrittenForms) {
  String text =
      "\xEF\xBB\xBF"
      "object Form1: TFormT\n"
      "  Caption = 'a' + 'b'#65#$42 +\n"
      "     'c'\n"
      "  Count = $10\n"
      "  Ratio = 1.5E3\n"
      "  Big = -7\n"
      "  visible = false\n"
      "  Tones = []\n"
      "  Font.Color = 16711680\n"
      "  Lines.Strings = ('x' 'y')\n"
      "  object TPartT\n"
      "  end\n"
      "  object : TPartT\n"
      "    Caption = '\xE9t\xE9'\n"  // Latin-1 bytes in quotes
      "  end\n"
      "  object Part1: TPartT [0]\n"
      "  end\n"
      "end";
  TFormT* f = Reload(text);
  EXPECT_EQ(f->Caption, "abABc");
  EXPECT_EQ(f->Count, 16);
  EXPECT_EQ(f->Ratio, 1500);
  EXPECT_EQ(f->Big, -7);
  EXPECT_FALSE(f->Visible);
  EXPECT_EQ(f->Font->Color, 16711680);
  EXPECT_EQ(f->Lines->Count(), 2);
  ASSERT_EQ(f->ComponentCount(), 3);
  EXPECT_EQ(f->Components(0)->Name(), "");
  EXPECT_EQ(static_cast<TPartT*>(f->Components(1))->Caption, "\xC3\xA9t\xC3\xA9");
  EXPECT_NE(f->Part1, nullptr);
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  EXPECT_NE(ComponentToText(f).find("  object TPartT\r\n"), String::npos);  // unnamed objects
  f->Free();
}

// ---------------------------------------------------------------- several trees

TEST(StreamTrees, BackToBackTreesAreReadOneByOne) {
  auto* a = new TPartT(nullptr);
  a->SetName("A");
  a->Count = 1;
  auto* b = new TPartT(nullptr);
  b->SetName("B");
  b->Count = 2;
  TMemoryStream m;
  m.WriteString(ComponentToText(a));
  WriteComponentRes(m, "TPartT", b);
  m.WriteString(ComponentToText(a) + "\r\n  \r\n");
  a->Free();
  b->Free();

  m.SetPosition(0);
  int counts[3];
  for (int& c : counts) {
    auto* p = new TPartT(nullptr);
    ReadComponentAny(m, p);
    c = p->Count;
    p->Free();
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(m.Position(), m.Size());  // trailing blanks and line ends belong to the last tree

  // The conversions also take exactly one tree each.
  TMemoryStream two(String("object A: TPartT\r\nend\r\nobject B: TPartT\r\nend\r\n"));
  TMemoryStream o1, o2;
  ObjectTextToBinary(two, o1);
  EXPECT_EQ(two.Position(), 23);
  ObjectTextToBinary(two, o2);
  EXPECT_EQ(two.Position(), two.Size());
}

// A tree read back over the object it came from restores it only with the properties the
// earlier state left out at their defaults reset first.
TEST(StreamTrees, ResetStoredPropertiesLetsAnEarlierTreeRestoreDefaults) {
  auto* p = new TPartT(nullptr);
  auto freeP = ScopeExit([&] { p->Free(); });
  p->SetName("P");
  p->Count = 3;
  const String before = ComponentToText(p);

  p->Count = 0;  // the default: an earlier non-default value stays written
  p->Tone = tnHigh;
  p->Visible = false;
  p->Tones = {tnLow};
  p->Ratio = 2.5;
  p->Caption = "changed";
  p->Font->Size = 12;
  p->Font->Name = "Times";
  p->Lines->Add("line");
  static_cast<TItemT*>(p->Items->Add())->Title = "item";
  p->SetLink(p);
  ResetStoredProperties(p, p);
  EXPECT_EQ(p->Name(), "P");

  TMemoryStream text(before);
  ReadComponentAny(text, p);
  EXPECT_EQ(ComponentToText(p), before);
}

// A part whose constructor gives other values than the defaults its class declares.
class TTunedPartT : public TPartT {
  QM_CLASS(TTunedPartT, TPartT)
public:
  explicit TTunedPartT(TComponent* owner) : TPartT(owner) {
    Count = 5;
    Visible = false;
    Tone = tnHigh;
    Ratio = 1.5;
    Caption = "made";
    Font->Size = 12;
  }
};
QM_DEFINE_CLASS(TTunedPartT) { d.Info().ChecksConstructed = TClassInfo::ccYes; }
static TClassRegistration tunedReg{TTunedPartT::StaticClass()};

// A value at its declared default is written where the constructor gives another, so it reads
// back as written; the constructor's own values and other values stay as before.
TEST(StreamTrees, ValuesAtTheirDefaultsAreWrittenWhereTheConstructorGivesOthers) {
  auto* root = new TFormT(nullptr);
  auto freeRoot = ScopeExit([&] { root->Free(); });
  root->SetName("Root");
  auto* atDefaults = new TTunedPartT(root);
  atDefaults->SetName("AtDefaults");
  atDefaults->Count = 0;
  atDefaults->Visible = true;
  atDefaults->Tone = tnLow;
  atDefaults->Ratio = 0;
  atDefaults->Caption = "";
  atDefaults->Font->Size = 8;
  (new TTunedPartT(root))->SetName("AsMade");
  auto* plain = new TPartT(root);
  plain->SetName("Plain");
  const String text = ComponentToText(root);

  auto* back = Reload(text);
  auto freeBack = ScopeExit([&] { back->Free(); });
  auto* a = DynamicAs<TTunedPartT>(back->FindComponent("AtDefaults"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Count, 0);
  EXPECT_TRUE(a->Visible);
  EXPECT_EQ(a->Tone, tnLow);
  EXPECT_EQ(a->Ratio, 0);
  EXPECT_EQ(a->Caption, "");
  EXPECT_EQ(a->Font->Size, 8);
  EXPECT_EQ(ComponentToText(back), text);
  // Only what a reader would not restore is added: the others write what they always did.
  const size_t asMade = text.find("object AsMade"), plainAt = text.find("object Plain");
  EXPECT_EQ(text.substr(asMade, plainAt - asMade),
            "object AsMade: TTunedPartT\r\n    Count = 5\r\n    Tone = tnHigh\r\n    Visible = False\r\n"
            "    Ratio = 1.5\r\n    Caption = 'made'\r\n    Font.Name = 'Arial'\r\n    Font.Size = 12\r\n"
            "    Items = <>\r\n  end\r\n  ");
  EXPECT_EQ(text.find("Count", plainAt), String::npos);
}

// ---------------------------------------------------------------- references

class StreamRefs : public ::testing::Test {
protected:
  void TearDown() override {
    RemoveFixupReferences(nullptr, "");
    for (TComponent* c : made) {
      UnregisterGlobalRoot(c);
      c->Free();
    }
  }
  template <class T> T* Make(const char* name, bool global) {
    auto* c = new T(nullptr);
    c->SetName(name);
    if (global) RegisterGlobalRoot(c);
    made.push_back(c);
    return c;
  }
  std::vector<TComponent*> made;
};

TEST_F(StreamRefs, ReferenceToALaterRootStaysPendingUntilItExists) {
  const char* text =
      "object Main: TFormT\r\n"
      "  Link = DataModule1.datCompany\r\n"
      "  object Part1: TPartT\r\n"
      "    Link = Other.Thing\r\n"
      "  end\r\n"
      "end\r\n";
  auto* main = Make<TFormT>("", false);
  TextToComponent(text, main);
  EXPECT_EQ(main->Link, nullptr);
  EXPECT_EQ(PendingFixupCount(), 2);
  EXPECT_EQ(main->loadedCalls, 1);  // Loaded ran although references are pending

  TStringList names;
  GetFixupReferenceNames(main, &names);
  EXPECT_EQ(names.CommaText(), "DataModule1,Other");

  // The data module appears later: registering it resolves the reference.
  auto* dm = new TPartT(nullptr);
  made.push_back(dm);
  auto* company = new TPartT(dm);
  company->SetName("datCompany");
  dm->SetName("DataModule1");
  RegisterGlobalRoot(dm);
  EXPECT_EQ(main->Link, company);
  EXPECT_EQ(PendingFixupCount(), 1);

  // Redirected to another root name, the other reference resolves too.
  RedirectFixupReferences(main, "Other", "DataModule1");
  auto* thing = new TPartT(dm);
  thing->SetName("Thing");
  GlobalFixupReferences();
  EXPECT_EQ(main->Part1->Link, thing);
  EXPECT_EQ(PendingFixupCount(), 0);
}

TEST_F(StreamRefs, PendingReferencesOfAFreedComponentAreDropped) {
  auto* main = Make<TFormT>("", false);
  TextToComponent("object Main: TFormT\r\n  object Part1: TPartT\r\n    Link = Later.X\r\n  end\r\nend\r\n", main);
  EXPECT_EQ(PendingFixupCount(), 1);
  main->Part1->Free();
  EXPECT_EQ(PendingFixupCount(), 0);
  // The same for a collection item that holds one.
  TextToComponent("object Main: TFormT\r\n  Items = <\r\n    item\r\n      Ref = Later.X\r\n    end>\r\nend\r\n", main);
  EXPECT_EQ(PendingFixupCount(), 1);
  main->Items->Clear();
  EXPECT_EQ(PendingFixupCount(), 0);
  auto* later = Make<TPartT>("Later", false);
  (new TPartT(later))->SetName("X");
  RegisterGlobalRoot(later);  // must not touch the freed component
  UnregisterGlobalRoot(later);
}

TEST_F(StreamRefs, WriterNamesReferencesByRoot) {
  auto* other = Make<TPartT>("DataModule1", true);
  auto* company = new TPartT(other);
  company->SetName("datCompany");
  auto* form = Make<TFormT>("Main", false);
  auto* part = new TPartT(form);
  part->SetName("Part1");
  part->SetLink(company);
  form->SetLink(other);
  auto* inner = new TPartT(part);
  inner->SetName("Inner");
  inner->SetLink(form);
  String text = ComponentToText(form);
  EXPECT_NE(text.find("  Link = DataModule1\r\n"), String::npos);
  EXPECT_NE(text.find("    Link = DataModule1.datCompany\r\n"), String::npos);
  EXPECT_NE(text.find("      Link = Main\r\n"), String::npos);

  auto* back = Make<TFormT>("", false);
  TextToComponent(text, back);
  EXPECT_EQ(back->Name(), "Main");
  EXPECT_EQ(back->Link, other);
  EXPECT_EQ(back->Part1->Link, company);
  EXPECT_EQ(static_cast<TPartT*>(back->Part1->Components(0))->Link, back);
  EXPECT_EQ(PendingFixupCount(), 0);
  UnregisterGlobalRoot(other);
}

TEST_F(StreamRefs, RootNameIsMadeUniqueAmongLiveRoots) {
  Make<TPartT>("DataModule1", true);
  Make<TPartT>("DataModule1_1", true);
  auto* p = Make<TPartT>("", false);
  TextToComponent("object DataModule1: TPartT\r\nend\r\n", p);
  EXPECT_EQ(p->Name(), "DataModule1_2");
  for (TComponent* c : made) UnregisterGlobalRoot(c);
}

// ---------------------------------------------------------------- reader hooks and errors

TEST(StreamHooks, SkipsEveryUnreadablePropertyAndItsValue) {
  ClearSkippedPropertiesLog();
  const char* text =
      "object Form1: TFormT\r\n"
      "  Count = 1\r\n"
      "  Captoin = 'typo'\r\n"
      "  Tone = tnNone\r\n"
      "  Nothing = (\r\n"
      "    1\r\n"
      "    (2 'x' [a])\r\n"
      "    <\r\n"
      "      item\r\n"
      "        A = {00}\r\n"
      "      end>)\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Wdth = 3\r\n"
      "      Title = 'kept'\r\n"
      "    end>\r\n"
      "  Visible = 3.5\r\n"
      "  Font.Nope = 1\r\n"
      "  Values = ('x')\r\n"
      "  Big = 9\r\n"
      "  object Part1: TPartT\r\n"
      "    OnClick = NoSuchMethod\r\n"
      "    Count = 2\r\n"
      "  end\r\n"
      "end\r\n";
  TFormT* f = Reload(text);
  EXPECT_EQ(f->Count, 1);
  EXPECT_EQ(f->Big, 9);
  EXPECT_EQ(f->Part1->Count, 2);
  EXPECT_EQ(static_cast<TItemT*>(f->Items->Items(0))->Title, "kept");
  const auto& skipped = LastReadSkippedProperties();
  ASSERT_EQ(skipped.size(), 8u);
  EXPECT_EQ(skipped[0], "Error reading Form1.Captoin: Property Captoin does not exist");
  EXPECT_NE(skipped[1].find("Form1.Tone"), String::npos);
  EXPECT_NE(skipped[3].find("Form1.Items[0].Wdth"), String::npos);
  EXPECT_NE(skipped[7].find("Form1.Part1.OnClick: Method NoSuchMethod not found"), String::npos);
  f->Free();
  // A later read without faults leaves the log of all reads as it was.
  Reload("object Form1: TFormT\r\nend\r\n")->Free();
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  EXPECT_EQ(SkippedPropertiesLog().size(), 8u);
}

TEST(StreamHooks, EnumerationNumbersOutsideTheTypeAreSkipped) {
  for (const char* v : {"3", "-1", "26115"}) {
    TFormT* f = Reload(String("object Form1: TFormT\r\n  Tone = ") + v + "\r\nend\r\n");
    EXPECT_EQ(f->Tone, tnLow) << v;
    ASSERT_EQ(LastReadSkippedProperties().size(), 1u) << v;
    EXPECT_NE(LastReadSkippedProperties()[0].find(String("Invalid property value: ") + v), String::npos);
    f->Free();
  }
  TFormT* f = Reload("object Form1: TFormT\r\n  Tone = 2\r\nend\r\n");
  EXPECT_EQ(f->Tone, tnHigh);
  f->Free();
}

TEST(StreamHooks, OnErrorDecidesAndNameHooksRewrite) {
  const char* text =
      "object Form1: TFormT\r\n"
      "  Captoin = 'typo'\r\n"
      "  object Part1: TPartT\r\n"
      "    Link = Wrong\r\n"
      "  end\r\n"
      "end\r\n";
  {
    auto* f = new TFormT(nullptr);
    TMemoryStream m(text);
    std::vector<String> seen;
    ReadComponentAny(m, f, [&](TReader& r) {
      r.OnError = [&](TReader*, const String& msg, bool& handled) {
        seen.push_back(msg);
        handled = true;
      };
      r.OnSetName = [](TReader*, TComponent*, String& name) { name += "x"; };
      r.OnReferenceName = [](TReader*, String& name) { name = "Form1"; };
    });
    EXPECT_EQ(seen.size(), 1u);
    ASSERT_NE(f->FindComponent("Part1x"), nullptr);
    EXPECT_EQ(static_cast<TPartT*>(f->FindComponent("Part1x"))->Link, f);
    f->Free();
  }
  {
    auto* f = new TFormT(nullptr);
    TMemoryStream m(text);
    EXPECT_THROW(ReadComponentAny(m, f, [](TReader& r) { r.OnError = [](TReader*, const String&, bool&) {}; }),
                 EReadError);
    EXPECT_EQ(f->ComponentState().Contains(csLoading), false);  // loading ends on every path
    f->Free();
  }
}

// ---------------------------------------------------------------- bad input

TEST(StreamBadInput, CorruptTextRaisesParserErrorsWithTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "'object' expected but end of text found on line 1"},
      {"object A: TPartT\r\n  Count = 1\r\n", "'end' expected but end of text found on line 3"},
      {"object A: TPartT\r\n  Caption = 'abc\r\nend", "Unterminated string on line 2"},
      {"object A: TPartT\r\n  UserData = {0A0", "Unterminated binary data on line 2"},
      {"object A: TPartT\r\n  UserData = {0A0}\r\nend", "odd number of digits on line 2"},
      {"object A: TPartT\r\n  UserData = {0G}\r\nend", "Invalid binary data on line 2"},
      {"object A: TPartT\r\n  Count 1\r\nend", "'=' expected but a number found on line 2"},
      {"object A: TPartT\r\n  Count = 99999999999999999999\r\nend", "Invalid integer"},
      {"object A: TPartT\r\n  Tones = [a b]\r\nend", "',' expected"},
      {"object A: TPartT\r\n  Caption = #99999999\r\nend", "Character code out of range"},
      {"object A: 9\r\nend", "An identifier expected"},
      {"object A: TPartT\r\n  Items = <\r\n    item\r\n", "'end' expected but end of text found on line 4"},
  };
  for (const Case& c : cases) {
    try {
      ToBinary(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const EParserError& e) {
      EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
    }
  }
  // A duplicate name stops the read; the component made so far is not left loading.
  auto* f = new TFormT(nullptr);
  EXPECT_THROW(TextToComponent("object F: TFormT\r\n  object A: TPartT\r\n  end\r\n  object a: TPartT\r\n"
                               "  end\r\nend\r\n", f),
               EComponentError);
  ASSERT_EQ(f->ComponentCount(), 2);
  EXPECT_FALSE(f->Components(1)->ComponentState().Contains(csLoading));
  f->Free();
  // A class name whose length byte would read back as an object prefix.
  EXPECT_THROW(ToBinary("object A: T" + String(239, 'Y') + "\r\nend"), EParserError);
  // Deep nesting is refused, not a stack overflow.
  String deep = "object A: TPartT\r\n  Values = " + String(100000, '(') + "\r\nend";
  EXPECT_THROW(ToBinary(deep), EParserError);
}

TEST(StreamBadInput, CorruptBinaryRaisesReadErrorsWithThePosition) {
  auto* root = new TFormT(nullptr);
  FillTree(root);
  TMemoryStream m;
  WriteComponent(m, root);
  root->Free();
  const String good = m.Bytes();
  // Every truncation fails cleanly, in the reader and in the text conversion.
  for (size_t n = 0; n < good.size(); ++n) {
    TMemoryStream in(good.substr(0, n));
    auto* f = new TFormT(nullptr);
    EXPECT_THROW(ReadComponent(in, f), EReadError) << n;
    f->Free();
    TMemoryStream in2(good.substr(0, n)), out;
    EXPECT_THROW(ObjectBinaryToText(in2, out), EReadError) << n;
  }
  struct Case {
    String bytes;
    const char* message;
  } cases[] = {
      {"TPF1", "\"TPF0\" expected at position"},
      {OneObject(Short("Caption") + B({12, 0xFF, 0xFF, 0xFF, 0x7F})), "Unexpected end of stream"},
      {OneObject(Short("Caption") + B({99})), "Invalid value tag 99 at position"},
      {"TPF0" + Short("TNoSuchClass") + Short("X") + B({0, 0}), "Class TNoSuchClass not found"},
  };
  for (const Case& c : cases) {
    TMemoryStream in(c.bytes);
    try {
      ReadComponent(in, static_cast<TComponent*>(nullptr));
      ADD_FAILURE() << c.message;
    } catch (const EFilerError& e) {
      EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
    }
  }
  // Resource records: a wrong second byte and a length beyond the stream.
  TMemoryStream bad(B({0xFF, 0x0B, 0, 'X', 0, 0x30, 0x10, 1, 0, 0, 0}));
  EXPECT_THROW(ReadResHeader(bad), EReadError);
  TMemoryStream longer(B({0xFF, 0x0A, 0, 'X', 0, 0x30, 0x10, 0xFF, 0xFF, 0xFF, 0x7F}) + "TPF0");
  TMemoryStream out;
  try {
    ObjectResourceToText(longer, out);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("Invalid stream format"), String::npos);
  }
}

// ---------------------------------------------------------------- layouts

class TLayoutModuleT : public TDataModule {
  QM_CLASS(TLayoutModuleT, TDataModule)
public:
  explicit TLayoutModuleT(TComponent* owner) : TDataModule(owner) {}
  TPartT* partA = nullptr;
  int created = 0;
  void ModuleCreate(TObject*) { ++created; }
};
QM_DEFINE_CLASS(TLayoutModuleT) {
  d.Field("partA", &TLayoutModuleT::partA);
  d.Method("ModuleCreate", &TLayoutModuleT::ModuleCreate);
}

TEST(StreamLayouts, DataModuleReadsItsLayoutResource) {
  TempDir dir;
  ForceDirectories(dir.file("layouts"));
  TStringList layout;
  layout.SetText(
      "object Module1: TLayoutModuleT\n"
      "  OnCreate = ModuleCreate\n"
      "  object partA: TPartT\n"
      "    Count = 4\n"
      "  end\n"
      "end\n");
  layout.SaveToFile(dir.file("layouts/TLayoutModuleT.dfm"));
  String savedDir = ResourceDir();
  SetResourceDir(dir.path());
  auto* m = static_cast<TLayoutModuleT*>(CreateInstance(TLayoutModuleT::StaticClass(), nullptr));
  SetResourceDir(savedDir);
  EXPECT_EQ(m->ClassType(), TLayoutModuleT::StaticClass());
  EXPECT_EQ(m->Name(), "Module1");
  ASSERT_NE(m->partA, nullptr);
  EXPECT_EQ(m->partA->Count, 4);
  EXPECT_EQ(m->partA->Owner(), m);
  EXPECT_EQ(m->created, 1);
  EXPECT_EQ(FindGlobalComponent("Module1"), m);
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  m->Free();
  EXPECT_EQ(FindGlobalComponent("Module1"), nullptr);
}

// A read's watch steps come inside a long value too, between a list's entries and a
// collection's items, so a Cancel is heard there: a watch that stops at its tenth step stops
// the read of one property holding megabytes of lines, or a hundred thousand empty items.
TEST(StreamWatch, StepsComeBetweenTheEntriesOfOneLongValue) {
  auto lines = [](TPartT* p) {
    for (int i = 0; i < 100000; ++i) p->Lines->Add("invoice ledger balance payment customer total VAT quill");
  };
  auto items = [](TPartT* p) {
    for (int i = 0; i < 100000; ++i) p->Items->Add();
  };
  for (auto fill : {+lines, +items}) {
    auto* source = new TPartT(nullptr);
    source->SetName("P");
    fill(source);
    TMemoryStream stream;
    WriteComponent(stream, source);
    source->Free();
    int steps = 0;
    TStreamWatch watch([&] {
      if (++steps == 10) throw EReadStopped("stopped");
    });
    auto* back = new TPartT(nullptr);
    stream.SetPosition(0);
    EXPECT_THROW(ReadComponent(stream, back), EReadStopped);
    EXPECT_EQ(steps, 10);
    back->Free();
  }
}

}  // namespace
