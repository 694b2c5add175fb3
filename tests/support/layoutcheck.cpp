#include "tests/support/layoutcheck.h"

#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/toolbar.h"

namespace {

String stripHotkey(const String& s) {
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

int textWidth(TControl* c, const String& text) {
  TBitmap b;
  b.Canvas()->Font()->Assign(c->Font());
  return b.Canvas()->TextWidth(stripHotkey(text));
}

String where(TControl* c) {
  String path;
  for (TControl* p = c; p; p = p->Parent())
    path = (p->Name().empty() ? p->ClassName() : p->Name()) + (path.empty() ? "" : "." + path);
  return path;
}

// The room a platform control needs around its caption; -1 for controls whose caption is not checked.
int captionMargin(TControl* c) {
  if (c->Is<TCheckBox>() || c->Is<TRadioButton>()) return 20;
  if (c->Is<TSpeedButton>()) return static_cast<TSpeedButton*>(c)->Caption().empty() ? -1 : 4;
  if (c->Is<TButton>()) return 8;
  if (c->Is<TGroupBox>() || c->Is<TRadioGroup>()) return 16;
  if (auto* l = DynamicAs<TLabel>(c); l && !l->AutoSize() && !l->WordWrap()) return 0;
  return -1;
}

}  // namespace

void CheckLayout(TWinControl* parent, std::vector<String>& problems, const CaptionRoom& room) {
  std::vector<TControl*> shown;
  for (TControl* c : parent->ControlList()) {
    if (!c->Visible()) continue;
    shown.push_back(c);
    const TRect r = parent->ClientRect();
    // A scroll box shows any part of what it holds.
    if (!parent->Is<TScrollBox>() &&
        (c->Left() < 0 || c->Top() < 0 || c->Left() + c->Width() > r.Right || c->Top() + c->Height() > r.Bottom))
      problems.push_back(where(c) + " lies outside its parent");
    if (auto* b = DynamicAs<TSpeedButton>(c); b && b->Caption().empty() && b->Glyph()->Empty())
      problems.push_back(where(c) + " shows neither caption nor picture");
    int margin = room ? room(c) : -1;
    if (margin < 0) margin = captionMargin(c);
    if (margin >= 0 && !c->Caption().empty() && textWidth(c, c->Caption()) + margin > c->Width())
      problems.push_back(where(c) + " cuts its caption \"" + c->Caption() + "\"");
    if (auto* w = DynamicAs<TWinControl>(c)) CheckLayout(w, problems, room);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      TControl *a = shown[i], *b = shown[j];
      // Bevels are drawn behind what they frame.
      if (a->Is<TBevel>() || b->Is<TBevel>()) continue;
      bool apart = a->Left() + a->Width() <= b->Left() || b->Left() + b->Width() <= a->Left() ||
                   a->Top() + a->Height() <= b->Top() || b->Top() + b->Height() <= a->Top();
      if (!apart) problems.push_back(where(a) + " and " + where(b) + " overlap");
    }
}
