#pragma once
// The data-field list window: a small tool window over the designer whose tree shows each
// offered data source with its fields; a field is dragged from it onto a band or the report.
// The designer creates, fills and places it.

#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"

class TDatafieldListform : public TForm {
  QM_CLASS(TDatafieldListform, TForm)
public:
  explicit TDatafieldListform(TComponent* owner);
  // A window manager cuts a title that leaves no room for its icon and buttons (three of them,
  // for a tool window under some managers): the window is kept at least as wide as its title
  // needs beside them.
  void SetText(const String& s) override;
  // The width the title needs beside the window manager's icon and buttons.
  static int TitleWidth(const String& Title);
  TTreeView* DatafieldListbox = nullptr;
};
