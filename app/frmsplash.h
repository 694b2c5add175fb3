#pragma once
// The splash window shown while the program starts: it stays up until its timer has fired once.

#include "controls/qxanimator.h"
#include "controls/gradientcontrols.h"

class TfrmSplashscreen : public TForm {
  QM_CLASS(TfrmSplashscreen, TForm)
public:
  explicit TfrmSplashscreen(TComponent* owner);
  ~TfrmSplashscreen() override;
  void Timer1Timer(TObject* sender);

  TXiPanel* XiPanel1 = nullptr;
  TBevel* Bevel1 = nullptr;
  TImage* Image1 = nullptr;
  TLabel* Label1 = nullptr;
  TQxGIFAnimator* QxGIFAnimator1 = nullptr;
  TTimer* Timer1 = nullptr;
};

extern TfrmSplashscreen* frmSplashscreen;
