#pragma once
// Small helpers shared by the unit tests.
#include <filesystem>
#include <string>

#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace th::test {

// A fresh folder under the system's temporary folder, removed when the holder goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A running runtime with the platform types registered. Objects made here are live at once: their
// components are created and enabled as they are added, and start with the next frame.
class LiveRuntime {
public:
    LiveRuntime();
    SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
        return runtime.createObject(name, parent);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame();
    }
    Clock& clock() { return runtime.clock(); }

    Runtime runtime;
};

}  // namespace th::test
