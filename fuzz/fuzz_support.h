#pragma once
// What the targets that need the window system share: the application started offscreen once,
// and a fresh folder of their own for the files an input becomes.
#include <cstdlib>
#include <unistd.h>

#include "platform/core/sysutils.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

// The application, started offscreen; returns a new temporary folder (with a separator).
// Message boxes (refusals, warnings) are answered OK at once, for the whole run.
inline void AnswerMessageBoxes() {
  AddDialogHook([](TDialogRequest& r) {
    if (r.Kind != dkMessage) return;
    r.Result = mrOk;
    r.Answered = true;
  }).Release();
}

inline String StartFuzzApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  char dir[] = "/tmp/qmfuzzXXXXXX";
  if (!mkdtemp(dir)) abort();
  return String(dir) + "/";
}
