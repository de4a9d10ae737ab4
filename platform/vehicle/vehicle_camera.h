#pragma once
// The truck camera. Each frame, after everything has moved, it stands behind and above its target as
// the view says and looks at it:
//   Default    `distance` behind and `height` above,
//   Chase      half as far and half as high, close on the tail,
//   Cinematic  `distance` off the target's right side at half the height, filming it pass.
// Behind and beside follow the target's heading on the ground plane, so a truck that rolls over does not
// turn the camera upside down.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

enum class VehicleCameraView : int32_t { Default, Cinematic, Chase };

class VehicleCamera : public Component {
public:
    static void registerType();

    Ref<SceneObject> target;
    VehicleCameraView view = VehicleCameraView::Default;
    float distance = 6.0f;  // metres
    float height = 2.5f;    // metres
    float lookHeight = 0;   // metres above the target the camera aims at: the road ahead shows above the truck
    // Raised as the rig starts filming the truck from the side (the intro, a win): a scene whose player
    // may be watching through another camera hands the screen back to the rig here.
    Event onCinematic;

    void SetView(VehicleCameraView v) { view = v; }
    void ChangeToCinematic();
    void ChangeToChase() { view = VehicleCameraView::Chase; }

    // Where the camera stands for a target at `position` heading along `forward`.
    Vec3 placeFor(Vec3 position, Vec3 forward) const;
    // Moves the camera to its place now; nothing without a target.
    void follow();

    void onLateFrame() override { follow(); }

private:
    // `place`, or nearer `aim` where something solid stands between them.
    Vec3 unblocked(Vec3 aim, Vec3 place) const;
};

}  // namespace th
