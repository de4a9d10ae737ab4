#include "platform/core/platform_types.h"

namespace th {

void registerPlatformTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerUiTypes();
    registerAudioTypes();
    registerSceneVisualTypes();
    registerVehicleTypes();
    registerPhysicsTypes();
}

}  // namespace th
