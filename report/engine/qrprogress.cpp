#include "report/engine/qrprogress.h"

#include <optional>

#include "platform/core/threads.h"
#include "platform/core/weakref.h"
#include "platform/data/session.h"
#include "platform/forms/messages.h"
#include "platform/forms/windowwait.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrprinter.h"

QM_DEFINE_CLASS(TQRProgressForm) {
  d.Field("Info", &TQRProgressForm::Info);
  d.Field("CancelButton", &TQRProgressForm::CancelButton);
  d.Field("Gauge", &TQRProgressForm::Gauge);
  d.Method("CancelButtonClick", &TQRProgressForm::CancelButtonClick);
}

TQRProgressForm::TQRProgressForm(TComponent* owner) : TForm(owner) {
  // A run's, a loading's and a query's window may stand at once, owned alike.
  String name = "QRProgressForm";
  for (int i = 1; owner && owner->FindComponent(name); ++i) name = "QRProgressForm_" + IntToStr(i);
  SetName(name);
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

void TQRProgressForm::DoClose(TCloseAction& action) {
  TForm::DoClose(action);
  if (CancelButton && CancelButton->OnClick.Assigned()) CancelButton->OnClick(CancelButton);
  action = caNone;
}

void TQRProgressForm::FitCaption() {
  // Title bars show the caption in a bold face, beside the window's icon and its buttons.
  constexpr int kTitleBarButtons = 120;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  measure.Canvas()->Font()->SetSize(std::max(Font()->Size(), 10));
  measure.Canvas()->Font()->SetStyle({fsBold});
  const int need = measure.Canvas()->TextWidth(GetText()) + kTitleBarButtons;
  if (ClientWidth() >= need) return;
  SetClientWidth(need);
  Info->SetBounds(4, Info->Top(), need - 8, Info->Height());
  Gauge->SetBounds((need - Gauge->Width()) / 2, Gauge->Top(), Gauge->Width(), Gauge->Height());
  CancelButton->SetBounds((need - CancelButton->Width()) / 2, CancelButton->Top(), CancelButton->Width(),
                          CancelButton->Height());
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

// The window of one statement running long: its Cancel (and closing it) cancels the statement's
// work.
struct TQueryWait {
  TWeakRef<TQRProgressForm> Form;
  TStatementCancelRef Cancel;
  uint64_t Id = 0;

  void Open(const TLongStatement& s) {
    Cancel = s.Cancel;
    Id = s.Id;
    auto* form = static_cast<TQRProgressForm*>(CreateInstance(TQRProgressForm::StaticClass(), Application));
    form->SetCaption(QRMessage(SqrQueryRunning));
    form->Info->SetCaption(QRMessage(SqrQueryWaiting));
    form->Gauge->SetVisible(false);
    form->CancelButton->Cancel = true;
    form->CancelButton->OnClick = [cancel = Cancel](TObject*) { cancel->Cancel(); };
    form->FitCaption();
    Form = form;
    form->Show();
  }
  void Close() {
    if (TQRProgressForm* form = Form.Get()) {
      Form = nullptr;
      form->Free();
    }
    Cancel = nullptr;
    Id = 0;
  }
};

// The statements running long and their windows. Called on the thread that steps.
class TRunningQuery {
public:
  void Watch(const TLongStatement& s) {
    if (!Application || !Screen) return;
    if (IsMainThread()) watchHere(s);
    else watchElsewhere(s);
  }
  TQRProgressForm* Form() const {
    if (TQRProgressForm* f = here_.Form.Get()) return f;
    for (auto it = elsewhere_.rbegin(); it != elsewhere_.rend(); ++it)
      if (TQRProgressForm* f = it->Form.Get()) return f;
    return nullptr;
  }
  void Cancel() {
    if (here_.Form) here_.Cancel->Cancel();
    else
      for (auto it = elsewhere_.rbegin(); it != elsewhere_.rend(); ++it)
        if (it->Form) {
          it->Cancel->Cancel();
          return;
        }
  }

private:
  // A step on the UI thread, which is inside it: window messages are handled from here.
  void watchHere(const TLongStatement& s) {
    // A statement run by a message handled meanwhile belongs to this wait.
    if (wait_ && wait_->Pumping()) {
      if (here_.Cancel && here_.Cancel->Cancelled()) s.Cancel->Cancel();
      return;
    }
    if (s.Finished) {
      closeHere();
      return;
    }
    if (!here_.Form && s.ElapsedMs >= kQueryWindowAfterMs) openHere(s);
    // Inside the step: what a message handled here may do to this connection is refused or
    // waits until the step has ended (TStatement, TFreeHold).
    if (here_.Form) wait_->Pump();
  }
  void openHere(const TLongStatement& s) {
    // Other windows wait: a click there would start work on the database that is busy here.
    wait_.emplace(kQueryPumpMs);
    wait_->DisableOtherWindows();
    here_.Open(s);
  }
  void closeHere() {
    here_.Close();
    wait_.reset();
  }

  // A step on another thread: its window is the UI thread's, told through its queue.
  void watchElsewhere(const TLongStatement& s) {
    thread_local uint64_t shown = 0;
    thread_local std::shared_ptr<std::atomic<bool>> running;
    if (s.Finished) {
      if (shown != s.Id) return;
      *running = false;
      TThread::Queue([this, id = s.Id] { closeElsewhere(id); });
      shown = 0;
      running = nullptr;
      return;
    }
    if (shown == s.Id || s.ElapsedMs < kQueryWindowAfterMs) return;
    shown = s.Id;
    running = std::make_shared<std::atomic<bool>>(true);
    TThread::Queue([this, s, running = running] {
      if (*running && Application && Screen) openElsewhere(s);
    });
  }
  void openElsewhere(const TLongStatement& s) {
    elsewhere_.emplace_back();
    elsewhere_.back().Open(s);
  }
  void closeElsewhere(uint64_t id) {
    for (auto it = elsewhere_.begin(); it != elsewhere_.end(); ++it)
      if (it->Id == id) {
        TQueryWait wait = *it;
        elsewhere_.erase(it);
        wait.Close();
        return;
      }
  }

  TQueryWait here_;
  std::optional<TWindowWait> wait_;
  std::vector<TQueryWait> elsewhere_;
};

TRunningQuery& runningQuery() {
  static TRunningQuery* q = new TRunningQuery();  // outlives every window, never freed at exit
  return *q;
}

const THookRegistration queryWatch = WatchStatements([](const TLongStatement& s) { runningQuery().Watch(s); });

}  // namespace

TQRProgressForm* RunningQueryWindow() { return runningQuery().Form(); }

void CancelRunningQuery() { runningQuery().Cancel(); }

TQueryCancelScope::TQueryCancelScope()
    : scope_(CurrentStatementCancel() ? CurrentStatementCancel() : NewStatementCancel()) {}
