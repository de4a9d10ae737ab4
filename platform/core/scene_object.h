#pragma once
// A scene object: name, tag, activation, a place in the hierarchy, a transform and its components.
// Parents own their children; scenes own their root objects.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"
#include "platform/core/ref.h"

namespace th {

struct ComponentType;
struct Scene;

class SceneObject {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once: components are created, enabled or disabled inside this call.
    void setActive(bool active);
    // Belongs to the running scene or the survivors (not a scene still being built, not destroyed).
    bool live() const { return live_ && ObjectSlots::alive(id_); }
    // Marked for destruction at the end of the frame (or already destroyed).
    bool pendingDestroy() const { return pendingDestroy_; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under `parent` (nullptr: a root of its scene), keeping its world pose.
    void setParent(SceneObject* parent);
    // Child by relative path "A/B/C"; nullptr when nothing is there.
    SceneObject* find(std::string_view path) const;
    // "Canvas/Hud/Pause": names from the root down.
    std::string path() const;
    Scene* scene() const { return scene_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalizedQ();
        moved();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    // World values are cached and worked out again only after this object or an ancestor moved.
    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    Vec3 lossyScale() const { return world().scale; }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 transformPoint(Vec3 local) const;
    // Change stamps, unique across all objects, so whoever mirrors a pose (the physics world) can tell
    // whether it must look again. The world stamp changes whenever the world pose or scale may have
    // changed (a move of this object or of an ancestor, a new parent); the local stamp whenever the
    // object's own local pose, scale or parent changes.
    uint64_t worldStamp() const { return world().stamp; }
    uint64_t localStamp() const { return localStamp_; }
    // Changes whenever any object enters a scene or moves from one scene to another.
    static uint64_t sceneMoves() { return sceneMoves_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first component, in order, that is a T (a registered T matches its registered subtypes by
    // their type numbers; any other class, such as an interface, by a cast).
    template <class T>
    T* getComponent() const {
        if constexpr (std::is_base_of_v<Component, T>) {
            if (const ComponentType* type = componentTypeOf<T>()) return static_cast<T*>(getComponent(*type));
        }
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const ComponentType& type) const;
    // This object or its nearest ancestor that has one.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if constexpr (std::is_base_of_v<Component, T>) {
            if (const ComponentType* type = componentTypeOf<T>()) {
                std::vector<Component*> found;
                collectInChildren(*type, found, includeInactive);
                for (Component* c : found) out.push_back(static_cast<T*>(c));
                return;
            }
        }
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
    }
    // Every component of `type` in this object and its descendants, in hierarchy order.
    void collectInChildren(const ComponentType& type, std::vector<Component*>& out, bool includeInactive) const;

    // Adds a component; when the object is live and active it is created and enabled at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);

private:
    friend class Runtime;
    friend struct Scene;

    void adoptChild(std::unique_ptr<SceneObject> child, size_t index);
    std::unique_ptr<SceneObject> releaseChild(SceneObject* child);
    void setSceneRecursive(Scene* scene);
    void refreshActive(bool parentActive);

    struct WorldPose {
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{1, 1, 1};
        uint64_t stamp = 0;  // 0: never worked out
        uint64_t localStamp = 0;
        uint64_t parentStamp = 0;
        const SceneObject* parent = nullptr;
    };
    const WorldPose& world() const {
        if (!parent_ && world_.stamp && world_.localStamp == localStamp_ && !world_.parent) return world_;
        return refreshWorld();
    }
    const WorldPose& refreshWorld() const;
    void moved() { localStamp_ = ++lastStamp_; }
    inline static uint64_t lastStamp_ = 0;
    inline static uint64_t sceneMoves_ = 0;

    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true only once the object is in a live scene
    bool pendingDestroy_ = false;
    bool live_ = false;               // belongs to the running scene or the survivors
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t localStamp_ = 0;
    mutable WorldPose world_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace th
