#pragma once
// Dialogs built in code: a control owned by its form, named and placed on a parent (the form
// itself unless given), and the plain caption labels beside the edits.

#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

template <class T> T* Make(TForm* form, TWinControl* parent, const String& name, int l, int t, int w, int h) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

template <class T> T* Make(TForm* form, const String& name, int l, int t, int w, int h) {
  return Make<T>(form, form, name, l, t, w, h);
}

// An unnamed label: nothing reads these back.
inline TLabel* AddLabel(TForm* form, TWinControl* parent, const String& text, int l, int t, int w = 300) {
  auto* c = new TLabel(form);
  c->SetParent(parent);
  c->SetBounds(l, t, w, 16);
  c->SetCaption(text);
  return c;
}

inline TLabel* AddLabel(TForm* form, const String& text, int l, int t, int w = 160) {
  return AddLabel(form, form, text, l, t, w);
}
