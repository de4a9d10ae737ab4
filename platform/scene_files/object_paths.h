#pragma once
// The objects of a scene being read, by path, so that a reference in the file costs one look-up and
// not a walk over every object before it: a file of many references to many objects is read in time
// linear in its size. Objects are added as they are made, in hierarchy order; where two objects share a
// path, the first is found, as Scene::find finds it. The index is built at the first look-up, so a
// file that names no object by path pays nothing for it.
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace th {

struct Scene;
class SceneObject;

class ObjectPaths {
public:
    explicit ObjectPaths(const Scene& scene) : scene_(scene) {}

    // After the object is in the scene, under its parent.
    void add(SceneObject& object) { made_.push_back(&object); }
    // `path` ("Canvas/Hud") from the scene's roots when `base` is null, else from `base` (the path of a
    // child); nullptr when there is no such object.
    SceneObject* find(const SceneObject* base, std::string_view path);

private:
    void index();
    size_t hashOf(const SceneObject* object) const;
    static size_t step(size_t parent, std::string_view name);
    static bool leadsTo(const SceneObject* object, const SceneObject* base, std::string_view path);

    const Scene& scene_;
    std::vector<SceneObject*> made_;  // in the order they were made: a parent before its children
    size_t indexed_ = 0;
    std::unordered_map<const SceneObject*, size_t> hashes_;
    std::unordered_map<size_t, SceneObject*> first_;  // path hash -> first object with that path
};

}  // namespace th
