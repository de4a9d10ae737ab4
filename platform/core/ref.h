#pragma once
// Live references to scene objects and components. A Ref reads as empty once its target's object has
// been destroyed; dereferencing an empty Ref throws MissingReference, which the runtime catches around
// every callback and reports with the component, the callback and the field.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/object_id.h"

namespace th {

class Component;
class SceneObject;

class MissingReference : public std::runtime_error {
public:
    MissingReference(const void* refAddress, std::string targetType)
        : std::runtime_error("missing reference to " + targetType), refAddress_(refAddress), type_(std::move(targetType)) {}
    // Address of the Ref that was read: the runtime maps it back to the field that holds it.
    const void* refAddress() const { return refAddress_; }
    const std::string& targetType() const { return type_; }

private:
    const void* refAddress_;
    std::string type_;
};

ObjectId objectIdOf(const SceneObject* object);
ObjectId objectIdOf(const Component* component);
// Registered name of a type for messages ("TextLabel", "gameManager"), or its C++ name.
std::string typeNameOf(const std::type_info& type);

// Untyped part, shared by every Ref so the reflection registry can read and write any of them.
class RefBase {
public:
    bool alive() const { return ptr_ != nullptr && ObjectSlots::alive(id_); }
    void* rawPointer() const { return alive() ? ptr_ : nullptr; }
    ObjectId objectId() const { return id_; }

protected:
    void* ptr_ = nullptr;
    ObjectId id_{};
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        assign(other.get());
    }

    void assign(T* target) {
        ptr_ = target;
        id_ = target ? objectIdOf(target) : ObjectId{};
    }
    Ref& operator=(T* target) {
        assign(target);
        return *this;
    }
    void reset() { assign(nullptr); }

    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? static_cast<T*>(ptr_) : nullptr; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        if (!alive()) throw MissingReference(this, typeNameOf(typeid(T)));
        return *static_cast<T*>(ptr_);
    }

    // Identity comparison; two empty references are equal, a dead one equals an empty one.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
};

}  // namespace th
