#pragma once
// A navigation agent: moves its object over the walkable ground of a navigation surface towards its
// destination along the shortest path, at up to `speed`, steering round other agents, and turns it
// to face the way it walks. It arrives, and stops, once the distance left along its path is within
// `stoppingDistance` (Detour's crowd itself has no such distance).
//
// It joins the surface whose area holds it when it starts; an object moved by code while on the
// mesh takes its agent with it.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class NavMeshSurface;

class NavigationAgent : public Component {
public:
    static void registerType();

    float speed = 3.5f;         // m/s at most
    float acceleration = 8.0f;  // m/s²
    float angularSpeed = 240.0f;  // degrees a second it turns to face the way it walks
    float radius = 0.5f;
    float height = 2.0f;
    float stoppingDistance = 0.0f;

    Vec3 destination() const { return destination_; }
    void setDestination(Vec3 target);
    // Stops where it stands and forgets its destination.
    void ResetPath();

    // Metres left along the path to the destination (0 with none).
    float remainingDistance() const { return remaining_; }
    Vec3 velocity() const { return velocity_; }
    bool hasPath() const { return hasDestination_; }
    bool hasArrived() const { return arrived_; }
    bool isOnNavMesh() const { return index_ >= 0; }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // ----- for NavMeshSurface -----
    // The crowd's index of the agent on `surface`, or -1.
    int crowdIndex() const { return index_; }
    void joined(NavMeshSurface& surface, int index);
    void left();
    // The crowd's parameters of the agent as its fields stand.
    void crowdParams(void* out) const;
    // Before the crowd moves: passes changed fields and a moved object to the crowd.
    void beforeCrowdUpdate();
    // After it moved: reads its position back into the object, and tells arrival.
    void afterCrowdUpdate(float dt);

private:
    void requestMove();
    float pathLeft() const;

    Ref<NavMeshSurface> surface_;
    int index_ = -1;
    Vec3 destination_{};
    Vec3 requested_{};
    bool hasDestination_ = false;
    bool requestPending_ = false;
    bool arrived_ = false;
    float remaining_ = 0;
    Vec3 velocity_{};
    Vec3 placed_{};  // where it last put its object
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace th
