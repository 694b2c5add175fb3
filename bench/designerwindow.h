// The designer window as the benchmarks open it.
#pragma once

#include "platform/forms/forms.h"
#include "report/designer/designerform.h"
#include "report/designer/qrepdesigner.h"

// Creates, shows and opens file; the window is painted when the call returns.
inline TReportDesignerForm* OpenDesignerWindow(const String& file) {
  auto* w = new TReportDesignerForm(nullptr);
  w->AfterConstruction();
  w->Show();
  Screen->SetActiveForm(w);
  w->QRepDesigner1->OpenReportFile(file);
  w->Repaint();
  Application->ProcessMessages();
  return w;
}
