#pragma once
// Clean-up written once and run on every path out of a scope.
//
//   auto done = ScopeExit([&] { EndUpdate(); });        // always
//   auto undo = ScopeFail([&] { list.pop_back(); });     // only when an exception leaves the scope
//   TValueRollback<bool> busy(busy_, true);              // busy_ is true until the scope ends
//
// A clean-up that raises while another exception is already leaving the scope is dropped, so
// the first error reaches the caller; on a normal exit its exception propagates.

#include <exception>
#include <type_traits>
#include <utility>

template <class F, bool OnlyOnFailure = false>
class TScopeExit {
public:
  explicit TScopeExit(F f) noexcept(std::is_nothrow_move_constructible_v<F>)
      : f_(std::move(f)), uncaught_(std::uncaught_exceptions()) {}
  TScopeExit(TScopeExit&& o) noexcept(std::is_nothrow_move_constructible_v<F>)
      : f_(std::move(o.f_)), uncaught_(o.uncaught_), armed_(std::exchange(o.armed_, false)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  TScopeExit& operator=(TScopeExit&&) = delete;

  ~TScopeExit() noexcept(false) {
    if (!armed_) return;
    bool failing = std::uncaught_exceptions() > uncaught_;
    if (OnlyOnFailure && !failing) return;
    if (!failing) {
      f_();
      return;
    }
    try {
      f_();
    } catch (...) {
    }
  }

  // The clean-up is not needed any more (the work it undoes was kept).
  void Dismiss() noexcept { armed_ = false; }

private:
  F f_;
  int uncaught_;
  bool armed_ = true;
};

template <class F>
[[nodiscard]] TScopeExit<std::decay_t<F>> ScopeExit(F&& f) {
  return TScopeExit<std::decay_t<F>>(std::forward<F>(f));
}

// Runs f only when the scope is left by an exception: the undo of a step that did not finish.
template <class F>
[[nodiscard]] TScopeExit<std::decay_t<F>, true> ScopeFail(F&& f) {
  return TScopeExit<std::decay_t<F>, true>(std::forward<F>(f));
}

// Restores a variable's value when the scope ends, unless Commit keeps the current one.
template <class T>
class TValueRollback {
public:
  explicit TValueRollback(T& var) : var_(var), saved_(var) {}
  TValueRollback(T& var, T value) : var_(var), saved_(std::move(var)) { var_ = std::move(value); }
  TValueRollback(const TValueRollback&) = delete;
  TValueRollback& operator=(const TValueRollback&) = delete;
  ~TValueRollback() { var_ = std::move(saved_); }

  // The current value becomes the one restored at the end.
  void Commit() { saved_ = var_; }

private:
  T& var_;
  T saved_;
};
