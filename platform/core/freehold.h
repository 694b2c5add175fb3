#pragma once
// Putting off the free of an object that work on the stack still uses.

#include <functional>

#include "platform/core/object.h"

// While one stands on the main thread, a delete of its object there is put off: the object is
// freed from the main thread's queue (TThread::ForceQueue) once no hold of it stands. A window
// message handled in the middle of the object's own work (a dataset's step of its statement) may
// free it while that work's frames still use it. onFree runs, once, when such a delete comes.
class TFreeHold {
public:
  TFreeHold(TObject* obj, std::function<void()> onFree = nullptr);
  ~TFreeHold();
  TFreeHold(const TFreeHold&) = delete;
  TFreeHold& operator=(const TFreeHold&) = delete;
  // Whether a delete of o waits for its holds (or for the queue) now.
  static bool Held(const TObject* o);

  // For TObject's delete: whether the delete of o is put off (o held now, or queued already).
  static bool PutOff(TObject* o);

private:
  TObject* obj_;
  std::function<void()> onFree_;
  TFreeHold* outer_ = nullptr;
  bool active_ = false;
};
