#pragma once
// Base of every behaviour attached to a scene object. The runtime calls the callbacks in this order:
// onCreate and onEnable when the object first becomes active (on load or later activation), onStart once
// before the first frame, then onPhysicsStep and trigger callbacks in each fixed step, onFrame, onLateFrame,
// then onPointerEvent for each press, drag or release of the frame; onDisable when deactivated or
// disabled, onDestroy when destroyed. An Animator with limbs calls onAnimatorIk on the components of its
// own object during its inverse-kinematics pass, late in the frame, so they can set its IK goals.
//
// Each component type declares `static void registerType();` and defines it in its own .cpp, beside the
// class: it registers the type's fields and operations (and the records and enumerations only it uses)
// with the reflection registry. Its subsystem's list (`*_types.cpp`) calls it.
#include <cstddef>
#include <new>
#include <string>
#include <typeinfo>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/input/input.h"

namespace th {

class Collider;
class Runtime;
class SceneObject;
struct ComponentType;

// The registered type of a C++ class, or nullptr when it is not registered.
const ComponentType* findComponentType(const std::type_info& type);
size_t componentTypeCount();

// The registered type of T, looked up once (again only when more types have registered since).
template <class T>
const ComponentType* componentTypeOf() {
    static const ComponentType* type = nullptr;
    static size_t seen = 0;
    if (!type) {
        if (const size_t n = componentTypeCount(); n != seen) {
            seen = n;
            type = findComponentType(typeid(T));
        }
    }
    return type;
}

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Components of every type come from their own blocks (platform/core/component_memory.h); the virtual
    // destructor hands the real size back.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t size);
    static void operator delete(void* block, std::size_t, std::align_val_t align) { ::operator delete(block, align); }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onPointerEvent(const PointerEvent& /*event*/) {}
    virtual void onAnimatorIk(int /*layer*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    SceneObject& object() const { return *object_; }
    // Attached to an object of the running scene or the survivors. Controls raise their events only
    // then, so a scene being built can set their values silently.
    bool inLiveScene() const;
    const ComponentType& type() const { return *type_; }
    const std::string& typeName() const;

    // The component's own switch; callbacks run only while it and its object are active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const;

    // Routines belong to this component: they stop when its object is deactivated or destroyed.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    // Delayed calls of a registered operation by name; they run on while the object is inactive and
    // stop when it is destroyed.
    void invoke(const std::string& operation, float delay);
    void invokeRepeating(const std::string& operation, float first, float every);
    void cancelInvoke(const std::string& operation);
    void cancelInvoke();
    bool isInvoking(const std::string& operation) const;

    Runtime& runtime() const;

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;     // onCreate has run
    bool enabledNow_ = false;  // onEnable has run without a matching onDisable
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace th
