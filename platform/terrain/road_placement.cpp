/*
 * Turns a station and an offset into a position and heading taken from the terrain's world-space
 * road, then writes them to the object.
 */
#include "platform/terrain/road_placement.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/terrain/terrain.h"

namespace th {

void RoadPlacement::registerType() {
    registerComponent<RoadPlacement>("RoadPlacement")
        .field("terrain", &RoadPlacement::terrain)
        .field("station", &RoadPlacement::station).atLeast(0)
        .field("fromEnd", &RoadPlacement::fromEnd)
        .field("offset", &RoadPlacement::offset).within(-5000, 5000)
        .field("height", &RoadPlacement::height).within(-1000, 1000)
        .field("onGround", &RoadPlacement::onGround)
        .field("alongRoad", &RoadPlacement::alongRoad)
        .field("yaw", &RoadPlacement::yaw).within(-360, 360)
        .op("Place", &RoadPlacement::Place);
}

void RoadPlacement::onCreate() { Place(); }

void RoadPlacement::Place() {
    Terrain& t = *terrain;
    const RoadPath& road = t.roadPath();
    if (road.empty()) return;
    const float s = fromEnd ? road.length() - station : station;
    const RoadSample r = road.at(s);
    Vec3 at = r.position + r.right * offset;
    // If the terrain has no heights yet, building them here stands the object on real ground
    // instead of at the road's height.
    if (onGround && !t.built() && t.object().activeInHierarchy()) t.build();
    at.y = (onGround && t.built() ? t.heightAt(at.x, at.z) : r.position.y) + height;
    object().setPosition(at);
    // Noted once, before the rotation below is first written; otherwise a second Place() would add
    // the yaw and heading on top of themselves.
    if (!ownNoted_) {
        own_ = object().localRotation();
        ownNoted_ = true;
    }
    if (alongRoad) object().setRotation(lookRotation(r.tangent) * Quat::angleAxis(yaw, {0, 1, 0}) * own_);
}

}  // namespace th
