#include "world/world_types.h"

#include "platform/core/reflection.h"
#include "world/check_triggers.h"
#include "world/fail_check.h"
#include "world/flasher.h"
#include "world/mission_controller.h"
#include "world/task_controller.h"

namespace th {

void registerWorldTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerComponent<CheckTriggers>("CheckTriggers")
        .field("WinFx", &CheckTriggers::WinFx)
        .field("IsOnce", &CheckTriggers::IsOnce);
    registerComponent<FailCheck>("FailCheck").field("mud", &FailCheck::mud).field("snow", &FailCheck::snow);
    registerComponent<TaskController>("TaskController")
        .field("Tasks", &TaskController::Tasks)
        .field("CurrentTaskNumber", &TaskController::CurrentTaskNumber)
        .staticField("instance", &TaskController::instance)
        .op("TaskUpdate", &TaskController::TaskUpdate)
        .op("Task", &TaskController::Task);
    registerComponent<MissionController>("MissionController")
        .staticField("instance", &MissionController::instance)
        .field("Missions", &MissionController::Missions)
        .field("MissionNum", &MissionController::MissionNum)
        .op("OnMissionStart", &MissionController::OnMissionStart);
    registerComponent<flasher>("flasher")
        .field("speed", &flasher::speed)
        .field("col1", &flasher::col1)
        .field("col2", &flasher::col2);
}

}  // namespace th
