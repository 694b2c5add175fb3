#pragma once
// The window a long load of a report file or layout form stands up, with Cancel.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/streaming.h"
#include "platform/core/weakref.h"
#include "platform/forms/windowwait.h"
#include "report/engine/qrprogress.h"

// A load stopped by its window's Cancel (or by closing that window).
QM_EXCEPTION(ELoadCancelled, EReadStopped)

// While one lives on the main thread, a load that runs longer than kLoadWindowAfterMs shows a
// window naming what is loaded, with Cancel; the program's other windows take no input meanwhile
// and window messages are handled every kLoadPumpMs, at the steps of the component streams read
// (TStreamWatch). Cancel, or closing the window, stops the load with ELoadCancelled at the next
// step. A watch inside another leaves the load to the outer one.
constexpr uint32_t kLoadWindowAfterMs = 300;
constexpr uint32_t kLoadPumpMs = 40;

class TLoadWatch {
public:
  explicit TLoadWatch(const String& What, const String& Caption = "Loading report");
  ~TLoadWatch();
  TLoadWatch(const TLoadWatch&) = delete;
  TLoadWatch& operator=(const TLoadWatch&) = delete;

  // The window of the load now running long; nullptr when none stands.
  static TQRProgressForm* Window();

private:
  void step();
  void open();
  void close();

  String what_, caption_;
  bool outer_;
  uint32_t start_ = 0;
  bool cancelled_ = false;
  TWeakRef<TQRProgressForm> form_;
  std::optional<TWindowWait> wait_;
  std::optional<TStreamWatch> streams_;
};
