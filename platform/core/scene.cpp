/*
 * Builds a scene's object tree and looks objects up in it by name path. A new object is handed to
 * its parent or to the root list, and either way takes on its new home's scene pointer. Ownership
 * travels as a unique_ptr, so a released root dies unless someone adopts it.
 */
#include "platform/core/scene.h"

#include "platform/physics/physics_world.h"

namespace th {

Scene::Scene() : Scene("") {}
Scene::Scene(std::string n) : name(std::move(n)), physics(std::make_unique<PhysicsWorld>()) {}
Scene::~Scene() = default;

SceneObject& Scene::create(std::string objectName, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(objectName));
    SceneObject& ref = *object;
    if (parent)
        parent->adoptChild(std::move(object), parent->childCount());
    else
        adoptRoot(std::move(object));
    return ref;
}

void Scene::adoptRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    object->setSceneRecursive(this);
    roots.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::releaseRoot(SceneObject* object) {
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() == object) {
            // Taken out before the erase, which would otherwise destroy the object along with its
            // slot.
            std::unique_ptr<SceneObject> out = std::move(*it);
            roots.erase(it);
            return out;
        }
    }
    return nullptr;
}

SceneObject* Scene::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : roots) {
        if (r->name() != head) continue;
        if (rest.empty()) return r.get();
        // A root with the right name but without the rest of the path does not end the search.
        if (SceneObject* found = r->find(rest)) return found;
    }
    return nullptr;
}

}  // namespace th
