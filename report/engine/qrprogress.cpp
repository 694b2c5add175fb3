#include "report/engine/qrprogress.h"

#include "platform/forms/messages.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrprinter.h"

QM_DEFINE_CLASS(TQRProgressForm) {
  d.Field("Info", &TQRProgressForm::Info);
  d.Field("CancelButton", &TQRProgressForm::CancelButton);
  d.Field("Gauge", &TQRProgressForm::Gauge);
  d.Method("CancelButtonClick", &TQRProgressForm::CancelButtonClick);
}

TQRProgressForm::TQRProgressForm(TComponent* owner) : TForm(owner) {
  SetName("QRProgressForm");
  SetCaption("Printing progress");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  Position = poScreenCenter;
  SetClientWidth(149);
  SetClientHeight(97);
  SetParentFont(true);

  Info = new TLabel(this);
  Info->SetName("Info");
  Info->SetParent(this);
  Info->SetAutoSize(false);
  Info->SetBounds(0, 44, 145, 13);
  Info->SetAlignment(taCenter);
  Info->SetCaption("");

  CancelButton = new TButton(this);
  CancelButton->SetName("CancelButton");
  CancelButton->SetParent(this);
  CancelButton->SetBounds(36, 60, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetTabOrder(0);
  CancelButton->OnClick = [this](TObject* sender) { CancelButtonClick(sender); };

  Gauge = new TProgressBar(this);
  Gauge->SetName("Gauge");
  Gauge->SetParent(this);
  Gauge->SetBounds(16, 18, 114, 16);
  Gauge->SetMin(0);
  Gauge->SetMax(100);
  Gauge->SetTabOrder(1);
}

void TQRProgressForm::CancelButtonClick(TObject*) {
  if (QRPrinter) QRPrinter->MarkAborted();
}

void TQRProgressForm::WndProc(TMessage& m) {
  if (m.Msg != CM_QRPROGRESSUPDATE) {
    TForm::WndProc(m);
    return;
  }
  if (!QRPrinter) return;
  int p = QRPrinter->Progress();
  // Only whole steps of five move the bar, so a long run does not repaint on every record.
  if (p % 5 != 0) return;
  Gauge->SetPosition(p);
  Info->SetCaption(IntToStr(p) + "% " + QRMessage(SqrCompleted));
  if (Application) Application->ProcessMessages();
}
