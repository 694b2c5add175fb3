#pragma once
// A weak reference to a component: reads as the component while it lives and as null from the
// moment it sends its free notifications (where a Notification override would have cleared a
// raw pointer). Any object may hold one, components or not; copying costs one atomic increment.
//
// The reference is made and changed on the thread that owns the component (the UI thread);
// another thread may read it, but reading it does not keep the component alive.

#include <atomic>
#include <type_traits>
#include <utility>

#include "platform/core/classes.h"

struct TComponentLife {
  explicit TComponentLife(TComponent* c) : object(c) {}
  std::atomic<TComponent*> object;
  std::atomic<int> refs{1};
  void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

template <class T>
class TWeakRef {
public:
  TWeakRef() = default;
  TWeakRef(std::nullptr_t) {}
  TWeakRef(T* p) { assign(p); }  // NOLINT: stands where a raw pointer stood
  TWeakRef(const TWeakRef& o) : ptr_(o.ptr_), life_(o.life_) {
    if (life_) life_->AddRef();
  }
  TWeakRef(TWeakRef&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), life_(std::exchange(o.life_, nullptr)) {}
  ~TWeakRef() { drop(); }

  TWeakRef& operator=(const TWeakRef& o) {
    if (this != &o) {
      if (o.life_) o.life_->AddRef();
      drop();
      ptr_ = o.ptr_;
      life_ = o.life_;
    }
    return *this;
  }
  TWeakRef& operator=(TWeakRef&& o) noexcept {
    if (this != &o) {
      drop();
      ptr_ = std::exchange(o.ptr_, nullptr);
      life_ = std::exchange(o.life_, nullptr);
    }
    return *this;
  }
  TWeakRef& operator=(T* p) {
    if (p != Get()) {
      drop();
      assign(p);
    }
    return *this;
  }
  TWeakRef& operator=(std::nullptr_t) {
    drop();
    return *this;
  }

  T* Get() const {
    return life_ && life_->object.load(std::memory_order_acquire) ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  operator T*() const { return Get(); }  // NOLINT: reads like the raw pointer it replaces
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { drop(); }

private:
  void assign(T* p) {
    if (!p) return;
    static_assert(std::is_base_of_v<TComponent, std::remove_const_t<T>>, "TWeakRef holds components");
    life_ = const_cast<std::remove_const_t<T>*>(p)->AcquireLife();
    ptr_ = p;
  }
  void drop() {
    if (life_) life_->Release();
    life_ = nullptr;
    ptr_ = nullptr;
  }

  T* ptr_ = nullptr;
  TComponentLife* life_ = nullptr;
};
