#pragma once
// Stands its object on a terrain's road: at a station along it, an offset across it and a height
// above it, turned to face the way the road runs. Levels place their start markers, goals,
// checkpoints, obstacles, volumes and scenery this way, so moving a bend moves everything on it.
// The object's own rotation from its scene file is kept on top of the road's heading, so a log
// lying on its side stays on its side, turned across the road.
//
// It places its object once, when it is created (its object's first activation). An object off the
// road (`onGround`) stands on the terrain's ground, which is built once the level is shown; until
// then, and for markers outside the level, the road's own height is used.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class Terrain;

class RoadPlacement : public Component {
public:
    static void registerType();

    Ref<Terrain> terrain;
    float station = 0;       // m along the road; with fromEnd, m back from its end
    bool fromEnd = false;
    float offset = 0;        // m to the right of the centreline (negative: left)
    float height = 0;        // m above the road (or the ground)
    bool onGround = false;   // stand on the terrain's ground rather than at road height
    bool alongRoad = true;   // face the way the road runs (else keep the object's own heading)
    float yaw = 0;           // degrees turned on top of that

    // Places the object now.
    void Place();

    void onCreate() override;

private:
    Quat own_{};  // the object's own rotation, noted at the first placement
    bool ownNoted_ = false;
};

}  // namespace th
