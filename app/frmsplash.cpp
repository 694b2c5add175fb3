#include "app/frmsplash.h"

TfrmSplashscreen* frmSplashscreen = nullptr;

QM_DEFINE_CLASS(TfrmSplashscreen) {
  d.Method("Timer1Timer", &TfrmSplashscreen::Timer1Timer);
  d.Field("XiPanel1", &TfrmSplashscreen::XiPanel1);
  d.Field("Bevel1", &TfrmSplashscreen::Bevel1);
  d.Field("Image1", &TfrmSplashscreen::Image1);
  d.Field("Label1", &TfrmSplashscreen::Label1);
  d.Field("QxGIFAnimator1", &TfrmSplashscreen::QxGIFAnimator1);
  d.Field("Timer1", &TfrmSplashscreen::Timer1);
}

TfrmSplashscreen::TfrmSplashscreen(TComponent* owner) : TForm(owner) { frmSplashscreen = this; }

TfrmSplashscreen::~TfrmSplashscreen() {
  if (frmSplashscreen == this) frmSplashscreen = nullptr;
}

void TfrmSplashscreen::Timer1Timer(TObject*) { Timer1->SetEnabled(false); }

static TClassRegistration splashClass{TfrmSplashscreen::StaticClass()};
