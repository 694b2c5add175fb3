#pragma once
// The static map of the program's windows.

#include "controls/gradientcontrols.h"

class TfrmMap : public TForm {
  QM_CLASS(TfrmMap, TForm)
public:
  explicit TfrmMap(TComponent* owner);
  ~TfrmMap() override;
  void XiButton1Click(TObject* sender);
  TXiButton* XiButton1 = nullptr;
};

extern TfrmMap* frmMap;
