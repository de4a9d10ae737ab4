#pragma once
// Scene files: JSON under <content>/scenes/<Name>.json, checked in full before a scene replaces the
// current one. A bad file is refused with one message naming the file, the JSON path and what was
// expected, e.g.
//   content/scenes/GamePlay.json: objects[0].components[0].fields.hud: no object at "Canvas/Hudd"
#include <memory>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace th {

class SceneFileLoader {
public:
    explicit SceneFileLoader(std::string contentDir);

    // Builds the scene `name`, not yet live; nullptr with the message in `error` when it cannot.
    std::unique_ptr<Scene> load(const std::string& name, std::string& error) const;
    // Builds a scene from JSON text; `fileLabel` names it in messages.
    std::unique_ptr<Scene> loadText(const std::string& text, const std::string& fileLabel, std::string& error) const;
    bool exists(const std::string& name) const;
    // For Runtime::setSceneSource.
    SceneSource source() const;

    const std::string& contentDir() const { return contentDir_; }

private:
    std::string contentDir_;
};

}  // namespace th
