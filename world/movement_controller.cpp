/*
 * Stores the object's position when created, then each frame advances a phase and places the
 * object relative to that stored origin.
 */
#include "world/movement_controller.h"

#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

void MovementController::registerType() {
    registerComponent<MovementController>("MovementController")
        .field("moveX", &MovementController::moveX)
        .field("moveY", &MovementController::moveY)
        .field("moveZ", &MovementController::moveZ)
        .field("speed", &MovementController::speed)
        .field("amplitude", &MovementController::amplitude)
        .field("counter", &MovementController::counter)
        .field("initialOffsets", &MovementController::initialOffsets);
}

void MovementController::onCreate() {
    initialOffsets = object().position();
    counter = 0;
}

void MovementController::onFrame() {
    // The phase is in radians: at speed 1.2, half a second adds 0.6.
    counter += runtime().clock().deltaTime() * speed;
    const float s = std::sin(counter);
    // Computed from the stored origin, not the current position, so rounding never accumulates. An
    // axis switched off is held at its origin value, overriding movement from elsewhere.
    object().setPosition(initialOffsets + Vec3{moveX ? amplitude.x * s : 0, moveY ? amplitude.y * s : 0, moveZ ? amplitude.z * s : 0});
}

}  // namespace th
