#include <gtest/gtest.h>

#include "platform/core/classes.h"
#include "tests/support/testsupport.h"

namespace {

TEST(StringList, NameValuePairs) {
  TStringList l;
  l.SetText("Key=a=b\r\nkey=second\r\nplain\r\n=empty name");
  EXPECT_EQ(l.Names(0), "Key");
  EXPECT_EQ(l.ValueFromIndex(0), "a=b");  // the first "=" splits
  EXPECT_EQ(l.Values("KEY"), "a=b");      // names ignore case; the first match wins
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.IndexOfName("plain"), -1);
  EXPECT_EQ(l.Values("missing"), "");

  l.SetValue("KEY", "new");  // replaces in place, under the name given
  EXPECT_EQ(l.Get(0), "KEY=new");
  l.SetValue("Added", "1");
  EXPECT_EQ(l.Get(l.Count() - 1), "Added=1");
  l.SetValue("key", "");  // an empty value deletes the first pair of that name
  EXPECT_EQ(l.Get(0), "key=second");
  EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, TextAndCommaText) {
  TStringList l;
  l.SetText("a\rb\nc\r\n\r\nd");  // CR, LF and CR LF all end a line
  EXPECT_EQ(l.ToVector(), (std::vector<String>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\n\r\nd\r\n");

  struct Case {
    std::vector<String> items;
    const char* text;
  } cases[] = {
      {{"a", "b c", "d,e", "say \"hi\"", "", "f"}, "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\",,f"},
      {{""}, "\"\""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    TStringList w;
    for (const String& s : c.items) w.Add(s);
    EXPECT_EQ(w.CommaText(), c.text);
    TStringList r;
    r.SetCommaText(c.text);
    EXPECT_EQ(r.ToVector(), c.items) << c.text;
  }
  // Unquoted blanks separate items too; a trailing comma adds an empty one.
  l.SetCommaText(" x  y ,z,");
  EXPECT_EQ(l.ToVector(), (std::vector<String>{"x", "y", "z", ""}));
}

TEST(StringList, SortedDuplicatesCaseAndObjects) {
  TStringList l;
  TObject a, b, c;
  l.AddObject("pear", &a);
  l.AddObject("Apple", &b);
  l.AddObject("fig", &c);
  l.SetSorted(true);  // objects travel with their strings
  EXPECT_EQ(l.CommaText(), "Apple,fig,pear");
  EXPECT_EQ(l.Objects(0), &b);
  EXPECT_EQ(l.Objects(2), &a);
  EXPECT_EQ(l.Add("APPLE"), 0);  // dupIgnore: the existing index, nothing added
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Add("banana"), 1);  // inserted in order
  int at = -1;
  EXPECT_FALSE(l.Find("cherry", at));
  EXPECT_EQ(at, 2);
  EXPECT_THROW(l.Insert(0, "x"), EStringListError);
  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("Fig"), EStringListError);

  EXPECT_EQ(l.IndexOf("PEAR"), 3);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("PEAR"), -1);
  EXPECT_EQ(l.IndexOf("pear"), 3);
  l.Duplicates = dupAccept;
  l.Add("Pear");
  EXPECT_EQ(l.Count(), 5);

  EXPECT_THROW(l.Get(5), EStringListError);
  EXPECT_THROW(l.Delete(-1), EStringListError);
}

TEST(StringList, ChangeEventsAndFiles) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&](TObject*) { ++changes; };
  l.Add("one");
  l.BeginUpdate();
  l.Add("two");
  l.Add("three");
  l.EndUpdate();  // one event for the whole update
  EXPECT_EQ(changes, 2);
  l.Move(2, 0);
  EXPECT_EQ(l.CommaText(), "three,one,two");
  l.Exchange(0, 2);
  EXPECT_EQ(l.CommaText(), "two,one,three");

  TempDir dir;
  l.SaveToFile(dir.file("list.txt"));
  TStringList back;
  EXPECT_THROW(back.LoadFromFile(dir.file("LIST.TXT")), EFOpenError);  // names match exactly
  back.LoadFromFile(dir.file("list.txt"));
  EXPECT_EQ(back.Text(), l.Text());
  EXPECT_THROW(back.LoadFromFile(dir.file("absent.txt")), EFOpenError);
}

TEST(List, IndexesAreChecked) {
  TList l;
  int x = 1, y = 2, z = 3;
  l.Add(&x);
  l.Add(&y);
  l.Insert(0, &z);
  l.Move(0, 2);
  EXPECT_EQ(l.Get(0), &x);
  EXPECT_EQ(l.Last(), &z);
  EXPECT_EQ(l.Remove(&y), 1);
  EXPECT_EQ(l.IndexOf(&y), -1);
  try {
    l.Get(5);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  EXPECT_THROW(l.Insert(3, &x), EListError);
  EXPECT_THROW(l.Exchange(0, -1), EListError);
}

class TNoteT : public TCollectionItem {
  QM_CLASS(TNoteT, TCollectionItem)
public:
  explicit TNoteT(TCollection* c) : TCollectionItem(c) {}
  String Text;
  void Assign(TPersistent* src) override {
    if (auto* n = DynamicAs<TNoteT>(src)) Text = n->Text;
    else TCollectionItem::Assign(src);
  }
};
class TUpdateCounter : public TCollection {
  QM_CLASS(TUpdateCounter, TCollection)
public:
  TUpdateCounter() : TCollection(TNoteT::StaticClass()) {}
  int updates = 0;
  void Update(TCollectionItem*) override { ++updates; }
};

TEST(Collection, ItemsIndexesAndAssign) {
  TUpdateCounter c;
  auto add = [&](const char* text, int at = -1) {
    auto* n = static_cast<TNoteT*>(at < 0 ? c.Add() : c.Insert(at));
    n->Text = text;
    return n;
  };
  TNoteT* a = add("a");
  add("b");
  TNoteT* z = add("z", 0);
  EXPECT_EQ(z->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  a->SetIndex(2);
  EXPECT_EQ(static_cast<TNoteT*>(c.Items(1))->Text, "b");
  EXPECT_EQ(c.Items(2)->GetNamePath(), "TUpdateCounter[2]");
  c.Delete(0);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_THROW(c.Items(2), EListError);

  TUpdateCounter copy;
  copy.Assign(&c);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<TNoteT*>(copy.Items(1))->Text, "a");
  EXPECT_EQ(copy.updates, 1);  // one update for the whole assignment
  // A source of another kind is refused with the class library's message.
  TStringList strings;
  try {
    copy.Assign(&strings);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TStringList to a TUpdateCounter");
  }
}

// A collection of a million items is filled, copied, cleared and freed item by item in time in
// proportion to its count (each item removed is looked for from where Clear takes it).
TEST(Collection, AMillionItemsAreCopiedAndClearedInOnePass) {
  constexpr int n = 1000000;
  TUpdateCounter c;
  c.BeginUpdate();
  for (int i = 0; i < n; ++i) c.Add();
  c.EndUpdate();
  static_cast<TNoteT*>(c.Items(n - 1))->Text = "last";
  {
    TUpdateCounter copy;
    copy.Add();
    copy.Assign(&c);  // clears the one it held first
    ASSERT_EQ(copy.Count(), n);
    EXPECT_EQ(static_cast<TNoteT*>(copy.Items(n - 1))->Text, "last");
  }  // freed whole
  c.updates = 0;
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.updates, 1);
}

}  // namespace

QM_DEFINE_CLASS(TNoteT) { d.Str("Text", &TNoteT::Text); }
QM_DEFINE_CLASS(TUpdateCounter) {}
