#include "platform/forms/windowwait.h"

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/forms/forms.h"

TWindowWait::TWindowWait(uint32_t PumpIntervalMs)
    : interval_(PumpIntervalMs), lastPump_(GetTickCount() - PumpIntervalMs) {}

TWindowWait::~TWindowWait() { EnableOtherWindows(); }

void TWindowWait::DisableOtherWindows() {
  if (!Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); f && f->Visible() && f->Enabled()) {
      f->SetEnabled(false);
      disabled_.emplace_back(f);
    }
}

void TWindowWait::EnableOtherWindows() {
  for (TWeakRef<TCustomForm>& f : disabled_)
    if (f) f->SetEnabled(true);
  disabled_.clear();
}

bool TWindowWait::Pump() {
  if (pumping_ || !Application || !IsMainThread()) return false;
  const uint32_t now = GetTickCount();
  if (uint32_t(now - lastPump_) < interval_) return false;
  lastPump_ = now;
  TValueRollback<bool> pumping(pumping_, true);
  Application->ProcessMessages();
  return true;
}
