#include "app/autopilot_driver.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/terrain/terrain.h"
#include "platform/vehicle/vehicle_controller.h"

namespace th {

namespace {
constexpr float kLookFrom = 3;  // m above the road a look for what lies on it starts

template <class T>
bool inPlay(const Ref<T>& ref) {
    return ref && ref->enabled() && ref->object().activeInHierarchy();
}
}  // namespace

AutopilotDriver::AutopilotDriver(Runtime& runtime) : runtime_(runtime) {
    // Read only while the terrain is in play (step checks it first).
    pilot_.widthAt = [this](float station) { return terrain_->roadWidthAt(station); };
    pilot_.surfaceAt = [this](Vec3 p) { return terrain_->surfaceAt(p.x, p.z); };
    // What a wheel would meet coming down on the road there: the ground, or a log or a rock on it.
    pilot_.groundAt = [this](Vec3 p) {
        Scene* scene = terrain_->object().scene();
        RaycastHit hit;
        if (!scene || !scene->physics || !scene->physics->raycast(p + Vec3{0, kLookFrom, 0}, {0, -1, 0}, kLookFrom + 2, hit))
            return std::nanf("");
        return hit.point.y;
    };
}

DrivingControls AutopilotDriver::step(float dt) {
    findTruckAndRoad();
    const char* missing = !truck_ ? "no truck to drive" : !terrain_ || terrain_->roadPath().empty() ? "no road to follow" : nullptr;
    if (missing) {
        if (!warned_) logInfo(std::string("autopilot: ") + missing + " in this scene");
        warned_ = true;
        return {};
    }
    warned_ = false;
    return pilot_.update(terrain_->roadPath(), *truck_, dt);
}

// Looked for again only when the scenes' contents changed or what it had left play.
void AutopilotDriver::findTruckAndRoad() {
    if (inPlay(truck_) && inPlay(terrain_) && seenMoves_ == SceneObject::sceneMoves()) return;
    seenMoves_ = SceneObject::sceneMoves();
    VehicleController* truck = nullptr;
    Terrain* terrain = nullptr;
    runtime_.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<VehicleController>(); c && c->enabled() && !truck) truck = c;
        if (auto* g = o.getComponent<Terrain>(); g && g->enabled() && !terrain) terrain = g;
    });
    if (truck != truck_.get() || terrain != terrain_.get()) pilot_.restart();
    truck_.assign(truck);
    terrain_.assign(terrain);
}

AutopilotDriver& engageAutopilot(Runtime& runtime) {
    auto pilot = std::make_shared<AutopilotDriver>(runtime);
    runtime.driving().setAutopilot([pilot](float dt) { return pilot->step(dt); });
    return *pilot;
}

}  // namespace th
