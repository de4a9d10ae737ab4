/*
 * Each late frame checks that the followed ground is still shown; when it is not, a periodic
 * search picks another and follow() rebuilds this object's children to match its rivers. Those
 * children are the only record of the crossings, so crossings() simply counts them. With no ground
 * found, the children are removed and the count falls to 0.
 */
#include "platform/terrain/river_sounds.h"

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/terrain/road_path.h"
#include "platform/terrain/terrain.h"

namespace th {

namespace {
// A level is shown or changed only at a scene's set-up; twice a second is soon enough to notice.
constexpr int kLookEvery = 30;
}  // namespace

int32_t RiverSounds::crossings() const { return static_cast<int32_t>(object().childCount()); }

void RiverSounds::onLateFrame() {
    Terrain* shown = ground_.get();
    if (shown && shown->object().activeInHierarchy() && shown->built()) return;
    // The counter starts at 0, so the first call searches at once; after that a search comes on
    // every 30th call that gets this far.
    if (--framesToLook_ > 0) return;
    framesToLook_ = kLookEvery;
    Terrain* found = nullptr;
    runtime().forEachObject([&found](SceneObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* t = o.getComponent<Terrain>(); t && t->enabled() && t->built() && !t->rivers.empty()) found = t;
    });
    follow(found);
}

// Clears every child of this object, so nothing else may be parented here.
void RiverSounds::follow(Terrain* ground) {
    if (ground == ground_.get()) return;
    ground_ = ground;
    while (object().childCount() > 0) runtime().destroyImmediate(*object().child(0));
    if (!ground) return;
    const RoadPath& road = ground->roadPath();
    int n = 0;
    for (const TerrainRiver& river : ground->rivers) {
        SceneObject& at = runtime().createObject("Crossing" + std::to_string(++n), &object());
        // The river gives only a distance along the road, which the path turns into a point.
        at.setPosition(road.at(river.station).position);
        at.setActive(false);  // set up before it first plays
        AudioSource& water = at.addComponent<AudioSource>();
        water.clip = clip;
        water.loop = true;
        water.volume = volume;
        water.mixerGroup = mixerGroup;
        water.spatial = true;
        water.minDistance = minDistance;
        water.maxDistance = maxDistance;
        at.setActive(true);
    }
}

void RiverSounds::registerType() {
    registerComponent<RiverSounds>("RiverSounds")
        .field("clip", &RiverSounds::clip)
        .field("volume", &RiverSounds::volume)
        .field("mixerGroup", &RiverSounds::mixerGroup)
        .field("minDistance", &RiverSounds::minDistance)
        .field("maxDistance", &RiverSounds::maxDistance)
        .property<int32_t>("crossings", &RiverSounds::crossings);
}

}  // namespace th
