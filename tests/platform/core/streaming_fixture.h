#pragma once
// Small component classes with one published property of every kind, for the stream tests.

#include <vector>

#include "platform/core/classes.h"
#include "platform/core/streaming.h"

namespace streamtest {

enum TTone { tnLow, tnMid, tnHigh };
const TEnumInfo& ToneEnum();

class TFontT : public TPersistent {
  QM_CLASS(TFontT, TPersistent)
public:
  String Name = "Arial";
  int Size = 8;
  int Color = 0;
  TSet<TTone> Style;
};

class TItemT : public TCollectionItem {
  QM_CLASS(TItemT, TCollectionItem)
public:
  explicit TItemT(TCollection* c) : TCollectionItem(c) {}
  String Title;
  int Width = 0;
  TComponent* Ref = nullptr;  // not freed-notified: tests keep the target alive
};

// A component that owns its children and lists them as its stream children.
class TPartT : public TComponent {
  QM_CLASS(TPartT, TComponent)
public:
  explicit TPartT(TComponent* owner);
  ~TPartT() override;
  int Count = 0;
  int64_t Big = 0;
  int Letter = 'A';
  TTone Tone = tnLow;
  bool Visible = true;
  TSet<TTone> Tones;
  double Ratio = 0;
  double Small = 0;
  double Money = 0;
  String Caption;
  TFontT* Font;
  TStringList* Lines;
  TOwnedCollection* Items;
  TComponent* Link = nullptr;
  TEvent<TObject*> OnClick;
  std::vector<double> Values;  // defined property "Values"
  String UserData;             // defined binary property "UserData"
  int loadedCalls = 0;
  bool refSeenAtLoaded = false;

  TComponent* GetLink() const { return Link; }
  void SetLink(TComponent* c);
  TFontT* GetFont() const { return Font; }
  void SetFont(TFontT* f) { Font->Assign(f); }
  TStringList* GetLines() const { return Lines; }
  void SetLines(TStringList* l) { Lines->Assign(l); }
  TOwnedCollection* GetItems() const { return Items; }
  void SetItems(TOwnedCollection* c) { Items->Assign(c); }

  void Notification(TComponent* c, TOperation op) override;
  void DefineProperties(TFiler* filer) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  void Loaded() override;
};

// A root with published methods for events.
class TFormT : public TPartT {
  QM_CLASS(TFormT, TPartT)
public:
  explicit TFormT(TComponent* owner) : TPartT(owner) {}
  int clicks = 0;
  void ButtonClick(TObject*) { ++clicks; }
  TPartT* Part1 = nullptr;  // published field
};

// Fills root with one child and every kind of value.
void FillTree(TFormT* root);

// The tree as text, read back into a fresh root.
TFormT* Reload(const String& text);

}  // namespace streamtest
