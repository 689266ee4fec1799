#pragma once
// Weak reference to a scene object or component. It reads as null once its target
// is destroyed; nothing in the game holds a raw pointer across frames. T may also be
// an interface that components implement (Ref<IDamageable>).
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (!target) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            _life = static_cast<const Object*>(target)->Life();
        } else {
            // An interface: the object implementing it owns the life block.
            const auto* object = dynamic_cast<const Object*>(target);
            if (object) _life = object->Life();
            else _ptr = nullptr;  // not a scene object: nothing could tell when it goes
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null when unset or destroyed.
    T* Get() const { return (_life && _life->target) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }

private:
    std::shared_ptr<ObjectLife> _life;
    T* _ptr = nullptr;
};

}  // namespace engine
