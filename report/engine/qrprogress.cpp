#include "report/engine/qrprogress.h"

#include "platform/core/threads.h"
#include "platform/core/weakref.h"
#include "platform/data/session.h"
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

namespace {

// The window of a statement running long, and what it switched off meanwhile.
class TRunningQuery {
public:
  bool Watch(uint32_t elapsedMs, bool finished) {
    if (!IsMainThread() || !Application || !Screen) return false;
    // A statement run by a message handled meanwhile belongs to this wait.
    if (pumping_) return cancelled_;
    if (finished) {
      close();
      return false;
    }
    if (scopeCancelled_) return true;
    if (!form_ && elapsedMs >= kQueryWindowAfterMs) open();
    if (!form_) return false;
    const uint32_t now = GetTickCount();
    if (uint32_t(now - lastPump_) >= kQueryPumpMs) {
      lastPump_ = now;
      pumping_ = true;
      try {
        Application->ProcessMessages();
      } catch (...) {
        pumping_ = false;
        throw;
      }
      pumping_ = false;
    }
    return cancelled_;
  }
  void Cancel() {
    cancelled_ = form_.Get() != nullptr;
    scopeCancelled_ = cancelled_ && scopes_ > 0;
  }
  void EnterScope() { ++scopes_; }
  void LeaveScope() {
    if (--scopes_ == 0) scopeCancelled_ = false;
  }
  TQRProgressForm* Form() const { return form_.Get(); }

private:
  void open() {
    cancelled_ = false;
    lastPump_ = GetTickCount() - kQueryPumpMs;
    // Other windows wait: a click there would start work on the database that is busy here.
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (TCustomForm* f = Screen->Forms(i); f && f->Visible() && f->Enabled()) {
        f->SetEnabled(false);
        disabled_.emplace_back(f);
      }
    auto* form = static_cast<TQRProgressForm*>(CreateInstance(TQRProgressForm::StaticClass(), Application));
    form->SetCaption(QRMessage(SqrQueryRunning));
    form->Info->SetCaption(QRMessage(SqrQueryWaiting));
    form->Gauge->SetVisible(false);
    form->CancelButton->OnClick = [this](TObject*) { Cancel(); };
    form_ = form;
    form->Show();
  }
  void close() {
    if (TQRProgressForm* form = form_.Get()) {
      form_ = nullptr;
      form->Free();
    }
    for (TWeakRef<TCustomForm>& f : disabled_)
      if (f) f->SetEnabled(true);
    disabled_.clear();
    cancelled_ = false;
  }
  TWeakRef<TQRProgressForm> form_;
  std::vector<TWeakRef<TCustomForm>> disabled_;
  bool cancelled_ = false;
  bool pumping_ = false;
  int scopes_ = 0;
  bool scopeCancelled_ = false;
  uint32_t lastPump_ = 0;
};

TRunningQuery& runningQuery() {
  static TRunningQuery* q = new TRunningQuery();  // outlives every window, never freed at exit
  return *q;
}

const THookRegistration queryWatch =
    WatchStatements([](uint32_t elapsedMs, bool finished) { return runningQuery().Watch(elapsedMs, finished); });

}  // namespace

TQRProgressForm* RunningQueryWindow() { return runningQuery().Form(); }

void CancelRunningQuery() { runningQuery().Cancel(); }

TQueryCancelScope::TQueryCancelScope() { runningQuery().EnterScope(); }
TQueryCancelScope::~TQueryCancelScope() { runningQuery().LeaveScope(); }
