#pragma once
// Holds a camera fast in the cab of the truck being driven: at a place given in the truck's own axes,
// looking the way `angles` turn the truck's forward, so it rides every bump and slope with the cab (a
// camera that only followed the heading would swing out through the roof on a steep climb).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class CabMount : public Component {
public:
    static void registerType();

    Vec3 offset{-0.15f, 2.5f, 0.3f};  // in the truck's axes, from its origin
    Vec3 angles{14, 0, 0};             // Euler degrees from the truck's axes: down a little to see the wheel
    Ref<SceneObject> vehicle;          // the driven truck, found once there is one

    void onLateFrame() override;
};

}  // namespace th
