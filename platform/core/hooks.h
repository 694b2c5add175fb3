#pragma once
// Global hooks kept as chains: every installer adds its own handler and removing it restores
// what was there before, in any order, so a second installer never switches off the first.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using THookId = uint64_t;

template <class Sig> class THookChain;

template <class R, class... A>
class THookChain<R(A...)> {
public:
  using Fn = std::function<R(A...)>;

  THookId Add(Fn f) {
    THookId id = ++next_;
    entries_.push_back({id, std::move(f)});
    return id;
  }
  void Remove(THookId id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; }),
                   entries_.end());
  }
  bool Empty() const { return entries_.empty(); }
  int Count() const { return int(entries_.size()); }

  // Every handler, oldest first. One removed by an earlier handler of the same call is skipped.
  void CallAll(A... a) const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (contains(e.id)) e.fn(a...);
  }
  // Handlers newest first until one returns true (for answers such as loading a layout).
  bool CallUntil(A... a) const {
    std::vector<Entry> snapshot = entries_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
      if (contains(it->id) && it->fn(a...)) return true;
    return false;
  }
  // The newest handler (the innermost registration answers), or an empty function.
  Fn Newest() const { return entries_.empty() ? Fn() : entries_.back().fn; }

private:
  struct Entry {
    THookId id;
    Fn fn;
  };
  bool contains(THookId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  }
  std::vector<Entry> entries_;
  THookId next_ = 0;
};

// A registration in a chain that removes itself when it goes; Release keeps it for good.
class [[nodiscard]] THookRegistration {
public:
  THookRegistration() = default;
  explicit THookRegistration(std::function<void()> remove) : remove_(std::move(remove)) {}
  ~THookRegistration() { Reset(); }
  THookRegistration(THookRegistration&& o) noexcept : remove_(std::exchange(o.remove_, nullptr)) {}
  THookRegistration& operator=(THookRegistration&& o) noexcept {
    if (this != &o) {
      Reset();
      remove_ = std::exchange(o.remove_, nullptr);
    }
    return *this;
  }
  THookRegistration(const THookRegistration&) = delete;
  THookRegistration& operator=(const THookRegistration&) = delete;
  void Reset() {
    if (auto r = std::exchange(remove_, nullptr)) r();
  }
  void Release() { remove_ = nullptr; }
  bool Active() const { return bool(remove_); }

private:
  std::function<void()> remove_;
};

// Adds f to chain and returns the registration that takes it out again.
template <class Sig>
THookRegistration AddHook(THookChain<Sig>& chain, typename THookChain<Sig>::Fn f) {
  THookId id = chain.Add(std::move(f));
  return THookRegistration([&chain, id] { chain.Remove(id); });
}
