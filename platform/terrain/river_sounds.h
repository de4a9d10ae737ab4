#pragma once
// The sound of running water at every river the shown level's road crosses: one looping spatial source
// at each crossing, heard as the truck comes near. It follows whichever level's ground is shown, so one
// object serves every level of the scene.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;
class Terrain;

class RiverSounds : public Component {
public:
    static void registerType();

    std::string clip = "river_loop";
    float volume = 0.9f;
    std::string mixerGroup = "SFX";
    float minDistance = 12;   // m: full volume this near the water
    float maxDistance = 150;

    // Crossings sounding now.
    int32_t crossings() const;

    void onLateFrame() override;

private:
    void follow(Terrain* ground);

    Ref<Terrain> ground_;
    int framesToLook_ = 0;
};

}  // namespace th
