#pragma once
// Lets a button leave for another scene by name (a screen that has no controller of its own to do it).
// The load takes effect at the end of the frame; an unknown scene is logged and the current one goes on.
#include <string>

#include "platform/core/component.h"
#include "platform/core/runtime.h"

namespace th {

class SceneLoader : public Component {
public:
    static void registerType();

    void LoadScene(std::string name) { runtime().loadScene(name); }
};

}  // namespace th
