#pragma once
// Worker threads, critical sections and calls handed to the main (UI) thread.

#include <exception>
#include <functional>
#include <memory>

#include "platform/core/object.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Created suspended; Resume (or Start) runs Execute on a thread of its own. Free() (or delete)
// stops it cleanly: it terminates, wakes a suspended thread and waits, running the thread's
// pending Synchronize calls when called on the main thread. A thread object destroyed without
// delete (on the stack) does the same, except that the pending and later Synchronize calls of the
// dying thread are dropped and raise EAbort in it, since the subclass is already gone.
class TThread : public TObject {
  QM_CLASS(TThread, TObject)
public:
  TThread();
  ~TThread() override;
  void BeforeDestruction() override;

  void Resume();
  void Start() { Resume(); }
  // From the thread itself it waits at once until Resume; from another thread the worker parks at
  // its next call of Terminated(), Suspended() or Synchronize (there is no safe way to stop it
  // elsewhere). Suspended() is true from other threads as soon as a suspension is asked for.
  void Suspend();
  bool Suspended() const;
  void Terminate();
  bool Terminated() const;
  bool Finished() const;
  // Waits for Execute to end and returns ReturnValue; on the main thread it keeps running the
  // queued Synchronize calls meanwhile. Raises EThread for a thread never started or for itself.
  int WaitFor();

  // Runs method on the main thread and waits for it; its exception is raised again here. Called
  // on the main thread it simply runs the method.
  void Synchronize(const std::function<void()>& method);
  static void Synchronize(TThread* thread, const std::function<void()>& method);
  // Queues method for the main thread without waiting (on the main thread it runs at once).
  // The method must handle its own errors: what escapes it is dropped. It may outlive any
  // object it captures, so it must check that they still exist.
  static void Queue(const std::function<void()>& method);
  // Queues method for the main thread even when called there: it runs once the main thread next
  // handles its queue (CheckSynchronize), after what runs now has returned.
  static void ForceQueue(const std::function<void()>& method);

  bool FreeOnTerminate = false;  // the thread deletes its object when Execute has ended
  TThreadPriority Priority = tpNormal;  // kept for the callers; the system scheduler decides
  int ReturnValue = 0;
  std::function<void(TThread*)> OnTerminate;  // runs on the main thread after Execute
  // What escaped Execute, if anything.
  std::exception_ptr FatalException() const;

protected:
  virtual void Execute() = 0;
  virtual void DoTerminate();

private:
  struct Impl;
  friend struct TThreadRunner;
  void stop(bool dropSyncs);
  std::unique_ptr<Impl> d_;
};

// A recursive lock, as the platform's critical sections are.
class TCriticalSection {
public:
  TCriticalSection();
  ~TCriticalSection();
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;
  void Enter();
  void Leave();
  bool TryEnter();
  void Acquire() { Enter(); }
  void Release() { Leave(); }

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// The main thread is the one that loaded the runtime unless SetMainThread names another.
bool IsMainThread();
void SetMainThread();
uint64_t CurrentThreadID();

// The forms layer wakes its event loop through this hook (called on the queuing thread) and
// then calls CheckSynchronize on the main thread, which runs every queued call and tells
// whether there was any. Off the main thread CheckSynchronize does nothing.
void SetSynchronizeHandler(std::function<void()> wake);
bool CheckSynchronize();
