#pragma once
// The Bullet side of a truck: the raycast vehicle on the chassis body and the rays its wheels cast.
// Kept out of the controller's header so the game sees no Bullet types.
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/vehicle/surface.h"

namespace th {

class Collider;

// The wheels' rays: the first solid thing below each wheel that is not the truck itself. Triggers
// (mud, goals) are not solid. Remembers what each wheel stands on, in wheel order.
class WheelRaycaster : public btVehicleRaycaster {
public:
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    btCollisionWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    int nextWheel = 0;
    std::vector<const btCollisionObject*> ground;
};

struct TruckVehicle {
    WheelRaycaster rays;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;
    size_t wheelCount = 0;
    // Kept from step to step so a step allocates nothing.
    std::vector<Collider*> volumes;
    std::vector<SurfaceGrip> grip;
};

}  // namespace th
