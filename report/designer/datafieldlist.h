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
  TTreeView* DatafieldListbox = nullptr;
};
