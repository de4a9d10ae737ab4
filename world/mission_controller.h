#pragma once
// A level's mission switcher: its children are missions; a scene event hides the mission before
// MissionNum and shows mission MissionNum (indices in child order from 0).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class MissionController : public Component {
public:
    static void registerType();

    static inline Ref<MissionController> instance;
    std::vector<Ref<SceneObject>> Missions;  // the children in order, filled at the start
    int32_t MissionNum = 0;                  // the mission to show; a scene value

    void onStart() override;
    void OnMissionStart();
};

}  // namespace th
