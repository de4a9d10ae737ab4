/*
 * Keeps an object's place in the tree, its active state, its cached world pose and its components.
 * Parents own children through unique_ptr, so a move releases the object from one owner and adopts
 * it into the next. World poses are computed on demand from the parent's and kept until a stamp or
 * the parent pointer differs. Changes to a live object are passed to the current Runtime, which
 * must therefore exist by then.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace th {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) { id_ = ObjectSlots::allocate(this); }

SceneObject::~SceneObject() { ObjectSlots::release(id_); }

ObjectId objectIdOf(const SceneObject* object) { return object->id(); }
ObjectId objectIdOf(const Component* component) { return component->object().id(); }

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object that is not live just records the flag; no lifecycle call is made for it.
    if (!live_ || !ObjectSlots::alive(id_)) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool nowActive = active && parentActive;
    // Switching on a child of an inactive parent stops here: its own flag is now true, but it
    // stays inactive in the hierarchy.
    if (nowActive == activeInHierarchy_) return;
    if (nowActive)
        Runtime::current().objectActivated(*this);
    else
        Runtime::current().objectDeactivated(*this);
}

void SceneObject::refreshActive(bool parentActive) {
    activeInHierarchy_ = live_ && activeSelf_ && parentActive;
    for (auto& c : children_) c->refreshActive(activeInHierarchy_);
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // never under its own descendant
    // Read before the release, because afterwards the same local values would be measured against
    // another parent. Local scale is not converted, so the world scale may change with the move.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    bool wasActive = activeInHierarchy_;
    std::unique_ptr<SceneObject> self;
    if (parent_)
        self = parent_->releaseChild(this);
    else if (scene_)
        self = scene_->releaseRoot(this);
    if (!self) return;
    if (parent) {
        parent->adoptChild(std::move(self), parent->children_.size());
    } else {
        // Still the scene the object was in, as releaseChild clears the parent but not scene_.
        Scene* s = scene_;
        s->adoptRoot(std::move(self));
    }
    setPosition(worldPos);
    setRotation(worldRot);
    if (live_) Runtime::current().structureChanged();
    // A live root counts as having an active parent. The result is compared with the state from
    // before the move, so a move between two active parents triggers no activation.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : live_;
    bool nowActive = live_ && activeSelf_ && parentActive;
    if (!live_ || nowActive == wasActive) return;
    if (nowActive)
        Runtime::current().objectActivated(*this);
    else
        Runtime::current().objectDeactivated(*this);
}

void SceneObject::adoptChild(std::unique_ptr<SceneObject> child, size_t index) {
    child->parent_ = this;
    child->moved();
    child->setSceneRecursive(scene_);
    // An index past the end is clamped, which appends the child.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), std::move(child));
}

std::unique_ptr<SceneObject> SceneObject::releaseChild(SceneObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<SceneObject> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            out->moved();
            return out;
        }
    }
    return nullptr;
}

void SceneObject::setSceneRecursive(Scene* scene) {
    // Counts real changes of scene; a new parent within the same scene leaves it alone.
    if (scene != scene_) ++sceneMoves_;
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

SceneObject* SceneObject::find(std::string_view path) const {
    // An empty path means this object itself, whereas Scene::find returns nullptr for one.
    if (path.empty()) return const_cast<SceneObject*>(this);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& c : children_) {
        if (c->name_ != head) continue;
        if (rest.empty()) return c.get();
        if (SceneObject* found = c->find(rest)) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

const SceneObject::WorldPose& SceneObject::refreshWorld() const {
    // Valid while neither this object's local values, nor its parent, nor the parent's world pose changed.
    // The parent pointer is compared too, as a scene may take an object in as a root on its own.
    WorldPose& w = world_;
    if (!parent_) {
        if (w.stamp && w.localStamp == localStamp_ && !w.parent) return w;
        w.position = localPosition_;
        w.rotation = localRotation_;
        w.scale = localScale_;
        w.parentStamp = 0;
    } else {
        const WorldPose& p = parent_->world();
        if (w.stamp && w.localStamp == localStamp_ && w.parent == parent_ && w.parentStamp == p.stamp) return w;
        // Scale, then rotate, then translate: with an unrotated parent at x = 10 with scale 2,
        // local x = 3 lands at 16.
        w.position = p.position + p.rotation * scaled(p.scale, localPosition_);
        w.rotation = (p.rotation * localRotation_).normalizedQ();
        w.scale = scaled(p.scale, localScale_);
        w.parentStamp = p.stamp;
    }
    w.parent = parent_;
    w.localStamp = localStamp_;
    // The new stamp tells children that their stored parentStamp is out of date, so they recompute
    // when next asked.
    w.stamp = ++lastStamp_;
    return w;
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
    const WorldPose& w = world();
    return w.position + w.rotation * scaled(w.scale, local);
}

void SceneObject::setPosition(Vec3 world) {
    moved();
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    // Undoes refreshWorld's steps in reverse: for a parent at x = 10 with scale 2, world 16 gives
    // rel 6 and local 3.
    Vec3 rel = parent_->rotation().inverse() * (world - parent_->position());
    Vec3 s = parent_->lossyScale();
    // An axis the parent scales to zero has no inverse, so its local value becomes 0 instead of a
    // division by zero.
    localPosition_ = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void SceneObject::setRotation(Quat world) {
    moved();
    localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalizedQ() : world.normalizedQ();
}

Component* SceneObject::getComponent(const ComponentType& type) const {
    for (auto& c : components_)
        if (c->type_->isA(type)) return c.get();
    return nullptr;
}

void SceneObject::collectInChildren(const ComponentType& type, std::vector<Component*>& out, bool includeInactive) const {
    // An inactive object ends the descent, so its whole subtree is skipped.
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (c->type_->isA(type)) out.push_back(c.get());
    for (auto& ch : children_) ch->collectInChildren(type, out, includeInactive);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    // typeid on the reference yields the component's most derived type, not Component.
    if (!c.type_) c.type_ = TypeRegistry::get().find(std::type_index(typeid(c)));
    // Thrown before the component is stored, so the object's list is unchanged and the component
    // is destroyed.
    if (!c.type_) throw std::logic_error("component type not registered: " + typeNameOf(typeid(c)));
    components_.push_back(std::move(component));
    // Comes after the push_back, so the component is already in the list when the runtime hears of
    // it.
    if (live_ && ObjectSlots::alive(id_)) Runtime::current().componentAttached(c);
    return c;
}

}  // namespace th
