#pragma once
// Waiting for work with the program's windows up: the one way the program does it.

#include <cstdint>
#include <vector>

#include "platform/core/weakref.h"

class TCustomForm;

// While one stands, work that runs on the main thread lets window messages through (Pump) at
// most once every PumpIntervalMs, so its own window (a progress window with Cancel, a preview)
// answers. DisableOtherWindows makes the windows showing now take no input until the wait ends
// (or EnableOtherWindows): a click there would start work on what the wait's work holds. Off the
// main thread Pump does nothing.
class TWindowWait {
public:
  explicit TWindowWait(uint32_t PumpIntervalMs);
  ~TWindowWait();
  TWindowWait(const TWindowWait&) = delete;
  TWindowWait& operator=(const TWindowWait&) = delete;

  void DisableOtherWindows();
  void EnableOtherWindows();
  // Handles the window messages waiting when the interval has passed since the last time (the
  // first time at once). Whether it did.
  bool Pump();
  // Whether this wait is handling messages now (a pump inside its own pump does nothing).
  bool Pumping() const { return pumping_; }

private:
  uint32_t interval_;
  uint32_t lastPump_;
  bool pumping_ = false;
  std::vector<TWeakRef<TCustomForm>> disabled_;
};
