#pragma once
// One loaded scene: its name, its root objects, its sky and its physics world.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace th {

class PhysicsWorld;
class SkyMaterial;

struct Scene {
    Scene();
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::vector<std::unique_ptr<SceneObject>> roots;
    Ref<SkyMaterial> sky;  // the scene's sky material; levels may swap it
    std::unique_ptr<PhysicsWorld> physics;

    // Creates an object under `parent` (nullptr: a root), not yet live.
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // An object by path from the roots ("Canvas/Hud/Pause"); nullptr when there is none.
    SceneObject* find(std::string_view path) const;
    void adoptRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> releaseRoot(SceneObject* object);
};

}  // namespace th
