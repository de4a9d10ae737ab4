#include "platform/scene_files/object_paths.h"

#include <functional>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {
constexpr size_t kRoots = 0x9e3779b97f4a7c15ull;
}  // namespace

size_t ObjectPaths::step(size_t parent, std::string_view name) {
    size_t h = std::hash<std::string_view>{}(name);
    return parent ^ (h + 0x9e3779b97f4a7c15ull + (parent << 6) + (parent >> 2));
}

size_t ObjectPaths::hashOf(const SceneObject* object) const {
    if (!object) return kRoots;
    auto it = hashes_.find(object);
    return it == hashes_.end() ? kRoots : it->second;
}

void ObjectPaths::index() {
    for (; indexed_ < made_.size(); ++indexed_) {
        SceneObject& object = *made_[indexed_];
        size_t h = step(hashOf(object.parent()), object.name());
        hashes_[&object] = h;
        first_.emplace(h, &object);
    }
}

// True when `object` is `path` below `base`, checked name by name from the end.
bool ObjectPaths::leadsTo(const SceneObject* object, const SceneObject* base, std::string_view path) {
    while (object) {
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (object->name() != last) return false;
        object = object->parent();
        if (slash == std::string_view::npos) return object == base;
        path = path.substr(0, slash);
    }
    return false;
}

SceneObject* ObjectPaths::find(const SceneObject* base, std::string_view path) {
    index();
    if (base && !hashes_.count(base)) return base->find(path);
    size_t h = hashOf(base);
    size_t pos = 0;
    while (true) {
        size_t slash = path.find('/', pos);
        std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // An empty step ("a//b", "a/") means what the hierarchy's own search makes of it.
        if (part.empty()) return base ? base->find(path) : scene_.find(path);
        h = step(h, part);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    auto it = first_.find(h);
    if (it == first_.end()) return nullptr;
    if (leadsTo(it->second, base, path)) return it->second;
    // Another object holds that hash, or the first of that path sits under a namesake of `base`.
    return base ? base->find(path) : scene_.find(path);
}

}  // namespace th
