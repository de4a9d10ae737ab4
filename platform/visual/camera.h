#pragma once
// A viewing camera: it looks along its object's forward axis. The window edition draws the scene from
// the first active one; headless runs keep its placement only.
#include "platform/core/component.h"

namespace th {

class Runtime;
class SceneObject;

class Camera : public Component {
public:
    static void registerType();

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // metres
    float farClip = 1000.0f;
};

// The object of the first enabled camera active in the hierarchy, in hierarchy order (the one the window
// draws from), or nullptr.
SceneObject* firstActiveCamera(const Runtime& runtime);

}  // namespace th
