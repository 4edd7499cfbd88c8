#pragma once
// Builds and registers the type information of a component class. Use TF_REGISTER_COMPONENT in
// the class's .cpp file; it makes StaticType() and adds the class to the registry by name.

#include <new>

#include "engine/core/component.h"

namespace tf::detail {

template <class T>
constexpr uint32_t OverriddenHooks() {
  uint32_t h = 0;
  if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
  if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= kHookOnGUI;
  return h;
}

template <class T>
void BuildTypeInfo(TypeInfo& info, const char* name) {
  info.name = name;
  info.base = &T::Super::StaticType();
  info.depth = info.base->depth + 1;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.create = []() -> Component* { return new T(); };
    info.createAt = [](void* place) -> Component* { return new (place) T(); };
  }
  info.hooks = OverriddenHooks<T>();
  // Describe is optional; a class that declares none inherits only its base's fields.
  if constexpr (requires(ClassBuilder<T>& b) { T::Describe(b); }) {
    ClassBuilder<T> builder(info);
    T::Describe(builder);
  }
}

struct Registrar {
  explicit Registrar(const TypeInfo& type) { TypeRegistry::Get().Add(type); }
};

}  // namespace tf::detail

#define TF_REGISTER_COMPONENT(Class)                                  \
  const ::tf::TypeInfo& Class::StaticType() {                         \
    static const ::tf::TypeInfo info = [] {                           \
      ::tf::TypeInfo i;                                               \
      ::tf::detail::BuildTypeInfo<Class>(i, #Class);                  \
      return i;                                                       \
    }();                                                              \
    return info;                                                      \
  }                                                                   \
  static const ::tf::detail::Registrar kRegistrar_##Class{Class::StaticType()}
