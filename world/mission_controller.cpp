#include "world/mission_controller.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

void MissionController::onStart() {
    if (!instance) instance = this;  // a switcher left from an earlier load reads as none
    Missions.assign(object().children().size(), nullptr);
    for (size_t i = 0; i < Missions.size(); ++i) Missions[i] = object().child(i);
}

// MissionNum never changes, so calling again repeats the same switch. Indices outside the missions
// (a scene value out of range) switch nothing.
void MissionController::OnMissionStart() {
    const auto inside = [this](int32_t i) { return i >= 0 && static_cast<size_t>(i) < Missions.size(); };
    if (inside(MissionNum - 1)) Missions[MissionNum - 1]->setActive(false);
    if (inside(MissionNum)) Missions[MissionNum]->setActive(true);
}

void MissionController::registerType() {
    registerComponent<MissionController>("MissionController")
        .staticField("instance", &MissionController::instance)
        .field("Missions", &MissionController::Missions)
        .field("MissionNum", &MissionController::MissionNum)
        .op("OnMissionStart", &MissionController::OnMissionStart);
}

}  // namespace th
