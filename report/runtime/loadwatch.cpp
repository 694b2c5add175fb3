#include "report/runtime/loadwatch.h"

#include "platform/core/threads.h"
#include "platform/forms/forms.h"

namespace {

TLoadWatch* active = nullptr;

}  // namespace

TLoadWatch::TLoadWatch(const String& What, const String& Caption)
    : what_(What), caption_(Caption), outer_(IsMainThread() && !active) {
  if (!outer_) return;
  active = this;
  start_ = GetTickCount();
  streams_.emplace([this] { step(); });
}

TLoadWatch::~TLoadWatch() {
  if (!outer_) return;
  streams_.reset();
  close();
  active = nullptr;
}

TQRProgressForm* TLoadWatch::Window() { return active ? active->form_.Get() : nullptr; }

void TLoadWatch::step() {
  if (!Application || !Screen) return;
  const uint32_t now = GetTickCount();
  if (!form_ && !cancelled_ && uint32_t(now - start_) >= kLoadWindowAfterMs) open();
  if (form_) wait_->Pump();
  if (cancelled_) throw ELoadCancelled("the loading was cancelled");
}

void TLoadWatch::open() {
  // Other windows wait: a click there would work on what is half loaded here.
  wait_.emplace(kLoadPumpMs);
  wait_->DisableOtherWindows();
  auto* form = static_cast<TQRProgressForm*>(CreateInstance(TQRProgressForm::StaticClass(), Application));
  form->SetCaption(caption_);
  form->SetClientWidth(300);
  form->Info->SetBounds(8, 24, 284, 13);
  form->Info->SetCaption(what_);
  form->Gauge->SetVisible(false);
  form->CancelButton->SetBounds(112, 56, 75, 25);
  form->CancelButton->OnClick = [this](TObject*) { cancelled_ = true; };
  // Closing the window is Cancel too.
  form->OnClose = [this](TObject*, TCloseAction&) { cancelled_ = true; };
  form_ = form;
  form->Show();
}

void TLoadWatch::close() {
  if (TQRProgressForm* form = form_.Get()) {
    form_ = nullptr;
    form->OnClose = nullptr;
    form->Free();
  }
  wait_.reset();
}
