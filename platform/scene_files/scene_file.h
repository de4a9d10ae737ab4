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

class ParsedSceneFiles;

class SceneFileLoader {
public:
    explicit SceneFileLoader(std::string contentDir);

    // Builds the scene `name`, not yet live; nullptr with the message in `error` when it cannot.
    std::unique_ptr<Scene> load(const std::string& name, std::string& error) const;
    // Checks the scene `name` in full, exactly as a load would, and keeps its parsed files (the scene's
    // and its prefabs') for the loads that follow; false with the load's message.
    bool check(const std::string& name, std::string& error) const;
    // Builds a scene from JSON text; `fileLabel` names it in messages.
    std::unique_ptr<Scene> loadText(const std::string& text, const std::string& fileLabel, std::string& error) const;
    bool exists(const std::string& name) const;
    // Letters, digits, "_" and "-": a scene name never walks the file system.
    static bool isSceneName(const std::string& name);
    // For Runtime::setSceneSource.
    SceneSource source() const;

    const std::string& contentDir() const { return contentDir_; }

private:
    std::unique_ptr<Scene> build(std::string text, const std::string& fileLabel, ParsedSceneFiles* parsed,
                                 std::string& error) const;

    std::string contentDir_;
    // Parsed files, shared by the copies of the loader (the runtime's scene source), so a start-up
    // check serves the loads after it.
    std::shared_ptr<ParsedSceneFiles> parsed_;
};

}  // namespace th
