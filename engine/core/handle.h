#pragma once
// Handles to objects and components that read as empty once their target is destroyed.
// Each target owns one LifeToken; handles share it by a (single-threaded) reference count, so a
// destroyed target leaves its token behind, marked dead, until the last handle lets go.

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/assert.h"

namespace tf {

class GameObject;
class Component;

/// The shared liveness record of one object or component.
struct LifeToken {
  void* target = nullptr;  // GameObject* or Component*; null once destroyed
  uint32_t refs = 1;       // the target's own reference plus one per handle

  /// A token for `target` (from a free list of the thread: objects made and removed every frame
  /// reuse tokens instead of allocating).
  static LifeToken* Make(void* target);
  void Retain() { ++refs; }
  void Release() {
    TF_ASSERT(refs > 0, "a life token released more often than it was retained");
    if (--refs == 0) Free(this);
  }
  // Out of line: with the deletion in view, GCC 12 at -O3 takes later reads of an emptied handle
  // for uses after free (-Wuse-after-free).
  static void Free(LifeToken* token);
};

namespace detail {
// Reaches the token of a live object or component (defined where the types are complete).
LifeToken* TokenOf(const GameObject* o);
LifeToken* TokenOf(const Component* c);
template <class T>
T* FromTarget(void* target) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return static_cast<GameObject*>(target);
  } else {
    return static_cast<T*>(static_cast<Component*>(target));
  }
}
}  // namespace detail

/// A handle to a GameObject or a component of type T; empty when unset or destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : token_(target ? detail::TokenOf(target) : nullptr) {
    if (token_) token_->Retain();
  }
  Ref(const Ref& o) : token_(o.token_) {
    if (token_) token_->Retain();
  }
  Ref(Ref&& o) noexcept : token_(std::exchange(o.token_, nullptr)) {}
  template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Ref(const Ref<U>& o) : Ref(o.Get()) {}
  ~Ref() {
    if (token_) token_->Release();
  }
  Ref& operator=(const Ref& o) {
    Ref copy(o);
    std::swap(token_, copy.token_);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    std::swap(token_, o.token_);
    return *this;
  }

  /// The target, or null when unset or destroyed.
  T* Get() const { return token_ && token_->target ? detail::FromTarget<T>(token_->target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  LifeToken* token_ = nullptr;
};

using ObjectRef = Ref<GameObject>;

}  // namespace tf
